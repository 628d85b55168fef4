// A public opinion game at its largest: 40 topics on a scale of 10 choices and 250 colour handsets
// (the id limit), every pupil with an opinion on every topic. One poll tick carries a cursor key of
// every handset through the colour receiver's incoming list, PollInput, DispatchKeys and HandleKey
// to the game, whose key handling moves the pupil's pointer and then tallies the class and arranges
// the wall again, as it does after every key. The target is at most 0.1 ms a key press. The
// machine's speed is given by a baseline measured in the same run: the same keys handed straight to
// the receiver's opinion keys, without packets, dispatch or arrangement.
//
// The driver runs without a device (what it would send the handsets is queued and dropped) and
// without an application object (no log file): what is measured is the main thread's own work.
//
// Every round must move the pointer of every pupil whose key it carries (a press that moves nothing
// measures nothing), a class of no pupil measures nothing, and the tally must stand at the pupils'
// opinions. Each check has its own hollow input (ZK_BENCH_HOLLOW_INPUT): "idle" presses a key the
// game does not take, "private" plays the private game, which keeps no tally, and "no_class" has
// no pupil; each must fail the run by its check.

#include "BenchEnvironment.h"
#include "BenchSupport.h"
#include "SessionChecks.h"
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
constexpr int kTopics = 40;
constexpr int kChoices = 10;
constexpr int kRight = 3;
constexpr int kLeft = 19;
// A key the opinion game takes no action on.
constexpr int kIdleKey = 0;

// A driver whose set-up has run, without a device.
class Receiver : public CInterface_KV2_HID {
public:
    explicit Receiver(CInteractive* session) {
        InitialiseBase(session);
        m_handsetsActive = 1;
    }
};

CInCom KeyPacket(int handset, int key) {
    CInCom packet{};
    packet[0] = 3;
    packet[1] = 0xE2;
    packet[2] = BYTE(handset);
    packet[3] = BYTE(key);
    return packet;
}

// The pupils of the class: none for the hollow class.
int Pupils() {
    return HollowInput("no_class") ? 0 : kHandsets;
}

// The session in a public opinion game on the largest opinion wall, every pupil with an opinion
// on every topic.
struct Class {
    ProgramSession session;
    Receiver driver{&session};
    CWall wall;
    CGame* game = nullptr;
    Class() {
        wall.SetType(WizardKind::OpinionBoard);
        wall.m_columns = 4 * kChoices;
        wall.m_rows = kTopics;
        for (int k = 0; k < kChoices; ++k) {
            tile* t = wall.AddTile(4 * k, 0, 4, 1);
            t->m_faceText = QStringLiteral("choice %1").arg(k);
            t->m_code = 400 + k;
        }
        for (int i = 0; i < kTopics; ++i) {
            tile* t = wall.AddTile(4 * (i % kChoices), 1 + i % (kTopics - 1), 4, 1);
            t->m_faceText = QStringLiteral("topic %1").arg(i);
            t->m_code = 410;
        }
        session.SetCurrentReceiver(&driver);
        session.BuildGameList();
        // The private game keeps its totals hidden.
        const bool privateGame = HollowInput("private");
        game = session.GetGameOfType(privateGame ? GameType::PrivateOpinion : GameType::PublicOpinion);
        session.SetCurrentGame(game);
        session.ForceGameMode(privateGame ? GameDisplay::Hidden : GameDisplay::Totals);
        session.SetMode(SessionMode::Running);
        driver.SetListener(game);
        driver.SetCurrentWall(&wall);
        session.BuildItemLists(&wall, GameType::PublicOpinion);
        for (int id = 1; id <= Pupils(); ++id) {
            CChip* chip = session.ConnectHandset(id, -1, false, 0);
            chip->m_wall = &wall;
            chip->m_screenShown = 1;
            chip->m_currentItem = id % kTopics;
            for (int i = 0; i < kTopics; ++i)
                chip->SetItemChoice(i, (id * 7 + i * 3) % kChoices);
            // Away from both ends of the scale, so that either key moves the pointer.
            chip->SetItemChoice(chip->m_currentItem, kChoices / 2);
        }
        game->ArrangeWall(session, &wall);
    }
    ~Class() {
        session.SetCurrentGame(nullptr);
        session.SetCurrentReceiver(nullptr);
    }
};

// Every handset's key of the round: right and left in turn, so that every key moves a pointer.
std::vector<CInCom> RoundKeys(int round) {
    std::vector<CInCom> keys;
    for (int id = 1; id <= Pupils(); ++id)
        keys.push_back(KeyPacket(id, HollowInput("idle") ? kIdleKey : (id + round) % 2 ? kRight : kLeft));
    return keys;
}

void KeysToTallyAndArrangement(benchmark::State& state) {
    Class c;
    const std::vector<CInCom> rounds[2] = {RoundKeys(0), RoundKeys(1)};
    int round = 0;
    // Each key packet is one pupil's press; the fewest pupils whose pointer a round moved.
    const int presses = int(rounds[0].size());
    int fewestMoved = presses;
    std::vector<QVector<int32_t>> before = ChoicesOfEveryPupil(c.session);
    for (auto _ : state) {
        for (const CInCom& packet : rounds[round])
            c.driver.QueueIncoming(packet);
        c.driver.PollInput();
        c.driver.DispatchKeys();
        c.driver.ClearKeyQueue();
        round = 1 - round;
        state.PauseTiming();
        const std::vector<QVector<int32_t>> after = ChoicesOfEveryPupil(c.session);
        fewestMoved = std::min(fewestMoved, PupilsChanged(before, after));
        before = after;
        c.driver.ClearOutgoingQueues();
        state.ResumeTiming();
    }
    const QString tally = TallyDiffersFromChoices(c.session);
    if (presses == 0 || c.session.GetChipCount() == 0)
        state.SkipWithError("no pupil pressed a key: the game has no pupil");
    else if (fewestMoved < presses)
        state.SkipWithError(("a round of keys moved the pointers of " + std::to_string(fewestMoved) +
                             " pupils of the " + std::to_string(presses) + " who pressed")
                                .c_str());
    else if (!tally.isEmpty())
        state.SkipWithError(
            ("the tally does not stand at the pupils' opinions: " + tally).toStdString().c_str());
    state.counters["keys"] = benchmark::Counter(double(presses) * double(state.iterations()));
}

void Baseline_OpinionKeysOnly(benchmark::State& state) {
    Class c;
    // A private game: the same keys set the opinions without arranging the wall.
    CGame* privateGame = c.session.GetGameOfType(GameType::PrivateOpinion);
    c.session.SetCurrentGame(privateGame);
    c.session.ForceGameMode(GameDisplay::Hidden);
    int round = 0;
    int fewestMoved = Pupils();
    std::vector<QVector<int32_t>> before = ChoicesOfEveryPupil(c.session);
    for (auto _ : state) {
        for (int id = 1; id <= Pupils(); ++id) {
            CKeyCom key;
            key.m_handset = BYTE(id);
            key.m_key = BYTE((id + round) % 2 ? kRight : kLeft);
            c.driver.OnOpinionKey(c.session.FindChip(id), key, 1);
        }
        round = 1 - round;
        state.PauseTiming();
        const std::vector<QVector<int32_t>> after = ChoicesOfEveryPupil(c.session);
        fewestMoved = std::min(fewestMoved, PupilsChanged(before, after));
        before = after;
        c.driver.ClearOutgoingQueues();
        state.ResumeTiming();
    }
    if (Pupils() == 0)
        state.SkipWithError("the baseline has no pupil");
    else if (fewestMoved < Pupils())
        state.SkipWithError("a round of keys left some pupil's pointer where it was");
}

} // namespace

int main(int argc, char** argv) {
    const BenchEnvironment environment;
    // The session makes its games as the program's does.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    benchmark::RegisterBenchmark("Baseline_OpinionKeysOnly", Baseline_OpinionKeysOnly)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("KeysToTallyAndArrangement", KeysToTallyAndArrangement)
        ->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();

    const std::vector<double> base = collector.Times("Baseline_OpinionKeysOnly");
    const std::vector<double> keys = collector.Times("KeysToTallyAndArrangement");
    if (base.empty() || keys.empty())
        return 0;
    const double perKeyMs = keys[0] / std::max(1, Pupils());
    std::printf("\nbaseline (250 keys straight to the opinion keys, no arrangement): %.3f ms\n", base[0]);
    std::printf("250 keys of a public opinion game (40 topics, 10 choices) through PollInput, DispatchKeys, "
                "the tally and the arrangement: %.3f ms (%.2f x baseline), %.4f ms a key press  %s\n",
                keys[0], keys[0] / base[0], perKeyMs,
                perKeyMs <= 0.1 ? "within 0.1 ms a key press" : "OVER 0.1 ms a key press");
    return 0;
}
