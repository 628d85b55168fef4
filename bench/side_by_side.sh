#!/usr/bin/env bash
# Runs one benchmark as built from two commits, in turns, and prints how each figure of the second
# compares with the first through Google Benchmark's own comparison tool (compare.py).
#
#   bench/side_by_side.sh [options] BASE NEW [-- benchmark options]
#
#   BASE, NEW      commits (anything git names: main, a hash, HEAD), or build folders already
#                  configured (a folder holding build.ninja is built and used as it is)
#   -b NAME        the benchmark program (default bench_activity_io)
#   -r N           rounds (default 3); each round runs both builds once, the first of them in
#                  turn, so that a slower moment of the machine meets both alike
#   -c CPUS        hold both runs to these processors (taskset -c), e.g. 2,3
#   -w DIR         where the two source trees and builds are kept (default build-side-by-side);
#                  a later call for the same commits builds only what changed
#
# Options after "--" go to the benchmark program, e.g. --benchmark_filter=BM_OpenActivity.
# The times compared are those the benchmark reports (a manual time where it keeps one); each
# line gives the change from BASE to NEW ("-0.50" is half the time) and, with enough rounds, the
# Mann-Whitney U test's p-value of the difference. The programs' own lines, with their ratios to
# the baselines they measure, are kept in DIR/runs/.
set -euo pipefail

benchmark=bench_activity_io
rounds=3
cpus=
work=build-side-by-side
while getopts "b:r:c:w:h" option; do
  case $option in
  b) benchmark=$OPTARG ;;
  r) rounds=$OPTARG ;;
  c) cpus=$OPTARG ;;
  w) work=$OPTARG ;;
  *)
    sed -n '2,20p' "$0"
    exit 2
    ;;
  esac
done
shift $((OPTIND - 1))
if [ $# -lt 2 ]; then
  sed -n '2,20p' "$0"
  exit 2
fi
base=$1
new=$2
shift 2
[ "${1:-}" = "--" ] && shift
options=("$@")

repo=$(git rev-parse --show-toplevel)
compare=/usr/share/benchmark/compare.py
if [ ! -f "$compare" ]; then
  echo "cannot run: $compare is missing (Debian's libbenchmark-tools ships it)" >&2
  exit 1
fi
# compare.py needs SciPy; the system's Python has it from python3-scipy.
python=/usr/bin/python3
if ! "$python" -c "import scipy" 2>/dev/null; then
  echo "cannot run: $python has no SciPy (Debian's python3-scipy)" >&2
  exit 1
fi

mkdir -p "$work/runs"
work=$(cd "$work" && pwd)

# The commit's own tree and build; prints the program's path.
build() {
  local commit sha tree out
  commit=$1
  if [ -f "$commit/build.ninja" ]; then
    cmake --build "$commit" -j"${BUILD_JOBS:-4}" --target "$benchmark" >&2
    echo "$(cd "$commit" && pwd)/$benchmark"
    return
  fi
  sha=$(git -C "$repo" rev-parse --short=10 "$commit^{commit}")
  tree=$work/src-$sha
  out=$work/build-$sha
  if [ ! -d "$tree" ]; then
    git -C "$repo" worktree add --detach "$tree" "$sha" >&2
  fi
  if [ ! -f "$out/build.ninja" ]; then
    cmake -S "$tree" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZK_UNITY=ON \
      "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" >&2
  fi
  cmake --build "$out" -j"${BUILD_JOBS:-4}" --target "$benchmark" >&2
  echo "$out/$benchmark"
}

# One run of a program, its figures written as JSON to $2.
run() {
  local program=$1 json=$2
  local pin=()
  [ -n "$cpus" ] && pin=(taskset -c "$cpus")
  (cd "$(dirname "$program")" &&
    "${pin[@]}" "$program" --benchmark_out="$json" --benchmark_out_format=json "${options[@]}" \
      >>"${json%.json}.txt" 2>&1) || {
    echo "the run of $program failed: see ${json%.json}.txt" >&2
    exit 1
  }
}

first=$(build "$base")
second=$(build "$new")
stamp=$(date +%Y%m%d-%H%M%S)
for ((round = 1; round <= rounds; ++round)); do
  a=$work/runs/$stamp-base-$round.json
  b=$work/runs/$stamp-new-$round.json
  echo "round $round of $rounds" >&2
  if ((round % 2)); then
    run "$first" "$a"
    run "$second" "$b"
  else
    run "$second" "$b"
    run "$first" "$a"
  fi
done

# Every round's figures of one build as one file, each round one more repetition for compare.py.
merge() {
  "$python" - "$@" <<'EOF'
import json, sys
out, inputs = sys.argv[1], sys.argv[2:]
merged = None
for name in inputs:
    with open(name) as f:
        data = json.load(f)
    if merged is None:
        # A copy: emptying the first file's own list would drop its round.
        merged = dict(data, benchmarks=[])
    merged["benchmarks"] += [b for b in data["benchmarks"] if b.get("run_type", "iteration") == "iteration"]
with open(out, "w") as f:
    json.dump(merged, f, indent=1)
EOF
}
merge "$work/runs/$stamp-base.json" "$work/runs/$stamp-base-"*.json
merge "$work/runs/$stamp-new.json" "$work/runs/$stamp-new-"*.json
echo "$benchmark: $base (base) against $new (new), $rounds rounds"
"$python" "$compare" benchmarks "$work/runs/$stamp-base.json" "$work/runs/$stamp-new.json"
