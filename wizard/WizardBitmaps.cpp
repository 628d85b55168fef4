/*
 * Paints the wizard's icons in code, a new pixmap for each call, so a QGuiApplication must exist
 * first. WizardBitmap picks the drawing by number: 8350 gives one strip of 13 cell icons, which
 * DrawCellIcon fills cell by cell through a shared painter, 8351 and 8352 give 32 x 32 symbols,
 * and other numbers go on to Small. A number Small does not know gives a null pixmap.
 */
#include "wizard/WizardBitmaps.h"

#include <QPainter>
#include <QPainterPath>

namespace {

const QColor kBlue(40, 90, 200);
const QColor kRed(200, 50, 40);

QPixmap Blank(int width, int height) {
    QPixmap pixmap(width, height);
    // A new QPixmap starts with undefined pixels, so it is filled before anything is drawn.
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// One 16 x 16 cell icon: 0 blank; 1 text mark, 2 picture mark, 3 round mark on blue; 4..6 the same
// on red; 7..12 the same as a stack (a cover picture is present).
void DrawCellIcon(QPainter& g, int x, int image) {
    // Blank must leave before the arithmetic below: (0 - 1) % 6 is -1 and would be drawn as a blue
    // round mark.
    if (image == 0) {
        g.fillRect(x, 0, 16, 16, Qt::white);
        return;
    }
    g.fillRect(x, 0, 16, 16, Qt::white);
    // Image 11 gives base 4, so red, mark 1, the picture, and a stack.
    const int base = (image - 1) % 6;
    const bool stack = image >= 7;
    const QColor colour = base < 3 ? kBlue : kRed;
    const int mark = base % 3;
    QRect box(x + 1, 1, 13, 13);
    if (stack) {
        // The lighter card goes first; the front box then covers all but its top four rows and
        // right three columns.
        g.fillRect(QRect(x + 4, 0, 11, 11), colour.lighter(150));
        box = QRect(x + 1, 4, 11, 11);
    }
    g.fillRect(box, colour);
    g.setPen(QPen(Qt::white, 1));
    // The full box gets three lines (y = 4, 7, 10), the smaller stacked one two (y = 7, 10).
    if (mark == 0) {
        // A few lines of text.
        for (int y = box.top() + 3; y < box.bottom() - 1; y += 3)
            g.drawLine(box.left() + 2, y, box.right() - 2, y);
    } else if (mark == 1) {
        // A mountain under a sun.
        QPainterPath hill;
        hill.moveTo(box.left() + 1, box.bottom() - 1);
        hill.lineTo(box.left() + 5, box.top() + 5);
        hill.lineTo(box.right() - 1, box.bottom() - 1);
        g.fillPath(hill, Qt::white);
        g.setBrush(Qt::yellow);
        g.drawEllipse(QPoint(box.right() - 3, box.top() + 3), 2, 2);
    } else {
        g.setBrush(Qt::white);
        g.drawEllipse(box.center(), 3, 3);
    }
    g.setBrush(Qt::NoBrush);
}

QPixmap Arrows() {
    QPixmap pixmap = Blank(32, 32);
    QPainter g(&pixmap);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(QColor(30, 140, 60), 3, Qt::SolidLine, Qt::RoundCap));
    const QRectF ring(6, 6, 20, 20);
    // Qt counts angles in sixteenths of a degree, counterclockwise from three o'clock: this arc
    // runs from 20 to 160 degrees, the next from 200 to 340.
    g.drawArc(ring, 20 * 16, 140 * 16);
    g.drawArc(ring, 200 * 16, 140 * 16);
    g.setBrush(QColor(30, 140, 60));
    g.setPen(Qt::NoPen);
    // Heads at the ends of the two arcs, pointing round the circle.
    g.drawPolygon(QPolygonF({QPointF(26, 9), QPointF(30, 17), QPointF(21, 16)}));
    // The first head turned half round the centre (16, 16): (26, 9) becomes (6, 23).
    g.drawPolygon(QPolygonF({QPointF(6, 23), QPointF(2, 15), QPointF(11, 16)}));
    return pixmap;
}

QPixmap PictureSymbol() {
    QPixmap pixmap = Blank(32, 32);
    QPainter g(&pixmap);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(QColor(90, 60, 30), 2));
    g.setBrush(QColor(170, 215, 250));
    g.drawRect(QRectF(3, 5, 26, 22));
    QPainterPath hill;
    // The foot of the hill meets the inner edge of the frame, whose outline is 2 wide.
    hill.moveTo(4, 26);
    hill.lineTo(12, 14);
    hill.lineTo(18, 21);
    hill.lineTo(22, 17);
    hill.lineTo(28, 26);
    hill.closeSubpath();
    g.setPen(Qt::NoPen);
    g.fillPath(hill, QColor(60, 150, 60));
    g.setBrush(QColor(250, 210, 40));
    g.drawEllipse(QPointF(22, 11), 3, 3);
    return pixmap;
}

QPixmap Small(int id) {
    QPixmap pixmap = Blank(16, 16);
    QPainter g(&pixmap);
    g.setRenderHint(QPainter::Antialiasing);
    switch (id) {
    case 188: // a cross
        g.setPen(QPen(kRed, 3, Qt::SolidLine, Qt::RoundCap));
        g.drawLine(QPointF(4, 4), QPointF(12, 12));
        g.drawLine(QPointF(12, 4), QPointF(4, 12));
        break;
    case 231:   // an arrow up
    case 232: { // an arrow down
        g.setPen(Qt::NoPen);
        g.setBrush(kBlue);
        QPolygonF arrow({QPointF(8, 2), QPointF(14, 9), QPointF(10, 9), QPointF(10, 14), QPointF(6, 14),
                         QPointF(6, 9), QPointF(2, 9)});
        // Mirrored about y = 8, which moves the tip from 2 to 14.
        if (id == 232)
            for (QPointF& p : arrow)
                p.setY(16 - p.y());
        g.drawPolygon(arrow);
        break;
    }
    case 233: // a plus sign
        g.setPen(QPen(QColor(30, 140, 60), 3, Qt::SolidLine, Qt::RoundCap));
        g.drawLine(QPointF(8, 3), QPointF(8, 13));
        g.drawLine(QPointF(3, 8), QPointF(13, 8));
        break;
    default:
        return QPixmap();
    }
    return pixmap;
}

} // namespace

QPixmap WizardBitmap(int id) {
    switch (id) {
    case 8350: {
        QPixmap strip(16 * 13, 16);
        strip.fill(Qt::white);
        QPainter g(&strip);
        for (int image = 0; image < 13; ++image)
            DrawCellIcon(g, image * 16, image);
        return strip;
    }
    case 8351:
        return Arrows();
    case 8352:
        return PictureSymbol();
    default:
        return Small(id);
    }
}
