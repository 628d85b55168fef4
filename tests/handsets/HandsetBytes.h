#pragma once
// Bytes as the handset tests write them down (ints, so a list reads as the protocol's numbers), and
// their hex form for failure messages.

#include <cstdio>
#include <string>
#include <vector>

using Bytes = std::vector<int>;

inline std::string Hex(const Bytes& bytes) {
    std::string out;
    char buf[4];
    for (int b : bytes) {
        std::snprintf(buf, sizeof buf, "%02X ", b);
        out += buf;
    }
    return out;
}
