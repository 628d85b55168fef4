#pragma once
// Helpers of the drops on the page that the document and its tests share.

#include <QString>

class CWall;

// The free block of the wall's likely tile pattern that holds cell (column, row): column and row
// become the block's first cell, width and height its size. False when the cell lies outside the
// grid, the block reaches beyond it or any of its cells holds a tile.
bool FindDropArea(const CWall& wall, int& column, int& row, int& width, int& height);
// The absolute path of a readable local picture file named by dropped text (a "file:" address or
// an absolute path ending in a picture extension); empty for anything else.
QString LocalPictureFile(const QString& text);
