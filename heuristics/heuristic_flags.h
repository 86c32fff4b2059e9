#pragma once
// The search heuristics, one bit each in a node's `heuristics` word.

#include <cstdint>

constexpr uint32_t SH_AREKINGSNEAR = 0x1;
constexpr uint32_t SH_SWEEPINGWHITEROOK = 0x2;
constexpr uint32_t SH_DONTLETKINGOUTOFBAND = 0x4;
constexpr uint32_t SH_ONECOLORPLAYPOSSIBLE = 0x8;
constexpr uint32_t SH_ZUGZWANGTRIANGLES = 0x10;
constexpr uint32_t SH_DONTLEAVEMAINDIAGONAL = 0x20;
constexpr uint32_t SH_DONTLETKINGOUTOFBAND_TWO = 0x40;
constexpr uint32_t SH_DONTLETFIGUREUNBLOCK = 0x80;
constexpr uint32_t SH_FINDFORCEDMATE = 0x200;
constexpr uint32_t SH_DONTRECEDEBLACKKING = 0x400;
constexpr uint32_t SH_DONTLETPROMOTEDQUEENMOVE = 0x800;
constexpr uint32_t SH_KEYLINE = 0x1000;
constexpr uint32_t SH_KEYDIAGONAL = 0x2000;
constexpr uint32_t SH_SAVEQUEENROOK = 0x4000;  // written "SH_SAVEQUEEN/ROOK" in texts
constexpr uint32_t SH_DONTLOSEANYFIGURES = 0x8000;
constexpr uint32_t SH_DONTLETBLACKQUEENCHECKTWICE = 0x10000;
constexpr uint32_t SH_USEBLOCKBLACKPAWNSLEVEL = 0x20000;
constexpr uint32_t SH_KEYFIELD = 0x40000;
constexpr uint32_t SH_ASSERTBLACKKINGSURROUNDED = 0x80000;
constexpr uint32_t SH_SINGLEQUEENMATE = 0x100000;
constexpr uint32_t SH_3MOVESTOMATE = 0x200000;
constexpr uint32_t SH_KEYWHITEFIGURE = 0x400000;
constexpr uint32_t SH_CAPTUREKNIGHT = 0x800000;
constexpr uint32_t SH_SKIPWORSTWHITEMOVES = 0x1000000;
constexpr uint32_t SH_DONTLETPROMOTEDFIGUREMOVE = 0x2000000;
constexpr uint32_t SH_KEEPKINGNEARCORNER = 0x4000000;
constexpr uint32_t SH_SEASNAKE = 0x8000000;
// No heuristic of its own: the queen-check-twice probe sets it in its node's set, so that the
// probe's register entries and key stay apart from the search's.
constexpr uint32_t SH_UNNAMED_0x20000000 = 0x20000000;
constexpr uint32_t SH_REDUCTIONTOGLOBREGPOS = 0x40000000;
constexpr uint32_t SH_ZUGZWANG = 0x80000000;
