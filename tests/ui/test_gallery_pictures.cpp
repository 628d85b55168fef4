// The ribbon's tile galleries give a tile what their pictures show: from fresh settings, with
// nothing chosen in the gallery yet, a real click on each entry's picture in the drop-down, the
// activity saved and opened again, and the tile read back from the file; its value drawn as the
// gallery draws its entries is the very picture that was clicked.

#include "ActivityCommandSupport.h"

#include "services/CommandIds.h"
#include "ui/FloatToolBar.h"
#include "ui/Ribbon.h"
#include "wall/Tile.h"

#include <QDir>
#include <QMenu>
#include <QPainter>
#include <functional>

namespace {

struct TileGalleries : ActivityCommands {
    // A real click on the tile in the Select mode: the tile alone is selected and the ribbon shows
    // its formatting, as the teacher's click leaves it.
    void ClickTile(const tile* t) {
        Trigger(ID_MODE_SELECT);
        const QPoint at = t->m_rect.ToQRect().center();
        for (int tries = 0; tries < 2 && wall->GetSingleSelectedTile() != t; ++tries) {
            SendMouse(view, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
            SendMouse(view, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
        }
        ASSERT_EQ(wall->GetSingleSelectedTile(), t);
    }
    // The gallery's pictures come down below it and the item's picture is clicked.
    void ClickItem(UINT id, int item) {
        CRibbonGallery* gallery = Bar()->Find<CRibbonGallery>(id);
        ASSERT_NE(gallery, nullptr) << id;
        CCommandRouter::Instance().UpdateAll();
        ASSERT_TRUE(gallery->isEnabled()) << id << " is greyed out";
        QMenu* menu = gallery->DropDown();
        menu->popup(gallery->mapToGlobal(QPoint(0, gallery->height())));
        ASSERT_TRUE(PumpUntil([&] { return menu->isVisible(); }));
        QWidget* grid = gallery->PictureGrid();
        const QRect cell = gallery->ItemRect(item);
        ASSERT_FALSE(cell.isEmpty()) << "no picture " << item;
        ASSERT_TRUE(grid->isVisible());
        SendMouse(grid, QEvent::MouseMove, cell.center(), Qt::NoButton, Qt::NoButton);
        SendMouse(grid, QEvent::MouseButtonPress, cell.center(), Qt::LeftButton, Qt::LeftButton);
        SendMouse(grid, QEvent::MouseButtonRelease, cell.center(), Qt::LeftButton, Qt::NoButton);
        EXPECT_FALSE(menu->isVisible()) << "the pictures stayed down";
        EXPECT_EQ(Bar()->GalleryChoices().LastChosen(id), item);
    }
    QList<QImage> PicturesOf(UINT id) const {
        const CRibbonGallery* gallery = Bar()->Find<CRibbonGallery>(id);
        return gallery ? gallery->Pictures() : QList<QImage>();
    }
};

// Whether the picture shows the sample page (the pale blue behind the tiles) at (x, y).
bool ShowsPage(const QImage& picture, int x, int y) {
    return Near(QColor(picture.pixel(x, y)), QColor(0xe4, 0xeb, 0xf4), 6);
}

TEST_F(TileGalleries, EachEntryOfTheFormatGalleriesGivesTheTileWhatItsPictureShows) {
    const struct {
        UINT id;
        TileGalleryKind kind;
        int entries;
        std::function<int(const tile&)> read;
    } galleries[] = {
        {ID_FORMAT_BORDER, TileGalleryKind::Border, 4, [](const tile& t) { return int(t.m_border); }},
        {ID_FORMAT_STYLE, TileGalleryKind::Edge, 4, [](const tile& t) { return int(t.m_faceEdge); }},
        // The other side of an unmarked tile is its marked face.
        {ID_FORMAT_OTHER_STYLE, TileGalleryKind::Edge, 4, [](const tile& t) { return int(t.m_markedEdge); }},
        {ID_FORMAT_PICTURE_PLACEMENT, TileGalleryKind::TextBand, 5,
         [](const tile& t) { return int(t.m_faceTextBand); }},
        // Last: a tile without a shape takes no border or style.
        {ID_FORMAT_SHAPE, TileGalleryKind::Shape, 7, [](const tile& t) { return int(t.m_shape); }},
    };
    for (const auto& g : galleries) {
        const QList<QImage> pictures = PicturesOf(g.id);
        ASSERT_EQ(pictures.size(), g.entries) << g.id;
        for (int item = 0; item < g.entries; ++item) {
            SCOPED_TRACE(::testing::Message() << "gallery " << g.id << ", entry " << item);
            ClickTile(Tile(0));
            ClickItem(g.id, item);
            ASSERT_TRUE(doc->IsModified());
            Reopen();
            const int value = g.read(*Tile(0));
            EXPECT_EQ(value, item) << "the entry's number is the value the file keeps";
            EXPECT_EQ(pictures[item], TileGalleryPicture(g.kind, value)) << "the picture shows another value";
            // Every entry looks different from the others.
            for (int other = 0; other < item; ++other)
                EXPECT_NE(pictures[item], pictures[other]) << "entries " << other << " and " << item;
        }
    }
}

// The shapes the tile-shape pictures show, seen on the pictures themselves: the sample page shows
// at the corner of the shapes that leave it, and at a fifth of the way in only beside the diamond.
TEST_F(TileGalleries, TheTileShapePicturesShowTheirShapes) {
    const QList<QImage> pictures = PicturesOf(ID_FORMAT_SHAPE);
    ASSERT_EQ(pictures.size(), 7);
    const struct {
        const char* shape;
        bool pageAtCorner, pageAFifthIn, pageAtLeftMiddle;
    } shapes[] = {
        {"none", true, true, true},
        {"soft bevel", false, false, false},
        {"flat bevel", false, false, false},
        {"outlined rectangle", false, false, false},
        {"rounded rectangle", true, false, false},
        {"diamond", true, true, false},
        {"ellipse", true, false, false},
    };
    for (int i = 0; i < 7; ++i) {
        const QImage& p = pictures[i];
        ASSERT_EQ(p.size(), QSize(64, 48));
        EXPECT_EQ(ShowsPage(p, 1, 1), shapes[i].pageAtCorner) << shapes[i].shape;
        EXPECT_EQ(ShowsPage(p, 13, 10), shapes[i].pageAFifthIn) << shapes[i].shape;
        EXPECT_EQ(ShowsPage(p, 8, 24), shapes[i].pageAtLeftMiddle) << shapes[i].shape;
    }
    // For a look: every tile gallery's pictures, one gallery a row.
    QImage sheet(7 * 70, 4 * 54, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(Qt::white);
    {
        QPainter painter(&sheet);
        int row = 0;
        for (UINT id : {UINT(ID_FORMAT_SHAPE), UINT(ID_FORMAT_BORDER), UINT(ID_FORMAT_STYLE),
                        UINT(ID_FORMAT_PICTURE_PLACEMENT)}) {
            int column = 0;
            for (const QImage& picture : PicturesOf(id))
                painter.drawImage(QPoint(column++ * 70, row * 54), picture);
            ++row;
        }
    }
    QDir().mkpath(QStringLiteral("test-output"));
    sheet.save(QStringLiteral("test-output/tile_galleries.png"));

    // The text tool's galleries on the ribbon and on the floating toolbar show the same pictures.
    EXPECT_EQ(PicturesOf(ID_MODE_TEXT), pictures);
    int onToolbar = 0;
    for (const CRibbonGallery* gallery : f.frame->GetFloatBar()->findChildren<CRibbonGallery*>()) {
        if (gallery->GetID() == ID_MODE_TEXT) {
            EXPECT_EQ(gallery->Pictures(), pictures);
            ++onToolbar;
        }
    }
    EXPECT_EQ(onToolbar, 1);
}

// Whether every pixel of the area is at least as light as the colour in each channel, so that
// nothing darker than it is drawn there, and some pixel is white.
bool LightOnly(const QImage& image, const QRect& area, const QColor& background) {
    bool white = false;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() < background.red() - 2 || c.green() < background.green() - 2 ||
                c.blue() < background.blue() - 2)
                return false;
            white = white || Near(c, Qt::white, 3);
        }
    return white;
}

// A tile given no shape keeps its text colour, so its text stands on the page in it; the
// gallery's picture of "none" shows the same, as every other entry shows the sample's own text
// colour.
TEST_F(TileGalleries, TheNoShapeEntryShowsTheTextInTheColourTheTileKeeps) {
    // A tile with white text, as the sample tile of the gallery has.
    Tile(0)->m_faceTextColour.SetRGB(255, 255, 255);
    doc->SetModifiedFlag(true);
    Reopen();
    ClickTile(Tile(0));
    ClickItem(ID_FORMAT_SHAPE, 0);
    Reopen();
    const tile& plain = *Tile(0);
    ASSERT_EQ(plain.m_shape, 0);
    EXPECT_EQ(plain.m_faceTextColour.GetColorRef(), RGB(255, 255, 255));
    // On the page: the middle of the tile shows the page with the text in white on it.
    view->RedrawNow();
    const QRect middle =
        plain.m_rect.ToQRect().adjusted(plain.m_rect.Width() / 4, plain.m_rect.Height() / 4,
                                        -plain.m_rect.Width() / 4, -plain.m_rect.Height() / 4);
    EXPECT_TRUE(LightOnly(view->Surface(), middle, QColor(240, 240, 200)));

    const QList<QImage> pictures = PicturesOf(ID_FORMAT_SHAPE);
    ASSERT_EQ(pictures.size(), 7);
    // The picture of "none": the sample page with the text in white on it, nothing darker.
    EXPECT_TRUE(LightOnly(pictures[0], pictures[0].rect(), QColor(0xe4, 0xeb, 0xf4)));
    // Every entry draws the text white.
    for (int item = 0; item < 7; ++item) {
        const QRect middle(16, 12, 32, 24);
        bool white = false;
        for (int y = middle.top(); y <= middle.bottom(); ++y)
            for (int x = middle.left(); x <= middle.right(); ++x)
                white = white || Near(pictures[item].pixelColor(x, y), Qt::white, 3);
        EXPECT_TRUE(white) << "entry " << item;
    }
}

// The Tools tab's text-style gallery gives the tiles the text tool draws out next their shape.
TEST_F(TileGalleries, EachTextStyleEntryGivesTheNewTileTheShapeItsPictureShows) {
    const QList<QImage> pictures = PicturesOf(ID_MODE_TEXT);
    ASSERT_EQ(pictures.size(), 7);
    for (int item = 0; item < 7; ++item) {
        SCOPED_TRACE(item);
        ClickItem(ID_MODE_TEXT, item);
        ASSERT_EQ(doc->m_mode, DrawMode::Text) << "the entry takes up the text tool";
        // A real drag over the free cells of row 3 or 5: a new tile of one cell.
        const int column = item % 4 * 2, row = item < 4 ? 3 : 5;
        const int cw = doc->m_rcWall.Width() / wall->m_columns, ch = doc->m_rcWall.Height() / wall->m_rows;
        const QPoint from(doc->m_rcWall.left + column * cw + 4, doc->m_rcWall.top + row * ch + 4);
        const QPoint to(doc->m_rcWall.left + (column + 1) * cw - 4, doc->m_rcWall.top + (row + 1) * ch - 4);
        SendMouse(view, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        for (int i = 1; i <= 8; ++i)
            SendMouse(view, QEvent::MouseMove, from + (to - from) * i / 8, Qt::NoButton, Qt::LeftButton);
        SendMouse(view, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
        ASSERT_NE(wall->GetTileAt(column, row), nullptr) << "no tile was drawn out";

        // Saved and opened again.
        doc->OnFileSave();
        ASSERT_FALSE(doc->IsModified());
        f.app.CloseAllDocuments(false);
        FlushDeletes();
        doc = dynamic_cast<CZephkoraDoc*>(f.app.OpenActivity(path));
        ASSERT_NE(doc, nullptr);
        view = f.ViewOf(doc);
        wall = doc->GetWall();
        ASSERT_TRUE(PumpUntil([&] { return view->m_bActive == 1 && doc->m_bRelaid == 0; }));
        clock.ticks += 2000;
        const tile* made = wall->GetTileAt(column, row);
        ASSERT_NE(made, nullptr) << "the new tile was not saved";
        EXPECT_EQ(made->m_shape, item);
        EXPECT_EQ(pictures[item], TileGalleryPicture(TileGalleryKind::Shape, made->m_shape));
    }
}

} // namespace
