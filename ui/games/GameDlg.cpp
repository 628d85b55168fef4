/*
 * Builds the dialog's controls once and then shows or hides them for the current tab and game. The
 * constructor creates and wires them, OnInitDialog adds the browser and the option values and
 * hands the first game to SetGame, which refills title, help page, tabs and the list of other
 * games. OnTabChanged then decides what is visible and enabled. The two panels and the preview
 * picture are painted through eventFilter, while the dialog's own mouse handlers work out names
 * and wall cells from the same geometry. OnInitDialog reads session, wall and proposal, so they
 * must be set before it runs.
 */
#include "ui/games/GameDlg.h"

#include "document/GameType.h"
#include "services/TextHelpers.h"
#include "session/Game.h"
#include "session/Interactive.h"
#include "session/Interface.h"
#include "ui/games/DictDlg.h"
#include "ui/games/GameIcons.h"
#include "wall/Wall.h"
#include "wall/WallGrid.h"
#include "wizard/CreateDlg.h"
#include "wizard/WizardSettings.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTabBar>
#include <QTextBrowser>
#include <QToolButton>

#include <algorithm>

namespace {

// The headings of the two panels and the titles of the first and last tabs.
constexpr int kTextSelectedGame = 1950;
constexpr int kTextOtherGames = 1951;
constexpr int kTextGameTab = 1952;
constexpr int kTextHelpTab = 1953;

// Places in the dialog's client pixels.
const QRect kTabRect(5, 5, 367, 24);
// The page begins on the tab bar's last pixel row, y = 5 + 24 - 1 = 28, so the two touch without a
// gap.
const QRect kPageRect(5, 28, 367, 242);
const QRect kSelectedRect(12, 36, 350, 90);
const QRect kOthersRect(12, 128, 350, 136);
// Built from two corner points, which QRect counts as inside: x runs from 10 to 366 and y from 31
// to 212, which is 357 by 182 pixels.
const QRect kBrowserRect(QPoint(10, 31), QPoint(367 - 1, 213 - 1));
// Lies below the page, which ends at y = 28 + 242 = 270, and ends flush with its right edge: 290 +
// 82 = 5 + 367.
const QRect kStartRect(290, 276, 82, 38);

// (left, top)-(right, bottom) as the option controls are given.
QRect Box(int left, int top, int right, int bottom) {
    // Right and bottom are exclusive here, unlike QRect's own two-corner form: Box(30, 60, 200,
    // 80) is 170 by 20 pixels.
    return QRect(left, top, right - left, bottom - top);
}

// Supplies the ids, kinds and styles; the positions and sizes are placeholders that the
// constructor and CreateOptionControls replace with pixel rectangles. The option controls start
// hidden and stay so until OnTabChanged finds them wanted.
DlgTemplate GameTemplate() {
    using K = DlgItemKind;
    DlgTemplate t;
    t.cx = 253;
    t.cy = 165;
    t.caption = QStringLiteral(" ");
    const DWORD hidden = DlgStyle::Hidden;
    t.items = {
        DlgItem::Make(IDOK, K::DefPushButton, 0, 0, 10, 10),
        DlgItem::Make(CGameDlg::IDC_SELECTED_PANEL, K::Frame, 0, 0, 10, 10),
        DlgItem::Make(CGameDlg::IDC_OTHERS_PANEL, K::Frame, 0, 0, 10, 10),
        DlgItem::Make(CGameDlg::IDC_QUIZ_OPTION, K::CheckBox, 0, 0, 10, 10, QString(), hidden),
        DlgItem::Make(CGameDlg::IDC_MOVE_OPTION, K::CheckBox, 0, 0, 10, 10, QString(), hidden),
        DlgItem::Make(CGameDlg::IDC_PREDICTIVE, K::PushButton, 0, 0, 10, 10, QString(), hidden),
        DlgItem::Make(CGameDlg::IDC_TEXT_ON_TILES, K::RadioButton, 0, 0, 10, 10, QString(),
                      hidden | DlgStyle::Group),
        DlgItem::Make(CGameDlg::IDC_TEXT_BANK, K::RadioButton, 0, 0, 10, 10, QString(), hidden),
        DlgItem::Make(CGameDlg::IDC_THRESHOLD_LABEL, K::Static, 0, 0, 10, 10, QString(), hidden),
        DlgItem::Make(CGameDlg::IDC_ANSWER_CHECK, K::CheckBox, 0, 0, 10, 10, QString(), hidden),
        DlgItem::Make(CGameDlg::IDC_PREVIEW, K::Frame, 0, 0, 10, 10, QString(), hidden),
        DlgItem::Make(CGameDlg::IDC_PREVIEW_LABEL, K::Static, 0, 0, 10, 10, QString(), hidden),
    };
    return t;
}

// Labels and buttons of the options page stand on the white panel colour.
void PaintWhite(QWidget* control) {
    if (!control)
        return;
    QPalette palette = control->palette();
    palette.setColor(QPalette::Window, Qt::white);
    control->setPalette(palette);
    // Without this a child widget leaves its background unpainted and the palette colour set above
    // would not show.
    control->setAutoFillBackground(true);
}

// The height is in pixels, not points, because the text goes into fixed pixel rectangles.
QFont PanelFont(int height) {
    QFont font(QStringLiteral("MS Shell Dlg"));
    font.setPixelSize(height);
    font.setWeight(QFont::Normal);
    return font;
}

} // namespace

// --- the spin arrows ---

CGameSpin::CGameSpin(QWidget* parent)
    : QWidget(parent), m_left(new QToolButton(this)), m_right(new QToolButton(this)) {
    m_left->setArrowType(Qt::LeftArrow);
    m_right->setArrowType(Qt::RightArrow);
    // Holding an arrow down repeats its clicks, so the value keeps stepping.
    m_left->setAutoRepeat(true);
    m_right->setAutoRepeat(true);
    // Takes focus by Tab and by click; without a focus policy the arrow keys would not reach
    // keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);
    // The handler is looked up at each click, so it may be assigned after construction. Calling an
    // empty std::function throws, hence the test before each call.
    QObject::connect(m_left, &QToolButton::clicked, this, [this] {
        if (onStep)
            onStep(1);
    });
    QObject::connect(m_right, &QToolButton::clicked, this, [this] {
        if (onStep)
            onStep(-1);
    });
}

void CGameSpin::resizeEvent(QResizeEvent*) {
    // The right arrow takes the rest of the width, so an odd pixel is not lost: 31 pixels split
    // into 15 and 16.
    const int half = width() / 2;
    m_left->setGeometry(0, 0, half, height());
    m_right->setGeometry(half, 0, width() - half, height());
}

void CGameSpin::keyPressEvent(QKeyEvent* event) {
    int step = 0;
    if (event->key() == Qt::Key_Right || event->key() == Qt::Key_Up)
        step = -1;
    else if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Down)
        step = 1;
    // Zero means the key is not one of the four arrows; the base class ignores such a key, which
    // lets it travel on to the parent.
    if (step == 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    if (onStep)
        onStep(step);
}

// --- the dialog ---

CGameDlg::CGameDlg(QWidget* parent)
    : CDialog(GameTemplate(), parent), m_icons(GameIconStrip()), m_startPicture(GameStartPicture()),
      m_bigFont(PanelFont(28)), m_smallFont(PanelFont(18)) {
    // Replaces the size from the template, since the layout is written in pixels of this fixed
    // client area.
    setFixedSize(kWidth, kHeight);
    // Without tracking, move events come only while a button is held, and the hand cursor would
    // not follow the pointer.
    setMouseTracking(true);

    m_page = new QFrame(this);
    static_cast<QFrame*>(m_page)->setFrameShape(QFrame::StyledPanel);
    m_page->setGeometry(kPageRect);
    PaintWhite(m_page);
    m_page->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("tabs1287"));
    m_tabs->setGeometry(kTabRect);
    m_tabs->setExpanding(false);
    m_tabs->setDrawBase(false);
    // Covers tab changes made by the user. RebuildTabs and SetGame block this signal while they
    // change the tabs and SetGame calls OnTabChanged itself afterwards.
    connect(m_tabs, &QTabBar::currentChanged, this, [this] { OnTabChanged(); });

    if (QWidget* start = GetDlgItem(IDOK))
        start->setGeometry(kStartRect);
    // The panels and the preview are painted by the dialog; their clicks and the mouse's moves are
    // the dialog's.
    for (int id : {int(IDC_SELECTED_PANEL), int(IDC_OTHERS_PANEL), int(IDC_PREVIEW)}) {
        if (auto* frame = GetDlgItem<QFrame>(id)) {
            frame->setFrameShape(id == IDC_PREVIEW ? QFrame::Box : QFrame::NoFrame);
            frame->setAttribute(Qt::WA_TransparentForMouseEvents);
            // Routes the frame's paint events to eventFilter, which draws the contents.
            frame->installEventFilter(this);
        }
    }
    if (QWidget* panel = GetDlgItem(IDC_SELECTED_PANEL))
        panel->setGeometry(kSelectedRect);
    if (QWidget* panel = GetDlgItem(IDC_OTHERS_PANEL))
        panel->setGeometry(kOthersRect);

    OnCommand(IDC_ANSWER_CHECK, [this] { OnAnswerCheck(); });
    OnCommand(IDC_QUIZ_OPTION, [this] { OnQuizOption(); });
    OnCommand(IDC_MOVE_OPTION, [this] { OnMoveOption(); });
    // The number passed is the value stored in the session: 1 for the bank, 0 for text on tiles.
    OnCommand(IDC_TEXT_BANK, [this] { OnTextChoice(1); });
    OnCommand(IDC_TEXT_ON_TILES, [this] { OnTextChoice(0); });
    OnCommand(IDC_PREDICTIVE, [this] {
        // Settles the dictionary before the text game starts; its own OK stores the settings.
        RunPredictiveTextOptions(this);
    });
}

CGameDlg::~CGameDlg() = default;

bool CGameDlg::OnInitDialog() {
    if (m_wall)
        m_wall->InvalidateTiles();
    if (auto* start = GetDlgItem<QPushButton>(IDOK)) {
        start->setIcon(QIcon(m_startPicture));
        start->setIconSize(m_startPicture.size());
        start->setText(QString());
    }
    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("browser99999"));
    // Help pages are shown, never run or followed out of the program.
    m_browser->setOpenLinks(false);
    m_browser->setOpenExternalLinks(false);
    m_browser->setGeometry(kBrowserRect);
    m_browser->hide();

    CreateOptionControls();
    // The page is lowered last so that it ends up at the very bottom, with the tab bar above it
    // and the other controls above both. In the opposite order the page would cover the tab bar's
    // bottom row.
    m_tabs->lower();
    m_page->lower();

    // The proposal is kept only if it suits the wall; without a wall Suitability is 0 and it is
    // dropped as well. The session's default game takes its place, and if there is none either,
    // SetGame returns at once and no game is selected.
    CGame* game = m_proposal;
    if (game && Suitability(game) == 0)
        game = nullptr;
    if (!game && m_session)
        game = m_session->GetDefaultGame(m_wall ? m_wall->GetType() : WizardKind::None);
    SetGame(game);
    return true;
}

// Places, labels and hides the option controls, then loads their values from the session. Several
// share the spot at (30, 60), which works only as long as no game shows two of them together in
// OnTabChanged.
void CGameDlg::CreateOptionControls() {
    auto place = [this](int id, const QRect& rect, const QString& text) {
        QWidget* control = GetDlgItem(id);
        if (!control)
            return;
        control->setGeometry(rect);
        control->hide();
        if (!text.isNull())
            SetDlgItemText(id, text);
        // A check box or radio button as wide as its label needs (a translation may be longer
        // than the box the layout gives), within the page.
        if (auto* button = qobject_cast<QAbstractButton*>(control); button && !text.isNull()) {
            // The last x the control may reach is 371 - 4 = 367, so one starting at 30 can grow to
            // 337 pixels at most. It is never made narrower than its given rectangle.
            const int room = kPageRect.right() - 4 - rect.left();
            const int wanted = std::min(button->sizeHint().width(), room);
            if (wanted > rect.width())
                button->resize(wanted, rect.height());
        }
    };
    place(IDC_QUIZ_OPTION, Box(30, 60, 200, 80), GetText(1016));
    place(IDC_MOVE_OPTION, Box(30, 60, 200, 80), GetText(1017));
    place(IDC_PREDICTIVE, Box(30, 150, 150, 180), GetText(1014) + QStringLiteral("..."));
    place(IDC_TEXT_ON_TILES, Box(30, 60, 200, 80), GetText(606));
    place(IDC_TEXT_BANK, Box(30, 90, 200, 110), GetText(1202));
    // Created here and not by the template, so OnTabChanged shows and hides it through m_spin.
    m_spin = new CGameSpin(this);
    m_spin->setObjectName(QStringLiteral("spin5005"));
    m_spin->setGeometry(Box(30, 60, 60, 80));
    m_spin->hide();
    m_spin->onStep = [this](int step) { OnSpinStep(step); };
    place(IDC_THRESHOLD_LABEL, Box(70, 60, 250, 80), QString());
    if (auto* label = GetDlgItem<QLabel>(IDC_THRESHOLD_LABEL)) {
        label->setWordWrap(false);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    // Must follow the placing of the label, because the text is shortened to the label's width,
    // now 180 pixels.
    WriteThresholdLabel();
    place(IDC_ANSWER_CHECK, Box(30, 90, 200, 110), GetText(1028));
    place(IDC_PREVIEW, Box(25, 65, 260, 200), QString());
    place(IDC_PREVIEW_LABEL, Box(30, 45, 220, 65), GetText(1754));
    if (auto* label = GetDlgItem<QLabel>(IDC_PREVIEW_LABEL)) {
        label->setWordWrap(false);
        label->setToolTip(GetText(1754));
        // The text is cut with an ellipsis to the label's 190 pixels; the tooltip keeps it in
        // full.
        label->setText(label->fontMetrics().elidedText(GetText(1754), Qt::ElideRight, label->width()));
    }
    for (int id : {int(IDC_ANSWER_CHECK), int(IDC_QUIZ_OPTION), int(IDC_MOVE_OPTION), int(IDC_TEXT_BANK),
                   int(IDC_TEXT_ON_TILES), int(IDC_THRESHOLD_LABEL), int(IDC_PREVIEW_LABEL)})
        PaintWhite(GetDlgItem(id));

    if (m_session) {
        CheckDlgButton(IDC_ANSWER_CHECK, m_session->GetAnswerCheckOption() ? 1 : 0);
        CheckDlgButton(IDC_QUIZ_OPTION, m_session->GetQuizOption() ? 1 : 0);
        CheckDlgButton(IDC_MOVE_OPTION, m_session->GetMoveOption() ? 1 : 0);
        // Any stored value other than 1 selects text on tiles.
        const int choice = m_session->GetTextEntryChoice();
        CheckRadioButton(IDC_TEXT_BANK, IDC_TEXT_ON_TILES, choice == 1 ? IDC_TEXT_BANK : IDC_TEXT_ON_TILES);
    }
}

int CGameDlg::Suitability(CGame* game) const {
    // Zero means unsuitable, so without a wall no game is proposed or listed.
    if (!game || !m_wall)
        return 0;
    return game->GetSuitability(m_wall, IsColourReceiver());
}

bool CGameDlg::IsColourReceiver() const {
    return m_session && m_session->IsColourReceiver();
}

// Switches the whole dialog to a game. The selection is stored first because the help page, tabs
// and list are all derived from it. A null game changes nothing, so the previous choice stays.
void CGameDlg::SetGame(CGame* game) {
    if (!game)
        return;
    m_selectedGame = game;
    // The list is about to be rebuilt and its names will move, so what lay under the pointer no
    // longer counts.
    m_hoverGame = nullptr;
    setWindowTitle(GetText(1752) + QStringLiteral(" - ") + game->GetName());
    ShowHelpPage();
    RebuildTabs();
    RebuildOtherGames();
    {
        // The signal is blocked and OnTabChanged called by hand, so it runs exactly once here even
        // when the index was already that of the Game tab and no signal would come.
        const QSignalBlocker block(m_tabs);
        m_tabs->setCurrentIndex(m_gameTab);
    }
    OnTabChanged();
    // The poll numbers its tiles before the preview shows them.
    if ((game->GetType() == GameType::PublicPoll || game->GetType() == GameType::PrivatePoll) && m_wall) {
        // This changes the wall itself, not just the preview, so the owner is told straight
        // afterwards.
        game->PrepareWall(m_wall);
        if (m_onWallChanged)
            m_onWallChanged();
    }
    RefreshPanels();
}

void CGameDlg::ShowHelpPage() {
    if (!m_browser || !m_selectedGame)
        return;
    // For a stored value of 7 the stem is _game7, or _game7b when the receiver is a colour one.
    const QString stem = QStringLiteral("_game") + IntToString(StoredValue(m_selectedGame->GetType())) +
                         (IsColourReceiver() ? QStringLiteral("b") : QString());
    const QString path = CCreateDlg::FindHelpPage(stem, m_selectedGame->GetDescription(), *m_helpSources);
    // When no page is found, the browser and m_helpPath keep what they had.
    if (path.isEmpty())
        return;
    m_helpPath = path;
    m_browser->setSource(QUrl::fromLocalFile(path));
}

void CGameDlg::RebuildTabs() {
    // Removing and adding tabs moves the current index; unblocked, each change would run
    // OnTabChanged with tab numbers that are only half updated.
    const QSignalBlocker block(m_tabs);
    while (m_tabs->count() > 0)
        m_tabs->removeTab(0);
    m_tabs->addTab(GetText(kTextGameTab));
    m_gameTab = 0;
    if (m_selectedGame && m_selectedGame->HasOptionsPage()) {
        m_tabs->addTab(GetText(1111));
        m_optionsTab = 1;
        m_helpTab = 2;
    } else {
        // With no options page the Help tab moves up to 1, and -1 marks the options tab as absent.
        m_optionsTab = -1;
        m_helpTab = 1;
    }
    m_tabs->addTab(GetText(kTextHelpTab));
}

// One pass over the game list per rating gives best first while keeping the list's order within a
// rating: games A, B, C, D rated 1, 3, 2, 3 come out as B, D, C, A. A rating of 0 and the selected
// game are left out.
void CGameDlg::RebuildOtherGames() {
    m_otherGames.clear();
    if (m_session) {
        for (int rating = 3; rating >= 1; --rating)
            for (CGame* game : m_session->GetGameList())
                if (game != m_selectedGame && Suitability(game) == rating)
                    m_otherGames.append(game);
    }
    LayoutNames();
}

// Fills m_nameRects in step with m_otherGames: entry i of one belongs to entry i of the other.
// Painting and hit-testing both rely on that, so every change to the list must be followed by a
// new layout.
void CGameDlg::LayoutNames() {
    m_nameRects.clear();
    // Must be the font PaintOthersPanel draws with, or the underlines and click areas would not
    // match the names.
    const QFontMetrics metrics(m_smallFont);
    int x = 0;
    int y = 0;
    for (CGame* game : m_otherGames) {
        const int w = metrics.horizontalAdvance(game->GetName());
        // A name that would end beyond the wrap line starts a new row (a row never stays empty).
        if (x > 0 && x + w > kWrapX) {
            x = 0;
            y += 20;
        }
        // The rectangle is the name's own width, so that no two names' rectangles overlap.
        m_nameRects.append(QRect(x, y + 25, std::max(1, w), 20));
        // Moves to the next multiple of 48 that leaves at least 16 pixels after the name. A
        // 70-pixel name at 0 puts the next one at (70 + 63) / 48 * 48 = 96; if that is 100 wide,
        // the following starts at 240, and at 90 wide it would end at 330, past 320, and wraps.
        x = (x + w + 16 + 47) / 48 * 48;
    }
}

bool CGameDlg::IsPreviewShown() const {
    QWidget* preview = GetDlgItem(IDC_PREVIEW);
    // Asks whether the preview itself was hidden, not whether it is on screen, so the answer holds
    // even before the dialog is shown.
    return preview && !preview->isHidden();
}

// The one place that decides which controls are visible and enabled, from the current tab, the
// game type and the receiver. It may run at any time after construction, so the browser and the
// spin are tested for null.
void CGameDlg::OnTabChanged() {
    const int t = m_tabs->currentIndex();
    const int o = m_optionsTab;
    const GameType type = m_selectedGame ? m_selectedGame->GetType() : GameType::None;
    // The test for o >= 0 matters because an empty tab bar reports index -1, the same number that
    // marks a missing options tab.
    const bool options = o >= 0 && t == o;
    auto show = [this](int id, bool visible) {
        if (QWidget* control = GetDlgItem(id))
            control->setVisible(visible);
    };
    const bool poll = type == GameType::PublicPoll || type == GameType::PrivatePoll;
    show(IDC_PREVIEW, options && poll);
    show(IDC_PREVIEW_LABEL, options && poll);
    show(IDC_PREDICTIVE, options && type == GameType::Text);
    show(IDC_TEXT_BANK, options && (type == GameType::Text || type == GameType::Number));
    show(IDC_TEXT_ON_TILES, options && (type == GameType::Text || type == GameType::Number));
    const bool colour = IsColourReceiver();
    if (QWidget* control = GetDlgItem(IDC_TEXT_ON_TILES))
        control->setEnabled(!colour);
    if (QWidget* control = GetDlgItem(IDC_PREDICTIVE))
        control->setEnabled(!colour);
    show(IDC_SELECTED_PANEL, t == m_gameTab);
    show(IDC_OTHERS_PANEL, t == m_gameTab);
    if (m_browser)
        m_browser->setVisible(t == m_helpTab);
    // The start button is hidden on the Help tab only, so a game can be started from the options
    // tab too.
    show(IDOK, t != m_helpTab);
    show(IDC_QUIZ_OPTION, options && (type == GameType::PublicQuiz || type == GameType::PrivateQuiz));
    show(IDC_MOVE_OPTION, options && m_selectedGame && m_selectedGame->UsesMoveOption());
    const bool threshold = options && m_selectedGame && m_selectedGame->UsesRevealThreshold();
    show(IDC_THRESHOLD_LABEL, threshold);
    show(IDC_ANSWER_CHECK, threshold);
    if (m_spin)
        m_spin->setVisible(threshold);
    // The bank is offered only with a receiver that has cursor keys; with no session or no
    // receiver it is disabled.
    CInterface* receiver = m_session ? m_session->GetCurrentReceiver() : nullptr;
    if (QWidget* control = GetDlgItem(IDC_TEXT_BANK))
        control->setEnabled(receiver && receiver->HasCursorKeys());
    if (m_hoverGame && t != m_gameTab)
        m_hoverGame = nullptr;
    RefreshPanels();
}

// Only schedules the repaint; the drawing happens when the paint events arrive in eventFilter.
void CGameDlg::RefreshPanels() {
    for (int id : {int(IDC_SELECTED_PANEL), int(IDC_OTHERS_PANEL), int(IDC_PREVIEW)})
        if (QWidget* panel = GetDlgItem(id))
            panel->update();
}

// Draws the three frames in their own pixels. Returning true ends the event, so a panel's own
// painting is skipped; other events pass on to the base class.
bool CGameDlg::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Paint) {
        auto* panel = qobject_cast<QFrame*>(watched);
        if (panel && panel == GetDlgItem(IDC_SELECTED_PANEL)) {
            QPainter g(panel);
            PaintSelectedPanel(g);
            return true;
        }
        if (panel && panel == GetDlgItem(IDC_OTHERS_PANEL)) {
            QPainter g(panel);
            PaintOthersPanel(g);
            return true;
        }
        if (panel && panel == GetDlgItem(IDC_PREVIEW)) {
            {
                // The inner block ends this painter before the frame's own paint code opens one on
                // the same widget; two painters cannot be active on one device.
                QPainter g(panel);
                PaintPreview(g);
            }
            // The frame around the picture.
            return false;
        }
    }
    return CDialog::eventFilter(watched, event);
}

void CGameDlg::PaintSelectedPanel(QPainter& g) {
    QWidget* panel = GetDlgItem(IDC_SELECTED_PANEL);
    g.fillRect(panel->rect(), m_panelColour);
    if (!m_selectedGame)
        return;
    const GameType type = m_selectedGame->GetType();
    // Cuts the game's icon out of the strip by its index; a type outside the known games gets no
    // icon, just its name.
    if (IsGameType(type))
        g.drawPixmap(QPoint(0, 20), m_icons,
                     QRect(kGameIconSize * GameTypeIndex(type), 0, kGameIconSize, kGameIconSize));
    g.setFont(m_smallFont);
    g.setPen(QColor(40, 40, 40));
    g.drawText(QRect(0, 0, 200, 50), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
               GetText(kTextSelectedGame));
    g.setFont(m_bigFont);
    g.setPen(Qt::black);
    g.drawText(QRect(77, 20, 300 - 77, 67 - 20), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               m_selectedGame->GetName());
}

void CGameDlg::PaintOthersPanel(QPainter& g) {
    QWidget* panel = GetDlgItem(IDC_OTHERS_PANEL);
    g.fillRect(panel->rect(), m_panelColour);
    g.setFont(m_smallFont);
    g.setPen(QColor(40, 40, 40));
    g.drawText(QRect(0, 5, 200, 15), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               GetText(kTextOtherGames));
    const QColor blue(20, 20, 220);
    g.setPen(blue);
    // Checks both lengths, so a list and rectangles of different size cannot be read past their
    // end.
    for (int i = 0; i < m_otherGames.size() && i < m_nameRects.size(); ++i) {
        const QRect& r = m_nameRects[i];
        // The text box is at least 100 pixels wide, but the underline and the click area keep the
        // name's measured width.
        g.drawText(QRect(r.left(), r.top(), std::max(100, r.width()), 20),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_otherGames[i]->GetName());
        g.fillRect(QRect(r.left(), r.top() + 17, r.width(), 1), blue);
    }
}

void CGameDlg::PaintPreview(QPainter& g) {
    QWidget* preview = GetDlgItem(IDC_PREVIEW);
    if (!m_wall || !preview) {
        g.fillRect(preview ? preview->rect() : QRect(), m_panelColour);
        return;
    }
    // Tile numbers change with the clicks: every tile is painted anew.
    m_wall->InvalidateTiles();
    // The flag is set on the shared wall object, so it must be cleared again right after rendering
    // or later drawing of that wall would still see it.
    m_wall->SetPreviewFlag(true);
    const QImage picture =
        CCreateDlg::RenderWall(*m_wall, preview->width(), preview->height(), m_pageContext);
    m_wall->SetPreviewFlag(false);
    g.drawImage(0, 0, picture);
}

CGame* CGameDlg::GameAt(const QPoint& point) const {
    if (m_tabs->currentIndex() != m_gameTab)
        return nullptr;
    QWidget* panel = GetDlgItem(IDC_OTHERS_PANEL);
    if (!panel)
        return nullptr;
    // The rectangles are in the panel's pixels and the point in the dialog's. With the panel at
    // (12, 128), a click at (20, 160) becomes (8, 32), which is in the first row, y 25 to 44.
    const QPoint inside = point - panel->geometry().topLeft();
    for (int i = 0; i < m_nameRects.size() && i < m_otherGames.size(); ++i)
        if (m_nameRects[i].contains(inside))
            return m_otherGames[i];
    return nullptr;
}

bool CGameDlg::PreviewCell(const QPoint& point, int& column, int& row) const {
    QWidget* preview = GetDlgItem(IDC_PREVIEW);
    // The order of the tests matters: IsPreviewShown also proves that the preview exists before
    // its geometry is read.
    if (!m_wall || !IsPreviewShown() || !preview->geometry().contains(point))
        return false;
    const QRect r = preview->geometry();
    if (r.width() <= 0 || r.height() <= 0)
        return false;
    // Multiplying before dividing keeps the integer result exact: in a preview 235 wide with 10
    // columns, an offset of 100 gives 1000 / 235 = column 4. The offset is always less than the
    // width, so the result stays below the column count.
    column = (point.x() - r.left()) * m_wall->GetColumnCount() / r.width();
    row = (point.y() - r.top()) * m_wall->GetRowCount() / r.height();
    return true;
}

void CGameDlg::UpdateCursor(const QPoint& point) {
    int column = 0;
    int row = 0;
    // The hand appears only over a cell that holds a tile, whereas mousePressEvent treats a click
    // on any cell of the preview as its own.
    if (PreviewCell(point, column, row) && m_wall->GetTileAt(column, row)) {
        setCursor(m_handCursor);
        return;
    }
    m_hoverGame = GameAt(point);
    if (m_hoverGame)
        setCursor(m_handCursor);
    else
        unsetCursor();
}

void CGameDlg::mouseMoveEvent(QMouseEvent* event) {
    UpdateCursor(event->position().toPoint());
    CDialog::mouseMoveEvent(event);
}

void CGameDlg::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        CDialog::mousePressEvent(event);
        return;
    }
    const QPoint point = event->position().toPoint();
    if (CGame* game = GameAt(point)) {
        // Choosing a name only switches the dialog to that game; it does not close it. SetGame
        // rebuilds the list and its rectangles, so nothing from before may be used after this
        // call.
        SetGame(game);
        return;
    }
    int column = 0;
    int row = 0;
    if (PreviewCell(point, column, row)) {
        // Works on the wall at once, like the other options, so cancelling the dialog does not
        // undo it here.
        CWallGridOps(*m_wall).ToggleTileNumber(column, row);
        if (QWidget* preview = GetDlgItem(IDC_PREVIEW))
            preview->update();
        if (m_onWallChanged)
            m_onWallChanged();
        return;
    }
    CDialog::mousePressEvent(event);
}

// --- options ---

void CGameDlg::WriteThresholdLabel() {
    const int threshold = m_session ? m_session->GetRevealThreshold() : 1;
    // The translation may place the number itself: with 5, "After %1 answers" becomes "After 5
    // answers", while a text without the mark, such as "answers", becomes "5 answers".
    const QString format = GetText(1023);
    const QString text = format.contains(QStringLiteral("%1"))
                             ? QString(format).replace(QStringLiteral("%1"), IntToString(threshold))
                             : IntToString(threshold) + QStringLiteral(" ") + format;
    if (auto* label = GetDlgItem<QLabel>(IDC_THRESHOLD_LABEL)) {
        label->setToolTip(text);
        label->setText(label->fontMetrics().elidedText(text, Qt::ElideRight, label->width()));
    }
}

// Steps by 1 up to 5 and by 5 beyond it, so going up from 1 gives 2, 3, 4, 5, 10, 15, 20, and
// going down runs back through the same values.
void CGameDlg::OnSpinStep(int step) {
    if (!m_session)
        return;
    int v = m_session->GetRevealThreshold();
    // A negative step raises the value; the signs match those sent by CGameSpin.
    if (step < 0) {
        if (v < 5)
            v += 1;
        else if (v < 20)
            v += 5;
    } else if (step > 0) {
        // At exactly 5 the small step applies, giving 4; from 10 the large one gives 5. A stored 7
        // goes down to 2, since values are not first rounded to the steps.
        if (v > 5)
            v -= 5;
        else if (v > 1)
            v -= 1;
    }
    // A threshold stored outside the steps comes back inside them.
    v = std::clamp(v, 1, 20);
    // Stored before the label is written, because WriteThresholdLabel reads the value back from
    // the session.
    m_session->SetRevealThreshold(v);
    WriteThresholdLabel();
}

void CGameDlg::OnAnswerCheck() {
    if (!m_session)
        return;
    // The new value is the opposite of the session's, not the state of the box, and the mark is
    // then read back from the session. The box therefore shows what is stored, whatever the click
    // did to it.
    m_session->SetAnswerLockOut(!m_session->GetAnswerCheckOption());
    CheckDlgButton(IDC_ANSWER_CHECK, m_session->GetAnswerCheckOption() ? 1 : 0);
}

void CGameDlg::OnQuizOption() {
    if (!m_session)
        return;
    // Toggled and read back in the same way as the answer check.
    m_session->SetQuizOption(!m_session->GetQuizOption());
    CheckDlgButton(IDC_QUIZ_OPTION, m_session->GetQuizOption() ? 1 : 0);
}

void CGameDlg::OnMoveOption() {
    if (!m_session)
        return;
    m_session->SetMoveOption(!m_session->GetMoveOption());
    CheckDlgButton(IDC_MOVE_OPTION, m_session->GetMoveOption() ? 1 : 0);
}

void CGameDlg::OnTextChoice(int choice) {
    // Without a session the choice is not kept, but the radio buttons still follow the click.
    if (m_session)
        m_session->SetTextEntryChoice(choice);
    CheckRadioButton(IDC_TEXT_BANK, IDC_TEXT_ON_TILES, choice == 1 ? IDC_TEXT_BANK : IDC_TEXT_ON_TILES);
}
