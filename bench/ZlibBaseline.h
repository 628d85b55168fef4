#pragma once
// zlib's own inflate and deflate of a stream, timed: the baselines the file benchmarks report
// their open and save against.

#include "BenchSupport.h"

#include <QByteArray>

#include <benchmark/benchmark.h>
#include <chrono>
#include <vector>
#include <zlib.h>

// The stream packed once, at zlib's default level.
inline std::vector<Bytef> ZlibPack(const QByteArray& stream) {
    std::vector<Bytef> packed(compressBound(uLong(stream.size())));
    uLongf length = uLongf(packed.size());
    compress2(packed.data(), &length, reinterpret_cast<const Bytef*>(stream.constData()),
              uLong(stream.size()), Z_DEFAULT_COMPRESSION);
    packed.resize(length);
    return packed;
}

// How long a baseline took: on the clock, and in the processor time of the thread that ran it.
struct ZlibTime {
    double wall = 0;
    double cpu = 0;
};

// Times the call alone, both ways.
template <typename Call> ZlibTime ZlibTimed(Call call) {
    const auto start = std::chrono::steady_clock::now();
    const double cpu = ThreadSeconds();
    call();
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
            ThreadSeconds() - cpu};
}

// Unpacks packed into rawSize bytes; the output is written once before, so that no page of it is
// new to the process while the inflate is timed.
inline ZlibTime ZlibInflateTimes(const std::vector<Bytef>& packed, qsizetype rawSize) {
    std::vector<Bytef> out(static_cast<size_t>(rawSize));
    return ZlibTimed([&] {
        uLongf length = uLongf(out.size());
        uncompress(out.data(), &length, packed.data(), uLong(packed.size()));
        benchmark::DoNotOptimize(out.data());
    });
}

// Packs the stream.
inline ZlibTime ZlibDeflateTimes(const QByteArray& stream) {
    std::vector<Bytef> out(compressBound(uLong(stream.size())));
    return ZlibTimed([&] {
        uLongf length = uLongf(out.size());
        compress2(out.data(), &length, reinterpret_cast<const Bytef*>(stream.constData()),
                  uLong(stream.size()), Z_DEFAULT_COMPRESSION);
        benchmark::DoNotOptimize(out.data());
    });
}

// Seconds to unpack packed into rawSize bytes.
inline double ZlibInflateSeconds(const std::vector<Bytef>& packed, qsizetype rawSize) {
    return ZlibInflateTimes(packed, rawSize).wall;
}

// Seconds to pack the stream.
inline double ZlibDeflateSeconds(const QByteArray& stream) {
    return ZlibDeflateTimes(stream).wall;
}
