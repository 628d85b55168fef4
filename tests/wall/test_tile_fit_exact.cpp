// The text fitter passes over sizes at which the longest word cannot stay on one line without
// laying the text out. That must never change the size it chooses: these tests hold it against
// the plain rule (every size measured in full), over many texts and text areas.

#include "platform/drawing/Fonts.h"
#include "platform/drawing/TextFormat.h"
#include "support/TestSupport.h"
#include "wall/Tile.h"

#include <QFontDatabase>
#include <QRegularExpression>
#include <algorithm>
#include <gtest/gtest.h>
#include <optional>

namespace {

QString ShippedFontFamily() {
    static const QString family = [] {
        const int id = QFontDatabase::addApplicationFont(FixturePath("wall/DejaVuSans.ttf"));
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        return families.isEmpty() ? QStringLiteral("DejaVu Sans") : families.first();
    }();
    return family;
}

bool IsBreak(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\n');
}

// The rule as written: from the layout height (at most 200) down by a twelfth, every size measured
// in full, until the text fits whole on no more lines than words and its longest word fills one
// line (at 8 only the word counts).
float PlainFit(const QString& text, bool bold, bool italic, const QRectF& layout) {
    const StringFormat format = StringFormat::CentredEllipsis();
    const int words = 1 + int(std::count_if(text.begin(), text.end(), IsBreak));
    QString longest;
    int best = -1, start = 0;
    for (int i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !IsBreak(text[i]))
            continue;
        const QString part = text.mid(start, i - start);
        const int count = int(part.size()) + (start == 0 ? 0 : 1);
        if (count > best) {
            best = count;
            longest = part;
        }
        start = i + 1;
    }
    longest = longest.trimmed();
    float s = std::min(float(layout.height()), 200.0f);
    while (s >= 8) {
        const QFont font = MakePixelFont(ShippedFontFamily(), s, bold, italic);
        const TextMeasure m = MeasureString(text, font, layout, format);
        const bool fits = m.charactersFitted >= int(text.size()) && m.bounds.width() < layout.width() &&
                          m.bounds.height() < layout.height() && m.linesHeight < layout.height() &&
                          m.linesFilled <= words;
        if ((fits || s == 8) && MeasureString(longest, font, layout, format).linesFilled <= 1)
            break;
        s -= std::max(1.0f, s / 12);
    }
    return s;
}

const char* const kTexts[] = {
    "7",
    "42",
    "1600",
    "photosynthesis",
    "The cat sat on the mat",
    "Paris",
    "x",
    "well done",
    "WWWWWWWWWW",
    "iiiiiiiiiiii",
    "a\nb",
    "supercalifragilistic",
    "Ärger über",
    "Καλημέρα",
    "Доброе утро",
    "7 x 8 = 56",
    "long-hyphenated-word",
    "two  spaces",
    "A long sentence that has to wrap over several lines of the tile",
    "The quick brown fox jumps over the lazy dog",
    "many    spaces   between  words",
    "Toffee afternoon: fluffy waffles, fifty of them!",
};

const QSize kAreas[] = {{42, 21}, {48, 27}, {30, 60}, {120, 40}, {300, 200}, {16, 16}, {90, 14}, {200, 30}};

} // namespace

TEST(TileFitExact, ChosenSizesMatchTheRuleMeasuredInFull) {
    for (const char* raw : kTexts) {
        const QString text = QString::fromUtf8(raw);
        for (const QSize area : kAreas) {
            for (int style = 0; style < 2; ++style) {
                ClearTextMeasureCache();
                tile t(0, 0, 1, 1);
                t.m_fontName = ShippedFontFamily();
                t.m_faceText = text;
                t.m_faceBold = style;
                t.m_textRect = CRect(3, 5, 3 + area.width(), 5 + area.height());
                t.m_fitValid = 0;
                t.FitText();
                const QRectF layout(3, 5, area.width(), area.height());
                EXPECT_EQ(t.m_faceFontSize, PlainFit(text, style != 0, false, layout))
                    << raw << " in " << area.width() << " x " << area.height() << " bold " << style;
            }
        }
    }
}

// Wherever the quick test says a word fills two lines or more, the full layout agrees.
TEST(TileFitExact, QuickBreakTestNeverContradictsTheLayout) {
    const StringFormat format = StringFormat::CentredEllipsis();
    int certain = 0;
    for (const char* raw : kTexts) {
        const QString word = QString::fromUtf8(raw).split(QRegularExpression("\\s+")).first();
        for (const QSize area : kAreas) {
            const QRectF layout(0, 0, area.width(), area.height());
            for (float s = 4; s <= 120; s *= 1.07f) {
                const QFont font = MakePixelFont(ShippedFontFamily(), s);
                if (!BreaksOverLines(word, font, layout, format))
                    continue;
                ++certain;
                EXPECT_GE(MeasureString(word, font, layout, format).linesFilled, 2)
                    << raw << " at " << s << " in " << area.width() << " x " << area.height();
            }
        }
    }
    EXPECT_GT(certain, 100); // the quick test does take most sizes off the fitter's hands
}

// Wherever the room test says a text cannot be laid out whole, the full layout agrees: it does not
// fit by the fitter's rule.
TEST(TileFitExact, RoomTestNeverContradictsTheLayout) {
    const StringFormat format = StringFormat::CentredEllipsis();
    int certain = 0;
    for (const char* raw : kTexts) {
        const QString text = QString::fromUtf8(raw);
        const int words = 1 + int(std::count_if(text.begin(), text.end(), IsBreak));
        for (const QSize area : kAreas) {
            const QRectF layout(0, 0, area.width(), area.height());
            for (int style = 0; style < 2; ++style) {
                std::optional<TextRoomTest> room;
                for (float s = 4; s <= 120; s *= 1.07f) {
                    const QFont font = MakePixelFont(ShippedFontFamily(), s, style != 0);
                    if (!room)
                        room.emplace(text, font, format);
                    if (!room->TooLittleRoom(font, layout))
                        continue;
                    ++certain;
                    const TextMeasure m = MeasureString(text, font, layout, format);
                    const bool fits = m.charactersFitted >= int(text.size()) &&
                                      m.bounds.width() < layout.width() &&
                                      m.bounds.height() < layout.height() && m.linesFilled <= words;
                    EXPECT_FALSE(fits)
                        << raw << " at " << s << " in " << area.width() << " x " << area.height();
                }
            }
        }
    }
    EXPECT_GT(certain, 100);
}
