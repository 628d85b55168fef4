/*
 * Rewrites a popup menu just before it shows. Watch ties a menu's aboutToShow signal to
 * CMainFrame::OnShowPopupMenu, which builds the customise menu, or gives a described context menu
 * its galleries, texts and submenus. Entries are found by the command id in their action data, and
 * a submenu's opener takes over the id of the entry it replaces. The gallery fills need only a
 * frame and a gallery.
 */
#include "ui/PopupMenus.h"

#include "platform/framework/CommandRouter.h"
#include "services/CommandIds.h"
#include "services/TextHelpers.h"
#include "ui/ContextMenus.h"
#include "ui/FrameApp.h"
#include "ui/MainFrame.h"
#include "ui/framework/RibbonControls.h"
#include "ui/framework/RibbonIcons.h"

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QPointer>

namespace {

constexpr int kSwatch = 20;
constexpr int kPerRow = 6;
constexpr int kShadingPerRow = 4;

// Separators are skipped because their data reads as 0 and could match an id of 0. Null means the
// menu has no such entry, and the callers then leave it alone.
QAction* EntryOf(const QMenu* menu, UINT id) {
    for (QAction* action : menu->actions())
        if (!action->isSeparator() && action->data().toUInt() == id)
            return action;
    return nullptr;
}

// Puts a submenu in the place of an entry; the opener carries the entry's command id and is
// enabled as that command's update handler says.
void ReplaceBySubmenu(QMenu* menu, QAction* old, QMenu* sub) {
    QAction* opener = sub->menuAction();
    opener->setData(old->data());
    const UINT id = old->data().toUInt();
    // The router's action for this id carries the command's state. The opener is the context of
    // the connection, so the link ends when the opener is destroyed.
    QAction* shared = CCommandRouter::Instance().Action(id);
    QObject::connect(shared, &QAction::changed, opener,
                     [opener, shared] { opener->setEnabled(shared->isEnabled()); });
    // Brings the state up to date now. It is then copied by hand, because changed is not emitted
    // when the update alters nothing.
    CCommandRouter::Instance().UpdateAction(id);
    opener->setEnabled(shared->isEnabled());
    // Inserting before the old entry and only then removing it keeps the position in the menu.
    menu->insertAction(old, opener);
    menu->removeAction(old);
    old->deleteLater();
}

// The image is an index into the small activity strip. The sub-entries get their texts here, so
// SetTexts can pass over entries that have them.
void MakeSubmenu(QMenu* menu, const CContextMenuEntry& entry, int image) {
    QAction* old = EntryOf(menu, entry.id);
    if (!old)
        return;
    auto* sub = new QMenu(GetText(entry.textId), menu);
    sub->setIcon(RibbonIcon(kStripActivitySmall, image));
    for (const CContextMenuEntry& item : entry.subEntries)
        AddRibbonMenuCommand(sub, item.id, GetText(item.textId));
    ReplaceBySubmenu(menu, old, sub);
}

void MakeGallery(CMainFrame& frame, QMenu* menu, UINT id, int textId,
                 void (*fill)(CMainFrame&, CRibbonGallery&)) {
    QAction* old = EntryOf(menu, id);
    if (!old)
        return;
    // The ribbon's gallery with its grid of pictures; only its drop-down shows, as the submenu.
    auto* gallery = new CRibbonGallery(id, frame.GetRibbon().GalleryChoices(), menu);
    // Qt shows a child widget together with its parent unless it was hidden explicitly, so without
    // this the gallery itself would appear inside the menu.
    gallery->hide();
    gallery->setObjectName(QStringLiteral("gallery_%1").arg(id));
    fill(frame, *gallery);
    QMenu* sub = gallery->DropDown();
    sub->setTitle(GetText(textId));
    // The icon has to be taken before ReplaceBySubmenu gives the old entry up for deletion.
    sub->setIcon(old->icon());
    ReplaceBySubmenu(menu, old, sub);
}

// Entries with id 0 or with sub-entries are left out. Gallery openers are still found, as they
// carry the id of the entry they replaced.
void SetTexts(QMenu* menu, const CContextMenuDescription& description) {
    for (const CContextMenuEntry& entry : description.entries)
        if (entry.id != 0 && entry.subEntries.isEmpty())
            if (QAction* action = EntryOf(menu, entry.id))
                action->setText(GetText(entry.textId));
}

void BuildCustomise(CMainFrame& frame, QMenu* menu) {
    menu->clear();
    auto* buttons = new QMenu(GetText(706) + QStringLiteral("/") + GetText(707), menu);
    // The frame's callback may be unset; the submenu is then built from an empty list.
    PopupMenus::BuildCustomiseMenu(buttons, frame.m_customiseEntries ? frame.m_customiseEntries()
                                                                     : QList<CCustomiseEntry>());
    menu->addMenu(buttons);
    menu->addSeparator();
    AddRibbonMenuCommand(menu, ID_VIEW_STATUS_BAR, GetText(720));
    AddRibbonMenuCommand(menu, ID_VIEW_SIDE_PANES, GetText(721));
    AddRibbonMenuCommand(menu, ID_VIEW_FLOATING_TOOLBAR, GetText(722));
    menu->addSeparator();
    // The two toolbar sizes are named the same in every language.
    AddRibbonMenuCommand(menu, ID_FLOAT_BAR_SMALL_IMAGES, QStringLiteral("16\u00D716 px"));
    AddRibbonMenuCommand(menu, ID_FLOAT_BAR_LARGE_IMAGES, QStringLiteral("32\u00D732 px"));
    // The entries made just now show their states already in this opening.
    CCommandRouter::Instance().UpdateAll();
}

} // namespace

namespace PopupMenus {

void Watch(CMainFrame* frame, QMenu* menu) {
    if (!frame || !menu)
        return;
    // The connection ends with the menu, but the frame may go first; the QPointer then reads null
    // and the menu opens unchanged.
    QPointer<CMainFrame> owner(frame);
    QObject::connect(menu, &QMenu::aboutToShow, menu, [owner, menu] {
        if (owner)
            owner->OnShowPopupMenu(menu);
    });
}

int BuildCustomiseMenu(QMenu* menu, const QList<CCustomiseEntry>& entries) {
    if (!menu)
        return 0;
    for (const CCustomiseEntry& entry : entries) {
        if (entry.id == 0)
            menu->addSeparator();
        else
            AddRibbonMenuCommand(menu, entry.id + kShowButtonOffset, entry.text);
    }
    // Separators count too, so this is the length of the list and not the number of buttons.
    return int(entries.size());
}

void FillSchemeGallery(CMainFrame& frame, CRibbonGallery& gallery) {
    gallery.SetDefaultCommand(false);
    gallery.Clear();
    const CZephkoraRibbon::Services& services = frame.GetRibbon().GetServices();
    // The schemes are built before their pictures are asked for. Either service may be unset;
    // without pictures the gallery gets an empty group.
    if (services.buildColourSchemes)
        services.buildColourSchemes();
    QList<QImage> pictures;
    if (services.schemePictures)
        for (const QImage& p : services.schemePictures())
            pictures << p.scaled(64, 48, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    gallery.AddGroup(QString(), pictures);
    gallery.SetIconsInRow(kPerRow);
}

void FillBackgroundGallery(CMainFrame& frame, CRibbonGallery& gallery) {
    gallery.SetDefaultCommand(false);
    gallery.Clear();
    // Refilled below in the order of the pictures, so that item i of the gallery and entry i of
    // this list are the same colour.
    frame.m_backgroundColours.clear();
    const CZephkoraRibbon& ribbon = frame.GetRibbon();
    const QList<COLORREF> colours = ribbon.m_lstGreys + ribbon.m_lstHueRings;
    // One strip of swatches, cut into 20 x 20 pictures.
    QImage strip(kSwatch * int(colours.size()), kSwatch, QImage::Format_RGB32);
    QList<QImage> pictures;
    {
        // The painter lives in a block of its own so that it has finished with the strip before
        // the pictures are cut from it. Colour 7 is painted and cut at x = 140 and lands second in
        // the second row of six.
        QPainter g(&strip);
        for (int i = 0; i < colours.size(); ++i) {
            const COLORREF c = colours[i];
            g.fillRect(i * kSwatch, 0, kSwatch, kSwatch, QColor(GetRValue(c), GetGValue(c), GetBValue(c)));
            frame.m_backgroundColours << c;
        }
    }
    for (int i = 0; i < colours.size(); ++i)
        pictures << strip.copy(i * kSwatch, 0, kSwatch, kSwatch);
    gallery.AddGroup(QString(), pictures);
    gallery.SetIconsInRow(kPerRow);
}

void FillShadingGallery(CMainFrame& frame, CRibbonGallery& gallery) {
    gallery.SetDefaultCommand(false);
    gallery.Clear();
    const CZephkoraRibbon::Services& services = frame.GetRibbon().GetServices();
    // Without the service the gallery stays empty. Group titles are resolved at each fill.
    if (services.shadingPictures)
        for (const CRibbonPictureGroup& group : services.shadingPictures())
            gallery.AddGroup(group.title.Resolve(), group.pictures);
    gallery.SetIconsInRow(kShadingPerRow);
}

} // namespace PopupMenus

bool CMainFrame::OnShowPopupMenu(QMenu* popup) {
    if (!popup)
        return true;
    // This test comes first because a customise menu is rebuilt whole and needs no description.
    if (EntryOf(popup, PopupMenus::kCustomiseButton)) {
        BuildCustomise(*this, popup);
        return true;
    }
    const CContextMenuDescription* description = ContextMenus::DescriptionFor(popup);
    if (!description)
        return true; // not one of the frame's menus: it opens as it is
    // The scheme entry marks the menu that gets the galleries; MakeGallery does nothing for an id
    // the menu lacks.
    if (EntryOf(popup, ID_FORMAT_SCHEME)) {
        MakeGallery(*this, popup, ID_FORMAT_SCHEME, 901, PopupMenus::FillSchemeGallery);
        MakeGallery(*this, popup, ID_BACKGROUND_COLOUR, 933, PopupMenus::FillBackgroundGallery);
        MakeGallery(*this, popup, ID_FORMAT_SHADING, 904, PopupMenus::FillShadingGallery);
    }
    // Comes after the galleries, so a text in the description for such an entry replaces the title
    // MakeGallery gave its opener.
    SetTexts(popup, *description);
    for (const CContextMenuEntry& entry : description->entries) {
        if (entry.subEntries.isEmpty())
            continue;
        // The tile menu's order and the object menu's distribution take the same picture.
        MakeSubmenu(popup, entry, entry.id == ID_OBJECT_ALIGN ? 100 : 98);
    }
    return true;
}
