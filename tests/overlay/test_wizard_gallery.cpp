// The creation wizard's gallery of kinds on a teacher's desktop, from a first start in German with
// nothing chosen yet: the pointer resting on a kind's picture tells what the kind makes, a click on
// the picture chooses the kind, and a double-click chooses it just the same, leaving the page of
// options that replaces the gallery as a click leaves it. Real pointer input through the X server.
// Skipped without a display (run under xvfb-run).

#include "DesktopSupport.h"

#include "platform/framework/MessageBox.h"
#include "services/CommandIds.h"
#include "services/TextHelpers.h"
#include "ui/support/WizardDialogSupport.h"
#include "wizard/WizListCtrl.h"
#include "wizard/WizListEdit.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTextBrowser>

namespace wizard_gallery {

// What the teacher sees of the options of the chosen kind: the values and choices of the page's
// controls, and whether a word is being typed into one of its lists.
QStringList OptionPage(CCreateDlg& d) {
    QStringList shown;
    for (QWidget* w : d.findChildren<QWidget*>()) {
        if (!w->isVisibleTo(&d))
            continue;
        if (auto* button = qobject_cast<QAbstractButton*>(w); button && button->isCheckable())
            shown << button->text() + (button->isChecked() ? QStringLiteral(" on") : QStringLiteral(" off"));
        else if (auto* label = qobject_cast<QLabel*>(w))
            shown << label->text();
        else if (auto* edit = qobject_cast<QLineEdit*>(w))
            shown << QStringLiteral("typing: ") + edit->text();
    }
    const CWizardSettings& record = d.GetKindSettings(d.GetChosenKind());
    shown << QStringLiteral("grid %1 x %2, %3 entries")
                 .arg(record.columns)
                 .arg(record.rows)
                 .arg(record.entries.size());
    shown.sort();
    return shown;
}

struct WizardGallery : ::testing::Test {
    ViewFixture f{true, "deu"};
    // The questions the program asked (closing the wizard over typed questions asks one), each
    // answered Yes.
    QStringList asked;

    void SetUp() override {
        if (!X11Overlay::IsAvailable())
            GTEST_SKIP() << "no X display (run under xvfb-run)";
        ASSERT_TRUE(X11Overlay::HasWindowManager());
        SetMessageBoxHandler([this](const QString& text, UINT) {
            asked << text;
            return IDYES;
        });
        f.app.OnFileNew();
        f.frame->showMaximized();
        f.frame->raise();
        f.frame->activateWindow();
        ASSERT_TRUE(PumpUntil([&] { return f.frame->isActiveWindow(); })) << "the window is not active";
    }
    void TearDown() override {
        FlushDeletes();
        SetMessageBoxHandler({});
    }

    // Opens the wizard for a new activity from the application menu's entry and runs act in it.
    void InWizard(const std::function<void(CCreateDlg&)>& act) {
        WhenWizardOpens([act](CCreateDlg& d) {
            ASSERT_TRUE(PumpUntil([&] { return d.isActiveWindow(); })) << "the wizard is not active";
            act(d);
            d.reject();
        });
        CCommandRouter::Instance().UpdateAll();
        CCommandRouter::Instance().Action(ID_NEW_WITH_WIZARD)->trigger();
        EXPECT_TRUE(PumpUntil([] { return g_wizardActed && !QApplication::activeModalWidget(); }))
            << (g_wizardActed ? "the wizard stayed open" : "no wizard");
        FlushDeletes();
    }

    // The screen point of the picture of the kind's entry in the gallery.
    static QPoint PictureOf(CCreateDlg& d, WizardKind kind) {
        QListWidget* list = d.GetKindList();
        for (int row = 0; row < d.GetKindRowCount(); ++row) {
            if (d.GetKindAtRow()[size_t(row)] != kind)
                continue;
            // The gallery's last row shows once the list is scrolled to it.
            list->scrollToItem(list->item(row));
            QCoreApplication::processEvents();
            const QRect entry = list->visualItemRect(list->item(row));
            return list->viewport()->mapToGlobal(
                QPoint(entry.center().x(), entry.top() + CCreateDlg::kIconHeight / 2 + 4));
        }
        ADD_FAILURE() << "the gallery has no entry of kind " << StoredValue(kind);
        return QPoint();
    }

    // Clicks count times in a row at the point; answers once the dialog has had every click. The
    // pointer comes from the dialog's corner, so that no click before these makes a double-click
    // with their first.
    static bool ClickTimes(CCreateDlg& d, QPoint at, int count) {
        InputCounter input(d.windowHandle());
        X11Overlay::WindowUnderPointerAt(d.mapToGlobal(QPoint(4, 4)));
        if (!PumpUntil([&] { return input.moves > 0; }))
            return false;
        for (int i = 0; i < count; ++i)
            if (!X11Overlay::ClickAt(at))
                return false;
        X11Overlay::Sync();
        return PumpUntil([&] { return input.releases == count; });
    }
};

} // namespace wizard_gallery

using wizard_gallery::WizardGallery;

// The pointer on a kind's picture tells what the kind makes; a click on it chooses the kind.
TEST_F(WizardGallery, ThePointerOnAPictureTellsWhatTheKindMakesAndAClickChoosesIt) {
    InWizard([](CCreateDlg& d) {
        ASSERT_EQ(d.GetChosenKind(), WizardKind::None);
        const QPoint picture = PictureOf(d, WizardKind::WordSearch);
        X11Overlay::WindowUnderPointerAt(picture);
        ASSERT_TRUE(PumpUntil([&] { return d.GetHoverKind() == WizardKind::WordSearch; }))
            << "resting on the picture showed nothing";
        auto* frame = qobject_cast<QGroupBox*>(d.GetDlgItem(CCreateDlg::IDC_PREVIEW_FRAME));
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->title(), GetText(1409) + " - " + GetText(204));
        EXPECT_EQ(frame->title(), QStringLiteral("Info - Wortsuche"));
        EXPECT_FALSE(d.GetHelpBrowser()->toPlainText().trimmed().isEmpty());
        EXPECT_EQ(d.GetChosenKind(), WizardKind::None) << "resting on a kind chose it";
        EXPECT_TRUE(d.GetKindList()->isVisible());

        ASSERT_TRUE(ClickTimes(d, picture, 1));
        EXPECT_EQ(d.GetChosenKind(), WizardKind::WordSearch);
        EXPECT_FALSE(d.GetKindList()->isVisible());
        EXPECT_TRUE(d.GetOkButton()->isVisible());
        auto* options = qobject_cast<QGroupBox*>(d.GetDlgItem(CCreateDlg::IDC_KIND_FRAME));
        ASSERT_NE(options, nullptr);
        EXPECT_EQ(options->title(), QStringLiteral("Optionen - Wortsuche"));
    });
}

// A double-click on a kind's picture chooses the kind as a click does: its second click does not
// reach the page of options that has taken the gallery's place (a spin it would step, a word list
// it would start typing into). Every kind, each against the page one click leaves.
TEST_F(WizardGallery, ADoubleClickOnAPictureChoosesTheKindAsAClickDoes) {
    for (int index = 0; index < kWizardKindCount; ++index) {
        const WizardKind kind = WizardKindAt(index);
        SCOPED_TRACE(StoredValue(kind));
        QStringList afterClick, afterDoubleClick;
        for (const auto& [clicks, page] : {std::pair{1, &afterClick}, std::pair{2, &afterDoubleClick}}) {
            asked.clear();
            InWizard([&, clicks = clicks, page = page](CCreateDlg& d) {
                ASSERT_TRUE(ClickTimes(d, PictureOf(d, kind), clicks));
                EXPECT_EQ(d.GetChosenKind(), kind);
                *page = wizard_gallery::OptionPage(d);
            });
            // Closing the wizard asks only where questions were typed.
            *page << asked;
        }
        ASSERT_FALSE(afterClick.isEmpty());
        EXPECT_EQ(afterDoubleClick, afterClick);
    }
}
