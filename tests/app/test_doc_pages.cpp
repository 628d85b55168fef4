// Pages replaced by the pages of an opened file leave the document nothing that points into the
// walls that went: the tile just made or dragged, the layer being written on, the animations.

#include "DocTestSupport.h"

#include "wall/Animation.h"
#include "wall/SketchArea.h"

#include <QPainter>

namespace {

using DocPages = DocTest;

TEST_F(DocPages, OpeningAFileDropsEveryReferenceIntoTheOldPages) {
    const QString folder = Folder("pages");
    const QString path = folder + "/two.zkf";
    {
        CZephkoraDoc source(hosts);
        ASSERT_TRUE(source.OnNewDocument());
        source.m_pWall->AddTile(0, 0, 2, 2)->m_faceText = QStringLiteral("kept");
        ASSERT_TRUE(source.DoSave(path, true));
    }

    CZephkoraDoc doc(hosts);
    ASSERT_TRUE(doc.OnNewDocument());
    CWall* old = doc.m_pWall;
    tile* t = old->AddTile(1, 1, 2, 2);
    t->m_rect = CRect(10, 10, 60, 60);
    doc.m_pNewTile = t;
    doc.m_pDragTile = t;
    doc.m_pEditLayer = t->GetFaceLayer();
    QImage scratch(100, 100, QImage::Format_ARGB32_Premultiplied);
    QPainter dc(&scratch);
    doc.m_anims.push_back(std::make_unique<CAnimShow>(dc, old, t));

    ASSERT_TRUE(doc.OnOpenDocument(path));
    ASSERT_EQ(doc.GetPageCount(), 1);
    EXPECT_EQ(doc.m_pWall, doc.GetPage(0));
    EXPECT_EQ(doc.m_pWall->GetTile(0)->m_faceText, QStringLiteral("kept"));
    EXPECT_EQ(doc.m_pNewTile, nullptr);
    EXPECT_EQ(doc.m_pDragTile, nullptr);
    EXPECT_EQ(doc.m_pEditLayer, nullptr);
    EXPECT_TRUE(doc.m_anims.empty());
}

} // namespace
