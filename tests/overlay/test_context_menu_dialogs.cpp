// Every entry of the context menus that opens a dialog, run as a teacher runs it on a teacher's
// desktop (the window manager of test_overlay.cpp): the menu opened by a real right click (the
// class register's column menu by a click on its header's menu corner), the entry or the button
// of the toolbar shown with the menu chosen by a real click, its dialogs closed once with Escape
// and once with OK (a picture chosen in a file dialog, then its fit), and then real clicks and keys
// on the window, which must go on. While a dialog is up, the menu and its toolbar are still there:
// their entry's command runs from inside their own handling of the click. Skipped without a
// display (run under xvfb-run).

#include "DesktopActivityCommands.h"
#include "app/support/WizardDialogSupport.h"

#include "results/ChoiceSet.h"
#include "results/Class.h"
#include "results/Record.h"
#include "results/TextSet.h"
#include "services/CommandIds.h"
#include "session/Interactive.h"
#include "ui/MainFrameInput.h"
#include "ui/framework/RibbonBar.h"
#include "ui/results/HeaderCtrls.h"
#include "ui/results/RegListCtrl.h"
#include "ui/results/RegListEdit.h"
#include "ui/results/RegistrationDoc.h"
#include "ui/results/RegistrationView.h"
#include "wall/Image.h"
#include "wizard/CreateDlg.h"
#include "wizard/SymbolEdit.h"
#include "wizard/WizListCtrl.h"
#include "wizard/WizListEdit.h"

#include <QClipboard>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <functional>

namespace {

constexpr unsigned kDialogEscapeKeysym = 0xFF1B;
constexpr unsigned kEndKeysym = 0xFF57;
constexpr unsigned kPageF1Keysym = 0xFFBE;
constexpr unsigned kPageF2Keysym = 0xFFBF;
constexpr unsigned kWindowF4Keysym = 0xFFC1;
constexpr unsigned kWindowAltKeysym = 0xFFE9;

// Where the menu opens.
enum class MenuPlace {
    Tile,          // a right click on a tile
    EmptyPage,     // a right click on the page where no tile is
    RegisterNames, // the register's display-name column
    RegisterText,  // the register's column of a set of texts
    RegisterQuiz,  // the register's column of a quiz
    WizardList,    // the wizard's word list, on an entry being typed
    WizardText,    // the wizard's passage box
};

enum class Answer { Escape, Ok };

struct MenuRow {
    const char* what;
    MenuPlace place;
    // The entry to run, in the menu or a submenu of it, or the button of the menu's toolbar.
    UINT entry;
    bool onToolBar;
    // The dialogs it opens, by class, closed with Escape and with OK.
    QStringList escaped;
    QStringList accepted;
};

// A real click at a screen point once the X server shows the widget's window there: a window that
// just closed (a menu's toolbar, a dialog) leaves the screen a moment after the program hid it, and
// one just shown (a dialog above all) may still be placed by the window manager. where() is asked
// again on every look.
bool ClickWhereShown(const QWidget& widget, const std::function<QPoint()>& where, int button) {
    const auto shown = unsigned(widget.window()->winId());
    QPoint global;
    const bool there = PumpUntil([&] {
        global = where();
        return X11Overlay::WindowUnderPointerAt(global) == shown;
    });
    if (!there) {
        ADD_FAILURE() << widget.metaObject()->className() << " is not on the screen at " << global.x() << ","
                      << global.y();
        return false;
    }
    return X11Overlay::ClickAt(global, button);
}

// At a fixed screen point.
bool ClickOnWindow(const QWidget& widget, const QPoint& global, int button = 1) {
    return ClickWhereShown(
        widget, [global] { return global; }, button);
}

// At a point of the widget, wherever its window is by then.
bool ClickOnWidget(const QWidget& widget, const QPoint& local, int button = 1) {
    return ClickWhereShown(
        widget, [&] { return widget.mapToGlobal(local); }, button);
}

// Counts the mouse releases that reach a window's widgets while it lives.
class ReleaseWatch : public QObject {
public:
    explicit ReleaseWatch(const QWidget* window) : m_window(window) { qApp->installEventFilter(this); }
    ~ReleaseWatch() override { qApp->removeEventFilter(this); }
    int releases = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (auto* widget = qobject_cast<QWidget*>(watched);
            event->type() == QEvent::MouseButtonRelease && widget && widget->window() == m_window)
            ++releases;
        return false;
    }

private:
    const QWidget* m_window;
};

// A real click that has reached the widget's window when it returns, as a teacher's has before
// the teacher types: a busy window manager passes a click on to the window late, after keys
// pressed meanwhile.
bool ClickThrough(const QWidget& widget, const QPoint& global) {
    const ReleaseWatch watch(widget.window());
    if (!ClickOnWindow(widget, global))
        return false;
    return PumpUntil([&] { return watch.releases > 0; });
}

// Runs a menu from the window system's side: each menu along the path is answered, as it shows,
// by a real click on its entry (or on the button of the toolbar shown with it), and each dialog
// by a real Escape or a real press on its OK button. While a dialog is up, the menu opened first
// and the toolbar shown with it must still be there.
class MenuDriver : public QObject {
public:
    MenuDriver(const MenuRow& row, Answer answer, QString picture, QString saved, QWidget* base,
               std::function<QWidget*()> toolBar)
        : m_row(row), m_answer(answer), m_picture(std::move(picture)), m_saved(std::move(saved)),
          m_base(base), m_toolBar(std::move(toolBar)) {
        qApp->installEventFilter(this);
    }
    ~MenuDriver() override { qApp->removeEventFilter(this); }

    QStringList dialogs;
    QStringList faults;
    QPointer<QMenu> menu;
    QPointer<QWidget> toolBar;

    bool Chosen() const { return m_chosen; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A press anywhere in a dialog, on whichever of its widgets takes it.
        if (auto* widget = qobject_cast<QWidget*>(watched);
            event->type() == QEvent::MouseButtonPress && widget && qobject_cast<QDialog*>(widget->window()))
            ++m_presses;
        if (event->type() != QEvent::Show)
            return false;
        if (auto* shown = qobject_cast<QMenu*>(watched)) {
            if (!Chosen())
                QTimer::singleShot(0, this, [this, shown = QPointer<QMenu>(shown)] {
                    if (shown)
                        Choose(*shown);
                });
        } else if (auto* dialog = qobject_cast<QDialog*>(watched);
                   dialog && dialog->isModal() && dialog != m_base && Chosen()) {
            dialogs << QString::fromLatin1(dialog->metaObject()->className());
            // The menu and its toolbar outlive the command their entry runs.
            if (!menu)
                faults << QStringLiteral("the menu was gone while %1 was up").arg(dialogs.last());
            if (m_row.onToolBar && !toolBar)
                faults << QStringLiteral("the toolbar was gone while %1 was up").arg(dialogs.last());
            QTimer::singleShot(0, this, [this, shown = QPointer<QDialog>(dialog)] {
                if (shown)
                    Close(*shown);
            });
        }
        return false;
    }

private:
    // What the program sent the X server has been handled there, and what came back here.
    static void Settle() {
        QCoreApplication::processEvents();
        X11Overlay::Sync();
        QCoreApplication::processEvents();
    }
    static bool ClickOn(const QWidget& widget, const QRect& area) {
        return ClickOnWidget(widget, area.center());
    }

    void Choose(QMenu& shown) {
        if (!menu)
            menu = &shown;
        Settle();
        const UINT id = m_row.entry;
        if (m_row.onToolBar) {
            QWidget* bar = m_toolBar ? m_toolBar() : nullptr;
            auto* button = bar ? bar->findChild<QAbstractButton*>(QStringLiteral("cmd_%1").arg(id)) : nullptr;
            if (!button) {
                faults << QStringLiteral("no button %1 on the menu's toolbar").arg(id);
                shown.close();
                return;
            }
            toolBar = bar;
            m_chosen = true;
            // The press that closes the menu reaches the toolbar; another click now and then while
            // the button is still there and no dialog came of it.
            const QPointer<QAbstractButton> pressed = button;
            ClickOn(*button, button->rect());
            PumpUntil([&] {
                const auto answered = [&] {
                    return QApplication::activeModalWidget() != nullptr || !pressed || !pressed->isVisible();
                };
                if (PumpAWhile(answered, std::chrono::seconds(1)))
                    return true;
                ClickOn(*pressed, pressed->rect());
                return false;
            });
            return;
        }
        if (QAction* entry = EntryOf(shown, id)) {
            if (!entry->isEnabled()) {
                faults << QStringLiteral("entry %1 is greyed").arg(id);
                shown.close();
                return;
            }
            m_chosen = true;
            ClickOn(shown, shown.actionGeometry(entry));
            return;
        }
        // The submenu that holds it opens first, and is answered as it shows.
        for (QAction* opener : shown.actions())
            if (opener->menu() && Holds(*opener->menu(), id)) {
                ClickOn(shown, shown.actionGeometry(opener));
                return;
            }
        faults << QStringLiteral("no entry %1 in the menu").arg(id);
        shown.close();
    }
    static QAction* EntryOf(const QMenu& shown, UINT id) {
        for (QAction* action : shown.actions())
            if (!action->isSeparator() && !action->menu() && action->data().toUInt() == id)
                return action;
        return nullptr;
    }
    static bool Holds(const QMenu& shown, UINT id) {
        if (EntryOf(shown, id))
            return true;
        for (const QAction* action : shown.actions())
            if (action->menu() && Holds(*action->menu(), id))
                return true;
        return false;
    }

    void Close(QDialog& dialog) {
        const QString name = QString::fromLatin1(dialog.metaObject()->className());
        if (!PumpUntil([&] { return X11Overlay::HasInputFocus(dialog.windowHandle()); }))
            faults << QStringLiteral("%1 did not get the keyboard").arg(name);
        Settle();
        // A click into the dialog first, as the teacher's: a press away from the menu's toolbar,
        // which takes the toolbar off the screen while the dialog is up.
        const int presses = m_presses;
        ClickOn(dialog, QRect(2, 2, 3, 3));
        PumpUntil([&] { return m_presses > presses; });
        Settle();
        if (!menu)
            faults << QStringLiteral("the menu was gone after a click into %1").arg(name);
        if (m_row.onToolBar && !toolBar)
            faults << QStringLiteral("the toolbar was gone after a click into %1").arg(name);
        if (m_answer == Answer::Escape) {
            X11Overlay::PressKey(kDialogEscapeKeysym);
            return;
        }
        if (auto* files = qobject_cast<QFileDialog*>(&dialog)) {
            auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (name)
                name->setText(files->acceptMode() == QFileDialog::AcceptOpen ? m_picture : m_saved);
        }
        // A window without an OK button (the handwriting entry, the word list) keeps what it
        // shows and is closed as a window: by the window manager's key.
        if (QAbstractButton* ok = OkButton(dialog))
            ClickOn(*ok, ok->rect());
        else
            X11Overlay::PressKey(kWindowF4Keysym, kWindowAltKeysym);
    }

    static QAbstractButton* OkButton(QDialog& dialog) {
        if (auto* box = qobject_cast<QMessageBox*>(&dialog)) {
            for (QAbstractButton* button : box->buttons())
                if (box->buttonRole(button) == QMessageBox::AcceptRole ||
                    box->buttonRole(button) == QMessageBox::YesRole)
                    return button;
            return nullptr;
        }
        if (auto* form = qobject_cast<CDialog*>(&dialog))
            if (auto* ok = form->GetDlgItem<QAbstractButton>(IDOK))
                return ok;
        for (QDialogButtonBox* buttons : dialog.findChildren<QDialogButtonBox*>())
            for (QAbstractButton* button : buttons->buttons())
                if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole)
                    return button;
        return nullptr;
    }

    const MenuRow& m_row;
    Answer m_answer;
    QString m_picture;
    QString m_saved;
    QWidget* m_base;
    std::function<QWidget*()> m_toolBar;
    bool m_chosen = false;
    int m_presses = 0;
};

struct ContextMenuDialogs : DesktopActivityCommands {
    QString picture;
    int runs = 0;
    QStringList opened;

    void SetUp() override {
        DesktopActivityCommands::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Message boxes and file dialogs show as they do for the teacher.
        SetMessageBoxHandler({});
        CFileDialog::SetHandler({});
        f.frame->SetWizardSources(&f.app.GetWizardSources());
        f.app.SetRegisterTemplate(
            f.app.AddDocTemplate(f.app.MakeRegisterTemplate(f.app.DocumentHostsFor(*f.frame))));
        f.frame->AttachSession(&f.app.m_session);
        const QStringList names{"Ada", "Ben", "Cleo"};
        for (int i = 0; i < names.size(); ++i)
            f.app.m_classList.GetStudent(i)->SetForename(names.at(i));
        f.app.m_classList.UpdateAllDisplayNames();
        f.app.m_classList.RebuildListed();
        // Exports are handed to the desktop to open; here the test takes them.
        Input()->SetUrlOpener([this](const QUrl& url) {
            opened << url.toLocalFile();
            return true;
        });
        picture = f.sandbox.Path() + "/photo.png";
        QImage photo(120, 80, QImage::Format_RGB32);
        photo.fill(QColor(30, 120, 200));
        ASSERT_TRUE(photo.save(picture));
        ShowFrameMaximised();
    }
    void TearDown() override {
        if (CFrameDocInputHost* input = Input()) {
            input->ClosePopupMenu();
            input->SetUrlOpener({});
        }
        f.app.CloseAllDocuments(false);
        FlushDeletes();
        f.app.m_session.RemoveAllResultSets();
        f.frame->AttachSession(nullptr);
        DesktopActivityCommands::TearDown();
    }
    CFrameDocInputHost* Input() const { return f.frame ? &f.frame->GetInputHost() : nullptr; }

    // The page's state a row needs: a picture on the first tile and on the page, one on the
    // clipboard.
    void PreparePage() {
        CwImage* face = Tile(0)->GetFaceImage();
        face->SetFolder(doc->m_strTempFolder);
        if (!face->HasImage())
            face->LoadFile(picture);
        CwImage& background = wall->m_background;
        background.SetFolder(doc->m_strTempFolder);
        if (!background.HasImage())
            background.LoadFile(picture);
        QApplication::clipboard()->setImage(QImage(picture));
        clock.ticks += 2000; // past the input guard of the last dialog
    }
    QPoint FreeSpot() const {
        return view->mapToGlobal(QPoint(doc->m_rcWall.left + 20, doc->m_rcWall.bottom - 20));
    }

    // The session's sets, made anew, and the register showing them.
    CRegistrationDoc* PrepareRegister() {
        f.app.m_session.RemoveAllResultSets();
        auto words = std::make_unique<CTextSet>(QStringLiteral("Words"));
        const QStringList texts{"apple", "pear", "apple"};
        for (int i = 0; i < texts.size(); ++i)
            words->AddText(f.app.m_classList.GetStudent(i)->GetNumber(), texts.at(i));
        f.app.m_session.AddResultSet(std::move(words));
        auto quiz = std::make_unique<CQuestionSet>(QStringLiteral("Quiz"));
        auto record = std::make_unique<CRecord>();
        record->m_question = QStringLiteral("Two and two?");
        record->m_optionCount = 2;
        record->m_options << QStringLiteral("4") << QStringLiteral("5");
        record->m_correctIndex = 0;
        for (int p = 0; p < 3; ++p)
            record->GetEntry(p).m_answerIndex = p % 2;
        quiz->AppendRecord(std::move(record));
        f.app.m_session.AddResultSet(std::move(quiz));
        CRegistrationDoc* registration = CRegistrationDoc::LiveDocuments().value(0);
        if (!registration) {
            Trigger(ID_SHOW_CLASS_REGISTER);
            registration = CRegistrationDoc::LiveDocuments().value(0);
        }
        if (!registration)
            return nullptr;
        f.frame->MDIActivate(registration->GetRegistrationView()->GetParentFrame());
        registration->RebuildViewAs(RegisterLayout::NamesAndResults);
        PumpUntil([&] { return f.frame->GetActiveChildDocument() == registration; });
        // The register comes with the ribbon folded to its tabs when a page's tab was open: the
        // window's layout takes the room it leaves before a point of the register is looked up.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        return registration;
    }
    // The screen point of a header section's menu corner.
    static QPoint MenuCorner(CRegistrationDoc& registration, int column) {
        CRegHeaderCtrl* header = registration.GetRegistrationView()->GetListCtrl()->GetRegHeader();
        CRect section;
        if (!header->GetItemRect(column, &section))
            return {};
        return header->viewport()->mapToGlobal(
            QPoint(section.right - 10, (section.top + section.bottom) / 2));
    }

    // Opens the row's menu with real input and runs it; answers the dialogs seen.
    QStringList Run(const MenuRow& row, Answer answer, QWidget* base, const std::function<bool()>& open) {
        const QString saved = f.sandbox.Path() + QStringLiteral("/export%1").arg(++runs);
        MenuDriver driver(row, answer, picture, saved, base, [this]() -> QWidget* {
            CFrameDocInputHost* input = Input();
            return input ? input->OpenMiniToolBar() : nullptr;
        });
        if (!open()) {
            ADD_FAILURE() << "the menu could not be opened";
            return {};
        }
        const qsizetype expected = (answer == Answer::Escape ? row.escaped : row.accepted).size();
        const bool finished = PumpUntil([&] {
            return driver.Chosen() && driver.dialogs.size() >= expected &&
                   QApplication::activeModalWidget() == base && !QApplication::activePopupWidget();
        });
        EXPECT_TRUE(finished) << "dialogs " << driver.dialogs.join(", ").toStdString();
        EXPECT_TRUE(driver.faults.isEmpty()) << driver.faults.join("; ").toStdString();
        // A menu that holds no loop of its own stays until the next one takes its place, whatever
        // its command did.
        if (!base) {
            EXPECT_FALSE(driver.menu.isNull()) << "the menu went with its command";
        }
        return driver.dialogs;
    }

    // The window has the keyboard at the X server, where the window manager gives it a moment
    // after a click or a closed dialog: the keys pressed now reach it.
    static bool TakesKeys(QWidget& window) {
        const bool focused = PumpUntil([&] { return X11Overlay::HasInputFocus(window.windowHandle()); });
        EXPECT_TRUE(focused) << window.metaObject()->className() << " did not get the keyboard";
        return focused;
    }

    // Real keys: End, then a letter. The click before them may have opened an editor with its whole
    // text selected, which a typed letter would replace by the same letter; End leaves the caret
    // after the text, so the letter always lengthens it.
    static bool TypeAtTheEnd(char letter) {
        return X11Overlay::PressKey(kEndKeysym) && X11Overlay::PressKey(unsigned(letter));
    }

    // A real click on the entry's cell (its editor, or the cell, which opens it) and real keys:
    // what is typed goes in.
    static void ExpectWordListGoesOn(CWizListCtrl& list) {
        const QRect cell = list.visualRect(list.model()->index(0, 0));
        const QPoint at = list.GetEditor() ? list.GetEditor()->mapToGlobal(list.GetEditor()->rect().center())
                                           : list.viewport()->mapToGlobal(cell.center());
        ASSERT_TRUE(ClickThrough(list, at));
        ASSERT_TRUE(PumpUntil([&] { return list.GetEditor() != nullptr; })) << "no editor after a click";
        const QString before = list.GetEditor()->text();
        ASSERT_TRUE(TakesKeys(*list.window()));
        ASSERT_TRUE(TypeAtTheEnd('z'));
        EXPECT_TRUE(PumpUntil([&] {
            return list.GetEditor() && list.GetEditor()->text().size() > before.size() &&
                   list.GetEditor()->text().endsWith(u'z');
        })) << "the list's editor took no key after the menu's dialogs";
    }
    static void ExpectTextBoxGoesOn(CSymbolEdit& box) {
        ASSERT_TRUE(ClickThrough(box, box.mapToGlobal(QPoint(20, 12))));
        ASSERT_TRUE(TakesKeys(*box.window()));
        const QString before = box.toPlainText();
        ASSERT_TRUE(TypeAtTheEnd('z'));
        EXPECT_TRUE(PumpUntil([&] { return box.toPlainText() != before && box.toPlainText().contains('z'); }))
            << "the text box took no key after the menu's dialogs";
    }

    // Clicks and keys on the page after a menu's dialogs: the F keys change the mode.
    void ExpectPageGoesOn() {
        clock.ticks += 2000;
        ASSERT_TRUE(ClickThrough(*view, FreeSpot()));
        ASSERT_TRUE(TakesKeys(*f.frame));
        for (const auto& [key, mode] :
             {std::pair{kPageF2Keysym, DrawMode::Mark}, {kPageF1Keysym, DrawMode::Select}}) {
            ASSERT_TRUE(X11Overlay::PressKey(key));
            EXPECT_TRUE(PumpUntil([&, mode = mode] { return doc->m_mode == mode; }))
                << "the page took no key after the menu's dialogs; mode " << int(doc->m_mode) << " focus "
                << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className()
                                                : "none")
                << " "
                << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString()
                                                : "")
                << " active "
                << (QApplication::activeWindow() ? QApplication::activeWindow()->metaObject()->className()
                                                 : "none");
        }
    }
};

const MenuRow kRows[] = {
    {"tile: Open Picture",
     MenuPlace::Tile,
     ID_TILE_OPEN_PICTURE,
     false,
     {"QFileDialog"},
     {"QFileDialog", "CImageAspectDlg"}},
    {"tile: Paste Picture",
     MenuPlace::Tile,
     ID_PASTE_TILE_PICTURE,
     false,
     {"CImageAspectDlg"},
     {"CImageAspectDlg"}},
    {"tile: Picture Fit",
     MenuPlace::Tile,
     ID_TILE_PICTURE_ASPECT,
     false,
     {"CImageAspectDlg"},
     {"CImageAspectDlg"}},
    {"tile's toolbar: Handwriting",
     MenuPlace::Tile,
     ID_TILE_HANDWRITING,
     true,
     {"CHWRecogDlg"},
     {"CHWRecogDlg"}},
    {"page: Paste Picture",
     MenuPlace::EmptyPage,
     ID_PASTE_BACKGROUND_PICTURE,
     false,
     {"CImageAspectDlg"},
     {"CImageAspectDlg"}},
    {"page: Open Picture",
     MenuPlace::EmptyPage,
     ID_OPEN_BACKGROUND_PICTURE,
     false,
     {"QFileDialog"},
     {"QFileDialog", "CImageAspectDlg"}},
    {"page: Picture Fit",
     MenuPlace::EmptyPage,
     ID_BACKGROUND_PICTURE_ASPECT,
     false,
     {"CImageAspectDlg"},
     {"CImageAspectDlg"}},
    {"register names: Clear",
     MenuPlace::RegisterNames,
     ID_COLUMN_CLEAR,
     false,
     {"QMessageBox"},
     {"QMessageBox"}},
    {"register set: Rename", MenuPlace::RegisterText, ID_SET_RENAME, false, {"CEditDlg"}, {"CEditDlg"}},
    {"register set: Word Frequency",
     MenuPlace::RegisterText,
     ID_SET_WORD_FREQUENCY,
     false,
     {"CTextFreqDlg"},
     {"CTextFreqDlg"}},
    {"register set: to Spreadsheet",
     MenuPlace::RegisterQuiz,
     ID_SET_TO_SPREADSHEET,
     false,
     {"QFileDialog"},
     {"QFileDialog"}},
    {"register set: to Presentation",
     MenuPlace::RegisterQuiz,
     ID_SET_TO_PRESENTATION,
     false,
     {"QFileDialog"},
     {"QFileDialog"}},
    {"register set: Delete", MenuPlace::RegisterText, ID_SET_DELETE, false, {"QMessageBox"}, {"QMessageBox"}},
    {"wizard list: Insert Symbol",
     MenuPlace::WizardList,
     ID_EDITOR_INSERT_SYMBOL,
     false,
     {"CSpecialCharDlg"},
     {"CSpecialCharDlg"}},
    {"wizard list: face picture",
     MenuPlace::WizardList,
     ID_LIST_CHOOSE_FACE_PICTURE,
     false,
     {"QFileDialog"},
     {"QFileDialog", "CImageAspectDlg"}},
    {"wizard list: paste face picture",
     MenuPlace::WizardList,
     ID_LIST_CHOOSE_FACE_PICTURE + 1,
     false,
     {"CImageAspectDlg"},
     {"CImageAspectDlg"}},
    {"wizard passage: Insert Symbol",
     MenuPlace::WizardText,
     ID_EDITOR_INSERT_SYMBOL,
     false,
     {"CSpecialCharDlg"},
     {"CSpecialCharDlg"}},
};

} // namespace

TEST_F(ContextMenuDialogs, EveryEntryThatOpensADialogLeavesTheProgramGoingOnAfterEscapeAndOk) {
    // The page's and the register's menus first, in the main window.
    for (const MenuRow& row : kRows) {
        if (row.place == MenuPlace::WizardList || row.place == MenuPlace::WizardText)
            continue;
        for (Answer answer : {Answer::Escape, Answer::Ok}) {
            SCOPED_TRACE(std::string(row.what) + (answer == Answer::Escape ? ", Escape" : ", OK"));
            const QStringList expected = answer == Answer::Escape ? row.escaped : row.accepted;
            if (row.place == MenuPlace::Tile || row.place == MenuPlace::EmptyPage) {
                f.frame->MDIActivate(view->GetParentFrame());
                ASSERT_TRUE(PumpUntil([&] { return f.frame->GetActiveDocument() == doc; }));
                Trigger(ID_MODE_SELECT);
                PreparePage();
                const QPoint at = row.place == MenuPlace::Tile
                                      ? view->mapToGlobal(Tile(0)->m_rect.ToQRect().center())
                                      : FreeSpot();
                EXPECT_EQ(Run(row, answer, nullptr, [&] { return ClickOnWindow(*view, at, 3); }), expected);
                ExpectPageGoesOn();
                continue;
            }
            CRegistrationDoc* registration = PrepareRegister();
            ASSERT_NE(registration, nullptr);
            const int column = row.place == MenuPlace::RegisterNames  ? 0
                               : row.place == MenuPlace::RegisterText ? CRegHeaderCtrl::kFirstSetColumn
                                                                      : CRegHeaderCtrl::kFirstSetColumn + 1;
            opened.clear();
            EXPECT_EQ(Run(row, answer, nullptr,
                          [&] { return ClickOnWindow(*f.frame, MenuCorner(*registration, column)); }),
                      expected);
            // An export chosen with OK is written and handed on to be shown.
            if (row.entry == ID_SET_TO_SPREADSHEET || row.entry == ID_SET_TO_PRESENTATION) {
                ASSERT_EQ(opened.size(), answer == Answer::Ok ? 1 : 0);
                if (answer == Answer::Ok) {
                    EXPECT_GT(QFileInfo(opened.first()).size(), 0);
                }
            }
        }
    }

    // The wizard's word list and passage box, inside the wizard's own dialog, which stays open
    // while they run.
    const UnansweredWindowWait wizardStaysOpen(std::chrono::minutes(3));
    int wizardRuns = 0;
    WhenWizardOpens([&](CCreateDlg& wizard) {
        for (const MenuRow& row : kRows) {
            if (row.place != MenuPlace::WizardList && row.place != MenuPlace::WizardText)
                continue;
            for (Answer answer : {Answer::Escape, Answer::Ok}) {
                SCOPED_TRACE(std::string(row.what) + (answer == Answer::Escape ? ", Escape" : ", OK"));
                const QStringList expected = answer == Answer::Escape ? row.escaped : row.accepted;
                QApplication::clipboard()->setImage(QImage(picture));
                if (row.place == MenuPlace::WizardList) {
                    ClickRowOfKind(wizard, WizardKind::WordGrid);
                    CWizListCtrl* list = wizard.GetEntryList();
                    if (wizard.GetKindSettings(WizardKind::WordGrid).entries.isEmpty()) {
                        wizard.GetKindSettings(WizardKind::WordGrid)
                            .AddEntry(QStringLiteral("owl"), QStringLiteral("Eule"));
                        list->RefreshEntries();
                    }
                    // The entry's first cell in its editor, where the right click comes.
                    const QRect cell = list->visualRect(list->model()->index(0, 0));
                    ASSERT_TRUE(ClickOnWindow(*list, list->viewport()->mapToGlobal(cell.center())));
                    ASSERT_TRUE(PumpUntil([&] { return list->GetEditor() != nullptr; }));
                    CWizListEdit* editor = list->GetEditor();
                    EXPECT_EQ(Run(row, answer, &wizard,
                                  [&] {
                                      return ClickOnWindow(*editor,
                                                           editor->mapToGlobal(editor->rect().center()), 3);
                                  }),
                              expected);
                    ExpectWordListGoesOn(*list);
                } else {
                    ClickRowOfKind(wizard, WizardKind::Passage);
                    CSymbolEdit* box = wizard.GetPassageEdit();
                    ASSERT_TRUE(PumpUntil([&] { return box->isVisible(); }));
                    EXPECT_EQ(Run(row, answer, &wizard,
                                  [&] { return ClickOnWindow(*box, box->mapToGlobal(QPoint(20, 12)), 3); }),
                              expected);
                    ExpectTextBoxGoesOn(*box);
                }
                ++wizardRuns;
            }
        }
        wizard.reject();
    });
    Trigger(ID_NEW_WITH_WIZARD);
    EXPECT_TRUE(PumpUntil([] { return g_wizardActed && !QApplication::activeModalWidget(); }));
    EXPECT_EQ(wizardRuns, 2 * std::count_if(std::begin(kRows), std::end(kRows), [](const MenuRow& row) {
                              return row.place == MenuPlace::WizardList || row.place == MenuPlace::WizardText;
                          }));
}

TEST_F(ContextMenuDialogs, TheMenuAndItsToolbarCoverNoneOfEachOtherWhereverTheRightClickComes) {
    // Over the whole screen the page reaches the screen's edges, and right clicks come there too.
    Trigger(ID_VIEW_FULL_SCREEN);
    ASSERT_EQ(f.frame->GetWindowMode(), WindowMode::FullScreen);
    const CRect full = f.frame->m_fullScreenRect;
    PumpUntil([&] { return QRect(full.left, full.top, full.Width(), full.Height()) == f.frame->geometry(); });
    PumpUntil([&] { return doc->m_bRelaid == 0 && !doc->m_rcWall.IsRectEmpty(); });
    Trigger(ID_MODE_SELECT);
    const QRect screen = f.frame->screen()->geometry();
    const QRect page = QRect(view->mapToGlobal(QPoint(doc->m_rcWall.left, doc->m_rcWall.top)),
                             QSize(doc->m_rcWall.Width(), doc->m_rcWall.Height()))
                           .intersected(screen)
                           .adjusted(4, 4, -4, -4);
    ASSERT_FALSE(page.isEmpty());
    const struct {
        const char* where;
        QPoint at;
    } cases[] = {{"top left", page.topLeft()},
                 {"top right", page.topRight()},
                 {"bottom left", page.bottomLeft()},
                 {"bottom right", page.bottomRight()},
                 {"left", QPoint(page.left(), page.center().y())},
                 {"right", QPoint(page.right(), page.center().y())},
                 {"bottom", QPoint(page.center().x(), page.bottom())},
                 {"top", QPoint(page.center().x(), page.top())},
                 {"a tile", view->mapToGlobal(Tile(1)->m_rect.ToQRect().center())}};
    CFrameDocInputHost* input = Input();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        clock.ticks += 2000;
        ASSERT_TRUE(ClickOnWindow(*view, c.at, 3));
        ASSERT_TRUE(PumpUntil([&] { return input->OpenMenu() && input->OpenMiniToolBar(); }))
            << "no menu with its toolbar; menu " << (input->OpenMenu() != nullptr) << " under "
            << (QApplication::widgetAt(c.at) ? QApplication::widgetAt(c.at)->metaObject()->className()
                                             : "none")
            << " popup "
            << (QApplication::activePopupWidget()
                    ? QApplication::activePopupWidget()->metaObject()->className()
                    : "none")
            << " at " << c.at.x() << "," << c.at.y() << " geometry " << f.frame->geometry().y();
        QCoreApplication::processEvents();
        X11Overlay::Sync();
        QCoreApplication::processEvents();
        const QRect menu = input->OpenMenu()->frameGeometry();
        const QRect bar = input->OpenMiniToolBar()->frameGeometry();
        EXPECT_FALSE(menu.intersects(bar))
            << "menu " << menu.x() << "," << menu.y() << " " << menu.width() << "x" << menu.height()
            << ", toolbar " << bar.x() << "," << bar.y() << " " << bar.width() << "x" << bar.height();
        EXPECT_TRUE(screen.contains(menu));
        EXPECT_TRUE(screen.contains(bar)) << "toolbar " << bar.x() << "," << bar.y();
        ASSERT_TRUE(X11Overlay::PressKey(kDialogEscapeKeysym));
        ASSERT_TRUE(PumpUntil([&] { return !input->OpenMenu() && !input->OpenMiniToolBar(); }));
    }
    Trigger(ID_VIEW_NORMAL);
}
