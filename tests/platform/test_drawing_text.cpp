#include "platform/drawing/Fonts.h"
#include "platform/drawing/TextFormat.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <gtest/gtest.h>

namespace {

QString OutputFolder() {
    const QString folder = QCoreApplication::applicationDirPath() + "/test-output/drawing";
    QDir().mkpath(folder);
    return folder;
}

// The ink's bounding box: pixels darker than mid grey on white.
QRect Ink(const QImage& image) {
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                box |= QRect(x, y, 1, 1);
    return box;
}

} // namespace

TEST(DrawingFonts, SubstitutesResolve) {
    RegisterFontSubstitutes();
    RegisterFontSubstitutes(); // once is enough, twice is harmless
    EXPECT_EQ(QFontInfo(MakePixelFont("Arial", 20)).family(), "Liberation Sans");
    EXPECT_EQ(QFontInfo(MakePixelFont("Times New Roman", 20)).family(), "Liberation Serif");
    EXPECT_EQ(QFontInfo(MakePixelFont("Courier New", 20)).family(), "Liberation Mono");
    EXPECT_EQ(QFontInfo(MakePixelFont("Tahoma", 20)).family(), "DejaVu Sans");
    EXPECT_EQ(QFontInfo(MakePixelFont("Verdana", 20)).family(), "DejaVu Sans");
}

TEST(DrawingFonts, PixelSizesAreExactOnDrawingImages) {
    QImage image = MakeDrawingImage(4, 4);
    EXPECT_EQ(image.logicalDpiY(), kDrawingDpi);
    const QFont styled = MakePixelFont("Liberation Sans", 20.5f, true, true);
    EXPECT_TRUE(styled.bold());
    EXPECT_TRUE(styled.italic());
    // The line spacing of this family is 1.15 em, also at fractional sizes.
    EXPECT_NEAR(TextLineHeight(MakePixelFont("Liberation Sans", 20.5f)), 20.5 * 1.15, 0.05);
    EXPECT_NEAR(TextLineHeight(MakePixelFont("Liberation Sans", 100)), 115.0, 0.2);
    const double w20 = TextWidth("abcdef", MakePixelFont("Liberation Sans", 20));
    const double w205 = TextWidth("abcdef", MakePixelFont("Liberation Sans", 20.5f));
    const double w21 = TextWidth("abcdef", MakePixelFont("Liberation Sans", 21));
    EXPECT_NEAR(w205, (w20 + w21) / 2, 0.05);
    EXPECT_LT(w20, w205);
    EXPECT_LT(w205, w21);
}

TEST(DrawingText, WrappingLinesAndFittedCharacters) {
    const QFont font = MakePixelFont("Liberation Sans", 20);
    const double line = TextLineHeight(font);
    StringFormat centred = StringFormat::CentredEllipsis();

    // Fits on one line.
    TextMeasure m = MeasureString("cat", font, QRectF(0, 0, 200, 100), centred);
    EXPECT_EQ(m.linesFilled, 1);
    EXPECT_EQ(m.charactersFitted, 3);
    EXPECT_LT(m.bounds.width(), 200);
    EXPECT_LT(m.bounds.height(), 100);
    EXPECT_NEAR(m.bounds.center().x(), 100, 1);
    EXPECT_NEAR(m.bounds.center().y(), 50, 1);
    // The width includes a sixth of the em at both ends.
    const double advance = TextWidth("cat", font);
    EXPECT_NEAR(m.bounds.width(), advance + 2 * 20.0 / 6, 0.5);
    StringFormat typographic;
    typographic.flags = StringFormat::Typographic;
    EXPECT_NEAR(MeasureString("cat", font, QRectF(0, 0, 200, 100), typographic).bounds.width(), advance, 0.5);

    // Wraps at word boundaries.
    m = MeasureString("one two three", font, QRectF(0, 0, 70, 200), centred);
    EXPECT_EQ(m.linesFilled, 3);
    EXPECT_EQ(m.charactersFitted, 13);
    EXPECT_NEAR(m.bounds.height(), 3 * line, 0.01);

    // A word longer than the line breaks between characters.
    m = MeasureString("elephantine", font, QRectF(0, 0, 50, 200), centred);
    EXPECT_GE(m.linesFilled, 2);
    m = MeasureString("elephantine", font, QRectF(0, 0, 300, 200), centred);
    EXPECT_EQ(m.linesFilled, 1);

    // A rectangle without size is a point: no wrapping, centred on it.
    m = MeasureString("one two three", font, QRectF(100, 50, 0, 0), centred);
    EXPECT_EQ(m.linesFilled, 1);
    EXPECT_NEAR(m.bounds.center().x(), 100, 0.5);
    EXPECT_NEAR(m.bounds.center().y(), 50, 0.5);

    // Line feeds break lines, CR LF counts once.
    m = MeasureString("a\r\nb\nc", font, QRectF(0, 0, 300, 300), centred);
    EXPECT_EQ(m.linesFilled, 3);
    EXPECT_EQ(m.charactersFitted, 6);
}

TEST(DrawingText, HeightLimitsLineLimitAndNoWrap) {
    const QFont font = MakePixelFont("Liberation Sans", 20);
    const double line = TextLineHeight(font);
    const QRectF twoAndAHalf(0, 0, 70, line * 2.5);
    StringFormat format;
    format.trimming = StringTrimming::Character;

    TextMeasure partial = MeasureString("one two three", font, twoAndAHalf, format);
    EXPECT_EQ(partial.linesFilled, 3); // the third line shows in part
    EXPECT_DOUBLE_EQ(partial.bounds.height(), twoAndAHalf.height());

    format.flags = StringFormat::LineLimit;
    TextMeasure whole = MeasureString("one two three", font, twoAndAHalf, format);
    EXPECT_EQ(whole.linesFilled, 2);
    EXPECT_EQ(whole.charactersFitted, 8); // "one two " laid out, "three" not
    EXPECT_LT(whole.bounds.height(), twoAndAHalf.height());

    format.flags = StringFormat::NoWrap;
    TextMeasure single = MeasureString("one two three", font, QRectF(0, 0, 70, 200), format);
    EXPECT_EQ(single.linesFilled, 1);
    EXPECT_LT(single.charactersFitted, 13);
    EXPECT_LE(single.bounds.width(), 70);

    EXPECT_EQ(MeasureString("", font, QRectF(0, 0, 70, 200), format).linesFilled, 0);
}

TEST(DrawingText, EllipsisCutsTheLastLine) {
    const QFont font = MakePixelFont("Liberation Sans", 20);
    StringFormat format = StringFormat::CentredEllipsis();
    format.flags = StringFormat::LineLimit;
    const double line = TextLineHeight(font);
    const QRectF oneLine(0, 0, 120, line * 1.2);
    const QString text = "a long sentence that does not fit";
    const TextMeasure m = MeasureString(text, font, oneLine, format);
    EXPECT_EQ(m.linesFilled, 1);
    EXPECT_GT(m.charactersFitted, 0);
    EXPECT_LT(m.charactersFitted, text.size());

    // The path of the cut text holds the ellipsis: it is wider than the kept characters alone.
    QPainterPath withEllipsis;
    AddStringToPath(withEllipsis, text, font, oneLine, format);
    format.trimming = StringTrimming::Character;
    QPainterPath plain;
    AddStringToPath(plain, text, font, oneLine, format);
    EXPECT_FALSE(withEllipsis.isEmpty());
    EXPECT_LE(withEllipsis.boundingRect().right(), oneLine.right());
    EXPECT_NE(withEllipsis.boundingRect().width(), plain.boundingRect().width());
}

TEST(DrawingText, DrawsCentredAndClipped) {
    const QFont font = MakePixelFont("Liberation Sans", 24);
    QImage image(200, 100, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    const QRectF layout(20, 10, 160, 80);
    {
        QPainter p(&image);
        DrawString(p, "HOH", font, layout, StringFormat::CentredEllipsis(), QBrush(Qt::black));
    }
    image.save(OutputFolder() + "/text-centred.png");
    const QRect ink = Ink(image);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_NEAR(ink.center().x(), 100, 2);
    EXPECT_NEAR((ink.top() + ink.bottom()) / 2.0, 50, 5);

    // Far alignment puts the text at the right; clipping keeps it inside the rectangle.
    StringFormat far;
    far.alignment = StringAlignment::Far;
    QImage clipped(200, 100, QImage::Format_ARGB32_Premultiplied);
    clipped.fill(Qt::white);
    {
        QPainter p(&clipped);
        DrawString(p, "HOHOHOHOHO", MakePixelFont("Liberation Sans", 40), QRectF(50, 10, 100, 30), far,
                   QBrush(Qt::black));
    }
    const QRect cut = Ink(clipped);
    ASSERT_FALSE(cut.isEmpty());
    EXPECT_GE(cut.left(), 50);
    EXPECT_LE(cut.right(), 149);
    EXPECT_GE(cut.top(), 10);
    EXPECT_LE(cut.bottom(), 39);

    // Outlined text: the path lies where the drawn text lies.
    QPainterPath path;
    AddStringToPath(path, "HOH", font, layout, StringFormat::CentredEllipsis());
    EXPECT_NEAR(path.boundingRect().center().x(), ink.center().x(), 2);
}

// A part drawn again under a narrower clip (ink moving over a tile's text) gives, inside the clip,
// the pixels of the whole drawing: the glyphs left out lie beyond it. Large sizes are filled from
// kept outlines, small ones drawn by the painter's glyph drawing; italics and a wrapped paragraph
// reach past their advances and over other lines.
TEST(DrawingText, AClippedDrawingHasTheWholeDrawingsPixelsInsideTheClip) {
    const struct {
        const char* family;
        double size;
        bool italic;
        const char* text;
    } cases[] = {
        {"Liberation Sans", 90, false, "Draw here"},
        {"Liberation Serif", 70, true, "fjord of ffi"},
        {"DejaVu Sans", 64, false, "Sixty-four"},
        {"DejaVu Sans", 18, false, "Small text, cached glyphs"},
        {"Liberation Serif", 34, true, "A paragraph of several words wrapped over lines"},
    };
    const QRectF layout(10, 8, 380, 184);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const QFont font = MakePixelFont(c.family, float(c.size), false, c.italic);
        const auto draw = [&](const QRect& clip) {
            QImage image(400, 200, QImage::Format_ARGB32_Premultiplied);
            image.fill(QColor(250, 240, 200));
            QPainter p(&image);
            if (!clip.isNull())
                p.setClipRect(clip);
            DrawString(p, c.text, font, layout, StringFormat::CentredEllipsis(), QBrush(QColor(20, 30, 160)));
            return image;
        };
        const QImage whole = draw(QRect());
        ASSERT_FALSE(Ink(whole).isEmpty());
        for (const QRect clip : {QRect(0, 0, 37, 200), QRect(150, 60, 41, 33), QRect(301, 0, 99, 77),
                                 QRect(0, 120, 400, 9), QRect(211, 170, 6, 30)}) {
            SCOPED_TRACE(QStringLiteral("clip %1,%2 %3x%4")
                             .arg(clip.x())
                             .arg(clip.y())
                             .arg(clip.width())
                             .arg(clip.height())
                             .toStdString());
            const QImage part = draw(clip);
            EXPECT_EQ(part.copy(clip), whole.copy(clip));
        }
    }
}

// A paragraph that stays whole on its line is not laid out again at each width measured: it must
// wrap exactly where the text layout itself breaks it, right at the width where its last glyph's
// ink (an italic f, a T) reaches past its advance.
TEST(DrawingText, WrapsWhereTheTextLayoutBreaksAroundItsOwnWidth) {
    // At 512 pixels a measure is laid out at its own size, and with no padding the line is the
    // rectangle's width.
    constexpr int kPixels = 512;
    StringFormat typographic;
    typographic.flags = StringFormat::Typographic;
    const QImage device = MakeDrawingImage(1, 1);
    // The last ones are broken over several lines: measured at width after width, one kept layout
    // breaks the same shaped paragraph again each time.
    const QStringList texts = {"1600",       "leaf", "Toffee Tf", "AVATAR To",          "office ffl",
                               "naïve café", "x",    "a b c d e", "To be  or not to be"};
    for (const QString& family : {QStringLiteral("Liberation Sans"), QStringLiteral("Liberation Serif")}) {
        for (int style = 0; style < 4; ++style) {
            const QFont font = MakePixelFont(family, kPixels, style & 1, style & 2);
            QFont reference = font;
            reference.setPixelSize(kPixels);
            reference.setHintingPreference(QFont::PreferNoHinting);
            reference = QFont(reference, &device);
            for (const QString& text : texts) {
                ClearTextMeasureCache();
                QTextLayout probe(text, reference, &device);
                probe.beginLayout();
                QTextLine whole = probe.createLine();
                whole.setLineWidth(1e6);
                const double natural = whole.naturalTextWidth();
                probe.endLayout();
                for (double width = natural - 60; width <= natural + 60; width += 0.25) {
                    QTextLayout layout(text, reference, &device);
                    QTextOption option;
                    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
                    layout.setTextOption(option);
                    layout.beginLayout();
                    int lines = 0;
                    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                        line.setLineWidth(width);
                        ++lines;
                    }
                    layout.endLayout();
                    const TextMeasure m = MeasureString(text, font, QRectF(0, 0, width, 1e5), typographic);
                    ASSERT_EQ(m.linesFilled, lines) << family.toStdString() << " style " << style << " \""
                                                    << text.toStdString() << "\" at " << width;
                }
            }
        }
    }
}

// Large text is filled from glyph outlines each thread keeps, smaller text is left to the painter's
// glyph drawing. At every size, on both sides of and at 64 pixels, the text must land where the
// painter draws the same text, with as much ink.
TEST(DrawingText, TextOfEverySizeLandsWhereThePainterDrawsIt) {
    const struct {
        const char* family;
        bool bold, italic;
        const char* text;
    } faces[] = {
        {"Liberation Sans", false, false, "Wag 64"},
        {"Liberation Serif", true, true, "fjord ffi"},
        {"DejaVu Sans", false, true, "Quay %&"},
    };
    const float sizes[] = {20, 47.5f, 48, 63.75f, 64, 64.5f, 80, 123.25f, 200};
    const QRectF layout(10, 10, 1180, 380);
    const QColor paper(250, 240, 200), ink(20, 30, 160);
    // The ink's box and its amount (the sum of every pixel's darkness).
    const auto measure = [&](const QImage& image, double* amount) {
        QRect box;
        *amount = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const int dark = qRed(paper.rgb()) - qRed(image.pixel(x, y));
                *amount += dark;
                if (dark > 100)
                    box |= QRect(x, y, 1, 1);
            }
        return box;
    };
    for (const auto& f : faces) {
        for (const float size : sizes) {
            SCOPED_TRACE(std::string(f.text) + " at " + std::to_string(size));
            const QFont font = MakePixelFont(f.family, size, f.bold, f.italic);
            const auto draw = [&](bool painterOwn) {
                QImage image = MakeDrawingImage(1200, 400);
                image.fill(paper);
                QPainter p(&image);
                p.setRenderHint(QPainter::TextAntialiasing);
                if (painterOwn) {
                    p.setFont(font);
                    p.setPen(ink);
                    p.drawText(layout, Qt::AlignCenter, f.text);
                } else {
                    DrawString(p, f.text, font, layout, StringFormat::CentredEllipsis(), QBrush(ink));
                }
                p.end();
                return image;
            };
            const QImage mine = draw(false);
            double mineAmount = 0, painterAmount = 0;
            const QRect mineBox = measure(mine, &mineAmount);
            const QRect painterBox = measure(draw(true), &painterAmount);
            ASSERT_FALSE(painterBox.isEmpty());
            // Both lay the same glyphs out, at their own roundings of the advances.
            const int slack = 2 + int(size / 25);
            EXPECT_NEAR(mineBox.left(), painterBox.left(), slack);
            EXPECT_NEAR(mineBox.right(), painterBox.right(), slack);
            EXPECT_NEAR(mineBox.top(), painterBox.top(), slack);
            EXPECT_NEAR(mineBox.bottom(), painterBox.bottom(), slack);
            EXPECT_NEAR(mineAmount / painterAmount, 1.0, 0.05);
        }
    }
}
