// libFuzzer target for the Tindrel receiver's incoming bytes: the poll's packet parser (key
// packets, other packets, noise, packets cut across reads) and the start-up's reply reader. Built
// like fuzz_archive (ZK_FUZZ=ON with clang):
//   cmake --build build-fuzz --target fuzz_tindrel
//   ./build-fuzz/fuzz_tindrel -max_total_time=60 tests/fuzz/corpus/tindrel
// The handset tests replay tests/fuzz/corpus/tindrel through the same case on every run.

#include "fuzz/TindrelFuzzCase.h"

#include <QCoreApplication>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Texts need an application object.
    static int argc = 1;
    static char name[] = "fuzz_tindrel";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    if (!RunTindrelFuzzCase(data, size))
        std::abort();
    return 0;
}
