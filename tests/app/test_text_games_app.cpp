// The text games' texts in the whole application's text-bank pane. Thirty keypads behind the real
// first-generation driver type through the main window's session tick while the text game sends
// its answers into the bank: every message is a row of the pane. While the Joypad Text game runs,
// the teacher's click on a tile lists that tile's texts and those of no tile, and a second click
// that leaves no tile selected lists them all again. A pupil's text is listed as typed.

#include "app/StartupTestSupport.h"
#include "document/ZephkoraDoc.h"
#include "handsets/FirstGenHidReceiver.h"
#include "services/CommandIds.h"
#include "session/Chip.h"
#include "session/Interactive.h"
#include "session/SessionHost.h"
#include "session/TextResource.h"
#include "support/FakeClock.h"
#include "support/SimulatedFirstGenReceiver.h"
#include "ui/MainFrame.h"
#include "ui/SidePanes.h"
#include "ui/ZephkoraView.h"
#include "ui/games/GameDlg.h"
#include "wall/Tile.h"
#include "wall/Wall.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

constexpr int kPupils = 30;
constexpr int kLetterKey = 9; // the keypad's "2": the letters a, b, c
constexpr int kSendKey = 17;

class TextGamesApp : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        ASSERT_TRUE(app.InitInstance());
        frame = app.GetMainFrame();
        ASSERT_NE(frame, nullptr);
        doc = dynamic_cast<CZephkoraDoc*>(app.GetActiveDocument());
        ASSERT_NE(doc, nullptr);
        // The receiver the session works with: the first-generation driver on the simulated one.
        app.m_session.SetCurrentReceiver(nullptr);
        ASSERT_EQ(driver.Initialise(&app.m_session), 1);
        app.m_session.SetCurrentReceiver(&driver);
        for (int i = 0; i < 400 && driver.IsSetupPending(); ++i)
            Tick();
        ASSERT_FALSE(driver.IsSetupPending());
        frame->activateWindow();
        QCoreApplication::processEvents();
        ASSERT_TRUE(doc->ExecuteCommand(ID_MODE_SELECT));
        CWall& wall = *doc->m_pWall;
        wall.DeleteAllTiles();
        wall.m_columns = 6;
        wall.m_rows = 5;
        for (int i = 0; i < kPupils; ++i) {
            tile* t = wall.AddTile(i % 6, i / 6, 1, 1);
            t->m_faceText = QStringLiteral("idea %1").arg(i + 1);
            t->UpdateShades();
        }
        wall.UpdateAllShades();
        wall.SetType(WizardKind::BlankGrid);
        for (int id = 1; id <= kPupils; ++id)
            ASSERT_NE(app.m_session.ConnectHandset(id, -1, true, 0), nullptr);
    }
    void TearDown() override {
        if (app.m_session.GetGameDocument())
            doc->ExecuteCommand(ID_GAME_STOP);
        app.m_session.SetCurrentGame(nullptr, kIdleGameType);
        app.m_session.m_gameDocument = nullptr;
        app.m_session.SetCurrentReceiver(nullptr);
        if (frame)
            frame->close();
        app.ExitInstance();
        AppTest::TearDown();
    }

    void Tick() {
        clock.ticks += 300;
        frame->OnTimer(CMainFrame::TIMER_SESSION_POLL);
    }
    void Press(int handset, int key) {
        sim.InjectKey(handset, key);
        Tick();
    }
    // Start Game from the ribbon with the game dialog answered: the game of that type started.
    bool StartFromRibbon(GameType type) {
        auto done = std::make_shared<bool>(false);
        auto answer = std::make_shared<std::function<void()>>();
        std::weak_ptr<std::function<void()>> again = answer;
        *answer = [this, done, again, type] {
            if (*done)
                return;
            auto* dialog = dynamic_cast<CGameDlg*>(QApplication::activeModalWidget());
            if (!dialog) {
                if (auto next = again.lock())
                    QTimer::singleShot(5, *next);
                return;
            }
            dialog->SetGame(app.m_session.GetGameOfType(type));
            if (auto* start = dialog->GetDlgItem<QPushButton>(IDOK))
                start->click();
            if (dialog->isVisible())
                dialog->reject();
        };
        QTimer::singleShot(0, *answer);
        const bool ran = doc->ExecuteCommand(ID_GAME_START);
        *done = true;
        return ran && app.m_session.GetGameDocument() == doc;
    }
    CListCtrl2* List() const { return frame->GetTextBank()->List(); }
    // The texts the pane lists, in alphabetical order.
    QStringList Listed() const {
        QStringList texts;
        for (int row = 0; row < List()->count(); ++row)
            if (!List()->IsHeader(row))
                texts << List()->item(row)->text();
        texts.sort();
        return texts;
    }

    TestSandbox sandbox;
    FakeClock clock;
    SimulatedFirstGenReceiver sim;
    CZephkoraApp app;
    CInterface_KV1_HID driver;
    CMainFrame* frame = nullptr;
    CZephkoraDoc* doc = nullptr;
};

} // namespace

TEST_F(TextGamesApp, EveryMessageSentIntoTheBankIsARowOfThePane) {
    app.m_session.SetTextEntryChoice(1);
    ASSERT_TRUE(StartFromRibbon(GameType::Text));
    CSearchBar* pane = frame->GetTextBank();
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->GetListMode(), 1);
    EXPECT_TRUE(Listed().isEmpty());
    for (int id = 1; id <= kPupils; ++id) {
        Press(id, kLetterKey);
        Press(id, kSendKey);
        // Sent again with nothing typed: no row.
        Press(id, kSendKey);
    }
    ASSERT_EQ(app.m_textBank.size(), kPupils);
    // One row per message under the handsets' header: the message, and as its tooltip the
    // entry's description, which holds the message.
    ASSERT_EQ(List()->count(), kPupils + 1);
    EXPECT_TRUE(List()->IsHeader(0));
    QStringList rows, entries;
    for (int row = 1; row <= kPupils; ++row)
        rows << List()->item(row)->text() + '|' + List()->TipText(row);
    for (const CTextResource* entry : app.m_textBank) {
        EXPECT_FALSE(entry->m_text.isEmpty());
        EXPECT_TRUE(entry->m_description.contains(entry->m_text));
        entries << entry->m_text + '|' + entry->m_description;
    }
    rows.sort();
    entries.sort();
    EXPECT_EQ(rows, entries);
    ASSERT_TRUE(doc->ExecuteCommand(ID_GAME_STOP));
    EXPECT_EQ(pane->GetListMode(), 0);
}

TEST_F(TextGamesApp, AClickOnATileListsItsJoypadTextsInThePane) {
    CGame* game = app.m_session.GetGameOfType(GameType::JoypadText);
    ASSERT_NE(game, nullptr);
    app.m_session.SetCurrentGame(game, GameType::JoypadText);
    app.m_session.m_gameDocument = doc;
    ASSERT_TRUE(app.m_session.IsJoypadTextGameCurrent());
    CWall& wall = *doc->m_pWall;
    tile* first = wall.GetTile(0);
    tile* second = wall.GetTile(7);
    // The texts reach the bank as the receivers hand them over, through the session's host.
    auto send = [&](int handset, const QString& text, tile* t) {
        CChip* chip = app.m_session.FindChip(handset);
        ASSERT_NE(chip, nullptr);
        chip->m_text = text;
        app.m_session.GetHost().AddTextBankEntry(std::make_unique<CTextResource>(*chip, t));
        chip->m_text.clear();
    };
    send(3, QStringLiteral("lava"), first);
    send(4, QStringLiteral("ash"), second);
    send(5, QStringLiteral("<b>plain</b>"), nullptr);
    send(3, QStringLiteral("magma"), first);
    EXPECT_EQ(app.CountTextBankEntries(first), 2);

    auto* view = dynamic_cast<CZephkoraView*>(doc->GetFirstView());
    ASSERT_NE(view, nullptr);
    // The class register comes forward once the receiver is set up; the teacher goes back to the
    // activity's tab.
    view->GetParentFrame()->ActivateFrame();
    view->RedrawNow();
    // Clicks reach the wall only once the view is active and laid out.
    ASSERT_TRUE(PumpUntil(
        [&] { return view->m_bActive == 1 && doc->m_bRelaid == 0 && !doc->m_rcWall.IsRectEmpty(); }));
    clock.ticks += 2000; // past the input guard of a new document
    const CRect& area = doc->m_rcWall;
    auto centre = [&](const tile* t) {
        return QPoint(area.left + (2 * t->m_column + 1) * area.Width() / (2 * wall.m_columns),
                      area.top + (2 * t->m_row + 1) * area.Height() / (2 * wall.m_rows));
    };
    auto click = [&](const QPoint& at) {
        clock.ticks += 1000;
        QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, at);
        QCoreApplication::processEvents();
    };

    click(centre(first));
    ASSERT_EQ(wall.GetSingleSelectedTile(), first);
    EXPECT_EQ(Listed(), (QStringList{"<b>plain</b>", "lava", "magma"}));

    click(centre(second));
    ASSERT_EQ(wall.GetSingleSelectedTile(), second);
    EXPECT_EQ(Listed(), (QStringList{"<b>plain</b>", "ash"}));

    // Texts sent while the second tile is selected: listed only when they are for it or for none.
    send(4, QStringLiteral("smoke"), second);
    send(5, QStringLiteral("crater"), first);
    EXPECT_EQ(Listed(), (QStringList{"<b>plain</b>", "ash", "smoke"}));

    // A second click on the selected tile leaves none selected: every text again.
    click(centre(second));
    ASSERT_EQ(wall.GetSingleSelectedTile(), nullptr);
    EXPECT_EQ(Listed(), (QStringList{"<b>plain</b>", "ash", "crater", "lava", "magma", "smoke"}));
}
