#pragma once
// The activity document: the pages (walls) of one open activity, the current page, the
// interaction mode, the wizard settings, the pictures and sounds unpacked into a temporary folder
// of its own, the undo and redo stacks, and the short-lived state of drawing, dragging,
// animations and timed sequences.
//
// Sources: ZephkoraDoc.cpp (life cycle), ZephkoraDocSave.cpp (open and save),
// ZephkoraDocDraw.cpp (page drawing, status, navigation), ZephkoraDocUndo.cpp (recording, undo
// and redo), CustomSounds.cpp (the activity's own sounds).

#include "document/GameDisplay.h"
#include "document/PlayMode.h"
#include "document/SessionMode.h"
#include "document/VoteDoc.h"
#include "document/ZephkoraDocInput.h"
#include "platform/FileIdentity.h"
#include "platform/Geometry.h"
#include "platform/Types.h"
#include "services/CommandIds.h"
#include "wall/DrawMode.h"
#include "wall/WallDrawContext.h"
#include "wizard/WizardOpenMode.h"
#include "wizard/WizardSettings.h"

#include <QCursor>
#include <QImage>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <vector>

class CAnimation;
class CArchive;
class CPageThumbnails;
class CRecordSet;
class CSketchArea;
class CSketchGroup;
class CSketchObject;
class CUndo;
class CWall;
struct CSelectionFormat;
class CwImage;
class QIODevice;
class QPainter;
class tile;
struct ActivityContent;
class CDocStreamHost;
class CLiveDocuments;

// The document template's string: the activity files' extension is ".zkf".
extern const QString kActivityDocString;

class CZephkoraDoc : public CVoteDoc, public CZephkoraDocInput {
public:
    // The undo stack keeps at most this many records.
    static constexpr int kMaxUndo = 250;
    // Sounds carried by a file: tile sound bytes hold 100 + index, so index 155 is the last.
    static constexpr int kMaxSounds = 156;
    // The session's chip column beside the wall, and the margin above and below it.
    static constexpr int kSessionMarginX = 20;
    static constexpr int kSessionMarginY = 2;

    // Joins the hosts' list of living activities.
    explicit CZephkoraDoc(const CDocHosts& hosts);
    ~CZephkoraDoc() override;

    // --- CVoteDoc ---
    void OnRecordSetDeleted(CRecordSet* set) override;
    bool IsResultsDocument() const override { return false; }
    bool IsVoting() const override;
    bool IsActivityDoc() const override { return true; }
    // A game on the current page (ZephkoraDocSession.cpp). ask: from the start command, with the
    // game dialog; without, a page change restarts the running game. True when it started.
    virtual bool StartGame(int ask);
    // True when the game stopped; works without a receiver, which only misses the handset refresh.
    bool StopGame(int ask) override;

    // --- life cycle (ZephkoraDoc.cpp) ---
    bool OnNewDocument() override;
    void SetPathName(const QString& path, bool addToRecentFiles = true) override;
    // The path as SetPathName stores it: ".zkf" appended unless it ends in ".zkf" or ".ZKF".
    static QString WithActivityExtension(const QString& path);
    void OnCloseDocument() override;
    bool SaveModified() override;
    void MakeActivityId();
    // True when the caller must give up: the teacher kept the session running, or the game
    // refused to stop.
    bool ConfirmStopSession();
    void ClearUndoRedo();
    void ResetSequences();
    void CreateTempFolder();
    // The session engine's display state, through this document.
    void SetSessionMode(SessionMode mode);
    bool IsSessionMode(SessionMode mode) const;
    void RestoreSessionMode();
    // Mouse input is ignored for the next 1000 ms.
    void SuspendInput();
    bool IsInputSuspended() const;
    // Shows the banner message for five seconds while a session ticks on the document.
    void ShowOverlayMessage(const QString& text);

    // --- opening and saving (ZephkoraDocSave.cpp) ---
    bool OnOpenDocument(const QString& path) override;
    // Save and Save As; true when the activity was written (the zip container of its stream).
    bool OnFileSave();
    bool OnFileSaveAs();
    bool DoSave(const QString& path, bool replace = true) override;
    bool ReadDocument(QIODevice& file) override;
    bool WriteDocument(QIODevice& file) override;
    QString GetTitleFromPath(const QString& extension) const;
    void UpdateTitleFromPath();
    void EnsureExtension();
    void AddMediaFile(CwImage& picture);
    int LoadFileToBuffer(const QString& path);
    void WriteBufferToFile(const QString& path, int length);
    // True when the document was opened from a damaged file of which only a part could be read;
    // it opened as a new, untitled activity, never tied to that file.
    bool WasOpenedPartly() const { return m_bOpenedPartly; }

    // --- page drawing, status and navigation (ZephkoraDocDraw.cpp) ---
    // The page, and the frame of a running game, are drawn in the context their view gives: how
    // its main window and the lesson shown there want the page.
    void DrawPage(QPainter& dc, const CRect& target, const CWallDrawContext& context);
    void SetViewRect(const CRect& client);
    void RenderWallIfNeeded(const CWallDrawContext& context);
    void ComposeFrame(QPainter& dc, const CRect& wallRect, std::vector<std::unique_ptr<CAnimation>>& anims,
                      const CWallDrawContext& context);
    static void AddDirtyPair(QList<CRect>& list, const CRect& a, const CRect& b);
    void UpdateStatus();
    void RedrawNow();
    void LeavePage();
    void ApplyPageChange();
    void OnPageFirst();
    void OnPageLast();
    void OnPagePrevious();
    void OnPageNext();
    static QString LastDigitText(int n);
    static QString TwoDigitText(int n);
    // The current page: element m_nPage of m_pages.
    CWall* GetWall() const { return m_pWall; }
    int GetPageCount() const { return int(m_pages.size()); }
    CWall* GetPage(int index) const;

    // --- undo (ZephkoraDocUndo.cpp) ---
    void PushTextUndo(tile* t);
    void PushTileUndo(tile* t);
    void PushWallUndo();
    void PushWallPropUndo();
    void PushSelectUndo();
    void PushTileListUndo();
    void PushSketchListUndo(CSketchArea* layer);
    void PushSketchUndo(CSketchArea* layer);
    void PushSketchListsUndo();
    void PushSketchObjectsUndo();
    void TrimUndo();
    void ClearRedo();
    void DropNewestUndo();
    void OnEditUndo();
    void OnEditRedo();
    int GetUndoCount() const { return int(m_undo.size()); }
    int GetRedoCount() const { return int(m_redo.size()); }

    // --- the activity's own sounds (CustomSounds.cpp) ---
    void CompactSounds();
    // Adds a sound file; its sound number (100 + index), or -1 after the message.
    int ImportSoundFile(const QString& path);
    void PlayCustomSound(int index);
    int GetSoundCount() const { return int(m_soundFiles.size()); }
    // The display name of sound i; empty outside the list.
    QString GetSoundName(int index) const;

    // --- the ribbon's view of the document after an open (owned by the formatting commands) ---
    void SyncMarginSlider();
    void SyncRibbonToSelection();

    // ===== Text transforms and formatting (ZephkoraDocText.cpp, ZephkoraDocFormat.cpp) =========

    // The Insert key: the special-character picker for the one selected, shown tile; true when a
    // character was typed (the document is then modified).
    bool InsertSpecialChar();
    // The font the picker shows: the tile's, else the one the selection shares, else "Tahoma".
    QString SpecialCharFont() const;
    // Appends a character to the shown text of the one selected tile and refreshes; false when
    // there is no such tile.
    bool AppendSpecialChar(uint character);
    // The selection's formatting as the format tab shows it.
    CSelectionFormat SelectionFormat() const;

private:
    void RegisterTextCommands();
    void RegisterFormatCommands();
    // Runs one transform over the selection, then refreshes and marks the document modified.
    void TransformSelection(int (*transform)(CWall&));
    // Records the formatting, runs the change over the selection, updates the shades, refreshes
    // and marks the document modified.
    void FormatSelection(const std::function<void(CWall&)>& change);
    void OnFormatScheme();
    void OnFormatPicturePlacement();

public:
    // ===== end of text transforms and formatting ===============================================

    // ===== Interaction modes, mouse, keyboard and drops ==========================================
    // (ZephkoraDocModes.cpp, ZephkoraDocMouse.cpp, ZephkoraDocTools.cpp, ZephkoraDocKeys.cpp,
    // ZephkoraDocDrop.cpp). The view hands its events here with a painter on its client area and
    // the pointer in client coordinates.
    // Cursor set indexes (m_cursors): the resource cursors, then the system ones.
    enum CursorIndex : int {
        CursorTileHover = 0,  // 104
        CursorTile = 1,       // 1078
        CursorChipGrab = 2,   // 1283
        CursorTextDrag = 4,   // 1285
        CursorDrawing = 7,    // 1288
        CursorEraser = 8,     // 1289
        CursorRotate = 9,     // 1290
        CursorEraserHit = 10, // 1291
        CursorText = 11,      // 1292
        CursorTextTile = 12,  // 1293
        CursorArrow = 14,
        CursorLinkHand = 15,
        CursorSizeWE = 16,
        CursorSizeNS = 17,
        CursorSizeNESW = 18,
        CursorSizeNWSE = 19,
        CursorMove = 20,
    };

    void OnModeSelect();
    void OnModeTile(DrawMode mode);
    void OnModeObjectSelect();
    void OnModeDrawingTool(DrawMode mode);
    void OnModeText();
    void DeselectTileForTool();
    bool ClearDrawingSelection();
    void OnSetCursor(int x, int y) override;
    // The cursor chosen last (an index of m_cursors).
    int GetCursorIndex() const { return m_nCursor; }

    void OnLButtonDown(QPainter& dc, int x, int y) override;
    void OnLButtonUp(QPainter& dc, int x, int y) override;
    bool OnMouseDrag(QPainter& dc, int x, int y) override;
    void OnMouseHover(QPainter& dc, int x, int y) override;
    bool OnMouseMoveRight(QPainter& dc, int x, int y) override;
    void OnRButtonDown(QPainter& dc, int x, int y) override;
    void OnRButtonUp(QPainter& dc, int x, int y) override;
    void OnDoubleClick(QPainter& dc, int x, int y) override;
    bool FinishTileDrag(QPainter& dc, int x, int y);
    void DragTileMove(QPainter& dc, int x, int y);
    void DragTileResize(QPainter& dc, int x, int y);
    void DrawRubberBand(QPainter& dc, int left, int top, int right, int bottom);
    void ShowTrackPicture(QPainter& dc, tile* t);
    void UpdateSearchFromSelection();
    void ClearTileMarks();
    void PlayTileSound(int number, tile* t);

    void OnKey(QPainter& dc, UINT character, UINT keyCode) override;
    void RedrawSelectedTile(QPainter& dc);
    // The Delete key (ID_EDIT_CLEAR): removes the selected drawing objects.
    void OnEditClear();
    // Typed entry of the face text of the single selected tile, else of the tile just drawn out.
    void OnTileHandwriting();

    void OnDragOverText(QPainter& dc, const QString& text, int x, int y) override;
    void OnDropText(const QString& text, int x, int y) override;
    static bool IsImageLink(QString& text);
    bool DownloadUrlToFile(const QString& url, const QString& file);
    void ShowDropTarget(QPainter& dc, int column, int row, int width, int height);
    void DrawDropTarget(QPainter& dc);

private:
    void RegisterInputCommands();
    void RegisterKeyCommands();
    void SetModeCursor(int index);
    void LoadToolCursors();
    // The point relative to the page rectangle.
    CPoint ToPage(int x, int y) const { return CPoint(x - m_rcWall.left, y - m_rcWall.top); }
    bool PageHasWidth() const { return m_rcWall.Width() > 0 && m_rcWall.Height() > 0; }
    // The drawing layer under a view point (the tile's shown layer, else the wall's own) placed
    // over its owner's rectangle in view coordinates; its tile, when any, goes to *owner.
    CSketchArea* LayerAt(int x, int y, tile** owner = nullptr, CRect* ownerRect = nullptr);
    void RepaintTileOrPage(QPainter& dc, tile* t);
    void RedrawTileNow(QPainter& dc, tile* t);
    void PaintSelectedTileFrame(QPainter& dc);
    void ClickTileMode(QPainter& dc, tile* t);
    void MarkClick(QPainter& dc, tile* t);
    void ClickSelect(QPainter& dc);
    void OpenPendingLink();
    void ToolPress(QPainter& dc, int x, int y, tile* t);
    bool ToolDrag(QPainter& dc, int x, int y);
    // One move of a stroke: only the box around its newest points is drawn, over the page as it
    // was when the stroke began.
    void DrawStrokeTail(QPainter& dc, CSketchArea* layer);
    bool CanDrawTailOnTile(const tile* t, const CSketchArea* layer) const;
    bool ToolRelease(QPainter& dc, int x, int y);
    void ToolHover(QPainter& dc, int x, int y);
    bool ToolRightRelease(QPainter& dc, int x, int y);
    void TextToolPreview(QPainter& dc, int x, int y);
    bool TextToolBlock(int x, int y, CRect& cells) const;
    bool RubberBandRelease(QPainter& dc);
    bool IsTileAlive(const tile* t) const;
    tile* OwnerOfLayer(const CSketchArea* layer) const;
    void DropPictureFile(const QString& file, tile* t, int x, int y);
    CPoint ToScreen(int x, int y) const;

    int m_nCursor = CursorTile;
    bool m_bToolCursorsLoaded = false;
    CPoint m_ptLastDragOffset;
    // The resize handle of the single selected tile pressed last in object select: 0 none, 1..4
    // top, bottom, left, right side, 5..8 top-left, top-right, bottom-left, bottom-right corner,
    // 9 the move grip; it belongs to m_pHandleTile.
    BYTE m_nTileHandle = 0;
    tile* m_pHandleTile = nullptr;

public:
    // ===== end of interaction modes, mouse, keyboard and drops =================================

    // ===== Rearranging and revealing tiles, grid layout ==========================================
    // (ZephkoraDocArrange.cpp, ZephkoraDocGrid.cpp). The reveal commands only start a timed
    // sequence; the view's sequence timer advances it through StepSequences. One sequence runs at a
    // time. The grid commands change the current page's column and row counts and the tiles' cells.

    void StepSequences(QPainter& dc) override;
    // No sweep, peek run, random pick or shuffle is running.
    bool IsSequenceIdle() const;
    // Ends the running sequence on the current page at once, before another page is shown: the
    // sweeps and the shuffle make their remaining changes, the pick and the peek run stop.
    void EndSequences();
    void OnSelectAllTiles();
    void OnMarkRowByRow();
    void OnShowRowByRow();
    void OnPeekRun();
    void OnRandomPick();
    void OnShuffleTiles();
    // One grid command (an id above); every one but the grid marks records the page first.
    void OnGridCommand(UINT id);
    bool IsGridCommandEnabled(UINT id) const;
    void OnGridMargin();
    void OnGridMarks();

private:
    void RegisterArrangeCommands();
    void RegisterGridCommands();
    bool WallHasTile() const;
    bool IsGameWall() const;
    // Moves the random pick's highlight to the next tile in the target state; false when none.
    bool MovePickHighlight();
    // One tick of a row sweep: kind 0 show, 1 hide, 2 mark, 3 unmark. False while it waits.
    bool StepSweep(QPainter& dc, int kind, int32_t& row);
    // Changes the tiles of one row as sweep `kind` does; with a painter they animate. True when
    // a tile changed.
    bool SweepRow(QPainter* dc, int kind, int row);
    void StepPeekRun(QPainter& dc);
    void StepRandomPick(QPainter& dc);
    void StepShuffle(QPainter& dc);
    // Sorts the tile list; marks the document modified when the stored order changed.
    void SortTilesForRun();
    void PlaySoundPlain(int number);
    void PlaySoundPitched(int number, int row);
    void PlaySoundPanned(int number, int column);

    // The ticks each row sweep (by kind) and the random pick have waited for their next step.
    std::array<int, 4> m_sweepTicks{};
    int m_pickTicks = 0;

public:
    // ===== end of rearranging and revealing tiles, grid layout =================================
public:
    // ===== Pictures, the tile and drawing-object menus, notes, titles and copies ================
    // (ZephkoraDocPictures.cpp, ZephkoraDocTileMenu.cpp, ZephkoraDocNotes.cpp)
    // A picture file chosen by the teacher, copied into the temporary folder and loaded into the
    // picture, then the aspect question. False when nothing was chosen, the file does not decode
    // or its copy failed: the picture is then unchanged.
    bool OpenPictureFile(CwImage* picture);
    // The clipboard's picture, then the aspect question; false (nothing changed) without one.
    bool PastePictureInto(CwImage* picture);
    // The aspect question after a new picture; Cancel brings the previous file back.
    void AskPictureAspect(CwImage* picture, const QString& oldName);
    // The aspect question for a picture already in place; Cancel keeps its fit.
    void ChangePictureAspect(CwImage* picture);

    void OnTileShown();
    void OnTileMarked();
    void OnTileLocked();
    // which: 0 layout, 1 picture, 2 drawing of the face used by the marked face.
    void OnTileSameAsFace(int which);
    void OnTileRemove();
    void OnClearAnnotations();
    void OnObjectRemove();
    void OnObjectEdit();
    // The layer that Clear Drawing empties: the single selected tile's shown layer, else the
    // wall's own.
    CSketchArea* AnnotationLayer() const;

    void OnActivityNotes();
    // A title from the current page's kind and a counter of that kind, unused by open activities.
    void NameNewActivity();
    // A new activity document with copies of the source's pages, media and settings; null when
    // no document could be made.
    static CZephkoraDoc* DuplicateActivity(CZephkoraDoc& source);
    // Deletes every page, and every reference into them that the document keeps.
    void DeleteAllPages();

private:
    void RegisterTileMenuCommands();
    void RegisterNotesCommands();
    // After the aspect question on a new picture: a changed picture marks the activity
    // modified; a cancelled one gets its former fit back.
    void KeepFormerFit(CwImage* picture, const QString& oldName, int oldMode);

public:
    // ===== end of pictures, menus, notes, titles and copies ====================================
public:
    // ===== Picture commands and the clipboard ==================================================
    // (ZephkoraDocPictureCmds.cpp, ZephkoraDocClipboard.cpp, TileClipboard.cpp)

    // which: 0 face, 1 marked face, 2 cover of every selected tile; from a file or the clipboard.
    void OnSelectionPicture(int which, bool fromClipboard);
    void OnTileOpenPicture();
    void OnTileRemovePicture();
    void OnBackgroundPicture(bool fromClipboard);
    void OnRemoveBackgroundPicture();
    // The colour chosen in the background gallery; the same colour keeps the background picture.
    void OnBackgroundColour();
    void OnSetAsBackground();
    // A picture file, or the clipboard's picture, as a new free picture on the page's own
    // drawing, stepped down and right from the one before; null when none was made.
    CSketchObject* InsertFloatingPicture();
    CSketchObject* PasteFloatingPicture();
    void OnExportPagePicture();

    void OnEditCopy();
    void OnEditCut();
    void OnEditPaste();
    void OnPasteText();
    // The stored tile at its own cells, else at the first free block; null when none was placed.
    tile* OnPasteTile();
    void OnPasteTilePicture();

private:
    void RegisterPictureCommands();
    void RegisterClipboardCommands();
    void CopyToShownSide(tile* t, CwImage& picture);

public:
    // ===== end of picture commands and the clipboard ===========================================

    // ===== Tile sounds, shapes, order and links ==================================================
    // (ZephkoraDocTileCmds.cpp) The sound commands set one of the three sound numbers of the
    // selected tiles, the shape commands reshape the tile just drawn out, the sort commands give
    // the selected tiles (or all) their cells in text or number order, the link commands set and
    // clear the selected tile's link.
    // The built-in sound commands from ID_SOUND_DEFAULT and the shape commands from ID_NEW_TILE_SHAPE.
    static constexpr int kBuiltInSoundCommands = 22;
    static constexpr int kShapeCommands = 7;

    void OnSoundNumber(int number);
    void OnSoundFile();
    void OnNewTileShape(int shape);
    // byText: alphabetical, else numeric order.
    void OnSortTiles(bool byText);
    void OnLinkSet();
    void OnLinkRemove();
    bool CanSetLink() const;

private:
    void RegisterTileCommands();

public:
    // ===== end of tile sounds, shapes, order and links ===========================================
    // ===== The creation wizard (ZephkoraDocWizard.cpp) ============================================
    // Running the wizard on this document and taking over the pages it makes; Return to Wizard
    // (the activity reopened in the wizard with its word lists rebuilt from the tiles) and Convert
    // (into another kind), both on a copy in a new document so the activity itself stays as it was.

    void OnReturnToWizard();
    void OnConvert();
    // Runs the creation wizard on this document, opened the given way (reopening keeps the page's
    // look), starting at firstKind or, for None, at the wizard's own choice. True when it ended
    // with OK and its pages were taken over.
    bool CreateWithWizard(WizardOpenMode mode, WizardKind firstKind = WizardKind::None);
    // The second half of Return to Wizard, on the copy.
    void ReopenInWizard();
    // Convert: a copy of the source rebuilt through the wizard in convert mode; the copy closes
    // again when the wizard is cancelled. The copy, or null.
    static CZephkoraDoc* ConvertActivity(CZephkoraDoc& source);
    // Rebuilds the wizard's question and answer lists from the tiles of a page, unless it has
    // lists already.
    static void ReadWizardLists(CWall& wall, CWizardSettings& settings);

private:
    void RegisterWizardCommands();
    // Tells the teacher that the wizard cannot work on a page or record of a kind this version
    // does not know; true when it did (the command then stops).
    static bool RefuseUnknownKind(WizardKind page, WizardKind record);
    // The pages in order, for the wizard's readers.
    QList<CWall*> PageList() const;

public:
    // ===== end of the creation wizard ============================================================
    // ===== Pages and the page overview (ZephkoraDocPages.cpp) ===================================
    // Adding, duplicating and removing the current page; the overview of all pages as numbered
    // thumbnails, in which a click chooses a page, a double click opens it and a drag moves it.
    // Squared distance within which a dragged thumbnail's corner snaps to another's.
    static constexpr int kThumbSnap = 800;

    void OnPageAdd();
    void OnPageDuplicate();
    void OnPageRemove();

    // Draws the overview into the view's client rectangle r; rebuild renders every thumbnail
    // again. A window too small for thumbnails of 10 x 7 draws nothing. The page shown is drawn
    // at once; the others on the walls' threads, each shown (the views repainted) when it is
    // ready, a numbered white page until then. The thumbnails show the pages as the context shows
    // them.
    void DrawThumbnails(QPainter& dc, const CRect& r, bool rebuild, const CWallDrawContext& context);
    // Waits for every thumbnail on its way and keeps them (the views repaint with the next paint).
    void FinishThumbnails();
    // Whether every thumbnail asked for has arrived.
    bool ThumbnailsArrived() const;
    // Drops the thumbnails not yet begun and waits for those being drawn: afterwards every page
    // is this thread's again.
    void StopThumbnails();
    // Going back to the page: the thumbnails not yet begun are given up, those being drawn are
    // waited for, and no page is left waiting for its thumbnail.
    void EndThumbnails();
    // Every command that may change a page first takes the pages back from the thumbnails'
    // workers; those that only change how the window shows the activity leave them at work.
    bool ExecuteCommand(UINT id) override;
    // The cursor for the pointer at (x, y) of the overview (an index of m_cursors).
    int OverviewSetCursor(int x, int y) const;
    void OverviewLButtonDown(int x, int y);
    void OverviewDoubleClick(int x, int y);
    void OverviewDrag(QPainter& dc, int x, int y);
    void OverviewLButtonUp(int x, int y);
    // The page whose thumbnail holds the point; -1 for none.
    int OverviewThumbAt(int x, int y) const;

private:
    void RegisterPageCommands();
    CPageThumbnails& Thumbnails();
    static void DrawThumbnailPlaceholder(QPainter& g, const QRect& place, int number);
    // Inserts a page after the current one and shows it.
    void InsertPageAfterCurrent(std::unique_ptr<CWall> wall);
    // Drops every reference the document and the main window keep into a page that goes.
    void ForgetPage(const CWall* wall);
    // The page status and every view of the document, the overview included, at once.
    void RefreshPages();
    // Hands a game activity back to the creation wizard.
    void ReturnToWizard();
    // Removed pages stay alive, unseen, while the document lives: undo records find their walls
    // by identity, and a new page made at a freed address must never pass for one of them.
    std::vector<std::unique_ptr<CWall>> m_removedPages;
    // The overview's thumbnails on the way, and the pages whose thumbnail is drawn again.
    std::unique_ptr<CPageThumbnails> m_thumbnails;
    QSet<const CWall*> m_thumbsToDraw;

public:
    // ===== end of pages and the page overview ==================================================
public:
    // ===== Drawing-object commands (ZephkoraDocObjects.cpp) ======================================
    // The style commands restyle the selected drawing objects from the format tab's drawing
    // controls in object-select mode and can be undone; the order, group, align and distribute
    // commands, the conversions of a finished stroke and the recent colours record nothing.
    // The conversion commands from ID_CONVERT_STROKE_FIRST and the recent colours from
    // ID_RECENT_COLOUR_FIRST.
    static constexpr int kCandidateCount = 20;
    static constexpr int kRecentColourCount = 12;

    void OnObjectStyle(UINT id);
    bool IsObjectStyleEnabled(UINT id) const;
    // Shows the selection's style on the drawing controls: the first object's transparency, the
    // first fill, the first line's colour, width and dash style (0, -1, 0, 1.0 and 0 without).
    void SyncStyleFromSelection();
    void OnObjectOrder(UINT id);
    bool IsObjectOrderEnabled(UINT id) const;
    void OnObjectGroup();
    void OnObjectUngroup();
    // One of the four align or two distribute commands.
    void OnObjectAlign(UINT id);
    // Puts the context stroke's candidate of type code n in the stroke's place.
    void ConvertContextStroke(int n);
    void OnRemoveContextStroke();
    void ApplyRecentColour(int n);
    // The main window forgets the offered stroke and the recent-colour toolbar's object when
    // either has left its layer (undone, deleted); the layer keeps the object itself alive.
    void ForgetDepartedContexts();

private:
    void RegisterObjectCommands();
    CSketchObject* SingleSelectedObject() const;
    CSketchGroup* SingleSelectedGroup() const;
    bool IsLayerOfDocument(const CSketchArea* layer) const;
    // After a change of drawing objects: the tiles showing them and the page are drawn anew and
    // the activity is modified.
    void RefreshDrawing(const CSketchArea* layer = nullptr);

public:
    // ===== end of drawing-object commands ======================================================

    // ===== Handset games and session commands (ZephkoraDocSession.cpp) ===========================
    // Starting and stopping a game, the session's tick on this document, and the handsets
    // category's commands: the answers hidden, as totals or as chips, pausing, play variants, poll
    // snapshots and buttons, and the analysis of the set being voted on.
    // The play variants from ID_PLAY_MODE_FIRST.
    static constexpr int kPlayModes = 5;
    // The session's tick shows the game's status at most this often.
    static constexpr uint32_t kStatusIntervalMs = 250;

    void OnSessionTick() override;
    void UpdateReceiver() override;
    // A display mode of the running game, with its banner; totals and chips record the
    // page's question first when the answers were hidden.
    void OnShowAnswers(GameDisplay mode);
    void OnPause();
    void OnChangeView();
    void OnPlayMode(PlayMode mode);
    void OnSetPollButtons();
    // Records the page as the poll's question and opens the next one.
    void PollSnapshot();
    // The analysis of the set being voted on: 0 per question, 1 per pupil, 2 the class.
    void ShowVotedSetAnalysis(int view);
    // On a game wall, every page is recorded as its question before the game starts.
    void RecordQuizPages();
    // The set the game records the page's answers in, kept as the voted set of the document and
    // its page: on a page change the page's own set of the game's kind, or a new one named for the
    // page; on a start from the ribbon the teacher may carry on with the page's set of the same
    // game (resume), else every page lets go of its set and a new one is made. False when the
    // game records none.
    bool PrepareGameResultSet(bool resume);
    // The name of the next set this document makes: the title's start, the page of a many-paged
    // activity (a quiz's set holds all its pages), and a number no set of the session has taken.
    QString NextResultSetName();
    bool CanStartGame() const;
    // Every tile of the page loses its position number.
    static void ClearTileNumbers(CWall& wall);

private:
    void RegisterSessionCommands();
    // Hidden, totals and chips: enabled with a connected receiver, voting on a private game.
    bool AreAnswerViewsEnabled() const;
    // The pages as the session and the receiver keep them while a game runs.
    QList<CWall*> m_gamePages;
    uint32_t m_dwLastStatus = 0;

public:
    // ===== end of handset games and session commands =============================================

    // Fields, in the order of the document's data model.
    QImage m_bmpFrame;
    int32_t m_bShareDenied = 1;
    CPoint m_ptDrag{-1, -1};
    int32_t m_bDragUndoPending = 0;
    std::vector<std::unique_ptr<CUndo>> m_undo;
    std::vector<std::unique_ptr<CUndo>> m_redo;
    CRect m_rcWall;
    CRect m_rcView;
    std::array<QCursor, 21> m_cursors;
    CRecordSet* m_pVotedSet = nullptr;
    CWall* m_pWall = nullptr;
    std::vector<std::unique_ptr<CWall>> m_pages;
    int32_t m_nPage = 0;
    BYTE m_bRelaid = 0;
    BYTE m_bJustOpened = 0;
    DrawMode m_mode = DrawMode::Select;
    int32_t m_nSoundEvent = 1;
    int32_t m_bOverLink = 0;
    QString m_strLink;
    BYTE m_bImmediateDraw = 0;
    QString m_strActivityId;
    CSketchArea* m_pEditLayer = nullptr;
    BYTE m_bRenderWall = 0;
    int32_t m_bReorderDescending = 0;
    BYTE m_nReorderKey = 1;
    uint32_t m_dwBannerStart = 0;
    QString m_strBanner;
    CWizardSettings m_wizard;
    int32_t m_nPickState = 0;
    int32_t m_nPickSteps = 0;
    int32_t m_nPickDelay = 0;
    int32_t m_nPickArg = 0;
    int32_t m_nHideRow = -1;
    int32_t m_nMarkRow = -1;
    int32_t m_nShowRow = -1;
    int32_t m_nUnmarkRow = -1;
    int32_t m_nSwapsLeft = 0;
    int32_t m_nPeekIndex = -1;
    int32_t m_nPeekTicks = 0;
    int32_t m_nSwapArg = 0;
    CRect m_rcCellFrame;
    int32_t m_bCellFrame = 0;
    // The drop target's block framed last, so that an unchanged one is not drawn again.
    CRect m_lastFramedBlock{-1, -1, -1, -1};
    // Whether the paste under way took something from the clipboard.
    bool m_pasted = false;
    QImage m_bmpTool;
    // The page as it was when the stroke being drawn began: what a stroke's tail is drawn over.
    QImage m_bmpStrokeClean;
    // The part of the view the running mouse move drew on, when it drew nowhere else (the tail of
    // a stroke, or the tile a stroke is drawn on); empty when it may have drawn anywhere. The view
    // then shows only that part.
    CRect m_rcMoveDrawn;
    int32_t m_bDragPending = 0;
    int32_t m_bDragFloating = 0;
    int32_t m_bSnapshot = 0;
    CRect m_rcSnapshot;
    QList<CRect> m_presentRects;
    QList<CRect> m_restoreRects;
    QList<CRect> m_thumbRects;
    QImage m_bmpOverview;
    CRect m_rcOverview;
    CRect m_rcThumbDrag;
    int32_t m_nResultSetBase = 1;
    int32_t m_nThumbDrag = -1;
    BYTE m_nGrabHandle = 0;
    tile* m_pDragTile = nullptr;
    CPoint m_ptDown;
    BYTE m_bDragTileShown = 0;
    BYTE m_bNewDocument = 0;
    QString m_strTempFolder;
    QString m_strTitle;
    std::vector<std::unique_ptr<CAnimation>> m_anims;
    QStringList m_media;
    tile* m_pNewTile = nullptr;
    BYTE m_bAspectAsked = 0;
    BYTE m_nAspectChoice = 0;
    CPoint m_ptGrabOffset;
    int32_t m_bDragMoved = 0;
    QStringList m_soundNames;
    uint32_t m_dwInputGuard = 0; // when input was last suspended
    bool m_bInputGuardArmed = false;
    QStringList m_soundFiles;

    // Every activity document alive with this one's hosts (this one too), in order of
    // construction; none once their list has gone.
    const QList<CZephkoraDoc*>& LivingActivities() const;

private:
    friend class CLiveDocuments;
    // The list of living activities went before this document: it leaves none.
    void ListGone() { m_liveList = nullptr; }
    // True when a living activity of this one's hosts has this title (without its extension).
    bool IsTitleOpen(const QString& title) const;
    // Logs a new activity; false when the active activity's running session is kept and the new
    // one must not start.
    bool MayStartNewActivity() const;
    // Names the document as a new activity: the untitled text and the next number no open
    // activity has, made its path as for every new activity.
    void TakeNewActivityName();
    void RegisterCommands();
    // Moves the stored content between the document and a stream's content record.
    void TakeContent(ActivityContent& content);
    void GiveContent(ActivityContent& content);
    // The archive stream into "raw.dat" and packed into the activity file as it is written; false
    // (after a message) when either failed, with the document still modified and its undo kept.
    bool SaveAndPack(const QString& target);
    // Writes the archive stream in memory (kept in *stream) and once into "raw.dat", checked
    // against its length: a write cut short by a full disk or a size limit can go unnoticed
    // otherwise. Clears the modified flag when done.
    bool WriteStream(const QString& raw, QByteArray& stream);
    // The archive stream of the document, through ar or in memory; false when a part could not
    // be stored.
    bool BuildStream(CArchive& ar);
    bool BuildStream(QByteArray& stream);
    // Reads an archive stream held in memory, as the framework's open reads a file.
    bool OpenStream(const QByteArray& stream);
    // The two halves of an open: the file read into the document, then the document made ready
    // to be shown (its first page, mode and title).
    bool OpenActivityFile(const QString& path, const QString& fileName);
    bool FinishOpen();
    // Writes bytes to a target through a temporary file beside it, renamed over it only when
    // every byte was written; false (the target untouched) otherwise.
    static bool WriteIntoPlace(const QByteArray& bytes, const QString& target, QString* reason);
    void ReportSaveFailure(const QString& path, const QString& reason);
    void MediaCopyFailed(const QString& copy);
    void OnSaveFailed(const QString& path) override;
    // Asks where to save, offering path; on true path is the name chosen. The file written is that
    // name, or with the activity's extension added when withExtension.
    bool ChooseSavePath(QString& path, bool withExtension);
    // Whether the activity may be put in place of the file target, which a partly read activity
    // asks itself; true when there is no such file.
    bool MayReplace(const QString& target);
    // After a save: the file a partly read activity came from is forgotten once no name leads to
    // it any more (the save put the activity in its place).
    void ForgetReplacedSource();
    // Deletes what the document made in its temporary folder, then the folder.
    void RemoveTempFolder();
    void AppendPage(std::unique_ptr<CWall> wall);
    void ApplyUndo(std::vector<std::unique_ptr<CUndo>>& from, std::vector<std::unique_ptr<CUndo>>& to);
    void Push(std::unique_ptr<CUndo> record);

    // The list this document joined, while it lasts.
    CLiveDocuments* m_liveList = nullptr;
    std::unique_ptr<CDocStreamHost> m_streamHost;
    bool m_bTempFolderMade = false;
    bool m_bOpenedPartly = false;
    // The file a partly read activity came from, until the activity is saved in its place under
    // its last name: it holds more than the activity, and no save replaces it without saying so.
    CFileIdentity m_partReadSource;
    // The path the open hands over next is not taken: the document is named as a new activity.
    bool m_bNameAsNewActivity = false;
    // The open's failure was already told to the teacher by the reader.
    bool m_bReadRefused = false;
    qint64 m_streamBytes = -1;
    // Set when a picture could be read but its copy for the save could not be written: the save
    // is then incomplete and must not replace the previous file.
    bool m_bMediaCopyFailed = false;
    // Where ComposeFrame drew the cell frame and the dragged tile last.
    CRect m_rcLastCellFrame;
    CRect m_rcLastDrag;
    // The context the view drew the page in last, as it gave m_rcView: the page the document
    // draws again itself (a drag's snapshot, a drop frame taken away) looks as the view showed it.
    CWallDrawContext m_viewContext;
};
