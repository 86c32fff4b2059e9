/*
 * Checks the mobility predicates on small boards that can be worked out by hand, then compares
 * CanBlackPieceMove with move generation plus the legal filter on random boards. The hand-made
 * cases separate having a move at all from having room to go on after it, and pinned pieces from
 * free ones. Squares reach the predicates as file and rank, both counted from 0.
 */
#include "board/mobility.h"

#include <gtest/gtest.h>

#include "board/legal_filters.h"
#include "board/movegen.h"
#include "support/random_board.h"

namespace {

// The low three bits of a square are its file and the rest its rank: c5 is 34, so file 2 and rank
// 4. The board is taken by value, so a temporary from BoardOf can be passed.
bool CanMove(TChessboard b, const char* sq) { return CanBlackPieceMove(b, Sq(sq) & 7, Sq(sq) >> 3); }
bool Room(TChessboard b, const char* sq) { return HasBlackPieceRoomToMove(b, Sq(sq) & 7, Sq(sq) >> 3); }

}  // namespace

TEST(CanBlackPieceMove, Examples)
{
    TChessboard marked = BoardOf({"Ka1", "kh8"});
    PutPiece(marked, Sq("c5"), BLACK_PAWN_FIXED);
    EXPECT_FALSE(CanMove(marked, "c5"));

    TestPosition line({"Ka1", "kh8", "pd4", "Nd3", "Pe2"}, {.derive = Derive::None, .halfMoves = 8});
    TChessboard& afterE4 = line.PlayByHand("e2", "e4");
    DeriveState(afterE4);
    // After e2-e4 the pawn on d4 can take en passant on e3; in the root it is stuck behind the
    // knight on d3 with nothing to take.
    EXPECT_TRUE(CanMove(afterE4, "d4"));
    EXPECT_FALSE(CanMove(*line.root, "d4"));

    EXPECT_FALSE(CanMove(BoardOf({"Ka1", "kd8", "nd6", "Rd1"}), "d6"));  // pinned knight
    EXPECT_TRUE(CanMove(BoardOf({"Ka1", "kd8", "nd6", "Bd1"}), "d6"));
}

TEST(HasBlackPieceRoomToMove, CornersAndSingleSteps)
{
    EXPECT_TRUE(Room(BoardOf({"Ka1", "kh8", "ra8", "pa7", "nc8"}), "a8"));  // b8, then turning to b7
    EXPECT_FALSE(Room(BoardOf({"Ka1", "kh8", "ra8", "pa7", "nc8", "pb7"}), "a8"));
    // The step a8-b8 exists, but with b7 filled the rook could only go back from there: a move
    // without room.
    EXPECT_TRUE(CanMove(BoardOf({"Ka1", "kh8", "ra8", "pa7", "nc8", "pb7"}), "a8"));

    // One diagonal step to b2; every square around b2 but the way back holds a black piece.
    const TChessboard bishop = BoardOf({"Kh8", "ke8", "ba1", "pa2", "pa3", "pb3", "pc3", "pc2", "pc1", "nb1"});
    EXPECT_TRUE(CanMove(bishop, "a1"));
    EXPECT_FALSE(Room(bishop, "a1"));
}

TEST(CanBlackQueenStepQuick, IgnoresPins)
{
    const TChessboard b = BoardOf({"Ka1", "ke8", "qe7", "Re1"});
    EXPECT_TRUE(CanBlackQueenStepQuick(b, 4, 6));
    EXPECT_TRUE(CanBlackPieceMove(const_cast<TChessboard&>(b), 4, 6));  // along the pin line
}

TEST(CanBlackKnightReach, UnpinnedKnightsOnly)
{
    // File 4, rank 3 is e4, a knight's jump from both f6 and d6; the pin on the d-file makes the
    // second answer false.
    EXPECT_TRUE(CanBlackKnightReach(BoardOf({"Ka1", "kh8", "nf6"}), 4, 3));
    EXPECT_FALSE(CanBlackKnightReach(BoardOf({"Ka1", "kd8", "nd6", "Rd1"}), 4, 3));
    EXPECT_FALSE(CanBlackKnightReach(BoardOf({"Ka1", "kh8"}), 4, 3));
    EXPECT_TRUE(CanWhiteKnightMove(BoardOf({"Ka1", "kh8", "Nb1"}), 1, 0));
    EXPECT_FALSE(CanWhiteKnightMove(BoardOf({"Ke1", "kh8", "Ne2", "re8"}), 4, 1));
}

TEST(CanBlackPieceMove, AgreesWithTheLegalFilterWhenNotInCheck)
{
    std::mt19937 rng(2122);
    int tested = 0;
    for (int iteration = 0; iteration < 3000; ++iteration) {
        TChessboard b = RandomBoard(rng);
        if (IsCheckCode(b.blackKingCheck))
            continue;
        // The node was copied out of its line: the generators see no en passant without a parent.
        b.lastMove = TMove{};
        for (int s = 0; s < 64; ++s) {
            if (!IsBlackPiece(b.squares[s]) || b.squares[s] == BLACK_PAWN_FIXED)
                continue;
            TMove moves[32];
            uint8_t n = GenerateBlackPieceMoves(b, static_cast<Square>(s), moves);
            uint8_t kept = 0;
            // Compacting in place works because kept never passes i, so no unread move is
            // overwritten.
            for (uint8_t i = 0; i < n; ++i)  // no castling: a flight is a king step
                if (std::abs(FileOf(moves[i].to) - FileOf(moves[i].from)) <= 1 || b.squares[s] != BLACK_KING)
                    moves[kept++] = moves[i];
            n = FilterLegalBlackMoves(b, moves, kept);
            ++tested;
            EXPECT_EQ(CanBlackPieceMove(b, FileOf(s), RankOf(s)), n > 0)
                << "piece " << LetterOfPieceCode[b.squares[s]] << SquareName(static_cast<Square>(s)) << " iteration "
                << iteration;
        }
        if (HasFailure())
            break;
    }
    // Fails if the loop skipped nearly everything; the count is of pieces, not boards.
    EXPECT_GT(tested, 1500);
}
