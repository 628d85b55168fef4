// Whole walls drawn from cold and warm caches must keep every pixel they had before the drawing
// was made faster: the digests below were taken from the straightforward renderer (every font
// measured afresh, every tile drawn on one thread), with the font the tests ship.

#include "platform/drawing/TextFormat.h"
#include "support/TestSupport.h"
#include "test_big_walls.h"
#include "test_tile_support.h"
#include "wall/RenderThreads.h"

#include <QFontDatabase>
#include <gtest/gtest.h>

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
    wall.DrawTiles(g, r, 1);
}

} // namespace

TEST(WallRenderReference, FullWallKeepsItsPixels) {
    auto wall = MakeFullWall(ShippedFontFamily());
    DrawColdPage(*wall, kScreen);
    const QByteArray cold = PixelDigest(wall->m_wallBuffer);
    wall->m_wallBuffer.save(TestOutputFolder() + "/full_wall.png");
    EXPECT_EQ(cold.toStdString(), "e8435573d90ecea8c49df339ffb00fc0d5c9cde649308cfcce78fff85f3aeb71");
    DrawWarmPage(*wall, kScreen);
    EXPECT_EQ(PixelDigest(wall->m_wallBuffer), cold);
    // Once more from cold, with whatever the first drawing left in memory.
    DrawColdPage(*wall, kScreen);
    EXPECT_EQ(PixelDigest(wall->m_wallBuffer), cold);
}

TEST(WallRenderReference, TypicalPageKeepsItsPixels) {
    TestSandbox sandbox;
    const QString path = sandbox.TempFolder() + "/bands.png";
    ASSERT_TRUE(MakeTestPicture().save(path));
    auto wall = MakeTypicalPage(ShippedFontFamily(), path);
    DrawColdPage(*wall, kScreen);
    const QByteArray cold = PixelDigest(wall->m_wallBuffer);
    wall->m_wallBuffer.save(TestOutputFolder() + "/typical_page.png");
    EXPECT_EQ(cold.toStdString(), "8fd81c72cb543c55b74239ab78043ea793d66a145a7b12dc3ddab1b18c3e2d47");
    DrawWarmPage(*wall, kScreen);
    EXPECT_EQ(PixelDigest(wall->m_wallBuffer), cold);
    DrawColdPage(*wall, kScreen);
    EXPECT_EQ(PixelDigest(wall->m_wallBuffer), cold);
}

namespace {

// The rectangle of pixels where two pictures of one size differ (empty when they are equal).
QRect DifferingPixels(const QImage& a, const QImage& b) {
    QRect found;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                found |= QRect(x, y, 1, 1);
    return found;
}

// Draws the wall from cold on the given number of render threads.
QImage DrawColdOn(CWall& wall, int threads) {
    RenderThreads::SetCount(threads);
    ClearTextMeasureCache();
    DrawColdPage(wall, kScreen);
    RenderThreads::SetCount(0);
    return wall.m_wallBuffer.copy();
}

} // namespace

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
    wall.CreateBuffers(r);
    wall.RenderToDC(r, 0);
    {
        QPainter g(&wall.m_wallBuffer);
        g.setClipRect(QRect(0, 0, r.Width(), r.Height()));
        wall.BlitBuffer(g, r);
        wall.DrawTiles(g, r, 1);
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
    wall.CreateBuffers(r, 1.0, paintedNext ? r : CRect());
    wall.RenderToDC(r, 0);
    {
        QPainter g(&wall.m_wallBuffer);
        wall.BlitBuffer(g, r);
        wall.DrawTiles(g, r, 1);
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
