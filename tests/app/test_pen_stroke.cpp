// Pen strokes drawn with real mouse events on the activity view: each move draws and shows only the
// box around the stroke's newest points, and what the view shows then is, pixel for pixel, what a
// drawing of the whole page shows with the same stroke.

#include "ViewTestSupport.h"

#include "document/DocInputHost.h"
#include "services/CommandIds.h"
#include "support/FakeClock.h"
#include "wall/SketchArea.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <cmath>
#include <optional>

namespace {

void Mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent event(type, QPointF(at), QPointF(w->mapToGlobal(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

class QuietInputHost : public CDocInputHost {
public:
    void PlaySound(int, int, int, int) override {}
    bool IsShiftDown() const override { return false; }
};

// Writes down the areas the view paints.
class PaintWatcher : public QObject {
public:
    QRegion painted;
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            painted += static_cast<QPaintEvent*>(event)->region();
            ++paints;
        }
        return false;
    }
};

// The pixels of two pictures that differ, with the first few named.
::testing::AssertionResult SamePixels(const QImage& shown, const QImage& drawn) {
    if (shown.size() != drawn.size())
        return ::testing::AssertionFailure() << "sizes differ";
    int differing = 0;
    QString first;
    for (int y = 0; y < shown.height(); ++y) {
        const QRgb* a = reinterpret_cast<const QRgb*>(shown.constScanLine(y));
        const QRgb* b = reinterpret_cast<const QRgb*>(drawn.constScanLine(y));
        for (int x = 0; x < shown.width(); ++x) {
            if (a[x] == b[x])
                continue;
            if (++differing <= 5)
                first += QStringLiteral(" (%1,%2) %3 vs %4").arg(x).arg(y).arg(a[x], 8, 16).arg(b[x], 8, 16);
        }
    }
    if (differing == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << differing << " pixels differ:" << first.toStdString();
}

struct PenStroke : ::testing::Test {
    FakeClock clock;
    ViewFixture f{true};
    QuietInputHost input;
    CZephkoraDoc* doc = nullptr;
    CZephkoraView* view = nullptr;
    CWall* wall = nullptr;
    tile* bigTile = nullptr;

    void SetUp() override {
        f.inputHost = &input;
        f.app.OnFileNew();
        doc = dynamic_cast<CZephkoraDoc*>(f.frame->GetActiveDocument());
        ASSERT_NE(doc, nullptr);
        view = f.ViewOf(doc);
        ASSERT_NE(view, nullptr);
        wall = doc->m_pWall;
        // A shaded background, small tiles down the right-hand side and one large tile with text.
        wall->m_columns = 10;
        wall->m_rows = 6;
        wall->m_colour.SetRGB(250, 250, 255);
        wall->SetGradient(14);
        wall->UpdateBackgroundShades();
        for (int row = 0; row < 6; ++row) {
            tile* t = wall->AddTile(9, row, 1, 1);
            t->m_faceFill.SetRGB(200, 80 + 20 * row, 40);
            t->m_faceText = QString::number(row);
            t->UpdateShades();
        }
        bigTile = wall->AddTile(5, 1, 4, 4);
        bigTile->m_faceFill.SetRGB(90, 160, 220);
        bigTile->m_faceText = QStringLiteral("Write here");
        bigTile->m_shape = 3;
        bigTile->UpdateShades();
        wall->UpdateAllShades();
        clock.ticks += 2000; // past the input guard of a new document
        doc->UpdateStatus();
        view->RedrawNow();
        ASSERT_TRUE(PumpUntil([&] { return !doc->m_rcWall.IsRectEmpty() && doc->m_bRelaid == 0; }));
        doc->ExecuteCommand(ID_MODE_PEN);
        ASSERT_EQ(doc->m_mode, DrawMode::Pen);
    }
    void TearDown() override { f.CloseDocuments(); }

    // A point of a stroke that winds through the area and crosses itself, a few pixels a move.
    static QPoint Winding(const QRect& area, int i, int moves) {
        const double t = double(i) / moves;
        const double x = 0.5 + 0.45 * std::sin(t * 6.2832 * 2.0);
        const double y = 0.5 + 0.45 * std::sin(t * 6.2832 * 3.0 + 0.4);
        return QPoint(area.left() + int(std::lround(x * area.width())),
                      area.top() + int(std::lround(y * area.height())));
    }
    // The free left part of the page, kept well away from the tiles.
    QRect PageArea() const {
        const CRect cell = wall->Tiles().front()->m_rect; // column 9
        const int right = bigTile->m_rect.left - 60;
        return QRect(doc->m_rcWall.left + 40, doc->m_rcWall.top + 40, right - doc->m_rcWall.left - 40,
                     cell.Height() * 5);
    }
    QRect TileArea() const {
        const CRect r = bigTile->m_rect;
        return QRect(r.left + 15, r.top + 15, r.Width() - 30, r.Height() - 30);
    }
};

TEST_F(PenStroke, EveryMoveShowsThePixelsOfTheWholePageDrawnAgain) {
    const struct {
        const char* name;
        bool onTile;
        DrawMode mode;
        int colour; // 0x00BBGGRR
        float width;
        uint8_t alpha;
        bool redrawHalfway; // a page drawing in the middle of the stroke, as after a new layout
    } cases[] = {
        // Highlighter ink lies under pen ink in the page's drawing but goes over everything while
        // it is drawn: it comes first here, before there is pen ink under it.
        {"highlighter on the page", false, DrawMode::Highlighter, 0x0000FFFF, 14.0f, 128, false},
        {"thin pen on the page", false, DrawMode::Pen, 0x00200000, 2.0f, 255, false},
        {"wide translucent pen on the page", false, DrawMode::Pen, 0x000000C0, 9.0f, 120, false},
        {"page drawn again halfway", false, DrawMode::Pen, 0x00008000, 5.0f, 160, true},
        {"very wide pen on the page", false, DrawMode::Pen, 0x00806000, 26.0f, 140, false},
        {"thin pen on a tile", true, DrawMode::Pen, 0x00200000, 2.0f, 255, false},
        {"wide translucent pen on a tile", true, DrawMode::Pen, 0x00C000C0, 8.0f, 110, false},
        {"tile drawn again halfway", true, DrawMode::Pen, 0x00008000, 5.0f, 160, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CPenStyle style;
        style.m_lineColour = c.colour;
        style.m_width = c.width;
        style.m_alpha = c.alpha;
        f.frame->m_penStyle = style;
        f.frame->m_highlighterStyle = style;
        doc->ExecuteCommand(c.mode == DrawMode::Pen ? ID_MODE_PEN : ID_MODE_HIGHLIGHTER);
        ASSERT_EQ(doc->m_mode, c.mode);
        const QRect area = c.onTile ? TileArea() : PageArea();
        CSketchArea* layer = c.onTile ? bigTile->GetCurrentLayer() : wall->m_sketch.get();
        const int moves = 240;
        Mouse(view, QEvent::MouseButtonPress, Winding(area, 0, moves), Qt::LeftButton, Qt::LeftButton);
        for (int i = 1; i <= moves; ++i) {
            Mouse(view, QEvent::MouseMove, Winding(area, i, moves), Qt::NoButton, Qt::LeftButton);
            if (c.redrawHalfway && i == moves / 2)
                view->RedrawNow();
        }
        ASSERT_NE(layer->GetCurrent(), nullptr) << "the stroke is still being drawn";
        ASSERT_EQ(layer->GetCurrent()->m_points.size(), size_t(moves + 1));
        const QImage shown = view->Surface().copy();
        view->RedrawNow();
        EXPECT_TRUE(SamePixels(shown, view->Surface()));
        Mouse(view, QEvent::MouseButtonRelease, Winding(area, moves, moves), Qt::LeftButton, Qt::NoButton);
        EXPECT_EQ(layer->GetCurrent(), nullptr);
        clock.ticks += 3000; // the next stroke is not joined to this one as handwriting
    }
    // Every stroke was kept: the page's own layer holds the page strokes, the tile's the others.
    EXPECT_EQ(wall->m_sketch->GetObjectCount() + wall->m_sketch->GetHighlightCount(), 5);
    EXPECT_EQ(bigTile->GetCurrentLayer()->GetObjectCount(), 3);
}

// Highlighter ink lies under a tile's text, so a move draws the tile again around the newest points:
// at every checkpoint the view shows what a drawing of the whole page, the tile rendered afresh,
// shows. The strokes run along the tile's edges and through its text.
TEST_F(PenStroke, AHighlighterInATileShowsThePixelsOfTheTileDrawnWhole) {
    const QString picture = f.sandbox.Path() + QStringLiteral("/stripes.png");
    {
        QImage stripes(90, 60, QImage::Format_RGB32);
        for (int y = 0; y < stripes.height(); ++y)
            for (int x = 0; x < stripes.width(); ++x)
                stripes.setPixel(x, y, qRgb(40 + x * 2, (x / 7 + y / 5) % 2 ? 220 : 60, 255 - y * 3));
        ASSERT_TRUE(stripes.save(picture, "PNG"));
    }
    const struct {
        const char* name;
        int shape;
        bool withPicture;
        int number; // a number tag drawn over the tile on the page
        int colour; // 0x00BBGGRR
        float width;
        uint8_t alpha;
    } cases[] = {
        {"plain tile", 3, false, 0, 0x0000FFFF, 14.0f, 128},
        {"shaded bevel with a number", 1, false, 7, 0x00FF00FF, 20.0f, 100},
        {"rounded tile with a picture", 4, true, 0, 0x0000FFFF, 14.0f, 128},
        {"bevel with a picture and a number", 1, true, 23, 0x0000C0FF, 32.0f, 90},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bigTile->m_shape = BYTE(c.shape);
        bigTile->m_number = c.number;
        if (c.withPicture) {
            ASSERT_TRUE(bigTile->m_facePicture.Load(picture, CwImage::AspectStretch));
        }
        bigTile->UpdateShades();
        bigTile->Invalidate();
        CPenStyle style;
        style.m_lineColour = c.colour;
        style.m_width = c.width;
        style.m_alpha = c.alpha;
        f.frame->m_highlighterStyle = style;
        doc->ExecuteCommand(ID_MODE_HIGHLIGHTER);
        ASSERT_EQ(doc->m_mode, DrawMode::Highlighter);
        view->RedrawNow();
        ASSERT_TRUE(PumpUntil([&] { return doc->m_bRelaid == 0; }));
        const CRect r = bigTile->m_rect;
        const QRect area(r.left + 2, r.top + 2, r.Width() - 5, r.Height() - 5); // to the tile's edges
        const int moves = 180;
        Mouse(view, QEvent::MouseButtonPress, Winding(area, 0, moves), Qt::LeftButton, Qt::LeftButton);
        for (int i = 1; i <= moves; ++i) {
            PaintWatcher watcher;
            view->installEventFilter(&watcher);
            Mouse(view, QEvent::MouseMove, Winding(area, i, moves), Qt::NoButton, Qt::LeftButton);
            view->removeEventFilter(&watcher);
            // Not the whole tile: only the box around the newest points is shown (the press asks
            // for a fresh render of the tile, which the first move draws whole).
            ASSERT_EQ(watcher.paints, 1) << "move " << i;
            if (i > 1) {
                ASSERT_LT(watcher.painted.boundingRect().height(), r.Height() / 2) << "move " << i;
            }
            if (i % 30 != 0 && i != 1)
                continue;
            SCOPED_TRACE(i);
            const QImage shown = view->Surface().copy();
            bigTile->Invalidate();
            view->RedrawNow();
            ASSERT_TRUE(SamePixels(shown, view->Surface()));
        }
        ASSERT_NE(bigTile->GetCurrentLayer()->GetCurrent(), nullptr) << "the stroke is still being drawn";
        ASSERT_EQ(bigTile->GetCurrentLayer()->GetCurrent()->m_points.size(), size_t(moves + 1));
        Mouse(view, QEvent::MouseButtonRelease, Winding(area, moves, moves), Qt::LeftButton, Qt::NoButton);
        clock.ticks += 3000;
    }
    EXPECT_EQ(bigTile->GetCurrentLayer()->GetHighlightCount(), 4);
}

TEST_F(PenStroke, AMoveShowsOnlyTheBoxAroundTheNewestPoints) {
    for (const bool onTile : {false, true}) {
        SCOPED_TRACE(onTile ? "on a tile" : "on the page");
        const QRect area = onTile ? TileArea() : PageArea();
        const QPoint start = area.topLeft() + QPoint(20, 20);
        Mouse(view, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
        for (int i = 1; i <= 20; ++i)
            Mouse(view, QEvent::MouseMove, start + QPoint(3 * i, 2 * i), Qt::NoButton, Qt::LeftButton);
        PaintWatcher watcher;
        view->installEventFilter(&watcher);
        const QPoint next = start + QPoint(66, 44);
        Mouse(view, QEvent::MouseMove, next, Qt::NoButton, Qt::LeftButton);
        view->removeEventFilter(&watcher);
        // Shown at once, and only around the last four points (spread 12 x 8 pixels) grown by 30.
        EXPECT_EQ(watcher.paints, 1);
        const QRect box = watcher.painted.boundingRect();
        EXPECT_TRUE(box.contains(next));
        EXPECT_LE(box.width(), 12 + 60);
        EXPECT_LE(box.height(), 8 + 60);
        // The new ink shows there.
        const QColor page = view->Surface().pixelColor(next + QPoint(0, 25));
        EXPECT_NE(view->Surface().pixelColor(next - QPoint(1, 1)), page);
        Mouse(view, QEvent::MouseButtonRelease, next, Qt::LeftButton, Qt::NoButton);
    }
}

} // namespace
