// libFuzzer target for the colour receiver's incoming packets (PollInput): registration, keys,
// texts in parts, value answers, status codes, channel and firmware reports. Built like
// fuzz_archive (ZK_FUZZ=ON with clang):
//   cmake --build build-fuzz --target fuzz_colour_receiver
//   ./build-fuzz/fuzz_colour_receiver -max_total_time=60 tests/fuzz/corpus/colour_receiver
// The handset tests replay tests/fuzz/corpus/colour_receiver through the same case on every run.

#include "fuzz/ColourReceiverFuzzCase.h"

#include <QCoreApplication>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Texts need an application object.
    static int argc = 1;
    static char name[] = "fuzz_colour_receiver";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    if (!RunColourReceiverFuzzCase(data, size))
        std::abort();
    return 0;
}
