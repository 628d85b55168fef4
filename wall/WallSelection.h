#pragma once
// Selection-wide tile operations of a wall: choosing tiles, moving the choice with the arrow keys,
// typing into the chosen tiles, deleting and re-ordering them, and the setters and getters of
// every tile property the ribbon shows for the selection.
//
// The operations act on every selected tile in selection order and never repaint; the caller
// records its undo step first and repaints afterwards. Getters report a mixed or empty selection
// with fixed markers: -1 for colours and font sizes, "" for font names, 0 for alignment, bold,
// italic and the shape, border and edge choices.

#include "platform/Types.h"

#include <QString>

class CWall;
class CwImage;
class QPainter;
class tile;

class CWallSelectionOps {
public:
    // A wall holds at most one tile per cell of a 40 x 40 grid.
    static constexpr int kMaxTiles = 1600;

    explicit CWallSelectionOps(CWall& wall) : m_wall(wall) {}

    // --- choosing tiles ---
    int SelectTile(tile* t, bool toggle);
    void ClearTileSelection();
    void SelectAllTiles();
    int IsTileSelected(const tile* t) const;
    int IsOneTileSelected() const;
    int DeleteSelectedTiles();
    // Arrow keys: dx, dy each -1, 0 or 1.
    void MoveSelection(int dx, int dy);
    // A key press: its character (a whole code point) and its virtual-key code.
    void TypeIntoSelection(UINT character, UINT keyCode);
    // True when that key press would change the text of some selected tile.
    bool TypingChanges(UINT character, UINT keyCode) const;
    // order 1 row by row, else column by column.
    void ReorderSelectedTiles(int order, bool descending, bool byText);
    int TilesHaveSameSpan() const;

    // --- properties; setters return the number of selected tiles ---
    int SetSelectionShape(int shape);
    int GetSelectionShape() const;
    int SetSelectionBorder(int border);
    int GetSelectionBorder() const;
    int SetSelectionEdge(int edge);
    int GetSelectionEdge() const;
    int SetSelectionOtherEdge(int edge);
    int GetSelectionOtherEdge() const;
    int SetSelectionFillColour(COLORREF colour);
    int GetSelectionFillColour() const;
    int SetSelectionOtherFillColour(COLORREF colour);
    int GetSelectionOtherFillColour() const;
    int SetSelectionOutlineColour(COLORREF colour);
    int GetSelectionOutlineColour() const;
    int SetSelectionOtherOutlineColour(COLORREF colour);
    int GetSelectionOtherOutlineColour() const;
    int SetSelectionTextColour(COLORREF colour);
    int GetSelectionTextColour() const;
    int SetSelectionOtherTextColour(COLORREF colour);
    int GetSelectionOtherTextColour() const;
    int SetSelectionFontName(const QString& name);
    void GetSelectionFontName(QString& out) const;
    int SetSelectionFontSize(int size);
    int GetSelectionFontSize() const;
    int SetSelectionAlign(int align);
    int GetSelectionAlign() const;
    int ToggleSelectionBold();
    int GetSelectionBold() const;
    int ToggleSelectionItalic();
    int GetSelectionItalic() const;
    int SetSelectionTextBand(int band);
    int ToggleSelectionLocked();
    int GetSelectionLocked() const;
    int ToggleSelectionSharedStyle();
    int GetSelectionSharedStyle() const;
    int ToggleSelectionSharedPicture();
    int GetSelectionSharedPicture() const;
    int ToggleSelectionSharedDrawing();
    int GetSelectionSharedDrawing() const;
    // event 0 click, 1 mark, 2 show or hide; any other event changes nothing and gives 0.
    int SetSelectionSound(int event, int number);
    int SetSelectionCoverImage(CwImage& picture);
    int SetSelectionFaceImage(CwImage& picture);
    int SetSelectionMarkedImage(CwImage& picture);

    // The selection mark of one tile, in the tile's own coordinates.
    void DrawSelectedTileMark(QPainter& g, const tile* t, bool fill) const;

    // Whether a should follow b when sorting by text or by number.
    static bool CompareTileTexts(const tile* a, const tile* b);
    static bool CompareTileNumbers(const tile* a, const tile* b);

private:
    CWall& m_wall;
};
