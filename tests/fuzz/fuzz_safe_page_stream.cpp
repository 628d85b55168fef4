// libFuzzer target for what a page reader writes back to the program (platform/SafePageStream.h):
// records read in slices, each block handed on written into the window's document. Built like the
// other targets (ZK_FUZZ=ON with clang):
//   cmake --build build-fuzz --target fuzz_safe_page_stream
//   cp -r tests/fuzz/corpus/safe_page_stream build-fuzz/corpus-safe_page_stream
//   ./build-fuzz/fuzz_safe_page_stream -max_total_time=300 build-fuzz/corpus-safe_page_stream
// At start it stops unless its own seed reaches every kind of record (SafePageStreamFuzzSeed). The
// platform tests replay tests/fuzz/corpus/safe_page_stream through the same case on every run.

#include "fuzz/SafePageStreamFuzzCase.h"

#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The document's default font needs a GUI application: on the offscreen platform.
    static int argc = 1;
    static char name[] = "fuzz_safe_page_stream";
    static char* argv[] = {name, nullptr};
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(argc, argv);
    static const bool seedReaches = [] {
        const QByteArray seed = SafePageStreamFuzzSeed();
        int parts = 0;
        return SafePageStreamFuzzFault(reinterpret_cast<const uint8_t*>(seed.constData()),
                                       size_t(seed.size()), &parts)
                   .isEmpty() &&
               parts == 4;
    }();
    if (!seedReaches) {
        std::fprintf(stderr, "the seed did not reach every kind of record\n");
        std::abort();
    }
    const QString fault = SafePageStreamFuzzFault(data, size);
    if (!fault.isEmpty()) {
        std::fprintf(stderr, "safe page stream: %s\n", qPrintable(fault));
        std::abort();
    }
    return 0;
}
