// The .tmpReg loader without its load log (tmpreg_load.h).

#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "fuzz/tmpreg_load.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The register's event log, when switched on, goes to the working folder.
    fuzz::WorkInProcessFolder folder;
    fuzz::LoadTmpRegInput(data, size, false);
    return 0;
}
