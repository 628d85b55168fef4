/*
 * Turns a handset and colour into one picture index, and paints the picture for an index on first
 * request, keeping it for later calls.
 */
#include "games/ChipPictures.h"

#include "games/Chip.h"

#include <QHash>
#include <QPainter>

#include <cmath>

int ChipPictureIndex(int handset, int colour) {
    if (handset < 1 || handset > 250 || colour < 0 || colour > 7)
        return 0;
    return colour * 250 + handset;
}

QImage ChipPicture(int index, int size, qreal ratio) {
    if (index < 0 || index >= kChipPictureCount)
        index = 0;
    size = std::max(size, 5);
    ratio = ratio > 0 ? ratio : 1.0;
    static QHash<quint64, QImage> cache;
    // The ratio is keyed in hundredths, so ratios that round alike share one picture.
    const quint64 key = (quint64(std::lround(ratio * 100)) << 40) | (quint64(size) << 16) | quint64(index);
    if (const auto found = cache.constFind(key); found != cache.constEnd())
        return *found;

    const int pixels = int(std::ceil(size * ratio));
    QImage picture(pixels, pixels, QImage::Format_RGB32);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::TextAntialiasing);
    if (index == 0) {
        const CChip blank;
        blank.DrawPlain(painter, 2, 2, size - 4);
    } else {
        // Undoes ChipPictureIndex: handset 250 in colour 1 is 500, and taking 1 off first gives
        // 499 % 250 + 1 = 250 and 499 / 250 = 1.
        CChip chip((index - 1) % 250 + 1, (index - 1) / 250);
        chip.Touch();
        chip.Draw(painter, 2, 2, size - 4, false);
    }
    painter.end();
    cache.insert(key, picture);
    return picture;
}
