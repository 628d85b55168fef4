#include "ViewTestSupport.h"
#include "app/SerialRoom.h"
#include "app/StartupTestSupport.h"
#include "app/ZephkoraApp.h"
#include "handsets/FirstGenSerialReceiver.h"
#include "handsets/SessionReceivers.h"
#include "platform/framework/CommandRouter.h"
#include "platform/framework/CommandUI.h"
#include "services/CommandIds.h"
#include "services/Registry.h"
#include "services/TextHelpers.h"
#include "support/FakeClock.h"
#include "support/FakeKeyring.h"
#include "support/TestSupport.h"
#include "ui/SettingsDlg.h"
#include "ui/ZephkoraStatusBar.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

namespace {
QByteArray AllFileBytes(const QString& folder) {
    QByteArray all;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        all += ReadFileBytes(it.next());
    return all;
}

// Hands the settings dialog, once it shows, to the test's steps; ran tells that they ran.
void WhenSettingsShow(const std::function<void(CSettingsDlg&)>& steps, bool& ran) {
    QTimer::singleShot(0, [&steps, &ran] {
        auto* dialog = qobject_cast<CSettingsDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        ran = true;
        steps(*dialog);
    });
}

// Runs the application's settings command; the dialog, once open, is handed to the test's steps.
void RunSettingsCommand(CZephkoraApp& app, const std::function<void(CSettingsDlg&)>& steps) {
    bool ran = false;
    WhenSettingsShow(steps, ran);
    ASSERT_TRUE(app.ExecuteCommand(ID_SETTINGS));
    EXPECT_TRUE(ran);
}

QString ChannelText(CSettingsDlg& dialog) {
    return dialog.GetDlgItemText(CSettingsDlg::IDC_CHANNEL);
}
} // namespace

TEST(SettingsDialog, OkStoresTheAccountWithBangsKeepsThePasswordInTheKeyringAndSetsTheHandsetValues) {
    TestSandbox sandbox;
    FakeKeyring keyring;
    CZephkoraApp app;
    app.LoadLanguage();
    app.ReadSettings();
    app.m_receiverName = "Room 4";
    app.m_autoJoin = 0;
    app.m_manualChannel = 2;
    app.WriteLog("Zephkora Start", LogStart::NewLog);

    CCmdUI update(ID_SETTINGS);
    ASSERT_TRUE(app.UpdateCommand(&update));
    EXPECT_TRUE(update.enabled);

    RunSettingsCommand(app, [&](CSettingsDlg& dialog) {
        EXPECT_EQ(dialog.windowTitle(), GetText(1407));
        // The lower group holds the handset settings, and the label names the receiver name's edit.
        EXPECT_EQ(dialog.GetDlgItemText(CSettingsDlg::IDC_HANDSET_GROUP), "Handsets");
        EXPECT_EQ(dialog.GetDlgItemText(CSettingsDlg::IDC_NAME_LABEL), "Name");
        EXPECT_EQ(dialog.GetDlgItemText(CSettingsDlg::IDC_NAME), "Room 4");
        EXPECT_EQ(ChannelText(dialog), "3");
        EXPECT_EQ(dialog.GetDlgItem<QLineEdit>(CSettingsDlg::IDC_PASSWORD)->echoMode(), QLineEdit::Password);
        auto* email = dialog.GetDlgItem<QLineEdit>(CSettingsDlg::IDC_EMAIL);
        email->setFocus();
        QTest::keyClicks(email, "a.b@c.d");
        QTest::keyClicks(dialog.GetDlgItem(CSettingsDlg::IDC_PASSWORD), "pw-Secret9");
        auto* name = dialog.GetDlgItem<QLineEdit>(CSettingsDlg::IDC_NAME);
        name->selectAll();
        QTest::keyClicks(name, "Lab");
        QTest::mouseClick(dialog.GetDlgItem(CSettingsDlg::IDC_AUTO_JOIN), Qt::LeftButton);
        QTest::mouseClick(dialog.GetDlgItem(IDOK), Qt::LeftButton);
    });
    EXPECT_EQ(app.m_receiverName, "Lab");
    EXPECT_EQ(app.m_autoJoin, 1);
    EXPECT_EQ(app.m_manualChannel, 2);

    QString stored;
    ASSERT_TRUE(CRegistry(HKEY_CURRENT_USER).ReadEncodedString("Software\\Zephkora\\User\\", "1", stored));
    EXPECT_EQ(stored, "a!b@c!d");
    EXPECT_EQ(keyring.entries.value("web-account"), "pw-Secret9");
    app.SaveSettings();
    // Neither the settings files nor the log hold the password.
    EXPECT_FALSE(AllFileBytes(sandbox.Path()).contains("pw-Secret9"));
    EXPECT_FALSE(AllFileBytes(sandbox.Path()).contains(QString("pw-Secret9").toUtf8().toBase64()));

    // A new run shows the address with its dots and the password in its hidden edit.
    ResetWebAccountCache();
    RunSettingsCommand(app, [&](CSettingsDlg& dialog) {
        EXPECT_EQ(dialog.GetDlgItemText(CSettingsDlg::IDC_EMAIL), "a.b@c.d");
        EXPECT_EQ(dialog.GetDlgItemText(CSettingsDlg::IDC_PASSWORD), "pw-Secret9");
        EXPECT_EQ(dialog.IsDlgButtonChecked(CSettingsDlg::IDC_AUTO_JOIN), 1);
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
}

TEST(SettingsDialog, TheChannelArrowsCycleAtOnceAndCancelKeepsOnlyTheChannel) {
    TestSandbox sandbox;
    FakeKeyring keyring;
    CZephkoraApp app;
    app.LoadLanguage();
    app.ReadSettings();
    app.m_receiverName = "Room 4";
    app.m_autoJoin = 0;
    app.m_manualChannel = 4;

    RunSettingsCommand(app, [&](CSettingsDlg& dialog) {
        EXPECT_EQ(ChannelText(dialog), "5");
        QDir().mkpath("test-output");
        EXPECT_TRUE(dialog.grab().save("test-output/settings_dialog.png"));
        // The right arrow moves forward: from channel 5 to automatic.
        QTest::mouseClick(dialog.ForwardArrow(), Qt::LeftButton);
        EXPECT_EQ(app.m_manualChannel, -1);
        EXPECT_EQ(ChannelText(dialog), GetText(927));
        // Back from automatic gives channel 5.
        QTest::mouseClick(dialog.BackwardArrow(), Qt::LeftButton);
        EXPECT_EQ(app.m_manualChannel, 4);
        EXPECT_EQ(ChannelText(dialog), "5");
        // The arrow keys step the control too.
        QWidget* spin = dialog.ForwardArrow()->parentWidget();
        QTest::keyClick(spin, Qt::Key_Left);
        EXPECT_EQ(app.m_manualChannel, 3);
        QTest::keyClick(spin, Qt::Key_Right);
        QTest::keyClick(spin, Qt::Key_Right);
        EXPECT_EQ(app.m_manualChannel, -1);
        QTest::keyClick(spin, Qt::Key_Right);
        EXPECT_EQ(ChannelText(dialog), "1");

        QTest::keyClicks(dialog.GetDlgItem(CSettingsDlg::IDC_EMAIL), "x@y.z");
        QTest::keyClicks(dialog.GetDlgItem(CSettingsDlg::IDC_NAME), "changed");
        QTest::mouseClick(dialog.GetDlgItem(CSettingsDlg::IDC_AUTO_JOIN), Qt::LeftButton);
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    EXPECT_EQ(app.m_manualChannel, 0);
    EXPECT_EQ(app.m_receiverName, "Room 4");
    EXPECT_EQ(app.m_autoJoin, 0);
    QString stored;
    EXPECT_FALSE(CRegistry(HKEY_CURRENT_USER).ReadEncodedString("Software\\Zephkora\\User\\", "1", stored));
    EXPECT_TRUE(keyring.entries.isEmpty());

    for (int c = -1; c <= 4; ++c)
        EXPECT_EQ(CSettingsDlg::StepChannel(CSettingsDlg::StepChannel(c, true), false), c);
}

TEST(SettingsDialog, WithoutAKeyringItSaysThePasswordLastsForThisRunOnly) {
    TestSandbox sandbox;
    FakeKeyring keyring;
    CZephkoraApp app;
    app.LoadLanguage();
    app.ReadSettings();
    RunSettingsCommand(app, [&](CSettingsDlg& dialog) {
        EXPECT_EQ(dialog.findChild<QLabel*>("keyringNote"), nullptr); // the keyring answers
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    keyring.available = false;
    ResetWebAccountCache();
    RunSettingsCommand(app, [&](CSettingsDlg& dialog) {
        const QLabel* note = dialog.findChild<QLabel*>("keyringNote");
        ASSERT_NE(note, nullptr);
        EXPECT_EQ(note->text(), GetText(1997));
        QTest::keyClicks(dialog.GetDlgItem(CSettingsDlg::IDC_PASSWORD), "runonly-pw");
        QTest::mouseClick(dialog.GetDlgItem(IDOK), Qt::LeftButton);
    });
    app.SaveSettings();
    EXPECT_FALSE(AllFileBytes(sandbox.Path()).contains("runonly-pw"));
    QString email, password;
    LoadWebAccount(email, password);
    EXPECT_EQ(password, "runonly-pw"); // kept for this run
}

namespace {
// A keyring service that takes every request and never answers, as a hung one does.
class SilentKeyring : public CKeyring {
public:
    static constexpr int kWaitLimitMs = 50;
    SilentKeyring() {
        CKeyring::SetWaitLimitMs(kWaitLimitMs);
        ResetWebAccountCache();
    }
    ~SilentKeyring() override {
        CKeyring::SetWaitLimitMs(0);
        ResetWebAccountCache();
    }
    QList<Answer> unanswered;

protected:
    void StartRead(const QString&, Answer answer) override { unanswered.append(answer); }
    void StartWrite(const QString&, const QString&, Answer answer) override { unanswered.append(answer); }

private:
    const InstalledSlot<CKeyring>::Installer m_installed{*this};
};

// Runs the settings command and hands the dialog to the steps once it is up (the command may
// run the event loop before the dialog shows, while it waits for the keyring).
void RunSettingsCommandWhenShown(CZephkoraApp& app, const std::function<void(CSettingsDlg&)>& steps) {
    bool ran = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<CSettingsDlg*>(QApplication::activeModalWidget());
        if (!dialog || ran)
            return;
        ran = true;
        poll.stop();
        steps(*dialog);
    });
    poll.start(0);
    ASSERT_TRUE(app.ExecuteCommand(ID_SETTINGS));
    EXPECT_TRUE(ran);
}
} // namespace

TEST(SettingsDialog, AKeyringThatNeverAnswersIsGivenUpAndThePasswordAskedFor) {
    TestSandbox sandbox;
    CZephkoraApp app;
    app.LoadLanguage();
    app.ReadSettings();
    SilentKeyring keyring;
    QElapsedTimer clock;
    clock.start();
    RunSettingsCommandWhenShown(app, [&](CSettingsDlg& dialog) {
        // The dialog came up after the bounded wait, saying the password lasts for this run.
        ASSERT_EQ(keyring.unanswered.size(), 1);
        const QLabel* note = dialog.findChild<QLabel*>("keyringNote");
        ASSERT_NE(note, nullptr);
        EXPECT_EQ(note->text(), GetText(kTextPasswordForThisRunOnly));
        EXPECT_TRUE(dialog.GetDlgItemText(CSettingsDlg::IDC_PASSWORD).isEmpty());
        QTest::keyClicks(dialog.GetDlgItem(CSettingsDlg::IDC_PASSWORD), "typed-pw");
        QTest::mouseClick(dialog.GetDlgItem(IDOK), Qt::LeftButton);
    });
    // Read and write each waited once, for no longer than the limit set (the default one would
    // have held the two for this long).
    EXPECT_EQ(keyring.unanswered.size(), 2);
    EXPECT_LT(clock.elapsed(), 2 * CKeyring::kDefaultWaitLimitMs);
    EXPECT_TRUE(IsWebPasswordForThisRunOnly());
    QString email, password;
    LoadWebAccount(email, password);
    EXPECT_EQ(password, "typed-pw");
    EXPECT_EQ(keyring.unanswered.size(), 2) << "not asked again in this run";

    // Answers that come after the program gave up change nothing.
    for (const CKeyring::Answer& late : keyring.unanswered)
        late(CKeyring::Ok, "late-secret", QString());
    LoadWebAccount(email, password);
    EXPECT_EQ(password, "typed-pw");
    EXPECT_FALSE(AllFileBytes(sandbox.Path()).contains("typed-pw"));
}

// ===== the settings reaching a connected receiver

namespace {

// The main window with a first-generation serial receiver in the room, started by the window's
// session timer on the real driver, and a keyring that takes the web account.
struct SettingsSerialWindow : SerialRoom {
    FakeKeyring keyring;
    FakeClock clock;
    ViewFixture f{true};

    SettingsSerialWindow() { f.frame->AttachSession(&f.app.m_session); }
    ~SettingsSerialWindow() {
        f.app.m_session.ShutdownReceiver();
        f.frame->AttachSession(nullptr);
    }
    CInterface_KV1_VCOM& Serial() { return FirstGenSerialReceiverOf(f.app.m_session); }
    // The window's session timer, the clock moving on as the window asks, until the serial receiver
    // is connected and its set-up has run to the end.
    bool RunUntilSetUp() {
        for (int tick = 0; tick < 5000; ++tick) {
            if (f.app.m_session.GetCurrentReceiver() == &Serial() && !Serial().IsSetupPending())
                return true;
            clock.ticks += uint32_t(std::max(f.frame->GetTimerInterval(CMainFrame::TIMER_SESSION_POLL), 1));
            f.frame->OnTimer(CMainFrame::TIMER_SESSION_POLL);
        }
        return false;
    }
    // The settings command from its button, the dialog handed to the steps once it shows.
    void Settings(const std::function<void(CSettingsDlg&)>& steps) {
        bool ran = false;
        WhenSettingsShow(steps, ran);
        QAction* button = CCommandRouter::Instance().Action(ID_SETTINGS);
        CCommandRouter::Instance().UpdateAction(ID_SETTINGS);
        ASSERT_TRUE(button->isEnabled());
        button->trigger();
        EXPECT_TRUE(ran);
    }
    int ResetLines() const {
        return int(
            LogTexts(f.app.LogFilePath()).count(QStringLiteral("hardware reset following settings change")));
    }
    QString ConnectionPane() const { return f.frame->GetStatusBar()->m_pConnectionPane->text(); }
};

// A frame of the first-generation receivers: start byte, count, command and bytes, end byte.
QByteArray SettingsReceiverFrame(const QByteArray& commandAndBytes) {
    return char(0x7E) + QByteArray(1, char(commandAndBytes.size())) + commandAndBytes + char(0xCE);
}

} // namespace

TEST(SettingsDialogReceiver, TheConnectedReceiverTakesTheNewSettingsAndTheyAreOnDiskAtOnce) {
    SettingsSerialWindow w;
    w.f.app.m_receiverName = QStringLiteral("Room 4");
    w.f.app.m_manualChannel = -1;
    ASSERT_TRUE(w.RunUntilSetUp()) << "the serial receiver was not set up";
    const QByteArray versionRequest = SettingsReceiverFrame(QByteArray(1, 0x29));
    const struct {
        const char* what;
        std::function<void(CSettingsDlg&)> steps;
        bool restarted;
        int channel;
        const char* name;
    } cases[] = {
        {"OK after one step of the channel and a new name",
         [](CSettingsDlg& dialog) {
             QTest::mouseClick(dialog.ForwardArrow(), Qt::LeftButton); // automatic -> channel 1
             auto* name = dialog.GetDlgItem<QLineEdit>(CSettingsDlg::IDC_NAME);
             name->selectAll();
             QTest::keyClicks(name, "Lab 7");
             QTest::mouseClick(dialog.GetDlgItem(IDOK), Qt::LeftButton);
         },
         true, 0, "Lab 7"},
        {"Cancel after typing a name changes nothing",
         [](CSettingsDlg& dialog) {
             QTest::keyClicks(dialog.GetDlgItem(CSettingsDlg::IDC_NAME), "xyz");
             QTest::keyClick(&dialog, Qt::Key_Escape);
         },
         false, 0, "Lab 7"},
        {"Cancel after a step of the channel, which the arrows changed at once",
         [](CSettingsDlg& dialog) {
             QTest::mouseClick(dialog.ForwardArrow(), Qt::LeftButton); // channel 1 -> channel 2
             QTest::keyClick(&dialog, Qt::Key_Escape);
         },
         true, 1, "Lab 7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        w.receiver.TakeSent();
        const int resets = w.ResetLines();
        // A line left from earlier stands in the status bar.
        w.f.frame->SetStatusMessage(QStringLiteral("earlier line"), true);
        w.Settings(c.steps);

        // On disk before the run ends.
        DWORD channel = 99;
        QString name;
        EXPECT_TRUE(CRegistry(HKEY_CURRENT_USER).ReadDWORD(kAppRegistryKey, "ManualChannel", channel));
        EXPECT_EQ(int(channel), c.channel);
        EXPECT_TRUE(CRegistry(HKEY_CURRENT_USER).ReadString(kAppRegistryKey, "ReceiverName", name));
        EXPECT_EQ(name, c.name);
        const QString pane = w.ConnectionPane();

        ASSERT_TRUE(w.RunUntilSetUp());
        const QByteArray sent = w.receiver.TakeSent();
        if (!c.restarted) {
            EXPECT_EQ(w.ResetLines(), resets);
            EXPECT_FALSE(sent.contains(versionRequest)) << "the receiver was started again";
            continue;
        }
        EXPECT_EQ(w.ResetLines(), resets + 1);
        // The status bar no longer holds the earlier line: it names the receiver as it is now.
        EXPECT_TRUE(pane.startsWith(QString::fromLatin1(c.name))) << pane.toStdString();
        EXPECT_TRUE(pane.endsWith(QStringLiteral("Channel %1").arg(c.channel + 1))) << pane.toStdString();
        // The receiver was started again and set up with the name and the channel.
        EXPECT_TRUE(sent.contains(versionRequest)) << sent.toHex().toStdString();
        EXPECT_TRUE(sent.contains(char(0x2A) + QByteArray(c.name) + '\0')) << sent.toHex().toStdString();
        EXPECT_TRUE(sent.contains(SettingsReceiverFrame(QByteArray(1, 0x28) + char(c.channel))))
            << sent.toHex().toStdString();
    }
}
