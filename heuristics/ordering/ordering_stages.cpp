// The stages of OrderWhiteMoves before its passes: the frame's small routines, the endgame data,
// the promotion race, the node features, the route test and the preliminary set-up.

#include "heuristics/ordering/ordering_context.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <set>
#include <string>

#include "board/attack_moves.h"
#include "board/attacks.h"
#include "board/blocked_figure_list.h"
#include "board/evasions.h"
#include "board/heuristics_key.h"
#include "board/king_flights.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "board/reach.h"
#include "board/setup.h"
#include "globreg/global_register.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/ordering/attacked_piece_tests.h"
#include "heuristics/ordering/black_mobility_tests.h"
#include "heuristics/ordering/capture_knight_facts.h"
#include "heuristics/ordering/endgame_patterns.h"
#include "heuristics/ordering/final_pass_facts.h"
#include "heuristics/ordering/final_pass_loop.h"
#include "heuristics/ordering/king_box_counts.h"
#include "heuristics/ordering/king_line_tests.h"
#include "heuristics/ordering/king_surroundings_tests.h"
#include "heuristics/ordering/officer_win_tests.h"
#include "heuristics/ordering/piece_finders.h"
#include "heuristics/ordering/queen_cycle_squares.h"
#include "heuristics/ordering/sweeping_rook.h"
#include "heuristics/ordering/tracked_figure_tests.h"
#include "heuristics/ordering/white_king_routes.h"
#include "heuristics/ordering/white_move_ordering.h"
#include "heuristics/ordering/white_pawn_tests.h"
#include "heuristics/ordering/white_piece_routes.h"
#include "heuristics/position/blocked_black_figures.h"
#include "heuristics/position/candidate_position_tests.h"
#include "heuristics/position/checking_moves.h"
#include "heuristics/position/piece_lists.h"
#include "heuristics/position/threat_position_tests.h"
#include "heuristics/setup/key_white_figure.h"
#include "heuristics/setup/king_confinement.h"
#include "platform/debug_out.h"
#include "problems/chess_problem.h"
#include "problems/program_options.h"
#include "search/probes/safe_checks.h"
#include "tablebase/saved_tablebase_data.h"
#include "threads/thread_analysis_data.h"

namespace {

constexpr uint8_t kLastMoveMark08 = 0x08;
constexpr uint8_t kLastMoveMark40 = 0x40;
constexpr uint8_t kForcingMoveMark = 0x80;
constexpr uint8_t kSeventhRank = 6;  // 0-based
constexpr uint8_t kEighthRank = 7;
constexpr uint32_t kFirstWordSignBit = 0x8000;
constexpr int kMostMovesOfOnePiece = 28;  // a queen's 27, or a pawn's 12 promotions

bool IsRoot(const TChessboard& node)
{
    // A node with a parent is still the root when the thread has registered it as m_pRootNode.
    // Some callers take a false answer as proof that node.parent can be read, so the parent test
    // must stay part of this one.
    return !node.parent || (node.analysisData && node.analysisData->m_pRootNode == &node);
}

int MovesPlayed(const TChessboard& node)
{
    // An arithmetic shift of the 32-bit difference.
    return (static_cast<int32_t>(node.taskHalfMoves) - static_cast<int32_t>(node.halfMovesLeft)) >> 1;
}

bool ProblemRepetitionByte(const TChessboard& node)
{
    return node.problem && node.problem->m_bQuickModeOff.load(std::memory_order_relaxed) != 0;
}

// ---- Endgame data ----

bool EndgameDataStageApplies(const TChessboard& node)
{
    const int played = MovesPlayed(node);
    const int own = node.problem ? node.problem->m_shLichessLevels : 0;
    if (!(played < NodeOptions(node).LichessLevels || (own > 0 && played < own)))
        return false;
    // The half-moves required grow with the moves played: 13 at the start, 19 after three moves.
    return MenOnBoard(node) <= 7 && node.halfMovesLeft >= 2 * played + 13;
}

// The global register marks the node. True when it holds the node's type.
bool MarkGlobalRegisterNode(TChessboard& node)
{
    TGlobalRegisterManager& manager = GlobalRegisterManager();
    // Two sources are asked in turn, the subregister only when the option is not 0.
    // SF_GLOBALREGISTER is written on each way out and cleared when both fail, so a flag from an
    // earlier visit can't survive.
    if (NodeOptions(node).MaxMemRatioForPrecalculatedData != 0) {
        if (TGlobalRegister* reg = GetGlobalSubregisterForNode(manager, node)) {
            node.stateFlags |= SF_GLOBALREGISTER;
            manager.StampAccess(reg, false);  // the one use the look-up took
            return true;
        }
    }
    if (manager.IsLoadedPlainInMemory(node)) {
        node.stateFlags |= SF_GLOBALREGISTER;
        return true;
    }
    node.stateFlags &= ~SF_GLOBALREGISTER;
    return false;
}

bool IsInScoreSet(const std::set<TTablebaseScoredMove>& set, const TMove& m)
{
    return set.count({m.from, m.to, m.Promotion(), 0}) != 0;
}

// ---- Seventh-rank pawn ----

// Safe for the pawn: two or more steps from the black king or covered by White, and no black
// piece can capture there.
bool IsSafeSeventhRankSquare(const TChessboard& node, int file, int rank)
{
    uint8_t found[2];
    // For a promotion on e8 a black king on g8 is two steps away and no cover is needed; with the
    // king on f8 White must attack e8.
    const bool covered = KingDistance(file, rank, node.blackKingFile, node.blackKingRank) >= 2 ||
        IsSquareAttackedByWhite(node, file, rank);
    return covered && !FindBlackPieceReaching(node, file, rank, found);
}

// The pin screen of a move of the pawn (on its square) with file step `dx` and rank step +1.
bool PassesPinScreen(const TChessboard& node, Square pawn, int dx)
{
    const int df = FileOf(pawn) - node.whiteKingFile;
    const int dr = RankOf(pawn) - node.whiteKingRank;
    // A pawn that shares no rank, file or diagonal with its king can't be pinned.
    if (df != 0 && dr != 0 && std::abs(df) != std::abs(dr))
        return true;
    // From a king on another file, the line through a pawn on the a- or h-file ends at the edge,
    // so nothing can stand behind the pawn.
    if ((FileOf(pawn) == 0 || FileOf(pawn) == 7) && node.whiteKingFile != FileOf(pawn))
        return true;
    // The move's step is (dx, 1) and the king-to-pawn vector (df, dr); they are parallel when dx *
    // dr equals df. King e5 and pawn g7 give 2 and 2, so the capture on h8 with dx = 1 stays on
    // the line.
    if (dx * dr == df)  // along the line from the king through the pawn
        return true;
    return !IsLineOpenToWhiteKing(node, FileOf(pawn), RankOf(pawn));
}

// A capture onto an unsafe square still passes when a second white pawn covers it and, with
// that pawn lifted too, at most one black man reaches the square.
bool PassesSupportedCapture(TChessboard& node, int file, int secondFile)
{
    if (secondFile < 0 || secondFile > 7 || !CanWhitePawnCaptureOn(node, file, kEighthRank))
        return false;
    // When the pawn on d7 takes on e8, `file` is 4 and `secondFile` 5, so the supporter must stand
    // on f7. The caller has lifted the d7 pawn, so that pawn can't meet the capture test above
    // itself.
    const Square second = MakeSquare(secondFile, kSeventhRank);
    if (node.squares[second] != WHITE_PAWN)
        return false;
    const ScopedEmptySquare lifted(node, second);
    uint8_t reaching[64];
    // The king counts in this list too. One black man may take on the square because the
    // supporting pawn can take back; with two, Black could take again.
    return CollectBlackPiecesAndKingReachingWithXRay(node, file, kEighthRank, reaching) <= 1;
}

bool DoesSeventhRankPawnPass(TChessboard& node, Square pawn)
{
    const int f = FileOf(pawn);
    if (IsWhiteInCheck(node)) {
        // In check the pawn passes only by taking the checker, which must be alone, on the eighth
        // rank and one file away. kDoubleCheck is tested first because it is not a square to read
        // a rank or file from.
        const uint8_t checker = node.whiteKingCheck;
        if (checker == kDoubleCheck || RankOf(checker) != kEighthRank || std::abs(FileOf(checker) - f) != 1)
            return false;
        {
            // The pawn is lifted so that lines through its square count in the safety test. The
            // inner block ends before the pin screen, which needs the pawn back in place.
            const ScopedEmptySquare lifted(node, pawn);
            if (!IsSafeSeventhRankSquare(node, FileOf(checker), kEighthRank))
                return false;
        }
        return PassesPinScreen(node, pawn, FileOf(checker) - f);
    }
    // The push.
    if (node.squares[MakeSquare(f, kEighthRank)] == 0) {
        bool safe;
        {
            const ScopedEmptySquare lifted(node, pawn);
            safe = IsSafeSeventhRankSquare(node, f, kEighthRank);
        }
        if (safe && PassesPinScreen(node, pawn, 0))
            return true;
    }
    // The captures, left then right.
    for (const int dx : {-1, 1}) {
        const int tf = f + dx;
        if (tf < 0 || tf > 7 || !IsBlackPiece(node.squares[MakeSquare(tf, kEighthRank)]))
            continue;
        bool safe, supported = false;
        {
            const ScopedEmptySquare lifted(node, pawn);
            safe = IsSafeSeventhRankSquare(node, tf, kEighthRank);
            // This stays inside the block because the supported-capture test counts on the pawn
            // being lifted. The file tf + dx may lie off the board, which that test rejects.
            if (!safe)
                supported = PassesSupportedCapture(node, tf, tf + dx);
        }
        if (supported)
            return true;  // no pin screen for this rule
        if (safe && PassesPinScreen(node, pawn, dx))
            return true;
    }
    return false;
}

// ---- Promotion race ----

// Black to move: every legal reply leaves White a safe promotion.
bool DoesEveryBlackReplyAllowPromotion(TChessboard& node)
{
    TMove replies[kMaxMoves];
    int count = 0;
    if (IsCheckCode(node.blackKingCheck)) {
        count = GenerateBlackCheckEvasions(node, replies);
    } else {
        // Each piece writes straight into the list while a piece's most moves still fit.
        for (Square s = 0; s < 64 && count <= kMaxMoves - kMostMovesOfOnePiece; ++s)
            if (IsBlackPiece(node.squares[s]))
                count += GenerateBlackPieceMoves(node, s, replies + count);
    }
    int legal = 0;
    for (int i = 0; i < count; ++i) {
        TChessboard& child = NextNodeSlot(node);
        const uint8_t made = MakeBlackMove(child, replies[i]);
        if (made == kMoveRefused)
            continue;
        // One reply is enough for a false answer, whether it is reported as kMoveRefuted or leaves
        // White no safe promotion. A refused move isn't a reply and isn't counted.
        if (made == kMoveRefuted || !CanWhitePromoteSafely(child))
            return false;
        ++legal;
    }
    // Without a legal reply the answer is false, so mate or stalemate doesn't pass as a won race.
    return legal > 0;
}

// White to move, a pawn on the sixth rank: true when it wins the race (the stage ends unmarked).
bool DoesSixthRankPawnWin(TChessboard& node, Square pawn)
{
    const int f = FileOf(pawn);
    uint8_t found[2];
    // First case: a pawn on e6 with the black king on d8 or f8. It wins without a move being tried
    // when White covers e7 and e8 with the pawn lifted, no black piece reaches either, and the
    // pawn isn't held on a line to its own king.
    if (node.blackKingRank == kEighthRank && std::abs(node.blackKingFile - f) == 1) {
        const ScopedEmptySquare lifted(node, pawn);
        if (IsSquareAttackedByWhite(node, f, kSeventhRank) && IsSquareAttackedByWhite(node, f, kEighthRank)) {
            const int df = f - node.whiteKingFile, dr = RankOf(pawn) - node.whiteKingRank;
            // A shared file isn't counted, since a pushed pawn stays on it. On the a- and h-files
            // a rank or diagonal from the king ends at the pawn.
            const bool onKingLine = f >= 1 && f <= 6 && (dr == 0 || std::abs(df) == std::abs(dr));
            if (!(onKingLine && IsLineOpenToWhiteKing(node, f, RankOf(pawn))) &&
                !FindBlackPieceReachingMarkPinned(node, f, kSeventhRank, found) &&
                !FindBlackPieceReachingMarkPinned(node, f, kEighthRank, found))
                return true;
        }
    }
    TMove tries[3];
    int n = 0;
    for (const int dx : {-1, 1, 0}) {
        const int tf = f + dx;
        // The eighth-rank square ahead of the arrival file must be empty, because the promotion is
        // then a plain push. A pawn on e6 can try d7, f7 and e7, one entry per step, so tries[3]
        // is large enough.
        if (tf < 0 || tf > 7 || node.squares[MakeSquare(tf, kEighthRank)] != 0)
            continue;
        const PieceCode target = node.squares[MakeSquare(tf, kSeventhRank)];
        if ((dx != 0 && IsBlackPiece(target)) || (dx == 0 && target == 0))
            tries[n++] = MakeMove(pawn, MakeSquare(tf, kSeventhRank));
    }
    for (int i = 0; i < n; ++i) {
        const Square to = tries[i].to;
        if (IsSquareAttackedByBlack(node, FileOf(to), RankOf(to)))
            continue;
        TChessboard& child = NextNodeSlot(node);
        if (MakeWhiteMove(child, tries[i]) == kMoveRefused)
            continue;
        // Black moves next, so the promotion square must be free of attack now and after Black's
        // next move, and Black must have no check that would gain time.
        if (!IsSquareAttackedByBlack(child, FileOf(to), kEighthRank) &&
            !CanBlackAttackSquareNextMove(child, FileOf(to), kEighthRank) && !BlackHasCheckingMoveFast(child))
            return true;
    }
    return false;
}

// The stage's answer: true sets the mark.
bool HasLostPromotionRace(TChessboard& node)
{
    const TChessboard* parent = node.parent;
    // The board before a move shows what stood on its target: c1 is the piece taken by the last
    // half-move, c2 the one taken before it, and 0 means a quiet move. The parent is read
    // unchecked because MarkPromotionRace turns the root away first.
    const PieceCode c1 = node.lastMove.to < 64 ? parent->squares[node.lastMove.to] : 0;
    const PieceCode c2 = parent->parent && parent->lastMove.to < 64 ? parent->parent->squares[parent->lastMove.to] : 0;
    if (c1 == 0 && c2 == 0)
        return false;
    // Material gate.
    const int pieces = MenOnBoard(node) - 2;
    // The kings are subtracted, so up to seven men pass freely. With eight to twelve, a piece of
    // kind KIND_BISHOP or above must just have been taken, each side may keep two officers at
    // most, and no queen or rook may be left.
    if (pieces > 5) {
        const bool officerTaken = (c1 & KIND_MASK) >= KIND_BISHOP || (c2 & KIND_MASK) >= KIND_BISHOP;
        const bool heavy = node.whiteQueenCount + node.whiteRookCount + node.blackQueenCount + node.blackRookCount;
        if (!officerTaken || pieces + 2 > 12 || WhiteOfficers(node) > 2 || BlackOfficers(node) > 2 || heavy)
            return false;
    }
    // A black king without a flight is never marked.
    if (!BlackKingHasFlight(node, node.blackKingFile, node.blackKingRank))
        return false;
    // Black to move.
    if (!node.IsWhiteToMove())
        return node.whitePawnCount == 0 || !DoesEveryBlackReplyAllowPromotion(node);
    // White to move.
    if (FindPassingSeventhRankPawn(node) != kNoSquare)
        return false;
    if (IsWhiteInCheck(node))
        return !HasUnstoppableWhitePawnOnSeventh(node);
    if (node.halfMovesLeft == 1)
        return true;
    // Squares rise rank by rank, so all sixth-rank pawns are tried before the loop can meet one on
    // the seventh. Such a pawn has already failed FindPassingSeventhRankPawn, so it ends the
    // search with the mark set.
    for (Square s = MakeSquare(0, 5); s < 64; ++s) {
        if (node.squares[s] != WHITE_PAWN)
            continue;
        if (RankOf(s) != 5)
            return true;
        if (DoesSixthRankPawnWin(node, s))
            return false;
    }
    return true;
}

// ---- Node features ----

bool IsSortIndicationNode(const TChessboard& node, int16_t depth)
{
    const TThreadAnalysisData* data = node.analysisData;
    if (!node.problem || !data || data->m_ucQuickerMateNesting != 0)
        return false;
    const TSortIndicationMap& map = node.problem->m_sortIndicationsRun;
    // The map is ordered by depth, so its last key is the deepest. With 4 as the last key, depth 4
    // answers true and depth 5 false.
    return !map.empty() && map.rbegin()->first >= depth;
}

// A king march that is already on.
void ContinueKingMarch(TChessboard& node, TOrderingContext& ctx)
{
    // Seeks the king's next step, or a move that clears its way: first a direct route, then each
    // trapped white figure in turn, and the first hit ends the search. The caller has checked
    // analysisData.
    TThreadAnalysisData& data = *node.analysisData;
    const int8_t keyField = static_cast<int8_t>(data.m_ucKeyFieldSquare);  // negative: none
    if ((node.heuristics & SH_KEYFIELD) && keyField >= 0 && keyField != node.BlackKingSquare())
        return;
    if (!(node.heuristics & SH_DONTLETFIGUREUNBLOCK) && !IsRoot(node))
        return;
    const TChessboard* parent = node.parent;
    if (parent && (parent->heuristics & SH_DONTLETFIGUREUNBLOCK) && parent->parent && parent->lastMove.to < 64) {
        const TChessboard& grand = *parent->parent;
        const Square to = parent->lastMove.to;
        // The parent's last move is White's. If it captured on a square in the grandparent's
        // blocked-figure list, a tracked figure is gone, so SF_KEYFIELDPIECE is dropped and no new
        // step is sought.
        if (grand.squares[to] != 0) {
            const int tracked = std::min<int>(data.m_ucTrackedFigureCount, 8);
            for (int i = 0; i < tracked; ++i) {
                if (grand.blockedFigures[i] == to) {
                    node.stateFlags &= ~SF_KEYFIELDPIECE;
                    return;
                }
            }
        }
    }
    ctx.m_ucKingRouteStep = FindWhiteKingRouteToBlackKing(node);
    if (ctx.m_ucKingRouteStep != kNoSquare)
        return;
    TSquareList trapped;
    trapped.count = ListTrappedWhiteFigures(node, trapped.squares);
    const Square king = node.WhiteKingSquare();
    for (int i = 0; i < trapped.count; ++i) {
        const Square h = trapped.squares[i];
        if (KingDistance(king, h) < 2 && DoesPieceAttackSquare(node, king, h)) {
            // The step recorded is the unattacked square s; the figure's own square h only serves
            // to test the route.
            const uint8_t s = FindUnattackedSquareInBox(node, king, h);
            if (s < 64 && DoesKingRouteStartOnSquare(node, h)) {
                ctx.m_ucKingRouteStep = s;
                return;
            }
        } else {
            TMove opening = {};
            if (FindMoveOpeningKingRoute(node, h, opening)) {
                ctx.m_KingMarchMove = MakeMove(opening.from, opening.to);
                return;
            }
        }
    }
}

// The conditions of the blocked-figure switch; `n` and `squares` take the blocked figures.
bool MaySwitchBlockedFiguresOn(TChessboard& node, uint8_t& n, uint8_t* squares)
{
    TThreadAnalysisData& data = *node.analysisData;
    constexpr uint32_t kBandOrGuard =
        SH_DONTLETKINGOUTOFBAND | SH_DONTLETKINGOUTOFBAND_TWO | SH_SAVEQUEENROOK | SH_ASSERTBLACKKINGSURROUNDED;
    if (!(node.heuristics & kBandOrGuard))
        return false;
    if (node.whiteQueenCount + node.whiteRookCount > 2)
        return false;
    if (node.blackQueenCount == 0 && BlackMaterial(node) <= WhiteMaterial(node))
        return false;
    // Rejecting the root here is also what allows *node.parent to be read further down.
    if (IsRoot(node) || IsWhiteInCheck(node))
        return false;
    // The ordering runs at its outermost level: the thread keeps no level byte of its own, so
    // the level is 0.
    if (data.m_ucOrderingNesting != 1 || data.m_ucQuickerMateNesting != 0 || data.m_bFfmCustom != 0)
        return false;
    const TChessboard* root = data.m_pRootNode;
    // The black king must have left its square of the root position, and another black piece must
    // guard the square it stands on now.
    if ((root && root->BlackKingSquare() == node.BlackKingSquare()) ||
        !IsSquareAttackedByBlackExceptKing(node, node.blackKingFile, node.blackKingRank))
        return false;
    // Either the black non-pawns next to the king have become more than in the parent, or the
    // white king already has a march.
    if (!(CountBlackNonPawnsNextToKing(node) > CountBlackNonPawnsNextToKing(*node.parent) ||
            CanWhiteKingMarchToBlackKing(node, 0)))
        return false;
    if (CountBlackKingFlightsAt(node, node.blackKingFile, node.blackKingRank) > 1 ||
        HasWhiteSafeCaptureWithThreat(node))
        return false;
    n = FindBlockedBlackFigures(node, squares, 1);
    if (n == 0)
        return false;
    // ContinueKingMarch compares no more than eight figures either. The list qualifies when its
    // first entry is a queen, or when two or more figures include a rook or queen.
    n = std::min<uint8_t>(n, 8);
    return node.squares[squares[0]] == BLACK_QUEEN || (n >= 2 && IsBlackRookOrQueenOnAny(node, n, squares));
}

void SwitchBlockedFiguresOn(TChessboard& node, TOrderingContext& ctx, uint8_t* blockedFigureSwitch)
{
    TThreadAnalysisData& data = *node.analysisData;
    uint8_t n = 0;
    uint8_t squares[64];
    std::memset(squares, kNoSquare, sizeof squares);
    if (!MaySwitchBlockedFiguresOn(node, n, squares))
        return;
    SetBlockedFigureList(node, n, squares);
    ctx.m_bKingWalk = true;
    data.m_bFigureUnblockActive = 1;
    bool keyFieldSet = false;
    // After a black king move, with no key field on, the king's new square becomes the key field
    // if the king attacks the most valuable tracked figure. keyFieldSet records this so that the
    // reversal below leaves an earlier key field alone.
    if (node.lastMove.to < 64 && node.squares[node.lastMove.to] == BLACK_KING && !(node.heuristics & SH_KEYFIELD)) {
        const uint8_t g = FindMostValuableTrackedBlackFigure(node);
        if (g < 64 && DoesPieceAttackSquare(node, node.BlackKingSquare(), g)) {
            node.heuristics |= SH_KEYFIELD;
            keyFieldSet = true;
            data.m_ucKeyFieldSquare = node.BlackKingSquare();
            if (node.whiteKnightCount == 0)
                RestrictBlockedFiguresToSquare(node, g);
            node.heuristicsKey = ComputeHeuristicsKey(node);
        }
    }
    if (CanWhiteKingMarchToBlackKing(node, 1)) {
        node.stateFlags |= SF_KEYFIELDPIECE;
        ctx.m_bKingMarch = true;
        CollectQueenCycleForbiddenSquares(node);
        ctx.m_ucKingRouteStep = FindWhiteKingRouteToBlackKing(node);
        if (node.problem && (!data.m_pParentSettings || data.m_bFirstSlot))
            node.problem->SetNoSchedulerFlag();
        if (blockedFigureSwitch)
            *blockedFigureSwitch = 1;
    } else if (CanForceWhiteKingMarch(node, 1)) {
        // Here the switch is taken back: the heuristics bits, the king walk, the thread's tracking
        // data and the node's list. The key is computed after them because it has to match the
        // final heuristics.
        node.heuristics &= ~SH_DONTLETFIGUREUNBLOCK;
        if (keyFieldSet)
            node.heuristics &= ~SH_KEYFIELD;
        ctx.m_bKingWalk = false;
        data.m_bFigureUnblockActive = 0;
        data.m_ucTrackedFigureCount = 0;
        std::memset(node.blockedFigures, kNoSquare, sizeof node.blockedFigures);
        std::memset(data.m_aucTrackedFigureSquares, kNoSquare, sizeof data.m_aucTrackedFigureSquares);
        node.heuristicsKey = ComputeHeuristicsKey(node);
    } else if (blockedFigureSwitch) {
        *blockedFigureSwitch = 1;
    }
}

int8_t LoneQueenClass(TChessboard& node)
{
    if (node.whiteQueenCount != 1 || node.whiteRookCount + node.whiteBishopCount + node.whiteKnightCount != 0)
        return 0;
    if (BlackOfficers(node) >= 2 || node.blackQueenCount + node.blackRookCount > 0) {
        // The thread keeps no pawn-race counters, so they all read 0 and the class stays 0.
        return 0;
    }
    const int near = CountBlackPiecesAroundKing(node);
    // False only for a king in a corner; on a4 the rank alone makes it true.
    const bool inner =
        (node.blackKingFile >= 1 && node.blackKingFile <= 6) || (node.blackKingRank >= 1 && node.blackKingRank <= 6);
    // Away from the edge two black neighbours are still allowed, on the edge outside a corner only
    // one. A king on e5 with two neighbours gives class 1 here, while on a4 the same two lead on
    // to the tests below.
    if ((near < 3 && node.BlackKingEdgeDistance() != 0) || (near < 2 && inner))
        return 1;
    if (KingDistance(node.WhiteKingSquare(), node.BlackKingSquare()) < 4 || CountWhitePawnsInKingBox(node) > 0)
        return 0;
    for (Square s = MakeSquare(0, kSeventhRank); s < 64; ++s)
        if (node.squares[s] == WHITE_PAWN)
            return 0;
    return 1;
}

bool IsQueenPawnPattern(TChessboard& node)
{
    if (IsWhiteInCheck(node) || node.whiteQueenCount != 1 || WhiteOfficers(node) != 1 || node.whitePawnCount != 0 ||
        !node.officerSquaresKept || node.blackBishopCount == 0)
        return false;
    const Square queen = node.whiteQueenSquare;
    const int file = node.blackKingFile;
    if ((file != 0 && file != 7) || queen >= 64 || FileOf(queen) != file || RankOf(queen) < node.blackKingRank ||
        KingDistance(node.WhiteKingSquare(), node.BlackKingSquare()) != 2)
        return false;
    int lastBishopRank = -1;
    // The walk goes from the queen down to the king, so the last bishop seen is the one nearest
    // the king. With the king on a3 and the queen on a6 it visits a5 and a4, and a bishop must
    // stand on a4. A queen directly above the king leaves -1, which fails below.
    for (int r = RankOf(queen) - 1; r > node.blackKingRank; --r) {
        const PieceCode c = node.squares[MakeSquare(file, r)];
        if (c == 0)
            continue;
        if (c != BLACK_BISHOP)
            return false;
        lastBishopRank = r;
    }
    if (lastBishopRank != node.blackKingRank + 1)
        return false;
    return AreMobileBlackPawnsCatchableByQueen(node);
}

// ---- Route test ----

uint8_t LiftedKingFlights(TChessboard& node)
{
    return CountBlackKingFlightsAt(node, node.blackKingFile, node.blackKingRank);
}

// One run of the route test.
OrderingPass RunRouteTest(TChessboard& node, TOrderingContext& ctx, uint8_t quickHint)
{
    // The first rule that fits decides, so the order of the tests is part of the result. The flags
    // are read once here, so a changed flag takes effect only in a new run.
    const uint32_t word = node.stateFlags;
    const bool race = (word & SF_LONGTASKMARGIN) != 0, loose = (word & SF_LOOSEBLACKKING) != 0;
    const int edge = node.BlackKingEdgeDistance();
    const int minors = node.whiteBishopCount + node.whiteKnightCount;
    const int heavy = node.whiteQueenCount + node.whiteRookCount;
    // A race with loose pawns, or no officers.
    if (race && loose && ctx.m_ucWhiteQueens == 0)
        return OrderingPass::Final;
    if (ctx.m_ucWhiteOfficers == 0 || (node.heuristics & SH_CAPTUREKNIGHT) || (word & SF_FEWBLACKNEIGHBOURS) ||
        (word & SF_SINGLEQUEENDROPPED))
        return OrderingPass::Final;
    // A small attack force against a king with room.
    if ((word & SF_SMALLATTACKFORCE) && node.whiteQueenCount == 0 && edge != 0 && node.whiteRookCount + minors <= 1 &&
        LiftedKingFlights(node) > 1)
        return OrderingPass::Final;
    // A race without heavy pieces.
    if (race && heavy == 0) {
        if (BlackOfficers(node) == 0 && !HasKingBandHeuristic(node, true))
            return OrderingPass::Final;
        if (edge != 0 && LiftedKingFlights(node) >= 3)
            return OrderingPass::Final;
    }
    // The lone-queen and flight classes.
    if (ctx.m_cLoneQueenClass > 0 || ctx.m_bLastOfficerWin || ctx.m_bFlightClassNegative || ctx.m_cFlightClass > 0)
        return OrderingPass::Final;
    if (quickHint && heavy < 2)
        return OrderingPass::Final;
    // A locked position with a single flight.
    ctx.m_ucLockedSingleFlight = IsLockedPositionWithSingleBlackFlight(node) ? 1 : 0;
    // The answer stays in ctx: 0 or 1 once a run has come this far, kNoLockedFlightAnswer when
    // none did.
    if (ctx.m_ucLockedSingleFlight != 0)
        return OrderingPass::Final;
    // By the heavy pieces.
    if (heavy >= 2)
        return OrderingPass::Preliminary;
    if (heavy == 0)
        return minors > 1 || LiftedKingFlights(node) < 3 ? OrderingPass::Preliminary : OrderingPass::Final;
    if (minors > 1)
        return OrderingPass::Preliminary;
    // From here on White has exactly one queen or rook and at most one minor piece.
    const int kings = KingDistance(node.WhiteKingSquare(), node.BlackKingSquare());
    const int neighbours = CountBlackPiecesAroundKing(node);
    const int pawnsInBox = CountWhitePawnsInKingBox(node);
    // A rook.
    if (node.whiteRookCount == 1) {
        if (pawnsInBox > 1)
            return OrderingPass::Preliminary;
        if (edge == 0)
            return kings <= 4 || pawnsInBox != 0 || neighbours > 1 ? OrderingPass::Preliminary : OrderingPass::Final;
        const int n = LiftedKingFlights(node);
        if (n >= 5)
            return OrderingPass::Final;
        // The neighbour limit rises with the flights: with two flights it takes more than two
        // black neighbours, with four more than four.
        if (n < 2 || neighbours > std::max(2, n) || kings <= 3)
            return OrderingPass::Preliminary;
        return OrderingPass::Final;
    }
    // A queen.
    const bool blackHeavy = node.blackQueenCount + node.blackRookCount > 0;
    // On the edge the final pass needs kings more than four steps apart, exactly one black minor
    // piece and no white bishop; off the edge more than three steps suffice and Black may have no
    // minor piece at all.
    if (edge == 0) {
        if (node.whiteBishopCount == 0 && node.whiteKnightCount <= 1 &&
            node.blackBishopCount + node.blackKnightCount == 1 && !blackHeavy && kings > 4 && pawnsInBox == 0 &&
            neighbours == 0)
            return OrderingPass::Final;
    } else if (kings > 3 && node.blackBishopCount + node.blackKnightCount <= 1 && !blackHeavy && pawnsInBox == 0 &&
        neighbours == 0) {
        return OrderingPass::Final;
    }
    // Queen and bishop.
    if (node.whiteBishopCount != 1 || (edge == 0 && kings < 4) || blackHeavy)
        return OrderingPass::Preliminary;
    const Square b = FindWhiteBishopSquare(node);
    if (b < 64 && !IsWhiteBishopTrapped(node, b) && CanBishopReachKingZone(node, b, node.BlackKingSquare()) &&
        HasBishopStepNearBlackKing(node, b))
        return OrderingPass::Preliminary;
    const Square q = node.whiteQueenCount ? node.whiteQueenSquare : kNoSquare;
    // A queen two steps from a king without neighbours lowers the limit to 1, so the preliminary
    // pass then needs a king with no flight; otherwise one flight is still allowed.
    const int m = q < 64 && KingDistance(q, node.BlackKingSquare()) == 2 && neighbours == 0 ? 1 : 2;
    return LiftedKingFlights(node) < m ? OrderingPass::Preliminary : OrderingPass::Final;
}

bool MayRetryRouteTest(const TChessboard& node)
{
    constexpr uint32_t kRaceAndLoose = SF_LONGTASKMARGIN | SF_LOOSEBLACKKING;
    // Both flags without a white queen meet the first rule of RunRouteTest, the one place where it
    // uses SF_LOOSEBLACKKING. A second run without that flag gets past the rule and can answer
    // differently.
    return node.parent && (node.lastMove.flags & kLastMoveMark08) &&
        (node.stateFlags & kRaceAndLoose) == kRaceAndLoose && node.whiteQueenCount + node.whiteRookCount == 0 &&
        node.lastMove.to < 64 && !IsSquareAttackedByWhite(node, FileOf(node.lastMove.to), RankOf(node.lastMove.to));
}

// ---- Preliminary set-up ----

uint8_t FindFirstBlackPawn(const TChessboard& node)
{
    // Squares rise rank by rank, so the first hit is the black pawn closest to promotion, on the
    // lowest file when several share that rank.
    for (Square s = 0; s < 64; ++s)
        if (IsBlackPawnCode(node.squares[s]))
            return s;
    return kNoSquare;
}

bool IsOnDiagonalThroughBlackKing(const TChessboard& node, Square s)
{
    const int df = FileOf(s) - node.blackKingFile, dr = RankOf(s) - node.blackKingRank;
    // df is tested because the king's own square would otherwise pass with 0 equal to 0.
    return df != 0 && std::abs(df) == std::abs(dr);
}

bool HasLegalCaptureInCheck(TChessboard& node, const TMove* moves, int count)
{
    for (int i = 0; i < count; ++i) {
        if (moves[i].from == moves[i].to || node.squares[moves[i].to] == 0)
            continue;
        // The copy keeps the caller's list unchanged whatever the call does with its argument.
        TMove m = moves[i];
        TChessboard& child = NextNodeSlot(node);
        if (MakeWhiteMove(child, m) != kMoveRefused)
            return true;
    }
    return false;
}

bool IsQuickEvaluationNode(const TChessboard& node, const TOrderingContext& ctx)
{
    const TThreadAnalysisData* data = node.analysisData;
    // With FfmType 5 or more, at least nine officers on the board and at least four queens or
    // rooks, the limit drops from 41 half-moves to 21. A sweeping rook overrides both with 15.
    const bool strong = (node.heuristics & SH_FINDFORCEDMATE) && data && data->FfmType >= 5 &&
        WhiteOfficers(node) + BlackOfficers(node) >= 9 &&
        node.whiteQueenCount + node.whiteRookCount + node.blackQueenCount + node.blackRookCount >= 4;
    const int limit = (node.heuristics & SH_SWEEPINGWHITEROOK) ? 15 : strong ? 21 : 41;
    // m_ucSeventhRankPawn must be set by now, so PreparePreliminaryPass may ask this only after
    // finding the pawn.
    if (node.halfMovesLeft > limit || ctx.m_ucSeventhRankPawn != kNoSquare)
        return false;
    if (node.whiteQueenCount > 0 && node.blackKingRank >= 6 &&
        KingDistance(node.WhiteKingSquare(), node.BlackKingSquare()) <= 2 &&
        HasWhitePawnOnSeventhNearBlackKingFile(node))
        return false;
    TSquareList list;
    list.count = 0;
    // One black piece that reaches the king box is enough for a quick evaluation; without one,
    // fewer than three white pieces may reach it.
    if (CollectBlackPiecesReachingKingBox(node, list) > 0)
        return true;
    list.count = 0;
    return CollectWhitePiecesReachingKingBox(node, list) < 3;
}

}  // namespace

// ---- Frame ----

uint8_t TOrderingContext::TablebaseScoreOf(const TMove& move) const
{
    for (int i = 0; i < m_ucTablebaseMoveCount; ++i)
        if (m_aTablebaseMoves[i].Equals(move))
            return m_aTablebaseMoves[i].score;
    return kNoTablebaseScore;
}

int CompareMoveKeysUnsigned(const void* first, const void* second)
{
    // A key byte of 200 sorts after 100 here; CompareMoveKeysSigned reads it as -56 and puts it
    // first, so the two can't be exchanged.
    return static_cast<int>(static_cast<const TMove*>(first)->score) -
        static_cast<int>(static_cast<const TMove*>(second)->score);
}

int CompareMoveKeysSigned(const void* first, const void* second)
{
    return static_cast<int>(static_cast<int8_t>(static_cast<const TMove*>(first)->score)) -
        static_cast<int>(static_cast<int8_t>(static_cast<const TMove*>(second)->score));
}

int LongestRunOfEqualKeys(const TMove* moves, int n)
{
    if (n < 2)
        return 1;
    int longest = 1, run = 1;
    for (int i = 1; i < n; ++i) {
        // Keys 5 5 7 7 7 2 give 3. Only neighbours are compared, so equal keys that stand apart
        // don't add up.
        run = moves[i].score == moves[i - 1].score ? run + 1 : 1;
        longest = std::max(longest, run);
    }
    return longest;
}

bool IsCheckingWhiteMove(TChessboard& node, const TMove& move)
{
    TMove m = move;
    TChessboard& child = NextNodeSlot(node);
    if (MakeWhiteMove(child, m) == kMoveRefused)
        return false;
    return IsCheckCode(child.blackKingCheck);
}

int CutWorstWhiteMoves(const TChessboard& node, int result)
{
    if (!(node.heuristics & SH_SKIPWORSTWHITEMOVES) || result < 25)
        return result;
    // A result of 40 becomes 32, while 30 would become 24 and is held at 25. Smaller results have
    // already returned, so the cut never raises a number.
    return std::max(25, result * 4 / 5);
}

// ---- Endgame data ----

TTablebaseWinsFilter FilterMovesByTablebaseWins(const TChessboard& node, TMove* moves, int count,
    const TTablebaseScoreMap& scores)
{
    std::set<TTablebaseScoredMove> wins, unknown, lost;
    const int left = node.halfMovesLeft;
    for (const auto& [score, set] : scores) {
        // With 9 half-moves left a score of 7 is a timely win, 11 comes too late and 0 is a draw.
        // The unknown-distance marker is asked before the last branch so that it can't be taken
        // for a slow win there.
        if (score > 0 && score <= left)
            wins.insert(set.begin(), set.end());
        else if (score == kTablebaseWinUnknownDistance)
            unknown.insert(set.begin(), set.end());
        else if (score == 0 || score > left)
            lost.insert(set.begin(), set.end());
    }
    int kept = 0;
    if (!wins.empty() || !unknown.empty()) {
        // Packing in place works because kept never runs ahead of i. A move the tablebase didn't
        // list is dropped here as well.
        for (int i = 0; i < count; ++i)
            if (IsInScoreSet(wins, moves[i]) || IsInScoreSet(unknown, moves[i]))
                moves[kept++] = moves[i];
        count = kept;
    } else if (!lost.empty()) {
        // With only draws and slow wins known, unlisted moves stay. If all moves are listed as
        // lost, the count becomes 0.
        for (int i = 0; i < count; ++i)
            if (!IsInScoreSet(lost, moves[i]))
                moves[kept++] = moves[i];
        count = kept;
    }
    int winCount = 0;
    for (int i = 0; i < count; ++i)
        winCount += IsInScoreSet(wins, moves[i]) ? 1 : 0;
    // Only a mixture needs regrouping. std::partition doesn't keep the order within either group.
    if (!wins.empty() && !unknown.empty())
        std::partition(moves, moves + count, [&](const TMove& m) { return IsInScoreSet(wins, m); });
    return {count, winCount};
}

bool RunEndgameDataStage(TChessboard& node, TOrderingContext& ctx, TMove* moves, int& mateProven)
{
    if (!EndgameDataStageApplies(node))
        return false;
    // The global register; a problem search that only prepares the heuristics does not look
    // its root up.
    const bool preparation =
        node.analysisData && node.analysisData->m_bSearchProblemsPass && node.halfMovesLeft == node.taskHalfMoves;
    // A node found in the register leaves the stage with its list unfiltered. During the
    // preparation SF_GLOBALREGISTER keeps whatever value it had.
    if (!preparation && MarkGlobalRegisterNode(node))
        return false;
    // The solve's run over every first move takes no saved answer for the root.
    if (IsRoot(node) && node.problem && node.problem->m_bRootTablebaseCutOff)
        return false;
    // The tablebase reply.
    QueryTablebaseForNode(node);
    const std::optional<TTablebaseReply> reply = FindSavedTablebaseReply(node);
    if (!reply)
        return false;
    TTablebaseScoreMap scores;
    if (!TablebaseMovesByScore(&*reply, scores, node))
        return false;
    // Keep the winning moves; each kept move keeps its key.
    ctx.m_nCount = FilterMovesByTablebase(node, moves, ctx.m_nCount, scores);
    // The copy is taken between the two filters: the second may drop and reorder moves, while the
    // context keeps the keys of all that the first one kept.
    ctx.m_ucTablebaseMoveCount = static_cast<uint8_t>(ctx.m_nCount);
    std::copy(moves, moves + ctx.m_nCount, ctx.m_aTablebaseMoves);
    ctx.m_bTablebaseScoresValid = true;
    // A timely mate ends the call.
    if (!HasTablebaseDistance(scores))
        return false;
    const TTablebaseWinsFilter filtered = FilterMovesByTablebaseWins(node, moves, ctx.m_nCount, scores);
    ctx.m_nCount = filtered.count;
    // The shortened list stays in force even without a timely win; only the claim of a mate is
    // withheld.
    if (filtered.wins <= 0)
        return false;
    mateProven = filtered.wins;
    platform::DebugOut("Tablebase proves the mate: " + std::to_string(filtered.wins) + " mating moves of " +
        std::to_string(filtered.count) + " kept, " + std::to_string(node.halfMovesLeft) + " half-moves left");
    return true;
}

// ---- Promotion race ----

uint8_t FindPassingSeventhRankPawn(TChessboard& node)
{
    for (Square s = MakeSquare(0, kSeventhRank); s < MakeSquare(0, kEighthRank); ++s)
        if (node.squares[s] == WHITE_PAWN && DoesSeventhRankPawnPass(node, s))
            return s;
    return kNoSquare;
}

void MarkPromotionRace(TChessboard& node)
{
    // The flag is only set here, never cleared, so a node that has it skips the work. The root is
    // left out because HasLostPromotionRace reads the parent's board.
    if ((node.stateFlags & SF_LONGTASKMARGIN) || IsRoot(node))
        return;
    if (HasLostPromotionRace(node))
        node.stateFlags |= SF_LONGTASKMARGIN;
}

// ---- Node features ----

bool IsBlackRookOrQueenOnAny(const TChessboard& node, int n, const uint8_t* squares)
{
    // Entries of 64 or more are skipped as no squares. The mask asks for both bits, 0x80 and 0x08,
    // of the piece code.
    for (int i = 0; i < n; ++i)
        if (squares[i] < 64 && (node.squares[squares[i]] & 0x88) == 0x88)
            return true;
    return false;
}

// The order of the steps matters: the sort-indication test needs the depth, a march already on is
// read before the blocked-figure switch can start one, and the classes come after the switch, on
// the heuristics it leaves.
bool ComputeNodeFeatures(TChessboard& node, TOrderingContext& ctx, uint8_t* blockedFigureSwitch)
{
    TThreadAnalysisData* data = node.analysisData;
    const bool root = IsRoot(node);
    // Key figure.
    if (node.heuristics & SH_KEYWHITEFIGURE) {
        uint8_t out[2];
        ctx.m_ucKeyFigureSquare = FindKeyWhiteFigureSquare(node, out)[0];
    }
    ctx.m_bKeySquareAttacked = ctx.m_ucKeyFigureSquare < 64 &&
        IsSquareAttackedByBlack(node, FileOf(ctx.m_ucKeyFigureSquare), RankOf(ctx.m_ucKeyFigureSquare));
    // Repetition flag, indication depth, sort indications, bias.
    ctx.m_bRepetitionFlag = ProblemRepetitionByte(node);
    ctx.m_shIndicationDepth = static_cast<int16_t>(MovesPlayed(node) + 1);
    ctx.m_bSortIndications = IsSortIndicationNode(node, ctx.m_shIndicationDepth);
    const bool quickerMate = data && data->m_ucQuickerMateNesting != 0;
    // Inside a nested quicker-mate search both sources are off, since IsSortIndicationNode answers
    // false there too.
    ctx.m_bBias = ((node.stateFlags & kFirstWordSignBit) && !quickerMate) || ctx.m_bSortIndications;
    ctx.m_bIndicationKey = false;
    // A king march already on.
    ctx.m_bKingMarch = (node.stateFlags & SF_KEYFIELDPIECE) != 0;
    if (ctx.m_bKingMarch && data)
        ContinueKingMarch(node, ctx);
    // Officers and queens.
    ctx.m_ucWhiteOfficers = WhiteOfficers(node);
    ctx.m_ucBlackOfficers = BlackOfficers(node);
    ctx.m_ucWhiteQueens = node.whiteQueenCount;
    constexpr uint32_t kRaceAndLoose = SF_LONGTASKMARGIN | SF_LOOSEBLACKKING;
    if (IsWhiteInCheck(node) && node.whiteQueenCount > 0 && (node.stateFlags & kRaceAndLoose) == kRaceAndLoose) {
        uint8_t mustTakeChecker = 0;
        // Only the context's count goes down; node.whiteQueenCount still describes the board. A
        // count of 0 lets the first rule of the route test choose the final pass.
        if (IsWhiteQueenLost(node, mustTakeChecker))
            --ctx.m_ucWhiteQueens;
    }
    // The dynamic blocked-figure switch.
    if (data && (node.stateFlags & SF_WHITEMARKEDLINE) && node.relaxationStage == 1 &&
        !(node.heuristics & SH_DONTLETFIGUREUNBLOCK) && data->m_bFigureUnblockDynamic)
        SwitchBlockedFiguresOn(node, ctx, blockedFigureSwitch);
    // Classes and patterns.
    ctx.m_cLoneQueenClass = LoneQueenClass(node);
    // Sign and size are split below: -1 sets the negative mark and leaves class 0, while 2 gives
    // class 2 without the mark.
    const int8_t flights = HasBlackKingEnoughFlights(node);
    ctx.m_bQueenPawnPattern = IsQueenPawnPattern(node);
    ctx.m_bLastOfficerWin = CanWhiteWinLastBlackOfficer(node);
    ctx.m_bFlightClassNegative = flights < 0;
    ctx.m_cFlightClass = flights < 0 ? 0 : flights;
    ctx.m_bRookPawnPattern = flights < 0 && IsRookAgainstSplitPawnsPosition(node);
    // SH_FINDFORCEDMATE skips the route test below the root, and at a root with many officers.
    return (node.heuristics & SH_FINDFORCEDMATE) && (!root || ctx.m_ucWhiteOfficers > 2);
}

// ---- Route test ----

OrderingPass ChooseOrderingPass(TChessboard& node, TOrderingContext& ctx, uint8_t quickHint)
{
    OrderingPass pass = RunRouteTest(node, ctx, quickHint);
    if (pass == OrderingPass::Final && MayRetryRouteTest(node)) {
        // The flag stays cleared on the node whatever the second run answers.
        node.stateFlags &= ~SF_LOOSEBLACKKING;
        pass = RunRouteTest(node, ctx, quickHint);
    }
    return pass;
}

// ---- Preliminary set-up ----

void PreparePreliminaryPass(TChessboard& node, TOrderingContext& ctx, TMove* moves)
{
    TThreadAnalysisData* data = node.analysisData;
    const TChessboard* parent = node.parent;
    const bool root = IsRoot(node);
    // The thread's preliminary-pass byte; pinned figures.
    if (data)
        data->m_bPreliminaryPass = 1;
    ctx.m_PinnedFigures.count = 0;
    ListPinnedWhiteFigures(node, ctx.m_PinnedFigures);
    // First black pawn, repetition, black recapture.
    ctx.m_ucFirstBlackPawnSquare = FindFirstBlackPawn(node);
    ctx.m_ucFirstBlackPawnRank = ctx.m_ucFirstBlackPawnSquare < 64 ? RankOf(ctx.m_ucFirstBlackPawnSquare) : 8;
    ctx.m_bPassRepetitionFlag = ProblemRepetitionByte(node);
    ctx.m_bBlackRecapture =
        parent && (parent->lastMove.flags & kLastMoveMark40) && parent->lastMove.to == node.lastMove.to;
    // The seventh-rank pawn.
    ctx.m_ucSeventhRankPawn = FindPassingSeventhRankPawn(node);
    // Hand-over and safe check.
    if (data) {
        // Stored before the safe-check test, which is given only the node. The thread holds a
        // pointer to the caller's array and no copy, so the array must outlive its use there.
        data->m_ucHandedMoveCount = static_cast<uint8_t>(ctx.m_nCount);
        data->m_pHandedMoves = moves;
    }
    ctx.m_bSafeCheck = HasWhiteSafeCheckAmongHandedMoves(node);
    // Undefended arrival.
    const Square last = node.lastMove.to;
    // White's previous move carried the forcing mark, and the black piece that answered it,
    // neither king nor pawn, stands where no black man covers it.
    ctx.m_bUndefendedArrival = parent && !root && (parent->lastMove.flags & kForcingMoveMark) && last < 64 &&
        node.squares[last] != BLACK_KING && !IsBlackPawnCode(node.squares[last]) &&
        !IsSquareAttackedByBlack(node, FileOf(last), RankOf(last));
    // Lone bishop and king-box reach.
    ctx.m_bLoneBishop = node.whitePawnCount == 0 && node.whiteBishopCount == 1 && node.whiteKnightCount == 0 &&
        node.whiteQueenCount == 0 && node.whiteRookCount == 0;
    ctx.m_ucKingBoxAttackSum = SumWhiteReachAroundBlackKing(node);
    // Long diagonal.
    ctx.m_ucLongDiagonalTarget = kNoSquare;
    if ((node.heuristics & SH_DONTLEAVEMAINDIAGONAL) && data && data->m_ucDiagonalPieceSquare != kNoSquare) {
        const uint8_t target = TraceSquareFromRoot(node, data->m_ucDiagonalPieceSquare);
        if (target < 64 && IsOnDiagonalThroughBlackKing(node, target)) {
            ctx.m_ucLongDiagonalTarget = target;
            ctx.m_ucLongDiagonalEmpty = CountEmptySquaresOnKingwardLine(node, target);
        }
    }
    // Rook switch.
    const TChessboard* grand = parent ? parent->parent : nullptr;
    // Holds when Black has just undone its previous move, for example king g8 to h8 and then back
    // to g8.
    ctx.m_usRookSwitch =
        grand && grand->parent && grand->lastMove.from == node.lastMove.to && grand->lastMove.to == node.lastMove.from
        ? FindWhiteRookSwitch(node)
        : 0;
    // Sweeping rook. CanWhiteRookCheckOnKingFile is asked here too by the first design, but
    // its answer is not used and it changes nothing, so it is left out.
    if (node.heuristics & SH_SWEEPINGWHITEROOK) {
        ctx.m_cSweepingRookPawnValue = FindPawnWinForSweepingRook(node);
        ctx.m_bBlackOfficerWin = CanWhiteWinBlackOfficer(node);
    }
    // Capture in check, king approach, reply squares.
    ctx.m_bWhiteInCheckCapture = IsWhiteInCheck(node) && HasLegalCaptureInCheck(node, moves, ctx.m_nCount);
    ctx.m_ucKingApproachDistance = kNoSquare;
    if ((node.heuristics & SH_AREKINGSNEAR) && (node.heuristics & SH_ONECOLORPLAYPOSSIBLE)) {
        uint8_t route[2];
        ctx.m_ucKingApproachDistance = FindWhiteKingApproachRoute(node, route)[1];
    }
    ctx.m_ReplySquares.count = 0;
    // Corner net.
    ctx.m_bCornerNet = IsTwoRooksVsMinorPieceNet(node);
    if (ctx.m_bCornerNet) {
        node.stateFlags |= SF_ROOKCORNERNET;
        uint8_t rookRecord = kNoSquare;
        // rookRecord passes from the rank search to the file search, so keep the two calls in this
        // order.
        ctx.m_ucCornerRank = FindRookDropRankBesideBlackKing(node, rookRecord);
        ctx.m_ucCornerFile = FindRookDropFileBesideBlackKing(node, rookRecord);
        const bool edgeRank = ctx.m_ucCornerRank == 0 || ctx.m_ucCornerRank == 7;
        const bool edgeFile = ctx.m_ucCornerFile == 0 || ctx.m_ucCornerFile == 7;
        // Both lines must be board edges: rank 7 with file 0 keeps the net, rank 7 with file 3
        // drops it. SF_ROOKCORNERNET follows the pattern test alone and stays set in both cases.
        if (!edgeRank || !edgeFile)
            ctx.m_bCornerNet = false;
        else
            ctx.m_ucCornerFactor = CountMinorPieceReachOfLines(node, ctx.m_ucCornerFile, ctx.m_ucCornerRank);
    } else {
        node.stateFlags &= ~SF_ROOKCORNERNET;
    }
    // Sums and counts.
    ctx.m_bRemembered = false;
    const int edge = node.BlackKingEdgeDistance();
    const bool corner =
        (node.blackKingFile == 0 || node.blackKingFile == 7) && (node.blackKingRank == 0 || node.blackKingRank == 7);
    // A king on the edge adds 4 and one in a corner 5, because both terms apply there.
    ctx.m_nKingBoxSum = SumWhiteAttackersAroundBlackKing(node) + CountBlackPiecesAroundKing(node) +
        (edge == 0 ? 4 : 0) + (corner ? 1 : 0);
    ctx.m_ucLiftedKingFlights = LiftedKingFlights(node);
    // A queen counts 9 and a rook 5, while minor pieces and pawns enter as plain counts, so two
    // queens give 18. The entries must keep the order given at m_aucWeightedMaterial.
    const uint8_t material[10] = {static_cast<uint8_t>(9 * node.whiteQueenCount),
        static_cast<uint8_t>(5 * node.whiteRookCount), node.whiteKnightCount, node.whiteBishopCount,
        node.whitePawnCount, static_cast<uint8_t>(9 * node.blackQueenCount),
        static_cast<uint8_t>(5 * node.blackRookCount), node.blackKnightCount, node.blackBishopCount,
        node.blackPawnCount};
    std::memcpy(ctx.m_aucWeightedMaterial, material, sizeof material);
    ctx.m_shPressureScore = ScoreWhitePressureOnBlackKing(node);
    // Quick evaluation.
    ctx.m_bQuickEvaluation = IsQuickEvaluationNode(node, ctx);
}

// ---- The passes ----

int RunFinalPass(TChessboard& node, TOrderingContext& ctx, TMove* moves)
{
    // The facts of the node, once, then every move made and scored again.
    TFinalPassFacts facts;
    // The lone-queen class is 0 or 1 and ComputeNodeFeatures has replaced a negative flight class
    // by 0, so the casts change no value.
    const auto loneQueenClass = static_cast<uint8_t>(ctx.m_cLoneQueenClass);
    const auto flightClass = static_cast<uint8_t>(ctx.m_cFlightClass);
    SetUpKingPawnPromotionFacts(node, loneQueenClass, facts);
    // The capture-knight facts are added only when the ending set-up answers true; the threat
    // facts follow in either case.
    if (SetUpEndingAndKingWalkFacts(node, flightClass, facts))
        SetUpCaptureKnightFacts(node, facts);
    SetUpThreatFacts(node, flightClass, facts);
    // Run the final pass.
    return RunFinalPassLoop(node, ctx, facts, moves);
}
