/*
 * Turns a strip number and an index into the QIcon for a ribbon control. A constant table maps
 * each known pair to an optional theme name and to a drawing in the resources. RibbonIconSource
 * chooses between the two and returns the choice as a prefixed string; RibbonIcon acts on that
 * string, checks that the result can be drawn and caches it. InitRibbonIconTheme has to run before
 * the first RibbonIcon call, because a cached choice is not made again. The cache and the
 * registration flag are plain statics without a lock, so the calls belong on the GUI thread.
 */
#include "ui/framework/RibbonIcons.h"

#include <QDir>
#include <QFile>
#include <QHash>

namespace {

// One row of the table, found by strip and index together. The own name must be set in each row,
// because the lookups use it without a test, while theme may be null and is tested first.
struct IconEntry {
    int strip;
    // The numbering may have gaps. Strip 125 has no row for index 3, for example, so that pair
    // gets the generic picture instead of an error.
    int index;
    const char* theme; // freedesktop name, null when the theme has nothing fitting
    // A bare name without folder or extension; OwnIcon adds both. Several rows may share one
    // drawing.
    const char* own;   // the program's own drawing in resources/icons/ (used when the theme lacks it)
};

// What each index of the strips shows. The own drawing is the fallback of every entry.
const IconEntry kIcons[] = {
    // --- activity small strip ---
    {125, 0, nullptr, "tile-select"},
    {125, 1, nullptr, "tile-mark"},
    {125, 2, nullptr, "tile-hide"},
    {125, 4, nullptr, "tile-mark"},
    {125, 5, nullptr, "tile-hide"},
    {125, 6, nullptr, "tile-peek"},
    {125, 7, nullptr, "spinner"},
    {125, 8, nullptr, "shuffle"},
    {125, 9, "view-sort-ascending-symbolic", "sort-text"},
    {125, 10, "edit-paste-symbolic", "page"},
    {125, 11, "edit-cut-symbolic", "page"},
    {125, 12, "edit-copy-symbolic", "page"},
    {125, 13, "edit-undo-symbolic", "arrange"},
    {125, 14, "edit-redo-symbolic", "arrange"},
    {125, 15, "document-open-symbolic", "page"},
    {125, 16, "audio-volume-high-symbolic", "sound"},
    {125, 17, "insert-link-symbolic", "web"},
    {125, 19, "edit-delete-symbolic", "tile-remove"},
    {125, 20, nullptr, "text-tool"},
    {125, 21, nullptr, "fill-colour"},
    {125, 22, nullptr, "line-colour"},
    {125, 23, nullptr, "grid-trim"},
    {125, 24, nullptr, "tile-style"},
    {125, 25, nullptr, "wall-colour"},
    {125, 27, nullptr, "grid-add-top"},
    {125, 28, nullptr, "grid-add-left"},
    {125, 29, nullptr, "grid-add-right"},
    {125, 30, nullptr, "grid-add-bottom"},
    {125, 34, nullptr, "tiles-grid"},
    {125, 37, "edit-delete-symbolic", "eraser"},
    {125, 38, "format-text-bold-symbolic", "text-tool"},
    {125, 39, "format-text-italic-symbolic", "text-tool"},
    {125, 41, "format-justify-left-symbolic", "align"},
    {125, 42, "format-justify-center-symbolic", "align"},
    {125, 43, "format-justify-right-symbolic", "align"},
    {125, 45, nullptr, "line-width"},
    {125, 46, nullptr, "shading"},
    {125, 47, nullptr, "border"},
    {125, 48, "edit-select-all-symbolic", "select-all"},
    {125, 49, nullptr, "select-arrow"},
    {125, 50, nullptr, "pen"},
    {125, 51, nullptr, "highlighter"},
    {125, 53, nullptr, "text-tool"},
    {125, 54, nullptr, "eraser"},
    {125, 55, nullptr, "picture-background"},
    {125, 56, nullptr, "picture-floating"},
    {125, 57, nullptr, "picture-face"},
    {125, 58, nullptr, "picture-marked"},
    {125, 59, nullptr, "picture-cover"},
    {125, 60, nullptr, "order-front"},
    {125, 61, nullptr, "order-back"},
    {125, 62, nullptr, "order-forward"},
    {125, 63, nullptr, "order-backward"},
    {125, 64, nullptr, "group"},
    {125, 65, nullptr, "ungroup"},
    {125, 67, nullptr, "line-style"},
    {125, 73, nullptr, "shapes"},
    {125, 77, nullptr, "shape-rectangle"},
    {125, 78, nullptr, "shape-parallelogram"},
    {125, 79, nullptr, "shape-trapezium"},
    {125, 80, nullptr, "shape-diamond"},
    {125, 82, nullptr, "shape-ellipse"},
    {125, 83, nullptr, "shape-pentagon"},
    {125, 84, nullptr, "shape-hexagon"},
    {125, 85, nullptr, "shape-triangle"},
    {125, 86, nullptr, "shape-right-triangle"},
    {125, 87, nullptr, "shape-cross"},
    {125, 88, nullptr, "shape-octagon"},
    {125, 96, "list-add-symbolic", "page"},
    {125, 97, "list-remove-symbolic", "page"},
    {125, 98, nullptr, "distribute-horizontal"},
    {125, 99, nullptr, "distribute-vertical"},
    {125, 100, nullptr, "align-left"},
    {125, 101, nullptr, "align-top"},
    {125, 102, nullptr, "align-bottom"},
    {125, 103, nullptr, "align-right"},
    {125, 104, "go-first-symbolic", "page"},
    {125, 105, "go-previous-symbolic", "page"},
    {125, 106, "go-next-symbolic", "page"},
    {125, 107, "go-last-symbolic", "page"},
    {125, 108, "view-restore-symbolic", "panes"},
    {125, 109, nullptr, "page-overview"},
    {125, 110, "view-fullscreen-symbolic", "full-screen"},
    {125, 111, nullptr, "overlay"},
    {125, 112, nullptr, "grid-remove-top"},
    {125, 113, nullptr, "grid-remove-left"},
    {125, 114, nullptr, "grid-remove-right"},
    {125, 115, nullptr, "grid-remove-bottom"},
    {125, 117, nullptr, "pie"},
    {125, 118, nullptr, "chart"},
    {125, 119, nullptr, "pupils"},
    {125, 120, nullptr, "question"},
    {125, 121, nullptr, "class"},
    {125, 122, nullptr, "distribution"},
    {125, 126, nullptr, "countdown"},
    {125, 127, "media-playback-stop-symbolic", "countdown"},
    {125, 128, nullptr, "countdown"},
    {125, 129, nullptr, "countdown"},
    {125, 130, nullptr, "countdown"},
    {125, 131, nullptr, "countdown"},
    {125, 132, nullptr, "countdown"},
    {125, 133, nullptr, "countdown"},
    {125, 134, nullptr, "picture-placement"},
    {125, 135, "camera-photo-symbolic", "camera"},
    {125, 136, nullptr, "scheme"},
    {125, 139, nullptr, "handwriting"},
    {125, 140, nullptr, "tile-shape-none"},
    {125, 141, nullptr, "tile-shape-bevel"},
    {125, 142, nullptr, "tile-shape-flat"},
    {125, 143, nullptr, "tile-shape-gradient"},
    {125, 144, nullptr, "tile-shape-rounded"},
    {125, 145, nullptr, "tile-shape-diamond"},
    {125, 146, nullptr, "tile-shape-ellipse"},
    {125, 147, "open-menu-symbolic", "menu"},
    {125, 148, nullptr, "table"},
    {125, 149, nullptr, "page-duplicate"},
    {125, 150, nullptr, "table"},
    {125, 151, nullptr, "table"},
    {125, 152, nullptr, "correlation"},

    // --- activity large strip ---
    {126, 0, nullptr, "tile-select"},
    {126, 1, "document-open-symbolic", "picture-placement"},
    {126, 2, "edit-paste-symbolic", "picture-placement"},
    {126, 3, "folder-pictures-symbolic", "picture-placement"},
    {126, 4, nullptr, "scheme"},
    {126, 5, "edit-paste-symbolic", "page"},
    {126, 6, "insert-link-symbolic", "web"},
    {126, 7, "edit-undo-symbolic", "arrange"},
    {126, 8, "edit-redo-symbolic", "arrange"},
    {126, 10, nullptr, "tile-mark"},
    {126, 11, nullptr, "tile-hide"},
    {126, 12, nullptr, "tile-peek"},
    {126, 13, nullptr, "wall-colour"},
    {126, 15, nullptr, "sort-text"},
    {126, 16, nullptr, "sort-number"},
    {126, 17, "audio-volume-high-symbolic", "sound"},
    {126, 21, nullptr, "text-tool"},
    {126, 22, "view-restore-symbolic", "panes"},

    // --- handsets small strip ---
    {166, 0, nullptr, "game"},
    {166, 1, "media-playback-pause-symbolic", "game"},
    {166, 2, nullptr, "handset"},
    {166, 3, nullptr, "chart"},
    {166, 7, nullptr, "receiver"},
    {166, 10, "media-playback-stop-symbolic", "game"},
    {166, 13, nullptr, "table"},
    {166, 14, nullptr, "update"},
    {166, 15, "system-shutdown-symbolic", "switch-off"},
    {166, 16, nullptr, "register"},
    {166, 17, nullptr, "pupils"},
    {166, 18, nullptr, "register"},
    {166, 19, nullptr, "table"},
    {166, 20, nullptr, "handset"},
    {166, 21, nullptr, "text-tool"},
    {166, 22, nullptr, "pupils"},
    {166, 23, nullptr, "teams"},
    {166, 24, nullptr, "game"},
    {166, 27, nullptr, "receiver"},
    {166, 28, nullptr, "teams"},
    {166, 29, nullptr, "handset"},
    {166, 30, nullptr, "shuffle"},
    {166, 35, "edit-delete-symbolic", "register"},
    {166, 36, nullptr, "chart"},
    {166, 37, nullptr, "pie"},
    {166, 38, nullptr, "table"},
    {166, 39, "edit-paste-symbolic", "page"},
    {166, 40, "edit-copy-symbolic", "page"},
    {166, 42, nullptr, "notes"},
    {166, 43, nullptr, "pupils"},
    {166, 44, nullptr, "teams"},
    {166, 45, nullptr, "countdown"},
    {166, 46, nullptr, "countdown"},
    {166, 47, nullptr, "countdown"},
    {166, 48, nullptr, "spreadsheet"},
    {166, 49, nullptr, "slides"},

    // --- handsets large strip ---
    {162, 0, nullptr, "game"},
    {162, 1, "media-playback-pause-symbolic", "game"},
    {162, 2, nullptr, "handset"},
    {162, 3, nullptr, "chart"},
    {162, 4, "media-playback-stop-symbolic", "game"},
    {162, 6, nullptr, "register"},
    {162, 9, nullptr, "register"},
    {162, 10, "camera-photo-symbolic", "camera"},
    {162, 11, "edit-paste-symbolic", "page"},
    {162, 12, "edit-copy-symbolic", "page"},
    {162, 13, nullptr, "page"},
    {162, 14, nullptr, "table"},
    {162, 15, nullptr, "notes"},
    {162, 17, nullptr, "export"},
    {162, 18, "mail-send-symbolic", "email"},
    {162, 19, nullptr, "spreadsheet"},
    {162, 20, nullptr, "slides"},

    // --- application menu strips ---
    {124, 0, "document-new-symbolic", "page"},
    {124, 1, "document-open-symbolic", "page"},
    {124, 2, "document-save-symbolic", "page"},
    {124, 3, "document-save-as-symbolic", "page"},
    {124, 6, "document-print-symbolic", "page"},
    {124, 7, "document-print-preview-symbolic", "page"},
    {124, 9, "window-close-symbolic", "page"},
    {124, 10, nullptr, "wizard"},
    {124, 11, "document-page-setup-symbolic", "wizard"},
    {124, 12, nullptr, "wizard"},
    {124, 13, nullptr, "wizard"},
    {124, 15, "application-exit-symbolic", "page"},
    {124, 16, "preferences-desktop-locale-symbolic", "web"},
    {124, 17, "help-about-symbolic", "notes"},
    {124, 18, nullptr, "notes"},
    {124, 19, "preferences-system-symbolic", "notes"},
    {124, 21, nullptr, "register"},
    {123, 0, "document-new-symbolic", "page"},
    {123, 1, "document-open-symbolic", "page"},
    {123, 2, "document-save-symbolic", "page"},
    {123, 3, "document-save-as-symbolic", "page"},
    {123, 6, "document-print-symbolic", "page"},
    {123, 7, "document-print-preview-symbolic", "page"},
    {123, 9, "window-close-symbolic", "page"},
    {123, 11, "document-page-setup-symbolic", "page"},
    {123, 13, nullptr, "wizard"},
    {123, 14, nullptr, "wizard"},
    {123, 15, nullptr, "wizard"},
    {123, 16, nullptr, "wizard"},
    {123, 24, nullptr, "register"},

    // --- tab buttons ---
    {172, 0, "go-previous-symbolic", "web"},
    {172, 1, "go-next-symbolic", "web"},
    {172, 2, "web-browser-symbolic", "web"},
    {172, 3, "view-refresh-symbolic", "web"},
    {172, 7, nullptr, "panes"},
};

// Scans the table from the top and returns the first row that matches both numbers, so a second
// row for the same pair would never be reached. The pointer leads into the constant table and
// stays valid for the whole run; null means that the pair has no row.
const IconEntry* Find(int strip, int index) {
    for (const IconEntry& e : kIcons)
        if (e.strip == strip && e.index == index)
            return &e;
    return nullptr;
}

// Builds the resource path from the bare name: "pen" becomes ":/icons/pen.svg". InitResources must
// have run before, otherwise the path leads to nothing, which is why each public function that
// returns an icon calls it first.
QIcon OwnIcon(const char* name) {
    return QIcon(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(name)));
}

} // namespace

// The resources live in a static library: they are registered by hand before the first use.
static void InitResources() {
    static bool done = false;
    if (!done) {
        // The macro declares a function at the place where it is used, and Qt requires that place
        // to be outside any namespace. This helper is therefore a static function below the
        // unnamed namespace and must not be moved into it. The argument has to match the base name
        // of the .qrc file.
        Q_INIT_RESOURCE(icons);
        done = true;
    }
}

// A repeated call sets the same paths and names again. It does not empty the cache in RibbonIcon,
// so an icon fetched before this call keeps the picture it was given then.
void InitRibbonIconTheme() {
    InitResources();
    const QString system = QStringLiteral("/usr/share/icons");
    // Starts from the paths already in force, so that the places Qt searches by default remain
    // available after the list is set again.
    QStringList paths = QIcon::themeSearchPaths();
    // The first test keeps a second call from adding the folder twice, the second leaves it out
    // where it does not exist. Being put in front, the folder is searched before the other paths.
    if (!paths.contains(system) && QDir(system).exists())
        paths.prepend(system);
    QIcon::setThemeSearchPaths(paths);
    // Replaces the theme the desktop has chosen, so the theme names in the table are looked up in
    // the same theme on every desktop.
    QIcon::setThemeName(QStringLiteral("Adwaita"));
    // Searched for names the main theme lacks. When the lookup finds nothing at all,
    // RibbonIconSource turns to the row's own drawing.
    QIcon::setFallbackThemeName(QStringLiteral("hicolor"));
}

// Makes the choice without building an icon, and makes it anew on each call. Strip 125 with index
// 12 gives "theme:edit-copy-symbolic" if the theme has that icon and "own:page" if not; index 50
// of the same strip has no theme name and gives "own:pen".
QString RibbonIconSource(int strip, int index) {
    const IconEntry* e = Find(strip, index);
    if (!e)
        return QStringLiteral("own:generic");
    // This asks only whether the theme knows the name. RibbonIcon tests later whether the picture
    // can be drawn, so a "theme:" answer from here may still end as the row's own drawing there.
    if (e->theme && QIcon::hasThemeIcon(QLatin1String(e->theme)))
        return QStringLiteral("theme:") + QLatin1String(e->theme);
    return QStringLiteral("own:") + QLatin1String(e->own);
}

// Answers from the cache where it can; otherwise it follows the choice of RibbonIconSource and
// falls back to the own drawing when that yields nothing to draw.
QIcon RibbonIcon(int strip, int index) {
    InitResources();
    static QHash<qint64, QIcon> cache;
    // The strip fills the upper 32 bits and the index the lower ones: 125 and 50 give 125 *
    // 4294967296 + 50 = 536870912050. The cast to uint32_t matters for a negative index such as
    // -1, which would otherwise be widened to 64 one bits and cover the strip, giving all strips
    // the same key.
    const qint64 key = (qint64(strip) << 32) | uint32_t(index);
    // constFind looks up without detaching the hash. The icon is returned as a copy, which is
    // cheap because QIcon shares its data.
    if (auto it = cache.constFind(key); it != cache.constEnd())
        return *it;
    const QString source = RibbonIconSource(strip, index);
    QIcon icon;
    // The 6 below is the length of "theme:", so it has to change together with the prefix
    // RibbonIconSource writes. An "own:" source leaves the icon null, which leads into the
    // fallback branch.
    if (source.startsWith(QLatin1String("theme:")))
        icon = QIcon::fromTheme(source.mid(6));
    // A theme icon can be non-null and still have nothing to show. An empty size list alone does
    // not prove that, so a 16 by 16 pixmap is tried before the icon is given up; the cheaper tests
    // come first.
    if (icon.isNull() || (icon.availableSizes().isEmpty() && icon.pixmap(16, 16).isNull())) {
        // The row is looked up again because a "theme:" source does not carry the name of the own
        // drawing. A pair without a row arrives here too and takes the generic picture.
        const IconEntry* e = Find(strip, index);
        icon = OwnIcon(e ? e->own : "generic");
    }
    // Fallbacks are stored as well, so the theme is not asked again for a pair that failed once.
    // Entries are not removed, so the cache grows with the number of different pairs requested.
    cache.insert(key, icon);
    return icon;
}

// Uses the same drawing RibbonIcon gives to a pair without a row, but goes past the cache, since
// there is no strip and index to form a key.
QIcon RibbonFallbackIcon() {
    InitResources();
    return OwnIcon("generic");
}

// Goes past both the table and the theme, so this picture stays the same whichever icon theme is
// set.
QIcon RibbonAppButtonIcon() {
    InitResources();
    return OwnIcon("app-button");
}
