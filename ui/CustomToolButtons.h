#pragma once
// Buttons that show the current drawing style instead of a fixed icon: the floating toolbar's pen,
// highlighter and shape buttons and the colour mini toolbar's recent-colour entries. The drawings
// are plain functions on a painter and a button rectangle so that any toolbar can call them from
// its buttons' paint events.

#include "platform/Types.h"

#include <QImage>
#include <QPointer>
#include <QRect>
#include <QToolButton>

class CMainFrame;
class CMFCRibbonColorButton2;
class CRibbonGallery;
class CRibbonMiniToolBar;
class QPainter;

namespace CustomToolButtons {
// The first command of the colour mini toolbar's entries (entry n has ID_RECENT_COLOUR_FIRST + n).

// A small button's shorter side is under 36 pixels.
bool IsLarge(const QRect& button);

// The picture of recent-colour entry n: a copy of the frame's colour context object in the entry's
// style, drawn into a side x side square. A null picture while there is no colour context.
QImage AutoColourImage(const CMainFrame& frame, int n, int side);
// Gives every entry button of a colour mini toolbar its picture.
void PaintColourMiniToolBar(const CMainFrame& frame, CRibbonMiniToolBar* bar);

// The pen's preview line width: 1, 2 or 3 on small buttons, 2, 3 or 4 on large ones, for a pen
// width below 2.5, from 2.5 to 6, and above 6.
int PenPreviewWidth(float penWidth, bool large);
} // namespace CustomToolButtons

// A toolbar button whose drop-down is a ribbon gallery; the button part runs the command. Its
// drop-down arrow area is wider than a plain menu button's.
class CMFCRibbonGalleryMenuButton2 : public QToolButton {
    Q_OBJECT
public:
    CMFCRibbonGalleryMenuButton2(UINT id, const QIcon& icon, const QString& text, CMainFrame* frame,
                                 QWidget* parent = nullptr);
    UINT GetID() const { return m_id; }
    // The gallery that drops down (may be null: then the button only runs its command).
    void SetGallery(CRibbonGallery* gallery);
    bool IsVertical() const;
    // The part of the button the picture takes: less the menu-image margins along the toolbar and
    // less the drop-down arrow area.
    QRect ImagePart() const;
    QSize sizeHint() const override;
    // The extra width of the drop-down arrow area (0, or 3 with the floating toolbar's large
    // pictures), which the toolbar sets on its buttons.
    void SetExtraArrowWidth(int width);

protected:
    void paintEvent(QPaintEvent* event) override;
    // The framework's button with the enlarged arrow area.
    void PaintBase(QPainter& g);
    QPointer<CMainFrame> m_frame;

private:
    UINT m_id;
    int m_extraArrowWidth = 0;
};

// The highlighter button: a band of the highlighter's colour, or the large curve while it flashes.
class CMFCToolBarHighlightButton : public CMFCRibbonGalleryMenuButton2 {
    Q_OBJECT
public:
    using CMFCRibbonGalleryMenuButton2::CMFCRibbonGalleryMenuButton2;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The shape button: the current shape over the button's picture.
class CMFCToolBarShapeButton : public CMFCRibbonGalleryMenuButton2 {
    Q_OBJECT
public:
    using CMFCRibbonGalleryMenuButton2::CMFCRibbonGalleryMenuButton2;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The pen button: its drop-down is the palette of an embedded colour button (with the width and
// line-style galleries under it); it shows a line in the pen's colour, width and dash style, or
// the large curve while it flashes.
class CMFCToolBarPenButton : public CMFCRibbonGalleryMenuButton2 {
    Q_OBJECT
public:
    CMFCToolBarPenButton(UINT id, const QIcon& icon, const QString& text, CMainFrame* frame,
                         QWidget* parent = nullptr);
    CMFCRibbonColorButton2* ColourButton() const { return m_colour; }
    // A gallery shown under the palette (the toolbar's width and line-style galleries).
    void AddSubGallery(CRibbonGallery* gallery);
    // Copies another pen button's colour (the framework copies buttons this way).
    void CopyFrom(const CMFCToolBarPenButton& other);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CMFCRibbonColorButton2* m_colour = nullptr;
};
