/*
 * Paints small pictures onto transparent pixmaps at run time. The two icon functions pick the
 * strokes by index, and an index without a case gives a fully transparent icon, not a null one.
 * Pen and brush carry over from one drawing call to the next, so the order of the calls matters.
 * Coordinates are fixed pixels, so another size needs new numbers as well.
 */
#include "ui/FrameIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

namespace {
const QColor kInk(31, 58, 120);

QPixmap Blank(int size) {
    QPixmap pixmap(size, size);
    // A new pixmap's contents are undefined until it is filled.
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// Uses the caller's pen and brush. The left argument is the smaller x whichever way the tip
// points; the height is fixed at 6 to 18, centred in a 24 pixel icon.
void Triangle(QPainter& p, int left, int right, bool pointsRight) {
    QPolygon t;
    if (pointsRight)
        t << QPoint(left, 6) << QPoint(right, 12) << QPoint(left, 18);
    else
        t << QPoint(right, 6) << QPoint(left, 12) << QPoint(right, 18);
    p.drawPolygon(t);
}
} // namespace

QIcon StatusBarIcon(int index) {
    QPixmap pixmap = Blank(24);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kInk, 1.5));
    p.setBrush(kInk);
    switch (index) {
    case 0:
        p.drawRect(6, 6, 2, 12);
        Triangle(p, 9, 18, false);
        break;
    case 1:
        Triangle(p, 7, 16, false);
        break;
    case 2:
        Triangle(p, 8, 17, true);
        break;
    case 3:
        // Mirrors case 0 about x = 12: the triangle at 9 to 18 becomes 6 to 15, and the bar at 6
        // to 8 becomes 16 to 18.
        Triangle(p, 6, 15, true);
        p.drawRect(16, 6, 2, 12);
        break;
    case 4:
        p.setBrush(Qt::NoBrush);
        p.drawRect(4, 5, 16, 14);
        p.setBrush(kInk);
        p.drawRect(4, 5, 16, 3);
        break;
    case 5:
        p.setBrush(Qt::NoBrush);
        // Squares 7 wide at a step of 9 run from 4 to 11 and from 13 to 20, leaving 2 between
        // them.
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 2; ++c)
                p.drawRect(4 + c * 9, 4 + r * 9, 7, 7);
        break;
    case 6:
        // Full screen: a page with its corners pushed out to the screen's edges.
        p.setBrush(Qt::NoBrush);
        p.drawRect(7, 8, 10, 8);
        p.drawPolyline(QPolygon({QPoint(3, 8), QPoint(3, 3), QPoint(8, 3)}));
        p.drawPolyline(QPolygon({QPoint(16, 3), QPoint(21, 3), QPoint(21, 8)}));
        p.drawPolyline(QPolygon({QPoint(21, 16), QPoint(21, 21), QPoint(16, 21)}));
        p.drawPolyline(QPolygon({QPoint(8, 21), QPoint(3, 21), QPoint(3, 16)}));
        break;
    case 7:
        for (int i = 0; i < 2; ++i) {
            p.drawLine(9 + i * 6, 4, 9 + i * 6, 20);
            p.drawLine(4, 9 + i * 6, 20, 9 + i * 6);
        }
        break;
    case 8:
        p.setBrush(Qt::NoBrush);
        p.drawRect(3, 5, 16, 12);
        // The pen changes only after the frame is drawn, which keeps the frame in ink and lays the
        // red stroke over it.
        p.setPen(QPen(QColor(200, 40, 40), 2.5));
        p.drawLine(10, 20, 21, 9);
        break;
    default:
        break;
    }
    return QIcon(pixmap);
}

QIcon WelcomeTaskIcon(int index) {
    QPixmap pixmap = Blank(16);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(kInk);
    switch (index) {
    case 0:
        p.setBrush(Qt::white);
        p.drawRect(3, 1, 10, 14);
        break;
    case 1:
        p.setPen(QPen(QColor(150, 90, 20), 2));
        p.drawLine(3, 13, 12, 4);
        p.setPen(QColor(240, 190, 40));
        p.setBrush(QColor(240, 190, 40));
        // This overload takes a centre and radii, so the disc sits on the stick's end; case 4
        // passes a corner and a size.
        p.drawEllipse(QPoint(12, 4), 2, 2);
        break;
    case 2:
        p.setBrush(QColor(240, 206, 110));
        p.drawRect(1, 4, 14, 10);
        p.drawRect(1, 2, 6, 3);
        break;
    case 3:
        p.setBrush(QColor(153, 240, 172));
        p.drawRect(3, 1, 10, 14);
        p.setPen(QPen(kInk, 2));
        p.drawLine(8, 4, 8, 11);
        p.drawLine(5, 8, 8, 11);
        p.drawLine(11, 8, 8, 11);
        break;
    case 4:
        p.setBrush(QColor(153, 177, 240));
        p.drawEllipse(1, 1, 14, 14);
        p.drawLine(1, 8, 15, 8);
        p.drawLine(8, 1, 8, 15);
        break;
    default:
        break;
    }
    return QIcon(pixmap);
}

QPixmap CaptionBarPicture() {
    QPixmap pixmap = Blank(24);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath sign;
    sign.moveTo(12, 2);
    sign.lineTo(22, 21);
    sign.lineTo(2, 21);
    sign.closeSubpath();
    p.fillPath(sign, QColor(240, 196, 40));
    // fillPath() draws no outline, so this pen serves only the exclamation mark, whose dot is a
    // single point 2 wide.
    p.setPen(QPen(Qt::black, 2));
    p.drawLine(12, 8, 12, 14);
    p.drawPoint(12, 18);
    return pixmap;
}
