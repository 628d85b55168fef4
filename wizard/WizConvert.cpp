// Changing an activity's kind and rebuilding the wizard's entries from finished walls: the teacher's
// entries stay and are reshaped for the new kind.

#include "wizard/WizardSettings.h"

#include "platform/Random.h"
#include "services/TextHelpers.h"
#include "wall/Image.h"
#include "wall/Tile.h"
#include "wall/Wall.h"
#include "wall/WordList.h"
#include "wizard/WizTileOps.h"
#include "wizard/WizardMedia.h"

#include <QSet>
#include <algorithm>
#include <initializer_list>
#include <vector>

namespace {

bool OneOf(WizardKind value, std::initializer_list<WizardKind> values) {
    return std::find(values.begin(), values.end(), value) != values.end();
}

wiztile BlankEntry(int group) {
    wiztile e;
    e.group = BYTE(group);
    return e;
}

// A question shows the first picture of its entry that holds one.
void TakeQuestionPicture(CWizardSettings& record, CQuestion& q, const wiztile& entry) {
    // An entry without a loaded picture leaves the question's layout and path as they were, so the
    // picture layout is set only together with a picture.
    CwImage* picture = GetFirstPicture(entry);
    if (!picture || !picture->HasImage())
        return;
    q.layout = 5;
    q.picturePath = record.TakePagePicture(*picture);
    q.pictureMode = picture->GetAspectMode();
}

// The kinds whose entries are words and texts.
constexpr std::initializer_list<WizardKind> kWordKinds = {
    WizardKind::WordGrid,      WizardKind::RegionBoard,  WizardKind::WordSearch, WizardKind::Columns,
    WizardKind::MatchPairs,    WizardKind::Crossword,    WizardKind::Track,      WizardKind::Passage,
    WizardKind::HiddenLetters, WizardKind::OpinionBoard, WizardKind::StyledGrid};

// Loops over a question's answers use this count, so a stored count that is negative or too large
// cannot lead them outside the fixed arrays.
int ClampedAnswerCount(const CQuestion& q) {
    return std::clamp(int(q.answerCount), 0, int(CQuestion::kAnswerCount));
}

} // namespace

// Makes n attempts to swap two randomly drawn answers. The correct marks move along with their
// texts, so the right answer stays marked wherever it ends up.
void CQuestion::ShuffleAnswers() {
    const int n = answerCount;
    for (int k = 0; k < n; ++k) {
        const int i = n * CrtRand() / kCrtRandMax;
        const int j = n * CrtRand() / kCrtRandMax;
        // A draw equal to kCrtRandMax would give the index n, one past the last answer; the range
        // tests turn such a round into no swap.
        if (i != j && i >= 0 && j >= 0 && i < n && j < n && i < kAnswerCount && j < kAnswerCount) {
            std::swap(answers[i], answers[j]);
            std::swap(correct[i], correct[j]);
        }
    }
}

bool CWizardSettings::HasSecondTexts() const {
    return std::any_of(entries.begin(), entries.end(), [](const wiztile& e) { return !e.text2.isEmpty(); });
}

// Tells which changes of kind may be offered. ConvertTo does not repeat this test, so the answer
// is needed before it is called, and a pair allowed here needs its reshaping steps there.
bool CWizardSettings::CanConvertTo(WizardKind target) const {
    using enum WizardKind;
    if (target == kind)
        return true;
    // Only real kinds can be generated; a record of no kind may become any of them.
    if (!IsWizardKind(target))
        return false;
    switch (kind) {
    case None:
        return true;
    case Sequence:
    case Sums:
    case RandomNumbers:
        return OneOf(target, {WordGrid, Table});
    case PictureGrid:
    case Table:
        return target == WordGrid;
    default:
        break;
    }
    if (!OneOf(kind, kWordKinds) && !OneOf(kind, {GroupSort, Quiz}))
        return false; // the blank grid and numbers that are no kind
    // The kinds of words and texts, groups and questions become the kinds of words and texts, but
    // for these exceptions, and a few of them also a table, a quiz or groups.
    switch (target) {
    case RegionBoard:
        return !OneOf(kind, {Quiz, Crossword});
    case Columns:
        return kind != Quiz;
    case Table:
        return OneOf(kind, {WordGrid, GroupSort, Columns, MatchPairs, Quiz});
    case Quiz:
        // Only these two have a step that makes questions of their entries: GroupsToQuestions and
        // ColumnsToQuestions.
        return OneOf(kind, {GroupSort, Columns});
    case GroupSort:
        // The groups are formed from the second texts and entries without one are dropped, so with
        // no second text at all nothing would be left.
        return kind == WordGrid && HasSecondTexts();
    default:
        return OneOf(target, kWordKinds);
    }
}

// Reshapes the entries step by step, with k holding the old kind throughout. The member kind
// changes only at the end, and the order of the steps matters, since some read what later ones
// remove.
bool CWizardSettings::ConvertTo(WizardKind target) {
    using enum WizardKind;
    const WizardKind k = kind;
    // HiddenLetters keeps the punctuation entries, because the text rebuilt below from a Passage
    // includes them.
    if (k == Passage && target != HiddenLetters)
        RemovePunctuationEntries();
    if (target == Quiz) {
        if (k == GroupSort)
            GroupsToQuestions();
        else if (k == Columns)
            ColumnsToQuestions();
    }
    // Has to come after ColumnsToQuestions, which takes the wrong answers from the other groups
    // that are dropped here. A table keeps them all, as each group becomes one of its columns.
    if (k == Columns && target != Table)
        KeepGroup(0);
    // For a table the two halves stay separate entries, so that groups 0 and 1 form its two
    // columns.
    if (k == MatchPairs && target != Table)
        JoinPairs();
    // ReadQuizFromWalls puts the question in text and the right answers in text2. These kinds work
    // on text, so the answer has to move there.
    if (k == Quiz && OneOf(target, {WordSearch, MatchPairs, Crossword, Passage, HiddenLetters}))
        SwapEntryTexts();
    if (k == StyledGrid && OneOf(target, {WordSearch, Columns, Crossword, Passage, HiddenLetters}))
        SwapEntryTexts();
    if (k == Crossword && target == WordGrid)
        SwapEntryTexts();
    // A RegionBoard record carries the fixed 9 by 12 size set further down; clearing it keeps that
    // size from passing to the grid.
    if ((target == WordGrid || target == StyledGrid) && (k == RegionBoard || k == Quiz)) {
        columns = 0;
        rows = 0;
    }
    if (target == GroupSort && k == WordGrid)
        SecondTextsToGroups();
    if (target == Table) {
        if (k == WordGrid) {
            PositionsToGroups();
        } else if (k == RegionBoard) {
            entries.prepend(BlankEntry(0));
            entries.append(BlankEntry(1));
        } else if (k == GroupSort) {
            QStringList names;
            SplitAtControlChars(groupLines, names);
            // Name i goes in at place i as an entry of group i, ahead of all the old entries. Each
            // name is thus the first cell of its own column, which headerRow = 1 then counts as a
            // heading: names A and B become entries 0 and 1.
            for (int i = 0; i < names.size(); ++i)
                entries.insert(std::min(i, int(entries.size())), MakeWizTile(names[i], i));
            headerRow = 1;
            headerColumn = 0;
        } else if (k == Columns || k == MatchPairs) {
            headerRow = 0;
            headerColumn = 1;
        } else if (k == Sequence || k == Sums || k == RandomNumbers) {
            headerRow = 0;
            headerColumn = 0;
            PositionsToGroups();
        }
    }
    // In MatchPairs the groups 0 and 1 tell the two halves of a pair apart, so old group numbers
    // would be misread as halves. With all at 0, every entry is a first half.
    if (target == MatchPairs && k == GroupSort)
        ClearGroups();
    if (target == RegionBoard) {
        rows = 9;
        columns = 12;
        ClearPositions();
    }
    if (target == Table && k == Quiz)
        QuestionsToTable();
    // RebuildEntryText goes by kind, which is still the old one here. Coming from HiddenLetters
    // the text stays as it is, from GroupSort or MatchPairs it is laid out in rows, and from
    // Passage the punctuation closes up to the word before it.
    if (target == Passage || target == HiddenLetters)
        RebuildEntryText();
    kind = target;
    return true;
}

// Turns each entry into a question that asks for its group: the group names are the answers and
// the entry's own group is the right one. With three groups, an entry of group 1 gets the correct
// marks 0, 1, 0.
void CWizardSettings::GroupsToQuestions() {
    questions.clear();
    QStringList names;
    SplitAtControlChars(groupLines, names);
    const int count = std::clamp(int(groupCount), 0, int(CQuestion::kAnswerCount));
    for (const wiztile& e : entries) {
        if (e.text.isEmpty() || e.group >= groupCount)
            continue;
        CQuestion q;
        q.type = 3;
        q.question = e.text;
        q.answerCount = count;
        for (int i = 0; i < count; ++i) {
            // There may be fewer names than groups; the missing ones become empty answers so that
            // answer i still stands for group i.
            q.answers[i] = i < names.size() ? names[i] : QString();
            q.correct[i] = (i == e.group) ? 1 : 0;
        }
        TakeQuestionPicture(*this, q, e);
        questions.append(q);
    }
}

// Makes one question of each group 0 entry with a text: that text is the right answer, and the
// texts of the other groups in the same row are the wrong ones. Needs the groups as RebuildColumns
// assigns them.
void CWizardSettings::ColumnsToQuestions() {
    questions.clear();
    for (const wiztile& e : entries) {
        if (e.group != 0 || e.text.isEmpty())
            continue;
        CQuestion q;
        q.type = 3;
        q.question = GetText(239);
        q.answers[0] = e.text;
        q.correct[0] = 1;
        q.answerCount = 1;
        for (const wiztile& other : entries) {
            // The right answer already takes place 0, so a row contributes at most kAnswerCount -
            // 1 partners and further ones are left out.
            if (q.answerCount >= CQuestion::kAnswerCount)
                break;
            if (other.group != 0 && other.row == e.row && !other.text.isEmpty())
                q.answers[q.answerCount++] = other.text;
        }
        if (q.answerCount < 2)
            continue; // a row without partners asks nothing
        TakeQuestionPicture(*this, q, e);
        // The right answer was put first while collecting, so without this it would stand first in
        // every question.
        q.ShuffleAnswers();
        questions.append(q);
    }
}

// Replaces the entries by a table listed row by row, the group being the column: a blank corner
// and the numbers 1 to m, then each question with its answers. Questions with 2 and 4 answers give
// m = 4 and three rows of five entries, the first question's row ending in two blanks.
void CWizardSettings::QuestionsToTable() {
    entries.clear();
    entries.append(BlankEntry(0));
    int m = 0;
    for (const CQuestion& q : questions)
        m = std::max(m, ClampedAnswerCount(q));
    for (int j = 1; j <= m; ++j)
        entries.append(MakeWizTile(IntToString(j), j));
    for (const CQuestion& q : questions) {
        entries.append(MakeWizTile(q.question, 0));
        for (int j = 1; j <= m; ++j) {
            if (j <= ClampedAnswerCount(q)) {
                wiztile answer = MakeWizTile(q.answers[j - 1], j);
                // The role keeps which answers were right, 500 for right and 501 for wrong, since
                // a table cell has no correct mark of its own.
                answer.role = q.correct[j - 1] ? 500 : 501;
                entries.append(answer);
            } else {
                entries.append(BlankEntry(j));
            }
        }
    }
    rows = 0;
    columns = 0;
}

// Undoes JoinPairs for the texts: each second text becomes an entry of group 1. The partners
// follow the first halves in the same order, so of three entries the partners are entries 3, 4 and
// 5.
void CWizardSettings::SplitPairs() {
    KeepGroup(0);
    // Taken before the loop, so that the partners appended in it are not visited themselves.
    const int count = int(entries.size());
    for (int i = 0; i < count; ++i) {
        if (entries[i].group != 0)
            continue;
        entries.append(MakeWizTile(entries[i].text2, 1));
        entries[i].text2.clear();
    }
}

// Makes the group of each cell its column counted from the leftmost used one, and fills the holes
// of the used rectangle with blank entries. If the leftmost column is 2, a cell in column 4 gets
// group 2.
void CWizardSettings::PositionsToGroups() {
    if (entries.isEmpty())
        return;
    // Cells outside 0..999 (an unset -1 among them) do not widen the box.
    auto inBox = [](const wiztile& e) {
        return e.column >= 0 && e.column < 1000 && e.row >= 0 && e.row < 1000;
    };
    // Started the wrong way round, so that the first cell in range sets all four. With no such
    // cell c0 stays above c1 and the loops below do nothing.
    int c0 = 1000, r0 = 1000, c1 = 0, r1 = 0;
    for (const wiztile& e : entries) {
        if (!inBox(e))
            continue;
        c0 = std::min(c0, int(e.column));
        c1 = std::max(c1, int(e.column));
        r0 = std::min(r0, int(e.row));
        r1 = std::max(r1, int(e.row));
    }
    for (int j = c0; j <= c1; ++j) {
        for (int k = r0; k <= r1; ++k) {
            auto at = std::find_if(entries.begin(), entries.end(),
                                   [&](const wiztile& e) { return e.column == j && e.row == k; });
            if (at != entries.end()) {
                at->group = BYTE(j - c0);
                continue;
            }
            wiztile blank = BlankEntry(j - c0);
            blank.column = j;
            blank.row = k;
            // A blank goes before the first listed entry further down its column, because
            // BuildGridText takes the order within a group as the row order. With cells at column
            // 2, row 0 and column 3, row 1, the blank for column 3, row 0 lands just before the
            // latter.
            auto below = std::find_if(entries.begin(), entries.end(),
                                      [&](const wiztile& e) { return e.column == j && e.row > k; });
            if (below != entries.end())
                entries.insert(below, blank);
            else
                entries.append(blank);
        }
    }
}

void CWizardSettings::KeepGroup(int group) {
    entries.removeIf([group](const wiztile& e) { return e.group != group; });
}

// Numbers the distinct second texts in order of first appearance and uses the number as group. The
// second texts animal, plant, animal give the groups 0, 1, 0 and two group lines. Entries without
// a second text are dropped first.
void CWizardSettings::SecondTextsToGroups() {
    QStringList distinct;
    entries.removeIf([](const wiztile& e) { return e.text2.isEmpty(); });
    for (wiztile& e : entries) {
        int index = int(distinct.indexOf(e.text2));
        if (index < 0) {
            index = int(distinct.size());
            distinct.append(e.text2);
        }
        e.group = BYTE(index);
    }
    groupLines.clear();
    for (const QString& text : distinct)
        groupLines += text + QChar('\n');
}

// Joins the halves by list order alone: the first group 0 entry takes the first group 1 entry, the
// second takes the next, and so on. The partner's text, picture and drawing go into the second
// places of the first half.
void CWizardSettings::JoinPairs() {
    for (int i = 0; i < entries.size(); ++i) {
        if (entries[i].group != 0)
            continue;
        for (int p = 0; p < entries.size(); ++p) {
            if (entries[p].group != 1)
                continue;
            wiztile& partner = entries[p];
            entries[i].text2 = partner.text;
            if (CwImage* picture = GetFirstPicture(partner))
                entries[i].pictures[wiztile::Marked] = picture;
            if (CSketchArea* drawing = GetFirstDrawing(partner))
                entries[i].drawings[wiztile::Marked] = drawing;
            // 255 marks a partner as taken, so the next first half passes over it; the last step
            // removes all entries so marked. A group 1 entry that found no first half keeps its
            // group and stays.
            partner.group = 255;
            break;
        }
    }
    entries.removeIf([](const wiztile& e) { return e.group != 0 && e.group != 1; });
}

void CWizardSettings::SwapEntryTexts() {
    for (wiztile& e : entries)
        SwapTexts(e);
}

void CWizardSettings::RemovePunctuationEntries() {
    entries.removeIf([](const wiztile& e) { return e.IsPunctuation(); });
}

void CWizardSettings::ClearPositions() {
    for (wiztile& e : entries)
        ClearPosition(e);
}

void CWizardSettings::ClearGroups() {
    for (wiztile& e : entries)
        e.group = 0;
}

// Bubble sorts that keep equal keys in order: a stable sort gives the same list.
void CWizardSettings::SortEntriesByRole() {
    std::stable_sort(entries.begin(), entries.end(),
                     [](const wiztile& a, const wiztile& b) { return a.role < b.role; });
}

void CWizardSettings::SortEntriesByGroup() {
    std::stable_sort(entries.begin(), entries.end(),
                     [](const wiztile& a, const wiztile& b) { return a.group < b.group; });
}

// Fills the entries from one of three sources: the questions and all walls for a Quiz, the stored
// summary texts for kinds whose tiles hold letters, and the tiles themselves for the rest.
void CWizardSettings::ReadEntriesFromWall(CWall& wall, const QList<CWall*>& walls) {
    entries.clear();
    if (kind == WizardKind::Quiz) {
        ReadQuizFromWalls(walls);
        return;
    }
    wall.SortTiles();
    if (kind == WizardKind::WordSearch || kind == WizardKind::Crossword ||
        kind == WizardKind::HiddenLetters) {
        // The tiles hold single letters; the words live in the summaries.
        QStringList first, second;
        if (kind == WizardKind::HiddenLetters) {
            SplitWordList(entryText, first);
            SplitWordList(entryText2, second);
        } else {
            SplitLines(entryText, first);
            SplitLines(entryText2, second);
        }
        // The mark holds the place of a missing word so that both lists stay in step. From cat,
        // ### and pet, bird come the entries cat with pet, and one with only the second text bird.
        const QString none = QStringLiteral("###");
        const int count = int(std::max(first.size(), second.size()));
        for (int j = 0; j < count; ++j) {
            wiztile e;
            if (j < first.size() && first[j] != none)
                e.text = first[j];
            if (j < second.size() && second[j] != none)
                e.text2 = second[j];
            if (!HasNoTexts(e))
                entries.append(e);
        }
    } else {
        QStringList lines;
        SplitLines(groupLines, lines);
        for (int i = 0; i < wall.GetTileCount(); ++i) {
            tile* t = wall.GetTile(i);
            if (!t)
                continue;
            // The end tile: group 1, or its role alone on a page saved while tiles lost their
            // groups on the way to the file.
            if (kind == WizardKind::Track && (t->m_group == 1 || t->m_code == 302))
                continue;
            if (kind == WizardKind::OpinionBoard && (t->m_group == 1 || t->m_row == 0))
                continue; // the choices
            wiztile e;
            e.FromTile(*t);
            if (kind == WizardKind::Columns) {
                e.drawings[wiztile::Marked] = nullptr;
                ClearSounds(e);
            }
            // With the group's name as second text, a change to WordGrid and back can form the
            // groups again through SecondTextsToGroups.
            if (kind == WizardKind::GroupSort && e.group < lines.size())
                e.text2 = lines[e.group];
            // JoinPairs and BuildGridText read only text, so a half whose word sits in text2 has
            // to offer it there.
            if (kind == WizardKind::MatchPairs && e.text.isEmpty())
                e.text = e.text2;
            entries.append(e);
        }
        // JoinPairs matches the halves by their order in the list, so this sorting decides which
        // of them meet.
        if (kind == WizardKind::MatchPairs)
            SortEntriesByRole();
        else if (kind == WizardKind::Columns)
            RebuildColumns();
    }
    // Has to come last: for WordSearch and Crossword it overwrites entryText and clears
    // entryText2, from which the words were just read.
    RebuildEntryText();
}

// Gathers the entries of role 10 in group 0 and moves the others into the groups after it, with
// blanks so that an entry's place within its group equals its row. This counts on the rows rising
// within each group, as the entries come from the sorted wall.
void CWizardSettings::RebuildColumns() {
    // The tables are sized by the entries' own rows and columns, so no wall overruns them. A cell
    // far outside any grid (a damaged file) is regrouped but not padded with blank rows.
    static constexpr int kLimit = 1000;
    // A row out of range becomes -1, which is never above a fill count, so such an entry causes no
    // padding.
    auto rowOf = [](const wiztile& e) { return (e.row >= 0 && e.row < kLimit) ? int(e.row) : -1; };
    auto columnOf = [](const wiztile& e) { return std::clamp(int(e.column), 0, kLimit); };
    int maxRow = 0, maxColumn = 0;
    for (const wiztile& e : entries) {
        maxRow = std::max(maxRow, rowOf(e));
        maxColumn = std::max(maxColumn, columnOf(e));
    }
    std::vector<int> filled(size_t(maxColumn) + 2, 0);
    std::vector<int> correctColumn(size_t(maxRow) + 1, 0);

    for (int i = 0; i < entries.size(); ++i) {
        if (entries[i].role != 10)
            continue;
        const int row = rowOf(entries[i]);
        entries[i].group = 0;
        if (row >= 0)
            correctColumn[size_t(row)] = columnOf(entries[i]);
        // filled[0] counts the group 0 entries so far. If the first one stands in row 2, two
        // blanks go in before it, and stepping i along keeps it on the same entry. The blanks get
        // role 10 so that the second pass skips them.
        while (filled[0] < row) {
            wiztile blank = BlankEntry(0);
            blank.role = 10;
            entries.insert(i, blank);
            ++i;
            ++filled[0];
        }
        ++filled[0];
    }
    for (int i = 0; i < entries.size(); ++i) {
        if (entries[i].role == 10)
            continue;
        const int row = rowOf(entries[i]);
        const int c = columnOf(entries[i]);
        const int remembered = row >= 0 ? correctColumn[size_t(row)] : 0;
        // Columns left of the role 10 cell move up by one to free group 0, while those right of it
        // keep their number. With that cell in column 2, the columns 0, 1 and 3 become the groups
        // 1, 2 and 3.
        const int group = c < remembered ? c + 1 : c;
        entries[i].group = BYTE(group);
        while (filled[size_t(group)] < row) {
            entries.insert(i, BlankEntry(group));
            ++i;
            ++filled[size_t(group)];
        }
        ++filled[size_t(group)];
    }
}

// Returns the picture's name for the record and also lists it, once, if the picture is still
// unopened; an empty name is not listed.
QString CWizardSettings::TakePagePicture(const CwImage& picture) {
    const QString name = RecordPictureName(picture);
    if (picture.IsUnopened() && !name.isEmpty() && !unopenedPictures.contains(name))
        unopenedPictures.append(name);
    return name;
}

// Wall b belongs to question b, and a surplus on either side is ignored. The texts come from the
// questions; a wall gives only the picture of its tile with code 34, and without one the question
// keeps its earlier picture path.
void CWizardSettings::ReadQuizFromWalls(const QList<CWall*>& walls) {
    for (int b = 0; b < walls.size() && b < questions.size(); ++b) {
        CQuestion& q = questions[b];
        tile* pictureTile = walls[b] ? walls[b]->FindTileByCode(34) : nullptr;
        if (pictureTile) {
            q.picturePath = TakePagePicture(pictureTile->m_coverPicture);
            q.pictureMode = pictureTile->m_coverPicture.GetAspectMode();
        }
        wiztile e;
        e.text = q.question;
        QStringList right;
        for (int i = 0; i < ClampedAnswerCount(q); ++i)
            if (q.correct[i])
                right.append(q.answers[i]);
        // Several right answers share one text: with A and C marked correct it is "A, C".
        e.text2 = right.join(QStringLiteral(", "));
        if (pictureTile)
            e.pictures[wiztile::Cover] = &pictureTile->m_coverPicture;
        entries.append(e);
    }
}

void CWizardSettings::RebuildEntryText() {
    // For this kind entryText and entryText2 are the source from which ReadEntriesFromWall reads
    // the words, and both builders would clear them.
    if (kind == WizardKind::HiddenLetters)
        return;
    if (kind == WizardKind::GroupSort || kind == WizardKind::MatchPairs || kind == WizardKind::Table)
        BuildGridText();
    else
        BuildWordRun();
}

// Writes the groups side by side as columns, line j holding the j-th text of each. Group 0 with a,
// b and group 1 with x give "a x " and "b ", each ended by a line break. A shorter group leaves no
// gap, so later columns move left.
void CWizardSettings::BuildGridText() {
    entryText.clear();
    entryText2.clear();
    QStringList columnsOfTexts[kGridUsed];
    int highest = -1;
    int longest = 0;
    for (const wiztile& e : entries) {
        // Keeps the index within the array of columns; entries of higher groups do not appear in
        // the text.
        if (e.group >= kGridUsed)
            continue;
        columnsOfTexts[e.group].append(e.text);
        highest = std::max(highest, int(e.group));
        longest = std::max(longest, int(columnsOfTexts[e.group].size()));
    }
    for (int j = 0; j < longest; ++j) {
        for (int k = 0; k <= highest; ++k)
            if (j < columnsOfTexts[k].size())
                entryText += columnsOfTexts[k][j] + QChar(' ');
        entryText += QStringLiteral("\r\n");
    }
}

// Joins the first texts into one line with single spaces; entries that have only a second text are
// left out.
void CWizardSettings::BuildWordRun() {
    entryText.clear();
    entryText2.clear();
    bool first = true;
    for (const wiztile& e : entries) {
        if (HasNoTexts(e) || e.text.isEmpty())
            continue;
        // In a Passage, punctuation follows its word directly: the entries Hello, a comma and
        // world give "Hello, world".
        if (!first && !(kind == WizardKind::Passage && e.IsPunctuation()))
            entryText += QChar(' ');
        entryText += e.text;
        first = false;
    }
}
