// libFuzzer target for the first-generation USB-serial receiver's byte streams: keys, addresses,
// versions, interference, acknowledgements and channels, over up to six ports. Built like
// fuzz_archive (ZK_FUZZ=ON with clang):
//   cmake --build build-fuzz --target fuzz_serial_receiver
//   ./build-fuzz/fuzz_serial_receiver -max_total_time=60 tests/fuzz/corpus/serial_receiver
// The handset tests replay tests/fuzz/corpus/serial_receiver through the same case on every run.

#include "fuzz/SerialReceiverFuzzCase.h"

#include <QCoreApplication>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Texts need an application object.
    static int argc = 1;
    static char name[] = "fuzz_serial_receiver";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    if (!RunSerialReceiverFuzzCase(data, size))
        std::abort();
    return 0;
}
