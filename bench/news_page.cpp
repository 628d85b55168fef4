// The news window at exit shows a page the web service wrote, read by the page reader in a process
// of its own that the program ends when its processor time is spent. Measured: the window as the
// exit opens it, for an ordinary news page and for each page of the hostile corpus
// (tests/support/HostileNewsPages.h: pages that kept Qt's layout busy, pages that cost an HTML
// parser its time, some of it inside one call of the parser, pages whose text costs its layout, a
// grid of tables, text sizes, word lengths and cells) and the ordinary pages that must be shown
// whole: the reader started, the page read, the document built, laid out and painted, the window
// closed. Each page is timed on the clock and in processor time, the program's and its reader's
// together, which may be at most a second more than the ordinary page's.
//
// The baseline, measured in the same run, is the ordinary page shown with its reading in the
// benchmark's own process, as before the reader had one: the ratio is what the reader's process
// costs an ordinary page. (The program's start does not start a reader: one starts only when a
// page comes.)

#include "BenchEnvironment.h"
#include "BenchSupport.h"
#include "platform/SafePageDocument.h"
#include "platform/pagereader/SafePageParser.h"
#include "services/TextFiles.h"
#include "tests/support/HostileNewsPages.h"
#include "tests/support/SafeDocumentCheck.h"
#include "ui/NewsDlg.h"
#include "ui/RemoteTextBrowser.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QTextDocument>
#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {

constexpr double kMoreProcessorSeconds = 1.0;
constexpr int kWindowWidth = 600;
constexpr int kWindowHeight = 450;

QString OrdinaryPage() {
    return QStringLiteral("<h2>Neuigkeiten</h2><p>Die neue Version bringt Quizfragen mit Bildern.</p>"
                          "<p>Sehen Sie sich die <a href='https://example.org/neu'>Beispiele</a> an.</p>"
                          "<table border=1><tr><td>Montag</td><td>Fortbildung</td></tr>"
                          "<tr><td>Mittwoch</td><td>Sprechstunde</td></tr></table><p>Ihr Team</p>");
}

double ProcessorSeconds(int who) {
    rusage usage{};
    getrusage(who, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The program's processor time and that of the readers it started and collected.
double ProcessorSecondsWithReaders() {
    return ProcessorSeconds(RUSAGE_SELF) + ProcessorSeconds(RUSAGE_CHILDREN);
}

struct Shown {
    QString firstBlock;
    QString lastBlocks; // the last two blocks' text
    QString fault;
    qreal height = 0;
    double processorSeconds = 0; // per showing
    PageReadingEnd end = PageReadingEnd::Whole;
};

QString g_folder;

// The window as the exit opens it, shown and painted once the page is read, then closed.
void ShowNews(benchmark::State& state, const QString& page, const QString& first, Shown& shown) {
    const QString path = g_folder + "/news.html";
    if (!SaveTextFileUnicode(path, page)) {
        state.SkipWithError("the page could not be written");
        return;
    }
    const double before = ProcessorSecondsWithReaders();
    int showings = 0;
    for (auto _ : state) {
        CNewsDlg news;
        news.SetPage(path, kWindowWidth, kWindowHeight);
        news.OnInitDialog();
        news.show();
        CRemoteTextBrowser* browser = news.Browser();
        while (browser->IsReading())
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        const QImage drawn = news.grab().toImage();
        benchmark::DoNotOptimize(drawn.constBits());
        shown.height = browser->document()->documentLayout()->documentSize().height();
        shown.firstBlock = browser->document()->begin().text();
        shown.lastBlocks = browser->document()->lastBlock().previous().text() + '\n' +
                           browser->document()->lastBlock().text();
        shown.fault = SafeDocumentFault(*browser->document());
        shown.end = browser->ReadingEnd();
        news.hide();
        ++showings;
    }
    shown.processorSeconds = (ProcessorSecondsWithReaders() - before) / std::max(showings, 1);
    if (shown.end == PageReadingEnd::NotStarted) {
        state.SkipWithError("the page reader could not be started");
        return;
    }
    if (!shown.firstBlock.contains(first) || shown.height <= 0) {
        state.SkipWithError("the window does not show the page's words");
        return;
    }
    if (!shown.fault.isEmpty()) {
        state.SkipWithError(("the window's document holds " + shown.fault).toStdString().c_str());
        return;
    }
    state.counters["chars"] = double(page.size());
    state.counters["cpu_ms"] = shown.processorSeconds * 1000;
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

QString Name(const char* kind, qsizetype i) {
    return QStringLiteral("%1_%2").arg(QLatin1String(kind)).arg(i, 2, 10, QChar('0'));
}

} // namespace

int main(int argc, char** argv) {
    const BenchEnvironment environment;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    BenchEnvironment::RequireTextFonts();
    g_folder = environment.Path();

    // A hollow run feeds empty pages where the pages go: nothing is shown.
    QList<HostileNewsPage> hostile = HostileNewsPages();
    QList<OrdinaryNewsPage> ordinary = OrdinaryNewsPages();
    const bool hollow = HollowInput("empty_page");
    QString ordinaryPage = OrdinaryPage();
    if (hollow) {
        ordinaryPage.clear();
        for (HostileNewsPage& page : hostile)
            page.page.clear();
        for (OrdinaryNewsPage& page : ordinary)
            page.page.clear();
    }
    Shown ordinaryShown;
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

    const std::vector<double> base = collector.Times("Baseline_OrdinaryPageReadHere");
    const std::vector<double> withReader = collector.Times("OrdinaryPage");
    if (base.empty() || base[0] <= 0 || withReader.empty())
        return 0;
    std::printf(
        "\nbaseline (an ordinary news page, %d x %d, read in this process, shown, painted and closed): "
        "%.3f ms\n",
        kWindowWidth, kWindowHeight, base[0]);
    std::printf(
        "the same page with the reader's process: %.3f ms, %.2f times the baseline, %.1f ms of processor "
        "time with the reader's\n",
        withReader[0], withReader[0] / base[0], ordinaryShown.processorSeconds * 1000);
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
