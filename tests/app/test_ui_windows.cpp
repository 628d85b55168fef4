/*
 * Checks the small windows and widgets around the main frame by driving them directly and reading
 * back pixels, signals and control texts. Buttons are painted into an in-memory image, mouse
 * events are sent by hand to a hooked view, and the dialogs run their real modal loops. A modal
 * call blocks, so the code that closes the dialog is queued on a timer beforehand and runs inside
 * that loop. The dialog part needs a sandbox and an application with its language loaded, because
 * texts and the log path come from there.
 */
#include "app/ZephkoraApp.h"
#include "platform/FrameworkTestSupport.h"
#include "services/TextFiles.h"
#include "services/TextHelpers.h"
#include "support/PageRead.h"
#include "support/TestSupport.h"
#include "ui/AboutDlg.h"
#include "ui/MouseHook.h"
#include "ui/NewsDlg.h"
#include "ui/ProgressDlg.h"
#include "ui/SplashDlg.h"
#include "ui/VisualManager.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTextBrowser>
#include <QTimer>
#include <gtest/gtest.h>

TEST(VisualManager, PictureButtonsIdleHighlightedAndPressed) {
    const QColor base(10, 20, 30);
    // Each state is painted over the same flat, opaque base, so a pixel the painter leaves alone
    // compares exactly equal to that base.
    auto render = [&](CMFCVisualManagerZephkora::ButtonState state) {
        QImage image(24, 24, QImage::Format_ARGB32);
        image.fill(base);
        QPainter p(&image);
        CMFCVisualManagerZephkora::FillButtonInterior(p, QRect(0, 0, 24, 24), state, true);
        return image;
    };
    const QImage idle = render(CMFCVisualManagerZephkora::ButtonState::Regular);
    EXPECT_EQ(idle.pixelColor(12, 12), base);

    const QImage hot = render(CMFCVisualManagerZephkora::ButtonState::Highlighted);
    // A vertical gradient from pale yellow to orange inside the two frames.
    const QColor top = hot.pixelColor(12, 2);
    const QColor bottom = hot.pixelColor(12, 21);
    EXPECT_NEAR(top.red(), 255, 3);
    EXPECT_NEAR(top.blue(), 210, 12);
    EXPECT_NEAR(bottom.green(), 197, 8);
    EXPECT_NEAR(bottom.blue(), 100, 12);
    EXPECT_EQ(hot.pixelColor(12, 2), hot.pixelColor(5, 2)); // constant across a row
    // The outer frame: dark blue at alpha 100 over the gradient's first row.
    const QColor frame = hot.pixelColor(12, 0);
    // Alpha 100 leaves 155/255 of the red 255 below, about 155, plus the little red the frame
    // itself has; 170 leaves room for that.
    EXPECT_LT(frame.red(), 170);
    EXPECT_LT(frame.green(), top.green());
    // With width and height less one, the frames end on the last row and column.
    EXPECT_NE(hot.pixelColor(12, 23), hot.pixelColor(12, 21));
    EXPECT_NE(hot.pixelColor(23, 12), hot.pixelColor(21, 12));

    const QImage pressed = render(CMFCVisualManagerZephkora::ButtonState::Pressed);
    const QColor fill = pressed.pixelColor(12, 12);
    // White at alpha 150 over the base.
    EXPECT_NEAR(fill.red(), (255 * 150 + 10 * 105) / 255, 2);
    // For blue (38250 + 3150) / 255 gives 162, for red (38250 + 1050) / 255 gives 154, so the base
    // still tints the fill.
    EXPECT_NEAR(fill.blue(), (255 * 150 + 30 * 105) / 255, 2);
}

TEST(MouseHook, TheHookedViewsMouseBecomesHookSignalsOnlyWhileHooked) {
    QWidget frame;
    frame.resize(400, 300);
    RecordingView view;
    // Declared after the frame, the view is destroyed first and leaves its parent. In the other
    // order the frame would delete a child that lives on the stack.
    view.setParent(&frame);
    view.setGeometry(50, 40, 200, 150);
    frame.show();

    CMouseHook hook;
    hook.setParent(&frame);
    QList<QPoint> downs;
    QList<QPoint> moves;
    QObject::connect(&hook, &CMouseHook::lButtonDown, [&](int x, int y) { downs << QPoint(x, y); });
    QObject::connect(&hook, &CMouseHook::mouseMove, [&](int x, int y) { moves << QPoint(x, y); });

    hook.setHookCursor(1);
    EXPECT_EQ(hook.Cursor(), 1);
    EXPECT_EQ(CMouseHook::CursorShape(1), Qt::CrossCursor);
    hook.setMyHook(&view);
    ASSERT_TRUE(hook.IsHooked());

    const QPoint local(30, 20);
    QMouseEvent press(QEvent::MouseButtonPress, local, view.mapToGlobal(local), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &press);
    QMouseEvent move(QEvent::MouseMove, local + QPoint(5, 5), view.mapToGlobal(local + QPoint(5, 5)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &move);
    // The hook reports the view's own coordinates. In frame coordinates the press would be at (80,
    // 60), as the view sits at (50, 40).
    EXPECT_EQ(downs, QList<QPoint>{QPoint(30, 20)});
    EXPECT_EQ(moves, QList<QPoint>{QPoint(35, 25)});

    hook.clearMyHook();
    EXPECT_FALSE(hook.IsHooked());
    // The same press again: the count stays at one because the hook has let go of the view.
    QApplication::sendEvent(&view, &press);
    EXPECT_EQ(downs.size(), 1);
}

TEST(SmallWindows, SplashNewsAboutAndProgress) {
    TestSandbox sandbox;
    CZephkoraApp app;
    app.LoadLanguage();

    CSplashDlg splash;
    EXPECT_EQ(splash.windowTitle(), "Zephkora");
    splash.SetText("Zephkora 1.0", "");
    EXPECT_EQ(splash.GetFirstLine(), "Zephkora 1.0");
    EXPECT_EQ(splash.size(), QSize(280, 210));
    const QImage shown = splash.grab().toImage();
    EXPECT_EQ(shown.pixelColor(60, 50), CSplashDlg::Picture().pixelColor(60, 50));

    // Half the space left over: (1024 - 400) / 2 = 312 and (768 - 300) / 2 = 234.
    EXPECT_EQ(CNewsDlg::CentredPosition(QSize(1024, 768), 400, 300), QPoint(312, 234));
    // A window larger than the screen is not clamped: (800 - 1000) / 2 = -100, so it hangs over
    // equally on both sides.
    EXPECT_EQ(CNewsDlg::CentredPosition(QSize(800, 600), 1000, 700), QPoint(-100, -50));
    CNewsDlg news;
    news.SetPage(OutsidePage{"<p>Neuigkeiten f\xC3\xBCr alle</p>"}, 333, 222);
    // Fires once DoModal runs its event loop. The page has to be read before the dialog ends, or
    // the browser's text could still be empty below.
    QTimer::singleShot(0, &news, [&] {
        WaitUntilPageRead(*news.Browser());
        news.EndDialog(IDOK);
    });
    news.DoModal();
    EXPECT_EQ(news.size(), QSize(333, 222));
    EXPECT_EQ(news.windowTitle(), "Zephkora News");
    EXPECT_EQ(news.Browser()->toPlainText(), QString::fromUtf8("Neuigkeiten für alle"));

    QFile::remove(app.LogFilePath());
    CAboutDlg about;
    QTimer::singleShot(0, &about, [&] { about.EndDialog(IDOK); });
    about.DoModal();
    EXPECT_FALSE(about.GetDlgItem(CAboutDlg::IDC_EXPORT_LOG)->isEnabled()); // no log yet
    EXPECT_TRUE(about.GetDlgItemText(CAboutDlg::IDC_VERSION).contains("99"));
    // The dialog has already closed, so isVisible() would be false for each control; isVisibleTo()
    // asks whether it would show with its dialog.
    EXPECT_FALSE(about.GetDlgItem(CAboutDlg::IDC_PICTURE_ALT)->isVisibleTo(&about));
    app.WriteLog("Zephkora Start", LogStart::NewLog);
    CAboutDlg again;
    QTimer::singleShot(0, &again, [&] { again.EndDialog(IDOK); });
    again.DoModal();
    EXPECT_TRUE(again.GetDlgItem(CAboutDlg::IDC_EXPORT_LOG)->isEnabled());

    CProgressDlg progress;
    const QString kb = GetText(341);
    progress.OnProgress(CProgressDlg::Connecting, "example.org", 0, -1);
    EXPECT_EQ(progress.GetDlgItemText(CProgressDlg::IDC_STATUS), "example.org");
    progress.OnProgress(CProgressDlg::SendingRequest, "", 0, -1); // the connecting text stays
    EXPECT_EQ(progress.GetDlgItemText(CProgressDlg::IDC_STATUS), "example.org");
    // A total of -1 means the size is unknown and shows as a question mark; 3072 / 1024 gives the
    // 3kB.
    progress.OnProgress(CProgressDlg::Downloading, "", 3072, -1);
    EXPECT_EQ(progress.GetDlgItemText(CProgressDlg::IDC_STATUS), kb + "  3kB  (? kB)");
    progress.OnProgress(CProgressDlg::Downloading, "", 2048, 10240);
    EXPECT_EQ(progress.GetDlgItemText(CProgressDlg::IDC_STATUS), kb + "  2kB of 10kB");
    // The end shows 100% without dividing, so a total of 0 does no harm.
    progress.OnProgress(CProgressDlg::EndDownload, "", 0, 0);
    EXPECT_EQ(progress.GetDlgItemText(CProgressDlg::IDC_STATUS), "100% " + kb);
    bool cancelled = false;
    QObject::connect(&progress, &CProgressDlg::cancelled, [&] { cancelled = true; });
    // OnOK must not count as a cancel; OnCancel sets the flag and also sends the signal.
    progress.OnOK();
    EXPECT_FALSE(progress.IsCancelled());
    progress.OnCancel();
    EXPECT_TRUE(progress.IsCancelled());
    EXPECT_TRUE(cancelled);
}
