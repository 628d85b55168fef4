// A German run speaks German all the way: Qt's own buttons and dialogs follow the program's
// language, and every dialog shows its texts whole.
#include "ViewTestSupport.h"
#include "WindowTexts.h"

#include "ProgramVersion.h"
#include "platform/framework/CommandRouter.h"
#include "services/CommandIds.h"
#include "services/Registry.h"
#include "support/AnswerWhenShown.h"
#include "ui/AboutDlg.h"
#include "ui/AllowDlg.h"
#include "ui/CharacterPickerDlg.h"
#include "ui/ErrorDlg.h"
#include "ui/NotesDlg.h"
#include "ui/PollButtonDlg.h"
#include "ui/ProgressDlg.h"
#include "ui/SettingsDlg.h"
#include "ui/WorksheetPrint.h"
#include "ui/games/DictDlg.h"
#include "ui/games/GameDlg.h"
#include "ui/results/CorrelationDlg.h"
#include "ui/results/DataDlg.h"
#include "ui/results/EditDlg.h"
#include "ui/results/RegImportDlg.h"
#include "wall/Image.h"
#include "wall/WallDialogs.h"
#include "wizard/WizardSettings.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeView>
#include <functional>
#include <map>

namespace german_run {

QAction* Act(UINT id) {
    QAction* action = CCommandRouter::Instance().Action(id);
    CCommandRouter::Instance().UpdateAction(id);
    return action;
}

// The program's language changes as a restart (or a resume) reads it again.
void UseLanguage(CZephkoraApp& app, const char* code) {
    CRegistry(HKEY_CURRENT_USER).WriteString(kAppRegistryKey, QStringLiteral("Language"), code);
    ASSERT_TRUE(app.LoadLanguage());
    ASSERT_EQ(app.GetLanguageCode(), code);
}

QString Shown(QString text) {
    return text.remove('&').trimmed();
}

// The words a window shows in its labels, buttons, group boxes and tabs, and its title.
QSet<QString> ShownTexts(QWidget& window) {
    const QStringList texts = WindowTexts(window);
    QSet<QString> words;
    static const QRegularExpression letter(QStringLiteral("[A-Za-z]"));
    for (const QString& text : texts)
        if (Shown(text).contains(letter))
            words << Shown(text);
    return words;
}

// A fresh start with one new activity in front.
struct GermanRun : ::testing::Test {
    GermanRun() { f.app.OnFileNew(); }
    ViewFixture f{true};
};

} // namespace german_run

using GermanRun = german_run::GermanRun;

// The save question's buttons are Qt's: they follow the program's language, there and back.
TEST_F(GermanRun, TheSaveQuestionsButtonsSpeakTheProgramsLanguage) {
    const struct {
        const char* code;
        QSet<QString> buttons;
    } cases[] = {
        {"deu", {"Ja", "Nein", "Abbrechen"}},
        {"eng", {"Yes", "No", "Cancel"}},
        {"deu", {"Ja", "Nein", "Abbrechen"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        german_run::UseLanguage(f.app, c.code);
        auto* doc = dynamic_cast<CZephkoraDoc*>(f.frame->GetActiveDocument());
        ASSERT_NE(doc, nullptr);
        doc->SetModifiedFlag(true);
        QSet<QString> buttons;
        AnswerWhenShown<QMessageBox> answer([&](QMessageBox& box) {
            for (QAbstractButton* button : box.buttons())
                buttons << german_run::Shown(button->text());
            box.button(QMessageBox::Cancel)->click();
        });
        german_run::Act(ID_FILE_CLOSE)->trigger();
        ASSERT_TRUE(answer.answered) << "no save question was asked";
        EXPECT_EQ(buttons, c.buttons);
        EXPECT_EQ(f.frame->GetActiveDocument(), doc); // cancelled: the activity stays open
        doc->SetModifiedFlag(false);
    }
}

// The file dialog and the print dialog are Qt's own: in German none of their English words stay.
TEST_F(GermanRun, TheFileAndPrintDialogsShowNoEnglishWord) {
    const auto texts = [&](const char* code, UINT command, auto* type) {
        using Window = std::remove_pointer_t<decltype(type)>;
        german_run::UseLanguage(f.app, code);
        QSet<QString> shown;
        // Printing asks for the worksheet's options first.
        AnswerWhenShown<CPrintWorksheet> options([](CPrintWorksheet& d) { d.EndDialog(IDOK); });
        AnswerWhenShown<Window> answer([&](Window& window) {
            shown = german_run::ShownTexts(window);
            window.reject();
        });
        german_run::Act(command)->trigger();
        EXPECT_TRUE(answer.answered) << "command " << command << " showed no dialog";
        return shown;
    };
    const struct {
        const char* what;
        std::function<QSet<QString>(const char*)> shown;
    } dialogs[] = {
        {"file dialog", [&](const char* code) { return texts(code, ID_FILE_OPEN, (QFileDialog*)nullptr); }},
        {"print dialog",
         [&](const char* code) { return texts(code, ID_FILE_PRINT, (QPrintDialog*)nullptr); }},
    };
    for (const auto& d : dialogs) {
        SCOPED_TRACE(d.what);
        const QSet<QString> english = d.shown("eng");
        const QSet<QString> german = d.shown("deu");
        ASSERT_FALSE(english.isEmpty());
        // Words both languages write alike.
        const QSet<QString> alike = {QStringLiteral("Name:")};
        for (const QString& text : german)
            EXPECT_TRUE(!english.contains(text) || alike.contains(text)) << text.toStdString();
    }
}

// Each dialog made from a resource shows every text whole, in German and in English.
TEST_F(GermanRun, EveryDialogShowsItsTextsWhole) {
    CwImage picture;
    CWizardSettings wizard;
    const struct {
        const char* what;
        std::function<std::unique_ptr<CDialog>()> make;
    } dialogs[] = {
        {"picture fit",
         [&] {
             auto d = std::make_unique<CImageAspectDlg>();
             d->m_picture = &picture;
             return d;
         }},
        {"settings", [] { return std::make_unique<CSettingsDlg>(CSettingsDlg::HandsetSettings{}); }},
        {"progress", [] { return std::make_unique<CProgressDlg>(); }},
        {"allow", [] { return std::make_unique<CAllowDlg>(); }},
        {"error", [] { return std::make_unique<CErrorDlg>(); }},
        {"about", [] { return std::make_unique<CAboutDlg>(); }},
        {"edit", [] { return std::make_unique<CEditDlg>(); }},
        {"special characters", [] { return std::make_unique<CSpecialCharDlg>(); }},
        {"notes", [&] { return std::make_unique<CNotesDlg>(&wizard); }},
        {"register import",
         [&] { return std::make_unique<CRegImportDlg>(QStringLiteral("Ann\tBen"), &f.app.m_classList); }},
        {"predictive text", [] { return std::make_unique<CDictDlg>(); }},
        {"poll button",
         [&] {
             auto* doc = dynamic_cast<CZephkoraDoc*>(f.frame->GetActiveDocument());
             return std::make_unique<CPollDlg>(doc->GetWall(), doc);
         }},
        {"results data", [&] { return std::make_unique<CDataDlg>(f.app.m_session); }},
        {"correlation", [&] { return std::make_unique<CCorrelationDlg>(f.app.m_session); }},
        {"games", [] { return std::make_unique<CGameDlg>(); }},
        {"worksheet print",
         [&] {
             auto* doc = dynamic_cast<CZephkoraDoc*>(f.frame->GetActiveDocument());
             return std::make_unique<CPrintWorksheet>(&doc->m_wizard, doc->GetWall());
         }},
    };
    for (const char* code : {"deu", "eng"}) {
        german_run::UseLanguage(f.app, code);
        for (const auto& d : dialogs) {
            SCOPED_TRACE(std::string(code) + " " + d.what);
            std::unique_ptr<CDialog> dialog = d.make();
            QStringList cut;
            AnswerWhenShown<CDialog> answer([&](CDialog& shown) {
                const QRect inside = shown.rect();
                for (QWidget* w : shown.findChildren<QWidget*>()) {
                    if (!w->isVisibleTo(&shown) || w->parentWidget() != &shown)
                        continue;
                    QString text;
                    bool whole = true;
                    if (auto* button = qobject_cast<QAbstractButton*>(w)) {
                        text = button->text();
                        const bool choice = qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w);
                        whole =
                            choice ? w->sizeHint().width() <= w->width()
                                   : w->fontMetrics().horizontalAdvance(german_run::Shown(text)) < w->width();
                    } else if (auto* label = qobject_cast<QLabel*>(w)) {
                        text = label->text();
                        whole = label->wordWrap() ? label->heightForWidth(w->width()) <= w->height()
                                                  : label->sizeHint().width() <= w->width();
                    } else if (auto* box = qobject_cast<QGroupBox*>(w)) {
                        text = box->title();
                        whole = w->fontMetrics().horizontalAdvance(german_run::Shown(text)) < w->width();
                    }
                    if (german_run::Shown(text).isEmpty())
                        continue;
                    if (!whole || !inside.contains(w->geometry()))
                        cut << text;
                }
                shown.EndDialog(IDCANCEL);
            });
            dialog->DoModal();
            ASSERT_TRUE(answer.answered);
            EXPECT_TRUE(cut.isEmpty()) << cut.join(" | ").toStdString();
        }
    }
}

namespace german_run {

// A first start in German, from fresh settings with German chosen, with one new activity.
struct GermanStart : ::testing::Test {
    GermanStart() { f.app.OnFileNew(); }
    ViewFixture f{true, "deu"};
};

// A first start in English, the same way.
struct EnglishStart : ::testing::Test {
    EnglishStart() { f.app.OnFileNew(); }
    ViewFixture f{true, "eng"};
};

// The entries of the application menu's language list as the menu shows them, the separator as
// "-".
QStringList LanguageList(const CMainFrame& frame) {
    QStringList entries;
    const auto* button =
        frame.GetRibbonBar()->findChild<QToolButton*>(QStringLiteral("cmd_%1").arg(ID_LANGUAGE_MENU));
    if (!button || !button->menu())
        return entries;
    for (const QAction* action : button->menu()->actions())
        entries << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return entries;
}

// The version line of the About box opened from the application menu's button.
QString AboutVersionLine() {
    QString line;
    AnswerWhenShown<CAboutDlg> answer([&](CAboutDlg& box) {
        if (auto* label = box.GetDlgItem<QLabel>(CAboutDlg::IDC_VERSION))
            line = label->text();
        box.EndDialog(IDOK);
    });
    Act(ID_APP_ABOUT)->trigger();
    EXPECT_TRUE(answer.answered) << "no About box";
    return line;
}

} // namespace german_run

using GermanStart = german_run::GermanStart;
using EnglishStart = german_run::EnglishStart;

// The language list names each language in the program's language, the language's own name beside
// it, in the alphabetical order of the program's language, English first.
TEST_F(GermanStart, TheLanguageListAndTheAboutBoxSpeakGerman) {
    const QStringList expected = {"Englisch - English",
                                  "-",
                                  "Arabisch - العربية",
                                  "Dänisch - Dansk",
                                  "Deutsch",
                                  "Estnisch - Eesti keel",
                                  "Färöisch - Føroyskt",
                                  "Finnisch - Suomi",
                                  "Französisch - Français",
                                  "Isländisch - Íslenska",
                                  "Italienisch - Italiano",
                                  "Lettisch - Latviešu",
                                  "Litauisch - Lietuvių kalba",
                                  "Niederländisch - Nederlands",
                                  "Norwegisch - Norsk",
                                  "Polnisch - Język polski",
                                  "Russisch - Русский язык",
                                  "Schwedisch - Svenska",
                                  "Serbisch - Srpski",
                                  "Slowenisch - Slovenščina",
                                  "Spanisch - Español",
                                  "Ungarisch - Magyar"};
    EXPECT_EQ(german_run::LanguageList(*f.frame), expected);
    EXPECT_EQ(german_run::AboutVersionLine(),
              QStringLiteral("Zephkora %1 (Ausgabe 99)").arg(ZK_PROGRAM_VERSION));
}

// In English the list reads as it always did, in its order.
TEST_F(EnglishStart, TheLanguageListAndTheAboutBoxSpeakEnglish) {
    const QStringList expected = {"English",
                                  "-",
                                  "Arabic - العربية",
                                  "Danish - Dansk",
                                  "Dutch - Nederlands",
                                  "Estonian - Eesti Keel",
                                  "Faroese - Frøyskt",
                                  "Finnish - Suomi",
                                  "French - Français",
                                  "German - Deutsch",
                                  "Hungarian - Magyar ",
                                  "Icelandic - Íslenska",
                                  "Italian - Italiano",
                                  "Latvian - Latviešu",
                                  "Lithuanian - Lietuviu kalba",
                                  "Norweigian - Norsk",
                                  "Polish - Jezyk Polski",
                                  "Russian - Русский язык",
                                  "Serbian - Srpski",
                                  "Slovenian - Slovenščina",
                                  "Spanish - Español",
                                  "Swedish - Svenska"};
    EXPECT_EQ(german_run::LanguageList(*f.frame), expected);
    EXPECT_EQ(german_run::AboutVersionLine(),
              QStringLiteral("Zephkora %1 (release 99)").arg(ZK_PROGRAM_VERSION));
}

// Qt's own dialogs write measures, dates and sizes as the program's language writes them, from
// the first start: the page's width in the print dialog's properties, a file's date and size in
// the file dialog. (The program's own number texts keep their point: test_number_texts.cpp.)
TEST(ProgramLocale, QtsDialogsWriteMeasuresDatesAndSizesInTheProgramsLanguage) {
    const QDateTime written(QDate(2026, 12, 15), QTime(10, 30));
    // A system that speaks the language keeps its country's ways; elsewhere German is Germany's
    // and English is Qt's own, metric.
    const QLocale system = QLocale::system();
    const struct {
        const char* code;
        QLocale locale;
    } cases[] = {
        {"deu", system.language() == QLocale::German ? system : QLocale(QLocale::German, QLocale::Germany)},
        {"eng", system.language() == QLocale::English ? system : QLocale::c()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        ViewFixture f{true, c.code};
        f.app.OnFileNew();
        // A first start sets up an upright A4 page.
        f.app.Printer().setPageLayout(
            QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10)));

        QString width;
        AnswerWhenShown<QPrintDialog> print([&](QPrintDialog& dialog) {
            AnswerWhenShown<QDialog> properties([&](QDialog& shown) {
                if (auto* box = shown.findChild<QDoubleSpinBox*>(QStringLiteral("pageWidth")))
                    width = box->text();
                shown.reject();
            });
            if (auto* button = dialog.findChild<QPushButton*>(QStringLiteral("properties")))
                button->click();
            EXPECT_TRUE(properties.answered) << "the print dialog's properties did not open";
            dialog.reject();
        });
        german_run::Act(ID_FILE_PRINT_SETUP)->trigger();
        ASSERT_TRUE(print.answered) << "no print dialog";
        // An A4 page, measured in millimetres where the country does.
        if (c.locale.measurementSystem() == QLocale::MetricSystem) {
            EXPECT_EQ(width, c.locale.toString(210.0, 'f', 2) + QStringLiteral("mm"));
        }

        // A lesson written on a known day, in a folder of its own.
        const QString folder = f.sandbox.Path() + QStringLiteral("/lessons");
        ASSERT_TRUE(QDir().mkpath(folder));
        QFile lesson(folder + QStringLiteral("/lesson.zkf"));
        ASSERT_TRUE(lesson.open(QIODevice::WriteOnly));
        lesson.write(QByteArray(764, 'x'));
        lesson.close();
        ASSERT_TRUE(lesson.open(QIODevice::ReadWrite));
        ASSERT_TRUE(lesson.setFileTime(written, QFileDevice::FileModificationTime));
        lesson.close();
        QString date, size;
        AnswerWhenShown<QFileDialog> open([&](QFileDialog& dialog) {
            dialog.setDirectory(folder);
            auto* view = dialog.findChild<QTreeView*>();
            ASSERT_NE(view, nullptr);
            QModelIndex row;
            PumpUntil([&] {
                const QAbstractItemModel* model = view->model();
                for (int r = 0; r < model->rowCount(view->rootIndex()); ++r)
                    if (model->index(r, 0, view->rootIndex()).data().toString() ==
                        QLatin1String("lesson.zkf"))
                        row = model->index(r, 0, view->rootIndex());
                return row.isValid();
            });
            if (row.isValid()) {
                size = row.siblingAtColumn(1).data().toString();
                date = row.siblingAtColumn(3).data().toString();
            }
            dialog.reject();
        });
        german_run::Act(ID_FILE_OPEN)->trigger();
        ASSERT_TRUE(open.answered) << "no file dialog";
        EXPECT_EQ(date, c.locale.toString(written, QLocale::ShortFormat));
        EXPECT_EQ(size, c.locale.formattedDataSize(764));
    }
    // The program's locale ends with the program.
    EXPECT_EQ(QLocale(), QLocale::system());
}

namespace german_run {

// What each of the ribbon's commands is called on the shared action that the quick-access toolbar,
// its list and the shortcuts show, after the program started in the language given.
std::map<UINT, QString> CommandNamesAfterStartIn(const char* code) {
    ViewFixture f{true, code};
    f.app.OnFileNew();
    CCommandRouter::Instance().UpdateAll();
    std::map<UINT, QString> names;
    static const QRegularExpression control(QStringLiteral("^cmd_(\\d+)$"));
    for (const QWidget* widget : f.frame->GetRibbonBar()->findChildren<QWidget*>(control)) {
        const UINT id = control.match(widget->objectName()).captured(1).toUInt();
        if (const QAction* action = CCommandRouter::Instance().FindAction(id))
            names[id] = action->text();
    }
    return names;
}

} // namespace german_run

// A change of language takes effect when the program starts again: the new start names every
// command in its own language, and no word of the run before stays on a shared command (a test
// run starts the program many times in one process, in either language).
TEST(ProgramLocale, EachStartNamesEveryCommandInItsOwnLanguage) {
    const std::map<UINT, QString> english = german_run::CommandNamesAfterStartIn("eng");
    const std::map<UINT, QString> german = german_run::CommandNamesAfterStartIn("deu");
    ASSERT_GT(english.size(), 100u);
    ASSERT_EQ(german.size(), english.size());
    // Some names are the same in both languages ("OK", "Web", a number of minutes).
    int named = 0, same = 0;
    for (const auto& [id, name] : english) {
        named += name.isEmpty() ? 0 : 1;
        same += !name.isEmpty() && german.at(id) == name ? 1 : 0;
    }
    EXPECT_LT(same, named / 4) << "the German start kept the English names";
    EXPECT_EQ(german_run::CommandNamesAfterStartIn("eng"), english);
}
