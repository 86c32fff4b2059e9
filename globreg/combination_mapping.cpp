/*
 * Numbers the K-element subsets of N squares in both directions: a table of all subsets leads from
 * number to squares, and prefix sums of binomials lead from squares to number without a search.
 * The constructor fills both, and SetToIndex needs only the sums. SharedCombinationMapping picks
 * the instance for a run, which SharedInstance builds under a lock on first request and then keeps
 * for the life of the process.
 */
#include "globreg/combination_mapping.h"

#include <mutex>
#include <new>

template <unsigned N, unsigned K, typename SquareType, unsigned OFFSET>
CMappingCombinationIndexIntoSet<N, K, SquareType, OFFSET>::CMappingCombinationIndexIntoSet()
{
    // Row i adds up, for each x below y, the ways to choose the elements after x. For N = 64 and K
    // = 2, m_auiPrefix[0][1] is C(63, 1) = 63, the pairs that start with square 0. The largest
    // sum, C(64, 5) = 7624512, fits in 32 bits.
    for (unsigned i = 0; i < K; ++i) {
        m_auiPrefix[i][0] = 0;
        for (unsigned y = 1; y <= N; ++y)
            m_auiPrefix[i][y] = m_auiPrefix[i][y - 1] + static_cast<uint32_t>(Binomial(N - y, K - 1 - i));
    }
    m_pSets.reset(new (std::nothrow) SquareType[kCombinationCount * K]);
    if (!m_pSets)
        return;
    // Lexicographic order: raise the last element that can still rise and restart the ones
    // after it just above it.
    SquareType set[K];
    for (unsigned i = 0; i < K; ++i)
        set[i] = static_cast<SquareType>(i);
    SquareType* out = m_pSets.get();
    for (uint64_t c = 0; c < kCombinationCount; ++c) {
        for (unsigned i = 0; i < K; ++i)
            *out++ = set[i];
        int i = K - 1;
        // Element i can rise to N - K + i at most. For N = 64 and K = 3, {0, 62, 63} has its last
        // two at their limits, so i stops at 0 and {1, 2, 3} follows.
        while (i >= 0 && static_cast<unsigned>(set[i]) == N - K + static_cast<unsigned>(i))
            --i;
        // Reached after the last subset; leaving here keeps set[-1] from being touched.
        if (i < 0)
            break;
        ++set[i];
        for (unsigned j = static_cast<unsigned>(i) + 1; j < K; ++j)
            set[j] = static_cast<SquareType>(set[j - 1] + 1);
    }
}

template <unsigned N, unsigned K, typename SquareType, unsigned OFFSET>
uint64_t CMappingCombinationIndexIntoSet<N, K, SquareType, OFFSET>::SetToIndex(const unsigned char* squares) const
{
    // Element i passes over the subsets whose element i lies between its predecessor + 1 and
    // itself.
    uint64_t index = 0;
    unsigned from = 0;
    for (unsigned i = 0; i < K; ++i) {
        // The squares must ascend, as from is one past the previous element. For {2, 5} of 64
        // squares, element 0 adds 63 + 62 = 125 and element 1 adds 2 for {2, 3} and {2, 4}, giving
        // 127.
        const unsigned s = static_cast<unsigned>(squares[i]) - OFFSET;
        index += m_auiPrefix[i][s] - m_auiPrefix[i][from];
        from = s + 1;
    }
    return index;
}

// The members are defined in this source file, so each size in use is instantiated here, matching
// the extern declarations in the header and the cases of SharedCombinationMapping.
template class CMappingCombinationIndexIntoSet<64, 5, unsigned char, 0>;
template class CMappingCombinationIndexIntoSet<64, 4, unsigned char, 0>;
template class CMappingCombinationIndexIntoSet<64, 3, unsigned char, 0>;
template class CMappingCombinationIndexIntoSet<64, 2, unsigned char, 0>;
template class CMappingCombinationIndexIntoSet<48, 5, unsigned char, 8>;
template class CMappingCombinationIndexIntoSet<48, 4, unsigned char, 8>;
template class CMappingCombinationIndexIntoSet<48, 3, unsigned char, 8>;
template class CMappingCombinationIndexIntoSet<48, 2, unsigned char, 8>;

namespace {

template <class Mapping>
const CMappingCombinationIndexIntoSetBase* SharedInstance()
{
    // Registers ask at load time only, so one lock per instance costs nothing; a failed build
    // leaves the slot empty for the next load to try again.
    static std::mutex lock;
    static std::unique_ptr<Mapping> instance;
    std::lock_guard<std::mutex> guard(lock);
    if (!instance) {
        std::unique_ptr<Mapping> built(new (std::nothrow) Mapping());
        // Only a complete mapping enters the slot, so a non-null instance has its table.
        if (built && built->IsBuilt())
            instance = std::move(built);
    }
    return instance.get();
}

}  // namespace

const CMappingCombinationIndexIntoSetBase* SharedCombinationMapping(bool pawns, unsigned k)
{
    if (pawns) {
        switch (k) {
        case 2: return SharedInstance<CMappingCombinationIndexIntoSet<48, 2, unsigned char, 8>>();
        case 3: return SharedInstance<CMappingCombinationIndexIntoSet<48, 3, unsigned char, 8>>();
        case 4: return SharedInstance<CMappingCombinationIndexIntoSet<48, 4, unsigned char, 8>>();
        case 5: return SharedInstance<CMappingCombinationIndexIntoSet<48, 5, unsigned char, 8>>();
        default: return nullptr;
        }
    }
    switch (k) {
    case 2: return SharedInstance<CMappingCombinationIndexIntoSet<64, 2, unsigned char, 0>>();
    case 3: return SharedInstance<CMappingCombinationIndexIntoSet<64, 3, unsigned char, 0>>();
    case 4: return SharedInstance<CMappingCombinationIndexIntoSet<64, 4, unsigned char, 0>>();
    case 5: return SharedInstance<CMappingCombinationIndexIntoSet<64, 5, unsigned char, 0>>();
    default: return nullptr;
    }
}
