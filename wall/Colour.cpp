#include "wall/Colour.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Truncation toward zero; NaN and values outside the int range give INT_MIN, the "indefinite"
// result of the processor's conversion that the colour tables were made with.
int32_t TruncateOrIndefinite(double x) {
    if (std::isnan(x) || x >= 2147483648.0 || x <= -2147483649.0)
        return std::numeric_limits<int32_t>::min();
    return int32_t(x);
}

} // namespace

BYTE ChannelFromUnit(double x) {
    return BYTE(uint32_t(TruncateOrIndefinite(x * 255.0)) & 0xFF);
}

void CColour::SetARGB(BYTE alpha, BYTE red, BYTE green, BYTE blue) {
    m_alpha = alpha;
    m_red = red;
    m_green = green;
    m_blue = blue;
    RgbToHsv();
}

void CColour::SetHSV(float hue, float saturation, float value) {
    m_hue = hue;
    m_saturation = saturation;
    m_value = value;
    HsvToRgb();
}

void CColour::SetSaturationValue(float saturation, float value) {
    m_saturation = saturation;
    m_value = value;
    HsvToRgb();
}

void CColour::RotateHue(double degrees) {
    if (IsGrey())
        return;
    m_hue = float(double(m_hue) + degrees);
    HsvToRgb();
}

// Double-precision arithmetic, each result stored as float. A grey's hue (and black's saturation)
// is 0/0: not a number, left so on purpose; RotateHue never turns a grey.
void CColour::RgbToHsv() {
    const double r = m_red, g = m_green, b = m_blue;
    const double max = std::max({r, g, b});
    const double min = std::min({r, g, b});
    const double d = max - min;
    m_value = float(max / 255.0);
    m_saturation = float(d / max);
    double hue;
    if (r == max) {
        hue = (g - b) * 60.0 / d;
        if (b > g)
            hue += 360.0;
    } else if (g == max) {
        hue = (b - r) * 60.0 / d + 120.0;
    } else {
        hue = (r - g) * 60.0 / d + 240.0;
    }
    m_hue = float(hue);
}

// Intermediates f, p, q and t are floats; channels are truncated, not rounded. A hue that is not a
// number ends in the last sector with the q channel 0, the result the colour generators expect.
void CColour::HsvToRgb() {
    if (m_hue >= 360.0f)
        m_hue = float(double(m_hue) - 360.0);
    if (m_hue < 0.0f)
        m_hue = float(double(m_hue) + 360.0);

    const double h = double(m_hue) / 60.0;
    const int32_t whole = TruncateOrIndefinite(h);
    const int32_t sector = whole % 6;
    const float f = float(h - double(whole));
    const double s = m_saturation;
    const double v = m_value;
    const float p = float(v * (1.0 - s));
    const float q = float(v * (1.0 - double(f) * s));
    const float t = float(v * (1.0 - (1.0 - double(f)) * s));

    double r, g, b;
    switch (sector) {
    case 0:
        r = v, g = t, b = p;
        break;
    case 1:
        r = q, g = v, b = p;
        break;
    case 2:
        r = p, g = v, b = t;
        break;
    case 3:
        r = p, g = q, b = v;
        break;
    case 4:
        r = t, g = p, b = v;
        break;
    default:
        r = v, g = p, b = q;
        break;
    }
    m_red = ChannelFromUnit(r);
    m_green = ChannelFromUnit(g);
    m_blue = ChannelFromUnit(b);
}

void ComputeBackgroundShades(const CColour& colour, BYTE gradient, CColour& light, CColour& dark) {
    light.Assign(colour);
    dark.Assign(colour);
    if (gradient == 0)
        return;
    const int d = gradient <= 3 ? 10 : 5;
    const int r = colour.GetRed(), g = colour.GetGreen(), b = colour.GetBlue();
    light.SetRGB(r + (255 - r) / d, g + (255 - g) / d, b + (255 - b) / d);
    dark.SetRGB(r - r / d, g - g / d, b - b / d);
}
