#pragma once
// The encoder that turns a picture into what a colour handset can show: a palette of at most 63
// colours besides black (16-bit colours, two bytes each) and run-length coded palette indices,
// column by column. It picks the colour depth (2..6 bits per index) and shrinks the picture until
// the result travels in a given number of 60-byte broadcast packets. One encoder serves one
// picture: construct it, encode, read the result for the picture command, let it go.

#include <QByteArray>
#include <QImage>

#include <cstdint>
#include <vector>

class CwImage;

class HandsetImageEncoder {
public:
    HandsetImageEncoder();
    ~HandsetImageEncoder();
    HandsetImageEncoder(const HandsetImageEncoder&) = delete;
    HandsetImageEncoder& operator=(const HandsetImageEncoder&) = delete;

    // One encoding at the given depth (2..6), the picture fitted into maxWidth x maxHeight with its
    // aspect kept. False, with no result kept, when a size is below 1, the depth is outside 2..6,
    // the picture cannot be loaded or the fitted picture has no pixels.
    bool Encode(CwImage& picture, int depth, int maxWidth, int maxHeight);
    bool Encode(const QImage& picture, int depth, int maxWidth, int maxHeight);
    // One encoding of a picture already drawn at its handset size, pixel for pixel: the program's
    // own pictures, whose hard edges fitting would blend into extra colours. False, with no result
    // kept, when the picture is empty or the depth is outside 2..6.
    bool EncodePixels(const QImage& pixels, int depth);

    // Chooses the depth on a small copy, then shrinks the picture until its packets fit the budget,
    // and writes one log line. False, with no result kept, when the picture cannot be loaded or no
    // size fits (a budget below 2 never does).
    bool EncodeWithinBudget(CwImage& picture, int maxWidth, int maxHeight, int budget);
    bool EncodeWithinBudget(const QImage& picture, int maxWidth, int maxHeight, int budget);

    // Broadcast packets the picture command needs: the pixel and palette bytes with the command's
    // header, plus the palette as the handset counts it (2^depth - 1 colours, found or not).
    int GetPacketCount() const;
    // Pixel bytes plus palette bytes.
    int GetByteCount() const;

    int GetDepth() const { return m_depth; }
    int GetRunBits() const { return m_runBits; }
    // 2^depth - 1: the palette colours besides black the depth allows.
    int GetColourCount() const { return m_colourCount; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    // Mean squared colour distance per pixel of the last encoding.
    int GetError() const { return m_error; }
    // Milliseconds the last encoding took.
    int GetTime() const { return m_time; }
    // Run bytes: (run length - 1) << depth | palette index; index 0 is black.
    const QByteArray& GetPixelBytes() const { return m_pixels; }
    // Palette entries 1 onwards, 16 bits each, low byte first (blue in the high bits); black, entry 0,
    // is implied and not sent.
    const QByteArray& GetPaletteBytes() const { return m_palette; }

    // The 16-bit key of a 24-bit colour: blue's top 5 bits, green's top 6, red's top 5.
    static uint16_t ColourKey(int red, int green, int blue) {
        return uint16_t((blue >> 3) << 11 | (green >> 2) << 5 | (red >> 3));
    }

private:
    // One distinct colour of the picture (components on a 0..63 scale) and how many pixels have it;
    // for a box's range record the components hold max - min.
    struct Colour {
        uint32_t key = 0;
        uint32_t r = 0, g = 0, b = 0;
        uint32_t count = 0;
    };
    using Box = std::vector<Colour>;

    void Reset();
    static Colour RangeOf(const Box& box);
    void BuildPalette(const QImage& pixels, int depth);
    void WriteRuns(const QImage& pixels, int depth);

    int m_colourCount = 0;
    int m_error = 0;
    int m_depth = 0;
    int m_runBits = 0;
    int m_width = 0;
    int m_height = 0;
    int m_time = 0;
    QByteArray m_pixels;
    QByteArray m_palette;

    // Work tables of one encoding: the histogram by colour key, the boxes of the median cut and
    // the palette as the nearest-colour search reads it (components 0..252).
    std::vector<uint32_t> m_histogram;
    std::vector<Box> m_boxes;
    std::vector<Colour> m_ranges;
    struct SearchColour {
        int r = 0, g = 0, b = 0;
    };
    std::vector<SearchColour> m_search;
};
