#include "search/mate_in_two_no_lookup.h"

bool FindMateInTwoNoLookup(TChessboard&)
{
    // stand-in: the register-free forcing mate search is not built yet; it finds no mate.
    return false;
}
