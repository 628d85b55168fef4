/*
 * Puts a proxy over the Fusion style that replaces the panel of picture-only tool buttons and
 * passes other primitives through. SetDefaultManager installs the style and its palette on the
 * application; from then on drawPrimitive turns a button's style flags into a ButtonState and
 * FillButtonInterior paints it. The fill is static and keeps no state, so it can also be used with
 * any painter.
 */
#include "ui/VisualManager.h"

#include <QApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>
#include <QToolButton>

CMFCVisualManagerZephkora::CMFCVisualManagerZephkora()
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

void CMFCVisualManagerZephkora::FillButtonInterior(QPainter& p, const QRect& rect, ButtonState state,
                                                   bool horizontal) {
    // An idle button leaves the painter untouched, so what lies behind it stays visible.
    if (state == ButtonState::Regular)
        return;
    // Pen, brush and render hint change below; the matching restore keeps them from leaking into
    // the caller's painting.
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    // Win32 rectangle semantics: x, y, width, height; frames drawn one pixel inside the far edges.
    int x = rect.x();
    int y = rect.y();
    int w = rect.width();
    int h = rect.height();
    QColor inner;
    if (state == ButtonState::Highlighted) {
        QLinearGradient gradient(x, y, horizontal ? x : x + w, horizontal ? y + h : y);
        gradient.setColorAt(0, QColor(255, 255, 217));
        gradient.setColorAt(1, QColor(247, 193, 95));
        p.fillRect(QRect(x, y, w, h), gradient);
        inner = QColor(255, 255, 255, 70);
    } else {
        p.fillRect(QRect(x, y, w, h), QColor(255, 255, 255, 150));
        inner = QColor(255, 255, 255, 200);
    }
    // A one-pixel pen makes drawRect cover one pixel more than the width it is given. For a 24
    // pixel wide button at x = 0, w becomes 23 and the outer frame covers 0 to 23; then x = 1 and
    // w = 21 put the inner frame on 1 to 22.
    w -= 1;
    h -= 1;
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0, 20, 110, 100), 1.0));
    p.drawRect(x, y, w, h);
    x += 1;
    y += 1;
    w -= 2;
    h -= 2;
    p.setPen(QPen(inner, 1.0));
    p.drawRect(x, y, w, h);
    p.restore();
}

void CMFCVisualManagerZephkora::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                              QPainter* painter, const QWidget* widget) const {
    const auto* button = qobject_cast<const QToolButton*>(widget);
    if (element == PE_PanelButtonTool && button && !button->icon().isNull() &&
        button->toolButtonStyle() == Qt::ToolButtonIconOnly) {
        ButtonState state = ButtonState::Regular;
        // Pressed or checked is tested before hover, so a checked button keeps its pressed look
        // under the mouse.
        if (option->state & (State_Sunken | State_On))
            state = ButtonState::Pressed;
        else if (option->state & State_MouseOver)
            state = ButtonState::Highlighted;
        FillButtonInterior(*painter, option->rect, state, true);
        // Returns without the base call even when idle, or Fusion would draw its own panel here.
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

QPalette CMFCVisualManagerZephkora::AquaPalette() {
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(196, 202, 217));
    palette.setColor(QPalette::WindowText, QColor(21, 37, 72));
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::AlternateBase, QColor(232, 238, 247));
    palette.setColor(QPalette::Button, QColor(216, 226, 240));
    palette.setColor(QPalette::ButtonText, QColor(21, 37, 72));
    palette.setColor(QPalette::Highlight, QColor(97, 134, 233));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::ToolTipBase, QColor(255, 255, 225));
    palette.setColor(QPalette::ToolTipText, Qt::black);
    // Greyed controls show greyed text: setColor above gave every state the enabled colours, so
    // a disabled button without a picture would look like an enabled one.
    const QColor greyed(141, 150, 168);
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        palette.setColor(QPalette::Disabled, role, greyed);
    return palette;
}

void CMFCVisualManagerZephkora::SetDefaultManager() {
    // A second call changes nothing while this style is installed. QApplication takes ownership of
    // the style passed to setStyle.
    if (qobject_cast<CMFCVisualManagerZephkora*>(QApplication::style()))
        return;
    QApplication::setStyle(new CMFCVisualManagerZephkora());
    QApplication::setPalette(AquaPalette());
}
