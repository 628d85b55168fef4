// The floating drawing toolbar in a real main window: its groups per document kind (with the
// ribbon's tabs), the tile and session buttons following the wall's tiles through the game-start
// command's update, the teacher's shown buttons kept in "FloatCommands", the saved places of the
// normal and the full-screen sets, floating in full screen with a close button that gives normal
// mode back, the two image sizes, and clicks reaching its buttons.

#include "ActivityCommandSupport.h"

#include "../platform/FrameworkTestSupport.h"
#include "services/CommandIds.h"
#include "services/TextHelpers.h"
#include "ui/FloatToolBar.h"
#include "ui/FrameApp.h"
#include "ui/PopupMenus.h"

#include <QDir>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QSignalSpy>
#include <QTabBar>
#include <QToolButton>

namespace {

// Which of the 25 configurable entries show, as "1"/"0" characters.
QString Visible(const CFloatBar* bar) {
    // The character at position i stands for entry i, so a string that differs from the expected
    // one names the wrong entry by its position: a "0" at position 12 means entry 12 is hidden.
    QString out;
    for (int i = 0; i < CFloatBar::kEntryCount; ++i)
        out += bar->IsEntryVisible(i) ? QLatin1Char('1') : QLatin1Char('0');
    return out;
}

// Asks whether the button would show if the bar itself were shown, so a hidden bar or window does
// not turn the answer to false. An id without a button on this bar counts as not shown.
bool Shows(const CFloatBar* bar, UINT id) {
    const QToolButton* b = bar->ButtonFor(id);
    return b && b->isVisibleTo(const_cast<CFloatBar*>(bar));
}

// Empty subclasses, so that the analysis and register templates each make documents of a C++ type
// of their own, apart from the plain TestDoc of the activity template.
class AnalysisKindDoc : public TestDoc {};
class RegisterKindDoc : public TestDoc {};

// Each helper reads through to the frame or app when it is called, so a test sees the present bar,
// settings and window mode after every command.
struct FloatBar : ActivityCommands {
    CFloatBar* Bar() const { return f.frame->GetFloatBar(); }
    CFrameApp* App() { return &f.app; }
    WindowMode Mode() const { return f.frame->GetWindowMode(); }
};

// Entries 0-6 are the drawing tools, 7-17 the tile and session buttons (a separator first), 18-24
// the handset buttons; 12 and 15 start hidden.
const char* const kToolsOnly = "1111111000000000000000000";
// Seven tools, then entries 7-17 with the two default-hidden ones as "0" at positions 12 and 15,
// then seven zeros because the handset buttons stay away without a receiver.
const char* const kToolsAndTiles = "1111111111110110110000000";

} // namespace

// Builds its own app and frame instead of using the fixture, because it needs one template for
// each document kind. It then opens or activates one document after another and compares the
// ribbon tab, the 25 entries and the buttons of each kind after every change.
TEST(FloatBarKinds, TheGroupsFollowTheKindOfTheActiveDocumentAsTheTabsDo) {
    TestSandbox sandbox;
    CZephkoraApp app;
    app.LoadLanguage();
    app.ReadSettings();
    app.SetActivityTemplate(app.AddDocTemplate(
        CMultiDocTemplate::Make<TestDoc, CChildFrame, RecordingView>(187, "\n\n\n\n.zkf")));
    // Unlike the other two, this template is not handed to AddDocTemplate, which is why its
    // documents are closed by a call of their own at the end.
    app.SetAnalysisTemplate(
        CMultiDocTemplate::Make<AnalysisKindDoc, CChildFrame, RecordingView>(214, "\n\n\n\n.zka"));
    app.SetRegisterTemplate(app.AddDocTemplate(
        CMultiDocTemplate::Make<RegisterKindDoc, CChildFrame, RecordingView>(9999, "\n\n\n\n.zcr")));
    auto* frame = new CMainFrame();
    ASSERT_TRUE(frame->LoadFrame());
    AfxSetMainWnd(frame);
    frame->InitWelcomePanes();
    frame->resize(1400, 900);
    frame->show();
    CFloatBar* bar = frame->GetFloatBar();
    ASSERT_NE(bar, nullptr);
    // Opening with an empty path makes a new document. The events are processed before returning,
    // so that work queued by the activation has run before the checks look at the bar.
    auto open = [&](CDocTemplate* t) {
        CDocument* doc = t->OpenDocumentFile(QString());
        QCoreApplication::processEvents();
        return doc;
    };
    // Gives the key of the first visible ribbon category, or an empty string when none shows, so
    // an expected key also proves that no other tab stands before it.
    auto tab = [&] {
        const CZephkoraRibbonBar* ribbon = frame->GetRibbonBar();
        for (int i = 0; i < ribbon->GetCategoryCount(); ++i)
            if (ribbon->IsCategoryVisible(i))
                return ribbon->Model().categories[i].key;
        return QString();
    };
    // These buttons lie outside the 25 configurable entries: with a register active, Visible gives
    // 25 zeros while Shows is true for each of them.
    const UINT registerIds[] = {ID_REGISTER_LAYOUT_NAMES, ID_REGISTER_LAYOUT_GAME, ID_REGISTER_LAYOUT_CHIPS,
                                ID_SIGN_IN_STANDBY,       ID_SIGN_IN_BEAT_BUZZER,  ID_SIGN_IN_HANDSET_STATUS,
                                ID_COLLECT_DATA};
    const UINT analysisIds[] = {ID_ANALYSIS_BY_PUPIL,
                                ID_ANALYSIS_BY_QUESTION,
                                ID_ANALYSIS_CLASS,
                                ID_ANALYSIS_BARS,
                                ID_ANALYSIS_PIE,
                                ID_ANALYSIS_SCORES,
                                ID_ANALYSIS_TABLE_CLASS,
                                ID_ANALYSIS_TABLE_BY_PUPIL,
                                ID_ANALYSIS_TABLE_BY_QUESTION};

    CDocument* activity = open(app.GetActivityTemplate());
    ASSERT_NE(activity, nullptr);
    EXPECT_EQ(tab(), "edit");
    // Not one of ours with tiles, and no receiver: only the drawing tools.
    EXPECT_EQ(Visible(bar), kToolsOnly);

    open(app.GetRegisterTemplate());
    EXPECT_EQ(tab(), "cr_edit");
    EXPECT_EQ(bar->GetDocumentKind(), RibbonDocKind::Register);
    EXPECT_EQ(Visible(bar), QString(25, QLatin1Char('0')));
    for (UINT id : registerIds)
        EXPECT_TRUE(Shows(bar, id)) << id;

    CDocument* analysis = open(app.GetAnalysisTemplate());
    EXPECT_EQ(tab(), "an_edit");
    EXPECT_EQ(Visible(bar), QString(25, QLatin1Char('0')));
    // Going straight from the register to the analysis must take the earlier kind's buttons away
    // as well as add the new ones.
    for (UINT id : registerIds)
        EXPECT_FALSE(Shows(bar, id)) << id;
    for (UINT id : analysisIds)
        EXPECT_TRUE(Shows(bar, id)) << id;
    // The two composed texts name their source.
    EXPECT_EQ(bar->ButtonFor(ID_ANALYSIS_TABLE_BY_PUPIL)->toolTip(),
              GetText(1140) + " (" + GetText(1101) + ")");

    // No document is opened here. Activating the first window again must be enough to switch the
    // groups back.
    frame->MDIActivate(activity->GetFirstView()->GetParentFrame());
    QCoreApplication::processEvents();
    EXPECT_EQ(tab(), "edit");
    EXPECT_EQ(Visible(bar), kToolsOnly);
    for (UINT id : analysisIds)
        EXPECT_FALSE(Shows(bar, id)) << id;
    (void)analysis;

    // Documents go first, then the frame that holds their windows, and then the deferred deletes
    // are run while the app object on the stack still exists.
    app.CloseAllDocuments(false);
    app.GetAnalysisTemplate()->CloseAllDocuments(false);
    delete frame;
    FlushDeletes();
}

// Follows one wall from its tiles to none and back. Changing the wall does not touch the bar by
// itself; the command update carries the change over.
TEST_F(FloatBar, ATileLessWallHidesTheTileButtonsUntilTheGameStartUpdateAfterATileIsAdded) {
    ASSERT_NE(Bar(), nullptr);
    // The sample has tiles; no receiver is connected here.
    EXPECT_EQ(Visible(Bar()), kToolsAndTiles);

    wall->DeleteAllTiles();
    CCommandRouter::Instance().UpdateAll();
    EXPECT_EQ(Visible(Bar()), kToolsOnly);
    // The teacher's wish is kept while the wall has no tiles.
    EXPECT_TRUE(Bar()->IsButtonShown(ID_MODE_SELECT));

    // The new tile alone leaves the tile buttons hidden, and the update of this single command is
    // then enough to bring them back.
    wall->AddTile(1, 1, 2, 2);
    EXPECT_EQ(Visible(Bar()), kToolsOnly);
    CCommandRouter::Instance().UpdateAction(ID_GAME_START);
    EXPECT_EQ(Visible(Bar()), kToolsAndTiles);
}

// A button's toggle command is its own id plus kCustomiseButton. Mark row by row is entry 13,
// shown by default, and select all tiles is entry 12, hidden by default, so the two toggles go in
// opposite directions.
TEST_F(FloatBar, TheCustomiseTogglesHideAndShowButtonsAndAShortFloatCommandsSetsOnlyItsEntries) {
    // A button's customise entry hides the button and unchecks itself; again shows it.
    const UINT toggleMarkRowByRow = ID_MARK_ROW_BY_ROW + PopupMenus::kCustomiseButton;
    const UINT toggleSelectAll = ID_SELECT_ALL_TILES + PopupMenus::kCustomiseButton;
    EXPECT_TRUE(Checked(toggleMarkRowByRow));
    Trigger(toggleMarkRowByRow);
    EXPECT_FALSE(Bar()->IsEntryVisible(13));
    EXPECT_FALSE(Checked(toggleMarkRowByRow));
    Trigger(toggleSelectAll);
    EXPECT_TRUE(Bar()->IsEntryVisible(12));
    EXPECT_TRUE(Checked(toggleSelectAll));
    Bar()->SaveShownButtons();
    // Position 12 is now "1" and 13 is "0". Positions 18-24 are "1" although the handset buttons
    // are not on view: the text stores what the teacher wants shown, not what shows at the moment.
    EXPECT_EQ(App()->GetWindowSettings().floatCommands, "1111111111111010111111111");

    // At the next start a short text sets the first entries only; other characters hide.
    f.app.m_windowSettings.floatCommands = QStringLiteral("10x1");
    // A second bar on the same frame, built after the setting is changed, stands for the next
    // start. "10x1" shows entry 0, hides 1 and 2, shows 3 and says nothing of entry 4 onwards.
    CFloatBar next(f.frame);
    next.CreateBar();
    EXPECT_FALSE(next.IsButtonShown(ID_PEN_GALLERY));
    EXPECT_FALSE(next.IsButtonShown(ID_HIGHLIGHTER_GALLERY));
    EXPECT_TRUE(next.IsButtonShown(ID_SHAPE_GALLERY));
    // The first bar had this button switched on, so finding it hidden here shows that the new bar
    // does not take over the other one's state.
    EXPECT_FALSE(next.IsButtonShown(ID_SELECT_ALL_TILES)); // keeps its default
    EXPECT_TRUE(next.IsButtonShown(ID_GAME_START));
    EXPECT_EQ(Visible(&next).left(5), "10011");
}

TEST_F(FloatBar, AStoredPlaceOffTheScreenComesBackClampedAndAFloatingPlaceComesBackInPlace) {
    // The window stands 3 pixels left of and 21 above the stored point, then is held on the
    // screen: (20, 250) gives (17, 229), while (-50, 5000) gives x 0 and y 1080 - 77 = 1003.
    EXPECT_EQ(CMainFrame::FloatBarPlace(CPoint(-50, 5000), 77, QSize(1920, 1080)), QPoint(0, 1003));
    EXPECT_EQ(CMainFrame::FloatBarPlace(CPoint(20, 250), 77, QSize(1920, 1080)), QPoint(17, 229));

    // Normal set: floating at a stored place; saving and restoring keeps it there.
    f.app.m_windowSettings.floatPos = 0;
    f.app.m_windowSettings.floatPoint = CPoint(120, 150);
    f.app.m_windowSettings.floatWidth = 77;
    f.frame->RestoreFloatBarPosition();
    ASSERT_TRUE(Bar()->IsFloatingBar());
    CFloatBarWindow* window = Bar()->FloatWindow();
    EXPECT_EQ(window->pos(), QPoint(117, 129));
    EXPECT_FALSE(window->HasCloseButton());
    // Saving has to add back the 3 and 21 pixels that restoring takes off. Without that the bar
    // would creep up and left with every save and restore.
    f.frame->SaveFloatBarPosition();
    EXPECT_EQ(f.app.m_windowSettings.floatPoint, CPoint(120, 150));
    EXPECT_EQ(f.app.m_windowSettings.floatPos, 0);
    f.frame->RestoreFloatBarPosition();
    EXPECT_EQ(window->pos(), QPoint(117, 129));

    // Off the screen it comes back inside it.
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    f.app.m_windowSettings.floatPoint = CPoint(-50, 5000);
    f.app.m_windowSettings.floatWidth = 77;
    f.frame->RestoreFloatBarPosition();
    EXPECT_EQ(window->pos(), QPoint(0, screen.height() - 77));

    // Docked at the left, the side is what is saved.
    f.app.m_windowSettings.floatPos = 0x1000;
    f.frame->RestoreFloatBarPosition();
    EXPECT_FALSE(Bar()->IsFloatingBar());
    EXPECT_EQ(f.frame->toolBarArea(Bar()), Qt::LeftToolBarArea);
    // The setting is cleared first, so the 0x1000 checked below can only come from the side where
    // the bar is really docked.
    f.app.m_windowSettings.floatPos = 0;
    f.frame->SaveFloatBarPosition();
    EXPECT_EQ(f.app.m_windowSettings.floatPos, 0x1000);
}

// Starts docked at the top and hidden, so that entering full screen has to both show the bar and
// float it, and leaving has to dock it again. The full-screen place is kept in settings of its
// own, separate from floatPos.
TEST_F(FloatBar, FullScreenFloatsOnTopWithACloseButtonThatGivesNormalModeAndTheDockedPlaceBack) {
    f.app.m_windowSettings.floatPos = 0x2000;
    f.app.m_windowSettings.viewFloating = false;
    f.app.m_windowSettings.fsFloatPoint = CPoint(40, 60);
    f.frame->RestoreFloatBarPosition();
    ASSERT_FALSE(Bar()->IsFloatingBar());
    EXPECT_FALSE(Bar()->IsBarShown());

    Trigger(ID_VIEW_FULL_SCREEN);
    ASSERT_EQ(Mode(), WindowMode::FullScreen);
    ASSERT_TRUE(Bar()->IsFloatingBar());
    EXPECT_TRUE(f.app.m_windowSettings.viewFloating);
    CFloatBarWindow* window = Bar()->FloatWindow();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(window->pos(), QPoint(37, 39));
    EXPECT_TRUE(window->HasCloseButton());
    EXPECT_EQ(Bar()->allowedAreas(), Qt::NoToolBarArea);
    // Moves the window away from the restored place, so that leaving full screen has a new
    // position to save: (300, 200) is stored as (303, 221).
    window->move(300, 200);

    // The close button is pressed with a real click.
    QToolButton* close = window->CloseButton();
    SendMouse(close, QEvent::MouseButtonPress, QPoint(4, 4), Qt::LeftButton, Qt::LeftButton);
    SendMouse(close, QEvent::MouseButtonRelease, QPoint(4, 4), Qt::LeftButton, Qt::NoButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(Mode(), WindowMode::Normal);
    EXPECT_EQ(f.app.m_windowSettings.fsFloatPoint, CPoint(303, 221));
    EXPECT_FALSE(Bar()->IsFloatingBar());
    EXPECT_EQ(f.frame->toolBarArea(Bar()), Qt::TopToolBarArea);
    // The bar was hidden before full screen, but entering set viewFloating, and that stays on in
    // normal mode.
    EXPECT_TRUE(Bar()->IsBarShown());
    EXPECT_EQ(Bar()->allowedAreas(), Qt::AllToolBarAreas);
    // The window object is the same one as in full screen, so its close button has to be taken off
    // again.
    EXPECT_FALSE(window->HasCloseButton());

    // The overlay floats it from the same set.
    Trigger(ID_VIEW_DESKTOP_DRAWING);
    ASSERT_EQ(Mode(), WindowMode::DesktopOverlay);
    EXPECT_TRUE(Bar()->IsFloatingBar());
    EXPECT_EQ(window->pos(), QPoint(300, 200));
    Trigger(ID_VIEW_NORMAL);
    EXPECT_EQ(Mode(), WindowMode::Normal);

    // ID_VIEW_FLOATING_TOOLBAR hides and shows it.
    Trigger(ID_VIEW_FLOATING_TOOLBAR);
    EXPECT_FALSE(Bar()->IsBarShown());
    EXPECT_FALSE(f.app.m_windowSettings.viewFloating);
    EXPECT_FALSE(Checked(ID_VIEW_FLOATING_TOOLBAR));
    Trigger(ID_VIEW_FLOATING_TOOLBAR);
    EXPECT_TRUE(Bar()->IsBarShown());
}

TEST_F(FloatBar, TheToolbarTakesClicksAndRightClicksStepTheStyles) {
    // The pen tool's button part runs the pen command: the page's tool changes.
    QToolButton* pen = Bar()->ButtonFor(ID_PEN_GALLERY);
    ASSERT_NE(pen, nullptr);
    // Brings the button's enabled state up to date first, since a disabled button would ignore the
    // click.
    CCommandRouter::Instance().UpdateAll();
    ASSERT_TRUE(pen->isEnabled());
    // Counts how often the action runs: press and release together must trigger it exactly once.
    QSignalSpy ran(Action(ID_PEN_GALLERY), &QAction::triggered);
    SendMouse(pen, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton, Qt::LeftButton);
    SendMouse(pen, QEvent::MouseButtonRelease, QPoint(5, 5), Qt::LeftButton, Qt::NoButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(ran.count(), 1);

    const int shape = f.frame->m_currentShape;
    QToolButton* shapeButton = Bar()->ButtonFor(ID_SHAPE_GALLERY);
    // A right click opens nothing here but moves on to another shape; the test asks only that the
    // current shape differs from the one before.
    SendMouse(shapeButton, QEvent::MouseButtonPress, QPoint(5, 5), Qt::RightButton, Qt::RightButton);
    SendMouse(shapeButton, QEvent::MouseButtonRelease, QPoint(5, 5), Qt::RightButton, Qt::NoButton);
    EXPECT_NE(f.frame->m_currentShape, shape);
}

TEST_F(FloatBar, BothImageSizesFloatingInFullScreenScreenshots) {
    Trigger(ID_VIEW_FULL_SCREEN);
    ASSERT_EQ(Mode(), WindowMode::FullScreen);
    CFloatBarWindow* window = Bar()->FloatWindow();
    const QString out = QDir::currentPath() + "/test-output";
    // Saving an image does not create missing folders, so the folder has to exist before the first
    // picture is written.
    QDir().mkpath(out);
    for (UINT command : {8434u, 8435u}) {
        Trigger(command);
        QCoreApplication::processEvents();
        EXPECT_TRUE(Checked(command));
        const int side = command == ID_FLOAT_BAR_LARGE_IMAGES ? 40 : 24;
        EXPECT_EQ(Bar()->ButtonFor(ID_MODE_OBJECT_SELECT)->size(), QSize(side, side));
        // The icon is 8 pixels smaller than its button each way: 32 in a button of 40, 16 in one
        // of 24.
        EXPECT_EQ(Bar()->iconSize(), QSize(side - 8, side - 8));
        // 77 pixels hold no row of either size: one column.
        EXPECT_EQ(Bar()->orientation(), Qt::Vertical);
        const QImage shot = window->grab().toImage();
        EXPECT_TRUE(shot.save(out + QStringLiteral("/float_bar_%1.png").arg(side)));
    }
    // In full screen this fills the full-screen settings, and the image size stored is the one
    // chosen last in the loop.
    f.frame->SaveFloatBarPosition();
    EXPECT_EQ(f.app.m_windowSettings.fsFloatSize, 1);
    // A wide row lays the buttons out side by side.
    f.app.m_windowSettings.fsFloatWidth = 1400;
    // The changed width takes effect only when the place is restored.
    f.frame->RestoreFloatBarPosition();
    EXPECT_EQ(Bar()->orientation(), Qt::Horizontal);
    EXPECT_TRUE(window->grab().save(out + QStringLiteral("/float_bar_40_row.png")));
    Trigger(ID_VIEW_NORMAL);
}

TEST_F(FloatBar, TheMenuOfTheToolbarAreasListsTheToolbarAndTheCustomiseMenuOnly) {
    // The menu that createPopupMenu returns belongs to the caller, hence the unique_ptr.
    std::unique_ptr<QMenu> menu(f.frame->createPopupMenu());
    ASSERT_NE(menu, nullptr);
    QStringList texts;
    QMenu* customise = nullptr;
    for (QAction* action : menu->actions()) {
        if (action->isSeparator())
            continue;
        texts << action->text();
        if (action->menu())
            customise = action->menu();
    }
    EXPECT_EQ(texts, QStringList({GetText(722), GetText(706) + "/" + GetText(707)}));
    // The first action is the toolbar's own entry, checked because the bar is showing.
    EXPECT_TRUE(menu->actions().first()->isChecked());
    ASSERT_NE(customise, nullptr);
    // As it opens it becomes the toolbar's customise menu: its buttons submenu names every entry.
    QMetaObject::invokeMethod(customise, "aboutToShow");
    ASSERT_FALSE(customise->actions().isEmpty());
    QMenu* buttons = customise->actions().first()->menu();
    ASSERT_NE(buttons, nullptr);
    QStringList named;
    for (QAction* action : buttons->actions())
        if (!action->isSeparator())
            named << action->text();
    // Separators carry no name and are skipped above, so 25 entries leave 23 texts.
    EXPECT_EQ(named.size(), CFloatBar::kEntryCount - 2);
    EXPECT_EQ(named.first(), GetText(608));
}

TEST_F(FloatBar, ClosingTheWindowStoresTheShownButtonsAndThePlace) {
    Trigger(ID_MARK_ROW_BY_ROW + PopupMenus::kCustomiseButton);
    f.app.m_windowSettings.floatPos = 0x2000;
    f.frame->RestoreFloatBarPosition();
    // Docks the bar at the bottom behind the settings' back. The setting still says 0x2000, so the
    // 0x8000 expected below must have been stored by OnClose.
    f.frame->addToolBar(Qt::BottomToolBarArea, Bar());
    ASSERT_TRUE(f.frame->OnClose());
    // Positions 12 and 15 are "0" by default, and 13 because of the toggle at the start of the
    // test.
    EXPECT_EQ(f.app.m_windowSettings.floatCommands, "1111111111110010111111111");
    EXPECT_EQ(f.app.m_windowSettings.floatPos, 0x8000);
}

TEST_F(FloatBar, DoubleClicksFloatTheDockedToolbarAndDockItBackToItsSide) {
    f.app.m_windowSettings.floatPos = 0x8000;
    f.frame->RestoreFloatBarPosition();
    ASSERT_FALSE(Bar()->IsFloatingBar());
    // Lets the layout settle, as the point clicked below is worked out from the bar's width and
    // height.
    QCoreApplication::processEvents();
    // The free space after the last button.
    const QPoint free(Bar()->width() - 2, Bar()->height() / 2);
    // Makes sure the point hits the bar itself: over a button, the double click would not be one
    // on free space.
    ASSERT_EQ(Bar()->childAt(free), nullptr);
    SendMouse(Bar(), QEvent::MouseButtonDblClick, free, Qt::LeftButton, Qt::LeftButton);
    ASSERT_TRUE(Bar()->IsFloatingBar());
    EXPECT_TRUE(Bar()->IsBarShown());
    f.frame->SaveFloatBarPosition();
    EXPECT_EQ(f.app.m_windowSettings.floatPos, 0);

    // The stored floatPos is 0 by now, so the return to the bottom shows that the last docked side
    // is remembered apart from that setting.
    SendMouse(Bar()->FloatWindow(), QEvent::MouseButtonDblClick, QPoint(10, 10), Qt::LeftButton,
              Qt::LeftButton);
    EXPECT_FALSE(Bar()->IsFloatingBar());
    EXPECT_EQ(f.frame->toolBarArea(Bar()), Qt::BottomToolBarArea);

    // In full screen it cannot dock.
    Trigger(ID_VIEW_FULL_SCREEN);
    SendMouse(Bar()->FloatWindow(), QEvent::MouseButtonDblClick, QPoint(10, 10), Qt::LeftButton,
              Qt::LeftButton);
    EXPECT_TRUE(Bar()->IsFloatingBar());
    Trigger(ID_VIEW_NORMAL);
}
