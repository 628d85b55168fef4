#include "ui/SidePanes.h"

#include "document/DocInputHost.h"
#include "platform/Paths.h"
#include "platform/framework/MessageBox.h"
#include "services/TextHelpers.h"
#include "services/WebText.h"
#include "session/Chip.h"
#include "session/ChipPictures.h"
#include "session/Interactive.h"
#include "ui/BankPanes.h"
#include "ui/FrameApp.h"
#include "ui/PaneBrowser.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionDockWidget>
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <QSvgRenderer>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <QtMath>

namespace {
// The activity bank's back button's tooltip.
constexpr int kTextBackToPreviousPage = 1994;

// "http:" and "https:" as written: the prefix in capitals names a local page.
bool IsWebAddress(const QString& address) {
    return address.startsWith(QLatin1String("http:")) || address.startsWith(QLatin1String("https:"));
}

bool IsActivityAddress(const QString& address) {
    return address.endsWith(QLatin1String(".zkf"));
}

// The path of a local file when it lies inside the folder (after resolving links and "..").
QString InsideFolder(const QString& path, const QString& folder) {
    const QString file = QFileInfo(path).canonicalFilePath();
    const QString root = QFileInfo(folder).canonicalFilePath();
    if (file.isEmpty() || root.isEmpty() || !file.startsWith(root + '/'))
        return QString();
    return file;
}

void SayCannotOpen() {
    AfxMessageBox(GetText(143), MB_ICONEXCLAMATION);
}

// The button's picture: the search glass at rest, the spinner turned by its step while loading.
QIcon DrawButtonIcon(int picture) {
    const bool spinning = picture != CSearchBar::kButtonPicture;
    QSvgRenderer renderer;
    if (spinning)
        renderer.load(QStringLiteral(":/icons/spinner.svg"));
    QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    if (spinning) {
        painter.translate(16, 16);
        painter.rotate(45.0 * (picture - CSearchBar::kSpinnerFirstPicture));
        painter.translate(-16, -16);
    }
    if (renderer.isValid()) {
        renderer.render(&painter, QRectF(4, 4, 24, 24));
    } else {
        painter.setPen(QPen(QColor(60, 60, 60), 3));
        painter.drawEllipse(QRectF(6, 6, 14, 14));
        painter.drawLine(QPointF(18, 18), QPointF(26, 26));
    }
    return QIcon(QPixmap::fromImage(image));
}

// The pictures drawn once, as the spinner turns several times a second.
QIcon ButtonIcon(int picture) {
    static QHash<int, QIcon> drawn;
    auto found = drawn.constFind(picture);
    if (found == drawn.constEnd())
        found = drawn.insert(picture, DrawButtonIcon(picture));
    return *found;
}
} // namespace

// --- title bar ---

CPaneTitleBar::CPaneTitleBar(QDockWidget* pane) : QWidget(pane), m_pane(pane), m_pin(new QToolButton(this)) {
    m_pin->setAutoRaise(true);
    m_pin->setCheckable(true);
    m_pin->setObjectName(QStringLiteral("pin"));
    m_pin->setText(QStringLiteral("\u25C9"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 2, 2, 2);
    layout->addStretch();
    layout->addWidget(m_pin);
    connect(m_pin, &QToolButton::clicked, this, &CPaneTitleBar::pinClicked);
}

void CPaneTitleBar::SetPinned(bool pinned) {
    m_pin->setChecked(pinned);
}

QSize CPaneTitleBar::sizeHint() const {
    return QSize(100, qMax(22, fontMetrics().height() + 8));
}

void CPaneTitleBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(191, 205, 219));
    painter.setPen(Qt::black);
    painter.drawText(
        rect().adjusted(6, 0, -m_pin->width() - 4, 0), Qt::AlignVCenter | Qt::AlignLeft,
        fontMetrics().elidedText(m_pane->windowTitle(), Qt::ElideRight, width() - m_pin->width() - 10));
}

// --- help pane and activity bank ---

CWebBar::CWebBar(int paneId, bool help, CDocInputHost& links, QWidget* parent)
    : QDockWidget(parent), m_links(links) {
    setObjectName(QString::number(paneId));
    // Panes move, float and auto-hide but have no close button.
    setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    if (help) {
        m_help = new QTextBrowser(this);
        m_help->setObjectName(QString::number(IDC_BROWSER));
        // The pane follows its own links: no page is fetched or opened behind the teacher's back.
        m_help->setOpenLinks(false);
        m_help->setOpenExternalLinks(false);
        connect(m_help, &QTextBrowser::anchorClicked, this, &CWebBar::OnHelpLink);
        setWidget(m_help);
    } else {
        auto* body = new QWidget(this);
        auto* layout = new QVBoxLayout(body);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        // A link followed inside the pane leaves the service's page: this button goes back to it.
        m_back = new QToolButton(body);
        m_back->setObjectName(QStringLiteral("back"));
        m_back->setAutoRaise(true);
        m_back->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
        m_back->setToolTip(GetText(kTextBackToPreviousPage));
        m_back->setEnabled(false);
        auto* bar = new QHBoxLayout;
        bar->setContentsMargins(2, 2, 2, 2);
        bar->addWidget(m_back);
        bar->addStretch();
        layout->addLayout(bar);
        m_browser = std::make_unique<CPaneBrowser>(body);
        m_browser->Widget()->setObjectName(QString::number(IDC_BROWSER));
        m_browser->beforeNavigate = [this](const QString& url) { return OnBeforeNavigate(url); };
        m_browser->loadFinished = [this](bool) { UpdateBackButton(); };
        layout->addWidget(m_browser->Widget(), 1);
        connect(m_back, &QToolButton::clicked, this, [this] { m_browser->GoBack(); });
        setWidget(body);
    }
}

void CWebBar::UpdateBackButton() {
    m_back->setEnabled(m_browser->CanGoBack());
}

CWebBar::~CWebBar() = default;

QString CWebBar::HelpFolder() {
    return GetAppFolder() + QStringLiteral("/help");
}

void CWebBar::ShowPage(const QString& page) {
    if (IsWebAddress(page)) {
        if (m_browser) {
            // Addresses come built, each value encoded once: escaping them again would send the
            // service "%2540" for an "@".
            m_browser->Navigate(page);
        } else {
            // Web pages never load in the help pane: the desktop's browser shows them.
            const QUrl url = CheckedLinkUrl(page);
            if (url.isValid())
                m_links.OpenUrl(url);
        }
        return;
    }
    if (page == m_remembered)
        return;
    m_remembered = page;
    // A page name is a name inside the help folder, never a path out of it.
    if (page.isEmpty() || page.contains('/') || page.contains('\\') || page.contains(QLatin1String("..")))
        return;
    const QString folder = HelpFolder();
    QString path;
    // English, or no language (no application), shows the plain page.
    const QString language = CFrameApp::Instance().GetLanguageCode();
    if (language != QLatin1String("eng") && !language.isEmpty()) {
        const QString own = folder + '/' + language + '_' + page;
        if (QFileInfo::exists(own))
            path = own;
    }
    if (path.isEmpty() && QFileInfo::exists(folder + '/' + page))
        path = folder + '/' + page;
    if (path.isEmpty())
        return; // the pane keeps its page
    ++m_localLoads;
    if (m_help)
        m_help->setSource(QUrl::fromLocalFile(path));
}

void CWebBar::OnHelpLink(const QUrl& url) {
    if (!m_help)
        return;
    const QString address = url.toString();
    const QString scheme = url.scheme().toLower();
    const bool web = scheme == QLatin1String("http") || scheme == QLatin1String("https");
    CFrameApp& app = CFrameApp::Instance();
    if (IsActivityAddress(url.path())) {
        if (web) {
            app.OpenActivityFromUrl(address);
            return;
        }
        const QString local = InsideFolder(m_help->source().resolved(url).toLocalFile(), HelpFolder());
        if (local.isEmpty() || !url.host().isEmpty())
            SayCannotOpen();
        else
            app.OpenActivity(local);
        return;
    }
    if (web) {
        const QUrl checked = CheckedLinkUrl(address);
        if (checked.isValid())
            m_links.OpenUrl(checked);
        else
            SayCannotOpen();
        return;
    }
    if (address.startsWith('#')) {
        m_help->scrollToAnchor(url.fragment());
        return;
    }
    const QUrl target = m_help->source().resolved(url);
    const QString local = target.isLocalFile() ? InsideFolder(target.toLocalFile(), HelpFolder()) : QString();
    if (local.isEmpty()) {
        SayCannotOpen();
        return;
    }
    QUrl shown = QUrl::fromLocalFile(local);
    shown.setFragment(url.fragment());
    m_help->setSource(shown);
}

bool CWebBar::OnBeforeNavigate(const QString& url) {
    if (!IsActivityAddress(url))
        return true;
    CFrameApp& app = CFrameApp::Instance();
    if (IsWebAddress(url))
        app.OpenActivityFromUrl(url);
    else
        app.OpenActivity(QUrl(url).isLocalFile() ? QUrl(url).toLocalFile() : url);
    return false;
}

// --- search box and list ---

void CEdit2::keyReleaseEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat()) {
        CFrameApp::Instance().SearchBank(m_bank);
        return;
    }
    QLineEdit::keyReleaseEvent(event);
}

namespace {
constexpr int kEntryRole = Qt::UserRole;
constexpr int kGroupRole = Qt::UserRole + 1;
constexpr int kHeaderRole = Qt::UserRole + 2;
// The headers of the five groups, in the order the list shows them.
constexpr int kGroupTexts[CListCtrl2::kGroupCount] = {1018, 624, 1205, 1818, 507};
constexpr int kTipPadding = 4;

// Draws a group's header: its title centred between two thin rules.
class CGroupHeaderDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        if (!index.data(kHeaderRole).toBool()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        painter->save();
        QFont font = option.font;
        font.setBold(true);
        const QFontMetrics metrics(font);
        const QRect area = option.rect.adjusted(4, 0, -4, 0);
        const QString title =
            metrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, area.width() - 24);
        const int textWidth = metrics.horizontalAdvance(title);
        const int middle = area.center().x();
        const int y = area.center().y();
        painter->setPen(QColor(170, 190, 220));
        painter->drawLine(area.left(), y, middle - textWidth / 2 - 6, y);
        painter->drawLine(middle + (textWidth + 1) / 2 + 6, y, area.right(), y);
        painter->setFont(font);
        painter->setPen(QColor(30, 60, 150));
        painter->drawText(area, Qt::AlignCenter, title);
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        if (index.data(kHeaderRole).toBool())
            size.setHeight(QFontMetrics(option.font).height() + 10);
        return size;
    }
};
} // namespace

// The tooltip of an entry: the description wrapped to the tooltip's width, words broken only
// when one alone is wider.
class CListTip : public QWidget {
public:
    explicit CListTip(QWidget* owner) : QWidget(owner, Qt::ToolTip | Qt::BypassGraphicsProxyWidget) {
        setObjectName(QStringLiteral("listTip"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_ShowWithoutActivating);
        setPalette(QToolTip::palette());
        setFont(QToolTip::font());
        m_doc.setDocumentMargin(0);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        m_doc.setDefaultTextOption(option);
    }

    void SetText(const QString& text) {
        m_doc.setDefaultFont(font());
        m_doc.setPlainText(text);
        m_doc.setTextWidth(CListCtrl2::kTipWidth - 2 * kTipPadding);
        const int width = qCeil(m_doc.idealWidth());
        m_doc.setTextWidth(width);
        resize(width + 2 * kTipPadding, qCeil(m_doc.size().height()) + 2 * kTipPadding);
        update();
    }
    QString Text() const { return m_doc.toPlainText(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QStylePainter painter(this);
        QStyleOptionFrame frame;
        frame.initFrom(this);
        painter.drawPrimitive(QStyle::PE_PanelTipLabel, frame);
        painter.translate(kTipPadding, kTipPadding);
        QAbstractTextDocumentLayout::PaintContext context;
        context.palette = palette();
        context.palette.setColor(QPalette::Text, palette().color(QPalette::ToolTipText));
        m_doc.documentLayout()->draw(&painter, context);
    }

private:
    QTextDocument m_doc;
};

CListCtrl2::CListCtrl2(QWidget* parent) : QListWidget(parent), CWnd(this) {
    setViewMode(QListView::ListMode);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setIconSize(QSize(16, 16));
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setDefaultDropAction(Qt::CopyAction);
    setContextMenuPolicy(Qt::NoContextMenu);
    setItemDelegate(new CGroupHeaderDelegate(this));
    // The tooltips follow the pointer over the entries.
    viewport()->setMouseTracking(true);
}

CListCtrl2::~CListCtrl2() = default;

QListWidgetItem* CListCtrl2::AddResource(CTextResource* entry, int group, int index) {
    if (m_entries.isEmpty())
        ClearList();
    group = qBound(0, group, kGroupCount - 1);
    if (index < 0)
        index = m_added;
    index = qBound(0, index, int(m_entries.size()));
    auto* item = new QListWidgetItem(entry->GetDisplayText());
    item->setData(kEntryRole, QVariant::fromValue<void*>(entry));
    item->setData(kGroupRole, group);
    // The entry stands in its group after the group's entries with a lower index.
    int before = 0;
    for (int i = 0; i < index; ++i)
        if (m_entries[i]->data(kGroupRole).toInt() == group)
            ++before;
    m_entries.insert(index, item);
    insertItem(HeaderRow(group) + 1 + before, item);
    ++m_added;
    return item;
}

int CListCtrl2::HeaderRow(int group) {
    int row = 0;
    for (; row < count(); ++row) {
        if (!IsHeader(row))
            continue;
        if (GroupOf(row) == group)
            return row;
        if (GroupOf(row) > group)
            break;
    }
    // Headers are titles, never entries: they are not selected, dragged or double-clicked.
    auto* header = new QListWidgetItem(GetText(kGroupTexts[group]));
    header->setFlags(Qt::NoItemFlags);
    header->setTextAlignment(Qt::AlignCenter);
    header->setData(kHeaderRole, true);
    header->setData(kGroupRole, group);
    insertItem(row, header);
    return row;
}

void CListCtrl2::ClearList() {
    HideTip();
    m_tipItem = nullptr;
    clear();
    m_entries.clear();
    m_added = 0;
}

CTextResource* CListCtrl2::EntryAt(int row) const {
    const QListWidgetItem* it = item(row);
    return it ? static_cast<CTextResource*>(it->data(kEntryRole).value<void*>()) : nullptr;
}

bool CListCtrl2::IsHeader(int row) const {
    const QListWidgetItem* it = item(row);
    return it && it->data(kHeaderRole).toBool();
}

int CListCtrl2::GroupOf(int row) const {
    const QListWidgetItem* it = item(row);
    return it ? it->data(kGroupRole).toInt() : -1;
}

int CListCtrl2::OnToolHitTest(QPoint point) const {
    if (!m_owner)
        return -1;
    const QModelIndex index = indexAt(point);
    return index.isValid() && EntryAt(index.row()) ? index.row() : -1;
}

QString CListCtrl2::TipText(int row) const {
    const CTextResource* entry = EntryAt(row);
    if (!entry)
        return QString();
    QString text = entry->m_description.left(kTipLength);
    // A character outside the basic plane is shown whole or not at all.
    if (text.size() == kTipLength && text.back().isHighSurrogate())
        text.chop(1);
    return text;
}

QWidget* CListCtrl2::TipWindow() const {
    return m_tip;
}

QString CListCtrl2::ShownTip() const {
    return m_tip && m_tip->isVisible() ? m_tip->Text() : QString();
}

bool CListCtrl2::viewportEvent(QEvent* event) {
    switch (event->type()) {
    case QEvent::ToolTip:
        return true; // the list shows its own tooltips
    case QEvent::MouseMove: {
        const auto* move = static_cast<QMouseEvent*>(event);
        m_tipAt = move->globalPosition().toPoint();
        TrackTip(move->position().toPoint());
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
        // A click or a scroll puts the tooltip away until the pointer reaches another entry.
        HideTip();
        m_tipPopped = true;
        break;
    case QEvent::Leave:
    case QEvent::Hide:
        HideTip();
        m_tipItem = nullptr;
        break;
    default:
        break;
    }
    return QListWidget::viewportEvent(event);
}

void CListCtrl2::TrackTip(QPoint point) {
    const int hit = OnToolHitTest(point);
    QListWidgetItem* under = hit >= 0 ? item(hit) : nullptr;
    if (under == m_tipItem) {
        // The pointer has to rest on the entry: each move before the tooltip shows restarts the wait.
        if (under && !m_tipPopped && !(m_tip && m_tip->isVisible()))
            SetTimer(TIMER_TIP_SHOW, kTipInitialDelay);
        return;
    }
    HideTip();
    m_tipItem = under;
    m_tipPopped = false;
    if (under)
        SetTimer(TIMER_TIP_SHOW, kTipInitialDelay);
}

void CListCtrl2::OnTimer(UINT id) {
    if (id == TIMER_TIP_SHOW) {
        KillTimer(TIMER_TIP_SHOW);
        ShowTip();
    } else if (id == TIMER_TIP_POP) {
        HideTip();
        m_tipPopped = true;
    }
}

void CListCtrl2::ShowTip() {
    const int tipRow = TipRow();
    const QString text = TipText(tipRow);
    if (text.isEmpty() || !m_owner || !viewport()->isVisible())
        return;
    if (!m_tip)
        m_tip = new CListTip(this);
    m_tip->SetText(text);
    // Below the pointer, kept on its screen.
    QPoint at = m_tipAt + QPoint(2, 20);
    QScreen* screen = QGuiApplication::screenAt(m_tipAt);
    if (!screen)
        screen = this->screen();
    if (screen) {
        const QRect room = screen->availableGeometry();
        if (at.x() + m_tip->width() > room.right())
            at.setX(room.right() - m_tip->width());
        if (at.y() + m_tip->height() > room.bottom())
            at.setY(m_tipAt.y() - m_tip->height() - 4);
        at.setX(qMax(at.x(), room.left()));
        at.setY(qMax(at.y(), room.top()));
    }
    m_tip->move(at);
    m_tip->show();
    SetTimer(TIMER_TIP_POP, kTipPopDelay);
}

void CListCtrl2::HideTip() {
    KillTimer(TIMER_TIP_SHOW);
    KillTimer(TIMER_TIP_POP);
    if (m_tip)
        m_tip->hide();
}

QStringList CListCtrl2::mimeTypes() const {
    return {QStringLiteral("text/plain")};
}

QMimeData* CListCtrl2::mimeData(const QList<QListWidgetItem*>& items) const {
    if (!m_bDrag || items.isEmpty())
        return nullptr;
    const auto* entry = static_cast<CTextResource*>(items.first()->data(kEntryRole).value<void*>());
    if (!entry)
        return nullptr;
    auto* data = new QMimeData;
    // The whole text goes, not the shortened one the list shows.
    data->setText(entry->GetResourceText());
    return data;
}

// --- search panes ---

CSearchBar::CSearchBar(int paneId, CBankPanes::Pane bank, int buttonId, QWidget* parent)
    : QDockWidget(parent), CWnd(this) {
    setObjectName(QString::number(paneId));
    setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    m_body = new QWidget(this);
    m_body->setMinimumSize(250, 100);
    m_body->setAutoFillBackground(true);
    m_body->installEventFilter(this);
    m_edit = new CEdit2(bank, m_body);
    m_edit->setObjectName(QString::number(IDC_SEARCH_BOX));
    m_button = new QToolButton(m_body);
    m_button->setObjectName(QString::number(buttonId));
    m_button->setAutoRaise(true);
    m_button->setIconSize(QSize(20, 20));
    connect(m_button, &QToolButton::clicked, this,
            [buttonId] { CFrameApp::Instance().ExecuteCommand(UINT(buttonId)); });
    ShowButtonPicture(kButtonPicture);
    m_browser = std::make_unique<CPaneBrowser>(m_body);
    m_browser->Widget()->setObjectName(QString::number(IDC_BROWSER));
    m_browser->beforeNavigate = [this](const QString& url) { return OnBeforeNavigate(url); };
    m_browser->loadFinished = [this](bool) { OnNavigateComplete(); };
    m_list = new CListCtrl2(m_body);
    m_list->setObjectName(QString::number(IDC_LIST));
    m_list->SetOwnerPane(this);
    m_list->hide();
    connect(m_list, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { OnEntryDoubleClicked(m_list->EntryAt(m_list->row(item))); });
    setWidget(m_body);
}

CSearchBar::~CSearchBar() = default;

void CSearchBar::ShowUrl(const QString& url) {
    // The search address comes built with each value encoded once; it goes as it is.
    m_browser->Navigate(url);
}

void CSearchBar::ShowText(const QString& html) {
    m_browser->ShowText(html);
}

void CSearchBar::SetListMode(int mode) {
    m_listMode = mode;
    AdjustLayout();
    setWindowTitle(GetText(1202));
}

QString CSearchBar::GetSearchText() const {
    return m_edit->text();
}

void CSearchBar::SetSearchText(const QString& text, bool select) {
    m_edit->setText(text);
    if (select) {
        m_edit->selectAll();
        m_list->show();
        m_edit->setFocus();
    }
}

void CSearchBar::AddResource(CTextResource* entry, int group) {
    if (!entry)
        return;
    QListWidgetItem* item = m_list->AddResource(entry, group, 0);
    if (entry->HasIcon() && entry->GetIconIndex() < m_chipPictures.size())
        item->setIcon(QIcon(QPixmap::fromImage(ChipPicture(entry->GetIconIndex()))));
}

void CSearchBar::OnEntryDoubleClicked(const CTextResource* entry) {
    if (!entry || !entry->HasIcon())
        return;
    switch (entry->GetIconIndex()) {
    case 0:
        AfxMessageBox(entry->GetResourceText(), MB_ICONINFORMATION);
        break;
    case 1:
    case 2:
    case 22:
    case 23:
        // A word entry: the text bank looks it up.
        // The text bank is the application's: without one the box keeps its text.
        if (CFrameApp::IsInstalled()) {
            SetSearchText(entry->GetResourceText(), true);
            CFrameApp::Instance().SearchBank(CBankPanes::TextBank);
        }
        break;
    default: // the pupils' answers
        break;
    }
}

void CSearchBar::ClearList() {
    m_list->ClearList();
}

void CSearchBar::BuildChipImages(const CInteractive* session) {
    m_chipPictures.clear();
    // The 24 fixed pictures: kinds of entries the list can hold.
    for (int i = 0; i < 24; ++i) {
        QImage fixed(16, 16, QImage::Format_RGB32);
        fixed.fill(Qt::white);
        QPainter painter(&fixed);
        painter.setPen(QColor(90, 90, 90));
        painter.drawRect(2, 2, 11, 11);
        m_chipPictures.append(fixed);
    }
    // One chip per handset, drawn as the wall draws it, in its team's colour.
    const qreal ratio = m_list ? m_list->devicePixelRatioF() : 1.0;
    for (int id = 1; id <= 250; ++id) {
        const CChip* joined = session ? session->FindChip(id) : nullptr;
        const int colour = joined ? joined->m_colour : (id - 1) % 8;
        m_chipPictures.append(::ChipPicture(ChipPictureIndex(id, colour), 16, ratio, QRect(1, 0, 15, 15)));
    }
    // Entries already listed take their chips.
    for (int row = 0; row < m_list->count(); ++row)
        if (const CTextResource* entry = m_list->EntryAt(row); entry && entry->HasIcon())
            m_list->item(row)->setIcon(QIcon(QPixmap::fromImage(ChipPicture(entry->GetIconIndex()))));
}

void CSearchBar::AdjustLayout() {
    const int w = m_body->width();
    const int h = m_body->height();
    QWidget* browser = m_browser->Widget();
    if (m_listMode) {
        m_list->setGeometry(0, 0, w, h);
        m_list->show();
        browser->setGeometry(w, h, 1, 1);
        m_edit->hide();
        m_button->hide();
    } else {
        m_list->hide();
        browser->setGeometry(0, 30, w, qMax(0, h - 30));
        m_edit->setGeometry(4, 6, qMax(0, w - 32), 20);
        m_button->setGeometry(w - 26, 4, 24, 24);
        m_edit->show();
        m_button->show();
    }
}

bool CSearchBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_body && event->type() == QEvent::Resize)
        AdjustLayout();
    return QDockWidget::eventFilter(watched, event);
}

bool CSearchBar::OnBeforeNavigate(const QString& url) {
    if (IsActivityAddress(url)) {
        CFrameApp::Instance().OpenActivityFromUrl(url);
        return false;
    }
    SetTimer(TIMER_SPINNER, 100);
    return true;
}

void CSearchBar::OnNavigateComplete() {
    KillTimer(TIMER_SPINNER);
    ShowButtonPicture(kButtonPicture);
}

void CSearchBar::OnTimer(UINT id) {
    if (id != TIMER_SPINNER)
        return;
    m_spinStep = (m_spinStep + 1) % 8;
    ShowButtonPicture(kSpinnerFirstPicture + m_spinStep);
}

void CSearchBar::ShowButtonPicture(int picture) {
    m_buttonPicture = picture;
    m_button->setIcon(ButtonIcon(picture));
    m_button->repaint();
}

// --- auto-hide strip ---

namespace {
// A tab of the strip: the pane's title written from top to bottom.
class CStripTab : public QToolButton {
public:
    explicit CStripTab(QWidget* parent) : QToolButton(parent) { setAutoRaise(false); }
    QSize sizeHint() const override {
        return QSize(fontMetrics().height() + 10, fontMetrics().horizontalAdvance(text()) + 20);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), underMouse() ? QColor(255, 231, 162) : QColor(214, 223, 235));
        painter.setPen(QColor(120, 140, 170));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
        painter.setPen(Qt::black);
        painter.translate(width(), 0);
        painter.rotate(90);
        painter.drawText(QRect(0, 0, height(), width()), Qt::AlignCenter, text());
    }
};
} // namespace

CAutoHideStrip::CAutoHideStrip(QWidget* parent)
    : QWidget(parent), CWnd(this), m_layout(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("autoHideStrip"));
    m_layout->setContentsMargins(1, 4, 1, 4);
    m_layout->setSpacing(4);
    m_layout->addStretch();
    setFixedWidth(fontMetrics().height() + 12);
}

QToolButton* CAutoHideStrip::TabOf(QDockWidget* pane) const {
    const int i = m_panes.indexOf(pane);
    return i < 0 ? nullptr : m_tabs[i];
}

void CAutoHideStrip::SetAutoHide(QDockWidget* pane, bool on) {
    if (!pane)
        return;
    const int i = m_panes.indexOf(pane);
    if (auto* bar = qobject_cast<CPaneTitleBar*>(pane->titleBarWidget()))
        bar->SetPinned(!on);
    if (!on) {
        if (i >= 0) {
            // The strip's child: this tab goes with the pin, the others with the strip.
            delete m_tabs.takeAt(i);
            m_panes.removeAt(i);
            pane->removeEventFilter(this);
        }
        if (m_slid == pane) {
            m_slid = nullptr;
            qApp->removeEventFilter(this);
        }
        // A pinned pane is docked beside the page again, wherever it slid out over it.
        Redock(pane);
        ShowStrip(!m_panes.isEmpty());
        return;
    }
    if (i < 0) {
        auto* tab = new CStripTab(this);
        tab->setText(pane->windowTitle());
        tab->setObjectName(QStringLiteral("tab") + pane->objectName());
        tab->installEventFilter(this);
        connect(tab, &QToolButton::clicked, this, [this, pane] { SlideOut(pane); });
        connect(pane, &QDockWidget::windowTitleChanged, tab, [tab](const QString& title) {
            tab->setText(title);
            tab->updateGeometry();
        });
        m_layout->insertWidget(m_layout->count() - 1, tab);
        m_panes.append(pane);
        m_tabs.append(tab);
        pane->installEventFilter(this);
    }
    pane->hide();
    ShowStrip(true);
}

void CAutoHideStrip::ShowStrip(bool show) {
    // Inside the frame's edge bar the bar itself comes and goes with its tabs.
    QWidget* host = qobject_cast<QToolBar*>(parentWidget()) ? parentWidget() : this;
    host->setVisible(show);
    setVisible(show);
}

bool CAutoHideStrip::eventFilter(QObject* watched, QEvent* event) {
    // The page under a slid-out pane changed its size: the pane follows it.
    if (event->type() == QEvent::Resize && m_slid && Frame() && watched == Frame()->centralWidget()) {
        PlaceSlid();
        return false;
    }
    if (event->type() == QEvent::MouseButtonPress && m_slid && watched->isWidgetType()) {
        // A click anywhere else in the program puts the slid-out pane back into its tab.
        auto* widget = static_cast<QWidget*>(watched);
        const bool inside = widget == m_slid || m_slid->isAncestorOf(widget) || widget == this ||
                            isAncestorOf(widget) || widget->window() != window();
        if (!inside)
            SlideIn();
        return false;
    }
    // Found by comparing as objects: the filter also sees objects that are no tab buttons.
    int tab = -1;
    for (int i = 0; i < m_tabs.size() && tab < 0; ++i)
        if (static_cast<QObject*>(m_tabs[i]) == watched)
            tab = i;
    if (tab >= 0) {
        if (event->type() == QEvent::Enter) {
            // Resting on a tab slides its pane out after a moment.
            m_waiting = m_panes[tab];
            SetTimer(TIMER_SLIDE, kSlideDelay);
        } else if (event->type() == QEvent::Leave) {
            KillTimer(TIMER_SLIDE);
            m_waiting = nullptr;
        }
    } else if (event->type() == QEvent::Leave && watched == m_slid) {
        // The pointer left the slid-out pane: back into its tab, unless focus stayed inside.
        auto* pane = static_cast<QDockWidget*>(watched);
        if (!pane->isAncestorOf(QApplication::focusWidget()))
            SlideIn();
    }
    return QWidget::eventFilter(watched, event);
}

void CAutoHideStrip::OnTimer(UINT id) {
    if (id != TIMER_SLIDE)
        return;
    KillTimer(TIMER_SLIDE);
    if (m_waiting)
        SlideOut(m_waiting.get());
    m_waiting = nullptr;
}

QMainWindow* CAutoHideStrip::Frame() const {
    return qobject_cast<QMainWindow*>(window());
}

void CAutoHideStrip::SlideOut(QDockWidget* pane) {
    if (!m_panes.contains(pane) || m_slid == pane)
        return;
    SlideIn();
    // A sliding pane lies over the page at its own size: shown in the frame's docking layout it
    // would be squeezed into the column of a pinned pane and make the page lay itself out anew
    // at every slide. It leaves the layout (it is hidden there, so nothing moves) and becomes a
    // plain child of the frame above the page.
    if (QMainWindow* frame = Frame(); frame && frame->dockWidgetArea(pane) != Qt::NoDockWidgetArea) {
        if (!m_widths.contains(pane))
            m_widths.insert(pane, pane->width());
        frame->removeDockWidget(pane);
    }
    m_slid = pane;
    PlaceSlid();
    pane->show();
    pane->raise();
    qApp->installEventFilter(this);
}

void CAutoHideStrip::PlaceSlid() {
    QMainWindow* frame = Frame();
    QWidget* page = frame ? frame->centralWidget() : nullptr;
    if (!m_slid || !page)
        return;
    // Against the page's right edge (the docked panes and the strip stay visible), as high as
    // the page, as wide as the pane was made or last docked, never wider than the page.
    const QRect area = page->geometry();
    const int own =
        std::max(m_widths.value(m_slid.get(), m_slid->width()), m_slid->minimumSizeHint().width());
    const int width = std::min(own, area.width());
    m_slid->setGeometry(area.right() + 1 - width, area.top(), width, area.height());
}

void CAutoHideStrip::Redock(QDockWidget* pane) {
    QMainWindow* frame = Frame();
    if (!frame || frame->dockWidgetArea(pane) != Qt::NoDockWidgetArea)
        return;
    const bool shown = pane->isVisible();
    frame->addDockWidget(Qt::RightDockWidgetArea, pane);
    if (const int width = m_widths.take(pane); width > 0)
        frame->resizeDocks({pane}, {width}, Qt::Horizontal);
    pane->setVisible(shown);
}

void CAutoHideStrip::SlideIn() {
    if (m_slid && m_panes.contains(m_slid.get()))
        m_slid->hide();
    m_slid = nullptr;
    qApp->removeEventFilter(this);
}
