#pragma once
// The small pictures of the main window, drawn in code: the status bar's button images, the welcome
// pane's task icons and the caption bar's warning picture.

#include <QIcon>
#include <QPixmap>

// Status-bar images, 24 x 24: 0 first page, 1 previous, 2 next, 3 last, 4 normal window,
// 5 page overview, 6 full screen, 7 grid marks, 8 desktop overlay.
QIcon StatusBarIcon(int index);
// Welcome-pane task icons, 16 x 16: 0 new activity, 1 wizard, 2 folder, 3 download, 4 web page.
QIcon WelcomeTaskIcon(int index);
// The caption bar's picture.
QPixmap CaptionBarPicture();
