// libFuzzer target for pages of outside HTML becoming the news window's document, as the page
// reader and the program handle them: read into a safe page part by part, each part written as
// the reader writes it and read back with the program's checks, the document built and laid out.
// The reading's time is bounded in the program by the reader's process; here libFuzzer's own
// time-out stands for that bound (-timeout, a second as the reader's processor limit), so slow
// inputs are findings, not just slow runs. Built like the other targets (ZK_FUZZ=ON with clang):
//   cmake --build build-fuzz --target fuzz_safe_page
//   cp -r tests/fuzz/corpus/safe_page build-fuzz/corpus-safe_page   # it adds what it finds to the folder
//   export LSAN_OPTIONS=suppressions=tests/support/lsan.supp
//   ./build-fuzz/fuzz_safe_page -max_total_time=300 -timeout=1 -dict=tests/fuzz/safe_page.dict \
//       build-fuzz/corpus-safe_page
// and a second run with inputs up to the web client's reply cap, whose costly constructions cost
// what they cost in the reader (-rss_limit_mb, as the pages kept in memory grow with them):
//   ./build-fuzz/fuzz_safe_page -max_total_time=300 -timeout=5 -dict=tests/fuzz/safe_page.dict \
//       -max_len=4194304 -len_control=0 -rss_limit_mb=6144 build-fuzz/corpus-safe_page
// At start it stops unless its own seed reaches the code it names (SafePageFuzzSeed: a page with a
// heading, emphasis, a link, a line break and list items). The platform tests replay
// tests/fuzz/corpus/safe_page through the same case on every run.

#include "fuzz/SafePageFuzzCase.h"

#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The document is laid out with real fonts: a GUI application on the offscreen platform.
    static int argc = 1;
    static char name[] = "fuzz_safe_page";
    static char* argv[] = {name, nullptr};
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(argc, argv);
    // A harness whose inputs stop at the first check fuzzes only the refusals: its own seed must
    // get through to every kind of block and run.
    static const bool seedReaches = [] {
        const QByteArray seed = SafePageFuzzSeed();
        SafePageFuzzReach reach;
        return RunSafePageFuzzCase(reinterpret_cast<const uint8_t*>(seed.constData()), size_t(seed.size()),
                                   &reach) &&
               reach.headings == 1 && reach.listItems == 3 && reach.links == 1 && reach.emphasis == 3 &&
               reach.lineBreaks == 2 && reach.cut == 0;
    }();
    if (!seedReaches) {
        std::fprintf(stderr, "the seed did not reach a heading, a list, a link, emphasis and line breaks\n");
        std::abort();
    }
    const QString fault = SafePageFuzzFault(data, size);
    if (!fault.isEmpty()) {
        std::fprintf(stderr, "safe page: %s\n", qPrintable(fault));
        std::abort();
    }
    return 0;
}
