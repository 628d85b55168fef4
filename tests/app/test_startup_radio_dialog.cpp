// The first-generation receivers' crowded-radio warning opens the radio level dialog over the main
// window of the started application, after the tick that asked for it.

#include "app/SerialRoom.h"
#include "app/StartupTestSupport.h"
#include "handsets/FirstGenSerialReceiver.h"
#include "handsets/SessionReceivers.h"
#include "support/FakeClock.h"
#include "ui/MainFrame.h"
#include "ui/games/RadioDlg.h"

#include <QApplication>
#include <QTimer>

namespace {

TEST_F(AppTest, TheRadioWarningOpensTheRadioDialogOverTheMainWindow) {
    TestSandbox sandbox;
    SerialRoom room;
    // The receiver's start waits for its answer, not for a moment of the program's clock.
    FakeClock clock;
    TestApp app;
    ASSERT_TRUE(app.InitInstance());
    // The session connects the serial receiver, the only one in the room.
    app.m_session.ConnectReceiver();
    CInterface_KV1_VCOM& receiver = FirstGenSerialReceiverOf(app.m_session);
    ASSERT_EQ(app.m_session.GetCurrentReceiver(), &receiver);
    QWidget* shownOver = nullptr;
    bool shown = false;
    // The dialog opens on a later turn of the loop: look at every turn until it is up.
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<CRadioDlg*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        shown = true;
        shownOver = dialog->parentWidget();
        watcher.stop();
        dialog->reject();
    });
    watcher.start(0);
    ASSERT_TRUE(receiver.OpenRadioDialogLater());
    for (int turn = 0; turn < 50 && !shown; ++turn)
        QCoreApplication::processEvents();
    watcher.stop();
    EXPECT_TRUE(shown);
    EXPECT_EQ(shownOver, app.GetMainFrame());
    app.m_session.ShutdownReceiver();
    app.GetMainFrame()->close();
    app.ExitInstance();
}

} // namespace
