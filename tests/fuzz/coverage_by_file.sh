#!/bin/sh
# Prints a fuzz target's coverage of the program's sources, file by file: the edges its corpus
# reaches out of the edges of the functions in that file, from libFuzzer's own report
# (-print_coverage=1, which needs llvm-symbolizer on the PATH). The corpus only runs: nothing is
# added to it.
#
#   tests/fuzz/coverage_by_file.sh TARGET CORPUS [PATTERN]
#   e.g. tests/fuzz/coverage_by_file.sh build-fuzz/fuzz_tindrel build-fuzz/corpus-tindrel 'games/|Keys.cpp'
#
# PATTERN (an extended regular expression) keeps only the files whose path matches it. Paths are
# taken from the top of the sources the target was built from (games/Games.cpp), as libFuzzer
# reports them absolute.
set -eu
if [ $# -lt 2 ]; then
    echo "usage: $0 TARGET CORPUS [PATTERN]" >&2
    exit 2
fi
target=$1
corpus=$2
pattern=${3:-.}
# The sources the target was built from, as its build folder names them; else this checkout.
sources=$(sed -n 's/^Zephkora_SOURCE_DIR:STATIC=//p' "$(dirname "$target")/CMakeCache.txt" 2>/dev/null || true)
[ -n "$sources" ] || sources=$(cd "$(dirname "$0")/../.." && pwd)
"$target" -runs=0 -print_coverage=1 "$corpus" 2>&1 |
    awk -v pattern="$pattern" -v sources="${sources%/}/" '
        /^(UN)?COVERED_FUNC: / {
            split($5, edges, "/")
            location = $NF
            sub(/:[0-9]+$/, "", location)
            if (index(location, sources) == 1)
                location = substr(location, length(sources) + 1)
            sub(/^.*\/\.\.\//, "", location)
            if (location !~ pattern)
                next
            covered[location] += edges[1]
            total[location] += edges[2]
        }
        END {
            for (file in total) {
                share = total[file] ? 100 * covered[file] / total[file] : 0
                printf "%6d / %6d  %5.1f%%  %s\n", covered[file], total[file], share, file | "sort -k5"
                all_covered += covered[file]
                all_total += total[file]
            }
            close("sort -k5")
            if (all_total)
                printf "%6d / %6d  %5.1f%%  (the files above)\n", all_covered, all_total,
                       100 * all_covered / all_total
        }'
