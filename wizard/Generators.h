#pragma once
// The activity wizard's generators: each rebuilds a wall from the wizard's record of one kind
// (CWizardSettings). They live with the wizard and reach the wall only through its public members,
// so the wall knows nothing of the wizard's records.

#include <QString>
#include <QStringList>

class CWall;
class CWizardSettings;

// --- the entry point and plain grids (wizard/WizGrid.cpp) ---
// Rebuilds the wall from the record of a kind. False for a kind without a generator; the wall stays valid
// (grid within 40 x 40).
bool GenerateFromWizard(CWall& wall, CWizardSettings& settings);
bool GenerateBlankGrid(CWall& wall, CWizardSettings& settings);
// One tile per entry (group below groupLimit unless it is -1), the grid sized from the record's
// rows and columns or, when both are 0, from the entries' count and text length.
bool GenerateWordGrid(CWall& wall, CWizardSettings& settings, int groupLimit);
// The record's working entries on new 1 x 1 tiles, row by row (rowMajor) or column by column;
// what does not fit in the grid is not placed.
void PlaceEntries(CWall& wall, CWizardSettings& settings);

// --- number generators (wizard/WizNumbers.cpp) ---
// Random integers, decimals, normal values or list items, column by column; a range given in
// the wrong order is put right in the record. Always true.
bool GenerateRandomNumbers(CWall& wall, CWizardSettings& settings);
// The terms of the record's two sequences, row by row; false when rows or columns are below 1.
bool GenerateSequence(CWall& wall, CWizardSettings& settings);
// Random sums with their answers; false when no operation or no level is chosen.
bool GenerateSums(CWall& wall, CWizardSettings& settings);
// --- list games (wizard/WizPairs.cpp) ---
// Left items (group 0) down the left, their partners (group 1) on the right, deranged with
// pair layout 2; at most 20 pairs, at least 3 columns. Always true.
bool GenerateMatchPairs(CWall& wall, CWizardSettings& settings);
// One coloured header per choice line (at most 10) across the top, the entries (at most 39)
// stacked below in the middle. False, with the wall unchanged, for fewer than 2 choice lines.
bool GenerateOpinionBoard(CWall& wall, CWizardSettings& settings);

// --- quiz pages (wizard/WizQuiz.cpp) ---
// One new wall per question of the settings, collected in the settings' quiz walls, which own
// them until a holder takes them (the walls of an earlier run are deleted first). Questions of
// types 0 and 2 leave the settings; type 1 becomes a choice between "True" and "False". The
// wall itself is not changed. Always true.
bool GenerateQuizPages(CWall& wall, CWizardSettings& settings);
// Makes the wall the page of question n; false, with nothing done, when n is not a question.
bool BuildQuestionPage(CWall& wall, CWizardSettings& settings, int n);

// --- tables (wizard/WizTable.cpp) ---
// The entries as a table of at most 19 x 19 cells of 2 x 2 grid cells: an entry's group is its
// column, its place in the group its row; header cells for the first row and column as the
// settings ask. Restyles the wall's scheme and colour. False when there is nothing to lay out.
bool GenerateTable(CWall& wall, CWizardSettings& settings);

// --- region board, group sort and columns (wizard/WizGroups.cpp) ---
// The record's painted regions as rectangles and border lines on the wall's own drawing layer
// (emptied first) and, with tiles, every entry at its own cell or the first free one; the grid
// is the record's, clamped to 1..40. Always true.
bool GenerateRegionBoard(CWall& wall, CWizardSettings& settings, bool withTiles);
// The entries of the named groups (the lines of groupLines) in a shuffled grid, each showing
// its group's name and hue when marked. False when there is no group name.
bool GenerateGroupSort(CWall& wall, CWizardSettings& settings);
// One column per group (below 20), one row per question (at most 40); group 0 holds the right
// answers, which move to a random column of their row. False without groups or entries.
bool GenerateColumns(CWall& wall, CWizardSettings& settings);
// --- letter puzzles (wizard/WizWordSearch.cpp) ---
// The entries' letters hidden in a square of random letters, the smallest square from the
// longest word + 4 up to 33 that holds them all; the record's entry text becomes the cleaned
// words. False, with the last square tried, when none holds them.
bool GenerateWordSearch(CWall& wall, CWizardSettings& settings);
// Fills the present grid (tiles in reading order) with random letters and writes the words
// along straight lines; true when every word found a place.
bool PlaceSearchWords(CWall& wall, const QStringList& words, bool upperCase, bool backwards);
// The words of the record's entry text one letter a tile, each letter behind the code it
// shares with every occurrence of it. Always true.
bool GenerateHiddenLetters(CWall& wall, CWizardSettings& settings);
// --- picture grid (wizard/WizPictureGrid.cpp) ---
// The record's picture cut into rows x columns numbered parts (each 1..38), one on the cover
// of each hidden tile, with a free frame of one cell when asked and shuffled when asked. The
// parts are written as "~zkgrid<n>.jpg" into the wall's media folder. True with no picture
// (no tiles); false when the picture does not load or may not be opened, or a part cannot be
// written.
bool GenerateGridPicture(CWall& wall, CWizardSettings& settings);
// --- track, passage and styled grid (wizard/WizTrack.cpp, wizard/WizPassage.cpp) ---
// The entries (at most 40) one a cell along the record's side, the rest of the wall one hidden
// end tile with the end picture on its cover. False when there is no entry.
bool GenerateTrack(CWall& wall, CWizardSettings& settings);
// The record's entry text as word tiles flowing line by line, punctuation that ends a word on
// a tile of its own, in the smallest grid of 5 x 10 .. 20 x 40 that holds it (else 21 x 40,
// the rest left out). Always true.
bool GeneratePassage(CWall& wall, CWizardSettings& settings);
// The word grid with the record's text transform on every tile, the plain text kept on the
// marked face.
bool GenerateStyledWordGrid(CWall& wall, CWizardSettings& settings);
// --- crossword (wizard/WizCrossword.cpp) ---
// The entries' words (letters and digits, upper case, at least 2) interlocked, each added word
// crossing one cell, every cell a tile with its letter on the marked face; with clues, the clue
// list at the left. False when fewer than 2 words, a word over 30 letters, over 35 words with
// clues, or no layout within 40 x 40 was found: the wall then shows the last attempt.
bool GenerateCrossword(CWall& wall, CWizardSettings& settings);
// Writes a word into the cells from (column, row) across (direction 0) or down (1), taking the
// tile on a cell or adding one; with numbering its first tile carries the number and role 201
// or 202. False, with nothing written, when it would reach column (or row) 38.
bool PlaceCrosswordWord(CWall& wall, int number, int column, int row, const QString& word, int direction,
                        int numbering);
