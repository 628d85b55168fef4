// The program at rest: the application object's real start with a new activity open in its main
// window and no receiver plugged in, then ten seconds in which nobody touches it. The processor
// time it uses meanwhile (all its threads) is printed as a share of one core; a program at rest
// should wake only when there is work, well under 1 % of a core. It is measured twice: as on a
// machine without udev (the session looks for receivers every few seconds) and with device
// notices (a monitor that reports that notices come, of which none does).
//
// Baseline measured in the same run: an empty main window shown, its event loop idling for the
// same time.

#include "BenchSupport.h"
#include "StartSandbox.h"
#include "app/ZephkoraApp.h"
#include "platform/DeviceMonitor.h"
#include "platform/framework/DocManager.h"
#include "session/Interactive.h"
#include "ui/MainFrame.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <ctime>
#include <map>
#include <string>

namespace {

// A checks-only run (the tests) idles only long enough to see the program start and rest.
const int kIdleMs = MeasuredOrChecked(10000, 200);

std::map<std::string, double>& Figures() {
    static std::map<std::string, double> figures;
    return figures;
}

// Runs the event loop for kIdleMs and returns the processor time the process used meanwhile, as
// a share of one core (1.0 = one core busy all the time).
double IdleCoreShare() {
    QEventLoop loop;
    QTimer::singleShot(kIdleMs, &loop, &QEventLoop::quit);
    QElapsedTimer wall;
    wall.start();
    const std::clock_t before = std::clock();
    loop.exec();
    const std::clock_t after = std::clock();
    const double cpuSeconds = double(after - before) / CLOCKS_PER_SEC;
    return cpuSeconds / (double(wall.nsecsElapsed()) / 1e9);
}

// A monitor on a machine whose device notices work, in a room where nothing is plugged in.
class QuietNoticesMonitor : public CDeviceMonitor {
public:
    QuietNoticesMonitor() : CDeviceMonitor(0x0451, 0x8887) {}
    bool Start() override { return true; }
};

void IdleWithAnActivity(benchmark::State& state) {
    const bool notices = state.range(0) != 0;
    for (auto _ : state) {
        StartSandbox sandbox(QStringLiteral("zkidle"));
        CZephkoraApp app;
        if (!app.InitInstance()) {
            state.SkipWithError("the start failed");
            return;
        }
        CMainFrame* frame = app.GetMainFrame();
        // Until the shown frame has painted its new activity and the start's own work is done.
        QCoreApplication::processEvents();
        if (!frame || !frame->isVisible() || app.GetDocManager()->GetOpenDocumentCount() != 1) {
            state.SkipWithError("no activity open after the start");
            return;
        }
        // Without udev in the benchmark's sandbox the frame's own monitor gets no notices; the
        // variant with notices puts a quiet monitor in its place.
        if (notices)
            frame->SetDeviceMonitor(new QuietNoticesMonitor);
        if (app.session.HasDeviceNotices() != notices) {
            state.SkipWithError("the session does not run the device-notice variant asked for");
            return;
        }
        app.newsEnabled = false;
        QEventLoop settle;
        QTimer::singleShot(MeasuredOrChecked(500, 50), &settle, &QEventLoop::quit);
        settle.exec();

        const double share = IdleCoreShare();
        state.SetIterationTime(kIdleMs / 1e3);
        state.counters["core_percent"] = share * 100.0;
        // What was measured must be the program at rest without a receiver.
        if (app.session.IsReceiverConnected()) {
            state.SkipWithError("a receiver is connected: not the idle program");
            return;
        }
        Figures()[notices ? "notices" : "program"] = share;
        frame->close();
        app.ExitInstance();
    }
    QCoreApplication::processEvents();
}

void IdleEmptyWindow(benchmark::State& state) {
    for (auto _ : state) {
        QMainWindow window;
        window.showMaximized();
        QCoreApplication::processEvents();
        const double share = IdleCoreShare();
        state.SetIterationTime(kIdleMs / 1e3);
        state.counters["core_percent"] = share * 100.0;
        Figures()["window"] = share;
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
BENCHMARK(IdleEmptyWindow)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qtApp(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const auto& f = Figures();
    const auto line = [&f](const char* label, const char* key) {
        if (!f.count(key))
            return;
        std::printf("  %-34s %6.2f %% of a core", label, f.at(key) * 100.0);
        // The baseline can be all but zero: the ratio is given against at least 0.01 %.
        if (f.count("window"))
            std::printf("  (%.1f x the empty window)", f.at(key) / std::max(f.at("window"), 1e-4));
        std::printf("\n");
    };
    if (f.count("program") || f.count("notices")) {
        std::printf("\nidle for %d s with an activity open and no receiver (target: under 1 %% of a core)\n",
                    kIdleMs / 1000);
        line("the program, no device notices:", "program");
        line("the program, with device notices:", "notices");
        if (f.count("window"))
            std::printf("  %-34s %6.2f %% of a core\n", "an empty window:", f.at("window") * 100.0);
    }
    return 0;
}
