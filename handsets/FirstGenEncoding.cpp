/*
 * Turns text into the glyph bytes the keypad handsets draw, and packs finished screens into
 * command records. Shared tables, filled once on first use, give a UTF-16 unit its glyph, its
 * large-font page (0 to 3) and its small-font page (4 to 7), and a width table for each page code
 * drives the cutting and wrapping. Screen code composes text, number boxes and stored tile codes
 * into a CKV1Message, and the send functions then frame that buffer and push it on the caller's
 * queue. The line and tile functions instead leave ready-made glyph bytes in string lists or in
 * the tile, so their output must not be encoded as plain text again.
 */
#include "handsets/FirstGenEncoding.h"

#include "handsets/FirstGenPacket.h"
#include "services/AppServices.h"
#include "services/Log.h"
#include "wall/Tile.h"
#include "wall/Wall.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>

namespace {

// --- the character pages ---

// A run of consecutive code points on consecutive glyphs of one page.
struct GlyphRun {
    // The glyph of first; each following code point takes the next glyph up to and including last.
    // {33, 0x0100, 0x0113} thus covers 20 characters on glyphs 33 to 52.
    int glyph;
    char16_t first;
    char16_t last;
};

// Latin extended.
constexpr GlyphRun kPage1[] = {
    {33, 0x0100, 0x0113},  {53, 0x0116, 0x012B},  {75, 0x012E, 0x0131},  {79, 0x0134, 0x013E},
    {90, 0x0141, 0x0148},  {98, 0x014A, 0x014D},  {102, 0x0152, 0x016F}, {132, 0x0172, 0x017E},
    {145, 0x018F, 0x018F}, {146, 0x0192, 0x0192}, {147, 0x0259, 0x0259}, {148, 0x1E02, 0x1E03},
    {150, 0x1E0A, 0x1E0B}, {152, 0x1E1E, 0x1E1F}, {154, 0x1E40, 0x1E41}, {156, 0x1E56, 0x1E57},
    {158, 0x1E60, 0x1E61}, {160, 0x1E6A, 0x1E6B}, {162, 0x1E80, 0x1E85}, {168, 0x1EF2, 0x1EF3},
};

// Greek and Cyrillic.
constexpr GlyphRun kPage2[] = {
    {33, 0x0384, 0x0386},  {36, 0x0388, 0x038A},  {39, 0x038C, 0x038C},  {40, 0x038E, 0x03A1},
    {60, 0x03A3, 0x03CE},  {104, 0x03D1, 0x03D1}, {105, 0x03D5, 0x03D6}, {107, 0x03F1, 0x03F1},
    {108, 0x0401, 0x040C}, {120, 0x040E, 0x044F}, {186, 0x0451, 0x045C}, {198, 0x045E, 0x045F},
    {200, 0x0490, 0x0491},
};

// Symbols; the glyph slots without a code point are left out (reachable only as raw glyphs).
// Runs are applied in order, so a code point listed twice keeps the later glyph.
constexpr GlyphRun kPage3[] = {
    {33, 0x2070, 0x2070},  {34, 0x00B9, 0x00BB},  {37, 0x2074, 0x208F},  {65, 0x2264, 0x2265},
    {67, 0x226A, 0x226B},  {69, 0x2032, 0x2034},  {72, 0x2260, 0x2260},  {73, 0x2248, 0x2248},
    {74, 0x2245, 0x2245},  {75, 0x2249, 0x2249},  {76, 0x221A, 0x221B},  {78, 0x221E, 0x221E},
    {79, 0x2234, 0x2234},  {80, 0x22C5, 0x22C5},  {81, 0x25CB, 0x25CB},  {82, 0x2295, 0x2295},
    {83, 0x2297, 0x2297},  {84, 0x2329, 0x232A},  {86, 0x2261, 0x2262},  {88, 0x2243, 0x2243},
    {89, 0x2213, 0x2213},  {90, 0x221D, 0x221D},  {91, 0x2235, 0x2235},  {92, 0x2221, 0x2221},
    {93, 0x22BE, 0x22BE},  {94, 0x2211, 0x2211},  {95, 0x2210, 0x2210},  {96, 0x220F, 0x220F},
    {97, 0x2206, 0x2207},  {99, 0x222B, 0x222B},  {100, 0x2202, 0x2202}, {101, 0x21D2, 0x21D2},
    {102, 0x21D4, 0x21D4}, {103, 0x2192, 0x2192}, {104, 0x2194, 0x2194}, {105, 0x263A, 0x263A},
    {107, 0x2639, 0x2639}, {109, 0x2620, 0x2620}, {110, 0x2690, 0x2690}, {111, 0x24EA, 0x24EA},
    {112, 0x2460, 0x2469}, {122, 0x24FF, 0x24FF}, {123, 0x2776, 0x277F}, {148, 0x21E6, 0x21E6},
    {149, 0x21E8, 0x21E8}, {150, 0x21E7, 0x21E7}, {151, 0x21E9, 0x21E9}, {152, 0x21F3, 0x21F3},
    {160, 0x25C0, 0x25C0}, {161, 0x25B6, 0x25B6}, {162, 0x25B2, 0x25B2}, {163, 0x25BC, 0x25BC},
    {164, 0x25C1, 0x25C1}, {165, 0x25B7, 0x25B7}, {166, 0x25B3, 0x25B3}, {167, 0x25BD, 0x25BD},
    {168, 0x25AB, 0x25AB}, {169, 0x25AA, 0x25AA}, {170, 0x25E6, 0x25E6}, {172, 0x2022, 0x2022},
    {173, 0x2717, 0x2717}, {174, 0x2713, 0x2713}, {175, 0x2612, 0x2612}, {178, 0x2610, 0x2610},
    {189, 0x2606, 0x2606}, {190, 0x2605, 0x2605}, {203, 0x2192, 0x2192}, {204, 0x2190, 0x2190},
    {205, 0x21CC, 0x21CC}, {206, 0x21C0, 0x21C0}, {207, 0x21BD, 0x21BD}, {208, 0x21C4, 0x21C4},
    {209, 0x21E2, 0x21E2}, {210, 0x21E0, 0x21E0}, {211, 0x2194, 0x2194}, {212, 0x21BA, 0x21BB},
    {217, 0x266A, 0x266A}, {218, 0x2669, 0x2669}, {222, 0x266D, 0x266D}, {223, 0x266F, 0x266F},
    {224, 0x266E, 0x266E},
};

// Pixel widths per page code 0..10, first entry = glyph 32.
constexpr const char* kWidthTables[11] = {
    // 0: large font, Latin-1 (224 glyphs)
    "04 02 05 08 07 0d 08 02 04 04 06 07 02 04 02 05 07 06 07 07 07 07 07 07 07 07 02 02 06 07 06 06 "
    "09 08 07 07 08 06 05 07 08 04 05 07 06 0a 07 08 07 08 08 07 06 07 07 0b 07 06 06 04 05 04 08 08 "
    "03 06 07 05 07 06 05 07 07 02 03 06 02 0a 07 07 07 07 04 05 05 07 06 0a 06 06 05 06 02 06 09 01 "
    "07 06 02 06 05 08 06 06 05 13 07 03 0b 08 06 07 07 03 03 06 06 06 08 0b 05 09 05 03 0b 07 05 06 "
    "01 02 06 06 06 06 02 07 05 0a 05 06 07 04 0a 08 05 07 05 05 03 07 07 02 03 04 05 06 0b 0c 0c 06 "
    "08 08 08 08 08 08 0b 07 06 06 06 06 04 04 05 05 08 07 08 08 08 08 08 05 08 07 07 07 07 06 07 07 "
    "06 06 06 06 06 06 0a 05 06 06 06 06 02 03 03 04 07 07 07 07 07 07 07 08 07 07 07 07 07 06 07 06",
    // 1: large font, Latin extended (138)
    "04 08 06 08 06 08 06 07 05 07 05 07 05 07 05 08 0a 08 08 06 06 06 06 06 06 06 06 07 07 07 07 07 "
    "07 07 07 08 07 0a 08 05 04 04 04 04 02 04 02 06 04 07 06 06 06 03 06 02 06 06 06 04 07 07 07 07 "
    "07 07 07 07 08 07 0b 0b 08 04 08 04 08 05 07 05 07 05 07 05 07 05 06 05 06 07 06 05 07 07 07 07 "
    "07 07 07 07 07 07 0b 0a 06 06 06 06 05 06 05 06 05 08 08 06 07 07 08 07 05 05 0a 0a 07 07 07 05 "
    "06 05 0b 0a 0b 0a 0b 0a 06 06",
    // 2: large font, Greek and Cyrillic (170)
    "04 02 06 09 09 0b 07 0b 09 0a 06 08 07 06 08 06 06 08 08 04 07 08 0a 07 07 08 08 07 06 06 06 0a "
    "07 0a 08 05 06 07 05 07 02 07 07 07 06 06 05 06 07 07 02 06 06 07 06 05 07 07 07 05 08 06 07 0a "
    "06 0a 0a 04 07 07 07 0a 08 08 09 07 06 09 06 07 07 04 04 05 0c 0c 09 07 07 08 08 07 07 06 09 06 "
    "0c 07 07 07 07 08 0a 08 08 08 07 07 06 07 0a 07 09 08 0c 0d 09 0a 07 07 0d 08 06 07 06 05 08 06 "
    "0a 05 06 06 06 07 08 07 07 07 07 05 06 06 0a 06 08 06 0a 0b 08 09 06 05 0a 06 06 07 05 05 05 02 "
    "04 03 0b 0a 07 06 06 06 06 05",
    // 3: large font, symbols (197)
    "04 04 04 04 04 04 04 04 04 04 04 03 03 03 02 02 03 04 03 04 04 04 04 04 04 04 04 03 03 03 02 02 "
    "04 07 07 0b 0b 01 03 05 07 07 07 07 07 07 09 08 02 0a 0a 0a 03 03 07 07 07 07 08 07 08 08 0c 0c "
    "0a 09 08 04 06 08 0e 0d 0e 0e 0e 0e 0e 0c 0c 0f 0f 0f 0f 0f 0f 0f 0f 0f 0f 0f 0f 0f 0f 0f 0f 0f "
    "0f 0f 0f 0f 0f 0e 14 14 0c 0b 0e 0e 0e 0e 0d 0d 0b 0b 0b 0b 0c 0c 0a 0a 0a 0e 0c 0c 0a 0a 0a 0e "
    "06 04 09 09 06 04 09 09 08 06 06 06 05 09 08 0e 0e 0e 0e 07 0b 09 09 0a 0d 0d 0c 0e 0f 0b 0b 09 "
    "09 0a 0d 0e 0e 05 10 07 09 0b 09 0e 0e 0e 0e 0e 0e 0e 0e 10 09 08 06 08 07 07 04 04 04 02 04 06 "
    "04 07 07 04 04",
    // 4: small font, Latin-1 (224)
    "03 01 03 07 05 09 06 01 03 02 05 05 02 03 01 03 04 03 04 04 05 04 04 04 04 04 01 02 03 04 03 04 "
    "07 06 05 06 06 05 05 06 06 03 03 05 04 07 06 07 05 07 05 05 05 06 06 07 04 05 04 02 03 02 05 05 "
    "02 04 04 03 04 04 03 04 04 01 02 04 01 07 04 04 04 04 03 03 02 04 05 07 03 05 03 03 01 03 06 01 "
    "05 03 01 05 03 05 05 05 03 0c 05 02 08 07 04 04 06 02 02 04 04 03 05 08 04 07 03 02 07 04 03 05 "
    "01 01 04 04 05 05 01 04 03 08 03 04 05 02 08 05 03 05 03 03 02 04 04 01 02 03 04 04 09 09 09 04 "
    "06 06 06 06 06 06 07 06 05 05 05 05 03 03 03 03 06 06 07 07 07 07 07 05 07 06 06 06 06 05 04 04 "
    "04 04 04 04 04 04 07 03 04 04 04 04 01 02 02 02 04 04 04 04 04 04 04 05 05 04 04 04 04 05 04 05",
    // 5: small font, Latin extended (138)
    "03 06 04 06 04 06 05 06 03 06 03 06 03 06 03 06 06 07 05 05 04 05 04 05 04 05 04 06 04 06 04 06 "
    "04 06 04 06 04 08 05 04 04 03 03 03 02 03 01 04 03 05 04 04 04 02 04 02 04 03 05 03 06 04 06 04 "
    "06 04 06 04 07 04 08 07 05 03 05 03 05 03 05 03 05 03 05 03 05 03 05 02 05 03 05 02 06 04 06 04 "
    "06 04 06 04 06 05 07 07 05 05 05 04 03 04 03 04 03 05 05 04 05 04 06 04 05 03 07 07 05 04 05 03 "
    "05 02 07 07 07 07 07 07 05 05",
    // 6: small font, Greek and Cyrillic (170)
    "03 01 05 06 07 08 05 08 07 07 05 06 05 04 05 05 04 06 07 03 05 06 07 06 05 07 06 05 04 05 05 07 "
    "04 07 05 03 05 04 03 04 01 05 05 04 05 04 03 04 04 04 01 04 04 04 05 03 04 04 04 03 05 05 04 07 "
    "03 05 07 03 04 04 04 07 05 05 07 04 05 06 04 06 05 03 03 03 08 08 06 05 05 05 06 04 05 04 06 05 "
    "08 04 06 06 05 05 07 06 07 06 05 06 05 05 07 04 06 05 07 08 06 06 04 06 08 05 04 04 04 03 05 04 "
    "07 03 04 04 04 04 05 04 04 04 04 03 05 05 07 03 05 04 05 06 04 05 04 03 06 04 04 05 03 03 03 01 "
    "02 02 07 07 05 04 05 04 04 03",
    // 7: small font, symbols (197)
    "03 04 03 04 04 04 04 04 04 04 04 03 03 03 02 02 04 04 03 04 04 04 04 04 04 04 04 03 03 03 02 02 "
    "04 03 03 06 06 01 03 05 05 05 05 05 07 07 09 05 01 07 07 07 05 05 05 05 04 05 07 05 06 06 08 08 "
    "07 07 07 05 04 07 0c 0a 0c 09 09 09 0e 08 07 09 09 09 09 09 09 09 09 09 09 09 09 09 09 09 09 09 "
    "09 09 09 09 09 09 08 09 07 07 07 07 07 07 07 07 07 07 07 07 07 07 07 07 07 0b 07 07 07 07 07 0b "
    "04 04 07 07 04 04 07 07 04 04 04 04 04 07 07 0a 0a 0a 0a 05 09 07 07 07 09 09 09 09 0b 09 08 08 "
    "08 08 0c 0b 0c 05 0d 06 09 0b 07 0b 0b 0b 0b 0b 0b 0b 0b 0b 07 07 06 06 04 04 04 02 06 07 04 06 "
    "04 06 06 04 04",
    // 8..10: the special glyph sets
    "04 0e 05 06 03 08 0e 0b 0e 0d 0f 0d 0e 0e 0e 0e 03",
    ("04 10 0d 0d 0d 0d 0d 0d 0d 0d 0d 0d 0d 0d 0d 0d 0d 08 0d 08 0d 07 0d 0d 0d 0d 0d 0d 0d 0d 0d 0d "
     "0d 0d 0d 0d 0d 0d"),
    "03 05 05 03 03",
};

// The lookup tables, the first three indexed by UTF-16 unit. A glyph of 0 means the unit cannot be
// shown, and the text coders skip it. A page of 0 is no such sign, because Latin-1 has it too.
struct Pages {
    std::array<BYTE, kv1::kMappedUnits> glyph{};
    std::array<BYTE, kv1::kMappedUnits> page{};
    std::array<BYTE, kv1::kMappedUnits> smallPage{};
    // Indexed by page code, then by glyph minus 32. The tables differ in length, so read them
    // through Kv1GlyphWidth, which checks the index.
    std::array<std::vector<BYTE>, 11> widths;
};

Pages g_pages;
std::once_flag g_pagesBuilt;

// Writes the runs straight into g_pages without a range check, so every last must stay below
// kMappedUnits. A repeated code point is overwritten: U+2192 is listed with glyph 103 and then
// 203, and ends as 203.
void FillPage(const GlyphRun* runs, size_t count, BYTE page) {
    for (size_t r = 0; r < count; ++r) {
        int glyph = runs[r].glyph;
        for (int c = runs[r].first; c <= runs[r].last; ++c, ++glyph) {
            g_pages.glyph[c] = static_cast<BYTE>(glyph);
            g_pages.page[c] = page;
            // The small font repeats the large font's pages four codes higher, with the same glyph
            // numbers, so one glyph table serves both.
            g_pages.smallPage[c] = static_cast<BYTE>(page + 4);
        }
    }
}

// The spaces are only for reading; once they are gone each pair of hex digits is one width, so
// "0d" becomes 13 pixels.
std::vector<BYTE> ParseWidths(const char* text) {
    std::vector<BYTE> out;
    const QByteArray hex = QByteArray(text).replace(' ', "");
    const QByteArray bytes = QByteArray::fromHex(hex);
    out.assign(bytes.begin(), bytes.end());
    return out;
}

// Access that makes sure the tables are built. Functions that read g_pages directly must call
// BuildCharacterPages first, as the coders below do.
const Pages& P() {
    BuildCharacterPages();
    return g_pages;
}

// Makes a no-break space an ordinary one, which means the line layouts may also break at it.
char16_t NormaliseUnit(char16_t c) {
    return c == 0x00A0 ? char16_t(0x20) : c;
}

} // namespace

// --- the buffer ---

void CKV1Message::SetPos(int pos) {
    // The end itself is a valid position, meaning a full buffer, so the clamp includes
    // kBufferSize.
    m_pos = std::clamp(pos, 0, kv1::kBufferSize);
    // Moving back below the end makes room again and drops the overflow mark; a position at the
    // very end leaves the mark as it was.
    if (m_pos < kv1::kBufferSize)
        m_overflow = false;
}

// --- the pages ---

// The tables are filled once, whichever thread gets there first.
static void FillCharacterPages() {
    // Runs inside call_once, so nothing called from here may use P() or BuildCharacterPages:
    // entering the same once_flag again would not return.
    g_pages.glyph.fill(0);
    g_pages.page.fill(0);
    g_pages.smallPage.fill(0);
    FillPage(kPage1, std::size(kPage1), 1);
    FillPage(kPage2, std::size(kPage2), 2);
    FillPage(kPage3, std::size(kPage3), 3);
    // Must come after the page runs. kPage3 also lists U+00B9 to U+00BB, and this loop puts them
    // back on page 0 with their own codes 185 to 187.
    for (int c = 32; c <= 255; ++c) {
        g_pages.glyph[c] = static_cast<BYTE>(c);
        g_pages.page[c] = 0;
        g_pages.smallPage[c] = 4;
    }
    // Characters that the runs of kPage1 and kPage3 leave out. They sit on page 0 (4 in the small
    // font), so they need no page change within Latin-1 text.
    const std::pair<char16_t, BYTE> ownGlyphs[] = {
        {0x0150, 141}, {0x0151, 143}, {0x0170, 144}, {0x0171, 157}, {0x20AC, 128}};
    for (const auto& [c, glyph] : ownGlyphs) {
        g_pages.glyph[c] = glyph;
        g_pages.page[c] = 0;
        g_pages.smallPage[c] = 4;
    }
    g_pages.glyph[0] = g_pages.page[0] = g_pages.smallPage[0] = 0;
    // One table per page code, 0 to 10; the count must match kWidthTables and the bound in
    // Kv1GlyphWidth.
    for (int k = 0; k < 11; ++k)
        g_pages.widths[k] = ParseWidths(kWidthTables[k]);
}

// Cheap to call again. A thread that arrives during the fill waits for it, and as nothing here
// writes the tables afterwards they can then be read without a lock.
void BuildCharacterPages() {
    std::call_once(g_pagesBuilt, FillCharacterPages);
}

// Answers 0 both for a unit beyond the table and for one without a glyph. No-break space is not
// folded here, so U+00A0 gives 160.
BYTE Kv1Glyph(char16_t unit) {
    return unit < kv1::kMappedUnits ? P().glyph[unit] : 0;
}
// An unmapped unit also answers 0, the Latin-1 page; check Kv1Glyph to tell the two apart.
BYTE Kv1Page(char16_t unit) {
    return unit < kv1::kMappedUnits ? P().page[unit] : 0;
}
// Gives 4 to 7 for characters with a glyph, and 0 for the others.
BYTE Kv1SmallPage(char16_t unit) {
    return unit < kv1::kMappedUnits ? P().smallPage[unit] : 0;
}

// The bare width of a glyph: callers add 1 for the gap after it. An unknown page, a glyph below 32
// or one past the table's end counts 0.
int Kv1GlyphWidth(int pageCode, int glyph) {
    if (pageCode < 0 || pageCode > 10 || glyph < 32)
        return 0;
    const std::vector<BYTE>& table = P().widths[pageCode];
    // The tables begin at glyph 32, so glyph 65 reads entry 33.
    const size_t index = size_t(glyph - 32);
    return index < table.size() ? table[index] : 0;
}

// --- text records ---

void AppendText(CKV1Message& m, const QString& text, int x, int y) {
    // Empty text writes no record at all, not one with a count of 0.
    if (text.isEmpty())
        return;
    // The record head: 1, the position, and the number of bytes that follow. Here each unit gives
    // exactly one byte, so the text's size is the count.
    m.Append({1, x, y, int(text.size())});
    // There is no page lookup: a unit is cut to its low byte, so only characters up to U+00FF keep
    // their code. Use AppendEncodedText for anything else.
    for (QChar c : text)
        m.Append(c.unicode() & 0xFF);
}

// Writes one text record and answers the width laid out in pixels. With scrollOffset -1 the text
// is cut at maxWidth or maxBytes and ends on an ellipsis; otherwise only the glyphs inside the
// scrolled window are written, while the width still counts from the start of the text.
int AppendEncodedText(CKV1Message& m, const QString& text, int x, int y, int maxWidth, int maxBytes,
                      bool small, int scrollOffset) {
    BuildCharacterPages();
    if (text.isEmpty())
        return 0;
    // The count is not known yet, so a 0 holds its place until finish patches it through countPos.
    m.Append({1, x, y, 0});
    const int countPos = m.Pos() - 1;
    int count = 0;
    // Every byte after the head goes through here, page codes included, because the count covers
    // them and maxBytes is measured against it.
    auto put = [&](int value) {
        m.Append(value);
        ++count;
    };
    auto finish = [&](int width) {
        // The count is a single byte, so callers must pass a maxBytes that leaves it below 256.
        if (countPos >= 0 && countPos < kv1::kBufferSize)
            m[countPos] = static_cast<BYTE>(count);
        return width;
    };
    int page = small ? 4 : 0;
    // A record starts on page 0, so small text has to switch to page 4 first, unless the text
    // opens with a page code of its own.
    if (small && text.at(0).unicode() > 10)
        put(4);
    int width = 0;
    bool rawNext = false;
    for (QChar qc : text) {
        const char16_t c = NormaliseUnit(qc.unicode());
        // Units 0 to 10 in the text are page codes and are passed on as they are.
        if (c <= 10) {
            put(c);
            page = c;
            // After 3, 7 or 9 the next unit is a glyph slot, not a character. U+0003 followed by
            // U+00B3 writes glyph 179 of page 3, which kPage3 gives no code point.
            rawNext = c == 3 || c == 7 || c == 9;
            continue;
        }
        if (c >= kv1::kMappedUnits)
            continue;
        // Units 20 to 22 have no table entry and go out as their own code. Their page entry is 0
        // in both fonts, and they count one pixel, the gap alone.
        int glyph = (c >= 20 && c <= 22) ? c : g_pages.glyph[c];
        if (glyph == 0)
            continue;
        int glyphPage;
        if (rawNext) {
            rawNext = false;
            glyph = c & 0xFF;
            glyphPage = page;
        } else {
            glyphPage = small ? g_pages.smallPage[c] : g_pages.page[c];
        }
        // Written even when the glyph itself is scrolled out of view; otherwise the first visible
        // glyph could be drawn from the wrong page.
        if (glyphPage != page) {
            put(glyphPage);
            page = glyphPage;
            rawNext = false;
        }
        // Judged by the glyph's left edge. With scrollOffset 20 and maxWidth 90, glyphs starting
        // at 20 to 110 are written, and one starting at 19 is left out whole.
        if (scrollOffset == -1 || (width >= scrollOffset && width <= scrollOffset + maxWidth))
            put(glyph);
        width += Kv1GlyphWidth(page, glyph) + 1;
        if (scrollOffset == -1) {
            // Tested after the glyph is written, so the one that went over is among the bytes
            // taken back.
            if (width > maxWidth || count > maxBytes) {
                // Cut the last glyph (with the page code before it) and end on the ellipsis; the
                // record head is never cut into.
                const int back = std::min(3, count);
                // Up to three bytes go and two come: a count of 12 drops to 9 and ends at 11. The
                // width answered still includes the removed glyphs.
                m.SetPos(m.Pos() - back);
                count -= back;
                // The bytes taken back may include a page code, so the page is stated anew: 4 for
                // the small font's pages, 0 for the rest.
                put((page >= 4 && page <= 7) ? 4 : 0);
                put(kv1::kEllipsis);
                return finish(width);
            }
        } else if (count >= maxBytes) {
            // Scrolled text stops here without an ellipsis, and the width covers only what was
            // laid out so far.
            return finish(width);
        }
    }
    return finish(width);
}

void AppendScreenHeader(CKV1Message& m) {
    m.Append({9, 35, 3});
}
void AppendAltScreenHeader(CKV1Message& m) {
    m.Append({34, 25, 3});
}

namespace {
// The one or two decimal digits of a box number; numbers outside 0..99 are clamped so that every
// byte stays a digit.
QByteArray BoxDigits(int n) {
    n = std::clamp(n, 0, 99);
    QByteArray digits;
    if (n >= 10)
        digits.append(char('0' + n / 10));
    digits.append(char('0' + n % 10));
    return digits;
}
} // namespace

void AppendLargeNumberBox(CKV1Message& m, int n, int x, int y) {
    // Two pairs of corners, the second lying 2 pixels inside the first on each side.
    m.Append({5, x, y, x + 25, y + 25, 4, x + 2, y + 2, x + 23, y + 23});
    const QByteArray digits = BoxDigits(n);
    // 0x40 is or-ed into the y byte, so y + 6 must stay below 64 for the two to remain apart.
    m.Append({1, x + 12, (y + 6) | 0x40, int(digits.size())});
    for (char d : digits)
        m.Append(d);
}

void AppendSmallNumberBox(CKV1Message& m, int n, int x, int y) {
    m.Append({4, x, y, x + 12, y + 11});
    const QByteArray digits = BoxDigits(n);
    // The trailing 4 selects the small font and belongs to the text, hence the extra 1 in the
    // count: for 12 the count is 3, covering 4, '1' and '2'.
    m.Append({1, x + 6, (y + 1) | 0x40, int(digits.size()) + 1, 4});
    for (char d : digits)
        m.Append(d);
}

// --- line layouts ---

void SplitDisplayLines(QStringList& lines, const QString& text, int wordStart, int cursor, int& cursorLine) {
    // Lays the text out in the large font on lines of at most 95 pixels. The resulting strings
    // hold glyphs, page codes and marks, not characters. cursorLine is written only when a mark is
    // placed, so the caller must set it beforehand. A wordStart of -1 means no word is being
    // typed.
    BuildCharacterPages();
    lines.clear();
    lines.append(QString());
    int page = 0;
    int width = 0;
    int lineStart = 0;
    int lastBreak = -1; // index of the last space on this line, -1 none
    int breakLength = 0;
    int breakPage = 0;
    const int length = int(text.size());
    for (int i = 0; i < length;) {
        QString& line = lines.last();
        bool markAdded = true;
        // The mark goes in front of the character at that index. When word start and cursor
        // coincide, one mark stands for both.
        if (i == wordStart) {
            line.append(QChar(wordStart == cursor ? kv1::kCursorMark : kv1::kWordStartMark));
            cursorLine = int(lines.size()) - 1;
        } else if (i == cursor) {
            line.append(QChar(kv1::kCursorAfterWordMark));
            cursorLine = int(lines.size()) - 1;
        } else {
            markAdded = false;
        }
        const char16_t c = NormaliseUnit(text.at(i).unicode());
        const BYTE glyph = c < kv1::kMappedUnits ? g_pages.glyph[c] : 0;
        // The character is dropped, but a mark just placed before it stays on the line.
        if (glyph == 0) {
            ++i;
            continue;
        }
        if (c == 0x20) {
            // Noted before the fit test, so a space that does not fit is itself the break and
            // vanishes. breakLength excludes the space but keeps a mark standing before it.
            lastBreak = i;
            breakLength = int(line.size());
            breakPage = page;
            // A space takes 4 pixels on top of its glyph width and gap.
            width += 4;
        }
        const int glyphPage = g_pages.page[c];
        const int glyphWidth = Kv1GlyphWidth(glyphPage, glyph) + 1;
        // A glyph wider than the whole line still goes on a line of its own.
        if (width + glyphWidth < 96 || i == lineStart) {
            if (glyphPage != page) {
                line.append(QChar(glyphPage));
                page = glyphPage;
            }
            line.append(QChar(glyph));
            width += glyphWidth;
            ++i;
            continue;
        }
        // The line is full: break after its last space, or before this character when it has
        // none. Everything after the break is laid out again on the next line, marks included.
        if (lastBreak >= lineStart) {
            line.truncate(breakLength);
            // Page codes written after the space were truncated with the rest, so the page has to
            // go back to what it was there.
            page = breakPage;
            i = lastBreak + 1;
        } else if (markAdded) {
            // Takes back the mark before this character; the next line starts with the same
            // character and adds it again, moving cursorLine along.
            line.chop(1);
        }
        // Makes the first character of the new line pass the fit test whatever its width, which
        // keeps the loop from standing still.
        lineStart = i;
        lastBreak = -1;
        width = 0;
        lines.append(QString());
    }
    // The loop places marks only before existing characters, so a word starting at the end of the
    // text, or a text that is empty, gets its cursor here.
    if (wordStart != -1 && wordStart >= length) {
        lines.last().append(QChar(kv1::kCursorMark));
        cursorLine = int(lines.size()) - 1;
    } else if (wordStart != -1 && cursor != wordStart && cursor >= length) {
        // The cursor after a word typed at the end of the text: shown like one inside it.
        lines.last().append(QChar(kv1::kCursorAfterWordMark));
        cursorLine = int(lines.size()) - 1;
    }
}

namespace {
// Strips only code 0x20. QString::trimmed would also take 133 and 160 for white space, and in
// these strings those are glyph numbers.
QString TrimSpaces(const QString& s) {
    int from = 0;
    int to = int(s.size());
    while (from < to && s.at(from) == u' ')
        ++from;
    while (to > from && s.at(to - 1) == u' ')
        --to;
    return s.mid(from, to - from);
}
} // namespace

// Wraps text in the small font and appends to lines and lineCount without clearing them, so
// several texts can be gathered in one list. Line widths stay below maxWidth, except for a single
// glyph that is wider.
void WrapHandsetLines(QStringList& lines, int& lineCount, const QString& text, int maxWidth) {
    BuildCharacterPages();
    QString line;
    int page = 0;
    int width = 0;
    int breakIndex = -1;
    int breakBytes = 0;
    const int length = int(text.size());
    for (int i = 0; i < length;) {
        const char16_t c = NormaliseUnit(text.at(i).unicode());
        const BYTE glyph = c < kv1::kMappedUnits ? g_pages.glyph[c] : 0;
        // Below 32, and a space that would open a line, take no place.
        if (c < 32 || glyph < 32 || (c == 0x20 && line.isEmpty())) {
            ++i;
            continue;
        }
        const int glyphPage = g_pages.smallPage[c];
        const int glyphWidth = Kv1GlyphWidth(glyphPage, glyph) + 1;
        // A glyph wider than the whole line still goes on a line of its own.
        if (width + glyphWidth < maxWidth || line.isEmpty()) {
            // page is 0 at the start of a line and the small pages are 4 to 7, so each non-empty
            // line opens with its own page code and can be shown alone.
            if (glyphPage != page) {
                line.append(QChar(glyphPage));
                page = glyphPage;
            }
            line.append(QChar(glyph));
            width += glyphWidth;
            ++i;
            if (c == 0x20) {
                // The break lies after the space; TrimSpaces removes the space itself when the
                // line is cut there.
                breakIndex = i;
                breakBytes = int(line.size());
            }
            continue;
        }
        // With no space on the line, break right before the glyph that did not fit.
        if (breakIndex < 0) {
            breakIndex = i;
            breakBytes = int(line.size());
        }
        lines.append(TrimSpaces(line.left(breakBytes)));
        ++lineCount;
        line.clear();
        page = 0;
        width = 0;
        // Goes back to the break, so whatever followed the last space is laid out again on the new
        // line.
        i = breakIndex;
        breakIndex = -1;
    }
    // The rest is appended even when it is empty, so empty text still yields one line.
    lines.append(TrimSpaces(line));
    ++lineCount;
}

// --- tiles and walls ---

namespace {

// How a tile looks in one of the three kinds of list: its leading byte, where the text goes, the
// widest text in pixels, and whether the large font is tried before the small one.
struct TileList {
    BYTE leading;
    BYTE numberedLeading; // 0: no numbered form
    BYTE x;
    BYTE y;
    int limit;
    bool largeFirst;
};

// The order is fixed: the index is the list number of AppendTileHandsetCode and the row in the
// tile's m_handsetCodes.
constexpr TileList kTileLists[3] = {
    {kv1::kTileFrame, kv1::kNumberedTileFrame, 57, 0x48, 74, true},
    {kv1::kTileFrameAlt, kv1::kNumberedTileFrameAlt, 48, 0x48, 67, true},
    {kv1::kTileFrameSmall, 0, 57, 0x42, 68, false},
};

// The encoder fills a row up to this many bytes, so each row of m_handsetCodes must hold at least
// that.
constexpr int kTileListSize = 64;

// One pass over the text in one font, from the byte after the record head. Answers false when the
// text did not fit the width limit (or the list's 64 bytes); the list then ends on the ellipsis.
bool EncodeTilePass(const QString& text, BYTE* out, int& pos, int countPos, bool small, int limit) {
    // Matches what the record is on already: for the small font the caller has written the 4
    // itself.
    int page = small ? 4 : 0;
    int width = 0;
    for (QChar qc : text) {
        const char16_t c = NormaliseUnit(qc.unicode());
        const BYTE glyph = c < kv1::kMappedUnits ? g_pages.glyph[c] : 0;
        if (glyph == 0)
            continue;
        const int glyphPage = small ? g_pages.smallPage[c] : g_pages.page[c];
        // A page change costs a byte of its own, and both must fit, or a page code could end the
        // list without its glyph.
        const int needed = (glyphPage != page ? 1 : 0) + 1;
        if (pos + needed > kTileListSize) {
            // No room for another glyph: end on the ellipsis in place of the last one.
            if (pos - countPos > 1)
                out[pos - 1] = kv1::kEllipsis;
            // Counts all bytes after the count byte. With countPos 4, a small-font 4 and two
            // glyphs bring pos to 8, which gives 3.
            out[countPos] = static_cast<BYTE>(pos - countPos - 1);
            return false;
        }
        if (glyphPage != page) {
            out[pos++] = static_cast<BYTE>(glyphPage);
            page = glyphPage;
        }
        out[pos++] = glyph;
        width += Kv1GlyphWidth(page, glyph) + 1;
        if (width > limit) {
            // The ellipsis replaces the last three bytes: with pos 12 it goes to index 9 and pos
            // becomes 10. A text of fewer than three bytes is left whole.
            if (pos - 3 > countPos) {
                out[pos - 3] = kv1::kEllipsis;
                pos -= 2;
            }
            out[countPos] = static_cast<BYTE>(pos - countPos - 1);
            return false;
        }
    }
    out[countPos] = static_cast<BYTE>(pos - countPos - 1);
    return true;
}

} // namespace

// Encodes the tile's present face for all three lists and stores it in the tile, so that sending
// it is a plain copy.
void BuildTileHandsetCode(tile& t) {
    BuildCharacterPages();
    QString text;
    // A tile that is not shown keeps the text empty, so at most its number reaches the handset.
    if (t.m_shown)
        text = (t.m_marked && !t.m_sharedStyle) ? t.m_markedText : t.m_faceText;
    // Decided before the number can stand in for missing text; otherwise a tile without text would
    // show its number twice.
    const bool numbered = !text.isEmpty() && t.m_number >= 1;
    if (text.isEmpty() && t.m_number >= 1)
        text = QString::number(t.m_number);
    for (int l = 0; l < 3; ++l) {
        const TileList& layout = kTileLists[l];
        BYTE* out = t.m_handsetCodes[l];
        int pos = 0;
        if (numbered && layout.numberedLeading) {
            out[pos++] = layout.numberedLeading;
            // The number has one byte here, so higher ones show as 255.
            out[pos++] = static_cast<BYTE>(std::min(t.m_number, 255));
        } else {
            out[pos++] = layout.leading;
        }
        out[pos++] = 1;
        out[pos++] = layout.x;
        out[pos++] = layout.y;
        const int countPos = pos;
        out[pos++] = 0;
        bool fitted = false;
        if (layout.largeFirst) {
            const int start = pos;
            fitted = EncodeTilePass(text, out, pos, countPos, false, layout.limit);
            // Drops the large-font attempt. The small pass writes over it and sets the count
            // again, and its result is kept even if it had to be cut.
            if (!fitted)
                pos = start;
        }
        if (!fitted) {
            out[pos++] = 4;
            EncodeTilePass(text, out, pos, countPos, true, layout.limit);
        }
        t.m_handsetCodeLengths[l] = static_cast<BYTE>(pos);
    }
}

void AppendTileHandsetCode(CKV1Message& m, tile& t, int list) {
    // A first length of 255 marks codes that are not built; real lengths stay within 64. After a
    // change to the tile the old codes keep being sent until this mark is set or the codes are
    // rebuilt.
    if (t.m_handsetCodeLengths[0] == 255)
        BuildTileHandsetCode(t);
    // Any other list number falls back to the first layout.
    const int l = (list == 1 || list == 2) ? list : 0;
    const int length = std::min<int>(t.m_handsetCodeLengths[l], kTileListSize);
    for (int k = 0; k < length; ++k)
        m.Append(t.m_handsetCodes[l][k]);
}

// Wraps the question and its options into one list of lines, with the start line of each option
// beside it.
void BuildHandsetQuestionCode(CWall& wall) {
    BuildCharacterPages();
    wall.m_questionCodes.clear();
    wall.m_questionCodeLengths.clear();
    auto textOf = [&](int code) {
        const tile* t = wall.FindTileByCode(code);
        return t ? t->m_faceText : QString();
    };
    int lineCount = 0;
    // The question comes first, from tiles 30 and 31; a tile that does not exist counts as empty
    // text.
    WrapHandsetLines(wall.m_questionCodes, lineCount, textOf(30) + QStringLiteral(") ") + textOf(31), 90);
    const int options = wall.GetOptionCount();
    for (int k = 0; k < options; ++k) {
        // Stored before the option is wrapped, so it is the index of the option's first line. A
        // question of 2 lines and a first option of 1 line give 2, then 3.
        wall.m_questionCodeLengths.append(char(std::min(lineCount, 255)));
        WrapHandsetLines(wall.m_questionCodes, lineCount, QStringLiteral("\u2610 ") + textOf(10 + k), 80);
    }
}

// --- command records ---

namespace {
// Frames a short command. The length byte counts the command and its parameters but not start, end
// or itself: one parameter gives a length of 2 in a record of 5 bytes.
void SetFrame(COutCom& record, std::initializer_list<int> commandAndParameters) {
    BYTE* p = record.Payload();
    int n = 0;
    p[n++] = FirstGenFrame::Start;
    p[n++] = static_cast<BYTE>(commandAndParameters.size());
    for (int v : commandAndParameters)
        p[n++] = static_cast<BYTE>(v);
    p[n++] = FirstGenFrame::End;
    record.SetLength(n);
}

// Copies a composed screen into one framed record. On false nothing was queued, so the caller must
// not expect the handset to change.
bool QueueScreen(const CKV1Message& m, std::vector<COutCom>& queue, FirstGenCommand command, int target,
                 int limit, const char* what) {
    const int p = m.Pos();
    if (m.Overflowed()) {
        AppendToLog(QStringLiteral("KV1 %1 refused: more than %2 bytes composed")
                        .arg(QLatin1String(what))
                        .arg(kv1::kBufferSize));
        return false;
    }
    // Refused without a log line; Kv1SendGroupScreen therefore tests its own limit first. This
    // test also bounds the copy below, so a limit must leave room in the payload for the 5 framing
    // bytes.
    if (p > limit)
        return false;
    COutCom record;
    BYTE* out = record.Payload();
    int n = 0;
    out[n++] = FirstGenFrame::Start;
    // Command and target count too: 100 composed bytes give 102 here and a record of 105. As this
    // is one byte, a limit may not exceed 253.
    out[n++] = static_cast<BYTE>(p + 2);
    out[n++] = static_cast<BYTE>(command);
    out[n++] = static_cast<BYTE>(target);
    std::memcpy(out + n, m.Data(), size_t(p));
    n += p;
    out[n++] = FirstGenFrame::End;
    record.SetLength(n);
    queue.push_back(record);
    return true;
}
} // namespace

void SetFrame0(COutCom& record, FirstGenCommand command) {
    SetFrame(record, {int(command)});
}
void SetFrame1(COutCom& record, FirstGenCommand command, int p1) {
    SetFrame(record, {int(command), p1});
}
void SetFrame2(COutCom& record, FirstGenCommand command, int p1, int p2) {
    SetFrame(record, {int(command), p1, p2});
}
void SetFrame3(COutCom& record, FirstGenCommand command, int p1, int p2, int p3) {
    SetFrame(record, {int(command), p1, p2, p3});
}

bool Kv1SendScreen(const CKV1Message& m, std::vector<COutCom>& queue, int handset) {
    return QueueScreen(m, queue, FirstGenCommand::Screen, handset, kv1::kScreenLimit, "screen");
}

bool Kv1SendGroupScreen(const CKV1Message& m, std::vector<COutCom>& queue, int group) {
    // An overflowed message is passed on, so that QueueScreen logs the overflow and not a size.
    if (!m.Overflowed() && m.Pos() > kv1::kGroupScreenLimit) {
        AppendToLog(QStringLiteral("KV1 group screen refused: %1 bytes, at most %2 fit")
                        .arg(m.Pos())
                        .arg(kv1::kGroupScreenLimit));
        return false;
    }
    return QueueScreen(m, queue, FirstGenCommand::GroupScreen, group, kv1::kGroupScreenLimit, "group screen");
}

void Kv1SendBlankScreen(std::vector<COutCom>& queue, int handset) {
    COutCom record;
    SetFrame1(record, FirstGenCommand::BlankScreen, handset);
    queue.push_back(record);
}

// The command is fixed at StartAnimation; only its three parameters vary, and each is cut to a
// byte.
void Kv1SendGroupCommand(std::vector<COutCom>& queue, int a, int b, int c) {
    COutCom record;
    SetFrame3(record, FirstGenCommand::StartAnimation, a, b, c);
    queue.push_back(record);
}
