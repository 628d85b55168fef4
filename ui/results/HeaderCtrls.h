#pragma once
// The headers of the results grids. CZephkoraHeaderCtrl is the family's base: it draws a section in
// one of eight colour schemes, gives a column's title, and shows a hover popup (the header dialog
// of the wall, 120 x 90 pixels above the section) with a set's thumbnail or one question's chart;
// the popup goes when the mouse leaves the header. CAnalysisHeaderCtrl heads the analysis table:
// its sections are coloured by the column's meaning, and over the whole-class table's question
// columns the popup shows that question. CRegHeaderCtrl heads the class register: result columns
// coloured by their set's kind, a click sorts the pupils (again: the other way), the right-most 30
// pixels of a section open its column menu, 6 pixels either side of an edge resize, and the popup
// over a result column shows its set's thumbnail.

#include "platform/Types.h"
#include "platform/framework/ListCtrl.h"
#include "results/AnalysisDisplay.h"
#include "ui/results/RegisterLayout.h"
#include "wall/WallDialogs.h"

#include <QColor>
#include <QPointer>
#include <functional>
#include <memory>

class CAnalysisDoc;
class CHeaderContentSource;
class CInteractive;
class CRecordSet;
class CRegistrationDoc;
class CRegListCtrl;
class QProxyStyle;

// One of the header's colour schemes (0..7).
struct HeaderScheme {
    QColor lightEdge;
    QColor hoveredFill;
    QColor darkEdge;
    QColor marks;
    QColor fill;
};
// Out-of-range schemes give scheme 0.
const HeaderScheme& GetHeaderScheme(int scheme);

class CZephkoraHeaderCtrl : public CMFCHeaderCtrl {
    Q_OBJECT
public:
    // Popup size and distance above the section it belongs to.
    static constexpr int kPopupWidth = 120;
    static constexpr int kPopupHeight = 90;
    static constexpr int kPopupGap = 98;
    static constexpr int kPopupGapBelow = 4;
    // The area right of the last section.
    static constexpr COLORREF kEmptyFill = RGB(239, 239, 238);
    static constexpr COLORREF kEmptyLine = RGB(180, 180, 180);

    explicit CZephkoraHeaderCtrl(QWidget* parent = nullptr);
    ~CZephkoraHeaderCtrl() override;

    // Destroys the hover popup, if any.
    void HidePopup();
    // The section's title, at most 255 characters; empty outside the sections.
    QString GetColumnTitle(int index) const;
    // The hover popup (null while none is shown).
    CHeaderDlg* GetPopup() const { return m_popup.data(); }

    void OnMouseLeave() override { HidePopup(); }

protected:
    // Shows the popup (made once, on the main window) with the source's content (-1: the whole
    // thumbnail; else the column's) at 120 x 90 pixels centred over the item and 98 pixels above
    // its top, or 4 pixels below its bottom when that would leave the screen's top.
    void ShowPopup(CHeaderContentSource* source, int column, int item);
    // The shared look of a section: item -1 is the strip right of the last section; otherwise the
    // fill and edges in the scheme (split 30 pixels from the right when split is set), then the
    // title from left + textOffset, leaving rightReserve pixels free.
    void DrawSection(QPainter& dc, int item, const CRect& rect, bool pressed, bool hovered, int scheme,
                     bool split, int textOffset, int rightReserve);

    // Owned; null when none. Made on the main window, which may take it down first.
    QPointer<CHeaderDlg> m_popup;
    // Mouse moves to the point already seen are ignored.
    CPoint m_lastPoint{-1, -1};
};

// The analysis table's header.
class CAnalysisHeaderCtrl : public CZephkoraHeaderCtrl {
    Q_OBJECT
public:
    explicit CAnalysisHeaderCtrl(QWidget* parent = nullptr);

    // The document whose set the table shows; the view sets it after creation, with the way to
    // reach the document's current set (the popup asks it on every move).
    void SetDocument(CAnalysisDoc* document, std::function<CRecordSet*()> resultSet);
    CAnalysisDoc* GetDocument() const { return m_document; }
    // The grouping the table shows, told each time the table is refreshed.
    AnalysisGrouping GetGrouping() const { return m_grouping; }
    void SetGrouping(AnalysisGrouping grouping) { m_grouping = grouping; }

    // The colour scheme of a section in the table's layout.
    int GetScheme(int item) const;

    void OnDrawItem(QPainter& dc, int item, const CRect& rect, bool pressed, bool highlighted) override;
    void OnMouseMove(UINT flags, CPoint point) override;

private:
    CAnalysisDoc* m_document = nullptr; // not owned
    std::function<CRecordSet*()> m_resultSet;
    AnalysisGrouping m_grouping = AnalysisGrouping::ByItem;
};

// The class register's header, in the register's column layout.
class CRegHeaderCtrl : public CZephkoraHeaderCtrl {
    Q_OBJECT
public:
    // A press this near a section's edge resizes the column; this near its right edge (and not
    // resizing) opens the column menu.
    static constexpr int kResizeZone = 6;
    static constexpr int kMenuZone = 30;
    // The first result column (names and results).
    static constexpr int kFirstSetColumn = 5;

    explicit CRegHeaderCtrl(CRegListCtrl* list);
    ~CRegHeaderCtrl() override;

    void SetDocument(CRegistrationDoc* document) { m_document = document; }
    CRegistrationDoc* GetDocument() const { return m_document; }
    // The layout the list was last built in.
    RegisterLayout GetLayout() const { return m_layout; }
    void SetLayout(RegisterLayout layout) { m_layout = layout; }

    // The colour scheme of a section in the current layout.
    int GetScheme(int item) const;
    // The result set a section heads (names and results, section 5 on), or null.
    CRecordSet* GetColumnSet(int item) const;
    // Whether the class locks the column's field (names and results).
    bool IsColumnLocked(int item) const;

    void OnDrawItem(QPainter& dc, int item, const CRect& rect, bool pressed, bool highlighted) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnLButtonDown(UINT flags, CPoint point) override;

private:
    CInteractive* Session() const;

    CRegListCtrl* m_list;                   // the owning list
    CRegistrationDoc* m_document = nullptr; // not owned
    std::unique_ptr<QProxyStyle> m_style;   // the wider resize grip
    RegisterLayout m_layout = RegisterLayout::ChipIcons;
};
