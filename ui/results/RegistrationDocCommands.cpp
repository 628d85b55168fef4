// The class register's commands: imports and exports of the pupil list, the clipboard, the
// handsets' sign-in modes, teams, class-wide edits and the commands of a register column with its
// context menu.

#include "platform/framework/WaitCursor.h"
#include "ui/results/RegistrationDoc.h"

#include "document/ReadFailure.h"
#include "document/ZephkoraDoc.h"
#include "platform/framework/CommandRouter.h"
#include "platform/framework/FileDialog.h"
#include "platform/framework/MessageBox.h"
#include "results/Class.h"
#include "results/DataSet.h"
#include "results/ListExport.h"
#include "results/PresentationExport.h"
#include "results/RecordSet.h"
#include "results/RegImportText.h"
#include "results/ResultsHost.h"
#include "results/SpreadsheetExport.h"
#include "services/CommandIds.h"
#include "services/TextHelpers.h"
#include "session/Chip.h"
#include "session/Interactive.h"
#include "ui/results/DataDlg.h"
#include "ui/results/EditDlg.h"
#include "ui/results/HeaderCtrls.h"
#include "ui/results/RegImportDlg.h"
#include "ui/results/RegListCtrl.h"
#include "ui/results/RegistrationView.h"
#include "wall/WordList.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMenu>
#include <QMimeData>

namespace {

// ----- texts
constexpr int kTextCannotRead = 139;
constexpr int kTextCsvFile = 162;
// The %1 in this text takes a column's title in quotes, or the register's own name when a new
// class is started.
constexpr int kTextClearQuestion = 1131;
constexpr int kTextDeleteSetQuestion = 1132;
constexpr int kTextClassRegister = 1753;
constexpr int kTextRunningSet = 1872;

// A pupil-list file larger than this is refused.
constexpr qint64 kMaxListFileBytes = 500000;

// Names can be typed on the handsets while the display name is typed itself, or while the
// forename or the surname column is open.
bool NamesCanBeEntered(const CClass& pupils) {
    // This is false only when a derived style is set and both locks are on: style 4 with the
    // forename locked and the surname open still gives true. The code column's lock has no say.
    return pupils.m_nameStyle == 0 || pupils.m_forenameLock == 0 || pupils.m_surnameLock == 0;
}

// Some pupil slot holds a name, a code or a handset.
bool HasPupils(const CClass* pupils) {
    // No class counts as a class without pupils, so the update rules can pass Class() on
    // unchecked.
    if (!pupils)
        return false;
    // The search ends at the first slot in use. A slot can be null or vacant, so a class with many
    // slots can still have no pupils.
    for (int i = 0; i < pupils->GetStudentCount(); ++i)
        if (CStudent* pupil = pupils->GetStudent(i); pupil && !pupil->IsVacant())
            return true;
    return false;
}

// Every pupil's row is made again at the next refresh.
void MarkAllChanged(CClass& pupils) {
    // This only sets the flags and paints nothing, so the caller has to refresh the rows
    // afterwards.
    for (int i = 0; i < pupils.GetStudentCount(); ++i)
        if (CStudent* pupil = pupils.GetStudent(i))
            pupil->m_changed = 1;
}

QString SingleQuoted(const QString& text) {
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

} // namespace

// ===== the commands' steps

namespace {

// Declared ahead because ClearMenuColumn and ImportFromActivity, placed above the definitions,
// call these two.
QString ColumnTitle(const CRegistrationDoc& doc, int column);
bool RunImport(CRegistrationDoc& doc, const QString& text);

// Stores the style, has the display names worked out again, leaves name entry if nothing can be
// typed any more, and renews the view. The name style commands come here, and so does clearing the
// display name column, which needs style 0.
void SetNameStyle(CRegistrationDoc& doc, int style) {
    CClass* pupils = doc.Class();
    if (!pupils)
        return;
    // Choosing the style already set leaves the class unmarked, so it causes no question about
    // saving, but the view below is still renewed.
    if (pupils->m_nameStyle != style) {
        pupils->m_nameStyle = style;
        pupils->SetChanged();
        pupils->UpdateAllDisplayNames();
    }
    // Going from style 0 to 4 with forename and surname both locked leaves nothing to type, so the
    // handsets go back to standby. With either column open, name entry carries on.
    if (!NamesCanBeEntered(*pupils) && doc.GetSignInMode() == SignInMode::NameEntry)
        doc.SetSignInMode(SignInMode::Idle);
    if (CRegistrationView* view = doc.GetRegistrationView()) {
        // The flags have to be set before RefreshRows, which would otherwise have no sign that the
        // rows are out of date.
        MarkAllChanged(*pupils);
        view->RefreshRows(-1);
        if (CRegListCtrl* list = view->GetListCtrl()) {
            // update() queues a paint of the header, while repaint() on the list paints at once.
            list->GetHeaderCtrl().update();
            list->repaint();
        }
    }
}

// Clears the column the last context menu was opened on, after a question. Names and codes are
// emptied pupil by pupil; a result column is emptied through its data set. Column 4, the handset
// address, and sets that are no data collection are turned away before the question.
void ClearMenuColumn(CRegistrationDoc& doc) {
    CClass* pupils = doc.Class();
    if (!pupils)
        return;
    const int column = doc.GetMenuColumn();
    CRecordSet* set = doc.GetMenuSet();
    // The cast relies on IsDataCollection being true for CDataSet objects alone; a new kind of set
    // that answers true must derive from CDataSet.
    CDataSet* data = set && set->IsDataCollection() ? static_cast<CDataSet*>(set) : nullptr;
    // Only columns with something to clear ask.
    if (column < 0 || column == 4 || (column >= 5 && !data))
        return;
    // OK clears the column for good: Return answers Cancel.
    if (AfxMessageBox(
            GetText(kTextClearQuestion).replace(QStringLiteral("%1"), SingleQuoted(ColumnTitle(doc, column))),
            MB_OKCANCEL | MB_DEFBUTTON2 | MB_ICONEXCLAMATION) == IDCANCEL)
        return;
    const int count = pupils->GetStudentCount();
    switch (column) {
    case 0:
        // The style goes to typed names first. Its change runs UpdateAllDisplayNames, so the
        // clearing has to come after it to have the last word.
        SetNameStyle(doc, 0);
        for (int i = 0; i < count; ++i)
            pupils->GetStudent(i)->ClearDisplayName();
        break;
    case 1:
        for (int i = 0; i < count; ++i)
            pupils->GetStudent(i)->ClearForename();
        break;
    case 2:
        for (int i = 0; i < count; ++i)
            pupils->GetStudent(i)->ClearSurname();
        break;
    case 3:
        // Pupils without a code are passed over, so SetCode runs only where there is something to
        // remove.
        for (int i = 0; i < count; ++i)
            if (!pupils->GetStudent(i)->IsCodeEmpty())
                pupils->GetStudent(i)->SetCode(QString());
        break;
    // Only columns from 5 on arrive here, and data is not null: the check before the question has
    // returned for a negative column, for 4 and for a set without data collection.
    default:
        data->DeleteAllAnswers();
        // The answers belong to the set and the set to the class's record, so both are marked as
        // changed.
        data->SetChanged(true);
        pupils->SetChanged();
        MarkAllChanged(*pupils);
        break;
    }
    // Needed after the display names too: SetNameStyle refreshed the rows before the names were
    // emptied.
    if (CRegistrationView* view = doc.GetRegistrationView())
        view->RefreshRows(-1);
}

// Deletes the set of the last context menu's column in a fixed order: refuse the running set, ask,
// hide the header's popup, remove, rebuild.
void DeleteMenuSet(CRegistrationDoc& doc) {
    CInteractive* s = doc.Session();
    CRecordSet* set = doc.GetMenuSet();
    if (!s || !set)
        return;
    // Result columns start at 5, so menu column 7 means set 2 of the session.
    const int index = doc.GetMenuColumn() - 5;
    // The active set is refused before the question, so the teacher is not asked to confirm
    // something that cannot happen.
    if (s->IsActiveResultSet(index)) {
        AfxMessageBox(GetText(kTextRunningSet), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // OK deletes the set with its answers: Return answers Cancel.
    if (AfxMessageBox(GetText(kTextDeleteSetQuestion)
                          .replace(QStringLiteral("%1"), SingleQuoted(ColumnTitle(doc, doc.GetMenuColumn()))),
                      MB_OKCANCEL | MB_DEFBUTTON2 | MB_ICONEXCLAMATION) == IDCANCEL)
        return;
    // The header's popup goes before the set does, so that it does not stay open over a column
    // that is about to disappear. The list hands out its header as a base type; one of another
    // class has no such popup and is skipped.
    if (CRegistrationView* view = doc.GetRegistrationView())
        if (CRegListCtrl* list = view->GetListCtrl())
            if (auto* header = dynamic_cast<CZephkoraHeaderCtrl*>(&list->GetHeaderCtrl()))
                header->HidePopup();
    // The sets behind the removed one move down by one, set 3 from column 8 to column 7, so the
    // columns have to be built again. If nothing was removed, the view stays as it is.
    if (s->RemoveResultSetAt(index))
        doc.RebuildView();
}

// Takes the title from the list's own column model, so a question names the column just as the
// header shows it. Without a view, a list or such a column the title is empty; a long one is cut
// to 255 characters.
QString ColumnTitle(const CRegistrationDoc& doc, int column) {
    CRegistrationView* view = doc.GetRegistrationView();
    if (!view || !view->GetListCtrl())
        return QString();
    const CListModel::Column* c = view->GetListCtrl()->GetModel().GetColumn(column);
    return c ? c->heading.left(255) : QString();
}

// Builds one HTML page in memory, the document's title followed by the list as a table, and hands
// it over for sending with the text of the ribbon's e-mail box. The list is taken in the layout it
// has at that moment.
void ExportByEmail(CRegistrationDoc& doc) {
    CRegistrationView* view = doc.GetRegistrationView();
    if (!view || !view->GetListCtrl())
        return;
    // The wait cursor lasts until the function returns, so it covers both the building and the
    // sending.
    CWaitCursor wait;
    // The title can hold characters such as & or <, which would be read as markup if they were not
    // escaped.
    QString body = QStringLiteral("<html><body><b>Class Record Export for ") + EscapeHtml(doc.GetTitle()) +
                   QStringLiteral("</b>");
    AppendListAsHtmlTable(*view->GetListCtrl(), body);
    body += QStringLiteral("</body></html>");
    // Saving and sending name their own failures.
    SendHtmlExport(body, GetResultsHost().GetRegisterEmailText(), QStringLiteral("~zkexport"));
}

// Turns the words on an activity's page into a pupil list: the file is opened as a document
// without a window, its text is taken out and passed to the same import that paste and CSV use.
void ImportFromActivity(CRegistrationDoc& doc) {
    // The filter string holds a description and a pattern separated by a bar, and a double bar
    // ends it.
    CFileDialog dialog(true, QStringLiteral("zkf"), QString(), 0,
                       GetText(kTextCsvFile) + QStringLiteral("|*.zkf||"), doc.GetRegistrationView());
    if (dialog.DoModal() != IDOK)
        return;
    const QString path = dialog.GetPathName();
    // The activity names its own failures to read a file it takes; other files are no activity.
    if (!path.endsWith(QStringLiteral(".zkf"), Qt::CaseInsensitive)) {
        // The dialog's filter does not stop another file name from being typed, so the ending is
        // checked again. Case does not matter: Class.ZKF is accepted.
        AfxMessageBox(kTextCannotRead, kReadFailureBox);
        return;
    }
    QString text;
    {
        // A document of its own, gone before the dialog opens: only the page's words are kept.
        CZephkoraDoc activity(doc.Hosts());
        if (!activity.OnOpenDocument(path))
            return;
        // The text is stored in the outer variable because the activity and its wall are destroyed
        // at the closing brace.
        text = WallWordListText(activity.GetWall());
    }
    RunImport(doc, text);
}

// The common end of paste, CSV import and activity import. It returns true only after OK in the
// dialog, and false when there is no class or the dialog was cancelled.
bool RunImport(CRegistrationDoc& doc, const QString& text) {
    CClass* pupils = doc.Class();
    if (!pupils)
        return false;
    // The dialog fills the pupils and tells the teacher what it took and what it left.
    CRegImportDlg dialog(text, pupils, doc.GetRegistrationView());
    // Cancel returns before the layout is switched and before the pupils are listed again.
    if (dialog.DoModal() != IDOK)
        return false;
    doc.RebuildViewAs(RegisterLayout::NamesAndResults);
    // The pupils now in use are listed again, the main window told.
    pupils->RebuildListed();
    return true;
}

} // namespace

// ===== the commands

void CRegistrationDoc::RegisterCommands() {
    // Each group registers handlers with OnCommand and the enabled and checked states with
    // OnUpdate. The lambdas hold this document's pointer, so they may run only while it exists.
    // They look up class, session and view each time they run, as these can be missing or have
    // changed since registration.
    RegisterFileCommands();
    RegisterClipboardCommands();
    RegisterImportExportCommands();
    RegisterLayoutCommands();
    RegisterSignInCommands();
    RegisterReceiverOptionCommands();
    RegisterTeamCommands();
    RegisterClassCommands();
    RegisterNameStyleCommands();
    RegisterColumnCommands();
    RegisterMenuSetCommands();
    RegisterDisplayCommands();
}

// Without a session the answer is no, so update rules need no null check of their own. The two
// questions below work the same way but ask about the kind of receiver, which is why some rules
// combine them with this one.
bool CRegistrationDoc::ReceiverConnected() const {
    return Session() && Session()->IsReceiverConnected();
}

bool CRegistrationDoc::FirstGenerationReceiver() const {
    return Session() && Session()->IsFirstGenerationReceiver();
}

bool CRegistrationDoc::ColourReceiver() const {
    return Session() && Session()->IsColourReceiver();
}

// Row -1 stands for every row. Use this when the contents of rows have changed.
void CRegistrationDoc::RefreshAllRows() const {
    if (CRegistrationView* view = GetRegistrationView())
        view->RefreshRows(-1);
}

// Only queues a repaint of the header and the list and makes no row anew. It suits changes such as
// a column's lock, which leave names and answers as they are.
void CRegistrationDoc::RedrawList() const {
    if (CRegistrationView* view = GetRegistrationView())
        if (CRegListCtrl* list = view->GetListCtrl()) {
            list->GetHeaderCtrl().update();
            list->update();
        }
}

void CRegistrationDoc::RegisterFileCommands() {
    // Both stay offered: an untitled register saves through Save As.
    OnCommand(ID_FILE_SAVE, [this] { OnFileSave(); });
    OnCommand(ID_FILE_SAVE_AS, [this] { OnFileSaveAs(); });
    for (UINT id : {ID_FILE_SAVE, ID_FILE_SAVE_AS})
        OnUpdate(id, [](CCmdUI* ui) { ui->Enable(true); });
}

void CRegistrationDoc::RegisterClipboardCommands() {
    OnCommand(ID_EDIT_COPY, [this] {
        CRegistrationView* view = GetRegistrationView();
        if (!view || !view->GetListCtrl())
            return;
        // The copy holds names and results whatever layout was open, and the view stays in that
        // layout afterwards.
        if (GetColumnLayout() != RegisterLayout::NamesAndResults)
            view->Rebuild(RegisterLayout::NamesAndResults);
        // The list is asked for again here instead of being kept from the check above, because the
        // rebuild may have come in between.
        CopyListToClipboard(*view->GetListCtrl());
    });
    OnUpdate(ID_EDIT_COPY, [this](CCmdUI* ui) { ui->Enable(HasPupils(Class())); });

    OnCommand(ID_EDIT_PASTE, [this] {
        QString text;
        if (!GetClipboardText(text))
            return;
        RunImport(*this, text);
    });
    // The clipboard can have no data object at all, hence the null test. The rule asks only
    // whether there is text; whether it makes a pupil list is left to the import dialog.
    OnUpdate(ID_EDIT_PASTE, [](CCmdUI* ui) {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        ui->Enable(data && data->hasText());
    });
}

void CRegistrationDoc::RegisterImportExportCommands() {
    OnCommand(ID_REGISTER_IMPORT_CSV, [this] {
        CFileDialog dialog(true, QStringLiteral("csv"), QString(), 0,
                           GetText(kTextCsvFile) + QStringLiteral("|*.csv||"), GetRegistrationView());
        if (dialog.DoModal() != IDOK)
            return;
        QString text;
        // Zero means a failure that has already been reported, or an empty file. Both end the
        // import before its dialog opens.
        if (ReadTextFile(dialog.GetPathName(), text) == 0)
            return;
        // The CSV text becomes tab-separated, so that a file goes through the same import as
        // pasted cells.
        RunImport(*this, CsvToTabText(text));
    });

    OnCommand(ID_REGISTER_IMPORT_ACTIVITY, [this] { ImportFromActivity(*this); });

    OnCommand(ID_REGISTER_EXPORT_CSV, [this] {
        CRegistrationView* view = GetRegistrationView();
        if (!view || !view->GetListCtrl())
            return;
        // The switch of layout comes before the file dialog, so the view stays in names and
        // results even if the teacher cancels.
        if (GetColumnLayout() != RegisterLayout::NamesAndResults)
            view->Rebuild(RegisterLayout::NamesAndResults);
        CFileDialog dialog(false, QStringLiteral("csv"), QString(), OFN_OVERWRITEPROMPT,
                           GetText(kTextCsvFile) + QStringLiteral("|*.csv||"), view);
        if (dialog.DoModal() != IDOK)
            return;
        // The export names its own failure (text 140).
        ExportListToCsv(*view->GetListCtrl(), dialog.GetPathName());
    });
    OnUpdate(ID_REGISTER_EXPORT_CSV, [this](CCmdUI* ui) { ui->Enable(HasPupils(Class())); });

    OnCommand(ID_REGISTER_EMAIL_EXPORT, [this] { ExportByEmail(*this); });
    // Besides pupils this needs some text in the ribbon's e-mail box, since ExportByEmail passes
    // that text on to the sending.
    OnUpdate(ID_REGISTER_EMAIL_EXPORT, [this](CCmdUI* ui) {
        ui->Enable(HasPupils(Class()) && !GetResultsHost().GetRegisterEmailText().isEmpty());
    });

    OnCommand(ID_ALL_SETS_TO_SPREADSHEET, [this] {
        if (const CClass* pupils = Class())
            ExportAllSetsToSpreadsheet(GetTitle(), *pupils);
    });
    // One set that can be exported is enough; the loop stops at the first.
    OnUpdate(ID_ALL_SETS_TO_SPREADSHEET, [this](CCmdUI* ui) {
        bool any = false;
        if (CInteractive* s = Session())
            for (int i = 0; i < s->GetResultSetCount() && !any; ++i)
                any = s->GetResultSetAt(i)->SupportsSpreadsheetExport();
        ui->Enable(any);
    });

    // The ribbon's boxes are read by the commands; handled so that they stay usable.
    OnCommand(ID_REGISTER_EMAIL_BOX, [] {});
    OnCommand(ID_TEAMS_BOX, [] {});
}

void CRegistrationDoc::RegisterLayoutCommands() {
    OnUpdate(ID_REGISTER_LAYOUT_CHIPS,
             [this](CCmdUI* ui) { ui->SetCheck(GetColumnLayout() == RegisterLayout::ChipIcons); });
    OnUpdate(ID_REGISTER_LAYOUT_GAME, [this](CCmdUI* ui) {
        // The game layout shows the session's game result set, so it is offered only once there is
        // one, for instance after ID_SET_AS_GAME_RESULTS.
        ui->Enable(Session() && Session()->GetGameResultSet() != nullptr);
        ui->SetCheck(GetColumnLayout() == RegisterLayout::GameResults);
    });
    OnUpdate(ID_REGISTER_LAYOUT_NAMES,
             [this](CCmdUI* ui) { ui->SetCheck(GetColumnLayout() == RegisterLayout::NamesAndResults); });
}

void CRegistrationDoc::RegisterSignInCommands() {
    // The order of the rows matters: the shared update rule further down picks team choice and
    // buzzer as modes[3] and modes[4]. A row added before them would give that rule to the wrong
    // commands.
    const struct {
        UINT id;
        SignInMode mode;
    } modes[] = {
        {ID_SIGN_IN_STANDBY, SignInMode::Idle},       {ID_SIGN_IN_ENTER_NAMES, SignInMode::NameEntry},
        {ID_SIGN_IN_PICK_NAME, SignInMode::PickName}, {ID_SIGN_IN_CHOOSE_TEAM, SignInMode::TeamChoice},
        {ID_SIGN_IN_BEAT_BUZZER, SignInMode::Buzzer}, {ID_SIGN_IN_HANDSET_STATUS, SignInMode::HandsetStatus}};
    // The mode is copied into each lambda, because the table is local and gone by the time a
    // command runs.
    for (const auto& m : modes)
        OnCommand(m.id, [this, mode = m.mode] { SetSignInMode(mode); });
    OnUpdate(ID_SIGN_IN_STANDBY, [this](CCmdUI* ui) {
        ui->Enable(true);
        // Idle is also the state of a register without a receiver. The check mark therefore needs
        // a connected receiver and a hidden side panel as well, or standby would look chosen when
        // there is nothing to stand by.
        ui->SetCheck(GetSignInMode() == SignInMode::Idle && ReceiverConnected() &&
                     !GetResultsHost().IsSidePanelShown());
    });
    OnUpdate(ID_SIGN_IN_ENTER_NAMES, [this](CCmdUI* ui) {
        // Class() is tested before it is dereferenced in NamesCanBeEntered. With a derived name
        // style and both name columns locked the command is greyed, matching SetNameStyle, which
        // ends the mode in that case.
        ui->Enable(GetColumnLayout() != RegisterLayout::GameResults && Class() &&
                   NamesCanBeEntered(*Class()) && ReceiverConnected() &&
                   !GetResultsHost().IsSidePanelShown());
        ui->SetCheck(GetSignInMode() == SignInMode::NameEntry);
    });
    OnUpdate(ID_SIGN_IN_PICK_NAME, [this](CCmdUI* ui) {
        // The kind of receiver alone decides whether this is offered; the connection counts only
        // for the check mark.
        ui->Enable(GetColumnLayout() != RegisterLayout::GameResults &&
                   (FirstGenerationReceiver() || ColourReceiver()));
        ui->SetCheck(GetSignInMode() == SignInMode::PickName && ReceiverConnected());
    });
    for (const auto& m : {modes[3], modes[4]})
        OnUpdate(m.id, [=, this, mode = m.mode](CCmdUI* ui) {
            ui->Enable(GetColumnLayout() != RegisterLayout::GameResults && ReceiverConnected() &&
                       !GetResultsHost().IsSidePanelShown());
            ui->SetCheck(GetSignInMode() == mode);
        });
    OnUpdate(ID_SIGN_IN_HANDSET_STATUS, [this](CCmdUI* ui) {
        ui->Enable(GetColumnLayout() != RegisterLayout::GameResults && FirstGenerationReceiver() &&
                   ReceiverConnected() && !GetResultsHost().IsSidePanelShown());
        ui->SetCheck(GetSignInMode() == SignInMode::HandsetStatus);
    });
    // The dialog edits the session's data questions. What follows depends on what the dialog left
    // behind and not on the button that closed it.
    OnCommand(ID_COLLECT_DATA, [this] {
        CInteractive* s = Session();
        if (!s)
            return;
        CDataDlg dialog(*s, GetRegistrationView());
        dialog.DoModal();
        if (dialog.IsChanged())
            RebuildViewAs(RegisterLayout::NamesAndResults);
        // With no question left the handsets return to standby; with one or more they show data
        // entry.
        SetSignInMode(s->GetDataQuestionCount() > 0 ? SignInMode::DataEntry : SignInMode::Idle);
    });
    OnUpdate(ID_COLLECT_DATA, [this](CCmdUI* ui) {
        ui->Enable(GetColumnLayout() != RegisterLayout::GameResults &&
                   (FirstGenerationReceiver() || ColourReceiver()) && ReceiverConnected() &&
                   !GetResultsHost().IsSidePanelShown());
        ui->SetCheck(GetSignInMode() == SignInMode::DataEntry);
    });
}

void CRegistrationDoc::RegisterReceiverOptionCommands() {
    // Flips the option, resets the keypad key of each pupil and then sends the sign-in mode again,
    // so that the receiver starts over with the new way of identifying.
    OnCommand(ID_IDENTIFY_BY_CODE, [this] {
        CInteractive* s = Session();
        if (!s)
            return;
        s->SetIdentifyByCode(!s->IsIdentifyByCode());
        if (CClass* pupils = Class())
            for (int i = 0; i < pupils->GetStudentCount(); ++i)
                pupils->GetStudent(i)->ResetKeypadKey();
        // Calls the session directly: the document's SetSignInMode ignores a mode that is already
        // current, so the changed option would not be sent.
        s->SetReceiverSignInMode(nullptr, GetSignInMode());
    });
    OnUpdate(ID_IDENTIFY_BY_CODE, [this](CCmdUI* ui) {
        ui->Enable(FirstGenerationReceiver());
        ui->SetCheck(Session() && Session()->IsIdentifyByCode());
    });
    OnCommand(ID_REMEMBER_HANDSETS, [this] {
        CInteractive* s = Session();
        if (!s)
            return;
        // As with identify-by-code, the current mode is sent again after the option has changed,
        // but the pupils' keypad keys are left alone.
        s->ToggleSecondRegisterOption();
        s->SetReceiverSignInMode(nullptr, GetSignInMode());
    });
    OnUpdate(ID_REMEMBER_HANDSETS, [this](CCmdUI* ui) {
        ui->Enable(FirstGenerationReceiver());
        ui->SetCheck(Session() && Session()->GetSecondRegisterOption());
    });
}

void CRegistrationDoc::RegisterTeamCommands() {
    // The three commands differ only in the session method that makes the teams, so the table
    // holds a pointer to that method and one handler serves them all.
    const struct {
        UINT id;
        void (CInteractive::*assign)();
    } teams[] = {{ID_TEAMS_IN_ID_ORDER, &CInteractive::AssignTeamsInIdOrder},
                 {ID_TEAMS_BY_ID, &CInteractive::AssignTeamsById},
                 {ID_TEAMS_AT_RANDOM, &CInteractive::AssignTeamsAtRandom}};
    for (const auto& t : teams)
        OnCommand(t.id, [this, assign = t.assign] {
            CInteractive* s = Session();
            if (!s)
                return;
            const int count = GetResultsHost().GetTeamCountBox();
            // The count must be set before the teams are made. A 4 in the box gives four teams; 0
            // or 12 is out of range and leaves the session's earlier count in force, and teams are
            // still made.
            if (count >= 1 && count <= 8)
                s->SetTeamCount(count);
            (s->*assign)();
            // Every handset's details go out again.
            for (int i = 0; i < s->GetChipCount(); ++i)
                s->GetChip(i)->SetPupilChanged();
            RefreshAllRows();
        });
}

void CRegistrationDoc::RegisterClassCommands() {
    OnCommand(ID_NEW_CLASS, [this] {
        CClass* pupils = Class();
        if (!pupils)
            return;
        // A cell still being typed belongs to the class that is about to go, not to the new one.
        EndCellEdit();
        const QString question =
            GetText(kTextClearQuestion)
                .replace(QStringLiteral("%1"), SingleQuoted(GetText(kTextClassRegister)));
        // OK empties the register: Return answers Cancel.
        if (AfxMessageBox(question, MB_OKCANCEL | MB_DEFBUTTON2 | MB_ICONQUESTION) == IDCANCEL)
            return;
        // The pupils are replaced first and the rest is brought into line with the empty class:
        // file name, handsets, view. The results host hears of it last, when all of these fit
        // together.
        pupils->RecreatePupils();
        ForgetFile();
        SetSignInMode(SignInMode::Idle);
        RebuildView();
        GetResultsHost().OnRegisterListChanged();
    });
    OnUpdate(ID_NEW_CLASS, [this](CCmdUI* ui) {
        // A single result set is enough to offer a new class, and so is one pupil whose status
        // flag is 0. The loop over the pupils is skipped when a set has already settled it.
        bool anything = Session() && Session()->GetResultSetCount() > 0;
        if (const CClass* pupils = Class())
            for (int i = 0; i < pupils->GetStudentCount() && !anything; ++i)
                anything = pupils->GetStudent(i)->GetStatusFlag() == 0;
        ui->Enable(anything);
    });
    OnCommand(ID_DELETE_PUPIL, [this] {
        CRegistrationView* view = GetRegistrationView();
        CClass* pupils = Class();
        if (!view || !view->GetListCtrl() || !pupils)
            return;
        // A cell still being typed goes to its own pupil before any pupil leaves.
        EndCellEdit();
        CRegListCtrl* list = view->GetListCtrl();
        const int row = list->GetSelectedRow();
        // The pupil shown in the selected row: sorted by score, the row's number is another
        // pupil's index.
        const int index = pupils->IndexOf(view->GetRowPupil(row));
        // A negative index means that the selected row shows no pupil of this class, so there is
        // nothing to delete.
        if (index < 0)
            return;
        // The row leaves with its pupil, so that none is left standing for a pupil that is gone.
        list->DeleteItem(row);
        // Row and index are different numbers: sorted by score, row 0 may show the pupil at index
        // 7, so the list loses item 0 and the class pupil 7. The index was looked up while the row
        // still existed.
        pupils->DeletePupil(index);
        RefreshAllRows();
    });
    OnUpdate(ID_DELETE_PUPIL, [this](CCmdUI* ui) {
        CRegistrationView* view = GetRegistrationView();
        // The command is greyed when the selected row has no pupil, which includes having no row
        // selected.
        ui->Enable(view && view->GetListCtrl() && view->GetRowPupil(view->GetListCtrl()->GetSelectedRow()));
    });
    OnCommand(ID_CLOSE_PUPIL_GAPS, [this] {
        if (CClass* pupils = Class()) {
            // This is the class's own sort, not the document's SortPupils with its sort column and
            // direction. Pupils can end up in other slots, so every row is marked before the
            // refresh.
            pupils->SortPupils();
            MarkAllChanged(*pupils);
            RefreshAllRows();
        }
    });
    OnCommand(ID_CLEAR_HANDSETS, [this] {
        if (CClass* pupils = Class()) {
            pupils->UnbindAll();
            RefreshAllRows();
        }
    });
    // Without a session ColourReceiver answers no, so the command stays available then.
    OnUpdate(ID_CLEAR_HANDSETS, [this](CCmdUI* ui) { ui->Enable(!ColourReceiver()); });
}

void CRegistrationDoc::RegisterNameStyleCommands() {
    // The class stores these numbers as they stand, and 3 is not among them. Style 0 is the one
    // NamesCanBeEntered takes for typed names, so it must keep its value.
    const struct {
        UINT id;
        int style;
    } styles[] = {{ID_NAME_STYLE_TYPED, 0},
                  {ID_NAME_STYLE_INITIAL_SURNAME, 1},
                  {ID_NAME_STYLE_FORENAME_INITIAL, 2},
                  {ID_NAME_STYLE_FORENAME, 4},
                  {ID_NAME_STYLE_SURNAME, 5}};
    for (const auto& s : styles) {
        OnCommand(s.id, [this, style = s.style] { SetNameStyle(*this, style); });
        OnUpdate(s.id, [this, style = s.style](CCmdUI* ui) {
            ui->Enable(Class() != nullptr);
            ui->SetCheck(Class() && Class()->m_nameStyle == style);
        });
    }
}

void CRegistrationDoc::RegisterColumnCommands() {
    // The column commands act on the column of the last context menu.
    OnCommand(ID_COLUMN_CLEAR, [this] { ClearMenuColumn(*this); });
    // The locks of columns 1 to 3 are kept in the class, those of result columns in the data set
    // itself. The check mark's rule below walks through the same columns and has to be changed
    // along with this one.
    OnCommand(ID_COLUMN_LOCK, [this] {
        CClass* pupils = Class();
        if (!pupils)
            return;
        switch (GetMenuColumn()) {
        case 1:
            pupils->m_forenameLock = pupils->m_forenameLock ? 0 : 1;
            break;
        case 2:
            pupils->m_surnameLock = pupils->m_surnameLock ? 0 : 1;
            break;
        case 3:
            pupils->m_codeLock = pupils->m_codeLock ? 0 : 1;
            break;
        // Columns 0 and 4 come here too. They have no set, so they return before the class is
        // marked as changed, as does a set that is no data collection.
        default:
            if (CRecordSet* set = GetMenuSet(); set && set->IsDataCollection())
                static_cast<CDataSet*>(set)->ToggleLock();
            else
                return;
        }
        pupils->SetChanged();
        // A lock changes no name and no answer, so a repaint will do and the rows need not be made
        // again.
        RedrawList();
    });
    OnUpdate(ID_COLUMN_LOCK, [this](CCmdUI* ui) {
        const CClass* pupils = Class();
        int locked = 0;
        if (pupils && GetMenuColumn() == 1)
            locked = pupils->m_forenameLock;
        else if (pupils && GetMenuColumn() == 2)
            locked = pupils->m_surnameLock;
        else if (pupils && GetMenuColumn() == 3)
            locked = pupils->m_codeLock;
        else if (CRecordSet* set = GetMenuSet(); set && set->IsDataCollection())
            locked = static_cast<CDataSet*>(set)->IsLocked();
        ui->Enable(true);
        ui->SetCheck(locked != 0);
    });
    OnCommand(ID_COLUMN_CONFIDENTIAL, [this] {
        CRecordSet* set = GetMenuSet();
        if (!set || !set->IsDataCollection())
            return;
        // Kept in the set, so the set is marked as changed. Unlike a lock, this has every pupil's
        // row made again.
        set->m_confidential = set->m_confidential ? 0 : 1;
        set->SetChanged(true);
        if (CClass* pupils = Class())
            MarkAllChanged(*pupils);
        RefreshAllRows();
    });
    OnUpdate(ID_COLUMN_CONFIDENTIAL, [this](CCmdUI* ui) {
        CRecordSet* set = GetMenuSet();
        ui->Enable(true);
        ui->SetCheck(set && set->IsConfidential());
    });
}

void CRegistrationDoc::RegisterMenuSetCommands() {
    OnCommand(ID_SET_DELETE, [this] { DeleteMenuSet(*this); });
    // Left enabled for the running game's set, which the command refuses with a word of why.
    OnUpdate(ID_SET_DELETE, [this](CCmdUI* ui) { ui->Enable(GetMenuSet() != nullptr); });
    OnCommand(ID_SET_RENAME, [this] {
        CRecordSet* set = GetMenuSet();
        if (!set)
            return;
        CEditDlg dialog(GetRegistrationView());
        dialog.m_strCaption = GetText(126);
        // The dialog opens with the current name, and nothing is written to the set until OK.
        dialog.m_strText = set->GetName();
        if (dialog.DoModal() != IDOK)
            return;
        set->SetName(dialog.m_strText);
        set->SetChanged(true);
        // The name is also the column's heading, so the columns are built again.
        RebuildView();
    });
    OnUpdate(ID_SET_RENAME, [this](CCmdUI* ui) { ui->Enable(GetMenuSet() != nullptr); });
    OnCommand(ID_SET_SHOW_ANALYSIS, [this] {
        if (CRecordSet* set = GetMenuSet())
            GetResultsHost().ShowAnalysis(set, AnalysisGrouping::WholeClass, -1);
    });
    OnUpdate(ID_SET_SHOW_ANALYSIS, [this](CCmdUI* ui) {
        CRecordSet* set = GetMenuSet();
        // Analysis needs a set that supports it, at least one answer and at least one listed
        // pupil. Class() is tested before its count is read.
        ui->Enable(set && set->SupportsAnalysis() && set->HasAnyAnswers() && Class() &&
                   Class()->GetListedCount() > 0);
    });
    OnCommand(ID_SET_AS_GAME_RESULTS, [this] {
        CRecordSet* set = GetMenuSet();
        CInteractive* s = Session();
        if (!set || !s || !set->IsScoredSet())
            return;
        // The session must know the set before the view changes, because the game layout takes its
        // set from there.
        s->SetGameResultSet(set);
        RebuildViewAs(RegisterLayout::GameResults);
    });
    // The entry is always enabled; the handler itself turns away sets without scores, and the
    // context menu lists it for scored sets only.
    OnUpdate(ID_SET_AS_GAME_RESULTS, [](CCmdUI* ui) { ui->Enable(true); });
    OnCommand(ID_SET_WORD_FREQUENCY, [this] {
        if (CRecordSet* set = GetMenuSet(); set && set->SupportsTextFrequency())
            GetResultsHost().ShowTextFrequency(set);
    });
    OnUpdate(ID_SET_WORD_FREQUENCY, [this](CCmdUI* ui) {
        CRecordSet* set = GetMenuSet();
        ui->Enable(set && set->SupportsTextFrequency());
    });
    // This has no update rule. The column menu enables such an entry because a handler exists, and
    // adds it only for sets that can be exported.
    OnCommand(ID_SET_TO_SPREADSHEET, [this] {
        if (CRecordSet* set = GetMenuSet(); set && set->SupportsSpreadsheetExport())
            ExportSetToSpreadsheet(GetTitle(), set);
    });
    OnCommand(ID_SET_TO_PRESENTATION, [this] {
        if (CRecordSet* set = GetMenuSet(); set && set->IsChoiceSet())
            ExportSetToPresentation(set);
    });
}

void CRegistrationDoc::RegisterDisplayCommands() {
    const struct {
        UINT id;
        ResultDisplay mode;
    } displays[] = {{ID_SET_DISPLAY_TEXT, ResultDisplay::Text},
                    {ID_SET_DISPLAY_SCORE, ResultDisplay::Score},
                    {ID_SET_DISPLAY_NUMBER, ResultDisplay::Number},
                    {ID_SET_DISPLAY_PERCENT, ResultDisplay::Percentage}};
    for (const auto& d : displays) {
        // The handler asks again whether the set supports the mode, as a command can also arrive
        // by another way than an enabled entry.
        OnCommand(d.id, [this, mode = d.mode] {
            CRecordSet* set = GetMenuSet();
            if (!set || !set->SupportsDisplay(mode))
                return;
            set->SetDisplayMode(mode);
            // Each cell of the set shows its answer in another form now, so all rows are marked
            // before they are refreshed.
            if (CClass* pupils = Class())
                MarkAllChanged(*pupils);
            RefreshAllRows();
            RedrawList();
        });
        OnUpdate(d.id, [this, mode = d.mode](CCmdUI* ui) {
            CRecordSet* set = GetMenuSet();
            ui->Enable(set && set->SupportsDisplay(mode));
            ui->SetCheck(set && set->GetDisplayMode() == mode);
        });
    }
}

// ===== the column menu

void CRegistrationDoc::ShowColumnMenu(int column, int x, int y) {
    if (GetColumnLayout() != RegisterLayout::NamesAndResults)
        return;
    // This has to come before any entry is added: the update rules called below find their set and
    // their check mark through the menu column. The chosen command reads it as well, after the
    // menu has closed.
    SetMenuColumn(column);
    auto menu = std::make_unique<QMenu>(GetRegistrationView());
    menu->setObjectName(QStringLiteral("registerColumnMenu"));

    // Creates an entry whose state comes from the same update rules the ribbon uses. The entry
    // belongs to the menu it is put in and is deleted with it.
    const auto add = [this](QMenu* to, UINT id, const QString& text) {
        auto* entry = new QAction(text, to);
        entry->setData(id);
        // A rule that says nothing about enabling, or no rule at all, leaves the decision to
        // whether a handler exists. ID_SET_TO_SPREADSHEET is enabled in this way.
        CCmdUI state(id);
        if (!UpdateCommand(&state) || !state.enableChanged)
            state.Enable(HasCommandHandler(id));
        entry->setEnabled(state.enabled);
        // Only entries whose rule set a check state become checkable; the others stay plain.
        if (state.checkChanged) {
            entry->setCheckable(true);
            entry->setChecked(state.checked == 1);
        }
        // The command's route starts at this document and then follows the router's usual chain,
        // so the entry reaches the register it was opened on. With the entry as context, the
        // connection ends when the entry is deleted.
        QObject::connect(entry, &QAction::triggered, entry, [this, id] {
            QList<CCmdTarget*> chain{this};
            chain << CCommandRouter::Instance().Chain();
            CCommandRouter::Instance().ExecuteAlong(chain, id);
        });
        to->addAction(entry);
        return entry;
    };
    // Sets the check mark from a value the caller already has, over whatever the update rule gave.
    const auto addChecked = [&](QMenu* to, UINT id, const QString& text, bool checked) {
        QAction* entry = add(to, id, text);
        entry->setCheckable(true);
        entry->setChecked(checked);
    };

    CClass* pupils = Class();
    if (column == 0) {
        add(menu.get(), ID_COLUMN_PASTE, GetText(506));
        menu->addSeparator();
        const QString forename = GetText(168);
        const QString surname = GetText(169);
        add(menu.get(), ID_NAME_STYLE_TYPED, GetText(500));
        add(menu.get(), ID_NAME_STYLE_FORENAME, QStringLiteral("[") + forename + QStringLiteral("]"));
        add(menu.get(), ID_NAME_STYLE_SURNAME, QStringLiteral("[") + surname + QStringLiteral("]"));
        // If the two headings read Forename and Surname, this entry shows [F] [Surname] and the
        // next one [Forename] [S].
        add(menu.get(), ID_NAME_STYLE_INITIAL_SURNAME,
            QStringLiteral("[") + forename.left(1) + QStringLiteral("] [") + surname + QStringLiteral("]"));
        add(menu.get(), ID_NAME_STYLE_FORENAME_INITIAL,
            QStringLiteral("[") + forename + QStringLiteral("] [") + surname.left(1) + QStringLiteral("]"));
        menu->addSeparator();
        add(menu.get(), ID_COLUMN_CLEAR, GetText(1756));
    } else if (column >= 1 && column <= 3) {
        add(menu.get(), ID_COLUMN_PASTE, GetText(506));
        menu->addSeparator();
        // Without a class the lock is shown as off.
        const int lock = !pupils       ? 0
                         : column == 1 ? pupils->m_forenameLock
                         : column == 2 ? pupils->m_surnameLock
                                       : pupils->m_codeLock;
        addChecked(menu.get(), ID_COLUMN_LOCK, GetText(1831), lock != 0);
        menu->addSeparator();
        add(menu.get(), ID_COLUMN_CLEAR, GetText(1756));
    } else if (column >= 5) {
        // A column from 5 on may have no set behind it. The menu is then dropped unseen, freed by
        // its unique_ptr.
        CRecordSet* set = GetMenuSet();
        if (!set)
            return;
        menu->addSeparator();
        add(menu.get(), ID_SET_RENAME, GetText(126) + QStringLiteral("..."));
        add(menu.get(), ID_SET_SHOW_ANALYSIS, GetText(1009));
        if (set->IsScoredSet())
            add(menu.get(), ID_SET_AS_GAME_RESULTS, GetText(1008));
        if (set->SupportsTextFrequency())
            add(menu.get(), ID_SET_WORD_FREQUENCY, GetText(1141));
        if (set->IsDataCollection()) {
            // Lock, confidential and clear exist for data collections only; other sets get just
            // the delete entry here.
            auto* data = static_cast<CDataSet*>(set);
            addChecked(menu.get(), ID_COLUMN_LOCK, GetText(1831), data->IsLocked());
            addChecked(menu.get(), ID_COLUMN_CONFIDENTIAL, GetText(1130), data->IsConfidential());
            menu->addSeparator();
            add(menu.get(), ID_SET_DELETE, GetText(707));
            add(menu.get(), ID_COLUMN_CLEAR, GetText(1756));
        } else {
            add(menu.get(), ID_SET_DELETE, GetText(707));
        }
        if (set->SupportsSpreadsheetExport() || set->SupportsPresentationExport()) {
            if (!m_exportMenu)
                m_exportMenu = std::make_unique<QMenu>();
            // The submenu is kept from one call to the next, so the entries of the previous column
            // have to go first. clear() also deletes them, as they belong to the submenu.
            m_exportMenu->clear();
            m_exportMenu->setTitle(GetText(1107));
            if (set->SupportsSpreadsheetExport())
                add(m_exportMenu.get(), ID_SET_TO_SPREADSHEET, GetText(1991));
            if (set->SupportsPresentationExport())
                add(m_exportMenu.get(), ID_SET_TO_PRESENTATION, GetText(1992));
            // addMenu does not take ownership. The submenu must outlive this call because the menu
            // is still open after it, which is why the document holds it.
            menu->addMenu(m_exportMenu.get());
        }
        menu->addSeparator();
        // All four ways of showing answers are listed; the update rules grey those the set does
        // not support and check the current one.
        add(menu.get(), ID_SET_DISPLAY_TEXT, GetText(1702));
        add(menu.get(), ID_SET_DISPLAY_NUMBER, GetText(1703));
        add(menu.get(), ID_SET_DISPLAY_SCORE, GetText(161));
        add(menu.get(), ID_SET_DISPLAY_PERCENT, GetText(1027));
    }
    // Column 4 adds no entries, so it shows no menu.
    if (menu->actions().isEmpty())
        return;
    // Right-aligned at the point: its right edge there.
    // The keeper ends the menu from now on, or the view, its parent, does before it.
    QMenu* shown = m_columnMenu.Keep(menu.release());
    // popup() returns at once, so the menu has to live on after this function. Its width is asked
    // through sizeHint because it has not been laid out yet: at x 800 with a width of 220 its left
    // edge is at 580.
    shown->popup(QPoint(x - shown->sizeHint().width(), y));
}

// ===== reading a pupil list

qint64 CRegistrationDoc::ReadTextFile(const QString& path, QString& out) {
    // Emptied first, so that the caller finds no old text after any of the failures.
    out.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        AfxMessageBox(kTextCannotRead, MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    const qint64 length = file.size();
    // A file of exactly 500,000 bytes is still read. One already known to be larger is refused
    // without loading it.
    if (length > kMaxListFileBytes) {
        AfxMessageBox(kTextCannotRead, MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    // Read at most one byte beyond the limit, in case the file grew since it was measured.
    const QByteArray bytes = file.read(kMaxListFileBytes + 1);
    // Getting 500,001 bytes proves that the file is over the limit. The error is asked for
    // separately because a failed read can return no bytes, just like an empty file.
    if (bytes.size() > kMaxListFileBytes || file.error() != QFileDevice::NoError) {
        AfxMessageBox(kTextCannotRead, MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    out = DecodePupilListBytes(bytes);
    // Counts the bytes of the file, not the characters of the decoded text. An empty file gives 0
    // here without a message.
    return bytes.size();
}
