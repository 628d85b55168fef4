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

// Runs program (a full path) with args to its end, or to the hang limit, where it is killed.
inline ProgramRun RunProgram(const QString& program, const QStringList& args,
                             const ProgramStart& start = {}) {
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
    ProgramRun run;
    if (pipe2(out, O_CLOEXEC) != 0)
        return run;
    if (pipe2(err, O_CLOEXEC) != 0) {
        close(out[0]);
        close(out[1]);
        return run;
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
        return run;
    }
    // Its outputs are read until both close, or until it has ended and left nothing more to read:
    // a program it started may keep them open after it ends.
    pollfd ends[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    QByteArray* into[2] = {&run.out, &run.err};
    int streams = 2;
    int status = 0;
    bool ended = false;
    const QDeadlineTimer limit(HangLimitMs());
    while (streams > 0) {
        const int look = int(std::min<qint64>(limit.remainingTime(), 100));
        const int ready = poll(ends, 2, look);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0) {
            if (!ended && waitpid(child, &status, WNOHANG) == child) {
                ended = true; // one more look at what it left in the pipes
                continue;
            }
            if (ended)
                break;
            if (limit.hasExpired()) {
                run.hung = true;
                kill(child, SIGKILL);
                break;
            }
            continue;
        }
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
            close(ends[i].fd);
            ends[i].fd = -1; // poll passes it over
            --streams;
        }
    }
    for (const pollfd& end : ends)
        if (end.fd >= 0)
            close(end.fd);
    while (!ended && waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    run.status = !run.hung && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}
