// The creation wizard's dialog, each case beside a baseline measured in the same run:
// - OpenKindList: the dialog opened for a new activity (mode 0): the nineteen sample walls
//   generated and rendered at the preview size and scaled into their 60 x 42 icons, every option
//   control made. Target: well under 500 ms. Baseline: a plain QPainter drawing of nineteen 4 x 4
//   grids of rounded tiles at 295 x 225, each scaled smoothly to 60 x 42.
// - SamplePreview/kind: one kind's sample built again by the dialog, with the colour scheme the
//   dialog gave its record: generated into a wall, rendered as the preview draws it (295 x 225
//   from cold buffers) and scaled into its icon. Target: well under the 100 ms of the preview's
//   timer. Baseline: one plain 4 x 4 grid of rounded tiles with texts at 295 x 225.
// Counters: ms (median time of one run), baseline_ms, ratio = ms / baseline_ms.
// A sample drawn in one colour (a wall without its scheme draws black) fails the run, and so does
// a sample whose record names a picture that its tiles do not show (the picture grid's every part,
// the track's end picture). Each check has its own hollow input (ZK_BENCH_HOLLOW_INPUT):
// "no_scheme" takes the dialog's schemes away, "damaged_photo" gives a data folder whose sample
// photograph is no picture; each must fail the run by its check. The run keeps its settings,
// temporary and runtime folders (where the picture grid writes its parts) in a folder of its own,
// and stops at once when the data folder has no sample photograph at all.

#include "BenchEnvironment.h"
#include "BenchSupport.h"
#include "StartSandbox.h"
#include "platform/Paths.h"
#include "platform/drawing/Fonts.h"
#include "wall/Tile.h"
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

// The dialog draws its schemes from the sources it is given; the plain ones are its own presets.
// The hollow input gives it sources without a scheme.
class NoSchemes : public CWizardSources {
public:
    const CScheme* Scheme(int) const override { return nullptr; }
};

const CWizardSources& DialogSources() {
    static const NoSchemes none;
    return HollowInput("no_scheme") ? static_cast<const CWizardSources&>(none) : CWizardSources::Plain();
}

// The picture the dialog's preview shows of kind's sample, at the preview size.
QImage SamplePicture(const CCreateDlg& dialog, WizardKind kind) {
    CWall* shown = kind == WizardKind::Quiz ? dialog.GetQuizSampleWall() : dialog.GetSampleWall(kind);
    return shown ? CCreateDlg::RenderWall(*shown, CWallDrawContext::Plain()) : QImage();
}

// How many tiles of kind's sample must show a picture: every part of the picture grid (its
// record's rows and columns), the end tile of the track.
int PicturedTilesAsked(const CWizardSettings& record, WizardKind kind) {
    if (kind == WizardKind::PictureGrid)
        return int(record.rows) * int(record.columns);
    if (kind == WizardKind::Track)
        return 1;
    return 0;
}

int PicturedTiles(const CWall* wall) {
    if (!wall)
        return 0;
    return int(std::count_if(wall->Tiles().begin(), wall->Tiles().end(),
                             [](tile* t) { return t && !t->m_coverPicture.GetHBITMAP().isNull(); }));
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
    int plainIcons = 0;
    for (auto _ : state) {
        CWall wall;
        CWizardSettings document;
        // The icons outlive the dialog (they share its pictures): a copy costs no drawing.
        std::vector<QImage> icons(kWizardKindCount);
        times.push_back(TimeMs([&] {
            CCreateDlg dialog(nullptr, DialogSources());
            dialog.m_openMode = WizardOpenMode::New;
            dialog.m_documentSettings = &document;
            dialog.m_newWall = &wall;
            dialog.OnInitDialog();
            benchmark::DoNotOptimize(dialog.GetIcon(WizardKind::StyledGrid).constBits());
            for (WizardKind k : kWizardKinds)
                icons[KindIndex(k)] = dialog.GetIcon(k);
        }));
        plainIcons =
            int(std::count_if(icons.begin(), icons.end(), [](const QImage& icon) { return Blank(icon); }));
    }
    if (plainIcons > 0)
        state.SkipWithError("some sample icons are missing or of one colour");
    ReportAgainst(state, times, baseline);
}

void SamplePreview(benchmark::State& state) {
    const WizardKind kind = WizardKindAt(int(state.range(0)));
    const double baseline = MedianMs([] { benchmark::DoNotOptimize(PlainGrid().constBits()); }, 9);
    // The dialog opened on this kind alone: its record has its scheme and its sample wall exists.
    CWall wall;
    CWizardSettings document;
    CCreateDlg dialog(nullptr, DialogSources());
    dialog.m_openMode = WizardOpenMode::New;
    dialog.m_preselectedKind = kind;
    dialog.m_documentSettings = &document;
    dialog.m_newWall = &wall;
    dialog.OnInitDialog();
    std::vector<double> times;
    for (auto _ : state) {
        times.push_back(TimeMs([&] {
            dialog.BuildSampleWall(kind);
            benchmark::DoNotOptimize(dialog.GetIcon(kind).constBits());
        }));
    }
    const int asked = PicturedTilesAsked(dialog.GetKindSettings(kind), kind);
    const int pictured = PicturedTiles(dialog.GetSampleWall(kind));
    if (Blank(SamplePicture(dialog, kind)) || Blank(dialog.GetIcon(kind)))
        state.SkipWithError("the sample was previewed in one colour");
    else if (pictured < asked)
        state.SkipWithError(("the sample shows its picture on " + std::to_string(pictured) + " of " +
                             std::to_string(asked) + " tiles")
                                .c_str());
    else if (!dialog.GetKindSettings(kind).scheme)
        state.SkipWithError("the dialog gave the sample no colour scheme");
    ReportAgainst(state, times, baseline);
}

BENCHMARK(OpenKindList)->Unit(benchmark::kMillisecond)->Iterations(MeasuredOrChecked(5, 1));
BENCHMARK(SamplePreview)
    ->DenseRange(0, 18)
    ->ArgName("kind")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(MeasuredOrChecked(10, 1));

// The hollow input's data folder, in the run's folder: the program's own, its sample photograph an
// empty file.
void UseDataWithDamagedPhoto(const BenchEnvironment& environment) {
    const QDir data(GetAppFolder());
    const QString copy = environment.Path() + QStringLiteral("/data");
    BenchEnvironment::MakeFolder(copy + QStringLiteral("/clipart"));
    for (const QString& entry : data.entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
        if (entry != QLatin1String("clipart"))
            QFile::link(data.filePath(entry), copy + '/' + entry);
    QFile photo(copy + QStringLiteral("/clipart/photo.gif"));
    if (!photo.open(QIODevice::WriteOnly))
        BenchEnvironment::Fail(QStringLiteral("cannot write %1").arg(photo.fileName()));
    qputenv("ZEPHKORA_DATA_DIR", QFile::encodeName(copy));
}

} // namespace

int main(int argc, char** argv) {
    const BenchEnvironment environment;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    StartSandbox sandbox(QStringLiteral("bench-wizard-dialog"));
    QApplication app(argc, argv);
    BenchEnvironment::RequireData({"clipart/photo.gif"});
    BenchEnvironment::RequireTextFonts();
    if (HollowInput("damaged_photo"))
        UseDataWithDamagedPhoto(environment);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
