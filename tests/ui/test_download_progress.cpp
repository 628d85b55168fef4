/*
 * Checks progress reports and downloads at three levels: the callback alone, the callback feeding
 * a dialog's label and bar, and whole downloads from a local HTTP server. OnProgress links them:
 * its result says whether to go on, and m_aborted records a stop. The tests set the clock by hand,
 * so the time limit can be checked to the millisecond.
 */
#include "platform/FrameworkTestSupport.h"
#include "support/FakeClock.h"
#include "support/LocalHttpServer.h"
#include "support/TestSupport.h"
#include "ui/Download.h"
#include "ui/ProgressDlg.h"

#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <gtest/gtest.h>

TEST(ProgressCallback, GivesUpAtTheFirstReportMoreThan5000msAfterTheLastGrowth) {
    FakeClock clock;
    clock.ticks = 0;
    CProgressCallback callback;
    clock.ticks = 4000;
    EXPECT_TRUE(callback.OnProgress(10, 100, CProgressDlg::Downloading, QString()));
    clock.ticks = 8000;
    EXPECT_TRUE(callback.OnProgress(10, 100, CProgressDlg::BeginDownload, "other text")); // no growth
    clock.ticks = 9000;
    EXPECT_TRUE(callback.OnProgress(10, 100, CProgressDlg::Downloading, QString()));
    EXPECT_FALSE(callback.m_aborted);
    // The last growth was at 4000, so 9000 is exactly 5000 later and still passes, while 9001 is
    // over. The time is judged before the new byte count, so growth in this same report comes too
    // late.
    clock.ticks = 9001;
    EXPECT_FALSE(callback.OnProgress(20, 100, CProgressDlg::Downloading, QString())); // even with growth
    EXPECT_TRUE(callback.m_aborted);
}

TEST(ProgressCallback, FeedsTheDialogAndStopsOnItsCancel) {
    FakeClock clock;
    CProgressDlg dialog;
    CProgressCallback callback;
    callback.m_pDialog = &dialog;
    auto* label = dialog.GetDlgItem<QLabel>(CProgressDlg::IDC_STATUS);
    auto* bar = dialog.GetDlgItem<QProgressBar>(CProgressDlg::IDC_PROGRESS);

    callback.OnProgress(0, 0, CProgressDlg::Connecting, "svc.example");
    callback.OnProgress(0, 0, CProgressDlg::SendingRequest, QString());
    EXPECT_EQ(label->text(), "svc.example"); // the connecting text stays
    // A total of 0 means the size is unknown: 3072 / 1024 shows as 3kB, and the bar stays at 0 of
    // 1, since a Qt bar with a range of 0 to 0 would show as busy.
    callback.OnProgress(3072, 0, CProgressDlg::Downloading, QString());
    EXPECT_TRUE(label->text().endsWith("3kB  (? kB)"));
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(bar->maximum(), 1);
    callback.OnProgress(4096, 8192, CProgressDlg::Downloading, QString());
    EXPECT_TRUE(label->text().endsWith("4kB of 8kB"));
    EXPECT_EQ(bar->value(), 4096);

    dialog.OnCancel(); // Escape
    // Cancelling takes effect at the next report. The clock has not been moved, so the time limit
    // cannot be the cause.
    EXPECT_FALSE(callback.OnProgress(5000, 8192, CProgressDlg::Downloading, QString()));
    EXPECT_TRUE(callback.m_aborted);
}

TEST(Download, ATooBigReplyStopsAndLeavesNoFile) {
    TestSandbox sandbox;
    LocalHttpServer server;
    server.Set("/big.png", {200, QByteArray(5000, 'p')});
    server.Set("/fits.png", {200, QByteArray(4000, 'p')});
    const QString file = sandbox.Path() + "/picture.png";
    QString error;
    EXPECT_FALSE(DownloadWithProgress(nullptr, server.Base() + "big.png", file, 4000, &error));
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_FALSE(error.isEmpty());
    // The limit is inclusive: 4000 bytes pass where 5000 did not.
    EXPECT_TRUE(DownloadWithProgress(nullptr, server.Base() + "fits.png", file, 4000));
    EXPECT_EQ(QFile(file).size(), 4000);
    // The new name matters, as the download before has left picture.png on disk.
    EXPECT_FALSE(DownloadWithProgress(nullptr, "file:///etc/passwd", file + "2", 4000));
    EXPECT_FALSE(QFile::exists(file + "2"));
}
