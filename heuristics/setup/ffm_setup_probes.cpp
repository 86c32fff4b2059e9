#include "heuristics/setup/ffm_setup_probes.h"

#include <algorithm>
#include <cassert>
#include <optional>

#include "board/heuristics_key.h"
#include "board/legal_filters.h"
#include "board/make_move.h"
#include "board/reach.h"
#include "board/repetition.h"
#include "board/side_moves.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/ordering/attacked_piece_tests.h"
#include "heuristics/ordering/white_move_ordering.h"
#include "heuristics/position/blocked_black_figures.h"
#include "heuristics/position/boxed_in_white_figures.h"
#include "heuristics/setup/ffm_choice_terms.h"
#include "search/probes/mate_in_one.h"
#include "search/probes/quicker_mate.h"
#include "search/probes/quicker_mate_services.h"
#include "threads/thread_analysis_data.h"

namespace {

// The surround probe's node and the thread's blocked-list flag, written back on every exit.
class TSurroundProbeScope {
public:
    explicit TSurroundProbeScope(TChessboard& node)
        : m_rNode(node), m_brdSaved(node), m_bSavedBlockedActive(node.analysisData->m_bFigureUnblockActive)
    {}
    ~TSurroundProbeScope()
    {
        m_rNode = m_brdSaved;
        m_rNode.analysisData->m_bFigureUnblockActive = m_bSavedBlockedActive;
    }
    TSurroundProbeScope(const TSurroundProbeScope&) = delete;
    TSurroundProbeScope& operator=(const TSurroundProbeScope&) = delete;

private:
    TChessboard& m_rNode;
    TChessboard m_brdSaved;
    uint8_t m_bSavedBlockedActive;
};

bool IsBlackRookOrQueen(PieceCode c) { return c == BLACK_ROOK || c == BLACK_QUEEN; }

// Black to move after a White trial move: every legal reply leads to a position in which the
// probe finds the mate again, and there is one, or Black is mated. A reply that refutes at once
// or repeats an earlier position of the line fails the White move.
bool DoAllRepliesLose(TChessboard& child, int16_t depth)
{
    TMove replies[kMaxSideMoves];
    const int count = std::min(GenerateAllBlackMoves(child, replies), kMaxMoves);
    if (child.halfMovesLeft == 0) {
        // No half-move is left to make a reply in: only a mate counts.
        return IsCheckCode(child.blackKingCheck) &&
            FilterLegalBlackMoves(child, replies, static_cast<uint8_t>(count)) == 0;
    }
    int legal = 0;
    for (int i = 0; i < count; ++i) {
        TChessboard& answer = NextNodeSlot(child);
        TMove reply = replies[i];
        const uint8_t made = MakeBlackMove(answer, reply);
        if (made == kMoveRefused)
            continue;
        ++legal;
        if (made == kMoveRefuted || RepeatsEarlierPosition(answer) ||
            !ProbeFfmShortMate(answer, static_cast<int16_t>(depth - 1), false))
            return false;
    }
    // No legal reply: mate, or a stalemate that does not count.
    return legal > 0 || IsCheckCode(child.blackKingCheck);
}

// The probe on a node whose set is already the probe's.
bool SearchShortMate(TChessboard& node, int16_t depth)
{
    // White's moves.
    TMove moves[kMaxSideMoves];
    const int count = std::min(GenerateAllWhiteMoves(node, moves), kMaxMoves);
    int mateProven = 0;
    uint8_t forcing = 0;
    const int toTry = std::min(OrderWhiteMoves(node, count, moves, mateProven, forcing, 0, nullptr), count);
    // The key field holds.
    if (node.heuristics & SH_KEYFIELD)
        return true;
    // A White move needs a half-move left and a node slot below the stack's end.
    if (depth <= 0 || node.halfMovesLeft < 1 || node.halfMovesLeft >= kNodeStackSize)
        return false;
    for (int i = 0; i < toTry; ++i) {
        TChessboard& child = NextNodeSlot(node);
        TMove move = moves[i];
        if (MakeWhiteMove(child, move) == kMoveRefused)
            continue;
        if (DoAllRepliesLose(child, depth))
            return true;
    }
    // No short mate.
    return false;
}

}  // namespace

bool WantsFfmWithOtherHeuristics(TChessboard& node, int16_t wm, int16_t bm, uint8_t flights)
{
    const int w = WhiteOfficers(node);
    // A king on the edge with few flights and less material.
    if (node.BlackKingEdgeDistance() == 0 || flights > 3 || wm > bm || w - CountWhiteFiguresBlockedByOwnPawns(node) > 2)
        return false;
    // At most one flight.
    if (flights <= 1)
        return true;
    // Queens are not asked whether they are trapped.
    int trapped = 0;
    for (int s = 0; s < 64; ++s) {
        const Square square = static_cast<Square>(s);
        switch (node.squares[s]) {
        case WHITE_BISHOP: trapped += IsWhiteBishopTrapped(node, square) ? 1 : 0; break;
        case WHITE_ROOK: trapped += IsWhiteRookTrapped(node, square) ? 1 : 0; break;
        case WHITE_KNIGHT: trapped += IsWhiteKnightTrapped(node, square) ? 1 : 0; break;
        default: break;
        }
    }
    const bool kingsNear = KingDistance(node.WhiteKingSquare(), node.BlackKingSquare()) <= 2;
    return w - trapped + (kingsNear ? 1 : 0) > 1;
}

bool HasNearlyStuckBlackHeavyPiece(TChessboard& node)
{
    // No black queen or rook.
    if (node.blackQueenCount == 0 && node.blackRookCount == 0)
        return false;
    // A queen with one free direction.
    for (int s = 0; s < 64; ++s) {
        if (node.squares[s] != BLACK_QUEEN || CountFreeBlackQueenDirections(node, static_cast<Square>(s)) != 1)
            continue;
        Square whiteQueen = kNoSquare;
        for (int df = -1; df <= 1 && whiteQueen == kNoSquare; ++df)
            for (int dr = -1; dr <= 1; ++dr) {
                const int f = FileOf(s) + df, r = RankOf(s) + dr;
                if (IsOnBoard(f, r) && node.squares[MakeSquare(f, r)] == WHITE_QUEEN) {
                    whiteQueen = MakeSquare(f, r);
                    break;
                }
            }
        if (whiteQueen == kNoSquare)
            return true;
        uint8_t capturers[kMaxReachEntries];
        if (CollectBlackPiecesReaching(node, FileOf(whiteQueen), RankOf(whiteQueen), capturers) < 2)
            return true;
    }
    // A nearly stuck rook.
    for (int s = 0; s < 64; ++s)
        if (node.squares[s] == BLACK_ROOK && IsBlackRookNearlyStuck(node, static_cast<Square>(s)))
            return true;
    // None.
    return false;
}

bool IsBlackRookNearlyStuck(TChessboard& node, Square square)
{
    const int file = FileOf(square), rank = RankOf(square);
    bool officerBeside = false, heavyBeside = false;
    for (int f = file - 1; f <= file + 1; ++f)
        for (int r = rank - 1; r <= rank + 1; ++r) {
            if (!IsOnBoard(f, r) || (f == file && r == rank))
                continue;
            const PieceCode c = node.squares[MakeSquare(f, r)];
            officerBeside = officerBeside || IsBlackOfficer(c);
            heavyBeside = heavyBeside || IsBlackRookOrQueen(c);
        }
    // An officer beside, one free direction.
    if (!officerBeside || CountFreeBlackRookDirections(node, square) != 1)
        return false;
    // Few heavy pieces or a heavy one beside.
    if (node.blackRookCount + node.blackQueenCount < 3 || heavyBeside)
        return true;
    // Free heavy pieces elsewhere.
    int free = 0;
    for (int s = 0; s < 64; ++s) {
        const Square other = static_cast<Square>(s);
        if (node.squares[s] == BLACK_ROOK && CountFreeBlackRookDirections(node, other) >= 2)
            ++free;
        else if (node.squares[s] == BLACK_QUEEN && CountFreeBlackQueenDirections(node, other) >= 2)
            ++free;
    }
    return free < 2;
}

bool ProbeFfmShortMate(TChessboard& node, int16_t depth, bool surround)
{
    assert(node.IsWhiteToMove() && node.analysisData);
    // Without the surround a quicker mate or a short one.
    if (!surround)
        return LookForQuickerMateDepth7(node) || SearchShortMate(node, depth);
    if (IsMateInOne(node))
        return true;
    const TSurroundProbeScope restore(node);
    node.heuristics |= SH_ASSERTBLACKKINGSURROUNDED;
    node.heuristicsKey = ComputeHeuristicsKey(node);
    return SearchShortMate(node, depth);
}
