// libFuzzer target for the Tindrel receiver's incoming bytes: the poll's packet parser (key
// packets, other packets, noise, packets cut across reads) and the start-up's reply reader. Built
// like fuzz_archive (ZK_FUZZ=ON with clang):
//   cmake --build build-fuzz --target fuzz_tindrel
//   cp -r tests/fuzz/corpus/tindrel build-fuzz/corpus-tindrel   # it adds what it finds to the folder
//   ./build-fuzz/fuzz_tindrel -max_total_time=60 build-fuzz/corpus-tindrel
// The first two bytes of an input set up the lesson the bytes are played in: the session's game
// on a page made for it (or the crossword, or the buzzer) and the teacher's action
// (fuzz/GameLessonFuzz.h). At start the target checks that its own seeds reach every game the
// receiver offers. Coverage by file: tests/fuzz/coverage_by_file.sh.
// The handset tests replay tests/fuzz/corpus/tindrel through the same case on every run.

#include "fuzz/ReceiverFuzzTarget.h"
#include "fuzz/TindrelFuzzCase.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static char name[] = "fuzz_tindrel";
    StartReceiverFuzzApplication(name);
    static const bool seedsReachTheGames =
        SeedsReachEveryGame([](int choice) { return TindrelFuzzSeed(choice); },
                            [](const uint8_t* bytes, size_t length, GameLessonReach* reach) {
                                return RunTindrelFuzzCase(bytes, length, reach);
                            },
                            TindrelFuzzOffer());
    if (!seedsReachTheGames)
        std::abort();
    if (!RunTindrelFuzzCase(data, size))
        std::abort();
    return 0;
}
