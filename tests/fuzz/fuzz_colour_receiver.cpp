// libFuzzer target for the colour receiver's incoming packets (PollInput): registration, keys,
// texts in parts, value answers, status codes, channel and firmware reports. Built like
// fuzz_archive (ZK_FUZZ=ON with clang):
//   cmake --build build-fuzz --target fuzz_colour_receiver
//   cp -r tests/fuzz/corpus/colour_receiver build-fuzz/corpus-colour_receiver   # it adds what it finds to
//   the folder
//   ./build-fuzz/fuzz_colour_receiver -max_total_time=60 build-fuzz/corpus-colour_receiver
// The handset tests replay tests/fuzz/corpus/colour_receiver through the same case on every run.

#include "fuzz/ColourReceiverFuzzCase.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Texts need an application object.
    static int argc = 1;
    static char name[] = "fuzz_colour_receiver";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    // A harness whose keys stop before the game fuzzes only the early returns: its own seed must
    // get a key through.
    static const bool seedReachesGame = [] {
        const QByteArray seed = ColourReceiverFuzzSeed();
        int keys = 0;
        return RunColourReceiverFuzzCase(reinterpret_cast<const uint8_t*>(seed.constData()),
                                         size_t(seed.size()), &keys) &&
               keys > 0;
    }();
    if (!seedReachesGame) {
        std::fprintf(stderr, "the seed's key did not reach the game\n");
        std::abort();
    }
    if (!RunColourReceiverFuzzCase(data, size))
        std::abort();
    return 0;
}
