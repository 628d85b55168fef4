/*
 * Collects lines from several threads and answers queries from a snapshot taken by Lines(), so the
 * lock is held only for the copy. Two queries in a row may see different states.
 */
#pragma once

#include <QStringList>

#include <mutex>
#include <ostream>

// Log lines as a receiver driver's reader and writer threads write them beside the test's own
// thread: every use takes the lock, and a test reads a copy.
class GuardedLog {
public:
    void Append(const QString& line) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lines << line;
    }
    void AppendOnce(const QString& line) {
        // One lock spans the check and the append; otherwise two threads could both miss the line
        // and add it twice.
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_lines.contains(line))
            m_lines << line;
    }
    QStringList Lines() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lines;
    }
    void clear() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lines.clear();
    }
    bool contains(const QString& line) const { return Lines().contains(line); }
    qsizetype count(const QString& line) const { return Lines().count(line); }
    qsizetype size() const { return Lines().size(); }
    bool isEmpty() const { return Lines().isEmpty(); }
    // Needs a non-empty log, unlike value(), which gives an empty string for an index out of
    // range.
    QString last() const { return Lines().last(); }
    QString join(QChar separator) const { return Lines().join(separator); }
    QString value(qsizetype i) const { return Lines().value(i); }
    QStringList filter(const QString& text) const { return Lines().filter(text); }
    friend bool operator==(const GuardedLog& log, const QStringList& lines) { return log.Lines() == lines; }
    friend bool operator==(const QStringList& lines, const GuardedLog& log) { return log.Lines() == lines; }
    // GoogleTest prints failures through this: lines a and b appear as "a", "b".
    friend void PrintTo(const GuardedLog& log, std::ostream* out) {
        *out << '"' << log.Lines().join(QStringLiteral("\", \"")).toStdString() << '"';
    }

private:
    // Not recursive: code holding it must use m_lines, since calling Lines() would deadlock.
    mutable std::mutex m_mutex;
    QStringList m_lines;
};
