// The colour receiver's shared screens (message, progress, notice, buzzer, handset status, the idle
// screens), the register modes and how handset input reaches them, joins and whole-class refreshes,
// the signal indicator, the full-keyboard key tables and the firmware packets' check value.

#include "handsets/KV2Receiver.h"

#include "document/VoteDoc.h"
#include "handsets/PictureEncoder.h"
#include "platform/Clock.h"
#include "services/AppServices.h"
#include "session/Chip.h"
#include "session/Game.h"
#include "session/Interactive.h"
#include "session/ReceiverWindows.h"

#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <map>

namespace {

// The small envelope beside the message screens' labels: 8 x 8, two bits per pixel, and its two
// three-colour palettes (16-bit colours, low byte first).
constexpr BYTE kMessageIcon[24] = {0x00, 0x16, 0x00, 0x02, 0x15, 0x03, 0x02, 0x15, 0x03, 0x02, 0x15, 0x03,
                                   0x02, 0x15, 0x03, 0x02, 0x15, 0x03, 0x02, 0x15, 0x03, 0x00, 0x17, 0x00};
constexpr BYTE kMessagePalette0[6] = {0xE0, 0xC1, 0xA4, 0xC2, 0x60, 0x91};
constexpr BYTE kMessagePalette1[6] = {0x80, 0xFA, 0x85, 0xFB, 0xE0, 0xB9};

// Colour 6 gets text index 2 and the other colours get 15. Both per-handset number screens below
// take their text colour from here, so they stay in step.
int TextColourOf(const CChip* chip) {
    return chip->m_colour == 6 ? 2 : 15;
}

// --- the pictures the program draws for itself, encoded once for the handsets ---

// Resource ids of the handset pictures.
enum HandsetPicture {
    kBuzzerBell = 1,  // 48 x 24, depth 6
    kBuzzerFlash = 2, // 48 x 24, depth 5
    kBuzzerDots = 3,  // 24 x 8, depth 4
    kBuzzerBase = 4,  // 54 x 24, depth 4
    kWaitIcon = 5,    // 24 x 24, depth 4
    kExitIcon = 6,    // 14 x 14, depth 3
};

// The handset objects that hold the buzzer's pictures: the object instructions of the buzzer
// animation (show, move, select, set mode) name them.
enum BuzzerObject {
    kBuzzerBellObject = 8,
    kBuzzerFlashObject = 9,
    kBuzzerDotsObject = 10,
    kBuzzerBaseObject = 11,
};

// The defaults double as the failure state: a picture that could not be encoded keeps empty
// pixels. The senders below test pixels.isEmpty() before they emit anything.
struct EncodedPicture {
    int depth = 0;
    int width = 0;
    int height = 0;
    QByteArray pixels;
    QByteArray palette;
};

// Draws on black at the requested size. An id without a case comes back as a plain black image.
// Several coordinates are fixed numbers, so a new size in kSizes needs a look at the drawing here
// too.
QImage DrawHandsetPicture(int id, int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps a one-pixel antialiased outline inside the image. For the 14 x 14
    // icon the rectangle runs from 0.5 to 13.5, so the pen covers 0 to 14 and is not clipped.
    const QRectF all(0.5, 0.5, width - 1, height - 1);
    switch (id) {
    case kBuzzerBell: {
        // A red push button with a light rim, shaded from top to bottom.
        QLinearGradient shade(0, 0, 0, height);
        shade.setColorAt(0, QColor(255, 120, 110));
        shade.setColorAt(0.5, QColor(220, 20, 30));
        shade.setColorAt(1, QColor(90, 0, 10));
        painter.setBrush(shade);
        painter.setPen(QPen(QColor(250, 230, 200), 2));
        painter.drawEllipse(QRectF(4, 3, width - 8, height - 6));
        QRadialGradient shine(width * 0.4, height * 0.3, width * 0.25);
        shine.setColorAt(0, QColor(255, 255, 240));
        // The end colour is the same but fully transparent, so the highlight fades out instead of
        // showing an edge against the red.
        shine.setColorAt(1, QColor(255, 255, 240, 0));
        painter.setBrush(shine);
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QRectF(10, 5, width * 0.45, height * 0.4));
        break;
    }
    case kBuzzerFlash: {
        // The same button lit: yellow to orange.
        QLinearGradient shade(0, 0, 0, height);
        shade.setColorAt(0, QColor(255, 250, 160));
        shade.setColorAt(1, QColor(230, 110, 0));
        painter.setBrush(shade);
        painter.setPen(QPen(QColor(255, 255, 255), 2));
        painter.drawEllipse(QRectF(4, 3, width - 8, height - 6));
        break;
    }
    case kBuzzerDots: {
        // A row of fourteen lights, one colour each, drawn hard-edged so that each stays one
        // palette colour.
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(Qt::NoPen);
        for (int i = 0; i < 14; ++i) {
            // Hues are spread around the colour circle in whole degrees: light 1 gets 25, light 13
            // gets 334. With the black background that makes fifteen colours, within the sixteen
            // that four bits can index.
            painter.setBrush(QColor::fromHsv(i * 360 / 14, 255, 255));
            // The right edge uses the same formula as the next light's left edge, so rounding
            // leaves neither gap nor overlap. At width 24 the lefts run 0, 1, 3, 5, 6 and so on,
            // giving lights one or two pixels wide that end exactly at 24.
            const int left = i * width / 14;
            painter.drawRect(left, 2, std::max(1, (i + 1) * width / 14 - left), 4);
        }
        break;
    }
    case kBuzzerBase: {
        // The stand: ten bands of blue-grey from light to dark, hard-edged.
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(Qt::NoPen);
        for (int band = 0; band < 10; ++band) {
            const int shade = 220 - band * 20;
            painter.setBrush(QColor(shade, shade, std::min(255, shade + 30)));
            // At height 24 a band is (24 - 4) / 10 = 2 pixels high, so band 0 covers rows 4 and 5
            // and band 9 covers rows 22 and 23.
            const int top = 4 + band * (height - 4) / 10;
            const int bottom = 4 + (band + 1) * (height - 4) / 10;
            // The two top bands are drawn in by 2 and 1 pixels a side, which rounds the upper
            // corners. At width 54 they are 48 and 50 wide, and the rest are 52.
            const int inset = band < 2 ? 2 - band : 0;
            painter.drawRect(1 + inset, top, width - 2 - 2 * inset, bottom - top);
        }
        break;
    }
    case kWaitIcon: {
        // An hourglass.
        painter.setPen(QPen(QColor(200, 160, 80), 2));
        painter.drawLine(QPointF(4, 2), QPointF(20, 2));
        painter.drawLine(QPointF(4, 22), QPointF(20, 22));
        painter.setPen(QPen(QColor(150, 200, 255), 1.5));
        painter.setBrush(QColor(250, 220, 120));
        const QPointF glass[] = {{6, 4}, {18, 4}, {13, 12}, {18, 20}, {6, 20}, {11, 12}};
        painter.drawPolygon(glass, 6);
        break;
    }
    case kExitIcon: {
        // A white cross on a red disc.
        painter.setBrush(QColor(210, 30, 30));
        painter.setPen(QPen(QColor(120, 0, 0), 1));
        painter.drawEllipse(all);
        painter.setPen(QPen(Qt::white, 2));
        painter.drawLine(QPointF(4, 4), QPointF(width - 4, height - 4));
        painter.drawLine(QPointF(width - 4, 4), QPointF(4, height - 4));
        break;
    }
    default:
        break;
    }
    return image;
}

// Draws and encodes a picture on first use and keeps the result for the life of the program. The
// returned reference stays valid because inserting into a std::map does not move its existing
// entries. An unknown id or a failed encoding is cached as an empty picture as well, so it is not
// tried again.
const EncodedPicture& HandsetPictureOf(int id) {
    static std::map<int, EncodedPicture> cache;
    auto found = cache.find(id);
    if (found != cache.end())
        return found->second;
    // SendPleaseWaitScreen and DrawExitIcon repeat the size and depth of their icons as plain
    // numbers. A change here has to be made there too, or the header they send no longer fits the
    // pixels.
    static constexpr struct {
        int id, width, height, depth;
    } kSizes[] = {{kBuzzerBell, 48, 24, 6}, {kBuzzerFlash, 48, 24, 5}, {kBuzzerDots, 24, 8, 4},
                  {kBuzzerBase, 54, 24, 4}, {kWaitIcon, 24, 24, 4},    {kExitIcon, 14, 14, 3}};
    EncodedPicture picture;
    for (const auto& size : kSizes) {
        if (size.id != id)
            continue;
        HandsetImageEncoder encoder;
        if (encoder.EncodePixels(DrawHandsetPicture(id, size.width, size.height), size.depth)) {
            picture.depth = encoder.GetDepth();
            picture.width = encoder.GetWidth();
            picture.height = encoder.GetHeight();
            picture.pixels = encoder.GetPixelBytes();
            picture.palette = encoder.GetPaletteBytes();
        }
    }
    return cache.emplace(id, picture).first->second;
}

} // namespace

// --- key tables ---

namespace {
// The value is signed because -1 marks a key that carries no digit, while 0 is a real digit, found
// on the P key.
struct KeyEntry {
    BYTE letter, lower, symbol;
    signed char value;
};
// By key code 0..39; a zero letter is a key without characters.
constexpr KeyEntry kKeys[40] = {
    {0, 0, 0, -1},        {'Q', 'q', '1', 1},  {'A', 'a', '!', -1},  {0, 0, 0, -1},       {0, 0, 0, -1},
    {'\r', 0, 0, -1},     {0, 0, 0, -1},       {'P', 'p', '0', 0},   {0, 0, 0, -1},       {'W', 'w', '2', 2},
    {'S', 's', '"', -1},  {0, 0, 0, -1},       {'Z', 'z', 0x7F, -1}, {0, 0, 0, -1},       {'L', 'l', ')', -1},
    {'O', 'o', '9', 9},   {' ', ' ', ' ', -1}, {'E', 'e', '3', 3},   {'D', 'd', '~', -1}, {0, 0, 0, -1},
    {'X', 'x', 0x80, -1}, {'M', 'm', '>', -1}, {'K', 'k', '(', -1},  {'I', 'i', '8', 8},  {',', ',', ',', -1},
    {'R', 'r', '4', 4},   {'F', 'f', '%', -1}, {'.', '.', '.', -1},  {'C', 'c', '+', -1}, {'N', 'n', '<', -1},
    {'J', 'j', ';', -1},  {'U', 'u', '7', 7},  {0, 0, 0, -1},        {'T', 't', '5', 5},  {'G', 'g', '/', -1},
    {0, 0, 0, -1},        {'V', 'v', '-', -1}, {'B', 'b', '=', -1},  {'H', 'h', ':', -1}, {'Y', 'y', '6', 6},
};
// Codes from 40 up lie outside the table and give null, for example the buzzer key 100. The three
// lookups below turn that null into their own "nothing" result.
const KeyEntry* KeyOf(const CKeyCom& key) {
    return key.m_key < 40 ? &kKeys[key.m_key] : nullptr;
}
} // namespace

// Returns 0 both for a code outside the table and for a key without characters. Code 5 gives a
// carriage return here, although GetKeyChar returns 0 for it, so that key has to be recognised
// through this method.
int CInterface_KV2_HID::GetKeyLetter(const CKeyCom& key) {
    const KeyEntry* entry = KeyOf(key);
    return entry ? entry->letter : 0;
}

// Key code 1 gives 'q' plain and '1' with symbol set. Capitals are not available here; they come
// from GetKeyLetter.
int CInterface_KV2_HID::GetKeyChar(const CKeyCom& key, bool symbol) {
    const KeyEntry* entry = KeyOf(key);
    if (!entry)
        return 0;
    return symbol ? entry->symbol : entry->lower;
}

// Compare the result with -1 rather than testing it for zero: key code 7 (P) returns 0 as a valid
// digit.
int CInterface_KV2_HID::GetKeyValue(const CKeyCom& key) {
    const KeyEntry* entry = KeyOf(key);
    return entry ? entry->value : -1;
}

std::vector<BYTE> CInterface_KV2_HID::EncodePictureRuns(const char* const* rows, int width, int height,
                                                        int depth) {
    // Walks the picture column by column, top to bottom, and lets a run carry on from the foot of
    // one column into the next. A run is one byte: length minus one in the high bits, colour index
    // in the low depth bits. At depth 2, five pixels of index 3 become (4 << 2) | 3 = 19. Rows
    // must hold at least width characters.
    std::vector<BYTE> runs;
    // The bits left over from the index hold length minus one, so depth 2 allows runs of 64 and
    // depth 3 runs of 32.
    const int longest = 1 << (8 - depth);
    int index = -1;
    int length = 0;
    for (int x = 0; x < width; ++x) {
        for (int y = 0; y < height; ++y) {
            const char c = rows[y][x];
            // Characters other than '1' to '7' count as index 0, so blanks and dots can both stand
            // for background. The index is not masked: a picture that uses '4' to '7' needs a
            // depth of at least 3, or the index would spill into the length bits.
            const int pixel = c >= '1' && c <= '7' ? c - '0' : 0;
            // A run closes on a change of colour or when it is full. At depth 3, forty pixels of
            // index 1 become 249 (32 pixels) and 57 (8 pixels).
            if (length > 0 && (pixel != index || length == longest)) {
                runs.push_back(BYTE((length - 1) << depth | index));
                length = 0;
            }
            index = pixel;
            ++length;
        }
    }
    // The loop writes a run out when the next pixel arrives, so the last run is still pending
    // here. A picture without pixels leaves length at 0 and yields no bytes.
    if (length > 0)
        runs.push_back(BYTE((length - 1) << depth | index));
    return runs;
}

// A bitwise CRC-16 with polynomial 0x8005, start value 0xFFFF, highest bit first and no final
// inversion. Zero length returns 0xFFFF. These choices are part of the packet format, so a
// table-driven replacement must keep all of them.
uint16_t CInterface_KV2_HID::Crc16(const BYTE* data, int length) {
    uint16_t value = 0xFFFF;
    for (int i = 0; i < length; ++i) {
        for (int bit = 7; bit >= 0; --bit) {
            const bool dataBit = (data[i] >> bit) & 1;
            // The top bit has to be read before the shift drops it. From 0xFFFF, a data bit of 1
            // gives 0xFFFE, while a data bit of 0 differs from the top bit and gives 0xFFFE ^
            // 0x8005 = 0x7FFB.
            const bool topBit = value & 0x8000;
            value = uint16_t(value << 1);
            if (topBit != dataBit)
                value ^= 0x8005;
        }
    }
    return value;
}

// --- shared screens ---

int CInterface_KV2_HID::SendMessageScreen(int firstPacket, int flags, const QString& title,
                                          const QString& left, const QString& right, int lineY) {
    // Uses up to four consecutive packet numbers from firstPacket: texts, rules, icon bitmap, icon
    // settings. The text and icon packets are left out when they have no content, and later ones
    // move up, so callers must go by the returned count.
    int packet = firstPacket;
    // Bit 1 asks for the title, bit 2 for the labels, and bit 4 splits the label rule around a box
    // in the middle. Bit 4 has no effect without bit 2.
    const bool hasTitle = flags & 1;
    const bool hasLabels = flags & 2;
    const bool gap = flags & 4;
    if (hasTitle || hasLabels) {
        BeginHandsetCommand(packet++);
        if (hasTitle)
            EmitText(0, kFont8, 159, 0, title, 9, 0);
        if (hasLabels && !left.isEmpty())
            EmitText(1, kFont12, 12, 115, left, 2, 0);
        // The label is right-aligned by its measured width to end near x = 148, which keeps it
        // clear of the icon at 151. The left label mirrors this, starting at 12 beside an icon at
        // 1.
        if (hasLabels && !right.isEmpty())
            EmitText(2, kFont12, 148 - MeasureText(right, kFont12), 115, right, 2, 0);
        CommitCommand(kRouteByKind);
    }

    // The rules under the title and over the labels; a second coordinate above 127 marks the end
    // of a line.
    BeginHandsetCommand(packet++);
    EmitSetColour(5);
    EmitRegisterShort(0);
    if (hasTitle) {
        EmitRawPair(0, lineY + 2);
        // Adding 0x80 sets the end-of-line mark and leaves the row in the low seven bits. With
        // lineY = 12 the pairs are (0, 14) and (159, 142), and 142 - 128 = 14. The row itself must
        // therefore stay below 128.
        EmitRawPair(159, (lineY + 2) + 0x80);
    }
    if (hasLabels && gap) {
        EmitRawPair(0, 114);
        // 242 is row 114 with the end mark, so the rule stops at x = 72 and resumes at 88, leaving
        // room for the box drawn in the second pass.
        EmitRawPair(72, 242);
        EmitRawPair(88, 114);
        EmitRawPair(159, 242);
    } else if (hasLabels) {
        EmitRawPair(0, 113);
        EmitRawPair(159, 241);
    }
    // The second pass repeats the rules one row higher under the other register, which makes them
    // two rows thick.
    EmitRegisterShort(1);
    if (hasTitle) {
        EmitRawPair(0, lineY + 1);
        EmitRawPair(159, (lineY + 1) + 0x80);
    }
    if (hasLabels && gap) {
        // The first four points are the two halves of the rule at row 113. The other five trace
        // one closed box from (73, 111) round to its start; 239 is row 111 with the end mark.
        // Points without the mark continue the line, so their order matters.
        static constexpr int kPoints[][2] = {{0, 113},  {72, 241}, {88, 113}, {159, 241}, {73, 111},
                                             {73, 126}, {88, 126}, {88, 111}, {73, 239}};
        for (const auto& point : kPoints)
            EmitRawPair(point[0], point[1]);
    } else if (hasLabels) {
        EmitRawPair(0, 112);
        EmitRawPair(159, 240);
    }
    // Ends the coordinate list begun above. It is sent even when neither title nor labels were
    // asked for, so the packet is well formed in that case too.
    EmitEndList();
    CommitCommand(kRouteByKind);

    // The icons beside the labels that are there, whatever the flags say.
    const bool leftIcon = !left.isEmpty();
    const bool rightIcon = !right.isEmpty();
    if (leftIcon || rightIcon) {
        BeginHandsetCommand(packet++);
        // The bitmap is sent once, as object 3 on the left, or as object 4 on the right when there
        // is no left label. With both labels, the next packet sets up object 4 from object 3
        // instead of sending the pixels twice.
        if (leftIcon)
            EmitBitmap(3, 2, 1, 117, 8, 8, kMessageIcon, int(sizeof kMessageIcon));
        else
            EmitBitmap(4, 2, 151, 117, 8, 8, kMessageIcon, int(sizeof kMessageIcon));
        CommitCommand(kRouteByKind);

        BeginHandsetCommand(packet++);
        if (leftIcon && rightIcon)
            EmitPlaceObject(3, 4, 150, 117, false, false);
        EmitPaletteAt(0, kMessagePalette0, int(sizeof kMessagePalette0));
        EmitPaletteAt(1, kMessagePalette1, int(sizeof kMessagePalette1));
        if (leftIcon)
            EmitObjectStyle(3, 0);
        if (rightIcon)
            EmitObjectStyle(4, 0);
        if (leftIcon)
            EmitCommand56(3, 32, 1, 0);
        if (rightIcon)
            EmitCommand56(4, 35, 1, 0);
        CommitCommand(kRouteByKind);
    }
    // A title with both labels returns 4; no title and no labels returns 1, because the rules
    // packet is sent regardless.
    return packet - firstPacket;
}

void CInterface_KV2_HID::SendProgressScreen(int number, int maximum, int count) {
    // The step number serves as packet number and as a gauge argument, so successive steps go out
    // under different packet numbers.
    BeginHandsetCommand(number);
    EmitSignalOn();
    EmitFillRect(1, 32, 61, 96, 7, 0, 0);
    EmitGauge(2, 34, 63, 125, 65, 8, 1, number, maximum, count, 1);
    EmitShowScreen();
    CommitCommand(kRouteDirect);
}

void CInterface_KV2_HID::SendNoticeScreen(int number, const QString& text, bool signalOn) {
    BeginHandsetCommand(number);
    EmitShowObject(2, 0, 0);
    EmitShowObject(1, 0, 1);
    EmitText(3, kFont8, 159, 38, text, kNoColour, 0);
    if (signalOn)
        EmitSignalOn();
    else
        EmitSignalOff();
    EmitSetColours(3, 1, 15, 1, 0, 255);
    // Straight to the handsets, although it is a broadcast packet.
    CommitCommand(kRouteDirect);
}

void CInterface_KV2_HID::SendChipSignalOn(CChip* chip) {
    BeginChipFrame(chip, 0, 1, 0, 0);
    EmitViewport(0, 80, 64, 0);
    EmitSignalOn();
    EmitShowScreen();
    CommitCommand(kRouteByKind);
}

void CInterface_KV2_HID::SendHandsetNumberScreen(CChip* chip) {
    // Relies on the packets of SendBuzzerScreens being sent first. This screen refers to packets 0
    // to 34 for the still picture, to the animation from 35, and to one colour packet, so
    // renumbering there must be repeated here.
    BeginChipScreen(chip, 0, 1);
    EmitRegister(0, 0, 35);
    EmitRegisterWide(1, 8, 35, 1);
    // Picks the colour packet prepared for this handset: colour 3 gives 46, which
    // SendBuzzerScreens fills with preset 3. Eight such packets exist, so the colour has to lie in
    // 0 to 7.
    EmitRegister(9, chip->m_colour + 43, 1);
    EmitBeginObject(10);
    EmitText(13, kFont8, 159, 79, QString::number(chip->m_handset), TextColourOf(chip), 0);
    EmitEndObject();
    CommitCommand(kRouteByKind);
}

void CInterface_KV2_HID::SendFirmwareVersionScreen(CChip* chip) {
    // One byte per part, with the top byte ignored: 0x00010203 is shown as 1.2.3. The text goes on
    // top of packet 0 from SendBatteryScreen.
    const uint32_t version = chip->m_firmwareVersion;
    const QString text =
        QStringLiteral("%1.%2.%3").arg((version >> 16) & 0xFF).arg((version >> 8) & 0xFF).arg(version & 0xFF);
    BeginChipScreen(chip, 0, 1);
    EmitRegister(0, 0, 1);
    EmitBeginObject(1);
    EmitText(9, kFont12, 159, 112, text, 1, 0);
    EmitEndObject();
    CommitCommand(kRouteByKind);
}

void CInterface_KV2_HID::SendBatteryScreen() {
    BeginHandsetCommand(0);
    EmitSetColour(0);
    EmitRegisterShort(1);
    // One closed line: the battery's body with its terminal on the right. The last point repeats
    // the first to close the shape.
    static constexpr int kOutline[][2] = {{54, 48},  {104, 48}, {104, 52}, {107, 52}, {107, 67},
                                          {104, 67}, {104, 71}, {54, 71},  {54, 48}};
    for (const auto& point : kOutline)
        EmitRawPair(point[0], point[1]);
    EmitEndList();
    EmitSelectObject(1);
    // Four cells start at x = 56, 68, 80 and 92. At 11 pixels wide they leave a one-pixel gap, and
    // the last ends at 102, inside the body's edge at 104.
    for (int i = 0; i < 4; ++i)
        EmitFillRect(i + 1, 56 + 12 * i, 50, 11, 20, 14, 0);
    EmitShowScreen();
    CommitCommand(kRouteByKind);
}

void CInterface_KV2_HID::SendBuzzerScreens() {
    BeginHandsetCommand(0);
    EmitSignalOff();
    CommitCommand(kRouteByKind);

    // Packet 0 is already used. Pictures take numbers from here and their setup packet follows,
    // while the animation has fixed numbers from 35, so together they have to end by 34. Larger
    // pictures could break that limit.
    m_nextPacket = 1;
    static constexpr struct {
        int picture, object, x, y;
    } kPictures[] = {{kBuzzerBell, kBuzzerBellObject, 56, 38},
                     {kBuzzerFlash, kBuzzerFlashObject, 56, 38},
                     {kBuzzerDots, kBuzzerDotsObject, 68, 62},
                     {kBuzzerBase, kBuzzerBaseObject, 53, 70}};
    for (const auto& placed : kPictures) {
        const EncodedPicture& picture = HandsetPictureOf(placed.picture);
        if (picture.pixels.isEmpty())
            continue;
        // EmitPicture returns how many packets it used, and the next picture starts behind them. A
        // picture skipped above takes no number, so the sequence stays unbroken.
        m_nextPacket += EmitPicture(
            m_nextPacket, placed.object, picture.depth, placed.x, placed.y, picture.width, picture.height,
            reinterpret_cast<const BYTE*>(picture.pixels.constData()), int(picture.pixels.size()),
            reinterpret_cast<const BYTE*>(picture.palette.constData()), int(picture.palette.size()), 255);
    }

    BeginHandsetCommand(m_nextPacket++);
    EmitObjectParam(3, 0);
    EmitObjectParamAlt(4, 0);
    EmitSelectObject(kBuzzerFlashObject);
    EmitSelectObject(kBuzzerDotsObject);
    EmitShowScreen();
    // Starts the animation. The timers' second argument counts from packet 34, so 1 leads to
    // packet 35.
    EmitSetTimer(8, 1);
    CommitCommand(kRouteByKind);

    // The animation: each packet shows one frame, the bell standing or flashing, and sets the timer
    // that leads to the next.
    auto showButton = [this](bool lit) {
        // Bell and flash sit at the same position, so a frame shows one and hides the other.
        // Leaving out either half would let the two overlap.
        EmitShowObject(lit ? kBuzzerFlashObject : kBuzzerBellObject, 1, 1);
        EmitShowObject(lit ? kBuzzerBellObject : kBuzzerFlashObject, 0, 0);
    };
    BeginHandsetCommand(35);
    EmitCommand27();
    // Leads to packet 36, whose timer names 1 and so returns here. The two alternate without
    // further packets from the program. Their first arguments differ, 2 and 15, so the two frames
    // are not held alike.
    EmitSetTimer(2, 2);
    showButton(false);
    CommitCommand(kRouteByKind);

    BeginHandsetCommand(36);
    EmitSetTimer(15, 1);
    showButton(true);
    EmitSetMode(kBuzzerFlashObject);
    CommitCommand(kRouteByKind);

    BeginHandsetCommand(41);
    // Packets 41 and 42 name each other through 8 and 7 in the same way, with equal first
    // arguments, which makes a second, even flashing loop.
    EmitSetTimer(2, 8);
    showButton(false);
    CommitCommand(kRouteByKind);

    BeginHandsetCommand(42);
    EmitSetTimer(2, 7);
    showButton(true);
    EmitSetMode(kBuzzerFlashObject);
    CommitCommand(kRouteByKind);

    BeginHandsetCommand(37);
    // Bell and flash move down five pixels together, and packet 38 brings both back to 38. Moving
    // just the visible one would make the button jump at the next change of frame.
    EmitMoveObject(kBuzzerBellObject, 56, 43, 1);
    EmitMoveObject(kBuzzerFlashObject, 56, 43, 1);
    EmitObjectValue(100);
    CommitCommand(kRouteByKind);

    BeginHandsetCommand(38);
    EmitMoveObject(kBuzzerBellObject, 56, 38, 1);
    EmitMoveObject(kBuzzerFlashObject, 56, 38, 1);
    EmitSetMode(kBuzzerDotsObject);
    CommitCommand(kRouteByKind);

    BeginHandsetCommand(40);
    EmitCommand27();
    showButton(true);
    EmitSetMode(kBuzzerFlashObject);
    CommitCommand(kRouteByKind);

    BeginHandsetCommand(39);
    EmitCommand27();
    showButton(false);
    EmitSelectObject(kBuzzerBellObject);
    CommitCommand(kRouteByKind);

    // Packets 43 to 50 hold one colour preset each. SendHandsetNumberScreen selects one by adding
    // the handset's colour to 43.
    for (int i = 0; i < 8; ++i) {
        BeginHandsetCommand(43 + i);
        EmitColourPreset(2, 0, i);
        EmitColourPreset(3, 0, i);
        CommitCommand(kRouteByKind);
    }
}

void CInterface_KV2_HID::DrawExitIcon(int paletteIndex, int x, int y) {
    const EncodedPicture& picture = HandsetPictureOf(kExitIcon);
    if (picture.pixels.isEmpty())
        return;
    // Starts at the same packet and uses the same object number as the wait icon in
    // SendPleaseWaitScreen, so one replaces the other and a screen can hold just one of them.
    EmitPicture(14, 16, 3, x, y, 14, 14, reinterpret_cast<const BYTE*>(picture.pixels.constData()),
                int(picture.pixels.size()), reinterpret_cast<const BYTE*>(picture.palette.constData()),
                int(picture.palette.size()), paletteIndex);
}

void CInterface_KV2_HID::ResetRowSlots(int object) {
    // Fills packets 6 to 13, one preset each, and stops just short of the icon packets at 14.
    // SendPupilIdentityScreen picks among them with the handset's colour plus 6.
    for (int row = 0; row < 8; ++row) {
        BeginHandsetCommand(6 + row);
        EmitColourPreset(object, 0, row);
        CommitCommand(kRouteByKind);
    }
}

void CInterface_KV2_HID::SendPleaseWaitScreen() {
    const EncodedPicture& picture = HandsetPictureOf(kWaitIcon);
    // Without an encoded picture the icon is left out, but the text and colour packets still go
    // out.
    if (!picture.pixels.isEmpty())
        EmitPicture(14, 16, 4, 69, 50, 24, 24, reinterpret_cast<const BYTE*>(picture.pixels.constData()),
                    int(picture.pixels.size()), reinterpret_cast<const BYTE*>(picture.palette.constData()),
                    int(picture.palette.size()), 255);
    ResetRowSlots(0);
    BeginHandsetCommand(5);
    EmitSelectObject(8);
    EmitSelectObject(10);
    EmitSelectObject(9);
    EmitText(0, kFont8, 159, 80, QStringLiteral("PLEASE WAIT"), kNoColour, 0);
    EmitSetColours(0, 1, 15, 1, 0, 255);
    EmitShowScreen();
    CommitCommand(kRouteByKind);
}

void CInterface_KV2_HID::SendPleaseWaitOnce() {
    // The flag is set last, after the screen was sent. While the device is closed it is not set
    // here, so a later call tries again.
    if (m_sessionScreenShown)
        return;
    StartNewSession();
    if (!IsDeviceOpen())
        return;
    SendPleaseWaitScreen();
    m_sessionScreenShown = true;
}

void CInterface_KV2_HID::SendPupilIdentityScreen(CChip* chip) {
    const QString number = chip->GetNumberText();
    // Two digits fit the large font; three take the middle one.
    const bool small = chip->m_handset >= 100;
    // The row changes with the font, so that the smaller text still sits at about the same height.
    const int font = small ? kFont12 : kFont16;
    const int y = small ? 56 : 54;
    BeginChipScreen(chip, 0, 1);
    // Builds on the packets of SendPleaseWaitScreen: 5 for the base screen, 14 onwards for the
    // icon, and 6 plus the handset's colour for the preset. Those have to be sent before this
    // screen.
    EmitRegister(0, 5, 1);
    EmitRegister(8, 14, 6);
    EmitRegister(10, chip->m_colour + 6, 1);
    EmitBeginObject(9);
    // Centres the number on x = 80, the middle of the screen: a text 30 pixels wide starts at 65.
    EmitText(17, font, 80 - MeasureText(number, font) / 2, y, number, TextColourOf(chip), 0);
    EmitEndObject();
    CommitCommand(kRouteByKind);
}

// --- signal, buzzer ---

void CInterface_KV2_HID::SignalAllHandsets(int on) {
    CInteractive* session = GetSession();
    if (!session)
        return;
    // The game refreshes the screens it draws; without a game there is none to refresh.
    CGame* game = GetListener();
    // Games of the poll family redraw their screens themselves, so the on argument is not used in
    // this branch. In other games, handsets taking part get a direct switch and the rest are
    // redrawn.
    if (game && game->IsPollFamily()) {
        for (int i = 0; i < session->GetChipCount(); ++i)
            if (CChip* chip = session->GetChip(i))
                game->UpdatePupilScreen(chip);
        return;
    }
    for (int i = 0; i < session->GetChipCount(); ++i) {
        CChip* chip = session->GetChip(i);
        if (!chip)
            continue;
        if (chip->m_activeInGame) {
            BeginChipFrameDefault(chip);
            EmitShowObject(22, on ? 1 : 0, 1);
            if (on)
                EmitSignalOn();
            else
                EmitSignalOff();
            CommitCommand(kRouteByKind);
        } else if (game) {
            game->UpdatePupilScreen(chip);
        }
    }
}

void CInterface_KV2_HID::SignalEveryChip(int code, int holder) {
    CInteractive* session = GetSession();
    if (!session)
        return;
    for (int i = 0; i < session->GetChipCount(); ++i) {
        CChip* chip = session->GetChip(i);
        if (!chip)
            continue;
        // Code 5 is meant for the holder alone. With holder 12, handset 12 gets 5 and the others
        // get 6. Other codes go out unchanged, and then the holder argument does not matter.
        const int chipCode = code == 5 && chip->m_handset != holder ? 6 : code;
        SendHandsetSignal(chip, chipCode);
    }
}

void CInterface_KV2_HID::OnBuzzerKey(const CKeyCom& key, CChip* chip, uint32_t tick) {
    CInteractive* session = GetSession();
    // A holder other than 0 locks the buzzer, so the first press wins and later ones are ignored
    // until OpenBuzzerWindow sets the holder back to 0.
    if (!session || !chip || key.m_key != 100 || session->GetBuzzerHolder() != 0)
        return;
    CAppServices::Instance().PlaySound(20, 0, 0, 22050);
    // Set at once rather than when the window opens, because a second press may follow among the
    // keys of the same tick.
    session->SetBuzzerHolder(chip->m_handset);
    SignalEveryChip(5, chip->m_handset);
    // The window is modal: it opens once the tick that read this key is over, so the key dispatch
    // never runs a nested event loop.
    const int handset = chip->m_handset;
    if (!m_buzzerCalls)
        m_buzzerCalls = std::make_unique<QObject>();
    // The call is tied to m_buzzerCalls: if that object is destroyed first, Qt drops the call and
    // the captured receiver is not touched. The handset number is captured instead of the chip
    // pointer, since the chip may be gone by then.
    QTimer::singleShot(0, m_buzzerCalls.get(), [this, handset] { OpenBuzzerWindow(handset); });
}

void CInterface_KV2_HID::OpenBuzzerWindow(int handset) {
    CInteractive* session = GetSession();
    if (!session)
        return;
    // The window runs its own loop, in which this receiver may end with its queued calls' owner.
    const QPointer<QObject> alive(m_buzzerCalls.get());
    // The handset may have left while the tick finished.
    if (CChip* chip = session->FindChip(handset))
        session->GetReceiverWindows().RunBuzzer(*chip);
    // If the owner object is gone, this receiver may be gone too, so no member may be used past
    // this point without the check.
    if (!alive)
        return;
    // Reached even when the handset had left and no window opened. Otherwise the holder would stay
    // set and the buzzer would ignore further presses.
    SignalEveryChip(1, 0);
    session->SetBuzzerHolder(0);
}

// --- register modes ---

void CInterface_KV2_HID::ShowRegisterScreenAll(SignInMode mode) {
    // Sends the packets a mode's handsets share; ShowRegisterScreenOne then sends a single
    // handset's own part, which refers to them. A new mode needs a case in both switches, or it
    // falls back to the wait screen and the pupil's number.
    switch (mode) {
    case SignInMode::NameEntry:
        BuildNameEntryScreens();
        break;
    case SignInMode::PickName:
        BuildPickNameScreens();
        break;
    case SignInMode::TeamChoice:
        BuildTeamScreens();
        break;
    case SignInMode::Buzzer:
        SendBuzzerScreens();
        break;
    case SignInMode::HandsetStatus:
        SendBatteryScreen();
        break;
    case SignInMode::DataEntry:
        BuildDataEntryScreens();
        break;
    default:
        SendPleaseWaitScreen();
        break;
    }
}

void CInterface_KV2_HID::ShowRegisterScreenOne(CChip* chip, SignInMode mode) {
    switch (mode) {
    case SignInMode::NameEntry:
        SendNameEntryScreen(chip);
        break;
    case SignInMode::PickName:
        SendPickNameScreen(chip);
        break;
    case SignInMode::TeamChoice:
        SendTeamScreen(chip);
        break;
    case SignInMode::Buzzer:
        SendHandsetNumberScreen(chip);
        break;
    case SignInMode::HandsetStatus:
        SendFirmwareVersionScreen(chip);
        break;
    case SignInMode::DataEntry:
        SendDataEntryScreen(chip);
        break;
    default:
        SendPupilIdentityScreen(chip);
        break;
    }
}

void CInterface_KV2_HID::ShowSignInScreen(CChip* chip, SignInMode mode) {
    if (chip) {
        // For a single handset the mode argument is ignored and the current mode is used. A
        // handset that joins late thus gets the screen the class already has, even though
        // OnHandsetJoined passes Idle.
        ShowRegisterScreenOne(chip, m_registerMode);
        return;
    }
    // Stored before the device check, so a mode chosen while the device is closed is kept and
    // RefreshAllHandsets can show it later.
    m_registerMode = mode;
    StartNewSession();
    if (!IsDeviceOpen())
        return;
    ShowRegisterScreenAll(mode);
}

int CInterface_KV2_HID::ProcessSignInInput(SignInMode mode) {
    // Handles the received texts first, then the keys, then lets output run. Returns 1 when a
    // handset that sent something has its changed flag set, otherwise 0. The flag is read here but
    // not cleared.
    CInteractive* session = GetSession();
    if (!session)
        return 0;
    std::vector<CChip*> touched;
    auto chipOf = [&](int handset) -> CChip* {
        // Handset numbers run from 1 to 250; input with another number, or from a handset the
        // session does not know, is dropped. A handset that sends twice is listed twice in
        // touched, which does not alter the result.
        if (handset < 1 || handset > 250)
            return nullptr;
        CChip* chip = session->FindChip(handset);
        if (chip)
            touched.push_back(chip);
        return chip;
    };
    for (const CInString& record : GetReceivedTexts()) {
        CChip* chip = chipOf(record.m_handset);
        if (!chip)
            continue;
        switch (mode) {
        case SignInMode::NameEntry:
            OnSignInText(chip, record.m_text, record.m_context, record.m_value);
            break;
        case SignInMode::PickName:
            OnPickNameText(chip, record.m_text, record.m_context, record.m_value);
            break;
        case SignInMode::DataEntry:
            OnDataEntryText(chip, record.m_text, record.m_context, record.m_value);
            break;
        default:
            break;
        }
    }
    // Works on its own copy of the keys, so handling one key cannot disturb the list being walked.
    const std::vector<CKeyCom> keys = GetKeys();
    for (const CKeyCom& key : keys) {
        CChip* chip = chipOf(key.m_handset);
        if (!chip)
            continue;
        RouteSignInKey(chip, key, mode, GetTickCount());
    }
    ServiceOutput();
    int changed = 0;
    for (CChip* chip : touched)
        if (session->FindChip(chip->m_handset) == chip && chip->m_changed)
            changed = 1;
    return changed;
}

// --- joins and refreshes ---

void CInterface_KV2_HID::OnHandsetJoined(CChip* chip, CDocument* document) {
    if (!chip)
        return;
    // Comes before the document checks: during a firmware update a joining handset gets the update
    // screen whatever is open.
    if (IsFirmwareUpdateRunning()) {
        SendFirmwareHandsetScreen(chip);
        return;
    }
    auto* vote = dynamic_cast<CVoteDoc*>(document);
    CGame* game = GetListener();
    // An activity document without a running game matches none of the branches and ends at the
    // pupil's number screen.
    if (vote && vote->IsActivityDoc() && game) {
        if (chip->m_needsReset) {
            game->OnChipJoined(chip, GetSession());
            // Cleared once the game has taken the handset in, so a later rejoin just redraws its
            // screen instead of joining it again.
            chip->m_needsReset = 0;
        } else {
            game->UpdatePupilScreen(chip);
        }
    } else if (vote && vote->IsRegistrationDoc()) {
        ShowSignInScreen(chip, SignInMode::Idle);
    } else if (vote && vote->IsAnalysisDoc()) {
        ShowResultReview(chip, nullptr, AnalysisGrouping::ByItem, 0, document);
    } else {
        SendPupilIdentityScreen(chip);
    }
}

void CInterface_KV2_HID::RefreshAllHandsets(CDocument* document) {
    auto* vote = dynamic_cast<CVoteDoc*>(document);
    CGame* game = GetListener();
    if (vote && vote->IsActivityDoc() && game) {
        // Has to be cleared before SendToHandsets, so that the game does not take the quiz data as
        // already delivered.
        m_quizDataSent = false;
        game->SendToHandsets();
    } else if (vote && vote->IsRegistrationDoc()) {
        // The null handset means the whole class: this starts a new session and sends the shared
        // screens of the current register mode again.
        ShowSignInScreen(nullptr, m_registerMode);
    } else if (vote && vote->IsAnalysisDoc()) {
        ShowResultReview(nullptr, nullptr, AnalysisGrouping::ByItem, 0, document);
    } else {
        // Does nothing if the wait screen has already been shown for this session, so repeated
        // refreshes do not resend it.
        SendPleaseWaitOnce();
    }
}

void CInterface_KV2_HID::TextScreenOne(CChip* chip) {
    TextGameScreenOne(chip);
}
void CInterface_KV2_HID::TextScreenAll() {
    // Text and number games share one implementation. The argument tells them apart, 0 for text
    // and 1 for numbers, while the single-handset versions make the same call for both.
    TextGameScreenAll(0);
}
void CInterface_KV2_HID::NumberScreenOne(CChip* chip) {
    TextGameScreenOne(chip);
}
void CInterface_KV2_HID::NumberScreenAll() {
    TextGameScreenAll(1);
}
