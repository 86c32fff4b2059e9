#include "search/null_move_threats.h"

#include "board/movegen.h"
#include "heuristics/legal_filters.h"
#include "registers/register_probes.h"
#include "search/mate_in_one.h"
#include "search/safe_checks.h"

// stand-in: the pass and mate-in-one test; the null-move threat family replaces it.
bool ThreatensMateInOne(TChessboard& node)
{
    if (node.IsWhiteToMove() || node.halfMovesLeft < 2)
        return false;
    return PassAndTestMateInOne(node);
}

// stand-in: the one-move threat, then the three-half-move register probe of the passed position.
bool ThreatensMateInTwo(TChessboard& node)
{
    if (ThreatensMateInOne(node))
        return true;
    if (IsCheckCode(node.blackKingCheck) || node.halfMovesLeft < 4)
        return false;
    return ProbeTemporaryRegister(MakePassChild(node));
}

// stand-in: judged by legal moves; the sound-move test of Black's pieces replaces it.
bool BlackHasLegalMoveIgnoringPawnPushes(TChessboard& node, bool pawnPushesAllowed)
{
    if (node.IsWhiteToMove()) {
        if (node.halfMovesLeft < 1)
            return false;
        return BlackHasLegalMoveIgnoringPawnPushes(MakePassChild(node), pawnPushesAllowed);
    }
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

