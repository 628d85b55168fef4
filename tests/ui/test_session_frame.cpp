// The main window and the session engine: the poll timer runs the session's tick, the window's
// device notices reach the session, and the receivers' set-up progress shows on the status bar.

#include "ViewTestSupport.h"

#include "games/Interactive.h"
#include "games/SessionHost.h"
#include "services/TextHelpers.h"
#include "support/FakeClock.h"
#include "support/RecordingDriver.h"
#include "ui/ZephkoraStatusBar.h"

#include <QLabel>
#include <QProgressBar>

namespace {

// Checks the wiring between the main window, the session and a receiver driver, with a recording
// driver standing in for hardware. The fixture attaches the session to the frame and makes the
// driver its current receiver, so timer ticks and device notices go in through the frame. Results
// are read back from the session, the driver's call record and the status bar widgets. Each test
// builds its own fixture, so no connected handset or receiver state carries over.
struct SessionFrame : ViewFixture {
    FakeClock clock;
    CRecordingDriver driver;

    SessionFrame() {
        frame->AttachSession(&app.session);
        driver.Initialise(&app.session);
        app.session.SetCurrentReceiver(&driver);
    }
    // This body runs before the driver member and then the base class are destroyed. Clearing the
    // receiver here keeps the session, which outlives the driver, from holding a dangling pointer.
    ~SessionFrame() {
        app.session.SetCurrentReceiver(nullptr);
        frame->AttachSession(nullptr);
    }
};

} // namespace

TEST(SessionFrame, ThePollTimerRunsTheSessionsTickWithTheActiveDocument) {
    SessionFrame f;
    EXPECT_TRUE(f.frame->HasTimer(CMainFrame::TIMER_SESSION_POLL));
    EXPECT_EQ(f.frame->GetTimerInterval(CMainFrame::TIMER_SESSION_POLL), CWnd::kShortestTimer);
    f.driver.incoming = {Key(21, 4)};
    // Calling the handler directly runs one tick without an event loop or any waiting.
    f.frame->OnTimer(CMainFrame::TIMER_SESSION_POLL);
    EXPECT_TRUE(f.driver.calls.contains("PollInput"));
    // No game runs on the active document: the key joined its handset.
    EXPECT_NE(f.app.session.FindChip(21), nullptr);
    EXPECT_TRUE(f.driver.GetKeys().empty());

    // Detached, the timer stops.
    f.frame->AttachSession(nullptr);
    // The fixture's destructor detaches again after this, so AttachSession(nullptr) must tolerate
    // a repeated call.
    EXPECT_FALSE(f.frame->HasTimer(CMainFrame::TIMER_SESSION_POLL));
    EXPECT_EQ(f.app.session.GetHost(), nullptr);
}

TEST(SessionFrame, DeviceNoticesReachTheSessionExceptARemovalDuringAFirmwareUpdate) {
    SessionFrame f;
    ASSERT_TRUE(f.app.session.IsReceiverConnected());
    f.driver.firmwareRunning = 1;
    f.frame->OnDeviceChange(false, QStringLiteral("/dev/hidraw3"));
    EXPECT_TRUE(f.app.session.IsReceiverConnected());

    // The same removal notice is sent again with only this flag changed, so the flag alone
    // accounts for the different outcome.
    f.driver.firmwareRunning = 0;
    f.frame->OnDeviceChange(false, QStringLiteral("/dev/hidraw3"));
    EXPECT_FALSE(f.app.session.IsReceiverConnected());
    // Plugged in again under another node.
    f.frame->OnDeviceChange(true, QStringLiteral("/dev/hidraw5"));
    EXPECT_TRUE(f.app.session.IsReceiverConnected());
}

TEST(SessionFrame, SetupProgressAndTheConnectionLineShowOnTheStatusBar) {
    SessionFrame f;
    CSessionHost* host = f.app.session.GetHost();
    ASSERT_NE(host, nullptr);
    QProgressBar* bar = f.frame->GetStatusBar()->m_pProgressBar;
    QLabel* label = f.frame->GetStatusBar()->m_pStatusLabel;

    f.driver.ShowSetupProgress(3, 8, QStringLiteral("Sending fonts"));
    // isVisibleTo asks whether the bar would show if the frame did, so the check holds even while
    // the frame itself is not on screen.
    EXPECT_TRUE(bar->isVisibleTo(f.frame));
    EXPECT_EQ(bar->maximum(), 8);
    EXPECT_EQ(bar->value(), 3);
    EXPECT_EQ(label->text(), "Sending fonts");
    // This overload takes no total: the maximum must go from the earlier 8 to 100, or 40 would not
    // fit the range.
    f.driver.ShowSetupProgress(40, QStringLiteral("Starting"));
    EXPECT_EQ(bar->maximum(), 100);
    EXPECT_EQ(bar->value(), 40);
    f.driver.HideSetupProgress(QStringLiteral("Receiver ready"));
    EXPECT_FALSE(bar->isVisibleTo(f.frame));
    EXPECT_EQ(label->text(), "Receiver ready");

    EXPECT_EQ(host->GetActiveDocument(), f.frame->GetActiveDocument());
    f.app.receiverName = QStringLiteral("ZK.777");
    // The channel is stored from zero and shown from one, so 2 reads as "Channel 3".
    f.app.handsetChannel = 2;
    f.app.session.ConnectHandset(4, -1, false, 0);
    host->ShowConnectionStatus();
    EXPECT_EQ(f.frame->GetStatusBar()->m_pConnectionPane->text(), QStringLiteral("ZK.777  |  1") +
                                                                      QChar(0x00D7) + GetText(1018) +
                                                                      QStringLiteral("  |  Channel 3"));
    // A driver past its start asks the pane for the session's line when the message is cleared.
    f.app.session.ConnectHandset(5, -1, false, 0);
    f.driver.SetReceiverState(3);
    // The empty message must bring back a freshly built line: the count now reads 2, not the 1
    // shown earlier.
    host->SetStatusMessage(QString(), 0);
    EXPECT_EQ(f.frame->GetStatusBar()->m_pConnectionPane->text(), QStringLiteral("ZK.777  |  2") +
                                                                      QChar(0x00D7) + GetText(1018) +
                                                                      QStringLiteral("  |  Channel 3"));
}
