// The activity document's handset games without a main window: no game can start, and stopping
// always ends the game the session holds (the program closes through it) and clears the numbers.

#include "DocTestSupport.h"

#include "session/Interactive.h"
#include "support/FakeClock.h"
#include "wall/Tile.h"

namespace {

using DocSession = DocTest;

// The main window's part in the game's tick: it asks the application's session whether the tick
// is due and counts the ticks run.
class TickingHost : public RecordingHost {
public:
    explicit TickingHost(CInteractive& session) : m_session(session) {}
    bool TakeGameTick(uint32_t now) override { return m_session.TakeGameTick(now); }
    void RunGameTick(CWall*) override { ++ticks; }
    int ticks = 0;

private:
    CInteractive& m_session;
};

TEST_F(DocSession, AGameTickRunsAtMostOnceInAQuarterSecondWhicheverDocumentAsks) {
    // Each test starts a new application: its session paces its own game from the start.
    FakeClock clock;
    TickingHost ticking(app->m_session);
    hosts.document = &ticking;
    CZephkoraDoc doc(hosts);
    doc.OnSessionTick();
    EXPECT_EQ(ticking.ticks, 0) << "no tick asked for";
    app->m_session.RequestGameTick();
    doc.OnSessionTick();
    EXPECT_EQ(ticking.ticks, 1);
    // The next request waits until a quarter second has gone by, and is kept until then.
    app->m_session.RequestGameTick();
    clock.ticks += 250;
    doc.OnSessionTick();
    EXPECT_EQ(ticking.ticks, 1);
    clock.ticks += 1;
    doc.OnSessionTick();
    EXPECT_EQ(ticking.ticks, 2);
    // Another document showing the game keeps the same pace.
    CZephkoraDoc other(hosts);
    app->m_session.RequestGameTick();
    clock.ticks += 100;
    other.OnSessionTick();
    EXPECT_EQ(ticking.ticks, 2);
    clock.ticks += 151;
    other.OnSessionTick();
    EXPECT_EQ(ticking.ticks, 3);
}

TEST_F(DocSession, WithoutAMainWindowNoGameStarts) {
    CZephkoraDoc doc(hosts);
    ASSERT_EQ(doc.m_pSession, &app->m_session);
    app->m_session.SetMode(SessionMode::Paused);
    EXPECT_FALSE(doc.StartGame(1));
    EXPECT_FALSE(doc.StartGame(0));
    EXPECT_TRUE(messages.isEmpty()) << "nothing is asked";
    EXPECT_TRUE(app->m_session.IsMode(SessionMode::Paused));
    EXPECT_EQ(app->m_session.GetCurrentGame(), nullptr);
    EXPECT_EQ(doc.m_pVotedSet, nullptr);
    app->m_session.SetMode(SessionMode::Idle);
}

TEST_F(DocSession, StopEndsTheGameAndClearsEveryPagesNumbersWithoutAReceiver) {
    CZephkoraDoc doc(hosts);
    doc.OnPageAdd();
    ASSERT_EQ(doc.GetPageCount(), 2);
    for (int page = 0; page < 2; ++page) {
        tile* t = doc.GetPage(page)->AddTile(0, 0, 1, 1);
        t->m_number = page + 1;
    }
    app->m_session.SetCurrentGame(app->m_session.GetGameOfType(GameType::PublicPoll));
    app->m_session.SetMode(SessionMode::Running);
    ASSERT_EQ(app->m_session.GetCurrentReceiver(), nullptr);

    EXPECT_TRUE(doc.StopGame(0));
    EXPECT_TRUE(app->m_session.IsMode(SessionMode::Idle));
    EXPECT_EQ(app->m_session.GetCurrentGame(), nullptr);
    for (int page = 0; page < 2; ++page)
        EXPECT_EQ(doc.GetPage(page)->CountNumberedTiles(), 0) << page;
}

TEST_F(DocSession, TheSessionCommandsDoNothingWithoutASession) {
    CZephkoraDoc doc(hosts);
    doc.m_pWall->AddTile(0, 0, 1, 1)->m_number = 1;
    const QString before = Log();
    doc.OnPause();
    doc.PollSnapshot();
    doc.ShowVotedSetAnalysis(0);
    doc.OnChangeView();
    EXPECT_TRUE(app->m_session.IsMode(SessionMode::Idle));
    const QString added = Log().mid(before.size());
    EXPECT_FALSE(added.contains("Pause")) << added.toStdString();
    EXPECT_FALSE(added.contains("Poll Snapshot"));
    EXPECT_FALSE(added.contains("Show Analysis"));
    // Without a tick of its own, a document that runs no game draws nothing and keeps its page.
    doc.OnSessionTick();
    EXPECT_EQ(doc.m_pWall->CountNumberedTiles(), 1);
}

} // namespace
