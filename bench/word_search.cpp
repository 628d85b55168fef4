// The word search the wizard's preview regenerates at every change of its record: 20 words that
// may also run backwards, through the wizard's entry point on a fresh wall, for several seeds (each
// seed gives another layout and another number of squares tried). The target is well under 50 ms
// for every seed. The machine's speed is given by a baseline measured in the same run: building
// the same square of plain tiles, one tile a cell, without letters or words.
// Every search must hide each of its 20 words, spelled by its tiles' letters along a straight line;
// a search of fewer words measures less. Under ZK_BENCH_HOLLOW_INPUT=one_word the record holds its
// first word only, and the run must fail.

#include "BenchEnvironment.h"
#include "BenchSupport.h"
#include "platform/Random.h"
#include "wall/Tile.h"
#include "wall/Wall.h"
#include "wizard/Generators.h"
#include "wizard/WizardSettings.h"

#include <QGuiApplication>
#include <QHash>
#include <QPoint>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double kBudgetMs = 50.0;
constexpr int kSeeds = 9;
constexpr int kWordCount = 20;

std::unique_ptr<CWizardSettings> TwentyWords() {
    static const char* const kWords[kWordCount] = {"elephant", "giraffe",   "zebra",    "lion",     "tiger",
                                                   "monkey",   "panda",     "kangaroo", "koala",    "camel",
                                                   "penguin",  "dolphin",   "octopus",  "rabbit",   "hamster",
                                                   "parrot",   "crocodile", "squirrel", "hedgehog", "badger"};
    auto s = std::make_unique<CWizardSettings>();
    s->kind = WizardKind::WordSearch;
    s->allowBackwards = 1;
    for (const char* word : kWords) {
        s->AddEntry(QString::fromLatin1(word));
        if (HollowInput("one_word"))
            break;
    }
    return s;
}

// How many of the record's words the wall hides: spelled by the letters on its tiles' faces from
// one cell along one of the eight directions.
int WordsHidden(const CWall& wall, const CWizardSettings& s) {
    QHash<QPoint, QString> letters;
    for (const tile* t : wall.Tiles())
        if (t)
            letters.insert(QPoint(t->m_column, t->m_row), t->m_faceText.toLower());
    const auto spelled = [&letters](const QString& word, QPoint from, QPoint step) {
        for (int k = 0; k < word.size(); ++k)
            if (letters.value(from + k * step) != word.mid(k, 1))
                return false;
        return true;
    };
    const QPoint steps[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {-1, -1}, {1, -1}, {-1, 1}};
    int hidden = 0;
    for (const wiztile& entry : s.entries) {
        const QString word = entry.text.toLower();
        const bool found =
            !word.isEmpty() && std::any_of(letters.keyBegin(), letters.keyEnd(), [&](QPoint from) {
                return std::any_of(std::begin(steps), std::end(steps),
                                   [&](QPoint step) { return spelled(word, from, step); });
            });
        hidden += found ? 1 : 0;
    }
    return hidden;
}

// The square the search ends with for a seed.
int SearchSide(uint32_t seed) {
    auto s = TwentyWords();
    CrtSrand(seed);
    CWall wall;
    GenerateFromWizard(wall, *s);
    return wall.m_columns;
}

void WordSearch20(benchmark::State& state) {
    const auto seed = uint32_t(state.range(0));
    auto s = TwentyWords();
    bool placed = true;
    int hidden = kWordCount;
    for (auto _ : state) {
        state.PauseTiming();
        auto wall = std::make_unique<CWall>();
        CrtSrand(seed);
        state.ResumeTiming();
        placed = GenerateFromWizard(*wall, *s) && placed;
        benchmark::DoNotOptimize(wall->GetTileCount());
        state.PauseTiming();
        hidden = std::min(hidden, WordsHidden(*wall, *s));
        wall.reset();
        state.ResumeTiming();
    }
    if (!placed)
        state.SkipWithError("the words were not all placed");
    else if (hidden != kWordCount)
        state.SkipWithError(("the search hides " + std::to_string(hidden) + " of its " +
                             std::to_string(kWordCount) + " words")
                                .c_str());
    state.counters["side"] = SearchSide(seed);
}

void Baseline_PlainSquare(benchmark::State& state) {
    const int side = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto wall = std::make_unique<CWall>();
        state.ResumeTiming();
        wall->SetBlankGrid(side, side);
        benchmark::DoNotOptimize(wall->GetTileCount());
        state.PauseTiming();
        wall.reset();
        state.ResumeTiming();
    }
}

} // namespace

int main(int argc, char** argv) {
    const BenchEnvironment environment;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    // The baseline builds the most common square the seeds end with.
    std::map<int, int> sides;
    for (uint32_t seed = 1; seed <= kSeeds; ++seed)
        ++sides[SearchSide(seed)];
    const int side = std::max_element(sides.begin(), sides.end(), [](const auto& a, const auto& b) {
                         return a.second < b.second;
                     })->first;

    benchmark::RegisterBenchmark("Baseline_PlainSquare", Baseline_PlainSquare)
        ->Arg(side)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("WordSearch20", WordSearch20)
        ->DenseRange(1, kSeeds)
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();

    double base = 0;
    std::vector<double> searches;
    for (const auto& [name, ms] : collector.ms) {
        if (name.rfind("Baseline_PlainSquare", 0) == 0)
            base = ms;
        else if (name.rfind("WordSearch20", 0) == 0)
            searches.push_back(ms);
    }
    if (searches.empty() || base <= 0)
        return 0;
    std::sort(searches.begin(), searches.end());
    const double median = searches[searches.size() / 2];
    const double worst = searches.back();
    std::printf("\nbaseline (a plain %d x %d square of tiles): %.3f ms\n", side, side, base);
    std::printf("20-word search with backwards, %zu seeds: median %.3f ms (%.2f x baseline), worst %.3f ms "
                "(%.2f x baseline)  %s\n",
                searches.size(), median, median / base, worst, worst / base,
                worst < kBudgetMs ? "within 50 ms" : "OVER 50 ms");
    return 0;
}
