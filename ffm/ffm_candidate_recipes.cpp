/*
 * Builds the list of White moves that a forced-mate search tries at a node, using one template
 * that runs move sources in a fixed order and is instantiated by the small members further down.
 * The helpers before it answer questions about the position, some by looking back to the parent
 * and grandparent nodes, and their answers decide which sources run. A running count is passed to
 * the sources in turn, so the order of calls is also the order of the list. The type selects
 * entries in the source tables, the form decides whether a first find ends the call, and one
 * recorder shared by all threads can watch the stages chosen.
 */
#include "ffm/ffm_candidate_recipes.h"

#include <atomic>

#include "board/attacks.h"
#include "board/checks.h"
#include "board/king_flights.h"
#include "board/legal_filters.h"
#include "board/make_move.h"
#include "ffm/ffm_candidates.h"
#include "ffm/ffm_forcing_moves.h"
#include "ffm/ffm_threat_sources.h"
#include "heuristics/ordering/black_mobility_tests.h"
#include "heuristics/position/ffm_candidate_adders.h"
#include "heuristics/position/last_moved_piece.h"
#include "search/probes/null_move_threats.h"
#include "search/probes/threat_moves.h"
#include "threads/thread_analysis_data.h"

namespace {

// Shared by all threads, hence atomic; null means that no recorder is installed and the steps go
// unreported.
std::atomic<TFfmCandidateRecorder> g_pfnCandidateRecorder{nullptr};

using TSource = uint8_t (*)(TChessboard&, uint8_t, TMove*);

// The threat scans by type: [type][Verified][reply form]. Types 2 and 6 use the type-1 scans, and
// so does type 5 early in a long task; type 3 the mate-threat scan.
constexpr TSource kThreatScans[10][2][2] = {
    {{nullptr, nullptr}, {nullptr, nullptr}},
    {{GenerateFfmThreats1, FindFfmThreats1}, {GenerateFfmThreats1Verified, FindFfmThreats1Verified}},
    {{GenerateFfmThreats1, FindFfmThreats1}, {GenerateFfmThreats1Verified, FindFfmThreats1Verified}},
    {{GenerateMateThreatMoves, FindFfmThreats3}, {AppendWhiteThreatMoves, FindFfmThreats3Verified}},
    {{GenerateFfmThreats4, FindFfmThreats4}, {GenerateFfmThreats4Verified, FindFfmThreats4Verified}},
    {{GenerateFfmThreats5, FindFfmThreats5}, {GenerateFfmThreats5Verified, FindFfmThreats5Verified}},
    {{GenerateFfmThreats1, FindFfmThreats1}, {GenerateFfmThreats1Verified, FindFfmThreats1Verified}},
    {{GenerateFfmThreats7, FindFfmThreats7}, {GenerateFfmThreats7Verified, FindFfmThreats7Verified}},
    {{GenerateFfmThreats8, FindFfmThreats8}, {GenerateFfmThreats8Verified, FindFfmThreats8Verified}},
    {{GenerateFfmThreats9, FindFfmThreats9}, {GenerateFfmThreats9Verified, FindFfmThreats9Verified}},
};
// The type whose threat scan each type runs.
constexpr uint8_t kThreatScanType[10] = {0, 1, 1, 3, 4, 5, 1, 7, 8, 9};

// The first three entries are null because the recipe reads this table only for types 3 to 9.
constexpr TSource kForcingMoves[10] = {nullptr, nullptr, nullptr, GenerateFfmForcingMoves3, GenerateFfmForcingMoves4,
    GenerateFfmForcingMoves5, GenerateFfmForcingMoves6, GenerateFfmForcingMoves7, GenerateFfmForcingMoves8,
    GenerateFfmForcingMoves9};

// Long tasks (type 5): White's first three moves of a task of 23 half-moves or more.
constexpr uint16_t kLongTaskHalfMoves = 23;
// Counted in half-moves used up since the start of the task, so both sides' moves are included.
constexpr uint16_t kLongTaskOpening = 5;
constexpr uint8_t kMaxFewFlights = 2;

// The position at White's previous turn, two half-moves back, or null when the line above the node
// is shorter than that.
const TChessboard* Grandparent(const TChessboard& node)
{
    return node.parent != nullptr ? node.parent->parent : nullptr;
}

// The black king, lifted off its square, has at most two flights.
bool HasFewFlights(TChessboard& node)
{
    // With the king still on the board it would shield the squares behind it from a line piece,
    // and these could pass for flights. The guard must outlive the count, and puts the king back
    // when the function returns.
    ScopedEmptySquare lifted(node, node.BlackKingSquare());
    return CountBlackKingFlights(node) <= kMaxFewFlights;
}

// White in check, and the check is worth the mate-threat scan: no parent, no check at White's
// previous turn (a missing grandparent counts so), or a checker that just moved, is no pawn, is
// en prise and does not freeze Black by being taken.
bool IsThreatStage(TChessboard& node)
{
    if (!IsWhiteInCheck(node))
        return false;
    const TChessboard* grandparent = Grandparent(node);
    // A check that is new since White's previous turn qualifies at once. The tests below matter
    // only when White was in check then as well.
    if (grandparent == nullptr || !IsWhiteInCheck(*grandparent))
        return true;
    const Square to = node.lastMove.to;
    // The first comparison fails when the check comes from a piece other than the one that just
    // moved, as in a discovered check. The freeze test runs only after the three other conditions
    // hold.
    return node.whiteKingCheck == to && node.squares[to] != BLACK_PAWN && IsLastMovedPieceEnPrise(node) &&
        !DoAllMovesToSquareFreezeBlack(node, to);
}

// White's previous move took the black queen; false without a grandparent.
bool IsQueenTaken(const TChessboard& node)
{
    const TChessboard* grandparent = Grandparent(node);
    if (grandparent == nullptr)
        return false;
    // The parent arose from White's move, so the grandparent's board still shows what stood on the
    // target square before it. Colour needs no test, since White can only have captured a black
    // piece. The parent is not null here, because the grandparent was reached through it.
    return (grandparent->squares[node.parent->lastMove.to] & KIND_QUEEN) == KIND_QUEEN;
}

bool HasTwoQueens(const TChessboard& node) { return node.whiteQueenCount >= 2; }

// No white queen, or one and fewer than three other officers.
bool ArePromotionsAllowed(const TChessboard& node)
{
    constexpr int kMaxOtherOfficers = 2;
    // One queen with a rook and a bishop passes (2 officers), one queen with two rooks and a
    // knight does not (3), and two queens fail whatever else is there.
    return node.whiteQueenCount == 0 ||
        (node.whiteQueenCount == 1 &&
            node.whiteRookCount + node.whiteBishopCount + node.whiteKnightCount <= kMaxOtherOfficers);
}

bool IsLongTaskOpening(const TChessboard& node)
{
    // For a task of 23 half-moves, White to move with 23, 21 or 19 left passes, since 19 + 5 = 24;
    // with 17 left the sum is 22 and the opening is over. A task of 22 fails the first test at
    // every node.
    return node.taskHalfMoves >= kLongTaskHalfMoves && node.halfMovesLeft + kLongTaskOpening >= node.taskHalfMoves;
}

// Appends the root move when no stage listed it, it is legal and, made in the next-ply slot, it
// threatens mate without giving check.
uint8_t AdmitRootMove(TChessboard& node, uint8_t count, TMove* list, const TMove& rootMove)
{
    // A move that is already listed needs no test, so the search for it comes before the work of
    // making the move.
    for (uint8_t i = 0; i < count; ++i)
        if (list[i].Equals(rootMove))
            return count;
    // The range test must stand before the board lookup, which a from-square of 64 or more would
    // take past the end of the board. A move whose two squares are equal is no move at all.
    if (rootMove.from == rootMove.to || rootMove.from >= 64 || !IsWhitePiece(node.squares[rootMove.from]))
        return count;
    TChessboard& copy = NextNodeSlot(node);
    // The move is made from a local copy, so that the list later receives the root move exactly as
    // the caller gave it.
    TMove move = rootMove;
    // This is the legality test: a refused move leaves the list and its count as they were.
    if (MakeWhiteMove(copy, move) == kMoveRefused)
        return count;
    // Asked of the node and not of the copy, because the king must still be found on its
    // from-square.
    const bool approach = IsRootKingApproach(node, rootMove);
    // Noted before the check test, so the step is reported even for a root move that is then
    // turned away for giving check.
    NoteFfmCandidateStep(FfmCandidateStep::RootMoveTest, approach ? 3 : 1);
    if (IsCheckCode(copy.blackKingCheck))
        return count;
    // A king approach is a slow move, so it is admitted for a threat of mate in three, while other
    // root moves must threaten mate in one.
    const bool threat = approach ? ThreatensMateInThree(copy) : ThreatensMateInOne(copy);
    return threat ? AppendCandidateIfAbsent(count, list, rootMove) : count;
}

}  // namespace

// Hands back the previous recorder, so a test can put it back afterwards. The exchange releases
// what the installing thread wrote before it, and the acquiring load in RecordFfmCandidateStep
// sees it.
TFfmCandidateRecorder SetFfmCandidateRecorder(TFfmCandidateRecorder recorder)
{
    return g_pfnCandidateRecorder.exchange(recorder, std::memory_order_acq_rel);
}

void RecordFfmCandidateStep(FfmCandidateStep step, uint8_t value)
{
    // The pointer is loaded once into a local, so the null test and the call use the same recorder
    // even when another thread swaps it in between.
    if (const TFfmCandidateRecorder recorder = g_pfnCandidateRecorder.load(std::memory_order_acquire))
        recorder(step, value);
}

// True for a white king that arrives at distance 2 from the black king from further off: 3 to 2
// counts, while 4 to 3, or a move that starts at distance 2, does not.
bool IsRootKingApproach(const TChessboard& node, const TMove& move)
{
    const Square king = node.BlackKingSquare();
    return node.squares[move.from] == WHITE_KING && KingDistance(move.from, king) > 2 &&
        KingDistance(move.to, king) == 2;
}

// Fills the list from its start and returns the count. The type, the scans and the form are
// template arguments, so blocks under a constexpr condition drop out of the instantiations that
// don't need them. The body is visible only in this source, so a new combination needs a member
// below that instantiates it. In the Reply form the order of the sources is a priority: moving one
// up can change which moves are returned.
template <uint8_t Type, bool Verified, FfmForm Form>
uint8_t FfmCandidateRecipe(TChessboard& node, TMove* list, bool threats, const TMove& rootMove)
{
    // The source tables have ten rows, so a larger type would index past them.
    static_assert(Type <= 9, "FindForcedMate types run from 0 to 9");
    static_assert(Type != 0 || (Form != FfmForm::Reply && !Verified), "type 0 has one node and one root form");
    constexpr bool Reply = Form == FfmForm::Reply;
    uint8_t n = 0;
    // A source before the last group; in the reply form the list is still empty here, and a
    // source that finds something ends the call.
    const auto stops = [&](TSource source) {
        // In the Node and Root forms this returns false whatever was found, and the recipe goes on
        // with the longer list.
        n = source(node, n, list);
        return Reply && n != 0;
    };

    // The legal checks.
    if constexpr (Type <= 2) {
        // This generator takes no count and fills the list from the beginning, so it has to run
        // before any source that appends.
        n = GenerateWhiteCheckingMoves(node, list);
        if (n != 0)
            n = FilterLegalWhiteMoves(node, list, n);
        // Tested again because the filter may have removed everything: three checks that all prove
        // illegal leave 0, and the Reply form goes on to the next source.
        if (Reply && n != 0)
            return n;
    }
    if constexpr (Type >= 1) {
        // The condition guards the source: with three or more flights the pawn advances are not
        // even generated.
        if (HasFewFlights(node) && stops(AddPawnAdvancesThreateningPromotionCheck))
            return n;
        if (IsWhiteInCheck(node) && stops(AddCheckOrPromotionEvasions))
            return n;
    }
    if constexpr (Type == 1 || Type == 2) {
        if (stops(Reply ? AddMateThreateningCapturesFind : AddMateThreateningCaptures))
            return n;
        // This source is the whole difference between types 1 and 2, whose rows in the threat
        // table are the same.
        if constexpr (Type == 2)
            if (stops(Reply ? AddMateThreateningPawnMovesFind : AddMateThreateningPawnMoves))
                return n;
        if (stops(Reply ? AddMateThreateningBishopMovesFind : AddMateThreateningBishopMoves))
            return n;
        // The scan here depends on the check White stands in, not on the threats argument, and
        // runs in its full form for Reply too.
        if (IsThreatStage(node)) {
            NoteFfmCandidateStep(FfmCandidateStep::MateThreatStage);
            if (stops(GenerateMateThreatMoves))
                return n;
        }
        if (threats) {
            NoteFfmCandidateStep(FfmCandidateStep::ThreatScan, kThreatScanType[Type]);
            // Called without the stop test, so in the Reply form the last group still appends
            // behind whatever this scan finds.
            n = kThreatScans[Type][Verified][Reply](node, n, list);
        }
    }
    if constexpr (Type >= 3) {
        // Only the scan is switched: a type 5 node early in a long task runs and reports scan 1,
        // but keeps its own forcing moves further down. Type 6 keeps index 6 here, and its table
        // row leads to the type 1 scans.
        const uint8_t scan = Type == 5 && IsLongTaskOpening(node) ? 1 : Type;
        NoteFfmCandidateStep(FfmCandidateStep::ThreatScan, kThreatScanType[scan]);
        // From type 3 on, the scan runs whatever the threats argument says.
        if (stops(kThreatScans[scan][Verified][Reply]))
            return n;
        // The black queen captures are generated in the Reply form only if the battery moves found
        // nothing; in the other forms both sources run.
        if (stops(AddBatterySliderMoves) || stops(AddBlackQueenCaptures))
            return n;
        if (IsQueenTaken(node)) {
            NoteFfmCandidateStep(FfmCandidateStep::ForcingMoves);
            if (stops(kForcingMoves[Type]))
                return n;
        }
    }

    // The last group: every source appends.
    if constexpr (Form == FfmForm::Root) {
        // The root threat moves go in first, so that the admission finds a root move already among
        // them and skips making it.
        n = AddRootThreatMoves(node, n, list);
        n = AdmitRootMove(node, n, list, rootMove);
    }
    // Outside the type conditions, so this applies to type 0 as well, which in the Node form
    // consists of the legal checks and these captures alone.
    if (HasTwoQueens(node)) {
        NoteFfmCandidateStep(FfmCandidateStep::QueenCaptures);
        n = (Reply ? AddQueenAndCheckerCapturesFind : AddQueenAndCheckerCaptures)(node, n, list);
    }
    if constexpr (Type >= 5) {
        // A per-thread setting read through the node, so the node must have its analysis data
        // attached for types 5 to 9.
        if (node.analysisData->m_bFfmAddKingAreaCaptures != 0) {
            NoteFfmCandidateStep(FfmCandidateStep::NearKingCaptures);
            n = AddCapturesNearBlackKing(node, n, list);
        }
    }
    if constexpr (Type >= 1) {
        // With two or more queens this is false, so the promotions and the two-queen captures
        // above exclude each other.
        if (ArePromotionsAllowed(node)) {
            NoteFfmCandidateStep(FfmCandidateStep::Promotions);
            n = AddWhitePromotionMoves(node, n, list);
        }
    }
    return n;
}

namespace {

// Fills the parameter for the Node and Reply forms, whose instantiations do not read it.
constexpr TMove kNoRootMove{};

}  // namespace

// The node members.
uint8_t GenerateFfmCandidates0(TChessboard& node, TMove* list)
{
    return FfmCandidateRecipe<0, false, FfmForm::Node>(node, list, false, kNoRootMove);
}
uint8_t GenerateFfmCandidates1(TChessboard& node, TMove* list, bool repeated)
{
    // The repeated flag becomes the recipe's threats argument: when it is false, types 1 and 2
    // leave out the threat scan.
    return FfmCandidateRecipe<1, false, FfmForm::Node>(node, list, repeated, kNoRootMove);
}
uint8_t GenerateFfmCandidates1Verified(TChessboard& node, TMove* list, bool repeated)
{
    return FfmCandidateRecipe<1, true, FfmForm::Node>(node, list, repeated, kNoRootMove);
}
uint8_t GenerateFfmCandidates2(TChessboard& node, TMove* list, bool repeated)
{
    return FfmCandidateRecipe<2, false, FfmForm::Node>(node, list, repeated, kNoRootMove);
}
uint8_t GenerateFfmCandidates2Verified(TChessboard& node, TMove* list, bool repeated)
{
    return FfmCandidateRecipe<2, true, FfmForm::Node>(node, list, repeated, kNoRootMove);
}
uint8_t GenerateFfmCandidates3(TChessboard& node, TMove* list)
{
    // The false passed for types 3 to 9 does not suppress their threat scan, as the recipe
    // consults that argument for types 1 and 2 only.
    return FfmCandidateRecipe<3, false, FfmForm::Node>(node, list, false, kNoRootMove);
}
uint8_t GenerateFfmCandidates3Verified(TChessboard& node, TMove* list)
{
    // For this type the Verified form runs AppendWhiteThreatMoves in place of
    // GenerateMateThreatMoves; the other sources stay the same.
    return FfmCandidateRecipe<3, true, FfmForm::Node>(node, list, false, kNoRootMove);
}
uint8_t GenerateFfmCandidates4(TChessboard& node, TMove* list)
{
    return FfmCandidateRecipe<4, false, FfmForm::Node>(node, list, false, kNoRootMove);
}
uint8_t GenerateFfmCandidates4Verified(TChessboard& node, TMove* list)
{
    return FfmCandidateRecipe<4, true, FfmForm::Node>(node, list, false, kNoRootMove);
}
uint8_t GenerateFfmCandidates5(TChessboard& node, TMove* list)
{
    return FfmCandidateRecipe<5, false, FfmForm::Node>(node, list, false, kNoRootMove);
}
uint8_t GenerateFfmCandidates5Verified(TChessboard& node, TMove* list)
{
    return FfmCandidateRecipe<5, true, FfmForm::Node>(node, list, false, kNoRootMove);
}
uint8_t GenerateFfmCandidates6(TChessboard& node, TMove* list)
{
    return FfmCandidateRecipe<6, false, FfmForm::Node>(node, list, false, kNoRootMove);
}
uint8_t GenerateFfmCandidates6Verified(TChessboard& node, TMove* list)
{
    return FfmCandidateRecipe<6, true, FfmForm::Node>(node, list, false, kNoRootMove);
}
uint8_t GenerateFfmCandidates7(TChessboard& node, TMove* list)
{
    return FfmCandidateRecipe<7, false, FfmForm::Node>(node, list, false, kNoRootMove);
}
uint8_t GenerateFfmCandidates7Verified(TChessboard& node, TMove* list)
{
    return FfmCandidateRecipe<7, true, FfmForm::Node>(node, list, false, kNoRootMove);
}
uint8_t GenerateFfmCandidates8(TChessboard& node, TMove* list)
{
    return FfmCandidateRecipe<8, false, FfmForm::Node>(node, list, false, kNoRootMove);
}
uint8_t GenerateFfmCandidates8Verified(TChessboard& node, TMove* list)
{
    return FfmCandidateRecipe<8, true, FfmForm::Node>(node, list, false, kNoRootMove);
}
uint8_t GenerateFfmCandidates9(TChessboard& node, TMove* list)
{
    return FfmCandidateRecipe<9, false, FfmForm::Node>(node, list, false, kNoRootMove);
}
uint8_t GenerateFfmCandidates9Verified(TChessboard& node, TMove* list)
{
    return FfmCandidateRecipe<9, true, FfmForm::Node>(node, list, false, kNoRootMove);
}

// The reply-side members.
uint8_t FindFfmCandidates1(TChessboard& node, TMove* list, uint8_t repeated)
{
    // The reply members take the flag as a number, and any nonzero value, 2 as well as 1, switches
    // the threat scan on.
    return FfmCandidateRecipe<1, false, FfmForm::Reply>(node, list, repeated != 0, kNoRootMove);
}
uint8_t FindFfmCandidates1Verified(TChessboard& node, TMove* list, uint8_t repeated)
{
    return FfmCandidateRecipe<1, true, FfmForm::Reply>(node, list, repeated != 0, kNoRootMove);
}
uint8_t FindFfmCandidates2(TChessboard& node, TMove* list, uint8_t repeated)
{
    return FfmCandidateRecipe<2, false, FfmForm::Reply>(node, list, repeated != 0, kNoRootMove);
}
uint8_t FindFfmCandidates2Verified(TChessboard& node, TMove* list, uint8_t repeated)
{
    return FfmCandidateRecipe<2, true, FfmForm::Reply>(node, list, repeated != 0, kNoRootMove);
}
uint8_t FindFfmCandidates3(TChessboard& node, TMove* list)
{
    return FfmCandidateRecipe<3, false, FfmForm::Reply>(node, list, false, kNoRootMove);
}
uint8_t FindFfmCandidates3Verified(TChessboard& node, TMove* list)
{
    return FfmCandidateRecipe<3, true, FfmForm::Reply>(node, list, false, kNoRootMove);
}
uint8_t FindFfmCandidates4(TChessboard& node, TMove* list)
{
    return FfmCandidateRecipe<4, false, FfmForm::Reply>(node, list, false, kNoRootMove);
}
uint8_t FindFfmCandidates4Verified(TChessboard& node, TMove* list)
{
    return FfmCandidateRecipe<4, true, FfmForm::Reply>(node, list, false, kNoRootMove);
}
uint8_t FindFfmCandidates5(TChessboard& node, TMove* list)
{
    return FfmCandidateRecipe<5, false, FfmForm::Reply>(node, list, false, kNoRootMove);
}
uint8_t FindFfmCandidates5Verified(TChessboard& node, TMove* list)
{
    return FfmCandidateRecipe<5, true, FfmForm::Reply>(node, list, false, kNoRootMove);
}
uint8_t FindFfmCandidates6(TChessboard& node, TMove* list)
{
    // Falls back on the first-find version of the type 1 scan, and only when the earlier sources
    // came up empty.
    return FfmCandidateRecipe<6, false, FfmForm::Reply>(node, list, false, kNoRootMove);
}
uint8_t FindFfmCandidates6Verified(TChessboard& node, TMove* list)
{
    return FfmCandidateRecipe<6, true, FfmForm::Reply>(node, list, false, kNoRootMove);
}
uint8_t FindFfmCandidates7(TChessboard& node, TMove* list)
{
    return FfmCandidateRecipe<7, false, FfmForm::Reply>(node, list, false, kNoRootMove);
}
uint8_t FindFfmCandidates7Verified(TChessboard& node, TMove* list)
{
    return FfmCandidateRecipe<7, true, FfmForm::Reply>(node, list, false, kNoRootMove);
}
uint8_t FindFfmCandidates8(TChessboard& node, TMove* list)
{
    return FfmCandidateRecipe<8, false, FfmForm::Reply>(node, list, false, kNoRootMove);
}
uint8_t FindFfmCandidates8Verified(TChessboard& node, TMove* list)
{
    return FfmCandidateRecipe<8, true, FfmForm::Reply>(node, list, false, kNoRootMove);
}
uint8_t FindFfmCandidates9(TChessboard& node, TMove* list)
{
    return FfmCandidateRecipe<9, false, FfmForm::Reply>(node, list, false, kNoRootMove);
}
uint8_t FindFfmCandidates9Verified(TChessboard& node, TMove* list)
{
    return FfmCandidateRecipe<9, true, FfmForm::Reply>(node, list, false, kNoRootMove);
}

// The root members.
uint8_t GenerateFfmRootCandidates0(TChessboard& node, TMove* list, TMove rootMove, bool threat)
{
    // Type 0 has no threat scan, so the threat flag has no effect here; the list holds the legal
    // checks, the root threat moves, an admitted root move and the two-queen captures.
    return FfmCandidateRecipe<0, false, FfmForm::Root>(node, list, threat, rootMove);
}
uint8_t GenerateFfmRootCandidates1(TChessboard& node, TMove* list, TMove rootMove, bool threat)
{
    // Here the threat flag does count: it switches on the scan, whose finds stand before the root
    // threat moves.
    return FfmCandidateRecipe<1, false, FfmForm::Root>(node, list, threat, rootMove);
}
uint8_t GenerateFfmRootCandidates1Verified(TChessboard& node, TMove* list, TMove rootMove, bool threat)
{
    return FfmCandidateRecipe<1, true, FfmForm::Root>(node, list, threat, rootMove);
}
uint8_t GenerateFfmRootCandidates2(TChessboard& node, TMove* list, TMove rootMove, bool threat)
{
    return FfmCandidateRecipe<2, false, FfmForm::Root>(node, list, threat, rootMove);
}
uint8_t GenerateFfmRootCandidates2Verified(TChessboard& node, TMove* list, TMove rootMove, bool threat)
{
    return FfmCandidateRecipe<2, true, FfmForm::Root>(node, list, threat, rootMove);
}
uint8_t GenerateFfmRootCandidates3(TChessboard& node, TMove* list, TMove rootMove, bool threat)
{
    // From this type on the threat flag is accepted to keep the signature uniform but changes
    // nothing.
    return FfmCandidateRecipe<3, false, FfmForm::Root>(node, list, threat, rootMove);
}
uint8_t GenerateFfmRootCandidates3Verified(TChessboard& node, TMove* list, TMove rootMove, bool threat)
{
    return FfmCandidateRecipe<3, true, FfmForm::Root>(node, list, threat, rootMove);
}
uint8_t GenerateFfmRootCandidates4(TChessboard& node, TMove* list, TMove rootMove, bool threat)
{
    return FfmCandidateRecipe<4, false, FfmForm::Root>(node, list, threat, rootMove);
}
uint8_t GenerateFfmRootCandidates4Verified(TChessboard& node, TMove* list, TMove rootMove, bool threat)
{
    return FfmCandidateRecipe<4, true, FfmForm::Root>(node, list, threat, rootMove);
}
uint8_t GenerateFfmRootCandidates5(TChessboard& node, TMove* list, TMove rootMove, bool threat)
{
    return FfmCandidateRecipe<5, false, FfmForm::Root>(node, list, threat, rootMove);
}
uint8_t GenerateFfmRootCandidates5Verified(TChessboard& node, TMove* list, TMove rootMove, bool threat)
{
    return FfmCandidateRecipe<5, true, FfmForm::Root>(node, list, threat, rootMove);
}
uint8_t GenerateFfmRootCandidates6(TChessboard& node, TMove* list, TMove rootMove, bool threat)
{
    return FfmCandidateRecipe<6, false, FfmForm::Root>(node, list, threat, rootMove);
}
uint8_t GenerateFfmRootCandidates6Verified(TChessboard& node, TMove* list, TMove rootMove, bool threat)
{
    return FfmCandidateRecipe<6, true, FfmForm::Root>(node, list, threat, rootMove);
}
uint8_t GenerateFfmRootCandidates7(TChessboard& node, TMove* list, TMove rootMove, bool threat)
{
    return FfmCandidateRecipe<7, false, FfmForm::Root>(node, list, threat, rootMove);
}
uint8_t GenerateFfmRootCandidates7Verified(TChessboard& node, TMove* list, TMove rootMove, bool threat)
{
    return FfmCandidateRecipe<7, true, FfmForm::Root>(node, list, threat, rootMove);
}
uint8_t GenerateFfmRootCandidates8(TChessboard& node, TMove* list, TMove rootMove, bool threat)
{
    return FfmCandidateRecipe<8, false, FfmForm::Root>(node, list, threat, rootMove);
}
uint8_t GenerateFfmRootCandidates8Verified(TChessboard& node, TMove* list, TMove rootMove, bool threat)
{
    return FfmCandidateRecipe<8, true, FfmForm::Root>(node, list, threat, rootMove);
}
uint8_t GenerateFfmRootCandidates9(TChessboard& node, TMove* list, TMove rootMove, bool threat)
{
    return FfmCandidateRecipe<9, false, FfmForm::Root>(node, list, threat, rootMove);
}
uint8_t GenerateFfmRootCandidates9Verified(TChessboard& node, TMove* list, TMove rootMove, bool threat)
{
    // The root move was taken by value, and the reference handed to the recipe stays valid because
    // the recipe finishes before this member returns.
    return FfmCandidateRecipe<9, true, FfmForm::Root>(node, list, threat, rootMove);
}
