#pragma once
// Handset games on activities in the main window: the application's services with the sounds and
// log lines written down, and a main window with the session engine, a receiver driver of the
// test's kind, a fake clock and three connected handsets, whose tests press the ribbon's commands
// and answer the game dialog.

#include "ViewTestSupport.h"
#include "services/CommandIds.h"
#include "support/GuardedLog.h"
#include "support/Printers.h"

#include "platform/framework/CommandRouter.h"
#include "results/ChoiceSet.h"
#include "results/MedalSet.h"
#include "results/ResultsHost.h"
#include "results/TextSet.h"
#include "session/Chip.h"
#include "session/Game.h"
#include "session/Interactive.h"
#include "support/FakeClock.h"
#include "support/MedalLog.h"
#include "support/RecordingDriver.h"
#include "ui/Ribbon.h"
#include "ui/games/GameDlg.h"
#include "wall/Tile.h"
#include "wall/Wall.h"
#include "wizard/WizardSettings.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <memory>

// Seconds of the main window's session timer with nobody at the desk: it fires until the clock
// (a stepping one in the tests that call this) has moved on that far.
inline void RunSessionTimerFor(CMainFrame& frame, int seconds) {
    const uint32_t end = GetTickCount() + uint32_t(seconds) * 1000;
    while (int32_t(GetTickCount() - end) < 0)
        frame.OnTimer(CMainFrame::TIMER_SESSION_POLL);
}

// Puts every chip of the session where it is moving to, as when its move has ended, so that a
// picture of the page shows the chips at their places.
inline void PlaceChipsAtTheirTargets(CInteractive& session) {
    for (int i = 0; i < session.GetChipCount(); ++i) {
        CChip* chip = session.GetChip(i);
        chip->m_x = chip->m_targetX;
        chip->m_y = chip->m_targetY;
        chip->m_size = chip->m_targetSize;
        chip->m_moving = 0;
    }
}

// A quiz page of four answers: the question across the top, the answers (roles 10..13) named by
// letter and page, the right one with a cover text, and the tile that closes the answers' roles.
inline void FillFourAnswerQuizPage(CWall& wall, int page, int right) {
    wall.DeleteAllTiles();
    wall.SetType(WizardKind::Quiz);
    wall.m_columns = 4;
    wall.m_rows = 3;
    tile* question = wall.AddTile(0, 0, 4, 1);
    question->m_code = 30;
    question->m_faceText = QStringLiteral("Question %1").arg(page + 1);
    for (int i = 0; i < 4; ++i) {
        tile* t = wall.AddTile(i, 1, 1, 1);
        t->m_code = 10 + i;
        t->m_faceText = QStringLiteral("%1%2").arg(QChar(char16_t(u'A' + i))).arg(page + 1);
        if (i == right)
            t->m_coverText = QStringLiteral("right");
    }
    wall.AddTile(0, 2, 1, 1)->m_code = 23;
    wall.UpdateAllShades();
}

// A blank grid of two rows of three word tiles, named in reading order (UTF-8); dress, when given,
// sets up each tile further once it holds its name.
inline void FillSixWordPage(CWall& wall, const char* const (&names)[6],
                            const std::function<void(tile&, int)>& dress = {}) {
    wall.DeleteAllTiles();
    wall.m_columns = 3;
    wall.m_rows = 2;
    for (int i = 0; i < 6; ++i) {
        tile* t = wall.AddTile(i % 3, i / 3, 1, 1);
        t->m_faceText = QString::fromUtf8(names[i]);
        if (dress)
            dress(*t, i);
    }
    wall.UpdateAllShades();
    wall.SetType(WizardKind::BlankGrid);
}

// Start Game from the ribbon with the game dialog answered: the game of that type chosen (None keeps
// the dialog's proposal) and the start button pressed, or the dialog cancelled. True when the
// command ran.
inline bool StartGameFromRibbon(CInteractive& session, GameType type = GameType::None, bool press = true,
                                bool* dialogShown = nullptr) {
    struct Answer {
        bool shown = false;
        bool done = false;
    };
    auto state = std::make_shared<Answer>();
    auto answer = std::make_shared<std::function<void()>>();
    std::weak_ptr<std::function<void()>> again = answer;
    *answer = [&session, state, again, type, press] {
        if (state->done)
            return;
        auto* dialog = dynamic_cast<CGameDlg*>(QApplication::activeModalWidget());
        if (!dialog) {
            if (auto next = again.lock())
                QTimer::singleShot(5, *next);
            return;
        }
        state->shown = true;
        if (type != GameType::None)
            dialog->SetGame(session.GetGameOfType(type));
        if (auto* start = dialog->GetDlgItem<QPushButton>(IDOK); press && start)
            start->click();
        if (dialog->isVisible())
            dialog->reject();
    };
    QTimer::singleShot(0, *answer);
    const bool ran = CCommandRouter::Instance().ExecuteIfEnabled(ID_GAME_START);
    state->done = true;
    if (dialogShown)
        *dialogShown = state->shown;
    return ran;
}

// The ribbon's five play-variant buttons as the teacher sees them after the window's update, one
// pair of marks each: "e" when it can be pressed ("-" greyed), then "x" when ticked ("." not).
inline QString PlayVariantButtons(CMainFrame& frame) {
    CCommandRouter::Instance().UpdateAll();
    QStringList shown;
    for (UINT id = ID_PLAY_MODE_FIRST; id < ID_PLAY_MODE_FIRST + UINT(CZephkoraDoc::kPlayModes); ++id) {
        const auto* button = frame.GetRibbonBar()->Find<QAbstractButton>(id);
        if (!button)
            return QStringLiteral("no button %1").arg(id);
        shown << QStringLiteral("%1%2")
                     .arg(button->isEnabled() ? 'e' : '-')
                     .arg(button->isChecked() ? 'x' : '.');
    }
    return shown.join(QLatin1Char(' '));
}

// The application's services with the sounds and log lines written down.
class ServicesSpy : public CAppServices {
public:
    // Installed over the application's services while it lives.
    explicit ServicesSpy(CZephkoraApp& app) : m_app(app) {}
    void WriteLog(const QString& text, LogStart start) override {
        log.Append(text);
        m_app.WriteLog(text, start);
    }
    void WriteLogOnce(const QString& text) override { log.Append(text); }
    void PlaySound(int number, int volume, int pan, int frequency) override {
        sounds << QStringLiteral("%1 %2 %3 %4").arg(number).arg(volume).arg(pan).arg(frequency);
    }
    bool PlaySoundFile(const QString&, QString*) override { return false; }
    bool NeedsWideScriptFont() const override { return m_app.NeedsWideScriptFont(); }
    CScheme* GetRandomListScheme() const override { return m_app.GetRandomListScheme(); }
    QString GetTempFolder() const override { return m_app.GetTempFolder(); }
    int GetManualChannel() const override { return m_app.GetManualChannel(); }
    CWebAccount* WebAccount() override { return m_app.WebAccount(); }
    int GetHandsetChannel() const override { return m_app.GetHandsetChannel(); }
    void SetHandsetChannel(int channel) override { m_app.SetHandsetChannel(channel); }
    const CTranslation& GetTranslation() const override { return m_app.GetTranslation(); }
    void ClearTextBank() override {
        ++textBankClears;
        m_app.ClearTextBank();
    }
    int CountTextBankEntries(const tile* t) const override { return m_app.CountTextBankEntries(t); }
    void RefillTextBankPane(const tile* t) override { m_app.RefillTextBankPane(t); }

    GuardedLog log;
    QStringList sounds;
    int textBankClears = 0;

private:
    CZephkoraApp& m_app;
    const InstalledSlot<CAppServices>::Installer m_installed{*this};
};

// What the results side asked the main window to show: "ShowAnalysis <grouping> <page>".
class AnalysisRecorder : public CResultsHost {
public:
    void ShowAnalysis(CRecordSet* set, AnalysisGrouping grouping, int page) override {
        if (set)
            calls << QStringLiteral("ShowAnalysis %1 %2")
                         .arg(QString::fromStdString(NameOf(grouping)))
                         .arg(page);
    }
    QStringList calls;
};

template <class Driver> struct SessionFixture : ViewFixture {
    FakeClock clock;
    Driver driver;
    ServicesSpy spy{app};
    CZephkoraDoc* doc = nullptr;

    // In the language of the code given (a first start after the language was chosen), else as
    // the settings say.
    explicit SessionFixture(const char* language = nullptr) : ViewFixture(true, language) {
        frame->AttachSession(&app.m_session);
        driver.Initialise(&app.m_session);
        app.m_session.SetCurrentReceiver(&driver);
        doc = NewActivity(WizardKind::WordGrid);
        for (int id : {3, 4, 5})
            app.m_session.ConnectHandset(id, -1, true, 0);
        spy.sounds.clear();
    }
    ~SessionFixture() {
        SetMessageBoxHandler({});
        // A game still running stops on a clock that moves: a real receiver's driver waits on it
        // for the new session that stopping starts, whatever clock is left in place (the fixture's
        // stands, and a test's own clock has ended before its fixture).
        const SteppingClock stopping(5);
        for (CZephkoraDoc* d : app.GetLiveActivities())
            if (d->IsVoting() && app.m_session.GetGameDocument() == d)
                d->StopGame(0);
        app.m_session.SetCurrentReceiver(nullptr);
        frame->AttachSession(nullptr);
    }

    // One poll of the session: the clock moves on by the poll timer's interval, then the main
    // window's timer fires (or, given a document, the session polls on it, as its window does).
    void Tick(CDocument* active = nullptr) {
        clock.ticks += 300;
        if (active)
            app.m_session.PollTick(active);
        else
            frame->OnTimer(CMainFrame::TIMER_SESSION_POLL);
    }

    // A new activity, active, whose page is a wall of the kind with three tiles.
    CZephkoraDoc* NewActivity(WizardKind kind) {
        app.OnFileNew();
        auto* made = dynamic_cast<CZephkoraDoc*>(frame->GetActiveDocument());
        EXPECT_NE(made, nullptr);
        if (made) {
            made->m_pWall->DeleteAllTiles();
            FillSamplePage(*made->m_pWall);
            made->m_pWall->SetType(kind);
        }
        return made;
    }

    // ===== the sets the games record in
    // The set the game records in, as the document and the session hold it.
    CRecordSet* Set() const { return app.m_session.GetResultSet(); }
    CChoiceSet* Choices() const { return dynamic_cast<CChoiceSet*>(Set()); }
    CMedalSet* MedalTable() const { return dynamic_cast<CMedalSet*>(Set()); }
    CTextSet* Texts() const { return dynamic_cast<CTextSet*>(Set()); }
    // The medals the current table gained since the log was last emptied, in the order the
    // pupils earned them ("AwardMedal <pupil> <item>", "RecordSecondMedal <pupil> <item>").
    QStringList MedalCalls() {
        medalLog.Observe(Set());
        return medalLog.calls;
    }
    void ClearMedalCalls() {
        medalLog.Observe(Set());
        medalLog.calls.clear();
    }
    // How many medals of the first (right) or second (wrong) list the table awarded.
    int MedalTotal(int list) const {
        const CMedalSet* table = MedalTable();
        return !table ? 0 : list == 0 ? table->m_firstTotal : table->m_secondTotal;
    }
    // The pupil's choice in the choice set's record of the item, -1 none.
    int RecordedChoice(int item, const CChip* chip) const {
        CChoiceSet* set = Choices();
        const CRecord* record = set ? set->GetRecord(item) : nullptr;
        if (!record || !chip || !chip->GetStudent())
            return -1;
        const auto& entries = record->GetEntries();
        const auto found = entries.find(chip->GetStudent()->m_id);
        return found == entries.end() ? -1 : found->second.m_answerIndex;
    }
    CMedalLog medalLog;
    AnalysisRecorder analysis;
    const InstalledSlot<CResultsHost>::Installer analysisInstalled{analysis};
    // ===== end of the sets the games record in

    // The command as a ribbon control sends it: only when its update enables it.
    bool Ribbon(UINT id) { return CCommandRouter::Instance().ExecuteIfEnabled(id); }
    bool Enabled(UINT id) {
        CCmdUI ui(id);
        CCommandRouter::Instance().UpdateCommand(ui);
        return ui.enabled;
    }
    bool Checked(UINT id) {
        CCmdUI ui(id);
        CCommandRouter::Instance().UpdateCommand(ui);
        return ui.checked != 0;
    }

    // Start Game from the ribbon with the game dialog answered: the game of that type chosen
    // (-1 keeps the dialog's proposal) and the start button pressed, or the dialog cancelled.
    bool StartFromRibbon(GameType type = GameType::None, bool press = true, bool* dialogShown = nullptr) {
        const bool ran = StartGameFromRibbon(app.m_session, type, press, dialogShown);
        return ran && app.m_session.GetGameDocument() == frame->GetActiveDocument();
    }
};
