#!/usr/bin/env bash
# Runs one benchmark as built from two commits, in turns, and says of each figure of the second
# whether it is slower, faster or unchanged beside the first.
#
#   bench/side_by_side.sh [options] BASE NEW [-- benchmark options]
#
#   BASE, NEW      commits (anything git names: main, a hash, HEAD), or build folders already
#                  configured (a folder holding build.ninja is built and used as it is)
#   -b NAME        the benchmark program (default bench_activity_io)
#   -r N           rounds (default 3); each round runs both programs once, the first of them in
#                  turn, so that a slower moment of the machine meets both alike
#   -n N           repetitions of each benchmark in a run (default 4, --benchmark_repetitions);
#                  rounds times repetitions are the samples of each side (12 by default)
#   -t PERCENT     the change beyond which a figure is slower or faster (default 10)
#   -c CPUS        hold both runs to these processors (taskset -c), e.g. 2,3
#   -e NAME=VALUE  set in the environment of NEW's runs only, e.g. ZK_BENCH_SLOWER=BM_OpenActivity:20
#                  plants a 20 % slower open (bench/BenchSupport.h) to see it reported
#   -w DIR         where the two source trees and builds are kept (default build-side-by-side):
#                  DIR/SHA and DIR/SHA/build; a later call for the same commits builds only what
#                  changed, and the compiler cache gives what another build of the sources made
#   -j N           build jobs (default: the processors this script may run on, nproc)
#
# Options after "--" go to the benchmark program, e.g. --benchmark_filter=BM_SaveActivity. Without
# them, bench_activity_io runs its open (--benchmark_filter=^BM_OpenActivity/), whose rounds take
# about 7 minutes with the defaults on two busy processors (docs/PERFORMANCE.md); its other
# benchmarks take seconds a repetition there (the save 10 s).
#
# A benchmark is paired with its namesake by its name without how long it asks to run, in
# iterations or in time (BM_SaveActivity/iterations:5 with BM_SaveActivity/iterations:8, and with
# BM_SaveActivity/min_time:1.000): a time is one iteration's.
# The figures of a benchmark are its time and the ratios it reports to a baseline measured in the
# same run (its counters "ratio", "cpu_ratio", "copy_ratio" and "x_..."). Each figure's samples
# (one a repetition, from every round) are compared by their medians and by the Mann-Whitney U
# test: a figure moved when its median moved by more than the threshold and the test gives
# p < 0.05. A benchmark is slower (or faster) when its time moved so; where it reports "ratio" (a
# baseline timed beside each run of the measured section: the activity's open and save, the wall's
# drawings), when that ratio moved so and its time went the same way. The load of the moment
# moves the times of two programs run in turns unevenly, and a baseline that happened to run
# slower moves the ratio alone; a slower program moves both. The other ratios (the ratio step's
# judged figures among them) are shown. The last lines say so, one a benchmark, after Google
# Benchmark's own comparison (compare.py) of the times.
#
# Exit status: 0 when no benchmark is slower, 1 when one is, 2 on a wrong call, 3 when a build or
# a run failed or a benchmark reported an error (nothing is compared then).
set -euo pipefail

usage() {
  awk 'NR > 1 && /^#/ { print; next } NR > 1 { exit }' "$0" >&2
  exit 2
}

benchmark=bench_activity_io
rounds=3
repetitions=4
threshold=10
cpus=
work=build-side-by-side
jobs=$(nproc)
new_environment=()
while getopts "b:r:n:t:c:e:w:j:h" option; do
  case $option in
  b) benchmark=$OPTARG ;;
  r) rounds=$OPTARG ;;
  n) repetitions=$OPTARG ;;
  t) threshold=$OPTARG ;;
  c) cpus=$OPTARG ;;
  e)
    [[ $OPTARG == *=* ]] || usage
    new_environment+=("$OPTARG")
    ;;
  w) work=$OPTARG ;;
  j) jobs=$OPTARG ;;
  *) usage ;;
  esac
done
shift $((OPTIND - 1))
[ $# -ge 2 ] || usage
[[ $rounds =~ ^[1-9][0-9]*$ && $repetitions =~ ^[1-9][0-9]*$ && $threshold =~ ^[0-9]+([.][0-9]+)?$ &&
  $jobs =~ ^[1-9][0-9]*$ ]] ||
  usage
base=$1
new=$2
shift 2
[ "${1:-}" = "--" ] && shift
options=("$@")
if [ ${#options[@]} -eq 0 ] && [ "$benchmark" = bench_activity_io ]; then
  options=(--benchmark_filter='^BM_OpenActivity/')
fi

fail() {
  echo "side_by_side: $*" >&2
  exit 3
}

repo=$(git rev-parse --show-toplevel)
compare=/usr/share/benchmark/compare.py
[ -f "$compare" ] || fail "cannot run: $compare is missing (Debian's libbenchmark-tools ships it)"
# compare.py and the U test need SciPy; the system's Python has it from python3-scipy.
python=/usr/bin/python3
"$python" -c "import scipy" 2>/dev/null || fail "cannot run: $python has no SciPy (Debian's python3-scipy)"

mkdir -p "$work/runs"
work=$(cd "$work" && pwd)

# The commit's own tree and build; prints the program's path. Every step says when it failed:
# the callers stop then, rather than run a program an earlier build left behind. A commit's tree is
# WORK/SHA and its build WORK/SHA/build, laid out as a checkout and its build folder are (./test.sh
# builds in build/ beside the sources): the compiler cache names a source relative to the build
# folder, so a source the two commits share, or that a checkout's own build compiled, is taken
# from the cache rather than compiled again.
build() {
  local commit=$1 sha tree out
  if [ -f "$commit/build.ninja" ]; then
    cmake --build "$commit" -j"$jobs" --target "$benchmark" >&2 || return 1
    echo "$(cd "$commit" && pwd)/$benchmark"
    return 0
  fi
  sha=$(git -C "$repo" rev-parse --short=10 "$commit^{commit}") || return 1
  tree=$work/$sha
  out=$tree/build
  if [ ! -d "$tree" ]; then
    git -C "$repo" worktree add --detach "$tree" "$sha" >&2 || return 1
  fi
  if [ ! -f "$out/build.ninja" ]; then
    cmake -S "$tree" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZK_UNITY=ON \
      "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" >&2 || return 1
  fi
  cmake --build "$out" -j"$jobs" --target "$benchmark" >&2 || return 1
  echo "$out/$benchmark"
}

# One run of a program, its figures written as JSON to $2; $3... are NAME=VALUE for its environment.
run() {
  local program=$1 json=$2
  shift 2
  local pin=()
  [ -n "$cpus" ] && pin=(taskset -c "$cpus")
  (cd "$(dirname "$program")" &&
    env "$@" "${pin[@]}" "$program" --benchmark_repetitions="$repetitions" \
      --benchmark_out="$json" --benchmark_out_format=json "${options[@]}" \
      >>"${json%.json}.txt" 2>&1) || fail "the run of $program failed: see ${json%.json}.txt"
}

first=$(build "$base") || fail "the build of $base failed: nothing was compared"
second=$(build "$new") || fail "the build of $new failed: nothing was compared"
[ -x "$first" ] || fail "the build of $base made no $benchmark"
[ -x "$second" ] || fail "the build of $new made no $benchmark"
stamp=$(date +%Y%m%d-%H%M%S)
for ((round = 1; round <= rounds; ++round)); do
  a=$work/runs/$stamp-base-$round.json
  b=$work/runs/$stamp-new-$round.json
  echo "round $round of $rounds" >&2
  if ((round % 2)); then
    run "$first" "$a"
    run "$second" "$b" "${new_environment[@]}"
  else
    run "$second" "$b" "${new_environment[@]}"
    run "$first" "$a"
  fi
done

# Every round's figures of one build as one file, each repetition of each round one sample for
# compare.py; a benchmark that reported an error stops the comparison. A benchmark is named without
# how long it asks to run ("BM_SaveActivity/iterations:5/manual_time" is BM_SaveActivity/manual_time,
# the length kept as "asked_iterations": 5; min_time and min_warmup_time alike): its time is one
# iteration's whatever their number, so a commit that changes the length is compared with the one
# before.
merge() {
  "$python" - "$@" <<'EOF'
import json, re, sys
out, inputs = sys.argv[1], sys.argv[2:]
LENGTH = re.compile(r"/(iterations|min_time|min_warmup_time):([0-9.]+s?)")
merged = None
for name in inputs:
    with open(name) as f:
        data = json.load(f)
    for b in data["benchmarks"]:
        if b.get("error_occurred"):
            sys.exit("%s: %s reported an error: %s" % (name, b["name"], b.get("error_message", "")))
        for option, value in LENGTH.findall(b.get("run_name", b["name"])):
            b["asked_" + option] = value
        for key in ("name", "run_name"):
            if key in b:
                b[key] = LENGTH.sub("", b[key])
    if merged is None:
        # A copy: emptying the first file's own list would drop its round.
        merged = dict(data, benchmarks=[])
    merged["benchmarks"] += [b for b in data["benchmarks"] if b.get("run_type", "iteration") == "iteration"]
with open(out, "w") as f:
    json.dump(merged, f, indent=1)
EOF
}
merge "$work/runs/$stamp-base.json" "$work/runs/$stamp-base-"[0-9]*.json || fail "nothing was compared"
merge "$work/runs/$stamp-new.json" "$work/runs/$stamp-new-"[0-9]*.json || fail "nothing was compared"

samples=$((rounds * repetitions))
echo "$benchmark: $base (base) against $new (new), $rounds rounds of $repetitions repetitions" \
  "($samples samples a side)${new_environment[*]:+, NEW run with ${new_environment[*]}}"
"$python" "$compare" benchmarks "$work/runs/$stamp-base.json" "$work/runs/$stamp-new.json"

# One verdict line a benchmark; the status says whether any is slower.
"$python" - "$work/runs/$stamp-base.json" "$work/runs/$stamp-new.json" "$threshold" <<'EOF'
import json, statistics, sys
from scipy.stats import mannwhitneyu

base_file, new_file, threshold = sys.argv[1], sys.argv[2], float(sys.argv[3]) / 100
ALPHA = 0.05
# The ratio to a baseline timed beside each run of the measured section (the other ratios are
# shown only).
JUDGED_RATIO = "ratio"


def is_ratio(counter):
    return counter in (JUDGED_RATIO, "cpu_ratio", "copy_ratio") or counter.startswith("x_")


units = {}
LENGTHS = ("iterations", "min_time", "min_warmup_time")
asked = {}  # (the file, a benchmark, iterations or a minimum time): what it asked for


def figures(path):
    """Each benchmark's figures, each with its samples, in the order the benchmarks ran."""
    with open(path) as f:
        runs = json.load(f)["benchmarks"]
    found = {}
    for run in runs:
        name = run.get("run_name", run["name"])
        figures = found.setdefault(name, {})
        figures.setdefault("time", []).append(run["real_time"])
        units[name] = run["time_unit"]
        for option in LENGTHS:
            if "asked_" + option in run:
                asked[path, name, option] = run["asked_" + option]
        for counter, value in run.items():
            if is_ratio(counter) and isinstance(value, (int, float)):
                figures.setdefault(counter, []).append(value)
    return found


def compare(figure, before, after, unit=""):
    """The figure's change of the median and U test's p, whether it moved (+1 slower, -1 faster,
    0) and which way its median went (+1, -1 or 0)."""
    m0, m1 = statistics.median(before), statistics.median(after)
    change = m1 / m0 - 1 if m0 > 0 else 0.0
    p = mannwhitneyu(before, after, alternative="two-sided").pvalue
    way = (change > 0) - (change < 0)
    moved = way if p < ALPHA and abs(change) > threshold else 0
    return "%s %+.1f %% p = %.4f (%.4g -> %.4g%s)" % (figure, change * 100, p, m0, m1, unit), moved, way


base, new = figures(base_file), figures(new_file)
slower = 0
print("\nVerdicts, base -> new. A figure moved when its median moved by more than %g %% with p < %g."
      % (threshold * 100, ALPHA))
print("Judged: the ratio to the baseline timed beside each run where a benchmark reports one, its")
print("time going the same way; else the time. Other ratios are shown.")
for name, before in base.items():
    after = new.get(name)
    if not after:
        print("%-44s only in base" % name)
        continue
    parts, moves, ways = [], {}, {}
    for figure in ["time", JUDGED_RATIO] + sorted(f for f in before if f not in ("time", JUDGED_RATIO)):
        if figure not in before or figure not in after:
            continue
        unit = " " + units[name] if figure == "time" else ""
        text, moves[figure], ways[figure] = compare(figure, before[figure], after[figure], unit)
        parts.append(text if figure in ("time", JUDGED_RATIO) else text + " shown")
    # A slower program takes longer and its ratio grows; a baseline that happened to run slower
    # or faster moves the ratio alone, and the load of the moment moves the time alone.
    moved = moves["time"]
    if JUDGED_RATIO in moves:
        moved = moves[JUDGED_RATIO] if moves[JUDGED_RATIO] == ways["time"] else 0
    verdict = {1: "SLOWER", -1: "faster", 0: "unchanged"}[moved]
    slower += moved > 0
    for option in LENGTHS:
        lengths = (asked.get((base_file, name, option), "-"), asked.get((new_file, name, option), "-"))
        if lengths[0] != lengths[1]:
            parts.append("%s %s -> %s" % ((option,) + lengths))
    print("%-44s %-9s %s; %d and %d samples" % (name, verdict, "; ".join(parts), len(before["time"]),
                                                 len(after["time"])))
for name in new:
    if name not in base:
        print("%-44s only in new" % name)
if slower:
    print("%d benchmark%s slower" % (slower, "" if slower == 1 else "s"))
sys.exit(1 if slower else 0)
EOF
