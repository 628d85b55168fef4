#include "StartupTestSupport.h"

#include "document/ZephkoraDoc.h"
#include "platform/framework/DocManager.h"
#include "platform/framework/FileDialog.h"
#include "platform/framework/RecentFileList.h"
#include "results/ClassRecordFile.h"
#include "services/Registry.h"
#include "services/TextHelpers.h"
#include "support/LocalHttpServer.h"
#include "support/TestDocHosts.h"
#include "ui/MainFrame.h"
#include "ui/ZephkoraStatusBar.h"
#include "ui/ZephkoraView.h"
#include "ui/results/RegistrationDoc.h"
#include "wall/Wall.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMimeData>
#include <QToolButton>
#include <QUrl>
#include <functional>

namespace {

// Saves a two-page activity through the document's own save: 6 x 4 cells on the first page, one
// tile reading "first"; 3 x 3 on the second. The second page is the current one when it is saved.
void SaveTwoPages(const QString& path) {
    TestDocHosts hosts;
    CZephkoraDoc doc(hosts);
    doc.m_pWall->m_columns = 6;
    doc.m_pWall->m_rows = 4;
    doc.m_pWall->AddTile(0, 0, 2, 1)->m_faceText = QStringLiteral("first");
    doc.m_pages.push_back(std::make_unique<CWall>(doc.m_strTempFolder));
    doc.m_pages.back()->m_columns = 3;
    doc.m_pages.back()->m_rows = 3;
    doc.m_nPage = 1;
    doc.m_pWall = doc.m_pages.back().get();
    CFileDialog::SetHandler([path](CFileDialog& dialog) {
        dialog.SetChosenPath(path);
        return true;
    });
    doc.OnFileSaveAs();
    CFileDialog::SetHandler({});
    ASSERT_FALSE(doc.IsModified());
}

using AppCommands = AppTest;

} // namespace

TEST_F(AppCommands, TheProgramStartsWithANewActivityInItsView) {
    TestSandbox sandbox;
    CZephkoraApp app;
    ASSERT_TRUE(app.InitInstance());
    CZephkoraDoc* doc = ActiveActivity(app);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetDocTemplate(), app.GetActivityTemplate());
    EXPECT_EQ(app.GetActivityTemplate()->GetResourceId(), 187u);
    EXPECT_EQ(doc->GetPageCount(), 1);
    EXPECT_FALSE(doc->IsModified());
    auto* view = dynamic_cast<CZephkoraView*>(doc->GetFirstView());
    ASSERT_NE(view, nullptr);
    // No animation runs, so its timer rests (the view's timers run only with work).
    EXPECT_FALSE(view->HasTimer(CZephkoraView::TIMER_ANIMATIONS));

    // The new-file command makes another one.
    app.GetMainFrame()->SendMessage(WM_COMMAND, ID_FILE_NEW);
    EXPECT_EQ(app.GetDocManager()->GetOpenDocumentCount(), 2);
    EXPECT_NE(ActiveActivity(app), doc);
    EXPECT_TRUE(app.GetMainFrame()->close());
    app.ExitInstance();
}

TEST_F(AppCommands, AnActivityOnTheCommandLineOpensOnItsFirstPageAndAHandedOverOneJoinsIt) {
    TestSandbox sandbox;
    const QString lesson = sandbox.Path() + "/lesson.zkf";
    const QString other = sandbox.Path() + "/OTHER.ZKF";
    {
        CZephkoraApp maker;
        maker.LoadLanguage();
        SaveTwoPages(lesson);
        SaveTwoPages(other);
    }
    ASSERT_TRUE(ReadFileBytes(lesson).startsWith("PK"));

    CZephkoraApp app;
    app.m_commandLine = {lesson};
    ASSERT_TRUE(app.InitInstance());
    CMainFrame* frame = app.GetMainFrame();
    CZephkoraDoc* doc = ActiveActivity(app);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(app.GetDocManager()->GetOpenDocumentCount(), 1) << "no new activity beside the file";
    EXPECT_EQ(doc->GetPathName(), lesson);
    ASSERT_EQ(doc->GetPageCount(), 2);
    EXPECT_EQ(doc->m_nPage, 0);
    EXPECT_EQ(doc->GetWall(), doc->GetPage(0));
    EXPECT_EQ(doc->GetWall()->m_columns, 6);
    ASSERT_EQ(doc->GetWall()->GetTileCount(), 1);
    EXPECT_EQ(doc->GetWall()->GetTile(0)->m_faceText, QStringLiteral("first"));

    // Once painted, the status bar shows page 1 of 2 and the page's grid.
    auto* view = dynamic_cast<CZephkoraView*>(doc->GetFirstView());
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(PumpUntil(
        [&] { return frame->GetStatusBar()->m_pPageButton->text().contains(QStringLiteral(": 1 of 2")); }));
    EXPECT_TRUE(frame->GetStatusBar()->m_pGridButton->text().endsWith(QStringLiteral("6\u00D74")));

    // A second start hands its file over: it opens in this window, extension in capitals too.
    frame->OnCopyData(QFile::encodeName(other));
    EXPECT_EQ(app.GetDocManager()->GetOpenDocumentCount(), 2);
    CZephkoraDoc* second = ActiveActivity(app);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetPathName(), other);
    EXPECT_EQ(second->m_nPage, 0);
    // Handing over the open file again brings it forward instead of opening it twice.
    frame->OnCopyData(QFile::encodeName(lesson));
    EXPECT_EQ(app.GetDocManager()->GetOpenDocumentCount(), 2);
    EXPECT_EQ(ActiveActivity(app), doc);
    // Paths that are no activity or are missing open nothing, and the teacher is told which.
    EXPECT_TRUE(asked.isEmpty());
    frame->OnCopyData(QFile::encodeName(sandbox.Path() + "/missing.zkf"));
    frame->OnCopyData(QFile::encodeName(lesson + ".txt"));
    EXPECT_EQ(app.GetDocManager()->GetOpenDocumentCount(), 2);
    ASSERT_EQ(asked.size(), 2);
    EXPECT_TRUE(asked[0].startsWith(sandbox.Path() + "/missing.zkf")) << asked[0].toStdString();
    EXPECT_TRUE(asked[1].startsWith(lesson + ".txt")) << asked[1].toStdString();

    EXPECT_TRUE(frame->close());
    app.ExitInstance();
}

TEST_F(AppCommands, ADamagedActivityIsReportedAndLeavesNoWindow) {
    TestSandbox sandbox;
    CZephkoraApp app;
    ASSERT_TRUE(app.InitInstance());
    const int before = app.GetDocManager()->GetOpenDocumentCount();
    const QString bad = sandbox.Path() + "/bad.zkf";
    WriteFileBytes(bad, "PK\x03\x04 not really a zip");
    EXPECT_EQ(app.OpenActivity(bad), nullptr);
    EXPECT_EQ(app.GetDocManager()->GetOpenDocumentCount(), before);
    EXPECT_FALSE(asked.isEmpty()) << "the teacher is told";
    EXPECT_TRUE(app.GetMainFrame()->close());
    app.ExitInstance();
}

// A file that cannot be read as an activity (some text, an empty file, a packed activity cut off
// in its download) leaves nothing open whichever way it comes, and the teacher is told which file
// it was and what is wrong with it, in the language of the program.
TEST_F(AppCommands, AFileThatIsNoActivityOrDamagedOpensNothingWhicheverWayItComes) {
    for (const QString& language : {QStringLiteral("eng"), QStringLiteral("deu")}) {
        SCOPED_TRACE(language.toStdString());
        TestSandbox sandbox;
        ASSERT_TRUE(CRegistry(HKEY_CURRENT_USER).WriteString(kAppRegistryKey, "Language", language));
        const QString lesson = sandbox.Path() + "/lesson.zkf";
        const QString notes = sandbox.Path() + "/Notes.zkf";
        const QString empty = sandbox.Path() + "/Empty.zkf";
        const QString cut = sandbox.Path() + "/Cut off.zkf";
        {
            CZephkoraApp maker;
            maker.LoadLanguage();
            SaveTwoPages(lesson);
        }
        const QByteArray packed = ReadFileBytes(lesson);
        const QByteArray text("Apples, pears and plums for Thursday's lesson.\n");
        WriteFileBytes(notes, text);
        WriteFileBytes(empty, QByteArray());
        WriteFileBytes(cut, packed.left(packed.size() / 2));

        // Started with such a file, the program says so and ends: nothing stays open.
        {
            CZephkoraApp app;
            app.m_commandLine = {notes};
            EXPECT_FALSE(app.InitInstance());
            EXPECT_EQ(asked, QStringList{GetText(1949).arg(QDir::toNativeSeparators(notes))});
            EXPECT_EQ(app.GetActivityTemplate() ? app.GetActivityTemplate()->GetDocuments().size() : 0, 0);
            app.ExitInstance();
        }
        asked.clear();

        CZephkoraApp app;
        app.m_commandLine = {lesson};
        ASSERT_TRUE(app.InitInstance());
        if (language == QLatin1String("deu")) {
            ASSERT_TRUE(GetText(1949).contains(QStringLiteral("keine Zephkora-Aktivität")));
        }
        CMainFrame* frame = app.GetMainFrame();
        CZephkoraDoc* open = ActiveActivity(app);
        ASSERT_NE(open, nullptr);
        // Nothing stays open, and the one message names the file and says what is wrong with it.
        const auto expectRefused = [&](const QString& path, bool damaged, const std::string& way) {
            SCOPED_TRACE(way + " " + path.toStdString());
            EXPECT_EQ(app.GetDocManager()->GetOpenDocumentCount(), 1) << "a window stayed open";
            EXPECT_EQ(ActiveActivity(app), open);
            ASSERT_EQ(asked.size(), 1) << asked.join('|').toStdString();
            const QString name = QDir::toNativeSeparators(path);
            if (damaged)
                EXPECT_TRUE(asked[0].startsWith(name + "\r\n" + GetText(139) + "\r\n" + GetText(1948)))
                    << asked[0].toStdString();
            else
                EXPECT_EQ(asked[0], GetText(1949).arg(name));
            asked.clear();
        };
        const std::pair<const char*, std::function<void(const QString&)>> ways[] = {
            {"the open dialog",
             [&](const QString& path) {
                 CFileDialog::SetHandler([&](CFileDialog& dialog) {
                     dialog.SetChosenPath(path);
                     return true;
                 });
                 app.OnFileOpen();
                 CFileDialog::SetHandler({});
             }},
            {"a second start's hand-over",
             [&](const QString& path) { frame->OnCopyData(QFile::encodeName(path)); }},
            {"a drop",
             [&](const QString& path) {
                 QMimeData mime;
                 mime.setUrls({QUrl::fromLocalFile(path)});
                 QDragEnterEvent enter(QPoint(40, 40), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
                 QCoreApplication::sendEvent(frame, &enter);
                 QDropEvent drop(QPointF(40, 40), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
                 QCoreApplication::sendEvent(frame, &drop);
             }},
            {"a shell command",
             [&](const QString& path) { app.OnDDECommand(QStringLiteral("Open(\"%1\")").arg(path)); }},
        };
        for (const auto& [way, openWay] : ways)
            for (const QString& path : {notes, empty, cut}) {
                openWay(path);
                expectRefused(path, path == cut, way);
            }

        // A recent file that has since become something else: refused, and taken off the list.
        for (const QString& path : {notes, cut}) {
            const QString was = sandbox.Path() + "/was " + QFileInfo(path).fileName();
            WriteFileBytes(was, packed);
            CDocument* opened = app.OpenActivity(was);
            ASSERT_NE(opened, nullptr);
            opened->OnCloseDocument();
            FlushDeletes();
            ASSERT_EQ(app.GetRecentFileList()->Entries().value(0), was);
            WriteFileBytes(was, ReadFileBytes(path));
            frame->SendMessage(WM_COMMAND, ID_FILE_MRU_FILE1);
            expectRefused(was, path == cut, "a recent file");
            EXPECT_FALSE(app.GetRecentFileList()->Entries().contains(was));
        }
        // The refused files are as they were.
        EXPECT_EQ(ReadFileBytes(notes), text);
        EXPECT_EQ(ReadFileBytes(cut), packed.left(packed.size() / 2));
        EXPECT_TRUE(frame->close());
        app.ExitInstance();
    }
}

TEST_F(AppCommands, ADownloadedActivityIsKeptUnderItsTitleMadeAPlainName) {
    TestSandbox sandbox;
    const QString lesson = sandbox.Path() + "/Volcanoes.zkf";
    const QString crafted = sandbox.Path() + "/crafted.zkf";
    {
        CZephkoraApp maker;
        maker.LoadLanguage();
        SaveTwoPages(lesson);
        // A file whose stored title would lead a rename out of the document's folder.
        TestDocHosts hosts;
        CZephkoraDoc doc(hosts);
        doc.m_strTitle = QStringLiteral("../../escape");
        ASSERT_TRUE(doc.DoSave(crafted, false));
    }
    LocalHttpServer server;
    server.Set("/get/Volcanoes.zkf", {200, ReadFileBytes(lesson)});
    server.Set("/get/crafted.zkf", {200, ReadFileBytes(crafted)});

    CZephkoraApp app;
    ASSERT_TRUE(app.InitInstance());
    app.OpenActivityFromUrl(server.Base() + "get/Volcanoes.zkf");
    CZephkoraDoc* doc = ActiveActivity(app);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->m_strTitle, QStringLiteral("Volcanoes"));
    EXPECT_EQ(doc->GetPathName(), doc->m_strTempFolder + "Volcanoes.zkf");
    EXPECT_TRUE(QFile::exists(doc->GetPathName()));
    EXPECT_FALSE(QFile::exists(app.GetTempFolder() + "~zkdownload1.zkf")) << "the download was moved";
    EXPECT_EQ(doc->GetTitle(), QStringLiteral("Volcanoes"));

    app.OpenActivityFromUrl(server.Base() + "get/crafted.zkf");
    CZephkoraDoc* second = ActiveActivity(app);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, doc);
    EXPECT_EQ(second->GetPathName(), second->m_strTempFolder + ".._.._escape.zkf") << "stays in its folder";
    EXPECT_TRUE(QFile::exists(second->GetPathName()));
    EXPECT_EQ(second->m_strTitle, QStringLiteral("../../escape"));
    EXPECT_TRUE(asked.isEmpty());

    EXPECT_TRUE(app.GetMainFrame()->close());
    app.ExitInstance();
}

TEST_F(AppCommands, TheRecentFileListOutlivesARestartAndANewActivityAddsNothing) {
    TestSandbox sandbox;
    const QString lesson = sandbox.Path() + "/lesson.zkf";
    const QString other = sandbox.Path() + "/other.zkf";
    {
        CZephkoraApp maker;
        maker.LoadLanguage();
        SaveTwoPages(lesson);
        SaveTwoPages(other);
    }
    {
        CZephkoraApp app;
        app.m_commandLine = {lesson};
        ASSERT_TRUE(app.InitInstance());
        ASSERT_NE(app.OpenActivity(other), nullptr);
        // A new activity has a name but no file yet.
        app.GetMainFrame()->SendMessage(WM_COMMAND, ID_FILE_NEW);
        EXPECT_EQ(app.GetDocManager()->GetOpenDocumentCount(), 3);
        EXPECT_EQ(app.GetRecentFileList()->Entries(), (QStringList{other, lesson}));
        EXPECT_TRUE(app.GetMainFrame()->close());
        app.ExitInstance();
    }
    // The application objects of the next start find the list where the last run left it.
    CZephkoraApp again;
    ASSERT_TRUE(again.InitInstance());
    EXPECT_EQ(again.GetRecentFileList()->Entries(), (QStringList{other, lesson}));
    EXPECT_TRUE(again.GetMainFrame()->close());
    again.ExitInstance();
}

TEST_F(AppCommands, AClassRecordOpensInTheOneRegisterWhicheverWayItComes) {
    TestSandbox sandbox;
    const QString record = sandbox.Path() + "/Class 4b.zcr";
    const QString other = sandbox.Path() + "/Class 5a.ZCR";
    const QString damaged = sandbox.Path() + "/Damaged.zcr";
    for (const auto& [path, name] : {std::pair{record, "Anna"}, std::pair{other, "Ben"}}) {
        CClass source;
        source.GetStudent(0)->SetForename(QString::fromLatin1(name));
        ASSERT_TRUE(SaveClassRecordFile(path, source));
    }
    WriteFileBytes(damaged, "PK\x03\x04 a class record");

    // On the command line: the register opens it, and no activity is made.
    CZephkoraApp app;
    app.m_commandLine = {record};
    ASSERT_TRUE(app.InitInstance());
    EXPECT_TRUE(asked.isEmpty()) << asked.join("\n").toStdString();
    EXPECT_TRUE(LogTexts(app.LogFilePath()).contains("Command Line Processed"));
    CMainFrame* frame = app.GetMainFrame();
    ASSERT_NE(frame, nullptr);
    CRegistrationDoc* registration = app.FindOpenClassRegister();
    ASSERT_NE(registration, nullptr);
    EXPECT_EQ(registration->GetDocTemplate(), app.GetRegisterTemplate());
    EXPECT_EQ(app.GetDocManager()->GetOpenDocumentCount(), 1);
    EXPECT_EQ(QFileInfo(registration->GetPathName()), QFileInfo(record));
    EXPECT_EQ(app.m_classList.GetStudent(0)->GetForename(), QStringLiteral("Anna"));
    EXPECT_TRUE(app.IsClassRegisterActive());

    // Handed over by a second start, dropped, named in a shell command and chosen in the open
    // dialog: always the same register.
    frame->OnCopyData(QFile::encodeName(other));
    EXPECT_EQ(app.m_classList.GetStudent(0)->GetForename(), QStringLiteral("Ben"));
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(record)});
    QDragEnterEvent enter(QPoint(40, 40), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(frame, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(40, 40), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(frame, &drop);
    EXPECT_EQ(app.m_classList.GetStudent(0)->GetForename(), QStringLiteral("Anna"));
    EXPECT_TRUE(app.OnDDECommand(QStringLiteral("Open(\"%1\")").arg(other)));
    EXPECT_EQ(app.m_classList.GetStudent(0)->GetForename(), QStringLiteral("Ben"));
    CFileDialog::SetHandler([&](CFileDialog& dialog) {
        dialog.SetChosenPath(record);
        return true;
    });
    app.OnFileOpen();
    CFileDialog::SetHandler({});
    EXPECT_EQ(app.m_classList.GetStudent(0)->GetForename(), QStringLiteral("Anna"));
    EXPECT_TRUE(asked.isEmpty()) << asked.join("\n").toStdString();
    EXPECT_EQ(app.GetDocManager()->GetOpenDocumentCount(), 1);
    EXPECT_EQ(app.ShowClassRegister(std::nullopt), registration);
    EXPECT_EQ(registration->GetColumnLayout(), RegisterLayout::NamesAndResults);
    EXPECT_EQ(app.ShowClassRegister(RegisterLayout::ChipIcons), registration);
    EXPECT_EQ(registration->GetColumnLayout(), RegisterLayout::ChipIcons);

    // A damaged record is reported and changes nothing.
    app.OpenClassRecord(damaged);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].startsWith(GetText(139))) << asked[0].toStdString();
    EXPECT_EQ(app.m_classList.GetStudent(0)->GetForename(), QStringLiteral("Anna"));
    EXPECT_EQ(QFileInfo(registration->GetPathName()), QFileInfo(record));

    // Unsaved changes are asked about first; Cancel keeps the class as it is.
    app.m_classList.SetChanged();
    answers = {IDCANCEL};
    app.OpenClassRecord(other);
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(app.m_classList.GetStudent(0)->GetForename(), QStringLiteral("Anna"));
    app.m_classList.ClearChanged();

    EXPECT_TRUE(frame->close());
    app.ExitInstance();
}

namespace {

// A file manager drags files as their addresses (text/uri-list) and, for programs that take only
// text, the same addresses as plain text.
void SetFileManagerDrag(QMimeData& mime, const QString& path) {
    const QUrl url = QUrl::fromLocalFile(path);
    mime.setUrls({url});
    mime.setText(url.toString() + QStringLiteral("\r\n"));
}

// The drag entering the widget under the pointer, moving over it and dropped there, each event
// sent to that widget as the window system sends it: a widget that takes no such drop leaves it to
// the one around it.
void DragAndDrop(QWidget* under, const QString& path) {
    QMimeData mime;
    SetFileManagerDrag(mime, path);
    const QPoint at(under->width() / 2, under->height() / 2);
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(under, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(under, &move);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(under, &drop);
}

} // namespace

// An activity or a class record reaches the program whichever way the teacher gives it: chosen in
// the open dialog, handed over by a second start, dragged from a file manager onto the page or
// onto the ribbon, its name in capitals or not. Each way opens it as the same kind of file, or
// refuses it with the same words; the page under a drop takes nothing from it and stays unchanged.
TEST_F(AppCommands, AnActivityOrAClassRecordOpensAlikeFromTheOpenDialogAHandOverAndADrop) {
    TestSandbox sandbox;
    const QString lesson = sandbox.Path() + "/lesson.zkf";
    const QString rich = sandbox.Path() + "/rich.zkf";
    const QString capitals = sandbox.Path() + "/RICH.ZKF";
    const QString record = sandbox.Path() + "/Class 4b.zcr";
    const QString recordInCapitals = sandbox.Path() + "/CLASS 5A.ZCR";
    const QString notes = sandbox.Path() + "/Notes.zkf";
    {
        CZephkoraApp maker;
        maker.LoadLanguage();
        SaveTwoPages(lesson);
    }
    WriteFileBytes(rich, ReadFileBytes(lesson));
    WriteFileBytes(capitals, ReadFileBytes(lesson));
    WriteFileBytes(notes, "Apples, pears and plums for Thursday's lesson.\n");
    for (const QString& path : {record, recordInCapitals}) {
        CClass source;
        source.GetStudent(0)->SetForename(QFileInfo(path).baseName());
        ASSERT_TRUE(SaveClassRecordFile(path, source));
    }

    CZephkoraApp app;
    app.m_commandLine = {lesson};
    ASSERT_TRUE(app.InitInstance());
    CMainFrame* frame = app.GetMainFrame();
    CZephkoraDoc* page = ActiveActivity(app);
    ASSERT_NE(page, nullptr);
    auto* view = dynamic_cast<CZephkoraView*>(page->GetFirstView());
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return view->m_bActive == 1 && page->m_bRelaid == 0; }));
    const int tiles = page->GetWall()->GetTileCount();

    const std::pair<const char*, std::function<void(const QString&)>> ways[] = {
        {"the open dialog",
         [&](const QString& path) {
             CFileDialog::SetHandler([&](CFileDialog& dialog) {
                 dialog.SetChosenPath(path);
                 return true;
             });
             app.OnFileOpen();
             CFileDialog::SetHandler({});
         }},
        {"a second start's hand-over",
         [&](const QString& path) { frame->OnCopyData(QFile::encodeName(path)); }},
        {"a drop on the page", [&](const QString& path) { DragAndDrop(view, path); }},
        {"a drop on the ribbon", [&](const QString& path) { DragAndDrop(frame->GetRibbonBar(), path); }},
    };
    enum Outcome { Activity, ClassRecord, Refused };
    const struct {
        QString path;
        Outcome outcome;
    } files[] = {{rich, Activity},
                 {capitals, Activity},
                 {record, ClassRecord},
                 {recordInCapitals, ClassRecord},
                 {notes, Refused}};
    QHash<QString, QString> refusals; // file -> the words the first way used
    for (const auto& [way, give] : ways) {
        for (const auto& file : files) {
            SCOPED_TRACE(std::string(way) + " " + file.path.toStdString());
            asked.clear();
            give(file.path);
            switch (file.outcome) {
            case Activity: {
                CZephkoraDoc* opened = ActiveActivity(app);
                ASSERT_NE(opened, nullptr);
                ASSERT_NE(opened, page);
                EXPECT_EQ(QFileInfo(opened->GetPathName()), QFileInfo(file.path));
                EXPECT_EQ(opened->GetPageCount(), 2);
                EXPECT_TRUE(asked.isEmpty()) << asked.join('|').toStdString();
                opened->OnCloseDocument();
                FlushDeletes();
                break;
            }
            case ClassRecord: {
                CRegistrationDoc* registration = app.FindOpenClassRegister();
                ASSERT_NE(registration, nullptr);
                EXPECT_EQ(QFileInfo(registration->GetPathName()), QFileInfo(file.path));
                EXPECT_EQ(app.m_classList.GetStudent(0)->GetForename(), QFileInfo(file.path).baseName());
                EXPECT_TRUE(asked.isEmpty()) << asked.join('|').toStdString();
                registration->OnCloseDocument();
                FlushDeletes();
                break;
            }
            case Refused:
                ASSERT_EQ(asked.size(), 1) << asked.join('|').toStdString();
                EXPECT_TRUE(asked[0].contains(QDir::toNativeSeparators(file.path))) << "the file is named";
                if (!refusals.contains(file.path))
                    refusals[file.path] = asked[0];
                EXPECT_EQ(asked[0], refusals[file.path]) << "refused in other words than by the open dialog";
                break;
            }
            EXPECT_EQ(app.GetDocManager()->GetOpenDocumentCount(), 1) << "a window stayed open";
            // The page under the drop took nothing from it.
            EXPECT_FALSE(page->IsModified()) << "the page was marked changed";
            EXPECT_EQ(page->GetWall()->GetTileCount(), tiles) << "the page took the file as text";
            page->GetFirstView()->GetParentFrame()->ActivateFrame();
        }
    }
    EXPECT_TRUE(frame->close());
    app.ExitInstance();
}
