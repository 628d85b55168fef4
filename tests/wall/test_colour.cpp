/*
 * Pins the arithmetic of CColour and its helpers with exact values: RGB bytes against HSV floats,
 * hue wrapping, truncation to bytes, colours without a hue, and the light and dark shades of a
 * background. HasRgb compares the three channels and, on a mismatch, reports both the colour found
 * and the one wanted.
 */
#include "wall/Colour.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {
::testing::AssertionResult HasRgb(const CColour& c, int r, int g, int b) {
    if (c.GetRed() == r && c.GetGreen() == g && c.GetBlue() == b)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got (" << int(c.GetRed()) << ", " << int(c.GetGreen()) << ", " << int(c.GetBlue())
           << "), want (" << r << ", " << g << ", " << b << ")";
}
} // namespace

TEST(Colour, RgbToHsvKeepsFloatsInStep) {
    CColour c(255, 0, 0);
    EXPECT_EQ(c.GetHue(), 0.0f);
    EXPECT_EQ(c.GetSaturation(), 1.0f);
    EXPECT_EQ(c.GetValue(), 1.0f);
    c.SetRGB(0, 0, 255);
    EXPECT_EQ(c.GetHue(), 240.0f);
    c.SetRGB(255, 0, 128); // red is max and blue > green: the hue wraps into 0..360
    // 60 x (0 - 128) / 255 is about -30, and adding 360 gives about 330.
    EXPECT_GT(c.GetHue(), 300.0f);
    EXPECT_LT(c.GetHue(), 360.0f);
    EXPECT_EQ(c.GetAlpha(), 255);
    EXPECT_EQ(c.GetColorRef(), RGB(255, 0, 128));
    EXPECT_EQ(c.ToColor(), QColor(255, 0, 128, 255));
}

TEST(Colour, RotateHueVectors) {
    CColour black(0, 0, 0);
    black.RotateHue(60);
    EXPECT_TRUE(HasRgb(black, 0, 0, 0));

    CColour red(255, 0, 0);
    red.RotateHue(60);
    EXPECT_TRUE(HasRgb(red, 255, 255, 0));

    CColour back(255, 0, 0);
    back.RotateHue(-60);
    EXPECT_EQ(back.GetHue(), 300.0f);
    EXPECT_TRUE(HasRgb(back, 255, 0, 255));

    // White has no hue to turn, and with saturation 0 the three channels stay equal to the value.
    CColour white(255, 255, 255);
    white.RotateHue(120);
    EXPECT_TRUE(HasRgb(white, 255, 255, 255));
}

TEST(Colour, SetHsvWrapsOnceAndTruncates) {
    CColour c;
    c.SetHSV(360, 1, 1);
    EXPECT_EQ(c.GetHue(), 0.0f);
    EXPECT_TRUE(HasRgb(c, 255, 0, 0));

    c.SetHSV(-30, 1, 1);
    EXPECT_EQ(c.GetHue(), 330.0f);
    EXPECT_TRUE(HasRgb(c, 255, 0, 127)); // 127.5 truncated, not rounded

    // Float arguments pick the HSV constructor, int ones RGB; half of 255 is 127.5, cut to 127.
    CColour fromHsv(120.0f, 1.0f, 0.5f);
    EXPECT_EQ(fromHsv.GetAlpha(), 255);
    EXPECT_TRUE(HasRgb(fromHsv, 0, 127, 0));
}

TEST(Colour, AssignCopiesOnlyTheBytes) {
    CColour src;
    src.SetARGB(10, 1, 2, 3);
    CColour dst;
    dst.Assign(src);
    EXPECT_TRUE(HasRgb(dst, 1, 2, 3));
    // The source's alpha of 10 is not taken over.
    EXPECT_EQ(dst.GetAlpha(), 255);
}

TEST(Colour, GreyWithNewSaturationHasDefinedResult) {
    // A grey's hue is not a number; giving it a saturation must still make a valid colour:
    // (value x 255, p x 255, 0) truncated.
    CColour white(255, 255, 255);
    EXPECT_TRUE(std::isnan(white.GetHue()));
    // 0.94 x 255 = 239.7 gives 239, and p = 0.94 x (1 - 0.7) = 0.282 gives 71.9, cut to 71.
    white.SetSaturationValue(0.7f, 0.94f);
    EXPECT_TRUE(HasRgb(white, 239, 71, 0));

    CColour c;
    c.SetHSV(std::nanf(""), 0.5f, 1.0f);
    EXPECT_TRUE(HasRgb(c, 255, 127, 0));
    c.SetHSV(1e30f, 1.0f, 1.0f); // beyond the int range: no undefined conversion
    EXPECT_TRUE(HasRgb(c, 255, 0, 0));
}

TEST(Colour, ChannelConversionEdges) {
    EXPECT_EQ(ChannelFromUnit(0.0), 0);
    EXPECT_EQ(ChannelFromUnit(1.0), 255);
    EXPECT_EQ(ChannelFromUnit(0.999), 254);
    EXPECT_EQ(ChannelFromUnit(std::nan("")), 0);
    EXPECT_EQ(ChannelFromUnit(1e300), 0);
    EXPECT_EQ(ChannelFromUnit(2.0), 254); // 510 keeps its low byte
}

TEST(Colour, BackgroundShades) {
    struct Case {
        BYTE style;
        int light[3];
        int dark[3];
    };
    // Style 0 leaves both shades at the colour. Styles 2 and 3 move each channel a tenth of the
    // way to 255 or to 0, so 100 becomes 115.5, cut to 115, and 90; styles 4 and 7 move it a
    // fifth, giving 131 and 80.
    const Case cases[] = {
        {0, {200, 100, 0}, {200, 100, 0}}, {2, {205, 115, 25}, {180, 90, 0}},
        {3, {205, 115, 25}, {180, 90, 0}}, {4, {211, 131, 51}, {160, 80, 0}},
        {7, {211, 131, 51}, {160, 80, 0}},
    };
    const CColour colour(200, 100, 0);
    for (const Case& k : cases) {
        SCOPED_TRACE(int(k.style));
        CColour light, dark;
        ComputeBackgroundShades(colour, k.style, light, dark);
        EXPECT_TRUE(HasRgb(light, k.light[0], k.light[1], k.light[2]));
        EXPECT_TRUE(HasRgb(dark, k.dark[0], k.dark[1], k.dark[2]));
    }
}
