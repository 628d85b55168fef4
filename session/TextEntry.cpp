// Handset text entry: the one keypad text editor every driver shares. A key press edits the text
// the caller passes and the text-entry state of the pupil's chip (word start, cursor, mode, the
// prediction's candidate and the symbol grid); the caller redraws the handset from that state.
//
// Letters come by multi-tap (a second press of the same key within a second steps through the
// key's letters in place) in three letter cases, or one press per letter in the predictive modes,
// where the dictionary turns the typed key sequence into a word. The numeric mode types digits.
// Receivers with cursor keys move the cursor and step through the dictionary's words with them.

#include "session/Interface.h"

#include "services/AppServices.h"
#include "services/CaseTables.h"
#include "session/Chip.h"
#include "session/Dictionary.h"

#include <algorithm>

namespace {

// Key codes of the keypad handsets.
constexpr int kModeKey = 1;
constexpr int kDeleteKey = 5;
constexpr int kPunctuationKey = 11;
constexpr int kKeyR = 15;
constexpr int kKeyX = 17;
constexpr int kDownKey = 10;
constexpr int kRightKey = 16;
constexpr int kLeftKey = 18;
constexpr int kUpKey = 19;
constexpr int kClearKey = 133;      // bit 7 + delete
constexpr int kSymbolGridKey = 139; // bit 7 + punctuation
// The keypad digits 2, 8, 4 and 6, which the serial receiver's records also use as arrows.
constexpr int kDigit2 = 9;
constexpr int kDigit8 = 7;
constexpr int kDigit4 = 13;
constexpr int kDigit6 = 3;

// Key letter text entries: the symbols of the numeric mode and the punctuation key's characters.
constexpr int kNumericSymbols = 0;
constexpr int kPunctuation = 11;

// A multi-tap press continues the letter before it when it comes within this many milliseconds.
constexpr uint32_t kMultiTapWindow = 1000;
// Frames the chip on the wall shows the new mode's name after the mode key.
constexpr int kModeLabelFrames = 75;

constexpr int kKeyTableSize = 20;

// The keys that type letters, by key code.
constexpr bool kLetterKeys[kKeyTableSize] = {false, false, true,  true,  true,  false, false,
                                             true,  true,  true,  false, true,  true,  true,
                                             false, false, false, false, false, false};
// The character each key types in the numeric mode, by key code; 0 for none.
constexpr char16_t kNumericChars[kKeyTableSize] = {0, 0,    u'9', u'6', u'3', 0, u'0', u'8', u'5', u'2',
                                                   0, u'.', u'7', u'4', u'1', 0, 0,    0,    0,    0};

bool IsLetterKey(int code) {
    return code >= 0 && code < kKeyTableSize && kLetterKeys[code];
}

QChar NumericChar(int code) {
    if (code < 0 || code >= kKeyTableSize)
        return QChar();
    return QChar(kNumericChars[code]);
}

bool IsUp(const CKeyCom& key) {
    return key.m_key == kUpKey || (key.m_digitsAsArrows && key.m_key == kDigit2);
}
bool IsDown(const CKeyCom& key) {
    return key.m_key == kDownKey || (key.m_digitsAsArrows && key.m_key == kDigit8);
}
bool IsLeft(const CKeyCom& key) {
    return key.m_key == kLeftKey || (key.m_digitsAsArrows && key.m_key == kDigit4);
}
bool IsRight(const CKeyCom& key) {
    return key.m_key == kRightKey || (key.m_digitsAsArrows && key.m_key == kDigit6);
}
bool IsDirection(const CKeyCom& key) {
    return IsUp(key) || IsDown(key) || IsLeft(key) || IsRight(key);
}

// The mode key on a keypad with cursor keys: every mode in turn, after the last the first.
TextEntryMode NextTextEntryMode(TextEntryMode mode) {
    switch (mode) {
    case TextEntryMode::SentenceCase:
        return TextEntryMode::LowerCase;
    case TextEntryMode::LowerCase:
        return TextEntryMode::UpperCase;
    case TextEntryMode::UpperCase:
        return TextEntryMode::Numeric;
    case TextEntryMode::Numeric:
        return TextEntryMode::PredictiveSentence;
    case TextEntryMode::PredictiveSentence:
        return TextEntryMode::PredictiveLower;
    case TextEntryMode::PredictiveLower:
        return TextEntryMode::PredictiveUpper;
    default:
        return TextEntryMode::SentenceCase;
    }
}

bool IsPredictiveTextOn() {
    return CAppServices::Instance().IsPredictiveTextOn();
}

// The character of the set that follows c (after the last comes the first); c itself when the set
// lacks it.
QChar NextInSet(const QString& set, QChar c) {
    const qsizetype at = set.indexOf(c);
    if (at < 0)
        return c;
    return set[(at + 1) % set.size()];
}

// The character before the cursor lies in the set (and is one; an empty set holds nothing).
bool CharBeforeCursorIn(const CChip* chip, const QString& text, const QString& set) {
    return chip->m_cursor > 0 && set.contains(text[chip->m_cursor - 1]);
}

// Word start and cursor go to the first space before the cursor, or to 0 without one.
void MoveToPreviousSpace(CChip* chip, const QString& text, int from) {
    int position = 0;
    for (int i = from - 1; i >= 0; --i) {
        if (text[i] == u' ') {
            position = i;
            break;
        }
    }
    chip->m_wordStart = chip->m_cursor = position;
}

// Word start and cursor go just past the first space at or after from, or to the end without one.
void MovePastNextSpace(CChip* chip, const QString& text, int from) {
    int position = int(text.size());
    for (int i = std::max(from, 0); i < text.size(); ++i) {
        if (text[i] == u' ') {
            position = i + 1;
            break;
        }
    }
    chip->m_wordStart = chip->m_cursor = position;
}

// The decimal text one above an all-digit text ("" counts as 0), without leading zeros. Counted on
// the digits themselves, so a number beyond the 32-bit range steps on instead of wrapping.
QString IncrementDigits(const QString& digits) {
    QString result = digits;
    while (result.size() > 1 && result[0] == u'0')
        result.remove(0, 1);
    if (result.isEmpty() || result == QStringLiteral("0"))
        return QStringLiteral("1");
    int i = int(result.size()) - 1;
    while (i >= 0 && result[i] == u'9') {
        result[i] = u'0';
        --i;
    }
    if (i < 0)
        result.prepend(u'1');
    else
        result[i] = QChar(result[i].unicode() + 1);
    return result;
}

// The numeric mode's cursor keys (receivers with cursor keys only).
void NumericCursorKey(const CKeyCom& key, QString& text, CChip* chip) {
    if (IsLeft(key)) {
        if (chip->m_cursor > 0)
            --chip->m_cursor;
    } else if (IsRight(key)) {
        if (chip->m_cursor >= text.size()) {
            // Moving on past the end opens a space, unless the text is full.
            if (text.size() >= CInterface::kMaxTypedText)
                return;
            text.append(u' ');
        }
        ++chip->m_cursor;
    } else if (IsUp(key)) {
        MoveToPreviousSpace(chip, text, chip->m_cursor);
    } else if (IsDown(key)) {
        MovePastNextSpace(chip, text, chip->m_cursor);
    } else {
        return;
    }
    chip->m_wordStart = chip->m_cursor;
}

// The text modes' cursor keys on receivers that have them.
void TextCursorKey(const CKeyCom& key, QString& text, CChip* chip, TextEntryMode mode) {
    if (!IsPredictiveMode(mode)) {
        if (IsLeft(key)) {
            if (chip->m_cursor > 0)
                --chip->m_cursor;
            chip->m_wordStart = chip->m_cursor;
        } else if (IsRight(key)) {
            if (chip->m_cursor < text.size())
                ++chip->m_cursor;
            chip->m_wordStart = chip->m_cursor;
        } else if (IsUp(key)) {
            MoveToPreviousSpace(chip, text, chip->m_cursor);
        } else if (IsDown(key)) {
            MovePastNextSpace(chip, text, chip->m_cursor);
        }
        return;
    }
    if (IsLeft(key)) {
        // Leaving a word being composed accepts it; a second press steps back one character.
        if (chip->m_cursor != chip->m_wordStart) {
            chip->m_cursor = chip->m_wordStart;
        } else if (chip->m_cursor > 0) {
            --chip->m_cursor;
            chip->m_wordStart = chip->m_cursor;
        }
    } else if (IsRight(key)) {
        if (chip->m_cursor == chip->m_wordStart && chip->m_cursor < text.size()) {
            ++chip->m_cursor;
            chip->m_wordStart = chip->m_cursor;
        } else {
            chip->m_wordStart = chip->m_cursor;
        }
    }
    if (chip->m_wordStart != chip->m_cursor) {
        // Up and down step through the dictionary's words for the open word.
        if (IsDown(key))
            CInterface::ApplyPrediction(chip, text, +1, mode);
        else if (IsUp(key))
            CInterface::ApplyPrediction(chip, text, -1, mode);
    } else if (IsUp(key)) {
        MoveToPreviousSpace(chip, text, chip->m_wordStart);
    } else if (IsDown(key)) {
        MovePastNextSpace(chip, text, chip->m_wordStart);
    }
}

// A key while the symbol grid is open: the arrows move the selection and scroll the two-row
// window with it; X picks the symbol; X, the punctuation key and the mode key close the grid.
void SymbolGridKey(const CKeyCom& key, QString& text, CChip* chip) {
    constexpr int kLastIndex = CInterface::kSymbolColumns * CInterface::kSymbolRows - 1;
    constexpr int kLastRow = CInterface::kSymbolRows - 1;
    int& index = chip->m_symbolIndex;
    int& top = chip->m_symbolTop;
    index = std::clamp(index, 0, kLastIndex);
    top = std::clamp(top, 0, kLastRow - 1);
    auto scrollTo = [&top](int row) {
        if (row < top)
            top = row;
        else if (row > top + 1)
            top = row - 1;
    };
    if (IsUp(key) && index / CInterface::kSymbolColumns > 0) {
        index -= CInterface::kSymbolColumns;
        scrollTo(index / CInterface::kSymbolColumns);
    }
    if (IsDown(key) && index / CInterface::kSymbolColumns < kLastRow) {
        index += CInterface::kSymbolColumns;
        scrollTo(index / CInterface::kSymbolColumns);
    }
    if (IsLeft(key) && index > 0) {
        --index;
        scrollTo(index / CInterface::kSymbolColumns);
    }
    if (IsRight(key) && index < kLastIndex) {
        ++index;
        scrollTo(index / CInterface::kSymbolColumns);
    }
    if (key.m_key == kKeyX) {
        // A full text keeps the grid open: the key is refused whole.
        if (!CInterface::InsertTextChar(text, chip, CInterface::GetSymbolGrid()[index],
                                        TextEntryMode::LowerCase))
            return;
        chip->m_wordStart = chip->m_cursor;
    }
    if (key.m_key == kKeyX || key.m_key == kPunctuationKey || key.m_key == kModeKey)
        top = -1;
}

// A key in the numeric mode.
void NumericKey(CInterface& driver, const CKeyCom& key, QString& text, CChip* chip) {
    const int code = key.m_key;
    if (CKeyCom::GetHighDigit(code) == 0) {
        // A zero held down becomes a space.
        if (chip->m_cursor > 0 && text[chip->m_cursor - 1] == u'0')
            text[chip->m_cursor - 1] = u' ';
        return;
    }
    const QString& symbols = driver.GetKeyLetterText(kNumericSymbols);
    if ((code == kKeyR || code == kPunctuationKey) && CharBeforeCursorIn(chip, text, symbols)) {
        text[chip->m_cursor - 1] = NextInSet(symbols, text[chip->m_cursor - 1]);
        return;
    }
    if (code == kKeyR) {
        // R counts an all-digit text up by one.
        if (CInterface::IsAllDigits(text)) {
            const QString next = IncrementDigits(text);
            if (next.size() > CInterface::kMaxTypedText)
                return;
            text = next;
            chip->m_wordStart = chip->m_cursor = int(text.size());
        }
        return;
    }
    const QChar digit = NumericChar(code);
    if (!digit.isNull()) {
        if (text.size() >= CInterface::kMaxTypedText)
            return;
        text.insert(chip->m_cursor, digit);
        ++chip->m_cursor;
        chip->m_wordStart = chip->m_cursor;
    }
    if (driver.HasCursorKeys())
        NumericCursorKey(key, text, chip);
}

// A key of the text modes that is not a cursor move: multi-tap or predictive letters, spaces,
// digits held down and punctuation.
void LetterKey(CInterface& driver, const CKeyCom& key, QString& text, CChip* chip, TextEntryMode mode) {
    const int code = key.m_key;
    const bool predictive = IsPredictiveMode(mode);
    // The letter just typed, while a press of its key may still step it on.
    QChar previous;
    const bool hasPrevious = chip->m_wordStart >= 0 && chip->m_wordStart < text.size() &&
                             chip->m_responseInterval < kMultiTapWindow;
    if (hasPrevious)
        previous = text[chip->m_wordStart];

    const QString& punctuation = driver.GetKeyLetterText(kPunctuation);
    if ((code == kKeyR || code == kPunctuationKey) && chip->m_cursor > 0 && !text.isEmpty() &&
        text[chip->m_cursor - 1] != u' ' && punctuation.contains(text[chip->m_cursor - 1])) {
        text[chip->m_cursor - 1] = NextInSet(punctuation, text[chip->m_cursor - 1]);
        return;
    }
    if (code == 6 || code == 14) {
        // The keys 0 and 1 type a space.
        if (CInterface::InsertTextChar(text, chip, u' ', TextEntryMode::LowerCase))
            chip->m_wordStart = chip->m_cursor;
        return;
    }
    if (const int digit = CKeyCom::GetHighDigit(code); digit >= 0) {
        // A digit key held down puts its digit in place of the letter it typed.
        if (chip->m_cursor == 0 && text.size() >= CInterface::kMaxTypedText)
            return;
        if (chip->m_cursor > 0) {
            text.remove(chip->m_cursor - 1, 1);
            --chip->m_cursor;
        }
        CInterface::InsertTextChar(text, chip, QChar(u'0' + digit), mode);
        chip->m_wordStart = chip->m_cursor;
        return;
    }
    if (IsLetterKey(code)) {
        const QString& letters = driver.GetKeyLetterText(code);
        if (letters.isEmpty())
            return;
        if (predictive) {
            if (text.size() >= CInterface::kMaxTypedText)
                return;
            text.insert(chip->m_cursor, letters[0]);
            chip->m_cursor = std::min(chip->m_cursor + 1, int(text.size()));
            CInterface::StartPrediction(chip, text, mode);
            return;
        }
        bool stepped = false;
        if (hasPrevious) {
            const QChar lower = ToLowerChar(previous);
            for (qsizetype i = 0; i < letters.size(); ++i) {
                if (letters[i] != lower)
                    continue;
                const QChar next = letters[(i + 1) % letters.size()];
                text[chip->m_wordStart] = IsUpperChar(previous) ? ToUpperChar(next) : next;
                stepped = true;
            }
        }
        if (!stepped)
            CInterface::InsertTextChar(text, chip, letters[0], mode);
        return;
    }
    if (predictive && code == kKeyR)
        CInterface::ApplyPrediction(chip, text, +1, mode);
}

} // namespace

const QString& CInterface::GetSymbolGrid() {
    static const QString kSymbols = QString::fromUtf16(u"\u00A0.,():;'"
                                                       u"=+-\u00D7\u00F7\u00B1<>"
                                                       u"#&*\"~^_%"
                                                       u"?\u00BF!\u00A1\u00A3$\u20AC\u00A5"
                                                       u"[]/\\{|}@"
                                                       u"\u00B9\u00B2\u00B3\u00B5\u00BC\u00BD\u00BE\u00B0");
    return kSymbols;
}

bool CInterface::IsAllDigits(const QString& text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

void CInterface::ClampTextCursor(CChip* chip, const QString& text) {
    const int length = int(text.size());
    chip->m_wordStart = std::clamp(chip->m_wordStart, 0, length);
    chip->m_cursor = std::clamp(chip->m_cursor, 0, length);
    if (chip->m_cursor < chip->m_wordStart)
        chip->m_cursor = chip->m_wordStart;
}

bool CInterface::InsertTextChar(QString& text, CChip* chip, QChar character, TextEntryMode caseMode) {
    if (text.size() >= kMaxTypedText)
        return false;
    if (caseMode == TextEntryMode::UpperCase) {
        character = ToUpperChar(character);
    } else if (caseMode == TextEntryMode::SentenceCase) {
        // The end of the text decides, wherever the cursor stands.
        const qsizetype n = text.size();
        const bool sentenceStart =
            text.isEmpty() || (n > 2 && text[n - 1] == u' ' && QStringView(u"!.?").contains(text[n - 2]));
        if (sentenceStart)
            character = ToUpperChar(character);
    }
    if (chip->m_cursor < text.size()) {
        text.insert(chip->m_cursor, character);
        ++chip->m_cursor;
    } else {
        text.append(character);
        chip->m_cursor = int(text.size());
    }
    chip->m_wordStart = std::max(chip->m_cursor - 1, 0);
    return true;
}

void CInterface::StartPrediction(CChip* chip, QString& text, TextEntryMode mode) {
    chip->m_candidateIndex = 0;
    ApplyPrediction(chip, text, 0, mode);
}

void CInterface::ApplyPrediction(CChip* chip, QString& text, int direction, TextEntryMode mode) {
    if (chip->m_cursor <= 0 || chip->m_cursor > text.size() || text[chip->m_cursor - 1] == u' ')
        return;
    const QChar last = text[chip->m_cursor - 1];
    const bool wordMark = last == u'\'' || last == u'.';
    // Anything but a letter, an apostrophe or a full stop stands as a word of its own.
    if (!last.isLetter() && !wordMark)
        chip->m_wordStart = chip->m_cursor - 1;
    if (chip->m_wordStart < 0 || chip->m_wordStart >= chip->m_cursor)
        return;

    const int start = chip->m_wordStart;
    const int length = chip->m_cursor - start;
    const QString sequence = WordToKeypadDigits(text.mid(start, length));
    QString answer;
    int result = CDictionary::kNoWord;
    if (const CDictionary* dictionary = CAppServices::Instance().GetDictionary())
        result = dictionary->Lookup(sequence, answer, chip->m_candidateIndex, direction);
    // The answer replaces the word in place, so it must be exactly as long.
    if (result != CDictionary::kNoWord && answer.size() != length)
        result = CDictionary::kNoWord;

    if (result != CDictionary::kNoWord) {
        text.replace(start, length, answer);
        if (result == CDictionary::kWrapped)
            chip->m_changeBlink = 1;
    } else if (wordMark) {
        // No word ends in it: a new word begins after it.
        chip->m_wordStart = chip->m_cursor;
    } else if (!text.isEmpty()) {
        // No word fits the keys: the letter is refused and the chip blinks.
        text.remove(chip->m_cursor - 1, 1);
        --chip->m_cursor;
        chip->m_changeBlink = 1;
    }

    if (mode == TextEntryMode::ChipsOwn)
        mode = chip->m_textMode;
    const int wordStart = std::max(chip->m_wordStart, 0);
    if (mode == TextEntryMode::PredictiveSentence) {
        const bool sentenceStart =
            wordStart == 0 || (wordStart >= 2 && text[wordStart - 2] == u'.' && text[wordStart - 1] == u' ');
        if (wordStart < text.size() && sentenceStart)
            text[wordStart] = ToUpperChar(text[wordStart]);
    } else if (mode == TextEntryMode::PredictiveUpper) {
        const int end = std::min(chip->m_cursor, int(text.size()) - 1);
        for (int i = wordStart; i <= end; ++i)
            text[i] = ToUpperChar(text[i]);
    }
}

void CInterface::HandleTextKey(const CKeyCom& key, QString& text, CChip* chip, TextEntryMode mode) {
    if (!chip)
        return;
    ClampTextCursor(chip, text);
    const int code = key.m_key;

    if (mode == TextEntryMode::ChipsOwn && code == kModeKey) {
        TextEntryMode& chipMode = chip->m_textMode;
        if (HasCursorKeys()) {
            chipMode = NextTextEntryMode(chipMode);
            if (IsPredictiveMode(chipMode) && !IsPredictiveTextOn())
                chipMode = TextEntryMode::SentenceCase;
            chip->m_modeShown = 1;
        } else {
            // Keypads without cursor keys cycle through sentence case, predictive and numbers.
            if (chipMode == TextEntryMode::PredictiveSentence)
                chipMode = TextEntryMode::Numeric;
            else if (chipMode == TextEntryMode::Numeric)
                chipMode = TextEntryMode::SentenceCase;
            else
                chipMode = TextEntryMode::PredictiveSentence;
            chip->m_modeLabelCountdown = kModeLabelFrames;
        }
        ClampTextCursor(chip, text);
        return;
    }
    if (mode == TextEntryMode::ChipsOwn)
        mode = chip->m_textMode;
    chip->m_modeShown = 0;

    if (code == kClearKey) {
        text.clear();
        chip->m_wordStart = chip->m_cursor = 0;
        return;
    }
    const bool predictive = IsPredictiveMode(mode);

    if (code == kDeleteKey) {
        if (!text.isEmpty() && chip->m_cursor > 0) {
            text.remove(chip->m_cursor - 1, 1);
            --chip->m_cursor;
        }
        if (!predictive || chip->m_wordStart > chip->m_cursor)
            chip->m_wordStart = chip->m_cursor;
    } else if (chip->m_symbolTop >= 0) {
        SymbolGridKey(key, text, chip);
    } else if (code == kSymbolGridKey) {
        // Punctuation typed on the way to the grid is taken back.
        if (CharBeforeCursorIn(chip, text, GetKeyLetterText(kPunctuation))) {
            text.remove(chip->m_cursor - 1, 1);
            --chip->m_cursor;
            chip->m_wordStart = chip->m_cursor;
        }
        chip->m_symbolIndex = 0;
        chip->m_symbolTop = 0;
    } else if (code == kKeyX) {
        // Finishing the text is the caller's.
    } else if (mode == TextEntryMode::Numeric) {
        NumericKey(*this, key, text, chip);
    } else if (HasCursorKeys() && IsDirection(key)) {
        TextCursorKey(key, text, chip, mode);
    } else {
        LetterKey(*this, key, text, chip, mode);
    }
    ClampTextCursor(chip, text);
}
