/*
 * Puts toolbar and menu widgets on top of shared command actions held by the command router. User
 * input on a control ends in a trigger of the shared action for its id, and state comes back the
 * other way: the action's changed signal reaches a link object, which copies enabled state, and
 * for plain buttons and menu entries check state, onto the control. The gallery and colour button
 * add a drop-down grid that works out its own cell positions, maps a mouse release to an item
 * index and hands that index to the owning button. The button stores the choice before the command
 * runs, so a handler that asks the control gets the new value. Setters meant for program use store
 * and repaint without triggering the action.
 */
#include "ui/framework/RibbonControls.h"

#include "platform/Colour.h"
#include "platform/framework/CommandRouter.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QSlider>
#include <QVBoxLayout>
#include <QWidgetAction>

// ---------------------------------------------------------------------------------------------
// Command binding

namespace {

// Keeps a control in step with the shared action of its command. newText is set when an update
// handler gave the command a text other than the one last seen.
class CRibbonCommandLink : public QObject {
public:
    using Apply = std::function<void(QAction* action, const QString* newText)>;
    // The link is a child of the control, so it is deleted with it and its connection ends then.
    // The apply callback already runs inside this constructor, so whatever it touches must exist
    // before the link is made.
    CRibbonCommandLink(QObject* control, UINT id, Apply apply) : QObject(control), m_apply(std::move(apply)) {
        QAction* action = CCommandRouter::Instance().Action(id);
        // A control made after an update handler worded its command (the window built again)
        // shows that text at once, not its own label until the text next changes.
        if (!CCommandRouter::Instance().HasHandlerText(id))
            m_seenText = action->text();
        // The connection comes before the update so that changes made by the update handler are
        // seen. The direct Refresh afterwards covers the case where the update changed nothing and
        // no changed signal was sent.
        connect(action, &QAction::changed, this, [this, action] { Refresh(action); });
        CCommandRouter::Instance().UpdateAction(id);
        Refresh(action);
    }

private:
    // The changed signal does not say what changed, so the text is compared with the last one
    // seen. A new text is passed to the callback once; later calls for enabled or check state pass
    // null, which leaves the control's label alone. The pointer refers to a member and is meant
    // for use during the call.
    void Refresh(QAction* action) {
        if (action->text() != m_seenText) {
            m_seenText = action->text();
            m_apply(action, &m_seenText);
        } else {
            m_apply(action, nullptr);
        }
    }
    Apply m_apply;
    QString m_seenText;
};

// A picture or colour picked from a drop-down ends every popup it was opened from (a context menu
// and the mini toolbar shown with it), as a chosen menu entry does; a popup left open would take
// the next click and the next keys.
void ClosePopupChain() {
    // A popup that refuses to close does not hold the loop.
    for (int guard = 0; guard < 16; ++guard) {
        // The active popup is the innermost one, so the chain closes from the inside out and the
        // loop ends when none is left.
        QWidget* popup = QApplication::activePopupWidget();
        if (!popup)
            break;
        popup->close();
    }
}

// The first label a command gets names it in the quick-access toolbar and its list.
void NameAction(UINT id, const QString& text) {
    QAction* action = CCommandRouter::Instance().Action(id);
    if (action->text().isEmpty() && !text.isEmpty())
        action->setText(text);
}

// Works for buttons and for menu entries, which share these setters. Setting the check state from
// code emits neither clicked nor triggered, so mirroring does not run the command again. A control
// made checkable here stays so even if the action later stops being checkable.
template <class Control> void MirrorState(Control* control, QAction* action) {
    control->setEnabled(action->isEnabled());
    if (action->isCheckable()) {
        control->setCheckable(true);
        control->setChecked(action->isChecked());
    }
}

} // namespace

// Triggering a checkable action also flips its check state before its handlers are told, and the
// links then carry the new state to the bound controls.
void RunRibbonCommand(UINT id) {
    CCommandRouter::Instance().Action(id)->trigger();
}

// Label and tool tip should be set on the button before this call: the label may name the command,
// and the tip is captured once here and put back at every refresh that finds no note.
void BindRibbonCommand(QAbstractButton* button, UINT id) {
    NameAction(id, button->text());
    // The button's own tip comes back when the command's note goes.
    const QString ownTip = button->toolTip();
    new CRibbonCommandLink(button, id, [button, id, ownTip](QAction* action, const QString* newText) {
        MirrorState(button, action);
        // A button without a label, such as one that shows just a picture, stays without one when
        // the command's text changes.
        if (newText && !newText->isEmpty() && !button->text().isEmpty())
            button->setText(*newText);
        const QString note = CCommandRouter::Instance().Tip(id);
        button->setToolTip(note.isEmpty() ? ownTip : note);
    });
    QObject::connect(button, &QAbstractButton::clicked, button, [button, id] {
        // The button shows the command's state, not its own toggling.
        QAction* action = CCommandRouter::Instance().Action(id);
        // Qt has already toggled a checkable button when clicked arrives. Example: action off, the
        // click turns the button on, this sets it back to off, then the trigger turns the action
        // on and the link checks the button. If the trigger leaves the action off, the button is
        // already right.
        if (button->isCheckable())
            button->setChecked(action->isChecked());
        action->trigger();
    });
}

QAction* AddRibbonMenuCommand(QMenu* menu, UINT id, const QString& text, const QIcon& icon) {
    NameAction(id, text);
    // The entry is an action separate from the shared one, owned by the menu, so it can keep its
    // own text and picture. Its link ignores new command texts and mirrors state alone.
    auto* entry = new QAction(icon, text, menu);
    entry->setData(id);
    new CRibbonCommandLink(entry, id,
                           [entry](QAction* action, const QString*) { MirrorState(entry, action); });
    QObject::connect(entry, &QAction::triggered, entry, [id] { RunRibbonCommand(id); });
    menu->addAction(entry);
    CCommandRouter::Instance().WatchMenu(menu);
    return entry;
}

// ---------------------------------------------------------------------------------------------
// Gallery

// The drop-down's grid of pictures: groups with their titles, pictures in rows.
class CRibbonGalleryGrid : public QWidget {
public:
    // Mouse tracking delivers move events with no button held, which the hover highlight depends
    // on.
    explicit CRibbonGalleryGrid(CRibbonGallery* gallery) : m_gallery(gallery) { setMouseTracking(true); }

    // The size depends on the gallery's current groups, so the layout is computed again on each
    // request.
    QSize sizeHint() const override {
        Layout();
        return m_size;
    }

protected:
    void paintEvent(QPaintEvent*) override {
        Layout();
        QPainter p(this);
        p.fillRect(rect(), palette().base());
        for (const Title& t : m_titles) {
            p.fillRect(t.rect, QColor(0xdd, 0xe4, 0xee));
            p.drawText(t.rect.adjusted(4, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, t.text);
        }
        // Cells and pictures are both listed group by group in the same order, so one index serves
        // both. A selected item keeps its selection colour while the mouse is over it.
        const QList<QImage> pictures = m_gallery->Pictures();
        for (int i = 0; i < m_cells.size() && i < pictures.size(); ++i) {
            const QRect r = m_cells[i];
            if (i == m_gallery->m_selected)
                p.fillRect(r, QColor(0xff, 0xd8, 0x6b));
            else if (i == m_hover)
                p.fillRect(r, QColor(0xff, 0xef, 0xbb));
            const QImage& img = pictures[i];
            p.drawImage(
                QPoint(r.x() + (r.width() - img.width()) / 2, r.y() + (r.height() - img.height()) / 2), img);
        }
    }

public:
    // The index counts through all groups. An index outside the cells, -1 included, gives a
    // default, empty rectangle.
    QRect CellRect(int index) const {
        Layout();
        return m_cells.value(index);
    }

protected:
    void mouseMoveEvent(QMouseEvent* e) override {
        m_hover = ItemAt(e->position().toPoint());
        update();
    }
    // A release on a title or an empty spot does nothing and leaves the drop-down open. Otherwise
    // the popups are closed before the item is chosen, because choosing runs the command, and a
    // window opened by it should not come up under an open popup.
    void mouseReleaseEvent(QMouseEvent* e) override {
        const int item = ItemAt(e->position().toPoint());
        if (item < 0)
            return;
        if (QMenu* menu = m_gallery->DropDown())
            menu->close();
        ClosePopupChain();
        m_gallery->ChooseItem(item);
    }

private:
    struct Title {
        QRect rect;
        QString text;
    };
    // Uses the cells of the last layout and returns an index that runs on across groups, or -1
    // when the point is in no cell.
    int ItemAt(QPoint pt) const {
        for (int i = 0; i < m_cells.size(); ++i)
            if (m_cells[i].contains(pt))
                return i;
        return -1;
    }
    // Const because sizeHint needs it; the results live in mutable members. Cells in a group share
    // one size: its largest picture, at least 16 by 16, plus 6 each way. Example: 4 per row and a
    // titled group of five 32 by 32 pictures give 38 by 38 cells, a width of 152 and (5 + 3) / 4 =
    // 2 rows; the fifth picture lies at x 0, y 20 + 38 = 58, and the next group starts at y 96.
    void Layout() const {
        m_cells.clear();
        m_titles.clear();
        // A row count of zero or less is treated as 1, since it is a divisor below.
        const int perRow = qMax(1, m_gallery->m_perRow);
        int y = 0;
        int width = 0;
        for (const CRibbonGallery::Group& g : m_gallery->m_groups) {
            QSize cell(16, 16);
            for (const QImage& img : g.pictures)
                cell = cell.expandedTo(img.size());
            cell += QSize(6, 6);
            width = qMax(width, perRow * cell.width());
            if (!g.title.isEmpty()) {
                m_titles.append({QRect(0, y, 0, 20), g.title});
                y += 20;
            }
            for (int i = 0; i < g.pictures.size(); ++i) {
                m_cells.append(QRect((i % perRow) * cell.width(), y + (i / perRow) * cell.height(),
                                     cell.width(), cell.height()));
            }
            y += ((g.pictures.size() + perRow - 1) / perRow) * cell.height();
        }
        // Title widths are set last because a later group with larger pictures can still widen the
        // grid.
        for (Title& t : m_titles)
            t.rect.setWidth(qMax(width, 120));
        // A minimum size keeps the grid visible in the menu even when the gallery has no groups.
        m_size = QSize(qMax(width, 24), qMax(y, 8));
    }

    CRibbonGallery* m_gallery;
    int m_hover = -1;
    mutable QList<QRect> m_cells;
    mutable QList<Title> m_titles;
    mutable QSize m_size;
};

CRibbonGallery::CRibbonGallery(UINT id, CGalleryChoices& choices, QWidget* parent)
    : QToolButton(parent), m_id(id), m_choices(choices), m_menu(new QMenu(this)) {
    setAutoRaise(true);
    setMenu(m_menu);
    setPopupMode(QToolButton::InstantPopup);
    m_grid = new CRibbonGalleryGrid(this);
    auto* action = new QWidgetAction(m_menu);
    action->setDefaultWidget(m_grid);
    m_menu->addAction(action);
    m_gridAction = action;
    NameAction(id, QString());
    // Without the default command a click is there to open the pictures, so the flag keeps it from
    // sending the command.
    connect(this, &QToolButton::clicked, this, [this] {
        if (m_defaultCommand)
            RunRibbonCommand(m_id);
    });
    new CRibbonCommandLink(this, id,
                           [this](QAction* action, const QString*) { setEnabled(action->isEnabled()); });
}

void CRibbonGallery::SetDefaultCommand(bool on) {
    m_defaultCommand = on;
    setPopupMode(on ? QToolButton::MenuButtonPopup : QToolButton::InstantPopup);
}

void CRibbonGallery::SetIconsInRow(int n) {
    m_perRow = n;
    RebuildGrid();
}

// Item indexes run on across groups: after a group of three, the first picture of the next group
// is item 3. Adding a group at the end therefore leaves existing indexes valid.
void CRibbonGallery::AddGroup(const QString& title, const QList<QImage>& pictures) {
    m_groups.append({title, pictures});
    RebuildGrid();
}

// Drops the pictures and the selection, but the window's remembered choice for this command stays,
// as do controls added below the grid.
void CRibbonGallery::Clear() {
    m_groups.clear();
    m_selected = -1;
    RebuildGrid();
}

// The rectangle is in the grid's own coordinates. The cast holds because the constructor is where
// the grid is set, and it makes this type.
QRect CRibbonGallery::ItemRect(int index) const {
    return static_cast<const CRibbonGalleryGrid*>(m_grid)->CellRect(index);
}

int CRibbonGallery::GetCount() const {
    int n = 0;
    for (const Group& g : m_groups)
        n += g.pictures.size();
    return n;
}

QList<QImage> CRibbonGallery::Pictures() const {
    QList<QImage> all;
    for (const Group& g : m_groups)
        all += g.pictures;
    return all;
}

// The index is stored without a range check. Passing -1 also overwrites the remembered choice, so
// the command then reads as having nothing chosen.
void CRibbonGallery::SelectItem(int index) {
    m_selected = index;
    m_choices.Remember(m_id, index);
    m_grid->update();
    update();
}

// Selecting comes first so that a handler run by the command finds the new item both in the
// gallery and in the window's choices.
void CRibbonGallery::ChooseItem(int index) {
    SelectItem(index);
    RunRibbonCommand(m_id);
}

// The widget action takes ownership of the widget, and appending it places it below whatever the
// menu already holds.
void CRibbonGallery::AddSubItem(QWidget* widget) {
    auto* action = new QWidgetAction(m_menu);
    action->setDefaultWidget(widget);
    m_menu->addAction(action);
}

// Asking for the size hint also recomputes the cells, so hit testing matches the new groups before
// the next paint.
void CRibbonGallery::RebuildGrid() {
    m_grid->updateGeometry();
    m_grid->resize(m_grid->sizeHint());
    m_grid->update();
}

// ---------------------------------------------------------------------------------------------
// Colour button

QHash<COLORREF, QString> CRibbonColourButton::s_names;

// The palette inside the colour button's drop-down. Boxes are numbered through all groups in the
// same order as PaletteColours, and the painting, tip and mouse code index both lists with the
// same number.
class CRibbonColourGrid : public QWidget {
public:
    explicit CRibbonColourGrid(CRibbonColourButton* button) : m_button(button) { setMouseTracking(true); }
    QSize sizeHint() const override {
        Layout();
        return m_size;
    }
    int ItemAt(QPoint pt) const {
        for (int i = 0; i < m_boxes.size(); ++i)
            if (m_boxes[i].contains(pt))
                return i;
        return -1;
    }

protected:
    // The name of the box under the mouse is set as the widget's tip just before the base class
    // handles the event and shows it, so one widget can give a different tip for each named box.
    bool event(QEvent* e) override {
        if (e->type() == QEvent::ToolTip) {
            auto* help = static_cast<QHelpEvent*>(e);
            const int i = ItemAt(help->pos());
            const QList<COLORREF> colours = m_button->PaletteColours();
            const QString name = i >= 0 ? CRibbonColourButton::GetColourName(colours[i]) : QString();
            if (name.isEmpty())
                e->ignore();
            else
                setToolTip(name);
        }
        return QWidget::event(e);
    }
    void paintEvent(QPaintEvent*) override {
        Layout();
        QPainter p(this);
        p.fillRect(rect(), palette().base());
        for (const auto& t : m_titles) {
            p.fillRect(t.first, QColor(0xdd, 0xe4, 0xee));
            p.drawText(t.first.adjusted(4, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, t.second);
        }
        const QList<COLORREF> colours = m_button->PaletteColours();
        for (int i = 0; i < m_boxes.size(); ++i) {
            // The inset takes back the 2 pixels the layout adds, so a box size of 16 fills 16 by
            // 16 inside an 18 pixel cell and neighbours stay apart.
            const QRect r = m_boxes[i].adjusted(1, 1, -1, -1);
            p.fillRect(r, ToQColor(colours[i]));
            // The highlighted box keeps its thick orange frame even under the mouse; hover shows
            // as a black frame on the others.
            p.setPen(i == m_button->m_highlighted
                         ? QPen(QColor(0xe0, 0x80, 0x00), 2)
                         : QPen(i == m_hover ? Qt::black : QColor(0x90, 0x90, 0x90)));
            p.drawRect(r);
        }
    }

    void mouseMoveEvent(QMouseEvent* e) override {
        m_hover = ItemAt(e->position().toPoint());
        update();
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        const int i = ItemAt(e->position().toPoint());
        if (i < 0)
            return;
        // Popups close before the command runs. The box is highlighted in a separate step because
        // ChooseColour stores the colour and runs the command but leaves the highlight alone.
        m_button->DropDown()->close();
        ClosePopupChain();
        m_button->SelectPaletteItem(i);
        m_button->ChooseColour(m_button->PaletteColours()[i]);
    }

private:
    // Box positions follow from the column count and box size. Example: 6 columns and size 16 give
    // 18 pixel cells and a width of 108. In a titled first group of eight, the last box (index 7)
    // lies at x 18, y 20 + 18 = 38; the group takes (8 + 5) / 6 = 2 rows, and the next starts at
    // 20 + 36 + 2 = 58.
    void Layout() const {
        m_boxes.clear();
        m_titles.clear();
        const int columns = qMax(1, m_button->m_columns);
        const int box = m_button->m_boxSize + 2;
        int y = 0;
        for (const auto& g : m_button->m_groups) {
            if (!g.title.isEmpty()) {
                m_titles.append({QRect(0, y, columns * box, 20), g.title});
                y += 20;
            }
            for (int i = 0; i < g.colours.size(); ++i)
                m_boxes.append(QRect((i % columns) * box, y + (i / columns) * box, box, box));
            y += ((g.colours.size() + columns - 1) / columns) * box + 2;
        }
        m_size = QSize(columns * box, qMax(y, 8));
    }

    CRibbonColourButton* m_button;
    int m_hover = -1;
    mutable QList<QRect> m_boxes;
    mutable QList<QPair<QRect, QString>> m_titles;
    mutable QSize m_size;
};

CRibbonColourButton::CRibbonColourButton(UINT id, const QIcon& icon, QWidget* parent)
    : QToolButton(parent), m_id(id), m_baseIcon(icon), m_menu(new QMenu(this)) {
    setAutoRaise(true);
    setMenu(m_menu);
    setPopupMode(QToolButton::InstantPopup);
    m_grid = new CRibbonColourGrid(this);
    auto* action = new QWidgetAction(m_menu);
    action->setDefaultWidget(m_grid);
    m_menu->addAction(action);
    m_gridAction = action;
    NameAction(id, QString());
    // No flag is tested here, unlike in the gallery; the popup mode decides what a press on the
    // button does.
    connect(this, &QToolButton::clicked, this, [this] { RunRibbonCommand(m_id); });
    new CRibbonCommandLink(this, id,
                           [this](QAction* action, const QString*) { setEnabled(action->isEnabled()); });
    Redraw();
}

void CRibbonColourButton::SetDefaultCommand(bool on) {
    setPopupMode(on ? QToolButton::MenuButtonPopup : QToolButton::InstantPopup);
}

void CRibbonColourButton::AddColourGroup(const QString& title, const QList<COLORREF>& colours) {
    m_groups.append({title, colours});
    RebuildPalette();
}

void CRibbonColourButton::SetColumns(int n) {
    m_columns = n;
    RebuildPalette();
}

void CRibbonColourButton::SetColourBoxSize(int size) {
    m_boxSize = size;
    RebuildPalette();
}

// Each call appends one more entry to the menu, so call it once per button.
void CRibbonColourButton::EnableOtherButton(const QString& label) {
    m_otherLabel = label;
    auto* other = new QAction(label, m_menu);
    connect(other, &QAction::triggered, this, [this] {
        const QColor chosen =
            QColorDialog::getColor(ToQColor(m_colour == COLORREF(kNoColour) ? 0 : m_colour), this);
        // A cancelled dialog returns an invalid colour and changes nothing. A colour from the
        // dialog clears the highlight, even if the palette happens to contain the same colour.
        if (chosen.isValid()) {
            SelectPaletteItem(-1);
            ChooseColour(FromQColor(chosen));
        }
    });
    m_tail.append(other);
    m_menu->addAction(other);
}

void CRibbonColourButton::EnableAutomaticButton(const QString& label, COLORREF automatic) {
    m_hasAutomatic = true;
    m_automaticLabel = label;
    m_automatic = automatic;
    auto* entry = new QAction(label, m_menu);
    // The colour is read from the member when the entry is used, not captured when it is made.
    connect(entry, &QAction::triggered, this, [this] {
        SelectPaletteItem(-1);
        ChooseColour(m_automatic);
    });
    m_tail.append(entry);
    m_menu->addAction(entry);
}

void CRibbonColourButton::AddSubItem(QWidget* widget) {
    auto* action = new QWidgetAction(m_menu);
    action->setDefaultWidget(widget);
    m_menu->addAction(action);
}

// Sends no command and leaves the highlighted box as it is, so a handler can use it to show a
// state without starting the command again.
void CRibbonColourButton::SetColor(COLORREF colour) {
    m_colour = colour;
    Redraw();
}

void CRibbonColourButton::SelectPaletteItem(int index) {
    m_highlighted = index;
    m_grid->update();
}

QList<COLORREF> CRibbonColourButton::PaletteColours() const {
    QList<COLORREF> all;
    for (const Group& g : m_groups)
        all += g.colours;
    return all;
}

// The colour is stored before the command runs so that its handler can read it with GetColor.
void CRibbonColourButton::ChooseColour(COLORREF colour) {
    m_colour = colour;
    Redraw();
    RunRibbonCommand(m_id);
}

void CRibbonColourButton::Redraw() {
    // The button's picture with a bar of the current colour under it.
    const int size = iconSize().width() >= 32 ? 32 : 16;
    QPixmap pm = m_baseIcon.pixmap(size, size);
    // An icon without a picture gives a null pixmap, which cannot be painted on; a transparent one
    // lets the colour bar still appear.
    if (pm.isNull()) {
        pm = QPixmap(size, size);
        pm.fill(Qt::transparent);
    }
    // With kNoColour the picture is shown without a bar.
    if (m_colour != COLORREF(kNoColour)) {
        QPainter p(&pm);
        // The bar covers the bottom of the picture: 3 pixels (rows 13 to 15) at size 16, and 32 /
        // 5 = 6 pixels (rows 26 to 31) at size 32.
        const int bar = qMax(3, size / 5);
        p.fillRect(QRect(0, size - bar, size, bar), ToQColor(m_colour));
    }
    setIcon(QIcon(pm));
    update();
}

// The table is static, so a name set once serves every colour button; setting it again replaces
// the earlier name.
void CRibbonColourButton::SetColourName(COLORREF colour, const QString& name) {
    s_names.insert(colour, name);
}

// A colour without an entry gives an empty string.
QString CRibbonColourButton::GetColourName(COLORREF colour) {
    return s_names.value(colour);
}

void CRibbonColourButton::RebuildPalette() {
    m_grid->updateGeometry();
    m_grid->resize(m_grid->sizeHint());
    m_grid->update();
}

// ---------------------------------------------------------------------------------------------
// Edit box

CRibbonEditBox::CRibbonEditBox(UINT id, int width, QWidget* parent)
    : QWidget(parent), m_id(id), m_edit(new QLineEdit(this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_edit);
    m_edit->setFixedWidth(width);
    NameAction(id, QString());
    connect(m_edit, &QLineEdit::returnPressed, this, [this] { RunRibbonCommand(m_id); });
    // The callback uses the line edit during this construction, which works because the line edit
    // is made in the initialiser list.
    new CRibbonCommandLink(
        this, id, [this](QAction* action, const QString*) { m_edit->setEnabled(action->isEnabled()); });
}

// min must not exceed max, as Spin hands both to qBound. Each call adds another pair of buttons,
// so call it once.
void CRibbonEditBox::EnableSpinButtons(int min, int max) {
    m_spinMin = min;
    m_spinMax = max;
    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* up = new QToolButton(this);
    auto* down = new QToolButton(this);
    up->setArrowType(Qt::UpArrow);
    down->setArrowType(Qt::DownArrow);
    for (QToolButton* b : {up, down}) {
        b->setFixedSize(14, 10);
        column->addWidget(b);
    }
    connect(up, &QToolButton::clicked, this, [this] { Spin(1); });
    connect(down, &QToolButton::clicked, this, [this] { Spin(-1); });
    // The cast relies on the constructor having installed a horizontal layout on this widget.
    static_cast<QHBoxLayout*>(layout())->addLayout(column);
}

void CRibbonEditBox::Spin(int delta) {
    bool ok = false;
    int n = m_edit->text().trimmed().toInt(&ok);
    // Text that is not a whole number starts just outside the range, so the step lands on its
    // edge. Example with 1 to 72: up gives 0 + 1 = 1 and down gives 73 - 1 = 72. A number beyond
    // the range is pulled back, so 100 stepped up becomes 72. Setting the text does not count as
    // Enter, so no command is sent from here.
    if (!ok)
        n = delta > 0 ? m_spinMin - 1 : m_spinMax + 1;
    m_edit->setText(QString::number(qBound(m_spinMin, n + delta, m_spinMax)));
}

// ---------------------------------------------------------------------------------------------
// Combo and font boxes

CRibbonComboBox::CRibbonComboBox(UINT id, int width, QWidget* parent) : QComboBox(parent), m_id(id) {
    // This creates the line edit that is connected below, so it has to come first.
    setEditable(true);
    // Typed text is not added to the list when Enter is pressed.
    setInsertPolicy(QComboBox::NoInsert);
    if (width > 0)
        setFixedWidth(width);
    NameAction(id, QString());
    // The activated signal comes from a choice by the user, even of the item already selected, and
    // not from setCurrentIndex, so SelectItem does not run the command.
    connect(this, &QComboBox::activated, this, [this] { RunRibbonCommand(m_id); });
    connect(lineEdit(), &QLineEdit::returnPressed, this, [this] { RunRibbonCommand(m_id); });
    new CRibbonCommandLink(this, id,
                           [this](QAction* action, const QString*) { setEnabled(action->isEnabled()); });
}

// A negative index means no selection, and the edit field is emptied too so that no earlier text
// remains in it.
void CRibbonComboBox::SelectItem(int index) {
    setCurrentIndex(index);
    if (index < 0)
        setEditText(QString());
}

CRibbonFontComboBox::CRibbonFontComboBox(UINT id, int width, QWidget* parent)
    : CRibbonComboBox(id, width, parent) {}

// Leaves out bitmap fonts and the private families that the platform keeps for its own interface.
QStringList CRibbonFontComboBox::InstalledOutlineFamilies() {
    QStringList out;
    const QStringList families = QFontDatabase::families();
    for (const QString& family : families)
        if (QFontDatabase::isSmoothlyScalable(family) && !QFontDatabase::isPrivateFamily(family))
            out << family;
    return out;
}

void CRibbonFontComboBox::SetFamilies(const QStringList& families) {
    clear();
    for (const QString& family : families) {
        addItem(family);
        // Each name in its own typeface, except symbol fonts whose glyphs would not read as a name.
        if (!QFontDatabase::writingSystems(family).contains(QFontDatabase::Symbol))
            setItemData(count() - 1, QFont(family), Qt::FontRole);
    }
    // A combo box selects the first item added to an empty list by itself; this undoes that, so a
    // refilled list starts with no font selected.
    setCurrentIndex(-1);
}

QStringList CRibbonFontComboBox::Families() const {
    QStringList out;
    for (int i = 0; i < count(); ++i)
        out << itemText(i);
    return out;
}

// The name must match exactly. When it is not in the list, the selection and the text stay as they
// were and the caller learns it from the false result.
bool CRibbonFontComboBox::SelectFamily(const QString& family) {
    const int i = findText(family, Qt::MatchExactly);
    if (i < 0)
        return false;
    setCurrentIndex(i);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Slider

CRibbonSlider::CRibbonSlider(UINT id, int width, QWidget* parent)
    : QWidget(parent), m_id(id), m_slider(new QSlider(Qt::Horizontal, this)), m_minus(new QToolButton(this)),
      m_plus(new QToolButton(this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    m_minus->setText(QStringLiteral("-"));
    m_plus->setText(QStringLiteral("+"));
    m_minus->setAutoRaise(true);
    m_plus->setAutoRaise(true);
    // Hidden widgets take no room in the layout, so the slider stands alone until the zoom buttons
    // are turned on.
    m_minus->setVisible(false);
    m_plus->setVisible(false);
    m_slider->setFixedWidth(width);
    layout->addWidget(m_minus);
    layout->addWidget(m_slider);
    layout->addWidget(m_plus);
    NameAction(id, QString());
    connect(m_minus, &QToolButton::clicked, this, [this] { Zoom(-1); });
    connect(m_plus, &QToolButton::clicked, this, [this] { Zoom(1); });
    // The slider reports changes made from code as well as by the user, so m_setting marks the
    // former and keeps them from running the command.
    connect(m_slider, &QSlider::valueChanged, this, [this] {
        if (!m_setting)
            RunRibbonCommand(m_id);
    });
    new CRibbonCommandLink(this, id,
                           [this](QAction* action, const QString*) { setEnabled(action->isEnabled()); });
}

// Narrowing the range can move the value: at 50, a new range of 0 to 40 makes it 40. The flag
// keeps that correction from being sent as a user's move.
void CRibbonSlider::SetRange(int min, int max) {
    m_setting = true;
    m_slider->setRange(min, max);
    m_setting = false;
}

void CRibbonSlider::SetPageSize(int page) {
    m_slider->setPageStep(page);
}

void CRibbonSlider::SetZoomButtons(bool on) {
    m_minus->setVisible(on);
    m_plus->setVisible(on);
}

// The slider clamps the position to its range, so GetPos can differ from the value passed in. Set
// the range first when both change.
void CRibbonSlider::SetPos(int pos, bool redraw) {
    m_setting = true;
    m_slider->setValue(pos);
    m_setting = false;
    if (redraw)
        m_slider->update();
}

int CRibbonSlider::GetPos() const {
    return m_slider->value();
}

// The flag is left off here on purpose of the button: the changed value runs the command. Example:
// at 95 with a page of 10 and a maximum of 100, one step gives 100 and sends the command; another
// step changes nothing and sends nothing.
void CRibbonSlider::Zoom(int direction) {
    m_slider->setValue(m_slider->value() + direction * m_slider->pageStep());
}
