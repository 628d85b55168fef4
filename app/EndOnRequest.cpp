#include "app/EndOnRequest.h"

#include "app/ZephkoraApp.h"
#include "document/ZephkoraDoc.h"
#include "platform/EndSignals.h"
#include "platform/Paths.h"
#include "platform/framework/DocTemplate.h"
#include "results/ClassRecordFile.h"
#include "services/TextHelpers.h"
#include "ui/MainFrame.h"
#include "ui/results/RegistrationDoc.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <cerrno>
#include <chrono>
#include <sys/stat.h>

namespace {
// How soon the end looks again while a dialog's own loop still runs (it ends once the code that
// opened the dialog has taken the answer).
constexpr std::chrono::milliseconds kLookAgain{10};
// How long a running upload is given to stop at its next report.
constexpr int kUploadStopMs = 2000;
// "%1 (changes not saved)": the name of a kept copy, after the document's own.
constexpr int kTextKeptCopyName = 1958;
// "Activity" and the like: the name of a class that has none yet.
constexpr int kTextUntitled = 147;
// The most kept copies of one name in one folder before the folder is given up.
constexpr int kMostCopiesOfAName = 999;

bool WaitsForAnswer(const QWidget& window) {
    return window.isWindow() && window.isVisible() && (window.isModal() || window.windowType() == Qt::Popup);
}

bool NameIsFree(const QString& path) {
    struct stat st {};
    // A link that leads nowhere is a name taken all the same.
    return lstat(QFile::encodeName(path).constData(), &st) != 0 && errno == ENOENT;
}
} // namespace

CEndOnRequest::CEndOnRequest(CZephkoraApp& app, CEndSignals& watcher) : m_app(app) {
    connect(&watcher, &CEndSignals::endRequested, this, &CEndOnRequest::Request);
}

void CEndOnRequest::Log(const QString& line) {
    m_app.WriteLog(line);
}

void CEndOnRequest::Request(int signalNumber) {
    if (m_ending) {
        Log(QStringLiteral("Signal %1 while ending: the end goes on").arg(signalNumber));
        return;
    }
    m_ending = true;
    Log(QStringLiteral("Signal %1: ending without questions").arg(signalNumber));
    // The news would open a window no one looks at, or wait for the network, at a logout.
    m_app.m_newsEnabled = false;
    qApp->installEventFilter(this);
    AnswerWaitingWindows();
    // Never from inside the notice itself: the end runs from the event loop.
    QTimer::singleShot(0, this, &CEndOnRequest::Continue);
}

void CEndOnRequest::MainLoopStarts(int level) {
    m_mainLoopLevel = level;
    if (m_ending)
        QTimer::singleShot(0, this, &CEndOnRequest::Continue);
}

bool CEndOnRequest::eventFilter(QObject* watched, QEvent* event) {
    // A window that opens while the program ends is answered as soon as it shows.
    if (event->type() == QEvent::Show && !m_answerQueued && watched->isWidgetType() &&
        WaitsForAnswer(*static_cast<QWidget*>(watched))) {
        m_answerQueued = true;
        QTimer::singleShot(0, this, &CEndOnRequest::AnswerWaitingWindows);
    }
    return QObject::eventFilter(watched, event);
}

void CEndOnRequest::AnswerWaitingWindows() {
    m_answerQueued = false;
    for (QWidget* popup = QApplication::activePopupWidget(); popup;) {
        popup->close();
        QWidget* next = QApplication::activePopupWidget();
        if (next == popup)
            break;
        popup = next;
    }
    const QList<QWidget*> windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        if (!WaitsForAnswer(*window))
            continue;
        Log(QStringLiteral("Answered for no one: ") + QString::fromLatin1(window->metaObject()->className()) +
            QStringLiteral(" \"") + window->windowTitle() + u'"');
        // A question is answered as Escape answers it (Cancel, or No where there is no Cancel),
        // else with its default button, which for a question that can lose data keeps it.
        if (auto* box = qobject_cast<QMessageBox*>(window)) {
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(box, &escape);
            if (box->isVisible() && box->defaultButton())
                box->defaultButton()->click();
            if (!box->isVisible())
                continue;
        }
        if (auto* dialog = qobject_cast<QDialog*>(window))
            dialog->reject();
        else
            window->close();
    }
}

void CEndOnRequest::Continue() {
    if (m_ended || m_mainLoopLevel < 0)
        return; // still starting: the main loop's start goes on with the end
    if (QThread::currentThread()->loopLevel() > m_mainLoopLevel) {
        // A dialog's loop still runs, and the code that opened it beneath: answered again, looked
        // at again soon.
        AnswerWaitingWindows();
        QTimer::singleShot(kLookAgain, this, &CEndOnRequest::Continue);
        return;
    }
    m_ended = true;
    KeepUnsavedWork();
    // The uploads still to go end as the close's question would end them on Yes.
    m_app.m_uploadQueue.clear();
    if (!m_app.CancelUploads(kUploadStopMs))
        Log(QStringLiteral("Upload still running at the requested end"));
    // The window's own close: the documents close (their temporary folders go), its settings are
    // kept and the receiver says goodbye to the handsets. Its questions find nothing to ask about.
    if (CMainFrame* frame = m_app.GetMainFrame(); frame && !frame->close())
        Log(QStringLiteral("The window stayed open at the requested end"));
    QCoreApplication::exit(0);
}

QString CEndOnRequest::KeptCopyPath(const QString& title, const QString& path, const QString& extension) {
    QStringList folders;
    // Beside the document's own file, where the teacher looks for it; a document of no file of
    // its own (a new one is named, but has none yet; one read in part has a new name) goes to the
    // documents folder, else the home folder.
    const QFileInfo own(path);
    if (!path.isEmpty() && own.isAbsolute() && own.isFile() && !path.startsWith(PrivateTempRoot()))
        folders << own.absolutePath();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QDir().mkpath(documents))
        folders << documents;
    folders << QDir::homePath();
    QString name = GetText(kTextKeptCopyName);
    name = name.contains(QStringLiteral("%1")) ? name.arg(title) : title + u' ' + name;
    name.replace(u'/', u'-');
    for (const QString& folder : std::as_const(folders)) {
        if (!QFileInfo(folder).isWritable())
            continue;
        for (int n = 1; n <= kMostCopiesOfAName; ++n) {
            const QString candidate =
                folder + u'/' + name + (n > 1 ? QStringLiteral(" %1").arg(n) : QString()) + u'.' + extension;
            if (NameIsFree(candidate))
                return candidate;
        }
    }
    return QString();
}

void CEndOnRequest::KeepUnsavedWork() {
    QStringList kept;
    if (CDocTemplate* activities = m_app.GetActivityTemplate()) {
        for (CDocument* document : activities->GetDocuments()) {
            auto* activity = dynamic_cast<CZephkoraDoc*>(document);
            if (!activity || !activity->IsModified())
                continue;
            // The activity's own stream, which Open reads as it reads a saved activity; the
            // activity keeps its own file and name.
            const QString target =
                KeptCopyPath(activity->GetTitle(), activity->GetPathName(), QStringLiteral("zkf"));
            if (!target.isEmpty() && activity->DoSave(target, false)) {
                kept << target;
            } else {
                Log(QStringLiteral("Unsaved changes of ") + activity->GetTitle() +
                    QStringLiteral(" not kept"));
                activity->SetModifiedFlag(false);
            }
        }
    }
    // A value still in a register cell's editor is part of the class.
    if (CRegistrationDoc* records = m_app.FindOpenClassRegister())
        records->EndCellEdit();
    CClass& pupils = m_app.m_classList;
    if (pupils.IsChanged()) {
        const QString title = !pupils.m_path.isEmpty()   ? QFileInfo(pupils.m_path).completeBaseName()
                              : !pupils.m_name.isEmpty() ? pupils.m_name
                                                         : GetText(kTextUntitled);
        const QString ownPath = pupils.m_path;
        const QString target = KeptCopyPath(title, ownPath, QStringLiteral("zcr"));
        if (!target.isEmpty() && SaveClassRecordFile(target, pupils)) {
            kept << target;
            // The class stays the file it was read from.
            pupils.m_path = ownPath;
        } else {
            Log(QStringLiteral("Unsaved changes of the class not kept"));
        }
        pupils.ClearChanged();
    }
    for (const QString& path : std::as_const(kept)) {
        Log(QStringLiteral("Unsaved changes kept in ") + path);
        m_app.AddToRecentFileList(path);
    }
}
