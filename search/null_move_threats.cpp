#include "search/null_move_threats.h"

#include <algorithm>
#include <cstdlib>

#include "board/attacks.h"
#include "board/movegen.h"
#include "board/reach.h"
#include "heuristics/legal_filters.h"
#include "heuristics/threat_position_tests.h"
#include "registers/register_probes.h"
#include "search/mate_in_one.h"
#include "search/safe_checks.h"

namespace {

bool IsNextToBlackKing(const TChessboard& node, Square square)
{
    return std::abs(FileOf(square) - node.blackKingFile) <= 1 && std::abs(RankOf(square) - node.blackKingRank) <= 1;
}

}  // namespace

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

// stand-in: the rule of the null-move threat family, built from its description.
bool IsLastMovedPieceEnPrise(TChessboard& node)
{
    const Square to = node.lastMove.to;
    const PieceCode moved = node.squares[to];
    if (!IsBlackPiece(moved) || (moved & KIND_MASK) == KIND_KING)
        return false;
    const uint8_t value = PieceValue(moved);
    const TChessboard* parent = node.parent;
    if (parent && IsWhitePiece(parent->squares[to]) && PieceValue(parent->squares[to]) >= value)
        return false;
    uint8_t attackers[kMaxReachEntries];
    const uint8_t count = CollectWhitePiecesAndKingReaching(node, FileOf(to), RankOf(to), attackers);
    if (count == 0)
        return false;
    for (uint8_t i = 0; i < count; ++i)
        if (PieceValue(node.squares[attackers[i] & ReachSquareMask]) < value)
            return true;
    uint8_t found = 0;
    if (count == 1) {
        if (IsNextToBlackKing(node, to))
            return false;
        if ((node.squares[attackers[0] & ReachSquareMask] & KIND_MASK) == KIND_KING)
            return !FindBlackPieceReachingMarkPinned(node, FileOf(to), RankOf(to), &found);
    }
    return !FindBlackPieceReaching(node, FileOf(to), RankOf(to), &found);
}

// stand-in: the white-capture estimate of the material searches, Black out of check only; in
// check the king's captures next to it and the checker are weighed as in its description.
uint8_t MaxCapturableWhitePieceValue(TChessboard& node)
{
    uint8_t best = 0;
    if (node.IsWhiteToMove() || !IsCheckCode(node.blackKingCheck)) {
        for (int s = 0; s < 64; ++s) {
            const PieceCode code = node.squares[s];
            const uint8_t kind = code & KIND_MASK;
            if (!IsWhitePiece(code) || kind == KIND_KING || kind == KIND_PAWN)
                continue;
            if (PieceValue(code) > best && CanBlackTakeOnSquare(node, static_cast<Square>(s)))
                best = PieceValue(code);
        }
        return best;
    }
    const Square king = node.BlackKingSquare();
    {
        ScopedEmptySquare lifted(node, king);
        for (int df = -1; df <= 1; ++df)
            for (int dr = -1; dr <= 1; ++dr) {
                const int f = node.blackKingFile + df, r = node.blackKingRank + dr;
                if ((df == 0 && dr == 0) || !IsOnBoard(f, r))
                    continue;
                const PieceCode code = node.squares[MakeSquare(f, r)];
                if (IsWhitePiece(code) && !IsSquareAttackedByWhite(node, f, r))
                    best = std::max(best, PieceValue(code));
            }
    }
    const uint8_t checker = node.blackKingCheck;
    if (checker == kDoubleCheck || best >= PieceValue(node.squares[checker]))
        return best;
    return CanBlackTakeOnSquare(node, checker) ? PieceValue(node.squares[checker]) : best;
}

// stand-in: a promotion counts only when White can neither take on the promotion square nor
// reach it with an undefended king there; the finer safety evaluation replaces it.
uint8_t MaxBlackPromotionGain(TChessboard& node)
{
    uint8_t best = 0;
    for (Square from = 8; from < 16; ++from) {
        if (node.squares[from] != BLACK_PAWN)
            continue;
        const int file = FileOf(from);
        for (int df = -1; df <= 1; ++df) {
            const int f = file + df;
            if (f < 0 || f > 7)
                continue;
            const Square to = MakeSquare(f, 0);
            const bool capture = df != 0;
            if (capture != IsWhitePiece(node.squares[to]) || (!capture && node.squares[to] != 0))
                continue;
            if (IsCheckCode(node.blackKingCheck) && node.blackKingCheck != to)
                continue;
            if (IsBlackMovePinned(node, from, to))
                continue;
            ScopedEmptySquare lifted(node, from);
            uint8_t found = 0;
            const bool whiteTakes = FindWhitePieceReaching(node, f, 0, &found);
            const bool kingNear = std::abs(f - node.whiteKingFile) <= 1 && node.whiteKingRank <= 1;
            if (whiteTakes || (kingNear && !IsSquareAttackedByBlack(node, f, 0)))
                continue;
            best = std::max<uint8_t>(best, static_cast<uint8_t>(8 + (capture ? PieceValue(node.squares[to]) : 0)));
        }
    }
    return best;
}
