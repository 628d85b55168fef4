// The colour handsets' font files come from the project's own generator, drawn from a free outline
// font: run again into a folder of its own, it writes the shipped files byte for byte, so what
// ships is what the generator makes and a change to it shows in the files it writes.

#include "BuildPaths.h"
#include "support/ChildProcess.h"
#include "support/TestSupport.h"
#include "support/WaitForEvent.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// Where two files' bytes first differ, for the failure message.
std::string FirstDifference(const QByteArray& made, const QByteArray& shipped) {
    const qsizetype common = std::min(made.size(), shipped.size());
    for (qsizetype i = 0; i < common; ++i)
        if (made[i] != shipped[i])
            return "first differing byte at " + std::to_string(i);
    return "sizes " + std::to_string(made.size()) + " and " + std::to_string(shipped.size());
}

} // namespace

TEST(HandsetFontGenerator, RunAgainItWritesTheShippedFontsByteForByte) {
    const QString generator = QCoreApplication::applicationDirPath() + QStringLiteral("/zk_kv2fontgen");
    ASSERT_TRUE(QFileInfo(generator).isExecutable())
        << "the generator was not built: " << generator.toStdString();
    const QString font = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    ASSERT_TRUE(QFileInfo::exists(font))
        << "the generator draws from " << font.toStdString() << " (package fonts-dejavu-core)";
    TestSandbox sandbox;
    const QString folder = sandbox.Path() + QStringLiteral("/fonts");
    ASSERT_TRUE(QDir().mkpath(folder)) << "cannot make " << folder.toStdString();

    const ProgramRun run = RunProgram(generator, {folder}, {sandbox.Path(), {}});
    ASSERT_FALSE(run.hung) << "the generator did not end";
    ASSERT_EQ(run.status, 0) << run.Output().toStdString();

    for (const char* name : {"kv2font8.dat", "kv2font12.dat", "kv2font16.dat"}) {
        const QByteArray shipped = ReadFileBytes(QStringLiteral(ZK_SOURCE_DATA_DIR "/fonts/") + name);
        ASSERT_FALSE(shipped.isEmpty()) << name << " is not in the data folder";
        const QByteArray made = ReadFileBytes(folder + '/' + name);
        EXPECT_TRUE(made == shipped) << name << ": " << FirstDifference(made, shipped);
    }
    // Nothing but the three files.
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 3);
}
