// The mate-in-one scan against a plain reference: every white move made, and mate decided by
// Black's full list of moves, each judged legal by plain geometry.

#include "search/probes/mate_scan.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "board/make_move.h"
#include "board/pawn_ending_tests.h"
#include "board/side_moves.h"
#include "search/probes/mate_in_one.h"
#include "support/board_compare.h"
#include "support/random_positions.h"
#include "support/reference_rules.h"
#include "support/test_position.h"

namespace {

// Black, to move on `node`, is in check and has no legal move among all of its moves.
bool ReferenceMated(const TChessboard& node)
{
    if (!IsCheckCode(ReferenceCheckCode(node, node.BlackKingSquare(), false)))
        return false;
    // Every move of each black man, not only the evasions the check code would select.
    TChessboard all = node;
    all.blackKingCheck = kNoCheck;
    TMove moves[kMaxSideMoves];
    const int count = GenerateAllBlackMoves(all, moves);
    for (int i = 0; i < count; ++i)
        if (ReferenceLegal(node, moves[i], false))
            return false;
    return true;
}

// Some legal white move, made with the quick make-move, mates.
bool ReferenceMateInOne(TChessboard& node)
{
    TMove moves[kMaxSideMoves];
    const int count = GenerateAllWhiteMoves(node, moves);
    for (int i = 0; i < count; ++i) {
        if (!ReferenceLegal(node, moves[i], true))
            continue;
        TChessboard& child = NextNodeSlot(node);
        TMove move = moves[i];
        if (MakeWhiteMoveQuick(child, move) != kMoveRefused && ReferenceMated(child))
            return true;
    }
    return false;
}

// The scan's answer on `node`, with the kept officer squares off and then, where the slots
// hold every officer (as the make-move keeps them), rebuilt from the squares: both must agree,
// and the node must come back unchanged.
MateScanResult ScanBothWays(TChessboard& node)
{
    node.officerSquaresKept = 0;
    const TChessboard before = node;
    const MateScanResult plain = ScanMateCandidates<MateScanTest::Mate, false>(node);
    EXPECT_TRUE(SameBoardFields(before, node));
    if (node.whiteQueenCount > 1 || node.whiteRookCount > 2 || node.whiteBishopCount > 2 || node.whiteKnightCount > 2 ||
        !AreWhiteBishopsOnBothColours(node))
        return plain;
    RebuildWhitePieceSquares(node);
    const MateScanResult kept = ScanMateCandidates<MateScanTest::Mate, false>(node);
    // The quick exits need the kept squares; where they do not apply the answers agree.
    if (kept != MateScanResult::TooManyFlights) {
        EXPECT_EQ(plain, kept);
    }
    return kept;
}

struct ScanCase {
    const char* name;
    const char* pieces;
    const char* blackFrom;  // Black's last move, played first when given
    const char* blackTo;
    bool mate;
};

const ScanCase kScanCases[] = {
    {"BackRank", "Ka1 Re1 kh8 pg7 ph7", nullptr, nullptr, true},
    {"Luft", "Ka1 Re1 kh8 pg6 ph7", nullptr, nullptr, false},
    {"BishopInterposes", "Ka1 Re1 kh8 pg7 ph7 bc6", nullptr, nullptr, false},
    // The rook would mate on d8 but is pinned to its king.
    {"PinnedRook", "Ke1 Rd2 ba5 kh8 pg7 ph7", nullptr, nullptr, false},
    {"InCheckCaptureMates", "Ka2 Rh1 kh8 rh2 pg7 rg8", nullptr, nullptr, true},
    {"QueenWithKing", "Kg6 Qa1 kh8", nullptr, nullptr, true},
    // The knight checks from f7 and opens the rook's file: a double check.
    {"DoubleCheck", "Ka1 Rh1 Nh6 kh8 rg8 pg7", nullptr, nullptr, true},
    {"DiscoveredByKing", "Kb8 Ra8 kh8 pg7 ph7", nullptr, nullptr, true},
    {"DiscoveredByKnight", "Ka1 Bb2 Nd4 kh8 bg8 ph7", nullptr, nullptr, true},
    {"QueenPromotion", "Ka1 Pe7 kh8 pg7 ph7", nullptr, nullptr, true},
    {"KnightPromotion", "Ka1 Pf7 kh7 pg7 ph6 pg6 bg8 rh8", nullptr, nullptr, true},
    {"Castling", "Ke1 Rh1 kf8 re8 rg8 pe7 pg7", nullptr, nullptr, true},
    // d7-d5 blocks the bishop's check; taking en passant opens the diagonal again.
    {"EnPassantOpensDiagonal", "Kh1 Bf3 Pe5 ka8 pa7 bb8 pd7", "d7", "d5", true},
    {"EnPassantAnswered", "Kh1 Bf3 Pe5 ka8 pa7 nb8 pd7", "d7", "d5", false},
    {"LonePawns", "Kc1 Pd4 ke6", nullptr, nullptr, false},
    {"SmotheredMate", "Ka1 Ne5 kh8 rg8 pg7 ph7", nullptr, nullptr, true},
};

void PrintTo(const ScanCase& c, std::ostream* os) { *os << c.name << " (" << c.pieces << ")"; }

class ScanMateCandidatesTest : public testing::TestWithParam<ScanCase> {};

TEST_P(ScanMateCandidatesTest, AgreesWithTheReference)
{
    const ScanCase& c = GetParam();
    const bool blackFirst = c.blackFrom != nullptr;
    TestPosition p(c.pieces, {.halfMoves = static_cast<uint16_t>(blackFirst ? 10 : 9)});
    TChessboard* node = p.root.get();
    if (blackFirst) {
        node = &p.PlayByHand(c.blackFrom, c.blackTo);
        DeriveState(*node);
    }
    ASSERT_TRUE(node->IsWhiteToMove());
    EXPECT_EQ(ReferenceMateInOne(*node), c.mate);
    EXPECT_EQ(ScanBothWays(*node) == MateScanResult::Found, c.mate);
    EXPECT_EQ(IsMateInOne(*node), c.mate);
}

INSTANTIATE_TEST_SUITE_P(Search, ScanMateCandidatesTest, testing::ValuesIn(kScanCases),
    [](const auto& test) { return std::string(test.param.name); });

// Random positions (checks, pins, en passant, castling, promotions come with the draw): the scan
// answers as the reference does, except where the quick exits give up for too many flights.
TEST(ScanMateCandidates, AgreesWithTheReferenceOnRandomPositions)
{
    struct Draw {
        unsigned seed;
        int lines;
        int maxMen;
    };
    const Draw draws[] = {{20261219, 4000, 16}, {127, 2000, 6}, {31, 1500, 24}};
    for (const Draw& draw : draws) {
        SCOPED_TRACE(draw.seed);
        std::mt19937 rng(draw.seed);
        int positions = 0, mates = 0, inCheck = 0;
        for (int i = 0; i < draw.lines; ++i) {
            auto line = RandomLine(rng, true, draw.maxMen);
            if (!line)
                continue;
            TChessboard& node = *line->last;
            ++positions;
            inCheck += IsCheckCode(node.whiteKingCheck);
            const bool expected = ReferenceMateInOne(node);
            mates += expected;
            const MateScanResult answer = ScanBothWays(node);
            if (answer == MateScanResult::TooManyFlights)
                continue;
            EXPECT_EQ(answer == MateScanResult::Found, expected) << "case " << i;
        }
        EXPECT_GT(positions, draw.lines / 10);
        EXPECT_GT(mates, 10);
        EXPECT_GT(inCheck, 10);
    }
}

}  // namespace
