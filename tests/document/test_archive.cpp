/*
 * Checks the byte format and error handling of CArchive over in-memory buffers, real files and a
 * full device. Most tests either store values and compare the bytes as hex, or load hand-written
 * bytes and compare the values, so a writer and reader that are wrong in the same way cannot hide
 * each other. Reads must use the same types and order as the writes, since the bytes carry no type
 * tags. The first failure stays in the archive, so a test can run many calls and look at the error
 * once at the end.
 */
#include "document/Archive.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QFile>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

namespace {
QByteArray Hex(const char* hex) {
    return QByteArray::fromHex(hex);
}

// Runs `write` on a storing archive and returns the bytes.
QByteArray Stored(const std::function<void(CArchive&)>& write) {
    // The buffer writes into this array through a pointer, so the array has to be declared first
    // and outlive it.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    CArchive ar(&buffer, CArchive::store);
    write(ar);
    EXPECT_FALSE(ar.Failed());
    return bytes;
}

// A loading archive over a copy of `bytes`.
struct Loader {
    // Members are built in declaration order: the copy, the buffer over it, then the archive over
    // the buffer. Reordering them would hand out pointers to objects not yet constructed. The
    // archive is built before this body opens the buffer, so its constructor must accept a device
    // that is still closed.
    explicit Loader(const QByteArray& bytes) : data(bytes), buffer(&data) {
        buffer.open(QIODevice::ReadOnly);
    }
    QByteArray data;
    QBuffer buffer;
    CArchive ar{&buffer, CArchive::load};
};

QString Repeated(char16_t c, int n) {
    return QString(n, QChar(c));
}
} // namespace

TEST(Archive, StringsAreWrittenAsUtf16WithTheShortestLengthForm) {
    // Each header is the marker fffeff and a length: one byte up to 254, ff and a 16-bit word up
    // to 65533, or ffffff and 32 bits above that. So 300, which is 0x012c, becomes ff 2c01. The
    // word fffe is not used as a length because ff and that word are the same bytes as the marker;
    // 65534 therefore moves on to the 32-bit form.
    const struct {
        int length;
        const char* header;
    } cases[] = {
        {0, "fffeff00"},
        {1, "fffeff01"},
        {254, "fffefffe"},
        {255, "fffeffffff00"},
        {300, "fffeffff2c01"},
        {65533, "fffefffffdff"},
        {65534, "fffefffffffffeff0000"},
        {70000, "fffeffffffff70110100"},
    };
    for (const auto& c : cases) {
        const QString text = Repeated(u'x', c.length);
        const QByteArray bytes = Stored([&](CArchive& ar) { ar.WriteString(text); });
        const QByteArray header = Hex(c.header);
        // The length counts UTF-16 code units of two bytes each: 300 characters give a 6-byte
        // header and 600 bytes of text.
        ASSERT_EQ(bytes.size(), header.size() + 2 * c.length) << c.length;
        EXPECT_EQ(bytes.left(header.size()).toHex(), header.toHex()) << c.length;
        if (c.length > 0) {
            EXPECT_EQ(bytes.mid(header.size(), 2), Hex("7800")) << c.length;
        }

        Loader in(bytes);
        EXPECT_EQ(in.ar.ReadString(), text) << c.length;
        EXPECT_FALSE(in.ar.Failed());
        EXPECT_TRUE(in.ar.AtEnd());
    }
}

TEST(Archive, ShortStringExamples) {
    EXPECT_EQ(Stored([](CArchive& ar) { ar.WriteString(QString()); }), Hex("fffeff00"));
    EXPECT_EQ(Stored([](CArchive& ar) { ar.WriteString("ab"); }), Hex("fffeff0261006200"));
    // Characters outside the basic plane travel as their two code units.
    const QString text = QString::fromUtf8("\xc3\xa9\xf0\x9f\x98\x80");
    const QByteArray bytes = Stored([&](CArchive& ar) { ar.WriteString(text); });
    // Two characters but a length of 3: e9 takes one unit, the second character the pair d83d and
    // de00.
    EXPECT_EQ(bytes, Hex("fffeff03e9003dd800de"));
    Loader in(bytes);
    EXPECT_EQ(in.ar.ReadString(), text);
}

TEST(Archive, ReadsEveryStringForm) {
    const QString long8bit = Repeated(u'q', 300);
    // Without the marker the length counts single bytes. In 0461809fe9 the 04 announces four
    // bytes, and 80 and 9f become the euro sign and a capital Y with diaeresis, which Latin-1
    // would turn into control characters. A length of ff, ffff or ffffffff each means that the
    // next wider one follows.
    const struct {
        QByteArray bytes;
        QString text;
    } cases[] = {
        // 8-bit strings of older files, through Windows-1252.
        {Hex("0461809fe9"), QString::fromUtf8("a\xe2\x82\xac\xc5\xb8\xc3\xa9")},
        {Hex("00"), QString()},
        {Hex("ff2c01") + QByteArray(300, 'q'), long8bit},
        {Hex("ffffff0500000068656c6c6f"), "hello"},
        {Hex("ffffffffffffff0200000000000000"
             "6869"),
         "hi"},
        // UTF-16 with each length form, also longer forms than needed.
        {Hex("fffeff0261006200"), "ab"},
        {Hex("fffeffff0200"
             "61006200"),
         "ab"},
        {Hex("fffeffffffff02000000"
             "61006200"),
         "ab"},
        {Hex("fffeffffffffffffffff0200000000000000"
             "61006200"),
         "ab"},
    };
    for (const auto& c : cases) {
        Loader in(c.bytes);
        EXPECT_EQ(in.ar.ReadString(), c.text) << c.bytes.toHex().constData();
        EXPECT_FALSE(in.ar.Failed()) << c.bytes.toHex().constData();
        EXPECT_TRUE(in.ar.AtEnd()) << c.bytes.toHex().constData();
    }
}

TEST(Archive, PrimitivesAreLittleEndian) {
    const QByteArray bytes = Stored([](CArchive& ar) {
        ar.WriteInt(-2);
        ar.WriteUInt(0x8000000A);
        ar.WriteWord(0x1234);
        ar.WriteByte(0xAB);
        ar.WriteBool(true);
        ar.WriteBool(false);
        ar.WriteInt64(0x0102030405060708LL);
        ar.WriteFloat(1.5f);
        ar.WriteDouble(-2.0);
        ar.WriteRect(CRect(1, -1, 256, 65536));
        ar.WriteRgba({0x11, 0x22, 0x33, 0x44});
        // Raw bytes get no length in front, so the reader has to know the count; below,
        // ReadBytes(3, 3) also shows that a count equal to the limit is accepted.
        ar.WriteBytes(Hex("c0ffee"));
    });
    EXPECT_EQ(bytes.toHex(), QByteArray("feffffff"
                                        "0a000080"
                                        "3412"
                                        "ab"
                                        "0100"
                                        "0807060504030201"
                                        "0000c03f"
                                        "00000000000000c0"
                                        "01000000ffffffff0001000000000100"
                                        "11223344"
                                        "c0ffee"));

    Loader in(bytes);
    EXPECT_EQ(in.ar.ReadInt(), -2);
    EXPECT_EQ(in.ar.ReadUInt(), 0x8000000Au);
    EXPECT_EQ(in.ar.ReadWord(), 0x1234);
    EXPECT_EQ(in.ar.ReadByte(), 0xAB);
    EXPECT_TRUE(in.ar.ReadBool());
    EXPECT_FALSE(in.ar.ReadBool());
    EXPECT_EQ(in.ar.ReadInt64(), 0x0102030405060708LL);
    EXPECT_EQ(in.ar.ReadFloat(), 1.5f);
    EXPECT_EQ(in.ar.ReadDouble(), -2.0);
    EXPECT_EQ(in.ar.ReadRect(), CRect(1, -1, 256, 65536));
    EXPECT_EQ(in.ar.ReadRgba(), (ArchiveRgba{0x11, 0x22, 0x33, 0x44}));
    EXPECT_EQ(in.ar.ReadBytes(3, 3), Hex("c0ffee"));
    EXPECT_FALSE(in.ar.Failed());
    EXPECT_TRUE(in.ar.AtEnd());
}

TEST(Archive, AnyNonZeroByteReadsAsTrue) {
    Loader in(Hex("00010280ff"));
    EXPECT_FALSE(in.ar.ReadBool());
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(in.ar.ReadBool());
}

TEST(Archive, EveryTruncationFailsWithEndOfFile) {
    const QByteArray whole = Stored([](CArchive& ar) {
        ar.WriteInt(7);
        ar.WriteString("title");
        ar.WriteDouble(0.25);
        ar.WriteString(Repeated(u'z', 300));
        ar.WriteByte(1);
    });
    // The stream is 633 bytes long: 4, 14, 8, 606 and 1. At cut 632 only the final ReadByte lacks
    // data, while at cut 0 the first read fails and the four after it must leave the error
    // unchanged.
    for (int cut = 0; cut < whole.size(); ++cut) {
        Loader in(whole.left(cut));
        in.ar.ReadInt();
        in.ar.ReadString();
        in.ar.ReadDouble();
        in.ar.ReadString();
        in.ar.ReadByte();
        EXPECT_TRUE(in.ar.Failed()) << cut;
        EXPECT_EQ(in.ar.ErrorKind(), ArchiveErrorKind::Archive) << cut;
        EXPECT_EQ(in.ar.ErrorCause(), kArchiveEndOfFile) << cut;
        EXPECT_EQ(in.ar.ErrorName(), "EArchive");
    }
}

TEST(Archive, DamagedLengthsFailBeforeAnythingIsAllocated) {
    // The two causes show the order of the checks. A length outside 31 bits, such as 0x80000000,
    // gives kArchiveGeneric although its data is missing too, so the range is tested before the
    // data. A length of 0x7fffffff passes the range and gives kArchiveEndOfFile, so the bytes left
    // are compared before the string limit applies.
    const struct {
        const char* bytes;
        int cause;
    } cases[] = {
        // Lengths that announce more data than there is.
        {"fffeffffffffffffff7f6100", kArchiveEndOfFile},
        {"fffeffffffffffffffff"
         "ffffff7f00000000",
         kArchiveEndOfFile},
        {"ffffffff00000010"
         "6161",
         kArchiveEndOfFile},
        {"05616263", kArchiveEndOfFile},
        // 64-bit lengths that are negative or do not fit in 31 bits.
        {"fffeffffffffffffffff"
         "ffffffffffffffff",
         kArchiveGeneric},
        {"fffeffffffffffffffff"
         "0000008000000000",
         kArchiveGeneric},
        {"ffffffffffffff"
         "0000000001000000",
         kArchiveGeneric},
    };
    for (const auto& c : cases) {
        Loader in(Hex(c.bytes));
        EXPECT_TRUE(in.ar.ReadString().isEmpty()) << c.bytes;
        EXPECT_EQ(in.ar.ErrorCause(), c.cause) << c.bytes;
    }
}

TEST(Archive, StringsAboveTheLimitAreRefusedWhenTheDataIsThere) {
    // The length fits in 31 bits and the data exists, but it is beyond any text the program makes.
    const qint64 n = CArchive::kMaxStringLength + 1;
    QByteArray bytes = Hex("ffffff");
    // Takes the low four bytes of the 64-bit count as the 32-bit length, which relies on a
    // little-endian host. The append copies them, so pointing at the local is fine.
    bytes += QByteArray::fromRawData(reinterpret_cast<const char*>(&n), 4);
    bytes += QByteArray(n, 'a');
    Loader in(bytes);
    EXPECT_TRUE(in.ar.ReadString().isEmpty());
    EXPECT_EQ(in.ar.ErrorCause(), kArchiveGeneric);
}

TEST(Archive, FailureSticks) {
    Loader in(Hex("0100000002"));
    EXPECT_EQ(in.ar.ReadInt(), 1);
    EXPECT_EQ(in.ar.ReadInt(), 0); // only one byte left
    EXPECT_EQ(in.ar.ErrorCause(), kArchiveEndOfFile);
    in.ar.Fail(kArchiveGeneric); // the first cause stays
    EXPECT_EQ(in.ar.ErrorCause(), kArchiveEndOfFile);
    // After a failure, reads return zero or empty values and AtEnd is true, so a loop that runs
    // until AtEnd still ends.
    EXPECT_EQ(in.ar.ReadByte(), 0);
    EXPECT_TRUE(in.ar.ReadString().isEmpty());
    EXPECT_TRUE(in.ar.AtEnd());

    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    CArchive ar(&buffer, CArchive::store);
    ar.WriteInt(5);
    // Fail without an argument records kArchiveGeneric, as the last check here shows.
    ar.Fail(); // a saver found something it cannot store
    ar.WriteInt(6);
    ar.WriteString("lost");
    // Only the 5 was stored. The array is compared while the archive still exists, so a write must
    // reach the device without waiting for the destructor.
    EXPECT_EQ(out, Hex("05000000"));
    EXPECT_EQ(ar.ErrorCause(), kArchiveGeneric);
}

TEST(Archive, BlocksAreCheckedAgainstTheLimitAndTheData) {
    // ReadBytes takes a count and a limit. Five bytes are present here, but 5 is above the limit
    // of 4, so the cause is the limit and not the end of the data.
    Loader limited(Hex("0102030405"));
    EXPECT_TRUE(limited.ar.ReadBytes(5, 4).isEmpty());
    EXPECT_EQ(limited.ar.ErrorCause(), kArchiveGeneric);

    Loader negative(Hex("0102"));
    EXPECT_TRUE(negative.ar.ReadBytes(-1, 100).isEmpty());
    EXPECT_EQ(negative.ar.ErrorCause(), kArchiveGeneric);

    Loader shortData(Hex("0102"));
    EXPECT_TRUE(shortData.ar.ReadBytes(3, 100).isEmpty());
    EXPECT_EQ(shortData.ar.ErrorCause(), kArchiveEndOfFile);

    Loader skipped(Hex("01020304"));
    EXPECT_TRUE(skipped.ar.Skip(3));
    EXPECT_EQ(skipped.ar.ReadByte(), 4);
    EXPECT_TRUE(skipped.ar.AtEnd());
    EXPECT_FALSE(skipped.ar.Skip(1));
    EXPECT_EQ(skipped.ar.ErrorCause(), kArchiveEndOfFile);
}

TEST(Archive, WrongDirectionIsAnError) {
    QByteArray bytes = Hex("01000000");
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    CArchive ar(&buffer, CArchive::store);
    ar.WriteInt(1);
    EXPECT_TRUE(ar.Failed());
    EXPECT_EQ(ar.ErrorCause(), kArchiveGeneric);
}

TEST(Archive, RoundTripThroughAFile) {
    TestSandbox sandbox;
    const QString path = sandbox.Path() + "/raw.dat";
    const QString title = QString::fromUtf8("Fractions \xe2\x80\x93 \xc3\xa9tape 1");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        CArchive ar(&file, CArchive::store);
        ar.WriteString("ZEPHKORADATA011");
        ar.WriteString(title);
        ar.WriteInt(0);
        ar.WriteFloat(-0.0f);
        ar.WriteDouble(1e300);
        EXPECT_FALSE(ar.Failed());
    }
    // The writing archive and its file went out of scope above, so the file is closed and its
    // buffered bytes are on disk before it is opened again.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    CArchive ar(&file, CArchive::load);
    EXPECT_EQ(ar.BytesLeft(), file.size());
    EXPECT_EQ(ar.ReadString(), "ZEPHKORADATA011");
    EXPECT_EQ(ar.ReadString(), title);
    EXPECT_EQ(ar.ReadInt(), 0);
    // Minus zero compares equal to zero, so only the sign bit can show that it survived.
    EXPECT_TRUE(std::signbit(ar.ReadFloat()));
    EXPECT_EQ(ar.ReadDouble(), 1e300);
    EXPECT_TRUE(ar.AtEnd());
    EXPECT_FALSE(ar.Failed());
    EXPECT_EQ(ar.ReadByte(), 0);
    EXPECT_EQ(ar.ErrorCause(), kArchiveEndOfFile);
}

TEST(Archive, AFullDiskIsAFileError) {
    QFile full("/dev/full");
    // Writes to this device fail for lack of space. Unbuffered makes that happen inside WriteInt;
    // with a buffer, QFile would accept the four bytes and meet the error only when flushing.
    if (!full.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        GTEST_SKIP() << "no /dev/full";
    CArchive ar(&full, CArchive::store);
    ar.WriteInt(1);
    EXPECT_EQ(ar.ErrorKind(), ArchiveErrorKind::File);
    EXPECT_EQ(ar.ErrorName(), "EFile");
    EXPECT_EQ(ar.ErrorCause(), kFileDiskFull);
}
