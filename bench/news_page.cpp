// The news window at exit shows a page the web service wrote, laid out on the program's own thread:
// the exit waits for it. The largest page it lays out as a page (every limit of the remote text
// browser reached at once: its length, its tags, and tables nested so deep that their layout
// costs just under the limit) must show well within 2 s, and so must the pages past the limits,
// which show as their text (tables nested 200 deep, a million cells). The baseline, measured in
// the same run, is an ordinary news page: a heading, a few paragraphs and a small table.

#include "BenchEnvironment.h"
#include "BenchSupport.h"
#include "services/TextFiles.h"
#include "ui/NewsDlg.h"
#include "ui/RemoteTextBrowser.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QTextDocument>
#include <QTextFrame>
#include <benchmark/benchmark.h>

namespace {

using B = CRemoteTextBrowser;
constexpr double kBudgetMs = 2000;
constexpr int kWindowWidth = 600;
constexpr int kWindowHeight = 450;
// The chain of tables in the largest page: 5 tables of one cell around one of kInnerCells cells,
// which is laid out 2^5 times.
constexpr int kChainDepth = 6;
constexpr int kInnerCells =
    int((B::kMaxTableLayoutCost - ((1 << (kChainDepth - 1)) - 1)) >> (kChainDepth - 1));

QString Repeated(const QString& part, int times) {
    QString text;
    text.reserve(part.size() * times);
    for (int i = 0; i < times; ++i)
        text += part;
    return text;
}

QString OrdinaryPage() {
    return QStringLiteral("<h2>Neuigkeiten</h2><p>Die neue Version bringt Quizfragen mit Bildern.</p>"
                          "<p>Sehen Sie sich die <a href='https://example.org/neu'>Beispiele</a> an.</p>"
                          "<table border=1><tr><td>Montag</td><td>Fortbildung</td></tr>"
                          "<tr><td>Mittwoch</td><td>Sprechstunde</td></tr></table><p>Ihr Team</p>");
}

// Every limit at once: the chain of tables, then paragraphs of words up to the tags and the
// characters a page may have.
QString LargestAcceptedPage() {
    QString page = QStringLiteral("<h2>Neuigkeiten</h2>") +
                   Repeated("<table border=1><tr><td>", kChainDepth - 1) + "<table border=1>";
    for (int cell = 0; cell < kInnerCells; ++cell)
        page += (cell % 4 == 0 ? "<tr><td>" : "<td>") + QString::number(cell);
    page += "</table>" + Repeated("</td></tr></table>", kChainDepth - 1);
    const QString paragraph = QStringLiteral("<p>") + Repeated("Wort ", 20) + QStringLiteral("</p>");
    int tags = int(page.count('<'));
    while (tags + 3 <= B::kMaxPageTags && page.size() + paragraph.size() <= B::kMaxPageChars) {
        page += paragraph;
        tags += 2;
    }
    page += "<p>Ende";
    page += Repeated("s", int(B::kMaxPageChars - page.size()));
    return page;
}

QString NestedTablesPage() {
    return Repeated("<table><tr><td>", 200) + "Ganz innen" + Repeated("</td></tr></table>", 200);
}

QString MillionCellsPage() {
    return "<p>Eine Million Zellen</p><table><tr>" + Repeated("<td>", 1000000) + "</table>";
}

struct NewsCase {
    const char* name;
    QString page;
    RemotePageShown shown; // how the window must show it
    QString word;          // a word it must show
    qint64 minLayoutCost;  // what its tables must cost the layout at least
};

QString g_folder;
std::map<std::string, NewsCase> g_cases;

// The window as the exit opens it, shown and painted: the page read, laid out and drawn.
void ShowNews(benchmark::State& state, const NewsCase& c) {
    const QString path = g_folder + "/news.html";
    if (!SaveTextFileUnicode(path, c.page)) {
        state.SkipWithError("the page could not be written");
        return;
    }
    RemotePageShown shown = RemotePageShown::Text;
    QString text;
    int tables = -1;
    qint64 cost = 0;
    qreal height = 0;
    for (auto _ : state) {
        CNewsDlg news;
        news.SetPage(path, kWindowWidth, kWindowHeight);
        news.OnInitDialog();
        news.show();
        const QImage drawn = news.grab().toImage();
        benchmark::DoNotOptimize(drawn.constBits());
        CRemoteTextBrowser* browser = news.Browser();
        shown = browser->Shown();
        height = browser->document()->documentLayout()->documentSize().height();
        text = browser->toPlainText();
        tables = int(browser->document()->rootFrame()->childFrames().size());
        cost = CRemoteTextBrowser::TableLayoutCost(*browser->document());
        news.hide();
    }
    // The page must have reached the window as what it is: laid out with its tables, or as text.
    if (shown != c.shown) {
        state.SkipWithError(shown == RemotePageShown::Page ? "a page past the limits was laid out as a page"
                                                           : "the page was not laid out as a page");
        return;
    }
    if (!text.contains(c.word) || height <= 0) {
        state.SkipWithError("the window does not show the page's words");
        return;
    }
    if ((shown == RemotePageShown::Page) != (tables > 0) || cost < c.minLayoutCost) {
        state.SkipWithError("the page's tables were not laid out");
        return;
    }
    state.counters["chars"] = double(c.page.size());
    state.counters["tables"] = tables;
    state.counters["layout_cost"] = double(cost);
}

} // namespace

int main(int argc, char** argv) {
    const BenchEnvironment environment;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    BenchEnvironment::RequireTextFonts();
    g_folder = environment.Path();

    // A hollow run feeds an empty page where the largest one goes: nothing is laid out.
    const QString largest = HollowInput("empty_page") ? QString() : LargestAcceptedPage();
    g_cases = {
        {"Baseline_OrdinaryPage", {"ordinary", OrdinaryPage(), RemotePageShown::Page, "Sprechstunde", 4}},
        // Its tables cost the layout within a tenth of the limit.
        {"LargestAcceptedPage",
         {"largest", largest, RemotePageShown::Page, "Ende", B::kMaxTableLayoutCost * 9 / 10}},
        {"NestedTables200", {"nested", NestedTablesPage(), RemotePageShown::Text, "Ganz innen", 0}},
        {"MillionCells", {"million", MillionCellsPage(), RemotePageShown::Text, "Eine Million Zellen", 0}},
    };
    for (const auto& [name, c] : g_cases) {
        const NewsCase* chosen = &c;
        benchmark::RegisterBenchmark(name.c_str(),
                                     [chosen](benchmark::State& state) { ShowNews(state, *chosen); })
            ->Unit(benchmark::kMillisecond)
            ->Apply(MinTimeOrOnce<1000>);
    }
    benchmark::Initialize(&argc, argv);
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();

    const std::vector<double> base = collector.Times("Baseline_OrdinaryPage");
    if (base.empty() || base[0] <= 0)
        return 0;
    std::printf("\nbaseline (an ordinary news page, %d x %d): %.3f ms\n", kWindowWidth, kWindowHeight,
                base[0]);
    const struct {
        const char* name;
        const char* what;
    } shown[] = {
        {"LargestAcceptedPage", "largest page laid out as a page"},
        {"NestedTables200", "200 nested tables, as text"},
        {"MillionCells", "a million cells, as text"},
    };
    std::printf(
        "(largest page: %lld characters, %d tags at most, tables nested %d deep with %d cells inside)\n",
        static_cast<long long>(B::kMaxPageChars), B::kMaxPageTags, kChainDepth, kInnerCells);
    for (const auto& figure : shown) {
        const std::vector<double> times = collector.Times(figure.name);
        if (!times.empty())
            PrintAgainstFrameBaseline(figure.what, times[0], base[0], kBudgetMs);
    }
    return 0;
}
