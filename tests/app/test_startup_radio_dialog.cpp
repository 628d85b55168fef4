// The first-generation receivers' crowded-radio warning opens the radio level dialog over the main
// window of the started application, after the tick that asked for it.

#include "app/StartupTestSupport.h"
#include "handsets/FirstGenSerialReceiver.h"
#include "handsets/SessionReceivers.h"
#include "ui/MainFrame.h"
#include "ui/games/RadioDlg.h"

#include <QApplication>
#include <QTimer>

namespace {

TEST_F(AppTest, TheRadioWarningOpensTheRadioDialogOverTheMainWindow) {
    TestSandbox sandbox;
    TestApp app;
    ASSERT_TRUE(app.InitInstance());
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
    ASSERT_TRUE(FirstGenSerialReceiverOf(app.m_session).OpenRadioDialogLater());
    for (int turn = 0; turn < 50 && !shown; ++turn)
        QCoreApplication::processEvents();
    watcher.stop();
    EXPECT_TRUE(shown);
    EXPECT_EQ(shownOver, app.GetMainFrame());
    app.GetMainFrame()->close();
    app.ExitInstance();
}

} // namespace
