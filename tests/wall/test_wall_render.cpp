// The wall's background layer: colour and styles, picture, grid marks, overlay grey, buffers and
// the rounded-rectangle helpers.

#include "platform/drawing/Fonts.h"
#include "support/TestSupport.h"
#include "wall/RenderThreads.h"
#include "wall/SketchArea.h"
#include "wall/SketchObject.h"
#include "wall/TileShapes.h"
#include "wall/Wall.h"
#include "wall/WallSchemePreview.h"
#include "wall/test_tile_support.h"

#include <QPainter>
#include <cmath>
#include <gtest/gtest.h>

namespace {

QColor Rgb(const CColour& c) {
    return QColor(c.GetRed(), c.GetGreen(), c.GetBlue());
}

// The drawing layer over white, drawn whole, or by painters each cut to one band of rows as a
// page's background is drawn in parts (rows 0: whole).
QImage DrawLayer(CSketchArea& layer, const CRect& r, int rows) {
    QImage image = MakeDrawingImage(r.Width(), r.Height());
    image.fill(Qt::white);
    if (rows == 0) {
        QPainter g(&image);
        layer.DrawHighlights(&g, r);
        layer.Draw(&g, r);
        return image;
    }
    EXPECT_TRUE(layer.PrepareToDrawInParts(r));
    for (int top = 0; top < r.Height(); top += rows) {
        const QRect part(0, top, r.Width(), std::min(rows, int(r.Height()) - top));
        QPainter g(&image);
        g.setClipRect(part);
        layer.DrawHighlights(&g, r, &part);
        layer.Draw(&g, r, &part);
    }
    return image;
}

// A pen stroke 21 wide waving along row y from x 60: points at step apart, amplitude and turn per
// point as given.
std::unique_ptr<CSketchPen> WideWave(float y, int points, float step, float amplitude, float turn) {
    auto wave = std::make_unique<CSketchPen>(nullptr, 60.0f, y);
    for (int i = 1; i < points; ++i)
        wave->AddPoint(60.0f + step * float(i), y + amplitude * std::sin(turn * float(i)));
    wave->SetLineWidth(21.0f);
    wave->RecalcBounds();
    return wave;
}

// Renders the background of a wall of columns x rows in a w x h rectangle, in the context given:
// plainly (no game shown, the normal window) unless a test says otherwise.
QImage RenderBackground(CWall& wall, int columns, int rows, BYTE style, int w, int h,
                        COLORREF colour = RGB(200, 100, 0),
                        const CWallDrawContext& context = CWallDrawContext::Plain()) {
    wall.m_columns = columns;
    wall.m_rows = rows;
    wall.m_colour.SetColorRef(colour);
    wall.SetGradient(style);
    wall.UpdateBackgroundShades();
    const CRect r(0, 0, w, h);
    wall.CreateBuffers(r, context);
    wall.RenderToDC(r, context);
    return wall.m_backgroundBuffer;
}

// The colour at the centre of cell (n, r).
QColor CellColour(const CWall& wall, const QImage& image, int n, int r) {
    const CRect cell = wall.CellRect(CRect(0, 0, image.width(), image.height()), n, r);
    return image.pixelColor((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
}

const QColor kRedLight(220, 40, 60), kRedDark(183, 30, 45);
const QColor kGreenLight(60, 220, 40), kGreenDark(45, 183, 30);
const QColor kYellowLight(255, 236, 64), kYellowDark(234, 210, 0);
const QColor kGreyLight(220, 220, 220), kGreyDark(183, 183, 183);

// A red picture of w x h pixels saved in the sandbox's temporary folder: its path, or empty when it
// could not be saved.
QString SavedRedPicture(const TestSandbox& sandbox, int w, int h) {
    QImage red(w, h, QImage::Format_RGB32);
    red.fill(Qt::red);
    const QString path = sandbox.TempFolder() + "/bg.png";
    return red.save(path) ? path : QString();
}

} // namespace

TEST(WallRender, CellEdgesTakeTheProductBeforeTheDivision) {
    CWall wall;
    wall.m_columns = 3;
    wall.m_rows = 7;
    const CRect r(5, 10, 1005, 710);
    EXPECT_EQ(wall.CellRect(r, 0, 0), CRect(5, 10, 338, 110));
    EXPECT_EQ(wall.CellRect(r, 1, 3), CRect(338, 310, 671, 410));
    EXPECT_EQ(wall.CellRect(r, 2, 6), CRect(671, 610, 1005, 710));
}

TEST(WallRender, ColourAndCheckerStyles) {
    CWall wall;
    QImage image = RenderBackground(wall, 3, 2, 0, 90, 60);
    EXPECT_EQ(image.pixelColor(45, 30), QColor(200, 100, 0));

    // Style 1 on a 3 x 2 wall: cells (0,0), (2,0) and (1,1) dark, the others light.
    image = RenderBackground(wall, 3, 2, 1, 90, 60);
    const QColor light = Rgb(wall.m_lightShade);
    const QColor dark = Rgb(wall.m_darkShade);
    EXPECT_EQ(light, QColor(205, 115, 25));
    EXPECT_EQ(dark, QColor(180, 90, 0));
    const bool darkCells[2][3] = {{true, false, true}, {false, true, false}};
    for (int r = 0; r < 2; ++r)
        for (int n = 0; n < 3; ++n)
            EXPECT_EQ(CellColour(wall, image, n, r), darkCells[r][n] ? dark : light) << n << "," << r;

    // Column and row bands.
    image = RenderBackground(wall, 3, 2, 2, 90, 60);
    EXPECT_EQ(image.pixelColor(15, 5), dark);
    EXPECT_EQ(image.pixelColor(15, 55), dark);
    EXPECT_EQ(image.pixelColor(45, 55), light);
    image = RenderBackground(wall, 3, 2, 3, 90, 60);
    EXPECT_EQ(image.pixelColor(5, 15), dark);
    EXPECT_EQ(image.pixelColor(85, 45), light);
}

TEST(WallRender, PatternStylesFourteenAndSeventeen) {
    CWall wall;
    // Style 14 on five columns: a = 2; columns 0 and 1 red, 2 yellow, 3 and 4 green.
    QImage image = RenderBackground(wall, 5, 2, 14, 100, 40);
    EXPECT_EQ(CellColour(wall, image, 0, 0), kRedDark);
    EXPECT_EQ(CellColour(wall, image, 1, 0), kRedLight);
    EXPECT_EQ(CellColour(wall, image, 2, 0), kYellowDark);
    EXPECT_EQ(CellColour(wall, image, 2, 1), kYellowLight);
    EXPECT_EQ(CellColour(wall, image, 3, 0), kGreenLight);
    EXPECT_EQ(CellColour(wall, image, 4, 0), kGreenDark);

    // Style 17 on 8 x 8: a = b = 2, the inner 4 x 4 cells grey; quadrant colours around them.
    image = RenderBackground(wall, 8, 8, 17, 160, 160);
    for (int r = 0; r < 8; ++r) {
        for (int n = 0; n < 8; ++n) {
            const bool odd = (n + r) % 2 != 0;
            QColor expected;
            if (n >= 2 && n < 6 && r >= 2 && r < 6)
                expected = odd ? kGreyLight : kGreyDark;
            else if (n < 4)
                expected = r < 4 ? (odd ? kGreenLight : kGreenDark)
                                 : (odd ? QColor(40, 60, 220) : QColor(30, 45, 183));
            else
                expected = r < 4 ? (odd ? kYellowLight : kYellowDark) : (odd ? kRedLight : kRedDark);
            EXPECT_EQ(CellColour(wall, image, n, r), expected) << n << "," << r;
        }
    }
}

TEST(WallRender, HueStyles) {
    CWall wall;
    // Style 18 on seven columns: hues 0, 51, 102, 154, 205, 257, 308 at saturation and value 0.8.
    QImage image = RenderBackground(wall, 7, 3, 18, 70, 30);
    const int hues[7] = {0, 51, 102, 154, 205, 257, 308};
    for (int n = 0; n < 7; ++n) {
        const CColour expected(float(hues[n]), 0.8f, 0.8f);
        EXPECT_EQ(image.pixelColor(n * 10 + 5, 25), Rgb(expected)) << n;
    }
    EXPECT_EQ(image.pixelColor(5, 5), QColor(204, 40, 40));

    // Style 19: value 0.8 on the top row, darker rows below.
    image = RenderBackground(wall, 2, 4, 19, 20, 40);
    EXPECT_EQ(image.pixelColor(5, 5), QColor(204, 40, 40));
    EXPECT_EQ(image.pixelColor(5, 35), Rgb(CColour(0.0f, 0.8f, float(2 * 0.8 / 5))));
    EXPECT_LT(image.pixelColor(15, 35).value(), image.pixelColor(15, 5).value());
}

TEST(WallRender, GradientStylesRunBetweenTheShades) {
    CWall wall;
    // 4: dark at the top, light at the bottom; 7: light at the left, dark at the right.
    QImage image = RenderBackground(wall, 4, 4, 4, 200, 200);
    const QColor dark = Rgb(wall.m_darkShade);
    const QColor light = Rgb(wall.m_lightShade);
    EXPECT_NEAR(image.pixelColor(100, 0).red(), dark.red(), 2);
    EXPECT_NEAR(image.pixelColor(100, 199).red(), light.red(), 2);
    image = RenderBackground(wall, 4, 4, 7, 200, 200);
    EXPECT_NEAR(image.pixelColor(0, 100).green(), light.green(), 2);
    EXPECT_NEAR(image.pixelColor(199, 100).green(), dark.green(), 2);
    // 8: dark centre, lighter towards the rim.
    image = RenderBackground(wall, 4, 4, 8, 200, 200);
    EXPECT_NEAR(image.pixelColor(100, 100).green(), dark.green(), 2);
    EXPECT_GT(image.pixelColor(0, 0).green(), image.pixelColor(100, 100).green() + 10);
    // 10: dark at both sides, light in the middle.
    image = RenderBackground(wall, 4, 4, 10, 200, 200);
    EXPECT_NEAR(image.pixelColor(0, 100).green(), dark.green(), 3);
    EXPECT_NEAR(image.pixelColor(199, 100).green(), dark.green(), 3);
    EXPECT_NEAR(image.pixelColor(100, 100).green(), light.green(), 3);
    // 20 and above paint nothing: the buffer stays as it was made.
    image = RenderBackground(wall, 4, 4, 20, 20, 20);
    EXPECT_EQ(image.pixelColor(10, 10), QColor(Qt::black));
}

// The page's background is drawn into its buffer in bands of rows on every thread; each pixel must
// come out as from one painter drawing the whole page: every style, with the page's ink (strokes
// across many bands, highlighter under a shape, a turned ellipse) and the grid marks over it.
TEST(WallRender, BackgroundOnEveryThreadIsTheBackgroundDrawnWhole) {
    const CRect r(0, 0, 1280, 720);
    // With a stroke zigzagging over every band, the bands are drawn as one; with a stroke running
    // steeply down the page instead, the page is drawn in several parts, each cutting the curves.
    std::vector<std::pair<BYTE, bool>> cases;
    for (const bool zigzagging : {true, false})
        for (const BYTE style : {0, 1, 4, 5, 8, 11, 14, 18, 19})
            cases.emplace_back(style, zigzagging);
    for (const auto& [style, zigzagging] : cases) {
        SCOPED_TRACE(testing::Message() << int(style) << (zigzagging ? " zigzag" : " steep"));
        CWall wall;
        wall.SetGridVisible(1);
        CSketchArea& layer = *wall.m_sketch;
        auto marker = std::make_unique<CSketchHighlight>(nullptr, 40.0f, 30.0f);
        for (int i = 1; i < 30; ++i)
            marker->AddPoint(40.0f + 41.5f * float(i), 30.0f + float((i * 251) % 660));
        layer.AddObject(std::move(marker));
        CSketchObject* box = layer.AddObject(std::make_unique<CSketchRect>(nullptr, 30.5f, 500.25f));
        box->BuildShape(600, 700);
        CSketchObject* ellipse = layer.AddObject(std::make_unique<CSketchEllipse>(nullptr, 700.0f, 61.5f));
        ellipse->BuildShape(1200, 603);
        ellipse->SetRotation(0.4f);
        auto pen = std::make_unique<CSketchPen>(nullptr, 100.0f, 60.0f);
        for (int i = 1; i < 60; ++i)
            pen->AddPoint(100.0f + 19.0f * float(i), 60.0f + float((i * 37) % 640));
        layer.AddObject(std::move(pen));
        // Strokes as the pen leaves them when lifted, drawn as curves: one across every band, and a
        // wide one waving along the edge between two bands, whose ink crosses it from either side.
        auto zigzag = std::make_unique<CSketchPen>(nullptr, 80.0f, 40.0f);
        for (int i = 1; i < 80; ++i) {
            if (zigzagging)
                zigzag->AddPoint(80.0f + 14.0f * float(i) + float((i * 13) % 9),
                                 40.0f + float((i * 53) % 670));
            else
                zigzag->AddPoint(80.0f + 5.0f * float(i) + float((i * 13) % 9), 40.0f + 8.5f * float(i));
        }
        zigzag->RecalcBounds();
        layer.AddObject(std::move(zigzag));
        layer.AddObject(WideWave(320.0f, 60, 19.0f, 18.0f, 0.7f));
        // A wide stroke just above the edge at row 384, only its ink crossing it.
        layer.AddObject(WideWave(377.0f, 40, 23.0f, 2.0f, 0.9f));
        layer.SetRect(r);
        // Joined bands leave few cuts through the strokes: every cut of the layer into bands must
        // come out as the layer drawn whole, the curves' joins and ink reaching over each edge.
        if (style == 0) {
            EXPECT_EQ(DrawLayer(layer, r, 64), DrawLayer(layer, r, 0));
        }

        const QImage banded = RenderBackground(wall, 7, 5, style, r.Width(), r.Height()).copy();
        const size_t parts = wall.BackgroundParts(r.Width(), r.Height()).size();
        if (zigzagging)
            EXPECT_LE(parts, 3u);
        else
            EXPECT_GE(parts, 4u);
        QImage whole = MakeDrawingImage(r.Width(), r.Height());
        whole.fill(Qt::black);
        {
            QPainter g(&whole);
            wall.DrawBackground(g, r, CWallDrawContext::Plain());
        }
        EXPECT_EQ(banded, whole);
    }
}

TEST(WallRender, GridMarksOnlyWhileTheSessionIsIdle) {
    CWall wall;
    wall.SetGridVisible(1);
    // 800 x 600 with 40 x 30 cells: s = 20, arm = 2.
    QImage image = RenderBackground(wall, 40, 30, 0, 800, 600, RGB(255, 255, 255));
    const QColor white(255, 255, 255);
    EXPECT_NE(image.pixelColor(20, 20), white);
    EXPECT_NE(image.pixelColor(22, 20), white);
    EXPECT_NE(image.pixelColor(20, 18), white);
    EXPECT_EQ(image.pixelColor(23, 20), white);
    EXPECT_EQ(image.pixelColor(20, 23), white);
    EXPECT_EQ(image.pixelColor(10, 10), white);
    const QColor mark = image.pixelColor(22, 20);
    EXPECT_NEAR(mark.red(), 255 - (255 - 128) * 75 / 255, 2);

    // A small wall keeps an arm of at least 1: 40 x 40 with 4 x 4 cells gives s = 10, 10 / 8 = 1.
    image = RenderBackground(wall, 4, 4, 0, 40, 40, RGB(255, 255, 255));
    EXPECT_NE(image.pixelColor(11, 10), white);
    EXPECT_EQ(image.pixelColor(12, 10), white);
    image = RenderBackground(wall, 40, 40, 0, 40, 40, RGB(255, 255, 255));
    EXPECT_NE(image.pixelColor(2, 1), white); // s = 1, 1 / 8 = 0, raised to 1

    // No marks while a handset game is shown, whatever the flags.
    constexpr CWallDrawContext inGame{
        .sessionIdle = false, .chipsHangBelowTiles = false, .desktopOverlay = false};
    wall.m_modeGrid = 1;
    image = RenderBackground(wall, 40, 30, 0, 800, 600, RGB(255, 255, 255), inGame);
    EXPECT_EQ(image.pixelColor(20, 20), white);
    wall.SetGridVisible(0);
    image = RenderBackground(wall, 40, 30, 0, 800, 600, RGB(255, 255, 255), CWallDrawContext::Plain());
    EXPECT_NE(image.pixelColor(20, 20), white); // the document's mode asks for them
}

TEST(WallRender, PictureFitShowsTheStyleInTheMarginsStretchDoesNot) {
    TestSandbox sandbox;
    const QString path = SavedRedPicture(sandbox, 10, 20);
    ASSERT_FALSE(path.isEmpty());

    CWall wall;
    ASSERT_TRUE(wall.m_background.Load(path, CwImage::AspectFit));
    QImage image = RenderBackground(wall, 2, 2, 0, 200, 100, RGB(0, 0, 255));
    EXPECT_EQ(image.pixelColor(5, 50), QColor(0, 0, 255));
    EXPECT_EQ(image.pixelColor(100, 50), QColor(255, 0, 0));

    wall.m_background.SetAspectMode(CwImage::AspectStretch);
    image = RenderBackground(wall, 2, 2, 0, 200, 100, RGB(0, 0, 255));
    EXPECT_EQ(image.pixelColor(5, 50), QColor(255, 0, 0));
}

TEST(WallRender, ABackgroundPictureThatCannotBeLoadedShowsTheWallColour) {
    TestSandbox sandbox;
    const QString missing = sandbox.TempFolder() + "/gone.png";
    for (const QString& path : {missing, FixturePath("wall/damaged.png")}) {
        for (int mode : {int(CwImage::AspectStretch), int(CwImage::AspectFit), int(CwImage::AspectFill)}) {
            CWall wall;
            wall.m_background.Load(path, mode);
            const QImage image = RenderBackground(wall, 2, 2, 0, 200, 100, RGB(30, 60, 200));
            EXPECT_EQ(image.pixelColor(100, 50), QColor(30, 60, 200)) << path.toStdString() << " " << mode;
            EXPECT_EQ(image.pixelColor(2, 2), QColor(30, 60, 200)) << path.toStdString() << " " << mode;
            // The reference stays for the next save.
            EXPECT_EQ(wall.m_background.GetFileName(), path);
            EXPECT_EQ(wall.m_background.GetAspectMode(), mode);
        }
    }
}

TEST(WallRender, DesktopOverlayPaintsTheColourKeyGrey) {
    TestSandbox sandbox;
    const QString path = SavedRedPicture(sandbox, 10, 10);
    ASSERT_FALSE(path.isEmpty());
    CWall wall;
    ASSERT_TRUE(wall.m_background.Load(path, CwImage::AspectStretch));
    wall.SetGridVisible(1);
    constexpr CWallDrawContext overDesktop{
        .sessionIdle = true, .chipsHangBelowTiles = false, .desktopOverlay = true};
    QImage image = RenderBackground(wall, 10, 10, 1, 200, 200, RGB(200, 100, 0), overDesktop);
    EXPECT_EQ(image.pixelColor(5, 5), QColor(127, 126, 127));
    EXPECT_NE(image.pixelColor(20, 20), QColor(127, 126, 127)); // grid marks still drawn over it
    EXPECT_EQ(wall.m_wallBuffer.pixelColor(5, 5), QColor(127, 126, 127));
    // A picture drawn apart from the window (the scheme gallery) shows the page's own background.
    wall.RenderToDC(CRect(0, 0, 200, 200), CWallDrawContext::Plain());
    EXPECT_EQ(wall.m_backgroundBuffer.pixelColor(5, 5), QColor(255, 0, 0));
}

// The pictures of a page (the overview's thumbnails, a result set's picture) show it as the page
// shows in the context given: its grid marks while no game is shown, none during a game; but never
// in the overlay's grey, which only the window makes see-through.
TEST(WallRender, PicturesOfAPageFollowTheGameShownAndNeverTakeTheOverlaysGrey) {
    CWall wall;
    wall.m_columns = 8;
    wall.m_rows = 6;
    wall.m_colour.SetColorRef(RGB(255, 255, 255));
    wall.SetGradient(0);
    wall.UpdateBackgroundShades();
    wall.SetGridVisible(1);
    constexpr CWallDrawContext overDesktop{
        .sessionIdle = true, .chipsHangBelowTiles = false, .desktopOverlay = true};
    constexpr CWallDrawContext inGame{
        .sessionIdle = false, .chipsHangBelowTiles = false, .desktopOverlay = false};
    const QColor white(255, 255, 255);
    // Drawn at the pictures' own size, 640 x 480: the grid's first crossing is at (80, 80).
    const QImage plain = wall.RenderPicture(640, 480, CWallDrawContext::Plain());
    EXPECT_NE(plain.pixelColor(80, 80), white);
    EXPECT_EQ(plain.pixelColor(40, 40), white);
    EXPECT_EQ(wall.RenderPicture(640, 480, overDesktop), plain);
    const QImage game = wall.RenderPicture(640, 480, inGame);
    EXPECT_EQ(game.pixelColor(80, 80), white);
    EXPECT_EQ(game.pixelColor(40, 40), white);
    const QImage thumbnail = wall.RenderThumbnailPicture(640, 480, overDesktop);
    EXPECT_EQ(thumbnail.pixelColor(40, 40), white);
    EXPECT_NE(thumbnail.pixelColor(80, 80), white);
}

TEST(WallRender, BuffersAndBlit) {
    CWall wall;
    EXPECT_EQ(wall.m_buffersStale, 1);
    QImage image = RenderBackground(wall, 1, 1, 0, 50, 40, RGB(10, 20, 30));
    EXPECT_EQ(wall.m_buffersStale, 0);
    EXPECT_EQ(image.size(), QSize(50, 40));
    EXPECT_EQ(wall.m_wallBuffer.pixelColor(3, 3), QColor(Qt::black));
    QImage screen(60, 50, QImage::Format_ARGB32_Premultiplied);
    screen.fill(Qt::white);
    {
        QPainter p(&screen);
        wall.BlitBuffer(p, CRect(0, 0, 50, 40));
    }
    EXPECT_EQ(screen.pixelColor(49, 39), QColor(10, 20, 30));
    EXPECT_EQ(screen.pixelColor(50, 40), QColor(Qt::white));
    tile* t = wall.AddTile(0, 0, 1, 1);
    t->m_faceCacheValid = 1;
    wall.ReleaseBuffers();
    EXPECT_EQ(wall.m_buffersStale, 1);
    EXPECT_TRUE(wall.m_wallBuffer.isNull());
    EXPECT_EQ(t->m_faceCacheValid, 0);
}

// The page as drawn: the background copy, then the tiles over it, into a picture that held
// something else before. Whatever the tiles leave uncovered must show the background.
TEST(WallRender, BackgroundShowsWhereNoTileLies) {
    struct Case {
        const char* name;
        bool dropCell;  // one cell of the 3 x 2 grid stays empty
        bool spanTwo;   // one tile spans two cells
        bool movedTile; // one tile's place is not the one the grid gives it
    };
    const Case cases[] = {
        {"full grid", false, false, false},
        {"empty cell", true, false, false},
        {"spanning tile", false, true, false},
        {"tile out of its cell", false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CWall wall;
        const CRect r(0, 0, 90, 60);
        RenderBackground(wall, 3, 2, 1, 90, 60);
        for (int row = 0; row < 2; ++row) {
            for (int column = 0; column < 3; ++column) {
                if (c.dropCell && row == 1 && column == 2)
                    continue;
                if (c.spanTwo && row == 1 && column == 1)
                    continue;
                tile* t = wall.AddTile(column, row, c.spanTwo && row == 1 && column == 0 ? 2 : 1, 1);
                t->m_shape = 3;
                t->m_faceFill.SetRGB(20, 40 * column, 100 * row);
                t->UpdateShades();
            }
        }
        wall.LayoutTiles(r);
        if (c.movedTile)
            wall.Tiles()[0]->m_rect.OffsetRect(7, 5);
        EXPECT_EQ(wall.TilesFillGrid(r), !c.dropCell && !c.movedTile);

        QImage expected = MakeDrawingImage(90, 60);
        {
            QPainter g(&expected);
            g.setCompositionMode(QPainter::CompositionMode_Source);
            g.drawImage(0, 0, wall.m_backgroundBuffer);
            wall.DrawTiles(g, r, DrawMode::Plain);
        }
        QImage page = MakeDrawingImage(90, 60);
        page.fill(Qt::magenta);
        {
            QPainter g(&page);
            wall.BlitBuffer(g, r);
            wall.DrawTiles(g, r, DrawMode::Plain);
        }
        EXPECT_EQ(page, expected);
    }
}

TEST(WallRender, RoundedRectRadius) {
    auto render = [](int w, int h) {
        QImage image(w + 20, h + 20, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter g(&image);
        FillRoundedRect(g, QBrush(Qt::black), 10, 10, w, h, 1, 1);
        return image;
    };
    // 400 x 100: radius 25; the top edge is straight from x = 25 on.
    QImage image = render(400, 100);
    EXPECT_EQ(image.pixelColor(10, 10), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(10 + 26, 11), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(10 + 12, 10 + 2), QColor(Qt::white));
    // 800 x 600: radius 40, not 25.
    image = render(800, 600);
    EXPECT_EQ(image.pixelColor(10 + 10, 10 + 10), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(10 + 41, 11), QColor(Qt::black));
}

TEST(WallRender, SchemeGalleryPreviewsFaceAboveMarkedFace) {
    CSchemeLibrary library;
    CWallSchemePreview preview;
    library.BuildSchemes(&preview);
    const QImage& strip = library.GetGalleryStrip();
    ASSERT_EQ(strip.size(), QSize(64 * 24, 48));
    ASSERT_TRUE(strip.save(TestOutputFolder() + "/scheme_gallery.png"));
    // Scheme 1: face (230, 185, 185) above, marked face (185, 230, 185) below, with soft bevels.
    const QColor face = strip.pixelColor(12, 12);
    const QColor marked = strip.pixelColor(12, 36);
    EXPECT_NEAR(face.red(), 230, 4);
    EXPECT_NEAR(face.green(), 185, 4);
    EXPECT_NEAR(marked.red(), 185, 4);
    EXPECT_NEAR(marked.green(), 230, 4);
    EXPECT_EQ(strip.pixelColor(30, 24), QColor(Qt::white));
    // Scheme 7 has a 3-pixel gap: its corner shows the wall colour (255, 180, 180), style 5.
    const QColor gap = strip.pixelColor(6 * 64 + 1, 1);
    EXPECT_GT(gap.red(), 200);
    EXPECT_GT(gap.green(), 150);
    // The text is drawn: dark pixels in the face of scheme 1.
    int dark = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 4; x < 60; ++x)
            dark += strip.pixelColor(x, y).value() < 100;
    EXPECT_GT(dark, 5);
}

TEST(WallRender, DamagedGridSizeIsBoundedForThePainters) {
    CWall wall;
    wall.SetGridVisible(1);
    QImage image = RenderBackground(wall, 100000, 0, 1, 400, 400);
    EXPECT_EQ(wall.GridColumns(), 40);
    EXPECT_EQ(wall.GridRows(), 1);
    EXPECT_EQ(image.pixelColor(5, 200), Rgb(wall.m_darkShade));
    EXPECT_EQ(image.pixelColor(15, 200), Rgb(wall.m_lightShade));
}
