// Small board counts and mobility tests the heuristic set-up relies on.

#include <gtest/gtest.h>

#include "board/blocked_figure_list.h"
#include "board/heuristics_key.h"
#include "board/setup.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/ordering/king_box_counts.h"
#include "heuristics/position/black_defence.h"
#include "heuristics/position/black_mobility.h"
#include "heuristics/position/king_zone_counts.h"
#include "heuristics/setup/ffm_parameter_choice.h"
#include "heuristics/setup/setup_tests.h"
#include "support/test_position.h"
#include "threads/thread_analysis_data.h"

TEST(CountPiecesAndPawns, KingsCountAsPieces)
{
    TestPosition p({"Ke1", "Qd1", "Pa2", "Pb2", "ke8", "nb8", "ph7"}, {.derive = Derive::SetUp});
    uint8_t pieces = 0, pawns = 0, whitePieces = 0, whitePawns = 0;
    CountPiecesAndPawns(p.Node(), pieces, pawns, whitePieces, whitePawns);
    EXPECT_EQ(pieces, 4);
    EXPECT_EQ(pawns, 3);
    EXPECT_EQ(whitePieces, 2);
    EXPECT_EQ(whitePawns, 2);
}

TEST(CountBlackPiecesWithinTwoOfBlackKing, BoxOfRadiusTwoWithoutTheKing)
{
    TestPosition lone({"Ke1", "ka8"}, {.derive = Derive::SetUp});
    EXPECT_EQ(CountBlackPiecesWithinTwoOfBlackKing(lone.Node()), 0);
    // The box around e5 runs from c3 to g7, so both counted pawns stand on its corners. h5 and b5
    // are three files away, and e6 is inside but white.
    TestPosition p({"Ke1", "ke5", "pc3", "pg7", "nh5", "bb5", "Pe6"}, {.derive = Derive::SetUp});
    EXPECT_EQ(CountBlackPiecesWithinTwoOfBlackKing(p.Node()), 2);  // c3 and g7
}

TEST(CountWhitePawnsInKingBox, RanksTwoBelowToOneAboveWithinTheSecondToSeventh)
{
    // King on the eighth rank: ranks 6 and 7 only; files within two.
    TestPosition top({"Ka1", "ke8", "Pc6", "Pg7", "Pd5", "Ph7"}, {.derive = Derive::SetUp});
    // c6 and g7 are on the outermost files of the box, c to g; d5 is three ranks below the king
    // and h7 three files away.
    EXPECT_EQ(CountWhitePawnsInKingBox(top.Node()), 2);
    // King on the second rank: ranks 2 and 3.
    TestPosition low({"Ka8", "ke2", "Pd2", "Pf3", "Pe4", "Pb3"}, {.derive = Derive::SetUp});
    // The box is cut off below the second rank. d2 and f3 count; e4 is two ranks above the king,
    // one too far, and b3 three files away.
    EXPECT_EQ(CountWhitePawnsInKingBox(low.Node()), 2);
}

TEST(CountMobileWhitePawns, PawnsWithoutAPawnAheadOrWithACapture)
{
    TestPosition p({"Ka1", "kh8", "Pa2", "Pb2", "pb3", "Pc2", "Pc3", "Pd4", "pd5", "pe5", "Pf6", "bf7"},
        {.derive = Derive::SetUp});
    // a2 and c3 have nothing ahead, c2 and d4 can take on b3 and e5; b2 is stuck. Only a pawn
    // ahead stops a pawn here, so f6 counts though the bishop blocks it.
    EXPECT_EQ(CountMobileWhitePawns(p.Node()), 5);
}

TEST(HasBlackFigureLegalMove, AfterAWhitePassOnlyFiguresCount)
{
    struct Case {
        const char* name;
        std::initializer_list<std::string_view> pieces;
        // An odd count puts White on move, an even one Black.
        uint16_t halfMoves;
        // Expected as 1 or 0, with neither king nor pawn moves counted; `nonKing` also accepts
        // pawn moves, so the free pawn on h5 gives 0 here and true there.
        uint8_t figure;
        bool nonKing;
    };
    // The rook on e5 pins e7 against e8. A bishop has no move that stays on the file, while a rook
    // on e7 can step to e6 or take on e5.
    const Case kCases[] = {
        {"PawnsOnly", {"Ke1", "ka8", "ph5"}, 9, 0, true},
        {"BlockedPawnsOnly", {"Ke1", "ka8", "ph5", "Ph4"}, 9, 0, false},
        {"FreeKnight", {"Ke1", "ka8", "nh8"}, 9, 1, true},
        {"PinnedBishop", {"Ke1", "Re5", "ke8", "be7"}, 9, 0, false},
        {"PinnedBishopBlackToMove", {"Ke1", "Re5", "ke8", "be7"}, 8, 0, false},
        {"RookAlongItsPin", {"Ke1", "Re5", "ke8", "re7"}, 8, 1, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.derive = Derive::SetUp, .halfMoves = c.halfMoves});
        EXPECT_EQ(HasBlackFigureLegalMove(p.Node()), c.figure);
        EXPECT_EQ(HasBlackNonKingLegalMove(p.Node()), c.nonKing);
    }
}

TEST(HasBlackFigureLegalMove, TheCheckerCountsAfterAPassInCheck)
{
    // White, in check from the knight, passes; the knight counts though the rook pins it.
    TestPosition p({"Ke1", "Rd1", "kd8", "nd3"}, {.derive = Derive::SetUp, .halfMoves = 9});
    EXPECT_EQ(HasBlackFigureLegalMove(p.Node()), 1);
    // From d3 the knight attacks e1 but not e2, so it gives no check here and the pin along the
    // d-file leaves it without a move.
    TestPosition quiet({"Ke2", "Rd1", "kd8", "nd3"}, {.derive = Derive::SetUp, .halfMoves = 9});
    EXPECT_EQ(HasBlackFigureLegalMove(quiet.Node()), 0);
}

TEST(IsSquareDefendedByBlackWithoutPiece, LiftsThePieceForTheCall)
{
    TestPosition p({"Ka1", "kh8", "re8", "pe6"}, {.derive = Derive::SetUp});
    TChessboard& board = p.Node();
    // File and rank count from 0, so 4, 4 is e5. Lifting a1 leaves e6 between the rook and e5;
    // lifting e6 opens the file.
    EXPECT_FALSE(IsSquareDefendedByBlackWithoutPiece(board, 4, 4, Sq("a1")));  // e5 behind the pawn
    EXPECT_TRUE(IsSquareDefendedByBlackWithoutPiece(board, 4, 4, Sq("e6")));
    // The lifted pawn must be back afterwards, as the board is used again below.
    EXPECT_EQ(board.squares[Sq("e6")], BLACK_PAWN);
    // Next to the black king and not attacked by White.
    EXPECT_TRUE(IsSquareDefendedByBlackWithoutPiece(board, 6, 6, Sq("a1")));
    TestPosition attacked({"Ka1", "Rg1", "kh8"}, {.derive = Derive::SetUp});
    // The rook on g1 attacks g7, so the king could not take back there.
    EXPECT_FALSE(IsSquareDefendedByBlackWithoutPiece(attacked.Node(), 6, 6, Sq("a1")));
}

TEST(ApplyBlockedFigureList, TracesSquaresBackAwayFromTheRoot)
{
    TestPosition p({"Ke1", "ke8", "nb8", "pa7"}, {.derive = Derive::SetUp, .halfMoves = 9});
    TChessboard& child = p.PlayByHand("e1", "e2");
    TChessboard& node = p.PlayByHand("b8", "c6");
    (void)child;
    TThreadAnalysisData& data = *node.analysisData;
    data.m_ucTrackedFigureCount = 2;
    data.m_aucTrackedFigureSquares[0] = Sq("c6");
    data.m_aucTrackedFigureSquares[1] = Sq("a7");
    ApplyBlockedFigureList(node);
    EXPECT_TRUE(node.heuristics & SH_DONTLETFIGUREUNBLOCK);
    EXPECT_EQ(node.blockedFigures[0], Sq("c6"));
    EXPECT_EQ(node.blockedFigures[1], Sq("a7"));
    EXPECT_EQ(node.blockedFigures[2], kNoSquare);
    // The knight's square is followed back through its move to b8; the pawn has not moved, so a7
    // maps to itself.
    EXPECT_EQ(data.m_aucTrackedFigureInfo[0], Sq("b8"));
    EXPECT_EQ(data.m_aucTrackedFigureInfo[1], Sq("a7"));
    EXPECT_EQ(data.m_bTrackedAtRoot, 0);
    // Nine half-moves at the root less the two played.
    EXPECT_EQ(data.m_usTrackedListPly, 7);
    EXPECT_EQ(node.heuristicsKey, ComputeHeuristicsKey(node));

    ApplyBlockedFigureList(p.Node());
    EXPECT_EQ(data.m_bTrackedAtRoot, 1);
    EXPECT_EQ(data.m_bTrackedBlackPawn, 1);
}
