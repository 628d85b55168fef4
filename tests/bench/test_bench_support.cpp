// The benchmarks' summary figures, from runs whose times the test sets (manual time), through the
// benchmark library's own runner and the shared collector; and the environment every benchmark
// runs in, which stops a run at once, naming what is missing, rather than let it write outside
// its own folder or wait on a message box.

#include "BenchEnvironment.h"
#include "BenchSupport.h"
#include "services/Log.h"
#include "services/TextFiles.h"
#include "services/TextHelpers.h"
#include "support/FileSizeLimit.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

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

// --- the environment every benchmark runs in -----------------------------------------------------

namespace {

// A folder whose entries a test can count after a run that ended in a child process.
QStringList Entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

// The text as a death test's regular expression matches it literally.
std::string Literal(const QString& text) {
    std::string literal;
    for (const char c : text.toStdString()) {
        if (std::string_view(".[]()*+?{}|^$\\").find(c) != std::string_view::npos)
            literal += '\\';
        literal += c;
    }
    return literal;
}

} // namespace

// A temporary folder that cannot hold the run's own: the run stops at once, says so, names the
// folder, and leaves nothing behind (a folder that could be made is removed again). A path under a
// plain file is a folder that nobody can make, the superuser (as CI runs) included.
TEST(BenchEnvironment, AnUnusableTemporaryFolderStopsTheRunNamingIt) {
    const TestSandbox sandbox;
    const QString file = sandbox.Path() + "/a-file";
    WriteFileBytes(file, "not a folder");
    const QString readOnly = sandbox.Path() + "/read-only";
    QDir().mkpath(readOnly);
    QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ExeOwner);
    const QString full = sandbox.Path() + "/full";
    QDir().mkpath(full);
    const char* const kCannotMake = "cannot make a folder in the temporary folder %1 \\(TMPDIR\\)";
    const struct {
        const char* what;
        QString folder;
        rlim_t fileSizeLimit; // 0: none
        const char* says;
    } cases[] = {
        {"missing", sandbox.Path() + "/missing", 0, kCannotMake},
        {"a file", file, 0, kCannotMake},
        {"under a file", file + "/inside", 0, kCannotMake},
        {"read-only", readOnly, 0, kCannotMake},
        {"full", full, 16 * 1024, "the temporary folder %1 \\(TMPDIR\\) takes no files"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The superuser writes into a read-only folder all the same.
        if (c.folder == readOnly && geteuid() == 0)
            continue;
        const QByteArray folder = QFile::encodeName(c.folder);
        const std::string at = std::string("cannot run: ") + c.says;
        const std::string expected =
            at.substr(0, at.find("%1")) + Literal(c.folder) + at.substr(at.find("%1") + 2);
        EXPECT_EXIT(
            {
                qputenv("TMPDIR", folder);
                std::optional<FileSizeLimit> limit;
                if (c.fileSizeLimit)
                    limit.emplace(c.fileSizeLimit);
                const BenchEnvironment environment;
            },
            testing::ExitedWithCode(1), expected);
    }
    EXPECT_EQ(Entries(full), QStringList());
    EXPECT_EQ(Entries(readOnly), QStringList());
}

// A usable one: the run's temporary, settings, cache and runtime folders, machine settings and
// home all lie inside its own folder while it lives; afterwards they are as before and the folder
// is gone.
TEST(BenchEnvironment, EverythingTheRunWritesLiesInItsOwnFolderUntilItEnds) {
    const TestSandbox sandbox;
    const char* const variables[] = {"TMPDIR",          "XDG_CONFIG_HOME",       "XDG_CACHE_HOME",
                                     "XDG_RUNTIME_DIR", "ZEPHKORA_MACHINE_HIVE", "HOME"};
    qunsetenv("XDG_CACHE_HOME");
    std::vector<std::optional<QByteArray>> before;
    for (const char* variable : variables)
        before.push_back(qEnvironmentVariableIsSet(variable) ? std::optional(qgetenv(variable))
                                                             : std::nullopt);
    QString folder;
    {
        const BenchEnvironment environment;
        folder = environment.Path();
        EXPECT_TRUE(folder.startsWith(sandbox.TempFolder() + '/')) << folder.toStdString();
        for (const char* variable : variables)
            EXPECT_TRUE(QFile::decodeName(qgetenv(variable)).startsWith(folder + '/')) << variable;
        EXPECT_TRUE(PrivateTempRoot().startsWith(folder + '/')) << PrivateTempRoot().toStdString();
        const BenchFolder fixture;
        EXPECT_TRUE(fixture.path().startsWith(folder + '/')) << fixture.path().toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(folder));
    for (size_t i = 0; i < std::size(variables); ++i) {
        EXPECT_EQ(qEnvironmentVariableIsSet(variables[i]), before[i].has_value()) << variables[i];
        if (before[i]) {
            EXPECT_EQ(qgetenv(variables[i]), *before[i]) << variables[i];
        }
    }
    EXPECT_EQ(Entries(sandbox.TempFolder()), QStringList{});
}

// A message box would wait for an answer that never comes: the run stops at once with its text,
// and its folder goes.
TEST(BenchEnvironment, AMessageBoxStopsTheRunWithItsText) {
    const TestSandbox sandbox;
    EXPECT_EXIT(
        {
            const BenchEnvironment environment;
            AfxMessageBox(QStringLiteral("No language resources found."), MB_ICONERROR | MB_OK);
        },
        testing::ExitedWithCode(1), "cannot run: a message box was shown: \"No language resources found.\"");
    EXPECT_EQ(Entries(sandbox.TempFolder()), QStringList{});
}

// A disk that fills during the run: the program's message about the file it could not write is
// the stop's, in the words the teacher would read (the file's name, the full disk); a message that
// names no file brings the last lines of the program's log, which do; and every stop, the
// benchmark's own too, adds that the temporary folder takes no more files.
TEST(BenchEnvironment, AStopOnAFullFolderNamesTheFileAndTheCause) {
    const TestSandbox sandbox;
    const char* const kFull = "; the temporary folder .* \\(TMPDIR\\) takes no more files: .";
    const struct {
        const char* what;
        std::function<void(const QString& folder)> write;
        std::string says;
    } cases[] = {
        {"the program's message",
         [](const QString& folder) {
             SaveTextFileUtf8(folder + "/answers.csv", QString(64 * 1024, QLatin1Char('a')));
         },
         "a message box was shown: \"The file answers\\.csv could not be written completely\\. The disk "
         "may be full\\.\""},
        {"a message that names no file",
         [](const QString& folder) {
             AppendToLog(QStringLiteral("Media copy failed: %1/~zk1.sav").arg(folder));
             AfxMessageBox(GetText(139), MB_OK | MB_ICONERROR);
         },
         "a message box was shown: \"The file could not be read\\.\"; the program's log ends: \"Media copy "
         "failed: .*/~zk1\\.sav\""},
        {"the benchmark's own stop",
         [](const QString& folder) {
             BenchEnvironment::Fail(QStringLiteral("cannot write the picture %1/picture0.png").arg(folder));
         },
         "cannot write the picture .*/picture0\\.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EXIT(
            {
                const BenchEnvironment environment;
                const BenchFolder fixture;
                const FileSizeLimit full(16 * 1024);
                c.write(fixture.path());
            },
            testing::ExitedWithCode(1), "cannot run: " + c.says + kFull);
    }
    EXPECT_EQ(Entries(sandbox.TempFolder()), QStringList{});
}

// A fixture's folder that cannot be made (the run's temporary folder taken away under it) stops the
// run too, rather than giving the fixture an empty path to write under.
TEST(BenchEnvironment, AFixtureFolderThatCannotBeMadeStopsTheRun) {
    const TestSandbox sandbox;
    EXPECT_EXIT(
        {
            const BenchEnvironment environment;
            QDir(QFile::decodeName(qgetenv("TMPDIR"))).removeRecursively();
            const BenchFolder fixture;
        },
        testing::ExitedWithCode(1), "cannot run: cannot make a folder in the temporary folder");
    EXPECT_EQ(Entries(sandbox.TempFolder()), QStringList{});
}

// A folder a benchmark makes for its fixture's files (pictures beside an activity) that cannot be
// made stops the run, naming it, rather than let the fixture write its files elsewhere.
TEST(BenchEnvironment, AFolderOfTheRunsThatCannotBeMadeStopsTheRunNamingIt) {
    const TestSandbox sandbox;
    EXPECT_EXIT(
        {
            const BenchEnvironment environment;
            const BenchFolder fixture;
            const QString file = fixture.path() + "/photo.gif";
            WriteFileBytes(file, "GIF89a");
            BenchEnvironment::MakeFolder(file + "/photos");
        },
        testing::ExitedWithCode(1), "cannot run: cannot make the folder .*/photo\\.gif/photos");
    EXPECT_EQ(Entries(sandbox.TempFolder()), QStringList{});
}

// What a benchmark reads from the program's data folder: present in the build's, and named when a
// data folder lacks it.
TEST(BenchEnvironment, ADataFolderWithoutWhatTheRunReadsStopsItNamingTheFolder) {
    const TestSandbox sandbox;
    BenchEnvironment::RequireData({"language/*.xml", "fonts/*.dat", "clipart/photo.gif"});
    const QString empty = sandbox.Path() + "/empty-data";
    QDir().mkpath(empty + "/language");
    EXPECT_EXIT(
        {
            qputenv("ZEPHKORA_DATA_DIR", QFile::encodeName(empty));
            BenchEnvironment::RequireData({"language/*.xml"});
        },
        testing::ExitedWithCode(1),
        "cannot run: the data folder " + Literal(empty) + " holds no language/\\*\\.xml");
}
