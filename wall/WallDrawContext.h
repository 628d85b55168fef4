#pragma once
// What a drawing of the wall depends on besides the wall, filled by whoever asks for the drawing
// from what it knows: the view and the overview from their main window and the lesson shown there;
// a picture of a page apart from both (the upload's thumbnail, the printed worksheet, the dialogs'
// previews, a gallery, a benchmark) shows the page alone, as Plain() draws it: no game, no overlay.
struct CWallDrawContext {
    // No handset game is shown: a page that shows its grid shows the grid marks.
    bool sessionIdle = true;
    // The game shown hangs the chips below their tiles, down to the wall's bottom edge.
    bool chipsHangBelowTiles = false;
    // The main window is the desktop overlay: the page's background is the overlay grey
    // (CWall::kOverlayGrey, wall/Wall.h), which the window makes see-through.
    bool desktopOverlay = false;
    // Text of scripts beyond U+0530 is drawn in the font with the wide character set, on a system
    // whose fonts need it (the application's answer, fixed once it has started; never here, where
    // fontconfig falls back glyph by glyph).
    bool wideScriptFont = false;

    // No game shown, no overlay.
    static constexpr CWallDrawContext Plain() { return {}; }
};
