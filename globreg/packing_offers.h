#pragma once
// Packed random-access versions of a data file, offered right after the loader opened it: a
// run-length image, an LZW-packed ".packed.lzw" file and an LZ4e-packed ".packed.lz4" file,
// each on its own question. Nothing of the program reads a ".packed.lz4" file back; its two
// layouts are fixed here.
//
// Run-length image, little-endian: u32 total size, u32 block count n = ceil(positions / 2048),
// n u32 stream offsets of the blocks (the first 0), then the blocks' streams. A stream byte
// 0x00-0x7F or 0xFF is one position of that value; a byte c of 0x80-0xFE repeats the byte before
// it c - 127 more times, never past its block. The image is stored as one whole "LZ4e" block.
//
// Bucket form, little-endian: u64 32 + the streams' size, u64 source size, u64 bucket size
// (kLZ4eBucketBytes), u16 header flags, u16 0, "LZ4e", then k = ceil(source / bucket) u64 file
// offsets of the streams, then the streams: each the sequences of an "LZ4e" block packing one
// bucket of source bytes, without the block's 16-byte header.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class TGlobalRegister;

// Source bytes per bucket of the bucket form.
constexpr uint64_t kLZ4eBucketBytes = 0x1000000;
constexpr uint32_t kBucketHeaderBytes = 32;
// Positions per block of the run-length image.
constexpr uint32_t kRunLengthBlock = 2048;

// Offers the packed versions that AskForGlobalRegisterRecompression and `level` allow: level 3
// right after a data file was opened for reading from disk, 0 for none.
void OfferGlobalRegisterPacking(TGlobalRegister& reg, const std::string& path, uint8_t level);

// The name of a packed version of the data file: ".packed.lzw" (lzw) or ".packed.lz4" appended,
// or, for a name holding ".LZ4", put in place of its last extension (false when it has none).
bool GetPackedFileName(const std::string& path, std::string& out, bool lzw);

// The run-length image of n one-byte values; false for a value from 0x80 to 0xFE, which the
// image cannot hold.
bool EncodeRunLengthImage(const uint8_t* data, uint64_t n, std::vector<uint8_t>& image);

// Builds the run-length image of the register's one-byte data and, when the user agrees, writes
// it as a ".packed.lz4" file. Data read from disk move into memory first, for good. False,
// without a message, for data holding a value from 0x80 to 0xFE.
bool BuildRunLengthImage(TGlobalRegister& reg, const std::string& path);

// Writes `size` bytes as one whole "LZ4e" block, header included; false when packing or writing
// fails (no file is left then).
bool SaveLZ4eFile(const uint8_t* data, uint64_t size, const std::string& path);

// Writes `size` bytes read from `source` in the bucket form, and after every bucket rewrites the
// progress line in path + ".log". False when reading, packing or writing fails; no packed file
// is left then (the log may stay).
bool PackLZ4eFile(const std::string& path, std::FILE* source, uint64_t size, uint16_t flags);
