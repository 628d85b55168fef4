/*
 * Builds a presentation of PNG pictures in memory and writes it as an Office Open XML package, a
 * ZIP file of linked XML parts. AddSlide and AddPicture collect the content; Save then has
 * BuildParts turn it into a list of part names and bytes and hands that list to WriteZipFile. The
 * helper functions each produce one part or a fragment shared by several. The parts refer to one
 * another by relationship ids such as rId2, and these are worked out separately in the part that
 * uses an id and in the relationship list that defines it, so both sides must be changed together.
 */
#include "results/PptxWriter.h"

#include "document/ZipWriter.h"

#include <QFile>
#include <QFileInfo>
#include <QXmlStreamWriter>

#include <cmath>
#include <functional>

namespace {

// Readers compare these names as plain strings, so they must stay exact to the letter. kNsR is
// also the stem of the relationship types below and has to be defined before them, because
// constants in one source file are initialised in the order they are written.
const QString kNsA = QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/main");
const QString kNsR = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
const QString kNsP = QStringLiteral("http://schemas.openxmlformats.org/presentationml/2006/main");
const QString kNsRels = QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships");
const QString kNsTypes = QStringLiteral("http://schemas.openxmlformats.org/package/2006/content-types");

const QString kRelOffice = kNsR + QStringLiteral("/officeDocument");
// Spelled out because this type belongs to the package namespace and cannot be built from kNsR
// like its neighbours.
const QString kRelCore =
    QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties");
const QString kRelApp = kNsR + QStringLiteral("/extended-properties");
const QString kRelMaster = kNsR + QStringLiteral("/slideMaster");
const QString kRelLayout = kNsR + QStringLiteral("/slideLayout");
const QString kRelSlide = kNsR + QStringLiteral("/slide");
const QString kRelTheme = kNsR + QStringLiteral("/theme");
const QString kRelPresProps = kNsR + QStringLiteral("/presProps");
const QString kRelViewProps = kNsR + QStringLiteral("/viewProps");
const QString kRelTableStyles = kNsR + QStringLiteral("/tableStyles");
const QString kRelImage = kNsR + QStringLiteral("/image");

// The common stem of the presentation content types. It ends with a dot, so a caller appends just
// the rest, such as "slide+xml".
const QString kTypeMl = QStringLiteral("application/vnd.openxmlformats-officedocument.presentationml.");

// The eight bytes that begin a PNG file; AddPicture compares a file's start with them. The escape
// \x89 ends before the P because P is not a hexadecimal digit.
const QByteArray kPngSignature("\x89PNG\r\n\x1a\n", 8);

// First ids of the master's layouts and of the slides, as presentation programs number them.
constexpr qint64 kFirstLayoutId = 2147483649LL;
// Master and layout ids share one range that starts at 2^31 and must differ from each other, so
// the layout takes the next number. The values do not fit a signed 32-bit integer, hence qint64.
constexpr qint64 kMasterId = 2147483648LL;
constexpr int kFirstSlideId = 256;

// Returns false in every case, so that a check can report and leave in one statement. The reason
// may be null when the caller does not want the text.
bool Failure(QString* reason, const QString& why) {
    if (reason)
        *reason = why;
    return false;
}

// The text without characters XML cannot hold (controls other than tab and line ends, unpaired
// surrogates, U+FFFE and U+FFFF), so a set's name cannot make a part unreadable.
QString XmlText(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Valid pairs are tested first and copied whole, the inner ++i consuming the low half. Any
        // surrogate that gets past this test is therefore unpaired, for example a high half at the
        // very end of the text.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out += c;
            out += text.at(++i);
            continue;
        }
        if (c.isSurrogate() || c.unicode() == 0xFFFE || c.unicode() == 0xFFFF)
            continue;
        // Tab, line feed and carriage return are the only characters below 0x20 that XML 1.0
        // allows. A name of A, U+0001 and B comes out as "AB".
        if (c.unicode() < 0x20 && c != QLatin1Char('\t') && c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            continue;
        out += c;
    }
    return out;
}

// Converts points to EMU, the whole-number length unit of the drawing format. The product is
// formed in double, so it is not cut to the precision of a float before being rounded to the
// nearest unit.
qint64 Emu(float points) {
    return std::llround(double(points) * double(CPptxPresentation::kEmuPerPoint));
}

// One XML part, written as UTF-8 with its declaration.
QByteArray Xml(const std::function<void(QXmlStreamWriter&)>& body) {
    QByteArray bytes;
    QXmlStreamWriter w(&bytes);
    // The second argument writes standalone="yes" into the declaration.
    w.writeStartDocument(QStringLiteral("1.0"), true);
    // The body runs before this function returns, which is why the callers' lambdas can capture
    // their arguments and locals by reference.
    body(w);
    w.writeEndDocument();
    return bytes;
}

// Call this directly after writeStartElement of a root element, while attributes can still be
// added to it. The prefixes are declared as ordinary attributes because the element names are
// written with their prefixes as literal text, such as "p:sld".
void WriteDrawingNamespaces(QXmlStreamWriter& w) {
    w.writeAttribute(QStringLiteral("xmlns:a"), kNsA);
    w.writeAttribute(QStringLiteral("xmlns:r"), kNsR);
    w.writeAttribute(QStringLiteral("xmlns:p"), kNsP);
}

// One link from a part to another. The id is unique only within its own list, so rId1 means
// something different in each part; the target is relative to the folder of the part that owns the
// list.
struct Relationship {
    QString id;
    QString type;
    QString target;
};

QByteArray RelationshipsPart(const QList<Relationship>& relationships) {
    return Xml([&](QXmlStreamWriter& w) {
        w.writeStartElement(QStringLiteral("Relationships"));
        // Applies to the element just started, so the child elements, written without a prefix,
        // fall into this namespace too.
        w.writeDefaultNamespace(kNsRels);
        for (const Relationship& r : relationships) {
            w.writeEmptyElement(QStringLiteral("Relationship"));
            w.writeAttribute(QStringLiteral("Id"), r.id);
            w.writeAttribute(QStringLiteral("Type"), r.type);
            w.writeAttribute(QStringLiteral("Target"), r.target);
        }
        w.writeEndElement();
    });
}

// The empty group every shape tree starts with.
void WriteGroupHead(QXmlStreamWriter& w) {
    w.writeStartElement(QStringLiteral("p:nvGrpSpPr"));
    w.writeEmptyElement(QStringLiteral("p:cNvPr"));
    // The group takes shape id 1 in its tree, which is why the pictures in SlidePart count from 2.
    w.writeAttribute(QStringLiteral("id"), QStringLiteral("1"));
    w.writeAttribute(QStringLiteral("name"), QString());
    w.writeEmptyElement(QStringLiteral("p:cNvGrpSpPr"));
    w.writeEmptyElement(QStringLiteral("p:nvPr"));
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("p:grpSpPr"));
    w.writeStartElement(QStringLiteral("a:xfrm"));
    // The flag picks the attribute names: offsets are written as x and y, extents as cx and cy.
    // All values are zero, so the group places and scales nothing itself.
    const QPair<const char*, bool> parts[] = {
        {"a:off", true}, {"a:ext", false}, {"a:chOff", true}, {"a:chExt", false}};
    for (const auto& [name, offset] : parts) {
        w.writeEmptyElement(QString::fromLatin1(name));
        // Attributes written after writeEmptyElement still belong to that element; it is closed
        // when the next element is written.
        w.writeAttribute(offset ? QStringLiteral("x") : QStringLiteral("cx"), QStringLiteral("0"));
        w.writeAttribute(offset ? QStringLiteral("y") : QStringLiteral("cy"), QStringLiteral("0"));
    }
    w.writeEndElement();
    w.writeEndElement();
}

// Writes an outer element holding one colour element with a val attribute. The kind decides how
// the value is read: a:srgbClr takes six hexadecimal digits, a:schemeClr a name such as "tx1".
void WriteColour(QXmlStreamWriter& w, const QString& element, const QString& kind, const QString& value) {
    w.writeStartElement(element);
    w.writeEmptyElement(kind);
    w.writeAttribute(QStringLiteral("val"), value);
    w.writeEndElement();
}

// Tells a reader the type of each part: by file extension first, then by exact name for the parts
// that need more than the default. A part added to BuildParts with a type of its own needs an
// entry here as well.
QByteArray ContentTypesPart(int slides) {
    return Xml([&](QXmlStreamWriter& w) {
        w.writeStartElement(QStringLiteral("Types"));
        w.writeDefaultNamespace(kNsTypes);
        const QPair<QString, QString> defaults[] = {
            {QStringLiteral("rels"),
             QStringLiteral("application/vnd.openxmlformats-package.relationships+xml")},
            {QStringLiteral("xml"), QStringLiteral("application/xml")},
            {QStringLiteral("png"), QStringLiteral("image/png")}};
        for (const auto& [extension, type] : defaults) {
            w.writeEmptyElement(QStringLiteral("Default"));
            w.writeAttribute(QStringLiteral("Extension"), extension);
            w.writeAttribute(QStringLiteral("ContentType"), type);
        }
        // Part names start with a slash here, while the same parts in BuildParts are ZIP entry
        // names without one. An XML part missing from this list would count as plain
        // application/xml.
        QList<QPair<QString, QString>> overrides = {
            {QStringLiteral("/ppt/presentation.xml"), kTypeMl + QStringLiteral("presentation.main+xml")},
            {QStringLiteral("/ppt/slideMasters/slideMaster1.xml"),
             kTypeMl + QStringLiteral("slideMaster+xml")},
            {QStringLiteral("/ppt/slideLayouts/slideLayout1.xml"),
             kTypeMl + QStringLiteral("slideLayout+xml")},
            {QStringLiteral("/ppt/theme/theme1.xml"),
             QStringLiteral("application/vnd.openxmlformats-officedocument.theme+xml")},
            {QStringLiteral("/ppt/presProps.xml"), kTypeMl + QStringLiteral("presProps+xml")},
            {QStringLiteral("/ppt/viewProps.xml"), kTypeMl + QStringLiteral("viewProps+xml")},
            {QStringLiteral("/ppt/tableStyles.xml"), kTypeMl + QStringLiteral("tableStyles+xml")},
            {QStringLiteral("/docProps/core.xml"),
             QStringLiteral("application/vnd.openxmlformats-package.core-properties+xml")},
            {QStringLiteral("/docProps/app.xml"),
             QStringLiteral("application/vnd.openxmlformats-officedocument.extended-properties+xml")}};
        // Slide files are numbered from 1, matching the names BuildParts gives them. Pictures and
        // relationship lists need no entry, since the png and rels defaults cover them.
        for (int s = 1; s <= slides; ++s)
            overrides.append(
                {QStringLiteral("/ppt/slides/slide%1.xml").arg(s), kTypeMl + QStringLiteral("slide+xml")});
        for (const auto& [part, type] : overrides) {
            w.writeEmptyElement(QStringLiteral("Override"));
            w.writeAttribute(QStringLiteral("PartName"), part);
            w.writeAttribute(QStringLiteral("ContentType"), type);
        }
        w.writeEndElement();
    });
}

QByteArray CorePart(const QString& title, const QDateTime& created) {
    return Xml([&](QXmlStreamWriter& w) {
        w.writeStartElement(QStringLiteral("cp:coreProperties"));
        w.writeAttribute(
            QStringLiteral("xmlns:cp"),
            QStringLiteral("http://schemas.openxmlformats.org/package/2006/metadata/core-properties"));
        w.writeAttribute(QStringLiteral("xmlns:dc"), QStringLiteral("http://purl.org/dc/elements/1.1/"));
        w.writeAttribute(QStringLiteral("xmlns:dcterms"), QStringLiteral("http://purl.org/dc/terms/"));
        w.writeAttribute(QStringLiteral("xmlns:xsi"),
                         QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"));
        // An empty title leaves the element out altogether.
        if (!title.isEmpty())
            w.writeTextElement(QStringLiteral("dc:title"), XmlText(title));
        // The time is converted to UTC before formatting because the Z is just a literal in the
        // pattern. For example, 10:00 at two hours ahead of UTC is written as 08:00:00Z.
        const QString stamp = created.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ"));
        // Both dates get the same stamp, the moment passed in, so saving later does not move the
        // modified date.
        for (const char* name : {"dcterms:created", "dcterms:modified"}) {
            w.writeStartElement(QString::fromLatin1(name));
            w.writeAttribute(QStringLiteral("xsi:type"), QStringLiteral("dcterms:W3CDTF"));
            w.writeCharacters(stamp);
            w.writeEndElement();
        }
        w.writeEndElement();
    });
}

QByteArray AppPart(int slides) {
    return Xml([&](QXmlStreamWriter& w) {
        w.writeStartElement(QStringLiteral("Properties"));
        w.writeDefaultNamespace(
            QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/extended-properties"));
        w.writeTextElement(QStringLiteral("Application"), QStringLiteral("Zephkora"));
        w.writeTextElement(QStringLiteral("Slides"), QString::number(slides));
        w.writeEndElement();
    });
}

// Lists the master and the slides by relationship id, in the order they are shown. The child
// elements follow a fixed sequence in the format: masters, slides, slide size, notes size. The ids
// must agree with PresentationRelationships.
QByteArray PresentationPart(int slides) {
    return Xml([&](QXmlStreamWriter& w) {
        w.writeStartElement(QStringLiteral("p:presentation"));
        WriteDrawingNamespaces(w);
        w.writeStartElement(QStringLiteral("p:sldMasterIdLst"));
        w.writeEmptyElement(QStringLiteral("p:sldMasterId"));
        w.writeAttribute(QStringLiteral("id"), QString::number(kMasterId));
        w.writeAttribute(QStringLiteral("r:id"), QStringLiteral("rId1"));
        w.writeEndElement();
        if (slides > 0) {
            w.writeStartElement(QStringLiteral("p:sldIdLst"));
            for (int s = 0; s < slides; ++s) {
                w.writeEmptyElement(QStringLiteral("p:sldId"));
                // The slide id and the relationship id are separate numbers. With two slides the
                // entries are 256 with rId2 and 257 with rId3, as rId1 is the master.
                w.writeAttribute(QStringLiteral("id"), QString::number(kFirstSlideId + s));
                w.writeAttribute(QStringLiteral("r:id"), QStringLiteral("rId%1").arg(s + 2));
            }
            w.writeEndElement();
        }
        w.writeEmptyElement(QStringLiteral("p:sldSz"));
        w.writeAttribute(QStringLiteral("cx"), QString::number(CPptxPresentation::kSlideWidthEmu));
        w.writeAttribute(QStringLiteral("cy"), QString::number(CPptxPresentation::kSlideHeightEmu));
        w.writeAttribute(QStringLiteral("type"), QStringLiteral("screen4x3"));
        w.writeEmptyElement(QStringLiteral("p:notesSz"));
        // The notes page takes the slide's measurements with width and height exchanged.
        w.writeAttribute(QStringLiteral("cx"), QString::number(CPptxPresentation::kSlideHeightEmu));
        w.writeAttribute(QStringLiteral("cy"), QString::number(CPptxPresentation::kSlideWidthEmu));
        w.writeEndElement();
    });
}

QByteArray PresentationRelationships(int slides) {
    QList<Relationship> rels{
        {QStringLiteral("rId1"), kRelMaster, QStringLiteral("slideMasters/slideMaster1.xml")}};
    // Slide s, counted from 1, gets rId s + 1, which is the same id PresentationPart writes as s +
    // 2 for its count from 0.
    for (int s = 1; s <= slides; ++s)
        rels.append(
            {QStringLiteral("rId%1").arg(s + 1), kRelSlide, QStringLiteral("slides/slide%1.xml").arg(s)});
    // The first id after the slides. With two slides they hold rId2 and rId3, so next is 4 and the
    // remaining parts take rId4 to rId7. With no slides it is 2.
    const int next = slides + 2;
    rels.append({QStringLiteral("rId%1").arg(next), kRelPresProps, QStringLiteral("presProps.xml")});
    rels.append({QStringLiteral("rId%1").arg(next + 1), kRelViewProps, QStringLiteral("viewProps.xml")});
    rels.append({QStringLiteral("rId%1").arg(next + 2), kRelTheme, QStringLiteral("theme/theme1.xml")});
    rels.append({QStringLiteral("rId%1").arg(next + 3), kRelTableStyles, QStringLiteral("tableStyles.xml")});
    return RelationshipsPart(rels);
}

// A root element with its namespaces and no content, used for the property parts that must exist
// but have nothing to set.
QByteArray EmptyPresentationElement(const QString& element) {
    return Xml([&](QXmlStreamWriter& w) {
        w.writeStartElement(element);
        WriteDrawingNamespaces(w);
        w.writeEndElement();
    });
}

QByteArray TableStylesPart() {
    return Xml([&](QXmlStreamWriter& w) {
        w.writeStartElement(QStringLiteral("a:tblStyleLst"));
        w.writeAttribute(QStringLiteral("xmlns:a"), kNsA);
        // The usual default table style's id; no table uses it.
        w.writeAttribute(QStringLiteral("def"), QStringLiteral("{5C22544A-7EE6-4342-B048-85BDC9FD1C3A}"));
        w.writeEndElement();
    });
}

QByteArray ThemePart() {
    return Xml([&](QXmlStreamWriter& w) {
        w.writeStartElement(QStringLiteral("a:theme"));
        w.writeAttribute(QStringLiteral("xmlns:a"), kNsA);
        w.writeAttribute(QStringLiteral("name"), QStringLiteral("Plain"));
        w.writeStartElement(QStringLiteral("a:themeElements"));

        w.writeStartElement(QStringLiteral("a:clrScheme"));
        w.writeAttribute(QStringLiteral("name"), QStringLiteral("Plain"));
        // The twelve colours stand in the order the format prescribes, so they must not be sorted
        // or thinned out. The master maps its own names onto these entries.
        const QPair<const char*, const char*> colours[] = {
            {"a:dk1", "000000"},     {"a:lt1", "FFFFFF"},     {"a:dk2", "1F2A44"},
            {"a:lt2", "E7E6E6"},     {"a:accent1", "4472C4"}, {"a:accent2", "ED7D31"},
            {"a:accent3", "A5A5A5"}, {"a:accent4", "FFC000"}, {"a:accent5", "5B9BD5"},
            {"a:accent6", "70AD47"}, {"a:hlink", "0563C1"},   {"a:folHlink", "954F72"}};
        for (const auto& [name, rgb] : colours)
            WriteColour(w, QString::fromLatin1(name), QStringLiteral("a:srgbClr"), QString::fromLatin1(rgb));
        w.writeEndElement();

        w.writeStartElement(QStringLiteral("a:fontScheme"));
        w.writeAttribute(QStringLiteral("name"), QStringLiteral("Plain"));
        // The master's text styles reach these fonts through the references +mj-lt and +mn-lt, so
        // changing the typeface here changes them all. The East Asian and complex script entries
        // have to be present even though they name no typeface.
        for (const char* font : {"a:majorFont", "a:minorFont"}) {
            w.writeStartElement(QString::fromLatin1(font));
            w.writeEmptyElement(QStringLiteral("a:latin"));
            w.writeAttribute(QStringLiteral("typeface"), QStringLiteral("Tahoma"));
            w.writeEmptyElement(QStringLiteral("a:ea"));
            w.writeAttribute(QStringLiteral("typeface"), QString());
            w.writeEmptyElement(QStringLiteral("a:cs"));
            w.writeAttribute(QStringLiteral("typeface"), QString());
            w.writeEndElement();
        }
        w.writeEndElement();

        // Three of each style list, as the format requires, in its order; all plain.
        w.writeStartElement(QStringLiteral("a:fmtScheme"));
        w.writeAttribute(QStringLiteral("name"), QStringLiteral("Plain"));
        w.writeStartElement(QStringLiteral("a:fillStyleLst"));
        // phClr stands for the colour of whatever shape uses the style, so the fill has no fixed
        // colour of its own.
        for (int i = 0; i < 3; ++i)
            WriteColour(w, QStringLiteral("a:solidFill"), QStringLiteral("a:schemeClr"),
                        QStringLiteral("phClr"));
        w.writeEndElement();
        w.writeStartElement(QStringLiteral("a:lnStyleLst"));
        // Line widths in EMU. At 12700 to the point these are 0.5, 1 and 1.5 points.
        for (int width : {6350, 12700, 19050}) {
            w.writeStartElement(QStringLiteral("a:ln"));
            w.writeAttribute(QStringLiteral("w"), QString::number(width));
            WriteColour(w, QStringLiteral("a:solidFill"), QStringLiteral("a:schemeClr"),
                        QStringLiteral("phClr"));
            w.writeEndElement();
        }
        w.writeEndElement();
        w.writeStartElement(QStringLiteral("a:effectStyleLst"));
        for (int i = 0; i < 3; ++i) {
            w.writeStartElement(QStringLiteral("a:effectStyle"));
            // An empty effect list means no shadow, glow or other effect.
            w.writeEmptyElement(QStringLiteral("a:effectLst"));
            w.writeEndElement();
        }
        w.writeEndElement();
        // The master's background refers to the first entry of this list.
        w.writeStartElement(QStringLiteral("a:bgFillStyleLst"));
        for (int i = 0; i < 3; ++i)
            WriteColour(w, QStringLiteral("a:solidFill"), QStringLiteral("a:schemeClr"),
                        QStringLiteral("phClr"));
        w.writeEndElement();
        w.writeEndElement(); // fmtScheme

        w.writeEndElement(); // themeElements
        w.writeEndElement(); // theme
    });
}

// A text level of the master's styles: size in hundredths of a point, the theme's font.
void WriteTextStyle(QXmlStreamWriter& w, const QString& element, int size, const QString& font) {
    w.writeStartElement(element);
    // Only the first outline level is defined. The size is in hundredths of a point, so the 4400
    // passed for titles means 44 points.
    w.writeStartElement(QStringLiteral("a:lvl1pPr"));
    w.writeStartElement(QStringLiteral("a:defRPr"));
    w.writeAttribute(QStringLiteral("sz"), QString::number(size));
    WriteColour(w, QStringLiteral("a:solidFill"), QStringLiteral("a:schemeClr"), QStringLiteral("tx1"));
    w.writeEmptyElement(QStringLiteral("a:latin"));
    w.writeAttribute(QStringLiteral("typeface"), font);
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndElement();
}

// The single slide master: background, an empty shape tree, the colour mapping, the list with its
// one layout, and the text styles. The order of these children is fixed by the format.
QByteArray MasterPart() {
    return Xml([&](QXmlStreamWriter& w) {
        w.writeStartElement(QStringLiteral("p:sldMaster"));
        WriteDrawingNamespaces(w);
        w.writeStartElement(QStringLiteral("p:cSld"));
        w.writeStartElement(QStringLiteral("p:bg"));
        w.writeStartElement(QStringLiteral("p:bgRef"));
        // Background indexes from 1001 count through the theme's background fills, so this is the
        // first one. It is a solid fill that takes the colour given here: bg1 maps to lt1, which
        // the theme sets to FFFFFF, so slides are white.
        w.writeAttribute(QStringLiteral("idx"), QStringLiteral("1001"));
        w.writeEmptyElement(QStringLiteral("a:schemeClr"));
        w.writeAttribute(QStringLiteral("val"), QStringLiteral("bg1"));
        w.writeEndElement();
        w.writeEndElement();
        w.writeStartElement(QStringLiteral("p:spTree"));
        WriteGroupHead(w);
        w.writeEndElement();
        w.writeEndElement(); // cSld
        w.writeEmptyElement(QStringLiteral("p:clrMap"));
        const QPair<const char*, const char*> map[] = {
            {"bg1", "lt1"},         {"tx1", "dk1"},         {"bg2", "lt2"},         {"tx2", "dk2"},
            {"accent1", "accent1"}, {"accent2", "accent2"}, {"accent3", "accent3"}, {"accent4", "accent4"},
            {"accent5", "accent5"}, {"accent6", "accent6"}, {"hlink", "hlink"},     {"folHlink", "folHlink"}};
        // These attributes go to the p:clrMap element written just above, so no other element may
        // be written in between. Text in tx1 thus resolves to dk1, black in the theme.
        for (const auto& [name, value] : map)
            w.writeAttribute(QString::fromLatin1(name), QString::fromLatin1(value));
        w.writeStartElement(QStringLiteral("p:sldLayoutIdLst"));
        w.writeEmptyElement(QStringLiteral("p:sldLayoutId"));
        w.writeAttribute(QStringLiteral("id"), QString::number(kFirstLayoutId));
        // Looked up in the master's own relationship list, where rId1 is the layout; in the
        // presentation's list the same id is the master.
        w.writeAttribute(QStringLiteral("r:id"), QStringLiteral("rId1"));
        w.writeEndElement();
        w.writeStartElement(QStringLiteral("p:txStyles"));
        WriteTextStyle(w, QStringLiteral("p:titleStyle"), 4400, QStringLiteral("+mj-lt"));
        WriteTextStyle(w, QStringLiteral("p:bodyStyle"), 3200, QStringLiteral("+mn-lt"));
        WriteTextStyle(w, QStringLiteral("p:otherStyle"), 1800, QStringLiteral("+mn-lt"));
        w.writeEndElement();
        w.writeEndElement();
    });
}

// The one layout all slides use. It is of the blank type, without placeholders, so a slide shows
// nothing but its own pictures.
QByteArray LayoutPart() {
    return Xml([&](QXmlStreamWriter& w) {
        w.writeStartElement(QStringLiteral("p:sldLayout"));
        WriteDrawingNamespaces(w);
        w.writeAttribute(QStringLiteral("type"), QStringLiteral("blank"));
        w.writeAttribute(QStringLiteral("preserve"), QStringLiteral("1"));
        w.writeStartElement(QStringLiteral("p:cSld"));
        w.writeAttribute(QStringLiteral("name"), QStringLiteral("Blank"));
        w.writeStartElement(QStringLiteral("p:spTree"));
        WriteGroupHead(w);
        w.writeEndElement();
        w.writeEndElement();
        w.writeStartElement(QStringLiteral("p:clrMapOvr"));
        // Keeps the master's colour mapping unchanged; SlidePart does the same for each slide.
        w.writeEmptyElement(QStringLiteral("a:masterClrMapping"));
        w.writeEndElement();
        w.writeEndElement();
    });
}

// A slide of pictures; picture k refers to relationship rId<k + 2> (rId1 is the layout).
QByteArray SlidePart(const CPptxSlide& slide) {
    return Xml([&](QXmlStreamWriter& w) {
        w.writeStartElement(QStringLiteral("p:sld"));
        WriteDrawingNamespaces(w);
        w.writeStartElement(QStringLiteral("p:cSld"));
        w.writeStartElement(QStringLiteral("p:spTree"));
        WriteGroupHead(w);
        int k = 0;
        // Pictures are written in the order they were added, which is also the stacking order: a
        // later picture covers an earlier one where they overlap.
        for (const CPptxSlide::Picture& picture : slide.GetPictures()) {
            w.writeStartElement(QStringLiteral("p:pic"));
            w.writeStartElement(QStringLiteral("p:nvPicPr"));
            w.writeEmptyElement(QStringLiteral("p:cNvPr"));
            // The shape id starts at 2 because the group has 1. It equals the number in the
            // relationship id below only by coincidence of two separate counts.
            w.writeAttribute(QStringLiteral("id"), QString::number(k + 2));
            w.writeAttribute(QStringLiteral("name"), QStringLiteral("Picture %1").arg(k + 1));
            // File names may hold characters XML forbids, so the name is filtered first; the
            // writer itself escapes quotes and angle brackets.
            w.writeAttribute(QStringLiteral("descr"), XmlText(picture.name));
            w.writeStartElement(QStringLiteral("p:cNvPicPr"));
            w.writeEmptyElement(QStringLiteral("a:picLocks"));
            w.writeAttribute(QStringLiteral("noChangeAspect"), QStringLiteral("1"));
            w.writeEndElement();
            w.writeEmptyElement(QStringLiteral("p:nvPr"));
            w.writeEndElement(); // nvPicPr
            w.writeStartElement(QStringLiteral("p:blipFill"));
            w.writeEmptyElement(QStringLiteral("a:blip"));
            // Must name the same picture as the list made in BuildParts, which also numbers a
            // slide's pictures from rId2 in the same order.
            w.writeAttribute(QStringLiteral("r:embed"), QStringLiteral("rId%1").arg(k + 2));
            w.writeStartElement(QStringLiteral("a:stretch"));
            // The image is stretched to fill its whole frame, so its proportions on the slide come
            // from the width and height given to AddPicture, not from the PNG. The aspect lock
            // above matters only when someone resizes it later.
            w.writeEmptyElement(QStringLiteral("a:fillRect"));
            w.writeEndElement();
            w.writeEndElement(); // blipFill
            w.writeStartElement(QStringLiteral("p:spPr"));
            w.writeStartElement(QStringLiteral("a:xfrm"));
            w.writeEmptyElement(QStringLiteral("a:off"));
            w.writeAttribute(QStringLiteral("x"), QString::number(Emu(picture.left)));
            w.writeAttribute(QStringLiteral("y"), QString::number(Emu(picture.top)));
            w.writeEmptyElement(QStringLiteral("a:ext"));
            w.writeAttribute(QStringLiteral("cx"), QString::number(Emu(picture.width)));
            w.writeAttribute(QStringLiteral("cy"), QString::number(Emu(picture.height)));
            w.writeEndElement();
            w.writeStartElement(QStringLiteral("a:prstGeom"));
            w.writeAttribute(QStringLiteral("prst"), QStringLiteral("rect"));
            w.writeEmptyElement(QStringLiteral("a:avLst"));
            w.writeEndElement();
            w.writeEndElement(); // spPr
            w.writeEndElement(); // pic
            ++k;
        }
        w.writeEndElement(); // spTree
        w.writeEndElement(); // cSld
        w.writeStartElement(QStringLiteral("p:clrMapOvr"));
        w.writeEmptyElement(QStringLiteral("a:masterClrMapping"));
        w.writeEndElement();
        w.writeEndElement();
    });
}

} // namespace

// Places a PNG at a position and size in points. Every check comes before the picture is stored,
// so a failed call leaves the slide as it was and gives the cause in reason.
bool CPptxSlide::AddPicture(const QString& fileName, bool linkToFile, bool saveWithDocument, float left,
                            float top, float width, float height, QString* reason) {
    if (linkToFile || !saveWithDocument)
        return Failure(reason, QStringLiteral("only pictures copied into the presentation can be placed"));
    // The finite test is needed besides the comparison, because NaN <= 0 is false and would slip
    // through. Left and top may be negative, which puts part of the picture off the slide; width
    // and height must be above zero.
    if (!std::isfinite(left) || !std::isfinite(top) || !std::isfinite(width) || !std::isfinite(height) ||
        width <= 0 || height <= 0)
        return Failure(reason, QStringLiteral("the picture's place on the slide is not valid"));
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return Failure(reason, QStringLiteral("%1 cannot be read: %2").arg(fileName, file.errorString()));
    Picture picture;
    // The bytes are kept as they are, so the file is not needed again once this call returns, not
    // even when saving.
    picture.png = file.readAll();
    // readAll has no failure result of its own and may return what it got before an error, so the
    // file's error state is asked separately.
    if (file.error() != QFileDevice::NoError)
        return Failure(reason, QStringLiteral("%1 cannot be read: %2").arg(fileName, file.errorString()));
    // Only the signature is compared; the image is not decoded, so a damaged picture with an
    // intact start is accepted.
    if (!picture.png.startsWith(kPngSignature))
        return Failure(reason, QStringLiteral("%1 is not a PNG picture").arg(fileName));
    // The folder is dropped; this name ends up as the picture's description in the slide.
    picture.name = QFileInfo(fileName).fileName();
    picture.left = left;
    picture.top = top;
    picture.width = width;
    picture.height = height;
    m_pictures.push_back(std::move(picture));
    return true;
}

CPptxPresentation::CPptxPresentation() : m_created(QDateTime::currentDateTimeUtc()) {}

// The index counts from 1 and may be one past the last slide, which appends. With three slides,
// index 2 makes the new slide second and moves the old second to third, while 5 is refused with a
// null result. The presentation owns the slide, and the caller just borrows the pointer.
CPresentationSlide* CPptxPresentation::AddSlide(int index, QString* reason) {
    if (index < 1 || index > GetSlideCount() + 1) {
        Failure(reason, QStringLiteral("slide %1 cannot be added to a presentation of %2 slides")
                            .arg(index)
                            .arg(GetSlideCount()));
        return nullptr;
    }
    auto slide = std::make_unique<CPptxSlide>();
    // Taken before the move, since the local pointer is empty afterwards. Later insertions move
    // the owning pointers but not the slide objects, so the address stays good.
    CPptxSlide* added = slide.get();
    m_slides.insert(m_slides.begin() + (index - 1), std::move(slide));
    return added;
}

// Counts from 0, unlike AddSlide, and returns null for an index out of range.
const CPptxSlide* CPptxPresentation::GetSlide(int index) const {
    return index >= 0 && index < GetSlideCount() ? m_slides[size_t(index)].get() : nullptr;
}

// Produces the complete package as pairs of entry name and content, without changing the
// presentation. The names, the content types and the targets in the relationship lists must all
// agree, or a reader will not find a part.
QList<QPair<QString, QByteArray>> CPptxPresentation::BuildParts() const {
    const int slides = GetSlideCount();
    QList<QPair<QString, QByteArray>> parts;
    parts.append({QStringLiteral("[Content_Types].xml"), ContentTypesPart(slides)});
    // The entry point of the package: a reader starts here and finds the presentation. These
    // targets are relative to the package root.
    parts.append(
        {QStringLiteral("_rels/.rels"),
         RelationshipsPart({{QStringLiteral("rId1"), kRelOffice, QStringLiteral("ppt/presentation.xml")},
                            {QStringLiteral("rId2"), kRelCore, QStringLiteral("docProps/core.xml")},
                            {QStringLiteral("rId3"), kRelApp, QStringLiteral("docProps/app.xml")}})});
    parts.append({QStringLiteral("docProps/core.xml"), CorePart(m_title, m_created)});
    parts.append({QStringLiteral("docProps/app.xml"), AppPart(slides)});
    parts.append({QStringLiteral("ppt/presentation.xml"), PresentationPart(slides)});
    parts.append({QStringLiteral("ppt/_rels/presentation.xml.rels"), PresentationRelationships(slides)});
    parts.append(
        {QStringLiteral("ppt/presProps.xml"), EmptyPresentationElement(QStringLiteral("p:presentationPr"))});
    parts.append({QStringLiteral("ppt/viewProps.xml"), EmptyPresentationElement(QStringLiteral("p:viewPr"))});
    parts.append({QStringLiteral("ppt/tableStyles.xml"), TableStylesPart()});
    parts.append({QStringLiteral("ppt/theme/theme1.xml"), ThemePart()});
    parts.append({QStringLiteral("ppt/slideMasters/slideMaster1.xml"), MasterPart()});
    parts.append(
        {QStringLiteral("ppt/slideMasters/_rels/slideMaster1.xml.rels"),
         RelationshipsPart(
             {{QStringLiteral("rId1"), kRelLayout, QStringLiteral("../slideLayouts/slideLayout1.xml")},
              {QStringLiteral("rId2"), kRelTheme, QStringLiteral("../theme/theme1.xml")}})});
    parts.append({QStringLiteral("ppt/slideLayouts/slideLayout1.xml"), LayoutPart()});
    // The layout points back to its master, as the master points to the layout; the format wants
    // both directions.
    parts.append({QStringLiteral("ppt/slideLayouts/_rels/slideLayout1.xml.rels"),
                  RelationshipsPart({{QStringLiteral("rId1"), kRelMaster,
                                      QStringLiteral("../slideMasters/slideMaster1.xml")}})});
    // Pictures are numbered through the whole presentation, in slide order.
    int image = 0;
    for (int s = 0; s < slides; ++s) {
        const CPptxSlide& slide = *m_slides[size_t(s)];
        QList<Relationship> rels{
            {QStringLiteral("rId1"), kRelLayout, QStringLiteral("../slideLayouts/slideLayout1.xml")}};
        // The pictures are held back here so that each slide's own part and relationship list come
        // before its media.
        QList<QPair<QString, QByteArray>> media;
        for (size_t k = 0; k < slide.GetPictures().size(); ++k) {
            // The counter is not reset between slides, while the relationship ids are. If slide 1
            // has two pictures and slide 2 has one, slide 2 refers to image3.png as its rId2.
            const QString name = QStringLiteral("image%1.png").arg(++image);
            rels.append({QStringLiteral("rId%1").arg(k + 2), kRelImage, QStringLiteral("../media/") + name});
            media.append({QStringLiteral("ppt/media/") + name, slide.GetPictures()[k].png});
        }
        parts.append({QStringLiteral("ppt/slides/slide%1.xml").arg(s + 1), SlidePart(slide)});
        parts.append(
            {QStringLiteral("ppt/slides/_rels/slide%1.xml.rels").arg(s + 1), RelationshipsPart(rels)});
        parts.append(media);
    }
    return parts;
}

// The parts are built afresh on each call, so a presentation can be saved, extended and saved
// again.
bool CPptxPresentation::Save(const QString& path, QString* reason) const {
    return WriteZipFile(path, BuildParts(), reason);
}
