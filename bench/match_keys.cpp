// A public match of 30 pairs with 250 colour handsets (the most the handset ids allow): every
// pupil presses the right key once, so that each of the 250 key presses changes a pair. Each goes
// from the driver's incoming list through PollInput, DispatchKeys and HandleKey to the match game,
// the receiver's match keys (the pupil's screen built and queued), the session's tally of every
// pupil's 30 pairs and the arrangement of the wall. The target is at most 0.1 ms a key press.
//
// The driver runs without a device (what it queues is dropped between runs) and without an
// application object: what is measured is the main thread's own work. The baseline is the same
// keys handed straight to the game with the tally and arrangement left out of the way: the
// pupil's pair changed and nothing else.
//
// Every round must change the pairs of every pupil whose key it carries (a press that changes
// nothing measures nothing), a class of no pupil measures nothing, and the tally must stand at the
// pupils' pairs. Each check has its own hollow input (ZK_BENCH_HOLLOW_INPUT): "idle" presses a key
// the match does not take, "private" plays the private match, which keeps no tally, and
// "no_class" has no pupil; each must fail the run by its check.

#include "BenchEnvironment.h"
#include "BenchSupport.h"
#include "SessionChecks.h"
#include "games/Games.h"
#include "handsets/KV2Receiver.h"
#include "session/Chip.h"
#include "session/Game.h"
#include "session/Interactive.h"
#include "tests/handsets/ProgramSession.h"
#include "wall/Tile.h"
#include "wall/Wall.h"

#include <QGuiApplication>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kHandsets = 250;
constexpr int kPairs = 30;
constexpr int kRightKey = 3;
constexpr int kKeysPerPacket = 25;
// A key the match takes no action on.
constexpr int kIdleKey = 0;

// A driver whose set-up has run, without a device.
class Receiver : public CInterface_KV2_HID {
public:
    explicit Receiver(CInteractive* session) {
        InitialiseBase(session);
        m_handsetsActive = 1;
    }
};

// The pupils of the class: none for the hollow class.
int Pupils() {
    return HollowInput("no_class") ? 0 : kHandsets;
}

// The key packets of every pupil pressing right once, and how many presses they carry.
struct Round {
    std::vector<CInCom> packets;
    int presses = 0;
};

Round RightKeys() {
    Round round;
    for (int first = 1; first <= Pupils(); first += kKeysPerPacket) {
        CInCom packet{};
        int at = 1;
        packet[size_t(at++)] = 0xE2;
        for (int id = first; id < first + kKeysPerPacket && id <= Pupils(); ++id) {
            packet[size_t(at++)] = BYTE(id);
            packet[size_t(at++)] = BYTE(HollowInput("idle") ? kIdleKey : kRightKey);
            ++round.presses;
        }
        packet[0] = BYTE(at - 1);
        round.packets.push_back(packet);
    }
    return round;
}

// A running public match: the page, the session's own game, 250 pupils past the introduction.
struct Match {
    ProgramSession session;
    Receiver driver{&session};
    CWall wall;
    CGame* game = nullptr;

    Match() {
        wall.SetType(WizardKind::MatchPairs);
        wall.m_columns = 4;
        wall.m_rows = kPairs;
        for (int i = 0; i < kPairs; ++i) {
            tile* k = wall.AddTile(0, i, 1, 1);
            k->m_code = 151 + i;
            k->m_faceText = QStringLiteral("keyword %1").arg(i);
            tile* m = wall.AddTile(2, (i * 7) % kPairs, 1, 1);
            m->m_code = 101 + i;
            m->m_faceText = QStringLiteral("match %1").arg(i);
        }
        session.SetCurrentReceiver(&driver);
        session.BuildGameList();
        // The private match takes keys only with its totals hidden.
        const bool privateMatch = HollowInput("private");
        game = session.GetGameOfType(privateMatch ? GameType::PrivateMatch : GameType::PublicMatch);
        session.SetCurrentGame(game);
        session.SetMode(SessionMode::Running);
        session.ForceGameMode(privateMatch ? GameDisplay::Hidden : GameDisplay::Totals);
        driver.SetCurrentWall(&wall);
        for (int id = 1; id <= Pupils(); ++id)
            session.ConnectHandset(id, -1, false, 0);
        // The game's start without its stored blocks, which need a receiver to answer.
        game->PrepareWall(&wall);
        session.BuildItemLists(&wall, GameType::PublicMatch);
        for (int i = 0; i < session.GetChipCount(); ++i) {
            CChip* chip = session.GetChip(i);
            ResetMatchPairs(*chip);
            chip->m_screenShown = 1;
            chip->m_wall = &wall;
            chip->m_currentItem = i % kPairs;
        }
        game->ArrangeWall(session, &wall);
    }
    ~Match() { session.SetCurrentReceiver(nullptr); }

    void Tick(const std::vector<CInCom>& packets) {
        for (const CInCom& packet : packets)
            driver.QueueIncoming(packet);
        driver.PollInput();
        driver.DispatchKeys();
        driver.ClearKeyQueue();
    }
};

void PublicMatchKeys(benchmark::State& state) {
    const Round keys = RightKeys();
    auto match = std::make_unique<Match>();
    // The fewest pupils whose pairs a round changed.
    int fewestChanged = keys.presses;
    std::vector<QVector<int32_t>> before = ChoicesOfEveryPupil(match->session);
    for (auto _ : state) {
        match->Tick(keys.packets);
        state.PauseTiming();
        const std::vector<QVector<int32_t>> after = ChoicesOfEveryPupil(match->session);
        fewestChanged = std::min(fewestChanged, PupilsChanged(before, after));
        before = after;
        match->driver.ClearOutgoingQueues();
        state.ResumeTiming();
    }
    const QString tally = TallyDiffersFromChoices(match->session);
    if (keys.presses == 0 || match->session.GetChipCount() == 0)
        state.SkipWithError("no pupil pressed a key: the match has no pupil");
    else if (fewestChanged < keys.presses)
        state.SkipWithError(("a round of presses changed the pairs of " + std::to_string(fewestChanged) +
                             " pupils of the " + std::to_string(keys.presses) + " who pressed")
                                .c_str());
    else if (!tally.isEmpty())
        state.SkipWithError(
            ("the tally does not stand at the pupils' pairs: " + tally).toStdString().c_str());
    state.counters["keys"] = keys.presses;
}

// The same key presses handed straight to the pupils' chips: the pair changed, nothing else.
void Baseline_PairOnly(benchmark::State& state) {
    auto match = std::make_unique<Match>();
    if (match->session.GetChipCount() == 0)
        state.SkipWithError("the baseline has no pupil");
    for (auto _ : state) {
        for (int id = 1; id <= Pupils(); ++id) {
            CChip* chip = match->session.FindChip(id);
            const int c = chip->GetItemChoice(chip->m_currentItem);
            chip->SetItemChoice(chip->m_currentItem, c + 1 >= kPairs ? 0 : c + 1);
        }
        benchmark::DoNotOptimize(match->session.GetChip(0)->m_itemChoices.data());
    }
}

} // namespace

int main(int argc, char** argv) {
    const BenchEnvironment environment;
    // The session makes its games as the program's does.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    benchmark::RegisterBenchmark("Baseline_PairOnly", Baseline_PairOnly)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("PublicMatchKeys", PublicMatchKeys)->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();

    const std::vector<double> base = collector.Times("Baseline_PairOnly");
    const std::vector<double> keys = collector.Times("PublicMatchKeys");
    if (base.empty() || keys.empty())
        return 0;
    const double perKeyMs = keys[0] / std::max(1, RightKeys().presses);
    std::printf("\nbaseline (the 250 pairs changed in the chips alone): %.3f ms\n", base[0]);
    std::printf("250 key presses of a public match of %d pairs, each to the tally and the arranged wall: "
                "%.3f ms, %.4f ms a key press (%.1f x baseline)  %s\n",
                kPairs, keys[0], perKeyMs, keys[0] / base[0],
                perKeyMs <= 0.1 ? "within 0.1 ms a key press" : "OVER 0.1 ms a key press");
    // The target is shown, not judged: a loaded machine is no fault of the program, and among the
    // tests only a key that reached nothing fails (the error above).
    return 0;
}
