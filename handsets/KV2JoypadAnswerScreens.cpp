// The joypad answer game on the colour handsets. At the start the handsets store the game's pieces
// as numbered blocks: the introduction, the notices, the answer field, the top bar, the status
// panels (right, wrong, solved by the class) and the result screens. Each pupil's screen then
// loads the blocks of his state and adds his own texts: the tile's text, his counts, his number.
//
// Stored blocks: 0 progress bar, 1 instructions, 5 "PRESS ANY KEY", 27 wrong result, 40 right
// result, 42 answer field, 43 top bar, 48 "CORRECT", 49 "INCORRECT", 50 and 51 the field's word and
// number hints, 52 "ANSWERED", 54 "BLOCKED", 56.. the soft key, 89 "PAUSED" (90 on a word search).

#include "handsets/KV2Receiver.h"

#include "games/Chip.h"
#include "games/Interactive.h"
#include "games/JoypadAnswer.h"
#include "wall/Tile.h"
#include "wall/Wall.h"

#include <QStringList>

#include <algorithm>

using namespace JoypadAnswer;

namespace {

constexpr int kPausedMode = 3;

constexpr int kProgressBlock = 0;
constexpr int kInstructionBlock = 1;
constexpr int kPressKeyBlock = 5;
constexpr int kWrongResultBlock = 27;
constexpr int kRightResultBlock = 40;
constexpr int kAnswerFieldBlock = 42;
constexpr int kTopBarBlock = 43;
constexpr int kCorrectBlock = 48;
constexpr int kIncorrectBlock = 49;
constexpr int kWordHintBlock = 50;
constexpr int kNumberHintBlock = 51;
constexpr int kSoftKeyBlock = 56;
constexpr int kAnsweredBlock = 52;
constexpr int kBlockedBlock = 54;
constexpr int kPausedBlock = 89;
constexpr int kWordSearchPausedBlock = 90;

// The map area of the screen.
constexpr int kMapLeft = 20;
constexpr int kMapRight = 140;
constexpr int kMapTop = 28;
constexpr int kMapBottom = 94;

// Text objects of a pupil's screen (ids 0..31).
constexpr int kTileTextObject = 24;
constexpr int kCorrectCountObject = 25;
constexpr int kWrongCountObject = 27;
constexpr int kNumberObject = 17;
constexpr int kFirstLetterRowObject = 29;
constexpr int kRunObject = 18;

// The screen states of a pupil.
constexpr int kWaiting = 0;
constexpr int kEmptyCell = 2;
constexpr int kBlocked = 3;
constexpr int kOpenTile = 4;
constexpr int kRightTile = 6;
constexpr int kWrongTile = 7;
constexpr int kSolvedTile = 8;

// The tile's text as the wall shows it now: a hidden tile shows its cover.
QString ShownText(const tile& t) {
    if (!t.m_shown)
        return t.m_coverText;
    return t.m_marked ? t.m_markedText : t.m_faceText;
}

// A number is expected when the answer starts like one.
bool ExpectsNumber(const tile& t) {
    const QString hidden = HiddenText(t);
    return !hidden.isEmpty() && (hidden.at(0).isDigit() || hidden.at(0) == u'-' || hidden.at(0) == u'.');
}

} // namespace

// ---- the stored blocks ----

void CInterface_KV2_HID::SendJoypadAnswerScreens() {
    if (!m_session)
        return;
    CWall* wall = m_currentWall;
    const bool wordSearch = IsWordSearch(wall);
    if (wordSearch)
        BuildItems(*m_session, wall);
    StartNewSession();
    if (!IsDeviceOpen())
        return;

    SendProgressScreen(kProgressBlock, 20, 0);
    QStringList lines;
    WrapText(wordSearch
                 ? QStringLiteral("use cursors to move your chip, press find at the 1st letter of a word")
                 : QStringLiteral("use cursor keys to move your chip, read the tile then type the answer"),
             lines, 140, kFont12, 0);
    BeginHandsetCommand(kInstructionBlock);
    EmitClearScreen();
    for (int i = 0; i < int(lines.size()); ++i)
        EmitText(7 + i, kFont12, 80 - MeasureText(lines[i], kFont12) / 2, 40 + 13 * i, lines[i], kNoColour,
                 false);
    CommitCommand();
    DrawExitIcon(4, 74, 112);

    // The answer field the pupil types into, at the foot of the map.
    BeginHandsetCommand(kAnswerFieldBlock);
    EmitFillRect(23, kMapLeft + 2, kMapBottom - 20, kMapRight - kMapLeft - 4, 18, 8, false);
    CommitCommand();
    // The top bar: the right and wrong counters start at "0".
    BeginHandsetCommand(kTopBarBlock);
    EmitText(kCorrectCountObject, kFont8, 20, 0, QStringLiteral("0"), 13, false);
    EmitText(kWrongCountObject, kFont8, 60, 0, QStringLiteral("0"), 11, false);
    CommitCommand();
    // The status panels of a tile the pupil answered, or that the class solved.
    const struct {
        int block;
        const char* word;
        int colour;
    } statuses[] = {
        {kCorrectBlock, "CORRECT", 13}, {kIncorrectBlock, "INCORRECT", 11}, {kAnsweredBlock, "ANSWERED", 4}};
    for (const auto& status : statuses) {
        const QString word = QString::fromLatin1(status.word);
        BeginHandsetCommand(status.block);
        EmitFillRect(7, kMapLeft + 1, kMapTop + 1, kMapRight - kMapLeft - 2, kMapBottom - kMapTop - 2, 15,
                     false);
        EmitText(13, kFont8, (159 - MeasureText(word, kFont8)) / 2, kMapBottom - 15, word, status.colour,
                 false);
        CommitCommand();
    }
    // The results of an answer.
    BeginHandsetCommand(kRightResultBlock);
    EmitClearScreen();
    EmitText(14, kFont16, 80 - MeasureText(QStringLiteral("CORRECT"), kFont16) / 2, 20,
             QStringLiteral("CORRECT"), 13, false);
    CommitCommand();
    BeginHandsetCommand(kWrongResultBlock);
    EmitClearScreen();
    EmitText(14, kFont16, 80 - MeasureText(QStringLiteral("INCORRECT"), kFont16) / 2, 20,
             QStringLiteral("INCORRECT"), 11, false);
    CommitCommand();
    // What the answer field expects: a word or a number.
    const struct {
        int block;
        const char* hint;
    } hints[] = {{kWordHintBlock, "abc"}, {kNumberHintBlock, "123"}};
    for (const auto& hint : hints) {
        const QString text = QString::fromLatin1(hint.hint);
        BeginHandsetCommand(hint.block);
        EmitText(19, kFont8, kMapRight - 4 - MeasureText(text, kFont8), kMapBottom - 15, text, 8, false);
        CommitCommand();
    }
    SendMessageScreen(kSoftKeyBlock, 2, QString(),
                      wordSearch ? QStringLiteral("select") : QStringLiteral("submit"), QString(), 0);
    SendNoticeScreen(kBlockedBlock, QStringLiteral("BLOCKED"), false);
    SendNoticeScreen(kPressKeyBlock, QStringLiteral("PRESS ANY KEY"), false);
    SendNoticeScreen(wordSearch ? kWordSearchPausedBlock : kPausedBlock, QStringLiteral("PAUSED"), true);

    for (int i = 0; i < m_session->GetChipCount(); ++i)
        if (CChip* chip = m_session->GetChip(i))
            SendJoypadAnswerScreen(chip);
}

// ---- one pupil's screen ----

void CInterface_KV2_HID::SendJoypadAnswerScreen(CChip* chip) {
    if (!chip || !m_session)
        return;
    CWall* wall = chip->m_wall ? chip->m_wall : m_currentWall;
    if (IsWordSearch(wall)) {
        SendWordSearchScreen(chip);
        return;
    }
    const QString number = chip->GetNumberText();
    BeginChipScreen(chip, 0, true);
    if (chip->m_blocked) {
        EmitRegister(2, kBlockedBlock, 1);
        chip->m_screenState = kBlocked;
    } else if (!chip->IsOnWall()) {
        EmitRegister(1, kInstructionBlock, 1);
        EmitRegister(2, m_session->IsMode(kPausedMode) ? kPausedBlock : kPressKeyBlock, 1);
        EmitText(kNumberObject, kFont8, 131 - MeasureText(number, kFont8) / 2, 82, number, kNoColour, false);
        chip->m_screenState = kWaiting;
    } else {
        int index = -1;
        const tile* t = TileUnderChip(*chip, &index);
        if (!t) {
            chip->m_screenState = kEmptyCell;
        } else {
            EmitText(kTileTextObject, kFont12, kMapLeft + 4, kMapTop + 4, ShownText(*t), kNoColour, false);
            switch (chip->GetTileAnswerState(index)) {
            case 1:
                EmitRegister(1, kCorrectBlock, 1);
                chip->m_screenState = kRightTile;
                break;
            case 2:
                EmitRegister(1, kIncorrectBlock, 1);
                chip->m_screenState = kWrongTile;
                break;
            case 3:
                EmitRegister(1, kAnsweredBlock, 1);
                chip->m_screenState = kSolvedTile;
                break;
            default:
                EmitRegister(1, kAnswerFieldBlock, 1);
                EmitRegister(2, ExpectsNumber(*t) ? kNumberHintBlock : kWordHintBlock, 1);
                EmitRegister(4, kSoftKeyBlock, 1);
                chip->m_screenState = kOpenTile;
                break;
            }
            EmitRegister(3, kTopBarBlock, 1);
            EmitText(kCorrectCountObject, kFont8, 20, 0, QString::number(chip->m_gameCounters[0]), 13, false);
            EmitText(kWrongCountObject, kFont8, 60, 0, QString::number(chip->m_gameCounters[1]), 11, false);
        }
        EmitText(kNumberObject, kFont8, 80 - MeasureText(number, kFont8) / 2, 115, number, kNoColour, false);
    }
    chip->m_screenDirty = 0;
    if (CommitCommand())
        chip->m_screenShown = 1;
}

void CInterface_KV2_HID::SendWordSearchScreen(CChip* chip) {
    if (!chip || !m_session)
        return;
    CWall* wall = chip->m_wall ? chip->m_wall : m_currentWall;
    const QString number = chip->GetNumberText();
    BeginChipScreen(chip, 0, true);
    if (chip->m_blocked) {
        EmitRegister(2, kBlockedBlock, 1);
        chip->m_screenState = kBlocked;
    } else if (chip->IsOnWall() && wall) {
        // The first letters of the 3 x 3 tiles around the chip, a space where there is none.
        for (int dr = -1; dr <= 1; ++dr) {
            QStringList letters;
            for (int dc = -1; dc <= 1; ++dc) {
                const tile* t = wall->GetTileAt(chip->m_column + dc, chip->m_row + dr);
                const QString text = t ? ShownText(*t) : QString();
                letters << (text.isEmpty() ? QStringLiteral(" ") : text.left(1));
            }
            EmitText(kFirstLetterRowObject + dr + 1, kFont12, kMapLeft + 10, kMapTop + 4 + 20 * (dr + 1),
                     letters.join(u'\t'), kNoColour, false);
        }
        EmitRegister(2, kSoftKeyBlock, 1);
        if (chip->m_gameCounters[0] < 100)
            EmitText(kCorrectCountObject, kFont8, 20, 0, QString::number(chip->m_gameCounters[0]), 13, false);
        if (chip->m_gameCounters[1] < 100)
            EmitText(kWrongCountObject, kFont8, 60, 0, QString::number(chip->m_gameCounters[1]), 11, false);
        EmitText(kNumberObject, kFont8, 80 - MeasureText(number, kFont8) / 2, 115, number, kNoColour, false);
        chip->m_screenState = kOpenTile;
    } else {
        EmitRegister(1, kInstructionBlock, 1);
        EmitRegister(2, m_session->IsMode(kPausedMode) ? kWordSearchPausedBlock : kPressKeyBlock, 1);
        EmitText(kNumberObject, kFont8, 131 - MeasureText(number, kFont8) / 2, 82, number, kNoColour, false);
        chip->m_screenState = kWaiting;
    }
    chip->m_screenDirty = 0;
    if (CommitCommand())
        chip->m_screenShown = 1;
}

void CInterface_KV2_HID::ShowJoypadAnswerResult(CChip* chip, bool right) {
    BeginChipScreen(chip, 0, true);
    EmitRegister(1, right ? kRightResultBlock : kWrongResultBlock, 1);
    if (right) {
        // Six marks: as many lit as the run of right answers counts.
        const int run = std::min(6, chip->m_gameCounters[2]);
        EmitText(kRunObject, kFont12, 62, 90, QString(run, u'*') + QString(6 - run, u'.'), 13, false);
    }
    if (CommitCommand())
        chip->m_screenShown = 1;
}
