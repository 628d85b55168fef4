// Rendering a full 40 x 40 wall at 1920 x 1080: from cold caches (layout, font fitting, background
// and every tile side rendered) and a repaint from warm caches (two buffer copies and one cached
// render copied per tile). A warm repaint has to fit in one frame at 60 Hz (16.7 ms).

#include "wall/Wall.h"

#include <QGuiApplication>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

const CRect kScreen(0, 0, 1920, 1080);

std::unique_ptr<CWall> MakeWall() {
    auto wall = std::make_unique<CWall>();
    wall->m_columns = 40;
    wall->m_rows = 40;
    wall->m_colour.SetRGB(255, 255, 255);
    wall->SetGradient(14);
    wall->UpdateBackgroundShades();
    for (int row = 0; row < 40; ++row) {
        for (int column = 0; column < 40; ++column) {
            tile* t = wall->AddTile(column, row, 1, 1);
            t->m_shape = BYTE(1 + (row + column) % 6);
            t->m_border = BYTE(row % 4);
            t->m_faceEdge = BYTE(column % 4);
            t->m_faceFill.SetRGB(200, 120 + column, 60 + row);
            t->m_markedFill.SetRGB(60, 200, 120);
            t->m_faceTextColour.SetRGB(0, 0, 0);
            t->m_faceText = QString::number(row * 40 + column + 1);
            t->m_marked = (row * column) % 5 == 1;
            t->m_shown = (row + column) % 9 != 0;
            t->UpdateShades();
        }
    }
    return wall;
}

// The document's page drawing: lay out and fit when stale, background, tiles, copy to the screen.
void DrawPage(CWall& wall, QImage& screen) {
    if (wall.m_buffersStale) {
        wall.LayoutTiles(kScreen);
        wall.ScaleTileFonts(kScreen);
        wall.CreateBuffers(kScreen);
        wall.RenderToDC(kScreen, 0);
    }
    {
        QPainter g(&wall.m_wallBuffer);
        wall.BlitBuffer(g, kScreen);
        wall.DrawTiles(g, kScreen, 1);
    }
    QPainter s(&screen);
    s.setCompositionMode(QPainter::CompositionMode_Source);
    s.drawImage(0, 0, wall.m_wallBuffer);
}

void ColdRender(benchmark::State& state) {
    auto wall = MakeWall();
    QImage screen(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        wall->ReleaseBuffers(); // every tile render and both buffers stale
        DrawPage(*wall, screen);
        benchmark::DoNotOptimize(screen.constBits());
    }
}

void WarmRepaint(benchmark::State& state) {
    auto wall = MakeWall();
    QImage screen(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    DrawPage(*wall, screen);
    for (auto _ : state) {
        DrawPage(*wall, screen);
        benchmark::DoNotOptimize(screen.constBits());
    }
}

} // namespace

BENCHMARK(ColdRender)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(WarmRepaint)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
