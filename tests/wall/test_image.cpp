/*
 * Exercises CwImage from loading and placement to drawing, caching, editing, saving and clipboard
 * exchange, plus the encoder lookup by MIME type. The drawing checks load a 40 x 20 picture, red
 * on the left and blue on the right with a transparent hole at 8..11 in both directions, draw it
 * onto a green target and read single pixels back. Green there means untouched, and the colour
 * inside the hole tells which background was used. The ImageTest cases share a fixture that
 * supplies a media folder and restarts the clip counter, which belongs to the class and not to one
 * image.
 */
#include "support/TestSupport.h"

#include "platform/Paths.h"
#include "wall/Image.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QImageWriter>
#include <QMimeData>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

// kGreen is reserved for untouched target pixels: no picture or owner fill below uses it, so a
// green reading cannot come from a draw.
const QColor kRed(255, 0, 0), kBlue(0, 0, 255), kGreen(0, 255, 0), kWhite(255, 255, 255), kBlack(0, 0, 0);

// Rendered pictures are kept beside the test program for a look by eye.
QString OutputFolder() {
    const QString folder = QCoreApplication::applicationDirPath() + "/test-output/wall";
    QDir().mkpath(folder);
    return folder;
}

// Building a QColor from a QRgb drops the alpha, so this compares colour only. A check for
// transparency has to look at the raw pixel with qAlpha.
QColor At(const QImage& image, int x, int y) {
    return QColor(image.pixel(x, y));
}

// The tolerance applies to each channel separately and is inclusive. Scaled pictures pass with the
// default 12; the JPEG round trip needs 24.
bool Near(const QColor& a, const QColor& b, int tolerance = 12) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// A target filled with green, so untouched pixels show.
QImage Target(int w = 120, int h = 120) {
    QImage target(w, h, QImage::Format_ARGB32_Premultiplied);
    target.fill(kGreen);
    return target;
}

// The two fills must cover the whole image, since a new QImage starts uninitialised. For an odd
// width the extra column goes to the blue half.
QImage Halves(int w, int h) {
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.fillRect(0, 0, w / 2, h, kRed);
    p.fillRect(w / 2, 0, w - w / 2, h, kBlue);
    return image;
}

// The folder path ends in a slash, so tests build file names by plain concatenation.
class ImageTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = sandbox.Path() + "/media/";
        QDir().mkpath(folder);
        // The copy gets a leading ~ in its name; the tests load it by that bare name and expect it
        // to resolve against the folder given to SetFolder.
        QFile::copy(FixturePath("wall/halves.png"), folder + "~halves.png");
        // The counter outlives each test's images, so without this the ~zkclip0 name expected by
        // the clipboard test would depend on what ran before.
        CwImage::ResetClipNumber();
    }
    TestSandbox sandbox;
    QString folder;
};

} // namespace

// Fit uses the smaller of the two scales and fill the larger, and both centre the result. For 400
// x 200 in 100 x 100 the scales are 0.25 and 0.5: fit gives 100 x 50 with y = (100 - 50) / 2 = 25,
// fill gives 200 x 100 with x = (100 - 200) / 2 = -50.
TEST(ImagePlacement, FitAndFillGeometry) {
    struct Case {
        int pw, ph, w, h;
        CwImage::Placement fit, fill;
    };
    // Small pictures are enlarged as well (40 x 20). In the last row 97 * (100 / 97) lands just
    // under 100 and is cut to 99, and the left margin (100 - 99) / 2 is cut to 0.
    const Case cases[] = {
        {400, 200, 100, 100, {0, 25, 100, 50}, {-50, 0, 200, 100}},
        {200, 400, 100, 100, {25, 0, 50, 100}, {0, -50, 100, 200}},
        {100, 100, 100, 100, {0, 0, 100, 100}, {0, 0, 100, 100}},
        {40, 20, 100, 100, {0, 25, 100, 50}, {-50, 0, 200, 100}},
        {97, 10, 100, 100, {0, 45, 99, 10}, {-435, 0, 970, 100}}, // the float product truncates
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("%1x%2 in %3x%4").arg(c.pw).arg(c.ph).arg(c.w).arg(c.h).toStdString());
        const auto fit = CwImage::PlaceFit(c.pw, c.ph, c.w, c.h);
        const auto fill = CwImage::PlaceFill(c.pw, c.ph, c.w, c.h);
        EXPECT_EQ(fit.x, c.fit.x);
        EXPECT_EQ(fit.y, c.fit.y);
        EXPECT_EQ(fit.width, c.fit.width);
        EXPECT_EQ(fit.height, c.fit.height);
        EXPECT_EQ(fill.x, c.fill.x);
        EXPECT_EQ(fill.y, c.fill.y);
        EXPECT_EQ(fill.width, c.fill.width);
        EXPECT_EQ(fill.height, c.fill.height);
    }
    // A picture without width yields an empty placement; there is no scale to compute from it.
    const auto none = CwImage::PlaceFit(0, 10, 100, 100);
    EXPECT_EQ(none.width, 0);
}

TEST_F(ImageTest, RendersEachAspectMode) {
    // Right and bottom are exclusive: pixels 10..109 belong to the rectangle, and a margin 10 wide
    // stays free on every side of the 120 x 120 target to reveal drawing outside it.
    const CRect rect(10, 10, 110, 110);
    // In order: owner shown, owner marked, face fill, marked fill. Unmarked here, so the yellow
    // face fill has to appear behind the hole.
    const CPictureOwner owner{true, false, RGB(255, 255, 0), RGB(0, 255, 255)};
    // Modes start at 1; Load refuses 0, as LoadingRules checks.
    for (int mode = 1; mode <= 4; ++mode) {
        SCOPED_TRACE(mode);
        CwImage image;
        image.SetFolder(folder);
        ASSERT_TRUE(image.Load("~halves.png", mode));
        QImage target = Target();
        {
            // The inner scope ends the painter before the target is saved and read.
            QPainter dc(&target);
            image.Draw(dc, rect, false, &owner);
        }
        target.save(OutputFolder() + QString("/aspect%1.png").arg(mode));
        switch (mode) {
        case CwImage::AspectStretch:
            EXPECT_TRUE(Near(At(target, 12, 12), kRed));
            EXPECT_TRUE(Near(At(target, 108, 108), kBlue));
            EXPECT_EQ(At(target, 10, 10), kRed); // edges are solid, not blended away
            EXPECT_EQ(At(target, 109, 109), kBlue);
            // Stretching scales by 2.5 across and 5 down, so the hole covers x 20..30 and y 40..60
            // of the rectangle, which is 30..40 and 50..70 on the target.
            EXPECT_TRUE(Near(At(target, 35, 60), QColor(255, 255, 0))); // the hole shows the face fill
            EXPECT_EQ(At(target, 9, 9), kGreen);
            EXPECT_EQ(At(target, 110, 110), kGreen);
            break;
        case CwImage::AspectFit:
            // 100 x 50 at (0, 25): only that area reaches the target.
            EXPECT_EQ(At(target, 50, 34), kGreen);
            EXPECT_TRUE(Near(At(target, 30, 36), kRed));
            EXPECT_TRUE(Near(At(target, 90, 84), kBlue));
            // With the rectangle starting at 10 the picture takes rows 35..84, so 34 and 85 are
            // the nearest rows that must stay green.
            EXPECT_EQ(At(target, 50, 85), kGreen);
            break;
        case CwImage::AspectTiled:
            // The 40 x 20 picture repeats from the rectangle's corner.
            for (int y : {10, 35, 95})
                for (int x : {10, 25, 45, 55, 95, 105}) {
                    // Folds the target position back into one copy of the picture. x = 45 gives px
                    // = 35, blue; x = 95 gives px = 5 in the third copy, red.
                    const int px = (x - 10) % 40, py = (y - 10) % 20;
                    const bool hole = px >= 8 && px < 12 && py >= 8 && py < 12;
                    // Tiles are drawn unscaled, so the colours must match exactly.
                    EXPECT_EQ(At(target, x, y), hole ? QColor(255, 255, 0) : (px < 20 ? kRed : kBlue))
                        << x << "," << y;
                }
            break;
        case CwImage::AspectFill:
            // 200 x 100 at (-50, 0): the middle 100 x 100, red left of the centre, blue right.
            EXPECT_TRUE(Near(At(target, 12, 100), kRed));
            // The colours meet at x = 60. The hole, scaled by 5 and shifted by -50, shows at
            // target x 10..19, y 50..69, which the probe at (12, 100) avoids.
            EXPECT_TRUE(Near(At(target, 55, 12), kRed));
            EXPECT_TRUE(Near(At(target, 62, 108), kBlue));
            // The picture is 50 wider than the rectangle on each side; that overhang must be
            // clipped.
            EXPECT_EQ(At(target, 9, 60), kGreen);
            EXPECT_EQ(At(target, 110, 60), kGreen);
            break;
        }
    }
}

TEST_F(ImageTest, FrameAndOwnerBackground) {
    CwImage image;
    image.SetFolder(folder);
    ASSERT_TRUE(image.Load("~halves.png", CwImage::AspectFit));
    const CPictureOwner marked{true, true, RGB(255, 255, 0), RGB(0, 255, 255)};
    QImage target = Target();
    {
        QPainter dc(&target);
        image.Draw(dc, CRect(0, 0, 100, 100), true, &marked);
    }
    target.save(OutputFolder() + "/fit-frame.png");
    // In fit mode the frame surrounds the picture's area, rows 25..74, and not the whole
    // rectangle, so row 24 stays untouched.
    EXPECT_EQ(At(target, 0, 25), kBlack);
    EXPECT_EQ(At(target, 99, 74), kBlack);
    EXPECT_EQ(At(target, 50, 24), kGreen);
    EXPECT_EQ(image.GetBackgroundColour(), RGB(0, 255, 255)); // marked: the marked fill
    // The hole lies at x 20..30, y 45..55 in this placement.
    EXPECT_TRUE(Near(At(target, 25, 50), QColor(0, 255, 255)));

    CwImage stretched;
    stretched.SetFolder(folder);
    ASSERT_TRUE(stretched.Load("~halves.png", CwImage::AspectStretch));
    // Marked but not shown: being hidden takes precedence, so neither fill is used.
    const CPictureOwner hidden{false, true, RGB(255, 255, 0), RGB(0, 255, 255)};
    QImage t2 = Target();
    {
        QPainter dc(&t2);
        stretched.Draw(dc, CRect(0, 0, 100, 100), true, &hidden);
    }
    // A stretched picture fills the rectangle, so here the frame reaches the rectangle's own
    // corners.
    EXPECT_EQ(At(t2, 0, 0), kBlack);
    EXPECT_EQ(At(t2, 99, 99), kBlack);
    EXPECT_EQ(At(t2, 75, 50), kBlue);
    EXPECT_EQ(stretched.GetBackgroundColour(), 0xFFFFFFu); // hidden owner: white
    EXPECT_TRUE(Near(At(t2, 25, 50), kWhite));
}

// The cached render is keyed on the rectangle alone. Whoever changes the owner's colours must also
// invalidate the cache, or the old background stays on screen.
TEST_F(ImageTest, RenderIsReusedUntilStale) {
    CwImage image;
    image.SetFolder(folder);
    ASSERT_TRUE(image.Load("~halves.png", CwImage::AspectStretch));
    const CRect rect(0, 0, 100, 100);
    CPictureOwner owner{true, false, RGB(255, 255, 0), 0};
    QImage target = Target();
    QPainter dc(&target);
    image.Draw(dc, rect, false, &owner);
    EXPECT_EQ(image.GetCacheRect(), rect);
    owner.faceFill = RGB(255, 0, 255);
    image.Draw(dc, rect, false, &owner); // same rectangle: a copy of the old render
    EXPECT_TRUE(Near(At(target, 25, 50), QColor(255, 255, 0)));
    // Setting the mode drops the render even when the mode is the same as before, which makes this
    // call a way to force a fresh one.
    image.SetAspectMode(CwImage::AspectStretch);
    EXPECT_TRUE(image.GetCacheRect().IsRectNull());
    image.Draw(dc, rect, false, &owner);
    EXPECT_TRUE(Near(At(target, 25, 50), QColor(255, 0, 255)));
    image.Draw(dc, CRect(0, 0, 50, 50), false, nullptr); // a new rectangle renders again
    EXPECT_EQ(image.GetCacheRect(), CRect(0, 0, 50, 50));
}

TEST_F(ImageTest, LoadingRules) {
    CwImage image;
    image.SetFolder(folder);
    EXPECT_TRUE(image.LoadFile("~halves.png"));
    EXPECT_EQ(image.GetAspectMode(), CwImage::AspectStretch);
    EXPECT_EQ(image.GetFileName(), folder + "~halves.png"); // resolved once
    EXPECT_EQ(image.GetWidth(), 40);
    EXPECT_EQ(image.GetHeight(), 20);

    // An invalid mode is not a harmless no-op: the picture loaded before is dropped together with
    // its name.
    EXPECT_FALSE(image.Load(folder + "~halves.png", 0));
    EXPECT_TRUE(image.GetFileName().isEmpty());
    EXPECT_FALSE(image.HasImage());

    // A file that exists but does not decode keeps its name and mode too (saved again), but
    // nothing is drawn from it.
    EXPECT_FALSE(image.Load(FixturePath("wall/damaged.png"), CwImage::AspectFit));
    // HasImage goes by the remembered file, while IsLoaded and CanDraw depend on decoded pixels.
    // Code that saves a name and code that draws need different checks.
    EXPECT_TRUE(image.HasImage());
    EXPECT_EQ(image.GetFileName(), FixturePath("wall/damaged.png"));
    EXPECT_FALSE(image.IsLoaded());
    EXPECT_FALSE(image.CanDraw());

    // A missing file keeps its name and mode: drawn empty, saved again later.
    EXPECT_FALSE(image.Load("~missing.png", CwImage::AspectFit));
    EXPECT_TRUE(image.HasImage());
    EXPECT_EQ(image.GetFileName(), folder + "~missing.png");
    EXPECT_FALSE(image.IsLoaded());
    EXPECT_EQ(image.GetWidth(), 0);
    QImage target = Target();
    {
        QPainter dc(&target);
        image.Draw(dc, CRect(0, 0, 100, 100), true, nullptr);
    }
    EXPECT_EQ(At(target, 50, 50), kGreen);
    // Once the file turns up, the next draw loads it.
    QFile::copy(folder + "~halves.png", folder + "~missing.png");
    {
        QPainter dc(&target);
        // This is the rectangle of the failed draw again, so an empty result must not have been
        // kept as a cached render.
        image.Draw(dc, CRect(0, 0, 100, 100), false, nullptr);
    }
    EXPECT_TRUE(image.IsLoaded());
    EXPECT_TRUE(Near(At(target, 10, 30), kRed));
}

// Pictures from scanners and web pages: the image format plug-ins that setup installs read them.
TEST_F(ImageTest, TiffAndWebpPicturesLoad) {
    for (const char* format : {"tiff", "webp"}) {
        const QString path = folder + "~scan." + format;
        QImage picture(30, 20, QImage::Format_RGB32);
        picture.fill(QColor(200, 30, 60));
        QImageWriter writer(path, format);
        writer.setQuality(100);
        // Without the plug-in the write already fails, and the test stops here with the writer's
        // message.
        ASSERT_TRUE(writer.write(picture)) << format << ": " << writer.errorString().toStdString()
                                           << " (./setup.sh installs the image format plug-ins)";
        CwImage image;
        EXPECT_TRUE(image.Load(path, CwImage::AspectStretch)) << format;
        EXPECT_EQ(image.GetWidth(), 30) << format;
        // Must hold before GetBitmap is dereferenced below.
        ASSERT_TRUE(image.IsLoaded()) << format;
        const QColor c = image.GetBitmap()->pixelColor(15, 10);
        EXPECT_NEAR(c.red(), 200, 8) << format;
        EXPECT_NEAR(c.green(), 30, 8) << format;
    }
}

TEST_F(ImageTest, CopySaveReloadAndBitmaps) {
    CwImage source;
    source.SetFolder(folder);
    source.SetFile("~halves.png");
    source.SetAspectMode(CwImage::AspectFill);
    CwImage copy;
    // Copying hands over the full path but not the folder, so the copy can find its file again
    // without knowing where the source's folder was.
    EXPECT_TRUE(copy.CopyFrom(source));
    EXPECT_EQ(source.GetFileName(), folder + "~halves.png");
    EXPECT_EQ(copy.GetFileName(), folder + "~halves.png");
    EXPECT_EQ(copy.GetAspectMode(), CwImage::AspectFill);
    EXPECT_TRUE(copy.GetFolder().isEmpty());
    EXPECT_EQ(copy.GetWidth(), 40);

    // Frees the pixels but remembers the path, from which ReloadSavedFile then restores the
    // picture.
    copy.SavePathAndRelease();
    EXPECT_FALSE(copy.IsLoaded());
    EXPECT_EQ(copy.GetSavedPath(), folder + "~halves.png");
    copy.ReloadSavedFile();
    EXPECT_TRUE(copy.IsLoaded());

    CwImage fromBitmap;
    fromBitmap.SetBitmap(Halves(8, 4));
    EXPECT_EQ(fromBitmap.GetAspectMode(), CwImage::AspectStretch);
    EXPECT_TRUE(fromBitmap.GetFileName().isEmpty());
    EXPECT_EQ(fromBitmap.GetWidth(), 8);

    // Composed on black: the transparent hole turns black.
    CwImage holed;
    ASSERT_TRUE(holed.Load(folder + "~halves.png", 1));
    const QImage onBlack = holed.GetHBITMAP();
    EXPECT_EQ(At(onBlack, 9, 9), kBlack);
    EXPECT_EQ(At(onBlack, 0, 0), kRed);
    EXPECT_TRUE(CwImage().GetHBITMAP().isNull());
}

TEST_F(ImageTest, ResizeCropAndJpeg) {
    CwImage image;
    image.SetBitmap(Halves(40, 20));
    // Resize takes both sides literally and does not keep the proportions.
    image.Resize(80, 10);
    EXPECT_EQ(image.GetWidth(), 80);
    EXPECT_EQ(image.GetHeight(), 10);
    EXPECT_TRUE(Near(QColor(image.GetBitmap()->pixel(0, 0)), kRed));
    EXPECT_TRUE(Near(QColor(image.GetBitmap()->pixel(79, 9)), kBlue));
    image.Resize(0, 5); // refused, nothing changes
    EXPECT_EQ(image.GetWidth(), 80);

    // Keeps columns 30..49 of 80. The colours meet at column 40, which becomes column 10, so both
    // ends keep a pure colour.
    image.Crop(30, 0, 20, 10);
    EXPECT_EQ(image.GetWidth(), 20);
    EXPECT_EQ(QColor(image.GetBitmap()->pixel(0, 5)), kRed);
    EXPECT_EQ(QColor(image.GetBitmap()->pixel(19, 5)), kBlue);
    // Asks for columns 10..29 of a picture 20 wide: the size is still 20, and new column 15 stands
    // for old column 25, where there is nothing.
    image.Crop(10, 0, 20, 10); // half outside: transparent there
    EXPECT_EQ(qAlpha(image.GetBitmap()->pixel(15, 5)), 0);

    CwImage empty;
    // Without a picture, saving reports failure and resizing and cropping do nothing.
    EXPECT_FALSE(empty.SaveJpeg(80));
    empty.Resize(10, 10);
    empty.Crop(0, 0, 5, 5);
    EXPECT_EQ(empty.GetWidth(), 0);

    CwImage photo;
    photo.SetBitmap(Halves(64, 32));
    const QString path = folder + "photo.jpg";
    ASSERT_TRUE(photo.SaveJpegAs(path, 90));
    // Saving under a new path also makes that path the image's own file name.
    EXPECT_EQ(photo.GetFileName(), path);
    EXPECT_EQ(QImageReader(path).format(), "jpeg");
    CwImage back;
    ASSERT_TRUE(back.LoadFile(path));
    EXPECT_EQ(back.GetWidth(), 64);
    // Both probes keep well away from the colour change at column 32, where JPEG compression
    // smears.
    EXPECT_TRUE(Near(QColor(back.GetBitmap()->pixel(5, 16)), kRed, 24));
    EXPECT_TRUE(Near(QColor(back.GetBitmap()->pixel(58, 16)), kBlue, 24));
    // A lower quality makes a smaller file.
    ASSERT_TRUE(photo.SaveJpegAs(folder + "low.jpg", 5));
    ASSERT_TRUE(photo.SaveJpegAs(folder + "high.jpg", 100));
    EXPECT_LT(QFileInfo(folder + "low.jpg").size(), QFileInfo(folder + "high.jpg").size());
}

TEST_F(ImageTest, ShrinkToFitWritesANewFile) {
    const QString original = folder + "big.png";
    ASSERT_TRUE(Halves(1000, 500).save(original));
    const QByteArray before = ReadFileBytes(original);

    CwImage image;
    image.SetFolder(folder);
    ASSERT_TRUE(image.LoadFile(original));
    // The scales are 400 / 1000 = 0.4 and 100 / 500 = 0.2; the smaller one wins and gives 200 x
    // 100.
    image.ShrinkToFit(CRect(0, 0, 400, 100));
    EXPECT_EQ(image.GetWidth(), 200);
    EXPECT_EQ(image.GetHeight(), 100);
    EXPECT_EQ(ReadFileBytes(original), before); // the original stays untouched
    const QString shrunk = image.GetFileName();
    EXPECT_NE(shrunk, original);
    // For a path ending in a slash QFileInfo::absolutePath gives that directory itself; without
    // the slash it would give the parent.
    EXPECT_EQ(QFileInfo(shrunk).absolutePath(), QFileInfo(folder).absolutePath());
    EXPECT_TRUE(QFileInfo(shrunk).fileName().startsWith("~zk"));
    QImageReader reader(shrunk);
    EXPECT_EQ(reader.format(), "jpeg");
    EXPECT_EQ(reader.size(), QSize(200, 100));
    EXPECT_EQ(QDir(folder).entryList({"*.jpg"}).size(), 1); // saved once

    // A second shrink never reuses the first file.
    CwImage other;
    other.SetFolder(folder);
    ASSERT_TRUE(other.LoadFile(original));
    // Here the width limits: scale 0.5, so 500 x 250.
    other.ShrinkToFit(CRect(0, 0, 500, 500));
    EXPECT_NE(other.GetFileName(), shrunk);
    EXPECT_EQ(other.GetWidth(), 500);
    EXPECT_EQ(other.GetHeight(), 250);

    // A picture that already fits is neither resized nor saved.
    CwImage small;
    ASSERT_TRUE(small.LoadFile(folder + "~halves.png"));
    small.ShrinkToFit(CRect(0, 0, 400, 100));
    EXPECT_EQ(small.GetWidth(), 40);
    EXPECT_EQ(small.GetFileName(), folder + "~halves.png");
    // Still the two files from the shrinks above.
    EXPECT_EQ(QDir(folder).entryList({"*.jpg"}).size(), 2);
}

TEST_F(ImageTest, ClipboardCopyKeepsTextAndPastesUniqueFiles) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    ASSERT_NE(clipboard, nullptr);
    clipboard->setText("words");

    CwImage holed;
    ASSERT_TRUE(holed.Load(folder + "~halves.png", 1));
    holed.CopyToClipboard();
    // The clipboard owns this object and replaces it when its contents change, so the pointer is
    // used only until the next change and fetched anew at the end.
    const QMimeData* data = clipboard->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->text(), "words");
    ASSERT_TRUE(data->hasImage());
    const QImage onClipboard = qvariant_cast<QImage>(data->imageData());
    EXPECT_EQ(onClipboard.size(), QSize(40, 20));
    EXPECT_EQ(QColor(onClipboard.pixel(9, 9)), kBlack); // composed on black

    CwImage first, second;
    first.SetFolder(folder);
    second.SetFolder(folder);
    // Both pastes take the same picture, yet each writes its own numbered file, so images never
    // share one.
    ASSERT_TRUE(first.PasteFromClipboard());
    ASSERT_TRUE(second.PasteFromClipboard());
    EXPECT_EQ(first.GetFileName(), folder + "~zkclip0.jpg");
    EXPECT_EQ(second.GetFileName(), folder + "~zkclip1.jpg");
    EXPECT_EQ(first.GetAspectMode(), CwImage::AspectStretch);
    EXPECT_EQ(first.GetWidth(), 40);
    const QByteArray firstBytes = ReadFileBytes(folder + "~zkclip0.jpg");

    // A new run counts from 0 again but never writes over a file that is there.
    CwImage::ResetClipNumber();
    CwImage third;
    third.SetFolder(folder);
    // Numbers 0 and 1 are taken on disk, so the restarted counter moves on to 2.
    ASSERT_TRUE(third.PasteFromClipboard());
    EXPECT_EQ(third.GetFileName(), folder + "~zkclip2.jpg");
    EXPECT_EQ(ReadFileBytes(folder + "~zkclip0.jpg"), firstBytes);

    // No folder: the private temporary folder.
    CwImage loose;
    ASSERT_TRUE(loose.PasteFromClipboard());
    // The fallback folder is also stored in the image, not just used for this one file.
    EXPECT_EQ(loose.GetFolder(), PrivateTempRoot());
    EXPECT_TRUE(loose.GetFileName().startsWith(PrivateTempRoot() + "~zkclip"));

    // A clipboard without a picture changes nothing.
    clipboard->setText("only text");
    EXPECT_FALSE(first.PasteFromClipboard());
    EXPECT_EQ(first.GetFileName(), folder + "~zkclip0.jpg");
    EXPECT_TRUE(first.IsLoaded());

    // Nothing to copy without a picture: the clipboard keeps its text alone.
    CwImage().CopyToClipboard();
    EXPECT_FALSE(clipboard->mimeData()->hasImage());
}

// Returns an index, or -1 if nothing matches, and passes the format name back through the second
// argument. Matching is case-sensitive.
TEST(ImageEncoder, FindsJpegByExactMimeType) {
    QByteArray format;
    EXPECT_GE(GetEncoderClsid("image/jpeg", format), 0);
    // Qt knows this format under both names, so either one may come back.
    EXPECT_TRUE(format == "jpeg" || format == "jpg");
    EXPECT_EQ(GetEncoderClsid("image/JPEG", format), -1);
    EXPECT_EQ(GetEncoderClsid("image/x-nothing", format), -1);
}
