/*
 * Gives drawing tests a clock they move by hand, a white canvas to paint on, and ways to judge the
 * result: a colour comparison with a tolerance, an opaque pixel reading and a count of pixels that
 * are no longer white.
 */
#pragma once
// Small helpers shared by the drawing-layer tests.

#include "platform/Clock.h"
#include "support/TestSketchHost.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <cstdlib>

// A clock the test moves by hand.
class ManualClock : public Clock {
public:
    uint32_t TickCount() const override { return m_ticks; }
    void Advance(uint32_t ms) { m_ticks += ms; }

private:
    const InstalledSlot<Clock>::Installer m_installed{*this};
    uint32_t m_ticks = 100000;
};

inline QImage WhiteCanvas(int w, int h) {
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    return img;
}

// Each channel may differ by the tolerance on its own; alpha is not compared.
inline bool Near(QColor a, QColor b, int tolerance = 3) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// QColor built from a QRgb ignores its alpha, so the result is opaque.
inline QColor PixelAt(const QImage& img, int x, int y) {
    return QColor(img.pixel(x, y));
}

// How many pixels differ from white.
inline int InkCount(const QImage& img) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) != qRgb(255, 255, 255))
                ++n;
    return n;
}
