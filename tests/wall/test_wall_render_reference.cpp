// Whole walls drawn from cold and warm caches, on every thread, against the same page drawn the
// plain way: on one thread, with every gradient filled by the painter's own gradient brush. The
// faster drawing fills tile gradients with kept ramps of their colours, which may differ from the
// brush by a rounding (at most 2 of 255 a channel); everything else must be the same, pixel for
// pixel (the same page with the gradient brush on every thread must equal the plain one exactly).

#include "platform/drawing/Fonts.h"
#include "platform/drawing/LinearFill.h"
#include "platform/drawing/TextFormat.h"
#include "support/TestSupport.h"
#include "support/WaitForEvent.h"
#include "test_big_walls.h"
#include "test_tile_support.h"
#include "wall/RenderThreads.h"

#include <QFontDatabase>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace {

QString ShippedFontFamily() {
    static const QString family = [] {
        const int id = QFontDatabase::addApplicationFont(FixturePath("wall/DejaVuSans.ttf"));
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        return families.isEmpty() ? QStringLiteral("DejaVu Sans") : families.first();
    }();
    return family;
}

const CRect kScreen(0, 0, 1920, 1080);

// Draws the page again from warm caches, as an ordinary repaint does.
void DrawWarmPage(CWall& wall, const CRect& r) {
    QPainter g(&wall.m_wallBuffer);
    wall.BlitBuffer(g, r);
    wall.DrawTiles(g, r, DrawMode::Plain);
}

// The rectangle of pixels where two pictures of one size differ (empty when they are equal).
QRect DifferingPixels(const QImage& a, const QImage& b) {
    QRect found;
    for (int y = 0; y < a.height(); ++y) {
        const auto* rowA = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* rowB = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            if (rowA[x] != rowB[x])
                found |= QRect(x, y, 1, 1);
    }
    return found;
}

// The largest difference of one channel between two pictures of one size, and how many pixels
// differ.
struct ChannelDifference {
    int largest = 0;
    qint64 pixels = 0;
};

ChannelDifference Compare(const QImage& a, const QImage& b) {
    ChannelDifference d;
    for (int y = 0; y < a.height(); ++y) {
        const auto* rowA = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* rowB = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            if (rowA[x] == rowB[x])
                continue;
            ++d.pixels;
            for (int shift : {0, 8, 16, 24})
                d.largest = std::max(
                    d.largest, std::abs(int((rowA[x] >> shift) & 0xff) - int((rowB[x] >> shift) & 0xff)));
        }
    }
    return d;
}

// Draws the wall from cold on the given number of render threads (0: as many as the machine has),
// with the gradient brush everywhere when plain.
QImage DrawColdOn(CWall& wall, int threads, bool plain = false, const CRect& r = kScreen) {
    RenderThreads::SetCount(threads);
    SetPlainGradientFills(plain);
    ClearTextMeasureCache();
    DrawColdPage(wall, r);
    RenderThreads::SetCount(0);
    SetPlainGradientFills(false);
    return wall.m_wallBuffer.copy();
}

// The wall drawn the plain way against the faster one: cold, warm, and cold again.
void ExpectAsDrawnPlainly(CWall& wall, const QString& name, const CRect& r = kScreen) {
    const QImage plain = DrawColdOn(wall, 1, true, r);
    plain.save(TestOutputFolder() + "/" + name + "_plain.png");
    // The gradients' ramps are all that tells the two ways apart.
    EXPECT_EQ(DifferingPixels(DrawColdOn(wall, 0, true, r), plain), QRect());

    const QImage cold = DrawColdOn(wall, 0, false, r);
    cold.save(TestOutputFolder() + "/" + name + ".png");
    const ChannelDifference d = Compare(cold, plain);
    EXPECT_LE(d.largest, 2) << d.pixels << " pixels differ";
    DrawWarmPage(wall, r);
    EXPECT_EQ(DifferingPixels(wall.m_wallBuffer, cold), QRect());
    // Once more from cold, with whatever the first drawing left in memory.
    EXPECT_EQ(DifferingPixels(DrawColdOn(wall, 0, false, r), cold), QRect());
}

} // namespace

TEST(WallRenderReference, FullWallAsDrawnPlainly) {
    auto wall = MakeFullWall(ShippedFontFamily());
    ExpectAsDrawnPlainly(*wall, "full_wall");
}

TEST(WallRenderReference, TypicalPageAsDrawnPlainly) {
    TestSandbox sandbox;
    const QString path = sandbox.TempFolder() + "/bands.png";
    ASSERT_TRUE(MakeTestPicture().save(path));
    auto wall = MakeTypicalPage(ShippedFontFamily(), path);
    ExpectAsDrawnPlainly(*wall, "typical_page");
}

// The tiles' shape masks are kept from one drawing to the next: a page whose tiles have the sizes
// of the page drawn before, in other shapes, edges, borders and colours, must still show its own.
TEST(WallRenderReference, APageAfterAnotherOfItsTileSizesShowsItsOwnShapes) {
    TestSandbox sandbox;
    const QString path = sandbox.TempFolder() + "/bands.png";
    ASSERT_TRUE(MakeTestPicture().save(path));
    auto before = MakeTypicalPage(ShippedFontFamily(), path);
    DrawColdOn(*before, 0);
    auto wall = MakeTypicalPage(ShippedFontFamily(), path);
    for (qsizetype i = 0; i < wall->Tiles().size(); ++i) {
        tile* t = wall->Tiles()[i];
        t->m_shape = BYTE((i + 3) % 7);
        t->m_border = BYTE((i + 1) % 4);
        t->m_faceEdge = BYTE((i + 2) % 4);
        t->m_faceFill.SetRGB(90, 160 + int(i), 200 - 3 * int(i));
        t->UpdateShades();
    }
    ExpectAsDrawnPlainly(*wall, "typical_page_after_another");
}

// Texts of fixed sizes around and at 64 pixels, small and large, on plain and picture tiles (the
// page is drawn at the reference size, where a tile's size in points is its size in pixels).
TEST(WallRenderReference, TextSizesAsDrawnPlainly) {
    TestSandbox sandbox;
    const QString path = sandbox.TempFolder() + "/bands.png";
    ASSERT_TRUE(MakeTestPicture().save(path));
    auto wall = MakeTypicalPage(ShippedFontFamily(), path);
    const int sizes[] = {64, 12, 47, 48, 63, 64, 65, 80, 120, 64};
    for (qsizetype i = 0; i < wall->Tiles().size(); ++i) {
        tile* t = wall->Tiles()[i];
        t->m_fontSize = sizes[i % 10];
        t->m_faceText = i % 3 ? QStringLiteral("Wag") : QStringLiteral("fjord ffi 64");
    }
    ExpectAsDrawnPlainly(*wall, "text_sizes", CRect(0, 0, CWall::kReferenceWidth, CWall::kReferenceHeight));
}

// Tiles are fitted and rendered side by side on several threads; the wall must come out as it
// does on one thread, pixel for pixel (also with two threads, as on small machines).
TEST(WallRenderReference, ThreadedRenderEqualsOneThread) {
    TestSandbox sandbox;
    const QString path = sandbox.TempFolder() + "/bands.png";
    ASSERT_TRUE(MakeTestPicture().save(path));
    auto full = MakeFullWall(ShippedFontFamily());
    auto page = MakeTypicalPage(ShippedFontFamily(), path);
    for (CWall* wall : {full.get(), page.get()}) {
        const QImage single = DrawColdOn(*wall, 1);
        for (int threads : {2, 8}) {
            const QImage threaded = DrawColdOn(*wall, threads);
            ASSERT_EQ(threaded.size(), single.size());
            EXPECT_EQ(DifferingPixels(threaded, single), QRect()) << threads << " threads";
        }
    }
}

namespace {

// A wall of small numbered tiles whose three-digit tags reach into the tiles to their left,
// added in the given order of cells.
std::unique_ptr<CWall> MakeNumberedWall(const QList<int>& order, int columns, int rows) {
    auto wall = std::make_unique<CWall>();
    wall->m_columns = columns;
    wall->m_rows = rows;
    wall->m_colour.SetRGB(40, 90, 160);
    wall->SetGradient(4);
    wall->UpdateBackgroundShades();
    for (int cell : order) {
        tile* t = wall->AddTile(cell % columns, cell / columns, 1, 1);
        t->m_fontName = ShippedFontFamily();
        t->m_shape = BYTE(cell % 7);
        t->m_faceFill.SetRGB(230, 200 - cell % 50, 120 + cell % 100);
        t->m_faceText = QStringLiteral("w%1").arg(cell);
        t->m_number = cell % 5 == 4 ? 1001 + cell % 26 : 100 + cell * 7;
        t->UpdateShades();
    }
    return wall;
}

// The wall as the painting loop draws it one tile after the other: a clip keeps every copy and
// tag on the painter, in the tiles' order.
QImage DrawInOrder(CWall& wall, const CRect& r) {
    ClearTextMeasureCache();
    wall.ReleaseBuffers();
    wall.LayoutTiles(r);
    wall.ScaleTileFonts(r);
    wall.CreateBuffers(r, CWallDrawContext::Plain());
    wall.RenderToDC(r, CWallDrawContext::Plain());
    {
        QPainter g(&wall.m_wallBuffer);
        g.setClipRect(QRect(0, 0, r.Width(), r.Height()));
        wall.BlitBuffer(g, r);
        wall.DrawTiles(g, r, DrawMode::Plain);
    }
    return wall.m_wallBuffer.copy();
}

} // namespace

// Number tags reach past their tiles (here into the tiles to their left); a tile copied later
// covers what reached into it, a tile copied earlier keeps it. Tiles are copied by the threads that render
// them, and tags cut to their own tile where that changes nothing, so the page must equal the one drawn in
// order.
TEST(WallRenderReference, NumberTagsOverNeighboursAsDrawnInOrder) {
    const int columns = 12, rows = 4;
    QList<int> forward, backward, rowsRightToLeft, scrambled;
    for (int cell = 0; cell < columns * rows; ++cell) {
        forward.append(cell);
        backward.prepend(cell);
        rowsRightToLeft.append(cell / columns * columns + columns - 1 - cell % columns);
        scrambled.append((cell * 37) % (columns * rows));
    }
    const CRect r(0, 0, 720, 440); // cells tall enough that a tag reaches no tile above
    for (const QList<int>* order : {&forward, &backward, &rowsRightToLeft, &scrambled}) {
        auto wall = MakeNumberedWall(*order, columns, rows);
        const QImage inOrder = DrawInOrder(*wall, r);
        DrawColdPage(*wall, r);
        EXPECT_EQ(DifferingPixels(wall->m_wallBuffer, inOrder), QRect()) << (order - &forward);
    }
}

namespace {

// The page drawn as the document draws it: the buffers left unfilled where the background and the
// tiles paint next.
QImage DrawPainted(CWall& wall, const CRect& r, bool paintedNext) {
    wall.ReleaseBuffers();
    wall.LayoutTiles(r);
    wall.ScaleTileFonts(r);
    wall.CreateBuffers(r, CWallDrawContext::Plain(), 1.0, paintedNext ? r : CRect());
    wall.RenderToDC(r, CWallDrawContext::Plain());
    {
        QPainter g(&wall.m_wallBuffer);
        wall.BlitBuffer(g, r);
        wall.DrawTiles(g, r, DrawMode::Plain);
    }
    return wall.m_wallBuffer.copy();
}

} // namespace

// Page buffers are handed on from one page to the next; one that is not filled first must still
// show nothing of the page before, whatever the background style and however the tiles lie.
TEST(WallRenderReference, BuffersLeftUnfilledShowNothingOfThePageBefore) {
    const CRect r(0, 0, 640, 400);
    struct Case {
        BYTE style;
        bool gridFilled;
    };
    for (const Case c : {Case{4, true}, Case{1, false}, Case{8, true}, Case{8, false}, Case{21, true}}) {
        SCOPED_TRACE(int(c.style));
        auto before = MakeNumberedWall({0, 1, 2, 3, 4, 5}, 3, 2);
        before->m_colour.SetRGB(250, 20, 200);
        before->SetGradient(0);
        DrawPainted(*before, r, true);
        before->ReleaseBuffers(); // its buffers kept for the next page

        auto page = std::make_unique<CWall>();
        page->m_columns = 4;
        page->m_rows = 3;
        page->m_colour.SetRGB(40, 90, 160);
        page->SetGradient(c.style);
        page->UpdateBackgroundShades();
        for (int cell = 0; cell < 12; ++cell) {
            if (!c.gridFilled && cell % 5 == 1)
                continue;
            tile* t = page->AddTile(cell % 4, cell / 4, 1, 1);
            t->m_fontName = ShippedFontFamily();
            t->m_shape = BYTE(cell % 7);
            t->m_faceText = QStringLiteral("t%1").arg(cell);
            t->UpdateShades();
        }
        const QImage painted = DrawPainted(*page, r, true);
        EXPECT_EQ(DifferingPixels(painted, DrawPainted(*page, r, false)), QRect());
    }
}

namespace {

// One word in several fonts, styles and sizes, a tile each: measured texts are kept per font and
// size and shared between the render threads, so a tile must never take another's glyphs or
// measures. The cells that are not asked for stay empty.
std::unique_ptr<CWall> MakeSameWordWall(const QList<int>& cells) {
    auto wall = std::make_unique<CWall>();
    wall->m_columns = 3;
    wall->m_rows = 2;
    wall->m_colour.SetRGB(40, 90, 160);
    wall->SetGradient(0);
    for (int cell : cells) {
        tile* t = wall->AddTile(cell % 3, cell / 3, 1, 1);
        t->m_fontName = cell % 2 ? QStringLiteral("DejaVu Serif") : ShippedFontFamily();
        t->m_faceBold = cell == 2;
        t->m_fontSize = cell >= 3 ? 30 + 20 * (cell - 3) : 1;
        t->m_shape = 3;
        t->m_faceFill.SetRGB(230, 200, 120);
        t->m_faceText = QStringLiteral("Wavy");
        t->UpdateShades();
    }
    return wall;
}

// The pixels of one cell of the page.
QImage CellOf(const CWall& wall, int cell, const CRect& r) {
    const CRect c = wall.CellRect(r, cell % 3, cell / 3);
    return wall.m_wallBuffer.copy(c.ToQRect());
}

} // namespace

TEST(WallRenderReference, OneWordInSeveralFontsAndSizesKeepsEachTilesOwnGlyphs) {
    const CRect r(0, 0, 900, 400);
    const QList<int> cells = {0, 1, 2, 3, 4, 5};
    for (int threads : {1, 2, 8}) {
        auto mixed = MakeSameWordWall(cells);
        DrawColdOn(*mixed, threads, false, r);
        for (int cell : cells) {
            // The same tile alone, its word measured from nothing.
            auto alone = MakeSameWordWall({cell});
            DrawColdOn(*alone, 1, false, r);
            EXPECT_EQ(DifferingPixels(CellOf(*mixed, cell, r), CellOf(*alone, cell, r)), QRect())
                << "cell " << cell << ", " << threads << " threads";
        }
    }
}

// A tile's text changed after the page was drawn (its measures and glyphs kept on the render
// threads): the edited tile is drawn again as the editor does it, and shows the new text as a page
// drawn from nothing with that text does.
TEST(WallRenderReference, AnEditedTextIsDrawnAnewNotFromWhatWasKept) {
    auto wall = MakeFullWall(ShippedFontFamily());
    DrawColdOn(*wall, 2);
    tile* edited = wall->Tiles()[42]; // "43", shown and not marked
    ASSERT_TRUE(edited->m_shown && !edited->m_marked);
    edited->m_faceText = QStringLiteral("417");
    edited->Invalidate();
    QImage screen = MakeDrawingImage(1920, 1080);
    {
        RenderThreads::SetCount(2);
        QPainter g(&screen);
        wall->RedrawTiles(g, kScreen, edited, 0, DrawMode::Plain);
        RenderThreads::SetCount(0);
    }
    auto fresh = MakeFullWall(ShippedFontFamily());
    fresh->Tiles()[42]->m_faceText = QStringLiteral("417");
    const QImage expected = DrawColdOn(*fresh, 1);
    EXPECT_EQ(DifferingPixels(wall->m_wallBuffer, expected), QRect());
    EXPECT_NE(DifferingPixels(expected, DrawColdOn(*MakeFullWall(ShippedFontFamily()), 1)), QRect());
}

namespace {

// Ends the test program when the drawings it watches have not ended within the tests' hang limit
// of real time: a drawing that waits for itself would otherwise hold the program until its
// time-out, unnamed.
class DrawingsMustEnd {
public:
    explicit DrawingsMustEnd(const char* what)
        : m_watch([this, what] {
              std::unique_lock lock(m_mutex);
              if (!m_ended.wait_for(lock, kHangLimit, [this] { return m_done; })) {
                  std::fprintf(stderr, "%s did not end within %lld s: the drawings wait for each other\n",
                               what, static_cast<long long>(kHangLimit.count()));
                  std::abort();
              }
          }) {}
    ~DrawingsMustEnd() {
        {
            std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_ended.notify_all();
        m_watch.join();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_ended;
    bool m_done = false;
    std::thread m_watch;
};

} // namespace

// The count of render threads may change while another thread draws (the overview's thumbnails
// are drawn beside the page): every drawing ends, and each page comes out as on one thread.
TEST(WallRenderReference, TheThreadCountChangesWhileAnotherThreadDraws) {
    const CRect r(0, 0, 720, 440);
    QList<int> cells;
    for (int cell = 0; cell < 48; ++cell)
        cells.append(cell);
    auto page = MakeNumberedWall(cells, 12, 4);
    auto beside = MakeNumberedWall(cells, 12, 4);
    beside->m_colour.SetRGB(200, 60, 90);
    beside->UpdateBackgroundShades();
    const QImage pageAlone = DrawColdOn(*page, 1, false, r);
    const QImage besideAlone = DrawColdOn(*beside, 1, false, r);
    ASSERT_NE(pageAlone, besideAlone);

    constexpr int kDrawings = 60;
    std::atomic<int> besideDiffering{0};
    {
        const DrawingsMustEnd watch("drawing while the thread count changed");
        std::thread other([&] {
            for (int k = 0; k < kDrawings; ++k) {
                DrawColdPage(*beside, r);
                if (beside->m_wallBuffer != besideAlone)
                    ++besideDiffering;
            }
        });
        for (int k = 0; k < kDrawings; ++k) {
            RenderThreads::SetCount(1 + k % 4);
            DrawColdPage(*page, r);
            EXPECT_EQ(DifferingPixels(page->m_wallBuffer, pageAlone), QRect()) << "drawing " << k;
        }
        other.join();
    }
    RenderThreads::SetCount(0);
    EXPECT_EQ(besideDiffering.load(), 0) << "drawings of the page beside differ from it drawn alone";
}
