#pragma once
// The page's three context menus ("Tile Menu", "Object Menu", "Background Menu") in their
// resources' order with the labels the main window gives them, the commands of the mini toolbars shown with
// them, and the popup made from a menu's description. Every entry runs its command through the shared action
// of the command router, so the entry is enabled, checked and greyed as the command's update handler says.

#include "platform/Types.h"

#include <QList>
#include <QString>

class QMenu;
class QWidget;

// An entry's label is a language text, looked up each time the menu opens. An entry with
// sub-entries opens them as a submenu instead of running its own command.
struct CContextMenuEntry {
    UINT id = 0; // 0: a separator
    int textId = 0;
    QList<CContextMenuEntry> subEntries;
};

struct CContextMenuDescription {
    UINT resource = 0;
    QString name;
    QList<CContextMenuEntry> entries;
};

namespace ContextMenus {
constexpr UINT kTileMenu = 434;
constexpr UINT kObjectMenu = 193;
constexpr UINT kBackgroundMenu = 8360;
// The single buttons beside a selected tile and at a selected drawing object, whose commands open
// the tile and object menus.

const CContextMenuDescription& TileMenu();
const CContextMenuDescription& ObjectMenu();
const CContextMenuDescription& BackgroundMenu();

// The mini toolbars shown together with the menus, and the one of a tile the text tool has made.
const QList<UINT>& TileToolBarCommands();
const QList<UINT>& ObjectToolBarCommands();
const QList<UINT>& BackgroundToolBarCommands();
const QList<UINT>& NewTileToolBarCommands();

// The menu as its resource has it: one plain entry a command (submenus and galleries are single
// entries) with the resource's own texts; the frame rewrites it as it opens.
QMenu* BuildResource(const CContextMenuDescription& menu, QWidget* parent);
// The description of a page menu told by its marker entries (ID_FORMAT_SCHEME, ID_TILE_SHOWN, ID_OBJECT_CUT);
// null for another.
const CContextMenuDescription* DescriptionFor(const QMenu* menu);
} // namespace ContextMenus
