#pragma once
// Reads a page of HTML from outside the program into its safe page (platform/SafePage.h) in a
// process of its own, the page reader (platform/pagereader/): the only bound that holds whatever a
// parser does inside one of its calls is the operating system's, on a process it can end. The
// reader is started with no environment and no file of the program's but two pipes; it gets the
// page on one and writes the safe page back block by block on the other. The program ends it
// (SIGKILL) when it has spent its processor time or a wall-clock limit has passed, never waiting
// on it beyond that; the reader's own limits end it too should the program not. A reader that
// crashes, is ended or writes what is not a safe page leaves what arrived intact, and the page
// counts as cut.

#include "platform/SafePage.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>

#include <sys/types.h>

class QSocketNotifier;
class SafePageStreamReader;

// How a reading ended.
enum class PageReadingEnd {
    Whole,      // the reader read the page to its end
    Cut,        // the reader stopped at a bound of what is shown (SafePageCut), or the page was
                // longer than a reader is given
    OutOfTime,  // the program, or the system, ended the reader when its time was spent
    Failed,     // the reader crashed, ended early or wrote what is no safe page
    NotStarted, // no reader could be started (missing, or not a program)
};

struct PageReaderLimits {
    // The processor time the reader may take: an ordinary page at the web client's reply cap takes
    // some 60 ms of it here, and the reader's start 10 ms.
    std::chrono::milliseconds processorTime{500};
    // How long it may take however little processor time it gets: ample for a machine busy with
    // other work, and the window that waits for it shows what came meanwhile.
    std::chrono::milliseconds wallClock{10000};
};

// The page reader a program in the given folder starts: the one in the build folder for a program
// run from the folder it was built in, else the one installed beside it (../lib/zephkora/), whether
// it is there or not: an installed program never runs a reader of a build folder it came from.
QString PageReaderBeside(const QString& programFolder);
// The reader of this program, as PageReaderBeside says for its folder.
QString PageReaderProgram();

// A page of outside HTML as the reader is given it: its bytes (UTF-8) from `from` to the end of the
// buffer that holds them, so that the page of a reply goes to the reader as the reply holds it,
// never copied out of it; and whether the page went on past them (a reply cut at its cap), when
// its reading counts as cut however far the reader reads.
struct OutsidePage {
    QByteArray held;
    qsizetype from = 0;
    bool goesOn = false;

    QByteArrayView Bytes() const { return QByteArrayView(held).sliced(std::min(from, held.size())); }
};

// A program started alone on two pipes: its standard input and output, the only files it gets.
struct PageReaderChild {
    pid_t pid = -1;
    int input = -1;  // the program's end of the child's standard input (non-blocking)
    int output = -1; // the program's end of the child's standard output (non-blocking)
};
// Starts the program with no environment and no file of the caller's but the two pipes, its
// signals at their defaults. False, with errno set, when it could not be started.
bool StartPageReaderChild(const QString& program, PageReaderChild& child);

// Reads one page in one reader process; a new Read ends the reading before.
class CPageReader : public QObject {
public:
    explicit CPageReader(QObject* parent = nullptr);
    ~CPageReader() override; // ends the reader
    CPageReader(const CPageReader&) = delete;
    CPageReader& operator=(const CPageReader&) = delete;

    // Each block as it arrives, or a further part of the block before when `continues`.
    std::function<void(const SafeBlock& block, bool continues)> onBlock;
    // Once, when the reading has ended (not after Stop or a new Read).
    std::function<void(PageReadingEnd end)> onEnd;

    // Starts reading a page with the given reader program. False, with NotStarted as the end and no
    // call of onEnd, when it could not be started.
    bool Read(const QString& program, const OutsidePage& page, const QUrl& base,
              PageReaderLimits limits = {});
    bool Read(const QString& program, const QByteArray& page, const QUrl& base,
              PageReaderLimits limits = {}) {
        return Read(program, OutsidePage{page}, base, limits);
    }
    // Ends the reading at once; nothing more comes of it.
    void Stop();

    bool IsReading() const { return m_child.pid > 0; }
    PageReadingEnd End() const { return m_end; }
    // Why the reader stopped short, when it said so (End() is Cut).
    SafePageCut Cut() const { return m_cut; }
    // The processor time the last reader took, once it has ended.
    std::chrono::nanoseconds ReaderTime() const { return m_readerTime; }

private:
    void WriteSome();
    void ReadSome();
    void Watch();
    // Ends the reader and collects it; its end as given, or as its status shows when given none.
    void Finish(PageReadingEnd end);
    void CloseInput();
    void CloseOutput();

    PageReaderChild m_child;
    // What the reader is given: the page's address, then the page's bytes, written as the pipe
    // takes them.
    QByteArray m_head;
    OutsidePage m_page;
    qsizetype m_pageBytes = 0; // of the page's bytes, those the reader is given
    bool m_pageCut = false;    // the page went on past them
    qsizetype m_written = 0;   // of the head and the page's bytes
    std::unique_ptr<QSocketNotifier> m_writable;
    std::unique_ptr<QSocketNotifier> m_readable;
    std::unique_ptr<SafePageStreamReader> m_stream;
    QTimer m_watch;
    QElapsedTimer m_started;
    PageReaderLimits m_limits;
    PageReadingEnd m_end = PageReadingEnd::Whole;
    SafePageCut m_cut = SafePageCut::None;
    std::chrono::nanoseconds m_readerTime{0};
};
