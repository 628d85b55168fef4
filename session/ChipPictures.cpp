/*
 * Draws the pictures of chips and keeps them for reuse. ChipPictureIndex packs handset and colour
 * into one number, with 0 for the blank chip. ChipPicture unpacks it, has a temporary CChip draw
 * itself on a white square and stores the image under its index and geometry, so that an equal
 * request is answered without drawing.
 */
#include "session/ChipPictures.h"

#include "session/Chip.h"

#include <QHashFunctions>
#include <QPainter>

#include <cmath>
#include <unordered_map>

int ChipPictureIndex(int handset, int colour) {
    if (handset < 1 || handset > 250 || colour < 0 || colour > 7)
        return 0;
    // Handset 7 in colour 2 gives 507; ChipPicture gets them back as 506 % 250 + 1 = 7 and 506 /
    // 250 = 2.
    return colour * 250 + handset;
}

QImage ChipPicture(int index, int size, qreal ratio, QRect chip) {
    if (index < 0 || index >= kChipPictureCount)
        index = 0;
    size = std::max(size, 5);
    ratio = ratio > 0 ? ratio : 1.0;
    if (chip.isEmpty())
        chip = QRect(2, 2, size - 4, size - 4);
    struct Key {
        int index, size, ratio, x, y, side;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const {
            return qHashMulti(0, k.index, k.size, k.ratio, k.x, k.y, k.side);
        }
    };
    static std::unordered_map<Key, QImage, KeyHash> cache;
    // The ratio is rounded to hundredths, 1.25 becoming 125, so that the key compares whole
    // numbers.
    const Key key{index, size, int(std::lround(ratio * 100)), chip.x(), chip.y(), chip.width()};
    if (const auto found = cache.find(key); found != cache.end())
        return found->second;

    const int pixels = int(std::ceil(size * ratio));
    QImage picture(pixels, pixels, QImage::Format_RGB32);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::TextAntialiasing);
    if (index == 0) {
        const CChip blank;
        blank.DrawPlain(painter, chip.x(), chip.y(), chip.width());
    } else {
        CChip drawn((index - 1) % 250 + 1, (index - 1) / 250);
        drawn.Touch();
        drawn.Draw(painter, chip.x(), chip.y(), chip.width(), false);
    }
    painter.end();
    cache.emplace(key, picture);
    return picture;
}
