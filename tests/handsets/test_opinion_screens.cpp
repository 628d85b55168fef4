// The opinion games' wall and colour screens: the session's arrangement of the wall from the
// class's opinions, and the stored blocks and pupils' screens the colour handsets are sent, read
// back with the colour screen decoder.

#include "ColourReceiverFixture.h"
#include "CommittedCommands.h"
#include "ProgramSession.h"
#include "session/Game.h"
#include "support/ColourScreenDecoder.h"
#include "support/WatchedReceivers.h"
#include "wall/Tile.h"
#include "wall/Wall.h"
#include "wizard/GeneratorChecks.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <atomic>

namespace {

// The page as the window shows it while the game runs, the chips left on their tiles.
constexpr CWallDrawContext kGameShown{
    .sessionIdle = false, .chipsHangBelowTiles = false, .desktopOverlay = false};

using Decoded = ColourScreenDecoder::Command;

void BuildOpinionWall(CWall& wall, int choices, int topics) {
    wall.DeleteAllTiles();
    wall.SetType(WizardKind::OpinionBoard);
    wall.m_columns = std::min(std::max(4 * choices, 12), int(CWall::kMaxGrid));
    wall.m_rows = std::min(std::max(topics, 6) + 1, int(CWall::kMaxGrid));
    for (int k = 0; k < choices; ++k) {
        tile* t = wall.AddTile(4 * k, 0, 4, 1);
        t->m_faceText = QStringLiteral("Choice %1").arg(k);
        t->m_code = 400 + k;
    }
    // Topics beyond the grid's rows stand side by side in its last row.
    for (int i = 0; i < topics; ++i) {
        const int row = std::min(i + 1, wall.m_rows - 1);
        tile* t =
            wall.AddTile(i + 1 < wall.m_rows ? 4 * (choices / 2) : 4 * (i - wall.m_rows + 2) % wall.m_columns,
                         row, i + 1 < wall.m_rows ? 4 : 1, 1);
        t->m_faceText = QStringLiteral("Topic number %1 with a text long enough to take two lines").arg(i);
        t->m_code = 410;
    }
}

// ---- the arrangement ----

class OpinionArrangement : public ::testing::Test {
protected:
    // The session's lists for the wall, and pupils with the opinions given (one list per pupil,
    // one entry per topic).
    void Prepare(int choices, int topics, const std::vector<std::vector<int>>& opinions) {
        BuildOpinionWall(wall, choices, topics);
        session.BuildItemLists(&wall, GameType::PublicOpinion);
        int handset = 1;
        for (const auto& pupil : opinions) {
            CChip* chip = session.ConnectHandset(handset++, -1, false, 0);
            for (int i = 0; i < int(pupil.size()); ++i)
                chip->SetItemChoice(i, pupil[size_t(i)]);
        }
    }
    WatchedProgramSession session;
    CWall wall;
};

TEST_F(OpinionArrangement, TheGridFollowsTheChoicesAndTopics) {
    struct Case {
        int choices;
        int topics;
        int columns;
        int rows;
    };
    const Case cases[] = {{2, 3, 12, 7}, {3, 3, 12, 7},  {4, 3, 16, 7},   {5, 5, 20, 7},
                          {3, 8, 12, 9}, {10, 6, 40, 7}, {10, 39, 40, 40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.choices << " choices, " << c.topics << " topics");
        Prepare(c.choices, c.topics, {});
        wall.m_columns = 40; // the arrangement sets the grid, whatever it was
        session.GetGameOfType(GameType::PublicOpinion)->ArrangeWall(session, &wall);
        EXPECT_EQ(wall.m_columns, c.columns);
        EXPECT_EQ(wall.m_rows, c.rows);
        for (int k = 0; k < c.choices; ++k) {
            const tile* t = session.GetOptionTile(k);
            EXPECT_EQ(t->m_column, 4 * k);
            EXPECT_EQ(t->m_row, 0);
            EXPECT_EQ(t->m_columnSpan, 4);
        }
        ExpectWholeGrid(wall);
    }
}

TEST_F(OpinionArrangement, EachTopicStandsAtTheAverageOfItsOpinions) {
    struct Case {
        const char* name;
        std::vector<std::vector<int>> opinions;
        int column; // of topic 1
    };
    const Case cases[] = {
        {"opinions 0 and 3", {{-1, 0}, {-1, 3}}, 6},
        {"one opinion at the end", {{-1, 4}}, 16},
        {"three opinions", {{-1, 1}, {-1, 1}, {-1, 2}}, 5},
        {"no opinion keeps the place", {{2, -1}}, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        session.RemoveAllChips();
        Prepare(5, 8, c.opinions);
        session.GetGameOfType(GameType::PublicOpinion)->ArrangeWall(session, &wall);
        const tile* topic = session.GetItemTile(1);
        EXPECT_EQ(topic->m_column, c.column);
        EXPECT_EQ(topic->m_row, 2);
        ExpectWholeGrid(wall);
    }
}

TEST_F(OpinionArrangement, FortyTopicsKeepWithinTheFortyRows) {
    // Forty topics on ten choices: the fortieth would need a forty-first row.
    std::vector<std::vector<int>> pupils(3, std::vector<int>(40, 9));
    Prepare(10, 40, pupils);
    ASSERT_EQ(session.GetItemCount(), 40);
    const tile* last = session.GetItemTile(39);
    const int column = last->m_column;
    const int row = last->m_row;
    session.GetGameOfType(GameType::PublicOpinion)->ArrangeWall(session, &wall);
    EXPECT_EQ(wall.m_rows, 40);
    EXPECT_EQ(session.GetItemTile(38)->m_row, 39);
    EXPECT_EQ(session.GetItemTile(38)->m_column, 36);
    EXPECT_EQ(last->m_column, column);
    EXPECT_EQ(last->m_row, row);
    ExpectWholeGrid(wall);
}

// The game's drawing: what the wall shows of the opinions with a tile selected, and where the
// chips stand in the chips' view.
TEST_F(OpinionArrangement, ASelectedTileShowsItsPartnersCountsOrTheChipsOnThem) {
    // Pupil 1: topic 0 "Choice 2", topic 1 "Choice 0"; pupil 2: topic 0 "Choice 2"; pupil 3: none.
    Prepare(3, 2, {{2, 0}, {2, -1}, {-1, -1}});
    CGame* game = session.GetGameOfType(GameType::PublicOpinion);
    session.SetCurrentGame(game);
    QImage image(400, 300, QImage::Format_ARGB32_Premultiplied);
    auto draw = [&](GameDisplay mode, tile* selected) {
        session.ForceGameMode(mode);
        wall.m_selectedTiles.clear();
        if (selected)
            wall.m_selectedTiles << selected;
        QPainter g(&image);
        game->Draw(g, CRect(0, 0, 400, 300), &wall, kGameShown);
    };
    tile* topic0 = session.GetItemTile(0);
    tile* topic1 = session.GetItemTile(1);
    tile* choice0 = session.GetOptionTile(0);
    tile* choice2 = session.GetOptionTile(2);

    // Totals: every topic carries its count of opinions.
    draw(GameDisplay::Totals, nullptr);
    EXPECT_EQ(topic0->m_badgeValue, 2);
    EXPECT_EQ(topic1->m_badgeValue, 1);
    EXPECT_EQ(choice2->m_badgeValue, 0);
    // A selected choice: per topic how many chose it; a selected topic: per choice.
    draw(GameDisplay::Totals, choice2);
    EXPECT_EQ(topic0->m_badgeValue, 2);
    EXPECT_EQ(topic1->m_badgeValue, 0);
    draw(GameDisplay::Totals, topic1);
    EXPECT_EQ(choice0->m_badgeValue, 1);
    EXPECT_EQ(choice2->m_badgeValue, 0);

    // The chips' view: each chip on the tile its pupil paired with the selected one, or off it.
    CChip* one = session.FindChip(1);
    CChip* two = session.FindChip(2);
    CChip* three = session.FindChip(3);
    draw(GameDisplay::Chips, choice0);
    EXPECT_TRUE(one->IsOnWall());
    EXPECT_EQ(one->m_row, topic1->m_row);
    EXPECT_FALSE(two->IsOnWall());
    EXPECT_FALSE(three->IsOnWall());
    draw(GameDisplay::Chips, topic0);
    EXPECT_EQ(one->m_column, choice2->m_column);
    EXPECT_EQ(one->m_row, 0);
    EXPECT_EQ(two->m_column, choice2->m_column);
    EXPECT_FALSE(three->IsOnWall());
    // Without a selection the chips leave the wall: pupil 1 answered every topic.
    draw(GameDisplay::Chips, nullptr);
    EXPECT_TRUE(one->IsStacked());
    EXPECT_TRUE(two->IsWaiting());
    session.SetCurrentGame(nullptr);
}

// ---- the colour screens ----

class ColourOpinionScreens : public ColourReceiverTest {
protected:
    void SetUp() override {
        ColourReceiverTest::SetUp();
        auto owned = std::make_unique<SteppingClock>();
        stepClock = owned.get();
        UseClock(std::move(owned));
        ConnectAndPlay();
        session.BuildGameList();
        driver.SetCommitObserver([this](const COutCom& c) { screens.Add(c); });
    }
    void TearDown() override {
        driver.SetCommitObserver(nullptr);
        session.SetCurrentGame(nullptr);
    }
    void Start(GameType type, int choices, int topics) {
        BuildOpinionWall(wall, choices, topics);
        session.SetCurrentGame(session.GetGameOfType(type));
        stepClock->step = 5;
        session.StartGame(&wall);
        stepClock->step = 0;
        ASSERT_EQ(session.GetCurrentReceiver(), &driver);
    }
    // The pointer's place in a choice's block.
    int PointerX(int block) const {
        const Decoded* b = screens.Block(block);
        if (!b)
            return -1;
        for (const auto& i : b->All(0x51))
            if (i.operands.size() >= 3 && i.operands[0] == 14)
                return i.operands[1];
        return -1;
    }

    SteppingClock* stepClock = nullptr;
    CWall wall;
    ColourScreenDecoder screens;
};

TEST_F(ColourOpinionScreens, ThePointerPositionsSpreadOverTheScale) {
    struct Case {
        int choices;
        std::vector<int> x;
    };
    const Case cases[] = {{5, {16, 46, 76, 106, 136}}, {2, {16, 136}}, {4, {16, 56, 96, 136}}, {1, {76}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choices);
        screens.Clear();
        Start(GameType::PublicOpinion, c.choices, 2);
        for (int k = 0; k < c.choices; ++k) {
            EXPECT_EQ(PointerX(30 + k), c.x[size_t(k)]) << k;
            const Decoded* block = screens.Block(30 + k);
            ASSERT_NE(block, nullptr);
            const auto* text = block->FindText(6, 0x50);
            ASSERT_NE(text, nullptr) << block->Describe().toStdString();
            EXPECT_EQ(text->text, QStringLiteral("Choice %1").arg(k));
            EXPECT_EQ(text->colour, 1);
            EXPECT_EQ(session.GetOption(k).m_firstBlock, 30 + k);
        }
    }
}

TEST_F(ColourOpinionScreens, StoredBlocksHoldTheTopicsPicturesFrameAndIntroduction) {
    Start(GameType::PrivateOpinion, 3, 2);
    for (const Decoded& c : screens.Commands())
        EXPECT_TRUE(c.valid) << c.Describe().toStdString();
    // The topics' lines follow the choices, each line a block of its own.
    const CLinkItem first = session.GetItem(0);
    const CLinkItem second = session.GetItem(1);
    EXPECT_EQ(first.m_firstBlock, 33);
    ASSERT_GE(first.m_blockCount, 2);
    EXPECT_EQ(second.m_firstBlock, first.m_firstBlock + first.m_blockCount);
    const Decoded* line = screens.Block(first.m_firstBlock);
    ASSERT_NE(line, nullptr);
    ASSERT_NE(line->FindText(10, 0x50), nullptr);
    EXPECT_TRUE(line->FindText(10, 0x50)->text.startsWith("Topic number 0"));
    // Every picture block and the frame, the no-selection block and the introduction.
    for (int block : {0, 1, 2, 3, 4, 5, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 28, 29})
        EXPECT_NE(screens.Block(block), nullptr) << block;
    EXPECT_EQ(screens.Block(29)->FindText(6, 0x50)->text, "no selection");
    EXPECT_EQ(screens.Block(24)->FindText(15)->text, "1 of 2");
    EXPECT_EQ(screens.Block(3)->FindText(0)->text, "Private Opinion");
    // The instruction, right-aligned to x 105 in colour 1, over blocks 1 and 2.
    QStringList instruction;
    for (int block : {1, 2})
        for (const auto& t : screens.Block(block)->texts)
            if (t.id >= 7) {
                instruction << t.text;
                EXPECT_EQ(t.colour, 1);
            }
    EXPECT_EQ(instruction.join(' '), "select a topic then use left + right cursors to set your opinion");
}

TEST_F(ColourOpinionScreens, APupilsScreenTheIntroductionFirstThenHisTopicAndPointer) {
    CChip* chip = session.ConnectHandset(9, -1, false, 0);
    Start(GameType::PublicOpinion, 4, 3);
    screens.Clear();
    chip->m_screenShown = 0;
    session.GetCurrentGame()->UpdatePupilScreen(chip);
    const Decoded* intro = screens.LastScreen(9);
    ASSERT_NE(intro, nullptr);
    EXPECT_TRUE(intro->HasRegister(0, 0, 1));
    EXPECT_TRUE(intro->HasRegister(1, 1, 4));
    EXPECT_TRUE(intro->HasRegister(2, 5, 1));
    EXPECT_TRUE(intro->HasRegister(9, 17, 6));

    chip->m_screenShown = 1;
    chip->m_currentItem = 2;
    chip->SetItemChoice(2, 3);
    screens.Clear();
    session.GetCurrentGame()->UpdatePupilScreen(chip);
    const Decoded* screen = screens.LastScreen(9);
    ASSERT_NE(screen, nullptr);
    const CLinkItem topic = session.GetItem(2);
    EXPECT_TRUE(screen->HasRegister(0, 23, 3)) << screen->Describe().toStdString();
    EXPECT_TRUE(screen->HasRegister(11, topic.m_firstBlock, topic.m_blockCount));
    ASSERT_NE(screen->FindText(15, 0x50), nullptr);
    EXPECT_EQ(screen->FindText(15, 0x50)->text, "3 of 3");
    // The pointer object of the fourth choice is selected: 13 + 3.
    bool selected = false;
    for (const auto& i : screen->instructions)
        selected |= i.op == 0x03 && !i.operands.empty() && i.operands[0] == 16;
    EXPECT_TRUE(selected) << screen->Describe().toStdString();
}

// Both opinion games store exactly the recorded blocks, pictures included, and a pupil's
// introduction and topic screens are the recorded commands.
TEST_F(ColourOpinionScreens, StoredBlocksAndAPupilsScreensAreTheRecordedCommands) {
    CChip* chip = session.ConnectHandset(9, -1, false, 0);
    const struct {
        GameType type;
        int choices;
        int topics;
        std::string stored;
        std::string pupil;
    } cases[] = {{GameType::PublicOpinion, 4, 3, "43:362b262ee09718c4", "2:2eacae7601930d4d"},
                 {GameType::PrivateOpinion, 2, 5, "47:c17bf350cfc2cfd3", "2:36c368b3e9370283"},
                 {GameType::PublicOpinion, 1, 1, "34:d7bc74e6e5a4d7f3", "2:8e2dc55851996108"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(StoredValue(c.type) * 100 + c.choices * 10 + c.topics);
        CommittedCommands sent;
        driver.SetCommitObserver([&](const COutCom& command) { sent.Add(command); });
        Start(c.type, c.choices, c.topics);
        EXPECT_EQ(sent.Record(), c.stored);
        sent.Clear();
        chip->m_screenShown = 0;
        session.GetCurrentGame()->UpdatePupilScreen(chip);
        chip->m_screenShown = 1;
        chip->m_currentItem = c.topics - 1;
        chip->SetItemChoice(c.topics - 1, c.choices - 1);
        session.GetCurrentGame()->UpdatePupilScreen(chip);
        EXPECT_EQ(sent.Record(), c.pupil);
    }
}

} // namespace
