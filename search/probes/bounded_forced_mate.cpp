#include "search/probes/bounded_forced_mate.h"

#include "board/attacks.h"
#include "board/movegen.h"
#include "board/reach.h"
#include "board/side_moves.h"
#include "heuristics/position/king_route_probes.h"
#include "registers/register_probes.h"
#include "search/probes/compact_mate_searches.h"
#include "search/probes/mate_in_one.h"
#include "search/probes/quick_reply_probes.h"
#include "search/probes/short_mate_probes.h"
#include "search/probes/white_king_probes.h"

namespace {

// The mate searches look no further than this, whatever the node's depth.
constexpr uint16_t kMateSearchHalfMoves = 7;
// A White move, a Black reply and White's mate in one.
constexpr uint16_t kStageHalfMoves = 3;

TChessboard& CutToMateSearch(TChessboard& node)
{
    return node.halfMovesLeft > kMateSearchHalfMoves ? CutNodeDepth(node, kMateSearchHalfMoves) : node;
}

// The sea-snake piece as AreOtherBlackRepliesMatedQuickly names a piece; none when the record
// holds no piece.
const TSeaSnakeRecord* SnakePiece(const TSeaSnakeRecord& record)
{
    return (record.squares[0] & 0x80) ? nullptr : &record;
}

// A Black pawn that has just checked the White king from an undefended square: is the White king
// allowed to take it? The pawn is lifted for the question and put back.
template <int Rung>
bool IsCheckingPawnTakenByKing(TChessboard& reply, const TMove& move, TSquareList* kingSquares,
    const TSeaSnakeRecord& record)
{
    const Square to = move.to;
    const PieceCode pawn = reply.squares[to];
    if (reply.whiteKingCheck != to || !IsBlackPawnCode(pawn))
        return false;
    const int file = FileOf(to), rank = RankOf(to);
    if (IsSquareAttackedByBlack(reply, file, rank))
        return false;
    reply.squares[to] = 0;
    --reply.blackPawnCount;
    const bool taken = Rung == 3 ? ProbeWhiteKingRouteRung2(reply, file, rank, record, kingSquares, nullptr)
                                 : ProbeWhiteKingRoute(reply, file, rank, record, kingSquares, nullptr);
    reply.squares[to] = pawn;
    ++reply.blackPawnCount;
    return taken;
}

// Stage 2 for one pursued capture, made on `capture` (Black to move): every Black reply is
// answered, and at least one reached the answer tests or the capture checks.
template <int Rung>
bool AreCaptureRepliesAnswered(TChessboard& capture, bool tookOfficer, TSquareList* kingSquares,
    const TSeaSnakeRecord& record)
{
    const TSeaSnakeRecord* snakePiece = SnakePiece(record);
    TMove replies[kMaxSideMoves];
    const int count = GenerateAllBlackMoves(capture, replies);
    bool tested = false;
    for (int i = 0; i < count; ++i) {
        TMove reply = replies[i];
        TChessboard& child = ProbeChildSlot(capture);
        const uint8_t made = MakeBlackMove(child, reply);
        if (made == kMoveRefused)
            continue;
        if (made == kMoveRefuted)
            return false;
        if (IsCheckingPawnTakenByKing<Rung>(child, reply, kingSquares, record))
            continue;
        tested = true;
        const bool mated =
            child.halfMovesLeft == 1 ? IsMateInOne(child) : FindMateInTwoNoLookup(CutToMateSearch(child));
        if (mated)
            continue;
        if (tookOfficer) {
            if (Rung == 1 && FindMateInThreeForOrdering(child))
                continue;
            // Asked of the position after the capture; it overwrites `child`, which is done with.
            if (AreOtherBlackRepliesMatedQuickly(capture, snakePiece))
                continue;
        }
        return false;
    }
    return tested || IsCheckCode(capture.blackKingCheck);
}

// Stage 2: a capture that checks, or wins an officer that cannot be taken back, after which
// every Black reply is answered.
template <int Rung>
bool WinsByCapture(TChessboard& node, TSquareList* kingSquares, const TSeaSnakeRecord& record)
{
    TMove captures[kMaxSideMoves];
    const int count = GenerateAllWhiteCaptures(node, captures);
    for (int i = 0; i < count; ++i) {
        TMove move = captures[i];
        const PieceCode taken = node.squares[move.to];
        TChessboard& child = ProbeChildSlot(node);
        if (MakeWhiteMove(child, move) == kMoveRefused)
            continue;
        const bool tookOfficer = IsBlackOfficer(taken);
        bool pursued = IsCheckCode(child.blackKingCheck);
        if (!pursued && tookOfficer) {
            const int file = FileOf(move.to), rank = RankOf(move.to);
            const bool kingCannotRetake =
                KingDistance(move.to, child.BlackKingSquare()) > 1 || IsSquareAttackedByWhite(child, file, rank);
            uint8_t reacher;
            pursued = kingCannotRetake && !FindBlackPieceReaching(child, file, rank, &reacher);
        }
        if (pursued && AreCaptureRepliesAnswered<Rung>(child, tookOfficer, kingSquares, record))
            return true;
    }
    return false;
}

// Stage 3: a White move after which Black has no escape.
template <int Rung>
bool WinsByQuietMove(TChessboard& node, const TMove& blackMove, TSquareList* kingSquares, const TSeaSnakeRecord& record)
{
    if (node.parent && node.parent->squares[node.lastMove.to] != 0)
        return false;
    const TSeaSnakeRecord* snakePiece = SnakePiece(record);
    const Square king = node.WhiteKingSquare();
    TMove moves[kMaxSideMoves];
    const int count = GenerateAllWhiteMoves(node, moves);
    bool result = false;
    for (int i = 0; i < count; ++i) {
        TMove move = moves[i];
        const PieceCode taken = node.squares[move.to];
        TChessboard& child = ProbeChildSlot(node);
        if (MakeWhiteMove(child, move) == kMoveRefused)
            continue;
        if (IsBlackOfficer(taken) && AreOtherBlackRepliesMatedQuickly(child, snakePiece))
            return true;
        const bool escapes = Rung == 4 ? CanBlackEscapeExceptTakingBackShort(child, blackMove)
                                       : CanBlackEscapeExceptTakingBack(child, blackMove);
        if (escapes)
            continue;
        if (!kingSquares)
            return true;
        result = true;
        if (move.from == king)
            kingSquares->Add(move.to);
    }
    return result;
}

}  // namespace

template <int Rung>
bool ProbeForcedMateBoundedAs(TChessboard& node, const TMove& blackMove, TSquareList* kingSquares,
    const TSeaSnakeRecord& record)
{
    static_assert(Rung >= 1 && Rung <= 4);
    assert(node.IsWhiteToMove());
    // Stage 1.
    if (node.halfMovesLeft == 1)
        return IsMateInOne(node);
    if (FindShortForcingMate(CutToMateSearch(node)))
        return true;
    if (node.halfMovesLeft < kStageHalfMoves)
        return false;
    // Stage 2.
    if constexpr (Rung < 4) {
        if (WinsByCapture<Rung>(node, kingSquares, record))
            return true;
    }
    // Stage 3.
    return WinsByQuietMove<Rung>(node, blackMove, kingSquares, record);
}

template bool ProbeForcedMateBoundedAs<1>(TChessboard&, const TMove&, TSquareList*, const TSeaSnakeRecord&);
template bool ProbeForcedMateBoundedAs<2>(TChessboard&, const TMove&, TSquareList*, const TSeaSnakeRecord&);
template bool ProbeForcedMateBoundedAs<3>(TChessboard&, const TMove&, TSquareList*, const TSeaSnakeRecord&);
template bool ProbeForcedMateBoundedAs<4>(TChessboard&, const TMove&, TSquareList*, const TSeaSnakeRecord&);
