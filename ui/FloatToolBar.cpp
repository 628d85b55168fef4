// The floating drawing toolbar and the tool window it floats in.

#include "ui/FloatToolBar.h"

#include "platform/x11/X11Overlay.h"
#include "services/CommandIds.h"
#include "services/TextHelpers.h"
#include "ui/CustomToolButtons.h"
#include "ui/FrameApp.h"
#include "ui/MainFrame.h"
#include "ui/Ribbon.h"
#include "ui/framework/RibbonControls.h"
#include "ui/framework/RibbonIcons.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

namespace {

// The configurable list in toolbar order; id 0 is a separator.
struct ButtonRow {
    UINT id;
    // Text number for GetText: the label and tooltip of a button made by MakeButton, and the name
    // in the customise menu. Separators carry 0 and are not looked up.
    int text;
    // The starting wish, used until LoadShownButtons finds a stored string to replace it.
    bool shown;
};
// The position of a row is its identity. kFirstSeparator (7) and kSecondSeparator (18) must stay
// the indexes of the two id 0 rows, because SetDocumentKind switches the ranges between them. The
// stored floatCommands string also has one character per position, so moving a row would hand its
// stored choice to another command.
const ButtonRow kConfigurable[CFloatBar::kEntryCount] = {
    {ID_MODE_OBJECT_SELECT, 608, true},
    {ID_PEN_GALLERY, 602, true},
    {ID_HIGHLIGHTER_GALLERY, 603, true},
    {ID_SHAPE_GALLERY, 604, true},
    {ID_MODE_ERASER, 605, true},
    {ID_MODE_CAMERA, 624, true},
    {ID_MODE_TEXT, 606, true},
    {0, 0, true},
    {ID_MODE_SELECT, 608, true},
    {ID_MODE_MARK, 609, true},
    {ID_MODE_HIDE, 610, true},
    {ID_MODE_PEEK, 611, true},
    {ID_SELECT_ALL_TILES, 613, false},
    {ID_MARK_ROW_BY_ROW, 614, true},
    {ID_SHOW_ROW_BY_ROW, 615, true},
    {ID_PEEK_RUN, 616, false},
    {ID_RANDOM_PICK, 617, true},
    {ID_SHUFFLE_TILES, 618, true},
    {0, 0, true},
    {ID_SHOW_CLASS_LIST, 1753, true},
    {ID_GAME_START, 1001, true},
    {ID_GAME_PAUSE, 1002, true},
    {ID_GAME_STOP, 1003, true},
    {ID_CHANGE_VIEW, 1004, true},
    {ID_ANALYSIS, 1009, true},
};

// The ribbon's picture of the same command.
QIcon PictureOf(CMainFrame* frame, UINT id) {
    // Without a frame or a ribbon, or when the ribbon has no picture for the command, the fallback
    // icon is used, so a button does not end up without a picture.
    if (frame && frame->GetRibbonBar()) {
        const CRibbonBar::CommandInfo info = frame->GetRibbonBar()->GetCommandInfo(id);
        if (!info.icon.isNull())
            return info.icon;
    }
    return RibbonFallbackIcon();
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The tool window

// The palette never takes the keyboard from the page: Escape and the page's keys keep working
// after it is shown or clicked.
CFloatBarWindow::CFloatBarWindow(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus) {
    setObjectName(QStringLiteral("floatBarWindow"));
    auto* layout = new QVBoxLayout(this);
    // The margins keep the toolbar clear of the caption and the border. paintEvent colours that
    // strip, and presses on it reach this window instead of the toolbar, which makes dragging
    // possible.
    layout->setContentsMargins(kBorder, kCaption, kBorder, kBorder);
    layout->setSpacing(0);
    m_close = new QToolButton(this);
    m_close->setObjectName(QStringLiteral("floatBarClose"));
    m_close->setAutoRaise(true);
    m_close->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    // 21 - 4 gives a 17-pixel square; placed at y = 2 by resizeEvent, it leaves 2 pixels of
    // caption above and below.
    m_close->setFixedSize(kCaption - 4, kCaption - 4);
    m_close->hide();
    connect(m_close, &QToolButton::clicked, this, &CFloatBarWindow::closeClicked);
    if (owner)
        owner->installEventFilter(this);
}

bool CFloatBarWindow::eventFilter(QObject* watched, QEvent* event) {
    // Turning the main window into the overlay and back makes it a new native window: the window
    // manager would otherwise see the toolbar belong to one that is gone, and raise the overlay
    // over it at the next click. The new window is there once the main window shows; the window
    // manager knows it once it has put it on the screen (the window is exposed), and only then
    // can it take the toolbar as the new window's own.
    QWidget* owner = parentWidget();
    if (owner && watched == owner &&
        (event->type() == QEvent::WinIdChange || event->type() == QEvent::Show)) {
        // The window handle is null until the native window exists; the later Show event then
        // gives another chance. Installing the filter again on the same window does not make it
        // run twice.
        if (QWindow* window = owner->windowHandle())
            window->installEventFilter(this);
        // Linking is tried twice on purpose: soon after this event, and again at the first
        // exposure of the new window, which this flag waits for.
        m_ownerExposureDue = true;
        FollowOwnerWindowSoon();
    } else if (owner && watched == owner->windowHandle()) {
        // An Expose event also arrives when a window stops being exposed, hence the isExposed
        // check. The flag limits the extra linking to one per new window, although exposures come
        // often.
        if (event->type() == QEvent::Expose && m_ownerExposureDue && owner->windowHandle()->isExposed()) {
            m_ownerExposureDue = false;
            FollowOwnerWindowSoon();
        } else if (event->type() == QEvent::MouseButtonPress && isVisible() && !m_raisePending) {
            // The window manager raises the window clicked; one that has not yet taken the toolbar
            // as the new window's own (it learns of it a moment later) would leave the toolbar
            // under it. The toolbar asks to stand above it again.
            m_raisePending = true;
            // The zero timer lets the present press finish first. Several presses before it fires
            // share one raise through m_raisePending, and visibility is asked again because the
            // toolbar may have been hidden in between.
            QTimer::singleShot(0, this, [this] {
                m_raisePending = false;
                if (isVisible())
                    raise();
            });
        }
    }
    // The events are watched, not consumed: the main window still gets them.
    return QWidget::eventFilter(watched, event);
}

// Gathers bursts of requests into one call after the current event. WinIdChange and Show can
// follow each other closely; the second finds m_followPending set and returns.
void CFloatBarWindow::FollowOwnerWindowSoon() {
    if (m_followPending)
        return;
    m_followPending = true;
    // With this window as the timer's context, the call is dropped if the window is destroyed
    // before it fires.
    QTimer::singleShot(0, this, [this] {
        // Cleared before the call, so that a request raised during it is queued again and not
        // lost.
        m_followPending = false;
        FollowOwnerWindow();
    });
}

void CFloatBarWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The base class runs first; this covers the case where the owner was already on the screen
    // before the tool window had been shown.
    FollowOwnerWindow();
}

void CFloatBarWindow::FollowOwnerWindow() {
    QWidget* owner = parentWidget();
    // Both windows must be visible and have native handles to be linked. If one is not ready
    // nothing happens here, and the next showEvent or owner event tries again.
    if (owner && owner->isVisible() && isVisible() && windowHandle() && owner->windowHandle())
        X11Overlay::SetTransientFor(windowHandle(), owner->windowHandle());
}

void CFloatBarWindow::ShowCloseButton(bool on) {
    m_close->setVisible(on);
}

bool CFloatBarWindow::HasCloseButton() const {
    // isHidden tells whether the button itself was hidden, so the answer is right even while the
    // whole tool window is not on the screen; isVisible would then say false.
    return !m_close->isHidden();
}

void CFloatBarWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QColor edge(0x3b, 0x5a, 0x82);
    p.fillRect(rect(), edge);
    // The second fill leaves the edge colour standing as border and caption. In a window of 100 by
    // 60 the inner area starts at (3, 21) and measures 94 by 36.
    p.fillRect(rect().adjusted(kBorder, kCaption, -kBorder, -kBorder), palette().window());
}

void CFloatBarWindow::resizeEvent(QResizeEvent*) {
    // Keeps the button at the right end of the caption whatever the width: at 200 pixels its x is
    // 200 - 3 - 17 = 180.
    m_close->move(width() - kBorder - m_close->width(), 2);
}

void CFloatBarWindow::mousePressEvent(QMouseEvent* event) {
    // A drag starts in the top 21 pixels with the left button; elsewhere the press is ignored.
    if (event->button() == Qt::LeftButton && event->position().y() < kCaption) {
        m_dragging = true;
        // The grip offset from the window's corner, in screen coordinates. Pressed at (130, 60)
        // with the window at (100, 50) it is (30, 10); with the pointer at (200, 90),
        // mouseMoveEvent puts the window at (170, 80).
        m_dragFrom = event->globalPosition().toPoint() - pos();
    }
}

void CFloatBarWindow::mouseMoveEvent(QMouseEvent* event) {
    if (m_dragging)
        move(event->globalPosition().toPoint() - m_dragFrom);
}

// Qt delivers the second press of a double click here instead of to mousePressEvent, so it starts
// no new drag. Whether the toolbar docks is decided by the receiver in ShowCaptionClose.
void CFloatBarWindow::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && event->position().y() < kCaption)
        emit captionDoubleClicked();
}

void CFloatBarWindow::mouseReleaseEvent(QMouseEvent*) {
    m_dragging = false;
}

// ---------------------------------------------------------------------------------------------
// The toolbar

CFloatBar::CFloatBar(CMainFrame* frame) : QToolBar(frame), m_frame(frame) {
    setObjectName(QStringLiteral("floatBar"));
    setWindowTitle(GetText(706));
    // Our own tool window floats it; the framework's floating would lose the stored places.
    setFloatable(false);
}

// The entries function held by the frame captures this toolbar, so it must be cleared before the
// toolbar is gone. m_frame is a QPointer and reads null if the frame went first.
CFloatBar::~CFloatBar() {
    // The tool window belongs to the frame; only the frame's reference to our entries goes.
    if (m_frame)
        m_frame->m_customiseEntries = nullptr;
}

QToolButton* CFloatBar::MakeButton(UINT id, int text) {
    auto* button = new QToolButton(this);
    button->setAutoRaise(true);
    button->setIcon(PictureOf(m_frame, id));
    button->setText(GetText(text));
    button->setToolTip(GetText(text));
    // This name is the key ButtonFor searches by: id 12 would give "cmd_12". Changing the pattern
    // here means changing it there too.
    button->setObjectName(QStringLiteral("cmd_%1").arg(id));
    BindRibbonCommand(button, id);
    return button;
}

QAction* CFloatBar::AddSeparatorEntry() {
    return addSeparator();
}

// Needs a live frame, whose ribbon supplies the gallery choices, and is to be called once, since
// it appends to the entry lists. The special buttons and their galleries come first because the
// list loop below places them; the stored choice can be read only after the list is filled; the
// picture size comes last so that it reaches every button added.
bool CFloatBar::CreateBar() {
    m_largeImages = 0;

    // The special buttons.
    m_highlighter = new CMFCToolBarHighlightButton(
        ID_HIGHLIGHTER_GALLERY, PictureOf(m_frame, ID_HIGHLIGHTER_GALLERY), GetText(603), m_frame, this);
    m_shape = new CMFCToolBarShapeButton(ID_SHAPE_GALLERY, PictureOf(m_frame, ID_SHAPE_GALLERY), GetText(604),
                                         m_frame, this);
    m_textStyle = new CMFCRibbonGalleryMenuButton2(ID_MODE_TEXT, PictureOf(m_frame, ID_MODE_TEXT),
                                                   GetText(606), m_frame, this);
    m_pen = new CMFCToolBarPenButton(ID_PEN_GALLERY, PictureOf(m_frame, ID_PEN_GALLERY), GetText(602),
                                     m_frame, this);
    m_highlighterGallery =
        new CRibbonGallery(ID_HIGHLIGHTER_GALLERY, m_frame->GetRibbon().GalleryChoices(), this);
    // The galleries are children of the toolbar and would appear with it when it is shown, so each
    // one is hidden explicitly.
    m_highlighterGallery->hide();
    m_highlighterGallery->SetIconsInRow(2);
    m_highlighter->SetGallery(m_highlighterGallery);
    auto* shapes = new CRibbonGallery(ID_SHAPE_GALLERY, m_frame->GetRibbon().GalleryChoices(), this);
    shapes->hide();
    shapes->SetIconsInRow(4);
    shapes->AddGroup(QString(), RibbonStripPictures(208));
    m_shape->SetGallery(shapes);
    auto* styles = new CRibbonGallery(ID_MODE_TEXT, m_frame->GetRibbon().GalleryChoices(), this);
    styles->hide();
    styles->SetIconsInRow(4);
    styles->AddGroup(QString(), RibbonStripPictures(196));
    m_textStyle->SetGallery(styles);
    // The colour button may be missing; the pen then goes without these settings.
    if (CMFCRibbonColorButton2* colour = m_pen->ColourButton()) {
        colour->SetColumns(18);
        colour->SetColourBoxSize(22);
        colour->EnableOtherButton(GetText(903));
    }
    m_widthGallery = new CRibbonGallery(ID_PEN_WIDTH_GALLERY, m_frame->GetRibbon().GalleryChoices(), this);
    m_widthGallery->hide();
    m_widthGallery->setToolTip(GetText(1213));
    m_widthGallery->SetIconsInRow(1);
    m_lineGallery =
        new CRibbonGallery(ID_PEN_LINE_STYLE_GALLERY, m_frame->GetRibbon().GalleryChoices(), this);
    m_lineGallery->hide();
    m_lineGallery->setToolTip(GetText(1214));
    m_lineGallery->SetIconsInRow(3);
    m_pen->AddSubGallery(m_widthGallery);
    m_pen->AddSubGallery(m_lineGallery);

    // The configurable list.
    for (int i = 0; i < kEntryCount; ++i) {
        // m_entries, m_ids and m_shown are filled in step with kConfigurable, separators included,
        // so one index serves all four.
        const ButtonRow& row = kConfigurable[i];
        QAction* action = nullptr;
        if (row.id == 0) {
            action = AddSeparatorEntry();
        } else {
            QToolButton* button = nullptr;
            // Four commands take the buttons prepared above with their galleries; the rest get a
            // plain button.
            switch (row.id) {
            case ID_PEN_GALLERY:
                button = m_pen;
                break;
            case ID_HIGHLIGHTER_GALLERY:
                button = m_highlighter;
                break;
            case ID_SHAPE_GALLERY:
                button = m_shape;
                break;
            case ID_MODE_TEXT:
                button = m_textStyle;
                break;
            default:
                button = MakeButton(row.id, row.text);
                break;
            }
            // In a QToolBar a widget is shown and hidden through the action addWidget returns,
            // which is why the action is kept and not the button.
            action = addWidget(button);
        }
        m_entries << action;
        m_ids << row.id;
        // m_shown records what the teacher wants, the action what is visible now. They part when a
        // document kind hides a whole range.
        m_shown[i] = row.shown ? 1 : 0;
        action->setVisible(row.shown);
    }

    // The class register's group and the analysis group, hidden until such a document shows.
    auto add = [this](QList<QAction*>& group, UINT id, int text) {
        QToolButton* button = MakeButton(id, text);
        QAction* action = addWidget(button);
        action->setVisible(false);
        // The group is passed by reference, so one helper fills both groups. The button is
        // returned for callers that change its label.
        group << action;
        return button;
    };
    add(m_registerGroup, ID_REGISTER_LAYOUT_NAMES, 1024);
    add(m_registerGroup, ID_REGISTER_LAYOUT_GAME, 1008);
    add(m_registerGroup, ID_REGISTER_LAYOUT_CHIPS, 1007);
    m_registerGroup << addSeparator();
    // Relies on five consecutive command ids and five consecutive texts: i = 2 pairs
    // ID_SIGN_IN_STANDBY + 2 with text 1735.
    for (int i = 0; i < 5; ++i)
        add(m_registerGroup, UINT(ID_SIGN_IN_STANDBY + i), 1733 + i);
    add(m_registerGroup, ID_SIGN_IN_HANDSET_STATUS, 1740);
    add(m_registerGroup, ID_COLLECT_DATA, 1741);
    // The helper hides its own buttons, but the separator added directly is still visible until
    // this loop.
    for (QAction* action : m_registerGroup)
        action->setVisible(false);

    add(m_analysisGroup, ID_ANALYSIS_BY_PUPIL, 1101);
    add(m_analysisGroup, ID_ANALYSIS_BY_QUESTION, 1102);
    add(m_analysisGroup, ID_ANALYSIS_CLASS, 1103);
    m_analysisGroup << addSeparator();
    add(m_analysisGroup, ID_ANALYSIS_BARS, 1105);
    add(m_analysisGroup, ID_ANALYSIS_PIE, 1125);
    add(m_analysisGroup, ID_ANALYSIS_SCORES, 1106);
    m_analysisGroup << addSeparator();
    add(m_analysisGroup, ID_ANALYSIS_TABLE_CLASS, 1139);
    // Both table buttons share text 1140, so the text of the matching view is put in brackets to
    // tell them apart, in the tooltip as well.
    const QString both = GetText(1140) + QStringLiteral(" (%1)");
    QToolButton* b = add(m_analysisGroup, ID_ANALYSIS_TABLE_BY_PUPIL, 1140);
    b->setText(both.arg(GetText(1101)));
    b->setToolTip(b->text());
    b = add(m_analysisGroup, ID_ANALYSIS_TABLE_BY_QUESTION, 1140);
    b->setText(both.arg(GetText(1102)));
    b->setToolTip(b->text());
    // As with the register group, this catches the separators that did not go through the helper.
    for (QAction* action : m_analysisGroup)
        action->setVisible(false);

    // Replaces the defaults set in the loop above, position by position.
    LoadShownButtons();

    // The customise button: its menu is rebuilt by the frame each time it opens.
    m_customise = new QToolButton(this);
    m_customise->setObjectName(QStringLiteral("floatBarCustomise"));
    m_customise->setAutoRaise(true);
    m_customise->setArrowType(Qt::DownArrow);
    auto* menu = new QMenu(m_customise);
    QAction* dummy = menu->addAction(QStringLiteral("dummy"));
    dummy->setData(PopupMenus::kCustomiseButton);
    m_customise->setMenu(menu);
    m_customise->setPopupMode(QToolButton::InstantPopup);
    addWidget(m_customise);
    if (m_frame) {
        // Captures this toolbar; the destructor takes the function away again.
        m_frame->m_customiseEntries = [this] { return CustomiseEntries(); };
        PopupMenus::Watch(m_frame, menu);
    }

    // These are the three buttons RightClick has a case for. The text style button has none and is
    // left out.
    for (QToolButton* special : {static_cast<QToolButton*>(m_pen), static_cast<QToolButton*>(m_highlighter),
                                 static_cast<QToolButton*>(m_shape)})
        special->installEventFilter(this);

    // These three values describe what was just built: the configurable list in view with both its
    // groups. SetDocumentKind compares against them and does nothing while they still hold.
    m_sessionButtons = 1;
    m_handsetButtons = 1;
    m_docKind = RibbonDocKind::Activity;
    ApplyImageSize();
    return true;
}

QList<CCustomiseEntry> CFloatBar::CustomiseEntries() const {
    QList<CCustomiseEntry> out;
    // Separators are passed on as id 0 with an empty name, so positions in the result match those
    // in m_entries.
    for (int i = 0; i < m_entries.size(); ++i)
        out << CCustomiseEntry{m_ids[i], m_ids[i] ? GetText(kConfigurable[i].text) : QString()};
    return out;
}

int CFloatBar::BuildCustomiseMenu(QMenu* menu) const {
    return PopupMenus::BuildCustomiseMenu(menu, CustomiseEntries());
}

// Searches all the toolbar's actions, so buttons of the register and analysis groups are found
// too, even while hidden. Returns null when no button has the name.
QToolButton* CFloatBar::ButtonFor(UINT id) const {
    for (QAction* action : actions())
        if (auto* button = qobject_cast<QToolButton*>(widgetForAction(action)))
            if (button->objectName() == QStringLiteral("cmd_%1").arg(id))
                return button;
    return nullptr;
}

bool CFloatBar::IsEntryVisible(int position) const {
    // value gives null for a position outside the list, which then counts as not visible.
    QAction* action = m_entries.value(position);
    return action && action->isVisible();
}

void CFloatBar::LoadShownButtons() {
    // One character per entry, '1' for shown and anything else for hidden. An empty string keeps
    // the defaults. A short one changes just the first entries: "10" shows entry 0, hides entry 1
    // and leaves 2 to 24 alone; surplus characters are ignored.
    const QString text = CFrameApp::Instance().GetWindowSettings().floatCommands;
    if (text.isEmpty())
        return;
    for (int i = 0; i < m_entries.size() && i < text.size(); ++i) {
        m_shown[i] = text[i] == QLatin1Char('1') ? 1 : 0;
        m_entries[i]->setVisible(m_shown[i] != 0);
    }
}

// Writes m_shown and not the present visibility, so saving while an analysis or register document
// is in front does not store the hidden list as the teacher's choice.
void CFloatBar::SaveShownButtons() {
    QString text;
    for (int i = 0; i < m_entries.size(); ++i)
        text += m_shown[i] ? QLatin1Char('1') : QLatin1Char('0');
    CFrameApp& app = CFrameApp::Instance();
    // The settings are copied, changed in one field and set back whole, which keeps the other
    // window settings.
    CWindowSettings settings = app.GetWindowSettings();
    settings.floatCommands = text;
    app.SetWindowSettings(settings);
}

void CFloatBar::ToggleButton(UINT id) {
    const int i = m_ids.indexOf(id);
    // Id 0 is refused because indexOf would find the first separator, at position 7.
    if (i < 0 || id == 0)
        return;
    const bool on = !m_entries[i]->isVisible();
    m_entries[i]->setVisible(on);
    // The wish changes in memory; it is stored when SaveShownButtons is called.
    m_shown[i] = on ? 1 : 0;
    Relayout();
}

bool CFloatBar::IsButtonShown(UINT id) const {
    const int i = m_ids.indexOf(id);
    return i >= 0 && id != 0 && m_shown[i] != 0;
}

// Covers from up to but not including to. Switching on brings back what the teacher wants:
// SetRange(7, 18, true) touches rows 7 to 17, and row 12 stays hidden while its wish is off.
// Switching off leaves m_shown untouched.
void CFloatBar::SetRange(int from, int to, bool on) {
    for (int i = from; i < to && i < m_entries.size(); ++i)
        m_entries[i]->setVisible(on && m_shown[i] != 0);
}

void CFloatBar::SetDocumentKind(RibbonDocKind kind, bool sessionButtons, bool handsetButtons) {
    if (kind == RibbonDocKind::None)
        kind = RibbonDocKind::Activity;
    const int session = sessionButtons ? 1 : 0;
    const int handset = handsetButtons ? 1 : 0;
    // With the kind unchanged just the two activity groups can differ. For the other kinds the
    // flags are not remembered here, which does no harm: the return to an activity sets both
    // afresh.
    if (kind == m_docKind) {
        if (kind != RibbonDocKind::Activity)
            return;
        bool changed = false;
        if (handset != m_handsetButtons) {
            m_handsetButtons = handset;
            // Rows 18 to 24, the handset group; rows 7 to 17 below are the session group. Each
            // separator goes with the group that follows it, so no stray line is left behind.
            SetRange(kSecondSeparator, kEntryCount, handset != 0);
            changed = true;
        }
        if (session != m_sessionButtons) {
            m_sessionButtons = session;
            SetRange(kFirstSeparator, kSecondSeparator, session != 0);
            changed = true;
        }
        if (changed)
            Relayout();
        return;
    }
    if (kind == RibbonDocKind::Analysis || kind == RibbonDocKind::Register) {
        // The configurable list needs hiding only when an activity is being left; between register
        // and analysis it is hidden already.
        if (m_docKind == RibbonDocKind::Activity)
            SetRange(0, kEntryCount, false);
        // Hides the group being left. Coming from an activity this picks the analysis group, which
        // is hidden anyway.
        for (QAction* action : m_docKind == RibbonDocKind::Register ? m_registerGroup : m_analysisGroup)
            action->setVisible(false);
        for (QAction* action : kind == RibbonDocKind::Analysis ? m_analysisGroup : m_registerGroup)
            action->setVisible(true);
    } else {
        for (QAction* action : m_analysisGroup + m_registerGroup)
            action->setVisible(false);
        m_sessionButtons = session;
        m_handsetButtons = handset;
        // The drawing tools, rows 0 to 6, come back for every activity, subject to the teacher's
        // choice; the other two ranges also depend on their flags.
        SetRange(0, kFirstSeparator, true);
        SetRange(kFirstSeparator, kSecondSeparator, session != 0);
        SetRange(kSecondSeparator, kEntryCount, handset != 0);
    }
    m_docKind = kind;
    // Comes after the visibility changes, because RowLength counts the visible entries.
    Relayout();
}

void CFloatBar::SetLargeImages(bool on) {
    if (BYTE(on ? 1 : 0) == m_largeImages)
        return;
    m_largeImages = on ? 1 : 0;
    ApplyImageSize();
    Relayout();
}

void CFloatBar::ApplyImageSize() {
    // Pictures of 16 pixels sit in buttons of 24, those of 32 in buttons of 40: a margin of 4
    // pixels on each side in both cases.
    const int image = m_largeImages ? 32 : 16;
    const int button = m_largeImages ? 40 : 24;
    setIconSize(QSize(image, image));
    for (QAction* action : actions())
        if (auto* b = qobject_cast<QToolButton*>(widgetForAction(action))) {
            // The gallery buttons' drop-down arrows widen with the large pictures.
            if (auto* gallery = qobject_cast<CMFCRibbonGalleryMenuButton2*>(b))
                gallery->SetExtraArrowWidth(3 * m_largeImages);
            b->setIconSize(QSize(image, image));
            // Gallery buttons get a minimum instead of a fixed size, so they can grow wider for
            // their arrow. The customise button takes the icon size but keeps its own dimensions.
            if (qobject_cast<CMFCRibbonGalleryMenuButton2*>(b))
                b->setMinimumSize(button, button);
            else if (b != m_customise)
                b->setFixedSize(button, button);
        }
}

void CFloatBar::SetHighlighterPalette(const QList<QImage>& images) {
    m_highlighterGallery->Clear();
    m_highlighterGallery->AddGroup(QString(), images);
}

void CFloatBar::SetWidthPalette(const QList<QImage>& images) {
    m_widthGallery->Clear();
    m_widthGallery->AddGroup(QString(), images);
    // Every refill goes back to item 1, whatever was chosen before; SetLinePalette does the same.
    m_widthGallery->SelectItem(1);
}

void CFloatBar::SetLinePalette(const QList<QImage>& images) {
    m_lineGallery->Clear();
    m_lineGallery->AddGroup(QString(), images);
    m_lineGallery->SelectItem(1);
}

int CFloatBar::RowLength() const {
    // The length of the visible buttons in one row, whatever the present orientation.
    int length = 2 * CFloatBarWindow::kBorder;
    for (QAction* action : actions()) {
        if (!action->isVisible())
            continue;
        const QWidget* w = widgetForAction(action);
        // Separators count as 6 pixels, and buttons by their hint, which is independent of the
        // present layout. Two buttons with a hint of 24 and a separator give 6 + 24 + 24 + 6 = 60.
        length += action->isSeparator() || !w ? 6 : w->sizeHint().width();
    }
    return length;
}

void CFloatBar::Relayout() {
    adjustSize();
    // While docked, the main window's layout places the toolbar, so the rest applies to floating.
    // With a row length of 60, a wanted width of 40 gives a column and 60 or more a row.
    if (m_floating && m_window) {
        // The row length is kept; a narrow window lays the buttons out in a column.
        setOrientation(m_floatWidth < RowLength() ? Qt::Vertical : Qt::Horizontal);
        m_window->adjustSize();
        // The wanted width plus both borders, but not less than the contents need: 300 gives 306
        // unless the hint is larger. The height follows the contents.
        m_window->resize(qMax(m_floatWidth + 2 * CFloatBarWindow::kBorder, m_window->sizeHint().width()),
                         m_window->sizeHint().height());
    }
}

void CFloatBar::ShowCaptionClose(bool on) {
    // The tool window is made at first need, and this is the one place that makes it; FloatAt
    // relies on that.
    if (!m_window) {
        m_window = new CFloatBarWindow(m_frame);
        connect(m_window, &CFloatBarWindow::closeClicked, this, &CFloatBar::closeClicked);
        connect(m_window, &CFloatBarWindow::captionDoubleClicked, this, [this] {
            if (m_docking)
                DockTo(m_lastArea);
        });
    }
    m_window->ShowCloseButton(on);
}

// Changes what can be done by hand and by the caption's double click. The toolbar is not moved,
// and DockTo does not ask this flag.
void CFloatBar::AllowDocking(bool on) {
    m_docking = on;
    setAllowedAreas(on ? Qt::AllToolBarAreas : Qt::NoToolBarArea);
    setMovable(on);
}

void CFloatBar::FloatAt(const QPoint& windowTopLeft, int width) {
    // Read before anything moves: removeToolBar hides the toolbar, and IsBarShown looks at a
    // different widget once m_floating is set.
    const bool shown = IsBarShown();
    if (!m_window)
        ShowCaptionClose(false);
    if (!m_floating) {
        if (m_frame)
            m_frame->removeToolBar(this);
        setParent(m_window);
        m_window->layout()->addWidget(this);
        m_floating = true;
    }
    m_floatWidth = width;
    // Removal and the new parent leave the toolbar hidden. While floating it stays visible inside
    // the tool window, and the window alone carries the shown state.
    QToolBar::setVisible(true);
    Relayout();
    m_window->move(windowTopLeft);
    m_window->setVisible(shown);
}

void CFloatBar::DockTo(Qt::ToolBarArea area) {
    // Taken while m_floating still names the right widget to ask.
    const bool shown = IsBarShown();
    if (m_floating) {
        m_window->layout()->removeWidget(this);
        // The tool window is hidden and kept for the next FloatAt.
        m_window->hide();
        m_floating = false;
    }
    // Remembered for a later double click on the caption, which docks to this area.
    m_lastArea = area;
    setOrientation(area == Qt::LeftToolBarArea || area == Qt::RightToolBarArea ? Qt::Vertical
                                                                               : Qt::Horizontal);
    if (m_frame)
        m_frame->addToolBar(area, this);
    QToolBar::setVisible(shown);
}

void CFloatBar::ShowBar(bool on) {
    if (m_floating && m_window) {
        QToolBar::setVisible(true);
        m_window->setVisible(on);
        if (on)
            m_window->raise();
    } else {
        QToolBar::setVisible(on);
    }
}

// Asks for the explicit hidden state, so the answer stays true while the main window itself is
// minimised or not yet shown.
bool CFloatBar::IsBarShown() const {
    if (m_floating && m_window)
        return !m_window->isHidden();
    return !isHidden();
}

// A null button, as childAt gives over free space, matches none of the three and returns false,
// leaving the event to its normal course.
bool CFloatBar::RightClick(QWidget* button) {
    if (!m_frame)
        return false;
    if (button == m_pen)
        m_frame->CyclePenWidth();
    else if (button == m_highlighter)
        m_frame->ToggleHighlighterWidth();
    else if (button == m_shape)
        m_frame->CycleShape(false);
    else
        return false;
    return true;
}

bool CFloatBar::eventFilter(QObject* watched, QEvent* event) {
    // Acts on the release and consumes it when a style was stepped; other releases go on to the
    // button.
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton)
        if (RightClick(qobject_cast<QWidget*>(watched)))
            return true;
    // The right button on these three steps their style, docked as floating: the context-menu
    // request that comes with it would reach the main window, which offers its toolbar menu.
    if (event->type() == QEvent::ContextMenu &&
        (watched == m_pen || watched == m_highlighter || watched == m_shape)) {
        event->accept();
        return true;
    }
    return QToolBar::eventFilter(watched, event);
}

void CFloatBar::mouseDoubleClickEvent(QMouseEvent* event) {
    // No child under the pointer means free space, so double clicks on buttons do not float the
    // toolbar.
    if (event->button() == Qt::LeftButton && !m_floating && m_frame &&
        !childAt(event->position().toPoint())) {
        // Must be read while the toolbar is still docked, so that the caption's double click can
        // bring it back to the same side.
        m_lastArea = m_frame->toolBarArea(this);
        const QPoint corner = mapToGlobal(QPoint(0, 0));
        // Shifts the window by its margins so the buttons stay where they were: a toolbar corner
        // at (200, 100) gives a window at (197, 79). The present width is passed on, so a narrow
        // toolbar from the side stays a column.
        FloatAt(corner - QPoint(CFloatBarWindow::kBorder, CFloatBarWindow::kCaption), width());
        return;
    }
    QToolBar::mouseDoubleClickEvent(event);
}

void CFloatBar::mouseReleaseEvent(QMouseEvent* event) {
    // Covers right clicks that reach the toolbar itself and not the event filter; childAt finds
    // the button under the pointer.
    if (event->button() == Qt::RightButton && RightClick(childAt(event->position().toPoint())))
        return;
    QToolBar::mouseReleaseEvent(event);
}
