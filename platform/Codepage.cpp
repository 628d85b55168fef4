/*
 * Converts text between Windows-1252 bytes and UTF-16, one unit per byte both ways. Decoding looks
 * each byte up in a table built at compile time and cannot fail. Encoding passes ASCII and
 * 0xA0..0xFF straight through, searches the 32 codes between and falls back to '?'.
 */
#include "platform/Codepage.h"

namespace {
// 0x80..0x9F of Windows-1252; 0 marks the five undefined bytes, which map to the same control code.
constexpr char16_t kHighControls[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                        0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Every byte's character, made once.
struct DecodeTable {
    char16_t units[256] = {};
    constexpr DecodeTable() {
        for (int b = 0; b < 256; ++b)
            units[b] = (b >= 0x80 && b < 0xA0 && kHighControls[b - 0x80] != 0) ? kHighControls[b - 0x80]
                                                                               : char16_t(b);
    }
};
constexpr DecodeTable kDecode;
} // namespace

QChar CharFromWindows1252(unsigned char b) {
    return QChar(kDecode.units[b]);
}

char CharToWindows1252(QChar c) {
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return char(u);
    // Undefined bytes survive a round trip: 0x81 decodes to U+0081, which is found here at i = 1
    // and gives 0x81 again.
    for (int i = 0; i < 32; ++i) {
        const char16_t mapped = kHighControls[i] ? kHighControls[i] : char16_t(0x80 + i);
        if (mapped == u)
            return char(0x80 + i);
    }
    return '?';
}

QByteArray ToWindows1252(const QString& text) {
    QByteArray out;
    out.reserve(text.size());
    // Works on UTF-16 units, so a character stored as a surrogate pair becomes two question marks.
    for (QChar c : text)
        out.append(CharToWindows1252(c));
    return out;
}

QString FromWindows1252(const QByteArray& bytes) {
    if (bytes.isEmpty()) {
        QString out;
        out.reserve(0);
        return out;
    }
    return FromWindows1252(bytes.constData(), bytes.size());
}

QString FromWindows1252(const char* bytes, qsizetype length) {
    // The contents start uninitialised, which is sound only because the loop writes every unit.
    QString out(length, Qt::Uninitialized);
    char16_t* units = reinterpret_cast<char16_t*>(out.data());
    for (qsizetype i = 0; i < length; ++i)
        units[i] = kDecode.units[static_cast<unsigned char>(bytes[i])];
    return out;
}
