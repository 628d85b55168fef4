/*
 * Paints the headers of the results tables, runs their hover popups and handles presses on the
 * register's header. Each derived header picks a scheme number for a section and hands it to the
 * shared DrawSection, which takes its colours from one table; the register header then paints its
 * own marks on top. Mouse moves go to the base class first, are dropped if the point is unchanged,
 * and may then show or hide the one popup a header keeps. A register press is tested for resizing,
 * then for the menu, and sorts only when neither applies, so the order of those tests settles
 * where zones overlap.
 */
#include "ui/results/HeaderCtrls.h"

#include "platform/drawing/Fonts.h"
#include "results/Class.h"
#include "results/RecordSet.h"
#include "session/Interactive.h"
#include "ui/results/RegListCtrl.h"
#include "ui/results/RegistrationDoc.h"
#include "ui/results/RegistrationView.h"
#include "wall/WallDialogs.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QProxyStyle>
#include <QScreen>

namespace {

// Each row follows the field order of HeaderScheme: light edge, hovered fill, dark edge, marks,
// resting fill. A row's position is its scheme number, so moving rows recolours the columns, and a
// change in their number must also be made in the bound in GetHeaderScheme.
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
    // Reversed ends draw nothing. DrawSection relies on this: without a split, a section from 0 to
    // 100 has splitAt 100 and right 99, so the pieces meant for the drop-down zone vanish.
    if (x1 < x0 || y1 < y0)
        return;
    dc.fillRect(QRect(QPoint(x0, y0), QPoint(x1, y1)), colour);
}

} // namespace

const HeaderScheme& GetHeaderScheme(int scheme) {
    return kSchemes[(scheme >= 0 && scheme < 8) ? scheme : 0];
}

// ---------------------------------------------------------------------------------------------
// CZephkoraHeaderCtrl

CZephkoraHeaderCtrl::CZephkoraHeaderCtrl(QWidget* parent) : CMFCHeaderCtrl(parent) {}

CZephkoraHeaderCtrl::~CZephkoraHeaderCtrl() {
    // The popup is a child of the window, not of this header, so it would otherwise outlive the
    // header that its m_owner points to.
    HidePopup();
}

void CZephkoraHeaderCtrl::HidePopup() {
    if (!m_popup)
        return;
    CHeaderDlg* popup = m_popup.data();
    // Cleared before hiding, so that if hide() leads back into HidePopup, the inner call finds no
    // popup and the delete below happens once.
    m_popup.clear();
    popup->hide();
    // The window's child, watched here: it goes as it hides, unless the window ended it first.
    delete popup;
}

QString CZephkoraHeaderCtrl::GetColumnTitle(int index) const {
    if (index < 0 || index >= GetItemCount())
        return {};
    return GetItemText(index).left(255);
}

void CZephkoraHeaderCtrl::ShowPopup(CHeaderContentSource* source, int column, int item) {
    CRect rect;
    // Without a source or a section rectangle, a popup already on show stays as it is.
    if (!source || !GetItemRect(item, &rect))
        return;
    // An existing popup is reused: moving from section to section changes just its content and
    // place.
    if (!m_popup) {
        m_popup = new CHeaderDlg(window());
        m_popup->m_owner = this;
        // Hovering must not take the keyboard focus from the window being worked in.
        m_popup->setAttribute(Qt::WA_ShowWithoutActivating);
        m_popup->resize(kPopupWidth, kPopupHeight);
    }
    m_popup->SetContent(source, column);
    const QPoint topLeft = viewport()->mapToGlobal(QPoint(rect.left, rect.top));
    const QPoint bottom = viewport()->mapToGlobal(QPoint(rect.left, rect.bottom));
    const int centre = topLeft.x() + rect.Width() / 2;
    // The gap runs from the section's top to the popup's top, so 98 less the popup's height of 90
    // leaves 8 pixels between them. On a screen starting at 0, a section top at 300 puts the popup
    // at 202; a top at 60 would give -38, so it goes below the section instead.
    int y = topLeft.y() - kPopupGap;
    const QScreen* shown = screen();
    // The top of this header's own screen is used because it need not be 0 when several monitors
    // are joined.
    const int screenTop = shown ? shown->geometry().top() : 0;
    if (y < screenTop)
        y = bottom.y() + kPopupGapBelow;
    m_popup->setGeometry(centre - kPopupWidth / 2, y, kPopupWidth, kPopupHeight);
    m_popup->raise();
    m_popup->show();
}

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
    // The right and bottom of a CRect lie just outside the section, so its last pixels are one
    // less.
    const int right = rect.right - 1;
    const int bottom = rect.bottom - 1;
    // Without the drop-down zone the pressed look runs over the whole width.
    const int splitAt = split ? rect.right - 30 : rect.right;
    // Pressed, the part left of the split looks sunken, with a dark top and a light bottom, while
    // the drop-down zone keeps its raised edges.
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
        // Translucent black darkens whatever fill lies beneath, so one shade serves all schemes.
        // The bottom line stops one pixel short of the right edge, since the shared corner would
        // otherwise be blended twice.
        const QColor shade(0, 0, 0, 64);
        Line(dc, shade, right, top, right, bottom);
        Line(dc, shade, left, bottom, right - 1, bottom);
    }
    const QString title = GetColumnTitle(item);
    if (!title.isEmpty()) {
        const int press = pressed ? 1 : 0;
        const int height = rect.Height();
        // A section 100 pixels wide with offset 14 and reserve 30 leaves 56 pixels for the title;
        // if nothing is left, no title is drawn.
        const QRect textRect(left + textOffset + press, top + press, rect.Width() - textOffset - rightReserve,
                             height);
        if (textRect.width() > 0) {
            QFont font(QStringLiteral("Tahoma"));
            // The text follows the header's height, 12 pixels for a height of 20, and is held to
            // at least 1 because Qt needs a positive pixel size.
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

void CAnalysisHeaderCtrl::SetDocument(CAnalysisDoc* document, std::function<CRecordSet*()> resultSet) {
    m_document = document;
    m_resultSet = std::move(resultSet);
}

int CAnalysisHeaderCtrl::GetScheme(int item) const {
    // The whole-class table has four leading columns, then one per question, then two closing
    // ones. With 10 questions there are 16 sections: 0 to 3 take scheme 0, 4 to 13 scheme 2, and
    // 14 and 15 scheme 4. The other groupings use the fixed positions in the switch.
    if (m_grouping == AnalysisGrouping::WholeClass) {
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
    if (point == m_lastPoint)
        return;
    m_lastPoint = point;
    if (m_grouping != AnalysisGrouping::WholeClass)
        return;
    // The set is fetched anew on each move rather than kept, so the header holds no pointer to a
    // set that may since have been replaced. A missing callback or set leads to HidePopup below.
    CRecordSet* set = m_resultSet ? m_resultSet() : nullptr;
    const int item = HitTest(point);
    // Question columns start at section 4, so section 6 is question 2. The upper bound below keeps
    // the two closing columns from being taken for questions.
    const int question = item - 4;
    const bool itemCharts = set && set->CanShow(AnalysisGrouping::ByItem, AnalysisDisplay::BarChart);
    if (itemCharts && !set->ListsAnswerTextsOnly() && item >= 4 && question < set->GetItemCount())
        ShowPopup(set, question, item);
    else
        HidePopup();
}

// ---------------------------------------------------------------------------------------------
// CRegHeaderCtrl

namespace {

// The grip zone either side of a section's edge, where a press resizes the column.
class ResizeZoneStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        // The same constant is tested in OnLButtonDown, so the grip the control offers and the
        // presses passed on to it cover the same pixels.
        if (metric == PM_HeaderGripMargin)
            return CRegHeaderCtrl::kResizeZone;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

} // namespace

CRegHeaderCtrl::CRegHeaderCtrl(CRegListCtrl* list) : CZephkoraHeaderCtrl(list), m_list(list) {
    m_style = std::make_unique<ResizeZoneStyle>();
    setStyle(m_style.get());
}

CRegHeaderCtrl::~CRegHeaderCtrl() {
    // The style, which the header only uses, goes after the header let go of it.
    setStyle(nullptr);
}

CInteractive* CRegHeaderCtrl::Session() const {
    return m_document ? m_document->Session() : nullptr;
}

CRecordSet* CRegHeaderCtrl::GetColumnSet(int item) const {
    CInteractive* session = Session();
    if (m_layout != RegisterLayout::NamesAndResults || item < kFirstSetColumn || !session)
        return nullptr;
    return session->GetResultSetAt(item - kFirstSetColumn);
}

bool CRegHeaderCtrl::IsColumnLocked(int item) const {
    // Without a class no column is locked.
    const CClass* pupils = m_document ? m_document->Class() : nullptr;
    if (m_layout != RegisterLayout::NamesAndResults || !pupils)
        return false;
    switch (item) {
    case 0:
        // Any name style other than 0 counts as a lock on the first column; the next three have
        // lock fields of their own.
        return pupils->m_nameStyle != 0;
    case 1:
        return pupils->m_forenameLock != 0;
    case 2:
        return pupils->m_surnameLock != 0;
    case 3:
        return pupils->m_codeLock != 0;
    default:
        return false;
    }
}

int CRegHeaderCtrl::GetScheme(int item) const {
    if (item < 0)
        return 0;
    if (m_layout != RegisterLayout::NamesAndResults)
        return 2 * item;
    if (item < kFirstSetColumn)
        return 0;
    const CRecordSet* set = GetColumnSet(item);
    return set ? set->GetSetType() : 0;
}

void CRegHeaderCtrl::OnDrawItem(QPainter& dc, int item, const CRect& rect, bool pressed, bool highlighted) {
    if (item < 0) {
        DrawSection(dc, item, rect, false, false, 0, false, 0, 0);
        return;
    }
    const int press = pressed ? 1 : 0;
    // Only the details are sorted by a column: the game results follow the correct counts.
    const bool sorted =
        m_layout == RegisterLayout::NamesAndResults && m_document && m_document->GetSortColumn() == item;
    const CRecordSet* set = GetColumnSet(item);
    const bool locked = IsColumnLocked(item);
    // The title gives way to what is painted on the right: 30 pixels for the menu arrow under the
    // mouse, otherwise 10 for a padlock or display label.
    const int reserve = highlighted ? kMenuZone : (set || locked) ? 10 : 0;
    // The sort arrow covers 4 to 12 pixels from the left edge, so a sorted title starts at 14 to
    // clear it.
    const int offset = sorted ? 14 + press : 2;
    DrawSection(dc, item, rect, pressed, highlighted, GetScheme(item), true, offset, reserve);

    const HeaderScheme& colours = GetHeaderScheme(GetScheme(item));
    const int h = rect.Height();
    dc.save();
    if (sorted) {
        // The arrow points up while sorting ascending.
        const int x = rect.left + press + 8;
        const int top = rect.top + h / 4 + press;
        const int bottom = rect.bottom + press - h / 4;
        dc.fillRect(QRect(x, top, 1, std::max(bottom - top, 1)), colours.marks);
        const bool ascending = m_document->GetSortAscending();
        // The head is four rows, 3, 5, 7 and 9 pixels wide, growing away from the tip. In a
        // section 20 high the shaft fills rows 5 to 14; ascending, the head takes rows 6 to 9
        // downwards, descending, rows 13 to 10 upwards.
        for (int i = 1; i <= 4; ++i) {
            const int y = ascending ? top + i : bottom - 1 - i;
            dc.fillRect(QRect(x - i, y, 2 * i + 1, 1), colours.marks);
        }
    }
    // The padlock and the label share the right-hand space with the menu arrow, so they give way
    // while the mouse is over the section.
    if (!highlighted && m_layout == RegisterLayout::NamesAndResults) {
        if (locked) {
            const QColor padlock(64, 64, 64);
            dc.setRenderHint(QPainter::Antialiasing, false);
            dc.fillRect(QRect(rect.right - 9, rect.top + 8, 6, 5), padlock);
            dc.setPen(padlock);
            dc.setBrush(Qt::NoBrush);
            dc.drawEllipse(QRect(rect.right - 9, rect.top + 5, 4, 4));
        } else if (set) {
            QString label;
            switch (set->GetDisplayMode()) {
            case ResultDisplay::Text:
                label = QStringLiteral("abc");
                break;
            case ResultDisplay::Score:
                // A set of 12 items is labelled "- / 12".
                label = QStringLiteral("- / ") + QString::number(set->GetItemCount());
                break;
            case ResultDisplay::Number:
                label = QStringLiteral("123");
                break;
            case ResultDisplay::Percentage:
                label = QStringLiteral("%");
                break;
            }
            RegisterFontSubstitutes();
            QFont font(QStringLiteral("Tahoma"));
            font.setPixelSize(8);
            dc.setFont(font);
            dc.setPen(QColor(0, 0, 0, 128));
            dc.setRenderHint(QPainter::TextAntialiasing, true);
            // Turned to read upwards in the right-most 10 pixels, centred along the height.
            const int left = rect.right + press - 10;
            const int top = rect.top + press;
            // The origin is moved to the strip's lower left corner before turning. After the turn
            // x runs up the section and y to the right, so the text rectangle's width is the
            // section's height and its height is the strip's 10 pixels. Swapping the two calls
            // would put the label elsewhere.
            dc.translate(left, rect.bottom + press);
            dc.rotate(-90);
            dc.drawText(QRect(0, 0, rect.bottom - top, 10), Qt::AlignCenter | Qt::TextSingleLine, label);
        }
    }
    // This undoes the turn and the shift, so the menu arrow below is drawn in plain section
    // coordinates again.
    dc.restore();
    // The width limit governs the drawing alone; OnLButtonDown applies the menu zone at any width.
    if (highlighted && m_layout == RegisterLayout::NamesAndResults && rect.Width() > 60) {
        dc.save();
        const int m = rect.top + h / 2;
        const int r = rect.right;
        dc.setRenderHint(QPainter::Antialiasing, false);
        dc.setPen(Qt::NoPen);
        dc.setBrush(colours.marks);
        // The triangle points down and is centred 15 pixels from the right, the middle of the
        // 30-pixel menu zone.
        const QPoint corners[3] = {QPoint(r - 19, m - 2), QPoint(r - 15, m + 2), QPoint(r - 11, m - 2)};
        dc.drawPolygon(corners, 3);
        dc.fillRect(QRect(r - 30, rect.top + 1, 1, std::max(h - 3, 1)), colours.lightEdge);
        if (!pressed)
            dc.fillRect(QRect(r - 31, rect.top + 1, 1, std::max(h - 3, 1)), colours.darkEdge);
        dc.restore();
    }
}

void CRegHeaderCtrl::OnMouseMove(UINT flags, CPoint point) {
    CZephkoraHeaderCtrl::OnMouseMove(flags, point);
    if (point == m_lastPoint)
        return;
    m_lastPoint = point;
    const int item = HitTest(point);
    CRecordSet* set = item >= kFirstSetColumn ? GetColumnSet(item) : nullptr;
    if (set && set->HasThumbnail())
        ShowPopup(set, -1, item);
    else
        HidePopup();
}

void CRegHeaderCtrl::OnLButtonDown(UINT flags, CPoint point) {
    Q_UNUSED(flags);
    // An open edit is ended first, in every layout, before a sort can move the rows under it.
    if (m_list)
        m_list->EndEdit();
    if (m_layout != RegisterLayout::NamesAndResults)
        return;
    // Near an edge (of this section or the one before), the column is resized.
    for (int i = 0; i < GetItemCount(); ++i) {
        CRect edge;
        if (GetItemRect(i, &edge) && std::abs(point.x - edge.right) <= kResizeZone) {
            Default();
            return;
        }
    }
    const int item = HitTest(point);
    CRect rect;
    if (item < 0 || !GetItemRect(item, &rect)) {
        Default();
        return;
    }
    // This catches the first section's left edge, which has no earlier section's right edge to
    // match.
    if (point.x - rect.left <= kResizeZone) {
        Default();
        return;
    }
    if (!m_document)
        return;
    // The resize test has already taken the last 6 pixels, so in a section ending at 200 the menu
    // opens for presses from 170 to 193.
    if (rect.right - point.x <= kMenuZone) {
        HidePopup();
        const QPoint corner = viewport()->mapToGlobal(QPoint(rect.right, rect.bottom));
        m_document->ShowColumnMenu(item, corner.x(), corner.y());
        return;
    }
    if (m_document->GetSortColumn() == item) {
        m_document->SetSortAscending(!m_document->GetSortAscending());
    } else {
        m_document->SetSortColumn(item);
        m_document->SetSortAscending(true);
    }
    // Column and direction must both be set by now, as the sort comes after them; the rows are
    // then refreshed, and the header is repainted at once to move the arrow.
    m_document->SortPupils();
    if (m_list && m_list->GetView())
        m_list->GetView()->RefreshRows(-1);
    viewport()->repaint();
}
