// The built program started from a shell: a question about it (its usage, its version) is answered
// on standard output and ends it, a mistyped option is refused on standard error, and a file whose
// name begins with "-" is still a file after "--". Every run has its own runtime, temporary and
// settings folders, so no copy running on the machine is reached; where a running copy matters,
// the test plays it, listening where the program looks for one.

#include "app/StartupTestSupport.h"
#include "app/ZephkoraApp.h"
#include "platform/FrameworkTestSupport.h"
#include "platform/SingleInstance.h"
#include "platform/framework/DocTemplate.h"
#include "support/HangLimit.h"
#include "support/TestSupport.h"
#include "ui/MainFrame.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLocalServer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <utility>

#include "ProgramVersion.h"

namespace {

struct ProgramRun {
    bool finished = false;
    int exitCode = -1;
    QString out;
    QString err;
};

class ProgramCommandLine : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_home.isValid());
        for (const char* folder : {"runtime", "tmp", "config", "work"})
            ASSERT_TRUE(QDir(m_home.path()).mkpath(QLatin1String(folder)));
        // The runtime folder must be the user's own and closed to others, as a desktop makes it.
        ASSERT_TRUE(
            QFile::setPermissions(Folder("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }

    QString Folder(const char* name) const { return m_home.path() + QLatin1Char('/') + QLatin1String(name); }

    // Plays a running copy of the program: listens where a program started with this test's
    // folders looks for one, counting every connection made to it and keeping what is handed over.
    void ListenAsRunningCopy() {
        const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(Folder("runtime")));
        m_running = std::make_unique<CSingleInstance>();
        const bool second = m_running->IsSecondInstance();
        qputenv("XDG_RUNTIME_DIR", saved);
        ASSERT_FALSE(second);
        ASSERT_TRUE(m_running->IsListening());
        auto* server = m_running->findChild<QLocalServer*>();
        ASSERT_NE(server, nullptr);
        QObject::connect(server, &QLocalServer::newConnection, [this] { ++m_connections; });
        QObject::connect(m_running.get(), &CSingleInstance::dataReceived,
                         [this](const QByteArray& bytes) { m_handedOver << bytes; });
    }

    // withDisplay false: as from a remote shell or a text console, with no display to reach and no
    // platform named (then the variables in `more` are set).
    ProgramRun Run(const QStringList& arguments, bool withDisplay = true,
                   const QList<QPair<QString, QString>>& more = {}) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), Folder("runtime"));
        environment.insert(QStringLiteral("TMPDIR"), Folder("tmp"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), Folder("config"));
        environment.insert(QStringLiteral("ZEPHKORA_MACHINE_HIVE"), Folder("config") + "/machine.reg");
        if (withDisplay) {
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        } else {
            for (const char* name :
                 {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "XDG_SESSION_TYPE"})
                environment.remove(QLatin1String(name));
            for (const auto& [name, value] : more)
                environment.insert(name, value);
        }
        QProcess program;
        program.setProcessEnvironment(environment);
        program.setWorkingDirectory(Folder("work"));
        program.start(QCoreApplication::applicationDirPath() + QStringLiteral("/zephkora"), arguments);
        ProgramRun run;
        if (!program.waitForStarted(HangLimitMs()))
            return run;
        // The running copy played here answers from this event loop while the program runs.
        run.finished = PumpUntil([&] { return program.state() == QProcess::NotRunning; });
        if (!run.finished) {
            program.kill();
            program.waitForFinished(HangLimitMs());
            return run;
        }
        run.exitCode = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
        run.out = QString::fromLocal8Bit(program.readAllStandardOutput());
        run.err = QString::fromLocal8Bit(program.readAllStandardError());
        return run;
    }

    // What the program left in its temporary folder: its log and working folders once it starts.
    QStringList MadeInTemporaryFolder() const {
        return QDir(Folder("tmp")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    QTemporaryDir m_home;
    std::unique_ptr<CSingleInstance> m_running;
    int m_connections = 0;
    QList<QByteArray> m_handedOver;
};

TEST_F(ProgramCommandLine, QuestionsAndMistakesAreAnsweredWithoutStartingOrReachingARunningCopy) {
    ListenAsRunningCopy();
    WriteFileBytes(Folder("work") + "/lesson.zkf", "tiles");
    WriteFileBytes(Folder("work") + "/-lesson.zkf", "tiles");
    const QString version = CZephkoraApp::VersionLabel(CZephkoraApp::kReleaseNumber) + '\n';
    ASSERT_TRUE(version.contains(QStringLiteral(ZK_PROGRAM_VERSION)));

    const struct {
        QStringList arguments;
        int exitCode;
        QStringList inOutput; // each must be on standard output
        QString error;        // standard error contains it; empty: standard error stays empty
    } cases[] = {
        {{"--help"}, 0, {"Usage: zephkora [options] [file]", "--version", ".zkf", ".zcr", "--"}, {}},
        {{"-h"}, 0, {"Usage: zephkora [options] [file]"}, {}},
        {{"--version"}, 0, {version}, {}},
        {{"-v", "lesson.zkf"}, 0, {version}, {}},
        // The toolkit's own options are taken before the program reads the rest.
        {{"-platform", "offscreen", "--version"}, 0, {version}, {}},
        {{"--frobnicate", "lesson.zkf"}, 2, {}, "Unknown option 'frobnicate'"},
        {{"lesson.zkf", "--frobnicate"}, 2, {}, "Unknown option 'frobnicate'"},
        // Without "--" a name beginning with "-" is read as options.
        {{"-lesson.zkf"}, 2, {}, "zephkora --help"},
        {{"--bogus"}, 2, {}, "Unknown option 'bogus'"},
        {{"-V"}, 2, {}, "Unknown option 'V'"},
        {{"-?"}, 2, {}, "Unknown option '?'"},
        {{"--version=3"}, 2, {}, "Unexpected value after '--version'"},
        {{"lesson.zkf", "-lesson.zkf"}, 2, {}, "Unknown option 'lesson.zkf'"},
        // One file at a time, after "--" too.
        {{"lesson.zkf", "other.zkf"}, 2, {}, "Only one file can be opened at a time; 2 were named."},
        {{"--", "lesson.zkf", "-lesson.zkf"}, 2, {}, "Only one file can be opened at a time"},
        // The toolkit's own options and their values are not taken for files.
        {{"-style", "Fusion", "lesson.zkf", "other.zkf"}, 2, {}, "2 were named"},
    };
    // Every answer comes before the display is opened: the same with no display at all.
    for (const bool withDisplay : {true, false})
        for (const auto& c : cases) {
            const QString what = c.arguments.join(' ') + (withDisplay ? "" : " (no display)");
            const ProgramRun run = Run(c.arguments, withDisplay);
            ASSERT_TRUE(run.finished) << what.toStdString();
            EXPECT_EQ(run.exitCode, c.exitCode) << what.toStdString() << "\n" << run.err.toStdString();
            for (const QString& text : c.inOutput)
                EXPECT_TRUE(run.out.contains(text)) << what.toStdString() << ": " << run.out.toStdString();
            if (c.inOutput.isEmpty()) {
                EXPECT_TRUE(run.out.isEmpty()) << what.toStdString() << ": " << run.out.toStdString();
            }
            if (c.error.isEmpty()) {
                EXPECT_TRUE(run.err.isEmpty()) << what.toStdString() << ": " << run.err.toStdString();
            } else {
                EXPECT_TRUE(run.err.contains(c.error)) << what.toStdString() << ": " << run.err.toStdString();
            }
            if (c.arguments.first() == QLatin1String("--version")) {
                EXPECT_EQ(run.out, version);
            }
        }
    // No run went on to start: nothing asked the running copy, nothing was made in the
    // temporary folder where a start writes its log.
    EXPECT_EQ(m_connections, 0);
    EXPECT_TRUE(m_handedOver.isEmpty());
    EXPECT_EQ(MadeInTemporaryFolder(), QStringList());
}

TEST_F(ProgramCommandLine, WithoutADisplayTheProgramSaysHowToStartItAndFailsPlainly) {
    WriteFileBytes(Folder("work") + "/lesson.zkf", "tiles");
    WriteFileBytes(Folder("work") + "/-x.zkf", "tiles");
    // No X server listens at display :97 here, and no compositor on the Wayland socket named.
    ASSERT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X97")));
    const struct {
        QStringList arguments;
        QList<QPair<QString, QString>> environment;
        QString why; // standard error says what was looked at
    } cases[] = {
        {{}, {}, "DISPLAY is not set"},
        {{"lesson.zkf"}, {}, "DISPLAY is not set"},
        {{"--", "-x.zkf"}, {}, "DISPLAY is not set"},
        {{}, {{"DISPLAY", ":97"}}, "no X server answers at DISPLAY=:97"},
        {{"lesson.zkf"}, {{"QT_QPA_PLATFORM", "xcb"}}, "QT_QPA_PLATFORM is xcb; DISPLAY is not set"},
        {{"-platform", "xcb", "lesson.zkf"}, {{"QT_QPA_PLATFORM", "offscreen"}}, "-platform is xcb"},
        {{},
         {{"QT_QPA_PLATFORM", "wayland"}, {"WAYLAND_DISPLAY", "wayland-97"}},
         "no Wayland compositor answers at"},
        {{}, {{"XDG_SESSION_TYPE", "wayland"}, {"WAYLAND_DISPLAY", "wayland-97"}}, "no Wayland compositor"},
    };
    for (const auto& c : cases) {
        QString what = c.arguments.join(' ');
        for (const auto& [name, value] : c.environment)
            what += QStringLiteral(" %1=%2").arg(name, value);
        const ProgramRun run = Run(c.arguments, false, c.environment);
        ASSERT_TRUE(run.finished) << what.toStdString();
        // A plain failure, not the toolkit's abort.
        EXPECT_EQ(run.exitCode, 1) << what.toStdString() << "\n" << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << what.toStdString() << ": " << run.out.toStdString();
        EXPECT_TRUE(run.err.startsWith(QStringLiteral("zephkora: no display found")))
            << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(c.why)) << what.toStdString() << ": " << run.err.toStdString();
        // How to start it.
        for (const char* start : {"DISPLAY=:0 zephkora", "QT_QPA_PLATFORM="})
            EXPECT_TRUE(run.err.contains(QLatin1String(start))) << what.toStdString() << ": " << start;
    }
    // Nothing started: no log or working folder was made.
    EXPECT_EQ(MadeInTemporaryFolder(), QStringList());
}

// A platform the toolkit has no plug-in for would end the toolkit's start with an abort: the
// program names the platforms it has and fails plainly, whatever options follow the name.
TEST_F(ProgramCommandLine, APlatformItDoesNotHaveIsRefusedNamingThePlatformsItHas) {
    WriteFileBytes(Folder("work") + "/lesson.zkf", "tiles");
    const struct {
        QStringList arguments;
        QList<QPair<QString, QString>> environment;
        QString named; // as the message gives it
    } cases[] = {
        {{}, {{"QT_QPA_PLATFORM", "nosuchplatform"}}, "QT_QPA_PLATFORM is nosuchplatform"},
        {{"lesson.zkf"}, {{"QT_QPA_PLATFORM", "nosuchplatform:size=800x600"}}, "nosuchplatform:size=800x600"},
        {{"-platform", "nosuchplatform:fontengine=freetype", "lesson.zkf"},
         {{"QT_QPA_PLATFORM", "offscreen"}},
         "-platform is nosuchplatform:fontengine=freetype"},
        // Each of a list is tried, as the toolkit tries them.
        {{},
         {{"QT_QPA_PLATFORM", "nosuchplatform;otherplatform"}},
         "there is no platform otherplatform here"},
        // A folder of plug-ins of its own adds to the toolkit's, and takes none away.
        {{"-platformpluginpath", Folder("work"), "-platform", "nosuchplatform"},
         {{"QT_QPA_PLATFORM_PLUGIN_PATH", Folder("tmp")}},
         "-platform is nosuchplatform"},
    };
    for (const auto& c : cases) {
        QString what = c.arguments.join(' ');
        for (const auto& [name, value] : c.environment)
            what += QStringLiteral(" %1=%2").arg(name, value);
        SCOPED_TRACE(what.toStdString());
        const ProgramRun run = Run(c.arguments, false, c.environment);
        ASSERT_TRUE(run.finished);
        // A plain failure, not the toolkit's abort.
        EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
        EXPECT_TRUE(run.err.startsWith(QStringLiteral("zephkora: no platform of that name")))
            << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(c.named)) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QStringLiteral("there is no platform nosuchplatform here")))
            << run.err.toStdString();
        // The platforms it has: those the tests run on among them.
        const QRegularExpression listed(QStringLiteral("\\nThe platforms there are: ([a-z0-9, -]+)\\.\\n"));
        const QRegularExpressionMatch platforms = listed.match(run.err);
        ASSERT_TRUE(platforms.hasMatch()) << run.err.toStdString();
        const QStringList names = platforms.captured(1).split(QStringLiteral(", "));
        EXPECT_TRUE(names.contains(QStringLiteral("offscreen"))) << run.err.toStdString();
        EXPECT_TRUE(names.contains(QStringLiteral("minimal"))) << run.err.toStdString();
        EXPECT_FALSE(names.contains(QStringLiteral("nosuchplatform")));
        EXPECT_TRUE(run.err.contains(QStringLiteral("QT_QPA_PLATFORM=offscreen zephkora")))
            << run.err.toStdString();
    }
    // Nothing started: no log or working folder was made.
    EXPECT_EQ(MadeInTemporaryFolder(), QStringList());
}

TEST_F(ProgramCommandLine, AFileWhoseNameBeginsWithADashOpensAfterTwoDashes) {
    ListenAsRunningCopy();
    const QString lesson = Folder("work") + "/-lesson.zkf";
    WriteFileBytes(lesson, "tiles");

    // A second start hands the file it was asked to open to the running copy, by its whole path.
    const ProgramRun run = Run({"--", "-lesson.zkf"});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    ASSERT_TRUE(PumpUntil([&] { return !m_handedOver.isEmpty(); }));
    EXPECT_EQ(m_handedOver, QList<QByteArray>{QFile::encodeName(lesson)});
}

// The start's own open: the files the command line names reach the application after "--", so a
// name beginning with "-" is opened as the file it is, while an option before "--" is passed over.
TEST_F(AppTest, TheStartOpensAFileNamedAfterTwoDashesEvenWhenItBeginsWithADash) {
    TestSandbox sandbox;
    WriteFileBytes(sandbox.Path() + "/-lesson.zkf", "tiles");
    const QString saved = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(sandbox.Path()));
    TestApp app;
    app.m_commandLine = {"-platformtheme", "--", "-lesson.zkf"};
    const bool started = app.InitInstance();
    QDir::setCurrent(saved);
    ASSERT_TRUE(started);
    CDocument* doc = app.GetActiveDocument();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(QFileInfo(doc->GetPathName()).fileName(), QStringLiteral("-lesson.zkf"));
    EXPECT_EQ(static_cast<TestDoc*>(doc)->content, QByteArray("tiles"));
    app.GetMainFrame()->close();
    app.ExitInstance();
}

} // namespace

namespace {

// The running copy is the application itself, in this process, listening where a program started
// with the test's folders looks for one; its message boxes are answered at once and written down.
class HandOverToARunningCopy : public ProgramCommandLine {
protected:
    void SetUp() override {
        ProgramCommandLine::SetUp();
        SetMessageBoxHandler([this](const QString& text, UINT) {
            asked << text;
            return IDOK;
        });
    }
    void TearDown() override {
        SetMessageBoxHandler({});
        CSingleInstance::SetServerNameOverride(QString());
    }

    // What a first start with the file says, in the order it says it.
    QStringList FirstStartSays(const QString& path) {
        asked.clear();
        CSingleInstance::SetServerNameOverride(
            QStringLiteral("zkfirststart-%1").arg(QCoreApplication::applicationPid()));
        {
            CZephkoraApp first;
            first.m_commandLine = {path};
            if (first.InitInstance())
                first.GetMainFrame()->close();
            first.ExitInstance();
        }
        CSingleInstance::SetServerNameOverride(QString());
        return std::exchange(asked, {});
    }

    QStringList asked;
};

} // namespace

// A second start with a file that cannot be opened hands it over all the same (and ends as a
// hand-over does); the running copy then says what a first start with that file says, naming it.
TEST_F(HandOverToARunningCopy, AFileThatCannotBeOpenedIsRefusedInTheWordsOfAFirstStart) {
    TestSandbox sandbox;
    WriteFileBytes(Folder("work") + "/notes.txt", "Apples and pears.\n");
    WriteFileBytes(Folder("work") + "/Notes.zkf", "Apples and pears.\n");
    ASSERT_TRUE(QDir(Folder("work")).mkdir(QStringLiteral("Folder.zkf")));
    const QStringList names = {"missing.zkf", "MISSING.ZCR", "Notes.zkf", "notes.txt", "Folder.zkf"};
    QHash<QString, QStringList> firstStart;
    for (const QString& name : names) {
        firstStart[name] = FirstStartSays(Folder("work") + '/' + name);
        EXPECT_EQ(firstStart[name].size(), 1)
            << name.toStdString() << ": " << firstStart[name].join('|').toStdString();
    }

    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(Folder("runtime")));
    CZephkoraApp running;
    const bool started = running.InitInstance();
    qputenv("XDG_RUNTIME_DIR", saved);
    ASSERT_TRUE(started);
    const auto activities = [&] { return running.GetActivityTemplate()->GetDocuments().size(); };
    const auto open = activities();
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        asked.clear();
        const ProgramRun run = Run({name});
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        ASSERT_TRUE(PumpUntil([&] { return !asked.isEmpty(); })) << "the running copy said nothing";
        EXPECT_EQ(asked, firstStart[name]);
        EXPECT_TRUE(asked.value(0).contains(QDir::toNativeSeparators(Folder("work") + '/' + name)))
            << "the file is not named: " << asked.value(0).toStdString();
        EXPECT_EQ(activities(), open) << "an activity was opened";
    }
    EXPECT_TRUE(running.GetMainFrame()->close());
    running.ExitInstance();
}
