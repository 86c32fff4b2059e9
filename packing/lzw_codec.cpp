/*
 * Encodes and decodes single blocks of 8- or 16-bit elements as variable-width LZW codes, starting
 * from a seeded master dictionary. The seeding functions build a list of strings and
 * SeedFromStrings turns it into entries, a pool and prefix codes. From that master the encoder
 * derives hash links, while a decode slot copies the entries and the pool in front of its output.
 * Encoding and decoding leave the master unchanged, but it must outlive each encoder, which keeps
 * a reference, and a slot must be used with the master it was built from.
 */
#include "packing/lzw_codec.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <map>
#include <stdexcept>

namespace RandomAccessLZWBuffer {

namespace {

// Orders strings by LZWElementLess, with a prefix before its longer strings. Both the code lookup
// and the 16-bit code order rest on it.
template <typename T>
struct StringLess {
    bool operator()(const std::vector<T>& a, const std::vector<T>& b) const
    {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), LZWElementLess<T>);
    }
};

// Fills `dict` with `strings`, string k taking code k.
template <typename T, uint32_t BLOCK>
void SeedFromStrings(LZWSeededDictionary<T, BLOCK>& dict, const std::vector<std::vector<T>>& strings)
{
    using P = LZWParameters<T, BLOCK>;
    // The entry array has kCodeLimit slots, so a longer list would write past its end.
    if (strings.size() > P::kCodeLimit)
        throw std::logic_error("LZW seed strings exceed the code limit");

    // The total is needed before any entry is filled in, because offsets count back from the end
    // of the pool.
    size_t poolLength = 0;
    std::map<std::vector<T>, uint32_t, StringLess<T>> codes;
    for (uint32_t code = 0; code < strings.size(); ++code) {
        assert(!P::kLimitedStrings || strings[code].size() <= P::kMaxStringLength);
        poolLength += strings[code].size();
        codes.emplace(strings[code], code);
    }
    // Equal strings would share one map element, so a smaller map means that the list held a
    // duplicate.
    assert(codes.size() == strings.size());

    LZWBlockDictionary<T, BLOCK>& d = dict.m_dictBlock;
    // Counting starts from nothing, so that CountEntry derives width and threshold: after 256
    // entries the width is 9 and the next threshold 512.
    d.m_uiEntryCount = 0;
    d.m_uiCodeWidth = 0;
    d.m_uiWidthThreshold = 1;
    dict.m_vecPool.clear();
    dict.m_vecPool.reserve(poolLength);
    // One-element strings keep kNoLZWCode, as they have no prefix.
    dict.m_vecPrefixCodes.assign(strings.size(), kNoLZWCode);
    for (uint32_t code = 0; code < strings.size(); ++code) {
        const std::vector<T>& s = strings[code];
        // Negative for each seeded string: with 256 single values the first gets -256 and the last
        // -1.
        d.m_aEntries[code].m_nOffset = static_cast<int32_t>(dict.m_vecPool.size()) - static_cast<int32_t>(poolLength);
        d.m_aEntries[code].m_uiLength = static_cast<uint32_t>(s.size());
        dict.m_vecPool.insert(dict.m_vecPool.end(), s.begin(), s.end());
        // The string without its last element must be seeded as well; `at` throws if it is not,
        // which keeps the dictionary prefix-closed.
        if (s.size() > 1)
            dict.m_vecPrefixCodes[code] = codes.at(std::vector<T>(s.begin(), s.end() - 1));
        d.CountEntry();
    }
}

// Reads `width` bits at bit position `bit`, least significant bit first. The caller has checked
// that bit + width lies within the stream.
inline uint32_t ReadCode(const uint8_t* stream, uint64_t length, uint64_t bit, uint32_t width)
{
    // A code has at most 13 bits and starts at most 7 bits into its byte, so 20 bits suffice and
    // one 32-bit word covers it.
    const uint64_t byte = bit >> 3;
    uint32_t word = 0;
    if (byte + 4 <= length) {
        std::memcpy(&word, stream + byte, 4);
    } else {
        // Near the end of the stream a four-byte load would read past it, so the remaining bytes
        // are gathered one by one and the missing ones count as zero.
        for (uint64_t i = 0; byte + i < length; ++i)
            word |= static_cast<uint32_t>(stream[byte + i]) << (8 * i);
    }
    // Bit position 9 with width 9 starts at byte 1, shifts by 1 and keeps nine bits.
    return (word >> (bit & 7)) & ((1u << width) - 1);
}

}  // namespace

template <typename T, uint32_t BLOCK>
void SeedSimpleDictionary(LZWSeededDictionary<T, BLOCK>& dict, T last)
{
    std::vector<std::vector<T>> strings;
    // The counter is wider than T, because a counter of type T would wrap at the largest value and
    // the loop would not end.
    for (uint32_t v = 0; v <= last; ++v)
        strings.push_back({static_cast<T>(v)});
    SeedFromStrings(dict, strings);
}

// With the fill 0xFF, 8-bit elements get 256 single values, 20 pairs and 127 runs, 403 strings in
// all and 9-bit codes. With 0xFFFF, 16-bit elements get 1,024 + 20 + 128 = 1,172 strings and
// 11-bit codes.
template <typename T, uint32_t BLOCK>
void SeedDictionary(LZWSeededDictionary<T, BLOCK>& dict, T fill)
{
    constexpr uint32_t kLastSingle = sizeof(T) == 1 ? 255 : 1023;
    std::vector<std::vector<T>> strings;
    for (uint32_t v = 0; v <= kLastSingle; ++v) {
        strings.push_back({static_cast<T>(v)});
        // Each pair directly follows its single value, which fixes the 8-bit codes: [1] is 1, [1,
        // fill] is 2 and [2] is 3.
        if (v >= 1 && v <= 20)
            strings.push_back({static_cast<T>(v), fill});
    }
    // A fill outside the single values needs its own one-element run.
    const uint32_t shortestRun = fill > kLastSingle ? 1 : 2;
    // Starting at 2 for a fill among the single values avoids a second copy of [fill], as
    // SeedFromStrings expects distinct strings.
    for (uint32_t length = shortestRun; length <= 128; ++length)
        strings.push_back(std::vector<T>(length, fill));
    // 16-bit codes are the positions in string order; 8-bit ones the insertion order.
    if constexpr (sizeof(T) == 2)
        std::stable_sort(strings.begin(), strings.end(), StringLess<T>());
    SeedFromStrings(dict, strings);
}

// Pool and output block share one allocation with the output directly behind the pool, so a seeded
// string's negative offset and an added string's positive one both work from m_pOutput.
template <typename T, uint32_t BLOCK>
LZWDecodeSlot<T, BLOCK>::LZWDecodeSlot(const LZWSeededDictionary<T, BLOCK>& master)
    : m_pDict(std::make_unique<LZWBlockDictionary<T, BLOCK>>(master.m_dictBlock)),
      m_pArea(std::make_unique<T[]>(master.m_vecPool.size() + BLOCK)),
      m_pOutput(m_pArea.get() + master.m_vecPool.size())
{
    std::copy(master.m_vecPool.begin(), master.m_vecPool.end(), m_pArea.get());
}

// The single-code table covers every value of T, so any element can be looked up without a range
// check. Hash slots start with stamp 0, which Reset moves past before the first block.
template <typename T, uint32_t BLOCK>
LZWBlockEncoder<T, BLOCK>::LZWBlockEncoder(const LZWSeededDictionary<T, BLOCK>& master)
    : m_rMaster(master), m_vecSingleCodes(size_t(1) << (8 * sizeof(T)), kNoLZWCode),
      m_vecTable(size_t(1) << kHashBits, THashSlot{0, 0, 0})
{
    const LZWBlockDictionary<T, BLOCK>& d = master.m_dictBlock;
    const T* pool = master.m_vecPool.data() + master.m_vecPool.size();  // entry offsets are relative to its end
    for (uint32_t code = 0; code < d.m_uiEntryCount; ++code) {
        const auto& e = d.m_aEntries[code];
        // The last element together with the prefix code identifies the string: an entry at offset
        // -3 with length 2 ends at pool[-2].
        const T last = pool[e.m_nOffset + static_cast<int32_t>(e.m_uiLength) - 1];
        if (e.m_uiLength == 1)
            m_vecSingleCodes[last] = code;
        else
            m_vecSeedLinks.push_back({master.m_vecPrefixCodes[code], last, code});
    }
}

// Must run before each block, so that strings added by the previous one are not found again.
template <typename T, uint32_t BLOCK>
void LZWBlockEncoder<T, BLOCK>::Reset()
{
    // Stamps retire the previous block's strings without clearing the table.
    if (++m_uiStamp == 0) {
        // After the stamp wraps to 0, old slots could carry a stamp that is about to be reused, so
        // the table is cleared once and counting restarts at 1.
        std::fill(m_vecTable.begin(), m_vecTable.end(), THashSlot{0, 0, 0});
        m_uiStamp = 1;
    }
    m_uiEntryCount = m_rMaster.m_dictBlock.m_uiEntryCount;
    m_uiCodeWidth = m_rMaster.m_dictBlock.m_uiCodeWidth;
    m_uiWidthThreshold = m_rMaster.m_dictBlock.m_uiWidthThreshold;
    // The new stamp has retired the seeded strings too, so they are inserted again for each block.
    for (const TSeedLink& link : m_vecSeedLinks)
        Insert(link.m_uiPrefix, static_cast<T>(link.m_uiElement), link.m_uiCode);
}

// Probes linearly until the key or a slot from another block turns up. Such a slot proves absence,
// because Insert takes the first one it meets and nothing is removed within a block. One exists as
// long as the table has twice as many slots as there can be codes.
template <typename T, uint32_t BLOCK>
uint32_t LZWBlockEncoder<T, BLOCK>::Find(uint32_t prefix, T element) const
{
    // Codes are below 4,096 and elements take at most 16 bits, so different pairs give different
    // keys.
    const uint32_t key = (prefix << 16) | element;
    const uint32_t mask = (1u << kHashBits) - 1;
    // The product wraps at 32 bits and its top kHashBits bits select the first slot.
    for (uint32_t i = (key * 0x9E3779B1u) >> (32 - kHashBits);; i = (i + 1) & mask) {
        const THashSlot& slot = m_vecTable[i];
        if (slot.m_uiStamp != m_uiStamp)
            return kNoLZWCode;
        if (slot.m_uiKey == key)
            return slot.m_uiCode;
    }
}

// Does not look for an existing key; Encode calls it only after Find has missed, and the seeded
// strings are distinct.
template <typename T, uint32_t BLOCK>
void LZWBlockEncoder<T, BLOCK>::Insert(uint32_t prefix, T element, uint32_t code)
{
    const uint32_t key = (prefix << 16) | element;
    const uint32_t mask = (1u << kHashBits) - 1;
    uint32_t i = (key * 0x9E3779B1u) >> (32 - kHashBits);
    while (m_vecTable[i].m_uiStamp == m_uiStamp)
        i = (i + 1) & mask;
    m_vecTable[i] = THashSlot{m_uiStamp, key, code};
}

// Holds the code of the longest known string in `current` and writes it when the next element no
// longer extends it. A result of 0 can leave part of the stream in the output, so the caller must
// discard it.
template <typename T, uint32_t BLOCK>
uint32_t LZWBlockEncoder<T, BLOCK>::Encode(uint8_t* output, uint64_t budget, const T* source, uint32_t n)
{
    using P = LZWParameters<T, BLOCK>;
    assert(n >= 1);
    Reset();
    // Large budgets are capped before the multiplication by 8 can overflow.
    const uint64_t bitBudget = budget >= 0x20000000u ? 0xFFFFFFFEu : std::min<uint64_t>(budget * 8, 0xFFFFFFFEu);
    uint64_t bitPosition = 0;
    uint64_t pending = 0;  // bits not yet stored, least significant first
    uint32_t pendingBits = 0;
    uint8_t* out = output;
    // Checks the budget before storing, so whole bytes and the final partial byte stay within it.
    // A first code 0x101 of 9 bits stores byte 0x01 and leaves one bit pending; at most 7 bits
    // remain between calls.
    auto put = [&](uint32_t code) {
        if (bitPosition + m_uiCodeWidth > bitBudget)
            return false;
        pending |= static_cast<uint64_t>(code) << pendingBits;
        pendingBits += m_uiCodeWidth;
        bitPosition += m_uiCodeWidth;
        for (; pendingBits >= 8; pendingBits -= 8, pending >>= 8)
            *out++ = static_cast<uint8_t>(pending);
        return true;
    };

    // Greedy longest match: extend the current string while the dictionary holds it.
    uint32_t current = m_vecSingleCodes[source[0]];
    uint32_t length = 1;
    if (current == kNoLZWCode)
        return 0;
    for (uint32_t i = 1; i < n; ++i) {
        const T element = source[i];
        const uint32_t longer = Find(current, element);
        if (longer != kNoLZWCode) {
            current = longer;
            ++length;
            continue;
        }
        // Written before the new string is counted, since that count may widen the codes that
        // follow.
        if (!put(current))
            return 0;
        // Once the code limit is reached the dictionary stays as it is and encoding goes on with
        // the strings it has. An 8-bit string already 255 elements long is not extended either.
        if (m_uiEntryCount < P::kCodeLimit && (!P::kLimitedStrings || length < P::kMaxStringLength)) {
            Insert(current, element, m_uiEntryCount);
            // Steps the width as CountEntry does: reaching 512 entries moves from 9 to 10 bits.
            if (++m_uiEntryCount == m_uiWidthThreshold) {
                ++m_uiCodeWidth;
                m_uiWidthThreshold = 1u << m_uiCodeWidth;
            }
        }
        // The element that broke the match starts the next string, so it is not lost.
        current = m_vecSingleCodes[element];
        length = 1;
        if (current == kNoLZWCode)
            return 0;  // a value the dictionary cannot express
    }
    // The last string has no following element, so it is written without adding an entry.
    if (!put(current))
        return 0;
    // The unused high bits of the last byte are zero.
    if (pendingBits > 0)
        *out++ = static_cast<uint8_t>(pending);
    return static_cast<uint32_t>(out - output);
}

// Copies the string of each code to the output and records the previous string plus one element as
// a new entry. The last code is copied whole, so the result can exceed `want` but not `capacity`.
// A slot can be reused from block to block, as its counts are set back first.
template <typename T, uint32_t BLOCK>
uint32_t LZWDecodeBlock(const LZWSeededDictionary<T, BLOCK>& master, LZWDecodeSlot<T, BLOCK>& slot, uint32_t want,
    uint32_t capacity, const uint8_t* stream, uint64_t streamLength)
{
    using P = LZWParameters<T, BLOCK>;
    assert(want >= 1 && want <= capacity && capacity <= BLOCK);
    LZWBlockDictionary<T, BLOCK>& d = slot.Dictionary();
    // Reset: entries below the seeded count are never written, so the count and widths suffice.
    d.m_uiEntryCount = master.m_dictBlock.m_uiEntryCount;
    d.m_uiCodeWidth = master.m_dictBlock.m_uiCodeWidth;
    d.m_uiWidthThreshold = master.m_dictBlock.m_uiWidthThreshold;

    T* out = slot.Output();
    const uint64_t bitEnd = streamLength * 8;
    uint64_t bit = 0;

    uint32_t width = d.m_uiCodeWidth;
    if (bit + width > bitEnd)
        return 0;
    uint32_t code = ReadCode(stream, streamLength, bit, width);
    bit += width;
    // The first code has no predecessor that could define a new string, so it must name a seeded
    // one.
    if (code >= d.m_uiEntryCount || d.m_aEntries[code].m_uiLength > capacity)
        return 0;
    uint32_t previousPosition = 0;
    uint32_t previousLength = d.m_aEntries[code].m_uiLength;
    std::copy_n(out + d.m_aEntries[code].m_nOffset, previousLength, out);
    uint32_t produced = previousLength;

    while (produced < want) {
        // The encoder held one entry more when it wrote this code.
        width = d.m_uiCodeWidth + (d.m_uiEntryCount + 1 == d.m_uiWidthThreshold ? 1 : 0);
        if (bit + width > bitEnd)
            return 0;
        code = ReadCode(stream, streamLength, bit, width);
        bit += width;
        // The same limits Encode applies before Insert, tested on the previous string because that
        // is the one to be extended.
        const bool canAdd =
            d.m_uiEntryCount < P::kCodeLimit && (!P::kLimitedStrings || previousLength < P::kMaxStringLength);
        uint32_t length;
        if (code < d.m_uiEntryCount) {
            length = d.m_aEntries[code].m_uiLength;
            // Compared with the space left, so the sum cannot overflow.
            if (length > capacity - produced)
                return 0;
            // The source lies in the seed pool or wholly before `produced`.
            std::copy_n(out + d.m_aEntries[code].m_nOffset, length, out + produced);
        } else if (code == d.m_uiEntryCount && canAdd) {
            // The string this very code defines: previous string plus its own first element.
            length = previousLength + 1;
            if (length > capacity - produced)
                return 0;
            // If the previous string was "ab", this one is "aba": its last element equals its own
            // first, which is also the first of the previous string.
            std::copy_n(out + previousPosition, previousLength, out + produced);
            out[produced + previousLength] = out[previousPosition];
        } else {
            return 0;
        }
        if (canAdd) {
            // previous string + first element of this one, already back to back in the output
            d.m_aEntries[d.m_uiEntryCount] = {static_cast<int32_t>(previousPosition), previousLength + 1};
            // Counted after the code is resolved, because a code equal to the old count means the
            // very entry recorded here.
            d.CountEntry();
        }
        // Must follow the entry above, which still needs the old position and length.
        previousPosition = produced;
        previousLength = length;
        produced += length;
    }
    return produced;
}

// The template bodies are in this source file, so other sources can link only against the
// combinations instantiated here; they are the four that LZWParameters admits.
#define BRENNACK_LZW_INSTANCES(T, BLOCK)                                                                               \
    template void SeedSimpleDictionary<T, BLOCK>(LZWSeededDictionary<T, BLOCK>&, T);                                   \
    template void SeedDictionary<T, BLOCK>(LZWSeededDictionary<T, BLOCK>&, T);                                         \
    template class LZWDecodeSlot<T, BLOCK>;                                                                            \
    template class LZWBlockEncoder<T, BLOCK>;                                                                          \
    template uint32_t LZWDecodeBlock<T, BLOCK>(const LZWSeededDictionary<T, BLOCK>&, LZWDecodeSlot<T, BLOCK>&,         \
        uint32_t, uint32_t, const uint8_t*, uint64_t);

BRENNACK_LZW_INSTANCES(uint8_t, 8192)
BRENNACK_LZW_INSTANCES(uint8_t, 16384)
BRENNACK_LZW_INSTANCES(uint16_t, 8192)
BRENNACK_LZW_INSTANCES(uint16_t, 16384)

#undef BRENNACK_LZW_INSTANCES

}  // namespace RandomAccessLZWBuffer
