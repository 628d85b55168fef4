// The presentation export: the zip writer under it (entries round-trip, names checked, a write cut
// short keeps the earlier file), the .pptx package read back part by part (content types, every
// relationship's target, one full-slide picture per slide, each the chart of its place), quizzes
// and polls of the real result model exported through the save dialog, sets that export nothing,
// and, where LibreOffice is installed, each presentation converted to PDF with a page per slide.

#include "ClassRecordTestSupport.h"

#include "document/Compress.h"
#include "document/ZipWriter.h"
#include "results/PptxWriter.h"
#include "results/PresentationExport.h"
#include "results/ResultsHost.h"
#include "support/ChildProcess.h"
#include "support/FileSizeLimit.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMap>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>
#include <QXmlStreamReader>

#include <unistd.h>
#include <unzip.h>

#include <cstdio>
#include <memory>
#include <optional>

namespace {

// ---------- reading an archive back

struct ZipContents {
    // Kept beside the map because the map sorts its keys, while tests need the order in the
    // archive. A name stored twice would show up here twice but in the map once.
    QStringList names;
    QMap<QString, QByteArray> parts;
    // Empty as long as the archive reads well. Callers check this first, since the names and parts
    // found before an error are still filled in.
    QString error;
};

// Walks the archive with minizip, unpacking each entry whole into memory. Reading stops at the
// first entry with an error, and the handle is closed on each path that opened it.
ZipContents ReadZip(const QString& path) {
    ZipContents zip;
    unzFile uf = unzOpen64(QFile::encodeName(path).constData());
    if (!uf) {
        zip.error = QStringLiteral("not an archive");
        return zip;
    }
    for (int r = unzGoToFirstFile(uf); r == UNZ_OK && zip.error.isEmpty(); r = unzGoToNextFile(uf)) {
        // The buffer is zeroed and one byte is held back in the call below, so the name is
        // terminated even when it is cut at 1023 bytes.
        char name[1024] = {};
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(uf, &info, name, sizeof name - 1, nullptr, 0, nullptr, 0) != UNZ_OK ||
            unzOpenCurrentFile(uf) != UNZ_OK) {
            zip.error = QStringLiteral("an entry cannot be opened");
            break;
        }
        QByteArray bytes;
        char buffer[16384];
        int n = 0;
        // The call returns the number of bytes read, 0 at the end and a negative value on an
        // error. The last value stays in n, so the check below can tell a finished entry from a
        // broken one.
        while ((n = unzReadCurrentFile(uf, buffer, sizeof buffer)) > 0)
            bytes.append(buffer, n);
        // Closing an entry read to its end checks its checksum.
        if (n < 0 || unzCloseCurrentFile(uf) != UNZ_OK || quint64(bytes.size()) != info.uncompressed_size)
            zip.error = QStringLiteral("entry %1 is damaged").arg(QString::fromUtf8(name));
        // This applies to empty entries too: the writer is expected to deflate whatever it is
        // given.
        if (info.compression_method != Z_DEFLATED)
            zip.error = QStringLiteral("entry %1 is not deflated").arg(QString::fromUtf8(name));
        const QString entry = (info.flag & 0x0800) ? QString::fromUtf8(name) : QString::fromLatin1(name);
        zip.names << entry;
        zip.parts.insert(entry, bytes);
    }
    unzClose(uf);
    return zip;
}

// ---------- the package's parts and relationships

struct Rel {
    // Holds the full type URI. The checks compare just its ending, such as "/slide" or "/image".
    QString type;
    QString target; // the part it points at, from the package's root
};

// The part a relationships part speaks for: "ppt/_rels/presentation.xml.rels" -> "ppt/presentation.xml".
QString SourceOf(const QString& relsPart) {
    // The six characters cut from the folder are "/_rels" and the five cut from the file are
    // ".rels". The package's own "_rels/.rels" has no parent folder and nothing before the ending,
    // so the result is an empty string, which stands for the package's root.
    const QString folder = QFileInfo(relsPart).path();
    const QString file = QFileInfo(relsPart).fileName();
    const QString parent =
        folder == QLatin1String("_rels") ? QString() : folder.chopped(6); // "x/_rels" -> "x"
    const QString source = file.chopped(5);                               // ".rels"
    return parent.isEmpty() ? source : parent + '/' + source;
}

// A target with a leading slash counts from the root, any other from the folder of the source
// part. From "ppt/slides/slide1.xml" the target "../slideLayouts/slideLayout1.xml" becomes
// "ppt/slideLayouts/slideLayout1.xml". For a source without a folder QFileInfo gives ".", and the
// target is then used as it is.
QString Resolve(const QString& source, const QString& target) {
    if (target.startsWith('/'))
        return target.mid(1);
    const QString folder = QFileInfo(source).path();
    return QDir::cleanPath(folder == QLatin1String(".") || source.isEmpty() ? target : folder + '/' + target);
}

bool IsXmlPart(const QString& name) {
    return name.endsWith(QLatin1String(".xml")) || name.endsWith(QLatin1String(".rels"));
}

struct SlidePicture {
    QByteArray png;
    // Position and size in the units of the slide XML. A value of -1 means that the attribute's
    // element was never met, which a picture placed at 0,0 could not show otherwise.
    qint64 x = -1, y = -1, cx = -1, cy = -1;
};

struct Package {
    ZipContents zip;
    // The package's own relationships are filed under the empty string.
    QMap<QString, QMap<QString, Rel>> rels; // source part -> id -> relationship
    qint64 slideWidth = 0, slideHeight = 0;
    // One list per slide, itself holding the pictures in the order in which the slide's XML names
    // them.
    QList<QList<SlidePicture>> slides; // in presentation order
};

// The namespace is needed to read r:id and r:embed. A slide entry also has a plain id attribute,
// and a lookup without the namespace would pick up that number instead.
const QString kR = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");

// Reads the .pptx and checks what every presentation program relies on; failures are reported
// as test failures naming the part.
Package ReadPackage(const QString& path) {
    // The checks are EXPECT and not ASSERT, because googletest allows ASSERT only in functions
    // returning void. Reading therefore goes on after a failure, and lookups use value(), which
    // gives an empty result for a missing key.
    Package p;
    p.zip = ReadZip(path);
    EXPECT_TRUE(p.zip.error.isEmpty()) << p.zip.error.toStdString();
    const auto& parts = p.zip.parts;

    for (const char* required :
         {"[Content_Types].xml", "_rels/.rels", "docProps/core.xml", "docProps/app.xml",
          "ppt/presentation.xml", "ppt/_rels/presentation.xml.rels", "ppt/presProps.xml", "ppt/viewProps.xml",
          "ppt/tableStyles.xml", "ppt/theme/theme1.xml", "ppt/slideMasters/slideMaster1.xml",
          "ppt/slideMasters/_rels/slideMaster1.xml.rels", "ppt/slideLayouts/slideLayout1.xml",
          "ppt/slideLayouts/_rels/slideLayout1.xml.rels"})
        EXPECT_TRUE(parts.contains(QString::fromLatin1(required))) << required;
    // The guard is for a file that could not be read: first() must not be called on an empty list.
    if (!p.zip.names.isEmpty()) {
        EXPECT_EQ(p.zip.names.first(), QStringLiteral("[Content_Types].xml"));
    }

    // Every XML part is well-formed.
    for (auto it = parts.begin(); it != parts.end(); ++it) {
        if (!IsXmlPart(it.key()))
            continue;
        // A parse error also makes atEnd() true, so the loop ends on a broken part and hasError()
        // tells the two endings apart. A part with no content is an error as well.
        QXmlStreamReader xml(it.value());
        while (!xml.atEnd())
            xml.readNext();
        EXPECT_FALSE(xml.hasError()) << it.key().toStdString() << ": " << xml.errorString().toStdString();
    }

    // Content types: every part has one, every override names a part.
    QMap<QString, QString> defaults, overrides;
    {
        QXmlStreamReader xml(parts.value(QStringLiteral("[Content_Types].xml")));
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement())
                continue;
            // Extensions are lowered here and again at the lookup, so that "PNG" and "png" meet.
            const auto a = xml.attributes();
            if (xml.name() == QLatin1String("Default"))
                defaults.insert(a.value(QLatin1String("Extension")).toString().toLower(),
                                a.value(QLatin1String("ContentType")).toString());
            else if (xml.name() == QLatin1String("Override"))
                overrides.insert(a.value(QLatin1String("PartName")).toString(),
                                 a.value(QLatin1String("ContentType")).toString());
        }
    }
    // Part names in the content types begin with a slash and names in the archive do not, hence
    // the cut of one character here and the added slash in the lookups below.
    for (auto it = overrides.begin(); it != overrides.end(); ++it)
        EXPECT_TRUE(parts.contains(it.key().mid(1)))
            << "override of a missing part " << it.key().toStdString();
    for (const QString& name : p.zip.names) {
        if (name == QLatin1String("[Content_Types].xml"))
            continue;
        // Either an override for the exact part or a default for its extension is enough. The
        // suffix is what follows the last dot, so "presentation.xml.rels" is looked up as "rels".
        const bool typed =
            overrides.contains('/' + name) || defaults.contains(QFileInfo(name).suffix().toLower());
        EXPECT_TRUE(typed) << "no content type for " << name.toStdString();
    }
    EXPECT_EQ(
        overrides.value(QStringLiteral("/ppt/presentation.xml")),
        QStringLiteral("application/vnd.openxmlformats-officedocument.presentationml.presentation.main+xml"));
    EXPECT_EQ(defaults.value(QStringLiteral("png")), QStringLiteral("image/png"));

    // Relationships: every target exists.
    for (const QString& name : p.zip.names) {
        if (!name.endsWith(QLatin1String(".rels")))
            continue;
        const QString source = SourceOf(name);
        // The package's own relationships belong to no part, so there is no source to look for.
        if (!source.isEmpty() && source != QLatin1String(".rels")) {
            EXPECT_TRUE(parts.contains(source)) << "relationships of a missing part " << name.toStdString();
        }
        QXmlStreamReader xml(parts.value(name));
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement() || xml.name() != QLatin1String("Relationship"))
                continue;
            const auto a = xml.attributes();
            const QString base = name == QLatin1String("_rels/.rels") ? QString() : source;
            // Each target is resolved as a part inside the package and then looked up there, so a
            // relationship to something outside would be reported as missing.
            const Rel rel{a.value(QLatin1String("Type")).toString(),
                          Resolve(base, a.value(QLatin1String("Target")).toString())};
            EXPECT_TRUE(parts.contains(rel.target))
                << name.toStdString() << " points at missing " << rel.target.toStdString();
            p.rels[base.isEmpty() ? QString() : source].insert(a.value(QLatin1String("Id")).toString(), rel);
        }
    }
    // A missing relationship gives an empty Rel here, so the comparison fails with a readable
    // message instead of stopping the run.
    EXPECT_EQ(p.rels.value(QString()).value(QStringLiteral("rId1")).target,
              QStringLiteral("ppt/presentation.xml"));
    EXPECT_TRUE(p.rels.value(QString())
                    .value(QStringLiteral("rId1"))
                    .type.endsWith(QLatin1String("/officeDocument")));

    // The presentation: slide size, master, slides in order.
    const auto& presentationRels = p.rels.value(QStringLiteral("ppt/presentation.xml"));
    // Filled in the order of the slide entries in the presentation, which decides what is shown
    // when. The numbers in the part names play no role.
    QStringList slideParts;
    {
        QXmlStreamReader xml(parts.value(QStringLiteral("ppt/presentation.xml")));
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement())
                continue;
            const auto a = xml.attributes();
            if (xml.name() == QLatin1String("sldSz")) {
                p.slideWidth = a.value(QLatin1String("cx")).toLongLong();
                p.slideHeight = a.value(QLatin1String("cy")).toLongLong();
            } else if (xml.name() == QLatin1String("sldMasterId")) {
                const Rel rel = presentationRels.value(a.value(kR, QLatin1String("id")).toString());
                EXPECT_TRUE(rel.type.endsWith(QLatin1String("/slideMaster")));
            } else if (xml.name() == QLatin1String("sldId")) {
                // The entry gives a relationship id, not a file. The id is looked up among the
                // presentation's relationships to reach the slide part.
                const Rel rel = presentationRels.value(a.value(kR, QLatin1String("id")).toString());
                EXPECT_TRUE(rel.type.endsWith(QLatin1String("/slide"))) << rel.type.toStdString();
                slideParts << rel.target;
            }
        }
    }
    // These parts are not named in the presentation's XML as read above, so their relationships
    // are searched by type. That the targets exist was checked earlier for all relationships.
    for (const char* kind : {"/theme", "/presProps", "/viewProps", "/tableStyles"}) {
        bool found = false;
        for (const Rel& rel : presentationRels)
            found = found || rel.type.endsWith(QLatin1String(kind));
        EXPECT_TRUE(found) << kind;
    }

    // Each slide: on the blank layout, its pictures' media through its relationships.
    for (const QString& slide : slideParts) {
        const auto& slideRels = p.rels.value(slide);
        bool onLayout = false;
        for (const Rel& rel : slideRels)
            onLayout = onLayout || (rel.type.endsWith(QLatin1String("/slideLayout")) &&
                                    rel.target == QLatin1String("ppt/slideLayouts/slideLayout1.xml"));
        EXPECT_TRUE(onLayout) << slide.toStdString();
        QList<SlidePicture> pictures;
        QXmlStreamReader xml(parts.value(slide));
        // Elements named "off" and "ext" also occur in the transform of the slide's shape group.
        // The flag limits reading to those within a picture, and it guarantees that
        // pictures.last() has an element to write to.
        bool inPicture = false;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isEndElement() && xml.name() == QLatin1String("pic"))
                inPicture = false;
            if (!xml.isStartElement())
                continue;
            const auto a = xml.attributes();
            if (xml.name() == QLatin1String("pic")) {
                inPicture = true;
                pictures.append(SlidePicture{});
            } else if (inPicture && xml.name() == QLatin1String("blip")) {
                const Rel rel = slideRels.value(a.value(kR, QLatin1String("embed")).toString());
                EXPECT_TRUE(rel.type.endsWith(QLatin1String("/image"))) << slide.toStdString();
                EXPECT_TRUE(rel.target.startsWith(QLatin1String("ppt/media/"))) << rel.target.toStdString();
                // The bytes are copied out of the media part, so tests can compare them with the
                // file on disk or decode them. If the target is missing, they stay empty.
                pictures.last().png = parts.value(rel.target);
            } else if (inPicture && xml.name() == QLatin1String("off")) {
                pictures.last().x = a.value(QLatin1String("x")).toLongLong();
                pictures.last().y = a.value(QLatin1String("y")).toLongLong();
            } else if (inPicture && xml.name() == QLatin1String("ext")) {
                pictures.last().cx = a.value(QLatin1String("cx")).toLongLong();
                pictures.last().cy = a.value(QLatin1String("cy")).toLongLong();
            }
        }
        // Added even when the slide has no picture, so that the index in this list remains the
        // slide's position.
        p.slides.append(pictures);
    }
    // Each slide part is listed in the content types as a slide.
    for (const QString& slide : slideParts)
        EXPECT_EQ(overrides.value('/' + slide),
                  QStringLiteral("application/vnd.openxmlformats-officedocument.presentationml.slide+xml"));
    return p;
}

// The chart as the export draws it, on white.
QImage Expected(const std::function<void(QPainter&, const CRect&)>& draw) {
    // Size and background must match the export exactly, because tests compare the result pixel by
    // pixel. The fill is also needed as a new QImage holds undefined pixels.
    QImage image(kPresentationChartWidth, kPresentationChartHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    draw(painter, CRect(0, 0, kPresentationChartWidth, kPresentationChartHeight));
    return image;
}

// Both sides of a comparison have to be in the same format, and the PNG reader may choose another
// one. Bytes that are no PNG give a null image.
QImage Decoded(const QByteArray& png) {
    return QImage::fromData(png, "PNG").convertToFormat(QImage::Format_RGB32);
}

// The mask leaves out the top byte, which carries no colour in this format. An image without
// pixels counts as white, as there is nothing to object to.
bool IsPlainWhite(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF)
                return false;
    return true;
}

// ---------- the zip writer

TEST(ZipWriter, EntriesComeBackAsWrittenInOrder) {
    // Three megabytes of noise fill the reader's 16384-byte buffer many times and hardly shrink
    // when deflated. The fixed seed makes each run write the same bytes, and fillRange counts in
    // 32-bit values, hence the division by 4.
    QByteArray noise(3 << 20, Qt::Uninitialized);
    QRandomGenerator random(7);
    random.fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
    // Each entry covers another case: a tiny text, no bytes at all, a large body in nested
    // folders, and a name outside ASCII with a body that packs very well.
    const QList<QPair<QString, QByteArray>> entries = {
        {QStringLiteral("[Content_Types].xml"), QByteArray("<Types/>")},
        {QStringLiteral("empty"), QByteArray()},
        {QStringLiteral("folder/deeper/noise.bin"), noise},
        {QStringLiteral("folder/Bild \u00e4\u20ac.png"), QByteArray(100000, 'x')},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("round.zip"));
    QString reason;
    ASSERT_TRUE(WriteZipFile(path, entries, &reason)) << reason.toStdString();

    const ZipContents zip = ReadZip(path);
    ASSERT_TRUE(zip.error.isEmpty()) << zip.error.toStdString();
    ASSERT_EQ(zip.names.size(), entries.size());
    for (int i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(zip.names[i], entries[i].first);
        EXPECT_TRUE(zip.parts.value(entries[i].first) == entries[i].second) << entries[i].first.toStdString();
    }
    // Deflated: the repeated entry packs far below its size.
    EXPECT_LT(QFileInfo(path).size(), noise.size() + 60000);

    // The same on a device in memory, and the first entry through the program's own unpacker.
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    CZipWriter writer;
    ASSERT_TRUE(writer.Open(buffer, &reason));
    for (const auto& [name, bytes] : entries)
        ASSERT_TRUE(writer.AddEntry(name, bytes, &reason)) << reason.toStdString();
    EXPECT_EQ(writer.GetEntryNames().size(), entries.size());
    // The zip directory stands at the end of an archive, so the buffer is read only after the
    // writer has been closed.
    ASSERT_TRUE(writer.Close(&reason)) << reason.toStdString();
    EXPECT_FALSE(writer.IsOpen());
    // The unpacker takes a file name, so the archive in memory is first put on disk. It returns
    // the first entry, which makes the order of the entries matter here.
    QFile copy(dir.filePath(QStringLiteral("memory.zip")));
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    copy.write(buffer.data());
    copy.close();
    QByteArray first;
    ASSERT_TRUE(MyCompress().DecompressToMemory(copy.fileName(), first, &reason)) << reason.toStdString();
    EXPECT_EQ(first, QByteArray("<Types/>"));
}

TEST(ZipWriter, RefusesBadAndRepeatedNamesAndStaysUsable) {
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    CZipWriter writer;
    QString reason;
    ASSERT_TRUE(writer.Open(buffer, &reason));
    ASSERT_TRUE(writer.AddEntry(QStringLiteral("ppt/slides/slide1.xml"), "<a/>", &reason));
    // In turn: no name, an absolute path, two ways of climbing out of a folder, a backslash, an
    // empty segment, a trailing slash, a "." segment and a control character. The last differs
    // from the entry already added in letter case alone, so names are compared without regard to
    // case.
    const char* const bad[] = {"",     "/root.xml", "a/../b.xml", "../up.xml", "a\\b.xml",
                               "a//b", "folder/",   "./here.xml", "tab\there", "PPT/Slides/SLIDE1.xml"};
    for (const char* name : bad) {
        // Cleared for each name, so that a reason left by the previous refusal cannot satisfy the
        // check.
        reason.clear();
        EXPECT_FALSE(writer.AddEntry(QString::fromUtf8(name), "x", &reason)) << name;
        EXPECT_FALSE(reason.isEmpty()) << name;
    }
    ASSERT_TRUE(writer.AddEntry(QStringLiteral("ppt/slides/slide2.xml"), "<b/>", &reason))
        << reason.toStdString();
    ASSERT_TRUE(writer.Close(&reason)) << reason.toStdString();
    // Refused names leave nothing behind: the list holds the entry from before the refusals and
    // the one from after them.
    EXPECT_EQ(writer.GetEntryNames(), QStringList({QStringLiteral("ppt/slides/slide1.xml"),
                                                   QStringLiteral("ppt/slides/slide2.xml")}));
    // Not open any more.
    EXPECT_FALSE(writer.AddEntry(QStringLiteral("late.xml"), "x", &reason));
    // Closing twice is reported as a failure, not passed over.
    EXPECT_FALSE(writer.Close(&reason));
}

TEST(ZipWriter, AWriteCutShortIsReportedAndKeepsTheEarlierFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("kept.zip"));
    QString reason;
    ASSERT_TRUE(WriteZipFile(path, {{QStringLiteral("old.txt"), QByteArray("earlier")}}, &reason));
    const QByteArray earlier = ReadFileBytes(path);

    // Noise is used because it does not pack: one megabyte stays far above the 200000 bytes
    // allowed below, where repeated bytes would fit and the write would succeed.
    QByteArray noise(1 << 20, Qt::Uninitialized);
    QRandomGenerator random(3);
    random.fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
    {
        // The limit is confined to this block, so the reads and the later write run without it.
        FileSizeLimit limit(200000);
        ASSERT_TRUE(limit.IsActive());
        EXPECT_FALSE(WriteZipFile(path, {{QStringLiteral("big.bin"), noise}}, &reason));
    }
    // The reason names the path the caller asked for, whatever file was being written when the
    // limit struck.
    EXPECT_TRUE(reason.contains(path)) << reason.toStdString();
    EXPECT_EQ(ReadFileBytes(path), earlier);
    // Hidden files are listed too, so a partly written temporary file left in the folder would be
    // found.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("kept.zip")});

    // A folder that does not exist.
    EXPECT_FALSE(WriteZipFile(dir.filePath(QStringLiteral("missing/x.zip")), {}, &reason));
    EXPECT_FALSE(reason.isEmpty());
}

// ---------- the presentation writer

// A small PNG file of one colour.
QString WritePng(const QString& path, QColor colour) {
    // The path is returned so that a picture can be created and named in one statement.
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(colour);
    EXPECT_TRUE(image.save(path, "PNG"));
    return path;
}

TEST(PptxWriter, SlidesGoWhereTheyAreInsertedWithTheirPictures) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString red = WritePng(dir.filePath(QStringLiteral("red.png")), Qt::red);
    const QString blue = WritePng(dir.filePath(QStringLiteral("blue.png")), Qt::blue);
    const QString green = WritePng(dir.filePath(QStringLiteral("green.png")), Qt::green);

    CPptxPresentation presentation;
    presentation.SetTitle(QStringLiteral("Fractions & <more> \u0001\u00e4"));
    QString reason;
    // Positions count from 1. This slide is added at 1 and moves to second place when the next one
    // is inserted at 1 as well, which is what the variable names refer to.
    CPresentationSlide* second = presentation.AddSlide(1, &reason);
    ASSERT_NE(second, nullptr);
    // The two flags ask for a picture stored in the document and not linked. Left, top, width and
    // height are in points, and 720 by 540 covers the whole slide.
    ASSERT_TRUE(second->AddPicture(blue, false, true, 0, 0, 720, 540, &reason)) << reason.toStdString();
    CPresentationSlide* first = presentation.AddSlide(1, &reason); // before it
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(first->AddPicture(red, false, true, 0, 0, 720, 540, &reason));
    // With two slides present, 3 is one past the last and therefore appends.
    CPresentationSlide* third = presentation.AddSlide(3, &reason);
    ASSERT_NE(third, nullptr);
    ASSERT_TRUE(third->AddPicture(green, false, true, 36, 18, 360, 270, &reason));
    ASSERT_TRUE(third->AddPicture(red, false, true, 400, 300, 100, 75, &reason));
    // Out of range, linked, not a picture, missing.
    EXPECT_EQ(presentation.AddSlide(5, &reason), nullptr);
    // With three slides the valid positions run from 1 to 4: 5 would leave a gap and 0 lies below
    // the first.
    EXPECT_EQ(presentation.AddSlide(0, &reason), nullptr);
    // The pointer got before the third slide was added is used again here, so slides must keep
    // their address as others are inserted.
    EXPECT_FALSE(first->AddPicture(red, true, false, 0, 0, 720, 540, &reason));
    QFile text(dir.filePath(QStringLiteral("text.png")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    text.close();
    EXPECT_FALSE(first->AddPicture(text.fileName(), false, true, 0, 0, 720, 540, &reason));
    EXPECT_FALSE(
        first->AddPicture(dir.filePath(QStringLiteral("none.png")), false, true, 0, 0, 720, 540, &reason));
    EXPECT_TRUE(reason.contains(QStringLiteral("none.png")));
    // The two refused slides are not counted. The refused pictures are covered further down, where
    // the first slide still has exactly one.
    ASSERT_EQ(presentation.GetSlideCount(), 3);

    const QString path = dir.filePath(QStringLiteral("three.pptx"));
    ASSERT_TRUE(presentation.Save(path, &reason)) << reason.toStdString();
    const Package p = ReadPackage(path);
    // The slide is 720 by 540 points, and a point is 12700 units: 720 * 12700 = 9144000 and 540 *
    // 12700 = 6858000.
    EXPECT_EQ(p.slideWidth, 9144000);
    EXPECT_EQ(p.slideHeight, 6858000);
    ASSERT_EQ(p.slides.size(), 3);
    // One pixel is enough to recognise a picture, because each is filled with a single colour.
    const auto colourOf = [](const SlidePicture& picture) {
        return Decoded(picture.png).pixel(5, 5) & 0xFFFFFF;
    };
    ASSERT_EQ(p.slides[0].size(), 1);
    ASSERT_EQ(p.slides[1].size(), 1);
    ASSERT_EQ(p.slides[2].size(), 2);
    EXPECT_EQ(colourOf(p.slides[0][0]), 0xFF0000u);
    EXPECT_EQ(colourOf(p.slides[1][0]), 0x0000FFu);
    EXPECT_EQ(colourOf(p.slides[2][0]), 0x00FF00u);
    EXPECT_EQ(colourOf(p.slides[2][1]), 0xFF0000u);
    const SlidePicture& placed = p.slides[2][0];
    // The picture was placed 36 points from the left, so 36 * 12700 = 457200 units are expected.
    // Position and size are converted alike.
    EXPECT_EQ(placed.x, 36 * 12700);
    EXPECT_EQ(placed.y, 18 * 12700);
    EXPECT_EQ(placed.cx, 360 * 12700);
    EXPECT_EQ(placed.cy, 270 * 12700);
    // The title is kept, escaped, without the control character.
    QXmlStreamReader core(p.zip.parts.value(QStringLiteral("docProps/core.xml")));
    QString title;
    while (!core.atEnd())
        if (core.readNext() == QXmlStreamReader::StartElement && core.name() == QLatin1String("title"))
            title = core.readElementText();
    EXPECT_EQ(title, QStringLiteral("Fractions & <more> \u00e4"));
}

// ---------- the export on the real result model

class RecordingResultsHost : public CResultsHost {
public:
    // Records the path and reports success, so the export takes the file as opened while no
    // program is started.
    bool OpenFile(const QString& path) override {
        opened << path;
        return true;
    }
    QStringList opened;
};

class PresentationExportTest : public ClassRecordTest {
protected:
    // Optional, so that the host is installed in SetUp once the base fixture is ready and removed
    // again in TearDown before the base takes its services down.
    std::optional<InstalledSlot<CResultsHost>::Installer> hostInstalled;
    void SetUp() override {
        ClassRecordTest::SetUp();
        services.SetText(1995, QStringLiteral("Presentations"));
        hostInstalled.emplace(host);
        NamePupils(pupils, session);
        pupils.RebuildListed();
        // Pictures of earlier runs would hide one this run fails to write.
        for (int c = 0; c < 8; ++c)
            QFile::remove(PresentationPicturePath(c));
    }
    void TearDown() override {
        // The host member is declared after this one and would be destroyed before it. Resetting
        // here ends the installation while the host still exists.
        hostInstalled.reset();
        ClassRecordTest::TearDown();
    }

    // A quiz or poll of the given questions in the session; pupils 0..3 answer.
    template <class Set> Set* AddSet(const QString& name, int questions) {
        auto set = std::make_unique<Set>();
        FillBase(*set, name, 1700000000);
        // Only a quiz has right answers. Other kinds get -1 as the right option.
        const bool quiz = set->GetSetType() == CRecordSet::QuestionType;
        // The answers shift with the question so that the charts differ. For q = 1 the right
        // option of a quiz is 1: pupil 0 chooses 1 and is right, pupil 1 chooses 0, pupil 2
        // chooses (1 + 3) % 4 = 0, and pupil 3 gets -1 in place of an option.
        for (int q = 0; q < questions; ++q)
            set->AppendRecord(Question(QStringLiteral("Question %1").arg(q + 1), 4, quiz ? q % 4 : -1,
                                       {{0, q % 4}, {1, 0}, {2, (q + 3) % 4}, {3, q == 1 ? -1 : 1}}));
        // Taken before the move, which leaves the unique_ptr empty. The session owns the set from
        // then on, so the returned pointer must not be deleted.
        Set* raw = set.get();
        session.AddResultSet(std::move(set));
        return raw;
    }

    // Exports through the save dialog to the path; returns the package read back.
    Package Export(CRecordSet* set, const QString& path) {
        // The path has to be set before the export, as it is what the save dialog will answer. It
        // is read back even if the export failed, in which case ReadPackage reports the missing
        // archive.
        chosenPath = path;
        ExportSetToPresentation(set);
        return ReadPackage(path);
    }

    RecordingResultsHost host;
};

TEST_F(PresentationExportTest, AQuizGivesItsClassChartEachQuestionAndTheDistribution) {
    CQuestionSet* quiz = AddSet<CQuestionSet>(QStringLiteral("Times tables: week 3/4"), 3);
    // The pupils' counters were last counted for another set (as the register leaves them).
    AddSet<CPollSet>(QStringLiteral("Poll"), 2)->ComputeStatistics();
    // Drawn before the export, while the pupils' counters still belong to the poll. The export has
    // to count again for the quiz, and the later comparison shows that the class chart is not this
    // one.
    const QImage countedForThePoll =
        Expected([&](QPainter& dc, const CRect& r) { quiz->DrawPupilBars(dc, r, -1, nullptr); });
    const QString path = Path(QStringLiteral("quiz.pptx"));
    const Package p = Export(quiz, path);

    // Asked with the set's name made a file name; opened once saved; nothing else said.
    ASSERT_EQ(dialogs.size(), 1);
    // The slash cannot stand in a file name and becomes "_", while the colon is kept.
    EXPECT_EQ(dialogs[0], QStringLiteral("Times tables: week 3_4.pptx"));
    EXPECT_EQ(host.opened, QStringList{path});
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    // The wait cursor is gone again.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // One class chart, three questions and one score distribution make five slides.
    ASSERT_EQ(p.slides.size(), 5);
    for (int s = 0; s < 5; ++s) {
        ASSERT_EQ(p.slides[s].size(), 1) << s;
        const SlidePicture& picture = p.slides[s][0];
        EXPECT_EQ(picture.x, 0);
        EXPECT_EQ(picture.y, 0);
        EXPECT_EQ(picture.cx, 9144000);
        EXPECT_EQ(picture.cy, 6858000);
        // The picture left in the temporary folder is the one on the slide.
        const QString kept = PresentationPicturePath(s);
        // The pictures are numbered from 0 in the order of a quiz's slides, so slide s and picture
        // s belong together here.
        EXPECT_TRUE(kept.endsWith(QStringLiteral("/~zkxpp%1.png").arg(s))) << kept.toStdString();
        EXPECT_EQ(ReadFileBytes(kept), picture.png) << s;
        EXPECT_EQ(Decoded(picture.png).size(), QSize(1024, 768));
    }
    // Numbers 0 to 4 were used. SetUp removed older pictures, so a file with number 5 could only
    // come from this export.
    EXPECT_FALSE(QFile::exists(PresentationPicturePath(5)));

    // Each slide shows its chart: the class first, questions with the right option marked and no
    // footnote, the score distribution last.
    EXPECT_EQ(Decoded(p.slides[0][0].png),
              Expected([&](QPainter& dc, const CRect& r) { quiz->DrawPupilBars(dc, r, -1, nullptr); }));
    // The expected chart above is drawn after the export and so relies on the counters which the
    // export left for the quiz. This line makes sure that they really differ from the poll's.
    EXPECT_NE(Decoded(p.slides[0][0].png), countedForThePoll);
    for (int q = 0; q < 3; ++q)
        EXPECT_EQ(Decoded(p.slides[q + 1][0].png), Expected([&](QPainter& dc, const CRect& r) {
                      // The first flag is the footnote and the second marks the right option.
                      // Questions count from 0 but sit on slide q + 1, as the class chart takes
                      // slide 0.
                      quiz->DrawItemBars(dc, r, false, true, q, nullptr);
                  }))
            << q;
    EXPECT_EQ(Decoded(p.slides[4][0].png),
              Expected([&](QPainter& dc, const CRect& r) { quiz->DrawScoreDistribution(dc, r, nullptr); }));
    EXPECT_NE(Decoded(p.slides[1][0].png), Decoded(p.slides[2][0].png));
    // The footnote would name the fastest pupil in the bottom band: none there.
    EXPECT_NE(Decoded(p.slides[1][0].png), Expected([&](QPainter& dc, const CRect& r) {
                  quiz->DrawItemBars(dc, r, true, true, 0, nullptr);
              }));
}

TEST_F(PresentationExportTest, PollsAndLinkSetsGiveOneSlidePerQuestion) {
    CPollSet* poll = AddSet<CPollSet>(QStringLiteral("Favourite fruit"), 3);
    CLinkSet* link = AddSet<CLinkSet>(QStringLiteral("Capitals"), 2);
    const Package polled = Export(poll, Path(QStringLiteral("poll.pptx")));
    ASSERT_EQ(polled.slides.size(), 3);
    // Number 0 belongs to the class chart, which a poll does not have. Its questions keep the
    // numbers they would have in a quiz, so picture q + 1 is on slide q.
    EXPECT_FALSE(QFile::exists(PresentationPicturePath(0)));
    for (int q = 0; q < 3; ++q) {
        ASSERT_EQ(polled.slides[q].size(), 1);
        EXPECT_EQ(ReadFileBytes(PresentationPicturePath(q + 1)), polled.slides[q][0].png);
        EXPECT_EQ(Decoded(polled.slides[q][0].png), Expected([&](QPainter& dc, const CRect& r) {
                      poll->DrawItemBars(dc, r, false, true, q, nullptr);
                  }));
    }
    // This export writes pictures 1 and 2 again, so the poll's files had to be compared before it.
    const Package linked = Export(link, Path(QStringLiteral("link.pptx")));
    EXPECT_EQ(linked.slides.size(), 2);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(PresentationExportTest, SetsWithoutQuestions) {
    // A poll gives an empty presentation, still a whole package.
    const Package poll =
        Export(AddSet<CPollSet>(QStringLiteral("Empty poll"), 0), Path(QStringLiteral("p.pptx")));
    EXPECT_TRUE(poll.slides.isEmpty());
    // The slide size comes from the presentation part, so reading it shows that a valid
    // presentation was written and not merely that no slides were found.
    EXPECT_EQ(poll.slideWidth, 9144000);
    // A quiz still gets the class chart and the score distribution.
    CQuestionSet* quiz = AddSet<CQuestionSet>(QStringLiteral("Empty quiz"), 0);
    const Package p = Export(quiz, Path(QStringLiteral("q.pptx")));
    ASSERT_EQ(p.slides.size(), 2);
    // Without questions the distribution follows directly on the class chart and takes picture
    // number 1.
    EXPECT_EQ(Decoded(p.slides[1][0].png),
              Expected([&](QPainter& dc, const CRect& r) { quiz->DrawScoreDistribution(dc, r, nullptr); }));
    EXPECT_TRUE(QFile::exists(PresentationPicturePath(0)));
    EXPECT_TRUE(QFile::exists(PresentationPicturePath(1)));
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(PresentationExportTest, AChartWithNothingToDrawNeverShowsTheChartBeforeIt) {
    // A quiz outside the session in a class without listed pupils: the class chart and the
    // distribution have nothing to draw.
    for (int i = 0; i < 4; ++i) {
        // All four name fields are emptied, so that nothing is left by which the pupil could be
        // listed.
        CStudent* pupil = pupils.GetStudent(i);
        pupil->m_forename.clear();
        pupil->m_surname.clear();
        pupil->m_code.clear();
        pupil->m_displayName.clear();
    }
    pupils.RebuildListed();
    // The white slides below rest on this condition. A single listed pupil would give the charts
    // something to draw.
    ASSERT_EQ(pupils.GetListedCount(), 0);
    CQuestionSet quiz;
    quiz.m_name = QStringLiteral("Nobody listed");
    // The question has no answers, but its chart still draws something, which makes it the middle
    // slide that could show through on the last one.
    quiz.AppendRecord(Question(QStringLiteral("Only"), 3, 0, {}));
    CPptxPresentation presentation;
    QString reason;
    ASSERT_TRUE(AddChartSlides(&quiz, presentation, &reason)) << reason.toStdString();
    ASSERT_EQ(presentation.GetSlideCount(), 3);
    // GetSlide counts from 0, unlike AddSlide. The first and last charts stay white. The last
    // comes straight after a chart with ink, so it is white only if the drawing surface was
    // cleared in between.
    EXPECT_TRUE(IsPlainWhite(Decoded(presentation.GetSlide(0)->GetPictures().at(0).png)));
    EXPECT_FALSE(IsPlainWhite(Decoded(presentation.GetSlide(1)->GetPictures().at(0).png)));
    EXPECT_TRUE(IsPlainWhite(Decoded(presentation.GetSlide(2)->GetPictures().at(0).png)));
}

// Slides that record each call, as a line, and refuse the slide numbered refuseAt.
class RecordingSlides : public CPresentationSlides {
public:
    class Slide : public CPresentationSlide {
    public:
        // All slides write into the list of their owner, so the calls for slides and pictures end
        // up in one sequence whose order can be compared.
        explicit Slide(QStringList& calls) : m_calls(calls) {}
        bool AddPicture(const QString& fileName, bool linkToFile, bool saveWithDocument, float left,
                        float top, float width, float height, QString*) override {
            // The folder is cut off the file name, as the temporary folder differs between
            // machines.
            m_calls << QStringLiteral("AddPicture %1 %2 %3 %4 %5 %6 %7")
                           .arg(QFileInfo(fileName).fileName())
                           .arg(int(linkToFile))
                           .arg(int(saveWithDocument))
                           .arg(double(left))
                           .arg(double(top))
                           .arg(double(width))
                           .arg(double(height));
            // Succeeds only if the picture is on disk at the time of the call, so the export has
            // to save a chart before adding it.
            return QFile::exists(fileName);
        }

    private:
        QStringList& m_calls;
    };

    CPresentationSlide* AddSlide(int index, QString* reason) override {
        // Recorded before the refusal, so a refused slide still appears as the last call.
        calls << QStringLiteral("AddSlide %1").arg(index);
        if (index == refuseAt) {
            *reason = QStringLiteral("refused");
            return nullptr;
        }
        // Each slide is held through its own pointer, so the address handed out stays valid when
        // the vector grows.
        slides.push_back(std::make_unique<Slide>(calls));
        return slides.back().get();
    }

    QStringList calls;
    // Slide positions start at 1, so -1 refuses none.
    int refuseAt = -1;
    std::vector<std::unique_ptr<Slide>> slides;
};

TEST_F(PresentationExportTest, EachChartIsAddedOnANewSlideInTurn) {
    RecordingSlides slides;
    QString reason;
    ASSERT_TRUE(AddChartSlides(AddSet<CQuestionSet>(QStringLiteral("Quiz"), 2), slides, &reason));
    // For a quiz the picture number is one behind the slide number. Each picture is embedded, not
    // linked, and fills the slide of 720 by 540 points.
    EXPECT_EQ(slides.calls,
              QStringList(
                  {QStringLiteral("AddSlide 1"), QStringLiteral("AddPicture ~zkxpp0.png 0 1 0 0 720 540"),
                   QStringLiteral("AddSlide 2"), QStringLiteral("AddPicture ~zkxpp1.png 0 1 0 0 720 540"),
                   QStringLiteral("AddSlide 3"), QStringLiteral("AddPicture ~zkxpp2.png 0 1 0 0 720 540"),
                   QStringLiteral("AddSlide 4"), QStringLiteral("AddPicture ~zkxpp3.png 0 1 0 0 720 540")}));

    RecordingSlides poll;
    ASSERT_TRUE(AddChartSlides(AddSet<CPollSet>(QStringLiteral("Poll"), 2), poll, &reason));
    // The class chart's number 0 is skipped for a poll, so slide and picture numbers are equal
    // here.
    EXPECT_EQ(poll.calls,
              QStringList(
                  {QStringLiteral("AddSlide 1"), QStringLiteral("AddPicture ~zkxpp1.png 0 1 0 0 720 540"),
                   QStringLiteral("AddSlide 2"), QStringLiteral("AddPicture ~zkxpp2.png 0 1 0 0 720 540")}));

    // A refused slide ends the export with its reason; the slides before it stay.
    for (int c = 0; c < 8; ++c)
        QFile::remove(PresentationPicturePath(c));
    RecordingSlides refusing;
    refusing.refuseAt = 2;
    reason.clear();
    EXPECT_FALSE(AddChartSlides(AddSet<CQuestionSet>(QStringLiteral("Quiz"), 3), refusing, &reason));
    EXPECT_EQ(reason, QStringLiteral("refused"));
    // The export stops at the refusal: the first slide is kept and a third is never asked for.
    EXPECT_EQ(refusing.slides.size(), 1u);
    EXPECT_EQ(refusing.calls.last(), QStringLiteral("AddSlide 2"));
    EXPECT_TRUE(QFile::exists(PresentationPicturePath(0)));
    // The slide is requested before its chart is saved, so the refused one leaves no picture file.
    EXPECT_FALSE(QFile::exists(PresentationPicturePath(1)));
}

TEST_F(PresentationExportTest, OnlyChoiceSetsExport) {
    AddEverySetKind(session);
    int choice = 0;
    for (int i = 0; i < session.GetResultSetCount(); ++i) {
        CRecordSet* set = session.GetResultSetAt(i);
        // Emptied for each set, so that the count below belongs to this set alone.
        dialogs.clear();
        // Each set gets a path of its own. With a shared one, a file from an earlier set would
        // pass for an export of the current one.
        const QString path = Path(QStringLiteral("set%1.pptx").arg(i));
        chosenPath = path;
        ExportSetToPresentation(set);
        EXPECT_EQ(set->SupportsPresentationExport(), set->IsChoiceSet()) << set->GetSetType();
        EXPECT_EQ(QFile::exists(path), set->IsChoiceSet()) << set->GetSetType();
        EXPECT_EQ(dialogs.size(), set->IsChoiceSet() ? 1 : 0) << set->GetSetType();
        choice += set->IsChoiceSet() ? 1 : 0;
    }
    // The checks in the loop compare two answers of the same set and would also hold if no set
    // were a choice set. The fixed number rules that out.
    EXPECT_EQ(choice, 3);
    dialogs.clear();
    // Neither a plain data set nor a null pointer may lead to a dialog or a message.
    CDataSet data;
    ExportSetToPresentation(&data);
    ExportSetToPresentation(nullptr);
    EXPECT_TRUE(dialogs.isEmpty());
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(PresentationExportTest, ACancelledDialogWritesNothing) {
    CPollSet* poll = AddSet<CPollSet>(QStringLiteral("Fruit"), 2);
    // An empty path is what a cancelled dialog gives back.
    chosenPath.clear();
    ExportSetToPresentation(poll);
    EXPECT_EQ(dialogs.size(), 1);
    // The listing includes hidden files, so a temporary file started before the question was
    // answered would be seen.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_TRUE(host.opened.isEmpty());
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(PresentationExportTest, AFailedWriteSaysWhyAndKeepsTheEarlierFile) {
    CQuestionSet* quiz = AddSet<CQuestionSet>(QStringLiteral("Quiz"), 3);
    const QString path = Path(QStringLiteral("quiz.pptx"));
    ASSERT_EQ(Export(quiz, path).slides.size(), 5);
    const QByteArray earlier = ReadFileBytes(path);
    qint64 largestPicture = 0;
    for (int c = 0; c < 5; ++c)
        largestPicture = std::max(largestPicture, QFileInfo(PresentationPicturePath(c)).size());
    // The pictures fit, the presentation does not: the write stops part way, as on a full disk.
    const qint64 limitBytes = earlier.size() / 2;
    // The limit holds for the picture files too. If one of them were larger, the export would fail
    // earlier and the writing of the presentation would not be tested.
    ASSERT_LT(largestPicture, limitBytes);
    // The successful export above has opened its file. Clearing the record lets the later check
    // speak for the failed one.
    host.opened.clear();
    // One more question makes the second presentation differ from the first, so equal bytes
    // afterwards prove that the earlier file was kept and not written again.
    quiz->AppendRecord(Question(QStringLiteral("Late"), 4, 0, {{0, 0}}));
    {
        FileSizeLimit limit{rlim_t(limitBytes)};
        ASSERT_TRUE(limit.IsActive());
        ExportSetToPresentation(quiz);
    }
    // The teacher reads the message and the file's name; the writer's reason is the log's.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], QStringLiteral("Cannot create\n\n") + QDir::toNativeSeparators(path));
    // The filter looks for the fixed start of the log line including the path. The writer's own
    // reason follows after the colon and is checked by a part of its wording.
    const QStringList failed = services.log.Lines().filter(
        QStringLiteral("Export failed: ") + QDir::toNativeSeparators(path) + QStringLiteral(": "));
    ASSERT_EQ(failed.size(), 1) << services.log.Lines().join('|').toStdString();
    EXPECT_TRUE(failed[0].contains(QStringLiteral("cannot be"))) << failed[0].toStdString();
    EXPECT_EQ(ReadFileBytes(path), earlier);
    EXPECT_TRUE(host.opened.isEmpty());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("quiz.pptx")});

    // A folder this user may not write to (not for the superuser, whom permissions do not stop).
    if (geteuid() != 0) {
        messages.clear();
        const QString locked = Path(QStringLiteral("locked"));
        ASSERT_TRUE(QDir().mkpath(locked));
        // Written while the folder still accepts files, as it is the earlier file that must
        // survive.
        ASSERT_TRUE(WriteZipFile(locked + QStringLiteral("/quiz.pptx"), {{QStringLiteral("a"), "earlier"}}));
        const QByteArray before = ReadFileBytes(locked + QStringLiteral("/quiz.pptx"));
        // Read and execute rights still let the export look into the folder, but no file can be
        // created or replaced there.
        QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        chosenPath = locked + QStringLiteral("/quiz.pptx");
        ExportSetToPresentation(quiz);
        // Write permission is given back before the checks, since the files in the folder cannot
        // be removed without it.
        QFile::setPermissions(locked,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // The messages were emptied at the start of this block, so the one counted here belongs to
        // the locked folder.
        EXPECT_EQ(messages.size(), 1);
        EXPECT_EQ(ReadFileBytes(locked + QStringLiteral("/quiz.pptx")), before);
    }
}

// ---------- LibreOffice opens what the export writes

TEST_F(PresentationExportTest, LibreOfficeShowsOnePagePerSlide) {
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    if (soffice.isEmpty() || pdfinfo.isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) or pdfinfo is not installed";

    // A quiz has its questions plus two pages, a poll just its questions: 3 + 2 = 5, 3, 0 + 2 = 2
    // and 0.
    const struct {
        QString file;
        CRecordSet* set;
        int pages;
    } cases[] = {{QStringLiteral("quiz.pptx"), AddSet<CQuestionSet>(QStringLiteral("Quiz"), 3), 5},
                 {QStringLiteral("poll.pptx"), AddSet<CPollSet>(QStringLiteral("Poll"), 3), 3},
                 {QStringLiteral("short.pptx"), AddSet<CQuestionSet>(QStringLiteral("Short"), 0), 2},
                 {QStringLiteral("empty.pptx"), AddSet<CPollSet>(QStringLiteral("Empty"), 0), 0}};
    QStringList files;
    QByteArray firstQuestion; // the quiz's second slide
    for (const auto& c : cases) {
        const Package p = Export(c.set, Path(c.file));
        ASSERT_EQ(p.slides.size(), c.pages);
        // The quiz is the first case and fills this, so the later cases leave it alone. Index 1 is
        // the first question, as the class chart comes before it.
        if (firstQuestion.isEmpty() && !p.slides.isEmpty())
            firstQuestion = p.slides.value(1).value(0).png;
        files << Path(c.file);
    }

    // A profile of its own, so that no user's settings or running office take part.
    QTemporaryDir profile(QStringLiteral("/tmp/zk-pptx-profile-XXXXXX"));
    ASSERT_TRUE(profile.isValid());
    const QString out = Path(QStringLiteral("pdf"));
    ASSERT_TRUE(QDir().mkpath(out));
    QElapsedTimer timer;
    timer.start();
    // The conversion ends by itself; a busy machine only makes it slower, so the wait ends at the
    // tests' hang limit, as every wait for an event does.
    const ProgramRun office = RunProgram(
        soffice,
        QStringList{QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile.path()).toString(),
                    QStringLiteral("--headless"), QStringLiteral("--norestore"),
                    QStringLiteral("--convert-to"), QStringLiteral("pdf"), QStringLiteral("--outdir"), out} +
            files);
    const QString log = QString::fromLocal8Bit(office.Output());
    // A hung run is checked first and ends the test, because its status and files would mean
    // nothing. A bad status is only noted, so that the checks of the single files can still show
    // which one failed.
    ASSERT_FALSE(office.hung) << log.toStdString();
    EXPECT_EQ(office.status, 0) << log.toStdString();
    RecordProperty("soffice_ms", int(timer.elapsed()));
    std::printf("LibreOffice converted %d presentations in %lld ms\n", int(files.size()),
                qint64(timer.elapsed()));

    for (const auto& c : cases) {
        // The converter keeps the base name and changes the ending, so "quiz.pptx" is looked for
        // as "quiz.pdf" in the output folder.
        const QString pdf = out + '/' + QFileInfo(c.file).completeBaseName() + QStringLiteral(".pdf");
        ASSERT_TRUE(QFile::exists(pdf)) << c.file.toStdString() << "\n" << log.toStdString();
        const ProgramRun info = RunProgram(pdfinfo, {pdf});
        ASSERT_FALSE(info.hung);
        const QString text = QString::fromLocal8Bit(info.out);
        const auto match = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(text);
        ASSERT_TRUE(match.hasMatch()) << text.toStdString();
        // An empty presentation opens, showing one blank page.
        EXPECT_EQ(match.captured(1).toInt(), std::max(c.pages, 1)) << c.file.toStdString();
    }

    // The pictures are shown, filling the page: the quiz's first question, rendered back.
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    // Rendering is an extra step: without the tool the test ends here, and the page counts checked
    // so far stand.
    if (pdftoppm.isEmpty())
        return;
    // Renders page 2 alone at 40 dots per inch. With -singlefile the name gets no page number, so
    // the result is "page.png". A slide of 10 by 7.5 inches gives about 400 by 300 pixels.
    const ProgramRun render =
        RunProgram(pdftoppm, {QStringLiteral("-f"), QStringLiteral("2"), QStringLiteral("-l"),
                              QStringLiteral("2"), QStringLiteral("-r"), QStringLiteral("40"),
                              QStringLiteral("-png"), QStringLiteral("-singlefile"),
                              out + QStringLiteral("/quiz.pdf"), out + QStringLiteral("/page")});
    ASSERT_FALSE(render.hung);
    const QImage page = QImage(out + QStringLiteral("/page.png")).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(page.isNull());
    // A copy is kept for looking at by eye. Its result is not checked, so a failure to save does
    // not fail the test.
    QDir().mkpath(QStringLiteral("test-output/results"));
    page.save(QStringLiteral("test-output/results/presentation_page.png"));
    EXPECT_NEAR(double(page.width()) / page.height(), 4.0 / 3.0, 0.02);
    // Scaled to the exact size of the page, ignoring the aspect ratio, as rounding may make the
    // page a pixel wider or narrower and both images are read at the same coordinates.
    const QImage chart =
        Decoded(firstQuestion).scaled(page.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Where the chart has ink (bars, axes, labels), the page shows the same colour.
    int inked = 0, differing = 0;
    // The outer two pixels are left out, where the edge of the page may blend with the picture,
    // and every second pixel is enough. A page of 400 by 300 gives 198 * 148 = 29304 samples.
    for (int y = 2; y < page.height() - 2; y += 2)
        for (int x = 2; x < page.width() - 2; x += 2) {
            const QRgb a = page.pixel(x, y), b = chart.pixel(x, y);
            // White adds up to 765, so anything above 600 is background or a light tint. Counting
            // it would let an empty page agree almost everywhere.
            if (qRed(b) + qGreen(b) + qBlue(b) > 600)
                continue;
            ++inked;
            // The distance is the sum over the three channels. Up to 120 is accepted, since
            // scaling and PDF rendering smooth the edges differently.
            const int distance =
                std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
            differing += distance > 120 ? 1 : 0;
        }
    // Guards the next check: with hardly any ink, a small number of differing pixels would say
    // little.
    EXPECT_GT(inked, 500);
    // Less than a fifth of the inked samples may differ: of 1000, at most 199.
    EXPECT_LT(differing, inked / 5) << "differing " << differing << " of " << inked;
}

} // namespace
