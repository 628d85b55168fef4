// The first-generation HID receiver driven as the session drives it (Initialise, StepSetup every
// tick while a set-up is pending, then PollInput and ServiceOutput), with a simulated receiver
// behind the HID transport.

#include "ProgramSession.h"
#include "handsets/FirstGenHidReceiver.h"
#include "platform/framework/MDIFrameWnd.h"
#include "platform/framework/WinApp.h"
#include "results/Class.h"
#include "results/Student.h"
#include "session/Chip.h"
#include "session/Interactive.h"
#include "session/SessionHost.h"
#include "support/FakeClock.h"
#include "support/ScriptedReceiverWindows.h"
#include "support/SessionServices.h"
#include "support/SimulatedFirstGenReceiver.h"

#include <QCoreApplication>
#include <QWidget>

#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// One ShowSetupProgress call as the driver made it, kept so that a test can check the order, the
// range and the label of the calls afterwards.
struct Progress {
    int position;
    int total;
    QString label;
};

// Stands in for the session's host and records what the set-up asks of it. Nothing here resets the
// counts, so a test that starts the driver several times sees the sum of all its runs.
class ProgressHost : public CSessionHost {
public:
    void ShowSetupProgress(int position, int total, const QString& label) override {
        shown.push_back({position, total, label});
    }
    void HideSetupProgress(const QString&) override { ++hidden; }
    void ShowClassRegister() override { ++registers; }
    std::vector<Progress> shown;
    int hidden = 0;
    int registers = 0;
};

// The fixture plays the session's part: Start opens the driver and makes it current, FinishSetup
// ticks it to the end, and the tests then inject reports into sim and read back what was written.
// The order of the members matters: they are destroyed in reverse, so the driver goes before the
// session, and the session before the host and the class list it was given.
class FirstGenHidTest : public ::testing::Test {
protected:
    FirstGenHidTest() = default;
    // A session that works with the fixture's class list: joining handsets are bound to pupils.
    struct WithPupils {};
    // The empty tag type picks this constructor. pupils is declared before session and is
    // therefore already constructed when it is passed on.
    explicit FirstGenHidTest(WithPupils) : session(pupils) {}
    void SetUp() override { session.SetHost(&host); }
    // The session was handed a plain pointer to driver, and driver is destroyed before session.
    // Clearing the pointer here keeps the session from holding a dead receiver during its own
    // destruction.
    void TearDown() override { session.SetCurrentReceiver(nullptr); }

    // The started receiver is the session's current one, as the session's connection makes it.
    void Start() {
        // A failed ASSERT leaves Start, not the test that called it, so the test's later lines
        // still run and may report follow-up failures.
        ASSERT_EQ(driver.Initialise(&session), 1);
        session.SetCurrentReceiver(&driver);
        ASSERT_EQ(driver.GetSetupStep(), 1);
    }
    // Runs the set-up to its end, answering the steps seen (each before its tick).
    std::vector<int> FinishSetup() {
        std::vector<int> steps;
        // The guard turns a set-up that never finishes into a failed expectation instead of a
        // hanging test. Its 1000 ticks leave ample room for the 150 of an automatic channel
        // search.
        for (int guard = 0; driver.IsSetupPending() && guard < 1000; ++guard) {
            steps.push_back(driver.GetSetupStep());
            driver.StepSetup();
        }
        return steps;
    }
    // Counts the reports whose whole hex text equals the given one; a report that merely contains
    // it does not count. The count goes back to the last ClearWritten, start-up reports included.
    int CountWritten(const QString& hex) const { return int(sim.WrittenHex().count(hex)); }

    FakeClock clock;
    // The ids are those the driver looks up: 307 and 1018 begin the progress labels of the channel
    // search and of the restore, 1918 and 1919 are the two texts that follow the receiver's name
    // in the name report.
    SessionServices services{{307, QStringLiteral("Finding a channel")},
                             {1018, QStringLiteral("Handsets back")},
                             {1918, QStringLiteral("ab")},
                             {1919, QStringLiteral("cd")}};
    SimulatedFirstGenReceiver sim;
    ProgressHost host;
    CClass pupils;
    ProgramSession session;
    CInterface_KV1_HID driver;
};

class FirstGenHidPupilsTest : public FirstGenHidTest {
protected:
    FirstGenHidPupilsTest() : FirstGenHidTest(WithPupils{}) {}
};

TEST_F(FirstGenHidTest, StartUpTellsTheReceiverItsOptionsAndName) {
    struct Case {
        int autoJoin;
        QString name;
        QString options;
        QString nameReport;
    };
    // The name is trimmed and cut to 16 characters, then the two texts, each closed by a zero;
    // the count byte is the index of the last zero plus one.
    const Case cases[] = {
        {1, QStringLiteral("  A receiver named far too long "), QStringLiteral("00 02 2C 45"),
         QStringLiteral(
             "00 1A 2A 41 20 72 65 63 65 69 76 65 72 20 6E 61 6D 65 64 00 61 62 00 63 64 00 00 00")},
        {0, QStringLiteral("ZK"), QStringLiteral("00 02 2C C5"),
         QStringLiteral("00 0C 2A 5A 4B 00 61 62 00 63 64 00 00 00")},
    };
    // The same driver is started once per case, so the written reports and the log are cleared
    // first and the checks see this start alone. Between the cases the options byte changes from
    // 45 to C5: bit 80 is set when autoJoin is 0.
    for (const Case& c : cases) {
        sim.ClearWritten();
        services.log.clear();
        services.autoJoin = c.autoJoin;
        services.receiverName = c.name;
        Start();
        const QStringList written = sim.WrittenHex();
        ASSERT_EQ(written.size(), 3);
        EXPECT_EQ(written[0], QStringLiteral("00 02 80 01"));
        EXPECT_EQ(written[1], c.options);
        EXPECT_EQ(written[2], c.nameReport);
        // Nothing after the name report but padding.
        const QByteArray nameReport = sim.Written()[2];
        // Worked for the first case: 16 name characters fill indexes 3 to 18, the zeros stand at
        // 19, 22 and 25, so the count is 26 (1A) and everything from index 26 on must be zero.
        EXPECT_EQ(nameReport.mid(uint8_t(nameReport[1])),
                  QByteArray(nameReport.size() - uint8_t(nameReport[1]), '\0'));
        EXPECT_TRUE(services.log.contains(QStringLiteral("KV1 HID Init Completed")));
        EXPECT_EQ(driver.GetReceiverState(), ReceiverState::Ready);
    }
}

TEST_F(FirstGenHidTest, WithoutAReceiverStartUpFailsQuietly) {
    sim.present = false;
    EXPECT_EQ(driver.Initialise(&session), 0);
    EXPECT_TRUE(sim.Written().empty());
    EXPECT_TRUE(services.log.isEmpty());
    EXPECT_FALSE(driver.IsSetupPending());
    EXPECT_EQ(driver.PollInput(), 0);
}

TEST_F(FirstGenHidTest, AutomaticChannelSearchRunsOneHundredFiftyTicks) {
    // A channel of -1 selects the automatic search; values from 0 up are taken as a manual
    // channel.
    services.manualChannel = -1;
    Start();
    sim.ClearWritten();
    // The first tick carries out step 1, which switches the hardware off; the search itself begins
    // with the next tick.
    driver.StepSetup();
    EXPECT_EQ(sim.WrittenHex(), QStringList{QStringLiteral("00 03 23 00 00")});
    EXPECT_TRUE(services.log.contains(QStringLiteral("Switch Off Hardware")));
    ASSERT_EQ(driver.GetSetupStep(), 2);

    int ticks = 0;
    // Step 2 holds for the whole search and then goes straight to step 4. The limit of 1000 ends
    // the loop should the step never change.
    while (driver.GetSetupStep() == 2 && ticks < 1000) {
        driver.StepSetup();
        ++ticks;
    }
    EXPECT_EQ(ticks, 150);
    EXPECT_EQ(driver.GetSetupStep(), 4);
    // Each search tick reports its progress once, with positions from 0 to 149, so the position
    // shown never reaches the total.
    ASSERT_EQ(host.shown.size(), 150u);
    for (int i = 0; i < 150; ++i) {
        EXPECT_EQ(host.shown[size_t(i)].position, i);
        EXPECT_EQ(host.shown[size_t(i)].total, 150);
    }
    EXPECT_EQ(host.shown.front().label, QStringLiteral("Finding a channel 1/1"));
    // The search command and its log line belong to the start of the search; the ticks that follow
    // must not repeat them.
    EXPECT_EQ(CountWritten(QStringLiteral("00 03 23 02 00")), 1);
    EXPECT_EQ(services.log.count(QStringLiteral("Auto Channel Search")), 1);

    driver.StepSetup();
    EXPECT_EQ(driver.GetSetupStep(), 5);
    EXPECT_TRUE(services.log.contains(QStringLiteral("Send Firmware Config 44")));
    EXPECT_EQ(sim.WrittenHex().last(), QStringLiteral("00 02 2C 85"));
    EXPECT_GE(host.hidden, 1);
}

TEST_F(FirstGenHidTest, ManualChannelIsSetInOneTick) {
    struct Case {
        int channel;
        QString logLine;
        QString channelReport;
    };
    // The setting and the report count channels from 0 while the log counts from 1: setting 40 is
    // sent as 28 hex and logged as 41.
    const Case cases[] = {
        {0, QStringLiteral("Manual Channel1"), QStringLiteral("00 02 28 00")},
        {40, QStringLiteral("Manual Channel41"), QStringLiteral("00 02 28 28")},
    };
    for (const Case& c : cases) {
        services.manualChannel = c.channel;
        services.log.clear();
        Start();
        driver.StepSetup();
        // Dropping the reports of the start-up and of step 1 leaves just what the second tick
        // writes: the channel, then the switch command. The comparison below checks their order
        // too.
        sim.ClearWritten();
        driver.StepSetup();
        EXPECT_EQ(driver.GetSetupStep(), 4);
        EXPECT_EQ(sim.WrittenHex(), (QStringList{c.channelReport, QStringLiteral("00 03 23 01 00")}));
        EXPECT_TRUE(services.log.contains(c.logLine)) << services.log.join('|').toStdString();
        EXPECT_TRUE(host.shown.empty());
    }
}

TEST_F(FirstGenHidTest, WithoutHandsetsTheSetUpWalksStepsFiveToNine) {
    services.manualChannel = 3;
    services.autoJoin = 1;
    Start();
    const std::vector<int> steps = FinishSetup();
    // With a manual channel and no handsets to restore, each step takes a single tick, and step 3
    // is never seen. The step is noted before its tick, so the state after step 9 is not in the
    // list.
    EXPECT_EQ(steps, (std::vector<int>{1, 2, 4, 5, 6, 7, 8, 9}));
    EXPECT_TRUE(services.log.contains(QStringLiteral("Restore 0 handsets")));
    EXPECT_TRUE(services.log.contains(QStringLiteral("0 total confirms")));
    EXPECT_TRUE(services.log.contains(QStringLiteral("Clear receivers")));
    EXPECT_TRUE(services.log.contains(QStringLiteral("Activate Receivers with timeout")));
    EXPECT_EQ(driver.IsSetupComplete(), 1);
    EXPECT_EQ(driver.GetActivationState(), 1);
    const QStringList written = sim.WrittenHex();
    // Step 4 with AutoJoin on, the clearing of step 5, and the reactivation at the end.
    EXPECT_TRUE(written.contains(QStringLiteral("00 02 2C 05")));
    EXPECT_TRUE(written.contains(QStringLiteral("00 01 25")));
    // The closing command differs in its last byte from the 23 01 00 sent when a manual channel is
    // set, so the two can be told apart in the written reports.
    EXPECT_EQ(written.last(), QStringLiteral("00 03 23 01 C8"));
}

TEST_F(FirstGenHidTest, TheFinishedSetUpBringsTheClassRegisterForwardOnce) {
    services.manualChannel = 3;
    Start();
    driver.StepSetup();
    EXPECT_EQ(host.registers, 0);
    FinishSetup();
    EXPECT_EQ(driver.IsSetupComplete(), 1);
    EXPECT_EQ(host.registers, 1);
    // Further ticks of a finished set-up ask for nothing more.
    driver.StepSetup();
    EXPECT_EQ(host.registers, 1);
}

TEST_F(FirstGenHidTest, AnnouncedHandsetIsAdmittedOnlyAfterTheSetUpAndOnce) {
    services.manualChannel = 0;
    Start();
    sim.InjectAnnouncement(1, 2, 3);
    // The poll answers 1 because the report was read, but while the set-up is pending the address
    // gets no admission report.
    EXPECT_EQ(driver.PollInput(), 1);
    EXPECT_EQ(CountWritten(QStringLiteral("00 04 22 01 02 03")), 0);
    FinishSetup();

    sim.InjectAnnouncement(1, 2, 3);
    sim.InjectAnnouncement(1, 2, 3);
    EXPECT_EQ(driver.PollInput(), 1);
    // Nothing was cleared since the start, so this one report covers all three announcements: the
    // early one was not made up for during the set-up, and the repeated address was admitted once.
    EXPECT_EQ(CountWritten(QStringLiteral("00 04 22 01 02 03")), 1);
    EXPECT_EQ(sim.PendingInput(), 0u);
}

TEST_F(FirstGenHidTest, RestoreSendsEachKnownAddressOnceOverThreePasses) {
    services.manualChannel = 0;
    Start();
    FinishSetup();
    // A registration gives handset 1 the address 9.8.7 and also queues an entry with key 0, which
    // is how the code that reads the keys learns of the handset.
    sim.InjectRegistration(1, 9, 8, 7);
    ASSERT_EQ(driver.PollInput(), 1);
    ASSERT_EQ(driver.GetKeys().size(), 1u);
    EXPECT_EQ(driver.GetKeys()[0].m_handset, 1);
    EXPECT_EQ(driver.GetKeys()[0].m_key, 0);
    driver.ClearKeyQueue();
    // The restore works from the handsets the session knows. Without this connection the second
    // set-up would find none to restore.
    ASSERT_NE(session.ConnectHandset(1, -1, true, 0), nullptr);

    // A lost receiver comes back: the set-up restores the handsets the session knows.
    sim.ClearWritten();
    services.log.clear();
    Start();
    FinishSetup();
    EXPECT_TRUE(services.log.contains(QStringLiteral("Restore 1 handsets")));
    EXPECT_TRUE(services.log.contains(QStringLiteral("Restoring 9.8.7")));
    EXPECT_TRUE(services.log.contains(QStringLiteral("Repeated 3 times and stopped trying")));
    // Three passes are logged, yet the address goes out once: the later passes must not send it
    // again.
    EXPECT_EQ(CountWritten(QStringLiteral("00 04 22 09 08 07")), 1);
    ASSERT_FALSE(host.shown.empty());
    EXPECT_EQ(host.shown.back().label, QStringLiteral("Handsets back 1/1"));
}

TEST_F(FirstGenHidTest, InputReportsBecomeKeysOnlyWithinTheirBytesAndIds) {
    services.manualChannel = 0;
    Start();
    FinishSetup();
    struct Case {
        const char* what;
        std::function<void()> inject;
        std::vector<std::pair<int, int>> keys; // handset, key
    };
    // A key message is four bytes: 4, 61 hex, handset id, key. Ids 1 to 250 count, which is why
    // 250 gets through while 0 and 251 do not. An unknown type is passed over by two bytes
    // whatever its first byte says: after 9, 70 the reading goes on at the next 4, 61. The
    // InjectExact cases spell out the leading 0 and stop in the middle of a message.
    const std::vector<Case> cases = {
        {"one key", [&] { sim.InjectKey(7, 3); }, {{7, 3}}},
        {"zero length first",
         [&] {
             sim.InjectReport({0, 0x61, 7, 3});
         },
         {}},
        {"id 0 and id 251",
         [&] {
             sim.InjectReport({4, 0x61, 0, 3, 4, 0x61, 251, 3});
         },
         {}},
        {"unknown sub-message skipped by two",
         [&] {
             sim.InjectReport({4, 0x61, 1, 2, 9, 0x70, 4, 0x61, 250, 5});
         },
         {{1, 2}, {250, 5}}},
        {"key cut by the end of the report",
         [&] {
             sim.InjectExact({0, 4, 0x61, 7});
         },
         {}},
        {"registration cut by the end",
         [&] {
             sim.InjectExact({0, 5, 0x62, 9, 1, 2});
         },
         {}},
        {"registration out of range",
         [&] {
             sim.InjectReport({5, 0x62, 251, 1, 2, 3});
         },
         {}},
    };
    for (const Case& c : cases) {
        driver.ClearKeyQueue();
        c.inject();
        // Even a report that yields no key answers 1: bad content is skipped and does not end the
        // poll as a lost device would.
        EXPECT_EQ(driver.PollInput(), 1) << c.what;
        std::vector<std::pair<int, int>> keys;
        for (const CKeyCom& key : driver.GetKeys())
            keys.emplace_back(key.m_handset, key.m_key);
        EXPECT_EQ(keys, c.keys) << c.what;
    }
    const std::array<BYTE, 3> none{0, 0, 0};
    // The registration cut short named handset 9 and held two of its three address bytes. All
    // zeros here shows that no partial address was stored.
    EXPECT_EQ(driver.GetHandsetAddress(9), none);
}

TEST_F(FirstGenHidPupilsTest, EveryPupilKeepsItsHandsetAddressWhateverCameFirst) {
    services.manualChannel = 0;
    Start();
    FinishSetup();
    // A key before the registration (the chip exists already), after it, both or neither.
    const struct {
        bool keyFirst;
        bool keyAfter;
    } orders[] = {{true, false}, {false, false}, {false, true}, {true, true}};
    // Handset id uses row id - 1 of the orders. In the second row no key is pressed at all, so the
    // entry queued by the registration must be enough to connect the pupil.
    for (int id = 1; id <= 4; ++id) {
        const auto key = [&] {
            sim.InjectKey(id, 9);
            driver.PollInput();
            driver.AutoConnectFromKeys(); // as the session's tick does with keys of unknown handsets
            driver.ClearKeyQueue();
        };
        if (orders[id - 1].keyFirst)
            key();
        sim.InjectRegistration(id, 0x0A, 0x0B, uint8_t(0x10 + id));
        driver.PollInput();
        driver.AutoConnectFromKeys();
        driver.ClearKeyQueue();
        if (orders[id - 1].keyAfter)
            key();
    }
    for (int id = 1; id <= 4; ++id) {
        const CChip* chip = session.FindChip(id);
        ASSERT_NE(chip, nullptr) << id;
        // The three address bytes are packed with the first one highest: for id 3 the bytes 0A,
        // 0B, 13 become 0A0B13 hex. Chip and pupil must both hold this value.
        const uint32_t address = 0x0A0B10u + uint32_t(id);
        EXPECT_EQ(chip->m_radioAddress, address) << id;
        ASSERT_NE(chip->m_student, nullptr) << id;
        EXPECT_EQ(chip->m_student->m_handsetAddress, address) << "key first " << orders[id - 1].keyFirst;
    }
    session.RemoveAllChips();
}

TEST_F(FirstGenHidTest, ALostReceiverEndsThePoll) {
    services.manualChannel = 0;
    Start();
    EXPECT_EQ(driver.PollInput(), 1);
    sim.Lose();
    // The first poll after the loss notices it and closes the device; the second finds the device
    // closed and answers 0 as well.
    EXPECT_EQ(driver.PollInput(), 0);
    EXPECT_EQ(driver.IsDeviceOpen(), 0);
    EXPECT_EQ(driver.PollInput(), 0);
}

TEST_F(FirstGenHidTest, AddressHistoryKeepsAtMostTwoHundredFiftyAddresses) {
    services.manualChannel = 0;
    Start();
    FinishSetup();
    // Splitting i over two bytes makes 300 different addresses, 50 more than the history holds.
    // The last, 299, is 12B hex and so ends in 01 2B.
    for (int i = 0; i < 300; ++i)
        sim.InjectAnnouncement(1, uint8_t(i >> 8), uint8_t(i));
    // One poll need not empty so long a queue, so several are made; the check for pending input
    // below confirms that they were enough.
    for (int poll = 0; poll < 10; ++poll)
        driver.PollInput();
    EXPECT_EQ(sim.PendingInput(), 0u);
    EXPECT_EQ(driver.GetAddressHistory().size(), size_t(CInterface_KV1::kMaxAddressHistory));
    // The newest address is still admitted although the history is full, so the limit bounds the
    // list without shutting out later handsets.
    EXPECT_EQ(CountWritten(QStringLiteral("00 04 22 01 01 2B")), 1); // the last, 299
}

// The screens queue their frames for the tick to send; this stands in for them.
class QueueingReceiver : public CInterface_KV1_HID {
public:
    void Queue(const COutCom& record) { m_commands.push_back(record); }
};

TEST(FirstGenHidOutput, EachTickSendsAtMostThreeQueuedFramesAsReports) {
    SessionServices services;
    SimulatedFirstGenReceiver sim;
    ProgramSession session;
    QueueingReceiver driver;
    services.manualChannel = 0;
    ASSERT_EQ(driver.Initialise(&session), 1);
    sim.ClearWritten();
    // Five frames against a limit of three per tick: the first tick sends handsets 1 to 3, the
    // second the remaining 4 and 5, in the order they were queued. The set-up is never stepped
    // here, so the output does not wait for it.
    for (int handset = 1; handset <= 5; ++handset)
        driver.Queue(CInterface_KV1::MakeFrame({0x20, BYTE(handset)}));
    driver.ServiceOutput();
    EXPECT_EQ(sim.WrittenHex(), (QStringList{QStringLiteral("00 02 20 01"), QStringLiteral("00 02 20 02"),
                                             QStringLiteral("00 02 20 03")}));
    // The frame's start and end bytes stay out of the report; a zero follows the parameters.
    EXPECT_EQ(SimulatedFirstGenReceiver::Hex(sim.Written()[0], 6), QStringLiteral("00 02 20 01 00 00"));
    driver.ServiceOutput();
    EXPECT_EQ(sim.WrittenHex().size(), 5);
    EXPECT_EQ(sim.WrittenHex().last(), QStringLiteral("00 02 20 05"));
}

// The radio level dialog is asked for during a tick and shown only after it, by the windows of the
// receiver's session.
class DialogReceiver : public CInterface_KV1_HID {
public:
    using CInterface_KV1_HID::InitialiseBase;
    // Keeps the answer that comes back from the dialog; an empty list means that the receiver was
    // never told of a closed dialog.
    void OnRadioDialogClosed(bool dontShow) override { answers.push_back(dontShow); }
    std::vector<bool> answers;
};

TEST(FirstGenRadioDialog, OpensAfterTheTickThroughTheSessionsWindows) {
    ScriptedReceiverWindows windows;
    ProgramSession session(windows);
    std::vector<std::pair<CInteractive*, CInterface*>> shown;
    windows.radioLevel = [&](CInteractive& asked, CInterface& receiver) {
        shown.push_back({&asked, &receiver});
        return true;
    };
    DialogReceiver receiver;
    // Ties the receiver to the session without starting a device, which is all the dialog needs;
    // this test has no simulated receiver.
    receiver.InitialiseBase(&session);
    ASSERT_TRUE(receiver.OpenRadioDialogLater());
    // A second warning before the first dialog came up asks for nothing more.
    EXPECT_FALSE(receiver.OpenRadioDialogLater());
    EXPECT_TRUE(shown.empty());
    // The dialog waits as a queued call, so nothing is shown until the event loop runs here.
    QCoreApplication::processEvents();
    using Shown = std::pair<CInteractive*, CInterface*>;
    EXPECT_EQ(shown, (std::vector<Shown>{{&session, &receiver}}));
    EXPECT_EQ(receiver.answers, std::vector<bool>{true});
    // Once it is closed, a later warning may show it again; the box left clear reaches the receiver.
    windows.radioLevel = [&](CInteractive& asked, CInterface& shownFor) {
        shown.push_back({&asked, &shownFor});
        return false;
    };
    EXPECT_TRUE(receiver.OpenRadioDialogLater());
    QCoreApplication::processEvents();
    EXPECT_EQ(shown.size(), 2u);
    EXPECT_EQ(receiver.answers, (std::vector<bool>{true, false}));

    // A receiver gone before the queued call shows nothing.
    auto gone = std::make_unique<DialogReceiver>();
    gone->InitialiseBase(&session);
    ASSERT_TRUE(gone->OpenRadioDialogLater());
    // The receiver goes while its call is still queued. The call must then find it gone and not
    // reach the windows, so the count of shown dialogs stays at 2.
    gone.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(shown.size(), 2u);

    // A receiver that goes while its dialog is open hears nothing afterwards.
    auto closing = std::make_unique<DialogReceiver>();
    closing->InitialiseBase(&session);
    windows.radioLevel = [&](CInteractive&, CInterface&) {
        // Destroys the receiver from inside its own dialog. The code that opened the dialog must
        // check that the receiver still exists before it passes on the answer.
        closing.reset();
        return true;
    };
    ASSERT_TRUE(closing->OpenRadioDialogLater());
    QCoreApplication::processEvents();
    // The pointer is reset nowhere but in the window's callback, so null proves that the dialog
    // really opened; this callback adds nothing to shown.
    EXPECT_EQ(closing, nullptr);

    // Without a session there is no window to show.
    DialogReceiver alone;
    EXPECT_FALSE(alone.OpenRadioDialogLater());
}

} // namespace
