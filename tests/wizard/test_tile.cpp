// The tile: initial values, layout, shades and colours, copying, role codes, the counter badge and
// the wizard's tile entry.

#include "support/TestSupport.h"
#include "wall/Scheme.h"
#include "wall/SketchArea.h"
#include "wall/SketchObject.h"
#include "wall/Tile.h"
#include "wizard/WizTile.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

// Alpha is not compared, so a caller that cares about it checks GetAlpha itself. A mismatch is
// reported at a line in this helper, not at the calling test's line.
void ExpectRGB(const CColour& c, int r, int g, int b) {
    EXPECT_EQ(c.GetRed(), r);
    EXPECT_EQ(c.GetGreen(), g);
    EXPECT_EQ(c.GetBlue(), b);
}

// The image format follows from the suffix of the name, so the name needs one such as ".png". A
// failed save is recorded with EXPECT, because ASSERT cannot be used in a function that returns a
// value; the path comes back either way.
QString WritePicture(const QString& folder, const QString& name, QColor colour) {
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = folder + '/' + name;
    EXPECT_TRUE(image.save(path));
    return path;
}

// The caller owns the box until AddObject takes the pointer over. The tests need just one
// countable object on a layer, so its size plays no part in the checks.
std::unique_ptr<CSketchObject> MakeBox() {
    auto box = std::make_unique<CSketchRect>(nullptr, 2.0f, 2.0f);
    box->BuildShape(30, 20);
    return box;
}

} // namespace

TEST(Tile, InitialValues) {
    // The arguments are column, row, column span and row span, in that order. Four different
    // numbers would expose two of them being exchanged.
    tile t(3, 4, 2, 1);
    EXPECT_EQ(t.m_column, 3);
    EXPECT_EQ(t.m_row, 4);
    EXPECT_EQ(t.m_columnSpan, 2);
    EXPECT_EQ(t.m_rowSpan, 1);
    EXPECT_TRUE(t.m_shown);
    EXPECT_FALSE(t.m_marked);
    EXPECT_EQ(t.m_fontName, "Tahoma");
    EXPECT_EQ(t.m_reserved, 1);
    EXPECT_EQ(t.m_faceAlign, 1);
    EXPECT_EQ(t.m_markedAlign, 1);
    EXPECT_EQ(t.m_faceEdge, 3);
    EXPECT_EQ(t.m_markedEdge, 1);
    EXPECT_EQ(t.m_shape, 1);
    EXPECT_EQ(t.m_border, 0);
    // 255 is also the value that ApplyScheme puts back, see
    // ApplySchemeStylesTheTileAndInvalidatesIt.
    EXPECT_EQ(t.m_handsetCodeLengths[0], 255);
    // The layers must exist from construction on, and the check stops the test here because the
    // face layer is dereferenced below.
    ASSERT_NE(t.GetFaceLayer(), nullptr);
    ASSERT_NE(t.GetMarkedLayer(), nullptr);
    ASSERT_NE(t.GetCoverLayer(), nullptr);
    EXPECT_FALSE(t.GetFaceLayer()->HasObjects());
    EXPECT_FALSE(t.m_facePicture.HasImage());
}

// An edge is the wall's start plus size * cell index / cell count, in whole numbers. One tile's
// right edge and the next tile's left edge come from the same expression, so they agree even when
// the division leaves a remainder.
TEST(Tile, CellEdgesShareBordersWithProductBeforeDivision) {
    const CRect wall(10, 20, 1010, 620);
    tile first(0, 0, 1, 1);
    // The wall is 1000 x 600 pixels at offset 10, 20. With 4 columns and 2 rows a cell is 250 x
    // 300, which gives the right edge 260 and the bottom edge 320.
    first.Layout(wall, 4, 2);
    EXPECT_EQ(first.m_rect, CRect(10, 20, 260, 320));

    // Three columns over 1000 pixels end at 333, 666 and 1000: no gaps, no overlap.
    int previousRight = wall.left;
    // These are the edges 333, 666 and 1000 with the wall's left offset of 10 added.
    const int rights[3] = {343, 676, 1010};
    for (int column = 0; column < 3; ++column) {
        tile t(column, 0, 1, 1);
        t.Layout(wall, 3, 1);
        // In the first round this compares with the wall's own left edge, later with the tile
        // before.
        EXPECT_EQ(t.m_rect.left, previousRight);
        EXPECT_EQ(t.m_rect.right, rights[column]);
        previousRight = t.m_rect.right;
    }
    // A span takes the product before the division: 1000 * 2 / 3 = 666, not 333 * 2.
    tile wide(0, 0, 2, 1);
    wide.Layout(wall, 3, 1);
    EXPECT_EQ(wide.m_rect.right, 10 + 666);
}

// Three nested results of Layout are checked per case: the content area, the picture area and the
// text area. For shapes 1 to 3 the picture fills the tile up to the border gap, while content and
// text also keep the margin. For shapes 4 to 6 the picture is confined to the content area.
TEST(Tile, LayoutMarginsShapesAndBands) {
    struct Case {
        const char* what;
        int wallWidth, wallHeight;
        BYTE shape, border, band;
        CRect inner, picture, text;
    };
    // The margins fit a twentieth of the tile's shorter side, taken before any border gap: 100 /
    // 20 = 5 and 20 / 20 = 1. With border 1 the content therefore starts at 3 + 5 = 8. The diamond
    // starts at 200 / 4 + 5 = 55 and 100 / 4 + 5 = 30, the ellipse at 240 / 6 = 40 and 120 / 6 =
    // 20.
    const Case cases[] = {
        // A 40 x 20 tile has margin 1.
        {"rectangle", 40, 20, 1, 0, 0, CRect(1, 1, 39, 19), CRect(0, 0, 40, 20), CRect(1, 1, 39, 19)},
        // Border 1: 3 pixels all round before the margin.
        {"gap all round", 200, 100, 3, 1, 0, CRect(8, 8, 192, 92), CRect(3, 3, 197, 97),
         CRect(8, 8, 192, 92)},
        // Border 2 gaps top and bottom only, border 3 left and right only.
        {"gap top and bottom", 200, 100, 2, 2, 0, CRect(5, 8, 195, 92), CRect(0, 3, 200, 97),
         CRect(5, 8, 195, 92)},
        {"gap left and right", 200, 100, 2, 3, 0, CRect(8, 5, 192, 95), CRect(3, 0, 197, 100),
         CRect(8, 5, 192, 95)},
        // Shape 4 on a tile 20 pixels wide moves left and right in by 10: no content area.
        {"rounded narrow", 20, 100, 4, 0, 0, CRect(10, 1, 10, 99), CRect(10, 1, 10, 99),
         CRect(10, 1, 10, 99)},
        {"rounded", 200, 100, 4, 0, 0, CRect(15, 5, 185, 95), CRect(15, 5, 185, 95), CRect(15, 5, 185, 95)},
        // Diamond: a quarter plus the margin; ellipse: a sixth. No further margin for either.
        {"diamond", 200, 100, 5, 0, 0, CRect(55, 30, 145, 70), CRect(55, 30, 145, 70),
         CRect(55, 30, 145, 70)},
        {"ellipse", 240, 120, 6, 0, 0, CRect(40, 20, 200, 100), CRect(40, 20, 200, 100),
         CRect(40, 20, 200, 100)},
        // Content 90 high: band 1 keeps the top 30, band 2 the bottom 30.
        {"band top", 200, 100, 1, 0, 1, CRect(5, 5, 195, 95), CRect(0, 0, 200, 100), CRect(5, 5, 195, 35)},
        {"band bottom", 200, 100, 1, 0, 2, CRect(5, 5, 195, 95), CRect(0, 0, 200, 100),
         CRect(5, 65, 195, 95)},
        // Content 90 wide: band 3 keeps the left 30, band 4 the right 30.
        {"band left", 100, 200, 1, 0, 3, CRect(5, 5, 95, 195), CRect(0, 0, 100, 200), CRect(5, 5, 35, 195)},
        {"band right", 100, 200, 1, 0, 4, CRect(5, 5, 95, 195), CRect(0, 0, 100, 200), CRect(65, 5, 95, 195)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new tile per case keeps the shape, border and band of one row from reaching the next.
        tile t(0, 0, 1, 1);
        t.m_shape = c.shape;
        t.m_border = c.border;
        t.m_faceTextBand = c.band;
        // Set beforehand so that the check for 0 below proves that Layout cleared it.
        t.m_fitValid = 1;
        // In a grid of one cell the tile's rectangle is the whole wall, so the expected rectangles
        // can be read as tile coordinates.
        t.Layout(CRect(0, 0, c.wallWidth, c.wallHeight), 1, 1);
        EXPECT_EQ(t.m_innerRect, c.inner);
        EXPECT_EQ(t.m_pictureRect, c.picture);
        EXPECT_EQ(t.m_textRect, c.text);
        // The text area may have changed, so a font size fitted to the earlier one must not be
        // taken as still valid.
        EXPECT_EQ(t.m_fitValid, 0);
    }
}

// The two bands are put at opposite ends of the tile, so the text rectangle tells which one was
// used: 65 to 95 is the marked band 2, 5 to 35 the face band 1.
TEST(Tile, MarkedTileUsesItsOwnBandUnlessItSharesTheFaceStyle) {
    tile t(0, 0, 1, 1);
    t.m_faceTextBand = 1;
    t.m_markedTextBand = 2;
    t.m_marked = 1;
    t.Layout(CRect(0, 0, 200, 100), 1, 1);
    EXPECT_EQ(t.m_textRect, CRect(5, 65, 195, 95));
    t.m_sharedStyle = 1;
    // The band is read during Layout, so changing the sharing flag takes effect on the text
    // rectangle with the next call.
    t.Layout(CRect(0, 0, 200, 100), 1, 1);
    EXPECT_EQ(t.m_textRect, CRect(5, 5, 195, 35));
}

// The light shade is halfway to white, the dark one loses a third, both in whole numbers per
// channel. For 200 that is (200 + 255) / 2 = 227 and 200 - 200 / 3 = 200 - 66 = 134. Computing 200
// * 2 / 3 instead would give 133 and fail.
TEST(Tile, ShadeRules) {
    struct Case {
        int r, g, b;
        int light[3];
        int dark[3];
    };
    const Case cases[] = {
        {200, 100, 0, {227, 177, 127}, {134, 67, 0}},
        {255, 255, 255, {255, 255, 255}, {170, 170, 170}},
        {0, 0, 0, {127, 127, 127}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        tile t;
        t.m_faceFill.SetRGB(c.r, c.g, c.b);
        // The marked fill has red and blue exchanged, so in the first case a shade taken from the
        // wrong side shows up. The expected marked channels are read in reverse order for the same
        // reason.
        t.m_markedFill.SetRGB(c.b, c.g, c.r);
        t.UpdateShades();
        ExpectRGB(t.m_faceLight, c.light[0], c.light[1], c.light[2]);
        ExpectRGB(t.m_faceDark, c.dark[0], c.dark[1], c.dark[2]);
        ExpectRGB(t.m_markedLight, c.light[2], c.light[1], c.light[0]);
        ExpectRGB(t.m_markedDark, c.dark[2], c.dark[1], c.dark[0]);
        EXPECT_EQ(t.m_faceLight.GetAlpha(), 255);
    }
}

// Of the base colour the hue is what counts here: pure red has hue 0, and the marked side is
// turned 120 degrees from it. Fills are pale and bright, outlines stronger and dark.
TEST(Tile, DefaultColoursFromABase) {
    tile t;
    t.SetDefaultColours(RGB(255, 0, 0));
    ExpectRGB(t.m_faceTextColour, 0, 0, 0);
    ExpectRGB(t.m_markedTextColour, 0, 0, 0);
    EXPECT_FLOAT_EQ(t.m_faceFill.GetSaturation(), 0.2f);
    // This holds only when the colour keeps its value as a float. Going through 8-bit channels
    // would lose it, since 0.9 * 255 = 229.5 is no whole number.
    EXPECT_FLOAT_EQ(t.m_faceFill.GetValue(), 0.9f);
    EXPECT_FLOAT_EQ(t.m_faceFill.GetHue(), 0.0f);
    EXPECT_FLOAT_EQ(t.m_markedFill.GetHue(), 120.0f);
    EXPECT_FLOAT_EQ(t.m_markedFill.GetSaturation(), 0.2f);
    EXPECT_FLOAT_EQ(t.m_faceOutline.GetHue(), 0.0f);
    EXPECT_FLOAT_EQ(t.m_faceOutline.GetSaturation(), 0.7f);
    EXPECT_FLOAT_EQ(t.m_faceOutline.GetValue(), 0.3f);
    EXPECT_FLOAT_EQ(t.m_markedOutline.GetHue(), 120.0f);
    EXPECT_FLOAT_EQ(t.m_markedOutline.GetValue(), 0.3f);
}

TEST(Tile, ApplySchemeStylesTheTileAndInvalidatesIt) {
    // The arguments go by position. After the font size come shape 4, border 1, face edge 1 and
    // marked edge 2, all different from a new tile's values, then the fills, text colours and
    // outlines, with the face before the marked side in each pair.
    CScheme s(QStringLiteral("Verdana"), 24, 4, 1, 1, 2, RGB(200, 100, 0), RGB(10, 20, 30), RGB(1, 2, 3),
              RGB(4, 5, 6), RGB(7, 8, 9), RGB(11, 12, 13), 0, 0, 0, 1, 1, RGB(255, 255, 255), 5);
    tile t;
    t.m_faceText = QStringLiteral("kept");
    // The caches are declared valid and a code length is set, so the zeros and the 255 at the end
    // can only come from ApplyScheme.
    t.m_faceCacheValid = t.m_markedCacheValid = t.m_coverCacheValid = 1;
    t.m_handsetCodeLengths[0] = 3;
    t.ApplyScheme(s);
    EXPECT_EQ(t.m_fontName, "Verdana");
    EXPECT_EQ(t.m_fontSize, 24);
    EXPECT_EQ(t.m_shape, 4);
    EXPECT_EQ(t.m_border, 1);
    EXPECT_EQ(t.m_faceEdge, 1);
    EXPECT_EQ(t.m_markedEdge, 2);
    ExpectRGB(t.m_faceFill, 200, 100, 0);
    ExpectRGB(t.m_markedFill, 10, 20, 30);
    ExpectRGB(t.m_faceTextColour, 1, 2, 3);
    ExpectRGB(t.m_markedTextColour, 4, 5, 6);
    ExpectRGB(t.m_faceOutline, 7, 8, 9);
    ExpectRGB(t.m_markedOutline, 11, 12, 13);
    // ApplyScheme brings the shades up to date itself: (200 + 255) / 2 = 227. CopyFrom, in
    // contrast, leaves that to the caller.
    ExpectRGB(t.m_faceLight, 227, 177, 127);
    // Text is content, not style, and must survive a change of scheme.
    EXPECT_EQ(t.m_faceText, "kept");
    EXPECT_EQ(t.m_faceCacheValid + t.m_markedCacheValid + t.m_coverCacheValid, 0);
    EXPECT_EQ(t.m_handsetCodeLengths[0], 255);
}

// The source's edges, alignments, shape, border and font differ from those of a new tile, so a
// property left out of the copy would keep its start value and be noticed. A new stored property
// of the tile needs a line in both halves of this test.
TEST(Tile, CopyFromTakesEveryStoredPropertyAndInvalidates) {
    TestSandbox sandbox;
    // The file must still exist when CopyFrom runs, because the copy reads the picture from disk
    // again.
    const QString picture = WritePicture(sandbox.TempFolder(), "face.png", Qt::red);

    tile source(5, 6, 2, 3);
    source.m_faceText = "face";
    source.m_markedText = "marked";
    source.m_coverText = "cover";
    source.m_shown = 0;
    source.m_marked = 1;
    source.m_locked = 1;
    source.m_group = 4;
    source.m_code = 410;
    source.m_faceTextBand = 1;
    source.m_markedTextBand = 3;
    source.m_sharedStyle = 1;
    source.m_sharedPicture = 1;
    source.m_sharedDrawing = 1;
    source.m_markSound = 2;
    source.m_showSound = 3;
    source.m_clickSound = 101;
    source.m_faceEdge = 2;
    source.m_markedEdge = 0;
    source.m_border = 3;
    source.m_shape = 6;
    source.m_faceAlign = 2;
    source.m_markedAlign = 3;
    source.m_faceBold = source.m_markedItalic = source.m_faceFlag3 = 1;
    source.m_fontName = "Impact";
    source.m_textSaved = 1;
    source.m_reserved = 7;
    source.m_number = 9;
    source.m_chipLayoutFlag = 1;
    source.m_fontSize = 30;
    source.m_link = "http://example.org";
    source.m_noNumber = 1;
    source.m_value = 42;
    source.m_faceFill.SetRGB(200, 100, 0);
    // Alpha comes first here. The low alpha of 10 makes it visible that the copy's colour ends up
    // with 255.
    source.m_markedTextColour.SetARGB(10, 1, 2, 3);
    // The source now has a light shade of 227, 177, 127. The zeros expected in the copy thus show
    // that shades are not carried over.
    source.UpdateShades();
    ASSERT_TRUE(source.m_facePicture.Load(picture, CwImage::AspectFit));
    source.GetFaceLayer()->AddObject(MakeBox());

    tile copy;
    // The target starts with stale state: valid caches, a valid fit and fitted sizes for both
    // sides. Without it the checks for cleared values could pass on a tile that CopyFrom never
    // touched.
    copy.m_faceCacheValid = copy.m_markedCacheValid = copy.m_coverCacheValid = 1;
    copy.m_fitValid = 1;
    copy.m_faceFontSize = 17;
    copy.m_markedFontSize = 18;
    copy.CopyFrom(source);

    EXPECT_EQ(copy.m_faceText, "face");
    EXPECT_EQ(copy.m_markedText, "marked");
    EXPECT_EQ(copy.m_coverText, "cover");
    EXPECT_EQ(copy.m_shown, 0);
    EXPECT_EQ(copy.m_marked, 1);
    EXPECT_EQ(copy.m_locked, 1);
    EXPECT_EQ(copy.m_group, 4);
    EXPECT_EQ(copy.m_code, 410);
    EXPECT_EQ(copy.m_faceTextBand, 1);
    EXPECT_EQ(copy.m_markedTextBand, 3);
    // Three flags were set to 1, so the sum of 3 covers them all in one check.
    EXPECT_EQ(copy.m_sharedStyle + copy.m_sharedPicture + copy.m_sharedDrawing, 3);
    EXPECT_EQ(copy.m_markSound, 2);
    EXPECT_EQ(copy.m_showSound, 3);
    EXPECT_EQ(copy.m_clickSound, 101);
    EXPECT_EQ(copy.m_faceEdge, 2);
    EXPECT_EQ(copy.m_markedEdge, 0);
    EXPECT_EQ(copy.m_border, 3);
    EXPECT_EQ(copy.m_shape, 6);
    EXPECT_EQ(copy.m_faceAlign, 2);
    EXPECT_EQ(copy.m_markedAlign, 3);
    EXPECT_EQ(copy.m_faceBold + copy.m_markedItalic + copy.m_faceFlag3, 3);
    EXPECT_EQ(copy.m_fontName, "Impact");
    EXPECT_EQ(copy.m_textSaved, 1);
    EXPECT_EQ(copy.m_reserved, 7);
    EXPECT_EQ(copy.m_column, 5);
    EXPECT_EQ(copy.m_row, 6);
    EXPECT_EQ(copy.m_columnSpan, 2);
    EXPECT_EQ(copy.m_rowSpan, 3);
    EXPECT_EQ(copy.m_number, 9);
    EXPECT_EQ(copy.m_chipLayoutFlag, 1);
    // Copies, pastes and undo keep the font size setting, the link and the no-number flag.
    EXPECT_EQ(copy.m_fontSize, 30);
    EXPECT_EQ(copy.m_link, "http://example.org");
    EXPECT_EQ(copy.m_noNumber, 1);
    EXPECT_EQ(copy.m_value, 42);
    // Colours come over opaque; the shades wait for the next UpdateShades.
    ExpectRGB(copy.m_faceFill, 200, 100, 0);
    ExpectRGB(copy.m_markedTextColour, 1, 2, 3);
    EXPECT_EQ(copy.m_markedTextColour.GetAlpha(), 255);
    ExpectRGB(copy.m_faceLight, 0, 0, 0);
    // Fitting and caches start again; the face size stays.
    EXPECT_EQ(copy.m_fitValid, 0);
    EXPECT_EQ(copy.m_markedFontSize, 0.0f);
    EXPECT_EQ(copy.m_faceFontSize, 17.0f);
    EXPECT_EQ(copy.m_faceCacheValid + copy.m_markedCacheValid + copy.m_coverCacheValid, 0);
    // The picture is loaded again from its file; the drawing is cloned into the copy's own layer.
    EXPECT_TRUE(copy.m_facePicture.IsLoaded());
    EXPECT_EQ(copy.m_facePicture.GetAspectMode(), CwImage::AspectFit);
    EXPECT_FALSE(copy.m_markedPicture.HasImage());
    // This has to stop the test on failure, since the next check reads object 0 of the layer.
    ASSERT_EQ(copy.GetFaceLayer()->GetObjectCount(), 1);
    // A layer takes ownership of the objects added to it, so the two tiles must hold separate
    // boxes. A shared one would be changed, and in the end deleted, through both.
    EXPECT_NE(copy.GetFaceLayer()->GetObjectAt(0), source.GetFaceLayer()->GetObjectAt(0));
    EXPECT_NE(copy.GetFaceLayer(), source.GetFaceLayer());

    // The copy constructor gives the same.
    tile constructed(source);
    EXPECT_EQ(constructed.m_link, "http://example.org");
    EXPECT_EQ(constructed.m_fontSize, 30);
    EXPECT_EQ(constructed.GetFaceLayer()->GetObjectCount(), 1);
}

// The ranges are 10 to 15, 101 to 130, 151 to 180, 201 to 202, 400 to 409 and 410 to 499, and code
// 0 counts only with group 1. Most rows sit on a limit or just beside it.
TEST(Tile, RoleCodePredicates) {
    struct Case {
        int code;
        BYTE group;
        const char* predicate; // the one that holds, or "" for none
    };
    const Case cases[] = {
        {9, 0, ""},         {10, 0, "quiz"},    {15, 0, "quiz"},   {16, 0, ""},        {101, 0, "left"},
        {130, 0, "left"},   {131, 0, ""},       {151, 0, "right"}, {180, 0, "right"},  {200, 0, ""},
        {201, 0, "target"}, {202, 0, "target"}, {203, 0, ""},      {400, 0, "choice"}, {409, 0, "choice"},
        {410, 0, "item"},   {499, 0, "item"},   {500, 0, ""},      {0, 1, "uncoded"},  {0, 2, ""},
        {0, 0, ""},
    };
    for (const Case& c : cases) {
        tile t;
        t.m_code = c.code;
        t.m_group = c.group;
        // A std::string makes the comparisons below compare characters; comparing the const char
        // pointers would compare addresses.
        const std::string expected = c.predicate;
        SCOPED_TRACE(c.code);
        // All seven predicates are asked for every row, so a code that two of them accepted would
        // fail as well.
        EXPECT_EQ(t.IsQuizAnswerTile(), expected == "quiz");
        EXPECT_EQ(t.IsMatchLeftTile(), expected == "left");
        EXPECT_EQ(t.IsMatchRightTile(), expected == "right");
        EXPECT_EQ(t.IsTargetCodeTile(), expected == "target");
        EXPECT_EQ(t.IsOpinionChoiceTile(), expected == "choice");
        EXPECT_EQ(t.IsOpinionItemTile(), expected == "item");
        EXPECT_EQ(t.IsFlaggedUncodedTile(), expected == "uncoded");
    }
}

// The cover wins whenever the tile is hidden. Otherwise the marked flag decides between the two
// sides, and the sharing flags lead a marked tile back to the face's picture and drawing.
TEST(Tile, SideInUseSelectsPictureLayerAndCache) {
    TestSandbox sandbox;
    tile t;
    ASSERT_TRUE(t.m_facePicture.Load(WritePicture(sandbox.TempFolder(), "f.png", Qt::blue), 1));
    EXPECT_EQ(t.GetFaceImage(), &t.m_facePicture);
    EXPECT_EQ(t.GetCurrentLayer(), t.GetFaceLayer());
    EXPECT_EQ(&t.CurrentCache(), &t.m_faceCache);
    EXPECT_TRUE(t.ShownSideHasImage());

    t.m_marked = 1;
    EXPECT_EQ(t.GetFaceImage(), &t.m_markedPicture);
    EXPECT_EQ(t.GetCurrentLayer(), t.GetMarkedLayer());
    EXPECT_EQ(&t.CurrentCache(), &t.m_markedCache);
    // Only the face has a picture loaded, so the answer changes with the side although nothing was
    // unloaded.
    EXPECT_FALSE(t.ShownSideHasImage());
    EXPECT_EQ(t.GetShownEdge(), t.m_markedEdge);
    // Picture and drawing have a flag each; both are set here, and both getters return to the face
    // while the tile stays marked.
    t.m_sharedPicture = 1;
    t.m_sharedDrawing = 1;
    EXPECT_EQ(t.GetFaceImage(), &t.m_facePicture);
    EXPECT_EQ(t.GetCurrentLayer(), t.GetFaceLayer());

    // The tile is still marked with both sharing flags on, which shows that hiding takes
    // precedence over them.
    t.m_shown = 0;
    EXPECT_EQ(t.GetFaceImage(), &t.m_coverPicture);
    EXPECT_EQ(t.GetCurrentLayer(), t.GetCoverLayer());
    EXPECT_EQ(&t.CurrentCache(), &t.m_coverCache);
}

// A shown tile without a border gap covers its cells in shapes 1 to 3. Other shapes leave corners
// open, a gap leaves a strip open, and a hidden tile needs the background whatever its shape.
TEST(Tile, NeedsBackgroundOnlyWhenNotCoveringItsCells) {
    tile t;
    for (BYTE shape = 0; shape <= 6; ++shape) {
        t.m_shape = shape;
        // Border and shown flag are set anew in each round, because the previous round ended with
        // a hidden tile.
        t.m_border = 0;
        t.m_shown = 1;
        // The cast makes a failure print the shape as a number; a BYTE would be streamed as a
        // character.
        EXPECT_EQ(t.NeedsBackground(), !(shape >= 1 && shape <= 3)) << int(shape);
        t.m_border = 2;
        EXPECT_TRUE(t.NeedsBackground());
        t.m_border = 0;
        t.m_shown = 0;
        EXPECT_TRUE(t.NeedsBackground());
    }
}

// The rectangle holds x from 10 to 29 and y from 20 to 39. Neighbouring tiles share an edge
// coordinate, so counting it on the right and bottom would put one point in two tiles.
TEST(Tile, ContainsPointHasExclusiveRightAndBottom) {
    tile t;
    t.m_rect = CRect(10, 20, 30, 40);
    EXPECT_TRUE(t.ContainsPoint(10, 20));
    EXPECT_TRUE(t.ContainsPoint(29, 39));
    EXPECT_FALSE(t.ContainsPoint(30, 39));
    EXPECT_FALSE(t.ContainsPoint(29, 40));
}

TEST(TileBadge, RectangleTextsAndRedrawFlags) {
    tile t;
    t.m_rect = CRect(100, 50, 300, 150);
    // size min(50, 48) = 48; badge 72 x 48 at 3 pixels in.
    EXPECT_EQ(t.GetBadgeRect(), CRect(103, 53, 175, 101));
    // A tile 10 pixels wide: (20 - 12) / 3 = 2.
    t.m_rect = CRect(0, 0, 10, 100);
    // The limit follows from a badge one and a half times as wide as high with 3 pixels free on
    // both sides: 1.5 * 2 + 6 = 9 fits into 10 pixels, while height 3 would need 10.5.
    EXPECT_EQ(t.GetBadgeRect().Height(), 2);
    EXPECT_EQ(t.GetBadgeRect().Width(), 3);

    // The second argument is the number of decimal places. Small values are padded with zeros, 7
    // becoming 0.07, and 3 places yield an empty text.
    EXPECT_EQ(tile::BadgeText(1205, 2), "12.05");
    EXPECT_EQ(tile::BadgeText(7, 2), "0.07");
    EXPECT_EQ(tile::BadgeText(37, 1), "3.7");
    EXPECT_EQ(tile::BadgeText(-3, 0), "-3");
    EXPECT_EQ(tile::BadgeText(5, 3), "");

    QImage screen(400, 200, QImage::Format_ARGB32_Premultiplied);
    screen.fill(Qt::white);
    QPainter g(&screen);
    // The narrow rectangle from the size check above is replaced, so the badge is 72 x 48 at 103,
    // 53 again.
    t.m_rect = CRect(100, 50, 300, 150);
    t.DrawGameView(g, screen, 5, 0);
    EXPECT_EQ(t.m_badgeRedraw, 1);
    EXPECT_EQ(t.m_badgeValue, 5);
    // A new value starts the fade at 20 and this first draw already uses one step.
    EXPECT_EQ(t.m_badgeFade, 19);
    // The badge is drawn over white: its fill is yellowish, its top-left pixel the black frame.
    const QColor inside = screen.pixelColor(110, 60);
    EXPECT_EQ(inside.red(), 255);
    EXPECT_LT(inside.blue(), 250);
    EXPECT_FALSE(t.m_badgeCache.isNull());
    EXPECT_EQ(t.m_badgeCache.size(), QSize(72, 48));

    // It fades for 20 frames, then rests: a resting badge is only copied.
    for (int frame = 0; frame < 19; ++frame) {
        t.DrawGameView(g, screen, 5, 0);
        EXPECT_EQ(t.m_badgeRedraw, 1);
    }
    EXPECT_EQ(t.m_badgeFade, 0);
    t.DrawGameView(g, screen, 5, 0);
    EXPECT_EQ(t.m_badgeRedraw, 0);
    // Wiping the screen proves that a resting badge is still put on it, even though no redraw is
    // reported.
    screen.fill(Qt::white);
    t.DrawGameView(g, screen, 5, 0);
    EXPECT_EQ(screen.pixelColor(110, 60), t.m_badgeCache.pixelColor(7, 7));

    // Value 0 on a badge that showed 5 reports a redraw and clears it; a second 0 does not.
    t.DrawGameView(g, screen, 0, 0);
    EXPECT_EQ(t.m_badgeRedraw, 1);
    EXPECT_EQ(t.m_badgeValue, 0);
    t.DrawGameView(g, screen, 0, 0);
    EXPECT_EQ(t.m_badgeRedraw, 0);
}

// By the width rule, (2 * 4 - 12) / 3 is negative, so there is no badge size to create a cache
// image with.
TEST(TileBadge, TinyTileDrawsNothingAndDoesNotFail) {
    tile t;
    t.m_rect = CRect(0, 0, 4, 4);
    QImage screen(20, 20, QImage::Format_ARGB32_Premultiplied);
    screen.fill(Qt::white);
    QPainter g(&screen);
    t.DrawGameView(g, screen, 3, 0);
    EXPECT_TRUE(t.m_badgeCache.isNull());
}

// An entry does not own pictures or drawings; it points at those of the tile it was read from.
// That tile must therefore outlive the use of the entry, as t does here until ApplyToTile has run.
TEST(WizTile, ConvertsToAndFromATile) {
    TestSandbox sandbox;
    tile t(4, 7, 1, 1);
    t.m_group = 2;
    t.m_faceText = "face";
    t.m_markedText = "marked";
    t.m_coverText = "http://example.org/a";
    t.m_markSound = 1;
    t.m_showSound = 2;
    t.m_clickSound = 3;
    t.m_shown = 0;
    t.m_marked = 1;
    t.m_code = 151;
    ASSERT_TRUE(t.m_markedPicture.Load(WritePicture(sandbox.TempFolder(), "m.png", Qt::green), 2));
    t.GetCoverLayer()->AddObject(MakeBox());

    wiztile entry;
    entry.FromTile(t);
    EXPECT_EQ(entry.group, 2);
    EXPECT_EQ(entry.text, "face");
    EXPECT_EQ(entry.text2, "marked");
    EXPECT_EQ(entry.link, "http://example.org/a");
    // A side without a picture, like an empty drawing layer below, gives a null pointer, so code
    // using an entry has to test for it.
    EXPECT_EQ(entry.pictures[wiztile::Face], nullptr);
    EXPECT_EQ(entry.pictures[wiztile::Marked], &t.m_markedPicture);
    EXPECT_EQ(entry.drawings[wiztile::Face], nullptr);
    EXPECT_EQ(entry.drawings[wiztile::Cover], t.GetCoverLayer());
    EXPECT_EQ(entry.sounds[0], 1);
    EXPECT_EQ(entry.sounds[2], 3);
    EXPECT_EQ(entry.shown, 0);
    EXPECT_EQ(entry.marked, 1);
    EXPECT_EQ(entry.column, 4);
    EXPECT_EQ(entry.row, 7);
    EXPECT_EQ(entry.role, 151);

    // A cover text that is no link does not come over.
    t.m_coverText = "Q1";
    // A second entry is used because the first must keep its link for ApplyToTile further down.
    wiztile plain;
    plain.FromTile(t);
    EXPECT_TRUE(plain.link.isEmpty());

    tile target;
    entry.ApplyToTile(target);
    EXPECT_EQ(target.m_faceText, "face");
    EXPECT_EQ(target.m_markedText, "marked");
    EXPECT_EQ(target.m_group, 2);
    EXPECT_EQ(target.m_clickSound, 3);
    EXPECT_EQ(target.m_coverText, "http://example.org/a");
    EXPECT_TRUE(target.m_markedPicture.IsLoaded());
    // The aspect mode 2 given to Load for the source picture has to travel along with the picture.
    EXPECT_EQ(target.m_markedPicture.GetAspectMode(), 2);
    EXPECT_EQ(target.GetCoverLayer()->GetObjectCount(), 1);
    // Place, flags and role are the generator's to set.
    EXPECT_EQ(target.m_column, 0);
    EXPECT_EQ(target.m_code, 0);
    EXPECT_EQ(target.m_shown, 1);

    // Applying an entry back onto the tile it was taken from keeps its picture and drawing.
    wiztile back;
    back.FromTile(target);
    back.ApplyToTile(target);
    EXPECT_TRUE(target.m_markedPicture.IsLoaded());
    EXPECT_EQ(target.GetCoverLayer()->GetObjectCount(), 1);

    entry.Clear();
    EXPECT_TRUE(entry.HasNoText());
    EXPECT_TRUE(entry.link.isEmpty());
    EXPECT_EQ(entry.pictures[wiztile::Marked], nullptr);
    EXPECT_EQ(entry.drawings[wiztile::Cover], nullptr);
    // Before Clear these were 151, 4, 7, 2 and 3, none of them negative, so a sum of 0 stands for
    // each being reset.
    EXPECT_EQ(entry.role + entry.column + entry.row + entry.group + entry.sounds[2], 0);
    EXPECT_EQ(entry.marked, 1); // the flags stay
}

// The right edge would need (5 + 2000000000) * 1920, about 3.8 * 10^12, far beyond 32 bits, and a
// wrapped product could put the right edge left of the left one.
TEST(Tile, DamagedPlaceOrSpanDoesNotOverflowTheLayout) {
    tile t(5, 0, 2000000000, 1);
    t.Layout(CRect(0, 0, 1920, 1080), 40, 40);
    // The intact column still decides the left edge: 5 * 1920 / 40 = 240. For the right edge no
    // exact value is demanded, just that the tile has a positive width.
    EXPECT_EQ(t.m_rect.left, 240);
    EXPECT_GT(t.m_rect.right, t.m_rect.left);
    tile none(0, 0, 1, 1);
    // Dividing by a column or row count of 0 must not happen; the tile keeps its empty rectangle
    // instead.
    none.Layout(CRect(0, 0, 100, 100), 0, 0); // no grid: nothing to lay out
    EXPECT_EQ(none.m_rect, CRect());
}
