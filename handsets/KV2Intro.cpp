// The introduction the colour handsets show before the answer, match and rank games.

#include "handsets/KV2Receiver.h"
#include "services/Log.h"

#include <QStringList>

namespace {

constexpr int kDefaultColour = 255;
constexpr int kLineColour = 1;
// The block of instruction line i: the first line, the next two, the rest.
int LineBlock(int line) {
    return line == 0 ? 1 : (line < 3 ? 2 : 3);
}
// The most bytes a coloured text instruction of this line takes: operation, id, position, length
// and colour escape, then a byte per plain character and at most two per glyph.
int TextBytes(const QString& line) {
    int bytes = 6;
    for (QChar c : line)
        bytes += c.unicode() < 0x85 ? 1 : 2;
    return bytes;
}

} // namespace

void CInterface_KV2_HID::EmitIntroductionRegisters() {
    EmitRegister(0, 0, 1);
    EmitRegister(1, 1, 4);
    EmitRegister(2, 5, 1);
}

void CInterface_KV2_HID::SendStandardIntro(int progress, int loading, const QString& title,
                                           const QString& instruction, int highestBlock) {
    // Block 0: what a handset shows while the stored blocks arrive.
    SendProgressScreen(0, progress, 0);

    // The instruction lines over blocks 1..3: the first line, the next two, the rest; block 1
    // also clears the screen and lays the bar's background. A line that would overfill its block
    // moves on to the next one, so that no block is refused whole; what block 3 cannot hold is
    // left out.
    QStringList lines;
    WrapText(instruction, lines, 140, kFont12, 0);
    int line = 0;
    for (int block = 1; block <= 3; ++block) {
        // A block without lines is stored empty all the same: the handset loads 1..4 as a range.
        BeginHandsetCommand(block);
        if (block == 1) {
            EmitClearScreen();
            EmitFillRect(1, 8, 38, 143, 7, 0, false);
        }
        for (; line < int(lines.size()) && (LineBlock(line) <= block || block == 3); ++line) {
            const QString text = lines[line].trimmed();
            if (TextBytes(text) > GetCommandSpace())
                break;
            EmitText(7 + line, kFont12, 159, 62 + 13 * line, text, kLineColour, false);
        }
        CommitCommand();
    }
    if (line < int(lines.size()))
        AppendToLog(QStringLiteral("Introduction \"%1\": %2 of %3 instruction lines do not fit")
                        .arg(title)
                        .arg(int(lines.size()) - line)
                        .arg(int(lines.size())));

    // Block 4: the loading bar over every block the game stored, the title, and the screen shown.
    BeginHandsetCommand(4);
    EmitGauge(2, 10, 40, 148, 42, 8, true, loading, highestBlock, 0, 2);
    EmitText(0, kFont16, 159, 18, title, kDefaultColour, false);
    EmitShowScreen();
    CommitCommand();

    SendNoticeScreen(5, QStringLiteral("PRESS ANY KEY"), false);
}
