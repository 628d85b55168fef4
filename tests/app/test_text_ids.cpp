// Every text the program asks for by number is in every shipped language, and a text a language
// lacks shows in English, never as "<id>".
//
// The list of numbers is made from the program itself: the sources are scanned for the calls that
// look texts up (GetText and the helpers that pass a number on to it), and the ribbon, the page
// menus and the sound list are read from the objects the program builds. A lookup whose number the
// scan cannot read off the call (a computed number, a field of a table) must be listed below with
// the numbers it can give, so a new kind of lookup fails here until it is accounted for.

#include "BuildPaths.h"
#include "app/ZephkoraApp.h"
#include "platform/audio/AudioOutput.h"
#include "services/Registry.h"
#include "services/TextHelpers.h"
#include "services/Translation.h"
#include "support/TestSupport.h"
#include "ui/ContextMenus.h"
#include "ui/Ribbon.h"
#include "ui/framework/RibbonModel.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>
#include <cstdio>
#include <map>
#include <set>

#include <gtest/gtest.h>

namespace {

QString SourceRoot() {
    return QDir::cleanPath(QStringLiteral(ZK_SOURCE_DATA_DIR) + QStringLiteral("/.."));
}

QString ShippedLanguageFolder() {
    return QStringLiteral(ZK_BUILD_DATA_DIR) + QStringLiteral("/language");
}

// The source without comments, and with the contents of string and character literals removed
// (the quotes stay), so that neither can look like a call.
QString StripCommentsAndStrings(const QString& source) {
    QString out;
    out.reserve(source.size());
    const qsizetype n = source.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = source[i];
        const QChar next = i + 1 < n ? source[i + 1] : QChar();
        if (c == '/' && next == '/') {
            while (i < n && source[i] != '\n')
                ++i;
        } else if (c == '/' && next == '*') {
            const qsizetype end = source.indexOf(QStringLiteral("*/"), i + 2);
            for (qsizetype k = i; k < (end < 0 ? n : end + 2); ++k)
                if (source[k] == '\n')
                    out += '\n'; // keeps line numbers
            i = end < 0 ? n : end + 2;
        } else if (c == 'R' && next == '"' &&
                   (i == 0 || !(source[i - 1].isLetterOrNumber() || source[i - 1] == '_'))) {
            const qsizetype open = source.indexOf('(', i + 2);
            const QString delimiter = ')' + source.mid(i + 2, open - i - 2) + '"';
            const qsizetype end = source.indexOf(delimiter, open);
            out += QStringLiteral("\"\"");
            i = end < 0 ? n : end + delimiter.size();
        } else if (c == '"' || (c == '\'' && !(i > 0 && source[i - 1].isDigit()))) {
            out += c;
            ++i;
            while (i < n && source[i] != c) {
                if (source[i] == '\\')
                    ++i;
                ++i;
            }
            out += c;
            ++i;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

// The arguments of the call whose "(" is at open, split at top-level commas; the index just past
// the closing ")" goes to end.
QStringList CallArguments(const QString& text, qsizetype open, qsizetype* end) {
    QStringList args;
    QString current;
    int depth = 0;
    for (qsizetype i = open + 1; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == '(' || c == '[' || c == '{') {
            ++depth;
        } else if (c == ')' || c == ']' || c == '}') {
            if (depth == 0) {
                args << current.simplified();
                *end = i + 1;
                return args;
            }
            --depth;
        } else if (c == ',' && depth == 0) {
            args << current.simplified();
            current.clear();
            continue;
        }
        current += c;
    }
    *end = text.size();
    return args;
}

struct SourceFile {
    QString path; // relative to the source root
    QString text; // comments and strings removed
};

std::vector<SourceFile> ProgramSources() {
    std::vector<SourceFile> files;
    const QString root = SourceRoot();
    for (const char* folder : {"platform", "services", "app", "wall", "document", "ui", "wizard", "handsets",
                               "session", "games", "results"}) {
        QDirIterator it(root + '/' + folder, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            files.push_back({QDir(root).relativeFilePath(path),
                             StripCommentsAndStrings(QString::fromUtf8(ReadFileBytes(path)))});
        }
    }
    std::sort(files.begin(), files.end(),
              [](const SourceFile& a, const SourceFile& b) { return a.path < b.path; });
    return files;
}

int LineOf(const QString& text, qsizetype at) {
    return int(text.left(at).count('\n')) + 1;
}

// Integer constants by name, per file (a name can mean different numbers in different files).
using Constants = std::map<QString, std::map<QString, int>>;

Constants FindConstants(const std::vector<SourceFile>& files) {
    Constants constants;
    static const QRegularExpression definition(
        QStringLiteral(R"(\bconstexpr\s+(?:int|UINT|unsigned|int32_t|uint32_t)\s+(\w+)\s*=\s*(\d+)\s*;)"));
    for (const SourceFile& f : files)
        for (auto it = definition.globalMatch(f.text); it.hasNext();) {
            const auto m = it.next();
            constants[m.captured(1)][f.path] = m.captured(2).toInt();
        }
    return constants;
}

// The numbers of one column of a table written as an initialiser in a file: "name ... = { {a, b},
// {c, d} }" (column >= 0) or "name ... = {a, b}" (column -1). Zeros (separators) are left out.
std::set<int> TableColumn(const std::vector<SourceFile>& files, const QString& path, const QString& name,
                          int column) {
    std::set<int> ids;
    for (const SourceFile& f : files) {
        if (f.path != path)
            continue;
        const QRegularExpression start(QStringLiteral(R"(\b%1\b[^=;(]*=\s*\{)").arg(name));
        const auto m = start.match(f.text);
        if (!m.hasMatch())
            return ids;
        qsizetype end = 0;
        const QStringList rows = CallArguments(f.text, m.capturedEnd() - 1, &end);
        for (QString row : rows) {
            if (column >= 0) {
                if (!row.startsWith('{'))
                    continue;
                qsizetype rowEnd = 0;
                const QStringList fields = CallArguments(row, 0, &rowEnd);
                if (column >= fields.size())
                    continue;
                row = fields[column];
            }
            bool ok = false;
            const int id = row.toInt(&ok);
            if (ok && id > 0)
                ids.insert(id);
        }
    }
    return ids;
}

std::set<int> Range(int first, int last) {
    std::set<int> ids;
    for (int id = first; id <= last; ++id)
        ids.insert(id);
    return ids;
}

// The calls that look texts up: the function and which argument is the text's number. Helpers
// that take a number and pass it to GetText count as lookups; in their own bodies the forwarded
// parameter is listed under kComputed with no numbers of its own.
struct Lookup {
    const char* function;
    int argument;
    const char* onlyIn; // the files whose path begins so; null: every file
};
const Lookup kLookups[] = {
    {"GetText", 0, nullptr},
    {"IsTextMissing", 0, nullptr},
    {"AfxMessageBox", 0, nullptr},
    // The ribbon's texts (most also come from its tree below, which shows only what it built).
    {"T", 0, "ui/"},
    {"Id", 0, "ui/framework/RibbonModel.cpp"},
    {"group", 0, "ui/MainFrameRibbon.cpp"},
    {"NewCategory", 1, "ui/"},
    {"lineColour", 1, "ui/RibbonCategories.cpp"},
    {"tileColour", 1, "ui/RibbonCategories.cpp"},
    {"described", 1, "ui/RibbonMenu.cpp"},
    {"described", 4, "ui/RibbonMenu.cpp"},
    {"ListOf", 0, "ui/NotesDlg.cpp"},
    {"MakeGallery", 3, "ui/PopupMenus.cpp"},
    {"MakeButton", 1, "ui/FloatToolBar.cpp"},
    {"add", 2, "ui/FloatToolBar.cpp"},
    {"AddClueHeading", 2, "wizard/WizCrossword.cpp"},
    {"firstChar", 0, "wizard/CreateDlg.cpp"},
};

// Lookups whose number is computed or read from a table, with the numbers they can give as the
// code around them shows.
struct Computed {
    const char* path;
    const char* expression;
    std::function<std::set<int>(const std::vector<SourceFile>&)> ids;
};

std::set<int> None(const std::vector<SourceFile>&) {
    return {};
}

const std::vector<Computed>& ComputedLookups() {
    static const std::vector<Computed> computed = {
        // The activity kinds' names (201 + kind) and descriptions (220 + kind), kinds 0 to 18.
        {"ui/WelcomePane.cpp", "201 + kind", [](auto&) { return Range(201, 219); }},
        {"document/ZephkoraDocNotes.cpp", "201 + kind", [](auto&) { return Range(201, 219); }},
        {"wizard/CreateDlg.cpp", "201 + StoredValue(kind)", [](auto&) { return Range(201, 219); }},
        {"wizard/CreateDlgPreview.cpp", "220 + StoredValue(m_hoverKind)",
         [](auto&) { return Range(220, 238); }},
        // The places' ordinal endings (other, first, second, third).
        {"results/Statistics.cpp", "kText[index]", [](auto&) { return Range(1954, 1957); }},
        // The pupil charts' outcomes (right, wrong, unanswered) and the summary sheet's share rows.
        {"results/Charts.cpp", "157 + outcome", [](auto&) { return Range(157, 159); }},
        {"results/SpreadsheetSheets.cpp", "labelText",
         [](auto&) {
             return std::set<int>{157, 159};
         }},
        // The wizard's radio and check box rows.
        {"wizard/CreateDlg.cpp", "1607 + i", [](auto&) { return Range(1607, 1609); }},
        {"wizard/CreateDlg.cpp", "1625 + i", [](auto&) { return Range(1625, 1628); }},
        {"wizard/CreateDlg.cpp", "1629 + i", [](auto&) { return Range(1629, 1631); }},
        {"wizard/CreateDlg.cpp", "1610 + i", [](auto&) { return Range(1610, 1613); }},
        {"wizard/CreateDlgOptionPage.cpp", "1614 + i", [](auto&) { return Range(1614, 1616); }},
        {"wizard/CreateDlg.cpp", "id", None}, // the parameter of firstChar, whose calls are scanned
        {"wizard/CreateDlgOptionPage.cpp", "id",
         [](auto&) { return Range(1240, 1245); }}, // the choice presets
        {"wizard/CreateDlg.cpp", "groupTexts[i]",
         [](auto& f) { return TableColumn(f, "wizard/CreateDlg.cpp", "groupTexts", -1); }},
        {"wizard/CreateDlg.cpp", "styleTexts[i]",
         [](auto& f) { return TableColumn(f, "wizard/CreateDlg.cpp", "styleTexts", -1); }},
        // The opinion scales: 2 to 10 choices for each of the five presets after "Numbers".
        {"wizard/CreateDlgControls.cpp", "R.colourCount + 9 * s + 1235",
         [](auto&) { return Range(1246, 1290); }},
        // The picture slots of a word-list row: floating picture, face, marked face, cover.
        {"wizard/WizListCtrl.cpp", "801 + slot", [](auto&) { return Range(801, 804); }},
        {"app/SoundEngine.cpp", "e.textId",
         [](auto& f) { return TableColumn(f, "app/SoundEngine.cpp", "kEffects", 2); }},
        {"ui/SidePanes.cpp", "kGroupTexts[group]",
         [](auto& f) { return TableColumn(f, "ui/SidePanes.cpp", "kGroupTexts", -1); }},
        {"ui/FloatToolBar.cpp", "row.text",
         [](auto& f) { return TableColumn(f, "ui/FloatToolBar.cpp", "kConfigurable", 1); }},
        {"ui/FloatToolBar.cpp", "kConfigurable[i].text",
         [](auto& f) { return TableColumn(f, "ui/FloatToolBar.cpp", "kConfigurable", 1); }},
        {"ui/FloatToolBar.cpp", "1733 + i", [](auto&) { return Range(1733, 1737); }},
        // The captions of the firmware update's pictures.
        {"ui/games/FirmwareBitmaps.cpp", "kWakeText", [](auto&) { return Range(1960, 1966); }},
        {"ui/games/FirmwareBitmaps.cpp", "meaning", [](auto&) { return Range(1960, 1966); }},
        {"ui/games/FirmwareBitmaps.cpp", "kResetText", [](auto&) { return Range(1960, 1966); }},
        {"ui/games/FirmwareBitmaps.cpp", "kInsertText", [](auto&) { return Range(1960, 1966); }},
        {"ui/games/FirmwareBitmaps.cpp", "kUpdatingText", [](auto&) { return Range(1960, 1966); }},
        // Why the firmware button is greyed, or the firmware window cannot update.
        {"handsets/Firmware.cpp", "FirmwareRefusalText(check)", [](auto&) { return Range(1861, 1867); }},
        // The handsets' key letter texts, by key code.
        {"session/Interface.cpp", "entry.textId",
         [](auto& f) { return TableColumn(f, "session/Interface.cpp", "kLetterTexts", 1); }},
        // The first-generation handsets' sign-in labels and game descriptions.
        {"handsets/FirstGenSignIn.cpp", "kLabels[field]",
         [](auto& f) { return TableColumn(f, "handsets/FirstGenSignIn.cpp", "kLabels", -1); }},
        {"handsets/FirstGenSignIn.cpp", "1900 + StoredValue(gameType)",
         [](auto&) { return Range(1900, 1909); }},
        {"handsets/FirstGenSignIn.cpp", "1920 + StoredValue(gameType)",
         [](auto&) { return Range(1931, 1939); }},
        {"ui/MainFramePanes.cpp", "step.title",
         [](auto& f) { return TableColumn(f, "ui/MainFramePanes.cpp", "steps", 1); }},
        {"ui/ZephkoraStatusBar.cpp", "textId",
         [](auto& f) {
             std::set<int> ids = TableColumn(f, "ui/ZephkoraStatusBar.cpp", "kPageMenu", 1);
             ids.merge(TableColumn(f, "ui/ZephkoraStatusBar.cpp", "kGridMenu", 1));
             return ids;
         }},
        // The language list's entries, named in the program's language.
        {"ui/RibbonMenu.cpp", "command.textId",
         [](auto& f) { return TableColumn(f, "app/AppLanguage.cpp", "commands", 2); }},
        {"ui/RibbonMenu.cpp", "a.textId",
         [](auto& f) { return TableColumn(f, "app/AppLanguage.cpp", "commands", 2); }},
        {"ui/RibbonMenu.cpp", "b.textId",
         [](auto& f) { return TableColumn(f, "app/AppLanguage.cpp", "commands", 2); }},
        // The page menus' entries: read from the menus' descriptions below.
        {"ui/PopupMenus.cpp", "entry.textId", None},
        {"ui/PopupMenus.cpp", "item.textId", None},
        // The ribbon's texts: read from the ribbon's tree below.
        {"ui/framework/RibbonModel.cpp", "p.number", None},
        // Parameters of the lookup helpers listed in kLookups, whose callers are scanned.
        {"ui/PopupMenus.cpp", "textId", None},
        {"ui/NotesDlg.cpp", "textId", None},
        {"ui/FloatToolBar.cpp", "text", None},
        {"wizard/WizCrossword.cpp", "text", None},
        {"ui/MainFrameRibbon.cpp", "title", None},
        {"ui/RibbonCategories.cpp", "title", None},
        {"ui/RibbonCategories.cpp", "text", None},
        {"ui/RibbonMenu.cpp", "text", None},
        {"ui/RibbonMenu.cpp", "description", None},
    };
    return computed;
}

bool IsDeclaration(const QString& argument) {
    static const QRegularExpression declaration(
        QStringLiteral(R"(^(const\s+)?(int|UINT|unsigned|QString|std::\w+)\b[\s&*]+\w+)"));
    return declaration.match(argument).hasMatch();
}

// A message box's text that is not a number (a QString) is not a lookup.
bool IsTextArgument(const QString& argument) {
    return argument.contains('"') || argument.startsWith(QStringLiteral("tr(")) ||
           QRegularExpression(QStringLiteral(R"(^[a-z]\w*$|\.arg\(|^\w+\(|\+ *'|^'|Text\(\))"))
               .match(argument)
               .hasMatch();
}

struct ScanResult {
    std::map<int, QString> ids; // id -> where it was first seen
    QStringList unknown;        // lookups the scan cannot read
    std::set<QString> computedSeen;
};

void Resolve(const QString& argument, const SourceFile& file, int line, const Constants& constants,
             const std::vector<SourceFile>& files, bool lenient, ScanResult& result) {
    QString expr = argument;
    while (expr.startsWith('(') && expr.endsWith(')'))
        expr = expr.mid(1, expr.size() - 2).trimmed();
    const QString where = QStringLiteral("%1:%2").arg(file.path).arg(line);
    bool ok = false;
    const int literal = expr.toInt(&ok);
    if (ok) {
        result.ids.emplace(literal, where);
        return;
    }
    // cond ? a : b
    static const QRegularExpression ternary(QStringLiteral(R"(^[^?]+\?\s*([^:]+?)\s*:\s*(.+)$)"));
    if (const auto m = ternary.match(expr); m.hasMatch()) {
        Resolve(m.captured(1), file, line, constants, files, lenient, result);
        Resolve(m.captured(2), file, line, constants, files, lenient, result);
        return;
    }
    for (const Computed& c : ComputedLookups()) {
        if (file.path == QLatin1String(c.path) && expr == QLatin1String(c.expression)) {
            for (int id : c.ids(files))
                result.ids.emplace(id, where);
            result.computedSeen.insert(file.path + '|' + expr);
            return;
        }
    }
    if (auto it = constants.find(expr); it != constants.end()) {
        const auto& byFile = it->second;
        if (auto own = byFile.find(file.path); own != byFile.end()) {
            result.ids.emplace(own->second, where);
            return;
        }
        std::set<int> values;
        for (const auto& [path, value] : byFile)
            values.insert(value);
        if (values.size() == 1) {
            result.ids.emplace(*values.begin(), where);
            return;
        }
    }
    if (lenient && IsTextArgument(expr))
        return;
    result.unknown << where + QStringLiteral(": ") + expr;
}

ScanResult ScanSources() {
    const std::vector<SourceFile> files = ProgramSources();
    const Constants constants = FindConstants(files);
    ScanResult result;
    for (const Lookup& lookup : kLookups) {
        const QRegularExpression call(QStringLiteral(R"((?<![\w.>:])%1\s*\()").arg(lookup.function));
        for (const SourceFile& f : files) {
            if (lookup.onlyIn && !f.path.startsWith(QLatin1String(lookup.onlyIn)))
                continue;
            for (auto it = call.globalMatch(f.text); it.hasNext();) {
                const auto m = it.next();
                qsizetype end = 0;
                const QStringList args = CallArguments(f.text, m.capturedEnd() - 1, &end);
                if (lookup.argument >= args.size() || args[lookup.argument].isEmpty())
                    continue; // a member of the same name without the number
                const QString& argument = args[lookup.argument];
                if (IsDeclaration(argument))
                    continue;
                // Message boxes also take ready texts.
                const bool lenient = QLatin1String(lookup.function) == QLatin1String("AfxMessageBox");
                Resolve(argument, f, LineOf(f.text, m.capturedStart()), constants, files, lenient, result);
            }
        }
    }
    return result;
}

void AddMenuTexts(const QList<CContextMenuEntry>& entries, std::map<int, QString>& ids, const QString& menu) {
    for (const CContextMenuEntry& e : entries) {
        if (e.textId > 0)
            ids.emplace(e.textId, menu);
        AddMenuTexts(e.subEntries, ids, menu);
    }
}

// Every text id the ribbon, the page menus and the sources use, with where it was found.
std::map<int, QString> UsedTextIds(QStringList* unknown = nullptr) {
    ScanResult scan = ScanSources();
    if (unknown) {
        *unknown = scan.unknown;
        for (const Computed& c : ComputedLookups())
            if (!scan.computedSeen.count(QLatin1String(c.path) + '|' + QLatin1String(c.expression)))
                *unknown
                    << QStringLiteral("listed but no longer in the code: %1: %2").arg(c.path, c.expression);
    }
    std::map<int, QString> ids = scan.ids;

    CZephkoraRibbon ribbon;
    ribbon.BuildModel();
    QString dump = DumpRibbonAppMenu(ribbon.Model().appMenu);
    for (const CRibbonCategory& c : ribbon.Model().categories)
        dump += DumpRibbonCategory(c);
    for (const CRibbonTabButton& tab : ribbon.Model().tabButtons)
        dump += DumpRibbonElement(tab.element, 0);
    static const QRegularExpression textId(QStringLiteral("text (\\d+)"));
    for (auto it = textId.globalMatch(dump); it.hasNext();)
        ids.emplace(it.next().captured(1).toInt(), QStringLiteral("the ribbon"));

    AddMenuTexts(ContextMenus::TileMenu().entries, ids, QStringLiteral("the tile menu"));
    AddMenuTexts(ContextMenus::ObjectMenu().entries, ids, QStringLiteral("the object menu"));
    AddMenuTexts(ContextMenus::BackgroundMenu().entries, ids, QStringLiteral("the background menu"));
    return ids;
}

QStringList ShippedLanguageFiles() {
    QStringList files;
    QDir dir(ShippedLanguageFolder());
    for (const QString& name : dir.entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name))
        files << dir.filePath(name);
    return files;
}

QString LanguageCodeOf(const QString& path) {
    const QByteArray bytes = ReadFileBytes(path);
    const QString text(reinterpret_cast<const QChar*>(bytes.constData()), bytes.size() / 2);
    const qsizetype lang = text.indexOf(QStringLiteral("<lang"));
    return GetXmlAttribute(text, QStringLiteral("code"), int(lang), int(text.indexOf('>', lang)));
}

struct AppWithSounds {
    TestSandbox sandbox;
    CZephkoraApp app;
    AppWithSounds() { app.m_soundEngine.Init(std::make_unique<COfflineAudioOutput>()); }
};

// The list made by a program that runs in English.
std::map<int, QString> UsedTextIdsInEnglish(QStringList* unknown = nullptr) {
    AppWithSounds env;
    if (!env.app.LoadLanguage())
        return {};
    return UsedTextIds(unknown);
}

} // namespace

TEST(TextIds, TheScanReadsEveryLookupAndFindsTheKnownOnes) {
    QStringList unknown;
    const std::map<int, QString> ids = UsedTextIdsInEnglish(&unknown);
    EXPECT_TRUE(unknown.isEmpty()) << "text lookups the list does not account for:\n"
                                   << unknown.join('\n').toStdString();
    // Lookups of each kind: a literal, a constant, a computed range, a table column, the ribbon, a menu.
    for (int id : {625, 239, 1998, 1290, 832, 1018, 1001, 1829, 1412})
        EXPECT_TRUE(ids.count(id)) << id;
    EXPECT_GT(ids.size(), 400u);
    if (qEnvironmentVariableIsSet("ZK_PRINT_TEXT_IDS"))
        for (const auto& [id, where] : ids)
            std::printf("%d %s\n", id, qPrintable(where));
}

TEST(TextIds, EveryUsedTextIsInEveryShippedLanguage) {
    const std::map<int, QString> ids = UsedTextIdsInEnglish();
    ASSERT_FALSE(ids.empty());
    const QStringList files = ShippedLanguageFiles();
    ASSERT_GE(files.size(), 2) << ShippedLanguageFolder().toStdString();
    for (const QString& path : files) {
        // Read the file alone, without the English fallback, as the program reads it.
        TestSandbox sandbox;
        CZephkoraApp reader;
        const QString code = LanguageCodeOf(path);
        ASSERT_TRUE(reader.ParseLanguageFile(path, code));
        ASSERT_EQ(reader.GetTranslation().code, code) << path.toStdString();
        QStringList missing;
        for (const auto& [id, where] : ids)
            if (id > 0 && id < CTranslation::kTextCount && reader.GetTranslation().IsMissing(id))
                missing << QStringLiteral("%1 (%2)").arg(id).arg(where);
        EXPECT_TRUE(missing.isEmpty())
            << QFileInfo(path).fileName().toStdString() << " lacks " << missing.size() << ":\n"
            << missing.join('\n').toStdString();
        // Ids above the table's size can never be shown.
        for (const auto& [id, where] : ids)
            EXPECT_TRUE(id > 0 && id < CTranslation::kTextCount) << id << " " << where.toStdString();
    }
}

TEST(TextIds, ShippedFilesKeepTheirItemsInIdOrderOnce) {
    for (const QString& path : QDir(SourceRoot() + "/data/language").entryList({"*.xml.in"}, QDir::Files)) {
        const QString text = QString::fromUtf8(ReadFileBytes(SourceRoot() + "/data/language/" + path));
        static const QRegularExpression item(QStringLiteral(R"re(<item id="(\d+)">)re"));
        int previous = 0;
        for (auto it = item.globalMatch(text); it.hasNext();) {
            const int id = it.next().captured(1).toInt();
            EXPECT_GT(id, previous) << path.toStdString();
            previous = id;
        }
    }
}

TEST(TextIds, AMissingTextFallsBackToEnglishNeverToItsNumber) {
    // Files on disk, read by the program's own loader.
    TestSandbox sandbox;
    QTemporaryDir data;
    QDir().mkpath(data.path() + "/language");
    const auto write = [&](const QString& name, const QString& content) {
        const QString text = QString(QChar(0xFEFF)) + content;
        WriteFileBytes(data.path() + "/language/" + name,
                       QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2));
    };
    write("english.xml",
          R"(<lang code="eng" title="English"><item id="10">Ten</item><item id="11">Eleven</item></lang>)");
    write("german.xml", R"(<lang code="deu" title="Deutsch"><item id="10">Zehn</item></lang>)");
    const QByteArray saved = qgetenv("ZEPHKORA_DATA_DIR");
    qputenv("ZEPHKORA_DATA_DIR", QFile::encodeName(data.path()));
    CRegistry(HKEY_CURRENT_USER).WriteString(kAppRegistryKey, "Language", "deu");
    {
        CZephkoraApp app;
        ASSERT_TRUE(app.LoadLanguage());
        EXPECT_EQ(app.GetLanguageCode(), "deu");
        EXPECT_EQ(GetText(10), "Zehn");
        EXPECT_EQ(GetText(11), "Eleven");
        EXPECT_FALSE(IsTextMissing(11));
        EXPECT_EQ(GetText(12), "<12>"); // in no language at all
        EXPECT_TRUE(IsTextMissing(12));
        // A second load (as after standby) keeps the fallback.
        ASSERT_TRUE(app.LoadLanguage());
        EXPECT_EQ(GetText(11), "Eleven");
    }
    if (saved.isEmpty())
        qunsetenv("ZEPHKORA_DATA_DIR");
    else
        qputenv("ZEPHKORA_DATA_DIR", saved);

    // The shipped German: every text in use shows a wording, none its number.
    const std::map<int, QString> ids = UsedTextIdsInEnglish();
    ASSERT_FALSE(ids.empty());
    AppWithSounds env;
    CRegistry(HKEY_CURRENT_USER).WriteString(kAppRegistryKey, "Language", "deu");
    ASSERT_TRUE(env.app.LoadLanguage());
    ASSERT_EQ(env.app.GetLanguageCode(), "deu");
    for (const auto& [id, where] : ids)
        EXPECT_NE(GetText(id), "<" + QString::number(id) + ">") << id << " " << where.toStdString();
}
