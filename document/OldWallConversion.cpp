#include "document/OldWallConversion.h"

#include "document/StreamRecords.h"
#include "wall/Scheme.h"
#include "wall/Tile.h"
#include "wall/Wall.h"
#include "wizard/Generators.h"
#include "wizard/WizardMedia.h"
#include "wizard/WizardSettings.h"

#include <algorithm>

namespace {

// A cell code from this value on held the tile's spans, not a role.
constexpr int32_t kSpanCodeBase = 1000;
// The code of a cell that makes a tile even when it holds nothing.
constexpr int32_t kAlwaysTileCode = 1033;

QString WithNoBreakSpaces(QString text) {
    return text.replace(u'_', QChar(0x00A0));
}

QString LeadingDigits(const QString& text) {
    qsizetype n = 0;
    while (n < text.size() && text[n] >= u'0' && text[n] <= u'9')
        ++n;
    return text.left(n);
}

// A picture name from an old file is opened only as one of the document's own media files.
void SetOldPicture(CwImage& picture, const QString& folder, const QString& name, int32_t aspect) {
    if (name.isEmpty() || aspect == CwImage::AspectNone || !IsOwnMediaName(name))
        return;
    picture.SetAspectMode(aspect);
    picture.SetFile(name);
    picture.SetFolder(folder);
}

// The rules of the wall types for one new tile.
void ShapeTile(tile* t, WizardKind type) {
    using enum WizardKind;
    switch (type) {
    case Crossword:
        if (t->m_columnSpan == 1)
            t->m_faceText = LeadingDigits(t->m_faceText);
        t->m_faceEdge = 1;
        t->m_markedEdge = 1;
        t->m_shape = 3;
        if (t->m_marked && t->m_markedText.isEmpty() && !t->m_faceText.isEmpty())
            t->m_sharedStyle = 1;
        break;
    case Sums: {
        const qsizetype at = t->m_markedText.indexOf(u'=');
        if (at >= 0)
            t->m_coverText = t->m_markedText.mid(at + 1).trimmed();
        break;
    }
    case WordSearch:
        if (t->m_markedText.isEmpty())
            t->m_markedText = t->m_faceText;
        else
            t->m_markedText.clear();
        t->m_fontSize = 1;
        t->m_shape = 3;
        t->m_faceOutline.Assign(t->m_faceFill);
        t->m_markedOutline.Assign(t->m_markedFill);
        t->m_faceEdge = 1;
        break;
    case GroupSort: {
        const qsizetype at = t->m_markedText.indexOf(u'|');
        if (at >= 0) {
            t->m_coverText = t->m_markedText.mid(at + 1);
            t->m_markedText.replace(u'|', u'\n');
        } else {
            t->m_coverText = t->m_markedText;
        }
        break;
    }
    case Track:
        t->m_code = (t->m_columnSpan > 1 || t->m_rowSpan > 1) ? 302 : 301;
        // The end tile is in the group the track's own generator gives it, which the random
        // pick and Back to the Wizard go by.
        if (t->m_code == 302)
            t->m_group = 1;
        break;
    default:
        break;
    }
}

// Word-search tiles with a cover text of at most one character take the longer cover text of the
// first other tile of their role.
void FillShortCovers(CWall& wall) {
    const int count = wall.GetTileCount();
    for (int i = 0; i < count; ++i) {
        tile* t = wall.GetTile(i);
        if (t->m_coverText.size() >= 2 || t->m_code <= 0)
            continue;
        for (int j = 0; j < count; ++j) {
            const tile* other = wall.GetTile(j);
            if (j != i && other->m_code == t->m_code && other->m_coverText.size() > 1) {
                t->m_coverText = other->m_coverText;
                break;
            }
        }
    }
}

// Generates the wall afresh as the given kind. The settings' own kind is the file's; a wall of
// another type is generated as its own type, and the settings keep their kind. The kinds with
// tiles of their own read their entries from the built wall first. A generator that fails leaves
// a valid wall, which is then the page.
void GenerateAs(CWall& wall, CWizardSettings& settings, WizardKind type) {
    const WizardKind kind = settings.kind;
    settings.kind = type;
    using enum WizardKind;
    switch (type) {
    case OpinionBoard:
    case Columns:
        settings.ReadEntriesFromWall(wall, QList<CWall*>{&wall});
        GenerateFromWizard(wall, settings);
        break;
    case Passage:
    case HiddenLetters:
        GenerateFromWizard(wall, settings);
        break;
    case Table:
        settings.ReadEntriesFromWall(wall, QList<CWall*>{&wall});
        settings.PositionsToGroups();
        GenerateTable(wall, settings);
        break;
    case MatchPairs:
        settings.pairLayout = settings.pairLayout == 3 ? 2 : settings.pairLayout == 1 ? 1 : 0;
        settings.ReadEntriesFromWall(wall, QList<CWall*>{&wall});
        settings.PositionsToGroups();
        settings.SplitPairs();
        GenerateMatchPairs(wall, settings);
        break;
    case RegionBoard:
        // The regions are drawn again on the wall's layer; the tiles built from the old cells stay.
        GenerateRegionBoard(wall, settings, false);
        break;
    default:
        break; // the built wall is the page
    }
    settings.kind = kind;
    // The entries point into the wall's tiles; nothing keeps them, as after any open.
    settings.entries.clear();
    settings.workEntries.clear();
}

bool IsMediaPath(const QString& path, const QString& folder) {
    return path.startsWith(folder) && IsOwnMediaName(path.mid(folder.size()));
}

// One question per old wall, or the pictures of the questions the settings already hold.
void MakeQuestions(const std::vector<OldQuestionCells>& quiz, CWizardSettings& settings,
                   const QString& folder) {
    if (settings.questions.isEmpty()) {
        for (const OldQuestionCells& cells : quiz) {
            CQuestion q;
            q.question = cells.question;
            for (int i = 0; i < 4; ++i)
                q.answers[i] = cells.answers[i];
            q.answerCount = 4;
            // The right answer's marker differs from the others'; the reference is the first
            // marker unless the other three agree.
            const BYTE* m = cells.markers;
            const BYTE reference = (m[1] == m[2] && m[2] == m[3]) ? m[1] : m[0];
            for (int i = 0; i < 4; ++i)
                q.correct[i] = m[i] != reference ? 1 : 0;
            if (!cells.backgroundName.isEmpty()) {
                q.picturePath = folder + cells.backgroundName;
                q.pictureMode = cells.backgroundAspect;
                q.layout = 5;
            }
            settings.questions.append(q);
        }
    } else {
        const int count = int(std::min<size_t>(size_t(settings.questions.size()), quiz.size()));
        for (int k = 0; k < count; ++k) {
            CQuestion& q = settings.questions[k];
            const OldQuestionCells& cells = quiz[size_t(k)];
            if (cells.pictureName.isEmpty()) {
                q.picturePath.clear();
                continue;
            }
            q.picturePath = folder + cells.pictureName;
            q.pictureMode = cells.pictureAspect;
            q.layout = 5;
        }
    }
    // A question's picture is only ever one of the document's own media files: a path the old
    // record held for it is not opened.
    for (CQuestion& q : settings.questions)
        if (!IsMediaPath(q.picturePath, folder))
            q.picturePath.clear();
}

} // namespace

void OldQuestionCells::TakeCell(int column, int row, const COldCell& cell) {
    static constexpr int kAnswerCells[4][2] = {{2, 4}, {2, 6}, {6, 4}, {6, 6}};
    static constexpr int kMarkerCells[4][2] = {{1, 4}, {1, 6}, {5, 4}, {5, 6}};
    if (column == 2 && row == 1)
        question = cell.m_faceText;
    if (column == 0 && row == 2) {
        pictureName = cell.m_pictureName;
        pictureAspect = cell.m_pictureAspect;
    }
    for (int i = 0; i < 4; ++i) {
        if (column == kAnswerCells[i][0] && row == kAnswerCells[i][1])
            answers[i] = cell.m_faceText;
        if (column == kMarkerCells[i][0] && row == kMarkerCells[i][1])
            markers[i] = cell.m_showSound;
    }
}

void BuildWallFromOldWall(COldWall& old, CWall& wall, const CScheme* scheme) {
    const QString& folder = old.m_folder;
    wall.Reset();
    wall.SetMediaFolder(folder);
    if (scheme)
        wall.m_scheme.CopyFrom(*scheme);
    // The old grid has a 41st column and row; today's has not.
    const int columns = std::clamp(int(old.m_columns), 0, COldWall::kStride);
    const int rows = std::clamp(int(old.m_rows), 0, COldWall::kStride);
    wall.m_columns = std::clamp(columns, 1, int(CWall::kMaxGrid));
    wall.m_rows = std::clamp(rows, 1, int(CWall::kMaxGrid));
    wall.m_background.Clear();
    wall.m_background.SetFolder(folder);
    SetOldPicture(wall.m_background, folder, old.m_backgroundName, old.m_backgroundAspect);
    wall.m_type = WizardKindFromStored(old.m_type);
    wall.m_colour.SetColorRef(0xFFFFFF);
    wall.UpdateBackgroundShades();

    for (int c = 0; c < columns; ++c) {
        for (int r = 0; r < rows; ++r) {
            COldCell& cell = *old.Cell(c, r);
            const int32_t aspect = cell.m_pictureName.isEmpty() ? 0 : cell.m_pictureAspect;
            if (!cell.m_inUse || !(cell.m_code == kAlwaysTileCode || aspect != 0 || cell.m_shown ||
                                   !cell.m_faceText.isEmpty() || !cell.m_markedText.isEmpty()))
                continue;
            // The readers keep every span inside the old grid; the clamps only bound the loops.
            const int oldColumnSpan = std::clamp(int(cell.m_columnSpan), 1, COldWall::kStride - c);
            const int oldRowSpan = std::clamp(int(cell.m_rowSpan), 1, COldWall::kStride - r);
            for (int x = c; x < c + oldColumnSpan; ++x)
                for (int y = r; y < r + oldRowSpan; ++y)
                    old.Cell(x, y)->m_inUse = 0;
            if (c >= CWall::kMaxGrid || r >= CWall::kMaxGrid)
                continue; // a tile of the old 41st column or row
            const int columnSpan = std::min(oldColumnSpan, CWall::kMaxGrid - c);
            const int rowSpan = std::min(oldRowSpan, CWall::kMaxGrid - r);
            tile* t = wall.AddTile(c, r, columnSpan, rowSpan);
            t->m_faceText = WithNoBreakSpaces(cell.m_faceText);
            t->m_markedText = WithNoBreakSpaces(cell.m_markedText);
            t->m_markSound = cell.m_markSound;
            t->m_showSound = cell.m_showSound;
            t->m_clickSound = cell.m_clickSound;
            t->m_shown = cell.m_shown ? 1 : 0;
            t->m_marked = cell.m_marked ? 1 : 0;
            t->m_code = cell.m_code >= kSpanCodeBase ? 0 : cell.m_code;
            if (cell.m_coverText.left(5) == QLatin1String("http:"))
                t->m_link = cell.m_coverText;
            else
                t->m_coverText = cell.m_coverText;
            SetOldPicture(t->m_coverPicture, folder, cell.m_pictureName, aspect);
            ShapeTile(t, wall.m_type);
        }
    }
    if (wall.m_type == WizardKind::WordSearch)
        FillShortCovers(wall);
}

void ConvertOldWalls(COldWall& first, const std::vector<OldQuestionCells>& quiz, CWizardSettings& settings,
                     const CScheme* scheme, std::vector<std::unique_ptr<CWall>>& pages) {
    auto wall = std::make_unique<CWall>(first.m_folder);
    BuildWallFromOldWall(first, *wall, scheme);
    const WizardKind type = wall->m_type;
    if (type != WizardKind::Quiz) {
        GenerateAs(*wall, settings, type);
        pages.push_back(std::move(wall));
        return;
    }

    MakeQuestions(quiz, settings, first.m_folder);
    const WizardKind kind = settings.kind;
    settings.kind = WizardKind::Quiz;
    GenerateQuizPages(*wall, settings);
    settings.kind = kind;
    pages.clear();
    for (std::unique_ptr<CWall>& page : settings.TakeQuizWalls())
        pages.push_back(std::move(page));
    settings.DeleteQuizWalls();
    // A quiz without a question that makes a page is an activity of one empty page, as the
    // document makes of a file without pages.
    if (pages.empty())
        pages.push_back(std::make_unique<CWall>(first.m_folder));
}
