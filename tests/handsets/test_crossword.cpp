// The answer game's crossword on colour handsets, through the real driver: the stored blocks are
// read back with the colour screen decoder, and letters from a simulated receiver fill the pupils'
// entries until the answers are judged, earn medals and spread into the crossing clues.

#include "ColourReceiverFixture.h"
#include "results/Class.h"
#include "results/MedalSet.h"
#include "results/ResultSets.h"
#include "session/Game.h"
#include "support/ColourScreenDecoder.h"
#include "support/MedalLog.h"
#include "wall/Tile.h"
#include "wall/Wall.h"

#include <gtest/gtest.h>

#include <atomic>
#include <initializer_list>
#include <optional>

namespace {

using Decoded = ColourScreenDecoder::Command;
using Register = ColourScreenDecoder::Register;

constexpr int kRight = 3;
constexpr int kDown = 11;
constexpr int kUp = 13;
constexpr int kLeft = 19;
constexpr int kAction = 32;

// The colour handsets' key code of a capital letter.
int LetterKey(char letter) {
    static const char* const kLetters = "\0QA\0\0\0\0P\0WS\0Z\0LO\0ED\0XMKI\0RF\0CNJU\0TG\0VBHY";
    for (int code = 0; code < 40; ++code)
        if (kLetters[code] == letter)
            return code;
    return -1;
}

class Crossword : public ColourReceiverTest {
protected:
    Crossword() : ColourReceiverTest(WithPupils{}) {}
    void SetUp() override {
        ColourReceiverTest::SetUp();
        auto owned = std::make_unique<SteppingClock>();
        stepClock = owned.get();
        UseClock(std::move(owned));
        ConnectAndPlay();
        session.SetWallArea(CRect(20, 2, 620, 402));
        wall.SetType(WizardKind::Crossword);
        wall.m_columns = 30;
        wall.m_rows = 12;
    }
    void TearDown() override {
        driver.SetCommitObserver(nullptr);
        session.SetCurrentGame(nullptr, kIdleGameType);
        session.RemoveAllResultSets();
        session.SetRevealThreshold(1);
    }
    // A word as the crossword page lays it: every cell's marked face holds its letter and its
    // cover text the word; the first cell carries the number and the direction.
    void PlaceWord(int number, int column, int row, const QString& word, bool down) {
        for (int k = 0; k < word.size(); ++k) {
            const int c = down ? column : column + k;
            const int r = down ? row + k : row;
            tile* t = wall.GetTileAt(c, r);
            if (!t)
                t = wall.AddTile(c, r, 1, 1);
            t->m_markedText = word.mid(k, 1);
            t->m_coverText = word;
            if (k == 0) {
                t->m_code = down ? 202 : 201;
                t->m_faceText = QString::number(number);
            }
        }
    }
    void AddClue(int row, const QString& text) {
        tile* t = wall.AddTile(0, row, 1, 1);
        t->m_faceText = text;
        t->m_group = 1;
    }
    // "CAT" across from (2, 1), "STOP" down from (4, 0) through its T, with their clues.
    void TwoWords() {
        PlaceWord(1, 2, 1, QStringLiteral("CAT"), false);
        PlaceWord(2, 4, 0, QStringLiteral("STOP"), true);
        AddClue(1, QStringLiteral("1) Purring pet"));
        AddClue(2, QStringLiteral("2) Halt"));
    }
    // The document's part of a start: the pupils join, the medal table is made and the game
    // sends every handset its stored blocks.
    void Play(std::initializer_list<int> handsets) {
        for (int id : handsets) {
            CChip* chip = session.ConnectHandset(id, -1, true, 0);
            ASSERT_NE(chip, nullptr);
        }
        game = session.GetGameOfType(GameType::Answer);
        ASSERT_NE(game, nullptr);
        game->Attach(&session);
        session.SetCurrentGame(game);
        auto made = CreateGameResultSet(2);
        set = made.get();
        session.AddResultSet(std::move(made));
        driver.SetCommitObserver([this](const COutCom& c) { screens.Add(c); });
        stepClock->step = 5;
        session.StartGame(&wall);
        stepClock->step = 0;
        ASSERT_EQ(session.GetCurrentReceiver(), &driver);
        medalLog = CMedalLog(); // a new table: its medals start a new log
    }
    void Press(int handset, int key) {
        sim.InjectKeys({{handset, key}});
        Tick(1);
        medalLog.Observe(session.GetResultSet());
    }
    void Type(int handset, const char* letters) {
        for (const char* l = letters; *l; ++l)
            Press(handset, LetterKey(*l));
    }
    CChip* Chip(int handset) const { return session.FindChip(handset); }
    int Pupil(int handset) const { return Chip(handset)->GetStudent()->m_id; }
    int Cursor(int handset) const { return Chip(handset)->m_gameCounters[2]; }
    int ClueOf(int handset) const { return Chip(handset)->m_gameCounters[1]; }
    QString Entry(int row, int clue) const {
        return driver.GetCrossword().entries[size_t(row)][size_t(clue)];
    }
    QString Current(int handset) const { return driver.GetCrossword().current[size_t(handset)]; }
    // The medals the table gained, in the order the pupils earned them (since the last call).
    QStringList MedalCalls() {
        medalLog.Observe(session.GetResultSet());
        return medalLog.Take();
    }
    CMedalLog medalLog;

    CWall wall;
    CGame* game = nullptr;
    CRecordSet* set = nullptr;
    ColourScreenDecoder screens;
    SteppingClock* stepClock = nullptr;
};

TEST_F(Crossword, StoredBlocksHoldEveryCluesBoxesLabelAndText) {
    TwoWords();
    Play({5});
    const CCrossword& crossword = driver.GetCrossword();
    ASSERT_EQ(crossword.clueCount, 2);
    EXPECT_EQ(crossword.clues[0].answer, "CAT");
    EXPECT_EQ(crossword.clues[1].answer, "STOP");
    EXPECT_EQ(crossword.clues[1].cells.size(), 4u);
    // The crossing cell is the same tile in both clues.
    EXPECT_EQ(crossword.clues[0].cells[2], crossword.clues[1].cells[1]);
    EXPECT_EQ(Entry(0, 0), "   ");

    for (const Decoded& c : screens.Commands())
        EXPECT_TRUE(c.valid) << c.Describe().toStdString();

    // Clue 1: from block 40, its underlines, its boxes and letters, then its label.
    const CCrossword::Clue& cat = crossword.clues[0];
    EXPECT_EQ(cat.boxFirst, 40);
    EXPECT_EQ(session.GetOption(0).m_firstBlock, 40);
    EXPECT_EQ(session.GetOption(0).m_blockCount, cat.boxCount);
    const Decoded* lines = screens.Block(40);
    ASSERT_NE(lines, nullptr);
    ASSERT_TRUE(lines->Has(0x1B00)) << lines->Describe().toStdString();
    // Three boxes of 14 pixels (160 / 3 is more than 14): an underline each at y 49.
    EXPECT_EQ(lines->All(0x1B00)[0].operands,
              (std::vector<int>{0xA0, 1, 49, 12, 49 + 0x80, 15, 49, 26, 49 + 0x80, 29, 49, 40, 49 + 0x80}));
    const Decoded* boxes = screens.Block(41);
    ASSERT_NE(boxes, nullptr);
    ASSERT_TRUE(boxes->Has(0x11));
    EXPECT_EQ(boxes->All(0x11)[0].operands, (std::vector<int>{8, 0, 35, 13, 51, 15}));
    ASSERT_TRUE(boxes->Has(0x1F));
    ASSERT_NE(boxes->FindText(9), nullptr);
    EXPECT_EQ(boxes->FindText(9)->font, 0x80);
    EXPECT_EQ(boxes->FindText(9)->y, 36);
    const Decoded* label = screens.Block(cat.boxFirst + cat.boxCount - 1);
    ASSERT_NE(label, nullptr);
    ASSERT_NE(label->FindText(14, 0x50), nullptr);
    EXPECT_EQ(label->FindText(14, 0x50)->text, "one across");
    EXPECT_EQ(label->FindText(14, 0x50)->colour, 1);
    const CCrossword::Clue& stop = crossword.clues[1];
    EXPECT_EQ(stop.boxFirst, cat.boxFirst + cat.boxCount);
    EXPECT_EQ(screens.Block(stop.boxFirst + stop.boxCount - 1)->TextOf(14, 0x50), "two down");

    // The clue texts, without their numbers, after the boxes.
    EXPECT_EQ(cat.textFirst, stop.boxFirst + stop.boxCount);
    EXPECT_EQ(session.GetItem(0).m_firstBlock, cat.textFirst);
    ASSERT_NE(screens.Block(cat.textFirst), nullptr);
    EXPECT_EQ(screens.Block(cat.textFirst)->TextOf(10, 0x50), "Purring pet");
    EXPECT_EQ(screens.Block(stop.textFirst)->TextOf(10, 0x50), "Halt");

    // The frame and the header.
    ASSERT_NE(screens.Block(22), nullptr);
    EXPECT_EQ(screens.Block(22)->TextOf(13), "1 of 2");
    ASSERT_NE(screens.Block(21), nullptr);
    EXPECT_EQ(screens.Block(21)->TextOf(15), "clue");
    ASSERT_NE(screens.Block(20), nullptr);
    EXPECT_EQ(screens.Block(20)->All(0x11)[0].operands, (std::vector<int>{6, 0, 35, 159, 52, 15}));
    // Every block of the feedback ranges and the arrows is stored.
    for (int block = 17; block <= 39; ++block)
        EXPECT_NE(screens.Block(block), nullptr) << block;

    // The introduction: its loading bar runs to the last block stored.
    ASSERT_NE(screens.Block(4), nullptr);
    EXPECT_EQ(screens.Block(4)->TextOf(0), "Answer");
    EXPECT_EQ(screens.Block(4)->All(0x1A)[0].operands[7], stop.textFirst + stop.textCount - 1);
    EXPECT_EQ(screens.Block(5)->TextList(), QStringList{"PRESS ANY KEY"});

    // The pupil sees the introduction until his first key, then his clue.
    const Decoded* intro = screens.LastScreen(5);
    ASSERT_NE(intro, nullptr);
    EXPECT_TRUE(intro->HasRegister(0, 0, 1));
    EXPECT_TRUE(intro->HasRegister(1, 1, 4));
    EXPECT_TRUE(intro->HasRegister(2, 5, 1));
    EXPECT_TRUE(intro->HasRegister(7, 17, 3));
    Press(5, kAction);
    const Decoded* shown = screens.LastScreen(5);
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->HasRegister(0, 20, 3)) << shown->Describe().toStdString();
    EXPECT_TRUE(shown->HasRegister(8, cat.textFirst, cat.textCount));
    EXPECT_TRUE(shown->HasRegister(9, cat.boxFirst, cat.boxCount));
    EXPECT_TRUE(shown->HasRegister(10, 33, 7));
    EXPECT_TRUE(shown->HasRegister(11, 24, 9));
    EXPECT_EQ(shown->TextOf(13, 0x50), "1 of 2");
    EXPECT_EQ(shown->TextOf(17), "5");
    Press(5, kDown);
    EXPECT_EQ(screens.LastScreen(5)->TextOf(13, 0x50), "2 of 2");
    EXPECT_TRUE(screens.LastScreen(5)->HasRegister(9, stop.boxFirst, stop.boxCount));
    Press(5, kDown);
    EXPECT_EQ(ClueOf(5), 0);
    Press(5, kUp);
    EXPECT_EQ(ClueOf(5), 1);
}

TEST_F(Crossword, BoxSizeFollowsTheNumberOfLetters) {
    struct Case {
        int letters;
        int width;
        int font;
        int underlineBlocks;
    };
    for (const Case c : {Case{3, 14, 0x80, 1}, Case{11, 14, 0x80, 2}, Case{12, 10, 0x40, 2},
                         Case{17, 7, 0x00, 2}, Case{19, 7, 0x00, 3}}) {
        SCOPED_TRACE(c.letters);
        EXPECT_EQ(CInterface_KV2_HID::CrosswordBoxWidth(c.letters), c.width);
        wall.Reset();
        wall.SetType(WizardKind::Crossword);
        wall.m_columns = 30;
        wall.m_rows = 4;
        PlaceWord(1, 1, 1, QString(c.letters, u'W'), false);
        screens.Clear();
        Play({5});
        const CCrossword::Clue& clue = driver.GetCrossword().clues[0];
        ASSERT_EQ(int(clue.cells.size()), c.letters);
        // The underlines, nine to a block, then the boxes.
        for (int b = 0; b < c.underlineBlocks; ++b)
            EXPECT_TRUE(screens.Block(40 + b)->Has(0x1B00)) << b;
        const Decoded* boxes = screens.Block(40 + c.underlineBlocks);
        ASSERT_NE(boxes, nullptr);
        ASSERT_TRUE(boxes->Has(0x11));
        const std::vector<int> cursor = boxes->All(0x11)[0].operands;
        EXPECT_EQ(cursor[3] - cursor[1] + 1, c.width);
        const ColourScreenDecoder::Text* letters = nullptr;
        for (int b = 40 + c.underlineBlocks; b < clue.boxFirst + clue.boxCount && !letters; ++b)
            letters = screens.Block(b)->FindText(9);
        ASSERT_NE(letters, nullptr);
        EXPECT_EQ(letters->font, c.font);
        session.SetCurrentGame(nullptr, kIdleGameType);
        session.RemoveAllResultSets();
        session.RemoveAllChips();
    }
}

TEST_F(Crossword, AWordLongerThanTwentyCellsIsCutAndFortyCluesAtMost) {
    PlaceWord(1, 1, 0, QString(25, u'A'), false);
    for (int i = 0; i < 44; ++i)
        PlaceWord(i + 2, 1 + (i % 20), 2 + 2 * (i / 20), QStringLiteral("OX"), true);
    Play({5});
    EXPECT_EQ(driver.GetCrossword().clueCount, 40);
    EXPECT_EQ(driver.GetCrossword().clues[0].cells.size(), 20u);
    for (const Decoded& c : screens.Commands())
        EXPECT_TRUE(c.valid) << c.Describe().toStdString();
}

TEST(CrosswordTexts, NumbersInWordsAndClueNumbersStripped) {
    const std::pair<int, const char*> numbers[] = {{-1, ""},           {0, "zero"},         {7, "seven"},
                                                   {21, "twenty-one"}, {25, "twenty-five"}, {26, "26"},
                                                   {140, "140"}};
    for (const auto& [n, words] : numbers)
        EXPECT_EQ(CInterface_KV2_HID::NumberToWords(n), QString::fromLatin1(words)) << n;
    const std::pair<const char*, const char*> clues[] = {
        {"1) Purring pet", "Purring pet"}, {"12) Halt", "Halt"}, {"123) Too long", "123) Too long"},
        {"a) Letter", "a) Letter"},        {"Plain", "Plain"},   {"1)No blank", "1)No blank"}};
    for (const auto& [text, shown] : clues)
        EXPECT_EQ(CInterface_KV2_HID::StripClueNumber(QString::fromLatin1(text)), QString::fromLatin1(shown))
            << text;
}

TEST_F(Crossword, AClueWithoutTextShowsADashAndNumbersFromTwentySixInDigits) {
    PlaceWord(25, 2, 1, QStringLiteral("CAT"), false);
    PlaceWord(26, 2, 3, QStringLiteral("DOG"), false);
    AddClue(1, QStringLiteral("25) Purring pet"));
    Play({5});
    const CCrossword& crossword = driver.GetCrossword();
    ASSERT_EQ(crossword.clueCount, 2);
    const CCrossword::Clue& first = crossword.clues[0];
    const CCrossword::Clue& second = crossword.clues[1];
    EXPECT_EQ(screens.Block(first.boxFirst + first.boxCount - 1)->TextOf(14, 0x50), "twenty-five across");
    EXPECT_EQ(screens.Block(second.boxFirst + second.boxCount - 1)->TextOf(14, 0x50), "26 across");
    EXPECT_EQ(screens.Block(first.textFirst)->TextOf(10, 0x50), "Purring pet");
    ASSERT_EQ(second.textCount, 1);
    EXPECT_EQ(screens.Block(second.textFirst)->TextOf(10, 0x50), "-");
    // The pupil on the second clue gets its own "-".
    Press(5, kAction);
    Press(5, kDown);
    EXPECT_TRUE(screens.LastScreen(5)->HasRegister(8, second.textFirst, 1));
}

TEST_F(Crossword, LettersFillTheBlanksAndARightAnswerInCapitalsIsJudgedRight) {
    TwoWords();
    // The A of CAT is shown on the wall already.
    wall.GetTileAt(3, 1)->m_marked = 1;
    Play({5});
    EXPECT_EQ(Entry(0, 0), " a ");
    Press(5, kAction);
    ASSERT_EQ(Chip(5)->m_screenShown, 1);
    EXPECT_EQ(Cursor(5), 0);

    // Keys that are no letters a..z change nothing.
    const size_t before = screens.Screens(5).size();
    Press(5, kAction);
    Press(5, 35); // exit
    EXPECT_EQ(Current(5), " a ");
    // The arrows move the cursor on the handset alone.
    Press(5, kRight);
    EXPECT_EQ(Cursor(5), 1);
    Press(5, kLeft);
    Press(5, kLeft);
    EXPECT_EQ(Cursor(5), 0);
    EXPECT_EQ(screens.Screens(5).size(), before);

    // C fills the first blank; the cursor skips the A to the last blank.
    Type(5, "C");
    EXPECT_EQ(Current(5), "ca ");
    EXPECT_EQ(Cursor(5), 2);
    EXPECT_TRUE(MedalCalls().isEmpty());
    EXPECT_EQ(screens.LastScreen(5)->TextOf(9, 0x50), "c\ta\t ");
    // The last blank filled: judged against "CAT" as the page stores it.
    Type(5, "T");
    EXPECT_EQ(Cursor(5), -3);
    EXPECT_EQ(MedalCalls(), QStringList{QStringLiteral("AwardMedal %1 0").arg(Pupil(5))});
    EXPECT_TRUE(Chip(5)->IsTileAnswered(0));
    EXPECT_EQ(driver.GetCrossword().clues[0].solved, 1);
    // The feedback: the entry, then the right-answer screen's timer.
    const Decoded* feedback = screens.LastScreen(5);
    EXPECT_EQ(feedback->TextOf(9, 0x50), "c\ta\tt");
    ASSERT_TRUE(feedback->Has(0x24));
    EXPECT_EQ(feedback->All(0x24)[0].operands, (std::vector<int>{2, 10, 0}));
    // Threshold 1: the cells are marked and every entry holds the word.
    for (tile* cell : driver.GetCrossword().clues[0].cells)
        EXPECT_TRUE(cell->m_marked);
    EXPECT_EQ(Entry(0, 0), "cat");
    EXPECT_EQ(Entry(0, 1), " t  ");

    // The next key moves on to the next clue with a blank, with the crossing T in place.
    Press(5, kAction);
    EXPECT_EQ(ClueOf(5), 1);
    EXPECT_EQ(Current(5), " t  ");
    EXPECT_EQ(Cursor(5), 0);
    EXPECT_EQ(screens.LastScreen(5)->TextOf(9, 0x50), " \tt\t \t ");
}

TEST_F(Crossword, AWrongAnswerIsMarkedAndTheBlanksComeBack) {
    TwoWords();
    Play({6});
    Press(6, kAction);
    Press(6, kDown);
    ASSERT_EQ(ClueOf(6), 1);
    Type(6, "SPOT");
    EXPECT_EQ(Cursor(6), -2);
    EXPECT_EQ(MedalCalls(), QStringList{QStringLiteral("RecordSecondMedal %1 1").arg(Pupil(6))});
    EXPECT_TRUE(Chip(6)->IsTileAnswered(1));
    EXPECT_EQ(driver.GetCrossword().clues[1].solved, 0);
    EXPECT_EQ(screens.LastScreen(6)->All(0x24)[0].operands, (std::vector<int>{2, 11, 0}));
    for (tile* cell : driver.GetCrossword().clues[1].cells)
        EXPECT_FALSE(cell->m_marked);
    // The next key stays on the clue with its blanks again.
    Press(6, kAction);
    EXPECT_EQ(ClueOf(6), 1);
    EXPECT_EQ(Current(6), "    ");
    EXPECT_EQ(Cursor(6), 0);
    Type(6, "STOP");
    EXPECT_EQ(Cursor(6), -3);
    EXPECT_EQ(MedalCalls(), QStringList{QStringLiteral("AwardMedal %1 1").arg(Pupil(6))});
}

TEST_F(Crossword, BelowTheThresholdASolvedWordSpreadsForItsPupilOnlyAtItForEveryone) {
    TwoWords();
    session.SetRevealThreshold(2);
    Play({1, 2, 3});
    for (int handset : {1, 2, 3})
        Press(handset, kAction);

    Type(1, "CAT");
    EXPECT_EQ(Cursor(1), -3);
    // Pupil 1's crossing clue has his T; the class's and the others' do not.
    EXPECT_EQ(Entry(1, 0), "cat");
    EXPECT_EQ(Entry(1, 1), " t  ");
    EXPECT_EQ(Entry(0, 1), "    ");
    EXPECT_EQ(Entry(0, 0), "   ");
    EXPECT_NE(Entry(3, 1), " t  ");
    for (tile* cell : driver.GetCrossword().clues[0].cells)
        EXPECT_FALSE(cell->m_marked);

    Type(2, "CAT");
    EXPECT_EQ(driver.GetCrossword().clues[0].solved, 2);
    // At the threshold the wall shows the word and every pupil's entries hold it.
    for (tile* cell : driver.GetCrossword().clues[0].cells)
        EXPECT_TRUE(cell->m_marked);
    for (int row : {0, 1, 2, 3}) {
        SCOPED_TRACE(row);
        EXPECT_EQ(Entry(row, 0), "cat");
        EXPECT_EQ(Entry(row, 1), " t  ");
    }
    // Pupil 3 never typed CAT: once his screen is refreshed (key 6) the clue is full and takes no
    // more letters, so that it earns nothing.
    Press(3, 6);
    EXPECT_EQ(Current(3), "cat");
    Type(3, "CAT");
    EXPECT_TRUE(MedalCalls().filter(QStringLiteral(" %1 ").arg(Pupil(3))).isEmpty());
    // He moves on to the down clue, whose T is in place.
    Press(3, kDown);
    EXPECT_EQ(Current(3), " t  ");
    EXPECT_EQ(Cursor(3), 0);
}

TEST_F(Crossword, ACellTakenOffThePageDuringTheGameIsLeftAloneWhenTheWordIsSolved) {
    TwoWords();
    Play({5});
    // The C of CAT leaves the page while the class plays.
    tile* c = wall.GetTileAt(2, 1);
    ASSERT_EQ(driver.GetCrossword().clues[0].cells[0], c);
    wall.Tiles().removeOne(c);
    Press(5, kAction);
    Type(5, "CAT");
    EXPECT_EQ(Cursor(5), -3);
    EXPECT_TRUE(wall.GetTileAt(3, 1)->m_marked);
    EXPECT_TRUE(wall.GetTileAt(4, 1)->m_marked);
    EXPECT_FALSE(c->m_marked);
}

TEST_F(Crossword, APupilWhoJoinsLaterStartsFromTheClassesSolvedWords) {
    TwoWords();
    Play({5});
    Press(5, kAction);
    Type(5, "CAT");
    ASSERT_EQ(Entry(0, 0), "cat");

    // A handset that comes in now, with what an earlier game left in its chip.
    CChip* late = session.ConnectHandset(9, -1, true, 0);
    ASSERT_NE(late, nullptr);
    late->m_screenShown = 1;
    late->m_gameCounters[1] = 7;
    late->m_gameCounters[2] = -3;
    late->SetTileAnswered(1, true);
    game->OnChipJoined(late, &session);

    EXPECT_EQ(late->m_screenShown, 0);
    EXPECT_EQ(ClueOf(9), 0);
    EXPECT_EQ(Cursor(9), 0);
    EXPECT_FALSE(late->IsTileAnswered(1));
    EXPECT_TRUE(late->IsInColumn());
    EXPECT_EQ(Entry(9, 0), "cat");
    EXPECT_EQ(Entry(9, 1), " t  ");
    EXPECT_EQ(Current(9), "cat");
    // His handset shows the introduction first.
    ASSERT_NE(screens.LastScreen(9), nullptr);
    EXPECT_TRUE(screens.LastScreen(9)->HasRegister(1, 1, 4));
    // On the down clue he has only the blanks around the T to fill.
    Press(9, kAction);
    Press(9, kDown);
    EXPECT_EQ(Current(9), " t  ");
    Type(9, "SOP");
    EXPECT_EQ(Current(9), "stop");
    EXPECT_EQ(Cursor(9), -3);
    EXPECT_EQ(MedalCalls().last(), QStringLiteral("AwardMedal %1 1").arg(Pupil(9)));
}

} // namespace
