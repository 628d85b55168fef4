// The class register's list, in a view shown at 1024 x 768, for three classes of the 500 pupil
// slots a class always has:
// - a busy school year: 500 pupils and 1000 result sets of every kind (1005 columns in the details
//   layout). Opening the register and rebuilding the details layout (every column and every row
//   made again, as a change of layout or a new set does) have to fit in 1 s, and refreshing one
//   changed pupil's row (as the sign-in poll does) in 5 ms;
// - the usual class: 30 pupils and 200 sets, 470 slots vacant. Opening has to fit in 100 ms;
// - an empty class (no pupil) with 1000 sets: the register shows only the sets' columns over the
//   vacant slots, and opens within 100 ms.
// The register costs what it shows (pupils times sets), however many slots are vacant. Each figure
// is the processor time of the program's thread, and is also given as a ratio to one copy of a
// 1024 x 768 frame timed beside it (x_frame_copy, AgainstFrameCopies below).
// The list must show what the class holds: every pupil of the class by name in its row, a row for
// every slot, a column for every set, and the changed pupil's new name after its row's refresh; a
// class meant to have pupils that has none, or a register without sets, measures nothing. Under
// ZK_BENCH_HOLLOW_INPUT=no_pupils no class has a pupil, and under no_sets no class has a set: the
// run must fail.

#include "BenchEnvironment.h"
#include "BenchSupport.h"
#include "ClassRecordFixture.h"
#include "document/DocHost.h"
#include "tests/handsets/ProgramSession.h"
#include "tests/support/TestDocHosts.h"
#include "ui/results/RegListCtrl.h"
#include "ui/results/RegistrationDoc.h"
#include "ui/results/RegistrationView.h"

#include <QApplication>
#include <QStandardItemModel>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// The details layout's columns before the sets': name, forename, surname, code, handset address.
constexpr int kFixedColumns = 5;

struct RegisterCase {
    const char* name;
    int pupils;
    int sets;
    double openBudgetMs;
};

// The small classes of the tests' checks keep the cases' shapes: a full class, a few pupils among
// vacant slots, none.
const RegisterCase kSchoolYear{"SchoolYear", MeasuredOrChecked(500, 20), MeasuredOrChecked(1000, 20), 1000.0};
const RegisterCase kClassOf30{"ClassOf30", MeasuredOrChecked(30, 3), MeasuredOrChecked(200, 10), 100.0};
const RegisterCase kEmptyClass{"EmptyClass", 0, MeasuredOrChecked(1000, 20), 100.0};
constexpr double kRebuildBudgetMs = 1000.0;
constexpr double kRowBudgetMs = 5.0;

struct Register {
    CClass pupils;
    ProgramSession session{pupils};
    // The register's document works with the application's session, as the program's does.
    TestDocHosts hosts{session};
    CRegistrationDoc doc{hosts};
    QWidget window;
    std::unique_ptr<CRegistrationView> view;
    const RegisterCase& shape;

    explicit Register(const RegisterCase& c) : shape(c) {
        // The document is the bench's member: it never deletes itself.
        doc.m_bAutoDelete = false;
        ClassRecordFixtureOptions options;
        options.pupils = HollowInput("no_pupils") ? 0 : c.pupils;
        options.sets = HollowInput("no_sets") ? 0 : c.sets;
        MakeClassRecordFixture(pupils, session, options);
        window.resize(1024, 768);
        window.show();
        QApplication::processEvents();
        Open();
    }
    ~Register() {
        if (view)
            doc.RemoveView(view.get());
        view.reset();
        session.RemoveAllResultSets();
    }

    // As opening the register does: a new view, its list made and filled in the details layout.
    void Open() {
        if (view)
            doc.RemoveView(view.get());
        view.reset();
        view = std::make_unique<CRegistrationView>(&window);
        doc.AddView(view.get());
        view->setGeometry(0, 0, 1024, 768);
        view->show();
        view->OnInitialUpdate();
        QApplication::processEvents();
    }
};

// The register of one case at a time: the class is installed as the application's while it lives.
class Registers {
public:
    Register& Of(const RegisterCase& c) {
        if (!m_current || &m_current->shape != &c) {
            m_current.reset();
            m_current = std::make_unique<Register>(c);
        }
        return *m_current;
    }
    void Clear() { m_current.reset(); }

private:
    std::unique_ptr<Register> m_current;
};

// Why the list does not show the class as it stands (every pupil by name in the class's order, a
// row for every slot, the fixed columns and one for each set), or empty.
std::string ListDiffersFromClass(const Register& r) {
    const CRegListCtrl* list = r.view->GetListCtrl();
    int pupils = 0;
    int listed = 0;
    for (int p = 0; p < r.pupils.GetStudentCount(); ++p) {
        const CStudent* pupil = r.pupils.GetStudent(p);
        if (pupil->m_empty)
            continue;
        ++pupils;
        listed += p < list->GetItemCount() && list->GetItemText(p, 1) == pupil->GetForename() &&
                          list->GetItemText(p, 2) == pupil->GetSurname()
                      ? 1
                      : 0;
    }
    if (pupils == 0 && r.shape.pupils > 0)
        return "the class has no pupil";
    if (listed != pupils)
        return "the register lists " + std::to_string(listed) + " of the class's " + std::to_string(pupils) +
               " pupils";
    if (list->GetItemCount() != r.pupils.GetStudentCount())
        return "the register has " + std::to_string(list->GetItemCount()) + " rows for " +
               std::to_string(r.pupils.GetStudentCount()) + " slots";
    const int sets = r.session.GetResultSetCount();
    if (sets == 0 || list->GetColumnCount() != kFixedColumns + sets)
        return "the register has " + std::to_string(list->GetColumnCount()) + " columns for " +
               std::to_string(sets) + " sets";
    return {};
}

void Check(benchmark::State& state, const Register& r) {
    state.counters["rows"] = r.view->GetListCtrl()->GetItemCount();
    state.counters["columns"] = r.view->GetListCtrl()->GetColumnCount();
    const std::string differs = ListDiffersFromClass(r);
    if (!differs.empty())
        state.SkipWithError(differs.c_str());
}

void FrameCopyBaseline(benchmark::State& state) {
    QImage screen(1024, 768, QImage::Format_ARGB32_Premultiplied);
    const QImage frame(1024, 768, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state)
        CopyFrame(screen, frame);
}

// The plain list: the work of a list with nothing of the register's own, a thousand cells' texts
// made, laid into an item model and freed; a millisecond or less of processor time.
constexpr int kPlainRows = 40;
constexpr int kPlainColumns = 25;

void FillPlainList() {
    QStandardItemModel model(kPlainRows, kPlainColumns);
    for (int row = 0; row < kPlainRows; ++row)
        for (int column = 0; column < kPlainColumns; ++column)
            model.setItem(row, column, new QStandardItem(QString::number(row * kPlainColumns + column)));
    benchmark::DoNotOptimize(model.rowCount());
}

// Each section of a case is timed right after its baselines, the plain list and a batch of
// 1024 x 768 frame copies, all in the processor time of the program's thread, which does all of
// the register's work: what other programs of a busy machine take of its processor then counts in
// none (the sections take milliseconds to a second, the baselines a tenth of a millisecond to one,
// and the wall time of either was mostly the other programs' share). The judged figure,
// x_plain_list, is the mean of the fastest fifth of the sections over that of the plain list
// (FastestFifth): the register's work is made of the same allocations and texts, and meets the
// machine's load as the list does. Against the frame copy, which waits on memory where the register
// computes (x_frame_copy, shown), the class of 30 read 238 and 396 in two runs of one build. The
// section's processor time is the time the table shows.
class AgainstBaselines {
public:
    static constexpr int kCopies = 20;

    // prepare runs before each pair, untimed: what the section starts from.
    template <typename Prepare, typename Section>
    void Time(benchmark::State& state, const char* name, Prepare prepare, Section section) {
        QImage screen(1024, 768, QImage::Format_ARGB32_Premultiplied);
        const QImage frame(1024, 768, QImage::Format_ARGB32_Premultiplied);
        CopyFrame(screen, frame);
        FillPlainList();
        for (auto _ : state) {
            prepare();
            const double copiesFrom = ThreadSeconds();
            for (int i = 0; i < kCopies; ++i)
                CopyFrame(screen, frame);
            m_copies.push_back((ThreadSeconds() - copiesFrom) / kCopies);
            const double listFrom = ThreadSeconds();
            FillPlainList();
            m_lists.push_back(ThreadSeconds() - listFrom);
            const SectionStart start = StartSection();
            section();
            PlantSlowdown(name, start);
            m_sections.push_back(ThreadSeconds() - start.threadSeconds);
            state.SetIterationTime(m_sections.back());
        }
        const double copy = FastestFifth(m_copies);
        const double list = FastestFifth(m_lists);
        const double sections = FastestFifth(m_sections);
        state.counters["copy_ms"] = copy * 1000.0;
        state.counters["x_frame_copy"] = copy > 0 ? sections / copy : 0.0;
        state.counters["plain_list_ms"] = list * 1000.0;
        state.counters["x_plain_list"] = list > 0 ? sections / list : 0.0;
    }

private:
    std::vector<double> m_copies;
    std::vector<double> m_lists;
    std::vector<double> m_sections;
};

// The register opened on the class: its view made and filled.
void OpenRegister(benchmark::State& state, Registers& registers, const RegisterCase& c,
                  const std::string& name) {
    Register& r = registers.Of(c);
    AgainstBaselines().Time(
        state, name.c_str(), [] {}, [&] { r.Open(); });
    Check(state, r);
}

// Layout 2 made again from layout 0, as the teacher's switch back to the details does.
void RebuildDetails(benchmark::State& state, Registers& registers, const RegisterCase& c,
                    const std::string& name) {
    Register& r = registers.Of(c);
    AgainstBaselines().Time(
        state, name.c_str(), [&] { r.view->Rebuild(RegisterLayout::ChipIcons); },
        [&] {
            r.view->Rebuild(RegisterLayout::NamesAndResults);
            QApplication::processEvents();
        });
    Check(state, r);
}

// One pupil changed (a name typed on a handset): its row is filled again and shown.
void RefreshOneRow(benchmark::State& state, Registers& registers, const RegisterCase& c,
                   const std::string& name) {
    Register& r = registers.Of(c);
    r.view->Rebuild(RegisterLayout::NamesAndResults);
    CStudent* pupil = r.pupils.GetStudent(7);
    int round = 0;
    AgainstBaselines().Time(
        state, name.c_str(), [] {},
        [&] {
            pupil->SetForename(QStringLiteral("Renamed%1").arg(++round));
            r.view->RefreshRows(7);
            QApplication::processEvents();
        });
    Check(state, r);
    if (state.error_occurred())
        return;
    if (r.view->GetListCtrl()->GetItemText(7, 1) != QStringLiteral("Renamed%1").arg(round))
        state.SkipWithError("the refreshed row does not show the pupil's new name");
}

// One frame copy's processor time, for the summary below: the mean of 200 after a warm-up.
double MeasureBaseline() {
    QImage screen(1024, 768, QImage::Format_ARGB32_Premultiplied);
    const QImage frame(1024, 768, QImage::Format_ARGB32_Premultiplied);
    for (int i = 0; i < MeasuredOrChecked(20, 1); ++i)
        CopyFrame(screen, frame);
    const int rounds = MeasuredOrChecked(200, 1);
    const double from = ThreadSeconds();
    for (int i = 0; i < rounds; ++i)
        CopyFrame(screen, frame);
    return (ThreadSeconds() - from) / rounds * 1e9;
}

} // namespace

int main(int argc, char** argv) {
    const BenchEnvironment environment;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    BenchEnvironment::RequireTextFonts();
    const double baselineNs = MeasureBaseline();
    Registers registers;

    // Enough sections for a steady fastest fifth: about 10 s of processor time for the school
    // year's open and its rebuild each, 1 to 2 s for the others.
    const auto timed = [](benchmark::internal::Benchmark* b, int iterations) {
        b->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(MeasuredOrChecked(iterations, 1));
    };
    benchmark::RegisterBenchmark("FrameCopyBaseline", FrameCopyBaseline)->Unit(benchmark::kMillisecond);
    struct Budget {
        std::string name;
        double ms;
    };
    std::vector<Budget> budgets;
    // Each case's benchmarks one after another, so that each class is made once.
    for (const RegisterCase* c : {&kSchoolYear, &kClassOf30, &kEmptyClass}) {
        const std::string open = std::string("Open") + c->name;
        timed(benchmark::RegisterBenchmark(open.c_str(), OpenRegister, std::ref(registers), std::cref(*c),
                                           open),
              c == &kSchoolYear ? 20 : 50);
        budgets.push_back({open, c->openBudgetMs});
        if (c != &kSchoolYear)
            continue;
        const std::string rebuild = std::string("Rebuild") + c->name;
        timed(benchmark::RegisterBenchmark(rebuild.c_str(), RebuildDetails, std::ref(registers),
                                           std::cref(*c), rebuild),
              20);
        budgets.push_back({rebuild, kRebuildBudgetMs});
        const std::string refresh = std::string("RefreshOneRow") + c->name;
        timed(benchmark::RegisterBenchmark(refresh.c_str(), RefreshOneRow, std::ref(registers), std::cref(*c),
                                           refresh),
              200);
        budgets.push_back({refresh, kRowBudgetMs});
    }

    benchmark::Initialize(&argc, argv);
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();
    registers.Clear();

    const double baselineMs = baselineNs / 1e6;
    std::printf("\nbaseline (one 1024 x 768 image copy): %.3f ms\n", baselineMs);
    for (const Budget& budget : budgets)
        for (const auto& [name, ms] : collector.ms)
            if (name.rfind(budget.name, 0) == 0)
                PrintAgainstFrameBaseline(name, ms, baselineMs, budget.ms);
    return 0;
}
