// libFuzzer target for the class-record reader: tag, result sets of every kind with their records,
// answers, texts, medals and thumbnails, pupils, options and settings. Built like fuzz_archive
// (ZK_FUZZ=ON with clang):
//   cmake --build build-fuzz --target fuzz_class_record
//   ./build-fuzz/fuzz_class_record -max_total_time=60 tests/fuzz/corpus/class_record
// The results tests replay tests/fuzz/corpus/class_record through the same case on every run.

#include "fuzz/ClassRecordFuzzCase.h"

#include <QCoreApplication>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Texts and the picture reader's plugins need an application object.
    static int argc = 1;
    static char name[] = "fuzz_class_record";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    if (!RunClassRecordFuzzCase(data, size))
        std::abort();
    return 0;
}
