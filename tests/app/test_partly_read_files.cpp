// A file the program cannot read whole is never saved over. An activity whose wizard record holds
// a kind this version does not know opens whole and saves back the same record; a damaged file
// opens nothing, or what was read of it as a new, untitled activity, and the message says which.
// Every way a teacher opens a file is tried in a real start of the program: the open dialog, a
// drop on the window and a second start's hand-over.

#include "app/StartupTestSupport.h"
#include "document/ActivityStream.h"
#include "document/Compress.h"
#include "document/ZephkoraDoc.h"
#include "platform/framework/CommandIds.h"
#include "platform/framework/CommandRouter.h"
#include "platform/framework/DocManager.h"
#include "platform/framework/FileDialog.h"
#include "platform/framework/RecentFileList.h"
#include "services/CommandIds.h"
#include "services/Registry.h"
#include "services/TextHelpers.h"
#include "support/HangLimit.h"
#include "support/TestDocHosts.h"
#include "ui/MainFrame.h"
#include "wall/Tile.h"
#include "wall/Wall.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMdiArea>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <unistd.h>

namespace {

// The kind the activity is saved with has no block of its own, so that the number changed in the
// file leaves every page where the reader looks for it.
constexpr int32_t kUnknownKinds[] = {19, 22, 24, 25, 99, -2, -5};

// A mono 16-bit WAVE file of n samples of one value.
QByteArray Wave(int samples, int value) {
    const auto le = [](uint32_t v, int bytes) {
        QByteArray b;
        for (int i = 0; i < bytes; ++i)
            b.append(char((v >> (8 * i)) & 0xFF));
        return b;
    };
    QByteArray data;
    for (int i = 0; i < samples; ++i)
        data += le(uint32_t(value), 2);
    return "RIFF" + le(uint32_t(36 + data.size()), 4) + "WAVEfmt " + le(16, 4) + le(1, 2) + le(1, 2) +
           le(8000, 4) + le(16000, 4) + le(2, 2) + le(16, 2) + "data" + le(uint32_t(data.size()), 4) + data;
}

QString Picture(const QString& folder, int n) {
    QImage image(24 + n, 16, QImage::Format_RGB32);
    image.fill(QColor::fromHsv((n * 37) % 360, 200, 220));
    const QString path = folder + QStringLiteral("/picture%1.png").arg(n);
    EXPECT_TRUE(image.save(path, "PNG"));
    return path;
}

int PictureCount(CZephkoraDoc& doc) {
    int pictures = 0;
    for (int i = 0; i < doc.GetPageCount(); ++i)
        ForEachWallPicture(*doc.GetPage(i),
                           [&](CwImage& picture) { pictures += picture.HasImage() ? 1 : 0; });
    return pictures;
}

struct RichActivity {
    int pages = 3;
    int pictures = 0;
    int sounds = 2;
    int tiles = 0; // on the first page
};

// Three pages with pictures on the backgrounds and on tile faces, marked faces and covers, and two
// sounds of the activity's own, each used by a tile; saved by the program.
RichActivity SaveRichActivity(const QString& path, const QString& media) {
    RichActivity made;
    TestDocHosts hosts;
    CZephkoraDoc doc(hosts);
    doc.m_wizard.kind = WizardKind::WordGrid;
    doc.m_wizard.entryText = QStringLiteral("apple\r\npear\r\n");
    doc.m_wizard.notes = QStringLiteral("fruit");
    int n = 0;
    const auto load = [&](CwImage& picture) {
        EXPECT_TRUE(picture.LoadFile(Picture(media, n++)));
        ++made.pictures;
    };
    for (int p = 0; p < made.pages; ++p) {
        if (p > 0)
            doc.m_pages.push_back(std::make_unique<CWall>(doc.m_strTempFolder));
        CWall& wall = *doc.GetPage(p);
        wall.SetType(WizardKind::WordGrid);
        wall.m_columns = 6;
        wall.m_rows = 4;
        load(wall.m_background);
        for (int i = 0; i < 6; ++i) {
            tile* t = wall.AddTile(i % 6, i / 6 + p % 2, 1, 1);
            t->m_faceText = QStringLiteral("page %1 tile %2").arg(p + 1).arg(i + 1);
            load(p == 0 ? t->m_facePicture : p == 1 ? t->m_markedPicture : *t->GetImage());
        }
    }
    made.tiles = doc.GetPage(0)->GetTileCount();
    WriteFileBytes(media + "/bell.wav", Wave(300, 900));
    WriteFileBytes(media + "/drum.wav", Wave(500, -700));
    EXPECT_EQ(doc.ImportSoundFile(media + "/bell.wav"), 100);
    EXPECT_EQ(doc.ImportSoundFile(media + "/drum.wav"), 101);
    doc.GetPage(0)->GetTile(0)->m_markSound = 100;
    doc.GetPage(2)->GetTile(1)->m_markSound = 101;
    CFileDialog::SetHandler([path](CFileDialog& dialog) {
        dialog.SetChosenPath(path);
        return true;
    });
    EXPECT_TRUE(doc.OnFileSaveAs());
    CFileDialog::SetHandler({});
    return made;
}

QByteArray Unpacked(const QString& path) {
    QByteArray stream;
    EXPECT_TRUE(MyCompress().DecompressToMemory(path, stream)) << path.toStdString();
    return stream;
}

// Where the wizard record starts in an activity stream: after the tag, the title, the activity
// id, the sharing value and the media and page counts.
qsizetype WizardRecordAt(const QByteArray& stream) {
    QBuffer buffer;
    buffer.setData(stream);
    buffer.open(QIODevice::ReadOnly);
    CArchive in(&buffer, CArchive::load);
    const QString tag = in.ReadString();
    const QString title = in.ReadString();
    const QString id = in.ReadString();
    QByteArray head;
    QBuffer out(&head);
    out.open(QIODevice::WriteOnly);
    CArchive ar(&out, CArchive::store);
    ar.WriteString(tag);
    ar.WriteString(title);
    ar.WriteString(id);
    for (int i = 0; i < 3; ++i)
        ar.WriteInt(0);
    ar.Flush();
    return head.size();
}

// The record of a kind with no block is its head: what WriteWizardSettings writes for it.
QByteArray RecordOf(const QByteArray& stream) {
    const qsizetype at = WizardRecordAt(stream);
    QBuffer buffer;
    buffer.setData(stream.mid(at));
    buffer.open(QIODevice::ReadOnly);
    CArchive in(&buffer, CArchive::load);
    // The kind and the three text settings.
    (void)in.ReadInt();
    for (int i = 0; i < 3; ++i)
        (void)in.ReadString();
    // Rows and columns, the two lists, the list option, the worksheet texts, then 3 + 3 + 2 bytes.
    (void)in.ReadInt();
    (void)in.ReadInt();
    (void)in.ReadString();
    (void)in.ReadString();
    (void)in.ReadByte();
    for (int i = 0; i < 3; ++i)
        (void)in.ReadString();
    for (int i = 0; i < 8; ++i)
        (void)in.ReadByte();
    EXPECT_FALSE(in.Failed());
    return stream.mid(at, stream.size() - at - in.BytesLeft());
}

QByteArray WithKind(QByteArray stream, int32_t kind) {
    const qsizetype at = WizardRecordAt(stream);
    for (int i = 0; i < 4; ++i)
        stream[at + i] = char((uint32_t(kind) >> (8 * i)) & 0xFF);
    return stream;
}

class PartlyReadFiles : public AppTest {
protected:
    void TearDown() override {
        CFileDialog::SetHandler({});
        AppTest::TearDown();
    }

    // The ways a teacher opens a file, each in the running program.
    struct Way {
        const char* name;
        std::function<void(CZephkoraApp&, const QString&)> open;
    };
    static std::vector<Way> Ways() {
        return {
            {"the open dialog",
             [](CZephkoraApp& app, const QString& path) {
                 CFileDialog::SetHandler([path](CFileDialog& dialog) {
                     dialog.SetChosenPath(path);
                     return true;
                 });
                 app.OnFileOpen();
                 CFileDialog::SetHandler({});
             }},
            {"a drop",
             [](CZephkoraApp& app, const QString& path) {
                 QMimeData mime;
                 mime.setUrls({QUrl::fromLocalFile(path)});
                 CMainFrame* frame = app.GetMainFrame();
                 QDragEnterEvent enter(QPoint(40, 40), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
                 QCoreApplication::sendEvent(frame, &enter);
                 QDropEvent drop(QPointF(40, 40), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
                 QCoreApplication::sendEvent(frame, &drop);
             }},
            {"a second start's hand-over",
             [](CZephkoraApp& app, const QString& path) {
                 app.GetMainFrame()->OnCopyData(QFile::encodeName(path));
             }},
        };
    }

    // Answers message boxes as the fixture does, and writes down what stood in the window while
    // each was shown: the tabs and the window's caption.
    void WatchWindowDuringMessages(CMainFrame* frame) {
        SetMessageBoxHandler([this, frame](const QString& text, UINT type) {
            asked << text;
            types << type;
            tabsWhileAsked << int(frame->GetMdiArea()->subWindowList().size());
            captionsWhileAsked << frame->windowTitle();
            return answers.isEmpty() ? IDOK : answers.takeFirst();
        });
    }
    void ClearAsked() {
        asked.clear();
        types.clear();
        tabsWhileAsked.clear();
        captionsWhileAsked.clear();
    }

    QList<int> tabsWhileAsked;
    QStringList captionsWhileAsked;
};

} // namespace

TEST_F(PartlyReadFiles, AnActivityOfAKindThisVersionDoesNotKnowOpensWholeAndSavesItsRecordBack) {
    TestSandbox sandbox;
    const QString media = sandbox.Path() + "/media";
    QDir().mkpath(media);
    const QString made = sandbox.Path() + "/made.zkf";
    RichActivity rich;
    {
        CZephkoraApp maker;
        maker.LoadLanguage();
        rich = SaveRichActivity(made, media);
    }
    const QByteArray original = Unpacked(made);
    ASSERT_EQ(rich.pictures, 21);

    for (const int32_t kind : kUnknownKinds) {
        SCOPED_TRACE(kind);
        // A newer version's file, or one whose byte was changed: the same activity with another
        // number for its kind, under the same name (Save stores the name as the title).
        const QString folder = sandbox.Path() + QStringLiteral("/kind %1").arg(kind);
        QDir().mkpath(folder);
        const QString path = folder + "/made.zkf";
        const QByteArray stream = WithKind(original, kind);
        ASSERT_TRUE(MyCompress().CompressBytes(stream, path));
        const QByteArray record = RecordOf(stream);
        ASSERT_EQ(record.left(4), stream.mid(WizardRecordAt(stream), 4));

        {
            CZephkoraApp app;
            ASSERT_TRUE(app.InitInstance());
            ClearAsked();
            Ways()[0].open(app, path);
            CZephkoraDoc* doc = ActiveActivity(app);
            ASSERT_NE(doc, nullptr);
            EXPECT_TRUE(asked.isEmpty()) << asked.join('|').toStdString();
            EXPECT_EQ(doc->GetPathName(), path);
            EXPECT_FALSE(doc->WasOpenedPartly());
            EXPECT_EQ(StoredValue(doc->m_wizard.kind), kind);
            ASSERT_EQ(doc->GetPageCount(), rich.pages);
            EXPECT_EQ(PictureCount(*doc), rich.pictures);
            EXPECT_EQ(doc->m_soundFiles.size(), rich.sounds);

            // Saved as it was read: the same stream, the unknown record included.
            doc->SetModifiedFlag();
            Trigger(ID_FILE_SAVE);
            EXPECT_TRUE(asked.isEmpty()) << asked.join('|').toStdString();
            EXPECT_EQ(Unpacked(path), stream) << "the saved stream differs";

            // A change saved with Ctrl+S in the window keeps the record and everything else too.
            CMainFrame* frame = app.GetMainFrame();
            CView* view = doc->GetFirstView();
            frame->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(frame, HangLimitMs()));
            view->setFocus();
            ASSERT_TRUE(PumpUntil([&] { return QApplication::focusWidget() == view; }));
            doc->GetPage(0)->AddTile(5, 3, 1, 1)->m_faceText = QStringLiteral("added");
            doc->SetModifiedFlag();
            QTest::keyClick(view, Qt::Key_S, Qt::ControlModifier);
            EXPECT_FALSE(doc->IsModified());
            EXPECT_TRUE(app.GetMainFrame()->close());
            app.ExitInstance();
        }
        const QByteArray saved = Unpacked(path);
        EXPECT_EQ(RecordOf(saved), record);

        // Reopened in a new start: every page, picture and sound is there.
        CZephkoraApp app;
        app.m_commandLine = {path};
        ASSERT_TRUE(app.InitInstance());
        CZephkoraDoc* doc = ActiveActivity(app);
        ASSERT_NE(doc, nullptr);
        EXPECT_TRUE(asked.isEmpty()) << asked.join('|').toStdString();
        EXPECT_EQ(StoredValue(doc->m_wizard.kind), kind);
        ASSERT_EQ(doc->GetPageCount(), rich.pages);
        EXPECT_EQ(doc->GetPage(0)->GetTileCount(), rich.tiles + 1);
        EXPECT_EQ(PictureCount(*doc), rich.pictures);
        EXPECT_EQ(doc->m_soundFiles.size(), rich.sounds);
        EXPECT_EQ(doc->GetPage(0)->GetTile(0)->m_markSound, 100);
        EXPECT_EQ(doc->GetPage(2)->GetTile(1)->m_markSound, 101);
        EXPECT_EQ(doc->m_wizard.notes, QStringLiteral("fruit"));
        EXPECT_TRUE(app.GetMainFrame()->close());
        app.ExitInstance();
    }
}

// The wizard reads an activity's settings and word lists the way of its kind: asked to go back to
// the wizard or to convert an activity of a kind it does not know, it says so and makes nothing.
TEST_F(PartlyReadFiles, TheWizardSaysThatItCannotRebuildAKindItDoesNotKnow) {
    for (const QString& language : {QStringLiteral("eng"), QStringLiteral("deu")}) {
        SCOPED_TRACE(language.toStdString());
        TestSandbox sandbox;
        ASSERT_TRUE(CRegistry(HKEY_CURRENT_USER).WriteString(kAppRegistryKey, "Language", language));
        const QString media = sandbox.Path() + "/media";
        QDir().mkpath(media);
        const QString made = sandbox.Path() + "/made.zkf";
        {
            CZephkoraApp maker;
            maker.LoadLanguage();
            SaveRichActivity(made, media);
        }
        const QByteArray original = Unpacked(made);
        // The record's kind unknown, then a page's type unknown too.
        const QString path = sandbox.Path() + "/newer.zkf";
        ASSERT_TRUE(MyCompress().CompressBytes(WithKind(original, 24), path));

        CZephkoraApp app;
        app.m_commandLine = {path};
        ASSERT_TRUE(app.InitInstance());
        if (language == QLatin1String("deu")) {
            ASSERT_TRUE(GetText(1926).startsWith(QStringLiteral("Diese Aktivität wurde als eine Art")))
                << GetText(1926).toStdString();
        }
        CZephkoraDoc* doc = ActiveActivity(app);
        ASSERT_NE(doc, nullptr);
        const int open = app.GetDocManager()->GetOpenDocumentCount();
        const QByteArray before = ReadFileBytes(path);
        for (const bool unknownPage : {false, true}) {
            if (unknownPage) {
                doc->m_wizard.kind = WizardKind::WordGrid;
                doc->m_pWall->SetType(WizardKindFromStored(22));
            }
            for (const UINT command : {UINT(ID_RETURN_TO_WIZARD), UINT(ID_CONVERT)}) {
                SCOPED_TRACE(command);
                ClearAsked();
                Trigger(command);
                EXPECT_EQ(asked, QStringList{GetText(1926)});
                EXPECT_EQ(types, QList<UINT>{MB_OK | MB_ICONEXCLAMATION});
                EXPECT_EQ(app.GetDocManager()->GetOpenDocumentCount(), open) << "no copy was made";
                EXPECT_EQ(ActiveActivity(app), doc);
            }
        }
        EXPECT_EQ(ReadFileBytes(path), before);
        doc->SetModifiedFlag(false);
        EXPECT_TRUE(app.GetMainFrame()->close());
        app.ExitInstance();
    }
}

// Damaged files, whichever way they come: one with no page that could be read leaves nothing open
// and no empty tab behind its message; one whose pages were read opens them as a new, untitled
// activity, which Save and Ctrl+S never write over the file. Both messages say which, in the
// program's language, with the icon every refusal shows.
TEST_F(PartlyReadFiles, ADamagedFileOpensNothingOrANewActivityAndIsNeverSavedOver) {
    for (const QString& language : {QStringLiteral("eng"), QStringLiteral("deu")}) {
        SCOPED_TRACE(language.toStdString());
        TestSandbox sandbox;
        ASSERT_TRUE(CRegistry(HKEY_CURRENT_USER).WriteString(kAppRegistryKey, "Language", language));
        const QString media = sandbox.Path() + "/media";
        QDir().mkpath(media);
        const QString made = sandbox.Path() + "/made.zkf";
        RichActivity rich;
        {
            CZephkoraApp maker;
            maker.LoadLanguage();
            rich = SaveRichActivity(made, media);
        }
        const QByteArray stream = Unpacked(made);
        // Cut inside the wizard record: no page was read. Cut inside the last sound: every page
        // and picture was read, the sounds were not.
        const QString noPages = sandbox.Path() + "/no pages.zkf";
        const QString partly = sandbox.Path() + "/partly.zkf";
        ASSERT_TRUE(MyCompress().CompressBytes(stream.left(WizardRecordAt(stream) + 9), noPages));
        ASSERT_TRUE(MyCompress().CompressBytes(stream.left(stream.size() - 10), partly));
        const QByteArray noPagesBytes = ReadFileBytes(noPages);
        const QByteArray partlyBytes = ReadFileBytes(partly);
        const QString missing = sandbox.Path() + "/missing.zkf";
        const QString notes = sandbox.Path() + "/notes.zkf";
        WriteFileBytes(notes, "Apples and pears.\n");

        CZephkoraApp app;
        ASSERT_TRUE(app.InitInstance());
        CMainFrame* frame = app.GetMainFrame();
        CZephkoraDoc* first = ActiveActivity(app);
        ASSERT_NE(first, nullptr);
        if (language == QLatin1String("deu")) {
            ASSERT_EQ(GetText(1928),
                      QStringLiteral("Nichts davon wurde geöffnet; die Datei bleibt unverändert."));
            ASSERT_TRUE(GetText(1927).contains(QStringLiteral("als neue, unbenannte Aktivität")));
        }
        WatchWindowDuringMessages(frame);
        const QString caption = frame->windowTitle();
        const int tabs = int(frame->GetMdiArea()->subWindowList().size());

        for (const Way& way : Ways()) {
            SCOPED_TRACE(way.name);
            // Refused: the one message names the file, the damage and that nothing opened, and
            // meanwhile the window shows what it showed before.
            for (const QString& path : {noPages, missing, notes}) {
                SCOPED_TRACE(path.toStdString());
                ClearAsked();
                way.open(app, path);
                EXPECT_EQ(app.GetDocManager()->GetOpenDocumentCount(), 1);
                EXPECT_EQ(ActiveActivity(app), first);
                ASSERT_EQ(asked.size(), 1) << asked.join('|').toStdString();
                EXPECT_EQ(types, QList<UINT>{MB_OK | MB_ICONERROR});
                EXPECT_EQ(tabsWhileAsked, QList<int>{tabs});
                EXPECT_EQ(captionsWhileAsked, QStringList{caption});
                if (path == noPages) {
                    EXPECT_TRUE(asked[0].startsWith(QDir::toNativeSeparators(path) + "\r\n" + GetText(139) +
                                                    "\r\n" + GetText(1945)))
                        << asked[0].toStdString();
                    EXPECT_TRUE(asked[0].endsWith("\r\n" + GetText(1945) + "\r\n" + GetText(1928)))
                        << asked[0].toStdString();
                }
            }
            EXPECT_EQ(ReadFileBytes(noPages), noPagesBytes);
            EXPECT_FALSE(QFileInfo::exists(missing));

            // Read in part: a new, untitled activity with every page, tied to no file.
            ClearAsked();
            way.open(app, partly);
            ASSERT_EQ(app.GetDocManager()->GetOpenDocumentCount(), 2);
            CZephkoraDoc* doc = ActiveActivity(app);
            ASSERT_NE(doc, first);
            ASSERT_EQ(asked.size(), 1) << asked.join('|').toStdString();
            EXPECT_EQ(types, QList<UINT>{MB_OK | MB_ICONERROR});
            EXPECT_TRUE(asked[0].startsWith(QDir::toNativeSeparators(partly) + "\r\n" + GetText(139)))
                << asked[0].toStdString();
            EXPECT_TRUE(asked[0].endsWith("\r\n" + GetText(1927))) << asked[0].toStdString();
            EXPECT_TRUE(doc->WasOpenedPartly());
            EXPECT_EQ(doc->GetPageCount(), rich.pages);
            EXPECT_EQ(PictureCount(*doc), rich.pictures);
            EXPECT_NE(QFileInfo(doc->GetPathName()), QFileInfo(partly));
            EXPECT_TRUE(doc->GetTitle().startsWith(GetText(147))) << doc->GetTitle().toStdString();
            EXPECT_FALSE(app.GetRecentFileList()->Entries().contains(partly));

            // A change, then Save and Ctrl+S: each asks where to save, offering the new name.
            doc->GetPage(0)->AddTile(5, 3, 1, 1)->m_faceText = QStringLiteral("added");
            doc->SetModifiedFlag();
            QStringList offered;
            CFileDialog::SetHandler([&](CFileDialog& dialog) {
                offered << dialog.GetInitialFileName();
                return false;
            });
            ClearAsked();
            Trigger(ID_FILE_SAVE);
            CView* view = doc->GetFirstView();
            frame->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(frame, HangLimitMs()));
            view->setFocus();
            ASSERT_TRUE(PumpUntil([&] { return QApplication::focusWidget() == view; }));
            QTest::keyClick(view, Qt::Key_S, Qt::ControlModifier);
            CFileDialog::SetHandler({});
            ASSERT_EQ(offered.size(), 2) << "Save and Ctrl+S ask where to save";
            for (const QString& name : offered)
                EXPECT_TRUE(QFileInfo(name).fileName().startsWith(GetText(147))) << name.toStdString();
            EXPECT_TRUE(asked.isEmpty()) << asked.join('|').toStdString();
            EXPECT_TRUE(doc->IsModified());
            EXPECT_EQ(ReadFileBytes(partly), partlyBytes);

            // The new activity goes without its changes; the file is as it was.
            answers = {IDNO};
            Trigger(ID_FILE_CLOSE);
            FlushDeletes();
            EXPECT_EQ(app.GetDocManager()->GetOpenDocumentCount(), 1);
            EXPECT_EQ(ReadFileBytes(partly), partlyBytes);
        }
        EXPECT_TRUE(frame->close());
        app.ExitInstance();
    }
}

// A damaged file's pages opened as a new activity, then saved under the file's own name: the
// question says that the activity holds less than the file, whichever name leads to the file
// (another spelling of its folder, a symbolic link, a hard link), and No keeps the file and asks
// again where to save. Another file of the chosen name gets the plain question. Saved elsewhere,
// the activity still holds less than the damaged file; Yes then puts it in the file's place,
// which opens whole in a new start.
TEST_F(PartlyReadFiles, SaveAsOverTheFileItWasReadFromSaysThatTheActivityHoldsLess) {
    for (const QString& language : {QStringLiteral("eng"), QStringLiteral("deu")}) {
        SCOPED_TRACE(language.toStdString());
        TestSandbox sandbox;
        ASSERT_TRUE(CRegistry(HKEY_CURRENT_USER).WriteString(kAppRegistryKey, "Language", language));
        const QString media = sandbox.Path() + "/media";
        QDir().mkpath(media);
        QDir().mkpath(sandbox.Path() + "/lessons");
        QDir().mkpath(sandbox.Path() + "/links");
        const QString made = sandbox.Path() + "/made.zkf";
        RichActivity rich;
        {
            CZephkoraApp maker;
            maker.LoadLanguage();
            rich = SaveRichActivity(made, media);
        }
        // The stream cut inside the second page, after the text of its second tile: the first page
        // and a part of the second can be read.
        const QByteArray stream = Unpacked(made);
        const QString cutAfter = QStringLiteral("page 2 tile 2");
        const QByteArray cutText(reinterpret_cast<const char*>(cutAfter.utf16()), cutAfter.size() * 2);
        const qsizetype cut = stream.indexOf(cutText);
        ASSERT_GT(cut, 0);
        const QString partly = sandbox.Path() + "/lessons/partly.zkf";
        ASSERT_TRUE(MyCompress().CompressBytes(stream.left(cut + cutText.size()), partly));
        const QByteArray partlyBytes = ReadFileBytes(partly);
        // Other names of the same file.
        const QString spelled = sandbox.Path() + "/links/../lessons/partly.zkf";
        const QString symbolic = sandbox.Path() + "/links/symbolic.zkf";
        const QString hard = sandbox.Path() + "/links/hard.zkf";
        ASSERT_TRUE(QFile::link(partly, symbolic));
        ASSERT_EQ(::link(QFile::encodeName(partly).constData(), QFile::encodeName(hard).constData()), 0);
        // Another activity, whose name the teacher may choose too.
        const QString other = sandbox.Path() + "/lessons/other.zkf";
        ASSERT_TRUE(QFile::copy(made, other));
        const QByteArray otherBytes = ReadFileBytes(other);

        int pages = 0;
        {
            CZephkoraApp app;
            ASSERT_TRUE(app.InitInstance());
            // The two questions in the language of the start.
            const bool german = language == QLatin1String("deu");
            ASSERT_TRUE(GetText(1930).startsWith(
                german ? QStringLiteral("Diese Aktivität wurde aus dieser beschädigten")
                       : QStringLiteral("This activity was opened from this damaged")))
                << GetText(1930).toStdString();
            ASSERT_TRUE(GetText(1929).startsWith(german ? QStringLiteral("Eine Datei dieses Namens")
                                                        : QStringLiteral("A file of this name")))
                << GetText(1929).toStdString();
            ClearAsked();
            Ways()[0].open(app, partly);
            CZephkoraDoc* doc = ActiveActivity(app);
            ASSERT_NE(doc, nullptr);
            ASSERT_TRUE(doc->WasOpenedPartly());
            ASSERT_EQ(asked.size(), 1) << asked.join('|').toStdString();
            EXPECT_TRUE(asked[0].endsWith("\r\n" + GetText(1927))) << asked[0].toStdString();
            pages = doc->GetPageCount();
            ASSERT_GE(pages, 1);
            ASSERT_LT(pages, rich.pages);
            doc->GetPage(0)->AddTile(5, 3, 1, 1)->m_faceText = QStringLiteral("added");
            doc->SetModifiedFlag();

            // The save dialog takes the names in turn; an empty one, or none left, cancels it.
            QStringList names;
            QList<DWORD> flags;
            CFileDialog::SetHandler([&](CFileDialog& dialog) {
                flags << dialog.GetFlags();
                const QString name = names.isEmpty() ? QString() : names.takeFirst();
                if (name.isEmpty())
                    return false;
                dialog.SetChosenPath(name);
                return true;
            });
            const auto question = [](const QString& name, int text) {
                return QDir::toNativeSeparators(name) + "\r\n" + GetText(text);
            };

            // Ctrl+S in the window: the file under each of its names, each answered No, then Cancel.
            names = {partly, spelled, symbolic, hard};
            answers = {IDNO, IDNO, IDNO, IDNO};
            ClearAsked();
            CMainFrame* frame = app.GetMainFrame();
            CView* view = doc->GetFirstView();
            frame->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(frame, HangLimitMs()));
            view->setFocus();
            ASSERT_TRUE(PumpUntil([&] { return QApplication::focusWidget() == view; }));
            QTest::keyClick(view, Qt::Key_S, Qt::ControlModifier);
            EXPECT_EQ(asked, (QStringList{question(partly, 1930), question(spelled, 1930),
                                          question(symbolic, 1930), question(hard, 1930)}));
            EXPECT_EQ(types, QList<UINT>(4, MB_YESNO | MB_DEFBUTTON2 | MB_ICONEXCLAMATION));
            // The program asks in place of the dialog, which asks again after each No.
            EXPECT_EQ(flags, QList<DWORD>(5, 0));
            EXPECT_EQ(ReadFileBytes(partly), partlyBytes);
            EXPECT_TRUE(doc->IsModified());
            EXPECT_TRUE(doc->GetTitle().startsWith(GetText(147))) << doc->GetTitle().toStdString();

            // The real question, answered with Return (name, Return, Return): No, the file stays.
            SetMessageBoxHandler({});
            int returns = 0;
            std::function<void()> pressReturn = [&] {
                QWidget* box = QApplication::activeModalWidget();
                if (!box) {
                    QTimer::singleShot(0, pressReturn);
                    return;
                }
                ++returns;
                QTest::keyClick(box, Qt::Key_Return);
            };
            QTimer::singleShot(0, pressReturn);
            names = {hard};
            Trigger(ID_FILE_SAVE_AS);
            // The questions are answered from the queue again, as the fixture answers them.
            SetMessageBoxHandler([this](const QString& text, UINT type) {
                asked << text;
                types << type;
                return answers.isEmpty() ? IDOK : answers.takeFirst();
            });
            EXPECT_EQ(returns, 1);
            EXPECT_EQ(ReadFileBytes(hard), partlyBytes);
            EXPECT_TRUE(doc->IsModified());

            // The ribbon's Save As onto another activity: the plain question, No and then Yes.
            names = {other, other};
            answers = {IDNO, IDYES};
            ClearAsked();
            Trigger(ID_FILE_SAVE_AS);
            EXPECT_EQ(asked, QStringList(2, question(other, 1929)));
            EXPECT_EQ(types, QList<UINT>(2, MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION));
            EXPECT_EQ(doc->GetPathName(), other);
            EXPECT_NE(ReadFileBytes(other), otherBytes);
            EXPECT_EQ(ReadFileBytes(partly), partlyBytes);

            // Saved elsewhere, it still holds less than the damaged file. Yes on the hard link puts
            // a new file in that name's place: the damaged file stays under its own name, and the
            // program still knows it.
            names = {hard};
            answers = {IDYES};
            ClearAsked();
            Trigger(ID_FILE_SAVE_AS);
            EXPECT_EQ(asked, QStringList{question(hard, 1930)});
            EXPECT_NE(ReadFileBytes(hard), partlyBytes);
            EXPECT_EQ(ReadFileBytes(partly), partlyBytes);
            EXPECT_FALSE(doc->IsModified());
            // The symbolic link leads to it still: the same question, and Yes puts the activity
            // in the damaged file's place.
            names = {symbolic};
            answers = {IDYES};
            ClearAsked();
            Trigger(ID_FILE_SAVE_AS);
            EXPECT_EQ(asked, QStringList{question(symbolic, 1930)});
            EXPECT_NE(ReadFileBytes(partly), partlyBytes);
            EXPECT_TRUE(QFileInfo(symbolic).isSymLink());
            EXPECT_FALSE(doc->IsModified());
            // The file holds the activity now: the dialog asks its own question again.
            names = {partly};
            flags.clear();
            ClearAsked();
            Trigger(ID_FILE_SAVE_AS);
            EXPECT_EQ(flags, QList<DWORD>{OFN_OVERWRITEPROMPT});
            EXPECT_TRUE(asked.isEmpty()) << asked.join('|').toStdString();
            CFileDialog::SetHandler({});
            EXPECT_TRUE(frame->close());
            app.ExitInstance();
        }

        // A new start opens the file whole: the pages the activity held, with the added tile.
        CZephkoraApp again;
        again.m_commandLine = {partly};
        ClearAsked();
        ASSERT_TRUE(again.InitInstance());
        CZephkoraDoc* reopened = ActiveActivity(again);
        ASSERT_NE(reopened, nullptr);
        EXPECT_TRUE(asked.isEmpty()) << asked.join('|').toStdString();
        EXPECT_FALSE(reopened->WasOpenedPartly());
        EXPECT_EQ(reopened->GetPageCount(), pages);
        const tile* added = reopened->GetPage(0)->GetTile(reopened->GetPage(0)->GetTileCount() - 1);
        EXPECT_EQ(added->m_faceText, QStringLiteral("added"));
        EXPECT_TRUE(again.GetMainFrame()->close());
        again.ExitInstance();
    }
}
