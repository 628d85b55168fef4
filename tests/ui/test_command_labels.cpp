// The words and pictures on every command control: the ribbon with its application menu, tab
// buttons and drop-downs, the status bar's menus and buttons, and the page's context menus. Each
// table gives, for every command placed there, the label the user reads, written from what the
// command does; the labels are read from the controls of a main window built as start-up builds it.

#include "app/ZephkoraApp.h"
#include "platform/FrameworkTestSupport.h"
#include "platform/audio/AudioOutput.h"
#include "platform/framework/DocManager.h"
#include "platform/framework/DocTemplate.h"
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

// One expected pair of command id and label. The text is decoded as UTF-8, and an empty string is
// an expectation too: the control must exist and read nothing, so {8000, ""} fails if the button
// gains a word or goes missing.
struct Label {
    UINT id;
    const char* text;
};

// Every labelled command of the ribbon: tabs, drop-downs, application menu and tab buttons. A
// command placed twice with two texts (New and its first entry, Print and its preview) is listed
// once per text.
const Label kRibbonLabels[] = {
    // application menu
    {57600, "New"},
    {57600, "Blank Page"},
    {158, "Activity Wizard"},
    {33138, "Class Register"},
    {33137, "Wizard"},
    {33136, "Back to the Wizard"},
    {33343, "Convert"},
    {57601, "Open"},
    {57603, "Save"},
    {57604, "Save As"},
    {57607, "Print"},
    {57609, "Print"},
    {57606, "Page Setup"},
    {57602, "Close"},
    {57665, "Exit"},
    {33081, "Activity Notes"},
    {8092, "Settings"},
    {8604, "Language"},
    {57664, "About"},
    // buttons at the right of the tabs
    {33289, "Web"},
    {8007, "Web"},
    {8008, "Web"},
    {8006, "Web"},
    {10000, "Tools"},
    {8370, "Status Bar"},
    {8371, "Side Panes"},
    {8372, "Drawing Toolbar"},
    // Edit
    {57643, "Undo"},
    {57644, "Redo"},
    {57635, "Cut"},
    {57634, "Copy"},
    {57637, "Paste"},
    {8311, "Paste Tile"},
    {8310, "Paste Text"},
    {40238, "Paste Picture"},
    {8303, "Sort by Text"},
    {8304, "Sort by Number"},
    {8305, "Row by Row"},
    {8306, "Column by Column"},
    {8307, "Descending"},
    {8349, "Mask Letters"},
    {8350, "Initials"},
    {8351, "Scramble"},
    {8352, "Remove Vowels"},
    {8353, "Reverse"},
    {8201, "Restore Word"},
    {8354, "UPPER CASE"},
    {8355, "lower case"},
    {33237, "Title Case"},
    // Tools
    {8011, "Select"},
    {8062, "Pen"},
    {8063, "Pen Width"},
    {8064, "Pen Style"},
    {8207, "Highlighter"},
    {8209, "Shapes"},
    {8016, "Eraser"},
    {8462, "Camera"},
    {8015, "Text"},
    {32774, "Select"},
    {32775, "Mark"},
    {32959, "Hide"},
    {32960, "Peek"},
    {8029, "Select All"},
    {33162, "Mark All"},
    {33208, "Show/Hide All"},
    {33209, "Peek All"},
    {33211, "Shuffle"},
    {33210, "Random Pick"},
    {8611, "1"},
    {8612, "2"},
    {8613, "3"},
    {8614, "4"},
    {8615, "5"},
    {8621, "1"},
    {8622, "2"},
    {8623, "3"},
    {8624, "4"},
    {8625, "5"},
    {8294, "Start"},
    {8296, "Stop"},
    {8300, "0:30"},
    {8297, "1:00"},
    {8298, "2:00"},
    {8299, "5:00"},
    {8301, "10:00"},
    {8302, "15:00"},
    // Insert
    {8251, "Open"},
    {8243, "Floating Picture"},
    {8240, "Tile Face"},
    {8241, "Marked Face"},
    {8242, "Tile Cover"},
    {8356, "Background"},
    {8250, "Paste"},
    {8233, "Floating Picture"},
    {8230, "Tile Face"},
    {8231, "Marked Face"},
    {8232, "Tile Cover"},
    {8357, "Background"},
    {8346, "Image Bank"},
    {8286, "Insert"},
    {8597, "Sound File"},
    {8324, "Default Sound"},
    {8289, "On Click"},
    {8287, "On Mark"},
    {8288, "On Show/Hide"},
    {8285, "Insert"},
    {8309, "Paste"},
    {8598, "Open"},
    {8319, "Remove"},
    // Layout; the page arrows show pictures only
    {8575, "Duplicate Page"},
    {8264, "Add"},
    {8265, "Remove"},
    {8000, ""},
    {8002, ""},
    {8003, ""},
    {8001, ""},
    {8045, "Grid Lines"},
    {8046, "Add Top Row"},
    {8047, "Add Bottom Row"},
    {8259, "Trim to Tiles"},
    {8048, "Add Left Column"},
    {8049, "Add Right Column"},
    {8260, "Remove Top Row"},
    {8261, "Remove Bottom Row"},
    {8262, "Remove Left Column"},
    {8263, "Remove Right Column"},
    // Format; bold, italic and the alignments show pictures only
    {8061, "Colour Scheme"},
    {8358, "Wall Colour"},
    {8065, "Shading"},
    {8080, "Line Colour"},
    {8081, "Fill Colour"},
    {8082, "Line Width"},
    {8083, "Line Style"},
    {8214, "Bring to Front"},
    {8217, "Send to Back"},
    {8215, "Bring Forward"},
    {8218, "Send Backward"},
    {8220, "Group"},
    {8221, "Ungroup"},
    {8223, "Align"},
    {8253, "Align Top"},
    {8254, "Align Bottom"},
    {8255, "Align Left"},
    {8256, "Align Right"},
    {8222, "Distribute"},
    {8257, "Distribute Horizontally"},
    {8258, "Distribute Vertically"},
    {8024, "Tile Shape"},
    {8078, "Tile Style"},
    {8076, "Other Side"},
    {8077, "Border"},
    {8071, "Fill Colour"},
    {8070, "Other Side"},
    {8073, "Border Colour"},
    {8072, "Other Side"},
    {8075, "Text Colour"},
    {8074, "Other Side"},
    {8323, "Picture Placement"},
    {8058, ""},
    {8059, ""},
    {8055, ""},
    {8057, ""},
    {8056, ""},
    // View
    {8040, "Normal"},
    {8041, "Page Overview"},
    {8042, "Full Screen"},
    {8461, "Desktop Drawing"},
    // Handsets
    {33316, "Start Game"},
    {33317, "Pause"},
    {33318, "Stop Game"},
    {8362, "Class Register"},
    {8470, "Class List"},
    {8469, "Game Results"},
    {8468, "Chips"},
    {33334, "Analysis"},
    {8268, "By Pupil"},
    {8269, "By Question"},
    {8270, "Whole Class"},
    {33335, "Views"},
    {40134, "Hidden"},
    {40135, "Totals"},
    {40136, "Chips"},
    {8523, "Snapshot"},
    {8518, "Everyone Plays"},
    {8519, "Team Turns"},
    {8520, "Team Relay 10 s"},
    {8521, "Team Relay 20 s"},
    {8522, "Team Relay 30 s"},
    {8089, "Reset Receiver"},
    {8596, "Radio Channel"},
    {8466, "Switch Off Receiver"},
    {8626, "Kelvane2 Update"},
    // analysis window
    {8453, "OK"},
    {8451, "CSV File"},
    {8599, "Spreadsheet"},
    {8600, "Presentation"},
    {8272, "Bar Chart"},
    {8271, "Pie Chart"},
    {8275, "Score Distribution"},
    {8583, "Class Table"},
    {8584, "Table (By Pupil)"},
    {8585, "Table (By Question)"},
    {8273, "Mark Correct Answer"},
    {8274, "Fastest Answer Note"},
    {8586, "Correlation"},
    // class register
    {8488, "Pupils from Activity"},
    {8487, "CSV File"},
    {8455, "OK"},
    {8492, "CSV File"},
    {8605, "Spreadsheet"},
    {8479, "Teams in Order"},
    {8480, "Teams by Number"},
    {8481, "Random Teams"},
    {8591, "New Class"},
    {8594, "Remove"},
    {8592, "Close Gaps"},
    {8593, "Clear Handsets"},
    {8471, "Standby"},
    {8472, "Enter Names"},
    {8473, "Pick a Name"},
    {8474, "Choose a Team"},
    {8475, "Beat the Buzzer"},
    {8478, "Handset Status"},
    {8483, "Collect Data"},
    {8566, "Remember Handsets"},
    {8564, "Identify by Code"},
};

// The same command may read differently from place to place, which is why every menu has its own
// table: 8264 reads "Blank Page" here but "Add" in the ribbon.
const Label kPageMenuLabels[] = {{8575, "Duplicate Page"}, {8264, "Blank Page"}, {8265, "Remove"}};

// These nine entries carry the same words as in the ribbon table, so rewording one of these
// commands means changing both tables, and the German set further down as well.
const Label kGridMenuLabels[] = {
    {8046, "Add Top Row"},        {8047, "Add Bottom Row"},      {8048, "Add Left Column"},
    {8049, "Add Right Column"},   {8260, "Remove Top Row"},      {8261, "Remove Bottom Row"},
    {8262, "Remove Left Column"}, {8263, "Remove Right Column"}, {8259, "Trim to Tiles"},
};

// Entries of submenus stand in the same flat list as the top level, because the collected labels
// keep no nesting. The order of rows is free, since the comparison is between sets.
const Label kTileMenuLabels[] = {
    {40176, "Shown"},        {40177, "Marked"},      {40236, "Locked"},         {40247, "Same as Face"},
    {8320, "Layout"},        {8321, "Picture"},      {8322, "Drawing"},         {57635, "Cut"},
    {57634, "Copy"},         {40171, "Remove"},      {8310, "Paste Text"},      {40238, "Paste Picture"},
    {40237, "Open Picture"}, {40165, "Picture Fit"}, {40219, "Remove Picture"}, {40179, "Clear Drawing"},
};

// Cut, copy and remove have their own ids here: 40218 and 40217 read the same as 57635 and 57634
// in the tile menu, yet the id is part of each pair, so the two are not interchangeable.
const Label kObjectMenuLabels[] = {
    {40264, "Edit"},
    {40218, "Cut"},
    {40217, "Copy"},
    {40216, "Remove"},
    {8223, "Align"},
    {8255, "Align Left"},
    {8256, "Align Right"},
    {8253, "Align Top"},
    {8254, "Align Bottom"},
    {8222, "Distribute"},
    {8257, "Distribute Horizontally"},
    {8258, "Distribute Vertically"},
    {8220, "Group"},
    {8221, "Ungroup"},
    {40249, "Set as Background"},
};

// Several commands shared with the ribbon are worded more fully here, where no panel title gives
// the context: 8356 reads "Open Picture" against "Background", and 8233 "Paste Floating Picture"
// against "Floating Picture".
const Label kBackgroundMenuLabels[] = {
    {8061, "Colour Scheme"},   {48456, "Background Colour"},     {8065, "Shading"},
    {8311, "Paste Tile"},      {8233, "Paste Floating Picture"}, {8356, "Open Picture"},
    {40255, "Copy Picture"},   {8357, "Paste Picture"},          {40252, "Picture Fit"},
    {40251, "Remove Picture"}, {40179, "Clear Drawing"},
};

using LabelSet = QSet<QPair<UINT, QString>>;

// The array is taken by reference so that its length N is deduced, and a row added to a table is
// compared without a count to update. Equal rows collapse into one, while {57600, "New"} and
// {57600, "Blank Page"} stay two.
template <size_t N> LabelSet Expected(const Label (&table)[N]) {
    LabelSet out;
    for (const Label& l : table)
        out.insert({l.id, QString::fromUtf8(l.text)});
    return out;
}

// Names both ways what one set holds and the other lacks, so a wrong label shows beside the
// expected one.
void ExpectSameLabels(const LabelSet& shown, const LabelSet& expected, const char* where) {
    // EXPECT is used instead of ASSERT so one run lists every mismatch. If 8264 read "Insert" in
    // the page menu, this loop would report that text and the next would report the missing "Blank
    // Page".
    for (const auto& [id, text] : shown)
        EXPECT_TRUE(expected.contains({id, text}))
            << where << ": command " << id << " reads \"" << text.toStdString() << '"';
    // The opposite direction catches a command that has vanished from its place, which the first
    // loop can't see because it visits only what is shown.
    for (const auto& [id, text] : expected)
        EXPECT_TRUE(shown.contains({id, text}))
            << where << ": command " << id << " should read \"" << text.toStdString() << '"';
}

// Ribbon controls are tied to their commands through the object name: "cmd_8045" gives 8045.
// Another prefix, or a tail that is no number, gives 0, which callers treat as carrying no
// command.
UINT CommandOf(const QObject* o) {
    const QString name = o->objectName();
    return name.startsWith(QLatin1String("cmd_")) ? name.mid(4).toUInt() : 0;
}

// The commands whose labels are names rather than wording: the languages and the sound effects.
bool NamedByItsContent(UINT id) {
    // The languages come from the application's own list, so adding one needs no new row in the
    // ribbon table.
    for (const LanguageCommand& command : CZephkoraApp::LanguageCommands())
        if (command.id == id)
            return true;
    // Both ends are included, which makes 21 ids. The neighbours 8324 "Default Sound" and 8346
    // "Image Bank" lie just outside and are still compared.
    return id >= 8325 && id <= 8345;
}

// What every command control of the ribbon reads: buttons, check boxes, galleries and colour
// buttons by their text, drop-down entries by theirs (an entry with a description by its first line).
LabelSet RibbonLabels(const CRibbonBar* bar) {
    LabelSet out;
    // The search covers the bar's whole object tree, including widgets that are not visible, so
    // the labels of tabs that aren't in front are collected as well.
    for (const QAbstractButton* b : bar->findChildren<QAbstractButton*>()) {
        const UINT id = CommandOf(b);
        if (id && !NamedByItsContent(id))
            out.insert({id, b->text().section('\n', 0, 0)});
    }
    // Actions are read besides buttons because menu entries are not widgets of their own. A button
    // and an action with the same id and text merge into one pair; with different texts both
    // remain, and the table must then list both.
    for (const QAction* a : bar->findChildren<QAction*>()) {
        const UINT id = CommandOf(a);
        if (id && !NamedByItsContent(id))
            out.insert({id, a->text()});
    }
    return out;
}

// A menu's entries, submenus and their entries included, by the command each carries.
void CollectMenu(const QMenu* menu, LabelSet& out) {
    for (const QAction* a : menu->actions()) {
        // A gallery's grid of pictures is no labelled entry.
        if (a->isSeparator() || qobject_cast<const QWidgetAction*>(a))
            continue;
        // An entry without a command id is recorded under 0 instead of being dropped as in the
        // ribbon walk. No table lists 0, so such an entry shows up as a failure.
        out.insert({a->data().toUInt(), a->text()});
        // The entry that opens a submenu has already been recorded with its own label, then its
        // children join the same set. For Align that yields 8223 itself followed by 8255, 8256,
        // 8253 and 8254.
        if (a->menu())
            CollectMenu(a->menu(), out);
    }
}

LabelSet MenuLabels(const QMenu* menu) {
    LabelSet out;
    CollectMenu(menu, out);
    return out;
}

// Size and pixel format are fixed so that two pictures can be compared with == and the alpha
// channel can be read. An icon without any picture gives a null image, and two null images count
// as equal.
QImage Picture(const QIcon& icon) {
    return icon.pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Ink means a pixel that isn't fully transparent, whatever its colour, so a solid white picture
// counts. A null image has no rows, the loops never run and the result is false.
bool HasInk(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                return true;
    return false;
}

// An application with its shipped language and a main window built as start-up builds it.
struct LabelledFrame {
    // Members are built in this order and destroyed in reverse, so the sandbox is set up before
    // the application and outlasts it.
    TestSandbox sandbox;
    CZephkoraApp app;
    CMainFrame* frame = nullptr;

    // The steps depend on their order: the language is chosen before it is loaded, language and
    // settings are loaded before the frame builds its controls, and the frame becomes the main
    // window before its welcome panes are set up.
    explicit LabelledFrame(const char* language = "eng") {
        CRegistry(HKEY_CURRENT_USER).WriteString(kAppRegistryKey, "Language", QString::fromLatin1(language));
        app.LoadLanguage();
        app.ReadSettings();
        app.soundEngine.Init(std::make_unique<COfflineAudioOutput>());
        // The galleries' last choices are static state that outlives a single test. Clearing them
        // before the frame exists keeps a choice made in an earlier test from affecting the
        // controls built here.
        CRibbonGallery::ForgetLastSelectedItems();
        app.AddDocTemplate(CMultiDocTemplate::Make<TestDoc, CChildFrame, RecordingView>(187, "\n\n\n\n.zkf"));
        // Taking the first template relies on the one added just above being the only one
        // registered so far. Registering another before it would point activityTemplate at the
        // wrong one.
        app.activityTemplate = app.GetDocManager()->GetTemplates().first();
        frame = new CMainFrame();
        // This has to be an EXPECT: a failing ASSERT returns from the function it stands in, which
        // gtest does not allow in a constructor. The steps below therefore run even when loading
        // fails.
        EXPECT_TRUE(frame->LoadFrame());
        AfxSetMainWnd(frame);
        frame->InitWelcomePanes();
    }
    // The documents are closed while the frame still exists, then the frame, held by a raw
    // pointer, is deleted. The flush comes last but still within this body, so pending deletions
    // are handled before the application and sandbox are destroyed.
    ~LabelledFrame() {
        app.CloseAllDocuments(false);
        delete frame;
        FlushDeletes();
    }
};

} // namespace

TEST(CommandLabels, EveryRibbonCommandReadsWhatItDoes) {
    LabelledFrame f;
    // With another language loaded nearly every label would mismatch, so the test stops here with
    // one clear message instead of hundreds.
    ASSERT_EQ(f.app.GetLanguageCode(), "eng");
    ExpectSameLabels(RibbonLabels(f.frame->GetRibbonBar()), Expected(kRibbonLabels), "ribbon");
}

TEST(CommandLabels, StatusBarMenusReadWhatTheirCommandsDo) {
    LabelledFrame f;
    CZephkoraStatusBar* bar = f.frame->GetStatusBar();
    // These menus belong to their buttons and are read as they stand, without the popup step that
    // the context menus go through.
    ExpectSameLabels(MenuLabels(bar->m_pPageButton->menu()), Expected(kPageMenuLabels), "page menu");
    ExpectSameLabels(MenuLabels(bar->m_pGridButton->menu()), Expected(kGridMenuLabels), "grid menu");
}

TEST(CommandLabels, ContextMenusReadWhatTheirCommandsDo) {
    LabelledFrame f;
    // The expected sets are built in this table because the label arrays differ in length and so
    // have different types; as LabelSet values they fit one loop.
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
        // The rewriting must happen before the labels are read, otherwise the comparison would see
        // the resource's entries and not those the user gets.
        f.frame->OnShowPopupMenu(menu.get());
        ExpectSameLabels(MenuLabels(menu.get()), m.expected, m.description.name.toUtf8().constData());
    }
    // The arrangement entries of the object menu open their choices.
    std::unique_ptr<QMenu> objects(ContextMenus::BuildResource(ContextMenus::ObjectMenu(), f.frame));
    // The menus built in the loop were destroyed with their iterations, so the object menu is
    // built and opened afresh.
    f.frame->OnShowPopupMenu(objects.get());
    for (const QAction* a : objects->actions()) {
        const UINT id = a->data().toUInt();
        // The flattened label set can't tell whether the choices hang below Align and Distribute,
        // so the submenus are checked directly. An id that is absent is skipped here, but the
        // table comparison above has already required both.
        if (id == 8223 || id == 8222) {
            EXPECT_NE(a->menu(), nullptr) << id;
        }
    }
}

// The same ids are checked under a second language. The constructor argument selects it, and the
// assertion on the code confirms that it was really loaded before any text is compared.
TEST(CommandLabels, GermanMenusOfTheGridAndPagesReadWhatTheyDo) {
    LabelledFrame f("deu");
    ASSERT_EQ(f.app.GetLanguageCode(), "deu");
    CZephkoraStatusBar* bar = f.frame->GetStatusBar();
    const LabelSet grid = {
        {8046, "Zeile oben anfügen"},      {8047, "Zeile unten anfügen"},
        {8048, "Spalte links anfügen"},    {8049, "Spalte rechts anfügen"},
        {8260, "Oberste Zeile entfernen"}, {8261, "Unterste Zeile entfernen"},
        {8262, "Linke Spalte entfernen"},  {8263, "Rechte Spalte entfernen"},
        {8259, "Auf Kacheln zuschneiden"},
    };
    ExpectSameLabels(MenuLabels(bar->m_pGridButton->menu()), grid, "grid menu");
    const LabelSet pages = {{8575, "Seite duplizieren"}, {8264, "Leere Seite"}, {8265, "Entfernen"}};
    ExpectSameLabels(MenuLabels(bar->m_pPageButton->menu()), pages, "page menu");
    // Only the beginning is compared, so whatever follows the prefix on the grid button is left
    // open.
    EXPECT_TRUE(bar->m_pGridButton->text().startsWith(QString::fromUtf8("Raster: ")));
}

// Every ribbon element that names a picture gets one of its own, with something drawn in it.
TEST(CommandIcons, EveryRibbonControlWithAPictureShowsOne) {
    LabelledFrame f;
    const CZephkoraRibbonBar* bar = f.frame->GetRibbonBar();
    // Counts the pictures examined, so that an empty or shrunken model can't let the test pass
    // without having checked anything.
    int checked = 0;
    // A std::function is needed because the lambda calls itself, which it can't do through an auto
    // variable. It is captured by reference, as is the counter, and both outlive every call.
    std::function<void(const CRibbonElement&, int, int)> check = [&](const CRibbonElement& e, int small,
                                                                     int large) {
        // Nested entries have no strips of their own: their image indexes refer to the strips of
        // the category, menu or tab button that contains them.
        for (const CRibbonElement& sub : e.subItems)
            check(sub, small, large);
        // Each index is paired with the strip it belongs to. An element with smallImage 4 and
        // largeImage -1 is checked once, in the small strip, since a negative index means no
        // picture.
        for (const auto& [strip, index] : {std::pair{small, e.smallImage}, std::pair{large, e.largeImage}}) {
            if (index < 0)
                continue;
            ++checked;
            // Ink alone would not be enough, because the generic picture could be drawn as well;
            // its source name tells it apart from a picture made for this index.
            EXPECT_NE(RibbonIconSource(strip, index), "own:generic") << e.id << " strip " << strip;
            EXPECT_TRUE(HasInk(Picture(RibbonIcon(strip, index)))) << e.id << " strip " << strip;
        }
    };
    for (const CRibbonCategory& c : bar->Model().categories) {
        for (const CRibbonPanel& p : c.panels)
            for (const CRibbonElement& e : p.elements)
                check(e, c.smallStrip, c.largeStrip);
        // Elements kept in the hidden list belong to no panel, so the loop above misses them; they
        // use the same strips as the rest of their category.
        for (const CRibbonElement& e : c.hidden)
            check(e, c.smallStrip, c.largeStrip);
    }
    const CRibbonAppMenu& menu = bar->Model().appMenu;
    for (const QList<CRibbonElement>* row : {&menu.mainColumn, &menu.bottomRow})
        for (const CRibbonElement& e : *row)
            check(e, menu.smallStrip, menu.largeStrip);
    // A tab button has a single strip, so it is passed for both sizes and either index is looked
    // up in it.
    for (const CRibbonTabButton& tab : bar->Model().tabButtons)
        check(tab.element, tab.strip, tab.strip);
    // The figure is a lower bound, not an exact count, so commands can come and go. An element
    // with both a small and a large picture adds two.
    EXPECT_GT(checked, 200);

    // The buttons on the tabs carry those pictures.
    for (const QToolButton* b : bar->findChildren<QToolButton*>()) {
        const UINT id = CommandOf(b);
        // Buttons that show only text are passed over, since their icon would not be seen. The
        // model was checked above; this checks that the pictures reached the actual widgets.
        if (id && b->toolButtonStyle() != Qt::ToolButtonTextOnly) {
            EXPECT_TRUE(HasInk(Picture(b->icon()))) << id;
        }
    }
}

// Commands that do different things side by side show different pictures.
TEST(CommandIcons, NeighboursThatDoDifferentThingsLookDifferent) {
    LabelledFrame f;
    const CZephkoraRibbonBar* bar = f.frame->GetRibbonBar();
    // Pictures are compared only within a row, so commands in different rows may look alike. An id
    // may stand in several rows, as 8029 does. A new command belongs in the row of those it could
    // be confused with.
    const QList<QList<UINT>> groups = {
        {8214, 8217, 8215, 8218},                                     // front, back, forward, backward
        {8253, 8254, 8255, 8256},                                     // align top, bottom, left, right
        {8257, 8258, 8220, 8221},                                     // distribute, group, ungroup
        {8046, 8047, 8048, 8049, 8259, 8260, 8261, 8262, 8263, 8045}, // the grid
        {8243, 8240, 8241, 8242, 8356},                               // where a picture goes
        {8289, 8287, 8288},                                           // when a tile sounds
        {8029, 33162, 33208, 33209, 33211, 33210},                    // the whole page
        {8040, 8041, 8042, 8461},                                     // window modes
        {8268, 8269, 8270},                                           // analysis groupings
        {8272, 8271, 8275, 8583},                                     // analysis displays
        {8479, 8480, 8481},                                           // teams
        {8518, 8519, 8520},                                           // play variants
        {8089, 8466, 8626},                                           // receiver upkeep
        {8535, 8540, 8541, 8542, 8543, 8544, 8545, 8546},             // a new tile's entry and shapes
        {11000, 11004, 11005, 11006, 11007, 11009, 11010, 11011, 11012, 11013, 11014, 11015}, // strokes
        {40171, 40214, 8029}, // remove tiles, tile menu, select
    };
    // Starting j after i takes each pair once and never compares a picture with itself: the ten
    // grid commands give 45 comparisons. Two commands without any icon also fail, as their null
    // images are equal.
    for (const QList<UINT>& group : groups)
        for (int i = 0; i < group.size(); ++i)
            for (int j = i + 1; j < group.size(); ++j)
                EXPECT_NE(Picture(bar->GetCommandInfo(group[i]).icon),
                          Picture(bar->GetCommandInfo(group[j]).icon))
                    << group[i] << " and " << group[j] << " look alike";

    // The status bar's picture buttons: each draws something, and no two alike.
    CZephkoraStatusBar* status = f.frame->GetStatusBar();
    const QList<UINT> buttons = {8000, 8002, 8003, 8001, 8045, 8040, 8041, 8042, 8461};
    QList<QImage> pictures;
    for (UINT id : buttons) {
        QToolButton* b = status->FindButton(id);
        // A missing button ends the test before the pointer is used. It also keeps pictures and
        // buttons in step, which the index-based messages below depend on.
        ASSERT_NE(b, nullptr) << id;
        pictures << Picture(b->icon());
        EXPECT_TRUE(HasInk(pictures.last())) << id;
    }
    // Here all nine buttons are compared with one another, 36 pairs, because they share one bar,
    // unlike the rows above that keep page arrows, grid and window modes apart.
    for (int i = 0; i < pictures.size(); ++i)
        for (int j = i + 1; j < pictures.size(); ++j)
            EXPECT_NE(pictures[i], pictures[j]) << buttons[i] << " and " << buttons[j] << " look alike";
}
