/*
 * Builds repeatable class and quiz data in memory for benchmarks, with no file or clock read.
 * MakeClassRecordFixture first rewrites the pupils, then encodes a small pool of pictures, then
 * builds the result sets one by one, passing each through Base for the shared fields before
 * handing it to the session. The pupils must come first, because most answers are stored under the
 * pupils' ids. Its varied values come from one seeded generator, so adding, dropping or reordering
 * a draw changes everything drawn after it. NameQuizClass and FillAnsweredQuiz are a lighter pair
 * that use plain arithmetic instead of random numbers.
 */
#pragma once
// A class record as a busy school year leaves it, for the results benchmarks: a class of pupils
// with names and handset addresses, and result sets of every kind (polls and quizzes of several
// questions, text, data and medal sets) that every pupil answered, each with a thumbnail.

#include "results/ChoiceSet.h"
#include "results/Class.h"
#include "results/DataSet.h"
#include "results/MedalSet.h"
#include "results/TextSet.h"
#include "session/Interactive.h"

#include <QBuffer>
#include <QDateTime>
#include <QImage>
#include <QPainter>
#include <QTimeZone>

#include <memory>
#include <random>

// The defaults give 200 sets of each of the five kinds; the 400 polls and quizzes alone hold 400 *
// 5 * 40 = 80,000 pupil entries.
struct ClassRecordFixtureOptions {
    // Must not exceed the class's GetStudentCount(), since the set loops look up GetStudent(p) for
    // each p below it.
    int pupils = 40;
    int sets = 1000;
    int questions = 5;
    // Must be above zero: it is the divisor for both the drawn answers and the quiz's right
    // option.
    int options = 4;
    unsigned seed = 11;
};

namespace class_record_fixture {

// A few different thumbnails, encoded once as the view's pictures are (JPEG, quality 80).
inline QByteArray ThumbnailJpeg(int variant) {
    QImage image(CRecordSet::kThumbnailWidth, CRecordSet::kThumbnailHeight, QImage::Format_RGB32);
    image.fill(QColor::fromHsv((variant * 47) % 360, 120, 230));
    QPainter painter(&image);
    // Six bars share a bottom edge at y = 82, whatever their height. For variant 1 and i = 2, (13
    // + 58) % 60 = 11, so the bar starts at 69 and is 13 high.
    for (int i = 0; i < 6; ++i)
        painter.fillRect(8 + i * 18, 80 - (variant * 13 + i * 29) % 60, 14, (variant * 13 + i * 29) % 60 + 2,
                         QColor::fromHsv((variant * 47 + i * 60) % 360, 200, 160));
    // Ends painting before the image is read for encoding.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 80);
    return bytes;
}

// Fills the fields common to every kind of set. The dates start from a fixed UTC instant and step
// by one hour per set, so they do not depend on when or where the benchmark runs. Kind and game
// type cycle separately: index 31 is "Lesson 32" with stored game type 1.
inline void Base(CRecordSet& set, int index, const QByteArray& jpeg, int pupils) {
    set.m_name = QStringLiteral("Lesson %1").arg(index + 1);
    set.m_created = QDateTime::fromSecsSinceEpoch(1700000000LL + index * 3600LL, QTimeZone::utc());
    set.m_wallKind = WizardKindAt(index % kWizardKindCount);
    set.m_gameType = GameTypeFromStored(index % 30);
    set.m_pupilCount = pupils;
    set.m_pictureJpeg = jpeg;
    set.m_picturePresent = 1;
}

} // namespace class_record_fixture

// Fills the class and the session (whose sets are replaced). Set i is a poll, a quiz, a text, a
// data or a medal set in turn.
inline void MakeClassRecordFixture(CClass& list, CInteractive& session,
                                   const ClassRecordFixtureOptions& options = {}) {
    using namespace class_record_fixture;
    std::mt19937 random(options.seed);
    session.RemoveAllResultSets();
    // Walks the whole class, not just the pupils in use, so that names, codes and addresses left
    // from earlier contents are cleared beyond options.pupils.
    for (int p = 0; p < list.GetStudentCount(); ++p) {
        CStudent* pupil = list.GetStudent(p);
        const bool used = p < options.pupils;
        pupil->m_forename = used ? QStringLiteral("Pupil%1").arg(p + 1) : QString();
        // Draws only for pupils in use, so changing their number also shifts the random values of
        // all the sets.
        pupil->m_surname = used ? QStringLiteral("Surname%1").arg(random() % 1000) : QString();
        pupil->m_code = used ? QString::number(1000 + p) : QString();
        pupil->m_displayName = pupil->m_forename;
        pupil->m_handsetAddress = used ? uint32_t(0x100000 + p * 7) : 0;
        pupil->m_empty = used ? 0 : 1;
    }
    QList<QByteArray> thumbnails;
    for (int v = 0; v < 8; ++v)
        thumbnails << ThumbnailJpeg(v);

    for (int s = 0; s < options.sets; ++s) {
        // Eight pictures against five kinds: the pairing repeats only after 40 sets, so each kind
        // meets each picture.
        const QByteArray& jpeg = thumbnails[s % thumbnails.size()];
        switch (s % 5) {
        case 0:
        case 1: {
            std::unique_ptr<CChoiceSet> set;
            if (s % 5 == 0)
                set = std::make_unique<CPollSet>();
            else
                set = std::make_unique<CQuestionSet>();
            Base(*set, s, jpeg, options.pupils);
            for (int q = 0; q < options.questions; ++q) {
                auto record = std::make_unique<CRecord>();
                record->m_handsetCount = options.pupils;
                record->m_optionCount = options.options;
                record->m_question = QStringLiteral("Question %1 of lesson %2").arg(q + 1).arg(s + 1);
                for (int o = 0; o < options.options; ++o)
                    record->m_options << QStringLiteral("Answer %1").arg(o + 1);
                // A poll has no right answer and gets -1, for which value() below yields an empty
                // text instead of failing. A quiz with four options and five questions gets 0, 1,
                // 2, 3, 0.
                record->m_correctIndex = s % 5 == 1 ? q % options.options : -1;
                record->m_correctText = record->m_options.value(record->m_correctIndex);
                record->m_reserved = -1;
                for (int p = 0; p < options.pupils; ++p) {
                    // Entries are keyed by the pupil's m_id, not by the position p.
                    CRecordEntry& entry = record->GetEntry(list.GetStudent(p)->m_id);
                    entry.m_answerIndex = int(random() % uint32_t(options.options));
                    entry.m_answerText = record->m_options.value(entry.m_answerIndex);
                    entry.m_chipPosition = -1;
                    // Between 500 and 20499.
                    entry.m_responseTime = 500 + random() % 20000;
                }
                set->AppendRecord(std::move(record));
            }
            session.AddResultSet(std::move(set));
            break;
        }
        case 2: {
            auto set = std::make_unique<CTextSet>();
            Base(*set, s, jpeg, options.pupils);
            for (int p = 0; p < options.pupils; ++p)
                set->Answers()[list.GetStudent(p)->m_id] =
                    QStringList{QStringLiteral("word%1").arg(random() % 500),
                                QStringLiteral("word%1").arg(random() % 500)};
            // Matches the two words in each pupil's list above.
            set->m_longest = 2;
            session.AddResultSet(std::move(set));
            break;
        }
        case 3: {
            auto set = std::make_unique<CDataSet>();
            Base(*set, s, jpeg, options.pupils);
            set->m_kind = CDataSet::Score;
            set->m_maximum = 10;
            // Eleven options, "0" to "10", matching m_maximum and the range of the random() % 11
            // answers below.
            for (int i = 0; i <= 10; ++i)
                set->m_options << QString::number(i);
            for (int p = 0; p < options.pupils; ++p)
                set->Answers().insert(list.GetStudent(p)->m_id, QString::number(random() % 11));
            // Data sets enter the session through their own call, unlike the other kinds.
            session.AddDataQuestion(std::move(set));
            break;
        }
        default: {
            auto set = std::make_unique<CMedalSet>();
            Base(*set, s, jpeg, options.pupils);
            set->m_itemCount = options.questions;
            // The names must be filled before the pupils' loop, which copies m_itemNames[i] into
            // each medal.
            for (int i = 0; i < options.questions; ++i) {
                set->m_itemNames << QStringLiteral("item %1").arg(i + 1);
                set->m_answerNames << QStringLiteral("answer %1").arg(i + 1);
            }
            for (int p = 0; p < options.pupils; ++p) {
                CMedalEntry& entry = set->GetEntries()[list.GetStudent(p)->m_id];
                for (int i = 0; i < options.questions; ++i) {
                    // Each pupil gets one medal per item. The elapsed value is drawn first, then a
                    // second draw puts about three medals in four into m_first and the rest into
                    // m_second.
                    CMedal medal;
                    medal.m_kind = i;
                    medal.m_elapsed = int32_t(1000 + random() % 9000);
                    medal.m_text = set->m_itemNames[i];
                    (random() % 4 ? entry.m_first : entry.m_second).append(medal);
                }
            }
            session.AddResultSet(std::move(set));
            break;
        }
        }
    }
    list.SetChanged();
}

// A class for the analysis benchmarks: pupils 1..count named "Pupil<n>" of seven families, with
// codes from 1000 when asked, their display names made and the listed order rebuilt.
inline void NameQuizClass(CClass& pupils, int count, bool withCodes) {
    // The class must hold at least count pupils; those beyond it keep their names.
    for (int i = 0; i < count; ++i) {
        pupils.GetStudent(i)->SetForename(QStringLiteral("Pupil%1").arg(i + 1));
        pupils.GetStudent(i)->SetSurname(QStringLiteral("Family%1").arg(i % 7));
        if (withCodes)
            pupils.GetStudent(i)->SetCode(QString::number(1000 + i));
    }
    pupils.UpdateAllDisplayNames();
    pupils.RebuildListed();
}

// A quiz of the questions that the first pupils answered, each in his own time; about one answer in
// five is missing, and the right option moves along the questions.
inline void FillAnsweredQuiz(CQuestionSet& quiz, int questions, int options, int pupils) {
    for (int q = 0; q < questions; ++q) {
        auto record = std::make_unique<CRecord>();
        record->m_question = QStringLiteral("Question number %1 of the quiz").arg(q + 1);
        record->m_optionCount = options;
        for (int o = 0; o < options; ++o)
            record->m_options << QStringLiteral("Answer %1").arg(o + 1);
        record->m_correctIndex = q % options;
        for (int p = 0; p < pupils; ++p) {
            // Here the key is the loop index itself, not a pupil's m_id as in
            // MakeClassRecordFixture.
            CRecordEntry& entry = record->GetEntry(p);
            // Yields -1 (no answer) up to options - 1. With four options the modulus is 5, so the
            // q term drops out: pupil 1 picks 3 % 5 - 1 = 2 in each question, and pupils 0, 5 and
            // 10 answer none. Other option counts change the share of missing answers to about one
            // in options + 1.
            entry.m_answerIndex = (p * 3 + q * 5) % (options + 1) - 1;
            // Pupil 2 on question index 3 gets 900 + 74 + 33 = 1007; a missing answer carries
            // kNoTime instead of a number that would look like a real time.
            entry.m_responseTime =
                entry.m_answerIndex >= 0 ? uint32_t(900 + 37 * p + 11 * q) : CRecordEntry::kNoTime;
        }
        quiz.AppendRecord(std::move(record));
    }
}
