// libFuzzer target for the readers of the older activity layouts (010, 009 with its twin tag, and
// 008): their settings records, pages of cells, media and sounds, and the conversion of the pages
// into walls of today. Built like fuzz_activity (ZK_FUZZ=ON with clang):
//   cmake --build build-fuzz --target fuzz_old_activity
//   cp -r tests/fuzz/corpus/old_activity build-fuzz/corpus-old_activity   # it adds what it finds to the
//   folder
//   ./build-fuzz/fuzz_old_activity -max_total_time=300 build-fuzz/corpus-old_activity
// At start it stops unless its own seed reaches the code it names (OldActivityFuzzSeed: an activity of the
// 008 layout, read, converted and round-tripped). The first byte of an input chooses the layout. The document
// tests replay tests/fuzz/corpus/old_activity through the same case on every run.

#include "fuzz/OldActivityFuzzCase.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static int argc = 1;
    static char name[] = "fuzz_old_activity";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    // A harness whose inputs stop at the first check fuzzes only the refusals: its own seed must
    // get through to the older reader's page and its conversion.
    static const bool seedReaches = [] {
        const QByteArray seed = OldActivityFuzzSeed();
        ActivityFuzzReach reach;
        return RunOldActivityFuzzCase(reinterpret_cast<const uint8_t*>(seed.constData()), size_t(seed.size()),
                                      &reach) &&
               reach.read == 1 && reach.pages == 1 && reach.roundTrips == 1;
    }();
    if (!seedReaches) {
        std::fprintf(stderr, "the seed did not reach the older reader's page and its conversion\n");
        std::abort();
    }
    if (!RunOldActivityFuzzCase(data, size))
        std::abort();
    return 0;
}
