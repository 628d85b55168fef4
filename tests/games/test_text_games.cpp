// The text and number games and the joypad text game, game side: how each start leaves the wall
// and the pupils (their tiles with the answers on the tiles, the waiting column with the answers
// going into the text bank, the number game's tile holders and digit mode), a pupil joining while
// they run, and the joypad text game's count of texts on every tile, drawn into an image.

#include "GameSession.h"
#include "session/Chip.h"
#include "session/Game.h"
#include "session/Interactive.h"
#include "session/SessionHost.h"
#include "session/TextResource.h"
#include "support/RecordingDriver.h"
#include "support/SessionServices.h"
#include "wall/Tile.h"
#include "wall/Wall.h"

#include <QDir>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

class BankWindow : public CSessionHost {
public:
    void ShowSetupProgress(int, int, const QString&) override {}
    void HideSetupProgress(const QString&) override {}
    bool HasMainWindow() const override { return true; }
    void AddTextBankEntry(std::unique_ptr<CTextResource> entry) override {
        entries.push_back(std::move(entry));
    }
    int CountTextBankEntries(const tile* t) const override {
        int n = 0;
        for (const auto& entry : entries)
            n += entry->m_tile == t ? 1 : 0;
        return n;
    }
    std::vector<std::unique_ptr<CTextResource>> entries;
};

class TextGameStarts : public ::testing::Test {
protected:
    void SetUp() override {
        session.SetHost(&window);
        wall.m_columns = 3;
        wall.m_rows = 2;
        for (int i = 0; i < 6; ++i) {
            tile* t = wall.AddTile(i % 3, i / 3, 1, 1);
            t->m_faceText = QStringLiteral("Idea %1").arg(i + 1);
            t->m_number = i + 1;
        }
        for (int id = 1; id <= 8; ++id)
            ASSERT_NE(session.ConnectHandset(id, -1, false, 0), nullptr);
    }
    void TearDown() override {
        session.SetCurrentGame(nullptr, kIdleGameType);
        session.RemoveAllChips();
        session.SetHost(nullptr);
    }
    CGame* Start(GameType type, int choice) {
        session.SetTextEntryChoice(choice);
        CGame* game = session.GetGameOfType(type);
        game->Attach(&session);
        session.SetCurrentGame(game);
        session.StartGame(&wall);
        return game;
    }
    int OnWall() const { return session.CountChipsOnWall(); }

    SessionServices services;
    BankWindow window;
    GameSession session;
    CWall wall;
};

TEST_F(TextGameStarts, EachGameLeavesTheWallAndThePupilsReadyForItsTyping) {
    struct Case {
        GameType type;
        int choice;
        int onWall;             // chips on the wall after the start
        TextEntryMode textMode; // every chip's typing mode
        int page;               // the symbol page
        GameDisplay mode;       // the game's display mode
    };
    const Case cases[] = {
        {GameType::Text, 0, 6, TextEntryMode::SentenceCase, -1,
         GameDisplay::Chips}, // text, answers on the tiles: six tiles for eight pupils
        {GameType::Text, 1, 0, TextEntryMode::SentenceCase, -1,
         GameDisplay::Chips}, // text, answers into the bank: everyone waits
        {GameType::Number, 0, 6, TextEntryMode::Numeric, 0,
         GameDisplay::Chips}, // number: the digit mode, the first symbol page
        {GameType::Number, 1, 0, TextEntryMode::Numeric, 0, GameDisplay::Chips},
        {GameType::JoypadText, 0, 0, TextEntryMode::SentenceCase, 0,
         GameDisplay::Chips}, // joypad text: the pupils steer onto the wall themselves
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(StoredValue(c.type) * 10 + c.choice);
        CGame* game = Start(c.type, c.choice);
        EXPECT_EQ(OnWall(), c.onWall);
        EXPECT_EQ(game->GetMode(), c.mode);
        for (int i = 0; i < session.GetChipCount(); ++i) {
            const CChip* chip = session.GetChip(i);
            EXPECT_EQ(chip->m_textMode, c.textMode);
            EXPECT_EQ(chip->m_gameCounters[3], c.page);
            EXPECT_EQ(chip->GetGameScreen(), GameScreen::Waiting);
        }
        if (c.type != GameType::JoypadText) {
            EXPECT_EQ(session.GetChip(0)->GetLabelCountdown(), 75);
            EXPECT_EQ(wall.GetTile(0)->m_number, 0) << "the tile numbers are cleared";
        }
        // The first pupil on each tile holds it in the number game only.
        int holders = 0;
        for (int i = 0; i < session.GetChipCount(); ++i)
            holders += session.GetChip(i)->m_grab == TileHold::Holding ? 1 : 0;
        EXPECT_EQ(holders, c.type == GameType::Number && c.choice == 0 ? 6 : 0);
        session.SetCurrentGame(nullptr, kIdleGameType);
    }
}

TEST_F(TextGameStarts, APupilJoiningMidGameStartsAfresh) {
    CGame* text = Start(GameType::Text, 1);
    CChip* chip = session.GetChip(2);
    chip->SetGameScreen(GameScreen::TextEntry);
    chip->m_gameCounters[0] = 4;
    chip->m_gameCounters[3] = 2;
    text->OnChipJoined(chip, &session);
    EXPECT_EQ(chip->GetGameScreen(), GameScreen::Waiting);
    EXPECT_EQ(chip->m_gameCounters[0], 0);
    EXPECT_EQ(chip->m_gameCounters[3], -1);

    CGame* joypad = Start(GameType::JoypadText, 0);
    ASSERT_TRUE(chip->MoveTo(session, &wall, 1, 1, false));
    chip->m_gameCounters[1] = 1;
    joypad->OnChipJoined(chip, &session);
    EXPECT_TRUE(chip->IsWaiting());
    EXPECT_EQ(chip->m_gameCounters[1], 0);
    EXPECT_EQ(chip->m_screenDirty, 1);
}

// Writes down which typing screens a game asks the receiver for.
class TypingScreensDriver : public CRecordingDriver {
public:
    void TextScreenAll() override { calls << QStringLiteral("TextScreenAll"); }
    void TextScreenOne(CChip* chip) override { One("TextScreenOne", chip); }
    void NumberScreenAll() override { calls << QStringLiteral("NumberScreenAll"); }
    void NumberScreenOne(CChip* chip) override { One("NumberScreenOne", chip); }

private:
    void One(const char* name, CChip* chip) {
        calls << QStringLiteral("%1 %2").arg(QLatin1String(name)).arg(chip->m_handset);
    }
};

TEST_F(TextGameStarts, TheTextAndNumberGamesAskForTheirOwnScreensAndPages) {
    TypingScreensDriver driver;
    driver.Initialise(&session);
    session.SetCurrentReceiver(&driver);
    struct Case {
        GameType type;
        const char* all; // the screen the start sends every handset
        const char* one; // the screen a joining pupil gets
        int page;        // the joining pupil's symbol page
    };
    for (const Case& c : {Case{GameType::Text, "TextScreenAll", "TextScreenOne", -1},
                          Case{GameType::Number, "NumberScreenAll", "NumberScreenOne", 0}}) {
        SCOPED_TRACE(StoredValue(c.type));
        driver.calls.clear();
        CGame* game = Start(c.type, 1);
        EXPECT_TRUE(driver.calls.contains(QLatin1String(c.all))) << driver.calls.join(u',').toStdString();
        CChip* chip = session.GetChip(2);
        chip->m_screenDirty = 0;
        chip->m_gameCounters[3] = 5;
        driver.calls.clear();
        game->OnChipJoined(chip, &session);
        EXPECT_EQ(driver.calls,
                  QStringList{QStringLiteral("%1 %2").arg(QLatin1String(c.one)).arg(chip->m_handset)});
        EXPECT_EQ(chip->m_gameCounters[3], c.page);
        EXPECT_EQ(chip->m_screenDirty, 1);
        game->SendToHandsets();
        EXPECT_EQ(driver.calls.last(), QLatin1String(c.all));
        session.SetCurrentGame(nullptr, kIdleGameType);
    }
    session.SetCurrentReceiver(nullptr);
}

TEST_F(TextGameStarts, JoypadTextShowsHowManyTextsEveryTileHas) {
    CGame* game = Start(GameType::JoypadText, 0);
    // Three texts to the first tile, one to the fifth, one to no tile.
    CChip* chip = session.GetChip(0);
    for (int n : {0, 0, 0, 4, -1}) {
        chip->m_text = QStringLiteral("text for %1").arg(n);
        window.AddTextBankEntry(std::make_unique<CTextResource>(*chip, n >= 0 ? wall.GetTile(n) : nullptr));
    }
    // A page to look at: coloured tiles, two pupils standing on tiles.
    wall.m_colour.SetRGB(240, 240, 210);
    for (int i = 0; i < wall.GetTileCount(); ++i) {
        tile* t = wall.GetTile(i);
        t->m_faceFill.SetRGB(40 + 25 * i, 90, 200 - 20 * i);
        t->m_shape = 3;
        t->UpdateShades();
    }
    wall.UpdateAllShades();
    ASSERT_TRUE(session.GetChip(1)->MoveTo(session, &wall, 0, 0, false));
    ASSERT_TRUE(session.GetChip(2)->MoveTo(session, &wall, 1, 1, false));
    const CRect area(0, 0, 480, 240);
    session.SetWallArea(area);
    wall.LayoutTiles(area);
    wall.ScaleTileFonts(area);
    // The page as the window shows it while the game runs.
    const CWallDrawContext page{.sessionIdle = false, .chipsHangBelowTiles = false, .desktopOverlay = false};
    wall.CreateBuffers(area, page);
    wall.RenderToDC(area, page);
    QImage image(480, 240, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainter g(&image);
        wall.BlitBuffer(g, area);
        wall.DrawTiles(g, area, DrawMode::Plain);
        session.DrawGame(g, area, &wall, page);
    }
    const int expected[6] = {3, 0, 0, 0, 1, 0};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(wall.GetTile(i)->m_badgeValue, expected[i]) << "tile " << i;
    EXPECT_EQ(game->GetType(), GameType::JoypadText);
    QDir().mkpath(QStringLiteral("test-output/games"));
    EXPECT_TRUE(image.save(QStringLiteral("test-output/games/joypad_text_counts.png")));
}

} // namespace
