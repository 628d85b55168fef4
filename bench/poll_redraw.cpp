// A whole redraw of a poll page at 1920 x 1080 while the public poll runs with 250 handsets
// (ids 1..250, every pupil answered), as the view repaints it: the document's page drawing with
// the wall's buffers, the tiles from their cached renders, the answer totals (display mode 1, the
// chips in the side stack) or the chips on their chosen tiles (display mode 2), and the copy to
// the screen. Caches are warm. Also with one render thread (the tiles render on the shared pool).
// It has to fit in one frame at 60 Hz (16.7 ms); each figure is also given as a ratio to one copy
// of a full 1920 x 1080 frame measured in the same run. Beside it, one tick of the frame
// composition on that page while one chip travels.
// Each case must show the poll it names: every handset of the class joined and answered, and the
// page showing each answer (in the totals or as a chip on its tile); a poll of no handset measures
// nothing. Under ZK_BENCH_HOLLOW_INPUT=no_handsets no handset joins, and the run must fail.

#include "BenchEnvironment.h"
#include "BenchSupport.h"
#include "document/DocHost.h"
#include "document/ZephkoraDoc.h"
#include "session/Chip.h"
#include "session/Game.h"
#include "session/Interactive.h"
#include "session/SessionHost.h"
#include "tests/handsets/ProgramSession.h"
#include "tests/support/TestDocHosts.h"
#include "ui/MainFrame.h"
#include "ui/MainFrameHosts.h"
#include "wall/PixelRatio.h"
#include "wall/RenderThreads.h"
#include "wall/Tile.h"
#include "wall/Wall.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

const CRect kScreen(0, 0, 1920, 1080);
constexpr int kHandsets = 250;
constexpr double kFrameMs = 1000.0 / 60.0;
double g_baselineNs = 0;

// The main window as far as the chips need it.
class WindowHost : public CSessionHost {
public:
    void ShowSetupProgress(int, int, const QString&) override {}
    void HideSetupProgress(const QString&) override {}
    bool HasMainWindow() const override { return true; }
};

// Nine answers on a 3 x 3 poll wall.
void FillPollPage(CWall& wall) {
    wall.m_type = WizardKind::WordGrid;
    wall.m_columns = 3;
    wall.m_rows = 3;
    wall.m_colour.SetRGB(230, 236, 250);
    wall.SetGradient(14);
    wall.UpdateBackgroundShades();
    for (int i = 0; i < 9; ++i) {
        tile* t = wall.AddTile(i % 3, i / 3, 1, 1);
        t->m_shape = 3;
        t->m_faceFill.SetRGB(BYTE(90 + 15 * i), 150, BYTE(230 - 10 * i));
        t->m_faceTextColour.SetRGB(0, 0, 0);
        t->m_faceText = QStringLiteral("Answer %1").arg(QChar('A' + i));
        t->UpdateShades();
    }
    wall.UpdateAllShades();
}

// A document of one poll page on which the public poll runs with every handset answered.
struct PollPage {
    ProgramSession session;
    WindowHost sessionHost;
    // The main window's document host as the page's document asks it, working with the session.
    CFrameDocumentHost documentHost{session};
    TestDocHosts hosts;
    std::unique_ptr<CZephkoraDoc> doc;
    QImage screen = MakeDrawingImage(kScreen.Width(), kScreen.Height());

    explicit PollPage(GameDisplay mode) {
        session.SetHost(&sessionHost);
        hosts.document = &documentHost;
        hosts.session = &session;
        doc = std::make_unique<CZephkoraDoc>(hosts);
        FillPollPage(*doc->m_pWall);
        CWall* wall = doc->m_pWall;
        for (int id = 1; id <= kHandsets && !HollowInput("no_handsets"); ++id)
            session.ConnectHandset(id, -1, false, 0);
        session.SetCurrentGame(session.GetGameOfType(GameType::PublicPoll));
        Draw(); // the wall area the chips stand beside
        session.StartGame(wall);
        for (int i = 0; i < session.GetChipCount(); ++i)
            session.GetChip(i)->SetChoice(i % 9);
        // Answered chips stand on their tiles in the chip view and beside the wall in the totals.
        session.SetGameMode(GameDisplay::Chips, wall);
        session.SetGameMode(mode, wall);
        for (int i = 0; i < session.GetChipCount(); ++i) {
            CChip* chip = session.GetChip(i);
            chip->m_x = chip->m_targetX;
            chip->m_y = chip->m_targetY;
            chip->m_size = chip->m_targetSize;
            chip->m_moving = 0;
        }
        // Warm: tiles rendered, chip pictures made, the totals' badges at rest.
        for (int i = 0; i < 30; ++i)
            Draw();
    }
    ~PollPage() {
        session.SetMode(SessionMode::Idle);
        session.SetCurrentGame(nullptr);
        doc.reset();
    }
    // The answers the page shows: the totals on the tiles, or the chips standing on them.
    int ShownAnswers(GameDisplay mode) const {
        int shown = 0;
        for (const tile* t : doc->m_pWall->Tiles())
            shown += mode == GameDisplay::Totals ? t->m_badgeValue : int(t->m_chips.size());
        return shown;
    }
    // Why the page does not show the poll the benchmark names (the class joined, every handset's
    // answer shown in the display mode), or empty.
    std::string DiffersFromThePoll(GameDisplay mode) const {
        const int chips = session.GetChipCount();
        if (chips == 0)
            return "the poll has no handset";
        if (chips != kHandsets)
            return std::to_string(chips) + " of the " + std::to_string(kHandsets) + " handsets joined";
        if (session.GetGameMode() != mode || !doc->IsVoting())
            return "the poll did not run in the display mode asked for";
        const int shown = ShownAnswers(mode);
        if (shown != chips)
            return "the page shows " + std::to_string(shown) + " of the " + std::to_string(chips) +
                   " answers";
        return {};
    }
    void Draw() {
        QPainter dc(&screen);
        doc->DrawPage(dc, kScreen, CWallDrawContext::Plain());
    }
};

// The display mode a benchmark's argument names: its place in the view commands' order.
GameDisplay DisplayArgument(int64_t argument) {
    return kGameDisplays.at(size_t(argument));
}

void FrameCopyBaseline(benchmark::State& state) {
    QImage screen = MakeDrawingImage(kScreen.Width(), kScreen.Height());
    const QImage frame = MakeDrawingImage(kScreen.Width(), kScreen.Height());
    TimedAgainstFrameCopy(state, g_baselineNs, [&] {
        CopyFrame(screen, frame);
        benchmark::DoNotOptimize(screen.constBits());
    });
}

// Arguments: display mode, render threads (0 as many as the machine has).
void PollRedraw(benchmark::State& state) {
    RenderThreads::SetCount(int(state.range(1)));
    {
        const GameDisplay mode = DisplayArgument(state.range(0));
        PollPage page(mode);
        const std::string differs = page.DiffersFromThePoll(mode);
        if (!differs.empty()) {
            state.SkipWithError(differs.c_str());
        } else {
            TimedAgainstFrameCopy(state, g_baselineNs, [&] {
                page.Draw();
                benchmark::DoNotOptimize(page.screen.constBits());
            });
        }
    }
    RenderThreads::SetCount(0);
}

// One tick of the session's frame composition on the same page while one chip travels and the
// other 249 rest (argument: display mode): only what changed is repainted and shown.
void PollTick(benchmark::State& state) {
    const GameDisplay mode = DisplayArgument(state.range(0));
    PollPage page(mode);
    const std::string differs = page.DiffersFromThePoll(mode);
    if (!differs.empty()) {
        state.SkipWithError(differs.c_str());
        return;
    }
    CChip* traveller = page.session.GetChip(page.session.GetChipCount() - 1);
    // Off its tile in the chip view, where the layout would hold it.
    if (!traveller->IsStacked())
        traveller->MoveOffWall(page.session, page.doc->m_pWall, ChipPlace::Stacked);
    int step = 0;
    TimedAgainstFrameCopy(state, g_baselineNs, [&] {
        if (!traveller->m_moving) {
            traveller->m_targetX = (step++ % 2) ? 300 : 1500;
            traveller->m_moving = 1;
        }
        QPainter dc(&page.screen);
        page.doc->ComposeFrame(dc, page.doc->m_rcWall, page.doc->m_anims, CWallDrawContext::Plain());
        dc.end();
        benchmark::DoNotOptimize(page.screen.constBits());
    });
}

void MeasureBaseline() {
    QImage screen = MakeDrawingImage(kScreen.Width(), kScreen.Height());
    const QImage frame = MakeDrawingImage(kScreen.Width(), kScreen.Height());
    g_baselineNs = FrameCopyNs(screen, frame);
}

} // namespace

BENCHMARK(FrameCopyBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(PollRedraw)
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({2, 0})
    ->Args({2, 1})
    ->ArgNames({"mode", "threads"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(PollTick)->Arg(1)->Arg(2)->ArgName("mode")->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    const BenchEnvironment environment;
    // The session makes its games as the program's does.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    BenchEnvironment::RequireTextFonts();
    MeasureBaseline();
    benchmark::Initialize(&argc, argv);
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();

    const double baselineMs = g_baselineNs / 1e6;
    std::printf("\nbaseline (one 1920 x 1080 image copy): %.3f ms\n", baselineMs);
    for (const auto& [name, ms] : collector.ms) {
        if (name.rfind("Poll", 0) != 0)
            continue;
        std::printf("%-34s %8.3f ms  %6.2f x baseline  %s\n", name.c_str(), ms,
                    baselineMs > 0 ? ms / baselineMs : 0.0,
                    ms < kFrameMs ? "within 16.7 ms" : "OVER 16.7 ms");
    }
    return 0;
}
