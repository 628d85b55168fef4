// libFuzzer target for the zip reader and the archive primitives. Needs clang; see the ZK_FUZZ
// option in CMakeLists.txt:
//   CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DZK_FUZZ=ON
//   cmake --build build-fuzz --target fuzz_archive
//   cp -r tests/fuzz/corpus/archive build-fuzz/corpus-archive   # it adds what it finds to the folder
//   ./build-fuzz/fuzz_archive -max_total_time=60 build-fuzz/corpus-archive
// At start it stops unless its own seed reaches the code it names (ArchiveFuzzSeed: a container the program
// packs, unpacked and its entry read as primitives). The document tests replay tests/fuzz/corpus/archive
// through the same case on every run.

#include "fuzz/ArchiveFuzzCase.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A harness whose inputs stop at the first check fuzzes only the refusals: its own seed must
    // get through to the unpacked entry's primitives.
    static const bool seedReaches = [] {
        const QByteArray seed = ArchiveFuzzSeed();
        ArchiveFuzzReach reach;
        return RunArchiveFuzzCase(reinterpret_cast<const uint8_t*>(seed.constData()), size_t(seed.size()),
                                  &reach) &&
               reach.unpacked == 1 && reach.entrySteps == archive_fuzz::kOpCount;
    }();
    if (!seedReaches) {
        std::fprintf(stderr, "the seed did not reach the unpacked entry's primitives\n");
        std::abort();
    }
    if (!RunArchiveFuzzCase(data, size))
        std::abort();
    return 0;
}
