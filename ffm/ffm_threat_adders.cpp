// The mate-threatening adders and the capture adders of the forced-mate candidate sets.

#include <cassert>

#include "board/attacks.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "board/moves_onto.h"
#include "board/side_moves.h"
#include "ffm/ffm_threat_sources.h"
#include "heuristics/position/king_zone_counts.h"
#include "search/probes/null_move_threats.h"
#include "search/probes/threat_scan.h"

namespace {

// Half-moves an adder needs: the move and Black's pass.
constexpr uint16_t kAdderHalfMoves = 2;
// Half-moves left for a capture on the square of Black's last move to be tried.
constexpr uint16_t kLastMoveCaptureHalfMoves = 5;
// Room for the moves of one pawn: three targets with four promotion kinds each.
constexpr int kPawnMoves = 12;

// The captures of every white piece from a1 upward.
int GenerateWhiteCapturesOfAllPieces(const TChessboard& node, TMove (&out)[kMaxSideMoves])
{
    int n = 0;
    for (int s = 0; s < 64; ++s)
        if (IsWhitePiece(node.squares[s])) {
            // Tested before the piece's captures are written, with the most one man can add, so
            // that the array cannot be overrun unnoticed in a debug build.
            assert(n + kMostPerMan <= kMaxSideMoves);
            n += GenerateWhitePieceCaptures(node, static_cast<Square>(s), out + n);
        }
    return n;
}

// Made in the next-ply slot; answers the child, or null when MakeWhiteMove refused the move.
TChessboard* MadeChild(TChessboard& node, const TMove& move)
{
    // MakeWhiteMove works on a copy, so the caller can still append the move exactly as it was
    // generated.
    TMove made = move;
    // Children of one node share this slot, so a child must be examined before the next move is
    // made.
    TChessboard& child = NextNodeSlot(node);
    return MakeWhiteMove(child, made) == kMoveRefused ? nullptr : &child;
}

template <bool StopAtFirst>
uint8_t AddMateThreateningCapturesAs(TChessboard& node, uint8_t count, TMove* list)
{
    // Too few half-moves left is no error: the list and count come back as they were.
    if (node.halfMovesLeft < kAdderHalfMoves)
        return count;
    // Duplicates are looked for only among the moves present at the start. The captures generated
    // below differ from one another, so comparing them with those just added would be wasted work.
    const uint8_t given = count;
    TMove moves[kMaxSideMoves];
    const int generated = GenerateWhiteCapturesOfAllPieces(node, moves);
    for (int i = 0; i < generated; ++i) {
        if (IsMoveListed(list, given, moves[i]))
            continue;
        TChessboard* child = MadeChild(node, moves[i]);
        // A checking move is dropped because the threat is judged as if Black passed, and a side
        // in check cannot pass.
        if (!child || IsBlackInCheck(*child))
            continue;
        // The child's board is read, so a promotion counts as the new piece. A pawn that captures
        // and stays a pawn may stand attacked; one that captures and becomes a queen must land on
        // a square Black does not attack.
        if (child->squares[moves[i].to] != WHITE_PAWN && IsSquareAttackedByBlack(*child, moves[i].to))
            continue;
        // The threat search comes last, after the cheaper tests have thinned out the moves.
        if (!ThreatensMateInOne(*child))
            continue;
        count = AppendToMoveList(list, count, moves[i]);
        // The stopping variant adds at most one move, so comparing the count before and after
        // tells whether one was found.
        if (StopAtFirst)
            break;
    }
    return count;
}

template <bool StopAtFirst>
uint8_t AddMateThreateningPawnMovesAs(TChessboard& node, uint8_t count, TMove* list)
{
    if (node.halfMovesLeft < kAdderHalfMoves)
        return count;
    // Moves of different pawns start from different squares, so only the original entries can be
    // repeated.
    const uint8_t given = count;
    for (int s = 0; s < 64; ++s) {
        if (node.squares[s] != WHITE_PAWN)
            continue;
        TMove moves[kPawnMoves];
        const uint8_t generated = GenerateWhitePieceMoves(node, static_cast<Square>(s), moves);
        assert(generated <= kPawnMoves);
        for (uint8_t i = 0; i < generated; ++i) {
            // Captures are left to the capture adder. The test looks at the target square alone,
            // so an en passant capture, which lands on an empty square, would pass it.
            if (node.squares[moves[i].to] != 0)
                continue;
            TChessboard* child = MadeChild(node, moves[i]);
            // Unlike the capture and bishop adders, this one sets no condition of its own on
            // checks or on whether Black attacks the target. A listed move is sorted out before
            // the threat search is spent on it.
            if (!child || IsMoveListed(list, given, moves[i]) || !ThreatensMateInOne(*child))
                continue;
            count = AppendToMoveList(list, count, moves[i]);
            // Returns rather than breaks, since a break would only move on to the next pawn.
            if (StopAtFirst)
                return count;
        }
    }
    return count;
}

template <bool StopAtFirst>
uint8_t AddMateThreateningBishopMovesAs(TChessboard& node, uint8_t count, TMove* list)
{
    if (node.halfMovesLeft < kAdderHalfMoves)
        return count;
    for (int s = 0; s < 64; ++s) {
        if (node.squares[s] != WHITE_BISHOP)
            continue;
        TMove moves[kMaxSideMoves];
        const uint8_t generated = GenerateWhitePieceMoves(node, static_cast<Square>(s), moves);
        for (uint8_t i = 0; i < generated; ++i) {
            if (node.squares[moves[i].to] != 0)
                continue;
            // No duplicate test: a listed bishop move that threatens mate comes again.
            TChessboard* child = MadeChild(node, moves[i]);
            // The quiet bishop move must give no check and must stand unattacked, or Black could
            // simply take the bishop instead of meeting the threat. As listed moves can be added
            // again, the list needs room for the repeats as well.
            if (!child || IsBlackInCheck(*child) || IsSquareAttackedByBlack(*child, moves[i].to) ||
                !ThreatensMateInOne(*child))
                continue;
            count = AppendToMoveList(list, count, moves[i]);
            if (StopAtFirst)
                return count;
        }
    }
    return count;
}

template <bool StopAtFirst>
uint8_t AddQueenAndCheckerCapturesAs(TChessboard& node, uint8_t count, TMove* list)
{
    if (node.halfMovesLeft < kAdderHalfMoves)
        return count;
    const uint8_t checker = node.whiteKingCheck;
    // A double check names no single square, so only queen captures remain then. Without this test
    // the code would be compared with target squares as if it were one.
    const bool singleCheck = IsCheckCode(checker) && checker != kDoubleCheck;
    const uint8_t given = count;
    TMove moves[kMaxSideMoves];
    const int generated = GenerateWhiteCapturesOfAllPieces(node, moves);
    for (int i = 0; i < generated; ++i) {
        const Square to = moves[i].to;
        // A queen may be taken whether or not it gives check; any other piece only if it is the
        // single checker.
        if (node.squares[to] != BLACK_QUEEN && !(singleCheck && to == checker))
            continue;
        if (IsMoveListed(list, given, moves[i]))
            continue;
        TChessboard* child = MadeChild(node, moves[i]);
        // No mate threat is asked for here and the capturing piece may stand attacked; only
        // refused moves and checks are dropped.
        if (!child || IsBlackInCheck(*child))
            continue;
        count = AppendToMoveList(list, count, moves[i]);
        if (StopAtFirst)
            break;
    }
    return count;
}

}  // namespace

// This wrapper and the other plain ones add every move that qualifies, while those ending in Find
// stop after the first. The templates stay private to the file.
uint8_t AddMateThreateningCaptures(TChessboard& node, uint8_t count, TMove* list)
{
    return AddMateThreateningCapturesAs<false>(node, count, list);
}
uint8_t AddMateThreateningCapturesFind(TChessboard& node, uint8_t count, TMove* list)
{
    return AddMateThreateningCapturesAs<true>(node, count, list);
}
uint8_t AddMateThreateningPawnMoves(TChessboard& node, uint8_t count, TMove* list)
{
    return AddMateThreateningPawnMovesAs<false>(node, count, list);
}
uint8_t AddMateThreateningPawnMovesFind(TChessboard& node, uint8_t count, TMove* list)
{
    return AddMateThreateningPawnMovesAs<true>(node, count, list);
}
uint8_t AddMateThreateningBishopMoves(TChessboard& node, uint8_t count, TMove* list)
{
    return AddMateThreateningBishopMovesAs<false>(node, count, list);
}
uint8_t AddMateThreateningBishopMovesFind(TChessboard& node, uint8_t count, TMove* list)
{
    return AddMateThreateningBishopMovesAs<true>(node, count, list);
}
uint8_t AddQueenAndCheckerCaptures(TChessboard& node, uint8_t count, TMove* list)
{
    return AddQueenAndCheckerCapturesAs<false>(node, count, list);
}
uint8_t AddQueenAndCheckerCapturesFind(TChessboard& node, uint8_t count, TMove* list)
{
    return AddQueenAndCheckerCapturesAs<true>(node, count, list);
}

uint8_t AddCapturesNearBlackKing(TChessboard& node, uint8_t count, TMove* list)
{
    const int kingFile = node.blackKingFile, kingRank = node.blackKingRank;
    // Walks the 7 by 7 square around the king file by file, which also fixes the order in which
    // captures are appended.
    for (int df = -3; df <= 3; ++df)
        for (int dr = -3; dr <= 3; ++dr) {
            const int file = kingFile + df, rank = kingRank + dr;
            if ((df == 0 && dr == 0) || !IsOnBoard(file, rank))
                continue;
            const Square target = MakeSquare(file, rank);
            const PieceCode code = node.squares[target];
            const bool inner = df >= -2 && df <= 2 && dr >= -2 && dr <= 2;
            const bool heavy = code == BLACK_ROOK || code == BLACK_QUEEN;
            const bool minor = code == BLACK_BISHOP || code == BLACK_KNIGHT;
            // Rooks and queens count up to three files or ranks away, bishops and knights up to
            // two, pawns not at all. With the king on g8, a rook on d8 qualifies and a knight on
            // d8 does not, but a knight on e8 does.
            if (!heavy && !(minor && inner))
                continue;
            // Without a parent no move led to this node, so its last move is not consulted.
            const bool lastMoveSquare = node.parent != nullptr && target == node.lastMove.to;
            if (lastMoveSquare && node.halfMovesLeft < kLastMoveCaptureHalfMoves)
                continue;
            // A black piece on a square Black attacks is defended, and taking it would be an
            // exchange rather than a gain.
            if (!IsBlackPieceInRangeOfBlackKing(node, file, rank) || IsSquareAttackedByBlack(node, file, rank))
                continue;
            TMove captures[kMaxSideMoves];
            const int collected = CollectWhiteCapturesOnKeptOrScan(node, captures, target);
            for (int i = 0; i < collected; ++i) {
                // Only a capture on the square of Black's last move must prove itself by a further
                // mate threat. Captures on other squares are appended without being made here.
                if (lastMoveSquare) {
                    TChessboard* child = MadeChild(node, captures[i]);
                    if (!child || !ThreatensMateInTwoPlus(*child))
                        continue;
                }
                // Compares with the growing list, so a move added earlier in this call is not
                // added twice either.
                if (!IsMoveListed(list, count, captures[i]))
                    count = AppendToMoveList(list, count, captures[i]);
            }
        }
    return count;
}

uint8_t AddBlackQueenCaptures(TChessboard& node, uint8_t count, TMove* list)
{
    // Applies only when the queen is Black's sole heavy piece. With a rook left, or a second
    // queen, the list stays as it is.
    if (node.blackQueenCount != 1 || node.blackRookCount != 0)
        return count;
    for (int s = 0; s < 64; ++s) {
        if (node.squares[s] != BLACK_QUEEN)
            continue;
        const uint8_t given = count;
        TMove captures[kMaxSideMoves];
        // Each capture of the queen is taken as it comes: no test for check, defence or mate
        // threat follows, only the one for duplicates.
        const int collected = CollectWhiteCapturesOnKeptOrScan(node, captures, static_cast<Square>(s));
        for (int i = 0; i < collected; ++i)
            if (!IsMoveListed(list, given, captures[i]))
                count = AppendToMoveList(list, count, captures[i]);
        // The count at the top guarantees a single queen, so the rest of the board need not be
        // scanned.
        break;
    }
    return count;
}
