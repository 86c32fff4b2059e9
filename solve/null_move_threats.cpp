/*
 * Answers threat questions about a node by playing a pass or a trial black move into a child slot
 * and testing what White can do there. The two-move threat asks the one-move threat first and
 * turns to the register only when that fails. The legal-move test works piece by piece and stops
 * at the first success, while the pawn-path test only reads the board and calls itself after each
 * possible capture.
 */
#include "solve/null_move_threats.h"

#include "board/legal_filters.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "board/side_moves.h"
#include "registers/register_probes.h"
#include "search/probes/mate_in_one.h"
#include "search/probes/quick_reply_probes.h"
#include "search/probes/safe_checks.h"

// stand-in: #81 the pass and mate-in-one test; the null-move threat family replaces it.
bool ThreatensMateInOne(TChessboard& node)
{
    if (node.IsWhiteToMove() || node.halfMovesLeft < 2)
        return false;
    return PassAndTestMateInOne(node);
}

// stand-in: #81 the one-move threat, then the three-half-move register probe of the passed position.
bool ThreatensMateInTwo(TChessboard& node)
{
    if (ThreatensMateInOne(node))
        return true;
    // A false answer above may just mean that Black is in check, so check is tested again before
    // passing. With 4 half-moves left the pass leaves 3 for the probe.
    if (IsCheckCode(node.blackKingCheck) || node.halfMovesLeft < 4)
        return false;
    return ProbeTemporaryRegister(MakePassChild(node));
}

// stand-in: #81 judged by legal moves; the sound-move test of Black's pieces replaces it.
bool BlackHasLegalMoveIgnoringPawnPushes(TChessboard& node, bool pawnPushesAllowed)
{
    if (node.IsWhiteToMove()) {
        if (node.halfMovesLeft < 1)
            return false;
        return BlackHasLegalMoveIgnoringPawnPushes(MakePassChild(node), pawnPushesAllowed);
    }
    // Equal from and to squares mark a pass. A single check code is the checker's square, compared
    // with s below; a double check names no one square.
    const bool passedInCheck = node.parent && node.lastMove.from == node.lastMove.to &&
        IsCheckCode(node.parent->whiteKingCheck) && node.parent->whiteKingCheck != kDoubleCheck;
    for (int s = 0; s < 64; ++s) {
        const PieceCode code = node.squares[s];
        if (!IsBlackPiece(code))
            continue;
        if (passedInCheck && s == node.parent->whiteKingCheck)
            return true;
        TMove moves[kMaxMoves];
        uint8_t count = GenerateBlackPieceMoves(node, static_cast<Square>(s), moves);
        if (!pawnPushesAllowed && (code & KIND_MASK) == KIND_PAWN) {
            uint8_t kept = 0;
            // Compacts the list in place. The file test keeps en passant, whose target is empty:
            // e4-d3 stays, e7-e5 goes.
            for (uint8_t i = 0; i < count; ++i)
                if (node.squares[moves[i].to] != 0 || FileOf(moves[i].to) != FileOf(moves[i].from))
                    moves[kept++] = moves[i];
            count = kept;
        }
        if (FilterLegalBlackMoves(node, moves, count) > 0)
            return true;
    }
    return false;
}

// stand-in: #81 the exact answer by trying the piece's moves.
bool BlackPieceAvoidsMateInOne(TChessboard& node, Square square, bool capturesOnly)
{
    if (node.IsWhiteToMove() || node.halfMovesLeft < 2)
        return false;
    TMove moves[kMaxMoves];
    const uint8_t count = GenerateBlackPieceMoves(node, square, moves);
    const bool pawn = (node.squares[square] & KIND_MASK) == KIND_PAWN;
    for (uint8_t i = 0; i < count; ++i) {
        if (capturesOnly && node.squares[moves[i].to] == 0 && !(pawn && FileOf(moves[i].to) != FileOf(square)))
            continue;
        TChessboard& child = NextNodeSlot(node);
        const uint8_t result = MakeBlackMove(child, moves[i], false);
        if (result == kMoveRefused)
            continue;
        // A move that is neither refused nor plainly made refutes at once, without the mate test.
        if (result != kMoveMade || !IsMateInOne(child))
            return true;
    }
    return false;
}

// stand-in: #81 every pawn move counts as a threat.
bool DoesBlackPawnThreatenWhiteOfficer(TChessboard&) { return true; }

// stand-in: #81 the exact walk down the file.
bool IsBlackPawnPathClosed(const TChessboard& node, int8_t file, uint8_t rank)
{
    // From rank 3 the walk visits 2, 1 and 0. Each recursive call starts on a lower rank, so it
    // ends; rank 0 gives false at once.
    for (int n = rank - 1; n >= 0; --n) {
        for (const int f : {file - 1, file + 1}) {
            if (f < 0 || f > 7)
                continue;
            const PieceCode c = node.squares[MakeSquare(f, n)];
            if (IsWhitePiece(c) && c != WHITE_KING && !IsBlackPawnPathClosed(node, static_cast<int8_t>(f), n))
                return false;
        }
        const PieceCode on = node.squares[MakeSquare(file, n)];
        if ((IsBlackPiece(on) && on != BLACK_KING) || on == WHITE_KING)
            return true;
    }
    return false;
}
