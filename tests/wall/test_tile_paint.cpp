// Tile painting: shapes and bevels, covers, links, grid frames, preview crosses, key tags, text,
// the cached renders, and whole sample walls rendered to pictures.

#include "support/TestSupport.h"
#include "test_tile_support.h"
#include "wall/SketchArea.h"
#include "wall/SketchObject.h"
#include "wall/TileShapes.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

const QColor kFill(100, 150, 200);
const QColor kLight(220, 230, 240);
const QColor kDark(20, 30, 40);

QImage Canvas(int w, int h, QColor colour = Qt::white) {
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

bool IsRed(const QColor& c) {
    return c.red() > 200 && c.green() < 80 && c.blue() < 80;
}
bool IsTagBlue(const QColor& c) {
    return c.blue() > c.red() + 25 && c.blue() > 120 && c.red() > 50;
}

// Runs of tag-blue pixels along a row.
int CountRuns(const QImage& image, int y, int x0, int x1) {
    int runs = 0;
    bool inside = false;
    for (int x = x0; x < x1; ++x) {
        const bool blue = IsTagBlue(image.pixelColor(x, y));
        if (blue && !inside)
            ++runs;
        inside = blue;
    }
    return runs;
}

tile* AddStyled(CWall& wall, int column, int row, BYTE shape, BYTE border, COLORREF fill) {
    tile* t = wall.AddTile(column, row, 1, 1);
    t->m_shape = shape;
    t->m_border = border;
    t->m_faceFill.SetColorRef(fill);
    t->m_markedFill.SetColorRef(RGB(250, 200, 0));
    t->m_faceOutline.SetRGB(0, 0, 0);
    t->m_markedOutline.SetRGB(0, 0, 0);
    t->m_faceTextColour.SetRGB(0, 0, 0);
    t->m_markedTextColour.SetRGB(0, 0, 0);
    t->UpdateShades();
    return t;
}

} // namespace

TEST(TileShapes, LightenColor) {
    EXPECT_EQ(LightenColor(QColor(100, 200, 240)), QColor(150, 218, 245));
    EXPECT_EQ(LightenColor(QColor(0, 255, 10, 77)), QColor(50, 255, 60, 77));
}

TEST(TileShapes, FlatBevelBands) {
    // Edge 3 on a 30-pixel-high rectangle: bevel 10, an inner fill 10 pixels high.
    QImage image = Canvas(100, 30);
    {
        QPainter g(&image);
        FillFlatBevel(g, 0, 0, 100, 30, kFill, kLight, kDark, 3);
    }
    EXPECT_EQ(image.pixelColor(50, 10), kFill);
    EXPECT_EQ(image.pixelColor(50, 19), kFill);
    EXPECT_EQ(image.pixelColor(50, 5), kLight);
    EXPECT_EQ(image.pixelColor(50, 25), kDark);

    // Edge 2 on (0, 0, 100, 60): raised bevel 0..5, fill 5..10, sunken groove 10..15, fill inside
    // (15, 15, 70, 30).
    image = Canvas(100, 60);
    {
        QPainter g(&image);
        FillFlatBevel(g, 0, 0, 100, 60, kFill, kLight, kDark, 2);
    }
    const QColor m1((220 + 100) / 2, (230 + 150) / 2, (240 + 200) / 2);
    const QColor m2((20 + 100) / 2, (30 + 150) / 2, (40 + 200) / 2);
    EXPECT_EQ(image.pixelColor(50, 2), kLight);
    EXPECT_EQ(image.pixelColor(50, 7), kFill);
    EXPECT_EQ(image.pixelColor(50, 12), kDark); // groove: top dark
    EXPECT_EQ(image.pixelColor(50, 30), kFill);
    EXPECT_EQ(image.pixelColor(50, 47), kLight); // groove: bottom light
    EXPECT_EQ(image.pixelColor(50, 52), kFill);
    EXPECT_EQ(image.pixelColor(50, 57), kDark);
    EXPECT_EQ(image.pixelColor(2, 30), m1);
    EXPECT_EQ(image.pixelColor(97, 30), m2);
    EXPECT_EQ(image.pixelColor(12, 30), m2); // groove: left M2
    EXPECT_EQ(image.pixelColor(87, 30), m1); // groove: right M1
    EXPECT_EQ(image.pixelColor(16, 16), kFill);
    EXPECT_EQ(image.pixelColor(84, 44), kFill);

    // Edge 0 fills the whole rectangle.
    image = Canvas(40, 40);
    {
        QPainter g(&image);
        FillFlatBevel(g, 0, 0, 40, 40, kFill, kLight, kDark, 0);
    }
    EXPECT_EQ(image.pixelColor(0, 0), kFill);
}

TEST(TileShapes, SoftBevelRaisedAndSunken) {
    QImage image = Canvas(100, 60);
    {
        QPainter g(&image);
        FillSoftBevel(g, 0, 0, 100, 60, kFill, kLight, kDark, 3);
    }
    // Bevel 8: the fill inside, light at the top-left edge, dark at the bottom-right edge.
    EXPECT_EQ(image.pixelColor(50, 30), kFill);
    EXPECT_EQ(image.pixelColor(9, 9), kFill);
    EXPECT_GT(image.pixelColor(50, 0).red(), kFill.red() + 60);
    EXPECT_GT(image.pixelColor(0, 30).red(), kFill.red() + 60);
    EXPECT_LT(image.pixelColor(50, 59).red(), kFill.red() - 40);
    EXPECT_LT(image.pixelColor(99, 30).red(), kFill.red() - 40);
    // The blend is smooth: the shade grows towards the outer edge.
    EXPECT_GT(image.pixelColor(50, 1).red(), image.pixelColor(50, 6).red());

    image = Canvas(100, 60);
    {
        QPainter g(&image);
        FillSoftBevel(g, 0, 0, 100, 60, kFill, kLight, kDark, 2);
    }
    // Edge 2: a sunken inner bevel 4 pixels further in, dark at its top.
    EXPECT_LT(image.pixelColor(50, 5).red(), kFill.red() - 20);
    EXPECT_GT(image.pixelColor(50, 54).red(), kFill.red() + 20);
    EXPECT_EQ(image.pixelColor(50, 30), kFill);
}

// Soft bevels share the shading of their corners between tiles of one shape: bevels of one size
// in other colours and places, of other sizes and edges, drawn one after the other on several
// threads, must each come out as the same bevel drawn alone on a thread that drew nothing before.
TEST(TileShapes, SoftBevelsDrawnInTurnEqualEachDrawnAlone) {
    struct Bevel {
        QRect place;
        QColor fill, light, dark;
        int edge;
    };
    const std::vector<Bevel> bevels = {
        {QRect(0, 0, 48, 27), kFill, kLight, kDark, 1},
        {QRect(50, 3, 48, 27), QColor(200, 120, 60), QColor(240, 200, 150), QColor(90, 40, 10), 1},
        {QRect(101, 31, 48, 27), QColor(10, 200, 90), kLight, kDark, 3},
        {QRect(7, 40, 60, 33), QColor(200, 121, 61), QColor(250, 250, 250), QColor(0, 0, 0), 2},
        {QRect(70, 62, 48, 27), QColor(200, 120, 60, 128), QColor(240, 200, 150), QColor(90, 40, 10), 3},
    };
    const auto drawAlone = [](const Bevel& b) {
        QImage image = Canvas(160, 100);
        std::thread([&] {
            QPainter g(&image);
            FillSoftBevel(g, b.place.x(), b.place.y(), b.place.width(), b.place.height(), b.fill, b.light,
                          b.dark, b.edge);
        }).join();
        return image.copy(b.place);
    };
    std::vector<QImage> alone;
    for (const Bevel& b : bevels)
        alone.push_back(drawAlone(b));

    for (int round = 0; round < 3; ++round) {
        std::vector<QImage> inTurn(bevels.size());
        std::vector<std::thread> threads;
        for (int t = 0; t < 3; ++t) {
            threads.emplace_back([&, t] {
                // Each thread starts at another bevel, so each sees the others' shapes first.
                for (size_t k = 0; k < bevels.size(); ++k) {
                    const size_t i = (k + size_t(t + round)) % bevels.size();
                    const Bevel& b = bevels[i];
                    QImage image = Canvas(160, 100);
                    {
                        QPainter g(&image);
                        FillSoftBevel(g, b.place.x(), b.place.y(), b.place.width(), b.place.height(), b.fill,
                                      b.light, b.dark, b.edge);
                    }
                    if (t == 0)
                        inTurn[i] = image.copy(b.place);
                }
            });
        }
        for (std::thread& thread : threads)
            thread.join();
        for (size_t i = 0; i < bevels.size(); ++i)
            EXPECT_EQ(inTurn[i], alone[i]) << "bevel " << i << ", round " << round;
    }
}

TEST(TileShapes, EdgeRectInsetsAndWidths) {
    QImage image = Canvas(60, 60);
    {
        QPainter g(&image);
        DrawEdgeRect(g, 0, 0, 60, 60, Qt::black, 3); // (3, 3, 54, 54) with a 6-pixel pen
    }
    EXPECT_EQ(image.pixelColor(0, 30), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(5, 30), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(6, 30), QColor(Qt::white));
    image = Canvas(60, 60);
    {
        QPainter g(&image);
        DrawEdgeRect(g, 0, 0, 60, 60, Qt::black, 2); // two frames, 2 pixels wide, at 1 and 5
    }
    EXPECT_EQ(image.pixelColor(0, 30), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(2, 30), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(3, 30), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(4, 30), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(6, 30), QColor(Qt::white));
}

TEST(TilePaint, HiddenTileShowsBackgroundAndFaintFrameOnly) {
    CWall wall;
    PrepareWall(wall, 2, 1, RGB(0, 128, 0));
    tile* t = AddStyled(wall, 0, 0, 1, 0, RGB(200, 0, 0));
    t->m_shown = 0;
    t->m_coverText = "COVER TEXT";
    t->GetCoverLayer()->AddObject(std::make_unique<CSketchRect>(nullptr, 10.0f, 10.0f))->BuildShape(80, 80);
    DrawPage(wall, CRect(0, 0, 200, 100));
    const QImage& page = wall.m_wallBuffer;
    EXPECT_EQ(page.pixelColor(50, 50), QColor(0, 128, 0));
    EXPECT_EQ(CountPixels(page, QRect(2, 2, 95, 95), [](QColor c) { return c != QColor(0, 128, 0); }), 0);
    // The two one-pixel frames: white (alpha 50) from (1, 1), black (alpha 50) from (0, 0).
    EXPECT_GT(page.pixelColor(1, 50).green(), 128);
    EXPECT_LT(page.pixelColor(0, 50).green(), 128);
    // Pixel for pixel the frames that one-pixel pens draw round those rectangles.
    const QRect r(t->m_rect.left, t->m_rect.top, t->m_rect.Width(), t->m_rect.Height());
    QImage pens = Canvas(r.width(), r.height(), QColor(0, 128, 0));
    {
        QPainter g(&pens);
        g.setPen(QPen(QColor(255, 255, 255, 50), 1));
        g.drawRect(QRect(1, 1, r.width() - 2, r.height() - 2));
        g.setPen(QPen(QColor(0, 0, 0, 50), 1));
        g.drawRect(QRect(0, 0, r.width() - 2, r.height() - 2));
    }
    EXPECT_EQ(page.copy(r), pens);
    EXPECT_EQ(t->m_coverCacheValid, 1);
    EXPECT_EQ(t->m_faceCacheValid, 0);
}

TEST(TilePaint, LinkSymbolAndRectangle) {
    CWall wall;
    PrepareWall(wall, 2, 2, RGB(255, 255, 255));
    tile* t = AddStyled(wall, 1, 1, 3, 0, RGB(0, 0, 0));
    t->m_link = "http://example.org";
    DrawPage(wall, CRect(0, 0, 200, 200));
    EXPECT_EQ(t->m_linkRect, CRect(200 - 14, 102, 198, 114));
    const QImage& symbol = CWall::LinkSymbol();
    ASSERT_EQ(symbol.size(), QSize(12, 12));
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            ASSERT_EQ(wall.m_wallBuffer.pixel(186 + x, 102 + y), symbol.pixel(x, y));

    // Moved elsewhere without a layout change of the wall: the rectangle follows the next render.
    t->m_column = 0;
    t->Invalidate();
    DrawPage(wall, CRect(0, 0, 200, 200));
    EXPECT_EQ(t->m_linkRect, CRect(86, 102, 98, 114));
}

TEST(TilePaint, TheLinkSymbolLiesOverTheRedSelectionMark) {
    CWall wall;
    PrepareWall(wall, 2, 2, RGB(255, 255, 255));
    tile* t = AddStyled(wall, 1, 1, 3, 0, RGB(255, 255, 255));
    t->m_faceEdge = 0;
    t->m_link = "http://example.org";
    wall.m_selectedTiles = {t};
    DrawPage(wall, CRect(0, 0, 200, 200), DrawMode::Select);
    const QImage& page = wall.m_wallBuffer;
    // The mark's top edge runs through the symbol's first rows; the symbol stays whole over it.
    ASSERT_TRUE(IsRed(page.pixelColor(t->m_rect.left + 50, t->m_rect.top + 3)));
    const QImage& symbol = CWall::LinkSymbol();
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            ASSERT_EQ(page.pixel(t->m_linkRect.left + x, t->m_linkRect.top + y), symbol.pixel(x, y))
                << x << "," << y;
}

// A picture reference whose file is missing or damaged keeps its name and mode, and the tile paints
// exactly as the same tile without a picture, text included (not outlined).
TEST(TilePaint, APictureThatCannotBeLoadedPaintsAsTheTileWithoutOne) {
    TestSandbox sandbox;
    const QString missing = sandbox.TempFolder() + "/gone.png";
    const struct {
        const char* name;
        QString path;
    } cases[] = {{"missing", missing}, {"damaged", FixturePath("wall/damaged.png")}};
    const auto paint = [](const QString* picturePath, BYTE shape, QString* keptPath) {
        CWall wall;
        PrepareWall(wall, 1, 1, RGB(0, 90, 0));
        tile* t = AddStyled(wall, 0, 0, shape, 1, RGB(200, 120, 40));
        t->m_faceText = "Word";
        t->m_faceTextColour.SetRGB(255, 255, 0);
        if (picturePath) {
            t->m_facePicture.Load(*picturePath, CwImage::AspectFit);
            EXPECT_TRUE(t->m_facePicture.HasImage());
            EXPECT_FALSE(t->m_facePicture.IsLoaded());
            *keptPath = t->m_facePicture.GetFileName();
        }
        DrawPage(wall, CRect(0, 0, 240, 120));
        return wall.m_wallBuffer;
    };
    for (const auto& c : cases) {
        for (BYTE shape : {BYTE(0), BYTE(1), BYTE(2), BYTE(3), BYTE(4), BYTE(5), BYTE(6)}) {
            QString kept;
            const QImage without = paint(nullptr, shape, nullptr);
            const QImage with = paint(&c.path, shape, &kept);
            EXPECT_EQ(kept, c.path) << c.name << " shape " << int(shape);
            EXPECT_TRUE(with == without) << c.name << " shape " << int(shape);
        }
    }
}

TEST(TilePaint, ShapeZeroGridFrameAndMarkedVeil) {
    CWall wall;
    PrepareWall(wall, 1, 1, RGB(255, 255, 255));
    tile* t = AddStyled(wall, 0, 0, 0, 1, RGB(0, 0, 0));
    DrawPage(wall, CRect(0, 0, 100, 100));
    EXPECT_EQ(wall.m_wallBuffer.pixelColor(3, 50), QColor(Qt::white));
    wall.SetGridVisible(1);
    t->Invalidate();
    DrawPage(wall, CRect(0, 0, 100, 100));
    const QColor frame = wall.m_wallBuffer.pixelColor(3, 50);
    EXPECT_LT(frame.red(), 255);
    EXPECT_EQ(wall.m_wallBuffer.pixelColor(2, 50), QColor(Qt::white)); // the gap stays clear
    EXPECT_EQ(wall.m_wallBuffer.pixelColor(50, 50), QColor(Qt::white));
    t->m_marked = 1;
    DrawPage(wall, CRect(0, 0, 100, 100));
    const QColor veiled = wall.m_wallBuffer.pixelColor(50, 50);
    EXPECT_NEAR(veiled.red(), 255 - (255 - 128) * 50 / 255, 2);
}

TEST(TilePaint, PreviewCrossAndNumbers) {
    CWall wall;
    PrepareWall(wall, 3, 1, RGB(255, 255, 255));
    tile* none = AddStyled(wall, 0, 0, 3, 0, RGB(255, 255, 255));
    tile* negative = AddStyled(wall, 1, 0, 3, 0, RGB(255, 255, 255));
    tile* numbered = AddStyled(wall, 2, 0, 3, 0, RGB(255, 255, 255));
    none->m_faceEdge = negative->m_faceEdge = numbered->m_faceEdge = 0;
    negative->m_number = -1;
    numbered->m_number = 3;
    wall.SetPreviewFlag(true);
    DrawPage(wall, CRect(0, 0, 300, 100));
    const QImage& page = wall.m_wallBuffer;
    EXPECT_TRUE(IsRed(page.pixelColor(50, 50)));
    EXPECT_TRUE(IsRed(page.pixelColor(30, 30)));
    EXPECT_EQ(CountPixels(page, QRect(100, 0, 100, 100), IsRed), 0);
    EXPECT_EQ(CountPixels(page, QRect(200, 0, 100, 100), IsRed), 0);
    EXPECT_GT(CountPixels(page, QRect(200, 0, 100, 100), IsTagBlue), 50);
    // The cross and the tag are drawn on the target, never into the cache.
    EXPECT_EQ(CountPixels(none->m_faceCache, none->m_faceCache.rect(), IsRed), 0);
    EXPECT_EQ(CountPixels(numbered->m_faceCache, numbered->m_faceCache.rect(), IsTagBlue), 0);
}

TEST(TilePaint, KeyTagBoxesByNumberAndCoordinateMode) {
    using enum CoordinateMode;
    struct Case {
        CoordinateMode mode;
        int number;
        int boxes;
        bool text;
    };
    const Case cases[] = {
        {Number, 7, 1, true},    {Number, 42, 2, true}, {Number, 305, 3, true},  {Number, 1000, 3, false},
        {Number, 1003, 1, true}, {Letter, 5, 1, true},  {ColumnRow, 1, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("mode %1 number %2").arg(int(c.mode)).arg(c.number).toStdString());
        CWall wall;
        PrepareWall(wall, 1, 1, RGB(255, 255, 255));
        tile* t = AddStyled(wall, 0, 0, 3, 0, RGB(255, 255, 255));
        t->m_faceEdge = 0;
        t->m_number = c.number;
        wall.SetCoordinateMode(c.mode);
        DrawPage(wall, CRect(0, 0, 200, 100));
        // s = min(100, 45, 50) = 45: boxes from y 52, 41 high.
        const QImage& page = wall.m_wallBuffer;
        EXPECT_EQ(CountRuns(page, 54, 0, 200), c.boxes);
        const int whiteInBoxes = CountPixels(page, QRect(60, 56, 136, 34), [](QColor p) {
            return p.red() > 200 && p.green() > 200 && p.blue() > 200;
        });
        // Outside the boxes the page is white; inside, white only where text is.
        const int boxArea = CountPixels(page, QRect(60, 56, 136, 34), IsTagBlue);
        EXPECT_GT(boxArea, 0);
        if (!c.text) {
            int textPixels = 0;
            for (int y = 60; y < 86; ++y)
                for (int x = 60; x < 196; ++x) {
                    const QColor p = page.pixelColor(x, y);
                    if (IsTagBlue(page.pixelColor(x - 3, y)) && IsTagBlue(page.pixelColor(x + 3, y)) &&
                        p.red() > 180)
                        ++textPixels;
                }
            EXPECT_EQ(textPixels, 0);
        }
        Q_UNUSED(whiteInBoxes);
    }
}

TEST(TilePaint, CachedRenderIsCopiedUntilInvalidated) {
    CWall wall;
    PrepareWall(wall, 1, 1, RGB(255, 255, 255));
    tile* t = AddStyled(wall, 0, 0, 3, 0, RGB(10, 200, 10));
    t->m_faceEdge = 0;
    DrawPage(wall, CRect(0, 0, 100, 100));
    const QColor before = wall.m_wallBuffer.pixelColor(50, 50);
    EXPECT_GT(before.green(), 190);
    t->m_faceFill.SetRGB(200, 10, 10);
    DrawPage(wall, CRect(0, 0, 100, 100));
    EXPECT_EQ(wall.m_wallBuffer.pixelColor(50, 50), before);
    t->Invalidate();
    DrawPage(wall, CRect(0, 0, 100, 100));
    EXPECT_GT(wall.m_wallBuffer.pixelColor(50, 50).red(), 190);

    // Without the blit flag a valid cache returns at once and a stale one is only rendered.
    QImage screen = Canvas(100, 100);
    QPainter g(&screen);
    t->Invalidate();
    wall.PaintTile(g, t, 0, DrawMode::Plain);
    EXPECT_EQ(t->m_faceCacheValid, 1);
    EXPECT_EQ(screen.pixelColor(50, 50), QColor(Qt::white));
}

TEST(TilePaint, ModeZeroMarksASelectedTileOnly) {
    CWall wall;
    PrepareWall(wall, 2, 1, RGB(255, 255, 255));
    tile* chosen = AddStyled(wall, 0, 0, 3, 0, RGB(255, 255, 255));
    tile* other = AddStyled(wall, 1, 0, 3, 0, RGB(255, 255, 255));
    chosen->m_faceEdge = other->m_faceEdge = 0;
    DrawPage(wall, CRect(0, 0, 200, 100));
    wall.m_selectedTiles = {chosen};
    chosen->Invalidate();
    other->Invalidate();

    QImage screen = Canvas(200, 100);
    QPainter g(&screen);
    wall.PaintTile(g, chosen, 1, DrawMode::Select);
    wall.PaintTile(g, other, 1, DrawMode::Select);
    g.end();
    // The red frame runs just inside the tile's left edge.
    const auto redNearLeftEdge = [&](const tile* t) {
        for (int x = t->m_rect.left; x < t->m_rect.left + 12; ++x)
            if (IsRed(screen.pixelColor(x, t->m_rect.top + t->m_rect.Height() / 2)))
                return true;
        return false;
    };
    EXPECT_TRUE(redNearLeftEdge(chosen));
    EXPECT_FALSE(redNearLeftEdge(other));
}

TEST(TilePaint, MarkedSharedStyleShowsFaceTextInFaceColour) {
    CWall wall;
    PrepareWall(wall, 1, 1, RGB(255, 255, 255));
    tile* t = AddStyled(wall, 0, 0, 3, 0, RGB(255, 255, 255));
    t->m_faceEdge = t->m_markedEdge = 0;
    t->m_faceText = "WWWW";
    t->m_markedText = "";
    t->m_faceTextColour.SetRGB(255, 0, 0);
    t->m_markedTextColour.SetRGB(0, 0, 255);
    t->m_marked = 1;
    t->m_sharedStyle = 1;
    DrawPage(wall, CRect(0, 0, 300, 150));
    const QImage& page = wall.m_wallBuffer;
    EXPECT_GT(CountPixels(page, QRect(0, 0, 300, 150), IsRed), 200);
    EXPECT_EQ(
        CountPixels(page, QRect(0, 0, 300, 150), [](QColor c) { return c.blue() > 200 && c.red() < 60; }), 0);
    // The fill is the marked face's (250, 200, 0), lighter towards the top.
    EXPECT_NEAR(page.pixelColor(3, 148).green(), 200, 8);
    EXPECT_GT(page.pixelColor(3, 148).red(), 240);
    EXPECT_LT(page.pixelColor(3, 148).blue(), 30);

    // Without sharing, the marked face shows its own (empty) text.
    t->m_sharedStyle = 0;
    t->Invalidate();
    DrawPage(wall, CRect(0, 0, 300, 150));
    EXPECT_EQ(CountPixels(wall.m_wallBuffer, QRect(0, 0, 300, 150), IsRed), 0);
}

// Text of scripts beyond U+0530 takes the font with the wide character set only where the drawing's
// context says the system needs it: a wall drawn without that word (a test that made no start-up,
// a gallery) shows the tile's own font, and the tiles are drawn again when the context's rule
// changes. Latin text never takes the wide font.
TEST(TilePaint, WideScriptsTakeTheWideFontOnlyWhereTheContextSays) {
    CWall wall;
    PrepareWall(wall, 2, 1, RGB(255, 255, 255));
    tile* hebrew = AddStyled(wall, 0, 0, 3, 0, RGB(255, 255, 255));
    tile* latin = AddStyled(wall, 1, 0, 3, 0, RGB(255, 255, 255));
    for (tile* t : {hebrew, latin}) {
        t->m_faceEdge = 0;
        t->m_fontName = QStringLiteral("Liberation Serif");
    }
    hebrew->m_faceText = QString::fromUtf8("שלום עולם");
    latin->m_faceText = QStringLiteral("Shalom");
    const CRect page(0, 0, 600, 150);
    const QRect left(0, 0, 300, 150);
    const QRect right(300, 0, 300, 150);
    CWallDrawContext wide;
    wide.wideScriptFont = true;

    DrawPage(wall, page);
    const QImage own = wall.m_wallBuffer.copy();
    EXPECT_EQ(hebrew->m_faceCacheValid, 1);
    DrawPage(wall, page, DrawMode::Plain, wide);
    const QImage widened = wall.m_wallBuffer.copy();
    DrawPage(wall, page);
    EXPECT_EQ(wall.m_wallBuffer, own) << "the tiles' own fonts again once the context says so";

    EXPECT_NE(own.copy(left), widened.copy(left)) << "the Hebrew text changes font";
    EXPECT_EQ(own.copy(right), widened.copy(right)) << "the Latin text keeps its font";
    // What the tile's own font draws: another wall's tile, never drawn in a wide context.
    CWall fresh;
    PrepareWall(fresh, 2, 1, RGB(255, 255, 255));
    tile* again = AddStyled(fresh, 0, 0, 3, 0, RGB(255, 255, 255));
    again->m_faceEdge = 0;
    again->m_fontName = hebrew->m_fontName;
    again->m_faceText = hebrew->m_faceText;
    DrawPage(fresh, page);
    EXPECT_EQ(fresh.m_wallBuffer.copy(left), own.copy(left));
}

TEST(TilePaint, TextOnAPictureIsOutlined) {
    TestSandbox sandbox;
    QImage green(40, 20, QImage::Format_RGB32);
    green.fill(QColor(0, 160, 0));
    const QString path = sandbox.TempFolder() + "/g.png";
    ASSERT_TRUE(green.save(path));
    CWall wall;
    PrepareWall(wall, 1, 1, RGB(255, 255, 255));
    tile* t = AddStyled(wall, 0, 0, 3, 0, RGB(255, 255, 255));
    t->m_faceEdge = 0;
    t->m_faceText = "HHH";
    t->m_faceTextColour.SetRGB(255, 255, 0); // light: outlined in black
    ASSERT_TRUE(t->m_facePicture.Load(path, CwImage::AspectStretch));
    DrawPage(wall, CRect(0, 0, 300, 150));
    const QImage& page = wall.m_wallBuffer;
    EXPECT_EQ(page.pixelColor(3, 3), QColor(0, 160, 0));
    auto black = [](QColor c) { return c.red() < 40 && c.green() < 40 && c.blue() < 40; };
    auto yellow = [](QColor c) { return c.red() > 220 && c.green() > 220 && c.blue() < 60; };
    EXPECT_GT(CountPixels(page, QRect(0, 0, 300, 150), black), 50);
    EXPECT_GT(CountPixels(page, QRect(0, 0, 300, 150), yellow), 50);

    t->m_faceTextColour.SetRGB(100, 0, 0); // dark: outlined in white
    t->Invalidate();
    DrawPage(wall, CRect(0, 0, 300, 150));
    EXPECT_EQ(CountPixels(wall.m_wallBuffer, QRect(0, 0, 300, 150), black), 0);
    EXPECT_GT(CountPixels(wall.m_wallBuffer, QRect(0, 0, 300, 150),
                          [](QColor c) { return c.red() > 230 && c.green() > 230 && c.blue() > 230; }),
              50);
}

TEST(TilePaint, SampleWallRendersToAPicture) {
    TestSandbox sandbox;
    QImage pictureFile(40, 30, QImage::Format_RGB32);
    pictureFile.fill(QColor(250, 120, 0));
    const QString path = sandbox.TempFolder() + "/orange.png";
    ASSERT_TRUE(pictureFile.save(path));

    CWall wall;
    wall.m_columns = 8;
    wall.m_rows = 6;
    wall.m_colour.SetRGB(255, 255, 255);
    wall.SetGradient(14);
    wall.UpdateBackgroundShades();
    const COLORREF fills[] = {RGB(230, 185, 185), RGB(185, 230, 185), RGB(185, 185, 230), RGB(230, 230, 185)};
    int k = 0;
    for (BYTE shape = 0; shape <= 6; ++shape) {
        for (BYTE border = 0; border <= 3; border += 3) {
            tile* t = wall.AddTile(k % 8, (k / 8) * 2, 1, 2);
            t->m_shape = shape;
            t->m_border = border;
            t->m_faceEdge = BYTE(k % 4);
            t->m_faceFill.SetColorRef(fills[k % 4]);
            t->m_faceOutline.SetRGB(60, 0, 0);
            t->m_faceTextColour.SetRGB(0, 0, 0);
            t->m_faceText = QStringLiteral("Tile %1").arg(k + 1);
            t->m_number = k + 1;
            t->UpdateShades();
            ++k;
        }
    }
    tile* hidden = wall.Tiles()[2];
    hidden->m_shown = 0;
    tile* picture = wall.Tiles()[5]; // shape 2 with a gap
    ASSERT_TRUE(picture->m_facePicture.Load(path, CwImage::AspectStretch));
    tile* linked = wall.Tiles()[3];
    linked->m_link = "http://example.org";
    tile* drawn = wall.AddTile(6, 4, 2, 2);
    drawn->m_shape = 1;
    drawn->m_faceFill.SetRGB(255, 255, 200);
    drawn->m_faceText = "Big tile";
    drawn->UpdateShades();
    drawn->GetFaceLayer()
        ->AddObject(std::make_unique<CSketchRect>(nullptr, 10.0f, 10.0f))
        ->BuildShape(60, 60);
    CSketchObject* box = wall.m_sketch->AddObject(std::make_unique<CSketchRect>(nullptr, 20.0f, 560.0f));
    box->BuildShape(200, 590);
    wall.m_sketch->SetRect(CRect(0, 0, 800, 600));

    const CRect r(0, 0, 800, 600);
    DrawPage(wall, r);
    const QImage& page = wall.m_wallBuffer;
    ASSERT_TRUE(page.save(TestOutputFolder() + "/sample_wall.png"));

    // The hidden tile shows the background style (column 2 of 8, a = 3: red, cell (2, 0) even).
    const CRect hiddenRect = hidden->m_rect;
    EXPECT_EQ(page.pixelColor(hiddenRect.left + 10, hiddenRect.top + 10), QColor(183, 30, 45));
    // The picture tile shows the picture inside its gap, the background in the gap.
    const QColor inPicture =
        page.pixelColor((picture->m_rect.left + picture->m_rect.right) / 2, picture->m_rect.top + 20);
    EXPECT_GT(inPicture.red(), 180);
    EXPECT_LT(inPicture.blue(), 60);
    // The link symbol sits at its rectangle.
    EXPECT_EQ(page.pixel(linked->m_linkRect.left, linked->m_linkRect.top), CWall::LinkSymbol().pixel(0, 0));
    // Position numbers are drawn on every numbered tile.
    for (const tile* t : wall.Tiles())
        if (t->m_number > 0) {
            EXPECT_GT(CountPixels(page,
                                  QRect(t->m_rect.left, t->m_rect.top, t->m_rect.Width(), t->m_rect.Height()),
                                  IsTagBlue),
                      10)
                << t->m_number;
        }
    // The wall's drawing layer is painted on the background.
    EXPECT_LT(page.pixelColor(20, 575).red(), 100);
    EXPECT_LT(page.pixelColor(100, 590).red(), 100);
    // A solid tile covers its cells: its centre is its fill, not the background.
    const tile* rect3 = wall.Tiles()[6];
    EXPECT_EQ(rect3->m_shape, 3);
    const QColor rectFill = page.pixelColor(rect3->m_rect.left + 10, rect3->m_rect.bottom - 8);
    EXPECT_NEAR(rectFill.red(), 185, 6);
    EXPECT_NEAR(rectFill.blue(), 230, 6);
}

TEST(TilePaint, FortyByFortyWallRendersEveryTile) {
    CWall wall;
    PrepareWall(wall, 40, 40, RGB(255, 255, 255));
    for (int row = 0; row < 40; ++row) {
        for (int column = 0; column < 40; ++column) {
            tile* t =
                AddStyled(wall, column, row, BYTE(1 + (column + row) % 6), BYTE(row % 4), RGB(200, 100, 50));
            t->m_faceText = QString::number(row * 40 + column);
            t->m_faceTextColour.SetRGB(0, 0, 200);
            t->m_markedTextColour.SetRGB(0, 0, 200);
            t->m_faceOutline.SetRGB(0, 0, 200);
            t->m_marked = (column * row) % 7 == 1;
            t->m_shown = (column + 3 * row) % 11 != 0;
        }
    }
    const CRect r(0, 0, 1920, 1080);
    DrawPage(wall, r);
    ASSERT_TRUE(wall.m_wallBuffer.save(TestOutputFolder() + "/wall_40x40.png"));
    for (tile* t : wall.Tiles()) {
        ASSERT_EQ(t->CurrentCacheValid(), 1);
        // Nothing of the black the wall buffer starts with survives.
        const QPoint centre((t->m_rect.left + t->m_rect.right) / 2, (t->m_rect.top + t->m_rect.bottom) / 2);
        ASSERT_NE(wall.m_wallBuffer.pixelColor(centre), QColor(Qt::black)) << t->m_column << "," << t->m_row;
    }
}
