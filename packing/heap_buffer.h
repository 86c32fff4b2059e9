#pragma once
// Heap blocks handed across the packing API. The packers and UnpackAll give their callers
// malloc'd memory that may be shrunk with realloc; the deleter returns it with free.

#include <cstdint>
#include <cstdlib>
#include <memory>

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};

using HeapBuffer = std::unique_ptr<uint8_t[], FreeDeleter>;

// malloc that yields an empty HeapBuffer on failure (never throws).
inline HeapBuffer AllocateHeapBuffer(uint64_t bytes)
{
    if (bytes > SIZE_MAX)
        return HeapBuffer();
    return HeapBuffer(static_cast<uint8_t*>(std::malloc(bytes == 0 ? 1 : static_cast<size_t>(bytes))));
}

// calloc counterpart of AllocateHeapBuffer.
inline HeapBuffer AllocateZeroedHeapBuffer(uint64_t bytes)
{
    if (bytes > SIZE_MAX)
        return HeapBuffer();
    return HeapBuffer(static_cast<uint8_t*>(std::calloc(bytes == 0 ? 1 : static_cast<size_t>(bytes), 1)));
}
