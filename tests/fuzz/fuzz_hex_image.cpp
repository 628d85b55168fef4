// libFuzzer target for the Intel HEX reader of the firmware images. Needs clang; see the ZK_FUZZ
// option in CMakeLists.txt:
//   CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DZK_FUZZ=ON
//   cmake --build build-fuzz --target fuzz_hex_image
//   cp -r tests/fuzz/corpus/hex_image build-fuzz/corpus-hex_image   # it adds what it finds to the folder
//   ./build-fuzz/fuzz_hex_image -max_total_time=60 build-fuzz/corpus-hex_image
// The handset tests replay tests/fuzz/corpus/hex_image through the same case on every run.

#include "fuzz/HexImageFuzzCase.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!RunHexImageFuzzCase(data, size))
        std::abort();
    return 0;
}
