/*
 * Works out, before White's moves are scored, what the ordering terms need to know about the node.
 * Three set-ups fill one shared TFinalPassFacts and their order counts: the first finds the pawns
 * that run or promote and settles the king-walk mode, the second builds the pawn stops, the pawn
 * ending and the king routes on those results, and the third reads the pawn lists again and may
 * withdraw a race fact set by the first. Some tests lift a piece from the board; it goes back
 * before the next test that needs the full position.
 */
#include "heuristics/ordering/final_pass_facts.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <iterator>

#include "board/attacks.h"
#include "board/position_tests.h"
#include "board/reach.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/ordering/attacked_piece_tests.h"
#include "heuristics/ordering/black_king_routes.h"
#include "heuristics/ordering/black_mobility_tests.h"
#include "heuristics/ordering/black_pawn_tests.h"
#include "heuristics/ordering/checker_finders.h"
#include "heuristics/ordering/endgame_patterns.h"
#include "heuristics/ordering/king_surroundings_tests.h"
#include "heuristics/ordering/pawn_catch.h"
#include "heuristics/ordering/pawn_path_tests.h"
#include "heuristics/ordering/pawn_race_tests.h"
#include "heuristics/ordering/piece_finders.h"
#include "heuristics/ordering/split_pawn_files.h"
#include "heuristics/ordering/white_king_routes.h"
#include "heuristics/ordering/white_pawn_tests.h"
#include "heuristics/ordering/white_piece_routes.h"
#include "heuristics/position/piece_lists.h"
#include "heuristics/replies/reply_pawn_tests.h"
#include "search/probes/material_gain.h"
#include "search/probes/promotion_races.h"
#include "threads/thread_analysis_data.h"

namespace {

// The running black pawn and whether White holds it.
void SetUpRunningPawn(TChessboard& node, TFinalPassFacts& facts)
{
    const uint8_t p = FindBlackPawnMoveBelowRegion(node);
    // The whole group is reset before the search result is looked at, so a node without such a
    // pawn leaves with the four flags false and the file and rank at kNoCoordinate.
    facts.m_ucRunningPawn = p;
    facts.m_bPawnOutrunsKing = false;
    facts.m_bNoOfficerReachesFile = false;
    facts.m_bRunningPawnHeld = false;
    facts.m_bRunningPawnAttacked = false;
    if (p == kNoSquare) {
        facts.m_ucRunningFile = facts.m_ucRunningRank = kNoCoordinate;
        return;
    }
    const int f = FileOf(p), r = RankOf(p);
    facts.m_ucRunningFile = static_cast<uint8_t>(f);
    facts.m_ucRunningRank = static_cast<uint8_t>(r);
    // The race is asked about only when White has no queen, rook or bishop. Knights do not rule it
    // out, but SetUpThreatFacts takes the answer back when a knight stops the pawns. A pawn on a4
    // has r = 3 and needs three pushes, so the white king must be more than 4 king moves away from
    // it.
    if (node.whiteQueenCount == 0 && node.whiteRookCount == 0 && node.whiteBishopCount == 0 &&
        KingDistance(p, node.WhiteKingSquare()) > r + 1)
        facts.m_bPawnOutrunsKing = IsBlackPawnAheadInRace(node, p);
    facts.m_bNoOfficerReachesFile = !CanWhiteOfficerReachFileBelow(node, p);

    // White's guards of the promotion square, king first, with the pawn lifted.
    uint8_t guards[kMaxReachEntries + 1];
    // The count stays 0 for a pawn that is more than one push from promotion; then only the square
    // ahead and a pin decide whether its way is free. For a pawn about to promote, lifting it lets
    // a white rook on a8 be seen through a pawn on a2 as a guard of a1.
    int n = 0;
    if (p < 16) {
        TLiftedPiece lifted{};
        LiftPieceScoped(lifted, node, p);
        n = CollectWhitePiecesAndKingReaching(node, f, r - 1, guards);
        PutPiece(node, p, lifted.code);
    }
    // The running pawn's free way.
    const Square front = static_cast<Square>(p - 8);
    bool free = n <= 1 && node.squares[front] == 0 && !IsBlackMovePinned(node, p, front);
    // A single guard leaves the way free only if it is the white king and Black covers the
    // promotion square, since a king may not capture on an attacked square. The pawn is ignored in
    // that test because it will have left its square by then. Two guards always hold it.
    if (free && n == 1)
        free = (guards[0] & ReachSquareMask) == node.WhiteKingSquare() &&
            IsSquareAttackedByBlackIgnoring(node, f, r - 1, p);
    facts.m_bRunningPawnHeld = !free;
    facts.m_bRunningPawnAttacked = IsSquareAttackedByWhite(node, f, r);
}

}  // namespace

void SetUpKingPawnPromotionFacts(TChessboard& node, uint8_t loneQueenClass, TFinalPassFacts& facts)
{
    // The king walk mode.
    if (facts.m_ucKingWalkMode == 255)
        facts.m_ucKingWalkMode = IsLockedPositionWithSingleBlackFlight(node) ? 1 : 0;

    // The preliminary pass is over for this thread.
    if (node.analysisData)
        node.analysisData->m_bPreliminaryPass = 0;

    // The lone-queen facts.
    if (loneQueenClass != 0) {
        // Black pawns run towards rank index 0, so the square in front is e - 8: a pawn on c3 (18)
        // has c2 (10) ahead. The guard test leaves out the black king, and a pawn protected by
        // nothing but its king therefore counts as undefended.
        const uint8_t e = FindRunawayBlackPawn(node);
        facts.m_ucRunawayFront = kNoSquare;
        facts.m_bRunawayUndefended = false;
        if (e != kNoSquare) {
            facts.m_ucRunawayFront = static_cast<uint8_t>(e - 8);
            facts.m_bRunawayUndefended = !IsSquareAttackedByBlackExceptKing(node, FileOf(e), RankOf(e));
        }
        facts.m_ucLoneMinor = kNoSquare;
        if (node.blackKnightCount > 0)
            facts.m_ucLoneMinor = FirstSquareOf(node, BLACK_KNIGHT);
        else if (node.blackBishopCount > 0)
            facts.m_ucLoneMinor = FirstSquareOf(node, BLACK_BISHOP);
        // Unlike the runaway pawn, the minor piece is tested with its king among the possible
        // guards. The kNoSquare test has to come first, because file and rank mean nothing without
        // a piece.
        facts.m_bLoneMinorUndefended = facts.m_ucLoneMinor != kNoSquare &&
            !IsSquareAttackedByBlack(node, FileOf(facts.m_ucLoneMinor), RankOf(facts.m_ucLoneMinor));
    }

    // The black king's corner and band.
    facts.m_bBlackKingCornered =
        (node.blackKingFile == 0 || node.blackKingFile == 7) && (node.blackKingRank == 0 || node.blackKingRank == 7);
    facts.m_ucBlackKingBand = node.BlackKingEdgeDistance();
    facts.m_ucFreestWhitePawn = FindFreestAdvancedWhitePawn(node);
    // Two officers that are both knights leave room for no other, so White has exactly a king and
    // two knights. Black may still have pawns, as only its officers are excluded.
    facts.m_bTwoKnights = node.whiteKnightCount == 2 && node.whitePawnCount == 0 && WhiteOfficers(node) == 2 &&
        node.blackQueenCount + node.blackRookCount + node.blackBishopCount + node.blackKnightCount == 0;
    facts.m_lstPromoting.Clear();
    facts.m_lstStopped.Clear();
    if (WhiteOfficers(node) < 3)
        CollectPromotingBlackPawns(node, facts.m_lstPromoting, facts.m_aPromotingCodes, facts.m_lstStopped);
    else
        SplitBlackPawnsByPromotion(node, facts.m_lstPromoting, facts.m_lstStopped);

    // The running pawn.
    SetUpRunningPawn(node, facts);

    // CanWhitePromoteSafely applies the same rules with either side to move.
    facts.m_bSafePromotion = node.whitePawnCount > 0 && CanWhitePromoteSafely(node);
    // A winning pawn.
    facts.m_bWinningPawn = facts.m_bSafePromotion || HasUnstoppablePassedWhitePawn(node);
}

namespace {

// The freest white pawn.
void SetUpFreestPawn(TChessboard& node, TFinalPassFacts& facts)
{
    const Square pawn = facts.m_ucFreestWhitePawn;
    facts.m_bPromotionSquareReachable = facts.m_bPromotionSquareCovered = false;
    facts.m_bFreestAttackedByWhite = facts.m_bFreestAttackedByBlack = facts.m_bFreestBlocked = false;
    if (pawn == kNoSquare) {
        facts.m_ucFreestRank = facts.m_ucFreestFile = kNoCoordinate;
        facts.m_bOtherPawnMove = false;
        return;
    }
    const int f = FileOf(pawn), r = RankOf(pawn);
    facts.m_ucFreestFile = static_cast<uint8_t>(f);
    facts.m_ucFreestRank = static_cast<uint8_t>(r);
    facts.m_bOtherPawnMove = HasOtherWhitePawnMove(node, pawn);
    // Only from rank index 6 is the square ahead the promotion square. With the pawn lifted, a
    // rook behind it on the file counts as reaching that square, for either side. The pawn must be
    // back before the tests below, which ask about the square it stands on.
    if (r == 6) {
        TLiftedPiece lifted{};
        LiftPieceScoped(lifted, node, pawn);
        uint8_t entries[kMaxReachEntries + 1];
        facts.m_bPromotionSquareReachable = CollectBlackPiecesAndKingReaching(node, f, 7, entries) > 0;
        if (facts.m_bPromotionSquareReachable)
            facts.m_bPromotionSquareCovered = IsSquareAttackedByWhite(node, f, 7);
        PutPiece(node, pawn, lifted.code);
    }
    facts.m_bFreestAttackedByWhite = IsSquareAttackedByWhite(node, f, r);
    facts.m_bFreestAttackedByBlack = IsSquareAttackedByBlack(node, f, r);
    // Only a white piece counts as the block; a black piece ahead leaves the flag false. Testing r
    // < 7 first keeps pawn + 8 on the board.
    facts.m_bFreestBlocked = r < 7 && IsWhitePiece(node.squares[pawn + 8]);
}

int CountBlackPiecesNextToBlackKing(const TChessboard& node)
{
    // Squares off the board are skipped and the king's own square is left out, so a king in the
    // corner has three neighbours to look at and one in the middle has eight.
    int count = 0;
    for (int f = node.blackKingFile - 1; f <= node.blackKingFile + 1; ++f)
        for (int r = node.blackKingRank - 1; r <= node.blackKingRank + 1; ++r)
            if (IsOnBoard(f, r) && (f != node.blackKingFile || r != node.blackKingRank) &&
                IsBlackPiece(node.squares[MakeSquare(f, r)]))
                ++count;
    return count;
}

// The black pawns White must stop.
void SetUpPawnStops(TChessboard& node, uint8_t flightClass, TFinalPassFacts& facts)
{
    // The union is kept as a list of its own because the route rating and the rook-file search
    // below read it, while the stop list is a second list built from it.
    facts.m_lstBlackPawnUnion = facts.m_lstPromoting;
    facts.m_lstBlackPawnUnion.Merge(facts.m_lstStopped);
    facts.m_lstPawnStop.Clear();
    AppendListedAndPassedBlackPawns(node, facts.m_lstBlackPawnUnion, facts.m_lstPawnStop);
    const bool oneOfficer = WhiteOfficers(node) == 1;
    if (flightClass != 0 && oneOfficer && node.blackPawnCount >= 2 &&
        CanWhiteCatchTwoBlackPawns(node, facts.m_lstPawnStop))
        facts.m_bRookVersusPawns = true;
    std::fill(std::begin(facts.m_aPawnStopMap), std::end(facts.m_aPawnStopMap), 0);
    if (facts.m_ucRunningPawn != kNoSquare)
        facts.m_aPawnStopMap[facts.m_ucRunningPawn] = 0;
    // Unless White has exactly one officer there is no piece to send and the map stays 0. An entry
    // of 0 therefore means that the officer cannot catch the pawn, that the pawn is not on the
    // stop list or that there was no single officer to ask about.
    const Square officer = oneOfficer ? FindFirstWhiteOfficer(node) : kNoSquare;
    for (int i = 0; i < facts.m_lstPawnStop.count; ++i) {
        const Square s = facts.m_lstPawnStop.squares[i] & 63;
        facts.m_aPawnStopMap[s] = officer != kNoSquare && CanWhitePieceCatchPawn(node, s, officer, 3) ? 1 : 0;
    }
    const bool noPawns =
        facts.m_ucRunningPawn == kNoSquare && facts.m_lstPromoting.count == 0 && facts.m_lstStopped.count == 0;
    // The routes are rated only outside king-walk mode and only when the first set-up found at
    // least one black pawn. The mode must be settled before this line, since the undecided 255
    // would also switch the rating off.
    facts.m_bBlackPawnsHold =
        facts.m_ucKingWalkMode == 0 && !noPawns && RateBlackKingPawnRoutes(node, facts.m_lstBlackPawnUnion) != 0;
    facts.m_ucRookStopSquare = flightClass != 0 ? FindRookFileBetweenSplitPawns(node, facts.m_lstBlackPawnUnion) : 0;
}

// Black's lone officer.
void SetUpLoneOfficer(TChessboard& node, TFinalPassFacts& facts)
{
    facts.m_bLoneOfficerCase = false;
    const int whiteOfficers = WhiteOfficers(node);
    // White must have no pawns and either one officer of any kind or two minor pieces: bishop and
    // knight pass, rook and bishop do not. Black needs at least one officer; if it has several,
    // only the first one found is judged.
    const bool whiteMinorsOnly = node.whiteQueenCount == 0 && node.whiteRookCount == 0;
    if (node.whitePawnCount != 0 || !(whiteOfficers == 1 || (whiteOfficers == 2 && whiteMinorsOnly)) ||
        BlackOfficers(node) == 0)
        return;
    if (facts.m_bBlackKingCornered && IsBlackPieceNextToBlackKing(node))
        return;
    const Square s = FindFirstBlackOfficerSquare(node);
    if (s == kNoSquare)
        return;
    // These fields are written before the case is decided and can hold values while it is false.
    // Where the case does hold, the officer is undefended and at least two king moves from its
    // king.
    facts.m_ucLoneOfficer = s;
    facts.m_ucLoneOfficerFile = FileOf(s);
    facts.m_ucLoneOfficerRank = RankOf(s);
    facts.m_ucLoneOfficerDistance = static_cast<uint8_t>(KingDistance(s, node.BlackKingSquare()));
    facts.m_bLoneOfficerDefended = IsSquareAttackedByBlack(node, FileOf(s), RankOf(s));
    if (facts.m_ucLoneOfficerDistance <= 1 || facts.m_bLoneOfficerDefended)
        return;
    facts.m_bLoneOfficerCase = true;
    facts.m_bLoneOfficerAttacked = IsSquareAttackedByWhite(node, FileOf(s), RankOf(s));
    facts.m_ucLoneOfficerCode = node.squares[s];
}

// The white king's walk to each target, and around a black blocker on the way.
void MapKingWalkTargets(TChessboard& node, const TSquareList& targets, TFinalPassFacts& facts)
{
    const Square king = node.WhiteKingSquare();
    for (int i = 0; i < targets.count; ++i) {
        const Square s = targets.squares[i] & 63;
        uint8_t path[64];
        // A target the king cannot reach keeps kNoSquare in both maps and stays off the reachable
        // list.
        if (!FindWhiteKingRouteAvoiding(node, king, s, path, nullptr))
            continue;
        // path[0] is the king's own square; the walk map keeps the first step.
        const Square w = path[1];
        facts.m_aWalkMap[s] = w;
        if (IsBlackPawnChainAboveGuarded(node, s))
            facts.m_lstReachableTargets.Add(s);
        // A detour is looked for only when the first step lands on a black piece other than the
        // target itself. The range test on w must precede the board lookup. If no second route
        // exists, the detour entry stays kNoSquare although the walk entry is set.
        if (w == s || w >= 64 || !IsBlackPiece(node.squares[w]))
            continue;
        TSquareList64 avoided;
        avoided.Add(w);
        if (FindWhiteKingRouteAvoiding(node, king, s, path, &avoided))
            facts.m_aDetourMap[s] = path[1];
    }
}

}  // namespace

bool SetUpEndingAndKingWalkFacts(TChessboard& node, uint8_t flightClass, TFinalPassFacts& facts)
{
    assert(node.IsWhiteToMove());
    // The pawn ending.
    facts.m_bPawnEnding = WhiteOfficers(node) == 0 && BlackOfficers(node) == 0;
    // Needs m_bSafePromotion from the first set-up; the pawn test itself runs only in a pawn
    // ending that already has a safe promotion.
    facts.m_bPawnEndingPromotion = facts.m_bSafePromotion && facts.m_bPawnEnding && HasWinningWhitePawnOnSeventh(node);
    facts.m_lstLooseBlackPawns.Clear();
    facts.m_lstLooseWhitePawns.Clear();
    if (facts.m_bPawnEnding) {
        // The distance keys are written only in pawn endings, whereas both lists are cleared for
        // every node. Elsewhere the empty lists, not the keys, tell that there are no loose pawns
        // to consider.
        facts.m_ucLooseBlackKey =
            FindNearestLooseBlackPawn(node, facts.m_lstLooseBlackPawns, &facts.m_ucLooseBlackKingKey);
        facts.m_ucLooseWhiteKey = FindFarthestLooseWhitePawn(node, facts.m_lstLooseWhitePawns);
    }

    // The freest pawn and the crowd round the black king.
    SetUpFreestPawn(node, facts);
    facts.m_bBlackKingCrowdSmall = node.whiteQueenCount == 0 && node.whiteRookCount == 0 &&
        node.whiteBishopCount + node.whiteKnightCount <= 2 && BlackOfficers(node) > 0 &&
        CountBlackPiecesNextToBlackKing(node) <= 1;
    facts.m_bLoneRookCase = node.whiteRookCount == 1 && WhiteOfficers(node) == 1 && BlackOfficers(node) == 0 &&
        node.blackPawnCount > 0 && FindSplitBlackPawnFiles(node, facts.m_aRookCaseFiles);

    // The pawn stops and the lone officer.
    SetUpPawnStops(node, flightClass, facts);
    SetUpLoneOfficer(node, facts);

    // 64-entry maps, no allocation.
    facts.m_lstWalkTargetsA.Clear();
    facts.m_lstWalkTargetsB.Clear();
    facts.m_lstReachableTargets.Clear();
    std::fill(std::begin(facts.m_aWalkMap), std::end(facts.m_aWalkMap), kNoSquare);
    std::fill(std::begin(facts.m_aDetourMap), std::end(facts.m_aDetourMap), kNoSquare);
    // An undecided 255 would pass for a king walk here, so the first set-up must have run. Both
    // target groups write into the same two maps and the same reachable list.
    if (facts.m_ucKingWalkMode != 0) {
        ClassifyUndefendedBlackPawns(node, facts.m_lstWalkTargetsA, facts.m_lstWalkTargetsB);
        MapKingWalkTargets(node, facts.m_lstWalkTargetsA, facts);
        MapKingWalkTargets(node, facts.m_lstWalkTargetsB, facts);
    }

    // No mate line yet.
    facts.m_bMateLineFound = false;
    return (node.heuristics & SH_CAPTUREKNIGHT) != 0;
}

void SetUpThreatFacts(TChessboard& node, uint8_t flightClass, TFinalPassFacts& facts)
{
    // File and rank of the checker are filled only when White is in check, so they may be read
    // only with a code other than 0.
    facts.m_ucCheckerCode = 0;
    if (IsCheckCode(node.whiteKingCheck))
        facts.m_ucCheckerCode = GetCheckerOfWhiteKing(node, facts.m_ucCheckerFile, facts.m_ucCheckerRank);
    std::fill(std::begin(facts.m_aDiagonalMobility), std::end(facts.m_aDiagonalMobility), 255);
    facts.m_ucAttackedQueenOrRook = FindAttackedWhiteQueenOrRook(node);
    // kNoSquare is no board index, hence the range test before the lookup. A value of 0 doubles as
    // the sign that no white queen or rook is attacked.
    facts.m_ucAttackedValue =
        facts.m_ucAttackedQueenOrRook < 64 ? PieceValue(node.squares[facts.m_ucAttackedQueenOrRook]) : 0;
    facts.m_bRestartDone = false;
    facts.m_ucWhiteKingCrowd = CountBlackPiecesAroundSquare(node, node.whiteKingFile, node.whiteKingRank);
    const int df = std::abs(node.whiteKingFile - node.blackKingFile);
    const int dr = std::abs(node.whiteKingRank - node.blackKingRank);
    // The distance counts king moves, the path length counts files and ranks separately. With the
    // kings on e1 and g5 the differences are 2 and 4, which gives a distance of 4 and a path
    // length of 6.
    facts.m_ucKingDistance = static_cast<uint8_t>(std::max(df, dr));
    facts.m_ucKingPathLength = static_cast<uint8_t>(df + dr);
    facts.m_cKingApproachSteps = -1;
    if ((node.heuristics & SH_AREKINGSNEAR) && (node.heuristics & SH_ONECOLORPLAYPOSSIBLE)) {
        uint8_t route[2];
        FindWhiteKingApproachRoute(node, route);
        // -1 stands both for a search that was not run and for one that found no route.
        facts.m_cKingApproachSteps = route[1] == 0xFF ? -1 : static_cast<int8_t>(route[1]);
    }
    if (flightClass != 0)
        facts.m_ucCensusAttackers = CountAttackedBlackPawns(node, facts.m_census);

    // The knight-stop map; a knight that stops every black pawn takes the race from the pawns.
    std::fill(std::begin(facts.m_aKnightStopMap), std::end(facts.m_aKnightStopMap), 0);
    const bool blackPawnsRun =
        facts.m_ucRunningPawn != kNoSquare || facts.m_lstPromoting.count != 0 || facts.m_lstStopped.count != 0;
    if (node.whiteKnightCount > 0 && node.whiteQueenCount == 0 && node.whiteRookCount == 0 && blackPawnsRun)
        for (int s = 0; s < 64; ++s) {
            if (node.squares[s] != WHITE_KNIGHT)
                continue;
            facts.m_aKnightStopMap[s] = RateWhiteKnightAgainstBlackPawns(node, static_cast<Square>(s),
                facts.m_ucRunningPawn, facts.m_lstPromoting, facts.m_lstStopped);
            if (facts.m_aKnightStopMap[s] != 0)
                facts.m_bPawnOutrunsKing = false;
        }

    facts.m_ucLongWinCount =
        node.halfMovesLeft < 15 ? 0 : CollectWhiteMovesWinningRace(node, 9, facts.m_aLongWinMoves, 0);
    // The first search needs two black officers, or a queen or rook; the second needs none. A
    // single black minor piece thus leaves both lists empty. Despite its name the second list does
    // not require a bare king, as black pawns may still be there.
    const int blackOfficers = BlackOfficers(node);
    facts.m_ucWinningCaptureCount = 0;
    if (blackOfficers >= 2 || node.blackQueenCount + node.blackRookCount > 0)
        facts.m_ucWinningCaptureCount = CollectWhiteMovesWinningMaterial(node, 5, 10, 0, facts.m_aWinningCaptures);
    facts.m_ucBareKingCaptureCount = 0;
    if (blackOfficers == 0)
        facts.m_ucBareKingCaptureCount = CollectWhiteMovesWinningMaterial(node, 5, 1, 0, facts.m_aBareKingCaptures);

    // The level drops to 1 only straight after a queen promotion that lets White win material. A
    // node without a parent keeps 3.
    facts.m_ucAfterPromotionLevel = 3;
    if (node.parent != nullptr && node.parent->lastMove.Promotion() == KIND_QUEEN &&
        CanWhiteWinMaterialCopy2(node, 3, 2, 0))
        facts.m_ucAfterPromotionLevel = 1;

    // The blocker finder's 0 (no black piece but the king reaches the square) is no square here.
    facts.m_ucPromotionStopSquare = kNoSquare;
    // The stop square matters only where no winning race move was found; otherwise it stays
    // kNoSquare and the terms built on it do nothing.
    if (facts.m_ucLongWinCount == 0) {
        const uint8_t blocker = FindSingleBlockerOfWhitePawns(node);
        facts.m_ucPromotionStopSquare = blocker == 0 ? kNoSquare : blocker;
    }
    ListBlackPawnsBlockingFreeWhitePawn(node, facts.m_lstFacingBlackPawns);
    // Counted before any move, so that a capture which leaves fewer trapped figures in the child
    // can be credited for it.
    facts.m_ucTrappedBefore = ListTrappedWhiteFigures(node);
    facts.m_ucKeptRunningPawn = facts.m_ucRunningPawn;
}
