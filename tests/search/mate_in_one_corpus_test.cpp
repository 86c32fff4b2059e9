// IsMateInOne against an exact brute-force check on random positions with a fixed seed.

#include <gtest/gtest.h>

#include <random>

#include "board/evasions.h"
#include "board/make_move.h"
#include "board/side_moves.h"
#include "heuristics/setup/king_flight_estimate.h"
#include "search/probes/decisive_checks.h"
#include "search/probes/forced_mate_in_one.h"
#include "search/probes/mate_in_one.h"
#include "search/probes/mate_scan.h"
#include "support/board_compare.h"
#include "support/random_positions.h"

namespace {

// Every white move (the evasions in check) is made with the quick make-move and tested.
bool BruteForceMateInOne(TChessboard& board, TMove* mating = nullptr)
{
    TMove moves[kMaxSideMoves];
    const int count = GenerateAllWhiteMoves(board, moves);
    for (int i = 0; i < count; ++i) {
        TChessboard& child = NextNodeSlot(board);
        TMove move = moves[i];
        if (MakeWhiteMoveQuick(child, move) == kMoveRefused || !IsCheckCode(child.blackKingCheck))
            continue;
        if (!BlackHasLegalMove(child)) {
            if (mating)
                *mating = moves[i];
            return true;
        }
    }
    return false;
}

bool Mates(TChessboard& board, TMove move)
{
    TChessboard& child = NextNodeSlot(board);
    return MakeWhiteMoveQuick(child, move) != kMoveRefused && IsCheckCode(child.blackKingCheck) &&
        !BlackHasLegalMove(child);
}

struct CorpusCounts {
    int positions = 0;
    int mates = 0;
    int quickExits = 0;
    int mismatches = 0;
};

// Runs `lines` random positions; every disagreement must be one the quick exits explain.
CorpusCounts RunCorpus(unsigned seed, int lines, int maxMen)
{
    std::mt19937 rng(seed);
    CorpusCounts counts;
    for (int i = 0; i < lines; ++i) {
        auto line = RandomLine(rng, true, maxMen);
        if (!line)
            continue;
        TChessboard& node = *line->last;
        ++counts.positions;
        const TChessboard before = node;
        TMove reference{};
        const bool expected = BruteForceMateInOne(node, &reference);
        counts.mates += expected;
        const bool answer = IsMateInOne(node);
        EXPECT_TRUE(SameBoardFields(before, node));

        TThreadAnalysisData& data = *node.analysisData;
        data.m_RecordedMove = MakeMove(63, 63);
        EXPECT_EQ(IsMateInOneRecordingMove(node), answer);
        if (answer) {
            EXPECT_TRUE(Mates(node, data.m_RecordedMove)) << "recorded move does not mate";
        } else {
            EXPECT_TRUE(data.m_RecordedMove.Equals(MakeMove(63, 63))) << "recorded move written on false";
        }

        const bool exited = ScanMateCandidates<MateScanTest::Mate, false>(node) == MateScanResult::TooManyFlights;
        counts.quickExits += exited;
        if (answer == expected)
            continue;
        ++counts.mismatches;
        // The only tolerated disagreement is a quick exit: White has no queen and one rook,
        // bishop or knight at most, and the flight estimate finds more flights than that piece
        // can take. A mate the exit gives up for is then one whose moving man takes further
        // flights itself, e.g. a pawn or king move that discovers the rook's check and guards
        // flights from its new square; or, with a lone bishop or knight, a check by that piece the
        // exit left to pawn moves only. None occurs with these seeds; the check below keeps
        // any that would appear confined to such positions.
        EXPECT_FALSE(answer) << "IsMateInOne claims a mate the brute force does not find, case " << i;
        uint8_t d = 0, r = 0;
        const uint8_t flights = EstimateBlackKingFlights(node, d, r);
        EXPECT_TRUE(exited ||
            (node.whiteQueenCount == 0 && node.whiteRookCount + node.whiteBishopCount + node.whiteKnightCount == 1))
            << "a mate is missed outside the quick exits, case " << i << " flights " << int(flights) << " mate "
            << int(reference.from) << "-" << int(reference.to);
    }
    return counts;
}

TEST(IsMateInOneCorpus, AgreesWithBruteForceOnRandomPositions)
{
    const CorpusCounts counts = RunCorpus(20261216, 5000, 16);
    EXPECT_GT(counts.positions, 300);
    EXPECT_GT(counts.mates, 40);
    std::cout << "positions " << counts.positions << " mates " << counts.mates << " exits " << counts.quickExits
              << " mismatches " << counts.mismatches << "\n";
}

TEST(IsMateInOneCorpus, AgreesWithBruteForceWithFewMen)
{
    // Few men: the quick exits apply to many of these.
    const CorpusCounts counts = RunCorpus(7, 800, 4);
    EXPECT_GT(counts.positions, 300);
    EXPECT_GT(counts.quickExits, 20);
    std::cout << "positions " << counts.positions << " mates " << counts.mates << " exits " << counts.quickExits
              << " mismatches " << counts.mismatches << "\n";
}

}  // namespace

namespace {

// The definition of the forcing widening, over every white move made with the full make-move.
bool BruteForceMateOrForcedByCheck(TChessboard& board)
{
    TMove moves[kMaxSideMoves];
    const int count = GenerateAllWhiteMoves(board, moves);
    for (int i = 0; i < count; ++i) {
        if (IsCheckAccepted<CheckAcceptance::Decisive>(board, moves[i]))
            return true;
    }
    return false;
}

TEST(IsMateInOneOrForcedByCheckCorpus, AgreesWithEveryMoveTriedOutsideTheQuickExits)
{
    std::mt19937 rng(99);
    int positions = 0, accepted = 0;
    for (int i = 0; i < 1500; ++i) {
        auto line = RandomLine(rng, true, 10);
        if (!line)
            continue;
        TChessboard& node = *line->last;
        if (ScanMateCandidates<MateScanTest::Mate, false>(node) == MateScanResult::TooManyFlights)
            continue;
        ++positions;
        const bool expected = BruteForceMateOrForcedByCheck(node);
        accepted += expected;
        EXPECT_EQ(IsMateInOneOrForcedByCheck(node), expected) << "case " << i;
        EXPECT_EQ(IsMateInOneOrForcedByCheckRecordingMove(node), expected) << "case " << i;
        if (expected) {
            EXPECT_TRUE(IsCheckAccepted<CheckAcceptance::Decisive>(node, node.analysisData->m_RecordedMove));
        }
    }
    EXPECT_GT(positions, 300);
    EXPECT_GT(accepted, 5);
}

}  // namespace
