// The quiz kind: one question page per question of the settings, and the record's ownership of the
// pages until the document takes them.
//
// A page is a 9-column wall: the question number and text across the top two rows, the two
// navigation arrows at the right, then the numbered answers placed by the question's layout,
// with a picture tile in layouts 2, 3 and 4. The games and result records find the parts by
// their role codes.

#include "services/TextHelpers.h"
#include "wall/PolygonShapes.h"
#include "wall/SketchArea.h"
#include "wall/Tile.h"
#include "wall/Wall.h"
#include "wizard/Generators.h"
#include "wizard/WizardSettings.h"

#include <algorithm>
#include <memory>

namespace {
constexpr int kPageColumns = 9;
constexpr int kPageRows = 8;     // before the layout decides
constexpr int kLayerWidth = 320; // drawing layers of page tiles, per cell
constexpr int kLayerHeight = 240;

constexpr int kRoleAnswer = 10;
constexpr int kRoleAnswerNumber = 20;
constexpr int kRoleQuestionNumber = 30;
constexpr int kRoleQuestionText = 31;
constexpr int kRolePrevious = 32;
constexpr int kRoleNext = 33;
constexpr int kRolePicture = 34;

constexpr int kSoundRight = 9;
constexpr int kSoundWrong = 20;
constexpr int kQuestionPrefixText = 1617; // its first character goes before the number

// Where the answers and the picture of one layout go, before the answers move down two rows.
struct PageLayout {
    int answerColumn;                                           // of slot i, see SlotOf
    int answerSpan;                                             // columns of an answer text
    int rows;                                                   // of the whole page
    int pictureColumn, pictureRow, pictureColumns, pictureRows; // pictureColumns 0: no picture
};

PageLayout LayoutOf(int layout, int k) {
    switch (layout) {
    case 1:
        return {0, 3, (k + 1) / 2 + 4, 0, 0, 0, 0};
    case 2:
        return {0, 3, k + 2, 4, 2, 5, k};
    case 3:
        return {0, 3, (k + 1) / 2 + 5, 0, 2, 9, 3};
    case 4:
        return {0, 2, (k + 2) / 3 + 7, 0, 2, 9, 5};
    default:
        return {2, 4, k + 4, 0, 0, 0, 0};
    }
}

// Column and row of answer slot i (0..5) in a layout, before the shift of two rows.
void SlotOf(int layout, int i, int& column, int& row) {
    switch (layout) {
    case 1:
        column = 5 * (i % 2);
        row = i / 2 + 1;
        break;
    case 2:
        column = 0;
        row = i;
        break;
    case 3:
        column = 5 * (i % 2);
        row = i / 2 + 3;
        break;
    case 4:
        column = 3 * (i % 3);
        row = i / 3 + 5;
        break;
    default:
        column = 2;
        row = i + 1;
        break;
    }
}

// Layout 5 asks the picture: tall or square pictures go beside the answers, wide ones above them.
// A picture that cannot be read (or has no height) counts as square, so there is no division by
// zero and the page still gets its picture tile.
int LayoutForPicture(const QString& folder, const QString& path) {
    if (path.isEmpty())
        return 0;
    CwImage probe;
    probe.SetFolder(folder);
    probe.Load(path, CwImage::AspectStretch);
    const int width = probe.GetWidth();
    const int height = probe.GetHeight();
    if (width <= 0 || height <= 0)
        return 2;
    const double ratio = double(width) / double(height);
    if (ratio < 1.6)
        return 2;
    if (ratio < 3.0)
        return 4;
    return 3;
}

void SetFaceColours(tile* t, const CColour& fill, const CColour& outline, const CColour& text) {
    t->m_faceFill.Assign(fill);
    t->m_faceOutline.Assign(outline);
    t->m_faceTextColour.Assign(text);
}

void SetAlignments(tile* t, BYTE align) {
    t->m_faceAlign = align;
    t->m_markedAlign = align;
}

// The number of answers a question really has: a record read from a file may hold any count.
int AnswersInUse(const CQuestion& q) {
    return std::clamp(int(q.answerCount), 0, int(CQuestion::kAnswerCount));
}
} // namespace

bool GenerateQuizPages(CWall& wall, CWizardSettings& settings) {
    if (settings.quizWalls)
        settings.quizWalls->clear();
    else
        settings.quizWalls = std::make_unique<CWizardSettings::QuizWallList>();

    int n = 0;
    while (n < settings.questions.size()) {
        CQuestion& q = settings.questions[n];
        if (q.type == 0 || q.type == 2) {
            settings.questions.removeAt(n); // the next question takes this index
            continue;
        }
        if (q.type == 1) {
            q.type = 3;
            // The two answers in the teacher's language, as the answer presets word them.
            q.answers[0] = GetText(121);
            q.answers[1] = GetText(122);
            q.answerCount = 2;
        }
        auto page = std::make_unique<CWall>(wall.m_folder);
        page->InitFromWizard(settings.kind, settings.scheme);
        if (BuildQuestionPage(*page, settings, n)) {
            page->UpdateAllShades();
            settings.quizWalls->push_back(std::move(page));
        }
        ++n;
    }

    settings.entryText.clear();
    settings.entryText2.clear();
    for (const CQuestion& q : settings.questions) {
        settings.entryText += q.question + QStringLiteral("\r\n");
        if (q.type != 3)
            continue;
        QStringList right;
        for (int i = 0; i < AnswersInUse(q); ++i)
            if (q.correct[i])
                right.append(q.answers[i]);
        settings.entryText2 += right.join(QStringLiteral(", ")) + QStringLiteral("\r\n");
    }
    return true;
}

bool BuildQuestionPage(CWall& wall, CWizardSettings& settings, int n) {
    if (n < 0 || n >= settings.questions.size())
        return false;
    CQuestion& q = settings.questions[n];

    wall.m_colour.SetRGB(50, 50, 50);
    wall.m_gradient = 11;
    wall.m_scheme.m_shape = 1;
    wall.m_scheme.m_border = 1;
    wall.m_scheme.m_faceEdge = 1;
    wall.m_scheme.m_markedEdge = 1;
    wall.m_columns = kPageColumns;
    wall.m_rows = kPageRows;
    wall.DetachAllTiles();

    // A path read from an activity file that may not be opened is never read, not even for its
    // shape: it counts as a picture that cannot be read.
    const bool mayOpen = settings.MayOpenPicture(q.picturePath);
    if (q.layout == 5)
        q.layout =
            mayOpen ? LayoutForPicture(wall.m_folder, q.picturePath) : (q.picturePath.isEmpty() ? 0 : 2);
    // A layout read from a file may be anything; the plain list is the safe page for it.
    const int layout = (q.layout >= 0 && q.layout <= 4) ? q.layout : 0;

    const CColour black(0, 0, 0);

    tile* number = wall.AddTile(0, 0, 2, 2);
    number->m_faceText = GetText(kQuestionPrefixText).left(1) + QString::number(n + 1);
    SetFaceColours(number, CColour(64, 64, 64), black, CColour(255, 255, 255));
    number->m_code = kRoleQuestionNumber;
    number->CopyFaceToMarked();
    number->m_group = 5;

    tile* question = wall.AddTile(2, 0, 6, 2);
    question->m_faceEdge = 2;
    question->m_faceText = q.question;
    SetFaceColours(question, CColour(225, 225, 225), black, black);
    question->m_code = kRoleQuestionText;
    question->CopyFaceToMarked();
    SetAlignments(question, 2);
    question->m_group = 4;

    for (int side = 0; side < 2; ++side) {
        const bool next = side == 0;
        tile* arrow = wall.AddTile(8, side, 1, 1);
        SetFaceColours(arrow, CColour(192, 192, 220), black, black);
        arrow->m_code = next ? kRoleNext : kRolePrevious;
        arrow->CopyFaceToMarked();
        arrow->m_group = 3;
        CSketchArea* layer = arrow->GetCurrentLayer();
        if (!layer)
            continue;
        const float w = float(kLayerWidth);
        const float h = float(kLayerHeight);
        layer->SetRect(CRect(0, 0, kLayerWidth, kLayerHeight));
        if (next)
            layer->AddObject(std::make_unique<CSketchRightArrow>(layer, w / 6, h / 6, 5 * w / 6, 5 * h / 6));
        else
            layer->AddObject(std::make_unique<CSketchLeftArrow>(layer, w / 6, h / 6, 5 * w / 6, 5 * h / 6));
    }

    const int count = AnswersInUse(q);
    const int k = std::max(count, 2);
    const PageLayout page = LayoutOf(layout, k);
    wall.m_rows = page.rows;

    for (int i = 0; i < count; ++i) {
        const int hue = count == 2 ? (i == 0 ? 120 : 0) : i * 360 / count;
        int x = 0;
        int y = 0;
        SlotOf(layout, i, x, y);

        tile* label = wall.AddTile(x, y + 2, 1, 1);
        label->m_faceText = QString::number(i + 1);
        SetFaceColours(label, CColour(float(hue), 0.35f, 0.80f), black, black);
        label->m_code = kRoleAnswerNumber + i;
        label->CopyFaceToMarked();
        SetAlignments(label, 1);
        label->m_group = 1;

        tile* answer = wall.AddTile(x + 1, y + 2, page.answerSpan, 1);
        answer->m_faceEdge = 2;
        answer->m_faceText = q.answers[i];
        SetFaceColours(answer, CColour(float(hue), 0.35f, 0.85f), black, black);
        answer->m_code = kRoleAnswer + i;
        answer->CopyFaceToMarked();
        SetAlignments(answer, 2);
        answer->m_group = 2;
        // The marked side shows whether the answer was right: a tick or a cross at its right end.
        const float w = float(kLayerWidth * page.answerSpan);
        const float h = float(kLayerHeight);
        if (CSketchArea* layer = answer->GetMarkedLayer()) {
            layer->SetRect(CRect(0, 0, kLayerWidth * page.answerSpan, kLayerHeight));
            if (q.correct[i])
                layer->AddObject(std::make_unique<CSketchTick>(layer, w - h, h / 8, w - h / 4, 7 * h / 8));
            else
                layer->AddObject(
                    std::make_unique<CSketchDiagonalCross>(layer, w - h, h / 8, w - h / 4, 7 * h / 8));
        }
        if (q.correct[i]) {
            answer->m_coverText = QStringLiteral(" ");
            answer->m_markSound = kSoundRight;
        } else {
            answer->m_coverText.clear();
            answer->m_markSound = kSoundWrong;
        }
    }

    if (page.pictureColumns > 0) {
        tile* picture =
            wall.AddTile(page.pictureColumn, page.pictureRow, page.pictureColumns, page.pictureRows);
        picture->m_shown = 0; // the class sees the picture on its cover
        SetFaceColours(picture, CColour(255, 255, 255), black, black);
        picture->m_code = kRolePicture;
        // A picture that cannot be read leaves the tile without picture: its name would only
        // be a reference to nothing in the saved activity.
        picture->m_coverPicture.SetFolder(wall.m_folder);
        if (!mayOpen)
            picture->m_coverPicture.SetUnopenedFile(q.pictureMode, q.picturePath);
        else if (!q.picturePath.isEmpty() && q.pictureMode != 0 &&
                 !picture->m_coverPicture.Load(q.picturePath, q.pictureMode))
            picture->m_coverPicture.Clear();
        picture->CopyFaceToMarked();
    }
    return true;
}

// Here, where a wall is a complete type, the walls left in the list go with the record.
CWizardSettings::~CWizardSettings() = default;

CWizardSettings::QuizWallList CWizardSettings::TakeQuizWalls() {
    if (!quizWalls)
        return {};
    QuizWallList walls;
    walls.swap(*quizWalls);
    return walls;
}

void CWizardSettings::DeleteQuizWalls() {
    quizWalls.reset();
}
