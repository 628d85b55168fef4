#pragma once
// zlib's own inflate and deflate of a stream, timed: the baselines the file benchmarks report
// their open and save against.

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

// Seconds to unpack packed into rawSize bytes.
inline double ZlibInflateSeconds(const std::vector<Bytef>& packed, qsizetype rawSize) {
    std::vector<Bytef> out(static_cast<size_t>(rawSize));
    const auto start = std::chrono::steady_clock::now();
    uLongf length = uLongf(out.size());
    uncompress(out.data(), &length, packed.data(), uLong(packed.size()));
    benchmark::DoNotOptimize(out.data());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Seconds to pack the stream.
inline double ZlibDeflateSeconds(const QByteArray& stream) {
    std::vector<Bytef> out(compressBound(uLong(stream.size())));
    const auto start = std::chrono::steady_clock::now();
    uLongf length = uLongf(out.size());
    compress2(out.data(), &length, reinterpret_cast<const Bytef*>(stream.constData()), uLong(stream.size()),
              Z_DEFAULT_COMPRESSION);
    benchmark::DoNotOptimize(out.data());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
