/*
 * Builds the ribbon in a plain host widget and checks what a window sees of it: palettes,
 * quick-access buttons, galleries, edit boxes, tabs, mini tool bars, status text and pictures. A
 * test drives a control or calls a ribbon accessor, then reads the result from the other side.
 * Commands travel from the control through the router to a recording application object, whose
 * list shows which ids ran and in what order. A command needs its handler registered before its
 * control is used, since controls without one are disabled.
 */
#include "RibbonTestSupport.h"

#include "platform/framework/CmdTarget.h"
#include "platform/framework/CommandRouter.h"
#include "platform/framework/FileDialog.h"
#include "platform/framework/WinApp.h"
#include "services/CommandIds.h"
#include "services/TextHelpers.h"
#include "ui/framework/RibbonIcons.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QSlider>
#include <QTabBar>
#include <QToolButton>
#include <QWidgetAction>
#include <gtest/gtest.h>

namespace {

// An application object on the command chain that records what it ran.
class RecordingApp : public CWinApp {
public:
    QList<UINT> ran;
    // Registers the recorder first and only then has the router refresh this one command, because
    // the refresh enables a control by finding a handler for its id. Call it before clicking or
    // choosing; ids that were not registered leave no trace in the list.
    void Handle(UINT id) {
        OnCommand(id, [this, id] { ran << id; });
        CCommandRouter::Instance().UpdateAction(id);
    }
};

// Members are destroyed in reverse order, so the host widget goes before the ribbon that built the
// bar on it, and the application object goes after both. Keep that order when adding members.
struct BuiltRibbon : RibbonEnvironment {
    RecordingApp winApp;
    CZephkoraRibbon ribbon;
    QWidget host;
    CZephkoraRibbonBar* bar = nullptr;
    QStringList helpPages;
    explicit BuiltRibbon(CZephkoraRibbon::Services services = {}) : ribbon(std::move(services)) {
        // Set before CreateRibbon so that a help page asked for while the bar is being built is
        // recorded too. It replaces any showHelpPage the caller passed in, and it captures this,
        // so the struct has to stay where it was constructed.
        ribbon.GetServices().showHelpPage = [this](const QString& page) { helpPages << page; };
        bar = ribbon.CreateRibbon(&host);
        host.resize(1400, 200);
        bar->resize(1400, 200);
    }
};

// One pixel that is not fully transparent is enough, whatever its colour, so this tells an empty
// picture from a drawn one but not a right one from a wrong one. An icon without any picture gives
// a null image and counts as empty.
bool IconHasInk(const QIcon& icon) {
    const QImage img = icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
    if (img.isNull())
        return false;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(img.pixel(x, y)) > 0)
                return true;
    return false;
}

} // namespace

// Works on a ribbon whose bar was never created: the tables are filled by BuildColourTables alone,
// and AddColourGroups then copies from them into an element.
TEST(RibbonColourTables, GreysRingsAndHighlighterColours) {
    CZephkoraRibbon ribbon;
    ribbon.BuildColourTables();
    EXPECT_EQ(ribbon.m_lstGreys,
              (QList<COLORREF>{RGB(0, 0, 0), RGB(80, 80, 80), RGB(140, 140, 140), RGB(190, 190, 190),
                               RGB(230, 230, 230), RGB(255, 255, 255)}));
    // Three rings of 18 colours. It is an assertion because the slices and indexes below reach up
    // to entry 53.
    ASSERT_EQ(ribbon.m_lstHueRings.size(), 54);
    // Ring 0 (180..255) and ring 2 (5..120) start as the table says.
    EXPECT_EQ(ribbon.m_lstHueRings.mid(0, 3),
              (QList<COLORREF>{RGB(255, 180, 180), RGB(255, 205, 180), RGB(255, 230, 180)}));
    EXPECT_EQ(ribbon.m_lstHueRings.mid(36, 3),
              (QList<COLORREF>{RGB(120, 5, 5), RGB(120, 43, 5), RGB(120, 81, 5)}));
    // Ring 1 (20..240, steps of 73): yellow, green, cyan, blue and magenta thirds.
    const QList<COLORREF> ring1 = ribbon.m_lstHueRings.mid(18, 18);
    // A ring takes three steps per sixth of the colour circle, and the step is a whole number:
    // (240 - 20) / 3 = 73. Entry 3 is full yellow; entry 4 lowers red by one step, 240 - 73 = 167.
    EXPECT_EQ(ring1[3], RGB(240, 240, 20));
    EXPECT_EQ(ring1[4], RGB(167, 240, 20));
    // Rising channels count up from 20 and falling ones down from 240, so the two never meet on
    // the same values: 20, 93, 166 going up but 240, 167, 94 going down. Entry 8 is two steps up
    // in blue, hence 166.
    EXPECT_EQ(ring1[8], RGB(20, 240, 166));
    // Two steps down in green on the way from cyan to blue: 240 - 2 * 73 = 94.
    EXPECT_EQ(ring1[11], RGB(20, 94, 240));
    EXPECT_EQ(ring1[14], RGB(166, 20, 240));
    EXPECT_EQ(ring1[17], RGB(240, 20, 94));
    EXPECT_EQ(ribbon.m_arrHighlighterColours,
              (QList<COLORREF>{RGB(240, 10, 10), RGB(240, 240, 10), RGB(10, 240, 10), RGB(10, 240, 240),
                               RGB(10, 10, 240), RGB(240, 10, 240)}));

    CRibbonElement button;
    ribbon.AddColourGroups(button, T(909));
    // One group of greys and one for each ring. Only the greys carry a title, so the rings follow
    // as untitled rows under it.
    ASSERT_EQ(button.colourGroups.size(), 4);
    EXPECT_EQ(button.colourGroups[0].title.Describe(), "text 909");
    EXPECT_EQ(button.colourGroups[0].colours, ribbon.m_lstGreys);
    // Ring r starts at entry 18 * r, so ring 2 covers entries 36 to 53.
    for (int ring = 0; ring < 3; ++ring) {
        EXPECT_TRUE(button.colourGroups[1 + ring].title.IsEmpty());
        EXPECT_EQ(button.colourGroups[1 + ring].colours, ribbon.m_lstHueRings.mid(18 * ring, 18));
    }
}

// A layout is stored as decimal command ids, each followed by a bar. Text without a single
// non-empty piece counts as no layout and gives the five defaults, so an empty bar cannot be told
// from a first start.
TEST(RibbonQuickAccess, FirstStartDefaultsAndStoredLayoutRoundTrip) {
    EXPECT_EQ(CZephkoraRibbon::ParseQuickAccess(""),
              (QList<UINT>{ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, ID_EDIT_UNDO, ID_EDIT_REDO}));
    EXPECT_EQ(CZephkoraRibbon::ParseQuickAccess("|||"),
              (QList<UINT>{ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, ID_EDIT_UNDO, ID_EDIT_REDO}));
    // Pieces that are not numbers give what the decimal conversion makes of them.
    EXPECT_EQ(CZephkoraRibbon::ParseQuickAccess("57601|x|12ab|"), (QList<UINT>{ID_FILE_OPEN, 0, 12}));

    // Kept outside the block because the settings it is copied from are destroyed together with
    // the first window.
    QString stored;
    {
        BuiltRibbon first;
        // The bar already exists here, so this does not change its buttons; it empties the setting
        // so that the text checked below can only come from SaveQuickAccessCommands.
        first.app.m_windowSettings.qatLayout.clear();
        EXPECT_EQ(first.bar->GetQuickAccessCommands(),
                  (QList<UINT>{ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, ID_EDIT_UNDO, ID_EDIT_REDO}));
        first.ribbon.SaveQuickAccessCommands();
        EXPECT_EQ(first.app.m_windowSettings.qatLayout, "57600|57601|57603|57643|57644|");
        // The teacher removes Save and adds Print.
        QList<UINT> ids = first.bar->GetQuickAccessCommands();
        ids.removeAll(ID_FILE_SAVE);
        ids << ID_FILE_PRINT;
        // The new order is the order of the list: Print was appended, so 57607 comes last in the
        // saved text.
        first.bar->SetQuickAccessCommands(ids);
        first.ribbon.SaveQuickAccessCommands();
        EXPECT_EQ(first.app.m_windowSettings.qatLayout, "57600|57601|57643|57644|57607|");
        stored = first.app.m_windowSettings.qatLayout;
    }
    EXPECT_EQ(stored, "57600|57601|57643|57644|57607|");
    BuiltRibbon next;
    next.app.m_windowSettings.qatLayout = stored;
    // The ribbon inside BuiltRibbon was made by its constructor, before the stored layout could be
    // put in the settings. A second ribbon is therefore created on the same host, and this one
    // starts from the stored text.
    CZephkoraRibbon again;
    CZephkoraRibbonBar* bar = again.CreateRibbon(&next.host);
    EXPECT_EQ(bar->GetQuickAccessCommands(),
              (QList<UINT>{ID_FILE_NEW, ID_FILE_OPEN, ID_EDIT_UNDO, ID_EDIT_REDO, ID_FILE_PRINT}));
    // Each quick-access button shows a picture and runs its command.
    for (UINT id : bar->GetQuickAccessCommands()) {
        // Quick-access buttons are found by object name, made of the prefix and the command id,
        // for example qat_57600 for New.
        auto* button = bar->findChild<QToolButton*>(QStringLiteral("qat_%1").arg(id));
        ASSERT_TRUE(button) << id;
        EXPECT_TRUE(IconHasInk(button->icon())) << id;
    }
}

// Choices live in one store per ribbon, keyed by command id, with -1 for a command nothing was
// chosen for. ChooseItem records the choice and sends the command; SelectItem and the ribbon's
// setters only record it. GetTileStyleSelection answers for ID_FORMAT_SHAPE, whatever its name
// suggests.
TEST(RibbonGalleries, LastChoiceIsKeptPerCommandAcrossGalleries) {
    BuiltRibbon r;
    EXPECT_EQ(r.ribbon.GalleryChoices().LastChosen(ID_FORMAT_SHAPE), -1);
    EXPECT_EQ(r.ribbon.GetTileStyleSelection(), -1);
    auto* shapes = r.bar->Find<CRibbonGallery>(ID_FORMAT_SHAPE);
    ASSERT_TRUE(shapes);
    EXPECT_EQ(shapes->GetCount(), 7);
    r.winApp.Handle(ID_FORMAT_SHAPE);
    shapes->ChooseItem(3);
    EXPECT_EQ(r.winApp.ran, QList<UINT>{ID_FORMAT_SHAPE});
    EXPECT_EQ(r.ribbon.GetTileStyleSelection(), 3);
    // Another gallery keeps its own memory; a setter records without sending.
    r.ribbon.SelectGallery8077(2);
    EXPECT_EQ(r.ribbon.GetGallerySelection8077(), 2);
    EXPECT_EQ(r.ribbon.GetTileStyleSelection(), 3);
    EXPECT_EQ(r.winApp.ran.size(), 1);
    // The memory is the window's: a second gallery of the same command sees it.
    CRibbonGallery other(ID_FORMAT_SHAPE, r.ribbon.GalleryChoices());
    other.SelectItem(5);
    EXPECT_EQ(r.ribbon.GetTileStyleSelection(), 5);
    // Galleries selected at start.
    EXPECT_EQ(r.ribbon.GalleryChoices().LastChosen(ID_SHAPE_GALLERY), 0);
    // These two commands begin with their first item chosen, unlike ID_FORMAT_SHAPE, which begins
    // at -1.
    EXPECT_EQ(r.ribbon.GalleryChoices().LastChosen(ID_MODE_TEXT), 0);
    EXPECT_EQ(r.bar->Find<CRibbonGallery>(ID_SHAPE_GALLERY)->GetCount(), 20);
}

// The store belongs to the ribbon object and not to the process or the settings, so choice 3 ends
// with the first window. The second window still gets its start-up selection of item 0 in
// ID_SHAPE_GALLERY.
TEST(RibbonGalleries, ANewWindowStartsWithNothingChosen) {
    {
        BuiltRibbon first;
        first.winApp.Handle(ID_FORMAT_SHAPE);
        first.bar->Find<CRibbonGallery>(ID_FORMAT_SHAPE)->ChooseItem(3);
        EXPECT_EQ(first.ribbon.GetTileStyleSelection(), 3);
    }
    BuiltRibbon second;
    EXPECT_EQ(second.ribbon.GetTileStyleSelection(), -1);
    EXPECT_EQ(second.ribbon.GalleryChoices().LastChosen(ID_SHAPE_GALLERY), 0);
}

TEST(RibbonGalleries, SplitAndMenuOnlyBehaviour) {
    BuiltRibbon r;
    r.winApp.Handle(ID_SHAPE_GALLERY);
    r.winApp.Handle(ID_FORMAT_SHAPE);
    auto* shapes = r.bar->Find<CRibbonGallery>(ID_SHAPE_GALLERY);
    auto* tileShape = r.bar->Find<CRibbonGallery>(ID_FORMAT_SHAPE);
    // With MenuButtonPopup the button's body runs the command and only the arrow opens the
    // drop-down; with InstantPopup a press anywhere opens it. That is why the plain click below
    // sends ID_SHAPE_GALLERY without an item having been picked.
    EXPECT_EQ(shapes->popupMode(), QToolButton::MenuButtonPopup);
    EXPECT_EQ(tileShape->popupMode(), QToolButton::InstantPopup);
    shapes->click();
    EXPECT_EQ(r.winApp.ran, QList<UINT>{ID_SHAPE_GALLERY});
    // Sub-galleries sit below the pictures of their parents.
    QList<QAction*> actions = r.bar->Find<CRibbonGallery>(ID_FORMAT_STYLE)->DropDown()->actions();
    // The first action holds the pictures and the second wraps the nested gallery. The size has to
    // be asserted before the cast, which takes it for granted that actions[1] exists and is a
    // widget action.
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(static_cast<QWidgetAction*>(actions[1])->defaultWidget(),
              r.bar->FindElement(ID_FORMAT_OTHER_STYLE));
}

TEST(RibbonAccessors, LineWidthsSizesTransparencyAndTeams) {
    CZephkoraRibbon::Services services;
    services.teamCount = [] { return 2; };
    BuiltRibbon r(services);
    // The setter takes a width but the store keeps an item index: width 5.0 is item 3, and
    // GetLineWidth turns the index back into 5.0. Width 4.0 ends at item 0.
    r.ribbon.SelectLineWidth(5.0f);
    EXPECT_EQ(r.ribbon.GalleryChoices().LastChosen(ID_OBJECT_LINE_WIDTH), 3);
    EXPECT_EQ(r.ribbon.GetLineWidth(), 5.0f);
    r.ribbon.SelectLineWidth(4.0f);
    EXPECT_EQ(r.ribbon.GalleryChoices().LastChosen(ID_OBJECT_LINE_WIDTH), 0);
    EXPECT_EQ(r.ribbon.GetSelectedScheme(), nullptr);

    auto* sizes = r.bar->Find<CRibbonComboBox>(ID_FORMAT_FONT_SIZE);
    ASSERT_TRUE(sizes);
    // Results 0 and 1 are item positions and not font sizes. With item 0 or 1 selected the getter
    // returns that position and ignores the text, so item 1 with "30" typed gives 1, while item 2
    // with "40" typed gives 40.
    EXPECT_EQ(r.ribbon.GetFontSizeBox(), 0);
    sizes->SelectItem(1);
    sizes->SetEditText("30");
    EXPECT_EQ(r.ribbon.GetFontSizeBox(), 1);
    sizes->SelectItem(2);
    sizes->SetEditText("40");
    EXPECT_EQ(r.ribbon.GetFontSizeBox(), 40);
    r.ribbon.SetFontSizeBox(14);
    EXPECT_EQ(sizes->GetEditText(), "14");
    EXPECT_EQ(r.ribbon.GetFontSizeBox(), 14);
    r.ribbon.SetFontSizeBox(0);
    EXPECT_EQ(sizes->GetCurSel(), 0);
    // Item 0 was selected just before, and the getter would answer 0 as long as it stayed so.
    // Setting a size must therefore also move the selection away from the first two items.
    r.ribbon.SetFontSizeBox(33);
    EXPECT_EQ(r.ribbon.GetFontSizeBox(), 33);
    EXPECT_EQ(sizes->GetEditText(), "33");

    auto* slider = r.bar->Find<CRibbonSlider>(ID_OBJECT_TRANSPARENCY);
    ASSERT_TRUE(slider);
    EXPECT_EQ(slider->Slider()->maximum(), 255);
    r.ribbon.SetTransparency(100);
    EXPECT_EQ(r.ribbon.GetTransparency(), 100);
    // One zoom step on this 0 to 255 range adds 26: 100 + 26 = 126.
    slider->Zoom(1);
    EXPECT_EQ(r.ribbon.GetTransparency(), 126);

    auto* teams = r.bar->Find<CRibbonEditBox>(ID_TEAMS_BOX);
    ASSERT_TRUE(teams);
    EXPECT_EQ(teams->GetEditText(), "2");
    teams->Spin(1);
    EXPECT_EQ(r.ribbon.GetTeamCountBox(), 3);
    // Typing is not limited, only spinning is: 9 stays in the box until the spin, and 9 + 1 = 10
    // is then brought down to the upper limit of 8.
    teams->SetEditText("9");
    teams->Spin(1);
    EXPECT_EQ(teams->GetEditText(), "8");
    teams->SetEditText("abc");
    // Text without a number reads as 2, the same count the teamCount service returns here. The
    // getter also rewrites the box, so it has to run before the text is compared.
    EXPECT_EQ(r.ribbon.GetTeamCountBox(), 2);
    EXPECT_EQ(teams->GetEditText(), "2");

    EXPECT_EQ(r.ribbon.GetLinkText(), "http://");
    EXPECT_EQ(r.ribbon.GetCountdownText(), "1:00");
    EXPECT_EQ(r.ribbon.GetAnalysisEmailText(), "");
}

TEST(RibbonAccessors, ColourButtonsStoreAndLeaveColoursAsTheTableSays) {
    BuiltRibbon r;
    auto* wall = r.bar->Find<CRibbonColourButton>(ID_FORMAT_WALL_COLOUR);
    ASSERT_TRUE(wall);
    // Eighteen columns put each hue ring on a row of its own below the greys.
    EXPECT_EQ(wall->GetColumns(), 18);
    EXPECT_EQ(wall->GetColourBoxSize(), 16);
    EXPECT_EQ(wall->PaletteColours().size(), 6 + 54);
    r.ribbon.SetWallColourButton(RGB(1, 2, 3));
    EXPECT_EQ(r.ribbon.GetWallColourButton(), RGB(1, 2, 3));
    // Gives the button a highlighted entry, so that the -1 checked below shows the next call
    // removing it.
    wall->SelectPaletteItem(4);
    // The wall button treats kNoColour as "show no selection": the highlight goes but the stored
    // colour stays. The line colour below differs, as it stores kNoColour itself and reads it
    // back.
    r.ribbon.SetWallColourButton(COLORREF(kNoColour));
    EXPECT_EQ(r.ribbon.GetWallColourButton(), RGB(1, 2, 3));
    EXPECT_EQ(wall->GetHighlightedItem(), -1);
    for (UINT id : {8070u, 8071u, 8072u, 8073u, 8074u, 8075u})
        ASSERT_TRUE(r.bar->Find<CRibbonColourButton>(id)) << id;
    r.ribbon.SetColourButton8074(RGB(9, 9, 9));
    EXPECT_EQ(r.ribbon.GetColourButton8074(), RGB(9, 9, 9));
    // Never set in this test, so it also shows that setting 8074 leaves its neighbour at 0.
    EXPECT_EQ(r.ribbon.GetColourButton8075(), 0u);
    r.ribbon.SetLineColour(COLORREF(kNoColour));
    EXPECT_EQ(r.ribbon.GetLineColour(), COLORREF(kNoColour));
    r.ribbon.SetFillColour(RGB(10, 20, 30));
    EXPECT_EQ(r.ribbon.GetFillColour(), RGB(10, 20, 30));
    // A colour chosen in the palette is stored and sent.
    r.winApp.Handle(ID_OBJECT_FILL_COLOUR);
    r.bar->Find<CRibbonColourButton>(ID_OBJECT_FILL_COLOUR)->ChooseColour(RGB(200, 0, 0));
    EXPECT_EQ(r.ribbon.GetFillColour(), RGB(200, 0, 0));
    EXPECT_EQ(r.winApp.ran, QList<UINT>{ID_OBJECT_FILL_COLOUR});
}

// The entry number is read by the kind of object in the fourth argument. For kind 1 with four
// recent colours, entry 1 is an outline in colour 1 without a fill, and entry 5 is 5 - 4 = 1, the
// same colour as a fill. For a straight line, entries 4 to 7 keep the current colour, whose index
// is the third argument, and change arrows or dashes.
TEST(RibbonRecentColours, ShapesGetDarkerLinesAndLinesGetArrowsThenDashes) {
    const QList<COLORREF> recent = {RGB(10, 10, 10), RGB(240, 20, 20), RGB(0, 200, 0), RGB(0, 0, 90)};
    CRecentColourStyle s;
    CZephkoraRibbon::GetRecentColourEntry(1, recent, 2, 1, s);
    EXPECT_EQ(s.lineColour, RGB(240, 20, 20));
    EXPECT_EQ(s.fillColour, COLORREF(kNoColour));
    CZephkoraRibbon::GetRecentColourEntry(5, recent, 2, 1, s); // a rectangle
    EXPECT_EQ(s.fillColour, RGB(240, 20, 20));
    // Each channel is divided by 3 in whole numbers and then doubled: 240 gives 80 and then 160,
    // 20 gives 6 and then 12. Multiplying first would give 13 for the second.
    EXPECT_EQ(s.lineColour, RGB(160, 12, 12));
    struct {
        int n, start, end, dash;
    } lines[] = {{4, 0, 1, 0}, {5, 1, 0, 0}, {6, 1, 1, 0}, {7, 0, 0, 1}};
    for (const auto& c : lines) {
        // A fresh style each round, since an arrow or dash left by the entry before would hide a
        // flag that was not set. The width is filled in to show that the call leaves it alone.
        s = CRecentColourStyle();
        s.width = 7.0f;
        CZephkoraRibbon::GetRecentColourEntry(c.n, recent, 2, 0, s); // a straight line
        EXPECT_EQ(s.lineColour, RGB(0, 200, 0)) << c.n;
        EXPECT_EQ(s.startArrow, c.start) << c.n;
        EXPECT_EQ(s.endArrow, c.end) << c.n;
        EXPECT_EQ(s.dashStyle, c.dash) << c.n;
        EXPECT_EQ(s.fillColour, COLORREF(kNoColour)) << c.n;
        EXPECT_EQ(s.width, 7.0f) << c.n; // left as it was
    }
}

TEST(RibbonMiniToolBars, ObjectBarHoldsCandidatesPlusConvertBack) {
    BuiltRibbon r;
    // These addresses point to no real objects. The test holds only while the ribbon stores and
    // compares them without following them, for the tool bar calls below as well.
    auto* object = reinterpret_cast<CSketchObject*>(0x10);
    auto* layer = reinterpret_cast<CSketchArea*>(0x20);
    CRibbonMiniToolBar* bar = r.ribbon.ShowObjectMiniToolBar(
        object, layer,
        {ID_CONVERT_STROKE_FIRST + 1, ID_CONVERT_STROKE_FIRST + 4, ID_CONVERT_STROKE_FIRST + 7},
        QPoint(500, 300));
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->Commands(), (QList<UINT>{ID_CONVERT_STROKE_FIRST + 1, ID_CONVERT_STROKE_FIRST + 4,
                                            ID_CONVERT_STROKE_FIRST + 7, ID_REMOVE_CONTEXT_STROKE}));
    // The bar opens 70 pixels below the point and is shifted left by an amount that grows with the
    // number of buttons: 65 for four, 45 for one. The count includes the convert-back button, so
    // three candidates make four.
    EXPECT_EQ(CZephkoraRibbon::ObjectMiniToolBarPosition(QPoint(500, 300), 4), QPoint(435, 370));
    EXPECT_EQ(CZephkoraRibbon::ObjectMiniToolBarPosition(QPoint(500, 300), 1), QPoint(455, 370));
    // The window system may nudge a pop-up by its frame.
    EXPECT_LE((bar->pos() - QPoint(435, 370)).manhattanLength(), 4);
    EXPECT_EQ(r.ribbon.m_pSketchContext, object);
    EXPECT_EQ(r.ribbon.m_pSketchContextLayer, layer);
    for (QToolButton* b : bar->findChildren<QToolButton*>())
        EXPECT_TRUE(IconHasInk(b->icon())) << b->objectName().toStdString();
    bar->close();
    r.ribbon.ClearSketchContext();
    EXPECT_EQ(r.ribbon.m_pSketchContext, nullptr);

    // Without an object there is nothing to recolour, so no tool bar is made and the caller gets
    // null.
    EXPECT_EQ(r.ribbon.ShowColourMiniToolBar(nullptr, 4, QPoint()), nullptr);
    CRibbonMiniToolBar* colours = r.ribbon.ShowColourMiniToolBar(object, 3, QPoint(10, 10));
    ASSERT_TRUE(colours);
    // Three colours make six commands, two for each, numbered without a gap from
    // ID_RECENT_COLOUR_FIRST.
    EXPECT_EQ(colours->Commands(), (QList<UINT>{ID_RECENT_COLOUR_FIRST, ID_RECENT_COLOUR_FIRST + 1,
                                                ID_RECENT_COLOUR_FIRST + 2, ID_RECENT_COLOUR_FIRST + 3,
                                                ID_RECENT_COLOUR_FIRST + 4, ID_RECENT_COLOUR_FIRST + 5}));
    EXPECT_EQ(r.ribbon.m_pColourContext, object);
    colours->close();
}

TEST(RibbonFontBox, KeepsOnlyTheFixedFontsInTheInstalledOrder) {
    EXPECT_TRUE(CMFCRibbonFontComboBox2::KeepFixedFonts({"DejaVu Sans", "Liberation Sans"}).isEmpty());
    // The result follows the order of the list passed in, drops families outside the fixed set and
    // keeps only the first of a repeated name.
    EXPECT_EQ(CMFCRibbonFontComboBox2::KeepFixedFonts({"Verdana", "Noto", "Arial", "Tahoma", "Arial"}),
              (QStringList{"Verdana", "Arial", "Tahoma"}));
    BuiltRibbon r;
    auto* box = r.bar->Find<CMFCRibbonFontComboBox2>(ID_FORMAT_FONT_NAME);
    ASSERT_TRUE(box);
    const QStringList installed = CRibbonFontComboBox::InstalledOutlineFamilies();
    EXPECT_FALSE(installed.isEmpty());
    // The expected list is computed from the machine's own fonts, because which of the fixed fonts
    // are installed differs from one machine to the next.
    EXPECT_EQ(box->Families(), CMFCRibbonFontComboBox2::AvailableFixedFonts(installed));
    EXPECT_EQ(box->GetWidthInMiniToolbar(), 55);
    // Any installed font shows in its own typeface once listed.
    CRibbonFontComboBox all(1, 150);
    all.SetFamilies(installed);
    EXPECT_EQ(all.Families(), installed);
    r.ribbon.SetFontName("Liberation Serif");
    QString name;
    r.ribbon.GetFontName(name);
    EXPECT_EQ(name, "Liberation Serif");
}

TEST(RibbonTabs, ShownTabsFollowTheDocumentKindAndTheHelpPageFollowsTheTab) {
    BuiltRibbon r;
    // Uses the bar's index to look up the key in the model, which is right only while both hold
    // their categories in the same order. The keys therefore come out in model order.
    auto visible = [&] {
        QStringList keys;
        for (int i = 0; i < r.bar->GetCategoryCount(); ++i)
            if (r.bar->IsCategoryVisible(i))
                keys << r.ribbon.Model().categories[i].key;
        return keys.join(',');
    };
    // The open tab is one of those shown, whatever set went before: after a whole set went, the
    // first of the new set.
    auto open = [&] {
        const int active = r.bar->GetActiveCategory();
        // No open tab is reported as a negative index, which must not reach the category list.
        return active < 0 ? QString() : r.ribbon.Model().categories[active].key;
    };
    r.ribbon.ShowCategoriesFor(RibbonDocKind::None);
    EXPECT_EQ(visible(), "");
    r.ribbon.ShowCategoriesFor(RibbonDocKind::Analysis);
    EXPECT_EQ(visible(), "an_edit,an_view,an_handsets");
    EXPECT_EQ(open(), "an_edit");
    r.ribbon.ShowCategoriesFor(RibbonDocKind::Register);
    EXPECT_EQ(visible(), "cr_edit,cr_view,cr_handsets");
    EXPECT_EQ(open(), "cr_edit");
    r.ribbon.ShowCategoriesFor(RibbonDocKind::Activity);
    EXPECT_EQ(visible(), "edit,tools,insert,layout,format,view,handsets");
    EXPECT_FALSE(open().isEmpty());
    // Opens the last tab of the activity set, so the switch that follows has to leave a tab that
    // is being hidden and land on the first of the new set.
    ASSERT_TRUE(r.bar->SetActiveCategory(r.bar->GetCategoryIndex("handsets")));
    r.ribbon.ShowCategoriesFor(RibbonDocKind::Register);
    EXPECT_EQ(open(), "cr_edit");
    r.ribbon.ShowCategoriesFor(RibbonDocKind::Activity);

    // The switches above change the open tab and may have recorded pages of their own. Returning
    // to the activity set just before is needed too, since a hidden tab refuses to open.
    r.helpPages.clear();
    ASSERT_TRUE(r.bar->SetActiveCategory(r.bar->GetCategoryIndex("tools")));
    ASSERT_TRUE(r.bar->SetActiveCategory(r.bar->GetCategoryIndex("format")));
    ASSERT_TRUE(r.bar->SetActiveCategory(r.bar->GetCategoryIndex("tools")));
    // Every change of tab asks for its page again, including a return to one already shown; the
    // page name is built from the tab's key.
    EXPECT_EQ(r.helpPages, (QStringList{"ribbon_tools.html", "ribbon_format.html", "ribbon_tools.html"}));
    // A hidden category cannot become active.
    EXPECT_FALSE(r.bar->SetActiveCategory(r.bar->GetCategoryIndex("cr_view")));
}

TEST(RibbonCommands, ControlsRunTheirCommandsAndUnhandledOnesStayDisabled) {
    BuiltRibbon r;
    r.winApp.Handle(ID_EDIT_UNDO);
    // Handle refreshed only the undo command. The full pass is what brings ID_TEXT_MASK, which
    // nobody handles, to its disabled state.
    CCommandRouter::Instance().UpdateAll();
    auto* undo = r.bar->Find<QToolButton>(ID_EDIT_UNDO);
    auto* unhandled = r.bar->Find<QToolButton>(ID_TEXT_MASK);
    ASSERT_TRUE(undo);
    ASSERT_TRUE(unhandled);
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_FALSE(unhandled->isEnabled());
    undo->click();
    EXPECT_EQ(r.winApp.ran, QList<UINT>{ID_EDIT_UNDO});
    // A check mark and a text set by an update handler reach the controls.
    bool on = true;
    r.winApp.OnUpdate(ID_VIEW_STATUS_BAR, [&on](CCmdUI* ui) { ui->SetCheck(on ? 1 : 0); });
    r.winApp.Handle(ID_VIEW_STATUS_BAR);
    r.winApp.OnUpdate(ID_COUNTDOWN_START, [](CCmdUI* ui) { ui->SetText("Go!"); });
    // Update handlers only take effect in a refresh, so the check mark and the text appear in the
    // controls after this pass. The text must arrive although ID_COUNTDOWN_START has no command
    // handler.
    CCommandRouter::Instance().UpdateAll();
    auto* panes = r.bar->Find<QCheckBox>(ID_VIEW_STATUS_BAR);
    ASSERT_TRUE(panes);
    EXPECT_TRUE(panes->isChecked());
    // Changed before the click so that the state behind the update handler agrees with the box
    // once it has toggled; otherwise the next refresh would set the mark again.
    on = false;
    panes->click();
    EXPECT_FALSE(panes->isChecked());
    EXPECT_EQ(r.bar->Find<QToolButton>(ID_COUNTDOWN_START)->text(), "Go!");
    r.winApp.OnUpdate(ID_COUNTDOWN_START, [](CCmdUI*) {});
    // The spin speed buttons run their own ids.
    r.winApp.Handle(ID_SPIN_SPEED_FIRST + 2);
    r.bar->Find<QToolButton>(ID_SPIN_SPEED_FIRST + 2)->click();
    // The id sent is the button's own, 8611 + 2, so a handler can tell the speeds apart. Only the
    // last entry is compared because the earlier clicks are still in the list.
    EXPECT_EQ(r.winApp.ran.last(), 8613u);
}

TEST(RibbonLinkBox, PasteIsEnabledForPlainWebAddressesOnly) {
    BuiltRibbon r;
    CCmdTarget frame;
    // Puts the paste and browse commands on the frame, which is why ExecuteCommand on it reaches
    // the ribbon below.
    r.ribbon.RegisterFrameHandlers(&frame);
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Only the beginning of the text decides, and its case matters: an address with a space in it
    // passes, while one without a scheme or with the scheme in capitals does not.
    const struct {
        const char* text;
        bool enabled;
    } cases[] = {{"http://example.org/a b", true},
                 {"https://example.org", true}, // secure links paste like plain ones
                 {"example.org", false},
                 {"HTTP://example.org", false}};
    for (const auto& c : cases) {
        clipboard->setText(QString::fromLatin1(c.text));
        // A new object for each text, so that the state left by one case cannot pass for the
        // answer to the next.
        CCmdUI ui(ID_LINK_PASTE);
        r.ribbon.OnUpdatePasteLink(&ui);
        EXPECT_EQ(ui.enabled, c.enabled) << c.text;
    }
    clipboard->clear();
    CCmdUI none(ID_LINK_PASTE);
    r.ribbon.OnUpdatePasteLink(&none);
    EXPECT_FALSE(none.enabled);

    clipboard->setText("http://example.org/page?x=1");
    EXPECT_TRUE(frame.ExecuteCommand(ID_LINK_PASTE));
    EXPECT_EQ(r.ribbon.GetLinkText(), "http://example.org/page?x=1");

    // Cancelling the browse dialog leaves the box; choosing a file puts its path in.
    CFileDialog::SetHandler([](CFileDialog&) { return false; });
    // The return value says that the command was handled, not that a file was chosen, so it is
    // true for a cancelled dialog as well.
    EXPECT_TRUE(frame.ExecuteCommand(ID_LINK_BROWSE));
    EXPECT_EQ(r.ribbon.GetLinkText(), "http://example.org/page?x=1");
    CFileDialog::SetHandler([](CFileDialog& dialog) {
        dialog.SetChosenPath("/tmp/worksheet.pdf");
        return true;
    });
    EXPECT_TRUE(frame.ExecuteCommand(ID_LINK_BROWSE));
    EXPECT_EQ(r.ribbon.GetLinkText(), "/tmp/worksheet.pdf");
    // The handler is shared by the whole process; left in place, it would answer file dialogs
    // opened by later tests.
    CFileDialog::SetHandler({});
}

TEST(RibbonStatusMessage, ConnectionTextFromTheReceiverState) {
    ReceiverState state = ReceiverState::NoPort;
    CZephkoraRibbon::Services services;
    // Captured by reference so that the test can change the receiver's state after the ribbon is
    // built; the ribbon asks again for each message instead of keeping the first answer.
    services.receiverState = [&state] { return state; };
    BuiltRibbon r(services);
    r.ribbon.SetStatusMessage("ignored", true); // no panes yet: nothing
    QWidget statusBar;
    auto* pane = new QLabel(&statusBar);
    auto* a = new QWidget(&statusBar);
    auto* b = new QWidget(&statusBar);
    // A child widget reports itself visible only while its parent is shown, so without this the
    // checks on the two small widgets would fail whatever the ribbon did.
    statusBar.show();
    r.ribbon.SetStatusPanes(pane, a, b);
    r.ribbon.SetStatusMessage("Receiver 3", true);
    EXPECT_EQ(pane->text(), "Receiver 3");
    EXPECT_TRUE(a->isVisible());
    EXPECT_FALSE(b->isVisible());
    // An empty message makes the ribbon choose the text from the receiver's state: text 1012 for
    // NoPort and 1011 for Starting. The two widgets swap places at the same time, a for a given
    // message and b for the state text.
    r.ribbon.SetStatusMessage("", true);
    EXPECT_EQ(pane->text(), GetText(1012));
    EXPECT_FALSE(a->isVisible());
    EXPECT_TRUE(b->isVisible());
    state = ReceiverState::Starting;
    r.ribbon.SetStatusMessage("", false);
    EXPECT_EQ(pane->text(), GetText(1011));
}

// Renders the ribbon with each activity tab selected and checks that every control showing a
// picture has one that is not empty.
TEST(RibbonScreenshots, EveryActivityTabRendersWithoutEmptyIcons) {
    BuiltRibbon r;
    r.ribbon.ShowCategoriesFor(RibbonDocKind::Activity);
    r.host.show();
    // The pictures stay on disk after the run for looking at, and the next run from the same
    // directory writes over them.
    const QString outDir = QDir::currentPath() + "/ribbon_screenshots";
    QDir().mkpath(outDir);
    for (const char* key : {"edit", "tools", "insert", "layout", "format", "view", "handsets"}) {
        const int index = r.bar->GetCategoryIndex(key);
        ASSERT_TRUE(r.bar->SetActiveCategory(index));
        // Lets the waiting layout and paint events run, so that the picture shows the tab just
        // selected at its final size.
        Pump();
        const QImage shot = r.bar->grab().toImage();
        ASSERT_FALSE(shot.isNull());
        EXPECT_TRUE(shot.save(outDir + "/ribbon_" + key + ".png")) << key;
        QWidget* page = r.bar->CategoryPage(index);
        // Counts the buttons whose picture was really examined. A page holding only text buttons
        // would otherwise pass without a single check.
        int pictured = 0;
        for (QToolButton* b : page->findChildren<QToolButton*>()) {
            if (b->toolButtonStyle() == Qt::ToolButtonTextOnly ||
                qobject_cast<QAbstractButton*>(b)->icon().isNull()) {
                // Only controls without an image index show no picture: they show their text.
                EXPECT_FALSE(b->text().isEmpty()) << key << " " << b->objectName().toStdString();
                continue;
            }
            ++pictured;
            EXPECT_TRUE(IconHasInk(b->icon())) << key << " " << b->objectName().toStdString();
        }
        EXPECT_GT(pictured, 0) << key;
    }
    // Every picture the ribbon can ask for, hidden elements and menus included.
    for (const CRibbonCategory& c : r.ribbon.Model().categories) {
        // A std::function because the check calls itself by name for the nested items, which a
        // plain auto lambda cannot do. It is made anew for each category, whose strips supply the
        // pictures for all levels below; a negative index means the element has no picture of that
        // size.
        std::function<void(const CRibbonElement&)> check = [&](const CRibbonElement& e) {
            if (e.smallImage >= 0) {
                EXPECT_TRUE(IconHasInk(RibbonIcon(c.smallStrip, e.smallImage)))
                    << c.smallStrip << ":" << e.smallImage;
            }
            if (e.largeImage >= 0) {
                EXPECT_TRUE(IconHasInk(RibbonIcon(c.largeStrip, e.largeImage)))
                    << c.largeStrip << ":" << e.largeImage;
            }
            for (const CRibbonElement& sub : e.subItems)
                check(sub);
        };
        for (const CRibbonPanel& p : c.panels)
            for (const CRibbonElement& e : p.elements)
                check(e);
        // Hidden elements belong to no panel, so the loop over the panels does not reach them.
        for (const CRibbonElement& e : c.hidden)
            check(e);
    }
    // The theme supplies the standard commands' pictures.
    EXPECT_EQ(RibbonIconSource(125, 13), "theme:edit-undo-symbolic");
    EXPECT_EQ(RibbonIconSource(125, 50), "own:pen");
    // An index without a picture of its own is given the generic one, so a lookup never comes back
    // empty-handed here.
    EXPECT_EQ(RibbonIconSource(125, 9999), "own:generic");
}
