// Opening and saving a class record of a busy year: 40 pupils and 1,000 result sets (polls and
// quizzes of 5 questions with 4 options, text, data and medal sets, every pupil answering, each set
// with a thumbnail), through the file's own open (unpack and read) and save (build, pack, rename)
// on a file on disk. Targets: the open under 100 ms, the save under 400 ms. Each iteration also
// runs zlib's own inflate (for the open) or deflate (for the save) of the same stream, and the
// benchmark reports the file's size and the most heap the open held above what was in use before
// it (peak_MB), counted by the allocator below.

#include "BenchEnvironment.h"
#include "BenchSupport.h"
#include "ClassRecordFixture.h"
#include "document/Archive.h"
#include "document/Compress.h"
#include "results/Class.h"
#include "results/ClassRecordFile.h"
#include "session/Interactive.h"

#include <QApplication>
#include <QFileInfo>
#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <malloc.h>
#include <zlib.h>

#include "CountingAllocator.h"
#include "ZlibBaseline.h"
#include "tests/handsets/ProgramSession.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kOpenTargetMs = 100.0;
constexpr double kSaveTargetMs = 400.0;

double Seconds(Clock::time_point from) {
    return std::chrono::duration<double>(Clock::now() - from).count();
}

struct BusyYear {
    BusyYear() {
        MakeClassRecordFixture(list, session);
        file = dir.path() + "/year.zcr";
        if (!SaveClassRecordFile(file, list) || !MyCompress().DecompressToMemory(file, stream))
            BenchEnvironment::Fail(QStringLiteral("cannot save and read back the class record %1").arg(file));
        packed = ZlibPack(stream);
    }
    ~BusyYear() {
        session.RemoveAllResultSets();
        readSession.RemoveAllResultSets();
    }

    double Inflate() const { return ZlibInflateSeconds(packed, stream.size()); }
    double Deflate() const { return ZlibDeflateSeconds(stream); }

    BenchFolder dir;
    CClass list;
    ProgramSession session{list};
    CClass readList;
    ProgramSession readSession{readList};
    QString file;
    QByteArray stream;
    std::vector<Bytef> packed;
};

BusyYear& Year() {
    static BusyYear year;
    return year;
}

void Report(benchmark::State& state, const char* baseline, double target, const std::vector<double>& ours,
            const std::vector<double>& base) {
    const double fastest = *std::min_element(ours.begin(), ours.end());
    const double fastestBase = *std::min_element(base.begin(), base.end());
    state.counters["ms"] = fastest * 1000.0;
    state.counters["target_ms"] = target;
    state.counters[baseline] = fastestBase * 1000.0;
    state.counters["ratio"] = fastest / fastestBase;
    state.counters["file_KB"] = double(QFileInfo(Year().file).size()) / 1024.0;
    state.counters["stream_KB"] = double(Year().stream.size()) / 1024.0;
}

// Open (unpack and read into the class and its session), beside zlib's inflate of the stream.
void BM_OpenClassRecord(benchmark::State& state) {
    BusyYear& y = Year();
    std::vector<double> opens;
    std::vector<double> inflates;
    double peak = 0.0;
    for (auto _ : state) {
        inflates.push_back(y.Inflate());
        // The sets of the last open are freed outside the measured time.
        y.readSession.RemoveAllResultSets();
        const int64_t before = g_live.load();
        g_peak.store(before);
        const auto start = Clock::now();
        if (!OpenClassRecordFile(y.file, y.readList) || y.readSession.GetResultSetCount() != 1000)
            state.SkipWithError("the class record did not open");
        const double took = Seconds(start);
        peak = std::max(peak, double(g_peak.load() - before));
        state.SetIterationTime(took);
        opens.push_back(took);
    }
    Report(state, "inflate_ms", kOpenTargetMs, opens, inflates);
    state.counters["peak_MB"] = peak / (1 << 20);
}

// Save (build the stream, pack it beside the file and rename it over), beside zlib's deflate.
void BM_SaveClassRecord(benchmark::State& state) {
    BusyYear& y = Year();
    std::vector<double> saves;
    std::vector<double> deflates;
    for (auto _ : state) {
        deflates.push_back(y.Deflate());
        y.list.SetChanged();
        const auto start = Clock::now();
        if (!SaveClassRecordFile(y.file, y.list) || y.list.IsChanged())
            state.SkipWithError("the class record was not saved");
        const double took = Seconds(start);
        state.SetIterationTime(took);
        saves.push_back(took);
    }
    Report(state, "deflate_ms", kSaveTargetMs, saves, deflates);
}

BENCHMARK(BM_OpenClassRecord)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(MeasuredOrChecked(10, 1));
BENCHMARK(BM_SaveClassRecord)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(MeasuredOrChecked(10, 1));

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
