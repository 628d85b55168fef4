// The main window's answers to the activity document's input, driven through a real view on a real
// activity: the three context menus with their mini toolbars, the mode keys, the style steps of
// the drawing tools, the hook's cursor, the link question and a picture dragged from a file manager.

#include "app/support/ActivityViewSupport.h"

#include "document/DocInputHost.h"
#include "platform/framework/CommandRouter.h"
#include "services/CommandIds.h"
#include "services/TextHelpers.h"
#include "support/AnswerWhenShown.h"
#include "support/FakeClock.h"
#include "ui/MainFrameInput.h"
#include "ui/MouseHook.h"
#include "ui/framework/RibbonBar.h"
#include "ui/framework/RibbonControls.h"
#include "wall/Image.h"
#include "wall/SketchArea.h"
#include "wall/SketchHost.h"
#include "wall/SketchImage.h"
#include "wall/WallDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QUrl>

namespace {

struct MenuEntry {
    UINT id; // 0: separator
    QString text;
    bool operator==(const MenuEntry&) const = default;
};

void PrintTo(const MenuEntry& e, std::ostream* os) {
    *os << e.id << ' ' << e.text.toStdString();
}

QList<MenuEntry> EntriesOf(const QMenu* menu) {
    QList<MenuEntry> entries;
    for (const QAction* action : menu->actions())
        entries.append(action->isSeparator() ? MenuEntry{0, QString()}
                                             : MenuEntry{action->data().toUInt(), action->text()});
    return entries;
}

// The command's shared action, brought up to date as the idle time would.
QAction* Act(UINT id) {
    QAction* action = CCommandRouter::Instance().Action(id);
    CCommandRouter::Instance().UpdateAction(id);
    return action;
}

QAction* EntryOf(const QMenu* menu, UINT id) {
    for (QAction* action : menu->actions())
        if (!action->isSeparator() && action->data().toUInt() == id)
            return action;
    return nullptr;
}

// The main window's own input host answers the view; a key is sent as the window system delivers
// it, so the window's shortcuts come before the view.
struct FrameInput : ActivityInView {
    CFrameDocInputHost* host = nullptr;

    void SetUp() override {
        host = &f.frame->GetInputHost();
        ASSERT_NE(host, nullptr);
        OpenNewActivity();
        ASSERT_EQ(&doc->Hosts().input, host) << "the window hands its documents its own input host";
    }
    void TearDown() override {
        if (host)
            host->ClosePopupMenu();
        FlushDeletes();
    }

    QPoint Page(int x, int y) const { return QPoint(doc->m_rcWall.left + x, doc->m_rcWall.top + y); }
    void RightClick(QPoint p) {
        SendMouse(view, QEvent::MouseButtonPress, p, Qt::RightButton, Qt::RightButton);
        SendMouse(view, QEvent::MouseButtonRelease, p, Qt::RightButton, Qt::NoButton);
    }
    // The menu open now: shown, named, and its entries.
    QMenu* OpenMenu(const QString& name) {
        QMenu* menu = host->OpenMenu();
        EXPECT_NE(menu, nullptr);
        if (!menu)
            return nullptr;
        EXPECT_TRUE(menu->isVisible());
        EXPECT_EQ(menu->title(), name);
        return menu;
    }
    // Closes the open menu as the document does before a new one. The closed menu stays until the
    // next one takes its place, as a command of its entry may still be running: then it goes.
    void CloseMenu() {
        QPointer<QMenu> menu = host->OpenMenu();
        EXPECT_TRUE(host->ClosePopupMenu());
        FlushDeletes();
        ASSERT_FALSE(menu.isNull());
        EXPECT_FALSE(menu->isVisible());
        EXPECT_EQ(host->OpenMenu(), nullptr);
        EXPECT_FALSE(host->ClosePopupMenu()) << "nothing is open any more";
        RightClick(Page(2, 2));
        FlushDeletes();
        EXPECT_TRUE(menu.isNull()) << "the next menu took the closed one's place";
        EXPECT_TRUE(host->ClosePopupMenu());
    }
};

TEST_F(FrameInput, ARightClickOnATileOpensTheTileMenuWithItsEntriesAndMiniToolbar) {
    tile* t = Tile(2, 1, 2, 2);
    Show();
    ASSERT_EQ(doc->m_mode, DrawMode::Pen); // a new activity starts with the pen
    // The document's own handlers decide the entries' states; commands without one stay grey.
    int visibleRuns = 0;
    doc->OnCommand(ID_TILE_SHOWN, [&] { ++visibleRuns; });
    doc->OnUpdate(ID_TILE_SHOWN, [](CCmdUI* cmdUI) { cmdUI->SetCheck(1); });

    RightClick(Centre(t));
    EXPECT_EQ(doc->m_mode, DrawMode::ObjectSelect);
    EXPECT_EQ(wall->GetSingleSelectedTile(), t);
    QMenu* menu = OpenMenu(QStringLiteral("Tile Menu"));
    ASSERT_NE(menu, nullptr);
    const QList<MenuEntry> expected = {
        {ID_TILE_SHOWN, "Shown"},
        {ID_TILE_MARKED, "Marked"},
        {ID_TILE_LOCKED, "Locked"},
        {0, {}},
        {ID_TILE_SAME_AS_FACE, "Same as Face"},
        {0, {}},
        {ID_EDIT_CUT, "Cut"},
        {ID_EDIT_COPY, "Copy"},
        {ID_TILE_REMOVE, "Remove"},
        {0, {}},
        {ID_PASTE_TEXT, "Paste Text"},
        {ID_PASTE_TILE_PICTURE, "Paste Picture"},
        {0, {}},
        {ID_TILE_OPEN_PICTURE, "Open Picture"},
        {ID_TILE_PICTURE_ASPECT, "Picture Fit"},
        {ID_TILE_REMOVE_PICTURE, "Remove Picture"},
        {0, {}},
        {ID_CLEAR_ANNOTATIONS, "Clear Drawing"},
    };
    EXPECT_EQ(EntriesOf(menu), expected);
    EXPECT_TRUE(EntryOf(menu, ID_TILE_SHOWN)->isEnabled());
    EXPECT_TRUE(EntryOf(menu, ID_TILE_SHOWN)->isChecked());
    // The one selected tile can be marked; it holds no drawing to clear.
    EXPECT_TRUE(EntryOf(menu, ID_TILE_MARKED)->isEnabled());
    EXPECT_FALSE(EntryOf(menu, ID_TILE_MARKED)->isChecked());
    EXPECT_FALSE(EntryOf(menu, ID_CLEAR_ANNOTATIONS)->isEnabled());
    // The menu belongs to the view it was opened for.
    EXPECT_EQ(menu->parentWidget(), view);

    // Its mini toolbar: the tile's formatting commands, above the menu.
    CRibbonMiniToolBar* bar = host->OpenMiniToolBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());
    const QList<UINT> formatting = {
        ID_TILE_HANDWRITING,   ID_FORMAT_SHAPE,     ID_FORMAT_STYLE,   ID_FORMAT_BORDER,
        ID_FORMAT_TEXT_COLOUR, ID_FORMAT_FILL,      ID_FORMAT_OUTLINE, ID_FORMAT_PICTURE_PLACEMENT,
        ID_FORMAT_FONT_NAME,   ID_FORMAT_FONT_SIZE, ID_FORMAT_ALIGN_2, ID_FORMAT_ALIGN_1,
        ID_FORMAT_ALIGN_3,     ID_FORMAT_BOLD,      ID_FORMAT_ITALIC};
    EXPECT_EQ(bar->Commands(), formatting);
    EXPECT_LE(bar->geometry().bottom(), menu->geometry().top());

    // An entry runs its command through the router and takes the menu and toolbar away.
    EntryOf(menu, ID_TILE_SHOWN)->trigger();
    EXPECT_EQ(visibleRuns, 1);
    FlushDeletes();
    EXPECT_EQ(host->OpenMiniToolBar(), nullptr);

    RightClick(Centre(t));
    ASSERT_NE(OpenMenu(QStringLiteral("Tile Menu")), nullptr);
    CloseMenu();
}

TEST_F(FrameInput, ARightClickOnADrawingObjectOpensTheObjectMenu) {
    Show();
    const QPoint a = Page(100, 300);
    DragTo(a, a + QPoint(240, 0)); // a pen stroke on the page
    ASSERT_EQ(wall->m_sketch->GetObjectCount(), 1);
    CSketchObject* stroke = wall->m_sketch->GetObjectAt(0);

    RightClick(a + QPoint(120, 0));
    EXPECT_EQ(doc->m_mode, DrawMode::ObjectSelect);
    EXPECT_EQ(wall->m_selectedObjects, QList<CSketchObject*>{stroke});
    QMenu* menu = OpenMenu(QStringLiteral("Object Menu"));
    ASSERT_NE(menu, nullptr);
    const QList<MenuEntry> expected = {
        {ID_OBJECT_EDIT, "Edit"},
        {0, {}},
        {ID_OBJECT_CUT, "Cut"},
        {ID_OBJECT_COPY, "Copy"},
        {ID_OBJECT_REMOVE, "Remove"},
        {0, {}},
        {ID_OBJECT_ALIGN, "Align"},
        {ID_OBJECT_DISTRIBUTE, "Distribute"},
        {0, {}},
        {ID_OBJECT_GROUP, "Group"},
        {ID_OBJECT_UNGROUP, "Ungroup"},
        {0, {}},
        {ID_SET_AS_BACKGROUND, "Set as Background"},
    };
    EXPECT_EQ(EntriesOf(menu), expected);
    ASSERT_NE(host->OpenMiniToolBar(), nullptr);
    EXPECT_EQ(
        host->OpenMiniToolBar()->Commands(),
        QList<UINT>({ID_OBJECT_LINE_COLOUR, ID_OBJECT_FILL_COLOUR, ID_OBJECT_TO_FRONT, ID_OBJECT_TO_BACK,
                     ID_OBJECT_LINE_STYLE, ID_OBJECT_LINE_WIDTH, ID_OBJECT_FORWARD, ID_OBJECT_BACKWARD}));
    CloseMenu();

    // A left click on the selected object shows the single button that opens the same menu, beside
    // the pointer; it lets the press go on to the page.
    doc->ExecuteCommand(ID_MODE_OBJECT_SELECT);
    wall->m_selectedObjects.clear();
    const QPoint on = a + QPoint(60, 0);
    Click(on);
    ASSERT_EQ(wall->m_selectedObjects.size(), 1);
    CRibbonMiniToolBar* button = host->OpenMiniToolBar();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->Commands(), QList<UINT>{ID_OBJECT_MINI_BUTTON});
    EXPECT_EQ(button->pos(), view->mapToGlobal(on) + QPoint(10, 45));
    EXPECT_NE(button->windowType(), Qt::Popup);
    auto* run = button->findChild<QAbstractButton*>(QStringLiteral("cmd_40215"));
    ASSERT_NE(run, nullptr);
    EXPECT_TRUE(run->isEnabled());
    run->click();
    ASSERT_NE(OpenMenu(QStringLiteral("Object Menu")), nullptr);
    CloseMenu();
}

TEST_F(FrameInput, ARightClickOnTheFreePageOpensTheBackgroundMenu) {
    Tile(0, 0);
    Show();
    RightClick(Page(500, 400));
    QMenu* menu = OpenMenu(QStringLiteral("Background Menu"));
    ASSERT_NE(menu, nullptr);
    const QList<MenuEntry> expected = {
        {ID_FORMAT_SCHEME, "Colour Scheme"},
        {ID_BACKGROUND_COLOUR, "Background Colour"},
        {ID_FORMAT_SHADING, "Shading"},
        {0, {}},
        {ID_PASTE_TILE, "Paste Tile"},
        {ID_PASTE_FLOATING_PICTURE, "Paste Floating Picture"},
        {0, {}},
        {ID_OPEN_BACKGROUND_PICTURE, "Open Picture"},
        {ID_COPY_BACKGROUND_PICTURE, "Copy Picture"},
        {ID_PASTE_BACKGROUND_PICTURE, "Paste Picture"},
        {ID_BACKGROUND_PICTURE_ASPECT, "Picture Fit"},
        {ID_REMOVE_BACKGROUND_PICTURE, "Remove Picture"},
        {0, {}},
        {ID_CLEAR_ANNOTATIONS, "Clear Drawing"},
    };
    EXPECT_EQ(EntriesOf(menu), expected);
    ASSERT_NE(host->OpenMiniToolBar(), nullptr);
    EXPECT_EQ(host->OpenMiniToolBar()->Commands(),
              QList<UINT>({ID_GRID_MARKS, ID_ADD_TOP_ROW, ID_ADD_LEFT_COLUMN, ID_REMOVE_TOP_ROW,
                           ID_REMOVE_LEFT_COLUMN, ID_TRIM_GRID, ID_ADD_BOTTOM_ROW, ID_ADD_RIGHT_COLUMN,
                           ID_REMOVE_BOTTOM_ROW, ID_REMOVE_RIGHT_COLUMN}));
    CloseMenu();
    EXPECT_EQ(host->OpenMiniToolBar(), nullptr);
}

// The menu and its toolbar run the command of an entry or a button from inside their own handling
// of the click. A command that runs a dialog finds both still there while the dialog is up, also
// after a click into it (which takes the toolbar off the screen), and when it closes; the next
// menu takes their place.
TEST_F(FrameInput, TheMenuAndItsToolbarOutliveTheDialogsTheirCommandsRun) {
    tile* t = Tile(2, 1, 2, 2);
    Show();
    const QString photo = f.sandbox.Path() + "/photo.png";
    QImage pixels(60, 40, QImage::Format_RGB32);
    pixels.fill(QColor(20, 140, 90));
    ASSERT_TRUE(pixels.save(photo));
    for (CwImage* picture : {t->GetFaceImage(), &wall->m_background}) {
        picture->SetFolder(doc->m_strTempFolder);
        ASSERT_TRUE(picture->LoadFile(photo));
    }
    const struct {
        const char* what;
        QPoint at;
        UINT id;
        bool onToolBar;
    } cases[] = {{"the tile menu's Picture Fit", Centre(t), ID_TILE_PICTURE_ASPECT, false},
                 {"the page menu's Picture Fit", Page(500, 400), ID_BACKGROUND_PICTURE_ASPECT, false},
                 {"the tile toolbar's Handwriting", Centre(t), ID_TILE_HANDWRITING, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clock.ticks += 2000; // past the input guard of the last dialog
        RightClick(c.at);
        QPointer<QMenu> menu = host->OpenMenu();
        QPointer<CRibbonMiniToolBar> bar = host->OpenMiniToolBar();
        ASSERT_FALSE(menu.isNull());
        ASSERT_FALSE(bar.isNull());
        bool shown = false, thereWhileUp = false;
        AnswerWhenShown<QDialog> answer([&](QDialog& dialog) {
            shown = true;
            QTest::mouseClick(&dialog, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
            QCoreApplication::processEvents();
            thereWhileUp = menu && bar;
            dialog.reject();
        });
        if (c.onToolBar) {
            auto* button = bar->findChild<QAbstractButton*>(QStringLiteral("cmd_%1").arg(c.id));
            ASSERT_NE(button, nullptr);
            QTest::mouseClick(button, Qt::LeftButton);
        } else {
            QAction* entry = EntryOf(menu, c.id);
            ASSERT_NE(entry, nullptr);
            ASSERT_TRUE(entry->isEnabled());
            QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(entry).center());
        }
        EXPECT_TRUE(shown) << "no dialog";
        EXPECT_TRUE(thereWhileUp) << "the menu or its toolbar went while the dialog was up";
        FlushDeletes();
        ASSERT_FALSE(menu.isNull()) << "the menu went with its command";
        ASSERT_FALSE(bar.isNull()) << "the toolbar went with its command";
        EXPECT_FALSE(menu->isVisible());
        EXPECT_FALSE(bar->isVisible());
        clock.ticks += 2000;
        RightClick(Page(500, 400));
        FlushDeletes();
        EXPECT_TRUE(menu.isNull()) << "the next menu took its place";
        EXPECT_TRUE(bar.isNull()) << "the next toolbar took its place";
        EXPECT_TRUE(host->ClosePopupMenu());
    }
}

TEST_F(FrameInput, ASelectedTileGetsTheButtonOfItsMenuAndANewTextTileItsToolbar) {
    tile* t = Tile(2, 1, 2, 2);
    Show();
    doc->ExecuteCommand(ID_MODE_OBJECT_SELECT);
    Click(Centre(t));
    ASSERT_EQ(wall->GetSingleSelectedTile(), t);
    CRibbonMiniToolBar* button = host->OpenMiniToolBar();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->Commands(), QList<UINT>{ID_TILE_MINI_BUTTON});
    const CRect& r = t->m_rect;
    EXPECT_EQ(button->pos(), view->mapToGlobal(QPoint((r.left + 3 * r.right) / 4 - 10, r.top + 30)));
    // A click on the free page selects nothing: the button goes.
    Click(Page(5, doc->m_rcWall.Height() - 5));
    FlushDeletes();
    EXPECT_EQ(host->OpenMiniToolBar(), nullptr);

    // The text tool's new tile: handwriting and the tile shapes.
    doc->ExecuteCommand(ID_MODE_TEXT);
    const int cw = doc->m_rcWall.Width() / wall->m_columns, ch = doc->m_rcWall.Height() / wall->m_rows;
    DragTo(Page(6 * cw + 5, 3 * ch + 5), Page(8 * cw - 5, 4 * ch - 5));
    ASSERT_NE(doc->m_pNewTile, nullptr);
    ASSERT_NE(host->OpenMiniToolBar(), nullptr);
    EXPECT_EQ(host->OpenMiniToolBar()->Commands(),
              QList<UINT>({ID_TILE_HANDWRITING, ID_NEW_TILE_SHAPE, ID_NEW_TILE_SHAPE + 1,
                           ID_NEW_TILE_SHAPE + 2, ID_NEW_TILE_SHAPE + 3, ID_NEW_TILE_SHAPE + 4,
                           ID_NEW_TILE_SHAPE + 5, ID_NEW_TILE_SHAPE + 6}));
}

// The button of a selected tile's menu stands beside the tile wherever the tile goes: dragged to
// other cells, taken back by an undo, or another tile selected again by an undo.
TEST_F(FrameInput, TheButtonOfASelectedTileFollowsTheTileThroughADragAndUndos) {
    tile* a = Tile(1, 1, 2, 2);
    tile* b = Tile(6, 3, 2, 2);
    Show();
    doc->ExecuteCommand(ID_MODE_OBJECT_SELECT);
    const auto beside = [&](const tile* t) {
        const CRect& r = t->m_rect;
        return view->mapToGlobal(QPoint((r.left + 3 * r.right) / 4 - 10, r.top + 30));
    };
    // The button shown now, beside the one selected tile; none without one.
    const auto follows = [&](const char* what) {
        PumpUntil([&] {
            const tile* t = wall->GetSingleSelectedTile();
            CRibbonMiniToolBar* button = host->OpenMiniToolBar();
            return t ? button && button->isVisible() && button->pos() == beside(t) : !button;
        });
        const tile* t = wall->GetSingleSelectedTile();
        CRibbonMiniToolBar* button = host->OpenMiniToolBar();
        if (!t) {
            EXPECT_EQ(button, nullptr) << what << ": a button without a selected tile";
            return;
        }
        ASSERT_NE(button, nullptr) << what;
        EXPECT_EQ(button->Commands(), QList<UINT>{ID_TILE_MINI_BUTTON}) << what;
        EXPECT_TRUE(button->isVisible()) << what;
        EXPECT_EQ(button->pos(), beside(t)) << what << ": the button stayed behind";
    };

    Click(Centre(a));
    ASSERT_EQ(wall->GetSingleSelectedTile(), a);
    follows("selected");
    const CRect before = a->m_rect;
    const int cw = doc->m_rcWall.Width() / wall->m_columns, ch = doc->m_rcWall.Height() / wall->m_rows;
    // By the move grip at the top of the selected tile's frame.
    const QPoint grip(before.left + before.Width() / 4, before.top);
    DragTo(grip, grip + QPoint(2 * cw, 2 * ch));
    ASSERT_TRUE(PumpUntil([&] { return a->m_rect.left != before.left; })) << "the tile did not move";
    ASSERT_EQ(wall->GetSingleSelectedTile(), a);
    follows("dragged");

    Click(Centre(b));
    ASSERT_EQ(wall->GetSingleSelectedTile(), b);
    follows("the other tile selected");
    Act(ID_EDIT_UNDO)->trigger();
    ASSERT_EQ(wall->GetSingleSelectedTile(), a) << "the undo selects the first tile again";
    follows("the first tile selected again by an undo");
    while (a->m_rect.left != before.left && Act(ID_EDIT_UNDO)->isEnabled())
        Act(ID_EDIT_UNDO)->trigger();
    ASSERT_EQ(a->m_rect.left, before.left) << "the drag was not undone";
    follows("the drag undone");
}

TEST_F(FrameInput, TheFunctionKeysSwitchTheTileModesAndTheHookCursorFollows) {
    CMouseHook* hook = f.frame->GetMouseHook();
    // The keys work while the mode buttons are greyed out on an empty page.
    Show();
    view->setFocus();
    SendKey(view, Qt::Key_F2);
    EXPECT_EQ(doc->m_mode, DrawMode::Mark);
    Tile(1, 1);
    Show();
    const struct {
        Qt::Key key;
        DrawMode mode;
    } cases[] = {{Qt::Key_F1, DrawMode::Select},
                 {Qt::Key_F3, DrawMode::Hide},
                 {Qt::Key_F4, DrawMode::Peek},
                 {Qt::Key_F2, DrawMode::Mark},
                 {Qt::Key_F1, DrawMode::Select}};
    for (const auto& c : cases) {
        doc->ExecuteCommand(ID_MODE_ERASER);
        EXPECT_EQ(hook->Cursor(), 3);
        SendKey(view, c.key);
        EXPECT_EQ(doc->m_mode, c.mode) << c.key;
        EXPECT_EQ(hook->Cursor(), 1);
    }
    doc->ExecuteCommand(ID_MODE_TEXT);
    EXPECT_EQ(hook->Cursor(), 0);
    doc->ExecuteCommand(ID_MODE_PEN);
    EXPECT_EQ(hook->Cursor(), 2);
}

TEST_F(FrameInput, PressingAnActiveToolAgainStepsTheFramesStyles) {
    Show();
    CCommandRouter& router = CCommandRouter::Instance();
    CMainFrame& frame = *f.frame;
    // Pen: the recent colours in turn, back to the first after the last.
    frame.m_recentPenColours = {RGB(0, 0, 0), RGB(240, 20, 20), RGB(20, 20, 240)};
    frame.m_recentPenIndex = 0;
    router.Execute(ID_MODE_SELECT);
    router.Execute(ID_MODE_PEN); // chosen: no step yet
    EXPECT_EQ(frame.m_recentPenIndex, 0);
    auto* penButton = frame.GetRibbonBar()->Find<CRibbonColourButton>(ID_PEN_GALLERY);
    ASSERT_NE(penButton, nullptr);
    const COLORREF penSteps[] = {RGB(240, 20, 20), RGB(20, 20, 240), RGB(0, 0, 0)};
    for (COLORREF colour : penSteps) {
        router.Execute(ID_MODE_PEN);
        EXPECT_EQ(COLORREF(frame.m_penStyle.m_lineColour), colour);
        EXPECT_EQ(penButton->GetColor(), colour);
        EXPECT_EQ(CSketchHost::Instance().PenStyle().m_lineColour, int32_t(colour));
    }
    EXPECT_EQ(frame.m_recentPenIndex, 0);

    // Highlighter: the next of its six colours; the gallery shows the wide item of a wide one.
    router.Execute(ID_MODE_HIGHLIGHTER);
    EXPECT_EQ(doc->m_mode, DrawMode::Highlighter);
    frame.m_highlighterStyle.m_width = 25.0f;
    router.Execute(ID_MODE_HIGHLIGHTER);
    EXPECT_EQ(COLORREF(frame.m_highlighterStyle.m_lineColour), RGB(240, 240, 10));
    EXPECT_EQ(frame.GetRibbon().GalleryChoices().LastChosen(ID_HIGHLIGHTER_GALLERY), 3);
    frame.m_highlighterStyle.m_width = 10.0f;
    frame.m_highlighterIndex = 5; // the last colour
    router.Execute(ID_MODE_HIGHLIGHTER);
    EXPECT_EQ(COLORREF(frame.m_highlighterStyle.m_lineColour), RGB(240, 10, 10));
    EXPECT_EQ(frame.GetRibbon().GalleryChoices().LastChosen(ID_HIGHLIGHTER_GALLERY), 0);

    // Shape: the next shape, which the shape tool draws and the gallery shows; 19 wraps to 0.
    router.Execute(ID_MODE_SHAPE);
    EXPECT_EQ(CSketchHost::Instance().GetShapeGalleryIndex(), 0);
    router.Execute(ID_MODE_SHAPE);
    EXPECT_EQ(CSketchHost::Instance().GetShapeGalleryIndex(), 1);
    EXPECT_EQ(frame.GetRibbon().GalleryChoices().LastChosen(ID_SHAPE_GALLERY), 1);
    frame.m_currentShape = 19;
    router.Execute(ID_MODE_SHAPE);
    EXPECT_EQ(CSketchHost::Instance().GetShapeGalleryIndex(), 0);

    // The text tool takes the text-style gallery's item for the page's tiles.
    frame.SelectTextStyle(3);
    router.Execute(ID_MODE_TEXT);
    EXPECT_EQ(wall->m_scheme.m_shape, 3);
}

TEST_F(FrameInput, ALinkOpensOnlyAfterYes) {
    tile* t = Tile(1, 1, 3, 2);
    t->m_faceText = QStringLiteral("volcanoes");
    t->m_link = QStringLiteral("https://example.org/volcano");
    Show();
    ASSERT_FALSE(t->m_linkRect.IsRectEmpty());
    QList<QUrl> opened;
    host->SetUrlOpener([&](const QUrl& url) {
        opened << url;
        return true;
    });
    QStringList questions;
    int answer = IDNO;
    SetMessageBoxHandler([&](const QString& text, UINT type) {
        questions << text;
        EXPECT_EQ(type, UINT(MB_YESNO | MB_ICONQUESTION));
        return answer;
    });
    const CPoint p = t->m_linkRect.CenterPoint();
    const QPoint link(p.x, p.y);
    for (int reply : {IDNO, IDYES}) {
        answer = reply;
        SendMouse(view, QEvent::MouseMove, link, Qt::NoButton, Qt::NoButton);
        ASSERT_EQ(doc->m_bOverLink, 1);
        Click(link);
    }
    ASSERT_EQ(questions.size(), 2);
    EXPECT_EQ(questions[0], GetText(136) + QStringLiteral("\r\n\r\n") + t->m_link);
    EXPECT_EQ(opened, QList<QUrl>{QUrl(QStringLiteral("https://example.org/volcano"))});

    // An address that could run something is asked about but never handed on.
    t->m_link = QStringLiteral("javascript:alert(1)");
    SendMouse(view, QEvent::MouseMove, link, Qt::NoButton, Qt::NoButton);
    Click(link);
    EXPECT_EQ(questions.size(), 3);
    EXPECT_EQ(opened.size(), 1);
}

TEST_F(FrameInput, APictureFileDraggedFromAFileManagerLandsAsThePicturesDrop) {
    tile* t = Tile(1, 1, 3, 2);
    Show();
    const QString file = f.sandbox.Path() + QStringLiteral("/photo.png");
    QImage picture(320, 240, QImage::Format_RGB32);
    picture.fill(QColor(20, 120, 220));
    ASSERT_TRUE(picture.save(file, "PNG"));
    const QByteArray original = ReadFileBytes(file);
    QMimeData data; // a file manager drags the file's address only
    data.setUrls({QUrl::fromLocalFile(file)});
    ASSERT_FALSE(data.formats().contains(QStringLiteral("text/plain")));

    // Onto the free page: a floating picture.
    const QPoint at = Page(700, 400);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &move);
    EXPECT_TRUE(move.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &drop);
    EXPECT_TRUE(drop.isAccepted());
    ASSERT_EQ(wall->m_sketch->GetObjectCount(), 1);
    auto* image = dynamic_cast<CSketchImage*>(wall->m_sketch->GetObjectAt(0));
    ASSERT_NE(image, nullptr);
    EXPECT_FLOAT_EQ(image->m_bounds.Width, 320.0f);
    EXPECT_EQ(doc->m_mode, DrawMode::ObjectSelect);

    // Onto a tile: the tile's picture, after the aspect question, which is answered with Fit.
    bool asked = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<CImageAspectDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        asked = true;
        dialog->ExecuteCommand(CImageAspectDlg::IDC_FIT);
        dialog->ExecuteCommand(IDOK);
    });
    QDragEnterEvent enterTile(Centre(t), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &enterTile);
    QDropEvent onTile(QPointF(Centre(t)), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &onTile);
    EXPECT_TRUE(onTile.isAccepted());
    EXPECT_TRUE(asked);
    EXPECT_TRUE(t->m_facePicture.HasImage());
    EXPECT_EQ(t->m_facePicture.GetAspectMode(), int(CwImage::AspectFit));
    EXPECT_TRUE(doc->IsInputSuspended()) << "the click that closed the question stays off the page";
    // The dragged file was only read.
    EXPECT_EQ(ReadFileBytes(file), original);

    // Other files are refused as before.
    const QString notes = f.sandbox.Path() + QStringLiteral("/notes.txt");
    WriteFileBytes(notes, "words");
    QMimeData other;
    other.setUrls({QUrl::fromLocalFile(notes)});
    QDragEnterEvent refused(at, Qt::CopyAction, &other, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &refused);
    EXPECT_FALSE(refused.isAccepted());
}

} // namespace

namespace {

TEST_F(FrameInput, ThePictureAspectQuestionCancelledKeepsTheOldPictureAndCanBeAskedNoMore) {
    tile* t = Tile(1, 1, 3, 2);
    Show();
    auto write = [&](const QString& name, QColor colour) {
        const QString file = f.sandbox.Path() + u'/' + name;
        QImage picture(200, 100, QImage::Format_RGB32);
        picture.fill(colour);
        EXPECT_TRUE(picture.save(file, "PNG"));
        return file;
    };
    const QString first = write(QStringLiteral("first.png"), Qt::red);
    const QString second = write(QStringLiteral("second.png"), Qt::green);
    int questions = 0;
    auto dropOnTile = [&](const QString& file, std::function<void(CImageAspectDlg&)> answer) {
        QTimer::singleShot(0, [&, answer] {
            if (auto* dialog = qobject_cast<CImageAspectDlg*>(QApplication::activeModalWidget())) {
                ++questions;
                answer(*dialog);
            }
        });
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(file)});
        QDragEnterEvent enter(Centre(t), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view, &enter);
        QDropEvent drop(QPointF(Centre(t)), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view, &drop);
        QCoreApplication::processEvents(); // a timer that found no dialog is spent here
    };

    // Cancelled on a tile without picture: still none.
    dropOnTile(first, [](CImageAspectDlg& dialog) { dialog.reject(); });
    EXPECT_EQ(questions, 1);
    EXPECT_FALSE(t->m_facePicture.HasImage());

    // Accepted with Crop and "don't ask again": the next picture takes Crop without a question.
    dropOnTile(first, [](CImageAspectDlg& dialog) {
        dialog.ExecuteCommand(CImageAspectDlg::IDC_CROP);
        dialog.ExecuteCommand(CImageAspectDlg::IDC_DONT_ASK);
        dialog.ExecuteCommand(IDOK);
    });
    EXPECT_EQ(questions, 2);
    EXPECT_EQ(t->m_facePicture.GetAspectMode(), int(CwImage::AspectFill));
    EXPECT_EQ(doc->m_bAspectAsked, 1);
    const QString kept = t->m_facePicture.GetFileName();
    dropOnTile(second, [](CImageAspectDlg& dialog) { dialog.reject(); });
    EXPECT_EQ(questions, 2);
    EXPECT_EQ(t->m_facePicture.GetAspectMode(), int(CwImage::AspectFill));
    EXPECT_NE(t->m_facePicture.GetFileName(), kept);
}

// Wherever the menu stands on the screen, the toolbar shown with it goes beside it, on the screen:
// above or below it, and on a screen too short for that, right or left of it.
TEST(MiniToolBarBesideMenu, TheToolbarStaysOnTheScreenAndOffTheMenu) {
    const QRect screen(0, 0, 1280, 800);
    const QSize bar(330, 34);
    const struct {
        const char* where;
        QRect menu;
    } cases[] = {{"in the middle", QRect(500, 300, 220, 340)},
                 {"at the top", QRect(500, 0, 220, 340)},
                 {"at the bottom, turned upwards", QRect(500, 460, 220, 340)},
                 {"at the right edge", QRect(1060, 300, 220, 340)},
                 {"at the left edge", QRect(0, 300, 220, 340)},
                 {"as tall as the screen", QRect(300, 0, 220, 800)},
                 {"as tall as the screen, at the right edge", QRect(1060, 0, 220, 800)},
                 {"as tall as the screen, at the left edge", QRect(0, 0, 220, 800)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        const QRect place(MiniToolBarBesideMenu(c.menu, bar, screen), bar);
        EXPECT_TRUE(screen.contains(place)) << place.x() << "," << place.y();
        EXPECT_FALSE(place.intersects(c.menu)) << place.x() << "," << place.y();
    }
    // With room above, it stands there, at the menu's left edge: the pointer leaves it near.
    EXPECT_EQ(MiniToolBarBesideMenu(QRect(500, 300, 220, 340), bar, screen), QPoint(500, 300 - 4 - 34));
}

} // namespace
