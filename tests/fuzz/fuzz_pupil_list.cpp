// libFuzzer target for pupil-list files: decoding (byte-order marks, UTF-16LE, UTF-8, Windows-1252),
// the CSV reading and the import into the class. Built like fuzz_archive (ZK_FUZZ=ON with clang):
//   cmake --build build-fuzz --target fuzz_pupil_list
//   cp -r tests/fuzz/corpus/pupil_list build-fuzz/corpus-pupil_list   # it adds what it finds to the folder
//   ./build-fuzz/fuzz_pupil_list -max_total_time=60 build-fuzz/corpus-pupil_list
// At start it stops unless its own seed reaches the code it names (PupilListFuzzSeed: a CSV whose two pupils
// are imported). The results tests replay tests/fuzz/corpus/pupil_list through the same case on every run.

#include "fuzz/PupilListFuzzCase.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static int argc = 1;
    static char name[] = "fuzz_pupil_list";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    // A harness whose inputs stop at the first check fuzzes only the refusals: its own seed must
    // get through to the import of two pupils.
    static const bool seedReaches = [] {
        const QByteArray seed = PupilListFuzzSeed();
        PupilListFuzzReach reach;
        return RunPupilListFuzzCase(reinterpret_cast<const uint8_t*>(seed.constData()), size_t(seed.size()),
                                    &reach) &&
               reach.filled == 2;
    }();
    if (!seedReaches) {
        std::fprintf(stderr, "the seed did not reach the import of two pupils\n");
        std::abort();
    }
    if (!RunPupilListFuzzCase(data, size))
        std::abort();
    return 0;
}
