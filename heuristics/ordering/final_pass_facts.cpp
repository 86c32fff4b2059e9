#include "heuristics/ordering/final_pass_facts.h"

#include "board/attacks.h"
#include "board/position_tests.h"
#include "board/reach.h"
#include "heuristics/ordering/pawn_material_tests.h"
#include "heuristics/ordering/pawn_race_tests.h"
#include "heuristics/replies/reply_pawn_tests.h"

namespace {

Square FindFirstPiece(const TChessboard& node, PieceCode code)
{
    for (int s = 0; s < 64; ++s)
        if (node.squares[s] == code)
            return static_cast<Square>(s);
    return kNoSquare;
}

int CountWhiteOfficers(const TChessboard& node)
{
    return node.whiteQueenCount + node.whiteRookCount + node.whiteBishopCount + node.whiteKnightCount;
}

// Steps 5 to 7: the running black pawn and whether White holds it.
void SetUpRunningPawn(TChessboard& node, TFinalPassFacts& facts)
{
    const uint8_t p = FindBlackPawnMoveBelowRegion(node);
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
    if (node.whiteQueenCount == 0 && node.whiteRookCount == 0 && node.whiteBishopCount == 0 &&
        KingDistance(p, node.WhiteKingSquare()) > r + 1)
        facts.m_bPawnOutrunsKing = IsBlackPawnAheadInRace(node, p);
    facts.m_bNoOfficerReachesFile = !CanWhiteOfficerReachFileBelow(node, p);

    // Step 6: White's guards of the promotion square, king first, with the pawn lifted.
    uint8_t guards[kMaxReachEntries + 1];
    int n = 0;
    if (p < 16) {
        TLiftedPiece lifted{};
        LiftPieceScoped(lifted, node, p);
        n = CollectWhitePiecesAndKingReaching(node, f, r - 1, guards);
        PutPiece(node, p, lifted.code);
    }
    // Step 7.
    const Square front = static_cast<Square>(p - 8);
    bool free = n <= 1 && node.squares[front] == 0 && !IsBlackMovePinned(node, p, front);
    if (free && n == 1)
        free = (guards[0] & ReachSquareMask) == node.WhiteKingSquare() &&
            IsSquareAttackedByBlackIgnoring(node, f, r - 1, p);
    facts.m_bRunningPawnHeld = !free;
    facts.m_bRunningPawnAttacked = IsSquareAttackedByWhite(node, f, r);
}

}  // namespace

void SetUpKingPawnPromotionFacts(TChessboard& node, uint8_t loneQueenClass, TFinalPassFacts& facts)
{
    // Step 1.
    if (facts.m_ucKingWalkMode == 255)
        facts.m_ucKingWalkMode = IsLockedPositionWithSingleBlackFlight(node) ? 1 : 0;

    // Step 3: the lone-queen facts.
    if (loneQueenClass != 0) {
        const uint8_t e = FindRunawayBlackPawn(node);
        facts.m_ucRunawayFront = kNoSquare;
        facts.m_bRunawayUndefended = false;
        if (e != kNoSquare) {
            facts.m_ucRunawayFront = static_cast<uint8_t>(e - 8);
            facts.m_bRunawayUndefended = !IsSquareAttackedByBlackExceptKing(node, FileOf(e), RankOf(e));
        }
        facts.m_ucLoneMinor = kNoSquare;
        if (node.blackKnightCount > 0)
            facts.m_ucLoneMinor = FindFirstPiece(node, BLACK_KNIGHT);
        else if (node.blackBishopCount > 0)
            facts.m_ucLoneMinor = FindFirstPiece(node, BLACK_BISHOP);
        facts.m_bLoneMinorUndefended = facts.m_ucLoneMinor != kNoSquare &&
            !IsSquareAttackedByBlack(node, FileOf(facts.m_ucLoneMinor), RankOf(facts.m_ucLoneMinor));
    }

    // Step 4.
    facts.m_bBlackKingCornered =
        (node.blackKingFile == 0 || node.blackKingFile == 7) && (node.blackKingRank == 0 || node.blackKingRank == 7);
    facts.m_ucBlackKingBand = node.BlackKingEdgeDistance();
    facts.m_ucFreestWhitePawn = FindFreestAdvancedWhitePawn(node);
    facts.m_bTwoKnights = node.whiteKnightCount == 2 && node.whitePawnCount == 0 && CountWhiteOfficers(node) == 2 &&
        node.blackQueenCount + node.blackRookCount + node.blackBishopCount + node.blackKnightCount == 0;
    facts.m_lstPromoting.Clear();
    facts.m_lstStopped.Clear();
    if (CountWhiteOfficers(node) < 3)
        CollectPromotingBlackPawns(node, facts.m_lstPromoting, facts.m_aPromotingCodes, facts.m_lstStopped);
    else
        SplitBlackPawnsByPromotion(node, facts.m_lstPromoting, facts.m_lstStopped);

    // Steps 5 to 7.
    SetUpRunningPawn(node, facts);

    // Step 8: CanWhitePromoteSafely applies the same rules with either side to move.
    facts.m_bSafePromotion = node.whitePawnCount > 0 && CanWhitePromoteSafely(node);
    // Step 9.
    facts.m_bWinningPawn = facts.m_bSafePromotion || HasUnstoppablePassedWhitePawn(node);
}
