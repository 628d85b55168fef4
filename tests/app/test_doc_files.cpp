// Activity files on disk through the document's own open and save: what a failed or cut-short save
// leaves, long paths, the untitled name of another language, files that ask for too much, damaged
// counts after the walls, and picture references that the program may not open.

#include "DocTestSupport.h"

#include "document/ActivityStream.h"
#include "document/Archive.h"
#include "document/Compress.h"
#include "document/WallRecord.h"
#include "document/WizardSettingsRecord.h"
#include "platform/framework/RecentFileList.h"

#include <QBuffer>
#include <QFileInfo>
#include <QtEndian>
#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <unistd.h>

namespace {

using DocFiles = DocTest;

QByteArray Stored(const std::function<void(CArchive&)>& write) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    CArchive ar(&buffer, CArchive::store);
    write(ar);
    return bytes;
}

// The header of the newest layout, up to and including the wall count.
QByteArray Header(int32_t media, int32_t walls) {
    return Stored([&](CArchive& ar) {
        ar.WriteString(kActivityTag);
        ar.WriteString(QStringLiteral("Crafted"));
        ar.WriteString(QStringLiteral("1"));
        ar.WriteInt(1);
        ar.WriteInt(media);
        ar.WriteInt(walls);
    });
}

// The shortest wall record: a 1 x 1 grid without tiles, title, picture, drawing or font name.
QByteArray SmallestWall() {
    return Stored([](CArchive& ar) {
        for (int32_t value : {-1, 1, 1, 0}) // type, rows, columns, tiles
            ar.WriteInt(value);
        ar.WriteByte(0);  // gradient
        ar.WriteInt(0);   // grid
        ar.WriteRgba({}); // colour
        ar.WriteInt(0);   // wall value
        ar.WriteByte(0);  // title: an empty 8-bit string
        ar.WriteInt(0);   // picture: mode
        ar.WriteByte(0);  // picture: name
        ar.WriteRect(CRect());
        ar.WriteInt(0);  // drawing objects
        ar.WriteInt(0);  // highlighter strokes
        ar.WriteByte(0); // tile style: font name
        ar.WriteInt(0);  // font size
        for (int i = 0; i < 4; ++i)
            ar.WriteByte(0); // shape, border, fill styles
        for (int i = 0; i < 6 + 4; ++i)
            ar.WriteInt(0); // colours, kept values
        ar.WriteByte(0);
        ar.WriteInt(0);  // wall colour
        ar.WriteByte(0); // wall gradient
    });
}

// Random bytes that no compression can shrink.
QByteArray Noise(int size, quint32 seed) {
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator random(seed);
    for (char& b : bytes)
        b = char(random.generate() & 0xFF);
    return bytes;
}

void SetRecentList(CZephkoraApp& app) {
    app.SetRecentFileList(std::make_unique<CRecentFileList>(0, QStringLiteral("Recent File List"),
                                                            QStringLiteral("File%d"), 7));
}

QStringList RecentEntries(CZephkoraApp& app) {
    return app.GetRecentFileList()->Entries();
}

// Runs a save with writes limited to limit bytes per file; a write past it fails (the signal
// that would end the process is ignored, as it is for the super-user too).
template <typename Save> void WithFileSizeLimit(rlim_t limit, Save save) {
    struct rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    auto* previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = limit;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    save();
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
}

TEST_F(DocFiles, SaveOfAnUntitledActivityAsksWhereInGermanToo) {
    app->SetLanguage(QStringLiteral("deu"));
    ASSERT_TRUE(app->LoadLanguage());
    ASSERT_EQ(GetText(147), QStringLiteral("Unbenannt")) << "a word longer than eight letters";

    auto doc = std::make_unique<CZephkoraDoc>(hosts);
    ASSERT_TRUE(doc->OnNewDocument());
    const QString path = doc->GetPathName();
    EXPECT_TRUE(QFileInfo(path).fileName().startsWith(QStringLiteral("Unbenannt"))) << path.toStdString();
    doc->OnFileSave();
    ASSERT_EQ(dialogs.size(), 1) << "Save asks where an untitled activity goes";
    EXPECT_FALSE(QFileInfo::exists(path)) << "nothing is written under the untitled name";

    // A name that only begins like the untitled word is a real name.
    chosenPath = Folder("de") + "/Unbenann.zkf";
    doc->OnFileSaveAs();
    ASSERT_TRUE(QFileInfo::exists(chosenPath));
    dialogs.clear();
    doc->OnFileSave();
    EXPECT_TRUE(dialogs.isEmpty());
}

TEST_F(DocFiles, AFailedSaveAsLeavesPathTitleRecentListAndSharingAsTheyWere) {
    SetRecentList(*app);
    const QString folder = Folder("keep");
    auto doc = std::make_unique<CZephkoraDoc>(hosts);
    ASSERT_TRUE(doc->OnNewDocument());
    doc->m_pWall->AddTile(0, 0, 2, 2)->m_faceText = QStringLiteral("kept");
    chosenPath = folder + "/Keep.zkf";
    doc->OnFileSaveAs();
    ASSERT_TRUE(QFileInfo::exists(chosenPath)) << messages.join('|').toStdString();
    ASSERT_EQ(doc->m_bShareDenied, 1);
    const QString path = doc->GetPathName();
    const QString title = doc->GetTitle();
    const QString storedTitle = doc->m_strTitle;
    const QStringList recent = RecentEntries(*app);
    const QByteArray bytes = ReadFileBytes(path);

    // A folder that cannot hold files: its place is taken by a plain file (the super-user cannot
    // write there either).
    WriteFileBytes(folder + "/NotAFolder", "x");
    host.allowSharing = true; // the teacher would allow sharing under the new name
    doc->SetModifiedFlag(true);
    QStringList targets = {folder + "/NotAFolder/New.zkf", folder + "/NotAFolder/Other"};
    // A folder without write permission, where permissions hold (not for the super-user).
    const QString locked = Folder("locked");
    if (geteuid() != 0 && QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner))
        targets.append(locked + "/New.zkf");
    for (const QString& target : targets) {
        messages.clear();
        chosenPath = target;
        doc->OnFileSaveAs();
        ASSERT_FALSE(messages.isEmpty());
        EXPECT_TRUE(messages.last().startsWith(GetText(140))) << messages.last().toStdString();
        EXPECT_EQ(doc->GetPathName(), path);
        EXPECT_EQ(doc->GetTitle(), title);
        EXPECT_EQ(doc->m_strTitle, storedTitle);
        EXPECT_EQ(doc->m_bShareDenied, 1);
        EXPECT_EQ(RecentEntries(*app), recent);
        EXPECT_TRUE(doc->IsModified());
        EXPECT_EQ(ReadFileBytes(path), bytes);
    }

    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    // Save goes on to the file the activity came from.
    dialogs.clear();
    doc->OnFileSave();
    EXPECT_TRUE(dialogs.isEmpty());
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(doc->GetPathName(), path);
}

TEST_F(DocFiles, ASaveCutShortWhilePackingKeepsThePreviousFile) {
    // An activity whose stream is almost all noise (a custom sound), so that the packed file is
    // longer than the stream: a size limit between the two lets "raw.dat" through and cuts the
    // packing.
    const QString folder = Folder("cut");
    const QString sound = folder + "/noise.wav";
    QByteArray wave = WaveBytes(1500000, 0);
    const QByteArray noise = Noise(3000000, 7);
    wave.replace(wave.size() - noise.size(), noise.size(), noise);
    WriteFileBytes(sound, wave);
    auto doc = std::make_unique<CZephkoraDoc>(hosts);
    ASSERT_TRUE(doc->OnNewDocument());
    tile* t = doc->m_pWall->AddTile(0, 0, 2, 2);
    t->m_faceText = QStringLiteral("before");
    t->m_markSound = BYTE(doc->ImportSoundFile(sound));
    ASSERT_EQ(t->m_markSound, 100);
    chosenPath = folder + "/Keep.zkf";
    doc->OnFileSaveAs();
    ASSERT_TRUE(QFileInfo::exists(chosenPath)) << messages.join('|').toStdString();
    const QByteArray saved = ReadFileBytes(chosenPath);
    const qint64 raw = QFileInfo(doc->m_strTempFolder + "raw.dat").size();
    ASSERT_GT(saved.size(), raw + 100) << "the packed file must be the longer one for this test";

    // A change that keeps the stream's length, so that the limit falls where it did.
    doc->PushTextUndo(t);
    t->m_faceText = QStringLiteral("after!");
    doc->SetModifiedFlag(true);
    messages.clear();
    WithFileSizeLimit(rlim_t(raw + (saved.size() - raw) / 2), [&] { doc->OnFileSave(); });
    EXPECT_EQ(QFileInfo(doc->m_strTempFolder + "raw.dat").size(), raw)
        << "the stream itself was written whole";
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_TRUE(messages.last().startsWith(GetText(140))) << messages.last().toStdString();
    EXPECT_EQ(ReadFileBytes(chosenPath), saved) << "the previous file is byte for byte as it was";
    EXPECT_TRUE(doc->IsModified());
    EXPECT_GT(doc->GetUndoCount(), 0);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name), QStringList({"Keep.zkf", "noise.wav"}))
        << "no part of the cut archive is left beside it";

    // Without the limit the same save goes through.
    messages.clear();
    doc->OnFileSave();
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    EXPECT_NE(ReadFileBytes(chosenPath), saved);
    CZephkoraDoc back(hosts);
    ASSERT_TRUE(back.OnOpenDocument(chosenPath));
    EXPECT_EQ(back.m_pWall->GetTile(0)->m_faceText, QStringLiteral("after!"));
}

// The other way round: the packing of the stream goes through, but "raw.dat" does not take the
// whole stream. The activity file is not replaced by the packing of an incomplete scratch copy.
TEST_F(DocFiles, AScratchCopyThatIsNotWrittenWholeKeepsThePreviousFile) {
    const QString folder = Folder("scratch");
    auto doc = std::make_unique<CZephkoraDoc>(hosts);
    ASSERT_TRUE(doc->OnNewDocument());
    // A stream of several megabytes that packs into a few kilobytes.
    tile* t = doc->m_pWall->AddTile(0, 0, 2, 2);
    t->m_faceText = QStringLiteral("before");
    t->m_markedText = QString(1500000, QChar(u'x'));
    chosenPath = folder + "/Keep.zkf";
    doc->OnFileSaveAs();
    ASSERT_TRUE(QFileInfo::exists(chosenPath)) << messages.join('|').toStdString();
    const QByteArray saved = ReadFileBytes(chosenPath);
    const QString scratch = doc->m_strTempFolder + "raw.dat";
    const qint64 raw = QFileInfo(scratch).size();
    ASSERT_GT(raw, 2 * CArchive::kBlockBytes);
    ASSERT_LT(saved.size(), raw / 100);

    struct Case {
        const char* name;
        std::function<void()> save;
    };
    const std::vector<Case> cases = {
        {"cut short by a size limit",
         [&] { WithFileSizeLimit(rlim_t(raw / 2), [&] { doc->OnFileSave(); }); }},
        {"its place taken by a folder",
         [&] {
             ASSERT_TRUE(QFile::remove(scratch));
             ASSERT_TRUE(QDir().mkdir(scratch));
             doc->OnFileSave();
             ASSERT_TRUE(QDir().rmdir(scratch));
         }},
    };
    for (const Case& c : cases) {
        doc->PushTextUndo(t);
        t->m_faceText = QStringLiteral("after");
        doc->SetModifiedFlag(true);
        messages.clear();
        c.save();
        ASSERT_FALSE(messages.isEmpty()) << c.name;
        EXPECT_TRUE(messages.last().startsWith(GetText(140)) && messages.last().contains("raw.dat"))
            << c.name << ": " << messages.join('|').toStdString();
        EXPECT_TRUE(ReadFileBytes(chosenPath) == saved) << c.name << ": the previous file is as it was";
        EXPECT_TRUE(doc->IsModified()) << c.name;
        EXPECT_GT(doc->GetUndoCount(), 0) << c.name;
        EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList({"Keep.zkf"}))
            << c.name << ": no part of the archive is left beside it";
    }

    messages.clear();
    doc->OnFileSave();
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    CZephkoraDoc back(hosts);
    ASSERT_TRUE(back.OnOpenDocument(chosenPath));
    EXPECT_EQ(back.m_pWall->GetTile(0)->m_faceText, QStringLiteral("after"));
    EXPECT_EQ(back.m_pWall->GetTile(0)->m_markedText.size(), 1500000);
}

TEST_F(DocFiles, APictureCopyThatCannotBeWrittenFailsTheSave) {
    const QString folder = Folder("copy");
    auto doc = std::make_unique<CZephkoraDoc>(hosts);
    ASSERT_TRUE(doc->OnNewDocument());
    tile* t = doc->m_pWall->AddTile(0, 0, 2, 2);
    ASSERT_TRUE(t->m_facePicture.LoadFile(WritePicture(folder + "/small.png", 40, 30, false, "PNG")));
    chosenPath = folder + "/Keep.zkf";
    doc->OnFileSaveAs();
    ASSERT_TRUE(QFileInfo::exists(chosenPath)) << messages.join('|').toStdString();
    const QByteArray saved = ReadFileBytes(chosenPath);

    // The picture is there, but its copy for the save cannot be made: the place of the copy is
    // taken by a folder.
    const QString copy = doc->m_strTempFolder + "~zk0.sav";
    ASSERT_TRUE(QFile::remove(copy));
    ASSERT_TRUE(QDir().mkdir(copy));
    doc->PushTextUndo(t);
    t->m_faceText = QStringLiteral("changed");
    doc->SetModifiedFlag(true);
    messages.clear();
    doc->OnFileSave();
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_TRUE(messages.last().startsWith(GetText(140))) << messages.join('|').toStdString();
    EXPECT_EQ(ReadFileBytes(chosenPath), saved) << "the activity is not replaced by one without its picture";
    EXPECT_TRUE(doc->IsModified());
    EXPECT_GT(doc->GetUndoCount(), 0);
    EXPECT_TRUE(t->m_facePicture.IsLoaded());

    QDir(copy).removeRecursively();
    messages.clear();
    doc->OnFileSave();
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(DocFiles, ALongPathIsSavedAndReopenedWhereItWas) {
    QString folder = Folder("long");
    while (folder.size() < 290)
        folder += '/' + QString(60, u'd');
    QDir().mkpath(folder);
    const QString path = folder + "/Long activity.zkf";
    ASSERT_GE(path.size(), 300);

    auto doc = std::make_unique<CZephkoraDoc>(hosts);
    ASSERT_TRUE(doc->OnNewDocument());
    tile* t = doc->m_pWall->AddTile(0, 0, 2, 2);
    t->m_faceText = QStringLiteral("first");
    chosenPath = path;
    doc->OnFileSaveAs();
    ASSERT_TRUE(QFileInfo::exists(path)) << messages.join('|').toStdString();
    EXPECT_EQ(doc->GetPathName(), path);
    doc.reset();

    auto back = std::make_unique<CZephkoraDoc>(hosts);
    ASSERT_TRUE(back->OnOpenDocument(path));
    back->SetPathName(path); // as the framework does after an open
    EXPECT_EQ(back->GetPathName(), path);
    EXPECT_EQ(back->GetTitle(), QStringLiteral("Long activity"));
    back->m_pWall->GetTile(0)->m_faceText = QStringLiteral("second");
    dialogs.clear();
    back->OnFileSave();
    EXPECT_TRUE(dialogs.isEmpty());
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    back.reset();

    CZephkoraDoc third(hosts);
    ASSERT_TRUE(third.OnOpenDocument(path));
    EXPECT_EQ(third.m_pWall->GetTile(0)->m_faceText, QStringLiteral("second"));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList({"Long activity.zkf"}));
}

TEST_F(DocFiles, ASmallFileCannotAskForAHundredThousandPages) {
    // A packed file of a few dozen kilobytes whose stream holds 100,000 real (empty) wall
    // records: the stream is long enough for them, but they would take gigabytes in memory.
    const QString folder = Folder("big");
    const QByteArray wall = SmallestWall();
    const QByteArray wizard = Stored([](CArchive& ar) { WriteWizardSettings(ar, CWizardSettings()); });
    QByteArray stream = Header(0, 100000) + wizard;
    for (int i = 0; i < 100000; ++i)
        stream += wall;
    WriteFileBytes(folder + "/raw.dat", stream);
    const QString path = folder + "/Pages.zkf";
    ASSERT_TRUE(MyCompress().Compress(folder + "/raw.dat", path));
    ASSERT_LT(QFileInfo(path).size(), 40 * 1024);

    // Nothing but the header was read: no page stays open in the file's place.
    auto doc = std::make_unique<CZephkoraDoc>(hosts);
    ASSERT_FALSE(doc->OnOpenDocument(path));
    ASSERT_EQ(messages.size(), 1) << messages.join('|').toStdString();
    // The count is refused in words; the loader's own reason, naming it, goes to the log.
    EXPECT_EQ(messages[0], Named(path, GetText(139)) + "\r\n" + GetText(1946));
    EXPECT_TRUE(Log().contains("100000 pages")) << Log().toStdString();

    // The same claim with a stream too short for it stops at the header too.
    messages.clear();
    WriteFileBytes(folder + "/Short.zkf", Header(0, 100000) + wizard + wall + wall);
    CZephkoraDoc shortDoc(hosts);
    ASSERT_FALSE(shortDoc.OnOpenDocument(folder + "/Short.zkf"));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(Named(folder + "/Short.zkf", GetText(139)) + "\r\n") &&
                SaysDamaged(messages[0]))
        << messages[0].toStdString();
}

TEST_F(DocFiles, ADamagedCountAfterTheWallsKeepsTheWalls) {
    const QString folder = Folder("counts");
    auto doc = std::make_unique<CZephkoraDoc>(hosts);
    ASSERT_TRUE(doc->OnNewDocument());
    tile* t = doc->m_pWall->AddTile(0, 0, 2, 2);
    t->m_faceText = QStringLiteral("page one");
    ASSERT_TRUE(t->m_facePicture.LoadFile(WritePicture(folder + "/small.png", 40, 30, false, "PNG")));
    doc->m_pages.push_back(std::make_unique<CWall>(doc->m_strTempFolder));
    doc->GetPage(1)->AddTile(1, 1, 2, 2)->m_faceText = QStringLiteral("page two");
    const QString plain = folder + "/Plain.zkf";
    ASSERT_TRUE(doc->DoSave(plain, false));
    const QString title = doc->m_strTitle;
    const QString activityId = doc->m_strActivityId;
    doc.reset();
    const QByteArray bytes = ReadFileBytes(plain);
    // The media count follows the tag, the title, the activity id and the sharing value.
    const qsizetype mediaAt = Stored([&](CArchive& ar) {
                                  ar.WriteString(kActivityTag);
                                  ar.WriteString(title);
                                  ar.WriteString(activityId);
                                  ar.WriteInt(0);
                              }).size();
    const qint64 pictureBytes = QFileInfo(folder + "/small.png").size();
    const qsizetype lengthAt = bytes.size() - pictureBytes - 4; // the one media block's length
    ASSERT_EQ(qFromLittleEndian<int32_t>(bytes.constData() + mediaAt), 1);
    ASSERT_EQ(qFromLittleEndian<int32_t>(bytes.constData() + lengthAt), pictureBytes);

    const struct {
        const char* what;
        qsizetype at;
        int32_t value;
    } cases[] = {
        {"media count far above the limit", mediaAt, 0x7FFFFFFF},
        {"negative media count", mediaAt, -4},
        {"media count beyond the stream's end", mediaAt, 900000},
        {"media block longer than the buffer", lengthAt, 6000000},
        {"media block longer than the stream", lengthAt, 4000000},
        {"negative media block length", lengthAt, -1},
    };
    for (const auto& c : cases) {
        QByteArray damaged = bytes;
        qToLittleEndian<int32_t>(c.value, damaged.data() + c.at);
        const QString path = folder + "/Damaged.zkf";
        WriteFileBytes(path, damaged);
        messages.clear();
        CZephkoraDoc back(hosts);
        ASSERT_TRUE(back.OnOpenDocument(path)) << c.what;
        back.SetPathName(path);
        ASSERT_EQ(messages.size(), 1) << c.what;
        EXPECT_TRUE(messages[0].startsWith(Named(path, GetText(139)) + "\r\n") && SaysDamaged(messages[0]))
            << c.what;
        ASSERT_EQ(back.GetPageCount(), 2) << c.what;
        ASSERT_EQ(back.GetPage(0)->GetTileCount(), 1) << c.what;
        EXPECT_EQ(back.GetPage(0)->GetTile(0)->m_faceText, QStringLiteral("page one")) << c.what;
        EXPECT_EQ(back.GetPage(1)->GetTile(0)->m_faceText, QStringLiteral("page two")) << c.what;
        EXPECT_TRUE(back.WasOpenedPartly()) << c.what;
        EXPECT_NE(back.GetPathName(), path) << c.what;
    }
}

TEST_F(DocFiles, PictureReferencesKeepWhatTheFileHoldsThroughOpenAndSave) {
    const QString folder = Folder("refs");
    // A picture elsewhere on this computer that a received file names: never read into the
    // activity, never shown.
    const QString secret = WritePicture(folder + "/secret.png", 30, 20, true, "PNG");
    const QString ownPicture = WritePicture(folder + "/own.png", 30, 20, false, "PNG");

    // The file as another computer wrote it: names and modes this program would not make.
    ActivityContent content;
    content.activityId = "1";
    auto wall = std::make_unique<CWall>(folder + '/');
    tile* a = wall->AddTile(0, 0, 2, 2);
    tile* b = wall->AddTile(2, 0, 2, 2);
    content.pages.push_back(std::move(wall));
    struct Foreign : ActivityStreamHost {
        using ActivityStreamHost::ActivityStreamHost;
        QString secret, own;
        int CollectMedia(ActivityContent& c) override {
            tile* a = c.pages[0]->GetTile(0);
            tile* b = c.pages[0]->GetTile(1);
            c.pages[0]->m_background.SetAspectMode(3);
            c.pages[0]->m_background.SetFile("C:\\Pictures\\board.jpg");
            a->m_facePicture.SetAspectMode(2);
            a->m_facePicture.SetFile(secret);
            a->m_markedPicture.SetAspectMode(0);
            a->m_markedPicture.SetFile("~zk0.dat"); // a name without a picture
            a->m_coverPicture.SetAspectMode(7);
            a->m_coverPicture.SetFile("../../cover.png");
            b->m_facePicture.SetAspectMode(4);
            b->m_facePicture.SetFile("~zk0.dat");
            c.media = {own};
            return 1;
        }
    } foreign(folder + '/');
    foreign.secret = secret;
    foreign.own = ownPicture;
    (void)a;
    (void)b;
    const QString path = folder + "/Received.zkf";
    WriteFileBytes(path, Stored([&](CArchive& ar) { WriteActivity(ar, content, foreign); }));

    const auto expectReferences = [&](CZephkoraDoc& d, const char* when) {
        CWall* w = d.m_pWall;
        EXPECT_EQ(w->m_background.GetFileName(), QStringLiteral("C:\\Pictures\\board.jpg")) << when;
        EXPECT_EQ(w->m_background.GetAspectMode(), 3) << when;
        const tile* ta = w->GetTile(0);
        EXPECT_EQ(ta->m_facePicture.GetFileName(), secret) << when;
        EXPECT_EQ(ta->m_facePicture.GetAspectMode(), 2) << when;
        EXPECT_FALSE(ta->m_facePicture.IsLoaded()) << when;
        EXPECT_EQ(ta->m_markedPicture.GetFileName(), QStringLiteral("~zk0.dat")) << when;
        EXPECT_EQ(ta->m_markedPicture.GetAspectMode(), 0) << when;
        EXPECT_EQ(ta->m_coverPicture.GetFileName(), QStringLiteral("../../cover.png")) << when;
        EXPECT_EQ(ta->m_coverPicture.GetAspectMode(), 7) << when;
        const tile* tb = w->GetTile(1);
        EXPECT_EQ(tb->m_facePicture.GetAspectMode(), 4) << when;
    };

    auto doc = std::make_unique<CZephkoraDoc>(hosts);
    ASSERT_TRUE(doc->OnOpenDocument(path));
    doc->SetPathName(path);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    expectReferences(*doc, "after the open");
    // Loading them, as drawing the page does, opens none of the foreign names.
    CWall* w = doc->m_pWall;
    for (CwImage* picture :
         {&w->m_background, &w->GetTile(0)->m_facePicture, &w->GetTile(0)->m_coverPicture}) {
        EXPECT_FALSE(picture->LoadPicture());
        EXPECT_FALSE(picture->IsLoaded());
    }
    expectReferences(*doc, "after loading");

    chosenPath = folder + "/Again.zkf";
    doc->OnFileSaveAs();
    ASSERT_TRUE(QFileInfo::exists(chosenPath)) << messages.join('|').toStdString();
    EXPECT_EQ(doc->m_media.size(), 1) << "only the activity's own picture is stored";
    expectReferences(*doc, "after the save, in memory");
    doc.reset();

    CZephkoraDoc back(hosts);
    ASSERT_TRUE(back.OnOpenDocument(chosenPath));
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    expectReferences(back, "after saving and opening again");
    // The activity's own picture came through with its bytes.
    const CwImage& own = back.m_pWall->GetTile(1)->m_facePicture;
    EXPECT_EQ(ReadFileBytes(back.m_strTempFolder + own.GetFileName()), ReadFileBytes(ownPicture));
    EXPECT_FALSE(QFileInfo::exists(back.m_strTempFolder + "~zk1.dat")) << "no second media file";
}

} // namespace
