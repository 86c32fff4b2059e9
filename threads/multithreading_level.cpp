#include "threads/multithreading_level.h"

// stand-in: there are no scheduler levels yet; every node analyses its moves in place.
TSchedulerLevel* OpenSchedulerLevel(TChessboard& /*node*/, uint8_t /*slotLimit*/, bool /*limited*/) { return nullptr; }
