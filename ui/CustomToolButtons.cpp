/*
 * Draws toolbar buttons and recent-colour icons from the frame's drawing state instead of fixed
 * pictures. PaintBase draws a button's icon and arrow, and the highlighter, shape and pen buttons
 * put their own mark over it. While their flash flag is set, the pen and highlighter skip
 * PaintBase and draw a large curve. The buttons keep no copy of the style for painting: the
 * frame's drawingStylesChanged signal requests a repaint, and the paint event reads the style
 * afresh. ImagePart, sizeHint and PaintBase share the arrow measurements, so they must change
 * together.
 */
#include "ui/CustomToolButtons.h"

#include "platform/Colour.h"
#include "services/CommandIds.h"
#include "ui/MainFrame.h"
#include "ui/framework/RibbonBar.h"
#include "wall/SketchObject.h"

#include "ui/PenStyles.h"
#include "ui/Ribbon.h"
#include "ui/framework/RibbonControls.h"
#include "wall/SketchArea.h"

#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionToolButton>
#include <QToolBar>
#include <QToolButton>

namespace CustomToolButtons {

namespace {
constexpr int kLargeSide = 36;
} // namespace

int PenPreviewWidth(float penWidth, bool large) {
    const int base = penWidth < 2.5f ? 1 : (penWidth <= 6.0f ? 2 : 3);
    return large ? base + 1 : base;
}

bool IsLarge(const QRect& button) {
    return qMin(button.width(), button.height()) >= kLargeSide;
}

QImage AutoColourImage(const CMainFrame& frame, int n, int side) {
    const CSketchObject* context = const_cast<CMainFrame&>(frame).GetRibbon().m_pColourContext;
    // Six pixels go to the margins, so a side of 6 or less would give a zero or negative scale
    // below.
    if (!context || side <= 6)
        return QImage();
    // The entry's style is applied to a clone, so the context object in the drawing keeps its own
    // look.
    std::unique_ptr<CSketchObject> copy = context->Clone();
    if (!copy)
        return QImage();
    QImage img(side, side, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    // The copy's top-left corner at (3, 3), scaled to the square less 3 pixels a side.
    copy->SetArea(nullptr);
    // The offset is worked out from m_bounds, so the bounds must be current first. A left edge at
    // 50 moves by 3 - 50 = -47 and lands on 3.
    copy->RecalcBounds();
    copy->Offset(3 - copy->m_bounds.X, 3 - copy->m_bounds.Y);
    // The two axes scale separately, so proportions are not kept: with side 20, a width of 70
    // scales by 14 / 70 = 0.2. A flat object, such as a level line, skips the axis that would
    // divide by zero.
    if (copy->GetWidth() > 0)
        copy->ScaleX(float(side - 6) / copy->GetWidth(), 3);
    if (copy->GetHeight() > 0)
        copy->ScaleY(float(side - 6) / copy->GetHeight(), 3);
    copy->RecalcBounds();
    CRecentColourStyle entry;
    frame.GetRecentColourEntry(n, entry);
    copy->m_style.m_lineColour = int32_t(entry.lineColour);
    copy->m_style.m_fillColour = int32_t(entry.fillColour);
    copy->m_style.m_arrowStart = entry.startArrow;
    copy->m_style.m_arrowEnd = entry.endArrow;
    copy->m_style.m_dashStyle = entry.dashStyle;
    copy->m_style.m_alpha = entry.alpha;
    copy->AdoptArrowEnds();
    // The preview line is 1.5 wide whatever the context object's own width. The pen and brush are
    // made after this, once the style fields are final.
    copy->m_style.m_width = 1.5f;
    copy->CreatePen();
    copy->CreateBrush();
    QPainter g(&img);
    const CRect r(0, 0, side, side);
    copy->DrawInRect(&g, &r);
    return img;
}

void PaintColourMiniToolBar(const CMainFrame& frame, CRibbonMiniToolBar* bar) {
    if (!bar)
        return;
    for (QToolButton* button : bar->findChildren<QToolButton*>()) {
        bool ok = false;
        // The command number follows a four-character prefix, as in the "cmd_%1" names the toolbar
        // buttons below get. A name without a number there leaves ok false and the button is
        // skipped.
        const int id = button->objectName().mid(4).toInt(&ok);
        if (!ok || id < int(ID_RECENT_COLOUR_FIRST) || id >= int(ID_RECENT_COLOUR_FIRST) + 16)
            continue;
        // The icon size is set to the side the picture is drawn at, so the picture is not
        // rescaled. The minimum of 20 also keeps the side above the 6 that AutoColourImage
        // refuses.
        const int side = qMax(20, button->iconSize().height());
        button->setIconSize(QSize(side, side));
        const QImage img = AutoColourImage(frame, id - int(ID_RECENT_COLOUR_FIRST), side);
        // Without a picture the button gets an empty icon, which also clears one left from an
        // earlier context object.
        button->setIcon(img.isNull() ? QIcon() : QIcon(QPixmap::fromImage(img)));
    }
    bar->adjustSize();
}

} // namespace CustomToolButtons

// ---------------------------------------------------------------------------------------------
// Toolbar buttons

namespace {
// The visual manager's margin of a menu button's picture, the menu arrow's picture size and the
// extra border of a button.
constexpr int kMenuImageMargin = 2;
constexpr int kMenuArrowSize = 8;
constexpr int kExtraBorder = 1;

int ArrowImageSize(const QToolButton& button) {
    // The arrow's picture doubles with large icons.
    return button.iconSize().height() >= 32 ? 2 * kMenuArrowSize : kMenuArrowSize;
}

// The curve a flashing pen or highlighter button shows over its whole rectangle.
void DrawFlash(QPainter& g, const QRect& r, bool vertical, const QPen& pen) {
    // QRect::right() and bottom() give the last pixel, one less than x + width, so the outer edges
    // are computed here.
    const qreal left = r.x(), top = r.y(), right = r.x() + r.width(), bottom = r.y() + r.height();
    QPainterPath path;
    // The control points sit on the top-left and bottom-right corners and bend the stroke into an
    // S. On a horizontal 40 x 30 button at the origin it runs from (36, 8) to (4, 22).
    if (vertical) {
        path.moveTo(left + 8, bottom - 4);
        path.cubicTo(QPointF(left, top), QPointF(right, bottom), QPointF(right - 8, top + 4));
    } else {
        path.moveTo(right - 4, top + 8);
        path.cubicTo(QPointF(left, top), QPointF(right, bottom), QPointF(left + 4, bottom - 8));
    }
    // The clip keeps a thick pen inside the button, and save and restore keep the clip, pen and
    // hint from reaching later drawing.
    g.save();
    g.setClipRect(r);
    g.setRenderHint(QPainter::Antialiasing, true);
    g.setPen(pen);
    g.setBrush(Qt::NoBrush);
    g.drawPath(path);
    g.restore();
}

// The button's background as the style draws a plain tool button.
void FillButtonLook(QPainter& g, const QToolButton& button) {
    g.fillRect(button.rect(), button.palette().button());
    QStyleOptionToolButton option;
    option.initFrom(&button);
    option.state |= QStyle::State_AutoRaise;
    button.style()->drawPrimitive(QStyle::PE_PanelButtonTool, &option, &g, &button);
}
} // namespace

CMFCRibbonGalleryMenuButton2::CMFCRibbonGalleryMenuButton2(UINT id, const QIcon& icon, const QString& text,
                                                           CMainFrame* frame, QWidget* parent)
    : QToolButton(parent), m_frame(frame), m_id(id) {
    setAutoRaise(true);
    setIcon(icon);
    setText(text);
    setToolTip(text);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setObjectName(QStringLiteral("cmd_%1").arg(id));
    BindRibbonCommand(this, id);
    // Without a frame there is no style to follow, and the derived buttons show just the base
    // look. The empty qOverload picks the update() that takes no arguments.
    if (frame)
        connect(frame, &CMainFrame::drawingStylesChanged, this, qOverload<>(&QWidget::update));
}

void CMFCRibbonGalleryMenuButton2::SetGallery(CRibbonGallery* gallery) {
    // QToolButton does not take ownership of a menu, so the drop-down stays the gallery's concern.
    // A null gallery removes the menu and restores the default popup mode.
    setMenu(gallery ? gallery->DropDown() : nullptr);
    setPopupMode(gallery ? QToolButton::MenuButtonPopup : QToolButton::DelayedPopup);
}

bool CMFCRibbonGalleryMenuButton2::IsVertical() const {
    // Only a button whose direct parent is a vertical toolbar counts as vertical; inside any other
    // widget it is laid out horizontally.
    const auto* bar = qobject_cast<const QToolBar*>(parentWidget());
    return bar && bar->orientation() == Qt::Vertical;
}

// The trailing edge is measured from the whole button, not from the margin just applied. A
// horizontal button 37 wide with 16-pixel icons and no extra arrow width has its last pixel at 36,
// so the picture part ends at 36 - (8 + 1 + 0 + 3) = 24 and spans 2 to 24.
QRect CMFCRibbonGalleryMenuButton2::ImagePart() const {
    const QRect r = rect();
    const int arrow = ArrowImageSize(*this);
    QRect part = r;
    if (IsVertical()) {
        part.adjust(0, kMenuImageMargin, 0, -kMenuImageMargin);
        part.setBottom(r.bottom() - (arrow + m_extraArrowWidth + 4));
    } else {
        part.adjust(kMenuImageMargin, 0, -kMenuImageMargin, 0);
        part.setRight(r.right() - (arrow + kExtraBorder + m_extraArrowWidth + 3));
    }
    return part;
}

void CMFCRibbonGalleryMenuButton2::SetExtraArrowWidth(int width) {
    if (width == m_extraArrowWidth)
        return;
    m_extraArrowWidth = width;
    // The arrow width is part of sizeHint, so the layout must ask for the size again; a repaint
    // alone would squeeze the picture into the old size.
    updateGeometry();
    update();
}

QSize CMFCRibbonGalleryMenuButton2::sizeHint() const {
    const QSize icon = iconSize();
    // With 32-pixel icons and an extra width of 3 the arrow area is 16 + 1 + 3 + 4 = 24 and the
    // side 40, which gives 64 x 40 on a horizontal toolbar and 40 x 64 on a vertical one.
    const int arrow = ArrowImageSize(*this) + kExtraBorder + m_extraArrowWidth + 4;
    const int side = icon.height() + 8;
    return IsVertical() ? QSize(side, side + arrow) : QSize(icon.width() + 8 + arrow, side);
}

void CMFCRibbonGalleryMenuButton2::PaintBase(QPainter& g) {
    QStyleOptionToolButton option;
    initStyleOption(&option);
    // The button is auto-raised, so its panel appears only while it is hovered, pressed or
    // checked.
    if (option.state & (QStyle::State_MouseOver | QStyle::State_Sunken | QStyle::State_On))
        style()->drawPrimitive(QStyle::PE_PanelButtonTool, &option, &g, this);
    const QRect image = ImagePart();
    // An icon larger than the picture part is asked for at a smaller size, so it cannot run into
    // the arrow.
    const QSize size = iconSize().boundedTo(image.size());
    const QPixmap pixmap = icon().pixmap(size, isEnabled() ? QIcon::Normal : QIcon::Disabled);
    g.drawPixmap(QRect(QPoint(image.x() + (image.width() - size.width()) / 2,
                              image.y() + (image.height() - size.height()) / 2),
                       size),
                 pixmap);
    // The drop-down arrow in the rest of the button.
    QRect arrow = rect();
    if (IsVertical())
        arrow.setTop(image.bottom() + 1);
    else
        arrow.setLeft(image.right() + 1 + 1);
    QStyleOption arrowOption;
    arrowOption.initFrom(this);
    const int a = ArrowImageSize(*this);
    arrowOption.rect = QRect(arrow.center() - QPoint(a / 2, a / 2), QSize(a, a));
    style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrowOption, &g, this);
}

void CMFCRibbonGalleryMenuButton2::paintEvent(QPaintEvent*) {
    QPainter g(this);
    PaintBase(g);
}

void CMFCToolBarHighlightButton::paintEvent(QPaintEvent*) {
    QPainter g(this);
    // m_frame is a QPointer and turns null when the frame is destroyed, so it is tested on each
    // paint.
    if (!m_frame) {
        PaintBase(g);
        return;
    }
    const CPenStyle& style = m_frame->m_highlighterStyle;
    if (m_frame->m_flashHighlighter) {
        FillButtonLook(g, *this);
        QPen pen(ToQColor(COLORREF(style.m_lineColour), style.m_alpha), style.m_width, Qt::SolidLine,
                 Qt::FlatCap);
        DrawFlash(g, rect(), IsVertical(), pen);
        return;
    }
    PaintBase(g);
    // A small band of diagonal strokes like a highlighter's mark.
    const bool large = CustomToolButtons::IsLarge(rect());
    const bool narrow = style.m_width < 15.0f;
    int x = 0, y = 0, length = 0;
    if (large) {
        x = narrow ? 7 : 5;
        y = narrow ? 28 : 26;
        length = narrow ? 4 : 8;
    } else {
        x = narrow ? 6 : 5;
        y = narrow ? 16 : 15;
        length = narrow ? 2 : 4;
    }
    g.setRenderHint(QPainter::Antialiasing, false);
    g.setPen(QPen(ToQColor(COLORREF(style.m_lineColour)), 1));
    // Each pass moves one pixel right and up, across the stroke's direction, and the second line
    // fills the diagonal between two passes. A large narrow mark starts with (7, 28) to (11, 32)
    // and (8, 28) to (11, 31), and its fourth pass starts at (10, 25).
    for (int pass = 0; pass < (large ? 4 : 2); ++pass) {
        g.drawLine(x, y, x + length, y + length);
        g.drawLine(x + 1, y, x + length, y + length - 1);
        ++x;
        --y;
    }
}

void CMFCToolBarShapeButton::paintEvent(QPaintEvent*) {
    QPainter g(this);
    PaintBase(g);
    if (!m_frame)
        return;
    const int side = qMin(width(), height());
    // The shape gets a square inset by 6 pixels in the button's top-left part, so the arrow area
    // of a longer button stays free. A side of 12 or less leaves no room and shows just the icon.
    const QRect r(6, 6, side - 12, side - 12);
    if (r.width() <= 0)
        return;
    std::unique_ptr<CSketchObject> shape =
        CreateGalleryShapeAt(m_frame->m_currentShape, nullptr, float(r.x()), float(r.y()));
    if (!shape)
        return;
    // Resize is given the opposite corner, not a size: on a side of 24 the shape starts at (6, 6)
    // and is dragged to (18, 18).
    shape->Resize(float(r.x() + r.width()), float(r.y() + r.height()));
    shape->SetLineWidth(CustomToolButtons::IsLarge(rect()) ? 2.5f : 1.5f);
    shape->CreatePen();
    g.setRenderHint(QPainter::Antialiasing, true);
    shape->Draw(&g, CPoint(0, 0));
}

CMFCToolBarPenButton::CMFCToolBarPenButton(UINT id, const QIcon& icon, const QString& text, CMainFrame* frame,
                                           QWidget* parent)
    : CMFCRibbonGalleryMenuButton2(id, icon, text, frame, parent) {
    // The embedded colour button lends its palette as the drop-down.
    m_colour = new CMFCRibbonColorButton2(id, QIcon(), this);
    // The colour button is a child of this one, so Qt deletes it along with its parent, and
    // without hide() it would appear on top when the parent is shown.
    m_colour->hide();
    if (frame) {
        CRibbonElement palette;
        frame->AddColourGroups(palette, CRibbonText());
        for (const CRibbonColourGroup& group : palette.colourGroups)
            m_colour->AddColourGroup(group.title.Resolve(), group.colours);
        m_colour->StoreColour(COLORREF(frame->m_penStyle.m_lineColour));
    }
    setMenu(m_colour->DropDown());
    setPopupMode(QToolButton::MenuButtonPopup);
    // The palette shows the pen's colour whatever chose it.
    if (frame)
        connect(frame, &CMainFrame::drawingStylesChanged, this, [this] {
            if (m_frame)
                m_colour->StoreColour(COLORREF(m_frame->m_penStyle.m_lineColour));
        });
}

void CMFCToolBarPenButton::AddSubGallery(CRibbonGallery* gallery) {
    if (gallery)
        m_colour->AddSubItem(gallery);
}

void CMFCToolBarPenButton::CopyFrom(const CMFCToolBarPenButton& other) {
    // This changes just the palette's colour and highlighted item. The line painted on the button
    // still comes from the frame's pen style.
    m_colour->StoreColour(other.m_colour->GetColor());
    m_colour->SelectPaletteItem(other.m_colour->GetHighlightedItem());
}

void CMFCToolBarPenButton::paintEvent(QPaintEvent*) {
    QPainter g(this);
    if (!m_frame) {
        PaintBase(g);
        return;
    }
    const CPenStyle& style = m_frame->m_penStyle;
    const QColor colour = ToQColor(COLORREF(style.m_lineColour));
    if (m_frame->m_flashPen) {
        FillButtonLook(g, *this);
        QPen pen(colour, style.m_width, PenStyles::DashOf(style.m_dashStyle), Qt::FlatCap);
        DrawFlash(g, rect(), IsVertical(), pen);
        return;
    }
    PaintBase(g);
    const bool large = CustomToolButtons::IsLarge(rect());
    const bool vertical = IsVertical();
    const int preview = CustomToolButtons::PenPreviewWidth(style.m_width, large);
    int x0 = 0, y0 = 0, length = 0;
    if (large) {
        x0 = vertical ? 7 : 6;
        y0 = vertical ? 28 : 29;
        length = 26;
    } else {
        // Small buttons place the line relative to the picture part, large ones at fixed button
        // coordinates. For a horizontal 37 x 24 button the part starts at (2, 0) and is 24 high,
        // so x0 is 4 and y0 is 14.
        const QRect image = ImagePart();
        x0 = image.x() + 2 + (vertical ? 3 : 0);
        y0 = image.y() + image.height() - 10 + (vertical ? 3 : 0);
        length = 13;
    }
    // The pen's tip: three one-pixel ticks.
    g.setRenderHint(QPainter::Antialiasing, false);
    g.setPen(QPen(colour, 1));
    // The first two ticks form an L of three pixels; on a large button the third adds a diagonal
    // that completes a filled triangle of six.
    g.drawLine(x0 + 1, y0 - 2, x0 + 1, y0 - 1);
    g.drawLine(x0 + 2, y0 - 1, x0 + 1, y0 - 1);
    if (large)
        g.drawLine(x0 + 1, y0 - 3, x0 + 3, y0 - 1);
    // The line, centred on its rows: an odd width sits on a pixel row, an even one between two.
    g.setRenderHint(QPainter::Antialiasing, true);
    // Widths 1, 2 and 3 share their top edge at y0 + 2 and grow downwards: with y0 = 14 the
    // centres are 16.5, 17 and 17.5. Width 4 is centred at y0 + 3 too, so it starts one row
    // higher.
    const qreal y = y0 + 3 - (preview == 1 ? 1 : 0) + (preview % 2 ? 0.5 : 0.0);
    g.setPen(QPen(colour, preview, PenStyles::DashOf(style.m_dashStyle), Qt::FlatCap));
    g.drawLine(QPointF(x0 - 1, y), QPointF(x0 - 1 + length, y));
}
