// The first-generation game screens as the handsets receive them: the real drivers send what the
// screens compose, a simulated receiver behind each transport keeps what was written.

#include "ColourReceiverFixture.h"
#include "handsets/FirstGenEncoding.h"
#include "handsets/FirstGenHidReceiver.h"
#include "handsets/FirstGenSerialReceiver.h"
#include "handsets/SessionReceivers.h"
#include "results/Student.h"
#include "session/Chip.h"
#include "session/Interactive.h"
#include "support/FakeClock.h"
#include "support/PseudoTerminal.h"
#include "support/SerialPortList.h"
#include "support/SessionServices.h"
#include "support/SimulatedFirstGenReceiver.h"
#include "wall/Tile.h"
#include "wall/Wall.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<int>;

using Lines = std::vector<std::string>;

std::string Hex(const Bytes& bytes) {
    QStringList parts;
    for (int b : bytes)
        parts << QStringLiteral("%1").arg(b & 0xFF, 2, 16, QLatin1Char('0')).toUpper();
    return parts.join(' ').toStdString();
}

// A text's bytes as a raw text record shows them.
Bytes Latin(const char* text) {
    Bytes out;
    for (const char* p = text; *p; ++p)
        out.push_back(uint8_t(*p));
    return out;
}

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The HID report of a screen for one handset.
std::string ScreenReport(int handset, const Bytes& screen) {
    return Hex(Bytes{0, int(screen.size()) + 2, 0x21, handset} + screen);
}

class FirstGenScreensTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(driver.Initialise(&session), 1);
        session.SetCurrentReceiver(&driver);
        sim.ClearWritten();
        chip = session.ConnectHandset(kHandset, -1, true, 0);
        ASSERT_NE(chip, nullptr);
        chip->m_wall = &wall;
        wall.m_columns = 4;
        wall.m_rows = 3;
    }
    void TearDown() override {
        CInterface_KV1::SetAnswerIndexReader(nullptr);
        session.SetCurrentReceiver(nullptr);
    }

    // What the screens queued, as the receiver got it.
    Lines Sent() {
        for (int i = 0; i < 20; ++i)
            driver.ServiceOutput();
        Lines written;
        for (const QString& report : sim.WrittenHex())
            written.push_back(report.toStdString());
        sim.ClearWritten();
        return written;
    }
    tile* AddTile(int column, int row, const QString& text, int code = 0) {
        tile* t = wall.AddTile(column, row, 1, 1);
        t->m_faceText = text;
        t->m_code = code;
        return t;
    }

    static constexpr int kHandset = 5;
    FakeClock clock;
    SessionServices services{
        {1911, QStringLiteral("N%")}, {1912, QStringLiteral("P%")}, {1913, QStringLiteral("Q")}};
    SimulatedFirstGenReceiver sim;
    CInteractive session;
    CInterface_KV1_HID driver;
    CWall wall;
    CChip* chip = nullptr;
};

} // namespace

TEST_F(FirstGenScreensTest, ScreensWithNothingToShowAreBlank) {
    const std::string blank = "00 02 20 05";
    // A quiz of one option: no option tile coded 20..25.
    AddTile(0, 0, QStringLiteral("7"), 30);
    AddTile(1, 0, QStringLiteral("Yes"), 10);
    driver.ShowQuizScreen(chip);
    EXPECT_EQ(Sent(), Lines{blank});

    // A pupil still off the wall: the joypad screens rest, and with the answers going onto the
    // tiles he has nothing to type on.
    chip->m_place = ChipPlace::Waiting;
    driver.ShowJoypadTile(chip);
    driver.ShowJoypadWord(chip);
    session.SetTextEntryChoice(0);
    driver.ShowTextEntryScreen(chip, 0);
    EXPECT_EQ(Sent(), (Lines{blank, blank, blank}));
    // On the wall over an empty cell the joypad screens are the bare header.
    chip->m_place = ChipPlace::OnWall;
    chip->m_cursorColumn = 3;
    chip->m_cursorRow = 2;
    driver.ShowJoypadTile(chip);
    driver.ShowJoypadWord(chip);
    EXPECT_EQ(Sent(),
              (Lines{ScreenReport(kHandset, Bytes{9, 35, 3}), ScreenReport(kHandset, Bytes{9, 35, 3})}));

    // With a second option the quiz is shown: the question number, the arrows and the prompt.
    AddTile(2, 0, QString(), 21);
    driver.ShowQuizScreen(chip);
    EXPECT_EQ(Sent(), Lines{ScreenReport(kHandset, Bytes{1, 48, 0x41, 1, '7'} +          //
                                                       Bytes{1, 0, 21, 2, 0x0A, 0x23} +  //
                                                       Bytes{1, 92, 21, 2, 0x0A, 0x24} + //
                                                       Bytes{1, 48, 0x52, 5} + Latin("Q 1-2"))});
}

TEST_F(FirstGenScreensTest, PollEntriesReadOldestFirst) {
    struct Case {
        std::vector<int> entries; // in the order they were made
        const char* digits;
    };
    const Case cases[] = {{{3, 1, 2}, "312"}, {{4, 7}, "47"}, {{9}, "9"}, {{12, 0, 5}, "1205"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.digits);
        chip->m_pollEntries[0] = chip->m_pollEntries[1] = chip->m_pollEntries[2] = 0;
        for (int entry : c.entries)
            chip->AddPollEntry(entry);
        driver.ShowPollScreen(chip);
        const Bytes text = Bytes{8} + Latin(c.digits);
        EXPECT_EQ(Sent(), Lines{ScreenReport(kHandset, Bytes{8, 1, 57, 0x43, int(text.size())} + text)});
    }
}

TEST_F(FirstGenScreensTest, PollWithoutEntriesCountsTheNumberedTiles) {
    for (int i = 0; i < 10; ++i)
        AddTile(i % 4, i / 4, QStringLiteral("t"))->m_number = i < 3 ? i + 1 : 0;
    driver.ShowPollScreen(chip);
    // Ten tiles: the count of numbered ones and the key hint, both in the small font.
    EXPECT_EQ(Sent(), Lines{ScreenReport(kHandset, Bytes{8, 1, 57, 0x43, 3, 4, 'N', '3', //
                                                         1, 57, 0x52, 4, 4, 'P', 9, 0x26})});
}

TEST_F(FirstGenScreensTest, SymbolGridRowsEndByWhereTheWindowIs) {
    // The pupil types on the tile he stands on.
    chip->m_place = ChipPlace::OnWall;
    struct Case {
        int top;
        int end;
    };
    const Case cases[] = {{0, 24}, {1, 25}, {2, 25}, {3, 25}, {4, 23}, {5, 23}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.top);
        chip->m_symbolTop = c.top;
        chip->m_symbolIndex = c.top * 8 + 2;
        driver.ShowTextEntryScreen(chip, 0);
        const Lines sent = Sent();
        ASSERT_EQ(sent.size(), 1);
        EXPECT_TRUE(sent[0].ends_with(Hex({c.end}))) << sent[0];
    }
    // The whole screen: the box round symbol 10 (row 1, column 2) and rows 1 and 2, low bytes.
    chip->m_symbolTop = 1;
    chip->m_symbolIndex = 10;
    driver.ShowSymbolGrid(chip);
    EXPECT_EQ(Sent(),
              Lines{ScreenReport(
                  kHandset, Bytes{4, 22, 2, 32, 13} +                                               //
                                Bytes{1, 4, 2, 11, 0x17, 0x0A, 0x04} + Latin("=+-\xD7\xF7\xB1<>") + //
                                Bytes{1, 4, 17, 11, 0x17, 0x0A, 0x04} + Latin("#&*\"~^_%") + Bytes{25})});
}

TEST_F(FirstGenScreensTest, JoypadWordsLongerThanSevenShowInWindows) {
    struct Case {
        QString word;
        int found;
        Bytes screen;
    };
    const Bytes head{0x07, 0xC1, 0x00, 0x20, 0x3D, 0x20};
    const Bytes tileList{16, 1, 57, 0x42, 2, 4, 'X'};
    auto record = [](int x, int y, const Bytes& text) { return Bytes{1, x, y, int(text.size())} + text; };
    const Case cases[] = {
        // Seven letters: the whole word, underscores for those not found.
        {QStringLiteral("ELEPHAN"), 3, Bytes{8} + record(0, 17, head + Latin("ELE____")) + tileList},
        // Eight: the first window of seven and the play mark at the right edge.
        {QStringLiteral("ELEPHANT"), 3,
         Bytes{8} + record(95, 0x91, {3, 0xA1}) + record(0, 17, head + Latin("ELE____")) + tileList},
        // The last window: the window before it on top, no play mark, no tile.
        {QStringLiteral("ELEPHANT"), 7,
         Bytes{8} + record(25, 2, Latin("ELEPHAN")) + record(0, 17, head + Latin("_"))},
        // All found: the tick.
        {QStringLiteral("ELEPHANT"), 8, Bytes{8} + record(0, 17, head + Bytes{3, 0xAE}) + tileList},
    };
    tile* t = AddTile(1, 2, QStringLiteral("X"));
    t->m_answerKeys = QStringLiteral("1");
    chip->m_place = ChipPlace::OnWall;
    chip->m_cursorColumn = 1;
    chip->m_cursorRow = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word.toStdString() + " " + std::to_string(c.found));
        t->m_answerText = c.word;
        chip->SetAnswerValue(1 * CWall::kCellStride + 2, c.found);
        driver.ShowJoypadWord(chip);
        EXPECT_EQ(Sent(), Lines{ScreenReport(kHandset, c.screen)});
    }
}

TEST_F(FirstGenScreensTest, NineDistinctTileTextsAreNumberedAnswersTenAreNot) {
    struct Case {
        int distinct;
        int answers;
    };
    for (const Case c : {Case{9, 9}, Case{10, 0}}) {
        SCOPED_TRACE(c.distinct);
        wall.Reset();
        wall.m_columns = 4;
        wall.m_rows = 4;
        // Each text twice, and a blank tile, which offers nothing to answer.
        for (int i = 0; i < 2 * c.distinct; ++i)
            AddTile(i % 4, i / 4, QStringLiteral("w%1").arg(i % c.distinct));
        AddTile(0, 9, QString());
        session.CollectDistinctTileTexts(&wall);
        ASSERT_EQ(session.GetAnswerTextCount(), c.answers);
        for (int i = 0; i < c.answers; ++i) {
            EXPECT_EQ(session.GetAnswerText(i), QStringLiteral("w%1").arg(i));
            EXPECT_EQ(wall.GetTile(i + c.distinct)->m_answerKeys, QString::number(i + 1));
            EXPECT_EQ(wall.GetTile(i)->m_answerText, QStringLiteral("w%1").arg(i));
        }
        EXPECT_TRUE(wall.GetTile(2 * c.distinct)->m_answerKeys.isEmpty());

        chip->m_place = ChipPlace::OnWall;
        chip->m_cursorColumn = 1;
        chip->m_cursorRow = 0;
        chip->m_selectedAnswer = 2;
        driver.ShowJoypadWord(chip);
        const Lines sent = Sent();
        ASSERT_EQ(sent.size(), 1);
        const Bytes tileList{16, 1, 57, 0x42, 3, 4, 'w', '1'};
        if (c.answers) {
            // The choice screen: the tile, then the answer chosen from the numbered list.
            EXPECT_EQ(sent[0],
                      ScreenReport(kHandset, tileList + Bytes{8, 1, 80, 18, 2, 9, 0x26, 1, 5, 18, 8, 9, 0x25,
                                                              4, 0x20, 0x3D, 0x20, 'w', '1'}));
        } else {
            // The word screen: nothing to guess on an unnumbered tile, only the tile.
            EXPECT_EQ(sent[0], ScreenReport(kHandset, Bytes{8} + tileList));
        }
    }
}

TEST_F(FirstGenScreensTest, SelfPacedLinesMarkTheSelectionAndTheRecordedAnswer) {
    wall.m_questionCodes = {QStringLiteral("ab"), QStringLiteral("cd"), QStringLiteral("e"),
                            QStringLiteral("fg")};
    // Option 1 starts at line 1, option 2 at line 2 (one byte: never patched), option 3 at line 3.
    wall.m_questionCodeLengths = QByteArray("\x01\x02\x03", 3);
    AddTile(0, 0, QString(), 22);
    ASSERT_EQ(wall.GetOptionCount(), 3);
    chip->m_selection = 1;

    struct Case {
        int firstLine;
        bool recorded;
        Bytes screen;
    };
    const Case cases[] = {
        {0, false, Bytes{1, 0, 1, 2, 'a', 'b', 1, 0, 17, 2, 'c', 0xB1, 12}},
        {1, true, Bytes{1, 0, 1, 2, 'c', 0xB1, 1, 0, 17, 1, 'e', 26, 13}},
        {2, true, Bytes{1, 0, 1, 1, 'e', 1, 0, 17, 2, 'f', 0xB0, 26, 11}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firstLine);
        // The pupil's recorded answer is option 3 when the wall has a record.
        wall.m_record = c.recorded ? reinterpret_cast<CRecord*>(&wall) : nullptr;
        CInterface_KV1::SetAnswerIndexReader([](const CWall&, const CChip&) { return 2; });
        chip->m_firstLine = c.firstLine;
        driver.ShowSelfPacedScreen(chip);
        EXPECT_EQ(Sent(), Lines{ScreenReport(kHandset, c.screen)});
    }

    // Reviewing the answer: question 3 of two walls, the answer given, the way back to the first.
    AddTile(1, 0, QStringLiteral("3"), 30);
    AddTile(2, 0, QStringLiteral("Blue"), 12);
    CWall first;
    const QList<CWall*> walls{&first, &wall};
    session.SetWallList(&walls);
    chip->m_review = 1;
    driver.ShowSelfPacedScreen(chip);
    EXPECT_EQ(Sent(), Lines{ScreenReport(kHandset, Bytes{1, 48, 0x42, 6, 4} + Latin("3 / 2") +
                                                       Bytes{1, 48, 0x52, 8, 7, 0xB1, 4, 0x20} +
                                                       Latin("Blue") + Bytes{1, 0, 13, 2, 0x0A, 0x23})});
    // Without a recorded answer there is nothing to review: the question lines again.
    wall.m_record = nullptr;
    driver.ShowSelfPacedScreen(chip);
    EXPECT_EQ(Sent(), Lines{ScreenReport(kHandset, Bytes{1, 0, 1, 1, 'e', 1, 0, 17, 2, 'f', 'g', 11})});
    session.SetWallList(nullptr);
}

TEST_F(FirstGenScreensTest, SignalShowsTheNumberOrTheNameWithGrowingBars) {
    const Bytes box{5, 35, 2, 60, 27, 4, 37, 4, 58, 25, 1, 47, 0x48, 1, '5'};
    driver.ShowSignal(chip);
    Lines sent = Sent();
    ASSERT_EQ(sent.size(), 7);
    EXPECT_EQ(sent[0], Hex(Bytes{0, int(box.size()) + 2, 0x31, 0} + box));
    EXPECT_EQ(sent[4],
              Hex(Bytes{0, int(box.size()) + 10, 0x31, 4} + box + Bytes{3, 82, 5, 19, 3, 14, 5, 19}));
    EXPECT_EQ(sent[5], "00 04 32 05 02 01");
    EXPECT_EQ(sent[6], "00 02 20 00");

    CStudent pupil;
    pupil.m_displayName = QStringLiteral("Ann");
    chip->m_student = &pupil;
    driver.ShowSignal(chip);
    sent = Sent();
    ASSERT_EQ(sent.size(), 7);
    const Bytes named{4, 40, 2, 52, 13, 1, 46, 0x43, 2, 4, '5', 1, 48, 0x51, 3, 'A', 'n', 'n'};
    EXPECT_EQ(sent[0], Hex(Bytes{0, int(named.size()) + 2, 0x31, 0} + named));
    chip->m_student = nullptr;

    driver.ShowSignal(nullptr);
    EXPECT_EQ(Sent(), (Lines{"00 05 31 00 09 23 02", "00 0C 31 01 05 23 02 3C 1B 04 25 04 3A 19",
                             "00 04 32 02 05 01", "00 02 20 00"}));
}

TEST_F(FirstGenScreensTest, QuizWithAChosenAnswerFramesItInABox) {
    AddTile(0, 0, QStringLiteral("7"), 30);
    AddTile(1, 0, QStringLiteral("Rome"), 10);
    AddTile(2, 0, QStringLiteral("Paris"), 11);
    AddTile(3, 0, QString(), 21);
    chip->m_choice = 2;
    driver.ShowQuizScreen(chip);
    // "2) Paris" is 33 pixels in the small font: the box is 16 either side of the centre.
    EXPECT_EQ(Sent(), Lines{ScreenReport(kHandset, Bytes{1, 48, 0x41, 2, 4, '7'} +                    //
                                                       Bytes{1, 48, 0x50, 9, 4} + Latin("2) Paris") + //
                                                       Bytes{5, 30, 15, 66, 31})});
    // Selected but not chosen: the option's own text in the large font.
    chip->m_choice = -1;
    chip->m_selection = 1;
    driver.ShowQuizScreen(chip);
    const Lines sent = Sent();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_TRUE(sent[0].ends_with(Hex(Bytes{1, 48, 0x52, 7} + Latin("1) Rome")))) << sent[0];
}

TEST_F(FirstGenScreensTest, AnswerScreenShowsTheStateAndScrollsToTheEnd) {
    struct Case {
        int state;
        WizardKind wallType;
        QString text;
        int wordStart;
        int cursor;
        Bytes before; // between the first byte and the answer
        Bytes answer;
    };
    const Case cases[] = {
        {-1, WizardKind::BlankGrid, QString(), 0, 0, {}, Bytes{'=', ' ', 3, 0xAD}},
        {0, WizardKind::BlankGrid, QStringLiteral("cat"), 1, 2, {}, Bytes{'=', ' ', 'c', 20, 'a', 21, 't'}},
        {0, WizardKind::BlankGrid, QStringLiteral("cat"), 3, 3, {}, Bytes{'=', ' ', 'c', 'a', 't', 22}},
        {2, WizardKind::BlankGrid, QString(), 0, 0, {34, 25, 3}, Bytes{'=', ' ', 3, 0xAE, 0, 0xD7, '2'}},
        {2, WizardKind::WordSearch, QString(), 0, 0, {34, 25, 3}, Bytes{'=', ' ', 3, 0xAE}},
        // Twelve W of 12 pixels each: the 64 pixels up to the end are shown.
        {0, WizardKind::BlankGrid, QString(12, u'W'), -1, -1, {}, Bytes{'W', 'W', 'W', 'W', 'W'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        SCOPED_TRACE(c.text.toStdString());
        wall.SetType(c.wallType);
        chip->m_answerState = c.state;
        chip->m_text = c.text;
        chip->m_wordStart = c.wordStart;
        chip->m_cursor = c.cursor;
        chip->m_scrollOffset = 0;
        driver.ShowAnswerScreen(chip);
        EXPECT_EQ(Sent(),
                  Lines{ScreenReport(kHandset, Bytes{8} + c.before + Bytes{1, 22, 16, int(c.answer.size())} +
                                                   c.answer +
                                                   Bytes{1, 22, 3, 2, 4, 'Q', 1, 0, 16, 3, 7, 0xBF, 0xC3})});
    }
    EXPECT_EQ(chip->m_overflowWidth, 157);
    EXPECT_EQ(chip->m_scrollOffset, 157 - 64);
}

TEST_F(FirstGenScreensTest, TextEntryShowsTheModeOrTheLineBefore) {
    // The pupil types on the tile he stands on.
    chip->m_place = ChipPlace::OnWall;
    struct Case {
        TextEntryMode mode;
        int alternative;
        Bytes mark;
    };
    const Case cases[] = {{TextEntryMode::SentenceCase, 0, {3, 0xBF, 0xC2}},
                          {TextEntryMode::PredictiveLower, 0, {3, 0xC1, 0xC3}},
                          {TextEntryMode::Numeric, 0, {3, 0xBF, 0xC9}},
                          {TextEntryMode::PredictiveUpper, 1, {3, 0xBF, 0xC9}},
                          {TextEntryMode::UpperCase, 0, {3, 0xBF, 0xC4}}};
    chip->m_text = QStringLiteral("hi");
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode));
        chip->m_textMode = c.mode;
        chip->m_wordStart = chip->m_cursor = 9; // beyond the text: clamped to its end
        driver.ShowTextEntryScreen(chip, c.alternative);
        EXPECT_EQ(Sent(), Lines{ScreenReport(kHandset, Bytes{7, 2, 0, 1, 20, 0, 3} + c.mark +
                                                           Bytes{1, 0, 16, 3, 'h', 'i', 22})});
    }
    // A text of two lines with the cursor on the second: both lines, no mode.
    chip->m_textMode = TextEntryMode::SentenceCase;
    chip->m_text = QStringLiteral("aaaa bbbb cccc dddd eeee");
    chip->m_wordStart = chip->m_cursor = int(chip->m_text.size());
    QStringList lines;
    int markLine = -1;
    SplitDisplayLines(lines, chip->m_text, chip->m_cursor, chip->m_cursor, markLine);
    ASSERT_GE(markLine, 1);
    driver.ShowTextEntryScreen(chip, 0);
    Bytes expected;
    for (const auto& [line, y] : {std::pair{lines[markLine - 1], 2}, std::pair{lines[markLine], 16}}) {
        expected = expected + Bytes{1, 0, y, int(line.size())};
        for (QChar ch : line)
            expected.push_back(ch.unicode());
    }
    EXPECT_EQ(Sent(), Lines{ScreenReport(kHandset, expected)});
}

TEST_F(FirstGenScreensTest, OpinionScreenPlacesTheChoiceOnTheScale) {
    session.AddItem(CLinkItem(QStringLiteral("Tea")));
    for (const char* option : {"a", "b", "c"})
        session.AddOption(CLinkItem(QString::fromLatin1(option)));
    chip->m_currentItem = -1;
    driver.ShowOpinionScreen(chip);
    chip->SetItemChoice(0, 1);
    driver.ShowOpinionScreen(chip);
    const Bytes item{8, 1, 53, 0x40, 4, 4, 'T', 'e', 'a'};
    EXPECT_EQ(Sent(),
              (Lines{ScreenReport(kHandset, item + Bytes{37, 17, 12, 36, 255, 3}),
                     ScreenReport(kHandset, item + Bytes{37, 17, 12, 36, 1, 3, 1, 53, 0x55, 2, 4, 'b'})}));
}

TEST_F(FirstGenScreensTest, JoypadChoiceShowsTheFirstTextOfAMarkedTile) {
    tile* t = AddTile(0, 0, QStringLiteral("F"));
    t->m_markedText = QStringLiteral("M");
    t->m_marked = 1;
    struct Case {
        int value;
        Bytes after;
    };
    const Case cases[] = {{-1, {1, 20, 17, 5, 4, 0x3D, 0x20, 3, 0xAD}},
                          {3, {1, 20, 17, 5, 4, 0x3D, 0x20, 3, 0xAE}},
                          {0, {1, 5, 18, 6, 9, 0x25, 4, 0x20, 0x3D, 0x20}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        chip->SetAnswerValue(0, c.value);
        driver.ShowJoypadChoice(chip);
        EXPECT_EQ(Sent(), Lines{ScreenReport(kHandset, Bytes{16, 1, 57, 0x42, 2, 4, 'F', 8} + c.after)});
    }
    // The tile itself still shows its marked text; with the grab flag it is framed.
    EXPECT_EQ(t->m_marked, 1);
    chip->m_grab = TileHold::Carrying;
    chip->m_place = ChipPlace::OnWall;
    driver.ShowJoypadTile(chip);
    chip->m_cursorColumn = 3;
    driver.ShowJoypadTile(chip);
    EXPECT_EQ(Sent(), (Lines{ScreenReport(kHandset, Bytes{14, 1, 57, 0x48, 1, 'M', 8, 5, 21, 2, 93, 29}),
                             ScreenReport(kHandset, Bytes{9, 35, 3})}));
}

TEST_F(FirstGenScreensTest, JoypadPromptIsTwoFramesForEveryHandset) {
    driver.ShowJoypadCross(chip);
    driver.ShowJoypadPrompt(0);
    driver.ShowJoypadPrompt(1);
    EXPECT_EQ(Sent(),
              (Lines{ScreenReport(kHandset, Bytes{9, 35, 3, 1, 65, 8, 2, 3, 0xAD}),
                     "00 0B 31 00 09 23 03 01 41 08 02 03 AD", "00 0B 31 01 09 23 03 01 41 08 02 03 A1",
                     "00 04 32 02 03 01", "00 05 31 00 09 23 03", "00 0B 31 01 09 23 03 01 41 08 02 03 A1",
                     "00 04 32 02 03 01"}));
}

// The joypad games' tile screens, whether the chip's cursor (the word game) or its place (the
// joypad and grab games) finds the tile: at rest off the wall, the bare header over an empty
// cell, the tile, framed while the chip holds it; the word game's word under the tile, or its
// choices when the page has answers to choose from.
TEST_F(FirstGenScreensTest, JoypadTileScreensByWhereTheChipIs) {
    tile* t = AddTile(1, 1, QStringLiteral("Tree"));
    chip->SetAnswerValue(CWall::kCellStride + 1, 2);
    // Over an empty cell the word game's choice screen has no tile to show.
    const Lines wordOverEmptyCell{"00 05 21 05 09 23 03", "00 03 21 05 08"};
    // Two of the word's four letters found; with the page's answers, the pupil's right choice.
    const Lines wordOnTile{"00 0D 21 05 08 10 01 39 42 05 04 54 72 65 65",
                           "00 16 21 05 10 01 39 42 05 04 54 72 65 65 08 01 14 11 05 04 3D 20 03 AE"};
    const struct {
        const char* where;
        ChipPlace place;
        int column;
        int row;
        TileHold grab;
        Lines tile;
        Lines word;
    } cases[] = {
        {"off the wall", ChipPlace::Waiting, 1, 1, TileHold::None, Lines(3, "00 02 20 05"),
         Lines(2, "00 02 20 05")},
        {"over an empty cell", ChipPlace::OnWall, 3, 2, TileHold::None, Lines(3, "00 05 21 05 09 23 03"),
         wordOverEmptyCell},
        {"on the tile", ChipPlace::OnWall, 1, 1, TileHold::None,
         Lines(3, "00 0C 21 05 0E 01 39 48 04 54 72 65 65 08"), wordOnTile},
        {"holding the tile", ChipPlace::OnWall, 1, 1, TileHold::Carrying,
         Lines(3, "00 11 21 05 0E 01 39 48 04 54 72 65 65 08 05 15 02 5D 1D"), wordOnTile},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        chip->m_place = c.place;
        chip->m_cursorColumn = chip->m_column = c.column;
        chip->m_cursorRow = chip->m_row = c.row;
        chip->m_grab = c.grab;
        t->m_answerText = QStringLiteral("TREE");
        t->m_answerKeys.clear();
        driver.ShowJoypadTile(chip);
        driver.JoypadScreenOne(chip);
        driver.JoypadGrabScreenOne(chip);
        EXPECT_EQ(Sent(), c.tile);
        driver.ShowJoypadWord(chip);
        session.CollectDistinctTileTexts(&wall);
        driver.ShowJoypadWord(chip);
        session.CollectDistinctTileTexts(nullptr);
        EXPECT_EQ(Sent(), c.word);
    }
}

// --- the USB-serial receiver ---

namespace {

class SerialPort {
public:
    SerialPort() {
        m_notifier = std::make_unique<QSocketNotifier>(pty.MasterFd(), QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { Take(); });
    }
    // Answers the version request so that the driver starts.
    void Take() {
        written += pty.TakeWritten();
        if (!m_answered && written.contains(QByteArray("\x7E\x01\x29\xCE", 4))) {
            m_answered = true;
            pty.Send(QByteArray("\x7E\x02\x64\x05\xCE", 5));
        }
    }
    PseudoTerminal pty;
    QByteArray written;

private:
    bool m_answered = false;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

} // namespace

TEST(FirstGenSerialScreens, SignalPatternGoesOutAsEightFramesAndTheirStart) {
    SerialPortListKept serialPorts;
    FakeClock clock;
    ReceiverTestServices services;
    SerialPort port;
    ASSERT_TRUE(port.pty.IsValid());
    serialPorts.Set(port.pty.SlavePath().toLocal8Bit());
    {
        CInteractive session;
        CInterface_KV1_VCOM& driver = FirstGenSerialReceiverOf(session);
        ASSERT_EQ(driver.Initialise(&session), 1);
        driver.ServiceOutput();
        port.Take();
        port.written.clear();

        driver.PlaySignalPattern();
        for (int i = 0; i < 10; ++i)
            driver.ServiceOutput();
        port.Take();

        QByteArray expected;
        const uint8_t pattern[8] = {0x07, 0x0E, 0x1C, 0x38, 0x70, 0xE0, 0xC1, 0x83};
        for (int i = 0; i < 8; ++i)
            expected += QByteArray::fromRawData("\x7E\x04\x31", 3) + char(i) + char(0x24) + char(pattern[i]) +
                        char(0xCE);
        expected += QByteArray("\x7E\x04\x32\x08\x03\x01\xCE", 7);
        expected += QByteArray("\x7E\x02\x20\x00\xCE", 5);
        EXPECT_EQ(port.written.toHex(' ').toStdString(), expected.toHex(' ').toStdString());
    }
}
