/*
 * Drops pictures, links and text onto a wall and checks where they land and what state they leave.
 * The fixture tests place tiles, paint, call Drop with pixel coordinates, then read the wall, the
 * document and the fixture's counters. Downloads deliver the file named in input.downloadSource;
 * clearing it makes them fail. The drag test checks the landing block before a drop, and the last
 * two tests call the area search and the file check directly.
 */
#include "InputTestSupport.h"

#include "document/DocDrop.h"
#include "wall/SketchImage.h"

namespace {

using Drops = InputTest;

TEST(DropLinks, PictureLinksAreKnownByTheirStartAndEnding) {
    struct Case {
        const char* text;
        bool picture;
        // IsImageLink may rewrite the string it is given; null here means the text must come back
        // unchanged.
        const char* after;
    };
    const Case cases[] = {
        {"image://pictures.example.org/cat.png", true, "http://pictures.example.org/cat.png"},
        {"image://host/path/without/ending", true, "http://host/path/without/ending"},
        {"http://example.org/a/b.JPG", true, nullptr},
        {"http://example.org/a/b.jpeg", true, nullptr},
        {"http://example.org/a/b.gif", true, nullptr},
        {"http://example.org/a/b.bmp", true, nullptr},
        {"https://example.org/a/b.png", true, nullptr},
        {"HTTP://example.org/a/b.JPG", false, nullptr},
        {"http://example.org/a/b.tiff", false, nullptr},
        {"http://example.org/page", false, nullptr},
        {"ftp://example.org/b.png", false, nullptr},
        {"just some words", false, nullptr},
    };
    for (const Case& c : cases) {
        QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(CZephkoraDoc::IsImageLink(text), c.picture) << c.text;
        EXPECT_EQ(text, QString::fromLatin1(c.after ? c.after : c.text));
    }
}

TEST_F(Drops, APictureDroppedOnTheFreePageFloatsCentredAndScaledDown) {
    Paint();
    struct Case {
        int width, height;
        int shownWidth, shownHeight;
    };
    // The longer side is limited to 640 with the proportions kept, and nothing is enlarged: 1280 x
    // 960 is halved, 400 x 1600 is multiplied by 0.4 to 160 x 640, and 300 x 200 stays.
    const Case cases[] = {{1280, 960, 640, 480}, {400, 1600, 160, 640}, {300, 200, 300, 200}};
    int n = 0;
    for (const Case& c : cases) {
        const QString file = WritePicture(sandbox.Path() + QStringLiteral("/p%1.png").arg(n++), c.width,
                                          c.height, false, "PNG");
        // Set anew in each round, because the previous drop left ObjectSelect behind and the mode
        // check below would pass without any switch.
        doc->m_mode = DrawMode::Pen;
        const int before = wall->m_sketch->GetObjectCount();
        Drop(QUrl::fromLocalFile(file).toString(), 500, 300);
        ASSERT_EQ(wall->m_sketch->GetObjectCount(), before + 1) << c.width;
        // A new object goes to the end of the sketch, so the earlier count is its index.
        auto* image = dynamic_cast<CSketchImage*>(wall->m_sketch->GetObjectAt(before));
        ASSERT_NE(image, nullptr);
        EXPECT_FLOAT_EQ(image->m_bounds.Width, float(c.shownWidth)) << c.width;
        EXPECT_FLOAT_EQ(image->m_bounds.Height, float(c.shownHeight)) << c.width;
        EXPECT_FLOAT_EQ(image->m_bounds.X + image->m_bounds.Width / 2, 500.0f) << "centred on the drop point";
        EXPECT_FLOAT_EQ(image->m_bounds.Y + image->m_bounds.Height / 2, 300.0f);
        // The stored pixels have their own limit of 1024 a side, apart from the 640 of the shown
        // bounds; the 1280 and 1600 pixel sources must shrink to meet it.
        EXPECT_LE(image->GetImage()->GetWidth(), 1024);
        EXPECT_LE(image->GetImage()->GetHeight(), 1024);
        EXPECT_TRUE(wall->m_selectedObjects.isEmpty()) << "not selected";
        EXPECT_EQ(doc->m_mode, DrawMode::ObjectSelect) << "object select follows";
        // The activity keeps its own copy in its folder; the dropped file is only read.
        EXPECT_TRUE(image->GetPicturePath().startsWith(doc->m_strTempFolder)) << image->GetPicturePath();
        EXPECT_TRUE(QFileInfo(image->GetPicturePath()).fileName().startsWith(QStringLiteral("~zk")));
        EXPECT_TRUE(QFile::exists(file));
    }
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->GetUndoCount(), 0) << "a drop writes no undo record";
}

TEST_F(Drops, APictureLinkDroppedOnATileIsDownloadedAndBecomesThePictureOfTheShownSide) {
    // The side in view takes the picture: the cover where m_shown is 0, the marked side where
    // m_marked is 1, otherwise the face.
    tile* t = Tile(2, 1, 2, 2);
    tile* marked = Tile(6, 1, 2, 2);
    marked->m_marked = 1;
    tile* hidden = Tile(6, 4);
    hidden->m_shown = 0;
    Paint();
    input.downloadSource = WritePicture(sandbox.Path() + QStringLiteral("/big.png"), 800, 600, false, "PNG");

    Drop(QStringLiteral("image://pictures.example.org/big.png"), 300, 200);
    ASSERT_EQ(input.downloads, QStringList{QStringLiteral("http://pictures.example.org/big.png")});
    EXPECT_TRUE(t->m_facePicture.HasImage());
    EXPECT_LE(t->m_facePicture.GetWidth(), t->m_rect.Width()) << "shrunk to fit the tile";
    EXPECT_LE(t->m_facePicture.GetHeight(), t->m_rect.Height());
    EXPECT_EQ(input.aspectQuestions, 1);
    EXPECT_EQ(wall->m_sketch->GetObjectCount(), 0);

    // downloadSource still names big.png, so this link and the next bring that same file.
    Drop(QStringLiteral("https://example.org/b.png"), 700, 200);
    EXPECT_TRUE(marked->m_markedPicture.HasImage());
    EXPECT_FALSE(marked->m_facePicture.HasImage());
    Drop(QStringLiteral("http://example.org/c.jpg"), 650, 450);
    EXPECT_TRUE(hidden->m_coverPicture.HasImage());

    // A failed download changes nothing.
    input.downloadSource.clear();
    const int objects = wall->m_sketch->GetObjectCount();
    Drop(QStringLiteral("http://example.org/d.png"), 900, 550);
    EXPECT_EQ(wall->m_sketch->GetObjectCount(), objects);
    // The failed attempt is counted too: three downloads that worked and one that did not.
    EXPECT_EQ(input.downloads.size(), 4);
}

TEST_F(Drops, ContentThatDoesNotDecodeLeavesTheTilesPictureAsItWas) {
    tile* t = Tile(2, 1, 2, 2);
    Paint();
    const QString picture = WritePicture(sandbox.Path() + QStringLiteral("/kept.png"), 60, 40, false, "PNG");
    ASSERT_TRUE(t->m_facePicture.Load(picture, CwImage::AspectFit));
    const QString page = sandbox.Path() + QStringLiteral("/page.html");
    WriteFileBytes(page, "<html><body>Not found</body></html>");
    // A file whose name and first bytes say picture, but whose data is damaged.
    QByteArray damaged =
        ReadFileBytes(WritePicture(sandbox.Path() + QStringLiteral("/whole.png"), 60, 40, true, "PNG"));
    // Forty bytes keep the PNG signature (8) and the whole IHDR chunk (25), so type and size stay
    // readable; the filler starts seven bytes into the next chunk and spoils it.
    damaged.truncate(40);
    damaged += QByteArray(200, 'x');
    const QString broken = sandbox.Path() + QStringLiteral("/broken.png");
    WriteFileBytes(broken, damaged);

    const struct {
        const char* what;
        QString dropped;
        QString source; // what the download brings
    } cases[] = {
        {"a link to a page that is not a picture", QStringLiteral("http://example.org/cat.png"), page},
        {"a link to a damaged picture", QStringLiteral("http://example.org/dog.png"), broken},
        {"a damaged picture file", QUrl::fromLocalFile(broken).toString(), QString()},
    };
    for (const auto& c : cases) {
        input.downloadSource = c.source;
        doc->SetModifiedFlag(false);
        Drop(c.dropped, 300, 200);
        EXPECT_TRUE(t->m_facePicture.IsLoaded()) << c.what;
        EXPECT_EQ(t->m_facePicture.GetFileName(), picture) << c.what;
        EXPECT_EQ(t->m_facePicture.GetAspectMode(), CwImage::AspectFit) << c.what;
        EXPECT_EQ(t->m_facePicture.GetWidth(), 60) << c.what;
        // Content that does not decode must be turned away before the user is asked about its
        // aspect.
        EXPECT_EQ(input.aspectQuestions, 0) << c.what;
        EXPECT_FALSE(doc->IsModified()) << c.what;
    }
    EXPECT_EQ(input.downloads.size(), 2);
}

TEST_F(Drops, TextBecomesTheTextOfTheTileUnderItOrOfANewTileInTheWallsPattern) {
    // Eight columns and six rows give cells of 125 x 100 pixels, so x = 4 * 125 + 10 below lies
    // ten pixels inside column 4.
    wall->m_columns = 8;
    wall->m_rows = 6;
    tile* a = Tile(0, 0, 2, 1);
    Tile(2, 0, 2, 1);
    tile* marked = Tile(4, 0, 2, 1);
    marked->m_marked = 1;
    marked->m_faceText = QStringLiteral("face");
    Paint();
    doc->m_mode = DrawMode::Mark;

    Drop(QStringLiteral("apple"), 50, 50);
    EXPECT_EQ(a->m_faceText, QStringLiteral("apple"));
    EXPECT_EQ(doc->m_mode, DrawMode::Select) << "Select mode after a text drop";

    Drop(QStringLiteral("pear"), 4 * 125 + 10, 50);
    EXPECT_EQ(marked->m_markedText, QStringLiteral("pear"));
    EXPECT_EQ(marked->m_faceText, QStringLiteral("face"));

    // A free cell of a wall of 2 x 1 tiles gets a 2 x 1 tile aligned with them.
    Paint();
    // The point (385, 250) is in column 3, row 2, but the tile starts at column 2, because the
    // two-wide tiles begin at even columns. Of the address only the value of q is kept, its
    // underscore turned into a space.
    Drop(QStringLiteral("http://bank.example.org/textbank.php?id=4&q=red_apple"), 3 * 125 + 10, 250);
    ASSERT_EQ(wall->GetTileCount(), 4);
    tile* made = wall->GetTile(3);
    EXPECT_EQ(made->m_column, 2);
    EXPECT_EQ(made->m_row, 2);
    EXPECT_EQ(made->m_columnSpan, 2);
    EXPECT_EQ(made->m_rowSpan, 1);
    EXPECT_EQ(made->m_faceText, QStringLiteral("red apple"));
    EXPECT_EQ(doc->GetUndoCount(), 0);
}

TEST_F(Drops, TheDropTargetFramesTheBlockWhereTextWouldLand) {
    wall->m_columns = 8;
    wall->m_rows = 6;
    Tile(0, 0, 2, 1);
    Paint();
    QPainter p(&screen);
    // Columns 2 and 3 span x 250 to 500 and row 2 spans y 200 to 300, the block a text drop at
    // this point would fill.
    doc->OnDragOverText(p, QStringLiteral("word"), 3 * 125 + 10, 250);
    EXPECT_EQ(doc->m_rcCellFrame, CRect(250, 200, 500, 300));
    EXPECT_NE(screen.pixelColor(253, 250), screen.pixelColor(300, 250)) << "the frame is drawn";
    // A picture link over the free page shows no frame.
    doc->m_rcCellFrame.SetRectEmpty();
    // The frame was emptied first, or the one left by the text drag would be taken for this
    // call's.
    doc->OnDragOverText(p, QStringLiteral("http://example.org/x.png"), 3 * 125 + 10, 450);
    EXPECT_TRUE(doc->m_rcCellFrame.IsRectEmpty());
    // Over a tile, the tile's block.
    doc->OnDragOverText(p, QStringLiteral("http://example.org/x.png"), 60, 50);
    EXPECT_EQ(doc->m_rcCellFrame, CRect(0, 0, 250, 100));
}

TEST(DropArea, FreeBlocksFollowTheWallsPattern) {
    CWall wall;
    wall.m_columns = 8;
    wall.m_rows = 6;
    wall.AddTile(0, 0, 2, 1);
    wall.AddTile(2, 0, 2, 1);
    int c = 5, r = 3, w = 0, h = 0;
    // c and r go in as the pointed cell and come back as the block's first cell, with its span in
    // w and h: (5, 3) becomes (4, 3) with 2 x 1.
    ASSERT_TRUE(FindDropArea(wall, c, r, w, h));
    EXPECT_EQ(c, 4);
    EXPECT_EQ(r, 3);
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 1);
    // Cell (1, 0) is the second cell of the first tile, so comparing tile origins alone would miss
    // it.
    c = 1, r = 0;
    EXPECT_FALSE(FindDropArea(wall, c, r, w, h)) << "occupied";
    c = 8, r = 0;
    EXPECT_FALSE(FindDropArea(wall, c, r, w, h)) << "outside the grid";
    c = -1, r = 2;
    EXPECT_FALSE(FindDropArea(wall, c, r, w, h));
}

TEST(DropFiles, OnlyReadablePictureFilesCount) {
    TestSandbox sandbox;
    const QString picture = WritePicture(sandbox.Path() + QStringLiteral("/a.png"), 4, 4, false, "PNG");
    WriteFileBytes(sandbox.Path() + QStringLiteral("/b.txt"), "text");
    // The result is the plain local path, or an empty string for anything refused; file URLs and
    // absolute paths are both accepted.
    EXPECT_EQ(LocalPictureFile(QUrl::fromLocalFile(picture).toString()), picture);
    EXPECT_EQ(LocalPictureFile(picture + QStringLiteral("\r\n")), picture);
    EXPECT_TRUE(LocalPictureFile(sandbox.Path() + QStringLiteral("/b.txt")).isEmpty());
    EXPECT_TRUE(LocalPictureFile(sandbox.Path() + QStringLiteral("/missing.png")).isEmpty());
    EXPECT_TRUE(LocalPictureFile(QStringLiteral("a.png")).isEmpty()) << "relative names are not files";
    EXPECT_TRUE(LocalPictureFile(QStringLiteral("file://remote.example.org/a.png")).isEmpty());
}

} // namespace
