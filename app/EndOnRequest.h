#pragma once
// The program's end when the system asks for it by a signal (the desktop's logout or shutdown,
// `kill`, Ctrl+C or a closed terminal): as closing the window ends it, with no one at the screen
// to answer a question. Every window that waits for an answer (a message box, a dialog, a file
// dialog, a popup menu) is answered as Escape answers it, now and whenever one opens while the
// program ends. Once no such window's own event loop runs any more, the work not yet saved is kept
// where the teacher finds it, writing over no file of the teacher's, and the window is closed as
// closing it does, which says goodbye to the handsets; the run then ends as usual (its threads,
// its temporary folders, its log's end line).
//
// The program's main makes it after the application, with the watcher of the signals it made
// before the application, and tells it when the main loop is about to run.

#include <QObject>
#include <QString>

class CEndSignals;
class CZephkoraApp;

class CEndOnRequest : public QObject {
public:
    CEndOnRequest(CZephkoraApp& app, CEndSignals& watcher);

    // The request of a signal. The first starts the end; one that comes while the program ends
    // changes nothing. A request during the start answers the start's questions; the end goes on
    // once the main loop runs.
    void Request(int signalNumber);
    bool IsEnding() const { return m_ending; }
    // The program's main loop is about to run at this event-loop level (QThread::loopLevel()
    // inside it), where the end may run: a dialog's own loop runs above it, and the code that
    // opened the dialog still runs beneath it.
    void MainLoopStarts(int level);

    // A new file's path for the kept changes of a document of that title and path: beside its own
    // file, else in the documents folder, else the home folder, named after it with the language's
    // words for changes not saved; empty when no folder takes it.
    static QString KeptCopyPath(const QString& title, const QString& path, const QString& extension);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Answers every window that waits for an answer.
    void AnswerWaitingWindows();
    // Goes on with the end once the main loop runs it, else looks again soon.
    void Continue();
    // Every changed activity and the changed class kept, each as a new file, logged and listed
    // among the recent files, where the next start shows it. What cannot be kept is logged and
    // given up: no question can be asked.
    void KeepUnsavedWork();
    void Log(const QString& line);

    CZephkoraApp& m_app;
    // -1 until the main loop runs.
    int m_mainLoopLevel = -1;
    bool m_ending = false;
    bool m_ended = false;
    bool m_answerQueued = false;
};
