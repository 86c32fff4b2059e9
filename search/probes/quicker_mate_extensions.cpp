#include "search/probes/quicker_mate_extensions.h"

#include <algorithm>
#include <cstdlib>

#include "board/attacks.h"
#include "board/evasions.h"
#include "board/king_flights.h"
#include "board/legal_filters.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "board/reach.h"
#include "board/side_moves.h"
#include "search/probes/black_reply_walk.h"
#include "search/probes/quicker_mate.h"
#include "search/probes/quicker_mate_services.h"
#include "threads/thread_analysis_data.h"

namespace {

using TMateProbe = bool (*)(TChessboard&);

// The piece on `square` of the child cannot be taken there: the Black king is not beside it or
// White covers it, and no other Black piece reaches it.
bool IsSafeOn(const TChessboard& child, Square square)
{
    const int f = FileOf(square), r = RankOf(square);
    const bool kingAway = std::abs(f - child.blackKingFile) > 1 || std::abs(r - child.blackKingRank) > 1;
    uint8_t found;
    return (kingAway || IsSquareAttackedByWhite(child, f, r)) && !FindBlackPieceReaching(child, f, r, &found);
}

// Child C after a White move, Black to move: every reply made on a grandchild is neither refuting
// nor escapes `probe`, and at least one was made; without any reply only a mate counts.
bool AllRepliesAnswered(TChessboard& child, TMateProbe probe)
{
    // Without a half-move left no reply can be made: only a mate counts.
    if (child.halfMovesLeft < 1)
        return IsCheckCode(child.blackKingCheck) && !BlackHasLegalMove(child);
    bool made = false;
    const ReplyWalk walk =
        WalkBlackReplies(child, made, [&](TChessboard& grandchild, const TMove&) { return probe(grandchild); });
    return walk == ReplyWalk::Done && (made || IsCheckCode(child.blackKingCheck));
}

bool ForcesMateWith(TChessboard& node, TMove move, TMateProbe probe)
{
    if (node.halfMovesLeft < 1)
        return false;
    TChessboard& child = NextNodeSlot(node);
    return MakeWhiteMove(child, move) != kMoveRefused && AllRepliesAnswered(child, probe);
}

// One of White's last three moves captured a Black queen.
bool RecentlyCapturedQueen(const TChessboard& node)
{
    const TChessboard* blackToMove = node.parent;
    for (int k = 0; k < 3 && blackToMove != nullptr && blackToMove->parent != nullptr; ++k) {
        if (blackToMove->parent->squares[blackToMove->lastMove.to] == BLACK_QUEEN)
            return true;
        blackToMove = blackToMove->parent->parent;
    }
    return false;
}

// The candidate leaves Black a single legal reply, after which White mates within
// fifteen half-moves.
bool ForcesSingleReplyMate(TChessboard& node, TMove move)
{
    TChessboard& child = NextNodeSlot(node);
    if (MakeWhiteMove(child, move) == kMoveRefused)
        return false;
    TMove replies[kMaxSideMoves];
    const int n = GenerateAllBlackMoves(child, replies);
    if (FilterLegalBlackMoves(child, replies, static_cast<uint8_t>(n)) != 1)
        return false;
    TChessboard& grandchild = NextNodeSlot(child);
    return MakeBlackMove(grandchild, replies[0], true) == kMoveMade && LookForQuickerMateDepth15(grandchild);
}

// The capture was possible from the root on, its target undefended there.
bool WasFreeCaptureSinceRoot(const TChessboard& node, const TMove& move)
{
    const TChessboard* root = node.analysisData->m_pRootNode;
    if (root == nullptr || root->squares[move.to] != node.squares[move.to] ||
        root->squares[move.from] != node.squares[move.from])
        return false;
    for (const TChessboard* x = &node; x != nullptr && x != root; x = x->parent)
        if (x->lastMove.to == move.to || x->lastMove.to == move.from)
            return false;
    const int f = FileOf(move.to), r = RankOf(move.to);
    uint8_t found;
    const bool byPiece = FindBlackPieceReaching(*root, f, r, &found);
    const bool byKing =
        KingDistance(f, r, root->blackKingFile, root->blackKingRank) == 1 && !IsSquareAttackedByWhite(*root, f, r);
    return !byPiece && !byKing;
}

}  // namespace

bool ForcesQuickerMateByMove(TChessboard& node, TMove move)
{
    return ForcesMateWith(node, move, LookForQuickerMateDepth13);
}

bool TryQuickerMateExtensions(TChessboard& node, int m)
{
    const int h = node.halfMovesLeft;
    const int whiteOfficers = WhiteOfficers(node);
    // Only short remaining tasks.
    if (m > 13)
        return false;

    // Queen promotions of a seventh-rank pawn.
    const int men = static_cast<int>(std::count_if(node.squares, node.squares + 64, [](uint8_t c) { return c != 0; }));
    if (h >= 23 && whiteOfficers <= 2 && men > 7 &&
        std::any_of(node.squares + 48, node.squares + 64, [](uint8_t c) { return c == WHITE_PAWN; })) {
        TMove promotions[24];
        int count = 0;
        for (Square s = 48; s < 56; ++s)
            if (node.squares[s] == WHITE_PAWN)
                count += AddWhitePawnQueenPromotions(node, promotions + count, s);
        for (int i = 0; i < count; ++i)
            if (ForcesQuickerMateByMove(node, promotions[i]))
                return true;
    }
    // Only a 13-ply probe in a long task.
    if (m != 13 || h <= 17)
        return false;

    // Candidates: checks and threats, and in long tasks captures of a queen.
    TMove candidates[kMaxMoves];
    uint8_t count = CollectForcingWhiteCandidates(node, candidates);
    const bool blackPromoted = node.parent != nullptr && node.lastMove.Promotion() != 0;
    if (h > 21) {
        if (node.blackQueenCount == 1) {
            const Square queen = FirstSquareOf(node, BLACK_QUEEN);
            if (queen != kNoSquare)
                count = AddWhiteCapturesOnSquare(node, queen, count, candidates);
        } else if (node.blackQueenCount == 0 && blackPromoted) {
            count = AddWhiteCapturesOnSquare(node, node.lastMove.to, count, candidates);
        }
    }

    // A recent queen capture allows the single-reply step.
    const bool queenCaptured = RecentlyCapturedQueen(node);
    bool singleReply = false;
    if (queenCaptured) {
        bool immobile = false;
        for (Square s = 0; s < 64 && !immobile; ++s)
            immobile = IsWhiteOfficer(node.squares[s]) && IsWhiteFigureBoxedInOrKnightStuck(node, s);
        singleReply =
            whiteOfficers <= 2 || (whiteOfficers == 3 && (immobile || IsSupportedBlackPawnBlockedOnSecondRank(node)));
    }
    const bool bareKingInCorner = BlackOfficers(node) == 0 && (node.blackKingFile == 0 || node.blackKingFile == 7) &&
        (node.blackKingRank == 0 || node.blackKingRank == 7) &&
        !BlackKingHasFlight(node, node.blackKingFile, node.blackKingRank);

    // Each candidate.
    for (uint8_t i = 0; i < count; ++i) {
        const TMove move = candidates[i];
        // A forced single-reply mate.
        if (singleReply && h > 23 && !bareKingInCorner && ForcesSingleReplyMate(node, move))
            return true;
        // Only captures go further.
        if (node.squares[move.to] == 0)
            continue;
        const bool onlyQueenTaken = node.squares[move.to] == BLACK_QUEEN && node.blackQueenCount == 1;
        // Make the capture.
        TChessboard& child = NextNodeSlot(node);
        TMove made = move;
        if (MakeWhiteMove(child, made) == kMoveRefused)
            continue;
        if (IsWhiteOfficer(node.squares[move.from]) && !IsSafeOn(child, move.to))
            continue;
        // Skip a free capture since the root.
        if (WasFreeCaptureSinceRoot(node, move))
            continue;
        // With few flights left the capture may take the adaptive search again.
        bool deeper = false;
        if (h > 21 && whiteOfficers <= 3) {
            const bool reason = onlyQueenTaken || queenCaptured || (blackPromoted && move.to == node.lastMove.to);
            uint8_t flights;
            {
                ScopedEmptySquare lifted(child, child.BlackKingSquare());
                flights = CountBlackKingFlights(child);
            }
            deeper = flights <= (reason ? 1 : 0);
        }
        // Every reply must be answered.
        if (AllRepliesAnswered(child, deeper ? LookForQuickerMateAdaptive : LookForQuickerMateDepth13))
            return true;
    }
    return false;
}

bool QuickerMateProbe(TChessboard& node)
{
    const int h = node.halfMovesLeft;
    if (h <= 10)
        return false;
    // The moves of every White rook and queen.
    TMove moves[kMaxSideMoves];
    int count = 0;
    for (Square s = 0; s < 64; ++s) {
        if (node.squares[s] != WHITE_ROOK && node.squares[s] != WHITE_QUEEN)
            continue;
        if (count + 27 > kMaxSideMoves)
            throw ChessException("move list overflow");
        count += GenerateWhitePieceMoves(node, s, moves + count);
    }
    const int kf = node.blackKingFile, kr = node.blackKingRank;
    auto isNear = [&](int f, int r) {
        return KingDistance(f, r, kf, kr) <= 3 || LineObstructionToBlackKing(node, f, r) <= 2;
    };
    for (int i = 0; i < count; ++i) {
        const int ff = FileOf(moves[i].from), fr = RankOf(moves[i].from);
        const int tf = FileOf(moves[i].to), tr = RankOf(moves[i].to);
        // Beside the king's file or rank, arriving from another line, from far enough away.
        const bool besideLine = (std::abs(tf - kf) <= 1 && ff != tf) || (std::abs(tr - kr) <= 1 && fr != tr);
        if (!besideLine || !isNear(tf, tr))
            continue;
        if ((std::abs(ff - kf) <= 1 || std::abs(fr - kr) <= 1) && isNear(ff, fr))
            continue;
        TChessboard& child = NextNodeSlot(node);
        TMove made = moves[i];
        if (MakeWhiteMove(child, made) == kMoveRefused || !IsSafeOn(child, moves[i].to))
            continue;
        if (!IsCheckCode(child.blackKingCheck) && !ThreatensMateInThreeAfterPass(child))
            continue;
        // Every reply answered by the deeper probe.
        if (AllRepliesAnswered(child, LookForQuickerMateDepth9))
            return true;
    }
    return false;
}
