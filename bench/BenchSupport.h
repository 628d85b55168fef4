#pragma once
// Small timing helpers shared by the benchmarks: medians of repeated runs in milliseconds and the
// full-frame copy most baselines are measured against.

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <vector>

inline double Median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

template <typename F> double TimeMs(F&& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

template <typename F> double MedianMs(F&& f, int runs) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i)
        times.push_back(TimeMs(f));
    return Median(times);
}

// One full-frame copy, as the view copies its buffer to the screen.
inline void CopyFrame(QImage& to, const QImage& from) {
    QPainter g(&to);
    g.setCompositionMode(QPainter::CompositionMode_Source);
    g.drawImage(0, 0, from);
}
