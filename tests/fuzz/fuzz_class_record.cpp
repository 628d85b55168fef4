// libFuzzer target for opening a class record (the program's open of an unpacked stream): tag, result sets of
// every kind with their records, answers, texts, medals and thumbnails, pupils, options and settings. Built
// like fuzz_archive (ZK_FUZZ=ON with clang):
//   cmake --build build-fuzz --target fuzz_class_record
//   cp -r tests/fuzz/corpus/class_record build-fuzz/corpus-class_record   # it adds what it finds to the
//   folder
//   ./build-fuzz/fuzz_class_record -max_total_time=60 build-fuzz/corpus-class_record
// The results tests replay tests/fuzz/corpus/class_record through the same case on every run.

#include "fuzz/ClassRecordFuzzCase.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Texts and the picture reader's plugins need an application object.
    static int argc = 1;
    static char name[] = "fuzz_class_record";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    // The open must accept what the program writes, or the fuzzing stops at the tag: an empty
    // class's record goes through first.
    static const bool opensARecord = [] {
        class_record_fuzz::Pair empty;
        const QByteArray record = class_record_fuzz::Write(empty.list, empty.session);
        ClassRecordFuzzReach reach;
        return RunClassRecordFuzzCase(reinterpret_cast<const uint8_t*>(record.constData()),
                                      size_t(record.size()), &reach) &&
               reach.opened == 1;
    }();
    if (!opensARecord) {
        std::fprintf(stderr, "the open refused an empty class's record\n");
        std::abort();
    }
    if (!RunClassRecordFuzzCase(data, size))
        std::abort();
    return 0;
}
