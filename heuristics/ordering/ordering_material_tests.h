#pragma once
// Material and king-room tests of the white move ordering and the reply lists that the
// search-time probes ask. The node is unchanged afterwards.

#include <cstdint>

#include "board/chessboard.h"
