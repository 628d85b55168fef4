// libFuzzer target for pupil-list files: decoding (byte-order marks, UTF-16LE, UTF-8, Windows-1252),
// the CSV reading and the import into the class. Built like fuzz_archive (ZK_FUZZ=ON with clang):
//   cmake --build build-fuzz --target fuzz_pupil_list
//   cp -r tests/fuzz/corpus/pupil_list build-fuzz/corpus-pupil_list   # it adds what it finds to the folder
//   ./build-fuzz/fuzz_pupil_list -max_total_time=60 build-fuzz/corpus-pupil_list
// The results tests replay tests/fuzz/corpus/pupil_list through the same case on every run.

#include "fuzz/PupilListFuzzCase.h"

#include <QCoreApplication>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static int argc = 1;
    static char name[] = "fuzz_pupil_list";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    if (!RunPupilListFuzzCase(data, size))
        std::abort();
    return 0;
}
