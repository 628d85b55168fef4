// The predictive-text dictionary: word files on disk in a data folder of the test's own, loaded
// the way the program loads them (the settings name the file, Initialise reads it), and the words
// it answers for typed key sequences.

#include "BuildPaths.h"
#include "platform/FrameworkTestSupport.h"
#include "services/AppServices.h"
#include "services/Translation.h"
#include "session/Dictionary.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// The application's side as the dictionary sees it: the three settings and the log.
class DictionaryServices : public CAppServices {
public:
    void WriteLog(const QString& text, LogStart) override { log.append(text); }
    void WriteLogOnce(const QString& text) override { log.append(text); }
    void PlaySound(int, int, int, int) override {}
    bool PlaySoundFile(const QString&, QString*) override { return false; }
    QString GetTempFolder() const override { return {}; }
    const CTranslation& GetTranslation() const override { return m_translation; }
    bool IsPredictiveTextOn() const override { return on; }
    void SetPredictiveTextOn(bool value) override { on = value; }
    QString GetDictionaryName() const override { return name; }

    bool on = true;
    QString name;
    QStringList log;

private:
    const InstalledSlot<CAppServices>::Installer m_installed{*this};
    CTranslation m_translation;
};

struct DictionaryTest : ::testing::Test {
    TestSandbox sandbox;
    QString data = sandbox.Path() + QStringLiteral("/data");
    QByteArray savedDataDir = qgetenv("ZEPHKORA_DATA_DIR");
    DictionaryServices services;
    CDictionary dictionary;

    void SetUp() override {
        QDir().mkpath(data + QStringLiteral("/texting"));
        qputenv("ZEPHKORA_DATA_DIR", QFile::encodeName(data));
    }
    void TearDown() override {
        if (savedDataDir.isNull())
            qunsetenv("ZEPHKORA_DATA_DIR");
        else
            qputenv("ZEPHKORA_DATA_DIR", savedDataDir);
    }

    QString Texting(const QString& file) const { return data + QStringLiteral("/texting/") + file; }
    void WriteDic(const QString& file, const QByteArray& bytes) const {
        WriteFileBytes(Texting(file), bytes);
    }
    // Writes the word file and loads it under that name, as the settings would name it.
    void Load(const QString& name, const QByteArray& bytes) {
        WriteDic(name.endsWith(QStringLiteral(".dic")) ? name : name + QStringLiteral(".dic"), bytes);
        services.on = true;
        services.name = name;
        dictionary.Initialise();
    }

    struct Answer {
        int result;
        QString word;
        int candidate;
    };
    Answer Ask(const QString& keys, int candidate, int direction) const {
        QString word;
        const int result = dictionary.Lookup(keys, word, candidate, direction);
        return {result, word, candidate};
    }
};

TEST_F(DictionaryTest, StepsThroughTheWordsOfOneKeySequence) {
    Load(QStringLiteral("test"), "home good\n\ngone\t hood");
    ASSERT_EQ(dictionary.GetWordCount(), 4);
    EXPECT_TRUE(dictionary.IsLoaded());
    EXPECT_EQ(services.log,
              QStringList({"Starting dictionary", "Dictionary loaded", "Dictionary initialised"}));
    EXPECT_TRUE(services.on);

    Answer a = Ask("4663", 0, 0);
    EXPECT_EQ(a.result, CDictionary::kWord);
    EXPECT_EQ(a.word, "home");
    const char* const next[] = {"good", "gone", "hood"};
    for (const char* expected : next) {
        a = Ask("4663", a.candidate, +1);
        EXPECT_EQ(a.result, CDictionary::kWord) << expected;
        EXPECT_EQ(a.word, expected);
    }
    a = Ask("4663", a.candidate, +1);
    EXPECT_EQ(a.result, CDictionary::kWrapped);
    EXPECT_EQ(a.word, "home");
    EXPECT_EQ(a.candidate, 0);

    a = Ask("4663", 0, -1);
    EXPECT_EQ(a.result, CDictionary::kWord);
    EXPECT_EQ(a.word, "hood");
    EXPECT_EQ(a.candidate, 3);

    // A sequence no word has, and a start of the four words past the leading fifth.
    EXPECT_EQ(Ask("999", 0, 0).result, CDictionary::kNoWord);
    a = Ask("46", 0, 0);
    EXPECT_EQ(a.result, CDictionary::kWord);
    EXPECT_EQ(a.word, "ho");
}

TEST_F(DictionaryTest, MakesEnglishPluralsFromTheSingular) {
    Load(QStringLiteral("english"), "home kiss");
    ASSERT_TRUE(dictionary.IsEnglish());
    const struct {
        const char* keys;
        int result;
        const char* word;
    } cases[] = {
        {"46637", CDictionary::kWord, "homes"},   // word + s
        {"54773", CDictionary::kWord, "kisse"},   // the step between "kiss" and "kisses"
        {"547737", CDictionary::kWord, "kisses"}, // word + es
        {"54777", CDictionary::kNoWord, ""},      // an s after an s makes no plural
        {"4663", CDictionary::kWord, "home"},
    };
    for (const auto& c : cases) {
        const Answer a = Ask(c.keys, 0, 0);
        EXPECT_EQ(a.result, c.result) << c.keys;
        if (c.result != CDictionary::kNoWord) {
            EXPECT_EQ(a.word, c.word) << c.keys;
        }
    }
    // The plural steps through its singular's words like the words themselves.
    const Answer again = Ask("46637", 0, +1);
    EXPECT_EQ(again.result, CDictionary::kWrapped);
    EXPECT_EQ(again.word, "homes");

    // The plural rule needs the lower-case "eng" at the start of the name.
    for (const char* name : {"ENGLISH", "English", "words"}) {
        Load(QString::fromLatin1(name), "home kiss");
        ASSERT_EQ(dictionary.GetWordCount(), 2) << name;
        EXPECT_FALSE(dictionary.IsEnglish()) << name;
        EXPECT_EQ(Ask("46637", 0, 0).result, CDictionary::kNoWord) << name;
        EXPECT_EQ(Ask("547737", 0, 0).result, CDictionary::kNoWord) << name;
    }
}

TEST_F(DictionaryTest, LeadingWordsThatStartWithTheKeysComeFirst) {
    // "gogo" (4646) is in the first fifth of the ten words, "in" (46) after it.
    Load(QStringLiteral("lead"), "ace gogo bed cab dab fad in jab lab nab");
    ASSERT_EQ(dictionary.GetWordCount(), 10);
    Answer a = Ask("46", 0, 0);
    EXPECT_EQ(a.result, CDictionary::kWord);
    EXPECT_EQ(a.word, "go");
    // Stepping skips the leading words and reaches the exact word.
    a = Ask("46", 0, +1);
    EXPECT_NE(a.result, CDictionary::kNoWord);
    EXPECT_EQ(a.word, "in");
    a = Ask("46", 0, -1);
    EXPECT_EQ(a.word, "in");

    // Past the first fifth only the start of a word answers, in every direction.
    a = Ask("52", 0, +1);
    EXPECT_EQ(a.result, CDictionary::kWord);
    EXPECT_EQ(a.word, "ja");
}

TEST_F(DictionaryTest, ReadsWordsOfOneToEighteenCharacters) {
    const QByteArray eighteen(18, 'a');
    const QByteArray nineteen(19, 'b');
    // Every byte up to 0x20 separates; bytes from 0x21 on are Latin-1 characters.
    QByteArray bytes = eighteen + '\0' + nineteen + "\x01x\x20\xE9t\xE9\x1F" + "!?";
    Load(QStringLiteral("lengths"), bytes);
    EXPECT_EQ(dictionary.GetWords(),
              QStringList({QString::fromLatin1(eighteen), "x", QStringLiteral(u"\u00e9t\u00e9"), "!?"}));
    EXPECT_EQ(WordToKeypadDigits(dictionary.GetWords().at(2)), "383");
}

TEST_F(DictionaryTest, ReadsFilesOfUpToTwoMillionBytes) {
    // The file ends with a word; the rest is separators.
    QByteArray exact(int(CDictionary::kMaxFileBytes), ' ');
    exact.replace(exact.size() - 4, 4, "last");
    exact.replace(0, 5, "first");
    Load(QStringLiteral("big"), exact);
    EXPECT_EQ(dictionary.GetWords(), QStringList({"first", "last"}));
    EXPECT_TRUE(services.on);

    QByteArray over = exact + ' ';
    Load(QStringLiteral("bigger"), over);
    EXPECT_EQ(dictionary.GetWordCount(), 0);
    EXPECT_TRUE(dictionary.GetWords().isEmpty());
    EXPECT_FALSE(services.on) << "a refused file switches predictive text off";
    EXPECT_EQ(services.log.last(), "Dictionary empty");
    EXPECT_EQ(Ask("5278", 0, 0).result, CDictionary::kNoWord);

    // LoadWordFile on its own: refused whole, the words kept as they were.
    CDictionary reader;
    ASSERT_TRUE(reader.LoadWordFile(Texting("big.dic")));
    EXPECT_FALSE(reader.LoadWordFile(Texting("bigger.dic")));
    EXPECT_EQ(reader.GetWords(), QStringList({"first", "last"}));
}

TEST_F(DictionaryTest, KeyTable) {
    const struct {
        char16_t c;
        char16_t key;
    } cases[] = {
        {u'A', u'2'},   {u'a', u'2'},   {u',', u'.'},   {0x00E9, u'3'}, {0x00C9, u'3'},
        {u' ', u'0'},   {u'0', u'0'},   {u'1', u'1'},   {u's', u'7'},   {u'Z', u'9'},
        {0x00DF, u'2'}, {0x00E6, u'2'}, {0x00FA, u'.'}, {0x00FC, u'8'}, {0x00DC, u'8'},
        {0x0131, u'4'}, {0x2070, u'0'}, {0x2079, u'9'}, {u'\n', u'.'},  {0x001F, u'.'},
        {10999, u'.'},  {11000, u'.'},  {0x3042, u'.'}, {0xFFFF, u'.'}, {u'\'', u'.'},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KeypadDigitOf(QChar(c.c)), QChar(c.key)) << "U+" << std::hex << int(c.c);
    EXPECT_EQ(WordToKeypadDigits(QStringLiteral("Hello, World")), "43556.096753");
    EXPECT_EQ(WordToKeypadDigits(QString()), QString());
}

TEST_F(DictionaryTest, UsesOnlyPlainNamesOfTheTextingFolder) {
    // A word list outside the texting folder, which a crafted name could reach.
    WriteFileBytes(data + QStringLiteral("/x.dic"), "home");
    WriteDic(QStringLiteral("English.dic"), "home");
    const struct {
        const char* name;
        bool loads;
    } cases[] = {
        {"../x", false}, {"/etc/x", false},  {"..", false},     {"English/../../x", false},
        {"", false},     {"missing", false}, {"English", true}, {"English.dic", true},
        {"a\\b", false},
    };
    for (const auto& c : cases) {
        services.log.clear();
        services.on = true;
        services.name = QString::fromUtf8(c.name);
        dictionary.Initialise();
        EXPECT_EQ(dictionary.GetWordCount(), c.loads ? 1 : 0) << c.name;
        EXPECT_EQ(services.on, c.loads) << c.name;
        if (!c.loads) {
            EXPECT_EQ(services.log, QStringList({"Dictionary disabled"})) << c.name;
        }
    }
    EXPECT_FALSE(CDictionary::IsSafeName(QStringLiteral("../x")));
    EXPECT_FALSE(CDictionary::IsSafeName(QStringLiteral("/etc/x")));
    EXPECT_TRUE(CDictionary::IsSafeName(QStringLiteral("English")));
}

TEST_F(DictionaryTest, PredictiveTextOffLoadsNothing) {
    WriteDic(QStringLiteral("English.dic"), "home");
    services.on = false;
    services.name = QStringLiteral("English");
    dictionary.Initialise();
    EXPECT_EQ(dictionary.GetWordCount(), 0);
    EXPECT_EQ(services.log, QStringList({"Dictionary disabled"}));
    // The key table works all the same.
    EXPECT_EQ(WordToKeypadDigits(QStringLiteral("home")), "4663");
}

TEST_F(DictionaryTest, ANewInitialiseReplacesTheWords) {
    Load(QStringLiteral("first"), "home good");
    ASSERT_EQ(Ask("4663", 0, 0).word, "home");
    Load(QStringLiteral("second"), "cat");
    EXPECT_EQ(dictionary.GetWordCount(), 1);
    EXPECT_EQ(dictionary.GetName(), "second");
    EXPECT_EQ(Ask("4663", 0, 0).result, CDictionary::kNoWord) << "the first file's words are gone";
    EXPECT_EQ(Ask("228", 0, 0).word, "cat");
    // An empty file leaves no words from before either.
    Load(QStringLiteral("empty"), " \n ");
    EXPECT_EQ(dictionary.GetWordCount(), 0);
    EXPECT_EQ(Ask("228", 0, 0).result, CDictionary::kNoWord);
    EXPECT_TRUE(dictionary.IsLoaded()) << "once loaded stays set";
}

TEST_F(DictionaryTest, ShippedEnglishWordList) {
    const QString shipped = QStringLiteral(ZK_SOURCE_DATA_DIR) + QStringLiteral("/texting/English.dic");
    const QByteArray bytes = ReadFileBytes(shipped);
    ASSERT_FALSE(bytes.isEmpty());
    EXPECT_LE(bytes.size(), CDictionary::kMaxFileBytes);
    Load(QStringLiteral("English"), bytes);
    ASSERT_GT(dictionary.GetWordCount(), 10000);
    EXPECT_FALSE(dictionary.IsEnglish()) << "the shipped name starts with a capital";
    // Shorter words first.
    const QStringList& words = dictionary.GetWords();
    for (qsizetype i = 1; i < words.size(); ++i)
        ASSERT_LE(words[i - 1].size(), words[i].size()) << (words[i - 1] + ' ' + words[i]).toStdString();
    Answer a = Ask("4663", 0, 0);
    EXPECT_EQ(a.result, CDictionary::kWord);
    EXPECT_EQ(WordToKeypadDigits(a.word), "4663");
    QStringList seen;
    for (int i = 0; i < 10 && a.result == CDictionary::kWord; ++i) {
        seen.append(a.word);
        a = Ask("4663", a.candidate, +1);
    }
    EXPECT_TRUE(seen.contains("home")) << seen.join(' ').toStdString();
    EXPECT_TRUE(seen.contains("good")) << seen.join(' ').toStdString();
}

} // namespace

// The program's start names the word list and leaves it on disk until text entry first asks for a
// word.
TEST_F(DictionaryTest, AWordListLeftForLaterIsReadByTheFirstQuestion) {
    WriteDic(QStringLiteral("English.dic"), "home good gone hood");
    services.name = QStringLiteral("English");
    dictionary.InitialiseWhenNeeded();
    QCoreApplication::processEvents();
    EXPECT_TRUE(dictionary.IsPending());
    EXPECT_EQ(services.log, QStringList({"Starting dictionary"}));

    EXPECT_EQ(Ask("4663", 0, 0).word, "home");
    EXPECT_FALSE(dictionary.IsPending());
    EXPECT_EQ(dictionary.GetWordCount(), 4);
    EXPECT_EQ(services.log,
              QStringList({"Starting dictionary", "Dictionary loaded", "Dictionary initialised"}));
    EXPECT_TRUE(services.on);
}

TEST_F(DictionaryTest, AWordListLeftForLaterThatGivesNoWordSwitchesPredictiveTextOffWhenRead) {
    WriteDic(QStringLiteral("English.dic"), "   \n\t ");
    services.name = QStringLiteral("English");
    dictionary.InitialiseWhenNeeded();
    EXPECT_TRUE(services.on);
    EXPECT_FALSE(dictionary.IsLoaded());
    EXPECT_FALSE(services.on);
    EXPECT_EQ(services.log, QStringList({"Starting dictionary", "Dictionary empty"}));
}

TEST_F(DictionaryTest, ANewInitialiseReplacesAWordListLeftForLater) {
    WriteDic(QStringLiteral("first.dic"), "home good");
    WriteDic(QStringLiteral("second.dic"), "cat");
    services.name = QStringLiteral("first");
    dictionary.InitialiseWhenNeeded();
    services.name = QStringLiteral("second");
    dictionary.Initialise();
    EXPECT_FALSE(dictionary.IsPending());
    EXPECT_EQ(dictionary.GetWords(), QStringList{"cat"});
    EXPECT_EQ(services.log, QStringList({"Starting dictionary", "Starting dictionary", "Dictionary loaded",
                                         "Dictionary initialised"}));
}
