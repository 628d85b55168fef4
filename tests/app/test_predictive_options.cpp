// The handsets' predictive-text options, reached through the activity's command ID_PREDICTIVE_TEXT_OPTIONS in
// the main window as start-up builds it: the dialog lists the word lists of the texting folder, the teacher
// clicks, and OK stores the options, reads the chosen dictionary and saves the settings.

#include "ViewTestSupport.h"

#include "app/ZephkoraApp.h"
#include "platform/framework/CommandRouter.h"
#include "platform/framework/MessageBox.h"
#include "services/CommandIds.h"
#include "services/Registry.h"
#include "services/TextHelpers.h"
#include "session/Dictionary.h"
#include "support/FakeClock.h"
#include "ui/games/DictDlg.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {

// Drives the predictive-text dialog through its real command and checks what OK and Cancel leave
// in the application, the dictionary and the saved settings. The fixture points the data folder at
// a sandbox with two word lists and records message boxes instead of showing them. RunCommand
// queues a callback, triggers the command and lets the callback work inside the modal dialog,
// first noting the dialog's opening state in the fixture and then running the test's clicks. Tests
// set the options in f.app beforehand, since the dialog takes its state from them.
QAction* OptionsAct(UINT id) {
    QAction* action = CCommandRouter::Instance().Action(id);
    // The command's update handler runs before the caller triggers the action, because a disabled
    // QAction ignores trigger().
    CCommandRouter::Instance().UpdateAction(id);
    return action;
}

struct PredictiveOptions : ::testing::Test {
    FakeClock clock;
    ViewFixture f{true};
    // Initialised from the sandbox path, so it must stay declared after f.
    QString data = f.sandbox.Path() + QStringLiteral("/data");
    // Read while the fixture is constructed, before SetUp overwrites the variable. A null array
    // means that it was not set at all, and TearDown then removes it again instead of setting it
    // to empty.
    QByteArray savedDataDir = qgetenv("ZEPHKORA_DATA_DIR");
    // Filled together with messageTypes, so the same index in both describes one message box.
    QStringList messages;
    QList<UINT> messageTypes;
    // What the dialog showed when it opened.
    QStringList listed;
    // -2 means that no dialog has been examined yet, -1 that it opened without a selected entry;
    // otherwise it is the row.
    int selectedRow = -2;
    bool listEnabled = false;

    void SetUp() override {
        QDir().mkpath(data + QStringLiteral("/texting"));
        // Beta is written before Alpha and a .txt file lies beside them, so the expected list
        // shows both the sorting and the filtering by ending.
        WriteFileBytes(data + QStringLiteral("/texting/Beta.dic"), "cat bat act");
        WriteFileBytes(data + QStringLiteral("/texting/Alpha.dic"), "home good gone hood");
        WriteFileBytes(data + QStringLiteral("/texting/notes.txt"), "not a word list");
        qputenv("ZEPHKORA_DATA_DIR", QFile::encodeName(data));
        // Answers each box with OK at once, so that no real box halts the test waiting for a
        // click.
        SetMessageBoxHandler([this](const QString& text, UINT type) {
            messages.append(text);
            messageTypes.append(type);
            return IDOK;
        });
        f.app.OnFileNew();
        clock.ticks += 2000;
        ASSERT_NE(f.frame->GetActiveDocument(), nullptr);
    }
    void TearDown() override {
        if (savedDataDir.isNull())
            qunsetenv("ZEPHKORA_DATA_DIR");
        else
            qputenv("ZEPHKORA_DATA_DIR", savedDataDir);
        FlushDeletes();
    }

    // Sends the command; while its dialog is open, notes what it shows and runs the teacher's
    // clicks. False when no dialog opened.
    bool RunCommand(const std::function<void(CDictDlg&)>& clicks) {
        bool opened = false;
        // trigger() does not return while the modal dialog is open, so the work is queued
        // beforehand; the dialog's own event loop runs the timer.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<CDictDlg*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            opened = true;
            auto* list = dialog->findChild<QListWidget*>();
            // Titles are appended, so a test that opens the dialog twice has to clear the list in
            // between.
            for (int i = 0; list && i < list->count(); ++i)
                listed.append(list->item(i)->text());
            // A list can have a current item that is not selected; only one that is both counts as
            // the chosen row.
            selectedRow =
                list && list->currentItem() && list->currentItem()->isSelected() ? list->currentRow() : -1;
            listEnabled = list && list->isEnabled();
            clicks(*dialog);
            // Whatever the clicks left open is cancelled.
            if (dialog->isVisible())
                dialog->reject();
        });
        OptionsAct(ID_PREDICTIVE_TEXT_OPTIONS)->trigger();
        return opened;
    }

    // GoogleTest's ASSERT macros need a function returning void. A failure here leaves only this
    // helper, not the test that called it.
    static void ClickItem(CDictDlg& dialog, const QString& title) {
        auto* list = dialog.GetDlgItem<QListWidget>(CDictDlg::IDC_DICTIONARIES);
        ASSERT_NE(list, nullptr);
        const QList<QListWidgetItem*> found = list->findItems(title, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << title.toStdString();
        // The items are drawn on the viewport and visualItemRect uses its coordinates, so the
        // click goes there and not to the list widget itself.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found[0]).center());
    }
    // Takes IDOK and IDCANCEL as well as the check boxes, since all are looked up by control id.
    static void Click(CDictDlg& dialog, int id) {
        QWidget* control = dialog.GetDlgItem(id);
        ASSERT_NE(control, nullptr) << id;
        auto* button = qobject_cast<QAbstractButton*>(control);
        ASSERT_NE(button, nullptr) << id;
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    }

    static QString SavedText(const char* name) {
        QString value;
        CRegistry(HKEY_CURRENT_USER).ReadString(kAppRegistryKey, QString::fromLatin1(name), value);
        return value;
    }
    static int SavedNumber(const char* name) {
        // Starts at a number that is neither 0 nor 1, so a read that leaves it untouched cannot
        // pass for a saved switch.
        DWORD value = 0xFFFF;
        CRegistry(HKEY_CURRENT_USER).ReadDWORD(kAppRegistryKey, QString::fromLatin1(name), value);
        return int(value);
    }
};

TEST_F(PredictiveOptions, OkStoresTheOptionsReadsTheDictionaryAndSaves) {
    f.app.m_enablePredictive = true;
    f.app.m_defaultPredictive = false;
    // Names no file in the folder, so the dialog has to open without a selection.
    f.app.m_predictiveDictionary = QStringLiteral("English");
    bool defaultEnabled = false;
    ASSERT_TRUE(RunCommand([&](CDictDlg& dialog) {
        EXPECT_EQ(dialog.windowTitle(), GetText(1014));
        defaultEnabled = dialog.GetDlgItem(CDictDlg::IDC_DEFAULT)->isEnabled();
        ClickItem(dialog, QStringLiteral("Beta"));
        Click(dialog, CDictDlg::IDC_DEFAULT);
        Click(dialog, IDOK);
    }));
    // Sorted titles of the word lists only; "English" is not among them, so nothing was chosen.
    EXPECT_EQ(listed, QStringList({"Alpha", "Beta"}));
    EXPECT_EQ(selectedRow, -1);
    EXPECT_TRUE(listEnabled);
    EXPECT_TRUE(defaultEnabled);

    EXPECT_EQ(f.app.m_predictiveDictionary, "Beta");
    EXPECT_TRUE(f.app.m_enablePredictive);
    EXPECT_TRUE(f.app.m_defaultPredictive);
    // The chosen list is read at once.
    EXPECT_EQ(f.app.m_dictionary.GetName(), "Beta");
    EXPECT_EQ(f.app.m_dictionary.GetWordCount(), 3);
    QString word;
    int candidate = 0;
    // On a phone keypad a, b and c are on 2 and t is on 8, so "cat", "bat" and "act" are all typed
    // as 228. Candidate 0 yields "cat", the first of them in the file.
    EXPECT_EQ(f.app.m_dictionary.Lookup(QStringLiteral("228"), word, candidate, 0), CDictionary::kWord);
    EXPECT_EQ(word, "cat");
    // The teacher is told, with the information icon.
    ASSERT_EQ(messages, QStringList({GetText(338)}));
    // The mask keeps the icon bits of the message type and drops the button bits.
    EXPECT_EQ(messageTypes[0] & 0xF0, MB_ICONINFORMATION);
    // And the settings are saved.
    EXPECT_EQ(SavedText("PredictiveDictionary"), "Beta");
    EXPECT_EQ(SavedNumber("EnablePredictive"), 1);
    EXPECT_EQ(SavedNumber("DefaultPredictive"), 1);

    // Opened again, the stored name (also given with its ending) selects its entry.
    for (const QString& stored : {QStringLiteral("Alpha"), QStringLiteral("Alpha.dic")}) {
        f.app.m_predictiveDictionary = stored;
        listed.clear();
        ASSERT_TRUE(RunCommand([](CDictDlg& dialog) { Click(dialog, IDOK); }));
        // Alpha sorts first, so both spellings must select row 0. OK then stores the entry's
        // title, which turns "Alpha.dic" into "Alpha", and the word count of 4 shows that Beta's
        // three words were replaced.
        EXPECT_EQ(selectedRow, 0) << stored.toStdString();
        EXPECT_EQ(f.app.m_predictiveDictionary, "Alpha");
        EXPECT_EQ(f.app.m_dictionary.GetWordCount(), 4);
    }
}

TEST_F(PredictiveOptions, SwitchingOffDisablesTheChoicesAndLoadsNothing) {
    f.app.m_enablePredictive = true;
    f.app.m_defaultPredictive = true;
    f.app.m_predictiveDictionary = QStringLiteral("Alpha");
    // Each flag starts opposite to what is expected, so the checks fail if the clicks never run.
    bool listAfter = true, defaultAfter = true, defaultChecked = false;
    ASSERT_TRUE(RunCommand([&](CDictDlg& dialog) {
        Click(dialog, CDictDlg::IDC_ENABLE);
        listAfter = dialog.GetDlgItem(CDictDlg::IDC_DICTIONARIES)->isEnabled();
        defaultAfter = dialog.GetDlgItem(CDictDlg::IDC_DEFAULT)->isEnabled();
        defaultChecked = dialog.IsDlgButtonChecked(CDictDlg::IDC_DEFAULT) != 0;
        Click(dialog, IDOK);
    }));
    EXPECT_EQ(selectedRow, 0);
    EXPECT_FALSE(listAfter);
    EXPECT_FALSE(defaultAfter);
    EXPECT_TRUE(defaultChecked) << "the default option keeps its value";
    EXPECT_FALSE(f.app.m_enablePredictive);
    EXPECT_TRUE(f.app.m_defaultPredictive);
    // The list is disabled but keeps its selection, so the name survives being switched off and is
    // there when the option is turned on again.
    EXPECT_EQ(f.app.m_predictiveDictionary, "Alpha");
    EXPECT_TRUE(messages.isEmpty()) << "nothing is read, nothing to tell";
    EXPECT_EQ(SavedNumber("EnablePredictive"), 0);
}

TEST_F(PredictiveOptions, CancelChangesNothing) {
    f.app.m_enablePredictive = true;
    f.app.m_defaultPredictive = false;
    f.app.m_predictiveDictionary = QStringLiteral("English");
    ASSERT_TRUE(RunCommand([](CDictDlg& dialog) {
        ClickItem(dialog, QStringLiteral("Alpha"));
        Click(dialog, CDictDlg::IDC_DEFAULT);
        // Both choices were changed in the dialog before this, so the checks below show that
        // nothing reaches the application without OK.
        Click(dialog, IDCANCEL);
    }));
    EXPECT_EQ(f.app.m_predictiveDictionary, "English");
    EXPECT_FALSE(f.app.m_defaultPredictive);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(f.app.m_dictionary.GetName(), QString()) << "not read again";
    EXPECT_EQ(SavedText("PredictiveDictionary"), QString()) << "not saved";
}

TEST_F(PredictiveOptions, WithoutWordListsOkKeepsTheName) {
    // SetUp has already written the word lists, so the folder is removed here, before the dialog
    // looks for them.
    QDir(data + QStringLiteral("/texting")).removeRecursively();
    f.app.m_enablePredictive = true;
    f.app.m_predictiveDictionary = QStringLiteral("English");
    ASSERT_TRUE(RunCommand([](CDictDlg& dialog) { Click(dialog, IDOK); }));
    EXPECT_TRUE(listed.isEmpty());
    // With no entry to select, OK leaves the stored name as it was instead of clearing it.
    EXPECT_EQ(f.app.m_predictiveDictionary, "English");
    // The name names no file here: the dictionary switches predictive text off.
    EXPECT_EQ(f.app.m_dictionary.GetWordCount(), 0);
    EXPECT_FALSE(f.app.m_enablePredictive);
    EXPECT_EQ(messages, QStringList({GetText(338)}));
    // The dialog's switch was left on, yet 0 is saved: the dictionary is read first and turns the
    // option off, and the settings are written after that. Saving before reading would store 1.
    EXPECT_EQ(SavedNumber("EnablePredictive"), 0);
}

} // namespace
