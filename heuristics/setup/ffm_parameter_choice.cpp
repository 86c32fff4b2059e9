#include "heuristics/setup/ffm_parameter_choice.h"

#include <cassert>
#include <cstdlib>

#include "board/attacks.h"
#include "board/check_analyses.h"
#include "board/checks.h"
#include "board/heuristics_key.h"
#include "board/king_confinement.h"
#include "board/king_flights.h"
#include "board/legal_filters.h"
#include "board/make_move.h"
#include "board/position_tests.h"
#include "board/reach.h"
#include "board/setup.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/ordering/attacked_piece_tests.h"
#include "heuristics/ordering/king_box_counts.h"
#include "heuristics/ordering/king_surroundings_tests.h"
#include "heuristics/ordering/white_pawn_tests.h"
#include "heuristics/position/blocked_black_figures.h"
#include "heuristics/position/king_zone_counts.h"
#include "heuristics/position/piece_lists.h"
#include "heuristics/setup/ffm_choice_stages.h"
#include "heuristics/setup/ffm_choice_terms.h"
#include "heuristics/setup/setup_tests.h"
#include "search/probes/forced_mate_in_one.h"
#include "threads/thread_analysis_data.h"

namespace {

// Men the ineffective-rook test needs before the crowd round the black king counts.
constexpr int kMenForCrowdedKing = 18;
// A region of the black king larger than this lets a lone queen widen the type four times.
constexpr uint8_t kLargeKingRegion = 28;

// The white rooks: from the kept officer squares, or the first two from a1; kNoSquare for none.
void FindWhiteRooks(const TChessboard& node, Square (&rooks)[2])
{
    rooks[0] = rooks[1] = kNoSquare;
    if (node.officerSquaresKept) {
        for (int i = 0; i < node.whiteRookCount && i < 2; ++i)
            rooks[i] = node.whiteRookSquares[i];
        return;
    }
    int n = 0;
    for (int s = 0; s < 64 && n < 2; ++s)
        if (node.squares[s] == WHITE_ROOK)
            rooks[n++] = static_cast<Square>(s);
}

Square FindWhiteQueen(const TChessboard& node)
{
    if (node.officerSquaresKept)
        return node.whiteQueenSquare;
    return FirstSquareOf(node, WHITE_QUEEN);
}

// The position turned over (board mirrored, colours swapped) as a White-to-move copy in the
// node's child slot; null when there is no room or the turned position cannot be set up. The
// slot sits at the node's half-move count, so the copy counts two less: its own trial moves then
// go to the slots below it.
TChessboard* TurnBoardOver(TChessboard& node)
{
    if (node.halfMovesLeft < 3 || node.halfMovesLeft >= kNodeStackSize)
        return nullptr;
    TChessboard& turned = NextNodeSlot(node);
    FlipBoardAndSwapColours(turned);
    turned.halfMovesLeft = static_cast<uint16_t>(node.halfMovesLeft - 2);
    if (!TrySetUpPosition(turned, true))
        return nullptr;
    return &turned;
}

// Black's legal checks in the real position, counted as White's on the turned board.
int CountBlackChecksTurned(TChessboard& node)
{
    TChessboard* turned = TurnBoardOver(node);
    if (!turned)
        return 0;
    TMove moves[kMaxMoves];
    uint8_t count = GenerateWhiteCheckingMoves(*turned, moves);
    return FilterLegalWhiteMoves(*turned, moves, count);
}

// Black, were it to move, mates at once or forces mate by a check.
bool CanBlackMateTurned(TChessboard& node)
{
    TChessboard* turned = TurnBoardOver(node);
    return turned && IsMateInOneOrForcedByCheck(*turned);
}

int BlockedAtRoot(const TThreadAnalysisData& data, int kind)
{
    // 255: the blocked-figure search did not count this kind; none is blocked then.
    const uint8_t blocked = data.m_aucBlockedBlackCounts[kind];
    return blocked == 255 ? 0 : blocked;
}

void FloodFrom(TChessboard& node, Square square, TSquareList64& region)
{
    Square added[8];
    int count = 0;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const int f = FileOf(square) + df, r = RankOf(square) + dr;
            if ((df == 0 && dr == 0) || !IsOnBoard(f, r))
                continue;
            const Square n = MakeSquare(f, r);
            if (IsBlackPiece(node.squares[n]) || region.Contains(n))
                continue;
            bool attacked = false;
            {
                const ScopedEmptySquare lifted(node, node.BlackKingSquare());
                attacked = IsSquareAttackedByWhiteScan(node, f, r);
            }
            if (!attacked && region.Add(n))
                added[count++] = n;
        }
    for (int i = 0; i < count; ++i)
        FloodFrom(node, added[i], region);
}

}  // namespace

uint16_t ChooseFfmParameters(TChessboard& node, int16_t wm, int16_t bm, uint8_t flights)
{
    assert(node.IsWhiteToMove());
    TThreadAnalysisData& data = *node.analysisData;
    const Square king = node.BlackKingSquare();
    const int w = WhiteOfficers(node);
    const int men = MenOnBoard(node);
    // The first stage's answers 1, 2, 3 and 0x302 become 3, 4, 5 and 0x502.
    if (const uint16_t c = ChooseFfmCodeWithMajorPieces(node, wm, bm, flights); c != 0)
        return static_cast<uint16_t>(c < 256 ? c + 2 : c + 512);
    // The white rooks' effect.
    Square rooks[2];
    FindWhiteRooks(node, rooks);
    bool ineffective = false;
    if (node.whiteQueenCount == 0 && (node.whiteRookCount == 1 || node.whiteRookCount == 2)) {
        ineffective = rooks[0] < 64 && IsRookIneffective(node, rooks[0]);
        if (ineffective && node.whiteRookCount == 2)
            ineffective = rooks[1] < 64 && IsRookIneffective(node, rooks[1]);
    }
    // Minor pieces against a king without flights.
    if (flights == 0 &&
        ((node.whiteQueenCount == 0 && node.whiteRookCount == 0) ||
            (ineffective && bm - SumBlockedFiguresAttackingSquare(node, king) >= wm)) &&
        node.whiteBishopCount + node.whiteKnightCount + (ineffective ? 1 : 0) >= 3 && men > 9)
        return static_cast<uint16_t>(
            1 + ChooseFfmCodeWithMinorPieces(node, wm, AdjustedBlackMaterial(node, bm), ineffective));
    // A white queen.
    if (node.whiteQueenCount > 0) {
        // A lone queen and bishop against a guarded box.
        TSquareList reaching;
        if (node.whiteRookCount + node.whiteKnightCount + node.whitePawnCount == 0 && node.blackBishopCount > 0 &&
            w == 2 && bm >= (3 * wm) / 2 && CollectBlackPiecesReachingKingBox(node, reaching) == 0 &&
            CountBlackNonPawnsNearKing(node) == 0)
            return 3;
        // A crowded king without a safe queen check.
        if (CountBlackMenNearBlackKing(node, 1) >= 5 && w <= 3 && node.whiteQueenCount + node.whiteRookCount == 1 &&
            !HasWhiteQueenSafeCheck(node)) {
            TSquareList guards;
            if (CollectBlackGuardsOfKingZone(node, guards) >= 3) {
                TSquareList64 region;
                FloodBlackKingRegion(node, king, region);
                if (region.count > kLargeKingRegion)
                    return 4;
            }
        }
        // An 8-bit difference on purpose: fewer officers on the board than were blocked at
        // the root wrap round to a large number and do not return here.
        if (static_cast<uint8_t>(BlackOfficers(node) - data.m_ucListedFigureCount) < 3)
            return 0;
        // Few men.
        if (men <= 12)
            return 0;
        // No black men near the king.
        if (CountBlackMenNearBlackKing(node, 2) == 0 && w <= 2)
            return 0;
        // A crowded king with few flights.
        if (CountBlackMenNearBlackKing(node, 1) > 3 && wm < (4 * bm) / 3 && LiftedBlackKingFlights(node) <= 1) {
            TSquareList blackReach;
            if (CollectBlackPiecesReachingKingBox(node, blackReach) > CollectWhiteGuardsOfBlackKingZone(node))
                return 2;
        }
    }
    // The adjusted material.
    const int16_t blackValue = AdjustedBlackMaterial(node, bm);
    int16_t whiteValue = AdjustedWhiteMaterial(node, wm);
    const bool ahead = IsBlackKingInCorner(node) ? whiteValue > blackValue : (4 * whiteValue) / 3 > blackValue;
    bool minorStage = !ahead;
    // Pinned figures count as a pawn each; missing rooks count against White.
    if (!minorStage) {
        TSquareList pinned;
        ListPinnedWhiteFigures(node, pinned);
        for (int i = 0; i < pinned.count; ++i)
            whiteValue = static_cast<int16_t>(whiteValue + 1 - PieceValue(node.squares[pinned.squares[i] & 63]));
        if (node.whiteQueenCount == 0) {
            if (node.whiteRookCount < 2)
                whiteValue = static_cast<int16_t>(whiteValue + node.whiteRookCount - 2);
            if (node.whiteRookCount == 1 && rooks[0] < 64 && IsRookIneffective(node, rooks[0])) {
                whiteValue = static_cast<int16_t>(whiteValue - 2);
                minorStage = whiteValue <= blackValue;
            }
        }
        minorStage = minorStage || (4 * whiteValue) / 3 <= blackValue;
    }
    if (!minorStage) {
        // Black's checks on the turned board, when Black keeps free officers of every kind.
        const bool blackFree = node.blackQueenCount - BlockedAtRoot(data, 0) >= 1 &&
            node.blackRookCount - BlockedAtRoot(data, 1) >= 2 && node.blackBishopCount - BlockedAtRoot(data, 2) >= 2 &&
            node.blackKnightCount - BlockedAtRoot(data, 3) >= 2;
        const bool inCheck = IsCheckCode(node.whiteKingCheck);
        if (blackFree)
            minorStage = inCheck || CountBlackChecksTurned(node) >= 2;
        // Black's turned mate.
        if (!minorStage && !inCheck)
            minorStage = CanBlackMateTurned(node);
        if (!minorStage) {
            const int mobile = CountMobileWhitePawns(node);
            // No flights, no queen.
            if (flights == 0 && node.whiteQueenCount == 0 && node.whiteRookCount <= 1) {
                if (blackValue < whiteValue)
                    return 0;
                const int blackHeavy = node.blackRookCount + node.blackQueenCount;
                if (mobile <= 2 || blackValue >= (5 * whiteValue) / 4 || blackHeavy > 1 ||
                    (blackHeavy == 1 && node.blackBishopCount + node.blackKnightCount >= 3) ||
                    (node.whiteRookCount == 1 && rooks[0] < 64 && IsRookIneffective(node, rooks[0])))
                    return 2;
            }
            // A single queen against more.
            if (blackValue <= whiteValue || node.whiteQueenCount != 1)
                return 0;
            // A lost queen.
            const Square queen = FindWhiteQueen(node);
            uint8_t mustTake = 0;
            const bool lost = IsWhiteQueenLost(node, mustTake);
            if (queen < 64 && KingDistance(queen, king) == 2 && !HasSafeCheckFrom(node, queen))
                return lost ? 3 : 2;
            return lost ? 3 : 0;
        }
    }
    // Bishops: the minor-piece code.
    if (node.whiteBishopCount > 0)
        return static_cast<uint16_t>(1 + ChooseFfmCodeWithMinorPieces(node, whiteValue, blackValue, ineffective));
    return 0;
}

void ApplyFfmChoice(TChessboard& node, uint16_t code)
{
    TThreadAnalysisData& data = *node.analysisData;
    const int lo = code & 0xFF, hi = code >> 8;
    // The base values.
    data.m_bFfmAddKingAreaCaptures = 1;
    data.FfmWithOtherHeuristics = -1;
    data.FfmType = 2;
    // The relaxation count.
    int count = 0, base = 2;
    if (lo > 1) {
        count = lo - 1;
        if (count > 1 || hi != 0)
            count = lo;
        base = IsBlackKingZoneOpen(node) ? 3 : 2;
    }
    // The type.
    const int type = base + hi;
    data.FfmType = data.m_ucFfmBaseType = static_cast<uint8_t>(type);
    // The count within the types.
    if (type == 3 && count == 4)
        count = 3;
    if (type + count > 9)
        count = 9 - type;
    data.m_ucFfmRelaxCount = static_cast<uint8_t>(count);
}

bool IsBlackKingZoneOpen(TChessboard& node)
{
    if (node.whiteQueenCount > 0 && CountBlackMenNearBlackKing(node, 2) == 0)
        return true;
    if (CountWhitePiecesWithinTwoOfBlackKing(node) <= 3)
        return false;
    for (int r = node.blackKingRank + 2; r >= node.blackKingRank - 2; --r)
        for (int f = node.blackKingFile - 2; f <= node.blackKingFile + 2; ++f)
            if (IsOnBoard(f, r) && IsWhiteOrthogonalPiece(node.squares[MakeSquare(f, r)]))
                return true;
    return false;
}

int16_t AdjustedBlackMaterial(const TChessboard& node, int16_t bm)
{
    int adjusted = bm;
    for (int f = 0; f < 8; ++f) {
        if (!IsBlackPawnCode(node.squares[MakeSquare(f, 1)]))
            continue;
        const PieceCode ahead = node.squares[MakeSquare(f, 0)];
        const bool takes = (f > 0 && IsWhitePiece(node.squares[MakeSquare(f - 1, 0)])) ||
            (f < 7 && IsWhitePiece(node.squares[MakeSquare(f + 1, 0)]));
        if (ahead == 0 || ahead == BLACK_KING || takes)
            adjusted += 2;
    }
    return static_cast<int16_t>(adjusted);
}

int16_t AdjustedWhiteMaterial(TChessboard& node, int16_t wm)
{
    int adjusted = wm;
    if (CanWhitePromoteSafely(node))
        adjusted += 8;
    uint8_t mustTake = 0;
    if (node.whiteQueenCount == 1 && IsWhiteQueenLost(node, mustTake))
        adjusted -= 7;
    return static_cast<int16_t>(adjusted);
}

bool IsRookOutOfPlay(TChessboard& node, Square square)
{
    // A rook reaching the king's zone is in play.
    if (DoesRookLineReachBlackKingZone(node, square) != 0)
        return false;
    // The lifted rook's squares: the kept officer squares still name it, so White's
    // defence is asked by scanning.
    const ScopedEmptySquare lifted(node, square);
    const Square king = node.BlackKingSquare();
    constexpr int kSteps[4][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
    for (const auto& step : kSteps) {
        for (int f = FileOf(square) + step[0], r = RankOf(square) + step[1]; IsOnBoard(f, r);
             f += step[0], r += step[1]) {
            const PieceCode c = node.squares[MakeSquare(f, r)];
            if (IsWhitePiece(c))
                break;
            uint8_t capturer[kMaxReachEntries];
            const Square t = MakeSquare(f, r);
            if (!FindBlackPieceReaching(node, f, r, capturer) &&
                (KingDistance(t, king) > 1 || IsSquareAttackedByWhiteScan(node, f, r)) &&
                DoesRookLineReachBlackKingZone(node, t) != 0)
                return false;
            if (IsBlackPiece(c))
                break;
        }
    }
    // Out of play.
    return true;
}

bool IsRookIneffective(TChessboard& node, Square square)
{
    // Out of play is ineffective.
    if (IsRookOutOfPlay(node, square))
        return true;
    // Long tasks and few men keep it.
    if ((node.stateFlags & SF_LONGTASKMARGIN) || MenOnBoard(node) < kMenForCrowdedKing)
        return false;
    // A crowded king.
    const uint8_t near = CountOccupiedAroundBlackKing(node, 1);
    if (near >= 4)
        return CountOccupiedAroundBlackKing(node, 2) >= (node.BlackKingEdgeDistance() != 0 ? 7 : 6);
    if (near == 3)
        return CountOccupiedAroundBlackKing(node, 2) >= 13;
    return false;
}

uint8_t CountOccupiedAroundBlackKing(const TChessboard& node, uint8_t distance)
{
    return static_cast<uint8_t>(CountInBlackKingBox(node, distance, [](PieceCode c) { return c != 0; }));
}

void FloodBlackKingRegion(TChessboard& node, Square square, TSquareList64& region) { FloodFrom(node, square, region); }

uint8_t CountMobileWhitePawns(const TChessboard& node)
{
    uint8_t count = 0;
    for (int s = 0; s < 64; ++s) {
        if (node.squares[s] != WHITE_PAWN || RankOf(s) == 7)
            continue;
        const int file = FileOf(s), rank = RankOf(s);
        const PieceCode ahead = node.squares[MakeSquare(file, rank + 1)];
        bool mobile = (ahead & KIND_MASK) != KIND_PAWN;
        for (int f : {file - 1, file + 1})
            if (f >= 0 && f < 8 && IsBlackPiece(node.squares[MakeSquare(f, rank + 1)]))
                mobile = true;
        if (mobile)
            ++count;
    }
    return count;
}

bool SwitchBandToSurrounded(TChessboard& node)
{
    const TThreadAnalysisData& data = *node.analysisData;
    if (data.m_bFfmSurroundedSwitch != 0 || !(node.heuristics & SH_DONTLETKINGOUTOFBAND) || !data.m_bKingBandStrict)
        return false;
    if (node.whiteQueenCount != 1 || node.whiteBishopCount != 1 || node.whiteRookCount != 0 ||
        node.whiteKnightCount != 0)
        return false;
    node.heuristics = (node.heuristics & ~SH_DONTLETKINGOUTOFBAND) | SH_ASSERTBLACKKINGSURROUNDED;
    node.heuristicsKey = ComputeHeuristicsKey(node);
    return true;
}
