// The news window at exit shows a page the web service wrote, laid out on the program's own thread:
// the exit waits for it. Each page of the hostile corpus (tests/support/HostileNewsPages.h: pages
// that kept Qt's layout of the service's HTML busy for seconds to minutes, pages that cost an HTML
// parser its time, some of it unseen until the reading's processor-time budget stops it, pages
// whose text costs its layout, and a grid of tables, text sizes, word lengths and cells) must
// show, painted, and the window close, well within 1 s. The baseline, measured in the same run, is
// an ordinary news page: a heading, a few paragraphs, a link and a small table.

#include "BenchEnvironment.h"
#include "BenchSupport.h"
#include "services/TextFiles.h"
#include "tests/support/HostileNewsPages.h"
#include "tests/support/SafeDocumentCheck.h"
#include "ui/NewsDlg.h"
#include "ui/RemoteTextBrowser.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QTextDocument>
#include <benchmark/benchmark.h>

namespace {

constexpr double kBudgetMs = 1000;
constexpr int kWindowWidth = 600;
constexpr int kWindowHeight = 450;

QString OrdinaryPage() {
    return QStringLiteral("<h2>Neuigkeiten</h2><p>Die neue Version bringt Quizfragen mit Bildern.</p>"
                          "<p>Sehen Sie sich die <a href='https://example.org/neu'>Beispiele</a> an.</p>"
                          "<table border=1><tr><td>Montag</td><td>Fortbildung</td></tr>"
                          "<tr><td>Mittwoch</td><td>Sprechstunde</td></tr></table><p>Ihr Team</p>");
}

QString g_folder;

// The window as the exit opens it, shown and painted (the page read, built, laid out and drawn),
// then closed.
void ShowNews(benchmark::State& state, const HostileNewsPage& c) {
    const QString path = g_folder + "/news.html";
    if (!SaveTextFileUnicode(path, c.page)) {
        state.SkipWithError("the page could not be written");
        return;
    }
    QString text;
    QString fault;
    qreal height = 0;
    for (auto _ : state) {
        CNewsDlg news;
        news.SetPage(path, kWindowWidth, kWindowHeight);
        news.OnInitDialog();
        news.show();
        const QImage drawn = news.grab().toImage();
        benchmark::DoNotOptimize(drawn.constBits());
        CRemoteTextBrowser* browser = news.Browser();
        height = browser->document()->documentLayout()->documentSize().height();
        text = browser->document()->begin().text();
        fault = SafeDocumentFault(*browser->document());
        news.hide();
    }
    if (!text.contains(c.first) || height <= 0) {
        state.SkipWithError("the window does not show the page's words");
        return;
    }
    if (!fault.isEmpty()) {
        state.SkipWithError(("the window's document holds " + fault).toStdString().c_str());
        return;
    }
    state.counters["chars"] = double(c.page.size());
}

} // namespace

int main(int argc, char** argv) {
    const BenchEnvironment environment;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    BenchEnvironment::RequireTextFonts();
    g_folder = environment.Path();

    // A hollow run feeds empty pages where the hostile ones go: nothing is shown.
    QList<HostileNewsPage> corpus = HostileNewsPages();
    if (HollowInput("empty_page"))
        for (HostileNewsPage& page : corpus)
            page.page.clear();
    const HostileNewsPage ordinary{"ordinary", OrdinaryPage(), "Neuigkeiten"};
    benchmark::RegisterBenchmark("Baseline_OrdinaryPage",
                                 [&ordinary](benchmark::State& state) { ShowNews(state, ordinary); })
        ->Unit(benchmark::kMillisecond)
        ->Apply(MinTimeOrOnce<1000>);
    for (qsizetype i = 0; i < corpus.size(); ++i) {
        const HostileNewsPage* page = &corpus[i];
        benchmark::RegisterBenchmark(
            QStringLiteral("Hostile_%1").arg(i, 2, 10, QChar('0')).toStdString().c_str(),
            [page](benchmark::State& state) { ShowNews(state, *page); })
            ->Unit(benchmark::kMillisecond)
            ->Apply(MinTimeOrOnce<200>);
    }
    benchmark::Initialize(&argc, argv);
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();

    const std::vector<double> base = collector.Times("Baseline_OrdinaryPage");
    if (base.empty() || base[0] <= 0)
        return 0;
    std::printf("\nbaseline (an ordinary news page, %d x %d, shown, painted and closed): %.3f ms\n",
                kWindowWidth, kWindowHeight, base[0]);
    // The slowest pages of the corpus, the slowest first.
    std::vector<std::pair<double, qsizetype>> times;
    for (qsizetype i = 0; i < corpus.size(); ++i) {
        const std::vector<double> t =
            collector.Times(QStringLiteral("Hostile_%1").arg(i, 2, 10, QChar('0')).toStdString());
        if (!t.empty())
            times.push_back({t[0], i});
    }
    std::sort(times.rbegin(), times.rend());
    std::printf("(%lld hostile pages; the slowest five:)\n", static_cast<long long>(corpus.size()));
    for (size_t i = 0; i < std::min<size_t>(5, times.size()); ++i)
        PrintAgainstFrameBaseline(corpus[times[i].second].name.toStdString(), times[i].first, base[0],
                                  kBudgetMs);
    return 0;
}
