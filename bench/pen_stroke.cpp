// A pen stroke over a 40 x 40 wall at 1920 x 1080, driven through the real activity view: a press,
// 1,000 mouse moves and a release, each a real Qt mouse event, every move measured until the view
// has shown it. One stroke is drawn on the page's own drawing layer (the free part of the page),
// one inside a large tile (the tile's drawing layer). A move has to stay under 1 ms whatever the
// size of the wall, so it may not draw the whole page again.
//
// Baselines measured in the same run: one full-frame image copy at 1920 x 1080, and one line
// segment drawn with an anti-aliased pen on a 1920 x 1080 image (painter begun and ended each time,
// as a move handler would).

#include "BenchEnvironment.h"
#include "BenchSupport.h"
#include "app/ZephkoraApp.h"
#include "document/ZephkoraDoc.h"
#include "platform/framework/DocTemplate.h"
#include "services/CommandIds.h"
#include "ui/MainFrame.h"
#include "ui/ZephkoraView.h"
#include "wall/SketchArea.h"
#include "wall/Wall.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

// A short stroke is enough for the tests' checks (that every move reached the stroke).
const int kMoves = MeasuredOrChecked(1000, 50);

// Per-move figures of the last run of each benchmark, in microseconds.
std::map<std::string, double>& Figures() {
    static std::map<std::string, double> figures;
    return figures;
}

void Mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent event(type, QPointF(at), QPointF(w->mapToGlobal(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

// The application with its real activity template and main frame, a new activity in it, its page
// a 40 x 40 grid whose tiles fill every cell except a free square in the middle (where the pen
// draws on the page) and one 8 x 8 tile (where the pen draws on the tile).
struct Stage {
    CZephkoraApp app;
    CMainFrame* frame = nullptr;
    CZephkoraDoc* doc = nullptr;
    CZephkoraView* view = nullptr;
    CWall* wall = nullptr;
    tile* bigTile = nullptr;

    Stage() {
        app.WriteLog(QStringLiteral("bench"), LogStart::NewLog);
        app.LoadLanguage();
        app.ReadSettings();
        app.RegisterCommands();
        frame = new CMainFrame();
        app.SetActivityTemplate(app.AddDocTemplate(app.MakeActivityTemplate(app.DocumentHostsFor(*frame))));
        frame->LoadFrame();
        AfxSetMainWnd(frame);
        frame->InitWelcomePanes();
        frame->show();
        app.OnFileNew();
        doc = dynamic_cast<CZephkoraDoc*>(frame->GetActiveDocument());
        view = dynamic_cast<CZephkoraView*>(doc->GetFirstView());
        // The view's client area at 1920 x 1080, whatever the frame puts around it.
        QCoreApplication::processEvents();
        const QSize around = frame->size() - view->size();
        frame->resize(around + QSize(1920, 1080));
        QCoreApplication::processEvents();
        wall = doc->m_pWall;
        FillWall();
        doc->ExecuteCommand(ID_MODE_PEN);
    }
    ~Stage() {
        app.CloseAllDocuments(false);
        delete frame;
    }

    void FillWall() {
        wall->m_columns = 40;
        wall->m_rows = 40;
        wall->m_colour.SetRGB(255, 255, 255);
        wall->SetGradient(14);
        wall->UpdateBackgroundShades();
        for (int row = 0; row < 40; ++row) {
            for (int column = 0; column < 40; ++column) {
                const bool freeSquare = column >= 10 && column < 30 && row >= 10 && row < 30;
                const bool big = column >= 1 && column < 9 && row >= 1 && row < 9;
                if (freeSquare || (big && (column != 1 || row != 1)))
                    continue;
                tile* t = big ? wall->AddTile(column, row, 8, 8) : wall->AddTile(column, row, 1, 1);
                t->m_shape = BYTE(1 + (row + column) % 6);
                t->m_border = BYTE(row % 4);
                t->m_faceEdge = BYTE(column % 4);
                t->m_faceFill.SetRGB(200, 120 + column, 60 + row);
                t->m_markedFill.SetRGB(60, 200, 120);
                t->m_faceTextColour.SetRGB(0, 0, 0);
                t->m_faceText = big ? QStringLiteral("Draw here") : QString::number(row * 40 + column + 1);
                t->UpdateShades();
                if (big)
                    bigTile = t;
            }
        }
        wall->UpdateAllShades();
        doc->UpdateStatus();
        Settle();
    }

    // A point of a stroke that winds to and fro inside the rectangle, a few pixels per move, as
    // a hand moves a pen.
    static QPoint StrokePoint(const QRect& area, int i) {
        const double t = double(i) / kMoves;
        const double x = 0.5 + 0.42 * std::sin(t * 6.283 * 3.0);
        const double y = 0.5 + 0.42 * std::sin(t * 6.283 * 2.0 + 0.7);
        return QPoint(area.left() + int(x * area.width()), area.top() + int(y * area.height()));
    }

    // One stroke; returns the microseconds spent in the moves alone, or a negative figure when
    // the moves did not all go into one stroke on the layer.
    double Stroke(const QRect& area, CSketchArea* layer) {
        // A new or newly activated document takes no input for a moment.
        QElapsedTimer waited;
        waited.start();
        while (doc->IsInputSuspended() && waited.elapsed() < 3000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        Mouse(view, QEvent::MouseButtonPress, StrokePoint(area, 0), Qt::LeftButton, Qt::LeftButton);
        QCoreApplication::processEvents();
        QElapsedTimer clock;
        clock.start();
        for (int i = 1; i <= kMoves; ++i) {
            Mouse(view, QEvent::MouseMove, StrokePoint(area, i), Qt::NoButton, Qt::LeftButton);
            // Whatever the move left for the event loop (an update of the window) is done too.
            QCoreApplication::processEvents();
        }
        double micros = double(clock.nsecsElapsed()) / 1000.0;
        const CSketchObject* stroke = layer->GetCurrent();
        if (!stroke || stroke->m_points.size() != size_t(kMoves) + 1)
            micros = -1;
        Mouse(view, QEvent::MouseButtonRelease, StrokePoint(area, kMoves), Qt::LeftButton, Qt::NoButton);
        QCoreApplication::processEvents();
        return micros;
    }

    // Takes the strokes off again, so that every run draws on the same page.
    void ClearDrawing() {
        wall->m_sketch->DetachAll();
        if (bigTile) {
            bigTile->GetCurrentLayer()->DetachAll();
            bigTile->Invalidate();
        }
        doc->UpdateStatus();
        Settle();
    }

    // Draws the page and waits for the view's second layout after it, as after any edit, so that
    // the strokes measure the moves alone.
    void Settle() {
        view->RedrawNow();
        QElapsedTimer waited;
        waited.start();
        while ((doc->m_bRelaid || doc->m_rcWall.IsRectEmpty()) && waited.elapsed() < 3000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
};

Stage& TheStage() {
    static Stage* stage = new Stage();
    return *stage;
}

void RunStrokes(benchmark::State& state, const char* name, bool onTile, int mode = 5) {
    Stage& s = TheStage();
    s.doc->ExecuteCommand(mode == 5 ? ID_MODE_PEN : ID_MODE_HIGHLIGHTER);
    const CRect cell = s.bigTile->m_rect;
    const QRect area = onTile ? QRect(cell.left + 20, cell.top + 20, cell.Width() - 40, cell.Height() - 40)
                              : QRect(s.doc->m_rcWall.left + s.doc->m_rcWall.Width() / 4 + 20,
                                      s.doc->m_rcWall.top + s.doc->m_rcWall.Height() / 4 + 20,
                                      s.doc->m_rcWall.Width() / 2 - 40, s.doc->m_rcWall.Height() / 2 - 40);
    double total = 0;
    for (auto _ : state) {
        const double micros = s.Stroke(area, onTile ? s.bigTile->GetCurrentLayer() : s.wall->m_sketch.get());
        if (micros < 0) {
            state.SkipWithError("the moves did not draw one stroke");
            return;
        }
        state.SetIterationTime(micros / 1e6 / kMoves);
        total += micros;
        state.PauseTiming();
        s.ClearDrawing();
        state.ResumeTiming();
    }
    const double perMove = total / double(state.iterations()) / kMoves;
    state.counters["us_per_move"] = perMove;
    Figures()[name] = perMove;
    Figures()["view width"] = s.view->width();
    Figures()["view height"] = s.view->height();
}

void PenStrokeOnPage(benchmark::State& state) {
    RunStrokes(state, "page", false);
}

void PenStrokeOnTile(benchmark::State& state) {
    RunStrokes(state, "tile", true);
}

// The highlighter's ink lies under a tile's text, so its strokes on a tile draw the tile again
// around the newest points.
void HighlighterOnTile(benchmark::State& state) {
    RunStrokes(state, "tile, highlighter", true, 6);
}

void FullFrameCopy(benchmark::State& state) {
    QImage from(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    from.fill(QColor(200, 180, 90));
    QImage to(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    QElapsedTimer clock;
    double total = 0;
    for (auto _ : state) {
        clock.start();
        QPainter p(&to);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(0, 0, from);
        p.end();
        const double micros = double(clock.nsecsElapsed()) / 1000.0;
        state.SetIterationTime(micros / 1e6);
        total += micros;
        benchmark::DoNotOptimize(to.constBits());
    }
    Figures()["copy"] = total / double(state.iterations());
}

void LineSegment(benchmark::State& state) {
    QImage to(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    to.fill(Qt::white);
    QElapsedTimer clock;
    double total = 0;
    int i = 0;
    for (auto _ : state) {
        clock.start();
        QPainter p(&to);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0, 0, 200), 3.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const QRect area(500, 300, 900, 500);
        p.drawLine(Stage::StrokePoint(area, i % kMoves), Stage::StrokePoint(area, i % kMoves + 1));
        p.end();
        const double micros = double(clock.nsecsElapsed()) / 1000.0;
        state.SetIterationTime(micros / 1e6);
        total += micros;
        ++i;
        benchmark::DoNotOptimize(to.constBits());
    }
    Figures()["segment"] = total / double(state.iterations());
}

} // namespace

BENCHMARK(PenStrokeOnPage)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(MeasuredOrChecked(5, 1));
BENCHMARK(PenStrokeOnTile)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(MeasuredOrChecked(5, 1));
BENCHMARK(HighlighterOnTile)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(MeasuredOrChecked(5, 1));
BENCHMARK(FullFrameCopy)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(LineSegment)->UseManualTime()->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    // Private settings and temporary folders, and no screen.
    const BenchEnvironment environment;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qtApp(argc, argv);
    BenchEnvironment::RequireData({"language/*.xml"});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const auto& f = Figures();
    std::printf("\nper move (target: at most 1000 us)");
    if (f.count("view width"))
        std::printf(", the view %.0f x %.0f", f.at("view width"), f.at("view height"));
    std::printf("\n");
    for (const char* name : {"page", "tile", "tile, highlighter"}) {
        if (!f.count(name))
            continue;
        std::printf("  stroke on the %s: %8.1f us", name, f.at(name));
        if (f.count("copy"))
            std::printf(" = %5.2f x a full-frame copy (%.1f us)", f.at(name) / f.at("copy"), f.at("copy"));
        if (f.count("segment"))
            std::printf(", %6.1f x one line segment (%.1f us)", f.at(name) / f.at("segment"),
                        f.at("segment"));
        std::printf("\n");
    }
    return 0;
}
