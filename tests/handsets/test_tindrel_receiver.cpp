// The Tindrel receiver through a pseudo-terminal opened by the real serial port code: a simulated
// receiver on the master side answers the start-up exchange byte for byte and sends key packets.

#include "HandsetTestLog.h"
#include "ProgramSession.h"
#include "handsets/TindrelReceiver.h"
#include "session/Chip.h"
#include "session/Interactive.h"
#include "support/FakeClock.h"
#include "support/PseudoTerminal.h"
#include "support/RecordingGame.h"
#include "support/SerialPortList.h"

#include <QCoreApplication>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

QByteArray Bytes(std::initializer_list<int> values) {
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

QString Hex(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toHex(' ')).toUpper();
}

// The receiver's side of the port: it takes the driver's frames (0x3A, n, n bytes) and answers
// each with what answer() gives. Every turn of the event loop serves it once and moves the fake
// clock on by 50 ms, so a receiver that stays silent lets the driver's wait run out.
class SimulatedTindrel {
public:
    SimulatedTindrel(PseudoTerminal& pty, FakeClock& clock) : m_pty(pty), m_clock(clock) {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Serve(); });
        m_timer.start();
    }
    void Serve() {
        m_clock.ticks += 50;
        m_pending += m_pty.TakeWritten();
        while (m_pending.size() >= 2 && m_pending.size() >= 2 + uint8_t(m_pending[1])) {
            const QByteArray frame = m_pending.left(2 + uint8_t(m_pending[1]));
            m_pending.remove(0, frame.size());
            frames.append(frame);
            if (answer)
                m_pty.Send(answer(frame));
        }
    }
    std::function<QByteArray(const QByteArray& frame)> answer;
    QList<QByteArray> frames;

private:
    PseudoTerminal& m_pty;
    FakeClock& m_clock;
    QTimer m_timer;
    QByteArray m_pending;
};

// The reply to 0xC0: a packet of 22 bytes whose byte 20 says whether the receiver is unlocked.
QByteArray StatusReply(bool unlocked) {
    QByteArray reply(22, '\0');
    reply[0] = char(0xB4);
    reply[1] = 20;
    reply[2] = char(0xC0);
    reply[20] = char(unlocked ? 0xFF : 0x00);
    return reply;
}

QByteArray KeyPacket(int handset, int sequence, int maskA, int maskB) {
    return Bytes({0xB4, 10, 0x30, 0, 0, 0, handset, sequence, 0x21, maskB, maskA, 0});
}

class TindrelTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pty.IsValid());
        serialPorts.Set(pty.SlavePath().toLocal8Bit());
        session.SetMode(SessionMode::Unused);
    }
    void TearDown() override {
        session.SetCurrentReceiver(nullptr);
        CInterface_TD::SetChallengeTransform({});
    }
    // Polls until the driver holds count keys (the pseudo-terminal hands bytes on at once; the
    // bound only keeps a fault from hanging the test).
    void PollForKeys(size_t count) {
        for (int i = 0; i < 200 && driver.GetKeys().size() < count; ++i) {
            QCoreApplication::processEvents();
            driver.PollInput();
        }
    }
    bool StartUnlocked() {
        simulator.answer = [](const QByteArray& frame) {
            return frame == Bytes({0x3A, 0x02, 0xC0, 0xF8}) ? StatusReply(true) : QByteArray();
        };
        if (driver.Initialise(&session) != 1)
            return false;
        // Handsets join through the session's current receiver.
        session.SetCurrentReceiver(&driver);
        return true;
    }

    HandsetTestLog log;
    PromptClock clock;
    PseudoTerminal pty;
    ProgramSession session;
    CInterface_TD driver;
    SimulatedTindrel simulator{pty, clock};

private:
    SerialPortListKept serialPorts;
};

} // namespace

TEST_F(TindrelTest, UnlockedReceiverStartsAt128000BaudWithoutAChallenge) {
    ASSERT_TRUE(StartUnlocked());
    EXPECT_EQ(driver.GetReceiverState(), ReceiverState::Ready);
    EXPECT_TRUE(driver.IsDeviceOpen());
    EXPECT_EQ(session.GetMode(), SessionMode::Unused) << "the session's mode comes back after the start-up";
    ASSERT_EQ(simulator.frames.size(), 1);
    EXPECT_EQ(Hex(simulator.frames[0]), QStringLiteral("3A 02 C0 F8"));
    struct termios2 t {};
    ASSERT_TRUE(pty.SlaveSettings(t));
    EXPECT_EQ(t.c_ospeed, speed_t(128000));
    EXPECT_EQ(t.c_cflag & CSIZE, tcflag_t(CS8));
    EXPECT_EQ(t.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
    EXPECT_EQ(log.Matching(QStringLiteral("Port Opened (") + pty.SlavePath() + ")").size(), 1);
    EXPECT_EQ(log.Matching(QStringLiteral("Tindrel Init Completed")).size(), 1);
}

TEST_F(TindrelTest, LockedOrShortRepliesWithoutAnAnswerFailWithALogLine) {
    const struct {
        const char* name;
        QByteArray reply;
    } cases[] = {
        {"locked", StatusReply(false)},
        {"short reply", Bytes({0xB4, 3, 0xC0, 0xFF, 0xFF})},
    };
    for (const auto& c : cases) {
        log.lines.clear();
        simulator.frames.clear();
        const QByteArray reply = c.reply;
        simulator.answer = [reply](const QByteArray& frame) {
            return frame.at(2) == char(0xC0) ? reply : QByteArray();
        };
        EXPECT_EQ(driver.Initialise(&session), 0) << c.name;
        EXPECT_EQ(simulator.frames.size(), 1) << c.name << ": no challenge is asked for";
        EXPECT_EQ(log.Matching(QStringLiteral("locked")).size(), 1) << c.name;
        EXPECT_TRUE(log.Matching(QStringLiteral("Tindrel Init Completed")).isEmpty()) << c.name;
        EXPECT_EQ(session.GetMode(), SessionMode::Unused);
    }
}

TEST_F(TindrelTest, NoReplyEndsTheWaitAtItsDeadline) {
    simulator.answer = {};
    const uint32_t start = clock.ticks;
    EXPECT_EQ(driver.Initialise(&session), 0);
    EXPECT_GE(clock.ticks - start, CInterface_TD::kReplyPauseMs + CInterface_TD::kReplyTimeoutMs);
    EXPECT_TRUE(driver.IsDeviceOpen()) << "the port stays open";
}

TEST_F(TindrelTest, ChallengeExchangeRunsByteForByteWithAnInstalledTransformation) {
    // A stand-in transformation: each challenge byte (packet bytes 3..12) XOR its position and
    // the key byte formed from packet bytes 13 and 14.
    CInterface_TD::SetChallengeTransform(
        [](const std::vector<BYTE>& challenge, std::array<BYTE, 10>& response) {
            if (challenge.size() < 15)
                return false;
            const BYTE key = BYTE(challenge[13] + challenge[14]);
            for (int i = 0; i < 10; ++i)
                response[size_t(i)] = BYTE(challenge[size_t(3 + i)] ^ (i + 1) ^ key);
            return true;
        });
    const QByteArray challenge =
        Bytes({0xB4, 14, 0xB0, 0x10, 0x21, 0x32, 0x43, 0x54, 0x65, 0x76, 0x87, 0x98, 0xA9, 0x05, 0x02, 0x00});
    simulator.answer = [&](const QByteArray& frame) -> QByteArray {
        switch (uint8_t(frame.at(2))) {
        case 0xC0:
            return StatusReply(false);
        case 0xB0:
            return challenge;
        case 0xB2:
            return Bytes({0xB4, 2, 0xB2, 0x00});
        default:
            return {};
        }
    };
    ASSERT_EQ(driver.Initialise(&session), 1);
    ASSERT_EQ(simulator.frames.size(), 3);
    EXPECT_EQ(Hex(simulator.frames[0]), QStringLiteral("3A 02 C0 F8"));
    EXPECT_EQ(Hex(simulator.frames[1]), QStringLiteral("3A 02 B0 88"));
    // Key byte 5 + 2 = 7: 0x10 ^ 1 ^ 7 = 0x16, 0x21 ^ 2 ^ 7 = 0x24, ...; the check byte last.
    EXPECT_EQ(Hex(simulator.frames[2]), QStringLiteral("3A 0C B2 16 24 36 40 56 64 76 88 96 A4 3E"));
    EXPECT_EQ(driver.GetReceiverState(), ReceiverState::Ready);
    EXPECT_EQ(log.Matching(QStringLiteral("Tindrel Init Completed")).size(), 1);
}

TEST_F(TindrelTest, KeyPacketsBecomeKeysByTheirMasks) {
    ASSERT_TRUE(StartUnlocked());
    const struct {
        int maskA, maskB, key;
    } cases[] = {
        {0x00, 0x40, 1},  // the mode key
        {0x03, 0x08, 2},  // two bits in mask A name no key: mask B's
        {0x01, 0x40, 15}, // mask A first
        {0x80, 0x00, 8},  {0x00, 0x80, 0}, {0x00, 0x00, 0}, {0x00, 0x11, 0}, {0x20, 0x00, 4}, {0x00, 0x04, 7},
    };
    QByteArray stream = Bytes({0x00, 0x13}); // noise before a packet is skipped
    for (size_t i = 0; i < std::size(cases); ++i)
        stream += KeyPacket(int(10 + i), int(i), cases[i].maskA, cases[i].maskB);
    // Packets of another type or length are dropped; so is a handset id outside 1..250.
    stream += Bytes({0xB4, 3, 0x31, 1, 2});
    stream += Bytes({0xB4, 10, 0x30, 0, 0, 0, 251, 1, 0, 0x40, 0, 0});
    // A packet split over two reads.
    const QByteArray last = KeyPacket(200, 9, 0x00, 0x02);
    pty.Send(stream + last.left(5));
    PollForKeys(std::size(cases));
    pty.Send(last.mid(5));
    PollForKeys(std::size(cases) + 1);
    const std::vector<CKeyCom>& keys = driver.GetKeys();
    ASSERT_EQ(keys.size(), std::size(cases) + 1);
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(keys[i].m_key, cases[i].key) << "masks A " << cases[i].maskA << " B " << cases[i].maskB;
        EXPECT_EQ(keys[i].m_handset, 10 + i);
        EXPECT_EQ(keys[i].m_sequence, i);
        EXPECT_EQ(keys[i].m_aux, 0x21);
        EXPECT_EQ(keys[i].m_digitsAsArrows, 1);
    }
    EXPECT_EQ(keys.back().m_key, 12);
    EXPECT_EQ(keys.back().m_handset, 200);
}

TEST_F(TindrelTest, ChannelAndLinkResetFrames) {
    ASSERT_TRUE(StartUnlocked());
    pty.TakeWritten();
    driver.SetRadioChannel(63);
    EXPECT_EQ(Hex(pty.TakeWritten()), QStringLiteral("3A 03 D0 3F D6"));
    driver.SetRadioChannel(64);
    driver.SetRadioChannel(-1);
    EXPECT_TRUE(pty.TakeWritten().isEmpty());
    driver.ResetHandsetLink();
    EXPECT_EQ(Hex(pty.TakeWritten()), QStringLiteral("3A 06 00 00 00 00 00 3C"));
}

TEST_F(TindrelTest, RepeatedTransmissionInsideTheKeyWindowIsDropped) {
    ASSERT_TRUE(StartUnlocked());
    CRecordingGame game;
    driver.SetListener(&game);
    session.SetCurrentGame(&game, GameType::PrivatePoll);
    // Sequence 5, its repeat 100 ms later (dropped), a new press with sequence 6 at once (kept),
    // and sequence 6 again after the window (kept: a new press).
    const struct {
        uint32_t after;
        int sequence;
    } presses[] = {{0, 5}, {100, 5}, {10, 6}, {400, 6}};
    for (const auto& press : presses) {
        clock.ticks += press.after;
        pty.Send(KeyPacket(7, press.sequence, 0x00, 0x40));
        PollForKeys(1);
        ASSERT_EQ(driver.GetKeys().size(), 1u);
        driver.DispatchKeys();
        driver.ClearKeyQueue();
    }
    EXPECT_EQ(game.keys, 3) << game.calls.join(' ').toStdString();
    session.SetCurrentGame(nullptr, kIdleGameType);
}

TEST_F(TindrelTest, AVanishedPortClosesTheDriver) {
    ASSERT_TRUE(StartUnlocked());
    pty.Unplug();
    for (int i = 0; i < 50 && driver.IsDeviceOpen(); ++i)
        driver.PollInput();
    EXPECT_FALSE(driver.IsDeviceOpen());
}
