#pragma once
// Combination mappings: the K-element subsets of N squares numbered in lexicographic order, so
// that a run of K like men takes one index component of C(N, K) values instead of N^K.
//
// Eight instances exist: N = 64 from square 0 (pieces) and N = 48 from square 8 (pawns, a2 to
// h7), each for K = 5, 4, 3 and 2. Each holds the table of all its subsets (K bytes each, about
// 38 MB for 64 squares and K = 5) and never changes once built, so the process builds each one
// once, on first use, and every register shares it (SharedCombinationMapping).

#include <cstdint>
#include <memory>
#include <type_traits>

class CMappingCombinationIndexIntoSetBase {
public:
    virtual ~CMappingCombinationIndexIntoSetBase() = default;
    // C(N, K).
    virtual uint64_t GetCombinationCount() const = 0;
    // The K squares of combination `index` (below the count), ascending and relative to the
    // first square: the caller adds OFFSET.
    virtual const unsigned char* IndexToSet(uint64_t index) const = 0;
    // The number of the K ascending squares at `squares`, given as board squares (OFFSET not
    // yet subtracted), each within OFFSET .. OFFSET + N - 1.
    virtual uint64_t SetToIndex(const unsigned char* squares) const = 0;
};

constexpr uint64_t Binomial(unsigned n, unsigned k)
{
    if (k > n)
        return 0;
    uint64_t c = 1;
    for (unsigned i = 1; i <= k; ++i)
        c = c * (n - k + i) / i;
    return c;
}

template <unsigned N, unsigned K, typename SquareType, unsigned OFFSET>
class CMappingCombinationIndexIntoSet final : public CMappingCombinationIndexIntoSetBase {
    static_assert(std::is_same_v<SquareType, unsigned char>, "squares are bytes");
    static_assert(K >= 2 && K <= 5 && K <= N && OFFSET + N <= 64, "a run of two to five men on the board");

public:
    static constexpr uint64_t kCombinationCount = Binomial(N, K);

    // Builds the subset table; when it cannot be allocated the object stays empty (IsBuilt).
    CMappingCombinationIndexIntoSet();
    bool IsBuilt() const { return m_pSets != nullptr; }

    uint64_t GetCombinationCount() const override { return kCombinationCount; }
    const unsigned char* IndexToSet(uint64_t index) const override { return m_pSets.get() + index * K; }
    uint64_t SetToIndex(const unsigned char* squares) const override;

private:
    std::unique_ptr<SquareType[]> m_pSets;
    // m_auiPrefix[i][y]: the subsets whose element i lies below y once the elements before it
    // are fixed, summed as the binomials C(N - 1 - x, K - 1 - i) over x < y.
    uint32_t m_auiPrefix[K][N + 1];
};

extern template class CMappingCombinationIndexIntoSet<64, 5, unsigned char, 0>;
extern template class CMappingCombinationIndexIntoSet<64, 4, unsigned char, 0>;
extern template class CMappingCombinationIndexIntoSet<64, 3, unsigned char, 0>;
extern template class CMappingCombinationIndexIntoSet<64, 2, unsigned char, 0>;
extern template class CMappingCombinationIndexIntoSet<48, 5, unsigned char, 8>;
extern template class CMappingCombinationIndexIntoSet<48, 4, unsigned char, 8>;
extern template class CMappingCombinationIndexIntoSet<48, 3, unsigned char, 8>;
extern template class CMappingCombinationIndexIntoSet<48, 2, unsigned char, 8>;

// The process's instance for a run of K (2 to 5) like pawns (48 squares) or pieces (64): built
// on the first call, then shared. Null for another K, or when its table could not be allocated
// (a later call tries again).
const CMappingCombinationIndexIntoSetBase* SharedCombinationMapping(bool pawns, unsigned k);
