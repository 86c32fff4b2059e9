/*
 * Searches for a mate by letting White nodes (SingleQueenWhiteNode) and Black nodes
 * (TrySingleQueenMateBlackReplies) call each other until a register answers, a node is settled
 * early or one half-move is left. While White has a queen only a queen's moves are tried, sorted
 * so that the black king is shut in towards a target square or, before targets exist, a corner.
 * Targets, the index in use and the variant sit in the thread's analysis data, shared by the
 * nested nodes; once a new target is set the node's key is recomputed before registers are asked.
 * An undecided line leaves White's node undecided unless another move mates.
 */
#include "heuristics/position/single_queen_search.h"

#include <algorithm>
#include <cstdlib>

#include "board/attacks.h"
#include "board/evasions.h"
#include "board/heuristics_key.h"
#include "board/make_move.h"
#include "board/move_orders.h"
#include "board/movegen.h"
#include "board/reach.h"
#include "board/repetition.h"
#include "board/setup.h"
#include "board/single_queen_preparation.h"
#include "globreg/global_register.h"
#include "heuristics/position/single_queen_mate.h"
#include "heuristics/position/white_piece_moves.h"
#include "platform/clock.h"
#include "problems/chess_problem.h"
#include "registers/register_probes.h"
#include "search/position_count.h"
#include "search/probes/mate_in_one.h"
#include "search/search_control.h"
#include "threads/search_progress.h"
#include "threads/thread_analysis_data.h"

namespace {

// One target for each byte of the 32-bit word that StoreTargetWord unpacks.
constexpr int kTargets = 4;
// Keys of OrderSingleQueenMateWhiteMoves.
constexpr uint8_t kKeyIllegal = 127;
// For a legal move when no corner is usable, or one that puts a man unguarded next to the king; it
// sorts just ahead of the illegal moves' 127.
constexpr uint8_t kKeyLegal = 126;
// Read as a signed byte 128 is -128, so a move that leaves the king no free neighbour sorts before
// all others.
constexpr uint8_t kKeyNoFreeSquare = 128;
constexpr uint8_t kKeyPawnStep = 1;
// Smaller keys come first: double steps (0), then other pawn moves (1), then the moves of other
// men (32).
constexpr uint8_t kKeyPawnDoubleStep = 0;
constexpr uint8_t kKeyOtherPiece = 32;
constexpr uint8_t kKeyQueenOnSpot = 30;
// KeyTowardsTarget adds this at most three times. Its distance part is at most 28 + 21 = 49, so a
// key never exceeds 94 and stays positive as a signed byte.
constexpr int kWrongSide = 15;
// FilterSingleQueenMateBlackReplies: the key of a reply not made.
constexpr uint8_t kKeyUnplayed = 255;
// With fewer half-moves left the replies are searched in the generator's order, and MakeBlackMove
// alone sorts out the illegal ones.
constexpr uint16_t kMinFilterHalfMoves = 4;
constexpr uint16_t kProgressPeriod = 16;
// Progress is reported at nodes with 9, 25, 41 and so on half-moves left.
constexpr uint16_t kProgressPhase = 9;

uint8_t TargetByte(const TThreadAnalysisData& data, int index) { return data.m_uiSingleQueenMateSquares[index]; }

// The lowest byte becomes target 0: the word 0xFFFF1C1B gives squares 27 and 28, then two entries
// of 255, which mean no target.
void StoreTargetWord(TThreadAnalysisData& data, uint32_t word)
{
    for (int i = 0; i < kTargets; ++i)
        data.m_uiSingleQueenMateSquares[i] = static_cast<uint8_t>(word >> (8 * i));
}

// The allowance of the quicker-mate deepening: additional moves counted, and how many.
int16_t Allowance(const TThreadAnalysisData& data)
{
    // Counted in moves, so users double it to get half-moves; 0 outside the deepening switches
    // their extra cases off.
    return data.m_ucQuickerMateNesting != 0 ? data.m_ashQuickerMateBounds[1] : 0;
}

// The global register's answer, or false to go on.
bool AskGlobalRegister(TChessboard& node, TThreadAnalysisData& data, int8_t& answer)
{
    if (!(node.stateFlags & SF_GLOBALREGISTER) || node.problem->m_bDefenceAnalysis ||
        !AreCastlingAndEnPassantImpossible(node))
        return false;
    TGlobalRegisterManager& manager = GlobalRegisterManager();
    TGlobalRegister* reg = GetGlobalSubregisterForNode(manager, node);
    if (!reg)
        return false;
    const uint16_t v = reg->IsMateByIndex(node);
    manager.StampAccess(reg, false);
    // Must be tested before the comparisons below, which would otherwise read the unknown value as
    // a mate length.
    if (v == kUnknownMate)
        return false;
    const int l = node.halfMovesLeft;
    const int c = Allowance(data);
    if (v == 0) {
        answer = kNodeNoMate;
    } else if (v <= l) {
        answer = kNodeMate;
    } else if (c > 0 && l + 2 * c >= v) {
        // The mate is longer than this node allows but within the allowance. With l = 5 and c = 2,
        // a mate in 9 is accepted (5 + 4) and one in 11 is not. The flag makes the White node
        // store the longer length.
        data.m_bQuickerMateCap = 1;
        answer = kNodeMate;
    } else {
        answer = kNodeNoMate;
    }
    return true;
}

// The temporary register may be asked first and written when the search ends.
bool MayAskRegister(const TChessboard& node, const TThreadAnalysisData& data)
{
    // At the task's root a stored answer would end the search before the mating first moves were
    // collected.
    if (IsTaskRoot(node) || !MayUseOwnTable(node))
        return false;
    return node.halfMovesLeft >= 3 || Allowance(data) > 0;
}

// Every black man's moves, or the evasions in check; never more than a move list holds.
uint8_t GenerateBlackReplies(const TChessboard& node, TMove* out)
{
    if (IsCheckCode(node.blackKingCheck))
        return GenerateBlackCheckEvasions(node, out);
    int count = 0;
    TMove moves[kMaxMoves];
    for (int s = 0; s < 64; ++s) {
        if (!IsBlackPiece(node.squares[s]))
            continue;
        const int n = GenerateBlackPieceMoves(node, static_cast<Square>(s), moves);
        // Cuts the copy at the end of `out`; moves beyond kMaxMoves are dropped.
        const int room = std::min(n, kMaxMoves - count);
        std::copy(moves, moves + room, out + count);
        count += room;
    }
    return static_cast<uint8_t>(count);
}

// With a queen on the board only the first one found, in square order, may move, even when the
// white king is in check; moves that do not meet the check are left for MakeWhiteMove to refuse.
// Other men move only when there is no queen, for instance a pawn on its way to promotion.
uint8_t GenerateSingleQueenWhiteMoves(const TChessboard& node, TMove* out)
{
    if (node.whiteQueenCount > 0) {
        for (int s = 0; s < 64; ++s)
            if (node.squares[s] == WHITE_QUEEN)
                return GenerateWhitePieceMoves(node, static_cast<Square>(s), out);
        return 0;
    }
    if (IsCheckCode(node.whiteKingCheck))
        return GenerateWhiteCheckEvasions(node, out);
    return GenerateWhiteMovesBounded(node, out);
}

// A stable insertion sort: the lists are short, and std::stable_sort would take a buffer from the
// heap at every node.
template <typename Less>
void SortMovesStably(TMove* moves, uint8_t count, Less less)
{
    // An entry moves forward only past strictly greater ones, so moves with equal keys keep the
    // generator's order.
    for (int i = 1; i < count; ++i) {
        const TMove m = moves[i];
        int j = i;
        for (; j > 0 && less(m, moves[j - 1]); --j)
            moves[j] = moves[j - 1];
        moves[j] = m;
    }
}

void SortBySignedKey(TMove* moves, uint8_t count) { SortMovesStably(moves, count, TMoveScoreLess{}); }

void SortByUnsignedKey(TMove* moves, uint8_t count) { SortMovesStably(moves, count, TMoveUnsignedScoreLess{}); }

// The corner towards which the king is driven while the targets are open; kNoSquare
// when black holds a square near every corner.
Square ChooseCorner(const TChessboard& node)
{
    const Square corners[4] = {MakeSquare(0, 0), MakeSquare(0, 7), MakeSquare(7, 7), MakeSquare(7, 0)};
    const int kf = node.blackKingFile, kr = node.blackKingRank;
    Square best = kNoSquare;
    int bestDistance = 99;
    for (const Square corner : corners) {
        const int cf = FileOf(corner), cr = RankOf(corner);
        bool usable = true;
        // Clipped to the board, the five by five area round a corner is three by three: for file
        // 0, rank 7 it is files 0 to 2 and ranks 5 to 7. One square there within Black's reach
        // rules the corner out.
        for (int f = std::max(0, cf - 2); usable && f <= std::min(7, cf + 2); ++f) {
            for (int r = std::max(0, cr - 2); usable && r <= std::min(7, cr + 2); ++r) {
                uint8_t out[kMaxReachEntries];
                // The king counts only for neighbouring squares that White does not attack, since
                // he could not step onto the others.
                const bool byKing = KingDistance(f, r, kf, kr) == 1 && !IsSquareAttackedByWhite(node, f, r);
                if (byKing || FindBlackPieceReaching(node, f, r, out))
                    usable = false;
            }
        }
        const int d = KingDistance(cf, cr, kf, kr);
        // The strict comparison keeps the earlier corner of the list when two are equally near.
        if (usable && d < bestDistance) {
            best = corner;
            bestDistance = d;
        }
    }
    return best;
}

// The corner key of one move, judged after the move on a copy.
uint8_t CornerKey(TChessboard& node, TMove move, Square corner)
{
    TChessboard& child = NextNodeSlot(node);
    if (MakeWhiteMove(child, move) == kMoveRefused)
        return kKeyIllegal;
    const int kf = child.blackKingFile, kr = child.blackKingRank;
    const bool nearKing = KingDistance(FileOf(move.to), RankOf(move.to), kf, kr) <= 1;
    // A man next to the king on a square no white man guards could simply be taken, so the move is
    // only ranked as legal.
    if (corner == kNoSquare || (nearKing && !IsSquareAttackedByWhite(child, FileOf(move.to), RankOf(move.to))))
        return kKeyLegal;
    constexpr int kFileSteps[8] = {-1, -1, -1, 0, +1, +1, +1, 0};
    constexpr int kRankSteps[8] = {-1, 0, +1, +1, +1, 0, -1, -1};
    int best = -1;
    for (int k = 0; k < 8; ++k) {
        const int f = kf + kFileSteps[k], r = kr + kRankSteps[k];
        if (f < 0 || f > 7 || r < 0 || r > 7 || IsSquareAttackedByWhite(child, f, r))
            continue;
        // The key is the worst case: the free neighbour farthest from the corner, files and ranks
        // added. With the corner at (7,7) and free squares (5,5) and (3,4) the distances are 4 and
        // 7, so the key is 7. Smaller keys mean a king held closer to the corner.
        best = std::max(best, std::abs(f - FileOf(corner)) + std::abs(r - RankOf(corner)));
    }
    // No free neighbour may be mate or stalemate; the key affects the order only, and the reply
    // search decides which it is.
    return best < 0 ? kKeyNoFreeSquare : static_cast<uint8_t>(best);
}

// Keys that bring the queen to the square beyond the king, seen from the target.
void KeyTowardsTarget(TChessboard& node, uint8_t count, TMove* moves, uint8_t target)
{
    const int kf = node.blackKingFile, kr = node.blackKingRank;
    const int tf = FileOf(target), tr = RankOf(target);
    // The direction from the target to the king, carried one step further, gives B. With the
    // target at (0,0) and the king at (2,1), B is (3,2), from where the queen bars the way back.
    // On a shared file or rank that part of the step is 0.
    const int sf = Sign(kf - tf), sr = Sign(kr - tr);
    int bf = kf + sf, br = kr + sr;
    const bool fileClipped = bf < 0 || bf > 7;
    const bool rankClipped = br < 0 || br > 7;
    bf = std::clamp(bf, 0, 7);
    br = std::clamp(br, 0, 7);
    // Whether another white piece guards B: asked with the queen off the board.
    TChessboard lifted = node;
    // Left on the board, the queen would count as a guard of B through her own attack, or block a
    // line piece behind her.
    for (int s = 0; s < 64; ++s)
        if (lifted.squares[s] == WHITE_QUEEN)
            lifted.squares[s] = 0;
    lifted.whiteQueenCount = 0;
    const bool guarded = IsSquareAttackedByWhite(lifted, bf, br);
    const int adr = std::abs(kr - tr), adf = std::abs(kf - tf);
    // The axis on which the king is farther from the target weighs double, files winning a tie.
    // With the king at (2,1) and the target at (0,0), a queen move to (4,2) is one file off B and
    // gets 4 + 2 = 6.
    const int wr = 1 + (adr > adf ? 1 : 0);
    const int wf = 1 + (adr <= adf ? 1 : 0);
    for (uint8_t i = 0; i < count; ++i) {
        const int df = FileOf(moves[i].to), dr = RankOf(moves[i].to);
        const int a = std::abs(df - bf), b = std::abs(dr - br);
        int key = 4 * std::max(a, b) + wr * b + wf * a;
        // On an unguarded B the king could take the queen, so the best key, 0, becomes 30.
        if (key == 0 && !guarded)
            key = kKeyQueenOnSpot;
        // Penalises a square that is not on B's side of the king. When B was clipped at the edge
        // there is no file beyond the king, so the king's own file is let through.
        if (!fileClipped || df != kf) {
            if (Sign(df - kf) != sf)
                key += sf != 0 ? kWrongSide : 1;
        }
        if (!rankClipped || dr != kr) {
            if (Sign(dr - kr) != sr)
                key += sr != 0 ? kWrongSide : 1;
        }
        // Standing on the king's own file or rank costs extra, once even if both hold. This also
        // hits B itself when king and target share a file or rank.
        if ((df == kf && !fileClipped) || (dr == kr && !rankClipped))
            key += kWrongSide;
        moves[i].score = static_cast<uint8_t>(key);
    }
}

// The reply's position repeats an earlier one of the line that counts.
bool RepeatsInLine(const TChessboard& child) { return RepeatsEarlierPosition(child); }

// One White node. `Recursive` is the node below the root, which stores its answer when no move
// mated.
// A task of one half-move: the root's answer is its mating moves, so each is listed (the first
// only when one solution is asked for).
int8_t ListRootMatesInOne(TChessboard& node)
{
    TThreadAnalysisData& data = *node.analysisData;
    TMove moves[kMaxMoves];
    const uint8_t count = GenerateSingleQueenWhiteMoves(node, moves);
    for (uint8_t i = 0; i < count; ++i) {
        // Moves already among the solutions are not listed twice.
        if (std::any_of(data.m_vRootSolutions.begin(), data.m_vRootSolutions.end(),
                [&](const TMove& m) { return m.Equals(moves[i]); }))
            continue;
        TChessboard& child = NextNodeSlot(node);
        TMove move = moves[i];
        if (MakeWhiteMove(child, move) == kMoveRefused)
            continue;
        // Check without a legal reply is mate; without the check test a stalemate would be listed
        // too.
        if (!IsCheckCode(child.blackKingCheck) || BlackHasLegalMove(child))
            continue;
        data.AddRootSolution(moves[i]);
        if (node.problem->m_byRunMode & RM_FIRSTSOLUTION)
            break;
    }
    return data.m_vRootSolutions.empty() ? kNodeNoMate : kNodeMate;
}

// Declared ahead because CallOwnKind and the definition below call each other.
template <bool Recursive>
int8_t SingleQueenWhiteNode(TChessboard& node);

int8_t CallOwnKind(TChessboard& node, bool recursive)
{
    return recursive ? SingleQueenWhiteNode<true>(node) : SingleQueenWhiteNode<false>(node);
}

template <bool Recursive>
int8_t SingleQueenWhiteNode(TChessboard& node)
{
    TThreadAnalysisData& data = *node.analysisData;
    TChessProblem& problem = *node.problem;
    const uint16_t l = node.halfMovesLeft;
    const bool root = IsTaskRoot(node);

    // Global register.
    int8_t answer = kNodeNoMate;
    if (AskGlobalRegister(node, data, answer))
        return answer;

    // Targets.
    if (data.m_ucSingleQueenMateState == kSingleQueenTargetsOpen) {
        // With open targets Black may move only king and pawns. This catches officer moves that
        // came through unfiltered near the end, and pawns that have just promoted, which the
        // filter passes because the mover was a pawn. Without a parent there is no reply to look
        // at.
        if (node.parent != nullptr && IsBlackOfficer(node.squares[node.lastMove.to]))
            return kNodeNoMate;
        if (AreAllBlackPawnsBlocked(node)) {
            const uint32_t word = FindSingleQueenMateSquares(node);
            if (word == kNoMateSquares) {
                ResetSingleQueenMateRecord(data);
                return kNodeNoMate;
            }
            StoreTargetWord(data, word);
            // Must precede the calls below: they search this same node again, at the same depth,
            // and would enter this block endlessly if the targets were still open.
            data.m_ucSingleQueenMateState = kSingleQueenTargetsChosen;
            bool doubtful = false;
            for (uint8_t i = 0; i < kTargets && TargetByte(data, i) != kNoSingleQueenTarget; ++i) {
                data.m_ucSingleQueenMateStep = i;
                RecomputeKey(node);
                const int8_t r = CallOwnKind(node, Recursive);
                if (r == kNodeMate) {
                    // The squares belong to this position's blocked pawns, so sibling nodes must
                    // find the targets open again.
                    ResetSingleQueenMateRecord(data);
                    RecomputeKey(node);
                    return kNodeMate;
                }
                doubtful |= r < 0;
            }
            ResetSingleQueenMateRecord(data);
            RecomputeKey(node);
            return doubtful ? kNodeUndecided : kNodeNoMate;
        }
    }

    // Temporary register.
    if (MayAskRegister(node, data)) {
        const int8_t a = problem.m_regTemporary.Lookup(l, node.squares, node.heuristics, node.heuristicsKey);
        if (a == kNodeMate || a == kNodeNoMate || a == kNodeUndecided)
            return a;
    }

    // One half-move left.
    if (l <= 1) {
        CountAnalysedPosition(node);
        problem.m_ullNodeCount.fetch_add(1, std::memory_order_relaxed);
        if (root && l == 1)
            return ListRootMatesInOne(node);
        // With no half-move left White cannot move, so the answer is no mate.
        return l == 1 && IsMateInOne(node) ? kNodeMate : kNodeNoMate;
    }
    // Without a queen or a pawn that could become one this search has nothing to work with; it
    // answers undecided rather than claiming that there is no mate.
    if (node.whiteQueenCount == 0 && node.whitePawnCount == 0)
        return kNodeUndecided;

    // Progress.
    if (l % kProgressPeriod == kProgressPhase) {
        // Loaded once into a local, so the pointer that was tested is the one called even if
        // another thread changes it in between.
        if (TSearchProgressCallback progress = g_pfnSearchProgress.load(std::memory_order_relaxed)) {
            progress(&node, 0);
            data.m_ullLastProgressTick = platform::TickCount();
        }
    }

    const int16_t self = data.m_shThreadNumber;
    // Sharing threads split the root's moves only: below the root every thread must see every
    // move, since a node's answer is stored for all of them.
    const int sharing = root ? std::max<int>(1, data.m_ucThreadsPerLevel) : 1;
    // With three threads per level, thread 4 gets share 1 and tries root moves 1, 4, 7 and so on.
    const int share = root ? self % sharing : 0;
    bool doubtful = false;
    TMove moves[kMaxMoves];
    for (;;) {
        // Moves.
        const uint8_t target = CurrentSingleQueenTarget(data);
        const uint8_t count = GenerateSingleQueenWhiteMoves(node, moves);
        // At the task's root the mating move itself is wanted: the loop finds and records it.
        if (OrderSingleQueenMateWhiteMoves(node, count, moves, target) && !root)
            return kNodeMate;
        data.m_aucPlyMoveCount[l].store(count, std::memory_order_relaxed);
        data.m_apPlyMoves[l].store(moves, std::memory_order_relaxed);

        // Move loop.
        const TControlReader reader{self, l, &data.m_ucStopState, kPausePollGeneric};
        for (int i = 0; i < count; ++i) {
            if (i % sharing != share)
                continue;
            if (root && std::any_of(data.m_vRootSolutions.begin(), data.m_vRootSolutions.end(), [&](const TMove& m) {
                    return m.Equals(moves[i]);
                }))
                continue;
            switch (problem.m_ctl.CheckMoveLoop(reader, moves, count, i)) {
            case TControlCheck::Go: break;
            case TControlCheck::Reordered: data.m_apPlyMoves[l].store(moves, std::memory_order_relaxed); break;
            default: return kNodeNoMate;
            }
            TChessboard& child = NextNodeSlot(node);
            TMove move = moves[i];
            if (MakeWhiteMove(child, move) == kMoveRefused)
                continue;
            data.m_aucPlyMoveIndex[l].store(static_cast<uint8_t>(i), std::memory_order_relaxed);
            data.m_aucPlyMoveIndexShown[l].store(static_cast<uint8_t>(i), std::memory_order_relaxed);
            const int8_t r = TrySingleQueenMateBlackReplies(child);
            if (r == kNodeMate) {
                if (MayStoreInOwnTable(node)) {
                    const int16_t c = Allowance(data);
                    // Where a mate was accepted only through the allowance, the stored length must
                    // cover it: l = 5 and c = 2 store 9, not 5.
                    const uint16_t length = data.m_bQuickerMateCap && c > 0 ? static_cast<uint16_t>(l + 2 * c) : l;
                    StoreInOwnTable(node, length, true);
                }
                if (!root)
                    return kNodeMate;
                data.AddRootSolution(moves[i]);
                if (problem.m_byRunMode & RM_FIRSTSOLUTION)
                    return kNodeMate;
            } else if (r < 0) {
                doubtful = true;
            }
        }

        // The root tries the next target.
        const uint8_t index = data.m_ucSingleQueenMateStep;
        // An index above 2 has no successor among the four entries, so index + 1 stays in range.
        // Solutions and doubts carry over from one target to the next.
        if (!root || index > 2 || TargetByte(data, index) == kNoSingleQueenTarget ||
            TargetByte(data, index + 1) == kNoSingleQueenTarget)
            break;
        data.m_ucSingleQueenMateStep = static_cast<uint8_t>(index + 1);
        RecomputeKey(node);
    }
    if (root) {
        if (!data.m_vRootSolutions.empty())
            return kNodeMate;
        return doubtful ? kNodeUndecided : kNodeNoMate;
    }
    if constexpr (Recursive) {
        // No move mated: store the answer.
        if (doubtful) {
            // The doubtful answer is filed under the node's heuristics set and key, the same pair
            // the lookup above passes.
            if ((node.heuristics != 0 || !problem.m_bDefenceAnalysis) && MayStoreInOwnTable(node))
                problem.m_regTemporary.InsertIntoSubregister(l, node.squares, node.heuristics, node.heuristicsKey);
            return kNodeUndecided;
        }
        if (MayStoreInOwnTable(node))
            StoreInOwnTable(node, l, false);
        return kNodeNoMate;
    }
    return doubtful ? kNodeUndecided : kNodeNoMate;
}

}  // namespace

// Leaves the heuristics key alone; a caller that goes on using the node recomputes it.
void ResetSingleQueenMateRecord(TThreadAnalysisData& data)
{
    StoreTargetWord(data, kNoMateSquares);
    data.m_ucSingleQueenMateStep = 0;
    data.m_ucSingleQueenMateState = kSingleQueenTargetsOpen;
}

uint8_t CurrentSingleQueenTarget(const TThreadAnalysisData& data)
{
    const uint8_t index = data.m_ucSingleQueenMateStep;
    return index < kTargets ? TargetByte(data, index) : kNoSingleQueenTarget;
}

int8_t TrySingleQueenMate(TChessboard& node) { return SingleQueenWhiteNode<false>(node); }

int8_t TrySingleQueenMateRecursive(TChessboard& node) { return SingleQueenWhiteNode<true>(node); }

int8_t TrySingleQueenMateBlackReplies(TChessboard& node)
{
    TThreadAnalysisData& data = *node.analysisData;
    const uint8_t target = CurrentSingleQueenTarget(data);
    // Black's replies.
    TMove replies[kMaxMoves];
    uint8_t count = GenerateBlackReplies(node, replies);
    // Filter them deep in the task.
    if (node.halfMovesLeft >= kMinFilterHalfMoves) {
        const int legal = FilterSingleQueenMateBlackReplies(node, count, replies, target);
        if (legal < 0)
            return kNodeNoMate;
        // The filter sorts unplayed replies to the end, so shortening the count drops exactly
        // those.
        count = static_cast<uint8_t>(legal);
    }
    // Publish the ply's replies.
    const uint16_t l = node.halfMovesLeft;
    data.m_aucPlyMoveCount[l].store(count, std::memory_order_relaxed);
    data.m_apPlyMoves[l].store(replies, std::memory_order_relaxed);
    int lost = 0;
    for (uint8_t i = 0; i < count; ++i) {
        TChessboard& child = NextNodeSlot(node);
        TMove reply = replies[i];
        const uint8_t made = MakeBlackMove(child, reply);
        if (made == kMoveRefuted)
            return kNodeNoMate;
        if (made == kMoveRefused)
            continue;
        data.m_aucPlyMoveIndex[l].store(i, std::memory_order_relaxed);
        data.m_aucPlyMoveIndexShown[l].store(i, std::memory_order_relaxed);
        const uint8_t t = CurrentSingleQueenTarget(data);
        // The king must still walk to the target, and Black has half of the remaining half-moves,
        // rounded down. With 5 left he makes 2 moves, so a target 3 king steps away is out of
        // reach. That rules out this target only, hence undecided.
        if (t < 64 && (target != kNoSingleQueenTarget || data.m_ucSingleQueenMateState == kSingleQueenTargetsChosen) &&
            child.halfMovesLeft / 2 < KingDistance(child.BlackKingSquare(), t))
            return kNodeUndecided;
        const int8_t r = TrySingleQueenMateRecursive(child);
        // The first reply that does not lose settles the node, so an undecided answer may come
        // back before a later reply has been tried.
        if (r < kNodeMate)
            return r;
        ++lost;
    }
    // A lost reply or check: mate.
    if (lost > 0)
        return kNodeMate;
    // No legal reply at all: mate when in check, otherwise stalemate, which does not count.
    return IsCheckCode(node.blackKingCheck) ? kNodeMate : kNodeNoMate;
}

bool OrderSingleQueenMateWhiteMoves(TChessboard& node, uint8_t count, TMove* moves, uint8_t target)
{
    const TThreadAnalysisData& data = *node.analysisData;
    // A single white queen, or a pawn to promote.
    if (node.whiteQueenCount != 1) {
        // Several queens without a pawn are left in the generator's order.
        if (node.whitePawnCount == 0)
            return false;
        for (uint8_t i = 0; i < count; ++i) {
            const TMove& m = moves[i];
            if (node.squares[m.from] == WHITE_PAWN)
                moves[i].score = std::abs(m.to - m.from) < 15 ? kKeyPawnStep : kKeyPawnDoubleStep;
            else
                moves[i].score = kKeyOtherPiece;
        }
        SortBySignedKey(moves, count);
        return false;
    }
    // Open targets: toward the corner.
    if (data.m_ucSingleQueenMateState == kSingleQueenTargetsOpen || target >= 64) {
        const Square corner = ChooseCorner(node);
        for (uint8_t i = 0; i < count; ++i)
            moves[i].score = CornerKey(node, moves[i], corner);
        SortBySignedKey(moves, count);
        return false;
    }
    // A mate in one on the target, else toward it.
    if (node.BlackKingSquare() == target && IsMateInOne(node))
        return true;
    KeyTowardsTarget(node, count, moves, target);
    SortBySignedKey(moves, count);
    return false;
}

int FilterSingleQueenMateBlackReplies(TChessboard& node, uint8_t count, TMove* replies, uint8_t target)
{
    const TThreadAnalysisData& data = *node.analysisData;
    if (node.whitePawnCount == 0 && node.whiteQueenCount != 1)
        return -1;
    // Once targets are chosen the black pawns are taken as blocked, so a legal pawn move then
    // fails the test below like any officer move.
    const bool pawnsMayMove = data.m_ucSingleQueenMateState == kSingleQueenTargetsOpen;
    const int tf = FileOf(target), tr = RankOf(target);
    int legal = 0;
    for (uint8_t i = 0; i < count; ++i) {
        replies[i].score = kKeyUnplayed;
        TChessboard& child = NextNodeSlot(node);
        TMove reply = replies[i];
        const uint8_t made = MakeBlackMove(child, reply);
        if (made == kMoveRefuted)
            return -1;
        if (made == kMoveRefused)
            continue;
        // A repetition fails.
        if (RepeatsInLine(child))
            return -1;
        // Only king moves, and pawn moves when allowed.
        const PieceCode mover = node.squares[replies[i].from];
        if (mover != BLACK_KING && !(pawnsMayMove && IsBlackPawnCode(mover)))
            return -1;
        // The distance to the target.
        const int a = std::abs(FileOf(replies[i].to) - tf);
        const int b = std::abs(RankOf(replies[i].to) - tr);
        const int c = target == kNoSingleQueenTarget || b >= a ? b : a;
        // Farther squares get smaller keys and come first. For the target (0,0), a king move to
        // (2,1) gives 3 * 8 + 2 = 26 and key 228, one to (1,1) gives 17 and key 237. With a target
        // on the board keys run from 135 to 254, so none collides with kKeyUnplayed.
        replies[i].score = static_cast<uint8_t>(-((a + b) * 8 + c) - 2);
        ++legal;
    }
    SortByUnsignedKey(replies, count);
    return legal;
}
