// Damaged class records and failed saves: a class in use (pupils named, handsets bound, result sets
// in the session) must come out of every failed open exactly as it went in, and a failed save must
// leave the earlier file whole and the class changed.

#include "ClassRecordTestSupport.h"
#include "document/Compress.h"
#include "document/RecordTestSupport.h"
#include "support/FileSizeLimit.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>
#include <random>

namespace {

// Fixture whose SetUp puts the class into a busy state and keeps a picture of it in before;
// ExpectRefused compares a fresh picture with that one. A test that changes the class on purpose
// has to call TakeSnapshot again before using it.
class ClassRecordDamage : public ClassRecordTest {
protected:
    void SetUp() override {
        ClassRecordTest::SetUp();
        AddEverySetKind(session);
        NamePupils(pupils, session);
        JoinHandsets({21, 22, 23});
        // The flag is raised before the snapshot, so before.changed is true and a refused open
        // that cleared it would show up as a difference.
        pupils.SetChanged();
        TakeSnapshot();
    }
    // The bytes show whether stored content differs; the pointers show whether the same objects
    // are still in place, which a class emptied and rebuilt with equal content would fail. The
    // pointers own nothing and serve for comparing.
    struct Snapshot {
        QByteArray bytes;
        std::vector<CPupilChip*> chips;
        std::vector<CStudent*> students;
        std::vector<CRecordSet*> sets;
        bool changed = false;
    };
    Snapshot Take() {
        Snapshot s;
        s.bytes = RecordBytes(pupils, &session);
        for (int i = 0; i < pupils.GetStudentCount(); ++i) {
            s.students.push_back(pupils.GetStudent(i));
            s.chips.push_back(pupils.GetStudent(i)->m_chip);
        }
        for (int i = 0; i < session.GetResultSetCount(); ++i)
            s.sets.push_back(session.GetResultSetAt(i));
        s.changed = pupils.IsChanged();
        return s;
    }
    void TakeSnapshot() { before = Take(); }
    // Opens the bytes as a file and expects the message that starts with the text, and nothing
    // of the class, its handsets or the sets changed.
    // The bytes go in as a file, or (for the many cases of the cuts) as the stream a file unpacks to.
    void ExpectRefused(const QByteArray& bytes, const QString& text, const std::string& what,
                       bool asFile = true) {
        messages.clear();
        if (asFile) {
            const QString path = Path("damaged.zcr");
            WriteFileBytes(path, bytes);
            EXPECT_FALSE(OpenClassRecordFile(path, pupils)) << what;
        } else {
            EXPECT_FALSE(OpenClassRecordStream(bytes, pupils)) << what;
        }
        // Fatal because the next line indexes messages[0]. An ASSERT leaves only this helper, not
        // the calling test, so callers with a loop have to ask HasFatalFailure themselves.
        ASSERT_EQ(messages.size(), 1) << what;
        EXPECT_TRUE(messages[0].startsWith(text)) << what << ": " << messages[0].toStdString();
        const Snapshot after = Take();
        EXPECT_EQ(after.bytes, before.bytes) << what;
        EXPECT_EQ(after.chips, before.chips) << what;
        EXPECT_EQ(after.students, before.students) << what;
        EXPECT_EQ(after.sets, before.sets) << what;
        EXPECT_EQ(after.changed, before.changed) << what;
    }

    Snapshot before;
};

// Guards the other tests: with no chip bound and no set in the session, comparing the lists before
// and after would succeed without proving much. SetUp joins three handsets, hence the 3.
TEST_F(ClassRecordDamage, TheHandsetsAreBoundBeforeEachCase) {
    int bound = 0;
    for (CPupilChip* chip : before.chips)
        bound += chip ? 1 : 0;
    EXPECT_EQ(bound, 3);
    EXPECT_EQ(before.sets.size(), 6u);
}

TEST_F(ClassRecordDamage, ARecordCutAnywhereChangesNothing) {
    // A small record with every set kind and a few pupils (the class tops it up to 500).
    CClass small;
    CInteractive smallSession(small);
    AddEverySetKind(smallSession);
    // One thumbnail is enough to cut through; the others would only lengthen the stream.
    for (int i = 1; i < smallSession.GetResultSetCount(); ++i) {
        CRecordSet* set = smallSession.GetResultSetAt(i);
        // Flag and image go together: the stream holds the flag and, where it is 1, a length and
        // the picture bytes, so a flag left at 1 would still announce a thumbnail.
        set->m_picturePresent = 0;
        set->m_picture = QImage();
    }
    // The record is put together by hand because the class's own Serialize writes its 500 slots,
    // which would multiply the cuts. The order has to match the reader's: tag, sets, pupil count,
    // pupils, then six ints.
    QByteArray full;
    {
        CArchive ar(&full);
        ar.WriteString(QString::fromLatin1(kClassRecordTag));
        WriteResultSets(ar, &smallSession);
        ar.WriteInt(3);
        for (int i = 0; i < 3; ++i)
            small.GetStudent(i)->Serialize(ar);
        // Two session options, three locks (forename, surname, code) and the name style, in that
        // order: options 1 and 1, locks 0, 0 and 1, style 3.
        for (int v : {1, 1, 0, 0, 1, 3})
            ar.WriteInt(v);
        ar.Flush();
    }
    smallSession.RemoveAllResultSets();
    // Cut 0 is an empty stream and the last cut lacks just the final byte of the name style; the
    // full length is left out, as that must open. Cuts 0, 61, 122 and so on go through a file.
    for (qsizetype cut = 0; cut < full.size(); ++cut) {
        // Every cut through the reader; some of them also through a file on disk.
        ExpectRefused(full.left(cut), QStringLiteral("Cannot read"), "cut at " + std::to_string(cut),
                      cut % 61 == 0);
        if (HasFatalFailure() || HasFailure())
            return;
    }
    // Whole, it opens.
    WriteFileBytes(Path("whole.zcr"), full);
    // The counterpart of the loop: if the hand-built stream were itself malformed, the cuts would
    // be refused for the wrong reason, and this open would fail too.
    EXPECT_TRUE(OpenClassRecordFile(Path("whole.zcr"), pupils)) << messages.join('|').toStdString();
    EXPECT_EQ(session.GetResultSetCount(), 6);
}

TEST_F(ClassRecordDamage, DamagedRecordsAreRefusedAndChangeNothing) {
    const QByteArray tag = StoredText(QString::fromLatin1(kClassRecordTag));
    // The sound end of a record: options 0 and 0, locks 0, 0 and 1, name style 2. With it
    // appended, the stream goes on plausibly after the damaged value.
    const QByteArray tail = LeInt(0) + LeInt(0) + LeInt(0) + LeInt(0) + LeInt(1) + LeInt(2);
    // An empty set base of the text kind, then its (empty) answers.
    const QByteArray base = StoredText("s") + LeInt(0) + LeInt(5) + LeInt(0) + LeInt(0) + LeInt(0) + LeInt(0);
    const auto pupil = [](int id) {
        return LeInt(id) + QByteArray(3, '\0') + StoredText("") + StoredText("") + StoredText("") +
               StoredText("");
    };
    // Ids run from 0 upwards except at index duplicate, which gets 0 again: pupilList(3, 2) yields
    // 0, 1, 0. With -1 no index matches and the ids stay distinct, so 501 pupils are refused for
    // their number alone.
    const auto pupilList = [&](int count, int duplicate) {
        QByteArray bytes = LeInt(count);
        for (int i = 0; i < count; ++i)
            bytes += pupil(i == duplicate ? 0 : i);
        return bytes;
    };
    // A poll set whose only record has the given answer count and no answers.
    const QByteArray record =
        LeInt(4) + LeInt(2) + StoredText("q") + StoredText("") + LeInt(0) + LeInt(-1) + LeInt(-1);
    struct Case {
        std::string what;
        QByteArray bytes;
        QString text;
    };
    // In the cases that start with the tag, the fields before the damaged value are well formed,
    // so the refusal points at that value. The oversized thumbnail announces 1048577 bytes and
    // 1048676 follow, so running out of bytes inside the picture cannot be the reason. Huge counts
    // have next to nothing behind them; a reader that reserved room for them up front would ask
    // for gigabytes.
    const Case cases[] = {
        {"unknown tag", StoredText("ZEPHKORACR003") + LeInt(0) + LeInt(0) + tail, "Unknown version"},
        // Another program's file says so, not that it came from another version.
        {"another program's file", StoredText("GIF89a") + LeInt(0) + LeInt(0) + tail,
         "Cannot read\r\n" + GetText(1944)},
        {"not a record at all", QByteArray("hello, this is text"), "Cannot read"},
        {"negative set count", tag + LeInt(-1) + LeInt(0) + tail, "Cannot read"},
        {"huge set count", tag + LeInt(0x7FFFFFFF) + LeInt(0) + tail, "Cannot read"},
        {"set type 0", tag + LeInt(1) + LeInt(0) + base + LeInt(0) + LeInt(0) + tail, "Cannot read"},
        {"set type 7", tag + LeInt(1) + LeInt(7) + base + LeInt(0) + LeInt(0) + tail, "Cannot read"},
        {"negative pupil count", tag + LeInt(0) + LeInt(-3) + tail, "Cannot read"},
        {"501 pupils", tag + LeInt(0) + pupilList(501, -1) + tail, "Cannot read"},
        {"duplicate pupil ids", tag + LeInt(0) + pupilList(3, 2) + tail, "Cannot read"},
        {"negative text list count", tag + LeInt(1) + LeInt(4) + base + LeInt(-1) + LeInt(0) + tail,
         "Cannot read"},
        {"huge text count",
         tag + LeInt(1) + LeInt(4) + base + LeInt(1) + LeInt(0) + LeInt(0x10000000) + LeInt(0) + tail,
         "Cannot read"},
        {"negative record count", tag + LeInt(1) + LeInt(1) + base + LeInt(-2) + LeInt(0) + tail,
         "Cannot read"},
        {"huge record count", tag + LeInt(1) + LeInt(3) + base + LeInt(50000000) + LeInt(0) + tail,
         "Cannot read"},
        {"huge answer count",
         tag + LeInt(1) + LeInt(1) + base + LeInt(1) + record + LeInt(0x7FFFFFF0) + LeInt(0) + tail,
         "Cannot read"},
        {"negative option text count",
         tag + LeInt(1) + LeInt(1) + base + LeInt(1) + LeInt(4) + LeInt(2) + StoredText("q") +
             StoredText("") + LeInt(-5) + LeInt(0) + tail,
         "Cannot read"},
        {"huge medal count",
         tag + LeInt(1) + LeInt(2) + base + LeInt(1) + LeInt(0) + LeInt(0) + LeInt(0) + LeInt(0) + LeInt(1) +
             LeInt(0) + LeInt(0) + LeInt(0x40000000) + LeInt(0) + tail,
         "Cannot read"},
        {"huge data answer count",
         tag + LeInt(1) + LeInt(5) + base + LeInt(0) + LeInt(0) + LeInt(0) + LeInt(0) + LeInt(0x7FFFFFFF) +
             LeInt(0) + tail,
         "Cannot read"},
        {"thumbnail length past the end",
         tag + LeInt(1) + LeInt(4) + StoredText("s") + LeInt(1) + LeInt(5000) + QByteArray("\xFF\xD8\xFF", 3),
         "Cannot read"},
        {"thumbnail above 1 MiB",
         tag + LeInt(1) + LeInt(4) + StoredText("s") + LeInt(1) + LeInt((1 << 20) + 1) +
             QByteArray((1 << 20) + 100, '\0'),
         "Cannot read"},
        {"negative thumbnail length",
         tag + LeInt(1) + LeInt(4) + StoredText("s") + LeInt(1) + LeInt(-4) + tail, "Cannot read"},
        {"zip that does not unpack", QByteArray("PK\x03\x04", 4) + QByteArray(200, 'x'), "Cannot read"},
        // Ids the class could never give: the next pupil's id, one above the highest, would not fit.
        {"pupil id 2147483647", tag + LeInt(0) + LeInt(1) + pupil(0x7FFFFFFF) + tail, "Cannot read"},
        {"pupil id 1000000000", tag + LeInt(0) + LeInt(1) + pupil(1000000000) + tail, "Cannot read"},
        {"negative pupil id", tag + LeInt(0) + LeInt(1) + pupil(-1) + tail, "Cannot read"},
        {"answer id 2147483647",
         tag + LeInt(1) + LeInt(1) + base + LeInt(1) + record + LeInt(1) + LeInt(0x7FFFFFFF) + LeInt(0) +
             StoredText("") + LeInt(0) + LeInt(0) + LeInt(0) + tail,
         "Cannot read"},
        {"text list id 2147483647",
         tag + LeInt(1) + LeInt(4) + base + LeInt(1) + LeInt(0x7FFFFFFF) + LeInt(0) + LeInt(0) + tail,
         "Cannot read"},
        {"data answer id 2147483647",
         tag + LeInt(1) + LeInt(5) + base + LeInt(0) + LeInt(0) + LeInt(0) + LeInt(0) + LeInt(1) +
             LeInt(0x7FFFFFFF) + StoredText("7") + LeInt(0) + tail,
         "Cannot read"},
    };
    // A mismatch reported by EXPECT lets the next cases run, so that one run lists each kind of
    // damage that gets through; only a fatal failure ends the loop.
    for (const Case& c : cases) {
        ExpectRefused(c.bytes, c.text, c.what);
        if (HasFatalFailure())
            return;
    }
}

TEST_F(ClassRecordDamage, AThumbnailThatIsNoPictureLeavesTheSetWithoutOne) {
    const QByteArray tag = StoredText(QString::fromLatin1(kClassRecordTag));
    // One text set named s with picture flag 1 and length 6, which matches the six bytes of
    // abcdef. The framing is sound, so the reader can go on with the creation time 5 and the rest.
    const QByteArray bytes = tag + LeInt(1) + LeInt(4) + StoredText("s") + LeInt(1) + LeInt(6) +
                             QByteArray("abcdef") + LeInt(5) + LeInt(0) + LeInt(0) + LeInt(0) + LeInt(0) +
                             LeInt(0) + LeInt(0) + LeInt(0) + LeInt(0) + LeInt(0) + LeInt(0) + LeInt(1) +
                             LeInt(2);
    WriteFileBytes(Path("odd.zcr"), bytes);
    ASSERT_TRUE(OpenClassRecordFile(Path("odd.zcr"), pupils)) << messages.join('|').toStdString();
    ASSERT_EQ(session.GetResultSetCount(), 1);
    EXPECT_FALSE(session.GetResultSetAt(0)->HasPicture());
    EXPECT_TRUE(session.GetResultSetAt(0)->m_pictureJpeg.isEmpty());
}

TEST_F(ClassRecordDamage, ASetWithAnEmptyThumbnailIsSavedWithItsPictureFlag) {
    const QByteArray tag = StoredText(QString::fromLatin1(kClassRecordTag));
    // head ends right before the picture flag, and a save begins with the same tag, count, type
    // and name; head.size() is therefore also where the flag stands in the saved stream.
    const QByteArray head = tag + LeInt(1) + LeInt(4) + StoredText("s");
    const QByteArray bytes = head + LeInt(1) + LeInt(0) + LeInt(5) + LeInt(0) + LeInt(0) + LeInt(0) +
                             LeInt(0) + LeInt(0) + LeInt(0) + LeInt(0) + LeInt(0) + LeInt(0) + LeInt(0) +
                             LeInt(1) + LeInt(2);
    WriteFileBytes(Path("empty picture.zcr"), bytes);
    ASSERT_TRUE(OpenClassRecordFile(Path("empty picture.zcr"), pupils)) << messages.join('|').toStdString();
    ASSERT_EQ(session.GetResultSetCount(), 1);
    EXPECT_FALSE(session.GetResultSetAt(0)->HasPicture());
    // The second round saves what was read back from the first, which shows that the form does not
    // drift from one save to the next.
    for (const QString& name : {QStringLiteral("saved.zcr"), QStringLiteral("saved again.zcr")}) {
        ASSERT_TRUE(SaveClassRecordFile(Path(name), pupils)) << messages.join('|').toStdString();
        QByteArray saved;
        ASSERT_TRUE(MyCompress().DecompressToMemory(Path(name), saved));
        // Eight bytes are two ints: flag 1, then length 0. The flag has to survive although
        // HasPicture is false for this set.
        EXPECT_EQ(saved.mid(head.size(), 8), LeInt(1) + LeInt(0)) << name.toStdString();
        ASSERT_TRUE(OpenClassRecordFile(Path(name), pupils)) << messages.join('|').toStdString();
    }
}

TEST_F(ClassRecordDamage, TheLargestPupilIdOpensAndLeavesRoomForTheNext) {
    const QByteArray tag = StoredText(QString::fromLatin1(kClassRecordTag));
    const QByteArray bytes = tag + LeInt(0) + LeInt(1) + LeInt(CClass::kMaxPupilId) + QByteArray(3, '\0') +
                             StoredText("") + StoredText("Ada") + StoredText("") + StoredText("") + LeInt(0) +
                             LeInt(0) + LeInt(0) + LeInt(0) + LeInt(1) + LeInt(2);
    WriteFileBytes(Path("largest.zcr"), bytes);
    ASSERT_TRUE(OpenClassRecordFile(Path("largest.zcr"), pupils)) << messages.join('|').toStdString();
    ASSERT_EQ(pupils.GetStudent(0)->m_id, CClass::kMaxPupilId);
    // Removing a pupil makes the class refill its slots, and the new pupil at the end gets an id
    // above the highest in use, here above kMaxPupilId. With 2147483647 allowed in a file, that
    // step would overflow an int.
    pupils.DeletePupil(1);
    EXPECT_GT(pupils.GetStudent(CClass::kPupilSlots - 1)->m_id, CClass::kMaxPupilId);
}

// --- failed saves ---

QByteArray Noise(int size, unsigned seed) {
    std::mt19937 random(seed);
    QByteArray bytes(size, '\0');
    for (char& c : bytes)
        c = char('a' + random() % 26);
    return bytes;
}

TEST_F(ClassRecordDamage, ASaveThatCannotBeWrittenKeepsTheEarlierFileAndTheClassChanged) {
    const QString folder = Path("place");
    QDir().mkpath(folder);
    const QString earlier = folder + "/Class.zcr";
    ASSERT_TRUE(SaveClassRecordFile(earlier, pupils));
    const QByteArray earlierBytes = ReadFileBytes(earlier);

    // A folder that cannot hold files: its place is taken by a plain file (the super-user cannot
    // write there either); and a folder without write permission, where permissions hold.
    WriteFileBytes(Path("NotAFolder"), "x");
    QStringList targets = {Path("NotAFolder") + "/Class.zcr"};
    const QString locked = Path("locked");
    QDir().mkpath(locked);
    WriteFileBytes(locked + "/Class.zcr", earlierBytes);
    // The super-user passes over permission bits, so the save would succeed there and the case is
    // left out. Without the write bit on a folder no file can be created in it or renamed into it.
    if (geteuid() != 0 && QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner))
        targets.append(locked + "/Class.zcr");
    // Makes the record differ from the file on disk; with equal content an overwritten file could
    // pass the byte checks at the end.
    pupils.GetStudent(0)->m_forename = QStringLiteral("Changed");
    for (const QString& target : targets) {
        pupils.SetChanged();
        messages.clear();
        services.log.clear();
        EXPECT_FALSE(SaveClassRecordFile(target, pupils)) << target.toStdString();
        // The teacher reads the message and the file's name; the system's reason is the log's.
        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(messages[0], QStringLiteral("Cannot create\r\n") + target);
        const QStringList failed = services.log.Lines().filter(QStringLiteral("Save failed: "));
        ASSERT_EQ(failed.size(), 1) << services.log.Lines().join('|').toStdString();
        // Longer than prefix and path together means that something follows them, the system's
        // reason; its wording is not pinned here.
        EXPECT_GT(failed[0].size(), QStringLiteral("Save failed: ").size() + target.size());
        EXPECT_TRUE(pupils.IsChanged());
        EXPECT_EQ(pupils.m_path, earlier);
    }
    // Deleting a file needs write permission on its folder, so the folder has to be unlocked
    // before the test's files can be cleared away.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(ReadFileBytes(locked + "/Class.zcr"), earlierBytes);
    EXPECT_EQ(ReadFileBytes(earlier), earlierBytes);
}

TEST_F(ClassRecordDamage, ASaveCutShortByAFileSizeLimitKeepsTheEarlierFile) {
    const QString path = Path("Class.zcr");
    ASSERT_TRUE(SaveClassRecordFile(path, pupils));
    const QByteArray earlier = ReadFileBytes(path);
    // Names that do not pack make the new file much longer than the limit.
    for (int i = 0; i < 200; ++i)
        pupils.GetStudent(i)->m_surname = QString::fromLatin1(Noise(200, unsigned(i)));
    pupils.SetChanged();
    messages.clear();
    bool saved = true;
    {
        // 200 names of 200 random letters are 40000 letters at about 4.7 bits each, some 23 KB
        // even when packed well, against a margin of 4096 bytes. The margin lets a write get past
        // the old length before it is stopped. The limit ends with this block, so the checks below
        // run without it.
        FileSizeLimit limit(rlim_t(earlier.size() + 4096));
        ASSERT_TRUE(limit.IsActive());
        saved = SaveClassRecordFile(path, pupils);
    }
    EXPECT_FALSE(saved);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], QStringLiteral("Cannot create\r\n") + path);
    EXPECT_TRUE(pupils.IsChanged());
    EXPECT_EQ(ReadFileBytes(path), earlier);
    // Listing the whole folder catches a half-written temporary file of whatever name, which a
    // failed save has to remove.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"Class.zcr"})
        << "nothing is left beside it";
    // Without the limit the same save goes through.
    messages.clear();
    EXPECT_TRUE(SaveClassRecordFile(path, pupils));
    EXPECT_FALSE(pupils.IsChanged());
}

} // namespace
