#!/usr/bin/env bash
# Runs, at full size, the benchmarks whose figures are ratios to a baseline measured in the same run
# (docs/PERFORMANCE.md), and fails when a figure is past its line: the step of the tests that stops
# a slower path before it lands.
#
#   bench/ratio_goals.sh [-r RUNS] [-c CPUS] [-g GOALS] BUILD_DIR
#
#   -r RUNS   the most runs of a program (default 3): a figure past its line is measured again in
#             a run of its own, and the best of its runs is judged, so that a slow moment of the
#             machine does not fail it
#   -c CPUS   hold the runs to these processors (taskset -c), e.g. 2,3
#   -g GOALS  a table of goals of its own (a file laid out as the table below) in place of this
#             script's: for the script's own tests
#
# Each line of the table below is one figure: the benchmark program, the benchmark (its name up to
# its options: ColdRender/threads:1 for ColdRender/threads:1/iterations:100), the figure (a
# counter it reports; time/NAME, its time over that of benchmark NAME of the same run; cpu/NAME,
# its processor time over NAME's), its goal, MAIN and a margin in per cent. Each benchmark reports
# the mean of the fastest fifth of its many timed sections; where an "options" line asks a program
# for repetitions (--benchmark_repetitions), a figure of a run is the median of its repetitions.
#
# A time moves with the load of the machine, a figure of memory does not. So a time's line is set
# by what main measured (MAIN: the highest figure of main's runs on two processors, quiet and with
# a busy loop on each, the machine's other cores busy too): MAIN x (1 + margin), the margin at
# least 50 % (main a third below its line) and less than 100 % (the path twice as slow past it). A
# memory figure, MAIN "-", is judged against its goal: goal x (1 + margin), the margin at most
# 25 %. The script refuses a table that breaks either rule. A line "options PROGRAM ..." gives a
# program's runs options of their own. ZK_BENCH_SLOWER plants a slowdown to see a figure fail
# (bench/BenchSupport.h).
#
# What each run printed and wrote stays in BUILD_DIR/ratio-goals/. Exit status: 0 when every
# figure is within its line, 1 when one is not, 2 on a wrong call or table, 3 when a run failed (a
# crash, a benchmark's own check, a figure missing).
set -euo pipefail

usage() {
  awk 'NR > 1 && /^#/ { print; next } NR > 1 { exit }' "$0" >&2
  exit 2
}

runs=3
cpus=
goals_file=
while getopts "r:c:g:h" option; do
  case $option in
  r) runs=$OPTARG ;;
  c) cpus=$OPTARG ;;
  g) goals_file=$OPTARG ;;
  *) usage ;;
  esac
done
shift $((OPTIND - 1))
if [ $# -ne 1 ] || ! [[ $runs =~ ^[1-9][0-9]*$ ]]; then
  usage
fi
build=$(cd "$1" && pwd) || {
  echo "ratio_goals: cannot run: no build folder $1" >&2
  exit 3
}

goals=$(
  cat <<'EOF'
# program               benchmark                             figure                      goal   main   margin
# The activity's open within 2 times inflate, its peak heap 1.5 times the stream, its save 1.2
# times deflate. The open's time is judged on memory the allocator kept, where the system hands it
# no page; the tiles' making on their own, on kept memory too, against inflate timed beside it.
# Each in processor time (cpu_ratio: the process's over zlib's thread's), which the other
# programs of a busy machine do not lengthen.
bench_activity_io       BM_OpenActivityOnKeptMemory           cpu_ratio                   2.0    2.75   50
bench_activity_io       BM_MakeEveryTileOnKeptMemory          cpu_ratio                   1.0    1.5    50
bench_activity_io       BM_SaveActivity                       cpu_ratio                   1.2    1.21   50
bench_activity_io       BM_OpenActivity                       peak_ratio                  1.5    -      10
# The open with every page's tiles made, as a program's first open meets it, on memory fresh from
# the system: within its budget (5 times inflate and the fresh memory its peak may take, 1.5 times
# the stream, both timed beside it), and 1.5 times the stream at its peak.
bench_activity_io       BM_OpenActivityAndEveryTile           cpu_ratio                   1.0    0.82   50
bench_activity_io       BM_OpenActivityAndEveryTile           peak_ratio                  1.5    -      10
# The cold full wall on one render thread within 2 times the plain drawing. The warm repaint copies
# the page to the screen: judged against a frame's copy timed right before it (copy_ratio), which
# waits on memory as the repaint does, its goal one copy. The goals of the cold wall and the typical
# page on every core (1 and 0.33 times) are for eight cores, and not judged on fewer.
bench_wall_render       ColdRender/threads:1                  ratio                       2.0    2.61   50
bench_wall_render       WarmRepaint                           copy_ratio                  1.0    1.5    50
# The overview keeps at most a thumbnail and a 640 x 480 picture a page; paging through every
# page leaves at most 1.5 times the memory after opening.
bench_overview          LongActivityOverview                  kept_ratio                  1.0    -      10
bench_overview          VisitEveryPage                        heap_ratio                  1.5    -      10
bench_overview          VisitEveryPage                        rss_ratio                   1.5    -      10
# The register's goals are times (opening and rebuilding the school year 1 s, a row 5 ms, the
# class of 30 and the empty class 100 ms each), here in the processor time of the thread that
# runs them over that of a plain list timed beside them (x_plain_list: a thousand cells' texts laid
# into an item model, 0.31 ms on two cores).
bench_register_rebuild  OpenSchoolYear                        x_plain_list                3200   2000   50
bench_register_rebuild  RebuildSchoolYear                     x_plain_list                3200   1450   50
bench_register_rebuild  RefreshOneRowSchoolYear               x_plain_list                16     18.7   50
bench_register_rebuild  OpenClassOf30                         x_plain_list                320    85.2   50
bench_register_rebuild  OpenEmptyClass                        x_plain_list                320    80.5   50
# The receivers' goal, well under 1 ms a key press: 500 key presses in the processor time of their
# thread, over the same packets through a plain queue and the keys handed straight to the game, timed
# right before them on the same class, each section on the next of the run's processors in turn
# (x_queue_and_call; the baseline's eight rounds take 42 us on two cores).
bench_receiver_keys     KeysOnly                              x_queue_and_call            50000  6.65   50
bench_receiver_keys     SerialKeysSixPorts                    x_queue_and_call            50000  6.3    50
# The news window lays each block of a page out once, however many parts it comes in: the
# characters of the blocks its document laid out over those it shows, for one paragraph growing
# piece by piece and handed on slowly (a count, which the load does not move: judged against its
# goal).
bench_news_page         ProgramSide/GrowingParagraphHandedOnSlowly laid_out_ratio 1.0 -      10
EOF
)
[ -n "$goals_file" ] && goals=$(cat "$goals_file")

exec /usr/bin/python3 - "$build" "$runs" "$cpus" "$goals" <<'EOF'
import json, os, re, statistics, subprocess, sys, time

build, runs, cpus, table = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
work = os.path.join(build, "ratio-goals")
os.makedirs(work, exist_ok=True)
LIMIT = 900  # seconds a run may take before it is ended and failed
# A time's margin over main's figure: main a third below its line, twice main's figure past it.
TIME_MARGINS = (50, 100)
# A figure of memory moves with no load: its margin over its goal stays small.
MEMORY_MARGIN = 25


def wrong_table(message):
    print("ratio_goals: the table of goals is wrong: " + message, file=sys.stderr)
    sys.exit(2)


class Goal:
    def __init__(self, program, benchmark, figure, goal, main, margin):
        self.program, self.benchmark, self.figure = program, benchmark, figure
        try:
            self.goal, self.margin = float(goal), float(margin)
            self.main = None if main == "-" else float(main)
        except ValueError:
            wrong_table("not a number in: %s %s %s %s %s %s" % (program, benchmark, figure, goal, main, margin))
        where = "%s %s %s" % (program, benchmark, figure)
        if self.main is None:
            if not 0 <= self.margin <= MEMORY_MARGIN:
                wrong_table("%s: a figure judged against its goal takes a margin of at most %d %%, not %g"
                            % (where, MEMORY_MARGIN, self.margin))
            self.line = self.goal * (1 + self.margin / 100)
        else:
            low, high = TIME_MARGINS
            if not low <= self.margin < high:
                wrong_table("%s: a time's margin over main's figure lies from %d %% (main a third below its "
                            "line) to below %d %% (twice main's figure past it), not %g"
                            % (where, low, high, self.margin))
            self.line = self.main * (1 + self.margin / 100)
        self.values = []

    def needs(self):
        """The benchmarks a run must hold for this figure."""
        names = [self.benchmark]
        if self.figure.startswith(("time/", "cpu/")):
            names.append(self.figure.split("/", 1)[1])
        return names

    def best(self):
        return min(self.values) if self.values else None

    def within(self):
        return bool(self.values) and self.best() <= self.line


goals, options = [], {}
for line in table.splitlines():
    fields = line.split("#", 1)[0].split()
    if not fields:
        continue
    if fields[0] == "options":
        options[fields[1]] = fields[2:]
    elif len(fields) == 6:
        goals.append(Goal(*fields))
    else:
        wrong_table("a line is not PROGRAM BENCHMARK FIGURE GOAL MAIN MARGIN: " + line)
if not goals:
    wrong_table("it holds no goal")


def failed(message):
    print("ratio_goals: " + message, file=sys.stderr)
    sys.exit(3)


def rows_of(rows, benchmark):
    """The repetitions of benchmark: its name, or its name followed by its options."""
    return [row for row in rows
            if row.get("run_name", row["name"]) == benchmark or row.get("run_name", row["name"]).startswith(benchmark + "/")]


SCALE = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}


def seconds(row, key):
    return row[key] * SCALE[row.get("time_unit", "ns")]


def figure_of(rows, goal):
    """The median of the figure over the benchmark's repetitions in this run."""
    mine = rows_of(rows, goal.benchmark)
    if not mine:
        failed("%s reported no %s (see %s)" % (goal.program, goal.benchmark, work))
    for row in mine:
        if row.get("error_occurred"):
            failed("%s %s: %s" % (goal.program, goal.benchmark, row.get("error_message", "an error")))
    if goal.figure.startswith(("time/", "cpu/")):
        kind, base_name = goal.figure.split("/", 1)
        key = "real_time" if kind == "time" else "cpu_time"
        base = rows_of(rows, base_name)
        if not base or any(r.get("error_occurred") or r[key] <= 0 for r in base):
            failed("%s reported no time of %s" % (goal.program, base_name))
        return (statistics.median(seconds(r, key) for r in mine) /
                statistics.median(seconds(r, key) for r in base))
    if any(goal.figure not in row for row in mine):
        failed("%s %s has no figure %s" % (goal.program, goal.benchmark, goal.figure))
    return statistics.median(float(row[goal.figure]) for row in mine)


def run(program, round_, wanted):
    """One run of program holding the benchmarks of wanted; records their figures."""
    path = os.path.join(build, program)
    if not os.access(path, os.X_OK):
        failed("cannot run: %s is missing (is Google Benchmark installed?)" % path)
    names = sorted({n for g in wanted for n in g.needs()})
    out = os.path.join(work, "%s-%d.json" % (program, round_))
    log = os.path.join(work, "%s-%d.txt" % (program, round_))
    command = [path, "--benchmark_filter=^(%s)(/|$)" % "|".join(re.escape(n) for n in names),
               "--benchmark_out=" + out, "--benchmark_out_format=json"] + options.get(program, [])
    if cpus:
        command = ["taskset", "-c", cpus] + command
    environment = dict(os.environ)
    # A run measures: neither the tests' checks-only fixture nor a hollow input.
    for variable in ("ZK_BENCH_CHECKS_ONLY", "ZK_BENCH_HOLLOW_INPUT"):
        environment.pop(variable, None)
    if os.path.exists(out):
        os.remove(out)
    started = time.monotonic()
    with open(log, "w") as f:
        try:
            status = subprocess.run(command, cwd=build, env=environment, stdin=subprocess.DEVNULL,
                                    stdout=f, stderr=subprocess.STDOUT, timeout=LIMIT).returncode
        except subprocess.TimeoutExpired:
            failed("%s did not end within %d s (see %s)" % (program, LIMIT, log))
    try:
        with open(out) as f:
            rows = [r for r in json.load(f)["benchmarks"] if r.get("run_type", "iteration") == "iteration"]
    except (OSError, ValueError, KeyError):
        rows = None
    # A program may end with status 1 for a goal of its own this step does not judge (the
    # overview's times); anything else, or no whole output, is a failed run.
    if rows is None or status not in (0, 1):
        with open(log) as f:
            sys.stderr.write("".join(f.readlines()[-20:]))
        failed("%s ended with status %d (see %s)" % (program, status, log))
    print("  %.0f s" % (time.monotonic() - started), flush=True)
    with open(log) as f:
        for line in f:
            if line.startswith("GOAL NOT MET"):
                print("  %s, not judged here: %s" % (program, line.strip()))
    for goal in wanted:
        goal.values.append(figure_of(rows, goal))


programs = list(dict.fromkeys(g.program for g in goals))
for round_ in range(1, runs + 1):
    for program in programs:
        wanted = [g for g in goals if g.program == program and not g.within()]
        if wanted:
            print("%s, run %d of at most %d: %s" % (program, round_, runs,
                  ", ".join(sorted({g.benchmark for g in wanted}))), flush=True)
            run(program, round_, wanted)

print("\n%-22s %-38s %-26s %9s %9s %9s %9s  %s" % ("program", "benchmark", "figure", "best", "goal", "main", "line", "runs"))
bad = 0
for g in goals:
    if g.best() <= g.goal:
        verdict = "goal met"
    else:
        verdict = "past its goal by %.0f %%" % ((g.best() / g.goal - 1) * 100)
    if g.within():
        verdict += ", within its line"
    else:
        verdict = "FAILED: past its line by %.0f %% (%s)" % ((g.best() / g.line - 1) * 100, verdict)
        bad += 1
    print("%-22s %-38s %-26s %9.4g %9.4g %9s %9.4g  %s  %s" % (
        g.program, g.benchmark, g.figure, g.best(), g.goal, "-" if g.main is None else "%.4g" % g.main,
        g.line, " ".join("%.4g" % v for v in g.values), verdict))
print("%d of %d figures past their line" % (bad, len(goals)) if bad else "every figure within its line")
sys.exit(1 if bad else 0)
EOF
