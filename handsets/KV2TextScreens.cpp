// The text games on the colour handsets. At the start every handset stores the game's blocks once:
// the introduction, the text field, the soft keys, the sent counter, the symbol chart and the
// notices; each pupil's screen is then a short command that picks its blocks and adds the pupil's
// own numbers.
//
// Stored blocks of the text and number games: 0 the progress bar, 1 and 2 the instructions, 3 the
// title and "PRESS ANY KEY", 6..13 the team colours, 14.. the exit icon, 21 the text field, 22 the
// sent counter, 23 the chart's frame, 24 "MESSAGE SENT", 25.. the soft keys, 39..44 the chart (two
// blocks a page).
// The joypad text game has the joypad games' blocks (handsets/KV2JoypadScreens.cpp) and beside
// them 41..44 the text field's soft keys, 45 the text field with the sent counter and 46..51 the
// chart (two blocks a page, with the arrows that turn its pages).

#include "handsets/KV2Receiver.h"

#include "handsets/KV2JoypadBlocks.h"
#include "handsets/TextGameSupport.h"
#include "session/Chip.h"
#include "session/Interactive.h"
#include "wall/Tile.h"
#include "wall/Wall.h"

#include <QStringList>

#include <algorithm>

namespace {

constexpr int kHandsetLimit = 250;

constexpr int kProgressBlock = 0;
constexpr int kTitleBlock = 3;
constexpr int kTeamBlock = 6;
constexpr int kSoftKeyBlock = 25;
constexpr int kTextFieldBlock = 21;
constexpr int kCounterBlock = 22;
constexpr int kChartFrameBlock = 23;
constexpr int kSentNoticeBlock = 24;
constexpr int kFirstChartBlock = 39;

constexpr int kJoypadFieldKeysBlock = 41;
constexpr int kJoypadFieldBlock = 45;
constexpr int kJoypadFirstChartBlock = 46;
constexpr int kChartBlocks = 2 * textgame::kChartPages;

constexpr int kTextFieldObject = 6;
constexpr int kJoypadFieldObject = 8;
constexpr int kChartPageObject = 13;
constexpr int kSentCountObject = 15;
constexpr int kNumberObject = 17;
// The joypad games' stored arrow icons; up and down turn the chart's pages.
constexpr int kUpArrowObject = 18;
constexpr int kDownArrowObject = 19;
// Two moves and a hide.
constexpr int kPageArrowBytes = 10;

int SentCountOf(const CChip& chip) {
    return chip.m_gameCounters[0];
}

} // namespace

namespace {
// The title, the instructions wrapped to 140 pixels in the middle font (half in each of blocks 1
// and 2) and "PRESS ANY KEY".
void SendInstructionPages(CInterface_KV2_HID& rx, const QString& title, const QString& instructions) {
    QStringList lines;
    rx.WrapText(instructions, lines, 140, CInterface_KV2_HID::kFont12, 0);
    // Centred.
    kv2joypad::StoreInstructionLines(rx, lines, 65, [](int width) { return 80 - width / 2; });
    rx.BeginHandsetCommand(kTitleBlock);
    rx.EmitText(0, CInterface_KV2_HID::kFont16, 80 - rx.MeasureText(title, CInterface_KV2_HID::kFont16) / 2,
                18, title, kNoColour, false);
    const QString press = QStringLiteral("PRESS ANY KEY");
    rx.EmitText(1, CInterface_KV2_HID::kFont8, 80 - rx.MeasureText(press, CInterface_KV2_HID::kFont8) / 2, 38,
                press, kNoColour, false);
    rx.EmitShowScreen();
    rx.CommitCommand();
}
} // namespace

// ---- the text and number games ----

// A page of four rows in the large font does not fit in one 60-byte block, so each of its two
// blocks holds one part of the page's chart object: rows 0 and 1 with the scroll bar, rows 2 and
// 3 with the page's thumb.
void CInterface_KV2_HID::SendSymbolChartBlocks(int firstBlock, bool pageArrows) {
    for (int page = 0; page < textgame::kChartPages; ++page) {
        for (int half = 0; half < 2; ++half) {
            BeginHandsetCommand(firstBlock + 2 * page + half);
            EmitBeginObject(kChartPageObject + page);
            for (int r = 0; r < 2; ++r) {
                const int row = 2 * half + r;
                QStringList symbols;
                for (int column = 0; column < textgame::kChartColumns; ++column)
                    symbols << textgame::ChartSymbol(page, column, row);
                EmitText(20 + row, kFont16, 6, 19 + 21 * row, symbols.join('\t'), kNoColour, false);
            }
            if (half == 0)
                EmitFillRect(18, 153, 19, 5, 84, 15, false);
            else
                EmitFillRect(19, 153, 19 + 26 * page, 5, 26, 5, false);
            // "(" and ")" turn the page: the arrows above and below the scroll bar, without the
            // one that would lead off the chart. Symbols with long glyph numbers can leave too
            // little room for them; the chart itself matters more.
            if (pageArrows && half == 1 && GetCommandSpace() >= kPageArrowBytes) {
                EmitMoveObject(kUpArrowObject, 151, 9, false);
                EmitMoveObject(kDownArrowObject, 151, 104, false);
                if (page == 0)
                    EmitShowObject(kUpArrowObject, false, false);
                if (page == textgame::kChartPages - 1)
                    EmitShowObject(kDownArrowObject, false, false);
            }
            EmitEndObject();
            CommitCommand();
        }
    }
}

void CInterface_KV2_HID::SendTextEntryScreens(int numbers) {
    StartNewSession();
    if (!IsDeviceOpen())
        return;

    SendSymbolChartBlocks(kFirstChartBlock, false);

    const int glyphs = std::min(GetFonts().GetGlyphCount(), kHandsetLimit);
    SendProgressScreen(kProgressBlock, 42, glyphs);
    SendInstructionPages(*this, numbers ? QStringLiteral("Number") : QStringLiteral("Text"),
                         numbers ? QStringLiteral("type in your numeric message and then press submit")
                                 : QStringLiteral("type in your text message and then press submit"));
    // The team colours give the text field its pupil's colours; the exit icon as in the joypad
    // games.
    ResetRowSlots(kTextFieldObject);
    DrawExitIcon(4, 74, 112);
    SendMessageScreen(kSoftKeyBlock, 2, QString(), QStringLiteral("special"), QStringLiteral("submit"), 0);

    // The text field: a box of the large font at (3, 14), 147 pixels wide, with its scroll bar.
    BeginHandsetCommand(kTextFieldBlock);
    EmitFrame(kTextFieldObject, kFont16, 3, 14, 147, 6, 240, numbers ? 5 : 11, 153, 19, 157, 104, 0, false);
    CommitCommand();
    BeginHandsetCommand(kCounterBlock);
    EmitText(kSentCountObject, kFont12, 50, 0, QStringLiteral("0"), kNoColour, false);
    CommitCommand();
    BeginHandsetCommand(kChartFrameBlock);
    EmitText(kChartPageObject - 1, kFont12, 4, 2, QStringLiteral("insert character"), kNoColour, false);
    EmitText(kChartPageObject - 2, kFont12, 12, 115, QStringLiteral("cancel"), kNoColour, false);
    CommitCommand();
    SendNoticeScreen(kSentNoticeBlock, QStringLiteral("MESSAGE SENT"), false);
    SendPendingGlyphs(GetGlyphLimit());
}

void CInterface_KV2_HID::SendTextEntryScreen(CChip* chip) {
    if (!chip)
        return;
    if (chip->GetGameScreen() == GameScreen::Waiting) {
        BeginChipScreen(chip, 0, true);
        EmitHandsetLimit(kHandsetLimit);
        EmitRegister(1, kProgressBlock, 4);
        CommitCommand();
        chip->m_screenDirty = 1;
        return;
    }
    const QString number = chip->GetNumberText();
    BeginChipScreen(chip, 0, true);
    EmitRegister(1, kTextFieldBlock, 2);
    EmitRegister(2, kSoftKeyBlock, 4);
    EmitRegister(3, kTeamBlock + std::clamp(int(chip->m_colour), 0, 7), 1);
    EmitBeginObject(4);
    EmitText(kSentCountObject, kFont12, 50, 0, QString::number(SentCountOf(*chip)) + ' ', kNoColour, false);
    EmitText(kNumberObject, kFont8, 80 - MeasureText(number, kFont8) / 2, 115, number, kNoColour, false);
    EmitEndObject();
    if (CommitCommand())
        chip->m_screenShown = 1;
}

// ---- the joypad text game ----

// The joypad games' blocks (the instructions, the map, the bands and arrows, the tiles from
// block 90, "PAUSED"), with the text field, its counter and the symbol chart beside them.
void CInterface_KV2_HID::JoypadTextScreenAll() {
    SendJoypadBlocks(GameType::JoypadText);
}

void CInterface_KV2_HID::SendJoypadTextFieldBlocks() {
    SendMessageScreen(kJoypadFieldKeysBlock, 2, QString(), QStringLiteral("cancel"), QStringLiteral("submit"),
                      0);
    BeginHandsetCommand(kJoypadFieldBlock);
    EmitFrame(kJoypadFieldObject, kFont16, 3, 14, 147, 6, 240, 11, 153, 19, 157, 104, 0, false);
    EmitText(kSentCountObject, kFont12, 50, 0, QStringLiteral("0"), kNoColour, false);
    CommitCommand();
    SendSymbolChartBlocks(kJoypadFirstChartBlock, true);
}

void CInterface_KV2_HID::JoypadTextScreenOne(CChip* chip) {
    if (!chip || !m_session)
        return;
    CWall* wall = chip->m_wall ? chip->m_wall : m_currentWall;
    const QString number = chip->GetNumberText();
    const bool inGame = chip->m_gameCounters[1] != 0 && chip->IsOnWall() && wall && wall == m_currentWall;
    if (!inGame) {
        // The instructions with "PAUSED" or "PRESS ANY KEY", the arrows and the handset's number.
        const bool paused = m_session->IsMode(SessionMode::Paused);
        BeginChipScreen(chip, 0, true);
        kv2joypad::EmitWaitingBlocks(*this, paused ? kv2joypad::kPausedBlock : kv2joypad::kPressKeyBlock);
        EmitBeginObject(4);
        EmitText(kNumberObject, kFont8, 131 - MeasureText(number, kFont8) / 2, 82, number, kNoColour, false);
        EmitEndObject();
        if (CommitCommand())
            chip->m_screenShown = 1;
        chip->m_screenDirty = 1;
        chip->SetGameScreen(GameScreen::TextEntry);
        return;
    }
    if (chip->m_gameCounters[2]) {
        // The text field open, with the pupil's count of texts sent and the symbol chart that
        // "," shows, with the arrows that turn its pages.
        BeginChipScreen(chip, 0, true);
        EmitRegister(1, kJoypadFieldBlock, 1);
        EmitRegister(2, kJoypadFieldKeysBlock, 4);
        EmitRegister(3, kv2joypad::kArrowBlock, 5);
        EmitRegister(5, kJoypadFirstChartBlock, kChartBlocks);
        EmitBeginObject(4);
        EmitText(kSentCountObject, kFont12, 50, 0, QString::number(SentCountOf(*chip)) + ' ', kNoColour,
                 false);
        EmitText(kNumberObject, kFont8, 80 - MeasureText(number, kFont8) / 2, 115, number, kNoColour, false);
        EmitEndObject();
        EmitSelectObject(kJoypadFieldObject);
        if (CommitCommand())
            chip->m_screenShown = 1;
        // The joypad screen after it is built whole again.
        chip->m_screenDirty = 1;
        chip->SetGameScreen(GameScreen::TextEntry);
        return;
    }
    SendJoypadScreen(chip);
}
