#pragma once
// The game dialog's pictures, drawn by the program itself: one 67 x 67 icon per game type, kept
// side by side in one strip in the games' order (the game at index t from x = 67 * t), and the picture of the
// start button.

#include "document/GameType.h"

#include <QPixmap>

constexpr int kGameIconSize = 67;
constexpr int kGameIconCount = kGameTypeCount;

// The strip of the twenty icons, 1340 x 67.
const QPixmap& GameIconStrip();
// One game type's icon out of the strip; a null picture for None or a number no game has.
QPixmap GameIcon(GameType type);
// The start button's picture.
const QPixmap& GameStartPicture();
