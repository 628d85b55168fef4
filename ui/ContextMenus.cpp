#include "ui/ContextMenus.h"

#include "platform/framework/CommandRouter.h"
#include "services/TextHelpers.h"
#include "ui/framework/RibbonControls.h"

#include <QAction>
#include <QHash>
#include <QMenu>

namespace ContextMenus {

namespace {
CContextMenuEntry Item(UINT id, int textId) {
    return {id, textId, {}};
}
CContextMenuEntry Submenu(UINT id, int textId, const QList<CContextMenuEntry>& entries) {
    return {id, textId, entries};
}
CContextMenuEntry Separator() {
    return {};
}
} // namespace

const CContextMenuDescription& TileMenu() {
    static const CContextMenuDescription menu{
        kTileMenu,
        QStringLiteral("Tile Menu"),
        {Item(40176, 1829), Item(40177, 1830), Item(40236, 1831), Separator(),
         Submenu(40247, 1808, {Item(8320, 1809), Item(8321, 1810), Item(8322, 1811)}), Separator(),
         Item(57635, 504), Item(57634, 505), Item(40171, 707), Separator(), Item(8310, 509), Item(40238, 510),
         Separator(), Item(40237, 1812), Item(40165, 1813), Item(40219, 1814), Separator(),
         Item(40179, 1815)}};
    return menu;
}

const CContextMenuDescription& ObjectMenu() {
    static const CContextMenuDescription menu{
        kObjectMenu,
        QStringLiteral("Object Menu"),
        {Item(40264, 500), Separator(), Item(40218, 504), Item(40217, 505), Item(40216, 707), Separator(),
         Submenu(8223, 1800, {Item(8255, 1610), Item(8256, 1611), Item(8253, 1612), Item(8254, 1613)}),
         Submenu(8222, 1801, {Item(8257, 1802), Item(8258, 1803)}), Separator(), Item(8220, 1804),
         Item(8221, 1805), Separator(), Item(40249, 1807)}};
    return menu;
}

const CContextMenuDescription& BackgroundMenu() {
    static const CContextMenuDescription menu{
        kBackgroundMenu,
        QStringLiteral("Background Menu"),
        {Item(8061, 901), Item(48456, 933), Item(8065, 904), Separator(), Item(8311, 1823), Item(8233, 1828),
         Separator(), Item(8356, 1827), Item(40255, 1824), Item(8357, 1826), Item(40252, 1813),
         Item(40251, 1814), Separator(), Item(40179, 1815)}};
    return menu;
}

const QList<UINT>& TileToolBarCommands() {
    static const QList<UINT> ids = {8535, 8024, 8078, 8077, 8075, 8071, 8073, 8323,
                                    8053, 8054, 8055, 8057, 8056, 8058, 8059};
    return ids;
}

const QList<UINT>& ObjectToolBarCommands() {
    static const QList<UINT> ids = {8080, 8081, 8214, 8217, 8083, 8082, 8215, 8218};
    return ids;
}

const QList<UINT>& BackgroundToolBarCommands() {
    static const QList<UINT> ids = {8045, 8046, 8048, 8260, 8262, 8259, 8047, 8049, 8261, 8263};
    return ids;
}

const QList<UINT>& NewTileToolBarCommands() {
    static const QList<UINT> ids = {8535, 8540, 8541, 8542, 8543, 8544, 8545, 8546};
    return ids;
}

namespace {
// The resource menus' own item texts: defaults the frame replaces with the language's texts
// each time a menu opens.
QString ResourceText(UINT id) {
    static const QHash<UINT, const char*> texts = {{8061, "Colour Scheme"},
                                                   {8065, "Shading"},
                                                   {8220, "Group"},
                                                   {8221, "Ungroup"},
                                                   {8222, "Distribute"},
                                                   {8223, "Align"},
                                                   {8233, "Paste Floating Picture"},
                                                   {8253, "Align Top"},
                                                   {8254, "Align Bottom"},
                                                   {8255, "Align Left"},
                                                   {8256, "Align Right"},
                                                   {8257, "Distribute Horizontally"},
                                                   {8258, "Distribute Vertically"},
                                                   {8310, "Paste Text"},
                                                   {8311, "Paste Tile"},
                                                   {8320, "Layout"},
                                                   {8321, "Picture"},
                                                   {8322, "Drawing"},
                                                   {8356, "Open Picture"},
                                                   {8357, "Paste Picture"},
                                                   {40165, "Picture Fit"},
                                                   {40171, "Remove"},
                                                   {40176, "Shown"},
                                                   {40177, "Marked"},
                                                   {40179, "Clear Drawing"},
                                                   {40216, "Remove"},
                                                   {40217, "Copy"},
                                                   {40218, "Cut"},
                                                   {40219, "Remove Picture"},
                                                   {40236, "Locked"},
                                                   {40237, "Open Picture"},
                                                   {40238, "Paste Picture"},
                                                   {40247, "Same as Face"},
                                                   {40249, "Set as Background"},
                                                   {40251, "Remove Picture"},
                                                   {40252, "Picture Fit"},
                                                   {40255, "Copy Picture"},
                                                   {40264, "Edit"},
                                                   {48456, "Background Colour"},
                                                   {57634, "Copy"},
                                                   {57635, "Cut"}};
    return QString::fromUtf8(texts.value(id, ""));
}

} // namespace

QMenu* BuildResource(const CContextMenuDescription& description, QWidget* parent) {
    auto* menu = new QMenu(parent);
    menu->setTitle(description.name);
    menu->setObjectName(description.name);
    for (const CContextMenuEntry& entry : description.entries) {
        if (entry.id == 0)
            menu->addSeparator();
        else
            AddRibbonMenuCommand(menu, entry.id, ResourceText(entry.id));
    }
    return menu;
}

const CContextMenuDescription* DescriptionFor(const QMenu* menu) {
    QList<UINT> ids;
    for (const QAction* action : menu->actions())
        ids << action->data().toUInt();
    if (ids.contains(8061u))
        return &BackgroundMenu();
    if (ids.contains(40176u))
        return &TileMenu();
    if (ids.contains(40218u))
        return &ObjectMenu();
    return nullptr;
}

} // namespace ContextMenus
