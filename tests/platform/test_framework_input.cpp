// A view in a tabbed child frame gets the keyboard as separate key-down and character messages with
// virtual-key codes, the mouse as messages with MK_ flags, mouse capture, and timers by id.

#include "FrameworkTestSupport.h"

#include "platform/framework/Accelerators.h"
#include "platform/framework/CommandIds.h"
#include "platform/framework/DocTemplate.h"
#include "platform/framework/MDIFrameWnd.h"
#include "platform/framework/VirtualKeys.h"
#include "platform/framework/WinApp.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

// Drives a recording view inside an MDI frame with hand-made Qt events and compares what the view
// logged with expected text. The fixture's Key and Mouse send to the frame's native window, so
// Qt's routing chooses the receiver, while SendKey further down goes straight to a widget so that
// shortcuts get their turn. AcceleratorTest builds on the fixture by giving the frame a key table
// and the document handlers that note which commands ran. The timer tests need no frame: they
// count ticks by id while the event loop is pumped. The log builds up across events, so a test
// clears it before each separate expectation.
class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        docTemplate = app.AddDocTemplate(
            CMultiDocTemplate::Make<TestDoc, TestFrame, RecordingView>(187, "\n\n\n\n.zkf"));
        frame.resize(640, 480);
        frame.show();
        // Qt gives keyboard focus only within the active window, so without this the setFocus
        // below would leave the keys without a receiver.
        QApplication::setActiveWindow(&frame);
        CDocument* doc = docTemplate->OpenDocumentFile(QString());
        ASSERT_NE(doc, nullptr);
        view = dynamic_cast<RecordingView*>(doc->GetFirstView());
        ASSERT_NE(view, nullptr);
        view->setFocus();
        // Lets the pending show, layout and focus events run, so that the view has its final place
        // before Mouse maps points through it.
        QCoreApplication::processEvents();
        ASSERT_NE(frame.windowHandle(), nullptr);
    }
    void TearDown() override {
        // Capture is held in static state, not in the fixture, so a test that stopped early would
        // otherwise hand it on to the next one.
        CWnd::ReleaseCapture();
        FlushDeletes();
    }

    // Events go to the main window as the window system delivers them, so that Qt finds the focus
    // widget or the widget under the pointer itself.
    void Key(QEvent::Type type, int key, Qt::KeyboardModifiers mods, const QString& text) {
        QKeyEvent event(type, key, mods, text);
        QCoreApplication::sendEvent(frame.windowHandle(), &event);
    }
    // The release carries the same text as the press, yet the tables expect just one set of
    // characters: text on a release must not type again.
    void Press(int key, Qt::KeyboardModifiers mods, const QString& text) {
        Key(QEvent::KeyPress, key, mods, text);
        Key(QEvent::KeyRelease, key, mods, text);
    }
    // Takes the point in the view's coordinates, which may lie outside the view. As in Qt, button
    // is the one that changed and buttons is the state after the event: a press includes its own
    // button, a release leaves it out, and a move passes NoButton.
    void Mouse(QEvent::Type type, QPoint viewPoint, Qt::MouseButton button, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers mods = Qt::NoModifier) {
        const QPointF windowPoint = view->mapTo(&frame, viewPoint);
        QMouseEvent event(type, windowPoint, windowPoint, frame.mapToGlobal(windowPoint), button, buttons,
                          mods);
        QCoreApplication::sendEvent(frame.windowHandle(), &event);
    }

    // Members are destroyed in reverse order, so the frame goes first, then the installer, and
    // last the application that the installer refers to. Keep this order.
    CWinApp app;
    // The application answering AfxGetApp, as the program's installs itself.
    const InstalledSlot<CWinApp>::Installer appInstalled{app};
    CMDIFrameWnd frame;
    CDocTemplate* docTemplate = nullptr;
    RecordingView* view = nullptr;
};

TEST_F(InputTest, KeysArriveAsKeyDownAndCharacterApart) {
    // Numbers after down and up are virtual-key codes, those after char are character codes.
    // Shift+1 arrives from Qt as Key_Exclam but must give key 49, the digit's, with character 33.
    // Keypad 5 gives 101 rather than 53, yet types the same 53. Delete types nothing although Qt
    // supplies the text 0x7f.
    const struct {
        int key;
        Qt::KeyboardModifiers mods;
        const char* text;
        QStringList expected;
    } cases[] = {
        {Qt::Key_Return, Qt::NoModifier, "\r", {"down 13", "char 13", "up 13"}},
        {Qt::Key_Enter, Qt::KeypadModifier, "\r", {"down 13", "char 13", "up 13"}},
        {Qt::Key_Backspace, Qt::NoModifier, "\b", {"down 8", "char 8", "up 8"}},
        {Qt::Key_A, Qt::NoModifier, "a", {"down 65", "char 97", "up 65"}},
        {Qt::Key_A, Qt::ShiftModifier, "A", {"down 65", "char 65", "up 65"}},
        {Qt::Key_7, Qt::NoModifier, "7", {"down 55", "char 55", "up 55"}},
        {Qt::Key_Exclam, Qt::ShiftModifier, "!", {"down 49", "char 33", "up 49"}},
        {Qt::Key_5, Qt::KeypadModifier, "5", {"down 101", "char 53", "up 101"}},
        {Qt::Key_Left, Qt::NoModifier, "", {"down 37", "up 37"}},
        {Qt::Key_Down, Qt::NoModifier, "", {"down 40", "up 40"}},
        {Qt::Key_Delete, Qt::NoModifier, "\x7f", {"down 46", "up 46"}},
        {Qt::Key_F5, Qt::NoModifier, "", {"down 116", "up 116"}},
        {Qt::Key_Escape, Qt::NoModifier, "\x1b", {"down 27", "char 27", "up 27"}},
        {Qt::Key_Tab, Qt::NoModifier, "\t", {"down 9", "char 9", "up 9"}},
        {Qt::Key_C, Qt::ControlModifier, "\x03", {"down 67", "char 3", "up 67"}},
        {Qt::Key_Space, Qt::NoModifier, " ", {"down 32", "char 32", "up 32"}},
        {Qt::Key_F, Qt::AltModifier, "f", {}}, // the system's key, not the view's
    };
    for (const auto& c : cases) {
        view->log.clear();
        Press(c.key, c.mods, QString::fromLatin1(c.text));
        EXPECT_EQ(view->log, c.expected) << "Qt key 0x" << std::hex << c.key;
    }
    EXPECT_EQ(QApplication::focusWidget(), view) << "Tab is the view's key, not a focus move";
}

// No real key is held here, so the query has to follow the events sent. The 0x8000 bit means the
// key is down now.
TEST_F(InputTest, HeldKeysAreKnownToTheKeyStateQuery) {
    Key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, "\x1b");
    EXPECT_TRUE(GetAsyncKeyState(VK_ESCAPE) & 0x8000);
    Key(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier, "\x1b");
    EXPECT_FALSE(GetAsyncKeyState(VK_ESCAPE) & 0x8000);
}

// Flags are logged in decimal: Shift (4) with the left button (1) gives 5, Control (8) with the
// right button (2) gives 10. A release logs 0 because its button is no longer among those held.
TEST_F(InputTest, MouseMessagesCarryFlagsAndClientPoints) {
    Mouse(QEvent::MouseButtonPress, {10, 20}, Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier);
    Mouse(QEvent::MouseMove, {15, 25}, Qt::NoButton, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, {15, 25}, Qt::LeftButton, Qt::NoButton);
    Mouse(QEvent::MouseButtonPress, {30, 40}, Qt::RightButton, Qt::RightButton, Qt::ControlModifier);
    Mouse(QEvent::MouseButtonRelease, {30, 40}, Qt::RightButton, Qt::NoButton);
    Mouse(QEvent::MouseMove, {31, 41}, Qt::NoButton, Qt::NoButton);
    Mouse(QEvent::MouseButtonDblClick, {31, 41}, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(view->log, (QStringList{"ldown 5 10,20", "move 1 15,25", "lup 0 15,25", "rdown 10 30,40",
                                      "rup 0 30,40", "move 0 31,41", "ldbl 1 31,41"}));
}

TEST_F(InputTest, CaptureKeepsTheMouseAfterTheButtonIsUp) {
    // Above the view lies the tab bar of the MDI area.
    const QPoint outside(5, -5);
    ASSERT_EQ(view->childAt(outside), nullptr);
    ASSERT_FALSE(view->rect().contains(outside));

    Mouse(QEvent::MouseMove, outside, Qt::NoButton, Qt::NoButton);
    EXPECT_TRUE(view->log.isEmpty()) << "without capture the view does not see the move";

    // Qt keeps the mouse on a widget by itself only while a button is down. These moves have none,
    // so only the explicit capture can bring them here, still in view coordinates, hence the
    // negative y.
    view->SetCapture();
    EXPECT_EQ(CWnd::GetCapture(), view);
    Mouse(QEvent::MouseMove, outside, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(view->log, QStringList{"move 0 5,-5"});

    CWnd::ReleaseCapture();
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    view->log.clear();
    Mouse(QEvent::MouseMove, outside, Qt::NoButton, Qt::NoButton);
    EXPECT_TRUE(view->log.isEmpty());
}

class TimerView : public RecordingView {
public:
    int slow = 0;
    int fast = 0;
    int other = 0;
    void OnTimer(UINT id) override {
        if (id == 1025)
            ++slow;
        // The id is tested first, so fast counts ticks of 1026 alone. The third tick kills the
        // timer from inside its own handler; a timer that survived would push fast past 3.
        if (id == 1026 && ++fast == 3)
            KillTimer(1026); // a timer may end itself
        if (id == 1027)
            ++other;
    }
};

TEST(WindowTimers, FireByIdAndCanBeKilled) {
    TimerView view;
    view.SetTimer(1025, 30);
    view.SetTimer(1026, 0);
    EXPECT_EQ(view.GetTimerInterval(1026), CWnd::kShortestTimer) << "a 0 ms timer runs at 10 ms";
    EXPECT_EQ(view.GetTimerInterval(1025), 30);

    // Four slow ticks take about 120 ms, while three fast ones at 10 ms need about 30. The fast
    // timer thus has ample time for a fourth tick, and a count of 3 shows that it really ended.
    EXPECT_TRUE(PumpUntil([&] { return view.slow >= 4; }));
    EXPECT_EQ(view.fast, 3);
    EXPECT_FALSE(view.HasTimer(1026));

    // Setting an id again restarts it with the new period; killing it stops it.
    view.SetTimer(1025, 15);
    EXPECT_EQ(view.GetTimerInterval(1025), 15);
    EXPECT_TRUE(view.KillTimer(1025));
    // The id is already gone, so a second kill reports false.
    EXPECT_FALSE(view.KillTimer(1025));
    const int slowAtKill = view.slow;
    // Another timer of the same period fires a few times meanwhile: the killed one would have too.
    view.SetTimer(1027, 15);
    EXPECT_TRUE(PumpUntil([&] { return view.other >= 3; }));
    EXPECT_EQ(view.slow, slowAtKill);
    EXPECT_EQ(view.fast, 3);
}

TEST(WindowTimers, PostedTimerMessageReachesOnTimer) {
    TimerView view;
    view.PostMessage(WM_TIMER, 1025);
    // Posting only queues the message: nothing arrives until the loop runs. No timer 1025 was set,
    // so the one tick must come from the message.
    EXPECT_EQ(view.slow, 0);
    EXPECT_TRUE(PumpUntil([&] { return view.slow == 1; }));
}

// Keys sent to the widget that has the focus, as a window system's key reaches it: the window's
// shortcuts are asked first.
void SendKey(QWidget* focus, int key, Qt::KeyboardModifiers mods, const QString& text = QString()) {
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(focus, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(focus, &release);
}

TEST_F(InputTest, TypedCharactersArriveWholeFromKeysAndInputMethods) {
    const QString grin = QString::fromUtf8("\xF0\x9F\x98\x80"); // U+1F600, a surrogate pair
    view->setAttribute(Qt::WA_InputMethodEnabled);
    // A character message holds a whole code point, not a UTF-16 unit: the surrogate pair arrives
    // as 128512. A combining accent stays apart, so e with U+0301 gives 101 and 769. Key_unknown
    // yields no down or up entry, and text still being composed yields nothing until committed.
    const struct {
        const char* what;
        std::function<void()> send;
        QStringList expected;
    } cases[] = {
        {"a key typing a character beyond 16 bits",
         [&] { Press(Qt::Key_unknown, Qt::NoModifier, grin); },
         {"char 128512"}},
        {"a key typing two characters",
         [&] { Press(Qt::Key_unknown, Qt::NoModifier, QStringLiteral("e\u0301")); },
         {"char 101", "char 769"}},
        {"an input method committing a text",
         [&] {
             QInputMethodEvent event(QString(), {});
             event.setCommitString(QStringLiteral("\u65e5") + grin);
             QApplication::sendEvent(view, &event);
         },
         {"char 26085", "char 128512"}},
        {"an input method still composing",
         [&] {
             QInputMethodEvent event(QStringLiteral("ni"), {});
             QApplication::sendEvent(view, &event);
         },
         {}},
    };
    for (const auto& c : cases) {
        view->log.clear();
        c.send();
        EXPECT_EQ(view->log, c.expected) << c.what;
    }
}

class AcceleratorTest : public InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function, so without this check
        // the code below could use a null view.
        if (HasFatalFailure())
            return;
        frame.LoadAccelTable(CAcceleratorTable::StandardKeys() +
                             QList<CAccelerator>{{QKeySequence(Qt::Key_F2), kAlways, true}});
        CDocument* doc = view->GetDocument();
        doc->OnCommand(ID_EDIT_UNDO, [this] { ran << QStringLiteral("undo"); });
        // Reads undoEnabled when the command's state is asked for, so a case can switch it after
        // the handler is registered.
        doc->OnUpdate(ID_EDIT_UNDO, [this](CCmdUI* ui) { ui->Enable(undoEnabled); });
        doc->OnCommand(ID_FILE_SAVE, [this] { ran << QStringLiteral("save"); });
        doc->OnCommand(kAlways, [this] { ran << QStringLiteral("always"); });
        // The update handler disables this command, yet F2 is expected to run it: the true in its
        // table entry lets it through regardless.
        doc->OnUpdate(kAlways, [](CCmdUI* ui) { ui->Enable(false); });
    }

    static constexpr UINT kAlways = 32774;
    QStringList ran;
    bool undoEnabled = true;
};

TEST_F(AcceleratorTest, KeysRunTheirCommandsOnlyWhileEnabledAndNeverReachTheView) {
    const struct {
        int key;
        Qt::KeyboardModifiers mods;
        bool undoEnabled;
        QStringList expected;
    } cases[] = {
        {Qt::Key_Z, Qt::ControlModifier, true, {"undo"}},
        {Qt::Key_Z, Qt::ControlModifier, false, {}},
        {Qt::Key_S, Qt::ControlModifier, true, {"save"}},
        {Qt::Key_V, Qt::ControlModifier, true, {}}, // no handler: a disabled command
        {Qt::Key_F2, Qt::NoModifier, true, {"always"}},
    };
    for (const auto& c : cases) {
        ran.clear();
        view->log.clear();
        undoEnabled = c.undoEnabled;
        SendKey(view, c.key, c.mods);
        EXPECT_EQ(ran, c.expected) << "Qt key 0x" << std::hex << c.key;
        // Only the release reaches the view: the press was the table's, enabled or not.
        for (const QString& entry : view->log)
            EXPECT_TRUE(entry.startsWith(QLatin1String("up "))) << entry.toStdString();
    }
    // Keys outside the table stay the view's.
    ran.clear();
    view->log.clear();
    // SendKey passes no text here, so character 2 has to be worked out from the key and Control: B
    // is 66, less 64.
    SendKey(view, Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(view->log, (QStringList{"down 66", "char 2", "up 66"}));
    EXPECT_TRUE(ran.isEmpty());
    EXPECT_EQ(frame.GetAccelTable()->CommandOf(QKeySequence(Qt::CTRL | Qt::Key_Y)), ID_EDIT_REDO);
}

// The table also has Ctrl+Z, so the empty ran shows that the focused field took the key before the
// document's undo could run. Since setText starts a fresh undo history, undoing the deletion
// brings back "abc".
TEST_F(AcceleratorTest, AnEditFieldKeepsItsOwnEditingKeys) {
    auto* field = new QLineEdit(&frame);
    field->setText(QStringLiteral("abc"));
    field->show();
    field->setFocus();
    field->selectAll();
    SendKey(field, Qt::Key_Delete, Qt::NoModifier);
    EXPECT_EQ(field->text(), QString());
    SendKey(field, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(field->text(), QStringLiteral("abc"));
    EXPECT_TRUE(ran.isEmpty());
    // Deleting a child takes it off its parent's list, so the frame will not delete it again.
    delete field;
}

} // namespace
