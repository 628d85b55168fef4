// The words and pictures on every command control: the ribbon with its application menu, tab
// buttons and drop-downs, the status bar's menus and buttons, and the page's context menus. Each
// table gives, for every command placed there, the label the user reads, written from what the
// command does; the labels are read from the controls of a main window built as start-up builds it.

#include "app/ZephkoraApp.h"
#include "platform/FrameworkTestSupport.h"
#include "platform/audio/AudioOutput.h"
#include "platform/framework/DocManager.h"
#include "platform/framework/DocTemplate.h"
#include "services/CommandIds.h"
#include "services/Registry.h"
#include "services/TextHelpers.h"
#include "support/TestSupport.h"
#include "ui/ChildFrame.h"
#include "ui/ContextMenus.h"
#include "ui/FrameIcons.h"
#include "ui/MainFrame.h"
#include "ui/ZephkoraStatusBar.h"
#include "ui/framework/RibbonControls.h"
#include "ui/framework/RibbonIcons.h"

#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QSet>
#include <QToolButton>
#include <QWidgetAction>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Checks the wording and icons of a real main window against tables written by hand. LabelledFrame
// builds the application and its window, helper functions walk the Qt buttons, actions and menus
// into sets of command and text pairs, and ExpectSameLabels compares such a set with a table in
// both directions. The icon tests instead walk the ribbon's model and the status bar's buttons,
// and compare pictures pixel by pixel at 16 by 16. Order and repetition on screen do not matter,
// since the collected labels are sets. The language has to be in the registry before it is loaded,
// and a context menu has to pass through the frame's popup handler before its labels are read.
struct Label {
    // Not a key by itself: rows may share an id, and the id together with its text is what gets
    // compared.
    UINT id;
    // Read as UTF-8 when Expected turns it into a QString, so the comparison is exact down to case
    // and spaces.
    const char* text;
};

// Every labelled command of the ribbon: tabs, drop-downs, application menu and tab buttons. A
// command placed twice with two texts (New and its first entry, Print and its preview) is listed
// once per text.
const Label kRibbonLabels[] = {
    // application menu
    {ID_FILE_NEW, "New"},
    {ID_FILE_NEW, "Blank Page"},
    {ID_NEW_WITH_WIZARD, "Activity Wizard"},
    {ID_NEW_CLASS_REGISTER, "Class Register"},
    {ID_WIZARD_MENU, "Wizard"},
    {ID_RETURN_TO_WIZARD, "Back to the Wizard"},
    {ID_CONVERT, "Convert"},
    {ID_FILE_OPEN, "Open"},
    {ID_FILE_SAVE, "Save"},
    {ID_FILE_SAVE_AS, "Save As"},
    {ID_FILE_PRINT, "Print"},
    {ID_FILE_PRINT_PREVIEW, "Print"},
    {ID_FILE_PRINT_SETUP, "Page Setup"},
    {ID_FILE_CLOSE, "Close"},
    {ID_APP_EXIT, "Exit"},
    {ID_ACTIVITY_NOTES, "Activity Notes"},
    {ID_SETTINGS, "Settings"},
    {ID_LANGUAGE_MENU, "Language"},
    {ID_APP_ABOUT, "About"},
    // buttons at the right of the tabs
    {ID_NEW_WEB_WINDOW, "Web"},
    {ID_WEB_BACK, "Web"},
    {ID_WEB_FORWARD, "Web"},
    {ID_WEB_REFRESH, "Web"},
    {10000, "Tools"},
    {ID_VIEW_STATUS_BAR, "Status Bar"},
    {ID_VIEW_SIDE_PANES, "Side Panes"},
    {ID_VIEW_FLOATING_TOOLBAR, "Drawing Toolbar"},
    // Edit
    {ID_EDIT_UNDO, "Undo"},
    {ID_EDIT_REDO, "Redo"},
    {ID_EDIT_CUT, "Cut"},
    {ID_EDIT_COPY, "Copy"},
    {ID_EDIT_PASTE, "Paste"},
    {ID_PASTE_TILE, "Paste Tile"},
    {ID_PASTE_TEXT, "Paste Text"},
    {ID_PASTE_TILE_PICTURE, "Paste Picture"},
    {ID_SORT_BY_TEXT, "Sort by Text"},
    {ID_SORT_BY_NUMBER, "Sort by Number"},
    {ID_SORT_ROWS, "Row by Row"},
    {ID_SORT_COLUMNS, "Column by Column"},
    {ID_SORT_DESCENDING, "Descending"},
    {ID_TEXT_MASK, "Mask Letters"},
    {ID_TEXT_INITIALS, "Initials"},
    {ID_TEXT_SCRAMBLE, "Scramble"},
    {ID_TEXT_NO_VOWELS, "Remove Vowels"},
    {ID_TEXT_REVERSE, "Reverse"},
    {ID_TEXT_RESTORE, "Restore Word"},
    {ID_TEXT_UPPER, "UPPER CASE"},
    {ID_TEXT_LOWER, "lower case"},
    {ID_TEXT_TITLE, "Title Case"},
    // Tools
    {ID_MODE_OBJECT_SELECT, "Select"},
    {ID_PEN_GALLERY, "Pen"},
    {ID_PEN_WIDTH_GALLERY, "Pen Width"},
    {ID_PEN_LINE_STYLE_GALLERY, "Pen Style"},
    {ID_HIGHLIGHTER_GALLERY, "Highlighter"},
    {ID_SHAPE_GALLERY, "Shapes"},
    {ID_MODE_ERASER, "Eraser"},
    {ID_MODE_CAMERA, "Camera"},
    {ID_MODE_TEXT, "Text"},
    {ID_MODE_SELECT, "Select"},
    {ID_MODE_MARK, "Mark"},
    {ID_MODE_HIDE, "Hide"},
    {ID_MODE_PEEK, "Peek"},
    {ID_SELECT_ALL_TILES, "Select All"},
    {ID_MARK_ROW_BY_ROW, "Mark All"},
    {ID_SHOW_ROW_BY_ROW, "Show/Hide All"},
    {ID_PEEK_RUN, "Peek All"},
    {ID_SHUFFLE_TILES, "Shuffle"},
    {ID_RANDOM_PICK, "Random Pick"},
    {ID_SPIN_SPEED_FIRST, "1"},
    {ID_SPIN_SPEED_FIRST + 1, "2"},
    {ID_SPIN_SPEED_FIRST + 2, "3"},
    {ID_SPIN_SPEED_FIRST + 3, "4"},
    {ID_SPIN_SPEED_FIRST + 4, "5"},
    {ID_SPIN_DURATION_FIRST, "1"},
    {ID_SPIN_DURATION_FIRST + 1, "2"},
    {ID_SPIN_DURATION_FIRST + 2, "3"},
    {ID_SPIN_DURATION_FIRST + 3, "4"},
    {ID_SPIN_DURATION_FIRST + 4, "5"},
    {ID_COUNTDOWN_START, "Start"},
    {ID_COUNTDOWN_CLOSE, "Stop"},
    {ID_COUNTDOWN_30_SECONDS, "0:30"},
    {ID_COUNTDOWN_1_MINUTE, "1:00"},
    {ID_COUNTDOWN_2_MINUTES, "2:00"},
    {ID_COUNTDOWN_5_MINUTES, "5:00"},
    {ID_COUNTDOWN_10_MINUTES, "10:00"},
    {ID_COUNTDOWN_15_MINUTES, "15:00"},
    // Insert
    {ID_PICTURE_NOTHING_TOO, "Open"},
    {ID_INSERT_FLOATING_PICTURE, "Floating Picture"},
    {ID_OPEN_FACE_PICTURE, "Tile Face"},
    {ID_OPEN_MARKED_PICTURE, "Marked Face"},
    {ID_OPEN_COVER_PICTURE, "Tile Cover"},
    {ID_OPEN_BACKGROUND_PICTURE, "Background"},
    {ID_PICTURE_NOTHING, "Paste"},
    {ID_PASTE_FLOATING_PICTURE, "Floating Picture"},
    {ID_PASTE_FACE_PICTURE, "Tile Face"},
    {ID_PASTE_MARKED_PICTURE, "Marked Face"},
    {ID_PASTE_COVER_PICTURE, "Tile Cover"},
    {ID_PASTE_BACKGROUND_PICTURE, "Background"},
    {ID_SHOW_IMAGE_BANK, "Image Bank"},
    {ID_SOUND_MENU, "Insert"},
    {ID_SOUND_FILE, "Sound File"},
    {ID_SOUND_DEFAULT, "Default Sound"},
    {ID_SOUND_ON_CLICK, "On Click"},
    {ID_SOUND_ON_MARK, "On Mark"},
    {ID_SOUND_ON_SHOW, "On Show/Hide"},
    {ID_LINK_SET, "Insert"},
    {ID_LINK_PASTE, "Paste"},
    {ID_LINK_BROWSE, "Open"},
    {ID_LINK_REMOVE, "Remove"},
    // Layout; the page arrows show pictures only
    {ID_PAGE_DUPLICATE, "Duplicate Page"},
    {ID_PAGE_ADD, "Add"},
    {ID_PAGE_REMOVE, "Remove"},
    {ID_PAGE_FIRST, ""},
    {ID_PAGE_PREVIOUS, ""},
    {ID_PAGE_NEXT, ""},
    {ID_PAGE_LAST, ""},
    {ID_GRID_MARKS, "Grid Lines"},
    {ID_ADD_TOP_ROW, "Add Top Row"},
    {ID_ADD_BOTTOM_ROW, "Add Bottom Row"},
    {ID_TRIM_GRID, "Trim to Tiles"},
    {ID_ADD_LEFT_COLUMN, "Add Left Column"},
    {ID_ADD_RIGHT_COLUMN, "Add Right Column"},
    {ID_REMOVE_TOP_ROW, "Remove Top Row"},
    {ID_REMOVE_BOTTOM_ROW, "Remove Bottom Row"},
    {ID_REMOVE_LEFT_COLUMN, "Remove Left Column"},
    {ID_REMOVE_RIGHT_COLUMN, "Remove Right Column"},
    // Format; bold, italic and the alignments show pictures only
    {ID_FORMAT_SCHEME, "Colour Scheme"},
    {ID_FORMAT_WALL_COLOUR, "Wall Colour"},
    {ID_FORMAT_SHADING, "Shading"},
    {ID_OBJECT_LINE_COLOUR, "Line Colour"},
    {ID_OBJECT_FILL_COLOUR, "Fill Colour"},
    {ID_OBJECT_LINE_WIDTH, "Line Width"},
    {ID_OBJECT_LINE_STYLE, "Line Style"},
    {ID_OBJECT_TO_FRONT, "Bring to Front"},
    {ID_OBJECT_TO_BACK, "Send to Back"},
    {ID_OBJECT_FORWARD, "Bring Forward"},
    {ID_OBJECT_BACKWARD, "Send Backward"},
    {ID_OBJECT_GROUP, "Group"},
    {ID_OBJECT_UNGROUP, "Ungroup"},
    {ID_OBJECT_ALIGN, "Align"},
    {ID_ALIGN_TOP, "Align Top"},
    {ID_ALIGN_BOTTOM, "Align Bottom"},
    {ID_ALIGN_LEFT, "Align Left"},
    {ID_ALIGN_RIGHT, "Align Right"},
    {ID_OBJECT_DISTRIBUTE, "Distribute"},
    {ID_DISTRIBUTE_ACROSS, "Distribute Horizontally"},
    {ID_DISTRIBUTE_DOWN, "Distribute Vertically"},
    {ID_FORMAT_SHAPE, "Tile Shape"},
    {ID_FORMAT_STYLE, "Tile Style"},
    {ID_FORMAT_OTHER_STYLE, "Other Side"},
    {ID_FORMAT_BORDER, "Border"},
    {ID_FORMAT_FILL, "Fill Colour"},
    {ID_FORMAT_OTHER_FILL, "Other Side"},
    {ID_FORMAT_OUTLINE, "Border Colour"},
    {ID_FORMAT_OTHER_OUTLINE, "Other Side"},
    {ID_FORMAT_TEXT_COLOUR, "Text Colour"},
    {ID_FORMAT_OTHER_TEXT_COLOUR, "Other Side"},
    {ID_FORMAT_PICTURE_PLACEMENT, "Picture Placement"},
    {ID_FORMAT_BOLD, ""},
    {ID_FORMAT_ITALIC, ""},
    {ID_FORMAT_ALIGN_2, ""},
    {ID_FORMAT_ALIGN_1, ""},
    {ID_FORMAT_ALIGN_3, ""},
    // View
    {ID_VIEW_NORMAL, "Normal"},
    {ID_VIEW_PAGE_OVERVIEW, "Page Overview"},
    {ID_VIEW_FULL_SCREEN, "Full Screen"},
    {ID_VIEW_DESKTOP_DRAWING, "Desktop Drawing"},
    // Handsets
    {ID_GAME_START, "Start Game"},
    {ID_GAME_PAUSE, "Pause"},
    {ID_GAME_STOP, "Stop Game"},
    {ID_SHOW_CLASS_REGISTER, "Class Register"},
    {ID_REGISTER_LAYOUT_NAMES, "Class List"},
    {ID_REGISTER_LAYOUT_GAME, "Game Results"},
    {ID_REGISTER_LAYOUT_CHIPS, "Chips"},
    {ID_ANALYSIS, "Analysis"},
    {ID_ANALYSIS_BY_PUPIL, "By Pupil"},
    {ID_ANALYSIS_BY_QUESTION, "By Question"},
    {ID_ANALYSIS_CLASS, "Whole Class"},
    {ID_CHANGE_VIEW, "Views"},
    {ID_ANSWERS_HIDDEN, "Hidden"},
    {ID_ANSWERS_TOTALS, "Totals"},
    {ID_ANSWERS_CHIPS, "Chips"},
    {ID_POLL_SNAPSHOT, "Snapshot"},
    {ID_PLAY_MODE_FIRST, "Everyone Plays"},
    {ID_PLAY_MODE_FIRST + 1, "Team Turns"},
    {ID_PLAY_MODE_FIRST + 2, "Team Relay 10 s"},
    {ID_PLAY_MODE_FIRST + 3, "Team Relay 20 s"},
    {ID_PLAY_MODE_FIRST + 4, "Team Relay 30 s"},
    {ID_HARDWARE_RESET, "Reset Receiver"},
    {ID_MANUAL_CHANNEL, "Radio Channel"},
    {ID_SWITCH_OFF_RECEIVER, "Switch Off Receiver"},
    {ID_FIRMWARE_UPDATE, "Kelvane2 Update"},
    // analysis window
    {ID_ANALYSIS_EMAIL_EXPORT, "OK"},
    {ID_ANALYSIS_CSV_EXPORT, "CSV File"},
    {ID_ANALYSIS_TO_SPREADSHEET, "Spreadsheet"},
    {ID_ANALYSIS_TO_PRESENTATION, "Presentation"},
    {ID_ANALYSIS_BARS, "Bar Chart"},
    {ID_ANALYSIS_PIE, "Pie Chart"},
    {ID_ANALYSIS_SCORES, "Score Distribution"},
    {ID_ANALYSIS_TABLE_CLASS, "Class Table"},
    {ID_ANALYSIS_TABLE_BY_PUPIL, "Table (By Pupil)"},
    {ID_ANALYSIS_TABLE_BY_QUESTION, "Table (By Question)"},
    {ID_ANALYSIS_MARK_CORRECT, "Mark Correct Answer"},
    {ID_ANALYSIS_FOOTNOTE, "Fastest Answer Note"},
    {ID_ANALYSIS_CORRELATION, "Correlation"},
    // class register
    {ID_REGISTER_IMPORT_ACTIVITY, "Pupils from Activity"},
    {ID_REGISTER_IMPORT_CSV, "CSV File"},
    {ID_REGISTER_EMAIL_EXPORT, "OK"},
    {ID_REGISTER_EXPORT_CSV, "CSV File"},
    {ID_ALL_SETS_TO_SPREADSHEET, "Spreadsheet"},
    {ID_TEAMS_IN_ID_ORDER, "Teams in Order"},
    {ID_TEAMS_BY_ID, "Teams by Number"},
    {ID_TEAMS_AT_RANDOM, "Random Teams"},
    {ID_NEW_CLASS, "New Class"},
    {ID_DELETE_PUPIL, "Remove"},
    {ID_CLOSE_PUPIL_GAPS, "Close Gaps"},
    {ID_CLEAR_HANDSETS, "Clear Handsets"},
    {ID_SIGN_IN_STANDBY, "Standby"},
    {ID_SIGN_IN_ENTER_NAMES, "Enter Names"},
    {ID_SIGN_IN_PICK_NAME, "Pick a Name"},
    {ID_SIGN_IN_CHOOSE_TEAM, "Choose a Team"},
    {ID_SIGN_IN_BEAT_BUZZER, "Beat the Buzzer"},
    {ID_SIGN_IN_HANDSET_STATUS, "Handset Status"},
    {ID_COLLECT_DATA, "Collect Data"},
    {ID_REMEMBER_HANDSETS, "Remember Handsets"},
    {ID_IDENTIFY_BY_CODE, "Identify by Code"},
};

// Kept apart from the ribbon's rows because the same command can read differently here:
// ID_PAGE_ADD is "Blank Page" in this menu but "Add" on the ribbon.
const Label kPageMenuLabels[] = {
    {ID_PAGE_DUPLICATE, "Duplicate Page"}, {ID_PAGE_ADD, "Blank Page"}, {ID_PAGE_REMOVE, "Remove"}};

// These nine texts match the ribbon's rows for the same commands, so rewording one of them means
// changing both tables, and the German set further down if that wording changes too.
const Label kGridMenuLabels[] = {
    {ID_ADD_TOP_ROW, "Add Top Row"},
    {ID_ADD_BOTTOM_ROW, "Add Bottom Row"},
    {ID_ADD_LEFT_COLUMN, "Add Left Column"},
    {ID_ADD_RIGHT_COLUMN, "Add Right Column"},
    {ID_REMOVE_TOP_ROW, "Remove Top Row"},
    {ID_REMOVE_BOTTOM_ROW, "Remove Bottom Row"},
    {ID_REMOVE_LEFT_COLUMN, "Remove Left Column"},
    {ID_REMOVE_RIGHT_COLUMN, "Remove Right Column"},
    {ID_TRIM_GRID, "Trim to Tiles"},
};

// These are the texts after the frame has rewritten the opening menu, not necessarily those of the
// menu resource. Entries of submenus are listed flat beside the entries that open them.
const Label kTileMenuLabels[] = {
    {ID_TILE_SHOWN, "Shown"},
    {ID_TILE_MARKED, "Marked"},
    {ID_TILE_LOCKED, "Locked"},
    {ID_TILE_SAME_AS_FACE, "Same as Face"},
    {ID_TILE_SAME_LAYOUT, "Layout"},
    {ID_TILE_SAME_PICTURE, "Picture"},
    {ID_TILE_SAME_DRAWING, "Drawing"},
    {ID_EDIT_CUT, "Cut"},
    {ID_EDIT_COPY, "Copy"},
    {ID_TILE_REMOVE, "Remove"},
    {ID_PASTE_TEXT, "Paste Text"},
    {ID_PASTE_TILE_PICTURE, "Paste Picture"},
    {ID_TILE_OPEN_PICTURE, "Open Picture"},
    {ID_TILE_PICTURE_ASPECT, "Picture Fit"},
    {ID_TILE_REMOVE_PICTURE, "Remove Picture"},
    {ID_CLEAR_ANNOTATIONS, "Clear Drawing"},
};

// Cut, Copy and Remove have object commands of their own here, unlike the tile menu's ID_EDIT_CUT
// and ID_EDIT_COPY. The flat list cannot tell whether the align and distribute choices hang below
// their openers, so the context menu test looks at that separately.
const Label kObjectMenuLabels[] = {
    {ID_OBJECT_EDIT, "Edit"},
    {ID_OBJECT_CUT, "Cut"},
    {ID_OBJECT_COPY, "Copy"},
    {ID_OBJECT_REMOVE, "Remove"},
    {ID_OBJECT_ALIGN, "Align"},
    {ID_ALIGN_LEFT, "Align Left"},
    {ID_ALIGN_RIGHT, "Align Right"},
    {ID_ALIGN_TOP, "Align Top"},
    {ID_ALIGN_BOTTOM, "Align Bottom"},
    {ID_OBJECT_DISTRIBUTE, "Distribute"},
    {ID_DISTRIBUTE_ACROSS, "Distribute Horizontally"},
    {ID_DISTRIBUTE_DOWN, "Distribute Vertically"},
    {ID_OBJECT_GROUP, "Group"},
    {ID_OBJECT_UNGROUP, "Ungroup"},
    {ID_SET_AS_BACKGROUND, "Set as Background"},
};

// Several commands carry fuller texts here than on the ribbon, where a group gives the context:
// ID_OPEN_BACKGROUND_PICTURE reads "Open Picture" here and "Background" there, and
// ID_PASTE_FLOATING_PICTURE gains the word "Paste".
const Label kBackgroundMenuLabels[] = {
    {ID_FORMAT_SCHEME, "Colour Scheme"},
    {ID_BACKGROUND_COLOUR, "Background Colour"},
    {ID_FORMAT_SHADING, "Shading"},
    {ID_PASTE_TILE, "Paste Tile"},
    {ID_PASTE_FLOATING_PICTURE, "Paste Floating Picture"},
    {ID_OPEN_BACKGROUND_PICTURE, "Open Picture"},
    {ID_COPY_BACKGROUND_PICTURE, "Copy Picture"},
    {ID_PASTE_BACKGROUND_PICTURE, "Paste Picture"},
    {ID_BACKGROUND_PICTURE_ASPECT, "Picture Fit"},
    {ID_REMOVE_BACKGROUND_PICTURE, "Remove Picture"},
    {ID_CLEAR_ANNOTATIONS, "Clear Drawing"},
};

using LabelSet = QSet<QPair<UINT, QString>>;

// Takes the array by reference so that its length is deduced and a new row needs no count. A row
// repeated exactly melts into one, while ID_FILE_NEW with "New" and with "Blank Page" stays as two
// members that must both be found.
template <size_t N> LabelSet Expected(const Label (&table)[N]) {
    LabelSet out;
    for (const Label& l : table)
        out.insert({l.id, QString::fromUtf8(l.text)});
    return out;
}

// Names both ways what one set holds and the other lacks, so a wrong label shows beside the
// expected one.
void ExpectSameLabels(const LabelSet& shown, const LabelSet& expected, const char* where) {
    // A wrong text is reported twice, once from each loop. If ID_PAGE_ADD read "Add" in the page
    // menu, this loop would say that it reads "Add" and the next that it should read "Blank Page".
    // The checks do not stop at the first failure, so one run lists the differences together.
    for (const auto& [id, text] : shown)
        EXPECT_TRUE(expected.contains({id, text}))
            << where << ": command " << id << " reads \"" << text.toStdString() << '"';
    // A command that has vanished from the controls is caught here alone, as there is no shown
    // text for the first loop to object to.
    for (const auto& [id, text] : expected)
        EXPECT_TRUE(shown.contains({id, text}))
            << where << ": command " << id << " should read \"" << text.toStdString() << '"';
}

// Recovers the command from the object name, which is "cmd_" followed by the decimal id:
// "cmd_10000" gives 10000. Any other name, or one whose rest is not a number, gives 0, which the
// callers take as no command. The object must not be null.
UINT CommandOf(const QObject* o) {
    const QString name = o->objectName();
    return name.startsWith(QLatin1String("cmd_")) ? name.mid(4).toUInt() : 0;
}

// The commands whose labels are names rather than wording: the languages and the sound effects.
bool NamedByItsContent(UINT id) {
    // The ids come from the application's own list, so a language added there is left out of the
    // comparison without a change here.
    for (const LanguageCommand& command : CZephkoraApp::LanguageCommands())
        if (command.id == id)
            return true;
    // Both ends belong to the range, which makes 21 ids. ID_SOUND_DEFAULT itself lies just below
    // it and is still compared, as "Default Sound" in the ribbon table.
    return id >= ID_SOUND_DEFAULT + 1 && id <= ID_SOUND_DEFAULT + 21;
}

// What every command control of the ribbon reads: buttons, check boxes, galleries and colour
// buttons by their text, drop-down entries by theirs (an entry with a description by its first line).
LabelSet RibbonLabels(const CRibbonBar* bar) {
    LabelSet out;
    // The search goes through the whole tree below the bar and does not ask whether a widget is
    // visible, so buttons on tabs behind the front one are read as well. QAbstractButton covers
    // tool buttons, push buttons and check boxes alike.
    for (const QAbstractButton* b : bar->findChildren<QAbstractButton*>()) {
        const UINT id = CommandOf(b);
        // Controls without a command are skipped, otherwise the bar's helper buttons would turn up
        // as command 0. Of a text such as "Print", a line break and a description, the part before
        // the break is kept; a text without a break is kept whole.
        if (id && !NamedByItsContent(id))
            out.insert({id, b->text().section('\n', 0, 0)});
    }
    // Drop-down entries are actions and not widgets, so the first search misses them. A command
    // found both as a button and as an action with the same text counts once; with two texts it
    // gives two members, and the table needs a row for each.
    for (const QAction* a : bar->findChildren<QAction*>()) {
        const UINT id = CommandOf(a);
        if (id && !NamedByItsContent(id))
            out.insert({id, a->text()});
    }
    return out;
}

// A menu's entries, submenus and their entries included, by the command each carries.
void CollectMenu(const QMenu* menu, LabelSet& out) {
    // Follows the menu's own action list and not its child objects, so what is read is what the
    // menu holds at this moment.
    for (const QAction* a : menu->actions()) {
        // A gallery's grid of pictures is no labelled entry.
        if (a->isSeparator() || qobject_cast<const QWidgetAction*>(a))
            continue;
        // Menu entries carry their command in the action's data, unlike the ribbon's controls with
        // their object names. An entry without data is not skipped: it is collected as command 0
        // and so shows up in the comparison.
        out.insert({a->data().toUInt(), a->text()});
        // The opener has already been recorded with its own label, then its entries go into the
        // same set. Nesting of any depth is flattened this way.
        if (a->menu())
            CollectMenu(a->menu(), out);
    }
}

// Reads the texts as they stand and does not open the menu. Where the frame rewrites a menu as it
// opens, the caller must have that done first.
LabelSet MenuLabels(const QMenu* menu) {
    LabelSet out;
    CollectMenu(menu, out);
    return out;
}

// One size and one pixel format make the images comparable with ==, whatever strip or icon they
// come from. An icon without a picture gives a null image, which HasInk reports as empty.
QImage Picture(const QIcon& icon) {
    return icon.pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Counts any pixel that is not fully transparent, whatever its colour, so a white drawing on a
// clear ground passes. A null image has no rows and gives false.
bool HasInk(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                return true;
    return false;
}

// An application with its shipped language and a main window built as start-up builds it.
struct LabelledFrame {
    // Declared before the application so that it is built first and destroyed last; the
    // application's whole life, including its destructor, then falls inside the sandbox.
    TestSandbox sandbox;
    CZephkoraApp app;
    // Owned by this struct and deleted in its destructor, while the application still exists.
    CMainFrame* frame = nullptr;

    // Takes a language code such as "eng" or "deu". The steps below depend on their order:
    // settings and language first, then sound and the document template, and the window last.
    explicit LabelledFrame(const char* language = "eng") {
        // Written before LoadLanguage so that the choice is in place when the language is loaded.
        // Tests that depend on the wording assert GetLanguageCode first, which tells a language
        // that failed to load from a wrong label.
        CRegistry(HKEY_CURRENT_USER).WriteString(kAppRegistryKey, "Language", QString::fromLatin1(language));
        app.LoadLanguage();
        app.ReadSettings();
        // The engine is given an offline output, so building the window does not depend on a sound
        // device. Ownership of the output passes to the engine.
        app.m_soundEngine.Init(std::make_unique<COfflineAudioOutput>());
        // Stands in for the activity template with a test document and a recording view, as these
        // tests look at the window's controls and not at documents. The newlines part the fields
        // of the string: four are left empty and the fifth gives the extension.
        app.SetActivityTemplate(app.AddDocTemplate(
            CMultiDocTemplate::Make<TestDoc, CChildFrame, RecordingView>(187, "\n\n\n\n.zkf")));
        frame = new CMainFrame();
        // An ASSERT cannot be used here, because it returns from the function with an expression,
        // which a constructor does not allow. A failure is therefore recorded and the set-up goes
        // on.
        EXPECT_TRUE(frame->LoadFrame());
        // The frame is made the main window once it has loaded and before the welcome panes are
        // set up, so code that asks for the main window during that step finds it.
        AfxSetMainWnd(frame);
        frame->InitWelcomePanes();
    }
    ~LabelledFrame() {
        // Documents go first, while the frame that holds their windows is still there. Deleting
        // the frame before this would leave the documents to close without it.
        app.CloseAllDocuments(false);
        delete frame;
        // Lets deletions that are still queued run now; after this body the application is
        // destroyed, and they would come too late.
        FlushDeletes();
    }
};

} // namespace

TEST(CommandLabels, EveryRibbonCommandReadsWhatItDoes) {
    LabelledFrame f;
    // Stops here if the language is not the expected one, since otherwise nearly the whole table
    // would be reported as wrong.
    ASSERT_EQ(f.app.GetLanguageCode(), "eng");
    // As the comparison runs both ways, a new ribbon command needs a row in kRibbonLabels, and a
    // removed one must lose its row.
    ExpectSameLabels(RibbonLabels(f.frame->GetRibbonBar()), Expected(kRibbonLabels), "ribbon");
}

TEST(CommandLabels, StatusBarMenusReadWhatTheirCommandsDo) {
    LabelledFrame f;
    CZephkoraStatusBar* bar = f.frame->GetStatusBar();
    // These menus hang on their buttons from the start, so they are read directly, without the
    // popup step that the context menus need. No document is open at this point.
    ExpectSameLabels(MenuLabels(bar->m_pPageButton->menu()), Expected(kPageMenuLabels), "page menu");
    ExpectSameLabels(MenuLabels(bar->m_pGridButton->menu()), Expected(kGridMenuLabels), "grid menu");
}

TEST(CommandLabels, ContextMenusReadWhatTheirCommandsDo) {
    LabelledFrame f;
    const struct {
        const CContextMenuDescription& description;
        LabelSet expected;
    } menus[] = {
        {ContextMenus::TileMenu(), Expected(kTileMenuLabels)},
        {ContextMenus::ObjectMenu(), Expected(kObjectMenuLabels)},
        {ContextMenus::BackgroundMenu(), Expected(kBackgroundMenuLabels)},
    };
    for (const auto& m : menus) {
        // The menu as it shows: the resource's, rewritten by the frame as it opens.
        std::unique_ptr<QMenu> menu(ContextMenus::BuildResource(m.description, f.frame));
        // Must come before the labels are read, or the comparison would see the resource's texts
        // instead of those the user gets.
        f.frame->OnShowPopupMenu(menu.get());
        // The menu's own name marks the failures. The temporary byte array behind constData lives
        // until the call has ended, so the pointer stays valid throughout the comparison.
        ExpectSameLabels(MenuLabels(menu.get()), m.expected, m.description.name.toUtf8().constData());
    }
    // The arrangement entries of the object menu open their choices.
    std::unique_ptr<QMenu> objects(ContextMenus::BuildResource(ContextMenus::ObjectMenu(), f.frame));
    f.frame->OnShowPopupMenu(objects.get());
    for (const QAction* a : objects->actions()) {
        const UINT id = a->data().toUInt();
        // Looks at the top level alone and checks nothing if an entry is absent; that case is
        // already covered by the comparison with kObjectMenuLabels above.
        if (id == ID_OBJECT_ALIGN || id == ID_OBJECT_DISTRIBUTE) {
            EXPECT_NE(a->menu(), nullptr) << id;
        }
    }
}

TEST(CommandLabels, GermanMenusOfTheGridAndPagesReadWhatTheyDo) {
    LabelledFrame f("deu");
    ASSERT_EQ(f.app.GetLanguageCode(), "deu");
    CZephkoraStatusBar* bar = f.frame->GetStatusBar();
    // Covers the same nine commands as kGridMenuLabels. The literals become QStrings as UTF-8, so
    // the umlauts compare correctly as long as the source stays in that encoding.
    const LabelSet grid = {
        {ID_ADD_TOP_ROW, "Zeile oben anfügen"},
        {ID_ADD_BOTTOM_ROW, "Zeile unten anfügen"},
        {ID_ADD_LEFT_COLUMN, "Spalte links anfügen"},
        {ID_ADD_RIGHT_COLUMN, "Spalte rechts anfügen"},
        {ID_REMOVE_TOP_ROW, "Oberste Zeile entfernen"},
        {ID_REMOVE_BOTTOM_ROW, "Unterste Zeile entfernen"},
        {ID_REMOVE_LEFT_COLUMN, "Linke Spalte entfernen"},
        {ID_REMOVE_RIGHT_COLUMN, "Rechte Spalte entfernen"},
        {ID_TRIM_GRID, "Auf Kacheln zuschneiden"},
    };
    ExpectSameLabels(MenuLabels(bar->m_pGridButton->menu()), grid, "grid menu");
    const LabelSet pages = {{ID_PAGE_DUPLICATE, "Seite duplizieren"},
                            {ID_PAGE_ADD, "Leere Seite"},
                            {ID_PAGE_REMOVE, "Entfernen"}};
    ExpectSameLabels(MenuLabels(bar->m_pPageButton->menu()), pages, "page menu");
    // Compares just the beginning, which holds the translated word; what follows the colon is left
    // open.
    EXPECT_TRUE(bar->m_pGridButton->text().startsWith(QString::fromUtf8("Raster: ")));
    // Before any activity shows its pages the button counts as German counts them.
    EXPECT_EQ(bar->m_pPageButton->text(), GetText(705) + QStringLiteral(": 1 / 1"));
}

// Every ribbon element that names a picture gets one of its own, with something drawn in it.
TEST(CommandIcons, EveryRibbonControlWithAPictureShowsOne) {
    LabelledFrame f;
    const CZephkoraRibbonBar* bar = f.frame->GetRibbonBar();
    // Counts the pictures looked at, so that the test cannot pass merely because the loops found
    // nothing.
    int checked = 0;
    // Held in a std::function because it calls itself for nested elements, which a lambda stored
    // in auto could not do by its own name. The strips are passed along because an element holds
    // just indexes into them.
    std::function<void(const CRibbonElement&, int, int)> check = [&](const CRibbonElement& e, int small,
                                                                     int large) {
        // Entries of a drop-down take their pictures from the same two strips as the element that
        // opens them.
        for (const CRibbonElement& sub : e.subItems)
            check(sub, small, large);
        // A negative index means that no picture is named. An element with smallImage 3 and
        // largeImage -1 is checked once, in the small strip, and adds one to the count; with both
        // indexes set it adds two.
        for (const auto& [strip, index] : {std::pair{small, e.smallImage}, std::pair{large, e.largeImage}}) {
            if (index < 0)
                continue;
            ++checked;
            // The generic picture has ink too, so HasInk alone would let it through. Asking for
            // the source catches an element whose index has no picture of its own.
            EXPECT_NE(RibbonIconSource(strip, index), "own:generic") << e.id << " strip " << strip;
            EXPECT_TRUE(HasInk(Picture(RibbonIcon(strip, index)))) << e.id << " strip " << strip;
        }
    };
    for (const CRibbonCategory& c : bar->Model().categories) {
        for (const CRibbonPanel& p : c.panels)
            for (const CRibbonElement& e : p.elements)
                check(e, c.smallStrip, c.largeStrip);
        // Hidden elements are not part of a panel, so the loop over panels would miss them.
        for (const CRibbonElement& e : c.hidden)
            check(e, c.smallStrip, c.largeStrip);
    }
    const CRibbonAppMenu& menu = bar->Model().appMenu;
    for (const QList<CRibbonElement>* row : {&menu.mainColumn, &menu.bottomRow})
        for (const CRibbonElement& e : *row)
            check(e, menu.smallStrip, menu.largeStrip);
    // A tab button has a single strip, which serves for both sizes.
    for (const CRibbonTabButton& tab : bar->Model().tabButtons)
        check(tab.element, tab.strip, tab.strip);
    // A lower bound and not the exact number, so adding or removing a few controls does not break
    // the test, while a model that comes out largely empty does.
    EXPECT_GT(checked, 200);

    // The buttons on the tabs carry those pictures.
    for (const QToolButton* b : bar->findChildren<QToolButton*>()) {
        const UINT id = CommandOf(b);
        // Buttons that show text alone are left out, as they need no icon. This part looks at the
        // real widgets, since a correct model does not prove that its picture reached the button.
        if (id && b->toolButtonStyle() != Qt::ToolButtonTextOnly) {
            EXPECT_TRUE(HasInk(Picture(b->icon()))) << id;
        }
    }
}

// Commands that do different things side by side show different pictures.
TEST(CommandIcons, NeighboursThatDoDifferentThingsLookDifferent) {
    LabelledFrame f;
    const CZephkoraRibbonBar* bar = f.frame->GetRibbonBar();
    // Commands are compared within their group and not across groups, so two distant commands may
    // share a picture. A new command belongs in the group of those it stands beside; one may
    // appear in several groups, as ID_SELECT_ALL_TILES does.
    const QList<QList<UINT>> groups = {
        {ID_OBJECT_TO_FRONT, ID_OBJECT_TO_BACK, ID_OBJECT_FORWARD,
         ID_OBJECT_BACKWARD},                                           // front, back, forward, backward
        {ID_ALIGN_TOP, ID_ALIGN_BOTTOM, ID_ALIGN_LEFT, ID_ALIGN_RIGHT}, // align top, bottom, left, right
        {ID_DISTRIBUTE_ACROSS, ID_DISTRIBUTE_DOWN, ID_OBJECT_GROUP,
         ID_OBJECT_UNGROUP}, // distribute, group, ungroup
        {ID_ADD_TOP_ROW, ID_ADD_BOTTOM_ROW, ID_ADD_LEFT_COLUMN, ID_ADD_RIGHT_COLUMN, ID_TRIM_GRID,
         ID_REMOVE_TOP_ROW, ID_REMOVE_BOTTOM_ROW, ID_REMOVE_LEFT_COLUMN, ID_REMOVE_RIGHT_COLUMN,
         ID_GRID_MARKS}, // the grid
        {ID_INSERT_FLOATING_PICTURE, ID_OPEN_FACE_PICTURE, ID_OPEN_MARKED_PICTURE, ID_OPEN_COVER_PICTURE,
         ID_OPEN_BACKGROUND_PICTURE},                            // where a picture goes
        {ID_SOUND_ON_CLICK, ID_SOUND_ON_MARK, ID_SOUND_ON_SHOW}, // when a tile sounds
        {ID_SELECT_ALL_TILES, ID_MARK_ROW_BY_ROW, ID_SHOW_ROW_BY_ROW, ID_PEEK_RUN, ID_SHUFFLE_TILES,
         ID_RANDOM_PICK}, // the whole page
        {ID_VIEW_NORMAL, ID_VIEW_PAGE_OVERVIEW, ID_VIEW_FULL_SCREEN, ID_VIEW_DESKTOP_DRAWING}, // window modes
        {ID_ANALYSIS_BY_PUPIL, ID_ANALYSIS_BY_QUESTION, ID_ANALYSIS_CLASS}, // analysis groupings
        {ID_ANALYSIS_BARS, ID_ANALYSIS_PIE, ID_ANALYSIS_SCORES, ID_ANALYSIS_TABLE_CLASS}, // analysis displays
        {ID_TEAMS_IN_ID_ORDER, ID_TEAMS_BY_ID, ID_TEAMS_AT_RANDOM},                       // teams
        {ID_PLAY_MODE_FIRST, ID_PLAY_MODE_FIRST + 1, ID_PLAY_MODE_FIRST + 2},             // play variants
        {ID_HARDWARE_RESET, ID_SWITCH_OFF_RECEIVER, ID_FIRMWARE_UPDATE},                  // receiver upkeep
        {ID_TILE_HANDWRITING, ID_NEW_TILE_SHAPE, ID_NEW_TILE_SHAPE + 1, ID_NEW_TILE_SHAPE + 2,
         ID_NEW_TILE_SHAPE + 3, ID_NEW_TILE_SHAPE + 4, ID_NEW_TILE_SHAPE + 5,
         ID_NEW_TILE_SHAPE + 6}, // a new tile's entry and shapes
        {ID_CONVERT_STROKE_FIRST, ID_CONVERT_STROKE_FIRST + 4, ID_CONVERT_STROKE_FIRST + 5,
         ID_CONVERT_STROKE_FIRST + 6, ID_CONVERT_STROKE_FIRST + 7, ID_CONVERT_STROKE_FIRST + 9,
         ID_CONVERT_STROKE_FIRST + 10, ID_CONVERT_STROKE_FIRST + 11, ID_CONVERT_STROKE_FIRST + 12,
         ID_CONVERT_STROKE_FIRST + 13, ID_CONVERT_STROKE_FIRST + 14, ID_CONVERT_STROKE_FIRST + 15}, // strokes
        {ID_TILE_REMOVE, ID_TILE_MINI_BUTTON, ID_SELECT_ALL_TILES}, // remove tiles, tile menu, select
    };
    // Each pair is compared once: the ten grid commands give 45 comparisons. Two commands that
    // both lack a picture count as alike and fail, but a single one without a picture passes,
    // because ink is not tested here.
    for (const QList<UINT>& group : groups)
        for (int i = 0; i < group.size(); ++i)
            for (int j = i + 1; j < group.size(); ++j)
                EXPECT_NE(Picture(bar->GetCommandInfo(group[i]).icon),
                          Picture(bar->GetCommandInfo(group[j]).icon))
                    << group[i] << " and " << group[j] << " look alike";

    // The status bar's picture buttons: each draws something, and no two alike.
    CZephkoraStatusBar* status = f.frame->GetStatusBar();
    const QList<UINT> buttons = {ID_PAGE_FIRST,         ID_PAGE_PREVIOUS,    ID_PAGE_NEXT,
                                 ID_PAGE_LAST,          ID_GRID_MARKS,       ID_VIEW_NORMAL,
                                 ID_VIEW_PAGE_OVERVIEW, ID_VIEW_FULL_SCREEN, ID_VIEW_DESKTOP_DRAWING};
    QList<QImage> pictures;
    // A missing button ends the test, which avoids using a null pointer and keeps pictures in step
    // with buttons, so that the indexes below name the right commands.
    for (UINT id : buttons) {
        QToolButton* b = status->FindButton(id);
        ASSERT_NE(b, nullptr) << id;
        pictures << Picture(b->icon());
        EXPECT_TRUE(HasInk(pictures.last())) << id;
    }
    // The nine buttons form one group, giving 36 pairs, because they are told apart by their
    // pictures.
    for (int i = 0; i < pictures.size(); ++i)
        for (int j = i + 1; j < pictures.size(); ++j)
            EXPECT_NE(pictures[i], pictures[j]) << buttons[i] << " and " << buttons[j] << " look alike";
}
