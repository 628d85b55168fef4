// libFuzzer target for the first-generation HID receiver's input reports (PollInput): key
// presses, handsets announcing their address, handsets registered under an id. Built like
// fuzz_archive (ZK_FUZZ=ON with clang):
//   cmake --build build-fuzz --target fuzz_first_gen_hid
//   cp -r tests/fuzz/corpus/first_gen_hid build-fuzz/corpus-first_gen_hid   # it adds what it finds to the
//   folder
//   ./build-fuzz/fuzz_first_gen_hid -max_total_time=60 build-fuzz/corpus-first_gen_hid
// The first two bytes of an input set up the lesson the bytes are played in: the session's game
// on a page made for it (or the crossword, or the buzzer) and the teacher's action
// (fuzz/GameLessonFuzz.h). At start the target checks that its own seeds reach every game the
// receiver offers. Coverage by file: tests/fuzz/coverage_by_file.sh.
// The handset tests replay tests/fuzz/corpus/first_gen_hid through the same case on every run.

#include "fuzz/FirstGenHidFuzzCase.h"
#include "fuzz/ReceiverFuzzTarget.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static char name[] = "fuzz_first_gen_hid";
    StartReceiverFuzzApplication(name);
    static const bool seedsReachTheGames =
        SeedsReachEveryGame([](int choice) { return FirstGenHidFuzzSeed(choice); },
                            [](const uint8_t* bytes, size_t length, GameLessonReach* reach) {
                                return RunFirstGenHidFuzzCase(bytes, length, reach);
                            },
                            FirstGenHidFuzzOffer());
    if (!seedsReachTheGames)
        std::abort();
    if (!RunFirstGenHidFuzzCase(data, size))
        std::abort();
    return 0;
}
