// The program asked to end by a signal (SIGTERM at a desktop's logout or shutdown and from `kill`,
// SIGINT from Ctrl+C, SIGHUP when its terminal closes) ends as closing its window does, asking no
// one: status 0, the colour receiver's goodbye to the handsets, every thread ended, the log's end
// line, no working folder of the run left, and the activity's unsaved changes kept in a new file.
// The test program runs itself again as the program: the application's own start and main loop
// with the signal watcher the program's main makes, a simulated colour receiver set up and the
// overview still drawing a long activity's pages. It says when it is up; the test then sends the
// signal as the system does, and looks at what the run left. A question open at that moment is
// answered as Escape answers it, and more signals while the program ends change nothing.

#include "app/StartupTestSupport.h"
#include "app/WordTilePages.h"

#include "app/EndOnRequest.h"

#include "handsets/KV2Receiver.h"
#include "handsets/SessionReceivers.h"
#include "platform/EndSignals.h"
#include "platform/Paths.h"
#include "platform/RunFolders.h"
#include "platform/framework/CommandIds.h"
#include "services/CommandIds.h"
#include "support/ChildProcess.h"
#include "support/FakeClock.h"
#include "support/SerialPortList.h"
#include "support/SimulatedColourReceiver.h"
#include "support/WaitForEvent.h"
#include "support/WatchedReceivers.h"
#include "ui/MainFrame.h"
#include "ui/ThumbsView.h"

#include <QDir>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kProgramRun[] = "ZK_TEST_END_ON_SIGNAL_RUN";
// What the run as the program does before the signal comes: nothing more, or a question opened.
constexpr char kQuestionOpen[] = "question";

// The receiver's goodbye: the handset link reset, the last report the driver writes.
QByteArray Goodbye() {
    return SimulatedColourReceiver::Report({0x80, 0x00}).toHex();
}

// Says a line to the test on standard output at once.
void Say(const QByteArray& line) {
    const QByteArray text = line + '\n';
    [[maybe_unused]] const ssize_t written = write(STDOUT_FILENO, text.constData(), size_t(text.size()));
}

// A user's folders for one run of the program: settings, temporary, runtime and home.
struct ProgramFolders {
    QTemporaryDir home;
    QString Path(const char* name) const { return home.path() + u'/' + QLatin1String(name); }
    QStringList Environment() const { return EnvironmentIn(home.path()); }
    static QStringList EnvironmentIn(const QString& home) {
        const auto path = [&](const char* name) { return home + u'/' + QLatin1String(name); };
        return {QStringLiteral("XDG_CONFIG_HOME=") + path("config"), QStringLiteral("TMPDIR=") + path("tmp"),
                QStringLiteral("XDG_RUNTIME_DIR=") + path("runtime"),
                QStringLiteral("ZEPHKORA_MACHINE_HIVE=") + path("config") + QStringLiteral("/machine.reg"),
                QStringLiteral("HOME=") + path("home")};
    }
    bool Make() const {
        for (const char* name : {"config", "tmp", "runtime", "home"})
            if (!QDir().mkpath(Path(name)))
                return false;
        return QFile::setPermissions(Path("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // The program's temporary root in these folders.
    QString TempRoot() const {
        return Path("tmp") + QStringLiteral("/zephkora-") + QString::number(getuid());
    }
};

// The program's run as the test's other copy starts it: the application as the program's main
// makes it, a colour receiver set up, a modified activity of thirty-one pages in the overview.
void RunAsTheProgram() {
    const QString folder = qEnvironmentVariable(kProgramRun);
    // The test program's start put its own folders in place of the user's: the run takes back
    // those the test gave it.
    for (const QString& variable : ProgramFolders::EnvironmentIn(folder)) {
        const qsizetype equals = variable.indexOf(u'=');
        qputenv(variable.left(equals).toLatin1().constData(), QFile::encodeName(variable.mid(equals + 1)));
    }
    ResetPrivateTempRoot();
    const bool question = qEnvironmentVariable("ZK_TEST_END_ON_SIGNAL_WITH") == QLatin1String(kQuestionOpen);
    SteppingClock steps{5};
    SerialPortListKept noSerialPorts(",");
    SimulatedColourReceiver sim;
    int status = -1;
    {
        CEndSignals endSignals;
        ASSERT_TRUE(endSignals.IsWatching());
        CZephkoraApp app;
        CEndOnRequest endOnRequest(app, endSignals);
        status = app.Run([&] {
            CMainFrame* frame = app.GetMainFrame();
            {
                const ColourLinkWatch watch(app.m_session);
                app.m_session.ConnectReceiver();
                ASSERT_TRUE(app.m_session.IsColourReceiver()) << "the colour receiver was not found";
                CInterface_KV2_HID& colour = ColourReceiverOf(app.m_session);
                for (int i = 0; i < 400 && colour.IsSetupPending(); ++i) {
                    steps.now +=
                        uint32_t(std::max(frame->GetTimerInterval(CMainFrame::TIMER_SESSION_POLL), 1));
                    frame->OnTimer(CMainFrame::TIMER_SESSION_POLL);
                }
                ASSERT_FALSE(colour.IsSetupPending());
            }
            Trigger(ID_FILE_NEW);
            CZephkoraDoc* doc = ActiveActivity(app);
            ASSERT_NE(doc, nullptr);
            AddWordTilePages(*doc, 30, 2, [] { Trigger(ID_PAGE_ADD); });
            Trigger(ID_PAGE_FIRST);
            doc->SetModifiedFlag(true);
            CThumbsView* overview = frame->EnterOverview();
            ASSERT_NE(overview, nullptr);
            overview->repaint();
            ASSERT_FALSE(doc->ThumbnailsArrived()) << "the overview's workers had nothing left to draw";
            endOnRequest.MainLoopStarts(QThread::currentThread()->loopLevel() + 1);
            if (!question) {
                Say("up");
                return;
            }
            // A question whose Yes would lose data, open when the signal comes.
            QTimer::singleShot(0, frame, [] {
                Say("up");
                const int answer = AfxMessageBox(QStringLiteral("Delete every answer?"),
                                                 MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION);
                Say("answered " + QByteArray::number(answer));
            });
        });
    }
    EXPECT_EQ(status, 0);
    // The receiver's log: every report written to it, in order.
    QByteArray written;
    for (const QByteArray& report : sim.Written())
        written += report.toHex() + '\n';
    WriteFileBytes(folder + QStringLiteral("/receiver.log"), written);
    Say("status " + QByteArray::number(status));
}

struct SignalCase {
    const char* what;
    std::vector<int> numbers;
    const char* with;
};

} // namespace

TEST(EndOnSignal, EndsAsClosingTheWindowDoesWithTheGoodbyeTheLogsEndAndNoFolderLeft) {
    if (!qEnvironmentVariableIsEmpty(kProgramRun)) {
        RunAsTheProgram();
        return;
    }
    const SignalCase cases[] = {
        {"SIGTERM", {SIGTERM}, ""},
        {"SIGINT", {SIGINT}, ""},
        {"SIGHUP", {SIGHUP}, ""},
        {"three signals at once", {SIGTERM, SIGINT, SIGHUP}, ""},
        {"SIGTERM with a question open", {SIGTERM}, kQuestionOpen},
    };
    for (const SignalCase& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramFolders folders;
        ASSERT_TRUE(folders.home.isValid());
        ASSERT_TRUE(folders.Make());
        QStringList environment = folders.Environment();
        environment << QString::fromLatin1(kProgramRun) + u'=' + folders.home.path()
                    << QStringLiteral("ZK_TEST_END_ON_SIGNAL_WITH=") + QLatin1String(c.with);
        RunningProgram program;
        ASSERT_TRUE(program.Start(QCoreApplication::applicationFilePath(),
                                  {QStringLiteral("--gtest_filter=EndOnSignal.*"),
                                   QStringLiteral("--gtest_repeat=1"), QStringLiteral("--gtest_shuffle=0")},
                                  {folders.home.path(), environment}));
        ASSERT_TRUE(program.WaitForOutput("up\n")) << program.Run().Output().toStdString();
        for (const int number : c.numbers)
            ASSERT_EQ(kill(program.Pid(), number), 0);
        const ProgramRun run = program.Finish();
        const std::string output = run.Output().toStdString();
        ASSERT_FALSE(run.hung) << "the program did not end\n" << output;
        EXPECT_EQ(run.signal, 0) << "the signal ended the program on the spot\n" << output;
        EXPECT_EQ(run.status, 0) << output;
        EXPECT_TRUE(run.out.contains("status 0\n")) << output;
        if (*c.with) {
            EXPECT_TRUE(run.out.contains("answered " + QByteArray::number(IDNO) + '\n'))
                << "the question was not answered as Escape answers it\n"
                << output;
        }

        const QStringList receiverLog =
            QString::fromLatin1(ReadFileBytes(folders.home.path() + QStringLiteral("/receiver.log")))
                .split(u'\n', Qt::SkipEmptyParts);
        ASSERT_FALSE(receiverLog.isEmpty());
        EXPECT_EQ(receiverLog.last().toLatin1(), Goodbye()) << "the receiver heard no goodbye";

        const QString root = folders.TempRoot();
        const QStringList log = LogTexts(root + QStringLiteral("/zktemp0/log.txt"));
        ASSERT_FALSE(log.isEmpty());
        EXPECT_EQ(log.last(), QStringLiteral("Zephkora Exit#"));
        const qsizetype goodbye = log.lastIndexOf(QStringLiteral("shutting down receiver..."));
        EXPECT_GE(goodbye, 0) << log.join('|').toStdString();
        EXPECT_EQ(log.value(goodbye + 1), QStringLiteral("receiver shutdown"));
        if (c.numbers.size() > 1) {
            EXPECT_EQ(log.filter(QStringLiteral("while ending")).size(), qsizetype(c.numbers.size() - 1))
                << log.join('|').toStdString();
        }

        // The run's working folders are gone, and its first folder holds only the log.
        EXPECT_EQ(QDir(root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList{QStringLiteral("zktemp0")});
        EXPECT_EQ(QDir(root + QStringLiteral("/zktemp0"))
                      .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList{QStringLiteral("log.txt")});

        // The activity's unsaved changes are kept in a new activity file, which the log names.
        const QStringList kept = log.filter(QStringLiteral("Unsaved changes kept in "));
        ASSERT_EQ(kept.size(), 1) << log.join('|').toStdString();
        const QString copy = kept.first().mid(QStringLiteral("Unsaved changes kept in ").size());
        EXPECT_TRUE(copy.startsWith(folders.Path("home"))) << copy.toStdString();
        // The activity's own stream: its tag, in the stream's UTF-16, opens it.
        const QString tag = QStringLiteral("ZEPHKORADATA");
        EXPECT_TRUE(ReadFileBytes(copy).left(64).contains(
            QByteArray(reinterpret_cast<const char*>(tag.utf16()), tag.size() * 2)))
            << copy.toStdString();
    }
}

// The program as installed, started as a teacher starts it and ended by `kill`: status 0, its
// log's end line, none of its working folders left. Its start removed what a killed run had left
// (a marked folder whose run is gone, the files beside the log) and kept what is not known to be
// of an ended run: a folder without the mark, and one whose run still holds it.
TEST(EndOnSignal, TheProgramEndsOnKillAndItsStartRemovesWhatAKilledRunLeft) {
    ProgramFolders folders;
    ASSERT_TRUE(folders.home.isValid());
    ASSERT_TRUE(folders.Make());
    const QString root = folders.TempRoot();
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/zktemp0")));
    ASSERT_TRUE(QFile::setPermissions(root, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const auto plant = [&](const QString& name) {
        EXPECT_TRUE(QDir().mkpath(root + u'/' + name));
        WriteFileBytes(root + u'/' + name + QStringLiteral("/~zkbackimage1.dat"), QByteArray(4096, 'p'));
    };
    // A killed run's folder: its mark is there, and no process holds it any more.
    plant(QStringLiteral("zktemp7"));
    // This process's number with another start: the process that had it has ended.
    const QList<QByteArray> stamp = CurrentRunStamp().split(' ');
    ASSERT_EQ(stamp.size(), 3);
    WriteFileBytes(root + QStringLiteral("/zktemp7/") + RunMarkFileName(),
                   stamp[0] + ' ' + stamp[1] + ' ' + QByteArray::number(stamp[2].toLongLong() + 1) + '\n');
    // A folder without the mark, and one a run still at work holds.
    plant(QStringLiteral("zktemp8"));
    plant(QStringLiteral("zktemp9"));
    MarkRunFolder(root + QStringLiteral("/zktemp9"));
    ASSERT_TRUE(QFile::exists(root + QStringLiteral("/zktemp9/") + RunMarkFileName()));
    WriteFileBytes(root + QStringLiteral("/zktemp0/~zkdownload1.zkf"), "left by a killed run");

    RunningProgram program;
    QStringList environment = folders.Environment();
    environment << QStringLiteral("QT_QPA_PLATFORM=offscreen") << QStringLiteral("ZEPHKORA_SERIAL_PORTS=,");
    ASSERT_TRUE(program.Start(QCoreApplication::applicationDirPath() + QStringLiteral("/zephkora"), {},
                              {folders.home.path(), environment}));
    const QString logPath = root + QStringLiteral("/zktemp0/log.txt");
    ASSERT_TRUE(WaitUntil([&] {
        return LogTexts(logPath).contains(QStringLiteral("Command Line Processed"));
    })) << program.Run().Output().toStdString();
    EXPECT_FALSE(QFile::exists(root + QStringLiteral("/zktemp7"))) << "the killed run's folder stayed";
    EXPECT_TRUE(QFile::exists(root + QStringLiteral("/zktemp8/~zkbackimage1.dat")));
    EXPECT_TRUE(QFile::exists(root + QStringLiteral("/zktemp9/~zkbackimage1.dat")));
    EXPECT_FALSE(QFile::exists(root + QStringLiteral("/zktemp0/~zkdownload1.zkf")));
    // The run's own working folder, made for its new activity.
    const QStringList whileRunning = QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    EXPECT_EQ(whileRunning.size(), 4) << whileRunning.join(u' ').toStdString();

    ASSERT_EQ(kill(program.Pid(), SIGTERM), 0);
    const ProgramRun run = program.Finish();
    const std::string output = run.Output().toStdString();
    ASSERT_FALSE(run.hung) << output;
    EXPECT_EQ(run.signal, 0) << "SIGTERM ended the program on the spot\n" << output;
    EXPECT_EQ(run.status, 0) << output;
    const QStringList log = LogTexts(logPath);
    ASSERT_FALSE(log.isEmpty());
    EXPECT_EQ(log.last(), QStringLiteral("Zephkora Exit#"));
    EXPECT_TRUE(log.contains(QStringLiteral("Removed 1 working folders of ended runs")))
        << log.join('|').toStdString();
    EXPECT_EQ(QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("zktemp0"), QStringLiteral("zktemp8"), QStringLiteral("zktemp9")}));
    EXPECT_EQ(QDir(root + QStringLiteral("/zktemp0"))
                  .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("log.txt")});
}

// Where the shared temporary root is no private folder of the user's (another account may have
// made it first), each run makes a root of its own and removes it at its end. A run that was killed
// leaves its root; the next start removes it, a link inside as a link, and keeps every root it
// cannot tell is of an ended run: one without the mark, and one whose run is still at work.
TEST(EndOnSignal, WhereTheSharedRootCannotBeUsedAStartRemovesTheRootOfAKilledRun) {
    ProgramFolders folders;
    ASSERT_TRUE(folders.home.isValid());
    ASSERT_TRUE(folders.Make());
    const QString tmp = folders.Path("tmp");
    // The shared root, open to every account: no run may keep its files there.
    ASSERT_TRUE(QDir().mkpath(folders.TempRoot()));
    ASSERT_EQ(chmod(QFile::encodeName(folders.TempRoot()).constData(), 0777), 0);
    const QString outside = folders.Path("home") + QStringLiteral("/kept.txt");
    WriteFileBytes(outside, "the teacher's own");
    const auto plantRoot = [&](const QString& name, const QByteArray& mark) {
        const QString root = tmp + u'/' + name;
        EXPECT_TRUE(QDir().mkpath(root + QStringLiteral("/zktemp0")));
        EXPECT_TRUE(QDir().mkpath(root + QStringLiteral("/zktemp1")));
        EXPECT_EQ(chmod(QFile::encodeName(root).constData(), 0700), 0);
        WriteFileBytes(root + QStringLiteral("/zktemp0/log.txt"), "an earlier run's log");
        WriteFileBytes(root + QStringLiteral("/zktemp1/~zkbackimage1.dat"), QByteArray(4096, 'p'));
        EXPECT_TRUE(QFile::link(outside, root + QStringLiteral("/zktemp1/picture.png")));
        if (!mark.isEmpty())
            WriteFileBytes(root + u'/' + RunMarkFileName(), mark);
        return name;
    };
    // This process's number with another start: the process that had it has ended.
    const QList<QByteArray> stamp = CurrentRunStamp().split(' ');
    ASSERT_EQ(stamp.size(), 3);
    const QString killed =
        plantRoot(QStringLiteral("zephkora-Kq3v9Z"),
                  stamp[0] + ' ' + stamp[1] + ' ' + QByteArray::number(stamp[2].toLongLong() + 1) + '\n');
    const QString unmarked = plantRoot(QStringLiteral("zephkora-a1B2c3"), {});
    const QString atWork = plantRoot(QStringLiteral("zephkora-x9Y8z7"), CurrentRunStamp() + '\n');
    const QString shared = QFileInfo(folders.TempRoot()).fileName();
    const QStringList before{shared, killed, unmarked, atWork};

    RunningProgram program;
    QStringList environment = folders.Environment();
    environment << QStringLiteral("QT_QPA_PLATFORM=offscreen") << QStringLiteral("ZEPHKORA_SERIAL_PORTS=,");
    ASSERT_TRUE(program.Start(QCoreApplication::applicationDirPath() + QStringLiteral("/zephkora"), {},
                              {folders.home.path(), environment}));
    // The run's own root: the one folder that was not there before.
    QString own;
    ASSERT_TRUE(WaitUntil([&] {
        for (const QString& name : QDir(tmp).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            if (!before.contains(name))
                own = name;
        return !own.isEmpty() && LogTexts(tmp + u'/' + own + QStringLiteral("/zktemp0/log.txt"))
                                     .contains(QStringLiteral("Command Line Processed"));
    })) << program.Run().Output().toStdString();
    const QStringList log = LogTexts(tmp + u'/' + own + QStringLiteral("/zktemp0/log.txt"));
    EXPECT_TRUE(log.contains(QStringLiteral("Removed 1 temporary folders of ended runs")))
        << log.join('|').toStdString();
    EXPECT_FALSE(QFileInfo::exists(tmp + u'/' + killed)) << "the killed run's root stayed";
    // The run marked its own root, so that a start after it was killed removes it too.
    EXPECT_TRUE(QFile::exists(tmp + u'/' + own + u'/' + RunMarkFileName()));
    EXPECT_EQ(ReadFileBytes(outside), "the teacher's own");
    for (const QString& kept : {unmarked, atWork})
        EXPECT_TRUE(QFile::exists(tmp + u'/' + kept + QStringLiteral("/zktemp1/~zkbackimage1.dat")))
            << kept.toStdString();

    ASSERT_EQ(kill(program.Pid(), SIGTERM), 0);
    const ProgramRun run = program.Finish();
    const std::string output = run.Output().toStdString();
    ASSERT_FALSE(run.hung) << output;
    EXPECT_EQ(run.status, 0) << output;
    // The run's own root went with it.
    QStringList left = QDir(tmp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    left.sort();
    QStringList expected{shared, unmarked, atWork};
    expected.sort();
    EXPECT_EQ(left, expected);
}
