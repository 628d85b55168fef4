#pragma once
// What the first-generation (monochrome) handsets are sent: screens composed as short lists of
// display instructions in one message buffer, text converted into the handsets' own one-byte
// character set (Latin-1 plus three extra pages, a large and a small font), the byte lists that
// tiles and question walls keep pre-encoded, and the framed receiver commands that carry a screen
// to one handset or to a group.
//
// The display is 96 x 32 pixels: x 0..95 (48 the centre), y 0..31. Each first-generation driver
// composes its screens in a message buffer of its own, one after the other on the session's
// thread. The buffer never wraps: once a screen grows past its 256 bytes further bytes are
// dropped, the buffer remembers the overflow and the senders refuse it.
//
// The drivers (HID and USB-serial) queue their screens with the Kv1Send* functions below into
// their command array; the transport drains it.

#include "handsets/FirstGenPacket.h"
#include "platform/Types.h"
#include "session/Interface.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <initializer_list>
#include <vector>

class tile;
class CWall;

namespace kv1 {

constexpr int kBufferSize = 256;
// Largest screen a single handset takes (the frame must fit the 66 payload bytes).
constexpr int kScreenLimit = 55;
// Largest group screen: 61 bytes and the frame's 5 make the 66 payload bytes.
constexpr int kGroupScreenLimit = 61;
// Text mapping covers UTF-16 code units below this; the rest is dropped.
constexpr int kMappedUnits = 10200;
// The glyph that ends a cut text.
constexpr BYTE kEllipsis = 0x85;

// Bytes inside a text record: page codes 0..3 large font, 4..7 small font, 8..10 special sets;
// after 3, 7 or 9 the next byte is a raw glyph number. 20..22 are the text-entry marks.
constexpr BYTE kWordStartMark = 20;
constexpr BYTE kCursorAfterWordMark = 21;
constexpr BYTE kCursorMark = 22;

// Frame codes of the tile lists.
constexpr BYTE kTileFrame = 14;
constexpr BYTE kTileFrameAlt = 15;
constexpr BYTE kTileFrameSmall = 16;
constexpr BYTE kNumberedTileFrame = 18;
constexpr BYTE kNumberedTileFrameAlt = 19;

} // namespace kv1

// The composing buffer of the first-generation screens. Positions are plain ints so that a caller
// can move back to where a record began; Append stores nothing beyond the buffer and marks the
// screen as overflowed (cleared by Clear and by moving back inside the buffer).
class CKV1Message {
public:
    void Clear() {
        m_pos = 0;
        m_overflow = false;
    }
    int Pos() const { return m_pos; }
    // Moves the write position (0..256); moving back inside the buffer forgets an overflow.
    void SetPos(int pos);
    void Append(int value) {
        if (m_pos < kv1::kBufferSize)
            m_bytes[m_pos++] = static_cast<BYTE>(value);
        else
            m_overflow = true;
    }
    void Append(std::initializer_list<int> values) {
        for (int v : values)
            Append(v);
    }
    BYTE At(int index) const { return m_bytes[index]; }
    BYTE& operator[](int index) { return m_bytes[index]; }
    const BYTE* Data() const { return m_bytes; }
    bool Overflowed() const { return m_overflow; }
    // The bytes composed so far (for tests and the log).
    std::vector<BYTE> Bytes() const { return std::vector<BYTE>(m_bytes, m_bytes + m_pos); }

private:
    BYTE m_bytes[kv1::kBufferSize] = {};
    int m_pos = 0;
    bool m_overflow = false;
};

// --- character pages (built on first use, never changed) ---
void BuildCharacterPages();
// Glyph number (0 = not representable), large-font page (0..3) and small-font page (4..7) of a
// UTF-16 code unit.
BYTE Kv1Glyph(char16_t unit);
BYTE Kv1Page(char16_t unit);
BYTE Kv1SmallPage(char16_t unit);
// Pixel width of a glyph of page code 0..10 (0 for glyphs below 32 or outside the table).
int Kv1GlyphWidth(int pageCode, int glyph);

// --- composing a screen in a message buffer ---
// Text record 1, x, y, n and the low byte of each code unit, unmapped. Nothing for an empty text.
void AppendText(CKV1Message& m, const QString& text, int x, int y);
// Text record through the character pages, cut with 0x85 at maxWidth pixels or maxBytes bytes
// (scrollOffset -1), or the window of maxWidth pixels from scrollOffset on. Answers the pixel
// width, whole (a text wider than 255 pixels still scrolls to its end). Nothing and 0 for an empty text. y
// carries 0x40 centred, 0x80 right-aligned.
int AppendEncodedText(CKV1Message& m, const QString& text, int x, int y, int maxWidth, int maxBytes,
                      bool small, int scrollOffset);
void AppendScreenHeader(CKV1Message& m);
void AppendAltScreenHeader(CKV1Message& m);
// A 26 x 26 filled box with an outline inside and the number (0..99) centred in the large font.
void AppendLargeNumberBox(CKV1Message& m, int n, int x, int y);
// A 13 x 12 outline with the number in the small font.
void AppendSmallNumberBox(CKV1Message& m, int n, int x, int y);

// --- text layout helpers of the screens ---
// Splits a text being edited into large-font display lines of at most 96 pixels with the marks
// 20/21/22 inserted; cursorLine gets the index of the line holding the mark.
void SplitDisplayLines(QStringList& lines, const QString& text, int wordStart, int cursor, int& cursorLine);
// Word-wraps a text into small-font lines narrower than maxWidth, appended; lineCount grows by
// the number of lines added.
void WrapHandsetLines(QStringList& lines, int& lineCount, const QString& text, int maxWidth);

// --- what tiles and walls keep pre-encoded ---
// Builds the tile's three display lists (m_handsetCodes, m_handsetCodeLengths).
void BuildTileHandsetCode(tile& t);
// Builds the lists when they are stale, then appends list 0, 1 or 2 (any other value: 0) to the
// message.
void AppendTileHandsetCode(CKV1Message& m, tile& t, int list);
// Rebuilds the question wall's lines (m_questionCodes) and each option's first line
// (m_questionCodeLengths).
void BuildHandsetQuestionCode(CWall& wall);

// --- receiver command records ---
// Frames Start, N, command, parameters, End (handsets/FirstGenPacket.h) with N = 1..4 into the
// payload of a cleared record and sets its payload length to N + 3.
void SetFrame0(COutCom& record, FirstGenCommand command);
void SetFrame1(COutCom& record, FirstGenCommand command, int p1);
void SetFrame2(COutCom& record, FirstGenCommand command, int p1, int p2);
void SetFrame3(COutCom& record, FirstGenCommand command, int p1, int p2, int p3);

// Queue the screen composed in the message for one handset (refused above 55 bytes) or a group (refused
// above 61 bytes); an overflowed buffer is refused too, with a log line. Answer whether a record
// was queued.
bool Kv1SendScreen(const CKV1Message& m, std::vector<COutCom>& queue, int handset);
bool Kv1SendGroupScreen(const CKV1Message& m, std::vector<COutCom>& queue, int group);
void Kv1SendBlankScreen(std::vector<COutCom>& queue, int handset);
void Kv1SendGroupCommand(std::vector<COutCom>& queue, int a, int b, int c);
