// Handset text entry, driven key by key through HandleTextKey with the key records a receiver
// queues, on a driver that loads its key letter texts from the language, with the test clock
// standing in for the time between presses.

#include "services/AppServices.h"
#include "services/Translation.h"
#include "session/Chip.h"
#include "session/Dictionary.h"
#include "session/Interface.h"
#include "support/FakeClock.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <initializer_list>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace {

// Key codes of the keypad handsets.
enum : int {
    kMode = 1,
    kWxyz = 2, // digit 9
    kMno = 3,  // digit 6
    kDef = 4,  // digit 3
    kDelete = 5,
    kZero = 6,
    kTuv = 7, // digit 8
    kJkl = 8, // digit 5
    kAbc = 9, // digit 2
    kDown = 10,
    kPunct = 11,
    kPqrs = 12, // digit 7
    kGhi = 13,  // digit 4
    kOne = 14,
    kR = 15,
    kRight = 16,
    kX = 17,
    kLeft = 18,
    kUp = 19,
    kClear = 133,
    kGrid = 139,
};

// The language's key letter texts as this test's language words them.
const QString kPunctuationText = QStringLiteral(".,?!'-1");
const QString kNumericSymbolText = QStringLiteral("+-*/");

// Just enough of an application: a language with the key letter texts, the predictive-text
// switch and a dictionary loaded from a word list of the test's own texting folder.
class TextEntryServices : public CAppServices {
public:
    TextEntryServices() {
        m_translation.Reset();
        m_translation.SetCode(QStringLiteral("eng"));
        const std::pair<int, QString> texts[] = {
            {400, "abc2"},  {401, "def3"}, {402, "ghi4"},  {403, "jkl5"},           {404, "mno6"},
            {405, "pqrs7"}, {406, "tuv8"}, {407, "wxyz9"}, {408, kPunctuationText}, {411, kNumericSymbolText},
        };
        for (const auto& [id, text] : texts)
            m_translation.SetText(id, text);
    }

    // Writes the words as a word file of a texting folder of its own and loads it the way the
    // application does.
    void LoadWords(const QByteArray& words) {
        ASSERT_TRUE(m_data.isValid());
        ASSERT_TRUE(QDir(m_data.path()).mkpath(QStringLiteral("texting")));
        QFile file(m_data.path() + QStringLiteral("/texting/eng-test.dic"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(words);
        file.close();
        const QByteArray savedData = qgetenv("ZEPHKORA_DATA_DIR");
        qputenv("ZEPHKORA_DATA_DIR", QFile::encodeName(m_data.path()));
        m_predictiveOn = true;
        m_name = QStringLiteral("eng-test");
        m_dictionary.Initialise();
        if (savedData.isEmpty())
            qunsetenv("ZEPHKORA_DATA_DIR");
        else
            qputenv("ZEPHKORA_DATA_DIR", savedData);
        ASSERT_GT(m_dictionary.GetWordCount(), 0);
    }

    void WriteLog(const QString&, LogStart) override {}
    void WriteLogOnce(const QString&) override {}
    void PlaySound(int, int, int, int) override {}
    bool PlaySoundFile(const QString&, QString*) override { return false; }
    QString GetTempFolder() const override { return QDir::tempPath() + '/'; }
    const CTranslation& GetTranslation() const override { return m_translation; }
    bool IsPredictiveTextOn() const override { return m_predictiveOn; }
    void SetPredictiveTextOn(bool on) override { m_predictiveOn = on; }
    QString GetDictionaryName() const override { return m_name; }
    CDictionary* GetDictionary() override { return &m_dictionary; }

    bool m_predictiveOn = false;

private:
    CTranslation m_translation;
    const InstalledSlot<CAppServices>::Installer m_installed{*this};
    QString m_name;
    CDictionary m_dictionary;
    QTemporaryDir m_data;
};

// A driver with the base's text entry; with or without cursor keys as the receiver models are.
class TextEntryDriver : public CInterface {
public:
    explicit TextEntryDriver(bool cursorKeys = true) : m_cursorKeys(cursorKeys) { InitialiseBase(nullptr); }
    int HasCursorKeys() override { return m_cursorKeys ? 1 : 0; }

private:
    bool m_cursorKeys;
};

class TextEntryTest : public ::testing::Test {
protected:
    TextEntryTest() { m_chip.m_handset = 7; }

    // One key press as a receiver hands it on: the chip's response clock is stamped with the
    // time since its previous key, then the text entry sees the key.
    void Press(int code, TextEntryMode mode = TextEntryMode::ChipsOwn, bool digitsAsArrows = false) {
        CKeyCom key;
        key.m_key = BYTE(code);
        key.m_handset = BYTE(m_chip.m_handset);
        key.m_digitsAsArrows = digitsAsArrows ? 1 : 0;
        const uint32_t now = m_clock.ticks;
        m_chip.m_responseInterval = now - m_chip.m_lastKeyTick;
        m_chip.m_lastKeyTick = now;
        m_driver->HandleTextKey(key, m_text, &m_chip, mode);
    }
    void PressAll(std::initializer_list<int> codes, TextEntryMode mode = TextEntryMode::ChipsOwn) {
        for (int code : codes) {
            Press(code, mode);
            m_clock.ticks += 100;
        }
    }
    // The text with the cursor at its end, as a pupil leaves it after typing.
    void SetText(const QString& text) {
        m_text = text;
        m_chip.m_cursor = m_chip.m_wordStart = int(text.size());
    }
    void UseKeypadWithoutCursorKeys() { m_driver = &m_keypadOnly; }

    FakeClock m_clock;
    TextEntryServices m_services;
    TextEntryDriver m_withCursorKeys{true};
    TextEntryDriver m_keypadOnly{false};
    CInterface* m_driver = &m_withCursorKeys;
    CChip m_chip;
    QString m_text;
};

TEST_F(TextEntryTest, ModeKeyOnAKeypadWithoutCursorKeysCyclesSentencePredictiveAndNumbers) {
    UseKeypadWithoutCursorKeys();
    SetText(QStringLiteral("abc"));
    m_chip.m_textMode = TextEntryMode::LowerCase;
    for (TextEntryMode expected : {TextEntryMode::PredictiveSentence, TextEntryMode::Numeric,
                                   TextEntryMode::SentenceCase, TextEntryMode::PredictiveSentence}) {
        m_chip.m_modeLabelCountdown = 0;
        Press(kMode);
        EXPECT_EQ(m_chip.m_textMode, expected);
        EXPECT_EQ(m_chip.m_modeLabelCountdown, 75);
        EXPECT_EQ(m_chip.m_modeShown, 0);
    }
    EXPECT_EQ(m_text, "abc");
}

TEST_F(TextEntryTest, ModeKeyWithCursorKeysStepsThroughEveryModeAndSkipsPredictionWhenOff) {
    m_services.m_predictiveOn = true;
    m_chip.m_textMode = TextEntryMode::SentenceCase;
    for (TextEntryMode expected : {TextEntryMode::LowerCase, TextEntryMode::UpperCase, TextEntryMode::Numeric,
                                   TextEntryMode::PredictiveSentence, TextEntryMode::PredictiveLower,
                                   TextEntryMode::PredictiveUpper, TextEntryMode::SentenceCase}) {
        Press(kMode);
        EXPECT_EQ(m_chip.m_textMode, expected);
        EXPECT_EQ(m_chip.m_modeShown, 1);
    }
    m_services.m_predictiveOn = false;
    m_chip.m_textMode = TextEntryMode::Numeric;
    Press(kMode);
    EXPECT_EQ(m_chip.m_textMode, TextEntryMode::SentenceCase);
    // A fixed mode from the caller leaves the chip's mode alone; any other key clears the flag.
    Press(kMode, TextEntryMode::LowerCase);
    EXPECT_EQ(m_chip.m_textMode, TextEntryMode::SentenceCase);
    EXPECT_EQ(m_chip.m_modeShown, 0);
}

TEST_F(TextEntryTest, MultiTapStepsThroughAKeysLettersWithinASecond) {
    const struct {
        TextEntryMode mode;
        const char* start;
        std::initializer_list<uint32_t> gaps; // ms before each press of the abc key
        const char* expected;
    } cases[] = {
        {TextEntryMode::LowerCase, "", {0, 100}, "b"},
        {TextEntryMode::LowerCase, "", {0, 999}, "b"},
        {TextEntryMode::LowerCase, "", {0, 1000}, "aa"},
        {TextEntryMode::LowerCase, "", {0, 100, 100, 100, 100}, "a"}, // a b c 2 and round again
        {TextEntryMode::LowerCase, "", {0, 100, 100, 100}, "2"},
        {TextEntryMode::SentenceCase, "", {0, 100}, "B"},
        {TextEntryMode::SentenceCase, "", {0, 100, 100}, "C"},
        {TextEntryMode::UpperCase, "x", {0, 100}, "xB"},
        {TextEntryMode::LowerCase, "x", {0, 100}, "xb"},
    };
    for (const auto& c : cases) {
        SetText(QString::fromLatin1(c.start));
        m_chip.m_lastKeyTick = m_clock.ticks - 5000;
        for (uint32_t gap : c.gaps) {
            m_clock.ticks += gap;
            Press(kAbc, c.mode);
        }
        EXPECT_EQ(m_text, QString::fromLatin1(c.expected)) << "mode " << int(c.mode) << " from " << c.start;
        EXPECT_EQ(m_chip.m_cursor, m_text.size());
    }
}

TEST_F(TextEntryTest, AnotherKeyStartsANewLetterAtOnce) {
    SetText(QString());
    PressAll({kAbc, kDef, kDef, kAbc}, TextEntryMode::LowerCase);
    EXPECT_EQ(m_text, "aea");
}

TEST_F(TextEntryTest, SentenceCaseCapitalisesAfterAFullStopAndASpaceOnlyPastTwoCharacters) {
    const struct {
        const char* start;
        const char* expected;
    } cases[] = {
        {"", "A"},     {"ab. ", "ab. A"}, {"ab! ", "ab! A"}, {"ab? ", "ab? A"},
        {". ", ". a"}, {"ab.", "ab.a"},   {"ab, ", "ab, a"}, {"ab ", "ab a"},
    };
    for (const auto& c : cases) {
        SetText(QString::fromLatin1(c.start));
        m_clock.ticks += 2000;
        Press(kAbc, TextEntryMode::SentenceCase);
        EXPECT_EQ(m_text, QString::fromLatin1(c.expected)) << c.start;
    }
    // The end of the text decides, wherever the cursor stands.
    SetText(QStringLiteral("ab. x"));
    m_chip.m_cursor = m_chip.m_wordStart = 4;
    m_clock.ticks += 2000;
    Press(kAbc, TextEntryMode::SentenceCase);
    EXPECT_EQ(m_text, "ab. ax");
}

TEST_F(TextEntryTest, NumericModeTypesDigitsAndCountsUp) {
    const struct {
        const char* start;
        int key;
        const char* expected;
    } cases[] = {
        {"41", kR, "42"},
        {"", kR, "1"},
        {"199", kR, "200"},
        {"007", kR, "8"},
        // Beyond the 32-bit range the count goes on instead of wrapping.
        {"2147483647", kR, "2147483648"},
        {"99999999999", kR, "100000000000"},
        {"4a", kR, "4a"},
        {"4+", kR, "4-"},
        {"4/", kPunct, "4+"},
        {"4", kPunct, "4."},
        {"4", kAbc, "42"},
        {"4", kGhi, "44"},
        {"4", kZero, "40"},
        {"4", kOne, "41"},
        {"40", 134, "4 "},
        {"41", 134, "41"},
        {"41", 137, "41"},
        {"41", kDelete, "4"},
        {"41", kClear, ""},
    };
    for (const auto& c : cases) {
        SetText(QString::fromLatin1(c.start));
        Press(c.key, TextEntryMode::Numeric);
        EXPECT_EQ(m_text, QString::fromLatin1(c.expected)) << c.start << " key " << c.key;
        EXPECT_EQ(m_chip.m_cursor, m_text.size()) << c.start << " key " << c.key;
    }
}

TEST_F(TextEntryTest, NumericModeMovesTheCursorByCharactersAndSpaces) {
    SetText(QStringLiteral("12 34 56"));
    m_chip.m_cursor = m_chip.m_wordStart = 4;
    Press(kUp, TextEntryMode::Numeric);
    EXPECT_EQ(m_chip.m_cursor, 2);
    Press(kDown, TextEntryMode::Numeric);
    EXPECT_EQ(m_chip.m_cursor, 3);
    Press(kDown, TextEntryMode::Numeric);
    EXPECT_EQ(m_chip.m_cursor, 6);
    Press(kDown, TextEntryMode::Numeric);
    EXPECT_EQ(m_chip.m_cursor, 8);
    // Right at the end opens a space to type the next number into.
    Press(kRight, TextEntryMode::Numeric);
    EXPECT_EQ(m_text, "12 34 56 ");
    EXPECT_EQ(m_chip.m_cursor, 9);
    Press(kLeft, TextEntryMode::Numeric);
    Press(kAbc, TextEntryMode::Numeric);
    EXPECT_EQ(m_text, "12 34 562 ");
    EXPECT_EQ(m_chip.m_wordStart, m_chip.m_cursor);
    // A keypad without cursor keys types nothing for them.
    UseKeypadWithoutCursorKeys();
    const QString before = m_text;
    Press(kRight, TextEntryMode::Numeric);
    Press(kLeft, TextEntryMode::Numeric);
    EXPECT_EQ(m_text, before);
    EXPECT_EQ(m_chip.m_cursor, 9);
}

TEST_F(TextEntryTest, TextModesCyclePunctuationAndTypeSpacesAndHeldDigits) {
    SetText(QStringLiteral("hi"));
    Press(kPunct, TextEntryMode::LowerCase);
    EXPECT_EQ(m_text, "hi.");
    m_clock.ticks += 5000;
    Press(kR, TextEntryMode::LowerCase);
    EXPECT_EQ(m_text, "hi,");
    Press(kPunct, TextEntryMode::LowerCase);
    EXPECT_EQ(m_text, "hi?");
    Press(kOne, TextEntryMode::LowerCase);
    EXPECT_EQ(m_text, "hi? ");
    EXPECT_EQ(m_chip.m_wordStart, 4);
    // R after a space does not reach back past it.
    Press(kR, TextEntryMode::LowerCase);
    EXPECT_EQ(m_text, "hi? ");
    Press(kDelete, TextEntryMode::LowerCase);
    Press(kDelete, TextEntryMode::LowerCase);
    EXPECT_EQ(m_text, "hi");
    EXPECT_EQ(m_chip.m_cursor, 2);
    EXPECT_EQ(m_chip.m_wordStart, 2);
}

TEST_F(TextEntryTest, HeldDigitKeysPutTheirDigitInPlaceOfTheLetter) {
    const struct {
        int code;
        char digit;
    } cases[] = {{134, '0'}, {142, '1'}, {137, '2'}, {132, '3'}, {141, '4'},
                 {136, '5'}, {131, '6'}, {140, '7'}, {135, '8'}, {130, '9'}};
    for (const auto& c : cases) {
        EXPECT_EQ(CKeyCom::GetHighDigit(c.code), c.digit - '0') << c.code;
        SetText(QStringLiteral("ab"));
        Press(c.code, TextEntryMode::LowerCase);
        EXPECT_EQ(m_text, QStringLiteral("a") + QLatin1Char(c.digit)) << c.code;
        EXPECT_EQ(m_chip.m_cursor, 2);
        EXPECT_EQ(m_chip.m_wordStart, 2);
    }
    for (int other : {128, 129, 133, 138, 139, 143, 255, 0, 6})
        EXPECT_EQ(CKeyCom::GetHighDigit(other), -1) << other;
    // At the start of the text there is no letter to replace.
    SetText(QStringLiteral("ab"));
    m_chip.m_cursor = m_chip.m_wordStart = 0;
    Press(130, TextEntryMode::LowerCase);
    EXPECT_EQ(m_text, "9ab");
}

TEST_F(TextEntryTest, TheGridKeyTakesBackPunctuationAndOpensAtTheFirstSymbol) {
    SetText(QStringLiteral("ab,"));
    m_chip.m_symbolIndex = 30;
    Press(kGrid, TextEntryMode::LowerCase);
    EXPECT_EQ(m_text, "ab");
    EXPECT_EQ(m_chip.m_cursor, 2);
    EXPECT_EQ(m_chip.m_symbolIndex, 0);
    EXPECT_EQ(m_chip.m_symbolTop, 0);

    SetText(QStringLiteral("ab"));
    m_chip.m_symbolTop = -1;
    Press(kGrid, TextEntryMode::LowerCase);
    EXPECT_EQ(m_text, "ab");
    EXPECT_EQ(m_chip.m_symbolTop, 0);
    // X picks the no-break space, the first symbol, and closes the grid.
    Press(kX, TextEntryMode::LowerCase);
    EXPECT_EQ(m_text, QStringLiteral("ab") + QChar(0x00A0));
    EXPECT_EQ(m_chip.m_symbolTop, -1);
    EXPECT_EQ(m_chip.m_wordStart, 3);
}

TEST_F(TextEntryTest, GridMovesStopAtItsEdgesAndScrollTheTwoRowWindow) {
    const struct {
        int index, top, key, expectedIndex, expectedTop;
    } cases[] = {
        {41, 4, kDown, 41, 4}, {3, 0, kUp, 3, 0},      {47, 4, kRight, 47, 4}, {0, 0, kLeft, 0, 0},
        {16, 2, kLeft, 15, 1}, {15, 0, kRight, 16, 1}, {8, 0, kDown, 16, 1},   {16, 2, kUp, 8, 1},
        {17, 1, kUp, 9, 1},    {9, 0, kDown, 17, 1},   {40, 4, kUp, 32, 4},    {39, 3, kRight, 40, 4},
    };
    for (const auto& c : cases) {
        SetText(QStringLiteral("ab"));
        m_chip.m_symbolIndex = c.index;
        m_chip.m_symbolTop = c.top;
        Press(c.key, TextEntryMode::LowerCase);
        EXPECT_EQ(m_chip.m_symbolIndex, c.expectedIndex) << c.index << " key " << c.key;
        EXPECT_EQ(m_chip.m_symbolTop, c.expectedTop) << c.index << " key " << c.key;
        EXPECT_EQ(m_text, "ab");
    }
}

TEST_F(TextEntryTest, DigitsActAsGridArrowsOnlyInRecordsThatSaySo) {
    UseKeypadWithoutCursorKeys();
    SetText(QString());
    m_chip.m_symbolIndex = 9;
    m_chip.m_symbolTop = 0;
    const struct {
        int key, expectedIndex;
    } moves[] = {{kTuv, 17}, {kAbc, 9}, {kGhi, 8}, {kMno, 9}}; // the digits 8, 2, 4, 6
    for (const auto& m : moves) {
        Press(m.key, TextEntryMode::LowerCase, true);
        EXPECT_EQ(m_chip.m_symbolIndex, m.expectedIndex) << m.key;
    }
    Press(kTuv, TextEntryMode::LowerCase, false);
    EXPECT_EQ(m_chip.m_symbolIndex, 9);
    EXPECT_TRUE(m_text.isEmpty());
    // The punctuation key closes the grid without picking.
    Press(kPunct, TextEntryMode::LowerCase);
    EXPECT_EQ(m_chip.m_symbolTop, -1);
    EXPECT_TRUE(m_text.isEmpty());
}

TEST_F(TextEntryTest, OnlyTheModeKeyWithTheChipsModeKeepsTheGridOpen) {
    SetText(QStringLiteral("ab"));
    m_chip.m_symbolIndex = 5;
    m_chip.m_symbolTop = 0;
    m_chip.m_textMode = TextEntryMode::LowerCase;
    Press(kMode);
    EXPECT_EQ(m_chip.m_symbolTop, 0);
    EXPECT_EQ(m_chip.m_textMode, TextEntryMode::UpperCase);
    Press(kAbc);
    EXPECT_EQ(m_text, "ab");
    Press(kMode, TextEntryMode::UpperCase);
    EXPECT_EQ(m_chip.m_symbolTop, -1);
    EXPECT_EQ(m_text, "ab");
}

TEST_F(TextEntryTest, XOutsideTheGridIsLeftToTheCaller) {
    for (TextEntryMode mode :
         {TextEntryMode::SentenceCase, TextEntryMode::Numeric, TextEntryMode::PredictiveLower}) {
        SetText(QStringLiteral("ab c"));
        m_chip.m_cursor = 3;
        m_chip.m_wordStart = 1;
        m_chip.m_symbolTop = -1;
        Press(kX, mode);
        EXPECT_EQ(m_text, "ab c");
        EXPECT_EQ(m_chip.m_cursor, 3);
        EXPECT_EQ(m_chip.m_wordStart, 1);
        EXPECT_EQ(m_chip.m_symbolTop, -1);
    }
}

TEST_F(TextEntryTest, OutOfRangeCursorsAndKeyCodesAreHarmless) {
    SetText(QStringLiteral("abc"));
    m_chip.m_cursor = 40;
    m_chip.m_wordStart = -3;
    Press(kX, TextEntryMode::LowerCase);
    EXPECT_EQ(m_chip.m_cursor, 3);
    EXPECT_EQ(m_chip.m_wordStart, 0);
    m_chip.m_cursor = 1;
    m_chip.m_wordStart = 2;
    CInterface::ClampTextCursor(&m_chip, m_text);
    EXPECT_EQ(m_chip.m_cursor, 2);
    // Codes a device may send that no table covers.
    for (int code = 0; code < 256; ++code) {
        for (TextEntryMode mode :
             {TextEntryMode::LowerCase, TextEntryMode::Numeric, TextEntryMode::PredictiveLower}) {
            m_chip.m_symbolTop = -1;
            Press(code, mode);
            EXPECT_GE(m_chip.m_wordStart, 0);
            EXPECT_LE(m_chip.m_wordStart, m_chip.m_cursor);
            EXPECT_LE(m_chip.m_cursor, m_text.size());
        }
    }
    SetText(QString());
    m_chip.m_symbolIndex = 500;
    m_chip.m_symbolTop = 9;
    Press(kX, TextEntryMode::LowerCase);
    EXPECT_EQ(m_text, QString(QChar(0x00B0)));
}

TEST_F(TextEntryTest, ATypedTextNeverGrowsPast255Characters) {
    const QString full(255, QLatin1Char('a'));
    const struct {
        TextEntryMode mode;
        int key;
    } growing[] = {{TextEntryMode::LowerCase, kAbc},       {TextEntryMode::SentenceCase, kOne},
                   {TextEntryMode::Numeric, kAbc},         {TextEntryMode::Numeric, kPunct},
                   {TextEntryMode::PredictiveLower, kAbc}, {TextEntryMode::LowerCase, kPunct}};
    for (const auto& g : growing) {
        SetText(full);
        m_clock.ticks += 5000;
        Press(g.key, g.mode);
        EXPECT_EQ(m_text, full) << "mode " << int(g.mode) << " key " << g.key;
    }
    // The numeric mode's count and the space after the end stop there too.
    const QString nines(255, QLatin1Char('9'));
    SetText(nines);
    Press(kR, TextEntryMode::Numeric);
    EXPECT_EQ(m_text, nines);
    Press(kRight, TextEntryMode::Numeric);
    EXPECT_EQ(m_text, nines);
    // A symbol that does not fit keeps the grid open.
    SetText(full);
    m_chip.m_symbolIndex = 1;
    m_chip.m_symbolTop = 0;
    Press(kX, TextEntryMode::LowerCase);
    EXPECT_EQ(m_text, full);
    EXPECT_EQ(m_chip.m_symbolTop, 0);
    m_chip.m_symbolTop = -1;
    // Changes in place still work on a full text.
    SetText(full.left(254) + QLatin1Char('b'));
    Press(130, TextEntryMode::LowerCase);
    EXPECT_EQ(m_text, full.left(254) + QLatin1Char('9'));
    SetText(full.left(254));
    m_clock.ticks += 5000;
    Press(kAbc, TextEntryMode::LowerCase);
    Press(kAbc, TextEntryMode::LowerCase);
    EXPECT_EQ(m_text, full.left(254) + QLatin1Char('b'));
}

TEST_F(TextEntryTest, WithoutADictionaryPredictiveLettersAreRefusedAndBlink) {
    for (TextEntryMode mode : {TextEntryMode::PredictiveSentence, TextEntryMode::PredictiveLower,
                               TextEntryMode::PredictiveUpper}) {
        SetText(QStringLiteral("ab "));
        m_chip.m_changeBlink = 0;
        Press(kGhi, mode);
        EXPECT_EQ(m_text, "ab ") << int(mode);
        EXPECT_EQ(m_chip.m_changeBlink, 1) << int(mode);
        EXPECT_EQ(m_chip.m_cursor, 3);
    }
    // A full stop is kept and starts a new word.
    SetText(QStringLiteral("ab"));
    m_chip.m_wordStart = 0;
    m_chip.m_changeBlink = 0;
    Press(kPunct, TextEntryMode::PredictiveLower);
    EXPECT_EQ(m_text, "ab.");
    EXPECT_EQ(m_chip.m_wordStart, 3);
    EXPECT_EQ(m_chip.m_changeBlink, 0);
}

class PredictiveTextTest : public TextEntryTest {
protected:
    void SetUp() override {
        // "home" and "good" lead the file, its first fifth; the rest share their keys, make plurals
        // or carry an accent.
        m_services.LoadWords("home good gone hood kiss in\nhe if go caf\xe9");
    }
    // Types a word one press per letter by its keys.
    void Type(std::initializer_list<int> keys, TextEntryMode mode) {
        for (int key : keys) {
            m_clock.ticks += 2000;
            Press(key, mode);
        }
    }
};

TEST_F(PredictiveTextTest, LettersBecomeDictionaryWordsAndRStepsThroughTheCandidates) {
    SetText(QString());
    Type({kGhi}, TextEntryMode::PredictiveLower);
    EXPECT_EQ(m_text, "h"); // the leading word that begins with the keys
    Type({kMno, kMno}, TextEntryMode::PredictiveLower);
    EXPECT_EQ(m_text, "hom");
    Type({kDef}, TextEntryMode::PredictiveLower);
    EXPECT_EQ(m_text, "home");
    EXPECT_EQ(m_chip.m_wordStart, 0);
    EXPECT_EQ(m_chip.m_cursor, 4);
    m_chip.m_changeBlink = 0;
    for (const char* next : {"good", "gone", "hood"}) {
        Press(kR, TextEntryMode::PredictiveLower);
        EXPECT_EQ(m_text, next);
        EXPECT_EQ(m_chip.m_changeBlink, 0);
    }
    Press(kR, TextEntryMode::PredictiveLower);
    EXPECT_EQ(m_text, "home");
    EXPECT_EQ(m_chip.m_changeBlink, 1); // back at the first candidate
    // The cursor keys step both ways while the word is open.
    Press(kUp, TextEntryMode::PredictiveLower);
    EXPECT_EQ(m_text, "hood");
    Press(kDown, TextEntryMode::PredictiveLower);
    EXPECT_EQ(m_text, "home");
    // A space accepts the word; the next word starts after it, again with the leading word's
    // letters first and the exact words after them.
    Press(kZero, TextEntryMode::PredictiveLower);
    Type({kGhi, kMno}, TextEntryMode::PredictiveLower);
    EXPECT_EQ(m_text, "home ho");
    Press(kR, TextEntryMode::PredictiveLower);
    EXPECT_EQ(m_text, "home go");
    Press(kR, TextEntryMode::PredictiveLower);
    EXPECT_EQ(m_text, "home in");
    EXPECT_EQ(m_chip.m_wordStart, 5);
    // Keys no word fits are refused with a blink.
    m_chip.m_changeBlink = 0;
    Type({kWxyz}, TextEntryMode::PredictiveLower);
    EXPECT_EQ(m_text, "home in");
    EXPECT_EQ(m_chip.m_changeBlink, 1);
    EXPECT_EQ(m_chip.m_cursor, 7);
}

TEST_F(PredictiveTextTest, EnglishPluralsAndTheCaseOfThePredictiveModes) {
    SetText(QString());
    Type({kJkl, kGhi, kPqrs, kPqrs, kDef, kPqrs}, TextEntryMode::PredictiveLower);
    EXPECT_EQ(m_text, "kisses");
    SetText(QString());
    Type({kGhi, kMno, kMno, kDef}, TextEntryMode::PredictiveUpper);
    EXPECT_EQ(m_text, "HOME");
    // Accented letters are upper-cased too.
    SetText(QString());
    Type({kAbc, kAbc, kDef, kDef}, TextEntryMode::PredictiveUpper);
    EXPECT_EQ(m_text, QString::fromUtf16(u"CAF\u00C9"));
    // Sentence case: the first word and the word after a full stop and a space.
    SetText(QString());
    Type({kGhi, kMno, kMno, kDef}, TextEntryMode::PredictiveSentence);
    Type({kPunct, kOne, kGhi, kMno}, TextEntryMode::PredictiveSentence);
    EXPECT_EQ(m_text, "Home. Ho");
    Press(kR, TextEntryMode::PredictiveSentence);
    EXPECT_EQ(m_text, "Home. Go");
    Type({kOne, kGhi, kDef}, TextEntryMode::PredictiveSentence);
    EXPECT_EQ(m_text, "Home. Go he");
}

TEST_F(PredictiveTextTest, CursorKeysLeaveAndReenterWords) {
    SetText(QString());
    Type({kGhi, kMno, kMno, kDef}, TextEntryMode::PredictiveLower);
    Press(kLeft, TextEntryMode::PredictiveLower); // accepts the word: the cursor goes back to its start
    EXPECT_EQ(m_chip.m_cursor, 0);
    EXPECT_EQ(m_chip.m_wordStart, 0);
    Press(kRight, TextEntryMode::PredictiveLower);
    EXPECT_EQ(m_chip.m_cursor, 1);
    EXPECT_EQ(m_chip.m_wordStart, 1);
    Press(kDown, TextEntryMode::PredictiveLower); // no open word: past the next space, here the end
    EXPECT_EQ(m_chip.m_cursor, 4);
    Press(kZero, TextEntryMode::PredictiveLower);
    Type({kGhi, kDef}, TextEntryMode::PredictiveLower);
    EXPECT_EQ(m_text, "home he");
    Press(kRight, TextEntryMode::PredictiveLower); // closes the word where it stands
    EXPECT_EQ(m_chip.m_wordStart, 7);
    Press(kUp, TextEntryMode::PredictiveLower); // back to the space before it
    EXPECT_EQ(m_chip.m_cursor, 4);
    EXPECT_EQ(m_chip.m_wordStart, 4);
    EXPECT_EQ(m_text, "home he");
}

TEST(IsAllDigits, OnlyTheTenDecimalDigits) {
    EXPECT_TRUE(CInterface::IsAllDigits(QString()));
    EXPECT_TRUE(CInterface::IsAllDigits(QStringLiteral("0123456789")));
    EXPECT_FALSE(CInterface::IsAllDigits(QStringLiteral("12 ")));
    EXPECT_FALSE(CInterface::IsAllDigits(QStringLiteral("-1")));
    EXPECT_FALSE(CInterface::IsAllDigits(QString::fromUtf16(u"\u0663"))); // Arabic-Indic three
}

} // namespace
