// The categories of the activity window: Edit, Tools, Insert, Layout, Format, View, Handsets.

#include "ui/FrameApp.h"
#include "ui/Ribbon.h"
#include "ui/framework/RibbonIcons.h"

namespace {

CRibbonPanel Panel(const CRibbonText& title, const QList<CRibbonElement>& elements) {
    return {title, elements};
}

CRibbonElement MenuOnly(CRibbonElement e, const QList<CRibbonElement>& subs) {
    e.defaultCommand = false;
    e.subItems = subs;
    return e;
}

CRibbonElement WithSubs(CRibbonElement e, const QList<CRibbonElement>& subs) {
    e.subItems = subs;
    return e;
}

CRibbonElement WithMenu(CRibbonElement e, const QList<CRibbonElement>& items) {
    e.popupMenu = true;
    e.subItems = items;
    return e;
}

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
    g.pictureGroups.append({CRibbonText(), 0, 0, pictures});
    return g;
}

QList<CRibbonElement> Buttons(const QList<QPair<UINT, int>>& idAndImage) {
    QList<CRibbonElement> out;
    for (const auto& [id, image] : idAndImage)
        out << RibbonButton(id, CRibbonText(), image);
    return out;
}

} // namespace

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

void CZephkoraRibbon::AddEditCategory() {
    CRibbonCategory c = NewCategory(QStringLiteral("edit"), 500, kStripActivitySmall, kStripActivityLarge,
                                    RibbonContext::Activity, QStringLiteral("ribbon_edit.html"));
    c.panels << Panel(T(501), {RibbonButton(57643, T(502), 13, 7), RibbonButton(57644, T(503), 14, 8)});
    c.panels << Panel(T(507), {RibbonButton(57635, T(504), 11), RibbonButton(57634, T(505), 12),
                               WithSubs(RibbonButton(57637, T(506), 10, 5),
                                        {RibbonButton(8311, T(508)), RibbonButton(8310, T(509)),
                                         RibbonButton(40238, T(510))})});
    c.panels << Panel(T(511), {RibbonButton(8303, T(512), 9, 15), RibbonButton(8304, T(513), 9, 16),
                               RibbonCheckBox(8305, T(514)), RibbonCheckBox(8306, T(515)),
                               RibbonCheckBox(8307, T(516))});
    c.panels << Panel(T(517),
                      {RibbonButton(8349, T(518)), RibbonButton(8350, T(519)), RibbonButton(8351, T(520)),
                       RibbonButton(8352, T(523)), RibbonButton(8353, T(524)), RibbonButton(8201, T(526)),
                       RibbonSeparator(), RibbonButton(8354, T(521)), RibbonButton(8355, T(522)),
                       RibbonButton(33237, T(525))});
    m_model.categories << c;
}

CRibbonElement CZephkoraRibbon::BuildPenButton(UINT id) const {
    CRibbonElement pen = CMFCRibbonColorButton2::Describe(id, T(602), true, 50, -1);
    pen.defaultCommand = true;
    AddColourGroups(pen, CRibbonText());
    pen.subItemsBelow = true;
    pen.subItems << ProgramGallery(id + 1, T(1213), 45, -1, 1, RibbonLineWidthPictures());
    pen.subItems << ProgramGallery(id + 2, T(1214), 67, -1, 3, {});
    return pen;
}

void CZephkoraRibbon::AddToolsCategory() {
    CRibbonCategory c = NewCategory(QStringLiteral("tools"), 600, kStripActivitySmall, kStripActivityLarge,
                                    RibbonContext::Activity, QStringLiteral("ribbon_tools.html"));
    CRibbonElement highlighter = ProgramGallery(8207, T(603), 51, -1, 2, {}, true);
    CRibbonElement shapes = StripGallery(8209, T(604), 73, -1, 208, 20, 4, true);
    shapes.selected = 0;
    CRibbonElement camera = RibbonGallery(8462, T(624), 135);
    CRibbonElement textStyle = StripGallery(8015, T(606), 53, 21, 196, 64, 4, true);
    textStyle.selected = 0;
    c.panels << Panel(T(601), {RibbonButton(8011, T(608), 49), BuildPenButton(8062), highlighter, shapes,
                               RibbonButton(8016, T(605), 54), camera, textStyle});
    c.panels << Panel(T(607), {RibbonButton(32774, T(608), -1, 0), RibbonButton(32775, T(609), -1, 10),
                               RibbonButton(32959, T(610), -1, 11), RibbonButton(32960, T(611), -1, 12)});

    QList<CRibbonElement> speeds, durations;
    for (int k = 1; k <= 5; ++k) {
        speeds << RibbonButton(8610 + UINT(k), L(QString::number(k)));
        durations << RibbonButton(8620 + UINT(k), L(QString::number(k)));
    }
    c.panels << Panel(T(612), {RibbonButton(8029, T(613), 48), RibbonButton(33162, T(614), 4),
                               RibbonButton(33208, T(615), 5), RibbonButton(33209, T(616), 6),
                               RibbonButton(33211, T(618), 8), RibbonButton(33210, T(617), 7),
                               RibbonSeparator(), RibbonLabel(T(619)), RibbonGroup(speeds), RibbonSeparator(),
                               RibbonLabel(T(620)), RibbonGroup(durations)});
    c.panels << Panel(T(621),
                      {RibbonButton(8294, T(622), 126), Held(RibbonEditBox(8295, 60, QStringLiteral("1:00"))),
                       RibbonButton(8296, T(623), 127), RibbonButton(8300, L("0:30"), 128),
                       RibbonButton(8297, L("1:00"), 129), RibbonButton(8298, L("2:00"), 130),
                       RibbonButton(8299, L("5:00"), 131), RibbonButton(8301, L("10:00"), 132),
                       RibbonButton(8302, L("15:00"), 133)});
    const QList<QPair<UINT, int>> hidden = {
        {8204, 45},  {8205, 67},  {40171, 19}, {40216, 37}, {40215, 147}, {40214, 147}, {11099, 37},
        {8535, 139}, {8540, 140}, {8541, 141}, {8542, 142}, {8543, 143},  {8544, 144},  {8545, 145},
        {8546, 146}, {11000, 73}, {11004, 77}, {11005, 78}, {11006, 79},  {11007, 80},  {11009, 82},
        {11010, 83}, {11011, 84}, {11012, 85}, {11013, 86}, {11014, 87},  {11015, 88}};
    for (const auto& [id, image] : hidden)
        c.hidden << RibbonHidden(id, image);
    for (UINT id = 11100; id <= 11115; ++id)
        c.hidden << RibbonRecentColourButton(id);
    m_model.categories << c;
}

void CZephkoraRibbon::AddInsertCategory() {
    CRibbonCategory c = NewCategory(QStringLiteral("insert"), 800, kStripActivitySmall, kStripActivityLarge,
                                    RibbonContext::Activity, QStringLiteral("ribbon_insert.html"));
    c.panels << Panel(T(833), {MenuOnly(RibbonButton(8251, T(1401), -1, 1),
                                        {RibbonButton(8243, T(801), 56), RibbonButton(8240, T(802), 57),
                                         RibbonButton(8241, T(803), 58), RibbonButton(8242, T(804), 59),
                                         RibbonButton(8356, T(805), 55)}),
                               MenuOnly(RibbonButton(8250, T(506), -1, 2),
                                        {RibbonButton(8233, T(801), 56), RibbonButton(8230, T(802), 57),
                                         RibbonButton(8231, T(803), 58), RibbonButton(8232, T(804), 59),
                                         RibbonButton(8357, T(805), 55)}),
                               RibbonButton(8346, T(806), -1, 3)});

    // The built-in effects only, counted now: the activity's own sounds never appear here.
    QList<CRibbonElement> sounds = {RibbonButton(8597, T(807), 15), RibbonButton(8324, T(812))};
    const int count = CFrameApp::Instance().GetSoundCount();
    for (int i = 0; i < count; ++i)
        sounds << RibbonButton(8325 + UINT(i), CRibbonText::Sound(i + 1));
    c.panels << Panel(T(834),
                      {MenuOnly(RibbonButton(8286, T(800), 16, 17), sounds), RibbonButton(8289, T(808), 0),
                       RibbonButton(8287, T(809), 1), RibbonButton(8288, T(810), 2)});
    c.panels << Panel(T(811), {RibbonButton(8285, T(800), 17, 6),
                               Held(RibbonEditBox(8308, 220, QStringLiteral("http://"))),
                               RibbonButton(8309, T(506), 10), RibbonButton(8598, T(1401), 15),
                               RibbonButton(8319, T(707), 37)});
    m_model.categories << c;
}

void CZephkoraRibbon::AddLayoutCategory() {
    CRibbonCategory c = NewCategory(QStringLiteral("layout"), 1618, kStripActivitySmall, kStripActivityLarge,
                                    RibbonContext::Activity, QStringLiteral("ribbon_layout.html"));
    CRibbonElement pageLabel = RibbonLabel(L(QStringLiteral("     ")) + T(1100));
    pageLabel.oneLine = true;
    c.panels << Panel(T(705), {RibbonButton(8575, T(724), 149), RibbonButton(8264, T(706), 96),
                               RibbonButton(8265, T(707), 97), pageLabel,
                               RibbonGroup(Buttons({{8000, 104}, {8002, 105}, {8003, 106}, {8001, 107}}))});
    c.panels << Panel(T(708), {RibbonButton(8045, T(709), 34), RibbonButton(8046, T(712), 27),
                               RibbonButton(8047, T(713), 30), RibbonButton(8259, T(718), 23),
                               RibbonButton(8048, T(710), 28), RibbonButton(8049, T(711), 29),
                               RibbonButton(8260, T(714), 112), RibbonButton(8261, T(715), 115),
                               RibbonLabel(L(QStringLiteral("  "))), RibbonButton(8262, T(716), 113),
                               RibbonButton(8263, T(717), 114)});
    m_model.categories << c;
}

void CZephkoraRibbon::AddFormatCategory() {
    CRibbonCategory c = NewCategory(QStringLiteral("format"), 929, kStripActivitySmall, kStripActivityLarge,
                                    RibbonContext::Activity, QStringLiteral("ribbon_format.html"));
    // The schemes are rebuilt before their gallery is filled.
    if (m_services.buildColourSchemes)
        m_services.buildColourSchemes();
    CRibbonElement schemes = ProgramGallery(
        8061, T(901), 136, 4, 6, m_services.schemePictures ? m_services.schemePictures() : QList<QImage>());
    schemes.held = true;

    CRibbonElement shading = RibbonGallery(8065, T(904), 46);
    shading.buttonMode = true;
    shading.perRow = 4;
    shading.held = true;
    if (m_services.shadingPictures)
        shading.pictureGroups = m_services.shadingPictures();
    CRibbonElement wall = CMFCRibbonColorButton2::Describe(8358, T(902), true, 25, 13);
    wall.subItems << shading;
    wall.subItemsBelow = true;
    AddColourGroups(wall, CRibbonText());
    wall.held = true;
    c.panels << Panel(T(900), {schemes, wall});

    auto lineColour = [this](UINT id, int text, int image) {
        CRibbonElement b = CMFCRibbonColorButton2::Describe(id, T(text), false, image, -1);
        AddColourGroups(b, CRibbonText());
        b.hasAutomatic = true;
        b.automaticLabel = T(930);
        b.automaticColour = COLORREF(kNoColour);
        b.held = true;
        return b;
    };
    CRibbonElement widths = ProgramGallery(8082, T(910), 45, -1, 1, RibbonLineWidthPictures());
    widths.held = true;
    CRibbonElement styles = ProgramGallery(8083, T(911), 67, -1, 1, {});
    styles.held = true;
    CRibbonElement slider;
    slider.kind = RibbonKind::Slider;
    slider.id = 8084;
    slider.text = CRibbonText::None();
    slider.width = 50;
    slider.rangeMin = 0;
    slider.rangeMax = 255;
    slider.pageSize = 26;
    slider.zoomButtons = true;
    slider.position = 0;
    slider.held = true;
    CRibbonElement align = MenuOnly(RibbonButton(8223, T(1800), 100),
                                    {RibbonButton(8253, T(1612), 101), RibbonButton(8254, T(1613), 102),
                                     RibbonButton(8255, T(1610), 100), RibbonButton(8256, T(1611), 103)});
    CRibbonElement flip = MenuOnly(RibbonButton(8222, T(1801), 98),
                                   {RibbonButton(8257, T(1802), 98), RibbonButton(8258, T(1803), 99)});
    c.panels << Panel(
        T(907),
        {lineColour(8080, 908, 22), lineColour(8081, 909, 21), widths, styles, RibbonLabel(T(912)), slider,
         RibbonGroup({RibbonButton(8214, T(1819), 60), RibbonButton(8217, T(1820), 61),
                      RibbonButton(8215, T(1821), 62), RibbonButton(8218, T(1822), 63)}),
         RibbonGroup({RibbonButton(8220, T(1804), 64), RibbonButton(8221, T(1805), 65), align, flip})});

    CRibbonElement shape = Held(StripGallery(8024, T(913), 24, -1, 196, 64, 4, false));
    CRibbonElement style = Held(StripGallery(8078, T(914), 45, -1, 2003, 64, 1, false, T(914)));
    style.subItems << Held(StripGallery(8076, T(932), 45, -1, 2003, 64, 1, false));
    style.subItemsBelow = true;
    CRibbonElement border = Held(StripGallery(8077, T(917), 47, -1, 197, 64, 4, false));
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
    CRibbonElement placement = Held(StripGallery(8323, T(926), 134, -1, 8348, 48, 1, false));
    CRibbonElement font;
    font.kind = RibbonKind::FontBox;
    font.id = 8053;
    font.text = CRibbonText::None();
    font.width = 150;
    font.miniToolbarWidth = 55;
    font.held = true;
    CRibbonElement size;
    size.kind = RibbonKind::ComboBox;
    size.id = 8054;
    size.text = CRibbonText::None();
    size.width = 55;
    size.miniToolbarWidth = 35;
    size.items << T(927) << T(928);
    for (const char* s : {"14", "18", "22", "26", "30", "36", "42", "48", "56", "64", "72", "96"})
        size.items << L(QString::fromLatin1(s));
    size.selected = 0;
    size.held = true;
    c.panels << Panel(T(931),
                      {shape, style, border, tileColour(8071, 909, 21, 8070, 21),
                       tileColour(8073, 920, 22, 8072, 22), tileColour(8075, 923, 20, 8074, 21), placement,
                       RibbonGroup({font, size}),
                       RibbonGroup(Buttons({{8058, 38}, {8059, 39}, {8055, 41}, {8057, 42}, {8056, 43}}))});
    m_model.categories << c;
}

void CZephkoraRibbon::AddViewCategory() {
    CRibbonCategory c = NewCategory(QStringLiteral("view"), 700, kStripActivitySmall, kStripActivityLarge,
                                    RibbonContext::Activity, QStringLiteral("ribbon_view.html"));
    c.panels << Panel(T(701), {RibbonButton(8040, T(702), 108, 22), RibbonButton(8041, T(703), 109),
                               RibbonButton(8042, T(704), 110), RibbonButton(8461, T(723), 111)});
    c.panels << Panel(
        T(600), {RibbonCheckBox(8370, T(720)), RibbonCheckBox(8371, T(721)), RibbonCheckBox(8372, T(722))});
    m_model.categories << c;
}

namespace {

CRibbonPanel ApplicationPanel() {
    return {T(124),
            {RibbonButton(8089, T(362), 7), RibbonButton(8596, T(1013), 7), RibbonButton(8466, T(316), 15),
             RibbonButton(8626, L(QStringLiteral("Kelvane2 Update")), 14)}};
}

} // namespace

void CZephkoraRibbon::AddHandsetsCategory() {
    CRibbonCategory c =
        NewCategory(QStringLiteral("handsets"), 1018, kStripHandsetsSmall, kStripHandsetsLarge,
                    RibbonContext::Activity, QStringLiteral("ribbon_handsets.html"));
    c.hiddenFirst = true;
    for (const auto& [id, image] :
         QList<QPair<UINT, int>>{{8268, 36}, {8269, 37}, {8270, 38}, {8468, 17}, {8469, 19}, {8470, 18}})
        c.hidden << RibbonHidden(id, image);
    CRibbonElement start = RibbonButton(33316, T(1001), 0, 0);
    start.alwaysLarge = true;
    c.panels << Panel(T(1000),
                      {start, RibbonButton(33317, T(1002), 1, 1), RibbonButton(33318, T(1003), 10, 4)});
    c.panels << Panel(
        T(1020),
        {WithMenu(RibbonButton(8362, T(1753), 16, 6),
                  {RibbonButton(8470, T(1024)), RibbonButton(8469, T(1008)), RibbonButton(8468, T(1007))}),
         WithMenu(RibbonButton(33334, T(1009), 3, 3),
                  {RibbonButton(8268, T(1101)), RibbonButton(8269, T(1102)), RibbonButton(8270, T(1103))})});
    c.panels << Panel(
        T(1700) + L(QStringLiteral(" / ")) + T(1701),
        {WithMenu(RibbonButton(33335, T(1004), 2, 2),
                  {RibbonButton(40134, T(1005)), RibbonButton(40135, T(1006)), RibbonButton(40136, T(1007))}),
         RibbonButton(8523, T(1025), -1, 10)});
    c.panels << Panel(T(1751), {RibbonButton(8518, T(1745), 43), RibbonButton(8519, T(1746), 44),
                                RibbonLabel(CRibbonText()), RibbonButton(8520, T(1747), 45),
                                RibbonButton(8521, T(1748), 46), RibbonButton(8522, T(1749), 47)});
    c.panels << ApplicationPanel();
    m_model.categories << c;
}

// ---- analysis and class-register windows ----

void CZephkoraRibbon::AddAnalysisCategories() {
    CRibbonCategory edit =
        NewCategory(QStringLiteral("an_edit"), 500, kStripHandsetsSmall, kStripHandsetsLarge,
                    RibbonContext::Analysis, QStringLiteral("ribbon_an_edit.html"));
    edit.panels << Panel(T(507), {RibbonButton(57634, T(505), 40, 12), RibbonButton(57637, T(506), 39, 11)});
    edit.panels << Panel(T(1107), {RibbonLabel(T(348)), Held(RibbonEditBox(8452, 175, QString(""))),
                                   RibbonButton(8453, T(100), -1, 18), RibbonSeparator(),
                                   RibbonButton(8451, T(162), -1, 17), RibbonButton(8599, T(1991), -1, 19),
                                   RibbonButton(8600, T(1992), -1, 20)});
    m_model.categories << edit;

    CRibbonCategory view =
        NewCategory(QStringLiteral("an_view"), 700, kStripActivitySmall, kStripActivityLarge,
                    RibbonContext::Analysis, QStringLiteral("ribbon_an_view.html"));
    view.panels << Panel(T(1004), {RibbonButton(8268, T(1101), 119), RibbonButton(8269, T(1102), 120),
                                   RibbonButton(8270, T(1103), 121)});
    view.panels << Panel(T(1104), {RibbonButton(8272, T(1105), 118), RibbonButton(8271, T(1125), 117),
                                   RibbonButton(8275, T(1106), 122)});
    view.panels << Panel(
        T(217),
        {RibbonButton(8583, T(1139), 148),
         RibbonButton(8584, T(1140) + L(QStringLiteral(" (")) + T(1101) + L(QStringLiteral(")")), 150),
         RibbonButton(8585, T(1140) + L(QStringLiteral(" (")) + T(1102) + L(QStringLiteral(")")), 151)});
    view.panels << Panel(T(1111), {RibbonCheckBox(8273, T(1112)), RibbonCheckBox(8274, T(1113))});
    // The analysis document's correlation command: two questions of the polls and quizzes crossed.
    view.panels << Panel(T(1009), {RibbonButton(8586, T(1138), 152)});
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
    edit.hidden << RibbonHidden(8567, 35, T(707)) << RibbonHidden(8601, 48, T(1991))
                << RibbonHidden(8602, 49, T(1992));
    edit.panels << Panel(T(507), {RibbonButton(57634, T(505), 40, 12), RibbonButton(57637, T(506), 39, 11)});
    edit.panels << Panel(T(1755), {RibbonButton(8488, T(1871), -1, 13), RibbonButton(8487, T(162), -1, 14)});
    edit.panels << Panel(T(1107), {RibbonLabel(T(348)), Held(RibbonEditBox(8454, 175, QString(""))),
                                   RibbonButton(8455, T(100), -1, 18), RibbonSeparator(),
                                   RibbonButton(8492, T(162), -1, 17), RibbonButton(8605, T(1991), -1, 19)});
    // The teams box starts with the session's number of teams.
    const int teams = m_services.teamCount ? m_services.teamCount() : 0;
    CRibbonElement teamsBox = Held(RibbonEditBox(8482, 40, QString::number(teams)));
    teamsBox.spinButtons = true;
    teamsBox.spinMin = 1;
    teamsBox.spinMax = 8;
    edit.panels << Panel(T(1742),
                         {RibbonLabel(T(130)), teamsBox, RibbonSeparator(), RibbonButton(8479, T(1503), 28),
                          RibbonButton(8480, T(1504), 29), RibbonButton(8481, T(1505), 30)});
    edit.panels << Panel(T(1756), {RibbonButton(8591, T(1758), -1, 9), RibbonButton(8594, T(707)),
                                   RibbonButton(8592, T(125)), RibbonButton(8593, T(1129))});
    m_model.categories << edit;

    CRibbonCategory view =
        NewCategory(QStringLiteral("cr_view"), 700, kStripHandsetsSmall, kStripHandsetsLarge,
                    RibbonContext::Register, QStringLiteral("ribbon_cr_view.html"));
    view.hidden << RibbonHidden(8570, 3, T(1009)) << RibbonHidden(8595, 13, T(1008));
    view.panels << Panel(T(1004), {RibbonButton(8470, T(1024), 18), RibbonButton(8469, T(1008), 19),
                                   RibbonButton(8468, T(1007), 17)});
    view.panels << Panel(
        T(600), {RibbonCheckBox(8370, T(720)), RibbonCheckBox(8371, T(721)), RibbonCheckBox(8372, T(722))});
    m_model.categories << view;

    CRibbonCategory handsets =
        NewCategory(QStringLiteral("cr_handsets"), 1018, kStripHandsetsSmall, kStripHandsetsLarge,
                    RibbonContext::Register, QStringLiteral("ribbon_cr_handsets.html"));
    handsets.panels << Panel(T(1765), {RibbonButton(8471, T(1733), 20), RibbonButton(8472, T(1734), 21),
                                       RibbonButton(8473, T(1735), 22), RibbonButton(8474, T(1736), 23),
                                       RibbonButton(8475, T(1737), 24), RibbonButton(8478, T(1740), 27),
                                       RibbonButton(8483, T(1741), 42, 15)});
    handsets.panels << Panel(T(1111), {RibbonCheckBox(8566, T(1135)), RibbonCheckBox(8564, T(1136))});
    handsets.panels << ApplicationPanel();
    m_model.categories << handsets;
}
