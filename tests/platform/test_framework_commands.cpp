// Command routing along view -> document -> child frame -> main frame -> application, the shared
// actions the update handlers drive, and posted commands.

#include "FrameworkTestSupport.h"

#include "platform/framework/CommandRouter.h"
#include "platform/framework/DocTemplate.h"
#include "platform/framework/MDIFrameWnd.h"
#include "platform/framework/WinApp.h"

#include <QAction>
#include <QMenu>
#include <QThread>
#include <gtest/gtest.h>
#include <thread>

namespace {

// Builds an application with one template, a main frame and one open document, then sends commands
// through them. SetUp leaves pointers to the document, its first view and its child frame; the
// tests attach handlers to these targets and run them through CCommandRouter::Instance(). The
// router is shared between the tests, and each test keeps to its own ids. Many handlers capture
// locals by reference, so they are valid only while their test runs.
class RoutingTest : public ::testing::Test {
protected:
    // A fatal assertion here keeps GoogleTest from running the test body, so the tests use these
    // pointers without checking them again.
    void SetUp() override {
        docTemplate = app.AddDocTemplate(
            CMultiDocTemplate::Make<TestDoc, TestFrame, RecordingView>(187, "\n\n\n\n.zkf"));
        frame.show();
        // A null path asks for a new document instead of one read from disk.
        doc = docTemplate->OpenDocumentFile(QString());
        ASSERT_NE(doc, nullptr);
        view = dynamic_cast<RecordingView*>(doc->GetFirstView());
        ASSERT_NE(view, nullptr);
        child = view->GetParentFrame();
        ASSERT_NE(child, nullptr);
    }
    void TearDown() override { FlushDeletes(); }

    // Every target of the chain gets a handler for the ids listed for it; each writes its name.
    void Register(CCmdTarget* target, const QString& name, std::initializer_list<UINT> ids) {
        // The name is captured by value because the handler is called after Register has returned.
        for (UINT id : ids)
            target->OnCommand(id, [this, name] { ran << name; });
    }

    // Members are destroyed in reverse order: the main frame first, then the installer behind
    // AfxGetApp, then the application.
    CWinApp app;
    // The application answering AfxGetApp, as the program's installs itself.
    const InstalledSlot<CWinApp>::Installer appInstalled{app};
    CMDIFrameWnd frame;
    CDocTemplate* docTemplate = nullptr;
    CDocument* doc = nullptr;
    RecordingView* view = nullptr;
    CMDIChildWnd* child = nullptr;
    QStringList ran;
};

// Each id is missing from one more target at the front of the chain, so the expected name moves
// back one step per id. 9003, for example, has handlers in the child frame, the main frame and the
// application, and only the child frame's may run.
TEST_F(RoutingTest, CommandReachesTheFirstHandlerInChainOrder) {
    Register(view, "view", {9001});
    Register(doc, "document", {9001, 9002});
    Register(child, "child frame", {9001, 9002, 9003});
    Register(&frame, "main frame", {9001, 9002, 9003, 9004});
    Register(&app, "application", {9001, 9002, 9003, 9004, 9005});

    const struct {
        UINT id;
        const char* expected;
    } cases[] = {{9001, "view"},
                 {9002, "document"},
                 {9003, "child frame"},
                 {9004, "main frame"},
                 {9005, "application"}};
    auto& router = CCommandRouter::Instance();
    for (const auto& c : cases) {
        ran.clear();
        EXPECT_TRUE(router.Execute(c.id)) << c.id;
        EXPECT_EQ(ran, QStringList{c.expected}) << c.id;
    }
    ran.clear();
    EXPECT_FALSE(router.Execute(9006));
    EXPECT_TRUE(ran.isEmpty());
}

// The range includes both its ends: 9100 and 9109 arrive, 9110 is refused. For 9105 the single
// handler wins although it was registered after the range, so the list holds 1 and not 9105.
TEST_F(RoutingTest, RangeHandlersGetTheIdAndSingleHandlersComeFirst) {
    QList<UINT> seen;
    doc->OnCommandRange(9100, 9109, [&](UINT id) { seen << id; });
    doc->OnCommand(9105, [&] { seen << 1; });
    auto& router = CCommandRouter::Instance();
    router.Execute(9100);
    router.Execute(9105);
    router.Execute(9109);
    EXPECT_FALSE(router.Execute(9110));
    EXPECT_EQ(seen, (QList<UINT>{9100, 1, 9109}));
}

TEST_F(RoutingTest, UpdateHandlersDriveTheSharedAction) {
    auto& router = CCommandRouter::Instance();
    bool on = false;
    // The view runs the command; the document's update handler decides how it looks.
    view->OnCommand(9201, [&] { on = !on; });
    doc->OnUpdate(9201, [&](CCmdUI* ui) {
        ui->SetCheck(on ? 1 : 0);
        ui->SetText(on ? QStringLiteral("Pen on") : QStringLiteral("Pen off"));
    });
    frame.OnUpdate(9202, [](CCmdUI* ui) { ui->Enable(false); });
    app.OnCommand(9203, [] {});

    QAction* pen = router.Action(9201);
    EXPECT_EQ(router.Action(9201), pen) << "one action per id";
    QAction* disabled = router.Action(9202);
    QAction* handledOnly = router.Action(9203);
    QAction* unhandled = router.Action(9204);
    router.UpdateAll();

    EXPECT_TRUE(pen->isEnabled());
    EXPECT_TRUE(pen->isCheckable());
    EXPECT_FALSE(pen->isChecked());
    EXPECT_EQ(pen->text(), "Pen off");
    EXPECT_FALSE(disabled->isEnabled());
    EXPECT_TRUE(handledOnly->isEnabled()) << "a handler without update handler enables its command";
    EXPECT_FALSE(unhandled->isEnabled()) << "a command nobody handles is disabled";

    // Triggering runs the command and refreshes at once: no wait for the idle timer.
    pen->trigger();
    EXPECT_TRUE(on);
    EXPECT_TRUE(pen->isChecked());
    // Triggering a checkable QAction flips its check mark by itself; the new text shows that the
    // update handler ran and read the changed flag.
    EXPECT_EQ(pen->text(), "Pen on");
}

TEST_F(RoutingTest, UpdateFollowsTheActiveDocument) {
    auto& router = CCommandRouter::Instance();
    doc->OnUpdate(9301, [](CCmdUI* ui) { ui->Enable(true); });
    QAction* action = router.Action(9301);
    router.UpdateAll();
    EXPECT_TRUE(action->isEnabled());

    // A second document without the handler becomes active: the command is no longer available.
    CDocument* second = docTemplate->OpenDocumentFile(QString());
    ASSERT_NE(second, nullptr);
    // Routing follows the active document, so the handler left on the first one no longer counts.
    EXPECT_EQ(frame.GetActiveDocument(), second);
    router.UpdateAll();
    EXPECT_FALSE(action->isEnabled());
}

TEST_F(RoutingTest, MenusAreUpdatedBeforeTheyOpen) {
    auto& router = CCommandRouter::Instance();
    bool enable = false;
    frame.OnUpdate(9401, [&](CCmdUI* ui) { ui->Enable(enable); });
    QMenu menu;
    menu.addAction(router.Action(9401));
    router.WatchMenu(&menu);
    router.UpdateAll();
    EXPECT_FALSE(router.Action(9401)->isEnabled());
    enable = true;
    // No event loop runs between the change of the flag and this signal, so the new state comes
    // from watching the menu and not from a timer.
    emit menu.aboutToShow();
    EXPECT_TRUE(router.Action(9401)->isEnabled());
    EXPECT_TRUE(router.IsIdleTimerActive());
}

TEST_F(RoutingTest, PostedCommandRunsLaterInTheEventLoop) {
    Register(doc, "document", {9501});
    Register(&frame, "main frame", {9502});
    CCommandRouter::Instance().Post(9501);
    frame.PostMessage(WM_COMMAND, 9502);
    EXPECT_TRUE(ran.isEmpty()) << "posting runs nothing yet";
    EXPECT_TRUE(PumpUntil([&] { return ran.size() == 2; }));
    EXPECT_EQ(ran, (QStringList{"document", "main frame"}));
}

TEST_F(RoutingTest, MessagesPostedFromAnotherThreadArriveOnTheWindowThread) {
    constexpr UINT kProgress = WM_APP + 7;
    QList<WPARAM> received;
    bool onGuiThread = true;
    frame.OnMessage(kProgress, [&](WPARAM w, LPARAM) {
        // A single call on a wrong thread leaves the flag false for good.
        onGuiThread = onGuiThread && QThread::currentThread() == frame.thread();
        received << w;
        return LRESULT(0);
    });
    std::thread worker([&] {
        for (WPARAM i = 1; i <= 3; ++i)
            frame.PostMessage(kProgress, i);
    });
    // Joining processes no events: delivery begins with PumpUntil below, after the worker has
    // ended.
    worker.join();
    EXPECT_TRUE(PumpUntil([&] { return received.size() == 3; }));
    EXPECT_EQ(received, (QList<WPARAM>{1, 2, 3}));
    EXPECT_TRUE(onGuiThread);
}

TEST_F(RoutingTest, PostedCommandToAClosedDocumentIsHarmless) {
    doc->OnCommand(9601, [&] { ran << "document"; });
    CCommandRouter::Instance().Post(9601);
    // The document goes away between posting and delivery; doc must not be used after this.
    doc->OnCloseDocument();
    FlushDeletes();
    // Everything posted before now has been delivered once a command posted after it runs.
    bool later = false;
    frame.OnCommand(9602, [&] { later = true; });
    CCommandRouter::Instance().Post(9602);
    EXPECT_TRUE(PumpUntil([&] { return later; }));
    EXPECT_TRUE(ran.isEmpty()) << "the command went along the chain of the moment it ran";
}

} // namespace
