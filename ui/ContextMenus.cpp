#include "ui/ContextMenus.h"

#include "ui/framework/RibbonControls.h"

#include <QMenu>

namespace ContextMenus {

namespace {
CContextMenuEntry Item(UINT id, const char* text) {
    return {id, QString::fromUtf8(text)};
}
CContextMenuEntry Separator() {
    return {};
}
} // namespace

const CContextMenuDescription& TileMenu() {
    static const CContextMenuDescription menu{
        kTileMenu,
        QStringLiteral("Tile Menu"),
        {Item(40176, "Visible"), Item(40177, "Marked"), Item(40236, "Locked"), Separator(),
         Item(40247, "Mirror"), Separator(), Item(57635, "Cut"), Item(57634, "Copy"), Item(40171, "Remove"),
         Separator(), Item(8310, "Paste Text"), Item(40238, "Paste Image"), Separator(),
         Item(40237, "Open Image..."), Item(40165, "Image Aspect..."), Item(40219, "Remove Image"),
         Separator(), Item(40179, "Clear Annotations")}};
    return menu;
}

const CContextMenuDescription& ObjectMenu() {
    static const CContextMenuDescription menu{
        kObjectMenu,
        QStringLiteral("Object Menu"),
        {Item(40264, "Edit"), Separator(), Item(40218, "Cut"), Item(40217, "Copy"), Item(40216, "Remove"),
         Separator(), Item(8223, "Align"), Item(8222, "Distribute"), Separator(), Item(8220, "Group"),
         Item(8221, "Ungroup"), Separator(), Item(40249, "Set as Background Image")}};
    return menu;
}

const CContextMenuDescription& BackgroundMenu() {
    static const CContextMenuDescription menu{
        kBackgroundMenu,
        QStringLiteral("Background Menu"),
        {Item(8061, "Schemes"), Item(48456, "Background"), Item(8065, "Shading"), Separator(),
         Item(8311, "Paste Tile"), Item(8233, "Paste Floating Image"), Separator(),
         Item(8356, "Open Background Image..."), Item(40255, "Copy Image"), Item(8357, "Paste Image"),
         Item(40252, "Image Aspect..."), Item(40251, "Remove Image"), Separator(),
         Item(40179, "Clear Annotations")}};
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

QMenu* Build(const CContextMenuDescription& description, QWidget* parent) {
    auto* menu = new QMenu(parent);
    menu->setTitle(description.name);
    menu->setObjectName(description.name);
    for (const CContextMenuEntry& entry : description.entries) {
        if (entry.id == 0)
            menu->addSeparator();
        else
            AddRibbonMenuCommand(menu, entry.id, entry.text);
    }
    return menu;
}

} // namespace ContextMenus
