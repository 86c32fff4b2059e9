/*
 * Translates between single heuristic bits and their printed names through one table indexed by
 * bit number, the lookup by text simply running HeuristicName over the 32 bits.
 */
#include "heuristics/heuristic_names.h"

#include <cctype>

namespace {

// Indexed by bit number; null for the bits without a name.
constexpr const char* kNames[32] = {
    "SH_AREKINGSNEAR", "SH_SWEEPINGWHITEROOK", "SH_DONTLETKINGOUTOFBAND", "SH_ONECOLORPLAYPOSSIBLE",
    "SH_ZUGZWANGTRIANGLES", "SH_DONTLEAVEMAINDIAGONAL", "SH_DONTLETKINGOUTOFBAND_TWO", "SH_DONTLETFIGUREUNBLOCK",
    nullptr, "SH_FINDFORCEDMATE", "SH_DONTRECEDEBLACKKING", "SH_DONTLETPROMOTEDQUEENMOVE",
    "SH_KEYLINE", "SH_KEYDIAGONAL", "SH_SAVEQUEEN/ROOK", "SH_DONTLOSEANYFIGURES",
    "SH_DONTLETBLACKQUEENCHECKTWICE", "SH_USEBLOCKBLACKPAWNSLEVEL", "SH_KEYFIELD", "SH_ASSERTBLACKKINGSURROUNDED",
    "SH_SINGLEQUEENMATE", "SH_3MOVESTOMATE", "SH_KEYWHITEFIGURE", "SH_CAPTUREKNIGHT",
    "SH_SKIPWORSTWHITEMOVES", "SH_DONTLETPROMOTEDFIGUREMOVE", "SH_KEEPKINGNEARCORNER", "SH_SEASNAKE",
    nullptr, nullptr, "SH_REDUCTIONTOGLOBREGPOS", "SH_ZUGZWANG",
};

constexpr const char* kNoName = "...";

bool EqualsIgnoringCase(const std::string& a, const char* b)
{
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    // Both strings must end together, so a mere prefix of a name does not match.
    return i == a.size() && b[i] == 0;
}

}  // namespace

const char* HeuristicName(uint32_t bit)
{
    // Zero has to leave here, because the loop below waits for the shifted value to become 1 and
    // would never see it.
    if (bit == 0 || (bit & (bit - 1)) != 0)
        return kNoName;
    int index = 0;
    while ((bit >> index) != 1)
        ++index;
    return kNames[index] ? kNames[index] : kNoName;
}

int32_t HeuristicFlagByName(const std::string& text)
{
    for (int i = 0; i < 32; ++i)
        if (EqualsIgnoringCase(text, HeuristicName(1u << i)))
            return static_cast<int32_t>(1u << i);
    // Bit 31 comes back as a negative number too, so a caller has to compare with -1 and not test
    // the sign.
    return -1;
}
