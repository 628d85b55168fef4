/*
 * Holds the page's context menus and mini toolbars as constant tables and turns a menu table into
 * a popup. Each table is built on first use and handed out by reference, so callers share one copy
 * that lives until the program ends. BuildResource makes a flat menu with default English texts,
 * and DescriptionFor finds the way back from such a menu to its table, whose text numbers and
 * sub-entries describe the full menu. That way back depends on the command numbers stored in the
 * menu's actions.
 */
#include "ui/ContextMenus.h"

#include "platform/framework/CommandRouter.h"
#include "services/CommandIds.h"
#include "services/TextHelpers.h"
#include "ui/framework/RibbonControls.h"

#include <QAction>
#include <QHash>
#include <QMenu>

namespace ContextMenus {

namespace {
// The braces fill the entry in the order its fields are declared: command, text number,
// sub-entries. Reordering the struct would silently change the meaning of each table below.
CContextMenuEntry Item(UINT id, int textId) {
    return {id, textId, {}};
}
// The id still matters for an entry that only opens others: BuildResource adds it as a command,
// and an id of 0 would turn it into a separator.
CContextMenuEntry Submenu(UINT id, int textId, const QList<CContextMenuEntry>& entries) {
    return {id, textId, entries};
}
// Relies on the struct's defaults, where id 0 marks a separator. No real command may therefore
// have the number 0.
CContextMenuEntry Separator() {
    return {};
}
} // namespace

// Cut and copy are the general edit commands here, while the object menu has its own commands
// under the same text numbers 504 and 505. The same label therefore does not mean the same
// command. ID_TILE_SHOWN must stay at the top level, since DescriptionFor recognises this menu by
// it.
const CContextMenuDescription& TileMenu() {
    static const CContextMenuDescription menu{
        kTileMenu,
        QStringLiteral("Tile Menu"),
        {Item(ID_TILE_SHOWN, 1829), Item(ID_TILE_MARKED, 1830), Item(ID_TILE_LOCKED, 1831), Separator(),
         Submenu(ID_TILE_SAME_AS_FACE, 1808,
                 {Item(ID_TILE_SAME_LAYOUT, 1809), Item(ID_TILE_SAME_PICTURE, 1810),
                  Item(ID_TILE_SAME_DRAWING, 1811)}),
         Separator(), Item(ID_EDIT_CUT, 504), Item(ID_EDIT_COPY, 505), Item(ID_TILE_REMOVE, 707), Separator(),
         Item(ID_PASTE_TEXT, 509), Item(ID_PASTE_TILE_PICTURE, 510), Separator(),
         Item(ID_TILE_OPEN_PICTURE, 1812), Item(ID_TILE_PICTURE_ASPECT, 1813),
         Item(ID_TILE_REMOVE_PICTURE, 1814), Separator(), Item(ID_CLEAR_ANNOTATIONS, 1815)}};
    return menu;
}

// ID_OBJECT_CUT is the entry that identifies this menu, so moving it into a submenu or removing it
// would make DescriptionFor return null. The align and distribute commands sit one level down and
// do not appear in the menu that BuildResource makes.
const CContextMenuDescription& ObjectMenu() {
    static const CContextMenuDescription menu{
        kObjectMenu,
        QStringLiteral("Object Menu"),
        {Item(ID_OBJECT_EDIT, 500), Separator(), Item(ID_OBJECT_CUT, 504), Item(ID_OBJECT_COPY, 505),
         Item(ID_OBJECT_REMOVE, 707), Separator(),
         Submenu(ID_OBJECT_ALIGN, 1800,
                 {Item(ID_ALIGN_LEFT, 1610), Item(ID_ALIGN_RIGHT, 1611), Item(ID_ALIGN_TOP, 1612),
                  Item(ID_ALIGN_BOTTOM, 1613)}),
         Submenu(ID_OBJECT_DISTRIBUTE, 1801,
                 {Item(ID_DISTRIBUTE_ACROSS, 1802), Item(ID_DISTRIBUTE_DOWN, 1803)}),
         Separator(), Item(ID_OBJECT_GROUP, 1804), Item(ID_OBJECT_UNGROUP, 1805), Separator(),
         Item(ID_SET_AS_BACKGROUND, 1807)}};
    return menu;
}

// The picture fit, remove picture and clear drawing entries use the tile menu's text numbers 1813
// to 1815. Changing one of those texts changes both menus. ID_FORMAT_SCHEME is the entry that
// identifies this one.
const CContextMenuDescription& BackgroundMenu() {
    static const CContextMenuDescription menu{
        kBackgroundMenu,
        QStringLiteral("Background Menu"),
        {Item(ID_FORMAT_SCHEME, 901), Item(ID_BACKGROUND_COLOUR, 933), Item(ID_FORMAT_SHADING, 904),
         Separator(), Item(ID_PASTE_TILE, 1823), Item(ID_PASTE_FLOATING_PICTURE, 1828), Separator(),
         Item(ID_OPEN_BACKGROUND_PICTURE, 1827), Item(ID_COPY_BACKGROUND_PICTURE, 1824),
         Item(ID_PASTE_BACKGROUND_PICTURE, 1826), Item(ID_BACKGROUND_PICTURE_ASPECT, 1813),
         Item(ID_REMOVE_BACKGROUND_PICTURE, 1814), Separator(), Item(ID_CLEAR_ANNOTATIONS, 1815)}};
    return menu;
}

// The sequence is part of the data: alignment 2 comes before 1 and 3, so sorting the ids would
// change what a caller gets at each position.
const QList<UINT>& TileToolBarCommands() {
    static const QList<UINT> ids = {
        ID_TILE_HANDWRITING,   ID_FORMAT_SHAPE,     ID_FORMAT_STYLE,   ID_FORMAT_BORDER,
        ID_FORMAT_TEXT_COLOUR, ID_FORMAT_FILL,      ID_FORMAT_OUTLINE, ID_FORMAT_PICTURE_PLACEMENT,
        ID_FORMAT_FONT_NAME,   ID_FORMAT_FONT_SIZE, ID_FORMAT_ALIGN_2, ID_FORMAT_ALIGN_1,
        ID_FORMAT_ALIGN_3,     ID_FORMAT_BOLD,      ID_FORMAT_ITALIC};
    return ids;
}

// These commands act on a drawing object's look and stacking; cut, copy, remove, align and group
// are left to the object menu.
const QList<UINT>& ObjectToolBarCommands() {
    static const QList<UINT> ids = {ID_OBJECT_LINE_COLOUR, ID_OBJECT_FILL_COLOUR, ID_OBJECT_TO_FRONT,
                                    ID_OBJECT_TO_BACK,     ID_OBJECT_LINE_STYLE,  ID_OBJECT_LINE_WIDTH,
                                    ID_OBJECT_FORWARD,     ID_OBJECT_BACKWARD};
    return ids;
}

// Five commands for the top and left edges are followed by five for the bottom and right, apart
// from the grid marks and trim entries that lead each half.
const QList<UINT>& BackgroundToolBarCommands() {
    static const QList<UINT> ids = {
        ID_GRID_MARKS, ID_ADD_TOP_ROW,    ID_ADD_LEFT_COLUMN,  ID_REMOVE_TOP_ROW,    ID_REMOVE_LEFT_COLUMN,
        ID_TRIM_GRID,  ID_ADD_BOTTOM_ROW, ID_ADD_RIGHT_COLUMN, ID_REMOVE_BOTTOM_ROW, ID_REMOVE_RIGHT_COLUMN};
    return ids;
}

// The shapes are seven consecutive command numbers counted from ID_NEW_TILE_SHAPE, so the numbers
// up to 6 above it must stay reserved for them.
const QList<UINT>& NewTileToolBarCommands() {
    static const QList<UINT> ids = {ID_TILE_HANDWRITING,   ID_NEW_TILE_SHAPE,     ID_NEW_TILE_SHAPE + 1,
                                    ID_NEW_TILE_SHAPE + 2, ID_NEW_TILE_SHAPE + 3, ID_NEW_TILE_SHAPE + 4,
                                    ID_NEW_TILE_SHAPE + 5, ID_NEW_TILE_SHAPE + 6};
    return ids;
}

namespace {
// The resource menus' own item texts: defaults the frame replaces with the language's texts
// each time a menu opens.
QString ResourceText(UINT id) {
    // Keyed by command, not by text, so tile, object and background commands with the same wording
    // each need a row. A command added to the top level of a menu needs one too.
    static const QHash<UINT, const char*> texts = {{ID_FORMAT_SCHEME, "Colour Scheme"},
                                                   {ID_FORMAT_SHADING, "Shading"},
                                                   {ID_OBJECT_GROUP, "Group"},
                                                   {ID_OBJECT_UNGROUP, "Ungroup"},
                                                   {ID_OBJECT_DISTRIBUTE, "Distribute"},
                                                   {ID_OBJECT_ALIGN, "Align"},
                                                   {ID_PASTE_FLOATING_PICTURE, "Paste Floating Picture"},
                                                   {ID_ALIGN_TOP, "Align Top"},
                                                   {ID_ALIGN_BOTTOM, "Align Bottom"},
                                                   {ID_ALIGN_LEFT, "Align Left"},
                                                   {ID_ALIGN_RIGHT, "Align Right"},
                                                   {ID_DISTRIBUTE_ACROSS, "Distribute Horizontally"},
                                                   {ID_DISTRIBUTE_DOWN, "Distribute Vertically"},
                                                   {ID_PASTE_TEXT, "Paste Text"},
                                                   {ID_PASTE_TILE, "Paste Tile"},
                                                   {ID_TILE_SAME_LAYOUT, "Layout"},
                                                   {ID_TILE_SAME_PICTURE, "Picture"},
                                                   {ID_TILE_SAME_DRAWING, "Drawing"},
                                                   {ID_OPEN_BACKGROUND_PICTURE, "Open Picture"},
                                                   {ID_PASTE_BACKGROUND_PICTURE, "Paste Picture"},
                                                   {ID_TILE_PICTURE_ASPECT, "Picture Fit"},
                                                   {ID_TILE_REMOVE, "Remove"},
                                                   {ID_TILE_SHOWN, "Shown"},
                                                   {ID_TILE_MARKED, "Marked"},
                                                   {ID_CLEAR_ANNOTATIONS, "Clear Drawing"},
                                                   {ID_OBJECT_REMOVE, "Remove"},
                                                   {ID_OBJECT_COPY, "Copy"},
                                                   {ID_OBJECT_CUT, "Cut"},
                                                   {ID_TILE_REMOVE_PICTURE, "Remove Picture"},
                                                   {ID_TILE_LOCKED, "Locked"},
                                                   {ID_TILE_OPEN_PICTURE, "Open Picture"},
                                                   {ID_PASTE_TILE_PICTURE, "Paste Picture"},
                                                   {ID_TILE_SAME_AS_FACE, "Same as Face"},
                                                   {ID_SET_AS_BACKGROUND, "Set as Background"},
                                                   {ID_REMOVE_BACKGROUND_PICTURE, "Remove Picture"},
                                                   {ID_BACKGROUND_PICTURE_ASPECT, "Picture Fit"},
                                                   {ID_COPY_BACKGROUND_PICTURE, "Copy Picture"},
                                                   {ID_OBJECT_EDIT, "Edit"},
                                                   {ID_BACKGROUND_COLOUR, "Background Colour"},
                                                   {ID_EDIT_COPY, "Copy"},
                                                   {ID_EDIT_CUT, "Cut"}};
    // An id without a row gives an empty text instead of failing, so a forgotten row shows up as a
    // blank menu entry.
    return QString::fromUtf8(texts.value(id, ""));
}

} // namespace

// The menu belongs to the parent, which deletes it through Qt's object tree; with a null parent
// the caller has to delete it.
QMenu* BuildResource(const CContextMenuDescription& description, QWidget* parent) {
    auto* menu = new QMenu(parent);
    menu->setTitle(description.name);
    menu->setObjectName(description.name);
    for (const CContextMenuEntry& entry : description.entries) {
        // Only the top level is walked. "Same as Face" becomes one ordinary entry, and its layout,
        // picture and drawing commands stay in the description.
        if (entry.id == 0)
            menu->addSeparator();
        else
            AddRibbonMenuCommand(menu, entry.id, ResourceText(entry.id));
    }
    return menu;
}

// Returns a pointer to one of the shared tables, which the caller must not delete.
const CContextMenuDescription* DescriptionFor(const QMenu* menu) {
    QList<UINT> ids;
    // Each action is expected to carry its command number as data. A separator has none and reads
    // as 0, which matches no marker.
    for (const QAction* action : menu->actions())
        ids << action->data().toUInt();
    // The markers are written as numbers here, so they must follow any renumbering of their
    // commands. Each marker occurs in just one of the three tables; an entry such as
    // ID_CLEAR_ANNOTATIONS would not do, as the tile and background menus both have it.
    if (ids.contains(8061u))
        return &BackgroundMenu();
    if (ids.contains(40176u))
        return &TileMenu();
    if (ids.contains(40218u))
        return &ObjectMenu();
    return nullptr;
}

} // namespace ContextMenus
