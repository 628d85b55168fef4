// The opinion games' keys through the real drivers and the session's own opinion games: key reports
// from a simulated receiver reach the game, which hands them to the receiver's opinion keys; the
// opinions are read from the chips, the wall from its tiles, and what the colour handsets were sent
// from the bytes the receiver got.

#include "ColourReceiverFixture.h"
#include "ProgramSession.h"
#include "handsets/FirstGenHidReceiver.h"
#include "session/Game.h"
#include "support/ColourScreenDecoder.h"
#include "support/SessionServices.h"
#include "support/SimulatedFirstGenReceiver.h"
#include "support/WatchedReceivers.h"
#include "wall/Tile.h"
#include "wall/Wall.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

// A wall of the opinion kind: the choices along the top, the topics in the middle column below.
void BuildOpinionWall(CWall& wall, int choices, int topics) {
    wall.DeleteAllTiles();
    wall.SetType(WizardKind::OpinionBoard);
    wall.m_columns = std::max(4 * choices, 12);
    wall.m_rows = std::max(topics, 6) + 1;
    for (int k = 0; k < choices; ++k) {
        tile* t = wall.AddTile(4 * k, 0, 4, 1);
        t->m_faceText = QStringLiteral("C%1").arg(k);
        t->m_code = 400 + k;
    }
    for (int i = 0; i < topics; ++i) {
        tile* t = wall.AddTile(4 * (choices / 2), i + 1, 4, 1);
        t->m_faceText = QStringLiteral("Topic %1").arg(i);
        t->m_code = 410;
    }
}

// ---- the keypad handsets ----

constexpr int kDigitKey[10] = {6, 14, 9, 4, 13, 8, 3, 12, 7, 2};
constexpr int kUp = 19;
constexpr int kDown = 10;
constexpr int kLeft = 18;
constexpr int kRight = 16;
constexpr int kR = 15;

class KeypadOpinions : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(driver.Initialise(&session), 1);
        session.SetCurrentReceiver(&driver);
        session.BuildGameList();
        chip = session.ConnectHandset(kHandset, -1, true, 0);
        other = session.ConnectHandset(kHandset + 1, -1, true, 0);
        ASSERT_NE(chip, nullptr);
    }
    void TearDown() override {
        session.SetCurrentGame(nullptr);
        session.SetCurrentReceiver(nullptr);
    }
    void Start(GameType type, int choices, int topics) {
        BuildOpinionWall(wall, choices, topics);
        session.SetCurrentGame(session.GetGameOfType(type));
        session.StartGame(&wall);
        Sent();
    }
    void Press(int key, int handset = kHandset) {
        clock.ticks += 1000;
        sim.InjectKey(handset, key);
        ASSERT_EQ(driver.PollInput(), 1);
        driver.DispatchKeys();
        driver.ClearKeyQueue();
    }
    int Sent() {
        for (int i = 0; i < 40; ++i)
            driver.ServiceOutput();
        const int count = int(sim.WrittenHex().size());
        sim.ClearWritten();
        return count;
    }
    std::vector<int> Opinions(const CChip* c, int topics) const {
        std::vector<int> values;
        for (int i = 0; i < topics; ++i)
            values.push_back(c->GetItemChoice(i));
        return values;
    }

    static constexpr int kHandset = 5;
    FakeClock clock;
    SessionServices services;
    SimulatedFirstGenReceiver sim;
    WatchedProgramSession session;
    CInterface_KV1_HID driver;
    CWall wall;
    CChip* chip = nullptr;
    CChip* other = nullptr;
};

TEST_F(KeypadOpinions, KeysMoveThePointerAndStepThroughTheTopics) {
    struct Case {
        const char* name;
        int choices;
        std::vector<int> keys;
        std::vector<int> opinions; // on topics 0..2 afterwards
        int topic;
    };
    const Case cases[] = {
        {"the first right picks the middle", 5, {kRight}, {2, -1, -1}, 0},
        {"the first left picks the middle", 5, {kLeft}, {2, -1, -1}, 0},
        {"an even scale's middle is its upper half", 4, {kLeft}, {2, -1, -1}, 0},
        {"left then left", 5, {kRight, kLeft, kLeft}, {0, -1, -1}, 0},
        {"left at the end changes nothing", 5, {kRight, kLeft, kLeft, kLeft}, {0, -1, -1}, 0},
        {"right at the end changes nothing", 3, {kRight, kRight, kRight}, {2, -1, -1}, 0},
        {"a digit picks its choice", 5, {kDigitKey[4]}, {3, -1, -1}, 0},
        {"a digit beyond the scale changes nothing", 5, {kDigitKey[6]}, {-1, -1, -1}, 0},
        {"zero is no choice", 5, {kDigitKey[0]}, {-1, -1, -1}, 0},
        {"down goes to the next topic", 5, {kDown, kDigitKey[1]}, {-1, 0, -1}, 1},
        {"up wraps to the last topic", 5, {kUp, kDigitKey[2]}, {-1, -1, 1}, 2},
        {"down wraps to the first", 5, {kDown, kDown, kDown}, {-1, -1, -1}, 0},
        {"R goes to the next open topic", 5, {kDown, kDigitKey[1], kUp, kDigitKey[1], kR}, {0, 0, -1}, 2},
        {"R with every topic answered goes round",
         2,
         {kDigitKey[1], kDown, kDigitKey[1], kDown, kDigitKey[2], kR},
         {0, 0, 1},
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start(GameType::PublicOpinion, c.choices, 3);
        for (int key : c.keys)
            Press(key);
        EXPECT_EQ(Opinions(chip, 3), c.opinions);
        EXPECT_EQ(chip->m_currentItem, c.topic);
        // The pupil's display is drawn again after each key.
        EXPECT_GE(Sent(), 1);
    }
}

TEST_F(KeypadOpinions, ThePupilGoesToTheSideStackOnceEveryTopicHasAnOpinion) {
    Start(GameType::PublicOpinion, 3, 2);
    ASSERT_TRUE(chip->IsWaiting());
    Press(kDigitKey[1]);
    EXPECT_TRUE(chip->IsWaiting());
    Press(kDown);
    Press(kDigitKey[3]);
    EXPECT_TRUE(chip->IsStacked());
    EXPECT_TRUE(session.TakeResultsChanged());
    EXPECT_TRUE(other->IsWaiting());
}

TEST_F(KeypadOpinions, APublicGameArrangesTheWallAfterEveryKeyAPrivateOneNot) {
    for (GameType type : {GameType::PublicOpinion, GameType::PrivateOpinion}) {
        SCOPED_TRACE(StoredValue(type));
        Start(type, 4, 6);
        tile* topic = session.GetItemTile(0);
        ASSERT_NE(topic, nullptr);
        ASSERT_EQ(topic->m_column, 8);
        Press(kDigitKey[1]);
        EXPECT_EQ(topic->m_column, type == GameType::PublicOpinion ? 0 : 8);
        EXPECT_EQ(wall.m_columns, 16);
    }
}

TEST_F(KeypadOpinions, APrivateGameTakesNoKeysWhileTheWallShowsTheOpinions) {
    Start(GameType::PrivateOpinion, 5, 3);
    Press(kRight);
    ASSERT_EQ(chip->GetItemChoice(0), 2);
    session.CycleGameDisplay(&wall);
    ASSERT_EQ(session.GetGameMode(), GameDisplay::Totals);
    Sent();
    Press(kRight);
    Press(kDown);
    EXPECT_EQ(chip->GetItemChoice(0), 2);
    EXPECT_EQ(chip->m_currentItem, 0);
    EXPECT_EQ(Sent(), 0);
    // The teacher's change of view arranged the wall: the topic stands under the middle choice.
    EXPECT_EQ(session.GetItemTile(0)->m_column, 8);
}

TEST_F(KeypadOpinions, ANewGameStartsWithoutTheOpinionsOfThePageBefore) {
    Start(GameType::PublicOpinion, 3, 2);
    Press(kDigitKey[1]);
    Press(kDigitKey[2], kHandset + 1);
    Start(GameType::PublicOpinion, 3, 2);
    EXPECT_EQ(Opinions(chip, 2), (std::vector<int>{-1, -1}));
    EXPECT_EQ(Opinions(other, 2), (std::vector<int>{-1, -1}));
    EXPECT_EQ(chip->m_currentItem, 0);
}

TEST_F(KeypadOpinions, ASingleChoiceStandsInTheMiddleOfTheScale) {
    // The screen of a page without topics: its header alone.
    Start(GameType::PublicOpinion, 1, 0);
    Press(kRight);
    for (int i = 0; i < 40; ++i)
        driver.ServiceOutput();
    const QStringList empty = sim.WrittenHex();
    sim.ClearWritten();
    Start(GameType::PublicOpinion, 1, 2);
    Press(kRight);
    EXPECT_EQ(chip->GetItemChoice(0), 0);
    for (int i = 0; i < 40; ++i)
        driver.ServiceOutput();
    const QStringList shown = sim.WrittenHex();
    ASSERT_FALSE(shown.isEmpty());
    ASSERT_FALSE(empty.isEmpty());
    // The topic and the scale with the pupil's choice on it: far more than the header.
    EXPECT_GT(shown.last().size(), empty.last().size() + 20);
}

// ---- the colour handsets ----

// Key codes of the colour handsets.
constexpr int kColourRight = 3;
constexpr int kColourDown = 11;
constexpr int kColourUp = 13;
constexpr int kColourLeft = 19;
// The top-row keys of the digits 1..9.
constexpr int kColourDigit[10] = {7, 1, 9, 17, 25, 33, 39, 31, 23, 15};

class ColourOpinions : public ColourReceiverTest {
protected:
    void SetUp() override {
        ColourReceiverTest::SetUp();
        auto owned = std::make_unique<SteppingClock>();
        stepClock = owned.get();
        UseClock(std::move(owned));
        ConnectAndPlay();
        session.BuildGameList();
        driver.SetCommitObserver([this](const COutCom& c) {
            screens.Add(c);
            // A signal: the handset command with one operation byte.
            if (c.Length() == 4 && c.Payload()[0] == 0xC0)
                handsetSignals << QStringLiteral("%1:%2").arg(c.Payload()[2]).arg(c.Payload()[3] - 0x20);
        });
    }
    void TearDown() override {
        driver.SetCommitObserver(nullptr);
        session.SetCurrentGame(nullptr);
    }
    CChip* Join(int handset) {
        CChip* chip = session.ConnectHandset(handset, -1, false, 0);
        chip->m_screenShown = 1;
        return chip;
    }
    void Start(GameType type, int choices, int topics) {
        BuildOpinionWall(wall, choices, topics);
        session.SetCurrentGame(session.GetGameOfType(type));
        stepClock->step = 5;
        session.StartGame(&wall);
        stepClock->step = 0;
        ASSERT_EQ(session.GetCurrentReceiver(), &driver);
        // The new handset session clears the screens; the pupils have seen the introduction.
        for (int i = 0; i < session.GetChipCount(); ++i)
            session.GetChip(i)->m_screenShown = 1;
        screens.Clear();
        handsetSignals.clear();
    }
    void Press(int handset, int key) {
        sim.InjectKeys({{handset, key}});
        Tick(1);
    }

    SteppingClock* stepClock = nullptr;
    CWall wall;
    ColourScreenDecoder screens;
    QStringList handsetSignals;
};

TEST_F(ColourOpinions, CursorKeysMoveThePointerBySignalsAndDigitsPickAtOnce) {
    CChip* chip = Join(7);
    Start(GameType::PublicOpinion, 5, 3);
    struct Step {
        int key;
        int opinion; // on the current topic afterwards
        int topic;
        const char* signal; // the pointer's signal, empty for none
    };
    const Step steps[] = {
        {kColourRight, 2, 0, "7:15"}, // the first move: the middle
        {kColourRight, 3, 0, "7:16"}, {kColourRight, 4, 0, "7:17"},
        {kColourRight, 4, 0, ""}, // the end of the scale
        {kColourDown, -1, 1, ""},     {kColourLeft, 2, 1, "7:15"},
        {kColourLeft, 1, 1, "7:14"},  {kColourLeft, 0, 1, "7:13"},
        {kColourLeft, 0, 1, ""},      {kColourUp, 4, 0, ""},
        {kColourUp, -1, 2, ""},                                    // wraps to the last topic
        {kColourDigit[4], 3, 2, ""},  {kColourDigit[6], 3, 2, ""}, // beyond five choices
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.key);
        handsetSignals.clear();
        Press(7, s.key);
        EXPECT_EQ(chip->m_currentItem, s.topic);
        EXPECT_EQ(chip->GetItemChoice(s.topic), s.opinion);
        EXPECT_EQ(handsetSignals, QString(s.signal).isEmpty() ? QStringList() : QStringList{s.signal});
    }
    // Every topic has an opinion: the pupil stands in the side stack.
    EXPECT_TRUE(chip->IsStacked());
}

TEST_F(ColourOpinions, TheFirstKeyOnlyShowsThePupilsScreen) {
    CChip* chip = Join(8);
    Start(GameType::PublicOpinion, 3, 2);
    chip->m_screenShown = 0;
    Press(8, kColourRight);
    EXPECT_EQ(chip->GetItemChoice(0), -1);
    EXPECT_EQ(chip->m_screenShown, 1);
    const auto* screen = screens.LastScreen(8);
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->HasRegister(0, 23, 3)) << screen->Describe().toStdString();
    Press(8, kColourRight);
    EXPECT_EQ(chip->GetItemChoice(0), 1);
}

TEST_F(ColourOpinions, APrivateGameLocksAndUnlocksTheHandsetsWithTheView) {
    CChip* a = Join(3);
    CChip* b = Join(4);
    Start(GameType::PrivateOpinion, 3, 2);
    Press(3, kColourRight);
    ASSERT_EQ(a->GetItemChoice(0), 1);
    struct Change {
        GameDisplay mode;
        QStringList expected;
    };
    // Totals lock (7), the chips' view sends nothing, hidden again unlocks (8).
    const Change changes[] = {{GameDisplay::Totals, {"3:7", "4:7"}},
                              {GameDisplay::Chips, {}},
                              {GameDisplay::Hidden, {"3:8", "4:8"}}};
    for (const Change& c : changes) {
        handsetSignals.clear();
        session.CycleGameDisplay(&wall);
        ASSERT_EQ(session.GetGameMode(), c.mode);
        EXPECT_EQ(handsetSignals, c.expected) << int(c.mode);
        if (c.mode != GameDisplay::Hidden) {
            // Locked: keys change nothing.
            Press(3, kColourRight);
            EXPECT_EQ(a->GetItemChoice(0), 1);
        }
    }
    Press(4, kColourLeft);
    EXPECT_EQ(b->GetItemChoice(0), 1);
}

TEST_F(ColourOpinions, AKeyBeyondTheKeyboardOrADigitOffTheScaleArrangesNothing) {
    Join(5);
    CChip* b = Join(6);
    Start(GameType::PublicOpinion, 3, 6);
    tile* topic = session.GetItemTile(0);
    b->SetItemChoice(0, 0); // not yet counted: no key arranged the wall
    for (int key : {40, kColourDigit[4]}) {
        Press(5, key);
        EXPECT_EQ(topic->m_column, 4) << key;
    }
    Press(5, kColourDigit[3]);
    // Opinions 0 and 2: the topic stands at 4 x 2 / 2.
    EXPECT_EQ(topic->m_column, 4);
    Press(5, kColourDigit[1]);
    EXPECT_EQ(topic->m_column, 0);
}

} // namespace
