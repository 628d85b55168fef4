#pragma once
// The colour receiver's tests: a session owning the real driver, the simulated receiver behind the
// HID transport, an application that records the log and keeps the receiver settings, a main
// window that records what it is asked to show, and a listening game.

#include "ProgramSession.h"
#include "document/VoteDoc.h"
#include "handsets/KV2Receiver.h"
#include "handsets/SessionReceivers.h"
#include "results/Class.h"
#include "services/AppServices.h"
#include "services/Translation.h"
#include "session/Chip.h"
#include "session/Interactive.h"
#include "session/SessionHost.h"
#include "support/FakeClock.h"
#include "support/GuardedLog.h"
#include "support/RecordingGame.h"
#include "support/SimulatedColourReceiver.h"
#include "support/TestDocHosts.h"
#include "support/WatchedReceivers.h"

#include <QDir>
#include <QStringList>

#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// The application: the log (written from the driver's threads too) and the receiver settings.
class ReceiverTestServices : public CAppServices {
public:
    ReceiverTestServices() {
        m_translation.Reset();
        m_translation.SetCode(QStringLiteral("eng"));
    }
    void WriteLog(const QString& text, LogStart) override { m_log.Append(text); }
    void WriteLogOnce(const QString& text) override { m_log.AppendOnce(text); }
    void PlaySound(int, int, int, int) override {}
    bool PlaySoundFile(const QString&, QString*) override { return false; }
    QString GetTempFolder() const override { return QDir::tempPath() + '/'; }
    const CTranslation& GetTranslation() const override { return m_translation; }
    QString GetReceiverName() const override { return receiverName; }
    int GetHandsetChannel() const override { return handsetChannel; }
    void SetHandsetChannel(int channel) override { handsetChannel = channel; }

    QStringList Log() const { return m_log.Lines(); }
    void ClearLog() { m_log.clear(); }
    bool Logged(const QString& line) const { return Log().contains(line); }
    void SetText(int id, const QString& text) { m_translation.SetText(id, text); }

    QString receiverName = QStringLiteral("ZK.123");
    int handsetChannel = 0;

private:
    GuardedLog m_log;
    CTranslation m_translation;
    const InstalledSlot<CAppServices>::Installer m_installed{*this};
};

// The main window as the session sees it.
class ReceiverTestHost : public CSessionHost {
public:
    void ShowSetupProgress(int, int, const QString&) override {}
    void HideSetupProgress(const QString&) override { ++progressHidden; }
    void SetStatusMessage(const QString& text, int) override {
        ++statusMessages;
        statusText = text;
    }
    void ShowCaptionBar(bool show) override { captionBar << show; }
    void ShowClassRegister() override { ++registers; }
    QList<bool> captionBar;
    int registers = 0;
    int statusMessages = 0;
    QString statusText;
    int progressHidden = 0;
};

// The document a game runs on: it hands the session's tick to the game.
class ReceiverTestDocument : private OwnDocHosts, public CVoteDoc {
public:
    ReceiverTestDocument() : CVoteDoc(m_ownHosts) {}
    bool IsResultsDocument() const override { return false; }
};

class ColourReceiverTest : public ::testing::Test {
protected:
    ColourReceiverTest() = default;
    // A session that works with the fixture's class list: its handsets are bound to the pupils.
    struct WithPupils {};
    explicit ColourReceiverTest(WithPupils) : session(&pupils) {}
    // A session whose firmware command runs the windows' update window (they must outlive the test).
    explicit ColourReceiverTest(const CReceiverWindows& windows) : session(windows) {}

    void SetUp() override { session.SetHost(&host); }

    // Connects as the session does at its first tick.
    bool Connect() {
        session.ConnectReceiver();
        return session.GetCurrentReceiver() == &driver;
    }
    // Connects, runs the set-up step and starts the game on its document.
    void ConnectAndPlay() {
        ASSERT_TRUE(Connect());
        session.PollTick(nullptr);
        ASSERT_FALSE(driver.IsSetupPending());
        // The channel answer is taken, so that the tests' ticks start from an empty list: a tick
        // for each packet the reader queued until the answer came (another answer of the set-up's
        // may come first).
        if (sim.answersChannel) {
            ASSERT_TRUE(WaitUntil([&] {
                if (driver.GetIncomingCount() != 0)
                    session.PollTick(nullptr);
                return !driver.IsChannelQueryRunning();
            }));
        }
        session.m_gameDocument = &document;
        session.SetCurrentGame(&game, GameType::PrivatePoll);
        session.SetMode(SessionMode::Unused);
    }
    // One tick of the session once the driver's reader has queued the packets injected since the
    // last tick.
    void Tick(size_t packets) {
        ASSERT_TRUE(WaitUntil([&] { return driver.GetIncomingCount() >= packets; }));
        session.PollTick(&document);
    }
    // Replaces the test clock (a stepping one ends the driver's bounded waits by itself): the new
    // one puts itself in place as it is made. The old one stays until the fixture ends, after the
    // session has stopped the driver's threads: the link's writer may be inside a look at it
    // (ThreadSanitizer saw the writer read a clock the test had just freed).
    void UseClock(std::unique_ptr<FakeClock> replacement) {
        retiredClocks.push_back(std::move(clock));
        clock = std::move(replacement);
    }
    // The reports of one command byte among those written.
    int CountWritten(const QByteArray& report) const {
        int count = 0;
        for (const QByteArray& written : sim.Written())
            count += written == report ? 1 : 0;
        return count;
    }
    std::vector<QByteArray> WrittenAfter(size_t first) {
        const std::vector<QByteArray> all = sim.Written();
        return first < all.size() ? std::vector<QByteArray>(all.begin() + long(first), all.end())
                                  : std::vector<QByteArray>();
    }

    std::vector<std::unique_ptr<FakeClock>> retiredClocks;
    std::unique_ptr<FakeClock> clock = std::make_unique<FakeClock>();
    ReceiverTestServices services;
    SimulatedColourReceiver sim;
    ReceiverTestHost host;
    CRecordingGame game;
    ReceiverTestDocument document;
    // The class list, made before the session and ended after it; only a fixture made WithPupils
    // gives it to the session.
    CClass pupils;
    WatchedProgramSession session;
    CInterface_KV2_HID& driver = ColourReceiverOf(session);
};
