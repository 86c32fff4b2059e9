#include "heuristics/position/king_route_probes.h"

#include <cassert>

#include "board/attacks.h"
#include "board/make_move.h"
#include "board/side_moves.h"
#include "registers/register_probes.h"
#include "search/probes/mate_in_one.h"
#include "search/probes/safe_checks.h"
#include "search/probes/white_king_probes.h"

namespace {

constexpr uint16_t kDeepEscapeHalfMoves = 5;
constexpr uint16_t kShortEscapeHalfMoves = 3;

template <bool Deep>
bool CanBlackEscape(TChessboard& node, const TMove& blackMove)
{
    assert(!node.IsWhiteToMove());
    // A reply and a White answer need two half-moves; without them nothing is proven.
    if (node.halfMovesLeft < 2)
        return true;
    assert(node.halfMovesLeft < kNodeStackSize);
    TMove replies[kMaxSideMoves];
    const int count = GenerateAllBlackMoves(node, replies);
    for (int i = 0; i < count; ++i) {
        TMove reply = replies[i];
        if (reply.from == blackMove.to && reply.to == blackMove.from)
            continue;
        TChessboard& child = NextNodeSlot(node);
        const uint8_t made = MakeBlackMove(child, reply);
        if (made == kMoveRefused)
            continue;
        if (made == kMoveRefuted)
            return true;
        if (IsMateInOne(child))
            continue;
        if (child.halfMovesLeft == 1)
            return true;
        constexpr uint16_t cap = Deep ? kDeepEscapeHalfMoves : kShortEscapeHalfMoves;
        TChessboard& probed = child.halfMovesLeft > cap ? CutNodeDepth(child, cap) : child;
        if (!(Deep ? ProbeTemporaryRegisterDeep(probed) : ProbeTemporaryRegister(probed)))
            return true;
    }
    return false;
}

// A White pass on the node's child slot: no check on either side afterwards.
TChessboard& MakeRoutePass(TChessboard& node)
{
    TChessboard& child = MakePassChild(node);
    child.whiteKingCheck = kNoCheck;
    child.blackKingCheck = kNoCheck;
    return child;
}

// Takes the black pawns of `pawns` off the board, and puts them back.
void LiftBlackPawns(TChessboard& node, const Square* pawns, int count, PieceCode* saved)
{
    for (int i = 0; i < count; ++i) {
        saved[i] = node.squares[pawns[i]];
        node.squares[pawns[i]] = 0;
        --node.blackPawnCount;
    }
}
void PutBackBlackPawns(TChessboard& node, const Square* pawns, int count, const PieceCode* saved)
{
    for (int i = 0; i < count; ++i) {
        node.squares[pawns[i]] = saved[i];
        ++node.blackPawnCount;
    }
}

bool IsSquareAttackedWithoutWhiteKing(TChessboard& node, int file, int rank)
{
    const Square king = node.WhiteKingSquare();
    const PieceCode code = node.squares[king];
    node.squares[king] = 0;
    const bool attacked = IsSquareAttackedByBlack(node, file, rank);
    node.squares[king] = code;
    return attacked;
}

}  // namespace

template <int Rung>
bool ProbeWhiteKingRouteAs(TChessboard& node, int file, int rank, const TSeaSnakeRecord& record,
    TSquareList* kingSquares, uint8_t* reached)
{
    static_assert(Rung >= 0 && Rung <= 4);
    assert(IsOnBoard(file, rank));
    // Black to move: White passes first (White to move means a half-move is left).
    TChessboard& n = node.IsWhiteToMove() ? MakeRoutePass(node) : node;
    // Nothing reached yet.
    if (reached)
        *reached = 0;
    // An empty square, the white king's, a black pawn's, or the snake piece's on its second square.
    const Square square = MakeSquare(file, rank);
    const PieceCode code = n.squares[square];
    if (code != 0 && code != WHITE_KING && !IsBlackPawnCode(code) &&
        !(square == record.squares[1] && code == record.pieceCode))
        return false;
    // Not attacked with the king lifted: the placement probe decides.
    if (!IsSquareAttackedWithoutWhiteKing(n, file, rank))
        return ProbeWithWhiteKingOnAs<Rung>(n, file, rank, record, kingSquares, 0, nullptr);

    // Attacked: only Black pawns below the seventh rank leave a way, through `reached`.
    if (!reached || n.blackPawnCount == 0 || rank >= 6)
        return false;
    // The attacking pawns; one of them must be free to be taken off its line to the king.
    Square pawns[2];
    int count = 0;
    bool anyFree = false;
    for (const int f : {file - 1, file + 1}) {
        if (!IsOnBoard(f, rank + 1) || !IsBlackPawnCode(n.squares[MakeSquare(f, rank + 1)]))
            continue;
        const Square pawn = MakeSquare(f, rank + 1);
        pawns[count++] = pawn;
        anyFree = anyFree || !IsBlackMovePinned(n, pawn, square);
    }
    if (!anyFree)
        return false;
    // Another guard closes the square whatever happens to the pawns.
    PieceCode saved[2];
    LiftBlackPawns(n, pawns, count, saved);
    const bool stillAttacked = IsSquareAttackedByBlack(n, file, rank);
    PutBackBlackPawns(n, pawns, count, saved);
    if (stillAttacked)
        return false;
    // The king must get to every pawn, none of them defended.
    TSquareList scratch;
    uint8_t scratchReached = 0;
    for (int i = 0; i < count; ++i) {
        const int pf = FileOf(pawns[i]), pr = RankOf(pawns[i]);
        scratch.Clear();
        if (IsSquareAttackedByBlack(n, pf, pr) ||
            !ProbeWhiteKingRouteAs<Rung>(n, pf, pr, record, &scratch, &scratchReached))
            return false;
    }
    // With the pawns taken, the square itself.
    LiftBlackPawns(n, pawns, count, saved);
    scratch.Clear();
    *reached = ProbeWhiteKingRouteAs<Rung>(n, file, rank, record, &scratch, &scratchReached) ? 1 : 0;
    PutBackBlackPawns(n, pawns, count, saved);
    return false;
}

bool CanBlackEscapeExceptTakingBack(TChessboard& node, const TMove& blackMove)
{
    return CanBlackEscape<true>(node, blackMove);
}

bool CanBlackEscapeExceptTakingBackShort(TChessboard& node, const TMove& blackMove)
{
    return CanBlackEscape<false>(node, blackMove);
}

bool FindShortForcingMate(TChessboard& node)
{
    // FindMateInTwoNoLookup's search with the own table asked first; no move is recorded.
    return SearchShortMate<ShortMateStage::Forcing, true, false>(node);
}

template bool ProbeWhiteKingRouteAs<0>(TChessboard&, int, int, const TSeaSnakeRecord&, TSquareList*, uint8_t*);
template bool ProbeWhiteKingRouteAs<1>(TChessboard&, int, int, const TSeaSnakeRecord&, TSquareList*, uint8_t*);
template bool ProbeWhiteKingRouteAs<2>(TChessboard&, int, int, const TSeaSnakeRecord&, TSquareList*, uint8_t*);
template bool ProbeWhiteKingRouteAs<3>(TChessboard&, int, int, const TSeaSnakeRecord&, TSquareList*, uint8_t*);
template bool ProbeWhiteKingRouteAs<4>(TChessboard&, int, int, const TSeaSnakeRecord&, TSquareList*, uint8_t*);
