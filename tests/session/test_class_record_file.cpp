// The class-record file: its bytes as the format fixes them, every kind of result set written,
// read and written again unchanged, the file's open and save through the zip container, and the
// question before a changed class is given up.

#include "ClassRecordTestSupport.h"
#include "document/Compress.h"
#include "document/RecordTestSupport.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QFileInfo>

namespace {

// A pupil as stored: the id, a handset address of three zero bytes and four empty texts. Tests
// compare with these bytes, so a change to the stored layout has to be made here as well.
QByteArray EmptyPupil(int id) {
    QByteArray bytes = LeInt(id) + QByteArray(3, '\0');
    for (int i = 0; i < 4; ++i)
        bytes += StoredText(QString());
    return bytes;
}

QByteArray Tag(const char* tag = kClassRecordTag) {
    return StoredText(QString::fromLatin1(tag));
}

// Reads bytes into the class through its own Serialize, as the register document does.
bool LoadInto(CClass& list, const QByteArray& bytes) {
    // Works on the bare stream, without file or zip, so the tests here see what Serialize itself
    // does. The result is the archive's own failure state, read after Serialize has returned.
    LoadingArchive loading(bytes);
    list.Serialize(loading.ar);
    return !loading.ar.Failed();
}

using ClassRecordBytes = ClassRecordTest;

// The expected bytes are spelled out rather than taken from the writer, so that a change that
// keeps reader and writer in step but breaks existing files is still noticed.
TEST_F(ClassRecordBytes, ANewClassWithoutSetsWritesTheTagFiveHundredPupilsAndTheDefaults) {
    const QByteArray written = StoredBytes([&](CArchive& ar) { pupils.Serialize(ar); });
    QByteArray expected = Tag() + LeInt(0) + LeInt(500);
    for (int id = 0; id < 500; ++id)
        expected += EmptyPupil(id);
    expected += LeInt(0) + LeInt(0);                       // the two session options
    expected += LeInt(0) + LeInt(0) + LeInt(1) + LeInt(2); // locks and name style
    EXPECT_EQ(written, expected);
}

TEST_F(ClassRecordBytes, TheEmptyRecordReadsAsFiveHundredVacantPupilsAndNoSets) {
    // Sets, a name and a style of 5 go in beforehand, since an untouched class would already look
    // much like the expected result.
    AddEverySetKind(session);
    pupils.GetStudent(0)->m_forename = QStringLiteral("Old");
    pupils.m_nameStyle = 5;
    // After the tag: no sets, no pupils, second register option 0, identify by code 1, locks 0, 0
    // and 1, style 3. A pupil count of 0 is valid; the class is topped up with vacant pupils
    // numbered 0 to 499.
    ASSERT_TRUE(LoadInto(pupils, Tag() + LeInt(0) + LeInt(0) + LeInt(0) + LeInt(1) + LeInt(0) + LeInt(0) +
                                     LeInt(1) + LeInt(3)));
    ASSERT_EQ(pupils.GetStudentCount(), 500);
    for (int i = 0; i < 500; ++i) {
        EXPECT_EQ(pupils.GetStudent(i)->m_id, i);
        EXPECT_TRUE(pupils.GetStudent(i)->IsVacant()) << i;
    }
    EXPECT_EQ(session.GetResultSetCount(), 0);
    EXPECT_EQ(session.GetSavedResultSetCount(), 0);
    EXPECT_FALSE(session.GetSecondRegisterOption());
    EXPECT_TRUE(session.IsIdentifyByCode());
    EXPECT_EQ(pupils.m_nameStyle, 3);
    EXPECT_FALSE(pupils.IsChanged());
}

TEST_F(ClassRecordBytes, TheHandsetAddressFollowsThePupilsNumberHighByteFirst) {
    CStudent* pupil = pupils.GetStudent(0);
    pupil->m_id = 7;
    pupil->m_handsetAddress = 0x120A0B0C; // only the three low bytes are kept
    pupil->m_displayName = QStringLiteral("Al");
    const QByteArray written = StoredBytes([&](CArchive& ar) { pupil->Serialize(ar); });
    // Of 0x120A0B0C the byte 0x12 is dropped and 0x0A, 0x0B, 0x0C are written as 10, 11, 12, which
    // is why the pupil read back below holds 0x0A0B0C and not the original value.
    EXPECT_EQ(written, LeInt(7) + LeByte(10) + LeByte(11) + LeByte(12) + StoredText("Al") + StoredText("") +
                           StoredText("") + StoredText(""));

    CStudent read;
    LoadingArchive loading(written);
    read.Serialize(loading.ar);
    ASSERT_FALSE(loading.ar.Failed());
    EXPECT_EQ(read.m_id, 7);
    EXPECT_EQ(read.m_handsetAddress, 0x0A0B0Cu);
    EXPECT_EQ(read.m_displayName, QStringLiteral("Al"));
}

TEST_F(ClassRecordBytes, CreationTimesAreWrittenIn64BitsAndA32BitOneReadsAsSeconds) {
    CTextSet set;
    set.m_created = QDateTime::fromSecsSinceEpoch(0x123456789LL, QTimeZone::utc());
    const QByteArray written = StoredBytes([&](CArchive& ar) { set.Serialize(ar); });
    // 0x123456789 needs 33 bits, so a writer that kept 32 would lose the top one. It is stored as
    // a leading int 0x8000000A, then the low half 0x23456789, then the high half 1.
    const QByteArray time64 = LeInt(int32_t(0x8000000Au)) + LeInt(0x23456789) + LeInt(1);
    EXPECT_NE(written.indexOf(time64), -1);

    // A text set stored with the older 32-bit time: the int is the time itself.
    const QByteArray body = StoredText("Words") + LeInt(0) + LeInt(1000000) + LeInt(0) + LeInt(-1) +
                            LeInt(-1) + LeInt(0) + LeInt(0);
    ASSERT_TRUE(LoadInto(pupils, Tag() + LeInt(1) + LeInt(4) + body + LeInt(0) + LeInt(0) + LeInt(0) +
                                     LeInt(0) + LeInt(0) + LeInt(1) + LeInt(2)));
    ASSERT_EQ(session.GetResultSetCount(), 1);
    EXPECT_EQ(session.GetResultSetAt(0)->m_created.toSecsSinceEpoch(), 1000000);
    EXPECT_EQ(session.GetResultSetAt(0)->GetName(), QStringLiteral("Words"));
    // Negative 32-bit times are sign-extended.
    QByteArray before = body;
    // Skips the stored name and the 4 bytes of the picture flag to overwrite just the time. -86400
    // is one day before the epoch; as bits it is 0xFFFEAE80, whose top bit is set as in
    // 0x8000000A, so the top bit alone cannot tell the two forms apart.
    before.replace(StoredText("Words").size() + 4, 4, LeInt(-86400));
    ASSERT_TRUE(LoadInto(pupils, Tag() + LeInt(1) + LeInt(4) + before + LeInt(0) + LeInt(0) + LeInt(0) +
                                     LeInt(0) + LeInt(0) + LeInt(1) + LeInt(2)));
    EXPECT_EQ(session.GetResultSetAt(0)->m_created.toSecsSinceEpoch(), -86400);
}

TEST_F(ClassRecordBytes, AnOlderRecordEndsBeforeTheNameStyleAndLeavesItAsItWas) {
    pupils.m_nameStyle = 4;
    // One pupil with id 42, options 1 and 0, locks 1, 1 and 0, and then the stream ends. Under the
    // old tag the reader must not ask for a sixth int, or this record would fail as cut short.
    ASSERT_TRUE(LoadInto(pupils, Tag(kOldClassRecordTag) + LeInt(0) + LeInt(1) + EmptyPupil(42) + LeInt(1) +
                                     LeInt(0) + LeInt(1) + LeInt(1) + LeInt(0)));
    EXPECT_EQ(pupils.m_nameStyle, 4);
    EXPECT_EQ(pupils.m_forenameLock, 1);
    EXPECT_EQ(pupils.m_surnameLock, 1);
    EXPECT_EQ(pupils.m_codeLock, 0);
    EXPECT_TRUE(session.GetSecondRegisterOption());
    EXPECT_EQ(pupils.GetStudent(0)->m_id, 42);
    // The missing slots are vacant with ids nobody uses.
    EXPECT_EQ(pupils.GetStudent(1)->m_id, 0);
    EXPECT_EQ(pupils.GetStudentCount(), 500);
}

TEST_F(ClassRecordBytes, ADataSetComesBackInBothOfTheSessionsLists) {
    AddEverySetKind(session);
    const QByteArray written = RecordBytes(pupils, &session);

    CClass other;
    CInteractive otherSession(other);
    ASSERT_TRUE(LoadInto(other, written));
    ASSERT_EQ(otherSession.GetResultSetCount(), 6);
    ASSERT_EQ(otherSession.GetSavedResultSetCount(), 1);
    // Compares pointers: the data set is one object listed twice, not two copies, so an answer
    // changed through one list is seen through the other.
    EXPECT_EQ(otherSession.GetResultSetAt(4), otherSession.GetSavedResultSet(0));
    EXPECT_EQ(otherSession.GetSavedResultSet(0)->GetAnswer(3), QStringLiteral("10"));
    otherSession.RemoveAllResultSets();
}

TEST_F(ClassRecordBytes, EverySetKindIsWrittenReadAndWrittenAgainUnchanged) {
    AddEverySetKind(session);
    NamePupils(pupils, session);
    const QByteArray first = RecordBytes(pupils, &session);

    CClass other;
    CInteractive otherSession(other);
    ASSERT_TRUE(LoadInto(other, first));
    // Equal bytes do not prove that the values went into the right fields: two texts swapped by
    // both reader and writer would still match. The checks below therefore look at the fields
    // themselves.
    EXPECT_EQ(RecordBytes(other, &otherSession), first);

    // What came back, beyond the bytes: the link set as a poll set, thumbnails as their JPEG bytes,
    // answers by pupil id, the register's settings and the session's options.
    ASSERT_EQ(otherSession.GetResultSetCount(), 6);
    // In the order in which AddEverySetKind adds them. Index 1 is the link set, which comes back
    // as type 1 like the poll set before it. The casts to CQuestionSet and CMedalSet below rely on
    // 3 and 2 standing at indexes 2 and 5.
    const int types[] = {1, 1, 3, 4, 5, 2};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(otherSession.GetResultSetAt(i)->GetSetType(), types[i]) << i;
    EXPECT_FALSE(otherSession.GetResultSetAt(1)->IsLinkSet());
    EXPECT_TRUE(otherSession.GetResultSetAt(0)->HasPicture());
    EXPECT_FALSE(otherSession.GetResultSetAt(1)->HasPicture());
    // HasPicture is true while m_picture is still null, so it must not be judged by the decoded
    // image; the JPEG bytes, which begin with FF D8, are what the set holds after reading.
    EXPECT_TRUE(otherSession.GetResultSetAt(0)->m_picture.isNull()) << "decoded only when drawn";
    EXPECT_TRUE(otherSession.GetResultSetAt(0)->m_pictureJpeg.startsWith("\xFF\xD8"));
    auto* quiz = static_cast<CQuestionSet*>(otherSession.GetResultSetAt(2));
    EXPECT_TRUE(quiz->IsConfidential());
    EXPECT_EQ(quiz->GetName(), QStringLiteral("Times tables \u00e4\u00df\u20ac"));
    EXPECT_EQ(quiz->GetRecord(1)->GetEntry(0).m_answerIndex, 1);
    EXPECT_EQ(quiz->GetRecord(1)->GetEntry(2).m_responseTime, 1400u);
    EXPECT_EQ(quiz->m_created.toSecsSinceEpoch(), 1700000200);
    auto* medals = static_cast<CMedalSet*>(otherSession.GetResultSetAt(5));
    EXPECT_EQ(medals->GetEntries().at(0).m_second.value(0).m_text, QStringLiteral("hound"));
    EXPECT_EQ(other.GetStudent(1)->m_surname, QStringLiteral("Cole"));
    EXPECT_EQ(other.GetStudent(3)->m_code, QStringLiteral("D4"));
    EXPECT_EQ(other.GetStudent(2)->m_handsetAddress, 0x0A0B0Eu);
    EXPECT_EQ(other.m_nameStyle, 4);
    EXPECT_EQ(other.m_forenameLock, 1);
    EXPECT_EQ(other.m_codeLock, 0);
    EXPECT_TRUE(otherSession.GetSecondRegisterOption());
    EXPECT_TRUE(otherSession.IsIdentifyByCode());
    EXPECT_FALSE(other.IsChanged());
    otherSession.RemoveAllResultSets();
}

TEST_F(ClassRecordBytes, TheSessionsSetsAloneAreReadWholeOrNotAtAll) {
    AddEverySetKind(session);
    const QByteArray sets = StoredBytes([&](CArchive& ar) { session.Serialize(ar); });
    // What the session writes alone is the same run of bytes that follows the tag in a class
    // record, so a change to one format is a change to both.
    EXPECT_TRUE(RecordBytes(pupils, &session).mid(Tag().size()).startsWith(sets));

    CInteractive other;
    other.AddResultSet(std::make_unique<CTextSet>(QStringLiteral("kept")));
    // The session owns the set from here on; kept is a bare pointer for comparing and is not
    // looked at after the second read replaces the set.
    CRecordSet* kept = other.GetResultSetAt(0);
    // Cut inside the last set: the session keeps what it had.
    {
        // Three bytes short, the first five sets are whole and only the sixth is damaged. The
        // reader may therefore not hand sets over as it goes, but only once the last of them is
        // read.
        LoadingArchive loading(sets.left(sets.size() - 3));
        other.Serialize(loading.ar);
        EXPECT_TRUE(loading.ar.Failed());
    }
    ASSERT_EQ(other.GetResultSetCount(), 1);
    EXPECT_EQ(other.GetResultSetAt(0), kept);
    {
        LoadingArchive loading(sets);
        other.Serialize(loading.ar);
        EXPECT_FALSE(loading.ar.Failed());
    }
    ASSERT_EQ(other.GetResultSetCount(), 6);
    EXPECT_EQ(StoredBytes([&](CArchive& ar) { other.Serialize(ar); }), sets);
    other.RemoveAllResultSets();
}

TEST_F(ClassRecordBytes, AnUnknownTagIsToldAndReadsNothing) {
    AddEverySetKind(session);
    NamePupils(pupils, session);
    const QByteArray before = RecordBytes(pupils, &session);
    LoadingArchive loading(StoredText("ZEPHKORACR003") + LeInt(0) + LeInt(0));
    pupils.Serialize(loading.ar);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], QStringLiteral("Unknown version"));
    EXPECT_EQ(RecordBytes(pupils, &session), before);
}

// --- the file ---

TEST_F(ClassRecordTest, ASavedRecordOpensIntoTheClassAndTheSessionAndSavesToTheSameBytes) {
    AddEverySetKind(session);
    NamePupils(pupils, session);
    pupils.m_nameStyle = 0; // display names as typed: opening does not make them again
    const QString path = Path("Class 4b.zcr");
    pupils.SetChanged();
    ASSERT_TRUE(SaveClassRecordFile(path, pupils)) << messages.join('|').toStdString();
    EXPECT_FALSE(pupils.IsChanged());
    EXPECT_TRUE(LooksLikeZip(path));
    EXPECT_TRUE(messages.isEmpty());
    const QByteArray stream = RecordBytes(pupils, &session);
    QByteArray unpacked;
    ASSERT_TRUE(MyCompress().DecompressToMemory(path, unpacked));
    EXPECT_EQ(unpacked, stream);

    CClass other;
    CInteractive otherSession(other);
    other.SetChanged();
    ASSERT_TRUE(OpenClassRecordFile(path, other)) << messages.join('|').toStdString();
    EXPECT_EQ(RecordBytes(other, &otherSession), stream);
    EXPECT_EQ(other.m_path, path);
    EXPECT_EQ(other.m_name, QStringLiteral("Class 4b"));
    EXPECT_FALSE(other.IsChanged());

    // The same record as a plain stream, as older copies hold it, opens too.
    const QString plain = Path("plain.zcr");
    // These bytes are not zipped, yet the name ends in .zcr like the packed file, so the open has
    // to go by the content and not by the extension.
    WriteFileBytes(plain, stream);
    CClass third;
    CInteractive thirdSession(third);
    ASSERT_TRUE(OpenClassRecordFile(plain, third)) << messages.join('|').toStdString();
    EXPECT_EQ(RecordBytes(third, &thirdSession), stream);
    otherSession.RemoveAllResultSets();
    thirdSession.RemoveAllResultSets();
}

TEST_F(ClassRecordTest, OpeningARecordUnbindsTheHandsetsAndReplacesTheSets) {
    AddEverySetKind(session);
    const QString path = Path("saved.zcr");
    ASSERT_TRUE(SaveClassRecordFile(path, pupils));
    // The six sets are in the file now and the session gets one other set instead, so a count of 6
    // after the open proves that the file's sets replaced it and were not appended.
    session.RemoveAllResultSets();
    auto poll = std::make_unique<CPollSet>();
    CRecordSet* old = poll.get();
    session.AddResultSet(std::move(poll));
    JoinHandsets({5, 6});
    // Without a bound handset here, the null checks after the open would pass on their own.
    ASSERT_NE(pupils.GetStudent(0)->m_chip, nullptr) << "the handsets are bound to pupils";

    ASSERT_TRUE(OpenClassRecordFile(path, pupils)) << messages.join('|').toStdString();
    for (int i = 0; i < pupils.GetStudentCount(); ++i)
        EXPECT_EQ(pupils.GetStudent(i)->m_chip, nullptr) << i;
    ASSERT_EQ(session.GetResultSetCount(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_NE(session.GetResultSetAt(i), old);
    EXPECT_EQ(session.GetResultSet(), nullptr) << "no read set becomes the current one";
}

// --- the question before the class is given up ---

TEST_F(ClassRecordTest, AnUnchangedClassIsGivenUpWithoutAsking) {
    EXPECT_TRUE(pupils.SaveModified(true));
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(dialogs.isEmpty());
}

TEST_F(ClassRecordTest, SaveModifiedAsksNamesTheClassAndSavesWhereTheTeacherChooses) {
    struct Case {
        QString name;
        QString path;
        bool mayCancel;
        int answer;
        QString chosen; // empty: the dialog is cancelled
        bool result;
        bool saved;
    };
    // A Cancel, or a Yes followed by a cancelled file dialog, gives false and the class is kept. A
    // No gives true without a save. The two saving cases use different file names, so a file left
    // by the earlier one cannot satisfy the existence check of the later.
    const Case cases[] = {
        {"", "", true, IDCANCEL, "", false, false},
        {"Class 4b", "", false, IDNO, "", true, false},
        {"", "", true, IDYES, "", false, false},
        {"Class 4b", "", true, IDYES, "new.zcr", true, true},
        {"Class 4b", "old.zcr", false, IDYES, "again.zcr", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen.toStdString() + " " + std::to_string(c.answer));
        messages.clear();
        dialogs.clear();
        answers = {c.answer};
        chosenPath = c.chosen.isEmpty() ? QString() : Path(c.chosen);
        pupils.m_name = c.name;
        pupils.m_path = c.path.isEmpty() ? QString() : Path(c.path);
        pupils.SetChanged();
        EXPECT_EQ(pupils.SaveModified(c.mayCancel), c.result);
        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(messages[0],
                  QStringLiteral("Save changes to %1?").arg(c.name.isEmpty() ? "class register" : c.name));
        if (c.answer == IDYES) {
            ASSERT_EQ(dialogs.size(), 1);
            // The dialog starts at the class's path. In the fourth case the class has a name but
            // no path, and the offer is still Untitled.zcr, not the name.
            EXPECT_EQ(dialogs[0], c.path.isEmpty() ? QStringLiteral("Untitled.zcr") : Path(c.path));
        } else {
            EXPECT_TRUE(dialogs.isEmpty());
        }
        EXPECT_EQ(QFileInfo::exists(chosenPath), c.saved);
        // Only a save clears the flag: after No the result is true, but the class still counts as
        // changed.
        EXPECT_EQ(pupils.IsChanged(), !c.saved);
    }
}

} // namespace
