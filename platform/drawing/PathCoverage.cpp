#include "platform/drawing/PathCoverage.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

// Positions are kept in 256ths of a pixel.
constexpr int kUnit = 256;
// A flattened curve strays from the true one by at most this much (pixels): below what a
// pixel's coverage shows at 8 bits along an edge.
constexpr double kFlatness = 1.0 / 16;
// Farther than this from the device's origin, positions leave the whole-number range.
constexpr double kReach = 1 << 20;
// The sums a thread keeps between outlines, at most (2 MB; a line of a tile's large text on a
// full screen of 6 x 5 tiles takes about 24,000).
constexpr size_t kMostKeptCells = size_t(1) << 18;

// The signed area each line leaves in the cells of the box, row by row; the coverage of a pixel is
// the sum of its row's cells up to it. A cell's area is in 2 * 256 * 256ths of a pixel: a line
// crossing a whole row leaves 2 * 256 * 256 in the cells to its right.
class CellSums {
public:
    // The cells are all zero between outlines: Finish clears each row it has summed.
    CellSums(int width, int height, std::vector<int64_t>& cells)
        : m_width(width), m_height(height), m_stride(size_t(width) + 2), m_cells(cells) {
        if (m_cells.size() < m_stride * size_t(height))
            m_cells.resize(m_stride * size_t(height), 0);
    }

    // The line from a to b, in 256ths of a pixel from the box's corner.
    void Line(int64_t ax, int64_t ay, int64_t bx, int64_t by) {
        if (ay == by)
            return;
        int direction = 1;
        if (ay > by) {
            std::swap(ax, bx);
            std::swap(ay, by);
            direction = -1;
        }
        const int64_t top = std::max<int64_t>(ay, 0);
        const int64_t bottom = std::min<int64_t>(by, int64_t(m_height) * kUnit);
        if (top >= bottom)
            return;
        // x along the line in 65536ths of its step per row unit, taken from the line alone.
        const int64_t slope = (bx - ax) * 65536 / (by - ay);
        const auto xAt = [&](int64_t y) { return y == by ? bx : ax + ((slope * (y - ay)) >> 16); };
        for (int64_t row = top / kUnit; row * kUnit < bottom; ++row) {
            const int64_t from = std::max(ay, row * kUnit);
            const int64_t to = std::min(by, (row + 1) * kUnit);
            if (from < to)
                Row(int(row), xAt(from), xAt(to), (to - from) * direction);
        }
    }

    // Coverage of each pixel, 0 to 255, into mask (whose box is set), with its runs.
    void Finish(CoverageMask& mask) {
        mask.coverage.resize(size_t(m_width) * size_t(m_height)); // every byte is written below
        mask.runs.clear();
        constexpr int64_t kFull = 2 * kUnit * kUnit;
        static_assert(kFull == 1 << 17);
        for (int y = 0; y < m_height; ++y) {
            int64_t* cells = m_cells.data() + size_t(y) * m_stride;
            uint8_t* out = mask.coverage.data() + size_t(y) * size_t(m_width);
            int64_t sum = 0;
            for (int x = 0; x < m_width; ++x) {
                sum += cells[x];
                const int64_t area = std::min(sum < 0 ? -sum : sum, kFull);
                out[x] = uint8_t((area * 255 + kFull / 2) >> 17); // over kFull, rounded
            }
            std::fill(cells, cells + m_stride, 0);
            for (int x = 0; x < m_width;) {
                if (!out[x]) {
                    ++x;
                    continue;
                }
                const int start = x;
                while (x < m_width && out[x])
                    ++x;
                mask.runs.push_back({y, start, x - start});
            }
        }
    }

private:
    // One row's piece of a line, from x top to x bottom, height h (signed by its direction).
    void Row(int row, int64_t xTop, int64_t xBottom, int64_t h) {
        int64_t* cells = m_cells.data() + size_t(row) * m_stride;
        const int64_t right = int64_t(m_width) * kUnit;
        const int64_t lo = std::min(xTop, xBottom);
        const int64_t hi = std::max(xTop, xBottom);
        if (hi <= 0) {
            cells[0] += h * 2 * kUnit; // left of the box: covers the whole row after it
            return;
        }
        if (lo >= right)
            return;
        if (lo == hi) {
            Piece(cells, lo, lo, h);
            return;
        }
        // The piece's height shared out along x, in the same sums whatever the box.
        const int64_t share = h * 65536 / (hi - lo);
        const auto heightTo = [&](int64_t x) { return x == hi ? h : (share * (x - lo)) >> 16; };
        int64_t x = lo;
        int64_t passed = 0;
        if (lo < 0) {
            passed = heightTo(0);
            cells[0] += passed * 2 * kUnit;
            x = 0;
        }
        const int64_t end = std::min(hi, right);
        while (x < end) {
            const int64_t next = std::min(end, (x / kUnit + 1) * kUnit);
            const int64_t reached = heightTo(next);
            Piece(cells, x, next, reached - passed);
            passed = reached;
            x = next;
        }
    }

    // A piece within one column (p and q in it, or q on its right edge), of height h.
    static void Piece(int64_t* cells, int64_t p, int64_t q, int64_t h) {
        const int64_t column = std::min(p, q) / kUnit;
        const int64_t left = column * kUnit;
        // The area to the piece's right within the cell: its height times twice its mean distance
        // to the cell's right edge.
        const int64_t area = h * (2 * kUnit - (p - left) - (q - left));
        cells[column] += area;
        cells[column + 1] += h * 2 * kUnit - area;
    }

    int m_width, m_height;
    size_t m_stride;
    std::vector<int64_t>& m_cells;
};

// Walks the path's outlines mapped to device pixels, each closed, as lines.
template <typename LineTo>
void FlattenedOutlines(const QPainterPath& path, const QTransform& m, LineTo line) {
    QPointF start, current;
    bool open = false;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        const QPointF p = m.map(QPointF(e.x, e.y));
        switch (e.type) {
        case QPainterPath::MoveToElement:
            if (open)
                line(current, start);
            start = current = p;
            open = true;
            break;
        case QPainterPath::LineToElement:
            line(current, p);
            current = p;
            break;
        case QPainterPath::CurveToElement: {
            if (i + 2 >= path.elementCount()) {
                i = path.elementCount(); // a curve cut short: the outline is closed where it got to
                break;
            }
            const QPainterPath::Element e2 = path.elementAt(i + 1);
            const QPainterPath::Element e3 = path.elementAt(i + 2);
            const QPointF c1 = p;
            const QPointF c2 = m.map(QPointF(e2.x, e2.y));
            const QPointF end = m.map(QPointF(e3.x, e3.y));
            i += 2;
            // A cubic's polyline of n equal steps strays at most 3/4 of its largest second
            // difference over n squared.
            const QPointF d1 = current - 2 * c1 + c2;
            const QPointF d2 = c1 - 2 * c2 + end;
            const double bend2 = std::max(QPointF::dotProduct(d1, d1), QPointF::dotProduct(d2, d2));
            const int steps =
                std::clamp(int(std::ceil(std::sqrt(0.75 / kFlatness) * std::sqrt(std::sqrt(bend2)))), 1, 256);
            const QPointF from = current;
            for (int k = 1; k <= steps; ++k) {
                const double t = double(k) / steps;
                const double u = 1 - t;
                const QPointF q =
                    k == steps ? end
                               : u * u * u * from + 3 * u * u * t * c1 + 3 * u * t * t * c2 + t * t * t * end;
                line(current, q);
                current = q;
            }
            break;
        }
        default:
            break;
        }
    }
    if (open)
        line(current, start);
}

} // namespace

bool PathCoverage(const QPainterPath& path, const QTransform& toDevice, const QRect& clip,
                  CoverageMask& mask) {
    mask.box = QRect();
    mask.coverage.clear();
    mask.runs.clear();
    if (toDevice.type() > QTransform::TxScale)
        return false;
    const QRectF reach = toDevice.mapRect(path.controlPointRect());
    if (!(std::abs(reach.left()) < kReach && std::abs(reach.right()) < kReach &&
          std::abs(reach.top()) < kReach && std::abs(reach.bottom()) < kReach))
        return false;
    const QRect box = reach.toAlignedRect().intersected(clip);
    if (box.isEmpty())
        return true;
    thread_local std::vector<int64_t> cells;
    CellSums sums(box.width(), box.height(), cells);
    // Positions in whole 256ths of a pixel of the device first, then from the box's corner: the
    // same whole numbers whatever the box.
    const int64_t originX = int64_t(box.x()) * kUnit;
    const int64_t originY = int64_t(box.y()) * kUnit;
    FlattenedOutlines(path, toDevice, [&](QPointF a, QPointF b) {
        sums.Line(std::llround(a.x() * kUnit) - originX, std::llround(a.y() * kUnit) - originY,
                  std::llround(b.x() * kUnit) - originX, std::llround(b.y() * kUnit) - originY);
    });
    mask.box = box;
    sums.Finish(mask);
    // Each drawing thread keeps its sums for the next outline, but not those of a screenful.
    if (cells.capacity() > kMostKeptCells)
        std::vector<int64_t>().swap(cells);
    return true;
}

namespace {

// The coverage of one outline a thread keeps for the next, at most (bytes).
constexpr size_t kMostKeptCoverage = size_t(1) << 20;

// The fill through the program's own coverage; false (nothing drawn) where it cannot be done.
bool FillThroughOwnCoverage(QPainter& painter, const QPainterPath& path, const QBrush& brush) {
    if (brush.style() != Qt::SolidPattern || path.fillRule() != Qt::WindingFill ||
        !painter.testRenderHint(QPainter::Antialiasing))
        return false;
    const QTransform toDevice = painter.combinedTransform();
    if (toDevice.type() > QTransform::TxScale)
        return false;
    painter.save();
    painter.resetTransform(); // the clip stays where it was set, now in the picture's pixels
    bool drawn = false;
    // The sums take 9 bytes a pixel of their box: it is cut to the picture, whatever the clip
    // (which may reach far past it) or the outline's size.
    const QPaintDevice* device = painter.device();
    QRect clip(0, 0, device->width(), device->height());
    if (painter.hasClipping())
        clip &= painter.clipBoundingRect().toAlignedRect();
    thread_local CoverageMask mask;
    if (CanBlendOwnCoverage(painter) && PathCoverage(path, toDevice, clip, mask))
        drawn = mask.box.isEmpty() || BlendOwnCoverage(painter, mask, brush.color());
    painter.restore();
    if (mask.coverage.capacity() > kMostKeptCoverage)
        mask = CoverageMask();
    return drawn;
}

} // namespace

void FillPathSmoothly(QPainter& painter, const QPainterPath& path, const QBrush& brush) {
    if (!FillThroughOwnCoverage(painter, path, brush))
        painter.fillPath(path, brush);
}
