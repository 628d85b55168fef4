// The program's own start, as a teacher meets it: the built `zephkora` program is started as a
// process of its own, with fresh settings and temporary folders as on a first start, until its
// log says the main window shows a new activity ("Command Line Processed"). Beside it, in the
// same run and started the same way, an empty Qt main window with the shared GL context the web
// engine needs (this program started again with --empty-window), until it shows. Each start is
// then left to settle (no processor time for a while) and its memory is read: the process's own
// resident memory, and every process it started (the web engine's helpers) apart.
//
// Runs on the display it is given (DISPLAY, e.g. under xvfb-run), else offscreen. The program is
// looked for beside this one, or given with --program=PATH. A start that never shows its window
// is an error, and the run then ends with status 1.

#include "BenchEnvironment.h"
#include "BenchSupport.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr char kEmptyWindowFlag[] = "--empty-window";
constexpr int kShowLimitMs = 120000;
// A start has settled when it used no processor time for this long (or after the limit).
constexpr int kQuietMs = 300;
constexpr int kSettleLimitMs = 15000;

struct Start {
    double millis = -1;
    double processorMillis = 0; // the processor time it took to get there
    double residentMb = 0;      // the process itself
    double helpersMb = 0;       // the processes it started
    int webEngineProcesses = 0;
};

std::map<std::string, std::vector<Start>>& Starts() {
    static std::map<std::string, std::vector<Start>> starts;
    return starts;
}

QString& ProgramPath() {
    static QString path;
    return path;
}

bool g_failed = false;

// --- what /proc says about a process ---

QByteArray ProcFile(qint64 pid, const char* name) {
    QFile file(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(name)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

double ResidentMb(qint64 pid) {
    for (const QByteArray& line : ProcFile(pid, "status").split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// The fields of /proc/PID/stat after the command's closing parenthesis (field 3 onwards).
QList<QByteArray> StatFields(qint64 pid) {
    const QByteArray stat = ProcFile(pid, "stat");
    const qsizetype close = stat.lastIndexOf(')');
    return close < 0 ? QList<QByteArray>() : stat.mid(close + 2).split(' ');
}

qint64 ProcessorTicks(qint64 pid) {
    const QList<QByteArray> fields = StatFields(pid);
    return fields.size() > 12 ? fields[11].toLongLong() + fields[12].toLongLong() : -1;
}

// Every process below pid (children, their children, ...).
std::vector<qint64> Descendants(qint64 pid) {
    std::map<qint64, std::vector<qint64>> children;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 child = entry.toLongLong(&number);
        if (!number)
            continue;
        const QList<QByteArray> fields = StatFields(child);
        if (fields.size() > 1)
            children[fields[1].toLongLong()].push_back(child);
    }
    std::vector<qint64> found;
    std::vector<qint64> open = {pid};
    while (!open.empty()) {
        const qint64 next = open.back();
        open.pop_back();
        for (qint64 child : children[next]) {
            found.push_back(child);
            open.push_back(child);
        }
    }
    return found;
}

bool IsWebEngineProcess(qint64 pid) {
    return ProcFile(pid, "comm").contains("QtWebEngine") ||
           ProcFile(pid, "cmdline").contains("QtWebEngineProcess");
}

// --- one start ---

// Starts a process in a fresh sandbox until shown() says its window shows; then reads its memory
// once it has settled, and ends it and what it started.
Start StartProcess(const QString& program, const QStringList& arguments, const QString& markerFile,
                   const QByteArray& marker, const BenchFolder& sandbox) {
    Start start;
    QProcess process;
    process.setProcessEnvironment([&] {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), sandbox.path() + "/config");
        env.insert(QStringLiteral("TMPDIR"), sandbox.path() + "/tmp");
        env.insert(QStringLiteral("ZEPHKORA_MACHINE_HIVE"), sandbox.path() + "/etc/machine.reg");
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), sandbox.path() + "/run");
        if (env.value(QStringLiteral("DISPLAY")).isEmpty() &&
            env.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty())
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        return env;
    }());
    for (const char* folder : {"/config", "/tmp", "/etc", "/run"})
        BenchEnvironment::MakeFolder(sandbox.path() + folder);
    QFile::setPermissions(sandbox.path() + "/run", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());

    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments);
    if (!process.waitForStarted(10000))
        return start;
    const qint64 pid = process.processId();
    bool shown = false;
    while (!shown && clock.elapsed() < kShowLimitMs && process.state() == QProcess::Running) {
        QFile file(markerFile);
        shown = file.open(QIODevice::ReadOnly) && file.readAll().contains(marker);
        if (!shown)
            QThread::usleep(500);
    }
    if (shown) {
        start.millis = double(clock.nsecsElapsed()) / 1e6;
        start.processorMillis = double(ProcessorTicks(pid)) * 1000.0 / double(sysconf(_SC_CLK_TCK));
        // Settled: no processor time in the process or its helpers for kQuietMs.
        QElapsedTimer settle;
        settle.start();
        qint64 last = -2;
        QElapsedTimer quiet;
        quiet.start();
        while (settle.elapsed() < kSettleLimitMs) {
            qint64 ticks = ProcessorTicks(pid);
            for (qint64 child : Descendants(pid))
                ticks += ProcessorTicks(child);
            if (ticks != last) {
                last = ticks;
                quiet.restart();
            } else if (quiet.elapsed() >= kQuietMs) {
                break;
            }
            QThread::msleep(20);
        }
        start.residentMb = ResidentMb(pid);
        for (qint64 child : Descendants(pid)) {
            start.helpersMb += ResidentMb(child);
            if (IsWebEngineProcess(child))
                ++start.webEngineProcesses;
        }
    }
    const std::vector<qint64> helpers = Descendants(pid);
    process.terminate();
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished(10000);
    }
    // Helpers that outlive their program are ended too (they were started by this run).
    for (qint64 helper : helpers)
        if (QFileInfo::exists(QStringLiteral("/proc/%1").arg(helper)))
            ::kill(pid_t(helper), SIGKILL);
    return start;
}

Start StartProgram() {
    const BenchFolder sandbox;
    const QString log = sandbox.path() + "/tmp/zephkora-" + QString::number(getuid()) + "/zktemp0/log.txt";
    return StartProcess(ProgramPath(), {}, log, "Command Line Processed", sandbox);
}

Start StartEmptyWindow() {
    const BenchFolder sandbox;
    const QString marker = sandbox.path() + "/shown";
    return StartProcess(QCoreApplication::applicationFilePath(), {QLatin1String(kEmptyWindowFlag), marker},
                        marker, "shown", sandbox);
}

void Record(benchmark::State& state, const std::string& name, Start (*run)()) {
    for (auto _ : state) {
        const Start start = run();
        if (start.millis < 0) {
            g_failed = true;
            state.SkipWithError("the window never showed");
            return;
        }
        Starts()[name].push_back(start);
        state.SetIterationTime(start.millis / 1e3);
    }
}

void ProgramToMainWindow(benchmark::State& state) {
    Record(state, "program", StartProgram);
}

void EmptyWindowWithSharedContext(benchmark::State& state) {
    Record(state, "window", StartEmptyWindow);
}

double MedianOf(const std::vector<Start>& starts, double Start::*figure) {
    std::vector<double> values;
    for (const Start& s : starts)
        values.push_back(s.*figure);
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

int MaxEngineProcesses(const std::vector<Start>& starts) {
    int most = 0;
    for (const Start& s : starts)
        most = std::max(most, s.webEngineProcesses);
    return most;
}

// The baseline: what every Qt program that may show web pages pays.
int RunEmptyWindow(int argc, char** argv, const QString& marker) {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QMainWindow window;
    window.showMaximized();
    QFile file(marker);
    if (file.open(QIODevice::WriteOnly))
        file.write("shown");
    file.close();
    return QApplication::exec();
}

} // namespace

BENCHMARK(ProgramToMainWindow)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(MeasuredOrChecked(5, 1));
BENCHMARK(EmptyWindowWithSharedContext)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(MeasuredOrChecked(5, 1));

int main(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == kEmptyWindowFlag)
            return RunEmptyWindow(argc, argv, QString::fromLocal8Bit(argv[i + 1]));

    const BenchEnvironment environment;
    QCoreApplication app(argc, argv);
    // A program without its language files waits on a message box that says so, which no one
    // answers here: the start would only end at the limit.
    BenchEnvironment::RequireData({"language/*.xml"});
    ProgramPath() = QCoreApplication::applicationDirPath() + QStringLiteral("/zephkora");
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument.rfind("--program=", 0) == 0)
            ProgramPath() = QString::fromStdString(argument.substr(10));
        else
            rest.push_back(argv[i]);
    }
    if (!QFileInfo(ProgramPath()).isExecutable()) {
        std::fprintf(stderr, "no program at %s: build the zephkora target, or give --program=PATH\n",
                     qPrintable(ProgramPath()));
        return 1;
    }
    int restCount = int(rest.size());
    benchmark::Initialize(&restCount, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const auto& starts = Starts();
    if (starts.count("program")) {
        const auto& program = starts.at("program");
        const double programMs = MedianOf(program, &Start::millis);
        std::printf("\nstart to the main window with a new activity, medians of %zu starts, on %s\n",
                    program.size(),
                    qEnvironmentVariableIsEmpty("DISPLAY") ? "the offscreen platform" : "the display");
        std::printf("  time:   %7.0f ms", programMs);
        if (starts.count("window")) {
            const double windowMs = MedianOf(starts.at("window"), &Start::millis);
            std::printf(" = %4.2f x an empty Qt window with the shared GL context (%.0f ms)",
                        programMs / windowMs, windowMs);
        }
        std::printf("; goal: at most 2 x\n  processor time: %.0f ms",
                    MedianOf(program, &Start::processorMillis));
        if (starts.count("window"))
            std::printf(" (the empty window: %.0f ms)",
                        MedianOf(starts.at("window"), &Start::processorMillis));
        std::printf("\n  memory: %7.0f MB", MedianOf(program, &Start::residentMb));
        if (starts.count("window"))
            std::printf(" (the empty window: %.0f MB)", MedianOf(starts.at("window"), &Start::residentMb));
        std::printf("; goal: at most 150 MB\n");
        std::printf("  web-engine processes after start: %d (%.0f MB in every process the program started); "
                    "goal: none\n",
                    MaxEngineProcesses(program), MedianOf(program, &Start::helpersMb));
    }
    return g_failed ? 1 : 0;
}
