/*
 * Provides a report list with a header, a small-icon view and image lists on top of Qt's tree
 * view. The list control forwards item and column calls to a table model, whose signals repaint
 * the report view; a separate label signal makes the icon view measure and lay out its cells
 * again. In the icon view the control does its own painting, hit testing and scrolling from one
 * computed layout. Mouse events go first to the window's handlers, and Default passes the current
 * event on to Qt. A list without columns still holds rows with labels, and then keeps selection
 * and focus itself.
 */
#include "platform/framework/ListCtrl.h"

#include "platform/framework/VirtualKeys.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

// ---------------------------------------------------------------------------------------------
// CImageList

bool CImageList::Create(int cx, int cy, UINT, int initial, int) {
    if (cx <= 0 || cy <= 0)
        return false;
    m_cx = cx;
    m_cy = cy;
    m_images.clear();
    m_pixmaps.clear();
    // The initial count just reserves room; the list starts with no images, and a negative count
    // reserves nothing.
    m_images.reserve(size_t(std::max(initial, 0)));
    return true;
}

int CImageList::Add(const QImage& strip) {
    // A list that draws its images through a source takes no strips, as its count was fixed by
    // SetSource. The same -1 answers before Create has given the images a width.
    if (m_cx <= 0 || strip.isNull() || strip.width() < m_cx || m_source)
        return -1;
    const int first = int(m_images.size());
    // The strip is cut into whole images from the left and a narrower rest is dropped: 100 pixels
    // at a width of 32 give images at 0, 32 and 64, and the last 4 pixels are left out.
    for (int x = 0; x + m_cx <= strip.width(); x += m_cx)
        m_images.push_back(strip.copy(x, 0, m_cx, m_cy));
    return first;
}

void CImageList::SetSource(int count, std::function<QImage(int)> draw) {
    // Null images hold the places, so the count and index checks work at once while GetImage draws
    // an image when it is first asked for.
    m_images.assign(size_t(std::max(count, 0)), QImage());
    m_pixmaps.clear();
    m_source = std::move(draw);
}

QImage CImageList::GetImage(int index) const {
    if (index < 0 || index >= int(m_images.size()))
        return {};
    // The drawn image is stored back in the list, so the source runs once for an index. If it
    // returns a null image, it is asked again at the next call.
    QImage& image = m_images[size_t(index)];
    if (image.isNull() && m_source)
        image = m_source(index);
    return image;
}

QPixmap CImageList::GetPixmap(int index) const {
    if (index < 0 || index >= int(m_images.size()))
        return {};
    // Pixmaps are made when first shown: a list of thousands of images costs nothing until then.
    if (m_pixmaps.size() != m_images.size())
        m_pixmaps.resize(m_images.size());
    QPixmap& pixmap = m_pixmaps[size_t(index)];
    if (pixmap.isNull())
        pixmap = QPixmap::fromImage(GetImage(index));
    return pixmap;
}

void CImageList::Draw(QPainter& dc, int index, CPoint at) const {
    if (index >= 0 && index < int(m_images.size()))
        dc.drawImage(QPoint(at.x, at.y), GetImage(index));
}

void CImageList::DeleteImageList() {
    m_images.clear();
    m_pixmaps.clear();
    // Dropping the source and the size as well puts the list back to where Add refuses strips
    // until Create is called again.
    m_source = nullptr;
    m_cx = m_cy = 0;
}

// ---------------------------------------------------------------------------------------------
// CListModel

CListModel::CListModel(QObject* parent) : QAbstractTableModel(parent) {}

int CListModel::rowCount(const QModelIndex& parent) const {
    // Rows and columns exist under the invalid root index alone, which is how a flat table tells
    // Qt that no cell has children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int CListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_columns.size());
}

static Qt::Alignment AlignmentOf(int format) {
    // The low two bits of the format carry the alignment, so further format bits do not disturb
    // the choice.
    switch (format & 3) {
    case LVCFMT_RIGHT:
        return Qt::AlignRight | Qt::AlignVCenter;
    case LVCFMT_CENTER:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

QVariant CListModel::data(const QModelIndex& index, int role) const {
    const Row* row = GetRow(index.row());
    if (!row || index.column() < 0 || index.column() >= int(m_columns.size()))
        return {};
    switch (role) {
    case Qt::DisplayRole:
        // A cell that was never written is absent from the row's list; value() then gives an empty
        // string instead of reading past its end.
        return row->cells.value(index.column());
    case Qt::DecorationRole:
        // The image belongs to the row and is shown with its label, so other columns have none. A
        // negative image number means the row has no image.
        if (index.column() == 0 && m_smallImages && row->image >= 0) {
            const QPixmap pixmap = m_smallImages->GetPixmap(row->image);
            if (!pixmap.isNull())
                return pixmap;
        }
        return {};
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(AlignmentOf(m_columns[size_t(index.column())].format));
    default:
        return {};
    }
}

QVariant CListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= int(m_columns.size()))
        return {};
    if (role == Qt::DisplayRole)
        return m_columns[size_t(section)].heading;
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(AlignmentOf(m_columns[size_t(section)].format));
    return {};
}

Qt::ItemFlags CListModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Without full-row selection the label alone can be selected. ApplyStyle sets this switch
    // together with the view's selection behaviour, and the two have to agree.
    if (index.column() == 0 || m_subItemsSelectable)
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return Qt::ItemIsEnabled;
}

int CListModel::InsertColumn(int column, const QString& heading, int format) {
    if (column < 0)
        return -1;
    // A place past the end appends: with 3 columns, 10 becomes 3. The return value is the place
    // really used, which callers need for setting the width.
    column = std::min(column, int(m_columns.size()));
    beginInsertColumns(QModelIndex(), column, column);
    m_columns.insert(m_columns.begin() + column, Column{heading, format});
    for (Row& row : m_rows)
        if (column <= row.cells.size())
            row.cells.insert(column, QString());
    endInsertColumns();
    return column;
}

int CListModel::InsertColumns(int column, const std::vector<Column>& columns) {
    if (column < 0)
        return -1;
    // Qt must not be told of an empty range, so an empty block returns before beginInsertColumns.
    if (columns.empty())
        return std::min(column, int(m_columns.size()));
    column = std::min(column, int(m_columns.size()));
    const int count = int(columns.size());
    // The whole block is announced as one range, so the view and header adjust once instead of
    // once for every column. Its last index is inclusive: 3 columns at 2 cover 2 to 4.
    beginInsertColumns(QModelIndex(), column, column + count - 1);
    m_columns.insert(m_columns.begin() + column, columns.begin(), columns.end());
    for (Row& row : m_rows)
        if (column <= row.cells.size())
            for (int i = 0; i < count; ++i)
                row.cells.insert(column, QString());
    endInsertColumns();
    return column;
}

void CListModel::DeleteAllColumns() {
    if (m_columns.empty())
        return;
    beginRemoveColumns(QModelIndex(), 0, int(m_columns.size()) - 1);
    m_columns.clear();
    // The labels stay: they are the rows' first cells.
    for (Row& row : m_rows)
        if (row.cells.size() > 1)
            row.cells.erase(row.cells.begin() + 1, row.cells.end());
    endRemoveColumns();
}

bool CListModel::DeleteColumn(int column) {
    if (column < 0 || column >= int(m_columns.size()))
        return false;
    beginRemoveColumns(QModelIndex(), column, column);
    m_columns.erase(m_columns.begin() + column);
    for (Row& row : m_rows)
        if (column < row.cells.size())
            row.cells.removeAt(column);
    endRemoveColumns();
    return true;
}

bool CListModel::DeleteColumns(int first, int count) {
    if (first < 0 || count < 0 || first + count > int(m_columns.size()))
        return false;
    if (count == 0)
        return true;
    beginRemoveColumns(QModelIndex(), first, first + count - 1);
    m_columns.erase(m_columns.begin() + first, m_columns.begin() + first + count);
    for (Row& row : m_rows)
        if (first < row.cells.size())
            row.cells.remove(first, std::min(qsizetype(count), row.cells.size() - first));
    endRemoveColumns();
    return true;
}

int CListModel::InsertRow(int row, const QString& text, int image) {
    if (row < 0)
        return -1;
    // A row past the end is appended, so callers can pass a large number to add at the end; the
    // returned number tells where it went.
    row = std::min(row, int(m_rows.size()));
    beginInsertRows(QModelIndex(), row, row);
    Row added;
    added.cells.reserve(qsizetype(m_columns.size()));
    // A new row starts with its label as the only cell; room for the other columns is reserved,
    // but they stay absent until written.
    added.cells << text;
    added.image = image;
    m_rows.insert(m_rows.begin() + row, std::move(added));
    endInsertRows();
    return row;
}

bool CListModel::DeleteRow(int row) {
    if (row < 0 || row >= int(m_rows.size()))
        return false;
    beginRemoveRows(QModelIndex(), row, row);
    m_rows.erase(m_rows.begin() + row);
    endRemoveRows();
    return true;
}

void CListModel::DeleteAllRows() {
    // A reset tells the views to drop what they keep about the old rows, selection included,
    // instead of removing rows one at a time.
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

bool CListModel::SetCell(int row, int column, const QString& text) {
    // Column 0 can be written even without columns, because the label is what the icon view shows.
    if (row < 0 || row >= int(m_rows.size()) || column < 0 || column >= std::max(int(m_columns.size()), 1))
        return false;
    QStringList& cells = m_rows[size_t(row)].cells;
    // Cells past the last written one stay absent until written: rows are cheap to insert.
    if (cells.size() <= column) {
        // Writing an empty text to an absent cell changes nothing that can be read, so the row is
        // not made longer for it.
        if (text.isEmpty())
            return true;
        while (cells.size() <= column)
            cells << QString();
    } else if (cells[column] == text) {
        return true;
    }
    cells[column] = text;
    // With no columns there is no valid index to report, and the label signal below is what
    // reaches the view.
    if (column < int(m_columns.size())) {
        const QModelIndex at = index(row, column);
        emit dataChanged(at, at, {Qt::DisplayRole});
    }
    // The first cell is the icon view's label, and a new text may change the common cell width.
    if (column == 0)
        emit labelChanged(row);
    return true;
}

bool CListModel::SetCells(int row, int first, const QStringList& texts) {
    if (row < 0 || row >= int(m_rows.size()) || first < 0)
        return false;
    // Texts that would run past the last column are dropped: with 5 columns, 4 texts from column 3
    // write 2 cells. A list without columns counts as having one, for the label.
    const int count = std::min(int(texts.size()), std::max(int(m_columns.size()), 1) - first);
    // Nothing can be written here. That is a success just when no texts were given and the start
    // is exactly at the end; otherwise the caller gets false.
    if (count <= 0)
        return count == 0 && texts.isEmpty();
    QStringList& cells = m_rows[size_t(row)].cells;
    while (cells.size() < first + count)
        cells << QString();
    bool changed = false;
    for (int i = 0; i < count; ++i) {
        QString& cell = cells[first + i];
        if (cell != texts[i]) {
            cell = texts[i];
            changed = true;
        }
    }
    if (!changed)
        return true;
    // Without columns this gives -1, so no dataChanged goes out for cells that have no index. The
    // range reported otherwise covers all written cells, including those whose text stayed the
    // same.
    const int last = std::min(first + count, int(m_columns.size())) - 1;
    if (last >= first)
        emit dataChanged(index(row, first), index(row, last), {Qt::DisplayRole});
    if (first == 0)
        emit labelChanged(row);
    return true;
}

// Brings the list to the given rows while reusing the existing ones, whose image and data stay
// with them. Differences are collected first, then written, then reported, and rows are added or
// removed at the end. A text list shorter than the row leaves the cells after it as they were.
void CListModel::SetRows(const std::vector<QStringList>& rows) {
    const int writable = std::max(int(m_columns.size()), 1);
    const int kept = std::min(int(rows.size()), int(m_rows.size()));
    // The changed cells of each reused row, first to last; an absent cell reads as empty.
    struct Change {
        int row;
        int first;
        int last;
    };
    std::vector<Change> changes;
    qsizetype changedCells = 0;
    for (int r = 0; r < kept; ++r) {
        const QStringList& texts = rows[size_t(r)];
        const QStringList& cells = m_rows[size_t(r)].cells;
        const int count = std::min(int(texts.size()), writable);
        int first = -1;
        int last = -1;
        for (int c = 0; c < count; ++c) {
            if (texts[c] == (c < cells.size() ? cells[c] : QString()))
                continue;
            if (first < 0)
                first = c;
            last = c;
        }
        if (first >= 0) {
            changes.push_back({r, first, last});
            // The span from first to last counts, not the single differences: changes in columns 1
            // and 4 count as 4 cells, which is also what one dataChanged range would cover.
            changedCells += last - first + 1;
        }
    }
    // Many small reports cost more than one new layout. With 100 rows, 3 changed cells in every
    // row make 300 and lead to one layout change; 40 changed cells in all are reported by row.
    const bool relayOut = !m_columns.empty() && changedCells > qsizetype(m_rows.size());
    if (relayOut)
        emit layoutAboutToBeChanged();
    for (const Change& change : changes) {
        QStringList& cells = m_rows[size_t(change.row)].cells;
        while (cells.size() <= change.last)
            cells << QString();
        for (int c = change.first; c <= change.last; ++c)
            cells[c] = rows[size_t(change.row)][c];
    }
    if (relayOut)
        emit layoutChanged();
    for (const Change& change : changes) {
        const int last = std::min(change.last, int(m_columns.size()) - 1);
        if (!relayOut && last >= change.first)
            emit dataChanged(index(change.row, change.first), index(change.row, last), {Qt::DisplayRole});
        // Sent in both cases, since the icon view listens for label changes and not for the
        // model's layout signals.
        if (change.first == 0)
            emit labelChanged(change.row);
    }

    if (int(rows.size()) > kept) {
        beginInsertRows(QModelIndex(), kept, int(rows.size()) - 1);
        for (size_t r = size_t(kept); r < rows.size(); ++r) {
            Row added;
            added.cells = rows[r].mid(0, writable);
            // The label cell must exist even for an empty text list, because other code treats it
            // as the row's first cell.
            if (added.cells.isEmpty())
                added.cells << QString();
            m_rows.push_back(std::move(added));
        }
        endInsertRows();
    } else if (int(m_rows.size()) > kept) {
        beginRemoveRows(QModelIndex(), kept, int(m_rows.size()) - 1);
        m_rows.erase(m_rows.begin() + kept, m_rows.end());
        endRemoveRows();
    }
}

QString CListModel::GetCell(int row, int column) const {
    if (row < 0 || row >= int(m_rows.size()))
        return {};
    return m_rows[size_t(row)].cells.value(column);
}

bool CListModel::SetHeading(int column, const QString& heading) {
    if (column < 0 || column >= int(m_columns.size()))
        return false;
    m_columns[size_t(column)].heading = heading;
    emit headerDataChanged(Qt::Horizontal, column, column);
    return true;
}

CListModel::Row* CListModel::GetRow(int row) {
    // The pointer leads into the row storage and is good only until rows are inserted or removed.
    // Changes made through it send no signal; the caller reports them, for example with
    // RowChanged.
    return row >= 0 && row < int(m_rows.size()) ? &m_rows[size_t(row)] : nullptr;
}

const CListModel::Row* CListModel::GetRow(int row) const {
    return row >= 0 && row < int(m_rows.size()) ? &m_rows[size_t(row)] : nullptr;
}

const CListModel::Column* CListModel::GetColumn(int column) const {
    return column >= 0 && column < int(m_columns.size()) ? &m_columns[size_t(column)] : nullptr;
}

void CListModel::RowChanged(int row) {
    if (row < 0 || row >= int(m_rows.size()))
        return;
    emit labelChanged(row);
    if (m_columns.empty())
        return;
    // No roles are named, so the views treat everything in the row as changed. SetItemImage
    // depends on this, as the image is not part of the display text.
    emit dataChanged(index(row, 0), index(row, int(m_columns.size()) - 1));
}

// ---------------------------------------------------------------------------------------------
// CMFCHeaderCtrl

CMFCHeaderCtrl::CMFCHeaderCtrl(QWidget* parent) : QHeaderView(Qt::Horizontal, parent), CWnd(this) {
    setSectionsMovable(false);
    setSectionsClickable(true);
    setHighlightSections(false);
    setStretchLastSection(false);
    setSectionResizeMode(QHeaderView::Interactive);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Tracking delivers moves without a pressed button, which the hot item needs to follow the
    // pointer.
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
}

CMFCHeaderCtrl::~CMFCHeaderCtrl() = default;

int CMFCHeaderCtrl::GetItemCount() const {
    return count();
}

QString CMFCHeaderCtrl::GetItemText(int item) const {
    if (!model() || item < 0 || item >= count())
        return {};
    return model()->headerData(item, Qt::Horizontal, Qt::DisplayRole).toString();
}

bool CMFCHeaderCtrl::GetItemRect(int item, CRect* rect) const {
    if (item < 0 || item >= count() || !rect)
        return false;
    // The position is in viewport coordinates and already includes horizontal scrolling, so the
    // left edge is negative for a column that is partly scrolled out.
    const int left = sectionViewportPosition(item);
    *rect = CRect(left, 0, left + sectionSize(item), viewport()->height());
    return true;
}

int CMFCHeaderCtrl::HitTest(CPoint point) const {
    if (point.y < 0 || point.y >= viewport()->height())
        return -1;
    return logicalIndexAt(point.x);
}

void CMFCHeaderCtrl::OnDrawItem(QPainter& dc, int item, const CRect& rect, bool, bool) {
    // The base class's drawing is called by name: going through this class's paintSection would
    // lead straight back here without end. Item -1 stands for the free strip after the last column
    // and gets no drawing here.
    if (item >= 0)
        QHeaderView::paintSection(&dc, rect.ToQRect(), item);
}

void CMFCHeaderCtrl::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    // Qt's paint hook is const while OnDrawItem is not, so the cast joins the two. An OnDrawItem
    // should therefore not alter state that the painting in progress depends on.
    auto* self = const_cast<CMFCHeaderCtrl*>(this);
    self->OnDrawItem(*painter, logicalIndex, CRect::FromQRect(rect), m_pressedItem == logicalIndex,
                     m_hotItem == logicalIndex);
}

void CMFCHeaderCtrl::paintEvent(QPaintEvent* event) {
    QHeaderView::paintEvent(event);
    // Finds the right edge of the visible columns, to draw the strip left over after them as item
    // -1. Columns of 100 and 80 in a viewport 300 wide leave 180 to 300. The painter is opened
    // once the base class has finished its own painting.
    int right = 0;
    for (int i = 0; i < count(); ++i)
        if (!isSectionHidden(i))
            right = std::max(right, sectionViewportPosition(i) + sectionSize(i));
    const int width = viewport()->width();
    if (right < width) {
        QPainter dc(viewport());
        OnDrawItem(dc, -1, CRect(right, 0, width, viewport()->height()), false, false);
    }
}

void CMFCHeaderCtrl::Default() {
    // Works only while Dispatch has an event in hand. The done mark is set before Qt's handler
    // runs, so a second call for the same event, even one from inside that handler, does nothing.
    if (!m_event || m_defaultDone)
        return;
    m_defaultDone = true;
    switch (m_event->type()) {
    case QEvent::MouseMove:
        QHeaderView::mouseMoveEvent(m_event);
        break;
    case QEvent::MouseButtonPress:
        QHeaderView::mousePressEvent(m_event);
        break;
    case QEvent::MouseButtonRelease:
        QHeaderView::mouseReleaseEvent(m_event);
        break;
    case QEvent::MouseButtonDblClick:
        QHeaderView::mouseDoubleClickEvent(m_event);
        break;
    default:
        break;
    }
}

static CPoint PointOf(const QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    return CPoint(p.x(), p.y());
}

// Hands a mouse event to the window's handler for it; false when the window has none (the caller
// then runs the framework's own handling). Right-button presses reach OnRButtonDown only where
// the window takes them.
static bool DeliverMouse(CWnd& wnd, const QMouseEvent* event, bool takesRightButton) {
    const UINT flags = MouseFlags(event->buttons(), event->modifiers());
    const CPoint point = PointOf(event);
    const bool left = event->button() == Qt::LeftButton;
    switch (event->type()) {
    case QEvent::MouseMove:
        // Moves go to the window's handler whatever the buttons. True means the handler has taken
        // charge, and Qt's own handling then takes place just when Default is called on the way.
        wnd.OnMouseMove(flags, point);
        return true;
    case QEvent::MouseButtonPress:
        if (left)
            wnd.OnLButtonDown(flags, point);
        else if (takesRightButton && event->button() == Qt::RightButton)
            wnd.OnRButtonDown(flags, point);
        else
            return false;
        return true;
    case QEvent::MouseButtonRelease:
        if (!left)
            return false;
        wnd.OnLButtonUp(flags, point);
        return true;
    case QEvent::MouseButtonDblClick:
        if (!left)
            return false;
        wnd.OnLButtonDblClk(flags, point);
        return true;
    default:
        return true;
    }
}

void CMFCHeaderCtrl::Dispatch(QMouseEvent* event) {
    // The outer event is kept and put back because a handler may cause another mouse event before
    // it returns; Default must then work on the inner one, and afterwards no stale pointer may
    // remain.
    QMouseEvent* outer = m_event;
    m_event = event;
    m_defaultDone = false;
    if (!DeliverMouse(*this, event, false))
        Default();
    m_event = outer;
}

void CMFCHeaderCtrl::mouseMoveEvent(QMouseEvent* event) {
    const int hot = logicalIndexAt(event->position().toPoint());
    if (hot != m_hotItem) {
        m_hotItem = hot;
        viewport()->update();
    }
    Dispatch(event);
}

void CMFCHeaderCtrl::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // Set before the event is handed on, so a handler or a repaint during it already finds the
        // pressed column.
        m_pressedItem = logicalIndexAt(event->position().toPoint());
        viewport()->update();
    }
    Dispatch(event);
}

void CMFCHeaderCtrl::mouseReleaseEvent(QMouseEvent* event) {
    // Cleared wherever the button comes up, also outside the pressed column, so no column stays
    // drawn as pressed.
    if (event->button() == Qt::LeftButton && m_pressedItem != -1) {
        m_pressedItem = -1;
        viewport()->update();
    }
    Dispatch(event);
}

void CMFCHeaderCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
    Dispatch(event);
}

bool CMFCHeaderCtrl::viewportEvent(QEvent* event) {
    // No move event comes once the pointer is gone, so the hot column has to be cleared here or it
    // would stay highlighted.
    if (event->type() == QEvent::Leave) {
        if (m_hotItem != -1) {
            m_hotItem = -1;
            viewport()->update();
        }
        OnMouseLeave();
    }
    return QHeaderView::viewportEvent(event);
}

// ---------------------------------------------------------------------------------------------
// CMFCListCtrl

CMFCListCtrl::CMFCListCtrl(QWidget* parent) : QTreeView(parent), CWnd(this) {
    m_model = new CListModel(this);
    // The model is set before the header, so that setHeader can attach it to the new header and
    // create its sections.
    setModel(m_model);
    m_header = new CMFCHeaderCtrl(this);
    setHeader(m_header);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setIndentation(0);
    setAllColumnsShowFocus(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setTextElideMode(Qt::ElideRight);
    viewport()->setMouseTracking(true);
    // The small-icon view draws itself: it measures its labels again and repaints on changes.
    const auto changed = [this] {
        m_labelWidth = -1;
        // After rows were removed the kept selection may point past the end, where it would come
        // back to life on an unrelated row added later.
        if (m_selectedRow >= GetItemCount())
            m_selectedRow = -1;
        if (!IsIconView() || m_iconLayoutPending)
            return;
        // Many rows change at once (a whole class inserted): the lines are laid out once after.
        m_iconLayoutPending = true;
        // Queued, so it runs after the current batch of changes has finished. Giving the control
        // as the context drops the call if the control is destroyed first.
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_iconLayoutPending = false;
                // The style may have changed to the report view between queueing and running, and
                // that view lays itself out.
                if (IsIconView()) {
                    updateGeometries();
                    viewport()->update();
                }
            },
            Qt::QueuedConnection);
    };
    connect(m_model, &CListModel::labelChanged, this, changed);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, changed);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, changed);
    connect(m_model, &QAbstractItemModel::modelReset, this, changed);
    ApplyStyle();
}

CMFCListCtrl::~CMFCListCtrl() = default;

bool CMFCListCtrl::Create(DWORD style, const CRect& rect, QWidget* parent, UINT id) {
    if (parent)
        setParent(parent);
    m_style = style;
    m_id = id;
    setGeometry(rect.ToQRect());
    InitHeader();
    ApplyStyle();
    // Qt hides a widget when its parent changes, so visibility is set last, from the style bit.
    setVisible((style & WS_VISIBLE) != 0);
    return true;
}

void CMFCListCtrl::ModifyStyle(DWORD remove, DWORD add) {
    // Bits are removed first and added afterwards, so a bit named in both ends up set; the hide
    // and show below follow the same order.
    m_style = (m_style & ~remove) | add;
    ApplyStyle();
    if (remove & WS_VISIBLE)
        hide();
    if (add & WS_VISIBLE)
        show();
}

DWORD CMFCListCtrl::SetExtendedStyle(DWORD exStyle) {
    const DWORD previous = m_exStyle;
    m_exStyle = exStyle;
    ApplyStyle();
    viewport()->update();
    return previous;
}

void CMFCListCtrl::ApplyStyle() {
    setFrameShape((m_style & WS_BORDER) ? QFrame::StyledPanel : QFrame::NoFrame);
    setHeaderHidden(IsIconView());
    // A negative width means the labels must be measured again; GetIconLayout does so on its next
    // call, which updateGeometries makes in the icon view.
    m_labelWidth = -1;
    updateGeometries();
    viewport()->update();
    setSelectionMode((m_style & LVS_SINGLESEL) ? QAbstractItemView::SingleSelection
                                               : QAbstractItemView::ExtendedSelection);
    const bool fullRow = (m_exStyle & LVS_EX_FULLROWSELECT) != 0;
    setSelectionBehavior(fullRow ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    // The model's flags and the view's selection behaviour change together: whole rows can be
    // selected only if the cells after the label accept selection too.
    m_model->SetSubItemsSelectable(fullRow);
}

void CMFCListCtrl::MoveWindow(const CRect& rect) {
    setGeometry(rect.ToQRect());
}

void CMFCListCtrl::ShowWindow(bool show) {
    setVisible(show);
}

void CMFCListCtrl::SetHeaderCtrl(CMFCHeaderCtrl* header) {
    if (!header || header == m_header)
        return;
    // The view deletes the header it replaces; the columns' widths go with it, so they move over.
    std::vector<int> widths;
    // Must run before setHeader, which deletes the old header.
    for (int i = 0; i < m_header->count(); ++i)
        widths.push_back(m_header->sectionSize(i));
    header->setParent(this);
    // The member points to the new header before the old one goes, so it does not refer to a
    // deleted object during the exchange.
    m_header = header;
    setHeader(header);
    // The new header has sections to resize only after setHeader has connected it to the model.
    for (size_t i = 0; i < widths.size(); ++i)
        header->resizeSection(int(i), widths[i]);
    ApplyStyle();
}

int CMFCListCtrl::InsertColumn(int column, const QString& heading, int format, int width) {
    const int at = m_model->InsertColumn(column, heading, format);
    // The model's insertion has already created the header section, so it can be resized at the
    // place returned. A negative width leaves the header's default.
    if (at >= 0 && width >= 0)
        m_header->resizeSection(at, width);
    return at;
}

int CMFCListCtrl::InsertColumns(int column, const std::vector<ColumnInfo>& columns) {
    std::vector<CListModel::Column> added;
    added.reserve(columns.size());
    for (const ColumnInfo& info : columns)
        added.push_back(CListModel::Column{info.heading, info.format});
    const int at = m_model->InsertColumns(column, added);
    if (at < 0)
        return at;
    // Widths follow in a second pass, since the whole block of sections exists only after the
    // model's single insertion.
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].width >= 0)
            m_header->resizeSection(at + int(i), columns[i].width);
    return at;
}

void CMFCListCtrl::DeleteAllColumns() {
    m_model->DeleteAllColumns();
}

bool CMFCListCtrl::DeleteColumn(int column) {
    return m_model->DeleteColumn(column);
}

bool CMFCListCtrl::DeleteColumns(int first, int count) {
    return m_model->DeleteColumns(first, count);
}

int CMFCListCtrl::GetColumnWidth(int column) const {
    if (column < 0 || column >= GetColumnCount())
        return 0;
    return m_header->sectionSize(column);
}

bool CMFCListCtrl::SetColumnWidth(int column, int width) {
    if (column < 0 || column >= GetColumnCount() || width < 0)
        return false;
    m_header->resizeSection(column, width);
    return true;
}

int CMFCListCtrl::GetColumnFormat(int column) const {
    const CListModel::Column* c = m_model->GetColumn(column);
    return c ? c->format : LVCFMT_LEFT;
}

int CMFCListCtrl::InsertItem(int row, const QString& text, int image) {
    return m_model->InsertRow(row, text, image);
}

bool CMFCListCtrl::DeleteItem(int row) {
    return m_model->DeleteRow(row);
}

bool CMFCListCtrl::DeleteAllItems() {
    m_model->DeleteAllRows();
    return true;
}

bool CMFCListCtrl::SetItemText(int row, int column, const QString& text) {
    return m_model->SetCell(row, column, text);
}

bool CMFCListCtrl::SetItemTexts(int row, int first, const QStringList& texts) {
    return m_model->SetCells(row, first, texts);
}

void CMFCListCtrl::SetAllItemTexts(const std::vector<QStringList>& rows) {
    m_model->SetRows(rows);
}

QString CMFCListCtrl::GetItemText(int row, int column) const {
    return m_model->GetCell(row, column);
}

bool CMFCListCtrl::SetItemData(int row, LPARAM data) {
    CListModel::Row* r = m_model->GetRow(row);
    if (!r)
        return false;
    // Written without a signal, as the value is not displayed. It moves with its row, and
    // SortItems hands it to the comparison.
    r->data = data;
    return true;
}

LPARAM CMFCListCtrl::GetItemData(int row) const {
    const CListModel::Row* r = m_model->GetRow(row);
    return r ? r->data : 0;
}

bool CMFCListCtrl::SetItemImage(int row, int image) {
    CListModel::Row* r = m_model->GetRow(row);
    if (!r)
        return false;
    if (r->image != image) {
        r->image = image;
        m_model->RowChanged(row);
    }
    return true;
}

int CMFCListCtrl::GetItemImage(int row) const {
    const CListModel::Row* r = m_model->GetRow(row);
    return r ? r->image : -1;
}

int CMFCListCtrl::GetNextItem(int start, UINT flags) const {
    // The search starts after the given row, so -1 begins at row 0 and passing back the last
    // result walks through the list. With LVNI_SELECTED and rows 2 and 5 selected, -1 gives 2, 2
    // gives 5 and 5 gives -1.
    for (int row = std::max(start + 1, 0); row < GetItemCount(); ++row)
        if (!(flags & LVNI_SELECTED) || (GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED))
            return row;
    return -1;
}

bool CMFCListCtrl::SetItemState(int row, UINT state, UINT mask) {
    if (row < 0 || row >= GetItemCount())
        return false;
    // The mask names the states to change and the state gives their new values; states outside the
    // mask keep what they have.
    if (GetColumnCount() == 0) {
        // Without columns the model has no cells to select: the list keeps the row itself.
        if (mask & LVIS_SELECTED) {
            if (state & LVIS_SELECTED)
                m_selectedRow = row;
            else if (m_selectedRow == row)
                m_selectedRow = -1;
        }
        if ((mask & LVIS_FOCUSED) && (state & LVIS_FOCUSED))
            m_focusedRow = row;
        viewport()->update();
        return true;
    }
    if (!selectionModel())
        return false;
    const QModelIndex at = m_model->index(row, 0);
    if (mask & LVIS_SELECTED) {
        QItemSelectionModel::SelectionFlags how =
            (state & LVIS_SELECTED) ? QItemSelectionModel::Select : QItemSelectionModel::Deselect;
        // Selecting through the selection model does not apply the view's selection mode, so full
        // rows and single selection have to be asked for here.
        if (m_exStyle & LVS_EX_FULLROWSELECT)
            how |= QItemSelectionModel::Rows;
        if ((state & LVIS_SELECTED) && (m_style & LVS_SINGLESEL))
            how |= QItemSelectionModel::Clear;
        selectionModel()->select(at, how);
    }
    if ((mask & LVIS_FOCUSED) && (state & LVIS_FOCUSED))
        selectionModel()->setCurrentIndex(at, QItemSelectionModel::NoUpdate);
    return true;
}

UINT CMFCListCtrl::GetItemState(int row, UINT mask) const {
    if (row < 0 || row >= GetItemCount())
        return 0;
    // Mirrors SetItemState: without columns the answer comes from the kept rows, otherwise from
    // the selection model.
    if (GetColumnCount() == 0)
        return ((row == m_selectedRow ? LVIS_SELECTED : 0) | (row == m_focusedRow ? LVIS_FOCUSED : 0)) & mask;
    if (!selectionModel())
        return 0;
    UINT state = 0;
    const QModelIndex at = m_model->index(row, 0);
    if (selectionModel()->isSelected(at))
        state |= LVIS_SELECTED;
    if (selectionModel()->currentIndex().row() == row)
        state |= LVIS_FOCUSED;
    return state & mask;
}

CImageList* CMFCListCtrl::SetImageList(CImageList* images, int which) {
    CImageList* previous = nullptr;
    if (which == LVSIL_SMALL) {
        previous = m_smallImages;
        m_smallImages = images;
        // The model needs the same pointer, because it supplies the report view's icons while the
        // icon view draws from the control's own. The control does not delete an image list, so
        // the caller keeps it alive until it is replaced here, and gets the previous one back.
        m_model->SetSmallImages(images);
        if (images)
            setIconSize(QSize(images->GetImageSize().cx, images->GetImageSize().cy));
        viewport()->update();
    } else if (which == LVSIL_NORMAL) {
        previous = m_normalImages;
        m_normalImages = images;
    }
    return previous;
}

CImageList* CMFCListCtrl::GetImageList(int which) const {
    return which == LVSIL_SMALL ? m_smallImages : which == LVSIL_NORMAL ? m_normalImages : nullptr;
}

bool CMFCListCtrl::GetItemRect(int row, CRect* rect, int part) const {
    if (!rect || row < 0 || row >= GetItemCount())
        return false;
    if (IsIconView()) {
        const IconLayout layout = GetIconLayout();
        const CRect cell = IconCellRect(row, layout);
        switch (part) {
        case LVIR_ICON:
            *rect = CRect(cell.left, cell.top, cell.left + layout.iconWidth + 2, cell.bottom);
            break;
        case LVIR_LABEL:
            *rect = CRect(cell.left + layout.iconWidth + 2, cell.top, cell.right, cell.bottom);
            break;
        default:
            *rect = cell;
            break;
        }
        return true;
    }
    const QRect first = visualRect(m_model->index(row, 0));
    int top = first.top();
    int height = first.height();
    if (GetColumnCount() == 0 || first.isEmpty()) {
        // No columns shown: the row's place from the uniform row height.
        const int rowHeight = std::max(sizeHintForRow(0), 1);
        // Counts rows from the first one shown: row 7 with row 5 on top and rows 18 high starts at
        // 36. Rows above the top get negative positions.
        top = (row - GetTopIndex()) * rowHeight;
        height = rowHeight;
    }
    // The rectangle spans all columns, not just the first cell, and moves left with horizontal
    // scrolling; the first cell's rectangle serves for top and height only.
    const int left = -horizontalScrollBar()->value();
    int right = left;
    for (int c = 0; c < GetColumnCount(); ++c)
        right += m_header->sectionSize(c);
    const int iconWidth = m_smallImages ? m_smallImages->GetImageSize().cx : 0;
    switch (part) {
    case LVIR_ICON:
        *rect = CRect(left, top, left + iconWidth, top + height);
        break;
    case LVIR_LABEL:
        *rect = CRect(left + iconWidth, top, left + GetColumnWidth(0), top + height);
        break;
    default:
        *rect = CRect(left, top, right, top + height);
        break;
    }
    return true;
}

bool CMFCListCtrl::GetSubItemRect(int row, int column, int part, CRect* rect) const {
    if (!rect || column < 0 || column >= GetColumnCount() || !GetItemRect(row, rect, LVIR_BOUNDS))
        return false;
    // Icon and label are separate areas in the first column alone; for other columns each part
    // means the whole cell.
    if (column == 0 && part != LVIR_BOUNDS)
        return GetItemRect(row, rect, part);
    const int left = m_header->sectionViewportPosition(column);
    rect->left = left;
    rect->right = left + m_header->sectionSize(column);
    return true;
}

int CMFCListCtrl::HitTest(CPoint point) const {
    if (IsIconView()) {
        const IconLayout layout = GetIconLayout();
        const int y = point.y + verticalScrollBar()->value();
        if (point.x < 0 || y < 0 || point.x >= layout.perLine * layout.cellWidth)
            return -1;
        // Whole lines above the point times the cells in a line, plus the cell within the line.
        // With cells 126 by 20 and 3 in a line, x 130 and y 45 give 2 * 3 + 1 = 7. In an
        // unfinished last line the number can pass the end, hence the check that follows.
        const int row = (y / layout.cellHeight) * layout.perLine + point.x / layout.cellWidth;
        return row < GetItemCount() ? row : -1;
    }
    const QModelIndex at = indexAt(QPoint(point.x, point.y));
    if (at.isValid())
        return at.row();
    // Past the last column the row is still hit, as the report view's rows run to the edge.
    const QModelIndex first = indexAt(QPoint(0, point.y));
    return first.isValid() ? first.row() : -1;
}

int CMFCListCtrl::SubItemHitTest(CPoint point, int* column) const {
    const int row = HitTest(point);
    // Set before any return, so a miss and the icon view both leave column 0.
    if (column)
        *column = 0;
    if (row < 0 || IsIconView())
        return row;
    // Adding the scroll position turns the viewport point into a place along the full width of the
    // columns, which the sums below are measured in.
    const int x = point.x + horizontalScrollBar()->value();
    int left = 0;
    for (int c = 0; c < GetColumnCount(); ++c) {
        const int right = left + m_header->sectionSize(c);
        if (x >= left && x <= right) {
            if (column)
                *column = c;
            return row;
        }
        left = right;
    }
    // Right of the last column no cell is hit, although HitTest does report the row there.
    return -1;
}

void CMFCListCtrl::SortItems(const std::function<int(LPARAM, LPARAM)>& compare) {
    // Sorts row numbers first and leaves the rows in place, because the comparison reads each
    // row's data by its number. Data of 30, 10, 20 gives the order 1, 2, 0. The sort is stable, so
    // rows that compare equal keep their order.
    std::vector<int> order(static_cast<size_t>(GetItemCount()));
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return compare(GetItemData(a), GetItemData(b)) < 0; });
    // The sorted rows are collected as copies, as writing directly into the model would overwrite
    // rows still to be read.
    std::vector<CListModel::Row> rows;
    rows.reserve(order.size());
    for (int i : order)
        rows.push_back(*m_model->GetRow(i));
    emit m_model->layoutAboutToBeChanged();
    for (size_t i = 0; i < rows.size(); ++i)
        *m_model->GetRow(int(i)) = std::move(rows[i]);
    emit m_model->layoutChanged();
    m_labelWidth = -1;
    viewport()->update();
}

int CMFCListCtrl::GetTopIndex() const {
    if (IsIconView()) {
        const IconLayout layout = GetIconLayout();
        return std::min(verticalScrollBar()->value() / layout.cellHeight * layout.perLine,
                        std::max(GetItemCount() - 1, 0));
    }
    const QModelIndex top = indexAt(QPoint(0, 0));
    return top.isValid() ? top.row() : 0;
}

int CMFCListCtrl::GetCountPerPage() const {
    const int rowHeight = std::max(GetItemCount() > 0 ? sizeHintForRow(0) : fontMetrics().height(), 1);
    // Counts whole rows only: 130 pixels with rows 20 high give 6. An empty list has no row to
    // measure and goes by the font height.
    return std::max(viewport()->height() / rowHeight, 0);
}

bool CMFCListCtrl::EnsureVisible(int row, bool partialOk) {
    if (row < 0 || row >= GetItemCount())
        return false;
    if (IsIconView()) {
        const IconLayout layout = GetIconLayout();
        const int top = (row / layout.perLine) * layout.cellHeight;
        const int shownTop = verticalScrollBar()->value();
        const int height = viewport()->height();
        // Any overlap of the row's line with the viewport is enough when a partly shown row will
        // do.
        if (partialOk && top + layout.cellHeight > shownTop && top < shownTop + height)
            return true;
        // Scrolls no further than needed: a line above is brought to the top edge, one below to
        // the bottom edge. A line at 40 to 60 in a viewport 50 high, scrolled to 0, sets the bar
        // to 60 - 50 = 10.
        if (top < shownTop)
            verticalScrollBar()->setValue(top);
        else if (top + layout.cellHeight > shownTop + height)
            verticalScrollBar()->setValue(top + layout.cellHeight - height);
        return true;
    }
    const QModelIndex at = m_model->index(row, 0);
    if (partialOk) {
        const QRect shown = visualRect(at);
        if (shown.bottom() >= 0 && shown.top() < viewport()->height())
            return true;
    }
    scrollTo(at, QAbstractItemView::EnsureVisible);
    return true;
}

bool CMFCListCtrl::Scroll(CSize by) {
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() + by.cx);
    if (by.cy != 0) {
        const int rowHeight = std::max(GetItemCount() > 0 ? sizeHintForRow(0) : 1, 1);
        // The distance comes in pixels and is turned into whole rows: 45 with rows 20 high moves
        // the bar by 2.
        verticalScrollBar()->setValue(verticalScrollBar()->value() + by.cy / rowHeight);
    }
    return true;
}

void CMFCListCtrl::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                           const QModelIndex& index) const {
    QTreeView::drawRow(painter, option, index);
    if (!(m_exStyle & LVS_EX_GRIDLINES) || GetColumnCount() == 0)
        return;
    // Drawn after the base class so the lines lie over the cell backgrounds. The painter goes on
    // to the next rows, so its pen is put back at the end.
    painter->save();
    painter->setPen(
        QColor(GetRValue(kListGridColour), GetGValue(kListGridColour), GetBValue(kListGridColour)));
    const int top = option.rect.top();
    const int bottom = option.rect.bottom();
    int right = -horizontalScrollBar()->value();
    for (int c = 0; c < GetColumnCount(); ++c) {
        // Each line lies on the column's last pixel, one before the next column starts; the sum
        // begins at the scroll offset so the lines move with the cells.
        right += m_header->sectionSize(c);
        painter->drawLine(right - 1, top, right - 1, bottom);
    }
    painter->drawLine(-horizontalScrollBar()->value(), bottom, right - 1, bottom);
    painter->restore();
}

QItemSelectionModel::SelectionFlags CMFCListCtrl::selectionCommand(const QModelIndex& index,
                                                                   const QEvent* event) const {
    // A call without an event comes from code setting the current index. Answering NoUpdate lets
    // the focus move without changing the selection.
    if (!event)
        return QItemSelectionModel::NoUpdate;
    return QTreeView::selectionCommand(index, event);
}

void CMFCListCtrl::Default() {
    if (!m_event || m_defaultDone)
        return;
    m_defaultDone = true;
    switch (m_event->type()) {
    case QEvent::MouseMove:
        QTreeView::mouseMoveEvent(m_event);
        break;
    case QEvent::MouseButtonPress:
        if (IsIconView()) {
            // The small-icon view selects the row under the press itself.
            const int row = HitTest(PointOf(m_event));
            if (row >= 0) {
                SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
            } else {
                // Both places are cleared, since the column count decides which of them holds the
                // selection.
                m_selectedRow = -1;
                if (selectionModel())
                    selectionModel()->clearSelection();
            }
            setFocus(Qt::MouseFocusReason);
            viewport()->update();
            break;
        }
        QTreeView::mousePressEvent(m_event);
        break;
    case QEvent::MouseButtonRelease:
        // The tree view would place the point by its own rows, which do not match the icon cells,
        // so it does not get this event there.
        if (!IsIconView())
            QTreeView::mouseReleaseEvent(m_event);
        break;
    case QEvent::MouseButtonDblClick:
        if (!IsIconView())
            QTreeView::mouseDoubleClickEvent(m_event);
        break;
    default:
        break;
    }
}

void CMFCListCtrl::Dispatch(QMouseEvent* event) {
    QMouseEvent* outer = m_event;
    m_event = event;
    m_defaultDone = false;
    // Unlike the header, the list passes right presses to its handler. If DeliverMouse finds no
    // handler for an event, Qt's handling runs at once.
    if (!DeliverMouse(*this, event, true))
        Default();
    m_event = outer;
}

void CMFCListCtrl::mouseMoveEvent(QMouseEvent* event) {
    Dispatch(event);
}

void CMFCListCtrl::mousePressEvent(QMouseEvent* event) {
    Dispatch(event);
}

void CMFCListCtrl::mouseReleaseEvent(QMouseEvent* event) {
    Dispatch(event);
}

void CMFCListCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
    Dispatch(event);
}

// ---------------------------------------------------------------------------------------------
// The small-icon view

CMFCListCtrl::IconLayout CMFCListCtrl::GetIconLayout() const {
    IconLayout layout;
    if (m_smallImages) {
        layout.iconWidth = m_smallImages->GetImageSize().cx;
        layout.iconHeight = m_smallImages->GetImageSize().cy;
    } else {
        layout.iconWidth = layout.iconHeight = 16;
    }
    const QFontMetrics metrics(font());
    // Measuring goes through all labels, so the width is kept until a label, row or style change
    // sets it back to -1.
    if (m_labelWidth < 0) {
        int widest = 0;
        for (int row = 0; row < GetItemCount(); ++row)
            widest = std::max(widest, metrics.horizontalAdvance(m_model->GetCell(row, 0)));
        // Lines of cells as wide as the widest label, within reason.
        m_labelWidth = std::clamp(widest + 8, 48, 320);
    }
    layout.labelWidth = m_labelWidth;
    // With 16 pixel icons and a widest label of 100, the label gets 108 and the cell 16 + 2 + 108
    // = 126; a viewport 400 wide then holds 3 in a line. The lower limits of 1 keep the divisions
    // by these values valid.
    layout.cellWidth = std::max(layout.iconWidth + 2 + layout.labelWidth, 1);
    layout.cellHeight = std::max(std::max(layout.iconHeight, metrics.height()) + 4, 1);
    layout.perLine = std::max(viewport()->width() / layout.cellWidth, 1);
    return layout;
}

CRect CMFCListCtrl::IconCellRect(int row, const IconLayout& layout) const {
    const int left = (row % layout.perLine) * layout.cellWidth;
    // The scroll position is subtracted, so the result is in viewport coordinates; HitTest adds it
    // for the opposite direction.
    const int top = (row / layout.perLine) * layout.cellHeight - verticalScrollBar()->value();
    return CRect(left, top, left + layout.cellWidth, top + layout.cellHeight);
}

void CMFCListCtrl::paintEvent(QPaintEvent* event) {
    if (!IsIconView()) {
        QTreeView::paintEvent(event);
        return;
    }
    QPainter dc(viewport());
    dc.fillRect(viewport()->rect(), palette().base());
    const IconLayout layout = GetIconLayout();
    const int count = GetItemCount();
    const int first = GetTopIndex();
    // Two lines more than fit, for those cut off at the top and bottom: a height of 50 with cells
    // 20 high gives 2 + 2 = 4.
    const int lines = viewport()->height() / layout.cellHeight + 2;
    const int last = std::min(count, first + lines * layout.perLine);
    dc.setFont(font());
    const QFontMetrics metrics(font());
    for (int row = first; row < last; ++row) {
        const CRect cell = IconCellRect(row, layout);
        const int image = GetItemImage(row);
        if (m_smallImages && image >= 0)
            m_smallImages->Draw(dc, image,
                                CPoint(cell.left + 1, cell.top + (cell.Height() - layout.iconHeight) / 2));
        const QRect label(cell.left + layout.iconWidth + 2, cell.top, layout.labelWidth, cell.Height());
        const bool selected = GetItemState(row, LVIS_SELECTED) != 0;
        // Leaves 3 pixels on both sides of the text; the selection mark is the shortened text's
        // width plus the same 6, so it fits the text and not the whole cell.
        const QString text = metrics.elidedText(m_model->GetCell(row, 0), Qt::ElideRight, label.width() - 6);
        if (selected) {
            const QRect mark(label.left(), label.top() + 2, metrics.horizontalAdvance(text) + 6,
                             label.height() - 4);
            dc.fillRect(mark, palette().highlight());
            dc.setPen(palette().highlightedText().color());
        } else {
            dc.setPen(palette().text().color());
        }
        dc.drawText(label.adjusted(3, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    }
}

void CMFCListCtrl::updateGeometries() {
    // The base class sets the scroll bars for its own rows, so it has to run before the icon
    // view's values replace them.
    QTreeView::updateGeometries();
    if (!IsIconView())
        return;
    const IconLayout layout = GetIconLayout();
    // Rounds up so that an unfinished line counts: 10 items with 3 in a line make (10 + 2) / 3 = 4
    // lines.
    const int lines = (GetItemCount() + layout.perLine - 1) / layout.perLine;
    const int height = lines * layout.cellHeight;
    verticalScrollBar()->setSingleStep(layout.cellHeight);
    verticalScrollBar()->setPageStep(std::max(viewport()->height(), 1));
    verticalScrollBar()->setRange(0, std::max(height - viewport()->height(), 0));
    horizontalScrollBar()->setRange(0, 0);
}

void CMFCListCtrl::scrollContentsBy(int dx, int dy) {
    if (IsIconView()) {
        // Cell positions are worked out from the scroll bar at each paint, so a full repaint
        // replaces the tree view's shifting of pixels.
        viewport()->update();
        return;
    }
    QTreeView::scrollContentsBy(dx, dy);
}
