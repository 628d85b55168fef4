// The picture commands and the Cut, Copy and Paste commands of an activity, reached through the
// shared actions of the main window as start-up builds it, on an activity saved to disk and
// opened through the application.

#include "ActivityCommandSupport.h"

#include "document/TileClipboard.h"
#include "platform/audio/AudioOutput.h"
#include "services/Clipboard.h"
#include "services/CommandIds.h"
#include "services/TextHelpers.h"
#include "wall/Image.h"
#include "wall/SketchArea.h"
#include "wall/SketchImage.h"
#include "wall/WallDialogs.h"

#include <QClipboard>
#include <QFileInfo>
#include <QMimeData>
#include <QTimer>
#include <functional>

namespace {

// Runs answer on the first modal dialog of type D that opens while the caller's step runs.
template <class D> void Answer(std::function<void(D&)> answer, int* asked = nullptr) {
    QTimer::singleShot(0, [answer, asked] {
        if (auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget())) {
            if (asked)
                ++*asked;
            answer(*dialog);
        }
    });
}

// A short silent WAVE file.
QByteArray MakeWave() {
    QByteArray samples(800, '\0');
    QByteArray wave("RIFF");
    const auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            wave.append(char((v >> (8 * i)) & 0xFF));
    };
    const auto put16 = [&](uint16_t v) {
        wave.append(char(v & 0xFF));
        wave.append(char(v >> 8));
    };
    put32(uint32_t(36 + samples.size()));
    wave.append("WAVEfmt ");
    put32(16);
    put16(1);
    put16(1);
    put32(8000);
    put32(8000);
    put16(1);
    put16(8);
    wave.append("data");
    put32(uint32_t(samples.size()));
    return wave + samples;
}

QImage Solid(int w, int h, QColor colour) {
    QImage picture(w, h, QImage::Format_RGB32);
    picture.fill(colour);
    return picture;
}

struct PictureClipboardCommands : ActivityCommands {
    QClipboard* clipboard = QGuiApplication::clipboard();

    void SetUp() override {
        ActivityCommands::SetUp();
        clipboard->clear();
    }
    void TearDown() override {
        CFileDialog::SetHandler({});
        clipboard->clear();
        ActivityCommands::TearDown();
    }
    QString WritePicture(const QString& name, QColor colour, int w = 200, int h = 100) {
        const QString file = f.sandbox.Path() + u'/' + name;
        EXPECT_TRUE(Solid(w, h, colour).save(file, "PNG"));
        return file;
    }
    void ChooseFile(const QString& file) {
        CFileDialog::SetHandler([file](CFileDialog& dialog) {
            dialog.SetChosenPath(file);
            return true;
        });
    }
    // Whatever the aspect question asks is accepted as offered.
    static void AcceptAspect(int* asked = nullptr) {
        Answer<CImageAspectDlg>([](CImageAspectDlg& d) { d.ExecuteCommand(IDOK); }, asked);
    }
    QColor ClipboardPixel() const {
        const QImage image = clipboard->image();
        return image.isNull() ? QColor() : image.pixelColor(image.width() / 2, image.height() / 2);
    }
    QString ClipboardText() const {
        const QMimeData* data = clipboard->mimeData();
        return data && data->hasText() ? data->text() : QString();
    }
    CSketchArea* PageLayer() const { return wall->m_sketch.get(); }
    size_t ObjectCount() const { return size_t(PageLayer()->GetObjectCount()); }
    CSketchObject* LastObject() const {
        CSketchArea* layer = PageLayer();
        return layer->GetObjectCount() == 0 ? nullptr : layer->GetObjectAt(layer->GetObjectCount() - 1);
    }
    bool OnPage(const CSketchObject* object) const {
        for (int i = 0; i < PageLayer()->GetObjectCount(); ++i)
            if (PageLayer()->GetObjectAt(i) == object)
                return true;
        return false;
    }
    // A free picture on the page's own drawing, as a drop or an insert leaves it.
    CSketchImage* AddPictureObject(const QString& file, float x, float y, float w, float h) {
        auto object = std::make_unique<CSketchImage>(PageLayer());
        EXPECT_TRUE(object->LoadImage(file));
        object->SetPlacement(x, y, w, h);
        return static_cast<CSketchImage*>(PageLayer()->AddObject(std::move(object)));
    }
};

// --- pictures ---

TEST_F(PictureClipboardCommands, PictureCommandsAreEnabledExactlyWhereTheirRulesHold) {
    struct Case {
        UINT id;
        int rule; // 0 tiles, 1 one tile, 2 shown side has a picture, 3 background picture,
                  // 4 clipboard picture, 5 always, 6 never, 7 one picture object
    };
    const Case cases[] = {
        {ID_OPEN_FACE_PICTURE, 0},         {ID_OPEN_MARKED_PICTURE, 0},       {ID_OPEN_COVER_PICTURE, 0},
        {ID_PASTE_FACE_PICTURE, 0},        {ID_PASTE_MARKED_PICTURE, 0},      {ID_PASTE_COVER_PICTURE, 0},
        {ID_TILE_OPEN_PICTURE, 1},         {ID_TILE_PICTURE_ASPECT, 2},       {ID_TILE_REMOVE_PICTURE, 2},
        {ID_OPEN_BACKGROUND_PICTURE, 5},   {ID_PASTE_BACKGROUND_PICTURE, 4},  {ID_COPY_BACKGROUND_PICTURE, 3},
        {ID_BACKGROUND_PICTURE_ASPECT, 3}, {ID_REMOVE_BACKGROUND_PICTURE, 3}, {ID_BACKGROUND_COLOUR, 5},
        {ID_SET_AS_BACKGROUND, 7},         {ID_INSERT_FLOATING_PICTURE, 5},   {ID_PASTE_FLOATING_PICTURE, 4},
        {ID_PICTURE_NOTHING, 4},           {ID_PICTURE_NOTHING_TOO, 5},       {ID_PICTURE_NEVER, 6},
        {ID_EXPORT_PAGE_PICTURE, 5}};
    const QString red = WritePicture(QStringLiteral("r.png"), Qt::red);
    const auto check = [&](const char* state, std::function<bool(int)> holds) {
        for (const Case& c : cases)
            EXPECT_EQ(Enabled(c.id), holds(c.rule)) << state << ": " << c.id;
    };

    // Nothing selected, text on the clipboard, no background picture.
    Select({});
    clipboard->setText(QStringLiteral("words"));
    check("nothing", [](int rule) { return rule == 5; });

    // Two tiles, a picture on the clipboard.
    Select({0, 1});
    clipboard->setImage(Solid(8, 8, Qt::blue));
    check("two tiles", [](int rule) { return rule == 0 || rule == 4 || rule == 5; });

    // One tile whose face shows a picture; a background picture.
    Select({1});
    ASSERT_TRUE(Tile(1)->m_facePicture.Load(red, CwImage::AspectStretch));
    ASSERT_TRUE(wall->m_background.Load(red, CwImage::AspectStretch));
    check("one tile", [](int rule) { return rule != 6 && rule != 7; });

    // Hidden, the tile shows its cover, which has no picture.
    Tile(1)->m_shown = 0;
    check("hidden", [](int rule) { return rule != 6 && rule != 7 && rule != 2; });
    Tile(1)->m_shown = 1;

    // One picture object selected.
    Select({});
    CSketchImage* object = AddPictureObject(red, 10, 10, 40, 20);
    ASSERT_NE(object, nullptr);
    wall->m_selectedObjects = {object};
    EXPECT_TRUE(Enabled(ID_SET_AS_BACKGROUND));
}

TEST_F(PictureClipboardCommands, InsertedPicturesAreNumberedSteppedAndKeptWithin640) {
    const size_t before = ObjectCount();
    doc->SetModifiedFlag(false);

    // Cancelled: nothing.
    CFileDialog::SetHandler([](CFileDialog&) { return false; });
    Trigger(ID_INSERT_FLOATING_PICTURE);
    EXPECT_EQ(ObjectCount(), before);

    const struct {
        int w, h;
        float x, y, width, height;
    } cases[] = {{1280, 960, 56, 53, 640, 480}, {500, 2000, 62, 56, 160, 640}, {300, 200, 68, 59, 300, 200}};
    int k = 0;
    for (const auto& c : cases) {
        ++k;
        ChooseFile(WritePicture(QStringLiteral("p%1.png").arg(k), Qt::green, c.w, c.h));
        Trigger(ID_INSERT_FLOATING_PICTURE);
        auto* object = dynamic_cast<CSketchImage*>(LastObject());
        ASSERT_NE(object, nullptr) << k;
        EXPECT_EQ(object->GetPicturePath(),
                  doc->m_strTempFolder + QStringLiteral("~zkfloatimage%1.dat").arg(k));
        EXPECT_FLOAT_EQ(object->GetPoint(0)->X, c.x) << k;
        EXPECT_FLOAT_EQ(object->GetPoint(0)->Y, c.y) << k;
        EXPECT_FLOAT_EQ(object->GetPoint(1)->X - object->GetPoint(0)->X, c.width) << k;
        EXPECT_FLOAT_EQ(object->GetPoint(1)->Y - object->GetPoint(0)->Y, c.height) << k;
        EXPECT_TRUE(wall->m_selectedObjects.isEmpty()) << "inserted without being selected";
    }
    EXPECT_EQ(ObjectCount(), before + 3);
    EXPECT_TRUE(doc->IsModified());

    // A file that does not decode adds nothing.
    const QString damaged = f.sandbox.Path() + QStringLiteral("/bad.png");
    WriteFileBytes(damaged, "not a picture");
    ChooseFile(damaged);
    Trigger(ID_INSERT_FLOATING_PICTURE);
    EXPECT_EQ(ObjectCount(), before + 3);

    // The pictures are saved with the activity.
    Reopen();
    EXPECT_EQ(ObjectCount(), before + 3);
}

TEST_F(PictureClipboardCommands, APastedFreePictureIsShrunkToTheScreenAndStepped) {
    // The window's first pasted free picture: one step from the corner.
    const int k = 1;
    clipboard->setImage(Solid(2048, 1536, Qt::magenta));
    Trigger(ID_PASTE_FLOATING_PICTURE);
    auto* object = dynamic_cast<CSketchImage*>(LastObject());
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->m_image.GetWidth(), 1024);
    EXPECT_EQ(object->m_image.GetHeight(), 768);
    EXPECT_FLOAT_EQ(object->GetPoint(0)->X, float(100 + 6 * k));
    EXPECT_FLOAT_EQ(object->GetPoint(0)->Y, float(50 + 3 * k));
    EXPECT_FLOAT_EQ(object->GetPoint(1)->X - object->GetPoint(0)->X, 640.0f);
    EXPECT_FLOAT_EQ(object->GetPoint(1)->Y - object->GetPoint(0)->Y, 480.0f);
    EXPECT_TRUE(object->m_image.GetFileName().startsWith(doc->m_strTempFolder));
    EXPECT_TRUE(doc->IsModified());

    // The tile menu's Paste Image without one selected tile pastes a free picture too.
    Select({});
    Trigger(ID_PASTE_TILE_PICTURE); // disabled: no single tile
    const size_t count = ObjectCount();
    doc->OnPasteTilePicture();
    EXPECT_EQ(ObjectCount(), count + 1);
}

TEST_F(PictureClipboardCommands, TilePicturesGoToEverySelectedTileOrTheShownSide) {
    const QString blue = WritePicture(QStringLiteral("b.png"), Qt::blue);
    Select({0, 2});
    ChooseFile(blue);
    AcceptAspect();
    Trigger(ID_OPEN_MARKED_PICTURE);
    EXPECT_TRUE(Tile(0)->m_markedPicture.HasImage());
    EXPECT_TRUE(Tile(2)->m_markedPicture.HasImage());
    EXPECT_FALSE(Tile(1)->m_markedPicture.HasImage());
    EXPECT_FALSE(Tile(0)->m_facePicture.HasImage());
    EXPECT_TRUE(doc->IsModified());

    clipboard->setImage(Solid(30, 20, Qt::yellow));
    AcceptAspect();
    Trigger(ID_PASTE_COVER_PICTURE);
    EXPECT_EQ(Tile(0)->m_coverPicture.GetWidth(), 30);
    EXPECT_EQ(Tile(2)->m_coverPicture.GetWidth(), 30);

    // The tile menu acts on the side now shown: the cover of a hidden tile.
    Select({1});
    ASSERT_TRUE(Tile(1)->m_facePicture.Load(blue, CwImage::AspectStretch));
    Tile(1)->m_shown = 0;
    ChooseFile(WritePicture(QStringLiteral("big.png"), Qt::red, 2000, 1000));
    AcceptAspect();
    Trigger(ID_TILE_OPEN_PICTURE);
    ASSERT_TRUE(Tile(1)->m_coverPicture.HasImage());
    EXPECT_LE(Tile(1)->m_coverPicture.GetWidth(), Tile(1)->GetRect()->Width()) << "shrunk to the tile";
    EXPECT_EQ(Tile(1)->m_facePicture.GetWidth(), 200) << "the face keeps its own";

    int asked = 0;
    Answer<CImageAspectDlg>(
        [](CImageAspectDlg& d) {
            d.ExecuteCommand(CImageAspectDlg::IDC_FIT);
            d.ExecuteCommand(IDOK);
        },
        &asked);
    Trigger(ID_TILE_PICTURE_ASPECT);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Tile(1)->m_coverPicture.GetAspectMode(), int(CwImage::AspectFit));
    EXPECT_EQ(Tile(1)->m_facePicture.GetAspectMode(), int(CwImage::AspectStretch));

    Trigger(ID_TILE_REMOVE_PICTURE);
    EXPECT_FALSE(Tile(1)->m_coverPicture.HasImage());
    EXPECT_TRUE(Tile(1)->m_facePicture.HasImage());
    EXPECT_FALSE(Enabled(ID_TILE_REMOVE_PICTURE));

    // Shown and marked: the marked face's picture.
    Tile(1)->m_shown = 1;
    Tile(1)->m_marked = 1;
    clipboard->setImage(Solid(12, 12, Qt::cyan));
    AcceptAspect();
    Trigger(ID_PASTE_TILE_PICTURE);
    EXPECT_EQ(Tile(1)->m_markedPicture.GetWidth(), 12);
    EXPECT_EQ(Tile(1)->m_facePicture.GetWidth(), 200);
}

TEST_F(PictureClipboardCommands, ImageAspectStillAsksAfterDontAskAgain) {
    Select({0});
    int asked = 0;
    ChooseFile(WritePicture(QStringLiteral("g.png"), Qt::green));
    Answer<CImageAspectDlg>(
        [](CImageAspectDlg& d) {
            d.ExecuteCommand(CImageAspectDlg::IDC_FIT);
            d.ExecuteCommand(CImageAspectDlg::IDC_DONT_ASK);
            d.ExecuteCommand(IDOK);
        },
        &asked);
    Trigger(ID_OPEN_FACE_PICTURE);
    EXPECT_EQ(asked, 1);
    // A later picture takes the remembered fit without a question...
    Answer<CImageAspectDlg>([](CImageAspectDlg& d) { d.reject(); }, &asked);
    Trigger(ID_OPEN_BACKGROUND_PICTURE);
    QCoreApplication::processEvents();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(wall->m_background.GetAspectMode(), int(CwImage::AspectFit));
    // ...but Image Aspect asks, on the tile and on the background.
    Answer<CImageAspectDlg>([](CImageAspectDlg& d) { d.reject(); }, &asked);
    Trigger(ID_TILE_PICTURE_ASPECT);
    EXPECT_EQ(asked, 2);
    Answer<CImageAspectDlg>([](CImageAspectDlg& d) { d.reject(); }, &asked);
    Trigger(ID_BACKGROUND_PICTURE_ASPECT);
    EXPECT_EQ(asked, 3);
}

TEST_F(PictureClipboardCommands, BackgroundPictureCommandsAndTheBackgroundColour) {
    clipboard->setText(QStringLiteral("another program's words"));
    clipboard->setImage(Solid(40, 30, Qt::red));
    AcceptAspect();
    Trigger(ID_PASTE_BACKGROUND_PICTURE);
    ASSERT_TRUE(wall->m_background.HasImage());
    EXPECT_EQ(wall->m_background.GetWidth(), 40);

    // Copy Image adds the picture and keeps what else is there.
    clipboard->setText(QStringLiteral("another program's words"));
    Trigger(ID_COPY_BACKGROUND_PICTURE);
    EXPECT_EQ(ClipboardPixel(), QColor(Qt::red));
    EXPECT_EQ(ClipboardText(), QStringLiteral("another program's words"));

    // The background-colour gallery's item chosen last, as a gallery with its id records it.
    const auto chooseBackground = [&](int item) {
        CRibbonGallery gallery(ID_BACKGROUND_COLOUR, f.frame->GetRibbon().GalleryChoices());
        gallery.SelectItem(item);
    };
    // The wall's own colour chosen: the picture stays.
    const COLORREF own = wall->m_colour.GetColorRef();
    f.frame->m_backgroundColours = {RGB(0, 0, 0), own};
    chooseBackground(1);
    doc->SetModifiedFlag(false);
    Trigger(ID_BACKGROUND_COLOUR);
    EXPECT_TRUE(wall->m_background.HasImage());
    EXPECT_FALSE(doc->IsModified());

    // Another colour: the picture goes and the page takes the colour.
    chooseBackground(0);
    Trigger(ID_BACKGROUND_COLOUR);
    EXPECT_FALSE(wall->m_background.HasImage());
    EXPECT_EQ(wall->m_colour.GetColorRef(), RGB(0, 0, 0));
    EXPECT_TRUE(doc->IsModified());

    // Nothing chosen, or an item beyond the list: white.
    chooseBackground(7);
    EXPECT_EQ(f.frame->GetBackgroundColour(), RGB(255, 255, 255));
    chooseBackground(-1);
    Trigger(ID_BACKGROUND_COLOUR);
    EXPECT_EQ(wall->m_colour.GetColorRef(), RGB(255, 255, 255));

    // Remove Image.
    ASSERT_TRUE(wall->m_background.Load(WritePicture(QStringLiteral("w.png"), Qt::gray), CwImage::AspectFit));
    Trigger(ID_REMOVE_BACKGROUND_PICTURE);
    EXPECT_FALSE(wall->m_background.HasImage());
    EXPECT_FALSE(Enabled(ID_REMOVE_BACKGROUND_PICTURE));
}

TEST_F(PictureClipboardCommands, APictureObjectBecomesTheBackground) {
    const QString file = WritePicture(QStringLiteral("o.png"), Qt::darkGreen, 64, 48);
    CSketchImage* object = AddPictureObject(file, 20, 20, 64, 48);
    ASSERT_NE(object, nullptr);
    wall->m_selectedObjects = {object};
    doc->SetModifiedFlag(false);
    Trigger(ID_SET_AS_BACKGROUND);
    EXPECT_TRUE(wall->m_background.HasImage());
    EXPECT_EQ(wall->m_background.GetAspectMode(), int(CwImage::AspectStretch));
    EXPECT_EQ(wall->m_background.GetWidth(), 64);
    EXPECT_EQ(wall->m_background.GetFileName(), object->GetPicturePath());
    EXPECT_FALSE(OnPage(object));
    EXPECT_TRUE(wall->m_selectedObjects.isEmpty());
    EXPECT_TRUE(doc->IsModified());
    // Saved and opened again, the background keeps the picture.
    Reopen();
    EXPECT_TRUE(wall->m_background.HasImage());
    EXPECT_EQ(wall->m_background.GetWidth(), 64);
}

TEST_F(PictureClipboardCommands, ExportImageToClipboardLogsAndPutsThePage) {
    view->RedrawNow();
    clipboard->setText(QStringLiteral("kept"));
    Trigger(ID_EXPORT_PAGE_PICTURE);
    EXPECT_FALSE(clipboard->image().isNull());
    EXPECT_EQ(ClipboardText(), QStringLiteral("kept"));
    const QByteArray log = ReadFileBytes(f.app.LogFilePath());
    EXPECT_TRUE(log.contains("Export Image to Clipboard")) << log.toStdString();
}

// --- the clipboard ---

struct TileClipboardCommands : PictureClipboardCommands {
    void SetUp() override {
        PictureClipboardCommands::SetUp();
        // The application object holds the stored tile: a new one starts without.
        ASSERT_EQ(f.app.m_tileClipboard->Get(), nullptr);
    }
};

TEST_F(TileClipboardCommands, ClipboardCommandsAreEnabledExactlyWhereTheirRulesHold) {
    const auto states = [&] {
        return QList<bool>{Enabled(ID_EDIT_COPY),  Enabled(ID_EDIT_CUT),   Enabled(ID_EDIT_PASTE),
                           Enabled(ID_PASTE_TEXT), Enabled(ID_PASTE_TILE), Enabled(ID_PASTE_TILE_PICTURE)};
    };
    using L = QList<bool>;
    Select({});
    EXPECT_EQ(states(), L({false, false, false, false, false, false}));
    clipboard->setText(QStringLiteral("x"));
    Select({0, 1});
    EXPECT_EQ(states(), L({false, false, false, false, false, false}));
    Select({0});
    EXPECT_EQ(states(), L({true, true, true, true, false, false}));
    Tile(0)->m_shown = 0; // hidden: no text pasted into it
    EXPECT_EQ(states(), L({true, true, false, false, false, false}));
    clipboard->setImage(Solid(4, 4, Qt::red));
    EXPECT_EQ(states(), L({true, true, true, false, false, true}));
    clipboard->clear();
    Tile(0)->m_shown = 1;
    EXPECT_EQ(states(), L({true, true, false, false, false, false}));
    Trigger(ID_EDIT_COPY); // a stored tile
    Select({});
    clipboard->clear();
    EXPECT_EQ(states(), L({false, false, true, false, true, false}));

    // The idle updates never read the clipboard: an unannounced change is not seen.
    Select({0});
    {
        const QSignalBlocker quiet(clipboard);
        clipboard->setText(QStringLiteral("unannounced"));
    }
    EXPECT_FALSE(Enabled(ID_PASTE_TEXT));
    emit clipboard->dataChanged();
    EXPECT_TRUE(Enabled(ID_PASTE_TEXT));
}

TEST_F(TileClipboardCommands, CopyPutsTheShownTextAndPicture) {
    const QString red = WritePicture(QStringLiteral("r.png"), Qt::red);
    const QString green = WritePicture(QStringLiteral("g.png"), Qt::green);
    const QString blue = WritePicture(QStringLiteral("b.png"), Qt::blue);
    tile* t = Tile(0);
    ASSERT_TRUE(t->m_facePicture.Load(red, CwImage::AspectStretch));
    ASSERT_TRUE(t->m_markedPicture.Load(green, CwImage::AspectStretch));
    ASSERT_TRUE(t->m_coverPicture.Load(blue, CwImage::AspectStretch));
    t->m_markedText = QStringLiteral("marked words");
    Select({0});

    // A plain tile: its text replaces the clipboard, its face picture joins it.
    clipboard->setText(QStringLiteral("foreign"));
    Trigger(ID_EDIT_COPY);
    EXPECT_EQ(ClipboardText(), QStringLiteral("T0"));
    EXPECT_EQ(ClipboardPixel(), QColor(Qt::red));

    // A tile without pictures: its text replaces everything, another program's picture too.
    Select({2});
    clipboard->setImage(Solid(5, 5, Qt::black));
    Trigger(ID_EDIT_COPY);
    EXPECT_EQ(ClipboardText(), QStringLiteral("T2"));
    EXPECT_TRUE(clipboard->image().isNull());
    Select({0});

    // Hidden: the foreign text stays, the cover picture goes on.
    t->m_shown = 0;
    clipboard->setText(QStringLiteral("foreign"));
    Trigger(ID_EDIT_COPY);
    EXPECT_EQ(ClipboardText(), QStringLiteral("foreign"));
    EXPECT_EQ(ClipboardPixel(), QColor(Qt::blue));
    // Without a cover picture the marked face's stands in.
    t->m_coverPicture.Clear();
    Trigger(ID_EDIT_COPY);
    EXPECT_EQ(ClipboardPixel(), QColor(Qt::green));

    // Marked with an empty marked text: no text, even though the face has one.
    t->m_shown = 1;
    t->m_marked = 1;
    t->m_markedText.clear();
    clipboard->setText(QStringLiteral("foreign"));
    Trigger(ID_EDIT_COPY);
    EXPECT_EQ(ClipboardText(), QStringLiteral("foreign"));
    EXPECT_EQ(ClipboardPixel(), QColor(Qt::green));
    t->m_markedText = QStringLiteral("marked words");
    Trigger(ID_EDIT_COPY);
    EXPECT_EQ(ClipboardText(), QStringLiteral("marked words"));
    EXPECT_FALSE(doc->IsModified()) << "a copy changes nothing";
}

TEST_F(TileClipboardCommands, PasteTriesTheStoredTileThenAPictureThenText) {
    // With one tile and no stored tile, text pastes text.
    Select({1});
    clipboard->setText(QStringLiteral("pasted words"));
    Trigger(ID_EDIT_PASTE);
    EXPECT_EQ(Tile(1)->m_faceText, QStringLiteral("pasted words"));
    EXPECT_TRUE(doc->IsModified());

    // A bitmap pastes the picture and not the text.
    auto* data = new QMimeData;
    data->setText(QStringLiteral("not this"));
    data->setImageData(Solid(16, 16, Qt::red));
    clipboard->setMimeData(data);
    AcceptAspect();
    Trigger(ID_EDIT_PASTE);
    EXPECT_EQ(Tile(1)->m_facePicture.GetWidth(), 16);
    EXPECT_EQ(Tile(1)->m_faceText, QStringLiteral("pasted words"));

    // A stored tile wins over what the clipboard now holds.
    Select({0});
    Trigger(ID_EDIT_COPY);
    clipboard->setText(QStringLiteral("other program"));
    const int tiles = wall->GetTileCount();
    Trigger(ID_EDIT_PASTE);
    EXPECT_EQ(wall->GetTileCount(), tiles + 1);
    EXPECT_EQ(Tile(0)->m_faceText, QStringLiteral("T0"));
    EXPECT_EQ(wall->GetTile(tiles)->m_faceText, QStringLiteral("T0"));
}

TEST_F(TileClipboardCommands, CutThenPasteTilePlacesItAtItsCellsThenTheFirstFreeBlock) {
    tile* single = wall->AddTile(0, 0, 1, 1);
    single->m_faceText = QStringLiteral("one");
    wall->m_selectedTiles = {single};
    doc->SetModifiedFlag(false);
    const int tiles = wall->GetTileCount();
    Trigger(ID_EDIT_CUT);
    EXPECT_EQ(wall->GetTileCount(), tiles - 1);
    EXPECT_EQ(wall->GetTileAt(0, 0), nullptr);
    EXPECT_EQ(ClipboardText(), QStringLiteral("one"));
    EXPECT_TRUE(doc->IsModified());

    const size_t undo = doc->m_undo.size();
    Trigger(ID_PASTE_TILE);
    ASSERT_NE(wall->GetTileAt(0, 0), nullptr);
    EXPECT_EQ(wall->GetTileAt(0, 0)->m_faceText, QStringLiteral("one"));
    Trigger(ID_PASTE_TILE);
    ASSERT_NE(wall->GetTileAt(1, 0), nullptr);
    EXPECT_EQ(wall->GetTileAt(1, 0)->m_faceText, QStringLiteral("one"));
    EXPECT_EQ(doc->m_undo.size(), undo + 2);

    // One undo takes the second paste back.
    Trigger(ID_EDIT_UNDO);
    EXPECT_EQ(wall->GetTileAt(1, 0), nullptr);
    EXPECT_NE(wall->GetTileAt(0, 0), nullptr);
    Trigger(ID_EDIT_REDO);
    ASSERT_NE(wall->GetTileAt(1, 0), nullptr);
    EXPECT_EQ(wall->GetTileAt(1, 0)->m_faceText, QStringLiteral("one"));

    // Cut puts the picture of the side now shown, alone, and no text of a hidden tile.
    tile* hidden = wall->GetTileAt(1, 0);
    ASSERT_TRUE(
        hidden->m_coverPicture.Load(WritePicture(QStringLiteral("c.png"), Qt::blue), CwImage::AspectStretch));
    ASSERT_TRUE(
        hidden->m_facePicture.Load(WritePicture(QStringLiteral("f.png"), Qt::red), CwImage::AspectStretch));
    hidden->m_shown = 0;
    wall->m_selectedTiles = {hidden};
    clipboard->setText(QStringLiteral("foreign"));
    Trigger(ID_EDIT_CUT);
    EXPECT_EQ(wall->GetTileAt(1, 0), nullptr);
    EXPECT_EQ(ClipboardText(), QStringLiteral("foreign"));
    EXPECT_EQ(ClipboardPixel(), QColor(Qt::blue));
}

TEST_F(TileClipboardCommands, AFullPageTakesNoTileButKeepsOneRecord) {
    Select({0});
    Trigger(ID_EDIT_COPY); // a 2 x 2 tile
    wall->m_columns = 5;
    wall->m_rows = 3;
    // Row 1 holds the three tiles; a 2 x 2 block needs two free rows.
    doc->SetModifiedFlag(false);
    const int tiles = wall->GetTileCount();
    const size_t undo = doc->m_undo.size();
    Trigger(ID_PASTE_TILE);
    EXPECT_EQ(wall->GetTileCount(), tiles);
    EXPECT_EQ(doc->m_undo.size(), undo + 1);
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(TileClipboardCommands, ATilePastedIntoAnotherActivityKeepsPicturesAndSoundAfterTheFirstClosed) {
    ASSERT_TRUE(f.app.m_soundEngine.Init(std::make_unique<COfflineAudioOutput>()));
    tile* t = Tile(0);
    Select({0});
    ChooseFile(WritePicture(QStringLiteral("c.png"), Qt::cyan, 80, 60));
    AcceptAspect();
    Trigger(ID_OPEN_FACE_PICTURE);
    ASSERT_TRUE(t->m_facePicture.HasImage());
    WriteFileBytes(f.sandbox.Path() + "/Ding.wav", MakeWave());
    t->m_clickSound = BYTE(doc->ImportSoundFile(f.sandbox.Path() + "/Ding.wav"));
    ASSERT_EQ(t->m_clickSound, 100);
    Trigger(ID_EDIT_COPY);

    // A second activity with one attached sound of its own.
    f.app.OnFileNew();
    auto* other = dynamic_cast<CZephkoraDoc*>(f.frame->GetActiveDocument());
    ASSERT_NE(other, nullptr);
    ASSERT_NE(other, doc);
    WriteFileBytes(f.sandbox.Path() + "/Own.wav", MakeWave());
    ASSERT_EQ(other->ImportSoundFile(f.sandbox.Path() + "/Own.wav"), 100);

    // The first activity closes; its folder goes.
    const QString firstFolder = doc->m_strTempFolder;
    doc->SetModifiedFlag(false);
    doc->OnCloseDocument();
    FlushDeletes();
    doc = nullptr;

    other->m_pWall->m_columns = 6;
    other->m_pWall->m_rows = 4;
    tile* pasted = other->OnPasteTile();
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(pasted->m_faceText, QStringLiteral("T0"));
    EXPECT_TRUE(pasted->m_facePicture.GetFileName().startsWith(other->m_strTempFolder));
    EXPECT_FALSE(pasted->m_facePicture.GetFileName().startsWith(firstFolder));
    EXPECT_EQ(pasted->m_facePicture.GetWidth(), 80);
    EXPECT_EQ(pasted->m_clickSound, 101) << "appended after the activity's own sound";
    ASSERT_EQ(other->GetSoundCount(), 2);
    EXPECT_TRUE(other->m_soundFiles[1].startsWith(other->m_strTempFolder));
    EXPECT_TRUE(QFileInfo::exists(other->m_soundFiles[1]));
    EXPECT_EQ(other->m_soundNames[1], QStringLiteral("Ding.wav"));
    EXPECT_TRUE(other->IsModified());

    // Saved and opened again, the tile has its picture and its sound.
    const QString second = f.sandbox.Path() + QStringLiteral("/second.zkf");
    CFileDialog::SetHandler([second](CFileDialog& dialog) {
        dialog.SetChosenPath(second);
        return true;
    });
    other->OnFileSaveAs();
    CFileDialog::SetHandler({});
    ASSERT_FALSE(other->IsModified());
    f.app.CloseAllDocuments(false);
    FlushDeletes();
    auto* reopened = dynamic_cast<CZephkoraDoc*>(f.app.OpenActivity(second));
    ASSERT_NE(reopened, nullptr);
    tile* back = nullptr;
    for (tile* candidate : reopened->GetWall()->Tiles())
        if (candidate->m_faceText == QStringLiteral("T0"))
            back = candidate;
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->m_facePicture.CanDraw());
    EXPECT_EQ(back->m_facePicture.GetWidth(), 80);
    ASSERT_GE(back->m_clickSound, 100);
    ASSERT_LT(back->m_clickSound - 100, reopened->GetSoundCount());
    EXPECT_EQ(reopened->m_soundNames[back->m_clickSound - 100], QStringLiteral("Ding.wav"));
}

} // namespace
