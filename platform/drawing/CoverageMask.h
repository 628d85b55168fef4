#pragma once
// Smoothed shapes that many tiles share, each tile in colours of its own. The painter's smoothed
// fill or outline of a shape costs far more than colouring its pixels: so the shape's coverage (how
// much of each pixel it covers) is taken once, as a mask, and each tile's colour or gradient is
// blended through it straight into the tile's picture.
//
// The masks are kept in a CoverageMaskStore that the threads drawing tiles share while they draw
// (CoverageMaskStore::Using), from one drawing to the next up to a bound; a shape drawn outside
// one is masked for that shape alone. Either way a shape gives the same pixels.

#include <QColor>
#include <QLinearGradient>
#include <QPainter>
#include <QRect>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

// The coverage of a shape over a box of pixels (in the coordinates of the painter it was drawn
// for), 0 to 255 a pixel.
struct CoverageMask {
    QRect box;
    std::vector<uint8_t> coverage; // row by row, box.width() a row
    // The stretches of covered pixels, row by row, relative to the box.
    struct Run {
        int y, x, length;
    };
    std::vector<Run> runs;
};

// What names a shape's mask: which of the caller's shapes it is (the caller's own numbering), the
// box the shape is drawn for, what else tells its masks apart at that box (an outline's style, a
// part of the shape), how far the mask reaches past the box, and the render hints it is drawn with.
struct CoverageKey {
    int shape = 0;
    QRect box;
    int variant = 0;
    int margin = 0;
    QPainter::RenderHints hints;
    bool operator==(const CoverageKey&) const = default;
};

struct CoverageKeyHash {
    size_t operator()(const CoverageKey& k) const;
};

// The masks made in drawings, for every thread drawing them.
class CoverageMaskStore {
public:
    // A drawing that uses the store, from its first tile to its last. The store keeps masks until
    // they take mostBytes (and the one mask that reached it); the masks a drawing asks for past
    // that are made for their caller alone. Once they have reached mostBytes they are let go, at
    // the start of a drawing while no other uses them.
    class Drawing {
    public:
        explicit Drawing(CoverageMaskStore& store, size_t mostBytes);
        ~Drawing();
        Drawing(const Drawing&) = delete;
        Drawing& operator=(const Drawing&) = delete;

    private:
        CoverageMaskStore& m_store;
    };

    // While one lives (within a Drawing of the store), masks asked on its thread are kept in (and
    // found in) the store.
    class Using {
    public:
        explicit Using(CoverageMaskStore& store);
        ~Using();
        Using(const Using&) = delete;
        Using& operator=(const Using&) = delete;

    private:
        CoverageMaskStore* m_previous;
    };

    // The mask of the shape named key: drawn by draw in opaque white within box (the painter's
    // coordinates of the shape, with the given render hints) the first time, found afterwards.
    // A mask kept in the store lives until the store lets its masks go, which it does only as a
    // drawing begins while none runs: so at least until the Drawing it was asked in ends. A mask
    // made for the caller alone (no store used on this thread, or the store at its bound) lives
    // until this thread's second Find after this one: a shape's fill and its outline can be held
    // together, not a third mask.
    static const CoverageMask& Find(const CoverageKey& key, const QRect& box, QPainter::RenderHints hints,
                                    const std::function<void(QPainter&)>& draw);

    CoverageMaskStore();

    // The memory its masks take.
    size_t Bytes();

private:
    // Tells this store's masks from those it let go, and from an earlier store made at the same
    // address: the threads forget the masks they found under another serial.
    std::atomic<uint64_t> m_serial;
    std::mutex m_mutex;
    std::unordered_map<CoverageKey, std::unique_ptr<CoverageMask>, CoverageKeyHash> m_masks;
    size_t m_bytes = 0;
    // The bound of the drawing begun last.
    size_t m_mostBytes = 0;
    int m_drawings = 0;
};

// Whether shapes can be blended straight into the painter's picture: a picture at its own pixels,
// moved by whole pixels, drawn over (at full opacity), clipped to a rectangle at most, and not asked
// to draw plainly (see SetPlainGradientFills).
bool CanBlendCoverage(const QPainter& g);

// Lays the colour over the painter's picture through the mask. False (and nothing drawn) where
// CanBlendCoverage is not so.
bool BlendCoverage(QPainter& g, const CoverageMask& mask, const QColor& colour);
// As CanBlendCoverage and BlendCoverage with a colour, for coverage the program works out itself
// (PathCoverage), which is blended whether or not gradients are filled plainly.
bool CanBlendOwnCoverage(const QPainter& g);
bool BlendOwnCoverage(QPainter& g, const CoverageMask& mask, const QColor& colour);
// Likewise the linear gradient (pad spread, logical coordinates), each pixel taking the colour at
// its centre; mask null covers the whole of box.
bool BlendCoverage(QPainter& g, const CoverageMask* mask, const QRect& box, const QLinearGradient& gradient);
// Lays the premultiplied colours of box (row by row, stride a row) over the painter's picture;
// false where CanBlendCoverage is not so.
bool BlendPremultiplied(QPainter& g, const QRect& box, const uint32_t* colours, int stride);
