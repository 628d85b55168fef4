// Font sizes (fixed, fitted, common), repainting single tiles, print colours, chips and the two
// small overlays.

#include "platform/drawing/Fonts.h"
#include "platform/drawing/TextFormat.h"
#include "session/Chip.h"
#include "support/TestSupport.h"
#include "wall/test_tile_support.h"

#include <QFontDatabase>
#include <QPainterPath>
#include <gtest/gtest.h>
#include <vector>

namespace {

// The tests measure text with a font they ship, so the sizes do not depend on the machine's fonts.
QString TestFontFamily() {
    static const QString family = [] {
        const int id = QFontDatabase::addApplicationFont(FixturePath("wall/DejaVuSans.ttf"));
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        return families.isEmpty() ? QStringLiteral("DejaVu Sans") : families.first();
    }();
    return family;
}

tile* TextTile(CWall& wall, int column, int row, const QString& text) {
    tile* t = wall.AddTile(column, row, 1, 1);
    t->m_fontName = TestFontFamily();
    t->m_faceText = text;
    return t;
}

// Whether text fits the layout at size s by the fitter's rules.
bool FitsAt(const QString& text, float s, const QRectF& layout) {
    const QFont font = MakePixelFont(TestFontFamily(), s);
    const StringFormat format = StringFormat::CentredEllipsis();
    const TextMeasure m = MeasureString(text, font, layout, format);
    const int words = 1 + int(text.count(' ') + text.count('\n'));
    return m.charactersFitted >= text.size() && m.bounds.width() < layout.width() &&
           m.bounds.height() < layout.height() && m.linesHeight < layout.height() && m.linesFilled <= words;
}

std::vector<CChip> MakeChips(int n) {
    return std::vector<CChip>(size_t(n));
}

QList<CWallChip*> Pointers(std::vector<CChip>& chips) {
    QList<CWallChip*> list;
    for (CChip& c : chips)
        list.append(&c);
    return list;
}

// A wall of 4 x 2 cells laid out in r, with one tile over the cells (1, 0) and (2, 0); returns
// that tile.
tile* WideTileOnAWall(CWall& wall, const CRect& r) {
    wall.m_columns = 4;
    wall.m_rows = 2;
    tile* t = wall.AddTile(1, 0, 2, 1);
    wall.LayoutTiles(r);
    return t;
}

} // namespace

TEST(TileFonts, FixedSizesScaleWithTheReferenceWall) {
    CWall wall;
    tile* t = TextTile(wall, 0, 0, "abc");
    t->m_fontSize = 24;
    struct Case {
        int w, h;
        float size;
    };
    for (const Case& c :
         {Case{1350, 800, 24}, Case{675, 800, 12}, Case{1350, 400, 12}, Case{2700, 1600, 48}}) {
        wall.ScaleTileFonts(CRect(0, 0, c.w, c.h));
        EXPECT_FLOAT_EQ(t->m_faceFontSize, c.size) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(t->m_markedFontSize, c.size);
    }
}

TEST(TileFonts, CommonSizesShareTheSmallestCloseFit) {
    struct Case {
        std::vector<int> fits;
        std::vector<int> sizes;
    };
    const Case cases[] = {
        {{30, 31, 40}, {30, 30, 40}}, // tolerance 10 leaves 40 for the next round
        {{60, 90, 150}, {60, 60, 60}}, {{0, 12, 15, 16}, {0, 12, 12, 16}},
        {{200, 300}, {200, 200}}, // the last round: a = 200 with tolerance 200
        {{5, 6, 7}, {5, 6, 6}},   // a third of 5 is 1: 6 waits for the next round
    };
    for (const Case& c : cases) {
        CWall wall;
        std::vector<tile*> tiles;
        for (size_t i = 0; i < c.fits.size(); ++i) {
            tile* t = TextTile(wall, int(i), 0, "x");
            t->m_fitValid = 1; // the fitter keeps the preset sizes
            t->m_faceFitSize = c.fits[i];
            t->m_markedFitSize = c.fits[i];
            tiles.push_back(t);
        }
        wall.ScaleTileFonts(CRect(0, 0, 1350, 800));
        for (size_t i = 0; i < tiles.size(); ++i) {
            EXPECT_FLOAT_EQ(tiles[i]->m_faceFontSize, float(c.sizes[i])) << "fit " << c.fits[i];
            EXPECT_FLOAT_EQ(tiles[i]->m_markedFontSize, float(c.sizes[i]));
        }
    }
}

TEST(TileFonts, SizeChangedFlagsCompareWithThePreviousPass) {
    CWall wall;
    tile* a = TextTile(wall, 0, 0, "a");
    tile* b = TextTile(wall, 1, 0, "b");
    for (tile* t : {a, b}) {
        t->m_fitValid = 1;
        t->m_faceFitSize = t->m_markedFitSize = 40;
    }
    wall.ScaleTileFonts(CRect(0, 0, 100, 100));
    EXPECT_EQ(a->m_faceSizeChanged, 1); // from 0 to 40
    wall.ScaleTileFonts(CRect(0, 0, 100, 100));
    EXPECT_EQ(a->m_faceSizeChanged, 0);
    b->m_faceFitSize = 35;
    wall.ScaleTileFonts(CRect(0, 0, 100, 100));
    EXPECT_EQ(a->m_faceSizeChanged, 1); // 40 to 35: the common size follows the smaller fit
    EXPECT_EQ(b->m_faceSizeChanged, 1);
    EXPECT_EQ(a->m_markedSizeChanged, 0);
    EXPECT_FLOAT_EQ(a->m_faceFontSize, 35);
    b->m_faceFitSize = 30; // 40 - 30 is not below a third of 30: a keeps a size of its own
    wall.ScaleTileFonts(CRect(0, 0, 100, 100));
    EXPECT_FLOAT_EQ(a->m_faceFontSize, 40);
    EXPECT_FLOAT_EQ(b->m_faceFontSize, 30);
}

TEST(TileFonts, FitterFindsTheLargestSizeOnItsScale) {
    CWall wall;
    wall.m_columns = 1;
    wall.m_rows = 1;
    tile* t = TextTile(wall, 0, 0, "Hello wide world");
    t->m_fontSize = 1;
    t->m_markedText = "";
    t->Layout(CRect(0, 0, 400, 160), 1, 1);
    wall.ScaleTileFonts(CRect(0, 0, 400, 160));
    const QRectF layout(t->m_textRect.left, t->m_textRect.top, t->m_textRect.Width(), t->m_textRect.Height());
    // The scale the fitter walks: from the layout height (at most 200) down by a twelfth at a time.
    float s = std::min(float(layout.height()), 200.0f);
    while (s >= 8 && !FitsAt("Hello wide world", s, layout))
        s -= std::max(1.0f, s / 12);
    EXPECT_FLOAT_EQ(float(t->m_faceFitSize), float(int(s)));
    EXPECT_EQ(t->m_faceFontSize, float(t->m_faceFitSize));
    EXPECT_GE(t->m_faceFitSize, 20);
    // An empty marked text gives 1.
    EXPECT_EQ(t->m_markedFitSize, 1);
    EXPECT_EQ(t->m_markedFontSize, 1.0f);

    // A bigger tile never gets a smaller size.
    tile* big = TextTile(wall, 0, 0, "Hello wide world");
    big->m_fontSize = 1;
    big->Layout(CRect(0, 0, 800, 320), 1, 1);
    big->FitText();
    EXPECT_GE(big->m_faceFitSize, t->m_faceFitSize);
}

TEST(TileFonts, LongWordShrinksUntilItFitsOneLine) {
    tile t;
    t.m_fontName = TestFontFamily();
    t.m_faceText = "Supercalifragilistic";
    t.m_rect = CRect(0, 0, 200, 200);
    t.m_textRect = CRect(0, 0, 200, 200);
    t.FitText();
    const QFont font = MakePixelFont(TestFontFamily(), t.m_faceFontSize);
    const TextMeasure m =
        MeasureString(t.m_faceText, font, QRectF(0, 0, 200, 200), StringFormat::CentredEllipsis());
    EXPECT_EQ(m.linesFilled, 1);
    EXPECT_GE(t.m_faceFitSize, 8);
    EXPECT_LT(t.m_faceFitSize, 40);

    // A word that fits on no line at any size ends below 8.
    tile narrow;
    narrow.m_fontName = TestFontFamily();
    narrow.m_faceText = "WWWWWWWW";
    narrow.m_textRect = CRect(0, 0, 12, 200);
    narrow.FitText();
    EXPECT_LT(narrow.m_faceFontSize, 8.0f);
    EXPECT_GT(narrow.m_faceFontSize, 0.0f);
    EXPECT_EQ(narrow.m_faceFitSize, int(narrow.m_faceFontSize));
}

TEST(TileFonts, FitterRunsOncePerLayoutAndSharesTheFaceStyle) {
    tile t;
    t.m_fontName = TestFontFamily();
    t.m_faceText = "abc";
    t.m_markedText = "def";
    t.m_faceBold = 1;
    t.m_faceItalic = 1;
    t.m_faceTextBand = 2;
    t.m_sharedStyle = 1;
    t.Layout(CRect(0, 0, 200, 100), 1, 1);
    t.FitText();
    EXPECT_EQ(t.m_markedBold, 1);
    EXPECT_EQ(t.m_markedItalic, 1);
    EXPECT_EQ(t.m_markedTextBand, 2);
    const int fit = t.m_faceFitSize;
    t.m_faceText = "a much longer text than before";
    t.m_handsetCodeLengths[0] = 4;
    t.FitText(); // still valid: nothing is measured, but the handset texts go stale
    EXPECT_EQ(t.m_faceFitSize, fit);
    EXPECT_EQ(t.m_handsetCodeLengths[0], 255);
    t.Layout(CRect(0, 0, 200, 100), 1, 1);
    t.FitText();
    EXPECT_LT(t.m_faceFitSize, fit);
}

// Small tiles of a 12 x 16 page (the size a wizard activity of clues and answers makes) at the
// sizes a window gives them: the fitted size keeps every line whole inside its tile, so the
// drawn text is never cut at its top or bottom. The ink is taken from the glyph outlines of the
// text laid out at that size, which the drawing clips but the outlines do not.
TEST(TileFonts, FittedTextKeepsItsInkInsideSmallTiles) {
    const QString texts[] = {"clue two", "clue one", "answer", "two words", "a b", "Quiz night", "clue\ntwo"};
    const QSize walls[] = {{700, 450}, {820, 520}, {960, 600}, {1100, 680}, {1280, 720}, {1366, 700}};
    int checked = 0;
    for (const QSize& size : walls) {
        for (const int setting : {0, 1}) {
            CWall wall;
            wall.m_columns = 12;
            wall.m_rows = 16;
            std::vector<tile*> tiles;
            for (int i = 0; i < int(std::size(texts)); ++i) {
                tiles.push_back(TextTile(wall, i, i, texts[i]));
                tiles.back()->m_fontSize = setting;
            }
            const CRect page(0, 0, size.width(), size.height());
            wall.LayoutTiles(page);
            wall.ScaleTileFonts(page);
            for (tile* t : tiles) {
                SCOPED_TRACE(QStringLiteral("%1 on %2 x %3, setting %4")
                                 .arg(t->m_faceText)
                                 .arg(size.width())
                                 .arg(size.height())
                                 .arg(setting)
                                 .toStdString());
                if (t->m_faceFontSize < 8)
                    continue; // fits at no size: drawn at the smallest, cut as it must be
                const QFont font = MakePixelFont(TestFontFamily(), t->m_faceFontSize);
                const QRectF layout(t->m_textRect.left, t->m_textRect.top, t->m_textRect.Width(),
                                    t->m_textRect.Height());
                QPainterPath ink;
                AddStringToPath(ink, t->m_faceText, font, layout, StringFormat::CentredEllipsis());
                const QRectF tileArea(0, 0, t->m_rect.Width(), t->m_rect.Height());
                EXPECT_TRUE(tileArea.contains(ink.boundingRect()))
                    << "ink " << ink.boundingRect().top() << " to " << ink.boundingRect().bottom()
                    << " in a tile " << t->m_rect.Height() << " high";
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 40);
}

TEST(TileRedraw, PrintColoursLeaveTheTileAsItWas) {
    CWall wall;
    PrepareWall(wall, 1, 1, RGB(255, 255, 255));
    tile* t = wall.AddTile(0, 0, 1, 1);
    t->m_shape = 1;
    t->m_faceFill.SetRGB(10, 20, 30);
    t->m_markedFill.SetRGB(40, 50, 60);
    t->m_faceOutline.SetRGB(70, 80, 90);
    t->m_markedTextColour.SetRGB(1, 2, 3);
    DrawPage(wall, CRect(0, 0, 100, 100), DrawMode::PlainPrint);
    // Drawn white with a black outline as a rectangle shape.
    EXPECT_EQ(wall.m_wallBuffer.pixelColor(50, 98), QColor(255, 255, 255));
    EXPECT_EQ(t->m_shape, 1);
    EXPECT_EQ(t->m_faceFill.GetColorRef(), RGB(10, 20, 30));
    EXPECT_EQ(t->m_markedFill.GetColorRef(), RGB(40, 50, 60));
    EXPECT_EQ(t->m_faceOutline.GetColorRef(), RGB(70, 80, 90));
    EXPECT_EQ(t->m_markedTextColour.GetColorRef(), RGB(1, 2, 3));
}

TEST(TileRedraw, DeferredRepaintLeavesTheScreenAlone) {
    CWall wall;
    PrepareWall(wall, 2, 1, RGB(255, 255, 255));
    tile* t = wall.AddTile(1, 0, 1, 1);
    t->m_shape = 3;
    t->m_faceEdge = 0;
    t->m_faceFill.SetRGB(0, 0, 255);
    const CRect r(0, 0, 200, 100);
    DrawPage(wall, r);
    QImage screen(200, 100, QImage::Format_ARGB32_Premultiplied);
    screen.fill(Qt::red);
    QPainter dc(&screen);
    EXPECT_EQ(wall.RedrawTile(dc, r, nullptr, 0, DrawMode::Plain), 0);
    t->m_faceFill.SetRGB(0, 255, 0);
    t->Invalidate();
    EXPECT_EQ(wall.RedrawTile(dc, r, t, 1, DrawMode::Plain), 1);
    EXPECT_EQ(t->m_needsBlit, 1);
    EXPECT_EQ(wall.m_repaintPending, 1);
    EXPECT_EQ(screen.pixelColor(150, 90), QColor(Qt::red));
    EXPECT_GT(wall.m_wallBuffer.pixelColor(150, 90).green(), 200);
    // Not deferred: the tile's rectangle is copied to the screen at once, and only it.
    t->m_faceFill.SetRGB(255, 0, 255);
    t->Invalidate();
    wall.RedrawTile(dc, r, t, 0, DrawMode::Plain);
    EXPECT_GT(screen.pixelColor(150, 90).blue(), 200);
    EXPECT_EQ(screen.pixelColor(50, 50), QColor(Qt::red));
}

TEST(TileRedraw, RedrawTilesRepaintsTheEditedTileAndThoseWhoseSizeChanged) {
    CWall wall;
    PrepareWall(wall, 3, 1, RGB(255, 255, 255));
    tile* edited = TextTile(wall, 0, 0, "one");
    tile* same = TextTile(wall, 1, 0, "two");
    tile* hidden = TextTile(wall, 2, 0, "three");
    hidden->m_shown = 0;
    const CRect r(0, 0, 600, 200);
    DrawPage(wall, r);
    for (tile* t : wall.Tiles())
        t->m_needsBlit = 0;
    QImage screen(600, 200, QImage::Format_ARGB32_Premultiplied);
    QPainter dc(&screen);
    wall.RedrawTiles(dc, r, edited, 1, DrawMode::Plain);
    EXPECT_EQ(edited->m_needsBlit, 1);
    EXPECT_EQ(same->m_needsBlit, 0);
    EXPECT_EQ(hidden->m_needsBlit, 0);

    // A tile whose fitted size drops below the common one gets a size of its own and repaints;
    // the tiles that keep theirs do not.
    for (tile* t : wall.Tiles())
        t->m_needsBlit = 0;
    same->m_fitValid = 1;
    same->m_faceFitSize = 20;
    wall.RedrawTiles(dc, r, nullptr, 1, DrawMode::Plain);
    EXPECT_FLOAT_EQ(same->m_faceFontSize, 20);
    EXPECT_EQ(same->m_needsBlit, 1);
    EXPECT_EQ(edited->m_needsBlit, 0);
    EXPECT_EQ(hidden->m_needsBlit, 0);
}

TEST(TileChips, ShrinkUntilTheyFitThenOverflow) {
    CWall wall;
    std::vector<CChip> chips = MakeChips(40);
    const CRect small(0, 0, 30, 30);
    wall.LayoutChips(false, Pointers(chips), small, false);
    // Never below size 3 (d = 4); the last rows run past the tile.
    EXPECT_EQ(chips[0].m_size, 3);
    EXPECT_GT(chips.back().m_y + chips.back().m_size, small.bottom);
    for (const CChip& c : chips)
        EXPECT_EQ(c.m_moved, 1);

    // Four chips fit at full size on a big tile: d = min(48, width - 8) and size d - 1.
    std::vector<CChip> few = MakeChips(4);
    const CRect big(100, 100, 400, 300);
    wall.LayoutChips(false, Pointers(few), big, false);
    EXPECT_EQ(few[0].m_size, 47);
    EXPECT_EQ(few[0].m_x, 104);
    EXPECT_EQ(few[0].m_y, 104);
    EXPECT_EQ(few[1].m_x, 104 + 4 + 47);
    EXPECT_EQ(few[3].m_x, 104 + 3 * 51);
    // Laid out again at the same place: nothing moved.
    for (CChip& c : few)
        c.m_moved = 0;
    wall.LayoutChips(false, Pointers(few), big, false);
    EXPECT_EQ(few[2].m_moved, 0);
    // The small flag keeps every chip below 20 pixels; a column layout sizes from the height.
    wall.LayoutChips(false, Pointers(few), big, true);
    EXPECT_EQ(few[0].m_size, 19);
    wall.LayoutChips(true, Pointers(few), CRect(0, 0, 300, 60), false);
    EXPECT_EQ(few[0].m_size, 19); // min(25, 60 / 3) - 1
}

TEST(TileChips, HoldersTilesCellsAndHangingChips) {
    CWall wall;
    const CRect r(0, 0, 400, 200);
    tile* t = WideTileOnAWall(wall, r);
    std::vector<CChip> onTile = MakeChips(3);
    onTile[0].m_holdState = TileHold::Holding;
    t->m_chips = Pointers(onTile);
    std::vector<CChip> inCell = MakeChips(2);
    *wall.GetCellChips(3, 1) = Pointers(inCell);

    constexpr CWallDrawContext onTiles{
        .sessionIdle = false, .chipsHangBelowTiles = false, .desktopOverlay = false};
    wall.LayoutAllChips(r, false, onTiles);
    EXPECT_EQ(onTile[0].m_behindHolder, 0);
    EXPECT_EQ(onTile[1].m_behindHolder, 1);
    EXPECT_EQ(onTile[2].m_behindHolder, 1);
    EXPECT_EQ(onTile[2].m_column, 1);
    EXPECT_EQ(onTile[2].m_row, 0);
    EXPECT_EQ(onTile[0].m_x, 104);
    EXPECT_EQ(onTile[0].m_y, 4);
    // The free cell (3, 1) runs from (300, 100) to (400, 200).
    EXPECT_EQ(inCell[0].m_x, 304);
    EXPECT_EQ(inCell[0].m_y, 104);

    // A game that hangs the chips below their tiles (the private opinion game): down to the
    // wall's bottom edge.
    constexpr CWallDrawContext belowTiles{
        .sessionIdle = false, .chipsHangBelowTiles = true, .desktopOverlay = false};
    wall.LayoutAllChips(r, false, belowTiles);
    EXPECT_EQ(onTile[0].m_y, 100 + 4);
}

// The wall knows no game: whoever draws it says whether the game shown hangs the chips below the
// tiles.
TEST(TileChips, TheDrawingSaysWhetherChipsHangBelowTheirTiles) {
    CWall wall;
    const CRect r(0, 0, 400, 200);
    tile* t = WideTileOnAWall(wall, r);
    std::vector<CChip> chips = MakeChips(1);
    t->m_chips = Pointers(chips);
    wall.LayoutAllChips(r, false, CWallDrawContext::Plain());
    EXPECT_EQ(chips[0].m_y, 4) << "no game shown: on the tile";
    wall.LayoutAllChips(r, false,
                        {.sessionIdle = false, .chipsHangBelowTiles = true, .desktopOverlay = false});
    EXPECT_EQ(chips[0].m_y, 100 + 4) << "below the tile, down to the wall's bottom edge";
}

TEST(WallOverlays, FocusFrameAndDropHighlight) {
    CWall wall;
    PrepareWall(wall, 2, 2, RGB(255, 255, 255));
    tile* t = wall.AddTile(1, 1, 1, 1);
    wall.LayoutTiles(CRect(0, 0, 100, 100));
    QImage screen(100, 100, QImage::Format_ARGB32_Premultiplied);
    screen.fill(Qt::black);
    QPainter dc(&screen);
    wall.DrawFocusFrame(dc); // no focus tile: nothing
    EXPECT_EQ(screen.pixelColor(50, 50), QColor(Qt::black));
    wall.m_focusTile = t;
    wall.DrawFocusFrame(dc);
    EXPECT_EQ(screen.pixelColor(50, 50), QColor(128, 128, 255));
    EXPECT_EQ(screen.pixelColor(99, 99), QColor(128, 128, 255));
    EXPECT_EQ(screen.pixelColor(75, 75), QColor(Qt::black));
    wall.DrawDropHighlight(dc, CRect(0, 0, 10, 10));
    EXPECT_NEAR(screen.pixelColor(5, 5).red(), 100, 1);
    EXPECT_EQ(screen.pixelColor(10, 10), QColor(Qt::black));
}
