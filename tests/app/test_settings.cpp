/*
 * Checks how the application's settings are read from and saved to the user's and the machine's
 * registry hives, which live in a sandbox for each test. A test stores values first, calls
 * ReadSettings, then compares the application's fields and the exact log lines. The usual order is
 * the user's value, then the machine's, then a default, and the tests pin down the settings that
 * depart from it. SaveSettings works only after a read. A second application object plays the next
 * start, since hives and log outlast the first.
 */
#include "app/ZephkoraApp.h"
#include "services/Registry.h"
#include "support/FakeClock.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// An application with the shipped English texts loaded, as at the point start-up reads settings.
struct SettingsFixture : ::testing::Test {
    void SetUp() override {
        app = std::make_unique<CZephkoraApp>();
        app->WriteLog("Zephkora Start", LogStart::NewLog);
        // The texts have to be there before ReadSettings, because the default dictionary name is
        // one of them. A fatal failure in SetUp also keeps the test body from running without
        // them.
        ASSERT_TRUE(app->LoadLanguage());
    }
    QByteArray Log() const { return ReadFileBytes(app->LogFilePath()); }
    static void User(const char* name, DWORD n) {
        CRegistry(HKEY_CURRENT_USER).WriteDWORD(kAppRegistryKey, name, n);
    }
    static void Machine(const char* name, DWORD n) {
        CRegistry(HKEY_LOCAL_MACHINE).WriteDWORD(kAppRegistryKey, name, n);
    }
    static DWORD Read(HKEY root, const char* name) {
        // The preset value marks a missing entry: ReadDWORD's result is ignored, and tests compare
        // with 0xFFFFFFFF to show that nothing was stored.
        DWORD n = 0xFFFFFFFF;
        CRegistry(root).ReadDWORD(kAppRegistryKey, name, n);
        return n;
    }

    // Members are destroyed in reverse order, so the application goes first, while the clock and
    // the sandbox folder still stand.
    TestSandbox sandbox;
    FakeClock clock;
    std::unique_ptr<CZephkoraApp> app;
};

} // namespace

TEST_F(SettingsFixture, AFreshMachineGetsItsInstallationNumberOnce) {
    // The number ends in the tick count modulo 1000, here 456, and the default receiver name takes
    // the last three characters: "ZK.456".
    clock.ticks = 123456;
    app->ReadSettings();
    EXPECT_EQ(app->m_installNumber, "260304050607456");
    EXPECT_EQ(app->m_receiverName, "ZK.456");
    EXPECT_TRUE(Log().contains("]New Install Number 260304050607456\r\n"));
    QString stored;
    EXPECT_TRUE(CRegistry(HKEY_LOCAL_MACHINE).ReadString(kAppRegistryKey, "InstallNumber", stored));
    EXPECT_EQ(stored, "260304050607456");
    // The number belongs to the machine, so the user's hive must not get a copy.
    EXPECT_FALSE(CRegistry(HKEY_CURRENT_USER).ReadString(kAppRegistryKey, "InstallNumber", stored));

    // The next start keeps it.
    clock.ticks = 7;
    CZephkoraApp second;
    second.ReadSettings();
    EXPECT_EQ(second.m_installNumber, "260304050607456");
    // The bracket ties the text to the start of the message; without it the earlier "New Install
    // Number" line would match as well.
    EXPECT_TRUE(Log().contains("]Install Number 260304050607456\r\n"));
}

TEST_F(SettingsFixture, TheRemainderOfTheTickIsNotPadded) {
    // 2005 modulo 1000 is 5, added as "5" and not "005". The number is then 13 characters long
    // instead of 15, so code must not count on a fixed length.
    clock.ticks = 2005;
    app->ReadSettings();
    EXPECT_EQ(app->m_installNumber, "2603040506075");
}

TEST_F(SettingsFixture, DefaultsWhenNothingIsStored) {
    app->ReadSettings();
    EXPECT_TRUE(app->m_settingsRead);
    EXPECT_EQ(app->m_handsetChannel, 0);
    EXPECT_TRUE(app->m_soundOn);
    EXPECT_FALSE(app->m_windowSettings.hideHelp); // English
    EXPECT_EQ(app->m_spinSpeed, 2);
    EXPECT_EQ(app->m_spinDuration, 2);
    EXPECT_TRUE(app->m_enablePredictive);
    EXPECT_FALSE(app->m_defaultPredictive);
    EXPECT_EQ(app->m_predictiveDictionary, "English"); // text 409
    EXPECT_EQ(app->m_autoJoin, 0);
    EXPECT_EQ(app->m_manualChannel, -1);
    // The same value appears in the log below in decimal, as 8192.
    EXPECT_EQ(app->m_windowSettings.floatPos, 0x2000);
    EXPECT_EQ(app->m_windowSettings.GetFloatPoint(false), CPoint(20, 250));
    EXPECT_EQ(app->m_windowSettings.GetFloatPoint(true), CPoint(20, 250));
    // Passing true selects the full-screen set, stored under the FS names; the two sets have
    // different default widths.
    EXPECT_EQ(app->m_windowSettings.GetFloatWidth(true), 77);
    EXPECT_EQ(app->m_windowSettings.GetFloatWidth(false), 0);
    const QByteArray log = Log();
    for (const char* line :
         {"Read Settings from Registry", "Sound Enabled", "Predictive Enabled", "Select Dictionary 'English'",
          "Manual Channel -1", "Status Bar Enabled", "Banks Enabled", "Toolbar Enabled", "Toolbar Pos = 8192",
          "Toolbar Width = 0", "FS Toolbar Width = 77", "Toolbar Commands = "})
        EXPECT_TRUE(log.contains(QByteArray("]") + line + "\r\n")) << line;
    // Co-ordinates are logged when a stored pair was read, so falling back on the default point
    // leaves no such line.
    EXPECT_FALSE(log.contains("Co-ords"));
    EXPECT_FALSE(log.contains("Read Successful"));
}

TEST_F(SettingsFixture, UserValuesWinAndMachineValuesFillIn) {
    User("SpinSpeed", 5);
    Machine("SpinSpeed", 9);
    Machine("SpinDuration", 4);
    Machine("AutoJoin", 1);
    Machine("ManualChannel", 12);
    // A stored 0 is a value and not a gap: it turns off the banks, which are on by default.
    User("ViewBanks", 0);
    // These two reach the session under other names: AnswerLockOut switches the answer check
    // option on, 3 counting as true, and AnswerFlip becomes the reveal threshold, 60.
    Machine("AnswerLockOut", 3);
    Machine("AnswerFlip", 60);
    CRegistry(HKEY_LOCAL_MACHINE).WriteString(kAppRegistryKey, "FloatCommands", "1,2,3");
    app->ReadSettings();
    EXPECT_EQ(app->m_spinSpeed, 5);
    EXPECT_EQ(app->m_spinDuration, 4);
    EXPECT_EQ(app->m_autoJoin, 1);
    EXPECT_EQ(app->m_manualChannel, 12);
    EXPECT_FALSE(app->m_windowSettings.viewBanks);
    EXPECT_TRUE(app->m_session.GetAnswerCheckOption());
    EXPECT_EQ(app->m_session.GetRevealThreshold(), 60);
    EXPECT_EQ(app->m_windowSettings.floatCommands, "1,2,3");
    EXPECT_TRUE(Log().contains("]Auto Join Enabled\r\n"));
    EXPECT_FALSE(Log().contains("]Banks Enabled\r\n"));
}

TEST_F(SettingsFixture, SoundIsOnAtEveryStartWhateverIsStored) {
    User("Sound", 0);
    app->ReadSettings();
    EXPECT_TRUE(app->m_soundOn);
    // The user's hive was read, as the first line shows, and the stored 0 was still passed over.
    EXPECT_TRUE(Log().contains("]HKCU Read Successful\r\n[0]Sound Enabled\r\n"));
}

TEST_F(SettingsFixture, HandsetChannelAndFloatPosComeFromOneHiveOnly) {
    User("HandsetChannel", 7); // only the machine's value counts
    Machine("FloatPos", 3);    // only the user's value counts
    app->ReadSettings();
    EXPECT_EQ(app->m_handsetChannel, 0);
    EXPECT_EQ(app->m_windowSettings.floatPos, 0x2000);
}

TEST_F(SettingsFixture, CoordinatePairsComeWholeFromOneHive) {
    User("FloatX", 1); // no FloatY for the user
    Machine("FloatX", 300);
    Machine("FloatY", 400);
    User("FSFloatX", 5); // and no pair at all on the machine for FS
    app->ReadSettings();
    // Filling the user's missing Y from the machine would give 1,400, a point nobody chose. The
    // half pair is dropped and the machine's whole pair is taken.
    EXPECT_EQ(app->m_windowSettings.GetFloatPoint(false), CPoint(300, 400));
    EXPECT_EQ(app->m_windowSettings.GetFloatPoint(true), CPoint(20, 250));
    EXPECT_TRUE(Log().contains("]Toolbar Co-ords = 300,400\r\n"));
    EXPECT_FALSE(Log().contains("FS Toolbar Co-ords"));
}

TEST_F(SettingsFixture, AnEmptyReceiverNameGetsTheDefault) {
    // With a number already stored none is generated, so the name's ending is known: the last
    // three characters, zero included, give "ZK.042".
    CRegistry(HKEY_LOCAL_MACHINE).WriteString(kAppRegistryKey, "InstallNumber", "26010100000042");
    CRegistry(HKEY_CURRENT_USER).WriteString(kAppRegistryKey, "ReceiverName", "");
    app->ReadSettings();
    EXPECT_EQ(app->m_receiverName, "ZK.042");
    EXPECT_TRUE(Log().contains("]Receiver Name Failed\r\n[0]Receiver Name 'ZK.042'\r\n"));
}

TEST_F(SettingsFixture, NumbersStoredAsTextAreIgnored) {
    // The type must match as well as the name: text "7" is not converted, and the default 2 stays.
    CRegistry(HKEY_CURRENT_USER).WriteString(kAppRegistryKey, "SpinSpeed", "7");
    CRegistry(HKEY_CURRENT_USER).WriteString(kAppRegistryKey, "HideHelp", "1");
    app->ReadSettings();
    EXPECT_EQ(app->m_spinSpeed, 2);
    EXPECT_FALSE(app->m_windowSettings.hideHelp);
}

TEST_F(SettingsFixture, HandEditedNumbersBeyondThirtyTwoBitsReadAsDamagedValues) {
    // The user's settings file edited by hand: numbers below zero or beyond 32 bits hold no value
    // of their type. They read as missing: the machine's value, else the default, is used.
    Machine("SpinDuration", 5);
    // The file is written directly because WriteDWORD takes a 32-bit unsigned number and could not
    // store -5 or 99999999999.
    WriteFileBytes(sandbox.ConfigFolder() + "/zephkora/user.reg", R"({"format": "zephkora-registry",
        "version": 1, "root": {"name": "", "values": [], "keys": [{"name": "Software", "values": [],
        "keys": [{"name": "Zephkora", "keys": [], "values": [
            {"name": "SpinSpeed", "type": 4, "dword": -5},
            {"name": "SpinDuration", "type": 4, "dword": 99999999999},
            {"name": "ManualChannel", "type": 4, "dword": -1},
            {"name": "FloatX", "type": 4, "dword": 1e20},
            {"name": "FloatY", "type": 4, "dword": 30},
            {"name": "HideHelp", "type": 4, "dword": 1}]}]}]}})");
    app->ReadSettings();
    // SpinSpeed has no machine value to fall back on and gets the default 2, while SpinDuration,
    // above the limit of 4294967295, gets the machine's 5.
    EXPECT_EQ(app->m_spinSpeed, 2);
    EXPECT_EQ(app->m_spinDuration, 5);
    EXPECT_EQ(app->m_manualChannel, -1);
    EXPECT_EQ(app->m_windowSettings.GetFloatPoint(false),
              CPoint(20, 250));                  // the pair is not whole in either hive
    EXPECT_TRUE(app->m_windowSettings.hideHelp); // the good values of the file still count

    // Saving writes whole values over the damaged ones.
    app->SaveSettings();
    EXPECT_EQ(Read(HKEY_CURRENT_USER, "SpinSpeed"), 2u);
    // The 5 came from the machine's hive; saving puts it in the user's hive too, where it wins at
    // later starts.
    EXPECT_EQ(Read(HKEY_CURRENT_USER, "SpinDuration"), 5u);
    EXPECT_EQ(Read(HKEY_CURRENT_USER, "ManualChannel"), 0xFFFFFFFFu);
}

TEST_F(SettingsFixture, HelpIsHiddenByDefaultOutsideEnglish) {
    // The code must be set before the read, since that is when the default for hiding help is
    // chosen.
    app->m_translation.SetCode("deu");
    app->ReadSettings();
    EXPECT_TRUE(app->m_windowSettings.hideHelp);
}

TEST_F(SettingsFixture, SavingWritesBothHivesExceptTheUserOnlyValues) {
    app->ReadSettings();
    app->m_spinSpeed = 3;
    app->m_windowSettings.hideHelp = true;
    app->m_windowSettings.SetFloatPoint(true, CPoint(11, 22));
    app->m_session.SetRevealThreshold(75);
    app->m_windowSettings.qatLayout = "layout";
    app->SaveSettings();
    for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
        EXPECT_EQ(Read(root, "SpinSpeed"), 3u);
        EXPECT_EQ(Read(root, "FSFloatX"), 11u);
        EXPECT_EQ(Read(root, "FSFloatY"), 22u);
        EXPECT_EQ(Read(root, "AnswerFlip"), 75u);
        EXPECT_EQ(Read(root, "HandsetChannel"), 0u);
        EXPECT_EQ(Read(root, "Sound"), 1u);
        QString qat;
        EXPECT_TRUE(CRegistry(root).ReadString(kAppRegistryKey, "QAT", qat));
        EXPECT_EQ(qat, "layout");
    }
    // HideHelp is a user-only value, so the machine's hive still gives Read's mark for a missing
    // entry.
    EXPECT_EQ(Read(HKEY_CURRENT_USER, "HideHelp"), 1u);
    EXPECT_EQ(Read(HKEY_LOCAL_MACHINE, "HideHelp"), 0xFFFFFFFFu);
    QString language;
    EXPECT_FALSE(CRegistry(HKEY_CURRENT_USER).ReadString(kAppRegistryKey, "Language", language));
    const QByteArray log = Log();
    EXPECT_TRUE(log.contains(
        "]Save Settings to Registry\r\n[0]HKLM Write Successful\r\n[0]HKCU Write Successful\r\n"));

    // What was saved is what the next start reads.
    CZephkoraApp next;
    // The default for hiding help depends on the language. In English help is shown by default, so
    // the true found below must come from what was saved.
    next.m_translation = app->m_translation;
    next.ReadSettings();
    EXPECT_EQ(next.m_spinSpeed, 3);
    EXPECT_TRUE(next.m_windowSettings.hideHelp);
    EXPECT_EQ(next.m_windowSettings.GetFloatPoint(true), CPoint(11, 22));
    EXPECT_EQ(next.m_session.GetRevealThreshold(), 75);
}

TEST_F(SettingsFixture, NothingIsSavedBeforeTheSettingsWereRead) {
    // Until ReadSettings has run, the fields do not hold the stored settings, and writing them
    // would replace good values. The call leaves both hive and log untouched.
    app->SaveSettings();
    EXPECT_EQ(Read(HKEY_CURRENT_USER, "Sound"), 0xFFFFFFFFu);
    EXPECT_FALSE(Log().contains("Save Settings"));
}
