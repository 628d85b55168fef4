// Text drawing on a desktop with no font installed at all: the test program runs itself again
// with a font configuration that names no font folder, and there every way text is measured and
// drawn (wrapped and not, small and large, clipped, as outlines) gives no ink and no crash.

#include "platform/drawing/Fonts.h"
#include "platform/drawing/TextFormat.h"
#include "support/ChildProcess.h"

#include <QCoreApplication>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QPainter>
#include <QRawFont>
#include <QTemporaryDir>
#include <QTextLayout>
#include <gtest/gtest.h>

namespace {

constexpr char kNoFontsRun[] = "ZK_TEST_NO_FONTS";

// A font configuration without any font folder: its own cache folder, nothing else.
QString WriteEmptyFontConfig(const QString& folder) {
    const QString path = folder + QStringLiteral("/fonts.conf");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
               "<fontconfig><cachedir>" +
               QFile::encodeName(folder) + "/cache</cachedir></fontconfig>\n");
    return path;
}

bool AllWhite(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                return false;
    return true;
}

} // namespace

TEST(DrawingWithoutFonts, TextIsDrawnAsNothingAndNothingCrashes) {
    if (qEnvironmentVariableIsEmpty(kNoFontsRun)) {
        // This program again, only this test, with no font to be found.
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString config = WriteEmptyFontConfig(folder.path());
        ASSERT_FALSE(config.isEmpty());
        const ProgramRun run = RunProgram(
            QCoreApplication::applicationFilePath(),
            {QStringLiteral("--gtest_filter=DrawingWithoutFonts.*"), QStringLiteral("--gtest_repeat=1")},
            {{},
             {QStringLiteral("FONTCONFIG_FILE=") + config,
              QString::fromLatin1(kNoFontsRun) + QStringLiteral("=1")}});
        const std::string output = run.Output().toStdString();
        ASSERT_FALSE(run.hung) << "the run without fonts did not end\n" << output;
        EXPECT_EQ(run.status, 0) << output;
        EXPECT_TRUE(run.out.contains("[  PASSED  ] 1 test")) << output;
        return;
    }

    // The run is only worth its name when no font is there: a font matches no face.
    ASSERT_TRUE(QFontInfo(MakePixelFont(QStringLiteral("Tahoma"), 20)).family().isEmpty())
        << QFontDatabase::families().join(u',').toStdString();
    QImage image(400, 300, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    const QString text = QStringLiteral("The quick brown fox jumps over the lazy dog");
    const QRectF box(10, 10, 380, 280);
    for (const float size : {12.0f, 30.0f, 90.0f}) {
        const QFont font = MakePixelFont(QStringLiteral("Tahoma"), size);
        for (const int flags : {0, int(StringFormat::NoWrap), int(StringFormat::Typographic)}) {
            StringFormat format = StringFormat::CentredEllipsis();
            format.flags = flags;
            MeasureString(text, font, box, format);
            DrawString(painter, text, font, box, format, QBrush(Qt::black));
            // A part drawn again: the clip cuts into the layout.
            painter.save();
            painter.setClipRect(QRectF(50, 50, 100, 40));
            DrawString(painter, text, font, box, format, QBrush(Qt::black));
            painter.restore();
            QPainterPath outline;
            AddStringToPath(outline, text, font, box, format);
            painter.fillPath(outline, Qt::black);
        }
    }
    painter.end();
    EXPECT_TRUE(AllWhite(image));
}
