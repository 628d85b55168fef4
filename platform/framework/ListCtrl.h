#pragma once
// The framework's list control and its header: a grid of text cells in rows and columns (the report
// view), each row with a number of item data and an image index into the list's image lists, columns
// with a heading, an alignment and a width. The header's sections can be drawn by a subclass
// (owner drawing: item, rectangle, pressed, hovered), and the header and the list pass their mouse
// messages to overridable handlers that call Default() for the framework's own handling, so a
// subclass may swallow them. Grid lines and full-row selection are extended styles.
//
// Rows and cells live in a table model of our own (CListModel). Besides the report view the list
// has the small-icon view (LVS_SMALLICON and any style but LVS_REPORT): each row as its small
// image with its label beside it, laid out in lines across the client area. An in-place editor
// (CListEdit) opened over a cell reports its end to the list's OnEndLabelEdit.

#include "platform/Geometry.h"
#include "platform/Types.h"
#include "platform/framework/CommandIds.h"
#include "platform/framework/Wnd.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <QTreeView>
#include <functional>
#include <vector>

class QMouseEvent;

// --- window styles the list control takes (its Create and ModifyStyle) ---
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD LVS_ICON = 0x0000;
constexpr DWORD LVS_REPORT = 0x0001;
constexpr DWORD LVS_SMALLICON = 0x0002;
constexpr DWORD LVS_LIST = 0x0003;
constexpr DWORD LVS_TYPEMASK = 0x0003;
constexpr DWORD LVS_SINGLESEL = 0x0004;
constexpr DWORD LVS_SHAREIMAGELISTS = 0x0040;
constexpr DWORD LVS_AUTOARRANGE = 0x0100;
// Extended styles.
constexpr DWORD LVS_EX_GRIDLINES = 0x0001;
constexpr DWORD LVS_EX_FULLROWSELECT = 0x0020;
// Column formats.
constexpr int LVCFMT_LEFT = 0;
constexpr int LVCFMT_RIGHT = 1;
constexpr int LVCFMT_CENTER = 2;
// Image lists of a list.
constexpr int LVSIL_NORMAL = 0;
constexpr int LVSIL_SMALL = 1;
// Item states.
constexpr UINT LVIS_FOCUSED = 0x0001;
constexpr UINT LVIS_SELECTED = 0x0002;
// GetNextItem flags.
constexpr UINT LVNI_ALL = 0x0000;
constexpr UINT LVNI_SELECTED = 0x0002;
// GetItemRect parts.
constexpr int LVIR_BOUNDS = 0;
constexpr int LVIR_ICON = 1;
constexpr int LVIR_LABEL = 2;
// Image list colour depth flag.
constexpr UINT ILC_COLOR24 = 0x0018;
constexpr UINT ILC_MASK = 0x0001;
// The colour of grid lines.
constexpr COLORREF kListGridColour = RGB(0xF0, 0xF0, 0xF0);

// A list of equally sized images, addressed by index; a strip of several images is added at once.
class CImageList {
public:
    CImageList() = default;
    bool Create(int cx, int cy, UINT flags, int initial, int grow);
    // Cuts the strip into images of the list's width (left to right) and appends them; answers
    // the index of the first, -1 when the list was not created or the strip is empty.
    int Add(const QImage& strip);
    // Images drawn on demand: image i (0..count - 1) is asked of draw when first needed and kept.
    // Replaces the images added before.
    void SetSource(int count, std::function<QImage(int)> draw);
    int GetImageCount() const { return int(m_images.size()); }
    CSize GetImageSize() const { return CSize(m_cx, m_cy); }
    // Null out of range.
    QImage GetImage(int index) const;
    QPixmap GetPixmap(int index) const;
    void Draw(QPainter& dc, int index, CPoint at) const;
    void DeleteImageList();

private:
    int m_cx = 0;
    int m_cy = 0;
    // With a source, a null image is one not drawn yet.
    mutable std::vector<QImage> m_images;
    mutable std::vector<QPixmap> m_pixmaps;
    std::function<QImage(int)> m_source;
};

// The rows, cells, item data, images and columns of a list.
class CListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Column {
        QString heading;
        int format = LVCFMT_LEFT;
    };
    struct Row {
        QStringList cells; // one per column (the first cell is the item's label)
        LPARAM data = 0;
        int image = -1;
    };

    explicit CListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Answers the column's index, -1 when it is out of range.
    int InsertColumn(int column, const QString& heading, int format);
    bool DeleteColumn(int column);
    // The columns first .. first + count - 1 in one change for the views, each row's cells with
    // them (the label too when first is 0), as deleting them one by one does; false when any of
    // them is out of range.
    bool DeleteColumns(int first, int count);
    // Several columns at once (one change for the views); answers the first's index, -1 on failure.
    int InsertColumns(int column, const std::vector<Column>& columns);
    void DeleteAllColumns();
    int InsertRow(int row, const QString& text, int image);
    bool DeleteRow(int row);
    void DeleteAllRows();
    // Column 0 (the label) can be set while the list has no columns.
    bool SetCell(int row, int column, const QString& text);
    // Sets the cells from column first on, telling the view once.
    bool SetCells(int row, int first, const QStringList& texts);
    // Makes the list's rows those given, each one's cells from column 0 on (the label first):
    // the rows there are reused with their item data and image, the missing ones appended and
    // the surplus removed from the end, each kind of change told to the views once. Where more
    // cells changed than there are rows, the views lay the rows out again rather than hear of each
    // changed cell: a view works out where every cell it hears of lies.
    void SetRows(const std::vector<QStringList>& rows);
    QString GetCell(int row, int column) const;
    bool SetHeading(int column, const QString& heading);
    Row* GetRow(int row);
    const Row* GetRow(int row) const;
    const Column* GetColumn(int column) const;
    int GetColumnCount() const { return int(m_columns.size()); }
    int GetRowCount() const { return int(m_rows.size()); }
    void SetSmallImages(const CImageList* images) { m_smallImages = images; }
    // Without full-row selection only the first cell of a row can be selected.
    void SetSubItemsSelectable(bool selectable) { m_subItemsSelectable = selectable; }
    void RowChanged(int row);

signals:
    // A row's label or image changed (the small-icon view repaints).
    void labelChanged(int row);

private:
    std::vector<Column> m_columns;
    std::vector<Row> m_rows;
    const CImageList* m_smallImages = nullptr; // not owned
    bool m_subItemsSelectable = false;
};

// The list's header. Sections are the list's columns; OnDrawItem draws one (item -1: the area
// right of the last section); the mouse handlers' defaults run the framework's handling
// (resizing columns).
class CMFCHeaderCtrl : public QHeaderView, public CWnd {
    Q_OBJECT
public:
    explicit CMFCHeaderCtrl(QWidget* parent = nullptr);
    ~CMFCHeaderCtrl() override;

    int GetItemCount() const;
    // The section's heading; empty out of range.
    QString GetItemText(int item) const;
    // The section's rectangle in the header's client coordinates; false out of range.
    bool GetItemRect(int item, CRect* rect) const;
    // The section under a point of the client area, -1 when none.
    int HitTest(CPoint point) const;
    // The section under the mouse (-1 none) and the section held down by the left button.
    int GetHotItem() const { return m_hotItem; }
    int GetPressedItem() const { return m_pressedItem; }

    // Draws a section. The default draws the plain framework look (nothing for item -1).
    virtual void OnDrawItem(QPainter& dc, int item, const CRect& rect, bool pressed, bool highlighted);
    // The mouse has left the header. The default does nothing.
    virtual void OnMouseLeave() {}

    // CWnd's mouse handlers: each default runs the framework's handling.
    void OnMouseMove(UINT flags, CPoint point) override { Default(); }
    void OnLButtonDown(UINT flags, CPoint point) override { Default(); }
    void OnLButtonUp(UINT flags, CPoint point) override { Default(); }
    void OnLButtonDblClk(UINT flags, CPoint point) override { Default(); }

protected:
    // The framework's handling of the mouse event being dispatched.
    void Default();

    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    // Runs the handler of a mouse event, which is the current one meanwhile (for Default).
    void Dispatch(QMouseEvent* event);

    QMouseEvent* m_event = nullptr;
    bool m_defaultDone = false;
    int m_hotItem = -1;
    int m_pressedItem = -1;
};

// The list control in report view.
class CMFCListCtrl : public QTreeView, public CWnd {
    Q_OBJECT
public:
    explicit CMFCListCtrl(QWidget* parent = nullptr);
    ~CMFCListCtrl() override;

    // Styles (WS_VISIBLE, WS_BORDER, LVS_...), the rectangle in the parent's client coordinates
    // and the control id; the header is then made (InitHeader).
    virtual bool Create(DWORD style, const CRect& rect, QWidget* parent, UINT id);
    // Lets a subclass put its own header in place (SetHeaderCtrl); the default keeps the plain one.
    virtual void InitHeader() {}
    UINT GetDlgCtrlID() const { return m_id; }
    DWORD GetStyle() const { return m_style; }
    void ModifyStyle(DWORD remove, DWORD add);
    DWORD GetExtendedStyle() const { return m_exStyle; }
    // Answers the previous extended styles.
    DWORD SetExtendedStyle(DWORD exStyle);
    void MoveWindow(const CRect& rect);
    void ShowWindow(bool show);
    bool IsWindowVisible() const { return isVisible(); }

    CMFCHeaderCtrl& GetHeaderCtrl() const { return *m_header; }

    // --- columns ---
    // Answers the new column's index, -1 on failure; width -1 keeps the framework's width.
    int InsertColumn(int column, const QString& heading, int format = LVCFMT_LEFT, int width = -1);
    bool DeleteColumn(int column);
    // The columns first .. first + count - 1 in one change, as CListModel::DeleteColumns.
    bool DeleteColumns(int first, int count);
    // Many columns in one change, far cheaper than one by one for a wide list: (heading, format,
    // width) each; answers the first's index, -1 on failure.
    struct ColumnInfo {
        QString heading;
        int format = LVCFMT_LEFT;
        int width = -1;
    };
    int InsertColumns(int column, const std::vector<ColumnInfo>& columns);
    void DeleteAllColumns();
    int GetColumnCount() const { return m_model->GetColumnCount(); }
    int GetColumnWidth(int column) const;
    bool SetColumnWidth(int column, int width);
    int GetColumnFormat(int column) const;

    // --- rows ---
    int GetItemCount() const { return m_model->GetRowCount(); }
    // Answers the new row's index (at most the row count), -1 on failure.
    int InsertItem(int row, const QString& text, int image = -1);
    bool DeleteItem(int row);
    bool DeleteAllItems();
    bool SetItemText(int row, int column, const QString& text);
    // The row's cells from column first on, in one change.
    bool SetItemTexts(int row, int first, const QStringList& texts);
    // Every row's cells at once, as CListModel::SetRows.
    void SetAllItemTexts(const std::vector<QStringList>& rows);
    QString GetItemText(int row, int column) const;
    bool SetItemData(int row, LPARAM data);
    LPARAM GetItemData(int row) const;
    bool SetItemImage(int row, int image);
    int GetItemImage(int row) const;
    // The first row after start (-1: from the top) with the flags (LVNI_SELECTED), -1 when none.
    int GetNextItem(int start, UINT flags) const;
    bool SetItemState(int row, UINT state, UINT mask);
    UINT GetItemState(int row, UINT mask) const;

    // --- images ---
    // Not owned; answers the previous list of that kind.
    CImageList* SetImageList(CImageList* images, int which);
    CImageList* GetImageList(int which) const;

    // --- geometry, in the list's client coordinates (below the header) ---
    bool GetItemRect(int row, CRect* rect, int part) const;
    bool GetSubItemRect(int row, int column, int part, CRect* rect) const;
    // The row under a point, -1 when none.
    int HitTest(CPoint point) const;
    // The row and column under a point of the report view (row -1 when none); in the small-icon
    // view the row with column 0.
    int SubItemHitTest(CPoint point, int* column) const;
    // Whether the small-icon view is shown (any type but LVS_REPORT).
    bool IsIconView() const { return (m_style & LVS_TYPEMASK) != LVS_REPORT; }
    // Sorts the rows by a comparison of their item data (negative: a before b), stable.
    void SortItems(const std::function<int(LPARAM, LPARAM)>& compare);
    int GetTopIndex() const;
    int GetCountPerPage() const;
    bool EnsureVisible(int row, bool partialOk);
    // Scrolls by the pixels given.
    bool Scroll(CSize by);

    CListModel& GetModel() const { return *m_model; }

    // --- the in-place editor's hooks ---
    // Where editing goes on after the open editor (CListEdit::Move).
    virtual void SetPendingMove(int move) { m_pendingEditMove = move; }
    int GetPendingMove() const { return m_pendingEditMove; }
    // The editor over (row, column) ended with its text (empty and cancelled after Escape): the
    // notification the list's parent reflects to it. The default keeps nothing.
    virtual void OnEndLabelEdit(int row, int column, const QString& text, bool cancelled) {}

    // CWnd's mouse handlers: each default runs the framework's handling (selection).
    void OnMouseMove(UINT flags, CPoint point) override { Default(); }
    void OnLButtonDown(UINT flags, CPoint point) override { Default(); }
    void OnLButtonUp(UINT flags, CPoint point) override { Default(); }
    void OnLButtonDblClk(UINT flags, CPoint point) override { Default(); }
    void OnRButtonDown(UINT flags, CPoint point) override { Default(); }

protected:
    // Puts a header of the subclass's in place of the current one (taken over).
    void SetHeaderCtrl(CMFCHeaderCtrl* header);
    // The framework's handling of the mouse event being dispatched.
    void Default();

    void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                 const QModelIndex& index) const override;
    // Only the user's own presses and keys select: taking the focus or a new current row does not.
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event = nullptr) const override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void ApplyStyle();
    void Dispatch(QMouseEvent* event);
    // The small-icon view's cell size and lines.
    struct IconLayout {
        int cellWidth = 1;
        int cellHeight = 1;
        int perLine = 1;
        int iconWidth = 0;
        int iconHeight = 0;
        int labelWidth = 0;
    };
    IconLayout GetIconLayout() const;
    CRect IconCellRect(int row, const IconLayout& layout) const;

    CListModel* m_model = nullptr;
    CMFCHeaderCtrl* m_header = nullptr;
    CImageList* m_normalImages = nullptr;
    CImageList* m_smallImages = nullptr;
    DWORD m_style = LVS_REPORT;
    DWORD m_exStyle = 0;
    UINT m_id = 0;
    QMouseEvent* m_event = nullptr;
    bool m_defaultDone = false;
    int m_pendingEditMove = 0;
    // The selected and focused rows while the list has no columns.
    int m_selectedRow = -1;
    int m_focusedRow = -1;
    mutable int m_labelWidth = -1;
    bool m_iconLayoutPending = false; // the small-icon view's widest label, -1 when to be measured
};
