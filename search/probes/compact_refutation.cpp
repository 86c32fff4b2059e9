#include "search/probes/compact_refutation.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstdlib>

#include "board/attacks.h"
#include "board/king_escape.h"
#include "board/king_flights.h"
#include "board/make_move.h"
#include "board/reach.h"
#include "board/repetition.h"
#include "board/setup.h"
#include "board/side_moves.h"
#include "ffm/ffm_candidates.h"
#include "globreg/global_register.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/ordering/white_move_ordering.h"
#include "heuristics/position/filter_tests.h"
#include "heuristics/position/last_moved_piece.h"
#include "heuristics/replies/black_reply_lists.h"
#include "heuristics/verdicts/move_verdicts.h"
#include "platform/register_spin_lock.h"
#include "problems/chess_problem.h"
#include "registers/aggregated_temporary_register.h"
#include "registers/register_item.h"
#include "registers/register_probes.h"
#include "search/probes/bounded_forced_mate.h"
#include "search/position_count.h"
#include "search/probes/mate_in_one.h"
#include "search/search_control.h"
#include "threads/thread_analysis_data.h"

namespace {

using TRegister = TAggregatedTemporaryChessboardRegister;

// No cycle found yet: the highest half-move count a line can have.
constexpr uint16_t kNoCycle = kMaxHalfMoves;
// The run of paired moves IsRepeatedInLine asks of the FindForcedMate candidates.
constexpr int kCandidateRepetitionPairs = 8;
// ProbeTemporaryRegisterByPlies' answer for a doubtful entry (no mate under the heuristics).
constexpr uint8_t kPlyProbeDoubtful = 255;
// CountBlackKingEscapes' mode for a king in check.
constexpr int8_t kEscapesInCheck = -2;
// Room for the reach searches' square lists.
constexpr int kReachRoom = 64;

int Sign(int v) { return (v > 0) - (v < 0); }

// A budget never reaches past the node's half-moves left.
uint16_t CutBudget(uint16_t budget, uint16_t halfMovesLeft)
{
    return std::min<uint16_t>(budget, static_cast<uint16_t>(halfMovesLeft - 1));
}

int WhiteOfficers(const TChessboard& b)
{
    return b.whiteQueenCount + b.whiteRookCount + b.whiteBishopCount + b.whiteKnightCount;
}

int BlackOfficers(const TChessboard& b)
{
    return b.blackQueenCount + b.blackRookCount + b.blackBishopCount + b.blackKnightCount;
}

bool BlackPieceReaches(const TChessboard& board, Square square)
{
    uint8_t out[kReachRoom];
    return FindBlackPieceReaching(board, FileOf(square), RankOf(square), out);
}

bool WhiteCovers(const TChessboard& board, Square square)
{
    return IsSquareAttackedByWhite(board, FileOf(square), RankOf(square));
}

// The first black pawn from a1 upward; kNoSquare when there is none.
Square FirstBlackPawn(const TChessboard& board)
{
    for (int s = 0; s < 64; ++s)
        if (IsBlackPawnCode(board.squares[s]))
            return static_cast<Square>(s);
    return kNoSquare;
}

bool WhitePawnOnLastTwoRanks(const TChessboard& b)
{
    for (int s = 48; s < 64; ++s)
        if (b.squares[s] == WHITE_PAWN)
            return true;
    return false;
}

// On the black king's file when that is the a- or h-file, or on its rank when that is the first
// or last rank.
bool OnEdgeLineOfBlackKing(const TChessboard& b, Square s)
{
    const int kf = b.blackKingFile, kr = b.blackKingRank;
    return (FileOf(s) == kf && (kf == 0 || kf == 7)) || (RankOf(s) == kr && (kr == 0 || kr == 7));
}

bool OnDiagonalThrough(Square s, Square king)
{
    return std::abs(FileOf(s) - FileOf(king)) == std::abs(RankOf(s) - RankOf(king));
}

// The squares strictly between a and c on one line are empty.
bool EmptyBetween(const TChessboard& b, Square a, Square c)
{
    const int df = Sign(FileOf(c) - FileOf(a)), dr = Sign(RankOf(c) - RankOf(a));
    int f = FileOf(a) + df, r = RankOf(a) + dr;
    while (f != FileOf(c) || r != RankOf(c)) {
        if (b.squares[MakeSquare(f, r)] != 0)
            return false;
        f += df;
        r += dr;
    }
    return true;
}

// The node's problem temporary register may take an entry for it.
bool MayInsert(const TChessboard& node) { return node.problem && MayStoreInOwnTable(node); }

void InsertIntoSubregisterGuarded(TChessboard& node, uint16_t halfMoves, bool noMate)
{
    if (MayInsert(node))
        node.problem->m_regTemporary.InsertIntoSubregisterEx(halfMoves, node.squares, node.heuristics,
            node.heuristicsKey, noMate);
}

// A mate needing at least `b` half-moves stands in the sub-register of the node's heuristics
// (and nothing says there is no mate within `a`).
bool SubregisterHoldsMate(const TRegister& reg, const TChessboard& node, uint16_t a, uint16_t b)
{
    TRegisterReadGuard guard(reg.RegisterLock());
    const auto& subregisters = reg.Subregisters();
    const auto it = subregisters.find(TRegister::SubproblemKey(node.heuristics, node.heuristicsKey));
    return it != subregisters.end() &&
        it->second->LookupMateEntryBounded(a, b, node.squares, PositionHash(node.squares)) == kRegisterMate;
}

// Step 1 of the White node: the answer of the global register of the node's position type, or
// kCompactNoRegisterAnswer.
uint8_t AskGlobalRegister(TChessboard& node)
{
    if (!(node.stateFlags & SF_GLOBALREGISTER) || node.problem->m_bDefenceAnalysis ||
        !AreCastlingAndEnPassantImpossible(node))
        return kCompactNoRegisterAnswer;
    TGlobalRegisterManager& manager = GlobalRegisterManager();
    TGlobalRegister* reg = GetGlobalSubregisterForNode(manager, node);
    if (!reg)
        return kCompactNoRegisterAnswer;
    const TGlobalRegisterUse use(manager, reg);
    return CompactAnswerFromGlobalRegister(*reg, node);
}

// Step 2 of the White node: the answer of the problem's temporary register, or
// kCompactNoRegisterAnswer.
uint8_t AskTemporaryRegister(TChessboard& node, uint16_t budget)
{
    const TThreadAnalysisData& data = *node.analysisData;
    const uint16_t h = node.halfMovesLeft;
    const bool extraMoves = data.m_ucQuickerMateNesting != 0 && data.m_ashQuickerMateBounds[1] > 0;
    if (!(h >= 3 || extraMoves) || !MayUseOwnTable(node))
        return kCompactNoRegisterAnswer;
    TRegister& reg = node.problem->m_regTemporary;
    const int8_t r = reg.Lookup(h, node.squares, node.heuristics, node.heuristicsKey);
    if (r == TRegister::kMate)
        return kCompactNotRefuted;
    if (r == TRegister::kNoMate || r == TRegister::kDoubtful)
        return kCompactRefutedPartly;
    if (!SubregisterHoldsMate(reg, node, h, static_cast<uint16_t>(budget + 1)))
        return kCompactNoRegisterAnswer;
    // A mate found while the band could still be left is no proof while the band is strict.
    const bool bandLoose = (node.heuristics & SH_DONTLETKINGOUTOFBAND) && !data.m_bKingBandStrict &&
        (node.stateFlags & SF_BLACKKINGEDGEDISTANCE);
    return bandLoose ? kCompactNoRegisterAnswer : kCompactNotRefuted;
}

// Step 6.5 of the White node under SH_KEYWHITEFIGURE: a move of the key figure on `key` keeps the
// line it shares with the black king, or leaves it with a battery behind. Records the figure's
// square for the reply lists when the move passes.
bool KeepsKeyFigureLine(TChessboard& node, const TMove& move, Square key, TThreadAnalysisData& data)
{
    if (key != kNoSquare && move.from == key) {
        const int df = node.blackKingFile - FileOf(key), dr = node.blackKingRank - RankOf(key);
        const bool onLine = data.m_bKeyFigureIsRook ? (df == 0 || dr == 0) : std::abs(df) == std::abs(dr);
        if (onLine) {
            const int sx = Sign(df), sy = Sign(dr);
            const int mf = Sign(FileOf(move.to) - FileOf(move.from)), mr = Sign(RankOf(move.to) - RankOf(move.from));
            const bool keeps = (sx != 0 || mf == 0) && (sy != 0 || mr == 0) && sx * mr == sy * mf;
            if (!keeps && !HasWhiteBatteryOnKingLine(node, -sx, -sy))
                return false;
        }
    }
    data.m_ucKeyFigureReplySquare = move.from == key ? move.to : key;
    return true;
}

// A refutation that rests on a repetition: code 3 when the repeated position lies above the
// node (its half-moves left passed up in entry h + 1), else settled here as code 1.
uint8_t RepetitionAbove(TThreadAnalysisData& data, uint16_t h)
{
    const uint16_t earlier = data.m_ausPlyValue[h];
    if (earlier > h) {
        data.m_ausPlyValue[h + 1] = earlier;
        return kCompactStopOrCycle;
    }
    return kCompactRefutedPartly;
}

// White's move before Black's last one (the move into the node's parent) took a black queen.
bool PreviousWhiteMoveTookQueen(const TChessboard& node)
{
    const TChessboard* parent = node.parent;
    return parent && parent->parent && parent->parent->squares[parent->lastMove.to] == BLACK_QUEEN;
}

// Filter 1, the rook part: the move is refused.
bool SweepingRookRefuses(TChessboard& node, TChessboard& child, bool probe)
{
    const Square from = child.lastMove.from, to = child.lastMove.to;
    if (node.squares[from] != WHITE_ROOK || RankOf(to) == 0)
        return false;
    if (probe && !OnEdgeLineOfBlackKing(child, from))
        return false;
    if (RankOf(from) != 0 && !OnEdgeLineOfBlackKing(child, from) && OnEdgeLineOfBlackKing(child, to))
        return false;
    if (IsCheckCode(child.blackKingCheck) || FindPinnedBlackPieceAlongRank(child, to))
        return false;
    const PieceCode captured = node.squares[to];
    const Square pawn = FirstBlackPawn(child);
    if (captured == 0 && pawn != kNoSquare && RankOf(pawn) <= RankOf(to)) {
        // Along the black king's rank a rook may still sweep when it keeps its material and
        // threatens mate.
        const bool excused = RankOf(to) == child.blackKingRank && !DoesLastMoveLoseMaterial(child) && probe &&
            (child.blackKingCheck == to || PassAndTestMateInOne(child));
        if (!excused)
            return true;
    }
    if (BlackPieceReaches(child, to))
        return true;
    if (KingDistance(to, child.BlackKingSquare()) == 1 && !WhiteCovers(child, to))
        return true;
    if (IsBlackPawnCode(captured) && pawn != kNoSquare && RankOf(pawn) <= 1) {
        TChessboard passed = child;
        passed.parent = &child;
        if (!MakeBlackNullMove(passed) || !IsMateInOne(passed))
            return true;
    }
    return false;
}

// Filter 1, the switch-off part: a rook sweep is over once an officer falls and the black king
// can still run.
void SwitchOffSweepingRook(TChessboard& node, TChessboard& child)
{
    const Square to = child.lastMove.to;
    const PieceCode captured = node.squares[to];
    if (!IsBlackOfficer(captured))
        return;
    const TThreadAnalysisData& data = *node.analysisData;
    const bool rankOk = RankOf(to) != 0 ||
        (node.parent && (to != node.lastMove.to || (!data.m_bInBlackReplyBuilder && node.lastMove.Promotion() == 0)));
    if (rankOk && BlackKingHasFlight(child, child.blackKingFile, child.blackKingRank) &&
        (KingDistance(to, child.BlackKingSquare()) > 1 || WhiteCovers(child, to)) && !BlackPieceReaches(child, to))
        child.heuristics &= ~SH_SWEEPINGWHITEROOK;
}

// Filter 2's limit of black king escapes before the move's own additions.
int SurroundLimit(const TChessboard& child, bool inCheck)
{
    const int wq = child.whiteQueenCount;
    const bool wider = wq > 1 || (child.stateFlags & SF_BAREBLACKKING) ||
        (child.whiteRookCount > 0 && child.BlackKingEdgeDistance() == 0 && (wq > 0 || WhitePawnOnLastTwoRanks(child)));
    int limit = inCheck ? 3 : 2;
    if (!inCheck && (child.heuristics & SH_SAVEQUEENROOK) && WhiteOfficers(child) == 1)
        limit = 3;
    if (wider) {
        ++limit;
        if (wq > 2 && WhiteOfficers(child) < 5)
            ++limit;
    }
    return limit;
}

// A White rook can close the black king's rank or file on a square Black does not attack.
bool RookClosesKingLine(const TChessboard& child)
{
    Square rooks[16];
    int n = 0;
    if (child.officerSquaresKept) {
        for (int r = 0; r < child.whiteRookCount && r < 2; ++r)
            rooks[n++] = child.whiteRookSquares[r];
    } else {
        for (int s = 0; s < 64 && n < 16; ++s)
            if (child.squares[s] == WHITE_ROOK)
                rooks[n++] = static_cast<Square>(s);
    }
    const Square king = child.BlackKingSquare();
    for (int r = 0; r < n; ++r) {
        const Square rook = rooks[r];
        const Square meets[2] = {MakeSquare(FileOf(rook), child.blackKingRank),
            MakeSquare(child.blackKingFile, RankOf(rook))};
        for (const Square s : meets)
            if (s != king && !IsWhitePiece(child.squares[s]) && EmptyBetween(child, rook, s) &&
                EmptyBetween(child, s, king) && !IsSquareAttackedByBlack(child, FileOf(s), RankOf(s)))
                return true;
    }
    return false;
}

// Filter 2, SH_ASSERTBLACKKINGSURROUNDED: the move is refused.
bool SurroundRefuses(TChessboard& node, TChessboard& child)
{
    const uint8_t check = child.blackKingCheck;
    if (check == kDoubleCheck)
        return false;
    const bool inCheck = IsCheckCode(check);
    const Square to = child.lastMove.to;
    const PieceCode captured = node.squares[to];
    const int wq = child.whiteQueenCount, wr = child.whiteRookCount;
    const uint8_t edge = child.BlackKingEdgeDistance();
    int limit = SurroundLimit(child, inCheck);
    limit += (child.lastMove.Promotion() == KIND_QUEEN) + IsBlackOfficer(captured);
    if (child.stateFlags & SF_LONGTASKMARGIN) {
        const int near = KingDistance(child.WhiteKingSquare(), child.BlackKingSquare()) <= 3 ? 1 : 0;
        const auto n = static_cast<uint8_t>(limit);
        if (wq + wr > 0 && WhiteOfficers(child) + near >= 3)
            return BlackKingHasMoreInnerFlightsThan(child, n);
        return BlackKingHasMoreFlightsThan(child, n);
    }
    const bool queenTaken = wq > 0 && child.blackQueenCount == 0 &&
        (captured == BLACK_QUEEN || (IsCheckCode(node.whiteKingCheck) && PreviousWhiteMoveTookQueen(node)));
    if (inCheck) {
        if (CountBlackKingEscapes(child, static_cast<uint8_t>(limit), kEscapesInCheck) <= limit || queenTaken)
            return false;
        if (child.squares[check] != WHITE_QUEEN)
            return true;
        const bool promotedQueenCheck = check == to && RankOf(child.lastMove.from) == 7 && node.parent &&
            node.parent->lastMove.Promotion() == KIND_QUEEN;
        return !promotedQueenCheck && WhiteOfficers(child) + (edge == 0) < 4;
    }
    if (BlackOfficers(child) == 0 && WhiteOfficers(child) >= 3) {
        ++limit;
        if (IsBlackPawnCode(captured))
            ++limit;
    }
    const int heavy = wq + (wr > 0);
    const int8_t promote = heavy >= 2 || (heavy == 1 && CanWhitePawnPromoteOnUnguardedSquare(child)) ? 1 : 0;
    const int escapes = CountBlackKingEscapes(child, static_cast<uint8_t>(limit), promote);
    if (escapes <= limit || queenTaken)
        return false;
    if (limit < 3 && escapes - limit <= 1 && wr > 0 && edge == 1 && RookClosesKingLine(child) &&
        !BlackKingHasCentreFlight(child))
        return false;
    TChessboard lifted = node;
    lifted.squares[node.BlackKingSquare()] = 0;
    if (escapes < CountBlackKingFlights(lifted))
        return false;
    return !(wq > 0 && edge <= 1 && HasHangingPieceNextToBlackKing(child) &&
        CountBlackKingEscapesEdgeHalf(child, static_cast<uint8_t>(limit), promote) <= limit);
}

// Filter 4 under the strict promoted-move rule: the move is refused.
bool FiguresRefuse(const TChessboard& node, const TChessboard& child, const TThreadAnalysisData& data)
{
    const uint32_t set = child.heuristics;
    if (set & SH_DONTLETFIGUREUNBLOCK) {
        for (int k = 0; k < data.m_ucTrackedFigureCount && k < 8; ++k)
            if (child.blockedFigures[k] != kNoSquare && child.blockedFigures[k] != data.m_aucTrackedFigureSquares[k])
                return true;
    }
    if (!(child.stateFlags & SF_BLACKPROMOTIONS) || !node.parent)
        return false;
    const TMove& black = node.lastMove;
    const PieceCode before = node.parent->squares[black.from];
    const bool takesIt = child.lastMove.to == black.to;
    if ((set & SH_DONTLETPROMOTEDQUEENMOVE) && node.squares[black.to] == BLACK_QUEEN && before == BLACK_QUEEN &&
        (!node.problem->m_bPromotedQueen || CameFromBlackPawnUnlessAfterQueenCapture(node, black.to)) && !takesIt)
        return true;
    const uint8_t kind = before & KIND_MASK;
    return (set & SH_DONTLETPROMOTEDFIGUREMOVE) && before != 0 && kind != KIND_KING && kind != KIND_PAWN &&
        CameFromBlackPawnUnlessAfterQueenCapture(node, black.to) && !takesIt;
}

}  // namespace

uint8_t CompactAnswerFromGlobalRegister(const TGlobalRegister& reg, const TChessboard& node)
{
    const uint16_t v = reg.IsMateByIndex(node);
    if (v == kUnknownMate)
        return kCompactNoRegisterAnswer;
    if (v == 0 || static_cast<int16_t>(v) > static_cast<int16_t>(node.halfMovesLeft))
        return kCompactRefuted;
    return kCompactNotRefuted;
}

bool ApplyWhiteMoveFilters(TChessboard& node, TChessboard& child)
{
    TThreadAnalysisData& data = *node.analysisData;
    const uint32_t set = child.heuristics;
    // 1. Sweeping white rook.
    if ((set & SH_SWEEPINGWHITEROOK) && (BlackOfficers(child) > 0 || WhiteOfficers(child) == 0)) {
        if (SweepingRookRefuses(node, child, data.m_ucQuickerMateNesting != 0))
            return false;
        SwitchOffSweepingRook(node, child);
    }
    // 2. Black king surrounded.
    if ((set & SH_ASSERTBLACKKINGSURROUNDED) && !((set & SH_FINDFORCEDMATE) && data.m_bFfmCustom) &&
        SurroundRefuses(node, child))
        return false;
    // 3. Main diagonal while the band is strict.
    const uint32_t band = SH_DONTLEAVEMAINDIAGONAL | SH_DONTLETKINGOUTOFBAND;
    if ((set & band) == band && data.m_bKingBandStrict) {
        const Square from = child.lastMove.from, to = child.lastMove.to, king = child.BlackKingSquare();
        if (node.squares[from] == WHITE_BISHOP && OnDiagonalThrough(from, king) && !OnDiagonalThrough(to, king))
            return false;
    }
    // 4. Tracked and promoted figures, after a marked Black move.
    if (!(node.lastMove.flags & MOVE_WHITE_MARK))
        return true;
    if (data.m_bPromotedStrict && FiguresRefuse(node, child, data))
        return false;
    if ((child.heuristics & SH_DONTLOSEANYFIGURES) && node.parent &&
        IsWhiteOfficer(node.parent->squares[node.lastMove.to]))
        child.stateFlags |= SF_OFFICERLOST;
    return true;
}

uint8_t AnalyzeWhiteToMoveCompact(TChessboard& node, uint16_t budget)
{
    assert(node.problem && node.analysisData && node.IsWhiteToMove());
    TThreadAnalysisData& data = *node.analysisData;
    TChessProblem& problem = *node.problem;
    const uint16_t h = node.halfMovesLeft;
    if (h == 0)
        return kCompactNotRefuted;
    const uint16_t a = CutBudget(budget, h);
    CountAnalysedPosition(node);

    // 1 and 2. The registers.
    if (const uint8_t answer = AskGlobalRegister(node); answer != kCompactNoRegisterAnswer)
        return answer;
    if (const uint8_t answer = AskTemporaryRegister(node, a); answer != kCompactNoRegisterAnswer)
        return answer;

    // 3. White's moves: the FindForcedMate candidates leave moves out from the start.
    TMove moves[kMaxSideMoves];
    int count;
    bool pruned = false;
    if ((node.heuristics & SH_FINDFORCEDMATE) && a + 2 >= data.FfmType && !data.m_bFfmPreliminaryPass) {
        count = FfmCandidateDispatch(node, moves, IsRepeatedInLine(node, kCandidateRepetitionPairs));
        pruned = true;
    } else {
        count = GenerateAllWhiteMoves(node, moves);
    }
    if (count > kMaxMoves) {
        count = kMaxMoves;
        pruned = true;
    }

    // 4. Cycle level and key figure.
    uint16_t best = kNoCycle;
    bool cycle = false;
    Square key = kNoSquare;
    if (node.heuristics & SH_KEYWHITEFIGURE) {
        uint8_t found[2];
        FindKeyWhiteFigureSquare(node, found);
        key = found[0];
    }
    if (static_cast<int8_t>(data.m_ucKeyWhiteFigureSquare) >= 0)
        data.m_ucKeyFigureReplySquare = key;

    // 5.
    if (count == 0)
        return kCompactRefuted;

    // 6. The moves.
    TSearchControl& control = problem.m_ctl;
    const int16_t self = data.m_shThreadNumber;
    bool legal = false;
    for (int i = 0; i < count; ++i) {
        for (uint8_t state; (state = control.State()) != CS_RUN && control.IsFor(self);) {
            if (state >= CS_REQUEST)
                return kCompactStopOrCycle;
            control.WaitWhilePaused(self, kPausePollGeneric);
        }
        TChessboard& child = ProbeChildSlot(node);
        if (MakeWhiteMove(child, moves[i]) == kMoveRefused)
            continue;
        legal = true;
        uint16_t earlier = 0;
        if (RepeatsEarlierPosition(child, earlier)) {
            // Without safe mode the repetition simply refutes the move.
            if (problem.m_bQuickModeOff) {
                cycle = true;
                best = std::min(best, earlier);
            }
            continue;
        }
        if (!ApplyWhiteMoveFilters(node, child) ||
            ((node.heuristics & SH_KEYWHITEFIGURE) && !KeepsKeyFigureLine(node, moves[i], key, data))) {
            pruned = true;
            continue;
        }
        const uint8_t c = AnalyzeBlackRepliesCompact(child, a > 0 ? static_cast<uint16_t>(a - 1) : 0);
        if (c == kCompactNotRefuted) {
            InsertIntoSubregisterGuarded(node, static_cast<uint16_t>(a + 1), false);
            return kCompactNotRefuted;
        }
        if (c == kCompactRefutedPartly) {
            pruned = true;
        } else if (c == kCompactStopOrCycle) {
            cycle = true;
            best = std::min(best, data.m_ausPlyValue[h]);
        }
    }

    // 7.
    if (!legal)
        return kCompactRefuted;
    if (cycle && best > h && best != kNoCycle) {
        data.m_ausPlyValue[h + 1] = best;
        return kCompactStopOrCycle;
    }
    InsertIntoSubregisterGuarded(node, h, true);
    return cycle || pruned ? kCompactRefutedPartly : kCompactRefuted;
}

uint8_t AnalyzeBlackRepliesCompact(TChessboard& node, uint16_t budget)
{
    assert(node.problem && node.analysisData && !node.IsWhiteToMove());
    TThreadAnalysisData& data = *node.analysisData;
    TChessProblem& problem = *node.problem;
    const uint16_t h = node.halfMovesLeft;
    if (h == 0)
        return kCompactNotRefuted;
    const uint16_t a = CutBudget(budget, h);
    CountAnalysedPosition(node);

    // 1. A held thread waits here; a cancelled or stopped one answers no refutation.
    if (!WaitWhileHeld(&problem, data))
        return kCompactNotRefuted;

    // 2. Replies, with a pass in one-colour play.
    TMove replies[kMaxSideMoves];
    int count = GenerateAllBlackMoves(node, replies);
    const bool inCheck = IsCheckCode(node.blackKingCheck);
    if ((node.heuristics & SH_ONECOLORPLAYPOSSIBLE) && (node.colourMode & CM_ONECOLOUR_MASK) && !inCheck &&
        count < kMaxSideMoves)
        replies[count++] = MakeMove(0, 0);
    count = std::min(count, kMaxMoves);

    // 3. The verified reply list.
    if (a >= 2) {
        const int n = BuildBlackReplyListVerified(node, count, replies);
        if (n == kNodeUndecided || n == kNodeRefutedByHeuristics)
            return kCompactRefutedPartly;
        if (IsRepetitionAnswer(n))
            return RepetitionAbove(data, h);
        count = n;
    }

    // 4. Mate or stalemate.
    if (count == 0)
        return inCheck ? kCompactNotRefuted : kCompactRefuted;

    // 5. The replies.
    const TControlReader reader{data.m_shThreadNumber, h, &data.m_ucStopState, kPausePollGeneric};
    bool legal = false;
    for (int i = 0; i < count; ++i) {
        switch (problem.m_ctl.CheckMoveLoop(reader, replies, count, i)) {
        case TControlCheck::Go: break;
        case TControlCheck::Reordered:
            data.m_aucPlyMoveCount[h].store(static_cast<uint8_t>(count), std::memory_order_relaxed);
            data.m_apPlyMoves[h].store(replies, std::memory_order_relaxed);
            break;
        default: return kCompactStopOrCycle;
        }
        TChessboard& child = ProbeChildSlot(node);
        const uint8_t made = MakeBlackMove(child, replies[i]);
        if (made == kMoveRefused)
            continue;
        if (made == kMoveRefuted)
            return kCompactRefuted;
        legal = true;
        if (IsMateInOne(child))
            continue;
        if (a <= 1) {
            // The last Black ply: only a proof refutes, anything else is passed over.
            uint16_t earlier = 0;
            if (RepeatsEarlierPosition(child, earlier)) {
                data.m_ausPlyValue[h + 1] = earlier;
                return kCompactStopOrCycle;
            }
            const int8_t verdict = GetMoveHeuristicVerdict(child, nullptr);
            if (verdict > 0)
                return static_cast<uint8_t>(verdict);
            continue;
        }
        const auto below = static_cast<uint16_t>(a - 1);
        const uint8_t known = ProbeTemporaryRegisterByPlies(child, below);
        if (known == kPlyProbeMate)
            continue;
        if (known == kPlyProbeNoMate || known == kPlyProbeDoubtful) {
            InsertIntoSubregisterGuarded(child, child.halfMovesLeft, true);
            return kCompactRefutedPartly;
        }
        const uint8_t c = AnalyzeWhiteToMoveCompact(child, below);
        if (c == kCompactNotRefuted)
            continue;
        if (c == kCompactStopOrCycle)
            return RepetitionAbove(data, h);
        InsertIntoSubregisterGuarded(child, child.halfMovesLeft, true);
        return c;
    }

    // 6.
    return legal || inCheck ? kCompactNotRefuted : kCompactRefuted;
}
