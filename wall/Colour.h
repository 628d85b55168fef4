#pragma once
// Colours of the wall model: bytes kept in step with hue, saturation and value. The conversions
// round and truncate exactly as the stored colour tables expect, so the arithmetic below must not
// be "improved" (no rounding, no fused operations).

#include "platform/Types.h"

#include <QColor>

class CColour {
public:
    // Opaque black.
    CColour() = default;
    CColour(int red, int green, int blue) { SetRGB(red, green, blue); }
    CColour(float hue, float saturation, float value) { SetHSV(hue, saturation, value); }

    void SetARGB(BYTE alpha, BYTE red, BYTE green, BYTE blue);
    void SetRGB(int red, int green, int blue) { SetARGB(255, BYTE(red), BYTE(green), BYTE(blue)); }
    void SetColorRef(COLORREF colour) { SetRGB(GetRValue(colour), GetGValue(colour), GetBValue(colour)); }
    // Takes the other colour's red, green and blue; alpha becomes 255.
    void Assign(const CColour& other) { SetRGB(other.m_red, other.m_green, other.m_blue); }
    void SetHSV(float hue, float saturation, float value);
    // Keeps the hue. For a grey colour the hue is not a number (see HsvToRgb).
    void SetSaturationValue(float saturation, float value);
    // Turns the hue by degrees; greys stay as they are.
    void RotateHue(double degrees);

    bool IsGrey() const { return m_red == m_green && m_green == m_blue; }
    BYTE GetRed() const { return m_red; }
    BYTE GetGreen() const { return m_green; }
    BYTE GetBlue() const { return m_blue; }
    BYTE GetAlpha() const { return m_alpha; }
    float GetHue() const { return m_hue; }
    float GetSaturation() const { return m_saturation; }
    float GetValue() const { return m_value; }
    COLORREF GetColorRef() const { return RGB(m_red, m_green, m_blue); }
    QColor ToColor() const { return QColor(m_red, m_green, m_blue, m_alpha); }

private:
    void RgbToHsv();
    void HsvToRgb();

    BYTE m_red = 0;
    BYTE m_green = 0;
    BYTE m_blue = 0;
    BYTE m_alpha = 255;
    float m_hue = 0;
    float m_saturation = 0;
    float m_value = 0;
};

// The light and dark shades of a wall background: copies of the colour for style 0, else each
// channel moved a tenth (styles 1..3) or a fifth (styles 4 and above) toward white and black.
void ComputeBackgroundShades(const CColour& colour, BYTE gradient, CColour& light, CColour& dark);

// x * 255 truncated toward zero, kept to its low byte, as the colour tables were made. NaN and
// values beyond the int range give 0 (the conversion result the tables were made with) instead of
// undefined behaviour.
BYTE ChannelFromUnit(double x);
