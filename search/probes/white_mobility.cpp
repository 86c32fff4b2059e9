#include "search/probes/white_mobility.h"

#include <algorithm>
#include <cassert>
#include <iterator>

#include "board/attacks.h"
#include "board/blocked_figure_list.h"
#include "board/capture_line_tests.h"
#include "board/king_flights.h"
#include "board/legal_filters.h"
#include "board/make_move.h"
#include "board/mobility.h"
#include "board/movegen.h"
#include "board/side_moves.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/ordering/ordering_material_tests.h"
#include "heuristics/position/black_mobility.h"
#include "heuristics/position/last_moved_piece.h"
#include "heuristics/position/threat_position_tests.h"
#include "search/probes/safe_checks.h"
#include "threads/thread_analysis_data.h"

namespace {

// The square of the white piece that gave check in the parent, when the node was reached by a
// pass from it; 255 otherwise.
uint8_t CheckerBeforePass(const TChessboard& node)
{
    if (!node.parent || node.lastMove.from != node.lastMove.to || !IsCheckCode(node.parent->blackKingCheck) ||
        node.parent->blackKingCheck == kDoubleCheck)
        return kNoSquare;
    return node.parent->blackKingCheck;
}

// The black pawn on `guard` guards `blocker` and is pinned against its king off the diagonal of
// that capture. A rook-file guard counts only along its file, with the king on an edge.
bool IsGuardPinned(const TChessboard& node, Square guard, Square blocker)
{
    const int gf = FileOf(guard), gr = RankOf(guard);
    const int df = node.blackKingFile - gf, dr = node.blackKingRank - gr;
    const bool onFile = df == 0, onRank = dr == 0, onDiagonal = df == dr || df == -dr;
    if (!onFile && !onRank && !onDiagonal)
        return false;
    if (gf == 0 || gf == 7) {
        if (!onFile || node.BlackKingEdgeDistance() != 0)
            return false;
    } else if (onDiagonal && !onFile && !onRank) {
        // The capture diagonal runs through the guard and the blocker.
        const int cf = FileOf(blocker) - gf, cr = RankOf(blocker) - gr;
        if (cf * dr == cr * df)
            return false;
    }
    return IsLineOpenToBlackKing(node, gf, gr);
}

// The blocked-pawn rule: a white pawn step onto `to`, directly below a black pawn, stays only
// when White may take the blocker at no risk or the pawn can still capture from `to`.
bool MayStepBelowBlackPawn(const TChessboard& node, Square to)
{
    const int file = FileOf(to), rank = RankOf(to);
    for (int df = -1; df <= 1; df += 2)
        if (IsOnBoard(file + df, rank + 1) && IsBlackPiece(node.squares[MakeSquare(file + df, rank + 1)]))
            return true;
    const Square blocker = static_cast<Square>(to + 8);
    const int bf = FileOf(blocker), br = RankOf(blocker);
    if (!IsSquareAttackedByWhite(node, bf, br) || HasBlackBishopDiagonallyAdjacent(node, bf, br))
        return false;
    if (node.blackPawnCount == 0 || br >= 6)
        return true;
    for (int df = -1; df <= 1; df += 2) {
        if (!IsOnBoard(bf + df, br + 1))
            continue;
        const Square guard = MakeSquare(bf + df, br + 1);
        if (node.squares[guard] == BLACK_PAWN && !IsGuardPinned(node, guard, blocker))
            return false;
    }
    return true;
}

// The made move in `child` is useful.
bool IsUseful(TChessboard& child, bool blackKingHadFlight, bool pawn)
{
    if (!blackKingHadFlight && BlackKingHasFlight(child, child.blackKingFile, child.blackKingRank))
        return false;
    if (DoesLastMoveLoseMaterial(child))
        return false;
    return !pawn || !IsLastMovedWhitePieceEnPrise(child);
}

// The piece on `square` has only one move, onto a blocked figure that cannot move and that
// Black covers: it must not set that figure free.
bool WouldUnblockFigure(TChessboard& node, const TMove* moves, uint8_t count)
{
    if ((node.heuristics & SH_DONTLETFIGUREUNBLOCK) == 0 || count != 1)
        return false;
    const Square to = moves[0].to;
    if (std::find(std::begin(node.blockedFigures), std::end(node.blockedFigures), to) == std::end(node.blockedFigures))
        return false;
    return !CanBlackPieceMove(node, FileOf(to), RankOf(to)) && IsSquareAttackedByBlack(node, FileOf(to), RankOf(to));
}

void ListSquare(TSquareList64* list, Square square)
{
    if (list)
        list->Add(square);
}

template <UsefulMoveCount Kind>
uint8_t CountOnWhiteTurn(TChessboard& node, TSquareList64* list);

// The officers counted after White's first legal king move out of check and Black's pass; the
// king listed under the square it stands on in the node.
uint8_t CountAfterKingEscape(TChessboard& node, TSquareList64* list)
{
    TMove moves[kMaxMoves];
    uint8_t count = GenerateWhiteKingMoves(node, node.whiteKingFile, node.whiteKingRank, moves);
    count = FilterLegalWhiteMoves(node, moves, count);
    const Square home = node.WhiteKingSquare();
    for (uint8_t i = 0; i < count; ++i) {
        TMove move = moves[i];
        TChessboard& child = NextNodeSlot(node);
        if (MakeWhiteMove(child, move) == kMoveRefused)
            continue;
        const uint8_t result = CountWhitePiecesUsefully<UsefulMoveCount::OfficersNoCheck>(child, list);
        if (list && list->Contains(move.to)) {
            uint8_t* end = std::remove(list->squares, list->squares + list->count, move.to);
            list->count = static_cast<uint8_t>(end - list->squares);
            list->Add(home);
        }
        return result;
    }
    return 0;
}

template <UsefulMoveCount Kind>
uint8_t CountOnWhiteTurn(TChessboard& node, TSquareList64* list)
{
    if (node.halfMovesLeft < 1 || node.halfMovesLeft >= kNodeStackSize)
        return 0;
    if (Kind == UsefulMoveCount::Officers && IsCheckCode(node.whiteKingCheck))
        return CountAfterKingEscape(node, list);
    constexpr bool withPawns = Kind == UsefulMoveCount::AllPieces;
    const bool hadFlight = BlackKingHasFlight(node, node.blackKingFile, node.blackKingRank);
    const uint8_t checker = CheckerBeforePass(node);
    const bool tracking = node.analysisData->m_ucTrackedFigureCount != 0;
    uint8_t counted = 0;
    for (int s = 0; s < 64; ++s) {
        const PieceCode code = node.squares[s];
        if (!IsWhitePiece(code))
            continue;
        const bool pawn = (code & KIND_MASK) == KIND_PAWN;
        if (pawn && !withPawns)
            continue;
        const Square square = static_cast<Square>(s);
        if (withPawns && RankOf(square) < 6 && node.squares[s + 8] == BLACK_PAWN && tracking &&
            DoesBlockedFigureTouchSquare(node, static_cast<uint8_t>(s + 8)))
            continue;
        if (square == checker) {
            ++counted;
            ListSquare(list, square);
            continue;
        }
        TMove moves[kMaxMoves];
        const uint8_t count = GenerateWhitePieceMoves(node, square, moves);
        if (withPawns && WouldUnblockFigure(node, moves, count))
            continue;
        bool useful = false;
        for (uint8_t i = 0; i < count && !useful; ++i) {
            const Square to = moves[i].to;
            if (withPawns && pawn && RankOf(to) < 7 && node.squares[to + 8] == BLACK_PAWN &&
                !MayStepBelowBlackPawn(node, to))
                continue;
            TMove move = moves[i];
            TChessboard& child = NextNodeSlot(node);
            useful = MakeWhiteMove(child, move) != kMoveRefused && IsUseful(child, hadFlight, pawn);
        }
        if (useful) {
            ++counted;
            ListSquare(list, square);
        }
    }
    return counted;
}

}  // namespace

template <UsefulMoveCount Kind>
uint8_t CountWhitePiecesUsefully(TChessboard& node, TSquareList64* list)
{
    if (node.IsWhiteToMove())
        return CountOnWhiteTurn<Kind>(node, list);
    // Black cannot pass out of check, nor without a half-move for it.
    if (IsCheckCode(node.blackKingCheck) || node.halfMovesLeft < 2 || node.halfMovesLeft >= kNodeStackSize)
        return 0;
    return CountOnWhiteTurn<Kind>(MakePassChild(node), list);
}

template uint8_t CountWhitePiecesUsefully<UsefulMoveCount::AllPieces>(TChessboard&, TSquareList64*);
template uint8_t CountWhitePiecesUsefully<UsefulMoveCount::Officers>(TChessboard&, TSquareList64*);
template uint8_t CountWhitePiecesUsefully<UsefulMoveCount::OfficersNoCheck>(TChessboard&, TSquareList64*);

uint8_t MinBlackMobilityAfterWhiteMove(TChessboard& node)
{
    assert(node.IsWhiteToMove());
    const uint8_t officers = static_cast<uint8_t>(
        node.blackQueenCount + node.blackRookCount + node.blackBishopCount + node.blackKnightCount);
    uint8_t least = static_cast<uint8_t>(officers + 1);
    if (!node.IsWhiteToMove() || node.halfMovesLeft < 1 || node.halfMovesLeft >= kNodeStackSize)
        return least;
    TMove moves[kMaxSideMoves];
    const int count = GenerateAllWhiteMoves(node, moves);
    for (int i = 0; i < count && least != 0; ++i) {
        TMove move = moves[i];
        TChessboard& child = NextNodeSlot(node);
        if (MakeWhiteMove(child, move) == kMoveRefused || IsCheckCode(child.blackKingCheck))
            continue;
        const uint8_t mobile = CountMobileBlackPieces(child);
        if (mobile != 0)
            least = std::min(least, mobile);
        else if (CountBlackLegalMoves(child, 1) != 0)
            least = 0;
    }
    return least;
}
