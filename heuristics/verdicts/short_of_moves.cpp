/*
 * Measures how close Black is to having no choice of moves, and looks for White moves that bring
 * this about. A counter of legal Black replies, capped at three, feeds the test of a position with
 * Black to move; the test for White to move applies that one after each recapture or check
 * evasion, or uses the counter directly after a null move. Two further tests stand apart: one
 * looks for an alternative to a given Black move, the other for a white king step that boxes in
 * the black king. White's trial moves are played in the next node slot, which each new trial
 * overwrites, while the king step is tried on the node itself and then undone.
 */
#include "heuristics/verdicts/short_of_moves.h"

#include <initializer_list>

#include "board/attacks.h"
#include "board/evasions.h"
#include "board/king_flights.h"
#include "board/legal_filters.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "board/node_restore.h"
#include "board/position_tests.h"
#include "board/reach.h"
#include "board/safe_arrivals.h"
#include "board/setup.h"
#include "heuristics/position/checking_moves.h"

namespace {

// Only the counts 0, 1 and 2 lead to different answers, so counting further would change nothing.
constexpr uint8_t kEnough = 3;

// Below kEnough the count is exact, as the search then ran to its end. With no moves counted
// onlyPawns stays true, so it means something only together with count.
struct TLegalCount {
    uint8_t count = 0;      // at most kEnough
    bool onlyPawns = true;  // every counted move is a pawn move
};

// Black's legal moves, its evasions when in check, else piece by piece from a1; stops at three.
TLegalCount CountBlackLegalMovesUpToThree(TChessboard& node)
{
    TLegalCount result;
    TMove moves[kMaxMoves];
    // Takes the first `legal` entries of the shared move buffer, so it must run before the next
    // piece's moves overwrite them.
    const auto add = [&](uint8_t legal) {
        for (uint8_t i = 0; i < legal && result.count < kEnough; ++i) {
            result.onlyPawns = result.onlyPawns && (node.squares[moves[i].from] & KIND_MASK) == KIND_PAWN;
            ++result.count;
        }
    };
    if (IsCheckCode(node.blackKingCheck)) {
        add(FilterLegalBlackMoves(node, moves, GenerateBlackCheckEvasions(node, moves)));
        return result;
    }
    for (int s = 0; s < 64 && result.count < kEnough; ++s)
        if (IsBlackPiece(node.squares[s]))
            add(FilterLegalBlackMoves(node, moves, GenerateBlackPieceMoves(node, static_cast<Square>(s), moves)));
    return result;
}

// Two pawn moves only, the king on the edge without a flight.
bool IsTwoPawnMovesOnEdge(TChessboard& node, const TLegalCount& legal)
{
    // The count of 2 must be tested along with onlyPawns, which is also true when there are no
    // moves.
    return legal.count == 2 && legal.onlyPawns && node.BlackKingEdgeDistance() == 0 &&
        !BlackKingHasFlight(node, node.blackKingFile, node.blackKingRank);
}

// A black move other than `given` that the pin rule allows.
bool IsOtherUnpinnedMove(const TChessboard& node, Square from, Square to, const TMove& given)
{
    return !(from == given.from && to == given.to) && !IsBlackMovePinned(node, from, to);
}

}  // namespace

// Answers 1 for a single legal move or for mate, 2 for two pawn moves with the king shut in on the
// edge, else 0. Stalemate gives 0: the count is 0 without check, and the edge case needs exactly
// 2.
uint8_t IsBlackShortOfMoves(TChessboard& node)
{
    const TLegalCount legal = CountBlackLegalMovesUpToThree(node);
    if (legal.count == 1 || (legal.count == 0 && IsCheckCode(node.blackKingCheck)))
        return 1;
    return IsTwoPawnMovesOnEdge(node, legal) ? 2 : 0;
}

// Returns the first non-zero answer met, not the best one. After the loss of a rook or queen only
// recaptures are tried, and in check only evasions; neither case falls through to the null move.
uint8_t CanWhiteLeaveBlackShortOfMoves(TChessboard& node)
{
    const Square target = node.lastMove.to;
    // Black has just taken a white rook or queen: recapture.
    if (node.parent && target < 64 && IsWhiteOrthogonalPiece(node.parent->squares[target])) {
        // A check from any square but the target is not ended by taking there, so no recapture is
        // tried.
        if (IsCheckCode(node.whiteKingCheck) && node.whiteKingCheck != target)
            return 0;
        uint8_t takers[kMaxReachEntries];
        const uint8_t count = CollectWhitePiecesReachingSafely(node, FileOf(target), RankOf(target), takers);
        for (uint8_t i = 0; i < count; ++i) {
            const Square from = takers[i] & ReachSquareMask;
            // The king is exempt from the pin test, which concerns pieces that shield it.
            const PieceCode piece = node.squares[from];
            if (piece != WHITE_KING && IsWhiteMovePinned(node, from, target))
                continue;
            // A pawn that recaptures on the last rank must promote, and only the queen is tried.
            const uint8_t promotion = piece == WHITE_PAWN && RankOf(target) == 7 ? KIND_QUEEN : 0;
            TChessboard& child = NextNodeSlot(node);
            TMove move{from, target, promotion, 0};
            if (MakeWhiteMove(child, move) != kMoveMade)
                continue;
            if (const uint8_t answer = IsBlackShortOfMoves(child))
                return answer;
        }
        return 0;
    }
    // White in check: some evasion.
    if (IsCheckCode(node.whiteKingCheck)) {
        TMove evasions[kMaxMoves];
        const uint8_t count = GenerateWhiteCheckEvasions(node, evasions);
        for (uint8_t i = 0; i < count; ++i) {
            TChessboard& child = NextNodeSlot(node);
            TMove move = evasions[i];
            if (MakeWhiteMove(child, move) != kMoveMade)
                continue;
            if (const uint8_t answer = IsBlackShortOfMoves(child))
                return answer;
        }
        return 0;
    }
    // White passes; Black may have no move at all here.
    TChessboard& passed = NextNodeSlot(node);
    MakeWhiteNullMove(passed);
    const TLegalCount legal = CountBlackLegalMovesUpToThree(passed);
    // No move at all counts as 1 here, even without check, unlike in IsBlackShortOfMoves, where
    // stalemate gives 0.
    if (legal.count <= 1)
        return 1;
    return IsTwoPawnMovesOnEdge(passed, legal) ? 2 : 0;
}

// Expects the position before `move`, with Black to move, and answers false at the first
// alternative found. In check the answer is false even if only one evasion exists. Moves are
// compared by from and to squares alone, so another promotion on the same squares is no
// alternative.
bool WasBlackMoveForced(TChessboard& node, const TMove& move)
{
    // Not in check.
    if (IsCheckCode(node.blackKingCheck))
        return false;
    // A king step other than the move.
    const Square king = node.BlackKingSquare();
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const int f = node.blackKingFile + df, r = node.blackKingRank + dr;
            if ((df == 0 && dr == 0) || !IsOnBoard(f, r) || IsBlackPiece(node.squares[MakeSquare(f, r)]))
                continue;
            if (move.from == king && move.to == MakeSquare(f, r))
                continue;
            // The king need not be lifted for this test: it is not in check, so no white line runs
            // through it to the square behind.
            if (!IsSquareAttackedByWhite(node, f, r))
                return false;
        }
    // Pawn pushes and captures, en passant included.
    if (node.blackPawnCount > 0) {
        // Starting at 8 keeps s - 8 on the board.
        for (Square s = 8; s < 64; ++s) {
            if (node.squares[s] != BLACK_PAWN)
                continue;
            const int file = FileOf(s), rank = RankOf(s);
            const Square below = static_cast<Square>(s - 8);
            if (node.squares[below] == 0 && IsOtherUnpinnedMove(node, s, below, move))
                return false;
            for (const int side : {-1, +1}) {
                if (!IsOnBoard(file + side, rank - 1))
                    continue;
                const Square target = MakeSquare(file + side, rank - 1);
                if (IsWhitePiece(node.squares[target]) && IsOtherUnpinnedMove(node, s, target, move))
                    return false;
                // En passant: the white pawn beside has just made its double step.
                const Square beside = MakeSquare(file + side, rank);
                // Example: a black pawn on d4 (27) may take on e3 (20) after White's e2-e4 (12 to
                // 28). Two pawns leave the rank at once, so the pin test must also see the square
                // beside as empty.
                if (rank == 3 && node.squares[beside] == WHITE_PAWN && node.squares[target] == 0 &&
                    node.lastMove.to == beside && node.lastMove.from == MakeSquare(file + side, 1) &&
                    !(s == move.from && target == move.to) &&
                    !IsBlackPinnedWithSquareVacated(node, file, rank, file + side, rank - 1, beside))
                    return false;
            }
        }
    }
    // No black officers.
    if (node.blackQueenCount + node.blackRookCount + node.blackBishopCount + node.blackKnightCount == 0)
        return true;
    // Knight moves, and captures of the line pieces.
    for (Square s = 0; s < 64; ++s) {
        const PieceCode piece = node.squares[s];
        if (!IsBlackOfficer(piece))
            continue;
        const int file = FileOf(s), rank = RankOf(s);
        if (piece == BLACK_KNIGHT) {
            for (const Square to : KnightJumpTable[s].squares)
                if (!IsBlackPiece(node.squares[to]) && IsOtherUnpinnedMove(node, s, to, move))
                    return false;
            continue;
        }
        // Each line is followed to its first occupied square, and only a capture there counts as
        // an alternative; quiet moves of line pieces are not looked for.
        for (int df = -1; df <= 1; ++df)
            for (int dr = -1; dr <= 1; ++dr) {
                if (df == 0 && dr == 0)
                    continue;
                const bool diagonal = df != 0 && dr != 0;
                if (!(piece & (diagonal ? KIND_BISHOP : KIND_ROOK)))
                    continue;
                int f = file + df, r = rank + dr;
                while (IsOnBoard(f, r) && node.squares[MakeSquare(f, r)] == 0)
                    f += df, r += dr;
                // The walk may have ended off the board, so this is tested again before the square
                // is read.
                if (IsOnBoard(f, r) && IsWhitePiece(node.squares[MakeSquare(f, r)]) &&
                    IsOtherUnpinnedMove(node, s, MakeSquare(f, r), move))
                    return false;
            }
    }
    // Forced.
    return true;
}

// Looks for a safe king step from distance 3 to distance 2 that leaves the black king no flight,
// or one in some cases, and allows Black no checking move.
bool CanWhiteKingCloseInOnBlackKing(TChessboard& node)
{
    // The kings three apart.
    if (KingDistance(node.whiteKingFile, node.whiteKingRank, node.blackKingFile, node.blackKingRank) != 3)
        return false;
    const Square whiteKing = node.WhiteKingSquare();
    // Black's last move was a king move whose from-square White covers.
    const auto cameBackCovered = [&](const TChessboard& board) {
        const Square from = node.lastMove.from;
        if (!node.parent || from >= 64 || node.parent->squares[from] != BLACK_KING)
            return false;
        // Called while the white king stands on the trial step, so its new position is what
        // counts.
        return IsSquareAttackedByWhite(board, FileOf(from), RankOf(from));
    };
    // The white king's steps.
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const int f = node.whiteKingFile + df, r = node.whiteKingRank + dr;
            if ((df == 0 && dr == 0) || !IsOnBoard(f, r))
                continue;
            const Square step = MakeSquare(f, r);
            if (KingDistance(f, r, node.blackKingFile, node.blackKingRank) != 2 || IsWhitePiece(node.squares[step]))
                continue;
            // Safe with the king lifted.
            {
                // With the king left in place, it would hide the step behind it from a black line
                // piece: with a rook on a4 and the king on d4, e4 would look free.
                ScopedEmptySquare lifted(node, whiteKing);
                if (IsSquareAttackedByBlackExceptKing(node, f, r))
                    continue;
            }
            // The king stands on the step for the test; everything is put back.
            TNodeRestore restore(node);
            // Declared after the restore object, so it is destroyed before it, on `continue` and
            // `return` alike.
            TLiftedPiece taken;
            LiftPieceScoped(taken, node, step);
            node.squares[whiteKing] = 0;
            PutPiece(node, step, WHITE_KING);
            uint8_t flights = 0;
            {
                // The black king is lifted so that it does not shield squares behind it from
                // White's lines. The block ends before the search for checks, which needs the king
                // back on its square.
                ScopedEmptySquare blackKing(node, node.BlackKingSquare());
                flights = CountBlackKingFlights(node);
            }
            // No flight passes and two fail. A single flight fails only if Black's last move was a
            // king move from a square White now covers.
            if (flights > 1 || (flights == 1 && cameBackCovered(node)))
                continue;
            node.halfMovesLeft = static_cast<uint16_t>(node.halfMovesLeft - 1);
            if (!BlackHasCheckingMoveFast(node))
                return true;
        }
    // No step closes in.
    return false;
}
