// The page reader: reads one page of HTML from outside the program into its safe page, in a process
// of its own that the program starts for each page (platform/PageReader.h) with nothing of its own
// environment or files but two pipes. It reads the page's address and bytes from its standard
// input and writes the safe page to its standard output as records (platform/SafePageStream.h),
// each block as soon as it is read, so that a reading the program ends for its time shows what
// came before. It bounds itself before it reads (platform/pagereader/ReaderSandbox.h): the
// operating system ends it past its processor time and refuses it memory past its address space,
// and from then on it cannot open a file or a socket.

#include "platform/SafePageStream.h"
#include "platform/pagereader/ReaderSandbox.h"
#include "platform/pagereader/SafePageParser.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>

namespace {
// Exit codes apart from a reading's end.
constexpr int kNoLimits = 3;
constexpr int kNoSandbox = 4;
constexpr int kInputFailed = 5;
constexpr int kOutputFailed = 6;

constexpr int kInputBytes = 64 * 1024;

bool WriteAll(const QByteArray& bytes) {
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(STDOUT_FILENO, data, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        left -= n;
    }
    return true;
}

// Reads what comes next of the input; 0 at its end, -1 on an error.
ssize_t ReadSome(char* buffer, size_t size) {
    for (;;) {
        const ssize_t n = ::read(STDIN_FILENO, buffer, size);
        if (n >= 0 || errno != EINTR)
            return n;
    }
}

// Reads a small page of our own through the whole reading before the sandbox closes, so that
// whatever the libraries set up on first use is there when a page from outside comes.
void PrepareReading() {
    QByteArray records;
    SafePageParser parser(
        QUrl(QStringLiteral("https://example.org/")),
        [&](const SafeBlock& block, bool continues) { records += SafeBlockRecord(block, continues); });
    const QByteArray page(
        "<h1>a</h1><p>b &amp; <b>c</b> <a href='d'>e</a><br>\xC3\xA9\xCC\x81</p><ul><li>f</ul>");
    parser.Feed(page.constData(), page.size());
    records += SafePageEndRecord(parser.Finish());
    SafePageStreamReader check;
    check.Read(records, [](const SafeBlock&, bool) {});
}
} // namespace

int main() {
    if (!LimitPageReader())
        return kNoLimits;
    PrepareReading();
    if (!EnterPageReaderSandbox())
        return kNoSandbox;

    char buffer[kInputBytes];
    // The page's address comes first, on a line of its own.
    QByteArray head;
    QByteArray rest;
    while (!head.endsWith('\n')) {
        const ssize_t n = ReadSome(buffer, sizeof buffer);
        if (n < 0)
            return kInputFailed;
        if (n == 0)
            break;
        const QByteArray got(buffer, n);
        const qsizetype end = got.indexOf('\n');
        if (end < 0) {
            head += got;
        } else {
            head += got.left(end + 1);
            rest = got.mid(end + 1);
        }
        if (head.size() > safe_page::kMaxBaseBytes)
            return kInputFailed;
    }
    head.chop(1);
    const QUrl base(QString::fromUtf8(head), QUrl::StrictMode);

    QByteArray records;
    SafePageParser parser(
        base, [&](const SafeBlock& block, bool continues) { records += SafeBlockRecord(block, continues); });
    // The parser is given a piece at a time, and what it read goes out before the next piece: a
    // piece that costs the parser more than the reader's time leaves all before it with the program.
    enum class Going { On, Stopped, OutputFailed };
    const auto read = [&](const char* data, qsizetype size) {
        for (qsizetype at = 0; at < size; at += safe_page::kPieceBytes) {
            const bool more = parser.Feed(data + at, std::min<qsizetype>(safe_page::kPieceBytes, size - at));
            if (!records.isEmpty() && !WriteAll(records))
                return Going::OutputFailed;
            records.clear();
            if (!more)
                return Going::Stopped;
        }
        return Going::On;
    };
    Going going = read(rest.constData(), rest.size());
    while (going == Going::On) {
        const ssize_t n = ReadSome(buffer, sizeof buffer);
        if (n < 0)
            return kInputFailed;
        if (n == 0)
            break;
        going = read(buffer, n);
    }
    if (going == Going::OutputFailed)
        return kOutputFailed;
    records += SafePageEndRecord(parser.Finish());
    return WriteAll(records) ? 0 : kOutputFailed;
}
