// Activity files of the older layouts ("ZEPHKORADATA010", "ZEPHKORADATA009", "ZKF009",
// "ZEPHKORADATA008"), written field by field by the small writer below from a short description
// of their walls and cells, packed like a saved activity and opened through the document's own
// open: what each layout reads, how the first old wall becomes a page, the quiz made from all old
// walls, and damaged files.

#include "DocTestSupport.h"

#include "document/Compress.h"
#include "document/RecordTestSupport.h"
#include "platform/Random.h"
#include "wall/Scheme.h"
#include "wizard/Generators.h"
#include "wizard/WizardSettings.h"

#include <QFileInfo>
#include <optional>
#include <set>

namespace {

// --- the writer of the older layouts ---

enum class Layout { V10, V9, Zkf9, V8 };

// Gives the text that opens each stream. Two values share one field order: the writer below tests
// for V10 and V8 but has no branch for Zkf9 alone, so a V9 file and a Zkf9 file of the same
// description differ in this tag and nowhere else. The tests also use it to name the failing
// layout in traces.
const char* TagOf(Layout layout) {
    switch (layout) {
    case Layout::V10:
        return "ZEPHKORADATA010";
    case Layout::V9:
        return "ZEPHKORADATA009";
    case Layout::Zkf9:
        return "ZKF009";
    case Layout::V8:
        return "ZEPHKORADATA008";
    }
    return "";
}

// One described cell. The defaults give a shown, unmarked one-by-one cell without a code, sound or
// picture, so a test sets just what it is about. A cell that is shown becomes a tile even with no
// text; a test that wants an empty place must set shown to false.
struct OldCell {
    int column = 0;
    int row = 0;
    QString face;
    QString marked;
    bool shown = true;
    bool isMarked = false;
    // In stored order: the tests expect the first byte as the tile's mark sound, the second as its
    // show sound and the third as its click sound.
    BYTE sounds[3] = {0, 0, 0};
    // A plain role number such as 12 reaches the tile as its code. In the 009 layout a value from
    // 1000 holds the spans instead: the last digit plus one is the column span, the digit before
    // it plus one the row span. So 1021 is two columns by three rows, 1002 three by one, and the
    // tile's own code becomes 0.
    int32_t code = 0;
    QString text; // the 009 layout stores it only with a code
    // WriteCell stores the two spans for the 010 layout alone. Setting them in a 009 or 008
    // description changes nothing in the file; use code there.
    int32_t columnSpan = 1;
    int32_t rowSpan = 1;
    int32_t pictureAspect = 0;
    // Names a media item by its number: "x-7" and "~7" both lead to the item at index 7, extracted
    // as "~zk7.dat". The picture counts only with a name; an aspect mode without one is read as no
    // picture.
    QString pictureName;
    QByteArray rawFace; // written in place of the face text when set
};

// Shorthand for a shown cell at a place. Note the order, column before row, which is also the
// order of the tile lines that Describe makes.
OldCell At(int column, int row, const QString& face = {}, const QString& marked = {}) {
    OldCell cell;
    cell.column = column;
    cell.row = row;
    cell.face = face;
    cell.marked = marked;
    return cell;
}

// One wall as a grid size and a sparse list of cells. Places that are not listed are still
// written, as hidden empty cells, because the layouts store the full grid. The order of the list
// does not matter, and if two cells name the same place the earlier one is written.
struct OldWallSpec {
    WizardKind type = WizardKind::None; // the 009 and 008 layouts take the settings' kind
    int32_t rows = 8;
    int32_t columns = 8;
    int32_t backgroundAspect = 0;
    QString backgroundName;
    std::vector<OldCell> cells;
};

// The description of a whole file, which StreamOf turns into bytes. With the defaults the counts
// are taken from the vectors, so the stream is consistent; the optional members replace a written
// number without touching the data behind it, which is how the damage tests make a count or length
// disagree with the content.
struct OldFile {
    Layout layout = Layout::V10;
    QString title = "Old activity";
    QString id = "987654";
    int32_t shareDenied = 1; // stored by the 010 layout only
    QString texts[3] = {"notes", "subject", "7-9"};
    WizardKind kind = WizardKind::None;
    int32_t rows = 5;
    int32_t columns = 6;
    QString list1 = "one\r\ntwo";
    QString list2;
    // May stay empty, and then nothing is written for it. It must write exactly the fields that
    // the layout holds for the kind, since whatever follows is read as the first wall: one field
    // too many or too few shifts the rest of the file.
    std::function<void(CArchive&)> block; // the settings block of the kind
    std::vector<OldWallSpec> walls;
    std::optional<int32_t> wallCount;
    std::vector<QByteArray> media;
    std::optional<int32_t> mediaCount;
    // Replaces the length written before the first media item, while the item's real bytes still
    // follow. Later items keep their true length.
    std::optional<int32_t> firstMediaLength;
    std::vector<std::pair<QString, QByteArray>> sounds; // 010 only
};

// Writes the settings record that stands between the header and the walls. The 010 layout carries
// the three activity texts here, the others in the header, and the 008 layout has no font fields.
// The kind comes first because it decides what the block at the end means.
void WriteSettings(CArchive& ar, const OldFile& f) {
    ar.WriteInt(StoredValue(f.kind));
    if (f.layout == Layout::V10) {
        for (const QString& text : f.texts)
            ar.WriteString(text);
    }
    ar.WriteInt(77); // a value only these layouts store
    ar.WriteInt(f.rows);
    ar.WriteInt(f.columns);
    ar.WriteByte(0);
    ar.WriteBool(true);
    ar.WriteString(f.list1);
    ar.WriteString(f.list2);
    ar.WriteBool(false); // list option
    // The 008 layout goes straight from the list option to the three texts. That is why a document
    // read from it is expected to have the font name "Tahoma" and not "Arial".
    if (f.layout != Layout::V8) {
        ar.WriteString("Arial");
        ar.WriteInt(12);
        ar.WriteBool(true);
        ar.WriteBool(false);
    }
    for (const char* text : {"Sheet", "Head", "Foot"})
        ar.WriteString(text);
    // The length is passed because the bytes are zeros: a string function would take the literal
    // for empty.
    ar.Write("\0\0\0", 3);
    ar.WriteBool(true); // date flag
    ar.Write("\0\0\0\0", 4);
    // Calling an empty std::function throws, and kinds without a settings block leave it empty.
    if (f.block)
        f.block(ar);
}

// Returns the first described cell at the place, or null if the description has none. The pointer
// leads into the wall's own vector, so it holds only until that vector changes.
const OldCell* CellAt(const OldWallSpec& wall, int column, int row) {
    for (const OldCell& cell : wall.cells)
        if (cell.column == column && cell.row == row)
            return &cell;
    return nullptr;
}

// Writes one cell. The start, up to the code, and the picture at the end are common to the
// layouts; between them the 010 layout stores text and spans as fields of their own, while the
// older ones store the text only beside a code and have optional fields.
void WriteCell(CArchive& ar, Layout layout, const OldCell& cell) {
    ar.WriteBool(cell.shown);
    ar.WriteBool(cell.isMarked);
    ar.WriteBool(false);
    // The raw bytes take the place of the whole stored string, its length included. That lets a
    // test claim a length which WriteString could not produce, as it writes the length of the text
    // it is given.
    if (cell.rawFace.isEmpty())
        ar.WriteString(cell.face);
    else
        ar.WriteBytes(cell.rawFace);
    ar.WriteString(cell.marked);
    for (BYTE sound : cell.sounds)
        ar.WriteByte(sound);
    ar.WriteInt(cell.code);
    if (layout == Layout::V10) {
        ar.WriteString(cell.text);
        ar.WriteInt(cell.columnSpan);
        ar.WriteInt(cell.rowSpan);
        ar.WriteInt(3);
        ar.WriteString("unused");
        ar.WriteBool(true);
        ar.WriteBool(false);
    } else {
        // A text given to a 009 or 008 cell whose code is 0 is left out of the file, so a test
        // that needs a cover or a link in these layouts must also set a code.
        if (cell.code != 0)
            ar.WriteString(cell.text);
        // Every other cell carries the two optional bools.
        const bool withBools = (cell.column + cell.row) % 2 == 0;
        // The number written here goes with the presence of the bools: 4 when they follow, -1 when
        // they do not. By the sum of its place, cell 0,0 has them and cell 2,1 has not, so even a
        // two by three wall holds both forms.
        ar.WriteInt(withBools ? 4 : -1);
        ar.WriteString("");
        if (withBools) {
            ar.WriteBool(true);
            ar.WriteBool(true);
        }
    }
    ar.WriteInt(cell.pictureAspect);
    ar.WriteInt(0);
    ar.WriteString(cell.pictureName);
}

// Writes one wall and its full grid. The 010 layout puts the type and size first; the others store
// no type at all and put the size after the background, so there the kind of the settings stands
// for each wall.
void WriteWall(CArchive& ar, Layout layout, const OldWallSpec& wall) {
    if (layout == Layout::V10) {
        ar.WriteInt(StoredValue(wall.type));
        ar.WriteInt(wall.rows);
        ar.WriteInt(wall.columns);
    }
    ar.WriteInt(1);
    ar.WriteString("kept");
    ar.WriteBool(true);
    ar.WriteBool(false);
    ar.WriteByte(9);
    if (layout == Layout::V10) {
        for (int i = 0; i < 7; ++i)
            ar.WriteInt(i);
        ar.WriteInt(5);
        ar.WriteString("text");
    }
    ar.WriteInt(wall.backgroundAspect);
    ar.WriteInt(0);
    ar.WriteString(wall.backgroundName);
    if (layout != Layout::V10) {
        ar.WriteInt(wall.rows);
        ar.WriteInt(wall.columns);
        for (int i = 0; i < 7; ++i)
            ar.WriteInt(i);
        ar.WriteInt(1); // a flag with its string
        ar.WriteString("flagged");
    }
    // Stands in for each place without a description. It is hidden and has no text, code or
    // picture, which makes it the kind of cell that gives no tile.
    OldCell empty;
    empty.shown = false;
    // Cells are stored column by column: with three columns and two rows the order is 0,0 then 0,1
    // then 1,0 and so on. Swapping the loops would put the cells in other places on a wall that is
    // not square, and no reader could notice from the data alone.
    for (int c = 0; c < std::max(wall.columns, 0); ++c)
        for (int r = 0; r < std::max(wall.rows, 0); ++r) {
            const OldCell* cell = CellAt(wall, c, r);
            empty.column = c;
            empty.row = r;
            WriteCell(ar, layout, cell ? *cell : empty);
        }
}

// Builds the unpacked stream: tag, header, settings, walls, media and the layout's ending. The
// counts are written before the data they describe, and their order differs: the 010 layout has
// media before walls, the others walls first. The 010 layout ends with an optional sounds block,
// the others with the activity id.
QByteArray StreamOf(const OldFile& f) {
    return StoredBytes([&](CArchive& ar) {
        const int32_t walls = f.wallCount.value_or(int32_t(f.walls.size()));
        const int32_t media = f.mediaCount.value_or(int32_t(f.media.size()));
        ar.WriteString(TagOf(f.layout));
        ar.WriteString(f.title);
        if (f.layout == Layout::V10) {
            ar.WriteString(f.id);
            ar.WriteInt(f.shareDenied);
            ar.WriteInt(1); // interaction mode
            ar.WriteInt(media);
            ar.WriteInt(walls);
        } else {
            for (const QString& text : f.texts)
                ar.WriteString(text);
            ar.WriteInt(walls);
            ar.WriteInt(1);
            ar.WriteInt(media);
        }
        WriteSettings(ar, f);
        for (const OldWallSpec& wall : f.walls)
            WriteWall(ar, f.layout, wall);
        // The loop runs over the real items whatever mediaCount says, so an overridden count
        // announces items that are not there, or hides some that are.
        for (size_t j = 0; j < f.media.size(); ++j) {
            ar.WriteInt(j == 0 && f.firstMediaLength ? *f.firstMediaLength : int32_t(f.media[j].size()));
            ar.WriteBytes(f.media[j]);
        }
        if (f.layout == Layout::V10) {
            // Without sounds not even a count is written, so such a 010 stream ends right after
            // its media. The reader has to accept that end as a whole file.
            if (!f.sounds.empty()) {
                ar.WriteInt(int32_t(f.sounds.size()));
                for (const auto& [name, bytes] : f.sounds) {
                    ar.WriteString(name);
                    ar.WriteInt(int32_t(bytes.size()));
                    ar.WriteBytes(bytes);
                }
            }
        } else {
            // The id comes last here, after the walls and media. A file that is cut inside it has
            // therefore lost nothing of its page, a point the test of the cut points depends on.
            ar.WriteString(f.id);
        }
    });
}

// A real picture of the given size, so that the document can decode and draw it. The tests give
// pictures different widths to tell afterwards which media item a tile received.
QByteArray PngBytes(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(200, 40, 40));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A tile as a comparable line.
QString Describe(const tile* t) {
    // Covers place, spans, both texts, code, cover and link in one line, so a failed comparison
    // shows the whole tile. Group, style, sounds, pictures and marked state are not in it; tests
    // that care about those look at the tile itself.
    return QString("%1,%2 %3x%4 [%5|%6] code %7 cover '%8' link '%9'")
        .arg(t->m_column)
        .arg(t->m_row)
        .arg(t->m_columnSpan)
        .arg(t->m_rowSpan)
        .arg(t->m_faceText, t->m_markedText)
        .arg(t->m_code)
        .arg(t->m_coverText, t->m_link);
}

// Lists the tiles in the order the wall holds them. For a converted wall the expected lists run
// column by column, like the stored cells, and not in the order in which a test described them.
QStringList Tiles(const CWall& wall) {
    QStringList lines;
    for (int i = 0; i < wall.GetTileCount(); ++i)
        lines.append(Describe(wall.GetTile(i)));
    return lines;
}

// Gives the first tile with exactly this face text, or null. Null is used as a result too: it
// shows that a covered or cut off cell made no tile. The conversion can change a face, for example
// "12abc" to "12", so look for the converted text.
tile* TileWithFace(const CWall& wall, const QString& face) {
    for (int i = 0; i < wall.GetTileCount(); ++i)
        if (wall.GetTile(i)->m_faceText == face)
            return wall.GetTile(i);
    return nullptr;
}

// The fixture for the tests of older layouts: it turns a description into a file on disk and opens
// it with a fresh document, keeping the path for later checks. The messages shown while opening
// collect in the base class, so a test that opens several files clears them in between.
class OldFiles : public DocTest {
public:
    // Writes the file packed as a saved activity and opens it as the program opens files.
    std::unique_ptr<CZephkoraDoc> Open(const OldFile& f, const QString& name = "Old", bool opens = true) {
        return OpenBytes(StreamOf(f), name, true, opens);
    }
    // Takes finished bytes, which lets a test cut or shorten a stream first. With packed false the
    // bytes become the file as they are, so a cut hits the stream itself and not its compressed
    // form. The last argument is the result the open is expected to return. A file of the same
    // name is overwritten.
    std::unique_ptr<CZephkoraDoc> OpenBytes(const QByteArray& stream, const QString& name, bool packed,
                                            bool opens = true) {
        const QString folder = Folder("files");
        const QString path = folder + "/" + name + ".zkf";
        if (packed) {
            WriteFileBytes(folder + "/raw.dat", stream);
            EXPECT_TRUE(MyCompress().Compress(folder + "/raw.dat", path));
        } else {
            WriteFileBytes(path, stream);
        }
        auto doc = std::make_unique<CZephkoraDoc>(hosts);
        // An EXPECT and not an ASSERT, because ASSERT macros return without a value and this
        // function returns the document. Callers that go on to use pages check what they need
        // themselves.
        EXPECT_EQ(doc->OnOpenDocument(path), opens) << name.toStdString();
        // The path is offered to the document after each successful open. A document that was read
        // only in part must not take it: the damage tests still find another path there after this
        // call.
        if (opens)
            doc->SetPathName(path);
        // Set for refused files as well, since the message about them starts with this path.
        lastPath = path;
        return doc;
    }
    QString lastPath;
};

// --- each layout ---

TEST_F(OldFiles, EachLayoutReadsItsHeaderSettingsPagesAndMedia) {
    for (Layout layout : {Layout::V10, Layout::V9, Layout::Zkf9, Layout::V8}) {
        SCOPED_TRACE(TagOf(layout));
        // The messages are shared by the iterations; without this a message from one layout would
        // fail the next one too.
        messages.clear();
        OldFile f;
        f.layout = layout;
        f.kind = WizardKind::WordGrid;
        OldWallSpec wall;
        // Reaches the file in the 010 layout alone. For the others the page type expected below
        // comes from the settings' kind.
        wall.type = WizardKind::WordGrid;
        wall.rows = 3;
        wall.columns = 4;
        // The second cell is the last place of a grid of four columns and three rows. It can land
        // there only if size, cell order and the length of each cell are read correctly.
        wall.cells = {At(0, 0, "one"), At(3, 2, "two", "zwei")};
        wall.backgroundAspect = 2;
        wall.backgroundName = "x-0";
        f.walls = {wall};
        f.media = {PngBytes(8, 6)};
        auto doc = Open(f);
        EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
        EXPECT_EQ(doc->GetPathName(), lastPath) << "an intact old file keeps its path";
        EXPECT_EQ(doc->m_strTitle, "Old activity");
        EXPECT_EQ(doc->m_strActivityId, "987654");
        const CWizardSettings& s = doc->m_wizard;
        EXPECT_EQ(s.kind, WizardKind::WordGrid);
        EXPECT_EQ(s.notes, layout == Layout::V8 ? "" : "notes") << "008 keeps only the third text";
        EXPECT_EQ(s.subject, layout == Layout::V8 ? "" : "subject");
        // The third text is the one that survives in each layout, so it also shows that the two
        // texts before it were passed over and not taken for it.
        EXPECT_EQ(s.target, "7-9");
        EXPECT_EQ(s.rows, 5);
        EXPECT_EQ(s.columns, 6);
        EXPECT_EQ(s.entryText, "one\r\ntwo");
        EXPECT_EQ(s.rowMajor, 0);
        EXPECT_EQ(s.extraText[2], "Foot");
        EXPECT_EQ(s.extraFlag[0], 1);
        EXPECT_EQ(s.fontName, layout == Layout::V8 ? "Tahoma" : "Arial");

        ASSERT_EQ(doc->GetPageCount(), 1);
        const CWall& page = *doc->GetPage(0);
        EXPECT_EQ(page.m_columns, 4);
        EXPECT_EQ(page.m_rows, 3);
        EXPECT_EQ(page.m_type, WizardKind::WordGrid);
        EXPECT_EQ(page.m_colour.GetColorRef(), COLORREF(0xFFFFFF));
        EXPECT_EQ(Tiles(page), QStringList({"0,0 1x1 [one|] code 0 cover '' link ''",
                                            "3,2 1x1 [two|zwei] code 0 cover '' link ''"}));
        EXPECT_EQ(page.m_background.GetFileName(), "~zk0.dat");
        EXPECT_EQ(page.m_background.GetAspectMode(), 2);
        // The extracted media file has to equal the stored bytes exactly: the picture is copied
        // out, not encoded again.
        EXPECT_EQ(ReadFileBytes(doc->m_strTempFolder + "~zk0.dat"), f.media[0]);
        EXPECT_TRUE(const_cast<CWall&>(page).m_background.CanDraw());
    }
}

// A kind this version does not know has no settings block in any older layout either: the page
// after the record is read, the kind is kept, and a save in the newest layout stores it back.
TEST_F(OldFiles, AKindThisVersionDoesNotKnowOpensWithItsPageAndIsSavedBack) {
    for (Layout layout : {Layout::V10, Layout::V9, Layout::Zkf9, Layout::V8}) {
        // Two values above and one below the usual range. The negative one matters because the
        // kind is stored as a signed number and has to come back from the save as -2.
        for (const int32_t stored : {19, 99, -2}) {
            SCOPED_TRACE(std::string(TagOf(layout)) + " kind " + std::to_string(stored));
            messages.clear();
            OldFile f;
            f.layout = layout;
            f.kind = WizardKindFromStored(stored);
            OldWallSpec wall;
            wall.type = f.kind;
            // No block is set, so the wall starts directly after the settings record. If the
            // reader expected block fields for such a kind, it would eat the start of the wall and
            // these two tiles would not appear.
            wall.cells = {At(0, 0, "one"), At(2, 1, "two", "zwei")};
            f.walls = {wall};
            auto doc = Open(f, "Newer");
            ASSERT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
            EXPECT_EQ(doc->GetPathName(), lastPath);
            EXPECT_EQ(StoredValue(doc->m_wizard.kind), stored);
            ASSERT_EQ(doc->GetPageCount(), 1);
            EXPECT_EQ(Tiles(*doc->GetPage(0)), QStringList({"0,0 1x1 [one|] code 0 cover '' link ''",
                                                            "2,1 1x1 [two|zwei] code 0 cover '' link ''"}));

            const QString saved = Folder("saved") + "/Newer.zkf";
            ASSERT_TRUE(doc->DoSave(saved, false));
            // A second document reads the saved file, so what is compared comes from disk and not
            // from memory that the first one still holds.
            CZephkoraDoc back(hosts);
            ASSERT_TRUE(back.OnOpenDocument(saved));
            EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
            EXPECT_EQ(StoredValue(back.m_wizard.kind), stored);
            EXPECT_EQ(back.m_wizard.target, "7-9");
            ASSERT_EQ(back.GetPageCount(), 1);
            EXPECT_EQ(Tiles(*back.GetPage(0)), Tiles(*doc->GetPage(0)));
        }
    }
}

TEST_F(OldFiles, OnlyThe010LayoutStoresTheSharingPermission) {
    // The older layouts store none: their activities are not offered to the web service until
    // the teacher allows it, as a new activity, and that stays so through Save and reopen.
    const struct {
        // For the three older layouts the stored value never reaches the file, as StreamOf writes
        // it for V10 alone. The 0 given there against the expected 1 shows that the result is the
        // denied state a new document has and not something that was read.
        Layout layout;
        int32_t stored;
        int32_t expected;
    } cases[] = {
        {Layout::V10, 0, 0},  {Layout::V10, 1, 1}, {Layout::V9, 0, 1},
        {Layout::Zkf9, 0, 1}, {Layout::V8, 0, 1},
    };
    int i = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(QString("%1 stored %2").arg(TagOf(c.layout)).arg(c.stored).toStdString());
        OldFile f;
        f.layout = c.layout;
        f.shareDenied = c.stored;
        f.kind = WizardKind::WordGrid;
        OldWallSpec wall;
        wall.type = WizardKind::WordGrid;
        wall.cells = {At(0, 0, "one")};
        f.walls = {wall};
        auto doc = Open(f, QString("Share%1").arg(i));
        EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
        EXPECT_EQ(doc->m_bShareDenied, c.expected);

        // Each case saves to a folder of its own, so the reopened file cannot be the one from the
        // case before.
        const QString path = Folder(QString("share%1").arg(i)) + "/Saved.zkf";
        ASSERT_TRUE(doc->DoSave(path, false));
        CZephkoraDoc reopened(hosts);
        ASSERT_TRUE(reopened.OnOpenDocument(path));
        EXPECT_EQ(reopened.m_bShareDenied, c.expected);
        ++i;
    }
}

TEST_F(OldFiles, TwinTagsOfOneLayoutLoadAndSaveTheSame) {
    QByteArray saved[2];
    int i = 0;
    for (Layout layout : {Layout::V9, Layout::Zkf9}) {
        OldFile f;
        f.layout = layout;
        f.kind = WizardKind::GroupSort;
        // The layout has five group slots whatever the number in use, and the count comes after
        // them. All five must be written even for two groups.
        f.block = [](CArchive& ar) {
            for (int g = 0; g < 5; ++g) {
                ar.WriteByte(g == 0 ? 2 : 0);
                ar.WriteInt(0);
                ar.WriteString(QString("group %1").arg(g));
                ar.WriteString(QString("entries %1").arg(g));
            }
            ar.WriteInt(2);
        };
        OldWallSpec wall;
        wall.cells = {At(0, 0, "cat", "animal|pet"), At(2, 1, "rose", "plant")};
        wall.cells[1].pictureAspect = 1;
        wall.cells[1].pictureName = "~0";
        f.walls = {wall};
        f.media = {PngBytes(4, 4)};
        // The same seed before each open, so that random choices made while opening cannot make
        // the two saved files differ.
        CrtSrand(11);
        auto doc = Open(f, QString("Twin%1").arg(i));
        ASSERT_TRUE(messages.isEmpty());
        // Two folders but one file name, so neither save replaces the other and the name is equal
        // in both.
        const QString path = Folder(QString("save%1").arg(i)) + "/Same.zkf";
        ASSERT_TRUE(doc->DoSave(path, false));
        saved[i] = ReadFileBytes(path);
        ++i;
    }
    // Two files that could not be read would both give empty bytes and pass the comparison, hence
    // this check first.
    EXPECT_FALSE(saved[0].isEmpty());
    EXPECT_EQ(saved[0], saved[1]);
}

TEST_F(OldFiles, OnlyTheFirstOldWallBecomesAPage) {
    OldFile f;
    f.kind = WizardKind::GroupSort;
    // In the 010 layout the count stands first and is followed by the mark mode, the lines and one
    // text for each group. The older layouts keep five fixed slots with the count at the end.
    f.block = [](CArchive& ar) {
        ar.WriteInt(2);
        ar.WriteByte(1);
        ar.WriteString("kind\r\nsort");
        ar.WriteString("first");
        ar.WriteString("second");
    };
    for (const char* word : {"first", "second", "third"}) {
        OldWallSpec wall;
        wall.type = WizardKind::GroupSort;
        wall.cells = {At(1, 1, word, "kind|group")};
        f.walls.push_back(wall);
    }
    auto doc = Open(f);
    ASSERT_EQ(doc->GetPageCount(), 1);
    // Shows two steps at once: only the word of the first wall is present, and the group sort rule
    // has turned "kind|group" into two lines and put the part after the bar into the cover.
    EXPECT_EQ(Tiles(*doc->GetPage(0)),
              QStringList{"1,1 1x1 [first|kind\ngroup] code 0 cover 'group' link ''"});
}

// --- cells into tiles ---

TEST_F(OldFiles, CellsBecomeTilesWithTextsSoundsLinksAndPictures) {
    OldFile f;
    OldWallSpec wall;
    wall.rows = 6;
    wall.columns = 6;
    OldCell big = At(0, 0, "big");
    big.columnSpan = 2;
    big.rowSpan = 3;
    // Lies under the cell above, which takes columns 0 to 1 and rows 0 to 2. The wider cell comes
    // first in column order, so the place is already taken when this one is reached.
    OldCell covered = At(1, 1, "covered");
    // Underlines in both texts are expected to come back as no-break spaces, character 0xA0, and
    // not as ordinary ones.
    OldCell spaces = At(3, 0, "a_b", "c_d_e");
    OldCell sounds = At(3, 1, "sounds");
    sounds.sounds[0] = 4;
    sounds.sounds[1] = 5;
    sounds.sounds[2] = 6;
    OldCell link = At(3, 2, "link");
    // One stored text serves two purposes: here it becomes the tile's link, in the next cell the
    // cover. That one begins with "https" but is no address, so the first letters alone must not
    // make it a link.
    link.text = "http://example.org/a";
    link.code = 7;
    OldCell cover = At(3, 3, "cover");
    cover.text = "https-less cover";
    cover.isMarked = true;
    OldCell hidden = At(4, 4);
    hidden.shown = false;
    OldCell always = At(5, 5);
    // Hidden, without text or picture, this cell would give no tile; the code alone makes it one.
    // In the 010 layout the size comes from the span fields, so the tile is one by one, hidden,
    // and its code is 0.
    always.shown = false;
    always.code = 1033;
    OldCell shownEmpty = At(5, 0);
    OldCell pictures[3] = {At(4, 0, "dash"), At(4, 1, "tilde"), At(4, 2, "escape")};
    // The first two are forms of the same media number, 7. The third tries to reach a file outside
    // the document's folder and has to end without a picture, while its tile stays.
    const char* names[3] = {"x-7", "~7", "x-../../y"};
    for (int i = 0; i < 3; ++i) {
        pictures[i].pictureAspect = 2;
        pictures[i].pictureName = names[i];
    }
    OldCell pictureOnly = At(2, 5);
    pictureOnly.shown = false;
    pictureOnly.pictureAspect = 4;
    pictureOnly.pictureName = "x-1";
    OldCell modeWithoutName = At(2, 4);
    modeWithoutName.shown = false;
    modeWithoutName.pictureAspect = 3;
    wall.cells = {big,    covered,    spaces,      sounds,      link,        cover,       hidden,
                  always, shownEmpty, pictures[0], pictures[1], pictures[2], pictureOnly, modeWithoutName};
    f.walls = {wall};
    // The widths run from 3 to 10, so the width 10 checked below proves that item 7 was loaded and
    // not a neighbour.
    for (int j = 0; j < 8; ++j)
        f.media.push_back(PngBytes(3 + j, 3));
    auto doc = Open(f);
    ASSERT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    const CWall& page = *doc->GetPage(0);

    EXPECT_EQ(TileWithFace(page, "covered"), nullptr) << "a covered cell makes no tile";
    EXPECT_EQ(Describe(TileWithFace(page, "big")), "0,0 2x3 [big|] code 0 cover '' link ''");
    EXPECT_EQ(TileWithFace(page, QString("a") + QChar(0xA0) + "b")->m_markedText,
              QString("c") + QChar(0xA0) + "d" + QChar(0xA0) + "e");
    const tile* s = TileWithFace(page, "sounds");
    EXPECT_EQ(std::vector<int>({s->m_markSound, s->m_showSound, s->m_clickSound}),
              std::vector<int>({4, 5, 6}));
    EXPECT_EQ(Describe(TileWithFace(page, "link")),
              "3,2 1x1 [link|] code 7 cover '' link 'http://example.org/a'");
    const tile* c = TileWithFace(page, "cover");
    EXPECT_EQ(c->m_coverText, "https-less cover");
    EXPECT_TRUE(c->m_marked);
    EXPECT_EQ(page.GetTileAt(4, 4), nullptr) << "a hidden empty cell makes no tile";
    EXPECT_EQ(page.GetTileAt(2, 4), nullptr) << "a picture mode without a name counts as none";
    ASSERT_NE(page.GetTileAt(5, 5), nullptr) << "code 1033 always makes a tile";
    EXPECT_EQ(page.GetTileAt(5, 5)->m_code, 0);
    EXPECT_FALSE(page.GetTileAt(5, 5)->m_shown);
    EXPECT_NE(page.GetTileAt(5, 0), nullptr) << "a shown cell makes a tile";
    ASSERT_NE(page.GetTileAt(2, 5), nullptr) << "a picture makes a tile";
    EXPECT_EQ(page.GetTileAt(2, 5)->m_coverPicture.GetFileName(), "~zk1.dat");
    EXPECT_EQ(page.GetTileAt(2, 5)->m_coverPicture.GetAspectMode(), 4);

    for (const char* face : {"dash", "tilde"}) {
        tile* t = TileWithFace(page, face);
        EXPECT_EQ(t->m_coverPicture.GetFileName(), "~zk7.dat") << face;
        EXPECT_EQ(t->m_coverPicture.GetAspectMode(), 2) << face;
        EXPECT_TRUE(t->m_coverPicture.CanDraw()) << face;
        EXPECT_EQ(t->m_coverPicture.GetWidth(), 10) << face;
    }
    tile* escape = TileWithFace(page, "escape");
    EXPECT_FALSE(escape->m_coverPicture.HasImage()) << "a name that leaves the folder gives no picture";
    EXPECT_TRUE(escape->m_coverPicture.GetFileName().isEmpty());
    // Fourteen cells are described. The covered one, the hidden empty one and the one with a
    // picture mode but no name give no tile, which leaves eleven.
    EXPECT_EQ(page.GetTileCount(), 11);
}

TEST_F(OldFiles, CodesOfThe009LayoutHoldTheSpans) {
    OldFile f;
    f.layout = Layout::V9;
    OldWallSpec wall;
    wall.rows = 8;
    wall.columns = 8;
    OldCell spanning = At(1, 1, "wide");
    // Last digit 1 gives two columns and the digit before it, 2, gives three rows. The tile covers
    // columns 1 to 2 and rows 1 to 3, so the cell at 2,3 described next disappears under it.
    spanning.code = 1021;
    spanning.text = "cover";
    OldCell inside = At(2, 3, "inside");
    OldCell always = At(4, 4);
    always.shown = false;
    // In this layout the same code also gives a size, four by four. From 4,4 it reaches exactly
    // the last column and row of the eight by eight grid.
    always.code = 1033;
    OldCell role = At(0, 7, "role");
    // Below 1000, so it is a role that the tile keeps, not a span. The text begins with "http:"
    // and becomes the link.
    role.code = 12;
    role.text = "http:x";
    wall.cells = {spanning, inside, always, role};
    f.walls = {wall};
    auto doc = Open(f);
    ASSERT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    EXPECT_EQ(Tiles(*doc->GetPage(0)), QStringList({"0,7 1x1 [role|] code 12 cover '' link 'http:x'",
                                                    "1,1 2x3 [wide|] code 0 cover 'cover' link ''",
                                                    "4,4 4x4 [|] code 0 cover '' link ''"}));
}

TEST_F(OldFiles, TheOld41stColumnAndRowAreDroppedAndSpansCut) {
    for (Layout layout : {Layout::V10, Layout::V9}) {
        SCOPED_TRACE(TagOf(layout));
        OldFile f;
        f.layout = layout;
        OldWallSpec wall;
        // 41 is the largest size these layouts may have, while a page has 40. Cells of column or
        // row 40, counted from 0, are lost without a message; 42 would be refused as damage.
        wall.rows = 41;
        wall.columns = 41;
        // Three columns from column 38 end at column 40, inside the old grid but one past the new
        // one, so the span is cut to two. The corner at 39,39 loses one column and one row and
        // becomes one by one.
        OldCell wide = At(38, 0, "wide");
        OldCell corner = At(39, 39, "corner");
        if (layout == Layout::V10) {
            wide.columnSpan = 3;
            corner.columnSpan = 2;
            corner.rowSpan = 2;
        } else {
            // The same spans as in the branch above: 1002 is three columns by one row, 1011 two by
            // two. Both layouts must therefore give the same list of tiles.
            wide.code = 1002;
            corner.code = 1011;
        }
        wall.cells = {At(40, 0, "gone"), At(0, 40, "gone"), At(40, 40, "gone"), wide, corner,
                      At(0, 0, "kept")};
        f.walls = {wall};
        auto doc = Open(f);
        ASSERT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
        const CWall& page = *doc->GetPage(0);
        EXPECT_EQ(page.m_columns, 40);
        EXPECT_EQ(page.m_rows, 40);
        EXPECT_EQ(TileWithFace(page, "gone"), nullptr);
        EXPECT_EQ(Tiles(page), QStringList({"0,0 1x1 [kept|] code 0 cover '' link ''",
                                            "38,0 2x1 [wide|] code 0 cover '' link ''",
                                            "39,39 1x1 [corner|] code 0 cover '' link ''"}));
    }
}

// A host whose application holds the given scheme list: one scheme, or none.
class SchemeHost : public RecordingHost {
public:
    // Not owned; the test keeps the scheme alive as long as documents use this host. Null stands
    // for an empty list.
    const CScheme* scheme = nullptr;
    const CScheme* GetRandomScheme() const override { return scheme; }
};

TEST_F(OldFiles, TheConvertedWallTakesASchemeOfTheListOrKeepsItsOwn) {
    SchemeHost schemes;
    // Has to be set before the file is opened, since the conversion asks the host for a scheme
    // while it makes the page.
    hosts.document = &schemes;
    CScheme listed;
    listed.m_fontName = "Listed Font";
    listed.m_faceFill = RGB(1, 2, 3);
    listed.m_shape = 5;
    OldFile f;
    f.walls = {OldWallSpec()};
    f.walls[0].cells = {At(0, 0, "styled")};

    schemes.scheme = &listed;
    auto doc = Open(f);
    EXPECT_EQ(doc->GetPage(0)->m_scheme.m_fontName, "Listed Font");
    EXPECT_EQ(doc->GetPage(0)->m_scheme.m_faceFill, RGB(1, 2, 3));
    EXPECT_EQ(doc->GetPage(0)->GetTile(0)->m_shape, 5) << "the tiles are styled by it";

    // With an empty list the wall keeps the style a reset wall has.
    schemes.scheme = nullptr;
    doc = Open(f);
    // The expected style is taken from a wall reset here and not from fixed values, so the test
    // stays right if the default style changes.
    CWall reset;
    reset.Reset();
    EXPECT_TRUE(doc->GetPage(0)->m_scheme == reset.m_scheme);
    EXPECT_EQ(doc->GetPage(0)->GetTileCount(), 1);
}

// --- the rules of the wall types ---

// Opens a 010 file with one wall of the type, holding the cells.
class OldTypeRules : public OldFiles {
public:
    // The returned page belongs to the doc member. A second call replaces that document, so
    // references and tiles from the first call must not be used after it.
    const CWall& OpenWall(WizardKind type, const std::vector<OldCell>& cells) {
        OldFile f;
        // The settings have no kind and so need no block; the conversion rules come from the type
        // stored with the wall, which is why this works with the 010 layout and not with the older
        // ones.
        f.kind = WizardKind::None;
        OldWallSpec wall;
        wall.type = type;
        wall.cells = cells;
        f.walls = {wall};
        doc = Open(f);
        EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
        return *doc->GetPage(0);
    }
    std::unique_ptr<CZephkoraDoc> doc;
};

TEST_F(OldTypeRules, NumberedListsCutOneColumnFacesToTheirDigits) {
    OldCell narrow = At(0, 0, "12abc");
    // Two columns wide, so its text has to stay whole, while "12abc" in a single column is cut to
    // "12".
    OldCell wide = At(1, 0, "34x");
    wide.columnSpan = 2;
    OldCell marked = At(0, 1, "5");
    marked.isMarked = true;
    OldCell markedWithText = At(0, 2, "6", "six");
    markedWithText.isMarked = true;
    const CWall& page = OpenWall(WizardKind::Crossword, {narrow, wide, marked, markedWithText});
    EXPECT_NE(TileWithFace(page, "12"), nullptr);
    EXPECT_NE(TileWithFace(page, "34x"), nullptr) << "a wider tile keeps its text";
    for (int i = 0; i < page.GetTileCount(); ++i) {
        const tile* t = page.GetTile(i);
        EXPECT_EQ(t->m_faceEdge, 1);
        EXPECT_EQ(t->m_markedEdge, 1);
        EXPECT_EQ(t->m_shape, 3);
    }
    // This tile is marked but has no marked text, so it needs the shared style to show its "5".
    // The next has a text of its own, "six", and the last is not marked; both keep 0.
    EXPECT_EQ(TileWithFace(page, "5")->m_sharedStyle, 1) << "shows its face text when marked";
    EXPECT_EQ(TileWithFace(page, "6")->m_sharedStyle, 0);
    EXPECT_EQ(TileWithFace(page, "12")->m_sharedStyle, 0) << "not marked";
}

TEST_F(OldTypeRules, RandomSumsTakeTheAnswerAfterTheEqualsSign) {
    // The answer is what follows the equals sign, without the spaces around it: "3+4 =  7 " gives
    // "7", which replaces the stored cover "old". Without an equals sign the stored cover remains.
    OldCell sum = At(0, 0, "3+4", "3+4 =  7 ");
    sum.text = "old";
    OldCell plain = At(1, 0, "x", "no answer");
    plain.text = "kept";
    const CWall& page = OpenWall(WizardKind::Sums, {sum, plain});
    EXPECT_EQ(TileWithFace(page, "3+4")->m_coverText, "7");
    EXPECT_EQ(TileWithFace(page, "x")->m_coverText, "kept");
}

TEST_F(OldTypeRules, WordSearchesFillShortCoversFromTheirRole) {
    // Tiles of one word share a code. This one has the one-letter cover "x", so it takes "WORD"
    // from the next tile of code 5. Code 6 has no second tile and the last cell has no code, so
    // their covers stay empty.
    OldCell first = At(0, 0, "A");
    first.code = 5;
    first.text = "x";
    OldCell second = At(1, 0, "B", "marked");
    second.code = 5;
    second.text = "WORD";
    OldCell third = At(2, 0, "C");
    third.code = 6;
    third.text = "";
    OldCell plain = At(3, 0, "D");
    plain.text = "";
    const CWall& page = OpenWall(WizardKind::WordSearch, {first, second, third, plain});
    const tile* a = TileWithFace(page, "A");
    EXPECT_EQ(a->m_markedText, "A") << "an empty marked text takes the face";
    EXPECT_EQ(a->m_coverText, "WORD") << "a short cover takes its role's word";
    EXPECT_EQ(TileWithFace(page, "B")->m_markedText, "") << "any other marked text is emptied";
    EXPECT_EQ(TileWithFace(page, "C")->m_coverText, "") << "no other tile of its role";
    EXPECT_EQ(TileWithFace(page, "D")->m_coverText, "") << "no role";
    EXPECT_EQ(a->m_fontSize, 1);
    EXPECT_EQ(a->m_shape, 3);
    EXPECT_EQ(a->m_faceEdge, 1);
    // Outline and fill have the same colour, on both faces, so the edge cannot be seen although
    // its width is 1.
    EXPECT_EQ(a->m_faceOutline.GetColorRef(), a->m_faceFill.GetColorRef());
    EXPECT_EQ(a->m_markedOutline.GetColorRef(), a->m_markedFill.GetColorRef());
}

TEST_F(OldTypeRules, GroupSortsSplitTheMarkedTextAtTheBar) {
    // Cut at the first bar for the cover, "pet|home", which replaces "old". In the marked text
    // each bar becomes a line break. A text without a bar goes to the cover whole, as "plant"
    // shows.
    OldCell split = At(0, 0, "cat", "animal|pet|home");
    split.text = "old";
    OldCell whole = At(1, 0, "rose", "plant");
    const CWall& page = OpenWall(WizardKind::GroupSort, {split, whole});
    EXPECT_EQ(Describe(TileWithFace(page, "cat")),
              "0,0 1x1 [cat|animal\npet\nhome] code 0 cover 'pet|home' link ''");
    EXPECT_EQ(TileWithFace(page, "rose")->m_coverText, "plant");
}

TEST_F(OldTypeRules, TracksGiveSpanningTilesTheirOwnRole) {
    OldCell single = At(0, 0, "one");
    OldCell across = At(1, 0, "two");
    across.columnSpan = 2;
    OldCell down = At(0, 1, "three");
    down.rowSpan = 2;
    // A stored role does not survive: spanning decides, in either direction, so this tile gets 302
    // in place of 17.
    down.code = 17;
    const CWall& page = OpenWall(WizardKind::Track, {single, across, down});
    EXPECT_EQ(TileWithFace(page, "one")->m_code, 301);
    EXPECT_EQ(TileWithFace(page, "two")->m_code, 302);
    EXPECT_EQ(TileWithFace(page, "three")->m_code, 302);
}

TEST_F(OldTypeRules, ATracksEndTileIsInTheEndGroupAndStaysOutOfTheEntries) {
    OldCell first = At(0, 0, "start");
    OldCell second = At(0, 1, "finish");
    OldCell end = At(1, 0, "end");
    end.columnSpan = 3;
    end.rowSpan = 2;
    const CWall& page = OpenWall(WizardKind::Track, {first, second, end});
    EXPECT_EQ(TileWithFace(page, "end")->m_group, 1);
    EXPECT_EQ(TileWithFace(page, "start")->m_group, 0);
    // Reading the entries needs a list of pointers to changeable walls, and the page is const
    // here, so the test works on a copy.
    CWall copy(page);
    CWizardSettings settings;
    settings.kind = WizardKind::Track;
    settings.ReadEntriesFromWall(copy, QList<CWall*>{&copy});
    QStringList texts;
    for (const wiztile& e : settings.entries)
        texts << e.text;
    // The end tile is recognised by its group, not by its text, so the entries hold the two single
    // tiles in column order and nothing from "end".
    EXPECT_EQ(texts, (QStringList{"start", "finish"}));
}

TEST_F(OldFiles, RegionBoardsConvertTheirRegionValuesDrawThemAndKeepTheTiles) {
    OldFile f;
    f.kind = WizardKind::RegionBoard;
    f.block = [](CArchive& ar) {
        // The region values are stored row by row, one byte for each of the 40 by 40 places,
        // unlike the cells of a wall, which go column by column. The first four bytes are thus
        // columns 0 to 3 of row 0 and come back as 3, 2, 1 and 3.
        for (int r = 0; r < 40; ++r)
            for (int c = 0; c < 40; ++c) {
                const int values[4] = {105, 4, 101, 3};
                ar.WriteByte(r == 0 && c < 4 ? values[c] : 0);
            }
    };
    OldWallSpec wall;
    wall.type = WizardKind::RegionBoard;
    wall.cells = {At(0, 0, "Paris"), At(2, 2, "Rome")};
    f.walls = {wall};
    auto doc = Open(f);
    ASSERT_TRUE(messages.isEmpty());
    const CWizardSettings& s = doc->m_wizard;
    EXPECT_EQ(
        std::vector<int>({s.RegionCell(0, 0), s.RegionCell(1, 0), s.RegionCell(2, 0), s.RegionCell(3, 0)}),
        std::vector<int>({3, 2, 1, 3}));
    EXPECT_NE(TileWithFace(*doc->GetPage(0), "Paris"), nullptr);
    EXPECT_NE(TileWithFace(*doc->GetPage(0), "Rome"), nullptr);
    // The regions are drawn again on the page's layer: four painted cells, each a rectangle.
    EXPECT_GE(doc->GetPage(0)->m_sketch->GetObjectCount(), 4);
}

// --- the kinds generated afresh ---

OldFile MatchPairsFile(int32_t layout) {
    // The argument is the pair layout in the settings block, not one of the file layouts; the file
    // itself is a 010 one.
    OldFile f;
    f.kind = WizardKind::MatchPairs;
    f.block = [layout](CArchive& ar) { ar.WriteInt(layout); };
    OldWallSpec wall;
    wall.type = WizardKind::MatchPairs;
    wall.cells = {At(0, 0, "cat", "chat"), At(0, 1, "dog", "chien"), At(0, 2, "cow", "vache")};
    f.walls = {wall};
    return f;
}

TEST_F(OldFiles, MatchPairsMapTheirLayoutAndSplitThePairs) {
    const struct {
        int32_t stored;
        // 3 becomes 2 and 1 stays 1; the rest, the unknown 7 included, fall back to 0 and are not
        // reported as damage.
        int32_t read;
    } cases[] = {{3, 2}, {1, 1}, {2, 0}, {0, 0}, {7, 0}};
    for (const auto& c : cases) {
        messages.clear();
        auto doc = Open(MatchPairsFile(c.stored));
        ASSERT_TRUE(messages.isEmpty());
        EXPECT_EQ(doc->m_wizard.pairLayout, c.read) << c.stored;
        const CWall& page = *doc->GetPage(0);
        EXPECT_EQ(page.m_type, WizardKind::MatchPairs);
        // Each side of a pair is a tile of its own; its marked face shows its word.
        std::set<QString> words;
        for (int i = 0; i < page.GetTileCount(); ++i)
            words.insert(page.GetTile(i)->m_markedText);
        EXPECT_EQ(words, std::set<QString>({"cat", "dog", "cow", "chat", "chien", "vache"})) << c.stored;
    }
}

TEST_F(OldFiles, GeneratedKindsComeBackAsTheirGeneratorsMakeThem) {
    const struct {
        WizardKind kind;
        std::function<void(CArchive&)> block;
        // Says where the generator gets its words: true when they are read from the tiles of the
        // old wall, false when the settings alone, such as the list below, are enough.
        bool entriesFromWall;
    } cases[] = {
        {WizardKind::Columns,
         [](CArchive& ar) {
             ar.WriteInt(2);
             ar.WriteString("Fruit");
             ar.WriteString("Veg");
         },
         true},
        {WizardKind::Passage, nullptr, false},
        {WizardKind::HiddenLetters, [](CArchive& ar) { ar.WriteInt(2); }, false},
        {WizardKind::Table,
         [](CArchive& ar) {
             ar.WriteString("a");
             ar.WriteString("b");
         },
         true},
        {WizardKind::OpinionBoard,
         [](CArchive& ar) {
             ar.WriteString("Yes\r\nNo\r\nMaybe");
             ar.WriteString("");
             ar.WriteInt(3);
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(StoredValue(c.kind));
        OldFile f;
        f.kind = c.kind;
        f.rows = 0;
        f.columns = 0;
        f.list1 = "apple\r\npear\r\nbean";
        f.block = c.block;
        OldWallSpec wall;
        wall.type = c.kind;
        wall.cells = {At(0, 1, "apple", "A"), At(0, 2, "pear", "P"), At(1, 1, "bean", "B")};
        f.walls = {wall};
        // Opening runs the generator inside the conversion, so it starts from this seed. The
        // second half of the loop sets the same seed and runs the generator by hand; both must use
        // up the random numbers alike to give equal tiles.
        CrtSrand(5);
        auto converted = Open(f, "Converted");
        ASSERT_TRUE(messages.isEmpty());

        // The same file with a plain first wall is only built; its generator then runs on it.
        f.walls[0].type = WizardKind::None;
        CrtSrand(5);
        auto built = Open(f, "Built");
        CWall& expected = *built->GetPage(0);
        CWizardSettings settings;
        // A copy, so that reading entries into it leaves the settings of the built document alone.
        settings.CopyFrom(built->m_wizard);
        if (c.entriesFromWall)
            settings.ReadEntriesFromWall(expected, QList<CWall*>{&expected});
        // A table needs its entries' positions turned into groups before its own generator runs;
        // the other kinds go through the common entry.
        if (c.kind == WizardKind::Table) {
            settings.PositionsToGroups();
            GenerateTable(expected, settings);
        } else {
            GenerateFromWizard(expected, settings);
        }
        EXPECT_EQ(Tiles(*converted->GetPage(0)), Tiles(expected));
        EXPECT_EQ(converted->GetPage(0)->m_columns, expected.m_columns);
        EXPECT_EQ(converted->GetPage(0)->m_rows, expected.m_rows);
        EXPECT_EQ(converted->m_wizard.kind, c.kind);
    }
}

TEST_F(OldFiles, TheGroupsOfConvertedPagesSurviveSaveAndOpen) {
    const struct {
        WizardKind kind;
        std::function<void(CArchive&)> block;
    } cases[] = {
        {WizardKind::Columns,
         [](CArchive& ar) {
             ar.WriteInt(2);
             ar.WriteString("Fruit");
             ar.WriteString("Veg");
         }},
        {WizardKind::Table,
         [](CArchive& ar) {
             ar.WriteString("a");
             ar.WriteString("b");
         }},
        {WizardKind::OpinionBoard,
         [](CArchive& ar) {
             ar.WriteString("Yes\r\nNo\r\nMaybe");
             ar.WriteString("");
             ar.WriteInt(3);
         }},
        {WizardKind::MatchPairs, [](CArchive& ar) { ar.WriteInt(1); }},
        {WizardKind::Track, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(StoredValue(c.kind));
        OldFile f;
        // A kind without a settings block here is read from a file of no kind, its wall typed.
        f.kind = c.block ? c.kind : WizardKind::None;
        f.block = c.block;
        OldWallSpec wall;
        wall.type = c.kind;
        OldCell end = At(2, 0, "end");
        // The spanning cell is needed for the track case, where it is what puts a tile into group
        // 1. For the other kinds it is one more cell to convert.
        end.columnSpan = 2;
        wall.cells = {At(0, 1, "apple", "A"), At(0, 2, "pear", "P"), At(1, 1, "bean", "B"), end};
        f.walls = {wall};
        auto converted = Open(f, "Grouped");
        ASSERT_TRUE(messages.isEmpty());
        QStringList groups;
        int outsideFirst = 0;
        for (const tile* t : converted->GetPage(0)->Tiles()) {
            groups << Describe(t) + QString(" group %1").arg(t->m_group);
            outsideFirst += t->m_group != 0;
        }
        // If each group were 0, the comparison after reopening would pass even when a save dropped
        // the groups.
        EXPECT_GT(outsideFirst, 0) << "the conversion gives groups";
        const QString path = Folder("files") + "/saved.zkf";
        ASSERT_TRUE(converted->DoSave(path, true));
        CZephkoraDoc back(hosts);
        ASSERT_TRUE(back.OnOpenDocument(path));
        QStringList groupsBack;
        for (const tile* t : back.GetPage(0)->Tiles())
            groupsBack << Describe(t) + QString(" group %1").arg(t->m_group);
        // Compared as one text, so the order of the tiles has to survive the save as well, and a
        // failure prints the full lists.
        EXPECT_EQ(groupsBack.join('\n').toStdString(), groups.join('\n').toStdString());
    }
}

// --- settings blocks ---

TEST_F(OldFiles, SettingsBlocksOfTheOlderLayouts) {
    // 009 group sort: five group slots, of which the count says how many are used.
    OldFile groups;
    groups.layout = Layout::V9;
    groups.kind = WizardKind::GroupSort;
    groups.block = [](CArchive& ar) {
        for (int g = 0; g < 5; ++g) {
            // The first slot has another value than the rest. The mark mode expected below is 2,
            // so it comes from the first slot and the 7 of the others is ignored.
            ar.WriteByte(g == 0 ? 2 : 7);
            ar.WriteInt(g);
            ar.WriteString(QString("name %1").arg(g));
            ar.WriteString(QString("entries %1").arg(g));
        }
        // Three of the five slots are in use. Their names become lines that each end in a line
        // break, and the text of slot 3, though present in the file, must not reach the settings.
        ar.WriteInt(3);
    };
    groups.walls = {OldWallSpec()};
    auto doc = Open(groups);
    ASSERT_TRUE(messages.isEmpty());
    EXPECT_EQ(doc->m_wizard.groupCount, 3);
    EXPECT_EQ(doc->m_wizard.groupMarkMode, 2);
    EXPECT_EQ(doc->m_wizard.groupLines, "name 0\r\nname 1\r\nname 2\r\n");
    EXPECT_EQ(doc->m_wizard.groupTexts[2], "entries 2");
    EXPECT_EQ(doc->m_wizard.groupTexts[3], "");

    // 008 quiz: the second list and four texts nobody uses.
    OldFile quizText;
    quizText.layout = Layout::V8;
    quizText.kind = WizardKind::WordSearch;
    // The word search block is two bools, first for words written backwards, then for capitals.
    // They differ so that a swap would show.
    quizText.block = [](CArchive& ar) {
        ar.WriteBool(true);
        ar.WriteBool(false);
    };
    quizText.walls = {OldWallSpec()};
    doc = Open(quizText);
    ASSERT_TRUE(messages.isEmpty());
    EXPECT_EQ(doc->m_wizard.allowBackwards, 1);
    EXPECT_EQ(doc->m_wizard.upperCase, 0);

    // 010 track: the list holds what the file holds, nothing before it.
    OldFile track;
    track.kind = WizardKind::Track;
    track.block = [](CArchive& ar) {
        ar.WriteString("end.png");
        ar.WriteInt(3);
        // The count of the strings that follow; the side is the number before it.
        ar.WriteInt(2);
        ar.WriteString("a");
        ar.WriteString("b");
    };
    track.walls = {OldWallSpec()};
    doc = Open(track);
    ASSERT_TRUE(messages.isEmpty());
    EXPECT_EQ(doc->m_wizard.trackTexts, QStringList({"a", "b"}));
    EXPECT_EQ(doc->m_wizard.trackSide, 3);
    // A picture path of the old file that is no media name of the document is never opened.
    EXPECT_EQ(doc->m_wizard.trackEndText, "end.png");
    EXPECT_TRUE(doc->m_wizard.unopenedPictures.contains("end.png"));

    // 010 table: two texts where today's record has two numbers.
    OldFile table;
    table.kind = WizardKind::Table;
    table.block = [](CArchive& ar) {
        ar.WriteString("x");
        ar.WriteString("y");
    };
    OldWallSpec tableWall;
    tableWall.type = WizardKind::None;
    table.walls = {tableWall};
    doc = Open(table);
    ASSERT_TRUE(messages.isEmpty());
    // The file has no value for these two, so both are expected to be switched on, and the two
    // strings must be read past without being taken for numbers.
    EXPECT_EQ(doc->m_wizard.headerColumn, 1);
    EXPECT_EQ(doc->m_wizard.headerRow, 1);
}

TEST_F(OldFiles, A010FileKeepsItsSounds) {
    OldFile f;
    f.walls = {OldWallSpec()};
    f.walls[0].cells = {At(0, 0, "bell")};
    // The second sound byte, the one expected as the tile's show sound. It must stay 22 although
    // the file brings a sound of its own.
    f.walls[0].cells[0].sounds[1] = 22;
    const QByteArray wave = WaveBytes(40, 1000);
    f.sounds = {{"Bell", wave}};
    auto doc = Open(f);
    ASSERT_TRUE(messages.isEmpty());
    EXPECT_EQ(doc->m_soundNames, QStringList{"Bell"});
    ASSERT_EQ(doc->m_soundFiles.size(), 1);
    EXPECT_EQ(ReadFileBytes(doc->m_soundFiles[0]), wave);
    EXPECT_EQ(doc->GetPage(0)->GetTile(0)->m_showSound, 22);
}

// --- quizzes ---

OldWallSpec QuizWall(const QString& question, const int markers[4], const QString& background) {
    OldWallSpec wall;
    wall.type = WizardKind::Quiz;
    wall.rows = 8;
    wall.columns = 8;
    wall.backgroundAspect = 2;
    wall.backgroundName = background;
    wall.cells = {At(2, 1, question)};
    const int answers[4][2] = {{2, 4}, {2, 6}, {6, 4}, {6, 6}};
    const int markerCells[4][2] = {{1, 4}, {1, 6}, {5, 4}, {5, 6}};
    for (int i = 0; i < 4; ++i) {
        wall.cells.push_back(At(answers[i][0], answers[i][1], question + QString(" answer %1").arg(i + 1)));
        OldCell marker = At(markerCells[i][0], markerCells[i][1], QString::number(i + 1));
        marker.sounds[1] = BYTE(markers[i]);
        wall.cells.push_back(marker);
    }
    return wall;
}

TEST_F(OldFiles, AQuizTakesOneQuestionFromEveryOldWall) {
    OldFile f;
    f.layout = Layout::V9;
    f.kind = WizardKind::Quiz;
    f.block = [](CArchive& ar) {
        ar.WriteString("answers");
        for (int i = 0; i < 4; ++i)
            ar.WriteString("unused");
    };
    // Only the first marker differs from the others, so answer 1 is right. In the next row the 9
    // is alone and answer 2 is right; with four equal sounds no answer is marked as right.
    const int first[4] = {5, 9, 9, 9};
    const int second[4] = {5, 9, 5, 5};
    const int third[4] = {1, 1, 1, 1};
    f.walls = {QuizWall("Q1?", first, "x-0"), QuizWall("Q2?", second, ""),
               QuizWall("Q3?", third, "x-../../y")};
    f.media = {PngBytes(40, 20)};
    auto doc = Open(f);
    ASSERT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    const QList<CQuestion>& q = doc->m_wizard.questions;
    ASSERT_EQ(q.size(), 3);
    EXPECT_EQ(q[0].question, "Q1?");
    EXPECT_EQ(q[0].answers[3], "Q1? answer 4");
    EXPECT_EQ(q[0].answerCount, 4);
    EXPECT_EQ(std::vector<int>(q[0].correct, q[0].correct + 4), std::vector<int>({1, 0, 0, 0}));
    EXPECT_EQ(std::vector<int>(q[1].correct, q[1].correct + 4), std::vector<int>({0, 1, 0, 0}));
    EXPECT_EQ(std::vector<int>(q[2].correct, q[2].correct + 4), std::vector<int>({0, 0, 0, 0}));
    EXPECT_EQ(q[0].picturePath, doc->m_strTempFolder + "~zk0.dat");
    EXPECT_EQ(q[0].pictureMode, 2);
    EXPECT_NE(q[0].layout, 0) << "a picture layout, chosen from the picture's shape";
    EXPECT_TRUE(q[1].picturePath.isEmpty());
    EXPECT_TRUE(q[2].picturePath.isEmpty()) << "a name that leaves the folder gives no picture";
    EXPECT_EQ(q[2].layout, 0);

    // One page for each question, three in all, although an old file otherwise gives a page for
    // its first wall only.
    ASSERT_EQ(doc->GetPageCount(), 3) << "the question pages replace the document's";
    EXPECT_NE(TileWithFace(*doc->GetPage(0), "Q1?"), nullptr);
    EXPECT_NE(TileWithFace(*doc->GetPage(1), "Q2? answer 2"), nullptr);
    // The picture of a question page sits on the tile with code 34.
    const tile* picture = doc->GetPage(0)->FindTileByCode(34);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(QFileInfo(picture->m_coverPicture.GetFileName()).fileName(), "~zk0.dat");
}

TEST_F(OldFiles, AQuizWithQuestionsTakesThePictureOfEachOldWall) {
    OldFile f;
    f.kind = WizardKind::Quiz;
    f.block = [](CArchive& ar) {
        // This form of the record already holds the questions: a count, then for each one six
        // answers with their flags, a picture path, numbers, the question text and its type. The
        // walls then supply only pictures.
        ar.WriteInt(3);
        for (int k = 0; k < 3; ++k) {
            for (int i = 0; i < 6; ++i) {
                ar.WriteString(QString("answer %1").arg(i));
                ar.WriteBool(i == k);
            }
            ar.WriteString("C:\\pictures\\old.jpg");
            ar.WriteInt(1);
            ar.WriteInt(0);
            ar.WriteInt(3); // answers in use
            ar.WriteString(QString("Question %1").arg(k));
            ar.WriteInt(30);
            ar.WriteInt(3);
        }
    };
    // Two walls for three questions. The first has a picture, the second has a cell without one,
    // and the third question has no wall, so its stored path must end up empty instead of being
    // opened.
    for (int k = 0; k < 2; ++k) {
        OldWallSpec wall;
        wall.type = WizardKind::Quiz;
        OldCell picture = At(0, 2);
        picture.shown = false;
        picture.pictureAspect = k == 0 ? 4 : 0;
        picture.pictureName = k == 0 ? "x-0" : "";
        wall.cells = {picture};
        f.walls.push_back(wall);
    }
    f.media = {PngBytes(10, 30)};
    auto doc = Open(f);
    ASSERT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    const QList<CQuestion>& q = doc->m_wizard.questions;
    ASSERT_EQ(q.size(), 3);
    EXPECT_EQ(q[1].question, "Question 1");
    EXPECT_EQ(q[1].correct[1], 1);
    EXPECT_EQ(q[0].answerCount, 3);
    EXPECT_EQ(q[0].picturePath, doc->m_strTempFolder + "~zk0.dat");
    EXPECT_EQ(q[0].pictureMode, 4);
    EXPECT_TRUE(q[1].picturePath.isEmpty()) << "its wall has no picture";
    EXPECT_TRUE(q[2].picturePath.isEmpty()) << "a path the old record held is never opened";
    // The number of pages follows the three questions, not the two walls.
    EXPECT_EQ(doc->GetPageCount(), 3);
}

TEST_F(OldFiles, AQuizWhoseQuestionsMakeNoPageOpensWithOneEmptyPage) {
    OldFile f;
    f.kind = WizardKind::Quiz;
    f.block = [](CArchive& ar) {
        ar.WriteInt(1);
        for (int i = 0; i < 6; ++i) {
            ar.WriteString("a");
            ar.WriteBool(false);
        }
        ar.WriteString("");
        ar.WriteInt(2);
        ar.WriteInt(0);
        ar.WriteInt(2);
        ar.WriteString("no page");
        ar.WriteInt(30);
        ar.WriteInt(0); // a question type that makes no page
    };
    OldWallSpec wall;
    wall.type = WizardKind::Quiz;
    wall.cells = {At(0, 0, "old")};
    f.walls = {wall};
    auto doc = Open(f);
    EXPECT_TRUE(messages.isEmpty());
    ASSERT_EQ(doc->GetPageCount(), 1);
    // The tile "old" is gone too: the old wall of a quiz is not kept when its questions give no
    // page, and the question itself is dropped from the settings.
    EXPECT_EQ(doc->GetPage(0)->GetTileCount(), 0);
    EXPECT_TRUE(doc->m_wizard.questions.isEmpty());
}

// --- damaged files ---

OldFile SmallFile(Layout layout) {
    OldFile f;
    f.layout = layout;
    f.kind = layout == Layout::V10 ? WizardKind::Quiz : WizardKind::GroupSort;
    if (layout == Layout::V10) {
        f.block = [](CArchive& ar) {
            ar.WriteInt(1);
            for (int i = 0; i < 6; ++i) {
                ar.WriteString("a");
                ar.WriteBool(i == 0);
            }
            ar.WriteString("");
            ar.WriteInt(2);
            ar.WriteInt(0);
            ar.WriteInt(2);
            ar.WriteString("Q");
            ar.WriteInt(30);
            ar.WriteInt(3);
        };
    } else {
        f.block = [](CArchive& ar) {
            for (int g = 0; g < 5; ++g) {
                ar.WriteByte(1);
                ar.WriteInt(0);
                ar.WriteString("g");
                ar.WriteString("e");
            }
            ar.WriteInt(2);
        };
    }
    // Two walls, so that damage in the second can be tested: it has to be found although only the
    // first can become a page.
    for (int k = 0; k < 2; ++k) {
        OldWallSpec wall;
        wall.type = f.kind;
        wall.rows = 2;
        wall.columns = 3;
        wall.cells = {At(0, 0, "w", "x|y"), At(2, 1, "z")};
        wall.cells[1].pictureAspect = 1;
        wall.cells[1].pictureName = "x-0";
        f.walls.push_back(wall);
    }
    // Five bytes that are no picture. The file still opens without a message, so a picture that
    // cannot be decoded does not count as damage.
    f.media = {QByteArray("media")};
    return f;
}

// Keeps a second document open beside the damaged file, to prove that a failed open changes
// nothing outside its own document.
class OldDamage : public OldFiles {
public:
    void SetUp() override {
        // First, because the base class prepares the hosts that the document below is made with.
        OldFiles::SetUp();
        other = std::make_unique<CZephkoraDoc>(hosts);
        ASSERT_TRUE(other->OnNewDocument());
        other->m_pWall->AddTile(1, 1, 2, 2)->m_faceText = "open already";
        other->m_strTitle = "other";
    }
    // An older layout makes its page only once every wall is read: a file damaged before that
    // has nothing to keep, and its open fails after the one message.
    void ExpectRefused(const std::string& what) {
        // Exactly one message, no matter how deep in the file the damage lies. The checks use
        // lastPath, so this has to be called directly after the open that failed. An ASSERT here
        // ends this helper, not the test that called it.
        ASSERT_EQ(messages.size(), 1) << what << ": " << messages.join('|').toStdString();
        EXPECT_TRUE(
            messages[0].startsWith(QDir::toNativeSeparators(lastPath) + "\r\n" + GetText(139) + "\r\n") &&
            SaysDamaged(messages[0]))
            << what << ": " << messages[0].toStdString();
        // The activity already open is untouched.
        ASSERT_EQ(other->GetPageCount(), 1) << what;
        ASSERT_EQ(other->m_pWall->GetTileCount(), 1) << what;
        EXPECT_EQ(other->m_pWall->GetTile(0)->m_faceText, "open already") << what;
        EXPECT_EQ(other->m_strTitle, "other") << what;
        // Leaves an empty list for the next case in a loop, which relies on counting one message
        // again.
        messages.clear();
    }
    std::unique_ptr<CZephkoraDoc> other;
};

TEST_F(OldDamage, CountsSizesAndSpansOutsideTheLayoutsLimits) {
    QByteArray hugeString = QByteArray::fromHex("fffeffffffffffffff7f"); // 0x7FFFFFFF characters
    // Each case starts from an intact small file and changes one thing. Where a limit is tested,
    // the value is close to it: 42 for a grid that may have 41, 6 for five group slots, 0 and -1
    // for counts that must be positive.
    const struct {
        const char* what;
        Layout layout;
        std::function<void(OldFile&)> change;
    } cases[] = {
        {"no walls", Layout::V10, [](OldFile& f) { f.wallCount = 0; }},
        {"no walls", Layout::V9, [](OldFile& f) { f.wallCount = 0; }},
        {"negative wall count", Layout::V10, [](OldFile& f) { f.wallCount = -1; }},
        {"negative wall count", Layout::V8, [](OldFile& f) { f.wallCount = -1; }},
        {"a billion walls", Layout::V10, [](OldFile& f) { f.wallCount = 1000000000; }},
        {"a billion walls", Layout::Zkf9, [](OldFile& f) { f.wallCount = 1000000000; }},
        {"more walls than the data holds", Layout::V9, [](OldFile& f) { f.wallCount = 3; }},
        {"no rows", Layout::V10, [](OldFile& f) { f.walls[1].rows = 0; }},
        {"no columns", Layout::V9, [](OldFile& f) { f.walls[0].columns = 0; }},
        {"42 rows", Layout::V9, [](OldFile& f) { f.walls[0].rows = 42; }},
        {"42 columns", Layout::V10, [](OldFile& f) { f.walls[0].columns = 42; }},
        {"column span past the grid", Layout::V10,
         [](OldFile& f) {
             // The grid has the full 41 columns, so the cell at column 40 is valid in itself; with
             // a span of two it would end at column 42.
             f.walls[0].columns = 41;
             f.walls[0].cells.push_back(At(40, 0, "past"));
             f.walls[0].cells.back().columnSpan = 2;
         }},
        {"row span past the grid", Layout::V10, [](OldFile& f) { f.walls[1].cells[0].rowSpan = 42; }},
        {"span of none", Layout::V10, [](OldFile& f) { f.walls[0].cells[0].columnSpan = 0; }},
        {"code span past the grid", Layout::V9,
         [](OldFile& f) {
             f.walls[0].columns = 36;
             f.walls[0].cells.push_back(At(35, 0, "past"));
             // The code stands for ten columns by ten rows. From column 35 of 36 that goes far
             // past the edge.
             f.walls[0].cells.back().code = 1099;
         }},
        {"six groups", Layout::V9,
         [](OldFile& f) {
             f.block = [](CArchive& ar) {
                 for (int g = 0; g < 5; ++g) {
                     ar.WriteByte(1);
                     ar.WriteInt(0);
                     ar.WriteString("g");
                     ar.WriteString("e");
                 }
                 // The five slots are complete and can be read; only the count claims one more
                 // than the layout has.
                 ar.WriteInt(6);
             };
         }},
        {"negative group count", Layout::V8,
         [](OldFile& f) {
             f.block = [](CArchive& ar) {
                 for (int g = 0; g < 5; ++g) {
                     ar.WriteByte(1);
                     ar.WriteInt(0);
                     ar.WriteString("g");
                     ar.WriteString("e");
                 }
                 ar.WriteInt(-1);
             };
         }},
        {"eleven groups", Layout::V10,
         [](OldFile& f) {
             f.kind = WizardKind::GroupSort;
             f.block = [](CArchive& ar) { ar.WriteInt(11); };
         }},
        {"42 columns in the settings", Layout::V9,
         [](OldFile& f) {
             f.kind = WizardKind::Columns;
             f.block = [](CArchive& ar) {
                 ar.WriteInt(0);
                 ar.WriteInt(0);
                 ar.WriteInt(42);
             };
         }},
        {"a billion questions", Layout::V10,
         [](OldFile& f) { f.block = [](CArchive& ar) { ar.WriteInt(1000000000); }; }},
        {"huge text", Layout::V10, [&](OldFile& f) { f.walls[1].cells[1].rawFace = hugeString; }},
        {"huge text", Layout::V8, [&](OldFile& f) { f.walls[0].cells[0].rawFace = hugeString; }},
        {"media count far too big", Layout::V9, [](OldFile& f) { f.mediaCount = 2000000; }},
        {"negative media count", Layout::V10, [](OldFile& f) { f.mediaCount = -3; }},
        {"media longer than the buffer", Layout::V10, [](OldFile& f) { f.firstMediaLength = 6000000; }},
        {"media longer than the data", Layout::V9, [](OldFile& f) { f.firstMediaLength = 4000000; }},
        {"negative media length", Layout::V8, [](OldFile& f) { f.firstMediaLength = -1; }},
    };
    for (const auto& c : cases) {
        OldFile f = SmallFile(c.layout);
        {
            // The unchanged file must open without a message first. Otherwise a mistake in the
            // small file itself would look like damage found.
            messages.clear();
            auto intact = Open(f, "Intact");
            ASSERT_TRUE(messages.isEmpty()) << c.what << " " << TagOf(c.layout);
        }
        c.change(f);
        // The document is dropped at once, as a refused file leaves nothing to look at; the checks
        // use the message and the other document.
        Open(f, "Damaged", false);
        ExpectRefused(std::string(c.what) + " " + TagOf(c.layout));
    }
}

TEST_F(OldDamage, ASmallFileCannotAskForTensOfThousandsOfQuestionPages) {
    // Twenty thousand one-cell quiz walls pack into a small file, but their question pages would
    // take gigabytes.
    OldFile f;
    f.layout = Layout::V9;
    f.kind = WizardKind::Quiz;
    f.block = [](CArchive& ar) {
        for (int i = 0; i < 5; ++i)
            ar.WriteString("");
    };
    OldWallSpec wall;
    wall.rows = 1;
    wall.columns = 1;
    // No cells are described, so each wall is the one hidden empty cell that the writer puts in.
    // Equal walls pack very well, which is what keeps the file under the limit checked below.
    f.walls.assign(20000, wall);
    Open(f, "Old", false);
    ASSERT_LT(QFileInfo(lastPath).size(), 200 * 1024);
    ASSERT_EQ(messages.size(), 1);
    // The user reads the general damage message; the exact reason goes to the log alone.
    EXPECT_FALSE(messages[0].contains("question pages")) << messages[0].toStdString();
    EXPECT_TRUE(Log().contains("question pages")) << Log().toStdString();
    // Comes last because it clears the messages that the checks above still need.
    ExpectRefused("question pages");
}

TEST_F(OldDamage, EveryCutPointOfEachLayoutIsReportedAsDamage) {
    // The Zkf9 layout is left out because it has the same fields in the same order as V9.
    for (Layout layout : {Layout::V10, Layout::V9, Layout::V8}) {
        const QByteArray whole = StreamOf(SmallFile(layout));
        messages.clear();
        // Not packed, so that cutting the file by one byte cuts the stream by one byte.
        auto intact = OpenBytes(whole, "Whole", false);
        ASSERT_TRUE(messages.isEmpty()) << TagOf(layout);
        ASSERT_EQ(intact->GetPageCount(), layout == Layout::V10 ? 1 : 1);
        // Cut inside its tag, the file says nothing of being an activity: it is refused as none.
        const qsizetype tagEnd =
            StoredBytes([&](CArchive& ar) { ar.WriteString(QString::fromLatin1(TagOf(layout))); }).size();
        // Starts at 0, so an empty file is among those that must be refused as no activity.
        for (qsizetype n = 0; n < tagEnd; ++n) {
            messages.clear();
            OpenBytes(whole.left(n), "Cut", false, false);
            EXPECT_EQ(messages, QStringList({GetText(1949).arg(QDir::toNativeSeparators(lastPath))})) << n;
        }
        // The 009 and 008 layouts end with the activity id, read after the page was made: a cut
        // there keeps the page, which opens as a new activity.
        const OldFile small = SmallFile(layout);
        // The point from which a cut leaves a page. In the 010 layout the id is in the header and
        // this file has no sounds, so it is the full length and each cut is refused. For the
        // others it is where the id begins.
        const qsizetype pageMade =
            layout == Layout::V10
                ? whole.size()
                : whole.size() - StoredBytes([&](CArchive& ar) { ar.WriteString(small.id); }).size();
        for (qsizetype n = tagEnd; n < whole.size(); ++n) {
            messages.clear();
            const std::string what = std::string(TagOf(layout)) + " cut at " + std::to_string(n);
            if (n < pageMade) {
                OpenBytes(whole.left(n), "Cut", false, false);
                ExpectRefused(what);
                continue;
            }
            auto doc = OpenBytes(whole.left(n), "Cut", false);
            ASSERT_EQ(messages.size(), 1) << what;
            EXPECT_TRUE(doc->WasOpenedPartly()) << what;
            // The helper has called SetPathName with this very path after the open, so this shows
            // that a document read in part does not take it.
            EXPECT_NE(doc->GetPathName(), lastPath) << what;
            EXPECT_EQ(doc->GetPageCount(), 1) << what;
        }
    }
}

TEST_F(OldDamage, ADamagedSoundsBlockKeepsTheConvertedPage) {
    OldFile f = SmallFile(Layout::V10);
    f.sounds = {{"Bell", QByteArray("RIFF")}};
    QByteArray stream = StreamOf(f);
    // The sound is announced as four bytes and two are left. The page, the name and the length
    // before it are intact.
    stream.chop(2);
    // Packed after the cut, so the compressed file itself is whole and the damage appears only
    // inside the stream.
    auto doc = OpenBytes(stream, "Sounds", true);
    ASSERT_EQ(messages.size(), 1);
    // The same start as for a refused file, followed by text 1945 for an activity of which a part
    // could be kept.
    EXPECT_EQ(messages[0],
              QDir::toNativeSeparators(lastPath) + "\r\n" + GetText(139) + "\r\n" + GetText(1945));
    // Only a part was read: it is a new activity, which no save writes over the file.
    EXPECT_TRUE(doc->WasOpenedPartly());
    EXPECT_NE(doc->GetPathName(), lastPath);
    EXPECT_TRUE(doc->GetTitle().startsWith(GetText(147))) << doc->GetTitle().toStdString();
    ASSERT_EQ(doc->GetPageCount(), 1);
    EXPECT_GT(doc->GetPage(0)->GetTileCount(), 0) << "the page was read whole before the sounds";
}

} // namespace
