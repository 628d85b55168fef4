// The creation wizard's dialog, each case beside a baseline measured in the same run:
// - OpenKindList: the dialog opened for a new activity (mode 0): the nineteen sample walls
//   generated and rendered at the preview size and scaled into their 60 x 42 icons, every option
//   control made. Target: well under 500 ms. Baseline: a plain QPainter drawing of nineteen 4 x 4
//   grids of rounded tiles at 295 x 225, each scaled smoothly to 60 x 42.
// - SamplePreview/kind: one kind's sample record generated into a wall and rendered as the preview
//   draws it (295 x 225 from cold buffers). Target: well under the 100 ms of the preview's timer.
//   Baseline: one plain 4 x 4 grid of rounded tiles with texts at 295 x 225.
// Counters: ms (median time of one run), baseline_ms, ratio = ms / baseline_ms.

#include "BenchSupport.h"
#include "platform/drawing/Fonts.h"
#include "wall/Wall.h"
#include "wizard/CreateDlg.h"

#include <QApplication>
#include <QPainter>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <vector>

namespace {

QImage PlainGrid() {
    static const QFont font = MakePixelFont(QStringLiteral("Tahoma"), 24);
    QImage image = MakeDrawingImage(CCreateDlg::kPreviewWidth, CCreateDlg::kPreviewHeight);
    image.fill(Qt::white);
    QPainter g(&image);
    g.setRenderHint(QPainter::Antialiasing, true);
    g.setRenderHint(QPainter::TextAntialiasing, true);
    g.setFont(font);
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column) {
            const QRectF box(295.0 * column / 4 + 1, 225.0 * row / 4 + 1, 295.0 / 4 - 2, 225.0 / 4 - 2);
            g.setPen(QPen(QColor(60, 0, 0), 1));
            g.setBrush(QColor(200, 120 + 10 * column, 60 + 10 * row));
            g.drawRoundedRect(box, 6, 6);
            g.setPen(Qt::black);
            g.drawText(box, Qt::AlignCenter, QString::number(row * 4 + column + 1));
        }
    return image;
}

void ReportAgainst(benchmark::State& state, const std::vector<double>& times, double baseline) {
    const double ms = Median(times);
    state.counters["ms"] = ms;
    state.counters["baseline_ms"] = baseline;
    state.counters["ratio"] = baseline > 0 ? ms / baseline : 0;
}

void OpenKindList(benchmark::State& state) {
    const double baseline = MedianMs(
        [] {
            for (int k = 0; k < kWizardKindCount; ++k)
                benchmark::DoNotOptimize(
                    PlainGrid().scaled(60, 42, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        },
        5);
    std::vector<double> times;
    for (auto _ : state) {
        CWall wall;
        CWizardSettings document;
        bool icons = false;
        times.push_back(TimeMs([&] {
            CCreateDlg dialog;
            dialog.OpenMode = 0;
            dialog.DocumentSettings = &document;
            dialog.NewWall = &wall;
            dialog.OnInitDialog();
            benchmark::DoNotOptimize(dialog.GetIcon(18).constBits());
            icons = !dialog.GetIcon(18).isNull();
        }));
        if (!icons)
            state.SkipWithError("the kind list has no sample icons");
    }
    ReportAgainst(state, times, baseline);
}

void SamplePreview(benchmark::State& state) {
    const int kind = int(state.range(0));
    const double baseline = MedianMs([] { benchmark::DoNotOptimize(PlainGrid().constBits()); }, 9);
    std::vector<double> times;
    for (auto _ : state) {
        CWall wall;
        CWizardSettings record;
        record.kind = kind;
        CCreateDlg::FillSampleRecord(record, kind);
        QImage preview;
        CWall* shown = &wall;
        times.push_back(TimeMs([&] {
            wall.GenerateFromWizard(record);
            // The quiz previews its question page.
            shown = record.quizWalls && !record.quizWalls->isEmpty() ? record.quizWalls->first() : &wall;
            preview = CCreateDlg::RenderWall(*shown);
            benchmark::DoNotOptimize(preview.constBits());
        }));
        if (preview.isNull())
            state.SkipWithError("the sample was not previewed");
    }
    ReportAgainst(state, times, baseline);
}

} // namespace

BENCHMARK(OpenKindList)->Unit(benchmark::kMillisecond)->Iterations(MeasuredOrChecked(5, 1));
BENCHMARK(SamplePreview)
    ->DenseRange(0, 18)
    ->ArgName("kind")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(MeasuredOrChecked(10, 1));

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
