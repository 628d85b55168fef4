// Handset games' windows on a teacher's desktop (the X server with its window manager that
// test_overlay.cpp starts for the whole run): on the creation wizard's page of every kind that
// proposes the joypad answer game, a colour handset behind the real colour driver answers a tile
// with the answer the page gives it; the page behind the game dialog follows the tile numbers the
// teacher toggles in its preview; and Pause is not left checked once its activity closed. Skipped
// without a display (run under xvfb-run).

#include "app/SessionTestSupport.h"
#include "handsets/SessionReceivers.h"

#include "DesktopSupport.h"
#include "services/CommandIds.h"

#include "games/JoypadAnswer.h"
#include "handsets/KV2Receiver.h"
#include "support/SimulatedColourReceiver.h"
#include "ui/Ribbon.h"
#include "wall/Tile.h"
#include "wall/Wall.h"
#include "wizard/CreateDlg.h"
#include "wizard/Generators.h"
#include "wizard/WizardSettings.h"

#include <QAbstractButton>
#include <QMouseEvent>
#include <QTabBar>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

namespace {

// The colour receiver on the other side of the transport, there before the session looks for it.
struct ColourReceiverHolder {
    SimulatedColourReceiver sim;
};

constexpr int kColourRight = 3;
constexpr int kColourDown = 11;
constexpr int kColourUp = 13;
constexpr int kColourLeft = 19;
constexpr int kColourAction = 32;
constexpr int kColourHandset = 9;

struct ColourJoypadAnswers : ColourReceiverHolder, SessionFixture<CRecordingDriver> {
    SteppingClock steps{5};

    ColourJoypadAnswers() {
        app.m_session.SetCurrentReceiver(nullptr);
        app.m_session.ConnectReceiver();
        EXPECT_TRUE(app.m_session.IsColourReceiver());
        for (int i = 0; i < 400 && Colour().IsSetupPending(); ++i)
            Tick();
        EXPECT_TRUE(WaitUntil([&] { return Colour().GetIncomingCount() >= 1; }));
        Tick();
        // Back to the activity in case the register came forward.
        frame->MDIActivate(doc->GetFirstView()->GetParentFrame());
        app.m_session.ConnectHandset(kColourHandset, -1, true, 0);
    }
    ~ColourJoypadAnswers() {
        SetMessageBoxHandler({});
        if (app.m_session.GetGameDocument())
            doc->StopGame(0);
        app.m_session.ShutdownReceiver();
    }
    CInterface_KV2_HID& Colour() { return ColourReceiverOf(app.m_session); }
    void Tick() {
        steps.now += 300;
        frame->OnTimer(CMainFrame::TIMER_SESSION_POLL);
    }
    void Deliver(const std::function<void()>& inject) {
        const size_t before = Colour().GetIncomingCount();
        inject();
        ASSERT_TRUE(WaitUntil([&] { return Colour().GetIncomingCount() >= before + 1; }));
        Tick();
    }
    void Press(int key) {
        Deliver([&] { sim.InjectKeys({{kColourHandset, key}}); });
    }
    CChip* Pupil() const { return app.m_session.FindChip(kColourHandset); }
    // Arrow keys until the pupil's chip stands on the tile.
    bool WalkTo(const tile* target) {
        CWall* wall = doc->m_pWall;
        for (int step = 0; step < 200; ++step) {
            CChip* chip = Pupil();
            if (!chip->IsOnWall()) {
                Press(kColourRight);
                continue;
            }
            if (chip->GetGameScreen() ==
                GameScreen::AnswerResult) // a result is shown: any key goes back to the map
                Press(kColourRight);
            if (wall->GetTileAt(chip->m_column, chip->m_row) == target)
                return true;
            const int key = chip->m_column < target->m_column                           ? kColourRight
                            : chip->m_column >= target->m_column + target->m_columnSpan ? kColourLeft
                            : chip->m_row < target->m_row                               ? kColourDown
                                                                                        : kColourUp;
            Press(key);
        }
        return false;
    }
};

} // namespace

TEST(GameWindows, EachKindThatProposesTheJoypadAnswerGameTakesTheAnswerItsTilesHold) {
    if (!X11Overlay::IsAvailable())
        GTEST_SKIP() << "no X display (run under xvfb-run)";
    // The wizard's own sample page of every kind whose proposed game is the joypad answer game.
    for (WizardKind kind : {WizardKind::WordSearch, WizardKind::GroupSort, WizardKind::HiddenLetters,
                            WizardKind::Sums, WizardKind::StyledGrid}) {
        SCOPED_TRACE(StoredValue(kind));
        ColourJoypadAnswers f;
        CWizardSettings settings;
        CCreateDlg::FillSampleRecord(settings, kind);
        settings.kind = kind;
        ASSERT_TRUE(GenerateFromWizard(*f.doc->m_pWall, settings));
        ASSERT_EQ(f.app.m_session.GetDefaultGame(kind)->GetType(), GameType::JoypadAnswer);
        ASSERT_TRUE(f.StartFromRibbon());
        ASSERT_EQ(f.app.m_session.GetRunningGameType(), GameType::JoypadAnswer);
        CWall& wall = *f.doc->m_pWall;

        // The tile to answer: on a word search an end letter of a word, which the action key
        // claims; elsewhere a tile with an answer, typed as the page gives it: its cover text
        // (a sum's result, a group's name) when it has one, else the text its reveal shows.
        const tile* target = nullptr;
        QString answer;
        for (const tile* t : wall.Tiles()) {
            if (kind == WizardKind::WordSearch) {
                if (t->m_code < 500)
                    continue;
                int inBlock = 0;
                for (const tile* near : wall.Tiles())
                    inBlock += near->m_code == t->m_code && std::abs(near->m_column - t->m_column) <= 1 &&
                               std::abs(near->m_row - t->m_row) <= 1;
                if (inBlock == 2) {
                    target = t;
                    break;
                }
                continue;
            }
            answer = t->m_coverText.isEmpty() ? JoypadAnswer::HiddenText(*t) : t->m_coverText;
            if (!answer.trimmed().isEmpty()) {
                target = t;
                break;
            }
        }
        ASSERT_NE(target, nullptr);
        ASSERT_TRUE(f.WalkTo(target));
        if (kind == WizardKind::WordSearch)
            f.Press(kColourAction);
        else
            f.Deliver([&] { f.sim.InjectText(kColourHandset, 1, 1, 1, answer.toUtf8()); });
        EXPECT_EQ(f.Pupil()->m_gameCounters[0], 1)
            << target->m_faceText.toStdString() << " / " << answer.toStdString();
        EXPECT_EQ(f.Pupil()->m_gameCounters[1], 0);
    }
}

TEST(GameWindows, ThePageBehindTheGameDialogFollowsTheNumbersToggledInItsPreview) {
    if (!X11Overlay::IsAvailable())
        GTEST_SKIP() << "no X display (run under xvfb-run)";
    SessionFixture<CRecordingDriver> f;
    CZephkoraView* view = f.ViewOf(f.doc);
    ASSERT_NE(view, nullptr);
    // A press and a release where a real pointer would reach inside the dialog.
    auto click = [](QWidget* window, QPoint at) {
        QWidget* target = window->childAt(at);
        if (!target)
            target = window;
        const QPoint local = target->mapFrom(window, at);
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, QPointF(local), QPointF(target->mapToGlobal(local)), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                              Qt::NoModifier);
            QApplication::sendEvent(target, &event);
        }
    };
    int differing = -1;
    QList<int> numbers;
    bool acted = false;
    std::function<void()> act;
    act = [&] {
        auto* dialog = dynamic_cast<CGameDlg*>(QApplication::activeModalWidget());
        if (!dialog) {
            QTimer::singleShot(5, act);
            return;
        }
        acted = true;
        QTabBar* tabs = dialog->GetTabBar();
        click(dialog, tabs->mapTo(dialog, tabs->tabRect(1).center()));
        QWidget* preview = dialog->GetDlgItem(CGameDlg::IDC_PREVIEW);
        if (preview && preview->isVisible()) {
            // The second tile of the sample page (cells 3..4 of row 1..2 of 8 x 6) loses its number.
            const QRect r = preview->geometry();
            click(dialog, QPoint(r.left() + 4 * r.width() / 8, r.top() + 2 * r.height() / 6));
            for (const tile* t : f.doc->m_pWall->Tiles())
                numbers << t->m_number;
            const QImage shown = view->Surface().copy();
            view->repaint();
            const QImage fresh = view->Surface().copy();
            differing = 0;
            for (int y = 0; y < fresh.height(); ++y)
                for (int x = 0; x < fresh.width(); ++x)
                    differing += shown.pixel(x, y) != fresh.pixel(x, y) ? 1 : 0;
        }
        dialog->reject();
    };
    QTimer::singleShot(0, act);
    f.Ribbon(ID_GAME_START);
    ASSERT_TRUE(acted);
    EXPECT_EQ(numbers, (QList<int>{1, 0, 2}));
    // The page behind the dialog shows the numbers as the wall now has them.
    EXPECT_EQ(differing, 0);
}

TEST(GameWindows, PauseIsNotLeftCheckedWhenThePausedActivityCloses) {
    if (!X11Overlay::IsAvailable())
        GTEST_SKIP() << "no X display (run under xvfb-run)";
    SessionFixture<CRecordingDriver> f;
    ASSERT_TRUE(f.StartFromRibbon(GameType::PrivatePoll));
    auto* ribbon = f.frame->GetRibbonBar();
    auto* pause = ribbon ? ribbon->Find<QAbstractButton>(ID_GAME_PAUSE) : nullptr;
    ASSERT_NE(pause, nullptr);
    CCommandRouter::Instance().UpdateAll();
    pause->click();
    ASSERT_EQ(f.app.m_session.GetMode(), SessionMode::Paused);
    ASSERT_TRUE(pause->isChecked());

    // The teacher closes the activity while the game is paused: nothing is open any more.
    // Stopping the game is agreed to; the activity is not saved.
    SetMessageBoxHandler(
        [](const QString&, UINT type) { return (type & 0xF) == MB_YESNOCANCEL ? IDNO : IDYES; });
    f.app.CloseAllDocuments(false);
    FlushDeletes();
    QCoreApplication::processEvents();
    ASSERT_EQ(f.frame->GetActiveDocument(), nullptr);
    CCommandRouter::Instance().UpdateAll();
    EXPECT_FALSE(pause->isChecked());
    EXPECT_FALSE(pause->isEnabled());
    EXPECT_FALSE(CCommandRouter::Instance().FindAction(ID_GAME_PAUSE)->isChecked());
}
