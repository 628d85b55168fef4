// libFuzzer target for the activity reader: tag dispatch, wizard settings, walls, tiles, drawing
// layers, media and sounds. Built like fuzz_archive (ZK_FUZZ=ON with clang):
//   cmake --build build-fuzz --target fuzz_activity
//   cp -r tests/fuzz/corpus/activity build-fuzz/corpus-activity   # it adds what it finds to the folder
//   ./build-fuzz/fuzz_activity -max_total_time=60 build-fuzz/corpus-activity
// At start it stops unless its own seed reaches the code it names (ActivityFuzzSeed: an activity the program
// writes, read and round-tripped). The document tests replay tests/fuzz/corpus/activity through the same case
// on every run.

#include "fuzz/ActivityFuzzCase.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static int argc = 1;
    static char name[] = "fuzz_activity";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    // A harness whose inputs stop at the first check fuzzes only the refusals: its own seed must
    // get through to the reader's pages and the round trip.
    static const bool seedReaches = [] {
        const QByteArray seed = ActivityFuzzSeed();
        ActivityFuzzReach reach;
        return RunActivityFuzzCase(reinterpret_cast<const uint8_t*>(seed.constData()), size_t(seed.size()),
                                   &reach) &&
               reach.read == 1 && reach.pages == 1 && reach.roundTrips == 1;
    }();
    if (!seedReaches) {
        std::fprintf(stderr, "the seed did not reach the reader's pages and the round trip\n");
        std::abort();
    }
    if (!RunActivityFuzzCase(data, size))
        std::abort();
    return 0;
}
