// The main window and the session engine: the poll timer runs the session's tick, the window's
// device notices reach the session, and the receivers' set-up progress shows on the status bar.

#include "ViewTestSupport.h"
#include "support/TestDocHosts.h"

#include "app/StartupTestSupport.h"
#include "document/DocInputHost.h"
#include "document/VoteDoc.h"
#include "document/ZephkoraDoc.h"
#include "results/RecordSet.h"
#include "services/CommandIds.h"
#include "services/TextHelpers.h"
#include "session/Interactive.h"
#include "session/SessionHost.h"
#include "support/FakeClock.h"
#include "support/RecordingDriver.h"
#include "support/RecordingGame.h"
#include "ui/Ribbon.h"
#include "ui/ZephkoraStatusBar.h"
#include "ui/framework/RibbonControls.h"

#include <QLabel>
#include <QProgressBar>

namespace {

// Drives the main window with a fake clock and a recording driver as the current receiver, and
// checks what passes between window, session and driver. Keys put in driver.incoming enter through
// OnTimer and end at a handset or, while a game runs, at the game's document; progress and status
// lines travel back to the status bar through the host that GetHost returns. The constructor makes
// both connections and the destructor undoes them. The session outlives the games and documents
// that tests create locally, so those tests clear them from the session before returning.
struct SessionFrame : ViewFixture {
    FakeClock clock;
    CRecordingDriver driver;

    SessionFrame() {
        frame->AttachSession(&app.m_session);
        driver.Initialise(&app.m_session);
        app.m_session.SetCurrentReceiver(&driver);
    }
    // The driver is a member here and is destroyed before the base's app and session, so the
    // session must let go of it first.
    ~SessionFrame() {
        app.m_session.SetCurrentReceiver(nullptr);
        frame->AttachSession(nullptr);
    }
};

} // namespace

TEST(SessionFrame, ThePollTimerRunsTheSessionsTickWithTheActiveDocument) {
    SessionFrame f;
    EXPECT_TRUE(f.frame->HasTimer(CMainFrame::TIMER_SESSION_POLL));
    EXPECT_EQ(f.frame->GetTimerInterval(CMainFrame::TIMER_SESSION_POLL), 10);
    // Key 4 from handset 21: the tick takes it out of the driver's queue, and as no chip 21 exists
    // yet, one is made for it.
    f.driver.incoming = {Key(21, 4)};
    f.frame->OnTimer(CMainFrame::TIMER_SESSION_POLL);
    EXPECT_TRUE(f.driver.calls.contains("PollInput"));
    // No game runs on the active document: the key joined its handset.
    EXPECT_NE(f.app.m_session.FindChip(21), nullptr);
    EXPECT_TRUE(f.driver.GetKeys().empty());

    // Detached, the timer stops.
    f.frame->AttachSession(nullptr);
    EXPECT_FALSE(f.frame->HasTimer(CMainFrame::TIMER_SESSION_POLL));
    // GetHost returns a reference, so a detached session answers with the shared plain host
    // instead of nothing.
    EXPECT_EQ(&f.app.m_session.GetHost(), &CSessionHost::Plain());
}

TEST(SessionFrame, DeviceNoticesReachTheSessionExceptARemovalDuringAFirmwareUpdate) {
    SessionFrame f;
    ASSERT_TRUE(f.app.m_session.IsReceiverConnected());
    f.driver.firmwareRunning = 1;
    f.frame->OnDeviceChange(false, QStringLiteral("/dev/hidraw3"));
    EXPECT_TRUE(f.app.m_session.IsReceiverConnected());

    // The same removal of the same node is sent again, so the firmware flag alone decides between
    // the two outcomes.
    f.driver.firmwareRunning = 0;
    f.frame->OnDeviceChange(false, QStringLiteral("/dev/hidraw3"));
    EXPECT_FALSE(f.app.m_session.IsReceiverConnected());
    // Plugged in again under another node: the notice reaches the session, which starts the
    // receiver afresh at its next tick. Until then its link, to the node removed, does not count.
    f.frame->OnDeviceChange(true, QStringLiteral("/dev/hidraw5"));
    EXPECT_TRUE(LogTexts(f.app.LogFilePath()).contains("KV2 device inserted"));
    EXPECT_EQ(f.app.m_session.GetPollDelay(), 0u);
    EXPECT_FALSE(f.app.m_session.IsReceiverConnected());
}

TEST(SessionFrame, SetupProgressAndTheConnectionLineShowOnTheStatusBar) {
    SessionFrame f;
    CSessionHost* host = &f.app.m_session.GetHost();
    ASSERT_NE(host, &CSessionHost::Plain());
    QProgressBar* bar = f.frame->GetStatusBar()->m_pProgressBar;
    QLabel* label = f.frame->GetStatusBar()->m_pStatusLabel;

    f.driver.ShowSetupProgress(3, 8, QStringLiteral("Sending fonts"));
    // isVisibleTo asks whether the bar would show if the frame did, so the check holds even when
    // the frame itself is not on screen.
    EXPECT_TRUE(bar->isVisibleTo(f.frame));
    EXPECT_EQ(bar->maximum(), 8);
    EXPECT_EQ(bar->value(), 3);
    EXPECT_EQ(label->text(), "Sending fonts");
    // The overload without a total counts out of 100, so it has to replace the maximum of 8 left
    // by the call before.
    f.driver.ShowSetupProgress(40, QStringLiteral("Starting"));
    EXPECT_EQ(bar->maximum(), 100);
    EXPECT_EQ(bar->value(), 40);
    f.driver.HideSetupProgress(QStringLiteral("Receiver ready"));
    EXPECT_FALSE(bar->isVisibleTo(f.frame));
    EXPECT_EQ(label->text(), "Receiver ready");

    EXPECT_EQ(host->GetActiveDocument(), f.frame->GetActiveDocument());
    f.app.m_receiverName = QStringLiteral("ZK.777");
    // Channels are kept from zero and shown from one: 2 is written as "Channel 3".
    f.app.m_handsetChannel = 2;
    f.app.m_session.ConnectHandset(4, -1, false, 0);
    host->ShowConnectionStatus();
    EXPECT_EQ(f.frame->GetStatusBar()->m_pConnectionPane->text(), QStringLiteral("ZK.777  |  1") +
                                                                      QChar(0x00D7) + GetText(1018) +
                                                                      QStringLiteral("  |  Channel 3"));
    // A driver past its start asks the pane for the session's line when the message is cleared.
    f.app.m_session.ConnectHandset(5, -1, false, 0);
    // Handset 5 joined without another ShowConnectionStatus. Reading 2 instead of 1 below shows
    // that clearing the message builds the line anew and does not bring back the old text.
    f.driver.SetReceiverState(ReceiverState::Ready);
    host->SetStatusMessage(QString(), 0);
    EXPECT_EQ(f.frame->GetStatusBar()->m_pConnectionPane->text(), QStringLiteral("ZK.777  |  2") +
                                                                      QChar(0x00D7) + GetText(1018) +
                                                                      QStringLiteral("  |  Channel 3"));
}

namespace {
// The document a game was started on, counting the session's ticks it takes.
class GameDoc : private OwnDocHosts, public CVoteDoc {
public:
    // OwnDocHosts comes first in the base list, so its hosts are already constructed when CVoteDoc
    // receives them. Swapping the bases would pass on a member that does not exist yet.
    GameDoc() : CVoteDoc(m_ownHosts) {}
    bool IsResultsDocument() const override { return false; }
    void OnSessionTick() override { ++ticks; }
    int ticks = 0;
};
} // namespace

TEST(SessionFrame, WhileAGameRunsTheTimersKeysGoToItsDocumentWhicheverViewIsActive) {
    SessionFrame f;
    f.app.OnFileNew(); // another activity is the active view
    ASSERT_NE(f.frame->GetActiveDocument(), nullptr);
    GameDoc game;
    CRecordingGame recording;
    f.app.m_session.m_gameDocument = &game;
    f.app.m_session.SetCurrentGame(&recording, GameType::PrivatePoll);
    // Setting the current game does not start it; the session stays idle until its mode is
    // changed.
    f.app.m_session.SetMode(SessionMode::Running);
    f.driver.incoming = {Key(12, 3), Key(13, 4)};
    f.frame->OnTimer(CMainFrame::TIMER_SESSION_POLL);
    EXPECT_TRUE(f.driver.calls.contains("DispatchKeys"));
    EXPECT_FALSE(f.driver.calls.contains("AutoConnectFromKeys"));
    EXPECT_EQ(recording.keys, 2);
    // Two keys arrived in one timer event, so the game counts 2 keys while its document counts a
    // single tick.
    EXPECT_EQ(game.ticks, 1);
    f.app.m_session.SetCurrentGame(nullptr, kIdleGameType);
    f.app.m_session.m_gameDocument = nullptr;
    f.app.m_session.SetMode(SessionMode::Idle);
}

TEST(SessionFrame, TheRegistersTeamsBoxShowsTheSessionsTeams) {
    SessionFrame f;
    EXPECT_EQ(f.frame->GetTeamCountBox(), 8);
    // A frame without a ribbon bar, or a bar without this box, skips the check and does not fail.
    if (auto* box =
            f.frame->GetRibbonBar() ? f.frame->GetRibbonBar()->Find<CRibbonEditBox>(ID_TEAMS_BOX) : nullptr) {
        EXPECT_EQ(box->GetEditText(), "8");
    }
    // Attached again, a box without a number asks the session once more.
    f.frame->AttachSession(nullptr);
    f.frame->AttachSession(&f.app.m_session);
    f.app.m_session.SetTeamCount(5);
    if (auto* box =
            f.frame->GetRibbonBar() ? f.frame->GetRibbonBar()->Find<CRibbonEditBox>(ID_TEAMS_BOX) : nullptr) {
        // "x" is no number, so the count comes from the session, which now says 5, and not from
        // the 8 shown earlier.
        box->SetEditText(QStringLiteral("x"));
        EXPECT_EQ(f.frame->GetTeamCountBox(), 5);
    }
}

TEST(SessionFrame, ADeletedResultSetLeavesTheOpenDocumentsAndTheProgressShows) {
    SessionFrame f;
    f.app.OnFileNew();
    auto* document = dynamic_cast<CZephkoraDoc*>(f.frame->GetActiveDocument());
    ASSERT_NE(document, nullptr);
    ASSERT_NE(document->GetWall(), nullptr);
    auto ownedSet = std::make_unique<CRecordSet>();
    // Ownership moves into the session below; this plain pointer only names the set for the wall
    // and for RemoveResultSet, and is not used after that.
    auto* set = ownedSet.get();
    f.app.m_session.AddResultSet(std::move(ownedSet));
    // The wall does not own the set. Removal must therefore reach the open documents and null this
    // pointer, or it would name a set the session no longer holds.
    document->GetWall()->m_recordSet = set;
    EXPECT_EQ(f.app.m_session.RemoveResultSet(set), 1);
    EXPECT_EQ(document->GetWall()->m_recordSet, nullptr);

    CSessionHost* host = &f.app.m_session.GetHost();
    QProgressBar* bar = f.frame->GetStatusBar()->m_pProgressBar;
    host->SetProgress(QStringLiteral("Game"), 2, 4);
    EXPECT_TRUE(bar->isVisibleTo(f.frame));
    EXPECT_EQ(bar->value(), 2);
    // A negative position is the signal to hide the bar; the total of 4 plays no part then.
    host->SetProgress(QStringLiteral("Game"), -1, 4);
    EXPECT_FALSE(bar->isVisibleTo(f.frame));
}

TEST(SessionFrame, TheGamesChipsArePickedUpThroughTheFramesInputHostOnlyWhileShown) {
    SessionFrame f;
    f.app.OnFileNew();
    auto* document = dynamic_cast<CZephkoraDoc*>(f.frame->GetActiveDocument());
    ASSERT_NE(document, nullptr);
    CChip* chip = f.app.m_session.ConnectHandset(6, -1, false, 0);
    ASSERT_NE(chip, nullptr);
    // At position 10,10 with size 20 the chip takes in 15,15, used for the hits, and leaves out
    // 45,45, used for the miss.
    chip->m_x = 10;
    chip->m_y = 10;
    chip->m_size = 20;
    CDocInputHost& input = document->Hosts().input;
    CRecordingGame game;
    // Game, dragging and chip display are all set before the first attempt, so only the mode
    // separates the refusals below from the later grab.
    f.app.m_session.SetCurrentGame(&game, GameType::PrivatePoll);
    f.app.m_session.SetChipDragging(true);
    f.app.m_session.SetGameDisplayMode(GameDisplay::Chips);
    // Idle, the session shows no chips: the page keeps its pointer.
    input.OnChipHover(15, 15);
    EXPECT_FALSE(input.ShowsChipGrabCursor());
    EXPECT_FALSE(input.GrabChipAt(15, 15));
    EXPECT_FALSE(input.IsChipGrabbed());

    f.app.m_session.SetMode(SessionMode::Running);
    input.OnChipHover(15, 15);
    EXPECT_TRUE(input.ShowsChipGrabCursor());
    EXPECT_FALSE(input.GrabChipAt(45, 45));
    EXPECT_TRUE(input.GrabChipAt(15, 15));
    EXPECT_TRUE(input.IsChipGrabbed());
    EXPECT_EQ(f.app.m_session.GetDraggedChip(), chip);
    // A game that does not let chips be dragged shows no grab pointer.
    f.app.m_session.SetChipDragging(false);
    // No new hover is sent, so the pointer's answer follows the session's present setting and not
    // just what the last hover found.
    EXPECT_FALSE(input.ShowsChipGrabCursor());

    // Removing the chips must also end the drag, or the session would go on holding a chip that
    // has been removed.
    f.app.m_session.RemoveAllChips();
    EXPECT_FALSE(input.IsChipGrabbed());
    f.app.m_session.SetCurrentGame(nullptr, kIdleGameType);
    f.app.m_session.SetMode(SessionMode::Idle);
}
