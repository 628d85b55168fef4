#pragma once
// The firmware update dialog's pictures, drawn by the program itself: the 200 x 200 status pictures
// (291 handsets up to date, 293 handsets being updated, 294 how to wake and reset handsets, 295
// insert the receiver, 296 the receiver being updated, 297 handsets that need the update) and the
// strip of six 16 x 16 state icons (298; the handset rows use the first three: red update needed,
// blue being updated, green up to date). Their captions are language texts.

#include <QPixmap>

// The picture of a resource id; a null picture for an id the dialog does not have.
QPixmap FirmwareBitmap(int id);
