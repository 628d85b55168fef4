#include "app/ZephkoraApp.h"
#include "handsets/KV2Receiver.h"
#include "handsets/SessionReceivers.h"
#include "platform/DeviceMonitor.h"
#include "platform/FrameworkTestSupport.h"
#include "platform/framework/CommandRouter.h"
#include "session/Interactive.h"
#include "support/FakeClock.h"
#include "support/FakeDeviceMonitor.h"
#include "support/FirmwareFiles.h"
#include "support/SimulatedColourReceiver.h"
#include "support/TestSupport.h"
#include "ui/MainFrame.h"

#include <QPointer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {
// A main frame built as start-up builds it, with its receiver signals recorded.
struct ReceiverFrame {
    TestSandbox sandbox;
    CZephkoraApp app;
    CMainFrame* frame = nullptr;
    QStringList seen;

    ReceiverFrame() {
        app.LoadLanguage();
        app.ReadSettings();
        frame = new CMainFrame();
        EXPECT_TRUE(frame->LoadFrame());
        AfxSetMainWnd(frame);
        QObject::connect(frame, &CMainFrame::receiverArrived,
                         [this](const QString& p) { seen << "arrived " + p; });
        QObject::connect(frame, &CMainFrame::receiverRemoved,
                         [this](const QString& p) { seen << "removed " + p; });
    }
    ~ReceiverFrame() {
        delete frame;
        FlushDeletes();
    }
};
} // namespace

TEST(MainFrameReceivers, UnplugAndReplugUnderANewNodeReachTheSession) {
    ReceiverFrame f;
    QString openPath = "/dev/hidraw3";
    f.frame->SetReceiverPathQuery([&] { return openPath; });
    auto* monitor = new CFakeDeviceMonitor;
    f.frame->SetDeviceMonitor(monitor);
    EXPECT_EQ(monitor->starts, 1);
    EXPECT_EQ(f.frame->GetDeviceMonitor(), monitor);

    // Another HID device coming and going is no concern of the session's.
    monitor->Plug("/dev/hidraw5", 0x046D, 0xC52B);
    monitor->Unplug("/dev/hidraw5");
    EXPECT_TRUE(f.seen.isEmpty());

    // The open receiver is pulled out, then plugged in again: the system gives it a new node.
    monitor->Unplug("/dev/hidraw3");
    openPath.clear(); // the session closed it
    monitor->Unplug("/dev/hidraw3");
    monitor->Plug("/dev/hidraw6");
    EXPECT_EQ(f.seen, (QStringList{"removed /dev/hidraw3", "arrived /dev/hidraw6"}));

    // Opened under its new node, its removal is that node's.
    f.seen.clear();
    openPath = "/dev/hidraw6";
    monitor->Unplug("/dev/hidraw3");
    monitor->Unplug("/dev/hidraw6");
    EXPECT_EQ(f.seen, QStringList{"removed /dev/hidraw6"});
}

TEST(MainFrameReceivers, EveryRunWithoutDeviceNoticesSaysSoOnceInItsLog) {
    const QByteArray line = "Device notices unavailable (no udev)";
    for (int run = 1; run <= 2; ++run) {
        ReceiverFrame f;
        // Monitors the system gives no notices to, one after the other.
        f.frame->SetDeviceMonitor(new CDeviceMonitor(0x0451, 0x8887));
        f.frame->SetDeviceMonitor(new CDeviceMonitor(0x0451, 0x8887));
        EXPECT_EQ(ReadFileBytes(f.app.LogFilePath()).count(line), 1) << "run " << run;
    }
}

TEST(MainFrameReceivers, TheFramesOwnMonitorWatchesTheColourReceiver) {
    ReceiverFrame f;
    CDeviceMonitor* own = f.frame->GetDeviceMonitor();
    ASSERT_NE(own, nullptr);
    EXPECT_TRUE(own->Matches({true, "/dev/hidraw2", true, 0x0451, 0x8887}));
    EXPECT_FALSE(own->Matches({true, "/dev/hidraw2", true, 0x0451, 0x8888}));
    // Before the session says which node it has open, no removal is passed on.
    EXPECT_FALSE(own->Matches({false, "/dev/hidraw2", false, 0, 0}));
    f.frame->SetReceiverPathQuery([] { return QStringLiteral("/dev/hidraw2"); });
    EXPECT_TRUE(own->Matches({false, "/dev/hidraw2", false, 0, 0}));

    // A replaced monitor goes and no longer reaches the frame.
    QPointer<CDeviceMonitor> old = own;
    auto* fake = new CFakeDeviceMonitor;
    f.frame->SetDeviceMonitor(fake);
    old->Notice({true, "/dev/hidraw2", true, 0x0451, 0x8887});
    EXPECT_TRUE(f.seen.isEmpty());
    FlushDeletes();
    EXPECT_TRUE(old.isNull());
    fake->Unplug("/dev/hidraw2");
    EXPECT_EQ(f.seen, QStringList{"removed /dev/hidraw2"});
}

TEST(MainFrameReceivers, TheSessionsOpenColourReceiverIsTheNodeWhoseRemovalCounts) {
    FakeClock clock;
    SimulatedColourReceiver receiver;
    ReceiverFrame f;
    auto* monitor = new CFakeDeviceMonitor;
    f.frame->SetDeviceMonitor(monitor);
    f.frame->AttachSession(&f.app.m_session);
    f.app.m_session.ConnectReceiver();
    ASSERT_TRUE(f.app.m_session.IsColourReceiver());
    const QString node = ColourReceiverOf(f.app.m_session).GetDevicePath();
    ASSERT_FALSE(node.isEmpty());

    monitor->Unplug(node + "9");
    EXPECT_TRUE(f.seen.isEmpty());
    monitor->Unplug(node);
    EXPECT_EQ(f.seen, QStringList{"removed " + node});

    f.app.m_session.ShutdownReceiver();
    f.frame->AttachSession(nullptr);
    // Without a session nothing is open, so no removal is passed on.
    f.seen.clear();
    monitor->Unplug(node);
    EXPECT_TRUE(f.seen.isEmpty());
}

TEST(MainFrameReceivers, SerialPortsOfTheReceiverBridgesAreNoticedAndTheSessionKnowsNoticesCome) {
    ReceiverFrame f;
    auto* monitor = new CFakeDeviceMonitor;
    f.frame->SetDeviceMonitor(monitor);
    f.frame->AttachSession(&f.app.m_session);
    EXPECT_TRUE(f.app.m_session.HasDeviceNotices());
    QStringList ports;
    QObject::connect(monitor, &CDeviceMonitor::serialPortArrived, [&](const QString& p) { ports << p; });
    const struct {
        const char* node;
        uint16_t vendor, product;
    } plugged[] = {{"/dev/ttyUSB0", 0x10C4, 0xEA60},
                   {"/dev/ttyUSB1", 0x067B, 0x2303},
                   {"/dev/ttyUSB2", 0x0403, 0x6015},
                   {"/dev/ttyUSB3", 0x10C4, 0xEA70}};
    for (const auto& p : plugged)
        monitor->PlugSerial(p.node, p.vendor, p.product);
    EXPECT_EQ(ports, QStringList({"/dev/ttyUSB0", "/dev/ttyUSB2"}));
    // Serial ports are never taken for the colour receiver's node.
    EXPECT_TRUE(f.seen.isEmpty());

    // A monitor whose notices do not come leaves the session to its retries.
    f.frame->SetDeviceMonitor(nullptr);
    EXPECT_FALSE(f.app.m_session.HasDeviceNotices());
    f.frame->AttachSession(nullptr);
}

TEST(MainFrameReceivers, TheFirmwareButtonSaysWhyItIsGreyedWhileTheImagesAreRefused) {
    FakeClock clock;
    SimulatedColourReceiver receiver;
    ReceiverFrame f;
    FirmwareDataFolder images; // its firmware folder is empty
    f.app.m_session.ConnectReceiver();
    ASSERT_TRUE(f.app.m_session.IsReceiverConnected());
    ASSERT_TRUE(f.app.m_session.IsColourReceiver());
    // The button is on the activity's and the analysis window's Handsets tabs.
    const QList<QToolButton*> buttons = f.frame->findChildren<QToolButton*>(QStringLiteral("cmd_8626"));
    ASSERT_FALSE(buttons.isEmpty());

    CCommandRouter::Instance().UpdateAll();
    const QString folder = QDir::toNativeSeparators(QFileInfo(images.Path("x")).absolutePath());
    for (QToolButton* button : buttons) {
        EXPECT_FALSE(button->isEnabled());
        EXPECT_TRUE(button->toolTip().contains("the firmware files are missing or cannot be read"))
            << button->toolTip().toStdString();
        EXPECT_TRUE(button->toolTip().contains(folder)) << button->toolTip().toStdString();
    }

    // A damaged image is refused with its own reason.
    images.Write(HexData(0x0C00, CountingBytes(100, 1)),
                 HexData(0x1400, CountingBytes(70, 3)) + HexEndRecord());
    CCommandRouter::Instance().UpdateAll();
    for (QToolButton* button : buttons)
        EXPECT_TRUE(button->toolTip().contains("a firmware file ends before its end mark"))
            << button->toolTip().toStdString();

    // Images that pass: the button is there to press and names itself again.
    images.Write(HexData(0x0C00, CountingBytes(100, 1)) + HexEndRecord(),
                 HexData(0x1400, CountingBytes(70, 3)) + HexEndRecord());
    CCommandRouter::Instance().UpdateAll();
    for (QToolButton* button : buttons) {
        EXPECT_TRUE(button->isEnabled());
        EXPECT_EQ(button->toolTip(), button->text());
    }
    f.app.m_session.ShutdownReceiver();
}
