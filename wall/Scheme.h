#pragma once
// A tile style preset: font, shape, border, edge styles and six colours for tiles, plus the wall's
// background colour and style when a whole wall takes it.

#include "platform/Types.h"

#include <QString>

class CScheme {
public:
    // An empty font name; every other field zero.
    CScheme() = default;
    // The argument order is the one the built-in table and stored calls use: text colours before
    // outlines, option 3 before option 2.
    CScheme(const QString& fontName, int fontSize, BYTE shape, BYTE border, BYTE faceEdge, BYTE markedEdge,
            COLORREF faceFill, COLORREF markedFill, COLORREF faceTextColour, COLORREF markedTextColour,
            COLORREF faceOutline, COLORREF markedOutline, int option1, int option3, int option2, int option4,
            BYTE option5, COLORREF wallColour, BYTE wallGradient);

    void Set(const QString& fontName, int fontSize, BYTE shape, BYTE border, BYTE faceEdge, BYTE markedEdge,
             COLORREF faceFill, COLORREF markedFill, COLORREF faceTextColour, COLORREF markedTextColour,
             COLORREF faceOutline, COLORREF markedOutline, int option1, int option3, int option2, int option4,
             BYTE option5, COLORREF wallColour, BYTE wallGradient);
    void CopyFrom(const CScheme& other) { *this = other; }
    bool operator==(const CScheme&) const = default;

    // Turns the hue of the six tile colours and the wall colour; greys (black, white) stay.
    void RotateHue(double degrees);

    QString m_fontName;
    int32_t m_fontSize = 0;
    BYTE m_shape = 0;
    BYTE m_border = 0;
    BYTE m_faceEdge = 0;
    BYTE m_markedEdge = 0;
    COLORREF m_faceFill = 0;
    COLORREF m_markedFill = 0;
    COLORREF m_faceOutline = 0;
    COLORREF m_markedOutline = 0;
    COLORREF m_faceTextColour = 0;
    COLORREF m_markedTextColour = 0;
    // Stored, copied and saved with the scheme; nothing draws with them.
    int32_t m_option1 = 0;
    int32_t m_option2 = 0;
    int32_t m_option3 = 0;
    int32_t m_option4 = 0;
    BYTE m_option5 = 0;
    COLORREF m_wallColour = 0;
    BYTE m_wallGradient = 0;
};
