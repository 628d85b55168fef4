/*
 * Builds fixed, repeatable data for tests that write and read class records, and a fixture that
 * joins a class, a session and a recording receiver. The builders work upwards: questions go into
 * result sets, and finished sets are moved into the session, which owns them from then on. The
 * fixture replaces message boxes and file dialogs with handlers that note what was asked and
 * answer from its fields, so a test sets those fields before the call that would ask. Times and
 * texts are constants, so that repeated runs start from the same data.
 */
#pragma once
// What the class-record tests share: a class with its session and a receiver whose handsets bind
// to pupils, a record holding every kind of result set, the bytes of a whole record, and stored
// strings built by hand.

#include "document/Archive.h"
#include "platform/framework/FileDialog.h"
#include "platform/framework/MessageBox.h"
#include "results/ChoiceSet.h"
#include "results/Class.h"
#include "results/ClassRecordFile.h"
#include "results/DataSet.h"
#include "results/MedalSet.h"
#include "results/TextSet.h"
#include "services/TextHelpers.h"
#include "session/Chip.h"
#include "session/Interactive.h"
#include "support/RecordingDriver.h"
#include "support/SessionServices.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

// A stored UTF-16 string of the archive: FF FE FF, the length (one byte below 255), the text.
inline QByteArray StoredText(const QString& text) {
    // "A" gives FF FE FF 01 41 00: the length counts UTF-16 units, not bytes, and each unit is
    // stored low byte first. The text must be shorter than 255 units, as the longer length form is
    // not produced.
    QByteArray bytes("\xFF\xFE\xFF", 3);
    bytes.append(char(text.size()));
    for (QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

// The bytes of the class and its session's sets as the record writes them.
inline QByteArray RecordBytes(CClass& list, const CInteractive* session) {
    QByteArray bytes;
    CArchive ar(&bytes);
    WriteClassRecord(ar, list, session);
    // The result is taken before the archive is destroyed, so bytes still buffered in it would be
    // missing without this flush.
    ar.Flush();
    return bytes;
}

// A 120 x 90 thumbnail in one colour with a stripe, so that it is no plain block.
inline QImage Thumbnail(QColor colour) {
    QImage image(CRecordSet::kThumbnailWidth, CRecordSet::kThumbnailHeight, QImage::Format_RGB32);
    // A new QImage has undefined pixels, so the fill must come before the stripe is painted.
    image.fill(colour);
    QPainter painter(&image);
    painter.fillRect(10, 20, 60, 15, Qt::white);
    return image;
}

// Replaces the picture and empties its JPEG bytes together, so that no encoded form of an earlier
// picture stays beside the new one.
inline void GiveThumbnail(CRecordSet& set, QColor colour) {
    set.m_picture = Thumbnail(colour);
    set.m_pictureJpeg.clear();
    set.m_picturePresent = 1;
}

inline void FillBase(CRecordSet& set, const QString& name, int64_t created) {
    set.m_name = name;
    // Set in UTC so that the machine's time zone plays no part.
    set.m_created = QDateTime::fromSecsSinceEpoch(created, QTimeZone::utc());
    set.m_confidential = 0;
    set.m_wallKind = WizardKind::WordSearch;
    set.m_gameType = GameType::JoypadGrab;
    set.m_pupilCount = 4;
}

// Makes one question with numbered options and the given answers, each a pair of pupil and option
// index. Indexes start at 0 but the option texts at 1: for "Paris" with correct = 2 the right text
// is "Paris option 3". A correct index of -1 means that no option is right and leaves the text
// empty.
inline std::unique_ptr<CRecord> Question(const QString& text, int options, int correct,
                                         std::initializer_list<std::pair<int, int>> answers) {
    auto record = std::make_unique<CRecord>();
    record->m_handsetCount = 4;
    record->m_optionCount = options;
    record->m_question = text;
    for (int o = 0; o < options; ++o)
        record->m_options << QStringLiteral("%1 option %2").arg(text).arg(o + 1);
    record->m_correctIndex = correct;
    record->m_correctText = correct >= 0 ? record->m_options.value(correct) : QString();
    record->m_reserved = -1;
    for (const auto& [pupil, answer] : answers) {
        CRecordEntry& entry = record->GetEntry(pupil);
        entry.m_answerIndex = answer;
        // An index of -1 is out of range, for which value() returns an empty string, so an
        // unanswered entry has no text.
        entry.m_answerText = record->m_options.value(answer);
        // Spreads the positions over -1, 0 and 1: pupils 0 to 3 get -1, 0, 1, -1. The times differ
        // as well, 1400 for pupil 2, so that swapped entries would show.
        entry.m_chipPosition = pupil % 3 - 1;
        entry.m_responseTime = answer < 0 ? CRecordEntry::kNoTime : uint32_t(1200 + 100 * pupil);
    }
    return record;
}

// A session with a poll, a link set, a quiz, a text set, a data set and a medal table; all with
// answers, most with thumbnails.
inline void AddEverySetKind(CInteractive& session) {
    auto poll = std::make_unique<CPollSet>();
    FillBase(*poll, QStringLiteral("Favourite fruit"), 1700000000);
    GiveThumbnail(*poll, Qt::darkGreen);
    poll->AppendRecord(Question(QStringLiteral("Fruit"), 3, -1, {{0, 1}, {1, 2}, {3, 0}}));
    poll->AppendRecord(Question(QStringLiteral("Colour"), 2, -1, {{0, 0}, {2, -1}}));
    session.AddResultSet(std::move(poll));

    auto link = std::make_unique<CLinkSet>();
    FillBase(*link, QStringLiteral("Match the capitals"), 1700000100);
    link->AppendRecord(Question(QStringLiteral("Paris"), 4, 2, {{0, 2}, {1, 3}}));
    session.AddResultSet(std::move(link));

    auto quiz = std::make_unique<CQuestionSet>();
    // The euro sign lies outside Latin-1, so a name stored with one byte per character would not
    // survive.
    FillBase(*quiz, QStringLiteral("Times tables \u00e4\u00df\u20ac"), 1700000200);
    quiz->m_confidential = 1;
    GiveThumbnail(*quiz, Qt::blue);
    // Question q has option q as its right answer. Pupil 0 is therefore right each time, pupil 1
    // only in the first question, pupil 2 never, and pupil 3 does not answer.
    for (int q = 0; q < 3; ++q)
        quiz->AppendRecord(
            Question(QStringLiteral("%1 x 7").arg(q + 2), 4, q, {{0, q}, {1, 0}, {2, 3}, {3, -1}}));
    session.AddResultSet(std::move(quiz));

    auto texts = std::make_unique<CTextSet>();
    FillBase(*texts, QStringLiteral("Words"), 1700000300);
    GiveThumbnail(*texts, Qt::red);
    texts->Answers()[0] = QStringList{QStringLiteral("apple"), QStringLiteral("pear")};
    texts->Answers()[2] = QStringList{QStringLiteral("\u00e9t\u00e9")};
    // Set by hand to match the longest list above, two words; change both together.
    texts->m_longest = 2;
    session.AddResultSet(std::move(texts));

    auto data = std::make_unique<CDataSet>();
    FillBase(*data, QStringLiteral("Score out of ten"), 1700000400);
    data->m_lock = 1;
    data->m_kind = CDataSet::Score;
    data->m_maximum = 10;
    // Eleven options, since the scores run from 0 up to and including m_maximum.
    for (int i = 0; i <= 10; ++i)
        data->m_options << QString::number(i);
    data->Answers().insert(0, QStringLiteral("7"));
    data->Answers().insert(3, QStringLiteral("10"));
    session.AddDataQuestion(std::move(data));

    auto medals = std::make_unique<CMedalSet>();
    FillBase(*medals, QStringLiteral("Answers"), 1700000500);
    GiveThumbnail(*medals, Qt::yellow);
    medals->m_itemCount = 2;
    // The totals must agree with the entries below: two and one medals in m_first make 3, and the
    // single one in m_second makes 1.
    medals->m_firstTotal = 3;
    medals->m_secondTotal = 1;
    medals->m_itemNames = QStringList{QStringLiteral("cat"), QStringLiteral("dog")};
    medals->m_answerNames = QStringList{QStringLiteral("Katze"), QStringLiteral("Hund")};
    CMedalEntry& first = medals->GetEntries()[0];
    first.m_unanswered = 1;
    first.m_first = {CMedal{1500, 0, QStringLiteral("cat")}, CMedal{900, 1, QStringLiteral("dog")}};
    first.m_second = {CMedal{2000, 1, QStringLiteral("hound")}};
    CMedalEntry& second = medals->GetEntries()[2];
    second.m_unanswered = 2;
    second.m_first = {CMedal{3100, 0, QStringLiteral("cat")}};
    session.AddResultSet(std::move(medals));
}

// Pupils with names, codes and addresses, and the register's settings and options.
inline void NamePupils(CClass& list, CInteractive& session) {
    // The third pupil has no code and the fourth no names, so empty fields are covered. The class
    // must already hold at least four pupils, as the pointers are used unchecked.
    const char* const names[][3] = {
        {"Anna", "Berg", "A1"}, {"Ben", "Cole", "B2"}, {"Cara", "Dunn", ""}, {"", "", "D4"}};
    for (int i = 0; i < 4; ++i) {
        CStudent* pupil = list.GetStudent(i);
        pupil->m_forename = QString::fromUtf8(names[i][0]);
        pupil->m_surname = QString::fromUtf8(names[i][1]);
        pupil->m_code = QString::fromUtf8(names[i][2]);
        pupil->m_displayName = pupil->m_forename;
        pupil->m_handsetAddress = uint32_t(0x0A0B0C + i);
        pupil->m_empty = 0;
    }
    list.m_forenameLock = 1;
    list.m_surnameLock = 0;
    list.m_codeLock = 0;
    list.m_nameStyle = 4;
    session.SetSecondRegisterOption(true);
    session.SetIdentifyByCode(true);
}

// A class and its session with a receiver through which handsets join, as the application has.
class ClassRecordTest : public ::testing::Test {
protected:
    // A failed assertion here skips the test body, but TearDown still runs.
    void SetUp() override {
        ASSERT_EQ(driver.Initialise(&session), 1);
        session.SetCurrentReceiver(&driver);
        SetMessageBoxHandler([this](const QString& text, UINT) {
            messages << text;
            // Answers are used up in order; once the list is empty, each further box is answered
            // with OK.
            return answers.isEmpty() ? IDOK : answers.takeFirst();
        });
        CFileDialog::SetHandler([this](CFileDialog& dialog) {
            dialogs << dialog.GetInitialFileName();
            // An empty chosenPath stands for a cancelled dialog. The suggested file name is noted
            // in either case.
            if (chosenPath.isEmpty())
                return false;
            dialog.SetChosenPath(chosenPath);
            return true;
        });
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override {
        // Both handlers hold a pointer to this fixture and would outlive it if they were left
        // installed.
        SetMessageBoxHandler({});
        CFileDialog::SetHandler({});
        // The driver is declared after the session and so destroyed before it; the session must
        // not keep pointing to it.
        session.SetCurrentReceiver(nullptr);
        session.RemoveAllChips();
        session.RemoveAllResultSets();
    }
    // Handsets join and are bound to the first vacant pupils.
    void JoinHandsets(std::initializer_list<int> ids) {
        // A failed assertion leaves only this helper; the calling test goes on unless it checks
        // for failure itself.
        for (int id : ids)
            ASSERT_NE(session.ConnectHandset(id, -1, true, uint32_t(0x100 + id)), nullptr) << id;
    }
    QString Path(const QString& name) const { return dir.path() + '/' + name; }

    // Declared first, so the services are there before the class and session are built and until
    // after they are destroyed.
    SessionServices services{{{138, QStringLiteral("Unknown version")},
                              {139, QStringLiteral("Cannot read")},
                              {140, QStringLiteral("Cannot create")},
                              {147, QStringLiteral("Untitled")},
                              {149, QStringLiteral("Save changes to %1?")},
                              {1753, QStringLiteral("Class Register")}}};
    CClass pupils;
    // Takes the class in its constructor, so pupils has to be declared before it.
    CInteractive session{pupils};
    CRecordingDriver driver;
    QTemporaryDir dir;
    QStringList messages;
    QList<int> answers;
    QStringList dialogs;
    QString chosenPath;
};
