// The categories of the activity window: Edit, Tools, Insert, Layout, Format, View, Handsets.

#include "services/CommandIds.h"
#include "ui/FrameApp.h"
#include "ui/Ribbon.h"
#include "ui/framework/RibbonIcons.h"

namespace {

// Aggregate initialisation: title and elements must stay in the order in which CRibbonPanel
// declares its fields. The elements keep the order of the list, which is the order they have in
// the panel.
CRibbonPanel Panel(const CRibbonText& title, const QList<CRibbonElement>& elements) {
    return {title, elements};
}

// Works on its own copy of e, so the caller's element stays as it was. The list replaces whatever
// e.subItems held, so sub-items appended earlier would be lost. Clearing defaultCommand leaves the
// work to the commands in the list; the picture, align and distribute buttons are built this way.
CRibbonElement MenuOnly(CRibbonElement e, const QList<CRibbonElement>& subs) {
    e.defaultCommand = false;
    e.subItems = subs;
    return e;
}

// Differs from MenuOnly in leaving defaultCommand as RibbonButton set it, so the button's own
// command stays in force beside the sub-items. It replaces the sub-items too.
CRibbonElement WithSubs(CRibbonElement e, const QList<CRibbonElement>& subs) {
    e.subItems = subs;
    return e;
}

// Like WithSubs, but marks the list as a popup menu. defaultCommand is left alone here as well:
// the Analysis button keeps ID_ANALYSIS as its own command beside its three menu entries.
CRibbonElement WithMenu(CRibbonElement e, const QList<CRibbonElement>& items) {
    e.popupMenu = true;
    e.subItems = items;
    return e;
}

// Returns a marked copy, so that a control made inside an initialiser list can be marked without a
// variable of its own. Elements that are built up in steps set the field directly instead.
CRibbonElement Held(CRibbonElement e) {
    e.held = true;
    return e;
}

// A gallery in button mode with pictures cut from one of the program's strips.
CRibbonElement StripGallery(UINT id, const CRibbonText& text, int smallImage, int largeImage, int bitmap,
                            int cellWidth, int perRow, bool defaultCommand,
                            const CRibbonText& groupTitle = {}) {
    CRibbonElement g = RibbonGallery(id, text, smallImage, largeImage);
    g.buttonMode = true;
    g.defaultCommand = defaultCommand;
    g.perRow = perRow;
    // The pictures are fetched while the description is built, not when the gallery opens. The
    // strip's number and the cell width are kept beside them in the same group. Without a
    // groupTitle the group has the empty default text.
    g.pictureGroups.append({groupTitle, bitmap, cellWidth, RibbonStripPictures(bitmap)});
    return g;
}

// A gallery in button mode whose pictures the program draws.
CRibbonElement ProgramGallery(UINT id, const CRibbonText& text, int smallImage, int largeImage, int perRow,
                              const QList<QImage>& pictures, bool defaultCommand = false) {
    CRibbonElement g = RibbonGallery(id, text, smallImage, largeImage);
    g.buttonMode = true;
    g.defaultCommand = defaultCommand;
    g.perRow = perRow;
    // Strip number and cell width are 0 because the pictures come as finished images. The group is
    // appended even when the list is empty, as for the highlighter and the line styles, so such a
    // gallery still has one group.
    g.pictureGroups.append({CRibbonText(), 0, 0, pictures});
    return g;
}

// Makes picture-only buttons: the text is empty and no large picture is named. The result keeps
// the order of the pairs, so the list also decides the order on the ribbon.
QList<CRibbonElement> Buttons(const QList<QPair<UINT, int>>& idAndImage) {
    QList<CRibbonElement> out;
    for (const auto& [id, image] : idAndImage)
        out << RibbonButton(id, CRibbonText(), image);
    return out;
}

} // namespace

// Fills in the head of a category and touches nothing in the model. The caller adds the panels and
// hidden elements and then appends the result to m_model.categories. The two strips decide what
// the picture numbers of its elements mean: the same number names different pictures in a category
// with other strips.
CRibbonCategory CZephkoraRibbon::NewCategory(const QString& key, int title, int smallStrip, int largeStrip,
                                             RibbonContext context, const QString& help) const {
    CRibbonCategory c;
    c.key = key;
    c.title = T(title);
    c.smallStrip = smallStrip;
    c.largeStrip = largeStrip;
    c.context = context;
    c.helpPage = help;
    return c;
}

// Like the other Add methods, builds the category in a local variable and appends it at the end,
// so the order in which these methods are called is the tab order. Nothing looks for a category
// with the same key; a second call would add a second Edit tab.
void CZephkoraRibbon::AddEditCategory() {
    CRibbonCategory c = NewCategory(QStringLiteral("edit"), 500, kStripActivitySmall, kStripActivityLarge,
                                    RibbonContext::Activity, QStringLiteral("ribbon_edit.html"));
    // The numbers after a text are the small and the large picture: Undo has small picture 13 and
    // large picture 7. Where the second is left out, as for Cut, the button names a small picture
    // alone.
    c.panels << Panel(T(501),
                      {RibbonButton(ID_EDIT_UNDO, T(502), 13, 7), RibbonButton(ID_EDIT_REDO, T(503), 14, 8)});
    // Paste uses WithSubs, so it still pastes by its own command, and the three entries below it
    // choose a particular form. The Insert tab's paste button, made with MenuOnly, has no such
    // command of its own.
    c.panels << Panel(T(507),
                      {RibbonButton(ID_EDIT_CUT, T(504), 11), RibbonButton(ID_EDIT_COPY, T(505), 12),
                       WithSubs(RibbonButton(ID_EDIT_PASTE, T(506), 10, 5),
                                {RibbonButton(ID_PASTE_TILE, T(508)), RibbonButton(ID_PASTE_TEXT, T(509)),
                                 RibbonButton(ID_PASTE_TILE_PICTURE, T(510))})});
    // Both sort buttons share small picture 9 and are told apart by their large pictures, 15 and
    // 16, and by their texts.
    c.panels << Panel(T(511),
                      {RibbonButton(ID_SORT_BY_TEXT, T(512), 9, 15),
                       RibbonButton(ID_SORT_BY_NUMBER, T(513), 9, 16), RibbonCheckBox(ID_SORT_ROWS, T(514)),
                       RibbonCheckBox(ID_SORT_COLUMNS, T(515)), RibbonCheckBox(ID_SORT_DESCENDING, T(516))});
    c.panels << Panel(T(517),
                      {RibbonButton(ID_TEXT_MASK, T(518)), RibbonButton(ID_TEXT_INITIALS, T(519)),
                       RibbonButton(ID_TEXT_SCRAMBLE, T(520)), RibbonButton(ID_TEXT_NO_VOWELS, T(523)),
                       RibbonButton(ID_TEXT_REVERSE, T(524)), RibbonButton(ID_TEXT_RESTORE, T(526)),
                       RibbonSeparator(), RibbonButton(ID_TEXT_UPPER, T(521)),
                       RibbonButton(ID_TEXT_LOWER, T(522)), RibbonButton(ID_TEXT_TITLE, T(525))});
    // The model receives a copy, so this has to be the last step: a panel added to c after it
    // would not reach the ribbon.
    m_model.categories << c;
}

// A pen button takes three command ids in a row: id for the colour button, id + 1 for its width
// gallery and id + 2 for its line style gallery. A caller must pass an id whose two successors are
// set aside for these galleries.
CRibbonElement CZephkoraRibbon::BuildPenButton(UINT id) const {
    CRibbonElement pen = CMFCRibbonColorButton2::Describe(id, T(602), true, 50, -1);
    pen.defaultCommand = true;
    // The empty label leaves the row of greys without a title. The tile colour buttons of the
    // Format tab pass their own text here instead.
    AddColourGroups(pen, CRibbonText());
    pen.subItemsBelow = true;
    // The six width previews stand one to a row, so the gallery is six rows high. The Format tab's
    // line width gallery uses the same pictures in the same arrangement, so a change to them shows
    // in both places.
    pen.subItems << ProgramGallery(id + 1, T(1213), 45, -1, 1, RibbonLineWidthPictures());
    // The line styles start with an empty picture list, laid out three to a row; the Format tab's
    // line style gallery has one to a row.
    pen.subItems << ProgramGallery(id + 2, T(1214), 67, -1, 3, {});
    return pen;
}

void CZephkoraRibbon::AddToolsCategory() {
    CRibbonCategory c = NewCategory(QStringLiteral("tools"), 600, kStripActivitySmall, kStripActivityLarge,
                                    RibbonContext::Activity, QStringLiteral("ribbon_tools.html"));
    // The last argument keeps the highlighter's own command beside its gallery. Its picture group
    // is still empty at this point.
    CRibbonElement highlighter = ProgramGallery(ID_HIGHLIGHTER_GALLERY, T(603), 51, -1, 2, {}, true);
    CRibbonElement shapes = StripGallery(ID_SHAPE_GALLERY, T(604), 73, -1, 208, 20, 4, true);
    // Selects the first cell, so the gallery has a valid choice before anything is picked. The
    // text style gallery below does the same.
    shapes.selected = 0;
    // Unlike its neighbours, the camera gallery is made without a helper: it gets no button mode
    // and no picture group here.
    CRibbonElement camera = RibbonGallery(ID_MODE_CAMERA, T(624), 135);
    // Cut from strip 196 in cells 64 wide, as is the shape gallery of the Format tab. The two show
    // the same shapes, and a change to that strip or its cell width has to suit both.
    CRibbonElement textStyle = StripGallery(ID_MODE_TEXT, T(606), 53, 21, 196, 64, 4, true);
    textStyle.selected = 0;
    c.panels << Panel(T(601),
                      {RibbonButton(ID_MODE_OBJECT_SELECT, T(608), 49), BuildPenButton(ID_PEN_GALLERY),
                       highlighter, shapes, RibbonButton(ID_MODE_ERASER, T(605), 54), camera, textStyle});
    // These four modes pass -1 for the small picture and name a large one. Select shares text 608
    // with the object select button of the panel before, but is a different command.
    c.panels << Panel(
        T(607), {RibbonButton(ID_MODE_SELECT, T(608), -1, 0), RibbonButton(ID_MODE_MARK, T(609), -1, 10),
                 RibbonButton(ID_MODE_HIDE, T(610), -1, 11), RibbonButton(ID_MODE_PEEK, T(611), -1, 12)});

    QList<CRibbonElement> speeds, durations;
    // The labels run from 1 to 5 while the ids count from 0: k = 1 gives ID_SPIN_SPEED_FIRST and k
    // = 5 gives ID_SPIN_SPEED_FIRST + 4. Both ranges therefore need five ids in a row, in
    // ascending order of speed and duration.
    for (int k = 1; k <= 5; ++k) {
        speeds << RibbonButton(ID_SPIN_SPEED_FIRST + UINT(k - 1), L(QString::number(k)));
        durations << RibbonButton(ID_SPIN_DURATION_FIRST + UINT(k - 1), L(QString::number(k)));
    }
    // Speeds and durations are each wrapped in a RibbonGroup behind a label, because their buttons
    // carry bare digits and the same five digits occur in both.
    c.panels << Panel(
        T(612), {RibbonButton(ID_SELECT_ALL_TILES, T(613), 48), RibbonButton(ID_MARK_ROW_BY_ROW, T(614), 4),
                 RibbonButton(ID_SHOW_ROW_BY_ROW, T(615), 5), RibbonButton(ID_PEEK_RUN, T(616), 6),
                 RibbonButton(ID_SHUFFLE_TILES, T(618), 8), RibbonButton(ID_RANDOM_PICK, T(617), 7),
                 RibbonSeparator(), RibbonLabel(T(619)), RibbonGroup(speeds), RibbonSeparator(),
                 RibbonLabel(T(620)), RibbonGroup(durations)});
    // The edit box starts with one minute. The times are literal texts made with L, not numbered
    // texts made with T, since digits read the same in any language the text table holds.
    c.panels << Panel(T(621), {RibbonButton(ID_COUNTDOWN_START, T(622), 126),
                               Held(RibbonEditBox(ID_COUNTDOWN_BOX, 60, QStringLiteral("1:00"))),
                               RibbonButton(ID_COUNTDOWN_CLOSE, T(623), 127),
                               RibbonButton(ID_COUNTDOWN_30_SECONDS, L("0:30"), 128),
                               RibbonButton(ID_COUNTDOWN_1_MINUTE, L("1:00"), 129),
                               RibbonButton(ID_COUNTDOWN_2_MINUTES, L("2:00"), 130),
                               RibbonButton(ID_COUNTDOWN_5_MINUTES, L("5:00"), 131),
                               RibbonButton(ID_COUNTDOWN_10_MINUTES, L("10:00"), 132),
                               RibbonButton(ID_COUNTDOWN_15_MINUTES, L("15:00"), 133)});
    // Commands that have a picture but no place on a panel of this tab. The stroke conversions
    // follow a rule: the id is ID_CONVERT_STROKE_FIRST plus the type code and the picture is 73
    // plus that code, so code 4 has 77 and code 15 has 88. Codes 1, 2, 3 and 8 have no entry. New
    // tile shapes run the same way, shape n having picture 140 + n. ShowObjectMiniToolBar takes
    // its candidates from the conversion ids.
    const QList<QPair<UINT, int>> hidden = {{ID_PEN_BUTTON_WIDTH_GALLERY, 45},
                                            {ID_PEN_BUTTON_LINE_STYLE_GALLERY, 67},
                                            {ID_TILE_REMOVE, 19},
                                            {ID_OBJECT_REMOVE, 37},
                                            {ID_OBJECT_MINI_BUTTON, 147},
                                            {ID_TILE_MINI_BUTTON, 147},
                                            {ID_REMOVE_CONTEXT_STROKE, 37},
                                            {ID_TILE_HANDWRITING, 139},
                                            {ID_NEW_TILE_SHAPE, 140},
                                            {ID_NEW_TILE_SHAPE + 1, 141},
                                            {ID_NEW_TILE_SHAPE + 2, 142},
                                            {ID_NEW_TILE_SHAPE + 3, 143},
                                            {ID_NEW_TILE_SHAPE + 4, 144},
                                            {ID_NEW_TILE_SHAPE + 5, 145},
                                            {ID_NEW_TILE_SHAPE + 6, 146},
                                            {ID_CONVERT_STROKE_FIRST, 73},
                                            {ID_CONVERT_STROKE_FIRST + 4, 77},
                                            {ID_CONVERT_STROKE_FIRST + 5, 78},
                                            {ID_CONVERT_STROKE_FIRST + 6, 79},
                                            {ID_CONVERT_STROKE_FIRST + 7, 80},
                                            {ID_CONVERT_STROKE_FIRST + 9, 82},
                                            {ID_CONVERT_STROKE_FIRST + 10, 83},
                                            {ID_CONVERT_STROKE_FIRST + 11, 84},
                                            {ID_CONVERT_STROKE_FIRST + 12, 85},
                                            {ID_CONVERT_STROKE_FIRST + 13, 86},
                                            {ID_CONVERT_STROKE_FIRST + 14, 87},
                                            {ID_CONVERT_STROKE_FIRST + 15, 88}};
    for (const auto& [id, image] : hidden)
        c.hidden << RibbonHidden(id, image);
    // Both ends are included, so the last recent-colour id gets its button too. The range has to
    // match the entries that the colour mini toolbar can show.
    for (UINT id = ID_RECENT_COLOUR_FIRST; id <= ID_RECENT_COLOUR_LAST; ++id)
        c.hidden << RibbonRecentColourButton(id);
    m_model.categories << c;
}

void CZephkoraRibbon::AddInsertCategory() {
    CRibbonCategory c = NewCategory(QStringLiteral("insert"), 800, kStripActivitySmall, kStripActivityLarge,
                                    RibbonContext::Activity, QStringLiteral("ribbon_insert.html"));
    // The first two buttons mirror each other: one opens a picture from a file, the other pastes
    // one, and both offer the same five places with the same texts and pictures. A new place for
    // pictures needs an entry in both lists and a command id for each.
    c.panels << Panel(T(833), {MenuOnly(RibbonButton(ID_PICTURE_NOTHING_TOO, T(1401), -1, 1),
                                        {RibbonButton(ID_INSERT_FLOATING_PICTURE, T(801), 56),
                                         RibbonButton(ID_OPEN_FACE_PICTURE, T(802), 57),
                                         RibbonButton(ID_OPEN_MARKED_PICTURE, T(803), 58),
                                         RibbonButton(ID_OPEN_COVER_PICTURE, T(804), 59),
                                         RibbonButton(ID_OPEN_BACKGROUND_PICTURE, T(805), 55)}),
                               MenuOnly(RibbonButton(ID_PICTURE_NOTHING, T(506), -1, 2),
                                        {RibbonButton(ID_PASTE_FLOATING_PICTURE, T(801), 56),
                                         RibbonButton(ID_PASTE_FACE_PICTURE, T(802), 57),
                                         RibbonButton(ID_PASTE_MARKED_PICTURE, T(803), 58),
                                         RibbonButton(ID_PASTE_COVER_PICTURE, T(804), 59),
                                         RibbonButton(ID_PASTE_BACKGROUND_PICTURE, T(805), 55)}),
                               RibbonButton(ID_SHOW_IMAGE_BANK, T(806), -1, 3)});

    // The built-in effects only, counted now: the activity's own sounds never appear here.
    QList<CRibbonElement> sounds = {RibbonButton(ID_SOUND_FILE, T(807), 15),
                                    RibbonButton(ID_SOUND_DEFAULT, T(812))};
    // The application's sounds must be loaded before this runs, since the menu's entries are made
    // from this count and do not follow later changes of it.
    const int count = CFrameApp::Instance().GetSoundCount();
    // Sound numbers start at 1 and sit directly after ID_SOUND_DEFAULT: i = 0 gives
    // ID_SOUND_DEFAULT + 1 and the text of sound 1. As many ids as there are sounds must stay free
    // after ID_SOUND_DEFAULT. With a count of 0 the menu keeps its two fixed entries, file and
    // default.
    for (int i = 0; i < count; ++i)
        sounds << RibbonButton(ID_SOUND_DEFAULT + 1 + UINT(i), CRibbonText::Sound(i + 1));
    // The sounds list is copied into the menu here, so the loop above has to be finished first.
    c.panels << Panel(T(834),
                      {MenuOnly(RibbonButton(ID_SOUND_MENU, T(800), 16, 17), sounds),
                       RibbonButton(ID_SOUND_ON_CLICK, T(808), 0), RibbonButton(ID_SOUND_ON_MARK, T(809), 1),
                       RibbonButton(ID_SOUND_ON_SHOW, T(810), 2)});
    // The link box starts with the beginning of a web address, not empty, so code that asks
    // whether a link was typed has to tell this starting text from a real link.
    c.panels << Panel(T(811),
                      {RibbonButton(ID_LINK_SET, T(800), 17, 6),
                       Held(RibbonEditBox(ID_LINK_BOX, 220, QStringLiteral("http://"))),
                       RibbonButton(ID_LINK_PASTE, T(506), 10), RibbonButton(ID_LINK_BROWSE, T(1401), 15),
                       RibbonButton(ID_LINK_REMOVE, T(707), 37)});
    m_model.categories << c;
}

void CZephkoraRibbon::AddLayoutCategory() {
    CRibbonCategory c = NewCategory(QStringLiteral("layout"), 1618, kStripActivitySmall, kStripActivityLarge,
                                    RibbonContext::Activity, QStringLiteral("ribbon_layout.html"));
    // The label joins five literal spaces to numbered text 1100. It needs a variable because
    // oneLine is set after the label is made.
    CRibbonElement pageLabel = RibbonLabel(L(QStringLiteral("     ")) + T(1100));
    pageLabel.oneLine = true;
    // The four page buttons carry pictures without text and are grouped, so that they stay
    // together behind the page label.
    c.panels << Panel(
        T(705),
        {RibbonButton(ID_PAGE_DUPLICATE, T(724), 149), RibbonButton(ID_PAGE_ADD, T(706), 96),
         RibbonButton(ID_PAGE_REMOVE, T(707), 97), pageLabel,
         RibbonGroup(Buttons(
             {{ID_PAGE_FIRST, 104}, {ID_PAGE_PREVIOUS, 105}, {ID_PAGE_NEXT, 106}, {ID_PAGE_LAST, 107}}))});
    // The label of two spaces takes a place of its own between the row and the column removal
    // buttons. Elements are laid out in list order, so taking it out would move the two buttons
    // after it.
    c.panels << Panel(
        T(708),
        {RibbonButton(ID_GRID_MARKS, T(709), 34), RibbonButton(ID_ADD_TOP_ROW, T(712), 27),
         RibbonButton(ID_ADD_BOTTOM_ROW, T(713), 30), RibbonButton(ID_TRIM_GRID, T(718), 23),
         RibbonButton(ID_ADD_LEFT_COLUMN, T(710), 28), RibbonButton(ID_ADD_RIGHT_COLUMN, T(711), 29),
         RibbonButton(ID_REMOVE_TOP_ROW, T(714), 112), RibbonButton(ID_REMOVE_BOTTOM_ROW, T(715), 115),
         RibbonLabel(L(QStringLiteral("  "))), RibbonButton(ID_REMOVE_LEFT_COLUMN, T(716), 113),
         RibbonButton(ID_REMOVE_RIGHT_COLUMN, T(717), 114)});
    m_model.categories << c;
}

// Takes its scheme and shading pictures from the services, so these must be set before the model
// is built. A service left empty is not called, since calling an empty std::function throws; its
// gallery then has no pictures.
void CZephkoraRibbon::AddFormatCategory() {
    CRibbonCategory c = NewCategory(QStringLiteral("format"), 929, kStripActivitySmall, kStripActivityLarge,
                                    RibbonContext::Activity, QStringLiteral("ribbon_format.html"));
    // The schemes are rebuilt before their gallery is filled.
    if (m_services.buildColourSchemes)
        m_services.buildColourSchemes();
    // ProgramGallery adds its group in either case: without the schemePictures service the gallery
    // has one group with nothing in it.
    CRibbonElement schemes =
        ProgramGallery(ID_FORMAT_SCHEME, T(901), 136, 4, 6,
                       m_services.schemePictures ? m_services.schemePictures() : QList<QImage>());
    schemes.held = true;

    CRibbonElement shading = RibbonGallery(ID_FORMAT_SHADING, T(904), 46);
    shading.buttonMode = true;
    shading.perRow = 4;
    shading.held = true;
    // The service's groups replace the gallery's list as a whole, titles included. Without the
    // service the shading gallery has no group at all, unlike the scheme gallery.
    if (m_services.shadingPictures)
        shading.pictureGroups = m_services.shadingPictures();
    CRibbonElement wall = CMFCRibbonColorButton2::Describe(ID_FORMAT_WALL_COLOUR, T(902), true, 25, 13);
    // Appending copies the shading gallery, so its groups and flags have to be complete before
    // this line. The wall button thus offers the plain colours and the shadings in one palette.
    wall.subItems << shading;
    wall.subItemsBelow = true;
    AddColourGroups(wall, CRibbonText());
    wall.held = true;
    c.panels << Panel(T(900), {schemes, wall});

    // Makes the line and the fill colour button of drawing objects. Beyond the palette they get an
    // automatic entry with text 930 that stands for kNoColour, which is how an object is given no
    // fill or line. The wall and tile colour buttons have no such entry.
    auto lineColour = [this](UINT id, int text, int image) {
        CRibbonElement b = CMFCRibbonColorButton2::Describe(id, T(text), false, image, -1);
        AddColourGroups(b, CRibbonText());
        b.hasAutomatic = true;
        b.automaticLabel = T(930);
        b.automaticColour = COLORREF(kNoColour);
        b.held = true;
        return b;
    };
    CRibbonElement widths =
        ProgramGallery(ID_OBJECT_LINE_WIDTH, T(910), 45, -1, 1, RibbonLineWidthPictures());
    widths.held = true;
    CRibbonElement styles = ProgramGallery(ID_OBJECT_LINE_STYLE, T(911), 67, -1, 1, {});
    styles.held = true;
    // The slider is filled in field by field; what is not named here keeps the default of
    // CRibbonElement.
    CRibbonElement slider;
    slider.kind = RibbonKind::Slider;
    slider.id = ID_OBJECT_TRANSPARENCY;
    slider.text = CRibbonText::None();
    slider.width = 50;
    slider.rangeMin = 0;
    // The range is that of a byte, matching SetTransparency, which takes a BYTE.
    slider.rangeMax = 255;
    // A page step is about a tenth of the range: 255 / 26 is 9.8, so ten steps go from one end to
    // the other.
    slider.pageSize = 26;
    slider.zoomButtons = true;
    slider.position = 0;
    slider.held = true;
    // The align button borrows picture 100 from its Left entry. It has no command of its own to
    // run, so the four directions below it do the work.
    CRibbonElement align =
        MenuOnly(RibbonButton(ID_OBJECT_ALIGN, T(1800), 100),
                 {RibbonButton(ID_ALIGN_TOP, T(1612), 101), RibbonButton(ID_ALIGN_BOTTOM, T(1613), 102),
                  RibbonButton(ID_ALIGN_LEFT, T(1610), 100), RibbonButton(ID_ALIGN_RIGHT, T(1611), 103)});
    CRibbonElement flip = MenuOnly(
        RibbonButton(ID_OBJECT_DISTRIBUTE, T(1801), 98),
        {RibbonButton(ID_DISTRIBUTE_ACROSS, T(1802), 98), RibbonButton(ID_DISTRIBUTE_DOWN, T(1803), 99)});
    // The slider has no text of its own; the label with text 912 directly before it names it, so
    // the two have to stay next to each other.
    c.panels << Panel(
        T(907),
        {lineColour(ID_OBJECT_LINE_COLOUR, 908, 22), lineColour(ID_OBJECT_FILL_COLOUR, 909, 21), widths,
         styles, RibbonLabel(T(912)), slider,
         RibbonGroup(
             {RibbonButton(ID_OBJECT_TO_FRONT, T(1819), 60), RibbonButton(ID_OBJECT_TO_BACK, T(1820), 61),
              RibbonButton(ID_OBJECT_FORWARD, T(1821), 62), RibbonButton(ID_OBJECT_BACKWARD, T(1822), 63)}),
         RibbonGroup({RibbonButton(ID_OBJECT_GROUP, T(1804), 64),
                      RibbonButton(ID_OBJECT_UNGROUP, T(1805), 65), align, flip})});

    CRibbonElement shape = Held(StripGallery(ID_FORMAT_SHAPE, T(913), 24, -1, 196, 64, 4, false));
    // The style gallery and the other-style gallery nested below it are cut from the same strip,
    // one picture to a row. The outer one titles its group with its own text to set it apart from
    // the nested one, whose group has no title.
    CRibbonElement style = Held(StripGallery(ID_FORMAT_STYLE, T(914), 45, -1, 2003, 64, 1, false, T(914)));
    style.subItems << Held(StripGallery(ID_FORMAT_OTHER_STYLE, T(932), 45, -1, 2003, 64, 1, false));
    style.subItemsBelow = true;
    CRibbonElement border = Held(StripGallery(ID_FORMAT_BORDER, T(917), 47, -1, 197, 64, 4, false));
    // Builds a colour button with a second colour button nested below its palette. For the fill,
    // the outer button has id ID_FORMAT_FILL and greys titled with text 909; the inner one has
    // ID_FORMAT_OTHER_FILL, text 932 and untitled greys. The inner button is copied on appending,
    // so its groups and its held mark are set first.
    auto tileColour = [this](UINT id, int text, int image, UINT otherId, int otherImage) {
        CRibbonElement b = CMFCRibbonColorButton2::Describe(id, T(text), false, image, -1);
        AddColourGroups(b, T(text));
        CRibbonElement other = CMFCRibbonColorButton2::Describe(otherId, T(932), false, otherImage, -1);
        AddColourGroups(other, CRibbonText());
        other.held = true;
        b.subItems << other;
        b.subItemsBelow = true;
        b.held = true;
        return b;
    };
    CRibbonElement placement =
        Held(StripGallery(ID_FORMAT_PICTURE_PLACEMENT, T(926), 134, -1, 8348, 48, 1, false));
    CRibbonElement font;
    font.kind = RibbonKind::FontBox;
    font.id = ID_FORMAT_FONT_NAME;
    font.text = CRibbonText::None();
    font.width = 150;
    // The box is 150 wide on the ribbon but 55 on a mini toolbar; the size box shrinks from 55 to
    // 35 in the same way.
    font.miniToolbarWidth = 55;
    font.held = true;
    CRibbonElement size;
    size.kind = RibbonKind::ComboBox;
    size.id = ID_FORMAT_FONT_SIZE;
    size.text = CRibbonText::None();
    size.width = 55;
    size.miniToolbarWidth = 35;
    // Two worded entries come before the twelve sizes, so positions and sizes differ: position 0
    // is text 927, position 2 is "14" and position 13 is "96". Code that turns a position into a
    // size depends on this order, and on the two entries in front.
    size.items << T(927) << T(928);
    for (const char* s : {"14", "18", "22", "26", "30", "36", "42", "48", "56", "64", "72", "96"})
        size.items << L(QString::fromLatin1(s));
    size.selected = 0;
    size.held = true;
    // The alignment buttons stand in the order 2, 1, 3 with pictures 41, 42, 43: the order on the
    // ribbon is not that of the ids.
    c.panels << Panel(T(931),
                      {shape, style, border, tileColour(ID_FORMAT_FILL, 909, 21, ID_FORMAT_OTHER_FILL, 21),
                       tileColour(ID_FORMAT_OUTLINE, 920, 22, ID_FORMAT_OTHER_OUTLINE, 22),
                       tileColour(ID_FORMAT_TEXT_COLOUR, 923, 20, ID_FORMAT_OTHER_TEXT_COLOUR, 21), placement,
                       RibbonGroup({font, size}),
                       RibbonGroup(Buttons({{ID_FORMAT_BOLD, 38},
                                            {ID_FORMAT_ITALIC, 39},
                                            {ID_FORMAT_ALIGN_2, 41},
                                            {ID_FORMAT_ALIGN_1, 42},
                                            {ID_FORMAT_ALIGN_3, 43}}))});
    m_model.categories << c;
}

void CZephkoraRibbon::AddViewCategory() {
    CRibbonCategory c = NewCategory(QStringLiteral("view"), 700, kStripActivitySmall, kStripActivityLarge,
                                    RibbonContext::Activity, QStringLiteral("ribbon_view.html"));
    c.panels << Panel(T(701), {RibbonButton(ID_VIEW_NORMAL, T(702), 108, 22),
                               RibbonButton(ID_VIEW_PAGE_OVERVIEW, T(703), 109),
                               RibbonButton(ID_VIEW_FULL_SCREEN, T(704), 110),
                               RibbonButton(ID_VIEW_DESKTOP_DRAWING, T(723), 111)});
    // The Register window's View tab repeats these three check boxes with the same ids, so one
    // handler for each command serves both windows.
    c.panels << Panel(T(600),
                      {RibbonCheckBox(ID_VIEW_STATUS_BAR, T(720)), RibbonCheckBox(ID_VIEW_SIDE_PANES, T(721)),
                       RibbonCheckBox(ID_VIEW_FLOATING_TOOLBAR, T(722))});
    m_model.categories << c;
}

namespace {

// Made anew for each of the three handsets tabs: activity, analysis and class register. Its
// picture numbers belong to the handsets strips, which all three of those categories use; in a
// category with the activity strips they would pick other pictures.
CRibbonPanel ApplicationPanel() {
    return {T(124),
            {RibbonButton(ID_HARDWARE_RESET, T(362), 7), RibbonButton(ID_MANUAL_CHANNEL, T(1013), 7),
             RibbonButton(ID_SWITCH_OFF_RECEIVER, T(316), 15),
             RibbonButton(ID_FIRMWARE_UPDATE, T(1875), 14)}};
}

} // namespace

void CZephkoraRibbon::AddHandsetsCategory() {
    CRibbonCategory c =
        NewCategory(QStringLiteral("handsets"), 1018, kStripHandsetsSmall, kStripHandsetsLarge,
                    RibbonContext::Activity, QStringLiteral("ribbon_handsets.html"));
    // The hidden elements are to come ahead of those in the panels. The same six ids return in the
    // two menus below without a picture, and it is the hidden entries that name one for them, such
    // as 36 for the analysis by pupil.
    c.hiddenFirst = true;
    for (const auto& [id, image] : QList<QPair<UINT, int>>{{ID_ANALYSIS_BY_PUPIL, 36},
                                                           {ID_ANALYSIS_BY_QUESTION, 37},
                                                           {ID_ANALYSIS_CLASS, 38},
                                                           {ID_REGISTER_LAYOUT_CHIPS, 17},
                                                           {ID_REGISTER_LAYOUT_GAME, 19},
                                                           {ID_REGISTER_LAYOUT_NAMES, 18}})
        c.hidden << RibbonHidden(id, image);
    CRibbonElement start = RibbonButton(ID_GAME_START, T(1001), 0, 0);
    start.alwaysLarge = true;
    c.panels << Panel(T(1000), {start, RibbonButton(ID_GAME_PAUSE, T(1002), 1, 1),
                                RibbonButton(ID_GAME_STOP, T(1003), 10, 4)});
    // Both buttons keep a command of their own beside the menu: one shows the class register, the
    // other the analysis, and the menu entries pick a particular layout or view.
    c.panels << Panel(T(1020), {WithMenu(RibbonButton(ID_SHOW_CLASS_REGISTER, T(1753), 16, 6),
                                         {RibbonButton(ID_REGISTER_LAYOUT_NAMES, T(1024)),
                                          RibbonButton(ID_REGISTER_LAYOUT_GAME, T(1008)),
                                          RibbonButton(ID_REGISTER_LAYOUT_CHIPS, T(1007))}),
                                WithMenu(RibbonButton(ID_ANALYSIS, T(1009), 3, 3),
                                         {RibbonButton(ID_ANALYSIS_BY_PUPIL, T(1101)),
                                          RibbonButton(ID_ANALYSIS_BY_QUESTION, T(1102)),
                                          RibbonButton(ID_ANALYSIS_CLASS, T(1103))})});
    // The title is put together from two numbered texts with a slash between them, so it needs no
    // text of its own.
    c.panels << Panel(
        T(1700) + L(QStringLiteral(" / ")) + T(1701),
        {WithMenu(RibbonButton(ID_CHANGE_VIEW, T(1004), 2, 2),
                  {RibbonButton(ID_ANSWERS_HIDDEN, T(1005)), RibbonButton(ID_ANSWERS_TOTALS, T(1006)),
                   RibbonButton(ID_ANSWERS_CHIPS, T(1007))}),
         RibbonButton(ID_POLL_SNAPSHOT, T(1025), -1, 10)});
    // The five play modes have consecutive ids, mode n counted from 0 having picture 43 + n. The
    // empty label takes up a place between the second and the third mode.
    c.panels << Panel(T(1751), {RibbonButton(ID_PLAY_MODE_FIRST, T(1745), 43),
                                RibbonButton(ID_PLAY_MODE_FIRST + 1, T(1746), 44), RibbonLabel(CRibbonText()),
                                RibbonButton(ID_PLAY_MODE_FIRST + 2, T(1747), 45),
                                RibbonButton(ID_PLAY_MODE_FIRST + 3, T(1748), 46),
                                RibbonButton(ID_PLAY_MODE_FIRST + 4, T(1749), 47)});
    c.panels << ApplicationPanel();
    m_model.categories << c;
}

// ---- analysis and class-register windows ----

void CZephkoraRibbon::AddAnalysisCategories() {
    // Titles 500, 700 and 1018 are those of the activity window's tabs, so the keys carry a prefix
    // to tell the categories apart. The context ties them to the analysis window.
    CRibbonCategory edit =
        NewCategory(QStringLiteral("an_edit"), 500, kStripHandsetsSmall, kStripHandsetsLarge,
                    RibbonContext::Analysis, QStringLiteral("ribbon_an_edit.html"));
    // Copy has small picture 40 here but 12 on the activity's Edit tab, because this category uses
    // the handsets strips.
    edit.panels << Panel(
        T(507), {RibbonButton(ID_EDIT_COPY, T(505), 40, 12), RibbonButton(ID_EDIT_PASTE, T(506), 39, 11)});
    edit.panels << Panel(T(1107),
                         {RibbonLabel(T(348)), Held(RibbonEditBox(ID_ANALYSIS_EMAIL_BOX, 175, QString(""))),
                          RibbonButton(ID_ANALYSIS_EMAIL_EXPORT, T(100), -1, 18), RibbonSeparator(),
                          RibbonButton(ID_ANALYSIS_CSV_EXPORT, T(162), -1, 17),
                          RibbonButton(ID_ANALYSIS_TO_SPREADSHEET, T(1991), -1, 19),
                          RibbonButton(ID_ANALYSIS_TO_PRESENTATION, T(1992), -1, 20)});
    m_model.categories << edit;

    // This tab uses the activity strips, while the other two analysis tabs use the handsets
    // strips. Its picture numbers cannot be moved to them unchanged.
    CRibbonCategory view =
        NewCategory(QStringLiteral("an_view"), 700, kStripActivitySmall, kStripActivityLarge,
                    RibbonContext::Analysis, QStringLiteral("ribbon_an_view.html"));
    // The same three commands as in the Handsets tab's analysis menu, with other numbers for the
    // other strip: by pupil is 119 here and 36 there.
    view.panels << Panel(T(1004), {RibbonButton(ID_ANALYSIS_BY_PUPIL, T(1101), 119),
                                   RibbonButton(ID_ANALYSIS_BY_QUESTION, T(1102), 120),
                                   RibbonButton(ID_ANALYSIS_CLASS, T(1103), 121)});
    view.panels << Panel(T(1104), {RibbonButton(ID_ANALYSIS_BARS, T(1105), 118),
                                   RibbonButton(ID_ANALYSIS_PIE, T(1125), 117),
                                   RibbonButton(ID_ANALYSIS_SCORES, T(1106), 122)});
    // The two detailed tables add the name of the matching view in brackets: text 1140, then text
    // 1101 or 1102. Their names so follow any change to the texts of the view buttons above.
    view.panels << Panel(
        T(217), {RibbonButton(ID_ANALYSIS_TABLE_CLASS, T(1139), 148),
                 RibbonButton(ID_ANALYSIS_TABLE_BY_PUPIL,
                              T(1140) + L(QStringLiteral(" (")) + T(1101) + L(QStringLiteral(")")), 150),
                 RibbonButton(ID_ANALYSIS_TABLE_BY_QUESTION,
                              T(1140) + L(QStringLiteral(" (")) + T(1102) + L(QStringLiteral(")")), 151)});
    view.panels << Panel(T(1111), {RibbonCheckBox(ID_ANALYSIS_MARK_CORRECT, T(1112)),
                                   RibbonCheckBox(ID_ANALYSIS_FOOTNOTE, T(1113))});
    // The analysis document's correlation command: two questions of the polls and quizzes crossed.
    view.panels << Panel(T(1009), {RibbonButton(ID_ANALYSIS_CORRELATION, T(1138), 152)});
    m_model.categories << view;

    CRibbonCategory handsets =
        NewCategory(QStringLiteral("an_handsets"), 1018, kStripHandsetsSmall, kStripHandsetsLarge,
                    RibbonContext::Analysis, QStringLiteral("ribbon_an_handsets.html"));
    handsets.panels << ApplicationPanel();
    m_model.categories << handsets;
}

void CZephkoraRibbon::AddClassRegisterCategories() {
    CRibbonCategory edit =
        NewCategory(QStringLiteral("cr_edit"), 500, kStripHandsetsSmall, kStripHandsetsLarge,
                    RibbonContext::Register, QStringLiteral("ribbon_cr_edit.html"));
    // These hidden entries bring a text along with the picture, unlike those of the Tools and
    // Handsets tabs, as no panel of this tab holds a button for them.
    edit.hidden << RibbonHidden(ID_SET_DELETE, 35, T(707)) << RibbonHidden(ID_SET_TO_SPREADSHEET, 48, T(1991))
                << RibbonHidden(ID_SET_TO_PRESENTATION, 49, T(1992));
    edit.panels << Panel(
        T(507), {RibbonButton(ID_EDIT_COPY, T(505), 40, 12), RibbonButton(ID_EDIT_PASTE, T(506), 39, 11)});
    edit.panels << Panel(T(1755), {RibbonButton(ID_REGISTER_IMPORT_ACTIVITY, T(1871), -1, 13),
                                   RibbonButton(ID_REGISTER_IMPORT_CSV, T(162), -1, 14)});
    // Laid out like the analysis window's export panel, but with ids of its own: the email boxes
    // are separate, and GetAnalysisEmailText and GetRegisterEmailText each read their own.
    edit.panels << Panel(T(1107),
                         {RibbonLabel(T(348)), Held(RibbonEditBox(ID_REGISTER_EMAIL_BOX, 175, QString(""))),
                          RibbonButton(ID_REGISTER_EMAIL_EXPORT, T(100), -1, 18), RibbonSeparator(),
                          RibbonButton(ID_REGISTER_EXPORT_CSV, T(162), -1, 17),
                          RibbonButton(ID_ALL_SETS_TO_SPREADSHEET, T(1991), -1, 19)});
    // The teams box starts with the session's number of teams.
    const int teams = m_services.teamCount ? m_services.teamCount() : 0;
    // The number is read once, while the description is built; a later change of the session's
    // teams does not alter this starting text.
    CRibbonElement teamsBox = Held(RibbonEditBox(ID_TEAMS_BOX, 40, QString::number(teams)));
    teamsBox.spinButtons = true;
    // The spin buttons move between 1 and 8 teams. The limits belong to the spin buttons; nothing
    // here checks a number that is typed.
    teamsBox.spinMin = 1;
    teamsBox.spinMax = 8;
    edit.panels << Panel(T(1742), {RibbonLabel(T(130)), teamsBox, RibbonSeparator(),
                                   RibbonButton(ID_TEAMS_IN_ID_ORDER, T(1503), 28),
                                   RibbonButton(ID_TEAMS_BY_ID, T(1504), 29),
                                   RibbonButton(ID_TEAMS_AT_RANDOM, T(1505), 30)});
    edit.panels << Panel(
        T(1756), {RibbonButton(ID_NEW_CLASS, T(1758), -1, 9), RibbonButton(ID_DELETE_PUPIL, T(707)),
                  RibbonButton(ID_CLOSE_PUPIL_GAPS, T(125)), RibbonButton(ID_CLEAR_HANDSETS, T(1129))});
    m_model.categories << edit;

    // Unlike the analysis window's View tab, this one uses the handsets strips. The layout buttons
    // therefore have the same numbers as the hidden entries of the Handsets tab: 18 for names, 19
    // for the game and 17 for chips.
    CRibbonCategory view =
        NewCategory(QStringLiteral("cr_view"), 700, kStripHandsetsSmall, kStripHandsetsLarge,
                    RibbonContext::Register, QStringLiteral("ribbon_cr_view.html"));
    view.hidden << RibbonHidden(ID_SET_SHOW_ANALYSIS, 3, T(1009))
                << RibbonHidden(ID_SET_AS_GAME_RESULTS, 13, T(1008));
    view.panels << Panel(T(1004), {RibbonButton(ID_REGISTER_LAYOUT_NAMES, T(1024), 18),
                                   RibbonButton(ID_REGISTER_LAYOUT_GAME, T(1008), 19),
                                   RibbonButton(ID_REGISTER_LAYOUT_CHIPS, T(1007), 17)});
    view.panels << Panel(T(600), {RibbonCheckBox(ID_VIEW_STATUS_BAR, T(720)),
                                  RibbonCheckBox(ID_VIEW_SIDE_PANES, T(721)),
                                  RibbonCheckBox(ID_VIEW_FLOATING_TOOLBAR, T(722))});
    m_model.categories << view;

    CRibbonCategory handsets =
        NewCategory(QStringLiteral("cr_handsets"), 1018, kStripHandsetsSmall, kStripHandsetsLarge,
                    RibbonContext::Register, QStringLiteral("ribbon_cr_handsets.html"));
    // The sign-in modes name a small picture alone; collecting data, which ends the panel, has a
    // large one as well.
    handsets.panels << Panel(T(1765), {RibbonButton(ID_SIGN_IN_STANDBY, T(1733), 20),
                                       RibbonButton(ID_SIGN_IN_ENTER_NAMES, T(1734), 21),
                                       RibbonButton(ID_SIGN_IN_PICK_NAME, T(1735), 22),
                                       RibbonButton(ID_SIGN_IN_CHOOSE_TEAM, T(1736), 23),
                                       RibbonButton(ID_SIGN_IN_BEAT_BUZZER, T(1737), 24),
                                       RibbonButton(ID_SIGN_IN_HANDSET_STATUS, T(1740), 27),
                                       RibbonButton(ID_COLLECT_DATA, T(1741), 42, 15)});
    handsets.panels << Panel(T(1111), {RibbonCheckBox(ID_REMEMBER_HANDSETS, T(1135)),
                                       RibbonCheckBox(ID_IDENTIFY_BY_CODE, T(1136))});
    // Usable here with its picture numbers unchanged because this category was made with the
    // handsets strips.
    handsets.panels << ApplicationPanel();
    m_model.categories << handsets;
}
