// The class register reached from the main window: the frame's commands bring it up in a layout,
// and while it is active the register's ribbon tabs reach its view and document through the
// router (layout check marks, the sign-in modes, the team box read by the team commands); a class
// edited in the register is saved by Ctrl+S, the quick-access button and Save As, and reopened;
// a value still being typed in a cell is kept by every way of saving and closing; New Class
// leaves the register without a file; Return on a question that can lose answers keeps them; Save
// As starts in the file's own folder; the register's copy writes cells with tabs or line breaks so
// that a spreadsheet keeps them whole.

#include "ActivityCommandSupport.h"
#include "RegisterColumnMenu.h"
#include "support/AnswerWhenShown.h"
#include "support/WaitForEvent.h"

#include "platform/framework/MessageBox.h"
#include "results/ChoiceSet.h"
#include "results/Class.h"
#include "results/ClassRecordFile.h"
#include "results/DataSet.h"
#include "services/CommandIds.h"
#include "services/TextHelpers.h"
#include "session/Interactive.h"
#include "ui/results/HeaderCtrls.h"
#include "ui/results/RegListCtrl.h"
#include "ui/results/RegListEdit.h"
#include "ui/results/RegistrationDoc.h"
#include "ui/results/RegistrationView.h"

#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

namespace {

struct RegisterRibbon : ActivityCommands {
    void SetUp() override {
        ActivityCommands::SetUp();
        // The window works with the application's session, as the program's start hands it over.
        f.frame->AttachSession(&f.app.m_session);
        f.app.SetRegisterTemplate(
            f.app.AddDocTemplate(f.app.MakeRegisterTemplate(f.app.DocumentHostsFor(*f.frame))));
        ASSERT_NE(f.app.GetRegisterTemplate(), nullptr);
    }
    void TearDown() override {
        f.frame->AttachSession(nullptr);
        ActivityCommands::TearDown();
    }
    static CRegistrationDoc* Register() { return CRegistrationDoc::LiveDocuments().value(0); }

    // A class-record file of one named pupil, opened as the teacher opens one: in the register.
    CRegistrationDoc* OpenClassFile(const QString& file) {
        f.app.OpenDocumentFile(file);
        CRegistrationDoc* registration = Register();
        if (!registration || !PumpUntil([&] { return f.frame->GetActiveChildDocument() == registration; }))
            return nullptr;
        return registration;
    }
    // Types a text into a cell of the register's list: a click opens the cell's editor, Return
    // keeps the text.
    static void TypeIntoCell(CRegistrationDoc& registration, int row, int column, const QString& text) {
        CRegListCtrl* list = registration.GetRegistrationView()->GetListCtrl();
        CRect cell;
        ASSERT_TRUE(list->GetSubItemRect(row, column, LVIR_BOUNDS, &cell));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, cell.ToQRect().center());
        ASSERT_NE(list->GetEditor(), nullptr);
        QTest::keyClicks(list->GetEditor(), text);
        QTest::keyClick(list->GetEditor(), Qt::Key_Return);
        // Return went on to the next row's cell: Escape leaves it as it is.
        if (list->GetEditor())
            QTest::keyClick(list->GetEditor(), Qt::Key_Escape);
    }
    // Opens a cell's editor with a click and types into it; the editor stays open.
    static void StartTyping(CRegistrationDoc& registration, int row, int column, const QString& text) {
        CRegListCtrl* list = registration.GetRegistrationView()->GetListCtrl();
        CRect cell;
        ASSERT_TRUE(list->GetSubItemRect(row, column, LVIR_BOUNDS, &cell));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, cell.ToQRect().center());
        ASSERT_NE(list->GetEditor(), nullptr);
        QTest::keyClicks(list->GetEditor(), text);
    }
    // A class file whose first pupil is Ada, in a folder of the sandbox.
    QString ClassFile(const QString& name) {
        const QString folder = f.sandbox.Path() + "/term 2";
        QDir().mkpath(folder);
        const QString file = folder + '/' + name;
        f.app.m_classList.GetStudent(0)->SetForename(QStringLiteral("Ada"));
        EXPECT_TRUE(SaveClassRecordFile(file, f.app.m_classList));
        return file;
    }
    // The forenames of the first pupils of a file, read into a class of its own.
    static QStringList StoredForenames(const QString& file) {
        CClass stored;
        if (!OpenClassRecordFile(file, stored))
            return {QStringLiteral("(unreadable)")};
        return {stored.GetStudent(0)->GetForename(), stored.GetStudent(1)->GetForename()};
    }
    // A key as the window system delivers it: to the widget with the focus.
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers) {
        f.frame->activateWindow();
        ASSERT_TRUE(PumpUntil([&] { return f.frame->isActiveWindow(); }));
        QWidget* target = QApplication::focusWidget();
        if (!target)
            target = QApplication::activeWindow();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, key, modifiers);
    }
    // The forenames of the first pupils of the file, read as the register reads it.
    QStringList ForenamesIn(const QString& file) {
        f.app.CloseAllDocuments(false);
        FlushDeletes();
        QStringList names;
        if (CRegistrationDoc* reopened = OpenClassFile(file))
            for (int i = 0; i < 2; ++i)
                names << reopened->Class()->GetStudent(i)->GetForename();
        return names;
    }
};

TEST_F(RegisterRibbon, TheFrameBringsTheRegisterUpAndItsTabsReachIt) {
    // From the activity every way to the register is open.
    for (UINT id : {8468u, 8469u, 8470u, 8533u, 8362u, 33138u})
        EXPECT_TRUE(Enabled(id)) << id;
    EXPECT_EQ(Label(ID_REGISTER_IMPORT_ACTIVITY), GetText(1871)) << "the import button has a name of its own";

    Trigger(ID_REGISTER_LAYOUT_CHIPS);
    ASSERT_TRUE(PumpUntil([] { return Register() != nullptr; }));
    CRegistrationDoc* registration = Register();
    ASSERT_TRUE(PumpUntil([&] { return f.frame->GetActiveChildDocument() == registration; }));
    EXPECT_EQ(registration->GetColumnLayout(), RegisterLayout::ChipIcons);
    EXPECT_TRUE(Checked(ID_REGISTER_LAYOUT_CHIPS));
    EXPECT_FALSE(Checked(ID_REGISTER_LAYOUT_NAMES));
    EXPECT_FALSE(Enabled(ID_REGISTER_LAYOUT_GAME)) << "no game result set";

    // The register's own view switches the layout; the document checks it.
    Trigger(ID_REGISTER_LAYOUT_NAMES);
    EXPECT_EQ(registration->GetColumnLayout(), RegisterLayout::NamesAndResults);
    EXPECT_TRUE(Checked(ID_REGISTER_LAYOUT_NAMES));
    EXPECT_FALSE(Checked(ID_REGISTER_LAYOUT_CHIPS));

    // Sign-in mode 0 is always offered; the handsets' modes want a connected receiver.
    EXPECT_TRUE(Enabled(ID_SIGN_IN_STANDBY));
    f.app.m_session.SetCurrentReceiver(nullptr);
    f.app.m_session.m_receiverConnected = false;
    EXPECT_FALSE(Enabled(ID_SIGN_IN_CHOOSE_TEAM));

    // The team commands read the ribbon's team box.
    auto* box = Bar()->Find<CRibbonEditBox>(ID_TEAMS_BOX);
    ASSERT_NE(box, nullptr);
    box->SetEditText(QStringLiteral("3"));
    Trigger(ID_TEAMS_IN_ID_ORDER);
    EXPECT_EQ(f.app.m_session.GetTeamCount(), 3);
    // A box without a number from 1 to 8 shows the session's count again.
    box->SetEditText(QStringLiteral("12"));
    Trigger(ID_TEAMS_BY_ID);
    EXPECT_EQ(f.app.m_session.GetTeamCount(), 3);
    EXPECT_EQ(box->GetEditText(), QStringLiteral("3"));
}

TEST_F(RegisterRibbon, TheRegisterIsSavedFromItsOwnWindowAndReopensWithTheChange) {
    QStringList messages;
    SetMessageBoxHandler([&](const QString& text, UINT) {
        messages << text;
        return IDNO;
    });
    const QString file = f.sandbox.Path() + "/class 4b.zcr";
    f.app.m_classList.GetStudent(0)->SetForename(QStringLiteral("Ada"));
    ASSERT_TRUE(SaveClassRecordFile(file, f.app.m_classList));
    CRegistrationDoc* registration = OpenClassFile(file);
    ASSERT_NE(registration, nullptr);
    ASSERT_EQ(registration->GetColumnLayout(), RegisterLayout::NamesAndResults);
    EXPECT_TRUE(Enabled(ID_FILE_SAVE));
    EXPECT_TRUE(Enabled(ID_FILE_SAVE_AS));

    // Ctrl+S.
    TypeIntoCell(*registration, 0, 1, QStringLiteral("Bea"));
    ASSERT_EQ(f.app.m_classList.GetStudent(0)->GetForename(), QStringLiteral("Bea"));
    ASSERT_TRUE(f.app.m_classList.IsChanged());
    Key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(f.app.m_classList.IsChanged());
    EXPECT_EQ(ForenamesIn(file), (QStringList{"Bea", ""}));

    // The quick-access toolbar's Save.
    registration = Register();
    TypeIntoCell(*registration, 1, 1, QStringLiteral("Cy"));
    auto* quickSave = Bar()->QuickAccessToolBar()->findChild<QToolButton*>(QStringLiteral("qat_57603"));
    ASSERT_NE(quickSave, nullptr);
    Updated(ID_FILE_SAVE);
    QTest::mouseClick(quickSave, Qt::LeftButton);
    EXPECT_EQ(ForenamesIn(file), (QStringList{"Bea", "Cy"}));

    // Save As writes the chosen file and the register names it from then on.
    registration = Register();
    const QString copy = f.sandbox.Path() + "/class 4c.zcr";
    CFileDialog::SetHandler([&](CFileDialog& dialog) {
        dialog.SetChosenPath(copy);
        return true;
    });
    TypeIntoCell(*registration, 0, 1, QStringLiteral("Dee"));
    messages.clear();
    Trigger(ID_FILE_SAVE_AS);
    EXPECT_EQ(QFileInfo(registration->GetPathName()), QFileInfo(copy));
    EXPECT_EQ(registration->GetTitle(), QStringLiteral("class 4c.zcr"));
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();

    // A Save As that cannot write leaves the register on the file it had, which still holds the
    // class as last saved; the change stays unsaved.
    const QString nowhere = f.sandbox.Path() + "/no such folder/class.zcr";
    CFileDialog::SetHandler([&](CFileDialog& dialog) {
        dialog.SetChosenPath(nowhere);
        return true;
    });
    TypeIntoCell(*registration, 0, 1, QStringLiteral("Eve"));
    Trigger(ID_FILE_SAVE_AS);
    CFileDialog::SetHandler({});
    EXPECT_EQ(messages.size(), 1);
    EXPECT_FALSE(QFileInfo::exists(nowhere));
    EXPECT_EQ(QFileInfo(registration->GetPathName()), QFileInfo(copy));
    EXPECT_EQ(registration->GetTitle(), QStringLiteral("class 4c.zcr"));
    EXPECT_TRUE(f.app.m_classList.IsChanged());
    EXPECT_EQ(ForenamesIn(copy), (QStringList{"Dee", "Cy"}));
    SetMessageBoxHandler({});
}

// After Return the editor moves on to the next row and stays open with what is typed there:
// every way of saving ends that edit first and writes both names.
TEST_F(RegisterRibbon, EveryWayOfSavingKeepsTheValueStillBeingTyped) {
    QStringList messages;
    SetMessageBoxHandler([&](const QString& text, UINT) {
        messages << text;
        return IDNO;
    });
    const struct {
        const char* way;
        std::function<void(RegisterRibbon&)> save;
        const char* savedAs; // the file Save As chooses, or null
    } ways[] = {
        {"Ctrl+S", [](RegisterRibbon& t) { t.Key(Qt::Key_S, Qt::ControlModifier); }, nullptr},
        {"the quick-access Save",
         [](RegisterRibbon& t) {
             auto* quickSave =
                 t.Bar()->QuickAccessToolBar()->findChild<QToolButton*>(QStringLiteral("qat_57603"));
             ASSERT_NE(quickSave, nullptr);
             Updated(ID_FILE_SAVE);
             QTest::mouseClick(quickSave, Qt::LeftButton);
         },
         nullptr},
        {"Ctrl+Shift+S", [](RegisterRibbon& t) { t.Key(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier); },
         "copy.zcr"},
        {"the ribbon's Save As", [](RegisterRibbon&) { Trigger(ID_FILE_SAVE_AS); }, "other copy.zcr"},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.way);
        messages.clear();
        const QString file = ClassFile(QStringLiteral("class.zcr"));
        CRegistrationDoc* registration = OpenClassFile(file);
        ASSERT_NE(registration, nullptr);
        CRegListCtrl* list = registration->GetRegistrationView()->GetListCtrl();
        StartTyping(*registration, 0, 1, QStringLiteral("Bea"));
        QTest::keyClick(list->GetEditor(), Qt::Key_Return);
        ASSERT_NE(list->GetEditor(), nullptr) << "Return opens the next row's cell";
        QTest::keyClicks(list->GetEditor(), QStringLiteral("Cy"));
        ASSERT_EQ(QApplication::focusWidget(), list->GetEditor());

        const QString target = w.savedAs ? QFileInfo(file).absolutePath() + '/' + w.savedAs : file;
        CFileDialog::SetHandler([&](CFileDialog& dialog) {
            dialog.SetChosenPath(target);
            return true;
        });
        w.save(*this);
        CFileDialog::SetHandler({});
        EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
        EXPECT_FALSE(f.app.m_classList.IsChanged());
        EXPECT_EQ(StoredForenames(target), (QStringList{"Bea", "Cy"}));
        f.app.CloseAllDocuments(false);
        FlushDeletes();
    }
    SetMessageBoxHandler({});
}

// Control keys that edit text stay with the cell's editor: the register's own copy and paste
// (which opens the import) are not run.
TEST_F(RegisterRibbon, ControlKeysThatEditTextStayWithTheCell) {
    const QString file = ClassFile(QStringLiteral("class.zcr"));
    CRegistrationDoc* registration = OpenClassFile(file);
    ASSERT_NE(registration, nullptr);
    QGuiApplication::clipboard()->setText(QStringLiteral("Quinn"));
    StartTyping(*registration, 0, 1, QStringLiteral("Zed"));
    CRegListCtrl* list = registration->GetRegistrationView()->GetListCtrl();
    QPointer<CRegListEdit> editor = list->GetEditor();
    ASSERT_EQ(QApplication::focusWidget(), editor.data());
    Key(Qt::Key_A, Qt::ControlModifier);
    Key(Qt::Key_V, Qt::ControlModifier);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), QStringLiteral("Quinn"));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "no import dialog";
    Key(Qt::Key_Z, Qt::ControlModifier);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), QStringLiteral("Zed"));
    Key(Qt::Key_A, Qt::ControlModifier);
    Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Zed"));
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_EQ(f.app.m_classList.GetStudent(0)->GetForename(), QStringLiteral("Ada"));
}

// A value in the editor counts as typed: closing the register or the program asks about it, and
// Yes saves it.
struct RegisterClosing : RegisterRibbon {
    void CloseWhileTyping(const std::function<void()>& close) {
        QStringList messages;
        SetMessageBoxHandler([&](const QString& text, UINT) {
            messages << text;
            return IDYES;
        });
        const QString file = ClassFile(QStringLiteral("class.zcr"));
        CRegistrationDoc* registration = OpenClassFile(file);
        ASSERT_NE(registration, nullptr);
        StartTyping(*registration, 0, 1, QStringLiteral("Zed"));
        CFileDialog::SetHandler([&](CFileDialog& dialog) {
            dialog.SetChosenPath(file);
            return true;
        });
        close();
        CFileDialog::SetHandler({});
        SetMessageBoxHandler({});
        QString question = GetText(149);
        question.replace(QStringLiteral("%1"), QStringLiteral("class"));
        EXPECT_EQ(messages, QStringList{question});
        EXPECT_EQ(StoredForenames(file), (QStringList{"Zed", ""}));
    }
};

TEST_F(RegisterClosing, TheWindowsCloseButtonAsksAboutTheValueBeingTyped) {
    CloseWhileTyping([this] { EXPECT_TRUE(f.frame->close()); });
}

TEST_F(RegisterClosing, ExitAsksAboutTheValueBeingTyped) {
    CloseWhileTyping([this] {
        Trigger(ID_APP_EXIT);
        EXPECT_FALSE(f.frame->isVisible());
    });
}

TEST_F(RegisterClosing, CloseAsksAboutTheValueBeingTyped) {
    CloseWhileTyping([] {
        Trigger(ID_FILE_CLOSE);
        FlushDeletes();
        EXPECT_EQ(Register(), nullptr);
    });
}

TEST_F(RegisterClosing, OpeningAnotherClassAsksAboutTheValueBeingTyped) {
    const QString other = ClassFile(QStringLiteral("other class.zcr"));
    // As the recent-file list, a dropped file or a second start hands a file over: no dialog
    // takes the focus first.
    CloseWhileTyping([&] { EXPECT_NE(f.app.OpenDocumentFile(other), nullptr); });
    ASSERT_NE(Register(), nullptr);
    EXPECT_EQ(QFileInfo(Register()->GetPathName()), QFileInfo(other));
}

TEST_F(RegisterRibbon, TheEditEndsWhenTheWindowLosesTheFocus) {
    const QString file = ClassFile(QStringLiteral("class.zcr"));
    CRegistrationDoc* registration = OpenClassFile(file);
    ASSERT_NE(registration, nullptr);
    f.frame->activateWindow();
    ASSERT_TRUE(PumpUntil([&] { return f.frame->isActiveWindow(); }));
    StartTyping(*registration, 0, 1, QStringLiteral("Zed"));
    CRegListCtrl* list = registration->GetRegistrationView()->GetListCtrl();
    ASSERT_EQ(QApplication::focusWidget(), list->GetEditor());
    ASSERT_FALSE(f.app.m_classList.IsChanged());

    QWidget other;
    other.resize(200, 100);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(PumpUntil([&] { return other.isActiveWindow(); }));
    // The edit ends once the change of window has been handled.
    QCoreApplication::processEvents();
    EXPECT_EQ(list->GetEditor(), nullptr);
    EXPECT_EQ(f.app.m_classList.GetStudent(0)->GetForename(), QStringLiteral("Zed"));
    EXPECT_TRUE(f.app.m_classList.IsChanged());
}

TEST_F(RegisterRibbon, AfterNewClassTheRegisterHasNoFileUntilSavedUnderAName) {
    QStringList messages;
    SetMessageBoxHandler([&](const QString& text, UINT) {
        messages << text;
        return IDOK;
    });
    const QString file = ClassFile(QStringLiteral("class 4b.zcr"));
    CRegistrationDoc* registration = OpenClassFile(file);
    ASSERT_NE(registration, nullptr);
    Trigger(ID_NEW_CLASS);
    ASSERT_EQ(messages.size(), 1) << "New Class asks first";
    EXPECT_TRUE(registration->GetPathName().isEmpty());
    EXPECT_NE(registration->GetTitle(), QStringLiteral("class 4b.zcr"));
    EXPECT_TRUE(f.app.m_classList.m_path.isEmpty());

    // Ctrl+S asks for a name; cancelled, the earlier class stays in its file.
    TypeIntoCell(*registration, 0, 1, QStringLiteral("Bo"));
    QStringList dialogs;
    CFileDialog::SetHandler([&](CFileDialog& dialog) {
        dialogs << dialog.GetInitialFileName();
        return false;
    });
    Key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(dialogs.size(), 1);
    EXPECT_EQ(StoredForenames(file), (QStringList{"Ada", ""}));
    EXPECT_TRUE(f.app.m_classList.IsChanged());

    // Saved under a name, the register names that file from then on.
    const QString named = QFileInfo(file).absolutePath() + "/class 5a.zcr";
    CFileDialog::SetHandler([&](CFileDialog& dialog) {
        dialog.SetChosenPath(named);
        return true;
    });
    Key(Qt::Key_S, Qt::ControlModifier);
    CFileDialog::SetHandler({});
    EXPECT_EQ(StoredForenames(named), (QStringList{"Bo", ""}));
    EXPECT_EQ(StoredForenames(file), (QStringList{"Ada", ""}));
    EXPECT_EQ(QFileInfo(registration->GetPathName()), QFileInfo(named));
    SetMessageBoxHandler({});
}

// The questions that can lose a class's answers (clearing a set's column and removing the set, each
// from the column's menu, and New Class from the ribbon) keep them when the teacher presses Return:
// each question is shown and answered by the key.
TEST_F(RegisterRibbon, ReturnOnEachQuestionThatCanLoseAnswersKeepsThem) {
    const QString file = ClassFile(QStringLiteral("class 4b.zcr"));
    CRegistrationDoc* registration = OpenClassFile(file);
    ASSERT_NE(registration, nullptr);
    CClass& pupils = f.app.m_classList;
    CInteractive& session = f.app.m_session;
    auto made = std::make_unique<CDataSet>(QStringLiteral("Age"), false, CDataSet::Text, 0, QString());
    CDataSet* age = made.get();
    session.AddDataQuestion(std::move(made));
    age->SetAnswer(pupils.GetStudent(0)->GetNumber(), QStringLiteral("9"));
    Trigger(ID_REGISTER_LAYOUT_NAMES);
    registration->RebuildView();
    CRegHeaderCtrl* header = registration->GetRegistrationView()->GetListCtrl()->GetRegHeader();
    const int column = CRegHeaderCtrl::kFirstSetColumn;
    ASSERT_EQ(header->GetColumnSet(column), age);

    const struct {
        const char* step;
        std::function<void()> ask;
    } questions[] = {
        {"clear the set's column",
         [&] { ASSERT_NO_FATAL_FAILURE(ClickRegisterColumnMenu(*header, column, ID_COLUMN_CLEAR)); }},
        {"remove the set",
         [&] { ASSERT_NO_FATAL_FAILURE(ClickRegisterColumnMenu(*header, column, ID_SET_DELETE)); }},
        {"New Class", [&] { Trigger(ID_NEW_CLASS); }},
    };
    for (const auto& question : questions) {
        SCOPED_TRACE(question.step);
        // The real question, shown: Return goes to the button that has the focus, as the key does.
        QString asked;
        AnswerWhenShown<QMessageBox> pressReturn([&](QMessageBox& box) {
            asked = box.text();
            QWidget* focused = box.focusWidget();
            QTest::keyClick(focused ? focused : &box, Qt::Key_Return);
        });
        question.ask();
        EXPECT_TRUE(pressReturn.answered) << "no question was shown";
        EXPECT_FALSE(asked.isEmpty());
        ASSERT_EQ(session.GetResultSetCount(), 1) << "the set was removed";
        EXPECT_EQ(session.GetResultSetAt(0), age);
        EXPECT_EQ(age->Answers().value(pupils.GetStudent(0)->GetNumber()), QStringLiteral("9"))
            << "the set's answers were cleared";
        EXPECT_EQ(pupils.GetStudent(0)->GetForename(), QStringLiteral("Ada")) << "the class was emptied";
        EXPECT_EQ(QFileInfo(registration->GetPathName()), QFileInfo(file));
    }
}

TEST_F(RegisterRibbon, SaveAsStartsInTheFilesOwnFolder) {
    const QString file = ClassFile(QStringLiteral("class 4b.zcr"));
    const QString folder = QFileInfo(file).absolutePath();
    ASSERT_NE(QDir::currentPath(), folder);
    CRegistrationDoc* registration = OpenClassFile(file);
    ASSERT_NE(registration, nullptr);
    // The real dialog, looked at once it shows and then cancelled.
    QString shownFolder;
    QStringList shownFiles;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        shownFolder = dialog->directory().absolutePath();
        shownFiles = dialog->selectedFiles();
        dialog->reject();
    });
    Trigger(ID_FILE_SAVE_AS);
    EXPECT_EQ(shownFolder, folder);
    ASSERT_EQ(shownFiles.size(), 1);
    EXPECT_EQ(QFileInfo(shownFiles[0]).completeBaseName(), QStringLiteral("class 4b"));
    EXPECT_EQ(QFileInfo(registration->GetPathName()), QFileInfo(file));
}

TEST_F(RegisterRibbon, CopiedCellsWithTabsOrLineBreaksStayOneCellOfText) {
    f.app.m_classList.GetStudent(0)->SetForename(QStringLiteral("Lee\t=1+1"));
    f.app.m_classList.GetStudent(0)->SetSurname(QStringLiteral("Berg"));
    f.app.m_classList.GetStudent(1)->SetForename(QStringLiteral("two\nlines"));
    f.app.m_classList.GetStudent(1)->SetSurname(QStringLiteral("=2+2"));
    const QString file = f.sandbox.Path() + "/crafted.zcr";
    ASSERT_TRUE(SaveClassRecordFile(file, f.app.m_classList));
    CRegistrationDoc* registration = OpenClassFile(file);
    ASSERT_NE(registration, nullptr);
    QGuiApplication::clipboard()->clear();
    Trigger(ID_EDIT_COPY);
    const QString text = QGuiApplication::clipboard()->text();
    // The header line, then one line per pupil: the crafted names are quoted whole.
    EXPECT_TRUE(text.contains("\t\"Lee\t=1+1\"\tBerg\t")) << text.toStdString();
    EXPECT_TRUE(text.contains("\t\"two\nlines\"\t'=2+2\t")) << text.toStdString();
}

// A quiz of four questions answered by the first pupils: pupil p answered the first rights[p]
// right and the others wrong.
std::unique_ptr<CQuestionSet> QuizScoredAs(std::initializer_list<int> rights) {
    auto quiz = std::make_unique<CQuestionSet>(QStringLiteral("Tables"));
    for (int q = 0; q < 4; ++q) {
        auto record = std::make_unique<CRecord>();
        record->m_handsetCount = int(rights.size());
        record->m_optionCount = 2;
        record->m_question = QStringLiteral("Q%1").arg(q + 1);
        record->m_options = QStringList{QStringLiteral("right"), QStringLiteral("wrong")};
        record->m_correctIndex = 0;
        record->m_correctText = record->m_options[0];
        int pupil = 0;
        for (int right : rights) {
            CRecordEntry& entry = record->GetEntry(pupil++);
            entry.m_answerIndex = q < right ? 0 : 1;
            entry.m_answerText = record->m_options[entry.m_answerIndex];
            entry.m_responseTime = 1000;
        }
        quiz->AppendRecord(std::move(record));
    }
    quiz->SetPupilCount(int(rights.size()));
    return quiz;
}

// The named pupils of the class in its order, each as "forename surname code".
QStringList NamedPupils(const CClass& pupils) {
    QStringList named;
    for (int i = 0; i < pupils.GetStudentCount(); ++i)
        if (const CStudent* pupil = pupils.GetStudent(i); !pupil->GetForename().isEmpty())
            named << pupil->GetForename() + ' ' + pupil->GetSurname() + ' ' + pupil->GetCode();
    return named;
}

// The rows of the register's list whose first cell shows the text.
QList<int> RowsShowing(const CRegListCtrl& list, const QString& text) {
    QList<int> rows;
    for (int r = 0; r < list.GetItemCount(); ++r)
        if (list.GetItemText(r, 0) == text)
            rows << r;
    return rows;
}

// Remove acts on the pupil the selected row shows, in every layout: in the game results the rows
// are sorted by score, so a row's number is another pupil's place in the class.
TEST_F(RegisterRibbon, RemovePupilRemovesThePupilOfTheSelectedRowInEveryLayout) {
    SetMessageBoxHandler([](const QString&, UINT) { return IDNO; });
    CClass& pupils = f.app.m_classList;
    const char* const names[][3] = {
        {"Anna", "Berg", "A1"}, {"Ben", "Cole", "B2"}, {"Cara", "Dunn", "C3"}, {"Dev", "Eke", "D4"}};
    for (int i = 0; i < 4; ++i) {
        pupils.GetStudent(i)->SetForename(QString::fromLatin1(names[i][0]));
        pupils.GetStudent(i)->SetSurname(QString::fromLatin1(names[i][1]));
        pupils.GetStudent(i)->SetCode(QString::fromLatin1(names[i][2]));
    }
    pupils.m_nameStyle = 4; // the forename is the name shown
    pupils.UpdateAllDisplayNames();
    // Sorted by score: Ben 3, Dev 2, Anna 1, Cara 0.
    f.app.m_session.AddResultSet(QuizScoredAs({1, 3, 0, 2}));
    const QString original = f.sandbox.Path() + "/class 4b.zcr";
    ASSERT_TRUE(SaveClassRecordFile(original, f.app.m_classList));
    const QStringList others{"Anna Berg A1", "Ben Cole B2", "Cara Dunn C3"};

    const struct {
        const char* layout;
        UINT command;
        RegisterLayout shown;
        int devRow;
    } layouts[] = {{"game results", ID_REGISTER_LAYOUT_GAME, RegisterLayout::GameResults, 1},
                   {"chips", ID_REGISTER_LAYOUT_CHIPS, RegisterLayout::ChipIcons, 3},
                   {"names and results", ID_REGISTER_LAYOUT_NAMES, RegisterLayout::NamesAndResults, 3}};
    for (const auto& l : layouts) {
        SCOPED_TRACE(l.layout);
        f.app.CloseAllDocuments(false);
        FlushDeletes();
        // Each layout starts from the same four pupils, in a file of its own.
        const QString file = f.sandbox.Path() + "/class 4b " + l.layout + ".zcr";
        ASSERT_TRUE(QFile::copy(original, file));
        CRegistrationDoc* registration = OpenClassFile(file);
        ASSERT_NE(registration, nullptr);
        ASSERT_EQ(f.app.m_session.GetResultSetCount(), 1);
        f.app.m_session.SetGameResultSet(f.app.m_session.GetResultSetAt(0));
        Trigger(l.command);
        ASSERT_EQ(registration->GetColumnLayout(), l.shown);
        CRegListCtrl* list = registration->GetRegistrationView()->GetListCtrl();
        if (l.shown == RegisterLayout::GameResults) {
            for (const auto& [row, name] : {std::pair{0, "Ben"}, {1, "Dev"}, {2, "Anna"}, {3, "Cara"}})
                ASSERT_EQ(list->GetItemText(row, 0), QString::fromLatin1(name)) << row;
        }
        ASSERT_EQ(RowsShowing(*list, QStringLiteral("Dev")), QList<int>{l.devRow});

        // The teacher clicks Dev's row (on the chip, which opens no cell) and removes the pupil.
        CRect cell;
        ASSERT_TRUE(list->GetItemRect(l.devRow, &cell, LVIR_BOUNDS));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(cell.left + 5, cell.top + 5));
        ASSERT_EQ(list->GetSelectedRow(), l.devRow);
        ASSERT_EQ(list->GetEditor(), nullptr);
        Trigger(ID_DELETE_PUPIL);

        // Dev is gone, from the class and from the list; every other pupil keeps names and code.
        EXPECT_EQ(NamedPupils(pupils), others);
        EXPECT_TRUE(RowsShowing(*list, QStringLiteral("Dev")).isEmpty());
        for (const QString& name : {QStringLiteral("Anna"), QStringLiteral("Ben"), QStringLiteral("Cara")})
            EXPECT_EQ(RowsShowing(*list, name).size(), 1) << name.toStdString();
        EXPECT_EQ(list->GetItemCount(), pupils.GetStudentCount());

        // And so after Save and reopening the class record.
        Trigger(ID_FILE_SAVE);
        f.app.CloseAllDocuments(false);
        FlushDeletes();
        ASSERT_NE(OpenClassFile(file), nullptr);
        EXPECT_EQ(NamedPupils(f.app.m_classList), others);
    }
    SetMessageBoxHandler({});
}

} // namespace
