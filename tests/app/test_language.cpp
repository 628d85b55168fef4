/*
 * Checks how interface texts are read from XML language files, how the language is chosen at start
 * and how the language menu stores a new choice. Most loading tests build a sandbox, a temporary
 * data folder with small language files and then the app, because the folder must be in place
 * before LoadLanguage reads it. The registry supplies the wanted code, and GetText shows which
 * texts ended up loaded. Tests that leave out the temporary folder read the language files that
 * come with the program.
 */
#include "app/ZephkoraApp.h"
#include "platform/framework/CommandUI.h"
#include "platform/framework/MessageBox.h"
#include "services/CommandIds.h"
#include "services/Registry.h"
#include "services/TextHelpers.h"
#include "services/Translation.h"
#include "support/TestSupport.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

// A data folder with the given language files (UTF-16 little-endian, as shipped).
class LanguageFolder {
public:
    // The old value is saved in the initialiser list, before the body overwrites the variable.
    LanguageFolder() : m_saved(qgetenv("ZEPHKORA_DATA_DIR")) {
        QDir().mkpath(m_dir.path() + "/language");
        qputenv("ZEPHKORA_DATA_DIR", QFile::encodeName(m_dir.path()));
    }
    ~LanguageFolder() {
        // qgetenv gives an empty array for an unset variable, so an empty saved value means the
        // variable is removed and not set to nothing.
        if (m_saved.isEmpty())
            qunsetenv("ZEPHKORA_DATA_DIR");
        else
            qputenv("ZEPHKORA_DATA_DIR", m_saved);
    }
    // Writes the string's UTF-16 units as they lie in memory, two bytes each and without adding a
    // byte order mark. The length is passed explicitly, so a NUL inside the content reaches the
    // file with everything behind it.
    QString Add(const QString& name, const QString& content) {
        const QString path = m_dir.path() + "/language/" + name;
        WriteFileBytes(path, QByteArray(reinterpret_cast<const char*>(content.utf16()), content.size() * 2));
        return path;
    }

private:
    // Deleted with the object, after the destructor's body has already pointed the variable away
    // from it.
    QTemporaryDir m_dir;
    QByteArray m_saved;
};

// Wraps the items in a well-formed file with a byte order mark. The title is derived from the
// code, "T-eng" for "eng", so a test can tell the two attributes apart.
QString LangFile(const QString& code, const QString& items) {
    return QString(QChar(0xFEFF)) + "<?xml version=\"1.0\"?>\r\n<lang code=\"" + code + "\" title=\"T-" +
           code + "\">\r\n" + items + "\r\n</lang>\r\n";
}

// Takes the place of the message box while it lives: it keeps each text and answers OK at once, so
// no test waits for a click.
struct MessageRecorder {
    MessageRecorder() {
        SetMessageBoxHandler([this](const QString& text, UINT) {
            shown.append(text);
            return IDOK;
        });
    }
    // The handler holds a pointer to this object and must be gone before the object is.
    ~MessageRecorder() { SetMessageBoxHandler({}); }
    QStringList shown;
};

} // namespace

// The highest id that takes a text is 1999. Setting 0, 2000 or -5 is ignored without an error, and
// asking for an id with no text gives the number in angle brackets, such as "<2000>".
TEST(Translation, TableBoundsAndMissingTexts) {
    CTranslation t;
    EXPECT_TRUE(t.IsEmpty());
    EXPECT_EQ(t.GetString(3), "<3>"); // nothing loaded yet
    t.Reset();
    t.SetText(0, "zero");
    t.SetText(1999, "last");
    t.SetText(2000, "beyond");
    t.SetText(-5, "negative");
    EXPECT_EQ(t.GetString(0), "<0>");
    EXPECT_EQ(t.GetString(1999), "last");
    EXPECT_EQ(t.GetString(2000), "<2000>");
    EXPECT_EQ(t.GetString(-5), "<-5>");
    EXPECT_TRUE(t.IsMissing(0));
    EXPECT_FALSE(t.IsMissing(1999));
    // An id inside the range that was never set counts as missing too.
    EXPECT_TRUE(t.IsMissing(1998));
    QString out;
    t.GetStringInto(1999, out);
    EXPECT_EQ(out, "last");
}

TEST(GetXmlAttribute, QuotedUnquotedAndBrokenValues) {
    // A value that starts with a quote runs to the matching quote, or to the end of the range if
    // there is none. Without a quote directly after the equals sign it runs to the end of the
    // range, taking later attributes with it.
    const struct {
        const char* tag;
        const char* name;
        const char* value;
    } cases[] = {
        {R"(<lang code="eng" title="English">)", "code", "eng"},
        {R"(<lang code='eng' title='English'>)", "title", "English"},
        {R"(<lang code=eng title=English>)", "code", "eng title=English"},
        {R"(<lang code= "eng" title="English">)", "code", R"("eng" title="English")"},
        {R"(<lang code="eng>)", "code", "eng"},
        {R"(<item valid="3" id="4">)", "id", "3"}, // "id" is found inside "valid"
        {R"(<lang title="x">)", "code", ""},
        {R"(<lang code)", "code", ""},
        {R"(<lang code="a>b">)", "code", "a"},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.tag);
        // The range ends at the first '>' even inside quotes, which is why "a>b" gives "a". A tag
        // without '>' passes -1 as its end and gives an empty value.
        EXPECT_EQ(GetXmlAttribute(text, c.name, 0, int(text.indexOf('>'))), QString::fromUtf8(c.value))
            << c.tag;
    }
}

TEST(LanguageFile, ItemsEscapesAndIds) {
    TestSandbox sandbox;
    LanguageFolder folder;
    const QString path =
        folder.Add("test.xml", LangFile("eng", "<item id=\"12\">one\\ntwo</item>"
                                               "<item id=\"13\">a\\rb</item>"
                                               "<item id=\"14\">&amp; stays</item>"
                                               "<item id=\"7abc\">seven</item>"
                                               "<item id=\"0\">zero</item><item id=\"2000\">big</item>"
                                               "<item id=\"x\">bad</item>"
                                               "<item id=\"15\">  spaced \r\n line</item>"
                                               "<item id=\"16\">back\\slash</item>"));
    CZephkoraApp app;
    EXPECT_TRUE(app.ParseLanguageFile(path, "eng"));
    EXPECT_EQ(app.m_translation.code, "eng");
    EXPECT_EQ(app.m_translation.title, "T-eng");
    // A backslash followed by n in the file becomes a CR LF pair, while backslash and r vanish, so
    // "a\rb" reads "ab". Other backslashes and XML entities stay as written.
    EXPECT_EQ(GetText(12), "one\r\ntwo");
    EXPECT_EQ(GetText(13), "ab");
    EXPECT_EQ(GetText(14), "&amp; stays");
    // The id is read from its leading digits, so "7abc" is 7.
    EXPECT_EQ(GetText(7), "seven");
    EXPECT_EQ(GetText(0), "<0>");
    EXPECT_EQ(GetText(15), "  spaced \r\n line");
    EXPECT_EQ(GetText(16), "back\\slash");
    // False is the answer for a file that does not exist; the malformed files in the next test
    // still give true.
    EXPECT_FALSE(app.ParseLanguageFile(folder.Add("x", "") + ".missing", "eng"));
}

TEST(LanguageFile, MalformedFilesNeverStopLoading) {
    TestSandbox sandbox;
    LanguageFolder folder;
    // One app takes all the files in turn, so each check also depends on what the earlier files
    // left behind.
    CZephkoraApp app;
    // No "<lang": contributes nothing.
    EXPECT_TRUE(app.ParseLanguageFile(folder.Add("a.xml", "<item id=\"1\">x</item>"), "eng"));
    EXPECT_TRUE(app.m_languageCodes.isEmpty());
    // No "</lang": code and title, no texts.
    EXPECT_TRUE(
        app.ParseLanguageFile(folder.Add("b.xml", "<lang code=\"eng\"><item id=\"1\">x</item>"), "eng"));
    EXPECT_EQ(app.m_translation.code, "eng");
    EXPECT_TRUE(app.m_translation.IsMissing(1));
    // The text ends at a NUL: here the "</lang" behind it is never seen.
    EXPECT_TRUE(app.ParseLanguageFile(
        folder.Add("c.xml", "<lang code=\"eng\"><item id=\"1\">y</item>" + QString(QChar(0)) + "</lang>"),
        "eng"));
    EXPECT_TRUE(app.m_translation.IsMissing(1));
    EXPECT_TRUE(
        app.ParseLanguageFile(folder.Add("e.xml", LangFile("eng", "<item id=\"1\">x</item>")), "eng"));
    EXPECT_EQ(GetText(1), "x");
    // Unquoted code matches no language.
    EXPECT_TRUE(app.ParseLanguageFile(
        folder.Add("d.xml", "<lang code=eng title=English><item id=\"1\">q</item></lang>"), "eng"));
    // The whole unquoted run is noted as a language code. As it is not "eng", its text "q" does
    // not replace the "x" loaded before.
    EXPECT_TRUE(app.HasLanguage("eng title=English"));
    EXPECT_EQ(GetText(1), "x");
}

TEST(LoadLanguage, FallsBackToEnglishWithoutChangingTheChoice) {
    TestSandbox sandbox;
    LanguageFolder folder;
    folder.Add("english.xml", LangFile("eng", "<item id=\"1\">Hello</item>"));
    folder.Add("french.xml", LangFile("fra", "<item id=\"1\">Bonjour</item>"));
    // German is asked for, but the folder holds only English and French.
    CRegistry(HKEY_CURRENT_USER).WriteString(kAppRegistryKey, "Language", "deu");
    CZephkoraApp app;
    // Starts the log that the checks below read back.
    app.WriteLog("s", LogStart::NewLog);
    ASSERT_TRUE(app.LoadLanguage());
    EXPECT_EQ(GetText(1), "Hello");
    EXPECT_EQ(app.GetLanguageCode(), "eng");
    const QByteArray log = ReadFileBytes(app.LogFilePath());
    EXPECT_TRUE(log.contains("]Registry Language deu\r\n"));
    // The log names each file by its base name, not by its language code.
    EXPECT_TRUE(log.contains("]Read Language english\r\n"));
    EXPECT_TRUE(log.contains("]Read Language french\r\n"));
    EXPECT_TRUE(log.contains("]Reverted to English\r\n"));
    QString stored;
    CRegistry(HKEY_CURRENT_USER).ReadString(kAppRegistryKey, "Language", stored);
    // The fallback is not written back: the registry still holds the user's choice.
    EXPECT_EQ(stored, "deu");

    // The menu: English checked, installed languages enabled, absent ones disabled.
    const auto update = [&](UINT id) {
        CCmdUI ui(id);
        app.OnUpdateLanguageCommand(&ui);
        return ui;
    };
    // The check mark follows the language in use, "eng", and not the stored "deu".
    EXPECT_EQ(update(ID_LANGUAGE_ENGLISH).checked, 1);
    EXPECT_TRUE(update(ID_LANGUAGE_ENGLISH).enabled);
    EXPECT_EQ(update(ID_LANGUAGE_FRENCH).checked, 0);
    EXPECT_TRUE(update(ID_LANGUAGE_FRENCH).enabled);
    EXPECT_FALSE(update(ID_LANGUAGE_GERMAN).enabled);
}

TEST(LoadLanguage, MachineChoiceCountsAndTheLastOfTwoFilesWins) {
    TestSandbox sandbox;
    LanguageFolder folder;
    folder.Add("a.xml", LangFile("fra", "<item id=\"1\">premier</item>"));
    folder.Add("b.xml", LangFile("fra", "<item id=\"2\">second</item>"));
    // Only the machine-wide key is written, so the choice has to come from there.
    CRegistry(HKEY_LOCAL_MACHINE).WriteString(kAppRegistryKey, "Language", "fra");
    CZephkoraApp app;
    ASSERT_TRUE(app.LoadLanguage());
    // The second French file replaces the first one's table instead of adding to it: text 1 from
    // a.xml is gone.
    EXPECT_EQ(GetText(1), "<1>");
    EXPECT_EQ(GetText(2), "second");
    // Each file read adds its code, so duplicates stay in the list.
    EXPECT_EQ(app.m_languageCodes, (QStringList{"fra", "fra"}));
}

// French is installed but never asked for. The fallback goes to English alone, so loading fails
// for a missing language, for English itself and for no stored choice.
TEST(LoadLanguage, NoUsableLanguageStopsWhateverWasAsked) {
    for (const char* asked : {"deu", "eng", ""}) {
        TestSandbox sandbox;
        LanguageFolder folder;
        folder.Add("french.xml", LangFile("fra", "<item id=\"1\">Bonjour</item>"));
        if (*asked)
            CRegistry(HKEY_CURRENT_USER).WriteString(kAppRegistryKey, "Language", asked);
        MessageRecorder messages;
        CZephkoraApp app;
        app.WriteLog("s", LogStart::NewLog);
        EXPECT_FALSE(app.LoadLanguage()) << asked;
        EXPECT_EQ(messages.shown, QStringList{"No language resources found.  Please reinstall Zephkora."});
        EXPECT_TRUE(ReadFileBytes(app.LogFilePath()).contains("]Language data not found\r\n"));
    }
}

TEST(LanguageCommands, ChoosingStoresTheCodeForTheNextStart) {
    TestSandbox sandbox;
    LanguageFolder folder;
    folder.Add("english.xml", LangFile("eng", "<item id=\"137\">Restart to change the language.</item>"));
    MessageRecorder messages;
    CZephkoraApp app;
    ASSERT_TRUE(app.LoadLanguage());
    // Given a value first, so the checks below show that changing the language clears it.
    app.m_predictiveDictionary = "English";
    app.OnLanguageCommand(ID_LANGUAGE_GERMAN);
    EXPECT_EQ(messages.shown, QStringList{"Restart to change the language."});
    for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
        // Starts as "x", so an empty result proves that the stored value was read and is empty.
        QString code, dictionary = "x";
        EXPECT_TRUE(CRegistry(root).ReadString(kAppRegistryKey, "Language", code));
        EXPECT_EQ(code, "deu");
        EXPECT_TRUE(CRegistry(root).ReadString(kAppRegistryKey, "PredictiveDictionary", dictionary));
        EXPECT_EQ(dictionary, "");
    }
    EXPECT_TRUE(app.m_predictiveDictionary.isEmpty());
    EXPECT_EQ(app.GetLanguageCode(), "eng"); // the running program keeps its texts
}

TEST(LanguageCommands, TheMenuListsTwentyOneLanguagesEnglishFirst) {
    const auto& commands = CZephkoraApp::LanguageCommands();
    // Six of the 27 commands have no text id and therefore do not count as menu entries.
    EXPECT_EQ(commands.size(), 27);
    int withMenu = 0;
    for (const LanguageCommand& c : commands)
        withMenu += c.textId != 0;
    EXPECT_EQ(withMenu, 21);
    EXPECT_STREQ(commands.front().code, "eng");
    // The labels come from the language files, English as the menu always read.
    TestSandbox sandbox;
    CZephkoraApp app;
    ASSERT_TRUE(app.LoadLanguage());
    // The trailing space belongs to the label in the language file.
    EXPECT_EQ(GetText(CZephkoraApp::FindLanguageCommand(ID_LANGUAGE_HUNGARIAN)->textId),
              "Hungarian - Magyar ");
    EXPECT_EQ(GetText(CZephkoraApp::FindLanguageCommand(ID_LANGUAGE_ENGLISH)->textId), "English");
    // An id that is no language command gives null, so a caller with an unchecked id has to test
    // the result.
    EXPECT_EQ(CZephkoraApp::FindLanguageCommand(1), nullptr);
}

// No choice is stored here, so English is loaded, while German is still noted as available.
TEST(ShippedLanguages, EnglishAndGermanLoadFromTheDataFolder) {
    TestSandbox sandbox;
    CZephkoraApp app;
    ASSERT_TRUE(app.LoadLanguage());
    EXPECT_EQ(app.GetLanguageCode(), "eng");
    EXPECT_TRUE(app.HasLanguage("deu"));
    for (int id : {137, 409, 410})
        EXPECT_FALSE(IsTextMissing(id)) << id;
}
