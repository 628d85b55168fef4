#pragma once
// The ribbon's controls on Qt widgets. Each control sends its command id through the shared action
// of the command router and shows the enabled and check states its update handler sets.

#include "platform/Types.h"

#include <QComboBox>
#include <QHash>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QToolButton>

class QAbstractButton;
class QAction;
class QSlider;

// Binds a button to the shared action of its command: a click runs the command, the action's
// enabled and check states show on the button, and a text an update handler sets replaces the
// button's own label.
void BindRibbonCommand(QAbstractButton* button, UINT id);
// A menu entry of its own (own text and picture) that runs the command and mirrors its state.
QAction* AddRibbonMenuCommand(QMenu* menu, UINT id, const QString& text, const QIcon& icon = QIcon());
// Runs a command through the router.
void RunRibbonCommand(UINT id);

// The item last chosen, per command id, in the galleries of one window: the ribbon's gallery, the
// floating toolbar's and a context menu's of the same command share it. The window owns it, so a
// new window starts with nothing chosen.
class CGalleryChoices {
public:
    // -1 before anything was chosen.
    int LastChosen(UINT id) const { return m_chosen.value(id, -1); }
    void Remember(UINT id, int index) { m_chosen[id] = index; }

private:
    QHash<UINT, int> m_chosen;
};

// A picture gallery: a button that drops down rows of pictures (button mode). What it chooses is
// remembered in its window's gallery choices, which outlive it.
class CRibbonGallery : public QToolButton {
    Q_OBJECT
public:
    CRibbonGallery(UINT id, CGalleryChoices& choices, QWidget* parent = nullptr);

    UINT GetID() const { return m_id; }
    // On: a click on the button part sends the command and only the arrow opens the pictures.
    void SetDefaultCommand(bool on);
    bool HasDefaultCommand() const { return m_defaultCommand; }
    void SetIconsInRow(int n);
    int GetIconsInRow() const { return m_perRow; }
    void AddGroup(const QString& title, const QList<QImage>& pictures);
    void Clear();
    int GetCount() const;
    QList<QImage> Pictures() const;
    // Selects an item (-1 none) and records it as the command's last chosen item; sends nothing.
    void SelectItem(int index);
    int GetSelectedItem() const { return m_selected; }
    // The item chosen by the user: selected, recorded, then the command runs.
    void ChooseItem(int index);
    // Adds a control below the pictures of the drop-down.
    void AddSubItem(QWidget* widget);
    QMenu* DropDown() const { return m_menu; }
    // The grid of pictures inside the drop-down, and where an item's picture lies in it (empty
    // for an index beyond the items).
    QWidget* PictureGrid() const { return m_grid; }
    QRect ItemRect(int index) const;
    const CGalleryChoices& Choices() const { return m_choices; }

private:
    friend class CRibbonGalleryGrid;
    struct Group {
        QString title;
        QList<QImage> pictures;
    };
    void RebuildGrid();

    UINT m_id;
    CGalleryChoices& m_choices;
    bool m_defaultCommand = false;
    int m_perRow = 4;
    int m_selected = -1;
    QList<Group> m_groups;
    QMenu* m_menu;
    QWidget* m_grid = nullptr;
    QAction* m_gridAction = nullptr;
};

// A colour button: a button whose drop-down is a palette of colour groups, optionally an automatic
// entry and an entry for further colours (the standard colour dialog).
class CRibbonColourButton : public QToolButton {
    Q_OBJECT
public:
    CRibbonColourButton(UINT id, const QIcon& icon, QWidget* parent = nullptr);

    UINT GetID() const { return m_id; }
    void SetDefaultCommand(bool on);
    void AddColourGroup(const QString& title, const QList<COLORREF>& colours);
    void SetColumns(int n);
    int GetColumns() const { return m_columns; }
    void SetColourBoxSize(int size);
    int GetColourBoxSize() const { return m_boxSize; }
    void EnableOtherButton(const QString& label);
    void EnableAutomaticButton(const QString& label, COLORREF automatic);
    // Adds a control below the palette.
    void AddSubItem(QWidget* widget);
    QMenu* DropDown() const { return m_menu; }

    COLORREF GetColor() const { return m_colour; }
    // Stores the colour and redraws.
    void SetColor(COLORREF colour);
    // Stores the colour only: no redraw, no notification.
    void StoreColour(COLORREF colour) { m_colour = colour; }
    // Highlights palette box n (-1: none); the current colour is left as it is.
    void SelectPaletteItem(int index);
    int GetHighlightedItem() const { return m_highlighted; }
    QList<COLORREF> PaletteColours() const;
    // A colour picked by the user: stored, highlighted, then the command runs.
    void ChooseColour(COLORREF colour);
    // Redraws the button's picture with the current colour.
    void Redraw();

    // The shared table of colour names shown as the boxes' tool tips.
    static void SetColourName(COLORREF colour, const QString& name);
    static QString GetColourName(COLORREF colour);

private:
    friend class CRibbonColourGrid;
    struct Group {
        QString title;
        QList<COLORREF> colours;
    };
    void RebuildPalette();

    UINT m_id;
    QIcon m_baseIcon;
    COLORREF m_colour = 0;
    int m_highlighted = -1;
    int m_columns = 6;
    int m_boxSize = 16;
    QList<Group> m_groups;
    QString m_otherLabel;
    bool m_hasAutomatic = false;
    QString m_automaticLabel;
    COLORREF m_automatic = COLORREF(kNoColour);
    QMenu* m_menu;
    QWidget* m_grid = nullptr;
    QAction* m_gridAction = nullptr;
    QAction* m_tailSeparator = nullptr;
    QList<QAction*> m_tail;
    static QHash<COLORREF, QString> s_names;
};

// An edit box without a label; Enter sends its command. Optional spin buttons step a number.
class CRibbonEditBox : public QWidget {
    Q_OBJECT
public:
    CRibbonEditBox(UINT id, int width, QWidget* parent = nullptr);
    UINT GetID() const { return m_id; }
    QString GetEditText() const { return m_edit->text(); }
    void SetEditText(const QString& text) { m_edit->setText(text); }
    void EnableSpinButtons(int min, int max);
    QLineEdit* LineEdit() const { return m_edit; }
    // Steps the number in the box by delta within the spin range.
    void Spin(int delta);

private:
    UINT m_id;
    QLineEdit* m_edit;
    int m_spinMin = 0;
    int m_spinMax = 0;
};

// A combo box with an edit field. The selected item and the edit text are apart: typing changes
// the text, not the selection.
class CRibbonComboBox : public QComboBox {
    Q_OBJECT
public:
    CRibbonComboBox(UINT id, int width, QWidget* parent = nullptr);
    UINT GetID() const { return m_id; }
    void SetWidthInMiniToolbar(int width) { m_miniWidth = width; }
    int GetWidthInMiniToolbar() const { return m_miniWidth; }
    int GetCurSel() const { return currentIndex(); }
    void SelectItem(int index);
    QString GetEditText() const { return currentText(); }
    void SetEditText(const QString& text) { setEditText(text); }

private:
    UINT m_id;
    int m_miniWidth = 0;
};

// The font box: a combo box of installed font families, each drawn in its own typeface.
class CRibbonFontComboBox : public CRibbonComboBox {
    Q_OBJECT
public:
    CRibbonFontComboBox(UINT id, int width, QWidget* parent = nullptr);
    // Scalable (outline) font families installed on the system, in the system's order.
    static QStringList InstalledOutlineFamilies();
    void SetFamilies(const QStringList& families);
    QStringList Families() const;
    bool SelectFamily(const QString& family);
};

// A slider with optional zoom buttons that step it by the page size; moving it sends the command.
class CRibbonSlider : public QWidget {
    Q_OBJECT
public:
    CRibbonSlider(UINT id, int width, QWidget* parent = nullptr);
    UINT GetID() const { return m_id; }
    void SetRange(int min, int max);
    void SetPageSize(int page);
    void SetZoomButtons(bool on);
    void SetPos(int pos, bool redraw = true);
    int GetPos() const;
    QSlider* Slider() const { return m_slider; }
    // A zoom button: moves by one page in the given direction and sends the command.
    void Zoom(int direction);

private:
    UINT m_id;
    QSlider* m_slider;
    QToolButton* m_minus;
    QToolButton* m_plus;
    bool m_setting = false;
};
