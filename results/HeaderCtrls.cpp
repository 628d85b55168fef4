/*
 * Paints list header sections in one of eight colour schemes and floats a popup beside a section
 * under the mouse. The analysis header picks a scheme for each section and hands the painting to
 * the shared DrawSection. Its mouse handler, in mode 2, asks the callback given to SetDocument for
 * the current result set and shows or hides the popup accordingly. One popup is created on first
 * use and refilled from section to section, until HidePopup deletes it.
 */
#include "results/HeaderCtrls.h"

#include "results/RecordSet.h"
#include "wall/WallDialogs.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QScreen>

namespace {

// The row number is the scheme number that GetScheme returns; the bound in GetHeaderScheme must
// change together with the number of rows.
const HeaderScheme kSchemes[8] = {
    {{153, 177, 240}, {125, 156, 236}, {97, 134, 233}, {67, 77, 103}, {196, 202, 217}},
    {{194, 153, 240}, {177, 125, 236}, {162, 97, 233}, {84, 67, 103}, {206, 196, 217}},
    {{240, 153, 221}, {236, 125, 211}, {233, 97, 202}, {103, 67, 95}, {217, 196, 213}},
    {{240, 153, 155}, {236, 125, 129}, {233, 97, 100}, {103, 67, 68}, {217, 196, 197}},
    {{240, 216, 153}, {236, 205, 125}, {233, 196, 97}, {103, 94, 67}, {217, 211, 196}},
    {{199, 240, 153}, {184, 236, 125}, {168, 233, 97}, {86, 103, 67}, {207, 217, 196}},
    {{153, 240, 172}, {125, 236, 150}, {97, 233, 128}, {67, 103, 75}, {196, 217, 201}},
    {{153, 240, 238}, {125, 236, 233}, {97, 233, 230}, {67, 103, 102}, {196, 217, 217}},
};

QColor ColourOf(COLORREF c) {
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// A one-pixel line from (x0, y0) to (x1, y1), both ends included.
void Line(QPainter& dc, const QColor& colour, int x0, int y0, int x1, int y1) {
    // Drops empty spans: DrawSection relies on this when there is no split, as a section from 0 to
    // 100 then asks for a line from x 100 to x 99.
    if (x1 < x0 || y1 < y0)
        return;
    dc.fillRect(QRect(QPoint(x0, y0), QPoint(x1, y1)), colour);
}

} // namespace

// A scheme number outside 0 to 7 falls back to scheme 0, so callers need no check of their own.
const HeaderScheme& GetHeaderScheme(int scheme) {
    return kSchemes[(scheme >= 0 && scheme < 8) ? scheme : 0];
}

// ---------------------------------------------------------------------------------------------
// CZephkoraHeaderCtrl

CZephkoraHeaderCtrl::CZephkoraHeaderCtrl(QWidget* parent) : CMFCHeaderCtrl(parent) {}

// The popup is created with window() as its parent, not this header, so it has to be removed here
// or it could outlive its owner.
CZephkoraHeaderCtrl::~CZephkoraHeaderCtrl() {
    HidePopup();
}

void CZephkoraHeaderCtrl::HidePopup() {
    if (!m_popup)
        return;
    // The member is cleared before the popup is hidden, so a call that comes back here during
    // hiding finds nothing to delete a second time.
    CHeaderDlg* popup = m_popup;
    m_popup = nullptr;
    popup->hide();
    delete popup;
}

QString CZephkoraHeaderCtrl::GetColumnTitle(int index) const {
    if (index < 0 || index >= GetItemCount())
        return {};
    return GetItemText(index).left(255);
}

// The column tells the source what to show, while the item is the section the popup is placed at.
// Without a source or a section rectangle the call changes nothing, and a popup already open stays
// as it is.
void CZephkoraHeaderCtrl::ShowPopup(CHeaderContentSource* source, int column, int item) {
    CRect rect;
    if (!source || !GetItemRect(item, &rect))
        return;
    if (!m_popup) {
        m_popup = new CHeaderDlg(window());
        m_popup->m_owner = this;
        // Keeps the popup from taking activation away from the window the user is working in.
        m_popup->setAttribute(Qt::WA_ShowWithoutActivating);
        m_popup->resize(kPopupWidth, kPopupHeight);
    }
    m_popup->SetContent(source, column);
    const QPoint topLeft = viewport()->mapToGlobal(QPoint(rect.left, rect.top));
    const QPoint bottom = viewport()->mapToGlobal(QPoint(rect.left, rect.bottom));
    const int centre = topLeft.x() + rect.Width() / 2;
    int y = topLeft.y() - kPopupGap;
    const QScreen* shown = screen();
    const int screenTop = shown ? shown->geometry().top() : 0;
    // The popup normally starts kPopupGap above the section; if that lies over the screen's top
    // edge, it goes below the section instead. The edge is compared in global coordinates, as a
    // second screen need not start at 0.
    if (y < screenTop)
        y = bottom.y() + kPopupGapBelow;
    m_popup->setGeometry(centre - kPopupWidth / 2, y, kPopupWidth, kPopupHeight);
    m_popup->raise();
    m_popup->show();
}

// A negative item paints a plain area without title or scheme. The pressed edges need hovered as
// well, but the title shifts whenever pressed is set.
void CZephkoraHeaderCtrl::DrawSection(QPainter& dc, int item, const CRect& rect, bool pressed, bool hovered,
                                      int scheme, bool split, int textOffset, int rightReserve) {
    if (rect.IsRectEmpty())
        return;
    dc.save();
    if (item < 0) {
        dc.fillRect(rect.ToQRect(), ColourOf(kEmptyFill));
        Line(dc, ColourOf(kEmptyLine), rect.left, rect.bottom - 1, rect.right - 1, rect.bottom - 1);
        dc.restore();
        return;
    }
    const HeaderScheme& colours = GetHeaderScheme(scheme);
    dc.fillRect(rect.ToQRect(), hovered ? colours.hoveredFill : colours.fill);
    const int left = rect.left;
    const int top = rect.top;
    // The rectangle's right and bottom lie just outside it, so the last pixels drawn are one less.
    const int right = rect.right - 1;
    const int bottom = rect.bottom - 1;
    // Without the drop-down zone the pressed look runs over the whole width.
    const int splitAt = split ? rect.right - 30 : rect.right;
    // With a split, a section from 0 to 100 has splitAt 70: pixels 0 to 69 get a dark top and
    // light bottom and look sunken, while 70 to 99 get the reverse and stay raised.
    if (hovered && pressed) {
        Line(dc, colours.darkEdge, left, top, splitAt - 1, top);
        Line(dc, colours.lightEdge, splitAt, top, right, top);
        Line(dc, colours.lightEdge, left, bottom, splitAt - 1, bottom);
        Line(dc, colours.darkEdge, splitAt, bottom, right, bottom);
        Line(dc, colours.darkEdge, left, top, left, bottom);
    } else if (hovered) {
        Line(dc, colours.lightEdge, left, top, right, top);
        Line(dc, colours.darkEdge, left, bottom, right, bottom);
        Line(dc, colours.lightEdge, left, top, left, bottom);
    }
    if (hovered) {
        Line(dc, colours.darkEdge, right, top, right, bottom);
    } else {
        const QColor shade(0, 0, 0, 64);
        Line(dc, shade, right, top, right, bottom);
        // Stops one pixel short of the right edge: the shade is translucent, and the corner would
        // turn darker if painted twice.
        Line(dc, shade, left, bottom, right - 1, bottom);
    }
    const QString title = GetColumnTitle(item);
    if (!title.isEmpty()) {
        const int press = pressed ? 1 : 0;
        const int height = rect.Height();
        // Pressing moves the title one pixel right and down but keeps its width, so the shortened
        // text does not change.
        const QRect textRect(left + textOffset + press, top + press, rect.Width() - textOffset - rightReserve,
                             height);
        if (textRect.width() > 0) {
            QFont font(QStringLiteral("Tahoma"));
            // Three fifths of the height, so 20 pixels give a 12-pixel font; the minimum of 1 is
            // there because Qt rejects a pixel size of 0.
            font.setPixelSize(std::max(height * 3 / 5, 1));
            dc.setFont(font);
            dc.setPen(Qt::black);
            dc.setRenderHint(QPainter::TextAntialiasing, true);
            const QString shown = QFontMetrics(font).elidedText(title, Qt::ElideRight, textRect.width());
            dc.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
        }
    }
    dc.restore();
}

// ---------------------------------------------------------------------------------------------
// CAnalysisHeaderCtrl

CAnalysisHeaderCtrl::CAnalysisHeaderCtrl(QWidget* parent) : CZephkoraHeaderCtrl(parent) {}

// The callback is kept instead of a set, so each lookup gets whichever set is current at that
// moment.
void CAnalysisHeaderCtrl::SetDocument(CAnalysisDoc* document, std::function<CRecordSet*()> resultSet) {
    m_document = document;
    m_resultSet = std::move(resultSet);
}

// In mode 2 the first four sections take scheme 0, the last two scheme 4 and those between scheme
// 2. With ten sections that is 0 to 3, 8 to 9 and 4 to 7. The first test wins when a short header
// makes the ranges overlap.
int CAnalysisHeaderCtrl::GetScheme(int item) const {
    if (m_mode == 2) {
        if (item <= 3)
            return 0;
        if (item >= GetItemCount() - 2)
            return 4;
        return 2;
    }
    switch (item) {
    case 4:
    case 5:
        return 6;
    case 6:
    case 7:
        return 2;
    case 8:
    case 9:
        return 4;
    case 10:
        return 7;
    case 11:
        return 1;
    default:
        return 0;
    }
}

void CAnalysisHeaderCtrl::OnDrawItem(QPainter& dc, int item, const CRect& rect, bool pressed,
                                     bool highlighted) {
    DrawSection(dc, item, rect, pressed, highlighted, item < 0 ? 0 : GetScheme(item), false, 2, 0);
}

void CAnalysisHeaderCtrl::OnMouseMove(UINT flags, CPoint point) {
    CZephkoraHeaderCtrl::OnMouseMove(flags, point);
    // A repeated event at the same point would only refill the popup.
    if (point == m_lastPoint)
        return;
    m_lastPoint = point;
    if (m_mode != 2)
        return;
    CRecordSet* set = m_resultSet ? m_resultSet() : nullptr;
    const int item = HitTest(point);
    // Questions begin at section 4, so section 6 is question 2. With four questions, sections 4 to
    // 7 can show the popup and section 8 hides it.
    const int question = item - 4;
    if (set && !set->ListsAnswerTextsOnly() && set->CanShow(0, 0) && item >= 4 &&
        question < set->GetItemCount())
        ShowPopup(set, question, item);
    else
        HidePopup();
}
