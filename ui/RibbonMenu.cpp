// Creating the ribbon: colour tables, the application menu, the quick-access toolbar and the
// buttons at the right of the tabs; the program's colour button and font box.

#include "platform/drawing/Fonts.h"
#include "services/CommandIds.h"
#include "services/TextHelpers.h"
#include "ui/FrameApp.h"
#include "ui/Ribbon.h"
#include "ui/framework/RibbonIcons.h"

#include <QCollator>
#include <QMenu>
#include <QToolButton>
#include <algorithm>

// ---- the program's colour button and font box ----

CMFCRibbonColorButton2::CMFCRibbonColorButton2(UINT id, const QIcon& icon, QWidget* parent)
    : CRibbonColourButton(id, icon, parent) {
    // Colour 0 is black as a COLORREF, so the button holds a definite colour before a user or a
    // caller chooses one.
    StoreColour(0);
}

// Fills in a description only and makes no widget: CreateColourButton later reads the columns, box
// size, labels and default-command flag from it. The colour groups are not set here, so a caller
// adds them, for example through AddColourGroups.
CRibbonElement CMFCRibbonColorButton2::Describe(UINT id, const CRibbonText& text, bool simpleLook,
                                                int smallImage, int largeImage) {
    CRibbonElement e = RibbonButton(id, text, smallImage, largeImage);
    e.kind = RibbonKind::ColourButton;
    e.simpleLook = simpleLook;
    e.moreColoursLabel = T(903);
    // Six columns first, then eighteen boxes a drop-down row: the later setting is the one in force.
    e.columns = 18;
    e.boxSize = 16;
    e.buttonMode = true;
    e.defaultCommand = false;
    return e;
}

// Measures a temporary button that is never shown, so the size comes from the current style. Each
// property copied here can change the hint; one left out would make the measured size differ from
// the button it stands for.
QSize CMFCRibbonColorButton2::GetRegularSize() const {
    // A plain tool button with the same text, picture, style and drop-down arrow.
    QToolButton plain;
    plain.setFont(font());
    plain.setText(text());
    plain.setIcon(icon());
    plain.setIconSize(iconSize());
    plain.setToolButtonStyle(toolButtonStyle());
    plain.setAutoRaise(autoRaise());
    plain.setPopupMode(popupMode());
    QMenu menu;
    // The menu stays empty because only its presence on the button matters for the measurement,
    // not its entries.
    plain.setMenu(&menu);
    return plain.sizeHint();
}

// The list is built on the first call and then shared by reference. It serves both as the filter
// in KeepFixedFonts and as the list of candidates in AvailableFixedFonts.
const QStringList& CMFCRibbonFontComboBox2::FixedFontNames() {
    static const QStringList names = {"Arial",           "Arial Black",
                                      "Arial Narrow",    "Book Antiqua",
                                      "Calisto MT",      "Century Gothic",
                                      "Comic Sans MS",   "Copperplate Gothic Light",
                                      "Courier New",     "Georgia",
                                      "Impact",          "Lucida Sans",
                                      "Matisse ITC",     "Microsoft Sans Serif",
                                      "Symbol",          "Tahoma",
                                      "Tempus Sans ITC", "Times New Roman",
                                      "Trebuchet MS",    "Verdana"};
    return names;
}

// Keeps the order of the input, matches names with exact case and drops repeats: Tahoma, Foo,
// Arial, Tahoma gives Tahoma, Arial. A caller that wants a sorted result must sort before calling.
QStringList CMFCRibbonFontComboBox2::KeepFixedFonts(const QStringList& installed) {
    // A set of the fixed names instead of a mark per installed font: any number of fonts works.
    QStringList kept;
    for (const QString& family : installed)
        if (FixedFontNames().contains(family) && !kept.contains(family))
            kept << family;
    return kept;
}

// Widens the installed families by the fixed names that a substitute can draw, sorts the whole
// list, and leaves it to KeepFixedFonts to drop everything that is not a fixed name.
QStringList CMFCRibbonFontComboBox2::AvailableFixedFonts(const QStringList& installed) {
    // Must come before the loop, which asks QFont for the substitutes registered here.
    RegisterFontSubstitutes();
    QStringList listed = installed;
    for (const QString& name : FixedFontNames()) {
        if (listed.contains(name))
            continue;
        // One installed substitute is enough. The search goes through the installed families and
        // not the growing list, so a name added by an earlier round can't count as an installed
        // font.
        const QStringList substitutes = QFont::substitutes(name);
        const bool drawable = std::any_of(substitutes.begin(), substitutes.end(), [&](const QString& s) {
            return installed.contains(s, Qt::CaseInsensitive);
        });
        if (drawable)
            listed << name;
    }
    // Names added by the loop stand at the end, whatever their first letter. Sorting here settles
    // the final order, since KeepFixedFonts doesn't change it.
    std::stable_sort(listed.begin(), listed.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return KeepFixedFonts(listed);
}

CMFCRibbonFontComboBox2::CMFCRibbonFontComboBox2(UINT id, QWidget* parent)
    : CRibbonFontComboBox(id, 150, parent) {
    SetFamilies(AvailableFixedFonts(InstalledOutlineFamilies()));
    SetWidthInMiniToolbar(55);
    // Comes after the families are set. Tahoma is a fixed name, but it is in the list only if it
    // or one of its substitutes is installed.
    SelectFamily(QStringLiteral("Tahoma"));
}

// Turns a description into a widget. Groups are added in the order they have in the element, and
// the labels become strings only here, through Resolve.
CRibbonColourButton* CZephkoraRibbonBar::CreateColourButton(const CRibbonElement& e, const QIcon& icon) {
    auto* button = new CMFCRibbonColorButton2(e.id, icon);
    for (const CRibbonColourGroup& g : e.colourGroups)
        button->AddColourGroup(g.title.Resolve(), g.colours);
    button->SetColumns(e.columns);
    button->SetColourBoxSize(e.boxSize);
    // The automatic entry sits at the bottom, after the entry for further colours.
    if (!e.moreColoursLabel.IsEmpty())
        button->EnableOtherButton(e.moreColoursLabel.Resolve());
    if (e.hasAutomatic)
        button->EnableAutomaticButton(e.automaticLabel.Resolve(), e.automaticColour);
    button->SetDefaultCommand(e.defaultCommand);
    return button;
}

// Takes nothing but the id from the element; the families, the width and the first selection come
// from the constructor.
CRibbonFontComboBox* CZephkoraRibbonBar::CreateFontBox(const CRibbonElement& e) {
    return new CMFCRibbonFontComboBox2(e.id);
}

// ---- creation ----

CZephkoraRibbon::CZephkoraRibbon(Services services, QObject* parent)
    : QObject(parent), m_services(std::move(services)) {}

// Clears the three tables first, so a second call refills them instead of doubling them. The
// result is six greys, three rings of 18 hues and six highlighter colours.
void CZephkoraRibbon::BuildColourTables() {
    m_lstGreys.clear();
    m_lstHueRings.clear();
    m_arrHighlighterColours.clear();
    for (int v : {0, 80, 140, 190, 230, 255})
        m_lstGreys << RGB(v, v, v);
    // Each pair is the lowest and highest channel value of one ring: a pale, a bright and a dark
    // one.
    const int rings[3][2] = {{180, 255}, {20, 240}, {5, 120}};
    for (const auto& ring : rings) {
        const int lo = ring[0];
        const int hi = ring[1];
        const int d = hi - lo;
        // Thirds of the channel range in whole numbers: for the pale ring d is 75 and the steps
        // are 0, 25 and 50; for the bright one d is 220 and they are 0, 73 and 146.
        auto s = [d](int i) { return d * i / 3; };
        // Six runs of three go round the hues, each moving one channel while the other two stand
        // still. The pale ring starts 255,180,180, then 255,205,180 and 255,230,180. The full step
        // is left to the next run, which opens with 255,255,180, so no hue appears twice in a
        // ring.
        for (int i = 0; i < 3; ++i)
            m_lstHueRings << RGB(hi, lo + s(i), lo);
        for (int i = 0; i < 3; ++i)
            m_lstHueRings << RGB(hi - s(i), hi, lo);
        for (int i = 0; i < 3; ++i)
            m_lstHueRings << RGB(lo, hi, lo + s(i));
        for (int i = 0; i < 3; ++i)
            m_lstHueRings << RGB(lo, hi - s(i), hi);
        for (int i = 0; i < 3; ++i)
            m_lstHueRings << RGB(lo + s(i), lo, hi);
        for (int i = 0; i < 3; ++i)
            m_lstHueRings << RGB(hi, lo, hi - s(i));
    }
    m_arrHighlighterColours << RGB(240, 10, 10) << RGB(240, 240, 10) << RGB(10, 240, 10) << RGB(10, 240, 240)
                            << RGB(10, 10, 240) << RGB(240, 10, 240);
    // The galleries show no colour names.
    for (const QList<COLORREF>* table : {&m_lstGreys, &m_lstHueRings, &m_arrHighlighterColours})
        for (COLORREF c : *table)
            CRibbonColourButton::SetColourName(c, QString());
}

// Adds four groups: the greys under the label, then one unlabelled group per ring, taken from
// places 0, 18 and 36 of the hue table. The 18 must match both the ring length in
// BuildColourTables and the columns set in Describe, which let a ring fill exactly one row. The
// tables must be filled before the call.
void CZephkoraRibbon::AddColourGroups(CRibbonElement& button, const CRibbonText& label) const {
    button.colourGroups.append({label, m_lstGreys});
    for (int ring = 0; ring < 3; ++ring)
        button.colourGroups.append({CRibbonText(), m_lstHueRings.mid(ring * 18, 18)});
}

// Starts from an empty model because the steps below append to it; building on the old one would
// double entries such as the tab buttons. The colour tables are kept from one build to the next.
void CZephkoraRibbon::BuildModel() {
    m_model = CRibbonModel();
    if (m_lstGreys.isEmpty())
        BuildColourTables();
    CreateApplicationMenu();
    AddEditCategory();
    AddToolsCategory();
    AddInsertCategory();
    AddLayoutCategory();
    AddFormatCategory();
    AddViewCategory();
    AddHandsetsCategory();
    AddAnalysisCategories();
    AddClassRegisterCategories();
    CreateQuickAccessAndTabButtons();
    m_modelBuilt = true;
}

// The model is built once and reused for later bars. m_bar refers to the bar made last, and that
// is the one SaveQuickAccessCommands reads.
CZephkoraRibbonBar* CZephkoraRibbon::CreateRibbon(QWidget* parent) {
    if (!m_modelBuilt)
        BuildModel();
    m_bar = new CZephkoraRibbonBar(m_galleryChoices, parent);
    m_bar->setObjectName(QStringLiteral("ribbonBar59398"));
    m_bar->Build(m_model);
    // Connected after Build, so category changes signalled while the bar is being filled don't
    // reach OnRibbonCategoryChanged.
    connect(m_bar, &CRibbonBar::activeCategoryChanged, this, [this] { OnRibbonCategoryChanged(); });
    return m_bar;
}

void CZephkoraRibbon::CreateApplicationMenu() {
    CRibbonAppMenu& menu = m_model.appMenu;
    menu.smallStrip = kStripAppMenuSmall;
    menu.largeStrip = kStripAppMenuLarge;
    menu.recentFileWidth = 300;
    // Makes a button that also carries a description, for the entries of the two submenus below.
    auto described = [](UINT id, int text, int smallImage, int largeImage, int description) {
        CRibbonElement e = RibbonButton(id, T(text), smallImage, largeImage);
        e.description = T(description);
        return e;
    };
    CRibbonElement newEntry = RibbonButton(ID_FILE_NEW, T(1400), 0, 0);
    newEntry.defaultCommand = false;
    newEntry.subItems << described(ID_FILE_NEW, 1412, 0, 0, 1413) << described(158, 1414, 11, 16, 1415)
                      << described(ID_NEW_CLASS_REGISTER, 1753, 21, 24, 1422);
    CRibbonElement wizard = RibbonButton(ID_WIZARD_MENU, T(1424), 12, 13);
    wizard.defaultCommand = false;
    wizard.subItems << described(ID_RETURN_TO_WIZARD, 1416, 10, 14, 1417)
                    << described(ID_CONVERT, 1418, 13, 15, 1419);
    CRibbonElement print = RibbonButton(ID_FILE_PRINT, T(1404), 6, 6);
    print.subItems << RibbonButton(ID_FILE_PRINT_PREVIEW, T(1404), 7, 7)
                   << RibbonButton(ID_FILE_PRINT_SETUP, T(1421), 11, 11);
    menu.mainColumn = {newEntry,
                       wizard,
                       RibbonButton(ID_FILE_OPEN, T(1401), 1, 1),
                       RibbonButton(ID_FILE_SAVE, T(1402), 2, 2),
                       RibbonButton(ID_FILE_SAVE_AS, T(1403), 3, 3),
                       print,
                       RibbonButton(ID_FILE_CLOSE, T(1405), 9, 9)};

    // The language list: English, a separator, then the others in the alphabetical order of their
    // names as the program's language writes them.
    CRibbonElement languages = RibbonButton(ID_LANGUAGE_MENU, T(1408), 16);
    // The first command with a text goes straight to the top, followed by the separator; the empty
    // list serves as the mark for "first". Which language leads therefore depends on the order of
    // LanguageCommands.
    QList<LanguageCommand> others;
    for (const LanguageCommand& command : CFrameApp::LanguageCommands()) {
        if (command.textId == 0)
            continue;
        if (languages.subItems.isEmpty())
            languages.subItems << RibbonButton(command.id, T(command.textId)) << RibbonSeparator();
        else
            others << command;
    }
    const QCollator alphabet; // in the program's locale, which follows its language
    // Compares the displayed names, not the ids, so the order can differ from one program language
    // to another.
    std::stable_sort(others.begin(), others.end(), [&](const LanguageCommand& a, const LanguageCommand& b) {
        return alphabet.compare(GetText(a.textId), GetText(b.textId)) < 0;
    });
    for (const LanguageCommand& command : others)
        languages.subItems << RibbonButton(command.id, T(command.textId));
    menu.bottomRow = {RibbonButton(ID_APP_EXIT, T(1410), 15), RibbonButton(ID_ACTIVITY_NOTES, T(345), 18),
                      RibbonButton(ID_SETTINGS, T(1407), 19), languages,
                      RibbonButton(ID_APP_ABOUT, T(1409), 17)};
}

// Reads ids parted by bars: "12|34|" gives 12 and 34. Empty pieces are skipped, and a setting
// without any piece gives the five default commands.
QList<UINT> CZephkoraRibbon::ParseQuickAccess(const QString& setting) {
    QList<UINT> ids;
    for (const QString& piece : setting.split('|', Qt::SkipEmptyParts))
        ids << UINT(StringToInt(piece));
    if (ids.isEmpty())
        ids = {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, ID_EDIT_UNDO, ID_EDIT_REDO};
    return ids;
}

// Writes a bar after each id, the last one too; ParseQuickAccess skips the empty piece this
// leaves. An empty list becomes an empty string, which is read back as the defaults.
QString CZephkoraRibbon::FormatQuickAccess(const QList<UINT>& ids) {
    QString out;
    for (UINT id : ids)
        out += QString::number(id) + '|';
    return out;
}

void CZephkoraRibbon::CreateQuickAccessAndTabButtons() {
    m_model.defaultQuickAccess = ParseQuickAccess(CFrameApp::Instance().GetWindowSettings().qatLayout);
    // During the first build CreateRibbon has not made the bar yet, and it gets the commands with
    // the model. This call serves a rebuild while a bar exists.
    if (m_bar)
        m_bar->SetQuickAccessCommands(m_model.defaultQuickAccess);

    // The order of this list is the order of the buttons in the model; the second number picks the
    // picture in the tab-button strip. All four share one text.
    for (const auto& [id, picture] : QList<QPair<UINT, int>>{
             {ID_NEW_WEB_WINDOW, 2}, {ID_WEB_BACK, 0}, {ID_WEB_FORWARD, 1}, {ID_WEB_REFRESH, 3}})
        m_model.tabButtons << CRibbonTabButton{RibbonButton(id, T(1209), picture), kStripTabButtons};
    CRibbonElement panes = RibbonButton(10000, T(600), 7);
    panes.defaultCommand = false;
    panes.popupMenu = true;
    panes.subItems << RibbonButton(ID_VIEW_STATUS_BAR, T(720)) << RibbonButton(ID_VIEW_SIDE_PANES, T(721))
                   << RibbonButton(ID_VIEW_FLOATING_TOOLBAR, T(722));
    m_model.tabButtons << CRibbonTabButton{panes, kStripTabButtons};
}

void CZephkoraRibbon::SaveQuickAccessCommands() {
    // Without a bar there is nothing to read, and the stored layout stays as it is.
    if (!m_bar)
        return;
    CFrameApp& app = CFrameApp::Instance();
    // Changes one field in a copy of the current settings and hands the whole back, so the other
    // window settings keep their values.
    CWindowSettings settings = app.GetWindowSettings();
    settings.qatLayout = FormatQuickAccess(m_bar->GetQuickAccessCommands());
    app.SetWindowSettings(settings);
}
