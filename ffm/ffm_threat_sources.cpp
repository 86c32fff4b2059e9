/*
 * Binds the single scan template ScanThreatMoves to pairs of threat tests and a rule set, with one
 * plain function for each combination. Tests and rules are template arguments, so every choice is
 * fixed at compile time and only the node, the count and the list pass through at run time. Each
 * pair of tests has a full scan and a finder built with FinderOf, and VerifiedOf adds the
 * single-reply rule. A finder must keep the pair and the base rules of its full scan, or the two
 * would disagree on what counts as a threat.
 */
#include "ffm/ffm_threat_sources.h"

#include "ffm/ffm_threat_policies.h"

// The boxed-in rule is Never here, unlike in the scans by type. The finder of this pair is
// FindFfmThreats3.
uint8_t GenerateMateThreatMoves(TChessboard& node, uint8_t count, TMove* list)
{
    return ScanThreatMoves<ThreatensMateInOne, ThreatensMateInTwo, kMateThreatRules>(node, count, list);
}

// Types 7, 8 and 9 run on the same rules and the same second test, so they differ from this type
// in the first test only.
uint8_t GenerateFfmThreats1(TChessboard& node, uint8_t count, TMove* list)
{
    return ScanThreatMoves<ThreatensMateInTwoPlus, ThreatensMateInThree, kFfmThreatRules>(node, count, list);
}
// VerifiedOf works on a copy, so kFfmThreatRules keeps singleReply false for the plain scan; being
// constexpr, the result can serve as a template argument.
uint8_t GenerateFfmThreats1Verified(TChessboard& node, uint8_t count, TMove* list)
{
    return ScanThreatMoves<ThreatensMateInTwoPlus, ThreatensMateInThree, VerifiedOf(kFfmThreatRules)>(node, count,
        list);
}
// The one type on kFfmThreat4Rules, whose boxed-in rule is WithWhiteQueenOrRook instead of Always.
uint8_t GenerateFfmThreats4(TChessboard& node, uint8_t count, TMove* list)
{
    return ScanThreatMoves<ThreatensMateInOnePlus, ThreatensMateInTwoPlus, kFfmThreat4Rules>(node, count, list);
}
uint8_t GenerateFfmThreats4Verified(TChessboard& node, uint8_t count, TMove* list)
{
    return ScanThreatMoves<ThreatensMateInOnePlus, ThreatensMateInTwoPlus, VerifiedOf(kFfmThreat4Rules)>(node, count,
        list);
}
// The order of the tests is part of the type: HasWhiteMateThreatInTwo stands second here and first
// in type 7.
uint8_t GenerateFfmThreats5(TChessboard& node, uint8_t count, TMove* list)
{
    return ScanThreatMoves<ThreatensMateInTwo, HasWhiteMateThreatInTwo, kFfmThreatRules>(node, count, list);
}
uint8_t GenerateFfmThreats5Verified(TChessboard& node, uint8_t count, TMove* list)
{
    return ScanThreatMoves<ThreatensMateInTwo, HasWhiteMateThreatInTwo, VerifiedOf(kFfmThreatRules)>(node, count, list);
}
uint8_t GenerateFfmThreats7(TChessboard& node, uint8_t count, TMove* list)
{
    return ScanThreatMoves<HasWhiteMateThreatInTwo, ThreatensMateInThree, kFfmThreatRules>(node, count, list);
}
uint8_t GenerateFfmThreats7Verified(TChessboard& node, uint8_t count, TMove* list)
{
    return ScanThreatMoves<HasWhiteMateThreatInTwo, ThreatensMateInThree, VerifiedOf(kFfmThreatRules)>(node, count,
        list);
}
// Both places take the same test, so a move is judged by ThreatensMateInThree whichever of the two
// the scan applies.
uint8_t GenerateFfmThreats8(TChessboard& node, uint8_t count, TMove* list)
{
    return ScanThreatMoves<ThreatensMateInThree, ThreatensMateInThree, kFfmThreatRules>(node, count, list);
}
uint8_t GenerateFfmThreats8Verified(TChessboard& node, uint8_t count, TMove* list)
{
    return ScanThreatMoves<ThreatensMateInThree, ThreatensMateInThree, VerifiedOf(kFfmThreatRules)>(node, count, list);
}
uint8_t GenerateFfmThreats9(TChessboard& node, uint8_t count, TMove* list)
{
    return ScanThreatMoves<HasWhiteMateThreatDeepening, ThreatensMateInThree, kFfmThreatRules>(node, count, list);
}
uint8_t GenerateFfmThreats9Verified(TChessboard& node, uint8_t count, TMove* list)
{
    return ScanThreatMoves<HasWhiteMateThreatDeepening, ThreatensMateInThree, VerifiedOf(kFfmThreatRules)>(node, count,
        list);
}

// The finder of GenerateMateThreatMoves: same tests and base rules, with stopAtFirst set. With 12
// moves in the list it returns 13 when a move is kept and 12 when none is.
uint8_t FindFfmThreats3(TChessboard& node, uint8_t count, TMove* list)
{
    return ScanThreatMoves<ThreatensMateInOne, ThreatensMateInTwo, FinderOf(kMateThreatRules)>(node, count, list);
}
// The two helpers set different flags, so their nesting order does not matter.
uint8_t FindFfmThreats3Verified(TChessboard& node, uint8_t count, TMove* list)
{
    return ScanThreatMoves<ThreatensMateInOne, ThreatensMateInTwo, FinderOf(VerifiedOf(kMateThreatRules))>(node, count,
        list);
}
uint8_t FindFfmThreats1(TChessboard& node, uint8_t count, TMove* list)
{
    return ScanThreatMoves<ThreatensMateInTwoPlus, ThreatensMateInThree, FinderOf(kFfmThreatRules)>(node, count, list);
}
uint8_t FindFfmThreats1Verified(TChessboard& node, uint8_t count, TMove* list)
{
    return ScanThreatMoves<ThreatensMateInTwoPlus, ThreatensMateInThree, FinderOf(VerifiedOf(kFfmThreatRules))>(node,
        count, list);
}
// Starts from kFfmThreat4Rules like its full scan, so both apply the same boxed-in rule.
uint8_t FindFfmThreats4(TChessboard& node, uint8_t count, TMove* list)
{
    return ScanThreatMoves<ThreatensMateInOnePlus, ThreatensMateInTwoPlus, FinderOf(kFfmThreat4Rules)>(node, count,
        list);
}
uint8_t FindFfmThreats4Verified(TChessboard& node, uint8_t count, TMove* list)
{
    return ScanThreatMoves<ThreatensMateInOnePlus, ThreatensMateInTwoPlus, FinderOf(VerifiedOf(kFfmThreat4Rules))>(node,
        count, list);
}
uint8_t FindFfmThreats5(TChessboard& node, uint8_t count, TMove* list)
{
    return ScanThreatMoves<ThreatensMateInTwo, HasWhiteMateThreatInTwo, FinderOf(kFfmThreatRules)>(node, count, list);
}
uint8_t FindFfmThreats5Verified(TChessboard& node, uint8_t count, TMove* list)
{
    return ScanThreatMoves<ThreatensMateInTwo, HasWhiteMateThreatInTwo, FinderOf(VerifiedOf(kFfmThreatRules))>(node,
        count, list);
}
uint8_t FindFfmThreats7(TChessboard& node, uint8_t count, TMove* list)
{
    return ScanThreatMoves<HasWhiteMateThreatInTwo, ThreatensMateInThree, FinderOf(kFfmThreatRules)>(node, count, list);
}
uint8_t FindFfmThreats7Verified(TChessboard& node, uint8_t count, TMove* list)
{
    return ScanThreatMoves<HasWhiteMateThreatInTwo, ThreatensMateInThree, FinderOf(VerifiedOf(kFfmThreatRules))>(node,
        count, list);
}
uint8_t FindFfmThreats8(TChessboard& node, uint8_t count, TMove* list)
{
    return ScanThreatMoves<ThreatensMateInThree, ThreatensMateInThree, FinderOf(kFfmThreatRules)>(node, count, list);
}
uint8_t FindFfmThreats8Verified(TChessboard& node, uint8_t count, TMove* list)
{
    return ScanThreatMoves<ThreatensMateInThree, ThreatensMateInThree, FinderOf(VerifiedOf(kFfmThreatRules))>(node,
        count, list);
}
// The list gains at most one move, so comparing the result with count tells whether a move of this
// type was found.
uint8_t FindFfmThreats9(TChessboard& node, uint8_t count, TMove* list)
{
    return ScanThreatMoves<HasWhiteMateThreatDeepening, ThreatensMateInThree, FinderOf(kFfmThreatRules)>(node, count,
        list);
}
uint8_t FindFfmThreats9Verified(TChessboard& node, uint8_t count, TMove* list)
{
    return ScanThreatMoves<HasWhiteMateThreatDeepening, ThreatensMateInThree,
        FinderOf(VerifiedOf(kFfmThreatRules))>(node, count, list);
}
