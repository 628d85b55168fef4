#include "ui/CustomToolButtons.h"

#include "ui/MainFrame.h"
#include "ui/framework/RibbonBar.h"
#include "wall/SketchObject.h"

#include <QPainter>
#include <QToolButton>

namespace CustomToolButtons {

namespace {
constexpr int kLargeSide = 36;
} // namespace

bool IsLarge(const QRect& button) {
    return qMin(button.width(), button.height()) >= kLargeSide;
}

QImage AutoColourImage(const CMainFrame& frame, int n, int side) {
    const CSketchObject* context = const_cast<CMainFrame&>(frame).GetRibbon().m_pColourContext;
    if (!context || side <= 6)
        return QImage();
    std::unique_ptr<CSketchObject> copy = context->Clone();
    if (!copy)
        return QImage();
    QImage img(side, side, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    // The copy's top-left corner at (3, 3), scaled to the square less 3 pixels a side.
    copy->SetArea(nullptr);
    copy->RecalcBounds();
    copy->Offset(3 - copy->m_bounds.X, 3 - copy->m_bounds.Y);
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
        const int id = button->objectName().mid(4).toInt(&ok);
        if (!ok || id < int(kFirstColourEntry) || id >= int(kFirstColourEntry) + 16)
            continue;
        const int side = qMax(20, button->iconSize().height());
        button->setIconSize(QSize(side, side));
        const QImage img = AutoColourImage(frame, id - int(kFirstColourEntry), side);
        button->setIcon(img.isNull() ? QIcon() : QIcon(QPixmap::fromImage(img)));
    }
    bar->adjustSize();
}

} // namespace CustomToolButtons
