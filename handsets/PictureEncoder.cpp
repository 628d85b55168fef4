#include "handsets/PictureEncoder.h"

#include "platform/Clock.h"
#include "services/Log.h"
#include "wall/Image.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kKeyCount = 65536;
constexpr int kMaxBoxes = 256;
// Larger than any squared distance between two colours: the search's starting best.
constexpr int kFarthest = 196608;
// The depth trial's picture side, and the error below which a depth is good enough.
constexpr int kTrialSide = 30;
constexpr int kGoodError = 150;
// Each shrink of the size search takes a little more than the packet ratio asks, so that the
// search rarely needs a third try.
constexpr float kShrinkMargin = 0.83f;

} // namespace

HandsetImageEncoder::HandsetImageEncoder() : m_histogram(kKeyCount, 0) {}

HandsetImageEncoder::~HandsetImageEncoder() = default;

void HandsetImageEncoder::Reset() {
    m_colourCount = 0;
    m_error = 0;
    m_depth = 0;
    m_runBits = 0;
    m_width = 0;
    m_height = 0;
    m_pixels.clear();
    m_palette.clear();
}

int HandsetImageEncoder::GetPacketCount() const {
    return (GetByteCount() + 61) / 55 + (2 * m_colourCount + 56) / 57;
}

int HandsetImageEncoder::GetByteCount() const {
    return int(m_pixels.size() + m_palette.size());
}

bool HandsetImageEncoder::Encode(CwImage& picture, int depth, int maxWidth, int maxHeight) {
    if (maxWidth < 1 || maxHeight < 1) {
        Reset();
        return false;
    }
    if (!picture.IsLoaded()) {
        // A picture not drawn yet: loaded as it would be shown on a tile, fitted.
        if (picture.GetAspectMode() == CwImage::AspectNone)
            picture.SetAspectMode(CwImage::AspectFit);
        picture.LoadPicture();
    }
    const QImage* bitmap = picture.GetBitmap();
    if (bitmap == nullptr) {
        Reset();
        return false;
    }
    return Encode(*bitmap, depth, maxWidth, maxHeight);
}

bool HandsetImageEncoder::Encode(const QImage& picture, int depth, int maxWidth, int maxHeight) {
    const uint32_t started = GetTickCount();
    Reset();
    if (maxWidth < 1 || maxHeight < 1 || depth < 2 || depth > 6 || picture.isNull() || picture.width() < 1 ||
        picture.height() < 1)
        return false;

    // The size: the picture fitted into the box, its aspect kept.
    const int pictureWidth = picture.width();
    const int pictureHeight = picture.height();
    const float rw = float(pictureWidth) / float(maxWidth);
    const float rh = float(pictureHeight) / float(maxHeight);
    int width = 0;
    int height = 0;
    if (rh < rw) {
        width = maxWidth;
        height = int(int64_t(pictureHeight) * maxWidth / pictureWidth);
    } else {
        height = maxHeight;
        width = int(int64_t(pictureWidth) * maxHeight / pictureHeight);
    }
    // A picture far wider than high (or the reverse) leaves no pixels at this size.
    if (width < 1 || height < 1)
        return false;

    // Drawn one pixel up and to the left of the bitmap and one pixel larger, over black: the
    // handsets' pictures have always been cut that way, and transparent parts show as black.
    QImage pixels(width, height, QImage::Format_RGB32);
    pixels.fill(Qt::black);
    {
        QPainter painter(&pixels);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(-1, -1, width + 1, height + 1), picture);
    }

    BuildPalette(pixels, depth);
    WriteRuns(pixels, depth);
    m_width = width;
    m_height = height;
    m_time = int(GetTickCount() - started);
    return true;
}

bool HandsetImageEncoder::EncodePixels(const QImage& pixels, int depth) {
    const uint32_t started = GetTickCount();
    Reset();
    if (depth < 2 || depth > 6 || pixels.isNull() || pixels.width() < 1 || pixels.height() < 1)
        return false;
    const QImage opaque = pixels.convertToFormat(QImage::Format_RGB32);
    BuildPalette(opaque, depth);
    WriteRuns(opaque, depth);
    m_width = opaque.width();
    m_height = opaque.height();
    m_time = int(GetTickCount() - started);
    return true;
}

HandsetImageEncoder::Colour HandsetImageEncoder::RangeOf(const Box& box) {
    Colour range;
    if (box.empty())
        return range;
    uint32_t minR = 255, minG = 255, minB = 255, maxR = 0, maxG = 0, maxB = 0;
    for (const Colour& c : box) {
        minR = std::min(minR, c.r);
        maxR = std::max(maxR, c.r);
        minG = std::min(minG, c.g);
        maxG = std::max(maxG, c.g);
        minB = std::min(minB, c.b);
        maxB = std::max(maxB, c.b);
    }
    range.r = maxR - minR;
    range.g = maxG - minG;
    range.b = maxB - minB;
    return range;
}

void HandsetImageEncoder::BuildPalette(const QImage& pixels, int depth) {
    // Histogram of the colour keys, row by row.
    std::fill(m_histogram.begin(), m_histogram.end(), 0u);
    for (int y = 0; y < pixels.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x)
            ++m_histogram[ColourKey(qRed(row[x]), qGreen(row[x]), qBlue(row[x]))];
    }

    m_boxes.assign(kMaxBoxes, Box());
    m_ranges.assign(kMaxBoxes, Colour());
    // Box 0 takes every colour found except the near-blacks, which will show as black.
    for (uint32_t key = 0; key < uint32_t(kKeyCount); ++key) {
        if (m_histogram[key] == 0)
            continue;
        Colour c;
        c.key = key;
        c.r = 2 * (key & 31);
        c.g = (key >> 5) & 63;
        c.b = 2 * ((key >> 11) & 31);
        c.count = m_histogram[key];
        if (c.r > 2 || c.g > 2 || c.b > 2)
            m_boxes[0].push_back(c);
    }
    m_ranges[0] = RangeOf(m_boxes[0]);

    // Median cut: split the box with the widest component range at that component's mean until
    // the depth's colour count is reached.
    m_colourCount = (1 << depth) - 1;
    int used = 1;
    do {
        int best = 0;
        int component = 0;
        int64_t bestRange = -1;
        for (int i = 0; i < used; ++i) {
            const uint32_t ranges[3] = {m_ranges[size_t(i)].r, m_ranges[size_t(i)].g, m_ranges[size_t(i)].b};
            for (int k = 0; k < 3; ++k) {
                if (int64_t(ranges[k]) > bestRange) {
                    bestRange = ranges[k];
                    best = i;
                    component = k;
                }
            }
        }
        Box& box = m_boxes[size_t(best)];
        Box& split = m_boxes[size_t(used)];
        if (!box.empty()) {
            const auto value = [component](const Colour& c) {
                return component == 0 ? c.r : component == 1 ? c.g : c.b;
            };
            uint64_t sum = 0;
            for (const Colour& c : box)
                sum += value(c);
            const uint32_t mean = uint32_t(sum / box.size());
            Box kept;
            kept.reserve(box.size());
            for (const Colour& c : box)
                (value(c) > mean ? split : kept).push_back(c);
            box.swap(kept);
        }
        m_ranges[size_t(best)] = RangeOf(box);
        m_ranges[size_t(used)] = RangeOf(split);
        ++used;
    } while (used < m_colourCount);

    // Black: box 0's colours move to the last box and box 0 becomes black alone.
    m_boxes[size_t(used)].insert(m_boxes[size_t(used)].begin(), m_boxes[0].begin(), m_boxes[0].end());
    m_boxes[0].assign(1, Colour());
    ++used;

    // The palette: one entry per box that holds colours, each the count-weighted mean of its
    // colours; black is entry 0 and is not sent.
    m_search.clear();
    for (int i = 0; i < used; ++i) {
        const Box& box = m_boxes[size_t(i)];
        if (box.empty())
            continue;
        if (i == 0) {
            m_search.push_back(SearchColour());
            continue;
        }
        uint64_t total = 0, sumR = 0, sumG = 0, sumB = 0;
        for (const Colour& c : box) {
            total += c.count;
            sumR += uint64_t(c.r) * c.count;
            sumG += uint64_t(c.g) * c.count;
            sumB += uint64_t(c.b) * c.count;
        }
        const int r = total ? int(sumR / total) : 0;
        const int g = total ? int(sumG / total) : 0;
        const int b = total ? int(sumB / total) : 0;
        m_search.push_back(SearchColour{r * 4, g * 4, b * 4});
        const uint16_t colour = uint16_t((b >> 1) << 11 | g << 5 | (r >> 1));
        m_palette.append(char(colour & 0xFF));
        m_palette.append(char(colour >> 8));
    }
}

void HandsetImageEncoder::WriteRuns(const QImage& pixels, int depth) {
    m_depth = depth;
    m_runBits = 8 - depth;
    const int longestRun = 1 << m_runBits;
    int64_t errorSum = 0;
    int runIndex = -1;
    int runLength = 0;
    const auto closeRun = [&] { m_pixels.append(char(uint8_t((runLength - 1) << depth | runIndex))); };
    // Column by column, as the handset fills its screen.
    for (int x = 0; x < pixels.width(); ++x) {
        for (int y = 0; y < pixels.height(); ++y) {
            const QRgb pixel = reinterpret_cast<const QRgb*>(pixels.constScanLine(y))[x];
            const int red = qRed(pixel), green = qGreen(pixel), blue = qBlue(pixel);
            int nearest = 0;
            int nearestDistance = kFarthest;
            for (size_t e = 0; e < m_search.size(); ++e) {
                const int dr = m_search[e].r - red, dg = m_search[e].g - green, db = m_search[e].b - blue;
                const int distance = dr * dr + dg * dg + db * db;
                if (distance < nearestDistance) {
                    nearestDistance = distance;
                    nearest = int(e);
                }
            }
            errorSum += nearestDistance;
            if (runLength > 0 && (nearest != runIndex || runLength == longestRun)) {
                closeRun();
                runLength = 0;
            }
            runIndex = nearest;
            ++runLength;
        }
    }
    if (runLength > 0)
        closeRun();
    m_error = int(errorSum / (int64_t(pixels.width()) * pixels.height()));
}

bool HandsetImageEncoder::EncodeWithinBudget(CwImage& picture, int maxWidth, int maxHeight, int budget) {
    if (!picture.IsLoaded()) {
        if (picture.GetAspectMode() == CwImage::AspectNone)
            picture.SetAspectMode(CwImage::AspectFit);
        picture.LoadPicture();
    }
    const QImage* bitmap = picture.GetBitmap();
    return EncodeWithinBudget(bitmap ? *bitmap : QImage(), maxWidth, maxHeight, budget);
}

bool HandsetImageEncoder::EncodeWithinBudget(const QImage& picture, int maxWidth, int maxHeight, int budget) {
    const auto noPicture = [&] {
        Reset();
        AppendToLog(QStringLiteral("Image>KV2: NO PICTURE MAX%1").arg(budget));
        return false;
    };
    // Two packets are the least any picture takes: a smaller budget can never be met.
    if (budget < 2 || picture.isNull())
        return noPicture();

    // The depth: the first whose small copy comes close enough to the picture.
    int depth = 2;
    for (; depth < 6; ++depth) {
        if (Encode(picture, depth, std::min(maxWidth, kTrialSide), std::min(maxHeight, kTrialSide)) &&
            m_error < kGoodError)
            break;
    }

    // The size: shrunk by the square root of the packet ratio and a margin until the budget holds.
    // Both sides shrink on every try, so the search ends at the latest when a side reaches 0.
    for (;;) {
        if (!Encode(picture, depth, maxWidth, maxHeight))
            return noPicture();
        const int packets = GetPacketCount();
        if (packets <= budget)
            break;
        const float scale = std::sqrt(float(budget) / float(packets)) * kShrinkMargin;
        maxWidth = int(float(maxWidth) * scale);
        maxHeight = int(float(maxHeight) * scale);
    }

    AppendToLog(QStringLiteral("Image>KV2: BPP%1 W%2 H%3 SIZE%4B/%5 ERROR%6 MAX%7 TIME%8")
                    .arg(m_depth)
                    .arg(m_width)
                    .arg(m_height)
                    .arg(GetByteCount())
                    .arg(GetPacketCount())
                    .arg(m_error)
                    .arg(budget)
                    .arg(m_time));
    return true;
}
