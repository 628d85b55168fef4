// Draws the wizard's sample photograph (a landscape: sky, sun, hills, a tree and a house) and
// writes it as a GIF file:
//   zk_photogen <file>
// 240 x 180 pixels, 256-colour palette, LZW-compressed as GIF requires. The output is
// deterministic, so running it again reproduces data/clipart/photo.gif byte for byte.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 240;
constexpr int kHeight = 180;

struct Rgb {
    uint8_t r, g, b;
};

// The palette: 64 shades of sky blue, 64 of grass green, then a few fixed colours.
enum : uint8_t { kSky = 0, kGrass = 64, kSun = 128, kTrunk, kLeaves, kWall, kRoof, kDoor, kWindow, kCloud };

std::vector<Rgb> Palette() {
    std::vector<Rgb> palette(256, Rgb{0, 0, 0});
    for (int i = 0; i < 64; ++i) {
        palette[size_t(kSky + i)] = Rgb{uint8_t(90 + i), uint8_t(150 + i), uint8_t(230 + i / 3)};
        palette[size_t(kGrass + i)] = Rgb{uint8_t(40 + i), uint8_t(120 + i), uint8_t(40 + i / 2)};
    }
    palette[kSun] = {250, 215, 40};
    palette[kTrunk] = {110, 70, 35};
    palette[kLeaves] = {30, 110, 45};
    palette[kWall] = {235, 225, 200};
    palette[kRoof] = {180, 50, 40};
    palette[kDoor] = {90, 55, 30};
    palette[kWindow] = {150, 200, 240};
    palette[kCloud] = {250, 250, 252};
    return palette;
}

uint8_t Pixel(int x, int y) {
    const double hill1 = 110 + 18 * std::sin(x / 30.0);
    const double hill2 = 130 + 12 * std::sin(x / 18.0 + 2.0);
    // The house: a wall, a roof, a door and a window.
    if (x >= 140 && x < 200 && y >= 95 && y < 140) {
        if (x >= 160 && x < 176 && y >= 112)
            return kDoor;
        if (x >= 182 && x < 194 && y >= 104 && y < 116)
            return kWindow;
        return kWall;
    }
    if (y >= 65 && y < 95 && std::abs(x - 170) <= (y - 65) * 36 / 30)
        return kRoof;
    // The tree: a trunk under a round crown.
    if (x >= 54 && x < 62 && y >= 100 && y < 135)
        return kTrunk;
    if ((x - 58) * (x - 58) + (y - 88) * (y - 88) < 22 * 22)
        return kLeaves;
    if (y > hill2 || y > hill1)
        return uint8_t(kGrass + std::min(63, int((y - 100) / 1.3)));
    // The sun and a cloud.
    if ((x - 200) * (x - 200) + (y - 35) * (y - 35) < 18 * 18)
        return kSun;
    const double cx = (x - 80) / 30.0, cy = (y - 30) / 10.0;
    if (cx * cx + cy * cy < 1.0 || ((x - 95) * (x - 95) + (y - 24) * (y - 24) < 12 * 12))
        return kCloud;
    return uint8_t(kSky + std::min(63, y * 63 / 110));
}

class BitWriter {
public:
    void Put(int code, int bits) {
        m_acc |= uint32_t(code) << m_count;
        m_count += bits;
        while (m_count >= 8) {
            bytes.push_back(uint8_t(m_acc & 0xFF));
            m_acc >>= 8;
            m_count -= 8;
        }
    }
    void Flush() {
        if (m_count > 0)
            bytes.push_back(uint8_t(m_acc & 0xFF));
        m_acc = 0;
        m_count = 0;
    }
    std::vector<uint8_t> bytes;

private:
    uint32_t m_acc = 0;
    int m_count = 0;
};

// The pixels as GIF's variable-length LZW codes, minimum code size 8.
std::vector<uint8_t> Compress(const std::vector<uint8_t>& pixels) {
    constexpr int kClear = 256, kEnd = 257;
    BitWriter out;
    std::map<std::pair<int, int>, int> table;
    int codeSize = 9;
    int maxCode = kEnd;
    out.Put(kClear, codeSize);
    int current = pixels[0];
    for (size_t i = 1; i < pixels.size(); ++i) {
        const int next = pixels[i];
        const auto found = table.find({current, next});
        if (found != table.end()) {
            current = found->second;
            continue;
        }
        out.Put(current, codeSize);
        table[{current, next}] = ++maxCode;
        if (maxCode >= (1 << codeSize))
            ++codeSize;
        if (maxCode == 4095) {
            out.Put(kClear, codeSize);
            table.clear();
            codeSize = 9;
            maxCode = kEnd;
        }
        current = next;
    }
    out.Put(current, codeSize);
    out.Put(kEnd, codeSize);
    out.Flush();
    return out.bytes;
}

void Put16(std::vector<uint8_t>& file, int value) {
    file.push_back(uint8_t(value & 0xFF));
    file.push_back(uint8_t(value >> 8));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: zk_photogen <file>\n");
        return 2;
    }
    std::vector<uint8_t> pixels;
    pixels.reserve(size_t(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            pixels.push_back(Pixel(x, y));

    std::vector<uint8_t> file = {'G', 'I', 'F', '8', '9', 'a'};
    Put16(file, kWidth);
    Put16(file, kHeight);
    file.push_back(0xF7); // global colour table of 256 entries, 8 bits per primary
    file.push_back(0);    // background colour index
    file.push_back(0);    // no aspect ratio
    for (const Rgb& c : Palette()) {
        file.push_back(c.r);
        file.push_back(c.g);
        file.push_back(c.b);
    }
    file.push_back(0x2C); // image descriptor: the whole picture, no local table, not interlaced
    Put16(file, 0);
    Put16(file, 0);
    Put16(file, kWidth);
    Put16(file, kHeight);
    file.push_back(0);
    file.push_back(8); // minimum code size
    const std::vector<uint8_t> data = Compress(pixels);
    for (size_t at = 0; at < data.size(); at += 255) {
        const size_t n = std::min<size_t>(255, data.size() - at);
        file.push_back(uint8_t(n));
        file.insert(file.end(), data.begin() + long(at), data.begin() + long(at + n));
    }
    file.push_back(0);    // end of the image data
    file.push_back(0x3B); // trailer

    FILE* f = std::fopen(argv[1], "wb");
    if (!f || std::fwrite(file.data(), 1, file.size(), f) != file.size()) {
        std::fprintf(stderr, "zk_photogen: cannot write %s\n", argv[1]);
        if (f)
            std::fclose(f);
        return 1;
    }
    return std::fclose(f) == 0 ? 0 : 1;
}
