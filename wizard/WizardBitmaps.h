#pragma once
// The wizard's small pictures, drawn by the program itself: the word lists' thirteen cell icons
// (8350), the new-layout arrows (8351), the picture symbol (8352), and the quiz buttons' cross
// (188), arrows up and down (231, 232) and plus sign (233).

#include <QPixmap>

// The picture of a resource id; a null picture for an id the wizard does not have.
QPixmap WizardBitmap(int id);
