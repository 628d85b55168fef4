// Reading and writing the application's settings in the two registry hives.

#include "app/ZephkoraApp.h"

#include "platform/Clock.h"
#include "services/Registry.h"
#include "services/TextHelpers.h"
#include "services/WebService.h"

namespace {

// Reads the current user's value, else the local machine's; the output is untouched when neither.
class SettingsReader {
public:
    SettingsReader() : m_user(HKEY_CURRENT_USER), m_machine(HKEY_LOCAL_MACHINE) {}

    bool Number(const QString& name, int& out) const {
        DWORD v = 0;
        if (m_user.ReadDWORD(kAppRegistryKey, name, v) || m_machine.ReadDWORD(kAppRegistryKey, name, v)) {
            out = int32_t(v);
            return true;
        }
        return false;
    }
    bool Flag(const QString& name, bool& out) const {
        int v = 0;
        if (!Number(name, v))
            return false;
        out = v != 0;
        return true;
    }
    bool Text(const QString& name, QString& out) const {
        return m_user.ReadString(kAppRegistryKey, name, out) ||
               m_machine.ReadString(kAppRegistryKey, name, out);
    }
    // Both values of a pair come from one hive: the user's when it has both, else the machine's.
    bool Pair(const QString& xName, const QString& yName, CPoint& out) const {
        for (const CRegistry* hive : {&m_user, &m_machine}) {
            DWORD x = 0, y = 0;
            if (hive->ReadDWORD(kAppRegistryKey, xName, x) && hive->ReadDWORD(kAppRegistryKey, yName, y)) {
                out = CPoint(int32_t(x), int32_t(y));
                return true;
            }
        }
        return false;
    }

    CRegistry m_user;
    CRegistry m_machine;
};

} // namespace

void CZephkoraApp::GenerateInstallNumber() {
    const QDateTime now = Clock::Instance().LocalTime();
    const auto two = [](int n) { return QString::number(n).rightJustified(2, '0'); };
    installNumber = two(now.date().year() % 100) + two(now.date().month()) + two(now.date().day()) +
                    two(now.time().hour()) + two(now.time().minute()) + two(now.time().second()) +
                    QString::number(GetTickCount() % 1000);
    CRegistry(HKEY_LOCAL_MACHINE)
        .WriteString(kAppRegistryKey, QStringLiteral("InstallNumber"), installNumber);
    WriteLog("New Install Number " + installNumber);
}

void CZephkoraApp::ReadSettings() {
    SettingsReader read;
    settingsRead = true;
    WriteLog(QStringLiteral("Read Settings from Registry"));

    webServiceBase = ReadWebServiceBase();

    installNumber.clear();
    read.m_machine.ReadString(kAppRegistryKey, QStringLiteral("InstallNumber"), installNumber);
    if (installNumber.isEmpty())
        GenerateInstallNumber();
    else
        WriteLog("Install Number " + installNumber);

    DWORD channel = 0;
    handsetChannel = read.m_machine.ReadDWORD(kAppRegistryKey, QStringLiteral("HandsetChannel"), channel)
                         ? int32_t(channel)
                         : 0;

    const QString defaultReceiverName = "ZK." + installNumber.right(3);
    receiverName = defaultReceiverName;
    enablePredictive = true;
    defaultPredictive = false;
    predictiveDictionary = GetText(409);
    autoJoin = 0;
    manualChannel = -1;
    windowSettings.viewStatus = windowSettings.viewBanks = windowSettings.viewFloating = true;
    windowSettings.floatPos = 0x2000;
    windowSettings.floatPoint = CPoint(20, 250);
    windowSettings.floatWidth = 0;
    windowSettings.floatSize = 0;
    windowSettings.fsFloatWidth = 77;
    windowSettings.fsFloatPoint = CPoint(20, 250);
    windowSettings.fsFloatSize = 0;
    windowSettings.floatCommands.clear();
    windowSettings.hideHelp = translation.code != QLatin1String("eng");

    windowSettings.qatLayout.clear();
    read.m_user.ReadString(kAppRegistryKey, QStringLiteral("QAT"), windowSettings.qatLayout);

    // The stored sound choice is only looked at: sounds are on at every start.
    DWORD sound = 0;
    if (read.m_user.ReadDWORD(kAppRegistryKey, QStringLiteral("Sound"), sound))
        WriteLog(QStringLiteral("HKCU Read Successful"));
    else if (read.m_machine.ReadDWORD(kAppRegistryKey, QStringLiteral("Sound"), sound))
        WriteLog(QStringLiteral("HKLM Read Successful"));
    soundOn = true;
    WriteLog(QStringLiteral("Sound Enabled"));

    DWORD hide = 0;
    if (read.m_user.ReadDWORD(kAppRegistryKey, QStringLiteral("HideHelp"), hide))
        windowSettings.hideHelp = hide != 0;

    read.Text(QStringLiteral("ReceiverName"), receiverName);
    if (receiverName.isEmpty()) {
        receiverName = defaultReceiverName;
        WriteLog(QStringLiteral("Receiver Name Failed"));
    }
    WriteLog("Receiver Name '" + receiverName + "'");

    spinSpeed = 2;
    spinDuration = 2;
    read.Number(QStringLiteral("SpinSpeed"), spinSpeed);
    read.Number(QStringLiteral("SpinDuration"), spinDuration);

    bool lockOut = false;
    if (read.Flag(QStringLiteral("AnswerLockOut"), lockOut)) {
        answerLockOutSetting = lockOut ? 1 : 0;
        session.SetAnswerLockOut(lockOut);
    }
    int threshold = 0;
    if (read.Number(QStringLiteral("AnswerFlip"), threshold)) {
        answerFlipSetting = threshold;
        session.SetRevealThreshold(threshold);
    }

    read.Flag(QStringLiteral("EnablePredictive"), enablePredictive);
    if (enablePredictive)
        WriteLog(QStringLiteral("Predictive Enabled"));
    read.Flag(QStringLiteral("DefaultPredictive"), defaultPredictive);
    if (defaultPredictive)
        WriteLog(QStringLiteral("Predictive Set As Default"));

    read.Text(QStringLiteral("PredictiveDictionary"), predictiveDictionary);
    WriteLog("Select Dictionary '" + predictiveDictionary + "'");

    read.Number(QStringLiteral("AutoJoin"), autoJoin);
    if (autoJoin != 0)
        WriteLog(QStringLiteral("Auto Join Enabled"));

    read.Number(QStringLiteral("ManualChannel"), manualChannel);
    WriteLog("Manual Channel " + IntToString(manualChannel));

    read.Flag(QStringLiteral("ViewStatus"), windowSettings.viewStatus);
    if (windowSettings.viewStatus)
        WriteLog(QStringLiteral("Status Bar Enabled"));
    read.Flag(QStringLiteral("ViewBanks"), windowSettings.viewBanks);
    if (windowSettings.viewBanks)
        WriteLog(QStringLiteral("Banks Enabled"));
    read.Flag(QStringLiteral("ViewFloating"), windowSettings.viewFloating);
    if (windowSettings.viewFloating)
        WriteLog(QStringLiteral("Toolbar Enabled"));

    DWORD pos = 0;
    if (read.m_user.ReadDWORD(kAppRegistryKey, QStringLiteral("FloatPos"), pos))
        windowSettings.floatPos = int32_t(pos);
    WriteLog("Toolbar Pos = " + IntToString(windowSettings.floatPos));

    // Where the floating toolbar stands and how large it is, in the window and in full screen
    // (whose names and log lines start with "FS").
    const auto readToolbarPlace = [&](const QString& prefix, CPoint& point, int& width, int& size) {
        const QString logPrefix = prefix.isEmpty() ? QString() : prefix + ' ';
        if (read.Pair(prefix + "FloatX", prefix + "FloatY", point))
            WriteLog(logPrefix + "Toolbar Co-ords = " + IntToString(point.x) + "," + IntToString(point.y));
        read.Number(prefix + "FloatWidth", width);
        read.Number(prefix + "FloatSize", size);
        WriteLog(logPrefix + "Toolbar Width = " + IntToString(width));
        WriteLog(logPrefix + "Toolbar Size = " + IntToString(size));
    };
    readToolbarPlace(QString(), windowSettings.floatPoint, windowSettings.floatWidth,
                     windowSettings.floatSize);
    readToolbarPlace(QStringLiteral("FS"), windowSettings.fsFloatPoint, windowSettings.fsFloatWidth,
                     windowSettings.fsFloatSize);

    read.Text(QStringLiteral("FloatCommands"), windowSettings.floatCommands);
    WriteLog("Toolbar Commands = " + windowSettings.floatCommands);
}

void CZephkoraApp::SaveSettings() {
    if (!settingsRead)
        return;
    WriteLog(QStringLiteral("Save Settings to Registry"));
    CRegistry user(HKEY_CURRENT_USER);
    CRegistry machine(HKEY_LOCAL_MACHINE);
    const auto number = [](CRegistry& hive, const char* name, int value) {
        return hive.WriteDWORD(kAppRegistryKey, QString::fromLatin1(name), DWORD(value));
    };
    const auto text = [](CRegistry& hive, const char* name, const QString& value) {
        hive.WriteString(kAppRegistryKey, QString::fromLatin1(name), value);
    };

    if (number(machine, "HandsetChannel", handsetChannel))
        WriteLog(QStringLiteral("HKLM Write Successful"));
    if (number(user, "Sound", soundOn ? 1 : 0))
        WriteLog(QStringLiteral("HKCU Write Successful"));

    const int lockOut = session.GetAnswerCheckOption() ? 1 : 0;
    const int threshold = session.GetRevealThreshold();

    text(user, "QAT", windowSettings.qatLayout);
    number(user, "AnswerLockOut", lockOut);
    number(user, "AnswerFlip", threshold);
    number(user, "HideHelp", windowSettings.hideHelp ? 1 : 0);
    number(user, "EnablePredictive", enablePredictive ? 1 : 0);
    number(user, "DefaultPredictive", defaultPredictive ? 1 : 0);
    text(user, "PredictiveDictionary", predictiveDictionary);
    number(user, "AutoJoin", autoJoin);
    number(user, "ManualChannel", manualChannel);
    number(user, "HandsetChannel", handsetChannel);
    text(user, "ReceiverName", receiverName);
    number(user, "SpinDuration", spinDuration);
    number(user, "SpinSpeed", spinSpeed);

    number(machine, "SpinSpeed", spinSpeed);
    number(machine, "SpinDuration", spinDuration);
    text(machine, "QAT", windowSettings.qatLayout);
    number(machine, "AnswerLockOut", lockOut);
    number(machine, "AnswerFlip", threshold);
    number(machine, "Sound", soundOn ? 1 : 0);
    number(machine, "EnablePredictive", enablePredictive ? 1 : 0);
    number(machine, "DefaultPredictive", defaultPredictive ? 1 : 0);
    text(machine, "PredictiveDictionary", predictiveDictionary);
    number(machine, "AutoJoin", autoJoin);
    number(machine, "ManualChannel", manualChannel);
    text(machine, "ReceiverName", receiverName);

    for (CRegistry* hive : {&user, &machine}) {
        number(*hive, "ViewStatus", windowSettings.viewStatus ? 1 : 0);
        number(*hive, "ViewBanks", windowSettings.viewBanks ? 1 : 0);
        number(*hive, "ViewFloating", windowSettings.viewFloating ? 1 : 0);
        number(*hive, "FloatPos", windowSettings.floatPos);
        number(*hive, "FloatX", windowSettings.floatPoint.x);
        number(*hive, "FloatY", windowSettings.floatPoint.y);
        number(*hive, "FloatWidth", windowSettings.floatWidth);
        number(*hive, "FloatSize", windowSettings.floatSize);
        number(*hive, "FSFloatX", windowSettings.fsFloatPoint.x);
        number(*hive, "FSFloatY", windowSettings.fsFloatPoint.y);
        number(*hive, "FSFloatWidth", windowSettings.fsFloatWidth);
        number(*hive, "FSFloatSize", windowSettings.fsFloatSize);
        text(*hive, "FloatCommands", windowSettings.floatCommands);
    }
}

void CZephkoraApp::SetLanguage(const QString& code) {
    for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
        CRegistry hive(root);
        hive.WriteString(kAppRegistryKey, QStringLiteral("Language"), code);
        hive.WriteString(kAppRegistryKey, QStringLiteral("PredictiveDictionary"), QString());
    }
    predictiveDictionary.clear();
}
