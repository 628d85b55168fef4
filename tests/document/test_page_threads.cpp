// An activity's pages drawn with the walls' threads, through the document's own drawing: a page
// shown afresh has its tiles' texts fitted on the pool's threads while the page's thread draws its
// background and reads the tiles' render flags, and the overview's thumbnails are drawn on the
// pool's threads and announced to the document's thread through Qt's event queue. What comes out
// is what one thread draws. In a ThreadSanitizer build (docs/TESTING.md) these are the tests that
// report a tile field the fitting writes sharing a word the background's drawing reads, and an
// announcement the sanitizer is not told of.

#include "document/ZephkoraDoc.h"
#include "support/TestDocHosts.h"
#include "support/TestSupport.h"
#include "support/WaitForEvent.h"
#include "wall/RenderThreads.h"
#include "wall/Tile.h"
#include "wall/Wall.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

constexpr int kPageColumns = 6;
constexpr int kPageRows = 4;

// A page of tiles of texts of different lengths, none fitted yet. Most show what lies behind
// them (a border, a hidden face: tile::NeedsBackground), so that the background's drawing reads
// their render flags while the fitting runs.
std::unique_ptr<CWall> UnfittedPage(const CZephkoraDoc& doc, int page) {
    auto wall = std::make_unique<CWall>(doc.m_strTempFolder);
    wall->m_columns = kPageColumns;
    wall->m_rows = kPageRows;
    for (int i = 0; i < kPageColumns * kPageRows; ++i) {
        tile* t = wall->AddTile(i % kPageColumns, i / kPageColumns, 1, 1);
        t->m_faceText = QStringLiteral("page %1 tile %2").arg(page).arg(i).repeated(1 + i % 4);
        t->m_markedText = QStringLiteral("answer %1").arg(i);
        if (i % 3 == 0)
            t->m_border = 1;
        else if (i % 3 == 1)
            t->m_shown = 0;
    }
    return wall;
}

class PageThreads : public ::testing::Test {
protected:
    // A document of pages pages (the first shown), made with plain hosts, as without a main window.
    std::unique_ptr<CZephkoraDoc> Activity(int pages) {
        auto doc = std::make_unique<CZephkoraDoc>(m_hosts);
        doc->m_pages.clear();
        for (int p = 0; p < pages; ++p)
            doc->m_pages.push_back(UnfittedPage(*doc, p));
        doc->m_pWall = doc->m_pages.front().get();
        doc->m_nPage = 0;
        return doc;
    }

    // The page shown, drawn by the document as its view asks for it.
    static QImage DrawnPage(CZephkoraDoc& doc) {
        QImage image(1024, 768, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter g(&image);
        doc.DrawPage(g, CRect(0, 0, 1024, 768), CWallDrawContext::Plain());
        return image;
    }

    TestSandbox m_sandbox;
    TestDocHosts m_hosts;
};

} // namespace

TEST_F(PageThreads, APageFittedWhileItsBackgroundIsDrawnComesOutAsFittedAlone) {
    ASSERT_GE(RenderThreads::Count(), 2);
    QImage first;
    // Shown a few times afresh: each time its texts are fitted on the pool's threads beside the
    // background, which reads the tiles' render flags meanwhile.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        const auto doc = Activity(1);
        const QImage shown = DrawnPage(*doc);
        for (const tile* t : doc->m_pWall->Tiles()) {
            ASSERT_TRUE(t->m_fitValid);
            // The same tile fitted alone, here, in the same place.
            tile alone(*t);
            ASSERT_FALSE(alone.m_fitValid);
            alone.m_textRect = t->m_textRect;
            alone.FitText();
            EXPECT_EQ(t->m_faceFitSize, alone.m_faceFitSize) << t->m_faceText.toStdString();
            EXPECT_EQ(t->m_markedFitSize, alone.m_markedFitSize) << t->m_markedText.toStdString();
        }
        if (round == 0)
            first = shown;
        EXPECT_TRUE(shown == first);
    }
}

TEST_F(PageThreads, TheOverviewsThumbnailsArriveOnTheDocumentsThreadAsItDrawsThem) {
    const auto doc = Activity(8);
    QImage overview(900, 600, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter g(&overview);
        doc->DrawThumbnails(g, CRect(0, 0, 900, 600), true, CWallDrawContext::Plain());
    }
    // Each thumbnail but the shown page's is drawn on the pool's threads and handed back through
    // the event loop.
    ASSERT_TRUE(PumpUntil([&] { return doc->ThumbnailsArrived(); }));
    const QSize size = doc->m_pages.front()->GetThumbnailBitmap().size();
    ASSERT_FALSE(size.isEmpty());
    for (int p = 0; p < int(doc->m_pages.size()); ++p) {
        SCOPED_TRACE(p);
        CWall& wall = *doc->m_pages[size_t(p)];
        const QImage arrived = wall.GetThumbnailBitmap();
        EXPECT_EQ(wall.GetThumbnailNumber(), p + 1);
        ASSERT_EQ(arrived.size(), size);
        // The same page's thumbnail drawn here, on the document's thread.
        wall.SetThumbnail(wall.RenderThumbnailPicture(size.width(), size.height(), CWallDrawContext::Plain()),
                          p + 1);
        EXPECT_TRUE(wall.GetThumbnailBitmap() == arrived);
    }
}
