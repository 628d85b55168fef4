#pragma once
// The tiles one wall owns. A wall read from a file makes its tiles one after another, so they are
// made in blocks of memory asked for a run of tiles at once: opening an activity of 160,000 tiles
// then asks the allocator for a block a wall, not a piece a tile. A tile made on its own (a new,
// copied or pasted tile) has memory of its own.

#include "wall/Tile.h"

#include <QSet>
#include <cstddef>
#include <memory>
#include <vector>

class TileStore {
public:
    // Ends a tile: destroys it where it lies in a block, or deletes one made on its own.
    struct Ender {
        bool inBlock = false;
        void operator()(tile* t) const;
    };
    using Handle = std::unique_ptr<tile, Ender>;

    TileStore() = default;
    TileStore(const TileStore&) = delete;
    TileStore& operator=(const TileStore&) = delete;
    ~TileStore();

    // The next tiles made by MakeInBlock come to about that many: a block is made for them.
    void ExpectMore(qsizetype count);
    // A new tile in the current block (a new block when it is full). The store does not own it
    // until it is kept: a handle dropped before destroys the tile, and its place stays unused.
    Handle MakeInBlock();
    // Keeps the tile of the handle: one made by this store's MakeInBlock, or one made on its own.
    tile* Keep(Handle t);
    // A tile made on its own, as a handle the store keeps like the others. The tile passes from one
    // owner to the other in one step; the handle's deleter ends it as its own.
    static Handle Own(std::unique_ptr<tile> t) { return Handle(t.release(), Ender{false}); }
    // Destroys the tiles named. The places they leave in a block stay unused until the store goes.
    void Remove(const QSet<const tile*>& gone);
    void Clear();

private:
    struct Block {
        std::unique_ptr<std::byte[]> memory;
        qsizetype capacity = 0;
        qsizetype used = 0;
        // Which places hold a tile the store keeps: a block's tiles need nothing more of the store.
        std::vector<bool> kept;
        tile* At(qsizetype i) const;
        // The place of t in this block, or -1.
        qsizetype PlaceOf(const tile* t) const;
    };
    std::vector<Block> m_blocks;
    // The tiles made on their own that the store keeps.
    std::vector<std::unique_ptr<tile>> m_own;
    qsizetype m_expected = 0;
};
