#include "threads/multithreading_level.h"

// stand-in: no worker thread is started yet; the node analyses its moves itself.
int8_t LaunchMultithreadingLevelGeneric(TChessboard& /*node*/, uint8_t /*count*/, TMove* /*moves*/,
    bool /*useRegister*/)
{
    return kNoWorkerStarted;
}

// stand-in: no worker thread is started yet; the node analyses its moves itself.
int8_t LaunchMultithreadingLevelGenericLogged(TChessboard& /*node*/, uint8_t /*count*/, TMove* /*moves*/,
    bool /*useRegister*/)
{
    return kNoWorkerStarted;
}
