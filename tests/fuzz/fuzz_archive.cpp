// libFuzzer target for the zip reader and the archive primitives. Needs clang; see the ZK_FUZZ
// option in CMakeLists.txt:
//   CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DZK_FUZZ=ON
//   cmake --build build-fuzz --target fuzz_archive
//   cp -r tests/fuzz/corpus/archive build-fuzz/corpus-archive   # it adds what it finds to the folder
//   ./build-fuzz/fuzz_archive -max_total_time=60 build-fuzz/corpus-archive
// The document tests replay tests/fuzz/corpus/archive through the same case on every run.

#include "fuzz/ArchiveFuzzCase.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!RunArchiveFuzzCase(data, size))
        std::abort();
    return 0;
}
