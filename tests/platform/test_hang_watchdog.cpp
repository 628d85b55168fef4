// The tests' watchdog (support/TestMain.cpp): a test that hangs where no wait of the tests watches it
// fails when it has run for the tests' run limit, naming it, rather than holding its ctest slot until
// ctest's time-out. The test program runs itself again with only this test, which then hangs in a
// plain wait of a condition nothing signals, under a run limit shortened to a second.

#include "support/ChildProcess.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

namespace {
constexpr char kHangingRun[] = "ZK_TEST_HANGING_RUN";
} // namespace

TEST(TestWatchdog, EndsATestThatHangsWhereNoWaitWatchesAndNamesIt) {
    if (qEnvironmentVariableIsEmpty(kHangingRun)) {
        const ProgramRun run =
            RunProgram(QCoreApplication::applicationFilePath(),
                       {QStringLiteral("--gtest_filter=TestWatchdog.*"), QStringLiteral("--gtest_repeat=1")},
                       {{},
                        {QString::fromLatin1(kHangingRun) + QStringLiteral("=1"),
                         QStringLiteral("ZK_TEST_RUN_LIMIT_S=1")}});
        const std::string output = run.Output().toStdString();
        ASSERT_FALSE(run.hung) << "the watchdog did not end the hanging test\n" << output;
        EXPECT_EQ(run.status, EXIT_FAILURE) << output;
        EXPECT_TRUE(
            run.err.contains("TestWatchdog.EndsATestThatHangsWhereNoWaitWatchesAndNamesIt ran for 1 s"))
            << output;
        EXPECT_FALSE(run.out.contains("[  PASSED  ]")) << output;
        return;
    }

    // A wait with no end, such as a thread's join on a thread that never ends.
    std::mutex mutex;
    std::condition_variable never;
    std::unique_lock lock(mutex);
    never.wait(lock, [] { return false; });
}
