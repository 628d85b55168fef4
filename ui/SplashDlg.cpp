/*
 * Draws a frameless splash window from a picture painted in code, with two lines of text over its
 * lower part. The constructor takes the window's size from the picture, and each paint renders
 * that picture again before writing the text. SetText stores the lines the paint reads, so it can
 * be called repeatedly.
 */
#include "ui/SplashDlg.h"

#include <QLinearGradient>
#include <QPainter>

namespace {
DlgTemplate SplashTemplate() {
    DlgTemplate t;
    t.cx = 159;
    t.cy = 111;
    t.fontName = QStringLiteral("Arial");
    t.pointSize = 9;
    return t;
}
} // namespace

CSplashDlg::CSplashDlg() : CDialog(SplashTemplate(), nullptr) {
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("Zephkora"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The window is as large as its picture, whatever the dialog units come to with this font.
    setFixedSize(Picture().size());
}

void CSplashDlg::SetText(const QString& first, const QString& second) {
    m_first = first;
    m_second = second;
    // Paints before returning; update() would leave the new text waiting for the event loop.
    repaint();
}

QImage CSplashDlg::Picture() {
    QImage image(280, 210, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    QLinearGradient sky(0, 0, 0, 210);
    sky.setColorAt(0, QColor(66, 118, 196));
    sky.setColorAt(1, QColor(196, 202, 217));
    p.fillRect(image.rect(), sky);
    // A small wall of tiles, the program's emblem.
    const QColor tiles[] = {QColor(240, 216, 153), QColor(153, 240, 172), QColor(240, 153, 155),
                            QColor(153, 177, 240)};
    // The second row starts one colour later: (row + col) % 4 gives 0 1 2 3, then 1 2 3 0.
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 4; ++col)
            p.fillRect(40 + col * 52, 40 + row * 42, 46, 36, tiles[(row + col) % 4]);
    p.setPen(Qt::white);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(30);
    font.setBold(true);
    p.setFont(font);
    p.drawText(QRect(0, 122, 280, 50), Qt::AlignCenter, QStringLiteral("Zephkora"));
    return image;
}

void CSplashDlg::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // With WA_OpaquePaintEvent Qt does not clear the background, so this method must cover every
    // pixel.
    p.fillRect(rect(), Qt::white);
    p.drawImage(0, 0, Picture());
    // The version under the program's name.
    p.setPen(QColor(21, 37, 72));
    p.drawText(QRect(4, 178, width() - 8, height() - 180), Qt::AlignHCenter | Qt::AlignTop,
               m_first + '\n' + m_second);
}
