#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
# The build is the one CI makes on a clean clone: a unity build (batches of sources per compiler
# run) with line tables only for debug information (file and line in a backtrace), which together
# take about half the compile time of a developer's per-file build with full debug information.
set -euo pipefail
cd "$(dirname "$0")"
./setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZK_UNITY=ON \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" >/dev/null
cmake --build build
cd build
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)" "$@"
# A whole run also measures the paths whose goals are ratios to a baseline of the same run, at full
# size, and fails past a goal's margin (a few minutes on two cores).
[ $# -gt 0 ] || ../bench/ratio_goals.sh .
