// The class register document: titles, opening and saving the class-record file, the handsets'
// sign-in modes, the per-tick row refresh and the pupils' sort.

#include "ui/results/RegistrationDoc.h"
#include "platform/framework/WaitCursor.h"

#include "document/Archive.h"
#include "document/Compress.h"
#include "document/DocHost.h"
#include "platform/framework/DocTemplate.h"
#include "platform/framework/FileDialog.h"
#include "platform/framework/MDIChildWnd.h"
#include "platform/framework/MessageBox.h"
#include "results/Class.h"
#include "results/ClassRecordFile.h"
#include "results/DataSet.h"
#include "results/RecordSet.h"
#include "results/Student.h"
#include "services/AppServices.h"
#include "services/TextHelpers.h"
#include "session/Interactive.h"
#include "session/Interface.h"
#include "ui/FrameApp.h"
#include "ui/results/HeaderCtrls.h"
#include "ui/results/RegListCtrl.h"
#include "ui/results/RegistrationView.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIODevice>
#include <QMenu>

namespace {

constexpr int kTextRegister = 1753;
constexpr int kTextUntitled = 147;
// How many pupils one tick looks at for a changed row.
constexpr int kPupilsPerTick = 10;
const QString kExtension = QStringLiteral(".zcr");

QString TempFolder() {
    return CAppServices::Instance().GetTempFolder();
}

// The file name of a path without the register extension (in any letter case), text 147 when
// there is none.
QString TitleFromPath(const QString& path) {
    QString title = QFileInfo(path).fileName();
    if (title.right(4).compare(kExtension, Qt::CaseInsensitive) == 0)
        title.chop(4);
    return title.isEmpty() ? GetText(kTextUntitled) : title;
}

// Whether a path lies in the program's temporary folder (a downloaded file).
bool IsInTempFolder(const QString& path) {
    const QString temp = TempFolder();
    if (temp.isEmpty() || path.isEmpty())
        return false;
    const QString folder = QDir::cleanPath(QFileInfo(temp).absoluteFilePath()) + u'/';
    const QString file = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    return file.startsWith(folder);
}

int Order(qint64 a, qint64 b) {
    return a == b ? 0 : (a < b ? -1 : 1);
}

int OrderDouble(double a, double b) {
    return a == b ? 0 : (a < b ? -1 : 1);
}

// Ordinal, case-sensitive comparison of UTF-16 code units.
int OrderText(const QString& a, const QString& b) {
    const int result = a.compare(b, Qt::CaseSensitive);
    return result == 0 ? 0 : (result < 0 ? -1 : 1);
}

bool IsDigitsOnly(const QString& text) {
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// Two digit strings compared by value, whatever their length (no overflow for long codes).
int OrderDigitStrings(const QString& a, const QString& b) {
    auto significant = [](const QString& text) {
        qsizetype first = 0;
        while (first < text.size() && text[first] == u'0')
            ++first;
        return text.mid(first);
    };
    const QString x = significant(a);
    const QString y = significant(b);
    if (x.size() != y.size())
        return x.size() < y.size() ? -1 : 1;
    return OrderText(x, y);
}

// The integer a text begins with (blanks, a sign, digits); 0 when none.
qint64 LeadingInteger(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    qint64 value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
        if (value < (qint64(1) << 53))
            value = value * 10 + (text[i].unicode() - u'0');
    return negative ? -value : value;
}

// The decimal number a text begins with; 0 when none.
double LeadingDecimal(const QString& text) {
    const QString trimmed = text.trimmed();
    qsizetype end = 0;
    if (end < trimmed.size() && (trimmed[end] == u'-' || trimmed[end] == u'+'))
        ++end;
    bool point = false;
    for (; end < trimmed.size(); ++end) {
        const QChar c = trimmed[end];
        if (c >= u'0' && c <= u'9')
            continue;
        if ((c == u'.' || c == u',') && !point) {
            point = true;
            continue;
        }
        break;
    }
    QString number = trimmed.left(end);
    number.replace(u',', u'.');
    bool ok = false;
    const double value = number.toDouble(&ok);
    return ok ? value : 0.0;
}

// A date written dd?mm?yy as one number; the parts a short text lacks count as 0. Each part gets
// room for its largest value, so that a later date is always the larger number (31 December and
// 1 January of the next year included).
qint64 DateValue(const QString& text) {
    const qint64 day = LeadingInteger(text.mid(0, 2));
    const qint64 month = LeadingInteger(text.mid(3, 2));
    const qint64 year = LeadingInteger(text.mid(6, 2));
    return (year * 100 + month) * 100 + day;
}

int CompareSetColumn(CRecordSet* set, CStudent& a, CStudent& b) {
    if (!set)
        return 0;
    if (!set->IsDataCollection()) {
        set->ComputePupilStats(a);
        const int correctA = a.m_correct;
        set->ComputePupilStats(b);
        return Order(correctA, b.m_correct);
    }
    auto* data = dynamic_cast<CDataSet*>(set);
    if (!data)
        return 0;
    // Looked up without creating empty answers: sorting changes no set.
    const QString answerA = data->Answers().value(a.GetNumber());
    const QString answerB = data->Answers().value(b.GetNumber());
    if (answerA.isEmpty() || answerB.isEmpty())
        return 0;
    switch (data->GetKind()) {
    case 2:
        return Order(LeadingInteger(answerA), LeadingInteger(answerB));
    case 1:
        return OrderDouble(LeadingDecimal(answerA), LeadingDecimal(answerB));
    case 3:
        return Order(DateValue(answerA), DateValue(answerB));
    default:
        return OrderText(answerA, answerB);
    }
}

} // namespace

CRegistrationDoc::CRegistrationDoc(const CDocHosts& hosts) : CVoteDoc(hosts) {
    RegisterCommands();
}

CRegistrationDoc::~CRegistrationDoc() = default;

QList<CRegistrationDoc*> CRegistrationDoc::OpenIn(const CDocTemplate* made) {
    QList<CRegistrationDoc*> open;
    if (made)
        for (CDocument* document : made->GetDocuments())
            if (auto* registration = dynamic_cast<CRegistrationDoc*>(document))
                open.append(registration);
    return open;
}

QList<CRegistrationDoc*> CRegistrationDoc::LiveDocuments() {
    return OpenIn(CFrameApp::Instance().GetRegisterTemplate());
}

// ===== the framework's steps

bool CRegistrationDoc::OnNewDocument() {
    if (!CVoteDoc::OnNewDocument())
        return false;
    MakeDefaultTitle();
    m_bInUse = true;
    return true;
}

void CRegistrationDoc::MakeDefaultTitle() {
    const int number = ++Hosts().numbering.lastUntitledRegister;
    QString name = GetText(kTextRegister) + QString::number(number);
    name.remove(u' ');
    name = name.toLower();
    SetTitle(name + kExtension);
    if (CClass* list = Class())
        list->m_name = name;
}

bool CRegistrationDoc::OnOpenDocument(const QString& path) {
    if (path.right(4).toLower() != kExtension)
        return false;
    CClass* list = Class();
    if (!list)
        return false;
    // Unpacks a zip or reads a plain stream; tells the teacher why a file cannot be read and then
    // leaves the class and the session as they were. Only a file that was read becomes the
    // register's path (and a recent file).
    if (!OpenClassRecordFile(path, *list))
        return false;
    SetPathName(path, true);
    const QString title = TitleFromPath(path);
    RebuildViewAs(RegisterLayout::NamesAndResults);
    SetTitle(title + kExtension);
    list->m_name = title;
    list->m_path = GetPathName();
    SetModifiedFlag(false);
    m_bInUse = true;
    return true;
}

bool CRegistrationDoc::ReadDocument(QIODevice& device) {
    CClass* list = Class();
    if (!list)
        return false;
    // No record comes near the unpacking limit; a larger stream is refused before it is read.
    if (device.size() > MyCompress::kMaxUnpackedSize)
        return false;
    const QByteArray stream = device.readAll();
    return OpenClassRecordStream(stream, *list);
}

bool CRegistrationDoc::WriteDocument(QIODevice& device) {
    CClass* list = Class();
    if (!list)
        return false;
    QByteArray stream;
    {
        CArchive ar(&stream);
        WriteClassRecord(ar, *list, list->GetSession());
        ar.Flush();
        if (ar.Failed())
            return false;
    }
    return device.write(stream) == stream.size();
}

bool CRegistrationDoc::SaveModified() {
    CClass* list = Class();
    if (!list)
        return true;
    // A value still in a cell's editor is part of the class the question is about.
    EndCellEdit();
    // While the program closes there is no going back, so no Cancel is offered.
    return list->SaveModified(!Hosts().document.IsClosing());
}

void CRegistrationDoc::OnCloseDocument() {
    if (CClass* list = Class(); list && m_bInUse)
        list->RecreatePupils();
    CVoteDoc::OnCloseDocument();
}

// ===== saving

void CRegistrationDoc::OnFileSave() {
    // What is being typed in a cell is saved with the rest.
    EndCellEdit();
    const QString title = TitleFromPath(GetPathName()).toLower();
    // An untitled register, or a file opened from a download, is never saved in place.
    if (GetPathName().isEmpty() || title.startsWith(GetText(kTextUntitled).toLower()) ||
        IsInTempFolder(GetPathName())) {
        OnFileSaveAs();
        return;
    }
    CWaitCursor wait;
    EnsureRegisterExtension();
    if (SaveTo(GetPathName()))
        if (CClass* list = Class())
            list->m_name = title;
}

void CRegistrationDoc::OnFileSaveAs() {
    EndCellEdit();
    const QString title = TitleFromPath(GetPathName());
    // The dialog starts in the file's own folder; a register without a file of its own (or one
    // opened from a download in the temporary folder) offers only its title.
    const QString path = GetPathName();
    const QString proposed =
        path.isEmpty() || IsInTempFolder(path) ? title : QFileInfo(path).absolutePath() + u'/' + title;
    CFileDialog dialog(false, QStringLiteral("zcr"), proposed, OFN_OVERWRITEPROMPT,
                       GetText(kTextRegister) + QStringLiteral("|*.zcr||"));
    if (dialog.DoModal() != IDOK || dialog.GetPathName().isEmpty())
        return;
    CWaitCursor wait;
    const QString chosen = dialog.GetPathName();
    // The register names the chosen file only once it was written: after a failed save it keeps
    // the file it had, which still holds the class.
    if (SaveTo(chosen))
        SetPathName(chosen, true);
}

void CRegistrationDoc::EnsureRegisterExtension() {
    const QString path = GetPathName();
    if (path.right(4) != kExtension)
        SetPathName(path + kExtension, true);
}

bool CRegistrationDoc::SaveTo(const QString& path) {
    CClass* list = Class();
    if (!list)
        return false;
    // Written beside the file and renamed over it: a failed save has told the teacher, keeps the
    // class changed and leaves the earlier file whole.
    if (!SaveClassRecordFile(path, *list))
        return false;
    list->m_name = TitleFromPath(path);
    list->m_path = path;
    SetTitle(QFileInfo(path).fileName());
    SetModifiedFlag(false);
    return true;
}

void CRegistrationDoc::ForgetFile() {
    ClearPathName();
    MakeDefaultTitle();
    if (CClass* list = Class()) {
        list->m_path.clear();
        // The new class has nothing of its own to save yet.
        list->ClearChanged();
    }
}

// ===== the view

void CRegistrationDoc::EndCellEdit() {
    if (CRegistrationView* view = GetRegistrationView())
        if (CRegListCtrl* list = view->GetListCtrl())
            list->EndEdit();
}

CRegistrationView* CRegistrationDoc::GetRegistrationView() const {
    for (CView* view : GetViews())
        if (auto* registration = dynamic_cast<CRegistrationView*>(view))
            return registration;
    return nullptr;
}

void CRegistrationDoc::ActivateView() {
    CRegistrationView* view = GetRegistrationView();
    if (!view)
        return;
    if (CMDIChildWnd* frame = view->GetParentFrame())
        frame->ActivateFrame();
    if (CRegListCtrl* list = view->GetListCtrl())
        if (auto* header = dynamic_cast<CZephkoraHeaderCtrl*>(&list->GetHeaderCtrl()))
            header->HidePopup();
}

void CRegistrationDoc::RebuildView() {
    RebuildViewAs(m_layout);
}

void CRegistrationDoc::RebuildViewAs(RegisterLayout layout) {
    if (CRegistrationView* view = GetRegistrationView())
        view->Rebuild(layout);
}

// ===== the session

CInteractive* CRegistrationDoc::Session() const {
    return dynamic_cast<CInteractive*>(m_pSession);
}

CClass* CRegistrationDoc::Class() const {
    const CInteractive* session = Session();
    return session ? session->GetClassList() : nullptr;
}

CRecordSet* CRegistrationDoc::GetMenuSet() const {
    const CInteractive* session = Session();
    if (!session || m_nMenuColumn < 5)
        return nullptr;
    return session->GetResultSetAt(m_nMenuColumn - 5);
}

void CRegistrationDoc::SetSignInMode(SignInMode mode) {
    if (mode < SignInMode::Idle || mode > SignInMode::DataEntry)
        return;
    CInteractive* session = Session();
    // Picking a name and data entry are sent again on the colour receiver: its handsets may have
    // missed them.
    const bool resend = session && session->IsColourReceiver() &&
                        (mode == SignInMode::PickName || mode == SignInMode::DataEntry);
    if (mode == m_signInMode && !resend)
        return;
    m_signInMode = mode;
    if (session) {
        session->ReactivateReceivers();
        session->SetReceiverSignInMode(nullptr, mode);
    }
    if (CRegistrationView* view = GetRegistrationView()) {
        if (CRegListCtrl* list = view->GetListCtrl())
            list->EndEdit();
        view->RefreshRows(-1);
    }
}

void CRegistrationDoc::UpdateSession() {
    CInteractive* session = Session();
    if (!session || !session->GetCurrentReceiver())
        return;
    session->ProcessReceiverSignInInput(m_signInMode);
    CClass* list = Class();
    if (!list)
        return;
    const int count = list->GetStudentCount();
    if (count <= 0)
        return;
    for (int looked = 0; looked < kPupilsPerTick; ++looked) {
        ++m_refreshCursor;
        if (m_refreshCursor >= count) {
            m_refreshCursor = 0;
            // Names typed on the handsets become display names once a round.
            if (m_signInMode == SignInMode::NameEntry)
                list->UpdateAllDisplayNames();
        }
        CStudent* pupil = list->GetStudent(m_refreshCursor);
        if (pupil && pupil->IsChanged()) {
            if (CRegistrationView* view = GetRegistrationView())
                view->RefreshRows(m_refreshCursor);
            return;
        }
    }
}

void CRegistrationDoc::RefreshResults() {
    CInteractive* session = Session();
    if (session && session->IsReceiverConnected())
        if (CInterface* receiver = session->GetCurrentReceiver())
            receiver->RefreshAllHandsets(this);
    if (CRegistrationView* view = GetRegistrationView())
        view->RefreshRows(-1);
}

// ===== sorting

void CRegistrationDoc::SortPupils() {
    CClass* list = Class();
    if (m_nSortColumn == -1 || !list)
        return;
    const int count = list->GetStudentCount();
    const bool ascending = GetSortAscending();
    const CResultSetList* sessionSets = dynamic_cast<const CInteractive*>(m_pSession);
    for (int pass = 0; pass < count; ++pass) {
        bool swapped = false;
        for (int j = 1; j < count; ++j) {
            const int order = ComparePupilRows(list->GetStudent(j - 1), list->GetStudent(j), m_layout,
                                               m_nSortColumn, ascending, sessionSets);
            if ((ascending && order == 1) || (!ascending && order == -1)) {
                list->SwapStudents(j - 1, j);
                swapped = true;
            }
        }
        if (!swapped)
            break;
    }
    // Every row shows its pupil again.
    for (int i = 0; i < count; ++i)
        if (CStudent* pupil = list->GetStudent(i))
            pupil->m_changed = 1;
}

int CRegistrationDoc::ComparePupilRows(CStudent* a, CStudent* b, RegisterLayout layout, int column,
                                       bool ascending, const CResultSetList* sessionSets) {
    if (!a || !b)
        return 0;
    const bool vacantA = a->IsVacant();
    const bool vacantB = b->IsVacant();
    if (vacantA && vacantB)
        return 0;
    if (vacantA)
        return ascending ? 1 : -1;
    if (vacantB)
        return ascending ? -1 : 1;
    if (column == 0)
        return OrderText(a->GetDisplayName(), b->GetDisplayName());
    if (layout != RegisterLayout::NamesAndResults)
        return 0;
    switch (column) {
    case 1:
        return OrderText(a->GetForename(), b->GetForename());
    case 2:
        return OrderText(a->GetSurname(), b->GetSurname());
    case 3: {
        const QString codeA = a->GetCode();
        const QString codeB = b->GetCode();
        if (IsDigitsOnly(codeA) && IsDigitsOnly(codeB))
            return OrderDigitStrings(codeA, codeB);
        return OrderText(codeA, codeB);
    }
    case 4:
        return Order(qint64(a->m_handsetAddress), qint64(b->m_handsetAddress));
    default:
        break;
    }
    if (column < 5)
        return 0;
    // The sets of the session the pupils' class works with.
    const CResultSetList* sets = a->m_class ? a->m_class->GetResultSets() : nullptr;
    if (!sets)
        sets = sessionSets;
    return sets ? CompareSetColumn(sets->GetResultSetAt(column - 5), *a, *b) : 0;
}
