#pragma once
// One tile of a wall: a block of grid cells with three sides. The cover shows while the tile is
// hidden, the face when it is revealed, the marked face when it is also marked. Each side has its
// own text, picture and drawing layer; the face and marked face also have their own colours, text
// style and text placement. Besides the stored properties the tile carries what the painters,
// games and receivers keep on it: cached side renders, layout rectangles, fitted font sizes, the
// counter badge, the chips lying on it and the texts pre-encoded for handsets.
//
// A plain type: the wall creates, owns and deletes its tiles (wall/Wall.h).

#include "platform/Geometry.h"
#include "platform/Types.h"
#include "wall/Colour.h"
#include "wall/Image.h"

#include <QImage>
#include <QList>
#include <QString>
#include <memory>
#include <thread>

class CWallChip;
class CScheme;
class CSketchArea;
class QPainter;
class tile;

// Hears of every tile destroyed (its page or document going takes it too), so that what refers to
// a tile from outside the wall can let go of it. A higher floor implements it and installs it in
// its run-wide slot (InstalledSlot<CTileWatcher>) while it listens; with none installed nobody
// hears. Tiles go on any thread, which read the slot: the watcher outlives the threads that end
// tiles (the application ends them before its text bank goes).
class CTileWatcher {
public:
    virtual ~CTileWatcher() = default;
    virtual void TileDestroyed(tile* gone) = 0;
};

// Renders of tiles given up, kept for the next tiles rendered at the same size: a fresh picture
// costs the system's work of handing out its memory page by page, a kept one is only cleared.
// Safe from any thread. TakeTileRender returns a transparent drawing picture of w x h logical
// pixels at the ratio, as MakeDrawingImage would; unless clear is false, for a caller that writes
// every pixel, when a kept one may hold an old render.
void KeepTileRender(QImage&& image);
QImage TakeTileRender(int w, int h, qreal ratio, bool clear = true);

// The three display lists of 64 bytes that first-generation handsets show for a tile. They are
// made by the handset code only when such a receiver runs a game: until a list is written, the
// lists take no memory and read as zeros.
class HandsetCodeLists {
public:
    static constexpr int kLists = 3;
    static constexpr int kListSize = 64;
    BYTE* operator[](int list);
    const BYTE* operator[](int list) const;

private:
    std::unique_ptr<BYTE[]> m_bytes;
};

class tile {
public:
    // Gap that a border style leaves inside the tile's cells, per side.
    static constexpr int kBorderGap = 3;

    tile();
    tile(int column, int row, int columnSpan, int rowSpan);
    // A copy with three new layers, then CopyFrom; what CopyFrom does not set keeps Init's value.
    tile(const tile& source);
    tile& operator=(const tile&) = delete;
    ~tile();

    // The initial values of every field; new empty layers; no pictures.
    void Init();
    // Takes the source's stored properties, pictures and drawings (see Tile.cpp for the list).
    void CopyFrom(const tile& source);
    void ClearPictures();

    // --- colours ---
    void UpdateShades();
    void SetDefaultColours(COLORREF base);
    void ApplyScheme(const CScheme& scheme);
    // The marked face takes the face's colours, text and edge style.
    void CopyFaceToMarked();

    // --- layout ---
    void Layout(const CRect& wall, int columns, int rows);
    // The place Layout gives the tile.
    CRect LaidOutRect(const CRect& wall, int columns, int rows) const;
    // Gaps of the border style: 3 pixels left and right for styles 1 and 3, top and bottom for
    // styles 1 and 2.
    int HorizontalGap() const { return (m_border == 1 || m_border == 3) ? kBorderGap : 0; }
    int VerticalGap() const { return (m_border == 1 || m_border == 2) ? kBorderGap : 0; }
    // The text band in force: the marked face's own unless it shares the face's style.
    BYTE GetTextBandInUse() const;

    // --- the counter badge of games ---
    CRect GetBadgeRect() const;
    // A game that draws its count badge on the tile keeps the tile's text clear of it: laid out
    // from then on, the text takes the larger part of its rectangle beside or below the badge.
    // The game's end gives the text the whole tile again.
    void SetTextClearOfBadge(bool clear) { m_textClearOfBadge = clear; }
    bool IsTextClearOfBadge() const { return m_textClearOfBadge; }
    // Draws (or with value 0 removes) the counter badge on g, which paints on dc; the badge's
    // pixels are read back from dc into the badge cache.
    void DrawGameView(QPainter& g, QImage& dc, int value, int format);
    // The game shows no badge on the tile now: one it showed is marked to be drawn over with the
    // page beneath in the next frame (m_badgeRedraw), as a value of 0 does.
    void TakeBadgeAway();
    static QString BadgeText(int value, int format);
    // The badge is gone for good (a game ended): no value, no cached pixels, nothing to redraw.
    void ForgetBadge();

    // --- queries ---
    bool ContainsPoint(int x, int y) const {
        return m_rect.left <= x && x < m_rect.right && m_rect.top <= y && y < m_rect.bottom;
    }
    bool NeedsBackground() const;
    bool HasLink() const { return !m_link.isEmpty(); }
    bool ShownSideHasImage() const;
    BYTE GetShownEdge() const { return m_marked ? m_markedEdge : m_faceEdge; }
    // A side's drawing layer is made the first time someone asks for it: most tiles never have
    // ink, and a wall holds up to 1,600 tiles. These never return null.
    CSketchArea* GetFaceLayer() const { return LayerMade(m_faceLayer); }
    CSketchArea* GetMarkedLayer() const { return LayerMade(m_markedLayer); }
    CSketchArea* GetCoverLayer() const { return LayerMade(m_coverLayer); }
    // The layer and picture of the side in use (the marked face may share the face's).
    CSketchArea* GetCurrentLayer() const;
    // The layer of the side in use when it was made, else null: for painting and reading, which
    // have nothing to do with a layer that was never drawn on.
    CSketchArea* GetCurrentLayerIfMade() const;
    // Whether the layer is one of the tile's three (asking makes none).
    bool OwnsLayer(const CSketchArea* layer) const {
        return layer &&
               (m_faceLayer.get() == layer || m_markedLayer.get() == layer || m_coverLayer.get() == layer);
    }
    CwImage* GetFaceImage();
    CwImage* GetImage() { return &m_coverPicture; }
    CwImage* GetUnmarkedImage() { return &m_facePicture; }
    CwImage* GetMarkedImage() { return &m_markedPicture; }
    CRect* GetRect() { return &m_rect; }
    CRect* GetPictureRect() { return &m_pictureRect; }
    CRect* GetTextRect() { return &m_textRect; }
    // What a picture of this tile needs to know to paint under its transparent parts.
    CPictureOwner GetPictureOwner() const;

    // --- caches ---
    // The cached render of the side in use and its valid flag.
    QImage& CurrentCache();
    BYTE& CurrentCacheValid();
    // Drops the three cached renders.
    void ReleaseCache();
    // Drops what drawing made of the three pictures and can make again from their files.
    void ReleasePictures();
    // Marks the three renders and the handset texts stale; the variant only the side in use.
    void Invalidate();
    void InvalidateShownSide();

    // --- font fitting (wall/TileFit.cpp) ---
    void FitText();

    // --- games ---
    void ClearChips() { m_chips.clear(); }
    tile* SetChipLayoutFlag() {
        m_chipLayoutFlag = 1;
        return this;
    }
    tile* ClearChipLayoutFlag() {
        m_chipLayoutFlag = 0;
        return this;
    }

    // --- role codes ---
    bool IsQuizAnswerTile() const { return m_code >= 10 && m_code <= 15; }
    bool IsMatchLeftTile() const { return m_code >= 101 && m_code <= 130; }
    bool IsMatchRightTile() const { return m_code >= 151 && m_code <= 180; }
    bool IsTargetCodeTile() const { return m_code == 201 || m_code == 202; }
    bool IsOpinionChoiceTile() const { return m_code >= 400 && m_code <= 409; }
    bool IsOpinionItemTile() const { return m_code >= 410 && m_code <= 499; }
    bool IsFlaggedUncodedTile() const { return m_code == 0 && m_group == 1; }

    // Fields, in about the order of the tile's data model, placed so that no padding lies between
    // them (but for m_fitValid's word): a long activity holds a great many tiles.
    QString m_faceText;
    QString m_markedText;
    BYTE m_shown = 1;
    BYTE m_marked = 0;
    BYTE m_locked = 0;
    // The group (or column) the wizard gave the tile: the random pick, the shuffle and Back to
    // the Wizard read it. Stored with the tile, in the byte the record calls its kind flag.
    BYTE m_group = 0;
    int32_t m_column = 0;
    int32_t m_row = 0;
    int32_t m_columnSpan = 1;
    int32_t m_rowSpan = 1;
    int32_t m_code = 0;
    QString m_coverText;
    QString m_link;
    int32_t m_sharedStyle = 0;
    int32_t m_sharedPicture = 0;
    int32_t m_sharedDrawing = 0;
    int32_t m_receiverSlot = 0;
    QImage m_faceCache;
    QImage m_markedCache;
    QImage m_coverCache;
    int32_t m_fontSize = 0;
    float m_faceFontSize = 0.0f;
    float m_markedFontSize = 0.0f;
    int32_t m_receiverSlotCount = 0;
    QString m_fontName;
    int32_t m_reserved = 1;
    int32_t m_faceFitSize = 0;
    int32_t m_markedFitSize = 0;
    int32_t m_facePrevSize = 0;
    int32_t m_markedPrevSize = 0;
    int32_t m_badgeHeight = 0;
    // Whether the texts' sizes are fitted (FitText). The fitting threads set it while the page's
    // thread reads the render flags below (the background drawn alongside the fitting, which
    // reads them as one word), so it keeps an aligned word of its own, shared with no field that
    // another thread reads or writes meanwhile: the only padding among the fields.
    alignas(8) BYTE m_fitValid = 0;
    // The thread that last fitted the texts: it keeps them shaped, so rendering goes there first.
    std::thread::id m_fittedOn;
    BYTE m_faceAlign = 1;
    BYTE m_markedAlign = 1;
    BYTE m_faceTextBand = 0;
    BYTE m_markedTextBand = 0;
    int32_t m_faceBold = 0;
    int32_t m_markedBold = 0;
    int32_t m_faceItalic = 0;
    int32_t m_markedItalic = 0;
    int32_t m_faceFlag3 = 0;
    int32_t m_markedFlag3 = 0;
    BYTE m_markSound = 0;
    BYTE m_showSound = 0;
    BYTE m_clickSound = 0;
    BYTE m_chipLayoutFlag = 0;
    // Flags of what the painters, games and receivers keep on the tile (0 or 1; the badge's fade
    // counts down from 20): a byte each, as a long activity holds a great many tiles.
    BYTE m_textSaved = 0;
    BYTE m_needsBlit = 0;
    BYTE m_moved = 0;
    BYTE m_faceCacheValid = 0;
    BYTE m_markedCacheValid = 0;
    BYTE m_coverCacheValid = 0;
    BYTE m_faceSizeChanged = 0;
    BYTE m_markedSizeChanged = 0;
    BYTE m_badgeFade = 0;
    BYTE m_badgeRedraw = 0;
    CRect m_rect;
    CRect m_prevRect;
    CRect m_innerRect;
    CRect m_textRect;
    CRect m_pictureRect;
    CRect m_linkRect;
    int32_t m_badgeValue = 0;
    // Null until made (see GetFaceLayer); a layer that is not made draws and stores as an empty one.
    mutable std::unique_ptr<CSketchArea> m_faceLayer;
    mutable std::unique_ptr<CSketchArea> m_markedLayer;
    mutable std::unique_ptr<CSketchArea> m_coverLayer;
    QImage m_badgeCache;
    CwImage m_coverPicture;
    CwImage m_facePicture;
    CwImage m_markedPicture;
    QList<CWallChip*> m_chips; // not owned
    int32_t m_number = 0;
    int32_t m_noNumber = 0;
    int32_t m_value = 0; // a value stored with the tile (0 on new tiles)
    char16_t m_columnLetter = 0;
    char16_t m_rowLetter = 0;
    HandsetCodeLists m_handsetCodes;
    QString m_answerKeys;
    QString m_answerText;
    CColour m_faceFill;
    CColour m_markedFill;
    CColour m_faceOutline;
    CColour m_markedOutline;
    CColour m_faceTextColour;
    CColour m_markedTextColour;
    BYTE m_faceEdge = 3;
    BYTE m_markedEdge = 1;
    BYTE m_border = 0;
    BYTE m_shape = 1;
    BYTE m_handsetCodeLengths[3] = {255, 0, 0};
    CColour m_faceLight;
    CColour m_faceDark;
    CColour m_markedLight;
    CColour m_markedDark;

private:
    static CSketchArea* LayerMade(std::unique_ptr<CSketchArea>& layer);
    void MoveTextClearOfBadge();

    bool m_textClearOfBadge = false;
};
