/*
 * Checks the application's log from its first line to what the next start concludes from it. The
 * tests write through CZephkoraApp inside a TestSandbox and then compare the bytes on disk; where
 * exact times matter, a FakeClock stands still until the test moves its ticks. The PreviousExit
 * tests go the other way: they put a log in place by hand and ask whether an error report would be
 * offered. The remaining tests cover the exit mark, the clearing of temporary files, exporting a
 * copy, and the recorded system version.
 */
#include "app/StartupTestSupport.h"
#include "app/ZephkoraApp.h"
#include "platform/framework/FileDialog.h"
#include "services/Registry.h"
#include "support/FakeClock.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <gtest/gtest.h>

namespace {
// Reads the file afresh at each call, so it shows just what has been written by then. The result
// is raw bytes, which lets the tests see line ends and UTF-8 exactly.
QByteArray LogOf(const CZephkoraApp& app) {
    return ReadFileBytes(app.LogFilePath());
}
} // namespace

TEST(Log, LinesAreBracketedMillisecondsTextAndCrLf) {
    TestSandbox sandbox;
    FakeClock clock;
    CZephkoraApp app;
    app.WriteLog("Zephkora Start", LogStart::NewLog);
    // The time base is the NewLog line, so this line gets [15] and the next ones, one tick later,
    // [16]. The line break inside the text is kept and starts no new time stamp.
    clock.ticks += 15;
    app.WriteLog("two\r\nlines");
    clock.ticks += 1;
    // Empty text still makes a line of its own: stamp and line end.
    app.WriteLog("");
    app.WriteLog(QString::fromUtf8("Grüße"));
    EXPECT_EQ(LogOf(app), QByteArray("[0]Zephkora Start\r\n[15]two\r\nlines\r\n[16]\r\n[16]Grüße\r\n"));
}

TEST(Log, TruncatingModeEmptiesTheFileAndRestartsTheTimeBase) {
    TestSandbox sandbox;
    FakeClock clock;
    CZephkoraApp app;
    app.WriteLog("first"); // the first line of the process sets the time base
    clock.ticks += 500;
    app.WriteLog("later");
    clock.ticks += 500;
    app.WriteLog("restart", LogStart::NewLog);
    clock.ticks += 7;
    app.WriteLog("after");
    EXPECT_EQ(LogOf(app), QByteArray("[0]restart\r\n[7]after\r\n"));
}

TEST(Log, TheTimeIsASigned32BitDifference) {
    TestSandbox sandbox;
    FakeClock clock;
    // This is 16 ticks before the 32-bit counter wraps. The next line is written 16 ticks after
    // the wrap, so the difference is 32.
    clock.ticks = 0xFFFFFFF0u;
    CZephkoraApp app;
    app.WriteLog("start", LogStart::NewLog);
    clock.ticks = 0x10; // wrapped around
    app.WriteLog("wrapped");
    EXPECT_TRUE(LogOf(app).endsWith("[32]wrapped\r\n"));
}

TEST(Log, OverlongLinesAreDroppedButTruncationStillHappens) {
    TestSandbox sandbox;
    CZephkoraApp app;
    app.WriteLog("kept", LogStart::NewLog);
    app.WriteLog(QString(5000000, 'x'));
    EXPECT_EQ(LogOf(app).size(), QByteArray("[0]kept\r\n").size());
    // The text is dropped again, but NewLog has already done its part: the file is left empty,
    // without even a stamp.
    app.WriteLog(QString(5000000, 'x'), LogStart::NewLog);
    EXPECT_TRUE(LogOf(app).isEmpty());
}

TEST(Log, WriteLogOnceComparesCaseSensitively) {
    TestSandbox sandbox;
    FakeClock clock;
    CZephkoraApp app;
    app.WriteLog("s", LogStart::NewLog);
    app.WriteLogOnce("Receiver missing");
    app.WriteLogOnce("Receiver missing");
    // Differs from the text before in its first letter only, and so counts as a new one.
    app.WriteLogOnce("receiver missing");
    EXPECT_EQ(LogOf(app), QByteArray("[0]s\r\n[0]Receiver missing\r\n[0]receiver missing\r\n"));
}

TEST(Log, AnUnwritableLogLosesTheLineSilently) {
    TestSandbox sandbox;
    CZephkoraApp app;
    // QDir::rmdir removes only an empty folder, so a log file has to go first.
    QFile::remove(app.LogFilePath());
    QDir().rmdir(app.GetTempFolder());
    app.WriteLog("lost", LogStart::NewLog); // the folder is gone: nothing reaches the caller
    EXPECT_FALSE(app.LogFileExists());
}

TEST(Log, LinesFromSeveralThreadsStayWhole) {
    TestSandbox sandbox;
    CZephkoraApp app;
    app.WriteLog("start", LogStart::NewLog);
    QList<QThread*> threads;
    for (int t = 0; t < 4; ++t) {
        // The app is captured by reference and must outlive the threads; t is copied, because the
        // loop changes it while they run.
        threads.append(QThread::create([&app, t] {
            for (int i = 0; i < 50; ++i)
                app.WriteLog(QString("thread %1 line %2").arg(t).arg(i));
        }));
        threads.last()->start();
    }
    for (QThread* thread : threads) {
        // Deleting a QThread that is still running crashes, so each one is waited for first.
        // Afterwards the log is complete and can be counted.
        thread->wait();
        delete thread;
    }
    const QList<QByteArray> lines = LogOf(app).split('\n');
    // The start line, 4 × 50 thread lines, and the empty piece that split leaves after the last
    // line break.
    EXPECT_EQ(lines.size(), 1 + 200 + 1);
    // Stops before that empty piece. The order of the threads' lines is left open; a torn line
    // would lack its bracket or its carriage return.
    for (int i = 0; i + 1 < lines.size(); ++i)
        EXPECT_TRUE(lines[i].endsWith('\r') && lines[i].startsWith('[')) << lines[i].constData();
}

TEST(PreviousExit, ReportIsOfferedOnlyAfterAnAbnormalEnd) {
    // The end counts as normal when '#' is the last character or stands just before the closing
    // line break. Otherwise a report is due if the language is English or not set.
    const struct {
        const char* name;
        const char* log; // null: no log at all
        const char* language;
        bool report;
    } cases[] = {
        {"no log", nullptr, "", false},
        {"normal end", "[0]Zephkora Start\r\n[9]ExitInstance\r\n[9]Zephkora Exit#\r\n", "", false},
        {"cut off", "[0]Zephkora Start\r\n[9]mainframe created\r\n", "", true},
        {"empty log", "", "", true},
        {"five bytes", "[0]#\r", "", true}, // too short to be read: no '#' seen
        {"six bytes ending with #", "[0]ab#", "", false},
        {"English", "[0]crash\r\n", "eng", true},
        {"German", "[0]crash\r\n", "deu", false},
    };
    for (const auto& c : cases) {
        TestSandbox sandbox;
        CZephkoraApp app;
        // Null writes no file, while an empty string makes an empty one; the two cases expect
        // opposite answers.
        if (c.log)
            WriteFileBytes(app.LogFilePath(), c.log);
        if (*c.language)
            CRegistry(HKEY_CURRENT_USER).WriteString(kAppRegistryKey, "Language", c.language);
        QString offered;
        // Takes the place of the report window and notes the path, so an empty string afterwards
        // means that nothing was offered.
        app.m_showErrorReport = [&](const QString& path) { offered = path; };
        app.CheckPreviousExit();
        EXPECT_EQ(!offered.isEmpty(), c.report) << c.name;
        if (c.report) {
            EXPECT_EQ(offered, app.LogFilePath());
        }
    }
}

TEST(PreviousExit, MachineLanguageCountsWhenTheUserHasNone) {
    TestSandbox sandbox;
    CZephkoraApp app;
    // This log lacks the exit mark and would call for a report; only the language set below
    // prevents it.
    WriteFileBytes(app.LogFilePath(), "[0]crash\r\n");
    CRegistry(HKEY_LOCAL_MACHINE).WriteString(kAppRegistryKey, "Language", "fra");
    EXPECT_FALSE(app.PreviousRunNeedsReport());
}

TEST(Log, ANormalRunEndsWithTheExitMarkAndARefusedInstanceLeavesTheLogAlone) {
    TestSandbox sandbox;
    // Kept outside the block, because the log is read after the application that knew its path is
    // gone.
    QString logPath;
    {
        CZephkoraApp app;
        logPath = app.LogFilePath();
        app.WriteLog("Zephkora Start", LogStart::NewLog);
        WriteFileBytes(app.GetTempFolder() + "~zk1.jpg", "x");
        app.ExitInstance();
        EXPECT_FALSE(QFile::exists(app.GetTempFolder() + "~zk1.jpg"));
    }
    const QByteArray log = ReadFileBytes(logPath);
    EXPECT_TRUE(log.endsWith("Zephkora Exit#\r\n"));
    EXPECT_LT(log.indexOf("]ExitInstance\r\n"), log.indexOf("]Zephkora Exit#"));

    // A second instance that never started the log touches neither the log nor the files.
    WriteFileBytes(QFileInfo(logPath).absolutePath() + "/~zk2.jpg", "y");
    const QByteArray before = ReadFileBytes(logPath);
    {
        CZephkoraApp refused;
        refused.ExitInstance();
    }
    EXPECT_EQ(ReadFileBytes(logPath), before);
    EXPECT_TRUE(QFile::exists(QFileInfo(logPath).absolutePath() + "/~zk2.jpg"));
}

TEST(Log, ExportCopiesTheLogAndLogExistsFollowsTheFile) {
    TestSandbox sandbox;
    CZephkoraApp app;
    EXPECT_FALSE(app.LogFileExists());
    app.WriteLog(QString(3000, 'z'), LogStart::NewLog); // more than two copy blocks
    EXPECT_TRUE(app.LogFileExists());
    const QString target = sandbox.Path() + "/copy.log";
    EXPECT_TRUE(app.ExportLogTo(target));
    EXPECT_EQ(ReadFileBytes(target), ReadFileBytes(app.LogFilePath()));
    // The target's folder does not exist, so no file can be made there and the export returns
    // false.
    EXPECT_FALSE(app.ExportLogTo(sandbox.Path() + "/missing/folder/copy.log"));
}

TEST_F(AppTest, AnExportedLogThatCannotBeWrittenWholeIsReported) {
    TestSandbox sandbox;
    CZephkoraApp app;
    // More than 6000 bytes, so that the copy cannot fit under the 4096-byte limit set below.
    app.WriteLog(QString(6000, 'z'), LogStart::NewLog);
    app.LoadLanguage();
    QString chosen;
    QStringList suggested;
    // Answers the file dialog as if the user had confirmed it. The variable chosen is captured by
    // reference, so assigning to it directs the next export.
    CFileDialog::SetHandler([&](CFileDialog& dialog) {
        suggested << dialog.GetInitialFileName();
        dialog.SetChosenPath(chosen);
        return true;
    });

    // A full device takes no byte of the copy (and stays the device it is).
    const QFileInfo full("/dev/full");
    if (full.exists() && !full.isFile()) {
        bool writeFailed = false;
        EXPECT_FALSE(app.ExportLogTo("/dev/full", &writeFailed));
        EXPECT_TRUE(writeFailed);
        EXPECT_FALSE(QFileInfo("/dev/full").isFile());
    }

    // A file-size limit cuts the copy short: reported, and the earlier copy stays.
    chosen = sandbox.Path() + "/zephkora.log";
    WriteFileBytes(chosen, "earlier copy");
    asked.clear();
    {
        // The limit holds only inside this block; the full export further down needs it lifted.
        FileSizeLimit limit(4096);
        ASSERT_TRUE(limit.IsActive());
        app.ExportLog();
    }
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked.first().contains("zephkora.log") && asked.first().contains("completely"));
    EXPECT_EQ(ReadFileBytes(chosen), "earlier copy");

    // A whole copy says nothing; a file that cannot be made is passed over quietly.
    asked.clear();
    app.ExportLog();
    EXPECT_EQ(ReadFileBytes(chosen), ReadFileBytes(app.LogFilePath()));
    chosen = sandbox.Path() + "/missing/folder/copy.log";
    app.ExportLog();
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(suggested.first(), "zephkora.log");
    // The handler refers to local variables of this test and must not stay behind after them.
    CFileDialog::SetHandler({});
}

TEST(FontFallback, OnlyAnOldSystemRecordedAtTheStartNeedsTheWideFont) {
    TestSandbox sandbox;
    CZephkoraApp app;
    EXPECT_FALSE(app.NeedsWideScriptFont()) << "no system recorded yet: the tiles' own fonts";
    app.LogOsVersion();
    EXPECT_FALSE(app.NeedsWideScriptFont()) << "fonts here fall back glyph by glyph";
    // Set by hand to stand for an old system; LogOsVersion above had recorded the real number.
    app.m_osMajorVersion = 5;
    EXPECT_TRUE(app.NeedsWideScriptFont());
}

TEST(Log, OsVersionLinesAreWrittenInOrder) {
    TestSandbox sandbox;
    CZephkoraApp app;
    app.WriteLog("s", LogStart::NewLog);
    app.LogOsVersion();
    const QString log = QString::fromUtf8(LogOf(app));
    const qsizetype build = log.indexOf("OS Build = "), major = log.indexOf("Major Version = "),
                    minor = log.indexOf("Minor Version = "), platform = log.indexOf("Platform ID = ");
    // A missing entry gives -1 and breaks the chain. The first position is above 0 because another
    // line and a time stamp come before it.
    EXPECT_TRUE(build > 0 && build < major && major < minor && minor < platform);
    EXPECT_GE(app.m_osMajorVersion, 6);
}
