// The class list with a real session: handsets join through a receiver and are bound to pupils by
// the class; the register's operations (addresses, display names, sorting, deleting, importing,
// unbinding, starting afresh) then work on those pupils and the session's result sets.

#include "results/ChoiceSet.h"
#include "results/Class.h"
#include "results/DataSet.h"
#include "results/MedalSet.h"
#include "results/RecordSet.h"
#include "results/ResultsHost.h"
#include "results/Student.h"
#include "results/TextSet.h"
#include "session/Chip.h"
#include "session/Interactive.h"
#include "session/SessionHost.h"
#include "support/FakeClock.h"
#include "support/RecordingDriver.h"
#include "support/SessionServices.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>

namespace {

// A receiver that also counts its activations with time-out.
class ActivationDriver : public CRecordingDriver {
public:
    void ActivateReceiversWithTimeout() override { ++activations; }
    int activations = 0;
};

class StatusHost : public CSessionHost {
public:
    void ShowSetupProgress(int, int, const QString&) override {}
    void HideSetupProgress(const QString&) override {}
    void SetStatusMessage(const QString& text, int) override { status << text; }
    QStringList status;
};

class NoticeHost : public CResultsHost {
public:
    void OnRegisterListChanged() override { ++notices; }
    int notices = 0;
};

// A set kind that keeps its answers to itself: it is only asked pupil by pupil.
class AnsweringSet : public CRecordSet {
public:
    bool HasAnswerFrom(int pupil) override { return pupils.count(pupil) != 0; }
    std::set<int> pupils;
};

class ClassList : public ::testing::Test {
protected:
    void SetUp() override {
        session.SetHost(&host);
        ASSERT_EQ(driver.Initialise(&session), 1);
        session.SetCurrentReceiver(&driver);
    }
    void TearDown() override {
        session.SetCurrentReceiver(nullptr);
        session.RemoveAllChips();
        session.RemoveAllResultSets();
    }
    // A handset joins through the receiver and the class binds it to a pupil.
    CChip* Join(int handset, uint32_t address) {
        CChip* chip = session.ConnectHandset(handset, -1, true, address);
        EXPECT_NE(chip, nullptr) << handset;
        return chip;
    }
    QList<int> FirstIds(int count) const {
        QList<int> ids;
        for (int i = 0; i < count; ++i)
            ids << pupils.GetStudent(i)->m_id;
        return ids;
    }
    // Gives every pupil but the last `vacant` ones a code.
    void FillAllBut(int vacant) {
        for (int i = 0; i < pupils.GetStudentCount() - vacant; ++i)
            pupils.GetStudent(i)->SetCode(QStringLiteral("C%1").arg(i));
    }

    FakeClock clock;
    SessionServices services{{1018, QStringLiteral("Handsets")}};
    StatusHost host;
    ActivationDriver driver;
    CClass pupils;
    CInteractive session{pupils};
};

TEST_F(ClassList, AddressTextsAreFourHexPartsOfAtMostTwoDigits) {
    const uint32_t kept = 0x11223344;
    const struct {
        const char* text;
        bool accepted;
        uint32_t address;
    } cases[] = {
        {"0a.1B.ff.3", true, 0x0A1BFF03u},
        {"  0a.1B.ff.3 ", true, 0x0A1BFF03u},
        {"", true, 0},
        {"   ", true, 0},
        {"...", true, 0},
        {"0a.1B.ff", false, kept},
        {"0a.1B.ff.3.4", false, kept},
        {"0a.1B.fff.3", false, kept},
        {"0a.1g.ff.3", false, kept},
        {"0a 1B ff 3", false, kept},
        {"0x.1.2.3", false, kept},
    };
    CStudent* pupil = pupils.GetStudent(4);
    for (const auto& c : cases) {
        pupil->m_handsetAddress = kept;
        EXPECT_EQ(pupil->SetAddressFromText(QString::fromLatin1(c.text)), c.accepted) << c.text;
        EXPECT_EQ(pupil->m_handsetAddress, c.address) << c.text;
    }
    // The parts come out most significant first.
    ASSERT_TRUE(pupil->SetAddressFromText(QStringLiteral("0a.1B.ff.3")));
    const uint32_t a = pupil->m_handsetAddress;
    EXPECT_EQ((QList<int>{int(a >> 24), int((a >> 16) & 0xFF), int((a >> 8) & 0xFF), int(a & 0xFF)}),
              (QList<int>{10, 27, 255, 3}));

    // A bound handset gives the address: no text replaces it.
    CChip* chip = Join(12, 0x01020304);
    CStudent* bound = chip->m_student;
    ASSERT_NE(bound, nullptr);
    EXPECT_FALSE(bound->SetAddressFromText(QStringLiteral("0a.1B.ff.3")));
    EXPECT_FALSE(bound->SetAddressFromText(QString()));
    EXPECT_EQ(bound->m_handsetAddress, 0x01020304u);
}

TEST_F(ClassList, DisplayNamesFollowTheNameStyle) {
    // Two Annas are told apart by their surnames' initials; Ben needs no initial.
    const QStringList forenames = {"Anna", "Anna", "Ben"}, surnames = {"Berg", "Cole", "Dale"};
    for (int i = 0; i < 3; ++i) {
        pupils.GetStudent(i)->SetForename(forenames[i]);
        pupils.GetStudent(i)->SetSurname(surnames[i]);
    }
    pupils.ClearChanged();
    pupils.UpdateAllDisplayNames();
    EXPECT_EQ(pupils.GetStudent(0)->GetDisplayName(), "Anna B");
    EXPECT_EQ(pupils.GetStudent(1)->GetDisplayName(), "Anna C");
    EXPECT_EQ(pupils.GetStudent(2)->GetDisplayName(), "Ben");
    EXPECT_TRUE(pupils.IsChanged());
    // The keypad key follows the new name.
    pupils.GetStudent(2)->ClearSurname();
    pupils.GetStudent(2)->SetForename(QStringLiteral("Cy"));
    pupils.GetStudent(2)->UpdateDisplayName(2);
    EXPECT_EQ(pupils.GetStudent(2)->GetDisplayName(), "Cy");
    EXPECT_TRUE(pupils.GetStudent(2)->KeypadKeyStartsWith(QStringLiteral("29")));

    const struct {
        int style;
        const char* forename;
        const char* surname;
        const char* name;
    } cases[] = {
        {1, "Mary Ann", "Smith", "MA Smith"},       {1, "", "Smith", "Smith"},
        {2, "Mary Ann", "Smith", "Mary Ann"},       {2, "", "Smith", ""},
        {3, "Mary Ann", "Smith", "Mary Ann Smith"}, {3, "", "Smith", "Smith"},
        {4, "Mary Ann", "Smith", "Mary Ann"},       {5, "Mary Ann", "Smith", "Smith"},
    };
    CStudent* pupil = pupils.GetStudent(10);
    for (const auto& c : cases) {
        pupil->SetForename(QString::fromLatin1(c.forename));
        pupil->SetSurname(QString::fromLatin1(c.surname));
        pupil->m_displayName = QStringLiteral("typed");
        pupil->UpdateDisplayName(c.style);
        EXPECT_EQ(pupil->GetDisplayName(), QString::fromLatin1(c.name)) << c.style << c.forename;
    }
    // Style 0 keeps the typed name, also for the whole class.
    pupil->m_displayName = QStringLiteral("typed");
    pupil->UpdateDisplayName(0);
    pupils.m_nameStyle = 0;
    pupils.UpdateAllDisplayNames();
    EXPECT_EQ(pupil->GetDisplayName(), "typed");
}

TEST_F(ClassList, SortingPutsNamedPupilsFirstThenHandsetsThenVacantSlots) {
    // Slots: 0 handset, 1 Cara, 2 handset, 3 vacant, 4 Dan, 5... vacant.
    pupils.GetStudent(1)->SetForename(QStringLiteral("Cara"));
    pupils.GetStudent(4)->SetForename(QStringLiteral("Dan"));
    CChip* first = Join(5, 0);
    CChip* second = Join(6, 0);
    ASSERT_EQ(first->m_student, pupils.GetStudent(0));
    ASSERT_EQ(second->m_student, pupils.GetStudent(2));
    pupils.ClearChanged();

    pupils.SortPupils();
    EXPECT_EQ(FirstIds(7), (QList<int>{1, 4, 0, 2, 3, 5, 6}));
    EXPECT_EQ(pupils.GetStudentCount(), CClass::kPupilSlots);
    EXPECT_EQ(first->m_student, pupils.GetStudent(2));
    EXPECT_EQ(second->m_student, pupils.GetStudent(3));
    EXPECT_TRUE(pupils.IsChanged());
    // Sorted already: nothing moves.
    pupils.SortPupils();
    EXPECT_EQ(FirstIds(7), (QList<int>{1, 4, 0, 2, 3, 5, 6}));
}

TEST_F(ClassList, DeletingAPupilAppendsOneWithAnIdNoSetHasSeen) {
    pupils.DeletePupil(3);
    EXPECT_EQ(pupils.GetStudentCount(), CClass::kPupilSlots);
    EXPECT_EQ(FirstIds(5), (QList<int>{0, 1, 2, 4, 5}));
    EXPECT_EQ(pupils.GetStudent(499)->m_id, 500);

    // Pupil 500 answers a quiz question, then is deleted: the class's ids end at 499 again, but
    // the new pupil must not take over 500's answers.
    auto ownedQuiz = std::make_unique<CQuestionSet>(QStringLiteral("Quiz"));
    auto* quiz = ownedQuiz.get();
    auto record = std::make_unique<CRecord>();
    record->GetEntry(500).m_answerIndex = 2;
    record->GetEntry(12).m_answerIndex = 1;
    quiz->AppendRecord(std::move(record));
    session.AddResultSet(std::move(ownedQuiz));
    pupils.DeletePupil(499);
    EXPECT_EQ(pupils.GetStudent(499)->m_id, 501);
    EXPECT_FALSE(quiz->HasAnswerFrom(501));

    // So do the ids of a text set's answers, even where no answer is left at the highest.
    auto texts = std::make_unique<CTextSet>(QStringLiteral("Words"));
    texts->AddText(520, QStringLiteral("apple"));
    texts->GetTexts(530);
    session.AddResultSet(std::move(texts));
    pupils.DeletePupil(5);
    EXPECT_EQ(pupils.GetStudent(499)->m_id, 531);

    // A data set's answers, a medal table's entries and a set that is only asked pupil by pupil
    // count too.
    auto data = std::make_unique<CDataSet>(QStringLiteral("Heights"));
    data->Answers()[640] = QStringLiteral("1.52");
    session.AddResultSet(std::move(data));
    auto medals = std::make_unique<CMedalSet>(QStringLiteral("Medals"));
    medals->GetEntry(650);
    session.AddResultSet(std::move(medals));
    auto asked = std::make_unique<AnsweringSet>();
    asked->pupils = {651, 652};
    session.AddResultSet(std::move(asked));
    pupils.DeletePupil(0);
    EXPECT_EQ(pupils.GetStudent(499)->m_id, 653);
    EXPECT_EQ(FirstIds(5), (QList<int>{1, 2, 4, 5, 7}));
    EXPECT_EQ(pupils.GetStudentCount(), CClass::kPupilSlots);
}

TEST_F(ClassList, ADeletedPupilsHandsetGoesToTheFirstVacantPupil) {
    CChip* chip = Join(9, 0x0A0B0C);
    CStudent* eve = chip->m_student;
    ASSERT_EQ(eve, pupils.GetStudent(0));
    eve->SetForename(QStringLiteral("Eve"));
    pupils.GetStudent(1)->SetForename(QStringLiteral("Fay"));
    pupils.DeletePupil(0);
    ASSERT_NE(chip->m_student, nullptr);
    EXPECT_EQ(chip->m_student->m_id, 2);
    EXPECT_EQ(chip->m_student->m_chip, chip);
    EXPECT_EQ(chip->m_student->m_handsetAddress, 0x0A0B0Cu);
    // Out of range: nothing happens.
    pupils.DeletePupil(-1);
    pupils.DeletePupil(CClass::kPupilSlots);
    EXPECT_EQ(pupils.GetStudentCount(), CClass::kPupilSlots);
}

TEST_F(ClassList, ImportingFillsVacantPupilsAndReportsEveryOtherLine) {
    FillAllBut(2);
    CClass::ImportReport report;
    ASSERT_TRUE(pupils.ImportNameList(QStringLiteral("Ann\tBerg\nBob\tCole\nCid\tDahl\nDee\tEck\nEva\tFox\n"),
                                      0, 1, -1, false, &report));
    EXPECT_EQ(report.filled, (QList<int>{0, 1}));
    EXPECT_EQ(report.unplaced, (QList<int>{2, 3, 4}));
    EXPECT_EQ(pupils.GetStudent(498)->GetForenameSurname(), "Ann Berg");
    EXPECT_EQ(pupils.GetStudent(499)->GetForenameSurname(), "Bob Cole");
    EXPECT_EQ(pupils.GetStudent(499)->GetDisplayName(), "Bob");
    EXPECT_EQ(pupils.FindVacant(), nullptr);
}

TEST_F(ClassList, ImportingSkipsTheHeaderStripsQuotesAndReportsEmptyLines) {
    CClass::ImportReport report;
    ASSERT_TRUE(pupils.ImportNameList(QStringLiteral("First\tCode\n\"Ann\"\t A1 \nBen\n\t\nCid\tC3\n"), 0, -1,
                                      1, true, &report));
    EXPECT_EQ(report.filled, (QList<int>{1, 2, 4}));
    EXPECT_EQ(report.unplaced, (QList<int>{3}));
    EXPECT_EQ(pupils.GetStudent(0)->GetForename(), "Ann");
    EXPECT_EQ(pupils.GetStudent(0)->GetCode(), "A1");
    EXPECT_EQ(pupils.GetStudent(1)->GetForename(), "Ben");
    EXPECT_TRUE(pupils.GetStudent(1)->IsCodeEmpty());
    // The empty line left its pupil vacant for the next one.
    EXPECT_EQ(pupils.GetStudent(2)->GetForename(), "Cid");
    EXPECT_TRUE(pupils.GetStudent(3)->IsVacant());

    // No line, or a first line without a column.
    EXPECT_FALSE(pupils.ImportNameList(QString(), 0, 1, 2, false, &report));
    EXPECT_FALSE(pupils.ImportNameList(QStringLiteral("\n"), 0, 1, 2, false, &report));
    EXPECT_TRUE(report.filled.isEmpty());
}

TEST_F(ClassList, ResolvingDuplicatesNeverGivesASecondHandsetToAPupil) {
    // Two handsets announce the same address; the first belongs to Ann.
    CChip* anns = Join(1, 0x00ABCDEF);
    CStudent* ann = anns->m_student;
    ann->SetForename(QStringLiteral("Ann"));
    CChip* twin = Join(2, 0x00ABCDEF);
    CStudent* holder = twin->m_student;
    ASSERT_NE(holder, ann);
    // A third handset joined an empty slot, though Cid last used its address.
    CStudent* cid = pupils.GetStudent(10);
    cid->SetForename(QStringLiteral("Cid"));
    ASSERT_TRUE(cid->SetAddressFromText(QStringLiteral("0.0.0.c")));
    CChip* cids = Join(3, 0x0C);
    CStudent* empty = cids->m_student;
    ASSERT_NE(empty, cid);

    // Switched off, nothing is resolved; switched on, Cid's handset goes to Cid.
    session.SetSecondRegisterOption(true);
    session.ToggleSecondRegisterOption();
    EXPECT_EQ(cids->m_student, empty);
    session.ToggleSecondRegisterOption();
    EXPECT_TRUE(session.GetSecondRegisterOption());
    EXPECT_EQ(cids->m_student, cid);
    EXPECT_EQ(cid->m_chip, cids);
    EXPECT_EQ(empty->m_chip, nullptr);
    EXPECT_TRUE(empty->IsVacant());
    // Ann keeps her own handset; the twin stays where it joined.
    EXPECT_EQ(ann->m_chip, anns);
    EXPECT_EQ(anns->m_student, ann);
    EXPECT_EQ(twin->m_student, holder);
    EXPECT_EQ(holder->m_chip, twin);
}

TEST_F(ClassList, UnbindingFreesEveryPupilAndTheHandsetsJoinAfresh) {
    Join(4, 0x0101);
    Join(8, 0x0202);
    host.status.clear();
    pupils.UnbindAll();
    for (int i = 0; i < pupils.GetStudentCount(); ++i) {
        EXPECT_EQ(pupils.GetStudent(i)->m_chip, nullptr) << i;
    }
    EXPECT_EQ(session.GetChipCount(), 0);
    EXPECT_EQ(driver.activations, 1);
    ASSERT_FALSE(host.status.isEmpty());
    EXPECT_TRUE(host.status.last().contains(QStringLiteral("  0") + QChar(0x00D7)))
        << host.status.last().toStdString();
    // The handsets join again into the first vacant pupils.
    EXPECT_EQ(Join(8, 0x0202)->m_student, pupils.GetStudent(0));
    // Not without a receiver.
    CChip stray(20, 0);
    session.SetCurrentReceiver(nullptr);
    EXPECT_EQ(pupils.BindHandset(&stray), nullptr);
    EXPECT_EQ(stray.m_student, nullptr);
}

TEST_F(ClassList, RecreatingBindsTheSessionsHandsetsInOrderAndDropsTheSets) {
    Join(7, 0);
    Join(3, 0);
    pupils.GetStudent(5)->SetForename(QStringLiteral("Gus"));
    pupils.DeletePupil(1);
    session.AddResultSet(std::make_unique<CTextSet>(QStringLiteral("Words")));
    pupils.RebuildListed();
    pupils.RecreatePupils();
    EXPECT_EQ(pupils.GetStudentCount(), CClass::kPupilSlots);
    EXPECT_EQ(FirstIds(3), (QList<int>{0, 1, 2}));
    EXPECT_EQ(pupils.GetStudent(499)->m_id, 499);
    EXPECT_EQ(session.GetResultSetCount(), 0);
    for (int i = 0; i < session.GetChipCount(); ++i) {
        EXPECT_EQ(session.GetChip(i)->m_student, pupils.GetStudent(i)) << i;
        EXPECT_EQ(pupils.GetStudent(i)->m_chip, session.GetChip(i)) << i;
    }
    EXPECT_TRUE(pupils.GetStudent(5)->GetForename().isEmpty());
    EXPECT_TRUE(pupils.GetStudent(2)->IsVacant());
    // Only the pupils holding handsets are listed now.
    ASSERT_EQ(pupils.GetListedCount(), 2);
    EXPECT_EQ(pupils.GetListedStudent(1), pupils.GetStudent(1));
}

TEST_F(ClassList, ListedPupilsIncludeAnyoneWithAnAnswerAndTheMainWindowHears) {
    NoticeHost notices;
    const InstalledSlot<CResultsHost>::Installer noticesInstalled(notices);
    pupils.GetStudent(2)->SetForename(QStringLiteral("Ann"));
    auto texts = std::make_unique<CTextSet>(QStringLiteral("Words"));
    texts->AddText(7, QStringLiteral("pear"));
    session.AddResultSet(std::move(texts));
    Join(11, 0); // a joining handset lists the class again, and the main window hears it
    EXPECT_EQ(notices.notices, 1);
    pupils.RebuildListed();
    EXPECT_EQ(notices.notices, 2);
    ASSERT_EQ(pupils.GetListedCount(), 3);
    EXPECT_EQ(pupils.GetListedStudent(0)->m_id, 0); // the handset
    EXPECT_EQ(pupils.GetListedStudent(1)->m_id, 2); // Ann
    EXPECT_EQ(pupils.GetListedStudent(2)->m_id, 7); // an answer, no name
    EXPECT_EQ(pupils.GetListedStudent(3), nullptr);
    EXPECT_EQ(pupils.GetListedStudent(-1), nullptr);
}

// Each session works with the class list it was made with: a joining handset is bound to a pupil
// of that class, a set of its list marks that class changed and counts that class's pupils. A
// session made without a class binds nobody and reaches no class, and a class outlives its session.
TEST_F(ClassList, EachSessionWorksWithTheClassListItWasMadeWith) {
    EXPECT_EQ(session.GetClassList(), &pupils);
    EXPECT_EQ(pupils.GetSession(), &session);
    CClass other;
    CChip* chip = Join(12, 0x0A0B0C0D);
    ASSERT_NE(chip, nullptr);
    ASSERT_NE(chip->m_student, nullptr);
    EXPECT_GE(pupils.IndexOf(chip->m_student), 0);
    EXPECT_LT(other.IndexOf(chip->m_student), 0);
    auto made = std::make_unique<CTextSet>(QStringLiteral("Words"));
    CTextSet& words = *made;
    session.AddResultSet(std::move(made));
    EXPECT_EQ(words.GetClassList(), &pupils);
    pupils.ClearChanged();
    words.AddText(chip->m_student->m_id, QStringLiteral("pear"));
    words.SetChanged(true);
    words.ComputeStatistics();
    EXPECT_TRUE(pupils.IsChanged());
    EXPECT_EQ(pupils.GetListedCount(), 1);
    EXPECT_FALSE(other.IsChanged());
    EXPECT_EQ(other.GetListedCount(), 0);

    // A session made without a class: its handsets join unbound, its sets belong to no class.
    NoticeHost notices;
    const InstalledSlot<CResultsHost>::Installer noticesInstalled(notices);
    {
        ActivationDriver loneDriver;
        CInteractive lone;
        lone.SetHost(&host);
        ASSERT_EQ(loneDriver.Initialise(&lone), 1);
        lone.SetCurrentReceiver(&loneDriver);
        EXPECT_EQ(lone.GetClassList(), nullptr);
        CChip* loneChip = lone.ConnectHandset(13, -1, true, 0x01020304);
        ASSERT_NE(loneChip, nullptr);
        EXPECT_EQ(loneChip->m_student, nullptr);
        auto loneMade = std::make_unique<CTextSet>(QStringLiteral("Lone"));
        CTextSet& loneWords = *loneMade;
        lone.AddResultSet(std::move(loneMade));
        EXPECT_EQ(loneWords.GetClassList(), nullptr);
        pupils.ClearChanged();
        loneWords.AddText(3, QStringLiteral("plum"));
        loneWords.SetChanged(true);
        loneWords.ComputeStatistics();
        lone.ToggleSecondRegisterOption();
        EXPECT_FALSE(pupils.IsChanged());
        EXPECT_FALSE(other.IsChanged());
        EXPECT_EQ(notices.notices, 0);
        lone.SetCurrentReceiver(nullptr);
        lone.RemoveAllChips();
    }

    // A session made with a class attaches itself, and lets go of it as it ends.
    {
        CInteractive brief(other);
        EXPECT_EQ(other.GetSession(), &brief);
        EXPECT_EQ(other.GetResultSets(), &brief);
    }
    EXPECT_EQ(other.GetSession(), nullptr);
    EXPECT_EQ(other.GetResultSets(), nullptr);
    EXPECT_EQ(pupils.GetSession(), &session);
}

TEST_F(ClassList, ClearingMarksThePupilAndTheClassChanged) {
    const struct {
        const char* what;
        void (CStudent::*clear)();
    } cases[] = {{"names", &CStudent::ClearNames},
                 {"display name", &CStudent::ClearDisplayName},
                 {"forename", &CStudent::ClearForename},
                 {"surname", &CStudent::ClearSurname},
                 {"counters", &CStudent::ClearCounters}};
    CStudent* pupil = pupils.GetStudent(3);
    for (const auto& c : cases) {
        pupil->SetForename(QStringLiteral("Ann"));
        pupil->SetSurname(QStringLiteral("Berg"));
        pupil->m_displayName = QStringLiteral("Ann B");
        pupil->m_correct = pupil->m_wrong = pupil->m_unanswered = pupil->m_totalTime = 4;
        pupil->ClearChanged();
        pupils.ClearChanged();
        (pupil->*c.clear)();
        EXPECT_TRUE(pupil->IsChanged()) << c.what;
        EXPECT_TRUE(pupils.IsChanged()) << c.what;
    }
    pupil->ClearNames();
    EXPECT_TRUE(pupil->GetDisplayName().isEmpty());
    EXPECT_TRUE(pupil->IsForenameEmpty());
    EXPECT_TRUE(pupil->IsSurnameEmpty());
    EXPECT_TRUE(pupil->IsVacant());
    EXPECT_EQ(pupil->m_correct + pupil->m_wrong + pupil->m_unanswered + pupil->m_totalTime, 0);
}

TEST_F(ClassList, AverageTimeAndValueTexts) {
    CStudent* pupil = pupils.GetStudent(0);
    EXPECT_EQ(pupil->GetAverageTimeText(), "");
    EXPECT_EQ(pupil->GetAverageValueText(), "");
    pupil->m_totalTime = 2 * 83456 + 1;
    pupil->m_timedCount = 2;
    pupil->m_valueSum = 7;
    pupil->m_valueCount = 2;
    EXPECT_EQ(pupil->GetAverageTimeText(), "1:23.4");
    EXPECT_EQ(pupil->GetAverageValueText(), "3.50");
    pupil->m_timedCount = -1;
    pupil->m_valueCount = 0;
    EXPECT_EQ(pupil->GetAverageTimeText(), "");
    EXPECT_EQ(pupil->GetAverageValueText(), "");
}

} // namespace
