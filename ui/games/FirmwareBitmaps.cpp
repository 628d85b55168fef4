#include "ui/games/FirmwareBitmaps.h"

#include "services/TextHelpers.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kSize = 200;
const QColor kRed(200, 40, 40);
const QColor kGreen(30, 150, 60);
const QColor kBlue(40, 90, 210);
const QColor kCase(60, 64, 72);
const QColor kKey(170, 176, 186);

// The caption texts.
enum : int {
    kWakeText = 1960,
    kRedMeansText = 1961,
    kGreenMeansText = 1962,
    kBlueMeansText = 1963,
    kResetText = 1964,
    kInsertText = 1965,
    kUpdatingText = 1966,
};

QPixmap Canvas() {
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::white);
    return pixmap;
}

// Wrapped, centred text in a box.
void Caption(QPainter& g, const QRect& box, const QString& text, int pointSize, bool bold = false) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pointSize);
    font.setBold(bold);
    g.setFont(font);
    g.setPen(Qt::black);
    g.drawText(box, Qt::AlignCenter | Qt::TextWordWrap, text);
}

// A colour handset seen from the front, its screen filled with a colour and two lines of text (or
// a progress pattern when the lines are empty), in the box x, y, 70 x 120.
void Handset(QPainter& g, int x, int y, const QColor& screen, const QString& line1, const QString& line2) {
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(Qt::NoPen);
    g.setBrush(kCase);
    g.drawRoundedRect(QRectF(x, y, 70, 120), 12, 12);
    const QRect display(x + 8, y + 10, 54, 42);
    g.fillRect(display, screen);
    if (line1.isEmpty()) {
        // Moving stripes: data arriving.
        g.setPen(QPen(Qt::white, 3));
        for (int i = 0; i < 4; ++i)
            g.drawLine(display.left() + 6 + i * 12, display.bottom() - 6, display.left() + 14 + i * 12,
                       display.top() + 6);
    } else {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(10);
        font.setBold(true);
        g.setFont(font);
        g.setPen(Qt::white);
        g.drawText(QRect(display.left(), display.top() + 6, display.width(), 14), Qt::AlignCenter, line1);
        g.drawText(QRect(display.left(), display.top() + 22, display.width(), 14), Qt::AlignCenter, line2);
    }
    // The keypad: three rows of three, and the two blue keys above them.
    g.setPen(Qt::NoPen);
    g.setBrush(kBlue);
    g.drawEllipse(QRectF(x + 12, y + 58, 12, 8));
    g.drawEllipse(QRectF(x + 46, y + 58, 12, 8));
    g.setBrush(kKey);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            g.drawRoundedRect(QRectF(x + 12 + column * 17, y + 72 + row * 14, 12, 9), 3, 3);
    g.setRenderHint(QPainter::Antialiasing, false);
}

// A handset with its screen, the wake-up line and what the colour means.
QPixmap HandsetPicture(const QColor& screen, const QString& line1, const QString& line2, int meaning) {
    QPixmap pixmap = Canvas();
    QPainter g(&pixmap);
    Caption(g, QRect(6, 4, 188, 36), GetText(kWakeText), 12, true);
    Handset(g, 65, 42, screen, line1, line2);
    Caption(g, QRect(6, 164, 188, 34), GetText(meaning), 11);
    return pixmap;
}

QPixmap ResetPicture() {
    QPixmap pixmap = Canvas();
    QPainter g(&pixmap);
    Caption(g, QRect(10, 10, 180, 70), GetText(kWakeText), 15, true);
    g.fillRect(QRect(40, 96, 120, 2), kBlue);
    Caption(g, QRect(10, 108, 180, 84), GetText(kResetText), 14);
    return pixmap;
}

// The receiver: a small stick with a cable end, plugged in or beside the port.
void Receiver(QPainter& g, int x, int y, bool lit) {
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(Qt::NoPen);
    g.setBrush(QColor(30, 30, 34));
    g.drawRoundedRect(QRectF(x, y, 64, 26), 6, 6);
    g.setBrush(QColor(190, 190, 196));
    g.drawRect(QRectF(x + 64, y + 6, 18, 14));
    g.setBrush(lit ? kGreen : QColor(90, 90, 90));
    g.drawEllipse(QRectF(x + 8, y + 9, 8, 8));
    g.setRenderHint(QPainter::Antialiasing, false);
}

// The side of a computer with its USB port.
void Computer(QPainter& g, int x, int y) {
    g.fillRect(QRect(x, y, 56, 90), QColor(215, 218, 224));
    g.setPen(QColor(120, 120, 130));
    g.drawRect(QRect(x, y, 55, 89));
    g.fillRect(QRect(x + 2, y + 38, 6, 16), QColor(40, 40, 40));
}

QPixmap InsertPicture() {
    QPixmap pixmap = Canvas();
    QPainter g(&pixmap);
    Computer(g, 140, 20);
    Receiver(g, 20, 53, false);
    // An arrow towards the port.
    g.setPen(QPen(kBlue, 3));
    g.drawLine(108, 66, 134, 66);
    g.setBrush(kBlue);
    g.setPen(Qt::NoPen);
    g.drawPolygon(QPolygon({QPoint(138, 66), QPoint(128, 59), QPoint(128, 73)}));
    Caption(g, QRect(6, 116, 188, 80), GetText(kInsertText), 13);
    return pixmap;
}

QPixmap UpdatingPicture() {
    QPixmap pixmap = Canvas();
    QPainter g(&pixmap);
    Computer(g, 140, 20);
    Receiver(g, 58, 53, true);
    Caption(g, QRect(6, 116, 188, 80), GetText(kUpdatingText), 14, true);
    return pixmap;
}

QPixmap StateIcons() {
    QPixmap pixmap(6 * 16, 16);
    pixmap.fill(Qt::white);
    QPainter g(&pixmap);
    g.setRenderHint(QPainter::Antialiasing);
    const QColor colours[6] = {kRed, kBlue, kGreen, QColor(230, 160, 20), QColor(128, 128, 128), Qt::black};
    for (int i = 0; i < 6; ++i) {
        const int x = i * 16;
        // A little handset in the state's colour.
        g.setPen(Qt::NoPen);
        g.setBrush(kCase);
        g.drawRoundedRect(QRectF(x + 3, 1, 10, 14), 2, 2);
        g.setBrush(colours[i]);
        g.drawRect(QRectF(x + 4.5, 2.5, 7, 6));
    }
    return pixmap;
}

} // namespace

QPixmap FirmwareBitmap(int id) {
    switch (id) {
    case 291:
        return HandsetPicture(kGreen, QStringLiteral("firmware"), QStringLiteral("OK"), kGreenMeansText);
    case 293:
        return HandsetPicture(kBlue, QString(), QString(), kBlueMeansText);
    case 294:
        return ResetPicture();
    case 295:
        return InsertPicture();
    case 296:
        return UpdatingPicture();
    case 297:
        return HandsetPicture(kRed, QStringLiteral("update"), QStringLiteral("required"), kRedMeansText);
    case 298:
        return StateIcons();
    default:
        return QPixmap();
    }
}
