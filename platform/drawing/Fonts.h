#pragma once
// Font names stored in activities ("Arial", "Tahoma", ...) resolve through fontconfig; where a
// name is missing, a metric-compatible or similar installed family stands in.

#include <QFont>
#include <QImage>
#include <QString>

// Registers the substitutes once per run; later calls do nothing.
void RegisterFontSubstitutes();

// A font whose em size is pixelSize pixels (fractions kept), unhinted so that measures scale
// evenly with the size, on any of the program's drawing images.
QFont MakePixelFont(const QString& family, float pixelSize, bool bold = false, bool italic = false);
// The size in pixels that a font MakePixelFont makes is measured at, without making the font.
double PixelFontSize(float pixelSize);

// Every drawing image of the program uses this resolution, so that point sizes and pixel sizes
// agree (a pixel font is set in points at this resolution).
constexpr int kDrawingDpi = 96;
// A transparent ARGB32 premultiplied image at the drawing resolution.
QImage MakeDrawingImage(int width, int height);
