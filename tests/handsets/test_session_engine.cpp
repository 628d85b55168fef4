// The session engine over simulated receivers and the test clock: its start values, which receiver
// it connects, how it watches the connection, the result-set lists it owns, and what it asks of
// the current set and the class list.

#include "ProgramSession.h"
#include "document/VoteDoc.h"
#include "handsets/FirstGenHidReceiver.h"
#include "handsets/KV2Receiver.h"
#include "handsets/SessionReceivers.h"
#include "handsets/TindrelReceiver.h"
#include "results/ChoiceSet.h"
#include "results/Class.h"
#include "results/DataSet.h"
#include "results/RecordSet.h"
#include "session/Chip.h"
#include "session/Interactive.h"
#include "session/SessionHost.h"
#include "support/FakeClock.h"
#include "support/RecordingDriver.h"
#include "support/RecordingGame.h"
#include "support/SessionServices.h"
#include "support/SimulatedColourReceiver.h"
#include "support/TestDocHosts.h"
#include "support/WatchedReceivers.h"
#include "wall/Wall.h"

#include <QRegularExpression>

#include <gtest/gtest.h>
#include <optional>

namespace {

// An application that also keeps the teacher's answer settings.
class EngineServices : public SessionServices {
public:
    EngineServices() : SessionServices({{1018, QStringLiteral("Handsets")}}) {}
    int GetAnswerLockOutSetting() const override { return lockOut; }
    int GetAnswerFlipSetting() const override { return flip; }
    int lockOut = -1;
    int flip = -1;
};

// The first-generation USB-serial receiver's place is taken by a recording driver.
class EngineSession : private ProgramSessionParts, public CInteractive {
public:
    // Working with the class list given (none: binding no pupils), which outlives the session.
    explicit EngineSession(CClass* pupils = nullptr) : CInteractive(Parts(pupils)) {}
    CRecordingDriver serial;

protected:
    CInterface* GetSerialReceiver() override { return &serial; }
};

class EngineHost : public CSessionHost {
public:
    void ShowSetupProgress(int, int, const QString&) override {}
    void HideSetupProgress(const QString&) override {}
    void SetStatusMessage(const QString& text, int state) override {
        messages << QStringLiteral("%1|%2").arg(state).arg(text);
    }
    void NotifyResultSetDeleted(CRecordSet* set) override { deleted << set; }
    // The main window while the program closes.
    bool IsClosing() const override { return closing; }
    QStringList messages;
    QList<CRecordSet*> deleted;
    bool closing = false;
};

class RefreshingDoc : private OwnDocHosts, public CVoteDoc {
public:
    RefreshingDoc() : CVoteDoc(m_ownHosts) {}
    bool IsResultsDocument() const override { return false; }
    void UpdateReceiver() override { ++refreshes; }
    int refreshes = 0;
};

// What the sets below were asked to record and give back, in order.
QStringList g_setCalls;

// A poll set that also writes down what the session asks of it.
class LoggingPollSet : public CPollSet {
public:
    void AddRecordFromWall(CWall* wall, int item, CRecordingSession& session) override {
        g_setCalls << QStringLiteral("AddRecordFromWall %1").arg(item);
        CPollSet::AddRecordFromWall(wall, item, session);
    }
    void RestoreChoices(CWall* wall, int item, CRecordingSession& session) override {
        g_setCalls << QStringLiteral("RestoreChoices %1").arg(item);
        CPollSet::RestoreChoices(wall, item, session);
    }
};

// A result set of a chosen kind that counts its deletion.
class TestSet : public CRecordSet {
public:
    TestSet(int type, bool scored, bool choice, int* deletions)
        : m_type(type), m_scored(scored), m_choice(choice), m_deletions(deletions) {}
    ~TestSet() override {
        if (m_deletions)
            ++*m_deletions;
    }
    int GetSetType() const override { return m_type; }
    void RestoreChoices(CWall*, int item, CRecordingSession&) override {
        g_setCalls << QStringLiteral("RestoreChoices %1").arg(item);
    }
    bool IsScoredSet() const override { return m_scored; }
    bool IsChoiceSet() const override { return m_choice; }

private:
    int m_type;
    bool m_scored;
    bool m_choice;
    int* m_deletions;
};

class SessionEngine : public ::testing::Test {
protected:
    SessionEngine() = default;
    // A session that works with the fixture's class list: joining handsets are bound to pupils.
    struct WithPupils {};
    explicit SessionEngine(WithPupils) : session(&pupils) {}
    void SetUp() override {
        g_setCalls.clear();
        session.SetHost(&host);
    }
    void TearDown() override { session.SetHost(nullptr); }
    int Count(const QString& line) const { return int(services.log.count(line)); }
    // Ticks every 10 ms, as the main window's timer does, for that long.
    void Run(uint32_t ms, CDocument* document = nullptr) {
        for (uint32_t t = 0; t < ms; t += 10) {
            clock.ticks += 10;
            session.PollTick(document);
        }
    }

    EngineServices services;
    FakeClock clock;
    SimulatedColourReceiver sim;
    EngineHost host;
    CClass pupils;
    EngineSession session;
};

class SessionEnginePupils : public SessionEngine {
protected:
    SessionEnginePupils() : SessionEngine(WithPupils{}) {}
};

} // namespace

TEST(SessionEngineStart, InitialiseGivesTheStartValuesAndTheTeachersSettingsWin) {
    EngineServices services;
    FakeClock clock;
    {
        WatchedProgramSession session;
        EXPECT_TRUE(session.GetAnswerCheckOption());
        EXPECT_EQ(session.GetRevealThreshold(), 1);
        EXPECT_EQ(session.GetTeamCount(), 8);
        EXPECT_TRUE(session.GetMoveOption());
        EXPECT_FALSE(session.GetQuizOption());
        EXPECT_EQ(session.GetMode(), SessionMode::Idle);
        EXPECT_EQ(session.GetReceiverModel(), CInteractive::kModelNone);
        EXPECT_EQ(session.GetReceiverState(), ReceiverState::Starting);
        EXPECT_TRUE(session.IsPrivateGame());
        EXPECT_FALSE(session.TakeWallRedraw());

        // Whatever a run changed, Initialise starts over.
        RefreshingDoc document;
        session.SetTeamCount(3);
        session.SetRevealThreshold(10);
        session.SetAnswerLockOut(false);
        session.SetMode(SessionMode::Running);
        session.SetPlayMode(PlayMode::Relay10);
        session.m_gameDocument = &document;
        session.SetPrivateGame(false);
        session.SetWallRedrawNeeded();
        session.AddResultSet(std::make_unique<TestSet>(3, true, true, nullptr));
        ASSERT_NE(session.ConnectHandset(5, -1, false, 0), nullptr);
        session.Initialise();
        EXPECT_EQ(session.GetTeamCount(), 8);
        EXPECT_EQ(session.GetRevealThreshold(), 1);
        EXPECT_TRUE(session.GetAnswerCheckOption());
        EXPECT_EQ(session.GetMode(), SessionMode::Idle);
        EXPECT_EQ(session.GetPlayMode(), PlayMode::Everyone);
        EXPECT_EQ(session.m_gameDocument, nullptr);
        EXPECT_EQ(session.GetResultSet(), nullptr);
        EXPECT_FALSE(session.HasResultSet());
        EXPECT_EQ(session.GetChipCount(), 0);
        EXPECT_TRUE(session.IsPrivateGame());
        EXPECT_FALSE(session.TakeWallRedraw());
    }
    // The settings the application read win over the start values.
    services.lockOut = 0;
    services.flip = 15;
    WatchedProgramSession session;
    EXPECT_FALSE(session.GetAnswerCheckOption());
    EXPECT_EQ(session.GetRevealThreshold(), 15);
}

TEST_F(SessionEngine, TheColourReceiverIsPreferredOverTheFirstGenerationOne) {
    session.ConnectReceiver();
    ASSERT_EQ(session.GetCurrentReceiver(), &ColourReceiverOf(session));
    EXPECT_FALSE(session.serial.calls.contains("Initialise")); // never asked
    EXPECT_TRUE(session.IsColourReceiver());
    EXPECT_EQ(session.GetReceiverModel(), CInteractive::kModelColour);
    EXPECT_FALSE(session.IsMonochromeReceiverConnected());
    EXPECT_EQ(session.GetTextEntryChoice(), 1);
    EXPECT_FALSE(services.log.contains("failed to connect to any handset model"));

    // Without the colour receiver the first-generation one is taken.
    sim.present = false;
    sim.Lose();
    session.SetTextEntryChoice(0);
    session.ConnectReceiver();
    ASSERT_EQ(session.GetCurrentReceiver(), &session.serial);
    EXPECT_EQ(session.GetReceiverModel(), CInteractive::kModelFirstGeneration);
    EXPECT_TRUE(session.IsMonochromeReceiverConnected());
    EXPECT_EQ(session.GetTextEntryChoice(), 1);

    session.ShutdownReceiver();
    EXPECT_EQ(session.GetReceiverModel(), CInteractive::kModelNone);
    EXPECT_FALSE(session.IsMonochromeReceiverConnected());

    // The first-generation USB receiver and the other family's serial receiver are never tried.
    session.serial.initialiseAnswer = 0;
    session.ConnectReceiver();
    EXPECT_EQ(session.GetCurrentReceiver(), nullptr);
    EXPECT_EQ(FirstGenHidReceiverOf(session).GetSession(), nullptr);
    EXPECT_EQ(TindrelReceiverOf(session).GetSession(), nullptr);
}

TEST_F(SessionEngine, WithoutAReceiverItRetriesEvery3000MsAndClearsTheStatusOnce) {
    sim.present = false;
    session.serial.initialiseAnswer = 0;
    session.PollTick(nullptr); // the first tick tries at once
    Run(9000);
    // One try at start-up, then one every 3000 ms after the tick that restarted the wait; the
    // failure is logged once, not at every try.
    EXPECT_EQ(session.serial.calls.count("Initialise"), 3);
    EXPECT_EQ(Count("hardware disconnected"), 1);
    EXPECT_EQ(Count("failed to connect to any handset model"), 1);
    EXPECT_EQ(host.messages, QStringList({"0|"}));
    EXPECT_EQ(session.GetCurrentReceiver(), nullptr);
    EXPECT_EQ(session.GetMode(), SessionMode::Idle);
    Run(3000);
    EXPECT_EQ(session.serial.calls.count("Initialise"), 4);
    EXPECT_EQ(Count("hardware disconnected"), 1);
    EXPECT_EQ(host.messages.size(), 1);
}

TEST_F(SessionEngine, ARemovalWithin1000MsOfOpeningIsLoggedAndIgnored) {
    // The tick count wraps meanwhile: the block still lasts 1000 ms.
    clock.ticks = 0xFFFFFD00u;
    session.ConnectReceiver();
    ASSERT_EQ(session.GetCurrentReceiver(), &ColourReceiverOf(session));
    session.PollTick(nullptr);
    services.log.clear();
    clock.ticks += 990;
    session.OnDeviceRemoved();
    EXPECT_EQ(services.log, QStringList({"KV2 device removed [BLOCK]"}));
    EXPECT_TRUE(session.IsReceiverConnected());
    session.PollTick(nullptr);
    EXPECT_EQ(services.log.size(), 1);

    clock.ticks += 10;
    session.OnDeviceRemoved();
    EXPECT_EQ(services.log.last(), "KV2 device removed");
    EXPECT_FALSE(session.IsReceiverConnected());
}

TEST_F(SessionEngine, UnpluggingInTheHandsetModeWithoutAGameDocumentEndsInMode0) {
    session.ConnectReceiver();
    ASSERT_EQ(session.GetCurrentReceiver(), &ColourReceiverOf(session));
    session.SetMode(SessionMode::Paused);
    Run(3000); // set-up and a check while connected
    ASSERT_TRUE(session.IsReceiverConnected());
    host.messages.clear();
    services.log.clear();

    // The receiver goes, past the block after its opening; nothing else answers.
    session.serial.initialiseAnswer = 0;
    sim.present = false;
    sim.Lose();
    session.OnDeviceRemoved();
    EXPECT_TRUE(services.log.contains("KV2 device removed"));
    session.PollTick(nullptr);
    EXPECT_EQ(Count("hardware disconnected"), 1);
    EXPECT_EQ(Count("failed to connect to any handset model"), 1);
    EXPECT_EQ(session.GetCurrentReceiver(), nullptr);
    EXPECT_EQ(session.GetMode(), SessionMode::Idle);
    EXPECT_TRUE(host.messages.contains("0|"));
}

TEST_F(SessionEngine, ADocumentIsReadyOnlyWithAConnectedReceiverOrWhileTheProgramCloses) {
    RefreshingDoc document;
    EXPECT_FALSE(session.IsReadyFor(&document));
    EXPECT_EQ(document.refreshes, 0);
    sim.present = false;
    session.ConnectReceiver();
    ASSERT_EQ(session.GetCurrentReceiver(), &session.serial);
    EXPECT_TRUE(session.IsReadyFor(&document));
    EXPECT_EQ(document.refreshes, 1);

    host.closing = true;
    EXPECT_TRUE(session.IsReadyFor(&document));
    EXPECT_EQ(document.refreshes, 1);
    host.closing = false;
    session.ShutdownReceiver();
}

TEST_F(SessionEngine, AGamesDocumentKeepsTheSessionToItself) {
    RefreshingDoc game, other;
    EXPECT_TRUE(session.IsFreeForDoc(&other));
    session.m_gameDocument = &game;
    EXPECT_TRUE(session.IsFreeForDoc(&game));
    EXPECT_FALSE(session.IsFreeForDoc(&other));
    EXPECT_FALSE(session.IsFreeForDoc(nullptr));
    session.m_gameDocument = nullptr;
}

TEST_F(SessionEngine, ModesKeepOnePreviousMode) {
    session.SetMode(SessionMode::Paused);
    session.SetMode(SessionMode::Running);
    EXPECT_EQ(session.GetPreviousMode(), SessionMode::Paused);
    session.RestoreMode();
    EXPECT_TRUE(session.IsMode(SessionMode::Paused));
    EXPECT_EQ(session.GetBusyFlag(), SessionMode::Paused);
}

TEST_F(SessionEngine, ResultSetListsKeepTheCurrentAndTheGameSet) {
    int deletions = 0;
    auto ownedQuiz = std::make_unique<TestSet>(3, true, true, &deletions);
    auto* quiz = ownedQuiz.get();
    auto ownedPoll = std::make_unique<TestSet>(1, false, true, &deletions);
    auto* poll = ownedPoll.get();
    auto ownedMedals = std::make_unique<TestSet>(2, true, false, &deletions);
    auto* medals = ownedMedals.get();
    auto ownedText = std::make_unique<TestSet>(4, false, false, &deletions);
    auto* text = ownedText.get();

    EXPECT_TRUE(session.AddResultSet(std::move(ownedQuiz)));
    EXPECT_FALSE(session.AddResultSet(std::move(ownedPoll)));
    EXPECT_TRUE(session.AddResultSet(std::move(ownedMedals)));
    EXPECT_FALSE(session.AddResultSet(std::move(ownedText)));
    EXPECT_TRUE(session.TakeSetsChanged());
    EXPECT_FALSE(session.TakeSetsChanged());
    EXPECT_EQ(session.GetResultSetCount(), 4);
    EXPECT_EQ(session.GetResultSet(), text);
    EXPECT_EQ(session.GetGameResultSet(), medals);
    EXPECT_TRUE(session.HasResultSet());

    // A listed set becomes current again without being listed twice; a set the list does not hold
    // changes nothing.
    EXPECT_TRUE(session.MakeResultSetCurrent(poll));
    EXPECT_EQ(session.GetResultSetCount(), 4);
    EXPECT_EQ(session.GetResultSet(), poll);
    EXPECT_FALSE(session.TakeSetsChanged());
    TestSet unlisted(1, false, false, &deletions);
    EXPECT_FALSE(session.MakeResultSetCurrent(&unlisted));
    EXPECT_FALSE(session.MakeResultSetCurrent(nullptr));
    EXPECT_EQ(session.GetResultSet(), poll);
    EXPECT_EQ(session.GetGameResultSet(), medals);

    // Removing the current set clears it; the documents hear of it before it is deleted.
    EXPECT_EQ(session.RemoveResultSet(poll), 1);
    EXPECT_EQ(session.GetResultSet(), nullptr);
    EXPECT_FALSE(session.HasResultSet());
    EXPECT_EQ(host.deleted, QList<CRecordSet*>({poll}));
    EXPECT_EQ(deletions, 1);

    // Removing the game result set picks the last scored set left.
    EXPECT_EQ(session.RemoveResultSet(medals), 1);
    EXPECT_EQ(session.GetGameResultSet(), quiz);
    EXPECT_EQ(session.RemoveResultSetAt(0), 1); // the quiz
    EXPECT_EQ(session.GetGameResultSet(), nullptr);
    EXPECT_EQ(session.GetResultSetAt(0), text);

    // Indexes out of range and sets the session does not hold are refused.
    TestSet stranger(3, true, true, nullptr);
    EXPECT_EQ(session.RemoveResultSetAt(1), 0);
    EXPECT_EQ(session.RemoveResultSetAt(-1), 0);
    EXPECT_EQ(session.RemoveResultSet(&stranger), 0);
    EXPECT_EQ(session.RemoveResultSet(nullptr), 0);
    EXPECT_FALSE(session.AddResultSet(nullptr));

    session.RemoveAllResultSets();
    EXPECT_EQ(session.GetResultSetCount(), 0);
    EXPECT_EQ(deletions, 4);
}

TEST_F(SessionEngine, TheDataQuestionsAreTheSavedSetsInTheirOrder) {
    session.AddResultSet(std::make_unique<TestSet>(3, true, true, nullptr));
    auto ownedAge = std::make_unique<CDataSet>(QStringLiteral("Age"), false, CDataSet::Number, 0, QString());
    auto* age = ownedAge.get();
    auto ownedPet = std::make_unique<CDataSet>(QStringLiteral("Pet"), false, CDataSet::FromList, 0,
                                               QStringLiteral("cat dog"));
    auto* pet = ownedPet.get();
    session.AddDataQuestion(std::move(ownedAge));
    // The collect-data dialog's way makes the set current as well.
    session.AddResultSet(std::move(ownedPet));
    auto ownedHouse =
        std::make_unique<CDataSet>(QStringLiteral("House"), false, CDataSet::Text, 0, QString());
    auto* house = ownedHouse.get();
    session.AddDataQuestion(std::move(ownedHouse));
    EXPECT_EQ(session.GetResultSet(), pet); // a data question added alone does not become current
    ASSERT_EQ(session.GetDataQuestionCount(), 3);
    EXPECT_EQ(session.GetSavedResultSet(0), age);
    EXPECT_EQ(session.GetSavedResultSet(3), nullptr);
    EXPECT_EQ(session.GetSavedResultSet(-1), nullptr);

    // Moving swaps the neighbours in both lists; the ends refuse.
    session.MoveSavedResultSetDown(0);
    EXPECT_EQ(session.GetSavedResultSet(0), pet);
    EXPECT_EQ(session.GetSavedResultSet(1), age);
    EXPECT_EQ(session.GetResultSetAt(1), pet);
    EXPECT_EQ(session.GetResultSetAt(2), age);
    session.MoveSavedResultSetUp(2);
    EXPECT_EQ(session.GetSavedResultSet(1), house);
    EXPECT_EQ(session.GetResultSetAt(3), age);
    EXPECT_EQ(session.GetResultSetAt(2), house);
    session.MoveSavedResultSetUp(0);
    session.MoveSavedResultSetDown(2);
    EXPECT_EQ(session.GetSavedResultSet(0), pet);
    EXPECT_EQ(session.GetSavedResultSet(2), age);

    // The set at an index is active while a game records in it.
    EXPECT_FALSE(session.IsActiveResultSet(1));
    session.SetMode(SessionMode::Running);
    EXPECT_TRUE(session.IsActiveResultSet(1));
    EXPECT_FALSE(session.IsActiveResultSet(0));
    EXPECT_FALSE(session.IsActiveResultSet(9));

    EXPECT_EQ(session.DeleteSavedResultSet(0), 1);
    EXPECT_EQ(session.GetResultSet(), nullptr);
    EXPECT_EQ(session.DeleteSavedResultSet(5), 0);
    EXPECT_EQ(session.GetDataQuestionCount(), 2);
    session.RemoveAllDataQuestions();
    EXPECT_EQ(session.GetDataQuestionCount(), 0);
    EXPECT_EQ(session.GetResultSetCount(), 1); // the quiz stays
}

TEST_F(SessionEngine, ThePagesAnswersGoToTheCurrentSet) {
    CWall wall;
    session.StoreWallAnswers(&wall, 2); // no current set: nothing
    session.RestoreWallAnswers(&wall, 2);
    EXPECT_TRUE(g_setCalls.isEmpty());

    session.AddResultSet(std::make_unique<TestSet>(2, true, false, nullptr)); // a medal table keeps no pages
    session.RecordWallQuestion(&wall, 1);
    session.SetPage(&wall, 1);
    // A set that calls itself a choice set without being one records nothing.
    session.AddResultSet(std::make_unique<TestSet>(3, true, true, nullptr));
    session.StoreWallAnswers(&wall, 3);
    auto ownedPoll = std::make_unique<LoggingPollSet>();
    auto* poll = ownedPoll.get();
    session.AddResultSet(std::move(ownedPoll));
    session.StoreWallAnswers(&wall, 4);
    session.RestoreWallAnswers(&wall, 5);
    EXPECT_EQ(g_setCalls, QStringList({"RestoreChoices 1", "AddRecordFromWall 4", "RestoreChoices 5"}));
    // The poll recorded the page as its current question, and the page points at that record.
    ASSERT_EQ(poll->GetItemCount(), 1);
    EXPECT_EQ(wall.m_record, poll->GetRecord(0));
}

// Chips that leave during a game take their answers with them unless the page is stored first.
TEST_F(SessionEngine, ChipsLeavingDuringAGameStoreThePagesAnswersFirst) {
    CWall first, second;
    const QList<CWall*> pages = {&first, &second};
    session.SetWallList(&pages);
    session.SetCurrentReceiver(&session.serial);
    session.serial.SetCurrentWall(&second);
    auto ownedPoll = std::make_unique<LoggingPollSet>();
    auto* poll = ownedPoll.get();
    session.AddResultSet(std::move(ownedPoll));
    for (int id : {1, 2, 3})
        ASSERT_NE(session.ConnectHandset(id, -1, true, 0), nullptr);

    // Without a game nothing is stored.
    session.RemoveChipsAbove(2);
    EXPECT_TRUE(g_setCalls.filter("AddRecordFromWall").isEmpty());

    CRecordingGame game;
    session.SetCurrentGame(&game, GameType::PublicPoll);
    session.SetMode(SessionMode::Running);
    session.RemoveChipsAbove(1);
    session.RemoveAllChips();
    EXPECT_EQ(g_setCalls.filter("AddRecordFromWall"),
              QStringList({"AddRecordFromWall 1", "AddRecordFromWall 1"}));
    // The second page was recorded while its chips were still there.
    EXPECT_EQ(second.m_record, poll->GetRecord(0));
    EXPECT_EQ(session.GetChipCount(), 0);

    session.SetCurrentGame(nullptr, kIdleGameType);
    session.SetMode(SessionMode::Idle);
    session.SetCurrentReceiver(nullptr);
    session.SetWallList(nullptr);
}

TEST_F(SessionEnginePupils, JoiningHandsetsBindPupilsOnTheClassList) {
    pupils.GetStudent(0)->SetForename(QStringLiteral("Ada"));
    session.SetCurrentReceiver(&session.serial);
    auto ownedPoll = std::make_unique<CPollSet>();
    auto* poll = ownedPoll.get();
    session.AddResultSet(std::move(ownedPoll));
    // The first vacant slot for each joining handset: slot 0 has a pupil already.
    CChip* one = session.ConnectHandset(7, -1, true, 0);
    CChip* two = session.ConnectHandset(3, -1, true, 0);
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    ASSERT_NE(one->m_student, nullptr);
    ASSERT_NE(two->m_student, nullptr);
    EXPECT_EQ(one->m_student->m_id, 1);
    EXPECT_EQ(two->m_student->m_id, 2);
    EXPECT_EQ(pupils.GetStudent(1)->m_chip, one);
    // The current set counts its statistics against every pupil in use.
    EXPECT_EQ(pupils.GetListedCount(), 3);
    EXPECT_EQ(poll->GetPupilCount(), 3);
    // A chip that leaves unbinds its pupil.
    session.RemoveChipsAbove(3);
    EXPECT_EQ(pupils.GetStudent(1)->m_chip, nullptr);
    pupils.RebuildListed();
    EXPECT_EQ(pupils.GetListedCount(), 2);
    session.RemoveAllChips();
    session.SetCurrentReceiver(nullptr);
    // In a session without a class list a handset still joins, with no pupil.
    EngineSession lone;
    lone.SetHost(&host);
    lone.SetCurrentReceiver(&lone.serial);
    CChip* alone = lone.ConnectHandset(9, -1, true, 0);
    ASSERT_NE(alone, nullptr);
    EXPECT_EQ(alone->m_student, nullptr);
    lone.RemoveAllChips();
    lone.SetCurrentReceiver(nullptr);
    lone.SetHost(nullptr);
}
