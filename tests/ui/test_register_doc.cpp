// The class register document through its template and its view: titles of new registers, files
// opened and saved on disk (capital extensions, untitled and downloaded registers going through
// Save As, a class with pupils and sets surviving Save and reopen), closing a changed register,
// the sort of the pupils by a column, and the handsets' sign-in modes through the real drivers with
// simulated receivers behind them.

#include "session/ClassRecordTestSupport.h"

#include "document/DocHost.h"
#include "handsets/ColourReceiverFixture.h"
#include "handsets/FirstGenHidReceiver.h"
#include "handsets/ProgramSession.h"
#include "platform/framework/DocTemplate.h"
#include "platform/framework/MDIChildWnd.h"
#include "support/FirstGenSession.h"
#include "support/SimulatedFirstGenReceiver.h"
#include "support/TestDocHosts.h"
#include "support/WatchedReceivers.h"
#include "ui/results/RegListCtrl.h"
#include "ui/results/RegistrationDoc.h"
#include "ui/results/RegistrationView.h"

#include <QApplication>
#include <QFile>
#include <optional>

namespace {

// Four newlines leave four empty fields, so ".zcr" is the fifth, which in MFC's document template
// strings is the filter extension.
const QString kTemplateString = QStringLiteral("\n\n\n\n.zcr");

// A file that cannot be opened reads as empty, the same as an empty file, so a comparison of two
// results means something only when the file is known to exist.
QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The document host a main window starts with; while the program closes down, it says so.
class ClosingAppHost : public CDocumentHost {
public:
    // The test flips the flag while a register is open, so the same document can be asked in both
    // states.
    bool IsClosing() const override { return closing; }
    bool closing = false;
};

// Registers made by their template, as the application makes them, with their files kept in a
// folder that is not the program's temporary folder, with a document host of their own as a main
// window starts with and the session.
class RegisterDocTest : public ClassRecordTest {
protected:
    // The document host and the session are put into hosts before Hosts() is handed to the
    // template, so the registers it makes work on this fixture's class and session.
    void SetUp() override {
        ClassRecordTest::SetUp();
        hosts.document = &host;
        hosts.session = &session;
        made = CMultiDocTemplate::Make<CRegistrationDoc, CMDIChildWnd, CRegistrationView>(
            9999, kTemplateString, hosts.Hosts());
        // A fatal failure in SetUp keeps the test body from running. Without this check an invalid
        // folder would give an empty path, and File() would then build names at the root of the
        // disk.
        ASSERT_TRUE(files.isValid());
    }
    // The list is copied first because closing a document takes it out of the template's list
    // during the loop. OnCloseDocument closes without the question about changes that OnFileClose
    // asks, and m_bAutoDelete lets it delete the document. Events still posted are delivered
    // before the base fixture is torn down.
    void TearDown() override {
        const QList<CDocument*> open = made->GetDocuments();
        for (CDocument* document : open) {
            document->m_bAutoDelete = true;
            document->OnCloseDocument();
        }
        made.reset();
        QCoreApplication::processEvents();
        ClassRecordTest::TearDown();
    }

    // An empty path asks the template for an untitled register. The cast gives null when no
    // document was made or it is of another type, so callers check the result before using it.
    CRegistrationDoc* NewRegister() {
        return dynamic_cast<CRegistrationDoc*>(made->OpenDocumentFile(QString(), false, true));
    }
    CRegistrationDoc* Open(const QString& path) {
        return dynamic_cast<CRegistrationDoc*>(made->OpenDocumentFile(path, false, true));
    }
    QString File(const QString& name) const { return files.path() + '/' + name; }
    // A class record on disk holding these pupils and the session's sets.
    void WriteRecord(const QString& path) {
        // The ASSERT returns from this helper alone; the calling test runs on with the failure
        // recorded.
        ASSERT_TRUE(SaveClassRecordFile(path, pupils)) << path.toStdString();
    }

    ClosingAppHost host;
    TestDocHosts hosts;
    // Reset in TearDown while the session still stands. It is declared after host and hosts, which
    // its documents use, so it would also be destroyed before them.
    std::unique_ptr<CDocTemplate> made;
    // Beside the build, away from the temporary folder that marks downloads.
    QTemporaryDir files{QDir::currentPath() + QStringLiteral("/register-files-XXXXXX")};
};

// Both registers work on the one class of the session, so making the second renames that class.
// The title carries the extension while the class name does not, and the numbers are expected to
// start at 1 with a freshly made template.
TEST_F(RegisterDocTest, NewRegistersAreNamedAfterTheRegisterInLowerCaseWithARunningNumber) {
    CRegistrationDoc* first = NewRegister();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetTitle(), QStringLiteral("classregister1.zcr"));
    EXPECT_EQ(pupils.m_name, QStringLiteral("classregister1"));

    CRegistrationDoc* second = NewRegister();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetTitle(), QStringLiteral("classregister2.zcr"));
    EXPECT_EQ(pupils.m_name, QStringLiteral("classregister2"));
    // A new register has a title but no path.
    EXPECT_TRUE(second->GetPathName().isEmpty());
}

TEST_F(RegisterDocTest, ACapitalExtensionOpensAndSaveAddsTheLowerCaseOne) {
    NamePupils(pupils, session);
    const QString path = File("Lesson.ZCR");
    WriteRecord(path);
    // Empties the class in memory, so the "Ben" found after Open can have come from the file
    // alone.
    pupils.RecreatePupils();

    CRegistrationDoc* doc = Open(path);
    ASSERT_NE(doc, nullptr) << messages.join('|').toStdString();
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    EXPECT_EQ(pupils.GetStudent(1)->GetForename(), QStringLiteral("Ben"));
    EXPECT_EQ(pupils.m_name, QStringLiteral("Lesson"));
    EXPECT_EQ(doc->GetColumnLayout(), RegisterLayout::NamesAndResults);

    pupils.GetStudent(1)->SetForename(QStringLiteral("Bea"));
    // The path ends in ".ZCR", which does not count as the lower-case extension, so saving adds
    // one: "Lesson.ZCR" becomes "Lesson.ZCR.zcr". The path in the document and the one in the
    // class must both move to the new file.
    doc->OnFileSave();
    EXPECT_TRUE(dialogs.isEmpty()) << "a titled register outside the temporary folder saves in place";
    const QString saved = path + QStringLiteral(".zcr");
    EXPECT_EQ(doc->GetPathName(), QFileInfo(saved).absoluteFilePath());
    EXPECT_EQ(pupils.m_path, doc->GetPathName());
    // Saving in place leaves the class name in lower case and without either extension, whereas
    // opening gave "Lesson" with its capital.
    EXPECT_EQ(pupils.m_name, QStringLiteral("lesson"));
    ASSERT_TRUE(QFileInfo::exists(saved));
    EXPECT_FALSE(pupils.IsChanged());

    // A second save keeps the name: it ends in ".zcr" now.
    doc->OnFileSave();
    EXPECT_EQ(doc->GetPathName(), QFileInfo(saved).absoluteFilePath());
    EXPECT_FALSE(QFileInfo::exists(saved + QStringLiteral(".zcr")));

    // Read into a class of its own, so the check sees what is in the file and not what the live
    // class still holds.
    CClass reread;
    ASSERT_TRUE(OpenClassRecordFile(saved, reread));
    EXPECT_EQ(reread.GetStudent(1)->GetForename(), QStringLiteral("Bea"));
}

TEST_F(RegisterDocTest, OtherExtensionsAreRefusedSilentlyAndUnreadableFilesSaySo) {
    NamePupils(pupils, session);
    // The content is a good class record, so a refusal can rest on nothing but the extension.
    const QString other = File("Lesson.zcx");
    WriteRecord(other);
    const QString damaged = File("Damaged.zcr");
    {
        // The four bytes are the signature that opens a zip entry, so a look at the start of the
        // file alone would accept it; the failure has to come from reading on. The inner scope
        // closes the file, which puts the bytes on disk before Open reads them.
        QFile file(damaged);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("PK\x03\x04 not really a zip");
    }
    // Taken before both attempts, so one comparison at the end shows that neither the refused file
    // nor the damaged one touched the class or the sets.
    const QByteArray before = RecordBytes(pupils, &session);

    EXPECT_EQ(Open(other), nullptr);
    EXPECT_TRUE(messages.isEmpty());

    EXPECT_EQ(Open(damaged), nullptr);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Cannot read"))) << messages[0].toStdString();
    EXPECT_EQ(RecordBytes(pupils, &session), before) << "nothing of the class changed";
    // A failed open must not leave a half-made document in the template's list.
    EXPECT_TRUE(made->GetDocuments().isEmpty());
}

TEST_F(RegisterDocTest, UntitledAndDownloadedRegistersAreSavedUnderANewName) {
    NamePupils(pupils, session);
    // An untitled register (its title in any letter case).
    CRegistrationDoc* doc = NewRegister();
    ASSERT_NE(doc, nullptr);
    // chosenPath is the answer the simulated file dialog gives, and dialogs records the name each
    // dialog proposed. The path has no extension here, to show that the saved file gets one.
    chosenPath = File("Chosen");
    doc->OnFileSave();
    ASSERT_EQ(dialogs.size(), 1);
    EXPECT_EQ(dialogs[0], QStringLiteral("Untitled"));
    const QString chosen = File("Chosen.zcr"); // the dialog gives the name its extension
    EXPECT_TRUE(QFileInfo::exists(chosen));
    EXPECT_EQ(doc->GetPathName(), QFileInfo(chosen).absoluteFilePath());
    EXPECT_EQ(pupils.m_name, QStringLiteral("Chosen"));
    EXPECT_EQ(pupils.m_path, doc->GetPathName());

    const QString untitled = File("UNTITLED class.zcr");
    WriteRecord(untitled);
    // This register has a path on disk, yet it still goes through Save As because its file name
    // begins with "untitled", here in capitals.
    CRegistrationDoc* named = Open(untitled);
    ASSERT_NE(named, nullptr);
    dialogs.clear();
    chosenPath = File("Renamed.zcr");
    named->OnFileSave();
    // The dialog starts in the file's own folder.
    EXPECT_EQ(dialogs, QStringList{QFileInfo(untitled).absolutePath() + QStringLiteral("/UNTITLED class")});
    EXPECT_TRUE(QFileInfo::exists(chosenPath));

    // A register opened from a download, in the program's temporary folder: the download stays
    // as it came.
    QTemporaryDir downloads(QDir::tempPath() + QStringLiteral("/download-XXXXXX"));
    ASSERT_TRUE(downloads.isValid());
    const QString downloaded = downloads.path() + QStringLiteral("/Shared.zcr");
    WriteRecord(downloaded);
    // Kept to compare with the file after saving. The forename is changed below, so writing back
    // to the download would show as different bytes.
    const QByteArray download = ReadBytes(downloaded);
    CRegistrationDoc* fetched = Open(downloaded);
    ASSERT_NE(fetched, nullptr);
    pupils.GetStudent(0)->SetForename(QStringLiteral("Ada"));
    dialogs.clear();
    chosenPath = File("Kept.zcr");
    fetched->OnFileSave();
    // The proposal is the bare name without a folder, unlike the untitled file above, so the
    // dialog does not lead back to the temporary folder.
    EXPECT_EQ(dialogs, QStringList{QStringLiteral("Shared")});
    EXPECT_EQ(ReadBytes(downloaded), download);
    EXPECT_EQ(fetched->GetPathName(), QFileInfo(chosenPath).absoluteFilePath());

    // Cancelling the dialog writes nothing and keeps the path.
    dialogs.clear();
    // An empty path stands for a cancelled dialog. OnFileSaveAs is called directly because the
    // register now lies outside the temporary folder under an ordinary name, where a plain save
    // would show no dialog.
    chosenPath.clear();
    const QString kept = fetched->GetPathName();
    fetched->OnFileSaveAs();
    EXPECT_EQ(dialogs.size(), 1);
    EXPECT_EQ(fetched->GetPathName(), kept);
}

TEST_F(RegisterDocTest, AClassWithPupilsAndSetsSurvivesSaveAndReopen) {
    NamePupils(pupils, session);
    AddEverySetKind(session);
    // A new register takes over the pupils and sets already in the session and does not clear
    // them, which is why they are prepared before it is made.
    CRegistrationDoc* doc = NewRegister();
    ASSERT_NE(doc, nullptr);
    // As the shown register holds it (its columns bring the sets' figures up to date).
    const QByteArray before = RecordBytes(pupils, &session);
    chosenPath = File("Class 4b.zcr");
    doc->OnFileSaveAs();
    ASSERT_TRUE(QFileInfo::exists(chosenPath));
    // Ready in case closing asks about changes; the test does not depend on whether the question
    // comes.
    answers = {IDNO};
    doc->OnFileClose();
    EXPECT_TRUE(made->GetDocuments().isEmpty());
    // Closing has emptied the session, so the sets compared after reopening must come from the
    // file.
    EXPECT_EQ(session.GetResultSetCount(), 0);

    CRegistrationDoc* reopened = Open(chosenPath);
    ASSERT_NE(reopened, nullptr) << messages.join('|').toStdString();
    EXPECT_EQ(RecordBytes(pupils, &session), before);
    EXPECT_EQ(pupils.GetStudent(0)->GetForename(), QStringLiteral("Anna"));
    EXPECT_EQ(pupils.m_name, QStringLiteral("Class 4b"));
}

TEST_F(RegisterDocTest, ClosingAChangedRegisterAsksAndLeavesAnEmptyClass) {
    NamePupils(pupils, session);
    AddEverySetKind(session);
    CRegistrationDoc* doc = NewRegister();
    ASSERT_NE(doc, nullptr);
    pupils.SetChanged();
    // Kept before closing, since the question names the class and a completed close empties it.
    const QString name = pupils.m_name;

    // Cancel keeps the register and the class.
    answers = {IDCANCEL};
    doc->OnFileClose();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], QStringLiteral("Save changes to %1?").arg(name));
    ASSERT_EQ(made->GetDocuments().size(), 1);
    EXPECT_EQ(pupils.GetStudent(0)->GetForename(), QStringLiteral("Anna"));

    answers = {IDNO};
    doc->OnFileClose();
    // The messages are not cleared in between: one from the cancelled close and one from this
    // close make two.
    EXPECT_EQ(messages.size(), 2);
    EXPECT_TRUE(made->GetDocuments().isEmpty());
    // Closing empties the slots but keeps their number, and the pupil in slot i has number i
    // again.
    ASSERT_EQ(pupils.GetStudentCount(), CClass::kPupilSlots);
    for (int i = 0; i < pupils.GetStudentCount(); ++i) {
        EXPECT_TRUE(pupils.GetStudent(i)->IsVacant()) << i;
        EXPECT_EQ(pupils.GetStudent(i)->GetNumber(), i);
    }
    EXPECT_EQ(session.GetResultSetCount(), 0);
    EXPECT_EQ(session.GetSavedResultSetCount(), 0);
}

TEST_F(RegisterDocTest, WhileTheProgramClosesTheQuestionOffersNoCancel) {
    CRegistrationDoc* doc = NewRegister();
    ASSERT_NE(doc, nullptr);
    pupils.SetChanged();
    // The fixture's own handler records texts, so this one takes its place to catch the button
    // type. Answering No makes SaveModified return true without a save and leaves the class
    // changed, so the second call asks again.
    QList<UINT> types;
    SetMessageBoxHandler([&](const QString&, UINT type) {
        types << type;
        return IDNO;
    });
    EXPECT_TRUE(doc->SaveModified());
    host.closing = true; // the application closes down
    EXPECT_TRUE(doc->SaveModified());
    host.closing = false;
    ASSERT_EQ(types.size(), 2);
    // The low four bits of a message box type hold the set of buttons; the mask drops the icon and
    // other flags above them.
    EXPECT_EQ(types[0] & 0xF, MB_YESNOCANCEL);
    EXPECT_EQ(types[1] & 0xF, MB_YESNO);
}

// ===== sorting

class RegisterSortTest : public ClassRecordTest {
protected:
    // Writes the fields directly. Clearing m_empty is what stops the slot from counting as vacant,
    // and a vacant slot would be sorted by the rule for vacant pupils and not by its column.
    CStudent* Pupil(int index, const QString& name, const QString& code = {}) {
        CStudent* pupil = pupils.GetStudent(index);
        pupil->m_forename = name;
        pupil->m_displayName = name;
        pupil->m_code = code;
        pupil->m_empty = 0;
        return pupil;
    }
    QStringList Order(int count) const {
        QStringList names;
        for (int i = 0; i < count; ++i)
            names << (pupils.GetStudent(i)->IsVacant() ? QStringLiteral("-")
                                                       : pupils.GetStudent(i)->m_forename);
        return names;
    }
};

TEST_F(RegisterSortTest, PairsCompareByTheirColumn) {
    const auto addQuestion = [this](const QString& name, CDataSet::Kind kind, int maximum) {
        auto set = std::make_unique<CDataSet>(name, false, kind, maximum, QString());
        // The plain pointer is taken before the move: from AddDataQuestion on the session owns the
        // set, and the test goes on using it through this pointer.
        CDataSet* added = set.get();
        session.AddDataQuestion(std::move(set));
        return added;
    };
    CDataSet* dates = addQuestion(QStringLiteral("Birthday"), CDataSet::Date, 0);
    CDataSet* scores = addQuestion(QStringLiteral("Score"), CDataSet::Score, 10);
    CDataSet* numbers = addQuestion(QStringLiteral("Height"), CDataSet::Number, 0);
    CDataSet* words = addQuestion(QStringLiteral("Colour"), CDataSet::Text, 0);
    // The data sets are the session's sets 0..3: columns 5..8.
    ASSERT_EQ(session.GetResultSetAt(0), dates);

    CStudent* a = Pupil(0, QStringLiteral("a"));
    CStudent* b = Pupil(1, QStringLiteral("b"));
    CStudent* vacant = pupils.GetStudent(2);
    ASSERT_TRUE(vacant->IsVacant());
    // One comparison of a with b. A null answer, written {}, means the pupil has no answer in the
    // set, which differs from an empty one. want is the result for a against b; the loop expects
    // its negative for b against a.
    struct Case {
        const char* what;
        int column;
        QString codeA, codeB;
        uint32_t addressA, addressB;
        QString answerA, answerB;
        RegisterLayout layout;
        int want;
    };
    constexpr RegisterLayout kNames = RegisterLayout::NamesAndResults;
    constexpr RegisterLayout kGame = RegisterLayout::GameResults;
    // As text "12" would come before "9"; as numbers 9 is less than 12, so the first case wants
    // -1. The long code is too large for a signed 64-bit integer and must still compare by value.
    // "12a" and "9" compare as text, where '1' precedes '9'. 0xF0000000 would be negative if
    // signed, yet must come after 0x7FFFFFFF. In text, 'b' (0x62) follows 'R' (0x52).
    const Case cases[] = {
        {"codes of digits as numbers", 3, "9", "12", 0, 0, {}, {}, kNames, -1},
        {"a long code of digits", 3, "100000000000000000000", "99", 0, 0, {}, {}, kNames, 1},
        {"leading zeros", 3, "007", "7", 0, 0, {}, {}, kNames, 0},
        {"a letter makes them text", 3, "12a", "9", 0, 0, {}, {}, kNames, -1},
        {"an empty code counts as digits", 3, "", "3", 0, 0, {}, {}, kNames, -1},
        {"addresses unsigned", 4, {}, {}, 0xF0000000u, 0x7FFFFFFFu, {}, {}, kNames, 1},
        {"the last day of a year before the next year", 5, {}, {}, 0, 0, "31/12/23", "01/01/24", kNames, -1},
        {"dates by month, then day", 5, {}, {}, 0, 0, "30/01/24", "01/02/24", kNames, -1},
        {"a short date lacks its year", 5, {}, {}, 0, 0, "05/06", "01/01/01", kNames, -1},
        {"equal dates", 5, {}, {}, 0, 0, "05.06.24", "05/06/24", kNames, 0},
        {"scores as integers", 6, {}, {}, 0, 0, "9", "10", kNames, -1},
        {"numbers as decimals", 7, {}, {}, 0, 0, "2.5", "10", kNames, -1},
        {"decimals after the point", 7, {}, {}, 0, 0, "1.25", "1.2", kNames, 1},
        {"text answers by code units", 8, {}, {}, 0, 0, "blue", "Red", kNames, 1},
        {"an answer missing", 8, {}, {}, 0, 0, "blue", {}, kNames, 0},
        {"codes only with the names and results", 3, "9", "12", 0, 0, {}, {}, kGame, 0},
        {"no such set", 20, {}, {}, 0, 0, {}, {}, kNames, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        a->m_code = c.codeA;
        b->m_code = c.codeB;
        a->m_handsetAddress = c.addressA;
        b->m_handsetAddress = c.addressB;
        // The answers go into each of the four sets, and the column decides which one is compared:
        // column 7 minus 5 is set 2, the numbers. Deleting first keeps one case's answers out of
        // the next.
        for (CDataSet* set : {dates, scores, numbers, words}) {
            set->DeleteAllAnswers();
            if (!c.answerA.isNull())
                set->SetAnswer(a->GetNumber(), c.answerA);
            if (!c.answerB.isNull())
                set->SetAnswer(b->GetNumber(), c.answerB);
        }
        EXPECT_EQ(CRegistrationDoc::ComparePupilRows(a, b, c.layout, c.column, true), c.want);
        EXPECT_EQ(CRegistrationDoc::ComparePupilRows(b, a, c.layout, c.column, true), -c.want);
    }
    EXPECT_FALSE(words->HasAnswer(vacant->GetNumber())) << "comparing adds no answers";
    // A quiz (the session's set 4, column 9) by the pupils' correct answers: a one, b two.
    auto quiz = std::make_unique<CQuestionSet>();
    // The pairs are a pupil's number and the option chosen. In Q1 both choose 1, which is right;
    // in Q2 the right option is 2, which b chooses while a has 0.
    quiz->AppendRecord(Question(QStringLiteral("Q1"), 4, 1, {{a->GetNumber(), 1}, {b->GetNumber(), 1}}));
    quiz->AppendRecord(Question(QStringLiteral("Q2"), 4, 2, {{a->GetNumber(), 0}, {b->GetNumber(), 2}}));
    session.AddResultSet(std::move(quiz));
    EXPECT_EQ(CRegistrationDoc::ComparePupilRows(a, b, kNames, 9, true), -1);
    EXPECT_EQ(a->m_correct, 1);
    EXPECT_EQ(b->m_correct, 2);
    // The direction does not turn the result for two present pupils: b with two correct against a
    // with one gives 1 here just as it would ascending. Reversing for a descending sort is left to
    // the caller.
    EXPECT_EQ(CRegistrationDoc::ComparePupilRows(b, a, kNames, 9, false), 1);
    // Vacant pupils go last whichever the direction.
    EXPECT_EQ(CRegistrationDoc::ComparePupilRows(vacant, a, kNames, 1, true), 1);
    // With descending order a vacant pupil gives -1, which becomes 1 once the caller reverses the
    // result, so the vacant pupil still ends up last. Two vacant pupils tie, and a null pupil
    // compares as equal.
    EXPECT_EQ(CRegistrationDoc::ComparePupilRows(vacant, a, kNames, 1, false), -1);
    EXPECT_EQ(CRegistrationDoc::ComparePupilRows(a, vacant, kNames, 1, false), 1);
    EXPECT_EQ(CRegistrationDoc::ComparePupilRows(vacant, pupils.GetStudent(3), kNames, 1, true), 0);
    EXPECT_EQ(CRegistrationDoc::ComparePupilRows(nullptr, a, kNames, 1, true), 0);
    // Display names in every layout.
    EXPECT_EQ(CRegistrationDoc::ComparePupilRows(a, b, RegisterLayout::ChipIcons, 0, true), -1);
}

TEST_F(RegisterSortTest, AscendingThenDescendingKeepsVacantPupilsLast) {
    // The register sorts the class list of the application's session.
    TestDocHosts hosts;
    hosts.session = &session;
    CRegistrationDoc doc(hosts);
    // The document is a local variable, so it must not delete itself when closed.
    doc.m_bAutoDelete = false;
    // Pupils with gaps between them: vacant slots 1 and 3 among them.
    Pupil(0, QStringLiteral("Cara"), QStringLiteral("12"));
    Pupil(2, QStringLiteral("Anna"), QStringLiteral("9"));
    Pupil(4, QStringLiteral("Ben"), QStringLiteral("007"));
    Pupil(5, QStringLiteral("Dev"), QStringLiteral("100"));

    doc.SetSortColumn(3);
    doc.SetSortAscending(true);
    doc.SortPupils();
    // The codes sort as the numbers 7, 9, 12 and 100, giving Ben, Anna, Cara, Dev; as text "100"
    // would come before "12". The vacant slots 1 and 3 have moved behind them.
    EXPECT_EQ(Order(6), (QStringList{"Ben", "Anna", "Cara", "Dev", "-", "-"}));
    EXPECT_TRUE(pupils.GetStudent(499)->IsVacant());
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(pupils.GetStudent(i)->IsChanged()) << "row " << i << " is shown again";

    doc.SetSortAscending(false);
    doc.SortPupils();
    EXPECT_EQ(Order(6), (QStringList{"Dev", "Cara", "Anna", "Ben", "-", "-"}));

    doc.SetSortColumn(1);
    doc.SetSortAscending(true);
    doc.SortPupils();
    EXPECT_EQ(Order(6), (QStringList{"Anna", "Ben", "Cara", "Dev", "-", "-"}));
    // Anna began in slot 2 with id 2 and now stands in row 0: sorting moves the pupils but does
    // not renumber their ids.
    EXPECT_EQ(pupils.IndexOf(pupils.FindStudentById(2)), 0) << "pupils keep their ids";

    // No sort column: nothing moves.
    doc.SetSortColumn(-1);
    // Descending is set as well, so a sort that ignored the missing column and used the names
    // would show up as a reversed list.
    doc.SetSortAscending(false);
    doc.SortPupils();
    EXPECT_EQ(Order(6), (QStringList{"Anna", "Ben", "Cara", "Dev", "-", "-"}));
}

// ===== the periodic update on a shown register

class RegisterTickTest : public ClassRecordTest {
protected:
    void SetUp() override {
        ClassRecordTest::SetUp();
        services.SetText(171, QStringLiteral("Name"));
        doc = std::make_unique<CRegistrationDoc>(hosts);
        // The unique_ptr owns the document. In MFC, removing the last view closes a document that
        // may delete itself, so RemoveView in TearDown would otherwise free it a first time.
        doc->m_bAutoDelete = false;
        doc->m_pSession = &session;
        view = new CRegistrationView(&window);
        view->setGeometry(0, 0, 900, 500);
        doc->AddView(view);
        window.resize(900, 500);
        // There is no frame to do this here, so the first update is called by hand, after the view
        // is attached to its document; the tests then find one list row for each pupil slot.
        view->OnInitialUpdate();
    }
    void TearDown() override {
        // The view leaves the document before it is deleted, so the document keeps no pointer to
        // it. Deleting it also takes it out of window, its parent, which therefore does not delete
        // it again.
        doc->RemoveView(view);
        delete view;
        doc.reset();
        ClassRecordTest::TearDown();
    }
    QString Cell(int row, int column) { return view->GetListCtrl()->GetItemText(row, column); }

    QWidget window;
    TestDocHosts hosts;
    std::unique_ptr<CRegistrationDoc> doc;
    CRegistrationView* view = nullptr;
};

TEST_F(RegisterTickTest, OneChangedRowAmongFiveHundredIsShownWithinFiftyTicks) {
    ASSERT_EQ(view->GetListCtrl()->GetItemCount(), CClass::kPupilSlots);
    // The first row, one in between and the last, so the bound holds wherever the cursor stands
    // when the change is made.
    for (int row : {0, 137, 499}) {
        SCOPED_TRACE(row);
        CStudent* pupil = pupils.GetStudent(row);
        pupil->SetForename(QStringLiteral("Pupil %1").arg(row));
        ASSERT_TRUE(pupil->IsChanged());
        int ticks = 0;
        // Covering 500 rows in 50 ticks takes ten rows looked at per tick on average. The limit
        // also ends the loop if the row is not reached.
        while (pupil->IsChanged() && ticks < 50) {
            doc->OnSessionTick();
            ++ticks;
        }
        EXPECT_FALSE(pupil->IsChanged()) << "still waiting after " << ticks << " ticks";
        EXPECT_EQ(Cell(row, 1), QStringLiteral("Pupil %1").arg(row));
    }

    // Without a receiver nothing is looked at.
    session.SetCurrentReceiver(nullptr);
    pupils.GetStudent(5)->SetForename(QStringLiteral("Eve"));
    // Sixty ticks are more than a full round of fifty, so the row would have been reached if the
    // ticks looked at rows. The change stays marked and is not lost.
    for (int i = 0; i < 60; ++i)
        doc->OnSessionTick();
    EXPECT_TRUE(pupils.GetStudent(5)->IsChanged());
    EXPECT_TRUE(Cell(5, 1).isEmpty());
}

TEST_F(RegisterTickTest, EachTickRefreshesAtMostOneRow) {
    for (int row = 0; row < 10; ++row)
        pupils.GetStudent(row)->SetForename(QStringLiteral("P%1").arg(row));
    // Clears the marks on the other rows, so the ticks have just the first ten to refresh and the
    // count below sees each refresh.
    for (int row = 0; row < CClass::kPupilSlots; ++row)
        if (row >= 10)
            pupils.GetStudent(row)->ClearChanged();
    int before = 10;
    for (int tick = 0; tick < 60; ++tick) {
        doc->OnSessionTick();
        int changed = 0;
        for (int row = 0; row < 10; ++row)
            changed += pupils.GetStudent(row)->IsChanged() ? 1 : 0;
        // The count may fall by one per tick at most, say from 10 to 9 but not to 8. Ending at 0
        // after 60 ticks shows that none was passed over: ten ticks for the rows and fifty for a
        // round of the cursor.
        EXPECT_GE(changed, before - 1) << "tick " << tick;
        before = changed;
    }
    EXPECT_EQ(before, 0);
}

// ===== sign-in modes on first-generation handsets

class FirstGenRegisterTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(StartFirstGenReceiver(session, driver));
        doc.m_bAutoDelete = false;
        doc.m_pSession = &session;
        for (int handset : {4, 9})
            ASSERT_NE(session.ConnectHandset(handset, -1, true, 0), nullptr);
        // Throws away what starting the receiver and connecting the handsets sent, so a test
        // begins with an empty record.
        Written();
    }
    // driver is declared after session and so is destroyed first; taking it out here keeps the
    // session from holding a pointer to a receiver that is gone.
    void TearDown() override { session.SetCurrentReceiver(nullptr); }
    // What went to the receiver since the last call, once the queue is sent.
    QStringList Written() {
        // Reports wait in the driver's queue and reach the simulated receiver as the output is
        // serviced, so a single call might return part of them.
        for (int i = 0; i < 50; ++i)
            driver.ServiceOutput();
        const QStringList written = sim.WrittenHex();
        sim.ClearWritten();
        return written;
    }

    FakeClock clock;
    SessionServices services{{1742, "Team"}, {168, "First"}, {169, "Last"}, {171, "Name"}, {1137, "Code"}};
    SimulatedFirstGenReceiver sim;
    CClass pupils;
    WatchedProgramSession session{pupils};
    CInterface_KV1_HID driver;
    TestDocHosts hosts;
    CRegistrationDoc doc{hosts};
};

TEST_F(FirstGenRegisterTest, EveryModeReachesTheHandsetsAndTheSameModeAgainDoesNothing) {
    pupils.GetStudent(0)->SetForename(QStringLiteral("Anna"));
    // A forename alone does not change the display name, so the names are brought up to date
    // before a mode shows them.
    pupils.UpdateAllDisplayNames();
    for (SignInMode mode :
         {SignInMode::NameEntry, SignInMode::PickName, SignInMode::TeamChoice, SignInMode::Buzzer,
          SignInMode::HandsetStatus, SignInMode::DataEntry, SignInMode::Idle}) {
        SCOPED_TRACE(int(mode));
        // What the receiver sends for the mode by itself.
        driver.ShowSignInScreen(nullptr, mode);
        const QStringList expected = Written();
        ASSERT_FALSE(expected.isEmpty());

        doc.SetSignInMode(mode);
        EXPECT_EQ(doc.GetSignInMode(), mode);
        QStringList written = Written();
        // The receivers are woken first, then the mode's screens follow.
        ASSERT_FALSE(written.isEmpty());
        EXPECT_TRUE(written[0].startsWith(QStringLiteral("00 03 23 01 C8"))) << written[0].toStdString();
        // Exactly one wake report may come first; the rest must match in content and order.
        written.removeFirst();
        EXPECT_EQ(written, expected);

        doc.SetSignInMode(mode);
        EXPECT_TRUE(Written().isEmpty()) << "the current mode again sends nothing";
    }
    // A mode the register does not know is not passed on.
    doc.SetSignInMode(SignInMode(7));
    EXPECT_EQ(doc.GetSignInMode(), SignInMode::Idle);
    EXPECT_TRUE(Written().isEmpty());
}

TEST_F(FirstGenRegisterTest, TheSessionsTickLetsANewHandsetSignInToTheRegistersMode) {
    doc.SetSignInMode(SignInMode::TeamChoice);
    Written();
    // A key from a handset the session does not know yet, read at the session's poll tick while
    // the register is the document it serves.
    sim.InjectKey(12, 6);
    session.PollTick(&doc);
    CChip* chip = session.FindChip(12);
    ASSERT_NE(chip, nullptr);
    ASSERT_NE(chip->m_student, nullptr);
    // The joined handset is shown the team choice, as one shown it directly.
    const QStringList shown = Written();
    driver.ShowSignInScreen(chip, SignInMode::TeamChoice);
    const QStringList expected = Written();
    ASSERT_FALSE(expected.isEmpty());
    for (const QString& report : expected)
        EXPECT_TRUE(shown.contains(report)) << report.toStdString();
}

// ===== sign-in modes on colour handsets

class ColourRegisterTest : public ColourReceiverTest {
protected:
    ColourRegisterTest() : ColourReceiverTest(WithPupils{}) {}
    void SetUp() override {
        ColourReceiverTest::SetUp();
        auto owned = std::make_unique<SteppingClock>();
        // The fixture takes over the clock in UseClock, and this pointer stays behind for changing
        // its step.
        stepClock = owned.get();
        UseClock(std::move(owned));
        ConnectAndPlay();
        // Leaves the session without a game, so the register is tested and not a game in play.
        session.m_gameDocument = nullptr;
        session.SetCurrentGame(nullptr, kIdleGameType);
        doc.m_bAutoDelete = false;
        doc.m_pSession = &session;
        // The register is shown: its rows take the changes the ticks find.
        view = new CRegistrationView(&window);
        view->setGeometry(0, 0, 900, 500);
        doc.AddView(view);
        view->OnInitialUpdate();
        driver.SetCommitObserver([this](const COutCom&) { ++commits; });
        // The receiver's waits for its answers move the clock on by themselves.
        stepClock->step = 5;
    }
    void TearDown() override {
        // The register's mode is the receiver's: the next test starts idle (the receiver's waits
        // move the clock on, whatever the test left it at).
        stepClock->step = 5;
        driver.ShowSignInScreen(nullptr, SignInMode::Idle);
        stepClock->step = 0;
        // The observer holds a pointer to this fixture and counts into it, so it is removed before
        // the fixture goes.
        driver.SetCommitObserver(nullptr);
        doc.RemoveView(view);
        delete view;
    }
    // Commands the mode change built.
    int CommitsOf(SignInMode mode) {
        // Counting starts afresh, so the result covers just the commands built while SetSignInMode
        // runs, not ones left from the connection or an earlier mode.
        commits = 0;
        doc.SetSignInMode(mode);
        return commits;
    }

    SteppingClock* stepClock = nullptr;
    QWidget window;
    TestDocHosts hosts;
    CRegistrationDoc doc{hosts};
    CRegistrationView* view = nullptr;
    int commits = 0;
};

TEST_F(ColourRegisterTest, PickingAndDataEntryAreSentAgainWhenChosenAgain) {
    ASSERT_NE(session.ConnectHandset(5, -1, true, 0), nullptr);
    pupils.GetStudent(1)->SetForename(QStringLiteral("Anna"));
    pupils.UpdateAllDisplayNames();
    // Gives the data entry mode a question to put to the pupils.
    session.AddDataQuestion(
        std::make_unique<CDataSet>(QStringLiteral("Pets"), false, CDataSet::Number, 0, QString()));
    for (SignInMode mode :
         {SignInMode::NameEntry, SignInMode::PickName, SignInMode::TeamChoice, SignInMode::Buzzer,
          SignInMode::HandsetStatus, SignInMode::DataEntry, SignInMode::Idle}) {
        SCOPED_TRACE(int(mode));
        EXPECT_GT(CommitsOf(mode), 0) << "the mode reaches the handsets";
        EXPECT_EQ(doc.GetSignInMode(), mode);
        const int again = CommitsOf(mode);
        // These two modes are sent again when chosen again, while the others build no command,
        // unlike the first-generation handsets, where repeating a mode sends nothing in each of
        // the seven.
        if (mode == SignInMode::PickName || mode == SignInMode::DataEntry)
            EXPECT_GT(again, 0) << "sent again";
        else
            EXPECT_EQ(again, 0) << "nothing again";
    }
}

TEST_F(ColourRegisterTest, ARefreshShowsTheModeAgainAndEveryChangedRow) {
    ASSERT_NE(session.ConnectHandset(5, -1, true, 0), nullptr);
    doc.SetSignInMode(SignInMode::TeamChoice);
    pupils.GetStudent(2)->SetForename(QStringLiteral("Ola"));
    commits = 0;
    // As the session does when the register becomes the document it serves.
    EXPECT_TRUE(session.IsReadyFor(&doc));
    EXPECT_GT(commits, 0) << "the team screens are sent again";
    EXPECT_EQ(doc.GetSignInMode(), SignInMode::TeamChoice);
    EXPECT_FALSE(pupils.GetStudent(2)->IsChanged());
    EXPECT_EQ(view->GetListCtrl()->GetItemText(2, 1), QStringLiteral("Ola"));
}

TEST_F(ColourRegisterTest, NamesTypedOnHandsetsBecomeDisplayNames) {
    pupils.m_nameStyle = 2;
    // Both name locks are off, since the forename is to come from the handset.
    pupils.m_forenameLock = 0;
    pupils.m_surnameLock = 0;
    CChip* chip = session.ConnectHandset(7, -1, true, 0);
    ASSERT_NE(chip, nullptr);
    ASSERT_NE(chip->m_student, nullptr);
    doc.SetSignInMode(SignInMode::NameEntry);
    stepClock->step = 0;

    // The handset sends its forename; the session's tick hands it to the register.
    sim.InjectText(7, 9, 1, 1, QByteArray("Zoe"));
    // The driver must have the text waiting before the poll tick, or the tick would find nothing
    // to hand over.
    ASSERT_TRUE(WaitUntil([&] { return driver.GetIncomingCount() >= 1; }));
    session.PollTick(&doc);
    EXPECT_EQ(chip->m_student->GetForename(), QStringLiteral("Zoe"));

    // Within one round of the refresh cursor the display name follows.
    for (int tick = 0; tick < 50 && chip->m_student->GetDisplayName() != QStringLiteral("Zoe"); ++tick)
        doc.OnSessionTick();
    EXPECT_EQ(chip->m_student->GetDisplayName(), QStringLiteral("Zoe"));
}

} // namespace
