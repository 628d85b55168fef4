// The first-generation handsets outside the games: the class register's sign-in modes (pupil card,
// name entry, name picking, teams, buzzer, data entry) and the result review screens.
//
// Every key from a handset re-sends its whole screen; all the state lives in the chip. Keys, pick
// indexes and question indexes come from the radio and are checked before they index anything;
// names and answers typed on a handset are stored as plain text.

#include "handsets/FirstGenReceiver.h"

#include "document/GameType.h"
#include "document/VoteDoc.h"
#include "handsets/FirstGenEncoding.h"
#include "platform/Clock.h"
#include "results/Class.h"
#include "results/DataSet.h"
#include "services/AppServices.h"
#include "services/TextHelpers.h"
#include "services/Translation.h"
#include "session/Chip.h"
#include "session/Game.h"
#include "session/Interactive.h"
#include "session/ReceiverWindows.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <initializer_list>

namespace {

// Key codes of the keypad handsets.
constexpr int kModeKey = 1;
constexpr int kDeleteKey = 5; // D
constexpr int kDownKey = 10;
constexpr int kPunctuationKey = 11; // P
constexpr int kRepeatKey = 15;      // R
constexpr int kPickKey = 17;        // X
constexpr int kUpKey = 19;
constexpr int kSymbolGridKey = 139;

// The third name may not grow beyond this from a handset.
constexpr int kThirdNameLength = 20;

// A fixed mark string: page codes and raw glyphs as code units.
QString Marks(std::initializer_list<char16_t> units) {
    QString text;
    for (char16_t u : units)
        text += QChar(u);
    return text;
}

// The text with the chip's word start and cursor marked (20 word start, 21 cursor after the word,
// 22 cursor with no word open); positions are clamped to the text first.
QString WithCursorMarks(CChip* chip, QString text) {
    // Example: with "ANNA", word start 1 and cursor 3, mark 21 goes in at 3 and then mark 20 at 1,
    // giving A, 20, NN, 21, A. With word start 3 and cursor 4 the cursor stands at the end of the
    // text, so mark 21 is left out and mark 20 alone shows the open word. A cursor stored before
    // the word start is raised to it and so counts as no open word.
    const int length = int(text.size());
    const int wordStart = std::clamp(chip->m_wordStart, 0, length);
    const int cursor = std::clamp(chip->m_cursor, wordStart, length);
    if (wordStart == cursor) {
        text.insert(cursor, QChar(kv1::kCursorMark));
        return text;
    }
    // The later mark goes in first so that the earlier position still counts in the plain text.
    if (cursor < length)
        text.insert(cursor, QChar(kv1::kCursorAfterWordMark));
    if (wordStart < length)
        text.insert(wordStart, QChar(kv1::kWordStartMark));
    return text;
}

// A large-font text record that scrolls with the chip: when the text is wider than the window the
// end (with the cursor) is kept in view.
void AppendScrolledText(CKV1Message& m, CChip* chip, const QString& text, int x, int y, int width,
                        int bytes) {
    // The width is known only after encoding, so the text is written once with the chip's previous
    // offset. When the offset that follows from the width differs, the position goes back to this
    // start and the record is written again. Example: a text 120 wide in a window of 90 needs
    // offset 30; on the next redraw with the same width the first pass is already right.
    const int start = m.Pos();
    const int full = AppendEncodedText(m, text, x, y, width, bytes, false, std::max(0, chip->m_scrollOffset));
    chip->m_overflowWidth = full;
    const int offset = std::max(0, full - width);
    if (offset != chip->m_scrollOffset) {
        chip->m_scrollOffset = offset;
        m.SetPos(start);
        AppendEncodedText(m, text, x, y, width, bytes, false, offset);
    }
}

// Gives a reference to the pupil's own buffer, so a key handler that changes it changes the pupil
// directly. The field numbers are 0 third name, 1 forename, 2 surname and, for every other value,
// the code. The pupil must not be null.
QString& NameField(CStudent* pupil, int field) {
    switch (field) {
    case 0:
        return pupil->GetDisplayNameBuffer();
    case 1:
        return pupil->GetForenameBuffer();
    case 2:
        return pupil->GetSurnameBuffer();
    default:
        return pupil->GetCodeBuffer();
    }
}

bool IsFieldOff(const CClass* pupils, int field) {
    // Without a class no field is off.
    return pupils && pupils->IsSignInFieldOff(field);
}

bool IsEnglish() {
    return CAppServices::Instance().GetTranslation().code == QStringLiteral("eng");
}

} // namespace

// --- the sign-in mode dispatcher ---

void CInterface_KV1::ShowSignInScreen(CChip* chip, SignInMode mode) {
    // With a chip, the screen of that one handset is drawn, and a mode without a case here leaves
    // it as it is. Without a chip the call is for the whole class: it goes through the session's
    // chips and calls itself with each, so the recursion is one level deep.
    if (chip) {
        switch (mode) {
        case SignInMode::Idle:
            ShowPupilCard(chip);
            break;
        case SignInMode::NameEntry: {
            if (chip->m_nameField < 0 || chip->m_nameField > 3)
                chip->m_nameField = 0;
            if (IsFieldOff(GetClassList(), chip->m_nameField)) {
                // Looks for the lowest field that the class has not switched off. When all four
                // are off, field 0 remains and ShowNameEntry draws it with the lock.
                int first = 0;
                for (int field = 0; field <= 3; ++field)
                    if (!IsFieldOff(GetClassList(), field)) {
                        first = field;
                        break;
                    }
                chip->m_nameField = first;
            }
            // This mode matters for the code field, whose keys are read in the chip's current
            // mode. The three name fields pass sentence case with their keys instead.
            chip->m_textMode = TextEntryMode::Numeric;
            chip->m_modeShown = 0;
            const int length =
                chip->m_student ? int(NameField(chip->m_student, chip->m_nameField).size()) : 0;
            // Equal positions mean that no word is open. Typing thus continues at the end of the
            // existing text, and the idle check has nothing to close.
            chip->m_wordStart = chip->m_cursor = length;
            ShowNameEntry(chip);
            break;
        }
        case SignInMode::PickName:
            // An index of -1 stands for the handset's own pupil: ShowPickName falls back to that
            // pupil, and the first key in OnPickNameKey turns it into a real place in the list.
            chip->m_pickIndex = -1;
            chip->m_searchDigits.clear();
            ShowPickName(chip, false);
            break;
        case SignInMode::TeamChoice:
            ShowTeamScreen(chip);
            break;
        case SignInMode::DataEntry:
            ShowDataEntry(chip);
            break;
        default:
            break;
        }
        return;
    }
    // The status mode is finished with this one command. The other class-wide modes first send the
    // same command with 0 and then draw their own screens.
    if (mode == SignInMode::HandsetStatus) {
        SendCommand2F(1);
        return;
    }
    SendCommand2F(0);
    if (!m_session)
        return;
    if (mode == SignInMode::Buzzer) {
        // Holder 0 means that nobody has buzzed, and ShowSignal is then called with a null chip.
        // The buzzer mode addresses the class through that one call instead of drawing handset by
        // handset.
        const int holder = m_session->GetBuzzerHolder();
        ShowSignal(holder ? m_session->FindChip(holder) : nullptr);
        return;
    }
    for (int i = 0; i < m_session->GetChipCount(); ++i)
        if (CChip* each = m_session->GetChip(i))
            ShowSignInScreen(each, mode);
}

// Runs one round of sign-in input: keys are routed to their chips, letters left open too long are
// closed, and the resulting output is serviced. The answer is 1 when a handset joined or a chip
// that sent a key has its changed flag set, otherwise 0.
int CInterface_KV1::ProcessSignInInput(SignInMode mode) {
    if (!m_session)
        return 0;
    const uint32_t now = GetTickCount();
    int changed = 0;
    // A handler may join handsets or open a window: the keys of this call are the ones read before.
    const std::vector<CKeyCom> keys = m_keys;
    for (const CKeyCom& key : keys) {
        if (!IsHandsetId(key.m_handset))
            continue;
        CChip* chip = m_session->FindChip(key.m_handset);
        if (!chip) {
            // The first key of an unknown handset serves to join it. The handset gets the screen
            // of the current mode, and the key itself is not routed, because it was pressed before
            // that screen was there to answer. When no chip comes back, the key is dropped.
            chip = m_session->ConnectHandset(key.m_handset, -1, true, 0);
            if (chip) {
                ShowSignInScreen(chip, mode);
                chip->m_lastKey = key.m_aux;
                changed = 1;
            }
            continue;
        }
        // The interval needs the time of the previous key, so it has to be taken before that time
        // is overwritten. The new time also keeps the letter just typed open in the idle check
        // that follows the loop.
        chip->m_responseInterval = now - chip->m_lastKeyTick;
        chip->m_lastKeyTick = now;
        chip->m_lastKey = key.m_aux;
        RouteSignInKey(chip, key, mode, now);
        if (chip->m_changed)
            changed = 1;
    }
    if (mode == SignInMode::NameEntry)
        CommitIdleTextEntry(TypingScreen::SignInName);
    else if (mode == SignInMode::DataEntry)
        CommitIdleTextEntry(TypingScreen::DataEntryText);
    ServiceOutput();
    return changed;
}

void CInterface_KV1::CommitIdleTextEntry(TypingScreen screen) {
    if (!m_session)
        return;
    // A word start before the cursor means that the last letter is still open to further presses.
    // Once more than 1000 ms have passed since the last key it is closed by moving the word start
    // to the cursor. Example: after a key at 5000 the letter is still open at 6000 and is closed
    // by a call at 6001.
    const uint32_t now = GetTickCount();
    for (int c = 0; c < m_session->GetChipCount(); ++c) {
        CChip* chip = m_session->GetChip(c);
        if (!chip)
            continue;
        const bool multiTap = IsMultiTapMode(chip->m_textMode);
        // During games only the multi-tap modes are closed by time, while the two sign-in screens
        // close an open word in whatever mode the chip is.
        if ((screen == TypingScreen::Game && !multiTap) || chip->m_wordStart == chip->m_cursor ||
            now - chip->m_lastKeyTick <= 1000)
            continue;
        // The screen has to be sent again after this, as the cursor marks depend on the two
        // positions. Which screen that is depends on the caller and, within games, on the kind of
        // game running.
        chip->m_wordStart = chip->m_cursor;
        if (screen == TypingScreen::SignInName)
            ShowNameEntry(chip);
        else if (screen == TypingScreen::DataEntryText)
            ShowTextValue(chip);
        else if (m_session->IsTextGameCurrent())
            ShowTextEntryScreen(chip, 0);
        else if (m_session->IsAnswerGameCurrent())
            ShowAnswerScreen(chip);
    }
}

// --- the pupil card ---

void CInterface_KV1::ShowPupilCard(CChip* chip) {
    if (!chip)
        return;
    CKV1Message& m = m_message;
    m.Clear();
    const CStudent* pupil = chip->m_student;
    const QString third = pupil ? pupil->GetDisplayName() : QString();
    const QString code = pupil ? pupil->GetCode() : QString();
    // With both a third name and a code the two share the card, at heights 4 and 17. A single one
    // of them stands alone at height 8. With neither, or without a pupil, the general screen
    // header is sent, so that the handset still gets a screen.
    if (!third.isEmpty()) {
        m.Append(10);
        if (!code.isEmpty()) {
            AppendEncodedText(m, third, 32, 4, 64, 99, false, -1);
            AppendEncodedText(m, code, 32, 17, 64, 99, true, -1);
        } else {
            AppendEncodedText(m, third, 32, 8, 64, 99, false, -1);
        }
    } else if (!code.isEmpty()) {
        m.Append(10);
        AppendEncodedText(m, code, 32, 8, 64, 99, false, -1);
    } else {
        AppendScreenHeader(m);
    }
    SendScreen(chip->m_handset);
}

// --- typing a name field ---

void CInterface_KV1::ShowNameEntry(CChip* chip) {
    if (!chip || !chip->m_student)
        return;
    // A symbol top of 0 or more means that the symbol grid is open on this handset. It takes the
    // place of the typing screen until the value is negative again.
    if (chip->m_symbolTop >= 0) {
        ShowSymbolGrid(chip);
        return;
    }
    if (chip->m_nameField < 0 || chip->m_nameField > 3)
        chip->m_nameField = 0;
    const int field = chip->m_nameField;
    CKV1Message& m = m_message;
    m.Clear();
    m.Append(8);
    const bool off = IsFieldOff(GetClassList(), field);
    QString value;
    if (!chip->m_modeShown) {
        // The label numbers stand in the order of the field numbers used by NameField: third name,
        // forename, surname, code. A change to one order has to be made in the other.
        static constexpr int kLabels[4] = {171, 168, 169, 1137};
        const QString label = GetText(kLabels[field]);
        value = NameField(chip->m_student, field);
        if (!off) {
            AppendEncodedText(m, label, 18, 2, 72, 99, true, -1);
        } else {
            AppendEncodedText(m, label, 18, 2, 54, 99, true, -1);
            // The lock: this field cannot be changed from the handset.
            AppendText(m, Marks({0x03, 0xC7}), 72, 0);
        }
    } else {
        // The mode mark takes the place of the label, and the value is left empty for this one
        // drawing. Modes other than lower and upper case share the last glyph.
        const char16_t modeGlyph = chip->m_textMode == TextEntryMode::LowerCase   ? 0xC3
                                   : chip->m_textMode == TextEntryMode::UpperCase ? 0xC4
                                                                                  : 0xC9;
        AppendText(m, Marks({0x03, 0xBF, modeGlyph}), 20, 0);
    }
    // The byte follows the place among the fields: 12 on the first, 11 on the last and 13 between
    // them. ShowDataHeader makes the same choice for the questions.
    m.Append(field == 0 ? 12 : field == 3 ? 11 : 13);
    // A field that is off gets no cursor marks, since OnSignInKey does not pass keys on to it.
    if (!off)
        value = WithCursorMarks(chip, value);
    AppendScrolledText(m, chip, value, 1, 17, 90, 24);
    SendScreen(chip->m_handset);
}

void CInterface_KV1::OnSignInKey(CChip* chip, const CKeyCom& key) {
    if (!chip)
        return;
    if (key.m_key == kSymbolGridKey)
        return;
    // This is a reference into the chip, so the steps below move the chip's own field. It is
    // brought back into 0..3 first because it selects the label and the buffer.
    int& field = chip->m_nameField;
    if (field < 0 || field > 3)
        field = 0;
    if (key.m_key == kUpKey && field > 0) {
        --field;
    } else if (key.m_key == kDownKey && field < 3) {
        ++field;
    } else if (!IsFieldOff(GetClassList(), field) && chip->m_student) {
        CStudent* pupil = chip->m_student;
        switch (field) {
        case 0:
            // The key edits the pupil's buffer in place, so the length limit and the capitals can
            // be applied only afterwards. The other fields have neither step here.
            HandleTextKey(key, pupil->GetDisplayNameBuffer(), chip, TextEntryMode::SentenceCase);
            pupil->TruncateAltName(kThirdNameLength);
            pupil->CapitaliseAltName();
            break;
        case 1:
            HandleTextKey(key, pupil->GetForenameBuffer(), chip, TextEntryMode::SentenceCase);
            break;
        case 2:
            HandleTextKey(key, pupil->GetSurnameBuffer(), chip, TextEntryMode::SentenceCase);
            break;
        default:
            // Clearing the flag on every key for the code field brings the label and value back
            // with the next key after a mode change. The mode key sets the flag again below, so
            // repeated presses keep showing the mode. From the digits set at the start, the first
            // press gives lower case, the second upper case and the third digits again.
            chip->m_modeShown = 0;
            if (key.m_key == kModeKey) {
                // The code's modes in turn: lower case, upper case, digits.
                const TextEntryMode mode = chip->m_textMode;
                chip->m_textMode = mode == TextEntryMode::LowerCase   ? TextEntryMode::UpperCase
                                   : mode == TextEntryMode::UpperCase ? TextEntryMode::Numeric
                                                                      : TextEntryMode::LowerCase;
                chip->m_modeShown = 1;
            } else {
                HandleTextKey(key, pupil->GetCodeBuffer(), chip, chip->m_textMode);
            }
            break;
        }
        // Both marks are set for a key on an unlocked field, whether or not it altered the text;
        // the mode key counts too. Moving between fields does not set them.
        pupil->SetModified();
        chip->SetPupilChanged();
    }
    ShowNameEntry(chip);
}

// --- picking one's name from the class list ---

void CInterface_KV1::ShowPickName(CChip* chip, bool notFound) {
    if (!chip || !chip->m_student)
        return;
    CStudent* own = chip->m_student;
    // Without a class there is no pupil to offer.
    const CClass* list = GetClassList();
    // The index may be -1 or may no longer lead to a pupil after the class list has changed. In
    // both cases the handset's own pupil is shown.
    CStudent* shown = (list && chip->m_pickIndex >= 0) ? list->GetStudent(chip->m_pickIndex) : nullptr;
    if (!shown)
        shown = own;
    const bool isOwn = shown == own;
    const bool byCode = m_session && m_session->IsIdentifyByCode();
    const int typed = int(chip->m_searchDigits.size());
    CKV1Message& m = m_message;
    m.Clear();
    // The refusal is a screen of its own. It is sent when the chosen pupil turned out to belong to
    // another handset, and the next key leads back to the names.
    if (notFound) {
        AppendText(m, Marks({0x03, 0xAD}), 10, 10);
        SendScreen(chip->m_handset);
        return;
    }
    m.Append(isOwn ? 8 : 28);
    if (isOwn && shown->GetStatusFlag() == 0)
        AppendText(m, Marks({0x03, 0xAE}), 2, 16);
    m.Append(13);
    // The handset's own pupil without a single name has nothing to print, so a fixed line of marks
    // stands in for it. When pupils are identified by code this is skipped, because the code is
    // shown instead.
    if (isOwn && shown->IsDisplayNameEmpty() && shown->IsForenameEmpty() && shown->IsSurnameEmpty() &&
        !byCode) {
        AppendText(m, Marks({0x03, 0xC1, 0xC2, 0x00, 0x20, 0x2B, 0x20, 0x09, 0x26}), 20, 8);
        SendScreen(chip->m_handset);
        return;
    }
    QString last;
    int y = 8;
    int width = 75;
    if (byCode) {
        // When pupils are identified by code, the upper line takes the first name that is not
        // empty, in the order third name, surname, forename, and a question mark if there is none.
        // The code goes below it and is the text whose typed part gets underlined.
        QString name = shown->GetDisplayName();
        if (name.isEmpty())
            name = shown->GetSurname();
        if (name.isEmpty())
            name = shown->GetForename();
        if (name.isEmpty())
            name = QStringLiteral("?");
        AppendEncodedText(m, name, 18, 3, 75, 99, true, -1);
        last = shown->GetCode();
        y = 16;
        width = 60;
    } else if (!shown->IsSurnameEmpty()) {
        if (!shown->IsForenameEmpty()) {
            AppendEncodedText(m, shown->GetForename(), 18, 3, 75, 99, true, -1);
            y = 16;
        }
        last = shown->GetSurname();
    } else if (!shown->IsForenameEmpty()) {
        last = shown->GetForename();
    } else {
        last = shown->GetDisplayName();
    }
    if (typed > 0 && !last.isEmpty()) {
        // The part already typed is underlined: measured by encoding it, then replaced by the rule.
        const int start = m.Pos();
        // One typed key stands for one character of the name. Example: after three keys the first
        // three letters of the name are encoded to learn their width, the position is set back so
        // that they vanish from the message, and a rule of that width is written 13 below the
        // text's top. The full text follows after it.
        const int prefix = AppendEncodedText(m, last.left(typed), 18, y, 75, 99, false, -1);
        m.SetPos(start);
        m.Append({2, 18, y + 13, prefix});
    }
    AppendEncodedText(m, last, 18, y, width, 99, false, -1);
    SendScreen(chip->m_handset);
}

void CInterface_KV1::OnPickNameKey(CChip* chip, const CKeyCom& key) {
    CClass* list = GetClassList();
    if (!chip || !chip->m_student || !list)
        return;
    // A pupil can be reached by typing when no handset holds them or this one does. Stepping with
    // up and down also leaves out pupils marked unavailable, and the pick key does not take such a
    // pupil even if typing led there.
    auto selectable = [chip](const CStudent* p) { return p && (!p->m_chip || p->m_chip == chip); };
    auto steppable = [&](const CStudent* p) { return selectable(p) && !p->IsUnavailableForPicking(); };
    const int count = list->GetStudentCount();
    // The matches of the typed digits, in class-list order.
    auto findMatch = [&](int ordinal) {
        // The ordinal counts from 0 and goes down only at a pupil who passes both tests, because
        // the conditions before it stop the evaluation otherwise. Example: with matches at places
        // 4 and 9 and ordinal 1, place 4 lowers it to 0 and place 9 is returned.
        for (int i = 0; i < count; ++i) {
            const CStudent* p = list->GetStudent(i);
            if (selectable(p) && p->KeypadKeyStartsWith(chip->m_searchDigits) && ordinal-- == 0)
                return i;
        }
        return -1;
    };

    // The list may have changed since the last key, so a place without a pupil is forgotten and
    // the search starts again from the handset's own pupil.
    if (!list->GetStudent(chip->m_pickIndex))
        chip->m_pickIndex = -1;
    if (chip->m_pickIndex == -1)
        chip->m_pickIndex = list->IndexOf(chip->m_student);

    bool refused = false;
    const int code = key.m_key;
    const int digit = key.GetDigit();
    if (code == kDeleteKey) {
        chip->m_searchDigits.clear();
        chip->m_matchCounter = 0;
    } else if (code == kRepeatKey) {
        // Key R shows the next pupil who matches the same digits and starts over after the last.
        // Example: with three matches the counter goes 1, 2 and then 3, which finds nobody, so it
        // is set to 0 and the first match is shown again. Without typed digits the key changes
        // nothing.
        if (!chip->m_searchDigits.isEmpty()) {
            int match = findMatch(++chip->m_matchCounter);
            if (match < 0) {
                chip->m_matchCounter = 0;
                match = findMatch(0);
            }
            if (match >= 0)
                chip->m_pickIndex = match;
        }
    } else if (digit >= 0 || code == kPunctuationKey) {
        // The new character is added first and tested with the whole search. If nobody matches, it
        // is taken off again below, so the search keeps its last matching digits and the pupil
        // shown stays the same.
        chip->m_searchDigits += code == kPunctuationKey ? QStringLiteral(".") : QString::number(digit);
        const int match = findMatch(0);
        if (match >= 0) {
            chip->m_pickIndex = match;
            // Key R counts on from the match now shown.
            chip->m_matchCounter = 0;
        } else {
            chip->m_searchDigits.chop(1);
        }
    } else if (code == kUpKey || code == kDownKey) {
        chip->m_searchDigits.clear();
        // Stepping back is done by adding count - 1 before the remainder is taken, which keeps the
        // index from going below 0. Example: with 20 pupils, place 0 goes to (0 + 19) % 20 = 19.
        // With an empty list the loop does not run, so there is no division by 0. If no pupil can
        // be stepped to, count steps end at the starting place.
        const int step = code == kUpKey ? count - 1 : 1;
        int index = std::max(0, chip->m_pickIndex);
        for (int tries = 0; tries < count; ++tries) {
            index = (index + step) % count;
            if (steppable(list->GetStudent(index)))
                break;
        }
        chip->m_pickIndex = index;
    } else if (code == kPickKey) {
        CStudent* picked = list->GetStudent(chip->m_pickIndex);
        if (picked && !picked->m_chip && !picked->IsUnavailableForPicking()) {
            // The old pupil gives up the handset before the chosen one receives it, so that the
            // two do not hold it at the same time.
            chip->m_student->SetHandset(nullptr);
            picked->SetHandset(chip);
            list->SetChanged();
        } else if (picked && picked->m_chip && picked->m_chip != chip) {
            // The pupil shown was free at an earlier key but has since been taken by another
            // handset. The index goes back to the own pupil, and the refusal is shown instead of a
            // name. Picking the pupil this handset already holds enters neither branch.
            chip->m_pickIndex = -1;
            refused = true;
        }
        chip->m_searchDigits.clear();
    }
    ShowPickName(chip, refused);
    chip->SetPupilChanged();
}

// --- teams ---

void CInterface_KV1::ShowTeamScreen(CChip* chip) {
    if (!chip)
        return;
    CKV1Message& m = m_message;
    m.Clear();
    m.Append(10);
    AppendText(m, Marks({0x0A, 0x23}), 44, 0x16);
    // The mask keeps the team within 0..7 whatever the chip holds. The glyph is 0x70 plus the
    // team, for example 0x72 for team 2; team 6 has a glyph outside that row.
    const int team = chip->m_colour & 7;
    AppendText(m, Marks({0x03, char16_t(team == 6 ? 0x81 : 0x70 + team)}), 56, 0x12);
    AppendText(m, Marks({0x0A, 0x24}), 78, 0x16);
    AppendEncodedText(m, GetText(1742), 62, 0x42, 60, 99, false, -1);
    SendScreen(chip->m_handset);
}

void CInterface_KV1::OnTeamKey(CChip* chip, const CKeyCom& key) {
    if (!chip)
        return;
    const int digit = key.GetDigit();
    const int teams = m_session ? m_session->GetTeamCount() : 8;
    int team = -1;
    if (digit >= 1 && digit <= 8) {
        // Digits count teams from 1 while the chip counts from 0, so key 3 selects team 2. A digit
        // above the session's number of teams, or the team already set, leaves -1, and then
        // nothing is changed or sent.
        if (digit <= teams && digit - 1 != chip->m_colour)
            team = digit - 1;
    } else if (key.IsLeftKey()) {
        // Adding 7 and taking the remainder by 8 goes one back without passing below 0: 3 becomes
        // 2, and 0 becomes 7.
        team = (chip->m_colour + 7) % 8;
    } else if (key.IsRightKey()) {
        team = (chip->m_colour + 1) % 8;
    }
    if (team < 0)
        return;
    chip->SetColour(team);
    ShowTeamScreen(chip);
    chip->SetPupilChanged();
}

// --- the buzzer ---

void CInterface_KV1::OnBuzzerKey(const CKeyCom& key, CChip* chip, uint32_t tick) {
    // The first key wins: once a holder is set, later keys are ignored, also those of other
    // handsets read in the same call. Key code 0 does not count as a press.
    if (!m_session || !chip || key.m_key == 0 || m_session->GetBuzzerHolder() != 0)
        return;
    CAppServices::Instance().PlaySound(20, 0, 0, 22050);
    // The holder has to be set here and not when the window opens, because the window waits for
    // the end of the tick and more keys may be handled before that.
    m_session->SetBuzzerHolder(chip->m_handset);
    ShowSignal(chip);
    // The delayed call keeps the handset's number and a weak reference instead of pointers to the
    // chip and the receiver. Both are looked up again when it runs, since either may be gone by
    // then.
    const int handset = chip->m_handset;
    std::weak_ptr<CInterface_KV1*> self = m_self;
    auto open = [self, handset] {
        CInterface_KV1* receiver = Alive(self);
        CInteractive* session = receiver ? receiver->GetSession() : nullptr;
        if (!session)
            return;
        // The handset may have left while the tick finished.
        if (CChip* holder = session->FindChip(handset))
            session->GetReceiverWindows().RunBuzzer(*holder);
        // The window ran its own loop: the receiver may be gone.
        receiver = Alive(self);
        if (!receiver)
            return;
        // The buzzer is freed even when the handset had left and no window was opened. Otherwise
        // the holder would stay set, and OnBuzzerKey would ignore the whole class.
        session->SetBuzzerHolder(0);
        receiver->ShowSignal(nullptr);
    };
    // The window is modal: it opens once the tick that read this key is over, so the key dispatch
    // never runs a nested event loop.
    if (QCoreApplication* application = QCoreApplication::instance())
        QTimer::singleShot(0, application, open);
    else
        open();
}

// --- data entry ---

namespace {
// The chip's question; an index outside the list counts as the first question.
CDataSet* CurrentQuestion(CInteractive* session, CChip* chip) {
    if (!session || !chip)
        return nullptr;
    const int count = session->GetDataQuestionCount();
    if (count <= 0)
        return nullptr;
    // The corrected index is written back to the chip, so the header and the up and down keys,
    // which read it later, agree with the question returned here. The answer is null when there
    // are no questions, and callers have to test for it.
    if (chip->m_dataQuestion < 0 || chip->m_dataQuestion >= count)
        chip->m_dataQuestion = 0;
    return session->GetSavedResultSet(chip->m_dataQuestion);
}

// A score key: a digit replaces the score (maximum below 10) or is appended; left and right step
// it within 0..maximum; D removes the last character. Answers false, leaving the answer alone, for
// a digit that would go beyond the maximum.
bool EditScore(QString& answer, const CKeyCom& key, int maximum) {
    const int digit = key.GetDigit();
    if (digit >= 0) {
        // Example with a maximum of 20: answer 1 and key 5 give 15, and a further 3 would give 153
        // and is refused. With a maximum of 5, answer 3 and key 4 give 4. The text is rebuilt from
        // the number, so 0 followed by 7 is stored as 7.
        const QString typed = maximum < 10 ? QString::number(digit) : answer + QString::number(digit);
        const int value = StringToInt(typed);
        if (value > maximum)
            return false;
        answer = QString::number(value);
    } else if (key.IsLeftKey()) {
        const int value = StringToInt(answer);
        if (value > 0)
            answer = QString::number(value - 1);
    } else if (key.IsRightKey()) {
        const int value = StringToInt(answer);
        if (value < maximum)
            answer = QString::number(value + 1);
    } else if (key.m_key == kDeleteKey) {
        answer.chop(1);
    }
    return true;
}

// A date key: digits build DD/MM/YY with the separators put in as they are due; a day above 31 or
// a month above 12 is read as a single digit with a leading 0; right completes a one-digit day or
// month with a leading 0; D removes the last character and a separator left at the end. Answers
// false, leaving the answer alone, for a day or month of 00.
bool EditDate(QString& answer, const CKeyCom& key) {
    // The length of the text tells which digit is due: 0 and 1 for the day, 2 and 4 for the month,
    // 5 and 7 for the year. The separators are added together with the next digit, so lengths 3
    // and 6 do not arise here. At length 8 the date is full and further digits change nothing.
    const int length = int(answer.size());
    const int digit = key.GetDigit();
    if (digit >= 0) {
        const QString typed = QString::number(digit);
        switch (length) {
        case 0:
        case 7:
            answer += typed;
            break;
        case 1: {
            const QString day = answer + typed;
            if (StringToInt(day) < 1)
                return false;
            // Example: keys 4 and 5 would make day 45, so the 4 becomes day 04 and the 5 already
            // begins the month, giving 04/5. The length is then 4, as if the day had been typed
            // with its 0.
            answer =
                StringToInt(day) > 31 ? QStringLiteral("0") + day.at(0) + QLatin1Char('/') + day.at(1) : day;
            break;
        }
        case 2:
        case 5:
            answer += QLatin1Char('/') + typed;
            break;
        case 4: {
            const QString withMonth = answer + typed;
            const int month = StringToInt(withMonth.mid(3, 2));
            if (month < 1)
                return false;
            // Example: 04/5 and key 7 would make month 57, so the result is 04/05/7 and the 7 is
            // the first digit of the year. Months 10 to 12 stay as typed.
            answer = month > 12 ? withMonth.left(2) + QStringLiteral("/0") + withMonth.at(3) +
                                      QLatin1Char('/') + withMonth.at(4)
                                : withMonth;
            break;
        }
        default:
            break;
        }
    } else if (key.IsRightKey()) {
        // Example: 7 becomes 07, and 07/4 becomes 07/04. A lone 0 is not completed, as that would
        // make a day or month of 00.
        if (length == 1 && StringToInt(answer) > 0)
            answer.prepend(QLatin1Char('0'));
        else if (length == 4 && answer.at(3).digitValue() > 0)
            answer = answer.left(2) + QStringLiteral("/0") + answer.at(3);
    } else if (key.m_key == kDeleteKey) {
        // Example: from 07/4 the 4 goes first and then the separator left at the end, which gives
        // 07. The text therefore returns to a length at which EditDate expects a digit.
        answer.chop(1);
        if (answer.endsWith(QLatin1Char('/')))
            answer.chop(1);
    }
    return true;
}
} // namespace

void CInterface_KV1::ShowDataEntry(CChip* chip) {
    if (!chip)
        return;
    CDataSet* set = CurrentQuestion(m_session, chip);
    // Answers are kept per pupil: a handset without one has nothing to answer for.
    if (!set || !chip->m_student) {
        ShowPupilCard(chip);
        return;
    }
    switch (set->GetKind()) {
    case CDataSet::Text:
    case CDataSet::Number:
        ShowTextValue(chip);
        break;
    case CDataSet::Score:
        ShowScoreValue(chip);
        break;
    case CDataSet::Date:
        ShowDateValue(chip);
        break;
    case CDataSet::YesNo:
        ShowChoiceValue(chip, 1);
        break;
    case CDataSet::TrueFalse:
        ShowChoiceValue(chip, 0);
        break;
    case CDataSet::FromList:
        ShowListValue(chip);
        break;
    default:
        // A question of a kind the handsets do not know shows its title only.
        m_message.Clear();
        ShowDataHeader(chip, set);
        SendScreen(chip->m_handset);
        break;
    }
}

void CInterface_KV1::ShowDataHeader(CChip* chip, CDataSet* set) {
    if (!chip || !set)
        return;
    // Adds to the message without clearing or sending it: the caller clears before this call and
    // sends once its own part has been added. With a single question none of the three position
    // bytes is written.
    CKV1Message& m = m_message;
    const int index = chip->m_dataQuestion;
    const int last = (m_session ? m_session->GetDataQuestionCount() : 0) - 1;
    if (index > 0 && index < last)
        m.Append(13);
    else if (index > 0)
        m.Append(11);
    else if (index < last)
        m.Append(12);
    const QString title = QString::number(index + 1) + QStringLiteral(") ") + set->GetName();
    AppendEncodedText(m, title, 0, 1, set->IsLocked() ? 76 : 90, 99, true, -1);
    m.Append({2, 0, 13, 89});
    if (set->IsLocked())
        AppendText(m, Marks({0x03, 0xC7}), 72, 0);
}

void CInterface_KV1::ShowTextValue(CChip* chip) {
    CDataSet* set = CurrentQuestion(m_session, chip);
    if (!set || !chip->m_student)
        return;
    if (chip->m_symbolTop >= 0) {
        ShowSymbolGrid(chip);
        return;
    }
    CKV1Message& m = m_message;
    m.Clear();
    ShowDataHeader(chip, set);
    // The text comes from the stored answers, not from the key handler. OnDataEntryKey therefore
    // has to store a new answer before it calls the drawing method.
    QString answer = set->GetAnswer(chip->m_student->m_id);
    if (!set->IsLocked())
        answer = WithCursorMarks(chip, answer);
    AppendScrolledText(m, chip, answer, 0, 15, 90, 24);
    SendScreen(chip->m_handset);
}

void CInterface_KV1::ShowScoreValue(CChip* chip) {
    CDataSet* set = CurrentQuestion(m_session, chip);
    if (!set || !chip->m_student)
        return;
    CKV1Message& m = m_message;
    m.Clear();
    ShowDataHeader(chip, set);
    const QString answer = set->GetAnswer(chip->m_student->m_id);
    const QString maximum = QString::number(set->GetMaximum());
    // An answer not yet given is shown as "= _ / 20", which keeps it apart from a score of 0,
    // shown as "= 0 / 20".
    const QString text = answer.isEmpty() ? QStringLiteral("= _ / ") + maximum
                                          : QStringLiteral("= ") + QString::number(StringToInt(answer)) +
                                                QStringLiteral(" / ") + maximum;
    AppendText(m, text, 3, 15);
    SendScreen(chip->m_handset);
}

void CInterface_KV1::ShowDateValue(CChip* chip) {
    CDataSet* set = CurrentQuestion(m_session, chip);
    if (!set || !chip->m_student)
        return;
    CKV1Message& m = m_message;
    m.Clear();
    ShowDataHeader(chip, set);
    QString answer = set->GetAnswer(chip->m_student->m_id);
    static const QString kPattern = QStringLiteral("--/--/--");
    // The end of the pattern fills the places still to be typed. Example: 07/4 has four
    // characters, so the last four of the pattern follow and the handset shows 07/4-/--.
    if (answer.size() < kPattern.size())
        answer += kPattern.right(kPattern.size() - answer.size());
    AppendText(m, answer, 44, 0x4F);
    SendScreen(chip->m_handset);
}

void CInterface_KV1::ShowChoiceValue(CChip* chip, int) {
    CDataSet* set = CurrentQuestion(m_session, chip);
    if (!set || !chip->m_student)
        return;
    CKV1Message& m = m_message;
    m.Clear();
    ShowDataHeader(chip, set);
    const QString answer = set->GetAnswer(chip->m_student->m_id);
    // The texts follow the question's kind, whatever the caller asked for.
    const bool trueFalse = set->IsType(CDataSet::TrueFalse);
    const QString first = GetText(trueFalse ? 121 : 1623);
    const QString second = GetText(trueFalse ? 122 : 1624);
    // The widths are those of the encoded words plus 3, so that the frame stands clear of the
    // letters. Example: a first word 20 wide gives 23, and its frame runs from 22 - 11 = 11 to 11
    // + 23 = 34. Using the full width for the right edge keeps the odd unit that halving drops.
    const int wa = AppendEncodedText(m, first, 22, 0x50, 44, 99, false, -1) + 3;
    const int wb = AppendEncodedText(m, second, 68, 0x50, 44, 99, false, -1) + 3;
    // The stored answer is the displayed word itself, so the frame appears only when it equals the
    // text shown now. An empty answer frames neither word.
    if (answer == first)
        m.Append({5, 22 - wa / 2, 15, 22 - wa / 2 + wa, 31});
    if (answer == second)
        m.Append({5, 68 - wb / 2, 15, 68 - wb / 2 + wb, 31});
    SendScreen(chip->m_handset);
}

void CInterface_KV1::ShowListValue(CChip* chip) {
    CDataSet* set = CurrentQuestion(m_session, chip);
    if (!set || !chip->m_student)
        return;
    CKV1Message& m = m_message;
    m.Clear();
    ShowDataHeader(chip, set);
    AppendText(m, set->GetAnswer(chip->m_student->m_id), 44, 0x4F);
    AppendText(m, Marks({0x0A, 0x23}), 0, 20);
    AppendText(m, Marks({0x0A, 0x24}), 84, 20);
    SendScreen(chip->m_handset);
}

void CInterface_KV1::OnDataEntryKey(CChip* chip, const CKeyCom& key) {
    if (!chip)
        return;
    // A question other than null also proves that the session is there, which the calls on it
    // further down rely on.
    CDataSet* question = CurrentQuestion(m_session, chip);
    if (!question || !chip->m_student) {
        ShowDataEntry(chip);
        return;
    }
    const int code = key.m_key;
    const int count = m_session->GetDataQuestionCount();
    bool moved = false;
    // While the symbol grid is open, up and down are not moves between questions but go on to the
    // question's own key handling. At the first or last question the index stays where it is, and
    // the screen is still drawn again.
    if (chip->m_symbolTop < 0 && (code == kUpKey || code == kDownKey)) {
        moved = true;
        chip->m_dataQuestion = code == kUpKey ? std::max(0, chip->m_dataQuestion - 1)
                                              : std::min(count - 1, chip->m_dataQuestion + 1);
        // The question pointer has to follow the new index. For the typed kinds the cursor is put
        // at the end of that question's stored answer, since the old positions belong to another
        // text.
        question = m_session->GetSavedResultSet(chip->m_dataQuestion);
        if (question && (question->IsType(CDataSet::Text) || question->IsType(CDataSet::Number)))
            chip->m_wordStart = chip->m_cursor = int(question->GetAnswer(chip->m_student->m_id).size());
    }
    if (moved || !question || question->IsLocked()) {
        ShowDataEntry(chip);
        return;
    }
    const int pupil = chip->m_student->m_id;
    // The editing below works on this local text, and the result reaches the question through
    // SetAnswer. A refused score or date key returns before that, so the stored answer and the
    // screen stay as they were.
    QString answer = question->GetAnswer(pupil);
    const int digit = key.GetDigit();
    switch (question->GetKind()) {
    case CDataSet::Text:
    case CDataSet::Number:
        HandleTextKey(key, answer, chip,
                      question->IsType(CDataSet::Number) ? TextEntryMode::Numeric
                                                         : TextEntryMode::SentenceCase);
        question->SetAnswer(pupil, answer);
        chip->SetPupilChanged();
        ShowTextValue(chip);
        break;
    case CDataSet::Score:
        if (!EditScore(answer, key, question->GetMaximum()))
            return;
        question->SetAnswer(pupil, answer);
        chip->SetPupilChanged();
        ShowScoreValue(chip);
        break;
    case CDataSet::Date:
        if (!EditDate(answer, key))
            return;
        question->SetAnswer(pupil, answer);
        chip->SetPupilChanged();
        ShowDateValue(chip);
        break;
    // The question itself moves through its options, so the local answer is not used here. Key R
    // steps forward like the right key, and D stores an empty answer.
    case CDataSet::FromList:
        if (code == kRepeatKey || key.IsRightKey())
            question->NextOption(pupil);
        else if (key.IsLeftKey())
            question->PreviousOption(pupil);
        else if (code == kDeleteKey)
            question->SetAnswer(pupil, QString());
        else
            question->SelectOption(pupil, digit);
        chip->SetPupilChanged();
        ShowListValue(chip);
        break;
    case CDataSet::YesNo:
    case CDataSet::TrueFalse: {
        const bool trueFalse = question->IsType(CDataSet::TrueFalse);
        const QString first = GetText(trueFalse ? 121 : 1623);
        const QString second = GetText(trueFalse ? 122 : 1624);
        // In English the initials of the two words stand for them too (Y/N, T/F on the keypad).
        const bool english = IsEnglish();
        // These are the digit keys that carry the letters on a telephone keypad: T on 8 and F on
        // 3, Y on 9 and N on 6. Digits 1 and 2 choose the first and second word in every language.
        const int firstInitial = trueFalse ? 8 : 9;
        const int secondInitial = trueFalse ? 3 : 6;
        if (key.IsLeftKey() || digit == 1 || (english && digit == firstInitial))
            answer = first;
        else if (key.IsRightKey() || digit == 2 || (english && digit == secondInitial))
            answer = second;
        else if (code == kDeleteKey)
            answer.clear();
        else if (code == kRepeatKey)
            answer = answer == first ? second : first;
        // A key that fits none of the cases stores the same answer again. Key R switches between
        // the words, and from an empty answer it gives the first.
        question->SetAnswer(pupil, answer);
        chip->SetPupilChanged();
        ShowChoiceValue(chip, trueFalse ? 0 : 1);
        break;
    }
    default:
        ShowDataEntry(chip);
        break;
    }
}

// --- result review ---

void CInterface_KV1::ShowReviewAnswer(CChip* chip, int number, QString answer, QString correct, int mark) {
    if (!chip)
        return;
    CKV1Message& m = m_message;
    m.Clear();
    m.Append(8);
    // The given answer forms the upper line, with one of two closing marks for mark 1 or 2 and
    // none for other values. The correct answer gets the lower line, and an empty one leaves that
    // line out.
    QString line = Marks({0x07, 0xBF, 0x20, 0x04}) + answer;
    if (mark == 1)
        line += Marks({0x07, 0xAE});
    else if (mark == 2)
        line += Marks({0x07, 0xAD});
    AppendEncodedText(m, line, 20, 2, 75, 19, true, -1);
    if (!correct.isEmpty())
        AppendEncodedText(m, Marks({0x07, 0xAE, 0x20, 0x04}) + correct, 20, 18, 75, 19, true, -1);
    // Numbers outside 1..999 are not printed, so a caller can pass 0 to leave the question number
    // off.
    if (number > 0 && number < 1000)
        AppendText(m, Marks({0x04}) + GetText(1617).left(1) + QString::number(number), 0, 18);
    SendScreen(chip->m_handset);
}

void CInterface_KV1::ShowReviewScore(CChip* chip, int correct, int wrong, int unanswered) {
    if (!chip)
        return;
    // Counts below 0 would draw bars backwards.
    correct = std::max(0, correct);
    wrong = std::max(0, wrong);
    unanswered = std::max(0, unanswered);
    // At least 1, so that a review without a single question does not divide by 0 and shows two
    // empty bars.
    const int total = std::max(1, correct + wrong + unanswered);
    // The bars share a length of 75 units starting at 15. Example: 12 correct, 5 wrong and 3
    // unanswered make a total of 20, so a is 45 and b is 18 after rounding down. The bars end at
    // 60 and 33, and their counts stand 2 further right. Unanswered questions have no bar of their
    // own but shorten the other two.
    const int a = correct * 75 / total;
    const int b = wrong * 75 / total;
    CKV1Message& m = m_message;
    m.Clear();
    AppendText(m, Marks({0x07, 0xAE}), 1, 3);
    AppendText(m, Marks({0x07, 0xAD}), 1, 19);
    m.Append({3, 15, 1, 30, 5, 15, 4, a + 15, 12, 5, 15, 20, b + 15, 28});
    AppendText(m, Marks({0x04}) + QString::number(correct), a + 17, 3);
    AppendText(m, Marks({0x04}) + QString::number(wrong), b + 17, 19);
    SendScreen(chip->m_handset);
}

void CInterface_KV1::ShowReviewChoice(CChip* chip, QString first, QString second) {
    if (!chip)
        return;
    CKV1Message& m = m_message;
    m.Clear();
    m.Append(8);
    AppendEncodedText(m, Marks({0x04}) + first, 19, 3, 75, 19, true, -1);
    AppendEncodedText(m, Marks({0x07, 0xBF, 0x20, 0x04}) + second, 5, 18, 75, 19, true, -1);
    SendScreen(chip->m_handset);
}

// --- the whole class ---

void CInterface_KV1::SignalAllHandsets(int on) {
    if (on) {
        PlaySignalPattern();
        return;
    }
    // Switching the signal off means sending the game's own screens again over the pattern.
    // Without a game there is nothing to put in its place, and the handsets are left as they are.
    if (CGame* game = GetListener())
        game->SendToHandsets();
}

void CInterface_KV1::RefreshAllHandsets(CDocument* document) {
    // The cast gives null for another kind of document and also for a null document, so both end
    // at the signal pattern. The game's screens are sent again only when the document is an
    // activity and a game is listening.
    auto* vote = dynamic_cast<CVoteDoc*>(document);
    CGame* game = GetListener();
    if (vote && vote->IsActivityDoc() && game) {
        game->SendToHandsets();
        return;
    }
    // A result review on these handsets, like any other document, shows the signal pattern.
    PlaySignalPattern();
}

void CInterface_KV1::RequestReactivation() {
    if (m_session)
        m_session->ReactivateReceivers();
}

QString CInterface_KV1::GetGameTitle(GameType gameType) {
    if (gameType == GameType::SelfPaced)
        return GetText(1721);
    // The text number is computed from the stored value of the type, so the values, their order
    // and the numbering of the texts have to stay in step. A type outside the ranges tested here
    // gets an empty title.
    if (gameType >= GameType::PublicPoll && gameType <= GameType::Pinball)
        return GetText(1900 + StoredValue(gameType));
    // 1911..1919 hold other texts: the later games have titles of their own from 1931 on.
    if (gameType >= GameType::PublicQuiz && gameType <= GameType::JoypadText)
        return GetText(1920 + StoredValue(gameType));
    return QString();
}
