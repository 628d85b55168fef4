/*
 * Fills a tile style preset and turns its colours round the hue circle. The constructor hands its
 * arguments to Set, which overwrites every field, so a preset can be refilled with nothing left of
 * its earlier values. RotateHue changes the stored colours in place and leaves font, shape, edges,
 * options and gradient alone.
 */
#include "wall/Scheme.h"

#include "wall/Colour.h"

CScheme::CScheme(const QString& fontName, int fontSize, BYTE shape, BYTE border, BYTE faceEdge,
                 BYTE markedEdge, COLORREF faceFill, COLORREF markedFill, COLORREF faceTextColour,
                 COLORREF markedTextColour, COLORREF faceOutline, COLORREF markedOutline, int option1,
                 int option3, int option2, int option4, BYTE option5, COLORREF wallColour,
                 BYTE wallGradient) {
    Set(fontName, fontSize, shape, border, faceEdge, markedEdge, faceFill, markedFill, faceTextColour,
        markedTextColour, faceOutline, markedOutline, option1, option3, option2, option4, option5, wallColour,
        wallGradient);
}

// Neighbouring parameters share a type, so a call with two of them swapped still compiles and
// puts, say, a text colour in an outline.
void CScheme::Set(const QString& fontName, int fontSize, BYTE shape, BYTE border, BYTE faceEdge,
                  BYTE markedEdge, COLORREF faceFill, COLORREF markedFill, COLORREF faceTextColour,
                  COLORREF markedTextColour, COLORREF faceOutline, COLORREF markedOutline, int option1,
                  int option3, int option2, int option4, BYTE option5, COLORREF wallColour,
                  BYTE wallGradient) {
    m_fontName = fontName;
    m_fontSize = fontSize;
    m_shape = shape;
    m_border = border;
    m_faceEdge = faceEdge;
    m_markedEdge = markedEdge;
    m_faceFill = faceFill;
    m_markedFill = markedFill;
    m_faceTextColour = faceTextColour;
    m_markedTextColour = markedTextColour;
    m_faceOutline = faceOutline;
    m_markedOutline = markedOutline;
    m_option1 = option1;
    m_option3 = option3;
    m_option2 = option2;
    m_option4 = option4;
    m_option5 = option5;
    m_wallColour = wallColour;
    m_wallGradient = wallGradient;
}

namespace {
COLORREF Rotated(COLORREF colour, double degrees) {
    CColour c;
    c.SetColorRef(colour);
    c.RotateHue(degrees);
    return c.GetColorRef();
}
} // namespace

// Each result is stored as a COLORREF with 8 bits a channel, so many small turns can end slightly
// off one large turn.
void CScheme::RotateHue(double degrees) {
    for (COLORREF* c : {&m_faceFill, &m_markedFill, &m_faceOutline, &m_markedOutline, &m_wallColour,
                        &m_faceTextColour, &m_markedTextColour})
        *c = Rotated(*c, degrees);
}
