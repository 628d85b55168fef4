// The benchmarks' summary figures, from runs whose times the test sets (manual time), through the
// benchmark library's own runner and the shared collector.

#include "BenchSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

// Each repetition of one iteration takes the next of these many seconds.
constexpr std::array<double, 3> kRepetitionSeconds = {0.001, 0.002, 0.009};

void SetTimes(benchmark::State& state) {
    static size_t next = 0;
    for (auto _ : state)
        state.SetIterationTime(kRepetitionSeconds[next++ % kRepetitionSeconds.size()]);
}

// Runs SetTimes through the library as a benchmark's main does, with the given flags.
std::string RunWith(Collector& collector, std::vector<std::string> flags) {
    static bool registered = false;
    if (!registered) {
        benchmark::RegisterBenchmark("SetTimes", SetTimes)->UseManualTime()->Iterations(1);
        registered = true;
    }
    std::vector<char*> argv;
    std::string name = "test_bench";
    argv.push_back(name.data());
    for (std::string& flag : flags)
        argv.push_back(flag.data());
    int argc = int(argv.size());
    benchmark::Initialize(&argc, argv.data());
    testing::internal::CaptureStdout();
    benchmark::RunSpecifiedBenchmarks(&collector);
    return testing::internal::GetCapturedStdout();
}

} // namespace

TEST(BenchSupport, RepeatedRunsGiveTheMedianAndSaySo) {
    Collector collector;
    const std::string out = RunWith(collector, {"--benchmark_repetitions=3"});
    // 1, 2 and 9 ms: the median is 2 ms (the mean 4, the standard deviation 4.4, the smallest 1).
    const std::vector<double> times = collector.Times("SetTimes");
    ASSERT_EQ(times.size(), 1u);
    EXPECT_NEAR(times[0], 2.0, 1e-6);
    EXPECT_NE(out.find("the median of 3 repetitions"), std::string::npos) << out;
}

TEST(BenchSupport, OneRunGivesItsMeanAndSaysSo) {
    Collector collector;
    const std::string out = RunWith(collector, {"--benchmark_repetitions=1"});
    const std::vector<double> times = collector.Times("SetTimes");
    ASSERT_EQ(times.size(), 1u);
    EXPECT_GT(times[0], 0.0);
    EXPECT_NE(out.find("the mean time per iteration of one run"), std::string::npos) << out;
}
