// The colour handsets' fonts: loading the font files (and refusing damaged ones), glyph numbers,
// glyph records, character widths, fitting and wrapping texts for the 160-pixel screen.

#include "BuildPaths.h"
#include "handsets/HandsetFontWidths.h"
#include "handsets/HandsetTestLog.h"
#include "handsets/KV2Receiver.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A program folder of its own with a "fonts" folder, pointed at by ZEPHKORA_DATA_DIR.
class FontTest : public ::testing::Test {
protected:
    // The old value is read in the initializer, before the body overwrites the variable. The
    // variable has to point at the temporary folder before a test calls LoadFonts, which looks for
    // the files under its "fonts" folder.
    FontTest() : m_saved(qgetenv("ZEPHKORA_DATA_DIR")) {
        QDir().mkpath(FontFolder());
        qputenv("ZEPHKORA_DATA_DIR", QFile::encodeName(m_dir.path()));
        receiver.SetCommitObserver([this](const COutCom& c) { committed.push_back(c); });
    }
    // Puts the value from before the test back, so that tests which run later in the same process
    // don't look in a folder that is deleted along with m_dir.
    ~FontTest() override { qputenv("ZEPHKORA_DATA_DIR", m_saved); }

    QString FontFolder() const { return m_dir.path() + QStringLiteral("/fonts"); }
    QString FontPath(const char* name) const { return FontFolder() + '/' + QLatin1String(name); }
    void WriteFont(const char* name, const QByteArray& bytes) const { WriteFileBytes(FontPath(name), bytes); }

    // Deleted with everything in it when the fixture goes, so each test starts with no font files
    // at all.
    QTemporaryDir m_dir;
    QByteArray m_saved;
    HandsetTestLog log;
    CInterface_KV2_HID receiver;
    // Filled by the observer set in the constructor, one entry per committed command in commit
    // order. Tests that count entries clear it between steps.
    std::vector<COutCom> committed;
};

const QChar kEAcute(0xE9);
const QChar kEuro(0x20AC);

TEST_F(FontTest, LoadsTheThreeFilesFromTheProgramFolder) {
    // Five records of which two characters survive: 0xE9 appears twice and its 7-byte record wins
    // over the 5-byte one, 0x20AC stays, code 0 is dropped though it has bytes, and 0x41 is
    // dropped because it has none.
    WriteFont("kv2font8.dat", MakeFontFile({CountingGlyph(0xE9, 5),
                                            CountingGlyph(0x20AC, 6),
                                            {0, {1, 2}},
                                            {0x41, {}},
                                            CountingGlyph(0xE9, 7)}));
    WriteFont("kv2font16.dat", MakeFontFile({CountingGlyph(0xE9, 18)}));
    receiver.LoadFonts();

    const QString path8 = QDir::cleanPath(FontPath("kv2font8.dat"));
    // The whole log is compared, so this also proves that the absent file #1 leaves no line,
    // neither an opening nor a refusal.
    EXPECT_EQ(log.lines, (QStringList{QStringLiteral("opening font file #0 '") + path8 + '\'',
                                      QStringLiteral("loaded 2 characters"),
                                      QStringLiteral("opening font file #2 '") +
                                          QDir::cleanPath(FontPath("kv2font16.dat")) + '\'',
                                      QStringLiteral("loaded 1 characters")}));
    // Code 0 and empty records are dropped; a later record of a code replaces the earlier one.
    CHandsetFonts& fonts = receiver.GetFonts();
    ASSERT_NE(fonts.FindGlyph(0xE9, 0), nullptr);
    EXPECT_EQ(fonts.FindGlyph(0xE9, 0)->m_byteCount, 7);
    // The size code is the font's index plus 2, so the same character carries 2 in font 0 and 4 in
    // font 2.
    EXPECT_EQ(fonts.FindGlyph(0xE9, 0)->m_sizeCode, 2);
    EXPECT_EQ(fonts.FindGlyph(0xE9, 2)->m_sizeCode, 4);
    EXPECT_EQ(fonts.FindGlyph(0x41, 0), nullptr);
    EXPECT_EQ(fonts.FindGlyph(0, 0), nullptr);
    // The 12-pixel file is missing: that font stays empty, its characters left out of texts.
    EXPECT_EQ(fonts.GetLoadedCount(1), 0);
    // A character without a glyph in the asked font gets -1, even though fonts 0 and 2 both hold
    // it.
    EXPECT_EQ(receiver.GetGlyphNumber(0xE9, 1), -1);
}

TEST_F(FontTest, TheShippedFontsLoadWhole) {
    // Replaces the temporary folder set by the fixture with the real data folder. The destructor
    // restores the variable either way.
    qputenv("ZEPHKORA_DATA_DIR", ZK_SOURCE_DATA_DIR);
    receiver.LoadFonts();
    EXPECT_TRUE(log.Matching(QStringLiteral("refused")).isEmpty()) << log.lines.join('\n').toStdString();
    EXPECT_EQ(log.Matching(QStringLiteral("opening font file #")).size(), 3);
    for (int font = 0; font < 3; ++font) {
        EXPECT_GT(receiver.GetFonts().GetLoadedCount(font), 50) << font;
        // The width functions take the font as a byte with its index in the top two bits (0x00,
        // 0x40, 0x80), hence the shift by 6, while GetLoadedCount takes the plain index.
        EXPECT_TRUE(log.lines.contains(
            QStringLiteral("loaded %1 characters").arg(receiver.GetFonts().GetLoadedCount(font))))
            << font;
        // An accented capital is as wide as its plain letter.
        EXPECT_EQ(receiver.GetFonts().CharacterWidth(0xC9, font << 6),
                  receiver.GetFonts().CharacterWidth('E', font << 6))
            << font;
    }
}

TEST_F(FontTest, OneCharacterInTwoFontsGetsTwoNumbers) {
    WriteFont("kv2font8.dat", MakeFontFile({CountingGlyph(0xE9, 5), CountingGlyph(0x20AC, 5)}));
    WriteFont("kv2font16.dat", MakeFontFile({CountingGlyph(0xE9, 18)}));
    receiver.LoadFonts();

    // Numbers are given out in the order of first use, through the string encoder.
    receiver.BeginHandsetCommand(1);
    // Encoding a string is what gives out the numbers here. GetGlyphNumber is called only
    // afterwards, to read back what the encoder assigned.
    receiver.EmitString(QString(kEAcute) + kEuro, false, CInterface_KV2_HID::kFont8);
    receiver.EmitString(QString(kEAcute), false, CInterface_KV2_HID::kFont16);
    receiver.EmitString(QString(kEuro) + kEAcute, false, CInterface_KV2_HID::kFont8);
    const BYTE* p = receiver.GetCommandBuffer().Payload();
    // The text starts after three payload bytes, and each glyph is written as 0xA0 plus its
    // number. In font 0 the first two characters take 0 and 1, 0xE9 in font 2 takes 2, and the
    // last string reuses 1 and 0.
    EXPECT_EQ(std::vector<int>(p + 3, p + 8), (std::vector<int>{0xA0, 0xA1, 0xA2, 0xA1, 0xA0}));
    EXPECT_EQ(receiver.GetGlyphNumber(0xE9, 0), 0);
    EXPECT_EQ(receiver.GetGlyphNumber(0xE9, 2), 2);
    EXPECT_EQ(receiver.GetFonts().GetGlyphCount(), 3);
    // A font index beyond 2 and a code beyond 16 bits are both answered with -1.
    EXPECT_EQ(receiver.GetGlyphNumber(0xE9, 4), -1);
    EXPECT_EQ(receiver.GetGlyphNumber(0x10000, 0), -1);

    // Loading again starts the numbering afresh.
    receiver.LoadFonts();
    EXPECT_EQ(receiver.GetFonts().GetGlyphCount(), 0);
    // This glyph had number 2 before the reload and is now the first one asked for, so it gets 0.
    // Numbers kept from before a load must not be used after it.
    EXPECT_EQ(receiver.GetGlyphNumber(0xE9, 2), 0);
}

TEST_F(FontTest, PendingGlyphsGoOutInNumberOrderAsGlyphRecords) {
    std::vector<FontFileGlyph> glyphs;
    // Codes 0x100 to 0x105 with 3 to 8 bytes. The differing lengths make a record that carries the
    // wrong glyph show up in its byte count as well as in its bitmap.
    for (int i = 0; i < 6; ++i)
        glyphs.push_back(CountingGlyph(uint16_t(0x100 + i), 3 + i));
    glyphs.push_back(CountingGlyph(0x200, 50));
    WriteFont("kv2font12.dat", MakeFontFile(glyphs));
    receiver.LoadFonts();
    // Asking for a number is what makes a glyph pending. The order is deliberately not the code
    // order, and 0x103 and 0x105 are left out, so they must not be sent.
    for (int code : {0x104, 0x102, 0x100, 0x200, 0x101})
        receiver.GetGlyphNumber(code, 1);
    // Drops the lines written while loading, so that log line n below belongs to glyph number n.
    log.lines.clear();

    // A screen being assembled survives a glyph record going out meanwhile.
    receiver.BeginHandsetCommand(9);
    receiver.EmitClearScreen();
    // A limit of 0 means no limit: all five numbered glyphs go out.
    EXPECT_EQ(receiver.SendPendingGlyphs(0), 5);
    ASSERT_EQ(committed.size(), 5u);
    const int codes[5] = {0x104, 0x102, 0x100, 0x200, 0x101};
    for (int number = 0; number < 5; ++number) {
        const COutCom& c = committed[size_t(number)];
        const CKV2Font* glyph = receiver.GetFonts().FindGlyph(codes[number], 1);
        ASSERT_NE(glyph, nullptr);
        // Five head bytes come before the bitmap: 0xC3, the byte count, the glyph number, 0, and
        // 3, which equals the size code of font 1. Glyph number 3 (0x200) thus makes a record of 5
        // + 50 = 55 bytes.
        std::vector<int> expected{0xC3, glyph->m_byteCount, number, 0, 3};
        expected.insert(expected.end(), glyph->m_bitmap.begin(),
                        glyph->m_bitmap.begin() + glyph->m_byteCount);
        EXPECT_EQ(std::vector<int>(c.Payload(), c.Payload() + c.Length()), expected) << number;
        EXPECT_EQ(log.lines.value(number), QStringLiteral("send font character #%1").arg(number));
    }
    EXPECT_EQ(committed[3].Length(), 55); // a 50-byte glyph fills its record
    // The five glyph records count as direct ones; the screen command begun earlier is still open
    // and is committed only now.
    EXPECT_EQ(receiver.GetDirectCount(), 5u);
    ASSERT_TRUE(receiver.CommitCommand());
    // Three leading bytes and the single clear-screen byte 0x01: nothing of the glyph records got
    // into the screen's own buffer.
    EXPECT_EQ(committed.back().Length(), 4);
    EXPECT_EQ(committed.back().Payload()[3], 0x01);

    // At most the asked count; a number never given out is refused with its log line.
    committed.clear();
    // All five glyphs went out above, yet two are sent again: sending doesn't use a glyph up, and
    // each call starts over from the numbers given out.
    EXPECT_EQ(receiver.SendPendingGlyphs(2), 2);
    EXPECT_EQ(committed.size(), 2u);
    committed.clear();
    // Numbers 0 to 4 are in use, so 5 is the first one past the end.
    receiver.SendGlyph(5);
    EXPECT_TRUE(committed.empty());
    EXPECT_TRUE(log.lines.contains(QStringLiteral("INVALID FONT REQUEST 5")));
}

TEST_F(FontTest, DamagedFontFilesAreRefusedWhole) {
    const struct {
        const char* name;
        // A file is a 4-byte count followed by records of a 3-byte head and the bitmap. Chopping 2
        // bytes leaves 3 of the last bitmap's 5, adding two bytes leaves a head one byte short,
        // and a 3-byte file cannot even hold the count.
        QByteArray bytes;
        // A piece of the log line, enough to show that the file was refused for the intended
        // reason and not by another check.
        const char* reason;
    } cases[] = {
        {"cut in a bitmap", MakeFontFile({CountingGlyph(0xE9, 5), CountingGlyph(0xEA, 5)}).chopped(2),
         "cut short"},
        {"fewer records than counted", MakeFontFile({CountingGlyph(0xE9, 5)}, 2),
         "glyph 2 of 2 is cut short"},
        {"cut in a record head", MakeFontFile({CountingGlyph(0xE9, 5)}, 2) + QByteArray(2, 'x'), "cut short"},
        {"record over 50 bytes", MakeFontFile({CountingGlyph(0xE9, 5), CountingGlyph(0xEA, 51)}),
         "51 bitmap bytes"},
        {"no count", QByteArray(3, '\0'), "glyph count"},
        {"absurd count", MakeFontFile({}, 0xFFFFFFFF), "more than its"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One receiver and one log serve all the cases, so lines of the previous case would spoil
        // the counts below.
        log.lines.clear();
        // A sound file in font 0 shows that refusing font 1 does not stop or undo the loading of
        // its neighbours.
        WriteFont("kv2font8.dat", MakeFontFile({CountingGlyph(0xE8, 4)}));
        WriteFont("kv2font12.dat", c.bytes);
        receiver.LoadFonts();
        const QStringList refused = log.Matching(QStringLiteral("refused"));
        ASSERT_EQ(refused.size(), 1) << log.lines.join('\n').toStdString();
        EXPECT_TRUE(refused[0].startsWith(QStringLiteral("font file #1 '"))) << refused[0].toStdString();
        EXPECT_TRUE(refused[0].contains(QLatin1String(c.reason))) << refused[0].toStdString();
        // Nothing of the damaged file is kept; the good one loads as before.
        EXPECT_EQ(receiver.GetFonts().GetLoadedCount(1), 0);
        EXPECT_EQ(receiver.GetFonts().GetLoadedCount(0), 1);
        // Only font 0 may report success; the refused file must not log a loaded count of 0.
        EXPECT_EQ(log.Matching(QStringLiteral("loaded ")).size(), 1);
    }
}

TEST_F(FontTest, CharacterWidthsFollowTheByteCounts) {
    WriteFont("kv2font16.dat", MakeFontFile({CountingGlyph(0xE9, 18), CountingGlyph(0xEA, 3)}));
    receiver.LoadFonts();
    const CHandsetFonts& fonts = receiver.GetFonts();

    // The handsets' own characters: font 0 one byte per column, font 1 two columns in three
    // bytes, font 2 two bytes per column, plus the gap after each.
    const struct {
        char c;
        // Indexed by font.
        int bytes[3];
    } builtin[] = {
        {'A', {6, 14, 18}}, {'a', {4, 8, 14}}, {'0', {4, 9, 14}}, {'W', {7, 19, 30}}, {'!', {1, 2, 2}}};
    for (const auto& b : builtin) {
        for (int font = 0; font < 3; ++font) {
            EXPECT_EQ(kv2font::BuiltinByteCount(font, b.c), b.bytes[font]) << b.c << " font " << font;
            // s is the size code and p the gap after the character. The division rounds up, since
            // a last column that is only partly stored still takes a pixel: W in font 1 has 19
            // bytes, so (38 + 2) / 3 = 13 columns, and 14 pixels with the gap.
            const int s = font + 2, p = font == 2 ? 2 : 1;
            EXPECT_EQ(fonts.CharacterWidth(b.c, font << 6), p + (2 * b.bytes[font] + s - 1) / s)
                << b.c << " font " << font;
        }
    }
    EXPECT_EQ(fonts.CharacterWidth('A', 0x00), 7);
    EXPECT_EQ(fonts.CharacterWidth('W', 0x40), 14);

    // Spaces are as wide as the size code; control characters take no room.
    EXPECT_EQ(fonts.CharacterWidth(' ', 0x00), 2);
    EXPECT_EQ(fonts.CharacterWidth(' ', 0x40), 3);
    EXPECT_EQ(fonts.CharacterWidth(' ', 0x80), 4);
    // The no-break space is as wide as a space although the file has no glyph for it.
    EXPECT_EQ(fonts.CharacterWidth(0xA0, 0x80), 4);
    EXPECT_EQ(fonts.CharacterWidth('\t', 0x80), 0);

    // Glyphs from the file: 18 bytes in the 16-pixel font are 2 + 9 pixels.
    EXPECT_EQ(fonts.CharacterWidth(0xE9, 0x80), 11);
    // 3 bytes give 6 / 4 columns, rounded up to 2, plus the gap of 2.
    EXPECT_EQ(fonts.CharacterWidth(0xEA, 0x80), 4);
    // The multiplication sign is measured as the built-in character 0x7F, not looked up in the
    // file.
    EXPECT_EQ(fonts.CharacterWidth(0xD7, 0x80), fonts.CharacterWidth(0x7F, 0x80));

    EXPECT_EQ(fonts.MeasureText(QStringLiteral("A a"), 0x00), 7 + 2 + 5);
    // Measuring stops at a return, as it does at a 0 below, so only the first A counts.
    EXPECT_EQ(fonts.MeasureText(QStringLiteral("A\rWWW"), 0x00), 7);
    EXPECT_EQ(fonts.MeasureText(QString(QChar('A')) + QChar(0) + 'W', 0x00), 7);
}

TEST_F(FontTest, FitTextCutsAtTheReturnOrBeforeTheOverflow) {
    // No font file is loaded: the built-in characters have their widths without one.
    const CHandsetFonts& fonts = receiver.GetFonts();
    QString text = QStringLiteral("AAAA"); // 7 px each in font 0
    // The widths add up to 7, 14, 21, and the third A passes 20. The text is cut to two letters,
    // but the result is 21, the width with the overflowing character, not the 14 of what is kept.
    EXPECT_EQ(fonts.FitText(text, 20, 0x00), 28 - 7);
    EXPECT_EQ(text, QStringLiteral("AA"));

    text = QStringLiteral("AA\rAA");
    // A cut at a return gives the width of the kept text alone, 7 + 7, and the return itself is
    // removed.
    EXPECT_EQ(fonts.FitText(text, 100, 0x00), 14);
    EXPECT_EQ(text, QStringLiteral("AA"));

    text = QStringLiteral("AAA");
    // A text exactly as wide as the limit fits and is left alone.
    EXPECT_EQ(fonts.FitText(text, 21, 0x00), 21);
    EXPECT_EQ(text, QStringLiteral("AAA"));
}

TEST_F(FontTest, WrapTextBreaksLinesAsTheScreenNeeds) {
    const CHandsetFonts& fonts = receiver.GetFonts();
    // Font 0 widths: A 7, B 6, C 6, D 6, space 2, hyphen 5.
    const struct {
        const char* name;
        QString text;
        // A maxLines of 0 sets no limit.
        int maxWidth, maxLines;
        // Where a case turns on the sums: "ABC" is 19, so at 24 the D (25) starts a new line;
        // "AB-" is 18 and stays at 20, while "ABC-" would be 24. In " AAW" the break at the space
        // leaves an empty line, and "AAW" (14 + 8 = 22) still passes 21, so it is cut again.
        QStringList lines;
    } cases[] = {
        {"a return with no other break; the first line stays as written",
         QStringLiteral("\tAB \rCD "),
         100,
         0,
         {QStringLiteral("\tAB "), QStringLiteral("CD")}},
        {"a long word breaks just before the overflowing character",
         QStringLiteral("ABCDABCD"),
         24,
         0,
         {QStringLiteral("ABC"), QStringLiteral("DAB"), QStringLiteral("CD")}},
        {"breaks at the last space",
         QStringLiteral("AB CD AB CD"),
         30,
         0,
         {QStringLiteral("AB CD"), QStringLiteral("AB CD")}},
        {"a hyphen stays on its line",
         QStringLiteral("AB-CD"),
         20,
         0,
         {QStringLiteral("AB-"), QStringLiteral("CD")}},
        {"a hyphen that overflows goes to the next line",
         QStringLiteral("ABC-D"),
         20,
         0,
         {QStringLiteral("ABC"), QStringLiteral("-D")}},
        {"what follows a break is cut again when it still does not fit",
         QStringLiteral(" AAW"),
         21,
         0,
         {QString(), QStringLiteral("AA"), QStringLiteral("W")}},
        {"the space that overflows starts the next line empty",
         QStringLiteral("ABC DA"),
         19,
         0,
         {QStringLiteral("ABC"), QStringLiteral("DA")}},
        {"the line limit stops the wrapping",
         QStringLiteral("AB\rCD\rAB"),
         100,
         2,
         {QStringLiteral("AB"), QStringLiteral("CD")}},
        {"a 0 ends the text",
         QString(QStringLiteral("AB")) + QChar(0) + QStringLiteral("CD"),
         100,
         0,
         {"AB"}},
        {"one character wider than the line stands alone", QStringLiteral("W"), 3, 0, {"W"}},
    };
    for (const auto& c : cases) {
        // The entry already in the list shows that WrapText appends and leaves earlier lines
        // alone.
        QStringList lines{QStringLiteral("kept")};
        const int n = fonts.WrapText(c.text, lines, c.maxWidth, 0x00, c.maxLines);
        // The result counts only the lines added by this call, not the one that was there before.
        EXPECT_EQ(n, c.lines.size()) << c.name;
        EXPECT_EQ(lines, QStringList{QStringLiteral("kept")} + c.lines)
            << c.name << ": " << lines.join('|').toStdString();
    }
}

} // namespace
