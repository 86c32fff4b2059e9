/*
 * Tests the search for men that can move onto an empty square without capturing, with pins
 * respected. Fixed positions cover pushes, pins and blocked lines; after them a random test
 * rebuilds the answer from the move generator and the pin test and compares the two. The
 * collecting and the finding functions must agree, as the finder returns the first entry of the
 * collected list. Kings are not part of the answer.
 */
#include "board/entering.h"

#include <gtest/gtest.h>

#include <set>

#include "board/attacks.h"
#include "board/movegen.h"
#include "support/random_board.h"

namespace {

using Pairs = std::vector<std::string>;

Pairs AsNames(const TFileRank* out, int n)
{
    Pairs names;
    for (int i = 0; i < n; ++i)
        names.push_back(SquareName(MakeSquare(out[i].file, out[i].rank)));
    return names;
}

Pairs Collect(const TChessboard& b, const char* target, bool white)
{
    TFileRank out[kMaxEnteringPieces];
    // A square number holds the file in its low three bits and the rank above them: c5 is 34,
    // which gives file 2 and rank 4.
    const int n = white ? CollectWhitePiecesEntering(b, Sq(target) & 7, Sq(target) >> 3, out)
                        : CollectBlackPiecesEntering(b, Sq(target) & 7, Sq(target) >> 3, out);
    return AsNames(out, n);
}

}  // namespace

TEST(PiecesEntering, PawnPushes)
{
    EXPECT_EQ(Collect(BoardOf({"Ka1", "kh8", "pc7"}), "c5", false), (Pairs{"c7"}));
    EXPECT_EQ(Collect(BoardOf({"Ka1", "kh8", "pc7", "Nc6"}), "c5", false), (Pairs{}));
    // A push to the last rank counts the pawn once, not once for each promotion piece.
    EXPECT_EQ(Collect(BoardOf({"Ka1", "kh8", "pc2"}), "c1", false), (Pairs{"c2"}));
    EXPECT_EQ(Collect(BoardOf({"Ka1", "ke8", "pe7", "Re1"}), "e6", false), (Pairs{"e7"}));  // pinned along its file
    EXPECT_EQ(Collect(BoardOf({"Ka1", "kh8", "Pe2"}), "e4", true), (Pairs{"e2"}));
    EXPECT_EQ(Collect(BoardOf({"Ka1", "kh8", "Pe2", "be3"}), "e4", true), (Pairs{}));
}

TEST(PiecesEntering, PinnedLinePieces)
{
    // The bishop is pinned on the a8-e4 diagonal. It may go to d5, which stays on that line, but
    // not to d7.
    const TChessboard b = BoardOf({"Kh1", "ka8", "bc6", "Qe4"});
    EXPECT_EQ(Collect(b, "d5", false), (Pairs{"c6"}));
    EXPECT_EQ(Collect(b, "d7", false), (Pairs{}));

    // The rook stands on the king's diagonal e1-a5, but the board ends behind it, so no pinning
    // piece can be there and a4 stays open to it.
    const TChessboard edge = BoardOf({"Kh8", "ke1", "ra5", "Qh5"});
    EXPECT_EQ(Collect(edge, "a4", false), (Pairs{"a5"}));
    // Pinned on the a-file, the rook may slide down it to a4 but may not step aside to b6.
    const TChessboard file = BoardOf({"Kh8", "ka1", "ra6", "Ra8"});
    EXPECT_EQ(Collect(file, "b6", false), (Pairs{}));
    EXPECT_EQ(Collect(file, "a4", false), (Pairs{"a6"}));
}

TEST(PiecesEntering, KeptOfficerSquaresAndPins)
{
    const TChessboard blocked = BoardOf({"Ka1", "kh8", "Qd1", "pd3"});
    // The pawn on d3 cuts the queen's file, so a kept queen square alone does not prove that she
    // reaches the target.
    EXPECT_EQ(Collect(blocked, "d5", true), (Pairs{}));
    EXPECT_EQ(Collect(blocked, "d2", true), (Pairs{"d1"}));

    const TChessboard pinned = BoardOf({"Ke1", "kh8", "Ne4", "re8"});
    TFileRank out[1];
    // The pin on the e-file keeps the knight from d6, so the plain search finds nothing while the
    // variant that ignores pins reports e4.
    EXPECT_EQ(FindWhitePieceEntering(pinned, 3, 5, out), 0);
    ASSERT_EQ(FindWhiteOfficerEnteringIgnoringPins(pinned, 3, 5, out), 1);
    EXPECT_EQ(SquareName(MakeSquare(out[0].file, out[0].rank)), "e4");
}

TEST(PiecesEntering, AgreesWithPinnedPseudoMovesOnRandomBoards)
{
    std::mt19937 rng(2121);
    for (int iteration = 0; iteration < 1500; ++iteration) {
        TChessboard b = RandomBoard(rng);
        for (bool white : {true, false}) {
            // A step of 5 samples 13 squares spread over files and ranks, which keeps 1500 boards
            // affordable.
            for (int target = 0; target < 64; target += 5) {
                if (b.squares[target])
                    continue;
                // Multisets also reveal a man that is reported twice.
                std::multiset<std::string> expected, expectedIgnoringPins;
                for (int s = 0; s < 64; ++s) {
                    const PieceCode c = b.squares[s];
                    if (!c || IsWhitePiece(c) != white || (c & KIND_MASK) == KIND_KING)
                        continue;
                    TMove moves[32];
                    TChessboard quiet = b;
                    quiet.whiteKingCheck = kNoCheck;  // plain pushes, not evasions
                    const int m = white ? GenerateWhitePieceMoves(quiet, static_cast<Square>(s), moves)
                                        : GenerateBlackPieceMoves(quiet, static_cast<Square>(s), moves);
                    for (int i = 0; i < m; ++i) {
                        // The knight's kind, 16, lies above the queen's 12, so this drops knight
                        // promotions. The test further down drops rook and bishop, which leaves
                        // one entry for each promoting pawn.
                        if (moves[i].to != target || moves[i].Promotion() > KIND_QUEEN)
                            continue;
                        if ((c & KIND_MASK) == KIND_PAWN && FileOf(moves[i].from) != FileOf(moves[i].to))
                            continue;  // en passant onto the empty square is no push
                        if (moves[i].Promotion() && moves[i].Promotion() != KIND_QUEEN)
                            continue;
                        // The pin is judged on the untouched board, not on the copy whose check
                        // code was cleared.
                        const bool pinned = white ? IsWhiteMovePinned(b, moves[i].from, moves[i].to)
                                                  : IsBlackMovePinned(b, moves[i].from, moves[i].to);
                        if (!pinned)
                            expected.insert(SquareName(static_cast<Square>(s)));
                        // The search that ignores pins is for officers only, so pawns stay out of
                        // its expected set.
                        if ((c & KIND_MASK) != KIND_PAWN)
                            expectedIgnoringPins.insert(SquareName(static_cast<Square>(s)));
                    }
                }
                TFileRank out[kMaxEnteringPieces];
                const int f = target & 7, r = target >> 3;
                const int n =
                    white ? CollectWhitePiecesEntering(b, f, r, out) : CollectBlackPiecesEntering(b, f, r, out);
                // The names are copied out now because the finder below writes into the same
                // buffer.
                const Pairs got = AsNames(out, n);
                EXPECT_EQ(std::multiset<std::string>(got.begin(), got.end()), expected)
                    << (white ? "white" : "black") << " onto " << SquareName(static_cast<Square>(target));
                const int first = white ? FindWhitePieceEntering(b, f, r, out) : FindBlackPieceEntering(b, f, r, out);
                EXPECT_EQ(first, n ? 1 : 0);
                if (first) {
                    EXPECT_EQ(SquareName(MakeSquare(out[0].file, out[0].rank)), got[0]);
                }
                if (white) {
                    const int any = FindWhiteOfficerEnteringIgnoringPins(b, f, r, out);
                    EXPECT_EQ(any != 0, !expectedIgnoringPins.empty());
                }
                // Stopping at the first failure keeps one fault from filling the log with
                // thousands of lines.
                if (HasFailure())
                    return;
            }
        }
    }
}
