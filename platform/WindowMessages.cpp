/*
 * Hands out message numbers from a mutex-guarded table: an unseen name takes 0xC000 plus the
 * table's size, so the third gets 0xC002.
 */
#include "platform/WindowMessages.h"

#include <QHash>
#include <QMutex>

UINT RegisterWindowMessage(const QString& name) {
    static QMutex mutex;
    static QHash<QString, UINT> numbers;
    QMutexLocker lock(&mutex);
    const QString key = name.toCaseFolded(); // names compare case-insensitively
    auto it = numbers.find(key);
    if (it == numbers.end())
        it = numbers.insert(key, 0xC000u + UINT(numbers.size()));
    return it.value();
}
