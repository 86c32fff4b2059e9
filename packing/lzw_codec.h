#pragma once
// LZW codec of one block of a random-access packed buffer.
//
// A block is a greedy LZW code stream of 8- or 16-bit elements: variable-width codes written
// least significant bit first, no clear code, no end code, no length field. Every block starts
// from the same seeded dictionary, so any block decodes alone, and a decoder told how many
// elements it needs may stop early. Code widths follow the entry count: the width is always the
// bit length of the count (256 entries: 9 bits), up to 12 bits (8192-element blocks, at most
// 2048 codes) or 13 bits (16384-element blocks, at most 4096 codes).
//
// Storage. The dictionary is prefix-closed (every added string is an earlier one plus one
// element), so the decoder keeps each string as (offset, length) into its decode area:
//
//     decode area:  [ seed pool | output block of BLOCK elements ]
//                   ^ offsets < 0          ^ offset 0
//
// Seeded strings lie in the pool, copied in once; a string added while decoding is the previous
// string plus the first element of the current one, which the output already holds back to back,
// so it is recorded where it was written and never copied. The encoder walks the same strings as
// (prefix code, next element) pairs in a hash table. Both give the codes, code order and limits
// of the sorted-pool dictionary the format was defined with.
//
// Stream reads are bounds-checked: a code past the stream, a code above the entry count or a
// string past the output block makes the decoder fail instead of reading or writing outside.

#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

namespace RandomAccessLZWBuffer {

template <typename T, uint32_t BLOCK>
struct LZWParameters {
    static_assert(std::is_same_v<T, uint8_t> || std::is_same_v<T, uint16_t>, "8- or 16-bit elements");
    static_assert(BLOCK == 8192 || BLOCK == 16384, "8192 or 16384 elements per block");
    static constexpr uint32_t kCodeLimit = BLOCK == 8192 ? 2048 : 4096;
    static constexpr uint32_t kMaxCodeWidth = BLOCK == 8192 ? 12 : 13;
    // 8-bit strings stay below 256 elements; 16-bit strings are bounded only by the block.
    static constexpr bool kLimitedStrings = sizeof(T) == 1;
    static constexpr uint32_t kMaxStringLength = 255;
    static constexpr T kFill = static_cast<T>(~T(0));  // 0xFF or 0xFFFF
};

constexpr uint32_t kNoLZWCode = 0xFFFFFFFF;

// The working state of a dictionary: entry count, code width, width threshold and the strings.
template <typename T, uint32_t BLOCK>
struct LZWBlockDictionary {
    struct TEntry {
        int32_t m_nOffset;    // into the decode area, relative to the output block
        uint32_t m_uiLength;  // elements
    };

    uint32_t m_uiEntryCount = 0;
    uint32_t m_uiCodeWidth = 0;
    uint32_t m_uiWidthThreshold = 1;
    TEntry m_aEntries[LZWParameters<T, BLOCK>::kCodeLimit] = {};

    // Counts one more entry and widens the codes when the count reaches the threshold.
    void CountEntry()
    {
        if (++m_uiEntryCount == m_uiWidthThreshold) {
            ++m_uiCodeWidth;
            m_uiWidthThreshold = 1u << m_uiCodeWidth;
        }
    }
};

// A seeded initial dictionary: the master copy every block starts from.
template <typename T, uint32_t BLOCK>
struct LZWSeededDictionary {
    LZWBlockDictionary<T, BLOCK> m_dictBlock;
    std::vector<T> m_vecPool;                // the seeded strings back to back
    std::vector<uint32_t> m_vecPrefixCodes;  // per seeded code: the code of the string minus its last element
};

// Simple dictionary: the one-element strings [0] .. [last], code v = [v].
template <typename T, uint32_t BLOCK>
void SeedSimpleDictionary(LZWSeededDictionary<T, BLOCK>& dict, T last);

// Extended dictionary with a fill value (0xFF or 0xFFFF): the single values, the pairs
// [i, fill] for i = 1..20 and the runs of fill up to 128 elements. 8-bit codes follow the
// insertion order, 16-bit codes the string order (0xFFFF sorts before 0).
template <typename T, uint32_t BLOCK>
void SeedDictionary(LZWSeededDictionary<T, BLOCK>& dict, T fill);

// Element order of the codec's strings: bytes compare unsigned, 16-bit values by the sign of
// their difference taken as a signed 16-bit number (for the values a dictionary holds, 0xFFFF
// sorts before 0, then 0 to 1023 upward).
template <typename T>
constexpr bool LZWElementLess(T a, T b)
{
    if constexpr (sizeof(T) == 1)
        return a < b;
    else
        return static_cast<int16_t>(static_cast<uint16_t>(a - b)) < 0;
}

// One decode slot: its working dictionary and its decode area (seed pool, then the output block).
template <typename T, uint32_t BLOCK>
class LZWDecodeSlot {
public:
    explicit LZWDecodeSlot(const LZWSeededDictionary<T, BLOCK>& master);
    LZWDecodeSlot(const LZWDecodeSlot&) = delete;
    LZWDecodeSlot& operator=(const LZWDecodeSlot&) = delete;

    T* Output() { return m_pOutput; }
    const T* Output() const { return m_pOutput; }
    LZWBlockDictionary<T, BLOCK>& Dictionary() { return *m_pDict; }

private:
    std::unique_ptr<LZWBlockDictionary<T, BLOCK>> m_pDict;
    std::unique_ptr<T[]> m_pArea;
    T* m_pOutput;
};

// Encoder workspace: single-element codes and a hash of (prefix code, element) -> code.
template <typename T, uint32_t BLOCK>
class LZWBlockEncoder {
public:
    explicit LZWBlockEncoder(const LZWSeededDictionary<T, BLOCK>& master);
    LZWBlockEncoder(const LZWBlockEncoder&) = delete;
    LZWBlockEncoder& operator=(const LZWBlockEncoder&) = delete;

    // See LZWEncodeBlock.
    uint32_t Encode(uint8_t* output, uint64_t budget, const T* source, uint32_t n);

private:
    struct TSeedLink {
        uint32_t m_uiPrefix;
        uint32_t m_uiElement;
        uint32_t m_uiCode;
    };
    struct THashSlot {
        uint32_t m_uiStamp;
        uint32_t m_uiKey;
        uint32_t m_uiCode;
    };
    static constexpr uint32_t kHashBits = BLOCK == 8192 ? 12 : 13;  // twice the code limit

    void Reset();
    uint32_t Find(uint32_t prefix, T element) const;
    void Insert(uint32_t prefix, T element, uint32_t code);

    const LZWSeededDictionary<T, BLOCK>& m_rMaster;
    std::vector<uint32_t> m_vecSingleCodes;  // code of [v], kNoLZWCode when v is not in the dictionary
    std::vector<TSeedLink> m_vecSeedLinks;   // seeded strings of two or more elements
    std::vector<THashSlot> m_vecTable;
    uint32_t m_uiStamp = 0;
    uint32_t m_uiEntryCount = 0;
    uint32_t m_uiCodeWidth = 0;
    uint32_t m_uiWidthThreshold = 1;
};

// Encodes n >= 1 elements into `output`, greedy longest match from the seeded dictionary.
// Returns the bytes written, or 0 when the codes do not fit in `budget` bytes or when an
// element's one-element string is not in the dictionary (16-bit values above 1023, except
// 0xFFFF with the extended dictionary): such data cannot be expressed in this format.
template <typename T, uint32_t BLOCK>
inline uint32_t LZWEncodeBlock(LZWBlockEncoder<T, BLOCK>& encoder, uint8_t* output, uint64_t budget, const T* source,
    uint32_t n)
{
    return encoder.Encode(output, budget, source, n);
}

// Decodes the code stream of one block (`streamLength` bytes) into the slot's output block
// until at least `want` elements are there (1 <= want <= capacity <= BLOCK, capacity being the
// block's element count). Returns the number produced (want up to the end of the code that
// covers element want - 1), or 0 when the stream is damaged: a code past the stream's end, a
// code above the entry count, or a string past `capacity`.
template <typename T, uint32_t BLOCK>
uint32_t LZWDecodeBlock(const LZWSeededDictionary<T, BLOCK>& master, LZWDecodeSlot<T, BLOCK>& slot, uint32_t want,
    uint32_t capacity, const uint8_t* stream, uint64_t streamLength);

}  // namespace RandomAccessLZWBuffer
