#include "app/StartupTestSupport.h"
#include "document/Compress.h"
#include "platform/framework/FileDialog.h"
#include "services/Registry.h"
#include "services/TextHelpers.h"
#include "services/WebService.h"
#include "support/FakeClock.h"
#include "support/RecordingHttpServer.h"
#include "ui/ErrorDlg.h"
#include "ui/MainFrame.h"

#include <QApplication>
#include <QDir>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTcpSocket>
#include <QTest>

#include <utility>

namespace {
const QString kKey = QStringLiteral("Software\\Zephkora\\");

// Runs the action on the error report once it is shown, inside the report's own event loop, while
// the watch lives: a report that never opens leaves the action unrun, and no action is left over
// for a later test's report.
class WhenShown : public QObject {
public:
    explicit WhenShown(std::function<void(CErrorDlg&)> action) : m_action(std::move(action)) {
        qApp->installEventFilter(this);
    }
    ~WhenShown() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* dialog = qobject_cast<CErrorDlg*>(watched);
        if (dialog && event->type() == QEvent::Show && m_action)
            ActWhenVisible(dialog);
        return false;
    }

private:
    // The action runs once the dialog is on screen: a show event can come while it is still
    // hidden again on the way to its modal loop (a run under load once found it so).
    void ActWhenVisible(QPointer<CErrorDlg> dialog) {
        QMetaObject::invokeMethod(
            this,
            [this, dialog] {
                if (!dialog || !m_action)
                    return;
                if (!dialog->isVisible()) {
                    ActWhenVisible(dialog);
                    return;
                }
                std::exchange(m_action, {})(*dialog);
            },
            Qt::QueuedConnection);
    }

    std::function<void(CErrorDlg&)> m_action;
};

// The file part of a multipart body.
QByteArray FilePart(const QByteArray& body) {
    const qsizetype start = body.indexOf("binary\r\n\r\n") + 10;
    const qsizetype end = body.lastIndexOf("\r\n--ZephkoraWeb\r\n");
    return body.mid(start, end - start);
}

class ErrorReport : public AppTest {
protected:
    void Crash() {
        WriteFileBytes(app.LogFilePath(), "[0]Zephkora Start\r\n[15]the last line\r\n");
        app.m_showErrorReport = ShowErrorReport;
    }
    void TearDown() override {
        if (app.GetMainFrame())
            app.GetMainFrame()->close();
        app.ExitInstance();
        AppTest::TearDown();
    }
    TestSandbox sandbox;
    FakeClock clock;
    RecordingHttpServer server;
    CZephkoraApp app;
};
} // namespace

TEST_F(ErrorReport, TheNameIsTheInstallationAndTheTime) {
    clock.localTime = QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9));
    EXPECT_EQ(CErrorDlg::ReportName(), "_24_03_05_0708"); // first run: no installation number yet
    CRegistry(HKEY_LOCAL_MACHINE).WriteString(kKey, "InstallNumber", "24030507080942");
    EXPECT_EQ(CErrorDlg::ReportName(), "24030507080942_24_03_05_0708");
    clock.localTime = QDateTime(QDate(2031, 12, 24), QTime(23, 59, 59));
    EXPECT_EQ(CErrorDlg::ReportName(), "24030507080942_31_12_24_2359");
}

TEST_F(ErrorReport, OfferedAtStartItSendsTheZippedLogWithTheComment) {
    clock.localTime = QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9));
    CRegistry(HKEY_LOCAL_MACHINE).WriteString(kKey, "InstallNumber", "24030507080942");
    CRegistry(HKEY_CURRENT_USER).WriteString(kKey, "WebService", server.Base());
    server.Set("/error_report.php", {200, "0"});
    Crash();
    bool shown = false;
    const WhenShown whenShown([&](CErrorDlg& dialog) {
        shown = true;
        EXPECT_EQ(dialog.windowTitle(), "Error Detected");
        auto* comment = dialog.GetDlgItem<QPlainTextEdit>(CErrorDlg::IDC_COMMENT);
        ASSERT_NE(comment, nullptr);
        EXPECT_EQ(comment->textCursor().selectedText(),
                  "Please edit to provide further detail on the problem.");
        comment->insertPlainText("It froze when I saved."); // typing replaces the selection
        dialog.GetDlgItem<QPushButton>(IDOK)->click();
    });
    ASSERT_TRUE(app.InitInstance());
    ASSERT_TRUE(shown);
    ASSERT_EQ(server.requests.size() >= 1, true);
    const RecordingHttpServer::Request* report = nullptr;
    for (const auto& request : server.requests)
        if (request.Path() == "/error_report.php")
            report = &request;
    ASSERT_NE(report, nullptr);
    const QByteArray zip = FilePart(report->body);
    EXPECT_EQ(report->Query(), "path=24030507080942_24_03_05_0708&size=" + QString::number(zip.size()));
    EXPECT_TRUE(report->body.contains("filename=\"log.txt.zip\""));
    // The zip read back: the previous run's log with the comment as its last line.
    const QString copy = sandbox.Path() + "/sent.zip";
    WriteFileBytes(copy, zip);
    QByteArray log;
    ASSERT_TRUE(MyCompress().DecompressToMemory(copy, log));
    EXPECT_TRUE(log.startsWith("[0]Zephkora Start\r\n[15]the last line\r\n"));
    EXPECT_TRUE(log.endsWith("]It froze when I saved.\r\n")) << log.toStdString();
    EXPECT_TRUE(asked.isEmpty());
}

TEST_F(ErrorReport, AFailedSendDisablesSubmitAndTheLogCanStillBeExported) {
    clock.localTime = QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9));
    CRegistry(HKEY_CURRENT_USER).WriteString(kKey, "WebService", server.Base());
    server.Set("/error_report.php", {500, "down"});
    Crash();
    const QString exported = sandbox.Path() + "/exported.txt";
    bool shown = false;
    const WhenShown whenShown([&](CErrorDlg& dialog) {
        shown = true;
        auto* submit = dialog.GetDlgItem<QPushButton>(IDOK);
        submit->click(); // the default comment goes too
        EXPECT_FALSE(submit->isEnabled());
        EXPECT_TRUE(dialog.isVisible());
        CFileDialog::SetHandler([&](CFileDialog& files) {
            files.SetChosenPath(exported);
            return true;
        });
        dialog.GetDlgItem<QPushButton>(CErrorDlg::IDC_EXPORT)->click();
        CFileDialog::SetHandler({});
        EXPECT_TRUE(dialog.isVisible());
        dialog.grab().save(QDir::current().filePath("test-output/error_report.png"));
        dialog.GetDlgItem<QPushButton>(IDCANCEL)->click();
    });
    QDir().mkpath(QDir::current().filePath("test-output"));
    ASSERT_TRUE(app.InitInstance());
    ASSERT_TRUE(shown);
    ASSERT_FALSE(asked.isEmpty());
    EXPECT_EQ(asked[0], GetText(145) + "\r\n\r\n" + GetText(kTextWebAnswerError) + " (HTTP 500)");
    const QByteArray saved = ReadFileBytes(exported);
    EXPECT_TRUE(saved.contains("]Please edit to provide further detail on the problem.\r\n"));
    EXPECT_TRUE(LogTexts(app.LogFilePath()).contains("Zephkora Start")); // start-up went on
}

TEST_F(ErrorReport, WithoutAServiceSubmitIsDisabledAndSaysWhy) {
    Crash();
    bool shown = false;
    const WhenShown whenShown([&](CErrorDlg& dialog) {
        shown = true;
        EXPECT_FALSE(dialog.GetDlgItem<QPushButton>(IDOK)->isEnabled());
        EXPECT_EQ(dialog.GetDlgItemText(CErrorDlg::IDC_SERVICE), GetText(kTextNoWebService));
        EXPECT_FALSE(GetText(kTextNoWebService).startsWith('<')) << "worded before the language loads";
        EXPECT_TRUE(dialog.GetDlgItem(CErrorDlg::IDC_SERVICE)->isVisible());
        dialog.GetDlgItem<QPushButton>(IDCANCEL)->click();
    });
    ASSERT_TRUE(app.InitInstance());
    EXPECT_TRUE(shown);
    EXPECT_TRUE(server.requests.isEmpty());
}

TEST_F(ErrorReport, AServiceOutOfReachIsToldAndExportLogIsOffered) {
    // A port this test holds without listening: connections to it are refused, and no other
    // program (another test's server under a parallel run) can take it meanwhile, as one that was
    // let go could be.
    QTcpSocket heldPort;
    ASSERT_TRUE(heldPort.bind(QHostAddress::LocalHost, 0, QAbstractSocket::DontShareAddress));
    CRegistry(HKEY_CURRENT_USER)
        .WriteString(kKey, "WebService", QStringLiteral("http://127.0.0.1:%1/").arg(heldPort.localPort()));
    Crash();
    const QString exported = sandbox.Path() + "/exported.txt";
    bool shown = false;
    const WhenShown whenShown([&](CErrorDlg& dialog) {
        shown = true;
        auto* submit = dialog.GetDlgItem<QPushButton>(IDOK);
        auto* exportLog = dialog.GetDlgItem<QPushButton>(CErrorDlg::IDC_EXPORT);
        EXPECT_FALSE(dialog.GetDlgItem(CErrorDlg::IDC_SERVICE)->isVisible());
        QTest::mouseClick(submit, Qt::LeftButton);
        EXPECT_FALSE(submit->isEnabled());
        EXPECT_TRUE(dialog.isVisible());
        // The dialog says so itself, and Enter now exports the log.
        EXPECT_TRUE(dialog.GetDlgItem(CErrorDlg::IDC_SERVICE)->isVisible());
        EXPECT_EQ(dialog.GetDlgItemText(CErrorDlg::IDC_SERVICE), GetText(kTextReportNotSent));
        EXPECT_FALSE(GetText(kTextReportNotSent).startsWith('<'));
        EXPECT_TRUE(exportLog->isDefault());
        EXPECT_EQ(dialog.focusWidget(), exportLog);
        CFileDialog::SetHandler([&](CFileDialog& files) {
            files.SetChosenPath(exported);
            return true;
        });
        QTest::keyClick(&dialog, Qt::Key_Return);
        CFileDialog::SetHandler({});
        EXPECT_TRUE(dialog.isVisible());
        dialog.GetDlgItem<QPushButton>(IDCANCEL)->click();
    });
    ASSERT_TRUE(app.InitInstance());
    ASSERT_TRUE(shown);
    EXPECT_TRUE(asked.isEmpty()) << "the dialog itself tells, once";
    // The log was kept whole: the previous run's lines and the comment are in the copy.
    const QByteArray saved = ReadFileBytes(exported);
    EXPECT_TRUE(saved.startsWith("[0]Zephkora Start\r\n[15]the last line\r\n"))
        << saved.left(80).toStdString();
    EXPECT_TRUE(saved.contains("]Please edit to provide further detail on the problem.\r\n"));
}
