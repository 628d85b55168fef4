// The quiz kind's question pages: where each part of a page lies for every layout and answer count,
// what marks a right and a wrong answer, how the question list is cleaned up, the record's
// summaries, layout 5's choice by picture shape, and who owns the pages.

#include "services/AppServices.h"
#include "services/Translation.h"
#include "wall/Scheme.h"
#include "wall/SketchArea.h"
#include "wall/Tile.h"
#include "wall/Wall.h"
#include "wizard/GeneratorChecks.h"
#include "wizard/Generators.h"
#include "wizard/WizardSettings.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

CQuestion MakeQuestion(const QString& text, int answerCount, std::initializer_list<int> right = {},
                       int layout = 0, int type = 3) {
    CQuestion q;
    q.question = text;
    q.layout = layout;
    q.type = type;
    q.answerCount = answerCount;
    for (int i = 0; i < CQuestion::kAnswerCount; ++i)
        q.answers[i] = text + "-" + QString::number(i + 1);
    for (int i : right)
        q.correct[i] = 1;
    return q;
}

// A record of kind 7 with the questions given.
struct QuizRecord {
    CWizardSettings settings;
    CScheme scheme;
    CWall wall;
    explicit QuizRecord(const QList<CQuestion>& questions) {
        scheme.m_fontName = QStringLiteral("Tahoma");
        scheme.m_faceFill = RGB(10, 20, 30);
        scheme.m_wallColour = RGB(1, 2, 3);
        settings.kind = WizardKind::Quiz;
        settings.scheme = &scheme;
        settings.questions = questions;
        wall.InitFromWizard(WizardKind::Quiz, &scheme);
    }
    bool Generate() { return GenerateQuizPages(wall, settings); }
    int PageCount() const { return settings.quizWalls ? int(settings.quizWalls->size()) : -1; }
    CWall* Page(int n) const { return settings.quizWalls->at(size_t(n)).get(); }
};

struct Box {
    int column, row, columns, rows;
    bool operator==(const Box&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Box& b) {
    return os << "(" << b.column << ", " << b.row << ", " << b.columns << " x " << b.rows << ")";
}
Box BoxOf(const tile* t) {
    return {t->m_column, t->m_row, t->m_columnSpan, t->m_rowSpan};
}

int MarkedObjectType(const tile* t) {
    CSketchArea* layer = t->GetMarkedLayer();
    return layer && layer->GetObjectCount() == 1 ? layer->GetObjectAt(0)->GetTypeCode() : -1;
}

} // namespace

// Every layout with one to six answers: the answer numbers and texts at their slots (two rows
// below the header), the page's rows and the picture tile, all inside the 9-column grid without
// overlapping.
TEST(QuizPages, LayoutTablePlacesEveryPartForOneToSixAnswers) {
    struct LayoutCase {
        int layout;
        struct {
            int column, row;
        } slotAt[6]; // number tile of answer i, before the shift of two rows
        int answerSpan;
        int rows[6]; // page rows for 1..6 answers
        bool picture;
        Box pictureFor[6]; // picture tile for 1..6 answers
    };
    const LayoutCase cases[] = {
        {0, {{2, 1}, {2, 2}, {2, 3}, {2, 4}, {2, 5}, {2, 6}}, 4, {6, 6, 7, 8, 9, 10}, false, {}},
        {1, {{0, 1}, {5, 1}, {0, 2}, {5, 2}, {0, 3}, {5, 3}}, 3, {5, 5, 6, 6, 7, 7}, false, {}},
        {2,
         {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}},
         3,
         {4, 4, 5, 6, 7, 8},
         true,
         {{4, 2, 5, 2}, {4, 2, 5, 2}, {4, 2, 5, 3}, {4, 2, 5, 4}, {4, 2, 5, 5}, {4, 2, 5, 6}}},
        {3,
         {{0, 3}, {5, 3}, {0, 4}, {5, 4}, {0, 5}, {5, 5}},
         3,
         {6, 6, 7, 7, 8, 8},
         true,
         {{0, 2, 9, 3}, {0, 2, 9, 3}, {0, 2, 9, 3}, {0, 2, 9, 3}, {0, 2, 9, 3}, {0, 2, 9, 3}}},
        {4,
         {{0, 5}, {3, 5}, {6, 5}, {0, 6}, {3, 6}, {6, 6}},
         2,
         {8, 8, 8, 9, 9, 9},
         true,
         {{0, 2, 9, 5}, {0, 2, 9, 5}, {0, 2, 9, 5}, {0, 2, 9, 5}, {0, 2, 9, 5}, {0, 2, 9, 5}}},
    };
    for (const LayoutCase& c : cases) {
        for (int count = 1; count <= 6; ++count) {
            SCOPED_TRACE(testing::Message() << "layout " << c.layout << ", " << count << " answers");
            QuizRecord r({MakeQuestion("q", count, {0}, c.layout)});
            ASSERT_TRUE(r.Generate());
            ASSERT_EQ(r.PageCount(), 1);
            CWall* page = r.Page(0);
            EXPECT_EQ(page->GetColumnCount(), 9);
            EXPECT_EQ(page->GetRowCount(), c.rows[count - 1]);
            EXPECT_EQ(page->GetType(), WizardKind::Quiz);

            ASSERT_NE(page->FindTileByCode(30), nullptr);
            EXPECT_EQ(BoxOf(page->FindTileByCode(30)), (Box{0, 0, 2, 2}));
            ASSERT_NE(page->FindTileByCode(31), nullptr);
            EXPECT_EQ(BoxOf(page->FindTileByCode(31)), (Box{2, 0, 6, 2}));
            ASSERT_NE(page->FindTileByCode(33), nullptr);
            EXPECT_EQ(BoxOf(page->FindTileByCode(33)), (Box{8, 0, 1, 1}));
            ASSERT_NE(page->FindTileByCode(32), nullptr);
            EXPECT_EQ(BoxOf(page->FindTileByCode(32)), (Box{8, 1, 1, 1}));

            for (int i = 0; i < 6; ++i) {
                const tile* number = page->FindTileByCode(20 + i);
                const tile* answer = page->FindTileByCode(10 + i);
                if (i >= count) {
                    EXPECT_EQ(number, nullptr) << "answer " << i;
                    EXPECT_EQ(answer, nullptr) << "answer " << i;
                    continue;
                }
                ASSERT_NE(number, nullptr);
                ASSERT_NE(answer, nullptr);
                const auto slot = c.slotAt[i];
                EXPECT_EQ(BoxOf(number), (Box{slot.column, slot.row + 2, 1, 1})) << "answer " << i;
                EXPECT_EQ(BoxOf(answer), (Box{slot.column + 1, slot.row + 2, c.answerSpan, 1}))
                    << "answer " << i;
                EXPECT_EQ(number->m_faceText, QString::number(i + 1));
                EXPECT_EQ(answer->m_faceText, "q-" + QString::number(i + 1));
            }

            const tile* picture = page->FindTileByCode(34);
            if (c.picture) {
                ASSERT_NE(picture, nullptr);
                EXPECT_EQ(BoxOf(picture), c.pictureFor[count - 1]);
                EXPECT_EQ(picture->m_shown, 0);
            } else {
                EXPECT_EQ(picture, nullptr);
            }

            // Nothing outside the grid, no cell covered twice.
            std::vector<int> covered(9 * page->GetRowCount(), 0);
            for (int t = 0; t < page->GetTileCount(); ++t) {
                const tile* p = page->GetTile(t);
                ASSERT_GE(p->m_column, 0);
                ASSERT_GE(p->m_row, 0);
                ASSERT_LE(p->m_column + p->m_columnSpan, 9);
                ASSERT_LE(p->m_row + p->m_rowSpan, page->GetRowCount());
                for (int x = p->m_column; x < p->m_column + p->m_columnSpan; ++x)
                    for (int y = p->m_row; y < p->m_row + p->m_rowSpan; ++y)
                        EXPECT_EQ(++covered[size_t(y * 9 + x)], 1) << "cell " << x << ", " << y;
            }
        }
    }
}

// Two answers are green and red; otherwise the hues go round the wheel in equal integer steps.
// Numbers are a little darker than their answers.
TEST(QuizPages, AnswerHues) {
    const struct {
        int count;
        int hues[6];
    } cases[] = {
        {1, {0}},
        {2, {120, 0}},
        {3, {0, 120, 240}},
        {4, {0, 90, 180, 270}},
        {5, {0, 72, 144, 216, 288}},
        {6, {0, 60, 120, 180, 240, 300}},
    };
    for (const auto& c : cases) {
        QuizRecord r({MakeQuestion("q", c.count, {}, 1)});
        ASSERT_TRUE(r.Generate());
        for (int i = 0; i < c.count; ++i) {
            SCOPED_TRACE(testing::Message() << c.count << " answers, answer " << i);
            const tile* number = r.Page(0)->FindTileByCode(20 + i);
            const tile* answer = r.Page(0)->FindTileByCode(10 + i);
            ASSERT_NE(number, nullptr);
            ASSERT_NE(answer, nullptr);
            EXPECT_EQ(number->m_faceFill.GetColorRef(),
                      CColour(float(c.hues[i]), 0.35f, 0.80f).GetColorRef());
            EXPECT_EQ(answer->m_faceFill.GetColorRef(),
                      CColour(float(c.hues[i]), 0.35f, 0.85f).GetColorRef());
            // The marked face looks like the face until the tick or cross shows.
            EXPECT_EQ(answer->m_markedFill.GetColorRef(), answer->m_faceFill.GetColorRef());
            EXPECT_EQ(answer->m_markedText, answer->m_faceText);
        }
    }
    // Green and red for real, not only as the formula says.
    QuizRecord r({MakeQuestion("q", 2)});
    ASSERT_TRUE(r.Generate());
    const CColour& green = r.Page(0)->FindTileByCode(10)->m_faceFill;
    const CColour& red = r.Page(0)->FindTileByCode(11)->m_faceFill;
    EXPECT_GT(green.GetGreen(), green.GetRed());
    EXPECT_GT(red.GetRed(), red.GetGreen());
}

// The header, navigation and answer tiles carry what the games and the results read from them.
TEST(QuizPages, RightAndWrongAnswersAndTheFixedParts) {
    QuizRecord r({MakeQuestion("What?", 4, {1, 3}, 0)});
    ASSERT_TRUE(r.Generate());
    CWall* page = r.Page(0);

    const tile* text = page->FindTileByCode(31);
    EXPECT_EQ(text->m_faceText, "What?");
    EXPECT_EQ(text->m_markedText, "What?");
    EXPECT_EQ(text->m_group, 4);
    EXPECT_EQ(text->m_faceAlign, 2);
    EXPECT_EQ(text->m_faceFill.GetColorRef(), RGB(225, 225, 225));
    const tile* number = page->FindTileByCode(30);
    EXPECT_EQ(number->m_group, 5);
    EXPECT_EQ(number->m_faceFill.GetColorRef(), RGB(64, 64, 64));
    EXPECT_EQ(number->m_faceTextColour.GetColorRef(), RGB(255, 255, 255));

    // Next shows a right arrow, previous a left one, on the side the class sees.
    const struct {
        int role;
        int arrowType;
    } arrows[] = {{33, 16}, {32, 17}};
    for (const auto& a : arrows) {
        const tile* t = page->FindTileByCode(a.role);
        ASSERT_NE(t, nullptr);
        CSketchArea* layer = t->GetCurrentLayer();
        ASSERT_NE(layer, nullptr);
        ASSERT_EQ(layer->GetObjectCount(), 1) << a.role;
        EXPECT_EQ(layer->GetObjectAt(0)->GetTypeCode(), a.arrowType) << a.role;
        EXPECT_EQ(*layer->GetRect(), CRect(0, 0, 320, 240));
        EXPECT_EQ(t->m_group, 3);
    }

    const struct {
        int answer;
        int markType; // 24 tick, 25 cross
        const char* cover;
        int sound;
    } answers[] = {{0, 25, "", 20}, {1, 24, " ", 9}, {2, 25, "", 20}, {3, 24, " ", 9}};
    for (const auto& a : answers) {
        SCOPED_TRACE(testing::Message() << "answer " << a.answer);
        const tile* t = page->FindTileByCode(10 + a.answer);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(MarkedObjectType(t), a.markType);
        EXPECT_EQ(*t->GetMarkedLayer()->GetRect(), CRect(0, 0, 320 * 4, 240));
        EXPECT_EQ(t->m_coverText, a.cover);
        EXPECT_EQ(t->m_markSound, a.sound);
        EXPECT_EQ(t->m_group, 2);
        EXPECT_EQ(page->FindTileByCode(20 + a.answer)->m_group, 1);
        EXPECT_EQ(page->FindTileByCode(20 + a.answer)->m_faceAlign, 1);
        // The face itself shows no mark.
        EXPECT_FALSE(t->GetFaceLayer()->HasObjects());
    }
}

// True/false questions become two-answer choices; types 0 and 2 leave the record and make no page;
// the summaries list the questions and their right answers, an empty line where none is right.
TEST(QuizPages, QuestionTypesAndSummaries) {
    // The two answers as the English texts word them.
    const GeneratorTexts texts{{121, QStringLiteral("True")}, {122, QStringLiteral("False")}};
    QList<CQuestion> questions = {
        MakeQuestion("A", 3, {0, 2}),    MakeQuestion("B", 2, {0}, 0, 0), MakeQuestion("C", 5, {1}, 2, 1),
        MakeQuestion("D", 2, {1}, 0, 2), MakeQuestion("E", 3, {}),
    };
    QuizRecord r(questions);
    r.settings.entryText = "old";
    r.settings.entryText2 = "old";
    ASSERT_TRUE(r.Generate());

    ASSERT_EQ(r.settings.questions.size(), 3);
    EXPECT_EQ(r.settings.questions[0].question, "A");
    EXPECT_EQ(r.settings.questions[1].question, "C");
    EXPECT_EQ(r.settings.questions[2].question, "E");
    const CQuestion& tf = r.settings.questions[1];
    EXPECT_EQ(tf.type, 3);
    EXPECT_EQ(tf.answerCount, 2);
    EXPECT_EQ(tf.answers[0], "True");
    EXPECT_EQ(tf.answers[1], "False");
    EXPECT_EQ(tf.correct[1], 1);

    ASSERT_EQ(r.PageCount(), 3);
    const CWall* page = r.Page(1);
    EXPECT_EQ(page->FindTileByCode(31)->m_faceText, "C");
    EXPECT_EQ(page->FindTileByCode(10)->m_faceText, "True");
    EXPECT_EQ(page->FindTileByCode(11)->m_faceText, "False");
    EXPECT_EQ(page->FindTileByCode(12), nullptr);
    EXPECT_EQ(page->FindTileByCode(10)->m_faceFill.GetColorRef(),
              CColour(120.0f, 0.35f, 0.85f).GetColorRef());
    EXPECT_EQ(page->FindTileByCode(11)->m_faceFill.GetColorRef(), CColour(0.0f, 0.35f, 0.85f).GetColorRef());
    EXPECT_EQ(MarkedObjectType(page->FindTileByCode(11)), 24);
    // Laid out by its own layout (2): the picture tile beside two answer rows.
    EXPECT_EQ(page->GetRowCount(), 4);
    ASSERT_NE(page->FindTileByCode(34), nullptr);

    EXPECT_EQ(r.settings.entryText, "A\r\nC\r\nE\r\n");
    EXPECT_EQ(r.settings.entryText2, "A-1, A-3\r\nFalse\r\n\r\n");
}

// Seven questions: seven pages of the same grid, each numbered after the language's word for a
// question; the wall the generator runs on stays as it was.
TEST(QuizPages, SevenQuestionsMakeSevenNumberedPages) {
    const struct {
        const char* word;
        const char* prefix;
    } languages[] = {{"Question", "Q"}, {"Frage", "F"}, {"\u00c9tape", "\u00c9"}};
    for (const auto& language : languages) {
        const GeneratorTexts texts{{1617, QString::fromUtf8(language.word)}};
        QList<CQuestion> questions;
        for (int n = 0; n < 7; ++n)
            questions.append(MakeQuestion("q" + QString::number(n), 1 + n % 6, {}, n % 5));
        QuizRecord r(questions);
        r.wall.AddTile(3, 0, 1, 1)->m_faceText = "mine";
        ASSERT_TRUE(r.Generate());
        ASSERT_EQ(r.PageCount(), 7);
        for (int n = 0; n < 7; ++n) {
            CWall* page = r.Page(n);
            EXPECT_EQ(page->GetColumnCount(), 9);
            EXPECT_EQ(page->GetType(), WizardKind::Quiz);
            EXPECT_EQ(page->FindTileByCode(30)->m_faceText, language.prefix + QString::number(n + 1));
            EXPECT_EQ(page->FindTileByCode(31)->m_faceText, "q" + QString::number(n));
        }
        EXPECT_EQ(r.wall.GetTileCount(), 1);
        EXPECT_EQ(r.wall.GetTile(0)->m_faceText, "mine");
        EXPECT_EQ(r.wall.GetColumnCount(), 1);
        EXPECT_EQ(r.wall.GetType(), WizardKind::Quiz);
    }
}

// One page alone: an index outside the questions changes nothing.
TEST(QuizPages, BuildQuestionPageRefusesAnIndexOutsideTheList) {
    QuizRecord r({MakeQuestion("only", 2)});
    for (int n : {-1, 1, 100}) {
        CWall wall;
        EXPECT_FALSE(BuildQuestionPage(wall, r.settings, n)) << n;
        EXPECT_EQ(wall.GetTileCount(), 0);
        EXPECT_EQ(wall.GetColumnCount(), 1);
        EXPECT_EQ(wall.GetRowCount(), 1);
    }
    CWall wall;
    EXPECT_TRUE(BuildQuestionPage(wall, r.settings, 0));
    EXPECT_EQ(wall.GetColumnCount(), 9);
    EXPECT_EQ(wall.GetRowCount(), 6);
}

// Layout 5 asks the picture's shape: up to 1.6 : 1 beside the answers (2), up to 3 : 1 above
// them in a tall band (4), wider in a short band (3). A file that is no picture, a missing one and
// a picture without height all count as square; no picture at all gives the plain list.
TEST(QuizPages, LayoutFiveFollowsThePictureShape) {
    QTemporaryDir dir;
    auto picture = [&](const QString& name, int w, int h) {
        const QString path = dir.filePath(name);
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(Qt::blue);
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    };
    const QString broken = dir.filePath("broken.png");
    {
        QFile f(broken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a picture at all");
    }
    const struct {
        QString path;
        int layout;
        bool loads;
    } cases[] = {
        {picture("wide2.png", 200, 100), 4, true},
        {picture("square.png", 100, 100), 2, true},
        {picture("wide4.png", 400, 100), 3, true},
        {broken, 2, false},
        {picture("tall.png", 50, 100), 2, true},
        {picture("wide16.png", 160, 100), 4, true},
        {picture("wide3.png", 300, 100), 3, true},
        {dir.filePath("missing.png"), 2, false},
        {QString(), 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.isEmpty() ? QString("(none)").toStdString() : c.path.toStdString());
        CQuestion q = MakeQuestion("pic", 3, {0}, 5);
        q.picturePath = c.path;
        QuizRecord r({q});
        ASSERT_TRUE(r.Generate());
        EXPECT_EQ(r.settings.questions[0].layout, c.layout);
        tile* pictureTile = r.Page(0)->FindTileByCode(34);
        if (c.layout == 0) {
            EXPECT_EQ(pictureTile, nullptr);
            continue;
        }
        ASSERT_NE(pictureTile, nullptr);
        EXPECT_EQ(pictureTile->m_coverPicture.IsLoaded(), c.loads);
        if (c.loads) {
            EXPECT_EQ(pictureTile->m_coverPicture.GetAspectMode(), 2);
        }
    }

    // Picture mode 0 keeps the tile without a picture.
    CQuestion q = MakeQuestion("pic", 2, {0}, 2);
    q.picturePath = picture("plain.png", 10, 10);
    q.pictureMode = 0;
    QuizRecord r({q});
    ASSERT_TRUE(r.Generate());
    ASSERT_NE(r.Page(0)->FindTileByCode(34), nullptr);
    EXPECT_FALSE(r.Page(0)->FindTileByCode(34)->m_coverPicture.IsLoaded());
}

// A record read from a file may hold any answer count or layout: the page keeps to its grid.
TEST(QuizPages, OutOfRangeCountsAndLayoutsStayOnTheGrid) {
    const struct {
        int answerCount;
        int layout;
        int answers; // answer tiles made
        int rows;
    } cases[] = {{9, 0, 6, 10}, {-3, 0, 0, 6}, {7, 4, 6, 9}, {2, 7, 2, 6}, {2, -1, 2, 6}, {0, 2, 0, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.answerCount << " answers, layout " << c.layout);
        CQuestion q = MakeQuestion("x", 0, {0, 5}, c.layout);
        q.answerCount = c.answerCount;
        QuizRecord r({q});
        ASSERT_TRUE(r.Generate());
        CWall* page = r.Page(0);
        int answers = 0;
        for (int t = 0; t < page->GetTileCount(); ++t) {
            const tile* p = page->GetTile(t);
            answers += p->IsQuizAnswerTile() ? 1 : 0;
            EXPECT_LE(p->m_column + p->m_columnSpan, 9);
            EXPECT_LE(p->m_row + p->m_rowSpan, page->GetRowCount());
        }
        EXPECT_EQ(answers, c.answers);
        EXPECT_EQ(page->GetRowCount(), c.rows);
    }
}

// The record owns its pages until a holder takes them; a new run replaces what is left, and the
// pages a holder took stay the holder's. (Run under LeakSanitizer, this also shows nothing leaks.)
TEST(QuizPages, TheRecordOwnsItsPagesUntilTheyAreTaken) {
    QuizRecord r({MakeQuestion("a", 2, {0}), MakeQuestion("b", 3, {1})});
    ASSERT_TRUE(r.Generate());
    CWizardSettings::QuizWallList* list = r.settings.quizWalls.get();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->size(), 2);

    // Preview regenerations replace the pages in the same list.
    for (int run = 0; run < 3; ++run) {
        ASSERT_TRUE(r.Generate());
        EXPECT_EQ(r.settings.quizWalls.get(), list);
        EXPECT_EQ(list->size(), 2u);
    }

    CWizardSettings::QuizWallList taken = r.settings.TakeQuizWalls();
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_TRUE(r.settings.quizWalls->empty());
    EXPECT_TRUE(r.settings.TakeQuizWalls().empty());

    // A later run leaves the taken pages alone.
    ASSERT_TRUE(r.Generate());
    EXPECT_EQ(r.PageCount(), 2);
    EXPECT_EQ(taken[0]->FindTileByCode(31)->m_faceText, "a");
    EXPECT_EQ(taken[1]->FindTileByCode(31)->m_faceText, "b");
    EXPECT_NE(taken[0].get(), r.Page(0));
    taken.clear();

    // A reset drops pages nobody took.
    r.settings.SetDefaults();
    EXPECT_EQ(r.settings.quizWalls, nullptr);

    // A record that ends with its pages deletes them.
    auto record = std::make_unique<CWizardSettings>();
    record->questions = {MakeQuestion("c", 2)};
    CWall wall;
    ASSERT_TRUE(GenerateQuizPages(wall, *record));
    EXPECT_EQ(record->quizWalls->size(), 1u);
    record.reset();
}
