#pragma once
// What the activity document's mouse, keyboard, drop and mode handling needs of the main window,
// the session engine, the side panes and the desktop: help pages, the hook's cursor, the style
// cycling of the drawing tools, the context menus and mini toolbars, the search boxes of the panes,
// the chips of a running game, the Shift key, links, downloads and the special-character window.
// A document is handed the main window's host by the template that makes it; the plain host
// answers as a program without a main window and without a running session would, keeps nothing,
// and opens links and downloads for real.

#include "platform/Geometry.h"
#include "platform/Types.h"

#include <QString>
#include <QUrl>

class CZephkoraDoc;
class CSketchObject;
class CwImage;
class tile;

class CDocInputHost {
public:
    virtual ~CDocInputHost() = default;

    // --- main window ---
    virtual void ShowHelpPage(const QString& page) {}
    // The cursor number the desktop overlay's hook shows over other programs.
    virtual void SetHookCursor(int number) {}
    // The style steps of a drawing tool pressed again while it is active.
    virtual void CyclePenColour() {}
    virtual void CycleHighlighterColour() {}
    virtual void CycleShape() {}
    // The text-style gallery's last selected item.
    virtual int GetTextStyleSelection() const { return 0; }
    // Closes an open popup menu of the framework; true when one was open.
    virtual bool ClosePopupMenu() { return false; }
    // The tile context menu (with its mini toolbar), the drawing-object menu and the page's
    // background menu with its mini toolbar, at a point in screen coordinates.
    virtual void ShowTileMenu(CZephkoraDoc& document, const CPoint& screen) {}
    virtual void ShowObjectMenu(CZephkoraDoc& document, CSketchObject* obj, const CPoint& screen) {}
    virtual void ShowBackgroundMenu(CZephkoraDoc& document, const CPoint& screen) {}
    // The mini buttons beside a single selected tile and at the pointer for a drawing object.
    virtual void ShowTileMiniToolBar(CZephkoraDoc& document) {}
    virtual void ShowObjectMiniToolBar(CZephkoraDoc& document, const CPoint& screen) {}
    // The mini toolbar of a tile the text tool has just made (handwriting and tile shapes), and
    // its end when another mode is chosen, by any way (a key, the ribbon, the floating toolbar).
    virtual void ShowNewTileMiniToolBar(CZephkoraDoc& document, const CPoint& screen) {}
    virtual void CloseNewTileMiniToolBar() {}
    // The ribbon and the floating toolbar take the styles of the selected drawing objects.
    virtual void SyncStyleFromSelection(CZephkoraDoc& document) {}
    // The search boxes of the text-bank and image-bank panes, without showing the panes.
    virtual void SetBankSearchText(const QString& text) {}
    // The picture-aspect question for a picture just put on a tile (its previous file name given).
    virtual void AskPictureAspect(CZephkoraDoc& document, CwImage& picture, const QString& oldName) {}
    // The special-character window for the single selected tile; on OK the character is typed.
    // True when a character was typed (false without the window, or when it was cancelled).
    virtual bool InsertSpecialChar(CZephkoraDoc& document) { return false; }

    // --- session engine and side panes ---
    // A press, release and moves offered to the running game's chips (view coordinates for the
    // press, page coordinates for the release); true when a chip took it.
    virtual bool GrabChipAt(int x, int y) { return false; }
    virtual bool DropChipAt(int x, int y) { return false; }
    virtual bool IsChipGrabbed() const { return false; }
    virtual void OnChipHover(int x, int y) {}
    virtual bool OnRightButtonDown(int x, int y) { return false; }
    virtual bool OnRightButtonUp(int x, int y) { return false; }
    // The pointer is over a chip of a game whose chips can be dragged.
    virtual bool ShowsChipGrabCursor() const { return false; }
    // The index of the running game's current question in its result set; -1 when no game with a
    // result set runs.
    virtual int CurrentQuestionIndex() const { return -1; }
    virtual bool IsJoypadTextGameCurrent() const { return false; }
    // The text-bank pane lists the pupils' answers of the tile (all when none).
    virtual void ShowTextAnswers(tile* t) {}
    // A side-pane entry being dragged over the page.
    virtual bool IsPaneDragActive() const { return false; }
    virtual void EndPaneDrag() {}

    // --- desktop ---
    // A sound effect through the application (numbers from 100 are the activity's own sounds).
    virtual void PlaySound(int number, int volume, int pan, int frequency);
    // The Shift key as the keyboard reports it now.
    virtual bool IsShiftDown() const;
    // The yes/no question before a tile's link is opened; true for Yes.
    virtual bool ConfirmOpenLink(const QString& question);
    // Hands a checked link to the desktop; false when it could not.
    virtual bool OpenUrl(const QUrl& url);
    // Downloads an http or https address into a file; false when it failed or was cancelled. The
    // plain host shows nothing while it waits; the main window's shows the progress dialog.
    virtual bool DownloadToFile(const QString& url, const QString& file);
};

// Hands a checked link to the desktop, as the plain host does; false when it could not.
bool OpenUrlOnDesktop(const QUrl& url);

// The link of a tile as it may leave the program: an http, https or mailto address, or an
// existing local file that is not executable. Anything else gives an empty (invalid) address.
QUrl CheckedLinkUrl(const QString& link);
