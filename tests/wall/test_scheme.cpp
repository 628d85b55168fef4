/*
 * Checks the library of built-in colour schemes and the scheme type it is made of. BuildSchemes
 * fills a list of 24 schemes and sorts pointers to them into four groups of six, so list and
 * groups must be rebuilt and cleared together. The expected table pins each scheme's values, and
 * smaller tests cover the pieces behind it: argument order, copying, hue rotation and the random
 * getters. A painter handed to BuildSchemes is called once per scheme to draw the gallery strip;
 * with null the schemes are built without one.
 */
#include "platform/Random.h"
#include "wall/Colour.h"
#include "wall/SchemeLibrary.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace {

// One expected scheme. Rows stand in library order, six to a group, each a further 60 degrees
// round the colour wheel from the first of its group. Truncation shows in group 2, where a channel
// of 10 becomes 9 after the first turn and stays 9, and in group 3, where 220 comes out as 219 in
// the fourth row. Blacks, whites and greys stay the same throughout a group.
struct Row {
    int group;
    const char* font;
    int shape, border, faceEdge, markedEdge;
    // Colours are kept as red, green, blue, in the order in which the table writes them.
    int faceFill[3], markedFill[3], faceOutline[3], markedOutline[3], faceText[3], markedText[3], wall[3];
    int gradient;
};

// clang-format off
#define C3(r, g, b) {r, g, b}
// The built-in table as it must come out of the hue rotations, truncation included.
const Row kTable[24] = {
    {1, "Tahoma", 1, 0, 3, 1, C3(230, 185, 185), C3(185, 230, 185), C3(0, 0, 0), C3(0, 0, 0), C3(0, 0, 0), C3(0, 0, 0), C3(255, 255, 255), 5},
    {1, "Tahoma", 1, 0, 3, 1, C3(230, 230, 185), C3(185, 230, 230), C3(0, 0, 0), C3(0, 0, 0), C3(0, 0, 0), C3(0, 0, 0), C3(255, 255, 255), 5},
    {1, "Tahoma", 1, 0, 3, 1, C3(185, 230, 185), C3(185, 185, 230), C3(0, 0, 0), C3(0, 0, 0), C3(0, 0, 0), C3(0, 0, 0), C3(255, 255, 255), 5},
    {1, "Tahoma", 1, 0, 3, 1, C3(185, 230, 230), C3(230, 185, 230), C3(0, 0, 0), C3(0, 0, 0), C3(0, 0, 0), C3(0, 0, 0), C3(255, 255, 255), 5},
    {1, "Tahoma", 1, 0, 3, 1, C3(185, 185, 230), C3(230, 185, 185), C3(0, 0, 0), C3(0, 0, 0), C3(0, 0, 0), C3(0, 0, 0), C3(255, 255, 255), 5},
    {1, "Tahoma", 1, 0, 3, 1, C3(230, 185, 230), C3(230, 230, 185), C3(0, 0, 0), C3(0, 0, 0), C3(0, 0, 0), C3(0, 0, 0), C3(255, 255, 255), 5},
    {2, "Verdana", 4, 1, 1, 1, C3(120, 10, 10), C3(60, 5, 5), C3(120, 10, 10), C3(120, 10, 10), C3(255, 180, 180), C3(255, 255, 255), C3(255, 180, 180), 5},
    {2, "Verdana", 4, 1, 1, 1, C3(120, 120, 9), C3(60, 60, 4), C3(120, 120, 9), C3(120, 120, 9), C3(255, 255, 179), C3(255, 255, 255), C3(255, 255, 179), 5},
    {2, "Verdana", 4, 1, 1, 1, C3(9, 120, 9), C3(4, 60, 4), C3(9, 120, 9), C3(9, 120, 9), C3(179, 255, 179), C3(255, 255, 255), C3(179, 255, 179), 5},
    {2, "Verdana", 4, 1, 1, 1, C3(9, 120, 120), C3(4, 60, 60), C3(9, 120, 120), C3(9, 120, 120), C3(179, 255, 255), C3(255, 255, 255), C3(179, 255, 255), 5},
    {2, "Verdana", 4, 1, 1, 1, C3(9, 9, 120), C3(4, 4, 60), C3(9, 9, 120), C3(9, 9, 120), C3(179, 179, 255), C3(255, 255, 255), C3(179, 179, 255), 5},
    {2, "Verdana", 4, 1, 1, 1, C3(120, 9, 120), C3(60, 4, 60), C3(120, 9, 120), C3(120, 9, 120), C3(255, 179, 255), C3(255, 255, 255), C3(255, 179, 255), 5},
    {3, "Microsoft Sans Serif", 3, 1, 1, 2, C3(240, 170, 150), C3(239, 109, 71), C3(0, 0, 0), C3(0, 0, 0), C3(0, 0, 0), C3(0, 0, 0), C3(225, 225, 225), 9},
    {3, "Microsoft Sans Serif", 3, 1, 1, 2, C3(220, 240, 150), C3(202, 239, 71), C3(0, 0, 0), C3(0, 0, 0), C3(0, 0, 0), C3(0, 0, 0), C3(225, 225, 225), 9},
    {3, "Microsoft Sans Serif", 3, 1, 1, 2, C3(150, 240, 170), C3(71, 239, 109), C3(0, 0, 0), C3(0, 0, 0), C3(0, 0, 0), C3(0, 0, 0), C3(225, 225, 225), 9},
    {3, "Microsoft Sans Serif", 3, 1, 1, 2, C3(150, 219, 240), C3(71, 202, 239), C3(0, 0, 0), C3(0, 0, 0), C3(0, 0, 0), C3(0, 0, 0), C3(225, 225, 225), 9},
    {3, "Microsoft Sans Serif", 3, 1, 1, 2, C3(170, 150, 240), C3(109, 71, 239), C3(0, 0, 0), C3(0, 0, 0), C3(0, 0, 0), C3(0, 0, 0), C3(225, 225, 225), 9},
    {3, "Microsoft Sans Serif", 3, 1, 1, 2, C3(240, 150, 219), C3(239, 71, 202), C3(0, 0, 0), C3(0, 0, 0), C3(0, 0, 0), C3(0, 0, 0), C3(225, 225, 225), 9},
    {4, "Impact", 2, 1, 1, 1, C3(240, 165, 160), C3(76, 40, 38), C3(0, 0, 0), C3(0, 0, 0), C3(0, 0, 0), C3(255, 255, 255), C3(100, 100, 100), 11},
    {4, "Impact", 2, 1, 1, 1, C3(235, 240, 160), C3(74, 76, 38), C3(0, 0, 0), C3(0, 0, 0), C3(0, 0, 0), C3(255, 255, 255), C3(100, 100, 100), 11},
    {4, "Impact", 2, 1, 1, 1, C3(160, 240, 165), C3(38, 76, 40), C3(0, 0, 0), C3(0, 0, 0), C3(0, 0, 0), C3(255, 255, 255), C3(100, 100, 100), 11},
    {4, "Impact", 2, 1, 1, 1, C3(160, 235, 240), C3(38, 74, 76), C3(0, 0, 0), C3(0, 0, 0), C3(0, 0, 0), C3(255, 255, 255), C3(100, 100, 100), 11},
    {4, "Impact", 2, 1, 1, 1, C3(165, 160, 240), C3(40, 38, 76), C3(0, 0, 0), C3(0, 0, 0), C3(0, 0, 0), C3(255, 255, 255), C3(100, 100, 100), 11},
    {4, "Impact", 2, 1, 1, 1, C3(240, 160, 235), C3(76, 38, 74), C3(0, 0, 0), C3(0, 0, 0), C3(0, 0, 0), C3(255, 255, 255), C3(100, 100, 100), 11},
};
#undef C3
// clang-format on

COLORREF Ref(const int (&c)[3]) {
    // Taking the array by reference fixes its length at three, so a list of another size doesn't
    // compile. RGB packs red into the lowest byte, unlike Qt's QRgb, which is why the painter
    // below unpacks the channels instead of passing the value on.
    return RGB(c[0], c[1], c[2]);
}

// Paints each scheme's face fill into the face strip and its marked fill into the marked strip,
// enough to see where the library puts each half.
class FillPainter : public CSchemePreviewPainter {
public:
    // Lets the gallery test check that each scheme was painted once.
    int calls = 0;
    void PaintPreview(const CScheme& s, const CRect& cell, QImage& face, QImage& marked) override {
        ++calls;
        // The temporary painter ends with the statement, so painting on the image is finished
        // before the library reads it. The same cell rectangle serves both images, as face and
        // marked previews are drawn to separate strips.
        QPainter(&face).fillRect(cell.ToQRect(), QColor(GetRValue(s.m_faceFill), GetGValue(s.m_faceFill),
                                                        GetBValue(s.m_faceFill)));
        QPainter(&marked).fillRect(
            cell.ToQRect(),
            QColor(GetRValue(s.m_markedFill), GetGValue(s.m_markedFill), GetBValue(s.m_markedFill)));
    }
};

} // namespace

TEST(Scheme, BuiltInTableIsExact) {
    CSchemeLibrary lib;
    lib.BuildSchemes(nullptr);
    // Asserted, not just expected, because the loop dereferences GetScheme(i) for each index up to
    // 23.
    ASSERT_EQ(lib.GetSchemeCount(), 24);
    for (int i = 0; i < 24; ++i) {
        SCOPED_TRACE(i + 1);
        const Row& row = kTable[i];
        const CScheme& s = *lib.GetScheme(i);
        EXPECT_EQ(s.m_fontName, QString::fromLatin1(row.font));
        // Font size and the five options are the same for all 24 schemes, so they are checked here
        // and left out of the table.
        EXPECT_EQ(s.m_fontSize, 0);
        EXPECT_EQ(s.m_shape, row.shape);
        EXPECT_EQ(s.m_border, row.border);
        EXPECT_EQ(s.m_faceEdge, row.faceEdge);
        EXPECT_EQ(s.m_markedEdge, row.markedEdge);
        EXPECT_EQ(s.m_faceFill, Ref(row.faceFill));
        EXPECT_EQ(s.m_markedFill, Ref(row.markedFill));
        EXPECT_EQ(s.m_faceOutline, Ref(row.faceOutline));
        EXPECT_EQ(s.m_markedOutline, Ref(row.markedOutline));
        EXPECT_EQ(s.m_faceTextColour, Ref(row.faceText));
        EXPECT_EQ(s.m_markedTextColour, Ref(row.markedText));
        EXPECT_EQ(s.m_wallColour, Ref(row.wall));
        EXPECT_EQ(s.m_wallGradient, row.gradient);
        EXPECT_EQ(s.m_option1, 0);
        EXPECT_EQ(s.m_option2, 0);
        EXPECT_EQ(s.m_option3, 0);
        EXPECT_EQ(s.m_option4, 1);
        EXPECT_EQ(s.m_option5, 1);
        // The group holds non-const pointers, so the cast is needed for the lookup. It compares
        // addresses only: the group must hold this very scheme, not an equal copy.
        EXPECT_TRUE(lib.GetGroup(row.group).contains(const_cast<CScheme*>(&s)));
    }
    for (int g = 1; g <= 4; ++g)
        EXPECT_EQ(lib.GetGroup(g).size(), 6);
}

TEST(Scheme, RebuildingEmptiesTheGroups) {
    CSchemeLibrary lib;
    lib.BuildSchemes(nullptr);
    // Without emptying, the second build would leave twelve entries in each group, the first six
    // pointing at schemes of the build before.
    lib.BuildSchemes(nullptr);
    ASSERT_EQ(lib.GetSchemeCount(), 24);
    for (int g = 1; g <= 4; ++g) {
        ASSERT_EQ(lib.GetGroup(g).size(), 6);
        // Groups count from 1 and schemes from 0, so entry 2 of group 3 is scheme (3 - 1) * 6 + 2
        // = 14.
        for (int i = 0; i < 6; ++i) // every entry points at a live scheme of this build
            EXPECT_EQ(lib.GetGroup(g)[i], lib.GetScheme((g - 1) * 6 + i));
    }
    // Clearing must empty the groups along with the list. The random getters then return null
    // instead of picking from an empty group.
    lib.Clear();
    EXPECT_EQ(lib.GetRandomScheme(), nullptr);
    EXPECT_EQ(lib.GetRandomScheme2(), nullptr);
    EXPECT_EQ(lib.GetRandomScheme3(), nullptr);
    EXPECT_EQ(lib.GetScheme(0), nullptr);
}

TEST(Scheme, RandomGettersUseRandomIndex) {
    CSchemeLibrary lib;
    lib.BuildSchemes(nullptr);
    CrtSrand(7);
    // Draws the three indices in the order in which the getters are called below. The same seed
    // then replays them, so each getter has to draw exactly once, from a range of six; an extra
    // draw in the first would shift the other two.
    const int i1 = RandomIndex(6), i2 = RandomIndex(6), i3 = RandomIndex(6);
    CrtSrand(7);
    EXPECT_EQ(lib.GetRandomScheme(), lib.GetGroup(1)[i1]);
    EXPECT_EQ(lib.GetRandomScheme2(), lib.GetGroup(2)[i2]);
    EXPECT_EQ(lib.GetRandomScheme3(), lib.GetGroup(3)[i3]);
}

TEST(Scheme, SetTakesTheStoredArgumentOrder) {
    // The colours differ in their red value, so a swapped pair shows up. Two orders are easy to
    // get wrong: text colours (3 and 4) come before outlines (5 and 6), and the third option is
    // passed before the second, so 33 lands in m_option3 and 22 in m_option2.
    const CScheme s("Arial", 3, 1, 2, 3, 0, RGB(1, 0, 0), RGB(2, 0, 0), RGB(3, 0, 0), RGB(4, 0, 0),
                    RGB(5, 0, 0), RGB(6, 0, 0), 11, 33, 22, 44, 1, RGB(7, 0, 0), 19);
    EXPECT_EQ(s.m_faceTextColour, RGB(3, 0, 0));
    EXPECT_EQ(s.m_markedTextColour, RGB(4, 0, 0));
    EXPECT_EQ(s.m_faceOutline, RGB(5, 0, 0));
    EXPECT_EQ(s.m_markedOutline, RGB(6, 0, 0));
    EXPECT_EQ(s.m_option1, 11);
    EXPECT_EQ(s.m_option2, 22);
    EXPECT_EQ(s.m_option3, 33);
    EXPECT_EQ(s.m_option4, 44);
    CScheme copy;
    // Copies into a default-made scheme, so a field that is compared but not copied would show as
    // a difference.
    copy.CopyFrom(s);
    EXPECT_EQ(copy, s);
}

TEST(Scheme, RotateHueTurnsColoursAndKeepsGreys) {
    CScheme s("Tahoma", 0, 1, 0, 3, 1, RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 0), RGB(255, 255, 255),
              RGB(0, 0, 255), RGB(128, 128, 128), 0, 0, 0, 1, 1, RGB(255, 0, 0), 5);
    // Pure colours make the turn easy to follow: red at 0 degrees goes to yellow at 60, green at
    // 120 to cyan at 180, blue at 240 to magenta at 300. Black, white and grey have no hue to turn
    // and must come back unchanged.
    s.RotateHue(60);
    EXPECT_EQ(s.m_faceFill, RGB(255, 255, 0));
    EXPECT_EQ(s.m_markedFill, RGB(0, 255, 255));
    EXPECT_EQ(s.m_faceOutline, RGB(255, 0, 255));
    EXPECT_EQ(s.m_wallColour, RGB(255, 255, 0));
    EXPECT_EQ(s.m_faceTextColour, RGB(0, 0, 0));
    EXPECT_EQ(s.m_markedTextColour, RGB(255, 255, 255));
    EXPECT_EQ(s.m_markedOutline, RGB(128, 128, 128));
}

TEST(Scheme, GalleryStripShowsFaceAboveMarkedBelow) {
    CSchemeLibrary lib;
    FillPainter painter;
    lib.BuildSchemes(&painter);
    EXPECT_EQ(painter.calls, 24);
    const QImage& strip = lib.GetGalleryStrip();
    // One cell of 64 pixels per scheme, side by side. The size is asserted because the loop reads
    // pixels up to x = 64 * 23 + 30 = 1502 and y = 47.
    ASSERT_EQ(strip.size(), QSize(64 * 24, 48));
    for (int i = 0; i < 24; ++i) {
        SCOPED_TRACE(i);
        const CScheme& s = *lib.GetScheme(i);
        // A column near the middle of the cell, for example 158 for scheme 2, whose cell covers
        // 128 to 191.
        const int x = 64 * i + 30;
        EXPECT_EQ(QColor(strip.pixel(x, 10)).rgb() & 0xFFFFFF,
                  QColor(GetRValue(s.m_faceFill), GetGValue(s.m_faceFill), GetBValue(s.m_faceFill)).rgb() &
                      0xFFFFFF);
        // Row 23 is the last of the face half, row 24 a white line between the halves, and the
        // marked half fills 25 to 47. Testing the rows on both sides of the line catches a shift
        // by a single pixel.
        EXPECT_EQ(QColor(strip.pixel(x, 23)),
                  QColor(GetRValue(s.m_faceFill), GetGValue(s.m_faceFill), GetBValue(s.m_faceFill)));
        EXPECT_EQ(QColor(strip.pixel(x, 24)), QColor(Qt::white));
        EXPECT_EQ(QColor(strip.pixel(x, 25)),
                  QColor(GetRValue(s.m_markedFill), GetGValue(s.m_markedFill), GetBValue(s.m_markedFill)));
        EXPECT_EQ(QColor(strip.pixel(x, 47)),
                  QColor(GetRValue(s.m_markedFill), GetGValue(s.m_markedFill), GetBValue(s.m_markedFill)));
    }
}
