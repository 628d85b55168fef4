// The counter badge that games draw on a tile: after a change of value it is drawn more opaque
// and fades to its resting look over 20 frames; a resting badge is one copy of its cached pixels.

#include "platform/drawing/Gradients.h"
#include "wall/Tile.h"

#include <QFont>
#include <QPainter>
#include <cstdlib>

// Turns a game's counter into text and paints it on the tile. DrawGameView is called once per
// frame: a new value starts a countdown in m_badgeFade, each drawn frame lowers it and recopies
// the pixels into m_badgeCache, and at zero the copy serves while the badge height stays the same.
// A value of 0 goes to TakeBadgeAway instead. In format 1, 123 reads 12.3; in format 2, 1205 reads
// 12.05.
QString tile::BadgeText(int value, int format) {
    switch (format) {
    case 0:
        return QString::number(value);
    case 1:
        return QString::number(value / 10) + QLatin1Char('.') + QString::number(std::abs(value % 10));
    case 2:
        return QString::number(value / 100) + QLatin1Char('.') +
               QStringLiteral("%1").arg(std::abs(value % 100), 2, 10, QLatin1Char('0'));
    default:
        return QString();
    }
}

void tile::ForgetBadge() {
    m_badgeValue = 0;
    m_badgeFade = 0;
    m_badgeRedraw = 0;
    m_badgeHeight = 0;
    m_badgeCache = QImage();
}

void tile::TakeBadgeAway() {
    // Read before the value is cleared; a second call in a row finds 0 and drops the flag again.
    m_badgeRedraw = m_badgeValue > 0 ? 1 : 0;
    m_badgeValue = 0;
    m_badgeFade = 0;
}

void tile::DrawGameView(QPainter& g, QImage& dc, int value, int format) {
    if (value == 0) {
        TakeBadgeAway();
        return;
    }
    const CRect badge = GetBadgeRect();
    const int x = badge.left;
    const int y = badge.top;
    const int bw = badge.Width();
    const int bh = badge.Height();
    const int pw = bh < 24 ? 1 : 2;

    if (value != m_badgeValue) {
        m_badgeFade = 20;
        m_badgeValue = value;
    }
    if (m_badgeFade <= 0 && m_badgeHeight == bh) {
        if (!m_badgeCache.isNull()) {
            g.save();
            // The cached pixels already hold the blended badge and what lay behind it, so they
            // replace the target instead of blending twice.
            g.setCompositionMode(QPainter::CompositionMode_Source);
            g.drawImage(x, y, m_badgeCache);
            g.restore();
        }
        m_badgeRedraw = 0;
        return;
    }
    m_badgeRedraw = 1;
    m_badgeHeight = bh;
    // A height change at rest arrives with 0 and must not go below it.
    if (m_badgeFade != 0)
        --m_badgeFade;
    m_badgeCache = QImage();
    if (bw <= 0 || bh <= 0)
        return; // a tile too small for a badge

    // Runs from 57 on the first frame (19 left) down to 0, so the outline's alpha falls from 249
    // to 192.
    const int a = 3 * m_badgeFade;
    const QRectF area(x, y, bw, bh);
    g.save();
    g.setRenderHint(QPainter::Antialiasing, false);
    g.fillRect(area, MakeLinearGradient(area, QColor(255, 255, a + 195, a + 195),
                                        QColor(255, 255, 140, a + 195), 70));
    QPen pen(QColor(0, 0, 0, a + 192), pw);
    pen.setJoinStyle(Qt::MiterJoin);
    g.setPen(pen);
    g.setBrush(Qt::NoBrush);
    // Inset so the pen's outer edge stays within the badge: a 2-pixel pen starts at x + 1 and
    // spans bw - 2.
    g.drawRect(QRectF(x + pw - 1, y + pw - 1, bw - pw, bh - pw));

    const QString text = BadgeText(value, format);
    if (!text.isEmpty()) {
        QFont font(QStringLiteral("Impact"));
        font.setPixelSize(std::max(1, bh * 2 / 3));
        g.setFont(font);
        g.setRenderHint(QPainter::TextAntialiasing, true);
        g.setPen(QColor(0, 0, 0, a + 192));
        g.drawText(area, Qt::AlignCenter | Qt::TextDontClip, text);
    }
    g.restore();

    // The copy is taken in the picture's own pixels, so the painter's transform is applied first.
    const QRect device = g.transform().mapRect(QRect(x, y, bw, bh));
    m_badgeCache = dc.copy(device);
}
