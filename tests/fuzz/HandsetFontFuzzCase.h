#pragma once
// One fuzz case for the handset font reader and the texts drawn with it. The libFuzzer target and
// the corpus replay of the handset tests both run it, so every corpus file is checked in every
// test run.
//
// Input: byte 0 picks the font (0..2), bytes 1..2 (little-endian) the length of the font file
// that follows; the rest, two bytes per character, is a text. The font file is loaded; when it is
// taken, every glyph must be whole. The text is then encoded into a command (which never grows
// past 60 bytes), fitted and wrapped (no line wider than the maximum unless it is one character).
// Returns false when a check fails.

#include "handsets/KV2Receiver.h"
#include "platform/Paths.h"

#include <QFile>

#include <QString>
#include <QStringList>

#include <cstdint>

// How far a case went: the font file was taken (with how many glyphs), and the text was wrapped
// into lines.
struct HandsetFontFuzzReach {
    int fontsTaken = 0;
    int glyphs = 0;
    int lines = 0;
};

// Input that reaches the reader and the texts drawn with it: the smallest font file the program
// ships, then a text of its letters.
inline QByteArray HandsetFontFuzzSeed() {
    QFile file(GetAppFolder() + QStringLiteral("/fonts/kv2font8.dat"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray font = file.readAll();
    QByteArray seed;
    seed.append(char(0));
    seed.append(char(font.size() & 0xFF));
    seed.append(char(font.size() >> 8));
    seed += font;
    for (char c : QByteArray("A line of text that wraps"))
        seed.append(c).append('\0');
    seed.append(char(60));
    return seed;
}

inline bool RunHandsetFontFuzzCase(const uint8_t* data, size_t size, HandsetFontFuzzReach* reach = nullptr) {
    if (size < 3)
        return true;
    const int font = data[0] % 3;
    const size_t fontBytes = std::min<size_t>(size_t(data[1] | data[2] << 8), size - 3);
    const QByteArray file(reinterpret_cast<const char*>(data + 3), qsizetype(fontBytes));
    QString text;
    for (size_t i = 3 + fontBytes; i + 1 < size && text.size() < 300; i += 2)
        text.append(QChar(char16_t(data[i] | data[i + 1] << 8)));

    CInterface_KV2_HID receiver;
    CHandsetFonts& fonts = receiver.GetFonts();
    if (fonts.LoadFontBytes(font, file, QStringLiteral("fuzz"))) {
        if (reach)
            ++reach->fontsTaken;
        for (int code = 0; code < 0x10000; ++code) {
            const CKV2Font* glyph = fonts.FindGlyph(code, font);
            if (!glyph)
                continue;
            if (reach)
                ++reach->glyphs;
            if (glyph->m_code != code || glyph->m_byteCount < 1 || glyph->m_byteCount > 50 ||
                glyph->m_sizeCode != font + 2)
                return false;
        }
    } else if (fonts.GetLoadedCount(font) != 0) {
        return false;
    }

    const int fontByte = font << 6;
    std::vector<COutCom> committed;
    receiver.SetCommitObserver([&](const COutCom& c) { committed.push_back(c); });
    receiver.BeginHandsetCommand(7);
    receiver.EmitText(1, fontByte, 2, 3, text, 5, false);
    if (receiver.GetCommandSpace() < 0 || receiver.GetCommandSpace() > 57)
        return false;
    receiver.CommitCommand();
    receiver.SendPendingGlyphs(0);
    for (const COutCom& c : committed)
        if (c.Length() > CInterface_KV2_HID::kCommandLimit)
            return false;

    const int maxWidth = size > 3 ? data[size - 1] % 160 : 40;
    QString fitted = text;
    const int width = fonts.FitText(fitted, maxWidth, fontByte);
    if (!text.startsWith(fitted) || fonts.MeasureText(fitted, fontByte) > width)
        return false;

    QStringList lines;
    const int maxLines = data[0] / 3 % 6;
    const int n = fonts.WrapText(text, lines, maxWidth, fontByte, maxLines);
    if (n != lines.size() || (maxLines > 0 && n > maxLines))
        return false;
    if (reach)
        reach->lines += n;
    for (const QString& line : lines)
        if (line.size() > 1 && fonts.MeasureText(line, fontByte) > maxWidth)
            return false;
    return true;
}
