// The main window's keys and popups as a teacher meets them: the accelerators wherever the focus
// lies in the window (after a dialog, after a click on the ribbon), the notes' line break, a colour
// picked from the page's menu, the tile menu over a fresh page, the tile button of another
// activity, and greyed ribbon buttons.

#include "ViewTestSupport.h"
#include "support/WaitForEvent.h"

#include "document/DocInputHost.h"
#include "platform/framework/CommandRouter.h"
#include "platform/framework/FileDialog.h"
#include "services/CommandIds.h"
#include "support/FakeClock.h"
#include "ui/MainFrameInput.h"
#include "ui/NotesDlg.h"
#include "ui/framework/RibbonBar.h"
#include "ui/framework/RibbonControls.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWidgetAction>
#include <QWindow>

namespace {

QAction* Act(UINT id) {
    QAction* action = CCommandRouter::Instance().Action(id);
    CCommandRouter::Instance().UpdateAction(id);
    return action;
}

// Runs answer on the first modal dialog of type D that opens while the caller's step runs.
template <class D> void Answer(std::function<void(D&)> answer) {
    QTimer::singleShot(0, [answer] {
        if (auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget()))
            answer(*dialog);
    });
}

struct FrameFocus : ::testing::Test {
    FakeClock clock;
    ViewFixture f{true};
    CFrameDocInputHost* host = nullptr;
    CZephkoraDoc* doc = nullptr;
    CZephkoraView* view = nullptr;
    QStringList saveDialogs;

    void SetUp() override {
        host = &f.frame->GetInputHost();
        ASSERT_NE(host, nullptr);
        f.app.OnFileNew();
        doc = dynamic_cast<CZephkoraDoc*>(f.frame->GetActiveDocument());
        ASSERT_NE(doc, nullptr);
        view = f.ViewOf(doc);
        FillSamplePage(*doc->m_pWall);
        doc->UpdateStatus();
        view->RedrawNow();
        ASSERT_TRUE(PumpUntil([&] { return !doc->m_rcWall.IsRectEmpty() && doc->m_bRelaid == 0; }));
        clock.ticks += 2000; // past the input guard of a new document
        f.frame->activateWindow();
        ASSERT_TRUE(PumpUntil([&] { return f.frame->isActiveWindow(); }));
        // Ctrl+S of an untitled activity asks where to save: the dialog is written down, not shown.
        CFileDialog::SetHandler([this](CFileDialog& dialog) {
            saveDialogs << dialog.GetInitialFileName();
            return false;
        });
    }
    void TearDown() override {
        CFileDialog::SetHandler({});
        if (host)
            host->ClosePopupMenu();
        FlushDeletes();
    }

    // A key as the window system delivers it: to the widget that has the focus now, or to the
    // window when none has.
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* target = QApplication::focusWidget();
        if (!target)
            target = QApplication::activeWindow();
        ASSERT_NE(target, nullptr) << "no window takes keys";
        QTest::keyClick(target, key, modifiers);
    }
    // F2 (the mark mode) and F1 (the select mode) switch the mode; Ctrl+S asks where to save.
    void ExpectKeysWork(const char* where) {
        doc->m_mode = DrawMode::Select;
        Key(Qt::Key_F2);
        EXPECT_EQ(doc->m_mode, DrawMode::Mark) << where;
        Key(Qt::Key_F1);
        EXPECT_EQ(doc->m_mode, DrawMode::Select) << where;
        // Save is offered for a changed activity only.
        doc->SetModifiedFlag();
        saveDialogs.clear();
        Key(Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(saveDialogs.size(), 1) << where;
    }
    QPoint Centre(const tile* t) const {
        const CPoint c = t->m_rect.CenterPoint();
        return QPoint(c.x, c.y);
    }
};

} // namespace

TEST_F(FrameFocus, TheKeysWorkAfterTheNotesDialogClosesAndTheViewHasTheFocusAgain) {
    view->setFocus();
    ExpectKeysWork("page");
    Answer<CNotesDlg>([](CNotesDlg& d) { d.reject(); });
    Act(ID_ACTIVITY_NOTES)->trigger();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // The window system may take a moment to make the window active again.
    EXPECT_TRUE(PumpUntil([&] { return QApplication::focusWidget() == view; }));
    ExpectKeysWork("after the notes");
}

TEST_F(FrameFocus, TheKeysWorkAfterAClickOnTheRibbon) {
    CZephkoraRibbonBar* ribbon = f.frame->GetRibbonBar();
    QTabBar* tabs = ribbon->Tabs();
    ASSERT_NE(tabs, nullptr);
    view->setFocus();
    // A click on another tab, then on a button of it.
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(1).center());
    QCoreApplication::processEvents();
    ExpectKeysWork("after a tab");
    auto* button = ribbon->Find<QToolButton>(ID_MODE_MARK);
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    QCoreApplication::processEvents();
    ExpectKeysWork("after a button");
}

TEST_F(FrameFocus, CtrlEnterInTheNotesStartsANewLineAndEnterConfirms) {
    Answer<CNotesDlg>([](CNotesDlg& d) {
        auto* edit = d.GetDlgItem<QPlainTextEdit>(CNotesDlg::IDC_NOTES);
        edit->setFocus();
        QTest::keyClicks(edit, "Rain");
        QTest::keyClick(edit, Qt::Key_Return, Qt::ControlModifier);
        QTest::keyClicks(edit, "Snow");
        QTest::keyClick(edit, Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier);
        QTest::keyClicks(edit, "Hail");
        EXPECT_TRUE(d.isVisible()) << "Ctrl+Enter does not confirm";
        QTest::keyClick(edit, Qt::Key_Return);
    });
    Act(ID_ACTIVITY_NOTES)->trigger();
    EXPECT_EQ(doc->m_wizard.notes, QStringLiteral("Rain\nSnow\nHail"));
}

TEST_F(FrameFocus, AColourPickedFromThePageMenuClosesTheMenuAndTheNextKeysReachTheWindow) {
    const QPoint free(doc->m_rcWall.left + 5, doc->m_rcWall.bottom - 5);
    QTest::mouseClick(view, Qt::RightButton, Qt::NoModifier, free);
    QMenu* menu = host->OpenMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->isVisible());
    QAction* opener = nullptr;
    for (QAction* action : menu->actions())
        if (action->data().toUInt() == ID_BACKGROUND_COLOUR)
            opener = action;
    ASSERT_NE(opener, nullptr);
    ASSERT_NE(opener->menu(), nullptr);
    menu->setActiveAction(opener);
    QTest::keyClick(menu, Qt::Key_Right);
    QMenu* colours = opener->menu();
    ASSERT_TRUE(PumpUntil([&] { return colours->isVisible(); }));
    auto* grid = qobject_cast<QWidgetAction*>(colours->actions().first())->defaultWidget();
    ASSERT_NE(grid, nullptr);
    // The first swatch: the first grey.
    QTest::mouseClick(grid, Qt::LeftButton, Qt::NoModifier, QPoint(8, 8));
    EXPECT_EQ(doc->m_pWall->m_colour.GetColorRef(), f.frame->m_backgroundColours.value(0));
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_FALSE(menu->isVisible());
    ExpectKeysWork("after a colour from the menu");
}

TEST_F(FrameFocus, TheTileButtonOfOneActivityGoesWhenAnotherComesToTheFront) {
    doc->ExecuteCommand(ID_MODE_OBJECT_SELECT);
    tile* t = doc->m_pWall->Tiles().first();
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, Centre(t));
    ASSERT_EQ(doc->m_pWall->GetSingleSelectedTile(), t);
    QPointer<CRibbonMiniToolBar> button = host->OpenMiniToolBar();
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isVisible());
    f.app.OnFileNew();
    ASSERT_NE(f.frame->GetActiveDocument(), doc);
    FlushDeletes();
    EXPECT_TRUE(button.isNull() || !button->isVisible());
    EXPECT_EQ(host->OpenMiniToolBar(), nullptr);
}

TEST_F(FrameFocus, AGreyedRibbonButtonWithoutAPictureShowsGreyedText) {
    // A ribbon button with a text and no picture, drawn enabled and greyed.
    QToolButton* plain = nullptr;
    for (QToolButton* b : f.frame->GetRibbonBar()->findChildren<QToolButton*>())
        if (b->icon().isNull() && !b->text().isEmpty() && b->isVisibleTo(f.frame) && b->width() > 20)
            plain = b;
    ASSERT_NE(plain, nullptr);
    const QColor text = plain->palette().color(QPalette::Active, QPalette::ButtonText);
    const auto textPixels = [&](bool enabled) {
        plain->setEnabled(enabled);
        const QImage shot = plain->grab().toImage();
        int n = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                if (Near(shot.pixelColor(x, y), text, 16))
                    ++n;
        return n;
    };
    EXPECT_GT(textPixels(true), 0) << plain->text().toStdString();
    EXPECT_EQ(textPixels(false), 0) << plain->text().toStdString();
    plain->setEnabled(true);
}

TEST_F(FrameFocus, TheTileMenuOpensOverThePageDrawnWithTheTileSelected) {
    // Another tile is selected first, with its button beside it.
    doc->ExecuteCommand(ID_MODE_OBJECT_SELECT);
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, Centre(doc->m_pWall->Tiles()[0]));
    ASSERT_NE(host->OpenMiniToolBar(), nullptr);
    tile* t = doc->m_pWall->Tiles()[1];
    ASSERT_FALSE(doc->m_pWall->IsTileSelected(t));
    QTest::mouseClick(view, Qt::RightButton, Qt::NoModifier, Centre(t));
    ASSERT_NE(host->OpenMenu(), nullptr);
    ASSERT_TRUE(doc->m_pWall->IsTileSelected(t));
    // What the window shows of the page while the menu is open, against the page drawn now.
    const QPoint at = view->mapTo(f.frame, QPoint(0, 0));
    const QImage shown = f.frame->screen()
                             ->grabWindow(f.frame->winId(), at.x(), at.y(), view->width(), view->height())
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    QImage fresh(view->size(), QImage::Format_RGB32);
    {
        QPainter p(&fresh);
        doc->DrawPage(p, view->GetClientRect(), view->MainWindowDrawContext());
    }
    ASSERT_EQ(shown.size(), fresh.size());
    int differing = 0;
    for (int y = 0; y < fresh.height(); ++y)
        for (int x = 0; x < fresh.width(); ++x)
            if (!Near(shown.pixelColor(x, y), fresh.pixelColor(x, y), 8))
                ++differing;
    EXPECT_LT(differing, fresh.width() * fresh.height() / 200);
    shown.save("test-output/tile_menu_page.png");
}

TEST_F(FrameFocus, TheTileMenuFromTheTilesButtonOpensOverAPageWithoutTheButton) {
    doc->ExecuteCommand(ID_MODE_OBJECT_SELECT);
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, Centre(doc->m_pWall->Tiles()[1]));
    CRibbonMiniToolBar* bar = host->OpenMiniToolBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(PumpUntil(
        [&] { return bar->window()->windowHandle() && bar->window()->windowHandle()->isExposed(); }));
    const QRect where(view->mapFromGlobal(bar->mapToGlobal(QPoint(0, 0))), bar->size());
    auto* button = bar->findChild<QToolButton*>();
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_NE(host->OpenMenu(), nullptr);
    const QPoint at = view->mapTo(f.frame, where.topLeft());
    const QImage shown = f.frame->screen()
                             ->grabWindow(f.frame->winId(), at.x(), at.y(), where.width(), where.height())
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    QImage fresh(view->size(), QImage::Format_RGB32);
    {
        QPainter p(&fresh);
        doc->DrawPage(p, view->GetClientRect(), view->MainWindowDrawContext());
    }
    const QImage expected = fresh.copy(where);
    ASSERT_EQ(shown.size(), expected.size());
    int differing = 0;
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x)
            if (!Near(shown.pixelColor(x, y), expected.pixelColor(x, y), 8))
                ++differing;
    EXPECT_LT(differing, expected.width() * expected.height() / 20);
}
