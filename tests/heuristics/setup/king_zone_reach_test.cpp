#include "heuristics/setup/king_zone_reach.h"

#include <cstring>

#include <gtest/gtest.h>

#include "support/notation.h"
#include "support/test_position.h"

namespace {

struct ReachCase {
    const char* name;
    const char* pieces;
    const char* piece;
    bool reaches;
};

void ExpectReach(const ReachCase& c, TChessboard& node)
{
    SCOPED_TRACE(c.name);
    uint8_t before[64];
    std::memcpy(before, node.squares, sizeof before);
    EXPECT_EQ(CanWhitePieceReachBlackKingZone(node, Sq(c.piece)), c.reaches);
    EXPECT_EQ(std::memcmp(before, node.squares, sizeof before), 0);
}

}  // namespace

TEST(CanWhitePieceReachBlackKingZone, ByKindOfPiece)
{
    // The white pawns and the knight on d8 shut every line from the e-file to b8's zone.
    const char* kQueenWall = " kb8 Pd7 Nd8 Pd6 Pc5";
    const std::string pinned = std::string("Ke1 Qe4 re8") + kQueenWall;
    const std::string free = std::string("Ke1 Qe4 rh8") + kQueenWall;
    const ReachCase kCases[] = {
        // Pinned by the rook on e8, the queen may only slide along the e-file.
        {"QueenPinnedOnTheFile", pinned.c_str(), "e4", false},
        {"QueenFreeLeavesTheFile", free.c_str(), "e4", true},
        {"QueenAlreadyAttacking", "Ka1 Qd4 kh8", "d4", true},
        {"PawnDoublePush", "Kh1 Pe2 ke6", "e2", true},
        {"PawnDoublePushBlockedOnE3", "Kh1 Pe2 Ne3 ke6", "e2", false},
        {"PawnDoublePushBlockedOnE4", "Kh1 Pe2 Ne4 ke6", "e2", false},
        {"PawnSinglePush", "Kh1 Pe3 ke6", "e3", true},
        // The push to c4 is shut: only the capture on d4 brings the pawn next to e5.
        {"PawnCaptureNextToTheZone", "Kh1 Pc3 Nc4 ke6 nd4", "c3", true},
        {"PawnWithNothingToTake", "Kh1 Pc3 Nc4 ke6", "c3", false},
        {"PawnPromotesToAKnight", "Kh1 Pa7 kc6", "a7", true},
        {"KnightPinned", "Ke1 Ne4 re8 kg8", "e4", false},
        {"KnightFree", "Ke1 Ne4 ra8 kg8", "e4", true},
        {"BishopSlides", "Kh1 Bc1 kh8", "c1", true},
        {"BishopBlocked", "Kh1 Bc1 Pd2 Pb2 kh8", "c1", false},
        {"RookTakesTheOnePieceBetween", "Kh1 Rg1 kh8 pg4", "g1", true},
        {"RookBehindAWhitePiece", "Kh1 Rg1 Pg4 kh8 ph7 pg7 ph6", "g1", false},
        {"RookRoundACorner", "Kh1 Ra1 kh8 pg7 ph7", "a1", true},
        {"KingTwoStepsAway", "Ke6 kg8", "e6", true},
        {"KingWayCovered", "Ke5 kg8 rf8 bh3", "e5", false},
        // The knight steps off the seventh rank and opens the rook's line to g7.
        {"KnightUncoversTheRook", "Kh1 Ra7 Nb7 kh8", "b7", true},
        {"KnightWithoutTheRook", "Kh1 Nb7 kh8", "b7", false},
    };
    for (const ReachCase& c : kCases) {
        TestPosition p(c.pieces, {.derive = Derive::SetUp});
        ExpectReach(c, p.Node());
    }
}

TEST(CanWhitePieceReachBlackKingZone, ShortCastlingNeedsFreeSafeSquaresAndAnUnmovedRook)
{
    // Only castling brings the king's rook to d1, next to the black king: the king's own steps
    // are covered and f2 is shut.
    const ReachCase kCases[] = {
        {"Castles", "Ke1 Rh1 Ph2 Pf2 kc2 bh5", "e1", true},
        {"G1Occupied", "Ke1 Rh1 Ng1 Ph2 Pf2 kc2 bh5", "e1", false},
        {"F1Attacked", "Ke1 Rh1 Ph2 Pf2 kc2 bh5 ba6", "e1", false},
        {"RookNotOnH1", "Ke1 Rg1 Ph2 Pf2 kc2 bh5", "e1", false},
    };
    for (const ReachCase& c : kCases) {
        TestPosition p(c.pieces, {.derive = Derive::SetUp});
        ExpectReach(c, p.Node());
    }

    // The rook left h1 and came back: no castling.
    TestPosition back("Ke1 Rh1 Ph2 Pf2 Na3 kc2 bh5", {.derive = Derive::SetUp});
    back.PlayByHand("h1", "g1", Derive::SetUp);
    back.PlayByHand("h5", "g6", Derive::SetUp);
    back.PlayByHand("g1", "h1", Derive::SetUp);
    back.PlayByHand("g6", "h5", Derive::SetUp);
    ExpectReach({"RookCameBack", "", "e1", false}, *back.last);

    // Another piece's moves leave the right alone.
    TestPosition other("Ke1 Rh1 Ph2 Pf2 Na3 kc2 bh5", {.derive = Derive::SetUp});
    other.PlayByHand("a3", "b5", Derive::SetUp);
    other.PlayByHand("h5", "g6", Derive::SetUp);
    other.PlayByHand("b5", "a3", Derive::SetUp);
    other.PlayByHand("g6", "h5", Derive::SetUp);
    ExpectReach({"KnightMoved", "", "e1", true}, *other.last);
}
