#pragma once
// Sort indications of a problem: per move number, the 10-byte items that steer the order of
// White's moves.

#include <cstdint>
#include <map>
#include <vector>

// stand-in: the item's fields come with the sort-indication syntax; only its size and the
// comparison of its first 8 and last 2 bytes are relied on here.
struct TSortIndication {
    uint8_t bytes[10];
};
static_assert(sizeof(TSortIndication) == 10);

using TSortIndicationMap = std::map<int32_t, std::vector<TSortIndication>>;

// Same number of entries and, entry by entry in key order, the same number of items with equal
// first 8 and last 2 bytes. The keys themselves are not compared.
bool SortIndicationsEqual(const TSortIndicationMap& a, const TSortIndicationMap& b);
