// libFuzzer target for the colour receiver's incoming packets (PollInput): registration, keys,
// texts in parts, value answers, status codes, channel and firmware reports. Built like
// fuzz_archive (ZK_FUZZ=ON with clang):
//   cmake --build build-fuzz --target fuzz_colour_receiver
//   cp -r tests/fuzz/corpus/colour_receiver build-fuzz/corpus-colour_receiver   # it adds what it finds to
//   the folder
//   ./build-fuzz/fuzz_colour_receiver -max_total_time=60 build-fuzz/corpus-colour_receiver
// The first two bytes of an input set up the lesson the bytes are played in: the session's game
// on a page made for it (or the crossword, or the buzzer) and the teacher's action
// (fuzz/GameLessonFuzz.h). At start the target checks that its own seeds reach every game the
// receiver offers. Coverage by file: tests/fuzz/coverage_by_file.sh.
// The handset tests replay tests/fuzz/corpus/colour_receiver through the same case on every run.

#include "fuzz/ColourReceiverFuzzCase.h"
#include "fuzz/ReceiverFuzzTarget.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static char name[] = "fuzz_colour_receiver";
    StartReceiverFuzzApplication(name);
    static const bool seedsReachTheGames =
        SeedsReachEveryGame([](int choice) { return ColourReceiverFuzzSeed(choice); },
                            [](const uint8_t* bytes, size_t length, GameLessonReach* reach) {
                                return RunColourReceiverFuzzCase(bytes, length, reach);
                            },
                            ColourReceiverFuzzOffer());
    if (!seedsReachTheGames)
        std::abort();
    if (!RunColourReceiverFuzzCase(data, size))
        std::abort();
    return 0;
}
