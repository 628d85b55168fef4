// The class register reached from the main window: the frame's commands bring it up in a layout,
// and while it is active the register's ribbon tabs reach its view and document through the
// router (layout check marks, the sign-in modes, the team box read by the team commands); a class
// edited in the register is saved by Ctrl+S, the quick-access button and Save As, and reopened.

#include "ActivityCommandSupport.h"

#include "session/Interactive.h"
#include "platform/framework/MessageBox.h"
#include "results/Class.h"
#include "results/ClassRecordFile.h"
#include "ui/results/RegListCtrl.h"
#include "ui/results/RegListEdit.h"
#include "ui/results/RegistrationDoc.h"
#include "ui/results/RegistrationView.h"
#include "services/TextHelpers.h"

#include <QFileInfo>
#include <QTest>
#include <QToolButton>

namespace {

struct RegisterRibbon : ActivityCommands {
    void SetUp() override {
        ActivityCommands::SetUp();
        f.app.registerTemplate = f.app.MakeRegisterTemplate();
        ASSERT_NE(f.app.registerTemplate, nullptr);
        f.app.AddDocTemplate(f.app.registerTemplate);
    }
    static CRegistrationDoc* Register() { return CRegistrationDoc::LiveDocuments().value(0); }

    // A class-record file of one named pupil, opened as the teacher opens one: in the register.
    CRegistrationDoc* OpenClassFile(const QString& file) {
        f.app.OpenDocumentFile(file);
        CRegistrationDoc* registration = Register();
        if (!registration ||
            !PumpUntil([&] { return f.frame->GetActiveChildDocument() == registration; }, 3000))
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
    // A key as the window system delivers it: to the widget with the focus.
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers) {
        f.frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(f.frame));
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
    EXPECT_EQ(Label(8488), GetText(1871)) << "the import button has a name of its own";

    Trigger(8468);
    ASSERT_TRUE(PumpUntil([] { return Register() != nullptr; }, 3000));
    CRegistrationDoc* registration = Register();
    ASSERT_TRUE(PumpUntil([&] { return f.frame->GetActiveChildDocument() == registration; }, 3000));
    EXPECT_EQ(registration->GetColumnLayout(), 0);
    EXPECT_TRUE(Checked(8468));
    EXPECT_FALSE(Checked(8470));
    EXPECT_FALSE(Enabled(8469)) << "no game result set";

    // The register's own view switches the layout; the document checks it.
    Trigger(8470);
    EXPECT_EQ(registration->GetColumnLayout(), 2);
    EXPECT_TRUE(Checked(8470));
    EXPECT_FALSE(Checked(8468));

    // Sign-in mode 0 is always offered; the handsets' modes want a connected receiver.
    EXPECT_TRUE(Enabled(8471));
    f.app.session.SetCurrentReceiver(nullptr);
    f.app.session.receiverConnected = false;
    EXPECT_FALSE(Enabled(8474));

    // The team commands read the ribbon's team box.
    auto* box = Bar()->Find<CRibbonEditBox>(8482);
    ASSERT_NE(box, nullptr);
    box->SetEditText(QStringLiteral("3"));
    Trigger(8479);
    EXPECT_EQ(f.app.session.GetTeamCount(), 3);
    // A box without a number from 1 to 8 shows the session's count again.
    box->SetEditText(QStringLiteral("12"));
    Trigger(8480);
    EXPECT_EQ(f.app.session.GetTeamCount(), 3);
    EXPECT_EQ(box->GetEditText(), QStringLiteral("3"));
}

TEST_F(RegisterRibbon, TheRegisterIsSavedFromItsOwnWindowAndReopensWithTheChange) {
    QStringList messages;
    SetMessageBoxHandler([&](const QString& text, UINT) {
        messages << text;
        return IDNO;
    });
    const QString file = f.sandbox.Path() + "/class 4b.zcr";
    f.app.classList.GetStudent(0)->SetForename(QStringLiteral("Ada"));
    ASSERT_TRUE(SaveClassRecordFile(file, f.app.classList));
    CRegistrationDoc* registration = OpenClassFile(file);
    ASSERT_NE(registration, nullptr);
    ASSERT_EQ(registration->GetColumnLayout(), 2);
    EXPECT_TRUE(Enabled(ID_FILE_SAVE));
    EXPECT_TRUE(Enabled(ID_FILE_SAVE_AS));

    // Ctrl+S.
    TypeIntoCell(*registration, 0, 1, QStringLiteral("Bea"));
    ASSERT_EQ(f.app.classList.GetStudent(0)->GetForename(), QStringLiteral("Bea"));
    ASSERT_TRUE(f.app.classList.IsChanged());
    Key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(f.app.classList.IsChanged());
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
    EXPECT_TRUE(f.app.classList.IsChanged());
    EXPECT_EQ(ForenamesIn(copy), (QStringList{"Dee", "Cy"}));
    SetMessageBoxHandler({});
}

} // namespace
