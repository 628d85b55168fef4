// The fuzz targets' coverage table (tests/fuzz/coverage_by_file.sh) with the pattern the testing
// notes give: libFuzzer reports each function's file with its absolute path, and the table names
// the files from the top of the sources. A stand-in target prints such a report, so the script
// runs without the instrumented build.

#include "TestPaths.h"
#include "support/WaitForEvent.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString kPattern = QStringLiteral("^games/|^handsets/.*(Keys|Screens)\\.cpp$");

QString Checkout() {
    return QDir::cleanPath(QStringLiteral(ZK_FIXTURES_DIR "/../.."));
}

// A stand-in for a fuzz target: it prints the report -print_coverage=1 gives, the functions in
// files under sources.
bool WriteTarget(const QString& path, const QString& sources) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray root = QFile::encodeName(sources);
    file.write("#!/bin/sh\ncat <<'EOF'\n"
               "COVERED_FUNC: hits: 24 edges: 3/10 LLVMFuzzerTestOneInput " +
               root +
               "/tests/fuzz/fuzz_tindrel.cpp:18\n"
               "COVERED_FUNC: hits: 5 edges: 20/40 CGame::Tick(CInteractive*) " +
               root +
               "/games/Games.cpp:120\n"
               "UNCOVERED_FUNC: hits: 0 edges: 0/10 CGame::Stop() " +
               root +
               "/games/Games.cpp:300\n"
               "COVERED_FUNC: hits: 2 edges: 6/12 CInterface::OnPollKey(CChip*, CKeyCom const&) " +
               root +
               "/handsets/PollKeys.cpp:40\n"
               "COVERED_FUNC: hits: 2 edges: 1/8 CInterface::Helper() " +
               root +
               "/handsets/PollHelper.cpp:12\n"
               "EOF\n");
    file.close();
    return file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace

// Built from this checkout, or from another one whose build folder names its sources.
TEST(FuzzCoverageByFile, TheDocumentedPatternPrintsTheTableOfTheGamesFiles) {
    struct Case {
        const char* name;
        QString sources;   // where the target's files are
        bool namedByBuild; // the target's build folder names them (CMakeCache.txt)
    };
    QTemporaryDir other;
    ASSERT_TRUE(other.isValid());
    const Case cases[] = {
        {"this checkout", Checkout(), false},
        {"another checkout", other.path() + QStringLiteral("/zephkora"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir build;
        ASSERT_TRUE(build.isValid());
        const QString target = build.path() + QStringLiteral("/fuzz_stand_in");
        ASSERT_TRUE(WriteTarget(target, c.sources));
        if (c.namedByBuild) {
            QFile cache(build.path() + QStringLiteral("/CMakeCache.txt"));
            ASSERT_TRUE(cache.open(QIODevice::WriteOnly));
            cache.write("Zephkora_SOURCE_DIR:STATIC=" + QFile::encodeName(c.sources) + "\n");
        }
        QProcess run;
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.start(QStringLiteral("sh"), {Checkout() + QStringLiteral("/tests/fuzz/coverage_by_file.sh"),
                                         target, build.path(), kPattern});
        ASSERT_TRUE(run.waitForFinished(HangLimitMs())) << "the coverage script did not end";
        const QString table = QString::fromUtf8(run.readAll());
        EXPECT_EQ(run.exitCode(), 0) << table.toStdString();
        const QStringList expected = {
            QStringLiteral("    20 /     50   40.0%  games/Games.cpp"),
            QStringLiteral("     6 /     12   50.0%  handsets/PollKeys.cpp"),
            QStringLiteral("    26 /     62   41.9%  (the files above)"),
        };
        EXPECT_EQ(table.split(u'\n', Qt::SkipEmptyParts), expected) << table.toStdString();
    }
}
