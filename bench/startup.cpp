// Start-up to the main window with a new activity: the application object's real start
// (single-instance check, log, language texts, settings, document templates, the main frame with
// its ribbon and welcome pane, the new activity from the empty command line) until the main frame
// shows and its activity view has drawn its page. Each start gets fresh settings and temporary
// folders, as on a first start; the first start of the process (cold font and style caches) is
// printed apart. It has to stay under 300 ms.
//
// Baseline measured in the same run: creating and showing an empty main window.

#include "BenchEnvironment.h"
#include "BenchSupport.h"
#include "StartSandbox.h"
#include "app/ZephkoraApp.h"
#include "platform/framework/DocManager.h"
#include "ui/MainFrame.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

std::map<std::string, double>& Figures() {
    static std::map<std::string, double> figures;
    return figures;
}

// One start; returns its milliseconds, or a negative figure when the start failed.
double StartOnce() {
    StartSandbox sandbox(QStringLiteral("zkbench"));
    QElapsedTimer clock;
    clock.start();
    double millis = -1;
    {
        CZephkoraApp app;
        if (app.InitInstance()) {
            CMainFrame* frame = app.GetMainFrame();
            // Until the shown frame has painted, its new activity included.
            QCoreApplication::processEvents();
            if (frame && frame->isVisible() && app.GetDocManager()->GetOpenDocumentCount() == 1)
                millis = double(clock.nsecsElapsed()) / 1e6;
            app.m_newsEnabled = false;
            if (frame)
                frame->close();
        }
        app.ExitInstance();
    }
    QCoreApplication::processEvents();
    return millis;
}

void StartToNewActivity(benchmark::State& state) {
    double total = 0;
    for (auto _ : state) {
        const double millis = StartOnce();
        if (millis < 0) {
            state.SkipWithError("the start failed");
            return;
        }
        if (!Figures().count("first"))
            Figures()["first"] = millis;
        state.SetIterationTime(millis / 1e3);
        total += millis;
    }
    Figures()["start"] = total / double(state.iterations());
}

void EmptyMainWindow(benchmark::State& state) {
    double total = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        {
            QMainWindow window;
            window.showMaximized();
            QCoreApplication::processEvents();
            const double millis = double(clock.nsecsElapsed()) / 1e6;
            state.SetIterationTime(millis / 1e3);
            total += millis;
        }
        QCoreApplication::processEvents();
    }
    Figures()["window"] = total / double(state.iterations());
}

} // namespace

BENCHMARK(StartToNewActivity)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(MeasuredOrChecked(10, 1));
BENCHMARK(EmptyMainWindow)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(MeasuredOrChecked(10, 1));

int main(int argc, char** argv) {
    const BenchEnvironment environment;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The toolkit's own start, which every start of the program pays before its application
    // object starts: printed beside the first start.
    QElapsedTimer toolkit;
    toolkit.start();
    QApplication qtApp(argc, argv);
    const double toolkitMillis = double(toolkit.nsecsElapsed()) / 1e6;
    BenchEnvironment::RequireData({"language/*.xml"});
    BenchEnvironment::RequireTextFonts();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const auto& f = Figures();
    if (f.count("start")) {
        std::printf("\nstart to the main window with a new activity (target: under 300 ms)\n");
        std::printf("  first start of the process: %7.1f ms (the toolkit's start before it: %.1f ms)\n",
                    f.at("first"), toolkitMillis);
        std::printf("  mean start:                 %7.1f ms", f.at("start"));
        if (f.count("window"))
            std::printf(" = %5.1f x an empty main window (%.2f ms)", f.at("start") / f.at("window"),
                        f.at("window"));
        std::printf("\n");
    }
    return 0;
}
