// The worksheet dialog's preview is drawn again on every keystroke in its text boxes: a repaint of
// a sheet of 6 copies of a page of 40 tiles, at the preview's size, has to stay under 150 ms.
// Each copy renders the page at least 800 x 600 before shrinking it, so the baseline measured in
// the same run is one render of the page at 800 x 600 the way the sheet makes it (a copy of the
// page laid out and drawn in print colours): the repaint costs about six of those.

#include "BenchEnvironment.h"
#include "BenchSupport.h"
#include "ui/WorksheetPrint.h"
#include "wall/Wall.h"
#include "wizard/WizardSettings.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

namespace {

double g_baselineNs = 0;

void FillWall(CWall& wall) {
    wall.m_columns = 8;
    wall.m_rows = 5;
    wall.m_colour.SetRGB(200, 230, 255);
    wall.SetGradient(14);
    wall.UpdateBackgroundShades();
    for (int row = 0; row < 5; ++row) {
        for (int column = 0; column < 8; ++column) {
            tile* t = wall.AddTile(column, row, 1, 1);
            t->m_shape = BYTE(1 + (row + column) % 6);
            t->m_faceFill.SetRGB(200, 120 + column * 10, 60 + row * 20);
            t->m_faceText = QStringLiteral("word %1").arg(row * 8 + column + 1);
            t->UpdateShades();
        }
    }
}

void Options(CWizardSettings& options, int copies) {
    WorksheetOptions::Title(options) = QStringLiteral("Adding fractions");
    WorksheetOptions::Header(options) = QStringLiteral("Name: ____________  Class: ______");
    WorksheetOptions::Footer(options) = QStringLiteral("Colour every tile that shows a half.");
    WorksheetOptions::DateFlag(options) = 1;
    WorksheetOptions::PlainFlag(options) = 1;
    WorksheetOptions::CopiesPerPage(options) = BYTE(copies);
}

// A preview repaint: the white page, its frame and the sheet, at the dialog's preview size.
void Repaint(QImage& preview, const CWall& wall, const CWizardSettings& options) {
    QPainter dc(&preview);
    dc.fillRect(preview.rect(), Qt::white);
    dc.drawRect(preview.rect().adjusted(0, 0, -1, -1));
    CPrintWorksheet::DrawSheet(dc, CRect(0, 0, preview.width(), preview.height()), wall, options,
                               CWallDrawContext::Plain());
}

template <typename Body> void Timed(benchmark::State& state, Body body) {
    QElapsedTimer clock;
    qint64 total = 0;
    for (auto _ : state) {
        clock.start();
        body();
        total += clock.nsecsElapsed();
    }
    if (state.iterations() > 0 && g_baselineNs > 0)
        state.counters["x_one_page_render"] = double(total) / double(state.iterations()) / g_baselineNs;
}

// One copy of the page on a sheet whose picture is exactly 800 x 600: a single render, no scaling.
void OnePageRender(QImage& sheet, const CWall& wall, const CWizardSettings& options) {
    QPainter dc(&sheet);
    CPrintWorksheet::DrawSheet(dc, CRect(0, 0, sheet.width(), sheet.height()), wall, options,
                               CWallDrawContext::Plain());
}

void SinglePageBaseline(benchmark::State& state) {
    CWall wall;
    FillWall(wall);
    CWizardSettings options;
    Options(options, 1);
    WorksheetOptions::Title(options).clear();
    WorksheetOptions::Header(options).clear();
    WorksheetOptions::Footer(options).clear();
    WorksheetOptions::DateFlag(options) = 0;
    // Width w gives a margin w / 20 and a picture w * 0.9 wide: 889 gives 800 x 600.
    QImage sheet(889, 1200, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(Qt::white);
    Timed(state, [&] {
        OnePageRender(sheet, wall, options);
        benchmark::DoNotOptimize(sheet.constBits());
    });
    if (Blank(sheet))
        state.SkipWithError("the page was not drawn on the sheet");
}

void SixCopyPreviewRepaint(benchmark::State& state) {
    CWall wall;
    FillWall(wall);
    CWizardSettings options;
    Options(options, 6);
    QImage preview(271, 350, QImage::Format_ARGB32_Premultiplied);
    Timed(state, [&] {
        Repaint(preview, wall, options);
        benchmark::DoNotOptimize(preview.constBits());
    });
    // Inside the frame: the sheets, not the white page alone.
    if (Blank(preview.copy(preview.rect().adjusted(1, 1, -1, -1))))
        state.SkipWithError("the preview shows no sheet");
}

void MeasureBaseline() {
    CWall wall;
    FillWall(wall);
    CWizardSettings options;
    Options(options, 1);
    WorksheetOptions::Title(options).clear();
    WorksheetOptions::Header(options).clear();
    WorksheetOptions::Footer(options).clear();
    WorksheetOptions::DateFlag(options) = 0;
    QImage sheet(889, 1200, QImage::Format_ARGB32_Premultiplied);
    for (int i = 0; i < 3; ++i)
        OnePageRender(sheet, wall, options);
    constexpr int kRounds = 10;
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < kRounds; ++i)
        OnePageRender(sheet, wall, options);
    g_baselineNs = double(clock.nsecsElapsed()) / kRounds;
}

} // namespace

BENCHMARK(SinglePageBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(SixCopyPreviewRepaint)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    const BenchEnvironment environment;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    BenchEnvironment::RequireTextFonts();
    MeasureBaseline();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
