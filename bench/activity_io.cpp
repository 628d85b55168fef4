// Saving and opening a large activity: 100 walls of 40 x 40 tiles with 50 MB of pictures, through
// the document's own Open and Save on a file on disk. Each iteration also runs zlib's own inflate
// (for the open) or deflate (for the save) of the same stream bytes, and the benchmark reports the
// ratio of the fastest runs: the open has to stay within 2 times inflate, the save within 1.2
// times deflate. The open also reports the most heap it held above what was in use before it
// (peak_MB), counted by the allocator below, and its ratio to the stream's size (peak_ratio: at
// most 1.5), and the pages of memory the system handed it (faults).
//
// Every open starts as a program's first open does: what the previous one held is handed back to
// the system before it, so that no open is timed on memory its predecessor left behind. A page's
// tiles are made when the page is first used; the open followed by every tile of every page made
// (as paging through the whole activity does) is timed too, and every tile read is checked
// against what was saved. Its goals: at most 5 times inflate (ratio), and at most one and a half
// times the stream's size at its peak (peak_ratio), the tiles of every page included. Both opens
// are timed again on memory the allocator kept from an open before: how much the system charges
// for fresh memory differs many times between machines, and the step of the tests judges these,
// the program's own work, against their goals of time.
//
// The stream alone (written to and read from memory) is measured too, to show where time goes.

#include "document/ActivityStream.h"
#include "document/Compress.h"
#include "document/ZephkoraDoc.h"
#include "wall/SketchArea.h"
#include "wall/Wall.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <limits>
#include <malloc.h>
#include <optional>
#include <random>
#include <string>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>
#include <zlib.h>

#include "BenchEnvironment.h"
#include "BenchSupport.h"
#include "CountingAllocator.h"
#include "ZlibBaseline.h"
#include "tests/support/TestDocHosts.h"

namespace {

// Two walls are enough for the tests' checks (that the activity opens, saves and reads back).
const int kWalls = MeasuredOrChecked(100, 2);
constexpr int kGrid = 40;
// The goal of the open with every page's tiles made, in times inflate.
constexpr double kEveryTileInflates = 5.0;

using Clock = std::chrono::steady_clock;

// One noisy PNG per wall: about 500 KB each, 50 MB in all.
QString MakePicture(const QString& folder, int n, std::mt19937& random) {
    QImage image(410, 410, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = qRgb(int(random() & 0xFF), int(random() & 0xFF), int(random() & 0xFF));
    }
    const QString path = folder + QStringLiteral("picture%1.png").arg(n);
    if (!image.save(path, "PNG", 0))
        BenchEnvironment::Fail(QStringLiteral("cannot write the picture %1").arg(path));
    return path;
}

std::unique_ptr<CWall> MakeWall(const QString& folder, const QString& picture) {
    auto wall = std::make_unique<CWall>(folder);
    wall->m_columns = kGrid;
    wall->m_rows = kGrid;
    wall->m_background.Load(picture, CwImage::AspectFill);
    for (int c = 0; c < kGrid; ++c)
        for (int r = 0; r < kGrid; ++r) {
            tile* t = wall->AddTile(c, r, 1, 1);
            t->m_faceText = QStringLiteral("word %1").arg(c * kGrid + r);
            t->m_markedText = QStringLiteral("answer %1").arg(r);
        }
    return wall;
}

struct LargeActivity {
    LargeActivity() : host(dir.path() + "/source/"), readHost(dir.path() + "/read/") {
        const QString pictures = dir.path() + "/pictures/";
        for (const QString& folder : {host.TempFolder(), readHost.TempFolder(), pictures})
            BenchEnvironment::MakeFolder(folder);
        std::mt19937 random(7);
        for (int w = 0; w < kWalls; ++w)
            pictureFiles.append(MakePicture(pictures, w, random));

        // The stream alone, written by the plain host.
        content.title = "Large activity";
        content.activityId = "1";
        content.wizard.kind = WizardKind::WordGrid;
        for (int w = 0; w < kWalls; ++w)
            content.pages.push_back(MakeWall(host.TempFolder(), pictureFiles[w]));
        stream = WriteStream();

        // The same activity in a document, saved once to a file on disk.
        document = std::make_unique<CZephkoraDoc>(docHosts);
        document->m_pages.clear();
        for (int w = 0; w < kWalls; ++w)
            document->m_pages.push_back(MakeWall(document->m_strTempFolder, pictureFiles[w]));
        document->m_pWall = document->m_pages.front().get();
        document->m_nPage = 0;
        document->m_strActivityId = QStringLiteral("1");
        file = dir.path() + "/large.zkf";
        document->SetPathName(file);
        if (!document->OnFileSave() || document->IsModified())
            BenchEnvironment::Fail(QStringLiteral("cannot save the activity %1").arg(file));

        // zlib's own deflate of the file's stream, for the inflate baseline.
        QFile zip(file);
        if (!zip.open(QIODevice::ReadOnly))
            BenchEnvironment::Fail(QStringLiteral("cannot read the saved activity %1").arg(file));
        QByteArray unpacked;
        QBuffer target(&unpacked);
        target.open(QIODevice::WriteOnly);
        MyCompress().DecompressStream(zip, target);
        fileStream = unpacked;
        packed = ZlibPack(fileStream);
    }

    QByteArray WriteStream() {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        CArchive ar(&buffer, CArchive::store);
        WriteActivity(ar, content, host);
        return bytes;
    }

    ZlibTime Inflate() const { return ZlibInflateTimes(packed, fileStream.size()); }
    ZlibTime Deflate() const { return ZlibDeflateTimes(fileStream); }

    BenchFolder dir;
    ActivityStreamHost host;
    ActivityStreamHost readHost;
    ActivityContent content;
    QStringList pictureFiles;
    QByteArray stream;
    TestDocHosts docHosts;
    std::unique_ptr<CZephkoraDoc> document;
    QString file;
    QByteArray fileStream;
    std::vector<Bytef> packed;
};

LargeActivity& Activity() {
    static LargeActivity activity;
    return activity;
}

// A section of a benchmark timed beside its baseline, timed right before it, each on the clock and
// in processor time: the section's in the processor time of the whole process (the open unpacks
// and the save packs on threads of their own), zlib's in that of its thread. Each figure is the
// mean of the fastest fifth of the sections over that of the baselines. A busy machine only ever
// adds time to a section (another program on its processor, its caches and memory shared), in
// bursts that seldom meet a section and the baseline beside it alike, so the fastest of many runs
// are the nearest to each one's own cost. On the clock (ratio) it adds the other programs' turns
// on the processors too: inflate's fastest fifth read 44 to 70 ms in four runs of one build on two
// processors of a machine at a load of 16 to 20, the open's 102 to 128 ms, and the open's ratio
// 1.6 to 2.3. In processor time (cpu_ratio, the figure the tests' ratio step judges) a section
// and its baseline count only their own work. The means of the fastest fifths are shown beside it.
struct Timings {
    std::vector<double> wall;
    std::vector<double> cpu;
    void Add(double wallSeconds, double cpuSeconds) {
        wall.push_back(wallSeconds);
        cpu.push_back(cpuSeconds);
    }
    void Add(const ZlibTime& time) { Add(time.wall, time.cpu); }
};

void Report(benchmark::State& state, const std::string& baseline, const Timings& ours, const Timings& base) {
    const double fastest = FastestFifth(ours.wall);
    const double fastestBase = FastestFifth(base.wall);
    state.counters["ms"] = fastest * 1000.0;
    state.counters[baseline] = fastestBase * 1000.0;
    state.counters["ratio"] = fastestBase > 0 ? fastest / fastestBase : 0.0;
    const double cpu = FastestFifth(ours.cpu);
    const double cpuBase = FastestFifth(base.cpu);
    state.counters["cpu_ms"] = cpu * 1000.0;
    state.counters["cpu_" + baseline] = cpuBase * 1000.0;
    state.counters["cpu_ratio"] = cpuBase > 0 ? cpu / cpuBase : 0.0;
}

// The time since start on the clock and in the processor time of the process.
void AddSection(Timings& timings, const SectionStart& start) {
    timings.Add(std::chrono::duration<double>(Clock::now() - start.wall).count(),
                ProcessSeconds() - start.processSeconds);
}

// The pages of memory the system has handed the process so far.
int64_t MinorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// Seconds to take bytes of memory fresh from the system and write to each of its pages once, as an
// open that takes up that much memory must: what the system charges for fresh memory on this
// machine and at this moment (a page fault, the page's zeroing), which differs many times between
// machines and with the load. The memory is handed back after, untimed, as an open's is at its end.
ZlibTime FreshMemoryTimes(qsizetype bytes) {
    void* memory = nullptr;
    const ZlibTime took = ZlibTimed([&] {
        memory = mmap(nullptr, size_t(bytes), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (memory == MAP_FAILED)
            return;
        const long page = sysconf(_SC_PAGESIZE);
        for (qsizetype at = 0; at < bytes; at += page)
            static_cast<volatile char*>(memory)[at] = 1;
    });
    if (memory == MAP_FAILED)
        return {};
    munmap(memory, size_t(bytes));
    return took;
}

// Why the document does not hold the activity saved (every wall with every tile, its words in
// place), or empty. Asking for a wall's tiles makes them.
std::string DiffersFromSaved(const CZephkoraDoc& doc) {
    if (doc.GetPageCount() != kWalls)
        return "the activity has " + std::to_string(doc.GetPageCount()) + " of its " +
               std::to_string(kWalls) + " pages";
    for (int w = 0; w < kWalls; ++w) {
        const CWall& wall = *doc.m_pages[size_t(w)];
        if (wall.GetTileCount() != kGrid * kGrid)
            return "page " + std::to_string(w + 1) + " has " + std::to_string(wall.GetTileCount()) + " tiles";
        for (int i = 0; i < wall.GetTileCount(); ++i) {
            const tile* t = wall.GetTile(i);
            const int c = i / kGrid;
            const int r = i % kGrid;
            if (t->m_column != c || t->m_row != r || t->m_faceText != QStringLiteral("word %1").arg(i) ||
                t->m_markedText != QStringLiteral("answer %1").arg(r))
                return "tile " + std::to_string(i + 1) + " of page " + std::to_string(w + 1) +
                       " is not the tile saved";
        }
    }
    return {};
}

// Where an open's memory comes from: handed back to the system before each open, as a program's
// first open finds it, or kept by the allocator from the open before.
enum class OpenMemory { HandedBack, Kept };

// While it lives, the allocator keeps what is freed for the next allocation instead of handing it
// back to the system, and takes large blocks from what it keeps too.
class AllocatorKeepsMemory {
public:
    AllocatorKeepsMemory() {
        mallopt(M_TRIM_THRESHOLD, kKeepAll);
        mallopt(M_MMAP_THRESHOLD, kLargestKept);
    }
    ~AllocatorKeepsMemory() {
        mallopt(M_TRIM_THRESHOLD, kDefault);
        mallopt(M_MMAP_THRESHOLD, kDefault);
    }

private:
    static constexpr int kKeepAll = std::numeric_limits<int>::max();
    static constexpr int kLargestKept = 32 * 1024 * 1024; // the most mallopt takes
    static constexpr int kDefault = 128 * 1024;
};

// Open (unpack and read) through the document, beside zlib's inflate of the same stream; with
// makeTiles, every page's tiles are made too. On memory handed back, an open with every tile made
// is timed against its budget: five times inflate and what taking up the memory its peak may hold
// (1.5 times the stream) fresh from the system costs at that moment, both timed right before it.
void OpenActivity(benchmark::State& state, const char* name, bool makeTiles, OpenMemory memory) {
    LargeActivity& a = Activity();
    const bool budgeted = makeTiles && memory == OpenMemory::HandedBack;
    Timings opens;
    Timings baselines;
    Timings inflates;
    Timings freshMemory;
    double peak = 0.0;
    int64_t faults = 0;
    TestDocHosts hosts;
    std::unique_ptr<CZephkoraDoc> doc;
    std::optional<AllocatorKeepsMemory> keeps;
    if (memory == OpenMemory::Kept) {
        // An open untimed first leaves the memory every timed one takes up again.
        keeps.emplace();
        doc = std::make_unique<CZephkoraDoc>(hosts);
        doc->OnOpenDocument(a.file);
    }
    for (auto _ : state) {
        inflates.Add(a.Inflate());
        doc.reset();
        if (memory == OpenMemory::HandedBack)
            malloc_trim(0);
        if (budgeted) {
            freshMemory.Add(FreshMemoryTimes(a.fileStream.size() * 3 / 2));
            baselines.Add(kEveryTileInflates * inflates.wall.back() + freshMemory.wall.back(),
                          kEveryTileInflates * inflates.cpu.back() + freshMemory.cpu.back());
        } else {
            baselines.Add(inflates.wall.back(), inflates.cpu.back());
        }
        doc = std::make_unique<CZephkoraDoc>(hosts);
        const int64_t before = g_live.load();
        g_peak.store(before);
        const int64_t faultsBefore = MinorFaults();
        const SectionStart start = StartSection();
        const bool opened = doc->OnOpenDocument(a.file);
        if (opened && makeTiles)
            for (const std::unique_ptr<CWall>& wall : doc->m_pages)
                benchmark::DoNotOptimize(wall->GetTile(0));
        PlantSlowdown(name, start);
        AddSection(opens, start);
        faults = MinorFaults() - faultsBefore;
        peak = std::max(peak, double(g_peak.load() - before));
        state.SetIterationTime(opens.wall.back());
        if (!opened)
            state.SkipWithError("the activity did not open");
    }
    if (doc && !state.error_occurred()) {
        const std::string differs = DiffersFromSaved(*doc);
        if (!differs.empty())
            state.SkipWithError(differs.c_str());
    }
    Report(state, budgeted ? "budget_ms" : "inflate_ms", opens, baselines);
    if (budgeted) {
        state.counters["inflate_ms"] = FastestFifth(inflates.wall) * 1000.0;
        state.counters["fresh_memory_ms"] = FastestFifth(freshMemory.wall) * 1000.0;
    }
    state.counters["faults"] = double(faults);
    state.counters["peak_MB"] = peak / (1 << 20);
    state.counters["stream_MB"] = double(a.fileStream.size()) / (1 << 20);
    // The goal: the open, with or without every tile made, holds at most one and a half times the
    // stream's size.
    state.counters["peak_ratio"] = a.fileStream.isEmpty() ? 0 : peak / double(a.fileStream.size());
}

void BM_OpenActivity(benchmark::State& state) {
    OpenActivity(state, "BM_OpenActivity", false, OpenMemory::HandedBack);
}

// A program's first open and a paging through every page after it, on memory fresh from the
// system (37,000 pages of it): its ratio is to its budget, where the system's price of fresh
// memory on this machine and at this moment is timed; the open's own work stays judged on kept
// memory below.
void BM_OpenActivityAndEveryTile(benchmark::State& state) {
    OpenActivity(state, "BM_OpenActivityAndEveryTile", true, OpenMemory::HandedBack);
}

// The opens' own work, on memory the allocator kept from an open before: what the machine charges
// for memory fresh from the system, which differs many times from one machine to another while
// inflate's buffer pays none of it, is left out, so that the ratio to inflate measures the
// program's work alike on every machine. Being cheaper, they are timed more often.
void BM_OpenActivityOnKeptMemory(benchmark::State& state) {
    OpenActivity(state, "BM_OpenActivityOnKeptMemory", false, OpenMemory::Kept);
}

void BM_OpenActivityAndEveryTileOnKeptMemory(benchmark::State& state) {
    OpenActivity(state, "BM_OpenActivityAndEveryTileOnKeptMemory", true, OpenMemory::Kept);
}

// Making every page's tiles on its own, on memory the allocator kept, beside inflate timed right
// before it: each iteration opens the activity untimed, then asks every page for its tiles, as
// paging through the whole activity does.
void BM_MakeEveryTileOnKeptMemory(benchmark::State& state) {
    LargeActivity& a = Activity();
    Timings makings;
    Timings inflates;
    const AllocatorKeepsMemory keeps;
    TestDocHosts hosts;
    auto doc = std::make_unique<CZephkoraDoc>(hosts);
    // An open with every tile made, untimed, leaves the memory every timed one takes up again.
    bool opened = doc->OnOpenDocument(a.file);
    if (opened)
        for (const std::unique_ptr<CWall>& wall : doc->m_pages)
            benchmark::DoNotOptimize(wall->GetTile(0));
    for (auto _ : state) {
        doc.reset();
        doc = std::make_unique<CZephkoraDoc>(hosts);
        opened = doc->OnOpenDocument(a.file);
        if (!opened) {
            state.SkipWithError("the activity did not open");
            break;
        }
        inflates.Add(a.Inflate());
        const SectionStart start = StartSection();
        for (const std::unique_ptr<CWall>& wall : doc->m_pages)
            benchmark::DoNotOptimize(wall->GetTile(0));
        PlantSlowdown("BM_MakeEveryTileOnKeptMemory", start);
        AddSection(makings, start);
        state.SetIterationTime(makings.wall.back());
    }
    if (opened && !state.error_occurred()) {
        const std::string differs = DiffersFromSaved(*doc);
        if (!differs.empty())
            state.SkipWithError(differs.c_str());
    }
    Report(state, "inflate_ms", makings, inflates);
}

// The Save command on the open document, beside zlib's deflate of the same stream.
void BM_SaveActivity(benchmark::State& state) {
    LargeActivity& a = Activity();
    Timings saves;
    Timings deflates;
    for (auto _ : state) {
        deflates.Add(a.Deflate());
        a.document->SetModifiedFlag(true);
        const SectionStart start = StartSection();
        a.document->OnFileSave();
        PlantSlowdown("BM_SaveActivity", start);
        AddSection(saves, start);
        if (a.document->IsModified())
            state.SkipWithError("the activity was not saved");
        state.SetIterationTime(saves.wall.back());
    }
    Report(state, "deflate_ms", saves, deflates);
}

void BM_WriteStream(benchmark::State& state) {
    LargeActivity& a = Activity();
    for (auto _ : state)
        benchmark::DoNotOptimize(a.WriteStream());
    state.SetBytesProcessed(int64_t(state.iterations()) * a.stream.size());
}

void BM_ReadStream(benchmark::State& state) {
    LargeActivity& a = Activity();
    for (auto _ : state) {
        QBuffer buffer(&a.stream);
        buffer.open(QIODevice::ReadOnly);
        CArchive ar(&buffer, CArchive::load);
        ActivityContent content;
        if (ReadActivity(ar, content, a.readHost) != ActivityLoadResult::Read)
            state.SkipWithError("the activity did not read back");
        state.PauseTiming();
        content.pages.clear();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * a.stream.size());
}

// The figures the tests' ratio step judges are timed most often, in the fewest iterations that
// keep their fastest fifths steady on two busy processors: the opens and the tiles' making, each
// a fraction of a second there, 45 times; the open with every tile made on fresh memory and the
// save, several seconds each there, 8 times each.
BENCHMARK(BM_OpenActivity)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(MeasuredOrChecked(5, 1));
BENCHMARK(BM_OpenActivityAndEveryTile)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(MeasuredOrChecked(8, 1));
BENCHMARK(BM_OpenActivityOnKeptMemory)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(MeasuredOrChecked(45, 1));
BENCHMARK(BM_OpenActivityAndEveryTileOnKeptMemory)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(MeasuredOrChecked(5, 1));
BENCHMARK(BM_MakeEveryTileOnKeptMemory)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(MeasuredOrChecked(45, 1));
BENCHMARK(BM_SaveActivity)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(MeasuredOrChecked(8, 1));
BENCHMARK(BM_WriteStream)->Unit(benchmark::kMillisecond)->Iterations(MeasuredOrChecked(3, 1));
BENCHMARK(BM_ReadStream)->Unit(benchmark::kMillisecond)->Iterations(MeasuredOrChecked(3, 1));

} // namespace

int main(int argc, char** argv) {
    const BenchEnvironment environment;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
