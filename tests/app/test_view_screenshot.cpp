#include "ViewTestSupport.h"

#include "platform/framework/FileDialog.h"

#include <QDir>

// The main window with a sample activity made here, saved with the document's own save and opened
// again through the application, as the teacher sees it.
TEST(ActivityViewScreenshot, TheMainWindowShowsAnOpenedActivitysTiles) {
    ViewFixture f(true);
    const QString path = f.sandbox.Path() + "/sample.zkf";
    {
        CZephkoraDoc doc(f.Hosts());
        FillSamplePage(*doc.m_pWall);
        CFileDialog::SetHandler([path](CFileDialog& dialog) {
            dialog.SetChosenPath(path);
            return true;
        });
        doc.OnFileSaveAs();
        CFileDialog::SetHandler({});
        ASSERT_FALSE(doc.IsModified());
    }
    auto* doc = dynamic_cast<CZephkoraDoc*>(f.app.OpenActivity(path));
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->GetWall()->GetTileCount(), 3);
    auto* view = f.ViewOf(doc);
    ASSERT_NE(view, nullptr);
    // Laid out at the first paint and once more at the next sequence tick.
    ASSERT_TRUE(PumpUntil([&] { return view->m_bActive == 1 && doc->m_bRelaid == 0; }));

    const QImage shot = f.frame->grab().toImage();
    const QString outDir = QDir::current().filePath("test-output");
    QDir().mkpath(outDir);
    ASSERT_TRUE(shot.save(outDir + "/activity_window.png"));

    const auto at = [&](int x, int y) { return shot.pixelColor(view->mapTo(f.frame, QPoint(x, y))); };
    const CRect client = view->GetClientRect();
    // Tile faces (their lower part, below the text) in their own colours, the page around them.
    for (int i = 0; i < 3; ++i) {
        const CRect r = doc->GetWall()->GetTile(i)->m_rect;
        EXPECT_EQ(r.left, client.Width() * (1 + 2 * i) / 8);
        const QColor face = at(r.CenterPoint().x, r.bottom - 12);
        EXPECT_TRUE(Near(face, QColor(200, 40 + 80 * i, 40)))
            << "tile " << i << ": " << face.name().toStdString();
    }
    EXPECT_EQ(at(client.Width() - 10, client.Height() - 10), QColor(240, 240, 200));
    EXPECT_EQ(at(5, 5), QColor(240, 240, 200));
}
