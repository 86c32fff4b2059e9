// The geometric checking-move generators against a plain reference: every pseudo-legal move,
// made on a copy, that leaves the enemy king attacked.

#include <gtest/gtest.h>

#include <random>
#include <set>

#include "board/attacks.h"
#include "board/checks.h"
#include "board/movegen.h"
#include "support/test_position.h"

namespace {

// Makes a pseudo-legal move on a copy of the squares: castling moves the rook, en passant
// takes the pawn beside, a promotion puts down the new piece.
void PlayOnSquares(uint8_t* sq, const TMove& m)
{
    const PieceCode piece = sq[m.from];
    const bool white = IsWhitePiece(piece);
    // A king changes file by two only when castling, so this alone identifies the move. The rook
    // goes from file 7 to 5 on the king's side, otherwise from file 0 to 3.
    if ((piece & KIND_MASK) == KIND_KING && std::abs(FileOf(m.to) - FileOf(m.from)) == 2) {
        const int home = RankOf(m.from);
        const bool kingSide = FileOf(m.to) == 6;
        sq[MakeSquare(kingSide ? 5 : 3, home)] = sq[MakeSquare(kingSide ? 7 : 0, home)];
        sq[MakeSquare(kingSide ? 7 : 0, home)] = 0;
    }
    // A pawn that changes file onto an empty square is capturing en passant, and its victim stands
    // on the target's file and the pawn's old rank: e5 to d6 removes d5. This has to run before
    // the target square is filled.
    if ((piece & KIND_MASK) == KIND_PAWN && FileOf(m.to) != FileOf(m.from) && sq[m.to] == 0)
        sq[MakeSquare(FileOf(m.to), RankOf(m.from))] = 0;
    sq[m.to] = m.Promotion() ? static_cast<PieceCode>((white ? COLOUR_WHITE : COLOUR_BLACK) | m.Promotion()) : piece;
    sq[m.from] = 0;
}

// A king never gives check itself: a king step next to the other king is no checking move.
bool KingAttackedBy(const TChessboard& b, Square king, bool white)
{
    for (int s = 0; s < 64; ++s) {
        const PieceCode c = b.squares[s];
        if (c && (c & KIND_MASK) != KIND_KING && IsWhitePiece(c) == white &&
            DoesPieceAttackSquare(b, king, static_cast<Square>(s)))
            return true;
    }
    return false;
}

// Packs origin, target and promotion kind into separate bytes, so promotions to queen and rook on
// one square stay distinct. For e2 to e4 the key is 12 + 28 * 256 = 7180.
std::set<uint32_t> Keys(const TMove* moves, int n)
{
    std::set<uint32_t> out;
    for (int i = 0; i < n; ++i)
        out.insert(moves[i].from | moves[i].to << 8 | moves[i].Promotion() << 16);
    return out;
}

const char* kPieceLetters = "QRBNPqrbnp";

}  // namespace

TEST(GenerateCheckingMoves, AgreeWithMakeAndTestOnRandomPositions)
{
    // The fixed seed makes every run produce the same positions, so a failure can be repeated.
    std::mt19937 rng(20261216);
    int tested = 0;
    for (int iteration = 0; iteration < 4000 && tested < 1500; ++iteration) {
        const bool white = iteration % 2 == 0;
        TOwnedChessboard root;
        TChessboard& r = *root;
        r.officerSquaresKept = 1;
        const Square wk = static_cast<Square>(rng() % 64), bk = static_cast<Square>(rng() % 64);
        // Rejects kings on neighbouring squares and also on the same square, where both
        // differences are 0.
        if (std::abs(FileOf(wk) - FileOf(bk)) <= 1 && std::abs(RankOf(wk) - RankOf(bk)) <= 1)
            continue;
        PutPiece(r, wk, WHITE_KING);
        PutPiece(r, bk, BLACK_KING);
        const int men = 2 + static_cast<int>(rng() % 10);
        for (int i = 0; i < men; ++i) {
            const Square s = static_cast<Square>(rng() % 64);
            const char letter = kPieceLetters[rng() % 10];
            // Occupied squares and pawns on an end rank are skipped without another draw, so a
            // position may end up with fewer men than drawn.
            if (r.squares[s] || ((letter == 'P' || letter == 'p') && (RankOf(s) == 0 || RankOf(s) == 7)))
                continue;
            PutPiece(r, s, PieceCodeOfLetter[static_cast<uint8_t>(letter)]);
        }
        // Castling material now and then.
        if (rng() % 4 == 0 && r.squares[4] == WHITE_KING && !r.squares[7])
            PutPiece(r, 7, WHITE_ROOK);
        // White's extra rook goes to h1 and Black's to a8, so the two sides try castling on
        // different wings.
        if (rng() % 4 == 0 && r.squares[60] == BLACK_KING && !r.squares[56])
            PutPiece(r, 56, BLACK_ROOK);
        // The old bits must be cleared before the new distance is put in, or the two would mix. A
        // king on g6 gives min(1, 2) = 1.
        r.stateFlags &= ~SF_BLACKKINGEDGEDISTANCE;
        const int bf = FileOf(bk), br = RankOf(bk);
        const int edge[8] = {0, 1, 2, 3, 3, 2, 1, 0};
        r.stateFlags |= static_cast<uint32_t>(std::min(edge[bf], edge[br])) << SF_BLACKKINGEDGEDISTANCE_SHIFT;
        // The side to move may not give the first check, nor be in check (the pawn moves would
        // then be evasions).
        if (KingAttackedBy(r, white ? bk : wk, white) || KingAttackedBy(r, white ? wk : bk, !white))
            continue;
        ++tested;

        TMove generated[kMaxMoves];
        const int n = white ? GenerateWhiteCheckingMoves(r, generated) : GenerateBlackCheckingMoves(r, generated);

        std::set<uint32_t> expected;
        for (int s = 0; s < 64; ++s) {
            if (!r.squares[s] || IsWhitePiece(r.squares[s]) != white)
                continue;
            TMove moves[32];
            const int m = white ? GenerateWhitePieceMoves(r, static_cast<Square>(s), moves)
                                : GenerateBlackPieceMoves(r, static_cast<Square>(s), moves);
            for (int i = 0; i < m; ++i) {
                // Each move gets a fresh copy because PlayOnSquares changes the squares and has no
                // way back. The mover's own king is not examined afterwards, so a move that
                // exposes it stays in the expected set.
                TChessboard copy = r;
                PlayOnSquares(copy.squares, moves[i]);
                const Square enemyKing = white ? bk : wk;
                if (copy.squares[enemyKing] && KingAttackedBy(copy, enemyKing, white))
                    expected.insert(Keys(&moves[i], 1).begin().operator*());
            }
        }
        const std::set<uint32_t> got = Keys(generated, n);
        std::string position;
        for (int s = 0; s < 64; ++s)
            if (r.squares[s])
                position += std::string(1, LetterOfPieceCode[r.squares[s]]) + SquareName(static_cast<Square>(s)) + " ";
        // Converting to a set drops repeats, so the sizes differ if White's list names a move
        // twice. For Black only the set of moves is compared.
        if (white) {
            EXPECT_EQ(static_cast<size_t>(n), got.size()) << "a white checking move listed twice: " << position;
        }
        EXPECT_EQ(got, expected) << (white ? "white" : "black") << " to move: " << position;
        if (got != expected)
            break;
    }
    // Many random positions are discarded, so this guards against the test passing with hardly any
    // comparisons made.
    EXPECT_GT(tested, 500);
}
