// A whole class on the colour receiver: 250 handsets (the id limit) register, join the session,
// send a text in two parts and two key presses each (500 key presses), through the driver's
// incoming list, PollInput, DispatchKeys and HandleKey to a game that counts what reaches it, one
// poll tick per phase as the session runs them. The target is well under 1 ms per key press. The
// machine's speed is given by a baseline measured in the same run: the same packets through a
// plain queue, and the same 500 keys handed straight to the game (chip looked up, handler called).
//
// The driver runs without a device (its answers to the registrations are not written) and without
// an application object (no log file): what is measured is the main thread's own work. After each
// run the class must show what its packets did, counted from the packets themselves: every handset
// registered and joined in the session's number, every text whole at the game and every key counted;
// a class of no handset measures nothing and fails. Each check has its own hollow input
// (ZK_BENCH_HOLLOW_INPUT): "no_class" registers no handset, "joins" and "keys" name no handset in
// those packets, "texts" loses the first part of every text; each must fail the run by its check.

#include "BenchEnvironment.h"
#include "BenchSupport.h"
#include "handsets/FirstGenSerialReceiver.h"
#include "handsets/KV2Receiver.h"
#include "handsets/SessionReceivers.h"
#include "session/Chip.h"
#include "session/Game.h"
#include "session/Interactive.h"
#include "tests/handsets/ProgramSession.h"

#include <QGuiApplication>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kHandsets = 250;
constexpr int kKeysEach = 2;
constexpr int kSessionNumber = 0x2B5;
const char* const kTextParts[2] = {"The answer is ", "forty-two"};

class CountingGame : public CGame {
public:
    void OnHandsetKey(CChip* chip, const CKeyCom& key) override { keys += chip->m_handset > 0 ? 1 : 0; }
    void OnHandsetText(CChip*, const QString& text) override {
        characters += int(text.size());
        ++texts;
    }
    int keys = 0;
    int characters = 0;
    int texts = 0;
};

// A driver whose set-up has run, without a device.
class Receiver : public CInterface_KV2_HID {
public:
    explicit Receiver(CInteractive* session) {
        InitialiseBase(session);
        m_handsetsActive = 1;
    }
};

CInCom Packet(std::initializer_list<int> typeAndData) {
    CInCom packet{};
    packet[0] = BYTE(typeAndData.size());
    int at = 1;
    for (int b : typeAndData)
        packet[size_t(at++)] = BYTE(b);
    return packet;
}

CInCom TextPart(int handset, int part, int parts, const char* text) {
    CInCom packet{};
    int at = 1;
    for (int b : {0xE6, handset, 0, (parts << 4) | part})
        packet[size_t(at++)] = BYTE(b);
    for (const char* c = text; *c; ++c)
        packet[size_t(at++)] = BYTE(*c);
    packet[size_t(at++)] = 0;
    packet[0] = BYTE(at - 1);
    return packet;
}

// The four phases of the class's packets, in order, and what they should give: one handset for
// each registration, one whole text for each text's last part, the characters of all parts, one
// key for each key packet.
struct Phases {
    std::vector<CInCom> registrations, joins, texts, keys;
    int wholeTexts = 0;
    int characters = 0;
    size_t Count() const { return registrations.size() + joins.size() + texts.size() + keys.size(); }
};

Phases ClassPackets() {
    Phases p;
    // The session's number, which every join gives its handset.
    p.joins.push_back(Packet({0xE9, kSessionNumber & 0xFF, kSessionNumber >> 8}));
    const int handsets = HollowInput("no_class") ? 0 : kHandsets;
    // Handset 0 is no handset: packets naming it reach nothing.
    const auto named = [](const char* variant, int id) { return HollowInput(variant) ? 0 : id; };
    for (int id = 1; id <= handsets; ++id) {
        const uint32_t address = 0x70000000u + uint32_t(id) * 7919u;
        p.registrations.push_back(Packet({0xE0, 2, 10, 0, int(address >> 24), int((address >> 16) & 0xFF),
                                          int((address >> 8) & 0xFF), int(address & 0xFF), 1, 0x2C}));
        p.joins.push_back(Packet({0xE8, named("joins", id)}));
        p.texts.push_back(TextPart(named("texts", id), 1, 2, kTextParts[0]));
        p.texts.push_back(TextPart(id, 2, 2, kTextParts[1]));
        ++p.wholeTexts;
        p.characters += int(std::strlen(kTextParts[0]) + std::strlen(kTextParts[1]));
        for (int k = 0; k < kKeysEach; ++k)
            p.keys.push_back(Packet({0xE2, named("keys", id), 2 + (id + k) % 13}));
    }
    return p;
}

// Why the keys counted differ from the key packets sent, or empty when they agree.
std::string KeysMissing(int counted, size_t sent) {
    if (sent == 0)
        return " the class pressed no key;";
    if (counted != int(sent))
        return " keys " + std::to_string(counted) + " of " + std::to_string(sent) + ";";
    return std::string();
}

// One poll tick of a game's document: drain, dispatch, end of tick.
void Tick(Receiver& driver, const std::vector<CInCom>& packets) {
    for (const CInCom& packet : packets)
        driver.QueueIncoming(packet);
    driver.PollInput();
    driver.DispatchKeys();
    driver.ClearKeyQueue();
}

// A session as a lesson has it: in a game, with the driver as its current receiver (handsets
// join only through the current receiver) and the game listening to it.
struct Class {
    ProgramSession session;
    CountingGame game;
    Receiver driver{&session};
    Class() {
        session.SetMode(SessionMode::Unused);
        session.SetCurrentReceiver(&driver);
        driver.SetListener(&game);
    }
    ~Class() { session.SetCurrentReceiver(nullptr); }
};

// What a whole class's run left at the session and the game.
struct Reached {
    int registered = 0;
    int joined = 0;
    int texts = 0;
    int characters = 0;
    int keys = 0;
};

Reached WhatReached(Class& c) {
    Reached r;
    r.registered = c.session.GetChipCount();
    for (int i = 0; i < c.session.GetChipCount(); ++i)
        if (c.session.GetChip(i)->m_sessionNumber == kSessionNumber)
            ++r.joined;
    r.texts = c.game.texts;
    r.characters = c.game.characters;
    r.keys = c.game.keys;
    return r;
}

void WholeClass(benchmark::State& state) {
    const Phases phases = ClassPackets();
    Reached reached;
    for (auto _ : state) {
        state.PauseTiming();
        auto c = std::make_unique<Class>();
        state.ResumeTiming();
        Tick(c->driver, phases.registrations);
        Tick(c->driver, phases.joins);
        Tick(c->driver, phases.texts);
        Tick(c->driver, phases.keys);
        state.PauseTiming();
        reached = WhatReached(*c);
        c.reset();
        state.ResumeTiming();
    }
    const int handsets = int(phases.registrations.size());
    const auto ofSent = [](const char* what, int reached, int sent) {
        return reached == sent ? std::string()
                               : " " + std::string(what) + " " + std::to_string(reached) + " of " +
                                     std::to_string(sent) + ";";
    };
    std::string missing;
    if (handsets == 0 || reached.registered == 0)
        missing += " no handset registered;";
    missing += ofSent("registered", reached.registered, handsets);
    missing += ofSent("joined", reached.joined, handsets);
    missing += ofSent("texts", reached.texts, phases.wholeTexts);
    missing += ofSent("characters", reached.characters, phases.characters);
    missing += KeysMissing(reached.keys, phases.keys.size());
    if (!missing.empty())
        state.SkipWithError(("not everything reached the session and the game:" + missing).c_str());
    state.counters["packets"] = double(phases.Count());
}

// The same packets through a plain queue, and the same keys handed straight to the game of c, a
// class whose handsets registered. The queue keeps its memory from one use to the next: memory new
// to the process made the baseline's time spread twice as wide as the keys' it is the baseline of.
template <typename Pupils> void QueueAndCall(const Phases& phases, Pupils& c, std::vector<CInCom>& queue) {
    queue.clear();
    for (const auto* list : {&phases.registrations, &phases.joins, &phases.texts, &phases.keys})
        for (const CInCom& packet : *list)
            queue.push_back(packet);
    int bytes = 0;
    for (const CInCom& packet : queue)
        bytes += packet[0];
    queue.clear();
    benchmark::DoNotOptimize(bytes);
    for (const CInCom& packet : phases.keys) {
        CKeyCom key;
        key.m_handset = packet[2];
        key.m_key = packet[3];
        if (CChip* chip = c.session.FindChip(key.m_handset))
            c.game.OnHandsetKey(chip, key);
    }
    benchmark::DoNotOptimize(c.game.keys);
}

// Each section of the key cases is timed in the processor time of its thread right after its
// baseline (QueueAndCall on the class the section then works on), so that the two meet the machine
// and the class's memory alike: timed in runs of their own, a moment later, the figure spread over
// four times from one run to the next on a busy machine. Each is run kRounds times in a row (the
// class's pupils press their keys again), so that both work on memory they have just used: run
// once each, the keys' time over the baseline's read 2.1 in one run and 3.6 in the next while other
// programs of the machine filled its caches.
//
// The sections take the run's processors in turn (ProcessorTurns), and x_queue_and_call is judged
// on the one whose baselines were fastest: the mean of the fastest fifth of its sections over that
// of its baselines (FastestFifth). A processor whose neighbouring core is busy slows the plain
// queue's copying more than the keys' handling, so a thread left on one processor read 6.0 in one
// run and 4.3 in the next; the fastest processor of every run is one nobody disturbs, as far as the
// machine has one. The table shows a round's processor time (its section's over kRounds): the
// class's key presses once, as the summary after it reads them. A section gives the keys its game
// counted of its own.
class AgainstQueueAndCall {
public:
    static constexpr int kRounds = 8;

    // make builds the class a section starts from, untimed.
    template <typename Make, typename Section>
    void Time(benchmark::State& state, const Phases& phases, Make make, Section section) {
        ProcessorTurns turns;
        std::vector<Timings> byProcessor(std::max<size_t>(1, turns.Processors()));
        for (auto _ : state) {
            Timings& timings = byProcessor[turns.Next()];
            auto made = make();
            // Both meet the processor's caches once before they are timed.
            QueueAndCall(phases, *made, m_queue);
            section(*made);
            const double baseFrom = ThreadSeconds();
            for (int round = 0; round < kRounds; ++round)
                QueueAndCall(phases, *made, m_queue);
            timings.baselines.push_back(ThreadSeconds() - baseFrom);
            const int before = made->game.keys;
            const double from = ThreadSeconds();
            for (int round = 0; round < kRounds; ++round)
                section(*made);
            timings.sections.push_back(ThreadSeconds() - from);
            state.SetIterationTime(timings.sections.back() / kRounds);
            m_keys = made->game.keys - before;
        }
        const Timings* fastest = nullptr;
        for (const Timings& timings : byProcessor)
            if (!timings.baselines.empty() &&
                (!fastest || FastestFifth(timings.baselines) < FastestFifth(fastest->baselines)))
                fastest = &timings;
        if (!fastest)
            return;
        const double baseline = FastestFifth(fastest->baselines);
        state.counters["baseline_us"] = baseline * 1e6;
        state.counters["x_queue_and_call"] = baseline > 0 ? FastestFifth(fastest->sections) / baseline : 0.0;
    }
    // The keys the game counted in one round of the last section.
    int Keys() const { return m_keys % kRounds == 0 ? m_keys / kRounds : -1; }

private:
    struct Timings {
        std::vector<double> baselines;
        std::vector<double> sections;
    };
    int m_keys = 0;
    std::vector<CInCom> m_queue;
};

void KeysOnly(benchmark::State& state) {
    const Phases phases = ClassPackets();
    AgainstQueueAndCall timed;
    timed.Time(
        state, phases,
        [&] {
            auto c = std::make_unique<Class>();
            Tick(c->driver, phases.registrations);
            Tick(c->driver, phases.joins);
            return c;
        },
        [&](Class& c) {
            const SectionStart start = StartSection();
            Tick(c.driver, phases.keys);
            PlantSlowdown("KeysOnly", start);
        });
    const std::string missing = KeysMissing(timed.Keys(), phases.keys.size());
    if (!missing.empty())
        state.SkipWithError(("not every key reached the game:" + missing).c_str());
}

// The baseline alone, for the summary printed after the table.
void Baseline_QueueAndCall(benchmark::State& state) {
    const Phases phases = ClassPackets();
    std::vector<CInCom> queue;
    for (auto _ : state) {
        state.PauseTiming();
        auto c = std::make_unique<Class>();
        Tick(c->driver, phases.registrations);
        state.ResumeTiming();
        QueueAndCall(phases, *c, queue);
        state.PauseTiming();
        c.reset();
        state.ResumeTiming();
    }
}

// The first-generation USB-serial receiver with six ports: the same 500 key presses, each as the
// key message of the port that serves its handset (local numbers), through the per-port parsers,
// DispatchKeys and HandleKey. The bytes are handed to the parsers as a read of each port delivers
// them; the ports themselves are not opened.
constexpr int kSerialPorts = 6;

// The key frames of every port, and how many frames they hold in all.
struct SerialKeys {
    std::vector<QByteArray> streams = std::vector<QByteArray>(kSerialPorts);
    size_t frames = 0;
};

SerialKeys SerialKeyStreams() {
    SerialKeys keys;
    std::vector<QByteArray>& streams = keys.streams;
    const int handsets = HollowInput("no_class") ? 0 : kHandsets;
    for (int k = 0; k < kKeysEach; ++k)
        for (int id = 1; id <= handsets; ++id) {
            const int port = (id - 1) % kSerialPorts;
            const int local = (id - 1) / kSerialPorts + 1;
            const char frame[] = {char(0x7E), 3, 0x61, char(local), char(2 + (id + k) % 13), char(0xCE)};
            streams[size_t(port)].append(frame, sizeof frame);
            ++keys.frames;
        }
    return keys;
}

// A session with the serial receiver ready to parse its six ports, every handset connected.
struct SerialClass {
    ProgramSession session;
    CountingGame game;
    CInterface_KV1_VCOM& driver = FirstGenSerialReceiverOf(session);
    SerialClass() {
        session.SetMode(SessionMode::Unused);
        driver.PrepareForParsing(&session, kSerialPorts);
        session.SetCurrentReceiver(&driver);
        driver.SetListener(&game);
        for (int id = 1; id <= kHandsets; ++id)
            session.ConnectHandset(id, -1, true, 0);
    }
    ~SerialClass() { session.SetCurrentReceiver(nullptr); }
};

void SerialKeysSixPorts(benchmark::State& state) {
    const Phases phases = ClassPackets();
    const SerialKeys sent = SerialKeyStreams();
    const std::vector<QByteArray>& streams = sent.streams;
    AgainstQueueAndCall timed;
    timed.Time(
        state, phases, [] { return std::make_unique<SerialClass>(); },
        [&](SerialClass& c) {
            const SectionStart start = StartSection();
            for (int port = 0; port < kSerialPorts; ++port)
                c.driver.ParseBytes(port, reinterpret_cast<const BYTE*>(streams[size_t(port)].constData()),
                                    int(streams[size_t(port)].size()));
            c.driver.DispatchKeys();
            c.driver.ClearKeyQueue();
            PlantSlowdown("SerialKeysSixPorts", start);
        });
    const std::string missing = KeysMissing(timed.Keys(), sent.frames);
    if (!missing.empty())
        state.SkipWithError(("not every serial key reached the game:" + missing).c_str());
}

} // namespace

int main(int argc, char** argv) {
    const BenchEnvironment environment;
    // The sessions hold the program's drivers, as the program's do.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    // As many iterations as Google Benchmark's own minimum time asks; once in a checks-only run,
    // where the classes made untimed beside a few microseconds timed took minutes of iterations.
    for (auto* summed : {benchmark::RegisterBenchmark("Baseline_QueueAndCall", Baseline_QueueAndCall),
                         benchmark::RegisterBenchmark("WholeClass", WholeClass)}) {
        summed->Unit(benchmark::kMicrosecond);
        if (ChecksOnly())
            summed->Iterations(1);
    }
    // Enough sections for a steady fastest fifth, each beside its baseline: about a second each.
    for (auto* keys : {benchmark::RegisterBenchmark("KeysOnly", KeysOnly),
                       benchmark::RegisterBenchmark("SerialKeysSixPorts", SerialKeysSixPorts)})
        keys->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(MeasuredOrChecked(400, 1));
    benchmark::Initialize(&argc, argv);
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();

    const std::vector<double> base = collector.Times("Baseline_QueueAndCall");
    const std::vector<double> whole = collector.Times("WholeClass");
    const std::vector<double> keys = collector.Times("KeysOnly");
    const std::vector<double> serial = collector.Times("SerialKeysSixPorts");
    if (base.empty() || whole.empty() || keys.empty())
        return 0;
    const double packets = double(ClassPackets().Count());
    const double keyPresses = double(ClassPackets().keys.size());
    const double perPacketUs = whole[0] * 1000.0 / packets;
    const double perKeyUs = keys[0] * 1000.0 / keyPresses;
    std::printf("\nbaseline (the packets through a plain queue, the keys straight to the game): %.3f ms\n",
                base[0]);
    std::printf("whole class, %.0f packets: %.3f ms, %.3f us a packet (%.2f x baseline)\n", packets, whole[0],
                perPacketUs, whole[0] / base[0]);
    std::printf("500 key presses through PollInput, DispatchKeys, HandleKey: %.3f ms (%.2f x baseline), %.3f "
                "us a key "
                "press  %s\n",
                keys[0], keys[0] / base[0], perKeyUs,
                perKeyUs < 1000.0 ? "well under 1 ms a key press" : "OVER 1 ms a key press");
    if (!serial.empty()) {
        const double perSerialKeyUs = serial[0] * 1000.0 / keyPresses;
        std::printf(
            "500 key presses over six serial ports (parsers, DispatchKeys, HandleKey): %.3f ms (%.2f x "
            "baseline), %.3f us a key press  %s\n",
            serial[0], serial[0] / base[0], perSerialKeyUs,
            perSerialKeyUs < 1000.0 ? "well under 1 ms a key press" : "OVER 1 ms a key press");
    }
    return 0;
}
