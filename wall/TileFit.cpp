// The text fitter: the largest font size at which each face text fits its text area.

#include "wall/Tile.h"

#include "platform/drawing/Fonts.h"
#include "platform/drawing/TextFormat.h"

#include <algorithm>
#include <optional>

namespace {

bool IsWordBreak(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\n');
}

int CountWords(const QString& text) {
    return 1 + int(std::count_if(text.begin(), text.end(), IsWordBreak));
}

// The piece between spaces and line feeds with the most characters; every piece after the first
// counts the separator in front of it, and the first of equal pieces wins.
QString LongestWord(const QString& text) {
    QString best;
    int bestCount = -1;
    int start = 0;
    bool first = true;
    for (int i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !IsWordBreak(text[i]))
            continue;
        const QString piece = text.mid(start, i - start);
        const int count = int(piece.size()) + (first ? 0 : 1);
        if (count > bestCount) {
            bestCount = count;
            best = piece;
        }
        first = false;
        start = i + 1;
    }
    return best.trimmed();
}

// Shrinks the size by a twelfth (at least one pixel) until the text fits whole within the layout,
// on no more lines than it has words, with its longest word on one line.
float FitSize(const QString& text, const QString& family, bool bold, bool italic, const QRectF& layout) {
    const StringFormat format = StringFormat::CentredEllipsis();
    const int words = CountWords(text);
    const QString longest = LongestWord(text);
    float s = std::min(float(layout.height()), 200.0f);
    const bool oneWord = longest == text;
    std::optional<WordLineTest> wordTest;
    std::optional<TextRoomTest> roomTest;
    while (s >= 8) {
        // The two tests measure once, with the family and style at any size.
        if (!wordTest) {
            const QFont first = MakePixelFont(family, s, bold, italic);
            wordTest.emplace(longest, first, format);
            roomTest.emplace(text, first, format);
        }
        // A size at which the longest word cannot stay on one line is passed over without laying
        // the whole text out (or making its font): the word test below would refuse it whatever
        // the text's measure. A text of one word that needs two lines fails whatever the rectangle
        // shows: two lines or more fail the word test, one line leaves the text cut. The smallest
        // size is measured all the same, as it is taken even when cut. Likewise a size at which the
        // whole text cannot find room in the lines shown.
        const double pixels = PixelFontSize(s);
        if (wordTest->BreaksOverLines(pixels, layout) ||
            (oneWord && s > 8 && wordTest->WrapsPastOneLine(pixels, layout)) ||
            (s > 8 && roomTest->TooLittleRoom(pixels, layout))) {
            s -= std::max(1.0f, s / 12);
            continue;
        }
        const QFont font = MakePixelFont(family, s, bold, italic);
        // Tiles are drawn at whole sizes (their own or one shared), rarely at a fitted one.
        const TextMeasure m = MeasureStringOnce(text, font, layout, format);
        // The bounds are cut to the layout, so lines taller than it can measure just inside it;
        // the lines' own height keeps every line whole, ascent and descent, inside the tile.
        const bool fits = m.charactersFitted >= int(text.size()) && m.bounds.width() < layout.width() &&
                          m.bounds.height() < layout.height() && m.linesHeight < layout.height() &&
                          m.linesFilled <= words;
        if (fits || s == 8) {
            // A text of one word is its own longest word: its measure is the one just taken.
            const int longestLines = longest == text
                                         ? m.linesFilled
                                         : MeasureStringOnce(longest, font, layout, format).linesFilled;
            if (longestLines <= 1)
                break;
        }
        s -= std::max(1.0f, s / 12);
    }
    return s;
}

} // namespace

void tile::FitText() {
    m_handsetCodeLengths[0] = 255;
    if (m_fitValid)
        return;
    m_fitValid = 1;
    m_fittedOn = std::this_thread::get_id();
    const QRectF layout(m_textRect.left, m_textRect.top, m_textRect.Width(), m_textRect.Height());

    const QString face = m_faceText.trimmed();
    if (face.isEmpty()) {
        m_faceFitSize = 1;
        m_faceFontSize = 1;
    } else {
        m_faceFontSize = FitSize(face, m_fontName, m_faceBold, m_faceItalic, layout);
        m_faceFitSize = int(m_faceFontSize);
    }

    if (m_sharedStyle) {
        m_markedBold = m_faceBold;
        m_markedItalic = m_faceItalic;
        m_markedTextBand = m_faceTextBand;
    }
    const QString marked = m_markedText.trimmed();
    if (marked.isEmpty()) {
        m_markedFitSize = 1;
        m_markedFontSize = 1;
    } else {
        m_markedFontSize = FitSize(marked, m_fontName, m_markedBold, m_markedItalic, layout);
        m_markedFitSize = int(m_markedFontSize);
    }
}
