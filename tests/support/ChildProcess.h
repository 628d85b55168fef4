#pragma once
// Runs an outside program from a test to its end (LibreOffice, python, pdfinfo, a generator of
// ours, the test program again), waiting for that end up to the tests' hang limit.
//
// The child is started with fork and exec rather than QProcess: QProcess starts it in the test's
// own memory with a system call that ThreadSanitizer does not see (clone with CLONE_VM and
// CLONE_VFORK), and the child's steps before it runs the program then change the sanitizer's record
// of the test's threads: every later save and open was reported as racing, and the next test that
// started a thread ended the run ("starting new threads after multi-threaded fork is not
// supported"). A fork the sanitizer follows, and between fork and exec the child does only what is
// safe in the child of a program with threads (its environment and arguments are made before).

#include "support/HangLimit.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QFile>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

// An outside program's run: its exit status (-1 when it could not be started, was stopped by a
// signal or did not end within the hang limit) and what it wrote to its two outputs.
struct ProgramRun {
    int status = -1;
    bool hung = false; // ended by the test at the hang limit
    int signal = 0;    // the signal that ended it, 0 when it ended by itself
    QByteArray out;
    QByteArray err;
    // Both outputs, the error output after the standard one, for a failure's message.
    QByteArray Output() const { return out + err; }
};

// How a program is run: in a folder of its own, with variables set or replaced (NAME=VALUE).
struct ProgramStart {
    QString folder;
    QStringList environment;
};

// An outside program started and left running, for a test that acts on it while it runs (sends
// it a signal once it says it is ready) and then takes its end.
class RunningProgram {
public:
    RunningProgram() = default;
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;
    // A program still running at the end is killed and waited for.
    ~RunningProgram() {
        if (m_child > 0 && !m_ended) {
            kill(m_child, SIGKILL);
            waitpid(m_child, nullptr, 0);
        }
        for (const int fd : m_ends)
            if (fd >= 0)
                close(fd);
    }

    // Starts program (a full path) with args; false when it could not be started.
    bool Start(const QString& program, const QStringList& args, const ProgramStart& start = {}) {
        std::vector<QByteArray> words{QFile::encodeName(program)};
        for (const QString& arg : args)
            words.push_back(arg.toLocal8Bit());
        std::vector<char*> argv;
        for (QByteArray& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        // The environment: this process's, each variable given replacing its namesake.
        std::vector<QByteArray> variables;
        for (const QString& variable : start.environment)
            variables.push_back(variable.toLocal8Bit());
        std::vector<QByteArray> kept;
        for (char** e = environ; *e; ++e) {
            const QByteArray entry(*e);
            const QByteArray name = entry.left(entry.indexOf('=') + 1);
            if (std::none_of(variables.begin(), variables.end(),
                             [&](const QByteArray& v) { return v.startsWith(name); }))
                kept.push_back(entry);
        }
        kept.insert(kept.end(), variables.begin(), variables.end());
        std::vector<char*> envp;
        for (QByteArray& entry : kept)
            envp.push_back(entry.data());
        envp.push_back(nullptr);
        const QByteArray folder = QFile::encodeName(start.folder);

        int out[2] = {-1, -1};
        int err[2] = {-1, -1};
        if (pipe2(out, O_CLOEXEC) != 0)
            return false;
        if (pipe2(err, O_CLOEXEC) != 0) {
            close(out[0]);
            close(out[1]);
            return false;
        }
        const pid_t child = fork();
        if (child == 0) {
            // Only what is safe between fork and exec.
            dup2(out[1], STDOUT_FILENO);
            dup2(err[1], STDERR_FILENO);
            if (!folder.isEmpty() && chdir(folder.constData()) != 0)
                _exit(127);
            execve(argv[0], argv.data(), envp.data());
            _exit(127);
        }
        close(out[1]);
        close(err[1]);
        if (child < 0) {
            close(out[0]);
            close(err[0]);
            return false;
        }
        m_child = child;
        m_ends[0] = out[0];
        m_ends[1] = err[0];
        return true;
    }

    pid_t Pid() const { return m_child; }
    // What it has written so far.
    const ProgramRun& Run() const { return m_run; }

    // Reads its outputs until its standard output holds text; false when it ended first or the
    // wait hung (the hang limit).
    bool WaitForOutput(const QByteArray& text) {
        const QDeadlineTimer limit(HangLimitMs());
        while (!m_run.out.contains(text)) {
            if (m_streams == 0 || limit.hasExpired())
                return false;
            // Nothing new: it may have ended with its outputs held open by a program it started.
            siginfo_t ended{};
            if (!ReadAWhile(limit) &&
                waitid(P_PID, id_t(m_child), &ended, WEXITED | WNOHANG | WNOWAIT) == 0 &&
                ended.si_pid == m_child)
                return m_run.out.contains(text);
        }
        return true;
    }

    // Reads its outputs until it has ended, or to the hang limit, where it is killed; its run.
    ProgramRun Finish() {
        const QDeadlineTimer limit(HangLimitMs());
        int status = 0;
        while (m_streams > 0) {
            if (!ReadAWhile(limit)) {
                if (!m_ended && waitpid(m_child, &status, WNOHANG) == m_child) {
                    m_ended = true; // one more look at what it left in the pipes
                    continue;
                }
                if (m_ended)
                    break;
                if (limit.hasExpired()) {
                    m_run.hung = true;
                    kill(m_child, SIGKILL);
                    break;
                }
            }
        }
        while (!m_ended && waitpid(m_child, &status, 0) < 0 && errno == EINTR) {
        }
        m_ended = true;
        m_run.status = !m_run.hung && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        m_run.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
        return m_run;
    }

private:
    // Waits up to a tenth of a second for output and takes it; false when none came.
    bool ReadAWhile(const QDeadlineTimer& limit) {
        pollfd ends[2] = {{m_ends[0], POLLIN, 0}, {m_ends[1], POLLIN, 0}};
        const int look = int(std::clamp<qint64>(limit.remainingTime(), 0, 100));
        const int ready = poll(ends, 2, look);
        if (ready < 0 && errno == EINTR)
            return true;
        if (ready <= 0)
            return false;
        QByteArray* into[2] = {&m_run.out, &m_run.err};
        for (int i = 0; i < 2; ++i) {
            if (ends[i].fd < 0 || ends[i].revents == 0)
                continue;
            char bytes[4096];
            const ssize_t n = read(ends[i].fd, bytes, sizeof bytes);
            if (n < 0 && errno == EINTR)
                continue;
            if (n > 0) {
                into[i]->append(bytes, qsizetype(n));
                continue;
            }
            close(m_ends[i]);
            m_ends[i] = -1; // poll passes it over
            --m_streams;
        }
        return true;
    }

    pid_t m_child = -1;
    bool m_ended = false;
    int m_ends[2] = {-1, -1};
    int m_streams = 2;
    ProgramRun m_run;
};

// Runs program (a full path) with args to its end, or to the hang limit, where it is killed.
inline ProgramRun RunProgram(const QString& program, const QStringList& args,
                             const ProgramStart& start = {}) {
    RunningProgram running;
    if (!running.Start(program, args, start))
        return ProgramRun();
    return running.Finish();
}
