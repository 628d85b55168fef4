// The self-paced quiz's keys on both handset families. A pupil moves through the quiz pages on his
// own; an answer goes into the question record of the page it was given on, timed from the
// pupil's previous answer, and the pupil's chip leaves the column only for an answer on the page
// the wall shows.
//
// The keypad handsets show two lines of a page at a time: up and down scroll the lines and move
// the highlight over the options starting on them, X answers with the highlighted option. The
// colour handsets scroll a page by themselves and send only page keys and selection records.

#include "handsets/FirstGenReceiver.h"
#include "handsets/KV2Receiver.h"

#include "games/SelfPacedState.h"
#include "platform/Clock.h"
#include "session/Chip.h"
#include "session/Interactive.h"
#include "wall/Tile.h"
#include "wall/Wall.h"

namespace {

// Keypad handsets.
constexpr int kKeyR = 15;
constexpr int kKeyX = 17;
constexpr int kKeyUp = 19;
constexpr int kKeyDown = 10;
// The serial receiver's digit keys 2 and 8 (codes 9 and 7) also scroll.
constexpr int kDigitUp = 9;
constexpr int kDigitDown = 7;

// Colour handsets.
constexpr int kNextOpenPageKey = 35;
constexpr int kPreviousPageKey = 44;
constexpr int kNextPageKey = 45;

constexpr int kMaxOptions = 6;

bool IsUpKey(const CKeyCom& key) {
    return key.m_key == kKeyUp || (key.m_digitsAsArrows && key.m_key == kDigitUp);
}

bool IsDownKey(const CKeyCom& key) {
    return key.m_key == kKeyDown || (key.m_digitsAsArrows && key.m_key == kDigitDown);
}

// The line option n (1-based) of the page starts on, -1 when the page has no such option.
int OptionStart(const QByteArray& starts, int options, int n) {
    if (n < 1 || n > options || n > starts.size())
        return -1;
    return int(uint8_t(starts[n - 1]));
}

// The first option (1-based) that starts on the line, 0 when none.
int OptionOnLine(const QByteArray& starts, int options, int line) {
    for (int n = 1; n <= options; ++n)
        if (OptionStart(starts, options, n) == line)
            return n;
    return 0;
}

// Stores the answer on the chip's page, timed from the pupil's previous answer, and sends a
// waiting chip to the side stack when its page is the one the wall shows.
void StoreAnswer(CInteractive& session, CChip& chip, CWall* shownWall, int answer, const QString& text) {
    const uint32_t now = GetTickCount();
    const uint32_t milliseconds = now - SelfPaced::LastAnswerTick(chip);
    SelfPaced::LastAnswerTick(chip) = now;
    if (chip.m_wall && chip.GetStudent())
        SetRecordEntryAnswer(*chip.m_wall, chip.GetStudent()->m_id, answer, text, milliseconds);
    if (chip.IsWaiting() && chip.m_wall && chip.m_wall == shownWall)
        chip.JumpToStack();
    session.SetResultsChanged();
}

} // namespace

// ---- the keypad handsets ----

void CInterface_KV1::OnSelfPacedKey(CChip* chip, const CKeyCom& key) {
    if (!chip || !m_session)
        return;
    CWall* page = chip->m_wall;
    int& scroll = SelfPaced::ScrollLine(*chip);
    int& highlight = SelfPaced::Highlight(*chip);

    if (key.m_key == kKeyR || key.IsLeftKey() || key.IsRightKey()) {
        if (key.m_key == kKeyR)
            chip->GoToFirstOpenPage(*m_session);
        else if (key.IsLeftKey())
            chip->GoToPreviousPage(*m_session);
        else
            chip->GoToNextPage(*m_session);
        // Every move through the pages starts the page from its top, without a highlight.
        if (key.m_key == kKeyR || chip->m_wall != page) {
            scroll = 0;
            highlight = 0;
        }
        if (chip->m_wall != page) {
            SelfPaced::AnsweredHere(*chip) = 0;
            if (chip->m_wall && chip->m_wall == m_currentWall)
                m_session->ReturnChipToColumn(chip);
        }
    } else if (page && (IsDownKey(key) || IsUpKey(key))) {
        const int lastLine = int(page->m_questionCodes.size()) - 1;
        const QByteArray& starts = page->m_questionCodeLengths;
        const int options = std::min(page->GetOptionCount(), kMaxOptions);
        if (IsDownKey(key) && scroll < lastLine) {
            SelfPaced::AnsweredHere(*chip) = 0;
            if (highlight >= 1 && highlight < options && OptionStart(starts, options, highlight) == scroll &&
                OptionStart(starts, options, highlight + 1) == scroll + 1) {
                ++highlight;
            } else {
                ++scroll;
                highlight = OptionOnLine(starts, options, scroll + 1);
                if (highlight == 0)
                    highlight = OptionOnLine(starts, options, scroll);
            }
        } else if (IsUpKey(key) && scroll > 0) {
            SelfPaced::AnsweredHere(*chip) = 0;
            if (highlight > 1 && OptionStart(starts, options, highlight) == scroll + 1 &&
                OptionStart(starts, options, highlight - 1) == scroll) {
                --highlight;
            } else {
                --scroll;
                highlight = OptionOnLine(starts, options, scroll);
                if (highlight == 0)
                    highlight = OptionOnLine(starts, options, scroll + 1);
            }
        }
    } else if (key.m_key == kKeyX && page && highlight >= 1) {
        if (const tile* answer = page->FindTileByCode(highlight + 9)) {
            StoreAnswer(*m_session, *chip, m_currentWall, answer->m_code - 10, answer->m_faceText);
            SelfPaced::AnsweredHere(*chip) = 1;
        }
    }
    ShowSelfPacedScreen(chip);
}

// ---- the colour handsets ----

int CInterface_KV2_HID::FindNextOpenPage(CChip* chip, int page) {
    if (!chip || !m_session || !m_pageList || m_pageList->isEmpty())
        return -1;
    const int count = int(m_pageList->size());
    const int from = page >= 0 && page < count ? page : count - 1;
    for (int step = 1; step <= count; ++step) {
        const int candidate = (from + step) % count;
        if (SelfPaced::PageAnswer(m_pageList->at(candidate), chip->GetStudent()) == -1)
            return candidate;
    }
    return -1;
}

void CInterface_KV2_HID::OnSelfPacedKey(CChip* chip, const CKeyCom& key) {
    if (!chip || !m_session)
        return;
    if (SelfPaced::ScreenOf(*chip) != SelfPaced::Screen::Working) {
        // The key only wakes the pupil's screen: his first page (again, once he completed).
        SelfPaced::SetScreen(*chip, SelfPaced::Screen::Working);
        if (m_pageList && !m_pageList->isEmpty())
            chip->SetPage(m_pageList->first());
        SelfPacedScreenOne(chip);
        return;
    }
    if (!m_pageList || m_pageList->isEmpty())
        return;
    const int count = int(m_pageList->size());
    const int current = int(m_pageList->indexOf(chip->m_wall));
    switch (key.m_key) {
    case kNextOpenPageKey: {
        if (SelfPaced::PageAnswer(chip->m_wall, chip->GetStudent()) == -1)
            return;
        const int next = FindNextOpenPage(chip, current);
        if (next < 0) {
            SelfPaced::SetScreen(*chip, SelfPaced::Screen::Completed);
            SelfPaced::Finished(*chip) = 1;
        } else {
            chip->SetPage(m_pageList->at(next));
        }
        break;
    }
    case kPreviousPageKey:
        chip->SetPage(m_pageList->at(current <= 0 ? count - 1 : current - 1));
        break;
    case kNextPageKey:
        chip->SetPage(m_pageList->at(current < 0 || current + 1 >= count ? 0 : current + 1));
        break;
    default:
        return;
    }
    SelfPacedScreenOne(chip);
}

void CInterface_KV2_HID::OnSelfPacedText(CChip* chip, const QString&) {
    const CInString* record = m_dispatchedText;
    if (!chip || !m_session || !record || record->m_itemCount <= 0 || !m_pageList)
        return;
    const int page = int(m_pageList->indexOf(chip->m_wall));
    if (page < 0 || page >= int(m_selfPacedOptions.size()) || page >= int(m_selfPacedLineCounts.size()))
        return;
    const int lines = m_selfPacedLineCounts[size_t(page)];
    const std::vector<SelfPacedOption>& options = m_selfPacedOptions[size_t(page)];
    for (int i = 0; i < int(options.size()) && i < kMaxOptions; ++i) {
        const int bit = options[size_t(i)].line;
        // A bit beyond the record or beyond the page's lines selects nothing.
        if (bit < 0 || bit >= record->m_itemCount || bit >= lines ||
            bit >= int(record->m_selectionMask.size()) * 8)
            continue;
        if (!(record->m_selectionMask[size_t(bit / 8)] & (1 << (bit % 8))))
            continue;
        const bool first =
            SelfPaced::PageAnswer(chip->m_wall, chip->GetStudent()) == -1 && !SelfPaced::Finished(*chip);
        StoreAnswer(*m_session, *chip, m_currentWall, i, options[size_t(i)].text);
        if (first) {
            const int next = FindNextOpenPage(chip, page);
            BeginChipFrameDefault(chip);
            EmitFieldText(
                2, next < 0 ? QStringLiteral("  done") : QStringLiteral("go to ") + QString::number(next + 1),
                kFont12);
            EmitShowObject(4, true, false);
            EmitShowObject(2, true, false);
            CommitCommand();
        }
    }
}
