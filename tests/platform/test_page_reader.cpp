// A page from outside is read by the page reader, a process of its own: ordinary pages come back
// whole and as the parser reads them; a page that costs the parser more than the reader's time is
// ended there and what was read before stays; a reader that crashes, is killed, ends early, writes
// what is no safe page, says nothing or is missing leaves what arrived intact and nothing hangs;
// and the reader can open no file or socket.
#include "platform/PageReader.h"
#include "platform/SafePageStream.h"
#include "platform/pagereader/ReaderSandbox.h"
#include "platform/pagereader/SafePageParser.h"
#include "support/HostileNewsPages.h"
#include "support/PageReaderStandIns.h"
#include "support/SafePageText.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

void PrintTo(PageReadingEnd end, std::ostream* out) {
    static const char* const kNames[] = {"whole", "cut", "out of time", "failed", "not started"};
    *out << kNames[int(end)];
}

namespace {
using namespace safe_page_text;

QString Reader() {
    return PageReaderProgram();
}

// Everything a started program writes until it ends, and how it ended.
struct ChildOutput {
    QByteArray written;
    int status = 0;
};

// Gives the program its input (a short one, which the pipe takes whole) and reads what it writes
// until it ends.
ChildOutput RunToEnd(PageReaderChild& child, const QByteArray& input = QByteArray()) {
    ChildOutput out;
    if (!input.isEmpty()) {
        const int flags = fcntl(child.input, F_GETFL);
        fcntl(child.input, F_SETFL, flags & ~O_NONBLOCK);
        EXPECT_EQ(::write(child.input, input.constData(), size_t(input.size())), input.size());
    }
    ::close(child.input);
    const HangWatch watch(__FILE__, __LINE__);
    for (;;) {
        pollfd readable{child.output, POLLIN, 0};
        if (::poll(&readable, 1, 100) < 0 && errno != EINTR)
            break;
        char bytes[4096];
        const ssize_t n = ::read(child.output, bytes, sizeof bytes);
        if (n > 0)
            out.written.append(bytes, n);
        else if (n == 0 || (errno != EAGAIN && errno != EINTR))
            break;
        if (watch.Expired()) {
            watch.Report("the end of the program's output");
            ::kill(child.pid, SIGKILL);
            break;
        }
    }
    ::close(child.output);
    waitpid(child.pid, &out.status, 0);
    return out;
}
} // namespace

TEST(PageReader, IsBuiltBesideThePrograms) {
    const QString reader = Reader();
    ASSERT_FALSE(reader.isEmpty()) << "no zephkora-page-reader in the build folder";
    EXPECT_TRUE(reader.endsWith("/zephkora-page-reader")) << reader.toStdString();
    EXPECT_TRUE(QFileInfo(reader).isExecutable()) << reader.toStdString();
}

// A program run from its build folder (as the tests are) starts the build's reader; an installed
// one, the reader installed beside it, and never the build's, even where the build folder is there
// and the installed reader is not.
TEST(PageReader, AnInstalledProgramStartsTheReaderInstalledBesideIt) {
    TestSandbox sandbox;
    // A prefix as `cmake --install build --prefix` lays it out: bin/ and lib/zephkora/ side by side.
    const QString prefix = QFileInfo(sandbox.Path()).canonicalFilePath() + QStringLiteral("/prefix");
    ASSERT_TRUE(QDir().mkpath(prefix + QStringLiteral("/bin")));
    const QString installed = prefix + QStringLiteral("/lib/zephkora/zephkora-page-reader");
    EXPECT_EQ(PageReaderBeside(prefix + QStringLiteral("/bin")), installed) << "the installed reader removed";
    ASSERT_TRUE(QDir().mkpath(prefix + QStringLiteral("/lib/zephkora")));
    ASSERT_TRUE(QFile::copy(Reader(), installed));
    EXPECT_EQ(PageReaderBeside(prefix + QStringLiteral("/bin")), installed);
    EXPECT_EQ(PageReaderBeside(QCoreApplication::applicationDirPath()), Reader());
}

// What the reader sends back is what the parser reads in this process, part for part, for the
// pages of every kind of block and run and for ordinary pages up to the reply cap, which come
// back whole.
TEST(PageReader, ReadsOrdinaryPagesWholeAsTheParserDoes) {
    QList<OrdinaryNewsPage> pages = OrdinaryNewsPages();
    pages.append(
        {"every kind of block and run",
         "<h2>Neu</h2><p>Text <b>fett</b> <i>schr\u00e4g</i> <u>unter</u> <a href='seite2.html'>weiter</a>"
         "<br>zwei</p><ul><li>eins<li>zwei<ol><li>drei</ol></ul><table><tr><td>a<td>b</table>"
         "<pre>x\n y</pre><p>\u05e9\u05dc\u05d5\u05dd \U0001F600 Ende</p>",
         "Ende"});
    const QUrl base("https://example.org/news/");
    for (const OrdinaryNewsPage& c : pages) {
        SCOPED_TRACE(c.name.toStdString());
        SafePageReading here;
        const SafePage expected = ReadSafePage(c.page, base, &here);
        const PageReaderOutcome read = ReadWithPageReader(Reader(), c.page, {}, base);
        EXPECT_EQ(read.end, PageReadingEnd::Whole);
        EXPECT_EQ(read.joined.parts, here.parts);
        EXPECT_EQ(Described(read.joined.page), Described(expected));
        EXPECT_TRUE(PlainText(read.joined.page).endsWith(c.last))
            << PlainText(read.joined.page).right(80).toStdString();
    }
}

// Every hostile page ends within the reader's time, the operating system's bound, whatever the
// parser does inside one of its calls: read whole, cut at a bound of what is shown, or ended when
// its processor time is spent, and the page's first words show. Those whose cost only time bounds
// (a tag of thousands of different attributes or end tags under a thousand elements, hidden behind
// a quote that does not pair and a comment closed by "--!>"; misplaced <body> tags under a thousand
// elements) are ended so.
TEST(PageReader, EveryHostilePageEndsWithinTheReadersTime) {
    QList<HostileNewsPage> pages = HostileNewsPages();
    pages.append({"<body>, 1000 nested <div>, then misplaced <body> tags", HostileNewsMisplacedBodies(1000),
                  "Anfang"});
    const QStringList endedForTime = {"1,040,050 bytes of different attributes behind a quote and a comment",
                                      "<body>, 1000 nested <div>, then misplaced <body> tags"};
    for (const HostileNewsPage& c : pages) {
        SCOPED_TRACE(c.name.toStdString());
        const PageReaderOutcome read = ReadWithPageReader(Reader(), c.page);
        EXPECT_NE(read.end, PageReadingEnd::Failed);
        EXPECT_NE(read.end, PageReadingEnd::NotStarted);
        if (endedForTime.contains(c.name)) {
            EXPECT_EQ(read.end, PageReadingEnd::OutOfTime);
        }
        // However late the program looked, the system ends the reader at its own limit.
        EXPECT_LT(read.readerTime, std::chrono::seconds(page_reader::kProcessorSecondsHard));
        if (!read.joined.page.blocks.isEmpty()) {
            EXPECT_TRUE(PlainText(read.joined.page).startsWith(c.first))
                << PlainText(read.joined.page).left(80).toStdString();
        }
        // A page read whole ends with its last paragraph.
        if (read.end == PageReadingEnd::Whole && !c.last.isEmpty()) {
            EXPECT_TRUE(PlainText(read.joined.page).endsWith(c.last))
                << PlainText(read.joined.page).right(80).toStdString();
        }
        EXPECT_LE(TextChars(read.joined.page), safe_page::kMaxTextChars);
        EXPECT_LE(LongestUnbroken(read.joined.page), safe_page::kMaxWordChars);
    }
}

// A reader that goes wrong leaves the blocks that arrived whole, and the program neither hangs nor
// ends: killed or crashed in the middle of a page, ended without its last record or in the middle
// of one, writing what is no safe page (bytes of no record, a link that may not leave the program,
// text past what is shown) and then staying, saying nothing, busy without end, reading none of a
// long page, missing or no program at all.
TEST(PageReader, AReaderThatGoesWrongLeavesWhatArrivedIntact) {
    TestSandbox sandbox;
    const QString folder = sandbox.Path();
    const QList<SafeBlock> blocks = StandInBlocks();
    const QByteArray records = StandInRecords(blocks);
    SafeBlock fileLink;
    fileLink.runs.append(SafeRun{QStringLiteral("Datei"), false, false, false, QUrl("file:///etc/passwd")});
    SafeBlock tooLong;
    for (int i = 0; i < 3000; ++i)
        tooLong.runs.append(SafeRun{QString(30, 'x'), i % 2 == 0, false, false, QUrl()});
    const QString page = "<p>Anfang</p>" + QString(4 << 20, 'x');
    const struct {
        const char* name;
        QByteArray writes;
        QString then;
        PageReaderLimits limits;
        PageReadingEnd end;
        int blocksKept;
    } cases[] = {
        {"killed", records, "kill -KILL $$", {}, PageReadingEnd::Failed, 2},
        {"crashed", records, "kill -SEGV $$", {}, PageReadingEnd::Failed, 2},
        {"ended early", records, "exit 0", {}, PageReadingEnd::Failed, 2},
        {"ended in a record",
         records + SafeBlockRecord(blocks[0], false).left(9),
         "exit 0",
         {},
         PageReadingEnd::Failed,
         2},
        {"wrote bytes of no record",
         records + QByteArray("\x07garbage\xff\xff\xff\xff"),
         "exec /bin/sleep 600",
         {},
         PageReadingEnd::Failed,
         2},
        {"wrote a link to a file",
         records + SafeBlockRecord(fileLink, false),
         "exec /bin/sleep 600",
         {},
         PageReadingEnd::Failed,
         2},
        {"wrote more text than is shown",
         records + SafeBlockRecord(tooLong, false),
         "exec /bin/sleep 600",
         {},
         PageReadingEnd::Failed,
         2},
        {"said nothing",
         QByteArray(),
         "exec /bin/sleep 600",
         {std::chrono::seconds(1), std::chrono::milliseconds(200)},
         PageReadingEnd::OutOfTime,
         0},
        {"busy without end",
         records,
         "while :; do :; done",
         {std::chrono::milliseconds(100), std::chrono::hours(1)},
         PageReadingEnd::OutOfTime,
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString standIn =
            PageReaderStandIn(folder, QString::fromLatin1(c.name).replace(' ', '_'), c.writes, c.then);
        const PageReaderOutcome read = ReadWithPageReader(standIn, page, c.limits);
        EXPECT_EQ(read.end, c.end);
        ASSERT_EQ(read.joined.page.blocks.size(), c.blocksKept) << Described(read.joined.page).toStdString();
        for (int i = 0; i < c.blocksKept; ++i)
            EXPECT_EQ(Described(SafePage{{read.joined.page.blocks[i]}}), Described(SafePage{{blocks[i]}}));
    }
    // One that cannot be started is no reading at all.
    const QString notAProgram = folder + "/not_a_program";
    WriteFileBytes(notAProgram, "<p>keine Zeile eines Programms</p>");
    QFile::setPermissions(notAProgram, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    for (const QString& program : {folder + "/missing", notAProgram, folder, QString()}) {
        SCOPED_TRACE(program.toStdString());
        CPageReader reader;
        bool ended = false;
        reader.onEnd = [&](PageReadingEnd) { ended = true; };
        EXPECT_FALSE(reader.Read(program, "<p>x</p>", QUrl()));
        EXPECT_EQ(reader.End(), PageReadingEnd::NotStarted);
        EXPECT_FALSE(reader.IsReading());
        EXPECT_FALSE(ended);
    }
}

// A reading stopped, or its reader ended with the object that started it, leaves no process
// behind and calls nothing more.
TEST(PageReader, AStoppedReadingEndsItsReaderAtOnce) {
    TestSandbox sandbox;
    const QString busy =
        PageReaderStandIn(sandbox.Path(), "busy", StandInRecords(StandInBlocks()), "while :; do :; done");
    int blocks = 0;
    bool ended = false;
    {
        CPageReader reader;
        reader.onBlock = [&](const SafeBlock&, bool) { ++blocks; };
        reader.onEnd = [&](PageReadingEnd) { ended = true; };
        ASSERT_TRUE(reader.Read(busy, "<p>x</p>", QUrl(), {std::chrono::hours(1), std::chrono::hours(1)}));
        PumpUntil([&] { return blocks == 2; });
        reader.Stop();
        EXPECT_FALSE(reader.IsReading());
        // A new reading after it, ended by the reader's own end.
        ASSERT_TRUE(reader.Read(busy, "<p>x</p>", QUrl(), {std::chrono::hours(1), std::chrono::hours(1)}));
        PumpUntil([&] { return blocks == 4; });
    }
    EXPECT_FALSE(ended);
    // No child of this process is left, running or ended and uncollected.
    errno = 0;
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

// The reader gets nothing of the program's but its two pipes: no variable of its environment and
// no other open file, though the program holds one open that a child would inherit. Inside its
// sandbox its limits are set, opening a file, creating one, opening a socket and starting a
// program are refused, and asking for memory to run code in ends it.
TEST(PageReader, TheReaderGetsNothingOfTheProgramsAndCannotOpenAFileOrASocket) {
    TestSandbox sandbox;
    qputenv("ZEPHKORA_SECRET", "geheim");
    const QString held = sandbox.Path() + "/held";
    WriteFileBytes(held, "x");
    const int inherited = ::open(QFile::encodeName(held).constData(), O_RDONLY); // no O_CLOEXEC
    ASSERT_GE(inherited, 3);
    const QString check = QCoreApplication::applicationDirPath() + "/page_reader_sandbox_check";
    PageReaderChild child;
    ASSERT_TRUE(StartPageReaderChild(check, child)) << check.toStdString() << ": " << std::strerror(errno);
    ::close(inherited);
    qunsetenv("ZEPHKORA_SECRET");
    // The file it tries to create is named in the test's own folder.
    const ChildOutput out = RunToEnd(child, QFile::encodeName(sandbox.Path()) + '\n');
    const QStringList lines = QString::fromUtf8(out.written).split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(lines, QStringList({"environment: 0", "files: 0 1", "sandbox: entered",
                                  QStringLiteral("cpu: %1 %2")
                                      .arg(page_reader::kProcessorSecondsSoft)
                                      .arg(page_reader::kProcessorSecondsHard),
                                  QStringLiteral("address space: %1 %1").arg(page_reader::kAddressSpaceBytes),
                                  "core: 0 0", "open: refused", "openat: refused", "create: refused",
                                  "inet socket: refused", "local socket: refused", "exec: refused",
                                  "executable memory: asked"}));
    ASSERT_TRUE(WIFSIGNALED(out.status)) << out.status;
    EXPECT_EQ(WTERMSIG(out.status), SIGSYS);
    EXPECT_FALSE(QFile::exists(sandbox.Path() + "/zephkora-reader-check"));
}

namespace {
QByteArray ProcessFile(pid_t pid, const char* name) {
    QFile file(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(name)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A line of /proc/PID/limits: its soft and hard limit, as the kernel words them.
QStringList LimitOf(const QByteArray& limits, const char* name) {
    for (const QByteArray& line : limits.split('\n'))
        if (line.startsWith(name))
            return QString::fromLatin1(line.mid(qsizetype(std::strlen(name))))
                .split(' ', Qt::SkipEmptyParts)
                .mid(0, 2);
    return {};
}
} // namespace

// The real reader, started as the program starts it, bounds itself before it reads a byte of the
// page: while it waits for the page inside its sandbox, what the kernel says of it is read from
// outside, its limits of processor time, address space and core dumps among it, and it gets nothing
// of the program's but its two pipes. Given the page, it then reads it.
TEST(PageReader, TheRealReaderIsBoundedBeforeItReadsAndGetsNothingOfTheProgramsButItsPipes) {
    TestSandbox sandbox;
    qputenv("ZEPHKORA_SECRET", "geheim");
    PageReaderChild child;
    ASSERT_TRUE(StartPageReaderChild(Reader(), child)) << std::strerror(errno);
    qunsetenv("ZEPHKORA_SECRET");
    // It enters its sandbox once it has set its limits and read a page of its own, and then waits
    // for its input.
    const bool inSandbox =
        PumpUntil([&] { return ProcessFile(child.pid, "status").contains("\nSeccomp:\t2\n"); });
    const QByteArray status = ProcessFile(child.pid, "status");
    const QByteArray limits = ProcessFile(child.pid, "limits");
    const QByteArray environment = ProcessFile(child.pid, "environ");
    const QStringList files =
        QDir(QStringLiteral("/proc/%1/fd").arg(child.pid)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    const ChildOutput out = RunToEnd(child, "\n<p>Neu</p>");
    ASSERT_TRUE(inSandbox) << status.toStdString();
    EXPECT_TRUE(status.contains("\nNoNewPrivs:\t1\n")) << status.toStdString();
    EXPECT_EQ(LimitOf(limits, "Max cpu time"),
              QStringList({QString::number(page_reader::kProcessorSecondsSoft),
                           QString::number(page_reader::kProcessorSecondsHard)}))
        << limits.toStdString();
    EXPECT_EQ(LimitOf(limits, "Max address space"),
              QStringList({QString::number(page_reader::kAddressSpaceBytes),
                           QString::number(page_reader::kAddressSpaceBytes)}))
        << limits.toStdString();
    EXPECT_EQ(LimitOf(limits, "Max core file size"), QStringList({"0", "0"})) << limits.toStdString();
    EXPECT_EQ(environment, QByteArray());
    EXPECT_EQ(files, QStringList({"0", "1"}));
    // What it wrote of the page: its paragraph, and the end of a whole reading.
    ASSERT_TRUE(WIFEXITED(out.status)) << out.status;
    EXPECT_EQ(WEXITSTATUS(out.status), 0);
    SafePageStreamReader stream;
    QString text;
    EXPECT_TRUE(
        stream.Read(out.written, [&](const SafeBlock& block, bool) { text += block.runs.front().text; }));
    EXPECT_TRUE(stream.Ended());
    EXPECT_EQ(stream.EndCut(), SafePageCut::None);
    EXPECT_EQ(text, "Neu");
}
