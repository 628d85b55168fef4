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

// The session's sets, as far as the document asks about their names.
class NamedSetsHost : public RecordingHost {
public:
    QStringList taken;
    bool HasResultSetNamed(const QString& name) const override { return taken.contains(name); }
};

TEST_F(DocSession, AGamesSetIsNamedAfterTheTitleThePageAndTheFirstNumberNoSetHasTaken) {
    // A title of fourteen letters and a character outside the basic plane: the cut after fifteen
    // code units would halve it.
    const QString wide = QStringLiteral("Fourteen chars") + QString::fromUtf8("\xF0\x9F\x8C\x8D") + "s";
    struct Case {
        const char* what;
        QString title;
        int pages;
        int page;
        WizardKind kind;
        QStringList taken;
        QStringList names; // of the sets made one after another
    } cases[] = {
        {"the title cut after fifteen characters, the page of five",
         "Capital cities quiz",
         5,
         2,
         WizardKind::WordGrid,
         {},
         {"Capital cities (3/5)-1", "Capital cities (3/5)-2"}},
        {"one page: no page", "Sums", 1, 0, WizardKind::Sums, {}, {"Sums-1", "Sums-2"}},
        {"a quiz's set holds all its pages",
         "Capital cities quiz",
         5,
         2,
         WizardKind::Quiz,
         {},
         {"Capital cities -1"}},
        {"names the session has are passed over, and their numbers used up",
         "Sums",
         1,
         0,
         WizardKind::Sums,
         {"Sums-1", "Sums-2", "Sums-4"},
         {"Sums-3", "Sums-5"}},
        {"a character is not cut in half", wide, 1, 0, WizardKind::WordGrid, {}, {"Fourteen chars-1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NamedSetsHost naming;
        naming.taken = c.taken;
        hosts.document = &naming;
        CZephkoraDoc doc(hosts);
        for (int page = 1; page < c.pages; ++page)
            doc.OnPageAdd();
        ASSERT_EQ(doc.GetPageCount(), c.pages);
        doc.m_nPage = c.page;
        doc.m_pWall = doc.GetPage(c.page);
        doc.m_pWall->SetType(c.kind);
        doc.SetTitle(c.title);
        for (const QString& name : c.names) {
            EXPECT_EQ(doc.NextResultSetName(), name);
            naming.taken << name;
        }
    }
}

} // namespace
