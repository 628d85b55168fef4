// The desktop overlay's two costs per drawing of a 1920 x 1080 page of 40 tiles and 100 pen
// strokes on the key colour: presenting the frame with the key colour made see-through, and
// working out the input shape (the painted pixels as rectangles). Each has to stay well under
// 8 ms; each is also given as a ratio to a baseline measured in the same run: one plain copy of
// the frame to the screen, what presenting costs without the overlay.

#include "BenchEnvironment.h"
#include "BenchSupport.h"
#include "ui/OverlayWindow.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <benchmark/benchmark.h>
#include <random>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
double g_baselineNs = 0;

// The page as the overlay paints it: the key colour, 40 shaded tiles in an 8 x 5 grid and 100
// antialiased strokes of 30 points each.
QImage MakeFrame() {
    QImage frame(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    frame.fill(QColor::fromRgb(COverlaySurface::kKeyRgb));
    QPainter g(&frame);
    g.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 40; ++i) {
        const QRectF cell(40 + (i % 8) * 232, 60 + (i / 8) * 200, 200, 160);
        QLinearGradient shade(cell.topLeft(), cell.bottomLeft());
        shade.setColorAt(0, QColor(220, 80 + i * 3, 60));
        shade.setColorAt(1, QColor(160, 40 + i * 3, 30));
        g.setPen(Qt::NoPen);
        g.setBrush(shade);
        g.drawRoundedRect(cell, 12, 12);
    }
    std::mt19937 random(7);
    std::uniform_real_distribution<double> x(0, kWidth), y(0, kHeight), step(-40, 40);
    for (int s = 0; s < 100; ++s) {
        QPainterPath path(QPointF(x(random), y(random)));
        for (int p = 0; p < 30; ++p)
            path.lineTo(path.currentPosition() + QPointF(step(random), step(random)));
        g.setBrush(Qt::NoBrush);
        g.setPen(QPen(QColor(20, 40, 200), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        g.drawPath(path);
    }
    return frame;
}

QImage MakeScreen() {
    QImage screen(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    screen.fill(Qt::transparent);
    return screen;
}

template <typename Body> void Timed(benchmark::State& state, Body body) {
    TimedAgainstFrameCopy(state, g_baselineNs, body);
}

void FrameCopyBaseline(benchmark::State& state) {
    QImage screen = MakeScreen();
    const QImage frame = MakeFrame();
    Timed(state, [&] {
        CopyFrame(screen, frame);
        benchmark::DoNotOptimize(screen.constBits());
    });
}

void KeyToAlphaPresentation(benchmark::State& state) {
    QImage screen = MakeScreen();
    const QImage frame = MakeFrame();
    Timed(state, [&] {
        QPainter g(&screen);
        COverlaySurface::PresentKeyed(g, frame, frame.rect());
        g.end();
        benchmark::DoNotOptimize(screen.constBits());
    });
    // The first tile shows, the key colour around it does not.
    if (qAlpha(screen.pixel(140, 140)) == 0 || qAlpha(screen.pixel(10, 10)) != 0)
        state.SkipWithError("the key colour did not become see-through");
}

void InputShape(benchmark::State& state) {
    const QImage frame = MakeFrame();
    qsizetype rects = 0;
    Timed(state, [&] {
        const QVector<QRect> shape = COverlaySurface::PaintedRects(frame);
        rects = shape.size();
        benchmark::DoNotOptimize(shape.constData());
    });
    state.counters["rects"] = double(rects);
    if (rects == 0)
        state.SkipWithError("the painted page gave no input shape");
}

void MeasureBaseline() {
    QImage screen = MakeScreen();
    const QImage frame = MakeFrame();
    g_baselineNs = FrameCopyNs(screen, frame);
}

} // namespace

BENCHMARK(FrameCopyBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(KeyToAlphaPresentation)->Unit(benchmark::kMillisecond);
BENCHMARK(InputShape)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    const BenchEnvironment environment;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    MeasureBaseline();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
