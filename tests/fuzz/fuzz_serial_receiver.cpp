// libFuzzer target for the first-generation USB-serial receiver's byte streams: keys, addresses,
// versions, interference, acknowledgements and channels, over up to six ports. Built like
// fuzz_archive (ZK_FUZZ=ON with clang):
//   cmake --build build-fuzz --target fuzz_serial_receiver
//   cp -r tests/fuzz/corpus/serial_receiver build-fuzz/corpus-serial_receiver   # it adds what it finds to
//   the folder
//   ./build-fuzz/fuzz_serial_receiver -max_total_time=60 build-fuzz/corpus-serial_receiver
// The handset tests replay tests/fuzz/corpus/serial_receiver through the same case on every run.

#include "fuzz/SerialReceiverFuzzCase.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Texts need an application object.
    static int argc = 1;
    static char name[] = "fuzz_serial_receiver";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    // A harness whose keys stop before the game fuzzes only the early returns: its own seed must
    // get a key through.
    static const bool seedReachesGame = [] {
        const QByteArray seed = SerialReceiverFuzzSeed();
        int keys = 0;
        return RunSerialReceiverFuzzCase(reinterpret_cast<const uint8_t*>(seed.constData()),
                                         size_t(seed.size()), &keys) &&
               keys > 0;
    }();
    if (!seedReachesGame) {
        std::fprintf(stderr, "the seed's key did not reach the game\n");
        std::abort();
    }
    if (!RunSerialReceiverFuzzCase(data, size))
        std::abort();
    return 0;
}
