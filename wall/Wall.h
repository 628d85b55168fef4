#pragma once
// One page of an activity: a grid of up to 40 x 40 cells on which tiles lie, with a background
// (colour, style, optional picture), a drawing layer of its own, the scheme that styles new tiles,
// the editor's tile and drawing-object selections, the chips that games put on free cells, and the
// links that polls, quizzes and games keep with the page.
//
// Drawing keeps two off-screen buffers: the background layer (colour or style, picture, drawing
// layer, grid marks), rendered only when asked, and the wall layer (background plus tiles), to
// which single tiles repaint. Each tile keeps one cached render per side.

#include "platform/Geometry.h"
#include "platform/Types.h"
#include "wall/Colour.h"
#include "wall/DrawMode.h"
#include "wall/GridStyle.h"
#include "wall/Image.h"
#include "wall/Scheme.h"
#include "wall/Tile.h"
#include "wall/TileStore.h"
#include "wall/UnmadeTiles.h"
#include "wall/WallDrawContext.h"
#include "wall/WizardKind.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class CWallChip;
class CRecord;
class CRecordSet;
class CSketchArea;
class CSketchObject;
class QPainter;

// How pupils name a tile on their handsets during a poll, and so which key tag each tile shows.
enum class CoordinateMode : int32_t {
    Number = 0,    // the tile's position number
    Letter = 1,    // one letter per numbered tile
    ColumnRow = 2, // a column letter and a row letter per tile (the wall gives them out)
};

class CWall {
public:
    static constexpr int kMaxGrid = 40;
    static constexpr int kCellStride = 41;
    static constexpr int kCellCount = kCellStride * kCellStride;
    // The overlay grey that the main window makes see-through in desktop-overlay mode.
    static constexpr COLORREF kOverlayGrey = RGB(127, 126, 127);
    // Fixed font sizes are given at this wall size.
    static constexpr int kReferenceWidth = 1350;
    static constexpr int kReferenceHeight = 800;

    CWall();
    explicit CWall(const QString& folder);
    // Builds an empty wall without a drawing layer, then copies the source.
    CWall(const CWall& source);
    CWall& operator=(const CWall&) = delete;
    ~CWall();

    // --- life cycle ---
    // An empty 1 x 1 free wall; the old tiles stay alive in the spare list.
    void Reset();
    void InitFromWizard(WizardKind kind, const CScheme* scheme);
    // Deep copy: tiles, drawing layer, scheme, colour, background picture.
    void CopyFrom(const CWall& source);

    // --- tiles ---
    // A new tile at that place, styled by the wall's scheme. The place is not checked.
    tile* AddTile(int column, int row, int columnSpan, int rowSpan);
    // Appends a tile made elsewhere (a reader, an undo record); the wall takes it over.
    tile* AppendTile(std::unique_ptr<tile> t);
    tile* AppendTile(TileStore::Handle t);
    // Tiles read in a run: about that many come next, each made with MakeTileInRun, filled and
    // appended (or dropped when it could not be read).
    void ExpectTiles(qsizetype count) { m_tileStore.ExpectMore(count); }
    TileStore::Handle MakeTileInRun() { return m_tileStore.MakeInBlock(); }
    // The tiles in list order. A wall given tiles still to be made (SetUnmadeTiles) makes them the
    // first time it is asked for them, on whichever thread asks.
    QList<tile*>& Tiles() {
        if (!m_tilesMade.load(std::memory_order_acquire))
            MakeTiles();
        return m_tileList;
    }
    const QList<tile*>& Tiles() const { return const_cast<CWall*>(this)->Tiles(); }
    // Gives a wall without tiles the records of its tiles, to be made when first asked for.
    void SetUnmadeTiles(std::unique_ptr<CUnmadeTiles> tiles);
    // Calls use with the tiles still to be made, and gives true, when there are any: a writer can
    // store them as they are without making them.
    bool UseUnmadeTiles(const std::function<void(const CUnmadeTiles&)>& use) const;
    int GetTileCount() const;
    tile* GetTile(int index) const;
    tile* GetTileAt(int column, int row) const;
    tile* FindTileAt(int column, int row, int& index) const;
    tile* GetTileAtOrigin(int column, int row) const;
    tile* FindTileByCode(int code) const;
    // The answer options of a question page: the role code of the last tile coded 20..25, minus
    // 19; 1 when there is none.
    int GetOptionCount() const;
    tile* TileFromPoint(int x, int y) const;
    int CountNumberedTiles() const;
    // Whether a tile is in a state: 1 shown and unmarked, 2 shown and marked, 3 hidden.
    static bool IsTileInState(const tile* t, int state);
    int CountTilesByState(int state) const;
    bool SelectNextTile(int state, int group);
    tile* GetSingleSelectedTile() const { return m_selectedTiles.size() == 1 ? m_selectedTiles[0] : nullptr; }
    bool IsTileSelected(const tile* t) const;
    void SortTiles();
    void ShuffleTiles();
    void SwapTilePositions(tile* a, tile* b);
    void SwapTileChips(tile* a, tile* b);
    void SetCoordinateMode(CoordinateMode mode);
    void DetachAllTiles();
    void SetGradient(BYTE gradient) { m_gradient = gradient; }
    void SetGridVisible(int flag) { m_showGrid = flag; }
    void SetPreviewFlag(bool flag) { m_preview = flag ? 1 : 0; }
    int GetColumnCount() const { return m_columns; }
    int GetRowCount() const { return m_rows; }
    WizardKind GetType() const { return m_type; }
    void SetType(WizardKind type) { m_type = type; }
    // The chips lying on cell (column, row); null outside the 41 x 41 table.
    QList<CWallChip*>* GetCellChips(int column, int row);

    // --- building walls for the activity wizard ---
    void SetMediaFolder(const QString& folder) { m_folder = folder; }
    bool IsType(WizardKind type) const { return m_type == type; }
    // The preview's animation step, 0 on a new wall; the preview advances it in place.
    int32_t* GetAnimationCounter() { return &m_animationCounter; }
    // toggle 0: t becomes the only selected tile; else t joins or leaves the selection.
    void SelectTile(tile* t, int toggle);
    // An empty grid of columns x rows 1 x 1 tiles in reading order (tile r * columns + c at (c, r)),
    // type 0. False, and nothing changed, when a count lies outside 1..40.
    bool SetBlankGrid(int columns, int rows);
    // Deletes the tiles taken off the wall (DetachAllTiles keeps them alive for undo).
    void FreeSpareTiles();
    // Deletes the tiles on the wall at once: tiles a generator made and dropped within one
    // generation (a word-search size, a crossword attempt). The spare list, holding the wall's
    // earlier tiles, stays as it is.
    void DeleteAllTiles();
    // Inverts a flag of the tile covering that cell; nothing when no tile covers it.
    void ToggleTileMarkedAt(int column, int row);
    void ToggleTileShownAt(int column, int row);
    // A new free page: no tiles, 24 x 18 cells, white, no gradient, styled by drawn (a scheme of
    // the application's list; null keeps the present one) with plain shape, automatic font size
    // and plain face and marked-face edges. The variant without argument draws from the built-in
    // schemes.
    bool ResetToEmpty();
    bool ResetToEmpty(const CScheme* drawn);
    // --- colours and schemes ---
    void ApplyScheme(const CScheme* scheme);
    void UpdateBackgroundShades();
    void UpdateAllShades();

    // --- text exports ---
    void GetTileListText(QString& out, const QString& separator);
    void GetOpinionText(QString& out) const;
    void GetQuestionText(QString& out) const;
    void GetPairText(QString& out);
    void GetGridText(QString& out) const;

    // --- grid styles ---
    gridstyle ChooseGridStyle(int column, int row) const;
    int ScoreGridStyle(int column, int row, const gridstyle& style, const tile* t) const;

    // --- rendering: background layer and buffers (wall/WallRender.cpp) ---
    // Every drawing of the background is given its context: the overlay grey in place of the
    // page's colours over the desktop, and the grid marks only while no game is shown.
    // Both buffers at the rectangle's size; the wall layer filled black (overlay grey in overlay
    // mode), the background layer black. Buffer pixel (0, 0) is the rectangle's top-left corner.
    // The buffers hold ratio device pixels per logical pixel (the screen's device pixel ratio);
    // tile renders follow the same ratio.
    // The tiles' text follows the context's font rule for wide scripts; their renders are made
    // again when it changes.
    // paintedNext is what the caller paints over next, in the same drawing and context: the
    // background there by RenderToDC(paintedNext), the wall there by BlitBuffer and DrawTiles.
    // When it is the whole rectangle, the buffers are not filled first where that painting covers
    // every pixel.
    void CreateBuffers(const CRect& r, const CWallDrawContext& context, qreal ratio = 1.0,
                       const CRect& paintedNext = CRect());
    qreal PixelRatio() const { return m_pixelRatio; }
    // Draws the background layer into its buffer.
    void RenderToDC(const CRect& r, const CWallDrawContext& context);
    // Whether DrawBackground paints every pixel of its rectangle opaque, whatever lay there.
    bool BackgroundCoversAll(const CWallDrawContext& context);
    // Copies the background layer into r, leaving out the places of the tiles when they fill the
    // grid laid out in r one each: DrawTiles, which follows, covers every tile's place whole.
    void BlitBuffer(QPainter& target, const CRect& r) const;
    // True when the tiles' places are the cells of the grid laid out in r, every cell taken by
    // exactly one tile.
    bool TilesFillGrid(const CRect& r) const;
    // Gives up both buffers, the tiles' renders and the pictures decoded from their files: all that
    // the next drawing makes again.
    void ReleaseBuffers();
    void DrawBackground(QPainter& g, const CRect& r, const CWallDrawContext& context);
    // Its parts: the colours, pattern or picture (the overlay's grey where overlay); the selection
    // frames and grid marks drawn over the page's drawing layer. shown, when not empty, is all of r
    // that g draws (a band of the page).
    void DrawBackgroundFill(QPainter& g, const CRect& r, bool overlay, const QRect& shown = QRect());
    void DrawBackgroundMarks(QPainter& g, const CRect& r, const CWallDrawContext& context);
    // Draws the background layer into its buffer in bands of rows side by side on the wall's
    // threads; false, having drawn nothing, where it must be drawn whole.
    bool DrawBackgroundInBands(const CRect& r, const CWallDrawContext& context);
    // The rows of a width x height background buffer that DrawBackgroundInBands draws each with
    // a painter of its own, the dearest first.
    std::vector<QRect> BackgroundParts(int width, int height) const;
    // The background layer shows selection frames of the page's own drawing objects, or must now:
    // a page drawing renders it again so the frames follow the selection.
    bool BackgroundShowsSelection() const;
    // shown, when not empty, is all of r that g draws: the cells elsewhere are left out.
    void DrawGradient(QPainter& g, const CRect& r, const QRect& shown = QRect());
    // Cell (n, r) of the grid in rectangle rect, with integer edges (product before division).
    CRect CellRect(const CRect& rect, int column, int row) const;

    // --- tile painting (wall/TilePaint.cpp) ---
    // Renders the shown side into its cache when stale and, with blit, copies it to the target at
    // the tile's rectangle; then the position number or the preview cross on the target. source
    // (may be null) holds the pixels behind the tile at (sx, sy); else the background buffer.
    void PaintTile(QPainter& target, tile* t, int blit, DrawMode mode, const QImage* source = nullptr,
                   int sx = 0, int sy = 0);
    // kept, when not empty, is the only part whose pixels are used (tile pixels): the text is
    // clipped to it, so that only its glyphs there are drawn.
    void DrawTileText(QPainter& g, tile* t, const QRect& kept = QRect());
    void DrawTileCover(QPainter& g, tile* t);
    // The position number badge chosen by the coordinate mode (number, letter, column and row).
    void DrawTileNumber(QPainter& g, const tile* t) const;
    static const QImage& LinkSymbol();

    // --- the page overview's thumbnail (wall/WallThumbnail.cpp) ---
    // The pictures of a page drawn as the page shows in the context given (its grid marks while no
    // game is shown), never in the overlay grey.
    // Draws the wall at 640 x 480 and scales it into a width x height thumbnail with a black
    // frame and the page number. It lays the wall out for that size: the page drawing lays it out
    // again afterwards.
    void RenderThumbnail(QPainter& dc, int width, int height, int number, const CWallDrawContext& context);
    // The framed thumbnail without its number, as RenderThumbnail draws it. It touches this wall
    // only, so walls can be drawn so on several threads at once; afterwards the wall keeps none of
    // what the drawing made (buffers, tile renders, decoded pictures).
    QImage RenderThumbnailPicture(int width, int height, const CWallDrawContext& context);
    // Keeps a framed thumbnail (from RenderThumbnailPicture) as the wall's, numbered.
    void SetThumbnail(const QImage& framed, int number);
    // Numbers the kept thumbnail again, for a page that moved.
    void NumberThumbnail(int number);
    const QImage& GetThumbnailBitmap() const { return m_thumbnail; }
    // The wall alone, drawn the same way, scaled to width x height: no frame, no number, and the
    // overview's thumbnail is left as it was.
    QImage RenderPicture(int width, int height, const CWallDrawContext& context);
    // Draws the wall at the thumbnails' rendering size into m_thumbnailWork.
    void RenderWorkImage(const CWallDrawContext& context);
    bool IsThumbnailSize(int width, int height) const;
    // The page number the thumbnail shows.
    int GetThumbnailNumber() const { return m_thumbnailNumber; }

    // --- layout, fonts and redraw (wall/WallLayout.cpp) ---
    void LayoutTiles(const CRect& r);
    void InvalidateTiles();
    // Fits the tiles' texts and sizes their fonts for the wall laid out in r; the pictures of the
    // tiles whose render is out of date are read from their files meanwhile.
    void ScaleTileFonts(const CRect& r);
    // The same, with alongside() run on the calling thread meanwhile: work that touches no tile's
    // text or picture, such as making the buffers and drawing the background.
    void ScaleTileFonts(const CRect& r, const std::function<void()>& alongside);
    // Paints every tile in a drawing mode (DrawMode); in object select the selected tiles' frames
    // go over them.
    void DrawTiles(QPainter& g, const CRect& r, DrawMode mode);
    // The frame of a selected tile drawn by one of its layers (handles when it is the only one).
    void DrawTileFrame(QPainter& g, tile* t, CSketchArea* layer, bool handles);
    // How far a tile's frame with its handles and grip reaches beyond the tile.
    static constexpr int kTileFrameReach = 12;
    int RedrawTile(QPainter& dc, const CRect& r, tile* t, int deferred, DrawMode mode);
    void RedrawTiles(QPainter& dc, const CRect& r, tile* edited, int deferred, DrawMode mode);
    // Draws a laid-out tile again only in the rows of box (view coordinates): its render, the page
    // buffer and dc there, the same pixels as drawing it whole; shown is set to the part drawn.
    // False, with nothing drawn, when only a whole drawing will do (no valid render of the tile at
    // its size, another pixel ratio, or a mode whose marks go into the render).
    bool RedrawTilePart(QPainter& dc, tile* t, const QRect& box, DrawMode mode, QRect* shown);
    // The page drawing's wall layer: BlitBuffer and DrawTiles into the wall buffer (the grid laid
    // out in r, view coordinates). When the buffer took every tile's render that way last time and
    // neither it nor any render has changed since, it shows the page already and is left as it is.
    void PaintWallLayer(const CRect& r, DrawMode mode);
    // The chips on the tiles (below them where the context's game hangs them there) and on the
    // free cells.
    void LayoutAllChips(const CRect& r, bool small, const CWallDrawContext& context);
    void LayoutChips(bool column, const QList<CWallChip*>& chips, const CRect& r, bool small);
    void DrawFocusFrame(QPainter& dc) const;
    void DrawDropHighlight(QPainter& dc, const CRect& r) const;
    // The wall pixel at the buffers' top-left corner.
    CPoint BufferOrigin() const { return m_bufferOrigin; }
    // The grid size the painters use: 1..40, whatever a damaged file gave.
    int GridColumns() const { return std::clamp(int(m_columns), 1, kMaxGrid); }
    int GridRows() const { return std::clamp(int(m_rows), 1, kMaxGrid); }

    // Fields, in the order of the wall's data model.
    QString m_folder;
    int32_t m_columns = 1;
    int32_t m_rows = 1;
    WizardKind m_type = WizardKind::None;
    int32_t m_extraValue = 0;
    QString m_extraText;
    // The tiles taken off the wall but kept alive. Like the tiles (Tiles()) they point into the
    // wall's tile store, which owns every tile once: add tiles only through AddTile/AppendTile.
    QList<tile*> m_spareTiles;
    QList<tile*> m_selectedTiles;            // not owned
    QList<CSketchObject*> m_selectedObjects; // not owned
    CwImage m_background;
    QImage m_backgroundBuffer;
    QImage m_wallBuffer;
    CScheme m_scheme;
    int32_t m_buffersStale = 1;
    std::unique_ptr<CSketchArea> m_sketch;
    BYTE m_gradient = 0;
    CColour m_colour;
    CColour m_darkShade;
    CColour m_lightShade;
    int32_t m_showGrid = 0;
    int32_t m_modeGrid = 0;
    tile* m_focusTile = nullptr;
    QImage m_thumbnail;
    QImage m_thumbnailFramed; // m_thumbnail without its number
    QImage m_thumbnailWork;
    int32_t m_thumbnailWidth = 0;
    int32_t m_thumbnailHeight = 0;
    int32_t m_thumbnailNumber = 0;
    CoordinateMode m_coordinateMode = CoordinateMode::Number;
    // The chips lying in each grid cell rather than on a tile (not owned), made when a game first
    // asks for a cell: a wall that never holds chips keeps none of its cells.
    using ChipCells = std::array<QList<CWallChip*>, kCellCount>;
    std::unique_ptr<ChipCells> m_cells;
    BYTE m_preview = 0;
    QStringList m_questionCodes;
    QByteArray m_questionCodeLengths;
    CRecord* m_record = nullptr;       // not owned
    CRecordSet* m_recordSet = nullptr; // not owned
    int32_t m_repaintPending = 0;
    int32_t m_animationCounter = 0;

private:
    // Deletes the tiles of the list (the wall's or its spare list) and empties it.
    void DeleteTilesOf(QList<tile*>& list);
    void SelectOnly(tile* t);
    bool IsRingLayout() const;
    int SortKey(const tile* t, bool ring) const;
    void PaintTileSide(QPainter& g, tile* t, int w, int h, const QImage* source, int sx, int sy,
                       const QRect& kept = QRect());
    // The link symbol in the tile's corner of its render (g in tile pixels).
    void PaintLinkSymbol(QPainter& g, tile* t);
    // Renders the shown side into its cache (background, shape, text, marks, link) and marks the
    // cache valid; nothing is drawn on any target.
    void RenderTileCache(tile* t, DrawMode mode, const QImage* source, int sx, int sy);
    // Whether the render of t starts by copying the background behind it over every pixel.
    bool BackgroundCoversRender(const tile* t, const QImage* source, int sx, int sy) const;
    // Renders every stale tile side over the background buffer, on several threads, before the
    // painting loop copies them (the loop would render them one after another). place(t), when
    // given, is called for each tile on the thread that rendered it.
    void RenderStaleTiles(DrawMode mode, const std::function<void(tile*)>& place = {});
    // The cells the tiles take, each tile where the layout puts it; -1 when two share one or a tile
    // lies off the grid or elsewhere.
    qsizetype CellsTaken(const CRect& r) const;
    // The index of the tile on each cell of the grid (column by column, -1 for none), each tile
    // where the layout puts it; false when two share a cell or a tile lies off the grid or elsewhere.
    bool CellOwners(const CRect& r, std::vector<int>* owners) const;
    void DrawNumberTag(QPainter& g, const tile* t) const;
    void DrawLetterTag(QPainter& g, const tile* t) const;
    void DrawCoordinateTag(QPainter& g, const tile* t) const;

    // What the wall buffer showed after the last PaintWallLayer that copied every tile's render
    // and drew nothing over them: the pictures' keys (a picture's key changes with its pixels) and
    // each tile's place. Empty when that drawing left something else.
    struct WallLayerRecord {
        struct Tile {
            const tile* t = nullptr;
            qint64 render = 0;
            CRect rect;
        };
        qint64 buffer = 0;
        qint64 background = 0;
        CRect rect;
        CPoint origin;
        DrawMode mode = DrawMode::None;
        int columns = 0;
        int rows = 0;
        std::vector<Tile> tiles;
    };
    bool WallLayerUnchanged(const CRect& r, DrawMode mode) const;
    void RecordWallLayer(const CRect& r, DrawMode mode);

    // Makes the tiles still to be made, once, whichever threads ask at the same time.
    void MakeTiles();

    TileStore m_tileStore;
    // The tiles in list order (see Tiles()); the records of those still to be made, and whether
    // they are made (false only while m_unmadeTiles holds them).
    QList<tile*> m_tileList;
    std::unique_ptr<CUnmadeTiles> m_unmadeTiles;
    int m_unmadeCount = 0;
    std::atomic<bool> m_tilesMade{true};
    mutable std::mutex m_makingTiles;
    WallLayerRecord m_wallLayer;
    CPoint m_bufferOrigin;
    bool m_backgroundFramed = false; // the background buffer holds selection frames
    qreal m_pixelRatio = 1.0;
    // The context's font rule for wide scripts, as the buffers were last made for (CreateBuffers).
    bool m_wideScriptFont = false;
};
