#include "search/probes/queen_regain.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "board/attacks.h"
#include "board/evasions.h"
#include "board/legal_filters.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "board/reach.h"
#include "board/repetition.h"
#include "board/setup.h"
#include "board/side_moves.h"
#include "heuristics/ordering/white_move_ordering.h"
#include "heuristics/verdicts/move_verdicts.h"
#include "search/probes/mate_in_one.h"
#include "search/probes/quick_reply_probes.h"

namespace {

// From this many half-moves allowed on, White's queen moves go through the move ordering.
constexpr int8_t kOrderedHalfMoves = 11;
// From this many half-moves allowed on, a reply may also be settled by the quick register probe.
constexpr int8_t kQuickProbeHalfMoves = 4;

bool SameSquares(const TChessboard& node, const uint8_t (&target)[64])
{
    return std::memcmp(node.squares, target, 64) == 0;
}

// The White queen on `q` can stay there: the Black king cannot take it (too far, or White
// covers the square) and no other Black piece reaches it.
bool IsQueenSafe(const TChessboard& node, Square q)
{
    if (KingDistance(q, node.BlackKingSquare()) <= 1 && !IsSquareAttackedByWhite(node, FileOf(q), RankOf(q)))
        return false;
    uint8_t reacher;
    return !FindBlackPieceReaching(node, FileOf(q), RankOf(q), &reacher);
}

bool WhiteTurn(TChessboard& node, int8_t halfMoves, TMoveEntries& tree, const uint8_t (&target)[64], bool tempo)
{
    // The target position reached, or the white queen to find.
    if (SameSquares(node, target))
        return true;
    const Square q = FirstSquareOf(node, WHITE_QUEEN);
    if (q == kNoSquare)
        return false;

    // The lost tempo: White passes, and the position after the pass is the one to regain.
    if (tempo && !IsCheckCode(node.whiteKingCheck) && IsQueenSafe(node, q)) {
        TChessboard& child = NextNodeSlot(node);
        if (MakeWhiteNullMove(child)) {
            uint8_t passed[64];
            std::memcpy(passed, child.squares, 64);
            TMoveEntries& line = AppendMoveEntry(tree, TMove{});
            if (CanRegainPositionByQueen(child, static_cast<int8_t>(halfMoves - 1), line, passed, false,
                    TRegainReplies::KingOnly))
                return true;
            EraseMoveEntry(tree, TMove{});
        }
    }

    // The queen's moves, ordered in long tasks.
    TMove moves[kMaxMoves];
    int count = GenerateWhitePieceMoves(node, q, moves);
    if (halfMoves >= kOrderedHalfMoves) {
        int mateProven = 0;
        uint8_t forcing = 0;
        count = OrderWhiteMoves(node, count, moves, mateProven, forcing, 0, nullptr);
        if (mateProven != 0)
            return true;
    }

    // Try each queen move.
    for (int i = 0; i < count; ++i) {
        TMove move = moves[i];
        const PieceCode taken = node.squares[move.to];
        TChessboard& child = NextNodeSlot(node);
        if (MakeWhiteMove(child, move) == kMoveRefused)
            continue;
        // The black queen taken safely.
        if (taken == BLACK_QUEEN && IsQueenSafe(child, move.to))
            return true;
        // The last White move may still regain the position through Black's only evasion.
        if (halfMoves == 1 && IsCheckCode(child.blackKingCheck) && child.halfMovesLeft >= 1) {
            TMove evasions[kMaxMoves];
            uint8_t n = GenerateBlackCheckEvasions(child, evasions);
            n = FilterLegalBlackMoves(child, evasions, n);
            if (n == 1) {
                TChessboard& answer = NextNodeSlot(child);
                if (MakeBlackMove(answer, evasions[0]) == kMoveMade && SameSquares(answer, target))
                    return true;
            }
        }
        // Go on after the move.
        TMoveEntries& line = AppendMoveEntry(tree, move);
        if (CanRegainPositionByQueenCopy(child, static_cast<int8_t>(halfMoves - 1), line, target, tempo,
                TRegainReplies::AnyPiece))
            return true;
        EraseMoveEntry(tree, move);
    }
    return false;
}

bool BlackTurn(TChessboard& node, int8_t halfMoves, TMoveEntries& tree, const uint8_t (&target)[64], bool tempo,
    TRegainReplies replies)
{
    // Nothing left to play.
    if (halfMoves == 0)
        return false;

    // Black's replies.
    TMove moves[kMaxSideMoves];
    int generated = replies == TRegainReplies::KingOnly
        ? GenerateBlackKingMoves(node, node.blackKingFile, node.blackKingRank, moves)
        : GenerateAllBlackMoves(node, moves);
    assert(generated <= 255);
    const uint8_t count = FilterLegalBlackMoves(node, moves, static_cast<uint8_t>(generated));

    // Mate and stalemate both answer the line.
    if (count == 0)
        return true;
    const bool forced = tempo && count == 1;

    const bool inCheck = IsCheckCode(node.blackKingCheck);
    const Square king = node.BlackKingSquare();
    for (int i = 0; i < count; ++i) {
        TMove reply = moves[i];
        // A piece held on the back rank by a White pawn below it.
        if (reply.from >= 56 && node.squares[reply.from - 8] == WHITE_PAWN)
            continue;
        // Quiet pawn moves far from the king do not matter here.
        if ((node.squares[reply.from] & KIND_MASK) == KIND_PAWN && !inCheck && KingDistance(reply.from, king) >= 3 &&
            KingDistance(reply.to, king) >= 3)
            continue;
        // Make the reply.
        TChessboard& child = NextNodeSlot(node);
        const uint8_t made = MakeBlackMove(child, reply);
        if (made == kMoveRefused)
            continue;
        if (made == kMoveRefuted)
            return false;
        // d-e.
        if (RepeatsEarlierPosition(child))
            return false;
        if (GetMoveHeuristicVerdict(child, nullptr) != 0)
            return false;
        // Skip replies mated at once.
        if (IsMateInOne(child))
            continue;
        if (halfMoves >= kQuickProbeHalfMoves && IsReplyMatedQuickly(child))
            continue;
        // Go on after the reply.
        TMoveEntries& line = AppendMoveEntry(tree, reply);
        if (!CanRegainPositionByQueenCopy(child, static_cast<int8_t>(halfMoves - 1), line, target, forced,
                TRegainReplies::AnyPiece))
            return false;
    }
    return true;
}

bool SearchRegain(TChessboard& node, int8_t halfMoves, TMoveEntries& tree, const uint8_t (&target)[64], bool tempo,
    TRegainReplies replies)
{
    assert(halfMoves >= 0 && halfMoves <= node.halfMovesLeft);
    assert(((halfMoves ^ node.halfMovesLeft) & 1) == 0);
    if (halfMoves & 1)
        return WhiteTurn(node, halfMoves, tree, target, tempo);
    // The replies answered before a failing one are dropped with it: a failed search leaves the
    // tree as it found it.
    const size_t entries = tree.size();
    if (BlackTurn(node, halfMoves, tree, target, tempo, replies))
        return true;
    tree.erase(tree.begin() + static_cast<std::ptrdiff_t>(entries), tree.end());
    return false;
}

}  // namespace

TMoveEntries& AppendMoveEntry(TMoveEntries& tree, const TMove& move)
{
    tree.push_back(TMoveEntry{move, {}});
    return tree.back().entries;
}

void EraseMoveEntry(TMoveEntries& tree, const TMove& move)
{
    const auto it = std::find_if(tree.begin(), tree.end(),
        [&](const TMoveEntry& e) { return e.move.from == move.from && e.move.to == move.to; });
    if (it != tree.end())
        tree.erase(it);
}

bool CanRegainPositionByQueen(TChessboard& node, int8_t halfMoves, TMoveEntries& tree, const uint8_t (&target)[64],
    bool tempo, TRegainReplies replies)
{
    return SearchRegain(node, halfMoves, tree, target, tempo, replies);
}

bool CanRegainPositionByQueenCopy(TChessboard& node, int8_t halfMoves, TMoveEntries& tree, const uint8_t (&target)[64],
    bool tempo, TRegainReplies replies)
{
    return SearchRegain(node, halfMoves, tree, target, tempo, replies);
}
