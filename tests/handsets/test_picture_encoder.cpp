// The colour handsets' picture encoder: palette, runs, fitting, the packet budget and its log line,
// read back as the handset would decode them.

#include "handsets/PictureEncoder.h"

#include "handsets/KV2Receiver.h"

#include "services/AppServices.h"
#include "services/Translation.h"
#include "support/FakeClock.h"
#include "support/TestSupport.h"
#include "wall/Image.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Just enough application to collect the log lines the encoder writes.
class LogRecorder : public CAppServices {
public:
    void WriteLog(const QString& text, LogStart) override { lines << text; }
    void WriteLogOnce(const QString& text) override { lines << text; }
    void PlaySound(int, int, int, int) override {}
    bool PlaySoundFile(const QString&, QString*) override { return false; }
    QString GetTempFolder() const override { return QDir::tempPath() + '/'; }
    const CTranslation& GetTranslation() const override { return m_translation; }

    QStringList lines;

private:
    CTranslation m_translation;
    const InstalledSlot<CAppServices>::Installer m_installed{*this};
};

QImage Solid(int width, int height, QColor colour) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

// A picture with many colours: smooth gradients with a fine pattern over them, as a photograph has.
QImage Busy(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            row[x] = qRgb((x * 255 / width + (x * 7 + y * 13) % 40) % 256,
                          (y * 255 / height + (x * y) % 23) % 256, ((x + y) * 97 + (x ^ y)) % 256);
    }
    return image;
}

struct PixelRun {
    int length;
    int index;
};

// The run bytes as the handset reads them.
std::vector<PixelRun> Runs(const HandsetImageEncoder& encoder) {
    std::vector<PixelRun> runs;
    const int depth = encoder.GetDepth();
    for (char byte : encoder.GetPixelBytes()) {
        const int value = uint8_t(byte);
        runs.push_back(PixelRun{(value >> depth) + 1, value & ((1 << depth) - 1)});
    }
    return runs;
}

// The palette index of every pixel, column by column, as the runs lay them out.
std::vector<int> Indices(const HandsetImageEncoder& encoder) {
    std::vector<int> indices;
    for (const PixelRun& run : Runs(encoder))
        indices.insert(indices.end(), size_t(run.length), run.index);
    return indices;
}

uint16_t PaletteColour(const HandsetImageEncoder& encoder, int index) {
    const QByteArray& bytes = encoder.GetPaletteBytes();
    return uint16_t(uint8_t(bytes[2 * index]) | uint8_t(bytes[2 * index + 1]) << 8);
}

// 16-bit handset colour (blue high, red low) of a palette mean on the 0..63 scales.
uint16_t HandsetColour(int red, int green, int blue) {
    return uint16_t((blue >> 3) << 11 | (green >> 2) << 5 | (red >> 3));
}

} // namespace

TEST(PictureEncoder, OneColourGivesOnePaletteColourAndRunsCappedByTheDepth) {
    for (int depth = 2; depth <= 6; ++depth) {
        SCOPED_TRACE(depth);
        HandsetImageEncoder encoder;
        ASSERT_TRUE(encoder.Encode(Solid(120, 90, QColor(200, 100, 50)), depth, 48, 36));
        EXPECT_EQ(encoder.GetWidth(), 48);
        EXPECT_EQ(encoder.GetHeight(), 36);
        EXPECT_EQ(encoder.GetDepth(), depth);
        EXPECT_EQ(encoder.GetRunBits(), 8 - depth);
        EXPECT_EQ(encoder.GetColourCount(), (1 << depth) - 1);
        ASSERT_EQ(encoder.GetPaletteBytes().size(), 2);
        EXPECT_EQ(PaletteColour(encoder, 0), HandsetColour(200, 100, 50));
        const int longest = 1 << (8 - depth);
        int total = 0;
        const std::vector<PixelRun> runs = Runs(encoder);
        for (const PixelRun& run : runs) {
            EXPECT_EQ(run.index, 1);
            EXPECT_LE(run.length, longest);
            total += run.length;
        }
        EXPECT_EQ(total, 48 * 36);
        // Only the last run may be short: a run closes only when full.
        EXPECT_EQ(int(runs.size()), (48 * 36 + longest - 1) / longest);
        // The colour lost only its low bits: 200 and 100 are exact on the handset's scales, 50 is 48.
        EXPECT_EQ(encoder.GetError(), 4);
        EXPECT_EQ(encoder.GetByteCount(), int(runs.size()) + 2);
    }
}

TEST(PictureEncoder, BlackAndNearBlackPicturesHaveNoPaletteBytes) {
    const QColor colours[] = {QColor(0, 0, 0), QColor(15, 11, 15), Qt::transparent};
    for (const QColor& colour : colours) {
        SCOPED_TRACE(colour.name(QColor::HexArgb).toStdString());
        HandsetImageEncoder encoder;
        ASSERT_TRUE(encoder.Encode(Solid(64, 64, colour), 3, 40, 40));
        EXPECT_TRUE(encoder.GetPaletteBytes().isEmpty());
        const std::vector<int> indices = Indices(encoder);
        ASSERT_EQ(indices.size(), size_t(40 * 40));
        for (int index : indices)
            ASSERT_EQ(index, 0);
    }
}

TEST(PictureEncoder, ColoursAreSplitAndPixelsGoColumnByColumn) {
    // Left half red, right half blue, the bottom row green: three colours at depth 2.
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(QColor(0, 0, 255));
    QPainter(&image).fillRect(0, 0, 20, 40, QColor(255, 0, 0));
    HandsetImageEncoder encoder;
    ASSERT_TRUE(encoder.Encode(image, 2, 40, 40));
    // Red, blue, and at most one blend where the scaled border falls between two pixels.
    ASSERT_GE(encoder.GetPaletteBytes().size(), 4);
    ASSERT_LE(encoder.GetPaletteBytes().size(), 6);
    const std::vector<int> indices = Indices(encoder);
    ASSERT_EQ(indices.size(), size_t(1600));
    // Column 0 is all red, column 39 all blue (the picture is drawn a pixel up and left, so the
    // border between them moves but never into those columns).
    const int red = indices[0];
    const int blue = indices[39 * 40];
    EXPECT_NE(red, blue);
    for (int y = 0; y < 40; ++y) {
        EXPECT_EQ(indices[size_t(y)], red);
        EXPECT_EQ(indices[size_t(39 * 40 + y)], blue);
    }
    EXPECT_EQ(PaletteColour(encoder, red - 1), HandsetColour(248, 0, 0));
    EXPECT_EQ(PaletteColour(encoder, blue - 1), HandsetColour(0, 0, 248));
}

TEST(PictureEncoder, APictureAtItsHandsetSizeIsEncodedPixelForPixel) {
    // The same split as above, drawn at its size: no blend, the border exactly at column 20.
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(QColor(0, 0, 255));
    QPainter(&image).fillRect(0, 0, 20, 40, QColor(255, 0, 0));
    HandsetImageEncoder encoder;
    ASSERT_TRUE(encoder.EncodePixels(image, 2));
    EXPECT_EQ(encoder.GetWidth(), 40);
    EXPECT_EQ(encoder.GetHeight(), 40);
    EXPECT_EQ(encoder.GetPaletteBytes().size(), 4);
    const std::vector<int> indices = Indices(encoder);
    ASSERT_EQ(indices.size(), size_t(1600));
    for (int x = 0; x < 40; ++x)
        EXPECT_EQ(indices[size_t(x * 40)], x < 20 ? indices[0] : indices[39 * 40]) << x;
    EXPECT_NE(indices[0], indices[39 * 40]);

    EXPECT_FALSE(encoder.EncodePixels(image, 7));
    EXPECT_FALSE(encoder.EncodePixels(QImage(), 4));
    EXPECT_TRUE(encoder.GetPixelBytes().isEmpty());
}

TEST(PictureEncoder, FitsThePictureKeepingItsAspect) {
    const struct {
        int pictureWidth, pictureHeight, maxWidth, maxHeight;
        bool encoded;
        int width, height;
    } cases[] = {
        {1600, 1200, 48, 36, true, 48, 36}, // same aspect
        {400, 10, 48, 36, true, 48, 1},     // very wide: the full width, the height truncated
        {300, 7, 48, 36, true, 48, 1},      // 7 x 48 / 300 = 1.12
        {100, 300, 48, 36, true, 12, 36},   // tall: the full height
        {20, 10, 48, 36, true, 48, 24},     // small pictures grow
        {1000, 10, 48, 36, false, 0, 0},    // 10 x 48 / 1000 leaves no rows
        {10, 1000, 48, 36, false, 0, 0},    // and no columns
        {100, 100, 0, 36, false, 0, 0},     // no room
        {100, 100, 48, -1, false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pictureWidth << "x" << c.pictureHeight << " in " << c.maxWidth
                                        << "x" << c.maxHeight);
        HandsetImageEncoder encoder;
        EXPECT_EQ(
            encoder.Encode(Solid(c.pictureWidth, c.pictureHeight, Qt::yellow), 4, c.maxWidth, c.maxHeight),
            c.encoded);
        EXPECT_EQ(encoder.GetWidth(), c.width);
        EXPECT_EQ(encoder.GetHeight(), c.height);
        EXPECT_EQ(int(Indices(encoder).size()), c.width * c.height);
    }
}

TEST(PictureEncoder, RefusesDepthsOutsideTwoToSixAndMissingPictures) {
    HandsetImageEncoder encoder;
    EXPECT_FALSE(encoder.Encode(Solid(10, 10, Qt::red), 1, 10, 10));
    EXPECT_FALSE(encoder.Encode(Solid(10, 10, Qt::red), 7, 10, 10));
    EXPECT_FALSE(encoder.Encode(QImage(), 4, 10, 10));
    EXPECT_TRUE(encoder.GetPixelBytes().isEmpty());
}

TEST(PictureEncoder, PacketCountCountsTheNominalPalette) {
    // A black 48 x 36 picture: 1728 pixels of index 0 in runs of 2^(8 - depth), no palette bytes,
    // but the handset is told of 2^depth - 1 colours all the same.
    const struct {
        int depth;
        int bytes;
        int packets;
    } cases[] = {
        {2, 27, (27 + 61) / 55 + (6 + 56) / 57},     // 1 + 1
        {4, 108, (108 + 61) / 55 + (30 + 56) / 57},  // 3 + 1
        {6, 432, (432 + 61) / 55 + (126 + 56) / 57}, // 8 + 3
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.depth);
        HandsetImageEncoder encoder;
        ASSERT_TRUE(encoder.Encode(Solid(48, 36, Qt::black), c.depth, 48, 36));
        EXPECT_EQ(encoder.GetByteCount(), c.bytes);
        EXPECT_EQ(encoder.GetPacketCount(), c.packets);
    }
    // Pixel and palette bytes both count: 1728 pixels of one colour at depth 6 and its two bytes.
    HandsetImageEncoder encoder;
    ASSERT_TRUE(encoder.Encode(Solid(48, 36, Qt::white), 6, 48, 36));
    EXPECT_EQ(encoder.GetByteCount(), 434);
    EXPECT_EQ(encoder.GetPacketCount(), 495 / 55 + 3);
}

TEST(PictureEncoder, BudgetShrinksThePictureUntilItFits) {
    LogRecorder log;
    HandsetImageEncoder encoder;
    ASSERT_TRUE(encoder.EncodeWithinBudget(Busy(1600, 1200), 48, 36, 26));
    EXPECT_LE(encoder.GetPacketCount(), 26);
    EXPECT_GT(encoder.GetWidth(), 0);
    EXPECT_LE(encoder.GetWidth(), 48);
    EXPECT_LE(encoder.GetHeight(), 36);
    // Still the picture's aspect, within the truncations.
    EXPECT_NEAR(double(encoder.GetWidth()) / encoder.GetHeight(), 4.0 / 3.0, 0.1);
    EXPECT_EQ(int(Indices(encoder).size()), encoder.GetWidth() * encoder.GetHeight());

    // A small budget still ends with a picture, however small: at depth 6 the palette alone takes
    // three packets.
    HandsetImageEncoder tight;
    ASSERT_TRUE(tight.EncodeWithinBudget(Busy(1600, 1200), 48, 36, 5));
    EXPECT_EQ(tight.GetDepth(), 6);
    EXPECT_LE(tight.GetPacketCount(), 5);
    EXPECT_GT(tight.GetWidth() * tight.GetHeight(), 0);
}

TEST(PictureEncoder, BudgetsThatCannotBeMetEndWithoutAPicture) {
    LogRecorder log;
    for (int budget : {1, 0, -5}) {
        SCOPED_TRACE(budget);
        HandsetImageEncoder encoder;
        EXPECT_FALSE(encoder.EncodeWithinBudget(Busy(1600, 1200), 48, 36, budget));
        EXPECT_EQ(encoder.GetWidth(), 0);
        EXPECT_TRUE(encoder.GetPixelBytes().isEmpty());
        EXPECT_TRUE(encoder.GetPaletteBytes().isEmpty());
    }
    // A picture that has no pixels at any size that fits.
    HandsetImageEncoder encoder;
    EXPECT_FALSE(encoder.EncodeWithinBudget(Solid(4000, 10, Qt::red), 48, 36, 26));
    EXPECT_EQ(log.lines.size(), 4);
    for (const QString& line : log.lines)
        EXPECT_TRUE(line.startsWith("Image>KV2: NO PICTURE MAX")) << line.toStdString();
}

TEST(PictureEncoder, BudgetWritesOneLogLine) {
    LogRecorder log;
    FakeClock clock;
    HandsetImageEncoder encoder;
    // One colour: depth 2 is close enough; 1728 pixels in 27 runs of 64, two palette bytes.
    ASSERT_TRUE(encoder.EncodeWithinBudget(Solid(160, 120, QColor(200, 100, 50)), 48, 36, 26));
    EXPECT_EQ(log.lines, QStringList{"Image>KV2: BPP2 W48 H36 SIZE29B/2 ERROR4 MAX26 TIME0"});
}

TEST(PictureEncoder, DepthGrowsWithTheColoursOfThePicture) {
    LogRecorder log;
    HandsetImageEncoder few;
    ASSERT_TRUE(few.EncodeWithinBudget(Solid(100, 100, Qt::cyan), 48, 36, 26));
    EXPECT_EQ(few.GetDepth(), 2);
    HandsetImageEncoder many;
    ASSERT_TRUE(many.EncodeWithinBudget(Busy(300, 300), 48, 36, 26));
    EXPECT_GT(many.GetDepth(), 2);
}

TEST(PictureEncoder, TilePictureIsLoadedFromItsFile) {
    LogRecorder log;
    QTemporaryDir dir;
    const QString path = dir.filePath("tile.png");
    ASSERT_TRUE(Solid(80, 60, QColor(0, 200, 0)).save(path));

    CwImage picture;
    picture.SetFile(path);
    ASSERT_FALSE(picture.IsLoaded());
    HandsetImageEncoder encoder;
    ASSERT_TRUE(encoder.EncodeWithinBudget(picture, 48, 36, 26));
    EXPECT_EQ(picture.GetAspectMode(), CwImage::AspectFit);
    EXPECT_EQ(encoder.GetWidth(), 48);
    EXPECT_EQ(encoder.GetHeight(), 36);
    ASSERT_EQ(encoder.GetPaletteBytes().size(), 2);
    EXPECT_EQ(PaletteColour(encoder, 0), HandsetColour(0, 200, 0));

    CwImage missing;
    missing.SetFile(dir.filePath("gone.png"));
    EXPECT_FALSE(encoder.EncodeWithinBudget(missing, 48, 36, 26));
    EXPECT_FALSE(encoder.Encode(missing, 4, 48, 36));
}

TEST(PictureEncoder, SentPicturesNeverTakeMorePacketsThanTheirBudget) {
    // The joypad game gives each picture a share of the broadcast packet numbers: a picture that
    // spilled over would overwrite the next picture's packets on the handsets.
    LogRecorder log;
    CInterface_KV2_HID receiver;
    int committed = 0;
    receiver.SetCommitObserver([&committed](const COutCom&) { ++committed; });
    const QImage pictures[] = {Busy(1600, 1200), Busy(200, 40), Solid(60, 60, Qt::magenta),
                               Solid(48, 36, Qt::black)};
    int sent = 0;
    for (const QImage& picture : pictures) {
        for (int budget : {2, 3, 5, 8, 13, 26}) {
            SCOPED_TRACE(testing::Message()
                         << picture.width() << "x" << picture.height() << " budget " << budget);
            HandsetImageEncoder encoder;
            if (!encoder.EncodeWithinBudget(picture, 48, 36, budget))
                continue;
            committed = 0;
            const int packets = receiver.EmitImageObject(0, 1, 0, 0, encoder);
            EXPECT_EQ(packets, committed);
            EXPECT_LE(packets, encoder.GetPacketCount());
            EXPECT_LE(encoder.GetPacketCount(), budget);
            ++sent;
        }
    }
    // Only the busy pictures at depth 6 cannot meet the smallest budgets.
    EXPECT_GE(sent, 18);
}
