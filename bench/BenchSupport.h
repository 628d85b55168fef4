#pragma once
// Small timing helpers shared by the benchmarks: medians of repeated runs in milliseconds and the
// full-frame copy most baselines are measured against.

#include <QByteArray>
#include <QElapsedTimer>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QtGlobal>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <map>
#include <pthread.h>
#include <sched.h>
#include <string>
#include <vector>

// The tests run every benchmark once for its own checks (that its input reached what it names),
// not for its figures: they set ZK_BENCH_CHECKS_ONLY, under which each benchmark runs one
// iteration, no longer than it must, on a small fixture. A run without it is the measurement.
inline bool ChecksOnly() {
    static const bool set = !qEnvironmentVariableIsEmpty("ZK_BENCH_CHECKS_ONLY");
    return set;
}

// A run that shows the checks at work: under ZK_BENCH_HOLLOW_INPUT a benchmark that names it feeds
// an input that reaches nothing of what it measures (no answers, tiles without text, presses that
// change nothing), and its own checks must then fail it. The tests run it so and expect the error.
inline bool HollowInput() {
    static const bool set = !qEnvironmentVariableIsEmpty("ZK_BENCH_HOLLOW_INPUT");
    return set;
}

// A benchmark with several checks gives each its own hollow input, named by the value of
// ZK_BENCH_HOLLOW_INPUT, so that each check is shown failing on what it alone catches.
inline bool HollowInput(const char* variant) {
    static const QByteArray chosen = qgetenv("ZK_BENCH_HOLLOW_INPUT");
    return chosen == variant;
}

// A slowdown planted on purpose, to show that what compares two builds (bench/side_by_side.sh) or
// judges the ratios against their goals (bench/ratio_goals.sh) sees one: under
// ZK_BENCH_SLOWER=NAME:PERCENT[,NAME:PERCENT...] each measured section of the benchmarks whose
// names begin with NAME lasts PERCENT per cent longer, as if its code had become that much slower.
// Only the benchmark programs read it; the program itself is never slowed.
inline double PlantedSlowdownPercent(const char* benchmark) {
    static const QList<QByteArray> entries = qgetenv("ZK_BENCH_SLOWER").split(',');
    double percent = 0;
    for (const QByteArray& entry : entries) {
        const qsizetype colon = entry.lastIndexOf(':');
        if (colon <= 0 || !QByteArray(benchmark).startsWith(entry.left(colon)))
            continue;
        bool ok = false;
        const double value = entry.mid(colon + 1).toDouble(&ok);
        if (ok && value > 0)
            percent = value;
    }
    return percent;
}

// Where a measured section began: its wall clock, the processor time of the thread that runs it and
// that of the whole process (a section whose work runs on threads of its own, such as the open's
// unpacking).
struct SectionStart {
    std::chrono::steady_clock::time_point wall;
    double threadSeconds;
    double processSeconds;
};

inline double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

inline double ProcessSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

inline SectionStart StartSection() {
    return {std::chrono::steady_clock::now(), ThreadSeconds(), ProcessSeconds()};
}

// Called at the end of a measured section that began at start: under ZK_BENCH_SLOWER naming the
// benchmark, keeps the processor busy until the section has lasted the planted share longer, in
// wall time, in the processor time of its thread and in that of the process, as if its code had
// become that much slower (busy, so that a loaded machine delays it alike, and so that a figure of
// processor time sees it).
inline void PlantSlowdown(const char* benchmark, const SectionStart& start) {
    const double percent = PlantedSlowdownPercent(benchmark);
    if (percent <= 0)
        return;
    const auto now = std::chrono::steady_clock::now();
    const auto until = now + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                 (now - start.wall) * (percent / 100.0));
    const double untilThread = ThreadSeconds() + (ThreadSeconds() - start.threadSeconds) * (percent / 100.0);
    const double untilProcess =
        ProcessSeconds() + (ProcessSeconds() - start.processSeconds) * (percent / 100.0);
    while (std::chrono::steady_clock::now() < until || ThreadSeconds() < untilThread ||
           ProcessSeconds() < untilProcess) {
    }
}

// `measured` in a normal run, `checked` in a checks-only one (sizes, counts, iterations).
inline int MeasuredOrChecked(int measured, int checked) {
    return ChecksOnly() ? checked : measured;
}

// For a registration's Apply(): a minimum time of `milliseconds` in a normal run, one iteration
// in a checks-only run (a registration takes one or the other, not both).
template <int milliseconds> void MinTimeOrOnce(benchmark::internal::Benchmark* b) {
    if (ChecksOnly())
        b->Iterations(1);
    else
        b->MinTime(milliseconds / 1000.0);
}

inline double Median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The mean of the fastest fifth of times (at least one of them): a busy machine only ever adds time
// to what is measured, so the fastest of many runs are the nearest to its own cost.
inline double FastestFifth(std::vector<double> times) {
    if (times.empty())
        return 0;
    std::sort(times.begin(), times.end());
    const size_t fifth = std::max<size_t>(1, (times.size() + 2) / 5);
    double sum = 0;
    for (size_t i = 0; i < fifth; ++i)
        sum += times[i];
    return sum / double(fifth);
}

// Takes the calling thread in turn to each processor it may run on, one at a time, and gives it
// back all of them at the end. A thread left where it started spends a whole run on one processor,
// and on a shared machine processors differ: one whose neighbouring core is busy slowed a plain
// queue's copying by 1.7 times and the receivers' key handling by 1.4, so a ratio of the two moved
// by a third from one run of a program to the next. Sections that visit every processor meet the
// same ones in every run, and the fastest of them come from the same processors.
class ProcessorTurns {
public:
    ProcessorTurns() {
        if (pthread_getaffinity_np(pthread_self(), sizeof m_allowed, &m_allowed) != 0)
            return;
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
            if (CPU_ISSET(cpu, &m_allowed))
                m_processors.push_back(cpu);
    }
    ~ProcessorTurns() {
        if (m_processors.size() > 1)
            pthread_setaffinity_np(pthread_self(), sizeof m_allowed, &m_allowed);
    }
    ProcessorTurns(const ProcessorTurns&) = delete;
    ProcessorTurns& operator=(const ProcessorTurns&) = delete;

    // Moves the thread to the next processor, and says which of them (0 .. Processors() - 1) it is
    // now on; 0, staying, when it may run on only one.
    size_t Next() {
        if (m_processors.size() < 2)
            return 0;
        const size_t turn = m_turn++ % m_processors.size();
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(m_processors[turn], &one);
        pthread_setaffinity_np(pthread_self(), sizeof one, &one);
        return turn;
    }
    size_t Processors() const { return m_processors.size(); }

private:
    cpu_set_t m_allowed{};
    std::vector<int> m_processors;
    size_t m_turn = 0;
};

template <typename F> double TimeMs(F&& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

template <typename F> double MedianMs(F&& f, int runs) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i)
        times.push_back(TimeMs(f));
    return Median(times);
}

// Whether every pixel of image has one colour: nothing was drawn on it, or it is missing.
inline bool Blank(const QImage& image) {
    if (image.isNull())
        return true;
    const QImage pixels = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QRgb first = pixels.pixel(0, 0);
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        if (!std::all_of(line, line + pixels.width(), [first](QRgb p) { return p == first; }))
            return false;
    }
    return true;
}

// One full-frame copy, as the view copies its buffer to the screen.
inline void CopyFrame(QImage& to, const QImage& from) {
    QPainter g(&to);
    g.setCompositionMode(QPainter::CompositionMode_Source);
    g.drawImage(0, 0, from);
}

// The nanoseconds one CopyFrame of frame onto screen takes, after a warm-up: the baseline most
// benchmarks measure in their own run.
inline double FrameCopyNs(QImage& screen, const QImage& frame) {
    for (int i = 0; i < MeasuredOrChecked(20, 1); ++i)
        CopyFrame(screen, frame);
    QElapsedTimer clock;
    const int kRounds = MeasuredOrChecked(200, 1);
    clock.start();
    for (int i = 0; i < kRounds; ++i)
        CopyFrame(screen, frame);
    return double(clock.nsecsElapsed()) / kRounds;
}

// Times the body per iteration and, with a baseline (nanoseconds, measured in the same run),
// reports the ratio to it as the counter "x_frame_copy".
template <typename Body> void TimedAgainstFrameCopy(benchmark::State& state, double baselineNs, Body body) {
    QElapsedTimer clock;
    qint64 total = 0;
    for (auto _ : state) {
        clock.start();
        body();
        total += clock.nsecsElapsed();
    }
    if (state.iterations() > 0 && baselineNs > 0)
        state.counters["x_frame_copy"] = double(total) / double(state.iterations()) / baselineNs;
}

// Shows the runs as the console does and keeps each benchmark's time per iteration, in
// milliseconds, for the summary a benchmark prints against its baseline: the mean over the
// iterations of one run, or with --benchmark_repetitions the median of the repetitions (the other
// aggregate rows, such as the standard deviation, are no figure). The end of the table says which.
class Collector : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> ms;
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.iterations <= 0 || run.error_occurred)
                continue;
            const double perIteration = run.real_accumulated_time * 1000.0 / double(run.iterations);
            if (run.run_type == Run::RT_Iteration) {
                // Repetitions come first, their aggregates after: the median replaces them.
                ms[run.run_name.str()] = perIteration;
            } else if (run.aggregate_name == "median") {
                ms[run.run_name.str()] = perIteration;
                m_repetitions = std::max(m_repetitions, run.repetitions);
            }
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::fflush(stdout);
        if (m_repetitions > 1)
            std::printf("Figures below: the median of %lld repetitions of each benchmark\n",
                        static_cast<long long>(m_repetitions));
        else
            std::printf("Figures below: the mean time per iteration of one run of each benchmark\n");
        std::fflush(stdout);
    }
    // The times of the runs whose names begin with prefix, sorted.
    std::vector<double> Times(const std::string& prefix) const {
        std::vector<double> times;
        for (const auto& [name, value] : ms)
            if (name.rfind(prefix, 0) == 0)
                times.push_back(value);
        std::sort(times.begin(), times.end());
        return times;
    }

private:
    int64_t m_repetitions = 0;
};

// One figure beside the frame-copy baseline and its budget.
inline void PrintAgainstFrameBaseline(const std::string& name, double ms, double baselineMs,
                                      double budgetMs) {
    std::printf("%-34s %9.3f ms  %8.2f x baseline  %s %.0f ms\n", name.c_str(), ms,
                baselineMs > 0 ? ms / baselineMs : 0.0, ms < budgetMs ? "within" : "OVER", budgetMs);
}
