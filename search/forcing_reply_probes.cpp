#include "search/forcing_reply_probes.h"

bool AreOtherBlackRepliesMatedQuickly(TChessboard&, const TMove*)
{
    // stand-in: the probe of the other Black pieces' replies is not built yet; it proves nothing.
    return false;
}

bool HasWhiteForcingFollowUp(TChessboard&, const TMove&, TSquareList*, const TMove*)
{
    // stand-in: the forcing follow-up probe is not built yet; it finds no win.
    return false;
}
