#pragma once
// The game dialog's pictures, drawn by the program itself: one 67 x 67 icon per game type 0..19,
// kept side by side in one strip (type t from x = 67 * t), and the picture of the start button.

#include <QPixmap>

constexpr int kGameIconSize = 67;
constexpr int kGameIconCount = 20;

// The strip of the twenty icons, 1340 x 67.
const QPixmap& GameIconStrip();
// One game type's icon out of the strip; a null picture outside 0..19.
QPixmap GameIcon(int type);
// The start button's picture.
const QPixmap& GameStartPicture();
