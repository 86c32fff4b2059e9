/*
 * Judges from piece counts, king distances and black king flights whether White still has a mate
 * in the moves left. VerdictClosingMaterialTests builds one TClosingMeasures for the call and
 * hands it to up to three blocks, chosen by which white pieces remain. The first test that holds
 * ends the call with an objection and its reason code. When none holds, the answer is
 * kSectionPasses and the reason keeps the caller's value. VerdictCheckTest stands apart and looks
 * only at a check against White.
 */
#include "heuristics/verdicts/closing_material_tests.h"

#include <cstdlib>

#include "board/attacks.h"
#include "board/king_flights.h"
#include "board/king_lines.h"
#include "board/promotion_tests.h"
#include "heuristics/position/king_neighbourhood_counts.h"
#include "heuristics/verdicts/blocked_officers.h"
#include "heuristics/verdicts/check_defence.h"
#include "heuristics/verdicts/king_surroundings_counts.h"
#include "heuristics/verdicts/move_verdicts.h"
#include "heuristics/verdicts/verdict_frame.h"

namespace {

// The measures of one call, the costly ones counted on first use.
class TClosingMeasures {
public:
    // The cheap measures are read here once and stay const, so an object fits only the position it
    // was built from.
    explicit TClosingMeasures(TChessboard& node)
        : m_rNode(node), h(node.halfMovesLeft), n(MovesLeft(node)), kingDistance(KingsDistance(node)),
          e(node.BlackKingEdgeDistance())
    {}

    uint8_t Flights()
    {
        if (m_iFlights < 0)
            m_iFlights = CountBlackKingFlightsLifted(m_rNode);
        return static_cast<uint8_t>(m_iFlights);
    }
    bool PawnNearPromotion()
    {
        if (m_iNearPromotion < 0)
            m_iNearPromotion = HasWhitePawnNearPromotion(m_rNode) ? 1 : 0;
        return m_iNearPromotion != 0;
    }

private:
    TChessboard& m_rNode;
    // -1 means not counted yet, since 0 is a real answer for both measures.
    int m_iFlights = -1;
    int m_iNearPromotion = -1;

public:
    // h is in half-moves, n comes from MovesLeft, and e is 0 when the black king stands on the
    // edge.
    const int h, n, kingDistance, e;
};

// Writes the code and hands back the result, so that a test can object in a single return
// statement.
int8_t Decide(int32_t& reason, int8_t result, TClosingReason code)
{
    reason = code;
    return result;
}

// Block B: no white rook or queen.
int8_t MinorPieceTests(TChessboard& node, TClosingMeasures& m, int32_t& reason)
{
    const int wb = node.whiteBishopCount, wn = node.whiteKnightCount;
    // A single minor piece whose pawns, if any, come too late.
    if (wb + wn == 1 && m.h >= 2 && (node.whitePawnCount == 0 || AreWhitePawnsTooSlow(node))) {
        // h / 2 rounds down: with 7 half-moves left, black pawns are looked for within 3.
        if ((node.blackPawnCount == 0 || CountBlackPawnsNearBlackKing(node, m.h / 2) == 0) &&
            (node.officerSquaresKept != 0 || CountBlackOfficersAroundKing(node) == 0))
            return Decide(reason, kVerdictHopelessMaterial, kClosingMinorNoBlackPlay);
        // Testing the edge first spares the flight count for a king on the edge, which this test
        // never rejects.
        if (m.e != 0 && m.Flights() > 4)
            return Decide(reason, kVerdictHopeless, kClosingMinorKingFree);
        TSquareList visited;
        if (node.blackQueenCount + node.blackRookCount + node.blackBishopCount + node.blackKnightCount != 0 &&
            !AreBlackOfficersBlocked(node, visited) && !IsCorner(node.blackKingFile, node.blackKingRank) &&
            m.Flights() > 2)
            return Decide(reason, kVerdictHopeless, kClosingMinorOfficersFree);
    }
    // Up to two bishops and a knight: the king too far from the edge.
    if (wb <= 2 && wn <= 1 && m.e >= m.n && !HasBlackPieceNearBlackKing(node, m.h / 2 + 1) &&
        CountWhitePawnsNearBlackKing(node, m.n + 1) == 0 && !m.PawnNearPromotion())
        return Decide(reason, kVerdictHopelessMaterial, kClosingMinorsKingOffEdge);
    // Two knights against a king nearly without men round it.
    if (wb == 0 && wn == 2 && CountWhitePawnsNearBlackKing(node, m.n + 1) == 0 && !m.PawnNearPromotion() &&
        static_cast<uint8_t>(CountBlackKingNeighbours(node) + CountBlackPawnsNearKingForVerdict(node)) <= 1 &&
        m.kingDistance > m.n + 1)
        return Decide(reason, kVerdictHopelessMaterial, kClosingKnightsKingTooFar);
    return kSectionPasses;
}

// Block C: no white pawn and no rook.
int8_t PiecesOnlyTests(TChessboard& node, TClosingMeasures& m, int32_t& reason)
{
    const int wb = node.whiteBishopCount, wn = node.whiteKnightCount;
    if (node.whiteQueenCount == 0) {
        // With e = 2, kings 5 apart and n = 6, 5 + 2 > 6 objects; with n = 7 it does not.
        if (wn == 1 && wb == 1 && m.e >= 1 && CountBlackPiecesAroundKingForVerdict(node) <= 1 &&
            m.kingDistance + m.e > m.n)
            return Decide(reason, kVerdictHopeless, kClosingBishopKnightTooFar);
        if (wb == 2 && wn == 0 && node.blackPawnCount <= 1 && m.e >= m.n)
            return Decide(reason, kVerdictHopeless, kClosingBishopsKingOffEdge);
        // Takes any pair of minor pieces, including the pairs that the two tests above let
        // through.
        if (wb + wn == 2 && node.blackRookCount != 0 && m.e != 0 && node.blackPawnCount <= 1 &&
            CountBlackPiecesAroundKingForVerdict(node) == 0 && IsBlackRookSafelyPlaced(node))
            return Decide(reason, kVerdictHopeless, kClosingMinorsAgainstRook);
        return kSectionPasses;
    }
    // A lone queen against a black queen that shields the far king.
    if (node.whiteQueenCount != 1 || wn != 0 || wb != 0 || node.blackQueenCount == 0 || m.kingDistance < 4)
        return kSectionPasses;
    // The scan stops at the first black queen in square order, and only that one is judged as the
    // shield.
    Square q = 0;
    while (q < 64 && node.squares[q] != BLACK_QUEEN)
        ++q;
    if (q == 64)
        return kSectionPasses;
    // For a king on e8 and a queen on d6, df = 1 and dr = 2, so d = 2 and the queen is off the
    // king's lines.
    const int df = std::abs(FileOf(q) - node.blackKingFile), dr = std::abs(RankOf(q) - node.blackKingRank);
    const int d = df > dr ? df : dr;
    const bool onKingLine = df == 0 || dr == 0 || df == dr;
    // A queen next to the king needs 3 flights on any line; one farther away needs 4 and must not
    // share a line with the king.
    const bool shapeHolds = d == 1 ? m.Flights() >= 3 : (m.Flights() >= 4 && !onKingLine);
    if (shapeHolds && !AreLineSquaresWhiteControlled(node, q) && !IsSquareAttackedByWhite(node, FileOf(q), RankOf(q)))
        return Decide(reason, kVerdictHopeless, kClosingQueenAgainstShield);
    return kSectionPasses;
}

}  // namespace

int8_t VerdictCheckTest(TVerdictCall& call)
{
    TChessboard& node = call.node;
    // All three must hold: one flight, block or capture is enough to pass.
    if (IsCheckCode(node.whiteKingCheck) && !WhiteKingHasFlightExact(node) && !CanWhiteBlockOrCaptureChecker(node))
        return kVerdictHopeless;
    return kSectionPasses;
}

int8_t VerdictClosingMaterialTests(TVerdictCall& call, int32_t& reason)
{
    TChessboard& node = call.node;
    if (node.halfMovesLeft < 1)
        return kSectionPasses;
    TClosingMeasures m(node);
    const int officers = node.whiteQueenCount + node.whiteBishopCount + node.whiteKnightCount;
    // Cleared when block A's material fits but its distances do not object, so that bare pawns are
    // not judged again by block B.
    bool blockB = true;
    // Block A: a lone rook or nothing beside the pawns.
    if (node.whiteRookCount <= 1 && officers == 0 && !m.PawnNearPromotion()) {
        // The edge distance counts double, less one step: kings 5 apart with e = 2 give 5 + 2 = 7,
        // which objects at n = 6. On the edge the term is -2.
        if (!HasBlackPieceNearBlackKing(node, m.h / 2 + 1) && CountWhitePawnsNearBlackKing(node, m.n + 1) <= 1 &&
            m.kingDistance + 2 * (m.e - 1) > m.n)
            return Decide(reason, kVerdictHopelessMaterial, kClosingLoneRookKingTooFar);
        blockB = false;
    }
    if (blockB && node.whiteRookCount == 0 && node.whiteQueenCount == 0) {
        // Only an objection returns here, so minor pieces without pawns still go on to block C.
        if (const int8_t v = MinorPieceTests(node, m, reason); v != kSectionPasses)
            return v;
    }
    if (node.whitePawnCount + node.whiteRookCount == 0)
        return PiecesOnlyTests(node, m, reason);
    return kSectionPasses;
}
