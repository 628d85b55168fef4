// What the web service sends is shown as text: the news window and the service's words in a
// message box never read a file or a resource the page names.
#include "app/StartupTestSupport.h"
#include "support/AnswerWhenShown.h"
#include "support/LocalHttpServer.h"
#include "support/RecordingHttpServer.h"
#include "ui/NewsDlg.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>
#include <functional>
#include <unistd.h>

namespace remote_pages {

qint64 ResidentBytes() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    return statm.readAll().split(' ').value(1).toLongLong() * sysconf(_SC_PAGESIZE);
}

int RedPixels(QWidget& widget) {
    const QImage shot = widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
    int red = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            red += QColor(shot.pixel(x, y)) == QColor(255, 0, 0);
    return red;
}

// A red picture, a style sheet that paints red and a large file beside the test, each named by
// a page the way a page can name a local file.
struct LocalFiles {
    explicit LocalFiles(const QString& folder) {
        picture = folder + "/red.png";
        QImage red(40, 30, QImage::Format_RGB32);
        red.fill(QColor(255, 0, 0));
        red.save(picture);
        sheet = folder + "/red.css";
        WriteFileBytes(sheet, "p { background-color: #ff0000 } body { background-color: #ff0000 }");
        large = folder + "/large.bin";
        QFile file(large);
        if (file.open(QIODevice::WriteOnly))
            file.resize(qint64(64) << 20);
    }
    QString Page(const QString& remote) const {
        const QString pictureUrl = QUrl::fromLocalFile(picture).toString();
        return "<html><head><link rel=\"stylesheet\" href=\"" + QUrl::fromLocalFile(sheet).toString() +
               "\"></head><body background=\"" + pictureUrl +
               "\"><p>Neuigkeiten aus der Klasse</p><img src=\"" + pictureUrl + "\"><img src=\"" + picture +
               "\"><img src=\"" + QUrl::fromLocalFile(large).toString() + "\"><img src=\"" + large +
               "\"><img src=\"" + remote + "\"><table background=\"" + pictureUrl +
               "\"><tr><td>Zelle</td></tr></table></body></html>";
    }
    QString picture;
    QString sheet;
    QString large;
};

} // namespace remote_pages

TEST_F(AppTest, TheNewsWindowShowsThePagesTextAndReadsNothingThePageNames) {
    TestSandbox sandbox;
    const remote_pages::LocalFiles files(sandbox.Path());
    LocalHttpServer server;
    server.Set("/news.php", {200, ("300|220|" + files.Page(server.Base() + "huge.png")).toUtf8()});
    server.Set("/huge.png", {200, QByteArray(8 << 20, 'x')});
    CZephkoraApp app;
    app.WriteLog("Zephkora Start", 0);
    app.webServiceBase = server.Base();
    app.newsEnabled = true;

    QString shownText;
    int red = -1;
    qint64 grown = 0;
    const qint64 before = remote_pages::ResidentBytes();
    AnswerWhenShown<CNewsDlg> answer([&](CNewsDlg& news) {
        shownText = news.Browser()->toPlainText();
        red = remote_pages::RedPixels(*news.Browser()->viewport());
        grown = remote_pages::ResidentBytes() - before;
        news.EndDialog(IDOK);
    });
    app.ExitInstance();
    ASSERT_TRUE(answer.answered) << "the news window did not open";
    EXPECT_TRUE(shownText.contains("Neuigkeiten aus der Klasse")) << shownText.toStdString();
    EXPECT_TRUE(shownText.contains("Zelle"));
    EXPECT_EQ(red, 0) << "a local picture or style sheet was shown";
    EXPECT_LT(grown, qint64(32) << 20) << "a named file was read";
    EXPECT_EQ(server.requests.filter("huge.png").size(), 0);
}

TEST_F(AppTest, TheServicesWordsShowInAMessageBoxAsWrittenAndNameNoPicture) {
    TestSandbox sandbox;
    const remote_pages::LocalFiles files(sandbox.Path());
    RecordingHttpServer server;
    CZephkoraApp app;
    app.webServiceBase = server.Base();
    const QString path = sandbox.Path() + "/upload.zkf";
    WriteFileBytes(path, "data");
    const QString said = "Danke <img src=\"" + files.picture + "\"> <b>fett</b>";
    server.Set("/commands/export.php", {200, "0" + said.toUtf8()});
    SetMessageBoxHandler({});

    QString shownText;
    int red = -1;
    AnswerWhenShown<QMessageBox> answer([&](QMessageBox& box) {
        for (QLabel* label : box.findChildren<QLabel*>())
            if (label->text().contains("Danke"))
                shownText = label->text();
        red = remote_pages::RedPixels(box);
        box.done(QMessageBox::Ok);
    });
    EXPECT_TRUE(app.PostFileToWeb("commands/export.php", path, "p", true));
    ASSERT_TRUE(answer.answered) << "no message box showed the service's words";
    EXPECT_EQ(shownText, '"' + said + '"');
    EXPECT_EQ(red, 0) << "the picture the answer named was shown";
}
