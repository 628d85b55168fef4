// libFuzzer target for the handset font reader and the string encoding, fitting and wrapping that
// use it. Needs clang; see the ZK_FUZZ option in CMakeLists.txt:
//   CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DZK_FUZZ=ON
//   cmake --build build-fuzz --target fuzz_handset_font
//   cp -r tests/fuzz/corpus/handset_font build-fuzz/corpus-handset_font   # it adds what it finds to the
//   folder
//   ./build-fuzz/fuzz_handset_font -max_total_time=60 build-fuzz/corpus-handset_font
// The handset tests replay tests/fuzz/corpus/handset_font through the same case on every run.

#include "fuzz/HandsetFontFuzzCase.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!RunHandsetFontFuzzCase(data, size))
        std::abort();
    return 0;
}
