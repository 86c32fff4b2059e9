/*
 * Settles positions with few men by mate registers instead of search. One path plays Black's
 * replies and looks each up in the problem's temporary register, then in the global one; a white
 * recapture counts as won when all its replies do. The other takes black pawns off the node's own
 * board and asks the global register whether the rest is hopeless for White, an answer that a
 * possible stalemate can overturn. Trial moves go to child slots. The reduction sets or clears
 * SF_GLOBALREGISTER, the flag by which the reply lookup chooses its way to the register.
 */
#include "heuristics/position/register_reductions.h"

#include <algorithm>
#include <cstdlib>

#include "board/checks.h"
#include "board/king_lines.h"
#include "board/legal_filters.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "board/moves_onto.h"
#include "board/pin_lines.h"
#include "board/setup.h"
#include "board/side_moves.h"
#include "globreg/global_register.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/position/single_queen_mate.h"
#include "heuristics/position/threat_position_tests.h"
#include "problems/chess_problem.h"
#include "registers/register_probes.h"
#include "threads/thread_analysis_data.h"

namespace {

// A capture from 7 men leaves 6, the most AskGlobalRegister accepts for a position without the
// flag.
constexpr uint8_t kRecaptureMenLimit = 7;
constexpr uint8_t kReplyLookupMenLimit = 6;
constexpr uint16_t kReentryNodeMinimum = 16;
// Compared with the count without the two kings, so 7 men on the board still fit.
constexpr uint8_t kReducedMenLimit = 5;
constexpr int kPawnKeepDistance = 2;

using TRegister = TAggregatedTemporaryChessboardRegister;

// Unknown is kept apart from NotWin because NotWin ends the scan of replies at once, while Unknown
// only rules out a full win.
enum class Known : uint8_t { Win, NotWin, Unknown };

// The global register's answer for the reply position R (White to move).
Known AskGlobalRegister(const TChessboard& r)
{
    TGlobalRegisterManager& manager = GlobalRegisterManager();
    TGlobalRegister* reg = nullptr;
    if (r.stateFlags & SF_GLOBALREGISTER) {
        reg = GetGlobalSubregisterForNode(manager, r);
    } else {
        // Without the flag the register is asked only inside the black-reply builder, for at most
        // 6 men and with at least 16 half-moves left at the builder's marked node. Otherwise `reg`
        // stays null and the answer is Unknown.
        const TThreadAnalysisData* data = r.analysisData;
        const TChessboard* marked = data ? data->m_pBlackReplyBuilderNode : nullptr;
        if (CountOccupiedSquares(r) <= kReplyLookupMenLimit && data && data->m_bInBlackReplyBuilder && marked &&
            marked->halfMovesLeft >= kReentryNodeMinimum)
            reg = GetGlobalSubregister(manager, r);
    }
    const TGlobalRegisterUse release(manager, reg);
    if (!reg || !AreCastlingAndEnPassantImpossible(r))
        return Known::Unknown;
    const uint16_t v = reg->IsMateByIndex(r);
    if (v == kUnknownMate)
        return Known::Unknown;
    // A value of 0 is no win, nor is a mate longer than the half-moves left: with 9 left, 7 is a
    // Win and 11 is NotWin.
    return v == 0 || v > r.halfMovesLeft ? Known::NotWin : Known::Win;
}

// White's move `move` from `node` is legal and stalemates Black.
bool Stalemates(TChessboard& node, TMove move)
{
    TChessboard& child = NextNodeSlot(node);
    // Checks are ruled out here, so having no legal reply below means stalemate and not mate.
    if (MakeWhiteMove(child, move) == kMoveRefused || IsCheckCode(child.blackKingCheck))
        return false;
    TMove replies[kMaxSideMoves];
    const int generated = GenerateAllBlackMoves(child, replies);
    return FilterLegalBlackMoves(child, replies, static_cast<uint8_t>(std::min(generated, 255))) == 0;
}

bool AnyStalemates(TChessboard& node, const TMove* moves, int count)
{
    for (int i = 0; i < count; ++i)
        if (Stalemates(node, moves[i]))
            return true;
    return false;
}

bool IsWhiteLinePiece(PieceCode c, bool straight)
{
    if (!IsWhitePiece(c))
        return false;
    const uint8_t kind = c & KIND_MASK;
    return kind == KIND_QUEEN || kind == (straight ? KIND_ROOK : KIND_BISHOP);
}

bool IsBlackLinePiece(PieceCode c, bool straight)
{
    if (!IsBlackPiece(c))
        return false;
    const uint8_t kind = c & KIND_MASK;
    return kind == KIND_QUEEN || kind == (straight ? KIND_ROOK : KIND_BISHOP);
}

// The first man beyond `square`, seen from the king on `king` along their common line; 0 when
// they share no line or the board ends first.
PieceCode FirstBeyond(const TChessboard& node, Square king, Square square, bool& straight)
{
    const int df = FileOf(square) - FileOf(king), dr = RankOf(square) - RankOf(king);
    straight = df == 0 || dr == 0;
    if ((df == 0 && dr == 0) || (!straight && std::abs(df) != std::abs(dr)))
        return 0;
    const int sf = (df > 0) - (df < 0), sr = (dr > 0) - (dr < 0);
    // The scan starts one square past `square`; men between the king and `square` are not looked
    // at. With the king on a1 and the square c3 it runs d4, e5 and on to h8.
    for (int f = FileOf(square) + sf, r = RankOf(square) + sr; f >= 0 && f < 8 && r >= 0 && r < 8; f += sf, r += sr)
        if (const PieceCode c = node.squares[MakeSquare(f, r)])
            return c;
    return 0;
}

// The reduction keeps the black pawn on `s` on the board.
bool KeepsBlackPawn(const TChessboard& node, Square s)
{
    const Square k = node.BlackKingSquare(), w = node.WhiteKingSquare();
    const int f = FileOf(s), r = RankOf(s);
    // On the king's rank the edge files are excepted, because the board ends beyond them and no
    // line piece can stand behind such a pawn.
    if (KingDistance(s, k) <= kPawnKeepDistance || f == FileOf(k) || (r == RankOf(k) && f != 0 && f != 7))
        return true;
    bool straight = false;
    // On a line with the black king (its rank at an edge file, or its diagonal), a white line
    // piece behind it.
    const PieceCode behindFromBlackKing = FirstBeyond(node, k, s, straight);
    // Taking this pawn away could open the line onto the king. The pawn is kept even if another
    // man also stands in between.
    if (IsWhiteLinePiece(behindFromBlackKing, straight))
        return true;
    // On a line with the white king, a black line piece behind it.
    const PieceCode behindFromWhiteKing = FirstBeyond(node, w, s, straight);
    return IsBlackLinePiece(behindFromWhiteKing, straight);
}

}  // namespace

int8_t AreAllBlackRepliesRegisterWins(TChessboard& node)
{
    // Without a half-move left no reply can be made: nothing is known.
    if (node.halfMovesLeft == 0)
        return kRepliesUnknown;
    TMove replies[kMaxSideMoves];
    const int count = GenerateAllBlackMoves(node, replies);
    // The guard is asked for the node itself, not for the reply positions.
    const bool temporary = node.problem && MayLookUpOwnTable(node);
    // Replies can only lower this. A failing reply ends the scan, but an unknown one does not,
    // since a later reply may still fail.
    int8_t result = kRepliesAllWin;
    for (int i = 0; i < count; ++i) {
        TChessboard& r = NextNodeSlot(node);
        const uint8_t made = MakeBlackMove(r, replies[i]);
        if (made == kMoveRefused)
            continue;
        // Any code other than refused or made fails the whole node without a lookup.
        if (made != kMoveMade)
            return kRepliesSomeFail;
        // The temporary register goes first. A mate there settles this reply, another known answer
        // settles the node, and only an unknown one goes on to the global register.
        if (temporary) {
            const int8_t answer =
                node.problem->m_regTemporary.Lookup(r.halfMovesLeft, r.squares, r.heuristics, r.heuristicsKey);
            if (answer == TRegister::kMate)
                continue;
            if (answer != TRegister::kUnknown)
                return kRepliesSomeFail;
        }
        const Known known = AskGlobalRegister(r);
        if (known == Known::NotWin)
            return kRepliesSomeFail;
        if (known == Known::Unknown)
            result = kRepliesUnknown;
    }
    return result;
}

bool CanRecaptureIntoGlobalRegisterWin(TChessboard& node)
{
    // With one half-move left White's move would use it up, and the reply test could then only
    // answer unknown.
    if (node.halfMovesLeft == 1 || CountOccupiedSquares(node) > kRecaptureMenLimit)
        return false;
    TMove moves[kMaxMoves];
    // The routine the search uses for White's moves onto one square: in check from elsewhere
    // only the king's step there.
    const uint8_t count = CollectWhiteMovesOnto(node, node.lastMove.to, moves);
    for (uint8_t i = 0; i < count; ++i) {
        TChessboard& child = NextNodeSlot(node);
        if (MakeWhiteMove(child, moves[i]) == kMoveRefused)
            continue;
        // An unknown result is not enough; one recapture with every reply confirmed is.
        if (AreAllBlackRepliesRegisterWins(child) == kRepliesAllWin)
            return true;
    }
    return false;
}

// The node is changed for the caller: pawns taken off stay off whatever the answer, and
// SF_GLOBALREGISTER may be set or cleared. False also covers the cases in which the register gave
// no value.
bool IsGlobalRegisterReductionHopeless(TChessboard& node)
{
    // Only Black's pawns against white line pieces.
    if (node.whitePawnCount != 0 || node.blackPawnCount == 0 ||
        node.whiteBishopCount + node.whiteRookCount + node.whiteQueenCount == 0)
        return false;
    // The pawn removal, in square order.
    bool removedAny = false, stalemateSensitive = false;
    bool removed[64] = {};
    // Each pawn is judged on the board as reduced so far, so an earlier removal can bring a line
    // piece into view behind a later pawn and keep that pawn on.
    for (int s = 0; s < 64; ++s) {
        if (node.squares[s] != BLACK_PAWN || KeepsBlackPawn(node, static_cast<Square>(s)))
            continue;
        const int below = s - 8;
        // Squares in front were visited earlier and may be empty by now, hence `removed`. With
        // black pawns on a3 and a4 and a2 empty, a3 goes first as free to move, and a4 then still
        // counts as blocked.
        const bool blocked = below >= 0 && (node.squares[below] != 0 || removed[below]);
        node.squares[s] = 0;
        --node.blackPawnCount;
        removed[s] = true;
        removedAny = true;
        // A removed pawn that could step forward was a spare move for Black. Without it a
        // stalemate can arise that the full position does not have.
        stalemateSensitive = stalemateSensitive || !blocked;
    }
    // Nothing removed: not hopeless.
    if (!removedAny)
        return false;
    // Gives the reduction up as not hopeless and clears the flag, which would otherwise steer
    // AskGlobalRegister to the flagged lookup.
    auto refuse = [&node] {
        node.stateFlags &= ~SF_GLOBALREGISTER;
        return false;
    };
    // Positions of more men only in the single-queen mate.
    const TChessboard* parent = node.parent;
    // The 2 are the kings: 7 men give 5 and skip this block, 8 men give 6 and must meet its
    // conditions.
    if (CountOccupiedSquares(node) - 2 > kReducedMenLimit) {
        // The parent's board still shows what stood on the target square before the last move.
        const bool captureOrPromotion =
            parent && (parent->squares[node.lastMove.to] != 0 || node.lastMove.Promotion() != 0);
        // With the heuristic set, the pattern is not tested. Without it a quiet last move is
        // refused at once and otherwise either variant will do; a node without a parent is judged
        // by the pattern alone.
        if (!(node.heuristics & SH_SINGLEQUEENMATE) &&
            ((parent && !captureOrPromotion) ||
                (!IsSingleQueenMatePosition(node, 0) && !IsSingleQueenMatePosition(node, 1))))
            return refuse();
        if (parent) {
            if (node.whiteQueenCount == 0)
                return refuse();
            const TThreadAnalysisData* data = node.analysisData;
            // A capture on a square that is in the first list but not in the second is refused.
            // Each list is read to 64 entries at most.
            if (data && parent->squares[node.lastMove.to] != 0) {
                auto listed = [to = node.lastMove.to](const uint8_t* list, uint8_t n) {
                    return std::find(list, list + std::min<uint8_t>(n, 64), to) != list + std::min<uint8_t>(n, 64);
                };
                if (listed(data->m_aucSingleQueenMateList1, data->m_ucSingleQueenMateCount1) &&
                    !listed(data->m_aucSingleQueenMateList2, data->m_ucSingleQueenMateCount2))
                    return refuse();
            }
        }
    }
    // The register of the reduced position.
    TGlobalRegisterManager& manager = GlobalRegisterManager();
    TGlobalRegister* reg = GetGlobalSubregister(manager, node);
    if (!reg)
        return refuse();
    const TGlobalRegisterUse release(manager, reg);
    // From here on a false answer leaves the flag set, as a register for the reduced position
    // exists.
    node.stateFlags |= SF_GLOBALREGISTER;
    // An unknown value is no answer.
    if (!AreCastlingAndEnPassantImpossible(node))
        return false;
    const uint16_t v = reg->IsMateByIndex(node);
    // A mate up to two half-moves too long still counts as hope: with 8 left, 10 returns false
    // here, while 11 or 0 goes on to the stalemate question.
    if (v == kUnknownMate || (v != 0 && v <= node.halfMovesLeft + 2))
        return false;
    // The register's verdict may rest on a stalemate that the removed pawns would have prevented.
    // The test is needed only if one of them was free to move.
    return !(stalemateSensitive && CanWhiteStalemateBlack(node));
}

bool CanWhiteStalemateBlack(TChessboard& node)
{
    TMove moves[kMaxSideMoves];
    const int figures = node.blackKnightCount + node.blackBishopCount + node.blackRookCount + node.blackQueenCount;
    // Black's men that could still move.
    Square listed[16];
    int listedCount = 0;
    if (figures > 0) {
        // Pawns are listed too, but only when Black has a figure. Without a listed man every white
        // move is tried below; otherwise only captures and pins are.
        for (int s = 0; s < 64 && listedCount < 16; ++s) {
            const PieceCode c = node.squares[s];
            if (!IsBlackPiece(c) || c == BLACK_KING)
                continue;
            if (!IsBlackPiecePinned(node, FileOf(s), RankOf(s)) && !IsBlackPieceBoxedIn(node, FileOf(s), RankOf(s)))
                listed[listedCount++] = static_cast<Square>(s);
        }
    }
    if (listedCount == 0) {
        // Every White move.
        return AnyStalemates(node, moves, GenerateAllWhiteMoves(node, moves));
    }
    // Captures, then the moves that pin a listed man.
    int count = 0;
    if (figures >= 2) {
        // A piece's captures are generated only while 32 entries are free, more than one piece can
        // fill, so the writes stay inside `moves`.
        for (int s = 0; s < 64; ++s)
            if (IsWhitePiece(node.squares[s]) && count + 32 <= kMaxSideMoves)
                count += GenerateWhitePieceCaptures(node, static_cast<Square>(s), moves + count);
    } else {
        count = node.officerSquaresKept ? CollectWhiteCapturesOnFromOfficerList(node, moves, listed[0])
                                        : CollectWhiteCapturesOn(node, moves, listed[0]);
    }
    if (AnyStalemates(node, moves, count))
        return true;
    const Square k = node.BlackKingSquare();
    const bool whiteStraight = node.whiteRookCount + node.whiteQueenCount > 0;
    const bool whiteDiagonal = node.whiteBishopCount + node.whiteQueenCount > 0;
    // The buffer is used again from its start. With no man to pin the count stays 0 and the answer
    // is false.
    count = 0;
    for (int i = 0; i < listedCount; ++i) {
        const Square s = listed[i];
        const uint8_t kind = node.squares[s] & KIND_MASK;
        const int df = FileOf(s) - FileOf(k), dr = RankOf(s) - RankOf(k);
        // A pin does not freeze a man that slides along the pinning line, so rooks and queens are
        // left out on files and ranks, bishops and queens on diagonals. White also needs a line
        // piece of that sort: a knight on e5 with its king on e8 qualifies if White has a rook or
        // queen.
        const bool straight = (df == 0 || dr == 0) && kind != KIND_ROOK && kind != KIND_QUEEN && whiteStraight;
        const bool diagonal =
            std::abs(df) == std::abs(dr) && kind != KIND_BISHOP && kind != KIND_QUEEN && whiteDiagonal;
        if (!straight && !diagonal)
            continue;
        // Only the last such man's list is tried.
        count = node.officerSquaresKept ? CollectWhitePinMovesFromOfficerList(node, moves, FileOf(s), RankOf(s))
                                        : CollectWhitePinMoves(node, moves, FileOf(s), RankOf(s));
    }
    return AnyStalemates(node, moves, count);
}
