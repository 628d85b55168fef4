// The activity view on a scaled screen: the test program runs itself again with the screen scaled
// by 2 (QT_SCALE_FACTOR), and there the view's surface and the page hold the screen's device pixels.

#include "ViewTestSupport.h"

#include "support/HangLimit.h"
#include "wall/SketchArea.h"
#include "wall/SketchObject.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

namespace {

constexpr char kScaledRun[] = "ZK_TEST_SCALED_SCREEN";

// 2 x 2 blocks of device pixels whose four pixels are not all alike (none in a picture drawn at
// ratio 1 and blown up).
int FineBlocks(const QImage& image) {
    int n = 0;
    for (int y = 0; y + 1 < image.height(); y += 2)
        for (int x = 0; x + 1 < image.width(); x += 2) {
            const QRgb a = image.pixel(x, y);
            if (image.pixel(x + 1, y) != a || image.pixel(x, y + 1) != a || image.pixel(x + 1, y + 1) != a)
                ++n;
        }
    return n;
}

} // namespace

TEST(ActivityViewPixelRatio, OnAScreenScaledByTwoThePageIsDrawnWithTheScreensPixels) {
    if (qEnvironmentVariableIsEmpty(kScaledRun)) {
        // This program again, only this test, on a screen scaled by 2.
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2"));
        env.insert(QString::fromLatin1(kScaledRun), QStringLiteral("1"));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=ActivityViewPixelRatio.*")});
        ASSERT_TRUE(child.waitForFinished(HangLimitMs()));
        const QByteArray output = child.readAll();
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
        EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
        EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
        return;
    }

    ViewFixture f(true);
    f.app.OnFileNew();
    auto* doc = dynamic_cast<CZephkoraDoc*>(f.frame->GetActiveDocument());
    ASSERT_NE(doc, nullptr);
    CZephkoraView* view = f.ViewOf(doc);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->devicePixelRatio(), 2.0);
    FillSamplePage(*doc->m_pWall);
    auto ellipse = std::make_unique<CSketchEllipse>(doc->m_pWall->m_sketch.get(), 40.0f, 300.0f);
    ellipse->Resize(300, 420);
    ellipse->SetFillColour(0x0000FF);
    ellipse->RecalcBounds();
    doc->m_pWall->m_sketch->AddObject(std::move(ellipse));
    doc->UpdateStatus();
    view->RedrawNow();
    ASSERT_TRUE(PumpUntil([&] { return !doc->m_rcWall.IsRectEmpty() && doc->m_bRelaid == 0; }));
    view->RedrawNow();

    const QImage& surface = view->Surface();
    const CRect client = view->GetClientRect();
    EXPECT_EQ(surface.devicePixelRatio(), 2.0);
    EXPECT_EQ(surface.size(), QSize(client.Width() * 2, client.Height() * 2));
    EXPECT_EQ(doc->m_pWall->m_wallBuffer.size(), surface.size());
    // The page in its colours, laid out in logical pixels.
    EXPECT_EQ(surface.pixelColor(2 * (client.Width() - 10), 2 * (client.Height() - 10)),
              QColor(240, 240, 200));
    const CRect r = doc->m_pWall->GetTile(0)->m_rect;
    EXPECT_EQ(r.left, client.Width() / 8);
    EXPECT_TRUE(Near(surface.pixelColor(2 * r.CenterPoint().x, 2 * (r.bottom - 12)), QColor(200, 40, 40)));
    // Slanted edges and letters at the screen's own resolution.
    EXPECT_GT(FineBlocks(surface), 300);
    // What reaches the window is the surface itself.
    const QImage shown = view->grab().toImage();
    EXPECT_EQ(shown.size(), surface.size());
    EXPECT_EQ(shown.pixel(2 * r.CenterPoint().x, 2 * (r.bottom - 12)),
              surface.pixel(2 * r.CenterPoint().x, 2 * (r.bottom - 12)));
}
