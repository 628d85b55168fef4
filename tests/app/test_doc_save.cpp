#include "DocTestSupport.h"
#include "support/WaitForEvent.h"

#include "document/Archive.h"
#include "document/Compress.h"
#include "document/Undo.h"
#include "wall/SketchImage.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QProcess>
#include <csignal>
#include <random>
#include <sys/resource.h>

namespace {

using DocSave = DocTest;

QString FileNameOf(const CwImage& picture) {
    return QFileInfo(picture.GetFileName()).fileName();
}

QSize PictureSize(const QString& path, QByteArray* format = nullptr) {
    QImageReader reader(path);
    if (format)
        *format = reader.format();
    return reader.size();
}

// A new activity with two tiles and a picture that does not compress, saved once.
std::unique_ptr<CZephkoraDoc> SmallActivity(DocTest& test, const QString& folder) {
    auto doc = std::make_unique<CZephkoraDoc>(test.hosts);
    EXPECT_TRUE(doc->OnNewDocument());
    tile* t = doc->m_pWall->AddTile(0, 0, 4, 3);
    t->m_faceText = QStringLiteral("one");
    t->m_facePicture.LoadFile(WritePicture(folder + "/noise.png", 200, 200, true, "PNG"));
    doc->m_pWall->AddTile(4, 0, 4, 3)->m_faceText = QStringLiteral("two");
    return doc;
}

TEST_F(DocSave, AFilledActivityComesBackAfterSaveCloseAndOpen) {
    const QString media = Folder("media");
    const QString small = WritePicture(media + "/small.png", 120, 90, false, "PNG");
    const QString big = WritePicture(media + "/big.png", 2048, 1536, false, "PNG");
    const QString heavy = WritePicture(media + "/heavy.png", 800, 600, true, "PNG");
    const QString light = WritePicture(media + "/light.jpg", 800, 600, true, "JPG");
    ASSERT_GT(QFileInfo(heavy).size(), 1000000);
    ASSERT_LT(QFileInfo(light).size(), 1000000);
    WriteFileBytes(media + "/a.wav", WaveBytes(800, 1000));
    WriteFileBytes(media + "/b.wav", WaveBytes(1600, 2000));

    auto doc = std::make_unique<CZephkoraDoc>(hosts);
    ASSERT_TRUE(doc->OnNewDocument());
    CWall* wall = doc->m_pWall;
    tile* apple = wall->AddTile(1, 1, 3, 2);
    apple->m_faceText = QStringLiteral("Apple");
    apple->m_markedText = QStringLiteral("Red");
    ASSERT_TRUE(apple->m_facePicture.LoadFile(small));
    tile* pear = wall->AddTile(5, 1, 3, 2);
    pear->m_faceText = QStringLiteral("Pear");
    ASSERT_TRUE(pear->m_markedPicture.LoadFile(big));
    tile* plum = wall->AddTile(9, 1, 3, 2);
    ASSERT_TRUE(plum->m_facePicture.LoadFile(small)); // the same file as the apple's: its own entry
    AddBox(*wall->m_sketch, 10, 10, 200, 120, 0x0000FF);
    AddBox(*apple->GetFaceLayer(), 2, 2, 30, 20, 0x00FF00);
    auto picture = std::make_unique<CSketchImage>(apple->GetMarkedLayer());
    ASSERT_TRUE(picture->LoadImage(light));
    apple->GetMarkedLayer()->AddObject(std::move(picture));

    EXPECT_EQ(doc->ImportSoundFile(media + "/a.wav"), 100);
    EXPECT_EQ(doc->ImportSoundFile(media + "/b.wav"), 101);
    pear->m_markSound = 101; // only the second sound is used

    doc->m_pages.push_back(std::make_unique<CWall>(doc->m_strTempFolder));
    CWall* second = doc->GetPage(1);
    second->m_columns = 10;
    second->m_rows = 8;
    ASSERT_TRUE(second->m_background.LoadFile(heavy));
    second->AddTile(2, 2, 2, 2)->m_faceText = QStringLiteral("Second page");

    doc->PushWallUndo();
    doc->SetModifiedFlag(true);
    chosenPath = Folder("out") + "/Fruit.zkf";
    doc->OnFileSaveAs();
    ASSERT_TRUE(QFileInfo::exists(chosenPath)) << messages.join('|').toStdString();
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    EXPECT_EQ(host.sharingAsked, 1);
    EXPECT_EQ(doc->m_bShareDenied, 1);
    EXPECT_EQ(doc->m_strTitle, QStringLiteral("Fruit"));
    EXPECT_EQ(doc->GetPathName(), chosenPath);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(doc->GetUndoCount(), 0);
    EXPECT_EQ(host.uploads, 1);
    EXPECT_FALSE(doc->m_strActivityId.isEmpty());
    // The pictures in memory point at their own files again.
    EXPECT_EQ(apple->m_facePicture.GetFileName(), small);
    EXPECT_TRUE(apple->m_facePicture.IsLoaded());
    EXPECT_EQ(pear->m_markedPicture.GetWidth(), 2048);
    EXPECT_EQ(doc->m_media.size(), 5);
    // The sounds were compacted before the tiles were written.
    EXPECT_EQ(pear->m_markSound, 100);

    // Other programs read the archive.
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-tq"), chosenPath});
    ASSERT_TRUE(unzip.waitForFinished(HangLimitMs()));
    EXPECT_EQ(unzip.exitCode(), 0) << unzip.readAllStandardOutput().toStdString();

    const QString activityId = doc->m_strActivityId;
    doc.reset();

    auto back = std::make_unique<CZephkoraDoc>(hosts);
    ASSERT_TRUE(back->OnOpenDocument(chosenPath));
    back->SetPathName(chosenPath);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    EXPECT_EQ(back->GetTitle(), QStringLiteral("Fruit"));
    EXPECT_EQ(back->m_strTitle, QStringLiteral("Fruit"));
    EXPECT_EQ(back->m_strActivityId, activityId);
    EXPECT_EQ(back->m_bShareDenied, 1);
    EXPECT_EQ(back->m_mode, back->m_wizard.GetInitialMode());
    EXPECT_EQ(back->m_bJustOpened, 1);
    ASSERT_EQ(back->GetPageCount(), 2);
    EXPECT_EQ(back->m_pWall, back->GetPage(0));
    const QString folder = back->m_strTempFolder;

    CWall* w = back->GetPage(0);
    EXPECT_EQ(w->m_columns, 24);
    EXPECT_EQ(w->m_rows, 18);
    ASSERT_EQ(w->GetTileCount(), 3);
    const tile* a = w->GetTile(0);
    const tile* p = w->GetTile(1);
    EXPECT_EQ(a->m_faceText, QStringLiteral("Apple"));
    EXPECT_EQ(a->m_markedText, QStringLiteral("Red"));
    EXPECT_EQ(a->m_column, 1);
    EXPECT_EQ(a->m_columnSpan, 3);
    EXPECT_EQ(p->m_faceText, QStringLiteral("Pear"));
    EXPECT_EQ(p->m_markSound, 100);
    EXPECT_EQ(w->m_sketch->GetObjectCount(), 1);
    EXPECT_EQ(a->GetFaceLayer()->GetObjectCount(), 1);
    ASSERT_EQ(a->GetMarkedLayer()->GetObjectCount(), 1);
    EXPECT_EQ(a->GetMarkedLayer()->GetObjectAt(0)->GetTypeCode(), 102);

    // Media in collection order: apple face, apple's picture object, pear marked, plum face, the
    // second page's background.
    EXPECT_EQ(FileNameOf(a->m_facePicture), QStringLiteral("~zk0.dat"));
    auto* object = static_cast<CSketchImage*>(a->GetMarkedLayer()->GetObjectAt(0));
    EXPECT_EQ(FileNameOf(object->m_image), QStringLiteral("~zk1.dat"));
    EXPECT_EQ(FileNameOf(p->m_markedPicture), QStringLiteral("~zk2.dat"));
    EXPECT_EQ(FileNameOf(w->GetTile(2)->m_facePicture), QStringLiteral("~zk3.dat"));
    EXPECT_EQ(FileNameOf(back->GetPage(1)->m_background), QStringLiteral("~zk4.dat"));

    // Small files byte for byte; large pictures scaled to 1024 on the longer side; heavy files
    // re-encoded as JPEG at their size.
    EXPECT_EQ(ReadFileBytes(folder + "~zk0.dat"), ReadFileBytes(small));
    EXPECT_EQ(ReadFileBytes(folder + "~zk1.dat"), ReadFileBytes(light));
    EXPECT_EQ(ReadFileBytes(folder + "~zk3.dat"), ReadFileBytes(small));
    QByteArray format;
    EXPECT_EQ(PictureSize(folder + "~zk2.dat", &format), QSize(1024, 768));
    EXPECT_EQ(format, QByteArray("jpeg"));
    EXPECT_EQ(PictureSize(folder + "~zk4.dat", &format), QSize(800, 600));
    EXPECT_EQ(format, QByteArray("jpeg"));
    EXPECT_LT(QFileInfo(folder + "~zk4.dat").size(), QFileInfo(heavy).size());

    CWall* w2 = back->GetPage(1);
    EXPECT_EQ(w2->m_columns, 10);
    EXPECT_EQ(w2->m_rows, 8);
    ASSERT_EQ(w2->GetTileCount(), 1);
    EXPECT_EQ(w2->GetTile(0)->m_faceText, QStringLiteral("Second page"));

    ASSERT_EQ(back->GetSoundCount(), 1);
    EXPECT_EQ(back->GetSoundName(0), QStringLiteral("b.wav"));
    EXPECT_EQ(ReadFileBytes(back->m_soundFiles[0]), ReadFileBytes(media + "/b.wav"));
}

// A tile's drawing layers are made when something is drawn on them: an activity opens with the
// layers that hold ink and no others, saving it again writes the same stream, and its pages draw
// without making any.
TEST_F(DocSave, OnlyLayersWithInkAreMadeWhenAnActivityOpens) {
    auto doc = std::make_unique<CZephkoraDoc>(hosts);
    ASSERT_TRUE(doc->OnNewDocument());
    tile* inked = doc->m_pWall->AddTile(0, 0, 4, 3);
    inked->m_faceText = QStringLiteral("ink");
    AddBox(*inked->GetFaceLayer(), 2, 2, 30, 20, 0x00FF00);
    AddBox(*inked->GetCoverLayer(), 4, 4, 10, 10, 0xFF0000);
    doc->m_pWall->AddTile(4, 0, 4, 3)->m_faceText = QStringLiteral("plain");
    doc->SetModifiedFlag(true);
    chosenPath = Folder("out") + "/layers.zkf";
    doc->OnFileSaveAs();
    ASSERT_TRUE(QFileInfo::exists(chosenPath)) << messages.join('|').toStdString();
    doc.reset();

    auto back = std::make_unique<CZephkoraDoc>(hosts);
    ASSERT_TRUE(back->OnOpenDocument(chosenPath));
    back->SetPathName(chosenPath);
    ASSERT_EQ(back->m_pWall->GetTileCount(), 2);
    const tile* a = back->m_pWall->GetTile(0);
    const tile* b = back->m_pWall->GetTile(1);

    QByteArray first;
    ASSERT_TRUE(MyCompress().DecompressToMemory(chosenPath, first));
    back->SetModifiedFlag(true);
    back->OnFileSave();
    QByteArray second;
    ASSERT_TRUE(MyCompress().DecompressToMemory(chosenPath, second));
    EXPECT_EQ(second, first);

    QImage screen(640, 480, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter dc(&screen);
        back->DrawPage(dc, CRect(0, 0, 640, 480), CWallDrawContext::Plain());
    }
    ASSERT_TRUE(a->m_faceLayer && a->m_coverLayer);
    EXPECT_EQ(a->m_faceLayer->GetObjectCount(), 1);
    EXPECT_EQ(a->m_coverLayer->GetObjectCount(), 1);
    EXPECT_EQ(a->m_markedLayer, nullptr);
    EXPECT_EQ(b->m_faceLayer, nullptr);
    EXPECT_EQ(b->m_markedLayer, nullptr);
    EXPECT_EQ(b->m_coverLayer, nullptr);
    // Asking for a layer makes an empty one.
    EXPECT_EQ(b->GetMarkedLayer()->GetObjectCount(), 0);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
}

TEST_F(DocSave, SaveOfAnUntitledActivityAsksWhereAndCancelChangesNothing) {
    auto doc = std::make_unique<CZephkoraDoc>(hosts);
    ASSERT_TRUE(doc->OnNewDocument());
    const QString path = doc->GetPathName();
    doc->m_bShareDenied = 0;
    doc->OnFileSave();
    ASSERT_EQ(dialogs.size(), 1) << "an untitled activity is saved through the dialog";
    EXPECT_EQ(dialogs[0], QStringLiteral("Untitled1"));
    EXPECT_EQ(doc->GetPathName(), path);
    EXPECT_EQ(doc->m_bShareDenied, 0);
    EXPECT_EQ(host.sharingAsked, 0);
    EXPECT_FALSE(QFileInfo::exists(path));

    // A seating plan is never offered for sharing.
    doc->m_pWall->m_type = WizardKind::RegionBoard;
    host.allowSharing = true;
    chosenPath = Folder("s") + "/Plan.zkf";
    doc->OnFileSaveAs();
    EXPECT_EQ(host.sharingAsked, 0);
    EXPECT_EQ(doc->m_bShareDenied, 1);
    EXPECT_TRUE(QFileInfo::exists(chosenPath));

    // Save keeps the path and stores the title in lower case.
    dialogs.clear();
    doc->m_pWall->m_type = WizardKind::None;
    doc->OnFileSave();
    EXPECT_TRUE(dialogs.isEmpty());
    EXPECT_EQ(doc->m_strTitle, QStringLiteral("plan"));
    EXPECT_EQ(host.uploads, 2);

    // A file in the document's own temporary folder is saved through the dialog.
    doc->SetPathName(doc->m_strTempFolder + "download.zkf");
    doc->OnFileSave();
    EXPECT_EQ(dialogs.size(), 1);
}

TEST_F(DocSave, AFailedSaveKeepsThePreviousFileTheChangesAndTheUndo) {
    const QString folder = Folder("f");
    auto doc = SmallActivity(*this, folder);
    chosenPath = folder + "/Keep.zkf";
    doc->OnFileSaveAs();
    ASSERT_TRUE(QFileInfo::exists(chosenPath));
    const QByteArray saved = ReadFileBytes(chosenPath);
    const int uploads = host.uploads;

    const auto expectKept = [&](const char* what) {
        EXPECT_EQ(ReadFileBytes(chosenPath), saved) << what;
        EXPECT_TRUE(doc->IsModified()) << what;
        EXPECT_GT(doc->GetUndoCount(), 0) << what;
        EXPECT_EQ(host.uploads, uploads) << what;
        EXPECT_TRUE(messages.value(messages.size() - 1).startsWith(GetText(140)))
            << what << ": " << messages.join('|').toStdString();
    };

    // Writes beyond a small size limit are cut short (also for the super-user): "raw.dat" is
    // incomplete, and neither the activity file nor the plain stream of the close question
    // replaces the previous file.
    const QString plain = folder + "/Plain.zkf";
    ASSERT_TRUE(doc->DoSave(plain, false));
    const QByteArray plainBytes = ReadFileBytes(plain);
    for (const bool packed : {true, false}) {
        messages.clear();
        doc->PushWallUndo();
        doc->SetModifiedFlag(true);
        struct rlimit old {};
        getrlimit(RLIMIT_FSIZE, &old);
        auto* previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = old;
        small.rlim_cur = 100;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        bool saved = true;
        if (packed)
            doc->OnFileSave();
        else
            saved = doc->DoSave(plain, false);
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, previousHandler);
        EXPECT_TRUE(packed || !saved);
        EXPECT_TRUE(messages.last().contains("raw.dat")) << messages.join('|').toStdString();
        expectKept(packed ? "raw.dat cut short" : "plain stream cut short");
        EXPECT_EQ(ReadFileBytes(plain), plainBytes);
    }

    // Packing into a folder that is gone fails after "raw.dat" was written: text 140, and the
    // document keeps its changes and its undo.
    {
        messages.clear();
        chosenPath = folder + "/gone/New.zkf";
        doc->OnFileSaveAs();
        // The message names the file in the teacher's language; the system's reason, in its own
        // words, is for the log.
        EXPECT_EQ(messages.value(0), GetText(140) + "\r\n" + folder + "/gone/New.zkf");
        chosenPath = folder + "/Keep.zkf";
        expectKept("archive not written");
        EXPECT_FALSE(QFileInfo::exists(folder + "/gone"));
    }
    EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase),
              QStringList({"Keep.zkf", "noise.png", "Plain.zkf"}))
        << "no temporary file is left behind";

    // Once the target can be written, the same document saves.
    doc->OnFileSaveAs();
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(doc->GetUndoCount(), 0);
    EXPECT_EQ(host.uploads, uploads + 1);
    EXPECT_NE(ReadFileBytes(chosenPath), QByteArray());
}

TEST_F(DocSave, ThePlainStreamOfTheCloseQuestionOpensLikeAnActivityFile) {
    const QString folder = Folder("plain");
    auto doc = SmallActivity(*this, folder);
    const QString path = folder + "/Plain.ZKF";
    ASSERT_TRUE(doc->DoSave(path, true));
    EXPECT_EQ(doc->GetPathName(), path);
    EXPECT_FALSE(ReadFileBytes(path).startsWith("PK"));
    doc.reset();

    CZephkoraDoc back(hosts);
    ASSERT_TRUE(back.OnOpenDocument(path));
    ASSERT_EQ(back.m_pWall->GetTileCount(), 2);
    EXPECT_EQ(back.m_pWall->GetTile(1)->m_faceText, QStringLiteral("two"));
    EXPECT_TRUE(messages.isEmpty());

    // Only ".zkf" files open, in any case of the name; others are refused without a message.
    WriteFileBytes(folder + "/other.zip", ReadFileBytes(path));
    CZephkoraDoc refused(hosts);
    EXPECT_FALSE(refused.OnOpenDocument(folder + "/other.zip"));
    EXPECT_FALSE(refused.OnOpenDocument(folder + "/missing.zkf"));
    EXPECT_EQ(messages, QStringList({Named(folder + "/missing.zkf", GetText(139))}));
}

TEST_F(DocSave, DamagedFilesAreReportedAndWhatWasReadOpensAsANewActivity) {
    const QString folder = Folder("d");
    auto doc = SmallActivity(*this, folder);
    const QString plain = folder + "/Plain.zkf";
    ASSERT_TRUE(doc->DoSave(plain, false));
    chosenPath = folder + "/Packed.zkf";
    doc->OnFileSaveAs();
    doc.reset();

    // A stream cut short: what was read opens as a new activity, not as the file.
    const QByteArray bytes = ReadFileBytes(plain);
    WriteFileBytes(folder + "/Cut.zkf", bytes.left(bytes.size() / 2));
    {
        messages.clear();
        CZephkoraDoc cut(hosts);
        ASSERT_TRUE(cut.OnOpenDocument(folder + "/Cut.zkf"));
        cut.SetPathName(folder + "/Cut.zkf"); // as the framework does after an open
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].startsWith(Named(folder + "/Cut.zkf", GetText(139)) + "\r\n") &&
                    SaysDamaged(messages[0]))
            << messages[0].toStdString();
        EXPECT_GE(cut.GetPageCount(), 1);
        EXPECT_TRUE(cut.WasOpenedPartly());
        EXPECT_NE(cut.GetPathName(), folder + "/Cut.zkf");
        EXPECT_TRUE(cut.GetTitle().startsWith(GetText(147))) << cut.GetTitle().toStdString();
        dialogs.clear();
        chosenPath.clear();
        cut.OnFileSave();
        EXPECT_EQ(dialogs.size(), 1) << "Save asks where instead of overwriting the damaged file";
        EXPECT_EQ(ReadFileBytes(folder + "/Cut.zkf"), bytes.left(bytes.size() / 2));
    }

    // An archive that cannot be unpacked is damaged, not a plain stream.
    QByteArray zip = ReadFileBytes(folder + "/Packed.zkf");
    ASSERT_TRUE(zip.startsWith("PK"));
    for (int i = 100; i < 140; ++i)
        zip[i] = char(zip[i] ^ 0x5A);
    WriteFileBytes(folder + "/Broken.zkf", zip);
    {
        messages.clear();
        CZephkoraDoc broken(hosts);
        EXPECT_FALSE(broken.OnOpenDocument(folder + "/Broken.zkf"));
        ASSERT_EQ(messages.size(), 1) << messages.join('|').toStdString();
        // The teacher reads the damage in words; what the unpacker said goes to the log.
        EXPECT_EQ(messages[0], Named(folder + "/Broken.zkf", GetText(139)) + "\r\n" + GetText(1948));
        EXPECT_TRUE(Log().contains("unpack failed: ")) << Log().toStdString();
    }

    // A stream of another program version: text 138 under the file's name, and nothing opens.
    {
        QByteArray other;
        QBuffer buffer(&other);
        buffer.open(QIODevice::WriteOnly);
        CArchive ar(&buffer, CArchive::store);
        ar.WriteString(QStringLiteral("ZEPHKORADATA007"));
        ar.WriteInt(0);
        WriteFileBytes(folder + "/Old.zkf", other);
        messages.clear();
        CZephkoraDoc old(hosts);
        EXPECT_FALSE(old.OnOpenDocument(folder + "/Old.zkf"));
        EXPECT_EQ(messages, QStringList({Named(folder + "/Old.zkf", GetText(138))}));
        EXPECT_EQ(ReadFileBytes(folder + "/Old.zkf"), other);
    }

    // Another program's file (a picture renamed) is said to be no activity, not a newer one, and
    // nothing opens.
    {
        QByteArray picture("\x89PNG\r\n\x1a\n", 8);
        std::mt19937 noise(11);
        for (int i = 0; i < 600; ++i)
            picture.append(char(noise() & 0xFF));
        WriteFileBytes(folder + "/Picture.zkf", picture);
        messages.clear();
        CZephkoraDoc other(hosts);
        EXPECT_FALSE(other.OnOpenDocument(folder + "/Picture.zkf"));
        EXPECT_EQ(messages,
                  QStringList({GetText(1949).arg(QDir::toNativeSeparators(folder + "/Picture.zkf"))}));
        EXPECT_EQ(ReadFileBytes(folder + "/Picture.zkf"), picture);
    }
}

} // namespace
