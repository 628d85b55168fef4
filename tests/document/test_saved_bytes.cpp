// The bytes of a saved activity stay exactly those of the reference files kept with the tests:
// the packed activity file and the plain stream of the close question, both for an activity built
// here and for the reference file opened and saved again. The reference files were made by the
// program before its reading and writing were made faster; any change to a record, a length form,
// the media collection or the packing shows here as a byte difference.

#include "DocTestSupport.h"

#include "platform/Random.h"
#include "wall/SketchImage.h"
#include "wizard/WizardSettings.h"

#include <QFileInfo>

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
    auto doc = std::make_unique<CZephkoraDoc>();
    EXPECT_TRUE(doc->OnNewDocument());
    doc->m_strActivityId = QStringLiteral("4242");
    doc->m_bShareDenied = 1;
    doc->m_wizard.kind = 6;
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

} // namespace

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

TEST_F(SavedBytes, TheReferenceFileOpensAndSavesBackUnchanged) {
    for (const char* name : {"reference.zkf", "reference_plain.zkf"}) {
        const QString out = Folder("again");
        const QString path = out + "/reference.zkf";
        WriteFileBytes(path, ReadFileBytes(kFixtures + name));
        auto doc = std::make_unique<CZephkoraDoc>();
        ASSERT_TRUE(doc->OnOpenDocument(path)) << name;
        doc->SetPathName(path);
        ASSERT_EQ(doc->GetPageCount(), 2) << name;
        EXPECT_EQ(doc->GetPage(0)->GetTile(0)->m_markedText.size(), 70000) << name;
        EXPECT_EQ(doc->GetPage(0)->GetTile(0)->m_link, QStringLiteral("https://example.org/a")) << name;
        EXPECT_EQ(doc->GetPage(1)->GetTileCount(), 20) << name;
        doc->OnFileSave();
        ASSERT_TRUE(messages.isEmpty()) << name << ": " << messages.join('|').toStdString();
        EXPECT_EQ(ReadFileBytes(path), ReadFileBytes(kFixtures + "reference.zkf")) << name;
    }
}
