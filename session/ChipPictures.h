#pragma once
// Pictures of chips for lists: the picture of a handset with colour c (0..7) and number n
// (1..250) has the index c * 250 + n, and index 0 is a blank chip. Each picture is drawn by the
// chip's own drawing when first asked for, on white, with the chip 2 pixels in from the left and
// top and size - 4 pixels wide (or where a list asks), and kept for the rest of the run. The class
// register and the text bank show their chips from here.

#include <QImage>
#include <QRect>

// The number of chip picture indexes (0..2000).
constexpr int kChipPictureCount = 8 * 250 + 1;

// The picture index of a handset number and colour; 0 outside 1..250 or 0..7.
int ChipPictureIndex(int handset, int colour);
// The picture of an index (out of range: the blank chip) at size x size pixels, made for a device
// pixel ratio (its pixels are size x ratio, rounded up); chip is the chip's square in the picture
// (empty: 2 pixels in, size - 4 wide). Main thread only.
QImage ChipPicture(int index, int size, qreal ratio = 1.0, QRect chip = QRect());
