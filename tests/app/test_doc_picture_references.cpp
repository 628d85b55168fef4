// Pictures whose files cannot be stored, through the document's Save and Open on real files: a
// file gone missing, a reference with a mode and no name, and a picture whose file went after its
// pixels were read. Save asks nothing, stores no empty media and invents no name.

#include "DocTestSupport.h"

#include <QFileInfo>

namespace {

using DocPictureRefs = DocTest;

struct Reference {
    int mode;
    QString name;
};

Reference Of(const CwImage& picture) {
    return {picture.GetAspectMode(), picture.GetFileName()};
}

QStringList MediaFiles(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral("~zk*.dat")}, QDir::Files, QDir::Name);
}

} // namespace

TEST_F(DocPictureRefs, ReferencesThatCannotBeStoredAreWrittenBackAsReadWithoutAQuestion) {
    const QString media = Folder("media");
    const QString kept = WritePicture(media + "/kept.png", 40, 30, false, "PNG");
    const QString gone = media + "/gone.png";
    const QString read = WritePicture(media + "/read.png", 64, 48, false, "PNG");

    auto doc = std::make_unique<CZephkoraDoc>(hosts);
    ASSERT_TRUE(doc->OnNewDocument());
    CWall* wall = doc->m_pWall;
    tile* a = wall->AddTile(0, 0, 2, 2);
    // A picture whose file is missing: the name and mode are kept, nothing was ever read.
    EXPECT_FALSE(a->m_coverPicture.Load(gone, CwImage::AspectFit));
    ASSERT_TRUE(a->m_coverPicture.HasImage());
    // A mode without a name.
    a->m_markedPicture.SetAspectMode(CwImage::AspectTiled);
    // A picture that is there.
    ASSERT_TRUE(a->m_facePicture.LoadFile(kept));
    // A picture read, then its file deleted.
    tile* b = wall->AddTile(2, 0, 2, 2);
    ASSERT_TRUE(b->m_facePicture.LoadFile(read));
    ASSERT_TRUE(QFile::remove(read));

    chosenPath = Folder("out") + "/Refs.zkf";
    doc->SetModifiedFlag(true);
    doc->OnFileSaveAs();
    ASSERT_TRUE(QFileInfo::exists(chosenPath));
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(doc->m_media.size(), 2) << "the picture there and the one read";
    // In memory the references are as before.
    EXPECT_EQ(Of(a->m_coverPicture).name, gone);
    EXPECT_EQ(Of(a->m_markedPicture).mode, CwImage::AspectTiled);
    EXPECT_TRUE(Of(a->m_markedPicture).name.isEmpty());
    doc.reset();

    // Opened, saved again and opened again: the same references each time.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        auto back = std::make_unique<CZephkoraDoc>(hosts);
        ASSERT_TRUE(back->OnOpenDocument(chosenPath));
        back->SetPathName(chosenPath);
        EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
        const QString folder = back->m_strTempFolder;
        EXPECT_EQ(MediaFiles(folder), (QStringList{"~zk0.dat", "~zk1.dat"}));
        CWall* w = back->GetPage(0);
        ASSERT_EQ(w->GetTileCount(), 2);
        tile* ra = w->GetTile(0);
        EXPECT_EQ(Of(ra->m_coverPicture).mode, CwImage::AspectFit);
        EXPECT_EQ(Of(ra->m_coverPicture).name, gone);
        EXPECT_EQ(Of(ra->m_markedPicture).mode, CwImage::AspectTiled);
        EXPECT_TRUE(Of(ra->m_markedPicture).name.isEmpty());
        EXPECT_EQ(QFileInfo(ra->m_facePicture.GetFileName()).fileName(), QStringLiteral("~zk0.dat"));
        EXPECT_EQ(ReadFileBytes(folder + "~zk0.dat"), ReadFileBytes(kept));
        tile* rb = w->GetTile(1);
        ASSERT_TRUE(rb->m_facePicture.CanDraw());
        EXPECT_EQ(rb->m_facePicture.GetWidth(), 64);

        back->SetModifiedFlag(true);
        back->OnFileSave();
        EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
        EXPECT_FALSE(back->IsModified());
    }
}
