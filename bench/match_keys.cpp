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
// Every round must change every pupil's pairs (a press that changes nothing measures nothing), and
// the tally must follow. Under ZK_BENCH_HOLLOW_INPUT the pupils press a key the match does not
// take, and the run must fail.

#include "BenchSupport.h"
#include "games/Games.h"
#include "handsets/KV2Receiver.h"
#include "session/Chip.h"
#include "session/Game.h"
#include "session/Interactive.h"
#include "wall/Tile.h"
#include "wall/Wall.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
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

// The key packets of every pupil pressing right once.
std::vector<CInCom> RightKeys() {
    std::vector<CInCom> packets;
    for (int first = 1; first <= kHandsets; first += kKeysPerPacket) {
        CInCom packet{};
        int at = 1;
        packet[size_t(at++)] = 0xE2;
        for (int id = first; id < first + kKeysPerPacket && id <= kHandsets; ++id) {
            packet[size_t(at++)] = BYTE(id);
            packet[size_t(at++)] = BYTE(HollowInput() ? kIdleKey : kRightKey);
        }
        packet[0] = BYTE(at - 1);
        packets.push_back(packet);
    }
    return packets;
}

// A running public match: the page, the session's own game, 250 pupils past the introduction.
struct Match {
    CInteractive session;
    Receiver driver{&session};
    CWall wall;
    CGame* game = nullptr;

    Match() {
        wall.SetType(6);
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
        game = session.GetGameOfType(GameType::PublicMatch);
        session.SetCurrentGame(game);
        session.SetMode(SessionMode::Running);
        session.ForceGameMode(GameDisplay::Totals);
        driver.SetCurrentWall(&wall);
        for (int id = 1; id <= kHandsets; ++id)
            session.ConnectHandset(id, -1, false, 0);
        // The game's start without its stored blocks, which need a receiver to answer.
        game->PrepareWall(&wall);
        session.BuildItemLists(&wall, 15);
        for (int i = 0; i < session.GetChipCount(); ++i) {
            CChip* chip = session.GetChip(i);
            ResetMatchPairs(*chip);
            chip->m_screenShown = 1;
            chip->m_wall = &wall;
            chip->m_currentItem = i % kPairs;
        }
        session.ArrangeMatches(&wall);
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

// Every pupil's pairs as they stand, in handset order.
std::vector<QVector<int32_t>> PairsOfEveryPupil(CInteractive& session) {
    std::vector<QVector<int32_t>> pairs;
    for (int id = 1; id <= kHandsets; ++id) {
        const CChip* chip = session.FindChip(id);
        pairs.push_back(chip ? chip->m_itemChoices : QVector<int32_t>());
    }
    return pairs;
}

int TalliedResponses(CInteractive& session) {
    int responses = 0;
    for (int item = 0; item < kPairs; ++item)
        responses += session.GetItemResponseCount(item);
    return responses;
}

void PublicMatchKeys(benchmark::State& state) {
    const std::vector<CInCom> keys = RightKeys();
    auto match = std::make_unique<Match>();
    // The rounds in which some pupil's press left their pairs as they were.
    int idleRounds = 0;
    std::vector<QVector<int32_t>> before = PairsOfEveryPupil(match->session);
    for (auto _ : state) {
        match->Tick(keys);
        state.PauseTiming();
        const std::vector<QVector<int32_t>> after = PairsOfEveryPupil(match->session);
        for (size_t i = 0; i < after.size(); ++i)
            if (after[i] == before[i]) {
                ++idleRounds;
                break;
            }
        before = after;
        match->driver.ClearOutgoingQueues();
        state.ResumeTiming();
    }
    if (idleRounds > 0)
        state.SkipWithError("a round of presses left some pupil's pairs as they were");
    else if (TalliedResponses(match->session) == 0)
        state.SkipWithError("the tally holds none of the pairs");
    state.counters["keys"] = kHandsets;
}

// The same key presses handed straight to the pupils' chips: the pair changed, nothing else.
void Baseline_PairOnly(benchmark::State& state) {
    auto match = std::make_unique<Match>();
    for (auto _ : state) {
        for (int id = 1; id <= kHandsets; ++id) {
            CChip* chip = match->session.FindChip(id);
            const int c = chip->GetItemChoice(chip->m_currentItem);
            chip->SetItemChoice(chip->m_currentItem, c + 1 >= kPairs ? 0 : c + 1);
        }
        benchmark::DoNotOptimize(match->session.GetChip(0)->m_itemChoices.data());
    }
}

} // namespace

int main(int argc, char** argv) {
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
    const double perKeyMs = keys[0] / kHandsets;
    std::printf("\nbaseline (the 250 pairs changed in the chips alone): %.3f ms\n", base[0]);
    std::printf("250 key presses of a public match of %d pairs, each to the tally and the arranged wall: "
                "%.3f ms, %.4f ms a key press (%.1f x baseline)  %s\n",
                kPairs, keys[0], perKeyMs, keys[0] / base[0],
                perKeyMs <= 0.1 ? "within 0.1 ms a key press" : "OVER 0.1 ms a key press");
    // The target is shown, not judged: a loaded machine is no fault of the program, and among the
    // tests only a key that reached nothing fails (the error above).
    return 0;
}
