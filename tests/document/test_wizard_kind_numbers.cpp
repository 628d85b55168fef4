// The activity kinds and the numbers files store for them: every kind reads back as itself from a
// wall record and the wizard's record, and a number no kind has survives unchanged.

#include "document/RecordTestSupport.h"
#include "document/WallRecord.h"
#include "document/WizardSettingsRecord.h"
#include "wall/Wall.h"
#include "wizard/WizardSettings.h"

#include <gtest/gtest.h>

namespace {

// Pairs a kind with the signed number expected for it in a record; the sign matters, because None
// is stored as -1 while 0 is a real kind.
struct KindNumber {
    WizardKind kind;
    int32_t stored;
};

// The numbers are spelled out instead of derived from the enum, so reordering or inserting an
// enumerator shows up here as a mismatch and does not silently change what saved files mean.
constexpr KindNumber kKindNumbers[] = {
    {WizardKind::None, -1},          {WizardKind::BlankGrid, 0},    {WizardKind::WordGrid, 1},
    {WizardKind::RegionBoard, 2},    {WizardKind::WordSearch, 3},   {WizardKind::GroupSort, 4},
    {WizardKind::Columns, 5},        {WizardKind::MatchPairs, 6},   {WizardKind::Quiz, 7},
    {WizardKind::Crossword, 8},      {WizardKind::Track, 9},        {WizardKind::Passage, 10},
    {WizardKind::HiddenLetters, 11}, {WizardKind::Sequence, 12},    {WizardKind::Sums, 13},
    {WizardKind::RandomNumbers, 14}, {WizardKind::PictureGrid, 15}, {WizardKind::Table, 16},
    {WizardKind::OpinionBoard, 17},  {WizardKind::StyledGrid, 18},
};

} // namespace

TEST(WizardKindNumbers, EveryKindHasItsStoredNumberBothWays) {
    // Kinds 0 to 18 plus None at -1 make 20 rows, so a kind added without a row here stops the
    // build.
    static_assert(std::size(kKindNumbers) == kWizardKindCount + 1);
    for (const KindNumber& k : kKindNumbers) {
        EXPECT_EQ(StoredValue(k.kind), k.stored);
        EXPECT_EQ(WizardKindFromStored(k.stored), k.kind) << k.stored;
        EXPECT_EQ(IsWizardKind(k.kind), k.stored >= 0) << k.stored;
        // None has no slot in kWizardKinds: its -1 cast to size_t would index far past the end.
        if (k.stored >= 0) {
            EXPECT_EQ(kWizardKinds[size_t(k.stored)], k.kind);
        }
    }
}

TEST(WizardKindNumbers, AWallRecordWritesTheKindsNumberAndReadsItBack) {
    for (const KindNumber& k : kKindNumbers) {
        CWall wall;
        wall.SetType(k.kind);
        const QByteArray bytes = StoredBytes([&](CArchive& ar) { WriteWall(ar, wall); });
        // The kind takes the first four bytes of the wall record; hex text keeps a mismatch
        // readable in the test output.
        EXPECT_EQ(bytes.left(4).toHex(), LeInt(k.stored).toHex());
        CWall back;
        LoadingArchive in(bytes);
        ReadWall(in.ar, back, QString());
        ASSERT_FALSE(in.ar.Failed()) << k.stored;
        EXPECT_EQ(back.GetType(), k.kind) << k.stored;
    }
    // A damaged file's number that no kind has is kept, so that saving writes it back.
    CWall odd;
    // 40 lies beyond the last kind, 18, so the enum variable holds a value that has no enumerator.
    odd.SetType(WizardKindFromStored(40));
    const QByteArray bytes = StoredBytes([&](CArchive& ar) { WriteWall(ar, odd); });
    CWall back;
    LoadingArchive in(bytes);
    ReadWall(in.ar, back, QString());
    EXPECT_FALSE(IsWizardKind(back.GetType()));
    // Comparing the whole record also shows that the odd number did not disturb the fields after
    // it.
    EXPECT_EQ(StoredBytes([&](CArchive& ar) { WriteWall(ar, back); }).toHex(), bytes.toHex());
}

TEST(WizardKindNumbers, TheWizardsRecordWritesTheKindsNumberFirst) {
    for (const KindNumber& k : kKindNumbers) {
        CWizardSettings settings;
        settings.kind = k.kind;
        const QByteArray bytes = StoredBytes([&](CArchive& ar) { WriteWizardSettings(ar, settings); });
        EXPECT_EQ(bytes.left(4).toHex(), LeInt(k.stored).toHex());
        CWizardSettings back;
        LoadingArchive in(bytes);
        ReadWizardSettings(in.ar, back);
        // Stops here on a failed read, since the kind left in the record would then prove nothing.
        ASSERT_FALSE(in.ar.Failed()) << k.stored;
        EXPECT_EQ(back.kind, k.kind) << k.stored;
    }
}
