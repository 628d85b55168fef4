/*
 * Builds the pieces of the ribbon description and writes them out as text. A label stays a recipe
 * of text ids, literals and sound numbers until Resolve looks the parts up; Describe prints the
 * recipe itself, so the dump needs neither the language texts nor the application object. The
 * small constructors start from the defaults of CRibbonElement, fill in what their kind needs and
 * return the element by value for the builders to adjust. The dump functions then walk from
 * category to panel to element to sub-items, and leave out many settings that are at their default
 * to keep the lines short.
 */
#include "ui/framework/RibbonModel.h"

#include "services/TextHelpers.h"
#include "ui/FrameApp.h"

// Stores only the number. Nothing is looked up here, so a label can be built before any language
// text is loaded.
CRibbonText CRibbonText::Id(int textId) {
    CRibbonText t;
    t.m_parts.append({PartKind::TextId, textId, {}});
    return t;
}

CRibbonText CRibbonText::Literal(const QString& text) {
    CRibbonText t;
    t.m_parts.append({PartKind::Literal, 0, text});
    return t;
}

CRibbonText CRibbonText::Sound(int number) {
    CRibbonText t;
    t.m_parts.append({PartKind::Sound, number, {}});
    return t;
}

// The part list stays empty, so IsEmpty is true for this label too; only IsNone and Describe tell
// it from a default-constructed one.
CRibbonText CRibbonText::None() {
    CRibbonText t;
    t.m_none = true;
    return t;
}

// Works on a copy, so neither operand changes. Joining clears the none mark: None() + T(5) is
// simply text 5, and None() + None() becomes an ordinary empty label.
CRibbonText CRibbonText::operator+(const CRibbonText& other) const {
    CRibbonText t = *this;
    t.m_none = false;
    t.m_parts.append(other.m_parts);
    return t;
}

// Skips literals and sounds, although a sound keeps its number in the same field: L("1:00") +
// T(502) gives 502.
int CRibbonText::FirstTextId() const {
    for (const Part& p : m_parts)
        if (p.kind == PartKind::TextId)
            return p.number;
    return 0;
}

// Looks the parts up on each call and stores nothing. They are joined without a separator, so any
// space between them has to be part of a literal or text. Empty and none labels both give an empty
// string.
QString CRibbonText::Resolve() const {
    QString out;
    for (const Part& p : m_parts) {
        switch (p.kind) {
        case PartKind::TextId:
            out += GetText(p.number);
            break;
        case PartKind::Literal:
            out += p.literal;
            break;
        case PartKind::Sound:
            out += CFrameApp::Instance().GetSoundName(p.number);
            break;
        }
    }
    return out;
}

QString CRibbonText::Describe() const {
    // Has to come before the test for an empty list, because a none label has no parts either and
    // would be reported as "(empty)".
    if (m_none)
        return QStringLiteral("(none)");
    if (m_parts.isEmpty())
        return QStringLiteral("(empty)");
    QStringList parts;
    for (const Part& p : m_parts) {
        switch (p.kind) {
        case PartKind::TextId:
            parts << QStringLiteral("text %1").arg(p.number);
            break;
        case PartKind::Literal:
            parts << '"' + p.literal + '"';
            break;
        case PartKind::Sound:
            parts << QStringLiteral("sound %1").arg(p.number);
            break;
        }
    }
    return parts.join(QStringLiteral(" + "));
}

// The switch has no default, so compilers that check enum switches can warn when a new kind is not
// named here. The return below it covers values outside the enum. These words open the element
// lines of the dump, so changing one changes the dumps.
QString RibbonKindName(RibbonKind kind) {
    switch (kind) {
    case RibbonKind::Button:
        return QStringLiteral("button");
    case RibbonKind::CheckBox:
        return QStringLiteral("check");
    case RibbonKind::Gallery:
        return QStringLiteral("gallery");
    case RibbonKind::ColourButton:
        return QStringLiteral("colour");
    case RibbonKind::EditBox:
        return QStringLiteral("edit");
    case RibbonKind::ComboBox:
        return QStringLiteral("combo");
    case RibbonKind::FontBox:
        return QStringLiteral("font");
    case RibbonKind::Slider:
        return QStringLiteral("slider");
    case RibbonKind::Label:
        return QStringLiteral("label");
    case RibbonKind::Separator:
        return QStringLiteral("separator");
    case RibbonKind::Group:
        return QStringLiteral("group");
    case RibbonKind::RecentColourButton:
        return QStringLiteral("recent-colour");
    }
    return QString();
}

// The first category with the key wins. The pointer leads into the categories list and must not be
// kept across a change to that list; null means the key is unknown.
const CRibbonCategory* CRibbonModel::FindCategory(const QString& key) const {
    for (const CRibbonCategory& c : categories)
        if (c.key == key)
            return &c;
    return nullptr;
}

// Finds the same first match as FindCategory, but as a position, with -1 for an unknown key.
int CRibbonModel::CategoryIndex(const QString& key) const {
    for (int i = 0; i < categories.size(); ++i)
        if (categories[i].key == key)
            return i;
    return -1;
}

// Also the base of RibbonGallery and RibbonHidden, so a change here reaches them as well. An image
// index of -1 stands for no image.
CRibbonElement RibbonButton(UINT id, const CRibbonText& text, int smallImage, int largeImage) {
    CRibbonElement e;
    e.kind = RibbonKind::Button;
    e.id = id;
    e.text = text;
    e.smallImage = smallImage;
    e.largeImage = largeImage;
    return e;
}

CRibbonElement RibbonCheckBox(UINT id, const CRibbonText& text) {
    CRibbonElement e;
    e.kind = RibbonKind::CheckBox;
    e.id = id;
    e.text = text;
    return e;
}

CRibbonElement RibbonGallery(UINT id, const CRibbonText& text, int smallImage, int largeImage) {
    CRibbonElement e = RibbonButton(id, text, smallImage, largeImage);
    // Must follow the call above, which has set the kind to Button.
    e.kind = RibbonKind::Gallery;
    // A gallery's default command is off until switched on.
    e.defaultCommand = false;
    return e;
}

CRibbonElement RibbonLabel(const CRibbonText& text) {
    CRibbonElement e;
    e.kind = RibbonKind::Label;
    e.text = text;
    return e;
}

CRibbonElement RibbonSeparator() {
    CRibbonElement e;
    e.kind = RibbonKind::Separator;
    return e;
}

// The members are copied into subItems, so a later change to the caller's elements does not reach
// the group.
CRibbonElement RibbonGroup(const QList<CRibbonElement>& members) {
    CRibbonElement e;
    e.kind = RibbonKind::Group;
    e.subItems = members;
    return e;
}

CRibbonElement RibbonEditBox(UINT id, int width, const QString& initialText) {
    CRibbonElement e;
    e.kind = RibbonKind::EditBox;
    e.id = id;
    e.text = CRibbonText::None();
    e.width = width;
    // A null string, the default argument, means that no initial text was given; an empty string
    // that is not null counts as one, and the dump keeps the two apart.
    e.initialText = initialText;
    return e;
}

CRibbonElement RibbonRecentColourButton(UINT id) {
    CRibbonElement e;
    e.kind = RibbonKind::RecentColourButton;
    e.id = id;
    return e;
}

// Nothing in the element itself marks it as hidden. That follows from the builder placing it in
// the hidden list of a category.
CRibbonElement RibbonHidden(UINT id, int smallImage, const CRibbonText& text) {
    return RibbonButton(id, text, smallImage, -1);
}

namespace {

// Prints a missing image as a dash, so small image 12 without a large one appears as "12/-".
QString Index(int i) {
    return i < 0 ? QStringLiteral("-") : QString::number(i);
}

QString Quoted(const QString& s) {
    return '"' + s + '"';
}

} // namespace

// Collects the fields in a list, joins them with spaces and appends the sub-items by recursion.
// RibbonButton(100, T(502), 12) at depth 2 gives four spaces and "button 100 text 502 12/-".
QString DumpRibbonElement(const CRibbonElement& e, int depth) {
    QStringList fields;
    fields << RibbonKindName(e.kind);
    // The constructors of these three kinds set no command id. A dash takes its place, so the
    // label or the settings do not slip into the second column.
    const bool hasId =
        e.kind != RibbonKind::Label && e.kind != RibbonKind::Separator && e.kind != RibbonKind::Group;
    fields << (hasId ? QString::number(e.id) : QStringLiteral("-"));
    if (e.kind != RibbonKind::Separator && e.kind != RibbonKind::Group)
        fields << e.text.Describe();
    if (e.kind == RibbonKind::Button || e.kind == RibbonKind::Gallery || e.kind == RibbonKind::ColourButton)
        fields << Index(e.smallImage) + '/' + Index(e.largeImage);

    switch (e.kind) {
    case RibbonKind::Button:
        // Buttons send their command by default, so only the exception is printed. Galleries start
        // with it off and report the opposite case below.
        if (!e.defaultCommand)
            fields << QStringLiteral("menu-only");
        if (e.popupMenu)
            fields << QStringLiteral("popup-menu");
        if (e.alwaysLarge)
            fields << QStringLiteral("large-always");
        if (!e.description.IsEmpty())
            fields << QStringLiteral("description=") + e.description.Describe();
        break;
    case RibbonKind::Gallery:
        if (e.buttonMode)
            fields << QStringLiteral("button-mode");
        if (e.defaultCommand)
            fields << QStringLiteral("default-on");
        if (e.perRow > 0)
            fields << QStringLiteral("row=%1").arg(e.perRow);
        // A bitmap of 0 marks pictures filled in by the program. Otherwise strip and cell width
        // are shown: bitmap 300 with cells 32 wide and title text 502 gives "pictures=300/32:text
        // 502".
        for (const CRibbonPictureGroup& g : e.pictureGroups) {
            QString group = QStringLiteral("pictures=");
            group +=
                g.bitmap ? QStringLiteral("%1/%2").arg(g.bitmap).arg(g.cellWidth) : QStringLiteral("program");
            if (!g.title.IsEmpty())
                group += ':' + g.title.Describe();
            fields << group;
        }
        // Position 0 is a real selection and -1 means none, hence the test against zero inclusive.
        if (e.selected >= 0)
            fields << QStringLiteral("selected=%1").arg(e.selected);
        break;
    case RibbonKind::ColourButton:
        if (e.simpleLook)
            fields << QStringLiteral("simple");
        if (e.defaultCommand)
            fields << QStringLiteral("default-on");
        // The test also guards first(), which must not be called on an empty list. Only the first
        // title and the number of groups are printed, so a changed colour value does not show in
        // the dump.
        if (!e.colourGroups.isEmpty())
            fields << QStringLiteral("palette=%1/%2")
                          .arg(e.colourGroups.first().title.Describe())
                          .arg(e.colourGroups.size());
        if (e.hasAutomatic)
            fields << QStringLiteral("automatic=") + e.automaticLabel.Describe();
        break;
    case RibbonKind::EditBox:
    case RibbonKind::ComboBox:
    case RibbonKind::FontBox:
        if (e.width > 0)
            fields << QStringLiteral("width=%1").arg(e.width);
        if (e.miniToolbarWidth > 0)
            fields << QStringLiteral("mini=%1").arg(e.miniToolbarWidth);
        if (!e.initialText.isNull())
            fields << QStringLiteral("initial=") + Quoted(e.initialText);
        if (e.spinButtons)
            fields << QStringLiteral("spin=%1..%2").arg(e.spinMin).arg(e.spinMax);
        if (!e.items.isEmpty()) {
            QStringList items;
            for (const CRibbonText& t : e.items)
                items << t.Describe();
            fields << QStringLiteral("items=") + items.join('|');
        }
        if (e.selected >= 0)
            fields << QStringLiteral("selected=%1").arg(e.selected);
        break;
    case RibbonKind::Slider:
        // Slider values are printed even when they are zero, since zero is an ordinary bound or
        // position here.
        fields << QStringLiteral("width=%1 range=%2..%3 page=%4 position=%5")
                      .arg(e.width)
                      .arg(e.rangeMin)
                      .arg(e.rangeMax)
                      .arg(e.pageSize)
                      .arg(e.position);
        if (e.zoomButtons)
            fields << QStringLiteral("zoom");
        break;
    case RibbonKind::Label:
        if (e.oneLine)
            fields << QStringLiteral("one-line");
        break;
    // Check boxes, separators, groups and recent-colour buttons end here, having no settings of
    // their own to print.
    default:
        break;
    }
    if (e.subItemsBelow)
        fields << QStringLiteral("below");
    if (e.held)
        fields << QStringLiteral("held");

    // Each level adds two spaces. The recursion below ends at elements without sub-items.
    QString out = QString(depth * 2, ' ') + fields.join(' ') + '\n';
    for (const CRibbonElement& sub : e.subItems)
        out += DumpRibbonElement(sub, depth + 1);
    return out;
}

QString DumpRibbonCategory(const CRibbonCategory& c) {
    QString out = QStringLiteral("category %1 %2 strips %3/%4 help %5\n")
                      .arg(c.key, c.title.Describe())
                      .arg(c.smallStrip)
                      .arg(c.largeStrip)
                      .arg(c.helpPage.isEmpty() ? QStringLiteral("-") : c.helpPage);
    // Runs once, before or after the panels as hiddenFirst says, so the dump follows the build
    // order. Depth 0 is passed because the prefix already supplies the indent of the element's
    // line.
    auto dumpHidden = [&] {
        for (const CRibbonElement& e : c.hidden)
            out += QStringLiteral("  hidden ") + DumpRibbonElement(e, 0);
    };
    if (c.hiddenFirst)
        dumpHidden();
    for (const CRibbonPanel& p : c.panels) {
        out += QStringLiteral("  panel ") + p.title.Describe() + '\n';
        // Depth 2 means four spaces, one step further in than the panel line.
        for (const CRibbonElement& e : p.elements)
            out += DumpRibbonElement(e, 2);
    }
    if (!c.hiddenFirst)
        dumpHidden();
    return out;
}

// The headings and the recent-files line are written even for empty lists and a zero width, so
// each menu dump has the same outline.
QString DumpRibbonAppMenu(const CRibbonAppMenu& menu) {
    QString out = QStringLiteral("application-menu strips %1/%2\n").arg(menu.smallStrip).arg(menu.largeStrip);
    out += QStringLiteral("  main\n");
    for (const CRibbonElement& e : menu.mainColumn)
        out += DumpRibbonElement(e, 2);
    out += QStringLiteral("  bottom\n");
    for (const CRibbonElement& e : menu.bottomRow)
        out += DumpRibbonElement(e, 2);
    out += QStringLiteral("  recent-files width=%1\n").arg(menu.recentFileWidth);
    return out;
}
