#pragma once
// The rank games' tests: the session starts a rank game on a wall of its own through the real
// colour driver, pupils press keys on simulated handsets, and what the handsets were sent is
// decoded.

#include "ColourReceiverFixture.h"
#include "session/Game.h"
#include "support/ColourScreenDecoder.h"
#include "wall/Tile.h"
#include "wall/Wall.h"
#include "wizard/GeneratorChecks.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <atomic>

namespace ranktest {

// The page as the window shows it while the game runs.
constexpr CWallDrawContext kGameShown{
    .sessionIdle = false, .chipsHangBelowTiles = false, .desktopOverlay = false};

constexpr int kDown = 11;
constexpr int kUp = 13;
constexpr int kSubmit = 32;
constexpr int kMode = 35;

// The activity the game runs on, active in the main window, which keeps the status line.
class RankDocument : public ReceiverTestDocument {
public:
    bool IsActivityDoc() const override { return true; }
};
class RankHost : public ReceiverTestHost {
public:
    CDocument* GetActiveDocument() const override { return document; }
    void SetProgress(const QString& text, int, int) override { status = text; }
    CDocument* document = nullptr;
    QString status;
};

class RankKeys : public ColourReceiverTest {
protected:
    void SetUp() override {
        ColourReceiverTest::SetUp();
        rankHost.document = &activity;
        session.SetHost(&rankHost);
        UseClock(std::make_unique<SteppingClock>(5));
        ConnectAndPlay();
        session.SetWallArea(CRect(20, 2, 620, 402));
    }
    void TearDown() override {
        driver.SetCommitObserver(nullptr);
        session.SetCurrentGame(nullptr, kIdleGameType);
        session.SetMode(SessionMode::Idle);
    }
    // A row of equal tiles named "one", "two", ... on a wall of that many columns.
    void Row(int tiles) {
        static const char* const kNames[] = {"one", "two", "three", "four", "five", "six", "seven", "eight"};
        wall.m_columns = tiles;
        wall.m_rows = 1;
        wall.SetType(WizardKind::BlankGrid);
        for (int i = 0; i < tiles; ++i)
            wall.AddTile(i, 0, 1, 1)->m_faceText = QString::fromLatin1(kNames[i % 8]);
    }
    // The game of the type starts on the wall with the handsets given.
    void Play(GameType type, std::initializer_list<int> handsets) {
        for (int id : handsets)
            ASSERT_NE(session.ConnectHandset(id, -1, false, 0), nullptr);
        game = session.GetGameOfType(type);
        ASSERT_NE(game, nullptr);
        game->Attach(&session);
        session.SetCurrentGame(game);
        driver.SetCommitObserver([this](const COutCom& c) { screens.Add(c); });
        session.StartGame(&wall);
        ASSERT_EQ(session.GetCurrentGame(), game);
    }
    void Press(int handset, int key) {
        sim.InjectKeys({{handset, key}});
        Tick(1);
    }
    void Keys(int handset, std::initializer_list<int> keys) {
        for (int key : keys)
            Press(handset, key);
    }
    CChip* Chip(int handset) const { return session.FindChip(handset); }
    // The pupil's ranking as item indexes, best first.
    std::vector<int> Ranking(int handset, int items) const {
        std::vector<int> ranking;
        for (int p = 0; p < items; ++p)
            ranking.push_back(Chip(handset)->GetItemChoice(p));
        return ranking;
    }
    std::vector<int> RankSums() const {
        std::vector<int> sums;
        for (int i = 0; i < session.GetItemCount(); ++i)
            sums.push_back(session.GetOptionRankSum(i));
        return sums;
    }
    QString Cell(int tileIndex) const {
        const tile* t = wall.GetTile(tileIndex);
        return QStringLiteral("%1,%2").arg(t->m_column).arg(t->m_row);
    }
    // The badge each tile shows after the game drew the wall.
    std::vector<int> Badges() {
        QImage image(640, 420, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            wall.LayoutTiles(CRect(20, 2, 620, 402));
            game->Draw(painter, CRect(20, 2, 620, 402), &wall, kGameShown);
        }
        std::vector<int> badges;
        for (int i = 0; i < wall.GetTileCount(); ++i)
            badges.push_back(wall.GetTile(i)->m_badgeValue);
        return badges;
    }
    // The signal codes the handset was sent (7 locked, 8 open again).
    std::vector<int> Signals(int handset) const {
        std::vector<int> codes;
        for (const auto& c : screens.Screens(handset))
            if (c.bytes.size() == 4 && c.bytes[3] >= 0x20 && c.bytes[3] < 0x30)
                codes.push_back(c.bytes[3] - 0x20);
        return codes;
    }

    RankDocument activity;
    RankHost rankHost;
    CWall wall;
    CGame* game = nullptr;
    ColourScreenDecoder screens;
};

} // namespace ranktest

using namespace ranktest;
