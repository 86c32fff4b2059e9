#include "heuristics/ordering/material_risk.h"

// stand-in: #72 the material test is not built yet; no white material is ever reported at risk.
uint8_t GetWhiteMaterialAtRisk(TChessboard& node, uint8_t mode)
{
    (void)node;
    (void)mode;
    return 0;
}
