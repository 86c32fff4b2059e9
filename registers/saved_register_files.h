#pragma once
// Saved temporary-register files (.tmpReg): the load log and the save of a whole file.
//
// Image: sections of a 12-byte header (-1 as i32, then the subproblem key as i64; 0 is the own
// table) followed by 68-byte items (MovesMate u16, MovesNoMate u16, squares a1..h8), levels
// from the largest down. A packed file is the whole image in the "LZ4 " format.

#include <cstdint>
#include <string>

class TAggregatedTemporaryChessboardRegister;

constexpr uint32_t kTmpRegHeaderBytes = 12;
constexpr uint32_t kTmpRegItemBytes = 68;

// Appends a line to TmpRegLoad.log (current folder), with the header line first once per run.
void LogTmpRegLoadPosition(uint16_t mateCount, uint16_t noMateCount, int32_t heuristicSet, int32_t parametersKey,
    const uint8_t* squares);
// Closes the log (the next line opens it again) and, for tests, forgets that the header was
// written.
void ResetTmpRegLoadLog();

// Writes the register's image from level `start` down to `path`, packed when `packedBufferSize`
// is not 0 (the image is built in a buffer of that size, which is then the budget), else plain
// within `budget` bytes. The file is written under a temporary name and renamed over `path`
// when complete, also when the budget ran out (it then holds the complete levels above
// `failed`, which is 0 when every level fit). Answers whether every level fit; throws
// std::runtime_error when the file cannot be written.
bool SaveTemporaryRegisterFile(const TAggregatedTemporaryChessboardRegister& reg, const std::string& path,
    uint64_t budget, uint64_t packedBufferSize, uint16_t start, uint16_t& failed);
// Reads a .tmpReg file into the register; the answer and errors are those of Load.
bool LoadTemporaryRegisterFile(TAggregatedTemporaryChessboardRegister& reg, const std::string& path, int32_t slots,
    bool logged);
