#pragma once
// The look of every window of the program: a light blue ("aqua") palette and style sheet over the
// Fusion style, and a warm highlight for tool buttons that show a picture (the floating toolbar's
// and the status bar's): a yellow-orange gradient with a thin dark-blue frame under the mouse, a
// translucent white fill while pressed, nothing while idle.

#include <QProxyStyle>

class QPainter;
class QRect;

class CMFCVisualManagerZephkora : public QProxyStyle {
    Q_OBJECT
public:
    CMFCVisualManagerZephkora();

    enum class ButtonState { Regular, Highlighted, Pressed };
    // Fills a picture button's inside; horizontal runs the gradient from top to bottom.
    static void FillButtonInterior(QPainter& painter, const QRect& rect, ButtonState state, bool horizontal);

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;

    // Makes the visual manager the application's style and palette (once).
    static void SetDefaultManager();
    static QPalette AquaPalette();
};
