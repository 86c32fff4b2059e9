#pragma once
// A planted vocabulary header for the check's own test.

constexpr int Sign(int v) { return (v > 0) - (v < 0); }
