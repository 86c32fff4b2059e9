// The solved-positions loader: LoadSolvedProblem reads the .cspdb and .cpdb files of a start
// position from ./SolvedProblemsDB, as each problem read from a collection does. The input holds
// both files: a 16-bit little-endian length, that many bytes of .cspdb, the rest .cpdb. Damaged
// records are skipped and logged and nothing is thrown; the moves it keeps must lie on the board.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "board/fen.h"
#include "fuzz/fuzz_support.h"
#include "registers/chessboard_register.h"

namespace {

// The start position the files belong to: a mate in two.
constexpr const char* kStartPlacement = "6k1/5ppp/8/8/8/8/5PPP/R5K1";

void WriteFile(const std::string& path, const uint8_t* data, size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    out.close();
    fuzz::Expect(out.good(), "a database file could not be written");
}

bool OnBoard(const TMove& move) { return move.from < 64 && move.to < 64; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static uint8_t start[64];
    static bool placed = ParseFENPlacement(kStartPlacement, start);
    fuzz::Expect(placed, "the start placement does not read");

    fuzz::WorkInProcessFolder folder;
    std::filesystem::create_directory("SolvedProblemsDB");
    TChessboardId id;
    id.Encode(start);
    const size_t split = size < 2 ? 0 : std::min<size_t>(size - 2, data[0] | (data[1] << 8));
    const uint8_t* positions = data + std::min<size_t>(size, 2);
    WriteFile(id.CspdbPath(), positions, split);
    WriteFile(id.CpdbPath(), positions + split, size - std::min<size_t>(size, 2) - split);

    TChessboardRegister<bool> reg;
    reg.LoadSolvedProblem(start);
    for (const TMove& move : reg.GetSolutionMoves())
        fuzz::Expect(OnBoard(move), "a solution move off the board was kept");
    const TSolvedProblemHeader& header = reg.GetSolvedProblemHeader();
    fuzz::Expect(header.movePresent == 0 || (header.moveFrom < 64 && header.moveTo < 64),
        "a record move off the board was kept");
    // Every position of the file, at its own half-moves: a stored move must lie on the board.
    constexpr size_t kRecordBytes = 76;
    for (size_t at = 0; at + kRecordBytes <= split; at += kRecordBytes) {
        const uint8_t* squares = positions + at;
        const uint16_t p = static_cast<uint16_t>(squares[64] | (squares[65] << 8));
        TMove move{};
        const uint8_t known = p & 1 ? reg.LookupMate(p, squares, &move) : reg.LookupDefence(p, squares, &move);
        if (known != kSolvedUnknown)
            fuzz::Expect(OnBoard(move), "a stored move off the board was kept");
    }
    return 0;
}
