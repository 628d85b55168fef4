// The wizard's generators as the live preview runs them, through the wizard's entry point: a
// 30-word crossword with clues (target well under 50 ms, median and worst over the seeds), a
// 30-word list of which one word shares no letter with the others (it must fail within 1 s), and
// full 40 x 40 grids of sums and of random numbers. The machine's speed is given by a baseline
// measured in the same run: making the same number of plain tiles on a wall (and freeing them).
// A generation that succeeds must leave what its input asks for on the wall: a full grid every
// cell, a crossword every one of its 30 words spelled across or down in its tiles' letters. Each
// check has its own hollow input (ZK_BENCH_HOLLOW_INPUT): "no_words" gives the crosswords no word
// and "two_words" only two, "no_cells" gives the grids no cell; each must fail the run.

#include "wizard/Generators.h"
#include "BenchEnvironment.h"
#include "BenchSupport.h"
#include "platform/Random.h"
#include "wall/Tile.h"
#include "wall/Wall.h"
#include "wizard/WizTileOps.h"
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

constexpr int kSeeds = 15;
constexpr int kFailingSeeds = 3;

const char* const kAnimals[30][2] = {
    {"elephant", "Largest land animal"},  {"giraffe", "Tallest animal"},    {"tiger", "Striped big cat"},
    {"lion", "King of the beasts"},       {"zebra", "Striped horse"},       {"monkey", "Swings in trees"},
    {"rabbit", "Long ears, short tail"},  {"horse", "It gallops"},          {"sheep", "Gives us wool"},
    {"camel", "Ship of the desert"},      {"beaver", "Builds dams"},        {"otter", "Plays in rivers"},
    {"badger", "Black and white digger"}, {"ferret", "Hunts rabbits"},      {"weasel", "Small hunter"},
    {"parrot", "Talking bird"},           {"eagle", "Bird of prey"},        {"falcon", "Fastest diver"},
    {"penguin", "Bird that swims"},       {"dolphin", "Clever sea mammal"}, {"shark", "Fish with many teeth"},
    {"whale", "Largest animal"},          {"salmon", "Swims upstream"},     {"trout", "River fish"},
    {"lobster", "Red when cooked"},       {"octopus", "Eight arms"},        {"spider", "Spins a web"},
    {"beetle", "Hard-shelled insect"},    {"hornet", "Large wasp"},         {"turtle", "Shell on its back"},
};

std::unique_ptr<CWizardSettings> AnimalCrossword(bool lonely) {
    auto s = std::make_unique<CWizardSettings>();
    s->kind = WizardKind::Crossword;
    for (const auto& entry : kAnimals)
        s->entries.append(MakeWizTile(QString::fromLatin1(entry[0]), QString::fromLatin1(entry[1])));
    // Digits share no letter with any animal.
    if (lonely)
        s->entries[29] = MakeWizTile(QStringLiteral("1984"), QStringLiteral("A year"));
    if (HollowInput("no_words"))
        s->entries.clear();
    if (HollowInput("two_words"))
        s->entries.resize(2);
    return s;
}

std::unique_ptr<CWizardSettings> FullGrid(WizardKind kind) {
    auto s = std::make_unique<CWizardSettings>();
    s->kind = kind;
    s->columns = HollowInput("no_cells") ? 0 : 40;
    s->rows = HollowInput("no_cells") ? 0 : 40;
    s->sumLevels[1] = 1;
    return s;
}

// The tiles a finished 30-word crossword holds for seed 1.
int CrosswordTileCount() {
    CWall wall;
    auto s = AnimalCrossword(false);
    CrtSrand(1);
    GenerateFromWizard(wall, *s);
    return wall.GetTileCount();
}

void Baseline_PlainTiles(benchmark::State& state) {
    CWall wall;
    const int n = int(state.range(0));
    for (auto _ : state) {
        for (int i = 0; i < n; ++i)
            wall.AddTile(i % 40, i / 40, 1, 1);
        wall.DetachAllTiles();
        wall.FreeSpareTiles();
    }
}

// How many of the animals the wall spells, across or down, in its tiles' letters (a crossword
// writes a word in upper case, a letter a cell).
int AnimalsPlaced(const CWall& wall) {
    QHash<QPoint, QString> letters;
    for (const tile* t : wall.Tiles())
        if (t && !t->m_markedText.isEmpty())
            letters.insert(QPoint(t->m_column, t->m_row), t->m_markedText);
    const auto spelled = [&letters](const QString& word, QPoint from, QPoint step) {
        for (int k = 0; k < word.size(); ++k)
            if (letters.value(from + k * step) != word.mid(k, 1))
                return false;
        return true;
    };
    int placed = 0;
    for (const auto& entry : kAnimals) {
        const QString word = QString::fromLatin1(entry[0]).toUpper();
        const bool found = std::any_of(letters.keyBegin(), letters.keyEnd(), [&](QPoint from) {
            return spelled(word, from, QPoint(1, 0)) || spelled(word, from, QPoint(0, 1));
        });
        placed += found ? 1 : 0;
    }
    return placed;
}

// What a successful generation must have left on the wall: why it falls short, or empty.
using Outcome = std::string (*)(const CWall& wall);

std::string EveryAnimalPlaced(const CWall& wall) {
    const int placed = AnimalsPlaced(wall);
    const int words = int(std::size(kAnimals));
    return placed == words ? std::string()
                           : "the crossword placed " + std::to_string(placed) + " of its " +
                                 std::to_string(words) + " words";
}

std::string FullGridOfCells(const CWall& wall) {
    const int tiles = wall.GetTileCount();
    return tiles >= 40 * 40
               ? std::string()
               : "the grid has " + std::to_string(tiles) + " of its " + std::to_string(40 * 40) + " cells";
}

// One generation and the release of the tiles it replaced, as the preview regenerates. A
// generation that succeeds must leave what outcome asks for.
void Generate(benchmark::State& state, CWizardSettings& settings, uint32_t seed, bool expected,
              Outcome outcome) {
    CWall wall;
    bool result = expected;
    std::string shortfall;
    for (auto _ : state) {
        CrtSrand(seed);
        result = GenerateFromWizard(wall, settings);
        wall.FreeSpareTiles();
        state.PauseTiming();
        shortfall = result && outcome ? outcome(wall) : std::string();
        state.ResumeTiming();
    }
    if (result != expected)
        state.SkipWithError(expected ? "the generation failed" : "the generation did not fail");
    else if (!shortfall.empty())
        state.SkipWithError(shortfall.c_str());
}

void Crossword30WithClues(benchmark::State& state) {
    auto s = AnimalCrossword(false);
    Generate(state, *s, uint32_t(state.range(0)), true, EveryAnimalPlaced);
}

void Crossword30OneWordApart(benchmark::State& state) {
    auto s = AnimalCrossword(true);
    Generate(state, *s, uint32_t(state.range(0)), false, nullptr);
}

void Sums40x40(benchmark::State& state) {
    auto s = FullGrid(WizardKind::Sums);
    Generate(state, *s, 1, true, FullGridOfCells);
}

void RandomNumbers40x40(benchmark::State& state) {
    auto s = FullGrid(WizardKind::RandomNumbers);
    Generate(state, *s, 1, true, FullGridOfCells);
}

void Report(const Collector& collector, const char* name, double baseline, double budgetMs) {
    const std::vector<double> times = collector.Times(std::string(name) + "/");
    if (times.empty() || baseline <= 0) {
        std::printf("%-26s no result\n", name);
        return;
    }
    const double median = times[times.size() / 2];
    const double worst = times.back();
    std::printf("%-26s median %8.3f ms  worst %8.3f ms  (%zu seeds)  %7.2f x baseline  %s %.0f ms\n", name,
                median, worst, times.size(), median / baseline, worst < budgetMs ? "within" : "OVER",
                budgetMs);
}

} // namespace

int main(int argc, char** argv) {
    const BenchEnvironment environment;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int crosswordTiles = CrosswordTileCount();
    benchmark::RegisterBenchmark("Baseline_PlainTiles", Baseline_PlainTiles)
        ->Arg(crosswordTiles)
        ->Arg(1600)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Crossword30WithClues", Crossword30WithClues)
        ->DenseRange(1, kSeeds)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Crossword30OneWordApart", Crossword30OneWordApart)
        ->DenseRange(1, kFailingSeeds)
        ->Iterations(MeasuredOrChecked(2, 1))
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Sums40x40", Sums40x40)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("RandomNumbers40x40", RandomNumbers40x40)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();

    const auto find = [&collector](const std::string& name) {
        const auto it = collector.ms.find(name);
        return it == collector.ms.end() ? 0.0 : it->second;
    };
    const double crosswordBase = find("Baseline_PlainTiles/" + std::to_string(crosswordTiles));
    const double gridBase = find("Baseline_PlainTiles/1600");
    std::printf("\nbaselines: %d plain tiles made and freed %.4f ms; 1600 plain tiles %.4f ms\n",
                crosswordTiles, crosswordBase, gridBase);
    Report(collector, "Crossword30WithClues", crosswordBase, 50.0);
    Report(collector, "Crossword30OneWordApart", crosswordBase, 1000.0);
    for (const char* name : {"Sums40x40", "RandomNumbers40x40"}) {
        const double ms = find(name);
        if (ms > 0 && gridBase > 0)
            std::printf("%-26s %8.3f ms  %7.2f x baseline (1600 plain tiles)\n", name, ms, ms / gridBase);
    }
    return 0;
}
