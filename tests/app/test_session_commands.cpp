// Handset games on an activity in the main window: the ribbon's Start Game with the game dialog
// answered, a second activity asking to take the game over, Stop (also with the receiver unplugged),
// the keys of a game whose activity is not the active one, the answer views, Pause, the play
// variants, Poll Snapshot and Show Analysis, with the session engine and a receiver driver that
// writes down what it is asked.

#include "SessionTestSupport.h"

#include "platform/framework/CommandRouter.h"
#include "platform/framework/FileDialog.h"
#include "services/CommandIds.h"
#include "services/TextHelpers.h"
#include "session/Chip.h"
#include "session/Game.h"
#include "session/Interactive.h"
#include "support/AnswerWhenShown.h"
#include "support/FakeClock.h"
#include "support/RecordingDriver.h"
#include "ui/Ribbon.h"
#include "ui/SidePanes.h"
#include "ui/ZephkoraStatusBar.h"
#include "ui/games/GameDlg.h"
#include "ui/results/HeaderCtrls.h"
#include "ui/results/RegListCtrl.h"
#include "ui/results/RegistrationDoc.h"
#include "ui/results/RegistrationView.h"
#include "wall/WallDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// The receiver: what the document and the games ask of it beyond the recording driver, and the
// poll keys a pupil presses (a digit chooses that option).
class SessionDriver : public CRecordingDriver {
public:
    void RefreshAllHandsets(CDocument*) override { calls << QStringLiteral("RefreshAllHandsets"); }
    void SignalAllHandsets(int on) override { calls << QStringLiteral("SignalAllHandsets %1").arg(on); }
    void OnPollKey(CChip* chip, const CKeyCom& key, int privateFlag) override {
        calls << QStringLiteral("PollKey %1 %2 %3").arg(chip->m_handset).arg(key.m_key).arg(privateFlag);
        chip->m_choice = key.m_key - 1;
    }
};

using SessionCommands = SessionFixture<SessionDriver>;

// A pupil presses a key on his handset; the session's next tick hands it to the game.
void Press(SessionCommands& f, int handset, int key) {
    f.driver.incoming = {Key(handset, key)};
    f.Tick();
}

int PupilOf(SessionCommands& f, int handset) {
    return f.app.m_session.FindChip(handset)->GetStudentId();
}

// The activity gets a second page like its first, and shows the first.
void AddSecondPage(SessionCommands& f) {
    f.doc->OnPageAdd();
    FillSamplePage(*f.doc->m_pWall);
    f.doc->m_pWall->SetType(WizardKind::WordGrid);
    f.doc->OnPageFirst();
}

// A question the program asks in a message box while the test's step runs, as the teacher sees
// it, answered with the button given or, without one, by Return (the default button).
struct Question {
    explicit Question(QMessageBox::StandardButton press = QMessageBox::NoButton)
        : answer([this, press](QMessageBox& box) {
              text = box.text();
              defaultButton =
                  box.defaultButton() ? box.standardButton(box.defaultButton()) : QMessageBox::NoButton;
              if (press == QMessageBox::NoButton)
                  QTest::keyClick(&box, Qt::Key_Return);
              else
                  box.button(press)->click();
          }) {}
    QString text;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    AnswerWhenShown<QMessageBox> answer;
};

} // namespace

TEST(SessionCommands, StartGameFromTheRibbonRunsTheChosenGameOnTheActivity) {
    SessionCommands f;
    ASSERT_TRUE(f.Enabled(ID_GAME_START));
    ASSERT_TRUE(f.StartFromRibbon());

    EXPECT_EQ(f.app.m_session.GetMode(), SessionMode::Running);
    EXPECT_EQ(f.app.m_session.GetGameDocument(), f.doc);
    ASSERT_NE(f.app.m_session.GetCurrentGame(), nullptr);
    EXPECT_EQ(f.app.m_session.GetCurrentGame()->GetType(),
              GameType::PublicPoll); // the poll is a choice page's default
    EXPECT_EQ(f.doc->m_strBanner, f.app.m_session.GetGameTitle());
    EXPECT_NE(f.doc->m_dwBannerStart, 0u);
    // A page drawn from the window's edge makes room for the chips (the view lays the page out
    // again while the dialog is up, from its own edge).
    EXPECT_EQ(f.doc->m_rcWall.left, 20);
    EXPECT_EQ(f.doc->m_rcWall.top, 2);
    EXPECT_EQ(f.app.m_session.GetWallArea(), f.doc->m_rcWall);
    EXPECT_TRUE(f.spy.log.contains("Start Game 0 with Wizard 1"));
    // The poll's set: made for the game, the session's current set and the page's.
    ASSERT_NE(f.doc->m_pVotedSet, nullptr);
    EXPECT_EQ(f.doc->m_pVotedSet, f.app.m_session.GetResultSet());
    EXPECT_EQ(f.doc->m_pWall->m_recordSet, f.doc->m_pVotedSet);
    EXPECT_EQ(f.doc->m_pVotedSet->GetSetType(), 1);
    EXPECT_TRUE(f.doc->m_pVotedSet->IsPollSet());
    // The dialog's sound, then the game's.
    EXPECT_EQ(f.spy.sounds.filter(QRegularExpression("^1[12] ")),
              QStringList({"11 0 0 22050", "12 0 0 22050"}));
    EXPECT_TRUE(f.doc->IsVoting());
    EXPECT_TRUE(f.doc->IsInputSuspended());
    EXPECT_TRUE(f.Enabled(ID_GAME_STOP));
}

TEST(SessionCommands, ACancelledDialogLeavesTheSessionAsItWas) {
    SessionCommands f;
    f.app.m_session.SetMode(SessionMode::Paused);
    bool shown = false;
    EXPECT_FALSE(f.StartFromRibbon(GameType::None, false, &shown));
    EXPECT_TRUE(shown);
    EXPECT_EQ(f.app.m_session.GetMode(), SessionMode::Paused);
    EXPECT_EQ(f.app.m_session.GetGameDocument(), nullptr);
    EXPECT_EQ(f.doc->m_pVotedSet, nullptr);
    EXPECT_TRUE(f.spy.log.filter("Start Game").isEmpty());
}

TEST(SessionCommands, ASecondActivityAsksBeforeTakingTheGameOver) {
    SessionCommands f;
    CZephkoraDoc* first = f.doc;
    // While a game runs no new activity is made without stopping it: both are open before.
    CZephkoraDoc* second = f.NewActivity(WizardKind::Columns);
    f.frame->MDIActivate(f.ViewOf(first)->GetParentFrame());
    ASSERT_EQ(f.frame->GetActiveDocument(), first);
    ASSERT_TRUE(f.StartFromRibbon());
    CGame* game = f.app.m_session.GetCurrentGame();
    f.frame->MDIActivate(f.ViewOf(second)->GetParentFrame());
    ASSERT_EQ(f.frame->GetActiveDocument(), second);

    QStringList asked;
    SetMessageBoxHandler([&](const QString& text, UINT) {
        asked << text;
        return IDCANCEL;
    });
    bool shown = true;
    EXPECT_FALSE(f.StartFromRibbon(GameType::None, true, &shown));
    EXPECT_EQ(asked, QStringList{GetText(1776)});
    EXPECT_FALSE(shown);
    EXPECT_EQ(f.app.m_session.GetGameDocument(), first);
    EXPECT_EQ(f.app.m_session.GetCurrentGame(), game);
    EXPECT_EQ(f.app.m_session.GetMode(), SessionMode::Running);
    EXPECT_TRUE(first->IsVoting());
    EXPECT_FALSE(second->IsVoting());

    // OK stops the first activity's game and starts one here.
    SetMessageBoxHandler([](const QString&, UINT) { return IDOK; });
    ASSERT_TRUE(f.StartFromRibbon());
    EXPECT_EQ(f.app.m_session.GetGameDocument(), second);
    EXPECT_TRUE(second->IsVoting());
    EXPECT_FALSE(first->IsVoting());
    EXPECT_TRUE(f.spy.log.contains("Start Game 0 with Wizard 5"));
}

TEST(SessionCommands, StopReturnsTheChipsAndClearsNumbersAndProgressAlsoWithoutAReceiver) {
    for (bool unplugged : {false, true}) {
        SCOPED_TRACE(unplugged ? "unplugged" : "plugged in");
        SessionCommands f;
        ASSERT_TRUE(f.StartFromRibbon());
        CChip* chip = f.app.m_session.FindChip(4);
        ASSERT_NE(chip, nullptr);
        f.app.m_session.SetGameMode(GameDisplay::Chips, f.doc->m_pWall);
        chip->m_place = ChipPlace::OnWall;
        for (const auto& page : f.doc->m_pages)
            for (tile* t : page->Tiles())
                t->m_number = 1;
        f.frame->SetProgress(QStringLiteral("2/3"), 2, 3);
        QProgressBar* bar = f.frame->GetStatusBar()->m_pProgressBar;
        ASSERT_TRUE(bar->isVisibleTo(f.frame));
        f.driver.calls.clear();
        if (unplugged)
            f.app.m_session.SetCurrentReceiver(nullptr);

        if (unplugged) {
            // The ribbon's update follows the session, which does not need the receiver to stop.
            EXPECT_TRUE(f.Enabled(ID_GAME_STOP));
        }
        EXPECT_TRUE(f.Ribbon(ID_GAME_STOP));
        EXPECT_EQ(f.app.m_session.GetMode(), SessionMode::Idle);
        EXPECT_EQ(f.app.m_session.GetGameDocument(), nullptr);
        EXPECT_EQ(f.app.m_session.GetCurrentGame(), nullptr);
        EXPECT_FALSE(f.doc->IsVoting());
        for (int i = 0; i < f.app.m_session.GetChipCount(); ++i)
            EXPECT_TRUE(f.app.m_session.GetChip(i)->IsWaiting()) << i;
        for (const auto& page : f.doc->m_pages)
            for (const tile* t : page->Tiles())
                EXPECT_EQ(t->m_number, 0);
        EXPECT_FALSE(bar->isVisibleTo(f.frame));
        EXPECT_EQ(f.spy.textBankClears, 1);
        EXPECT_EQ(f.driver.calls.contains("RefreshAllHandsets"), !unplugged);
        EXPECT_FALSE(f.Enabled(ID_GAME_STOP));
    }
}

TEST(SessionCommands, AGameKeepsItsKeysWhileAnotherActivityIsActive) {
    SessionCommands f;
    CZephkoraDoc* game = f.doc;
    CZephkoraDoc* other = f.NewActivity(WizardKind::None);
    f.frame->MDIActivate(f.ViewOf(game)->GetParentFrame());
    ASSERT_TRUE(f.StartFromRibbon());
    f.frame->MDIActivate(f.ViewOf(other)->GetParentFrame());
    ASSERT_EQ(f.frame->GetActiveDocument(), other);
    f.driver.calls.clear();
    f.driver.incoming = {Key(4, 2), Key(5, 3)};
    f.frame->OnTimer(CMainFrame::TIMER_SESSION_POLL);
    EXPECT_TRUE(f.driver.calls.contains("PollKey 4 2 0"));
    EXPECT_TRUE(f.driver.calls.contains("PollKey 5 3 0"));
    EXPECT_EQ(f.driver.calls.filter("PollKey").size(), 2) << "each key reaches the game once";
    EXPECT_FALSE(f.driver.calls.contains("AutoConnectFromKeys"));
    EXPECT_EQ(f.app.m_session.FindChip(4)->GetChoice(), 1);
    EXPECT_EQ(f.app.m_session.GetGameDocument(), game);
    EXPECT_FALSE(other->IsVoting());
}

TEST(SessionCommands, TheAnswerViewsOfAPrivatePollRecordTheQuestionOnceAndShowTheirBanners) {
    SessionCommands f;
    ASSERT_TRUE(f.StartFromRibbon(GameType::PrivatePoll)); // the private poll
    ASSERT_TRUE(f.app.m_session.IsPrivateGame());
    ASSERT_EQ(f.app.m_session.GetGameMode(), GameDisplay::Hidden);
    EXPECT_TRUE(f.Enabled(ID_ANSWERS_TOTALS));
    EXPECT_TRUE(f.Checked(ID_ANSWERS_HIDDEN));
    // Pupil 3 changes his choice before each step: the question's record shows the choice he
    // had when it was last recorded.
    CChip* chip = f.app.m_session.FindChip(3);
    const auto recorded = [&]() -> QString {
        const CRecord* record = f.Choices() ? f.Choices()->GetRecord(0) : nullptr;
        return record && record->HasEntry(chip->GetStudentId())
                   ? record->GetEntries().at(chip->GetStudentId()).m_answerText
                   : QStringLiteral("none");
    };
    const auto face = [&](int index) { return f.doc->m_pWall->GetTile(index)->m_faceText; };
    EXPECT_EQ(recorded(), "none");

    struct Step {
        UINT id;
        GameDisplay mode;
        int text;
        int choice;
        int recorded; // the tile whose text the record holds
    };
    const Step steps[] = {
        {ID_ANSWERS_TOTALS, GameDisplay::Totals, 1772, 0, 0}, // from hidden: the question is recorded
        {ID_ANSWERS_TOTALS, GameDisplay::Totals, 1772, 1, 0}, // again: nothing
        {ID_ANSWERS_CHIPS, GameDisplay::Chips, 1773, 2, 0},   // from totals: no new record
        {ID_ANSWERS_HIDDEN, GameDisplay::Hidden, 1771, 1, 0},
        {ID_ANSWERS_CHIPS, GameDisplay::Chips, 1773, 2, 2}, // from hidden again
    };
    for (const Step& s : steps) {
        f.doc->m_strBanner.clear();
        chip->m_choice = s.choice;
        EXPECT_TRUE(f.Ribbon(s.id));
        EXPECT_EQ(f.app.m_session.GetGameMode(), s.mode);
        EXPECT_TRUE(f.Checked(s.id));
        EXPECT_EQ(recorded(), face(s.recorded)) << s.id;
        const bool changed = &s != &steps[1];
        EXPECT_EQ(f.doc->m_strBanner, changed ? GetText(s.text) : QString()) << s.id;
    }

    // Change View steps on, recording only from hidden, and logs its banner.
    ASSERT_TRUE(f.Enabled(ID_CHANGE_VIEW));
    chip->m_choice = 0;
    EXPECT_TRUE(f.Ribbon(ID_CHANGE_VIEW)); // 2 -> 0
    EXPECT_EQ(f.app.m_session.GetGameMode(), GameDisplay::Hidden);
    EXPECT_EQ(f.doc->m_strBanner, GetText(1771));
    EXPECT_TRUE(f.spy.log.contains("Change View: " + GetText(1771)));
    EXPECT_EQ(recorded(), face(2));
    chip->m_choice = 1;
    EXPECT_TRUE(f.Ribbon(ID_CHANGE_VIEW)); // 0 -> 1, recorded
    EXPECT_EQ(f.app.m_session.GetGameMode(), GameDisplay::Totals);
    EXPECT_TRUE(f.spy.log.contains("Change View: " + GetText(1772)));
    EXPECT_EQ(recorded(), face(1));
}

TEST(SessionCommands, TheAnswerViewsAreOffForAPublicGameAndWithoutAReceiver) {
    SessionCommands f;
    ASSERT_TRUE(f.StartFromRibbon(GameType::PublicPoll));
    for (UINT id : {ID_ANSWERS_HIDDEN, ID_ANSWERS_TOTALS, ID_ANSWERS_CHIPS, ID_CHANGE_VIEW})
        EXPECT_FALSE(f.Enabled(id)) << id;
    f.Ribbon(ID_GAME_STOP);
    ASSERT_TRUE(f.StartFromRibbon(GameType::PrivatePoll));
    EXPECT_TRUE(f.Enabled(ID_ANSWERS_CHIPS));
    f.driver.deviceOpen = 0;
    EXPECT_FALSE(f.Enabled(ID_ANSWERS_CHIPS));
}

TEST(SessionCommands, PauseTogglesTheSessionTellsTheHandsetsAndPlaysItsSound) {
    SessionCommands f;
    ASSERT_TRUE(f.StartFromRibbon(GameType::PrivatePoll));
    ASSERT_TRUE(f.Enabled(ID_GAME_PAUSE));
    f.driver.calls.clear();
    f.spy.sounds.clear();
    CChip* chip = f.app.m_session.FindChip(3);
    const int touched = chip->m_changeCounters[2];

    // The handsets category's own button reaches the active activity.
    auto* ribbon = f.frame->GetRibbonBar();
    auto* pause = ribbon ? ribbon->Find<QAbstractButton>(ID_GAME_PAUSE) : nullptr;
    ASSERT_NE(pause, nullptr);
    CCommandRouter::Instance().UpdateAll();
    ASSERT_TRUE(pause->isEnabled());
    pause->click();
    EXPECT_EQ(f.app.m_session.GetMode(), SessionMode::Paused);
    EXPECT_TRUE(f.Checked(ID_GAME_PAUSE));
    EXPECT_EQ(f.doc->m_strBanner, GetText(1774));
    EXPECT_TRUE(f.spy.log.contains("Pause Off"));
    EXPECT_EQ(f.driver.calls.filter("SignalAllHandsets"), QStringList{"SignalAllHandsets 1"});
    EXPECT_EQ(f.spy.sounds, QStringList{"13 0 0 22050"});
    EXPECT_EQ(chip->m_changeCounters[2], touched + 1);
    EXPECT_TRUE(f.doc->IsVoting());

    EXPECT_TRUE(f.Ribbon(ID_GAME_PAUSE));
    EXPECT_EQ(f.app.m_session.GetMode(), SessionMode::Running);
    EXPECT_EQ(f.doc->m_strBanner, f.app.m_session.GetGameTitle());
    EXPECT_TRUE(f.spy.log.contains("Pause On"));
    EXPECT_EQ(f.driver.calls.filter("SignalAllHandsets"),
              QStringList({"SignalAllHandsets 1", "SignalAllHandsets 0"}));
    EXPECT_EQ(f.spy.sounds.size(), 2);
}

TEST(SessionCommands, PauseEdgeCases) {
    SessionCommands f;
    CChip* chip = f.app.m_session.FindChip(3);
    // Neither running nor paused: the chips are marked, nothing else happens.
    int touched = chip->m_changeCounters[2];
    f.doc->OnPause();
    EXPECT_EQ(chip->m_changeCounters[2], touched + 1);
    EXPECT_TRUE(f.spy.log.filter("Pause").isEmpty());
    EXPECT_TRUE(f.spy.sounds.isEmpty());
    EXPECT_TRUE(f.driver.calls.filter("SignalAllHandsets").isEmpty());
    EXPECT_EQ(f.app.m_session.GetMode(), SessionMode::Idle);

    // Resuming with no game: no banner, but the log line, the handsets and the sound.
    f.app.m_session.SetMode(SessionMode::Paused);
    f.doc->m_strBanner = QStringLiteral("before");
    f.doc->OnPause();
    EXPECT_EQ(f.app.m_session.GetMode(), SessionMode::Running);
    EXPECT_EQ(f.doc->m_strBanner, "before");
    EXPECT_TRUE(f.spy.log.contains("Pause On"));
    EXPECT_EQ(f.driver.calls.filter("SignalAllHandsets"), QStringList{"SignalAllHandsets 0"});
    EXPECT_EQ(f.spy.sounds, QStringList{"13 0 0 22050"});

    // Without a receiver nothing at all.
    f.app.m_session.SetCurrentReceiver(nullptr);
    touched = chip->m_changeCounters[2];
    f.doc->OnPause();
    EXPECT_EQ(f.app.m_session.GetMode(), SessionMode::Running);
    EXPECT_EQ(chip->m_changeCounters[2], touched);
    EXPECT_EQ(f.spy.sounds.size(), 1);
    EXPECT_FALSE(f.Enabled(ID_GAME_PAUSE));
}

TEST(SessionCommands, EachPlayVariantCommandChoosesItsVariantAndTicksOnlyItself) {
    SessionCommands f;
    const struct {
        UINT command;
        PlayMode mode;
    } variants[] = {{ID_PLAY_MODE_FIRST, PlayMode::Everyone},
                    {ID_PLAY_MODE_FIRST + 1, PlayMode::TeamTurns},
                    {ID_PLAY_MODE_FIRST + 2, PlayMode::Relay10},
                    {ID_PLAY_MODE_FIRST + 3, PlayMode::Relay20},
                    {ID_PLAY_MODE_FIRST + 4, PlayMode::Relay30}};
    ASSERT_TRUE(f.StartFromRibbon(GameType::Joypad));
    for (const auto& v : variants) {
        SCOPED_TRACE(int(v.command - ID_PLAY_MODE_FIRST));
        EXPECT_TRUE(f.Ribbon(v.command));
        EXPECT_EQ(f.app.m_session.GetPlayMode(), v.mode);
        for (const auto& other : variants)
            EXPECT_EQ(f.Checked(other.command), other.command == v.command);
    }
}

TEST(SessionCommands, APlayVariantIsChosenBetweenGamesOrInAGameThatTakesVariants) {
    SessionCommands f;
    auto* bar = f.frame->GetRibbonBar();
    ASSERT_NE(bar, nullptr);
    // Between games the first-generation handsets offer every variant; the one chosen is only
    // kept for the next start.
    EXPECT_EQ(PlayVariantButtons(*f.frame), "ex e. e. e. e.");
    auto* relay10 = bar->Find<QAbstractButton>(ID_PLAY_MODE_FIRST + 2);
    ASSERT_NE(relay10, nullptr);
    relay10->click();
    EXPECT_EQ(f.app.m_session.GetPlayMode(), PlayMode::Relay10);
    EXPECT_EQ(f.app.m_session.GetMode(), SessionMode::Idle);
    EXPECT_TRUE(f.spy.log.filter("Start Game").isEmpty());
    EXPECT_EQ(PlayVariantButtons(*f.frame), "e. e. ex e. e.") << "kept for the next start";

    // A game that takes variants starts with it, and restarts with the next one chosen.
    CGame* joypad = f.app.m_session.GetGameOfType(GameType::Joypad);
    ASSERT_NE(joypad, nullptr);
    ASSERT_TRUE(joypad->SupportsPlayModes());
    ASSERT_TRUE(f.StartFromRibbon(GameType::Joypad));
    EXPECT_EQ(f.app.m_session.GetPlayMode(), PlayMode::Relay10);
    EXPECT_EQ(PlayVariantButtons(*f.frame), "e. e. ex e. e.");
    const qsizetype starts = f.spy.log.filter("Start Game").size();
    bar->Find<QAbstractButton>(ID_PLAY_MODE_FIRST + 3)->click();
    EXPECT_EQ(f.app.m_session.GetPlayMode(), PlayMode::Relay20);
    EXPECT_EQ(f.spy.log.filter("Start Game").size(), starts + 1);
    EXPECT_EQ(f.app.m_session.GetMode(), SessionMode::Running);
    EXPECT_EQ(PlayVariantButtons(*f.frame), "e. e. e. ex e.");
    ASSERT_TRUE(f.Ribbon(ID_GAME_STOP));

    // A game that takes none: no variant can be chosen, and everyone plays.
    ASSERT_TRUE(f.StartFromRibbon(GameType::PublicPoll));
    EXPECT_EQ(PlayVariantButtons(*f.frame), "-x -. -. -. -.");
    EXPECT_EQ(f.app.m_session.GetPlayMode(), PlayMode::Everyone);
    ASSERT_TRUE(f.Ribbon(ID_GAME_STOP));
    EXPECT_EQ(PlayVariantButtons(*f.frame), "ex e. e. e. e.");

    // Without a connected receiver nothing is offered, and the variant chosen stays.
    bar->Find<QAbstractButton>(ID_PLAY_MODE_FIRST + 1)->click();
    f.driver.deviceOpen = 0;
    EXPECT_EQ(PlayVariantButtons(*f.frame), "-. -x -. -. -.");
    f.app.m_session.SetCurrentReceiver(nullptr);
    EXPECT_EQ(PlayVariantButtons(*f.frame), "-. -x -. -. -.");
    EXPECT_EQ(f.app.m_session.GetPlayMode(), PlayMode::TeamTurns);
}

TEST(SessionCommands, PollSnapshotRecordsThePageAndOpensTheNextQuestion) {
    SessionCommands f;
    ASSERT_TRUE(f.StartFromRibbon(GameType::PublicPoll));
    auto* set = dynamic_cast<CPollSet*>(f.doc->m_pVotedSet);
    ASSERT_NE(set, nullptr);
    for (int k = 0; k < 3; ++k)
        set->AppendRecord(std::make_unique<CRecord>());
    set->m_currentQuestion = 2;
    f.app.m_session.FindChip(3)->m_choice = 1;
    f.app.m_session.SetGameMode(GameDisplay::Chips, f.doc->m_pWall);
    f.spy.sounds.clear();
    // The ribbon never sends it; the document does (a numbered tile marked on a poll page).
    EXPECT_FALSE(f.Enabled(ID_POLL_SNAPSHOT));
    EXPECT_TRUE(f.doc->ExecuteCommand(ID_POLL_SNAPSHOT));

    EXPECT_TRUE(f.spy.log.contains("Poll Snapshot 4"));
    EXPECT_EQ(set->GetCurrentItem(), 3);
    // The page was recorded as question 2, with the pupil's choice alone.
    int answered = 0;
    for (const auto& [pupil, entry] : set->GetRecord(2)->GetEntries())
        answered += entry.m_answerIndex >= 0 ? 1 : 0;
    EXPECT_EQ(answered, 1);
    EXPECT_EQ(set->GetAnswerIndex(2, f.app.m_session.FindChip(3)->GetStudentId()), 1);
    EXPECT_EQ(f.app.m_session.GetGameMode(), GameDisplay::Hidden);
    EXPECT_EQ(f.doc->m_strBanner, GetText(1771));
    EXPECT_FALSE(f.app.m_session.FindChip(3)->HasChoice()) << "pupils answer afresh";
    for (int i = 0; i < f.app.m_session.GetChipCount(); ++i)
        EXPECT_TRUE(f.app.m_session.GetChip(i)->IsWaiting());
    EXPECT_EQ(f.spy.sounds, QStringList{"11 -1500 0 31183"});
}

TEST(SessionCommands, PollSnapshotDoesNothingOutsideAPoll) {
    SessionCommands f;
    f.doc->PollSnapshot();
    EXPECT_TRUE(f.spy.log.filter("Poll Snapshot").isEmpty());
    CZephkoraDoc* text = f.NewActivity(WizardKind::BlankGrid);
    ASSERT_TRUE(f.StartFromRibbon(GameType::Text)); // the text game keeps a text set
    f.spy.sounds.clear();
    text->PollSnapshot();
    EXPECT_TRUE(f.spy.log.filter("Poll Snapshot").isEmpty());
    EXPECT_TRUE(f.spy.sounds.isEmpty());
}

TEST(SessionCommands, ShowAnalysisNeedsAnswersAndOpensTheAnalysisAtThePage) {
    SessionCommands f;
    ASSERT_TRUE(f.StartFromRibbon(GameType::PrivatePoll));
    f.spy.sounds.clear();
    EXPECT_FALSE(f.Enabled(ID_ANALYSIS));
    for (UINT id : {ID_ANALYSIS_BY_QUESTION, ID_ANALYSIS})
        f.doc->ExecuteCommand(id);
    EXPECT_TRUE(f.spy.log.filter("Show Analysis").isEmpty());
    EXPECT_TRUE(f.spy.sounds.isEmpty());
    EXPECT_TRUE(f.analysis.calls.isEmpty());

    // A pupil answers, and the totals record the page with the answer.
    f.driver.incoming = {Key(5, 1)};
    f.frame->OnTimer(CMainFrame::TIMER_SESSION_POLL);
    ASSERT_TRUE(f.Ribbon(ID_ANSWERS_TOTALS));
    f.spy.sounds.clear();
    CChip* five = f.app.m_session.FindChip(5);
    ASSERT_EQ(f.Choices()->GetRecord(0)->GetEntry(five->GetStudentId()).m_answerIndex, 0);
    // The pupil's choice changes behind the totals: the analysis records the page again first.
    five->m_choice = 1;
    f.doc->ExecuteCommand(ID_ANALYSIS_BY_QUESTION);
    EXPECT_EQ(f.Choices()->GetRecord(0)->GetEntry(five->GetStudentId()).m_answerIndex, 1)
        << "recorded again first";
    EXPECT_TRUE(f.spy.log.contains("Show Analysis (from ZKF)"));
    EXPECT_EQ(f.spy.sounds, QStringList{"11 -1500 0 22050"});
    EXPECT_EQ(f.analysis.calls, QStringList{"ShowAnalysis ByItem 0"});
    EXPECT_TRUE(f.Enabled(ID_ANALYSIS));
    EXPECT_TRUE(f.Ribbon(ID_ANALYSIS));
    EXPECT_EQ(f.analysis.calls.last(), "ShowAnalysis WholeClass 0");
}

TEST(SessionCommands, TheSessionTickShowsTheStatusAtMostEvery250Ms) {
    SessionCommands f;
    ASSERT_TRUE(f.StartFromRibbon(GameType::PublicPoll));
    QProgressBar* bar = f.frame->GetStatusBar()->m_pProgressBar;
    f.frame->SetProgress(QStringLiteral("old"), 1, 2);
    f.app.m_session.TakeResultsChanged();
    f.clock.ticks += 1000;
    f.doc->OnSessionTick();
    EXPECT_TRUE(bar->isVisibleTo(f.frame)) << "nothing changed";
    f.app.m_session.SetResultsChanged();
    f.doc->OnSessionTick();
    const QString shown = f.frame->GetStatusBar()->m_pStatusLabel->text();
    EXPECT_NE(shown, "old");
    // Within 250 ms the change waits for a later tick.
    f.frame->SetProgress(QStringLiteral("old"), 1, 2);
    f.clock.ticks += 100;
    f.app.m_session.SetResultsChanged();
    f.doc->OnSessionTick();
    EXPECT_EQ(f.frame->GetStatusBar()->m_pStatusLabel->text(), "old");
    f.clock.ticks += 150;
    f.doc->OnSessionTick();
    EXPECT_NE(f.frame->GetStatusBar()->m_pStatusLabel->text(), "old");
}

TEST(SessionCommands, SetPollButtonsRunsTheDialogAndKeepsItsNumbersOnlyWhileVoting) {
    SessionCommands f;
    ASSERT_TRUE(f.Enabled(ID_POLL_BUTTONS));
    QString shownFor;
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        shownFor = dialog ? QString::fromLatin1(dialog->metaObject()->className()) : QString();
        // The teacher numbers a tile, then closes the dialog.
        f.doc->m_pWall->Tiles().first()->m_number = 1;
        if (auto* modal = dynamic_cast<CDialog*>(dialog))
            modal->reject();
    });
    EXPECT_TRUE(f.Ribbon(ID_POLL_BUTTONS));
    EXPECT_EQ(shownFor, "CPollDlg");
    EXPECT_TRUE(f.spy.log.contains("Set Poll Buttons"));
    EXPECT_EQ(f.doc->m_pWall->CountNumberedTiles(), 0) << "not voting: the numbers go";

    // A game page, a page without tiles, or voting: not offered.
    f.doc->m_pWall->SetType(WizardKind::Quiz);
    EXPECT_FALSE(f.Enabled(ID_POLL_BUTTONS));
    f.doc->m_pWall->SetType(WizardKind::WordGrid);
    ASSERT_TRUE(f.StartFromRibbon(GameType::PublicPoll));
    EXPECT_FALSE(f.Enabled(ID_POLL_BUTTONS));
    f.Ribbon(ID_GAME_STOP);
    f.doc->m_pWall->DeleteAllTiles();
    EXPECT_FALSE(f.Enabled(ID_POLL_BUTTONS));
}

TEST(SessionCommands, APageChangeGivesTheNewPageItsOwnSetAndTheLeftPageKeepsItsAnswers) {
    SessionCommands f;
    AddSecondPage(f);
    const QString title = f.doc->GetTitle().left(15);
    ASSERT_TRUE(f.StartFromRibbon(GameType::PublicPoll));
    CRecordSet* first = f.doc->m_pVotedSet;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetName(), title + "(1/2)-1");
    Press(f, 3, 3);

    EXPECT_TRUE(f.Ribbon(ID_PAGE_NEXT));
    EXPECT_EQ(f.doc->m_nPage, 1);
    EXPECT_EQ(f.spy.log.filter("Start Game 0 with Wizard 1").size(), 2);
    // The new page records in a set of its own, named for it.
    CRecordSet* second = f.doc->m_pVotedSet;
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, first);
    EXPECT_EQ(second->GetName(), title + "(2/2)-2");
    EXPECT_TRUE(second->IsPollSet());
    EXPECT_EQ(f.doc->m_pWall->m_recordSet, second);
    EXPECT_EQ(f.doc->GetPage(0)->m_recordSet, first);
    EXPECT_EQ(f.app.m_session.GetResultSet(), second);
    EXPECT_EQ(f.app.m_session.GetResultSetCount(), 2);
    EXPECT_EQ(f.spy.log.filter("Record 1, Wizard 1, Game 0").size(), 2);
    // The first page's answers were kept in its set as the page was left.
    ASSERT_EQ(first->GetItemCount(), 1);
    EXPECT_EQ(first->GetAnswerIndex(0, PupilOf(f, 3)), 2);
    EXPECT_EQ(f.driver.GetCurrentWall(), f.doc->m_pWall);

    // Answers on the second page, then back: the first page's set is taken again as it was.
    Press(f, 3, 1);
    Press(f, 4, 2);
    EXPECT_TRUE(f.Ribbon(ID_PAGE_PREVIOUS));
    EXPECT_EQ(f.doc->m_pVotedSet, first);
    EXPECT_EQ(f.doc->m_pWall->m_recordSet, first);
    EXPECT_EQ(f.app.m_session.GetResultSet(), first);
    EXPECT_EQ(f.app.m_session.GetResultSetCount(), 2);
    EXPECT_EQ(f.spy.log.filter("Record 1, Wizard 1, Game 0").size(), 3);
    EXPECT_EQ(second->GetAnswerIndex(0, PupilOf(f, 3)), 0);
    EXPECT_EQ(second->GetAnswerIndex(0, PupilOf(f, 4)), 1);
    EXPECT_EQ(first->GetAnswerIndex(0, PupilOf(f, 3)), 2) << "not written over by the second page";
    EXPECT_EQ(first->GetAnswerIndex(0, PupilOf(f, 4)), -1);
    // Each pupil has his answer on this page back, and no other.
    CChip* three = f.app.m_session.FindChip(3);
    ASSERT_TRUE(three->HasChoice());
    EXPECT_EQ(f.doc->m_pWall->GetTile(three->GetChoice())->m_number, 3);
    EXPECT_FALSE(f.app.m_session.FindChip(4)->HasChoice());
}

TEST(SessionCommands, ATextGameOnANewPageStartsItsSetAndTheTextBankAfresh) {
    SessionCommands f;
    AddSecondPage(f);
    for (int page = 0; page < 2; ++page)
        f.doc->GetPage(page)->SetType(WizardKind::BlankGrid);
    ASSERT_TRUE(f.StartFromRibbon(GameType::Text));
    CRecordSet* first = f.doc->m_pVotedSet;
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->GetSetType(), CRecordSet::TextType);
    const int clears = f.spy.textBankClears;
    EXPECT_GE(clears, 1) << "the text set made at the start empties the bank";
    EXPECT_TRUE(f.Ribbon(ID_PAGE_NEXT));
    ASSERT_NE(f.doc->m_pVotedSet, first);
    EXPECT_EQ(f.doc->m_pVotedSet->GetSetType(), CRecordSet::TextType);
    EXPECT_EQ(f.spy.textBankClears, clears + 1);
    // Back on the first page its set goes on: nothing is emptied.
    EXPECT_TRUE(f.Ribbon(ID_PAGE_PREVIOUS));
    EXPECT_EQ(f.doc->m_pVotedSet, first);
    EXPECT_EQ(f.spy.textBankClears, clears + 1);
}

TEST(SessionCommands, StartingAGameAgainOnItsPageAsksWhetherToCarryItsSetOn) {
    SessionCommands f;
    AddSecondPage(f);
    // A poll over both pages: each page has its set.
    ASSERT_TRUE(f.StartFromRibbon(GameType::PublicPoll));
    CRecordSet* first = f.doc->m_pVotedSet;
    Press(f, 3, 3);
    ASSERT_TRUE(f.Ribbon(ID_PAGE_NEXT));
    CRecordSet* second = f.doc->m_pVotedSet;
    ASSERT_TRUE(f.Ribbon(ID_PAGE_PREVIOUS));
    ASSERT_TRUE(f.Ribbon(ID_GAME_STOP));
    ASSERT_NE(first, second);
    const qsizetype records = f.spy.log.filter("Record 1,").size();

    // The same game again: No carries the class's answers on in the page's set.
    {
        Question asked(QMessageBox::No);
        ASSERT_TRUE(f.StartFromRibbon(GameType::PublicPoll));
        EXPECT_TRUE(asked.answer.answered);
        EXPECT_EQ(asked.text, GetText(1026));
        EXPECT_EQ(asked.defaultButton, QMessageBox::Yes) << "a new set leaves every answer as it is";
    }
    EXPECT_EQ(f.doc->m_pVotedSet, first);
    EXPECT_EQ(f.app.m_session.GetResultSet(), first);
    EXPECT_EQ(f.app.m_session.GetResultSetCount(), 2);
    EXPECT_EQ(f.doc->m_pWall->m_recordSet, first);
    EXPECT_EQ(f.doc->GetPage(1)->m_recordSet, second) << "the other page keeps its set";
    EXPECT_EQ(f.spy.log.filter("Record 1,").size(), records) << "no set was made or taken anew";
    CChip* three = f.app.m_session.FindChip(3);
    ASSERT_TRUE(three->HasChoice()) << "the pupil's answer is back";
    EXPECT_EQ(f.doc->m_pWall->GetTile(three->GetChoice())->m_number, 3);
    Press(f, 4, 1);
    ASSERT_TRUE(f.Ribbon(ID_GAME_STOP));
    EXPECT_EQ(first->GetAnswerIndex(0, PupilOf(f, 3)), 2);
    EXPECT_EQ(first->GetAnswerIndex(0, PupilOf(f, 4)), 0);

    // Yes, the default answer (Return): a new set, and no page carries on in an earlier one.
    {
        Question asked;
        ASSERT_TRUE(f.StartFromRibbon(GameType::PublicPoll));
        EXPECT_TRUE(asked.answer.answered);
    }
    CRecordSet* fresh = f.doc->m_pVotedSet;
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, first);
    EXPECT_NE(fresh, second);
    EXPECT_EQ(f.app.m_session.GetResultSet(), fresh);
    EXPECT_EQ(f.app.m_session.GetResultSetCount(), 3);
    EXPECT_EQ(f.doc->GetPage(0)->m_recordSet, fresh);
    EXPECT_EQ(f.doc->GetPage(1)->m_recordSet, nullptr);
    EXPECT_EQ(f.spy.log.filter("Record 1, Wizard 1, Game 0").size(), records + 1);
    EXPECT_FALSE(f.app.m_session.FindChip(3)->HasChoice()) << "the class answers afresh";
    EXPECT_EQ(first->GetAnswerIndex(0, PupilOf(f, 3)), 2) << "the earlier set stays as it was";
    EXPECT_EQ(first->GetAnswerIndex(0, PupilOf(f, 4)), 0);
    // The second page now gets a new set of its own too.
    ASSERT_TRUE(f.Ribbon(ID_PAGE_NEXT));
    EXPECT_NE(f.doc->m_pVotedSet, second);
    EXPECT_NE(f.doc->m_pVotedSet, fresh);
    EXPECT_EQ(f.app.m_session.GetResultSetCount(), 4);
    ASSERT_TRUE(f.Ribbon(ID_GAME_STOP));

    // Another game of the same kind asks nothing: it records in a new set.
    SetMessageBoxHandler([](const QString& text, UINT) -> int {
        ADD_FAILURE() << "asked: " << text.toStdString();
        return IDYES;
    });
    ASSERT_TRUE(f.StartFromRibbon(GameType::PrivatePoll));
    EXPECT_EQ(f.app.m_session.GetResultSetCount(), 5);
    SetMessageBoxHandler({});
}

TEST(SessionCommands, ClosingTheGamesActivityLeavesNoPointerIntoIt) {
    SessionCommands f;
    CZephkoraDoc* other = f.NewActivity(WizardKind::WordGrid);
    f.frame->MDIActivate(f.ViewOf(f.doc)->GetParentFrame());
    ASSERT_TRUE(f.StartFromRibbon(GameType::PublicPoll));
    ASSERT_NE(f.driver.GetPageList(), nullptr);
    ASSERT_NE(f.driver.GetCurrentWall(), nullptr);
    QStringList asked;
    SetMessageBoxHandler([&](const QString& text, UINT) {
        asked << text;
        return IDYES;
    });
    f.doc->OnCloseDocument();
    f.doc = nullptr;
    FlushDeletes();
    EXPECT_EQ(asked, QStringList{GetText(1775)});
    EXPECT_EQ(f.app.m_session.GetGameDocument(), nullptr);
    EXPECT_EQ(f.app.m_session.GetCurrentGame(), nullptr);
    EXPECT_EQ(f.driver.GetPageList(), nullptr);
    EXPECT_EQ(f.driver.GetCurrentWall(), nullptr);
    EXPECT_EQ(f.app.m_session.GetWallList(), nullptr);
    EXPECT_EQ(f.app.m_session.GetItemCount(), 0);
    for (int i = 0; i < f.app.m_session.GetChipCount(); ++i)
        EXPECT_EQ(f.app.m_session.GetChip(i)->m_wall, nullptr) << i;
    // The other activity goes on and can start a game.
    ASSERT_EQ(f.frame->GetActiveDocument(), other);
    EXPECT_TRUE(f.StartFromRibbon(GameType::PublicPoll));
}

TEST(SessionCommands, AQuizRecordsEveryPageAsItsQuestionBeforeItStarts) {
    SessionCommands f;
    // A quiz's second page (adding one to a quiz goes through the wizard).
    f.doc->m_pWall->SetType(WizardKind::Quiz);
    f.doc->m_pages.push_back(std::make_unique<CWall>(f.doc->m_strTempFolder));
    FillSamplePage(*f.doc->m_pages.back());
    f.doc->m_pages.back()->SetType(WizardKind::Quiz);
    CGame* quiz = f.app.m_session.GetDefaultGame(WizardKind::Quiz);
    ASSERT_NE(quiz, nullptr);
    ASSERT_TRUE(f.StartFromRibbon(quiz->GetType()));
    // The game's question set holds one record per page, and each page points at its own.
    auto* set = dynamic_cast<CQuestionSet*>(f.doc->m_pVotedSet);
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->GetItemCount(), 2);
    for (int k = 0; k < 2; ++k)
        EXPECT_EQ(f.doc->GetPage(k)->m_record, set->GetRecord(k)) << k;
    EXPECT_TRUE(
        f.spy.log.contains(QStringLiteral("Start Game %1 with Wizard 7").arg(StoredValue(quiz->GetType()))));
}

TEST(SessionCommands, StartGameGreyedByThePinnedHelpPaneSaysSoInItsTip) {
    SessionCommands f;
    QList<QAbstractButton*> buttons;
    for (QAbstractButton* b : f.frame->findChildren<QAbstractButton*>(QStringLiteral("cmd_33316")))
        buttons << b;
    ASSERT_FALSE(buttons.isEmpty());
    auto refresh = [] { CCommandRouter::Instance().UpdateAll(); };
    refresh();
    for (QAbstractButton* b : buttons) {
        EXPECT_TRUE(b->isEnabled());
        EXPECT_EQ(b->toolTip(), GetText(1001));
    }

    // The teacher pins the help pane: the button greys and its tip says why.
    f.frame->GetHelpPane()->show();
    refresh();
    EXPECT_FALSE(f.Enabled(ID_GAME_START));
    for (QAbstractButton* b : buttons) {
        EXPECT_FALSE(b->isEnabled());
        EXPECT_EQ(b->toolTip(), GetText(1996));
        EXPECT_FALSE(b->toolTip().isEmpty());
    }
    EXPECT_FALSE(f.StartFromRibbon());

    // Closed again, the button starts games and has its own tip back.
    f.frame->GetHelpPane()->close();
    refresh();
    for (QAbstractButton* b : buttons) {
        EXPECT_TRUE(b->isEnabled());
        EXPECT_EQ(b->toolTip(), GetText(1001));
    }
    EXPECT_TRUE(f.StartFromRibbon());
}

namespace {

// The picture the register's header shows while the mouse rests on the title of the section
// (coming from the name column), and what it shows it for; a null image when none shows.
struct HeaderPicture {
    QImage picture;
    CHeaderContentSource* source = nullptr;
};
HeaderPicture HoveredHeaderPicture(CRegHeaderCtrl& header, int item) {
    CRect away;
    CRect title;
    if (!header.GetItemRect(1, &away) || !header.GetItemRect(item, &title))
        return {};
    // The pointer goes back where it was: a window a later test shows must not find it hovering.
    const QPoint pointer = QCursor::pos();
    QTest::mouseMove(header.viewport(), QPoint(away.left + 10, (away.top + away.bottom) / 2));
    QTest::mouseMove(header.viewport(),
                     QPoint((title.left + title.right) / 2, (title.top + title.bottom) / 2));
    HeaderPicture shown;
    if (CHeaderDlg* popup = header.GetPopup(); popup && popup->isVisible())
        shown = {popup->grab().toImage().convertToFormat(QImage::Format_RGB32), popup->m_source};
    QCursor::setPos(pointer);
    QCoreApplication::processEvents();
    return shown;
}

// The share of the picture's pixels near the colour.
double ShareNear(const QImage& picture, const QColor& colour) {
    int near = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            near += Near(QColor(picture.pixel(x, y)), colour, 40) ? 1 : 0;
    return picture.isNull() ? 0 : double(near) / (picture.width() * picture.height());
}

// The mean difference of two pictures of one size, per channel.
double MeanDifference(const QImage& a, const QImage& b) {
    if (a.size() != b.size() || a.isNull())
        return 255;
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QColor p(a.pixel(x, y));
            const QColor q(b.pixel(x, y));
            sum +=
                std::abs(p.red() - q.red()) + std::abs(p.green() - q.green()) + std::abs(p.blue() - q.blue());
        }
    return sum / (3.0 * a.width() * a.height());
}

CRegHeaderCtrl* RegisterHeader(CZephkoraApp& app) {
    CRegistrationDoc* reg = app.FindOpenClassRegister();
    auto* view = reg ? dynamic_cast<CRegistrationView*>(reg->GetFirstView()) : nullptr;
    QCoreApplication::processEvents();
    return view && view->GetListCtrl() ? view->GetListCtrl()->GetRegHeader() : nullptr;
}

} // namespace

TEST(SessionCommands, AGamesSetShowsItsPageInTheRegisterAlsoAfterTheClassRecordIsSavedAndOpened) {
    SessionCommands f;
    f.app.SetRegisterTemplate(
        f.app.AddDocTemplate(f.app.MakeRegisterTemplate(f.app.DocumentHostsFor(*f.frame))));
    ASSERT_TRUE(f.StartFromRibbon(GameType::PublicPoll));
    Press(f, 3, 2);
    ASSERT_TRUE(f.Ribbon(ID_GAME_STOP));
    CRecordSet* set = f.doc->m_pVotedSet;
    ASSERT_NE(set, nullptr);
    const QString name = set->GetName();

    // The register shows the set's column; its title brings up the page: the pale page with its
    // red tile.
    ASSERT_TRUE(f.Ribbon(ID_SHOW_CLASS_LIST));
    CRegHeaderCtrl* header = RegisterHeader(f.app);
    ASSERT_NE(header, nullptr);
    constexpr int kSetColumn = CRegHeaderCtrl::kFirstSetColumn;
    ASSERT_EQ(header->GetColumnSet(kSetColumn), set);
    const HeaderPicture hovered = HoveredHeaderPicture(*header, kSetColumn);
    const QImage& shown = hovered.picture;
    ASSERT_FALSE(shown.isNull()) << "no picture over the set's title";
    EXPECT_EQ(hovered.source, set);
    EXPECT_GT(ShareNear(shown, QColor(240, 240, 200)), 0.3) << "the page";
    EXPECT_GT(ShareNear(shown, QColor(200, 40, 40)), 0.02) << "its first tile";

    // Saved from the register, closed, and opened again: the set keeps its picture.
    const QString path = f.sandbox.Path() + QStringLiteral("/Class with pictures.zcr");
    CFileDialog::SetHandler([&](CFileDialog& dialog) {
        dialog.SetChosenPath(path);
        return true;
    });
    ASSERT_TRUE(f.Ribbon(ID_FILE_SAVE_AS));
    ASSERT_TRUE(QFileInfo::exists(path));
    ASSERT_TRUE(f.Ribbon(ID_FILE_CLOSE));
    FlushDeletes();
    ASSERT_EQ(f.app.FindOpenClassRegister(), nullptr);
    ASSERT_EQ(f.app.m_session.GetResultSetCount(), 0);
    f.app.OnFileOpen();
    CFileDialog::SetHandler({});
    ASSERT_EQ(f.app.m_session.GetResultSetCount(), 1);
    CRecordSet* read = f.app.m_session.GetResultSetAt(0);
    EXPECT_EQ(read->GetName(), name);
    ASSERT_TRUE(f.Ribbon(ID_SHOW_CLASS_LIST));
    header = RegisterHeader(f.app);
    ASSERT_NE(header, nullptr);
    ASSERT_EQ(header->GetColumnSet(kSetColumn), read);
    const QImage reopened = HoveredHeaderPicture(*header, kSetColumn).picture;
    ASSERT_FALSE(reopened.isNull()) << "the picture was not kept";
    EXPECT_LT(MeanDifference(reopened, shown), 8.0);
}

TEST(SessionCommands, EveryKindOfGamesSetShowsItsPageOverItsColumnInTheRegister) {
    struct Case {
        GameType game;
        WizardKind page;
        bool quizPage;
    };
    const Case cases[] = {
        {GameType::PrivatePoll, WizardKind::WordGrid, false},       // a poll set
        {GameType::PublicQuiz, WizardKind::Quiz, true},             // a question set
        {GameType::PublicOpinion, WizardKind::OpinionBoard, false}, // a link set
        {GameType::Text, WizardKind::BlankGrid, false},             // a text set
        {GameType::Answer, WizardKind::WordGrid, false},            // a medal table
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(StoredValue(c.game));
        SessionCommands f;
        f.app.SetRegisterTemplate(
            f.app.AddDocTemplate(f.app.MakeRegisterTemplate(f.app.DocumentHostsFor(*f.frame))));
        if (c.quizPage)
            FillFourAnswerQuizPage(*f.doc->m_pWall, 0, 1);
        f.doc->m_pWall->SetType(c.page);
        ASSERT_TRUE(f.StartFromRibbon(c.game));
        ASSERT_EQ(f.app.m_session.GetCurrentGameType(), c.game);
        CRecordSet* set = f.doc->m_pVotedSet;
        ASSERT_NE(set, nullptr);
        ASSERT_TRUE(f.Ribbon(ID_GAME_STOP));
        ASSERT_TRUE(f.Ribbon(ID_SHOW_CLASS_LIST));
        CRegHeaderCtrl* header = RegisterHeader(f.app);
        ASSERT_NE(header, nullptr);
        ASSERT_EQ(header->GetColumnSet(CRegHeaderCtrl::kFirstSetColumn), set);
        const HeaderPicture hovered = HoveredHeaderPicture(*header, CRegHeaderCtrl::kFirstSetColumn);
        const QImage& shown = hovered.picture;
        ASSERT_FALSE(shown.isNull()) << "no picture over the set's title";
        EXPECT_EQ(hovered.source, set);
        // The page's own background fills much of the picture.
        EXPECT_GT(ShareNear(shown, f.doc->m_pWall->m_colour.ToColor()), 0.2);
    }
}
