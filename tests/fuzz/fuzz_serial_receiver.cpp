// libFuzzer target for the first-generation USB-serial receiver's byte streams: keys, addresses,
// versions, interference, acknowledgements and channels, over up to six ports. Built like
// fuzz_archive (ZK_FUZZ=ON with clang):
//   cmake --build build-fuzz --target fuzz_serial_receiver
//   cp -r tests/fuzz/corpus/serial_receiver build-fuzz/corpus-serial_receiver   # it adds what it finds to
//   the folder
//   ./build-fuzz/fuzz_serial_receiver -max_total_time=60 build-fuzz/corpus-serial_receiver
// The first two bytes of an input set up the lesson the bytes are played in: the session's game
// on a page made for it (or the crossword, or the buzzer) and the teacher's action
// (fuzz/GameLessonFuzz.h). At start the target checks that its own seeds reach every game the
// receiver offers. Coverage by file: tests/fuzz/coverage_by_file.sh.
// The handset tests replay tests/fuzz/corpus/serial_receiver through the same case on every run.

#include "fuzz/ReceiverFuzzTarget.h"
#include "fuzz/SerialReceiverFuzzCase.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static char name[] = "fuzz_serial_receiver";
    StartReceiverFuzzApplication(name);
    static const bool seedsReachTheGames =
        SeedsReachEveryGame([](int choice) { return SerialReceiverFuzzSeed(choice); },
                            [](const uint8_t* bytes, size_t length, GameLessonReach* reach) {
                                return RunSerialReceiverFuzzCase(bytes, length, reach);
                            },
                            SerialReceiverFuzzOffer());
    if (!seedsReachTheGames)
        std::abort();
    if (!RunSerialReceiverFuzzCase(data, size))
        std::abort();
    return 0;
}
