/*
 * Estimates whether a white pawn can run to promotion and whether Black can stop it. One part
 * tries a pawn's next step on a scratch copy and asks if Black can take the pawn, block it, win
 * its supporting pawn or gain time with a check. The other counts White's moves to promotion, from
 * the position as it stands or after a king step, and uses the first part for pawns on the sixth
 * rank. Trial moves go into the following node slot, while pieces lifted from the given node are
 * put back at the end of their scope.
 */
#include "heuristics/position/pawn_runs.h"

#include <algorithm>
#include <initializer_list>

#include "board/attack_moves.h"
#include "board/attacks.h"
#include "board/blocked_figure_list.h"
#include "board/checks.h"
#include "board/evasions.h"
#include "board/legal_filters.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "board/node_restore.h"
#include "board/position_tests.h"
#include "board/reach.h"
#include "board/setup.h"
#include "board/side_moves.h"
#include "heuristics/heuristic_flags.h"

namespace {

// Black can win the piece on (file, rank): the king next to it with the square uncovered, or a
// black piece other than the king.
bool CanBlackWinOn(const TChessboard& node, int file, int rank)
{
    uint8_t found = 0;
    // The king may take only on a square White does not cover; for other pieces White's cover is
    // ignored, as one capture is enough to remove the pawn.
    if (BlackKingDistance(node, file, rank) == 1 && !IsSquareAttackedByWhite(node, file, rank))
        return true;
    return FindBlackPieceReaching(node, file, rank, &found);
}

// White plays the pawn from `from` to `to` on a copy; the copy when the move stands, else null.
TChessboard* MakeWhitePawnStep(TChessboard& node, Square from, Square to)
{
    // Null means the step is illegal, which callers treat as a step that does not exist. The
    // returned board is a scratch slot and is used up before the next step is tried.
    if (IsWhiteMovePinned(node, from, to))
        return nullptr;
    TChessboard& child = NextNodeSlot(node);
    TMove move{from, to, 0, 0};
    return MakeWhiteMove(child, move) == kMoveRefused ? nullptr : &child;
}

// A black piece stands on the square with a legal move, or some black move brings a piece to
// bear on it.
bool CanBlackPieceReachSquareNextMove(TChessboard& node, Square square)
{
    if (IsBlackPiece(node.squares[square])) {
        TMove moves[kMaxMoves];
        // The generator runs as an argument, so it has filled moves before the filter reads them.
        if (FilterLegalBlackMoves(node, moves, GenerateBlackPieceMoves(node, square, moves)) > 0)
            return true;
    }
    return CanBlackAttackSquareNextMove(node, FileOf(square), RankOf(square));
}

}  // namespace

// Tries the push and both captures, and answers false as soon as one legal step leaves the pawn
// where CanBlackStopPawnOnSquare finds no remedy. A pawn with no legal step therefore yields true.
bool CanBlackStopEveryPawnStep(TChessboard& node, Square pawn)
{
    const int file = FileOf(pawn);
    if (RankOf(pawn) >= 6)
        return true;  // only pawns below the seventh rank are asked about
    // In check the push is not tried, and a capture counts only if it takes the piece on the
    // square held in whiteKingCheck.
    const bool inCheck = IsCheckCode(node.whiteKingCheck);
    // The push.
    const Square ahead = static_cast<Square>(pawn + 8);
    if (!inCheck && node.squares[ahead] == 0)
        if (TChessboard* child = MakeWhitePawnStep(node, pawn, ahead);
            child && !CanBlackStopPawnOnSquare(*child, ahead))
            return false;
    // The captures, towards the a-file first.
    for (const int side : {-1, +1}) {
        // Keeps pawn + 7 and pawn + 9 from wrapping to the opposite edge.
        if (!IsOnBoard(file + side, RankOf(pawn) + 1))
            continue;
        const Square target = static_cast<Square>(pawn + 8 + side);
        if (!IsBlackPiece(node.squares[target]) || (inCheck && node.whiteKingCheck != target))
            continue;
        if (TChessboard* child = MakeWhitePawnStep(node, pawn, target);
            child && !CanBlackStopPawnOnSquare(*child, target))
            return false;
    }
    return true;
}

// Expects Black to move, with the white pawn just arrived on its square. The tests run from cheap
// to costly, from direct captures and blocks to full trial moves, and the later ones depend on
// what the earlier ones have ruled out.
bool CanBlackStopPawnOnSquare(TChessboard& node, Square pawn)
{
    const int file = FileOf(pawn), rank = RankOf(pawn);
    // A pawn on the last rank has arrived, and there is no square ahead to look at.
    if (rank >= 7)
        return false;
    const Square ahead = static_cast<Square>(pawn + 8);
    uint8_t reach[kMaxReachEntries];
    // A blocked square ahead stops the pawn.
    if (node.squares[ahead] != 0)
        return true;
    // Black takes the pawn.
    const bool inCheck = IsCheckCode(node.blackKingCheck);
    // While in check Black may take the pawn only if the pawn itself is the checking piece.
    if ((!inCheck || node.blackKingCheck == pawn) && CanBlackWinOn(node, file, rank))
        return true;
    // A phalanx is not examined further.
    if (IsWhitePawnOn(node, file - 1, rank) && IsWhitePawnOn(node, file + 1, rank))
        return false;
    // Black blocks the square ahead.
    const uint8_t blockers = CollectBlackPiecesAndKingReachingWithXRay(node, file, rank + 1, reach);
    if (blockers > 0) {
        // Two men bearing on the square outlast one capture by the supporting pawn, and a single
        // one suffices if no pawn can capture there.
        if (blockers >= 2 || !CanWhitePawnCaptureOn(node, file, rank + 1))
            return true;
        // With one blocker against a supporting pawn, Black may win that pawn instead.
        for (const int side : {-1, +1})
            if (IsWhitePawnOn(node, file + side, rank) && CanBlackWinOn(node, file + side, rank))
                return true;
    }
    // In check Black cannot stop it.
    if (inCheck)
        return false;
    // Nothing of White's guards the square ahead: Black comes to attack it.
    if (!CanWhitePawnCaptureOn(node, file, rank + 1)) {
        // The pawn is lifted for both questions so that lines through its square are open, and the
        // return value is worked out before the scope ends and the board is restored.
        TNodeRestore restore(node);
        TLiftedPiece lifted;
        LiftPieceScoped(lifted, node, pawn);
        return CanBlackPieceReachSquareNextMove(node, ahead) || CanBlackCheckThenTakeOnSquare(node, ahead);
    }
    // The supporting pawn.
    const int supportFile = IsWhitePawnOn(node, file - 1, rank) ? file - 1 : file + 1;
    // A white pawn guards the square ahead, and pawns on both sides were ruled out above, so if it
    // is not on the left it is on the right.
    const Square support = MakeSquare(supportFile, rank);
    bool otherGuard = false;
    {
        // With the supporting pawn lifted, whatever still reaches the square ahead is a second
        // guard. The inner scope puts the pawn back before the king test below needs it.
        TNodeRestore restore(node);
        TLiftedPiece lifted;
        LiftPieceScoped(lifted, node, support);
        otherGuard = FindWhitePieceOrKingReachingMarkPinned(node, file, rank + 1, reach);
    }
    if (!otherGuard && BlackKingDistance(node, supportFile, rank) == 1) {
        // The king is taken off so that it does not shield the pawn's square from a white line
        // piece behind it; otherwise a capture into an attack would look possible.
        ScopedEmptySquare king(node, node.BlackKingSquare());
        if (!IsSquareAttackedByWhiteScan(node, supportFile, rank))
            return true;
    }
    const uint8_t takers = CollectBlackPiecesReaching(node, supportFile, rank, reach);
    // Of the pieces that can take the supporting pawn, only those whose code has the KIND_BISHOP
    // bit settle the matter here.
    for (uint8_t i = 0; i < takers; ++i)
        if (node.squares[reach[i] & ReachSquareMask] & KIND_BISHOP)
            return true;
    // Too few half-moves left.
    if (node.halfMovesLeft <= 2)
        return false;
    // A check, then Black takes the supporting pawn.
    TMove checks[kMaxMoves];
    const uint8_t count = GenerateBlackCheckingMoves(node, checks);
    for (uint8_t i = 0; i < count; ++i) {
        TChessboard& child = NextNodeSlot(node);
        TMove move = checks[i];
        const uint8_t made = MakeBlackMove(child, move);
        if (made == kMoveRefused)
            continue;
        // A refuted move means the check already works for Black; otherwise the supporting pawn
        // must be takeable after every legal white answer.
        if (made == kMoveRefuted || CanBlackTakeOnSquareAfterAnyWhiteMove(child, support))
            return true;
    }
    return false;
}

// A universal test: one legal white move after which Black cannot reach the square makes it false,
// and a position without legal white moves makes it true. What stands on the square after White's
// move is not looked at, only whether Black bears on it.
bool CanBlackTakeOnSquareAfterAnyWhiteMove(TChessboard& node, Square square)
{
    const int file = FileOf(square), rank = RankOf(square);
    if (node.halfMovesLeft < 2)
        return false;
    TMove moves[kMaxSideMoves];
    const int count = GenerateAllWhiteMoves(node, moves);
    for (int i = 0; i < count; ++i) {
        TChessboard& child = NextNodeSlot(node);
        TMove move = moves[i];
        if (MakeWhiteMove(child, move) == kMoveRefused)
            continue;
        uint8_t found = 0;
        const bool kingTakes = BlackKingDistance(child, file, rank) == 1 && !IsSquareAttackedByWhite(child, file, rank);
        if (!kingTakes && !FindBlackPieceReaching(child, file, rank, &found))
            return false;
    }
    return true;
}

// Looks three plies deep: a black check, any white answer, then a black man on the square or able
// to come to it. One check that works against every answer is enough.
bool CanBlackCheckThenTakeOnSquare(TChessboard& node, Square square)
{
    const int file = FileOf(square), rank = RankOf(square);
    if (node.halfMovesLeft <= 2)
        return false;
    TMove checks[kMaxMoves];
    const uint8_t count = GenerateBlackCheckingMoves(node, checks);
    for (uint8_t i = 0; i < count; ++i) {
        TChessboard& child = NextNodeSlot(node);
        TMove check = checks[i];
        const uint8_t made = MakeBlackMove(child, check);
        if (made == kMoveRefused)
            continue;
        if (made == kMoveRefuted)
            return true;
        // Too little depth remains after this check for White's answer and Black's follow-up.
        if (child.halfMovesLeft <= 1)
            continue;
        TMove answers[kMaxSideMoves];
        const int answerCount = GenerateAllWhiteMoves(child, answers);
        // Starts true, so a check with no legal answer counts as a success; the loop ends at the
        // first answer that spoils it.
        bool holds = true;
        for (int k = 0; k < answerCount && holds; ++k) {
            TChessboard& after = NextNodeSlot(child);
            TMove answer = answers[k];
            if (MakeWhiteMove(after, answer) == kMoveRefused)
                continue;
            uint8_t found = 0;
            // Here the king may do the taking too, and a piece that needs one more move to bear on
            // the square also counts.
            holds = FindBlackPieceOrKingReaching(after, file, rank, &found) ||
                CanBlackPieceReachSquareNextMove(after, square);
        }
        if (holds)
            return true;
    }
    return false;
}

// Gives the fewest white moves found that bring some pawn to the eighth rank, or kNoPawnRun. The
// captures flag allows a first step by capture; the recursion passes false, so at most one capture
// is tried per line.
uint8_t WhitePawnMovesToPromotion(TChessboard& node, bool captures)
{
    if (node.whitePawnCount == 0)
        return kNoPawnRun;
    // Black to move: it passes, or plays its first legal evasion.
    TChessboard* current = &node;
    if (!node.IsWhiteToMove()) {
        if (node.halfMovesLeft == 0)
            return kNoPawnRun;
        if (!IsCheckCode(node.blackKingCheck)) {
            // The null move hands White the turn with the board unchanged, which a check would not
            // permit.
            TChessboard& passed = NextNodeSlot(node);
            MakeBlackNullMove(passed);
            current = &passed;
        } else {
            TMove evasions[kMaxMoves];
            const uint8_t count = GenerateBlackCheckEvasions(node, evasions);
            // A null current means that no legal evasion has been found yet; only the first one is
            // followed, not the best.
            current = nullptr;
            for (uint8_t i = 0; i < count && !current; ++i) {
                TChessboard& child = NextNodeSlot(node);
                TMove move = evasions[i];
                const uint8_t made = MakeBlackMove(child, move);
                // An evasion that refutes White's play leaves no run to count.
                if (made == kMoveRefuted)
                    return kNoPawnRun;
                if (made != kMoveRefused)
                    current = &child;
            }
            if (!current)
                return 1;  // mated
        }
    }
    TChessboard& board = *current;
    // Each pawn on the fifth rank or above.
    const bool blockedList = (board.heuristics & SH_DONTLETFIGUREUNBLOCK) != 0;
    // Lowered with std::min further down, so kNoPawnRun must stay larger than any real count.
    uint8_t best = kNoPawnRun;
    const bool whiteInCheck = IsCheckCode(board.whiteKingCheck);
    // Squares 32 to 55 are the fifth to seventh ranks.
    for (Square pawn = 32; pawn < 56; ++pawn) {
        if (board.squares[pawn] != WHITE_PAWN)
            continue;
        const int file = FileOf(pawn), rank = RankOf(pawn);
        // A seventh-rank pawn promotes at once onto a square Black does not hold.
        if (rank == 6) {
            // The straight step is tried first. When White is in check it is out, and a capture
            // must take the checking piece.
            for (const int side : {0, -1, +1}) {
                if (!IsOnBoard(file + side, 7))
                    continue;
                const Square target = MakeSquare(file + side, 7);
                const PieceCode there = board.squares[target];
                const bool possible = side == 0
                    ? !whiteInCheck && there == 0
                    : IsBlackPiece(there) && (!whiteInCheck || board.whiteKingCheck == target);
                if (!possible)
                    continue;
                // The pawn is lifted so that a black line piece behind it, for example a rook on
                // the same file, is seen to cover the promotion square.
                ScopedEmptySquare lifted(board, pawn);
                if (!IsSquareAttackedByBlack(board, file + side, 7))
                    return 1;
                if (BlackKingDistance(board, file + side, 7) == 1 && IsSquareAttackedByWhiteScan(board, file + side, 7))
                    return 1;
            }
        }
        // The straight run, while Black's line pieces are shut in.
        const bool heavyBlocked = blockedList ? CountBlockedBlackQueens(board) >= board.blackQueenCount &&
                CountBlockedBlackRooks(board) >= board.blackRookCount
                                              : board.blackQueenCount == 0 && board.blackRookCount == 0;
        // Beyond queens and rooks, the bishops must be shut in as well, unless the pawn is on the
        // sixth rank and has a step Black cannot stop. Knights do not enter this gate.
        const bool runExamined = heavyBlocked &&
            ((blockedList ? CountBlockedBlackBishops(board) >= board.blackBishopCount : board.blackBishopCount == 0) ||
                (rank == 5 && !CanBlackStopEveryPawnStep(board, pawn)));
        if (runExamined) {
            bool passes = true;
            for (int r = rank + 1; r <= 7 && passes; ++r) {
                if (IsBlackPiece(board.squares[MakeSquare(file, r)]))
                    passes = false;
                else if (IsSquareAttackedByWhite(board, file, r))
                    passes = !IsSquareAttackedByBlackExceptKing(board, file, r);
                else
                    passes = !IsSquareAttackedByBlack(board, file, r);
            }
            // A pawn on the fifth rank gives 7 - 4 = 3. Its captures can be skipped because they
            // would bring no smaller number.
            if (passes) {
                best = std::min<uint8_t>(best, static_cast<uint8_t>(7 - rank));
                continue;
            }
        }
        // Captures that carry the pawn forward.
        if (!captures)
            continue;
        for (const int side : {-1, +1}) {
            if (!IsOnBoard(file + side, rank + 1))
                continue;
            const Square target = MakeSquare(file + side, rank + 1);
            if (!IsBlackPiece(board.squares[target]))
                continue;
            uint8_t found = 0;
            // A capture is worth following only if Black cannot take back, with the king counted
            // only when White leaves the square uncovered.
            if ((BlackKingDistance(board, file + side, rank + 1) == 1 &&
                    !IsSquareAttackedByWhite(board, file + side, rank + 1)) ||
                FindBlackPieceReaching(board, file + side, rank + 1, &found))
                continue;
            if (rank == 6) {
                // No count can be lower than 1, so no minimum is needed.
                best = 1;
                continue;
            }
            TChessboard& child = NextNodeSlot(board);
            TMove move{pawn, target, 0, 0};
            // The capture is one of the 7 - rank moves: from the sixth rank that makes 2, the
            // capture and one push. The recursive call, with Black to move, only confirms that a
            // run exists.
            if (MakeWhiteMove(child, move) != kMoveRefused && WhitePawnMovesToPromotion(child, false) != kNoPawnRun)
                best = std::min<uint8_t>(best, static_cast<uint8_t>(7 - rank));
        }
    }
    return best;
}

// Asks whether White gains a pawn run by first moving the king to the square, perhaps taking
// Black's last figure there. The king's step is not included in the number returned.
uint8_t KingStepThenPawnMovesToPromotion(TChessboard& node, Square square)
{
    // Black has no figure, or its only one stands on the square.
    const int figures = node.blackQueenCount + node.blackRookCount + node.blackBishopCount + node.blackKnightCount;
    if (figures > 1 || (figures == 1 && !IsBlackOfficer(node.squares[square])))
        return kNoPawnRun;
    // The white king steps there safely.
    const int file = FileOf(square), rank = RankOf(square);
    // A distance of exactly one also rules out the king's present square.
    if (KingDistance(file, rank, node.whiteKingFile, node.whiteKingRank) != 1 || IsWhitePiece(node.squares[square]))
        return kNoPawnRun;
    {
        // The king is lifted so that it does not hide squares behind it: stepping from e4 to e3
        // stays in the line of a rook on e8. The scope must close before the move is made, as the
        // move needs the king on the board.
        ScopedEmptySquare king(node, node.WhiteKingSquare());
        if (IsSquareAttackedByBlack(node, file, rank))
            return kNoPawnRun;
    }
    // Make the king step.
    TChessboard& child = NextNodeSlot(node);
    TMove move{node.WhiteKingSquare(), square, 0, 0};
    if (MakeWhiteMove(child, move) == kMoveRefused)
        return kNoPawnRun;
    // Black is to move in the child, so the call first lets Black pass or answer a check.
    return WhitePawnMovesToPromotion(child, true);
}
