// Loading the language file chosen in the settings, and the language menu.

#include "app/ZephkoraApp.h"

#include "platform/Paths.h"
#include "platform/framework/CommandUI.h"
#include "platform/framework/MessageBox.h"
#include "services/Registry.h"
#include "services/TextHelpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

namespace {

// Chooses the translation the program runs in and drives the language menu from it. LoadLanguage
// takes the stored code, runs the language files through ParseLanguageFile, falls back to English
// if that gave nothing, and sets Qt's locale last. The running translation and the list of
// language codes are shared state: loading fills them, the menu's check mark and enabling read
// them, and WithEnglishTexts fills them for one action and empties them again. Picking a language
// in the menu only stores it for the next load.
QStringList LanguageFiles() {
    QDir dir(GetAppFolder() + QStringLiteral("/language"));
    QStringList files;
    // Sorted by name, so the files are read in the same order on each start.
    for (const QString& name : dir.entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name))
        files.append(dir.filePath(name));
    return files;
}

// The locale of Qt's translation files and of Qt's widgets for each language code of the language
// files.
QString QtLocaleName(const QString& code) {
    static const QHash<QString, QString> names = {
        {QStringLiteral("eng"), QStringLiteral("en")}, {QStringLiteral("ara"), QStringLiteral("ar")},
        {QStringLiteral("dnk"), QStringLiteral("da")}, {QStringLiteral("nld"), QStringLiteral("nl")},
        {QStringLiteral("est"), QStringLiteral("et")}, {QStringLiteral("fro"), QStringLiteral("fo")},
        {QStringLiteral("fin"), QStringLiteral("fi")}, {QStringLiteral("fra"), QStringLiteral("fr")},
        {QStringLiteral("deu"), QStringLiteral("de")}, {QStringLiteral("hun"), QStringLiteral("hu")},
        {QStringLiteral("isl"), QStringLiteral("is")}, {QStringLiteral("ita"), QStringLiteral("it")},
        {QStringLiteral("lva"), QStringLiteral("lv")}, {QStringLiteral("ltu"), QStringLiteral("lt")},
        {QStringLiteral("nor"), QStringLiteral("nb")}, {QStringLiteral("pol"), QStringLiteral("pl")},
        {QStringLiteral("rus"), QStringLiteral("ru")}, {QStringLiteral("srb"), QStringLiteral("sr")},
        {QStringLiteral("svn"), QStringLiteral("sl")}, {QStringLiteral("esp"), QStringLiteral("es")},
        {QStringLiteral("swe"), QStringLiteral("sv")}, {QStringLiteral("cze"), QStringLiteral("cs")},
        {QStringLiteral("prt"), QStringLiteral("pt")}, {QStringLiteral("rou"), QStringLiteral("ro")},
        {QStringLiteral("tur"), QStringLiteral("tr")}, {QStringLiteral("hrv"), QStringLiteral("hr")},
    };
    // A code missing from the table gives an empty name; "nor" gives "nb".
    return names.value(code);
}

} // namespace

// Reads into the application's own translation and code list. The English fallback in LoadLanguage
// calls ReadLanguageFile directly instead, so that it changes neither.
bool CZephkoraApp::ParseLanguageFile(const QString& path, const QString& wantedCode) {
    return ReadLanguageFile(path, wantedCode, m_translation, &m_languageCodes);
}

bool CZephkoraApp::LoadLanguage() {
    QString wanted;
    CRegistry user(HKEY_CURRENT_USER);
    user.ReadString(kAppRegistryKey, QStringLiteral("Language"), wanted);
    // The user's own choice wins; the machine's value counts only when the user has none.
    if (wanted.isEmpty()) {
        CRegistry machine(HKEY_LOCAL_MACHINE);
        machine.ReadString(kAppRegistryKey, QStringLiteral("Language"), wanted);
    }
    if (wanted.isEmpty())
        wanted = QStringLiteral("eng");
    WriteLog("Registry Language " + wanted);

    const QStringList files = LanguageFiles();
    // The loop does not stop once the wanted language is found: the code list that HasLanguage
    // searches is passed to the read of each file.
    for (const QString& path : files) {
        ParseLanguageFile(path, wanted);
        WriteLog("Read Language " + QFileInfo(path).completeBaseName());
    }

    // When English itself was asked for, a second pass would only repeat the first, so it is
    // skipped.
    if (m_translation.IsEmpty() && wanted != QLatin1String("eng")) {
        for (const QString& path : files)
            ParseLanguageFile(path, QStringLiteral("eng"));
        if (!m_translation.IsEmpty())
            WriteLog(QStringLiteral("Reverted to English"));
    }
    // Without any language the program has no usable texts at all, so it stops whichever
    // language was asked for.
    if (m_translation.IsEmpty()) {
        WriteLog(QStringLiteral("Language data not found"));
        AfxMessageBox(QStringLiteral("No language resources found.  Please reinstall Zephkora."),
                      MB_ICONERROR | MB_OK);
        return false;
    }
    // A text the language lacks shows in English rather than as its bare number.
    if (m_translation.code != QLatin1String("eng")) {
        // Read into a separate translation, with no code list, so the language in use keeps its
        // own texts and the menu its codes.
        CTranslation english;
        for (const QString& path : files)
            ReadLanguageFile(path, QStringLiteral("eng"), english, nullptr);
        m_translation.SetFallback(english.texts);
    }
    // Qt's buttons and dialogs speak the language the program now runs in, and write its dates
    // and numbers.
    m_qtTranslations.Use(QtLocaleName(m_translation.code));
    return true;
}

// Lends the action English texts when no language is loaded yet. If one is loaded, the action
// simply runs in that language and nothing is emptied afterwards.
void CZephkoraApp::WithEnglishTexts(const std::function<void()>& action) {
    if (!m_translation.IsEmpty()) {
        action();
        return;
    }
    // Read without a log line: the log may be the one being reported.
    for (const QString& path : LanguageFiles())
        ParseLanguageFile(path, QStringLiteral("eng"));
    action();
    // Emptied again because LoadLanguage decides by IsEmpty() whether the wanted language was
    // found; leftover English would hide a failed load.
    m_translation = CTranslation();
    m_languageCodes.clear();
}

bool CZephkoraApp::HasLanguage(const QString& code) const {
    // Case counts: "ENG" does not match "eng".
    return m_languageCodes.contains(code, Qt::CaseSensitive);
}

bool CZephkoraApp::IsCurrentLanguage(const QString& code) const {
    return code == m_translation.code;
}

const LanguageCommand* CZephkoraApp::FindLanguageCommand(UINT id) {
    for (const LanguageCommand& command : LanguageCommands())
        if (command.id == id)
            return &command;
    return nullptr;
}

void CZephkoraApp::OnLanguageCommand(UINT id) {
    const LanguageCommand* command = FindLanguageCommand(id);
    if (!command)
        return;
    AfxMessageBox(GetText(137), MB_ICONEXCLAMATION | MB_OK);
    // The running translation is not touched, so the menu's check mark stays on the old language
    // until the next load.
    SetLanguage(QString::fromUtf8(command->code));
}

void CZephkoraApp::OnUpdateLanguageCommand(CCmdUI* cmdUI) const {
    const LanguageCommand* command = FindLanguageCommand(cmdUI->m_nID);
    // An id outside the command table leaves the menu item as it was.
    if (!command)
        return;
    const QString code = QString::fromUtf8(command->code);
    cmdUI->SetCheck(IsCurrentLanguage(code) ? 1 : 0);
    cmdUI->Enable(HasLanguage(code));
}
