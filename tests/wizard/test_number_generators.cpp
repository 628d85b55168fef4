// The number generators through the wizard's entry point: random numbers and list items, the two
// sequences and the sums, and grids that stay whole whatever the record holds.

#include "platform/Random.h"
#include "wall/Tile.h"
#include "wall/Wall.h"
#include "wizard/GeneratorChecks.h"
#include "wizard/Generators.h"
#include "wizard/WizardSettings.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace {

// Only the kind and the grid size are set here. Every other field keeps the default of
// CWizardSettings, and several tests rest on those defaults, so a change there can break
// expectations below.
std::unique_ptr<CWizardSettings> Record(WizardKind kind, int columns, int rows) {
    auto s = std::make_unique<CWizardSettings>();
    s->kind = kind;
    s->columns = columns;
    s->rows = rows;
    return s;
}

// Texts come in tile index order with empty faces kept, so comparing the result with a list checks
// the number of tiles and their order as well as the texts.
QStringList Faces(const CWall& wall) {
    QStringList faces;
    for (int i = 0; i < wall.GetTileCount(); ++i)
        faces << wall.GetTile(i)->m_faceText;
    return faces;
}

// The no-break space that stands between the parts of a sum. An ordinary space is a different
// character, so splitting or matching on one would not find the parts.
const QChar kNbsp(0x00A0);

} // namespace

TEST(RandomNumbers, IntegerRangesAndOrder) {
    // A fixed seed makes the draws repeat from run to run, so a failure can be reproduced.
    CrtSrand(5);
    CWall wall;
    auto s = Record(WizardKind::RandomNumbers, 4, 5);
    s->intMinimum = 10;
    s->intMaximum = 5;
    // Cleared on purpose: the call must write 1 back into the record, although the tiles
    // themselves run down the columns.
    s->rowMajor = 0;
    ASSERT_TRUE(GenerateFromWizard(wall, *s));
    // The range given the wrong way round is put right in the record.
    EXPECT_EQ(s->intMinimum, 5);
    EXPECT_EQ(s->intMaximum, 10);
    EXPECT_EQ(s->rowMajor, 1);
    ASSERT_EQ(wall.GetTileCount(), 20);
    // Column by column, top to bottom.
    EXPECT_EQ(wall.GetTile(1)->m_column, 0);
    EXPECT_EQ(wall.GetTile(1)->m_row, 1);
    EXPECT_EQ(wall.GetTile(5)->m_column, 1);
    QString lines;
    for (int i = 0; i < wall.GetTileCount(); ++i) {
        const tile* t = wall.GetTile(i);
        bool ok = false;
        // The flag tells a real 0 from a face that is not a number, since toInt returns 0 for
        // both.
        const int v = t->m_faceText.toInt(&ok);
        ASSERT_TRUE(ok) << t->m_faceText.toStdString();
        EXPECT_GE(v, 5);
        EXPECT_LE(v, 10);
        // The marked side shows the face's own text.
        EXPECT_TRUE(t->m_markedText.isEmpty());
        EXPECT_EQ(t->m_sharedStyle, 1);
        lines += t->m_faceText + QStringLiteral("\r\n");
    }
    // Both entry texts hold one line per tile in tile order, and the last line is ended by CR LF
    // too.
    EXPECT_EQ(s->entryText, lines);
    EXPECT_EQ(s->entryText2, lines);

    // Equal ends are a valid range of one value, so all 20 faces must read 7.
    s->intMinimum = s->intMaximum = 7;
    ASSERT_TRUE(GenerateFromWizard(wall, *s));
    EXPECT_EQ(Faces(wall), QStringList(20, QStringLiteral("7")));
}

TEST(RandomNumbers, FullIntegerRangeDoesNotOverflow) {
    // A range wider than 16 bits overflowed a 32-bit product: the values fell outside it.
    bool negative = false;
    bool positive = false;
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        CrtSrand(seed);
        CWall wall;
        auto s = Record(WizardKind::RandomNumbers, 40, 40);
        s->intMinimum = std::numeric_limits<int32_t>::min();
        s->intMaximum = std::numeric_limits<int32_t>::max();
        ASSERT_TRUE(GenerateFromWizard(wall, *s));
        for (const QString& face : Faces(wall)) {
            bool ok = false;
            // Read as 64 bits, so that a value outside the 32-bit range still parses and is caught
            // by the two limits below.
            const qint64 v = face.toLongLong(&ok);
            ASSERT_TRUE(ok);
            ASSERT_GE(v, std::numeric_limits<int32_t>::min());
            ASSERT_LE(v, std::numeric_limits<int32_t>::max());
            // An even spread over the full range puts about 27 in 100 draws beyond each of these
            // marks, so neither flag can stay false by bad luck.
            negative |= v < -1000000000;
            positive |= v > 1000000000;
        }
    }
    EXPECT_TRUE(negative);
    EXPECT_TRUE(positive);

    // A narrow range wide of zero keeps every value inside.
    CrtSrand(3);
    CWall wall;
    auto s = Record(WizardKind::RandomNumbers, 40, 40);
    // The range holds 100001 values, more than 16 bits can count, and lies close to the 32-bit
    // maximum of 2147483647.
    s->intMinimum = 2000000000;
    s->intMaximum = 2000100000;
    ASSERT_TRUE(GenerateFromWizard(wall, *s));
    for (const QString& face : Faces(wall)) {
        // No flag is needed here: a face that is not a number reads as 0, which fails the lower
        // limit.
        const qint64 v = face.toLongLong();
        ASSERT_GE(v, 2000000000);
        ASSERT_LE(v, 2000100000);
    }
}

TEST(RandomNumbers, ListDecimalAndNormalModes) {
    CrtSrand(11);
    CWall wall;
    auto s = Record(WizardKind::RandomNumbers, 3, 3);
    s->numberMode = 1;
    // The bar, the space and the line break all part the items, while an underscore stands for a
    // space inside one: ice_cream becomes "ice cream".
    s->numberList = QStringLiteral("red|green blue\r\nice_cream");
    ASSERT_TRUE(GenerateFromWizard(wall, *s));
    // An empty face is accepted beside the four items. The check does not ask that each item turns
    // up.
    const QStringList allowed{QStringLiteral("red"), QStringLiteral("green"), QStringLiteral("blue"),
                              QStringLiteral("ice cream"), QString()};
    for (const QString& face : Faces(wall))
        EXPECT_TRUE(allowed.contains(face)) << face.toStdString();

    // An empty list leaves the tiles empty.
    s->numberList.clear();
    ASSERT_TRUE(GenerateFromWizard(wall, *s));
    EXPECT_EQ(Faces(wall), QStringList(9, QString()));
    // An empty face still takes its line, so nine tiles give nine bare line ends.
    EXPECT_EQ(s->entryText, QStringLiteral("\r\n").repeated(9));

    // 0 decimals: the integer part and a point.
    s->numberMode = 2;
    s->decimalPlaces = 0;
    // The limits are again the wrong way round, and the call must swap them in the record as it
    // does for whole numbers.
    s->decimalMinimum = 9.0;
    s->decimalMaximum = 3.0;
    ASSERT_TRUE(GenerateFromWizard(wall, *s));
    EXPECT_EQ(s->decimalMinimum, 3.0);
    EXPECT_EQ(s->decimalMaximum, 9.0);
    // The point stays even with no digits after it: "3." matches, "3" and "3.0" do not.
    static const QRegularExpression wholePoint(QStringLiteral("^[3-9]\\.$"));
    for (const QString& face : Faces(wall))
        EXPECT_TRUE(wholePoint.match(face).hasMatch()) << face.toStdString();

    s->decimalPlaces = 2;
    ASSERT_TRUE(GenerateFromWizard(wall, *s));
    // Exactly two digits must follow the point: "3.07" matches, "3.1" and "10.00" do not.
    static const QRegularExpression twoPlaces(QStringLiteral("^[3-9]\\.\\d\\d$"));
    for (const QString& face : Faces(wall))
        EXPECT_TRUE(twoPlaces.match(face).hasMatch()) << face.toStdString();

    // The sum of 12 draws lies within 6 deviations of the mean.
    s->numberMode = 3;
    // Six deviations of 2 on either side of 50 give the limits 38 and 62 checked below. A face
    // that is not a number would read as 0 and fail the lower one.
    s->mean = 50;
    s->spread = 2;
    ASSERT_TRUE(GenerateFromWizard(wall, *s));
    for (const QString& face : Faces(wall)) {
        const double v = face.toDouble();
        EXPECT_GE(v, 38.0);
        EXPECT_LE(v, 62.0);
    }

    // A number edit that gave no finite value: the wall is still made, with no digits invented.
    s->mean = std::numeric_limits<double>::quiet_NaN();
    ASSERT_TRUE(GenerateFromWizard(wall, *s));
    EXPECT_EQ(wall.GetTileCount(), 9);
    s->numberMode = 2;
    // The width of this range is itself infinite, so no finite value can be scaled from it.
    s->decimalMinimum = -std::numeric_limits<double>::infinity();
    s->decimalMaximum = std::numeric_limits<double>::infinity();
    ASSERT_TRUE(GenerateFromWizard(wall, *s));
    EXPECT_EQ(wall.GetTileCount(), 9);
}

TEST(Sequence, TermsInReadingOrder) {
    CWall wall;
    auto s = Record(WizardKind::Sequence, 3, 2);
    s->sequenceFlags[1] = 1; // the first sequence shown
    s->sequenceFlags[0] = 1; // the second sequence shown
    // No coefficient is set, so the expected terms come from the record's defaults: n on the face
    // and 2n on the marked side, for n from 1 to 6.
    ASSERT_TRUE(GenerateFromWizard(wall, *s));
    ASSERT_EQ(wall.GetTileCount(), 6);
    QStringList marked;
    for (int i = 0; i < 6; ++i) {
        // With 3 columns, tile 4 sits at column 1, row 1. The sequence runs along the rows, unlike
        // the random numbers, which run down the columns.
        EXPECT_EQ(wall.GetTile(i)->m_column, i % 3);
        EXPECT_EQ(wall.GetTile(i)->m_row, i / 3);
        marked << wall.GetTile(i)->m_markedText;
    }
    EXPECT_EQ(Faces(wall), (QStringList{"1", "2", "3", "4", "5", "6"}));
    EXPECT_EQ(marked, (QStringList{"2", "4", "6", "8", "10", "12"}));
    EXPECT_EQ(s->entryText, QStringLiteral("1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n"));
    EXPECT_EQ(s->entryText2, QStringLiteral("2\r\n4\r\n6\r\n8\r\n10\r\n12\r\n"));
    EXPECT_EQ(wall.m_extraValue, 1);
    EXPECT_EQ(wall.m_scheme.m_shape, 2);

    // Neither sequence shown: the first is.
    s->sequenceFlags[1] = 0;
    s->sequenceFlags[0] = 0;
    // The third byte is only stored: it shows nothing.
    s->sequenceFlags[2] = 1;
    ASSERT_TRUE(GenerateFromWizard(wall, *s));
    // The fallback is written back into the record, not just used for this wall.
    EXPECT_EQ(s->sequenceFlags[1], 1);
    EXPECT_EQ(Faces(wall), (QStringList{"1", "2", "3", "4", "5", "6"}));
    // A hidden second sequence leaves its lines in place but empty, one for each tile.
    EXPECT_EQ(s->entryText2, QStringLiteral("\r\n").repeated(6));

    // The first hidden: question marks.
    s->sequenceFlags[1] = 0;
    s->sequenceFlags[0] = 1;
    s->sequenceFlags[2] = 0;
    ASSERT_TRUE(GenerateFromWizard(wall, *s));
    EXPECT_EQ(Faces(wall), QStringList(6, QStringLiteral("?")));

    // A size of 0 is refused, whereas one above 40 is cut down and accepted.
    s->rows = 0;
    EXPECT_FALSE(GenerateFromWizard(wall, *s));
}

TEST(Sequence, LargestCoefficientsDoNotOverflow) {
    CWall wall;
    auto s = Record(WizardKind::Sequence, 60, 60); // clamped to 40 x 40: n runs to 1600
    const int32_t big = std::numeric_limits<int32_t>::max();
    const int32_t small = std::numeric_limits<int32_t>::min();
    // Terms 0 to 2 belong to the first sequence and 3 to 5 to the second. All three in a set are
    // equal, so the whole sum has one common factor.
    for (int i = 0; i < 3; ++i) {
        s->sequenceTerms[i] = big;
        s->sequenceTerms[3 + i] = small;
    }
    s->sequenceFlags[0] = 1;
    ASSERT_TRUE(GenerateFromWizard(wall, *s));
    ASSERT_EQ(wall.GetTileCount(), 1600);
    // a + n (b + c n) = a (1 + n + n^2) at n = 1600.
    EXPECT_EQ(wall.GetTile(1599)->m_faceText, QStringLiteral("5500996257638847"));
    // The magnitude is larger by exactly 2561601, because the 32-bit minimum lies one further from
    // zero than the maximum.
    EXPECT_EQ(wall.GetTile(1599)->m_markedText, QStringLiteral("-5500996260200448"));
}

TEST(Sums, OperatorTextsByteForByte) {
    struct Case {
        int operation;
        QChar sign;
    };
    for (const Case& c : {Case{0, u'+'}, Case{1, u'-'}, Case{2, QChar(0x00D7)}, Case{3, QChar(0x00F7)}}) {
        CrtSrand(2);
        CWall wall;
        auto s = Record(WizardKind::Sums, 2, 2);
        // One operation is switched on at a time, so every sum on the wall must carry the sign of
        // the case.
        for (int i = 0; i < 4; ++i)
            s->sumOperations[i] = i == c.operation;
        ASSERT_TRUE(GenerateFromWizard(wall, *s));
        // The sign is escaped because a bare plus is a quantifier in a pattern. The closing dollar
        // is the end anchor, so the face must stop right after the no-break space that follows the
        // equals sign.
        const QRegularExpression shape(QStringLiteral("^(\\d+)") + kNbsp +
                                       QRegularExpression::escape(c.sign) + kNbsp + QStringLiteral("(\\d+)") +
                                       kNbsp + QLatin1Char('=') + kNbsp + QLatin1Char('$'));
        for (int i = 0; i < wall.GetTileCount(); ++i) {
            const tile* t = wall.GetTile(i);
            EXPECT_TRUE(shape.match(t->m_faceText).hasMatch()) << c.operation;
            // The cover text holds the answer, and the marked side is the sum with that answer
            // joined on: a face ending in "=" and a cover of 7 together read as the solved sum.
            EXPECT_EQ(t->m_markedText, t->m_faceText + t->m_coverText);
        }
        EXPECT_EQ(s->entryText, QStringLiteral("\r\n").repeated(4));
    }
}

TEST(Sums, DivideOnlyLevelOne) {
    CrtSrand(9);
    CWall wall;
    auto s = Record(WizardKind::Sums, 10, 10);
    // Only the fourth operation, division, is left on, by its default.
    s->sumOperations[0] = s->sumOperations[1] = s->sumOperations[2] = 0;
    ASSERT_TRUE(GenerateFromWizard(wall, *s));
    ASSERT_EQ(wall.GetTileCount(), 100);
    for (int i = 0; i < wall.GetTileCount(); ++i) {
        const tile* t = wall.GetTile(i);
        // Five parts: dividend, sign, divisor, equals sign, and an empty one after the closing
        // no-break space, which split keeps.
        const QStringList parts = t->m_faceText.split(kNbsp);
        ASSERT_EQ(parts.size(), 5);
        const int product = parts[0].toInt();
        const int first = parts[2].toInt();
        const int answer = t->m_coverText.toInt();
        EXPECT_GE(first, 1);
        EXPECT_LE(first, 10);
        EXPECT_GE(answer, 1);
        EXPECT_LE(answer, 10);
        // The dividend must be the product of the other two: 42 divided by 6 needs a cover of 7,
        // as 6 * 7 = 42. This also rules out a remainder.
        EXPECT_EQ(product, first * answer);
    }
}

TEST(Sums, NoNegativeAnswerAndExactDivisions) {
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        CrtSrand(seed);
        CWall wall;
        auto s = Record(WizardKind::Sums, 8, 8);
        // These two levels join the first, which keeps its default, so numbers of all three levels
        // can turn up.
        s->sumLevels[1] = s->sumLevels[2] = 1;
        ASSERT_TRUE(GenerateFromWizard(wall, *s));
        for (int i = 0; i < wall.GetTileCount(); ++i) {
            const tile* t = wall.GetTile(i);
            const QStringList parts = t->m_faceText.split(kNbsp);
            ASSERT_EQ(parts.size(), 5);
            // 64-bit values keep the product computed in the check from overflowing.
            const qint64 a = parts[0].toLongLong();
            const qint64 b = parts[2].toLongLong();
            const qint64 answer = t->m_coverText.toLongLong();
            ASSERT_GE(answer, 0) << t->m_markedText.toStdString();
            const QChar sign = parts[1].at(0);
            if (sign == u'+')
                EXPECT_EQ(answer, a + b);
            else if (sign == u'-')
                EXPECT_EQ(answer, a - b);
            else if (sign == QChar(0x00D7))
                EXPECT_EQ(answer, a * b);
            else {
                ASSERT_EQ(sign, QChar(0x00F7));
                // A failed ASSERT leaves the test at once, so the remainder below is never taken
                // with a divisor of 0.
                ASSERT_GT(b, 0);
                EXPECT_EQ(a % b, 0);
                EXPECT_EQ(answer, a / b);
            }
        }
    }
}

TEST(Sums, NothingChosenFails) {
    CWall wall;
    auto s = Record(WizardKind::Sums, 3, 3);
    // Operations are still on here but no level is. The second half turns this round, with a level
    // chosen and no operation, and either gap alone must make the call fail.
    s->sumLevels[0] = 0;
    EXPECT_FALSE(GenerateFromWizard(wall, *s));
    s->sumLevels[2] = 1;
    for (BYTE& op : s->sumOperations)
        op = 0;
    EXPECT_FALSE(GenerateFromWizard(wall, *s));
}

TEST(NumberGenerators, AnyRecordGivesAWholeGrid) {
    const WizardKind kinds[] = {WizardKind::Sequence, WizardKind::Sums, WizardKind::RandomNumbers};
    for (uint32_t seed = 1; seed <= 300; ++seed) {
        CrtSrand(seed * 7919u);
        // Both ends are included: draw(-3, 60) is -3 plus a remainder of 0 to 63.
        auto draw = [](int lo, int hi) { return lo + CrtRand() % (hi - lo + 1); };
        // One wall takes every kind in turn, as the dialog's preview does; a failed call leaves it whole.
        CWall wall;
        for (WizardKind kind : kinds) {
            // Sizes run from below 1 to above 40, so both the refused and the cut-down ones occur.
            auto s = Record(kind, draw(-3, 60), draw(-3, 60));
            // Goes beyond the modes 1 to 3 that the other tests set, on both sides.
            s->numberMode = draw(-1, 4);
            // The two limits are drawn apart from each other, so the minimum is often the larger
            // one.
            s->intMinimum = CrtRand() * 65536 + CrtRand() - 0x40000000 * draw(0, 1);
            s->intMaximum = CrtRand() * 65536 - CrtRand();
            s->decimalPlaces = draw(-2, 12);
            s->decimalMinimum = draw(-1000, 1000) / 7.0;
            s->decimalMaximum = draw(-1000, 1000) / 3.0;
            s->numberList = draw(0, 1) ? QStringLiteral("a b|c") : QString();
            // For draws of up to 32767 the largest sum is 2147418112 + 65534 = 2147483646, which
            // just fits a 32-bit int.
            for (int32_t& term : s->sequenceTerms)
                term = CrtRand() * 65536 + CrtRand() * 2 - 0x40000000 * draw(0, 1);
            for (int i = 0; i < 3; ++i) {
                s->sequenceFlags[i] = BYTE(draw(0, 1));
                s->sumLevels[i] = BYTE(draw(0, 1));
            }
            for (BYTE& op : s->sumOperations)
                op = BYTE(draw(0, 1));
            // A false result is allowed, for instance when no level or no operation was drawn for
            // the sums. The grid is checked either way.
            const bool made = GenerateFromWizard(wall, *s);
            // A fatal failure inside the helper only leaves the helper. The macro stops the test
            // as well, and the message names the kind and seed needed to repeat the case.
            ASSERT_NO_FATAL_FAILURE(ExpectWholeGrid(wall))
                << "kind " << StoredValue(kind) << " seed " << seed;
            if (made) {
                // Each tile of these kinds fills one cell, so a finished wall has as many tiles as
                // cells.
                EXPECT_EQ(wall.GetTileCount(), wall.m_columns * wall.m_rows) << "kind " << StoredValue(kind);
            }
        }
    }
}
