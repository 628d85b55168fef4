// libFuzzer target for the Tindrel receiver's incoming bytes: the poll's packet parser (key
// packets, other packets, noise, packets cut across reads) and the start-up's reply reader. Built
// like fuzz_archive (ZK_FUZZ=ON with clang):
//   cmake --build build-fuzz --target fuzz_tindrel
//   cp -r tests/fuzz/corpus/tindrel build-fuzz/corpus-tindrel   # it adds what it finds to the folder
//   ./build-fuzz/fuzz_tindrel -max_total_time=60 build-fuzz/corpus-tindrel
// The handset tests replay tests/fuzz/corpus/tindrel through the same case on every run.

#include "fuzz/TindrelFuzzCase.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Texts need an application object.
    static int argc = 1;
    static char name[] = "fuzz_tindrel";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    // A harness whose keys stop before the game fuzzes only the early returns: its own seed must
    // get a key through.
    static const bool seedReachesGame = [] {
        const QByteArray seed = TindrelFuzzSeed();
        int keys = 0;
        return RunTindrelFuzzCase(reinterpret_cast<const uint8_t*>(seed.constData()), size_t(seed.size()),
                                  &keys) &&
               keys > 0;
    }();
    if (!seedReachesGame) {
        std::fprintf(stderr, "the seed's key did not reach the game\n");
        std::abort();
    }
    if (!RunTindrelFuzzCase(data, size))
        std::abort();
    return 0;
}
