// The count badges of the public games on pages the wizard made, in the main window with a class of
// colour handsets: every tile that carries a badge keeps its text clear of it (the answer's first
// letter is not under the count), at three window sizes, and after the game each text has its
// whole tile again. The opinion board has its own test (test_opinion_games.cpp).

#include "ActivityCommandSupport.h"
#include "SessionTestSupport.h"
#include "app/support/ColourClassSupport.h"
#include "app/support/TileTextInk.h"
#include "handsets/SessionReceivers.h"
#include "services/CommandIds.h"

#include "handsets/KV2Receiver.h"
#include "support/SimulatedColourReceiver.h"
#include "wall/Tile.h"
#include "wall/Wall.h"
#include "wizard/Generators.h"
#include "wizard/WizardSettings.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kPupils = 24;
const char* const kCountries[] = {"Spain",       "Portugal",    "Denmark",       "Hungary",
                                  "Switzerland", "Netherlands", "Belgium",       "Luxembourg",
                                  "Lithuania",   "Slovenia",    "Liechtenstein", "Montenegro"};
const char* const kCapitals[] = {"Madrid", "Lisbon", "Copenhagen", "Budapest", "Bern", "Amsterdam"};
constexpr int kPairs = 6;
constexpr int kCountryCount = 12;
// Names long enough to take two lines on a tile.
const char* const kLongNames[] = {"United Kingdom",         "Czech Republic", "North Macedonia",
                                  "Bosnia and Herzegovina", "San Marino",     "Vatican City"};

// The colour handsets' keys of the letters A to L, the digits 1 to 6 (the top row), the key that
// leaves a game's introduction and the rank game's keys.
constexpr int kLetterKey[kCountryCount] = {2, 37, 28, 18, 17, 26, 34, 38, 23, 30, 22, 14};
constexpr int kDigitKey[kPairs] = {1, 9, 17, 25, 33, 39};
constexpr int kActionKey = 32;
constexpr int kExitKey = 35;
constexpr int kDownKey = 11;

struct ColourClassHolder {
    SimulatedColourReceiver sim;
};

struct BadgeTexts : ColourClassHolder, SessionFixture<CRecordingDriver> {
    SteppingClock stepClock;

    BadgeTexts() { ConnectColourClass(app.m_session, stepClock, kPupils); }
    ~BadgeTexts() { StopColourClass(app.m_session, stepClock); }

    // Every pupil presses the key the function gives for his handset; one tick.
    void EveryPupil(const std::function<int(int)>& keyOf) {
        ASSERT_TRUE(PressOnEveryHandset(sim, ColourReceiverOf(app.m_session), kPupils, keyOf));
        stepClock.now += 300;
        frame->OnTimer(CMainFrame::TIMER_SESSION_POLL);
    }
    // The wizard's page of the record, made on the activity's page.
    void Generate(CWizardSettings& settings) {
        CWall& wall = *doc->m_pWall;
        wall.DeleteAllTiles();
        ASSERT_TRUE(GenerateFromWizard(wall, settings));
        wall.UpdateAllShades();
    }
};

// The games' pages as the wizard makes them.
void CountriesGrid(BadgeTexts& f) {
    CWizardSettings settings;
    settings.kind = WizardKind::WordGrid;
    settings.rows = 3;
    settings.columns = 4;
    for (int i = 0; i < kCountryCount; ++i)
        settings.AddEntry(QString::fromLatin1(kCountries[i]), QString::number(i + 1));
    f.Generate(settings);
}

void LongNamesGrid(BadgeTexts& f) {
    CWizardSettings settings;
    settings.kind = WizardKind::WordGrid;
    settings.rows = 2;
    settings.columns = 3;
    for (const char* name : kLongNames)
        settings.AddEntry(QString::fromLatin1(name), QString());
    f.Generate(settings);
}

void CapitalsQuiz(BadgeTexts& f) {
    CWizardSettings settings;
    settings.kind = WizardKind::Quiz;
    CQuestion question;
    question.question = QStringLiteral("Which city is the capital of Spain?");
    question.type = 3;
    question.answerCount = 4;
    for (int i = 0; i < 4; ++i)
        question.answers[i] = QString::fromLatin1(kCapitals[i]);
    question.correct[0] = 1;
    settings.questions = {question};
    CWall& wall = *f.doc->m_pWall;
    wall.DeleteAllTiles();
    wall.InitFromWizard(WizardKind::Quiz, nullptr);
    ASSERT_TRUE(BuildQuestionPage(wall, settings, 0));
    wall.UpdateAllShades();
}

void CountriesToCapitals(BadgeTexts& f) {
    CWizardSettings settings;
    settings.kind = WizardKind::MatchPairs;
    for (int i = 0; i < kPairs; ++i)
        settings.AddEntry(QString::fromLatin1(kCountries[i]), 0);
    for (int i = 0; i < kPairs; ++i)
        settings.AddEntry(QString::fromLatin1(kCapitals[(i + 2) % kPairs]), 1);
    settings.pairLayout = 2;
    f.Generate(settings);
}

} // namespace

TEST(BadgeTexts, EveryTileThatCarriesACountKeepsItsTextClearOfItAtEveryWindowSize) {
    const struct {
        const char* game;
        GameType type;
        std::function<void(BadgeTexts&)> page;
        // Every pupil's keys, so that every tile with a badge gets a count.
        std::function<void(BadgeTexts&)> answers;
        // The teacher's step to the game's other view of counts; none when it has one only.
        std::function<void(BadgeTexts&)> otherCounts = nullptr;
    } games[] = {
        {"public poll", GameType::PublicPoll, CountriesGrid,
         [](BadgeTexts& f) { f.EveryPupil([](int id) { return kLetterKey[id % kCountryCount]; }); }},
        {"public quiz", GameType::PublicQuiz, CapitalsQuiz,
         [](BadgeTexts& f) {
             f.EveryPupil([](int) { return kActionKey; });
             f.EveryPupil([](int id) { return kDigitKey[id % 4]; });
         }},
        {"public match", GameType::PublicMatch, CountriesToCapitals,
         [](BadgeTexts& f) {
             f.EveryPupil([](int) { return kExitKey; });
             for (int i = 0; i < kPairs; ++i) {
                 f.EveryPupil([i](int) { return kLetterKey[i]; });
                 f.EveryPupil([i](int id) { return kDigitKey[(i + id) % kPairs]; });
             }
         },
         // A keyword clicked: the matches show how many paired them with it.
         [](BadgeTexts& f) {
             ASSERT_TRUE(f.Ribbon(ID_MODE_SELECT));
             const CPoint at = f.app.m_session.GetItemTile(0)->m_rect.CenterPoint();
             CZephkoraView* view = f.ViewOf(f.doc);
             SendMouse(view, QEvent::MouseButtonPress, QPoint(at.x, at.y), Qt::LeftButton, Qt::LeftButton);
             SendMouse(view, QEvent::MouseButtonRelease, QPoint(at.x, at.y), Qt::LeftButton, Qt::NoButton);
             ASSERT_EQ(f.doc->m_pWall->GetSingleSelectedTile(), f.app.m_session.GetItemTile(0));
         }},
        {"public rank", GameType::PublicRank, LongNamesGrid,
         [](BadgeTexts& f) {
             f.EveryPupil([](int) { return kDownKey; });
             f.EveryPupil([](int) { return kActionKey; });
         }},
    };
    const QSize sizes[] = {{1280, 800}, {800, 600}, {1920, 1080}};
    for (const auto& game : games) {
        SCOPED_TRACE(game.game);
        BadgeTexts f;
        game.page(f);
        f.stepClock.step = 5;
        ASSERT_TRUE(f.StartFromRibbon(game.type));
        f.stepClock.step = 0;
        ASSERT_EQ(f.app.m_session.GetRunningGameType(), game.type);
        ASSERT_EQ(f.app.m_session.GetGameMode(), GameDisplay::Totals);
        game.answers(f);
        std::vector<tile*> badged;
        for (tile* t : f.doc->m_pWall->Tiles())
            if (t->IsTextClearOfBadge())
                badged.push_back(t);
        ASSERT_GE(badged.size(), 4u) << "the game keeps no text clear of a badge";

        // In each view of the counts, at each size: every tile showing a count keeps its text out
        // of the count's badge.
        std::vector<const tile*> counted;
        const auto expectTextsClear = [&](const char* view) {
            for (const QSize& size : sizes) {
                f.frame->resize(size);
                QCoreApplication::processEvents();
                DrawnPage(f);
                std::vector<tile*> shown;
                for (tile* t : badged)
                    if (t->m_badgeValue > 0)
                        shown.push_back(t);
                ASSERT_GE(shown.size(), 3u) << view << ": too few counts shown";
                const std::vector<std::vector<QPoint>> ink = TextInk(f, shown);
                for (size_t i = 0; i < shown.size(); ++i) {
                    const tile* t = shown[i];
                    const std::string which = t->m_faceText.toStdString() + " (" + view + ") at " +
                                              std::to_string(size.width()) + " x " +
                                              std::to_string(size.height());
                    ASSERT_GT(ink[i].size(), 20u) << which << ": the text is not drawn";
                    EXPECT_EQ(InkInside(ink[i], t->GetBadgeRect()), 0)
                        << which << ": the badge covers the text";
                    counted.push_back(t);
                }
            }
        };
        expectTextsClear("the counts");
        if (game.otherCounts) {
            game.otherCounts(f);
            expectTextsClear("the other counts");
        }
        // Every tile the game keeps clear showed its count.
        for (const tile* t : badged)
            EXPECT_NE(std::find(counted.begin(), counted.end(), t), counted.end())
                << t->m_faceText.toStdString() << " (" << t->m_number
                << ") is kept clear of a count it never shows";

        // After the game the texts have their whole tiles again.
        f.stepClock.step = 5;
        ASSERT_TRUE(f.Ribbon(ID_GAME_STOP));
        f.stepClock.step = 0;
        for (const tile* t : badged)
            EXPECT_FALSE(t->IsTextClearOfBadge()) << t->m_faceText.toStdString();
    }
}
