#include "solve/engine_move.h"

#include <algorithm>
#include <cassert>

#include "board/attackers.h"
#include "board/make_move.h"
#include "board/reach.h"
#include "board/side_moves.h"
#include "problems/chess_problem.h"
#include "problems/move_vector.h"
#include "search/search_control.h"
#include "threads/thread_analysis_data.h"

namespace {

// The pass without heuristics.
constexpr uint8_t kPlainPass = 2;
// Below every score a move can get.
constexpr int32_t kNoScore = -100000;
constexpr int32_t kScorePerPawn = 100;
constexpr int32_t kCentreWeight = 5;
constexpr int32_t kHeavyRankPenalty = 10;
// A man worth at least a rook is heavy.
constexpr uint8_t kHeavyValue = 5;
// c4 to f4 and c5 to f5.
constexpr Square kCentre[8] = {26, 27, 28, 29, 34, 35, 36, 37};

// The men of one side reaching (file, rank), with their marks.
template <bool White>
uint8_t ReachingList(const TChessboard& board, int file, int rank, uint8_t (&entries)[kMaxReachEntries])
{
    if constexpr (White)
        return ListWhiteAttackers(board, file, rank, entries);
    else
        return CollectBlackPiecesAndKingReachingWithXRayMarkPinned(board, file, rank, entries);
}

template <bool White>
int EffectiveReach(const TChessboard& board, Square square)
{
    uint8_t entries[kMaxReachEntries];
    return EffectiveReachCount(entries, ReachingList<White>(board, FileOf(square), RankOf(square), entries));
}

template <bool White>
bool PiecesSafe(const TChessboard& board)
{
    constexpr uint8_t own = White ? COLOUR_WHITE : COLOUR_BLACK;
    for (int s = 0; s < 64; ++s) {
        const PieceCode code = board.squares[s];
        if (!(code & own))
            continue;
        uint8_t attackers[kMaxReachEntries];
        const uint8_t n = ReachingList<!White>(board, FileOf(s), RankOf(s), attackers);
        const int g = EffectiveReachCount(attackers, n);
        if (g <= 0)
            continue;
        if (PieceValue(board.squares[attackers[0] & ReachSquareMask]) < PieceValue(code))
            return false;
        if (EffectiveReach<White>(board, static_cast<Square>(s)) < g)
            return false;
    }
    return true;
}

template <bool White>
int32_t CaptureGain(TChessboard& board)
{
    if (PiecesSafe<!White>(board))
        return 0;
    // Each capture is made into the slot below: without a half-move left there is none to make.
    if (board.halfMovesLeft == 0)
        return 0;
    assert(board.halfMovesLeft < kNodeStackSize);
    TMove moves[kMaxSideMoves];
    const int n = GenerateSideMoves<White>(board, moves);
    int32_t result = 0;
    for (int i = 0; i < n; ++i) {
        const Square to = moves[i].to;
        const PieceCode taken = board.squares[to];
        if (taken == 0)
            continue;
        const int32_t e = PieceValue(taken);
        // A capture with a dearer man stands only where the taken man is undefended or the
        // capturer has company.
        if (e < PieceValue(board.squares[moves[i].from]) && EffectiveReach<!White>(board, to) > 0 &&
            EffectiveReach<White>(board, to) < 2)
            continue;
        TChessboard& child = NextNodeSlot(board);
        const bool made =
            White ? MakeWhiteMove(child, moves[i]) != kMoveRefused : MakeBlackMove(child, moves[i]) == kMoveMade;
        if (made)
            result = std::max(result, e - CaptureGain<!White>(child));
    }
    return result;
}

int32_t Material(const TChessboard& board, uint8_t colour)
{
    int32_t sum = 0;
    for (const PieceCode code : board.squares)
        if (code & colour)
            sum += PieceValue(code);
    return sum;
}

}  // namespace

int EffectiveReachCount(const uint8_t* entries, int count)
{
    int effective = count;
    bool carry = false;
    for (int i = 0; i < count; ++i) {
        const bool previousXRay = i > 0 && (entries[i - 1] & ReachMarkXRay) != 0;
        if (carry && previousXRay)
            --effective;
        if ((entries[i] & (ReachMarkPinned | ReachMarkXRay)) == (ReachMarkPinned | ReachMarkXRay))
            carry = true;
        else if (!previousXRay)
            carry = false;
        if (entries[i] & ReachMarkPinned)
            --effective;
    }
    return effective;
}

bool ArePiecesSafe(const TChessboard& board, uint8_t colour)
{
    return colour == COLOUR_WHITE ? PiecesSafe<true>(board) : PiecesSafe<false>(board);
}

int32_t CaptureGainForWhite(TChessboard& board) { return CaptureGain<true>(board); }

int32_t CaptureGainForBlack(TChessboard& board) { return CaptureGain<false>(board); }

int32_t EvaluateEngineMove(TChessboard& child, const TMove& move)
{
    // The mover and its rank.
    const PieceCode mover = child.squares[move.to];
    const bool white = IsWhitePiece(mover);
    const int rank = RankOf(move.to);
    // The positional score, long enough before the end.
    int32_t positional = 0;
    if (child.halfMovesLeft >= kEngineMovePositionalHalfMoves) {
        int32_t centre = 0;
        for (const Square s : kCentre) {
            const int weight = (FileOf(s) == 3 || FileOf(s) == 4) ? 2 : 1;
            centre += weight * (white ? EffectiveReach<true>(child, s) : EffectiveReach<false>(child, s));
        }
        int32_t heavy = 0;
        if (PieceValue(mover) >= kHeavyValue)
            heavy = -kHeavyRankPenalty * (white ? rank + 1 : 8 - rank);
        positional = heavy + kCentreWeight * centre;
    }
    // The opponent's capture gain.
    const int32_t gain = white ? CaptureGainForBlack(child) : CaptureGainForWhite(child);
    // Material balance less the gain, plus position.
    const uint8_t own = white ? COLOUR_WHITE : COLOUR_BLACK, other = white ? COLOUR_BLACK : COLOUR_WHITE;
    return (Material(child, own) - Material(child, other) - gain) * kScorePerPawn + positional;
}

// A stop of the problem's run is in force: the window's Stop, or a Yes to leaving.
bool EngineMoveStopped(const TChessboard& board)
{
    const TChessProblem* problem = board.problem;
    return problem && problem->m_ctl.StopRequested();
}

bool FindEngineMove(TChessboard& board, TMoveVector& list)
{
    // A plain pass; no move at the end.
    board.relaxationStage = kPlainPass;
    if (board.halfMovesLeft == 0)
        return false;
    assert(board.halfMovesLeft < kNodeStackSize);
    // The side's moves.
    const bool white = board.IsWhiteToMove();
    TMove moves[kMaxSideMoves];
    const int n = white ? GenerateAllWhiteMoves(board, moves) : GenerateAllBlackMoves(board, moves);
    // The first move of the highest score.
    int32_t best = kNoScore;
    bool found = false;
    TMove chosen{};
    for (int i = 0; i < n; ++i) {
        // A stopped move hands back nothing.
        if (EngineMoveStopped(board))
            return false;
        TChessboard& child = NextNodeSlot(board);
        TMove played = moves[i];
        const bool made =
            white ? MakeWhiteMove(child, played) != kMoveRefused : MakeBlackMove(child, played) == kMoveMade;
        if (!made)
            continue;
        const int32_t score = EvaluateEngineMove(child, moves[i]);
        if (score > best) {
            best = score;
            chosen = moves[i];
            found = true;
        }
    }
    // Hand back the chosen move.
    if (!found)
        return false;
    chosen.score = 0;
    list.Add(chosen);
    return true;
}
