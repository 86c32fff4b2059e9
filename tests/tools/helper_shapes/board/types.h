#pragma once
// A planted vocabulary header for the check's own test.

constexpr bool IsEdgeLine(int coordinate) { return coordinate == 0 || coordinate == 7; }
constexpr bool IsLastRank(int rank) { return rank == 0 || rank == 8; }
