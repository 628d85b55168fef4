// The program at rest with an activity open wakes nobody: none of its timers repeats faster than
// the 1000 ms idle timer, and the ticks of the timers it keeps draw nothing. Work (a tile
// animation, a timed sequence) starts the view's timers, which stop again when it is done, and
// rest while another document is in front.

#include "ViewTestSupport.h"

#include "document/ZephkoraDoc.h"
#include "platform/framework/CommandRouter.h"
#include "services/CommandIds.h"
#include "wall/Animation.h"
#include "wall/Wall.h"

#include <QAction>
#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Counts the paints of every widget of the program while it lives.
class PaintWatcher : public QObject {
public:
    QStringList painted;
    PaintWatcher() { qApp->installEventFilter(this); }
    ~PaintWatcher() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            painted << QString::fromLatin1(object->metaObject()->className()) + ' ' + object->objectName();
        return false;
    }
};

// The running timers of the program's windows that repeat more often than once a second.
QStringList FastRepeatingTimers() {
    QStringList found;
    QList<QTimer*> timers = qApp->findChildren<QTimer*>();
    for (QWidget* window : QApplication::topLevelWidgets())
        timers += window->findChildren<QTimer*>();
    for (QTimer* timer : timers)
        if (timer->isActive() && !timer->isSingleShot() && timer->interval() < 1000)
            found << QStringLiteral("%1 ms in %2")
                         .arg(timer->interval())
                         .arg(timer->parent()->metaObject()->className());
    found.removeDuplicates();
    return found;
}

struct ActivityAtRest {
    ViewFixture f{true};
    CZephkoraDoc* doc = nullptr;
    CZephkoraView* view = nullptr;

    ActivityAtRest() {
        f.app.OnFileNew();
        doc = dynamic_cast<CZephkoraDoc*>(f.frame->GetActiveDocument());
        if (!doc)
            return;
        view = f.ViewOf(doc);
        FillSamplePage(*doc->m_pWall);
        doc->UpdateStatus();
    }
    bool Resting() const {
        return view->m_bActive == 1 && !doc->m_bRelaid && !doc->m_bJustOpened && doc->IsSequenceIdle() &&
               doc->m_anims.empty() && !view->HasTimer(CZephkoraView::TIMER_SEQUENCES) &&
               !view->HasTimer(CZephkoraView::TIMER_ANIMATIONS);
    }
};

} // namespace

TEST(Idle, AnOpenActivityAtRestKeepsNoFastTimerAndItsTicksDrawNothing) {
    ActivityAtRest a;
    ASSERT_NE(a.doc, nullptr);
    // The page is laid out, shown and laid out once more after the open; then the view rests.
    ASSERT_TRUE(PumpUntil([&] { return a.Resting(); }))
        << "sequence timer " << a.view->HasTimer(CZephkoraView::TIMER_SEQUENCES) << ", animation timer "
        << a.view->HasTimer(CZephkoraView::TIMER_ANIMATIONS);
    EXPECT_FALSE(a.f.frame->HasTimer(CMainFrame::TIMER_SESSION_POLL)) << "no session polls a receiver";
    EXPECT_EQ(FastRepeatingTimers(), QStringList());
    EXPECT_EQ(a.f.frame->GetTimerInterval(CMainFrame::TIMER_IDLE), 1000);

    // The first idle tick brings the commands' states up to date after the start, as the running
    // idle timer has done within its first second.
    a.f.frame->OnTimer(CMainFrame::TIMER_IDLE);
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    // Twenty ticks of every timer the frame and the view know, driven here: nothing is drawn.
    PaintWatcher watcher;
    for (int i = 0; i < 20; ++i) {
        a.f.frame->OnTimer(CMainFrame::TIMER_IDLE);
        a.f.frame->OnTimer(CMainFrame::TIMER_SESSION_POLL);
        a.view->OnTimer(CZephkoraView::TIMER_SEQUENCES);
        a.view->OnTimer(CZephkoraView::TIMER_ANIMATIONS);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(watcher.painted, QStringList());
    EXPECT_TRUE(a.Resting());
    EXPECT_EQ(FastRepeatingTimers(), QStringList());
}

TEST(Idle, WorkStartsTheViewsTimersAndTheyStopWhenItIsDone) {
    ActivityAtRest a;
    ASSERT_NE(a.doc, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return a.Resting(); }));

    // A tile animation, as a mark click starts one.
    tile* t = a.doc->m_pWall->GetTile(0);
    t->m_marked = 1;
    {
        CZephkoraView::ClientDC dc(*a.view);
        a.doc->m_anims.push_back(std::make_unique<CAnimMark>(dc, a.doc->m_pWall, t));
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(a.view->GetTimerInterval(CZephkoraView::TIMER_ANIMATIONS), CWnd::kShortestTimer);
    EXPECT_TRUE(PumpUntil([&] { return a.Resting(); })) << "the animation ends and its timer stops";

    // A timed sequence started from the ribbon's command.
    CCommandRouter::Instance().UpdateAll();
    QAction* shuffle = CCommandRouter::Instance().Action(ID_SHUFFLE_TILES);
    ASSERT_TRUE(shuffle->isEnabled());
    shuffle->trigger();
    ASSERT_FALSE(a.doc->IsSequenceIdle());
    QCoreApplication::processEvents();
    EXPECT_EQ(a.view->GetTimerInterval(CZephkoraView::TIMER_SEQUENCES),
              int(CZephkoraView::kSequencesInterval));
    EXPECT_TRUE(PumpUntil([&] { return a.Resting(); })) << "the shuffle ends and the timers stop";
    EXPECT_EQ(FastRepeatingTimers(), QStringList());
}

TEST(Idle, AnActivityBehindAnotherDocumentKeepsNoTimerAndFinishesItsWorkInFront) {
    ActivityAtRest a;
    ASSERT_NE(a.doc, nullptr);
    // Another activity comes to the front before the first has laid out its page once more.
    ASSERT_TRUE(a.doc->m_bJustOpened || a.doc->m_bRelaid);
    a.f.app.OnFileNew();
    auto* front = dynamic_cast<CZephkoraDoc*>(a.f.frame->GetActiveDocument());
    ASSERT_NE(front, nullptr);
    ASSERT_NE(front, a.doc);
    CZephkoraView* frontView = a.f.ViewOf(front);
    ASSERT_TRUE(PumpUntil([&] {
        return front->IsSequenceIdle() && !front->m_bRelaid && !front->m_bJustOpened &&
               !frontView->HasTimer(CZephkoraView::TIMER_SEQUENCES);
    }));
    ASSERT_TRUE(PumpUntil([&] { return !a.view->HasTimer(CZephkoraView::TIMER_SEQUENCES); }))
        << "the view behind keeps its " << a.view->GetTimerInterval(CZephkoraView::TIMER_SEQUENCES)
        << " ms timer";
    EXPECT_EQ(FastRepeatingTimers(), QStringList());

    // Back in front, it finishes its page and rests.
    a.f.frame->MDIActivate(a.view->GetParentFrame());
    EXPECT_TRUE(PumpUntil([&] { return a.Resting(); })) << "the page was not laid out again in front";
    EXPECT_EQ(FastRepeatingTimers(), QStringList());
}
