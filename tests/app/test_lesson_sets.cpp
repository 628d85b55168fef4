// Lessons as a teacher gives them in the main window, on each family of receivers: the colour
// receiver, the first-generation HID receiver and the first-generation serial receiver, each the
// real driver behind a simulated receiver, the games started and stopped from the ribbon and the
// pupils' keys handled by the session's own tick. A poll, the joypad games on the same page after
// it and a quiz in another activity: the sets hold what the pupils gave, byte for byte, after the
// games that record nothing and after the class record is saved and read back. In the joypad
// answer game a wrong answer counts once, as wrong: the analysis and the colour handsets' review
// read right, wrong and unanswered from the medal table.

#include "SessionTestSupport.h"
#include "TestPaths.h"

#include "document/Archive.h"
#include "document/GameType.h"
#include "handsets/FirstGenHidReceiver.h"
#include "handsets/FirstGenSerialReceiver.h"
#include "handsets/KV2Receiver.h"
#include "handsets/SessionReceivers.h"
#include "results/Class.h"
#include "results/ClassRecordFile.h"
#include "results/Student.h"
#include "services/CommandIds.h"
#include "services/TextHelpers.h"
#include "support/ColourScreenDecoder.h"
#include "support/PseudoTerminal.h"
#include "support/SerialPortList.h"
#include "support/SimulatedColourReceiver.h"
#include "support/SimulatedFirstGenReceiver.h"
#include "ui/ZephkoraStatusBar.h"
#include "ui/results/AnalysisDoc.h"
#include "ui/results/RegistrationDoc.h"
#include "wall/Tile.h"
#include "wall/Wall.h"

#include <QAbstractButton>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QScreen>
#include <QSocketNotifier>
#include <QTabBar>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace lessonsets {

constexpr int kPupils = 6;
constexpr GameType kJoypadGames[] = {GameType::Joypad, GameType::JoypadGrab, GameType::Jump,
                                     GameType::Pinball};
constexpr GameType kPublicPoll = GameType::PublicPoll;
constexpr GameType kJoypadAnswer = GameType::JoypadAnswer;
constexpr GameType kPrivateQuiz = GameType::PrivateQuiz;

// The option each pupil votes for on the poll's three tiles (the last pupil gives none), and the
// answer (0..3) he gives on each quiz page.
int Vote(int handset) {
    return handset == kPupils ? -1 : handset % 3;
}
int QuizAnswer(int page, int handset) {
    return (handset + page) % 4;
}

// The bytes the class record keeps of a set.
QByteArray StoredBytes(CRecordSet& set) {
    QByteArray bytes;
    CArchive ar(&bytes);
    set.Serialize(ar);
    ar.Flush();
    return bytes;
}

// Empty when the bytes are equal; else where they first differ, for the failure message.
std::string FirstDifference(const QByteArray& now, const QByteArray& made) {
    if (now == made)
        return {};
    qsizetype at = 0;
    while (at < now.size() && at < made.size() && now[at] == made[at])
        ++at;
    return QStringLiteral("%1 bytes now, %2 before; first difference at byte %3")
        .arg(now.size())
        .arg(made.size())
        .arg(at)
        .toStdString();
}

// What every family shares: the pupils, the ribbon's games, and the sets they leave.
template <class Driver> struct LessonBase : SessionFixture<Driver> {
    using Fixture = SessionFixture<Driver>;
    using Fixture::app;
    using Fixture::doc;
    using Fixture::frame;

    LessonBase() { app.SetAnalysisTemplate(app.MakeAnalysisTemplate(app.DocumentHostsFor(*frame))); }
    ~LessonBase() {
        for (CAnalysisDoc* analysis : CAnalysisDoc::LiveDocuments())
            analysis->OnCloseDocument();
        FlushDeletes();
        app.SetAnalysisTemplate(nullptr);
    }
    void Join() {
        for (int id = 1; id <= kPupils; ++id)
            ASSERT_NE(app.m_session.ConnectHandset(id, -1, true, 0), nullptr) << id;
    }
    CChip* Chip(int handset) const { return app.m_session.FindChip(handset); }
    int PupilId(int handset) const { return Chip(handset)->GetStudentId(); }
    int ChipsOnWall() const {
        int count = 0;
        for (int id = 1; id <= kPupils; ++id)
            count += Chip(id)->IsOnWall() ? 1 : 0;
        return count;
    }
};

// ---- the colour receiver, found by the session as at start-up ----

struct ColourLessonHolder {
    SimulatedColourReceiver sim;
};

struct ColourLesson : ColourLessonHolder, LessonBase<CRecordingDriver> {
    static constexpr const char* kFamily = "colour";
    static constexpr bool kReviews = true;
    static constexpr int kRightKey = 3;
    static constexpr int kDownKey = 11;
    static constexpr int kActionKey = 32;
    // The keys carrying the digits 1..4.
    static constexpr int kDigitKey[5] = {0, 1, 9, 17, 25};
    SteppingClock stepClock;
    ColourScreenDecoder screens;

    ColourLesson() {
        app.m_session.SetCurrentReceiver(nullptr);
        stepClock.step = 5;
        app.m_session.ConnectReceiver();
        stepClock.step = 0;
        EXPECT_TRUE(app.m_session.IsColourReceiver());
        app.m_session.PollTick(nullptr);
        EXPECT_TRUE(WaitUntil([&] { return Colour().GetIncomingCount() >= 1; }));
        app.m_session.PollTick(nullptr);
        for (int i = 0; i < 400 && Colour().IsSetupPending(); ++i)
            Tick();
        EXPECT_FALSE(Colour().IsSetupPending());
        app.m_session.BuildGameList();
        Join();
        Colour().SetCommitObserver([this](const COutCom& c) { screens.Add(c); });
    }
    ~ColourLesson() {
        Colour().SetCommitObserver(nullptr);
        stepClock.step = 5;
        for (CZephkoraDoc* d : app.GetLiveActivities())
            if (d->IsVoting() && app.m_session.GetGameDocument() == d)
                d->StopGame(0);
        app.m_session.ShutdownReceiver();
    }
    CInterface_KV2_HID& Colour() { return ColourReceiverOf(app.m_session); }
    void Tick() {
        stepClock.now += 300;
        frame->OnTimer(CMainFrame::TIMER_SESSION_POLL);
    }
    static constexpr bool kBlinks = true;
    // Pulled out for a moment and plugged in again, as the device notices tell it; the session
    // starts the receiver again at its next tick.
    void Blink() {
        const QString node = Colour().GetDevicePath();
        const int opened = sim.Opens();
        sim.Lose();
        frame->OnDeviceChange(false, node);
        sim.Replug();
        frame->OnDeviceChange(true, QStringLiteral("/dev/hidraw9"));
        // The receiver's start and the register it brings up wait on it: the clock steps, and
        // stands while the receiver's answers are on their way. The blink is over once the
        // receiver has been opened again and its set-up is done (which brings up the register):
        // a start left for later would wait on a clock that stands.
        stepClock.step = 5;
        for (int i = 0; i < 400 && (sim.Opens() == opened || Colour().IsSetupPending()); ++i)
            Tick();
        EXPECT_GT(sim.Opens(), opened) << "the receiver was not started again";
        EXPECT_FALSE(Colour().IsSetupPending());
        Tick();
        stepClock.step = 0;
    }
    // What waits on the handsets (a new handset session, stored blocks) ends by the clock's steps.
    template <typename Step> auto Stepped(Step step) {
        stepClock.step = 5;
        const auto result = step();
        stepClock.step = 0;
        return result;
    }
    void Press(int handset, int key) {
        const size_t before = Colour().GetIncomingCount();
        sim.InjectKeys({{handset, key}});
        ASSERT_TRUE(WaitUntil([&] { return Colour().GetIncomingCount() > before; }));
        Tick();
    }
    static int PollKey(int option) {
        // The tiles' letters A, B, C.
        constexpr int kLetterKey[3] = {2, 37, 28};
        return kLetterKey[option];
    }
    // The first key leaves the quiz's introduction.
    static std::vector<int> QuizKeys(int answer) { return {kActionKey, kDigitKey[answer + 1]}; }
    static std::vector<int> MoveKeys() { return {kRightKey, kDownKey, kRightKey, kActionKey, kRightKey}; }
    // The joypad answer game: any key brings the chip onto the wall; the answer is sent as text.
    void EnterWall(int handset) { Press(handset, kActionKey); }
    void StepRight(int handset) { Press(handset, kRightKey); }
    void Answer(int handset, const QString& text) {
        const size_t before = Colour().GetIncomingCount();
        sim.InjectText(handset, 1, 1, 1, text.toLatin1());
        ASSERT_TRUE(WaitUntil([&] { return Colour().GetIncomingCount() > before; }));
        Tick();
    }
};

// ---- first-generation handsets: the keys ----

struct FirstGenKeys {
    static constexpr bool kReviews = false;
    static constexpr int kDigitKey[10] = {6, 14, 9, 4, 13, 8, 3, 12, 7, 2};
    static constexpr int kRightKey = 16;
    static constexpr int kDownKey = 10;
    static constexpr int kXKey = 17;
    static constexpr int kPinballKey = 5;

    static int PollKey(int option) { return kDigitKey[option + 1]; }
    static std::vector<int> QuizKeys(int answer) { return {kDigitKey[answer + 1]}; }
    static std::vector<int> MoveKeys() {
        return {kRightKey, kDownKey, kRightKey, kXKey, kPinballKey, kRightKey};
    }
};

// ---- the first-generation HID receiver ----

struct KeypadLessonHolder {
    SimulatedFirstGenReceiver sim;
};

struct KeypadLesson : KeypadLessonHolder, LessonBase<CInterface_KV1_HID>, FirstGenKeys {
    static constexpr const char* kFamily = "first-generation HID";

    KeypadLesson() {
        for (int i = 0; i < 400 && driver.IsSetupPending(); ++i)
            Tick();
        EXPECT_FALSE(driver.IsSetupPending());
        Join();
    }
    void Tick() {
        clock.ticks += 300;
        frame->OnTimer(CMainFrame::TIMER_SESSION_POLL);
    }
    template <typename Step> auto Stepped(Step step) { return step(); }
    static constexpr bool kBlinks = false;
    void Blink() {}
    void Press(int handset, int key) {
        sim.InjectKey(handset, key);
        Tick();
    }
    void EnterWall(int handset) { Press(handset, kRightKey); }
    void StepRight(int handset) { Press(handset, kRightKey); }
    void Answer(int handset, const QString& digits) {
        for (const QChar d : digits)
            Press(handset, kDigitKey[d.digitValue()]);
    }
};

// ---- the first-generation serial receiver, found by the session on its port ----

// The receiver on the master side of a pseudo-terminal: it answers the version request and takes
// whatever the program writes.
class LessonSerialReceiver {
public:
    LessonSerialReceiver() {
        m_notifier = std::make_unique<QSocketNotifier>(pty.MasterFd(), QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { Take(); });
    }
    void Take() {
        m_written += pty.TakeWritten();
        if (!m_answered && m_written.contains(QByteArray("\x7E\x01\x29\xCE", 4))) {
            m_answered = true;
            pty.Send(QByteArray("\x7E\x02\x64\x05\xCE", 5));
        }
        // Only the version request is waited for: the rest need not be kept.
        if (m_answered)
            m_written.clear();
    }
    void SendKey(int handset, int key) {
        QByteArray frame("\x7E\x03\x61", 3);
        frame.append(char(handset));
        frame.append(char(key));
        frame.append(char(0xCE));
        pty.Send(frame);
    }

    PseudoTerminal pty;

private:
    QByteArray m_written;
    bool m_answered = false;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

struct SerialLessonHolder {
    SerialLessonHolder() {
        // No colour receiver is plugged in: the session goes on to the serial ports.
        absent.present = false;
        serialPorts.Set(receiver.pty.SlavePath().toLocal8Bit());
    }
    SerialPortListKept serialPorts;
    SimulatedColourReceiver absent;
    LessonSerialReceiver receiver;
};

struct SerialLesson : SerialLessonHolder, LessonBase<CRecordingDriver>, FirstGenKeys {
    static constexpr const char* kFamily = "first-generation serial";

    SerialLesson() {
        EXPECT_TRUE(receiver.pty.IsValid());
        app.m_session.SetCurrentReceiver(nullptr);
        app.m_session.ConnectReceiver();
        EXPECT_EQ(app.m_session.GetCurrentReceiver(), &Serial());
        for (int i = 0; i < 400 && Serial().IsSetupPending(); ++i)
            Tick();
        EXPECT_FALSE(Serial().IsSetupPending());
        Join();
    }
    ~SerialLesson() { app.m_session.ShutdownReceiver(); }
    CInterface_KV1_VCOM& Serial() { return FirstGenSerialReceiverOf(app.m_session); }
    void Tick() {
        receiver.Take();
        clock.ticks += 300;
        frame->OnTimer(CMainFrame::TIMER_SESSION_POLL);
    }
    template <typename Step> auto Stepped(Step step) { return step(); }
    static constexpr bool kBlinks = false;
    void Blink() {}
    void Press(int handset, int key) {
        receiver.SendKey(handset, key);
        Tick();
    }
    void EnterWall(int handset) { Press(handset, kRightKey); }
    void StepRight(int handset) { Press(handset, kRightKey); }
    void Answer(int handset, const QString& digits) {
        for (const QChar d : digits)
            Press(handset, kDigitKey[d.digitValue()]);
    }
};

// ---- the lesson's steps, the same on every family ----

template <class Family> struct LessonSteps {
    Family& f;

    bool Start(GameType type) {
        return f.Stepped([&] { return f.StartFromRibbon(type); }) &&
               f.app.m_session.GetRunningGameType() == type;
    }
    bool Stop() {
        return f.Stepped([&] { return f.Ribbon(ID_GAME_STOP); });
    }
    void EveryPupilPresses(const std::vector<int>& keys) {
        for (int key : keys)
            for (int id = 1; id <= kPupils; ++id)
                f.Press(id, key);
    }
    // A public poll on the activity's page of three tiles: every pupil votes, the teacher stops.
    CPollSet* Poll() {
        f.doc->m_pWall->SetType(WizardKind::WordGrid);
        EXPECT_TRUE(Start(kPublicPoll));
        for (int id = 1; id <= kPupils; ++id)
            if (Vote(id) >= 0)
                f.Press(id, f.PollKey(Vote(id)));
        EXPECT_TRUE(Stop());
        return dynamic_cast<CPollSet*>(f.doc->m_pVotedSet);
    }
    // A private quiz of two pages in an activity of its own, answered page by page.
    CQuestionSet* Quiz() {
        CZephkoraDoc* quiz = f.NewActivity(WizardKind::WordGrid);
        quiz->OnPageAdd();
        for (int page = 0; page < 2; ++page)
            FillFourAnswerQuizPage(*quiz->GetPage(page), page, page);
        quiz->OnPageFirst();
        EXPECT_TRUE(Start(kPrivateQuiz));
        for (int page = 0; page < 2; ++page) {
            if (page > 0) {
                EXPECT_TRUE(f.Stepped([&] { return f.Ribbon(ID_PAGE_NEXT); }));
            }
            for (int id = 1; id <= kPupils; ++id)
                for (int key : f.QuizKeys(QuizAnswer(page, id)))
                    f.Press(id, key);
        }
        EXPECT_TRUE(Stop());
        return dynamic_cast<CQuestionSet*>(quiz->m_pVotedSet);
    }
};

// The pupils' answers in the sets, by the pupils' ids (kept before the class record is read back,
// which unbinds the handsets).
void ExpectVotes(CRecordSet& poll, const std::vector<int>& pupilIds) {
    ASSERT_EQ(poll.GetItemCount(), 1);
    for (int id = 1; id <= kPupils; ++id)
        EXPECT_EQ(poll.GetAnswerIndex(0, pupilIds[size_t(id)]), Vote(id)) << "handset " << id;
}
void ExpectQuizAnswers(CRecordSet& quiz, const std::vector<int>& pupilIds) {
    ASSERT_EQ(quiz.GetItemCount(), 2);
    for (int page = 0; page < 2; ++page)
        for (int id = 1; id <= kPupils; ++id) {
            EXPECT_EQ(quiz.GetAnswerIndex(page, pupilIds[size_t(id)]), QuizAnswer(page, id))
                << "page " << page << ", handset " << id;
            EXPECT_EQ(quiz.IsCorrect(page, pupilIds[size_t(id)]), QuizAnswer(page, id) == page)
                << "page " << page << ", handset " << id;
        }
}

template <class Family> class LessonSets : public ::testing::Test {};
using Families = ::testing::Types<ColourLesson, KeypadLesson, SerialLesson>;
TYPED_TEST_SUITE(LessonSets, Families);

TYPED_TEST(LessonSets, TheJoypadGamesAfterAPollLeaveThePollsSetAsThePupilsMadeIt) {
    TypeParam f;
    SCOPED_TRACE(TypeParam::kFamily);
    LessonSteps<TypeParam> lesson{f};
    CPollSet* poll = lesson.Poll();
    ASSERT_NE(poll, nullptr);
    std::vector<int> ids(kPupils + 1);
    for (int id = 1; id <= kPupils; ++id)
        ids[size_t(id)] = f.PupilId(id);
    ExpectVotes(*poll, ids);
    const QByteArray made = StoredBytes(*poll);
    const int sets = f.app.m_session.GetResultSetCount();

    for (GameType type : kJoypadGames) {
        SCOPED_TRACE(StoredValue(type));
        ASSERT_TRUE(lesson.Start(type));
        // The game starts from its own state: no chip stands where the poll's votes put it.
        EXPECT_EQ(f.app.m_session.GetResultSet(), nullptr);
        for (int id = 1; id <= kPupils; ++id)
            EXPECT_FALSE(f.Chip(id)->IsStacked()) << "handset " << id;
        lesson.EveryPupilPresses(TypeParam::MoveKeys());
        if (type == GameType::Joypad || type == GameType::JoypadGrab) {
            EXPECT_GT(f.ChipsOnWall(), 0) << "the chips stand on the page when the game stops";
        }
        ASSERT_TRUE(lesson.Stop());
        EXPECT_EQ(FirstDifference(StoredBytes(*poll), made), "");
        EXPECT_EQ(f.doc->m_pVotedSet, poll);
        EXPECT_EQ(f.doc->m_pWall->m_recordSet, poll);
    }
    EXPECT_EQ(f.app.m_session.GetResultSetCount(), sets);
    ExpectVotes(*poll, ids);
}

TYPED_TEST(LessonSets, ThePlayVariantsAreOfferedOnlyWithTheFirstGenerationHandsets) {
    TypeParam f;
    SCOPED_TRACE(TypeParam::kFamily);
    LessonSteps<TypeParam> lesson{f};
    const bool firstGeneration = !f.app.m_session.IsColourReceiver();
    // Between games, and in a game that takes variants: chosen with the first-generation handsets
    // only.
    const QString offered = firstGeneration ? "ex e. e. e. e." : "-x -. -. -. -.";
    EXPECT_EQ(PlayVariantButtons(*f.frame), offered);
    ASSERT_TRUE(lesson.Start(GameType::Joypad));
    EXPECT_EQ(PlayVariantButtons(*f.frame), offered);
    // A variant chosen in a running game restarts it: what waits on the handsets ends by the
    // clock's steps.
    f.Stepped([&] {
        f.frame->GetRibbonBar()->template Find<QAbstractButton>(ID_PLAY_MODE_FIRST + 1)->click();
        return true;
    });
    EXPECT_EQ(f.app.m_session.GetPlayMode(), firstGeneration ? PlayMode::TeamTurns : PlayMode::Everyone);
    ASSERT_TRUE(lesson.Stop());
}

TYPED_TEST(LessonSets, APollAJoypadGameAndAQuizKeepEverySetThroughSavingTheClassRecord) {
    TypeParam f;
    SCOPED_TRACE(TypeParam::kFamily);
    LessonSteps<TypeParam> lesson{f};
    CPollSet* poll = lesson.Poll();
    ASSERT_NE(poll, nullptr);
    const QByteArray pollBytes = StoredBytes(*poll);
    ASSERT_TRUE(lesson.Start(GameType::JoypadGrab));
    lesson.EveryPupilPresses(TypeParam::MoveKeys());
    ASSERT_TRUE(lesson.Stop());
    CQuestionSet* quiz = lesson.Quiz();
    ASSERT_NE(quiz, nullptr);

    std::vector<int> ids(kPupils + 1);
    for (int id = 1; id <= kPupils; ++id)
        ids[size_t(id)] = f.PupilId(id);
    ExpectVotes(*poll, ids);
    ExpectQuizAnswers(*quiz, ids);
    // The joypad game made no set of its own.
    ASSERT_EQ(f.app.m_session.GetResultSetCount(), 2);
    ASSERT_EQ(f.app.m_session.GetResultSetAt(0), poll);
    ASSERT_EQ(f.app.m_session.GetResultSetAt(1), quiz);
    EXPECT_EQ(FirstDifference(StoredBytes(*poll), pollBytes), "");
    const QByteArray quizBytes = StoredBytes(*quiz);

    // Saved and read back, the register's sets are the ones the pupils made.
    const QString path = f.sandbox.Path() + QStringLiteral("/lesson.zcr");
    ASSERT_TRUE(SaveClassRecordFile(path, f.app.m_classList));
    ASSERT_TRUE(OpenClassRecordFile(path, f.app.m_classList));
    ASSERT_EQ(f.app.m_session.GetResultSetCount(), 2);
    CRecordSet* pollRead = f.app.m_session.GetResultSetAt(0);
    CRecordSet* quizRead = f.app.m_session.GetResultSetAt(1);
    ASSERT_TRUE(pollRead && pollRead->IsPollSet());
    ASSERT_TRUE(quizRead && quizRead->GetSetType() == CRecordSet::QuestionType);
    EXPECT_EQ(FirstDifference(StoredBytes(*pollRead), pollBytes), "");
    EXPECT_EQ(FirstDifference(StoredBytes(*quizRead), quizBytes), "");
    ExpectVotes(*pollRead, ids);
    ExpectQuizAnswers(*quizRead, ids);
}

TYPED_TEST(LessonSets, AWrongJoypadAnswerCountsOnceAsWrongAndNoLongerAsUnanswered) {
    constexpr int kTiles = 3;
    TypeParam f;
    SCOPED_TRACE(TypeParam::kFamily);
    LessonSteps<TypeParam> lesson{f};
    // Three hidden tiles whose answers are numbers, in one row.
    CWall& wall = *f.doc->m_pWall;
    wall.DeleteAllTiles();
    wall.m_columns = kTiles;
    wall.m_rows = 1;
    wall.SetType(WizardKind::Sums);
    for (int i = 0; i < kTiles; ++i) {
        tile* t = wall.AddTile(i, 0, 1, 1);
        t->m_faceText = QString::number(12 + 11 * i);
        t->m_shown = 0;
    }
    ASSERT_TRUE(lesson.Start(kJoypadAnswer));
    // Nothing is revealed while the class answers.
    f.app.m_session.SetRevealThreshold(kPupils + 1);
    // Pupil 1 answers the second tile wrong; pupil 2 the first tile right.
    f.EnterWall(1);
    f.StepRight(1);
    ASSERT_EQ(f.Chip(1)->m_column, 1);
    f.Answer(1, QStringLiteral("99"));
    f.EnterWall(2);
    ASSERT_EQ(f.Chip(2)->m_column, 0);
    f.Answer(2, QStringLiteral("12"));
    ASSERT_TRUE(lesson.Stop());
    auto* table = dynamic_cast<CMedalSet*>(f.doc->m_pVotedSet);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->GetItemCount(), kTiles);

    // The analysis by pupil: right, wrong and unanswered make the tiles once for each pupil. On
    // colour handsets the window's set goes to the handsets as their review at once.
    if constexpr (TypeParam::kReviews)
        f.screens.Clear();
    CAnalysisDoc* analysis = f.Stepped(
        [&] { return CAnalysisDoc::Show(*f.app.GetAnalysisTemplate(), table, AnalysisGrouping::ByPupil); });
    ASSERT_NE(analysis, nullptr);
    const struct {
        int handset, right, wrong, unanswered;
    } cases[] = {{1, 0, 1, 2}, {2, 1, 0, 2}, {3, 0, 0, kTiles}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.handset);
        const CStudent* pupil = f.Chip(c.handset)->GetStudent();
        ASSERT_NE(pupil, nullptr);
        EXPECT_EQ(pupil->m_correct, c.right);
        EXPECT_EQ(pupil->m_wrong, c.wrong);
        EXPECT_EQ(pupil->m_unanswered, c.unanswered);
    }

    // The review on the colour handsets: the marks and a bar for each count, drawn up to the
    // axis' maximum from y 111 in 61 pixels.
    if constexpr (TypeParam::kReviews) {
        const int maximum = f.Colour().GetReviewAxisMaximum();
        ASSERT_GT(maximum, 0);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.handset);
            const ColourScreenDecoder::Command* screen = f.screens.LastScreen(c.handset);
            ASSERT_NE(screen, nullptr);
            EXPECT_EQ(screen->TextOf(9, 0x50), QStringLiteral("%1/%2").arg(c.right).arg(kTiles));
            std::map<int, int> tops; // bar object -> top
            for (const auto& bar : screen->All(0x11))
                tops[bar.operands.at(0)] = bar.operands.at(2);
            const int counts[3] = {c.right, c.wrong, c.unanswered};
            for (int k = 0; k < 3; ++k) {
                if (counts[k] == 0)
                    EXPECT_EQ(tops.count(10 + k), 0u) << k;
                else
                    EXPECT_EQ(tops[10 + k], 111 - 61 * counts[k] / maximum) << k;
            }
        }
    }
}

// What the main window shows of a view, as the screen has it: nothing is drawn anew for it.
QImage ShownOnScreen(CMainFrame& frame, QWidget& view) {
    const QPoint at = view.mapTo(&frame, QPoint(0, 0));
    return frame.screen()
        ->grabWindow(frame.winId(), at.x(), at.y(), view.width(), view.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

int DifferingPixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size())
        return a.width() * a.height();
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    return n;
}

// Clicks the window's tab of the document's view, as the teacher does.
void ClickTabOf(CMainFrame& frame, CDocument& doc) {
    QMdiArea* area = frame.GetMdiArea();
    auto* tabs = area->findChild<QTabBar*>();
    ASSERT_NE(tabs, nullptr);
    const QList<QMdiSubWindow*> windows = area->subWindowList(QMdiArea::CreationOrder);
    const int index = int(windows.indexOf(doc.GetFirstView()->GetParentFrame()));
    ASSERT_GE(index, 0);
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(index).center());
    QCoreApplication::processEvents();
    ASSERT_EQ(frame.GetActiveChildDocument(), &doc);
}

TYPED_TEST(LessonSets, APollsPageStaysWholeThroughOtherTabsAndAReceiversBlink) {
    TypeParam f;
    SCOPED_TRACE(TypeParam::kFamily);
    LessonSteps<TypeParam> lesson{f};
    f.app.SetRegisterTemplate(
        f.app.AddDocTemplate(f.app.MakeRegisterTemplate(f.app.DocumentHostsFor(*f.frame))));
    CZephkoraDoc* other = f.Stepped([&] { return f.NewActivity(WizardKind::WordGrid); });
    CZephkoraDoc* poll = f.Stepped([&] { return f.NewActivity(WizardKind::WordGrid); });
    ASSERT_TRUE(other && poll);
    f.doc = poll;
    CZephkoraView* view = f.ViewOf(poll);
    poll->m_pWall->SetType(WizardKind::WordGrid);
    ASSERT_TRUE(lesson.Start(kPublicPoll));
    // The last pupil votes after the tabs.
    for (int id = 1; id < kPupils; ++id)
        f.Press(id, f.PollKey(id % 3));

    // The page after the game's own ticks: the banner gone, the badges and chips at rest.
    const auto settled = [&] {
        for (int i = 0; i < 40; ++i) {
            PlaceChipsAtTheirTargets(f.app.m_session);
            f.Tick();
        }
        QCoreApplication::processEvents();
        return ShownOnScreen(*f.frame, *view);
    };
    view->repaint();
    const QImage before = settled();
    ASSERT_TRUE(poll->IsVoting());
    // The poll's progress in the status bar: the answers so far, and the bar that shows them.
    const auto progress = [&] {
        const CZephkoraStatusBar* bar = f.frame->GetStatusBar();
        return QStringLiteral("%1, bar %2 at %3 of %4")
            .arg(bar->m_pStatusLabel->text(), bar->m_pProgressBar->isVisibleTo(f.frame)
                                                  ? QStringLiteral("shown")
                                                  : QStringLiteral("hidden"))
            .arg(bar->m_pProgressBar->value())
            .arg(bar->m_pProgressBar->maximum());
    };
    const QString answeredSoFar =
        QStringLiteral("%1/%2, bar shown at %1 of %2").arg(kPupils - 1).arg(kPupils);
    ASSERT_EQ(progress(), answeredSoFar);

    // Back from the register the ribbon shows only its tabs, as it does whenever a register tab
    // was open: away says whether it does.
    const struct {
        const char* away;
        bool blink;
        bool folds;
        std::function<void()> go;
    } aways[] = {
        {"the class register's tab", false, true,
         [&] {
             ASSERT_TRUE(f.Stepped([&] { return f.Ribbon(ID_REGISTER_LAYOUT_CHIPS); }));
             CRegistrationDoc* registration = CRegistrationDoc::LiveDocuments().value(0);
             ASSERT_NE(registration, nullptr);
             ASSERT_EQ(f.frame->GetActiveChildDocument(), registration);
             f.Stepped([&] {
                 ClickTabOf(*f.frame, *poll);
                 return 0;
             });
         }},
        {"another activity's tab", false, false,
         [&] {
             f.Stepped([&] {
                 ClickTabOf(*f.frame, *other);
                 ClickTabOf(*f.frame, *poll);
                 return 0;
             });
         }},
        {"the receiver unplugged and plugged in again", true, true,
         [&] {
             f.Blink();
             // The register came to the front with the receiver: the teacher goes back.
             f.Stepped([&] {
                 ClickTabOf(*f.frame, *poll);
                 return 0;
             });
         }},
    };
    for (const auto& away : aways) {
        SCOPED_TRACE(away.away);
        if (away.blink && !TypeParam::kBlinks)
            continue;
        away.go();
        ASSERT_EQ(f.frame->GetActiveChildDocument(), poll);
        ASSERT_TRUE(poll->IsVoting());
        // The teacher's click on the open tab brings its panels back, and the page its size: the
        // page is laid out again and drawn whole, as it was, by the program's own timers.
        CZephkoraRibbonBar* ribbon = f.frame->GetRibbonBar();
        ASSERT_EQ(ribbon->IsMinimised(), away.folds);
        if (away.folds) {
            QTabBar* ribbonTabs = ribbon->Tabs();
            QTest::mouseClick(ribbonTabs, Qt::LeftButton, Qt::NoModifier,
                              ribbonTabs->tabRect(ribbon->GetActiveCategory()).center());
            ASSERT_FALSE(ribbon->IsMinimised());
            EXPECT_TRUE(PumpUntil([&] {
                return DifferingPixels(ShownOnScreen(*f.frame, *view), before) == 0;
            })) << "the page was not drawn whole again";
        }
        EXPECT_EQ(progress(), answeredSoFar) << "the poll's progress did not come back with its page";
        const QImage after = settled();
        EXPECT_EQ(DifferingPixels(after, before), 0) << "the page changed";
        if (DifferingPixels(after, before) != 0) {
            QDir().mkpath(QStringLiteral("test-output/games"));
            after.save(QStringLiteral("test-output/games/poll_after_away.png"));
            before.save(QStringLiteral("test-output/games/poll_before_away.png"));
        }
    }

    // The last vote draws as a vote on a page never left: as the whole page drawn anew.
    f.Press(kPupils, f.PollKey(0));
    const QImage voted = settled();
    EXPECT_NE(DifferingPixels(voted, before), 0) << "the vote shows";
    view->repaint();
    QCoreApplication::processEvents();
    EXPECT_EQ(DifferingPixels(voted, ShownOnScreen(*f.frame, *view)), 0);
    ASSERT_TRUE(lesson.Stop());
    EXPECT_EQ(f.doc->m_pVotedSet->GetAnswerIndex(0, f.PupilId(kPupils)), 0);
}

// A serial receiver set to channel 11 (the manual channel the teacher chose): the status line
// names that channel once handsets have joined.
struct SerialOnItsChannel : SerialLessonHolder, SessionFixture<CRecordingDriver> {};

TEST(LessonStatusLine, ASerialReceiverOnChannelElevenIsShownOnIt) {
    SerialOnItsChannel f;
    f.app.m_manualChannel = 10;
    f.app.m_session.SetCurrentReceiver(nullptr);
    f.app.m_session.ConnectReceiver();
    CInterface_KV1_VCOM& serial = FirstGenSerialReceiverOf(f.app.m_session);
    ASSERT_EQ(f.app.m_session.GetCurrentReceiver(), &serial);
    for (int i = 0; i < 400 && serial.IsSetupPending(); ++i) {
        f.receiver.Take();
        f.Tick();
    }
    ASSERT_FALSE(serial.IsSetupPending());
    f.receiver.SendKey(7, FirstGenKeys::kDigitKey[1]);
    f.receiver.Take();
    f.Tick();
    ASSERT_NE(f.app.m_session.FindChip(7), nullptr);
    const QString line = f.frame->GetStatusBar()->m_pConnectionPane->text();
    EXPECT_EQ(line, CAppServices::Instance().GetReceiverName() + QStringLiteral("  |  4") + QChar(0x00D7) +
                        GetText(1018) + QStringLiteral("  |  Channel 11"));
    f.app.m_session.ShutdownReceiver();
}

// The status line of a connected receiver: its name, the handsets joined and the radio channel.
QString ReceiverLine(int handsets, int channel) {
    QString line = CAppServices::Instance().GetReceiverName() + QStringLiteral("  |  %1").arg(handsets) +
                   QChar(0x00D7) + GetText(1018);
    if (channel > 0)
        line += QStringLiteral("  |  Channel %1").arg(channel);
    return line;
}

// The window's session ticks, 100 ms apart, for at most a second, until the status line shows
// what is expected; answers the line then.
template <class Fixture>
QString LineWithinASecond(Fixture& f, const QString& expected, std::function<void()> tick) {
    const QLabel* pane = f.frame->GetStatusBar()->m_pConnectionPane;
    for (int ms = 0; ms < 1000 && pane->text() != expected; ms += 100)
        tick();
    return pane->text();
}

TEST(LessonStatusLine, TheChannelAReceiverReportsByItselfIsShownWithinASecond) {
    {
        SCOPED_TRACE("a serial receiver's own channel search, before a handset joins");
        SerialOnItsChannel f;
        f.app.m_manualChannel = -1;
        f.app.m_session.SetCurrentReceiver(nullptr);
        f.app.m_session.ConnectReceiver();
        CInterface_KV1_VCOM& serial = FirstGenSerialReceiverOf(f.app.m_session);
        ASSERT_EQ(f.app.m_session.GetCurrentReceiver(), &serial);
        const auto tick = [&] {
            f.receiver.Take();
            f.clock.ticks += 100;
            f.frame->OnTimer(CMainFrame::TIMER_SESSION_POLL);
        };
        for (int i = 0; i < 400 && serial.IsSetupPending(); ++i)
            tick();
        ASSERT_FALSE(serial.IsSetupPending());
        const QLabel* pane = f.frame->GetStatusBar()->m_pConnectionPane;
        const int handsets = f.app.m_session.GetChipCount();
        ASSERT_EQ(pane->text(), ReceiverLine(handsets, -1)) << "a channel shown before the receiver told it";
        // 7E 03 6F <channel> <byte> CE: the receiver is on its channel 6 (the teacher's 7).
        f.receiver.pty.Send(QByteArray::fromHex("7E036F0600CE"));
        EXPECT_EQ(LineWithinASecond(f, ReceiverLine(handsets, 7), tick), ReceiverLine(handsets, 7));
        f.app.m_session.ShutdownReceiver();
    }
    {
        SCOPED_TRACE("a colour receiver that changed its channel by itself");
        ColourLesson f;
        const auto tick = [&] {
            f.stepClock.now += 100;
            f.frame->OnTimer(CMainFrame::TIMER_SESSION_POLL);
        };
        // The channel the start-up asked for.
        const QString started = ReceiverLine(kPupils, f.sim.channel + 1);
        ASSERT_EQ(LineWithinASecond(f, started, tick), started);
        // EE <channel>: channel 4, the teacher's 5, with no query asked of it.
        const size_t before = f.Colour().GetIncomingCount();
        f.sim.Inject({0xEE, 0x04});
        ASSERT_TRUE(WaitUntil([&] { return f.Colour().GetIncomingCount() > before; }));
        EXPECT_EQ(LineWithinASecond(f, ReceiverLine(kPupils, 5), tick), ReceiverLine(kPupils, 5));
    }
}

// A receiver plugged in but not openable: the status line names the device, the system's reason
// and the guide where this copy of the program finds it, and in a window too narrow for all of it
// the tooltip shows it whole.
struct UnopenableColourReceiver : ColourLessonHolder, SessionFixture<CRecordingDriver> {
    UnopenableColourReceiver() {
        sim.refusesOpen = true;
        serialPorts.Set(",");
    }
    SerialPortListKept serialPorts;
};

TEST(LessonStatusLine, AReceiverThatCannotBeOpenedIsNamedWholeWithTheGuidesPlace) {
    UnopenableColourReceiver f;
    f.app.m_session.SetCurrentReceiver(nullptr);
    f.app.m_session.ConnectReceiver();
    ASSERT_FALSE(f.app.m_session.IsReceiverConnected());
    CStatusPane* pane = f.frame->GetStatusBar()->m_pConnectionPane;
    const QString message = pane->text();
    const QString guide = QFileInfo(QStringLiteral(ZK_FIXTURES_DIR "/../../README.md")).canonicalFilePath();
    ASSERT_FALSE(guide.isEmpty());
    EXPECT_EQ(message, QStringLiteral("Receiver /dev/hidraw0 is plugged in but cannot be opened (Permission "
                                      "denied): install the udev rule, and join the dialout group for serial "
                                      "receivers. See \"Handset receivers\" in ") +
                           guide + QLatin1Char('.'));

    for (const int width : {1600, 1024}) {
        SCOPED_TRACE(width);
        f.frame->resize(width, 900);
        QCoreApplication::processEvents();
        if (!pane->IsCutShort()) {
            EXPECT_GE(pane->contentsRect().width(), pane->fontMetrics().horizontalAdvance(message));
            continue;
        }
        // The teacher's pointer rests on the pane: its tooltip holds the whole message.
        QHelpEvent hover(QEvent::ToolTip, pane->rect().center(), pane->mapToGlobal(pane->rect().center()));
        QCoreApplication::sendEvent(pane, &hover);
        ASSERT_TRUE(QToolTip::isVisible()) << "the message is cut short and no tooltip shows it";
        QTextDocument shown;
        shown.setHtml(QToolTip::text());
        EXPECT_EQ(shown.toPlainText(), message);
        QToolTip::hideText();
    }
}

} // namespace lessonsets
