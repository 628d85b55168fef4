/*
 * Makes fonts and images that agree on one resolution. MakePixelFont registers the family
 * substitutes before it builds a font, then converts pixels to points; PixelFontSize goes through
 * the same conversion and back, so both share its lower limit.
 */
#include "platform/drawing/Fonts.h"

#include <mutex>

void RegisterFontSubstitutes() {
    static std::once_flag once;
    // Threads that arrive during the first call wait here until the whole table is in.
    std::call_once(once, [] {
        struct Substitute {
            const char* family;
            QStringList with;
        };
        const QStringList sans = {"DejaVu Sans", "Liberation Sans"};
        const Substitute table[] = {
            {"Arial", {"Liberation Sans", "DejaVu Sans"}},
            {"Arial Black", {"Liberation Sans", "DejaVu Sans"}},
            {"Arial Narrow", {"Liberation Sans Narrow", "Liberation Sans"}},
            {"Arial Unicode MS", {"DejaVu Sans", "Liberation Sans"}},
            {"Helvetica", {"Liberation Sans", "DejaVu Sans"}},
            {"Times New Roman", {"Liberation Serif", "DejaVu Serif"}},
            {"Georgia", {"DejaVu Serif", "Liberation Serif"}},
            {"Courier New", {"Liberation Mono", "DejaVu Sans Mono"}},
            {"Lucida Console", {"DejaVu Sans Mono", "Liberation Mono"}},
            {"Tahoma", sans},
            {"Verdana", sans},
            {"MS Sans Serif", sans},
            {"Microsoft Sans Serif", sans},
            {"Segoe UI", sans},
            {"Trebuchet MS", sans},
            {"Comic Sans MS", sans},
            {"Impact", {"Liberation Sans Narrow", "DejaVu Sans"}},
        };
        // Each list is in order of preference, so its order matters.
        for (const Substitute& s : table)
            QFont::insertSubstitutions(QString::fromLatin1(s.family), s.with);
    });
}

// Fonts are sized in points at the drawing resolution, which keeps fractions of a pixel.
static double PointSizeFor(float pixelSize) {
    // 16 pixels give 12 points; the floor is there because Qt rejects point sizes of zero or less.
    return qMax(0.01, double(pixelSize) * 72.0 / kDrawingDpi);
}

double PixelFontSize(float pixelSize) {
    // As the measuring code reads a font's size back: its point size at the drawing resolution.
    return PointSizeFor(pixelSize) * kDrawingDpi / 72.0;
}

QFont MakePixelFont(const QString& family, float pixelSize, bool bold, bool italic) {
    RegisterFontSubstitutes();
    QFont font(family);
    font.setPointSizeF(PointSizeFor(pixelSize));
    font.setBold(bold);
    font.setItalic(italic);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(true);
    return font;
}

QImage MakeDrawingImage(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // A size of zero or less, or a failed allocation, gives a null image, returned as it is.
    if (image.isNull())
        return image;
    // 96 / 0.0254 is about 3779.5, rounded to 3780.
    const int dotsPerMeter = qRound(kDrawingDpi / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    // QImage leaves new pixels uninitialised, so they must be cleared before anything is blended
    // over them.
    image.fill(Qt::transparent);
    return image;
}
