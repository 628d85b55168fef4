// Every text of the wizard's pages shows whole, in every shipped language: each kind's option page
// and the kind list, measured with the widgets' own fonts against the room their places leave.

#include "TextFits.h"
#include "WizardDialogSupport.h"

#include "services/TextHelpers.h"

#include <QListWidget>

namespace {

class WizardLabels : public WizardDialogTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        WizardDialogTest::SetUp();
        services.reset(); // the English texts give way to the language's own
        services = std::make_unique<WizardServices>(temp, QString::fromLatin1(GetParam()));
    }
};

// The kind list's names, each in the cell the icon view gives it below its icon.
QStringList CutKindNames(QListWidget* list) {
    QStringList cuts;
    const QFontMetrics fm(list->font());
    for (int row = 0; row < list->count(); ++row) {
        const QListWidgetItem* item = list->item(row);
        const QRect cell = list->visualItemRect(item);
        const int textHeight = cell.height() - list->iconSize().height() - 4;
        const QRect need = fm.boundingRect(QRect(0, 0, cell.width(), 100000),
                                           Qt::AlignHCenter | Qt::TextWordWrap, item->text());
        if (need.width() > cell.width() || need.height() > textHeight)
            cuts << QStringLiteral("\"%1\" needs %2 x %3, has %4 x %5")
                        .arg(item->text())
                        .arg(need.width())
                        .arg(need.height())
                        .arg(cell.width())
                        .arg(textHeight);
    }
    return cuts;
}

} // namespace

TEST_P(WizardLabels, EveryOptionPageShowsItsTextsWhole) {
    ASSERT_FALSE(IsTextMissing(1639)) << "the language's texts are loaded";
    for (WizardKind kind : kWizardKinds) {
        CCreateDlg& d = Open(kind);
        ASSERT_EQ(d.GetChosenKind(), kind);
        const QStringList cuts = CutTexts(&d);
        EXPECT_TRUE(cuts.isEmpty()) << GetParam() << ", kind " << StoredValue(kind) << ":\n"
                                    << cuts.join(u'\n').toStdString();
    }
}

TEST_P(WizardLabels, TheKindListShowsItsTextsWhole) {
    CCreateDlg& d = Open(WizardOpenMode::New);
    ASSERT_EQ(d.GetKindList()->count(), CCreateDlg::kKindCount);
    QStringList cuts = CutTexts(&d) + CutKindNames(d.GetKindList());
    EXPECT_TRUE(cuts.isEmpty()) << GetParam() << ":\n" << cuts.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, WizardLabels, ::testing::Values("english", "german"));
