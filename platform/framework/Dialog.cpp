/*
 * Builds a dialog's Qt widgets from a template in dialog units and lets code reach them by control
 * id. BuildControls scales the items by the font's base units, while MakeControl creates the
 * widgets and connects their signals to Notify or OnButtonClicked, which look for a handler
 * registered for that id. DoModal runs OnInitDialog before the dialog first opens through it, and
 * showEvent then widens controls whose texts do not fit, so texts set during initialisation are
 * counted.
 */
#include "platform/framework/Dialog.h"

#include "platform/framework/ModalFocus.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <cmath>

namespace {
// Fonts are sized for the screen's logical resolution; without a screen, the platform's usual 96.
int LogicalDpi() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? int(std::lround(screen->logicalDotsPerInchY())) : 96;
}

// The id fills the upper 32 bits and the code the lower ones, so id 5 with code 2 becomes
// 0x500000002 and the same code from two controls gives two keys.
quint64 NotifyKey(int id, UINT code) {
    return (quint64(uint32_t(id)) << 32) | code;
}
} // namespace

// Computes a * b / c in 64 bits, so the product cannot overflow, and rounds halves away from zero:
// MulDiv(-5, 1, 2) takes (5 + 1) / 2 = 3 and returns -3. Division by zero returns -1, which a
// caller cannot tell from a real result of -1.
int MulDiv(int a, int b, int c) {
    if (c == 0)
        return -1;
    const int64_t product = int64_t(a) * b;
    const int64_t half = std::abs(int64_t(c)) / 2;
    const bool negative = (product < 0) != (c < 0);
    const int64_t q = (std::abs(product) + half) / std::abs(int64_t(c));
    return int(negative ? -q : q);
}

QFont DialogFont(const QString& name, int pointSize) {
    QFont font(name);
    // 8 points at 96 dots per inch are 10.67 and become 11 pixels. The lower bound of 1 is there
    // because Qt does not accept a pixel size of zero or less.
    font.setPixelSize(std::max(1, MulDiv(pointSize, LogicalDpi(), 72)));
    return font;
}

CSize DialogBaseUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    const int width =
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // The average width of the 52 letters, rounded: width / 26 is twice the average, and adding 1
    // before halving rounds it. A width of 350 gives 13, then 14 / 2 = 7.
    return CSize((width / 26 + 1) / 2, metrics.height());
}

// A horizontal unit is a quarter of the base width and a vertical one an eighth of the base
// height. With a base of 6 by 13, a right edge of 50 lands at 75 and a bottom of 14 at 23. Edges
// are mapped rather than sizes, so items that share an edge in the template still share it in
// pixels.
CRect MapDialogRect(const CRect& r, CSize base) {
    return CRect(MulDiv(r.left, base.cx, 4), MulDiv(r.top, base.cy, 8), MulDiv(r.right, base.cx, 4),
                 MulDiv(r.bottom, base.cy, 8));
}

CDialog::CDialog(const DlgTemplate& description, QWidget* parent) : QDialog(parent), CWnd(this) {
    BuildControls(description);
}

CDialog::~CDialog() = default;

void CDialog::BuildControls(const DlgTemplate& description) {
    // The controls inherit this font, so the base units must be measured with the same one;
    // otherwise the rectangles would not match the texts in them.
    const QFont font = DialogFont(description.fontName, description.pointSize);
    setFont(font);
    m_baseUnits = DialogBaseUnits(font);
    if (!description.caption.isEmpty())
        setWindowTitle(description.caption);
    const CRect client = ::MapDialogRect(CRect(0, 0, description.cx, description.cy), m_baseUnits);
    setFixedSize(client.Width(), client.Height());

    // The group that the next radio button joins; null when the previous control was not a radio
    // button.
    QButtonGroup* radios = nullptr;
    QList<QWidget*> groupBoxes;
    // -1 stands for no margin found yet. The loop keeps the smallest left edge that is not
    // negative, and FitControlsToTexts later leaves the same space at the right.
    m_margin = -1;
    for (const DlgItem& item : description.items) {
        QWidget* control = MakeControl(item);
        if (!control)
            continue;
        const CRect pixels = ::MapDialogRect(item.rect, m_baseUnits);
        control->setGeometry(pixels.ToQRect());
        if (pixels.left >= 0 && (m_margin < 0 || pixels.left < m_margin))
            m_margin = pixels.left;
        if (item.style & DlgStyle::Disabled)
            control->setEnabled(false);
        if (item.style & DlgStyle::Hidden)
            control->hide();

        if (auto* radio = qobject_cast<QRadioButton*>(control)) {
            // Neighbouring radio buttons in the template form one group, and the Group style or
            // any other kind of control in between starts a new one. Radio, radio, edit, radio
            // therefore makes two groups.
            if (!radios || (item.style & DlgStyle::Group)) {
                radios = new QButtonGroup(this);
                radios->setExclusive(true);
            }
            // All radio buttons have the dialog as their parent, and Qt's automatic exclusion
            // works per parent. Left on, it could tie separate groups together; the button group
            // alone decides here.
            radio->setAutoExclusive(false);
            radios->addButton(radio);
        } else {
            radios = nullptr;
        }
        if (item.kind == DlgItemKind::GroupBox)
            groupBoxes.append(control);
        m_controls.append(control);
        // When an id occurs twice, the first control keeps it. Later ones, and those with
        // IDC_STATIC or 0, are missing from m_items but stay in m_controls, so they are still
        // fitted to their texts.
        if (item.id != IDC_STATIC && item.id != 0 && !m_items.contains(item.id))
            m_items.insert(item.id, control);
    }
    if (m_margin < 0)
        m_margin = 0;
    // Group boxes only frame their neighbours: they stay behind every other control.
    for (QWidget* box : groupBoxes)
        box->lower();
}

// Creates the widget as a child of the dialog, without placing it; an unknown kind gives null,
// which BuildControls skips. Edits get their template text before their signals are connected, so
// that first text sends no EN_CHANGE.
QWidget* CDialog::MakeControl(const DlgItem& item) {
    const int id = item.id;
    const auto alignment = (item.style & DlgStyle::Centre)  ? Qt::AlignHCenter
                           : (item.style & DlgStyle::Right) ? Qt::AlignRight
                                                            : Qt::AlignLeft;
    switch (item.kind) {
    case DlgItemKind::Static: {
        auto* label = new QLabel(item.text, this);
        // A static shows what it is given as it is written: file names, addresses and the web
        // service's words come through here, and a label reading them as mark-up would load the
        // pictures they name from the teacher's disk.
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(alignment | Qt::AlignTop);
        // Wrapping also decides how the label is measured: TextWidthNeeded then asks for the width
        // of its longest word, not of the whole text.
        label->setWordWrap(true);
        return label;
    }
    case DlgItemKind::Frame: {
        auto* frame = new QFrame(this);
        frame->setFrameShape(QFrame::Box);
        return frame;
    }
    case DlgItemKind::Edit: {
        if (item.style & DlgStyle::MultiLine) {
            auto* edit = new QPlainTextEdit(item.text, this);
            edit->setReadOnly(item.style & DlgStyle::ReadOnly);
            edit->setVerticalScrollBarPolicy((item.style & DlgStyle::VScroll) ? Qt::ScrollBarAlwaysOn
                                                                              : Qt::ScrollBarAsNeeded);
            connect(edit, &QPlainTextEdit::textChanged, this, [this, id] { Notify(id, EN_CHANGE); });
            return edit;
        }
        auto* edit = new QLineEdit(item.text, this);
        edit->setAlignment(alignment);
        edit->setReadOnly(item.style & DlgStyle::ReadOnly);
        if (item.style & DlgStyle::Password)
            edit->setEchoMode(QLineEdit::Password);
        connect(edit, &QLineEdit::textChanged, this, [this, id] { Notify(id, EN_CHANGE); });
        return edit;
    }
    case DlgItemKind::PushButton:
    case DlgItemKind::DefPushButton: {
        auto* button = new QPushButton(item.text, this);
        // Qt would otherwise let a push button that gets the focus take over as the default
        // button; this way the template's choice stands.
        button->setAutoDefault(false);
        button->setDefault(item.kind == DlgItemKind::DefPushButton);
        connect(button, &QPushButton::clicked, this, [this, id] { OnButtonClicked(id); });
        return button;
    }
    case DlgItemKind::CheckBox: {
        auto* box = new QCheckBox(item.text, this);
        // The clicked signal does not fire when code changes the check state, so CheckDlgButton
        // and CheckRadioButton do not run the button's command.
        connect(box, &QCheckBox::clicked, this, [this, id] { OnButtonClicked(id); });
        return box;
    }
    case DlgItemKind::RadioButton: {
        auto* radio = new QRadioButton(item.text, this);
        connect(radio, &QRadioButton::clicked, this, [this, id] { OnButtonClicked(id); });
        return radio;
    }
    case DlgItemKind::DropDownList:
    case DlgItemKind::DropDown: {
        auto* combo = new QComboBox(this);
        combo->setEditable(item.kind == DlgItemKind::DropDown);
        if (item.style & DlgStyle::Sort)
            combo->setInsertPolicy(QComboBox::InsertAlphabetically);
        // Qt emits this for changes made by code too: the first item added to an empty list
        // becomes current and calls the CBN_SELCHANGE handler. A handler must cope with being
        // called while the list is being filled.
        connect(combo, &QComboBox::currentIndexChanged, this, [this, id] { Notify(id, CBN_SELCHANGE); });
        if (combo->isEditable())
            connect(combo, &QComboBox::editTextChanged, this, [this, id] { Notify(id, CBN_EDITCHANGE); });
        return combo;
    }
    case DlgItemKind::ListBox: {
        auto* list = new QListWidget(this);
        list->setSortingEnabled(item.style & DlgStyle::Sort);
        connect(list, &QListWidget::currentRowChanged, this, [this, id] { Notify(id, LBN_SELCHANGE); });
        connect(list, &QListWidget::itemDoubleClicked, this, [this, id] { Notify(id, LBN_DBLCLK); });
        return list;
    }
    case DlgItemKind::GroupBox:
        return new QGroupBox(item.text, this);
    case DlgItemKind::ProgressBar: {
        auto* bar = new QProgressBar(this);
        bar->setTextVisible(false);
        bar->setRange(0, 100);
        bar->setValue(0);
        return bar;
    }
    }
    return nullptr;
}

int CDialog::DoModal() {
    // Runs once per object, so a dialog opened a second time keeps the state its controls had. It
    // comes before exec() so that the first showing already has the final texts.
    if (!m_initDone) {
        m_initDone = true;
        OnInitDialog();
    }
    const int result = exec();
    AfxGiveFocusBackToView();
    return result;
}

void CDialog::EndDialog(int result) {
    done(result);
}

// What counts as the text depends on the widget: the current entry for a combo box, the current
// row for a list (empty when there is none), the title for a group box. Button texts come back
// with their & markers. An id without a control gives an empty string.
QString CDialog::GetDlgItemText(int id) const {
    QWidget* w = GetDlgItem(id);
    if (auto* label = qobject_cast<QLabel*>(w))
        return label->text();
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        return edit->text();
    if (auto* edit = qobject_cast<QPlainTextEdit*>(w))
        return edit->toPlainText();
    if (auto* button = qobject_cast<QAbstractButton*>(w))
        return button->text();
    if (auto* combo = qobject_cast<QComboBox*>(w))
        return combo->currentText();
    if (auto* box = qobject_cast<QGroupBox*>(w))
        return box->title();
    if (auto* list = qobject_cast<QListWidget*>(w))
        return list->currentItem() ? list->currentItem()->text() : QString();
    return w ? w->windowTitle() : QString();
}

// The least width at which the control's text is not cut. 0 means there is nothing to fit, and
// FitControlToText then leaves the control as it is.
int CDialog::TextWidthNeeded(const QWidget* control) {
    const QFontMetrics metrics = control->fontMetrics();
    // A single & only marks the shortcut letter and takes no room on the screen.
    auto shown = [](QString text) { return text.remove('&'); };
    if (qobject_cast<const QCheckBox*>(control) || qobject_cast<const QRadioButton*>(control))
        return control->sizeHint().width();
    if (auto* button = qobject_cast<const QPushButton*>(control)) {
        if (button->text().isEmpty())
            return 0;
        const QStyle* style = button->style();
        const int frame = style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
        const int margin = style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
        // The 4 pixels are the gap between icon and text.
        const int icon = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
        return metrics.horizontalAdvance(shown(button->text())) + icon + 2 * (frame + margin);
    }
    if (auto* box = qobject_cast<const QGroupBox*>(control))
        return box->title().isEmpty() ? 0
                                      : metrics.horizontalAdvance(shown(box->title())) + 2 * metrics.height();
    if (auto* label = qobject_cast<const QLabel*>(control)) {
        if (label->text().isEmpty() || !label->pixmap().isNull())
            return 0;
        // A wrapped label needs room for its longest word; its height is the resource's.
        if (label->wordWrap()) {
            // Only a single word can be too wide for a wrapped label: in "Save the presentation"
            // just "presentation" counts, since the rest can move to other lines.
            int widest = 0;
            for (const QString& word :
                 label->text().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
                widest = std::max(widest, metrics.horizontalAdvance(word));
            return widest + 2 * (label->frameWidth() + label->margin());
        }
        return label->sizeHint().width();
    }
    return 0;
}

// Controls only grow, and to the right: the left edge and the height stay, and a shorter text
// later does not narrow them again. True when the width changed.
bool CDialog::FitControlToText(QWidget* control) {
    const int needed = TextWidthNeeded(control);
    if (needed <= control->width())
        return false;
    control->resize(needed, control->height());
    return true;
}

void CDialog::FitControlsToTexts() {
    int right = 0;
    bool widened = false;
    for (const QPointer<QWidget>& control : std::as_const(m_controls)) {
        if (!control)
            continue;
        // The call stands before the ||, so it runs for each control even after one has been
        // widened.
        widened = FitControlToText(control) || widened;
        // Hidden controls are widened as well but do not stretch the dialog. QRect's right() is
        // the last pixel inside, hence the + 1 for the edge itself.
        if (!control->isHidden())
            right = std::max(right, control->geometry().right() + 1);
    }
    // The dialog grows only when a control did. With a margin of 10 and the rightmost edge at 310,
    // a dialog 300 wide becomes 320; its height stays.
    if (widened && right + m_margin > width())
        setFixedSize(right + m_margin, height());
}

void CDialog::showEvent(QShowEvent* event) {
    FitControlsToTexts();
    QDialog::showEvent(event);
}

// Setting a different text in an edit emits textChanged and so calls its EN_CHANGE handler, just
// as typing does; a handler that rewrites its own edit is entered again. A combo box that is not
// editable changes only if one of its entries matches the text.
void CDialog::SetDlgItemText(int id, const QString& text) {
    QWidget* w = GetDlgItem(id);
    if (auto* label = qobject_cast<QLabel*>(w))
        label->setText(text);
    else if (auto* edit = qobject_cast<QLineEdit*>(w))
        edit->setText(text);
    else if (auto* edit = qobject_cast<QPlainTextEdit*>(w))
        edit->setPlainText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(w))
        button->setText(text);
    else if (auto* combo = qobject_cast<QComboBox*>(w))
        combo->setCurrentText(text);
    else if (auto* box = qobject_cast<QGroupBox*>(w))
        box->setTitle(text);
    else if (w)
        w->setWindowTitle(text);
    // Before the dialog is visible this can wait, as showEvent fits all the controls at once.
    if (w && isVisible())
        FitControlsToTexts();
}

void CDialog::CheckDlgButton(int id, int check) {
    if (auto* button = GetDlgItem<QAbstractButton>(id)) {
        // Without this, setChecked would do nothing on a plain push button; afterwards the button
        // stays a toggle. Any check value other than 0 counts as checked.
        button->setCheckable(true);
        button->setChecked(check != 0);
    }
}

int CDialog::IsDlgButtonChecked(int id) const {
    auto* button = GetDlgItem<QAbstractButton>(id);
    return button && button->isChecked() ? 1 : 0;
}

// Works with the exclusive groups made in BuildControls. With ids 10 to 12 and 10 checked, a
// request for 12 first tries to clear 10, which Qt ignores for the checked button of an exclusive
// group; checking 12 then clears 10. If checked lies outside the range, the group therefore keeps
// its present choice.
void CDialog::CheckRadioButton(int first, int last, int checked) {
    for (int id = first; id <= last; ++id) {
        if (auto* button = GetDlgItem<QAbstractButton>(id))
            button->setChecked(id == checked);
    }
}

// There is one handler per id and code; registering another replaces it.
void CDialog::OnNotify(int id, UINT code, std::function<void()> handler) {
    m_notifyHandlers.insert(NotifyKey(id, code), std::move(handler));
}

void CDialog::Notify(int id, UINT code) {
    if (auto it = m_notifyHandlers.constFind(NotifyKey(id, code)); it != m_notifyHandlers.constEnd()) {
        // Called through a copy, since the handler may register handlers itself and thereby
        // replace or move the stored one.
        auto handler = it.value();
        handler();
    }
}

// A registered command handler comes first, even for IDOK and IDCANCEL. It then stands in for OnOK
// or OnCancel, which are not called after it. Buttons with other ids and no handler do nothing.
void CDialog::OnButtonClicked(int id) {
    if (ExecuteCommand(UINT(id)))
        return;
    if (id == IDOK)
        OnOK();
    else if (id == IDCANCEL)
        OnCancel();
}

void CDialog::keyPressEvent(QKeyEvent* event) {
    // Enter is OK also in a dialog without a default button.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        event->modifiers() == Qt::NoModifier) {
        for (QPushButton* button : findChildren<QPushButton*>()) {
            if (button->isDefault() && button->isVisible() && button->isEnabled()) {
                // click() emits the same signal as the mouse, so the key takes the route through
                // OnButtonClicked and any handler registered for the button. Returning here keeps
                // OnOK from running a second time.
                button->click();
                return;
            }
        }
        OnOK();
        return;
    }
    QDialog::keyPressEvent(event);
}
