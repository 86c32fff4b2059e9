#include "search/probes/material_gain.h"

#include <algorithm>
#include <cassert>

#include "board/checks.h"
#include "board/evasions.h"
#include "board/make_move.h"
#include "board/side_moves.h"
#include "heuristics/position/last_moved_piece.h"
#include "heuristics/position/material_estimates.h"
#include "heuristics/position/threat_position_tests.h"
#include "search/probes/black_reply_walk.h"
#include "search/probes/null_move_threats.h"
#include "threads/thread_analysis_data.h"

namespace {

struct TMaterialRules {
    int promotionDeduction;
    int seventhRankPawn;
    int enPassantPawn;
};

template <MaterialGainKind Kind>
constexpr TMaterialRules kRules = Kind == MaterialGainKind::Callback ? TMaterialRules{2, 2, 1}
    : Kind == MaterialGainKind::Strict                               ? TMaterialRules{3, 3, 1}
    : Kind == MaterialGainKind::Collect                              ? TMaterialRules{1, 1, 1}
                                                                     : TMaterialRules{1, 1, 0};

constexpr bool IsWhiteSeventhRank(Square square) { return square >= 48 && square < 56; }

// The value of the piece a just-made move took: the piece on its to-square before the move,
// `enPassantPawn` for an en-passant capture (the make-move marks it with score 1).
int CapturedValue(const TChessboard& node, const TMove& made, int enPassantPawn)
{
    const PieceCode taken = node.squares[made.to];
    if (taken == 0)
        return made.score == 1 ? enPassantPawn : 0;
    return PieceValue(taken);
}

// What Black's reply costs White: the piece taken (a White pawn on a seventh-rank square counts
// `seventhRankPawn`) plus the promotion's value less 1.
int ReplyCost(const TChessboard& node, const TMove& move, int seventhRankPawn, int enPassantPawn)
{
    int taken = CapturedValue(node, move, enPassantPawn);
    if (node.squares[move.to] == WHITE_PAWN && IsWhiteSeventhRank(move.to))
        taken = seventhRankPawn;
    const uint8_t promotion = move.Promotion();
    return taken + (promotion ? PieceValue(promotion) - 1 : 0);
}

// Before the move is made: at least what it can take and promote to (an en-passant capture is a
// pawn's diagonal step onto an empty square).
template <MaterialGainKind Kind>
int MostGainOf(const TChessboard& node, const TMove& move)
{
    const PieceCode taken = node.squares[move.to];
    int most = taken != 0 ? PieceValue(taken) : 0;
    if (taken == 0 && node.squares[move.from] == WHITE_PAWN && FileOf(move.from) != FileOf(move.to))
        most = 1;
    const uint8_t promotion = move.Promotion();
    return most + (promotion ? PieceValue(promotion) - kRules<Kind>.promotionDeduction : 0);
}

// Before any move is made: at least what one White move can gain, the most valuable black piece
// taken with a promotion when a White pawn stands on its seventh rank.
template <MaterialGainKind Kind>
int MostGainOfAnyMove(const TChessboard& node)
{
    int most = 0;
    if (node.blackQueenCount != 0)
        most = 9;
    else if (node.blackRookCount != 0)
        most = 5;
    else if (node.blackBishopCount + node.blackKnightCount != 0)
        most = 3;
    else if (node.blackPawnCount != 0)
        most = 1;
    if (node.whitePawnCount != 0)
        for (int s = 48; s < 56; ++s)
            if (node.squares[s] == WHITE_PAWN) {
                most += PieceValue(WHITE_QUEEN) - kRules<Kind>.promotionDeduction;
                break;
            }
    return most;
}

// The most White can still win on any line from the node: every black piece but the king, and
// each white pawn promoted. A black promotion costs White what it adds to Black's material, and a
// black capture only costs, so no line of the search reaches more.
template <MaterialGainKind Kind>
int MaterialCeiling(const TChessboard& node)
{
    return BlackMaterial(node) + node.whitePawnCount * (PieceValue(WHITE_QUEEN) - kRules<Kind>.promotionDeduction);
}

template <MaterialGainKind Kind>
bool Accepts(TChessboard& child, int netGain)
{
    if constexpr (Kind == MaterialGainKind::Collect)
        return BlackOfficers(child) == 0 || netGain >= 11;
    else if constexpr (Kind == MaterialGainKind::Plain)
        return BlackOfficers(child) == 0;
    else if constexpr (Kind == MaterialGainKind::Callback) {
        const auto accept = child.analysisData->m_pfnMaterialAcceptance;
        return accept == nullptr || accept(child);
    } else
        return true;
}

template <MaterialGainKind Kind>
bool BlackTurn(TChessboard& node, uint8_t halfMoves, int16_t bound, int16_t balance);

// Some White move mates at once. With the bound out of reach three half-moves from the end this
// is the whole answer: no line below reaches the bound, so a checking move wins exactly when Black
// has no legal reply.
bool MatesAtOnce(TChessboard& node)
{
    // Black's reply needs a half-move left.
    if (node.halfMovesLeft < 2)
        return false;
    TMove checks[kMaxMoves];
    const int count = GenerateWhiteCheckingMoves(node, checks);
    for (int i = 0; i < count; ++i) {
        TChessboard& child = NextNodeSlot(node);
        if (MakeWhiteMove(child, checks[i]) != kMoveRefused && IsCheckCode(child.blackKingCheck) &&
            !BlackHasLegalMove(child))
            return true;
    }
    return false;
}

// White's turn. With `out` every winning move is written; otherwise the first one answers 1.
template <MaterialGainKind Kind>
int WhiteTurn(TChessboard& node, uint8_t halfMoves, int16_t bound, int16_t balance, TMove* out)
{
    assert(node.IsWhiteToMove() && (halfMoves & 1) != 0);
    // No move is made without a half-move left for it (and a slot below the node).
    if (node.halfMovesLeft < 1 || node.halfMovesLeft >= kNodeStackSize)
        return 0;
    if (halfMoves == 1 && balance + MostGainOfAnyMove<Kind>(node) < bound)
        return 0;
    // With the bound out of reach only a mate wins; three half-moves from the end that is a mate
    // at once, which needs a checking move.
    const bool mateOnly = halfMoves == 3 && balance + MaterialCeiling<Kind>(node) < bound;
    if (mateOnly && !out)
        return MatesAtOnce(node) ? 1 : 0;
    // On the last half-move below the bound only a capture or a promotion can reach it; without a
    // list to write, their order does not matter.
    TMove moves[kMaxSideMoves];
    const int count = halfMoves == 1 && !out && balance < bound ? GenerateWhiteGainingMoves(node, moves)
                                                                : GenerateAllWhiteMoves(node, moves);
    // Without a list the first win answers: the moves that gain at once are tried first.
    if (!out && halfMoves > 1)
        PutGainingMovesFirst(node, moves, count);
    int wins = 0;
    for (int i = 0; i < count; ++i) {
        TMove move = moves[i];
        // On the last half-move only the move's own gain can win: a move that cannot reach the
        // bound with it is not made.
        if (halfMoves == 1 && balance + MostGainOf<Kind>(node, move) < bound)
            continue;
        TChessboard& child = NextNodeSlot(node);
        if (MakeWhiteMove(child, move) == kMoveRefused)
            continue;
        if (mateOnly && !IsCheckCode(child.blackKingCheck))
            continue;
        const uint8_t promotion = move.Promotion();
        const int gain = CapturedValue(node, move, kRules<Kind>.enPassantPawn) +
            (promotion ? PieceValue(promotion) - kRules<Kind>.promotionDeduction : 0);
        const int reached = balance + gain;
        bool won = false;
        if (reached >= bound) {
            const int counter = std::max(MaxBlackPromotionGain(child), MaxCapturableWhitePieceValue(child));
            won = reached - counter >= bound && Accepts<Kind>(child, reached - counter);
        }
        if (!won && halfMoves > 1)
            won = BlackTurn<Kind>(child, static_cast<uint8_t>(halfMoves - 1), bound, static_cast<int16_t>(reached));
        if (!won)
            continue;
        if (!out)
            return 1;
        if (wins < kMaxMoves)
            out[wins++] = moves[i];
    }
    return wins;
}

// Black's turn: true when every legal reply still lets White reach the bound. The first reply that
// holds answers, so Black's captures and promotions are tried first.
template <MaterialGainKind Kind>
bool BlackTurn(TChessboard& node, uint8_t halfMoves, int16_t bound, int16_t balance)
{
    assert(!node.IsWhiteToMove() && halfMoves >= 2 && (halfMoves & 1) == 0);
    if (node.halfMovesLeft < 1 || node.halfMovesLeft >= kNodeStackSize)
        return false;
    bool replied = false;
    const ReplyWalk walk =
        WalkBlackReplies<ReplyOrder::GainsFirst>(node, replied, [&](TChessboard& child, const TMove& move) {
            const int cost = ReplyCost(node, move, kRules<Kind>.seventhRankPawn, kRules<Kind>.enPassantPawn);
            return WhiteTurn<Kind>(child, static_cast<uint8_t>(halfMoves - 1), bound,
                       static_cast<int16_t>(balance - cost), nullptr) != 0;
        });
    if (walk != ReplyWalk::Done)
        return false;
    // No legal reply: mate wins, stalemate does not.
    return replied || IsCheckCode(node.blackKingCheck);
}

}  // namespace

int BlackReplyGain(const TChessboard& node, const TMove& move, int seventhRankPawn)
{
    return ReplyCost(node, move, seventhRankPawn, 1);
}

template <MaterialGainKind Kind>
int SearchMaterialGain(TChessboard& node, uint8_t halfMoves, int16_t bound, int16_t balance, TMove* out)
{
    if (halfMoves == 0)
        return 0;
    if (node.IsWhiteToMove())
        return WhiteTurn<Kind>(node, halfMoves, bound, balance, Kind == MaterialGainKind::Collect ? out : nullptr);
    return BlackTurn<Kind>(node, halfMoves, bound, balance) ? 1 : 0;
}

template int SearchMaterialGain<MaterialGainKind::Callback>(TChessboard&, uint8_t, int16_t, int16_t, TMove*);
template int SearchMaterialGain<MaterialGainKind::Strict>(TChessboard&, uint8_t, int16_t, int16_t, TMove*);
template int SearchMaterialGain<MaterialGainKind::Collect>(TChessboard&, uint8_t, int16_t, int16_t, TMove*);
template int SearchMaterialGain<MaterialGainKind::Plain>(TChessboard&, uint8_t, int16_t, int16_t, TMove*);

bool AreAllBlackRepliesLosing(TChessboard& node, uint8_t halfMoves)
{
    assert(!node.IsWhiteToMove() && (halfMoves & 1) != 0);
    if (node.halfMovesLeft < 1 || node.halfMovesLeft >= kNodeStackSize)
        return false;
    bool replied = false;
    const ReplyWalk walk =
        WalkBlackReplies<ReplyOrder::GainsFirst>(node, replied, [&](TChessboard& child, const TMove& move) {
            const int16_t bound =
                static_cast<int16_t>(BlackReplyGain(node, move, kRules<MaterialGainKind::Strict>.seventhRankPawn) + 2);
            if (CanWhiteWinMaterialCopy2(child, halfMoves, bound, 0))
                return true;
            return node.halfMovesLeft > halfMoves + 4 && IsLastMovedPieceEnPrise(child) &&
                (IsCheckCode(child.whiteKingCheck) || DoesBlackPieceAttackWhiteFigure(child, move.to)) &&
                CanWhiteWinMaterialCopy2(child, static_cast<uint8_t>(halfMoves + 2), bound, 0);
        });
    if (walk != ReplyWalk::Done)
        return false;
    return replied || IsCheckCode(node.blackKingCheck);
}
