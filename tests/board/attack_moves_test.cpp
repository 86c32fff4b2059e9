#include "board/attack_moves.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "board/attacks.h"
#include "support/board_compare.h"
#include "support/random_board.h"
#include "support/test_position.h"

namespace {

using Texts = std::vector<std::string>;

Texts WhiteMoves(TChessboard& b, const char* target)
{
    TMove moves[kMaxMoves];
    const TChessboard before = b;
    const Square t = Sq(target);
    const uint8_t n = CollectWhiteMovesAttackingSquare(b, FileOf(t), RankOf(t), moves);
    EXPECT_TRUE(SameBoardFields(b, before));
    EXPECT_EQ(CanWhiteAttackSquareNextMove(b, FileOf(t), RankOf(t)), n > 0);
    return MoveTexts(moves, n);
}

Texts BlackMoves(TChessboard& b, const char* target, Square excluded = kNoSquare)
{
    TMove moves[kMaxMoves];
    const TChessboard before = b;
    const Square t = Sq(target);
    const uint8_t n = CollectBlackMovesAttackingSquare(b, FileOf(t), RankOf(t), moves, excluded);
    EXPECT_TRUE(SameBoardFields(b, before));
    if (excluded == kNoSquare) {
        EXPECT_EQ(CanBlackAttackSquareNextMove(b, FileOf(t), RankOf(t)), n > 0);
    }
    return MoveTexts(moves, n);
}

struct Case {
    const char* name;
    std::initializer_list<std::string_view> pieces;
    const char* target;
    Texts expected;
};

}  // namespace

TEST(IsWhitePiecePinned, Cases)
{
    struct PinCase {
        const char* name;
        std::initializer_list<std::string_view> pieces;
        const char* square;
        bool pinned;
    };
    const PinCase cases[] = {
        {"PawnOnKingFileEvenWhenItCouldPush", {"Ke1", "kh8", "Pe2", "re8"}, "e2", true},
        {"RookOnFile", {"Ke1", "kh8", "Re2", "re8"}, "e2", false},
        {"QueenOnFile", {"Ke1", "kh8", "Qe2", "qe8"}, "e2", false},
        {"KnightOnRank", {"Ke1", "kh8", "Nc1", "ra1"}, "c1", true},
        {"BishopOnDiagonal", {"Ke1", "kh8", "Bd2", "ba5"}, "d2", false},
        {"RookOnDiagonal", {"Ke1", "kh8", "Rd2", "qa5"}, "d2", true},
        {"WrongKindBehind", {"Ke1", "kh8", "Nd2", "ra5"}, "d2", false},
        {"PieceBetween", {"Ke1", "kh8", "Nd2", "Pc3", "ba5"}, "d2", false},
        {"WhitePieceBehind", {"Ke1", "kh8", "Nd2", "Bb4", "ba5"}, "d2", false},
        {"NotAligned", {"Ke1", "kh8", "Nd3", "ba5"}, "d3", false},
        {"TheKingItself", {"Ke1", "kh8", "re8"}, "e1", false},
    };
    for (const PinCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TChessboard b = BoardOf(c.pieces);
        const Square s = Sq(c.square);
        EXPECT_EQ(IsWhitePiecePinned(b, FileOf(s), RankOf(s)), c.pinned);
    }
}

TEST(CollectWhiteMovesAttackingSquare, Cases)
{
    const Case cases[] = {
        // Along the bishop's line: towards the target, onto it and beyond; never away from it.
        {"BishopOnTheLine", {"Kh1", "kh8", "Bc1"}, "f4", {"c1d2", "c1e3", "c1f4", "c1g5", "c1h6"}},
        {"BishopCannotTurnBack", {"Kh1", "kh8", "Be3"}, "f4", {"e3f4", "e3g5", "e3h6"}},
        {"RookWithOpenLineAddsNothing", {"Kh1", "kh8", "Rf1"}, "f4", {}},
        {"RookRoutesRankFirst", {"Kh1", "kh8", "Ra1"}, "f5", {"a1f1", "a1a5"}},
        {"RookTakesTheOnlyBlocker", {"Kh1", "kh8", "Rf1", "nf3"}, "f5", {"f1f3"}},
        {"RookBehindTwoBlockers", {"Kh1", "kh8", "Rf1", "nf3", "nf4"}, "f6", {}},
        {"QueenDirectionsInOrder", {"Kh1", "kh8", "Qa1"}, "c4",
            {"a1a2", "a1a4", "a1a6", "a1c1", "a1f1", "a1c3", "a1d4"}},
        {"Knight", {"Kh1", "kh8", "Nb1"}, "e4", {"b1d2", "b1c3"}},
        // The jump onto the target square does not attack it.
        {"KnightOntoTheTarget", {"Ka8", "kh8", "Nd2"}, "f3", {}},
        // A knight between a rook and the target: the jump that attacks the target comes twice.
        {"KnightMasksRook", {"Kh1", "kh8", "Ra1", "Na4"}, "a6", {"a4c5", "a4b2", "a4b6", "a4c3", "a4c5"}},
        {"PawnPushes", {"Kh1", "kh8", "Pc2"}, "d4", {"c2c3"}},
        {"PawnDoublePush", {"Kh1", "kh8", "Pc2"}, "d5", {"c2c4"}},
        {"PawnCapturesTowards", {"Kh1", "kh8", "Pc3", "nd4", "nb4"}, "c5", {"c3b4", "c3d4"}},
        {"PawnCaptureTwoFilesAway", {"Kh1", "kh8", "Pc3", "nd4"}, "e5", {"c3d4"}},
        {"NoPawnMovesForLowTargets", {"Kh1", "kh8", "Pc1"}, "d2", {}},
        // Promotions, whatever the target: the new piece must attack it.
        {"Promotions", {"Kh1", "ka1", "Pg7", "nh8"}, "f6", {"g7g8=16", "g7h8=12", "g7h8=4"}},
        {"PromotionOntoTheTargetPassedOver", {"Kh1", "ka1", "Pe7"}, "e8", {}},
        // The king at distance two steps onto a common neighbour Black does not cover; in check
        // the king stays on its square for the test, so e2 (behind the king) is accepted.
        {"KingSteps", {"Ke3", "kh8", "re8"}, "e1", {"e3d2", "e3e2", "e3f2"}},
        {"KingAvoidsCovered", {"Ke3", "kh8", "rd8"}, "e1", {"e3e2", "e3f2"}},
        {"CastlingTowardsTheFile", {"Ke1", "kb8", "Ra1", "Rh1"}, "f5", {"a1a5", "e1g1", "h1f1", "h1h5"}},
        {"CastlingThroughCoveredSquare", {"Ke1", "kb8", "Ra1", "Rh1", "bb6"}, "f5", {"a1a5", "h1f1", "h1h5"}},
        {"LongCastlingTowardsTheFile", {"Ke1", "kb8", "Ra1"}, "d5", {"a1d1", "a1a5", "e1c1"}},
        {"CastlingAlongTheRank", {"Ke1", "kb8", "Rh1"}, "g1", {"e1f2", "e1f1", "e1g1"}},
        {"NoCastlingInCheck", {"Ke1", "kb8", "Rh1", "bb4"}, "f5", {"h1f1", "h1h5"}},
        // Discovered: a bishop on the target's rank with a rook behind opens the rank.
        {"BishopUncoversRook", {"Kh5", "kh8", "Ra1", "Bc1", "pf4"}, "f1", {"c1b2", "c1a3", "c1d2", "c1e3", "c1f4"}},
        // A pawn on the target's diagonal with a bishop behind: moves that leave the line.
        {"PawnUncoversBishop", {"Kh1", "kh8", "Ba1", "Pc3"}, "e5", {"c3c4"}},
        // The king masks the bishop's diagonal: a step along it away from the target (c3) keeps
        // it masked and does not count; the step onto the target does.
        {"KingStepAlongTheDiagonalStillMasks", {"Kb2", "kh1", "Bf6"}, "a1",
            {"b2b1", "b2a1", "b2c1", "b2b3", "b2a3", "b2a2", "b2c2"}},
        // A target holding a white piece: only a further defender.
        {"TargetHoldsWhitePiece", {"Kh1", "kh8", "Nd4", "Rb1"}, "d4", {"b1d1", "b1b4"}},
        // A pawn pinned on a diagonal away from its king is screened out although its capture of
        // the pinner would be legal; next to the king it is kept.
        {"PinnedPawnScreened", {"Ka1", "kh8", "Pc3", "bd4"}, "e5", {}},
        {"PawnNextToKingKept", {"Ka1", "kh8", "Pb2", "bc3"}, "d4", {"b2c3"}},
        {"PawnOnKingFileKept", {"Ke1", "kh8", "Pe2", "re8"}, "d4", {"e2e3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TChessboard b = BoardOf(c.pieces);
        EXPECT_EQ(WhiteMoves(b, c.target), c.expected);
    }
}

TEST(CollectWhiteMovesAttackingSquare, EnPassantNeverCounts)
{
    TestPosition line({"Kh1", "kh8", "Pe5", "pd7"}, {.derive = Derive::None});
    line.PlayByHand("d7", "d5");
    EXPECT_TRUE(WhiteMoves(*line.last, "c7").empty());
}

TEST(CanWhiteAttackSquareNextMoveWithoutKing, LeavesEveryKingMoveOut)
{
    TChessboard steps = BoardOf({"Ke3", "kh8"});
    EXPECT_TRUE(CanWhiteAttackSquareNextMove(steps, 4, 0));
    EXPECT_FALSE(CanWhiteAttackSquareNextMoveWithoutKing(steps, 4, 0));
    // Only castling attacks c1: the king's steps are covered and the rook's line is blocked by the king.
    TChessboard castling = BoardOf({"Ke1", "kb8", "Rh1", "rd8"});
    EXPECT_TRUE(CanWhiteAttackSquareNextMove(castling, 2, 0));
    EXPECT_FALSE(CanWhiteAttackSquareNextMoveWithoutKing(castling, 2, 0));
    // The king's discovered moves too: it masks the rook on the target's file.
    TChessboard masking = BoardOf({"Ke3", "kh8", "Re1"});
    EXPECT_TRUE(CanWhiteAttackSquareNextMove(masking, 4, 6));
    EXPECT_FALSE(CanWhiteAttackSquareNextMoveWithoutKing(masking, 4, 6));
}

TEST(CollectBlackMovesAttackingSquare, Cases)
{
    const Case cases[] = {
        {"BishopOnTheLine", {"Ka1", "kh8", "bc8"}, "f5", {"c8d7", "c8e6", "c8f5", "c8g4", "c8h3"}},
        {"PawnPushes", {"Ka1", "kh8", "pc7"}, "d5", {"c7c6"}},
        {"PawnDoublePush", {"Ka1", "kh8", "pc7"}, "d4", {"c7c5"}},
        {"NoPawnMovesForHighTargets", {"Ka1", "kh8", "pc8"}, "d7", {}},
        {"Promotions", {"Ka8", "kh8", "pb2", "Nc1"}, "d3", {"b2b1=12", "b2b1=4", "b2c1=16"}},
        {"KnightMasksRook", {"Ka1", "kh1", "ra8", "na5"}, "a3", {"a5c4", "a5b3", "a5b7", "a5c4", "a5c6"}},
        {"Castling", {"Ka1", "ke8", "rh8"}, "f4", {"e8g8", "h8f8", "h8h4"}},
        {"NoCastlingInCheck", {"Ka1", "ke8", "rh8", "Bb5"}, "f4", {"h8f8", "h8h4"}},
        {"KingSteps", {"Ka1", "ke6", "Re1"}, "e8", {"e6d7", "e6e7", "e6f7"}},
        {"PinnedPawnScreened", {"Kh1", "ka8", "pc6", "Bd5"}, "e4", {}},
        {"PawnNextToKingKept", {"Kh1", "ka8", "pb7", "Bc6"}, "d5", {"b7c6"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TChessboard b = BoardOf(c.pieces);
        EXPECT_EQ(BlackMoves(b, c.target), c.expected);
    }
}

TEST(CollectBlackMovesAttackingSquare, ExcludedSquare)
{
    TChessboard b = BoardOf({"Ka1", "kh8", "bc8", "nc2"});
    EXPECT_EQ(BlackMoves(b, "f5"), (Texts{"c2e3", "c2d4", "c8d7", "c8e6", "c8f5", "c8g4", "c8h3"}));
    EXPECT_EQ(BlackMoves(b, "f5", Sq("c8")), (Texts{"c2e3", "c2d4"}));
    EXPECT_EQ(BlackMoves(b, "f5", Sq("c2")), (Texts{"c8d7", "c8e6", "c8f5", "c8g4", "c8h3"}));
}

TEST(CanBlackPieceAttackSquareNextMove, PerPieceWithoutScreen)
{
    // A pinned knight: the pin checks of its moves give the screen's answer.
    TChessboard pinned = BoardOf({"Ka1", "ke8", "ne6", "Re1"});
    EXPECT_FALSE(CanBlackPieceAttackSquareNextMove(pinned, Sq("e6"), Sq("b3")));
    TChessboard free = BoardOf({"Ka1", "ke8", "ne6"});
    EXPECT_TRUE(CanBlackPieceAttackSquareNextMove(free, Sq("e6"), Sq("b3")));
    TMove moves[kMaxMoves];
    EXPECT_EQ(MoveTexts(moves, CollectBlackMovesAttackingSquareFrom(free, Sq("e6"), Sq("b3"), moves)),
        (Texts{"e6d4", "e6c5"}));
    // The pawn pinned on a diagonal away from its king takes the pinner when asked directly.
    TChessboard pawn = BoardOf({"Kh1", "ka8", "pc6", "Bd5"});
    EXPECT_TRUE(CanBlackPieceAttackSquareNextMove(pawn, Sq("c6"), Sq("e4")));
    // A black pawn that may not advance yields nothing, a square without a black piece neither.
    TChessboard fixed = BoardOf({"Ka1", "kh8", "pc7"});
    fixed.squares[Sq("c7")] = BLACK_PAWN_FIXED;
    EXPECT_FALSE(CanBlackPieceAttackSquareNextMove(fixed, Sq("c7"), Sq("d5")));
    EXPECT_FALSE(CanBlackAttackSquareNextMove(fixed, 3, 4));
    EXPECT_FALSE(CanBlackPieceAttackSquareNextMove(fixed, Sq("d7"), Sq("d5")));
}

namespace {

// The position after `m`, made plainly: promotion, en passant and the castled rook included.
TChessboard AfterMove(const TChessboard& b, const TMove& m)
{
    TChessboard after = b;
    const PieceCode code = b.squares[m.from];
    const uint8_t colour = code & (COLOUR_WHITE | COLOUR_BLACK);
    if ((code & KIND_MASK) == KIND_PAWN && FileOf(m.from) != FileOf(m.to) && !b.squares[m.to])
        after.squares[MakeSquare(FileOf(m.to), RankOf(m.from))] = 0;
    if ((code & KIND_MASK) == KIND_KING && std::abs(FileOf(m.to) - FileOf(m.from)) == 2) {
        const int rank = RankOf(m.from);
        const bool kingSide = FileOf(m.to) == 6;
        after.squares[MakeSquare(kingSide ? 7 : 0, rank)] = 0;
        after.squares[MakeSquare(kingSide ? 5 : 3, rank)] = colour | KIND_ROOK;
    }
    after.squares[m.from] = 0;
    after.squares[m.to] = m.Promotion() ? static_cast<PieceCode>(colour | m.Promotion()) : code;
    return after;
}

// After the move a piece of the mover's side bears on the target: the moved piece (or the
// castled rook), or a line piece that did not before.
bool MoveBringsAttack(const TChessboard& b, const TMove& m, Square target, bool white)
{
    const TChessboard after = AfterMove(b, m);
    if (m.to == target || DoesPieceAttackSquare(after, target, m.to))
        return true;
    const PieceCode code = b.squares[m.from];
    if ((code & KIND_MASK) == KIND_KING && std::abs(FileOf(m.to) - FileOf(m.from)) == 2) {
        // The castled rook's walk is judged with the king's new square still empty.
        TChessboard walk = after;
        walk.squares[m.to] = 0;
        if (DoesPieceAttackSquare(walk, target, MakeSquare(FileOf(m.to) == 6 ? 5 : 3, RankOf(m.from))))
            return true;
    }
    for (int s = 0; s < 64; ++s) {
        const PieceCode c = after.squares[s];
        if (!c || IsWhitePiece(c) != white || !(c & (KIND_BISHOP | KIND_ROOK)) || (c & KIND_MASK) == KIND_KING)
            continue;
        if (DoesPieceAttackSquare(after, target, static_cast<Square>(s)) &&
            !DoesPieceAttackSquare(b, target, static_cast<Square>(s)))
            return true;
    }
    return false;
}

}  // namespace

// On random positions: the bool forms answer whether the list forms find a move, every listed
// move brings a piece to bear on the target and obeys the pin rule, and the board is unchanged.
TEST(MovesAttackingSquare, RandomPositionsAreConsistent)
{
    std::mt19937 rng(2111);
    int moves = 0;
    for (int i = 0; i < 250; ++i) {
        TChessboard b = RandomBoard(rng, 12);
        const TChessboard before = b;
        for (int t = 0; t < 64; ++t) {
            const int f = t % 8, r = t / 8;
            for (bool white : {true, false}) {
                TMove list[kMaxMoves];
                const uint8_t n = white ? CollectWhiteMovesAttackingSquare(b, f, r, list)
                                        : CollectBlackMovesAttackingSquare(b, f, r, list, kNoSquare);
                const bool any = white ? CanWhiteAttackSquareNextMove(b, f, r) : CanBlackAttackSquareNextMove(b, f, r);
                ASSERT_EQ(any, n > 0) << "board " << i << " target " << t << (white ? " white" : " black");
                for (int k = 0; k < n; ++k) {
                    const TMove& m = list[k];
                    const PieceCode code = b.squares[m.from];
                    ASSERT_EQ(IsWhitePiece(code), white);
                    ASSERT_TRUE(MoveBringsAttack(b, m, static_cast<Square>(t), white))
                        << "board " << i << " target " << t << " move " << MoveTexts(&m, 1)[0];
                    if ((code & KIND_MASK) != KIND_KING) {
                        ASSERT_FALSE(white ? IsWhiteMovePinned(b, m.from, m.to) : IsBlackMovePinned(b, m.from, m.to))
                            << "board " << i << " move " << MoveTexts(&m, 1)[0];
                    }
                    ++moves;
                }
                if (white) {
                    const bool withoutKing = CanWhiteAttackSquareNextMoveWithoutKing(b, f, r);
                    int nonKing = 0;
                    for (int k = 0; k < n; ++k)
                        nonKing += b.squares[list[k].from] != WHITE_KING;
                    ASSERT_EQ(withoutKing, nonKing > 0) << "board " << i << " target " << t;
                }
            }
        }
        ASSERT_TRUE(SameBoardFields(b, before));
    }
    EXPECT_GT(moves, 10000);
}
