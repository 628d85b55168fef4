// The bytes of a saved activity stay exactly those of the reference files kept with the tests:
// the packed activity file and the plain stream of the close question, both for an activity built
// here and for the reference file opened and saved again. The reference files were made by the
// program before its reading and writing were made faster; any change to a record, a length form,
// the media collection or the packing shows here as a byte difference.

#include "DocTestSupport.h"
#include "TestPaths.h"

#include "document/ActivityStream.h"
#include "document/Archive.h"
#include "document/Compress.h"
#include "platform/Random.h"
#include "wall/SketchImage.h"
#include "wizard/WizardSettings.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <random>

namespace {

using SavedBytes = DocTest;

const QString kFixtures = QStringLiteral(ZK_FIXTURES_DIR "/document/");

template <typename Kind>
std::unique_ptr<Kind> MakeStroke(CSketchArea* layer, std::initializer_list<float> xy) {
    auto it = xy.begin();
    auto stroke = std::make_unique<Kind>(layer, it[0], it[1]);
    for (size_t i = 2; i + 1 < xy.size(); i += 2)
        stroke->AddPoint(it[i], it[i + 1]);
    stroke->RecalcBounds();
    return stroke;
}

// Two pages with every kind of record: texts of every length form and outside Latin-1, pictures
// kept as they are and re-encoded, drawings on the wall and on tile sides, a highlight, a custom
// sound and a wizard record.
std::unique_ptr<CZephkoraDoc> ReferenceActivity(DocTest& test, const QString& media) {
    const QString small = WritePicture(media + "/small.png", 120, 90, false, "PNG");
    const QString big = WritePicture(media + "/big.png", 1300, 40, false, "PNG");
    WriteFileBytes(media + "/a.wav", WaveBytes(400, 1000));

    // New walls take a random colour scheme: the same sequence every time.
    CrtSrand(1);
    auto doc = std::make_unique<CZephkoraDoc>(test.hosts);
    EXPECT_TRUE(doc->OnNewDocument());
    doc->m_strActivityId = QStringLiteral("4242");
    doc->m_bShareDenied = 1;
    doc->m_wizard.kind = WizardKind::MatchPairs;
    doc->m_wizard.entryText = QStringLiteral("cat\r\ndog\r\n");
    doc->m_wizard.pairLayout = 3;
    CWall* wall = doc->m_pWall;
    wall->m_extraText = QString(300, QChar(u'\u00e9'));
    tile* a = wall->AddTile(1, 1, 3, 2);
    a->m_faceText = QStringLiteral("Apple \u03b1\u03b2 \u20ac");
    a->m_markedText = QString(70000, QChar(u'x'));
    a->m_coverText = QStringLiteral("Q1");
    a->m_number = 3;
    a->m_link = QStringLiteral("https://example.org/a");
    EXPECT_TRUE(a->m_facePicture.LoadFile(small));
    tile* b = wall->AddTile(5, 1, 3, 2);
    b->m_faceText = QStringLiteral("Pear");
    b->m_noNumber = 1;
    b->m_markSound = 100;
    EXPECT_TRUE(b->m_markedPicture.LoadFile(big));
    AddBox(*wall->m_sketch, 10, 10, 200, 120, 0x0000FF);
    wall->m_sketch->AddObject(MakeStroke<CSketchPen>(wall->m_sketch.get(), {5, 5, 60, 40, 120, 10, 200, 90}));
    wall->m_sketch->AddHighlight(MakeStroke<CSketchHighlight>(wall->m_sketch.get(), {20, 200, 300, 210}));
    AddBox(*a->GetFaceLayer(), 2, 2, 30, 20, 0x00FF00);
    auto picture = std::make_unique<CSketchImage>(a->GetCoverLayer());
    EXPECT_TRUE(picture->LoadImage(small));
    a->GetCoverLayer()->AddObject(std::move(picture));
    EXPECT_EQ(doc->ImportSoundFile(media + "/a.wav"), 100);

    doc->m_pages.push_back(std::make_unique<CWall>(doc->m_strTempFolder));
    CWall* second = doc->GetPage(1);
    second->m_columns = 10;
    second->m_rows = 8;
    EXPECT_TRUE(second->m_background.LoadFile(small));
    for (int i = 0; i < 20; ++i)
        second->AddTile(i % 10, i / 10, 1, 1)->m_faceText = QString::number(i);
    return doc;
}

// An activity whose stream runs to several megabytes: three pages of 40 x 40 word tiles, a text
// of more than a megabyte, two sounds and three pictures of noise stored as their files hold them.
// Its stream is written and packed in many pieces, cut in the middle of texts, tiles and files.
std::unique_ptr<CZephkoraDoc> LargeActivity(DocTest& test, const QString& media) {
    std::mt19937 noise(5);
    const auto noiseWave = [&](const QString& path, int samples) {
        QByteArray wave = WaveBytes(samples, 0);
        for (qsizetype i = 44; i < wave.size(); ++i)
            wave[i] = char(noise() & 0xFF);
        WriteFileBytes(path, wave);
        return path;
    };
    CrtSrand(1);
    auto doc = std::make_unique<CZephkoraDoc>(test.hosts);
    EXPECT_TRUE(doc->OnNewDocument());
    doc->m_strActivityId = QStringLiteral("777");
    doc->m_pages.clear();
    for (int p = 0; p < 3; ++p) {
        auto wall = std::make_unique<CWall>(doc->m_strTempFolder);
        wall->m_columns = 40;
        wall->m_rows = 40;
        EXPECT_TRUE(wall->m_background.LoadFile(
            WritePicture(media + QStringLiteral("/noise%1.bmp").arg(p), 290 + p, 300, true, "BMP")));
        for (int i = 0; i < 1600; ++i) {
            tile* t = wall->AddTile(i / 40, i % 40, 1, 1);
            t->m_faceText = QStringLiteral("word %1 on page %2").arg(i).arg(p + 1);
            t->m_markedText = QString(int(noise() % 40), QChar(u'a' + int(noise() % 26)));
        }
        doc->m_pages.push_back(std::move(wall));
    }
    doc->m_pWall = doc->m_pages.front().get();
    doc->m_nPage = 0;
    doc->GetPage(1)->GetTile(7)->m_markedText = QString(700000, QChar(u'\u0101'));
    EXPECT_EQ(doc->ImportSoundFile(noiseWave(media + "/first.wav", 600001)), 100);
    EXPECT_EQ(doc->ImportSoundFile(noiseWave(media + "/second.wav", 650000)), 101);
    doc->GetPage(2)->GetTile(0)->m_markSound = 100;
    doc->GetPage(2)->GetTile(1)->m_markSound = 101;
    return doc;
}

std::string Fingerprint(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().toStdString();
}

} // namespace

// The packed file and the plain stream of the large activity, and the same after it was opened
// again (its tiles then kept as the file held them) and saved.
TEST_F(SavedBytes, AnActivityOfSeveralMegabytesIsSavedWithTheSameBytesAsBefore) {
    const QString out = Folder("large");
    auto doc = LargeActivity(*this, Folder("media"));
    doc->SetPathName(out + "/large.zkf");
    doc->OnFileSave();
    ASSERT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    ASSERT_TRUE(doc->DoSave(out + "/plain.zkf", false));
    const QByteArray packed = ReadFileBytes(out + "/large.zkf");
    const QByteArray plain = ReadFileBytes(out + "/plain.zkf");
    ASSERT_GT(plain.size(), 5 << 20);
    EXPECT_EQ(Fingerprint(plain), "ae92a78dbc86d6ddeb5172d88497e7991a56cee50d118e17205440ffa6db7aad");
    EXPECT_EQ(Fingerprint(packed), "bad206f9e633e8ad77c256c433c37f9910187a0c526a3519448becf8890f504f");
    // The file is the plain stream packed in one piece, and the scratch copy is that stream.
    WriteFileBytes(out + "/stream.dat", plain);
    ASSERT_TRUE(MyCompress().Compress(out + "/stream.dat", out + "/whole.zkf"));
    EXPECT_TRUE(ReadFileBytes(out + "/whole.zkf") == packed);
    EXPECT_TRUE(ReadFileBytes(doc->m_strTempFolder + "raw.dat") == plain);
    doc.reset();

    auto again = std::make_unique<CZephkoraDoc>(hosts);
    ASSERT_TRUE(again->OnOpenDocument(out + "/large.zkf"));
    again->SetPathName(out + "/large.zkf");
    again->SetModifiedFlag(true);
    again->OnFileSave();
    ASSERT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    EXPECT_FALSE(again->IsModified());
    EXPECT_TRUE(ReadFileBytes(out + "/large.zkf") == packed);
    EXPECT_TRUE(ReadFileBytes(again->m_strTempFolder + "raw.dat") == plain);
    EXPECT_EQ(again->GetPage(1)->GetTile(7)->m_markedText, QString(700000, QChar(u'\u0101')));
}

TEST_F(SavedBytes, AnActivityIsSavedWithTheReferenceBytes) {
    const QString out = Folder("out");
    auto doc = ReferenceActivity(*this, Folder("media"));
    doc->SetPathName(out + "/reference.zkf");
    doc->OnFileSave();
    ASSERT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    EXPECT_EQ(ReadFileBytes(out + "/reference.zkf"), ReadFileBytes(kFixtures + "reference.zkf"));
    // The plain stream of the close question.
    ASSERT_TRUE(doc->DoSave(out + "/plain.zkf", false));
    EXPECT_EQ(ReadFileBytes(out + "/plain.zkf"), ReadFileBytes(kFixtures + "reference_plain.zkf"));
}

// Saved with the pages' tiles made, and with the plain second page's tiles still kept as the file
// held them.
TEST_F(SavedBytes, TheReferenceFileOpensAndSavesBackUnchanged) {
    for (const bool makeTiles : {false, true})
        for (const char* name : {"reference.zkf", "reference_plain.zkf"}) {
            SCOPED_TRACE(makeTiles ? "every tile made" : "tiles made where asked for");
            const QString out = Folder("again");
            const QString path = out + "/reference.zkf";
            WriteFileBytes(path, ReadFileBytes(kFixtures + name));
            auto doc = std::make_unique<CZephkoraDoc>(hosts);
            ASSERT_TRUE(doc->OnOpenDocument(path)) << name;
            doc->SetPathName(path);
            ASSERT_EQ(doc->GetPageCount(), 2) << name;
            EXPECT_EQ(doc->GetPage(0)->GetTile(0)->m_markedText.size(), 70000) << name;
            EXPECT_EQ(doc->GetPage(0)->GetTile(0)->m_link, QStringLiteral("https://example.org/a")) << name;
            EXPECT_EQ(doc->GetPage(1)->GetTileCount(), 20) << name;
            if (makeTiles) {
                EXPECT_EQ(doc->GetPage(1)->GetTile(19)->m_faceText, QStringLiteral("19")) << name;
            }
            doc->OnFileSave();
            ASSERT_TRUE(messages.isEmpty()) << name << ": " << messages.join('|').toStdString();
            EXPECT_EQ(ReadFileBytes(path), ReadFileBytes(kFixtures + "reference.zkf")) << name;
        }
}

// The archive reads a stream held in memory in place, and reads a file through the device; both
// must come to the same result, the same error and the same content for every way a stream can
// be cut short or damaged.
TEST_F(SavedBytes, AStreamReadInMemoryEndsAsTheSameStreamReadFromAFile) {
    const QByteArray whole = ReadFileBytes(kFixtures + "reference_plain.zkf");
    ASSERT_GT(whole.size(), 1000);
    struct Case {
        QString name;
        QByteArray bytes;
    };
    std::vector<Case> cases;
    for (qsizetype cut : {qsizetype(0), qsizetype(3), qsizetype(17), qsizetype(40), qsizetype(400),
                          qsizetype(2000), whole.size() / 2, whole.size() - 9, whole.size() - 1})
        cases.push_back({QStringLiteral("cut at %1").arg(cut), whole.left(cut)});
    for (qsizetype at : {qsizetype(36), qsizetype(60), qsizetype(120), qsizetype(300), whole.size() - 5}) {
        QByteArray damaged = whole;
        damaged[at] = char(0xFF);
        cases.push_back({QStringLiteral("0xFF at %1").arg(at), damaged});
    }
    cases.push_back({QStringLiteral("whole"), whole});

    const QString folder = Folder("streams");
    for (const Case& c : cases) {
        const QString path = folder + "/stream.dat";
        WriteFileBytes(path, c.bytes);
        ActivityStreamHost fileHost(Folder("file") + '/');
        ActivityStreamHost memoryHost(Folder("memory") + '/');
        ActivityContent fromFile;
        ActivityContent fromMemory;

        messages.clear();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        CArchive fileArchive(&file, CArchive::load);
        ASSERT_FALSE(fileArchive.ReadsFromMemory());
        const ActivityLoadResult fileResult = ReadActivity(fileArchive, fromFile, fileHost);
        const QStringList fileMessages = messages;

        messages.clear();
        CArchive memoryArchive{QByteArrayView(c.bytes)};
        ASSERT_TRUE(memoryArchive.ReadsFromMemory());
        const ActivityLoadResult memoryResult = ReadActivity(memoryArchive, fromMemory, memoryHost);

        const std::string name = c.name.toStdString();
        EXPECT_EQ(memoryResult, fileResult) << name;
        EXPECT_EQ(memoryArchive.ErrorKind(), fileArchive.ErrorKind()) << name;
        EXPECT_EQ(memoryArchive.ErrorCause(), fileArchive.ErrorCause()) << name;
        EXPECT_EQ(messages, fileMessages) << name;
        ASSERT_EQ(fromMemory.pages.size(), fromFile.pages.size()) << name;
        for (size_t w = 0; w < fromFile.pages.size(); ++w) {
            const CWall& a = *fromFile.pages[w];
            const CWall& b = *fromMemory.pages[w];
            ASSERT_EQ(b.GetTileCount(), a.GetTileCount()) << name;
            EXPECT_EQ(b.m_extraText, a.m_extraText) << name;
            for (int i = 0; i < a.GetTileCount(); ++i) {
                EXPECT_EQ(b.GetTile(i)->m_faceText, a.GetTile(i)->m_faceText) << name;
                EXPECT_EQ(b.GetTile(i)->m_markedText, a.GetTile(i)->m_markedText) << name;
                EXPECT_EQ(b.GetTile(i)->m_coverText, a.GetTile(i)->m_coverText) << name;
                EXPECT_EQ(b.GetTile(i)->m_link, a.GetTile(i)->m_link) << name;
                EXPECT_EQ(b.GetTile(i)->m_number, a.GetTile(i)->m_number) << name;
                EXPECT_EQ(b.GetTile(i)->m_facePicture.GetFileName(),
                          a.GetTile(i)->m_facePicture.GetFileName())
                    << name;
            }
        }
        // The media files written from the stream in place hold the same bytes.
        for (const QString& media : QDir(fileHost.TempFolder()).entryList(QDir::Files))
            EXPECT_EQ(ReadFileBytes(memoryHost.TempFolder() + media),
                      ReadFileBytes(fileHost.TempFolder() + media))
                << name << " " << media.toStdString();
        EXPECT_EQ(QDir(memoryHost.TempFolder()).entryList(QDir::Files),
                  QDir(fileHost.TempFolder()).entryList(QDir::Files))
            << name;
    }
}

// Unpacking into memory takes the same archives as unpacking into a file, and refuses the same
// damaged ones for the same reason.
TEST_F(SavedBytes, UnpackingIntoMemoryAcceptsAndRefusesWhatUnpackingToAFileDoes) {
    const QByteArray zip = ReadFileBytes(kFixtures + "reference.zkf");
    const QByteArray plain = ReadFileBytes(kFixtures + "reference_plain.zkf");
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    std::vector<Case> cases = {
        {"whole", zip}, {"cut short", zip.left(zip.size() / 2)}, {"empty", QByteArray()}};
    for (int at : {40, 200, 600}) {
        QByteArray damaged = zip;
        damaged[at] = char(damaged[at] ^ 0x5A);
        cases.push_back({"damaged data", damaged});
    }
    const QString folder = Folder("zips");
    for (const Case& c : cases) {
        const QString path = folder + "/in.zkf";
        WriteFileBytes(path, c.bytes);
        QString fileReason;
        QString memoryReason;
        QFile::remove(folder + "/out.dat");
        const bool toFile = MyCompress().Decompress(folder + "/out.dat", path, &fileReason);
        QByteArray unpacked;
        const bool toMemory = MyCompress().DecompressToMemory(path, unpacked, &memoryReason);
        EXPECT_EQ(toMemory, toFile) << c.name;
        EXPECT_EQ(memoryReason, fileReason) << c.name;
        if (toFile) {
            EXPECT_EQ(unpacked, ReadFileBytes(folder + "/out.dat")) << c.name;
            EXPECT_EQ(unpacked, plain) << c.name;
        } else {
            EXPECT_TRUE(unpacked.isEmpty()) << c.name;
        }
    }
}
