#pragma once
// Test helper: precalculated data of the three-man type R (king and rook against king) in a
// scratch start-up folder, read through the program's register manager. Every position is a
// mate in 3 unless a test stores another value; the manager is emptied before and after.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "board/chessboard.h"
#include "globreg/global_register.h"
#include "globreg/position_index.h"
#include "globreg/precalc_file_name.h"
#include "support/scratch_dir.h"

class PrecalcData {
public:
    static constexpr uint64_t kPositions = 40960;

    PrecalcData() : m_previousStartup(PrecalcStartupDirectory()), m_previousQuota(Manager().GetMemoryQuota())
    {
        SetPrecalcStartupDirectory(m_scratch.Path());
        std::filesystem::create_directory(m_scratch.File("Precalc"));
        Manager().UnloadAll();
        Manager().SetMemoryQuota(uint64_t(1) << 30);
        m_data.assign(kPositions, 3);
        m_data[0] = 0;  // the flags byte
        Write();
    }
    ~PrecalcData()
    {
        Manager().UnloadAll();
        Manager().SetMemoryQuota(m_previousQuota);
        SetPrecalcStartupDirectory(m_previousStartup);
    }
    PrecalcData(const PrecalcData&) = delete;
    PrecalcData& operator=(const PrecalcData&) = delete;

    // Stores `value` (moves to mate, 0 no mate, 255 unknown) for `board`'s position; the loaded
    // data go, so that the next look-up reads the file anew.
    void Store(const TChessboard& board, uint8_t value)
    {
        const TGlobalRegister type(PieceCountKey(board));
        m_data[PositionIndexNoPawns(type, board)] = value;
        Manager().UnloadAll();
        Write();
    }

private:
    static TGlobalRegisterManager& Manager() { return GlobalRegisterManager(); }
    void Write()
    {
        m_scratch.Write("Precalc/R.precalc", std::string(reinterpret_cast<const char*>(m_data.data()), m_data.size()));
    }

    ScratchDir m_scratch;
    std::filesystem::path m_previousStartup;
    uint64_t m_previousQuota;
    std::vector<uint8_t> m_data;
};
