#include "wall/TileStore.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// The fewest and most tiles of one block: a block of a few tiles saves nothing, and a count read
// from a damaged file must not ask for more than a wall's grid can hold at once.
constexpr qsizetype kFewestInBlock = 16;
constexpr qsizetype kMostInBlock = 4096;

static_assert(alignof(tile) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);

// A block at least this long is given its pages at once.
constexpr size_t kPopulatedBlockBytes = size_t(1) << 18;

// The tiles of a block are made one after the other right away, and each writes the whole of its
// place: the block's pages are asked of the system in one call rather than one page fault at a
// time as they are first written, which costs a long activity's tiles a third of their making.
// A system without the call (before Linux 5.14) faults them in as before.
void Populate(std::byte* memory, size_t bytes) {
#ifdef MADV_POPULATE_WRITE
    static const uintptr_t kPage = uintptr_t(sysconf(_SC_PAGESIZE));
    const uintptr_t first = (reinterpret_cast<uintptr_t>(memory) + kPage - 1) & ~(kPage - 1);
    const uintptr_t last = (reinterpret_cast<uintptr_t>(memory) + bytes) & ~(kPage - 1);
    if (last > first)
        madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);
#else
    (void)memory;
    (void)bytes;
#endif
}

} // namespace

void TileStore::Ender::operator()(tile* t) const {
    // The handle's deleter: it ends what the handle owns, in a block (whose memory the store keeps)
    // or on its own.
    if (inBlock)
        t->~tile();
    else
        std::default_delete<tile>()(t);
}

TileStore::~TileStore() {
    Clear();
}

tile* TileStore::Block::At(qsizetype i) const {
    return std::launder(reinterpret_cast<tile*>(memory.get() + size_t(i) * sizeof(tile)));
}

qsizetype TileStore::Block::PlaceOf(const tile* t) const {
    const auto* at = reinterpret_cast<const std::byte*>(t);
    const std::byte* first = memory.get();
    if (at < first || at >= first + size_t(used) * sizeof(tile))
        return -1;
    return qsizetype(size_t(at - first) / sizeof(tile));
}

void TileStore::ExpectMore(qsizetype count) {
    m_expected = std::max<qsizetype>(0, count);
}

TileStore::Handle TileStore::MakeInBlock() {
    if (m_blocks.empty() || m_blocks.back().used == m_blocks.back().capacity) {
        const qsizetype capacity = std::clamp(m_expected, kFewestInBlock, kMostInBlock);
        Block block;
        block.memory = std::make_unique_for_overwrite<std::byte[]>(size_t(capacity) * sizeof(tile));
        if (size_t(capacity) * sizeof(tile) >= kPopulatedBlockBytes)
            Populate(block.memory.get(), size_t(capacity) * sizeof(tile));
        block.capacity = capacity;
        block.kept.resize(size_t(capacity));
        m_blocks.push_back(std::move(block));
    }
    Block& block = m_blocks.back();
    void* place = block.memory.get() + size_t(block.used) * sizeof(tile);
    tile* t = new (place) tile();
    ++block.used;
    m_expected = std::max<qsizetype>(0, m_expected - 1);
    return Handle(t, Ender{true});
}

tile* TileStore::Keep(Handle t) {
    const bool inBlock = t.get_deleter().inBlock;
    tile* raw = t.release();
    if (!raw)
        return nullptr;
    if (!inBlock) {
        m_own.push_back(std::unique_ptr<tile>(raw));
        return raw;
    }
    // Made in the last block, as a rule.
    for (auto block = m_blocks.rbegin(); block != m_blocks.rend(); ++block) {
        if (const qsizetype place = block->PlaceOf(raw); place >= 0) {
            block->kept[size_t(place)] = true;
            return raw;
        }
    }
    // Not made by this store: it ends at once, as a handle dropped does.
    raw->~tile();
    return nullptr;
}

void TileStore::Remove(const QSet<const tile*>& gone) {
    std::erase_if(m_own, [&gone](const std::unique_ptr<tile>& t) { return gone.contains(t.get()); });
    for (Block& block : m_blocks)
        for (qsizetype i = 0; i < block.used; ++i)
            if (block.kept[size_t(i)] && gone.contains(block.At(i))) {
                block.kept[size_t(i)] = false;
                block.At(i)->~tile();
            }
}

void TileStore::Clear() {
    for (Block& block : m_blocks)
        for (qsizetype i = 0; i < block.used; ++i)
            if (block.kept[size_t(i)]) {
                block.kept[size_t(i)] = false;
                block.At(i)->~tile();
            }
    m_own.clear();
    m_blocks.clear();
    m_expected = 0;
}
