// The answer game's keys. Keypad handsets type a text and send it with X: every tile whose answer
// it is counts as found by the pupil, and a tile turns once enough pupils found it. Colour
// handsets play a crossword: the arrows step between the boxes and the clues, letters fill the
// blanks, and a full entry is judged against the clue's word.

#include "handsets/FirstGenReceiver.h"
#include "handsets/KV2Receiver.h"

#include "services/AppServices.h"
#include "session/Chip.h"
#include "session/Interactive.h"
#include "wall/Tile.h"
#include "wall/Wall.h"

#include <algorithm>

namespace {

using namespace CrosswordChip;

constexpr int kKeyX = 17;
constexpr int kMaxAnswerLength = 20;

// Colour handsets.
constexpr int kColourRight = 3;
constexpr int kColourRefresh = 6;
constexpr int kColourDown = 11;
constexpr int kColourUp = 13;
constexpr int kColourLeft = 19;

void PlayEffect(int number, int volume) {
    CAppServices::Instance().PlaySound(number, volume, 0, 22050);
}

// The pupils who found the tile.
int CountFinders(const CInteractive& session, int tileIndex) {
    int count = 0;
    for (int i = 0; i < session.GetChipCount(); ++i)
        if (const CChip* chip = session.GetChip(i);
            chip && chip->GetTileAnswerState(tileIndex) != TileAnswer::Open)
            ++count;
    return count;
}

// The tile shows what it hid: a shown tile changes its side, a hidden one appears.
void TurnTile(tile& t) {
    if (t.m_shown)
        t.m_marked = t.m_marked ? 0 : 1;
    else
        t.m_shown = 1;
    t.m_answerKeys.clear();
    t.Invalidate();
}

} // namespace

// ===== Keypad handsets

void CInterface_KV1::OnAnswerKey(CChip* chip, const CKeyCom& key) {
    if (!chip || !m_session)
        return;
    CInteractive& session = *m_session;
    CWall* wall = chip->m_wall ? chip->m_wall : m_currentWall;

    if (key.m_key == kKeyX) {
        const int tiles = wall ? std::min(wall->GetTileCount(), int(CChip::kTileSlots)) : 0;
        bool found = false;
        chip->m_answerState = 0;
        // An empty send finds nothing: it counts as a wrong answer.
        for (int i = 0; i < tiles && !chip->m_text.isEmpty(); ++i) {
            tile* t = wall->GetTile(i);
            if (!t || t->m_answerText.compare(chip->m_text, Qt::CaseInsensitive) != 0 ||
                chip->GetTileAnswerState(i) != TileAnswer::Open)
                continue;
            chip->SetTileAnswerState(i, TileAnswer::Right);
            chip->SetTileAnswered(i, true);
            session.AwardMedal(chip, i, wall->GetTileCount());
            session.SetResultsChanged();
            ++chip->m_answerState;
            found = true;
            // Later finders still earn their medal; the tile turns once, at the threshold.
            if (CountFinders(session, i) == session.GetRevealThreshold()) {
                session.SetWallRedrawNeeded();
                TurnTile(*t);
            }
        }
        if (found) {
            session.SetWallRedrawNeeded();
            PlayEffect(9, -1000);
        } else {
            chip->m_answerState = -1;
            session.RecordSecondMedal(chip, -1, wall ? wall->GetTileCount() : 0);
            session.SetResultsChanged();
        }
        chip->m_text.clear();
        chip->m_cursor = 0;
        chip->m_wordStart = 0;
        chip->m_scrollOffset = 0;
    } else {
        chip->m_answerState = 0;
        HandleTextKey(key, chip->m_text, chip, TextEntryMode::ChipsOwn);
        // Only letters and digits are typed in this game.
        if (chip->m_textMode == TextEntryMode::SentenceCase || chip->m_textMode > TextEntryMode::Numeric)
            chip->m_textMode = TextEntryMode::LowerCase;
        else if (chip->m_textMode == TextEntryMode::UpperCase)
            chip->m_textMode = TextEntryMode::Numeric;
        if (chip->m_text.size() > kMaxAnswerLength) {
            chip->m_text.truncate(kMaxAnswerLength);
            chip->m_cursor = std::min(chip->m_cursor, int(kMaxAnswerLength));
            chip->m_wordStart = std::min(chip->m_wordStart, chip->m_cursor);
        }
    }
    ShowAnswerScreen(chip);
}

// ===== Colour handsets: the crossword

void CInterface_KV2_HID::OnAnswerKey(CChip* chip, const CKeyCom& key) {
    if (!chip || !m_session)
        return;
    // The first key only takes the pupil from the introduction into the game.
    if (!chip->m_screenShown) {
        chip->m_screenShown = 1;
        SendAnswerScreen(chip);
        return;
    }
    const int row = chip->m_handset;
    const int clues = m_crossword.clueCount;
    if (!CCrossword::IsRow(row) || row == 0 || clues <= 0)
        return;
    int& clue = chip->m_gameCounters[Clue];
    int& cursor = chip->m_gameCounters[Cursor];
    if (clue < 0 || clue >= clues)
        clue = 0;
    EnsureCrosswordEntry(row, clue);
    QString& current = m_crossword.current[size_t(row)];
    if (current.isEmpty())
        current = m_crossword.entries[size_t(row)][size_t(clue)];

    bool reload = false;
    if (cursor < 0) {
        // Any key leaves the feedback; after a right answer the next clue with a blank comes up.
        if (cursor == kAfterRight) {
            for (int tries = 0; tries < clues; ++tries) {
                clue = (clue + 1) % clues;
                EnsureCrosswordEntry(row, clue);
                if (CCrossword::FirstBlank(m_crossword.entries[size_t(row)][size_t(clue)]) >= 0)
                    break;
            }
        }
        reload = true;
    } else {
        switch (key.m_key) {
        case kColourLeft:
            // The handset moves its own cursor box.
            if (cursor > 0)
                --cursor;
            return;
        case kColourRight:
            if (cursor < int(current.size()) - 1)
                ++cursor;
            return;
        case kColourUp:
            clue = clue == 0 ? clues - 1 : clue - 1;
            reload = true;
            break;
        case kColourDown:
            clue = clue == clues - 1 ? 0 : clue + 1;
            reload = true;
            break;
        case kColourRefresh:
            reload = true;
            break;
        default:
            break;
        }
    }
    if (reload) {
        EnsureCrosswordEntry(row, clue);
        current = m_crossword.entries[size_t(row)][size_t(clue)];
        cursor = std::max(0, CCrossword::FirstBlank(current));
        SendAnswerScreen(chip);
        return;
    }

    const int letter = GetKeyChar(key, false);
    if (letter < 'a' || letter > 'z')
        return;
    // A full entry was solved already (by the pupil or the class): it takes no more letters, so
    // that no answer is judged twice.
    if (CCrossword::FirstBlank(current) < 0 || cursor >= current.size())
        return;
    const bool wasFilled = current.at(cursor) != CCrossword::kBlank;
    current[cursor] = QChar(char16_t(letter));
    const int length = int(current.size());
    for (int step = 1; step <= length; ++step) {
        const int at = (cursor + step) % length;
        if (current.at(at) == CCrossword::kBlank) {
            cursor = at;
            RefreshCrosswordEntry(chip, wasFilled);
            return;
        }
    }
    JudgeCrosswordEntry(chip, clue, wasFilled);
}

void CInterface_KV2_HID::JudgeCrosswordEntry(CChip* chip, int clue, bool wasFilled) {
    CInteractive& session = *m_session;
    const int row = chip->m_handset;
    CCrossword::Clue& solved = m_crossword.clues[size_t(clue)];
    const QString& current = m_crossword.current[size_t(row)];
    chip->SetTileAnswered(clue, true);
    // Handsets type lower case, and the pages keep their words in capitals: the case is no part
    // of the answer.
    const bool right = !solved.answer.isEmpty() && current.compare(solved.answer, Qt::CaseInsensitive) == 0;
    if (right) {
        session.AwardMedal(chip, clue, m_crossword.clueCount);
        session.SetResultsChanged();
        PlayEffect(9, -1000);
        chip->m_gameCounters[Cursor] = kAfterRight;
        ++solved.solved;
        if (solved.solved == session.GetRevealThreshold()) {
            session.SetWallRedrawNeeded();
            // Only the cells the page still holds: a tile deleted since the start is gone.
            for (tile* cell : solved.cells) {
                if (!m_currentWall || !m_currentWall->Tiles().contains(cell))
                    continue;
                cell->m_marked = 1;
                cell->Invalidate();
            }
            PropagateCrosswordLetters(0, clue);
        } else {
            PropagateCrosswordLetters(row, clue);
        }
    } else {
        session.RecordSecondMedal(chip, clue, m_crossword.clueCount);
        session.SetResultsChanged();
        PlayEffect(6, -1500);
        chip->m_gameCounters[Spare] = 0;
        chip->m_gameCounters[Cursor] = kAfterWrong;
    }
    // The entry as typed, then the feedback screen of register 10 (right) or 11 (wrong).
    BeginChipFrameDefault(chip);
    EmitCrosswordEntry(row, clue, false);
    EmitObjectState(8, 15);
    EmitSetModeParam(wasFilled ? 6 : 8, 9);
    EmitSetTimer(right ? 10 : 11, 2);
    CommitCommand();
}
