#include "platform/PageReader.h"
#include "platform/BuildFolders.h"
#include "platform/SafePageStream.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
constexpr char kReaderName[] = "zephkora-page-reader";
// How often the reader's processor time and the clock are looked at while it reads.
constexpr int kWatchMs = 20;
constexpr qsizetype kReadBytes = 64 * 1024;
// The most of a page the reader is given (UTF-8): more than the web client ever lets through.
constexpr qsizetype kMaxPageBytes = qsizetype(8) << 20;

std::chrono::nanoseconds ProcessorTimeOf(pid_t pid) {
    clockid_t clock{};
    timespec spent{};
    if (clock_getcpuclockid(pid, &clock) != 0 || clock_gettime(clock, &spent) != 0)
        return std::chrono::nanoseconds(0);
    return std::chrono::seconds(spent.tv_sec) + std::chrono::nanoseconds(spent.tv_nsec);
}

std::chrono::nanoseconds ProcessorTimeOf(const rusage& usage) {
    return std::chrono::seconds(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           std::chrono::microseconds(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

// Writes to the reader's input with SIGPIPE held back, so that a reader that has ended makes the
// write fail (EPIPE) rather than end the program; a SIGPIPE the write raised is taken back.
ssize_t WriteWithoutSigpipe(int fd, const char* data, size_t size) {
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    sigset_t pending;
    sigpending(&pending);
    const bool pendingBefore = sigismember(&pending, SIGPIPE) == 1;
    sigset_t before;
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &before);
    const ssize_t n = ::write(fd, data, size);
    const int error = errno;
    if (n < 0 && error == EPIPE && !pendingBefore) {
        const timespec none{};
        while (sigtimedwait(&pipeSignal, nullptr, &none) < 0 && errno == EINTR) {
        }
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    errno = error;
    return n;
}

void CloseDescriptor(int& fd) {
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// Frees the spawn's attributes and file actions however it went.
struct SpawnSetup {
    posix_spawn_file_actions_t actions{};
    posix_spawnattr_t attributes{};
    SpawnSetup() {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
    }
    ~SpawnSetup() {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
};
} // namespace

QString PageReaderBeside(const QString& programFolder) {
    const QString folder = QFileInfo(programFolder).canonicalFilePath();
    const QString build = QFileInfo(QFile::decodeName(BuildFolder())).canonicalFilePath();
    if (!folder.isEmpty() && folder == build)
        return build + u'/' + QLatin1String(kReaderName);
    const QString installedIn = folder.isEmpty() ? programFolder : folder;
    return QDir::cleanPath(installedIn + QStringLiteral("/../lib/zephkora/") + QLatin1String(kReaderName));
}

QString PageReaderProgram() {
    if (QCoreApplication::instance())
        return PageReaderBeside(QCoreApplication::applicationDirPath());
    return PageReaderBeside(QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath());
}

bool StartPageReaderChild(const QString& program, PageReaderChild& child) {
    int input[2] = {-1, -1};
    int output[2] = {-1, -1};
    if (pipe2(input, O_CLOEXEC) != 0)
        return false;
    if (pipe2(output, O_CLOEXEC) != 0) {
        const int error = errno;
        ::close(input[0]);
        ::close(input[1]);
        errno = error;
        return false;
    }
    SpawnSetup setup;
    // The pipes become its standard input and output; every other descriptor, the program's
    // standard error among them, is closed.
    int failed = posix_spawn_file_actions_adddup2(&setup.actions, input[0], STDIN_FILENO);
    failed |= posix_spawn_file_actions_adddup2(&setup.actions, output[1], STDOUT_FILENO);
    failed |= posix_spawn_file_actions_addclosefrom_np(&setup.actions, STDERR_FILENO);
    // Signals as a new program has them, whatever this one blocks or ignores.
    sigset_t none;
    sigemptyset(&none);
    sigset_t all;
    sigfillset(&all);
    failed |= posix_spawnattr_setsigmask(&setup.attributes, &none);
    failed |= posix_spawnattr_setsigdefault(&setup.attributes, &all);
    failed |= posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    const QByteArray path = QFile::encodeName(program);
    char name[] = "zephkora-page-reader";
    char* const arguments[] = {name, nullptr};
    char* const environment[] = {nullptr};
    pid_t pid = -1;
    if (failed == 0)
        failed =
            posix_spawn(&pid, path.constData(), &setup.actions, &setup.attributes, arguments, environment);
    ::close(input[0]);
    ::close(output[1]);
    if (failed != 0) {
        ::close(input[1]);
        ::close(output[0]);
        errno = failed;
        return false;
    }
    fcntl(input[1], F_SETFL, fcntl(input[1], F_GETFL) | O_NONBLOCK);
    fcntl(output[0], F_SETFL, fcntl(output[0], F_GETFL) | O_NONBLOCK);
    child = PageReaderChild{pid, input[1], output[0]};
    return true;
}

CPageReader::CPageReader(QObject* parent) : QObject(parent) {
    m_watch.setInterval(kWatchMs);
    connect(&m_watch, &QTimer::timeout, this, [this] { Watch(); });
}

CPageReader::~CPageReader() {
    Stop();
}

bool CPageReader::Read(const QString& program, const OutsidePage& page, const QUrl& base,
                       PageReaderLimits limits) {
    Stop();
    m_end = PageReadingEnd::Whole;
    m_cut = SafePageCut::None;
    m_readerTime = std::chrono::nanoseconds(0);
    if (program.isEmpty() || !StartPageReaderChild(program, m_child)) {
        m_end = PageReadingEnd::NotStarted;
        return false;
    }
    m_limits = limits;
    m_started.start();
    // A page longer than any reply the program takes is read as far as that, and cut there.
    m_head = SafePageRequestHead(base);
    m_page = page;
    m_pageBytes = std::min(page.Bytes().size(), kMaxPageBytes);
    m_pageCut = page.goesOn || page.Bytes().size() > kMaxPageBytes;
    m_written = 0;
    m_stream = std::make_unique<SafePageStreamReader>();
    m_writable = std::make_unique<QSocketNotifier>(m_child.input, QSocketNotifier::Write);
    connect(m_writable.get(), &QSocketNotifier::activated, this, [this] { WriteSome(); });
    m_readable = std::make_unique<QSocketNotifier>(m_child.output, QSocketNotifier::Read);
    connect(m_readable.get(), &QSocketNotifier::activated, this, [this] { ReadSome(); });
    m_watch.start();
    return true;
}

void CPageReader::Stop() {
    if (m_child.pid <= 0)
        return;
    const auto keepEnd = onEnd;
    onEnd = nullptr;
    Finish(PageReadingEnd::Failed);
    onEnd = keepEnd;
}

void CPageReader::WriteSome() {
    while (m_child.input >= 0 && m_written < m_head.size() + m_pageBytes) {
        const QByteArrayView rest = m_written < m_head.size()
                                        ? QByteArrayView(m_head).sliced(m_written)
                                        : m_page.Bytes().first(m_pageBytes).sliced(m_written - m_head.size());
        const ssize_t n = WriteWithoutSigpipe(m_child.input, rest.data(), size_t(rest.size()));
        if (n > 0) {
            m_written += n;
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return; // the pipe is full: the notifier says when it is not
        } else {
            break; // the reader does not read any more: what it writes tells how it went
        }
    }
    CloseInput();
}

void CPageReader::ReadSome() {
    char bytes[kReadBytes];
    while (m_child.output >= 0) {
        const ssize_t n = ::read(m_child.output, bytes, sizeof bytes);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        if (n <= 0) {
            // The reader's output ended before it said it was done: it ended early.
            Finish(PageReadingEnd::Failed);
            return;
        }
        const bool intact =
            m_stream->Read(QByteArrayView(bytes, n), [this](const SafeBlock& block, bool continues) {
                if (onBlock)
                    onBlock(block, continues);
            });
        if (m_child.pid <= 0)
            return; // stopped by what a block was given to
        if (!intact) {
            Finish(PageReadingEnd::Failed);
            return;
        }
        if (m_stream->Ended()) {
            m_cut = m_stream->EndCut();
            Finish(m_cut == SafePageCut::None && !m_pageCut ? PageReadingEnd::Whole : PageReadingEnd::Cut);
            return;
        }
    }
}

void CPageReader::Watch() {
    if (m_child.pid <= 0)
        return;
    if (ProcessorTimeOf(m_child.pid) >= m_limits.processorTime ||
        m_started.elapsed() >= m_limits.wallClock.count())
        Finish(PageReadingEnd::OutOfTime);
}

void CPageReader::Finish(PageReadingEnd end) {
    m_watch.stop();
    CloseInput();
    CloseOutput();
    // Whatever the reader is doing, it is done: killed, it ends at once, so the wait for it is no wait.
    int status = 0;
    rusage usage{};
    const pid_t ended = wait4(m_child.pid, &status, WNOHANG, &usage);
    if (ended == 0) {
        ::kill(m_child.pid, SIGKILL);
        while (wait4(m_child.pid, &status, 0, &usage) < 0 && errno == EINTR) {
        }
    } else if (ended == m_child.pid && end == PageReadingEnd::Failed && WIFSIGNALED(status) &&
               WTERMSIG(status) == SIGXCPU) {
        // The system ended it at its own limit of processor time, before the program looked.
        end = PageReadingEnd::OutOfTime;
    }
    m_readerTime = ProcessorTimeOf(usage);
    m_child = PageReaderChild{};
    m_stream.reset();
    m_head.clear();
    m_page = OutsidePage();
    m_end = end;
    if (onEnd)
        onEnd(end);
}

void CPageReader::CloseInput() {
    m_writable.reset();
    CloseDescriptor(m_child.input);
}

void CPageReader::CloseOutput() {
    m_readable.reset();
    CloseDescriptor(m_child.output);
}
