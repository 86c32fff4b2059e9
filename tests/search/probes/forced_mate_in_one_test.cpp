/*
 * Checks two board tests, one for a single man standing between a white line piece and the black
 * king and one for a possible black capture, and then the probes that accept a mate in one or a
 * forced one. Tables of small positions come first. Random positions then hold the capture probe
 * against a brute-force search in one direction and against the plain mate-in-one test in the
 * other.
 */
#include "search/probes/forced_mate_in_one.h"

#include <gtest/gtest.h>

#include <random>

#include "board/make_move.h"
#include "board/side_moves.h"
#include "heuristics/position/reply_mate_tests.h"
#include "search/probes/decisive_checks.h"
#include "search/probes/mate_in_one.h"
#include "search/probes/mate_scan.h"
#include "support/board_compare.h"
#include "support/random_positions.h"
#include "support/test_position.h"

namespace {

struct PinCase {
    const char* name;
    const char* pieces;
    const char* square;
    bool pins;
};

// A black man that can itself move along the line does not count: a rook or queen on a file, a
// bishop on a diagonal. A rook on a diagonal does count, and so does a white man in between, like
// the knight on d4. No man between, or two, gives false.
const PinCase kPinCases[] = {
    {"RookPinsKnight", "Ka1 Re1 ne5 ke8", "e1", true},
    {"BlackRookMayMoveAlongTheLine", "Ka1 Re1 re5 ke8", "e1", false},
    {"BlackQueenMayMoveAlongTheLine", "Ka1 Re1 qe5 ke8", "e1", false},
    {"RookPinsPawn", "Ka1 Re1 pe5 ke8", "e1", true},
    {"DiscoveredCheckReady", "Kh1 Ba1 Nd4 kg7", "a1", true},
    {"TwoMenBetween", "Ka1 Re1 ne5 pe6 ke8", "e1", false},
    {"KnightIsNoLinePiece", "Ka1 Ne1 ne5 ke8", "e1", false},
    {"RookOnADiagonal", "Kh1 Ra1 Nd4 kg7", "a1", false},
    {"GivesCheck", "Ka1 Re1 ke8", "e1", false},
    {"NotOnALine", "Ka1 Rd1 nd5 ke8", "d1", false},
    {"QueenOnADiagonalPinsBishopNot", "Kh1 Qa1 bd4 kg7", "a1", false},
    {"QueenOnADiagonalPinsRook", "Kh1 Qa1 rd4 kg7", "a1", true},
};

TEST(PinsBlackPiece, BearsOnTheKingThroughExactlyOneMan)
{
    for (const PinCase& c : kPinCases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces);
        EXPECT_EQ(PinsBlackPiece(*p.root, Sq(c.square)), c.pins);
    }
}

struct CaptureOnCase {
    const char* name;
    const char* pieces;
    bool capture;
};

// White's rook stands on g7 in each row. The bishop on b2 guards it, which stops the king but not
// the rook on g1. The knight on e8 also reaches g7 but is pinned to h8 by the rook on d8.
const CaptureOnCase kCaptureOnCases[] = {
    {"KingTakesUnguarded", "Ka1 Rg7 kh8", true},
    {"KingMayNotTakeGuarded", "Ka1 Rg7 Bb2 kh8", false},
    {"RookTakesGuarded", "Ka1 Rg7 Bb2 kh8 rg1", true},
    {"PinnedKnightDoesNotCount", "Ka1 Rg7 Bb2 Rd8 kh8 ne8", false},
};

TEST(CanBlackCaptureOn, KingOnUnguardedSquaresOtherMenWhenUnpinned)
{
    for (const CaptureOnCase& c : kCaptureOnCases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces);
        // File 6, rank 6 counted from zero is g7.
        EXPECT_EQ(CanBlackCaptureOn(*p.root, 6, 6), c.capture);
    }
}

struct ForcedCase {
    const char* name;
    const char* pieces;
    uint16_t halfMoves;
    bool byCheck;
    bool byCapture;
};

const ForcedCase kForcedCases[] = {
    // A mate in one is accepted by both.
    {"MateInOne", "Ka1 Re1 kh8 pg7 ph7", 3, true, true},
    // Nothing checks and nothing can be taken.
    {"QuietPosition", "Ka1 Rb3 kh5 pa5", 3, false, false},
    // The quick exits answer no even with half-moves to spare.
    {"QuickExit", "Kc1 Pd4 ke6", 5, false, false},
};

TEST(IsMateInOneOrForced, AcceptMatesAndRefuseQuietPositions)
{
    for (const ForcedCase& c : kForcedCases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = c.halfMoves});
        const TChessboard before = *p.root;
        EXPECT_EQ(IsMateInOneOrForcedByCheck(*p.root), c.byCheck);
        EXPECT_EQ(IsMateInOneOrForcedByCheckRecordingMove(*p.root), c.byCheck);
        EXPECT_EQ(IsMateInOneOrForcedByCapture(*p.root), c.byCapture);
        EXPECT_TRUE(SameBoardFields(before, *p.root));
    }
}

// Some white move is legal and either mates or leaves every black reply a mate in one.
bool SomeMoveForcesMate(TChessboard& board)
{
    TMove moves[kMaxSideMoves];
    const int count = GenerateAllWhiteMoves(board, moves);
    for (int i = 0; i < count; ++i) {
        TChessboard& child = NextNodeSlot(board);
        TMove move = moves[i];
        // The generated list may hold moves that MakeWhiteMove refuses; those must not be judged.
        if (MakeWhiteMove(child, move) == kMoveRefused)
            continue;
        if (EveryBlackReplyAllowsMateInOne(child))
            return true;
    }
    return false;
}

TEST(IsMateInOneOrForcedByCapture, AcceptsOnlyForcedMatesAndEveryMateOutsideTheExits)
{
    std::mt19937 rng(4242);
    int accepted = 0, positions = 0;
    for (int i = 0; i < 1200; ++i) {
        auto line = RandomLine(rng, true, 10);
        if (!line)
            continue;
        TChessboard& node = *line->last;
        ++positions;
        const bool answer = IsMateInOneOrForcedByCapture(node);
        accepted += answer;
        if (answer) {
            EXPECT_TRUE(SomeMoveForcesMate(node)) << "case " << i;
        }
        // The reverse is asked only where a plain mate in one exists, the candidate scan does not
        // stop at too many flights and White is not in check. A longer forced mate that the probe
        // misses is no failure here.
        if (ScanMateCandidates<MateScanTest::Mate, false>(node) != MateScanResult::TooManyFlights &&
            !IsCheckCode(node.whiteKingCheck) && IsMateInOne(node)) {
            EXPECT_TRUE(answer) << "case " << i;
        }
    }
    // Without these floors the test would pass with nothing compared, for instance if RandomLine
    // returned no line at all.
    EXPECT_GT(positions, 300);
    EXPECT_GT(accepted, 5);
}

}  // namespace
