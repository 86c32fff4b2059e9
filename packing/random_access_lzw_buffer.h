#pragma once
// Random-access packed buffers: a long array of 8- or 16-bit elements packed in independent LZW
// blocks of 8192 or 16384 elements, any element read by decoding its own block only up to it.
// The same object packs an array into an in-memory image, writes `.packed.lzw` files, and loads
// them whole or as header and block directory with the blocks read from the open file.
//
// The `.packed.lzw` file (and the in-memory image), little-endian:
//
//     0   u64  end offset = file length; bit 63 set: blocks use the simple dictionary
//     8   u64  element count
//     16  u32  block length in elements (8192 or 16384)
//     20  u32  user value (SetHeaderField / GetHeaderField)
//     24  u16  flags: 2 combination index, 4 16-bit elements
//     26  6    zero
//     32  8*B  block directory: file offsets of the B = ceil(count / block length) blocks, ascending
//     ...      the blocks' code streams; block i ends where block i + 1 starts (the last at the
//              end offset); every block but the last holds block length elements
//
// In memory bit 63 of the end offset is always clear. Loaded files are checked before use: the
// directory must be ascending, inside the file and consistent with the element count, and no
// block may be longer than its elements can need; a damaged block found while decoding makes
// Get throw.
//
// Threads: Get may run on any number of threads at once; at most SLOTS decode at a time, each in
// its own slot. UnpackAll and FindMaxValue hold the buffer lock. The owner must not load, pack or
// destroy a buffer while others read it.

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "packing/heap_buffer.h"
#include "packing/lzw_codec.h"
#include "platform/file_pointer.h"

namespace RandomAccessLZWBuffer {

constexpr uint32_t kPackedHeaderSize = 32;
constexpr uint64_t kSimpleDictionaryBit = uint64_t(1) << 63;
constexpr uint16_t kPackedFlagCombinationIndex = 2;
constexpr uint16_t kPackedFlagWideElements = 4;  // 16-bit elements
// PackFile reads and packs its source in chunks of this many elements; each chunk's blocks are
// followed by 8 zero bytes in the file.
constexpr uint64_t kPackFileChunkElements = uint64_t(1) << 29;

#pragma pack(push, 1)
struct TPackedLZWHeader {
    uint64_t m_ullEndOffset;
    uint64_t m_ullElementCount;
    uint32_t m_uiBlockLength;
    uint32_t m_uiUserValue;
    uint16_t m_usFlags;
    uint8_t m_aucZero[6];
};
#pragma pack(pop)
static_assert(sizeof(TPackedLZWHeader) == kPackedHeaderSize);

// All elements of a buffer in one heap array (count elements of the buffer's width).
struct TUnpackedElements {
    HeapBuffer m_pData;
    uint64_t m_ullCount = 0;
};

// The process-wide lock held while a block of any file-backed buffer is sought and read.
std::mutex& PackedFileReadLock();

class CRandomAccessPackedBufferBase {
public:
    virtual ~CRandomAccessPackedBufferBase() = default;
    // Loads a `.packed.lzw` file whole, or its header and directory with the file kept open.
    virtual bool LoadPackedFile(const std::string& path, bool keepFileOpen) = 0;
    // Writes the in-memory image as a `.packed.lzw` file with the given header flags.
    virtual bool SaveImage(const std::string& path, bool callBeforeSave, uint16_t flags) = 0;
    // The element at `index`, zero-extended. Throws a text exception for an index outside the
    // buffer or a damaged block.
    virtual uint32_t Get(uint64_t index, bool wholeBlock) = 0;
    // Not supported: always throws.
    virtual bool Update(uint64_t index, uint16_t value) = 0;
    // All elements in one new heap array; an empty result on failure.
    virtual TUnpackedElements UnpackAll() = 0;
    // The largest element other than the all-ones value, and up to `limit` indexes holding it
    // (index 0 never counts).
    virtual uint32_t FindMaxValue(std::set<uint64_t>& indexes, uint32_t limit) = 0;
    // Builds a new in-memory image from `count` elements of the buffer's element type.
    virtual bool PackElements(uint64_t count, const void* elements) = 0;
    virtual uint64_t GetMemorySize() const = 0;
    virtual uint64_t GetSizeWithDirectory() const = 0;
    virtual void BeforeSave(const std::string& path, bool callBeforeSave, uint16_t flags) = 0;
    virtual void ReleaseDecodeCaches() = 0;
    virtual void SetHeaderField(uint32_t value) = 0;
    virtual uint32_t GetHeaderField() const = 0;
    virtual uint32_t GetBlockSize() const = 0;
    virtual bool IsFileBacked() const = 0;
    // Packs `count` elements read from `source` into a `.packed.lzw` file.
    virtual bool PackFile(const std::string& path, std::FILE* source, uint64_t count, uint16_t flags) = 0;
    virtual uint32_t GetElementWidth() const = 0;
};

// T: element type; BLOCK: elements per block; SLOTS: decode slots (8 readers, 1 writers);
// EXTDICT: the constructor may choose the extended dictionary (readers) or the buffer always
// uses the simple one (writers).
template <typename T, uint32_t BLOCK, uint32_t SLOTS, bool EXTDICT>
class CRandomAccessLZWBuffer final : public CRandomAccessPackedBufferBase {
public:
    using ElementType = T;

    CRandomAccessLZWBuffer() requires(!EXTDICT);
    explicit CRandomAccessLZWBuffer(bool simpleDictionary) requires(EXTDICT);
    ~CRandomAccessLZWBuffer() override;
    CRandomAccessLZWBuffer(const CRandomAccessLZWBuffer&) = delete;
    CRandomAccessLZWBuffer& operator=(const CRandomAccessLZWBuffer&) = delete;

    bool LoadPackedFile(const std::string& path, bool keepFileOpen) override;
    bool SaveImage(const std::string& path, bool callBeforeSave, uint16_t flags) override;
    uint32_t Get(uint64_t index, bool wholeBlock) override;
    bool Update(uint64_t index, uint16_t value) override;
    TUnpackedElements UnpackAll() override;
    uint32_t FindMaxValue(std::set<uint64_t>& indexes, uint32_t limit) override;
    bool PackElements(uint64_t count, const void* elements) override;
    uint64_t GetMemorySize() const override;
    uint64_t GetSizeWithDirectory() const override;
    void BeforeSave(const std::string& path, bool callBeforeSave, uint16_t flags) override;
    void ReleaseDecodeCaches() override;
    void SetHeaderField(uint32_t value) override;
    uint32_t GetHeaderField() const override;
    uint32_t GetBlockSize() const override { return BLOCK; }
    bool IsFileBacked() const override { return m_pFile != nullptr; }
    bool PackFile(const std::string& path, std::FILE* source, uint64_t count, uint16_t flags) override;
    uint32_t GetElementWidth() const override { return sizeof(T); }

    // PackFile with a chosen chunk size (a multiple of BLOCK); PackFile uses kPackFileChunkElements.
    bool PackFileInChunks(const std::string& path, std::FILE* source, uint64_t count, uint16_t flags,
        uint64_t chunkElements);
    bool UsesSimpleDictionary() const { return m_bSimpleDictionary; }

private:
    static constexpr uint32_t kFreeSlot = 0xFFFFFFFF;

    void Seed();
    void Clear();
    uint64_t EndOffset() const;
    uint64_t BlockOffset(uint32_t block) const;
    uint64_t BlockStoredLength(uint32_t block) const;
    uint32_t BlockElements(uint32_t block) const;
    bool CheckDirectory(uint64_t fileSize, uint64_t& longestBlock) const;
    uint32_t AcquireDecodeSlot(uint32_t block);
    void ReleaseDecodeSlot(uint32_t slot);
    uint32_t DecodeBlockIntoSlot(uint32_t block, uint32_t want, uint32_t slot);
    template <typename Visit>
    bool DecodeEveryBlock(Visit visit);

    uint64_t m_ullElementCount = 0;
    HeapBuffer m_pImage;
    platform::FilePointer m_pFile;
    std::unique_ptr<uint8_t[]> m_pSlotFileBuffers;  // SLOTS buffers of m_ullSlotFileBufferSize bytes
    uint64_t m_ullSlotFileBufferSize = 0;
    uint32_t m_uiBlockCount = 0;
    std::atomic<uint32_t> m_auiSlotBlock[SLOTS];
    LZWSeededDictionary<T, BLOCK> m_dictMaster;
    std::unique_ptr<LZWDecodeSlot<T, BLOCK>> m_apSlots[SLOTS];
    std::mutex m_csBuffer;
    std::mutex m_csSlot;
    bool m_bSimpleDictionary;
};

extern template class CRandomAccessLZWBuffer<uint8_t, 8192, 8, true>;
extern template class CRandomAccessLZWBuffer<uint16_t, 16384, 8, true>;
extern template class CRandomAccessLZWBuffer<uint16_t, 8192, 8, true>;
extern template class CRandomAccessLZWBuffer<uint8_t, 16384, 8, true>;
extern template class CRandomAccessLZWBuffer<uint8_t, 16384, 1, false>;
extern template class CRandomAccessLZWBuffer<uint16_t, 16384, 1, false>;

}  // namespace RandomAccessLZWBuffer
