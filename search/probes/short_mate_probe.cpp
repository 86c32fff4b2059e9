#include "search/probes/short_mate_probe.h"

// stand-in: the iterative probe is not built yet; it finds nothing.
uint8_t ProbeShortMate(TChessboard& node, uint16_t fromPlies, uint16_t toPlies, uint8_t flag)
{
    (void)node;
    (void)fromPlies;
    (void)toPlies;
    (void)flag;
    return 0;
}
