// The news window at exit shows a page the web service wrote, read by the page reader in a process
// of its own that the program ends when its processor time is spent. Measured: the window as the
// exit opens it from the service's reply, for an ordinary news page and for each page of the
// hostile corpus (tests/support/HostileNewsPages.h: pages that kept Qt's layout busy, pages that
// cost an HTML parser its time, some of it inside one call of the parser, pages whose text costs
// its layout, a paragraph that grows piece by piece, long links, a grid of tables, text sizes, word
// lengths and cells) and the ordinary pages that must be shown whole: the page taken from the
// reply, the reader started, the page read, the document built, laid out and painted, the window
// closed. Each page is timed on the clock and in processor time, the program's and its reader's
// together, which may be at most a second more than the ordinary page's.
//
// The baseline of those, measured in the same run, is the ordinary page shown with its reading in
// the benchmark's own process, as before the reader had one: the ratio is what the reader's process
// costs an ordinary page. (The program's start does not start a reader: one starts only when a
// page comes.)
//
// The program's own side (ProgramSide/...): from the reply in hand to the last block laid out, in a
// window of 4096 x 4096 pixels, the most a reply may ask for, in the program's own processor time
// (its reader's apart), for an ordinary page of 4 MiB and for one paragraph that grows piece by
// piece to the reply's cap. Its baseline, timed right before each showing, is the least that side
// can cost: the same page's blocks, read beforehand, built into the same window's document and laid
// out once. The ratio (the fastest fifth of each) says what the program's handling of the reply and
// of the reader's records adds to that. Beside it, laid_out_ratio counts what the document laid
// out: the characters of every block each change of it touched (each such block is laid out again
// whole) over the characters it shows, 1 when each block is laid out once; a block laid out again
// at each part that came makes it grow with the parts. The growing paragraph is shown twice: as
// fast as its reader reads it, and with the reader's records handed on half a KiB every 4 ms, as a
// reader on a busy machine hands them on over a second, so that many writes of the window meet the
// paragraph while it grows. The growing paragraph may cost the program at most half a second more
// than the ordinary page.

#include "BenchEnvironment.h"
#include "BenchSupport.h"
#include "app/ZephkoraApp.h"
#include "platform/SafePageDocument.h"
#include "platform/pagereader/SafePageParser.h"
#include "services/WebText.h"
#include "tests/support/HostileNewsPages.h"
#include "tests/support/SafeDocumentCheck.h"
#include "ui/NewsDlg.h"
#include "ui/RemoteTextBrowser.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFile>
#include <QTextBlock>
#include <QTextDocument>
#include <benchmark/benchmark.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr double kMoreProcessorSeconds = 1.0;
constexpr double kMoreProgramSeconds = 0.5;
constexpr int kWindowWidth = 600;
constexpr int kWindowHeight = 450;
constexpr int kLargestWindow = 4096;

QString OrdinaryPage() {
    return QStringLiteral("<h2>Neuigkeiten</h2><p>Die neue Version bringt Quizfragen mit Bildern.</p>"
                          "<p>Sehen Sie sich die <a href='https://example.org/neu'>Beispiele</a> an.</p>"
                          "<table border=1><tr><td>Montag</td><td>Fortbildung</td></tr>"
                          "<tr><td>Mittwoch</td><td>Sprechstunde</td></tr></table><p>Ihr Team</p>");
}

// The service's reply: the window's size, then the page.
QByteArray Reply(int width, int height, const QString& page) {
    return QByteArray::number(width) + '|' + QByteArray::number(height) + '|' + page.toUtf8();
}

// The processor time of this process, all its threads, and that of the readers it started and
// collected.
double ProgramSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

double ReaderSeconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct Shown {
    QString firstBlock;
    QString lastBlocks; // the last two blocks' text
    QString fault;
    qreal height = 0;
    double processorSeconds = 0; // per showing, the program's and its reader's
    double programSeconds = 0;   // per showing, the program's alone
    PageReadingEnd end = PageReadingEnd::Whole;
    // The characters of the blocks each change of the document touched, each laid out again then,
    // over the characters the document holds: 1 when each block is laid out once.
    double laidOutRatio = 0;
};

// The window as the exit opens it for the reply, until its last block is laid out; painted, when
// asked, as the screen would show it.
void ShowReply(const QByteArray& reply, Shown& shown, bool grab, const QString& reader = QString()) {
    int width = 0;
    int height = 0;
    OutsidePage page;
    CZephkoraApp::ParseNewsReply(WellFormedUtf8(reply), width, height, page);
    CNewsDlg news;
    QTextDocument* document = news.Browser()->document();
    qint64 laidOut = 0;
    const QMetaObject::Connection changes =
        QObject::connect(document, &QTextDocument::contentsChange, [&](int from, int, int added) {
            const QTextBlock last = document->findBlock(from + added);
            for (QTextBlock block = document->findBlock(from); block.isValid(); block = block.next()) {
                // An empty block (the document emptied, a block begun for the next) lays out nothing.
                if (block.length() > 1)
                    laidOut += block.length();
                if (block == last)
                    break;
            }
        });
    news.SetPage(page, width, height);
    news.Browser()->SetReaderProgram(reader);
    news.OnInitDialog();
    news.show();
    CRemoteTextBrowser* browser = news.Browser();
    while (browser->IsReading())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    if (grab) {
        const QImage drawn = news.grab().toImage();
        benchmark::DoNotOptimize(drawn.constBits());
    } else {
        QCoreApplication::processEvents();
    }
    shown.height = browser->document()->documentLayout()->documentSize().height();
    shown.firstBlock = browser->document()->begin().text();
    shown.lastBlocks =
        browser->document()->lastBlock().previous().text() + '\n' + browser->document()->lastBlock().text();
    shown.fault = SafeDocumentFault(*browser->document());
    shown.end = browser->ReadingEnd();
    QObject::disconnect(changes);
    shown.laidOutRatio = double(laidOut) / std::max(document->characterCount(), 1);
    news.hide();
}

// Stops the benchmark when the window did not show the page: the reader missing, the page's first
// words not shown, a format the safe page never makes.
bool ShownAsItShouldBe(benchmark::State& state, const Shown& shown, const QString& first) {
    if (shown.end == PageReadingEnd::NotStarted) {
        state.SkipWithError("the page reader could not be started");
        return false;
    }
    if (!shown.firstBlock.contains(first) || shown.height <= 0) {
        state.SkipWithError("the window does not show the page's words");
        return false;
    }
    if (!shown.fault.isEmpty()) {
        state.SkipWithError(("the window's document holds " + shown.fault).toStdString().c_str());
        return false;
    }
    return true;
}

// The window as the exit opens it, shown and painted once the page is read, then closed.
void ShowNews(benchmark::State& state, const QString& page, const QString& first, Shown& shown) {
    const QByteArray reply = Reply(kWindowWidth, kWindowHeight, page);
    const double before = ProgramSeconds() + ReaderSeconds();
    const double programBefore = ProgramSeconds();
    int showings = 0;
    for (auto _ : state) {
        ShowReply(reply, shown, true);
        ++showings;
    }
    shown.processorSeconds = (ProgramSeconds() + ReaderSeconds() - before) / std::max(showings, 1);
    shown.programSeconds = (ProgramSeconds() - programBefore) / std::max(showings, 1);
    if (!ShownAsItShouldBe(state, shown, first))
        return;
    state.counters["chars"] = double(page.size());
    state.counters["cpu_ms"] = shown.processorSeconds * 1000;
    state.counters["program_cpu_ms"] = shown.programSeconds * 1000;
}

// The ordinary page with its reading in this process, as the window showed it before the reader.
void ShowNewsReadHere(benchmark::State& state, const QString& page) {
    for (auto _ : state) {
        CNewsDlg news;
        news.setFixedSize(kWindowWidth, kWindowHeight);
        news.Browser()->setGeometry(0, 0, kWindowWidth, kWindowHeight);
        FillSafePageDocument(*news.Browser()->document(), ReadSafePage(page));
        news.show();
        const QImage drawn = news.grab().toImage();
        benchmark::DoNotOptimize(drawn.constBits());
        news.hide();
    }
}

// The least the program's side can cost for a page: its blocks, read beforehand, built into the
// document of a window of the same size and laid out once, the window shown.
double LaidOutOnceSeconds(const SafePage& page) {
    const double start = ProgramSeconds();
    CNewsDlg news;
    news.setFixedSize(kLargestWindow, kLargestWindow);
    news.Browser()->setGeometry(0, 0, kLargestWindow, kLargestWindow);
    FillSafePageDocument(*news.Browser()->document(), page);
    news.show();
    QCoreApplication::processEvents();
    benchmark::DoNotOptimize(news.Browser()->document()->documentLayout()->documentSize());
    news.hide();
    return ProgramSeconds() - start;
}

// The program's side of a page, from the reply in hand to its last block laid out, against the
// page laid out once, timed right before it.
void ProgramSide(benchmark::State& state, const QString& page, const QString& first, const QString& last,
                 Shown& shown, const QString& readerProgram = QString()) {
    const QByteArray reply = Reply(kLargestWindow, kLargestWindow, page);
    const SafePage read = ReadSafePage(page);
    std::vector<double> program;
    std::vector<double> baseline;
    std::vector<double> reader;
    double laidOutRatio = 0;
    for (auto _ : state) {
        baseline.push_back(LaidOutOnceSeconds(read));
        const SectionStart section = StartSection();
        const double programStart = ProgramSeconds();
        const double readerStart = ReaderSeconds();
        ShowReply(reply, shown, false, readerProgram);
        PlantSlowdown("ProgramSide", section);
        program.push_back(ProgramSeconds() - programStart);
        reader.push_back(ReaderSeconds() - readerStart);
        laidOutRatio = std::max(laidOutRatio, shown.laidOutRatio);
    }
    if (!ShownAsItShouldBe(state, shown, first))
        return;
    if (!shown.lastBlocks.endsWith(last)) {
        state.SkipWithError("the page is not shown whole");
        return;
    }
    shown.programSeconds = FastestFifth(program);
    state.counters["program_cpu_ms"] = shown.programSeconds * 1000;
    state.counters["laid_out_once_cpu_ms"] = FastestFifth(baseline) * 1000;
    state.counters["reader_cpu_ms"] = FastestFifth(reader) * 1000;
    state.counters["ratio"] = FastestFifth(program) / std::max(FastestFifth(baseline), 1e-9);
    state.counters["laid_out_ratio"] = laidOutRatio;
}

// Run as `--pace`: copies its input to its output a little at a time, as a reader on a busy
// machine hands on what it reads.
constexpr char kPaceFlag[] = "--pace";
constexpr int kPacedBytes = 512;
constexpr long kPaceNanoseconds = 4000000;

int Pace() {
    char bytes[kPacedBytes];
    for (;;) {
        const ssize_t n = ::read(STDIN_FILENO, bytes, sizeof bytes);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return 0;
        for (ssize_t written = 0; written < n;) {
            const ssize_t w = ::write(STDOUT_FILENO, bytes + written, size_t(n - written));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0)
                return 1;
            written += w;
        }
        const timespec pause{0, kPaceNanoseconds};
        nanosleep(&pause, nullptr);
    }
}

// The page reader with its records handed on at the pace above: a script in the run's folder,
// which the program starts as it starts the reader.
QString PacedReader(const QString& folder) {
    const QString script = folder + QStringLiteral("/paced-page-reader");
    QFile file(script);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write("#!/bin/sh\n'" + QFile::encodeName(PageReaderProgram()) + "' | '" +
               QFile::encodeName(QCoreApplication::applicationFilePath()) + "' " + kPaceFlag + "\n");
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return script;
}

QString Name(const char* kind, qsizetype i) {
    return QStringLiteral("%1_%2").arg(QLatin1String(kind)).arg(i, 2, 10, QChar('0'));
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], kPaceFlag) == 0)
        return Pace();
    const BenchEnvironment environment;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    BenchEnvironment::RequireTextFonts();

    // A hollow run feeds empty pages where the pages go: nothing is shown.
    QList<HostileNewsPage> hostile = HostileNewsPages();
    QList<OrdinaryNewsPage> ordinary = OrdinaryNewsPages();
    const bool hollow = HollowInput("empty_page");
    QString ordinaryPage = OrdinaryPage();
    QString ordinary4M = OrdinaryNewsPage4M();
    QString growing = HostileNewsGrowingParagraph(3);
    if (hollow) {
        ordinaryPage.clear();
        ordinary4M.clear();
        growing.clear();
        for (HostileNewsPage& page : hostile)
            page.page.clear();
        for (OrdinaryNewsPage& page : ordinary)
            page.page.clear();
    }
    const QString pacedReader = PacedReader(environment.Path());
    Shown ordinaryShown;
    Shown ordinary4MShown;
    Shown growingShown;
    Shown growingPacedShown;
    QList<Shown> hostileShown(hostile.size());
    QList<Shown> ordinaryPagesShown(ordinary.size());
    benchmark::RegisterBenchmark("Baseline_OrdinaryPageReadHere",
                                 [&](benchmark::State& state) { ShowNewsReadHere(state, ordinaryPage); })
        ->Unit(benchmark::kMillisecond)
        ->Apply(MinTimeOrOnce<1000>);
    benchmark::RegisterBenchmark("OrdinaryPage",
                                 [&](benchmark::State& state) {
                                     ShowNews(state, ordinaryPage, QStringLiteral("Neuigkeiten"),
                                              ordinaryShown);
                                 })
        ->Unit(benchmark::kMillisecond)
        ->Apply(MinTimeOrOnce<1000>);
    // The program's own side: an ordinary page of 4 MiB, and one paragraph growing piece by piece
    // to the reply's cap, as the reader hands it on and a little at a time.
    const struct {
        const char* name;
        const QString& page;
        QString first;
        QString last;
        Shown& shown;
        QString reader;
    } programSides[] = {
        {"ProgramSide/Ordinary4MiB", ordinary4M, QStringLiteral("Neuigkeiten"),
         QStringLiteral("Ende der Neuigkeiten"), ordinary4MShown, QString()},
        {"ProgramSide/GrowingParagraph", growing, QStringLiteral("Anfang"), QStringLiteral("Ende"),
         growingShown, QString()},
        {"ProgramSide/GrowingParagraphHandedOnSlowly", growing, QStringLiteral("Anfang"),
         QStringLiteral("Ende"), growingPacedShown, pacedReader},
    };
    for (const auto& side : programSides)
        benchmark::RegisterBenchmark(side.name,
                                     [&side](benchmark::State& state) {
                                         ProgramSide(state, side.page, side.first, side.last, side.shown,
                                                     side.reader);
                                     })
            ->Unit(benchmark::kMillisecond)
            ->Apply(MinTimeOrOnce<3000>);
    for (qsizetype i = 0; i < ordinary.size(); ++i)
        benchmark::RegisterBenchmark(Name("Ordinary", i).toStdString().c_str(),
                                     [&, i](benchmark::State& state) {
                                         ShowNews(state, ordinary[i].page, QString(), ordinaryPagesShown[i]);
                                         if (!ordinaryPagesShown[i].lastBlocks.contains(ordinary[i].last))
                                             state.SkipWithError("the page is not shown whole");
                                     })
            ->Unit(benchmark::kMillisecond)
            ->Apply(MinTimeOrOnce<200>);
    for (qsizetype i = 0; i < hostile.size(); ++i)
        benchmark::RegisterBenchmark(Name("Hostile", i).toStdString().c_str(),
                                     [&, i](benchmark::State& state) {
                                         ShowNews(state, hostile[i].page, hostile[i].first, hostileShown[i]);
                                     })
            ->Unit(benchmark::kMillisecond)
            ->Apply(MinTimeOrOnce<200>);
    benchmark::Initialize(&argc, argv);
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();

    // The program's own side, the growing paragraph against the ordinary page of 4 MiB.
    if (!collector.Times("ProgramSide/Ordinary4MiB").empty() &&
        !collector.Times("ProgramSide/GrowingParagraph").empty()) {
        const double more = growingShown.programSeconds - ordinary4MShown.programSeconds;
        std::printf(
            "\nthe program's own processor time from the reply to the last block laid out, at %d x %d: "
            "an ordinary page of 4 MiB %.1f ms, one paragraph growing piece by piece to the reply's "
            "cap %.1f ms: %.1f ms more, at most %.0f ms: %s\n",
            kLargestWindow, kLargestWindow, ordinary4MShown.programSeconds * 1000,
            growingShown.programSeconds * 1000, more * 1000, kMoreProgramSeconds * 1000,
            more <= kMoreProgramSeconds ? "met" : "NOT MET");
    }
    const std::vector<double> base = collector.Times("Baseline_OrdinaryPageReadHere");
    const std::vector<double> withReader = collector.Times("OrdinaryPage");
    if (base.empty() || base[0] <= 0 || withReader.empty())
        return 0;
    std::printf(
        "\nbaseline (an ordinary news page, %d x %d, read in this process, shown, painted and closed): "
        "%.3f ms\n",
        kWindowWidth, kWindowHeight, base[0]);
    std::printf("the same page from the reply with the reader's process: %.3f ms, %.2f times the baseline, "
                "%.1f ms of "
                "processor time with the reader's (the program's %.1f ms)\n",
                withReader[0], withReader[0] / base[0], ordinaryShown.processorSeconds * 1000,
                ordinaryShown.programSeconds * 1000);
    // Every page's processor time, the program's and its reader's, against the ordinary page's.
    std::vector<std::pair<double, QString>> costs;
    for (qsizetype i = 0; i < hostile.size(); ++i)
        if (!collector.Times(Name("Hostile", i).toStdString()).empty())
            costs.push_back({hostileShown[i].processorSeconds, hostile[i].name});
    for (qsizetype i = 0; i < ordinary.size(); ++i)
        if (!collector.Times(Name("Ordinary", i).toStdString()).empty())
            costs.push_back({ordinaryPagesShown[i].processorSeconds, ordinary[i].name});
    std::sort(costs.rbegin(), costs.rend());
    int over = 0;
    for (const auto& cost : costs)
        over += cost.first > ordinaryShown.processorSeconds + kMoreProcessorSeconds ? 1 : 0;
    std::printf("(%lld pages; the five that took the most processor time, with their readers:)\n",
                static_cast<long long>(costs.size()));
    for (size_t i = 0; i < std::min<size_t>(5, costs.size()); ++i)
        std::printf("  %-70s %7.1f ms\n", qPrintable(costs[i].second), costs[i].first * 1000);
    std::printf("pages taking more than %.1f s of processor time beyond the ordinary page's: %d: %s\n",
                kMoreProcessorSeconds, over, over == 0 ? "met" : "NOT MET");
    return 0;
}
