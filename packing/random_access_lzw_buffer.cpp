/*
 * Packs arrays of 8- or 16-bit elements into separately coded LZW blocks and reads single elements
 * back by decoding one block. PackElements builds an image of header, block directory and code
 * streams; PackFileInChunks packs a source chunk by chunk through that image and rebases the
 * directory to file offsets. LoadPackedFile fills the image from a file, or just its header and
 * directory while the file stays open. Reads claim a decode slot, decode into it, copy the result
 * out and release it. Slot markers are atomics, and a non-null m_pImage means the buffer has
 * content.
 */
#include "packing/random_access_lzw_buffer.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <filesystem>
#include <new>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/atomic_file.h"

namespace RandomAccessLZWBuffer {

// LoadU64 and StoreU64 copy raw bytes, and the header is read and written as a plain struct, so
// nothing here swaps byte order.
static_assert(std::endian::native == std::endian::little, "the packed formats are little-endian");

namespace {

constexpr uint64_t kDirectoryEntrySize = 8;
// Bytes a reader decodes past: the padding after an image or a slot file buffer.
constexpr uint64_t kStreamPadding = 4;
// Zero bytes PackFile writes after each chunk's blocks.
constexpr uint64_t kChunkTrailer = 8;

// Copying instead of casting the pointer makes no assumption about alignment or aliasing in the
// byte buffer.
uint64_t LoadU64(const uint8_t* p)
{
    uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

void StoreU64(uint8_t* p, uint64_t v) { std::memcpy(p, &v, sizeof v); }

// Rounds up without computing count + block - 1, which could wrap for a huge count taken from a
// file header. 20000 elements in blocks of 8192 give 2 full blocks and a remainder of 3616, so 3
// blocks.
uint64_t BlocksFor(uint64_t count, uint32_t block) { return count / block + (count % block != 0 ? 1 : 0); }

}  // namespace

// One function-local static shared by all instantiations of the class template; the language
// guarantees that its first use from several threads initialises it once.
std::mutex& PackedFileReadLock()
{
    static std::mutex lock;
    return lock;
}

template <typename T, uint32_t BLOCK, uint32_t SLOTS, bool EXTDICT>
CRandomAccessLZWBuffer<T, BLOCK, SLOTS, EXTDICT>::CRandomAccessLZWBuffer() requires(!EXTDICT)
    : m_bSimpleDictionary(true)
{
    // Seed reads m_bSimpleDictionary, so the flag has to be set in the initialiser list before
    // this call.
    Seed();
}

template <typename T, uint32_t BLOCK, uint32_t SLOTS, bool EXTDICT>
CRandomAccessLZWBuffer<T, BLOCK, SLOTS, EXTDICT>::CRandomAccessLZWBuffer(bool simpleDictionary) requires(EXTDICT)
    : m_bSimpleDictionary(simpleDictionary)
{
    Seed();
}

template <typename T, uint32_t BLOCK, uint32_t SLOTS, bool EXTDICT>
CRandomAccessLZWBuffer<T, BLOCK, SLOTS, EXTDICT>::~CRandomAccessLZWBuffer() = default;

template <typename T, uint32_t BLOCK, uint32_t SLOTS, bool EXTDICT>
void CRandomAccessLZWBuffer<T, BLOCK, SLOTS, EXTDICT>::Seed()
{
    if (m_bSimpleDictionary)
        SeedSimpleDictionary(m_dictMaster, static_cast<T>(sizeof(T) == 1 ? 255 : 1023));
    else
        SeedDictionary(m_dictMaster, LZWParameters<T, BLOCK>::kFill);
    for (uint32_t s = 0; s < SLOTS; ++s) {
        // Each slot is constructed with m_dictMaster, so the dictionary is seeded before this
        // loop.
        m_apSlots[s] = std::make_unique<LZWDecodeSlot<T, BLOCK>>(m_dictMaster);
        m_auiSlotBlock[s].store(kFreeSlot, std::memory_order_relaxed);
    }
}

template <typename T, uint32_t BLOCK, uint32_t SLOTS, bool EXTDICT>
void CRandomAccessLZWBuffer<T, BLOCK, SLOTS, EXTDICT>::Clear()
{
    // Leaves the dictionary, the decode slots and their markers alone. LoadPackedFile and
    // PackElements call this early, so a failure after that point leaves an empty buffer rather
    // than the previous content.
    m_pImage.reset();
    m_pFile.reset();
    m_pSlotFileBuffers.reset();
    m_ullSlotFileBufferSize = 0;
    m_ullElementCount = 0;
    m_uiBlockCount = 0;
}

template <typename T, uint32_t BLOCK, uint32_t SLOTS, bool EXTDICT>
uint64_t CRandomAccessLZWBuffer<T, BLOCK, SLOTS, EXTDICT>::EndOffset() const
{
    // Needs a non-null m_pImage. The value can be used directly as an offset because
    // LoadPackedFile and PackElements keep bit 63 clear in memory.
    return LoadU64(m_pImage.get());
}

template <typename T, uint32_t BLOCK, uint32_t SLOTS, bool EXTDICT>
uint64_t CRandomAccessLZWBuffer<T, BLOCK, SLOTS, EXTDICT>::BlockOffset(uint32_t block) const
{
    // Entry 3, for example, sits at byte 32 + 3 * 8 = 56 of the image. The block number is not
    // checked here; callers keep it below m_uiBlockCount.
    return LoadU64(m_pImage.get() + kPackedHeaderSize + kDirectoryEntrySize * block);
}

template <typename T, uint32_t BLOCK, uint32_t SLOTS, bool EXTDICT>
uint64_t CRandomAccessLZWBuffer<T, BLOCK, SLOTS, EXTDICT>::BlockStoredLength(uint32_t block) const
{
    // The last block has no successor and ends at the end offset. block + 1 cannot wrap, since
    // block counts are kept below 0xFFFFFFFF. In a file from PackFile, the length of a chunk's
    // last block includes the 8 trailer bytes.
    const uint64_t next = block + 1 < m_uiBlockCount ? BlockOffset(block + 1) : EndOffset();
    return next - BlockOffset(block);
}

template <typename T, uint32_t BLOCK, uint32_t SLOTS, bool EXTDICT>
uint32_t CRandomAccessLZWBuffer<T, BLOCK, SLOTS, EXTDICT>::BlockElements(uint32_t block) const
{
    // With 20000 elements and BLOCK 8192, blocks 0 and 1 hold 8192 and block 2 holds 20000 - 16384
    // = 3616. A block number past the end would make the subtraction wrap.
    const uint64_t rest = m_ullElementCount - uint64_t(block) * BLOCK;
    return static_cast<uint32_t>(std::min<uint64_t>(rest, BLOCK));
}

// The directory must lie inside the file, start after itself, ascend strictly, and give no block
// more bytes than its elements can need (one code of the widest width per element, plus the
// trailer PackFile leaves after a chunk). Also yields the longest block.
template <typename T, uint32_t BLOCK, uint32_t SLOTS, bool EXTDICT>
bool CRandomAccessLZWBuffer<T, BLOCK, SLOTS, EXTDICT>::CheckDirectory(uint64_t fileSize, uint64_t& longestBlock) const
{
    // Reads the image, element count and block count from the members, so LoadPackedFile sets
    // these first. With no blocks the loop is skipped and longestBlock stays 0.
    const uint64_t end = EndOffset();
    const uint64_t directoryEnd = kPackedHeaderSize + kDirectoryEntrySize * m_uiBlockCount;
    if (end < directoryEnd || end > fileSize)
        return false;
    longestBlock = 0;
    uint64_t earliest = directoryEnd;
    for (uint32_t b = 0; b < m_uiBlockCount; ++b) {
        const uint64_t start = BlockOffset(b);
        const uint64_t next = b + 1 < m_uiBlockCount ? BlockOffset(b + 1) : end;
        // The first block may not start inside the directory. As each block must end after it
        // starts and the last one ends at `end`, which is within the file, passing this test for
        // all blocks keeps every one inside the file.
        if (start < earliest || next <= start)
            return false;
        // Bits are rounded up to whole bytes. If the widest code were 13 bits, 8192 elements could
        // take 13312 bytes, or 13320 with the trailer. This also bounds the slot buffers that
        // LoadPackedFile sizes from the longest block.
        const uint64_t most =
            (uint64_t(BlockElements(b)) * LZWParameters<T, BLOCK>::kMaxCodeWidth + 7) / 8 + kChunkTrailer;
        if (next - start > most)
            return false;
        longestBlock = std::max(longestBlock, next - start);
        earliest = next;
    }
    return true;
}

template <typename T, uint32_t BLOCK, uint32_t SLOTS, bool EXTDICT>
bool CRandomAccessLZWBuffer<T, BLOCK, SLOTS, EXTDICT>::LoadPackedFile(const std::string& path, bool keepFileOpen)
{
    ReleaseDecodeCaches();
    platform::FilePointer file(std::fopen(path.c_str(), "rb"));
    if (!file)
        return false;
    // A file that cannot be opened leaves the current content in place; every later failure leaves
    // the buffer empty.
    Clear();

    // Header: the block length must be this class's; the directory and the end offset must fit
    // the file before anything is allocated from them.
    TPackedLZWHeader header;
    if (std::fread(&header, 1, sizeof header, file.get()) != sizeof header)
        return false;
    // Stripping bit 63 leaves a plain offset for the comparisons below and for EndOffset. Decoding
    // uses the dictionary chosen at construction, so the object must be built with the kind the
    // file was packed with.
    header.m_ullEndOffset &= ~kSimpleDictionaryBit;
    if (header.m_uiBlockLength != BLOCK)
        return false;
    const uint64_t blocks = BlocksFor(header.m_ullElementCount, BLOCK);
    // Block numbers share the 32-bit slot markers with kFreeSlot, so the count must stay below it.
    // The limit also keeps the directory size computed next from overflowing.
    if (blocks >= kFreeSlot)
        return false;
    const uint64_t directoryEnd = kPackedHeaderSize + kDirectoryEntrySize * blocks;
    std::error_code error;
    const uint64_t fileSize = std::filesystem::file_size(path, error);
    if (error || header.m_ullEndOffset < directoryEnd || header.m_ullEndOffset > fileSize)
        return false;

    // The whole image, padded for the decoder's word reads, or the directory only.
    bool keepOpen = keepFileOpen;
    HeapBuffer image;
    if (!keepOpen) {
        image = AllocateHeapBuffer(header.m_ullEndOffset + kStreamPadding);
        if (image)
            std::memset(image.get() + header.m_ullEndOffset, 0, kStreamPadding);
        else
            keepOpen = true;  // not enough memory: read blocks from the file instead
    }
    // A separate test rather than an else, because a failed whole-image allocation above switches
    // keepOpen on.
    if (keepOpen) {
        image = AllocateHeapBuffer(directoryEnd);
        if (!image)
            return false;
    }
    std::memcpy(image.get(), &header, sizeof header);
    // The file position is just past the header, so this read continues there. With 3 blocks the
    // directory ends at byte 56, and a file-backed load reads 56 - 32 = 24 bytes.
    const uint64_t rest = (keepOpen ? directoryEnd : header.m_ullEndOffset) - kPackedHeaderSize;
    if (std::fread(image.get() + kPackedHeaderSize, 1, rest, file.get()) != rest)
        return false;

    m_pImage = std::move(image);
    m_ullElementCount = header.m_ullElementCount;
    m_uiBlockCount = static_cast<uint32_t>(blocks);
    uint64_t longestBlock = 0;
    if (!CheckDirectory(fileSize, longestBlock)) {
        Clear();
        return false;
    }
    if (keepOpen) {
        // Slot buffers hold the longest block whole, plus padding.
        m_ullSlotFileBufferSize = longestBlock + kStreamPadding;
        m_pSlotFileBuffers.reset(new (std::nothrow) uint8_t[SLOTS * m_ullSlotFileBufferSize]);
        if (!m_pSlotFileBuffers) {
            Clear();
            return false;
        }
        // Only a file-backed load stores the handle. A non-null m_pFile is what IsFileBacked and
        // DecodeBlockIntoSlot use to tell the two modes apart.
        m_pFile = std::move(file);
    }
    for (uint32_t s = 0; s < SLOTS; ++s)
        m_auiSlotBlock[s].store(kFreeSlot, std::memory_order_relaxed);
    return true;
}

template <typename T, uint32_t BLOCK, uint32_t SLOTS, bool EXTDICT>
bool CRandomAccessLZWBuffer<T, BLOCK, SLOTS, EXTDICT>::SaveImage(const std::string& path, bool callBeforeSave,
    uint16_t flags)
{
    if (callBeforeSave)
        BeforeSave(path, callBeforeSave, flags);
    // A file-backed image holds only the header and the directory.
    if (!m_pImage || IsFileBacked())
        return false;
    // The flags are stored in the in-memory header too, so they stay with the image after the
    // save.
    std::memcpy(m_pImage.get() + offsetof(TPackedLZWHeader, m_usFlags), &flags, sizeof flags);
    std::memset(m_pImage.get() + offsetof(TPackedLZWHeader, m_aucZero), 0, sizeof(TPackedLZWHeader::m_aucZero));

    platform::AtomicFile file(path);
    if (!file.IsOpen())
        return false;
    const uint64_t end = EndOffset();
    uint8_t firstWord[8];
    // The dictionary bit goes into a separate copy of the first word. Setting it in the image
    // would break every later use of EndOffset as an offset.
    StoreU64(firstWord, end | (m_bSimpleDictionary ? kSimpleDictionaryBit : 0));
    const bool written = std::fwrite(firstWord, 1, sizeof firstWord, file.Get()) == sizeof firstWord &&
        std::fwrite(m_pImage.get() + 8, 1, end - 8, file.Get()) == end - 8;
    // Commit runs only after both writes were complete. The length comes from the end offset, so
    // padding or spare room after the blocks is not written.
    return written && file.Commit();
}

template <typename T, uint32_t BLOCK, uint32_t SLOTS, bool EXTDICT>
uint32_t CRandomAccessLZWBuffer<T, BLOCK, SLOTS, EXTDICT>::AcquireDecodeSlot(uint32_t block)
{
    if constexpr (SLOTS == 1) {
        // Writer classes serve one thread: the slot is free whenever a call starts.
        m_auiSlotBlock[0].store(block, std::memory_order_relaxed);
        return 0;
    } else {
        std::lock_guard<std::mutex> lock(m_csSlot);
        // A waiting thread keeps m_csSlot while it yields. This works because ReleaseDecodeSlot
        // stores its marker without that mutex; if it took the lock, a waiter and the releasing
        // thread would deadlock.
        for (;;) {
            for (uint32_t s = 0; s < SLOTS; ++s) {
                // acquire: the previous user's reads of the slot are done
                if (m_auiSlotBlock[s].load(std::memory_order_acquire) >= m_uiBlockCount) {
                    m_auiSlotBlock[s].store(block, std::memory_order_relaxed);
                    return s;
                }
            }
            std::this_thread::yield();
        }
    }
}

template <typename T, uint32_t BLOCK, uint32_t SLOTS, bool EXTDICT>
void CRandomAccessLZWBuffer<T, BLOCK, SLOTS, EXTDICT>::ReleaseDecodeSlot(uint32_t slot)
{
    // Pairs with the acquire load in AcquireDecodeSlot: the next owner starts writing to the slot
    // only after this owner's reads are finished.
    m_auiSlotBlock[slot].store(kFreeSlot, std::memory_order_release);
}

// Decodes `block` in `slot` until `want` elements are there; 0 when the block cannot be read or
// is damaged.
template <typename T, uint32_t BLOCK, uint32_t SLOTS, bool EXTDICT>
uint32_t CRandomAccessLZWBuffer<T, BLOCK, SLOTS, EXTDICT>::DecodeBlockIntoSlot(uint32_t block, uint32_t want,
    uint32_t slot)
{
    // The caller must hold `slot` and pass a block below m_uiBlockCount; the directory lookups do
    // not check it.
    const uint64_t offset = BlockOffset(block);
    const uint64_t stored = BlockStoredLength(block);
    const uint8_t* stream;
    if (m_pFile) {
        uint8_t* buffer = m_pSlotFileBuffers.get() + slot * m_ullSlotFileBufferSize;
        {
            // The file handle is shared by all slots; decoding runs outside the lock.
            std::lock_guard<std::mutex> lock(PackedFileReadLock());
            if (std::fseek(m_pFile.get(), static_cast<long>(offset), SEEK_SET) != 0 ||
                std::fread(buffer, 1, stored, m_pFile.get()) != stored)
                return 0;
        }
        // The buffer is reused for blocks of different lengths, so the bytes after this one are
        // cleared, or the decoder would read leftovers of an earlier block. The buffer size
        // includes this padding beyond the longest block.
        std::memset(buffer + stored, 0, kStreamPadding);
        stream = buffer;
    } else {
        stream = m_pImage.get() + offset;
    }
    return LZWDecodeBlock(m_dictMaster, *m_apSlots[slot], want, BlockElements(block), stream, stored);
}

template <typename T, uint32_t BLOCK, uint32_t SLOTS, bool EXTDICT>
uint32_t CRandomAccessLZWBuffer<T, BLOCK, SLOTS, EXTDICT>::Get(uint64_t index, bool wholeBlock)
{
    // The index comes from the caller, the element count from a file: check it against the file.
    if (!m_pImage || index >= m_ullElementCount)
        throw std::runtime_error("Index out of range in CRandomAccessLZWBuffer::Get");
    const uint32_t block = static_cast<uint32_t>(index / BLOCK);
    const uint32_t position = static_cast<uint32_t>(index % BLOCK);
    const uint32_t slot = AcquireDecodeSlot(block);
    // Decoding stops as soon as the wanted element exists. For index 20000 with BLOCK 8192, the
    // block is 2, the position 3616 and want 3617. wholeBlock changes the work done, not the value
    // returned.
    const uint32_t want = wholeBlock ? BlockElements(block) : position + 1;
    if (DecodeBlockIntoSlot(block, want, slot) == 0) {
        // Nothing releases a slot automatically, so it is given back before throwing; a slot left
        // claimed would be lost to later readers, who could then wait forever.
        ReleaseDecodeSlot(slot);
        throw std::runtime_error("Damaged packed LZW data in block " + std::to_string(block));
    }
    // The value is copied out while the slot is still held, since another thread may overwrite the
    // output once it is released.
    const uint32_t value = m_apSlots[slot]->Output()[position];
    ReleaseDecodeSlot(slot);
    return value;
}

template <typename T, uint32_t BLOCK, uint32_t SLOTS, bool EXTDICT>
bool CRandomAccessLZWBuffer<T, BLOCK, SLOTS, EXTDICT>::Update(uint64_t, uint16_t)
{
    throw std::runtime_error("Call to Update for non-update'able instance of CRandomAccessLZWBuffer.");
}

// Decodes every block whole, in order, and hands its elements to visit(block, elements, count).
// False when a block cannot be read or does not hold its element count.
template <typename T, uint32_t BLOCK, uint32_t SLOTS, bool EXTDICT>
template <typename Visit>
bool CRandomAccessLZWBuffer<T, BLOCK, SLOTS, EXTDICT>::DecodeEveryBlock(Visit visit)
{
    for (uint32_t b = 0; b < m_uiBlockCount; ++b) {
        const uint32_t slot = AcquireDecodeSlot(b);
        const uint32_t count = BlockElements(b);
        // Anything short of the full count is a failure here, while Get treats only 0 as one.
        if (DecodeBlockIntoSlot(b, count, slot) != count) {
            ReleaseDecodeSlot(slot);
            return false;
        }
        // The element pointer is valid only during the visit, because the slot can be reused after
        // the release below.
        visit(b, m_apSlots[slot]->Output(), count);
        ReleaseDecodeSlot(slot);
    }
    return true;
}

template <typename T, uint32_t BLOCK, uint32_t SLOTS, bool EXTDICT>
TUnpackedElements CRandomAccessLZWBuffer<T, BLOCK, SLOTS, EXTDICT>::UnpackAll()
{
    // Constructed unlocked and locked only for multi-slot classes, as single-slot ones serve one
    // thread. Get does not take this mutex, so single reads can proceed while all blocks are being
    // unpacked.
    std::unique_lock<std::mutex> lock(m_csBuffer, std::defer_lock);
    if constexpr (SLOTS > 1)
        lock.lock();
    if (!m_pImage)
        return {};
    HeapBuffer data = AllocateHeapBuffer(m_ullElementCount * sizeof(T));
    if (!data)
        return {};
    uint64_t appended = 0;
    const bool decoded = DecodeEveryBlock([&](uint32_t, const T* elements, uint32_t count) {
        std::memcpy(data.get() + appended * sizeof(T), elements, count * sizeof(T));
        appended += count;
    });
    // The unpack error is reported by the caller; there is no prompt here.
    if (!decoded || appended != m_ullElementCount)
        return {};
    return {std::move(data), m_ullElementCount};
}

template <typename T, uint32_t BLOCK, uint32_t SLOTS, bool EXTDICT>
uint32_t CRandomAccessLZWBuffer<T, BLOCK, SLOTS, EXTDICT>::FindMaxValue(std::set<uint64_t>& indexes, uint32_t limit)
{
    std::unique_lock<std::mutex> lock(m_csBuffer, std::defer_lock);
    if constexpr (SLOTS > 1)
        lock.lock();
    if (!m_pImage)
        return 0;
    // The all-ones value means "no value" and never becomes the maximum; best starts at 0, so
    // zeros are collected until something larger turns up.
    constexpr T kNoValue = LZWParameters<T, BLOCK>::kFill;
    uint32_t best = 0;
    // Indexes are visited in ascending order, so the lowest ones are kept. With limit 2 and
    // elements 5, 3, 9, 9, 9, index 0 is skipped, 3 gives {1}, the first 9 replaces that with {2},
    // the next gives {2, 3}, and the last is dropped. The set should arrive empty: old entries
    // count toward the limit and are cleared only when a larger value appears.
    const bool decoded = DecodeEveryBlock([&](uint32_t block, const T* elements, uint32_t count) {
        const uint64_t base = uint64_t(block) * BLOCK;
        for (uint32_t i = (base == 0 ? 1 : 0); i < count; ++i) {
            const T value = elements[i];
            if (value > best && value != kNoValue) {
                indexes.clear();
                best = value;
            }
            if (value == best && indexes.size() < limit)
                indexes.insert(base + i);
        }
    });
    // The set may already hold indexes from the blocks decoded before the damaged one.
    if (!decoded)
        throw std::runtime_error("Damaged packed LZW data in CRandomAccessLZWBuffer::FindMaxValue");
    return best;
}

template <typename T, uint32_t BLOCK, uint32_t SLOTS, bool EXTDICT>
bool CRandomAccessLZWBuffer<T, BLOCK, SLOTS, EXTDICT>::PackElements(uint64_t count, const void* elements)
{
    Clear();
    const uint64_t blocks = BlocksFor(count, BLOCK);
    if (blocks >= kFreeSlot)
        return false;
    const uint64_t directoryEnd = kPackedHeaderSize + kDirectoryEntrySize * blocks;
    // Allows one byte per element plus 8 bytes per block and 32 more, whatever the element width.
    // Three blocks of 8192 get 3 * 8200 + 32 = 24632 bytes; data that packs to more makes this
    // method return false.
    const uint64_t budget = blocks * (BLOCK + 8) + 32;
    // Zero-filled, with room for the trailer PackFile writes after the blocks.
    HeapBuffer image = AllocateZeroedHeapBuffer(directoryEnd + budget + kChunkTrailer);
    if (!image)
        return false;
    std::unique_ptr<LZWBlockEncoder<T, BLOCK>> encoder;
    try {
        encoder = std::make_unique<LZWBlockEncoder<T, BLOCK>>(m_dictMaster);
    } catch (const std::bad_alloc&) {
        return false;
    }

    // The end offset is provisional until all blocks are encoded. Flags and user value start at
    // zero, so SetHeaderField has to be called after packing, not before.
    TPackedLZWHeader header = {};
    header.m_ullEndOffset = directoryEnd;
    header.m_ullElementCount = count;
    header.m_uiBlockLength = BLOCK;
    std::memcpy(image.get(), &header, sizeof header);

    const T* source = static_cast<const T*>(elements);
    uint64_t end = directoryEnd;
    for (uint64_t b = 0; b < blocks; ++b) {
        // The entry is the block's start, so it is stored before `end` moves. With 3 blocks the
        // first starts at 56; if it takes 5000 bytes, the second entry is 5056.
        StoreU64(image.get() + kPackedHeaderSize + kDirectoryEntrySize * b, end);
        const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(count - b * BLOCK, BLOCK));
        const uint32_t bytes =
            LZWEncodeBlock(*encoder, image.get() + end, budget - (end - directoryEnd), source + b * BLOCK, n);
        if (bytes == 0)
            return false;  // does not fit the budget, or a value outside the dictionary
        end += bytes;
    }
    StoreU64(image.get(), end);

    // The members change only once every block has been encoded, so an encoding failure leaves the
    // buffer empty instead of half built.
    m_pImage = std::move(image);
    m_ullElementCount = count;
    m_uiBlockCount = static_cast<uint32_t>(blocks);
    for (uint32_t s = 0; s < SLOTS; ++s)
        m_auiSlotBlock[s].store(kFreeSlot, std::memory_order_relaxed);
    return true;
}

template <typename T, uint32_t BLOCK, uint32_t SLOTS, bool EXTDICT>
uint64_t CRandomAccessLZWBuffer<T, BLOCK, SLOTS, EXTDICT>::GetMemorySize() const
{
    // The end offset is the full file length, so for a file-backed buffer this also counts block
    // bytes that are not in memory. For a packed image it counts the bytes used, not the larger
    // allocation.
    return m_pImage ? EndOffset() + 8 : 8;
}

template <typename T, uint32_t BLOCK, uint32_t SLOTS, bool EXTDICT>
uint64_t CRandomAccessLZWBuffer<T, BLOCK, SLOTS, EXTDICT>::GetSizeWithDirectory() const
{
    // For a file-backed buffer this counts the directory instead of the blocks: 3 blocks give 3 *
    // 8 + 40 = 64. The slot file buffers are not included.
    return IsFileBacked() ? uint64_t(m_uiBlockCount) * kDirectoryEntrySize + 40 : GetMemorySize();
}

// Empty here, and the class is final, so callBeforeSave has no effect on what SaveImage writes.
template <typename T, uint32_t BLOCK, uint32_t SLOTS, bool EXTDICT>
void CRandomAccessLZWBuffer<T, BLOCK, SLOTS, EXTDICT>::BeforeSave(const std::string&, bool, uint16_t)
{}

template <typename T, uint32_t BLOCK, uint32_t SLOTS, bool EXTDICT>
void CRandomAccessLZWBuffer<T, BLOCK, SLOTS, EXTDICT>::ReleaseDecodeCaches()
{
    // No decoded block outlives a call.
}

template <typename T, uint32_t BLOCK, uint32_t SLOTS, bool EXTDICT>
void CRandomAccessLZWBuffer<T, BLOCK, SLOTS, EXTDICT>::SetHeaderField(uint32_t value)
{
    // Without an image the value is silently dropped. It reaches a file only through SaveImage,
    // and a later load or pack replaces it.
    if (m_pImage)
        std::memcpy(m_pImage.get() + offsetof(TPackedLZWHeader, m_uiUserValue), &value, sizeof value);
}

template <typename T, uint32_t BLOCK, uint32_t SLOTS, bool EXTDICT>
uint32_t CRandomAccessLZWBuffer<T, BLOCK, SLOTS, EXTDICT>::GetHeaderField() const
{
    uint32_t value = 0;
    if (m_pImage)
        std::memcpy(&value, m_pImage.get() + offsetof(TPackedLZWHeader, m_uiUserValue), sizeof value);
    return value;
}

template <typename T, uint32_t BLOCK, uint32_t SLOTS, bool EXTDICT>
bool CRandomAccessLZWBuffer<T, BLOCK, SLOTS, EXTDICT>::PackFile(const std::string& path, std::FILE* source,
    uint64_t count, uint16_t flags)
{
    // 2^29 is a multiple of both block lengths, as PackFileInChunks requires. A full chunk takes
    // 512 MiB of source elements at 8 bits and 1 GiB at 16 bits.
    return PackFileInChunks(path, source, count, flags, kPackFileChunkElements);
}

template <typename T, uint32_t BLOCK, uint32_t SLOTS, bool EXTDICT>
bool CRandomAccessLZWBuffer<T, BLOCK, SLOTS, EXTDICT>::PackFileInChunks(const std::string& path, std::FILE* source,
    uint64_t count, uint16_t flags, uint64_t chunkElements)
{
    // The flags' width must be this class's: elements are read straight into T.
    const uint32_t width = (flags & kPackedFlagWideElements) != 0 ? 2 : 1;
    // Chunks must be whole blocks because only the file's last block may be short; a short block
    // in the middle would break the index / BLOCK lookup in Get.
    if (width != sizeof(T) || source == nullptr || chunkElements == 0 || chunkElements % BLOCK != 0)
        return false;
    const uint64_t blocks = BlocksFor(count, BLOCK);
    if (blocks >= kFreeSlot)
        return false;
    const uint64_t directoryEnd = kPackedHeaderSize + kDirectoryEntrySize * blocks;

    std::vector<T> chunk;
    std::vector<uint64_t> directory;
    try {
        chunk.resize(std::min(count, chunkElements));
        // Reserving here keeps allocation failure inside this try block; the later push_back calls
        // stay within the capacity.
        directory.reserve(blocks);
    } catch (const std::bad_alloc&) {
        return false;
    }

    // Written under a temporary name; a failure leaves nothing under `path`.
    platform::AtomicFile file(path);
    if (!file.IsOpen())
        return false;
    // The directory is unknown until everything is packed, so zeros hold the place of header and
    // directory and are overwritten at the end.
    static const uint8_t kZeros[4096] = {};
    for (uint64_t left = directoryEnd; left > 0;) {
        const size_t n = static_cast<size_t>(std::min<uint64_t>(left, sizeof kZeros));
        if (std::fwrite(kZeros, 1, n, file.Get()) != n)
            return false;
        left -= n;
    }

    uint64_t written = 0;  // block bytes written so far
    for (uint64_t remaining = count; remaining > 0;) {
        const uint64_t n = std::min(remaining, chunkElements);
        // Each chunk is packed into this object's own image. Whatever the buffer held before is
        // discarded, and after a successful run with elements it holds the last chunk.
        if (std::fread(chunk.data(), sizeof(T), n, source) != n || !PackElements(n, chunk.data()))
            return false;
        // The chunk's blocks and the 8 zero bytes after them; directory entries become file offsets.
        const uint64_t chunkDirectoryEnd = kPackedHeaderSize + kDirectoryEntrySize * m_uiBlockCount;
        // PackElements allocates room for the trailer beyond its budget, so reading past the end
        // offset stays inside the image.
        const uint64_t bytes = EndOffset() + kChunkTrailer - chunkDirectoryEnd;
        if (std::fwrite(m_pImage.get() + chunkDirectoryEnd, 1, bytes, file.Get()) != bytes)
            return false;
        // Offsets move from the chunk's image to the file. With 3 blocks in the file and 2 in the
        // first chunk, image offset 5048 becomes 5048 - 48 + 56 = 5056. `written` must still
        // exclude this chunk here, so it is increased afterwards.
        for (uint32_t b = 0; b < m_uiBlockCount; ++b)
            directory.push_back(BlockOffset(b) - chunkDirectoryEnd + directoryEnd + written);
        written += bytes;
        remaining -= n;
    }

    TPackedLZWHeader header = {};
    header.m_ullEndOffset = (directoryEnd + written) | (m_bSimpleDictionary ? kSimpleDictionaryBit : 0);
    header.m_ullElementCount = count;
    header.m_uiBlockLength = BLOCK;
    header.m_usFlags = flags;
    // The header is exactly 32 bytes, so the directory written next lands at its proper place. A
    // count of 0 gives an empty directory, whose data pointer may be null, and a file of just the
    // header.
    if (std::fseek(file.Get(), 0, SEEK_SET) != 0 ||
        std::fwrite(&header, 1, sizeof header, file.Get()) != sizeof header ||
        (!directory.empty() &&
            std::fwrite(directory.data(), kDirectoryEntrySize, directory.size(), file.Get()) != directory.size()))
        return false;
    return file.Commit();
}

// The member definitions live in this source file, so a new combination of parameters needs a line
// here and a matching extern template line in the header.
template class CRandomAccessLZWBuffer<uint8_t, 8192, 8, true>;
template class CRandomAccessLZWBuffer<uint16_t, 16384, 8, true>;
template class CRandomAccessLZWBuffer<uint16_t, 8192, 8, true>;
template class CRandomAccessLZWBuffer<uint8_t, 16384, 8, true>;
template class CRandomAccessLZWBuffer<uint8_t, 16384, 1, false>;
template class CRandomAccessLZWBuffer<uint16_t, 16384, 1, false>;

}  // namespace RandomAccessLZWBuffer
