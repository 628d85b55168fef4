// The frame's popup menus as they open: the page menus' language texts, submenus and galleries
// (the background colours and the colour the page takes from them), a menu of another kind left
// alone, and the floating toolbar's customise menu with its check marks.

#include "ViewTestSupport.h"

#include "document/DocInputHost.h"
#include "platform/framework/CommandRouter.h"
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

// Delivers the event straight to the widget with sendEvent, so its handlers have run by the time
// this returns. button is the one that changed and held is the state after the change: a right
// press passes RightButton for both, its release passes NoButton as held.
void Mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent event(type, QPointF(at), QPointF(w->mapToGlobal(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

// Looks only at the menu's own entries, not inside submenus. Separators are skipped because their
// empty data would read as 0. Returns null when no entry carries the id, so callers that
// dereference at once rely on the entry being there.
QAction* EntryOf(const QMenu* menu, UINT id) {
    for (QAction* action : menu->actions())
        if (!action->isSeparator() && action->data().toUInt() == id)
            return action;
    return nullptr;
}

// One menu entry reduced to what the tests compare. The defaulted operator== lets whole lists be
// checked in one EXPECT_EQ, which covers order and count too.
struct Shown {
    UINT id;
    QString text;
    bool submenu;
    bool operator==(const Shown&) const = default;
};
// GoogleTest finds this by argument-dependent lookup and uses it to print failing entries, as in
// 8370 'text', with " >" added when the entry has a submenu.
void PrintTo(const Shown& e, std::ostream* os) {
    *os << e.id << " '" << e.text.toStdString() << "'" << (e.submenu ? " >" : "");
}
// Flattens one level of the menu. A separator is recorded with id 0, which is what Sep() builds;
// galleries and ordinary submenus both show up as submenu = true.
QList<Shown> EntriesOf(const QMenu* menu) {
    QList<Shown> out;
    for (const QAction* a : menu->actions())
        out << Shown{a->isSeparator() ? 0u : a->data().toUInt(), a->text(), a->menu() != nullptr};
    return out;
}
// Expected texts go through GetText by number, so the comparisons do not depend on the wording of
// one language.
Shown T(UINT id, int text, bool sub = false) {
    return {id, GetText(text), sub};
}
Shown Sep() {
    return {0, QString(), false};
}

// Members are built in declaration order and destroyed in reverse, so the clock exists before the
// view fixture and outlives it.
struct PopupMenusTest : ::testing::Test {
    FakeClock clock;
    ViewFixture f{true};
    CFrameDocInputHost* host = nullptr;
    CZephkoraDoc* doc = nullptr;
    CZephkoraView* view = nullptr;

    void SetUp() override {
        // The remembered gallery choice is not tied to one gallery object, so it is cleared here;
        // otherwise a colour chosen in one test could reach another that expects none.
        CRibbonGallery::ForgetLastSelectedItems();
        host = f.frame->findChild<CFrameDocInputHost*>();
        ASSERT_NE(host, nullptr);
        f.app.OnFileNew();
        doc = dynamic_cast<CZephkoraDoc*>(f.frame->GetActiveDocument());
        ASSERT_NE(doc, nullptr);
        view = f.ViewOf(doc);
        doc->m_pWall->m_columns = 10;
        doc->m_pWall->m_rows = 6;
        clock.ticks += 2000;
        doc->UpdateStatus();
        view->RedrawNow();
        // RightClickPage measures from m_rcWall, so no test may start until the wall has a
        // non-empty rectangle and the relayout flag is back to 0.
        ASSERT_TRUE(PumpUntil([&] { return !doc->m_rcWall.IsRectEmpty() && doc->m_bRelaid == 0; }, 3000));
        CCommandRouter::Instance().Execute(CZephkoraDoc::ID_MODE_SELECT);
    }
    void TearDown() override {
        host->ClosePopupMenu();
        FlushDeletes();
    }
    // x and y count from the wall's top left corner, not the view's: with the wall at (30, 40), a
    // call with (500, 400) clicks view point (530, 440). The result is null if no menu is open
    // afterwards, hence the callers' asserts.
    QMenu* RightClickPage(int x, int y) {
        const QPoint p(doc->m_rcWall.left + x, doc->m_rcWall.top + y);
        Mouse(view, QEvent::MouseButtonPress, p, Qt::RightButton, Qt::RightButton);
        Mouse(view, QEvent::MouseButtonRelease, p, Qt::RightButton, Qt::NoButton);
        return host->OpenMenu();
    }
    // Galleries are found by object name, such as gallery_48456, at any depth below the menu. Null
    // means the menu has no such gallery.
    CRibbonGallery* GalleryIn(QMenu* menu, UINT id) {
        return menu->findChild<CRibbonGallery*>(QStringLiteral("gallery_%1").arg(id));
    }
};

TEST_F(PopupMenusTest, TheResourceMenuIsPlainUntilTheFrameRewritesIt) {
    // Built without PopupMenus::Watch, this is the baseline: entry 40247 has its own text and no
    // submenu here, and gains both a new text and a submenu once the frame handles the menu.
    QMenu* resource = ContextMenus::BuildResource(ContextMenus::TileMenu(), view);
    for (const QAction* a : resource->actions())
        EXPECT_EQ(a->menu(), nullptr) << "one plain entry a command";
    EXPECT_EQ(EntryOf(resource, 40247)->text(), QStringLiteral("Same as Face"));
    delete resource;
}

TEST_F(PopupMenusTest, TheBackgroundMenuShowsItsTextsAndThreeGalleries) {
    QMenu* menu = RightClickPage(500, 400);
    ASSERT_NE(menu, nullptr);
    const QList<Shown> want = {T(8061, 901, true),
                               T(48456, 933, true),
                               T(8065, 904, true),
                               Sep(),
                               T(8311, 1823),
                               T(8233, 1828),
                               Sep(),
                               T(8356, 1827),
                               T(40255, 1824),
                               T(8357, 1826),
                               T(40252, 1813),
                               T(40251, 1814),
                               Sep(),
                               T(40179, 1815)};
    EXPECT_EQ(EntriesOf(menu), want);

    CRibbonGallery* colours = GalleryIn(menu, 48456);
    ASSERT_NE(colours, nullptr);
    EXPECT_EQ(colours->GetCount(), 60);
    EXPECT_EQ(colours->GetIconsInRow(), 6);
    EXPECT_FALSE(colours->HasDefaultCommand());
    const CZephkoraRibbon& ribbon = f.frame->GetRibbon();
    // The order matters: greys first, then hue rings. A gallery index is also an index into this
    // joined list.
    EXPECT_EQ(f.frame->m_lstColourExtra, ribbon.m_lstGreys + ribbon.m_lstHueRings);
    const QList<QImage> swatches = colours->Pictures();
    for (int i = 0; i < 60; ++i) {
        const COLORREF c = f.frame->m_lstColourExtra[i];
        // The size is asserted before the pixel is read, since (10, 10) must lie inside the image.
        // It is the middle of the 20 by 20 swatch, away from any edge drawing.
        ASSERT_EQ(swatches[i].size(), QSize(20, 20));
        EXPECT_EQ(QColor(swatches[i].pixel(10, 10)), QColor(GetRValue(c), GetGValue(c), GetBValue(c))) << i;
    }
    CRibbonGallery* schemes = GalleryIn(menu, 8061);
    ASSERT_NE(schemes, nullptr);
    EXPECT_EQ(schemes->GetIconsInRow(), 6);
    // Without this check an empty gallery would pass the size loop below without testing anything.
    EXPECT_GT(schemes->GetCount(), 0);
    for (const QImage& p : schemes->Pictures())
        EXPECT_EQ(p.size(), QSize(64, 48));
    CRibbonGallery* shading = GalleryIn(menu, 8065);
    ASSERT_NE(shading, nullptr);
    EXPECT_EQ(shading->GetCount(), 20);
    EXPECT_EQ(shading->GetIconsInRow(), 4);

    // The pictures are for viewing only. Nothing compares them, and a failed mkpath or save does
    // not fail the test.
    QDir().mkpath(QStringLiteral("test-output"));
    menu->grab().save(QStringLiteral("test-output/background_menu.png"));
    QMenu* drop = colours->DropDown();
    // The drop-down has not been opened here, so it is sized to its contents before being grabbed.
    drop->adjustSize();
    drop->grab().save(QStringLiteral("test-output/background_menu_colours.png"));
}

TEST_F(PopupMenusTest, TheBackgroundColourFollowsTheLatestList) {
    EXPECT_EQ(f.frame->GetBackgroundColour(), RGB(255, 255, 255)) << "nothing chosen yet";
    QMenu* menu = RightClickPage(500, 400);
    ASSERT_NE(menu, nullptr);
    CCommandRouter::Instance().UpdateAll();
    GalleryIn(menu, 48456)->ChooseItem(8);
    const COLORREF chosen = f.frame->m_lstColourExtra[8];
    EXPECT_EQ(f.frame->GetBackgroundColour(), chosen);
    EXPECT_EQ(doc->m_pWall->m_colour.GetColorRef(), chosen) << "the page took the colour";
    host->ClosePopupMenu();
    FlushDeletes();
    // The next opening fills the list again from the frame's colours.
    f.frame->GetRibbon().m_lstHueRings[2] = RGB(1, 2, 3);
    ASSERT_NE(RightClickPage(500, 400), nullptr);
    // Still 60 entries, so reopening replaced the list; appending would have given 120.
    EXPECT_EQ(f.frame->m_lstColourExtra.size(), 60);
    // The choice is kept as an index, not a colour. Item 8 is hue ring entry 2, which puts six
    // greys before the rings, so changing that entry changes the background with no new choice.
    EXPECT_EQ(f.frame->GetBackgroundColour(), RGB(1, 2, 3));
    // With the list empty, the remembered index 8 points past its end and the colour falls back to
    // white.
    f.frame->m_lstColourExtra.clear();
    EXPECT_EQ(f.frame->GetBackgroundColour(), RGB(255, 255, 255)) << "beyond the list";
}

TEST_F(PopupMenusTest, TheTileAndObjectMenusGetTheirSubmenus) {
    QMenu* tileMenu = ContextMenus::BuildResource(ContextMenus::TileMenu(), view);
    PopupMenus::Watch(f.frame, tileMenu);
    // Raising the signal by hand runs the rewriting without putting a menu on screen. Watch has to
    // come first, or nothing would be listening.
    emit tileMenu->aboutToShow();
    QAction* order = EntryOf(tileMenu, 40247);
    ASSERT_NE(order, nullptr);
    ASSERT_NE(order->menu(), nullptr);
    EXPECT_EQ(order->text(), GetText(1808));
    EXPECT_FALSE(order->icon().isNull());
    EXPECT_EQ(EntriesOf(order->menu()), QList<Shown>({T(8320, 1809), T(8321, 1810), T(8322, 1811)}));
    EXPECT_EQ(EntryOf(tileMenu, 40176)->text(), GetText(1829));
    EXPECT_EQ(EntryOf(tileMenu, 57635)->text(), GetText(504));
    EXPECT_EQ(EntryOf(tileMenu, 40171)->text(), GetText(707));
    delete tileMenu;

    QMenu* objectMenu = ContextMenus::BuildResource(ContextMenus::ObjectMenu(), view);
    PopupMenus::Watch(f.frame, objectMenu);
    emit objectMenu->aboutToShow();
    const QList<Shown> want = {T(40264, 500), Sep(),         T(40218, 504),       T(40217, 505),
                               T(40216, 707), Sep(),         T(8223, 1800, true), T(8222, 1801, true),
                               Sep(),         T(8220, 1804), T(8221, 1805),       Sep(),
                               T(40249, 1807)};
    EXPECT_EQ(EntriesOf(objectMenu), want);
    EXPECT_EQ(EntriesOf(EntryOf(objectMenu, 8223)->menu()),
              QList<Shown>({T(8255, 1610), T(8256, 1611), T(8253, 1612), T(8254, 1613)}));
    EXPECT_EQ(EntriesOf(EntryOf(objectMenu, 8222)->menu()), QList<Shown>({T(8257, 1802), T(8258, 1803)}));
    delete objectMenu;
}

// Entry 57635 also occurs in the tile menu, where it is given text 504. Keeping "more words" here
// shows that a known command id alone does not cause a rewrite. A null menu must be accepted as
// well.
TEST_F(PopupMenusTest, AnotherMenuOpensUnchanged) {
    QMenu menu;
    AddRibbonMenuCommand(&menu, 8370, QStringLiteral("own words"));
    menu.addSeparator();
    AddRibbonMenuCommand(&menu, 57635, QStringLiteral("more words"));
    const QList<Shown> before = EntriesOf(&menu);
    EXPECT_TRUE(f.frame->OnShowPopupMenu(&menu));
    EXPECT_TRUE(f.frame->OnShowPopupMenu(nullptr));
    EXPECT_EQ(EntriesOf(&menu), before);
}

TEST_F(PopupMenusTest, TheCustomiseMenuListsTheToolbarsButtonsWithTheirChecks) {
    // Supplies the button list in place of the toolbar's own. An entry with id 0 becomes a
    // separator in the submenu.
    f.frame->m_customiseEntries = [] {
        return QList<CCustomiseEntry>(
            {{8012, QStringLiteral("Pen")}, {0, {}}, {8208, QStringLiteral("Marker")}});
    };
    // The submenu's ids are the button ids plus 10000, so 8012 is listed as 18012. Check marks
    // come from update handlers registered under those raised ids.
    f.frame->OnUpdate(18012, [](CCmdUI* ui) { ui->SetCheck(1); });
    f.frame->OnUpdate(18208, [](CCmdUI* ui) { ui->SetCheck(0); });
    f.frame->OnUpdate(8434, [](CCmdUI* ui) { ui->SetCheck(0); });
    f.frame->OnUpdate(8435, [](CCmdUI* ui) { ui->SetCheck(1); });
    QMenu menu;
    // A single placeholder entry marks this as the customise menu; on opening, the eight entries
    // listed below take its place.
    AddRibbonMenuCommand(&menu, PopupMenus::kCustomiseButton, QStringLiteral("Customise"));
    PopupMenus::Watch(f.frame, &menu);
    menu.popup(QPoint(100, 100));
    ASSERT_TRUE(PumpUntil([&] { return menu.isVisible(); }, 2000));
    const QList<Shown> want = {{0, GetText(706) + "/" + GetText(707), true},
                               Sep(),
                               T(8370, 720),
                               T(8371, 721),
                               T(8372, 722),
                               Sep(),
                               {8434, QString::fromUtf8("16\u00D716 px"), false},
                               {8435, QString::fromUtf8("32\u00D732 px"), false}};
    EXPECT_EQ(EntriesOf(&menu), want);
    EXPECT_FALSE(EntryOf(&menu, 8434)->isChecked());
    EXPECT_TRUE(EntryOf(&menu, 8435)->isChecked());
    // The submenu's parent entry has id 0, like a separator, so it is reached by position and not
    // through EntryOf.
    QMenu* buttons = menu.actions().first()->menu();
    ASSERT_NE(buttons, nullptr);
    EXPECT_EQ(EntriesOf(buttons), QList<Shown>({{18012, "Pen", false}, Sep(), {18208, "Marker", false}}));
    EXPECT_TRUE(EntryOf(buttons, 18012)->isChecked());
    EXPECT_FALSE(EntryOf(buttons, 18208)->isChecked());
    menu.close();
}

} // namespace
