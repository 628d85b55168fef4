#pragma once
// The colour receiver: its link (reader and writer threads, outgoing queues), incoming packets,
// display commands, sessions, fonts and screens.

#include "handsets/HandsetFonts.h"
#include "handsets/HidReceiver.h"

#include <QStringList>

#include <deque>
#include <functional>

class HandsetImageEncoder;

class CInterface_KV2_HID : public CInterface_HID {
public:
    CInterface_KV2_HID();
    ~CInterface_KV2_HID() override;

    static constexpr int kBroadcastSlots = 512;
    // Routes a finished command into the outgoing queues: broadcast packets (0xC2) and their
    // resend rate (0xC9) to the bulk queue, a broadcast packet numbered 0..511 also kept for
    // resends; every other command to the direct queue. Route 1 forces the bulk queue, 2 the
    // direct queue (the packet is still kept for resends).
    void QueueCommand(const COutCom& record, int route = 0);
    // Re-queues the broadcast packet kept under that number; 0 when none is kept.
    int ResendToAddress(int number);
    size_t GetDirectCount() const { return m_direct.size(); }
    size_t GetBulkCount() const { return m_bulk.size(); }

    // ---- display commands ----
    // Every screen of a colour handset is a short list of display instructions packed into
    // commands of at most 60 payload bytes. One command is assembled at a time in the command
    // buffer: a begin encoder (0xC0 to one handset, 0xC2 a numbered broadcast packet) starts it,
    // the instruction encoders append to it and CommitCommand queues a copy. An instruction that
    // would not fit is refused: it is logged, and the command is not sent.
    static constexpr int kCommandLimit = 60;
    enum CommandRoute { kRouteByKind = 0, kRouteBulk = 1, kRouteDirect = 2 };
    // Font bytes of the string encoder and the text instructions.
    enum : int { kFont8 = 0x00, kFont12 = 0x40, kFont16 = 0x80 };

    // Control commands; each begin encoder discards what was written and not committed.
    void BeginChipFrame(CChip* chip, int lowFlags, bool flag40, bool flag20, bool flag80);
    void BeginChipFrameDefault(CChip* chip);
    void BeginChipScreen(CChip* chip, int lowFlags, bool flag40);
    void SendHandsetSignal(CChip* chip, int code);
    void BeginHandsetCommand(int number);

    // Display instructions.
    void EmitClearScreen();
    void EmitBeginObject(int id);
    void EmitEndObject();
    void EmitSelectObject(int id);
    void EmitObjectParam(int obj, int v);
    void EmitObjectParamAlt(int obj, int v);
    void EmitOptionBits(bool a, bool b, bool c);
    void EmitObjectValue(int v);
    void EmitCommand09();
    void EmitSignalOn();
    void EmitCommand0B();
    void EmitCommand0C();
    void EmitShowScreen();
    void EmitSetMode64();
    void EmitSetMode(int m);
    void EmitSetModeParam(int m, int v);
    void EmitSignalOff();
    // Answers the bytes the instruction took.
    int EmitText(int id, int font, int x, int y, const QString& text, int colour, bool flag);
    void EmitFillRect(int id, int x, int y, int w, int h, int colour, bool flag);
    void EmitBitmap(int id, int depth, int x, int y, int w, int h, const BYTE* data, int n);
    // A picture spread over consecutive broadcast packets from packet number `number` on; each
    // packet is committed. paletteIndex 255 = none. Answers the number of packets used.
    int EmitPicture(int number, int id, int depth, int x, int y, int w, int h, const BYTE* pixels,
                    int pixelCount, const BYTE* palette, int paletteBytes, int paletteIndex);
    void EmitCommand13(int a, int b, int c);
    void EmitPalette(const BYTE* colours, int n);
    void EmitPaletteAt(int index, const BYTE* colours, int n);
    void EmitFrame(int p1, int p2, int p3, int p4, int p5, int p6, int p7, int p8, int p9, int p10, int p11,
                   int p12, int p13, bool p14);
    void EmitCommand18(int a, int b, int c);
    void EmitViewport(int a, int b, int c, int d);
    void EmitGauge(int id, int x0, int y0, int x1, int y1, int style, bool flag, int value, int maximum,
                   int count, int last);
    void EmitSetColour(int c);
    void EmitControl(int p1, int p2, int p3, int p4, int p5, int p6, int p7, int p8, int p9, bool p10,
                     bool p11, int p12, int p13, int p14, int p15, int p16, int p17, bool p18);
    void EmitPlaceObject(int obj, int a, int b, int c, bool flag80, bool flag40);
    void EmitCommand1F(int a, int b, int c, int d, int e, int f, int g, bool flag);
    void EmitCommand20(int obj, int a, int b, int c, int other);
    void EmitCommand21(const int (&values)[8]);
    void EmitSetColours(int obj, int c1, int c2, int c3, int c4, int other);
    void EmitItemColour(int item);
    void EmitItemColours(int item, int lo, int hi, int v);
    void EmitSetTimer(int v, int obj);
    void EmitCommand27();
    void EmitObjectText(int obj, const QString& text, bool flag, int font);
    void EmitSelectAlt(int v);
    void EmitSelectAltNone();
    void EmitCommand32(int v);
    void EmitCommand32None();
    void EmitCommand34(int a, bool flag);
    void EmitCommand35(int a);
    // Also keeps n as the glyph limit.
    void EmitHandsetLimit(int n);
    void EmitCommand37(int a, int b);
    void EmitCommand41(int a);
    void EmitCommand42(int a);
    void EmitCommand46(int a);
    void EmitFieldText(int field, const QString& text, int font);
    void EmitMoveObject(int obj, int x, int y, bool flag);
    void EmitObjectState(int a, int b);
    void EmitShowObject(int obj, bool flag40, bool flag80);
    void EmitObjectStyle(int obj, int style);
    // Presets 0..7; any other writes nothing.
    void EmitColourPreset(int obj, bool flag, int preset);
    void EmitCommand56(int id, int v, int lo, int hi);
    void EmitCommand56Plain(int v, int w, int lo, int hi);
    void EmitBeginBlock(int a);
    void EmitEndBlock();
    void EmitCommand60();
    void EmitCommand61(int a, int b);
    void EmitCommand70(int v);
    void EmitRegisterPair(int r, int lo, int hi);
    void EmitRegister(int r, int value, int count);
    void EmitRegisterShort(int r);
    void EmitRegisterWide(int r, int value, int flags, int b);
    void EmitEndList();
    void EmitRawByte(int b);
    void EmitRawPair(int x, int y);
    void EmitRawBytes(const BYTE* data, int n);
    // A text in the string encoding (glyph escapes for characters from 0x85 on), after a length
    // byte when asked; font 0x00, 0x40 or 0x80. Answers the bytes written.
    int EmitString(const QString& text, bool withLength, int font);

    // Finishes the command and queues a copy (route: by its first byte, or forced bulk or
    // direct). False, with nothing queued, when the command was refused.
    bool CommitCommand(int route = kRouteByKind);
    // Free payload bytes: 60 minus the bytes written.
    int GetCommandSpace() const;
    void SendTextToHandset(int number, const QString& text, int font);
    // An encoded picture (depth, size, pixel bytes and palette) as EmitPicture packets from
    // packet `number` on; answers the number of packets used.
    int EmitImageObject(int number, int id, int x, int y, const HandsetImageEncoder& picture);
    // The command being assembled (or the last one committed).
    const COutCom& GetCommandBuffer() const { return m_command; }
    int GetGlyphLimit() const { return m_glyphLimit; }
    void SetGlyphLimit(int limit) { m_glyphLimit = limit; }

    // ---- handset fonts ----
    // Loads the three font files from the program's "fonts" folder (once, at start-up).
    void LoadFonts();
    // fontNumber 0..3; -1 when the font has no glyph for the character.
    int GetGlyphNumber(int character, int fontNumber) {
        return m_fonts.GetGlyphNumber(character, fontNumber);
    }
    // Sends one glyph record (0xC3) on the direct queue, without disturbing the command being
    // assembled; a number not given out is logged and nothing is sent.
    void SendGlyph(int number);
    // Sends glyphs 0..count-1 (0 or above 128 means 128, never beyond the glyph list); answers
    // how many were sent.
    int SendPendingGlyphs(int count);
    int MeasureText(const QString& text, int font) const { return m_fonts.MeasureText(text, font); }
    int FitText(QString& text, int maxWidth, int font) const { return m_fonts.FitText(text, maxWidth, font); }
    int WrapText(const QString& text, QStringList& lines, int maxWidth, int font, int maxLines) const {
        return m_fonts.WrapText(text, lines, maxWidth, font, maxLines);
    }
    CHandsetFonts& GetFonts() { return m_fonts; }
    // Sees every command as it is committed (the tests read the packets through it).
    void SetCommitObserver(std::function<void(const COutCom&)> observer) {
        m_commitObserver = std::move(observer);
    }

private:
    void ResetCommand();
    // Appends bytes to the command when they fit; otherwise refuses the command.
    void Put(std::initializer_list<int> bytes);
    void PutBytes(const BYTE* data, int n);
    void RefuseCommand(const QString& why);
    int m_write = 0;         // bytes of payload written
    int m_objectLength = -1; // payload index of the length reserved by EmitBeginObject
    int m_blockLength = -1;  // payload index of the length reserved by EmitBeginBlock
    bool m_refused = false;  // an instruction did not fit: the command is not sent
    COutCom m_command;
    int m_glyphLimit = 16;
    CHandsetFonts m_fonts;
    std::function<void(const COutCom&)> m_commitObserver;
    // ---- end of display commands ----

    // Stand-in for the link's queues until the link lands.
    std::deque<COutCom> m_direct;
    std::deque<COutCom> m_bulk;
    std::array<COutCom, kBroadcastSlots> m_broadcasts{};
};
