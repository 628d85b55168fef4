#!/usr/bin/env bash
# Runs, at full size, the benchmarks whose goals are ratios to a baseline measured in the same run
# (docs/PERFORMANCE.md), and fails when a ratio is past its goal by more than its margin: the step
# of the tests that stops a slower path before it lands.
#
#   bench/ratio_goals.sh [-r RUNS] [-c CPUS] BUILD_DIR
#
#   -r RUNS   the most runs of a benchmark (default 3): a figure past its line is measured again,
#             and the best of its runs is judged, so that a slow moment of the machine does not
#             fail it
#   -c CPUS   hold the runs to these processors (taskset -c), e.g. 2,3
#
# Each line of the table below is one goal: the benchmark program, the benchmark (its name up to
# its options: ColdRender/threads:1 for ColdRender/threads:1/min_time:1.000), the figure (a
# counter it reports, or time/NAME: its time over that of benchmark NAME of the same run), the
# goal, and the margin in per cent. A figure fails when its best run is past goal x (1 + margin).
# Each margin is wider than what a busy machine made of the figure on two processors, and where
# the figure lies near its goal narrower than the figure twice as slow; the measurements are in
# docs/PERFORMANCE.md. A line "options PROGRAM ..." gives a program's runs options of their own.
# ZK_BENCH_SLOWER plants a slowdown to see a figure fail (bench/BenchSupport.h).
#
# What each run printed and wrote stays in BUILD_DIR/ratio-goals/. Exit status: 0 when every
# figure is within its line, 1 when one is not, 2 on a wrong call, 3 when a run failed (a crash, a
# benchmark's own check, a figure missing).
set -euo pipefail

runs=3
cpus=
while getopts "r:c:h" option; do
  case $option in
  r) runs=$OPTARG ;;
  c) cpus=$OPTARG ;;
  *)
    sed -n '2,24p' "$0" >&2
    exit 2
    ;;
  esac
done
shift $((OPTIND - 1))
if [ $# -ne 1 ] || ! [[ $runs =~ ^[1-9][0-9]*$ ]]; then
  sed -n '2,24p' "$0" >&2
  exit 2
fi
build=$(cd "$1" && pwd) || {
  echo "ratio_goals: cannot run: no build folder $1" >&2
  exit 3
}

goals=$(
  cat <<'EOF'
# program               benchmark                      figure                      goal   margin
# The activity's open within 2 times inflate, its peak heap 1.5 times the stream, its save 1.2
# times deflate. The open's time is judged on memory the allocator kept: what fresh memory costs
# differs many times between machines (the open takes up 1,900 pages of it, inflate none).
bench_activity_io       BM_OpenActivityOnKeptMemory    ratio                       2.0    15
bench_activity_io       BM_OpenActivity                peak_ratio                  1.5    10
bench_activity_io       BM_SaveActivity                ratio                       1.2    40
# The open with every page's tiles made: within 5 times inflate and 1.5 times the stream at its
# peak; its time, as the open's, judged on memory the allocator kept (37,000 pages of fresh memory
# when it is not).
bench_activity_io       BM_OpenActivityAndEveryTileOnKeptMemory ratio              5.0    20
bench_activity_io       BM_OpenActivityAndEveryTile    peak_ratio                  1.5    10
# The cold full wall on one render thread within 2 times the plain drawing, the warm repaint
# within 0.13 times. The goals of the cold wall and the typical page on every core (1 and 0.33
# times) are for eight cores, and not judged on fewer.
bench_wall_render       ColdRender/threads:1           ratio                       2.0    50
bench_wall_render       WarmRepaint                    ratio                       0.13   50
# The overview keeps at most a thumbnail and a 640 x 480 picture a page; paging through every
# page leaves at most 1.5 times the memory after opening.
bench_overview          LongActivityOverview           kept_ratio                  1.0    10
bench_overview          VisitEveryPage                 heap_ratio                  1.5    10
bench_overview          VisitEveryPage                 rss_ratio                   1.5    10
# The register's goals are times (opening and rebuilding the school year 1 s, a row 5 ms, the
# class of 30 and the empty class 100 ms each): here they are those times over the 1024 x 768
# copy it measures, 0.1 ms on two cores of the machine its margins were measured on.
bench_register_rebuild  OpenSchoolYear                 x_frame_copy                10000  50
bench_register_rebuild  RebuildSchoolYear              x_frame_copy                10000  50
bench_register_rebuild  RefreshOneRowSchoolYear        x_frame_copy                50     100
bench_register_rebuild  OpenClassOf30                  x_frame_copy                1000   50
bench_register_rebuild  OpenEmptyClass                 x_frame_copy                1000   50
# The receivers' goal, well under 1 ms a key press, as 500 key presses over the baseline run
# beside them (0.37 ms on two cores of that machine).
bench_receiver_keys     KeysOnly                       time/Baseline_QueueAndCall  1350   50
bench_receiver_keys     SerialKeysSixPorts             time/Baseline_QueueAndCall  1350   50
# Its cases take many iterations of a few microseconds, each with a class made outside the timing.
options bench_receiver_keys --benchmark_min_time=0.05
EOF
)

exec /usr/bin/python3 - "$build" "$runs" "$cpus" "$goals" <<'EOF'
import json, os, re, subprocess, sys, time

build, runs, cpus, table = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
work = os.path.join(build, "ratio-goals")
os.makedirs(work, exist_ok=True)
LIMIT = 900  # seconds a run may take before it is ended and failed


class Goal:
    def __init__(self, program, benchmark, figure, goal, margin):
        self.program, self.benchmark, self.figure = program, benchmark, figure
        self.goal, self.margin = float(goal), float(margin)
        self.line = self.goal * (1 + self.margin / 100)
        self.values = []

    def needs(self):
        """The benchmarks a run must hold for this figure."""
        names = [self.benchmark]
        if self.figure.startswith("time/"):
            names.append(self.figure[5:])
        return names

    def best(self):
        return min(self.values) if self.values else None

    def within(self):
        return self.values and self.best() <= self.line


goals, options = [], {}
for line in table.splitlines():
    fields = line.split("#", 1)[0].split()
    if not fields:
        continue
    if fields[0] == "options":
        options[fields[1]] = fields[2:]
    elif len(fields) == 5:
        goals.append(Goal(*fields))
    else:
        sys.exit("ratio_goals: a line of the table is not PROGRAM BENCHMARK FIGURE GOAL MARGIN: " + line)


def failed(message):
    print("ratio_goals: " + message, file=sys.stderr)
    sys.exit(3)


def row_of(rows, benchmark):
    """The run of benchmark: its name, or its name followed by its options."""
    for row in rows:
        name = row.get("run_name", row["name"])
        if name == benchmark or name.startswith(benchmark + "/"):
            return row
    return None


def figure_of(rows, goal):
    row = row_of(rows, goal.benchmark)
    if row is None:
        failed("%s reported no %s (see %s)" % (goal.program, goal.benchmark, work))
    if row.get("error_occurred"):
        failed("%s %s: %s" % (goal.program, goal.benchmark, row.get("error_message", "an error")))
    if goal.figure.startswith("time/"):
        base = row_of(rows, goal.figure[5:])
        if base is None or base.get("error_occurred") or base["real_time"] <= 0:
            failed("%s reported no time of %s" % (goal.program, goal.figure[5:]))
        # Both in the unit of their own rows.
        scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}
        return row["real_time"] * scale[row["time_unit"]] / (base["real_time"] * scale[base["time_unit"]])
    if goal.figure not in row:
        failed("%s %s has no figure %s" % (goal.program, goal.benchmark, goal.figure))
    return float(row[goal.figure])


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

print("\n%-24s %-26s %-28s %9s %9s %9s  %s" % ("program", "benchmark", "figure", "best", "goal", "line", "runs"))
bad = 0
for g in goals:
    if g.best() <= g.goal:
        verdict = "met"
    elif g.within():
        verdict = "past its goal by %.0f %%, within the margin of %g %%" % ((g.best() / g.goal - 1) * 100, g.margin)
    else:
        verdict = "FAILED: past its goal by %.0f %%, beyond the margin of %g %%" % (
            (g.best() / g.goal - 1) * 100, g.margin)
        bad += 1
    print("%-24s %-26s %-28s %9.4g %9.4g %9.4g  %s  %s" % (
        g.program, g.benchmark, g.figure, g.best(), g.goal, g.line,
        " ".join("%.4g" % v for v in g.values), verdict))
print("%d of %d figures past their line" % (bad, len(goals)) if bad else "every figure within its line")
sys.exit(1 if bad else 0)
EOF
