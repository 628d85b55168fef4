// The frame's popup menus as they open: the page menus' language texts, submenus and galleries
// (the background colours and the colour the page takes from them), a menu of another kind left
// alone, and the floating toolbar's customise menu with its check marks.

#include "ViewTestSupport.h"

#include "document/DocInputHost.h"
#include "platform/framework/CommandRouter.h"
#include "services/CommandIds.h"
#include "services/TextHelpers.h"
#include "support/FakeClock.h"
#include "ui/ContextMenus.h"
#include "ui/MainFrameInput.h"
#include "ui/PopupMenus.h"
#include "ui/framework/RibbonControls.h"

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMouseEvent>

namespace {

// Opens the frame's popup menus and compares their entries with expected rows. The page's
// background menu is reached by a simulated right click on the view and read back from the input
// host; the tile, object and customise menus are built by the tests and handed to
// PopupMenus::Watch, which rewrites them when they are about to show. EntriesOf turns a menu into
// a list of Shown rows, and T and Sep write the expectation in the same form, so one comparison
// covers texts, order, separators and submenus. The fixture lays out a new page before a test
// clicks on it.
void Mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent event(type, QPointF(at), QPointF(w->mapToGlobal(at)), button, held, Qt::NoModifier);
    // sendEvent delivers the event before it returns, so the event may live on the stack and the
    // caller can look for its effect straight afterwards.
    QApplication::sendEvent(w, &event);
}

// Looks only at the menu's own entries, not inside submenus, and returns the first match or null.
// Separators are passed over because their missing data would read as id 0.
QAction* EntryOf(const QMenu* menu, UINT id) {
    for (QAction* action : menu->actions())
        if (!action->isSeparator() && action->data().toUInt() == id)
            return action;
    return nullptr;
}

// One menu entry reduced to what the tests compare. The submenu flag only says that a submenu
// exists; its contents need an EntriesOf call of their own.
struct Shown {
    UINT id;
    QString text;
    bool submenu;
    bool operator==(const Shown&) const = default;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Shown.
// A failed comparison then prints readable rows: {18012, "Pen", false} comes out as 18012 'Pen',
// and a submenu adds " >".
void PrintTo(const Shown& e, std::ostream* os) {
    *os << e.id << " '" << e.text.toStdString() << "'" << (e.submenu ? " >" : "");
}
QList<Shown> EntriesOf(const QMenu* menu) {
    QList<Shown> out;
    for (const QAction* a : menu->actions())
        out << Shown{a->isSeparator() ? 0u : a->data().toUInt(), a->text(), a->menu() != nullptr};
    return out;
}
// Takes the number of a language text, not the words, so the expected rows follow whichever
// language texts are loaded.
Shown T(UINT id, int text, bool sub = false) {
    return {id, GetText(text), sub};
}
Shown Sep() {
    return {0, QString(), false};
}

struct PopupMenusTest : ::testing::Test {
    // Declared before the view fixture, so it is constructed first and destroyed last, and the
    // frame lives wholly within the fake clock's lifetime.
    FakeClock clock;
    ViewFixture f{true};
    CFrameDocInputHost* host = nullptr;
    CZephkoraDoc* doc = nullptr;
    CZephkoraView* view = nullptr;

    void SetUp() override {
        host = &f.frame->GetInputHost();
        ASSERT_NE(host, nullptr);
        f.app.OnFileNew();
        doc = dynamic_cast<CZephkoraDoc*>(f.frame->GetActiveDocument());
        ASSERT_NE(doc, nullptr);
        view = f.ViewOf(doc);
        doc->m_pWall->m_columns = 10;
        doc->m_pWall->m_rows = 6;
        // The grid size was written straight into the wall, so the clock is moved on and the
        // status updated by hand. The wait then lasts until the wall rectangle is filled and
        // m_bRelaid is back to 0; clicks are placed relative to that rectangle and would land
        // elsewhere before then.
        clock.ticks += 2000;
        doc->UpdateStatus();
        view->RedrawNow();
        ASSERT_TRUE(PumpUntil([&] { return !doc->m_rcWall.IsRectEmpty() && doc->m_bRelaid == 0; }));
        CCommandRouter::Instance().Execute(ID_MODE_SELECT);
    }
    // Runs while the fixture's members still exist, so an open menu is closed and pending
    // deletions are carried out before the frame is destroyed.
    void TearDown() override {
        host->ClosePopupMenu();
        FlushDeletes();
    }
    // The position counts from the wall's top left corner, not the view's. The result is null when
    // no menu opened, which is why callers assert on it before use.
    QMenu* RightClickPage(int x, int y) {
        const QPoint p(doc->m_rcWall.left + x, doc->m_rcWall.top + y);
        Mouse(view, QEvent::MouseButtonPress, p, Qt::RightButton, Qt::RightButton);
        // A release event lists the buttons still held, so the right button is named as the cause
        // but is absent from the held ones.
        Mouse(view, QEvent::MouseButtonRelease, p, Qt::RightButton, Qt::NoButton);
        return host->OpenMenu();
    }
    // Galleries are found by an object name made from their command id. The search goes through
    // all descendants, so one inside a submenu is found as well; null means that there is none.
    CRibbonGallery* GalleryIn(QMenu* menu, UINT id) {
        return menu->findChild<CRibbonGallery*>(QStringLiteral("gallery_%1").arg(id));
    }
};

TEST_F(PopupMenusTest, TheResourceMenuIsPlainUntilTheFrameRewritesIt) {
    QMenu* resource = ContextMenus::BuildResource(ContextMenus::TileMenu(), view);
    for (const QAction* a : resource->actions())
        EXPECT_EQ(a->menu(), nullptr) << "one plain entry a command";
    // The literal is the resource's own wording. This menu was not handed to Watch, so no language
    // text has replaced it.
    EXPECT_EQ(EntryOf(resource, ID_TILE_SAME_AS_FACE)->text(), QStringLiteral("Same as Face"));
    delete resource;
}

TEST_F(PopupMenusTest, TheBackgroundMenuShowsItsTextsAndThreeGalleries) {
    QMenu* menu = RightClickPage(500, 400);
    ASSERT_NE(menu, nullptr);
    const QList<Shown> want = {T(ID_FORMAT_SCHEME, 901, true),
                               T(ID_BACKGROUND_COLOUR, 933, true),
                               T(ID_FORMAT_SHADING, 904, true),
                               Sep(),
                               T(ID_PASTE_TILE, 1823),
                               T(ID_PASTE_FLOATING_PICTURE, 1828),
                               Sep(),
                               T(ID_OPEN_BACKGROUND_PICTURE, 1827),
                               T(ID_COPY_BACKGROUND_PICTURE, 1824),
                               T(ID_PASTE_BACKGROUND_PICTURE, 1826),
                               T(ID_BACKGROUND_PICTURE_ASPECT, 1813),
                               T(ID_REMOVE_BACKGROUND_PICTURE, 1814),
                               Sep(),
                               T(ID_CLEAR_ANNOTATIONS, 1815)};
    // The list comparison is exact: an extra, missing or moved entry fails it, separators
    // included.
    EXPECT_EQ(EntriesOf(menu), want);

    CRibbonGallery* colours = GalleryIn(menu, ID_BACKGROUND_COLOUR);
    ASSERT_NE(colours, nullptr);
    EXPECT_EQ(colours->GetCount(), 60);
    EXPECT_EQ(colours->GetIconsInRow(), 6);
    EXPECT_FALSE(colours->HasDefaultCommand());
    const CZephkoraRibbon& ribbon = f.frame->GetRibbon();
    // Greys come first and the hue rings after them. The order matters because a gallery item is
    // tied to its colour by index alone.
    EXPECT_EQ(f.frame->m_backgroundColours, ribbon.m_lstGreys + ribbon.m_lstHueRings);
    const QList<QImage> swatches = colours->Pictures();
    for (int i = 0; i < 60; ++i) {
        const COLORREF c = f.frame->m_backgroundColours[i];
        ASSERT_EQ(swatches[i].size(), QSize(20, 20));
        // Samples the middle of the 20 x 20 swatch, away from its edges. A COLORREF keeps red in
        // its lowest byte, unlike a QRgb, so the channels are taken out one by one.
        EXPECT_EQ(QColor(swatches[i].pixel(10, 10)), QColor(GetRValue(c), GetGValue(c), GetBValue(c))) << i;
    }
    CRibbonGallery* schemes = GalleryIn(menu, ID_FORMAT_SCHEME);
    ASSERT_NE(schemes, nullptr);
    EXPECT_EQ(schemes->GetIconsInRow(), 6);
    EXPECT_GT(schemes->GetCount(), 0);
    for (const QImage& p : schemes->Pictures())
        EXPECT_EQ(p.size(), QSize(64, 48));
    CRibbonGallery* shading = GalleryIn(menu, ID_FORMAT_SHADING);
    ASSERT_NE(shading, nullptr);
    EXPECT_EQ(shading->GetCount(), 20);
    EXPECT_EQ(shading->GetIconsInRow(), 4);

    // The pictures are for looking at only: nothing is asserted about them, and the relative
    // folder depends on the working directory.
    QDir().mkpath(QStringLiteral("test-output"));
    menu->grab().save(QStringLiteral("test-output/background_menu.png"));
    QMenu* drop = colours->DropDown();
    // The test has not shown this drop-down, so it is given its proper size before it is grabbed.
    drop->adjustSize();
    drop->grab().save(QStringLiteral("test-output/background_menu_colours.png"));
}

TEST_F(PopupMenusTest, TheBackgroundColourFollowsTheLatestList) {
    EXPECT_EQ(f.frame->GetBackgroundColour(), RGB(255, 255, 255)) << "nothing chosen yet";
    QMenu* menu = RightClickPage(500, 400);
    ASSERT_NE(menu, nullptr);
    CCommandRouter::Instance().UpdateAll();
    // With six icons in a row, index 8 is the third swatch of the second row.
    GalleryIn(menu, ID_BACKGROUND_COLOUR)->ChooseItem(8);
    const COLORREF chosen = f.frame->m_backgroundColours[8];
    EXPECT_EQ(f.frame->GetBackgroundColour(), chosen);
    EXPECT_EQ(doc->m_pWall->m_colour.GetColorRef(), chosen) << "the page took the colour";
    host->ClosePopupMenu();
    FlushDeletes();
    // The next opening fills the list again from the frame's colours.
    f.frame->GetRibbon().m_lstHueRings[2] = RGB(1, 2, 3);
    ASSERT_NE(RightClickPage(500, 400), nullptr);
    EXPECT_EQ(f.frame->m_backgroundColours.size(), 60);
    // What is remembered is the index 8, not the colour. The six greys take indices 0 to 5, so
    // m_lstHueRings[2] lands at 6 + 2 = 8 and the changed entry is returned.
    EXPECT_EQ(f.frame->GetBackgroundColour(), RGB(1, 2, 3));
    // The remembered index is still 8 while the list is empty, so the getter has to fall back to
    // white and not read past the end.
    f.frame->m_backgroundColours.clear();
    EXPECT_EQ(f.frame->GetBackgroundColour(), RGB(255, 255, 255)) << "beyond the list";
}

TEST_F(PopupMenusTest, TheTileAndObjectMenusGetTheirSubmenus) {
    QMenu* tileMenu = ContextMenus::BuildResource(ContextMenus::TileMenu(), view);
    PopupMenus::Watch(f.frame, tileMenu);
    // The signal is emitted by hand, which triggers the rewriting without putting the menu on
    // screen. Watch must have been called before it.
    emit tileMenu->aboutToShow();
    QAction* order = EntryOf(tileMenu, ID_TILE_SAME_AS_FACE);
    ASSERT_NE(order, nullptr);
    // The entry that was plain in the resource has become the parent of three commands, found
    // under the same id.
    ASSERT_NE(order->menu(), nullptr);
    EXPECT_EQ(order->text(), GetText(1808));
    EXPECT_FALSE(order->icon().isNull());
    EXPECT_EQ(EntriesOf(order->menu()),
              QList<Shown>({T(ID_TILE_SAME_LAYOUT, 1809), T(ID_TILE_SAME_PICTURE, 1810),
                            T(ID_TILE_SAME_DRAWING, 1811)}));
    EXPECT_EQ(EntryOf(tileMenu, ID_TILE_SHOWN)->text(), GetText(1829));
    EXPECT_EQ(EntryOf(tileMenu, ID_EDIT_CUT)->text(), GetText(504));
    EXPECT_EQ(EntryOf(tileMenu, ID_TILE_REMOVE)->text(), GetText(707));
    delete tileMenu;

    QMenu* objectMenu = ContextMenus::BuildResource(ContextMenus::ObjectMenu(), view);
    PopupMenus::Watch(f.frame, objectMenu);
    emit objectMenu->aboutToShow();
    const QList<Shown> want = {T(ID_OBJECT_EDIT, 500),
                               Sep(),
                               T(ID_OBJECT_CUT, 504),
                               T(ID_OBJECT_COPY, 505),
                               T(ID_OBJECT_REMOVE, 707),
                               Sep(),
                               T(ID_OBJECT_ALIGN, 1800, true),
                               T(ID_OBJECT_DISTRIBUTE, 1801, true),
                               Sep(),
                               T(ID_OBJECT_GROUP, 1804),
                               T(ID_OBJECT_UNGROUP, 1805),
                               Sep(),
                               T(ID_SET_AS_BACKGROUND, 1807)};
    EXPECT_EQ(EntriesOf(objectMenu), want);
    // The rows above only tell that the two entries have submenus, so their contents are compared
    // here.
    EXPECT_EQ(EntriesOf(EntryOf(objectMenu, ID_OBJECT_ALIGN)->menu()),
              QList<Shown>({T(ID_ALIGN_LEFT, 1610), T(ID_ALIGN_RIGHT, 1611), T(ID_ALIGN_TOP, 1612),
                            T(ID_ALIGN_BOTTOM, 1613)}));
    EXPECT_EQ(EntriesOf(EntryOf(objectMenu, ID_OBJECT_DISTRIBUTE)->menu()),
              QList<Shown>({T(ID_DISTRIBUTE_ACROSS, 1802), T(ID_DISTRIBUTE_DOWN, 1803)}));
    delete objectMenu;
}

// The entries carry known command ids but wording of their own, so a rewrite by id alone would
// show up as a changed text. A null menu is accepted too, and both calls return true.
TEST_F(PopupMenusTest, AnotherMenuOpensUnchanged) {
    QMenu menu;
    AddRibbonMenuCommand(&menu, ID_VIEW_STATUS_BAR, QStringLiteral("own words"));
    menu.addSeparator();
    AddRibbonMenuCommand(&menu, ID_EDIT_CUT, QStringLiteral("more words"));
    const QList<Shown> before = EntriesOf(&menu);
    EXPECT_TRUE(f.frame->OnShowPopupMenu(&menu));
    EXPECT_TRUE(f.frame->OnShowPopupMenu(nullptr));
    EXPECT_EQ(EntriesOf(&menu), before);
}

TEST_F(PopupMenusTest, TheCustomiseMenuListsTheToolbarsButtonsWithTheirChecks) {
    // Replaces the source of the toolbar's button list with a fixed one. An entry with id 0 and no
    // text stands for a separator.
    f.frame->m_customiseEntries = [] {
        return QList<CCustomiseEntry>(
            {{ID_MODE_PEN, QStringLiteral("Pen")}, {0, {}}, {ID_MODE_HIGHLIGHTER, QStringLiteral("Marker")}});
    };
    // 18012 and 18208 are the ids under which the submenu is expected to list Pen and Marker. The
    // check marks asserted below come from these handlers: 1 checks an entry and 0 leaves it
    // unchecked.
    f.frame->OnUpdate(18012, [](CCmdUI* ui) { ui->SetCheck(1); });
    f.frame->OnUpdate(18208, [](CCmdUI* ui) { ui->SetCheck(0); });
    f.frame->OnUpdate(ID_FLOAT_BAR_SMALL_IMAGES, [](CCmdUI* ui) { ui->SetCheck(0); });
    f.frame->OnUpdate(ID_FLOAT_BAR_LARGE_IMAGES, [](CCmdUI* ui) { ui->SetCheck(1); });
    QMenu menu;
    // A single entry with this id is enough for the menu to be filled as the customise menu; it is
    // gone from the rows expected after opening.
    AddRibbonMenuCommand(&menu, PopupMenus::kCustomiseButton, QStringLiteral("Customise"));
    PopupMenus::Watch(f.frame, &menu);
    menu.popup(QPoint(100, 100));
    ASSERT_TRUE(PumpUntil([&] { return menu.isVisible(); }));
    // The heading carries no command, hence id 0, and joins two language texts with a slash. The
    // image sizes are fixed texts and not looked up.
    const QList<Shown> want = {{0, GetText(706) + "/" + GetText(707), true},
                               Sep(),
                               T(ID_VIEW_STATUS_BAR, 720),
                               T(ID_VIEW_SIDE_PANES, 721),
                               T(ID_VIEW_FLOATING_TOOLBAR, 722),
                               Sep(),
                               {ID_FLOAT_BAR_SMALL_IMAGES, QString::fromUtf8("16\u00D716 px"), false},
                               {ID_FLOAT_BAR_LARGE_IMAGES, QString::fromUtf8("32\u00D732 px"), false}};
    EXPECT_EQ(EntriesOf(&menu), want);
    EXPECT_FALSE(EntryOf(&menu, ID_FLOAT_BAR_SMALL_IMAGES)->isChecked());
    EXPECT_TRUE(EntryOf(&menu, ID_FLOAT_BAR_LARGE_IMAGES)->isChecked());
    QMenu* buttons = menu.actions().first()->menu();
    ASSERT_NE(buttons, nullptr);
    EXPECT_EQ(EntriesOf(buttons), QList<Shown>({{18012, "Pen", false}, Sep(), {18208, "Marker", false}}));
    EXPECT_TRUE(EntryOf(buttons, 18012)->isChecked());
    EXPECT_FALSE(EntryOf(buttons, 18208)->isChecked());
    menu.close();
}

} // namespace
