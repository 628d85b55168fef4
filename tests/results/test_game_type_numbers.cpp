// The handset games and the numbers result sets store for them: every game reads back as itself
// from a set's header, and a number no game has survives unchanged.

#include "document/Archive.h"
#include "document/GameType.h"
#include "results/ChoiceSet.h"

#include <QBuffer>
#include <QDateTime>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

struct TypeNumber {
    GameType type;
    int32_t stored;
};

constexpr TypeNumber kTypeNumbers[] = {
    {GameType::None, -1},          {GameType::PublicPoll, 0},
    {GameType::PrivatePoll, 1},    {GameType::Text, 2},
    {GameType::Number, 3},         {GameType::Answer, 4},
    {GameType::Joypad, 5},         {GameType::JoypadAnswer, 6},
    {GameType::JoypadGrab, 7},     {GameType::Jump, 8},
    {GameType::Pinball, 9},        {GameType::SelfPaced, 10},
    {GameType::PublicQuiz, 11},    {GameType::PrivateQuiz, 12},
    {GameType::PublicOpinion, 13}, {GameType::PrivateOpinion, 14},
    {GameType::PublicMatch, 15},   {GameType::PrivateMatch, 16},
    {GameType::PublicRank, 17},    {GameType::PrivateRank, 18},
    {GameType::JoypadText, 19},
};

// A set's header as the class record stores it; it ends with the game's number and the pupil
// count.
QByteArray HeaderBytes(GameType type) {
    CPollSet set(QStringLiteral("Fruit"));
    set.m_created = QDateTime::fromSecsSinceEpoch(1700000000, QTimeZone::utc());
    set.m_pupilCount = 3;
    set.m_gameType = type;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    CArchive ar(&buffer, CArchive::store);
    set.CRecordSet::Serialize(ar);
    return bytes;
}

GameType ReadBack(QByteArray bytes) {
    CPollSet back;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    CArchive ar(&buffer, CArchive::load);
    back.CRecordSet::Serialize(ar);
    EXPECT_FALSE(ar.Failed());
    return back.m_gameType;
}

// The game's number and the pupil count as the header ends with them: two little-endian ints.
QByteArray HeaderEnd(int32_t gameNumber, int32_t pupils) {
    QByteArray bytes;
    for (int32_t v : {gameNumber, pupils})
        for (int i = 0; i < 4; ++i)
            bytes.append(char((uint32_t(v) >> (8 * i)) & 0xFF));
    return bytes;
}

} // namespace

TEST(GameTypeNumbers, EveryTypeHasItsStoredNumberBothWays) {
    static_assert(std::size(kTypeNumbers) == kGameTypeCount + 1);
    for (const TypeNumber& t : kTypeNumbers) {
        EXPECT_EQ(StoredValue(t.type), t.stored);
        EXPECT_EQ(GameTypeFromStored(t.stored), t.type) << t.stored;
        EXPECT_EQ(IsGameType(t.type), t.stored >= 0) << t.stored;
        if (t.stored >= 0) {
            EXPECT_EQ(kGameTypes[size_t(t.stored)], t.type);
        }
    }
    EXPECT_EQ(kIdleGameType, GameType::PublicPoll);
}

TEST(GameTypeNumbers, AResultSetWritesTheGamesNumberAndReadsItBack) {
    for (const TypeNumber& t : kTypeNumbers) {
        const QByteArray bytes = HeaderBytes(t.type);
        EXPECT_EQ(bytes.right(8).toHex(), HeaderEnd(t.stored, 3).toHex()) << t.stored;
        EXPECT_EQ(ReadBack(bytes), t.type) << t.stored;
    }
    // A damaged file's number that no game has is kept, so that saving writes it back.
    const QByteArray odd = HeaderBytes(GameTypeFromStored(40));
    const GameType back = ReadBack(odd);
    EXPECT_FALSE(IsGameType(back));
    EXPECT_EQ(HeaderBytes(back).toHex(), odd.toHex());
}
