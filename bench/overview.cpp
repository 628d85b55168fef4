// The page overview and paging through long activities.
//
// On the real program (the application object's start, an activity file opened through it):
// - LongActivityOverview: an activity of 100 pages, each of 4 x 3 word tiles with a 640 x 480
//   photograph on one tile and a pen stroke, saved and opened as a teacher does; then the page
//   overview command. Figures: the time until every page's thumbnail is on the overview (goal
//   1 s on a machine of 8 cores), the longest the window did not answer meanwhile (a timer
//   every 2 ms measures it; goal 100 ms), a warm redraw of the shown overview (goal one frame at
//   60 Hz, 16.7 ms), and the memory the overview keeps once shown and after going back to the
//   page: at most, for each page, a thumbnail and one 640 x 480 rendering picture.
// - VisitEveryPage: the same activity, opened, then Next Page through every page, each drawn:
//   the memory afterwards is at most 1.5 times what it was after opening.
// Memory is given both as the heap in use (counted by the allocator below) and as the
// process's resident memory; the goals hold for both.
//
// On the document alone, 30 pages of 40 x 40 tiles at 1920 x 1080: a warm redraw from the kept
// thumbnails (one frame, 16.7 ms), one step of a thumbnail drag (2 ms), and the cold rebuild of
// every page's thumbnail on all cores (reported per page). Each is also given as a ratio to one
// copy of a full 1920 x 1080 frame, the least any redraw of the screen costs.
//
// The checks: every thumbnail the overview shows is its page's and shows the page's photograph,
// and every page visited shows its photograph. Under ZK_BENCH_HOLLOW_INPUT the pages have no
// photograph, and the run must fail. A measured run whose goals are not met fails too (its exit
// status); a checks-only run (few pages) judges no time and no memory.

#include "BenchEnvironment.h"
#include "BenchSupport.h"
#include "CountingAllocator.h"
#include "StartSandbox.h"
#include "app/ZephkoraApp.h"
#include "document/ZephkoraDoc.h"
#include "platform/framework/CommandRouter.h"
#include "services/CommandIds.h"
#include "tests/support/TestDocHosts.h"
#include "ui/MainFrame.h"
#include "ui/ThumbsView.h"
#include "ui/ZephkoraView.h"
#include "wall/SketchArea.h"
#include "wall/SketchObject.h"
#include "wall/Wall.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPainter>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <random>
#include <unistd.h>

namespace {

const CRect kScreen(0, 0, 1920, 1080);
const int kPages = MeasuredOrChecked(30, 2);
const int kLongPages = MeasuredOrChecked(100, 4);
constexpr int kRenderBytes = 640 * 480 * 4;
double g_baselineNs = 0;
bool g_goalMissed = false;

// --- the long activity ---------------------------------------------------------------------

// The photograph's mark, which its page's thumbnail and drawing must show.
const QColor kMark(255, 0, 255);

bool IsMark(QRgb p) {
    return qRed(p) > 200 && qGreen(p) < 70 && qBlue(p) > 200;
}

bool ShowsMark(const QImage& image, const QRect& area) {
    const QImage pixels = image.convertToFormat(QImage::Format_ARGB32);
    const QRect r = area.intersected(pixels.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (IsMark(pixels.pixel(x, y)))
                return true;
    return false;
}

// A 640 x 480 photograph of its own for each page, as a camera's JPEG: noise over soft colour,
// with the mark over its left third.
QString MakePhoto(const QString& folder, int n) {
    std::mt19937 random(unsigned(n) + 11);
    QImage photo(640, 480, QImage::Format_RGB32);
    for (int y = 0; y < 480; ++y) {
        auto* line = reinterpret_cast<QRgb*>(photo.scanLine(y));
        for (int x = 0; x < 640; ++x) {
            const int noise = int(random() % 48);
            line[x] = qRgb((x / 3 + noise + n) & 0xFF, (y / 2 + noise) & 0xFF, (x + y) / 5 + noise);
        }
    }
    QPainter(&photo).fillRect(0, 0, 214, 480, kMark);
    const QString path = folder + QStringLiteral("/photo%1.jpg").arg(n);
    if (!photo.save(path, "JPEG", 85))
        BenchEnvironment::Fail(QStringLiteral("cannot write the photograph %1").arg(path));
    return path;
}

std::unique_ptr<CWall> MakeLongPage(const QString& mediaFolder, const QString& photo, int n) {
    auto wall = std::make_unique<CWall>(mediaFolder);
    wall->m_columns = 4;
    wall->m_rows = 3;
    wall->m_colour.SetRGB(BYTE(80 + n % 100), 140, 200);
    wall->UpdateBackgroundShades();
    const char* words[] = {"apple", "river", "mountain", "seven", "Paris", "photosynthesis"};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 4; ++column) {
            tile* t = wall->AddTile(column, row, 1, 1);
            t->m_faceText = QString::fromLatin1(words[(row * 4 + column + n) % 6]);
            t->m_faceFill.SetRGB(240, 220, BYTE(120 + column * 30));
            t->UpdateShades();
        }
    }
    if (!HollowInput())
        wall->GetTile(5)->GetUnmarkedImage()->Load(photo, CwImage::AspectFit);
    auto stroke = std::make_unique<CSketchPen>(wall->m_sketch.get(), 200.0f, 300.0f);
    for (int i = 1; i <= 40; ++i)
        stroke->AddPoint(200.0f + 25.0f * float(i), 300.0f + float((i * 37) % 90));
    stroke->SetLineWidth(12.0f);
    stroke->RecalcBounds();
    wall->m_sketch->AddObject(std::move(stroke));
    return wall;
}

// The activity written once to a file, as a teacher's saved activity.
struct LongActivity {
    LongActivity() {
        const QString photos = dir.path() + "/photos";
        BenchEnvironment::MakeFolder(photos);
        TestDocHosts hosts;
        auto doc = std::make_unique<CZephkoraDoc>(hosts);
        doc->m_pages.clear();
        for (int n = 0; n < kLongPages; ++n)
            doc->m_pages.push_back(MakeLongPage(doc->m_strTempFolder, MakePhoto(photos, n), n));
        doc->m_pWall = doc->m_pages.front().get();
        doc->m_nPage = 0;
        doc->m_strActivityId = QStringLiteral("1");
        file = dir.path() + "/long.zkf";
        doc->SetPathName(file);
        if (!doc->OnFileSave())
            BenchEnvironment::Fail(QStringLiteral("cannot save the long activity %1").arg(file));
    }
    BenchFolder dir;
    QString file;
};

LongActivity& Long() {
    static LongActivity activity;
    return activity;
}

double ResidentMB() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / (1 << 20) : 0;
}

double HeapMB() {
    return double(g_live.load()) / (1 << 20);
}

// Runs the event loop until done() or the limit; the longest the loop was away meanwhile (a
// 2 ms timer's largest lateness) goes into *stallMs.
template <typename Done> bool RunUntil(Done done, int limitMs, double* stallMs = nullptr) {
    QEventLoop loop;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    probe.setInterval(2);
    QElapsedTimer since;
    QElapsedTimer total;
    bool reached = false;
    QObject::connect(&probe, &QTimer::timeout, &loop, [&] {
        const double gap = double(since.nsecsElapsed()) / 1e6;
        if (stallMs)
            *stallMs = std::max(*stallMs, gap - 2.0);
        if (done()) {
            reached = true;
            loop.quit();
        } else if (total.elapsed() > limitMs) {
            loop.quit();
        }
        since.restart();
    });
    since.start();
    total.start();
    probe.start();
    loop.exec();
    return reached;
}

void Settle(int ms) {
    RunUntil([] { return false; }, ms);
}

// The program started afresh with the long activity opened through it and its first page drawn.
struct OpenedProgram {
    explicit OpenedProgram(benchmark::State& state) : sandbox(QStringLiteral("zkoverview")) {
        if (!app.InitInstance()) {
            state.SkipWithError("the start failed");
            return;
        }
        app.m_newsEnabled = false;
        frame = app.GetMainFrame();
        doc = dynamic_cast<CZephkoraDoc*>(app.OpenActivity(Long().file));
        if (!frame || !doc || doc->GetPageCount() != kLongPages) {
            state.SkipWithError("the long activity did not open");
            doc = nullptr;
            return;
        }
        view = dynamic_cast<CZephkoraView*>(doc->GetFirstView());
        RunUntil([&] { return view && view->m_bActive == 1 && doc->m_bRelaid == 0; }, 10000);
        Settle(MeasuredOrChecked(300, 50));
    }
    ~OpenedProgram() {
        if (frame) {
            app.CloseAllDocuments(false);
            frame->close();
        }
        app.ExitInstance();
        QCoreApplication::processEvents();
    }
    bool Ready() const { return doc && view; }

    StartSandbox sandbox;
    CZephkoraApp app;
    CMainFrame* frame = nullptr;
    CZephkoraDoc* doc = nullptr;
    CZephkoraView* view = nullptr;
};

// Whether the overview shows every page's own thumbnail, numbered, at its place.
bool EveryThumbnailShown(CZephkoraDoc* doc, CThumbsView* overview) {
    if (!overview || doc->m_thumbRects.size() != doc->GetPageCount())
        return false;
    for (int j = 0; j < doc->GetPageCount(); ++j) {
        const CRect r = doc->m_thumbRects[j];
        const CWall* page = doc->GetPage(j);
        if (!page->IsThumbnailSize(r.Width(), r.Height()) || page->GetThumbnailNumber() != j + 1)
            return false;
    }
    const QImage& surface = overview->Surface();
    for (int j = 0; j < doc->GetPageCount(); ++j) {
        const QImage& thumb = doc->GetPage(j)->GetThumbnailBitmap();
        if (surface.copy(doc->m_thumbRects[j].ToQRect()).convertToFormat(thumb.format()) != thumb)
            return false;
    }
    return true;
}

// A goal missed fails the run by its exit status, and the case keeps its figures in the output:
// bench/ratio_goals.sh judges its ratios whatever this machine made of the times.
void Judge(bool met, const char* what) {
    if (met || ChecksOnly())
        return;
    std::printf("GOAL NOT MET: %s\n", what);
    g_goalMissed = true;
}

// What the process holds, in MB: its heap in use and its resident memory.
struct Memory {
    double heap = 0;
    double resident = 0;
};

// The memory once the program has come to rest after what it just did.
Memory SettledMemory() {
    Settle(MeasuredOrChecked(300, 50));
    return {HeapMB(), ResidentMB()};
}

// Runs measure once an iteration, on the long activity opened in a program started afresh, with
// the memory the program held once the activity was open.
template <typename Measure> void OnOpenedActivity(benchmark::State& state, Measure measure) {
    for (auto _ : state) {
        OpenedProgram program(state);
        if (!program.Ready())
            return;
        if (!measure(program, Memory{HeapMB(), ResidentMB()}))
            return;
    }
}

void LongActivityOverview(benchmark::State& state) {
    OnOpenedActivity(state, [&](OpenedProgram& program, const Memory& opened) {
        CZephkoraDoc* doc = program.doc;

        QElapsedTimer clock;
        clock.start();
        const double commandMs = TimeMs([] { CCommandRouter::Instance().Execute(ID_VIEW_PAGE_OVERVIEW); });
        CThumbsView* overview = program.frame->GetOverview();
        double loopStallMs = 0;
        const bool arrived =
            RunUntil([&] { return EveryThumbnailShown(doc, overview); }, 60000, &loopStallMs);
        const double stallMs = std::max(commandMs, loopStallMs);
        const double firstMs = double(clock.nsecsElapsed()) / 1e6;
        if (!overview || !arrived) {
            state.SkipWithError("the overview did not show every page's thumbnail");
            return false;
        }
        for (int j = 0; j < doc->GetPageCount(); ++j) {
            if (!ShowsMark(overview->Surface(), doc->m_thumbRects[j].ToQRect())) {
                state.SkipWithError("a thumbnail does not show its page's photograph");
                return false;
            }
        }
        const Memory shown = SettledMemory();

        // The warm redraw: the shown overview painted again from its thumbnails.
        std::vector<double> redraws;
        for (int i = 0; i < MeasuredOrChecked(31, 1); ++i)
            redraws.push_back(TimeMs([&] { overview->repaint(); }));
        const double warmMs = Median(redraws);

        program.frame->LeaveOverview();
        const Memory back = SettledMemory();

        const CRect r = doc->m_thumbRects[0];
        const double allowedMB =
            double(doc->GetPageCount()) * double(r.Width() * r.Height() * 4 + kRenderBytes) / (1 << 20);
        state.counters["first_ms"] = firstMs;
        state.counters["stall_ms"] = stallMs;
        state.counters["warm_ms"] = warmMs;
        state.counters["kept_MB"] = shown.heap - opened.heap;
        state.counters["kept_back_MB"] = back.heap - opened.heap;
        state.counters["allowed_MB"] = allowedMB;
        state.counters["rss_kept_MB"] = shown.resident - opened.resident;
        state.counters["rss_back_MB"] = back.resident - opened.resident;
        // The goal as one figure: the most kept, of heap and resident memory, once shown and after
        // going back, over what is allowed (at most 1).
        const double keptMB = std::max({shown.heap - opened.heap, back.heap - opened.heap,
                                        shown.resident - opened.resident, back.resident - opened.resident});
        state.counters["kept_ratio"] = allowedMB > 0 ? keptMB / allowedMB : 0;
        std::printf("overview command %.1f ms, longest stall after it %.1f ms\n", commandMs, loopStallMs);
        std::printf(
            "overview of %d pages on %d cores: first %.0f ms, longest stall %.1f ms, warm redraw %.2f ms; "
            "kept %.1f MB heap (%.1f MB after going back; allowed %.1f MB), resident %.0f -> %.0f -> %.0f "
            "MB\n",
            doc->GetPageCount(), QThread::idealThreadCount(), firstMs, stallMs, warmMs,
            shown.heap - opened.heap, back.heap - opened.heap, allowedMB, opened.resident, shown.resident,
            back.resident);
        // The time to the first overview is a goal for a machine of 8 cores; on fewer it is shown.
        if (QThread::idealThreadCount() >= 8)
            Judge(firstMs <= 1000, "the first overview took over 1 s");
        else
            std::printf("first overview not judged: the goal is for 8 cores, this machine has %d\n",
                        QThread::idealThreadCount());
        Judge(stallMs <= 100, "the window did not answer for over 100 ms");
        Judge(warmMs <= 16.7, "the warm redraw took over one frame");
        Judge(shown.heap - opened.heap <= allowedMB && back.heap - opened.heap <= allowedMB &&
                  shown.resident - opened.resident <= allowedMB &&
                  back.resident - opened.resident <= allowedMB,
              "the overview keeps more than a thumbnail and a rendering picture a page");
        return true;
    });
}

void VisitEveryPage(benchmark::State& state) {
    OnOpenedActivity(state, [&](OpenedProgram& program, const Memory& opened) {
        CZephkoraDoc* doc = program.doc;
        QElapsedTimer clock;
        clock.start();
        for (int j = 1; j < doc->GetPageCount(); ++j) {
            CCommandRouter::Instance().Execute(ID_PAGE_NEXT);
            program.view->repaint();
            QCoreApplication::processEvents();
            if (doc->m_nPage != j || !ShowsMark(program.view->Surface(), program.view->Surface().rect())) {
                state.SkipWithError("a page visited does not show its photograph");
                return false;
            }
        }
        const double visitMs = double(clock.nsecsElapsed()) / 1e6 / std::max(1, doc->GetPageCount() - 1);
        const Memory after = SettledMemory();
        state.counters["ms_per_page"] = visitMs;
        state.counters["heap_opened_MB"] = opened.heap;
        state.counters["heap_after_MB"] = after.heap;
        state.counters["heap_ratio"] = after.heap / opened.heap;
        state.counters["rss_opened_MB"] = opened.resident;
        state.counters["rss_after_MB"] = after.resident;
        state.counters["rss_ratio"] = after.resident / opened.resident;
        std::printf(
            "every page of %d visited, %.1f ms a page: heap %.0f -> %.0f MB (%.2f x), resident %.0f -> %.0f "
            "MB (%.2f x)\n",
            doc->GetPageCount(), visitMs, opened.heap, after.heap, after.heap / opened.heap, opened.resident,
            after.resident, after.resident / opened.resident);
        Judge(after.heap <= 1.5 * opened.heap && after.resident <= 1.5 * opened.resident,
              "visiting every page grew the memory over 1.5 times");
        return true;
    });
}

// --- the overview of the document alone ------------------------------------------------------

std::unique_ptr<CWall> MakeWall(const QString& folder, int page) {
    auto wall = std::make_unique<CWall>(folder);
    wall->m_columns = 40;
    wall->m_rows = 40;
    wall->m_colour.SetRGB(BYTE(150 + page * 3), 255, 255);
    wall->SetGradient(14);
    wall->UpdateBackgroundShades();
    for (int row = 0; row < 40; ++row) {
        for (int column = 0; column < 40; ++column) {
            tile* t = wall->AddTile(column, row, 1, 1);
            t->m_shape = BYTE(1 + (row + column) % 6);
            t->m_faceFill.SetRGB(200, 120 + column, 60 + row);
            t->m_faceTextColour.SetRGB(0, 0, 0);
            t->m_faceText = QString::number(row * 40 + column + 1);
            t->UpdateShades();
        }
    }
    return wall;
}

std::unique_ptr<CZephkoraDoc> MakeActivity(const CDocHosts& hosts) {
    auto doc = std::make_unique<CZephkoraDoc>(hosts);
    doc->DeleteAllPages();
    for (int i = 0; i < kPages; ++i)
        doc->m_pages.push_back(MakeWall(doc->m_strTempFolder, i));
    doc->m_nPage = 0;
    doc->m_pWall = doc->m_pages.front().get();
    return doc;
}

QImage MakeScreen() {
    QImage screen(kScreen.Width(), kScreen.Height(), QImage::Format_ARGB32_Premultiplied);
    screen.fill(Qt::white);
    return screen;
}

// Every thumbnail drawn: the workers' finished, and the overview drawn again with them.
void DrawEveryThumbnail(CZephkoraDoc& doc, QImage& screen, bool rebuild) {
    QPainter dc(&screen);
    doc.DrawThumbnails(dc, kScreen, rebuild, CWallDrawContext::Plain());
    doc.FinishThumbnails();
    doc.DrawThumbnails(dc, kScreen, false, CWallDrawContext::Plain());
}

template <typename Body> void Timed(benchmark::State& state, Body body) {
    TimedAgainstFrameCopy(state, g_baselineNs, body);
}

void FrameCopyBaseline(benchmark::State& state) {
    QImage screen = MakeScreen();
    const QImage frame = MakeScreen();
    Timed(state, [&] {
        CopyFrame(screen, frame);
        benchmark::DoNotOptimize(screen.constBits());
    });
}

void WarmOverviewRedraw(benchmark::State& state) {
    TestDocHosts hosts;
    auto doc = MakeActivity(hosts);
    QImage screen = MakeScreen();
    DrawEveryThumbnail(*doc, screen, true);
    if (doc->m_thumbRects.size() != kPages || Blank(screen)) {
        state.SkipWithError("the overview did not draw every page");
        return;
    }
    Timed(state, [&] {
        QPainter dc(&screen);
        doc->DrawThumbnails(dc, kScreen, false, CWallDrawContext::Plain());
        dc.end();
        benchmark::DoNotOptimize(screen.constBits());
    });
}

void OverviewDragStep(benchmark::State& state) {
    TestDocHosts hosts;
    auto doc = MakeActivity(hosts);
    QImage screen = MakeScreen();
    DrawEveryThumbnail(*doc, screen, true);
    const CRect first = doc->m_thumbRects[0];
    const int x = (first.left + first.right) / 2;
    const int y = (first.top + first.bottom) / 2;
    doc->OverviewLButtonDown(x, y);
    int step = 0;
    Timed(state, [&] {
        // Back and forth across the page, as a hand drags.
        const int k = 20 + (step++ % 60) * 10;
        QPainter dc(&screen);
        doc->OverviewDrag(dc, x + k, y + k / 3);
        dc.end();
        benchmark::DoNotOptimize(screen.constBits());
    });
}

void ColdOverviewRebuild(benchmark::State& state) {
    TestDocHosts hosts;
    auto doc = MakeActivity(hosts);
    QImage screen = MakeScreen();
    QElapsedTimer clock;
    qint64 total = 0;
    Timed(state, [&] {
        clock.start();
        DrawEveryThumbnail(*doc, screen, true);
        total += clock.nsecsElapsed();
        benchmark::DoNotOptimize(screen.constBits());
    });
    bool every = doc->m_thumbRects.size() == kPages;
    for (int j = 0; every && j < kPages; ++j)
        every = doc->GetPage(j)->GetThumbnailNumber() == j + 1;
    if (!every)
        state.SkipWithError("the rebuild did not draw every page");
    if (state.iterations() > 0)
        state.counters["ms_per_page"] = double(total) / double(state.iterations()) / kPages / 1e6;
}

// The baseline once before the benchmarks, so every ratio has it.
void MeasureBaseline() {
    QImage screen = MakeScreen();
    const QImage frame = MakeScreen();
    g_baselineNs = FrameCopyNs(screen, frame);
}

} // namespace

// Paging first, while the process's memory is as after a start.
BENCHMARK(VisitEveryPage)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(LongActivityOverview)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(FrameCopyBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(WarmOverviewRedraw)->Unit(benchmark::kMillisecond);
BENCHMARK(OverviewDragStep)->Unit(benchmark::kMillisecond);
BENCHMARK(ColdOverviewRebuild)->Unit(benchmark::kMillisecond)->Apply(MinTimeOrOnce<2000>);

int main(int argc, char** argv) {
    const BenchEnvironment environment;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    BenchEnvironment::RequireData({"language/*.xml"});
    BenchEnvironment::RequireTextFonts();
    MeasureBaseline();
    // Written before any start's sandbox, whose temporary folder goes with it.
    Long();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return g_goalMissed ? 1 : 0;
}
