// The error report of a start after a run that did not end normally, on a teacher's desktop (the
// window manager of test_overlay.cpp): it opens above the window the teacher was working in, and
// takes the keyboard. Started through the real start-up. Skipped without a display (run under
// xvfb-run).

#include "app/ZephkoraApp.h"
#include "platform/FrameworkTestSupport.h"
#include "platform/SingleInstance.h"
#include "platform/framework/Dialog.h"
#include "platform/x11/X11Overlay.h"
#include "support/TestSupport.h"
#include "ui/ErrorDlg.h"
#include "ui/MainFrame.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include <gtest/gtest.h>

TEST(StartupReport, TheErrorReportOpensAboveTheWindowInFrontAndTakesTheKeyboard) {
    if (!X11Overlay::IsAvailable())
        GTEST_SKIP() << "no X display (run under xvfb-run)";
    ASSERT_TRUE(X11Overlay::HasWindowManager());
    TestSandbox sandbox;
    CSingleInstance::SetServerNameOverride(
        QStringLiteral("zkreporttest-%1").arg(QCoreApplication::applicationPid()));

    // The window the teacher works in, over the whole screen, in front and active.
    QWidget other;
    other.setWindowTitle(QStringLiteral("another program"));
    other.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    other.show();
    other.raise();
    other.activateWindow();
    // A window manager activates no new window before the desktop has seen any input, as it has
    // when this test runs first: the teacher's click on their window does, now and then until it
    // is active.
    ASSERT_TRUE(PumpUntil([&] {
        if (PumpAWhile([&] { return other.isActiveWindow(); }, std::chrono::seconds(1)))
            return true;
        X11Overlay::ClickAt(other.mapToGlobal(other.rect().center()));
        return false;
    }));

    CZephkoraApp app;
    // The previous run's log ends without its exit mark.
    WriteFileBytes(app.LogFilePath(), "[0]Zephkora Start\r\n[5]crash\r\n");
    app.m_showErrorReport = ShowErrorReport;
    bool seen = false;
    bool onTop = false;
    bool active = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<CErrorDlg*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        seen = true;
        ASSERT_TRUE(PumpUntil([&] { return dialog->isVisible(); }));
        // Where its centre is, asked again on every look: the window manager may still be placing it.
        onTop = PumpUntil([&] {
            const QPoint centre = dialog->mapToGlobal(QPoint(dialog->width() / 2, dialog->height() / 2));
            return X11Overlay::WindowUnderPointerAt(centre) == unsigned(dialog->winId());
        });
        active = PumpUntil([&] { return dialog->isActiveWindow(); });
        dialog->reject();
    });
    ASSERT_TRUE(app.InitInstance());
    EXPECT_TRUE(seen) << "no error report";
    EXPECT_TRUE(onTop) << "the error report opened behind another window";
    EXPECT_TRUE(active) << "the error report did not take the keyboard";
    app.GetMainFrame()->close();
    app.ExitInstance();
    CSingleInstance::SetServerNameOverride(QString());
}
