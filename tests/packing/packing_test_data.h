#pragma once
// Inputs shared by the packing tests: precalculated-data-like arrays and plain random ones.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace packing_test {

// Runs of small values (mate lengths) broken by "unknown" all-ones values, as precalculated
// data look; `top` is the largest ordinary value.
template <typename T>
std::vector<T> MateLikeValues(size_t n, uint32_t seed, uint32_t top = 40)
{
    std::mt19937 rng(seed);
    std::vector<T> v;
    v.reserve(n);
    while (v.size() < n) {
        const uint32_t kind = rng() % 10;
        const T value = kind == 0 ? static_cast<T>(~T(0)) : static_cast<T>(rng() % (top + 1));
        const size_t run = 1 + rng() % (kind < 3 ? 40 : 4);
        for (size_t i = 0; i < run && v.size() < n; ++i)
            v.push_back(value);
    }
    return v;
}

// Uniform values 0..top.
template <typename T>
std::vector<T> RandomValues(size_t n, uint32_t seed, uint32_t top)
{
    std::mt19937 rng(seed);
    std::vector<T> v(n);
    for (T& x : v)
        x = static_cast<T>(rng() % (top + 1));
    return v;
}

inline std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

}  // namespace packing_test
