// libFuzzer target for the first-generation HID receiver's input reports (PollInput): key
// presses, handsets announcing their address, handsets registered under an id. Built like
// fuzz_archive (ZK_FUZZ=ON with clang):
//   cmake --build build-fuzz --target fuzz_first_gen_hid
//   cp -r tests/fuzz/corpus/first_gen_hid build-fuzz/corpus-first_gen_hid   # it adds what it finds to the
//   folder
//   ./build-fuzz/fuzz_first_gen_hid -max_total_time=60 build-fuzz/corpus-first_gen_hid
// The handset tests replay tests/fuzz/corpus/first_gen_hid through the same case on every run.

#include "fuzz/FirstGenHidFuzzCase.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Texts need an application object.
    static int argc = 1;
    static char name[] = "fuzz_first_gen_hid";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    // A harness whose keys stop before the game fuzzes only the early returns: its own seed must
    // get a key through.
    static const bool seedReachesGame = [] {
        const QByteArray seed = FirstGenHidFuzzSeed();
        int keys = 0;
        return RunFirstGenHidFuzzCase(reinterpret_cast<const uint8_t*>(seed.constData()), size_t(seed.size()),
                                      &keys) &&
               keys > 0;
    }();
    if (!seedReachesGame) {
        std::fprintf(stderr, "the seed's key did not reach the game\n");
        std::abort();
    }
    if (!RunFirstGenHidFuzzCase(data, size))
        std::abort();
    return 0;
}
