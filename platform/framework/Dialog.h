#pragma once
// Dialogs built from a resource description: the dialog's size in dialog units, its font, and its
// controls with ids, kinds and rectangles. The controls are found by id; buttons route their clicks
// to the dialog's command handlers, OK and Cancel end the dialog.

#include "platform/Geometry.h"
#include "platform/framework/MessageBox.h"
#include "platform/framework/Wnd.h"

#include <QDialog>
#include <QFont>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <functional>

// The id of controls nothing refers to.
constexpr int IDC_STATIC = -1;

enum class DlgItemKind {
    Static, // a text label
    Frame,  // a static frame (drawing areas)
    Edit,   // single-line, or multi-line with DlgStyle::MultiLine
    PushButton,
    DefPushButton, // the button Enter presses
    CheckBox,
    RadioButton,  // consecutive radio buttons form a group; DlgStyle::Group starts a new one
    DropDownList, // a combo box without an edit field
    DropDown,     // a combo box with an edit field
    ListBox,
    GroupBox,
    ProgressBar,
};

namespace DlgStyle {
constexpr DWORD MultiLine = 0x0001;
constexpr DWORD Password = 0x0002;
constexpr DWORD ReadOnly = 0x0004;
constexpr DWORD Centre = 0x0008;
constexpr DWORD Right = 0x0010;
constexpr DWORD Group = 0x0020;
constexpr DWORD VScroll = 0x0040;
constexpr DWORD Disabled = 0x0080;
constexpr DWORD Hidden = 0x0100;
constexpr DWORD Sort = 0x0200;
} // namespace DlgStyle

// Control notification codes delivered to OnNotify handlers (clicks go to the command handlers).
constexpr UINT BN_CLICKED = 0;
constexpr UINT CBN_SELCHANGE = 1;
constexpr UINT LBN_SELCHANGE = 1;
constexpr UINT LBN_DBLCLK = 2;
constexpr UINT CBN_EDITCHANGE = 5;
constexpr UINT EN_CHANGE = 0x0300;

struct DlgItem {
    int id = IDC_STATIC;
    DlgItemKind kind = DlgItemKind::Static;
    CRect rect;   // dialog units: left, top, right, bottom (x, y, x + width, y + height)
    QString text; // caption, or initial text
    DWORD style = 0;

    static DlgItem Make(int id, DlgItemKind kind, int x, int y, int cx, int cy,
                        const QString& text = QString(), DWORD style = 0) {
        return {id, kind, CRect(x, y, x + cx, y + cy), text, style};
    }
};

struct DlgTemplate {
    int cx = 0; // client size in dialog units
    int cy = 0;
    QString caption;
    QString fontName = QStringLiteral("MS Shell Dlg");
    int pointSize = 8;
    QList<DlgItem> items;
};

// Rounded a * b / c, halves away from zero, as the platform's multiply-divide does.
int MulDiv(int a, int b, int c);
// The font of a dialog description, sized for the screen as the platform sizes dialog fonts.
QFont DialogFont(const QString& name, int pointSize);
// The dialog base units of a font: average character width and character height in pixels.
CSize DialogBaseUnits(const QFont& font);
// Dialog units to pixels: x by base width / 4, y by base height / 8, each edge rounded on its own.
CRect MapDialogRect(const CRect& dialogUnits, CSize baseUnits);

class CDialog : public QDialog, public CWnd {
    Q_OBJECT
public:
    // Builds the dialog and its controls from the description.
    explicit CDialog(const DlgTemplate& description, QWidget* parent = nullptr);
    ~CDialog() override;

    // OnInitDialog once, then the dialog runs modally; answers the value given to EndDialog (IDOK,
    // IDCANCEL, ...).
    virtual int DoModal();
    void EndDialog(int result);
    virtual bool OnInitDialog() { return true; }
    virtual void OnOK() { EndDialog(IDOK); }
    virtual void OnCancel() { EndDialog(IDCANCEL); }

    // The control of an id, or null.
    QWidget* GetDlgItem(int id) const { return m_items.value(id); }
    template <class T> T* GetDlgItem(int id) const { return qobject_cast<T*>(GetDlgItem(id)); }
    QString GetDlgItemText(int id) const;
    void SetDlgItemText(int id, const QString& text);
    // 0 unchecked, 1 checked.
    void CheckDlgButton(int id, int check);
    int IsDlgButtonChecked(int id) const;
    // Checks one radio button of first..last and clears the others.
    void CheckRadioButton(int first, int last, int checked);

    // A handler for a control's notification (selection or text changes).
    void OnNotify(int id, UINT code, std::function<void()> handler);

    CSize GetBaseUnits() const { return m_baseUnits; }
    CRect MapDialogRect(const CRect& dialogUnits) const { return ::MapDialogRect(dialogUnits, m_baseUnits); }

    void accept() override { OnOK(); }
    void reject() override { OnCancel(); }

    // The width a control needs to show its whole text on one line (radio buttons, check boxes,
    // push buttons, group boxes, single-line labels); 0 for other controls.
    static int TextWidthNeeded(const QWidget* control);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void BuildControls(const DlgTemplate& description);
    // Widens the controls whose texts (set from the language files) are longer than the resource
    // made room for, and the dialog with them, so that every text shows whole.
    void FitControlsToTexts();
    bool FitControlToText(QWidget* control);
    QWidget* MakeControl(const DlgItem& item);
    void OnButtonClicked(int id);
    void Notify(int id, UINT code);

    CSize m_baseUnits;
    int m_margin = 0; // the resource's left margin in pixels, kept at the right when widened
    QHash<int, QWidget*> m_items;
    QList<QPointer<QWidget>> m_controls; // every control the resource made, in its order
    QHash<quint64, std::function<void()>> m_notifyHandlers;
    bool m_initDone = false;
};
