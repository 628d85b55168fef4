#pragma once
// The style record of a drawing object, and of the main window's pen and highlighter tools from
// which new objects copy theirs.

#include <cstdint>

struct CPenStyle {
    int32_t m_lineColour = 0;  // 0x00BBGGRR; -1: no line
    int32_t m_fillColour = -1; // 0x00BBGGRR; -1: no fill
    float m_width = 2.0f;      // layer pixels; 0 or less: no line
    int32_t m_arrowStart = 0;  // arrowhead at the start point
    int32_t m_arrowEnd = 0;    // arrowhead at the end point; pens carry arrow caps only with this set
    uint8_t m_dashStyle = 0;   // 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot
    uint8_t m_alpha = 255;     // opacity of line, fill and picture

    bool operator==(const CPenStyle&) const = default;
};
