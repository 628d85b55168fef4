#pragma once
// The widths of the characters the colour handsets hold in their own fonts (codes 32..132), for
// the program's three handset font sizes: 8, 12 and 16 pixels high. Each table holds the running
// total of bitmap bytes per character, indexed by character code - 32, so a character's byte count
// is its entry minus the one before it. A glyph's bitmap is stored column by column, size code / 2
// bytes per column (one byte per column at 8 pixels, two columns in three bytes at 12 pixels, two
// bytes per column at 16 pixels), and its width on screen follows from its byte count
// (Kv2WidthForBytes). Characters from 133 up are not built in: the program sends them as glyphs
// from the font files in data/fonts, which tools/kv2fontgen makes with these same rules.
//
// A font file (kv2font8.dat, kv2font12.dat, kv2font16.dat), little-endian: a 32-bit glyph count,
// then per glyph a 16-bit character code, an 8-bit byte count n (1..kMaxGlyphBytes) and the n
// bitmap bytes. The program refuses a file whose records run past its end or hold more than
// kMaxGlyphBytes bytes.
//
// Plain C++ without Qt, so the font file generator can include it.

#include <cstdint>

namespace kv2font {

constexpr int kFonts = 3;          // 8-, 12- and 16-pixel fonts, font bytes 0x00, 0x40, 0x80
constexpr int kFirstBuiltin = 32;  // space
constexpr int kLastBuiltin = 132;  // the last character the handsets hold themselves
constexpr int kFirstGlyph = 133;   // characters from here on are sent as glyphs
constexpr int kMaxGlyphBytes = 50; // a glyph's bitmap never holds more
constexpr int kBuiltinCount = kLastBuiltin - kFirstBuiltin + 1;

// Pixel height of a font: 8, 12, 16.
constexpr int PixelHeight(int font) {
    return 8 + 4 * font;
}
// The size code a glyph carries: font number + 2.
constexpr int SizeCode(int font) {
    return font + 2;
}
// The gap after each character: 1 pixel, 2 in the 16-pixel font.
constexpr int Spacing(int font) {
    return font == 2 ? 2 : 1;
}
// Bytes of a bitmap of that many columns: size code / 2 bytes per column, rounded up.
constexpr int BytesForColumns(int font, int columns) {
    return (columns * SizeCode(font) + 1) / 2;
}
// Width in pixels of a character whose bitmap has that many bytes: the spacing plus the columns
// the bytes fill (2 x bytes / size code, rounded up).
constexpr int WidthForBytes(int font, int bytes) {
    return Spacing(font) + (2 * bytes + SizeCode(font) - 1) / SizeCode(font);
}

// Running totals of bitmap bytes, by character code - 32.
constexpr uint16_t kBuiltinOffsets[kFonts][kBuiltinCount] = {
    // 8 pixels
    {1,   2,   5,   10,  15,  20,  25,  26,  28,  30,  35,  40,  42,  46,  47,  51,  55,  58,  62,  66,  70,
     74,  78,  82,  86,  90,  91,  93,  97,  101, 105, 109, 115, 121, 126, 131, 136, 141, 146, 151, 156, 159,
     163, 168, 173, 180, 185, 190, 195, 200, 205, 210, 215, 220, 225, 232, 237, 242, 247, 249, 253, 255, 260,
     265, 267, 271, 275, 279, 283, 287, 290, 294, 298, 299, 301, 305, 306, 311, 315, 319, 323, 327, 330, 334,
     337, 341, 345, 350, 354, 358, 362, 365, 366, 369, 374, 379, 384, 389, 394, 399, 404},
    // 12 pixels
    {3,   5,   11,  22,  33,  44,  55,  57,  62,  67,  78,  89,  94,  103, 105, 114, 123, 129, 138, 147, 156,
     165, 174, 183, 192, 201, 203, 208, 217, 226, 235, 244, 258, 272, 283, 294, 305, 316, 327, 338, 349, 355,
     364, 375, 386, 403, 414, 425, 436, 447, 458, 469, 480, 491, 502, 521, 532, 543, 554, 559, 568, 573, 584,
     595, 600, 608, 617, 626, 635, 644, 650, 659, 668, 670, 675, 684, 686, 697, 706, 715, 724, 733, 739, 748,
     754, 763, 772, 783, 792, 801, 810, 816, 818, 824, 835, 846, 857, 868, 879, 890, 901},
    // 16 pixels
    {4,    6,    16,   32,   48,   64,   80,   82,   88,   94,   110,  126,  132,  146,  148,  162,  176,
     186,  200,  214,  228,  242,  256,  270,  284,  298,  300,  306,  320,  334,  348,  362,  380,  398,
     414,  430,  446,  462,  478,  494,  510,  520,  534,  550,  566,  590,  606,  622,  638,  654,  670,
     686,  702,  718,  734,  764,  780,  796,  812,  818,  832,  838,  854,  870,  876,  890,  904,  918,
     932,  946,  956,  970,  984,  986,  992,  1006, 1008, 1024, 1038, 1052, 1066, 1080, 1090, 1104, 1114,
     1128, 1142, 1158, 1172, 1186, 1200, 1210, 1212, 1222, 1238, 1254, 1270, 1286, 1302, 1318, 1334},
};

// Bitmap bytes of a built-in character (32..132) of font 0..2; 0 for any other.
constexpr int BuiltinByteCount(int font, int code) {
    if (font < 0 || font >= kFonts || code < kFirstBuiltin || code > kLastBuiltin)
        return 0;
    const int index = code - kFirstBuiltin;
    return kBuiltinOffsets[font][index] - (index > 0 ? kBuiltinOffsets[font][index - 1] : 0);
}

// The handsets' own widths that the program relies on.
static_assert(BuiltinByteCount(0, 'A') == 6 && BuiltinByteCount(0, 'a') == 4 &&
              BuiltinByteCount(0, '0') == 4 && BuiltinByteCount(0, 'W') == 7 &&
              BuiltinByteCount(0, '!') == 1);
static_assert(BuiltinByteCount(1, 'A') == 14 && BuiltinByteCount(1, 'a') == 8 &&
              BuiltinByteCount(1, '0') == 9 && BuiltinByteCount(1, 'W') == 19 &&
              BuiltinByteCount(1, '!') == 2);
static_assert(BuiltinByteCount(2, 'A') == 18 && BuiltinByteCount(2, 'a') == 14 &&
              BuiltinByteCount(2, '0') == 14 && BuiltinByteCount(2, 'W') == 30 &&
              BuiltinByteCount(2, '!') == 2);
static_assert(WidthForBytes(2, 18) == 11);

} // namespace kv2font
