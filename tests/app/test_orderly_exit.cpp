// The program's end while its threads are at work: started as a teacher starts it, a receiver found
// and set up by the window's session timer, a long activity shown in the overview whose workers
// are still drawing its pages, and then the application object ends. The receiver's threads and
// the overview's workers use the application (its log, its texts): each ends before the
// application leaves its slot, so that the device is never touched once it has, and the receiver
// says goodbye in the log before the run's last line. A page the side pane's text view is still
// reading in its reader process when the program ends: the reader ends with the program. The
// overview's workers have stopped once the application has ended its threads. Run under
// ThreadSanitizer and AddressSanitizer as docs/TESTING.md says, repeated.

#include "app/SerialRoom.h"
#include "app/StartupTestSupport.h"
#include "app/WordTilePages.h"

#include "handsets/FirstGenSerialReceiver.h"
#include "handsets/KV2Receiver.h"
#include "handsets/SessionReceivers.h"
#include "platform/framework/CommandIds.h"
#include "services/CommandIds.h"
#include "support/FakeClock.h"
#include "support/PageReaderStandIns.h"
#include "support/SimulatedColourReceiver.h"
#include "support/WaitForEvent.h"
#include "support/WatchedReceivers.h"
#include "ui/BankPanes.h"
#include "ui/MainFrame.h"
#include "ui/RemoteTextBrowser.h"
#include "ui/SidePanes.h"
#include "ui/ThumbsView.h"

#include <QWindow>

#include <atomic>
#include <cerrno>
#include <functional>
#include <memory>

#include <signal.h>

namespace {

class OrderlyExit : public AppTest {
protected:
    // The program as a teacher starts it, on a clock that moves by itself.
    std::unique_ptr<CZephkoraApp> Start() {
        auto app = std::make_unique<CZephkoraApp>();
        EXPECT_TRUE(app->InitInstance());
        return app;
    }
    // The window's session timer, once the clock has moved on by the timer's interval.
    void Tick(CZephkoraApp& app) {
        CMainFrame* frame = app.GetMainFrame();
        steps.now += uint32_t(std::max(frame->GetTimerInterval(CMainFrame::TIMER_SESSION_POLL), 1));
        frame->OnTimer(CMainFrame::TIMER_SESSION_POLL);
    }
    // A new activity of thirty-one pages of word tiles (or as many as asked, with four times the
    // tiles, smaller), then the overview: its workers draw the pages while the window goes on.
    void ShowBusyOverview(CZephkoraApp& app, int pages = 31, bool manyTiles = false) {
        Trigger(ID_FILE_NEW);
        CZephkoraDoc* doc = ActiveActivity(app);
        ASSERT_NE(doc, nullptr);
        AddWordTilePages(
            *doc, pages - 1, 2, [] { Trigger(ID_PAGE_ADD); },
            manyTiles ? WordTileLayout{48, 8, 1} : WordTileLayout{});
        Trigger(ID_PAGE_FIRST);
        doc->SetModifiedFlag(false);
        CThumbsView* overview = app.GetMainFrame()->EnterOverview();
        ASSERT_NE(overview, nullptr);
        overview->repaint();
        ASSERT_FALSE(doc->ThumbnailsArrived()) << "the overview's workers had nothing left to draw";
    }
    // The log's lines from the receiver's goodbye on: it comes before the run's last line.
    static void ExpectGoodbyeBeforeTheLastLine(const QStringList& log) {
        ASSERT_FALSE(log.isEmpty());
        EXPECT_EQ(log.last(), QStringLiteral("Zephkora Exit#"));
        const qsizetype goodbye = log.lastIndexOf(QStringLiteral("shutting down receiver..."));
        ASSERT_GE(goodbye, 0) << "the receiver was not shut down";
        EXPECT_EQ(log.value(goodbye + 1), QStringLiteral("receiver shutdown"));
    }

    SteppingClock steps{5};
};

// The text bank's panes the main window fills, handed to the application as it makes the window:
// the application's end empties them right after it has ended its threads, and the test looks at
// that moment.
class PanesAtTheEnd : public CBankPanes {
public:
    bool HasTextBankPane() const override { return true; }
    void ClearTextBankList() override {
        if (onCleared)
            onCleared();
    }
    std::function<void()> onCleared;
};

} // namespace

// The colour receiver set up, its reader held in a read at the moment of the end: its threads are
// joined and its device closed while the application is still in its slot, never after.
TEST_F(OrderlyExit, TheColourReceiversThreadsAndTheOverviewsWorkersEndBeforeTheApplication) {
    TestSandbox sandbox;
    SerialPortListKept noSerialPorts(",");
    SimulatedColourReceiver sim;
    std::atomic<bool> ending{false};
    std::atomic<int> usedAfterTheEnd{0};
    sim.onDeviceUse = [&] {
        if (ending && !AfxGetApp())
            ++usedAfterTheEnd;
    };
    std::unique_ptr<CZephkoraApp> app = Start();
    ASSERT_NE(app, nullptr);
    {
        const ColourLinkWatch watch(app->m_session);
        app->m_session.ConnectReceiver();
        ASSERT_TRUE(app->m_session.IsColourReceiver()) << "the colour receiver was not found";
        CInterface_KV2_HID& colour = ColourReceiverOf(app->m_session);
        for (int i = 0; i < 400 && colour.IsSetupPending(); ++i)
            Tick(*app);
        ASSERT_FALSE(colour.IsSetupPending());
        ASSERT_TRUE(colour.IsReaderRunning() && colour.IsWriterRunning());
    }
    ShowBusyOverview(*app);
    const QString logPath = app->LogFilePath();

    sim.HoldReads(true);
    ASSERT_TRUE(sim.WaitForRead());
    ending = true;
    app.reset();
    EXPECT_EQ(usedAfterTheEnd.load(), 0)
        << "the colour receiver's device was used after the application ended";
    ExpectGoodbyeBeforeTheLastLine(LogTexts(logPath));
}

// The first-generation serial receiver found on its port and set up: it is shut down, and the
// overview's workers stopped, before the run's last line.
TEST_F(OrderlyExit, TheFirstGenerationReceiverAndTheOverviewsWorkersEndBeforeTheApplication) {
    TestSandbox sandbox;
    SerialRoom room;
    std::unique_ptr<CZephkoraApp> app = Start();
    ASSERT_NE(app, nullptr);
    CInterface_KV1_VCOM& serial = FirstGenSerialReceiverOf(app->m_session);
    app->m_session.ConnectReceiver();
    for (int i = 0; i < 1000 && app->m_session.GetCurrentReceiver() != &serial; ++i)
        Tick(*app);
    ASSERT_EQ(app->m_session.GetCurrentReceiver(), &serial) << "the serial receiver was not found";
    for (int i = 0; i < 1000 && serial.IsSetupPending(); ++i)
        Tick(*app);
    ASSERT_FALSE(serial.IsSetupPending());
    ShowBusyOverview(*app);
    const QString logPath = app->LogFilePath();

    app.reset();
    ExpectGoodbyeBeforeTheLastLine(LogTexts(logPath));
}

// The overview of a long activity still at work when the program ends: the application stops its
// workers as it ends its threads, before anything they use goes. At its next step (the text bank's
// pane emptied) every page is the application thread's again: nothing is left for a worker to draw,
// and waiting for the thumbnails on their way brings none.
TEST_F(OrderlyExit, TheOverviewsWorkersHaveStoppedOnceTheApplicationHasEndedItsThreads) {
    TestSandbox sandbox;
    SerialPortListKept noSerialPorts(",");
    PanesAtTheEnd panes;
    auto app = std::make_unique<CZephkoraApp>();
    app->m_bankPanes = &panes;
    ASSERT_TRUE(app->InitInstance());
    ASSERT_TRUE(PumpUntil([&] {
        const QWindow* shown = app->GetMainFrame()->windowHandle();
        return shown && shown->isExposed();
    }));
    // Enough pages that their thumbnails take the workers a while, however quick the machine.
    ShowBusyOverview(*app, 80, true);
    CZephkoraDoc* doc = ActiveActivity(*app);
    ASSERT_NE(doc, nullptr);
    const auto drawn = [doc] {
        int pages = 0;
        for (int i = 0; i < doc->GetPageCount(); ++i)
            pages += doc->GetPage(i)->GetThumbnailBitmap().isNull() ? 0 : 1;
        return pages;
    };
    // The workers are at it: a thumbnail besides the page shown has arrived, and not every one.
    ASSERT_TRUE(PumpUntil([&] { return drawn() > 1; }));
    ASSERT_LT(drawn(), doc->GetPageCount()) << "the overview's workers had nothing left to draw";

    int emptied = 0;
    int drawnAfterTheEnd = 0;
    panes.onCleared = [&] {
        ++emptied;
        const int before = drawn();
        doc->FinishThumbnails();
        drawnAfterTheEnd = drawn() - before;
    };
    app.reset();
    ASSERT_GE(emptied, 1) << "the application's end did not empty the text bank's pane";
    EXPECT_EQ(drawnAfterTheEnd, 0)
        << "the overview's workers were still drawing pages after the application had "
           "ended its threads";
}

// The text bank's pane shows the service's words while their reader still reads: the program's end
// ends the reader, which is never left running on its own.
TEST_F(OrderlyExit, APageReaderStillReadingEndsWithTheProgram) {
    TestSandbox sandbox;
    SerialPortListKept noSerialPorts(",");
    std::unique_ptr<CZephkoraApp> app = Start();
    ASSERT_NE(app, nullptr);
    CSearchBar* bank = app->GetMainFrame()->GetTextBank();
    ASSERT_NE(bank, nullptr);
    bank->ShowText(QStringLiteral("<p>Willkommen</p>"));
    auto* notice = app->GetMainFrame()->findChild<CRemoteTextBrowser*>(QStringLiteral("notice"));
    ASSERT_NE(notice, nullptr) << "the pane shows no text of its own";
    const QString pidFile = sandbox.Path() + "/reader.pid";
    const QString busy = PageReaderStandIn(sandbox.Path(), "busy", StandInRecords(StandInBlocks()),
                                           "echo $$ > '" + pidFile + "'\nwhile :; do :; done");
    notice->SetReaderProgram(busy);
    notice->SetReaderLimits({std::chrono::hours(1), std::chrono::hours(1)});
    notice->ShowPage(QStringLiteral("<p>Neuigkeiten</p>"));
    ASSERT_TRUE(PumpUntil([&] { return notice->document()->blockCount() == 2 && QFile::exists(pidFile); }));
    ASSERT_TRUE(notice->IsReading());
    const pid_t reader = ReadFileBytes(pidFile).trimmed().toInt();
    ASSERT_GT(reader, 0);

    app.reset();
    errno = 0;
    EXPECT_EQ(::kill(reader, 0), -1);
    EXPECT_EQ(errno, ESRCH) << "the reader " << reader << " still runs after the program ended";
}
