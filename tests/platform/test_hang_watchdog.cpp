// The tests' watchdog (support/TestMain.cpp): a hang where no wait of the tests watches it fails when
// it has run for the tests' run limit, naming what hung, rather than holding its ctest slot until
// ctest's time-out. The test program runs itself again under a run limit shortened to a second, with
// ZK_TEST_HANGING_RUN naming where that run hangs in a plain wait of a condition nothing signals: in
// a test, in a suite's set-up or tear-down, in a global environment's set-up or tear-down, or at the
// program's end after its last test passed.

#include "support/ChildProcess.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdlib>
#include <mutex>

namespace {
constexpr char kHangingRun[] = "ZK_TEST_HANGING_RUN";

bool HangsAt(const char* place) {
    return qgetenv(kHangingRun) == place;
}

// A wait with no end, such as a thread's join on a thread that never ends.
void HangForGood() {
    std::mutex mutex;
    std::condition_variable never;
    std::unique_lock lock(mutex);
    never.wait(lock, [] { return false; });
}

// The suite and the environment a hanging run hangs in; registered only in such a run.
class HangingRun : public ::testing::Test {
public:
    static void SetUpTestSuite() {
        if (HangsAt("suite-set-up"))
            HangForGood();
    }
    static void TearDownTestSuite() {
        if (HangsAt("suite-tear-down"))
            HangForGood();
    }
    void TestBody() override {
        if (HangsAt("program-end"))
            std::atexit(HangForGood);
    }
};

class HangingEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        if (HangsAt("environment-set-up"))
            HangForGood();
    }
    void TearDown() override {
        if (HangsAt("environment-tear-down"))
            HangForGood();
    }
};

// Before the tests' main runs the tests, as GoogleTest registers its own.
[[maybe_unused]] const bool kHangingRunRegistered = [] {
    if (qEnvironmentVariableIsEmpty(kHangingRun) || HangsAt("test"))
        return false;
    ::testing::AddGlobalTestEnvironment(new HangingEnvironment);
    ::testing::RegisterTest("HangingRun", "PassesUnlessItsPlaceHangs", nullptr, nullptr, __FILE__, __LINE__,
                            []() -> HangingRun* { return new HangingRun; });
    return true;
}();

// The test program run again, hanging at place, under a run limit of a second.
ProgramRun RunHangingAt(const QString& place, const QString& filter) {
    return RunProgram(
        QCoreApplication::applicationFilePath(),
        {QStringLiteral("--gtest_filter=") + filter, QStringLiteral("--gtest_repeat=1"),
         QStringLiteral("--gtest_shuffle=0")},
        {{}, {QString::fromLatin1(kHangingRun) + '=' + place, QStringLiteral("ZK_TEST_RUN_LIMIT_S=1")}});
}
} // namespace

TEST(TestWatchdog, EndsATestThatHangsWhereNoWaitWatchesAndNamesIt) {
    if (qEnvironmentVariableIsEmpty(kHangingRun)) {
        // This test alone: the other would run the program again itself.
        const ProgramRun run =
            RunHangingAt(QStringLiteral("test"),
                         QStringLiteral("TestWatchdog.EndsATestThatHangsWhereNoWaitWatchesAndNamesIt"));
        const std::string output = run.Output().toStdString();
        ASSERT_FALSE(run.hung) << "the watchdog did not end the hanging test\n" << output;
        EXPECT_EQ(run.status, EXIT_FAILURE) << output;
        EXPECT_TRUE(
            run.err.contains("TestWatchdog.EndsATestThatHangsWhereNoWaitWatchesAndNamesIt ran for 1 s"))
            << output;
        EXPECT_FALSE(run.out.contains("[  PASSED  ]")) << output;
        return;
    }
    HangForGood();
}

TEST(TestWatchdog, EndsAHangOutsideAnyTestNamingWhatHung) {
    const struct {
        const char* place;
        const char* named;
    } cases[] = {
        {"suite-set-up", "HangingRun's set-up (SetUpTestSuite) ran for 1 s"},
        {"suite-tear-down", "HangingRun's tear-down (TearDownTestSuite) ran for 1 s"},
        {"environment-set-up", "the global test environments' set-up (Environment::SetUp) ran for 1 s"},
        {"environment-tear-down",
         "the global test environments' tear-down (Environment::TearDown) ran for 1 s"},
        {"program-end", "the test program's end after its last test"},
    };
    for (const auto& hang : cases) {
        SCOPED_TRACE(hang.place);
        const ProgramRun run = RunHangingAt(QString::fromLatin1(hang.place), QStringLiteral("HangingRun.*"));
        const std::string output = run.Output().toStdString();
        ASSERT_FALSE(run.hung) << "the watchdog did not end the run\n" << output;
        EXPECT_EQ(run.status, EXIT_FAILURE) << output;
        EXPECT_TRUE(run.err.contains(hang.named)) << output;
        EXPECT_TRUE(run.err.contains("The tests' watchdog ends the program.")) << output;
    }
}
