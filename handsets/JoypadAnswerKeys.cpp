// The joypad answer game's keys and texts. Keypad handsets steer the chip and type the tile's
// answer as keypad digits (or pick one of the numbered answers); colour handsets steer with the
// arrows and send the answer as a whole text, or on a word search press the action key on the end
// letter of a word. Right answers earn medals and, once enough pupils have one, reveal the tile.

#include "handsets/FirstGenReceiver.h"
#include "handsets/KV2Receiver.h"

#include "games/JoypadAnswer.h"
#include "services/AppServices.h"
#include "session/Chip.h"
#include "session/Interactive.h"
#include "wall/Tile.h"
#include "wall/Wall.h"

#include <algorithm>

using namespace JoypadAnswer;

namespace {

// Keypad handsets.
constexpr int kKeyUp = 19;
constexpr int kKeyDown = 10;
constexpr int kKeyLeft = 18;
constexpr int kKeyRight = 16;
constexpr int kKeyX = 17;
constexpr int kKeyD = 5;
constexpr int kKeyP = 11;
constexpr int kKeyR = 15;
// Colour handsets.
constexpr int kColourRight = 3;
constexpr int kColourDown = 11;
constexpr int kColourUp = 13;
constexpr int kColourLeft = 19;
constexpr int kColourAction = 32;

void PlayEffect(int number, int volume) {
    CAppServices::Instance().PlaySound(number, volume, 0, 22050);
}

bool IsArrow(int key) {
    return key == kKeyUp || key == kKeyDown || key == kKeyLeft || key == kKeyRight;
}

CWall* WallOf(const CChip& chip, const CInterface& receiver) {
    return chip.m_wall ? chip.m_wall : receiver.GetCurrentWall();
}

// Into column 0 of the row level with the chip's home place, when the wall has room and the pupil
// is not blocked.
bool EnterWall(CInteractive& session, CWall* wall, CChip& chip) {
    if (!wall || wall->m_rows < 1 || !session.HasRoomOnWall() || chip.m_blocked)
        return false;
    const CRect& area = session.GetWallArea();
    const int height = std::max(1, int(area.Height()));
    const int homeY = std::max(0, chip.m_columnY - area.top);
    const int row = std::min(wall->m_rows - 1, wall->m_rows * homeY / height);
    return chip.MoveTo(session, wall, 0, row, false);
}

// How many chips pass the test (typed progress on a tile for keypads, the tile's answer state for
// colour handsets).
template <typename Test> int CountChips(const CInteractive& session, Test passes) {
    int count = 0;
    for (int i = 0; i < session.GetChipCount(); ++i)
        if (const CChip* chip = session.GetChip(i); chip && passes(*chip))
            ++count;
    return count;
}

// The test of a chip that typed at least that many letters of the tile.
auto HasTyped(int tileIndex, int length) {
    return [tileIndex, length](const CChip& chip) { return chip.GetLettersTyped(tileIndex) >= length; };
}

// The keypad screens read the chip's answer on its cell.
void MirrorProgress(CChip& chip, int progress) {
    if (chip.m_column >= 0 && chip.m_row >= 0)
        chip.SetAnswerValue(chip.m_column * CWall::kCellStride + chip.m_row, progress);
}

} // namespace

// ===== Keypad handsets

void CInterface_KV1::DrawJoypadAnswerScreen(CChip* chip) {
    if (!chip)
        return;
    // Off the wall the handset rests.
    if (!chip->IsOnWall()) {
        SendBlankScreen(chip->m_handset);
        return;
    }
    chip->m_cursorColumn = chip->m_column;
    chip->m_cursorRow = chip->m_row;
    if (m_session && m_session->GetAnswerTextCount() > 0)
        ShowJoypadChoice(chip);
    else
        ShowJoypadWord(chip);
}

void CInterface_KV1::OnJoypadAnswerKey(CChip* chip, const CKeyCom& key) {
    if (!chip || !m_session)
        return;
    CInteractive& session = *m_session;
    CWall* wall = WallOf(*chip, *this);
    if (!wall)
        return;
    const int code = key.m_key;

    if (chip->IsInColumn()) {
        // In team play only the team's active player comes onto the wall.
        if (session.GetPlayMode() != PlayMode::Everyone && !chip->m_teamActive)
            return;
        if (IsArrow(code)) {
            const bool room = session.HasRoomOnWall();
            if (EnterWall(session, wall, *chip))
                DrawJoypadAnswerScreen(chip);
            if (room != m_joypadAnswerRoom) {
                m_joypadAnswerRoom = room;
                ShowJoypadPrompt(room ? 1 : 0);
            }
            if (chip->m_blocked)
                ShowJoypadCross(chip);
        }
        return;
    }

    if (IsArrow(code)) {
        if (code == kKeyUp)
            chip->StepUp(session, wall, false);
        else if (code == kKeyDown)
            chip->StepDown(session, wall, false);
        else if (code == kKeyRight)
            chip->StepRight(session, wall, false);
        else if (chip->m_column == 0)
            session.ReturnChipToColumn(chip);
        else
            chip->StepLeft(session, wall, false);
        session.TouchMedalEntry(chip);
        DrawJoypadAnswerScreen(chip);
        return;
    }

    int tileIndex = -1;
    tile* t = TileUnderChip(*chip, &tileIndex);
    const bool open = t && !t->m_answerKeys.isEmpty() && tileIndex < CChip::kTileSlots;
    const int items = ItemCount(session, *wall);
    const int count = session.GetAnswerTextCount();

    // In team play passing on demand, X hands the turn to the next team mate whenever it has no
    // chosen number to send.
    if (code == kKeyX && session.GetPlayMode() == PlayMode::TeamTurns &&
        (count == 0 || chip->m_selectedAnswer < 1)) {
        if (CChip* next = session.PassTurn(chip, session.GetWallArea(), wall)) {
            chip->m_selectedAnswer = 0;
            DrawJoypadAnswerScreen(chip);
            if (next != chip)
                DrawJoypadAnswerScreen(next);
            return;
        }
    }

    if (count > 0) {
        // Numbered answers: D and R choose, X answers with the chosen number.
        if (code == kKeyD) {
            chip->m_selectedAnswer = chip->m_selectedAnswer - 1 < 1 ? count : chip->m_selectedAnswer - 1;
        } else if (code == kKeyR) {
            chip->m_selectedAnswer = chip->m_selectedAnswer + 1 > count ? 1 : chip->m_selectedAnswer + 1;
        } else if (code == kKeyX) {
            if (chip->m_selectedAnswer >= 1 && open) {
                if (!session.GetAnswerCheckOption() && chip->GetLettersTyped(tileIndex) < 0) {
                    chip->SetLettersTyped(tileIndex, 0);
                    chip->SetTileAnswered(tileIndex, false);
                }
                if (!chip->IsTileAnswered(tileIndex)) {
                    chip->SetTileAnswered(tileIndex, true);
                    if (t->m_answerKeys == QString::number(chip->m_selectedAnswer)) {
                        PlayEffect(9, -1000);
                        chip->SetLettersTyped(tileIndex, 1);
                        MirrorProgress(*chip, 1);
                        session.AwardMedal(chip, tileIndex, items);
                        if (CountChips(session, HasTyped(tileIndex, 1)) >= session.GetRevealThreshold())
                            RevealTile(session, *wall, *t, true);
                        LiftLocks(*chip);
                    } else {
                        chip->SetLettersTyped(tileIndex, -1);
                        MirrorProgress(*chip, -1);
                        session.RecordSecondMedal(chip, tileIndex, items);
                    }
                }
            }
            chip->m_selectedAnswer = 0;
        }
        DrawJoypadAnswerScreen(chip);
        return;
    }

    // Typed answers: D clears what the pupil typed on the tile so far (a lock stays).
    if (code == kKeyD) {
        if (open) {
            const int progress = chip->GetLettersTyped(tileIndex);
            if (progress > 0 && progress < int(t->m_answerKeys.size())) {
                chip->SetLettersTyped(tileIndex, 0);
                MirrorProgress(*chip, 0);
            }
        }
        DrawJoypadAnswerScreen(chip);
        return;
    }
    // The keypad digits of the answer, P for a full stop.
    QChar typed;
    if (code == kKeyP)
        typed = u'.';
    else if (const int digit = key.GetDigit(); digit >= 0)
        typed = QChar(u'0' + digit);
    if (!typed.isNull() && open) {
        const QString& answer = t->m_answerKeys;
        const int length = int(answer.size());
        if (!session.GetAnswerCheckOption() && chip->GetLettersTyped(tileIndex) < 0)
            chip->SetLettersTyped(tileIndex, 0);
        const int progress = chip->GetLettersTyped(tileIndex);
        // The answered flags are kept per item, as the medals count the items left: on a word
        // search per word.
        const int item = ItemOf(session, *wall, *t, tileIndex);
        // On a word search only the letters of the listed words take answers.
        if (progress >= 0 && progress < length && item >= 0 && item < CChip::kTileSlots) {
            if (answer.at(progress) == typed) {
                chip->SetLettersTyped(tileIndex, progress + 1);
                MirrorProgress(*chip, progress + 1);
                if (progress + 1 == length) {
                    chip->SetTileAnswered(item, true);
                    PlayEffect(9, -1000);
                    if (IsWordSearch(wall) && IsWordTile(*t)) {
                        // Every letter of the word counts as typed in full by the pupil: the word
                        // earns no second medal from another of its letters.
                        for (int i = 0; i < wall->GetTileCount() && i < CChip::kTileSlots; ++i) {
                            const tile* other = wall->GetTile(i);
                            if (!other || other->m_code != t->m_code)
                                continue;
                            const int full = std::max(1, int(other->m_answerKeys.size()));
                            chip->SetLettersTyped(i, full);
                            if (other->m_column >= 0 && other->m_row >= 0)
                                chip->SetAnswerValue(other->m_column * CWall::kCellStride + other->m_row,
                                                     full);
                        }
                    }
                    session.AwardMedal(chip, item, items);
                    if (CountChips(session, HasTyped(tileIndex, length)) >= session.GetRevealThreshold())
                        RevealTile(session, *wall, *t, false);
                    LiftLocks(*chip);
                }
            } else {
                chip->SetLettersTyped(tileIndex, -1);
                MirrorProgress(*chip, -1);
                chip->SetTileAnswered(item, true);
                session.RecordSecondMedal(chip, item, items);
            }
        }
    }
    DrawJoypadAnswerScreen(chip);
}

// ===== Colour handsets

void CInterface_KV2_HID::OnJoypadAnswerKey(CChip* chip, const CKeyCom& key) {
    if (!chip || !m_session)
        return;
    CInteractive& session = *m_session;
    CWall* wall = WallOf(*chip, *this);
    if (!wall)
        return;
    if (IsWordSearch(wall)) {
        OnWordSearchKey(chip, key);
        return;
    }
    const int code = key.m_key;
    if (chip->GetGameScreen() == GameScreen::Waiting) {
        EnterWall(session, wall, *chip);
    } else if (chip->GetGameScreen() == GameScreen::AnswerResult) {
        // Any key leaves the result.
    } else if (chip->IsOnWall()) {
        bool moved = false;
        if (code == kColourRight)
            moved = chip->StepRight(session, wall, false);
        else if (code == kColourDown)
            moved = chip->StepDown(session, wall, false);
        else if (code == kColourUp)
            moved = chip->StepUp(session, wall, false);
        else if (code == kColourLeft)
            moved = chip->StepLeft(session, wall, false);
        else
            return;
        if (!moved)
            return;
    } else {
        EnterWall(session, wall, *chip);
    }
    chip->m_lastKey = BYTE(code);
    SendJoypadAnswerScreen(chip);
    chip->RecordLastMove();
}

void CInterface_KV2_HID::OnWordSearchKey(CChip* chip, const CKeyCom& key) {
    CInteractive& session = *m_session;
    CWall* wall = WallOf(*chip, *this);
    const int code = key.m_key;
    if (chip->GetGameScreen() == GameScreen::AnswerResult) {
        // Any key leaves the result.
    } else if (chip->IsOnWall()) {
        if (code == kColourAction) {
            CheckJoypadAnswer(chip, QString(), true);
            return;
        }
        const int column = chip->m_column;
        const int row = chip->m_row;
        bool moved = false;
        if (code == kColourRight)
            moved = chip->StepRight(session, wall, false);
        else if (code == kColourDown)
            moved = chip->StepDown(session, wall, false);
        else if (code == kColourUp)
            moved = chip->StepUp(session, wall, false);
        else if (code == kColourLeft)
            moved = chip->StepLeft(session, wall, false);
        if (!moved || (chip->m_column == column && chip->m_row == row))
            return;
    } else {
        EnterWall(session, wall, *chip);
    }
    SendWordSearchScreen(chip);
}

void CInterface_KV2_HID::OnJoypadAnswerText(CChip* chip, const QString& text) {
    if (!chip || !m_session || chip->GetGameScreen() != GameScreen::OnTile)
        return;
    CheckJoypadAnswer(chip, text, false);
}

void CInterface_KV2_HID::CheckJoypadAnswer(CChip* chip, const QString& text, bool find) {
    CInteractive& session = *m_session;
    CWall* wall = WallOf(*chip, *this);
    int tileIndex = -1;
    tile* t = TileUnderChip(*chip, &tileIndex);
    if (!wall || !t || tileIndex >= CChip::kTileSlots)
        return;
    const int items = ItemCount(session, *wall);
    int item = tileIndex;
    bool right = false;
    if (find) {
        item = IsWordTile(*t) ? WordIndex(session, *t) : -1;
        // A word counts once it is found; a miss marks it answered but leaves it to be found.
        if (item >= 0 && item < CChip::kTileSlots && chip->GetTileAnswerState(item) != TileAnswer::Right) {
            // An end letter has exactly one neighbour of its word: with itself two in its block.
            int inBlock = 0;
            for (int dc = -1; dc <= 1; ++dc)
                for (int dr = -1; dr <= 1; ++dr)
                    if (const tile* near = wall->GetTileAt(chip->m_column + dc, chip->m_row + dr);
                        near && near->m_code == t->m_code)
                        ++inBlock;
            right = inBlock == 2;
        }
    } else {
        // A closed tile, or one without text, takes no answers.
        if (t->m_answerKeys.isEmpty() && chip->GetTileAnswerState(tileIndex) != TileAnswer::Solved) {
            SendJoypadAnswerScreen(chip);
            return;
        }
        const QString typed = text.trimmed().toUpper();
        right = !typed.isEmpty() &&
                (typed == t->m_answerText.trimmed().toUpper() || typed == HiddenText(*t).trimmed().toUpper());
    }
    if (item >= 0 && chip->GetTileAnswerState(item) == TileAnswer::Solved) {
        // The class solved it already.
        SendJoypadAnswerScreen(chip);
        return;
    }
    if (right) {
        PlayEffect(9, -1000);
        chip->SetTileAnswered(item, true);
        session.AwardMedal(chip, item, items);
        ++chip->m_gameCounters[0];
        ++chip->m_gameCounters[2];
        ShowJoypadAnswerResult(chip, true);
        chip->SetTileAnswerState(item, TileAnswer::Right);
        if (session.GetAnswerCheckOption()) {
            for (int i = 0; i < CChip::kTileSlots; ++i)
                if (chip->GetTileAnswerState(i) == TileAnswer::Wrong)
                    chip->SetTileAnswerState(i, TileAnswer::Open);
        }
        if (CountChips(session, [item](const CChip& other) {
                return other.GetTileAnswerState(item) == TileAnswer::Right;
            }) >= session.GetRevealThreshold()) {
            for (int i = 0; i < session.GetChipCount(); ++i)
                if (CChip* other = session.GetChip(i))
                    other->SetTileAnswerState(item, TileAnswer::Solved);
            // RevealTile starts the celebration when the last tile or word goes.
            RevealTile(session, *wall, *t, false);
        }
    } else {
        // A wrong answer is an answer too: the item no longer counts as unanswered.
        if (item >= 0) {
            chip->SetTileAnswered(item, true);
            session.RecordSecondMedal(chip, item, items);
        }
        ++chip->m_gameCounters[1];
        chip->m_gameCounters[2] = 0;
        ShowJoypadAnswerResult(chip, false);
        if (item >= 0)
            chip->SetTileAnswerState(item,
                                     session.GetAnswerCheckOption() ? TileAnswer::Wrong : TileAnswer::Open);
    }
    chip->m_text.clear();
    chip->SetGameScreen(GameScreen::AnswerResult);
}
