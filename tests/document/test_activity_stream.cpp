/*
 * Writes activities to bytes with WriteActivity, reads them back with ReadActivity, and checks the
 * results, the message boxes and the files left on disk. Most tests fill an ActivityContent, turn
 * it into bytes with Written, and read those bytes through a LoadingArchive into a second
 * ActivityContent. Where a test writes that copy again and compares the bytes, a field lost in
 * reading shows up without a check of its own. An ActivityStreamHost ties each write or read to
 * one folder, where media files are found or unpacked. The remaining tests cut streams short or
 * build them by hand with wrong tags and counts, and expect a result code, an archive cause and
 * one message.
 */
#include "document/ActivityStream.h"
#include "document/RecordTestSupport.h"
#include "document/WallRecord.h"
#include "document/WizardSettingsRecord.h"
#include "platform/framework/MessageBox.h"
#include "services/TextHelpers.h"
#include "support/TestSupport.h"
#include "wall/PolygonShapes.h"
#include "wall/SketchArea.h"
#include "wall/SketchImage.h"
#include "wall/Wall.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Collects the message boxes shown while it lives.
struct Messages {
    // The handler keeps this, so the object must stay where it was made. It answers IDOK at once,
    // so code that shows a box carries on as if the user had closed it.
    Messages() {
        SetMessageBoxHandler([this](const QString& text, UINT) {
            shown.append(text);
            return IDOK;
        });
    }
    // Sets an empty handler and does not bring back an earlier one, so two of these must not
    // overlap: the first to go would silence the other. The tests put short-lived ones in blocks
    // or loop bodies for this reason.
    ~Messages() { SetMessageBoxHandler({}); }
    QStringList shown;
};

// Joins folder and name as they are, so folder must end in a slash, as Folders::Path gives it. The
// format is fixed as PNG whatever the name's ending.
QString WritePicture(const QString& folder, const QString& name, QRgb colour) {
    QImage image(24, 16, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = folder + name;
    image.save(path, "PNG");
    return path;
}

// The shape starts at x0, y0 and is stretched to x1, y1. Its bounds are worked out before the
// layer takes ownership, because the unique_ptr is empty after AddObject.
template <typename Kind> void AddShape(CSketchArea& layer, float x0, float y0, float x1, float y1) {
    auto obj = std::make_unique<Kind>(&layer, x0, y0);
    obj->BuildShape(x1, y1);
    obj->RecalcBounds();
    layer.AddObject(std::move(obj));
}

// Gives a layer one drawing of each family, a group and a highlight. The seed changes the layer's
// width and the end of the line (seed 2: width 202, line end at y 72), so layers with different
// seeds have different bytes, and a mix-up between them would break the byte comparison.
void FillLayer(CSketchArea& layer, const QString& picture, int seed) {
    layer.SetRect(CRect(0, 0, 200 + seed, 150));
    AddShape<CSketchRect>(layer, 5, 5, 40, 30);
    AddShape<CSketchEllipse>(layer, 45, 5, 80, 30);
    AddShape<CSketchCross>(layer, 85, 5, 120, 40);
    AddShape<CSketchTick>(layer, 125, 5, 160, 40);
    auto line = std::make_unique<CSketchLine>(&layer, 5, 60);
    line->BuildShape(90, 70 + seed);
    line->RecalcBounds();
    layer.AddObject(std::move(line));
    auto pen = std::make_unique<CSketchPen>(&layer, 10, 100);
    pen->AddPoint(40, 130);
    pen->AddPoint(80, 105);
    pen->RecalcBounds();
    layer.AddObject(std::move(pen));
    auto image = std::make_unique<CSketchImage>(&layer);
    image->m_points = {{100, 60}, {180, 120}};
    image->RecalcBounds();
    image->LoadImage(picture);
    // AddObject takes ownership and returns the plain pointer, which Group needs. AddShape returns
    // nothing, so the diamond is fetched as the last object of the layer; adding another shape
    // between those two lines would group the wrong one.
    CSketchObject* imageRaw = layer.AddObject(std::move(image));
    std::vector<CSketchObject*> members{imageRaw};
    AddShape<CSketchDiamond>(layer, 150, 100, 190, 140);
    members.push_back(layer.GetObjectAt(layer.GetObjectCount() - 1));
    layer.Group(members)->m_rotation = 0.0f;
    auto highlight = std::make_unique<CSketchHighlight>(&layer, 5, 145);
    highlight->AddPoint(195, 140);
    highlight->RecalcBounds();
    layer.AddHighlight(std::move(highlight));
}

// Several walls with tiles on every side, drawings of every family, pictures and sounds.
void FillActivity(ActivityContent& content, const QString& source) {
    // No activityId is set here: the first write has to supply one, which the round-trip test
    // checks. The source folder must exist and end in a slash, since the pictures and sounds are
    // made in it.
    content.title = "Rich activity";
    content.shareDenied = 1;
    content.wizard.kind = WizardKind::WordSearch;
    content.wizard.entryText = "cat\r\ndog";
    const QString red = WritePicture(source, "red.png", qRgb(255, 0, 0));
    const QString blue = WritePicture(source, "blue.png", qRgb(0, 0, 255));
    // The values vary with w so that walls read back in the wrong order or with swapped fields are
    // noticed: the columns are 6, 7 and 8, the extra values 0, 11 and 22. Only wall 0 has a
    // background and only wall 1 is a quiz, so both the set and the unset state are written.
    for (int w = 0; w < 3; ++w) {
        auto wall = std::make_unique<CWall>(source);
        wall->m_type = w == 1 ? WizardKind::Quiz : WizardKind::None;
        wall->m_columns = 6 + w;
        wall->m_rows = 4;
        wall->m_gradient = BYTE(w);
        wall->m_showGrid = w % 2;
        wall->m_colour.SetRGB(10 * w, 200, 30);
        wall->m_extraValue = w * 11;
        wall->m_extraText = QString("Page %1").arg(w + 1);
        wall->m_scheme.m_fontName = "Arial";
        wall->m_scheme.m_option4 = 9;
        if (w == 0)
            wall->m_background.Load(blue, CwImage::AspectFill);
        FillLayer(*wall->m_sketch, red, w);
        // The columns and rows above leave room for these four one-by-one tiles at 0,0 to 3,3.
        // Tile 2 alone is marked, and tiles 1 and 3 are shown.
        for (int i = 0; i < 4; ++i) {
            tile* t = wall->AddTile(i, i % 4, 1, 1);
            t->m_faceText = QString("face %1").arg(i);
            t->m_markedText = QString("marked %1").arg(i);
            t->m_coverText = QString("cover %1").arg(i);
            t->m_number = i + 1;
            t->m_shown = i % 2;
            t->m_marked = i == 2;
            t->m_clickSound = BYTE(100 + (i % 2));
            // Only tile 1 has pictures and drawn layers, the others keep theirs empty. Each side
            // gets another aspect mode and each layer another seed, so a face stored as a cover
            // would not pass. The media count in the round-trip test depends on this block: seven
            // pictures for each wall, plus the one background.
            if (i == 1) {
                t->m_coverPicture.Load(red, CwImage::AspectFit);
                t->m_facePicture.Load(blue, CwImage::AspectStretch);
                t->m_markedPicture.Load(red, CwImage::AspectTiled);
                FillLayer(*t->GetFaceLayer(), blue, 1);
                FillLayer(*t->GetMarkedLayer(), red, 2);
                FillLayer(*t->GetCoverLayer(), blue, 3);
            }
        }
        content.pages.push_back(std::move(wall));
    }
    // The lengths of these two files, 25 and 70000 bytes, and the lengths of their names go into
    // the soundsStart sum of the truncation test; change them together. The second is longer than
    // a 16-bit length can express.
    WriteFileBytes(source + "cheer.wav", QByteArray("RIFF....WAVEfmt sound one"));
    WriteFileBytes(source + "boo.wav", QByteArray(70000, 'b'));
    content.soundNames = QStringList{"Cheer", "Boo"};
    content.soundFiles = QStringList{source + "cheer.wav", source + "boo.wav"};
}

// The write changes content: it fills in a missing activityId and the media list. A failed write
// is reported but does not stop the test, and whatever bytes were stored are still returned.
QByteArray Written(ActivityContent& content, ActivityStreamHost& host) {
    return StoredBytes([&](CArchive& ar) { EXPECT_TRUE(WriteActivity(ar, content, host)); });
}

// Three separate folders under one temporary root: source holds the original files, a and b serve
// the hosts. QTemporaryDir removes them with their contents when the object goes, so it has to
// outlive the hosts and activities that use the paths.
struct Folders {
    Folders() {
        for (const char* name : {"source", "a", "b"})
            QDir().mkpath(root.path() + '/' + name);
    }
    // The slash at the end is needed, because callers append file names directly.
    QString Path(const char* name) const { return root.path() + '/' + name + '/'; }
    QTemporaryDir root;
};

} // namespace

// Writes with a host on folder a, reads with one on folder b, then writes the copy from b. The
// second write must find its pictures and sounds among the files the read unpacked, so equal bytes
// prove the media as well as the records.
TEST(ActivityStream, RichActivityRoundTripsByteForByte) {
    Messages messages;
    Folders folders;
    ActivityContent content;
    FillActivity(content, folders.Path("source"));
    ActivityStreamHost writer(folders.Path("a"));
    const QByteArray first = Written(content, writer);
    EXPECT_FALSE(content.activityId.isEmpty());
    // 3 walls: background 1, wall layers 3 (one picture each), tile 1 of each wall: 3 pictures and
    // 3 layers with one picture each.
    EXPECT_EQ(content.media.size(), 1 + 3 * (1 + 3 + 3));
    // After the save every picture shows its own file again.
    EXPECT_EQ(content.pages[0]->m_background.GetFileName(), folders.Path("source") + "blue.png");
    EXPECT_TRUE(content.pages[0]->m_background.IsLoaded());

    // Folder b is empty until now, so a file found there later can only have come out of the
    // stream.
    ActivityContent back;
    ActivityStreamHost reader(folders.Path("b"));
    LoadingArchive in(first);
    ASSERT_EQ(ReadActivity(in.ar, back, reader), ActivityLoadResult::Read)
        << messages.shown.join("|").toStdString();
    // The sounds are the last part of the stream. Bytes left over here would mean that the reader
    // and the writer disagree about a length somewhere.
    EXPECT_TRUE(in.ar.AtEnd());
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_EQ(back.title, "Rich activity");
    EXPECT_EQ(back.activityId, content.activityId);
    EXPECT_EQ(back.shareDenied, 1);
    EXPECT_EQ(back.wizard.kind, WizardKind::WordSearch);
    ASSERT_EQ(back.pages.size(), 3u);
    EXPECT_EQ(back.pages[2]->m_extraText, "Page 3");
    EXPECT_EQ(back.pages[1]->GetTile(1)->m_link, QString());
    // A picture gets back a bare name, which its folder completes, while a sound file further down
    // gets its full path. Block 0 is the background of the first wall, so the media order begins
    // there.
    EXPECT_EQ(back.pages[0]->m_background.GetFileName(), "~zk0.dat");
    EXPECT_EQ(ReadFileBytes(folders.Path("b") + "~zk0.dat"),
              ReadFileBytes(folders.Path("source") + "blue.png"));
    EXPECT_EQ(back.soundNames, content.soundNames);
    ASSERT_EQ(back.soundFiles.size(), 2);
    EXPECT_EQ(back.soundFiles[1], folders.Path("b") + "~zksfx1.wav");
    EXPECT_EQ(ReadFileBytes(back.soundFiles[1]), QByteArray(70000, 'b'));

    // Written again from the read copy: the same bytes.
    EXPECT_EQ(Written(back, reader).toHex(), first.toHex());
}

TEST(ActivityStream, WizardSettingsOfEveryKindTravelWithTheActivity) {
    Messages messages;
    Folders folders;
    // Starts at -1, the stored value below the numbered kinds, and ends at kWizardKindCount - 1.
    // Adding 2 keeps rows at 1 or more and gives each kind another number.
    for (int stored = -1; stored < kWizardKindCount; ++stored) {
        const WizardKind kind = WizardKindFromStored(stored);
        ActivityContent content;
        content.activityId = "42";
        content.wizard.kind = kind;
        content.wizard.rows = stored + 2;
        content.pages.push_back(std::make_unique<CWall>(folders.Path("a")));
        ActivityStreamHost host(folders.Path("a"));
        const QByteArray first = Written(content, host);
        ActivityContent back;
        LoadingArchive in(first);
        ASSERT_EQ(ReadActivity(in.ar, back, host), ActivityLoadResult::Read) << StoredValue(kind);
        EXPECT_EQ(back.wizard.kind, kind);
        EXPECT_EQ(Written(back, host).toHex(), first.toHex()) << StoredValue(kind);
    }
}

// An activity without media or sounds has nothing after its last wall. The reader must accept the
// end of the stream there and leave the sound lists it was given as they are, rather than clear
// them.
TEST(ActivityStream, PlainActivityEndsAfterItsLastWallAndKeepsItsSounds) {
    Messages messages;
    Folders folders;
    ActivityContent content;
    content.activityId = "1";
    content.pages.push_back(std::make_unique<CWall>(folders.Path("a")));
    ActivityStreamHost host(folders.Path("a"));
    // The offset in the check below adds up the fields before the counts. A string takes 4 bytes
    // plus 2 for each character, so the 15-character tag takes 34, the empty title 4 and the id
    // "1" 6; with 4 for the sharing value, the media count starts at byte 48 and the wall count at
    // byte 52.
    const QByteArray bytes = Written(content, host);
    // The tag, title, id, sharing value, 0 media, 1 wall, the head of a hand-made record, one wall.
    EXPECT_EQ(bytes.mid(4 + 30 + 4 + 6 + 4, 8).toHex(), (LeInt(0) + LeInt(1)).toHex());

    ActivityContent back;
    back.soundNames = QStringList{"kept"};
    back.soundFiles = QStringList{"kept.wav"};
    LoadingArchive in(bytes);
    EXPECT_EQ(ReadActivity(in.ar, back, host), ActivityLoadResult::Read);
    EXPECT_TRUE(in.ar.AtEnd());
    EXPECT_EQ(back.soundNames, QStringList{"kept"});
}

TEST(ActivityStream, TagsChooseTheReader) {
    Folders folders;
    ActivityStreamHost host(folders.Path("a"));
    // The message says what the file is: another version's activity, no activity at all, or an
    // activity damaged in a way it names.
    const QString notAnActivity = GetText(139) + "\r\n" + GetText(1943);
    // An empty message marks the cases whose text is checked in parts, because the second line
    // depends on how the filler bytes fail. The other cases must match word for word. Tags are
    // compared with regard to case: the lower-case one counts as no activity at all.
    const struct {
        const char* tag;
        ActivityLoadResult result;
        QString message;
    } cases[] = {
        {"ZEPHKORADATA007", ActivityLoadResult::UnknownTag, GetText(138)},
        {"ZEPHKORADATA005", ActivityLoadResult::UnknownTag, GetText(138)},
        {"ZEPHKORADATA012", ActivityLoadResult::UnknownTag, GetText(138)},
        {"ZKF010", ActivityLoadResult::UnknownTag, GetText(138)},
        {"zephkoradata011", ActivityLoadResult::UnknownTag, notAnActivity},
        {"\x89PNG", ActivityLoadResult::UnknownTag, notAnActivity},
        {"", ActivityLoadResult::UnknownTag, notAnActivity},
        // The older layouts are read; these bytes are no activity of theirs (the message names
        // the damage, then its code).
        {"ZEPHKORADATA010", ActivityLoadResult::Damaged, QString()},
        {"ZKF009", ActivityLoadResult::Damaged, QString()},
        {"ZEPHKORADATA009", ActivityLoadResult::Damaged, QString()},
        {"ZEPHKORADATA008", ActivityLoadResult::Damaged, QString()},
    };
    for (const auto& c : cases) {
        // Made anew for each case, so the count of one below belongs to this read alone. It is
        // gone before the messages object after the loop sets its own handler.
        Messages messages;
        const QByteArray bytes = StoredBytes([&](CArchive& ar) {
            ar.WriteString(QString::fromLatin1(c.tag));
            ar.WriteBytes(QByteArray(100, '\x07'));
        });
        ActivityContent content;
        LoadingArchive in(bytes);
        EXPECT_EQ(ReadActivity(in.ar, content, host), c.result) << c.tag;
        ASSERT_EQ(messages.shown.size(), 1) << c.tag;
        const QString& shown = messages.shown[0];
        if (c.message.isEmpty()) {
            const QStringList lines = shown.split(QStringLiteral("\r\n"));
            ASSERT_GE(lines.size(), 2) << c.tag << ": " << shown.toStdString();
            EXPECT_EQ(lines[0], GetText(139)) << c.tag;
            // Text 1945 goes with a stream that runs out and 1946 with a count that does not fit,
            // as the exact checks elsewhere in these tests show. Either will do here, whichever
            // the filler bytes lead to.
            EXPECT_TRUE(lines[1] == GetText(1945) || lines[1] == GetText(1946)) << c.tag;
            EXPECT_FALSE(shown.contains("EArchive")) << c.tag;
        } else {
            EXPECT_EQ(shown, c.message) << c.tag << ": " << shown.toStdString();
        }
        EXPECT_TRUE(content.pages.empty());
    }

    // The newest layout without walls: the header alone, read whole when the stream ends there.
    Messages messages;
    // The integers are the sharing value 0, a media count of 5 and a wall count of 0. The five
    // announced media blocks are not there, yet the result is NoWalls and not damage: with no
    // walls the reader goes no further than the header.
    const QByteArray noWalls = StoredBytes([](CArchive& ar) {
        ar.WriteString(kActivityTag);
        ar.WriteString("t");
        ar.WriteString("id");
        ar.WriteInt(0);
        ar.WriteInt(5);
        ar.WriteInt(0);
    });
    ActivityContent content;
    LoadingArchive in(noWalls);
    EXPECT_EQ(ReadActivity(in.ar, content, host), ActivityLoadResult::NoWalls);
    EXPECT_EQ(content.title, "t");
    EXPECT_TRUE(messages.shown.isEmpty());

    // A stream that goes on after a page count of 0 holds what the reader never reads: its count
    // does not fit its contents.
    const QByteArray more = noWalls + LeInt(-1);
    // A fresh content is needed, since the first read has already put a title and an id into the
    // other one. The messages list is still empty at this point, so the comparison below sees this
    // read's message alone.
    ActivityContent partly;
    LoadingArchive again(more);
    EXPECT_EQ(ReadActivity(again.ar, partly, host), ActivityLoadResult::Damaged);
    EXPECT_TRUE(partly.pages.empty());
    EXPECT_EQ(messages.shown, QStringList{GetText(139) + "\r\n" + GetText(1946)});
}

TEST(ActivityStream, TruncatedStreamsFailWithEndOfDataAndKeepWhatWasRead) {
    Folders folders;
    ActivityContent content;
    {
        // This block ends the handler before the loop below makes its own; a longer-lived object
        // here would lose its handler at the end of the loop's first round.
        Messages quiet;
        FillActivity(content, folders.Path("source"));
    }
    ActivityStreamHost host(folders.Path("a"));
    QByteArray bytes;
    {
        Messages quiet;
        bytes = Written(content, host);
    }
    // Where the media blocks end a stream may stop (no sounds): every other cut is damage.
    const qsizetype soundsStart = bytes.size() - (4 + (4 + 2 * 5 + 4 + 25) + (4 + 2 * 3 + 4 + 70000));
    // Cuts every 13 bytes through the first 4000 and every 4999 after that: n goes 3978, 3991,
    // 4004, then 9003. The close steps fall inside the small fields at the start, the wide ones
    // keep the number of reads low over the long media and sounds.
    for (qsizetype n = 0; n < bytes.size(); n += n < 4000 ? 13 : 4999) {
        // The sound section takes 4 bytes for its count, 43 for Cheer and 70014 for Boo, 70061 in
        // all. A cut exactly in front of it is a complete activity without sounds and would be
        // read as such, so it has no place among the failures.
        if (n == soundsStart)
            continue;
        Messages messages;
        ActivityContent back;
        ActivityStreamHost reader(folders.Path("b"));
        LoadingArchive in(bytes.left(n));
        // The stored tag takes 34 bytes, so n = 0, 13 and 26 end up here and 39 is the first cut
        // that counts as damage. The size is taken from a stored tag, so it follows a change of
        // kActivityTag.
        if (n < StoredBytes([](CArchive& ar) { ar.WriteString(kActivityTag); }).size()) {
            // Cut inside its tag, nothing says it is an activity.
            EXPECT_EQ(ReadActivity(in.ar, back, reader), ActivityLoadResult::UnknownTag) << n;
            ASSERT_EQ(messages.shown.size(), 1);
            EXPECT_EQ(messages.shown[0], GetText(139) + "\r\n" + GetText(1943));
            continue;
        }
        EXPECT_EQ(ReadActivity(in.ar, back, reader), ActivityLoadResult::Damaged) << n;
        EXPECT_EQ(in.ar.ErrorCause(), kArchiveEndOfFile) << n;
        ASSERT_EQ(messages.shown.size(), 1);
        EXPECT_EQ(messages.shown[0], GetText(139) + "\r\n" + GetText(1945));
    }
    // A stream cut inside the second wall keeps the first.
    Messages messages;
    ActivityContent back;
    ActivityStreamHost reader(folders.Path("b"));
    // Half the stream holds at least one whole wall. The check asks for one or more, not an exact
    // number, because where the middle falls depends on the sizes of the media and the sounds.
    LoadingArchive in(bytes.left(bytes.size() / 2));
    EXPECT_EQ(ReadActivity(in.ar, back, reader), ActivityLoadResult::Damaged);
    EXPECT_GE(back.pages.size(), 1u);
}

TEST(ActivityStream, DamagedCountsFailCleanly) {
    Folders folders;
    ActivityStreamHost host(folders.Path("a"));
    // Ends just before the media count. Each case goes on from here in stream order: media count,
    // wall count, wizard record, walls, media blocks, sounds.
    const QByteArray head = StoredBytes([](CArchive& ar) {
        ar.WriteString(kActivityTag);
        ar.WriteString("t");
        ar.WriteString("id");
        ar.WriteInt(0);
    });
    CWizardSettings plain;
    const QByteArray wizard = StoredBytes([&](CArchive& ar) { WriteWizardSettings(ar, plain); });
    CWall wall(folders.Path("a"));
    const QByteArray oneWall = StoredBytes([&](CArchive& ar) { WriteWall(ar, wall); });
    // The wall's record has its rows at byte 4, its columns at byte 8 and its tile count at byte
    // 12, 4 bytes each. Each copy gets one wrong value in place and keeps its length, so what
    // follows stays aligned. A field added before these in the record moves the offsets.
    QByteArray wallRows41 = oneWall;
    wallRows41.replace(4, 4, LeInt(41));
    QByteArray wallColumns0 = oneWall;
    wallColumns0.replace(8, 4, LeInt(0));
    QByteArray wallTiles = oneWall;
    wallTiles.replace(12, 4, LeInt(-1));
    // Bytes after the wrong value, so that a refusal of the value itself (kArchiveGeneric) can be
    // told from data running out (kArchiveEndOfFile). 5000001 must be refused although only 256
    // bytes follow, which shows that the limit is checked before the read; a length of 300 is
    // allowed and fails only because the data ends.
    const QByteArray pad(256, '\0');
    const struct {
        const char* name;
        QByteArray bytes;
        int cause;
    } cases[] = {
        {"negative media", head + LeInt(-1) + LeInt(1) + pad, kArchiveGeneric},
        {"huge walls", head + LeInt(0) + LeInt(0x7FFFFFFF) + pad, kArchiveGeneric},
        {"walls beyond data", head + LeInt(0) + LeInt(5000) + pad, kArchiveEndOfFile},
        {"41 rows", head + LeInt(0) + LeInt(1) + wizard + wallRows41 + pad, kArchiveGeneric},
        {"no columns", head + LeInt(0) + LeInt(1) + wizard + wallColumns0 + pad, kArchiveGeneric},
        {"negative tiles", head + LeInt(0) + LeInt(1) + wizard + wallTiles + pad, kArchiveGeneric},
        {"media over the buffer", head + LeInt(1) + LeInt(1) + wizard + oneWall + LeInt(5000001) + pad,
         kArchiveGeneric},
        {"negative media length", head + LeInt(1) + LeInt(1) + wizard + oneWall + LeInt(-7) + pad,
         kArchiveGeneric},
        {"media beyond data", head + LeInt(1) + LeInt(1) + wizard + oneWall + LeInt(300) + pad,
         kArchiveEndOfFile},
        {"negative sounds", head + LeInt(0) + LeInt(1) + wizard + oneWall + LeInt(-1), kArchiveGeneric},
        {"sound over the buffer",
         head + LeInt(0) + LeInt(1) + wizard + oneWall + LeInt(1) + QByteArray::fromHex("fffeff00") +
             LeInt(6000000) + pad,
         kArchiveGeneric},
    };
    for (const auto& c : cases) {
        Messages messages;
        ActivityContent content;
        LoadingArchive in(c.bytes);
        EXPECT_EQ(ReadActivity(in.ar, content, host), ActivityLoadResult::Damaged) << c.name;
        EXPECT_EQ(in.ar.ErrorCause(), c.cause) << c.name;
        EXPECT_EQ(messages.shown.size(), 1) << c.name;
    }
    // Nothing was written outside the document's own folder.
    EXPECT_TRUE(QDir(folders.Path("b")).isEmpty());

    // A wizard kind this version does not know is no damage: its record is the head, the page
    // follows.
    Messages messages;
    ActivityContent content;
    // Leaves out the record's first 4 bytes, its kind, and puts 77 there instead. The stream ends
    // after the wall, which is a valid end for an activity without sounds.
    LoadingArchive in(head + LeInt(0) + LeInt(1) + LeInt(77) + wizard.mid(4) + oneWall);
    EXPECT_EQ(ReadActivity(in.ar, content, host), ActivityLoadResult::Read);
    EXPECT_EQ(StoredValue(content.wizard.kind), 77);
    EXPECT_EQ(content.pages.size(), 1u);
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST(ActivityStream, PictureNamesFromTheFileStayInTheDocumentsFolder) {
    Messages messages;
    Folders folders;
    ActivityContent content;
    content.activityId = "1";
    auto wall = std::make_unique<CWall>(folders.Path("a"));
    // The modes are set although no picture is loaded. The checks after the read then show that a
    // mode survives together with a name that is not opened.
    wall->m_background.SetAspectMode(CwImage::AspectStretch);
    tile* t = wall->AddTile(0, 0, 1, 1);
    t->m_facePicture.SetAspectMode(CwImage::AspectFit);
    content.pages.push_back(std::move(wall));
    // A media collection that leaves hostile names in place.
    struct Hostile : ActivityStreamHost {
        using ActivityStreamHost::ActivityStreamHost;
        // The write asks the host to collect the media, so this override decides which names reach
        // the file. It puts in one name that climbs out of the folder and one absolute path, and
        // adds no media, so the stream has names without blocks to go with them.
        int CollectMedia(ActivityContent& c) override {
            c.pages[0]->m_background.SetFile("../../etc/passwd");
            c.pages[0]->GetTile(0)->m_facePicture.SetFile("/home/user/secret.png");
            return 0;
        }
    } hostile(folders.Path("a"));
    const QByteArray bytes = Written(content, hostile);
    ActivityContent back;
    ActivityStreamHost reader(folders.Path("b"));
    LoadingArchive in(bytes);
    ASSERT_EQ(ReadActivity(in.ar, back, reader), ActivityLoadResult::Read);
    // The names are kept as the file holds them, but neither is ever opened.
    CwImage& background = back.pages[0]->m_background;
    CwImage& face = back.pages[0]->GetTile(0)->m_facePicture;
    EXPECT_EQ(background.GetFileName(), QStringLiteral("../../etc/passwd"));
    EXPECT_EQ(background.GetAspectMode(), CwImage::AspectStretch);
    EXPECT_EQ(face.GetFileName(), QStringLiteral("/home/user/secret.png"));
    EXPECT_EQ(face.GetAspectMode(), CwImage::AspectFit);
    // IsUnopened is checked first, before LoadPicture asks for the file. The request must fail and
    // must leave the name as it was, which the check after the loop confirms for the background.
    for (CwImage* picture : {&background, &face}) {
        EXPECT_TRUE(picture->IsUnopened());
        EXPECT_FALSE(picture->LoadPicture());
        EXPECT_FALSE(picture->IsLoaded());
    }
    EXPECT_EQ(background.GetFileName(), QStringLiteral("../../etc/passwd")) << "not resolved into the folder";

    // Written again, they come back unchanged and no file of theirs is read into the activity.
    ActivityStreamHost writer(folders.Path("b"));
    // This host collects in the ordinary way, unlike the one above. It must neither take up the
    // files behind these names nor replace the names with media names of its own.
    const QByteArray again = Written(back, writer);
    EXPECT_TRUE(back.media.isEmpty());
    ActivityContent third;
    LoadingArchive in2(again);
    ASSERT_EQ(ReadActivity(in2.ar, third, reader), ActivityLoadResult::Read);
    EXPECT_EQ(third.pages[0]->m_background.GetFileName(), QStringLiteral("../../etc/passwd"));
    EXPECT_EQ(third.pages[0]->GetTile(0)->m_facePicture.GetFileName(),
              QStringLiteral("/home/user/secret.png"));
}

// The pictures the wizard's record names as the activity's own media travel with its media, each
// kind's alike: a picture a page shows too is stored once, an own name whose file is gone names
// no picture, and a path from elsewhere stays a name, without its file.
TEST(ActivityStream, TheWizardsOwnPicturesAreStoredWithTheActivitysMedia) {
    Messages messages;
    Folders folders;
    const QString a = folders.Path("a");
    const QString b = folders.Path("b");
    // Makes two of the activity's own pictures in its folder; ~zk9.png, which the quiz names too,
    // is left out on purpose to stand for a file that is gone. The colours differ, so a comparison
    // of the files' bytes can tell one block from the other.
    WritePicture(a, "~zk7.png", qRgb(255, 0, 0));
    WritePicture(a, "~zk8.png", qRgb(0, 200, 0));
    const QString elsewhere = WritePicture(folders.Path("source"), "secret.png", qRgb(0, 0, 255));
    const auto question = [](const QString& path) {
        CQuestion q;
        q.question = path;
        q.picturePath = path;
        q.pictureMode = CwImage::AspectFit;
        return q;
    };
    const struct {
        WizardKind kind;
        std::function<void(CWizardSettings&)> name;
        QStringList written; // the record's pictures as the file names them
        QStringList files;   // the pictures of a, by the record's order
    } cases[] = {
        {WizardKind::PictureGrid,
         [](CWizardSettings& s) { s.picturePath = "~zk8.png"; },
         {"~zk1.dat"},
         {"~zk8.png"}},
        {WizardKind::Track,
         [](CWizardSettings& s) { s.trackEndText = "~zk8.png"; },
         {"~zk1.dat"},
         {"~zk8.png"}},
        {WizardKind::Quiz,
         [&](CWizardSettings& s) {
             // One question for each rule: a picture the page also shows shares block 0, one of
             // the record's own gets block 1, a missing one is written as an empty name, and the
             // path from elsewhere stays as it is.
             s.questions = {question("~zk7.png"), question("~zk8.png"), question("~zk9.png"),
                            question(elsewhere)};
         },
         {"~zk0.dat", "~zk1.dat", "", elsewhere},
         {"~zk7.png", "~zk8.png", "", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(StoredValue(c.kind));
        ActivityContent content;
        content.activityId = "7";
        content.wizard.kind = c.kind;
        c.name(content.wizard);
        // The page shows ~zk7.png.
        auto wall = std::make_unique<CWall>(a);
        tile* t = wall->AddTile(0, 0, 1, 1);
        // The picture is loaded by its bare name, so the folder has to be set first.
        t->m_coverPicture.SetFolder(a);
        ASSERT_TRUE(t->m_coverPicture.Load("~zk7.png", CwImage::AspectFit));
        content.pages.push_back(std::move(wall));
        QStringList before;
        // ForEachPicturePath hands out the record's paths themselves, not copies, which is how a
        // write can put the media names in their place. This list is taken before the write and
        // compared afterwards, to see that the record has its own names back.
        content.wizard.ForEachPicturePath([&](QString& path, int) { before << path; });

        // Block 0 is the page's ~zk7.png and block 1 the record's ~zk8.png, so the media count is
        // 2 for each kind, the quiz with its four paths included.
        ActivityStreamHost writer(a);
        const QByteArray bytes = Written(content, writer);
        EXPECT_EQ(content.media.size(), 2);
        QStringList after;
        content.wizard.ForEachPicturePath([&](QString& path, int) { after << path; });
        EXPECT_EQ(after, before) << "the record names its own pictures again";

        ActivityContent back;
        ActivityStreamHost reader(b);
        LoadingArchive in(bytes);
        ASSERT_EQ(ReadActivity(in.ar, back, reader), ActivityLoadResult::Read);
        QStringList read;
        back.wizard.ForEachPicturePath([&](QString& path, int) { read << path; });
        // The track's end picture and the grid's picture are the record's first two fields.
        if (c.kind == WizardKind::PictureGrid)
            read = read.mid(0, 1);
        else if (c.kind == WizardKind::Track)
            read = read.mid(1, 1);
        else
            read = read.mid(2);
        // The list is cut to the kind's own fields first: entry 0 for the grid, entry 1 for the
        // track, and from entry 2 on the quiz's questions.
        EXPECT_EQ(read, c.written);
        for (qsizetype i = 0; i < read.size(); ++i) {
            // An empty entry means that no file travelled: the picture that is gone and the path
            // from elsewhere have nothing in b to compare.
            if (c.files[i].isEmpty())
                continue;
            EXPECT_EQ(ReadFileBytes(b + read[i]), ReadFileBytes(a + c.files[i])) << read[i].toStdString();
            EXPECT_TRUE(back.wizard.MayOpenPicture(read[i]));
        }
        // Only the quiz names the page's picture and a path from elsewhere. With two blocks
        // stored, ~zk2.dat is the name a third one would have had.
        if (c.kind == WizardKind::Quiz) {
            EXPECT_EQ(back.pages[0]->GetTile(0)->m_coverPicture.GetFileName(), "~zk0.dat")
                << "one block for both";
            EXPECT_FALSE(back.wizard.MayOpenPicture(elsewhere));
            EXPECT_FALSE(QFileInfo::exists(b + "~zk2.dat")) << "the file from elsewhere is not stored";
        }
        // Written again from the read copy: the same bytes.
        EXPECT_EQ(Written(back, reader).toHex(), bytes.toHex());
    }
}
