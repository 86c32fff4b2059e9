#pragma once
// "LZ4 " and "LZ4e" block packers and their unpacker. These are the program's own formats in the
// manner of the LZ4 block format, not the LZ4 frame or block format themselves.
//
// Image header, 16 bytes, little-endian:
//
//     0   4  magic "LZ4 " or "LZ4e" ("LZ42" is read too)
//     4   4  unpacked length (u32); "LZ42" keeps it at offset 12 instead
//     8   4  packed length, header included (u32); never read
//     12  4  zero
//
// Sequences follow to the end of the image: a token (literal count << 4 | match length - 4),
// literal-count extension bytes when the nibble is 15 (each added, the last below 255), the
// literals, then the match:
//     "LZ4 "  u16 offset, then match extension bytes when the nibble is 15;
//     "LZ4e"  nibble < 15: u16 offset. Nibble 15: a long-match byte (bits 0-6 x, length 19 + x;
//             bit 7: 3-byte offset), extension bytes when x is 127, then a 2- or 3-byte offset.
// Every offset is at least 4, a match with an offset below 16 is no longer than its offset, an
// "LZ4e" offset of 65,536 or more belongs to a match of at least 19 bytes, and the image ends
// with a literals-only sequence.
//
// The unpacker checks all of it against the image and the header's length, so a damaged or
// truncated image is refused instead of read or written outside its buffers.

#include <cstdint>
#include <string>

#include "packing/heap_buffer.h"

constexpr uint32_t kLZ4HeaderSize = 16;
// Spare bytes after the unpacked data in an output DecompressLZ4 allocates.
constexpr uint32_t kLZ4OutputSpare = 32;

// Bytes a packer needs for `length` input bytes: max(length * 105 / 100 + 16, the format's
// worst case of all literals).
uint64_t LZ4PackedCapacity(uint64_t length);

// Packs `length` bytes into an "LZ4 " image. An empty `output` is allocated here; a given one
// must hold LZ4PackedCapacity(length) bytes. False for inputs of 2^32 bytes or more, when the
// allocation fails, or when the image would reach 2^32 bytes (the output is freed then). On
// success `packedLength` is the image length, header included.
bool CompressLZ4(const uint8_t* source, uint64_t length, HeapBuffer& output, uint64_t& packedLength);

// The same for the "LZ4e" format (offsets of up to 24 bits).
bool CompressLZ4e(const uint8_t* source, uint64_t length, HeapBuffer& output, uint64_t& packedLength);

// Unpacks an "LZ4 ", "LZ4e" or "LZ42" image of `imageLength` bytes. An empty `output` is
// allocated here with the unpacked length + 32 bytes; a given one must hold as much. False, with
// the reason in `error` when given, for an image that is not "LZ4", is damaged or truncated, or
// whose header length it cannot hold (more than 255 bytes per image byte), or when the
// allocation fails.
bool DecompressLZ4(const uint8_t* image, uint64_t imageLength, HeapBuffer& output, uint64_t& unpackedLength,
    std::string* error = nullptr);

// Write one sequence (a match length of 0: literals only) and return the bytes written.
uint64_t EmitLZ4Sequence(uint8_t* output, uint64_t literalCount, uint64_t matchLength, const uint8_t* literals,
    uint32_t offset);
uint64_t EmitLZ4eSequence(uint8_t* output, uint64_t literalCount, uint64_t matchLength, const uint8_t* literals,
    uint32_t offset);
