/*
 * Decides how White is to hold the black king, by a band, a second band, a surround or a corner
 * limit, and whether White must keep its figures. Each step reads the counts in the TSetupRun and
 * the bits left by earlier steps, then changes the node's heuristic set and the thread's analysis
 * data. Trials confirm or reject many of the choices, and some of their answers are cached in the
 * run. The steps also hand on flags such as bandOpen, figuresRound and pawnsBeforePromotion, so
 * their order matters. The node's key has to be recomputed whenever the set has changed.
 */
#include "heuristics/setup/band_setup.h"

#include <algorithm>
#include <cstdlib>

#include "board/attacks.h"
#include "board/blocked_figure_list.h"
#include "board/heuristics_key.h"
#include "board/king_confinement.h"
#include "board/king_flights.h"
#include "board/reach.h"
#include "board/setup_patterns.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/ordering/king_box_counts.h"
#include "heuristics/ordering/king_surroundings_tests.h"
#include "heuristics/ordering/white_pawn_tests.h"
#include "heuristics/position/black_king_ring_counts.h"
#include "heuristics/position/black_king_surroundings.h"
#include "heuristics/position/blocked_black_figures.h"
#include "heuristics/position/king_side_patterns.h"
#include "heuristics/position/king_zone_counts.h"
#include "heuristics/position/promotion_tests.h"
#include "heuristics/position/small_board_tests.h"
#include "heuristics/position/square_safety_tests.h"
#include "heuristics/position/threat_position_tests.h"
#include "heuristics/setup/activity_balance.h"
#include "heuristics/setup/black_mobility_probes.h"
#include "heuristics/setup/board_patterns.h"
#include "heuristics/setup/heuristic_trials.h"
#include "heuristics/setup/key_white_figure.h"
#include "heuristics/setup/king_confinement.h"
#include "heuristics/setup/king_zone_reach.h"
#include "heuristics/setup/material_tests.h"
#include "heuristics/setup/relaxation_tests.h"
#include "heuristics/setup/setup_tests.h"
#include "problems/chess_problem.h"
#include "search/probes/black_saving_moves.h"
#include "search/probes/safe_checks.h"
#include "threads/thread_analysis_data.h"

namespace {

constexpr uint32_t kBands = SH_DONTLETKINGOUTOFBAND | SH_DONTLETKINGOUTOFBAND_TWO;
// The three ways of holding the king that the steps below trade against each other; an empty mask
// means that no hold has been chosen yet.
constexpr uint32_t kHolds = kBands | SH_ASSERTBLACKKINGSURROUNDED;

// True when at least one of the bits is set, so asking for kBands is answered by either band.
bool Has(const TSetupRun& run, uint32_t bits) { return (run.node.heuristics & bits) != 0; }

bool IsBandSet(const TSetupRun& run) { return Has(run, SH_DONTLETKINGOUTOFBAND); }
// The strict flag can stay at 1 after the band bit has been cleared, so it has a meaning only
// together with the bit.
bool IsBandStrict(TSetupRun& run) { return IsBandSet(run) && run.Data().m_bKingBandStrict == 1; }

// Changes the set and the key together. Steps that write node.heuristics directly have to call
// RecomputeKey themselves before they end.
void SetBits(TSetupRun& run, uint32_t bits)
{
    run.node.heuristics |= bits;
    RecomputeKey(run.node);
}

void ClearBits(TSetupRun& run, uint32_t bits)
{
    run.node.heuristics &= ~bits;
    RecomputeKey(run.node);
}

// A node without a problem, or a problem without a board list, counts as having no such positions.
bool HasZugzwangPositions(const TChessboard& node)
{
    return node.problem && node.problem->m_pRootMoveBoards && !node.problem->m_pRootMoveBoards->empty();
}

int CountBlockedBlackOfficers(const TChessboard& node)
{
    return CountBlockedBlackQueens(node) + CountBlockedBlackRooks(node) + CountBlockedBlackBishops(node) +
        CountBlockedBlackKnights(node);
}

// Black men on the squares next to the black king.
int CountBlackMenNextToKing(const TChessboard& node)
{
    int count = 0;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const int f = node.blackKingFile + df, r = node.blackKingRank + dr;
            // The board edge is tested before the square is indexed, and the truth value of the
            // whole chain adds 0 or 1.
            count += (df != 0 || dr != 0) && IsOnBoard(f, r) && IsBlackPiece(node.squares[MakeSquare(f, r)]);
        }
    return count;
}

// The cached strictness trial of the strict band under the current almost-strict flag: cache A
// for almost-strict 0, cache B for 1.
bool TrialCachedStrictness(TSetupRun& run)
{
    const uint8_t almost = run.Data().m_bKingBandExceptions;
    // The answers for the two flag values are kept apart, since a band that passes with exceptions
    // may fail without them. The reference lets the trial work on the run's own cache, so a later
    // step with the same flag can reuse the answer.
    uint8_t& cache = almost ? run.strictCacheB : run.strictCacheA;
    return TrialBandStrictnessCached(run.node, 1, almost, cache, &run.cache);
}

// Sets the band, after the little-material set-up only when the strict band passes its trial.
void SetBandAfterReducedTrial(TSetupRun& run)
{
    // Without the little-material set-up the left side is already true, so the band is set with no
    // trial at all.
    if (!run.reducedRan || TrialBandStrictness(run.node, 1, 0, 0, &run.cache))
        SetKingBand(run);
}

// 19 a. Answers whether the strict band was taken.
bool StrictBandAtDepthSix(TSetupRun& run)
{
    TChessboard& node = run.node;
    const int flights = run.counts.flights;
    // No flight or one flight passes at once, two pass with at most three open squares two steps
    // from the king, and three or more fail.
    if (flights > 1 && (flights != 2 || CountOpenSquaresTwoFromBlackKing(node) > 3))
        return false;
    TSquareList guard;
    FindCapturableSoleGuard(node, guard);
    // The trial stands last, so it runs only when no sole guard can be taken, at least nine
    // half-moves are left and no black officer can move without loss.
    if (guard.count != 0 || node.halfMovesLeft < 9 || CanBlackOfficerMoveWithoutLoss(node) ||
        !TrialStrictBandAtDepthSix(node, &run.cache))
        return false;
    SetBits(run, SH_DONTLETKINGOUTOFBAND);
    run.Data().m_bKingBandStrict = 1;
    run.Data().m_bKingBandExceptions = 1;
    // A closed band is settled: FiguresAndSurround and SurroundCandidatesStep will not replace it
    // with a surround.
    run.bandOpen = false;
    if (flights > 0)
        run.Data().m_bBandToSurroundedAllowed = 1;
    // With two flights the surround gives way to the band; with one or none a surround bit set
    // earlier stays beside it.
    if (flights > 1)
        ClearBits(run, SH_ASSERTBLACKKINGSURROUNDED);
    return true;
}

// 19 b 5: a white pawn two ranks below the king on its file and one beside it on that rank, both
// out of Black's reach.
bool HasUnreachablePawnWedgeBelowKing(TSetupRun& run, const TSquareList& guards)
{
    TChessboard& node = run.node;
    const int kf = node.blackKingFile, r = node.blackKingRank - 2;
    // The rank test comes before the board is read: a king on rank index 4 or higher puts r at 2
    // or higher. For a king on e8 the pawn must stand on e6, with a second one on d6 or f6.
    if (guards.count < 2 || node.blackKingRank < 4 || node.squares[MakeSquare(kf, r)] != WHITE_PAWN)
        return false;
    uint8_t found[2];
    if (FindBlackPieceOrKingReaching(node, kf, r, found))
        return false;
    bool neighbour = false;
    // One side is enough, and once a pawn is found the other side is no longer examined.
    for (int f : {kf - 1, kf + 1})
        neighbour = neighbour ||
            (IsOnBoard(f, r) && node.squares[MakeSquare(f, r)] == WHITE_PAWN &&
                !FindBlackPieceOrKingReaching(node, f, r, found));
    return neighbour && !CanBlackTakeOnListedSquare(node, guards) &&
        (!run.reducedRan || TrialBandStrictness(node, 1, 0, 0, &run.cache));
}

// 19 b, a black king without flights; returning goes on at c.
void BandWithoutFlights(TSetupRun& run)
{
    TChessboard& node = run.node;
    const TSetupCounts& c = run.counts;
    const int n = CountBlackPiecesAroundKing(node);
    const int a = CountWhiteAttackedNeighbours(node, node.blackKingFile, node.blackKingRank);
    // More than two black pieces around the king, with fewer than seven of his neighbour squares
    // attacked, leave too loose a net for a band.
    if (n > 2 && a < 7)
        return;
    // G is kept filtered to White's rooks and queens for the later tests.
    TSquareList all, guards, reaching;
    CollectWhiteGuardsOfBlackKingSquares(node, all);
    FilterRookQueenSquares(node, guards, all);
    // The guards reaching the king are counted only when there are at least two guards; otherwise
    // k stays 0, which fails the k < 2 test below.
    const int k = guards.count >= 2 ? FilterSquaresReachingBlackKing(node, reaching, guards).count : 0;
    const int w = MatchWhitePawnWedge(node);
    // A wedge of 1 and one knight pass, while a single knight without a wedge does not.
    if (w + c.whiteKnights < 2)
        return;
    // Each wedge point weighs as much as two officers: one officer and w = 1 make 3, which is
    // still too little unless White has a heavy piece, a safe check or a threat.
    if (c.whiteOfficers + 2 * w <= 3 && c.whiteHeavy == 0 && !HasWhiteSafeCheckNoRepetition(node) &&
        !ProbeWhiteThreatMoves(node))
        return;
    TSquareList lineGuards;
    CollectWhiteLineGuardsOfBlackKingSquares(node, lineGuards);
    // The band is refused only when there is no wedge, n + a is below 11 and one of the guard
    // counts falls short. With w = 0, n = 2 and a = 7 the sum is 9, so it takes five guards, two
    // of them reaching the king, and four line guards.
    if (!(w == 0 && n + a < 11 && (guards.count < 5 || k < 2 || lineGuards.count < 4)))
        SetBandAfterReducedTrial(run);
    // Asked whether or not the band was set above; setting it a second time changes nothing.
    if (HasUnreachablePawnWedgeBelowKing(run, guards))
        SetKingBand(run);
}

// 19 c to e.
void BandOfBlockedBlack(TSetupRun& run)
{
    TChessboard& node = run.node;
    const TSetupCounts& c = run.counts;
    TThreadAnalysisData& data = run.Data();
    if (!IsBandSet(run) && c.flights <= 1) {
        if (c.whiteQueens >= 2)
            SetKingBand(run);
        if (CountBlockedBlackOfficers(node) >= c.blackOfficers && data.m_ucMovableBlackMen > 1 &&
            !HasZugzwangPositions(node)) {
            // The band and its strictness are put on the node before the trial, so that the trial
            // sees the position with them. A failure takes the bit off again.
            SetBits(run, SH_DONTLETKINGOUTOFBAND);
            data.m_bKingBandStrict = 1;
            if (TrialCachedStrictness(run)) {
                run.bandOpen = false;
                ClearBits(run, SH_ASSERTBLACKKINGSURROUNDED);
            } else {
                ClearBits(run, SH_DONTLETKINGOUTOFBAND);
            }
        }
    }
    // A black side at least as strong in material is still banded when its own blocked men hem it
    // in: their attack sum must reach 5, and at most two black pieces may have safe moves.
    if (c.flights == 0 && c.blackMaterial >= c.whiteMaterial &&
        SumBlockedFiguresAttackingSquare(node, node.BlackKingSquare()) >= 5 && CountBlackPiecesWithSafeMoves(node) <= 2)
        SetKingBand(run);
    if (IsBandSet(run) || c.flights != 0)
        return;
    const int wm = c.whiteMaterial, bm = c.blackMaterial;
    // The ratio is whole-number arithmetic: wm = 21 gives 63 / 2 = 31, so Black needs at least 32.
    // When the ratio holds but the quiet threat is missing, the unanswerable check is still tried
    // below.
    if (wm > 20 && 3 * wm / 2 < bm && HasQuietWhiteMateThreatTakingFlights(node))
        SetKingBand(run);
    else if (2 * wm < bm && HasBlackUnanswerableCheck(node))
        SetKingBand(run);
}

// 19 g 1 to 3: the strictness of a band set for an enclosed or edge king.
void DecideEdgeBandStrictness(TSetupRun& run)
{
    TChessboard& node = run.node;
    const TSetupCounts& c = run.counts;
    TThreadAnalysisData& data = run.Data();
    // The bar for black officers is 2, raised by what the en-prise test answers.
    const int e = IsBlackFigureEnPrise(node, 0) + 2;
    // Black has enough free officers to make waiting moves here, so the band is made loose without
    // a trial.
    if (!IsBlackKingInCorner(node) && !run.promotes && c.whiteHeavy == 0 && CountUnlistedBlackOfficers(node) >= e &&
        CountBlackPiecesAvoidingMateInOne(node) >= e && !HasZugzwangPositions(node)) {
        data.m_bKingBandStrict = 0;
    } else {
        data.m_bKingBandStrict = 1;
        if (!TrialCachedStrictness(run)) {
            // A strict band that failed its trial gets a second chance with the exceptions flag,
            // under the same depth and officer conditions as in StrictBandAtDepthSix, before it is
            // made loose.
            if (node.halfMovesLeft >= 9 && !CanBlackOfficerMoveWithoutLoss(node) &&
                TrialStrictBandAtDepthSix(node, &run.cache))
                data.m_bKingBandExceptions = 1;
            else
                data.m_bKingBandStrict = 0;
        }
    }
    // Away from the edge a loose band is not kept. The return comes before the other holds are
    // cleared, so a second band or a surround set earlier survives.
    if (c.edgeClass != 0 && data.m_bKingBandStrict == 0) {
        ClearBits(run, SH_DONTLETKINGOUTOFBAND);
        return;
    }
    ClearBits(run, SH_DONTLETKINGOUTOFBAND_TWO | SH_ASSERTBLACKKINGSURROUNDED);
    // Only an edge king can still have a loose band at this point. With at most one flight and no
    // free black officer move the band is made strict after all, with exceptions and without a
    // further trial.
    if (data.m_bKingBandStrict == 0 && node.halfMovesLeft >= 9 && c.flights <= 1 &&
        !CanBlackOfficerMoveWithoutLoss(node)) {
        data.m_bKingBandStrict = 1;
        data.m_bKingBandExceptions = 1;
    }
}

// 20 a, material form A: whether White's figures are all kept.
bool KeepsFigures(TSetupRun& run)
{
    const TSetupCounts& c = run.counts;
    TChessboard& node = run.node;
    const int blackHeavy = c.blackQueens + c.blackRooks;
    if (c.whiteHeavy > 1)
        return false;
    if (blackHeavy < 2 && c.whiteOfficers == 1)
        return true;
    // Each officer beyond two lowers the number of pawns needed near the king by one: two officers
    // need three pawns, three need two and four need one. With that many pawns White can afford to
    // give up a figure.
    if (blackHeavy < 2 && c.flights == 0 && CountWhitePawnsInKingBox(node) >= 3 - std::max(c.whiteOfficers - 2, 0))
        return false;
    if (c.whiteOfficers < 3)
        return true;
    // With three or more officers the figures are released only when all three signs of a close
    // pawn attack come together.
    return !(
        c.kingDistance <= 3 && CountWhitePawnsInWideKingBox(node) >= 4 && HasProtectedWhitePawnNextToBlackKing(node));
}

// 20 a.
void FiguresAndSurround(TSetupRun& run)
{
    TChessboard& node = run.node;
    const TSetupCounts& c = run.counts;
    if (c.edgeClass < 1 || HasPromotingWhitePawn(node))
        return;
    // A king sheltered by his own pieces lets White's force be one rook larger and still count as
    // small in the tests below.
    const int s = IsBlackKingShelteredByOwnPieces(node, 1) ? 1 : 0;
    const int minors = c.whiteBishops + c.whiteKnights;
    const bool formA =
        (c.whiteHeavy == 0 && minors <= 3) || (c.whiteQueens == 0 && c.whiteRooks <= s + 1 && minors <= 2);
    if (formA) {
        if (KeepsFigures(run) && !run.few)
            SetBits(run, SH_DONTLOSEANYFIGURES);
        // SurroundBlackKing clears the band bit, so a settled band has to be kept out of it.
        if (c.flights <= 2 && (!IsBandSet(run) || run.bandOpen))
            SurroundBlackKing(run);
        if (c.blackPawns > 0)
            SetBits(run, SH_DONTLETPROMOTEDQUEENMOVE);
        // Form A ends here even when it set nothing; the wider forms below are meant for larger
        // white forces.
        return;
    }
    if (IsBandSet(run) && !run.bandOpen)
        return;
    const bool light = c.whiteHeavy == 0 && minors <= 4;
    // With s = 0, one rook and four black officers the last term is 0 + 4 - 1 + 1 = 4, so four
    // minor pieces still pass where the plain limit is three.
    const bool rooks = c.whiteQueens == 0 && c.whiteRooks <= s + 1 &&
        (minors <= 3 || minors <= s + c.blackOfficers - c.whiteRooks + 1);
    if ((light || rooks) && c.flights <= 2)
        SurroundBlackKing(run);
}

// 20 b: a lone queen and knight far from a king with room to run keep both.
void QueenAndKnightKeepFigures(TSetupRun& run)
{
    TChessboard& node = run.node;
    const TSetupCounts& c = run.counts;
    // The piece counts admit exactly one queen and one knight without pawns, and Black's material
    // must exceed one and a half times White's, rounded down.
    if (c.edgeClass != 0 && c.kingDistance > 4 && c.whiteOfficers == 2 && c.whiteQueens == 1 && c.whiteKnights == 1 &&
        c.whitePawns == 0 && !run.few && CountBlackMenNextToKing(node) <= 1 &&
        !IsBlackKingShelteredByOwnPieces(node, 1) && c.blackMaterial > 3 * c.whiteMaterial / 2)
        SetBits(run, SH_DONTLOSEANYFIGURES);
}

// The squares between the queen and the black king's neighbourhood are empty along its file,
// its rank or a nearly diagonal line.
bool IsQueenLineOpenToKingZone(const TChessboard& node, Square queen)
{
    const int kf = node.blackKingFile, kr = node.blackKingRank;
    const int qf = FileOf(queen), qr = RankOf(queen);
    const int df = std::abs(qf - kf), dr = std::abs(qr - kr);
    // An offset of at most one file or rank counts as a straight line. Otherwise the two offsets
    // may differ by no more than 2, so 4 and 5 pass while 2 and 5 do not.
    if (df > 1 && dr > 1 && std::abs(df - dr) > 2)
        return false;
    // Walk from the queen toward the king, each coordinate stepping while it is more than one
    // away (both on the nearly diagonal line), until the king's neighbourhood is reached.
    const bool diagonal = df > 1 && dr > 1;
    // For a queen on a1 and a king on e6 the walk visits b2, c3 and d4, which must be empty, and
    // stops on e5 next to the king without testing it. A queen already next to the king passes at
    // once.
    int f = qf, r = qr;
    while (KingDistance(f, r, kf, kr) > 1) {
        // On a straight line a coordinate within one of the king's stays put, so a queen one file
        // beside him walks along her own file.
        if (diagonal ? f != kf : std::abs(f - kf) > 1)
            f += (kf > f) - (kf < f);
        if (diagonal ? r != kr : std::abs(r - kr) > 1)
            r += (kr > r) - (kr < r);
        // The step comes before the test, so the queen's own square is not taken for a blocker,
        // and neither is a piece standing next to the king.
        if (KingDistance(f, r, kf, kr) > 1 && node.squares[MakeSquare(f, r)] != 0)
            return false;
    }
    return true;
}

// 21 for a king on the edge. Answers whether to surround.
bool SurroundEdgeKing(TSetupRun& run)
{
    TChessboard& node = run.node;
    const TSetupCounts& c = run.counts;
    TThreadAnalysisData& data = run.Data();
    if (c.whiteOfficers <= 2) {
        if (c.whiteHeavy < 2)
            return false;
        // Blocked queens and rooks are taken off, since they cannot break up the surround. Two
        // free ones, with at most one black piece having a safe move, speak against it.
        const int freeHeavy =
            c.blackQueens + c.blackRooks - CountBlockedBlackQueens(node) - CountBlockedBlackRooks(node);
        if (freeHeavy >= 2 && CountBlackPiecesWithSafeMove(node) <= 1)
            return false;
    } else if (c.whiteHeavy == 0 && CountFreeSquaresTwoFromBlackKing(node) != 0) {
        return false;
    }
    if (CountBlackPiecesWithinTwoOfBlackKing(node) == 0 && CollectWhiteGuardsOfBlackKingZoneNoPawns(node) >= 3)
        return false;
    const int t = c.flights + CountSafeSquaresAtDistanceTwo(node);
    // With rooks as White's sole officers and less material than Black, the king is not
    // surrounded. Strictness is dropped as well, so that StrictnessStep can try a loose band if
    // the band bit is set.
    if (c.whiteRooks >= 2 && c.whiteOfficers == c.whiteRooks && c.whiteMaterial < c.blackMaterial) {
        data.m_bKingBandStrict = 0;
        return false;
    }
    bool surround = false;
    if (c.whiteQueens >= 2) {
        surround = true;
    } else if (c.whiteQueens == 1 && node.whiteQueenCount > 0) {
        Square queen = kNoSquare;
        for (int s = 0; s < 64 && queen == kNoSquare; ++s)
            if (node.squares[s] == WHITE_QUEEN)
                queen = static_cast<Square>(s);
        surround = queen != kNoSquare &&
            (KingDistance(queen, node.BlackKingSquare()) <= 2 || IsQueenLineOpenToKingZone(node, queen) ||
                CanWhitePieceReachBlackKingZone(node, queen));
    }
    if (surround)
        return true;
    int open = 0;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const int f = node.blackKingFile + df, r = node.blackKingRank + dr;
            // Squares on the outer ring are left out, so for a king on e8 only d7, e7 and f7 can
            // count, and for one on h8 only g7, which is too few for the test below.
            if ((df != 0 || dr != 0) && f >= 1 && f <= 6 && r >= 1 && r <= 6 &&
                !IsBlackPiece(node.squares[MakeSquare(f, r)]) && !IsSquareAttackedByWhite(node, f, r))
                ++open;
        }
    if (CollectWhiteGuardsOfBlackKingZone(node) <= 1 && c.flights >= 3 && open >= 2 &&
        CountBlackMenNextToKing(node) >= 2)
        return true;
    // Taking the flights off t leaves the safe squares at distance two: four of them rule the
    // surround out unless a forced mate is sought, and four black pawns near the king always do.
    if ((t - c.flights > 3 && !Has(run, SH_FINDFORCEDMATE)) || CountBlackPawnsNearKing(node) >= 4) {
        data.m_bKingBandStrict = 0;
        return false;
    }
    if (c.kingDistance <= 4)
        return true;
    TSquareList attackers;
    CollectWhitePiecesReachingKingBox(node, attackers);
    CollectWhitePiecesWithSafeCheck(node, attackers);
    // The count tested is the one left after both collectors have worked on the list. Fewer than
    // three attackers are too few to give up the surround for a loose band.
    if (attackers.count < 3)
        return true;
    TSquareList guards;
    if (CollectBlackGuardsOfKingZone(node, guards) != 0)
        return true;
    data.m_bKingBandStrict = 0;
    return false;
}

// The open flag recomputed.
bool IsBandStillOpen(TSetupRun& run)
{
    // True means that a surround may still replace the band. The early tests close it for
    // positions where the band already holds well, and the last one asks whether White has the
    // force to do something else.
    TChessboard& node = run.node;
    const TSetupCounts& c = run.counts;
    const int wm = c.whiteMaterial, bm = c.blackMaterial;
    if (c.flights == 0 && node.blackKingRank == 0 && CountBlackPawnsNearKing(node) >= 3)
        return false;
    if (run.enclosed || c.pieces <= 6)
        return false;
    if (2 * wm <= bm && c.whiteHeavy > 0 && CountBlockedBlackQueens(node) >= c.blackQueens)
        return false;
    if (IsBlackKingInCorner(node) && c.whiteOfficers > 3 && IsBlackKingCutOffByLinePiece(node) &&
        CountWhitePiecesInBlackKingBox(node) <= 1)
        return false;
    // Only an exchange that leaves the king without flights closes the band; the 255 for a missing
    // line passes on.
    if (CountFlightsAfterForcedExchange(node) == 0)
        return false;
    const int promotes = WillWhitePawnPromote(node) ? 1 : 0;
    // A pawn about to promote counts as one more piece: a single bishop with such a pawn makes 2
    // and keeps the band open.
    return wm >= bm || c.whiteHeavy + c.whiteBishops + promotes > 1 || c.whiteOfficers > 3 ||
        CollectWhiteGuardsOfBlackKingZone(node) >= 3;
}

// 32 a, with only the surround set. Answers whether band two was taken.
bool BandTwoBesideSurround(TSetupRun& run)
{
    TChessboard& node = run.node;
    const TSetupCounts& c = run.counts;
    TThreadAnalysisData& data = run.Data();
    const int8_t r = IsLoneQueenPawnWallPattern(node);
    // The corner flag is saved because it may be raised for the trial and must return to its old
    // value when the trial fails.
    const uint8_t corner = data.m_bBandInclCorner;
    if (r == 0) {
        // Kings two apart stand in for one heavy piece, so a single rook or queen is then enough.
        const int near = c.kingDistance == 2 ? 1 : 0;
        if (near + c.whiteHeavy < 2 || c.whiteBishops + c.whiteKnights == 0 || data.m_ucBlockedBalance != 0 ||
            CountRookLinedSquaresNextToBlackKing(node) <= 1)
            return false;
        data.m_bBandInclCorner = 1;
    }
    // A local cache starts the trial afresh and keeps its answer out of run.bandTwoCache, since
    // the corner flag may just have been changed.
    uint8_t fresh = kTrialUnknown;
    if (!TrialBandHeuristicCached(node, 0x40, fresh, &run.cache)) {
        data.m_bBandInclCorner = corner;
        return false;
    }
    SetBits(run, SH_DONTLETKINGOUTOFBAND_TWO);
    // A pattern answer of -1 keeps the surround beside the second band; any other answer lets the
    // second band replace it.
    if (r != -1)
        ClearBits(run, SH_ASSERTBLACKKINGSURROUNDED);
    return true;
}

// One trial of the band that is not strict.
bool TrialLooseBand(TSetupRun& run)
{
    TChessboard& node = run.node;
    TThreadAnalysisData& data = run.Data();
    bool passed = false;
    // Away from the edge there is no cached trial, so the band can pass only through the corner
    // trial below.
    if (run.counts.edgeClass == 0) {
        uint8_t& cache = data.m_bKingBandExceptions ? run.strictCacheB : run.looseCacheC;
        passed = TrialBandStrictnessCached(node, 0, data.m_bKingBandExceptions, cache, &run.cache);
    }
    // When the inner corner square is free the band is tried again with the corner flag raised,
    // and this answer replaces the first one.
    if (data.m_bKingBandExceptions == 0 && IsInnerCornerSquareFree(node)) {
        data.m_bBandInclCorner = 1;
        passed = TrialBandStrictness(node, 0, 0, 0, &run.cache);
    }
    return passed;
}

}  // namespace

// The band and the surround exclude each other here, so setting one removes the other. A second
// band already set is left alone.
void SetKingBand(TSetupRun& run)
{
    run.node.heuristics = (run.node.heuristics | SH_DONTLETKINGOUTOFBAND) & ~SH_ASSERTBLACKKINGSURROUNDED;
    run.node.analysisData->m_bKingBandStrict = 1;
    run.bandOpen = false;
    RecomputeKey(run.node);
}

// Without bandTwoToo a second band stays beside the surround. The strict flag is not touched,
// which is harmless to IsBandStrict because it also asks for the band bit.
void SurroundBlackKing(TSetupRun& run, bool bandTwoToo)
{
    const uint32_t gone = bandTwoToo ? kBands : SH_DONTLETKINGOUTOFBAND;
    run.node.heuristics = (run.node.heuristics & ~gone) | SH_ASSERTBLACKKINGSURROUNDED;
    RecomputeKey(run.node);
}

// White's few pawns march before the lone heavy piece does anything: nothing of White may be lost,
// pawns included, and the search runs in safe mode.
static void PawnsBeforePromotion(TSetupRun& run)
{
    TChessboard& node = run.node;
    const TSetupCounts& c = run.counts;
    if (c.kingDistance > 3 || c.whiteOfficers != 1 || c.whiteHeavy != 1 || c.whitePawns > 2 ||
        c.blackMaterial <= c.whiteMaterial)
        return;
    bool advanced = false;
    // One advanced pawn is enough, and the loop stops at the first.
    for (int s = 0; s < 64 && !advanced; ++s)
        advanced = node.squares[s] == WHITE_PAWN && ((RankOf(s) == 5 && FileOf(s) >= 1) || RankOf(s) == 6);
    if (!advanced)
        return;
    // Every hold on the king is taken off here, so this has to run after the rules that may have
    // set one.
    node.heuristics =
        (node.heuristics & ~(kHolds | SH_SAVEQUEENROOK | SH_DONTLETBLACKQUEENCHECKTWICE)) | SH_DONTLOSEANYFIGURES;
    node.analysisData->m_ucLoseNoFiguresMode = 2;
    // BandTwoStep and SurroundManyOfficersStep read this flag so as not to add a hold to a
    // position meant for the pawns.
    run.pawnsBeforePromotion = true;
    if (node.problem)
        node.problem->m_bQuickModeOff = 1;
    RecomputeKey(node);
}

// 19, before the key is recomputed.
static void DecideBand(TSetupRun& run)
{
    TChessboard& node = run.node;
    const TSetupCounts& c = run.counts;
    run.bandOpen = true;
    // A king away from the edge gets its band here by special cases. They are skipped when the
    // little-material set-up ran and Black still has a queen.
    if (c.edgeClass != 0 && !(run.reducedRan && c.blackQueens > 0)) {
        // The strict band is tried first, and its failure leads to the no-flight rules only when
        // the king has none. The rules for a blocked Black follow in either case and test for
        // themselves whether a band is already set.
        if (!StrictBandAtDepthSix(run) && c.flights == 0)
            BandWithoutFlights(run);
        BandOfBlockedBlack(run);
    }
    run.enclosed = IsBlackKingEnclosedOnOneSide(node);
    // A king enclosed on one side goes on like an edge king.
    if (c.edgeClass != 0 && !run.enclosed)
        return;
    if (c.whiteHeavy >= 3 && CanWhiteHeavyPieceReachBlackKingLines(node) && !IsBlackPawnSupportedByKing(node))
        return;
    // Set provisionally, because DecideEdgeBandStrictness runs its trials with the bit on and may
    // remove it again.
    SetBits(run, SH_DONTLETKINGOUTOFBAND);
    DecideEdgeBandStrictness(run);
}

void BandStep(TSetupRun& run)
{
    DecideBand(run);
    // DecideBand has several ways out and can change strictness fields after its last bit change,
    // so the key is computed once more behind all of them.
    RecomputeKey(run.node);
}

void FiguresStep(TSetupRun& run)
{
    // KeyFigureStep reads this counter to tell whether the figure rules have already been
    // repeated.
    ++run.figuresRound;
    FiguresAndSurround(run);
    QueenAndKnightKeepFigures(run);
    PawnsBeforePromotion(run);
}

void SurroundCandidatesStep(TSetupRun& run)
{
    TChessboard& node = run.node;
    const TSetupCounts& c = run.counts;
    // This can close an open band but does not reopen a settled one.
    if (run.bandOpen)
        run.bandOpen = IsBandStillOpen(run);
    if (c.whiteMaterial > c.blackMaterial + 1 || c.flights > 4 || run.Data().m_ucMovableBlackMen <= 1 ||
        CountBlackRooksNearWhiteKing(node) >= 2)
        return;
    if (c.edgeClass >= 1) {
        if (Has(run, SH_SINGLEQUEENMATE) || (IsBandSet(run) && !run.bandOpen))
            return;
        const int whiteMen = c.whiteOfficers + c.whitePawns;
        // With three or four flights a lone officer needs more than four white men in all: with
        // three pawns it does not surround, with four it does.
        if (c.whiteOfficers > 1 || whiteMen > 4 || c.flights <= 2)
            SurroundBlackKing(run, true);
        return;
    }
    if (run.bandOpen && c.flights <= 3 && !IsBlackKingWalledIn(node) && SurroundEdgeKing(run))
        SurroundBlackKing(run, true);
    RecomputeKey(node);
}

void SurroundWithoutBandStep(TSetupRun& run)
{
    if (!Has(run, kBands) && run.counts.flights <= 1) {
        run.node.heuristics |= SH_ASSERTBLACKKINGSURROUNDED;
        RecomputeKey(run.node);
    }
}

void KeyFigureStep(TSetupRun& run)
{
    TChessboard& node = run.node;
    const TSetupCounts& c = run.counts;
    // The king is counted in, so a king and one other man make 2, and with no flights such a
    // position is not searched for a key figure.
    const int blackMen = c.blackOfficers + c.blackPawns + 1;
    if (node.halfMovesLeft >= 9 && (blackMen > 2 || c.flights > 0))
        DetectKeyWhiteFigure(node);
    if (!IsBandStrict(run) || !Has(run, SH_KEYWHITEFIGURE))
        return;
    // Cache A was filled before the key figure was looked for, so its answer is thrown away and
    // the strict band tried again.
    run.strictCacheA = kTrialUnknown;
    if (TrialCachedStrictness(run))
        return;
    run.Data().m_bKingBandStrict = 0;
    RecomputeKey(node);
    // An edge king keeps the band in its loose form, which StrictnessStep can then examine.
    if (c.edgeClass == 0)
        return;
    ClearBits(run, SH_DONTLETKINGOUTOFBAND);
    // With the band gone the figure and surround rules may decide otherwise, so they run again.
    // FiguresStep raises the counter to 2, so the nested call cannot start another repetition.
    if (run.figuresRound == 1) {
        FiguresStep(run);
        SurroundCandidatesStep(run);
        SurroundWithoutBandStep(run);
        KeyFigureStep(run);
    }
}

// A key rook on the black king's edge line holds the king in its band better than a surround.
void KeyRookOnEdgeStep(TSetupRun& run)
{
    TChessboard& node = run.node;
    const Square key = node.analysisData->m_ucKeyWhiteFigureSquare;
    // The bound on key comes before the board is read, since a square value of 255 would index
    // past the board.
    if (Has(run, SH_ASSERTBLACKKINGSURROUNDED) && Has(run, SH_KEYWHITEFIGURE) && key < 64 &&
        node.squares[key] == WHITE_ROOK) {
        // A king on h5 with the key rook on h1 shares the h-file, an edge line, so the surround is
        // exchanged for the band.
        const bool edgeFile = FileOf(key) == node.blackKingFile && IsEdgeLine(FileOf(key));
        const bool edgeRank = RankOf(key) == node.blackKingRank && IsEdgeLine(RankOf(key));
        if (edgeFile || edgeRank)
            node.heuristics = (node.heuristics & ~SH_ASSERTBLACKKINGSURROUNDED) | SH_DONTLETKINGOUTOFBAND;
    }
    // A surround that is still set takes the other bit away, so the two do not leave this step
    // together.
    if (Has(run, SH_ASSERTBLACKKINGSURROUNDED))
        node.heuristics &= ~SH_DONTRECEDEBLACKKING;
    RecomputeKey(node);
}

void CrowdedEdgeKingStep(TSetupRun& run)
{
    TChessboard& node = run.node;
    const TSetupCounts& c = run.counts;
    if (c.edgeClass != 0 || !IsBandSet(run) || IsBlackKingInCorner(node))
        return;
    // Without heavy pieces the key figure is left out of the officer count: four minor pieces, one
    // of them the key, count as 3 and the step does nothing.
    const int lightKey = Has(run, SH_KEYWHITEFIGURE) && c.whiteHeavy == 0 ? 1 : 0;
    if (c.whiteOfficers - lightKey < 4 || c.flights > 2 || !run.bandOpen || IsSoleBlackHeavyPieceWithKingStuck(node))
        return;
    // The same test makes SurroundEdgeKing refuse a surround; here too the band is loosened
    // instead of being replaced.
    if (CountBlackPiecesWithinTwoOfBlackKing(node) == 0 && CollectWhiteGuardsOfBlackKingZoneNoPawns(node) >= 3)
        run.Data().m_bKingBandStrict = 0;
    else
        SurroundBlackKing(run);
    RecomputeKey(node);
}

void SurroundWithoutFlightsStep(TSetupRun& run)
{
    if (run.counts.flights == 0 && run.counts.whiteHeavy < 3 && !Has(run, kBands)) {
        run.node.heuristics |= SH_ASSERTBLACKKINGSURROUNDED;
        RecomputeKey(run.node);
    }
}

void DoubleCheckSurroundStep(TSetupRun& run)
{
    // The double check is looked for only when the king has no hold yet.
    if (!Has(run, kHolds) && HasConfiningDoubleCheck(run.node)) {
        run.node.heuristics |= SH_ASSERTBLACKKINGSURROUNDED;
        RecomputeKey(run.node);
    }
}

void BandTwoStep(TSetupRun& run)
{
    TChessboard& node = run.node;
    const TSetupCounts& c = run.counts;
    if (c.edgeClass == 1 && !run.pawnsBeforePromotion) {
        // The comparison with the surround bit alone means that neither band is set beside it; a
        // position that already has a band gets nothing from this part.
        const uint32_t holds = node.heuristics & kHolds;
        if (holds == 0) {
            if (c.whiteHeavy > 0 && TrialBandHeuristicCached(node, 0x40, run.bandTwoCache, &run.cache))
                SetBits(run, SH_DONTLETKINGOUTOFBAND_TWO);
        } else if (holds == SH_ASSERTBLACKKINGSURROUNDED) {
            BandTwoBesideSurround(run);
        }
    }
    if (c.flights <= 1 && IsBandSet(run) && run.Data().m_bKingBandStrict == 0 && c.whiteOfficers >= 2 &&
        c.kingDistance <= 3 && CountWhitePawnsInWideKingBox(node) >= 3 && CountBlackPawnsNextToKing(node) >= 2 &&
        TrialBandHeuristicCached(node, 0x40, run.bandTwoCache, &run.cache)) {
        // A loose band near a crowd of pawns is exchanged for the second band and not joined with
        // it.
        node.heuristics = (node.heuristics & ~SH_DONTLETKINGOUTOFBAND) | SH_DONTLETKINGOUTOFBAND_TWO;
    }
    RecomputeKey(node);
}

// A lone free black queen against White's minor pieces: the band gives way after a capture.
void QueenRelaxationStep(TSetupRun& run)
{
    TChessboard& node = run.node;
    const TSetupCounts& c = run.counts;
    // Exactly one black queen may be unblocked, and every black rook, bishop and knight must be
    // blocked, so Black's officer play rests on that queen.
    if (!Has(run, kBands) || c.whiteHeavy != 0 || run.promotes || c.blackQueens - CountBlockedBlackQueens(node) != 1 ||
        CountBlockedBlackRooks(node) < c.blackRooks || CountBlockedBlackBishops(node) < c.blackBishops ||
        CountBlockedBlackKnights(node) < c.blackKnights)
        return;
    for (int s = 0; s < 64; ++s) {
        if (node.squares[s] != BLACK_QUEEN)
            continue;
        // A queen that White attacks leaves the band rules as they are.
        if (!IsSquareAttackedByWhite(node, FileOf(static_cast<Square>(s)), RankOf(static_cast<Square>(s)))) {
            TThreadAnalysisData& data = run.Data();
            data.m_ucBandRelaxCaptures = 1;
            data.m_usDeferCheckMoves = 0;
            data.m_bBandSubbandOnly = 0;
            RecomputeKey(node);
        }
        return;
    }
}

void StrictnessStep(TSetupRun& run)
{
    TThreadAnalysisData& data = run.Data();
    const bool edge = run.counts.edgeClass == 0;
    // A strict band that no longer passes becomes loose on the edge and is dropped elsewhere, in
    // which case the next test ends the step.
    if (IsBandStrict(run) && !TrialCachedStrictness(run)) {
        data.m_bKingBandStrict = 0;
        if (!edge)
            ClearBits(run, SH_DONTLETKINGOUTOFBAND);
    }
    if (!IsBandSet(run) || data.m_bKingBandStrict != 0)
        return;
    // At most two rounds: a failure with exceptions lowers the flag to 0 and tries again, and a
    // failure at 0 leaves through the break.
    while (!TrialLooseBand(run)) {
        if (data.m_bKingBandExceptions == 1) {
            data.m_bKingBandExceptions = 0;
            continue;
        }
        // After the last failure the band is exchanged for a surround or the second band, but
        // while check moves are deferred it stays set.
        if (data.m_usDeferCheckMoves == 0) {
            const uint32_t hold =
                IsBlackKingNearlySurrounded(run.node) ? SH_ASSERTBLACKKINGSURROUNDED : SH_DONTLETKINGOUTOFBAND_TWO;
            run.node.heuristics = (run.node.heuristics & ~SH_DONTLETKINGOUTOFBAND) | hold;
        }
        break;
    }
    RecomputeKey(run.node);
}

void SurroundManyOfficersStep(TSetupRun& run)
{
    if (!Has(run, kBands) && run.counts.flights <= 2 && !run.pawnsBeforePromotion && run.counts.whiteOfficers > 2) {
        run.node.heuristics |= SH_ASSERTBLACKKINGSURROUNDED;
        RecomputeKey(run.node);
    }
}

void SurroundNextToRookStep(TSetupRun& run)
{
    TChessboard& node = run.node;
    const Square rook = run.loneAvoidingPiece;
    // The bound on the square comes first, so a missing piece is not looked up on the board. The
    // strict band yields to a surround only when no black man stands next to the king.
    if (rook < 64 && node.squares[rook] == BLACK_ROOK && IsBandStrict(run) && !IsBlackKingOnWhiteDiagonal(node) &&
        CountBlackMenNextToKing(node) == 0)
        SurroundBlackKing(run);
}

void StrictBandTwoStep(TSetupRun& run)
{
    if (Has(run, SH_DONTLETKINGOUTOFBAND_TWO) && IsBlackKingCaughtNextToEdge(run.node))
        run.node.analysisData->m_bKingBandUnlessOnBand = 1;
}

// Whatever held the king before, a king kept near its corner is neither banded nor lets a
// promoted queen move; only four white bishops surround it as well.
void KingNearCornerStep(TSetupRun& run)
{
    TChessboard& node = run.node;
    // A limit of 0 means that the corner rule does not apply, and the holds chosen before stay in
    // force.
    const int8_t limit = ComputeKeepKingNearCornerLimit(node);
    if (limit == 0)
        return;
    node.analysisData->m_cKingNearCorner = limit;
    node.heuristics = (node.heuristics | SH_KEEPKINGNEARCORNER | SH_DONTLETPROMOTEDQUEENMOVE) &
        ~(kBands | SH_DONTLETPROMOTEDFIGUREMOVE | SH_ASSERTBLACKKINGSURROUNDED);
    // The surround was cleared with the other holds just above, so it has to be added after that.
    if (run.counts.whiteBishops >= 4)
        node.heuristics |= SH_ASSERTBLACKKINGSURROUNDED;
    RecomputeKey(node);
}
