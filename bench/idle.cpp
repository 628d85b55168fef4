// The program at rest: the application object's real start with a new activity open in its main
// window, then ten seconds in which nobody touches it. The processor time it uses meanwhile (all
// its threads) is printed as a share of one core; a program at rest should wake only when there is
// work, under 1 % of a core, and a measured run fails above that line. It is measured with no
// receiver plugged in, as on a machine without udev (the session looks for receivers every few
// seconds) and with device notices (a monitor that reports that notices come, of which none
// does), and with a colour receiver attached and started but no game running: a simulated
// receiver behind the real driver, whose reads block until a report comes as the device's do.
// That run checks that the receiver was running and idle while measured: still connected, its
// link's threads running and reading the device, nothing asked of it and no game. Its hollow
// input plugs no receiver in, and the check that the receiver started must fail. The same with a
// first-generation receiver on a serial port, set up and idle (a pseudo-terminal whose other side
// answered the start and takes what it is sent): still connected, its keep-alive bytes sent while
// measured, no game; its hollow input lists no port. A second hollow input gives it a receiver
// that never falls silent (a stray byte every tenth of a second after the start), with which the
// session's poll never rests and the run must fail before it measures. Each run also prints how
// often the process's threads were woken, a second.
//
// Baseline measured in the same run: an empty main window shown, its event loop idling for the
// same time.

#include "BenchEnvironment.h"
#include "BenchSupport.h"
#include "StartSandbox.h"
#include "app/ZephkoraApp.h"
#include "handsets/FirstGenSerialReceiver.h"
#include "handsets/KV2Receiver.h"
#include "handsets/SessionReceivers.h"
#include "platform/DeviceMonitor.h"
#include "platform/HidTransport.h"
#include "platform/framework/DocManager.h"
#include "session/Interactive.h"
#include "tests/support/PseudoTerminal.h"
#include "ui/MainFrame.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMainWindow>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTimer>
#include <atomic>
#include <benchmark/benchmark.h>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <sys/resource.h>

namespace {

// A checks-only run (the tests) idles only long enough to see the program start and rest.
const int kIdleMs = MeasuredOrChecked(10000, 200);

// What the process used while the event loop ran for kIdleMs: its processor time as a share of
// one core (1.0 = one core busy all the time), and how often its threads were woken (the
// voluntary context switches of all of them, a second).
struct RestFigures {
    double coreShare = 0;
    double wakeupsPerSecond = 0;
};

std::map<std::string, RestFigures>& Figures() {
    static std::map<std::string, RestFigures> figures;
    return figures;
}

long VoluntarySwitches() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_nvcsw;
}

// Runs the event loop for kIdleMs and reports what it cost as the benchmark's time and counters.
RestFigures MeasureRest(benchmark::State& state) {
    QEventLoop loop;
    QTimer::singleShot(kIdleMs, &loop, &QEventLoop::quit);
    QElapsedTimer wall;
    wall.start();
    const std::clock_t before = std::clock();
    const long switchesBefore = VoluntarySwitches();
    loop.exec();
    const long switches = VoluntarySwitches() - switchesBefore;
    const std::clock_t after = std::clock();
    const double seconds = double(wall.nsecsElapsed()) / 1e9;
    const RestFigures figures{double(after - before) / CLOCKS_PER_SEC / seconds, double(switches) / seconds};
    state.SetIterationTime(kIdleMs / 1e3);
    state.counters["core_percent"] = figures.coreShare * 100.0;
    state.counters["wakeups_per_s"] = figures.wakeupsPerSecond;
    return figures;
}

// A monitor on a machine whose device notices work, in a room where nothing is plugged in.
class QuietNoticesMonitor : public CDeviceMonitor {
public:
    QuietNoticesMonitor() : CDeviceMonitor(0x0451, 0x8887) {}
    bool Start() override { return true; }
};

// The under-1 % line: a measured run above it is an error. A checks-only run is not judged: its
// rest of 0.2 s begins 50 ms after the start and still holds the start's last painting, and is
// shorter than the timers a program at rest wakes for (the idle updates every second, the
// session's poll every few seconds), so one of them more or less moves the share past the line;
// even the empty window measures up to a few percent there. Judging it needs the rest of seconds
// that a measured run takes.
constexpr double kIdleLine = 0.01;
// An idle serial receiver's line: its link's keep-alive is all it may cost.
constexpr double kSerialIdleLine = 0.003;
bool AboveTheLine(benchmark::State& state, double share, double line = kIdleLine) {
    if (ChecksOnly() || share < line)
        return false;
    state.SkipWithError(line < kIdleLine ? "the program at rest uses 0.3 % of a core or more"
                                         : "the program at rest uses 1 % of a core or more");
    return true;
}

// A colour receiver on its USB link that answers the driver's start (its mode, its radio channel,
// a new handset session) and otherwise stays silent; a read waits for a report until its time
// runs out, as a read of the device node does.
class QuietColourReceiver : public CHidTransport {
public:
    QuietColourReceiver() { CHidTransport::SetInstance(this); }
    ~QuietColourReceiver() override { CHidTransport::SetInstance(nullptr); }

    std::unique_ptr<CHidDevice> OpenFirst(uint16_t vendorId, uint16_t productId) override {
        if (HollowInput("no_receiver") || vendorId != 0x0451 || productId != 0x8887)
            return nullptr;
        return std::make_unique<Device>(*this);
    }

    // The driver's reads of the device, and the answers the receiver gave, so far.
    int Reads() const { return m_reads.load(); }
    int Answers() const { return m_answers.load(); }

private:
    static constexpr int kReportLength = 65;

    class Device : public CHidDevice {
    public:
        explicit Device(QuietColourReceiver& owner) : m_owner(owner) {}
        ReadResult Read(uint8_t* buffer, int size, int& bytesRead, int timeoutMs) override {
            return m_owner.Read(buffer, size, bytesRead, timeoutMs);
        }
        WriteResult Write(const uint8_t* report, int length, int) override {
            m_owner.Answer(report, length);
            return WriteResult::Written;
        }
        int GetOutputReportLength() const override { return kReportLength; }
        int GetInputReportLength() const override { return kReportLength; }
        QString GetPath() const override { return QStringLiteral("/dev/hidraw0"); }

    private:
        QuietColourReceiver& m_owner;
    };

    CHidDevice::ReadResult Read(uint8_t* buffer, int size, int& bytesRead, int timeoutMs) {
        ++m_reads;
        std::unique_lock<std::mutex> lock(m_mutex);
        bytesRead = 0;
        if (!m_arrived.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return !m_input.empty(); }))
            return CHidDevice::ReadResult::TimedOut;
        const QByteArray report = m_input.front();
        m_input.pop_front();
        bytesRead = std::min<int>(size, int(report.size()));
        std::copy_n(report.constData(), bytesRead, buffer);
        return CHidDevice::ReadResult::Report;
    }

    // Report id 0, the payload's length, the payload: mode request 01 02 (answered A0 01),
    // channel request CA (EE and the channel), new session C5 (E9 and the session's number).
    void Answer(const uint8_t* report, int length) {
        if (length < 3)
            return;
        const int payload = report[1];
        const uint8_t command = report[2];
        QByteArray answer(kReportLength, '\0');
        if (command == 0x01 && payload == 2 && length > 3 && report[3] == 0x02)
            answer.replace(1, 3, QByteArray::fromHex("02A001"));
        else if (command == 0xCA && payload == 1)
            answer.replace(1, 5, QByteArray::fromHex("04EE0B0304"));
        else if (command == 0xC5 && payload == 1) {
            ++m_session;
            answer[1] = 3;
            answer[2] = char(0xE9);
            answer[3] = char(m_session & 0xFF);
            answer[4] = char(m_session >> 8);
        } else {
            return;
        }
        ++m_answers;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_input.push_back(answer);
        }
        m_arrived.notify_all();
    }

    std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::deque<QByteArray> m_input;
    int m_session = 0x100;
    std::atomic<int> m_reads{0};
    std::atomic<int> m_answers{0};
};

// A first-generation receiver on a serial port: a pseudo-terminal listed as the receivers' only
// port (none under the hollow input), whose other side answers the driver's version request while
// the program starts, and no colour receiver. While the program rests the other side reads
// nothing, so that the measured process pays only for its own work; what it was sent meanwhile is
// read afterwards. A restless one (its own hollow input) goes on sending a byte that belongs to
// no message, every tenth of a second once it has answered, as a receiver with a loose line may.
class QuietSerialReceiver : public CHidTransport {
public:
    QuietSerialReceiver() : m_ports(qgetenv("ZEPHKORA_SERIAL_PORTS")) {
        CHidTransport::SetInstance(this);
        qputenv("ZEPHKORA_SERIAL_PORTS",
                HollowInput("no_receiver") ? QByteArray(",") : m_terminal.SlavePath().toLocal8Bit());
        m_notifier = std::make_unique<QSocketNotifier>(m_terminal.MasterFd(), QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { Answer(); });
        QObject::connect(&m_chatter, &QTimer::timeout, [this] { m_terminal.Send(QByteArray(1, '\x55')); });
    }
    ~QuietSerialReceiver() override {
        CHidTransport::SetInstance(nullptr);
        qputenv("ZEPHKORA_SERIAL_PORTS", m_ports);
    }
    std::unique_ptr<CHidDevice> OpenFirst(uint16_t, uint16_t) override { return nullptr; }

    bool IsValid() const { return m_terminal.IsValid(); }
    // From now on the other side reads nothing until Sent is asked.
    void StopReading() { m_notifier->setEnabled(false); }
    // What the driver sent since StopReading.
    QByteArray Sent() { return m_terminal.TakeWritten(); }

private:
    // Version 5 to the version request (7E 01 29 CE): 7E 02 64 05 CE.
    void Answer() {
        const QByteArray written = m_terminal.TakeWritten();
        if (!written.contains(QByteArray::fromHex("7E0129CE")))
            return;
        m_terminal.Send(QByteArray::fromHex("7E026405CE"));
        if (HollowInput("restless") && !m_chatter.isActive())
            m_chatter.start(100);
    }

    QByteArray m_ports;
    PseudoTerminal m_terminal;
    std::unique_ptr<QSocketNotifier> m_notifier;
    QTimer m_chatter;
};

// Runs the event loop until the condition holds or the time is up; answers the condition.
template <typename Condition> bool RunUntil(Condition condition, int milliseconds) {
    QElapsedTimer waited;
    waited.start();
    while (!condition() && waited.elapsed() < milliseconds) {
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return condition();
}

// The application's real start with its new activity shown; null (the benchmark told why) when the
// start failed.
CMainFrame* StartProgram(benchmark::State& state, CZephkoraApp& app) {
    if (!app.InitInstance()) {
        state.SkipWithError("the start failed");
        return nullptr;
    }
    CMainFrame* frame = app.GetMainFrame();
    // Until the shown frame has painted its new activity and the start's own work is done.
    QCoreApplication::processEvents();
    if (!frame || !frame->isVisible() || app.GetDocManager()->GetOpenDocumentCount() != 1) {
        state.SkipWithError("no activity open after the start");
        return nullptr;
    }
    app.m_newsEnabled = false;
    return frame;
}

void Settle(int measuredMs, int checkedMs) {
    QEventLoop settle;
    QTimer::singleShot(MeasuredOrChecked(measuredMs, checkedMs), &settle, &QEventLoop::quit);
    settle.exec();
}

// Keeps the figures of a run that measured what it names, ends the program and judges the line.
void Finish(benchmark::State& state, CZephkoraApp& app, const char* key, const RestFigures& figures,
            double line = kIdleLine) {
    Figures()[key] = figures;
    app.GetMainFrame()->close();
    app.ExitInstance();
    AboveTheLine(state, figures.coreShare, line);
}

void IdleWithAnActivity(benchmark::State& state) {
    const bool notices = state.range(0) != 0;
    for (auto _ : state) {
        StartSandbox sandbox(QStringLiteral("zkidle"));
        CZephkoraApp app;
        CMainFrame* frame = StartProgram(state, app);
        if (!frame)
            return;
        // Without udev in the benchmark's sandbox the frame's own monitor gets no notices; the
        // variant with notices puts a quiet monitor in its place.
        if (notices)
            frame->SetDeviceMonitor(new QuietNoticesMonitor);
        if (app.m_session.HasDeviceNotices() != notices) {
            state.SkipWithError("the session does not run the device-notice variant asked for");
            return;
        }
        Settle(500, 50);
        const RestFigures figures = MeasureRest(state);
        // What was measured must be the program at rest without a receiver.
        if (app.m_session.IsReceiverConnected()) {
            state.SkipWithError("a receiver is connected: not the idle program");
            return;
        }
        Finish(state, app, notices ? "notices" : "program", figures);
    }
    QCoreApplication::processEvents();
}

void IdleWithAColourReceiver(benchmark::State& state) {
    for (auto _ : state) {
        StartSandbox sandbox(QStringLiteral("zkidlecolour"));
        QuietColourReceiver receiver;
        CZephkoraApp app;
        CMainFrame* frame = StartProgram(state, app);
        if (!frame)
            return;
        // The session finds the receiver at its first tick and the driver sets it up.
        CInteractive& session = app.m_session;
        const auto started = [&] {
            return session.IsColourReceiver() && session.IsReceiverConnected() &&
                   !ColourReceiverOf(session).IsSetupPending();
        };
        if (!RunUntil(started, 20000)) {
            state.SkipWithError("the colour receiver did not start: not the program at rest with a receiver");
            return;
        }
        // The start's last steps (the class register's new handset session, the channel query)
        // are over once the session's poll rests.
        const auto resting = [&] {
            return frame->GetTimerInterval(CMainFrame::TIMER_SESSION_POLL) > int(CInteractive::kShortPollMs);
        };
        if (!RunUntil(resting, 20000)) {
            state.SkipWithError("the session's poll never rested with the colour receiver idle");
            return;
        }
        Settle(1000, 50);

        const int readsBefore = receiver.Reads();
        const int answersBefore = receiver.Answers();
        const RestFigures figures = MeasureRest(state);
        // What was measured must be the receiver at rest: still there with its link running and
        // reading the device, nothing asked of it, no game on it.
        const CInterface_KV2_HID& driver = ColourReceiverOf(session);
        if (!started() || !driver.IsReaderRunning() || !driver.IsWriterRunning() ||
            receiver.Reads() == readsBefore) {
            state.SkipWithError("the receiver's link was not running: not the receiver at rest");
            return;
        }
        if (receiver.Answers() != answersBefore || session.GetCurrentGame() != nullptr) {
            state.SkipWithError(
                "the receiver was asked for something or a game ran: not the receiver at rest");
            return;
        }
        Finish(state, app, "colour", figures);
    }
    QCoreApplication::processEvents();
}

void IdleWithASerialReceiver(benchmark::State& state) {
    for (auto _ : state) {
        StartSandbox sandbox(QStringLiteral("zkidleserial"));
        QuietSerialReceiver receiver;
        if (!receiver.IsValid()) {
            state.SkipWithError("no pseudo-terminal for the serial receiver");
            return;
        }
        CZephkoraApp app;
        CMainFrame* frame = StartProgram(state, app);
        if (!frame)
            return;
        // The session finds the receiver at its first tick and the driver runs its set-up (the
        // radio channel's search takes 150 of its steps).
        CInteractive& session = app.m_session;
        CInterface_KV1_VCOM& driver = FirstGenSerialReceiverOf(session);
        const auto started = [&] {
            return session.GetCurrentReceiver() == &driver && session.IsReceiverConnected() &&
                   !driver.IsSetupPending();
        };
        if (!RunUntil(started, 30000)) {
            state.SkipWithError("the serial receiver did not start: not the program at rest with a receiver");
            return;
        }
        const auto resting = [&] {
            return frame->GetTimerInterval(CMainFrame::TIMER_SESSION_POLL) > int(CInteractive::kShortPollMs);
        };
        if (!RunUntil(resting, 20000)) {
            state.SkipWithError("the session's poll never rested with the serial receiver idle");
            return;
        }
        Settle(1000, 50);

        receiver.Sent();
        receiver.StopReading();
        const RestFigures figures = MeasureRest(state);
        // What was measured must be the receiver at rest: still there, its idle link kept alive
        // (a zero byte every 200 ms, a few in a checks-only run), no game on it.
        QByteArray sent = receiver.Sent();
        // A checks-only rest is about one keep-alive's period: the next one is waited for, as long
        // as a busy machine may take to bring it.
        const int wanted = std::max(1, kIdleMs / CInterface_KV1_VCOM::kKeepAliveMs / 2);
        if (ChecksOnly())
            RunUntil([&] { return (sent += receiver.Sent()).count('\0') >= wanted; }, 20000);
        const int keepAlives = int(sent.count('\0'));
        if (!started() || keepAlives < wanted) {
            state.SkipWithError("the serial receiver's link was not kept alive: not the receiver at rest");
            return;
        }
        if (keepAlives != sent.size() || session.GetCurrentGame() != nullptr) {
            state.SkipWithError(
                "the receiver was sent more than keep-alives or a game ran: not the receiver at rest");
            return;
        }
        Finish(state, app, "serial", figures, kSerialIdleLine);
    }
    QCoreApplication::processEvents();
}

void IdleEmptyWindow(benchmark::State& state) {
    for (auto _ : state) {
        QMainWindow window;
        window.showMaximized();
        QCoreApplication::processEvents();
        Figures()["window"] = MeasureRest(state);
    }
    QCoreApplication::processEvents();
}

} // namespace

BENCHMARK(IdleWithAnActivity)
    ->ArgName("device_notices")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);
BENCHMARK(IdleWithAColourReceiver)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(IdleWithASerialReceiver)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(IdleEmptyWindow)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

int main(int argc, char** argv) {
    const BenchEnvironment environment;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qtApp(argc, argv);
    BenchEnvironment::RequireData({"language/*.xml"});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const auto& f = Figures();
    const auto line = [&f](const char* label, const char* key) {
        if (!f.count(key))
            return;
        const RestFigures& figures = f.at(key);
        std::printf("  %-34s %6.2f %% of a core, %6.1f wakeups/s", label, figures.coreShare * 100.0,
                    figures.wakeupsPerSecond);
        // The baseline can be all but zero: the ratio is given against at least 0.01 %.
        if (f.count("window"))
            std::printf("  (%.1f x the empty window)",
                        figures.coreShare / std::max(f.at("window").coreShare, 1e-4));
        std::printf("\n");
    };
    if (f.count("program") || f.count("notices")) {
        std::printf("\nidle for %d s with an activity open and no receiver (target: under 1 %% of a core)\n",
                    kIdleMs / 1000);
        line("the program, no device notices:", "program");
        line("the program, with device notices:", "notices");
        if (f.count("window"))
            std::printf("  %-34s %6.2f %% of a core, %6.1f wakeups/s\n",
                        "an empty window:", f.at("window").coreShare * 100.0,
                        f.at("window").wakeupsPerSecond);
    }
    if (f.count("colour")) {
        std::printf("\nidle for %d s with an activity open and a colour receiver started, no game "
                    "(target: under 1 %% of a core)\n",
                    kIdleMs / 1000);
        line("the program with the receiver:", "colour");
    }
    if (f.count("serial")) {
        std::printf("\nidle for %d s with an activity open and a serial receiver set up, no game "
                    "(target: under 0.3 %% of a core)\n",
                    kIdleMs / 1000);
        line("the program with the receiver:", "serial");
    }
    return 0;
}
