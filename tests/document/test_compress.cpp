/*
 * Packs files into zip archives with one deflated entry and unpacks them again, checking the
 * container's fields, its acceptance by other zip tools, and the handling of damaged input.
 * Unpacking is tried by three routes: file to file, device to device, and an UnpackingSource that
 * a CArchive reads from while the entry is being unpacked. The same list of damaged archives goes
 * through the first and the last route, so both must refuse the same input. The fixture gives each
 * test its own folder, where Pack leaves both the source file and the archive.
 */
#include "document/Archive.h"
#include "document/Compress.h"
#include "document/UnpackingSource.h"
#include "document/ZipTestSupport.h"
#include "support/ChildProcess.h"
#include "support/TestSupport.h"
#include "support/WaitForEvent.h"

#include <QBuffer>
#include <QFile>
#include <QStandardPaths>
#include <QtEndian>
#include <algorithm>
#include <gtest/gtest.h>
#include <vector>
#include <zlib.h>

namespace {
using namespace ziptest;

// Zip fields are little-endian and need not be aligned. The offset is not checked, so callers make
// sure that the array is long enough.
uint16_t Get16(const QByteArray& b, int at) {
    return qFromLittleEndian<uint16_t>(b.constData() + at);
}

class CompressTest : public ::testing::Test {
protected:
    QString Path(const QString& name) const { return m_sandbox.Path() + '/' + name; }
    // Packs `bytes` and returns the archive's path.
    QString Pack(const QByteArray& bytes, const QString& name = "out.zkf") {
        // Each call overwrites the same source.dat, while the archive name can vary. The check
        // below is an EXPECT because ASSERT needs a function that returns void, so the path comes
        // back even when packing failed.
        WriteFileBytes(Path("source.dat"), bytes);
        QString reason;
        EXPECT_TRUE(MyCompress().Compress(Path("source.dat"), Path(name), &reason)) << reason.toStdString();
        return Path(name);
    }
    // The squares modulo 251 repeat every 251 bytes, which gives the same, well compressible data
    // on each call. The 64-bit product is needed because 99999 squared is about 10 to the 10th,
    // beyond a 32-bit int.
    QByteArray SampleBytes() const {
        QByteArray bytes;
        for (int i = 0; i < 100000; ++i)
            bytes.append(char(int64_t(i) * i % 251));
        return bytes;
    }
    TestSandbox m_sandbox;
};
} // namespace

TEST_F(CompressTest, WritesOneDeflatedEntryWithFixedFields) {
    const QByteArray sample = SampleBytes();
    const QByteArray zip = ReadFileBytes(Pack(sample));
    // A local header is 30 bytes and the name raw.dat adds 7, so the deflate data starts at offset
    // 37. Stopping here keeps the fixed offsets below inside the array.
    ASSERT_GT(zip.size(), 30 + 7);
    EXPECT_EQ(zip.left(4), QByteArray("PK\x03\x04"));
    EXPECT_EQ(Get16(zip, 6), 0);       // flags: default level, no data descriptor
    EXPECT_EQ(Get16(zip, 8), 8);       // deflate
    EXPECT_EQ(Get16(zip, 10), 0);      // time
    EXPECT_EQ(Get16(zip, 12), 0x0020); // date
    // Without a data descriptor, the checksum at 14 and the unpacked size at 22 have to be filled
    // in here, in the local header. A writer that streams its output must therefore come back to
    // them or know them beforehand.
    EXPECT_EQ(qFromLittleEndian<uint32_t>(zip.constData() + 14), Crc(sample));
    EXPECT_EQ(qFromLittleEndian<uint32_t>(zip.constData() + 22), uint32_t(sample.size()));
    EXPECT_EQ(Get16(zip, 26), 7);
    EXPECT_EQ(Get16(zip, 28), 0); // no extra field
    EXPECT_EQ(zip.mid(30, 7), QByteArray("raw.dat"));
    EXPECT_LT(zip.size(), sample.size() / 2);
    // One central directory entry, no archive comment.
    EXPECT_EQ(Get16(zip, zip.size() - 22 + 10), 1);
    // The comment length is the last field of the end record. Zero means that the record is
    // exactly 22 bytes long, which the offset used for the entry count depends on.
    EXPECT_EQ(Get16(zip, zip.size() - 2), 0);

    QString reason;
    ASSERT_TRUE(MyCompress().Decompress(Path("back.dat"), Path("out.zkf"), &reason)) << reason.toStdString();
    EXPECT_EQ(ReadFileBytes(Path("back.dat")), sample);
}

TEST_F(CompressTest, PackingTwiceGivesTheSameBytes) {
    const QByteArray first = ReadFileBytes(Pack("same content", "a.zkf"));
    const QByteArray second = ReadFileBytes(Pack("same content", "b.zkf"));
    // Two failed packs could also compare as equal, so the bytes must be present first.
    EXPECT_FALSE(first.isEmpty());
    EXPECT_EQ(first, second);
}

TEST_F(CompressTest, EmptyFileMakesAnEmptyEntry) {
    const QString zip = Pack(QByteArray());
    ASSERT_TRUE(QFile::exists(zip));
    ASSERT_TRUE(MyCompress().Decompress(Path("back.dat"), zip));
    // Checked apart from the content, since unpacking nothing must still create the file.
    EXPECT_TRUE(QFile::exists(Path("back.dat")));
    EXPECT_TRUE(ReadFileBytes(Path("back.dat")).isEmpty());
}

TEST_F(CompressTest, OtherProgramsAcceptTheArchive) {
    const QByteArray sample = SampleBytes();
    const QString zip = Pack(sample);

    const QString unzip = QStandardPaths::findExecutable("unzip");
    if (!unzip.isEmpty()) {
        const ProgramRun tested = RunProgram(unzip, {"-t", zip});
        EXPECT_EQ(tested.status, 0) << tested.out.toStdString() << tested.err.toStdString();
    }

    const QString python = QStandardPaths::findExecutable("python3");
    if (python.isEmpty())
        GTEST_SKIP() << "python3 is not installed";
    // A failed assert ends the script with a nonzero status. It prints the unpacked length without
    // a newline, so the output can be compared directly with 100000.
    const char* script = "import sys, zipfile\n"
                         "z = zipfile.ZipFile(sys.argv[1])\n"
                         "assert z.testzip() is None\n"
                         "i = z.infolist()\n"
                         "assert len(i) == 1, i\n"
                         "assert i[0].filename == 'raw.dat', i[0].filename\n"
                         "assert i[0].compress_type == zipfile.ZIP_DEFLATED\n"
                         "sys.stdout.write(str(len(z.read(i[0]))))\n";
    const ProgramRun checked = RunProgram(python, {"-c", script, zip});
    EXPECT_EQ(checked.status, 0) << checked.err.toStdString();
    EXPECT_EQ(checked.out, QByteArray::number(sample.size()));
}

TEST_F(CompressTest, TakesTheFirstEntryWhateverItsName) {
    const struct {
        const char* label;
        std::vector<ZipEntry> entries;
        QByteArray expected;
    } cases[] = {
        {"stored, any name", {{"C:\\Users\\x\\raw.dat", "hello"}}, "hello"},
        {"later entries ignored", {{"first", "one"}, {"second", "two"}}, "one"},
        {"folder entry", {{"folder/", ""}, {"folder/file", "data"}}, ""},
    };
    for (const auto& c : cases) {
        WriteFileBytes(Path("in.zip"), BuildZip(c.entries));
        // Removes the previous case's result, so that a call which writes nothing cannot pass with
        // old content.
        QFile::remove(Path("back.dat"));
        QString reason;
        EXPECT_TRUE(MyCompress().Decompress(Path("back.dat"), Path("in.zip"), &reason))
            << c.label << ": " << reason.toStdString();
        EXPECT_EQ(ReadFileBytes(Path("back.dat")), c.expected) << c.label;
    }
}

namespace {
struct DamagedArchive {
    const char* label;
    QByteArray bytes;
    const char* reason; // a word the reason holds
};

// good is the archive of sample.
std::vector<DamagedArchive> DamagedArchives(const QByteArray& good, const QByteArray& sample) {
    // Writing to the copy detaches it, so good stays intact for the cases below. Index 40 is the
    // fourth byte of the deflate data, which starts at 37, so the headers stay valid and only the
    // compressed stream changes.
    QByteArray flipped = good;
    flipped[40] = char(flipped[40] ^ 0x01);
    // The size cases announce more than the five bytes of hello: one says 10, the other 3 GiB,
    // which needs the 64-bit shift because 3221225472 does not fit in an int.
    return {
        {"bad checksum", BuildZip({{"raw.dat", "hello", 0, 0x12345678}}), "checksum"},
        {"wrong method", BuildZip({{"raw.dat", "hello", 12}}), "method"},
        {"data shorter than announced", BuildZip({{"raw.dat", "hello", 0, -1, 10}}), ""},
        {"too large", BuildZip({{"raw.dat", "hello", 0, -1, int64_t(3) << 30}}), "larger"},
        {"no entries", BuildZip({}), "zip"},
        {"not a zip", "ZEPHKORADATA011 is a plain stream, not a container", "not a zip"},
        {"empty file", QByteArray(), "not a zip"},
        {"truncated", good.left(good.size() / 2), ""},
        {"directory cut off", good.left(good.size() - 30), ""},
        {"a bit flipped in the deflate data", flipped, ""},
        {"damaged deflate data",
         DeflatedZip("raw.dat", DeflatedThenDamaged(sample, sample.size() / 2), sample),
         "the entry's data is damaged"},
    };
}
} // namespace

TEST_F(CompressTest, DamagedArchivesAreReportedAndLeaveNoFile) {
    for (const auto& c : DamagedArchives(ReadFileBytes(Pack(SampleBytes())), SampleBytes())) {
        WriteFileBytes(Path("in.zip"), c.bytes);
        QString reason;
        EXPECT_FALSE(MyCompress().Decompress(Path("back.dat"), Path("in.zip"), &reason)) << c.label;
        EXPECT_FALSE(reason.isEmpty()) << c.label;
        EXPECT_TRUE(reason.contains(c.reason)) << c.label << ": " << reason.toStdString();
        // No call in this test succeeds, so if the file exists, a failed unpack left it behind.
        EXPECT_FALSE(QFile::exists(Path("back.dat"))) << c.label;
    }
}

// An archive reading the entry while it is unpacked gets the same bytes, and the same damage is
// found: before the first byte, while reading, or when the rest is checked after a reader that
// stopped early.
TEST_F(CompressTest, UnpackingWhileReadingChecksAsUnpackingWhole) {
    const QByteArray sample = SampleBytes();
    const QString packed = Pack(sample);
    {
        UnpackingSource source;
        ASSERT_TRUE(source.Open(packed));
        EXPECT_EQ(source.Size(), sample.size());
        CArchive ar(&source, CArchive::load);
        QByteArray back(sample.size(), Qt::Uninitialized);
        EXPECT_TRUE(ar.Read(back.data(), back.size()));
        EXPECT_EQ(back, sample);
        EXPECT_TRUE(ar.AtEnd());
        EXPECT_TRUE(source.Finish());
    }
    // With readAll false the reader stops after at most three bytes, so damage further on can come
    // to light only in Finish, which has to check the remainder itself.
    for (const bool readAll : {true, false}) {
        for (const auto& c : DamagedArchives(ReadFileBytes(packed), sample)) {
            WriteFileBytes(Path("in.zip"), c.bytes);
            QString reason;
            UnpackingSource source;
            bool whole = source.Open(Path("in.zip"), &reason);
            // An archive refused by Open is already a pass and skips the reading. That matters for
            // the entry announcing 3 GiB, because the array below is sized from Size().
            if (whole) {
                CArchive ar(&source, CArchive::load);
                const qint64 wanted = readAll ? source.Size() : std::min<qint64>(source.Size(), 3);
                QByteArray back(wanted, Qt::Uninitialized);
                // The result is ignored on purpose: a read may succeed before the damage is
                // reached, and the verdict comes from Finish.
                ar.Read(back.data(), wanted);
                whole = source.Finish(&reason);
            }
            EXPECT_FALSE(whole) << c.label;
            EXPECT_TRUE(reason.contains(c.reason)) << c.label << ": " << reason.toStdString();
        }
    }
}

TEST_F(CompressTest, NoTruncationPassesForWrongData) {
    // Cutting into the data or the directory fails; only the end record's last fields (the
    // comment length) may go missing without harm, and then the data is still exact.
    const QByteArray content("a short stream of the activity file");
    const QByteArray good = ReadFileBytes(Pack(content));
    int accepted = 0;
    for (int cut = 0; cut < good.size(); ++cut) {
        QBuffer zip;
        zip.setData(good.left(cut));
        zip.open(QIODevice::ReadOnly);
        // A new target for each cut, so output from a failed attempt cannot mix with the next one.
        QBuffer target;
        target.open(QIODevice::WriteOnly);
        if (MyCompress().DecompressStream(zip, target)) {
            // The end record closes with a 4-byte directory offset and the 2-byte comment length,
            // so a cut in the last six bytes leaves all the entry's data in place.
            EXPECT_GE(cut, good.size() - 6) << cut;
            EXPECT_EQ(target.data(), content) << cut;
            ++accepted;
        }
    }
    // The loop stops one byte short of the whole archive, leaving six cuts in that range.
    // Accepting none of them is also fine.
    EXPECT_LE(accepted, 6);
}

TEST_F(CompressTest, FailuresKeepThePreviousFiles) {
    // A failed unpack leaves an existing target as it was.
    WriteFileBytes(Path("back.dat"), "previous");
    WriteFileBytes(Path("in.zip"), "not a zip");
    EXPECT_FALSE(MyCompress().Decompress(Path("back.dat"), Path("in.zip")));
    EXPECT_EQ(ReadFileBytes(Path("back.dat")), QByteArray("previous"));

    // A failed pack leaves an existing archive as it was.
    const QByteArray before = ReadFileBytes(Pack("kept"));
    QString reason;
    EXPECT_FALSE(MyCompress().Compress(Path("missing.dat"), Path("out.zkf"), &reason));
    EXPECT_TRUE(reason.contains("missing.dat")) << reason.toStdString();
    EXPECT_EQ(ReadFileBytes(Path("out.zkf")), before);

    // An archive that cannot be created is reported.
    EXPECT_FALSE(MyCompress().Compress(Path("source.dat"), Path("no/such/folder/out.zkf"), &reason));
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_FALSE(MyCompress().Decompress(Path("back.dat"), Path("missing.zip"), &reason));
    EXPECT_TRUE(reason.contains("missing.zip")) << reason.toStdString();
}
