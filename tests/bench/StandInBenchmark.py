#!/usr/bin/env python3
"""A stand-in for a Google Benchmark program, for the tests of bench/ratio_goals.sh and
bench/side_by_side.sh: it takes the options those scripts give a benchmark and writes the JSON a
benchmark writes, with the figures a test chose.

The program is named as the benchmark it stands in for (a copy or link called bench_activity_io).
ZK_STAND_IN_SPEC names a JSON file of what each program reports, run after run (without it, the
file figures.json beside the program, as a stand-in build of a commit places it):

  {"bench_activity_io": {
     "status": 0,                       # the exit status (default 0)
     "runs": [                          # one entry a run; the last stands for every later run
       {"BM_Open/iterations:5/manual_time":
          {"real_time": 200, "time_unit": "ms", "ratio": 1.5,   # any counters; a list gives
                                                                # each repetition its own, in turn
           "error": "the activity did not open"}}]}}           # optional: reported as its error

A run writes the benchmarks its --benchmark_filter names (a regular expression searched in the
name), each --benchmark_repetitions times; every repetition's time and counters are spread by a
small, fixed step (-1 to +1 %), as a real benchmark's are, so that a rank test sees samples of a
spread. Under ZK_BENCH_SLOWER=NAME:PERCENT the benchmarks whose names begin with NAME take PERCENT
per cent longer, their "ratio" too, as a slower program's do. Each run is counted in the file
SPEC.runs (one line a run: the program and its options), which the tests read.
"""

import json
import os
import re
import sys


def main():
    program = os.path.basename(sys.argv[0])
    spec_path = os.environ.get("ZK_STAND_IN_SPEC") or os.path.join(
        os.path.dirname(os.path.abspath(sys.argv[0])), "figures.json")
    with open(spec_path) as f:
        spec = json.load(f).get(program)
    if spec is None:
        print("%s: not in the stand-in's spec" % program, file=sys.stderr)
        return 2
    options = {}
    for argument in sys.argv[1:]:
        name, _, value = argument.partition("=")
        options[name] = value
    log = spec_path + ".runs"
    with open(log, "a") as f:
        f.write(" ".join([program] + sys.argv[1:]) + "\n")
    with open(log) as f:
        run_number = sum(1 for line in f if line.split(" ", 1)[0] == program)
    runs = spec.get("runs", [{}])
    benchmarks = runs[min(run_number, len(runs)) - 1]

    wanted = re.compile(options.get("--benchmark_filter", "."))
    repetitions = int(options.get("--benchmark_repetitions", "1"))
    slower = {}
    for entry in filter(None, os.environ.get("ZK_BENCH_SLOWER", "").split(",")):
        prefix, _, percent = entry.rpartition(":")
        slower[prefix] = float(percent)

    rows = []
    for name, figures in benchmarks.items():
        if not wanted.search(name):
            continue
        factor = 1.0
        for prefix, percent in slower.items():
            if name.startswith(prefix):
                factor = 1 + percent / 100
        for repetition in range(repetitions):
            spread = 1 + 0.01 * ((repetition * 7 + run_number * 3) % 5 - 2) / 2
            row = {"name": name, "run_name": name, "run_type": "iteration", "repetitions": repetitions,
                   "repetition_index": repetition, "threads": 1, "iterations": 1,
                   "time_unit": figures.get("time_unit", "ms")}
            if "error" in figures:
                row.update(error_occurred=True, error_message=figures["error"], real_time=0, cpu_time=0)
            for key, value in figures.items():
                if key in ("time_unit", "error"):
                    continue
                if isinstance(value, list):
                    value = value[repetition % len(value)]
                if key == "real_time" or key == "ratio":
                    value = value * factor
                row[key] = value * spread if isinstance(value, (int, float)) else value
            row.setdefault("cpu_time", row.get("real_time", 0))
            rows.append(row)
            print("%-50s %10.3f %s" % (name, row.get("real_time", 0), row["time_unit"]))
    for line in spec.get("print", []):
        print(line)
    out = options.get("--benchmark_out")
    if out:
        with open(out, "w") as f:
            json.dump({"context": {"executable": sys.argv[0]}, "benchmarks": rows}, f, indent=1)
    return int(spec.get("status", 0))


if __name__ == "__main__":
    sys.exit(main())
