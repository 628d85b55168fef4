// The joypad answer game on colour handsets, through the real driver: arrow keys from a simulated
// receiver steer the pupil's chip, whole texts answer the tile under it, and on a word search the
// action key claims the word whose end letter the chip stands on.

#include "ColourReceiverFixture.h"
#include "games/JoypadAnswer.h"
#include "results/Class.h"
#include "results/MedalSet.h"
#include "results/ResultSets.h"
#include "session/Game.h"
#include "support/ColourScreenDecoder.h"
#include "support/MedalLog.h"
#include "wall/Tile.h"
#include "wall/Wall.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <optional>

namespace {

constexpr int kRight = 3;
constexpr int kDown = 11;
constexpr int kUp = 13;
constexpr int kLeft = 19;
constexpr int kAction = 32;

class JoypadAnswerColour : public ColourReceiverTest {
protected:
    JoypadAnswerColour() : ColourReceiverTest(WithPupils{}) {}
    void SetUp() override {
        ColourReceiverTest::SetUp();
        auto owned = std::make_unique<SteppingClock>();
        stepClock = owned.get();
        UseClock(std::move(owned));
        ConnectAndPlay();
        session.SetWallArea(CRect(20, 2, 620, 402));
    }
    void TearDown() override {
        driver.SetCommitObserver(nullptr);
        session.SetCurrentGame(nullptr, kIdleGameType);
        session.RemoveAllResultSets();
    }
    tile* AddTile(int column, int row, const QString& face, int role = 0) {
        tile* t = wall.AddTile(column, row, 1, 1);
        t->m_faceText = face;
        t->m_code = role;
        return t;
    }
    // The game's rules take over the wall; the handset's stored blocks are not needed here.
    void Play() {
        JoypadAnswer::PrepareTiles(&wall);
        JoypadAnswer::BuildItems(session, &wall);
        answerGame = session.GetGameOfType(GameType::JoypadAnswer);
        answerGame->Attach(&session);
        session.SetCurrentGame(answerGame);
        session.SetMode(SessionMode::Running);
        driver.SetCurrentWall(&wall);
        auto made = CreateGameResultSet(2);
        set = made.get();
        session.AddResultSet(std::move(made));
        chip = session.ConnectHandset(kHandset, -1, true, 0);
        ASSERT_NE(chip, nullptr);
        chip->m_wall = &wall;
        medalLog = CMedalLog(); // a new table: its medals start a new log
        driver.SetCommitObserver([this](const COutCom& c) { screens.Add(c); });
    }
    void Press(int key) {
        sim.InjectKeys({{kHandset, key}});
        Tick(1);
        medalLog.Observe(session.GetResultSet());
    }
    void Send(const QByteArray& text) {
        sim.InjectText(kHandset, 1, 1, 1, text);
        Tick(1);
        medalLog.Observe(session.GetResultSet());
    }
    // The medals the table gained, in the order the pupils earned them.
    QStringList MedalCalls() {
        medalLog.Observe(session.GetResultSet());
        return medalLog.calls;
    }
    CMedalLog medalLog;
    int Pupil() const { return chip && chip->GetStudent() ? chip->GetStudent()->m_id : -1; }

    static constexpr int kHandset = 21;
    CWall wall;
    CGame* answerGame = nullptr;
    CRecordSet* set = nullptr;
    CChip* chip = nullptr;
    ColourScreenDecoder screens;
    SteppingClock* stepClock = nullptr;
};

TEST_F(JoypadAnswerColour, TypedAnswersIgnoreLetterCaseAndSpacesAtTheEnds) {
    wall.m_columns = 4;
    wall.m_rows = 1;
    wall.SetType(WizardKind::WordGrid);
    // A hidden tile whose face is the answer, a shown tile with an answer text of its own, one
    // whose only answer is its marked text, and a tile without text.
    tile* capital = AddTile(0, 0, QStringLiteral("Paris"));
    capital->m_shown = 0;
    tile* own = AddTile(1, 0, QStringLiteral("2 + 2"));
    own->m_coverText = QStringLiteral("Four");
    tile* marked = AddTile(2, 0, QStringLiteral("Hund"));
    marked->m_markedText = QStringLiteral("dog");
    AddTile(3, 0, QString());
    Play();

    Press(kAction); // any key enters the wall
    ASSERT_TRUE(chip->IsOnWall());
    EXPECT_EQ(chip->GetGameScreen(), GameScreen::OnTile);
    Send("  pARIS ");
    EXPECT_EQ(MedalCalls(), QStringList{QStringLiteral("AwardMedal %1 0").arg(Pupil())});
    EXPECT_EQ(chip->GetGameScreen(), GameScreen::AnswerResult);
    EXPECT_EQ(chip->m_gameCounters[0], 1);
    EXPECT_EQ(chip->m_gameCounters[2], 1);
    // Threshold 1: every pupil's state for it becomes solved, and the wall shows it.
    EXPECT_EQ(chip->GetTileAnswerState(0), TileAnswer::Solved);
    EXPECT_TRUE(capital->m_shown);

    // A text while the result shows is not an answer; the next key shows the tile again.
    Send("four");
    EXPECT_EQ(MedalCalls().size(), 1);
    Press(kUp);
    EXPECT_EQ(chip->GetGameScreen(), GameScreen::SolvedTile); // solved by the class
    Press(kRight);
    EXPECT_EQ(chip->GetGameScreen(), GameScreen::OnTile);
    // An empty answer is never right: wrong, and locked with the answer check.
    Send("   ");
    EXPECT_EQ(chip->GetTileAnswerState(1), TileAnswer::Wrong);
    EXPECT_EQ(chip->m_gameCounters[1], 1);
    EXPECT_EQ(chip->m_gameCounters[2], 0);
    Press(kUp);
    EXPECT_EQ(chip->GetGameScreen(), GameScreen::WrongTile);
    Send(" FOUR");
    EXPECT_EQ(chip->GetTileAnswerState(1), TileAnswer::Wrong);
    // A right answer elsewhere lifts the lock.
    Press(kRight);
    Send("DOG");
    EXPECT_TRUE(marked->m_marked);
    EXPECT_EQ(chip->GetTileAnswerState(1), TileAnswer::Open);
    Press(kUp);
    Press(kLeft);
    EXPECT_EQ(chip->GetGameScreen(), GameScreen::OnTile);
    Send(" FOUR");
    EXPECT_EQ(chip->GetTileAnswerState(1), TileAnswer::Solved);
    // The tile without text takes no answer; with every other tile solved the class celebrates.
    Press(kUp);
    Press(kRight);
    Press(kRight);
    ASSERT_EQ(chip->m_column, 3);
    Send("x");
    EXPECT_EQ(MedalCalls(), (QStringList{QStringLiteral("AwardMedal %1 0").arg(Pupil()),
                                         QStringLiteral("RecordSecondMedal %1 1").arg(Pupil()),
                                         QStringLiteral("AwardMedal %1 2").arg(Pupil()),
                                         QStringLiteral("AwardMedal %1 1").arg(Pupil())}));
    EXPECT_EQ(session.GetCelebration(), 200);
}

TEST_F(JoypadAnswerColour, AWordIsFoundAtItsEndLetterButNotAtABend) {
    wall.m_columns = 4;
    wall.m_rows = 3;
    wall.SetType(WizardKind::WordSearch);
    // CAT along the top row; DOGS along the bottom row from the left, bending up at its S.
    const QString cat = QStringLiteral("CAT");
    const QString dogs = QStringLiteral("DOGS");
    int column = 0;
    for (const char* letter : {"C", "A", "T"})
        AddTile(column++, 0, QString::fromLatin1(letter), 500)->m_coverText = cat;
    AddTile(0, 2, QStringLiteral("D"), 501)->m_coverText = dogs;
    AddTile(1, 2, QStringLiteral("O"), 501)->m_coverText = dogs;
    AddTile(2, 2, QStringLiteral("G"), 501)->m_coverText = dogs;
    AddTile(2, 1, QStringLiteral("S"), 501)->m_coverText = dogs;
    AddTile(3, 1, QStringLiteral("X"));
    Play();
    ASSERT_EQ(session.GetItemCount(), 2);

    Press(kAction); // enters on C
    ASSERT_EQ(chip->m_column, 0);
    ASSERT_EQ(chip->m_row, 0);
    // The handset shows the first letters around the chip, row by row.
    const ColourScreenDecoder::Command* shown = screens.LastScreen(kHandset);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->TextOf(10), QStringLiteral(" \t \t "));
    EXPECT_EQ(shown->TextOf(11), QStringLiteral(" \tC\tA"));
    EXPECT_EQ(shown->TextOf(12), QStringLiteral(" \t \t "));
    Press(kAction);
    EXPECT_EQ(MedalCalls(), QStringList{QStringLiteral("AwardMedal %1 0").arg(Pupil())});
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(wall.GetTile(i)->m_marked);
    EXPECT_EQ(session.GetCelebration(), 0);

    Press(kRight); // leaves the result
    Press(kRight);
    Press(kRight);
    Press(kDown); // S, the end letter with two neighbours of its word around it
    ASSERT_EQ(chip->m_row, 1);
    Press(kAction);
    Press(kDown); // leaves the result
    Press(kDown); // G, the bend
    ASSERT_EQ(chip->m_row, 2);
    Press(kAction);
    EXPECT_EQ(MedalCalls().mid(1), (QStringList{QStringLiteral("RecordSecondMedal %1 1").arg(Pupil()),
                                                QStringLiteral("RecordSecondMedal %1 1").arg(Pupil())}));
    EXPECT_FALSE(wall.GetTile(3)->m_marked);

    Press(kLeft); // leaves the result
    Press(kLeft);
    Press(kLeft); // D
    ASSERT_EQ(chip->m_column, 0);
    Press(kAction);
    EXPECT_EQ(MedalCalls().last(), QStringLiteral("AwardMedal %1 1").arg(Pupil()));
    EXPECT_TRUE(wall.GetTile(6)->m_marked);
    // Every word found: the class celebrates.
    EXPECT_EQ(session.GetCelebration(), 200);
}

TEST_F(JoypadAnswerColour, TheStoredBlocksFollowTheGamesPlanAndEachStateSelectsItsBlocks) {
    wall.m_columns = 3;
    wall.m_rows = 1;
    wall.SetType(WizardKind::WordGrid);
    AddTile(0, 0, QStringLiteral("Paris"))->m_shown = 0;
    AddTile(1, 0, QStringLiteral("-42"))->m_shown = 0;
    AddTile(2, 0, QStringLiteral("Rome"))->m_markedText = QStringLiteral("Italy");
    Play();
    // A new handset session first: its waits end on a stepping clock.
    stepClock->step = 5;
    answerGame->SendToHandsets();
    stepClock->step = 0;
    ASSERT_EQ(session.GetCurrentReceiver(), &driver);
    for (const ColourScreenDecoder::Command& c : screens.Commands()) {
        // The key pad's line lists are beyond what the decoder reads.
        if (c.block != 3) {
            EXPECT_TRUE(c.valid) << c.Describe().toStdString();
        }
    }
    for (int block : {0,  1,  2,  3,  4,  5,  6,  13, 14, 17, 18, 19, 20, 21, 26, 27, 28, 33, 40, 41, 42,
                      43, 44, 45, 46, 48, 49, 50, 51, 52, 53, 54, 55, 56, 60, 61, 62, 88, 89, 90, 91, 92}) {
        ASSERT_NE(screens.Block(block), nullptr) << block;
    }
    EXPECT_EQ(screens.Block(93), nullptr);
    EXPECT_EQ(screens.Block(4)->TextOf(0), QStringLiteral("Joypad Answer"));
    EXPECT_EQ(screens.Block(5)->TextOf(3), QStringLiteral("PRESS ANY KEY"));
    EXPECT_EQ(screens.Block(89)->TextOf(3), QStringLiteral("PAUSED"));
    EXPECT_EQ(screens.Block(54)->TextOf(3), QStringLiteral("BLOCKED"));
    // The loading bar counts from block 26 to the last tile's.
    const std::vector<ColourScreenDecoder::Instruction> gauge = screens.Block(4)->All(0x1A);
    ASSERT_EQ(gauge.size(), 1u);
    // Both 32 x 32 pictures start their own ranges, at (64, 48).
    for (int block : {28, 33}) {
        const std::vector<ColourScreenDecoder::Instruction> picture = screens.Block(block)->All(0x12);
        ASSERT_EQ(picture.size(), 1u) << block;
        EXPECT_EQ(std::vector<int>(picture[0].operands.begin(), picture[0].operands.begin() + 6),
                  (std::vector<int>{9, 3, 64, 48, 32, 32}))
            << block;
    }
    // The status words over a panel one pixel inside the map (x 20..140, y 28..94).
    const struct {
        int block;
        const char* word;
        int colour;
    } words[] = {{48, "CORRECT", 13}, {49, "INCORRECT", 11}, {52, "ANSWERED", 4}};
    for (const auto& w : words) {
        const ColourScreenDecoder::Command* block = screens.Block(w.block);
        ASSERT_NE(block, nullptr) << w.block;
        EXPECT_EQ(block->TextOf(13), QString::fromLatin1(w.word)) << w.block;
        EXPECT_EQ(block->FindText(13)->y, 94 - 15) << w.block;
        const std::vector<ColourScreenDecoder::Instruction> panel = block->All(0x11);
        ASSERT_EQ(panel.size(), 1u);
        EXPECT_EQ(panel[0].operands, (std::vector<int>{7, 21, 29, 139, 93, 15})) << w.block;
        EXPECT_EQ(block->SelectedObjects().back(), 8) << w.block;
    }
    EXPECT_TRUE(screens.Block(60)->Has(0x37));
    // Place 1, the top left cell: the left and top bands closed (15), the right and bottom open
    // (0), around the map; its up and left arrows hidden.
    const std::vector<ColourScreenDecoder::Instruction> bands = screens.Block(62)->All(0x11);
    ASSERT_EQ(bands.size(), 4u);
    EXPECT_EQ(bands[0].operands, (std::vector<int>{24, 0, 28, 17, 94, 15}));
    EXPECT_EQ(bands[1].operands, (std::vector<int>{25, 143, 28, 159, 94, 0}));
    EXPECT_EQ(bands[2].operands, (std::vector<int>{26, 20, 11, 140, 25, 15}));
    EXPECT_EQ(bands[3].operands, (std::vector<int>{27, 20, 97, 140, 111, 0}));
    EXPECT_EQ(screens.Block(64)->All(0x53).size(), 2u);
    EXPECT_EQ(screens.Block(3 * 4 + 64)->All(0x53).size(), 0u); // place 5, inside
    // The answer field: (map width - 4) x 18 at (22, 74) in colour 8.
    EXPECT_EQ(screens.Block(42)->All(0x11).at(0).operands, (std::vector<int>{23, 22, 74, 138, 91, 8}));
    // The pupil's text takes letters in block 50 and a number in block 51.
    EXPECT_EQ(screens.Block(50)->All(0x17).at(0).operands.at(1), 11);
    EXPECT_EQ(screens.Block(51)->All(0x17).at(0).operands.at(1), 5);
    // The top bar's counters start at 0, at x 20 and x 60.
    EXPECT_EQ(screens.Block(45)->FindText(0)->x, 20);
    EXPECT_EQ(screens.Block(45)->FindText(3)->x, 60);
    // Tiles: a hidden tile shows no text; a shown one is centred above the answer field.
    EXPECT_EQ(screens.Block(90)->TextOf(10), QString());
    EXPECT_EQ(screens.Block(92)->TextOf(10), QStringLiteral("Rome"));
    EXPECT_EQ(screens.Block(92)->FindText(10)->y, (28 + 94 - 20) / 2 - 8);
    // The pupil waits with the instructions.
    EXPECT_EQ(chip->GetGameScreen(), GameScreen::Waiting);
    EXPECT_TRUE(screens.LastScreen(kHandset)->HasRegister(1, 1, 4));
    EXPECT_TRUE(screens.LastScreen(kHandset)->HasRegister(2, 5, 1));

    Press(kAction);
    const ColourScreenDecoder::Command* open = screens.LastScreen(kHandset);
    ASSERT_NE(open, nullptr);
    EXPECT_TRUE(open->valid) << open->Describe().toStdString();
    EXPECT_EQ(chip->GetGameScreen(), GameScreen::OnTile);
    EXPECT_TRUE(open->HasRegister(1, 90, 1));  // the tile
    EXPECT_TRUE(open->HasRegister(2, 60, 2));  // the status panel and the arrow bindings
    EXPECT_TRUE(open->HasRegister(5, 62, 3));  // place 1: top left
    EXPECT_TRUE(open->HasRegister(8, 42, 4));  // the answer field and the top bar
    EXPECT_TRUE(open->HasRegister(9, 26, 1));  // the action key sends the text
    EXPECT_TRUE(open->HasRegister(10, 50, 1)); // a word is expected
    Press(kRight);
    EXPECT_TRUE(screens.LastScreen(kHandset)->HasRegister(10, 51, 1)); // a number is expected
    EXPECT_TRUE(screens.LastScreen(kHandset)->HasRegister(5, 65, 3));  // place 2: top edge
    Send("-42");
    // The right result: its page, the picture, the run picture, one mark lit of six.
    const ColourScreenDecoder::Command* result = screens.LastScreen(kHandset);
    EXPECT_TRUE(result->HasRegister(1, 40, 2));
    EXPECT_TRUE(result->HasRegister(2, 28, 5));
    EXPECT_TRUE(result->HasRegister(3, 46, 2));
    EXPECT_TRUE(result->HasRegister(4, 53, 1)); // the pupil's text emptied
    EXPECT_EQ(result->All(0x53).size(), 5u);
    Press(kLeft); // leaves the result: the tile is solved
    const ColourScreenDecoder::Command* solved = screens.LastScreen(kHandset);
    EXPECT_EQ(chip->GetGameScreen(), GameScreen::SolvedTile);
    EXPECT_TRUE(solved->HasRegister(2, 52, 1));
    EXPECT_EQ(solved->TextOf(0), QStringLiteral("1")); // right answers
    EXPECT_EQ(solved->TextOf(3), QStringLiteral("0")); // wrong ones
    // A wrong answer: its page and picture.
    Press(kRight);
    ASSERT_EQ(chip->m_column, 2);
    Send("Paris");
    result = screens.LastScreen(kHandset);
    EXPECT_TRUE(result->HasRegister(1, 27, 1));
    EXPECT_TRUE(result->HasRegister(2, 33, 7));
    Press(kUp);
    EXPECT_EQ(chip->GetGameScreen(), GameScreen::WrongTile);
    EXPECT_TRUE(screens.LastScreen(kHandset)->HasRegister(2, 49, 1));
    EXPECT_EQ(screens.LastScreen(kHandset)->TextOf(3), QStringLiteral("1"));
    EXPECT_TRUE(screens.LastScreen(kHandset)->HasRegister(5, 68, 3)); // place 3: top right
}

TEST_F(JoypadAnswerColour, AWordSearchStoresItsCountsAndShowsTheLettersAroundTheChip) {
    wall.m_columns = 3;
    wall.m_rows = 2;
    wall.SetType(WizardKind::WordSearch);
    AddTile(0, 0, QStringLiteral("O"), 500)->m_coverText = QStringLiteral("ON");
    AddTile(1, 0, QStringLiteral("N"), 500)->m_coverText = QStringLiteral("ON");
    AddTile(2, 1, QStringLiteral("Q"));
    Play();
    stepClock->step = 5;
    answerGame->SendToHandsets();
    stepClock->step = 0;
    for (int n : {0, 7, 99}) {
        ASSERT_NE(screens.Block(100 + n), nullptr) << n;
        EXPECT_EQ(screens.Block(100 + n)->TextOf(0), QString::number(n));
        EXPECT_EQ(screens.Block(200 + n)->FindText(3)->x, 60);
    }
    EXPECT_EQ(screens.Block(90)->TextOf(3), QStringLiteral("PAUSED"));
    EXPECT_NE(screens.Block(89), nullptr); // the last place's arrows
    EXPECT_TRUE(screens.Block(62)->Has(0x61));
    EXPECT_TRUE(screens.Block(48)->instructions.empty());
    EXPECT_EQ(screens.Block(56)->TextOf(2), QStringLiteral("select"));

    Press(kAction); // enters on O
    const std::vector<ColourScreenDecoder::Command> sent = screens.Screens(kHandset);
    ASSERT_GE(sent.size(), 2u);
    const ColourScreenDecoder::Command& frame = sent[sent.size() - 2];
    EXPECT_TRUE(frame.HasRegister(5, 63, 3)); // place 1 of the word search's arrows
    EXPECT_TRUE(frame.HasRegister(7, 100, 1));
    EXPECT_TRUE(frame.HasRegister(8, 200, 1));
    EXPECT_EQ(sent.back().TextOf(11), QStringLiteral(" \tO\tN"));
    EXPECT_EQ(sent.back().All(0x11).at(0).operands.back(), 8); // not found yet
    Press(kAction);                                            // O is an end letter
    Press(kDown);                                              // leaves the result
    Press(kDown);
    ASSERT_EQ(chip->m_row, 1);
    const std::vector<ColourScreenDecoder::Command> after = screens.Screens(kHandset);
    EXPECT_TRUE(after[after.size() - 2].HasRegister(7, 101, 1));
    EXPECT_EQ(after.back().TextOf(10), QStringLiteral(" \tO\tN"));
}

TEST_F(JoypadAnswerColour, KeysThatReachTheGameRecordTheLastMove) {
    wall.m_columns = 2;
    wall.m_rows = 1;
    wall.SetType(WizardKind::WordGrid);
    AddTile(0, 0, QStringLiteral("Paris"));
    Play();
    stepClock->now = 5000;
    Press(kAction); // enters at column 0
    ASSERT_TRUE(chip->IsOnWall());
    EXPECT_EQ(chip->m_lastMoveColumn, 0);
    EXPECT_EQ(chip->m_lastMoveRow, 0);
    EXPECT_EQ(chip->m_lastMoveChanged, 1);
    EXPECT_GE(chip->m_lastMoveTick, 5000u);
    stepClock->now = 9000;
    Press(kRight);
    EXPECT_EQ(chip->m_lastMoveColumn, 1);
    EXPECT_EQ(chip->m_lastMoveChanged, 1);
    EXPECT_GE(chip->m_lastMoveTick, 9000u);
    // A refused step ends the handling: nothing is recorded.
    chip->m_lastMoveChanged = 7;
    Press(kRight);
    EXPECT_EQ(chip->m_lastMoveChanged, 7);
    EXPECT_EQ(chip->m_lastMoveColumn, 1);
}

TEST_F(JoypadAnswerColour, ThirtyHandsetsJoinMidGameAndEveryAnswerTheyGaveIsInTheMedalTable) {
    constexpr int kRows = 6;
    wall.m_columns = 2;
    wall.m_rows = kRows;
    wall.SetType(WizardKind::WordGrid);
    // One hidden tile per row in column 1; its answer is the row's number.
    for (int row = 0; row < kRows; ++row)
        AddTile(1, row, QString::number(row + 1))->m_shown = 0;
    Play();
    stepClock->step = 5;
    answerGame->SendToHandsets();
    stepClock->step = 0;
    // No tile is revealed while the class answers: the threshold is above the class size.
    session.SetRevealThreshold(31);
    auto pressAll = [&](int key, const std::vector<int>& handsets) {
        for (int id : handsets) {
            QByteArray packet(1, char(3));
            packet.append(char(0xE2));
            packet.append(char(id));
            packet.append(char(key));
            sim.InjectRaw(packet);
            Tick(1);
        }
    };
    // The main window shows the activity whose game runs: a handset that joins gets the game.
    struct ActivityDocument : ReceiverTestDocument {
        bool IsActivityDoc() const override { return true; }
    } activity;
    struct ActivityHost : ReceiverTestHost {
        CDocument* document = nullptr;
        CDocument* GetActiveDocument() const override { return document; }
    } activityHost;
    activityHost.document = &activity;
    session.SetHost(&activityHost);

    // In team play a handset unknown to the session is refused.
    session.SetPlayMode(PlayMode::TeamTurns);
    pressAll(kAction, {40});
    EXPECT_EQ(session.FindChip(40), nullptr);
    session.SetPlayMode(PlayMode::Everyone);

    // Twenty-nine more handsets register with the receiver (handset 21 is there already) and join
    // its session: each one's handset shows the instructions.
    QByteArray joins(1, char(31));
    joins.append(char(0xE8));
    for (int id = 1; id <= 30; ++id) {
        sim.InjectRegistration(0x20500, 0x0A000000u + uint32_t(id), 300);
        Tick(1);
        joins.append(char(id));
    }
    sim.InjectRaw(joins);
    Tick(1);
    std::vector<int> everyone;
    for (int id = 1; id <= 30; ++id) {
        const CChip* joined = session.FindChip(id);
        ASSERT_NE(joined, nullptr) << id;
        everyone.push_back(id);
        const ColourScreenDecoder::Command* shown = screens.LastScreen(id);
        ASSERT_NE(shown, nullptr) << id;
        EXPECT_TRUE(shown->HasRegister(1, 1, 4)) << id;
        EXPECT_TRUE(shown->HasRegister(2, 5, 1)) << id;
        EXPECT_EQ(joined->GetGameScreen(), GameScreen::Waiting) << id;
    }
    // Any key takes a waiting pupil onto the wall.
    pressAll(kAction, everyone);
    pressAll(kRight, everyone);
    medalLog.calls.clear();
    // Everyone answers the tile of his row; pupil 2 slips.
    for (int id : everyone) {
        const CChip* pupil = session.FindChip(id);
        ASSERT_EQ(pupil->m_column, 1) << id;
        ASSERT_EQ(pupil->GetGameScreen(), GameScreen::OnTile) << id;
        sim.InjectText(id, 1, 1, 1, id == 2 ? QByteArray("x") : QByteArray::number(pupil->m_row + 1));
        Tick(1);
    }
    const QStringList medals = MedalCalls();
    EXPECT_EQ(medals.size(), 30);
    for (int id : everyone) {
        const CChip* pupil = session.FindChip(id);
        const QString call =
            QStringLiteral("%1 %2 %3")
                .arg(id == 2 ? QStringLiteral("RecordSecondMedal") : QStringLiteral("AwardMedal"))
                .arg(pupil->GetStudent()->m_id)
                .arg(pupil->m_row);
        EXPECT_TRUE(medals.contains(call)) << call.toStdString();
    }
    for (const tile* t : wall.Tiles())
        EXPECT_FALSE(t->m_shown);
    EXPECT_EQ(session.GetCelebration(), 0);
    session.SetRevealThreshold(1);
    session.SetHost(&host);
}

TEST_F(JoypadAnswerColour, AnEmptyCellShowsTheMarkerABlockedPupilHisNoticeAndAPausedClassItsNotice) {
    wall.m_columns = 3;
    wall.m_rows = 2;
    wall.SetType(WizardKind::WordGrid);
    AddTile(2, 1, QStringLiteral("Paris"))->m_shown = 0;
    Play();
    stepClock->step = 5;
    answerGame->SendToHandsets();
    stepClock->step = 0;
    Press(kAction);
    ASSERT_TRUE(chip->IsOnWall());
    ASSERT_EQ(chip->m_column, 0);
    Press(chip->m_row == 0 ? kDown : kUp);
    Press(kRight);
    ASSERT_EQ(chip->m_column, 1);
    ASSERT_EQ(chip->m_row, 1);
    // The map with the marker on the cell: x = 20 + (121 x 1 - 2) / 3 + 1, y = 28 + (67 x 1 - 2) / 2 + 1.
    const ColourScreenDecoder::Command* empty = screens.LastScreen(kHandset);
    EXPECT_EQ(chip->GetGameScreen(), GameScreen::EmptyCell);
    EXPECT_TRUE(empty->HasRegister(1, 55, 1));
    EXPECT_TRUE(empty->HasRegister(5, 62 + 3 * (8 - 1) + 2, 1)); // the arrows of place 8, bottom edge
    const std::vector<ColourScreenDecoder::Instruction> moved = empty->All(0x51);
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0].operands, (std::vector<int>{9, 20 + 119 / 3 + 1, 28 + 65 / 2 + 1}));
    // The map frame's marker is one cell large: 121 / 3 by 67 / 2.
    EXPECT_EQ(screens.Block(55)->All(0x11).at(1).operands, (std::vector<int>{9, 0, 0, 39, 32, 8}));

    chip->m_blocked = 1;
    answerGame->UpdatePupilScreen(chip);
    EXPECT_EQ(chip->GetGameScreen(), GameScreen::Blocked);
    EXPECT_TRUE(screens.LastScreen(kHandset)->HasRegister(1, 54, 1));
    chip->m_blocked = 0;

    // Off the wall while the class is paused: "PAUSED" in place of "PRESS ANY KEY".
    session.ReturnChipToColumn(chip);
    session.SetMode(SessionMode::Paused);
    answerGame->UpdatePupilScreen(chip);
    EXPECT_EQ(chip->GetGameScreen(), GameScreen::Waiting);
    EXPECT_TRUE(screens.LastScreen(kHandset)->HasRegister(2, 89, 1));
    session.SetMode(SessionMode::Running);
}

TEST_F(JoypadAnswerColour, TheLongestOpenTileFrameStillFitsOneCommand) {
    wall.m_columns = 2;
    wall.m_rows = 1;
    wall.SetType(WizardKind::WordGrid);
    AddTile(1, 0, QStringLiteral("Paris"))->m_shown = 0;
    Play();
    stepClock->step = 5;
    answerGame->SendToHandsets();
    stepClock->step = 0;
    // The last handset number, two-digit counts and a team colour.
    CChip* last = session.ConnectHandset(250, 7, true, 0);
    ASSERT_NE(last, nullptr);
    last->m_wall = &wall;
    last->m_gameCounters[0] = 99;
    last->m_gameCounters[1] = 98;
    ASSERT_TRUE(last->MoveTo(session, &wall, 1, 0, false));
    answerGame->UpdatePupilScreen(last);
    const ColourScreenDecoder::Command* open = screens.LastScreen(250);
    ASSERT_NE(open, nullptr);
    EXPECT_TRUE(open->valid);
    EXPECT_EQ(last->GetGameScreen(), GameScreen::OnTile);
    EXPECT_EQ(open->TextOf(0), QStringLiteral("99"));
    EXPECT_EQ(open->TextOf(3), QStringLiteral("98"));
    EXPECT_EQ(open->TextOf(17), QStringLiteral("250"));
    EXPECT_TRUE(open->HasRegister(6, 6 + last->m_colour, 1));
}

TEST_F(JoypadAnswerColour, TilesAreStoredAsTextOrPictureAboveTheAnswerField) {
    wall.m_columns = 3;
    wall.m_rows = 1;
    wall.SetType(WizardKind::WordGrid);
    // A hidden tile shows its cover picture: two colours, 40 x 30 pixels.
    QImage cover(40, 30, QImage::Format_RGB32);
    cover.fill(Qt::blue);
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 40; ++x)
            cover.setPixel(x, y, qRgb(250, 200, 0));
    const QString path = QDir::tempPath() + QStringLiteral("/joypad_answer_cover_%1.png").arg(getpid());
    ASSERT_TRUE(cover.save(path));
    tile* pictured = AddTile(0, 0, QStringLiteral("Paris"));
    pictured->m_shown = 0;
    ASSERT_TRUE(pictured->m_coverPicture.Load(path, CwImage::AspectStretch));
    // A long shown text: three lines or more in the small font, over two blocks.
    tile* long_ =
        AddTile(1, 0, QStringLiteral("the capital city of a country that lies to the south of the sea"));
    long_->m_markedText = QStringLiteral("answer");
    AddTile(2, 0, QStringLiteral("Rome"))->m_markedText = QStringLiteral("Italy");
    Play();
    stepClock->step = 5;
    answerGame->SendToHandsets();
    stepClock->step = 0;
    QFile::remove(path);

    // The picture: the tile's first block fills the map and frames the picture, which follows.
    ASSERT_GE(pictured->m_receiverSlotCount, 2);
    EXPECT_EQ(pictured->m_receiverSlot, 90);
    const ColourScreenDecoder::Command* first = screens.Block(90);
    ASSERT_NE(first, nullptr);
    const std::vector<ColourScreenDecoder::Instruction> fills = first->All(0x11);
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_EQ(fills[0].operands, (std::vector<int>{14, 20, 28, 140, 94, 8}));
    const std::vector<ColourScreenDecoder::Instruction> picture = screens.Block(91)->All(0x12);
    ASSERT_EQ(picture.size(), 1u);
    const int w = picture[0].operands[4];
    const int h = picture[0].operands[5];
    EXPECT_LE(w, 48);
    EXPECT_LE(h, 36);
    const int x = (20 + 140 - w) / 2;
    const int y = (28 + 94 - h - 20) / 2;
    EXPECT_EQ(picture[0].operands[0], 9);
    EXPECT_EQ(picture[0].operands[2], x);
    EXPECT_EQ(picture[0].operands[3], y);
    EXPECT_EQ(fills[1].operands, (std::vector<int>{8, x - 1, y - 1, x + w, y + h, 0}));

    // The long text: the first line in the tile's first block, the next two in a second block.
    const int textBlock = long_->m_receiverSlot;
    EXPECT_EQ(textBlock, 90 + pictured->m_receiverSlotCount);
    EXPECT_EQ(long_->m_receiverSlotCount, 2);
    const ColourScreenDecoder::Command* top = screens.Block(textBlock);
    const ColourScreenDecoder::Command* rest = screens.Block(textBlock + 1);
    ASSERT_NE(top, nullptr);
    ASSERT_NE(rest, nullptr);
    const int centre = (28 + 94 - 20) / 2;
    ASSERT_NE(top->FindText(10), nullptr);
    EXPECT_EQ(top->FindText(10)->font, 0x00);
    EXPECT_EQ(top->FindText(10)->y, centre - 14);
    ASSERT_NE(rest->FindText(12), nullptr);
    EXPECT_TRUE(rest->TextOf(12).endsWith(QStringLiteral("...")));
    EXPECT_EQ(rest->FindText(12)->y, centre - 14 + 20);
    // The short one in the large font.
    EXPECT_EQ(screens.Block(textBlock + 2)->TextOf(10), QStringLiteral("Rome"));
    EXPECT_EQ(screens.Block(textBlock + 2)->FindText(10)->font, 0x80);
}

TEST_F(JoypadAnswerColour, WithoutTheAnswerCheckAWrongAnswerLeavesTheTileOpen) {
    struct Case {
        bool check;
        TileAnswer stateAfterWrong;
        GameScreen screenAfterWrong;
    };
    wall.m_columns = 2;
    wall.m_rows = 1;
    wall.SetType(WizardKind::WordGrid);
    AddTile(0, 0, QStringLiteral("Paris"))->m_shown = 0;
    AddTile(1, 0, QStringLiteral("Rome"))->m_shown = 0;
    Play();
    for (const Case c : {Case{true, TileAnswer::Wrong, GameScreen::WrongTile},
                         Case{false, TileAnswer::Open, GameScreen::OnTile}}) {
        SCOPED_TRACE(c.check);
        session.SetAnswerLockOut(c.check);
        chip->SetTileAnswerState(0, TileAnswer::Open);
        session.ReturnChipToColumn(chip);
        chip->SetGameScreen(GameScreen::Waiting);
        Press(kAction);
        ASSERT_EQ(chip->m_column, 0);
        Send("Lyon");
        EXPECT_EQ(chip->GetTileAnswerState(0), c.stateAfterWrong);
        Press(kUp); // leaves the result
        EXPECT_EQ(chip->GetGameScreen(), c.screenAfterWrong);
        medalLog.calls.clear();
        Send("paris");
        EXPECT_EQ(MedalCalls().size(), c.check ? 0 : 1);
    }
    session.SetAnswerLockOut(true);
}

} // namespace
