#pragma once
// Safe white checks, counted for the Black reply lists.

#include <cstdint>

struct TChessboard;

// White checking moves whose target Black does not attack with the moving piece lifted; with
// Black to move Black passes first. `square` 255 asks for every white man.
uint8_t CountSafeWhiteChecks(TChessboard& node, uint8_t square);
