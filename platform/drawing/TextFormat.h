#pragma once
// Text set in a layout rectangle the way the wall's tile texts are measured and drawn: lines
// wrapped at word boundaries (a word longer than a line breaks between characters), a little
// padding at both ends of each line, whole or partial lines, and an ellipsis where the text is
// cut. Fonts are sized in pixels, fractions kept (MakePixelFont).

#include <QBrush>
#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <QString>

enum class StringAlignment { Near, Center, Far };

enum class StringTrimming {
    None,              // the last visible line ends where it was cut
    Character,         // likewise (the cut falls between characters)
    EllipsisCharacter, // the last visible line is cut between characters and ends in "…"
};

struct StringFormat {
    enum Flag : int {
        NoWrap = 0x1000,       // a line breaks only at a line feed
        LineLimit = 0x2000,    // only whole lines are laid out
        NoClip = 0x4000,       // drawing is not clipped to the layout rectangle
        Typographic = 0x10000, // no padding at the ends of the lines
    };
    int flags = 0;
    StringAlignment alignment = StringAlignment::Near;     // horizontal
    StringAlignment lineAlignment = StringAlignment::Near; // vertical
    StringTrimming trimming = StringTrimming::Character;

    bool Has(Flag f) const { return (flags & f) != 0; }
    // Centred both ways, cut with an ellipsis: the format of tile texts.
    static StringFormat CentredEllipsis();
};

struct TextMeasure {
    QRectF bounds;            // the laid-out text, within the layout rectangle
    int charactersFitted = 0; // characters of the text that were laid out (line breaks included)
    int linesFilled = 0;      // lines laid out
    // The height of the lines laid out, each whole with its ascent and descent: bounds is cut to
    // the layout rectangle, this is not, so it tells whether every line shown fits.
    double linesHeight = 0;
};

// The distance between two lines and the advance of a text, in pixels.
double TextLineHeight(const QFont& font);
double TextWidth(const QString& text, const QFont& font);

// Measured text is remembered per font; this forgets it on every thread (benchmarks measure from
// nothing this way): advances, widths, shaped paragraphs and line glyphs. The fonts themselves stay
// resolved until the installed fonts change, as a running program keeps them from one wall to the
// next.
void ClearTextMeasureCache();

// A width or height of 0 in layout means no limit in that direction.
TextMeasure MeasureString(const QString& text, const QFont& font, const QRectF& layout,
                          const StringFormat& format);
// The same, for a size the text will not be drawn at (a fitter's trial): the layout is not kept,
// which would only take memory and time to keep and to forget.
TextMeasure MeasureStringOnce(const QString& text, const QFont& font, const QRectF& layout,
                              const StringFormat& format);
// True only when the word, laid out alone in layout, certainly fills two lines or more: it is wider
// than a line and breaks between its characters, and the rectangle shows two lines. Needs no text
// layout (advances are remembered per font); false also where it cannot tell.
bool BreaksOverLines(const QString& word, const QFont& font, const QRectF& layout,
                     const StringFormat& format);
// True only when the word, laid out alone in layout, certainly needs two lines or more (whether the
// rectangle shows them or not): as BreaksOverLines without its second condition.
bool WrapsPastOneLine(const QString& word, const QFont& font, const QRectF& layout,
                      const StringFormat& format);
// BreaksOverLines and WrapsPastOneLine for one word at size after size of one family and style
// (the fitter's question): the word's width and the line spacing are taken once, as every size is
// laid out with the same font and scaled.
class WordLineTest {
public:
    WordLineTest(const QString& word, const QFont& font, const StringFormat& format);
    bool BreaksOverLines(const QFont& font, const QRectF& layout) const;
    bool WrapsPastOneLine(const QFont& font, const QRectF& layout) const;
    // The same for the font of the same family and style at that size in pixels (the fitter asks
    // size after size, most of which it passes over without making their fonts).
    bool BreaksOverLines(double pixels, const QRectF& layout) const { return Test(pixels, layout, true); }
    bool WrapsPastOneLine(double pixels, const QRectF& layout) const { return Test(pixels, layout, false); }

private:
    bool Test(double pixels, const QRectF& layout, bool twoRowsShown) const;
    StringFormat m_format;
    bool m_possible = false;
    double m_width = 0;       // in layout units
    double m_lineSpacing = 0; // likewise
};
// For the fitter: whether a text of one paragraph certainly cannot be laid out whole in layout at
// the font's size, because its width without its spaces is more than the lines the rectangle shows
// can hold even with half an em to spare on each (false also where it cannot tell). Its width is taken
// once, for size after size of one family and style.
class TextRoomTest {
public:
    TextRoomTest(const QString& text, const QFont& font, const StringFormat& format);
    bool TooLittleRoom(const QFont& font, const QRectF& layout) const;
    bool TooLittleRoom(double pixels, const QRectF& layout) const;

private:
    StringFormat m_format;
    bool m_possible = false;
    double m_width = 0;       // in layout units, the spaces left out
    double m_lineSpacing = 0; // likewise
};
void DrawString(QPainter& painter, const QString& text, const QFont& font, const QRectF& layout,
                const StringFormat& format, const QBrush& brush);
// Adds the glyph outlines of the laid-out text to path (for outlined text).
void AddStringToPath(QPainterPath& path, const QString& text, const QFont& font, const QRectF& layout,
                     const StringFormat& format);
