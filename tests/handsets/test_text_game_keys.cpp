// The text and number games on the keypad handsets, through the real driver: key reports from a
// simulated receiver reach the running game, which hands them to the receiver's text handling.
// What the pupils sent is read from the tiles, the text bank and the recorded answers. Also the
// conversion of the colour handsets' text records.

#include "ProgramSession.h"
#include "TextBankHost.h"
#include "handsets/FirstGenHidReceiver.h"
#include "handsets/TextGameSupport.h"
#include "results/Class.h"
#include "results/TextSet.h"
#include "session/Chip.h"
#include "session/Game.h"
#include "session/Interactive.h"
#include "support/FakeClock.h"
#include "support/SessionServices.h"
#include "support/SimulatedFirstGenReceiver.h"
#include "wall/Tile.h"
#include "wall/Wall.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

// Keypad codes of the digits.
constexpr int kDigitKey[10] = {6, 14, 9, 4, 13, 8, 3, 12, 7, 2};
constexpr int kSendKey = 17;

class FirstGenTextGames : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(driver.Initialise(&session), 1);
        session.SetCurrentReceiver(&driver);
        session.SetHost(&bank);
        wall.m_columns = 2;
        wall.m_rows = 1;
        for (int i = 0; i < 2; ++i)
            wall.AddTile(i, 0, 1, 1)->m_faceText = QStringLiteral("T%1").arg(i);
        session.AddResultSet(std::make_unique<CTextSet>());
        for (int id : {3, 5, 7})
            chips.push_back(session.ConnectHandset(id, -1, true, 0));
        for (CChip* chip : chips)
            ASSERT_NE(chip, nullptr);
    }
    void TearDown() override {
        session.SetCurrentGame(nullptr, kIdleGameType);
        session.SetCurrentReceiver(nullptr);
        session.SetHost(nullptr);
        session.RemoveAllResultSets();
    }
    void Start(GameType type, int choice) {
        session.SetTextEntryChoice(choice);
        game = session.GetGameOfType(type);
        ASSERT_NE(game, nullptr);
        game->Attach(&session);
        session.SetCurrentGame(game);
        session.StartGame(&wall);
        Sent();
    }
    void Press(int handset, int key) {
        clock.ticks += 1000;
        sim.InjectKey(handset, key);
        ASSERT_EQ(driver.PollInput(), 1);
        driver.DispatchKeys();
        driver.ClearKeyQueue();
    }
    void Type(int handset, const char* digits) {
        for (const char* d = digits; *d; ++d)
            Press(handset, kDigitKey[*d - '0']);
    }
    int Sent() {
        for (int i = 0; i < 40; ++i)
            driver.ServiceOutput();
        const int n = int(sim.Written().size());
        sim.ClearWritten();
        return n;
    }
    // The texts the session kept in the current text set, pupil by pupil.
    QStringList Recorded() {
        QStringList texts;
        if (const auto* set = dynamic_cast<const CTextSet*>(session.GetResultSet()))
            for (const QStringList& answers : set->Answers())
                texts << answers;
        return texts;
    }
    CClass pupils;

    FakeClock clock;
    SessionServices services;
    SimulatedFirstGenReceiver sim;
    TextBankHost bank;
    ProgramSession session{pupils};
    CInterface_KV1_HID driver;
    CWall wall;
    CGame* game = nullptr;
    std::vector<CChip*> chips;
};

TEST_F(FirstGenTextGames, AnswersOnTilesGoOntoThePupilsOwnTileAndTheThirdPupilStaysOff) {
    Start(GameType::Number, 0);
    // Two tiles for three pupils: the first two stand on a tile each, the third waits.
    ASSERT_TRUE(chips[0]->IsOnWall());
    ASSERT_TRUE(chips[1]->IsOnWall());
    EXPECT_TRUE(chips[2]->IsInColumn());
    EXPECT_EQ(chips[0]->m_textMode, TextEntryMode::Numeric);
    EXPECT_EQ(chips[0]->GetLabelCountdown(), 75);

    // The pupil types on his tile's text and sends it with X.
    tile* own = wall.GetTileAt(chips[1]->m_column, chips[1]->m_row);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(chips[1]->m_text, own->m_faceText);
    chips[1]->m_text.clear();
    chips[1]->m_cursor = chips[1]->m_wordStart = 0;
    Type(5, "42");
    EXPECT_EQ(chips[1]->m_text, QStringLiteral("42"));
    EXPECT_GT(Sent(), 0);
    Press(5, kSendKey);
    EXPECT_EQ(own->m_faceText, QStringLiteral("42"));
    EXPECT_EQ(own->m_chipLayoutFlag, 1);
    EXPECT_EQ(Recorded(), QStringList{QStringLiteral("42")});
    EXPECT_TRUE(session.TakeWallRedraw());
    // Nothing goes into the text bank with the answers on the tiles.
    EXPECT_TRUE(bank.entries.empty());

    // The third pupil finds no free tile: his keys leave him off the wall.
    Press(7, kDigitKey[1]);
    EXPECT_TRUE(chips[2]->IsInColumn());
    EXPECT_EQ(chips[2]->m_text, QString());
}

TEST_F(FirstGenTextGames, AnEmptyMessageClearsTheTileButIsNotRecorded) {
    Start(GameType::Number, 0);
    tile* own = wall.GetTileAt(chips[0]->m_column, chips[0]->m_row);
    ASSERT_NE(own, nullptr);
    chips[0]->m_text.clear();
    chips[0]->m_cursor = chips[0]->m_wordStart = 0;
    Press(3, kSendKey);
    EXPECT_EQ(own->m_faceText, QString());
    EXPECT_EQ(own->m_chipLayoutFlag, 0);
    EXPECT_TRUE(Recorded().isEmpty());
}

TEST_F(FirstGenTextGames, AnswersIntoTheBankBecomeEntriesAndSendTheChipToTheSideStack) {
    Start(GameType::Number, 1);
    for (CChip* chip : chips)
        EXPECT_TRUE(chip->IsInColumn());
    // An empty message makes nothing.
    Press(3, kSendKey);
    EXPECT_TRUE(bank.entries.empty());
    EXPECT_TRUE(Recorded().isEmpty());
    EXPECT_FALSE(chips[0]->IsStacked());

    Type(3, "17");
    Press(3, kSendKey);
    ASSERT_EQ(bank.entries.size(), 1u);
    EXPECT_EQ(bank.entries[0]->m_text, QStringLiteral("17"));
    EXPECT_EQ(bank.entries[0]->m_tile, nullptr);
    EXPECT_EQ(bank.entries[0]->GetIconIndex(), 23 + 3);
    EXPECT_EQ(chips[0]->m_text, QString());
    EXPECT_EQ(chips[0]->m_cursor, 0);
    EXPECT_TRUE(chips[0]->IsStacked());
    EXPECT_EQ(Recorded(), QStringList{QStringLiteral("17")});

    // A second message from the stack: the chip stays there.
    Type(3, "9");
    Press(3, kSendKey);
    ASSERT_EQ(bank.entries.size(), 2u);
    EXPECT_EQ(bank.entries[1]->m_text, QStringLiteral("9"));
    EXPECT_TRUE(chips[0]->IsStacked());
    EXPECT_EQ(Recorded(), (QStringList{QStringLiteral("17"), QStringLiteral("9")}));
}

// ---- the colour handsets' text records ----

TEST(TextRecordConversion, EachCodeBecomesItsCharacterOrGoes) {
    // The glyph list: glyphs 1, 2 and 300 are known.
    const textgame::GlyphLookup glyphs = [](int glyph) {
        switch (glyph) {
        case 1:
            return 0x3B1; // alpha
        case 2:
            return 0x20AC; // euro
        case 300:
            return 0x221E; // infinity
        default:
            return -1;
        }
    };
    auto bytes = [](std::initializer_list<int> codes) {
        QString s;
        for (int c : codes)
            s += QChar(char16_t(c));
        return s;
    };
    struct Case {
        const char* what;
        QString record;
        QString text;  // the text and number games
        QString tilde; // the joypad text game
    };
    const Case cases[] = {
        {"plain", bytes({'a', ' ', 'Z'}), "a Z", "a Z"},
        {"126", bytes({'a', 126}), QStringLiteral("a£"), "a~"},
        {"line feed goes, CR and TAB stay", bytes({'a', 10, 13, 9, 'b'}), bytes({'a', 13, 9, 'b'}),
         bytes({'a', 13, 9, 'b'})},
        {"130 stays, 131..157 go", bytes({130, 131, 150, 157}), bytes({130}), bytes({130})},
        {"control codes go", bytes({1, 8, 'x'}), "x", "x"},
        {"158: a 16-bit glyph, low byte first", bytes({158, 44, 1, '!'}), QString(QChar(0x221E)) + '!',
         QString(QChar(0x221E)) + '!'},
        {"159: an 8-bit glyph", bytes({159, 2}), QString(QChar(0x20AC)), QString(QChar(0x20AC))},
        {"160 and up: glyph code - 160", bytes({161, 'b'}), QString(QChar(0x3B1)) + 'b',
         QString(QChar(0x3B1)) + 'b'},
        {"a glyph missing from the list goes", bytes({'a', 159, 9, 165, 'b'}), "ab", "ab"},
        {"158 cut off by the end", bytes({'a', 158, 1}), "a", "a"},
        {"159 cut off by the end", bytes({'a', 159}), "a", "a"},
        {"all dropped", bytes({10, 131}), QString(), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(textgame::ConvertRecord(c.record, false, glyphs), c.text);
        EXPECT_EQ(textgame::ConvertRecord(c.record, true, glyphs), c.tilde);
    }
}

TEST(SymbolChart, SeventyTwoSymbolsOnThreePagesOfFourRowsOfSix) {
    EXPECT_EQ(textgame::SymbolChart().size(), 72);
    EXPECT_EQ(textgame::ChartSymbol(0, 0, 0), QStringLiteral("@"));
    EXPECT_EQ(textgame::ChartSymbol(0, 4, 0), QStringLiteral("\\"));
    EXPECT_EQ(textgame::ChartSymbol(0, 5, 0), QStringLiteral("*"));
    EXPECT_EQ(textgame::ChartSymbol(1, 0, 0), textgame::SymbolChart().mid(24, 1));
    EXPECT_EQ(textgame::ChartSymbol(2, 5, 3), QStringLiteral("ω"));
    // Outside the chart, or without a page: nothing.
    EXPECT_EQ(textgame::ChartSymbol(-1, 0, 0), QString());
    EXPECT_EQ(textgame::ChartSymbol(2, 0, 4), QString());
    EXPECT_EQ(textgame::ChartSymbol(2, 6, 3), QString());
}

} // namespace
