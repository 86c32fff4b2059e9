#include "search/probes/queen_check_probe.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>

#include "board/heuristics_key.h"
#include "board/king_flights.h"
#include "board/make_move.h"
#include "board/reach.h"
#include "board/side_moves.h"
#include "heuristics/position/filter_tests.h"
#include "heuristics/position/king_zone_counts.h"
#include "heuristics/position/last_moved_piece.h"
#include "heuristics/replies/black_reply_lists.h"
#include "problems/chess_problem.h"
#include "registers/aggregated_temporary_register.h"
#include "registers/register_probes.h"
#include "search/probes/bounded_forced_mate.h"
#include "search/probes/mate_in_one.h"
#include "threads/thread_analysis_data.h"

namespace {

using TRegister = TAggregatedTemporaryChessboardRegister;

// Tasks of at most this many half-moves keep the heuristic without a probe.
constexpr uint16_t kShortTask = 16;
// The probe's depth: with at most kFewMen men on the board the longer one.
constexpr uint16_t kProbeDepth = 13;
constexpr uint16_t kProbeDepthFewMen = 15;
constexpr int kFewMen = 6;
// Slots of the probe register: the smaller one for problems of fewer than kLongRootTask
// half-moves.
constexpr uint32_t kProbeSlots = 0x4000;
constexpr uint32_t kProbeSlotsLongTask = 0x80000;
constexpr uint16_t kLongRootTask = 15;
// A Black node with fewer replies, or fewer half-moves, does without the reply-list builder.
constexpr int kListedReplies = 3;
constexpr uint16_t kListedHalfMoves = 4;
// Steps back through earlier queen checks that the corner pattern asks for.
constexpr int kCornerCheckSteps = 3;

// From `from` a line piece checks the king on `king`: one line, nothing between on the board.
bool ChecksAlongLine(const TChessboard& b, Square from, Square king)
{
    if (from == king || !IsSameLine(from, king))
        return false;
    const int df = Sign(FileOf(king) - FileOf(from)), dr = Sign(RankOf(king) - RankOf(from));
    for (int f = FileOf(from) + df, r = RankOf(from) + dr; MakeSquare(f, r) != king; f += df, r += dr)
        if (b.squares[MakeSquare(f, r)] != 0)
            return false;
    return true;
}

// The assessment's crowd test: the black king's box of radius two holds black officers enough that
// only a white queen standing close keeps the heuristic doubtful.
bool NeedsCloseWhiteQueen(const TChessboard& root)
{
    int queens = 0, officers = 0;
    for (int f = root.blackKingFile - 2; f <= root.blackKingFile + 2; ++f)
        for (int r = root.blackKingRank - 2; r <= root.blackKingRank + 2; ++r) {
            const PieceCode code = IsOnBoard(f, r) ? root.squares[MakeSquare(f, r)] : 0;
            queens += code == BLACK_QUEEN;
            officers += IsBlackOfficer(code);
        }
    return queens > 0 ? officers > 1 : officers > 0;
}

bool WhiteQueenStandsClose(const TChessboard& root)
{
    const Square king = root.BlackKingSquare();
    if (root.officerSquaresKept)
        return root.whiteQueenCount > 0 && root.whiteQueenSquare < 64 && KingDistance(root.whiteQueenSquare, king) <= 2;
    for (int s = 0; s < 64; ++s)
        if (root.squares[s] == WHITE_QUEEN && KingDistance(static_cast<Square>(s), king) == 1)
            return true;
    return false;
}

// Rule (c): in the corner pattern the queen must have been checking from the same squares for
// three moves.
bool CornerPatternChecksRepeat(TChessboard& made)
{
    if (!IsCornerQueenPawnPattern(made))
        return true;
    if (!IsCheckCode(made.whiteKingCheck))
        return false;
    const TChessboard* k = &made;
    for (int step = 0; step < kCornerCheckSteps; ++step) {
        const TChessboard* up = AncestorOf(*k, 2);
        if (made.squares[k->lastMove.to] != BLACK_QUEEN || !up || !up->parent)
            return false;
        if (up->whiteKingCheck != k->lastMove.from && up->whiteKingCheck != kDoubleCheck)
            return false;
        k = up;
    }
    return true;
}

// The second-queen-check rule on a reply made on a copy: the reply may be passed over.
bool MayPassOverSecondQueenCheck(TChessboard& made, const TMove& reply)
{
    const Square to = reply.to;
    // (a) With queens to spare or the kings close, White must have been in check four
    // half-moves up as well.
    if (made.whiteQueenCount >= 2 || KingDistance(made.WhiteKingSquare(), made.BlackKingSquare()) <= 2) {
        const TChessboard* four = AncestorOf(made, 4);
        if (!four || !IsCheckCode(four->whiteKingCheck) || !four->parent)
            return false;
    }
    // (b) On the edge the queen must have come from further away.
    const bool edge = FileOf(to) == 0 || FileOf(to) == 7 || RankOf(to) == 0 || RankOf(to) == 7;
    if (edge && KingDistance(reply.from, to) <= 1)
        return false;
    // (c)
    if (!CornerPatternChecksRepeat(made))
        return false;
    uint8_t reach[64];
    return !CanWhiteCaptureLastMovedPiece(made) &&
        (made.whiteQueenCount < 2 || !FindWhitePieceReaching(made, FileOf(to), RankOf(to), reach));
}

// Black's previous move was a check by the black queen.
bool FollowsQueenCheck(const TChessboard& node)
{
    const TChessboard* p = node.parent;
    return p && p->parent && IsCheckCode(p->whiteKingCheck) && p->squares[p->lastMove.to] == BLACK_QUEEN;
}

bool ProbeWhiteNode(TChessboard& node)
{
    const TThreadAnalysisData& data = *node.analysisData;
    const uint16_t h = node.halfMovesLeft;
    const bool extraMoves = data.m_ucQuickerMateNesting != 0 && data.m_ashQuickerMateBounds[1] > 0;
    if ((h > 2 || extraMoves) && MayUseOwnTable(node)) {
        const int8_t r = node.problem->m_regTemporary.Lookup(h, node.squares, node.heuristics, node.heuristicsKey);
        if (r == TRegister::kMate)
            return true;
        if (r == TRegister::kNoMate || r == TRegister::kDoubtful)
            return false;
    }
    TMove moves[kMaxSideMoves];
    const int count = std::min(GenerateAllWhiteMoves(node, moves), kMaxMoves);
    for (int i = 0; i < count; ++i) {
        TChessboard& child = ProbeChildSlot(node);
        if (MakeWhiteMove(child, moves[i]) == kMoveRefused || !ProbeMateWithQueenCheckRule(child))
            continue;
        const int extra = data.m_bQuickerMateCap ? 2 * data.m_ashQuickerMateBounds[1] : 0;
        StoreInOwnTable(node, static_cast<uint16_t>(h + extra), true);
        return true;
    }
    if (MayStoreInOwnTable(node))
        node.problem->m_regTemporary.InsertIntoSubregister(h, node.squares, node.heuristics, node.heuristicsKey);
    return false;
}

// The reply made on `child` is answered by a White mate: from the register, or by the shortest
// of the searches with 1, 3, 5 ... half-moves left.
enum class TReplyAnswer : uint8_t { Answered, NotAnswered, LineFails };

TReplyAnswer AnswerReply(TChessboard& node, TChessboard& child)
{
    const TThreadAnalysisData& data = *node.analysisData;
    const uint16_t left = child.halfMovesLeft;
    const bool extraMoves = data.m_ucQuickerMateNesting != 0 && data.m_ashQuickerMateBounds[1] > 0;
    if (node.halfMovesLeft > 2 && (left > 2 || extraMoves) && MayUseOwnTable(child)) {
        const int8_t r =
            child.problem->m_regTemporary.Lookup(left, child.squares, child.heuristics, child.heuristicsKey);
        if (r == TRegister::kMate)
            return TReplyAnswer::Answered;
        if (r == TRegister::kNoMate || r == TRegister::kDoubtful)
            return TReplyAnswer::LineFails;
    }
    const TChessboard made = child;
    for (uint16_t depth = 1; depth <= left; depth += 2) {
        child = made;
        child.halfMovesLeft = depth;
        const bool mate = ProbeMateWithQueenCheckRule(child);
        child = made;
        if (mate)
            return TReplyAnswer::Answered;
    }
    return TReplyAnswer::NotAnswered;
}

bool ProbeBlackNode(TChessboard& node)
{
    const uint16_t h = node.halfMovesLeft;
    TMove replies[kMaxSideMoves];
    int count = std::min(GenerateAllBlackMoves(node, replies), kMaxMoves);
    bool listed = false;
    if (count >= kListedReplies && h >= kListedHalfMoves) {
        count = BuildBlackReplyListVerified(node, count, replies);
        if (count < 0)
            return false;
        listed = true;
    }
    if (count == 0)
        return true;
    const bool queenChecked = FollowsQueenCheck(node);
    const Square whiteKing = node.WhiteKingSquare();
    for (int i = 0; i < count; ++i) {
        TMove& reply = replies[i];
        if (queenChecked && node.squares[reply.from] == BLACK_QUEEN && ChecksAlongLine(node, reply.to, whiteKing)) {
            TChessboard& made = ProbeChildSlot(node);
            TMove tried = reply;
            const uint8_t result = MakeBlackMove(made, tried, false);
            if (result == kMoveRefuted || (result == kMoveMade && MayPassOverSecondQueenCheck(made, reply)))
                continue;
        }
        TChessboard& child = ProbeChildSlot(node);
        const uint8_t result = MakeBlackMove(child, reply, listed);
        if (result == kMoveRefuted)
            return false;
        if (result == kMoveRefused)
            continue;
        const TReplyAnswer answer = AnswerReply(node, child);
        if (answer != TReplyAnswer::Answered)
            return false;
    }
    return true;
}

// Puts the problem's register, the thread's root node and its band strictness back on every way
// out of the probe, and empties the probe register.
class TProbeScope {
public:
    TProbeScope(TChessProblem& problem, TThreadAnalysisData& data, TRegister& probe)
        : m_rProblem(problem), m_rData(data), m_rProbe(probe), m_pRoot(data.m_pRootNode),
          m_bStrict(data.m_bKingBandStrict)
    {
        m_rProblem.m_regTemporary.Swap(m_rProbe);
    }
    ~TProbeScope()
    {
        m_rData.m_pRootNode = m_pRoot;
        m_rData.m_bKingBandStrict = m_bStrict;
        m_rProblem.m_regTemporary.Swap(m_rProbe);
        m_rProbe.Clear(0, true);
    }
    TProbeScope(const TProbeScope&) = delete;
    TProbeScope& operator=(const TProbeScope&) = delete;

private:
    TChessProblem& m_rProblem;
    TThreadAnalysisData& m_rData;
    TRegister& m_rProbe;
    TChessboard* m_pRoot;
    uint8_t m_bStrict;
};

bool RunProbe(TChessboard& root)
{
    TChessProblem& problem = *root.problem;
    TThreadAnalysisData& data = *root.analysisData;
    // Only the probe register is sized: the problem's own register is swapped out untouched.
    TRegister probe;
    probe.m_pOwner = &problem;
    probe.SetCapacity(problem.m_regTemporary.GetCapacity());
    probe.SetHashTableSize(problem.m_shPlies < kLongRootTask ? kProbeSlots : kProbeSlotsLongTask, true);
    const uint16_t depth = CountOccupiedSquares(root) <= kFewMen ? kProbeDepthFewMen : kProbeDepth;
    TProbeScope scope(problem, data, probe);
    TChessboard& node = data.ChildSlot(static_cast<uint16_t>(depth + 1));
    node = root;
    node.parent = nullptr;
    node.halfMovesLeft = depth;
    node.taskHalfMoves = depth;
    node.heuristics = kQueenCheckProbeSet;
    data.m_bKingBandStrict = 1;
    data.m_pRootNode = &node;
    node.heuristicsKey = ComputeHeuristicsKey(node);
    return ProbeMateWithQueenCheckRule(node);
}

}  // namespace

bool ProbeMateWithQueenCheckRule(TChessboard& node)
{
    assert(node.problem && node.analysisData);
    const uint16_t h = node.halfMovesLeft;
    if (h == 0)
        return false;
    if (h == 1)
        return IsMateInOne(node);
    return node.IsWhiteToMove() ? ProbeWhiteNode(node) : ProbeBlackNode(node);
}

uint8_t AssessBlackQueenChecks(TChessboard& root)
{
    constexpr uint8_t kDrop = 0, kKeep = 1;
    // Material.
    if (root.blackQueenCount == 0)
        return kDrop;
    if (BlackOfficers(root) >= 2 && WhiteMaterial(root) > 2 * (BlackMaterial(root) - 9))
        return kDrop;
    // Short tasks keep the move.
    if (root.halfMovesLeft <= kShortTask)
        return kKeep;
    // The black king's flights, the king lifted.
    TChessboard lifted = root;
    lifted.squares[root.BlackKingSquare()] = 0;
    const uint8_t flights = CountBlackKingFlights(lifted);
    if (flights >= 2)
        return kKeep;
    const Square queen = FirstSquareOf(root, BLACK_QUEEN);
    if (flights == 1 && (queen == kNoSquare || !IsSameLine(queen, root.WhiteKingSquare())))
        return kKeep;
    // The king zone.
    if (CountWhitePiecesWithinTwoOfBlackKing(root) == 0)
        return kKeep;
    if (NeedsCloseWhiteQueen(root) && !WhiteQueenStandsClose(root))
        return kKeep;
    // White analysis keeps the move.
    if (root.problem->m_bWhiteAnalysis)
        return kKeep;
    // Run the probe.
    return RunProbe(root) ? kDrop : kKeep;
}
