#pragma once
// Pictures of the ribbon's image strips. The strips are addressed as the builders address them (a
// strip number and an index into it); each picture comes from the freedesktop icon theme when the
// theme has a fitting icon and from the program's own drawings otherwise, so no control is ever
// left with an empty square.

#include <QIcon>
#include <QString>

// The strips the ribbon uses.
constexpr int kStripActivitySmall = 125;
constexpr int kStripActivityLarge = 126;
constexpr int kStripHandsetsSmall = 166;
constexpr int kStripHandsetsLarge = 162;
constexpr int kStripAppMenuSmall = 124;
constexpr int kStripAppMenuLarge = 123;
constexpr int kStripTabButtons = 172;

// Points the icon lookup at the system's theme folder and the theme the ribbon was drawn for, so
// the pictures do not depend on the desktop the program runs on. Safe to call more than once.
void InitRibbonIconTheme();

// Where the picture of a strip's index comes from: "theme:<name>" or "own:<file>".
QString RibbonIconSource(int strip, int index);
// The picture; never null (an index the table lacks gets the program's generic picture).
QIcon RibbonIcon(int strip, int index);
// The picture of a command that has no image of its own (quick-access and mini toolbars).
QIcon RibbonFallbackIcon();
// The application button's picture.
QIcon RibbonAppButtonIcon();
