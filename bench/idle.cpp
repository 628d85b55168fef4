// The program at rest: the application object's real start with a new activity open in its main
// window, then ten seconds in which nobody touches it. The processor time it uses meanwhile (all
// its threads) is printed as a share of one core; a program at rest should wake only when there is
// work, well under 1 % of a core.
//
// Baseline measured in the same run: an empty main window shown, its event loop idling for the
// same time.

#include "StartSandbox.h"
#include "app/ZephkoraApp.h"
#include "platform/framework/DocManager.h"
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

constexpr int kIdleMs = 10000;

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

void IdleWithAnActivity(benchmark::State& state) {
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
        app.newsEnabled = false;
        QEventLoop settle;
        QTimer::singleShot(500, &settle, &QEventLoop::quit);
        settle.exec();

        const double share = IdleCoreShare();
        state.SetIterationTime(kIdleMs / 1e3);
        state.counters["core_percent"] = share * 100.0;
        Figures()["program"] = share;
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

BENCHMARK(IdleWithAnActivity)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(IdleEmptyWindow)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qtApp(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const auto& f = Figures();
    if (f.count("program")) {
        std::printf("\nidle for %d s with an activity open (target: under 1 %% of a core)\n", kIdleMs / 1000);
        std::printf("  the program:        %6.2f %% of a core\n", f.at("program") * 100.0);
        if (f.count("window")) {
            std::printf("  an empty window:    %6.2f %% of a core\n", f.at("window") * 100.0);
            // The baseline can be all but zero: the ratio is given against at least 0.01 %.
            std::printf("  ratio:              %6.1f x the empty window\n",
                        f.at("program") / std::max(f.at("window"), 1e-4));
        }
    }
    return 0;
}
