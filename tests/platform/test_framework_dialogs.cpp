// Dialogs built from a resource description: pixel positions from dialog units, controls found by
// id, buttons and notifications, and the modal result.

#include "FrameworkTestSupport.h"

#include "platform/framework/Dialog.h"
#include "platform/framework/MessageBox.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using K = DlgItemKind;

// A settings-like dialog: 238 x 179 dialog units in "MS Shell Dlg" 8.
DlgTemplate SettingsDescription() {
    // Item rectangles are given as left, top, width and height, while the CRect values in the
    // tests hold right and bottom: OK at 160, 147 with size 58 by 18 is CRect(160, 147, 218, 165).
    // The tests find the controls by these ids, so a changed id or position must be changed there
    // too. The Group style on 1107 starts the radio group that 1108 joins.
    DlgTemplate t;
    t.cx = 238;
    t.cy = 179;
    t.caption = "Settings";
    t.items = {
        DlgItem::Make(1100, K::GroupBox, 7, 7, 222, 49, "Account"),
        DlgItem::Make(1053, K::Static, 30, 19, 105, 8, "E-mail"),
        DlgItem::Make(1087, K::Edit, 20, 30, 109, 14),
        DlgItem::Make(1088, K::Edit, 139, 30, 80, 14, QString(), DlgStyle::Password),
        DlgItem::Make(1103, K::Static, 95, 109, 34, 13, "1", DlgStyle::Centre),
        DlgItem::Make(1099, K::CheckBox, 153, 80, 68, 12, "Join automatically"),
        DlgItem::Make(1107, K::RadioButton, 32, 132, 66, 12, "Counts", DlgStyle::Group),
        DlgItem::Make(1108, K::RadioButton, 32, 143, 66, 12, "Percentages"),
        DlgItem::Make(1281, K::DropDownList, 9, 150, 113, 13),
        DlgItem::Make(1050, K::Edit, 130, 120, 40, 40, "notes", DlgStyle::MultiLine | DlgStyle::VScroll),
        DlgItem::Make(1006, K::ProgressBar, 175, 120, 50, 10),
        DlgItem::Make(IDC_STATIC, K::Static, 175, 135, 50, 8, "unnamed"),
        DlgItem::Make(IDOK, K::DefPushButton, 160, 147, 58, 18, "OK"),
    };
    return t;
}

// Horizontal units are multiplied by the base width and divided by 4, vertical ones by the base
// height and divided by 8. With a base of 6 by 13, x = 7 gives 42 / 4 = 10.5 and so 11, and y =
// 179 gives 2327 / 8 = 290.875 and so 291.
TEST(DialogUnits, ConvertWithTheFontsBaseUnits) {
    // The usual base units of an 8-point dialog font at 96 dpi: 6 by 13 pixels.
    const CSize base(6, 13);
    const struct {
        CRect units;
        CRect pixels;
    } cases[] = {
        {CRect(0, 0, 238, 179), CRect(0, 0, 357, 291)},
        {CRect(7, 7, 57, 21), CRect(11, 11, 86, 34)}, // 10.5 and 85.5 round up, 11.375 down
        {CRect(160, 147, 218, 165), CRect(240, 239, 327, 268)},
        {CRect(1, 4, 3, 12), CRect(2, 7, 5, 20)}, // 1.5, 6.5, 4.5 and 19.5: halves away from zero
    };
    for (const auto& c : cases)
        EXPECT_EQ(MapDialogRect(c.units, base), c.pixels);
    // -42 / 4 is -10.5, which goes to -11 and not to -10: halves move away from zero on the
    // negative side as well. A zero divisor is answered with -1 instead of a division.
    EXPECT_EQ(MulDiv(-7, 6, 4), -11);
    EXPECT_EQ(MulDiv(5, 3, 0), -1);
}

// The real numbers depend on the font the machine supplies, so the small font is held to a range
// around 6 by 13 and the large one only has to be bigger in both directions.
TEST(DialogUnits, BaseUnitsComeFromTheDialogFont) {
    const CSize small = DialogBaseUnits(DialogFont("MS Shell Dlg", 8));
    const CSize large = DialogBaseUnits(DialogFont("MS Shell Dlg", 16));
    EXPECT_GE(small.cx, 4);
    EXPECT_LE(small.cx, 9);
    EXPECT_GE(small.cy, 10);
    EXPECT_LE(small.cy, 18);
    EXPECT_GT(large.cx, small.cx);
    EXPECT_GT(large.cy, small.cy);
}

TEST(DialogFromDescription, ControlsSitAtTheirPixelRectangles) {
    const DlgTemplate description = SettingsDescription();
    CDialog dialog(description);
    const CSize base = dialog.GetBaseUnits();
    // The expected rectangles below are computed from the dialog's own base units, so those are
    // first compared with units worked out from the description's font alone. This keeps the test
    // valid for whatever font is found.
    EXPECT_EQ(base, DialogBaseUnits(DialogFont(description.fontName, description.pointSize)));
    const CRect client = MapDialogRect(CRect(0, 0, 238, 179), base);
    EXPECT_EQ(dialog.size(), QSize(client.Width(), client.Height()));
    EXPECT_EQ(dialog.windowTitle(), "Settings");

    for (const DlgItem& item : description.items) {
        // Controls with this id cannot be looked up, so their position cannot be checked this way.
        if (item.id == IDC_STATIC)
            continue;
        QWidget* control = dialog.GetDlgItem(item.id);
        ASSERT_NE(control, nullptr) << item.id;
        EXPECT_EQ(CRect::FromQRect(control->geometry()), MapDialogRect(item.rect, base)) << item.id;
        // Geometry is relative to the parent. Controls that lie inside the group box are still
        // children of the dialog, otherwise their rectangles would be offset by the box's
        // position.
        EXPECT_EQ(control->parentWidget(), &dialog);
    }
    // With the usual base units the OK button lands where the platform would put it.
    if (base == CSize(6, 13)) {
        // 160 * 6 / 4 = 240 and 147 * 13 / 8 = 238.875, so 239; the far edges are 327 and 268,
        // which leaves 87 by 29.
        EXPECT_EQ(dialog.GetDlgItem(IDOK)->geometry(), QRect(240, 239, 87, 29));
    }
}

TEST(DialogFromDescription, ControlsAreFoundByIdWithTheirKinds) {
    CDialog dialog(SettingsDescription());
    EXPECT_NE(dialog.GetDlgItem<QGroupBox>(1100), nullptr);
    EXPECT_NE(dialog.GetDlgItem<QLabel>(1053), nullptr);
    EXPECT_NE(dialog.GetDlgItem<QLineEdit>(1087), nullptr);
    EXPECT_EQ(dialog.GetDlgItem<QLineEdit>(1088)->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(dialog.GetDlgItem<QLabel>(1103)->alignment() & Qt::AlignHCenter);
    EXPECT_NE(dialog.GetDlgItem<QCheckBox>(1099), nullptr);
    EXPECT_NE(dialog.GetDlgItem<QComboBox>(1281), nullptr);
    EXPECT_FALSE(dialog.GetDlgItem<QComboBox>(1281)->isEditable());
    EXPECT_NE(dialog.GetDlgItem<QPlainTextEdit>(1050), nullptr);
    EXPECT_NE(dialog.GetDlgItem<QProgressBar>(1006), nullptr);
    EXPECT_TRUE(dialog.GetDlgItem<QPushButton>(IDOK)->isDefault());
    // The description does contain an item with this id, yet the lookup answers null just as it
    // does for the unknown id 4242.
    EXPECT_EQ(dialog.GetDlgItem(IDC_STATIC), nullptr);
    EXPECT_EQ(dialog.GetDlgItem(4242), nullptr);

    dialog.SetDlgItemText(1087, "teacher@example.org");
    EXPECT_EQ(dialog.GetDlgItemText(1087), "teacher@example.org");
    EXPECT_EQ(dialog.GetDlgItemText(1050), "notes");
    // The same call reaches the title of a group box, not only the text of an edit field.
    dialog.SetDlgItemText(1100, "Web account");
    EXPECT_EQ(dialog.GetDlgItemText(1100), "Web account");

    dialog.CheckRadioButton(1107, 1108, 1108);
    EXPECT_EQ(dialog.IsDlgButtonChecked(1107), 0);
    EXPECT_EQ(dialog.IsDlgButtonChecked(1108), 1);
    // A click takes the path a user's would, so here the exclusion comes from the group itself and
    // not from CheckRadioButton clearing the others.
    dialog.GetDlgItem<QRadioButton>(1107)->click();
    EXPECT_EQ(dialog.IsDlgButtonChecked(1108), 0) << "radio buttons of a group exclude each other";
}

TEST(DialogFromDescription, ButtonsAndNotificationsReachTheirHandlers) {
    CDialog dialog(SettingsDescription());
    int toggles = 0;
    QList<int> selections;
    dialog.OnCommand(1099, [&] { ++toggles; });
    dialog.OnNotify(1281, CBN_SELCHANGE,
                    [&] { selections << dialog.GetDlgItem<QComboBox>(1281)->currentIndex(); });
    // The first click checks the box and the second unchecks it; both directions notify.
    dialog.GetDlgItem<QCheckBox>(1099)->click();
    dialog.GetDlgItem<QCheckBox>(1099)->click();
    EXPECT_EQ(toggles, 2);
    auto* combo = dialog.GetDlgItem<QComboBox>(1281);
    // Filling an empty combo box makes its first entry current, which already notifies with index
    // 0. Choosing index 2 adds the second notification, hence the list 0, 2.
    combo->addItems({"none", "maths", "science"});
    combo->setCurrentIndex(2);
    EXPECT_EQ(selections, (QList<int>{0, 2}));
}

TEST(DialogFromDescription, ModalResults) {
    {
        CDialog dialog(SettingsDescription());
        // DoModal blocks until the dialog ends, so the click is queued beforehand and delivered by
        // the dialog's own event loop.
        QTimer::singleShot(0, &dialog, [&] { dialog.GetDlgItem<QPushButton>(IDOK)->click(); });
        EXPECT_EQ(dialog.DoModal(), IDOK);
    }
    {
        CDialog dialog(SettingsDescription());
        QTimer::singleShot(0, &dialog, [&] {
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(&dialog, &escape);
        });
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    }
    {
        // No OK button: Enter still confirms, and OnOK can refuse to end the dialog.
        class NotesDialog : public CDialog {
        public:
            using CDialog::CDialog;
            int inits = 0;
            int refusals = 1;
            bool OnInitDialog() override {
                ++inits;
                return true;
            }
            void OnOK() override {
                // With refusals at 1 the first call finds 1 > 0, lowers it to 0 and returns with
                // the dialog still open. The second finds 0 and passes on to the base class, which
                // ends the dialog.
                if (refusals-- > 0)
                    return;
                CDialog::OnOK();
            }
        };
        DlgTemplate t;
        t.cx = 130;
        t.cy = 170;
        t.items = {DlgItem::Make(1050, K::Edit, 9, 79, 113, 85, QString(), DlgStyle::MultiLine)};
        NotesDialog dialog(t);
        QTimer::singleShot(0, &dialog, [&] {
            // Two Enter keys are needed, one to be refused and one to be accepted; with a single
            // key DoModal would not return. They go to the dialog itself, not to the multi-line
            // edit, where Return would be a line break.
            for (int i = 0; i < 2; ++i) {
                QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                QCoreApplication::sendEvent(&dialog, &enter);
            }
        });
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(dialog.inits, 1);
    }
}

// The message box itself, shown and answered with Return: the first button is the default, and
// a question whose first answer loses data (replacing a file, clearing, deleting, quitting while
// uploads run) names its second the default, so that Return keeps the data.
TEST(MessageBoxes, ReturnAnswersTheDefaultButtonWhichAQuestionThatLosesDataMakesTheKeepingOne) {
    // MB_DEFBUTTON2 picks the second button of the set, whatever it means: Cancel for OK/Cancel
    // and Retry/Cancel, No for both sets that begin with Yes.
    const struct {
        UINT type;
        int answer;
    } cases[] = {
        {MB_OK, IDOK},
        {MB_OKCANCEL, IDOK},
        {MB_OKCANCEL | MB_DEFBUTTON2 | MB_ICONEXCLAMATION, IDCANCEL},
        {MB_YESNO | MB_ICONQUESTION, IDYES},
        {MB_YESNO | MB_DEFBUTTON2 | MB_ICONEXCLAMATION, IDNO},
        {MB_YESNOCANCEL, IDYES},
        {MB_YESNOCANCEL | MB_DEFBUTTON2, IDNO},
        {MB_RETRYCANCEL | MB_DEFBUTTON2, IDCANCEL},
    };
    // An installed handler would answer in place of the box, so it is removed to have a real one
    // shown.
    SetMessageBoxHandler({});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        bool pressed = false;
        QTimer::singleShot(0, [&] {
            QWidget* box = QApplication::activeModalWidget();
            // This assertion leaves only the lambda, not the test; pressed then stays false and
            // the check after the box reports it.
            ASSERT_NE(box, nullptr) << "no message box is shown";
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QCoreApplication::sendEvent(box, &press);
            pressed = true;
        });
        EXPECT_EQ(AfxMessageBox(QStringLiteral("Replace the file?"), c.type), c.answer);
        EXPECT_TRUE(pressed);
    }
}

} // namespace
