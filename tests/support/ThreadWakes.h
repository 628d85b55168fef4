#pragma once
// How often a thread of this process went to sleep, as the kernel counts it (its voluntary
// context switches): a thread that sleeps until another tells it keeps the count while nobody
// does, and one that wakes on a timer to look adds one at every look, whether its wait asks the
// program's clock for its time or not.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <sys/syscall.h>
#include <unistd.h>

// The kernel's id of the calling thread.
inline long CurrentThreadId() {
    return long(syscall(SYS_gettid));
}

// Whether the thread of this process with that id is asleep: blocked and off the processor, with
// its going to sleep already counted (the kernel names where it sleeps only then).
inline bool IsAsleep(long threadId) {
    QFile where(QStringLiteral("/proc/self/task/%1/wchan").arg(threadId));
    if (!where.open(QIODevice::ReadOnly))
        return false;
    const QByteArray function = where.readAll().trimmed();
    return !function.isEmpty() && function != "0";
}

// The times the thread of this process with that id went to sleep so far; -1 when there is no
// such thread (it ended).
inline long SleepsOf(long threadId) {
    QFile status(QStringLiteral("/proc/self/task/%1/status").arg(threadId));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray key = "voluntary_ctxt_switches:";
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().toLong();
    return -1;
}
