// The text games on the colour handsets, through the real driver behind a simulated receiver: the
// symbol chart the keys drive, the whole texts the handsets send (into the text bank and the
// recorded answers), and the joypad text game, whose pupils steer onto a tile and send it a text.
// What the handsets were sent is read back with the screen decoder.

#include "ColourReceiverFixture.h"
#include "PollTestGame.h"
#include "TextBankHost.h"
#include "games/Games.h"
#include "handsets/TextGameSupport.h"
#include "results/Class.h"
#include "results/TextSet.h"
#include "support/ColourScreenDecoder.h"

#include <QImage>
#include <QPainter>
#include <optional>

namespace {

using Decoded = ColourScreenDecoder::Command;

constexpr int kHandset = 4;
// The chart's keys: ",", "(", ")", and the column and row codes.
constexpr int kChart = 44;
constexpr int kPageUp = 40;
constexpr int kPageDown = 41;
int Column(int c) {
    return 0x40 | c;
}
int Row(int r) {
    return 0x80 | r;
}
// The joypad keys.
constexpr int kRight = 3;
constexpr int kDown = 11;
constexpr int kText = 32;
constexpr int kExit = 35;

class ColourTextGames : public ColourReceiverTest {
protected:
    ColourTextGames() : ColourReceiverTest(WithPupils{}) {}
    void SetUp() override {
        ColourReceiverTest::SetUp();
        auto owned = std::make_unique<SteppingClock>();
        stepClock = owned.get();
        UseClock(std::move(owned));
        ConnectAndPlay();
        session.SetHost(&bank);
        BuildPollWall(wall, 3, 2, 6);
        driver.SetCurrentWall(&wall);
        driver.SetCommitObserver([this](const COutCom& c) { screens.Add(c); });
        chip = session.ConnectHandset(kHandset, -1, false, 0);
        ASSERT_NE(chip, nullptr);
        // The pupil the texts are kept for, in the text set the game fills.
        ASSERT_NE(pupils.BindHandset(chip), nullptr);
        session.AddResultSet(std::make_unique<CTextSet>());
    }
    void TearDown() override {
        driver.SetCommitObserver(nullptr);
        session.SetCurrentGame(nullptr, kIdleGameType);
        session.SetHost(&host);
        session.RemoveAllResultSets();
    }
    // The game of that type runs on the wall; its stored blocks are not looked at here.
    void Play(GameType type) {
        game = session.GetGameOfType(type);
        ASSERT_NE(game, nullptr);
        game->Attach(&session);
        session.SetCurrentGame(game);
        session.SetMode(SessionMode::Running);
        game->ResetAllPupils(&session);
        chip->m_wall = &wall;
        screens.Clear();
    }
    void Press(int key) {
        sim.InjectKeys({{kHandset, key}});
        Tick(1);
    }
    void Send(const QByteArray& text) {
        sim.InjectText(kHandset, 0, 1, 1, text);
        Tick(1);
    }
    // What the handset's text field was given since the last look (object 6 or 8).
    QStringList Inserted() {
        QStringList texts;
        for (const Decoded& c : screens.Screens(kHandset))
            for (const auto& t : c.texts)
                if (t.op == 0x30)
                    texts << t.text;
        screens.Clear();
        return texts;
    }
    // The texts the session kept in the current text set, pupil by pupil.
    QStringList Recorded() {
        QStringList texts;
        if (const auto* set = dynamic_cast<const CTextSet*>(session.GetResultSet()))
            for (const QStringList& answers : set->Answers())
                texts << answers;
        return texts;
    }

    // The game sends every handset its stored blocks: a new handset session first.
    void SendAll() {
        stepClock->step = 5;
        game->SendToHandsets();
        stepClock->step = 0;
        ASSERT_EQ(session.GetCurrentReceiver(), &driver);
    }

    SteppingClock* stepClock = nullptr;
    TextBankHost bank;
    CWall wall;
    ColourScreenDecoder screens;
    CGame* game = nullptr;
    CChip* chip = nullptr;
};

TEST_F(ColourTextGames, TheChartsKeysInsertItsSymbolsOnceAPageIsShown) {
    Play(GameType::Text);
    ASSERT_EQ(chip->m_gameCounters[3], -1);
    // The first key leaves the instructions.
    Press(Row(0));
    EXPECT_EQ(chip->GetGameScreen(), GameScreen::TextEntry);
    Inserted();

    // A row key before "," inserts nothing: no page was chosen.
    Press(Column(1));
    Press(Row(0));
    EXPECT_TRUE(Inserted().isEmpty());

    // "," shows page 0 at the pointer's column and row.
    Press(kChart);
    const Decoded* shown = screens.LastScreen(kHandset);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->SelectedObjects(), std::vector<int>{13});
    EXPECT_EQ(chip->m_gameCounters[3], 0);
    Inserted();
    Press(Column(1));
    Press(Row(0));
    Press(Column(3));
    Press(Row(2));
    EXPECT_EQ(Inserted(), (QStringList{QStringLiteral("_"), QStringLiteral("$")}));

    // ")" and "(" turn the pages within 0..2.
    Press(kPageDown);
    EXPECT_EQ(chip->m_gameCounters[3], 1);
    shown = screens.LastScreen(kHandset);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->SelectedObjects(), (std::vector<int>{14, 7}));
    Press(kPageDown);
    Press(kPageDown);
    EXPECT_EQ(chip->m_gameCounters[3], 2);
    Press(kPageUp);
    Press(kPageUp);
    Press(kPageUp);
    EXPECT_EQ(chip->m_gameCounters[3], 0);
    Inserted();
    Press(Column(0));
    Press(Row(1));
    EXPECT_EQ(Inserted(), QStringList{QStringLiteral("~")});
    // A row whose index lies beyond the chart's 72 symbols inserts nothing.
    Press(Row(12));
    EXPECT_TRUE(Inserted().isEmpty());
}

TEST_F(ColourTextGames, StoredBlocksHoldTheChartTheIntroductionAndTheTextField) {
    for (GameType type : {GameType::Text, GameType::Number}) {
        SCOPED_TRACE(StoredValue(type));
        Play(type);
        SendAll();
        // The chart: two blocks a page, each with two rows of six symbols separated by tabs, the
        // scroll bar in the first and the page's thumb in the second.
        for (int page = 0; page < 3; ++page) {
            for (int half = 0; half < 2; ++half) {
                const Decoded* block = screens.Block(39 + 2 * page + half);
                ASSERT_NE(block, nullptr);
                for (int r = 0; r < 2; ++r) {
                    const int row = 2 * half + r;
                    const ColourScreenDecoder::Text* line = block->FindText(20 + row);
                    ASSERT_NE(line, nullptr);
                    EXPECT_EQ(line->font, 0x80);
                    EXPECT_EQ(line->text.split('\t').size(), 6);
                    if (page == 0 && row == 0) {
                        EXPECT_TRUE(line->text.startsWith(QStringLiteral("@\t_\t&")));
                    }
                }
            }
        }
        // The title and the prompt, and the instructions.
        const Decoded* title = screens.Block(3);
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->TextOf(0),
                  type == GameType::Text ? QStringLiteral("Text") : QStringLiteral("Number"));
        EXPECT_EQ(title->TextOf(1), QStringLiteral("PRESS ANY KEY"));
        QStringList words;
        for (int b : {1, 2})
            if (const Decoded* block = screens.Block(b))
                for (const auto& t : block->texts)
                    words << t.text;
        EXPECT_EQ(words.join(' '),
                  type == GameType::Text
                      ? QStringLiteral("type in your text message and then press submit")
                      : QStringLiteral("type in your numeric message and then press submit"));
        ASSERT_NE(screens.Block(0), nullptr);
        ASSERT_NE(screens.Block(21), nullptr);
        ASSERT_NE(screens.Block(24), nullptr);
        EXPECT_TRUE(screens.Block(24)->TextList().contains(QStringLiteral("MESSAGE SENT")));
        // The team colours, the exit icon and the soft keys.
        for (int team = 0; team < 8; ++team) {
            EXPECT_NE(screens.Block(6 + team), nullptr) << team;
        }
        EXPECT_NE(screens.Block(14), nullptr);
        ASSERT_NE(screens.Block(25), nullptr);
        EXPECT_EQ(screens.Block(25)->TextList(),
                  (QStringList{QStringLiteral("special"), QStringLiteral("submit")}));

        // A pupil's first screen: the instructions, with the handset limit 250.
        chip->SetGameScreen(GameScreen::Waiting);
        game->UpdatePupilScreen(chip);
        const Decoded* first = screens.LastScreen(kHandset);
        ASSERT_NE(first, nullptr);
        EXPECT_TRUE(first->HasRegister(1, 0, 4));
        // Then the typing screen with the messages sent.
        chip->SetGameScreen(GameScreen::TextEntry);
        chip->m_gameCounters[0] = 2;
        game->UpdatePupilScreen(chip);
        const Decoded* typing = screens.LastScreen(kHandset);
        ASSERT_NE(typing, nullptr);
        EXPECT_TRUE(typing->HasRegister(1, 21, 2));
        EXPECT_TRUE(typing->HasRegister(2, 25, 4)) << typing->Describe().toStdString();
        EXPECT_TRUE(typing->HasRegister(3, 6 + chip->m_colour, 1)) << typing->Describe().toStdString();
        EXPECT_EQ(typing->TextOf(15), QStringLiteral("2 "));
        EXPECT_EQ(typing->TextOf(17), QString::number(kHandset));
        session.SetCurrentGame(nullptr, kIdleGameType);
    }
}

TEST_F(ColourTextGames, TheNumberGameInsertsFromTheFirstPageWithoutComma) {
    Play(GameType::Number);
    Press(kChart); // leaves the instructions
    Inserted();
    Press(Column(4));
    Press(Row(0));
    EXPECT_EQ(Inserted(), QStringList{QStringLiteral("\\")});
}

TEST_F(ColourTextGames, ASentTextGoesIntoTheBankAndTheChipToTheStack) {
    Play(GameType::Text);
    // 126 is the pound sign in the text game; a line feed goes.
    Send(QByteArray("cost\x7e"
                    "5\n"));
    ASSERT_EQ(bank.entries.size(), 1u);
    EXPECT_EQ(bank.entries[0]->m_text, QStringLiteral("cost£5"));
    EXPECT_EQ(bank.entries[0]->m_tile, nullptr);
    EXPECT_EQ(Recorded(), QStringList{QStringLiteral("cost£5")});
    EXPECT_TRUE(chip->IsStacked());
    EXPECT_EQ(chip->m_text, QString());
    EXPECT_EQ(chip->m_gameCounters[0], 1);
    const Decoded* counter = screens.LastScreen(kHandset);
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->TextOf(15, 0x50), QStringLiteral("1 "));

    // Every character dropped: an empty entry, nothing recorded; the chip stays stacked.
    Send(QByteArray("\n"));
    ASSERT_EQ(bank.entries.size(), 2u);
    EXPECT_EQ(bank.entries[1]->m_text, QString());
    EXPECT_EQ(Recorded().size(), 1);
    EXPECT_TRUE(chip->IsStacked());
}

TEST_F(ColourTextGames, JoypadTextCountsPerTileAndMarksAFaceOnlyOnce) {
    session.SetWallArea(CRect(0, 0, 300, 200));
    Play(GameType::JoypadText);
    // Any key enters the wall at its left edge; the text key opens the field on a tile.
    Press(kRight);
    ASSERT_TRUE(chip->IsOnWall());
    EXPECT_EQ(chip->m_column, 0);
    tile* first = wall.GetTileAt(0, chip->m_row);
    ASSERT_NE(first, nullptr);
    // A text while the field is closed changes nothing.
    Send(QByteArray("early"));
    EXPECT_TRUE(bank.entries.empty());

    Press(kText);
    EXPECT_EQ(chip->m_gameCounters[2], 1);
    Send(QByteArray("a\x7e"
                    "b"));
    ASSERT_EQ(bank.entries.size(), 1u);
    EXPECT_EQ(bank.entries[0]->m_text, QStringLiteral("a~b"));
    EXPECT_EQ(bank.entries[0]->m_tile, first);
    EXPECT_EQ(first->m_markedText, QStringLiteral("a~b"));
    EXPECT_EQ(Recorded(), QStringList{"[" + first->m_faceText + "] a~b"});
    EXPECT_EQ(chip->m_gameCounters[2], 0);

    // A second text to the same tile: into the bank only, its marked face is kept.
    Press(kText);
    Send(QByteArray("second"));
    EXPECT_EQ(first->m_markedText, QStringLiteral("a~b"));
    EXPECT_EQ(bank.CountTextBankEntries(first), 2);

    // On another tile; an empty record just closes the field.
    Press(kRight);
    tile* second = wall.GetTileAt(1, chip->m_row);
    ASSERT_NE(second, nullptr);
    second->m_markedText = QStringLiteral("teacher's");
    Press(kText);
    Send(QByteArray(""));
    EXPECT_EQ(chip->m_gameCounters[2], 0);
    Press(kText);
    Send(QByteArray("third"));
    EXPECT_EQ(second->m_markedText, QStringLiteral("teacher's"));
    EXPECT_EQ(bank.CountTextBankEntries(second), 1);
    EXPECT_EQ(bank.CountTextBankEntries(first), 2);
    EXPECT_EQ(chip->m_gameCounters[0], 3);

    // The exit key sends the chip home, out of the game.
    Press(kExit);
    EXPECT_TRUE(chip->IsInColumn());
    EXPECT_EQ(chip->m_gameCounters[1], 0);
    Press(kDown);
    EXPECT_TRUE(chip->IsOnWall());
}

TEST_F(ColourTextGames, JoypadTextStoresTheJoypadPiecesWithItsTextField) {
    for (int i = 0; i < wall.GetTileCount(); ++i)
        wall.GetTile(i)->m_shown = 1;
    Play(GameType::JoypadText);
    SendAll();
    // The joypad pieces: the title, the map frame, the bands of every cell place, the tiles from 90,
    // "PRESS ANY KEY" and "PAUSED", the soft keys "exit" and "text".
    const Decoded* title = screens.Block(4);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->TextOf(0), QStringLiteral("Joypad Text"));
    QStringList words;
    for (int b : {1, 2})
        if (const Decoded* block = screens.Block(b))
            for (const auto& t : block->texts)
                words << t.text;
    EXPECT_EQ(words.join(' '), QStringLiteral("use cursor keys to move your chip, press text to contribute"));
    ASSERT_NE(screens.Block(55), nullptr);
    for (int place = 1; place <= 9; ++place) {
        EXPECT_NE(screens.Block(62 + 3 * (place - 1)), nullptr) << place;
    }
    ASSERT_NE(screens.Block(5), nullptr);
    EXPECT_TRUE(screens.Block(5)->TextList().contains(QStringLiteral("PRESS ANY KEY")));
    ASSERT_NE(screens.Block(89), nullptr);
    EXPECT_TRUE(screens.Block(89)->TextList().contains(QStringLiteral("PAUSED")));
    ASSERT_NE(screens.Block(56), nullptr);
    EXPECT_EQ(screens.Block(56)->TextList(), (QStringList{QStringLiteral("exit"), QStringLiteral("text")}));
    for (int i = 0; i < wall.GetTileCount(); ++i) {
        const tile* t = wall.GetTile(i);
        SCOPED_TRACE(i);
        ASSERT_GE(t->m_receiverSlot, 90);
        const Decoded* block = screens.Block(t->m_receiverSlot);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(block->TextOf(10), t->m_faceText);
    }
    // The loading bar counts from block 41 to the last block of the last tile.
    int last = 0;
    for (int i = 0; i < wall.GetTileCount(); ++i)
        last =
            std::max(last, int(wall.GetTile(i)->m_receiverSlot + wall.GetTile(i)->m_receiverSlotCount - 1));
    const std::vector<ColourScreenDecoder::Instruction> gauges = title->All(0x1A);
    ASSERT_EQ(gauges.size(), 1u) << title->Describe().toStdString();
    ASSERT_GE(gauges[0].operands.size(), 8u);
    EXPECT_EQ(gauges[0].operands[6], 41);
    EXPECT_EQ(gauges[0].operands[7], last);
    // The text field beside them: its soft keys from 41, the field (object 8) with the counter in
    // 45.
    ASSERT_NE(screens.Block(41), nullptr);
    EXPECT_EQ(screens.Block(41)->TextList(),
              (QStringList{QStringLiteral("cancel"), QStringLiteral("submit")}));
    ASSERT_NE(screens.Block(45), nullptr);
    EXPECT_TRUE(screens.Block(45)->Has(0x17)) << screens.Block(45)->Describe().toStdString();
    EXPECT_EQ(screens.Block(45)->TextOf(15), QStringLiteral("0"));
}

TEST_F(ColourTextGames, JoypadTextScreensFollowTheChipAndItsTextField) {
    for (int i = 0; i < wall.GetTileCount(); ++i)
        wall.GetTile(i)->m_shown = 1;
    session.SetWallArea(CRect(0, 0, 300, 200));
    Play(GameType::JoypadText);
    SendAll();
    screens.Clear();

    // Off the wall: the instructions, "PRESS ANY KEY" (or "PAUSED"), the arrows, the number.
    game->UpdatePupilScreen(chip);
    const Decoded* shown = screens.LastScreen(kHandset);
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->HasRegister(1, 1, 4)) << shown->Describe().toStdString();
    EXPECT_TRUE(shown->HasRegister(2, 5, 1)) << shown->Describe().toStdString();
    EXPECT_TRUE(shown->HasRegister(3, 17, 5)) << shown->Describe().toStdString();
    EXPECT_EQ(shown->TextOf(17), QString::number(kHandset));
    EXPECT_EQ(chip->GetGameScreen(), GameScreen::TextEntry);
    session.SetMode(SessionMode::Paused);
    game->UpdatePupilScreen(chip);
    shown = screens.LastScreen(kHandset);
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->HasRegister(2, 89, 1)) << shown->Describe().toStdString();
    // Paused, the keys change nothing.
    Press(kRight);
    EXPECT_FALSE(chip->IsOnWall());
    session.SetMode(SessionMode::Running);

    // On a tile: its blocks, the status and bindings, the bands and arrows of its cell place,
    // built whole with the soft keys and the team's colours; the last move is kept.
    Press(kRight);
    ASSERT_TRUE(chip->IsOnWall());
    const tile* under = wall.GetTileAt(chip->m_column, chip->m_row);
    ASSERT_NE(under, nullptr);
    shown = screens.LastScreen(kHandset);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(chip->GetGameScreen(), GameScreen::OnTile);
    EXPECT_TRUE(shown->HasRegister(1, under->m_receiverSlot, under->m_receiverSlotCount))
        << shown->Describe().toStdString();
    EXPECT_TRUE(shown->HasRegister(2, 60, 2)) << shown->Describe().toStdString();
    const int place = CInterface_KV2_HID::GetCellPosition(wall, chip->m_column, chip->m_row);
    EXPECT_TRUE(shown->HasRegister(5, 62 + 3 * (place - 1), 3)) << shown->Describe().toStdString();
    EXPECT_TRUE(shown->HasRegister(4, 56, 4)) << shown->Describe().toStdString();
    EXPECT_TRUE(shown->HasRegister(6, 6 + chip->m_colour, 1)) << shown->Describe().toStdString();
    // A step on the wall is kept as the chip's last move (entering the wall is not).
    EXPECT_EQ(chip->m_lastMoveColumn, -1);
    Press(kRight);
    ASSERT_EQ(chip->m_column, 1);
    EXPECT_EQ(chip->m_lastMoveColumn, 1);
    EXPECT_EQ(chip->m_lastMoveRow, chip->m_row);

    // The text key opens the field: its blocks, the count sent and the field object chosen.
    Press(kText);
    shown = screens.LastScreen(kHandset);
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->HasRegister(1, 45, 1)) << shown->Describe().toStdString();
    EXPECT_TRUE(shown->HasRegister(2, 41, 4)) << shown->Describe().toStdString();
    EXPECT_EQ(shown->TextOf(15), QStringLiteral("0 "));
    EXPECT_EQ(shown->SelectedObjects(), std::vector<int>{8});
    EXPECT_EQ(chip->GetGameScreen(), GameScreen::TextEntry);

    // Sent: the joypad screen again, built whole, and the count in the next field. The text is
    // kept as typed, markup and all, on the tile's marked face and in the bank.
    Send(QByteArray("<b>idea</b>"));
    const tile* written = wall.GetTileAt(chip->m_column, chip->m_row);
    ASSERT_NE(written, nullptr);
    EXPECT_EQ(written->m_markedText, QStringLiteral("<b>idea</b>"));
    ASSERT_FALSE(bank.entries.empty());
    EXPECT_EQ(bank.entries.back()->m_text, QStringLiteral("<b>idea</b>"));
    shown = screens.LastScreen(kHandset);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(chip->GetGameScreen(), GameScreen::OnTile);
    EXPECT_TRUE(shown->HasRegister(4, 56, 4)) << shown->Describe().toStdString();
    Press(kText);
    shown = screens.LastScreen(kHandset);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->TextOf(15), QStringLiteral("1 "));
    // The exit key closes the field, and the joypad screen returns.
    Press(kExit);
    EXPECT_EQ(chip->m_gameCounters[2], 0);
    EXPECT_TRUE(chip->IsOnWall());
    EXPECT_EQ(chip->GetGameScreen(), GameScreen::OnTile);

    // A blocked pupil sent home sees the instructions again and stays off the wall.
    Press(kExit);
    ASSERT_FALSE(chip->IsOnWall());
    chip->m_blocked = 1;
    Press(kRight);
    EXPECT_FALSE(chip->IsOnWall());
}

TEST_F(ColourTextGames, EveryTextGameStoresTheChartAsTwoPartsOfEachPagesObject) {
    for (int i = 0; i < wall.GetTileCount(); ++i)
        wall.GetTile(i)->m_shown = 1;
    // The text and number games from block 39, the joypad text game from 46 (after its text
    // field), with the arrows that turn the pages.
    const struct {
        GameType type;
        int first;
    } games[] = {{GameType::Text, 39}, {GameType::Number, 39}, {GameType::JoypadText, 46}};
    for (const auto& g : games) {
        SCOPED_TRACE(StoredValue(g.type));
        Play(g.type);
        SendAll();
        for (int page = 0; page < textgame::kChartPages; ++page) {
            QStringList rows;
            for (int half = 0; half < 2; ++half) {
                SCOPED_TRACE(page * 10 + half);
                const Decoded* block = screens.Block(g.first + 2 * page + half);
                ASSERT_NE(block, nullptr);
                EXPECT_TRUE(block->valid) << block->Describe().toStdString();
                ASSERT_EQ(block->texts.size(), 2u) << block->Describe().toStdString();
                for (const auto& text : block->texts) {
                    EXPECT_EQ(text.object, 13 + page);
                    rows << text.text;
                }
                // The arrows above and below the scroll bar, without the one off the chart.
                const std::vector<ColourScreenDecoder::Instruction> hidden = block->All(0x53);
                if (g.type == GameType::JoypadText && half == 1) {
                    EXPECT_EQ(block->All(0x51).size(), 2u) << block->Describe().toStdString();
                    std::vector<int> hiddenArrows;
                    for (const auto& h : hidden)
                        hiddenArrows.push_back(h.operands.at(0));
                    EXPECT_EQ(hiddenArrows, page == 0   ? std::vector<int>{18}
                                            : page == 2 ? std::vector<int>{19}
                                                        : std::vector<int>{});
                } else {
                    EXPECT_FALSE(block->Has(0x51));
                    EXPECT_TRUE(hidden.empty());
                }
            }
            ASSERT_EQ(rows.size(), textgame::kChartRows);
            for (int row = 0; row < textgame::kChartRows; ++row) {
                const QStringList symbols = rows[row].split('\t');
                ASSERT_EQ(symbols.size(), textgame::kChartColumns) << page << ' ' << row;
                // Plain characters read back as themselves, glyphs as stand-ins.
                for (int column = 0; column < textgame::kChartColumns; ++column) {
                    const QString symbol = textgame::ChartSymbol(page, column, row);
                    if (symbol[0].unicode() < 0x85) {
                        EXPECT_EQ(symbols[column], symbol) << page << ' ' << row << ' ' << column;
                    }
                }
            }
        }
        session.SetCurrentGame(nullptr, kIdleGameType);
    }
}

// What a chart symbol reads as on the handset: a character the handsets hold as itself, any other
// as one glyph of the fonts the program sends.
QString ChartCellOnHandset(const QString& symbol) {
    return symbol.at(0).unicode() < 0x85 ? symbol : QString(QChar(char16_t(0xFFFD)));
}

TEST_F(ColourTextGames, EverySymbolOfTheChartIsDrawnAndTypedWithItsOwnGlyph) {
    // The fonts as the program loads them at start.
    session.LoadHandsetFonts();
    for (int i = 0; i < wall.GetTileCount(); ++i)
        wall.GetTile(i)->m_shown = 1;
    session.SetWallArea(CRect(0, 0, 300, 200));
    // The text game, and the joypad text game over its open field; the chart's stored blocks from
    // 39 and 46.
    const struct {
        GameType type;
        int firstBlock;
        std::vector<int> keysToChart;
    } games[] = {{GameType::Text, 39, {Row(0), kChart}}, {GameType::JoypadText, 46, {kRight, kText, kChart}}};
    for (const auto& g : games) {
        SCOPED_TRACE(StoredValue(g.type));
        Play(g.type);
        SendAll();
        // The pages as stored: every cell holds its symbol.
        for (int page = 0; page < textgame::kChartPages; ++page) {
            QStringList rows;
            for (int half = 0; half < 2; ++half) {
                const Decoded* block = screens.Block(g.firstBlock + 2 * page + half);
                ASSERT_NE(block, nullptr) << page << ' ' << half;
                for (const auto& text : block->texts)
                    rows << text.text;
            }
            ASSERT_EQ(rows.size(), textgame::kChartRows) << page;
            for (int row = 0; row < textgame::kChartRows; ++row) {
                const QStringList cells = rows[row].split('\t');
                ASSERT_EQ(cells.size(), textgame::kChartColumns) << page << ' ' << row;
                for (int column = 0; column < textgame::kChartColumns; ++column) {
                    const QString symbol = textgame::ChartSymbol(page, column, row);
                    EXPECT_EQ(cells[column], ChartCellOnHandset(symbol))
                        << "page " << page + 1 << " row " << row << " column " << column << ": U+"
                        << QString::number(symbol.at(0).unicode(), 16).toStdString();
                }
            }
        }

        // Walked key by key: each symbol chosen is typed into the field as itself.
        for (int key : g.keysToChart)
            Press(key);
        for (int page = 0; page < textgame::kChartPages; ++page) {
            if (page > 0)
                Press(kPageDown);
            ASSERT_EQ(chip->m_gameCounters[3], page);
            Inserted();
            for (int row = 0; row < textgame::kChartRows; ++row) {
                for (int column = 0; column < textgame::kChartColumns; ++column) {
                    const QString symbol = textgame::ChartSymbol(page, column, row);
                    const std::string where = "page " + std::to_string(page + 1) + " row " +
                                              std::to_string(row) + " column " + std::to_string(column) +
                                              ": U+" +
                                              QString::number(symbol.at(0).unicode(), 16).toStdString();
                    Press(Column(column));
                    Press(Row(row));
                    EXPECT_EQ(Inserted(), QStringList{ChartCellOnHandset(symbol)}) << where;
                    // A glyph of the symbol itself went to the handsets, in the chart's font.
                    if (ChartCellOnHandset(symbol) != symbol) {
                        const CKV2Font* glyph = driver.GetFonts().FindGlyph(symbol.at(0).unicode(), 2);
                        ASSERT_NE(glyph, nullptr) << where;
                        EXPECT_GE(glyph->m_number, 0) << where;
                    }
                }
            }
        }
        session.SetCurrentGame(nullptr, kIdleGameType);
    }
}

TEST_F(ColourTextGames, JoypadTextOffersTheSymbolChartOverItsOpenTextField) {
    for (int i = 0; i < wall.GetTileCount(); ++i)
        wall.GetTile(i)->m_shown = 1;
    session.SetWallArea(CRect(0, 0, 300, 200));
    Play(GameType::JoypadText);
    SendAll();
    Press(kRight);
    ASSERT_TRUE(chip->IsOnWall());
    tile* under = wall.GetTileAt(chip->m_column, chip->m_row);
    ASSERT_NE(under, nullptr);

    // The field open brings the chart's blocks and the arrow icons along.
    Press(kText);
    const Decoded* shown = screens.LastScreen(kHandset);
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->HasRegister(5, 46, 6)) << shown->Describe().toStdString();
    EXPECT_TRUE(shown->HasRegister(3, 17, 5)) << shown->Describe().toStdString();
    screens.Clear();

    auto pointer = [](const Decoded* frame) {
        const std::vector<ColourScreenDecoder::Instruction> moves = frame->All(0x61);
        return moves.size() == 1 ? moves[0].operands : std::vector<int>();
    };
    // "," shows the first page's chart object at the pointer's column and row.
    Press(kChart);
    shown = screens.LastScreen(kHandset);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->SelectedObjects(), std::vector<int>{13});
    EXPECT_EQ(pointer(shown), (std::vector<int>{0, 0}));
    EXPECT_TRUE(shown->Has(0x0D));
    // ")" turns to the next page, its pointer on the first row; "(" back, on the last row; no
    // page before the first.
    Press(kPageDown);
    shown = screens.LastScreen(kHandset);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->SelectedObjects(), (std::vector<int>{14, 7}));
    EXPECT_EQ(pointer(shown), (std::vector<int>{255, 0}));
    Press(kPageDown);
    Press(kPageUp);
    shown = screens.LastScreen(kHandset);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->SelectedObjects(), (std::vector<int>{14, 7}));
    EXPECT_EQ(pointer(shown), (std::vector<int>{255, 3}));
    EXPECT_EQ(chip->m_gameCounters[3], 1);
    Press(kPageUp);
    const size_t frames = screens.Screens(kHandset).size();
    Press(kPageUp);
    EXPECT_EQ(screens.Screens(kHandset).size(), frames);
    EXPECT_EQ(chip->m_gameCounters[3], 0);

    // A column and a row put that symbol into the open field (object 8); "," then shows the
    // chart where the pointer stands, and the field stays open.
    Press(kPageDown);
    screens.Clear();
    Press(Column(2));
    Press(Row(1));
    QStringList inserted;
    for (const Decoded& c : screens.Screens(kHandset))
        for (const auto& t : c.texts)
            if (t.op == 0x30 && t.id == 8)
                inserted << t.text;
    ASSERT_EQ(inserted.size(), 1);
    EXPECT_EQ(chip->m_gameCounters[2], 1);
    Press(kChart);
    shown = screens.LastScreen(kHandset);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->SelectedObjects(), std::vector<int>{14});
    EXPECT_EQ(pointer(shown), (std::vector<int>{2, 1}));

    // The text the handset then sends reaches the game: into the bank, bound to the tile.
    Send(QByteArray("x") + textgame::ChartSymbol(0, 0, 0).toLatin1());
    ASSERT_EQ(bank.entries.size(), 1u);
    EXPECT_EQ(bank.entries[0]->m_text, QStringLiteral("x@"));
    EXPECT_EQ(bank.entries[0]->m_tile, under);
    EXPECT_EQ(Recorded(), QStringList{"[" + under->m_faceText + "] x@"});
    EXPECT_EQ(chip->m_gameCounters[2], 0);

    // Any other key with the field open leaves the chart for the typing screen.
    Press(kText);
    Press(kChart);
    Press(kDown);
    shown = screens.LastScreen(kHandset);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->SelectedObjects(), std::vector<int>{8});
}

} // namespace
