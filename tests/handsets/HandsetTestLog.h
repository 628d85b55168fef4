#pragma once
// Just enough of an application for the receiver tests: it keeps every log line, installed for
// the object's lifetime.

#include "services/AppServices.h"
#include "services/Translation.h"
#include "support/GuardedLog.h"

#include <QByteArray>
#include <QDir>
#include <QStringList>

#include <cstdint>
#include <vector>

class HandsetTestLog : public CAppServices {
public:
    void WriteLog(const QString& text, LogStart) override { lines.Append(text); }
    void WriteLogOnce(const QString& text) override { lines.AppendOnce(text); }
    void PlaySound(int, int, int, int) override {}
    bool PlaySoundFile(const QString&, QString*) override { return false; }
    QString GetTempFolder() const override { return QDir::tempPath() + '/'; }
    const CTranslation& GetTranslation() const override { return m_translation; }

    // The lines that contain the text.
    QStringList Matching(const QString& text) const { return lines.filter(text); }

    GuardedLog lines;

private:
    CTranslation m_translation;
    const InstalledSlot<CAppServices>::Installer m_installed{*this};
};

// One record of a handset font file.
struct FontFileGlyph {
    uint16_t code;
    std::vector<uint8_t> bitmap;
};

// The bytes of a font file: the glyph count (or the one given), then the records.
inline QByteArray MakeFontFile(const std::vector<FontFileGlyph>& glyphs, int64_t count = -1) {
    const uint32_t n = count < 0 ? uint32_t(glyphs.size()) : uint32_t(count);
    QByteArray bytes;
    for (int i = 0; i < 4; ++i)
        bytes.append(char((n >> (8 * i)) & 0xFF));
    for (const FontFileGlyph& glyph : glyphs) {
        bytes.append(char(glyph.code & 0xFF));
        bytes.append(char(glyph.code >> 8));
        bytes.append(char(glyph.bitmap.size()));
        for (uint8_t b : glyph.bitmap)
            bytes.append(char(b));
    }
    return bytes;
}

// A glyph whose bitmap bytes count up from a value derived from its code.
inline FontFileGlyph CountingGlyph(uint16_t code, int bytes) {
    FontFileGlyph glyph{code, {}};
    for (int i = 0; i < bytes; ++i)
        glyph.bitmap.push_back(uint8_t(code + i));
    return glyph;
}
