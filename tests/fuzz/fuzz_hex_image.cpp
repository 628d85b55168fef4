// libFuzzer target for the Intel HEX reader of the firmware images. Needs clang; see the ZK_FUZZ
// option in CMakeLists.txt:
//   CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DZK_FUZZ=ON
//   cmake --build build-fuzz --target fuzz_hex_image
//   cp -r tests/fuzz/corpus/hex_image build-fuzz/corpus-hex_image   # it adds what it finds to the folder
//   ./build-fuzz/fuzz_hex_image -max_total_time=60 build-fuzz/corpus-hex_image
// At start it stops unless its own seed reaches the code it names (HexImageFuzzSeed: an image the reader
// accepts). The handset tests replay tests/fuzz/corpus/hex_image through the same case on every run.

#include "fuzz/HexImageFuzzCase.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A harness whose inputs stop at the first check fuzzes only the refusals: its own seed must
    // get through to an accepted image.
    static const bool seedReaches = [] {
        const QByteArray seed = HexImageFuzzSeed();
        HexImageFuzzReach reach;
        return RunHexImageFuzzCase(reinterpret_cast<const uint8_t*>(seed.constData()), size_t(seed.size()),
                                   &reach) &&
               reach.accepted == 1;
    }();
    if (!seedReaches) {
        std::fprintf(stderr, "the seed did not reach an accepted image\n");
        std::abort();
    }
    if (!RunHexImageFuzzCase(data, size))
        std::abort();
    return 0;
}
