// The firmware update window on the real colour receiver driver, with the simulated receiver behind
// the HID transport and checked images on disk: the phases the teacher sees, the button's roles,
// the handset rows and their count, Escape while the receiver is programmed, and a failed update.

#include "../handsets/ColourReceiverFixture.h"

#include "handsets/Firmware.h"
#include "platform/framework/CommandIds.h"
#include "support/FirmwareFiles.h"
#include "support/ShippedLanguage.h"
#include "ui/games/FirmwareDlg.h"
#include "ui/games/ReceiverDlgWindows.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <optional>

namespace {

// The window the session's command runs, handed to the session as the application hands it its own.
// It keeps nothing between runs.
const CReceiverDlgWindows kUpdateWindow;

class FirmwareDialogTest : public ColourReceiverTest {
protected:
    FirmwareDialogTest() : ColourReceiverTest(kUpdateWindow) {}

    void SetUp() override {
        ColourReceiverTest::SetUp();
        // The update's phases, the driver's waits and the window's watch of the receiver all run
        // on the time that passes: these tests take the system clock, as a lesson does.
        clock.reset();
        // The window's texts as the English language file words them.
        const std::pair<int, const char*> texts[] = {{1875, "Kelvane2 Update"},
                                                     {1876, "Wake Up All Handsets"},
                                                     {1877, "Ready to Program Receiver"},
                                                     {1878, "Programming Receiver"},
                                                     {1879, "Programming Handsets"},
                                                     {1880, "Failed"},
                                                     {1881, "Start"},
                                                     {1882, "Wait"},
                                                     {1883, "Done"},
                                                     {1884, "Close"},
                                                     {1885, "Receiver: v"},
                                                     {1886, "%1 of %2"}};
        for (const auto& [id, text] : texts)
            services.SetText(id, QString::fromUtf8(text));
        images.Write(HexData(0x0C00, CountingBytes(100, 1)) + HexEndRecord(),
                     HexData(0x1400, CountingBytes(70, 3)) + HexEndRecord(), QStringLiteral("2.10"));
    }
    // Connects, and the receiver reports its firmware version.
    void ConnectAt(int major, int minor) {
        ConnectAndPlay();
        sim.InjectReceiverFirmware(major, minor, 0);
        Tick(1);
        ASSERT_TRUE(driver.HasReceiverReportedVersion());
    }

    // Runs the update command; while the window is open, the teacher's steps run on it. False when
    // no window opened.
    // The main window's caption bar, shown or hidden after the window, is recorded from here on.
    bool RunUpdate(const std::function<void(CFirmwareDlg&)>& steps) {
        host.captionBar.clear();
        bool opened = false;
        // The window's opening runs the event loop itself (the new handset session): the steps
        // wait until it runs modally.
        QTimer watcher;
        QObject::connect(&watcher, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<CFirmwareDlg*>(QApplication::activeModalWidget());
            if (!dialog || opened)
                return;
            watcher.stop();
            opened = true;
            steps(*dialog);
            if (dialog->isVisible())
                dialog->done(IDCANCEL);
        });
        watcher.start(0);
        session.StartFirmwareUpdate();
        watcher.stop();
        return opened;
    }

    static void Watch(CFirmwareDlg& dialog) { dialog.WindowProc(WM_TIMER, CFirmwareDlg::TIMER_WATCH, 0); }
    static QPushButton* Button(CFirmwareDlg& dialog) { return dialog.GetDlgItem<QPushButton>(IDOK); }
    static void Click(CFirmwareDlg& dialog) {
        QPushButton* button = Button(dialog);
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    }
    // The session's ticks until the condition holds (bounded); the test clock moves by itself.
    bool PollUntil(const std::function<bool()>& condition) {
        // The driver's threads write the packets and read the answers meanwhile.
        return WaitUntil([&] {
            session.PollTick(&document);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            return condition();
        });
    }
    // What a teacher sees, kept for a look (not part of the checks).
    static void Screenshot(CFirmwareDlg& dialog, const QString& name) {
        const QString folder = QDir::currentPath() + QStringLiteral("/test-output/handsets");
        QDir().mkpath(folder);
        dialog.grab().save(folder + QStringLiteral("/firmware_") + name + QStringLiteral(".png"));
    }

    FirmwareDataFolder images;
};

TEST_F(FirmwareDialogTest, AReceiverAt210OpensInTheHandsetPhaseAndDoneEndsTheUpdate) {
    ConnectAt(2, 10);
    host.captionBar.clear();
    const bool opened = RunUpdate([&](CFirmwareDlg& dialog) {
        EXPECT_TRUE(driver.IsFirmwareUpdateRunning());
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Kelvane2 Update - Programming Handsets"));
        EXPECT_EQ(Button(dialog)->text(), QStringLiteral("Done"));
        EXPECT_TRUE(Button(dialog)->isEnabled());
        EXPECT_EQ(driver.GetUpdateMode(), FirmwareUpdateMode::ProgrammingHandsets);
        EXPECT_EQ(dialog.GetPictureList(), QList<int>({293, 291, 294}));
        EXPECT_EQ(dialog.GetDlgItemText(CFirmwareDlg::IDC_RECEIVER_VERSION), QStringLiteral("2.10"));
        Watch(dialog);
        Screenshot(dialog, QStringLiteral("handsets"));
        Click(dialog);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.m_flag, 1);
    });
    ASSERT_TRUE(opened);
    EXPECT_FALSE(driver.IsFirmwareUpdateRunning());
    // Done hides the caption bar that offered the update.
    EXPECT_EQ(host.captionBar, QList<bool>({false}));
}

TEST_F(FirmwareDialogTest, StartProgramsTheReceiverWhileEscapeIsRefusedThenTheHandsetPhaseFollows) {
    ConnectAt(2, 5);
    const bool opened = RunUpdate([&](CFirmwareDlg& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Kelvane2 Update - Wake Up All Handsets"));
        EXPECT_EQ(Button(dialog)->text(), QStringLiteral("Start"));
        EXPECT_EQ(dialog.GetPictureList(), QList<int>({297, 291}));
        Screenshot(dialog, QStringLiteral("wait"));
        const size_t before = sim.Written().size();

        Click(dialog);
        EXPECT_FALSE(Button(dialog)->isEnabled());
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Kelvane2 Update - Ready to Program Receiver"));
        // The receiver is not reset before the pause is over.
        EXPECT_EQ(driver.GetUpdateMode(), FirmwareUpdateMode::Waiting);
        QTest::keyClick(&dialog, Qt::Key_Escape);
        EXPECT_TRUE(dialog.isVisible());

        dialog.WindowProc(WM_TIMER, CFirmwareDlg::TIMER_START_PAUSE, 0);
        EXPECT_EQ(driver.GetUpdateMode(), FirmwareUpdateMode::ProgrammingReceiver);
        Watch(dialog);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Kelvane2 Update - Programming Receiver"));
        EXPECT_EQ(Button(dialog)->text(), QStringLiteral("Wait"));
        EXPECT_FALSE(Button(dialog)->isEnabled());
        EXPECT_EQ(dialog.GetPictureList(), QList<int>({296, 295}));
        Screenshot(dialog, QStringLiteral("receiver"));

        // Escape and closing the window are refused while the receiver is in its loader.
        QTest::keyClick(&dialog, Qt::Key_Escape);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_FALSE(dialog.close());
        EXPECT_TRUE(dialog.isVisible());

        EXPECT_TRUE(PollUntil([&] {
            return driver.GetUpdateMode() == FirmwareUpdateMode::ProgrammingHandsets;
        })) << driver.GetProgress()
            << " open " << driver.IsDeviceOpen() << " loader " << sim.InLoader() << " mode "
            << int(driver.GetUpdateMode()) << " failed " << driver.GetFirmwareFailure().toStdString()
            << " direct " << driver.GetDirectCount() << " bulk " << driver.GetBulkCount();
        EXPECT_GT(sim.Written().size(), before);
        Watch(dialog);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Kelvane2 Update - Programming Handsets"));
        EXPECT_EQ(Button(dialog)->text(), QStringLiteral("Done"));
        EXPECT_TRUE(Button(dialog)->isEnabled());
        Click(dialog);
        EXPECT_FALSE(dialog.isVisible());
    });
    ASSERT_TRUE(opened);
    EXPECT_FALSE(driver.IsFirmwareUpdateRunning());
}

TEST_F(FirmwareDialogTest, AReceiverThatNeverAcknowledgesEndsFailedWithCloseAndTheCaptionBarStays) {
    sim.loaderAck = SimulatedColourReceiver::kAckNever;
    ConnectAt(2, 5);
    const bool opened = RunUpdate([&](CFirmwareDlg& dialog) {
        dialog.m_flag = 1; // as with the side panel hidden
        Click(dialog);
        dialog.WindowProc(WM_TIMER, CFirmwareDlg::TIMER_START_PAUSE, 0);
        Watch(dialog);
        EXPECT_TRUE(PollUntil([&] { return driver.IsFirmwareUpdateFailed(); }));
        Watch(dialog);
        EXPECT_TRUE(dialog.HasFailed());
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Kelvane2 Update - Failed"));
        EXPECT_EQ(Button(dialog)->text(), QStringLiteral("Close"));
        EXPECT_TRUE(Button(dialog)->isEnabled());
        EXPECT_FALSE(dialog.GetFailure().isEmpty());
        Screenshot(dialog, QStringLiteral("failed"));
        Click(dialog);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.m_flag, 0);
    });
    ASSERT_TRUE(opened);
    EXPECT_EQ(host.captionBar, QList<bool>({true}));
}

TEST_F(FirmwareDialogTest, ImagesThatFailTheirCheckOpenFailedAndWriteNothing) {
    images.WriteFile(QStringLiteral("receiver.hex"), HexData(0x1400, CountingBytes(70, 3))); // no end record
    ConnectAt(2, 5);
    const size_t before = sim.Written().size();
    const bool opened = RunUpdate([&](CFirmwareDlg& dialog) {
        EXPECT_TRUE(dialog.HasFailed());
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Kelvane2 Update - Failed"));
        EXPECT_EQ(dialog.GetFailure(), driver.GetFirmwareTroubleText());
        EXPECT_FALSE(dialog.GetFailure().isEmpty());
        // Neither the handsets' screens nor anything for the loader went out.
        EXPECT_TRUE(PollUntil([&] { return true; }));
        EXPECT_EQ(sim.Written().size(), before);
        EXPECT_FALSE(sim.InLoader());
        Click(dialog);
    });
    ASSERT_TRUE(opened);
}

TEST_F(FirmwareDialogTest, RowsFollowTheHandsetsAndTheCountTextChangesOnlyWithACount) {
    ConnectAt(2, 10);
    CChip* old = session.ConnectHandset(3, -1, true, 0x1003);
    CChip* current = session.ConnectHandset(7, -1, true, 0x1007);
    ASSERT_TRUE(old && current);
    old->m_firmwareVersion = 0x020400;
    current->m_firmwareVersion = 0x020500;

    CFirmwareDlg dialog(session, driver);
    const auto label = [&] { return dialog.GetDlgItemText(CFirmwareDlg::IDC_UP_TO_DATE); };
    EXPECT_EQ(label(), QStringLiteral("0 of 0"));
    dialog.OnInitDialog();
    auto* list = dialog.GetDlgItem<QListWidget>(CFirmwareDlg::IDC_HANDSETS);
    ASSERT_NE(list, nullptr);
    Watch(dialog);
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("#1 v2.4"));
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("#2 v2.5"));
    EXPECT_EQ(old->m_firmwareState, HandsetFirmwareState::ProgrammingHandsets);
    EXPECT_EQ(current->m_firmwareState, HandsetFirmwareState::UpToDate);
    EXPECT_EQ(label(), QStringLiteral("1 of 2"));

    // Nothing counted changed: the text is left as it is.
    dialog.SetDlgItemText(CFirmwareDlg::IDC_UP_TO_DATE, QStringLiteral("unchanged"));
    old->m_firmwareVersion = 0x020401;
    Watch(dialog);
    EXPECT_EQ(label(), QStringLiteral("unchanged"));

    // The old handset comes back updated: its row and the count follow.
    old->m_firmwareVersion = 0x020500;
    old->m_firmwareState = HandsetFirmwareState::UpToDate;
    Watch(dialog);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("#1 v2.5"));
    EXPECT_EQ(label(), QStringLiteral("2 of 2"));

    // A handset joins: a row more; they all leave: no rows.
    ASSERT_NE(session.ConnectHandset(9, -1, true, 0x1009), nullptr);
    Watch(dialog);
    EXPECT_EQ(list->count(), 3);
    EXPECT_EQ(label(), QStringLiteral("2 of 3"));
    session.RemoveAllChips();
    Watch(dialog);
    EXPECT_EQ(list->count(), 0);
    EXPECT_EQ(label(), QStringLiteral("0 of 0"));
}

TEST_F(FirmwareDialogTest, OnePictureStopsThePictureTimer) {
    ConnectAt(2, 10);
    CFirmwareDlg dialog(session, driver);
    dialog.OnInitDialog();
    EXPECT_TRUE(dialog.HasTimer(CFirmwareDlg::TIMER_PICTURES));
    EXPECT_EQ(dialog.GetTimerInterval(CFirmwareDlg::TIMER_WATCH), 20);
    dialog.WindowProc(WM_TIMER, CFirmwareDlg::TIMER_PICTURES, 0);
    EXPECT_EQ(dialog.GetPicture(), 291);
    dialog.WindowProc(WM_TIMER, CFirmwareDlg::TIMER_PICTURES, 0);
    EXPECT_EQ(dialog.GetPicture(), 294);
    dialog.WindowProc(WM_TIMER, CFirmwareDlg::TIMER_PICTURES, 0);
    EXPECT_EQ(dialog.GetPicture(), 293);
}

TEST_F(FirmwareDialogTest, TheSessionOpensNoWindowWithoutTheColourReceiverOrWhileAnUpdateRuns) {
    // No receiver connected.
    EXPECT_FALSE(RunUpdate([](CFirmwareDlg&) {}));
    ConnectAt(2, 10);
    driver.SetFirmwareUpdateRunning(true);
    EXPECT_FALSE(RunUpdate([](CFirmwareDlg&) {}));
    driver.SetFirmwareUpdateRunning(false);
    EXPECT_TRUE(host.captionBar.isEmpty());
}

// Why an update cannot go ahead, or why it stopped, as the teacher reads it in the window: in the
// language chosen, from its file, while the technical reason (file, line, address) goes to the log.
enum class Trouble { ImagesRefused, VersionNotReported, NoAcknowledgement };

class FirmwareTroubleTest : public FirmwareDialogTest,
                            public ::testing::WithParamInterface<std::tuple<const char*, Trouble>> {
protected:
    // The language's file, read once, gives the window its texts and the test what it expects.
    void UseShippedLanguage(const QString& code) {
        m_shipped = ShippedLanguage(code);
        ASSERT_FALSE(m_shipped.IsEmpty()) << code.toStdString();
        for (int id = 1; id < m_shipped.texts.size(); ++id)
            if (!m_shipped.texts[id].isEmpty())
                services.SetText(id, m_shipped.texts[id]);
    }
    QString ShippedText(int id) const {
        return id < m_shipped.texts.size() ? m_shipped.texts[id] : QString();
    }

private:
    CTranslation m_shipped;
};

TEST_P(FirmwareTroubleTest, TheWindowSaysWhyInTheTeachersLanguageAndTheLogKeepsTheDetail) {
    const QString code = QString::fromLatin1(std::get<0>(GetParam()));
    const Trouble trouble = std::get<1>(GetParam());
    UseShippedLanguage(code);

    QString detail;    // what the log names
    QStringList shown; // the texts of the language the window's words are made of
    switch (trouble) {
    case Trouble::ImagesRefused:
        // The file is no longer the one its manifest names.
        images.WriteFile(QStringLiteral("receiver.hex"), HexData(0x1400, CountingBytes(70, 3)));
        ConnectAt(2, 5);
        detail = QStringLiteral("a firmware file does not match its manifest (receiver.hex");
        shown = {ShippedText(1863), QDir::toNativeSeparators(GetFirmwareFolder())};
        break;
    case Trouble::VersionNotReported:
        ConnectAndPlay();
        detail = QStringLiteral("the receiver has not reported its firmware version");
        shown = {ShippedText(1969)};
        break;
    case Trouble::NoAcknowledgement:
        sim.loaderAck = SimulatedColourReceiver::kAckNever;
        ConnectAt(2, 5);
        detail = QStringLiteral("no acknowledgement from the receiver at");
        shown = {ShippedText(1968)};
        break;
    }

    const bool opened = RunUpdate([&](CFirmwareDlg& dialog) {
        if (trouble == Trouble::NoAcknowledgement) {
            Click(dialog);
            dialog.WindowProc(WM_TIMER, CFirmwareDlg::TIMER_START_PAUSE, 0);
            EXPECT_TRUE(PollUntil([&] { return driver.IsFirmwareUpdateFailed(); }));
            Watch(dialog);
        }
        ASSERT_TRUE(dialog.HasFailed());
        EXPECT_EQ(dialog.windowTitle(), ShippedText(1875) + QStringLiteral(" - ") + ShippedText(1880));
        EXPECT_EQ(Button(dialog)->text(), ShippedText(1884));
        // No handset has answered: the count reads none of none in the same language.
        EXPECT_EQ(dialog.GetDlgItemText(CFirmwareDlg::IDC_UP_TO_DATE), ShippedText(1886).arg(0).arg(0));
        for (const QString& part : shown) {
            ASSERT_FALSE(part.isEmpty());
            EXPECT_TRUE(dialog.GetFailure().contains(part))
                << dialog.GetFailure().toStdString() << " | " << part.toStdString();
        }
        // The technical sentence is the log's, never the window's.
        EXPECT_FALSE(dialog.GetFailure().contains(detail)) << dialog.GetFailure().toStdString();
        Click(dialog);
    });
    ASSERT_TRUE(opened);
    EXPECT_TRUE(services.Log().join('\n').contains(detail)) << services.Log().join('\n').toStdString();
    // A refusal is logged once, where it was found: refused images as they load, a receiver that
    // is not ready by the window; an update that stopped is no refusal.
    EXPECT_EQ(services.Log().filter(QStringLiteral("refused: ") + detail).size(),
              trouble == Trouble::NoAcknowledgement ? 0 : 1)
        << services.Log().join('\n').toStdString();
}

std::string TroubleCaseName(const ::testing::TestParamInfo<FirmwareTroubleTest::ParamType>& info) {
    static const char* const kNames[] = {"ImagesRefused", "VersionNotReported", "NoAcknowledgement"};
    return std::string(std::get<0>(info.param)) + '_' + kNames[int(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(EachLanguage, FirmwareTroubleTest,
                         ::testing::Combine(::testing::Values("eng", "deu"),
                                            ::testing::Values(Trouble::ImagesRefused,
                                                              Trouble::VersionNotReported,
                                                              Trouble::NoAcknowledgement)),
                         TroubleCaseName);

} // namespace
