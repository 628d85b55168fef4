/*
 * Fills a Qt status bar with page and view controls, indicator icons, a connection pane, a
 * progress bar and a status text. The constructor leaves the bar empty; Build creates the widgets
 * and stores the pointers, so it has to run before ShowPageText. Clicks go to the command router's
 * shared actions, and changes of an action's state come back to its button. Each command or menu
 * button carries its command id as a property, which is how FindButton finds it again. The
 * connection pane handles its own painting and tool tip, so a long text can shrink without being
 * lost.
 */
#include "ui/ZephkoraStatusBar.h"

#include "platform/ToolTipText.h"
#include "platform/framework/CommandRouter.h"
#include "services/CommandIds.h"
#include "services/TextHelpers.h"
#include "ui/FrameApp.h"
#include "ui/FrameIcons.h"
#include "ui/framework/RibbonControls.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QSlider>
#include <QStyle>
#include <QToolButton>
#include <QToolTip>

namespace {
// Key of the dynamic property that CommandButton and MenuButton write and FindButton reads; all
// three must use the same one.
const char* const kCommandProperty = "zkCommand";

// Menu entries: command id and text id; id 0 is a separator.
const QList<QPair<UINT, int>> kPageMenu = {
    {ID_PAGE_DUPLICATE, 724}, {ID_PAGE_ADD, 1412}, {ID_PAGE_REMOVE, 707}};
// MenuCommands on this menu gives eleven values in this order, with 0 at the two separators.
const QList<QPair<UINT, int>> kGridMenu = {{ID_ADD_TOP_ROW, 712},
                                           {ID_ADD_BOTTOM_ROW, 713},
                                           {ID_ADD_LEFT_COLUMN, 710},
                                           {ID_ADD_RIGHT_COLUMN, 711},
                                           {0, 0},
                                           {ID_REMOVE_TOP_ROW, 714},
                                           {ID_REMOVE_BOTTOM_ROW, 715},
                                           {ID_REMOVE_LEFT_COLUMN, 716},
                                           {ID_REMOVE_RIGHT_COLUMN, 717},
                                           {0, 0},
                                           {ID_TRIM_GRID, 718}};

// The layout belongs to the group it is made for. Zero margins keep the style's default ones from
// making the bar taller.
QHBoxLayout* GroupLayout(QWidget* group) {
    auto* layout = new QHBoxLayout(group);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    return layout;
}
} // namespace

CStatusPane::CStatusPane(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
}

// Compares the text's width on one line with the room inside the frame. A text of 120 pixels in a
// pane of 100 is cut short; an exact fit or an empty text is not.
bool CStatusPane::IsCutShort() const {
    return fontMetrics().horizontalAdvance(text()) > contentsRect().width();
}

// Lets the layout squeeze the pane to about 16 average characters; QLabel's own minimum would hold
// the bar as wide as the whole text. With an average of 7 pixels, a text of 300 gets a minimum of
// 112, while one of 60 keeps its 60.
QSize CStatusPane::minimumSizeHint() const {
    const QSize whole = QLabel::minimumSizeHint();
    return QSize(std::min(whole.width(), fontMetrics().averageCharWidth() * 16), whole.height());
}

// A text that fits is left to QLabel. Otherwise only the elided text is drawn, in the label's own
// colour and alignment; calling QLabel as well would paint the full text underneath.
void CStatusPane::paintEvent(QPaintEvent* event) {
    if (!IsCutShort()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    const QRect area = contentsRect();
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(area, int(alignment()), fontMetrics().elidedText(text(), Qt::ElideRight, area.width()));
}

bool CStatusPane::event(QEvent* event) {
    if (event->type() != QEvent::ToolTip)
        return QLabel::event(event);
    if (IsCutShort()) {
        // The text names a device and the system's reason: shown as written, never as mark-up.
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), PlainTextToolTip(text()), this);
    } else {
        // Takes away a tip that may still be showing from before the text fitted.
        QToolTip::hideText();
    }
    // The event counts as handled in both cases, so a text given to setToolTip would not appear on
    // this pane.
    return true;
}

CZephkoraStatusBar::CZephkoraStatusBar(QWidget* parent) : QStatusBar(parent) {
    setObjectName(QStringLiteral("59393"));
    setSizeGripEnabled(false);
}

// The button starts as a child of the bar and moves to a group when Build adds it to that group's
// layout.
QToolButton* CZephkoraStatusBar::CommandButton(UINT id, int image) {
    auto* button = new QToolButton(this);
    button->setAutoRaise(true);
    button->setIcon(StatusBarIcon(image));
    button->setIconSize(QSize(24, 24));
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setProperty(kCommandProperty, id);
    QAction* action = CCommandRouter::Instance().Action(id);
    connect(button, &QToolButton::clicked, action, &QAction::trigger);
    // The changed signal reports only later changes, so the present state has to be copied once
    // here.
    button->setEnabled(action->isEnabled());
    // With the button as context, the connection ends when the button is destroyed. An empty tool
    // tip on the action leaves the button's last one in place.
    connect(action, &QAction::changed, button, [button, action] {
        button->setEnabled(action->isEnabled());
        if (!action->toolTip().isEmpty())
            button->setToolTip(action->toolTip());
    });
    return button;
}

QToolButton* CZephkoraStatusBar::MenuButton(UINT id, const QString& text,
                                            const QList<QPair<UINT, int>>& entries) {
    auto* button = new QToolButton(this);
    button->setAutoRaise(true);
    button->setText(text);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // A click opens the menu at once; the button's own id runs no command here and serves for
    // lookup.
    button->setPopupMode(QToolButton::InstantPopup);
    button->setProperty(kCommandProperty, id);
    // setMenu does not take ownership, so the button is made the menu's parent and deletes it.
    auto* menu = new QMenu(button);
    for (const auto& [command, textId] : entries) {
        if (command == 0) {
            menu->addSeparator();
            continue;
        }
        // An entry of its own: the menu shows its own text whatever the ribbon calls the command.
        AddRibbonMenuCommand(menu, command, GetText(textId));
    }
    button->setMenu(menu);
    return button;
}

// Gives "1 of 5" for the language code "eng" and "1 / 5" for every other code.
QString CZephkoraStatusBar::PageCountSeparator() {
    return CFrameApp::Instance().GetLanguageCode() == QLatin1String("eng") ? QStringLiteral(" of ")
                                                                           : QStringLiteral(" / ");
}

// Measures the button with the widest text the caller expects and keeps that as minimum width, so
// the neighbours do not shift while paging. For example, going from "9 / 12" to "10 / 12" leaves
// the width alone if "12 / 12" was passed as widest.
void CZephkoraStatusBar::ShowPageText(const QString& text, const QString& widest) {
    m_pPageButton->setMinimumWidth(0);
    m_pPageButton->setText(widest);
    const int width = m_pPageButton->sizeHint().width();
    m_pPageButton->setText(text);
    m_pPageButton->setMinimumWidth(width);
}

QWidget* CZephkoraStatusBar::Separator() {
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// Meant to run once: a second call would add another set of widgets and redirect the pointers to
// it.
void CZephkoraStatusBar::Build() {
    // The status text names uploaded activities by their titles, and the connection pane the
    // receivers' states: shown as written, never read as mark-up that could load pictures.
    m_pStatusLabel = new QLabel(this);
    m_pStatusLabel->setTextFormat(Qt::PlainText);

    m_pStatusPageGroup = new QWidget(this);
    m_pStatusPageGroup->setObjectName(QStringLiteral("pageGroup"));
    // Children without a tool tip of their own pass the event up, so the group's text shows for
    // them.
    m_pStatusPageGroup->setToolTip(GetText(1100));
    m_pStatusViewGroup = new QWidget(this);
    m_pStatusViewGroup->setObjectName(QStringLiteral("viewGroup"));
    m_pStatusViewGroup->setToolTip(GetText(700));

    m_pPageButton = MenuButton(
        ID_STATUS_PAGE_BUTTON,
        GetText(705) + QStringLiteral(": 1") + PageCountSeparator() + QStringLiteral("1"), kPageMenu);

    m_pZoomSlider = new QSlider(Qt::Horizontal, this);
    m_pZoomSlider->setObjectName(QStringLiteral("8043"));
    m_pZoomSlider->setFixedWidth(80);
    m_pZoomSlider->setRange(0, 6);
    // Set before the signal is connected, so building the bar does not run the command.
    m_pZoomSlider->setValue(3);
    m_pZoomSlider->setPageStep(1);
    // Every change of value runs the command, whether it comes from dragging, the zoom buttons or
    // a setValue in code. Block the slider's signals to move it silently.
    connect(m_pZoomSlider, &QSlider::valueChanged, this,
            [] { CCommandRouter::Instance().Execute(ID_GRID_MARGIN); });

    QHBoxLayout* page = GroupLayout(m_pStatusPageGroup);
    page->addWidget(new QLabel(QStringLiteral(" "), m_pStatusPageGroup));
    page->addWidget(m_pPageButton);
    page->addWidget(CommandButton(ID_PAGE_FIRST, 0));
    page->addWidget(CommandButton(ID_PAGE_PREVIOUS, 1));
    page->addWidget(CommandButton(ID_PAGE_NEXT, 2));
    page->addWidget(CommandButton(ID_PAGE_LAST, 3));

    // Zoom buttons either side of the slider step it by one.
    auto* zoomOut = new QToolButton(this);
    zoomOut->setText(QStringLiteral("\u2212"));
    zoomOut->setAutoRaise(true);
    // The slider clamps to 0 to 6. At 0 this asks for -1, the value stays 0, no signal is sent and
    // the command does not run.
    connect(zoomOut, &QToolButton::clicked, m_pZoomSlider,
            [this] { m_pZoomSlider->setValue(m_pZoomSlider->value() - 1); });
    auto* zoomIn = new QToolButton(this);
    zoomIn->setText(QStringLiteral("+"));
    zoomIn->setAutoRaise(true);
    connect(zoomIn, &QToolButton::clicked, m_pZoomSlider,
            [this] { m_pZoomSlider->setValue(m_pZoomSlider->value() + 1); });

    QHBoxLayout* view = GroupLayout(m_pStatusViewGroup);
    view->addWidget(CommandButton(ID_GRID_MARKS, 7));
    m_pGridButton =
        MenuButton(ID_STATUS_GRID_BUTTON, GetText(708) + QStringLiteral(": 24 \u00D7 18"), kGridMenu);
    view->addWidget(m_pGridButton);
    view->addWidget(zoomOut);
    view->addWidget(m_pZoomSlider);
    view->addWidget(zoomIn);
    view->addWidget(CommandButton(ID_VIEW_NORMAL, 4));
    view->addWidget(CommandButton(ID_VIEW_PAGE_OVERVIEW, 5));
    view->addWidget(CommandButton(ID_VIEW_FULL_SCREEN, 6));
    view->addWidget(CommandButton(ID_VIEW_DESKTOP_DRAWING, 8));

    addWidget(m_pStatusPageGroup);
    m_pProgressBar = new QProgressBar(this);
    m_pProgressBar->setObjectName(QStringLiteral("8459"));
    m_pProgressBar->setFixedSize(120, 24);
    m_pProgressBar->setTextVisible(false);
    addWidget(Separator());

    const int small = style()->pixelMetric(QStyle::PM_SmallIconSize);
    m_pIndicatorPaneA = new QLabel(this);
    m_pIndicatorPaneA->setPixmap(WelcomeTaskIcon(3).pixmap(small, small));
    m_pIndicatorPaneB = new QLabel(this);
    m_pIndicatorPaneB->setPixmap(WelcomeTaskIcon(4).pixmap(small, small));
    m_pConnectionPane = new CStatusPane(this);
    // Hidden explicitly before being added, so that addWidget does not show them.
    m_pIndicatorPaneA->hide();
    m_pIndicatorPaneB->hide();
    addWidget(m_pIndicatorPaneA);
    addWidget(m_pIndicatorPaneB);
    addWidget(m_pConnectionPane);
    addWidget(Separator());
    addWidget(m_pProgressBar);
    addWidget(new QLabel(QStringLiteral(" "), this));
    // The one widget with a stretch factor, so the status text gets the spare width.
    addWidget(m_pStatusLabel, 1);

    // Permanent widgets sit at the right end and stay visible while a temporary message covers the
    // others.
    addPermanentWidget(m_pStatusViewGroup);
    m_pProgressBar->hide();
}

// Searches all descendants, because the layouts have moved most buttons into the groups. Returns
// null if no button has the id. Do not ask for 0: a button without the property, such as the zoom
// buttons, also reads as 0.
QToolButton* CZephkoraStatusBar::FindButton(UINT id) const {
    for (QToolButton* button : findChildren<QToolButton*>()) {
        if (button->property(kCommandProperty).toUInt() == id)
            return button;
    }
    return nullptr;
}

// Lists the ids in menu order, read from each action's data, with 0 for a separator as in the
// tables above. A null button or one without a menu gives an empty list.
QList<UINT> CZephkoraStatusBar::MenuCommands(QToolButton* button) {
    QList<UINT> ids;
    if (!button || !button->menu())
        return ids;
    for (QAction* action : button->menu()->actions())
        ids.append(action->isSeparator() ? 0 : action->data().toUInt());
    return ids;
}
