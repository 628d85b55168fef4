#pragma once
// The ribbon as plain data: categories hold panels, panels hold elements, elements may hold
// sub-items. The program's builders describe the whole ribbon this way first; the widgets are made
// from the description afterwards, so the tree can be checked and dumped without a screen.

#include "platform/Types.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

// A label made of language texts (looked up by number when the widgets are made), fixed literals
// and names of built-in sound effects, joined in order.
class CRibbonText {
public:
    CRibbonText() = default;
    static CRibbonText Id(int textId);
    static CRibbonText Literal(const QString& text);
    static CRibbonText Sound(int number);
    // No label at all (edit boxes), as opposed to an empty text.
    static CRibbonText None();

    CRibbonText operator+(const CRibbonText& other) const;
    CRibbonText operator+(const QString& literal) const { return *this + Literal(literal); }

    bool IsNone() const { return m_none; }
    bool IsEmpty() const { return m_parts.isEmpty(); }
    // The first text id, 0 when the label has none.
    int FirstTextId() const;
    // The label in the loaded language.
    QString Resolve() const;
    // The label's recipe: text 502, "1:00", sound 3, (empty), (none); parts joined by " + ".
    QString Describe() const;

private:
    enum class PartKind { TextId, Literal, Sound };
    struct Part {
        PartKind kind;
        int number = 0;
        QString literal;
    };
    QList<Part> m_parts;
    bool m_none = false;
};

enum class RibbonKind {
    Button,
    CheckBox,
    Gallery,
    ColourButton,
    EditBox,
    ComboBox,
    FontBox,
    Slider,
    Label,
    Separator,
    Group,
    RecentColourButton,
};

QString RibbonKindName(RibbonKind kind);

// A picture group of a gallery: a titled run of pictures cut from one strip.
struct CRibbonPictureGroup {
    CRibbonText title;
    int bitmap = 0;    // the strip the pictures stand for; 0 when filled by the program
    int cellWidth = 0; // width of one picture in the strip
    QList<QImage> pictures;
};

// A titled group of colours in a colour button's palette.
struct CRibbonColourGroup {
    CRibbonText title;
    QList<COLORREF> colours;
};

struct CRibbonElement {
    RibbonKind kind = RibbonKind::Button;
    UINT id = 0;
    CRibbonText text;
    int smallImage = -1;
    int largeImage = -1;

    // Buttons: a click on the main part sends the command (off: any click opens the drop-down).
    bool defaultCommand = true;
    // The sub-items form a pop-up menu of plain text items.
    bool popupMenu = false;
    // The large image is kept in every panel size.
    bool alwaysLarge = false;
    // Shown under an application-menu sub-item.
    CRibbonText description;
    QList<CRibbonElement> subItems;
    // Sub-items that sit below a gallery's pictures or a colour button's palette.
    bool subItemsBelow = false;

    // Galleries.
    bool buttonMode = false;
    int perRow = 0;
    int selected = -1;
    QList<CRibbonPictureGroup> pictureGroups;

    // Colour buttons.
    bool simpleLook = false;
    QList<CRibbonColourGroup> colourGroups;
    int columns = 0;
    int boxSize = 16;
    CRibbonText moreColoursLabel; // the entry for further colours; none when empty
    bool hasAutomatic = false;
    CRibbonText automaticLabel;
    COLORREF automaticColour = COLORREF(kNoColour);

    // Edit, combo and font boxes.
    int width = 0;
    int miniToolbarWidth = 0;
    QString initialText;
    QList<CRibbonText> items;
    bool spinButtons = false;
    int spinMin = 0;
    int spinMax = 0;

    // Slider.
    int rangeMin = 0;
    int rangeMax = 0;
    int pageSize = 0;
    int position = 0;
    bool zoomButtons = false;

    // The frame reads or sets this control later.
    bool held = false;
    // Labels: one line.
    bool oneLine = false;
};

struct CRibbonPanel {
    CRibbonText title;
    QList<CRibbonElement> elements;
};

// Which document kind a category belongs to (its tabs are shown only while such a document is
// active).
enum class RibbonContext { Activity, Analysis, Register };

struct CRibbonCategory {
    QString key; // e.g. "edit", "an_view"
    CRibbonText title;
    int smallStrip = 0;
    int largeStrip = 0;
    RibbonContext context = RibbonContext::Activity;
    QString helpPage;
    QList<CRibbonPanel> panels;
    QList<CRibbonElement> hidden;
    // Hidden elements come before the panels in the build order.
    bool hiddenFirst = false;
};

// The application button's menu panel.
struct CRibbonAppMenu {
    int smallStrip = 0;
    int largeStrip = 0;
    QList<CRibbonElement> mainColumn;
    QList<CRibbonElement> bottomRow;
    int recentFileWidth = 0;
};

// A button at the right of the category tabs.
struct CRibbonTabButton {
    CRibbonElement element;
    int strip = 0;
};

struct CRibbonModel {
    CRibbonAppMenu appMenu;
    QList<CRibbonCategory> categories;
    QList<UINT> defaultQuickAccess;
    QList<CRibbonTabButton> tabButtons;

    const CRibbonCategory* FindCategory(const QString& key) const;
    int CategoryIndex(const QString& key) const;
};

// ---- small constructors for the builders ----
CRibbonElement RibbonButton(UINT id, const CRibbonText& text, int smallImage = -1, int largeImage = -1);
CRibbonElement RibbonCheckBox(UINT id, const CRibbonText& text);
CRibbonElement RibbonGallery(UINT id, const CRibbonText& text, int smallImage, int largeImage = -1);
CRibbonElement RibbonLabel(const CRibbonText& text);
CRibbonElement RibbonSeparator();
CRibbonElement RibbonGroup(const QList<CRibbonElement>& members);
CRibbonElement RibbonEditBox(UINT id, int width, const QString& initialText = QString());
CRibbonElement RibbonRecentColourButton(UINT id);
// A hidden element: a button with an empty text and a small image.
CRibbonElement RibbonHidden(UINT id, int smallImage, const CRibbonText& text = CRibbonText());

inline CRibbonText T(int textId) {
    return CRibbonText::Id(textId);
}
inline CRibbonText L(const QString& literal) {
    return CRibbonText::Literal(literal);
}

// ---- the dump ----
// One line per category, panel, element and sub-item, indented by depth: kind, command id, label
// recipe, images and the settings that shape the control.
QString DumpRibbonElement(const CRibbonElement& element, int depth);
QString DumpRibbonCategory(const CRibbonCategory& category);
QString DumpRibbonAppMenu(const CRibbonAppMenu& menu);
