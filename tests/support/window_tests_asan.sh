#!/usr/bin/env bash
# Builds the window tests (test_ui, test_app, test_overlay) with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs their tests in batches, one ctest entry a test, so that a
# long run can be split over several sittings and goes on where it stopped (docs/TESTING.md).
#
#   tests/support/window_tests_asan.sh [-j JOBS] [-n BATCHES] [-b BATCH] [-q] [BUILD_DIR]
#
#   BUILD_DIR   the sanitizers' build folder (default build-asan, beside the sources), configured
#               here when it holds no build yet, unity-built as ./test.sh builds
#   -j JOBS     build jobs and tests run side by side (default: the processors it may use, nproc)
#   -n BATCHES  how many batches the tests are cut into (default 8)
#   -b BATCH    run only that batch (1 to BATCHES); without it, every batch not yet passed
#   -q          run test_app's tests once more with the allocator's quarantine off
#               (quarantine_size_mb=0), where a freed widget still in use crashes at once
#
# A batch that passed is noted in BUILD_DIR/window-tests-asan/ and left out of the next call; a
# batch that failed is run again. The time of each batch and of the build is printed and kept
# there too. Exit status: 0 when every batch asked for passed, 1 when one failed, 2 on a wrong
# call, 3 when the build failed.
set -euo pipefail

usage() {
  awk 'NR > 1 && /^#/ { print; next } NR > 1 { exit }' "$0" >&2
  exit 2
}

jobs=$(nproc)
batches=8
only=
quarantine_off=
while getopts "j:n:b:qh" option; do
  case $option in
  j) jobs=$OPTARG ;;
  n) batches=$OPTARG ;;
  b) only=$OPTARG ;;
  q) quarantine_off=1 ;;
  *) usage ;;
  esac
done
shift $((OPTIND - 1))
[ $# -le 1 ] || usage
[[ $jobs =~ ^[1-9][0-9]*$ && $batches =~ ^[1-9][0-9]*$ ]] || usage
[ -z "$only" ] || { [[ $only =~ ^[1-9][0-9]*$ ]] && [ "$only" -le "$batches" ]; } || usage

source_dir=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$source_dir/build-asan}
notes=$build/window-tests-asan
mkdir -p "$notes"

elapsed() { echo $(($(date +%s) - $1)); }

if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$source_dir" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZK_UNITY=ON \
    -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-omit-frame-pointer" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
fi
started=$(date +%s)
if ! cmake --build "$build" -j"$jobs" --target test_ui test_app test_overlay zephkora; then
  echo "window_tests_asan: the build failed" >&2
  exit 3
fi
echo "build: $(elapsed "$started") s" | tee -a "$notes/times.txt"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export LSAN_OPTIONS=suppressions=$source_dir/tests/support/lsan.supp
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# Every test of the three programs, in ctest's numbering, cut into batches of about equal count.
cd "$build"
mapfile -t numbers < <(ctest -N -L '^(ui|app|overlay)$' | sed -n 's/^ *Test *#\([0-9]*\): .*/\1/p')
[ ${#numbers[@]} -gt 0 ] || {
  echo "window_tests_asan: ctest lists no window test in $build" >&2
  exit 3
}
size=$(((${#numbers[@]} + batches - 1) / batches))
status=0
for ((batch = 1; batch <= batches; ++batch)); do
  [ -z "$only" ] || [ "$batch" -eq "$only" ] || continue
  if [ -z "$only" ] && [ -f "$notes/batch-$batch.passed" ]; then
    continue
  fi
  part=("${numbers[@]:$(((batch - 1) * size)):$size}")
  [ ${#part[@]} -gt 0 ] || continue
  list=$(
    IFS=,
    echo "${part[*]}"
  )
  started=$(date +%s)
  if ctest -I "0,0,0,$list" -j"$jobs" --output-on-failure >"$notes/batch-$batch.log" 2>&1; then
    touch "$notes/batch-$batch.passed"
    result=passed
  else
    rm -f "$notes/batch-$batch.passed"
    result=FAILED
    status=1
  fi
  echo "batch $batch of $batches (${#part[@]} tests): $result in $(elapsed "$started") s" | tee -a "$notes/times.txt"
  [ "$result" = passed ] || tail -30 "$notes/batch-$batch.log"
done

if [ -n "$quarantine_off" ]; then
  started=$(date +%s)
  if ASAN_OPTIONS=detect_leaks=0:quarantine_size_mb=0 ctest -L '^app$' -j"$jobs" --output-on-failure \
    >"$notes/app-without-quarantine.log" 2>&1; then
    result=passed
  else
    result=FAILED
    status=1
  fi
  echo "test_app without quarantine: $result in $(elapsed "$started") s" | tee -a "$notes/times.txt"
fi
exit $status
