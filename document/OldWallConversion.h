#pragma once
// Turns the pages of an older activity file into pages of today. The first old wall becomes a
// wall with tiles, shaped by the rules of its wall type; the kinds whose walls the wizard makes
// are then generated afresh from the settings. A quiz instead takes one question from every old
// wall and gets its question pages anew.

#include "wall/OldWall.h"

#include <QString>
#include <memory>
#include <vector>

class CScheme;
class CWall;
class CWizardSettings;

// What a quiz takes from each old wall: the few cells that held its question, answers and
// markers, and its pictures. Picture names are already plain media names of the document's
// folder, or empty.
struct OldQuestionCells {
    QString question;     // face text of column 2, row 1
    QString answers[4];   // face texts of (2, 4), (2, 6), (6, 4), (6, 6)
    BYTE markers[4] = {}; // second sound bytes of (1, 4), (1, 6), (5, 4), (5, 6)
    int32_t backgroundAspect = 0;
    QString backgroundName;
    int32_t pictureAspect = 0; // the picture of column 0, row 2
    QString pictureName;

    // Takes what the cell at (column, row) gives the question, if anything.
    void TakeCell(int column, int row, const COldCell& cell);
};

// Builds a wall of today from the old wall: its grid (at most 40 x 40: the old 41st column and row
// are dropped with the tiles that start there), a copy of scheme (none keeps the reset wall's
// style), its background picture, and one tile for every live cell that holds something, with
// the rules of its wall type. Clears the cells that the tiles cover.
void BuildWallFromOldWall(COldWall& old, CWall& wall, const CScheme* scheme);

// The whole conversion: the first old wall built into a wall and, by its type, generated afresh
// from settings or, for a quiz, the questions made or completed from the old walls' cells and
// their pages generated. The new pages go into pages (a quiz's replace whatever it held; a quiz
// without a question that makes a page gives one empty page).
void ConvertOldWalls(COldWall& first, const std::vector<OldQuestionCells>& quiz, CWizardSettings& settings,
                     const CScheme* scheme, std::vector<std::unique_ptr<CWall>>& pages);
