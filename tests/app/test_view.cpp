/*
 * Sends Qt events and application messages to the activity view and checks what the document
 * receives, what gets painted, and how timers, menus and closing behave. All tests but the last
 * two get their document from NewInputDoc, and its events list holds the received input as short
 * strings, so comparing the list checks order, coordinates and the absence of extra calls
 * together. Input goes through sendEvent or SendMessage and can be checked on the next line.
 * Animations advance on timers instead, so those tests pump the event loop with PumpUntil until a
 * condition holds. The last test has neither frame nor document and calls the handlers directly.
 */
#include "ViewTestSupport.h"

#include "platform/framework/VirtualKeys.h"
#include "services/Globals.h"
#include "ui/ZephkoraStatusBar.h"
#include "wall/Animation.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>

namespace {

// Following Qt's convention, button is the one that changed and held is the state after the event:
// a press lists its own button in held, a release no longer does, and a move passes NoButton with
// whatever is still down.
void Mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent event(type, QPointF(at), QPointF(w->mapToGlobal(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

void Key(QWidget* w, Qt::Key key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &release);
}

// Counts the view's paints.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        // Returning false lets the event go on to the view, so counting does not suppress the
        // painting.
        return false;
    }
};

InputDoc* NewInputDoc(ViewFixture& f) {
    f.app.OnFileNew();
    auto* doc = dynamic_cast<InputDoc*>(f.frame->GetActiveDocument());
    // ASSERT_NE cannot be used in a function that returns a value. This only records the failure
    // and a null pointer may be returned, which is why callers assert again before using it.
    EXPECT_NE(doc, nullptr);
    return doc;
}

} // namespace

TEST(ActivityView, MouseInputReachesTheDocumentAtTheSamePointAndItsPainterReachesTheScreen) {
    ViewFixture f;
    InputDoc* doc = NewInputDoc(f);
    ASSERT_NE(doc, nullptr);
    CZephkoraView* view = f.ViewOf(doc);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->isVisible());
    // Events still queued from opening the window are handled before the gesture starts.
    QCoreApplication::processEvents();

    // The events of one gesture, each with the point it happened at.
    Mouse(view, QEvent::MouseMove, {300, 200}, Qt::NoButton, Qt::NoButton);
    Mouse(view, QEvent::MouseButtonPress, {123, 77}, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(CWnd::GetCapture(), view) << "a press captures the mouse";
    Mouse(view, QEvent::MouseMove, {130, 80}, Qt::NoButton, Qt::LeftButton);
    Mouse(view, QEvent::MouseButtonRelease, {131, 81}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    Mouse(view, QEvent::MouseButtonDblClick, {140, 90}, Qt::LeftButton, Qt::LeftButton);
    Mouse(view, QEvent::MouseButtonPress, {400, 300}, Qt::RightButton, Qt::RightButton);
    Mouse(view, QEvent::MouseMove, {401, 302}, Qt::NoButton, Qt::RightButton);
    Mouse(view, QEvent::MouseButtonRelease, {402, 303}, Qt::RightButton, Qt::NoButton);
    // The same MouseMove becomes hover, drag or rmove depending on the held button: none, left or
    // right.
    EXPECT_EQ(doc->events, QStringList({"hover 300 200", "ldown 123 77", "drag 130 80", "lup 131 81",
                                        "dbl 140 90", "rdown 400 300", "rmove 401 302", "rup 402 303"}));
    // The last move was at 401,302 and the release at 402,303, so m_ptMouse follows moves and is
    // not updated by the release.
    EXPECT_EQ(view->m_ptMouse, CPoint(401, 302));
    // Presses lay the page out for the view's client area first.
    EXPECT_EQ(doc->m_rcView, view->GetClientRect());

    // The press drew on the client area: it is on the screen at once.
    EXPECT_EQ(view->Surface().pixelColor(123, 77), QColor(255, 0, 0));

    // A drag that asks for a redraw gets the page drawn again (the press mark goes).
    doc->dragAsksRedraw = true;
    // No events are pumped between this move and the pixel check, so the redraw has to be finished
    // when the handler returns.
    Mouse(view, QEvent::MouseMove, {500, 500}, Qt::NoButton, Qt::LeftButton);
    EXPECT_NE(view->Surface().pixelColor(123, 77), QColor(255, 0, 0));
}

TEST(ActivityView, KeysArriveAsKeyDownAndCharacterApartAndEscapeLeavesFullScreen) {
    ViewFixture f;
    InputDoc* doc = NewInputDoc(f);
    ASSERT_NE(doc, nullptr);
    CZephkoraView* view = f.ViewOf(doc);
    Key(view, Qt::Key_A, "a");
    Key(view, Qt::Key_Left, QString());
    // A gives two entries, first the key code 65 with no character, then the character 97 with no
    // key code. Left has no text and gives only its key code 37. The releases add nothing.
    EXPECT_EQ(doc->events, QStringList({"key 0 65", "key 97 0", "key 0 37"}));

    doc->events.clear();
    // The mode is set straight on the field, so the test does not depend on the window really
    // going full screen.
    f.frame->m_windowMode = WindowMode::FullScreen;
    Key(view, Qt::Key_Escape, QStringLiteral("\x1b"));
    EXPECT_EQ(f.frame->GetWindowMode(), WindowMode::Normal) << "Esc returns from full screen";
    EXPECT_EQ(doc->events, QStringList({"key 0 27", "key 27 0"})) << "and still reaches the document";
}

TEST(ActivityView, HookMessagesAreMouseInputAndAClickWhileAMenuIsOpenOnlyClosesIt) {
    ViewFixture f;
    InputDoc* doc = NewInputDoc(f);
    ASSERT_NE(doc, nullptr);
    CZephkoraView* view = f.ViewOf(doc);
    view->SendMessage(UWM_LBUTTONDOWN, 40, 50);
    view->SendMessage(UWM_LBUTTONUP, 41, 51);
    view->SendMessage(UWM_RBUTTONDOWN, 42, 52);
    view->SendMessage(UWM_RBUTTONUP, 43, 53);
    view->SendMessage(UWM_MOUSEMOVE, 44, 54);
    // This message is answered with 0 and leaves no entry: six messages are sent, five are
    // expected in the list.
    EXPECT_EQ(view->SendMessage(UWM_MOUSEACTIVATE, 45, 55), 0);
    EXPECT_EQ(doc->events,
              QStringList({"ldown 40 50", "lup 41 51", "rdown 42 52", "rup 43 53", "hover 44 54"}));

    doc->events.clear();
    QMenu menu;
    menu.addAction(QStringLiteral("Paste"));
    // popup returns at once, unlike exec, so the test can go on while the menu is open.
    menu.popup(QPoint(10, 10));
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::activePopupWidget(), &menu);
    // This click is used up by closing the menu. The identical one after it finds no menu and
    // reaches the document.
    view->SendMessage(UWM_LBUTTONDOWN, 60, 70);
    EXPECT_TRUE(doc->events.isEmpty());
    EXPECT_FALSE(menu.isVisible());
    view->SendMessage(UWM_LBUTTONDOWN, 60, 70);
    EXPECT_EQ(doc->events, QStringList({"ldown 60 70"}));
}

TEST(ActivityView, DraggedTextIsPreviewedAndDroppedAndOtherDataIsRefused) {
    ViewFixture f;
    InputDoc* doc = NewInputDoc(f);
    ASSERT_NE(doc, nullptr);
    CZephkoraView* view = f.ViewOf(doc);
    EXPECT_TRUE(view->acceptDrops());

    // The drag events keep only a pointer to the mime data, so it has to outlive them.
    QMimeData text;
    text.setText(QStringLiteral("volcano"));
    QDragEnterEvent enter(QPoint(100, 120), Qt::CopyAction | Qt::MoveAction, &text, Qt::LeftButton,
                          Qt::NoModifier);
    QApplication::sendEvent(view, &enter);
    EXPECT_TRUE(enter.isAccepted());
    // The source offers both copy and move. Choosing copy means the source is not asked to remove
    // its text.
    EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
    QDragMoveEvent move(QPoint(110, 130), Qt::CopyAction | Qt::MoveAction, &text, Qt::LeftButton,
                        Qt::NoModifier);
    QApplication::sendEvent(view, &move);
    EXPECT_TRUE(move.isAccepted());
    QDropEvent drop(QPointF(111, 131), Qt::CopyAction | Qt::MoveAction, &text, Qt::LeftButton,
                    Qt::NoModifier);
    QApplication::sendEvent(view, &drop);
    EXPECT_TRUE(drop.isAccepted());
    // The enter event is accepted without an entry; only the move and the drop reach the document,
    // each with its own point.
    EXPECT_EQ(doc->events, QStringList({"dragover:volcano 110 130", "drop:volcano 111 131"}));

    // A file is no text: no drop.
    doc->events.clear();
    QMimeData file;
    file.setUrls({QUrl::fromLocalFile(f.sandbox.Path() + "/a.png")});
    QDragEnterEvent enterFile(QPoint(100, 120), Qt::CopyAction, &file, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &enterFile);
    EXPECT_FALSE(enterFile.isAccepted());
    QDragMoveEvent moveFile(QPoint(100, 120), Qt::CopyAction, &file, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &moveFile);
    EXPECT_FALSE(moveFile.isAccepted());
    EXPECT_TRUE(doc->events.isEmpty());
}

TEST(ActivityView, TimersStepATileAnimationToItsEndAndRepaintAndLayThePageOutAgain) {
    ViewFixture f;
    InputDoc* doc = NewInputDoc(f);
    ASSERT_NE(doc, nullptr);
    CZephkoraView* view = f.ViewOf(doc);
    // No animation runs, so neither does its timer (the timers' own tests are in test_idle).
    EXPECT_FALSE(view->HasTimer(CZephkoraView::TIMER_ANIMATIONS));
    FillSamplePage(*doc->m_pWall);
    doc->UpdateStatus();
    // Tile rectangles and pixels are read below, so the view must first be active and the relayout
    // flag cleared.
    ASSERT_TRUE(PumpUntil([&] { return view->m_bActive == 1 && doc->m_bRelaid == 0; }));
    EXPECT_GT(doc->sequenceSteps, 0);
    // The grid and the page reach the status bar.
    EXPECT_TRUE(f.frame->GetStatusBar()->m_pGridButton->text().contains(QStringLiteral("8\u00D76")));

    tile* t = doc->m_pWall->GetTile(1);
    const CPoint centre = t->m_rect.CenterPoint();
    // The probe lies 8 pixels above the tile's bottom edge in its middle column. The same point is
    // read again after the animation, so the two colours can be compared.
    const QColor before = view->Surface().pixelColor(centre.x, t->m_rect.bottom - 8);
    EXPECT_TRUE(Near(before, QColor(200, 120, 40))) << before.name().toStdString();

    PaintCounter counter;
    view->installEventFilter(&counter);
    // The state is changed before the animation is built, so the page redrawn at the end shows the
    // marked face.
    t->m_marked = 1;
    {
        // The device context lives only while the animation is constructed; the steps run after it
        // is gone.
        CZephkoraView::ClientDC dc(*view);
        doc->m_anims.push_back(std::make_unique<CAnimMark>(dc, doc->m_pWall, t));
    }
    ASSERT_TRUE(PumpUntil([&] { return doc->m_anims.empty(); }));
    view->removeEventFilter(&counter);
    EXPECT_GT(counter.paints, 2) << "each step shows, and the end redraws the page";
    const QColor after = view->Surface().pixelColor(centre.x, t->m_rect.bottom - 8);
    EXPECT_TRUE(Near(after, QColor(30, 30, 200)))
        << "the tile ends on its marked face: " << after.name().toStdString();
    // grab renders the widget through its paint event, so this checks what the view paints and not
    // just the content of its surface.
    EXPECT_TRUE(Near(view->grab().toImage().pixelColor(centre.x, t->m_rect.bottom - 8), QColor(30, 30, 200)));
}

TEST(ActivityView, OnlyTheActiveActivitysAnimationsAdvance) {
    ViewFixture f;
    InputDoc* first = NewInputDoc(f);
    InputDoc* second = NewInputDoc(f);
    ASSERT_TRUE(first && second);
    CZephkoraView* firstView = f.ViewOf(first);
    FillSamplePage(*first->m_pWall);
    FillSamplePage(*second->m_pWall);
    ASSERT_EQ(f.frame->GetActiveDocument(), second);
    ASSERT_TRUE(PumpUntil([&] { return f.ViewOf(second)->m_bActive == 1; }));
    {
        CZephkoraView::ClientDC dc(*firstView);
        first->m_anims.push_back(std::make_unique<CAnimMark>(dc, first->m_pWall, first->m_pWall->GetTile(0)));
    }
    // The count is taken as a baseline, because the first document may have stepped while it was
    // still the active one.
    const int steps = first->sequenceSteps;
    // The view in front runs an animation of its own to its end meanwhile, on the same timers.
    CZephkoraView* secondView = f.ViewOf(second);
    {
        CZephkoraView::ClientDC dc(*secondView);
        second->m_anims.push_back(
            std::make_unique<CAnimMark>(dc, second->m_pWall, second->m_pWall->GetTile(0)));
    }
    // Waiting for an animation of the same kind to finish proves that the timers ran long enough.
    // The first document's animation is therefore still there because it was held back, not for
    // lack of time.
    ASSERT_TRUE(PumpUntil([&] { return second->m_anims.empty(); }));
    EXPECT_EQ(first->m_anims.size(), 1u) << "a view in the background does not step";
    EXPECT_EQ(first->sequenceSteps, steps);

    // Bringing the first window to the front is enough to let its waiting animation run to the
    // end.
    f.frame->MDIActivate(firstView->GetParentFrame());
    EXPECT_TRUE(PumpUntil([&] { return first->m_anims.empty(); }));
}

TEST(ActivityView, ClosingTheWindowWithAModifiedActivityAsksFirst) {
    ViewFixture f(true);
    f.app.OnFileNew();
    auto* doc = dynamic_cast<CZephkoraDoc*>(f.frame->GetActiveDocument());
    ASSERT_NE(doc, nullptr);
    doc->SetModifiedFlag(true);
    QStringList asked;
    // The answers are used in order: Cancel for the first close, No for the second. Further
    // questions would get No, so the test cannot hang.
    QList<int> answers{IDCANCEL, IDNO};
    SetMessageBoxHandler([&](const QString& text, UINT) {
        asked << text;
        return answers.isEmpty() ? IDNO : answers.takeFirst();
    });
    EXPECT_FALSE(f.frame->close());
    ASSERT_EQ(asked.size(), 1);
    // Only the part of the title before the first dot is looked for, so a title such as "page.zkf"
    // is matched by "page" and the question may leave out the extension.
    EXPECT_TRUE(asked.first().contains(doc->GetTitle().section('.', 0, 0))) << asked.first().toStdString();
    EXPECT_EQ(f.app.GetDocManager()->GetOpenDocumentCount(), 1) << "Cancel keeps the activity";
    // A cancelled close must not leave the frame in its closing state, since the window stays in
    // use and is closed again below.
    EXPECT_FALSE(f.frame->IsClosing());

    EXPECT_TRUE(f.frame->close());
    EXPECT_EQ(asked.size(), 2);
    EXPECT_EQ(f.app.GetDocManager()->GetOpenDocumentCount(), 0);
}

TEST(ActivityView, WithoutADocumentTheViewPaintsNothingAndIgnoresItsTimers) {
    TestSandbox sandbox;
    CZephkoraView view;
    view.resize(200, 100);
    view.OnInitialUpdate();
    view.OnTimer(CZephkoraView::TIMER_ANIMATIONS);
    view.OnTimer(CZephkoraView::TIMER_SEQUENCES);
    view.OnLButtonDown(MK_LBUTTON, CPoint(5, 5));
    view.OnLButtonUp(0, CPoint(5, 5));
    EXPECT_FALSE(view.IsActiveDocumentView());
    // Grabbing runs the paint handler without a document; an image must still come back.
    EXPECT_FALSE(view.grab().isNull());
}
