#pragma once
// The tiles of a wall read from a file and not made yet. Most pages of a long activity are not
// looked at for a while after it opens, and making a page's 1,600 tiles writes far more memory than
// reading their records: the reader keeps the records of a page whose tiles it can make again
// exactly from them, and the wall makes its tiles the first time anything asks for them
// (CWall::Tiles). The reader, which knows the records' format, implements it.

#include "wall/TileStore.h"

#include <vector>

class CUnmadeTiles {
public:
    virtual ~CUnmadeTiles() = default;
    // How many tiles the records make.
    virtual int Count() const = 0;
    // Makes every tile, in the records' order, in the store's blocks.
    virtual std::vector<TileStore::Handle> Make(TileStore& store) = 0;
};
