/*
 * Runs the upload of a saved activity end to end against a local recording server: the save asks
 * for permission and queues a copy of the file with a thumbnail, then the queue is sent as an
 * enquiry, the file and the picture. Start() must come first in each test, since it stores the
 * service address, brings the application up and diverts the progress reports into a list.
 * RunToEnd() then starts the queue and pumps events until a report with a negative position marks
 * the end. Other tests stop at the queue, to inspect thumbnails and refusals, or leave the
 * application in mid-upload.
 */
#include "SessionTestSupport.h"
#include "app/StartupTestSupport.h"
#include "document/ZephkoraDoc.h"
#include "platform/framework/FileDialog.h"
#include "services/CommandIds.h"
#include "services/Registry.h"
#include "services/TextHelpers.h"
#include "services/WebService.h"
#include "support/FakeKeyring.h"
#include "support/HostilePage.h"
#include "support/RecordingDriver.h"
#include "support/RecordingHttpServer.h"
#include "ui/AllowDlg.h"
#include "ui/MainFrame.h"
#include "ui/SidePanes.h"
#include "ui/ZephkoraStatusBar.h"
#include "wall/Tile.h"
#include "wall/Wall.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTimer>

#include <algorithm>

namespace {
// One progress report. A negative position marks the end of an upload, and a total of 0 stands for
// a bar without a known length.
struct Shown {
    QString text;
    int position;
    int total;
};

// Pictures for looking at by eye go below the current directory; mkpath also succeeds when the
// folder is already there.
QString OutputFolder() {
    const QString folder = QDir::current().filePath("test-output");
    QDir().mkpath(folder);
    return folder;
}

// The pattern catches both the activity's copy and its thumbnail, so an empty list means that
// neither was left behind.
QStringList UploadCopies(const QString& folder) {
    return QDir(folder).entryList({"~zkupload*"}, QDir::Files);
}

class Upload : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        SaveWebAccount("ann.teacher@school.example", "secret-pw");
    }
    // The address is written before InitInstance so that the application finds it from its start.
    // The progress callback is replaced afterwards; while it is set, reports are collected here,
    // and a test that wants the status bar sets it back to null.
    void Start(const QString& base) {
        CRegistry(HKEY_CURRENT_USER).WriteString("Software\\Zephkora\\", "WebService", base);
        ASSERT_TRUE(app.InitInstance());
        app.m_showTransferProgress = [this](const QString& text, int position, int total) {
            shown.append({text, position, total});
        };
    }
    void TearDown() override {
        // Tests that shut the application down themselves set the flag, so that ExitInstance
        // doesn't run twice. The frame is checked because a failed start may leave none.
        if (!exited) {
            if (app.GetMainFrame())
                app.GetMainFrame()->close();
            app.ExitInstance();
        }
        AppTest::TearDown();
    }
    // Runs the queued upload to its end; the end record's text.
    QString RunToEnd() {
        app.StartPendingUploads();
        EXPECT_TRUE(PumpUntil(
            [&] { return !app.m_uploadInProgress && !shown.isEmpty() && shown.last().position < 0; }));
        return shown.isEmpty() ? QString() : shown.last().text;
    }
    // The failure text with its code, for example ending in "(E8)" for code 8.
    QString EndText(int code) const { return GetText(145) + " (E" + IntToString(code) + ")"; }
    // Builds a queue entry without going through a save. A negative picture size names a thumbnail
    // that doesn't exist, which is how the unreadable picture is tried. The names fit the pattern
    // of UploadCopies, so the clean-up checks count these files too.
    UploadInfo MadeRecord(qint64 fileSize, qint64 pictureSize) {
        UploadInfo info;
        info.m_file = app.GetTempFolder() + "~zkupload90.zkf";
        WriteFileBytes(info.m_file, "zk");
        // Resizing extends the two bytes to the wanted length, so even a file above 25 million
        // bytes is made without building it in memory.
        QFile(info.m_file).resize(fileSize);
        if (pictureSize >= 0) {
            info.m_thumbnail = app.GetTempFolder() + "~zkupload90.jpg";
            WriteFileBytes(info.m_thumbnail, QByteArray(pictureSize, 'j'));
        } else {
            info.m_thumbnail = app.GetTempFolder() + "~zkupload90-missing.jpg";
        }
        info.m_title = "Made";
        info.m_activityId = "42";
        info.m_user = "ann@school.example";
        info.m_password = "secret-pw";
        return info;
    }

    // Members are destroyed in reverse order, so the sandbox, keyring and server are there before
    // the application is built and remain until it is gone.
    TestSandbox sandbox;
    FakeKeyring keyring;
    RecordingHttpServer server;
    CZephkoraApp app;
    QList<Shown> shown;
    bool exited = false;
};
} // namespace

TEST_F(Upload, SaveAsAsksPermissionThenTheThreeRequestsCarryTheActivity) {
    server.Set("/file_enquire.php", {200, "0"});
    // The leading 0 is what counts as acceptance; the words after it don't matter.
    server.Set("/file_submit.php", {200, "0thanks"});
    server.Set("/file_image.php", {200, "0"});
    Start(server.Base());
    auto* doc = dynamic_cast<CZephkoraDoc*>(app.GetActiveDocument());
    ASSERT_NE(doc, nullptr);
    // Chosen for the word list checked below: the apostrophe is dropped, "big" is left out, and
    // the elephant in capitals counts as a repeat, which leaves "cats elephant ".
    doc->m_pWall->AddTile(0, 0, 2, 1)->m_faceText = "cat's big elephant ELEPHANT";
    doc->m_wizard.notes = "first line\r\nsecond line";

    const QString path = sandbox.Path() + "/Lesson.zkf";
    CFileDialog::SetHandler([path](CFileDialog& dialog) {
        dialog.SetChosenPath(path);
        return true;
    });
    bool asked = false;
    // Queued before the save because OnFileSaveAs blocks in the permission dialog. A failed
    // assertion in here leaves only the lambda, so the flag is checked again after the save.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<CAllowDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        asked = true;
        EXPECT_EQ(dialog->windowTitle(), GetText(346));
        auto* subject = dialog->GetDlgItem<QComboBox>(CAllowDlg::IDC_SUBJECT);
        auto* age = dialog->GetDlgItem<QComboBox>(CAllowDlg::IDC_AGE);
        ASSERT_NE(subject, nullptr);
        EXPECT_EQ(subject->itemText(0), GetText(350));
        // A list with n bars has n + 1 entries, and the "none" entry in front makes n + 2; three
        // bars would give five items.
        EXPECT_EQ(subject->count(), GetText(363).count('|') + 2);
        EXPECT_EQ(dialog->GetDlgItemText(CAllowDlg::IDC_NOTES).replace("\r\n", "\n"),
                  "first line\nsecond line");
        subject->setCurrentIndex(3);
        age->setCurrentIndex(0); // "none": an empty age range
        dialog->grab().save(OutputFolder() + "/allow_dialog.png");
        dialog->findChild<QWidget*>("1")->setFocus();
        dialog->OnOK();
    });
    doc->OnFileSaveAs();
    // The handler is static, so it is taken out again before it can answer a later dialog.
    CFileDialog::SetHandler({});
    ASSERT_TRUE(asked);
    EXPECT_EQ(doc->m_bShareDenied, 0);
    // Index 3 as picked in the dialog; the document stores the subject in lower case.
    const QString subject = AllowDlgList(GetText(363))[3].toLower();
    EXPECT_EQ(doc->m_wizard.subject, subject);
    EXPECT_EQ(doc->m_wizard.target, "");
    ASSERT_EQ(app.m_uploadQueue.size(), 1);
    const UploadInfo info = app.m_uploadQueue.first();
    EXPECT_EQ(info.m_file, app.GetTempFolder() + "~zkupload1.zkf");
    EXPECT_EQ(info.m_thumbnail, app.GetTempFolder() + "~zkupload1.jpg");
    // An MD5 sum written in hexadecimal has 32 digits.
    EXPECT_EQ(info.m_md5.size(), 32);
    // Read now, because the copy is deleted when the upload ends, and its content and size are
    // needed for the checks below.
    const QByteArray copy = ReadFileBytes(info.m_file);

    EXPECT_EQ(RunToEnd(), GetText(102) + " [Lesson]");
    // The side panes' start pages (the service's searches for an empty query) aside.
    QList<RecordingHttpServer::Request> requests;
    for (const auto& request : server.requests)
        if (!QStringList{"/commands/search3.php", "/commands/images.php", "/commands/textbank.php"}.contains(
                request.Path()))
            requests.append(request);
    ASSERT_EQ(requests.size(), 4) << "the web activity list, then the three upload requests";
    const auto& enquiry = requests[1];
    // The @ travels as %40. The size announced here must be that of the copy, the same one the
    // submit request repeats.
    EXPECT_EQ(enquiry.target, "/file_enquire.php?user=ann.teacher%40school.example&un=UN" +
                                  doc->m_strActivityId + "&size=" + QString::number(copy.size()));
    const auto& submit = requests[2];
    EXPECT_EQ(submit.Path(), "/file_submit.php");
    // The whole query is compared, so the order of the fields counts as well. The line break in
    // the notes arrives as a single space, and the empty age range is sent as an empty target.
    EXPECT_EQ(submit.Query(),
              "loc=" + app.GetLanguageCode() +
                  "&title=Lesson&words=cats%20elephant%20&notes=first%20line%20second%20line&wiz=" +
                  IntToString(StoredValue(doc->m_wizard.kind)) + "&user=ann.teacher%40school.example&un=UN" +
                  doc->m_strActivityId + "&size=" + QString::number(copy.size()) +
                  "&subject=" + QUrl::toPercentEncoding(subject) + "&target=&install=" + app.m_installNumber +
                  "&rid=99&md5=" + info.m_md5);
    EXPECT_FALSE(submit.raw.contains("secret-pw")) << "no password to an http service";
    EXPECT_TRUE(submit.body.contains("filename=\"~zkupload1.zkf\"\r\n"));
    EXPECT_TRUE(submit.body.contains(copy));
    const auto& image = requests[3];
    EXPECT_EQ(image.target, "/file_image.php?un=UN" + doc->m_strActivityId);
    // The blank line ends the headers of the form part, and FF D8 are the first two bytes of a
    // JPEG picture.
    EXPECT_TRUE(image.body.contains("\r\n\r\n\xFF\xD8"));
    EXPECT_TRUE(UploadCopies(app.GetTempFolder()).isEmpty()) << "the copies go at the upload's end";

    // Progress: the start with an indeterminate bar, the total, growing positions, the end.
    ASSERT_GE(shown.size(), 3);
    EXPECT_EQ(shown[0].text, GetText(343) + " [Lesson]");
    EXPECT_EQ(shown[0].position, 0);
    EXPECT_EQ(shown[0].total, 0);
    EXPECT_EQ(shown[1].total, copy.size());
    // The last report is the end marker, so the one before it must have reached the full size.
    EXPECT_EQ(shown[shown.size() - 2].position, copy.size());

    // A later save queues again.
    doc->OnFileSave();
    EXPECT_EQ(app.m_uploadQueue.size(), 1);
    // Emptied so that no upload is pending when the application closes.
    app.m_uploadQueue.clear();
}

// The thumbnail an upload carries shows the page alone, whatever the window shows it over: saved
// while the window draws over the desktop, the page keeps its own colour, not the overlay's grey.
// In the normal window it is what the view shows.
TEST_F(Upload, TheThumbnailShowsThePageAloneOverTheDesktopToo) {
    RecordingHttpServer server;
    Start(server.Base());
    auto* doc = dynamic_cast<CZephkoraDoc*>(app.GetActiveDocument());
    ASSERT_NE(doc, nullptr);
    doc->m_pWall->m_colour.SetRGB(40, 160, 60);
    doc->m_pWall->UpdateAllShades();
    doc->m_pWall->InvalidateTiles();
    // With a path and the permission already set, the save needs no dialog and goes straight to
    // the queue.
    doc->SetPathName(sandbox.Path() + "/Meadow.zkf");
    doc->m_bShareDenied = 0;
    // The colour of the thumbnail's middle row, left of the page's middle: the page's background.
    const auto background = [&] {
        EXPECT_FALSE(app.m_uploadQueue.isEmpty());
        // An assertion macro that returns can't be used in a lambda with a result, so the check is
        // followed by a plain test that avoids reading from an empty queue.
        if (app.m_uploadQueue.isEmpty())
            return QColor();
        const QImage picture(app.m_uploadQueue.last().m_thumbnail);
        EXPECT_FALSE(picture.isNull());
        return picture.pixelColor(picture.width() / 8, picture.height() / 2);
    };
    const QColor page(40, 160, 60);
    const QColor grey(127, 126, 127);
    // Allows for the losses of the picture's compression by summing the differences of the three
    // channels. Page and grey are 87 + 34 + 67 = 188 apart, so no colour can be near both.
    const auto near = [](const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) <
               40;
    };

    // The normal window comes first as the reference: if the colour were already off here, the
    // overlay would not be to blame.
    doc->GetFirstView()->repaint();
    ASSERT_TRUE(doc->OnFileSave());
    EXPECT_TRUE(near(background(), page)) << background().name().toStdString();

    Trigger(ID_VIEW_DESKTOP_DRAWING);
    ASSERT_EQ(app.GetMainFrame()->GetWindowMode(), WindowMode::DesktopOverlay);
    doc->GetFirstView()->repaint();
    doc->SetModifiedFlag();
    ASSERT_TRUE(doc->OnFileSave());
    const QColor overDesktop = background();
    EXPECT_TRUE(near(overDesktop, page)) << overDesktop.name().toStdString();
    EXPECT_FALSE(near(overDesktop, grey)) << "the thumbnail holds the overlay's grey";
    Trigger(ID_VIEW_NORMAL);
}

// Saved while a handset game shows its chips beside the page, the thumbnail holds none of them:
// where the window shows a chip, the thumbnail shows what the same page saved with no game shown
// showed there.
TEST_F(Upload, TheThumbnailHoldsNoChipsOfTheGameShown) {
    RecordingHttpServer server;
    Start(server.Base());
    auto* doc = dynamic_cast<CZephkoraDoc*>(app.GetActiveDocument());
    ASSERT_NE(doc, nullptr);
    doc->m_pWall->DeleteAllTiles();
    FillSamplePage(*doc->m_pWall);
    doc->m_pWall->SetType(WizardKind::WordGrid);
    doc->SetPathName(sandbox.Path() + "/Poll.zkf");
    doc->m_bShareDenied = 0;
    CView* view = doc->GetFirstView();
    ASSERT_NE(view, nullptr);
    // Saves the page as it stands and returns the queued picture. The fixed format makes pixels of
    // different grabs comparable.
    const auto thumbnail = [&] {
        view->repaint();
        doc->SetModifiedFlag();
        EXPECT_TRUE(doc->OnFileSave());
        EXPECT_FALSE(app.m_uploadQueue.isEmpty());
        return app.m_uploadQueue.isEmpty()
                   ? QImage()
                   : QImage(app.m_uploadQueue.last().m_thumbnail).convertToFormat(QImage::Format_RGB32);
    };
    const QImage alone = thumbnail();
    ASSERT_FALSE(alone.isNull());
    view->repaint();
    // The window without a game is kept too, so that the pixels the chips change can be told from
    // the page itself.
    const QImage windowAlone = view->grab().toImage().convertToFormat(QImage::Format_RGB32);

    // A poll started from the ribbon for three handsets, the help pane closed as the ribbon asks:
    // the window shows their chips.
    CRecordingDriver driver;
    driver.Initialise(&app.m_session);
    app.m_session.SetCurrentReceiver(&driver);
    // Ends the poll and detaches the driver on each way out of the test, including a failed
    // assertion. It is declared after the driver and so is destroyed first, while the session can
    // still reach it.
    struct GameEnded {
        CZephkoraDoc& doc;
        CInteractive& session;
        ~GameEnded() {
            const SteppingClock stopping(5);
            if (doc.IsVoting())
                doc.StopGame(0);
            session.SetCurrentReceiver(nullptr);
        }
    } ended{*doc, app.m_session};
    app.GetMainFrame()->GetHelpPane()->close();
    for (int id : {3, 4, 5})
        app.m_session.ConnectHandset(id, -1, true, 0);
    ASSERT_TRUE(StartGameFromRibbon(app.m_session, GameType::PublicPoll));
    ASSERT_TRUE(doc->IsVoting());
    ASSERT_EQ(app.m_session.GetChipCount(), 3);
    PlaceChipsAtTheirTargets(app.m_session);
    view->repaint();
    const QImage windowGame = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Counts the pixels inside the chips' squares that the game changed in the window. Parts of a
    // chip beyond the window are skipped. With no chip to see, the check on the thumbnail would
    // pass without proving anything.
    int chipPixelsShown = 0;
    for (int i = 0; i < app.m_session.GetChipCount(); ++i) {
        const CChip* chip = app.m_session.GetChip(i);
        for (int y = chip->m_y; y < chip->m_y + chip->m_size; ++y)
            for (int x = chip->m_x; x < chip->m_x + chip->m_size; ++x)
                chipPixelsShown +=
                    windowAlone.valid(x, y) && windowAlone.pixel(x, y) != windowGame.pixel(x, y);
    }
    ASSERT_GT(chipPixelsShown, 0) << "the window shows no chip";

    const QImage during = thumbnail();
    ASSERT_EQ(during.size(), alone.size());
    during.save(OutputFolder() + "/upload_thumbnail_during_a_game.png");
    // Where the window shows a chip, the thumbnail (the view's picture made small) shows the page as
    // it was without the game: a chip's colour stands far apart, the picture's compression does not.
    const double sx = double(alone.width()) / view->width();
    const double sy = double(alone.height()) / view->height();
    int chipPixels = 0;
    int looked = 0;
    for (int i = 0; i < app.m_session.GetChipCount(); ++i) {
        const CChip* chip = app.m_session.GetChip(i);
        // A rectangle made from two points includes both corners, so pixels that a chip covers
        // only in part are looked at too. At a scale of 0.25 a chip at 100 with size 50 spans 25
        // to 37.
        const QRect place(QPoint(int(chip->m_x * sx), int(chip->m_y * sy)),
                          QPoint(int((chip->m_x + chip->m_size) * sx), int((chip->m_y + chip->m_size) * sy)));
        for (int y = place.top(); y <= place.bottom(); ++y)
            for (int x = place.left(); x <= place.right(); ++x) {
                if (!alone.valid(x, y))
                    continue;
                ++looked;
                const QColor a = alone.pixelColor(x, y);
                const QColor b = during.pixelColor(x, y);
                // The largest difference in one channel decides; a pixel counts only above 48,
                // which leaves the noise of compression out.
                chipPixels += std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                                        std::abs(a.blue() - b.blue())}) > 48;
            }
    }
    // If each place had fallen outside the picture, the count of zero would mean nothing.
    ASSERT_GT(looked, 0);
    EXPECT_EQ(chipPixels, 0) << "the thumbnail holds the game's chips";

    // Stops the poll by the ordinary command and shows that it is enabled; the guard above then
    // finds no vote to end.
    ASSERT_TRUE(CCommandRouter::Instance().ExecuteIfEnabled(ID_GAME_STOP));
}

TEST_F(Upload, EachEarlyEndHasItsCode) {
    server.Set("/file_enquire.php", {200, "0"});
    server.Set("/file_submit.php", {200, "0"});
    server.Set("/file_image.php", {200, "0"});
    Start(server.Base());
    // The sizes and answers to try, with the expected end code, where 0 is success, and how many
    // of the three requests go out before the end. An oversized file stops before the enquiry,
    // while a picture that is absent or too large is noticed only after the file was sent.
    const struct {
        qint64 file;
        qint64 picture;
        const char* enquiry;
        int submitStatus;
        int code;
        int requests;
    } cases[] = {
        {100, 2000, "0", 200, 0, 3},  {25000001, 2000, "0", 200, 3, 0}, {100, -1, "0", 200, 6, 2},
        {100, 30001, "0", 200, 7, 2}, {100, 2000, "1", 200, 9, 1}, // declined: nothing more
        {100, 2000, "0", 500, 9, 2},
    };
    for (const auto& c : cases) {
        // Both lists start empty for each case, so the count of requests and the end report belong
        // to this upload.
        server.requests.clear();
        shown.clear();
        server.Set("/file_enquire.php", {200, c.enquiry});
        server.Set("/file_submit.php", {c.submitStatus, "0"});
        app.QueueUpload(MadeRecord(c.file, c.picture));
        const QString end = RunToEnd();
        EXPECT_EQ(end, c.code == 0 ? GetText(102) + " [Made]" : EndText(c.code)) << c.code;
        int uploads = 0;
        // The side panes load pages from the same server, so only the upload's own requests are
        // counted.
        for (const auto& request : server.requests)
            uploads += request.Path().startsWith("/file_") ? 1 : 0;
        EXPECT_EQ(uploads, c.requests) << c.code;
        EXPECT_TRUE(UploadCopies(app.GetTempFolder()).isEmpty()) << c.code;
    }
}

TEST_F(Upload, ALostConnectionEndsWithCode8AndSaysSo) {
    quint16 closedPort = 0;
    {
        // Port 0 lets the system choose a free one. The probe closes at the end of the block,
        // which leaves a port number that nobody listens on.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        closedPort = probe.serverPort();
    }
    Start(QStringLiteral("http://127.0.0.1:%1/").arg(closedPort));
    app.QueueUpload(MadeRecord(100, 10));
    EXPECT_EQ(RunToEnd(), EndText(8));
    // The message box may come after the end report, so it is waited for separately.
    ASSERT_TRUE(PumpUntil([&] { return !asked.isEmpty(); }));
    EXPECT_EQ(asked.last(), GetText(145) + "\r\n\r\n" + GetText(kTextWebUnreachable));
}

TEST_F(Upload, AnAnswerTooLongToReadIsSaidInWords) {
    // The answer starts with the accepting 0 but is over a megabyte long. It has to be rejected
    // for its length, so the file must not be sent on the strength of the first character.
    server.Set("/file_enquire.php", {200, "0" + QByteArray(1100 * 1024, 'x')});
    Start(server.Base());
    app.QueueUpload(MadeRecord(100, 10));
    EXPECT_EQ(RunToEnd(), EndText(8));
    ASSERT_TRUE(PumpUntil([&] { return !asked.isEmpty(); }));
    EXPECT_EQ(asked.last(), GetText(145) + "\r\n\r\n" + GetText(kTextWebAnswerTooLong));
    for (const auto& request : server.requests)
        EXPECT_NE(request.Path(), "/file_submit.php");
}

TEST_F(Upload, ExitDuringAnUploadStopsItWithinTwoSeconds) {
    server.Set("/file_enquire.php", {200, "0"});
    server.Set("/file_submit.php", {200, "", true}); // the service never answers
    Start(server.Base());
    app.QueueUpload(MadeRecord(3000000, 10));
    app.StartPendingUploads();
    // With a third of the three million bytes received, the exit is sure to hit a transfer under
    // way.
    ASSERT_TRUE(PumpUntil([&] { return server.BodyBytesSeen() > 1000000; }));
    // The result is not checked; this only gives a few more progress reports time to arrive.
    PumpUntil([&] { return shown.size() > 3; });

    // The status bar mid-upload, as the teacher sees it.
    app.m_showTransferProgress = nullptr;
    CMainFrame* frame = app.GetMainFrame();
    // The collected reports never reached the bar, so the last one is handed over here.
    frame->SetProgress(shown.last().text, shown.last().position, shown.last().total);
    frame->resize(900, 600);
    frame->GetStatusBar()->grab().save(OutputFolder() + "/status_bar_upload.png");
    EXPECT_TRUE(frame->GetStatusBar()->m_pStatusLabel->text().startsWith(GetText(343)));

    // Set before closing, because the question is asked, and needs its answer, inside close().
    answers = {IDYES}; // text 142: quit anyway
    ASSERT_TRUE(frame->close());
    EXPECT_EQ(asked.last(), GetText(142));
    app.ExitInstance();
    exited = true;
    // The exit waits two seconds at most for the upload; it is over only if it stopped within them.
    EXPECT_FALSE(app.m_uploadInProgress);
    // The copies must go even when the upload was broken off.
    EXPECT_TRUE(UploadCopies(app.GetTempFolder()).isEmpty());
}

// An activity's title comes from whoever made it (a downloaded activity's from the web): the status
// bar shows it as written while it uploads, and opens no picture the title names.
TEST_F(Upload, TheStatusBarShowsAnUploadsTitleAsWrittenAndOpensNothingItNames) {
    const HostileFiles files(sandbox.Path());
    FileAccessWatch watch(files.Watched());
    // A file that could not be watched would make the empty list of accesses at the end worthless.
    ASSERT_TRUE(watch.Unwatched().isEmpty());
    server.Set("/file_enquire.php", {200, "0"});
    server.Set("/file_submit.php", {200, "", true}); // the service never answers: the text stays
    Start(server.Base());
    // Has to follow Start, which installs the recorder.
    app.m_showTransferProgress = nullptr; // the status bar itself
    UploadInfo info = MadeRecord(3000, 10);
    // A label that guessed its text format would take this for markup and load the picture. The
    // umlaut at the end gives the wait below something to look for.
    info.m_title = "<img src=\"" + files.picture + "\"> Brüche";
    app.QueueUpload(info);
    app.StartPendingUploads();
    CMainFrame* frame = app.GetMainFrame();
    QLabel* status = frame->GetStatusBar()->m_pStatusLabel;
    ASSERT_TRUE(PumpUntil([&] { return status->text().contains("Brüche"); }));
    frame->resize(900, 600);
    frame->GetStatusBar()->grab(); // laid out and painted as the teacher sees it
    EXPECT_EQ(status->textFormat(), Qt::PlainText);
    EXPECT_EQ(status->text(), GetText(343) + " [" + info.m_title + "]");
    const QStringList opened = watch.Accessed();
    EXPECT_TRUE(opened.isEmpty()) << opened.join(", ").toStdString();

    answers = {IDYES}; // text 142: quit anyway
    ASSERT_TRUE(frame->close());
    app.ExitInstance();
    exited = true;
}

TEST_F(Upload, WithoutAServiceSaveAsOffersNoSharing) {
    Start(QString());
    auto* doc = dynamic_cast<CZephkoraDoc*>(app.GetActiveDocument());
    const QString path = sandbox.Path() + "/Quiet.zkf";
    CFileDialog::SetHandler([path](CFileDialog& dialog) {
        dialog.SetChosenPath(path);
        return true;
    });
    bool dialogShown = false;
    // Should a dialog appear after all, this notes it and closes it, so the test fails instead of
    // hanging in the save.
    QTimer::singleShot(0, [&] {
        if (auto* modal = QApplication::activeModalWidget()) {
            dialogShown = true;
            modal->close();
        }
    });
    doc->OnFileSaveAs();
    CFileDialog::SetHandler({});
    EXPECT_FALSE(dialogShown);
    // With no service there is nobody to ask about, so the document is marked as not shared and
    // the log says so.
    EXPECT_TRUE(doc->m_bShareDenied);
    EXPECT_TRUE(app.m_uploadQueue.isEmpty());
    EXPECT_TRUE(LogTexts(app.LogFilePath()).contains("Upload Share Denied"));
}

TEST_F(Upload, ASeatingPlanIsNeverShared) {
    Start(server.Base());
    auto* doc = dynamic_cast<CZephkoraDoc*>(app.GetActiveDocument());
    ASSERT_NE(doc, nullptr);
    // This kind of page is the seating plan; setting the type is enough, as no tiles are needed
    // for the refusal.
    doc->m_pWall->SetType(WizardKind::RegionBoard);
    const QString path = sandbox.Path() + "/Seats.zkf";
    CFileDialog::SetHandler([path](CFileDialog& dialog) {
        dialog.SetChosenPath(path);
        return true;
    });
    bool dialogShown = false;
    QTimer::singleShot(0, [&] {
        if (auto* modal = QApplication::activeModalWidget()) {
            dialogShown = true;
            modal->close();
        }
    });
    doc->OnFileSaveAs();
    CFileDialog::SetHandler({});
    EXPECT_FALSE(dialogShown);
    EXPECT_TRUE(doc->m_bShareDenied);
    EXPECT_EQ(LogTexts(app.LogFilePath()).last(), "Upload Share Denied");
    // The page's own refusal writes a longer log line and sets the denial again. The save after it
    // therefore stops at the general denial, with the shorter line.
    doc->m_bShareDenied = 0; // even when allowed before, the plan's page refuses it
    doc->OnFileSave();
    EXPECT_EQ(LogTexts(app.LogFilePath()).last(), "Upload Share Denied (Seating Plan)");
    EXPECT_TRUE(doc->m_bShareDenied);
    doc->OnFileSave();
    EXPECT_EQ(LogTexts(app.LogFilePath()).last(), "Upload Share Denied");
    EXPECT_TRUE(app.m_uploadQueue.isEmpty());
}
