// libFuzzer target for the handset font reader and the string encoding, fitting and wrapping that
// use it. Needs clang; see the ZK_FUZZ option in CMakeLists.txt:
//   CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DZK_FUZZ=ON
//   cmake --build build-fuzz --target fuzz_handset_font
//   cp -r tests/fuzz/corpus/handset_font build-fuzz/corpus-handset_font   # it adds what it finds to the
//   folder
//   ./build-fuzz/fuzz_handset_font -max_total_time=60 build-fuzz/corpus-handset_font
// At start it stops unless its own seed reaches the code it names (HandsetFontFuzzSeed: a shipped font taken,
// with glyphs, and a text wrapped into lines). The handset tests replay tests/fuzz/corpus/handset_font
// through the same case on every run.

#include "fuzz/HandsetFontFuzzCase.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static int argc = 1;
    static char name[] = "fuzz_handset_font";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    // A harness whose inputs stop at the first check fuzzes only the refusals: its own seed must
    // get through to the glyphs and the wrapped lines.
    static const bool seedReaches = [] {
        const QByteArray seed = HandsetFontFuzzSeed();
        HandsetFontFuzzReach reach;
        return RunHandsetFontFuzzCase(reinterpret_cast<const uint8_t*>(seed.constData()), size_t(seed.size()),
                                      &reach) &&
               reach.fontsTaken == 1 && reach.glyphs > 0 && reach.lines > 1;
    }();
    if (!seedReaches) {
        std::fprintf(stderr, "the seed did not reach the glyphs and the wrapped lines\n");
        std::abort();
    }
    if (!RunHandsetFontFuzzCase(data, size))
        std::abort();
    return 0;
}
