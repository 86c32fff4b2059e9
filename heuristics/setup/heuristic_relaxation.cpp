#include "heuristics/setup/heuristic_relaxation.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <thread>

#include "board/check_analyses.h"
#include "board/heuristics_key.h"
#include "board/king_flights.h"
#include "board/mobile_pieces.h"
#include "board/pawn_race.h"
#include "board/reach.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/ordering/white_pawn_tests.h"
#include "heuristics/position/black_king_surroundings.h"
#include "heuristics/position/black_mobility.h"
#include "heuristics/position/blocked_black_figures.h"
#include "heuristics/position/king_zone_counts.h"
#include "heuristics/setup/ffm_choice_terms.h"
#include "heuristics/setup/ffm_parameter_choice.h"
#include "heuristics/setup/material_tests.h"
#include "heuristics/setup/relaxation_tests.h"
#include "heuristics/setup/setup_tests.h"
#include "platform/clock.h"
#include "platform/gui_log.h"
#include "problems/chess_problem.h"
#include "problems/heuristic_names.h"
#include "problems/program_options.h"
#include "threads/thread_analysis_data.h"

namespace {

// Taken around the writing of a pass stamp: a counter raised by each taker, which only the
// taker that raised it to 1 holds.
std::atomic<uint16_t> PassStampLock{0};
// Serialises the lines of the relaxation log.
std::mutex RelaxationLogLock;

constexpr int kTriesBeforeYield = 100;

bool SystemLocalTime(std::tm& local)
{
    const std::time_t now = std::time(nullptr);
    return localtime_r(&now, &local) != nullptr;
}

std::atomic<TLocalTimeSource> g_localTime{nullptr};

void TakePassStampLock()
{
    for (int failed = 0;;) {
        if (PassStampLock.fetch_add(1, std::memory_order_acquire) == 0)
            return;
        PassStampLock.fetch_sub(1, std::memory_order_relaxed);
        if (++failed % kTriesBeforeYield == 0)
            std::this_thread::yield();
    }
}

void ReleasePassStampLock() { PassStampLock.fetch_sub(1, std::memory_order_release); }

// Writes the closing line when the call ends, also by an exception.
class TClosingLogLine {
public:
    explicit TClosingLogLine(const TChessboard& node) : m_rNode(node) {}
    ~TClosingLogLine()
    {
        // A line that cannot be built is lost like a line that cannot be written.
        try {
            LogRelaxationStep(m_rNode, false);
        } catch (...) {
        }
    }
    TClosingLogLine(const TClosingLogLine&) = delete;
    TClosingLogLine& operator=(const TClosingLogLine&) = delete;

private:
    const TChessboard& m_rNode;
};

// Squares next to the black king: 8 in the middle of the board, 5 on an edge, 3 in a corner.
int SquaresNextToBlackKing(const TChessboard& node)
{
    const bool fileEdge = node.blackKingFile == 0 || node.blackKingFile == 7;
    const bool rankEdge = node.blackKingRank == 0 || node.blackKingRank == 7;
    return fileEdge && rankEdge ? 3 : fileEdge || rankEdge ? 5 : 8;
}

class TRelaxation {
public:
    explicit TRelaxation(TChessboard& node) : m_rNode(node), m_rData(*node.analysisData) {}

    int8_t Run();

private:
    bool Has(uint32_t bit) const { return (m_rNode.heuristics & bit) != 0; }
    void Remove(uint32_t bit) { m_rNode.heuristics &= ~bit; }
    void Add(uint32_t bit) { m_rNode.heuristics |= bit; }
    // Every step ends here: the key follows the set and its parameters.
    int8_t Answer(int8_t answer)
    {
        m_rNode.heuristicsKey = ComputeHeuristicsKey(m_rNode);
        return answer;
    }
    int8_t AnswerS() { return Answer(m_rNode.heuristics != 0 ? 1 : 0); }
    int WhiteOfficers() const { return ::WhiteOfficers(m_rNode); }
    bool BlackKingInCorner() const { return IsBlackKingInCorner(m_rNode); }

    int8_t PendingSwap(bool& answered);
    int8_t FindForcedMateStep();
    bool TimeDependentStepAccepted(uint8_t pass);
    int8_t DropFindForcedMate();
    bool BandAlmostStrictWanted();
    int8_t FreedFigures();
    void ArmSwapIfBandAndBlockedList(uint32_t before);
    bool LoseNoFiguresKept();
    int8_t RemoveBand();
    void AddBandTwo();
    int8_t BlockedFigureList(bool& toLastSteps);
    int8_t LastSteps();

    TChessboard& m_rNode;
    TThreadAnalysisData& m_rData;
};

// The key-figure swap armed where SH_KEYWHITEFIGURE goes.
int8_t TRelaxation::PendingSwap(bool& answered)
{
    answered = false;
    if (!m_rData.m_bRelaxationDone)
        return 0;
    if (Has(SH_DONTLETFIGUREUNBLOCK)) {
        Remove(SH_DONTLETFIGUREUNBLOCK);
        Add(SH_KEYWHITEFIGURE);
        answered = true;
        return Answer(1);
    }
    Remove(SH_KEYWHITEFIGURE);
    Add(SH_DONTLETFIGUREUNBLOCK);
    m_rData.m_bRelaxationDone = 0;
    m_rNode.heuristicsKey = ComputeHeuristicsKey(m_rNode);
    return 0;
}

bool TRelaxation::TimeDependentStepAccepted(uint8_t pass)
{
    // A pass number beyond the stamps has no entry: the passes are no longer quick.
    TChessProblem* problem = m_rNode.problem;
    if (pass > kLastStampedPass || problem == nullptr)
        return false;
    // Other threads read and write the stamps without a lock; the lock only keeps two writers
    // apart, and a second writer that passed the test writes a later tick.
    std::atomic_ref<uint64_t> stamp(problem->m_arrEventTicks[pass]);
    if (stamp.load(std::memory_order_relaxed) < problem->m_ullRunTick) {
        TakePassStampLock();
        stamp.store(problem->m_runClock.Now(), std::memory_order_relaxed);
        ReleasePassStampLock();
    }
    // A stamp before the reference tick wraps to a huge difference and is refused.
    const uint64_t el = stamp.load(std::memory_order_relaxed) - problem->m_ullRelaxBaseTick;
    // Log a time near the limit.
    if (el >= kTimeDependentLogFromMs && el <= kTimeDependentLogToMs) {
        const std::string line = "Time dependent relaxation near the limit: calcTime=" + std::to_string(el) +
            " msec.; limit=" + std::to_string(kTimeDependentLimitMs) + " msec. " +
            (el < kTimeDependentLimitMs ? "(additional relaxation accepted)" : "(additional relaxation refused)");
        WriteGuiLog(line.c_str());
    }
    // Within the limit, for the lower types.
    const uint8_t type = m_rData.FfmType;
    return el < kTimeDependentLimitMs && type < 6 && !(type == 2 && m_rNode.whiteQueenCount > 0);
}

// Drop the forced mate.
int8_t TRelaxation::DropFindForcedMate()
{
    if (m_rData.m_bFfmCustom) {
        // FindForcedMate stays, now with the set-up's own widening count.
        m_rData.m_bFfmCustom = 0;
        m_rData.FfmType = m_rData.m_ucFfmBaseType;
    } else {
        Remove(SH_FINDFORCEDMATE);
    }
    return AnswerS();
}

// SH_FINDFORCEDMATE is in the set.
int8_t TRelaxation::FindForcedMateStep()
{
    TThreadAnalysisData& data = m_rData;
    // End the preliminary pass.
    if (data.m_bFfmPreliminaryPass) {
        data.m_bFfmPreliminaryPass = 0;
        m_rNode.heuristics = data.m_uiHeuristicsBeforePass;
        return AnswerS();
    }
    // Raise the type within the limit.
    const int limit = data.m_bFfmCustom ? data.m_ucFfmCustomRelaxCount : data.m_ucFfmRelaxCount;
    if (data.FfmType - data.m_ucFfmBaseType < limit) {
        ++data.FfmType;
        if (data.FfmType == 4 && IsLoneQueenWithoutPromotion(m_rNode))
            data.FfmType = 5;
        return AnswerS();
    }
    // Skip to type six.
    if (data.FfmType == 5 && m_rNode.whiteQueenCount == 0 &&
        (((m_rNode.stateFlags & SF_MANYPIECES) && m_rNode.blackQueenCount > 0) || m_rNode.taskHalfMoves <= 21)) {
        data.FfmType = 6;
        return AnswerS();
    }
    // A zero code changes nothing, so the relaxation goes on to the next test.
    if (data.FfmWithOtherHeuristics == 1) {
        const uint16_t code = ChooseFfmParameters(m_rNode, WhiteMaterialOf(m_rNode), BlackMaterialOf(m_rNode),
            LiftedBlackKingFlights(m_rNode));
        if (code != 0) {
            ApplyFfmChoice(m_rNode, code);
            return AnswerS();
        }
    }
    // Too few officers drop the forced mate.
    const int w = WhiteOfficers();
    if (!(w > 2 || (w == 2 && m_rNode.whiteQueenCount == 0)))
        return DropFindForcedMate();
    if (BlackKingInCorner() && w > 3 && IsBlackKingCutOffByLinePiece(m_rNode) &&
        CountWhitePiecesInBlackKingBox(m_rNode) <= 1)
        return DropFindForcedMate();
    const int8_t blocked = SumBlockedFiguresAttackingSquare(m_rNode, m_rNode.BlackKingSquare());
    if (blocked != 0 && BlackMaterialOf(m_rNode) - blocked < WhiteMaterialOf(m_rNode))
        return DropFindForcedMate();
    if (m_rNode.whiteQueenCount > 0 && w >= 3 && HasWhiteQueenSafeCheck(m_rNode) &&
        HasWhiteMoveThreateningMate(m_rNode))
        return DropFindForcedMate();
    if (!TimeDependentStepAccepted(data.m_ucRelaxLogValue))
        return DropFindForcedMate();
    // Types 2 and 3 lead to 4, 4 and 5 to 6.
    ++data.FfmType;
    if (data.FfmType == 3 || data.FfmType == 5)
        ++data.FfmType;
    return Answer(-1);
}

// The tests that make a strict band almost strict.
bool TRelaxation::BandAlmostStrictWanted()
{
    TChessboard& node = m_rNode;
    const int around = CountBlackMenNearBlackKing(node, 1);
    const int next = SquaresNextToBlackKing(node);
    if (around == next - 1)
        return true;
    const Square queen = FirstSquareOf(node, WHITE_QUEEN);
    if (node.whiteQueenCount > 0 && CollectWhiteGuardsOfBlackKingZoneNoPawns(node) >= 2 && queen != kNoSquare &&
        CountSafeChecksFrom(node, queen) >= 2)
        return true;
    if (::WhiteOfficers(node) + BlackOfficers(node) <= 3 && around == next - 2)
        return true;
    TSquareList64 mobile;
    if (CountMobileBlackPieces(node, &mobile) == 1 && mobile.count > 0) {
        const Square rook = mobile.squares[0] & 0x3F;
        if (node.squares[rook] == BLACK_ROOK && KingDistance(rook, node.BlackKingSquare()) == 1 &&
            node.whiteQueenCount == 1 && CountMobileWhitePieces(node) <= 2 && queen != kNoSquare &&
            HasSafeCheckFromNoRepetition(node, queen))
            return true;
    }
    return false;
}

// The freed figures leave the blocked-figure list, or the heuristic goes.
int8_t TRelaxation::FreedFigures()
{
    if (!RemoveFreedFiguresFromBlockedList(m_rNode)) {
        Remove(SH_DONTLETFIGUREUNBLOCK);
        m_rData.m_bFigureUnblockDynamic = 0;
        m_rData.m_bFigureUnblockActive = 0;
        if (m_rData.m_bHeuristicFallback)
            m_rData.m_bZugzwangFallback = 1;
    }
    return AnswerS();
}

// With the band and the blocked-figure list in the set before SH_KEYWHITEFIGURE went
// and the band strict, the next call exchanges the two.
void TRelaxation::ArmSwapIfBandAndBlockedList(uint32_t before)
{
    if ((before & SH_DONTLETKINGOUTOFBAND) && (before & SH_DONTLETFIGUREUNBLOCK) && m_rData.m_bKingBandStrict)
        m_rData.m_bRelaxationDone = 1;
}

// SH_DONTLOSEANYFIGURES stays while a bare king is surrounded by few white figures and no
// white pawn promotes.
bool TRelaxation::LoseNoFiguresKept()
{
    const TChessboard& node = m_rNode;
    if (!(node.stateFlags & SF_BAREBLACKKING) || !Has(SH_ASSERTBLACKKINGSURROUNDED) || node.whiteQueenCount > 0 ||
        node.whiteRookCount > 0 || WhiteOfficers() > 3)
        return false;
    for (int s = 0; s < 64; ++s)
        if (node.squares[s] == WHITE_PAWN && CanWhitePawnPromoteInTime(node, static_cast<Square>(s)))
            return false;
    return true;
}

void TRelaxation::AddBandTwo()
{
    Add(SH_DONTLETKINGOUTOFBAND_TWO);
    DecideBandInclCorner(m_rNode);
}

// The band goes; its successors follow from the king's edge distance and the flights.
int8_t TRelaxation::RemoveBand()
{
    TChessboard& node = m_rNode;
    Remove(SH_DONTLETKINGOUTOFBAND);
    const int e = std::min(EdgeDistance(node.blackKingFile), EdgeDistance(node.blackKingRank));
    const int w = WhiteOfficers();
    const uint8_t flights = LiftedBlackKingFlights(node);
    const bool orderedLine = (node.stateFlags & SF_LONGTASKMARGIN) != 0;
    // A safe promotion without white officers.
    bool promotes = false;
    if (e == 0 && w == 0) {
        promotes = CanWhitePromoteSafelyCopy(node);
        if (!promotes) {
            if (flights <= 1 && node.whitePawnCount > 0) {
                int r0 = std::max(node.blackKingRank - 3, 0);
                if (r0 == 2)
                    r0 = 1;
                const int r1 = std::min(node.blackKingRank + 3, 7);
                int pawns = 0;
                for (int f = std::max(node.blackKingFile - 3, 0); f <= std::min(node.blackKingFile + 3, 7); ++f)
                    for (int r = r0; r <= r1; ++r)
                        pawns += node.squares[MakeSquare(f, r)] == WHITE_PAWN ? 1 : 0;
                if (pawns >= 5) {
                    Add(SH_ASSERTBLACKKINGSURROUNDED);
                    return Answer(1);
                }
            }
            return AnswerS();
        }
    }
    // Edge or promotion.
    if (e == 1 || (e == 0 && w > 0) || promotes) {
        const bool heavy = node.whiteQueenCount > 0 || node.whiteRookCount > 0;
        if (!orderedLine) {
            if (IsKingBandTwoWanted(node))
                AddBandTwo();
        } else if (!heavy) {
            if (CanWhitePromoteSafely(node))
                AddBandTwo();
        } else if (!(node.whiteQueenCount > 0 && node.whiteRookCount > 0 && node.blackRookCount > 0 &&
                       node.blackQueenCount > 0)) {
            AddBandTwo();
        }
    }
    // The surround instead of band two.
    if (!Has(SH_DONTLETKINGOUTOFBAND_TWO) && w >= 2 && flights <= 2 && MenOnBoard(node) > 4) {
        if (w >= 3 || node.whiteQueenCount > 0 || node.whiteRookCount > 0) {
            Add(SH_ASSERTBLACKKINGSURROUNDED);
        } else if (!(KingDistance(node.WhiteKingSquare(), node.BlackKingSquare()) > 2 ||
                       (node.whiteKnightCount == 2 && node.whitePawnCount == 0))) {
            Add(SH_ASSERTBLACKKINGSURROUNDED);
        }
    }
    // Band two on an ordered line.
    if (orderedLine && e <= 1 && !Has(SH_ASSERTBLACKKINGSURROUNDED))
        AddBandTwo();
    // Few flights: the surround.
    if (!Has(SH_DONTLETKINGOUTOFBAND_TWO) && flights <= 1)
        Add(SH_ASSERTBLACKKINGSURROUNDED);
    // Answer.
    return AnswerS();
}

// `toLastSteps` when the blocked-figure list stays for the last steps.
int8_t TRelaxation::BlockedFigureList(bool& toLastSteps)
{
    TChessboard& node = m_rNode;
    toLastSteps = false;
    if (Has(SH_DONTLETKINGOUTOFBAND_TWO) && HasBlackFigureLegalMove(node) == 0) {
        uint8_t reaching[64];
        const uint8_t count = CollectBlackPiecesReaching(node, node.blackKingFile, node.blackKingRank, reaching);
        bool onlyPawns = true;
        for (uint8_t i = 0; i < count && onlyPawns; ++i)
            onlyPawns = IsBlackPawnCode(node.squares[reaching[i] & 0x3F]);
        if (onlyPawns && !HasGuardedMobileBlackPawn(node)) {
            toLastSteps = true;
            return 0;
        }
    }
    if (DropMinorFiguresFromBlockedList(node))
        return AnswerS();
    Remove(SH_DONTLETFIGUREUNBLOCK);
    m_rData.m_bFigureUnblockDynamic = 0;
    m_rData.m_bFigureUnblockActive = 0;
    return AnswerS();
}

// The first that applies; otherwise everything left goes at once.
int8_t TRelaxation::LastSteps()
{
    if (Has(SH_DONTLETKINGOUTOFBAND_TWO)) {
        if (m_rData.m_bKingBandUnlessOnBand) {
            m_rData.m_bKingBandUnlessOnBand = 0;
            return AnswerS();
        }
        Remove(SH_DONTLETKINGOUTOFBAND_TWO);
        if (LiftedBlackKingFlights(m_rNode) <= 1 || IsLoneQueenPawnWallPattern(m_rNode) != 0)
            Add(SH_ASSERTBLACKKINGSURROUNDED);
        return AnswerS();
    }
    for (const uint32_t bit : {SH_DONTLETBLACKQUEENCHECKTWICE, SH_SKIPWORSTWHITEMOVES}) {
        if (Has(bit)) {
            Remove(bit);
            return AnswerS();
        }
    }
    m_rNode.heuristics = 0;
    return Answer(0);
}

int8_t TRelaxation::Run()
{
    TChessboard& node = m_rNode;
    TThreadAnalysisData& data = m_rData;
    // Count the step.
    ++data.m_ucRelaxLogValue;
    // A pending swap.
    bool answered = false;
    const int8_t swapped = PendingSwap(answered);
    if (answered)
        return swapped;
    // The forced mate.
    if (Has(SH_FINDFORCEDMATE))
        return FindForcedMateStep();
    // The sweeping rook and the zugzwang.
    for (const uint32_t bit : {SH_SWEEPINGWHITEROOK, SH_ZUGZWANG}) {
        if (Has(bit)) {
            Remove(bit);
            return AnswerS();
        }
    }
    // The sea snake.
    if (Has(SH_SEASNAKE)) {
        Remove(SH_SEASNAKE);
        if (!data.m_bSeaSnakeNoPendulumList && node.problem)
            node.problem->m_bQuickModeOff.store(1, std::memory_order_relaxed);
        return AnswerS();
    }
    // One-colour play.
    if (Has(SH_ONECOLORPLAYPOSSIBLE)) {
        Remove(SH_ONECOLORPLAYPOSSIBLE);
        node.colourMode = static_cast<uint8_t>(node.colourMode & ~CM_ONECOLOUR_MASK);
        return AnswerS();
    }
    // The king near the corner.
    if (Has(SH_KEEPKINGNEARCORNER)) {
        Remove(SH_KEEPKINGNEARCORNER);
        return AnswerS();
    }
    // The strict band with exceptions.
    if (Has(SH_DONTLETKINGOUTOFBAND) && data.m_bKingBandStrict && data.m_bKingBandExceptions &&
        data.m_bBandToSurroundedAllowed) {
        Remove(SH_DONTLETKINGOUTOFBAND);
        Add(SH_ASSERTBLACKKINGSURROUNDED);
        return Answer(1);
    }
    const bool blockedInPlay = Has(SH_DONTLETFIGUREUNBLOCK) || data.m_bFigureUnblockActive;
    // Freed figures in play.
    if (data.m_bBlockedFiguresFound && blockedInPlay && data.m_ucBlockedBalance >= 3)
        return FreedFigures();
    // The main diagonal.
    if (Has(SH_DONTLEAVEMAINDIAGONAL)) {
        Remove(SH_DONTLEAVEMAINDIAGONAL);
        return AnswerS();
    }
    // The key figure by a walled-in king.
    if (Has(SH_KEYWHITEFIGURE) && WhiteOfficers() >= 2 && BlackKingInCorner() && IsBlackKingWalledIn(node)) {
        const uint32_t before = node.heuristics;
        Remove(SH_KEYWHITEFIGURE);
        ArmSwapIfBandAndBlockedList(before);
        return AnswerS();
    }
    // The band.
    if (Has(SH_DONTLETKINGOUTOFBAND)) {
        if (data.m_bKingBandStrict && !data.m_bKingBandExceptions && BandAlmostStrictWanted()) {
            data.m_bKingBandExceptions = 1;
            return Answer(1);
        }
        if (data.m_bKingBandStrict && node.BlackKingEdgeDistance() == 0) {
            data.m_bKingBandStrict = 0;
            if (data.m_ucMovableBlackMen > 1 &&
                (!(node.stateFlags & SF_LONGTASKMARGIN) ||
                    (node.whiteQueenCount + node.whiteRookCount == 2 && node.whiteBishopCount > 0 &&
                        !BlackKingHasFlight(node, node.blackKingFile, node.blackKingRank)) ||
                    IsBlackKingNearlySurrounded(node))) {
                Remove(SH_DONTLETKINGOUTOFBAND);
                Add(SH_ASSERTBLACKKINGSURROUNDED);
            }
            return Answer(1);
        }
    }
    // Freed figures.
    if (data.m_bBlockedFiguresFound && blockedInPlay)
        return FreedFigures();
    // The key figure.
    if (Has(SH_KEYWHITEFIGURE)) {
        const uint32_t before = node.heuristics;
        Remove(SH_KEYWHITEFIGURE);
        ArmSwapIfBandAndBlockedList(before);
        return Answer(1);
    }
    // The set-up never arms it today (its probe answers only 0 or 1).
    if (Has(SH_DONTLETBLACKQUEENCHECKTWICE) && data.m_abRelaxationCandidates[kRelaxQueenCheckTwice]) {
        Remove(SH_DONTLETBLACKQUEENCHECKTWICE);
        return AnswerS();
    }
    // The promoted queen.
    if (data.m_bPromotedQueenRelaxable && Has(SH_DONTLETPROMOTEDQUEENMOVE)) {
        Remove(SH_DONTLETPROMOTEDQUEENMOVE);
        return AnswerS();
    }
    // The unblocking effect.
    if (data.m_ucTrackedFigureCount != 0 && !data.m_bFigureUnblockEff) {
        data.m_bFigureUnblockEff = 1;
        return Answer(1);
    }
    // The single-queen mate.
    if (Has(SH_SINGLEQUEENMATE)) {
        Remove(SH_SINGLEQUEENMATE);
        return AnswerS();
    }
    // Losing no figures.
    if (Has(SH_DONTLOSEANYFIGURES) && !LoseNoFiguresKept()) {
        Remove(SH_DONTLOSEANYFIGURES);
        return AnswerS();
    }
    // The surround and losing no figures.
    for (const uint32_t bit : {SH_ASSERTBLACKKINGSURROUNDED, SH_DONTLOSEANYFIGURES}) {
        if (Has(bit)) {
            Remove(bit);
            return AnswerS();
        }
    }
    // Remove the band.
    if (Has(SH_DONTLETKINGOUTOFBAND))
        return RemoveBand();
    // The blocked-figure list.
    if (Has(SH_DONTLETFIGUREUNBLOCK) || data.m_bFigureUnblockActive) {
        bool toLastSteps = false;
        const int8_t answer = BlockedFigureList(toLastSteps);
        if (!toLastSteps)
            return answer;
    }
    // The last steps.
    return LastSteps();
}

}  // namespace

int8_t TryRelaxSpecialHeuristics(TChessboard& node)
{
    // Log the step.
    LogRelaxationStep(node, true);
    const TClosingLogLine closing(node);
    TThreadAnalysisData& data = *node.analysisData;
    data.m_bZugzwangFallback = 0;
    // Without relaxation clear the heuristics.
    if (!data.m_bLetRelaxHeuristics) {
        node.heuristics = 0;
        node.heuristicsKey = 0;
        return 0;
    }
    // The parent's tests build their trial positions in the node stack, which holds this node.
    if (!node.IsWhiteToMove()) {
        if (node.parent == nullptr)
            return 0;
        const TChessboard kept = node;
        const int8_t r = TryRelaxSpecialHeuristics(*node.parent);
        node = kept;
        node.heuristics = r != 0 ? node.parent->heuristics : 0;
        node.heuristicsKey = ComputeHeuristicsKey(node);
        return r;
    }
    return TRelaxation(node).Run();
}

std::string RelaxationLogLine(const std::tm& local, bool before, int thread, const std::string& heuristics)
{
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%d-%02d-%02d %02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
        local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return std::string(stamp) + (before ? " BEFORE" : " AFTER ") + " th=" + std::to_string(thread) + " " + heuristics +
        "\n";
}

TLocalTimeSource InstallRelaxationLogTimeSource(TLocalTimeSource source)
{
    return g_localTime.exchange(source, std::memory_order_acq_rel);
}

void LogRelaxationStep(const TChessboard& node, bool before)
{
    // Only with the log on.
    if (!NodeOptions(node).TryRelaxSpecialHeuristicsLog)
        return;
    // Take the log lock.
    const std::lock_guard<std::mutex> lock(RelaxationLogLock);
    // The text and the time.
    const std::string text = HeuristicsText(node);
    std::tm local{};
    const TLocalTimeSource source = g_localTime.load(std::memory_order_acquire);
    if (!(source ? source(local) : SystemLocalTime(local)))
        local = std::tm{};
    const std::string line = RelaxationLogLine(local, before, node.analysisData->m_shThreadNumber, text);
    // Append to the log.
    std::FILE* file = std::fopen(kRelaxationLogFileName, "a");
    if (file == nullptr)
        return;
    std::fputs(line.c_str(), file);
    std::fclose(file);
}
