// The .tmpReg loader with its load log on, as LogToFileTmpRegLoad gives it (tmpreg_load.h): each
// loaded item also goes to TmpRegLoad.log, which begins with its header line.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/fuzz_support.h"
#include "fuzz/tmpreg_load.h"
#include "registers/saved_register_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::WorkInProcessFolder folder;
    // Each input starts a log of its own: the files do not grow from run to run.
    ResetTmpRegLoadLog();
    std::error_code ignored;
    std::filesystem::remove("TmpRegLoad.log", ignored);
    std::filesystem::remove("UncompressedTmpRegLoadData.tmpReg", ignored);
    fuzz::LoadTmpRegInput(data, size, true);
    ResetTmpRegLoadLog();
    std::ifstream log("TmpRegLoad.log");
    std::string first;
    if (log && std::getline(log, first))
        fuzz::Expect(first == "nMovesMate/Doubtful,nMovesNoMate/NotDoubtful,Heuristics,HeurParams,FEN",
            "the load log does not begin with its header");
    return 0;
}
