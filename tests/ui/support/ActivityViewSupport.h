#pragma once
// A new activity open in the main window's view, driven with real mouse events: its page ten
// cells by six, the clock past the input guard a new document keeps. The view tests make the
// tiles they need, lay the page out and click, drag and right-click on them.

#include "ui/ActivityCommandSupport.h"

#include <QPoint>

struct ActivityInView : ::testing::Test {
    FakeClock clock;
    ViewFixture f{true};
    CZephkoraDoc* doc = nullptr;
    CZephkoraView* view = nullptr;
    CWall* wall = nullptr;

    // Makes the new activity through the application; the fixtures call it where their set-up
    // wants it.
    void OpenNewActivity() {
        f.app.OnFileNew();
        doc = dynamic_cast<CZephkoraDoc*>(f.frame->GetActiveDocument());
        ASSERT_NE(doc, nullptr);
        view = f.ViewOf(doc);
        ASSERT_NE(view, nullptr);
        wall = doc->m_pWall;
        wall->m_columns = 10;
        wall->m_rows = 6;
        clock.ticks += 2000; // past the input guard of a new document
    }

    // A tile of one face colour at that place.
    tile* Tile(int column, int row, int columnSpan = 1, int rowSpan = 1) {
        tile* t = wall->AddTile(column, row, columnSpan, rowSpan);
        t->m_faceFill.SetRGB(200, 80, 40);
        t->m_shape = 3;
        t->UpdateShades();
        return t;
    }
    // Lays the page out in the view and waits until it shows.
    void Show() {
        wall->UpdateAllShades();
        doc->UpdateStatus();
        view->RedrawNow();
        ASSERT_TRUE(PumpUntil([&] { return !doc->m_rcWall.IsRectEmpty() && doc->m_bRelaid == 0; }));
    }
    QPoint Centre(const tile* t) const {
        const CPoint c = t->m_rect.CenterPoint();
        return QPoint(c.x, c.y);
    }
    void Click(QPoint p) {
        SendMouse(view, QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
        SendMouse(view, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
    }
    void DragTo(QPoint from, QPoint to) {
        SendMouse(view, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        for (int i = 1; i <= 10; ++i)
            SendMouse(view, QEvent::MouseMove, from + (to - from) * i / 10, Qt::NoButton, Qt::LeftButton);
        SendMouse(view, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    }
};
