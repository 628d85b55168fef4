// Reading and writing the application's settings in the two registry hives.

#include "app/ZephkoraApp.h"

#include "platform/Clock.h"
#include "services/Registry.h"
#include "services/TextHelpers.h"
#include "services/WebService.h"

#include <QPrinter>

namespace {

// Reads the current user's value, else the local machine's; the output is untouched when neither.
class SettingsReader {
public:
    SettingsReader() : m_user(HKEY_CURRENT_USER), m_machine(HKEY_LOCAL_MACHINE) {}

    // The machine's hive is asked only when the user's has no value. The output is assigned only
    // on success, so a caller can put its default there beforehand and ignore the result.
    bool Number(const QString& name, int& out) const {
        DWORD v = 0;
        if (m_user.ReadDWORD(kAppRegistryKey, name, v) || m_machine.ReadDWORD(kAppRegistryKey, name, v)) {
            // Stored values are unsigned; the cast brings negative ones back. A manual channel of
            // -1 is saved as 0xFFFFFFFF and read here as -1 again.
            out = int32_t(v);
            return true;
        }
        return false;
    }
    bool Flag(const QString& name, bool& out) const {
        int v = 0;
        if (!Number(name, v))
            return false;
        // Any number but zero counts as true, so a stored 2 reads the same as 1.
        out = v != 0;
        return true;
    }
    bool Text(const QString& name, QString& out) const {
        return m_user.ReadString(kAppRegistryKey, name, out) ||
               m_machine.ReadString(kAppRegistryKey, name, out);
    }
    // Both values of a pair come from one hive: the user's when it has both, else the machine's.
    bool Pair(const QString& xName, const QString& yName, CPoint& out) const {
        // If the user has only an x of 300 while the machine has 20 and 250, the result is (20,
        // 250), never a mixed (300, 250).
        for (const CRegistry* hive : {&m_user, &m_machine}) {
            DWORD x = 0, y = 0;
            if (hive->ReadDWORD(kAppRegistryKey, xName, x) && hive->ReadDWORD(kAppRegistryKey, yName, y)) {
                out = CPoint(int32_t(x), int32_t(y));
                return true;
            }
        }
        return false;
    }

    // ReadSettings also uses the two hives directly, for values where only one of them counts.
    CRegistry m_user;
    CRegistry m_machine;
};

} // namespace

// Makes the number from the local time, two digits per field from year to second, and the tick
// count modulo 1000. That last part is not padded: at 09:05:07 with a tick count of 81042 the
// number ends in 09050742, so its length varies from 13 to 15 digits.
void CZephkoraApp::GenerateInstallNumber() {
    const QDateTime now = Clock::Instance().LocalTime();
    const auto two = [](int n) { return QString::number(n).rightJustified(2, '0'); };
    m_installNumber = two(now.date().year() % 100) + two(now.date().month()) + two(now.date().day()) +
                      two(now.time().hour()) + two(now.time().minute()) + two(now.time().second()) +
                      QString::number(GetTickCount() % 1000);
    // Stored for the whole machine, the only hive ReadSettings looks in for it, so users of one
    // machine share the number.
    CRegistry(HKEY_LOCAL_MACHINE)
        .WriteString(kAppRegistryKey, QStringLiteral("InstallNumber"), m_installNumber);
    WriteLog("New Install Number " + m_installNumber);
}

// Gives the settings their defaults first and then lets stored values replace them; a missing
// value leaves its default standing. The language must be loaded before this runs, because the
// dictionary's default is text 409 and help is hidden by default in languages other than English.
void CZephkoraApp::ReadSettings() {
    SettingsReader read;
    // SaveSettings does nothing until this is set. Otherwise a run that ended before reading would
    // write members that were never loaded over the stored settings.
    m_settingsRead = true;
    WriteLog(QStringLiteral("Read Settings from Registry"));

    m_webServiceBase = ReadWebServiceBase();

    // Cleared first, so that a failed read shows as an empty number and a new one is made.
    m_installNumber.clear();
    read.m_machine.ReadString(kAppRegistryKey, QStringLiteral("InstallNumber"), m_installNumber);
    if (m_installNumber.isEmpty())
        GenerateInstallNumber();
    else
        WriteLog("Install Number " + m_installNumber);

    DWORD channel = 0;
    // Only the machine's value counts here, and 0 stands when there is none.
    m_handsetChannel = read.m_machine.ReadDWORD(kAppRegistryKey, QStringLiteral("HandsetChannel"), channel)
                           ? int32_t(channel)
                           : 0;

    // Needs the install number settled above. A number ending in 742 gives "ZK.742", which helps
    // tell receivers of different installations apart.
    const QString defaultReceiverName = "ZK." + m_installNumber.right(3);
    m_receiverName = defaultReceiverName;
    m_enablePredictive = true;
    m_defaultPredictive = false;
    m_predictiveDictionary = GetText(409);
    m_autoJoin = 0;
    m_manualChannel = -1;
    m_windowSettings.viewStatus = m_windowSettings.viewBanks = m_windowSettings.viewFloating = true;
    m_windowSettings.floatPos = 0x2000;
    m_windowSettings.floatPoint = CPoint(20, 250);
    m_windowSettings.floatWidth = 0;
    m_windowSettings.floatSize = 0;
    m_windowSettings.fsFloatWidth = 77;
    m_windowSettings.fsFloatPoint = CPoint(20, 250);
    m_windowSettings.fsFloatSize = 0;
    m_windowSettings.floatCommands.clear();
    m_windowSettings.hideHelp = m_translation.code != QLatin1String("eng");

    m_windowSettings.qatLayout.clear();
    // Read from the user's hive alone, although SaveSettings writes the layout to both; without a
    // user value it stays empty.
    read.m_user.ReadString(kAppRegistryKey, QStringLiteral("QAT"), m_windowSettings.qatLayout);

    // The stored sound choice is only looked at: sounds are on at every start.
    DWORD sound = 0;
    if (read.m_user.ReadDWORD(kAppRegistryKey, QStringLiteral("Sound"), sound))
        WriteLog(QStringLiteral("HKCU Read Successful"));
    else if (read.m_machine.ReadDWORD(kAppRegistryKey, QStringLiteral("Sound"), sound))
        WriteLog(QStringLiteral("HKLM Read Successful"));
    m_soundOn = true;
    WriteLog(QStringLiteral("Sound Enabled"));

    DWORD hide = 0;
    // Only the user's hive is asked, matching SaveSettings, which writes this value nowhere else.
    // Without one, the default chosen by language holds.
    if (read.m_user.ReadDWORD(kAppRegistryKey, QStringLiteral("HideHelp"), hide))
        m_windowSettings.hideHelp = hide != 0;

    read.Text(QStringLiteral("ReceiverName"), m_receiverName);
    // A name can be stored and yet be empty, so the default is put back after the read as well as
    // before it.
    if (m_receiverName.isEmpty()) {
        m_receiverName = defaultReceiverName;
        WriteLog(QStringLiteral("Receiver Name Failed"));
    }
    WriteLog("Receiver Name '" + m_receiverName + "'");

    m_spinSpeed = 2;
    m_spinDuration = 2;
    read.Number(QStringLiteral("SpinSpeed"), m_spinSpeed);
    read.Number(QStringLiteral("SpinDuration"), m_spinDuration);

    bool lockOut = false;
    // Without a stored value neither the member nor the session is touched, and the session keeps
    // the setting it already has. The reveal threshold below works the same way.
    if (read.Flag(QStringLiteral("AnswerLockOut"), lockOut)) {
        m_answerLockOutSetting = lockOut ? 1 : 0;
        m_session.SetAnswerLockOut(lockOut);
    }
    int threshold = 0;
    if (read.Number(QStringLiteral("AnswerFlip"), threshold)) {
        m_answerFlipSetting = threshold;
        m_session.SetRevealThreshold(threshold);
    }

    read.Flag(QStringLiteral("EnablePredictive"), m_enablePredictive);
    if (m_enablePredictive)
        WriteLog(QStringLiteral("Predictive Enabled"));
    read.Flag(QStringLiteral("DefaultPredictive"), m_defaultPredictive);
    if (m_defaultPredictive)
        WriteLog(QStringLiteral("Predictive Set As Default"));

    read.Text(QStringLiteral("PredictiveDictionary"), m_predictiveDictionary);
    WriteLog("Select Dictionary '" + m_predictiveDictionary + "'");

    read.Number(QStringLiteral("AutoJoin"), m_autoJoin);
    if (m_autoJoin != 0)
        WriteLog(QStringLiteral("Auto Join Enabled"));

    read.Number(QStringLiteral("ManualChannel"), m_manualChannel);
    WriteLog("Manual Channel " + IntToString(m_manualChannel));

    read.Flag(QStringLiteral("ViewStatus"), m_windowSettings.viewStatus);
    if (m_windowSettings.viewStatus)
        WriteLog(QStringLiteral("Status Bar Enabled"));
    read.Flag(QStringLiteral("ViewBanks"), m_windowSettings.viewBanks);
    if (m_windowSettings.viewBanks)
        WriteLog(QStringLiteral("Banks Enabled"));
    read.Flag(QStringLiteral("ViewFloating"), m_windowSettings.viewFloating);
    if (m_windowSettings.viewFloating)
        WriteLog(QStringLiteral("Toolbar Enabled"));

    DWORD pos = 0;
    // The user's hive alone decides the position, unlike the coordinates, width and size, which
    // can fall back to the machine's.
    if (read.m_user.ReadDWORD(kAppRegistryKey, QStringLiteral("FloatPos"), pos))
        m_windowSettings.floatPos = int32_t(pos);
    WriteLog("Toolbar Pos = " + IntToString(m_windowSettings.floatPos));

    // Where the floating toolbar stands and how large it is, in the window and in full screen
    // (whose names and log lines start with "FS").
    const auto readToolbarPlace = [&](const QString& prefix, CPoint& point, int& width, int& size) {
        const QString logPrefix = prefix.isEmpty() ? QString() : prefix + ' ';
        // Coordinates are logged only when a complete pair was found; width and size are logged
        // either way, defaults included. With the prefix "FS" the names become "FSFloatX" and so
        // on.
        if (read.Pair(prefix + "FloatX", prefix + "FloatY", point))
            WriteLog(logPrefix + "Toolbar Co-ords = " + IntToString(point.x) + "," + IntToString(point.y));
        read.Number(prefix + "FloatWidth", width);
        read.Number(prefix + "FloatSize", size);
        WriteLog(logPrefix + "Toolbar Width = " + IntToString(width));
        WriteLog(logPrefix + "Toolbar Size = " + IntToString(size));
    };
    readToolbarPlace(QString(), m_windowSettings.floatPoint, m_windowSettings.floatWidth,
                     m_windowSettings.floatSize);
    readToolbarPlace(QStringLiteral("FS"), m_windowSettings.fsFloatPoint, m_windowSettings.fsFloatWidth,
                     m_windowSettings.fsFloatSize);

    read.Text(QStringLiteral("FloatCommands"), m_windowSettings.floatCommands);
    WriteLog("Toolbar Commands = " + m_windowSettings.floatCommands);
}

// Writes the current values to both hives under the names ReadSettings uses. The user's copy is
// the one found first next time, and the machine's serves users who have no value of their own.
void CZephkoraApp::SaveSettings() {
    if (!m_settingsRead)
        return;
    WriteLog(QStringLiteral("Save Settings to Registry"));
    CRegistry user(HKEY_CURRENT_USER);
    CRegistry machine(HKEY_LOCAL_MACHINE);
    const auto number = [](CRegistry& hive, const char* name, int value) {
        // The cast keeps the bits of a negative value, which Number turns back into the same int.
        return hive.WriteDWORD(kAppRegistryKey, QString::fromLatin1(name), DWORD(value));
    };
    const auto text = [](CRegistry& hive, const char* name, const QString& value) {
        hive.WriteString(kAppRegistryKey, QString::fromLatin1(name), value);
    };

    // The first write to each hive also records in the log that the hive accepts writes. Later
    // results are ignored, so a machine hive that refuses them does not keep the user's settings
    // from being saved.
    if (number(machine, "HandsetChannel", m_handsetChannel))
        WriteLog(QStringLiteral("HKLM Write Successful"));
    if (number(user, "Sound", m_soundOn ? 1 : 0))
        WriteLog(QStringLiteral("HKCU Write Successful"));

    // Asked of the session rather than taken from the members filled by ReadSettings, so what is
    // stored is what the session uses now.
    const int lockOut = m_session.GetAnswerCheckOption() ? 1 : 0;
    const int threshold = m_session.GetRevealThreshold();

    text(user, "QAT", m_windowSettings.qatLayout);
    number(user, "AnswerLockOut", lockOut);
    number(user, "AnswerFlip", threshold);
    number(user, "HideHelp", m_windowSettings.hideHelp ? 1 : 0);
    number(user, "EnablePredictive", m_enablePredictive ? 1 : 0);
    number(user, "DefaultPredictive", m_defaultPredictive ? 1 : 0);
    text(user, "PredictiveDictionary", m_predictiveDictionary);
    number(user, "AutoJoin", m_autoJoin);
    number(user, "ManualChannel", m_manualChannel);
    number(user, "HandsetChannel", m_handsetChannel);
    text(user, "ReceiverName", m_receiverName);
    number(user, "SpinDuration", m_spinDuration);
    number(user, "SpinSpeed", m_spinSpeed);

    // The machine's copy leaves out HideHelp, which stays a choice of each user.
    number(machine, "SpinSpeed", m_spinSpeed);
    number(machine, "SpinDuration", m_spinDuration);
    text(machine, "QAT", m_windowSettings.qatLayout);
    number(machine, "AnswerLockOut", lockOut);
    number(machine, "AnswerFlip", threshold);
    number(machine, "Sound", m_soundOn ? 1 : 0);
    number(machine, "EnablePredictive", m_enablePredictive ? 1 : 0);
    number(machine, "DefaultPredictive", m_defaultPredictive ? 1 : 0);
    text(machine, "PredictiveDictionary", m_predictiveDictionary);
    number(machine, "AutoJoin", m_autoJoin);
    number(machine, "ManualChannel", m_manualChannel);
    text(machine, "ReceiverName", m_receiverName);

    // Both coordinates go into the same hive, as Pair requires when it reads them back.
    for (CRegistry* hive : {&user, &machine}) {
        number(*hive, "ViewStatus", m_windowSettings.viewStatus ? 1 : 0);
        number(*hive, "ViewBanks", m_windowSettings.viewBanks ? 1 : 0);
        number(*hive, "ViewFloating", m_windowSettings.viewFloating ? 1 : 0);
        number(*hive, "FloatPos", m_windowSettings.floatPos);
        number(*hive, "FloatX", m_windowSettings.floatPoint.x);
        number(*hive, "FloatY", m_windowSettings.floatPoint.y);
        number(*hive, "FloatWidth", m_windowSettings.floatWidth);
        number(*hive, "FloatSize", m_windowSettings.floatSize);
        number(*hive, "FSFloatX", m_windowSettings.fsFloatPoint.x);
        number(*hive, "FSFloatY", m_windowSettings.fsFloatPoint.y);
        number(*hive, "FSFloatWidth", m_windowSettings.fsFloatWidth);
        number(*hive, "FSFloatSize", m_windowSettings.fsFloatSize);
        text(*hive, "FloatCommands", m_windowSettings.floatCommands);
    }
}

// Stores the language for the next load without changing the running one. Writing to the machine's
// hive too gives the choice to users who have none of their own, since LoadLanguage falls back to
// it.
void CZephkoraApp::SetLanguage(const QString& code) {
    for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
        CRegistry hive(root);
        hive.WriteString(kAppRegistryKey, QStringLiteral("Language"), code);
        // The dictionary is reset with the language, because its default name is itself one of the
        // language's texts.
        hive.WriteString(kAppRegistryKey, QStringLiteral("PredictiveDictionary"), QString());
    }
    // Without this, the next SaveSettings would write the old dictionary's name back over the
    // value just emptied.
    m_predictiveDictionary.clear();
}

// The printer is made on first use and kept, so later callers get the same object with whatever
// settings it has been given. The application owns it; callers only borrow the reference.
QPrinter& CZephkoraApp::Printer() {
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *m_printer;
}
