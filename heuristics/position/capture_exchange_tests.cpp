/*
 * Answers yes-or-no questions about a position in three ways: by playing moves out, by collecting
 * the pieces that bear on a square, or by reading back through the parent links. Moves are played
 * into the slots that NextNodeSlot hands out, so a child's contents last only until its slot is
 * filled again. The material search also depends on a callback held in the thread's analysis data,
 * which is swapped for that one call. The tests that follow earlier moves give up with false when
 * the chain of parents ends too soon.
 */
#include "heuristics/position/capture_exchange_tests.h"

#include "board/attacks.h"
#include "board/make_move.h"
#include "board/moves_onto.h"
#include "board/reach.h"
#include "board/safe_arrivals.h"
#include "heuristics/position/king_zone_counts.h"
#include "heuristics/position/loop_node_tests.h"
#include "heuristics/position/reply_mate_tests.h"
#include "search/probes/mate_in_one.h"
#include "search/probes/material_gain.h"
#include "threads/thread_analysis_data.h"

namespace {

// A pawn arriving on its last rank becomes a queen.
TMove MoveWithQueening(const TChessboard& node, Square from, Square to)
{
    const PieceCode piece = node.squares[from];
    const bool queens = (piece == WHITE_PAWN && RankOf(to) == 7) || (piece == BLACK_PAWN && RankOf(to) == 0);
    return MakeMove(from, to, queens ? KIND_QUEEN : 0);
}

// Puts the thread's material acceptance callback back when the scope ends.
class TAcceptanceRestore {
public:
    explicit TAcceptanceRestore(TThreadAnalysisData& data) : m_data(data), m_pfnSaved(data.m_pfnMaterialAcceptance) {}
    // Running in the destructor, this puts the old callback back after the return value has been
    // computed, whichever way the scope is left.
    ~TAcceptanceRestore() { m_data.m_pfnMaterialAcceptance = m_pfnSaved; }
    // A copy would write the saved pointer a second time, possibly over a callback installed
    // since, so copying is ruled out.
    TAcceptanceRestore(const TAcceptanceRestore&) = delete;
    TAcceptanceRestore& operator=(const TAcceptanceRestore&) = delete;

private:
    TThreadAnalysisData& m_data;
    bool (*m_pfnSaved)(TChessboard& node);
};

}  // namespace

bool CanCaptureOnSquareForceMate(TChessboard& node, Square square)
{
    // The three half-moves are White's capture, Black's reply and White's mate.
    if (node.halfMovesLeft < 3)
        return false;
    TMove captures[kMaxMoves];
    const uint8_t count = node.officerSquaresKept ? CollectWhiteCapturesOnFromOfficerList(node, captures, square)
                                                  : CollectWhiteCapturesOn(node, captures, square);
    for (int i = 0; i < count; ++i) {
        // Each capture is made in the same slot under this node, so a refused or failed try is
        // simply overwritten by the next.
        TChessboard& child = NextNodeSlot(node);
        if (MakeWhiteMove(child, captures[i]) == kMoveRefused)
            continue;
        // False after a stalemate as after a reply without a mate; a mate at once counts.
        if (EveryBlackReplyAllowsMateInOne(child))
            return true;
    }
    return false;
}

bool CanWhiteWinMaterialIn3Plies(TChessboard& node)
{
    if (node.halfMovesLeft < 5 || node.analysisData == nullptr)
        return false;
    // Must be built before the assignment below, because its constructor reads the callback that
    // is to be restored.
    const TAcceptanceRestore restore(*node.analysisData);
    node.analysisData->m_pfnMaterialAcceptance = AcceptIfBlackKingZoneHeldAndFiguresFrozen;
    return CanWhiteWinMaterialCopy(node, 3, 2, 0);
}

bool IsLastMoveOnRootBlackKingSquare(const TChessboard& node)
{
    const TChessboard* root = node.analysisData ? node.analysisData->m_pRootNode : nullptr;
    if (root == nullptr)
        return false;
    // The square comes from the root's board, so it stays the same even if the black king has
    // moved during the search.
    const Square king = root->BlackKingSquare();
    return node.lastMove.from == king || node.lastMove.to == king;
}

bool IsExchangeWithoutMateInOne(TChessboard& node, Square whiteFrom, Square target, Square blackFrom)
{
    if (!IsWhitePiece(node.squares[whiteFrom]))
        return true;
    TChessboard& afterWhite = NextNodeSlot(node);
    TMove whiteMove = MoveWithQueening(node, whiteFrom, target);
    if (MakeWhiteMove(afterWhite, whiteMove) == kMoveRefused)
        return true;
    TChessboard& afterBlack = NextNodeSlot(afterWhite);
    // The piece is looked up after White's move, since the promotion test needs the board Black
    // actually moves on.
    TMove blackMove = MoveWithQueening(afterWhite, blackFrom, target);
    const uint8_t result = MakeBlackMove(afterBlack, blackMove);
    if (result == kMoveRefused)
        return false;
    // A refuted reply settles the answer first, so the mate search runs only on a black move that
    // was accepted.
    return result == kMoveRefuted || !IsMateInOne(afterBlack);
}

bool CanWhiteRecaptureLikeForLike(TChessboard& node)
{
    if (IsCheckCode(node.whiteKingCheck) || node.parent == nullptr)
        return false;
    const Square t = node.lastMove.to;
    // The node's own board already shows the capturer on this square; only the parent still has
    // the piece that was taken. After a quiet move the square was empty there, and the answer is
    // false.
    const PieceCode lost = node.parent->squares[t];
    if (!IsWhitePiece(lost) || !IsWhitePieceInRangeOfBlackKing(*node.parent, FileOf(t), RankOf(t)))
        return false;
    uint8_t recapturers[kMaxReachEntries];
    const uint8_t count = CollectWhitePiecesReachingSafely(node, FileOf(t), RankOf(t), recapturers);
    for (int i = 0; i < count; ++i) {
        const PieceCode piece = node.squares[recapturers[i] & ReachSquareMask];
        const uint8_t kind = piece & KIND_MASK;
        // Tested before the switch, so a pawn on rank index 6 counts whatever kind of piece was
        // lost.
        if (piece == WHITE_PAWN && RankOf(recapturers[i] & ReachSquareMask) == 6)
            return true;  // the recapture promotes
        switch (lost & KIND_MASK) {
        case KIND_PAWN:
            // The bit test also lets a queen through, as her kind includes the bishop's bit; a
            // lost pawn can thus be answered by a pawn, bishop or queen.
            if (kind == KIND_PAWN || (kind & KIND_BISHOP))
                return true;
            break;
        case KIND_BISHOP:
            if (kind & KIND_BISHOP)
                return true;
            break;
        case KIND_ROOK:
            if (kind & KIND_ROOK)
                return true;
            break;
        case KIND_QUEEN:
            // Equality is needed here, since a shared-bit test would accept a lone bishop or rook
            // for a queen.
            if (kind == KIND_QUEEN)
                return true;
            break;
        case KIND_KNIGHT:
            if (kind == KIND_KNIGHT)
                return true;
            break;
        default: break;
        }
    }
    return false;
}

bool IsBlackQueenCheckingRepeatedly(const TChessboard& node)
{
    if (!IsCheckCode(node.whiteKingCheck))
        return false;
    const TChessboard* p = &node;
    for (int i = 1;;) {
        // The queen test reads the node's own board at every step.
        if (p->lastMove.to >= 64 || node.squares[p->lastMove.to] != BLACK_QUEEN)
            return false;
        // Near the search root the grandparent itself can be missing.
        if (p->parent == nullptr || p->parent->parent == nullptr)
            return false;
        // Two plies back White was again to move, so this is the position before Black's latest
        // move in the pair.
        const TChessboard* g = p->parent->parent;
        if (g->parent == nullptr || !IsCheckCode(g->whiteKingCheck))
            return false;
        // The earlier check must have come from the square the queen then left, which ties both
        // checks to one piece. A double check names no single square and is let through.
        if (g->whiteKingCheck != kDoubleCheck && g->whiteKingCheck != p->lastMove.from)
            return false;
        // The counter starts at 1 and reaches 4 on the third pass, after looking at the black
        // moves 0, 2 and 4 plies back.
        if (++i == 4)
            return true;
        p = g;
    }
}

bool FindWhitePieceAttackingSquare(TChessboard& node, Square square, uint8_t* from)
{
    TMove moves[kMaxMoves];
    const uint8_t count = CollectWhiteMovesOnto(node, square, moves);
    // The collector's order decides which piece is reported; `from` is left untouched when only
    // the king, or nothing, can move there.
    for (int i = 0; i < count; ++i)
        if (moves[i].from != node.WhiteKingSquare()) {
            *from = moves[i].from;
            return true;
        }
    return false;
}

bool CanWhiteOfficerTakeOnSquare(TChessboard& node, int file, int rank)
{
    const Square s = MakeSquare(file, rank);
    const PieceCode piece = node.squares[s];
    if (piece == 0) {
        // Only the yes or no matters here; the square found is dropped.
        uint8_t from = 255;
        return FindWhitePieceAttackingSquare(node, s, &from);
    }
    if (IsWhitePiece(piece))
        return false;
    uint8_t capturers[kMaxReachEntries];
    const uint8_t count = CollectWhitePiecesReaching(node, file, rank, capturers);
    // Unlike the empty-square case above, a pawn that could capture here does not count.
    for (int i = 0; i < count; ++i)
        if (IsWhiteOfficer(node.squares[capturers[i] & ReachSquareMask]))
            return true;
    return false;
}
