/*
 * Checks the byte layout of the wizard's settings record and the handling of the settings in
 * memory. A record is a head that is the same for every kind, followed by a block that depends on
 * the kind. The tests write settings to bytes, compare these with a layout built by hand or read
 * them into a second record and write that again. Damaged and unknown input is made by joining a
 * default head to a chosen block. The last test leaves the archive aside and covers copying,
 * collecting entries and the initial drawing mode.
 */
#include "document/RecordTestSupport.h"
#include "document/WizardSettingsRecord.h"
#include "wall/Image.h"
#include "wall/Wall.h"
#include "wizard/WizTileOps.h"
#include "wizard/WizardSettings.h"

#include <gtest/gtest.h>

namespace {

QByteArray SettingsBytes(const CWizardSettings& s) {
    return StoredBytes([&](CArchive& ar) { WriteWizardSettings(ar, s); });
}

// An empty string takes four bytes, the last being its length of 0. The sizes worked out below
// rely on this: a stored string costs 4 bytes plus 2 for each character.
QByteArray EmptyString() {
    return QByteArray::fromHex("fffeff00");
}

// The head of a new record of the given kind, as written.
QByteArray DefaultHead(int32_t storedKind) {
    // Adds up to 53 bytes for every kind, since only the value of the first int changes. Its size
    // therefore also tells where the block of a kind begins.
    return LeInt(storedKind) + EmptyString().repeated(3) + LeInt(0) + LeInt(0) + EmptyString().repeated(2) +
           LeByte(1) + EmptyString().repeated(3) + QByteArray(3, '\0') + LeByte(0) + LeByte(1) + LeByte(1) +
           QByteArray(2, '\0');
}

// Fills the record with values other than the defaults for every field its kind stores.
void FillForKind(CWizardSettings& s, WizardKind kind) {
    // All fields are set whatever the kind is; the writer picks those that belong to the kind. A
    // new stored field needs a value here that differs from its default, or a reader that skips it
    // could go unnoticed.
    s.kind = kind;
    s.notes = "notes";
    s.subject = "Maths";
    s.target = "7-9";
    s.rows = 6;
    s.columns = 8;
    s.entryText = "one\r\ntwo";
    // The accented letter is outside ASCII, so text narrowed to plain ASCII on the way would come
    // back changed.
    s.entryText2 = QString::fromUtf8("eins\r\nzwei \u00e9");
    s.rowMajor = 0;
    s.extraText[0] = "Title";
    s.extraText[1] = "Header";
    s.extraText[2] = "Footer";
    s.extraFlag[0] = 1;
    s.extraFlag[1] = 0;
    s.extraFlag[2] = 4;
    // Fills all 40 by 40 cells although rows and columns say 6 and 8. The values tell the axes
    // apart: column 1, row 0 holds 7 % 5 = 2, while column 0, row 1 holds 1, so swapped indices
    // show.
    for (int c = 0; c < 40; ++c)
        for (int r = 0; r < 40; ++r)
            s.RegionCell(c, r) = BYTE((c * 7 + r) % 5);
    s.allowBackwards = 1;
    s.upperCase = 0;
    s.groupCount = 3;
    s.groupMarkMode = 2;
    s.groupLines = "A\r\nB\r\nC";
    for (int i = 0; i < 3; ++i)
        s.groupTexts[i] = QString("group %1").arg(i);
    s.columnCount = 4;
    for (int i = 0; i < 4; ++i)
        s.columnTitles[i] = QString("column %1").arg(i);
    s.pairLayout = 1;
    for (int i = 0; i < 2; ++i) {
        CQuestion q;
        // The two questions differ in text, answer count (2 and 3) and correct answer, so mixing
        // them up would be seen. All six answers are filled, also those beyond the count.
        q.question = QString("Question %1?").arg(i);
        q.answerCount = 2 + i;
        for (int a = 0; a < 6; ++a) {
            q.answers[a] = QString("answer %1").arg(a);
            q.correct[a] = a == i;
            q.answerSettings[a] = a * 3;
        }
        q.picturePath = "/pictures/q.png";
        q.pictureMode = 4;
        q.valueC = 17;
        q.valueD = 45;
        q.type = 1;
        q.layout = 5;
        s.questions.append(q);
    }
    s.crosswordNumbers = 0;
    s.crosswordClues = 0;
    s.trackEndText = "end.png";
    s.trackSide = 4;
    // The empty last text checks that a list keeps its length when it ends in nothing visible.
    s.trackTexts = QStringList{"a", "b", ""};
    s.letterLabels = 2;
    const int32_t terms[6] = {1, 2, 3, 4, 5, 6};
    std::copy(std::begin(terms), std::end(terms), s.sequenceTerms);
    s.sequenceFlags[0] = 1;
    s.sequenceFlags[1] = 0;
    s.sequenceFlags[2] = 1;
    s.sumLevels[1] = 1;
    s.sumOperations[3] = 0;
    s.numberList = "1 2 3";
    s.numberMode = 3;
    s.intMinimum = -5;
    s.intMaximum = 500;
    s.decimalPlaces = 3;
    // These fractions are sums of powers of two, so they are exact in binary and rounding cannot
    // blur the comparison.
    s.decimalMinimum = -1.5;
    s.decimalMaximum = 2.25;
    s.mean = 0.125;
    s.spread = 3.5;
    s.picturePath = "/pictures/cut.jpg";
    s.pictureFrame = 0;
    s.pictureShuffle = 0;
    s.headerColumn = 0;
    s.headerRow = 0;
    s.colourText1 = "yes\r\nno";
    s.colourText2 = "maybe";
    s.colourCount = 3;
    s.gridStyle = 2;
}

} // namespace

TEST(WizardSettingsRecord, HandMadeActivityIsTheHeadAlone) {
    CWizardSettings s;
    // None has no block, so a default record ends right after its head.
    EXPECT_EQ(SettingsBytes(s).toHex(), DefaultHead(-1).toHex());
}

TEST(WizardSettingsRecord, RegionBoardAlwaysStoresFortyByFortyCellsRowByRow) {
    CWizardSettings s;
    s.kind = WizardKind::RegionBoard;
    // A 3 by 5 board uses 15 cells, yet the size expected below stays at 1600: the block does not
    // depend on these two fields.
    s.rows = 3;
    s.columns = 5;
    s.RegionCell(1, 0) = 7;
    s.RegionCell(0, 1) = 9;
    s.RegionCell(39, 39) = 4;
    const QByteArray bytes = SettingsBytes(s);
    const qsizetype headSize = DefaultHead(2).size();
    // Has to hold before the cells are indexed, because the last one read is number 1599.
    ASSERT_EQ(bytes.size(), headSize + 1600);
    const QByteArray cells = bytes.mid(headSize);
    // A cell lies at row * 40 + column: (1, 0) is at 1, (0, 1) at 40 and (39, 39) at 39 * 40 + 39
    // = 1599.
    EXPECT_EQ(cells[1], 7);
    EXPECT_EQ(cells[40], 9);
    EXPECT_EQ(cells[1599], 4);
    // 1600 cells less the three that were set; a stray write elsewhere would lower the count.
    EXPECT_EQ(cells.count(char(0)), 1597);
}

TEST(WizardSettingsRecord, QuizStoresEveryQuestionWithAllSixAnswers) {
    CWizardSettings s;
    s.kind = WizardKind::Quiz;
    for (int i = 0; i < 3; ++i) {
        CQuestion q;
        q.answerCount = 2;
        q.answers[0] = "yes";
        q.answers[1] = "no";
        s.questions.append(q);
    }
    const QByteArray bytes = SettingsBytes(s);
    const qsizetype headSize = DefaultHead(7).size();
    EXPECT_EQ(bytes.mid(headSize, 4).toHex(), LeInt(3).toHex());
    // One question: six answers (string, bool, int), picture, four ints, text, three ints.
    const int emptyAnswers = 4 * (4 + 1 + 4);
    // "yes" takes 4 + 6 + 1 + 4 = 15 bytes and "no" 13, the four empty answers 36 and the
    // remaining fields 32, so a question is 96 bytes and three are 288.
    const int question = (4 + 6 + 1 + 4) + (4 + 4 + 1 + 4) + emptyAnswers + 4 + 4 * 3 + 4 + 4 * 3;
    EXPECT_EQ(bytes.size(), headSize + 4 + 3 * question);
    // The defaults of a question as stored: answer value 1, picture mode 2, value D 30, type 3.
    const QByteArray first = bytes.mid(headSize + 4, question);
    // Skips the 10 bytes of "yes" and its one-byte bool to reach the int stored with the first
    // answer.
    EXPECT_EQ(first.mid(4 + 6 + 1, 4).toHex(), LeInt(1).toHex());
    EXPECT_EQ(first.right(4 * 3).toHex(), (LeInt(30) + LeInt(3) + LeInt(0)).toHex());
}

TEST(WizardSettingsRecord, EveryKindRoundTripsByteForByte) {
    // Starts at -1 so that None is covered along with kinds 0 to 18.
    for (int stored = -1; stored < kWizardKindCount; ++stored) {
        const WizardKind kind = WizardKindFromStored(stored);
        CWizardSettings s;
        FillForKind(s, kind);
        const QByteArray first = SettingsBytes(s);
        CWizardSettings back;
        LoadingArchive in(first);
        ReadWizardSettings(in.ar, back);
        ASSERT_FALSE(in.ar.Failed()) << stored;
        // The reader must use up exactly what the writer produced; leftover bytes would shift
        // every record that follows in a file.
        EXPECT_TRUE(in.ar.AtEnd()) << stored;
        EXPECT_EQ(back.kind, kind);
        EXPECT_EQ(SettingsBytes(back).toHex(), first.toHex()) << stored;
    }
    // Equal bytes cannot reveal a field that is missing from both the writer and the reader, so
    // the questions are also compared as values.
    CWizardSettings quiz;
    FillForKind(quiz, WizardKind::Quiz);
    CWizardSettings back;
    LoadingArchive in(SettingsBytes(quiz));
    ReadWizardSettings(in.ar, back);
    EXPECT_EQ(back.questions, quiz.questions);
    EXPECT_EQ(back.questions[1].type, 1); // true/false stays so until pages are built
}

TEST(WizardSettingsRecord, TrackTextsAreAppendedToTheRecordsList) {
    CWizardSettings s;
    s.kind = WizardKind::Track;
    s.trackTexts = QStringList{"x", "y"};
    const QByteArray bytes = SettingsBytes(s);
    CWizardSettings into;
    // Reading does not clear this list, so a record that is read into twice would hold the texts
    // twice; start from a fresh one where that matters.
    into.trackTexts = QStringList{"kept"};
    LoadingArchive in(bytes);
    ReadWizardSettings(in.ar, into);
    EXPECT_EQ(into.trackTexts, (QStringList{"kept", "x", "y"}));
}

TEST(WizardSettingsRecord, DamagedRecordsFailCleanly) {
    auto withBlock = [](int32_t storedKind, const QByteArray& block) {
        return DefaultHead(storedKind) + block;
    };
    // The zero bytes give the reader something to read after a bad count, so the count itself has
    // to be refused: the expected cause is then generic and not end of file.
    const QByteArray pad(64, '\0');
    // Two kinds of damage with different causes. A count out of range is refused as such, while a
    // plausible count with too little data runs into the end: fifty questions in 64 bytes, a
    // thousand texts in none, a board one byte short of 1600, or a head cut to 20 of its 53 bytes.
    const struct {
        const char* name;
        QByteArray bytes;
        int cause;
    } cases[] = {
        {"eleven groups", withBlock(4, LeInt(11) + pad), kArchiveGeneric},
        {"negative groups", withBlock(4, LeInt(-1) + pad), kArchiveGeneric},
        {"42 columns", withBlock(5, LeInt(42) + pad), kArchiveGeneric},
        {"negative columns", withBlock(5, LeInt(-3) + pad), kArchiveGeneric},
        {"negative questions", withBlock(7, LeInt(-1) + pad), kArchiveGeneric},
        {"huge question count", withBlock(7, LeInt(0x7FFFFFFF) + pad), kArchiveGeneric},
        {"questions beyond data", withBlock(7, LeInt(50) + pad), kArchiveEndOfFile},
        {"track texts beyond data", withBlock(9, EmptyString() + LeInt(1) + LeInt(1000)), kArchiveEndOfFile},
        {"cut region board", withBlock(2, QByteArray(1599, '\0')), kArchiveEndOfFile},
        {"cut head", DefaultHead(-1).left(20), kArchiveEndOfFile},
    };
    for (const auto& c : cases) {
        CWizardSettings s;
        LoadingArchive in(c.bytes);
        ReadWizardSettings(in.ar, s);
        EXPECT_TRUE(in.ar.Failed()) << c.name;
        EXPECT_EQ(in.ar.ErrorCause(), c.cause) << c.name;
        // Also after a failure the counts must not exceed the arrays they describe, as code
        // looping over groups or columns would run past the end.
        EXPECT_LE(s.groupCount, CWizardSettings::kMaxGroups) << c.name;
        EXPECT_LE(s.columnCount, CWizardSettings::kColumnTitleCount) << c.name;
    }
}

// A kind this version does not know (a newer version's, or a changed byte) has no block: the
// record is its head, what follows it is the next record's, and the record writes back the same
// bytes with the kind's own number.
TEST(WizardSettingsRecord, AnUnknownKindIsItsHeadAloneAndIsWrittenBackUnchanged) {
    // Stands for the record that follows: 8 bytes that must still be unread afterwards.
    const QByteArray next = LeInt(0x5A5A5A5A) + EmptyString();
    // Covers the first number after the last kind, negatives below None's -1, and both ends of the
    // 32-bit range.
    for (const int32_t stored : {19, 22, 24, 25, 99, -2, -5, 0x7FFFFFFF, int32_t(0x80000000)}) {
        CWizardSettings source;
        // Filled as a group activity before the kind is replaced, so the group fields hold values
        // that the writer has to leave out.
        FillForKind(source, WizardKind::GroupSort);
        source.kind = WizardKindFromStored(stored);
        const QByteArray head = SettingsBytes(source);
        ASSERT_EQ(head.left(4), LeInt(stored));

        CWizardSettings back;
        LoadingArchive in(head + next);
        ReadWizardSettings(in.ar, back);
        ASSERT_FALSE(in.ar.Failed()) << stored;
        // With no length stored for the block, the reader can only stop after the head; taking
        // even one byte more would misalign the next record.
        EXPECT_EQ(in.ar.BytesLeft(), next.size()) << stored;
        EXPECT_EQ(StoredValue(back.kind), stored);
        EXPECT_TRUE(IsUnknownKind(back.kind)) << stored;
        EXPECT_EQ(back.notes, "notes");
        EXPECT_EQ(back.extraText[2], "Footer");
        EXPECT_EQ(back.groupLines, CWizardSettings().groupLines) << "no group block was read";
        EXPECT_EQ(SettingsBytes(back).toHex(), head.toHex()) << stored;
    }
}

TEST(WizardSettings, DefaultsCopyingAndEntries) {
    CWizardSettings s;
    EXPECT_EQ(s.kind, WizardKind::None);
    EXPECT_EQ(s.groupCount, 2);
    EXPECT_EQ(s.groupLines.split("\r\n").size(), 2);
    EXPECT_EQ(s.fontName, "Tahoma");
    EXPECT_EQ(s.GetInitialMode(), DrawMode::Select);

    // Copying leaves the receiver's scheme, quiz walls and working entries alone.
    CWizardSettings source;
    // The source gets a different kind, two entries and its own working list, so anything wrongly
    // copied over the receiver's own parts would show.
    FillForKind(source, WizardKind::GroupSort);
    source.AddEntry("cat", 1);
    source.AddEntry("", QString());
    source.CollectEntries(-1);
    // Only the address is compared; no scheme object exists behind it, so this pointer must not be
    // dereferenced.
    CScheme* scheme = reinterpret_cast<CScheme*>(&s);
    auto ownedWalls = std::make_unique<CWizardSettings::QuizWallList>(); // the record owns its quiz-wall list
    // Taken before the move, since ownedWalls is empty afterwards and the check needs the original
    // address.
    auto* walls = ownedWalls.get();
    s.scheme = scheme;
    s.quizWalls = std::move(ownedWalls);
    s.workEntries.append(MakeWizTile("working"));
    s.CopyFrom(source);
    EXPECT_EQ(s.scheme, scheme);
    EXPECT_EQ(s.quizWalls.get(), walls);
    ASSERT_EQ(s.workEntries.size(), 1);
    EXPECT_EQ(s.workEntries[0].text, "working");
    // The entry with empty text is copied as well; leaving it out is up to CollectEntries, not to
    // CopyFrom.
    EXPECT_EQ(s.entries.size(), 2);
    EXPECT_EQ(SettingsBytes(s).toHex(), SettingsBytes(source).toHex());
    EXPECT_EQ(s.GetInitialMode(), DrawMode::Mark);

    // Entries without text are left out, also when they have a picture; a limit keeps low groups.
    CWizardSettings e;
    CwImage picture;
    wiztile pictured = MakeWizTile(QString());
    pictured.pictures[wiztile::Face] = &picture;
    e.entries.append(pictured);
    e.AddEntry("a", 0);
    e.AddEntry("b", 3);
    e.AddEntry("c", QString("d"));
    // -1 means no limit: of the four entries only the pictured one without text is dropped, which
    // leaves three.
    e.CollectEntries(-1);
    EXPECT_EQ(e.workEntries.size(), 3);
    // The limit is exclusive: group 3 ("b") goes, while "a" and "c" stay. Getting two and not five
    // also shows that each call rebuilds the working list and does not append to it.
    e.CollectEntries(3);
    ASSERT_EQ(e.workEntries.size(), 2);
    EXPECT_EQ(e.workEntries[1].text2, "d");

    // MatchPairs is the one kind listed with two layouts, 2 for Select and 0 for Mark. The other
    // Mark rows also use layout 2, which shows that the layout alone does not choose Select.
    const struct {
        WizardKind kind;
        int pairLayout;
        DrawMode mode;
    } modes[] = {
        {WizardKind::WordSearch, 2, DrawMode::Mark},   {WizardKind::GroupSort, 2, DrawMode::Mark},
        {WizardKind::Columns, 2, DrawMode::Mark},      {WizardKind::Quiz, 2, DrawMode::Mark},
        {WizardKind::Crossword, 2, DrawMode::Mark},    {WizardKind::HiddenLetters, 2, DrawMode::Mark},
        {WizardKind::Sequence, 2, DrawMode::Mark},     {WizardKind::Sums, 2, DrawMode::Mark},
        {WizardKind::MatchPairs, 2, DrawMode::Select}, {WizardKind::MatchPairs, 0, DrawMode::Mark},
        {WizardKind::BlankGrid, 0, DrawMode::Select},  {WizardKind::RegionBoard, 0, DrawMode::Select},
        {WizardKind::StyledGrid, 0, DrawMode::Select}, {WizardKind::None, 0, DrawMode::Select}};
    for (const auto& m : modes) {
        CWizardSettings k;
        k.kind = m.kind;
        k.pairLayout = m.pairLayout;
        EXPECT_EQ(k.GetInitialMode(), m.mode) << StoredValue(m.kind);
    }
}
