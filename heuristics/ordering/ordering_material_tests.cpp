#include "heuristics/ordering/ordering_material_tests.h"

#include <cstdlib>

#include "board/attacks.h"
#include "board/reach.h"
#include "heuristics/position/threat_position_tests.h"
