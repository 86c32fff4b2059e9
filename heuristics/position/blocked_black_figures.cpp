/*
 * Finds the black queens, rooks, bishops and knights that count as blocked and writes their
 * squares to a list of at most eight. FindBlockedBlackFigures first judges each figure by itself,
 * then turns the marks into entries in one or two passes, may widen the list along a forcing line,
 * and last drops entries that lean on an unlisted rook or queen. One TBlockedSearch carries the
 * state of a call, while marks, held rooks and root counts go to the node's analysis data. At the
 * root those counts feed the search for extra squares, so they must be stored first. Trial moves
 * are played in the next node slot.
 */
#include "heuristics/position/blocked_black_figures.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>

#include "board/attackers.h"
#include "board/attacks.h"
#include "board/check_analyses.h"
#include "board/directions.h"
#include "board/evasions.h"
#include "board/king_flights.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "board/reach.h"
#include "board/repetition.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/ordering/king_box_counts.h"
#include "heuristics/ordering/white_pawn_tests.h"
#include "heuristics/position/black_mobility.h"
#include "heuristics/position/boxed_in_white_figures.h"
#include "heuristics/setup/setup_tests.h"
#include "search/probes/black_saving_moves.h"
#include "search/probes/single_escape.h"
#include "threads/thread_analysis_data.h"

namespace {

constexpr int kOrthogonalSteps[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};

// White's moves: the evasions when in check, else the moves of every white piece.
uint8_t GenerateWhiteMovesOf(const TChessboard& node, TMove* moves)
{
    if (IsCheckCode(node.whiteKingCheck))
        return GenerateWhiteCheckEvasions(node, moves);
    int n = 0;
    // A piece is started only while at least 33 entries are free, so one generator call cannot run
    // past the array: even a queen has at most 27 moves.
    for (int s = 0; s < 64 && n < kMaxMoves - 32; ++s)
        if (IsWhitePiece(node.squares[s]))
            n += GenerateWhitePieceMoves(node, static_cast<Square>(s), moves + n);
    return static_cast<uint8_t>(n);
}

// Reads the result as a signed number, so 0 and everything from 128 up count as failure: 255
// becomes -1 and is below one, while 1 passes.
bool IsBelowOne(uint8_t made) { return static_cast<int8_t>(made) < 1; }

// The figure on (file, rank) stands straight next to the black king, which stands in a corner.
bool IsBesideCorneredKing(const TChessboard& node, int file, int rank)
{
    const int kf = node.blackKingFile, kr = node.blackKingRank;
    // The sum of the two distances is 1 only for a straight neighbour; a diagonal neighbour gives
    // 2 and is turned down.
    return IsCorner(kf, kr) && std::abs(kf - file) + std::abs(kr - rank) == 1;
}

// The work data of one blocked-figure search.
struct TBlockedSearch {
    // Indexed by square, 1 for a figure found blocked. Filled in pass 0 and only read afterwards.
    uint8_t blocked[64] = {};
    // Starts at 1 for every square, so a rook that is blocked, pinned or hemmed in, and therefore
    // never tested, does not look like one without a saving move.
    uint8_t saving[64];
    uint8_t mobileQueens = 0, mobileRooks = 0, mobileBishops = 0, mobileKnights = 0;
    uint8_t mobileRooksSaving = 0;
    // Listed only because a marked figure touches them; RemoveTouchedFigures may take these out
    // again.
    TSquareList touched;
    uint8_t* out;
    uint8_t g = 0;
    int white = 0, black = 0;

    TBlockedSearch() { std::fill(std::begin(saving), std::end(saving), 1); }
    // Makes no bounds check. The callers keep g below 8 before each call, because the output array
    // has eight entries.
    void Add(Square s) { out[g++] = s; }
};

bool IsKeyPinned(const TChessboard& node, int file, int rank)
{
    return (node.heuristics & SH_KEYWHITEFIGURE) && IsPinnedByKeyWhiteFigure(node, file, rank);
}

// A white pawn next to a black bishop that the bishop cannot usefully take.
bool IsUntakeableWhitePawn(const TChessboard& node, int f, int r)
{
    uint8_t entries[32];
    // With three or more black pieces reaching the pawn, it counts as takeable whatever guards it.
    if (CollectBlackPiecesAndKingReachingWithXRayMarkPinned(node, f, r, entries) > 2)
        return false;
    // Black pawns capture downwards, so one that could take this pawn stands a rank higher on a
    // neighbouring file. From rank index 6 up that square would lie on the last rank, where no
    // pawn stands.
    if (r < 6)
        for (int df : {-1, 1})
            if (IsOnBoard(f + df, r + 1) && node.squares[MakeSquare(f + df, r + 1)] == BLACK_PAWN)
                return false;
    // The mirror case: a white pawn one rank lower guards this one, which settles the matter
    // before the piece attackers are counted.
    if (r > 1)
        for (int df : {-1, 1})
            if (IsOnBoard(f + df, r - 1) && node.squares[MakeSquare(f + df, r - 1)] == WHITE_PAWN)
                return true;
    const uint8_t attackers = ListWhiteAttackers(node, f, r, entries);
    if (attackers >= 2)
        return true;
    if (attackers == 1) {
        // The low six bits of an entry are the square, 0 to 63; the bits above them must be masked
        // off before it is used as an index.
        const Square a = static_cast<Square>(entries[0] & 0x3F);
        // A single guard counts only while Black does not attack the guard itself.
        return !IsSquareAttackedByBlack(node, FileOf(a), RankOf(a));
    }
    return false;
}

// Goes through the four diagonal neighbours and passes over those off the board, held by a black
// piece or by a pawn not worth taking. The first one left decides: the bishop is free unless
// IsBlackBishopTrapped says otherwise, and that test does not depend on the direction. With no
// neighbour left the bishop is blocked.
bool IsBishopBlocked(TChessboard& node, int file, int rank)
{
    for (int df : {-1, 1})
        for (int dr : {-1, 1}) {
            const int f = file + df, r = rank + dr;
            if (!IsOnBoard(f, r) || IsBlackPiece(node.squares[MakeSquare(f, r)]))
                continue;
            if (node.squares[MakeSquare(f, r)] == WHITE_PAWN && IsUntakeableWhitePawn(node, f, r))
                continue;
            if (!IsBlackBishopTrapped(node, file, rank))
                return false;
        }
    return true;
}

// A mobile bishop beside the cornered king whose only move goes next to the king.
bool IsBishopShutInCorner(TChessboard& node, int file, int rank)
{
    if (!IsBesideCorneredKing(node, file, rank))
        return false;
    TSquareList64 targets;
    CollectBlackPieceTargetSquares(node, MakeSquare(file, rank), targets);
    return targets.count == 1 && KingDistance(targets.squares[0], node.BlackKingSquare()) == 1;
}

bool IsKnightBlocked(TChessboard& node, int file, int rank)
{
    bool free = false;
    for (const auto& [df, dr] : kKnightSteps) {
        const int f = file + df, r = rank + dr;
        if (IsOnBoard(f, r) && !IsBlackPiece(node.squares[MakeSquare(f, r)]))
            free = true;
    }
    // Every jump ends off the board or on a black piece, so no further test is needed.
    if (!free)
        return true;
    // A lone knight on the edge with no black pawn on the first two ranks may still be caught.
    const int officers = node.blackQueenCount + node.blackRookCount + node.blackBishopCount + node.blackKnightCount;
    // The deeper test below is kept to a knight that is Black's only officer and stands on the
    // edge; any other knight with an open jump is free.
    if (officers != 1 || (file != 0 && file != 7 && rank != 0 && rank != 7))
        return false;
    for (int s = 0; s < 16; ++s)
        if (IsBlackPawnCode(node.squares[s]))
            return false;
    if (HasBlackKnightNoSafeMove(node, file, rank, 0))
        return true;
    if (!node.IsWhiteToMove())
        return false;
    TMove moves[kMaxMoves];
    const uint8_t n = GenerateWhiteMovesOf(node, moves);
    const Square knight = MakeSquare(file, rank);
    for (int i = 0; i < n; ++i) {
        // Taking the knight is passed over, since the position after it has no knight left on that
        // square to test.
        if (moves[i].to == knight)
            continue;
        TChessboard& child = NextNodeSlot(node);
        if (MakeWhiteMove(child, moves[i]) == kMoveRefused)
            continue;
        // One white move that leaves the knight without a safe move is enough; Black's replies are
        // not searched further.
        if (HasBlackKnightNoSafeMove(child, file, rank, 0))
            return true;
    }
    return false;
}

// Pass 0: the kind's own test for every black figure, the mobile ones counted.
void ClassifyFigures(TChessboard& node, TBlockedSearch& w)
{
    TSquareList visited, secondVisited;
    for (int s = 0; s < 64; ++s) {
        const PieceCode c = node.squares[s];
        const int f = FileOf(static_cast<Square>(s)), r = RankOf(static_cast<Square>(s));
        const Square sq = static_cast<Square>(s);
        if (c == BLACK_QUEEN) {
            bool blocked = IsBlackQueenBlocked(node, f, r, visited, secondVisited, true, true);
            // A queen that passes the first test is still blocked when none of her moves avoids
            // mate in one and she has at most one free direction.
            if (!blocked)
                blocked = !HasBlackPieceMoveAvoidingMateInOne(node, sq) && CountFreeBlackQueenDirections(node, sq) <= 1;
            w.blocked[s] = blocked;
            if (!blocked)
                ++w.mobileQueens;
        } else if (c == BLACK_ROOK) {
            bool blocked = true;
            for (const auto& [df, dr] : kOrthogonalSteps) {
                const int nf = f + df, nr = r + dr;
                // One neighbour not held by a black piece frees the rook, provided
                // IsBlackRookTrapped does not object. With no such neighbour, blocked keeps its
                // starting value of true.
                if (IsOnBoard(nf, nr) && !IsBlackPiece(node.squares[MakeSquare(nf, nr)]) &&
                    !IsBlackRookTrapped(node, f, r)) {
                    blocked = false;
                    break;
                }
            }
            w.blocked[s] = blocked;
            // A pinned rook is neither marked as blocked nor counted as mobile. StoreRootCounts
            // works by subtraction, so it lands among the blocked there: of two rooks, one pinned
            // and one mobile, the stored count is 2 - 1 = 1 although neither is marked.
            if (blocked || IsKeyPinned(node, f, r))
                continue;
            ++w.mobileRooks;
            // A hemmed-in rook stays in mobileRooks but is not tested for a saving move, so it
            // does not raise mobileRooksSaving either.
            if (!IsBlackRookHemmedIn(node, f, r)) {
                w.saving[s] = HasBlackPieceMoveAvoidingMateInOne(node, sq);
                if (w.saving[s])
                    ++w.mobileRooksSaving;
            }
        } else if (c == BLACK_BISHOP || c == BLACK_KNIGHT) {
            bool blocked;
            if (c == BLACK_BISHOP)
                blocked = IsBishopBlocked(node, f, r) || IsBishopShutInCorner(node, f, r);
            else
                blocked = IsKnightBlocked(node, f, r);
            w.blocked[s] = blocked;
            if (blocked || IsKeyPinned(node, f, r))
                continue;
            ++(c == BLACK_BISHOP ? w.mobileBishops : w.mobileKnights);
        }
    }
}

void RecordMarkedFigure(TThreadAnalysisData& data, Square s)
{
    // Only the first 16 marks are stored, but the count goes on rising, since two passes can mark
    // the same figures twice. Readers of the array must cap the count at 16.
    if (data.m_ucListedFigureCount < 16)
        data.m_aucListedFigureSquares[data.m_ucListedFigureCount] = s;
    ++data.m_ucListedFigureCount;
}

// Passes 1 and 2: blocked figures become list entries. False when the list filled up.
bool ListFigures(TChessboard& node, TBlockedSearch& w, bool secondPass)
{
    TThreadAnalysisData& data = *node.analysisData;
    const int kf = node.blackKingFile, kr = node.blackKingRank;
    for (int s = 0; s < 64; ++s) {
        const PieceCode c = node.squares[s];
        if (!IsBlackOfficer(c))
            continue;
        const Square sq = static_cast<Square>(s);
        const int f = FileOf(sq), r = RankOf(sq);
        // Marks are recorded in both passes and whether or not the figure gets listed, so the
        // marked count and the list length are different numbers.
        if (w.blocked[s])
            RecordMarkedFigure(data, sq);
        if (c == BLACK_QUEEN) {
            if (w.blocked[s])
                w.Add(sq);
        } else if (c == BLACK_ROOK) {
            // While a queen is mobile, a rook is considered only if a marked figure touches it,
            // even when the rook itself is blocked.
            if (w.mobileQueens > 0 && !DoesMarkedFigureTouchSquare(node, f, r, w.blocked))
                continue;
            // Once some rook has a saving move, a stricter test applies if a bishop or knight is
            // mobile too, or if this rook stands next to a king on the edge who has no flight. A
            // rook that passes it is recorded as held even if it is not listed below.
            if (w.mobileRooksSaving > 0 &&
                (w.mobileBishops + w.mobileKnights > 0 ||
                    (node.BlackKingEdgeDistance() == 0 && KingDistance(f, r, kf, kr) == 1 &&
                        !BlackKingHasFlight(node, kf, kr)))) {
                if (!IsTouchedByMarkedFigureNotCheaper(node, sq, w.blocked))
                    continue;
                data.m_HeldRookSquares.Add(sq);
            }
            // An unblocked rook is listed when it has no saving move and Black is well ahead in
            // material. The division rounds down: with 9 points for White the limit is 27 / 2 =
            // 13, so Black needs 14.
            if (w.blocked[s] || (w.saving[s] == 0 && w.black > (3 * w.white) / 2))
                w.Add(sq);
        } else if (secondPass) {
            // The second pass takes blocked bishops and knights on general grounds instead of by
            // their neighbours: no mobile queen, a black king with a flight, and White not ahead
            // in material.
            if (w.mobileQueens > 0 || !BlackKingHasFlight(node, kf, kr) || w.white > w.black)
                continue;
            if (w.blocked[s])
                w.Add(sq);
        } else if (w.blocked[s]) {
            // With no mobile queen and no rook that has a saving move, a blocked bishop or knight
            // is listed if a marked figure touches it or at most two bishops and knights are
            // mobile.
            if (w.mobileRooksSaving + w.mobileQueens == 0 &&
                (DoesMarkedFigureTouchSquare(node, f, r, w.blocked) || w.mobileBishops + w.mobileKnights <= 2)) {
                w.Add(sq);
            } else if (IsBesideCorneredKing(node, f, r) && [&] {
                           TSquareList64 targets;
                           CollectBlackPieceTargetSquares(node, sq, targets);
                           // One target away from the king is enough to fail. A figure with no
                           // target at all passes, as the loop finds nothing against it.
                           for (int i = 0; i < targets.count; ++i)
                               if (KingDistance(targets.squares[i], node.BlackKingSquare()) != 1)
                                   return false;
                           return true;
                       }()) {
                w.Add(sq);
            } else if (IsTouchedByMarkedFigureNotCheaper(node, sq, w.blocked)) {
                w.Add(sq);
                // The entry is provisional only while Black has a rook or queen; without one there
                // is nothing to wait for and it stays.
                if (node.blackRookCount + node.blackQueenCount > 0)
                    w.touched.Add(sq);
            }
        }
        // Eight entries fill the output, so the pass must stop here before another Add writes past
        // it.
        if (w.g >= 8)
            return false;
    }
    return true;
}

// With a line of single-reply checks at hand every black figure is listed, but the one that
// makes Black's single escape.
void ExtendByForcingLine(TChessboard& node, TBlockedSearch& w)
{
    if (w.g < 1 || w.g > 7 || !node.IsWhiteToMove())
        return;
    // The line is searched only when every figure listed so far stands right next to the king; one
    // farther off ends the attempt.
    for (int i = 0; i < w.g; ++i)
        if (KingDistance(w.out[i], node.BlackKingSquare()) != 1)
            return;
    TMove move{};
    if (!FindForcingLineWithSingleReplies(node, move))
        return;
    // 255 is no square, so it matches nothing in the loop below and no figure is left out.
    uint8_t exempt = 255;
    TChessboard& child = NextNodeSlot(node);
    // The finder hands back only White's move, so it is played again to learn which black figure
    // makes the single escape.
    if (MakeWhiteMove(child, move) != kMoveRefused) {
        TMove escape{};
        const uint8_t answer = IsCheckCode(child.blackKingCheck) ? FindSingleBlackEscapeProbed(child, escape)
                                                                 : FindSingleBlackEscapeProbedTwice(child, escape);
        if (answer == kSingleEscape && child.squares[escape.from] != BLACK_KING)
            exempt = escape.from;
    }
    for (int s = 0; s < 64 && w.g < 8; ++s) {
        // The lookup in the list keeps a figure that is already there from being entered twice.
        if (!IsBlackOfficer(node.squares[s]) || s == exempt || std::find(w.out, w.out + w.g, s) != w.out + w.g)
            continue;
        w.Add(static_cast<Square>(s));
    }
}

// Without a listed rook or queen, the figures admitted only because they guard one are dropped.
void RemoveTouchedFigures(TBlockedSearch& w, const TChessboard& node)
{
    if (w.touched.count == 0)
        return;
    // KIND_ROOK is also set in a queen's code, so this one test covers both kinds.
    for (int i = 0; i < w.g; ++i)
        if (node.squares[w.out[i]] & KIND_ROOK)
            return;
    for (int t = 0; t < w.touched.count; ++t) {
        uint8_t* end = w.out + w.g;
        uint8_t* at = std::find(w.out, end, w.touched.squares[t]);
        if (at == end)
            continue;
        // Closes the gap and keeps the order. The slot behind the new end keeps its old value, so
        // only g tells which entries count.
        std::copy(at + 1, end, at);
        --w.g;
    }
}

void StoreRootCounts(TChessboard& node, const TBlockedSearch& w)
{
    TThreadAnalysisData& data = *node.analysisData;
    // Each count is the total less the mobile figures of pass 0, in the order queens, rooks,
    // bishops, knights. CollectExtraBlockedFigureSquares reads them by these positions.
    data.m_aucBlockedBlackCounts[0] = static_cast<uint8_t>(node.blackQueenCount - w.mobileQueens);
    data.m_aucBlockedBlackCounts[1] = static_cast<uint8_t>(node.blackRookCount - w.mobileRooks);
    data.m_aucBlockedBlackCounts[2] = static_cast<uint8_t>(node.blackBishopCount - w.mobileBishops);
    data.m_aucBlockedBlackCounts[3] = static_cast<uint8_t>(node.blackKnightCount - w.mobileKnights);
    const int officers = node.blackQueenCount + node.blackRookCount + node.blackBishopCount + node.blackKnightCount;
    // The marked count may count a figure twice; the balance does not go below 0.
    data.m_ucBlockedBalance = static_cast<uint8_t>(std::max(0, officers - data.m_ucListedFigureCount));
    uint8_t mobile = 0;
    for (int s = 0; s < 64; ++s)
        if (IsWhiteOfficer(node.squares[s]) && IsWhiteOfficerMobile(node, static_cast<Square>(s)))
            ++mobile;
    data.m_ucMobileWhiteOfficers = mobile;
}

// Material in pawn units: a queen, two rooks and three pawns make 9 + 10 + 3 = 22.
int MaterialOf(int queens, int rooks, int bishops, int knights, int pawns)
{
    return 9 * queens + 5 * rooks + 3 * (bishops + knights) + pawns;
}

// The extra squares of the root's proposals; `given` (the list just found) is not repeated.
class TExtraSquares {
public:
    // Keeps references to the analysis data and to the caller's list without owning either, so
    // both must outlive the object. The extra count lives in the analysis data and has to be
    // cleared before the first Add.
    TExtraSquares(TThreadAnalysisData& data, const uint8_t* given, uint8_t givenCount)
        : m_rData(data), m_pGiven(given), m_ucGivenCount(givenCount)
    {
        assert(givenCount <= 8);
    }
    bool Holds(uint8_t s) const
    {
        const uint8_t* extra = m_rData.m_aucExtraBlockedSquares;
        return std::find(extra, extra + m_rData.m_ucExtraBlockedCount, s) != extra + m_rData.m_ucExtraBlockedCount ||
            std::find(m_pGiven, m_pGiven + m_ucGivenCount, s) != m_pGiven + m_ucGivenCount;
    }
    // Appends the square unless it is held already or the list is full; true when added.
    bool Add(uint8_t s)
    {
        assert(s < 64);
        if (Holds(s) || m_rData.m_ucExtraBlockedCount >= 8)
            return false;
        m_rData.m_aucExtraBlockedSquares[m_rData.m_ucExtraBlockedCount++] = s;
        return true;
    }
    uint8_t Count() const { return m_rData.m_ucExtraBlockedCount; }

private:
    TThreadAnalysisData& m_rData;
    const uint8_t* m_pGiven;
    uint8_t m_ucGivenCount;
};

// White's lone queen against a pawn wall round the black king; a far black figure no
// other black piece guards.
void HoldFarFigure(TChessboard& node, TExtraSquares& extra)
{
    const int kf = node.blackKingFile, kr = node.blackKingRank;
    int wall = 0;
    // The ranges are clipped at the board's edge, so a king in a corner has only three neighbours
    // that can hold wall pawns.
    for (int f = std::max(0, kf - 1); f <= std::min(7, kf + 1); ++f)
        for (int r = std::max(0, kr - 1); r <= std::min(7, kr + 1); ++r)
            if (IsBlackPawnCode(node.squares[MakeSquare(f, r)]))
                ++wall;
    if (wall < 2)
        return;
    for (int s = 0; s < 64; ++s) {
        if (node.squares[s] < BLACK_BISHOP || extra.Holds(static_cast<uint8_t>(s)))
            continue;
        const Square sq = static_cast<Square>(s);
        if (KingDistance(sq, node.BlackKingSquare()) > 2 && !IsSquareAttackedByBlack(node, FileOf(sq), RankOf(sq)) &&
            !HasBlackPieceGuardedSafeSquare(node, sq))
            extra.Add(sq);
        // The first figure not held yet ends the search, whether or not it was added, so at most
        // one far figure comes from here.
        return;
    }
}

// The extra figures are held only when White's plan is clear enough.
bool IsWhitePlanClear(TChessboard& node, int whiteOfficers, int black, int white)
{
    // Without officers White needs exactly one pawn, and it must be able to promote safely; with
    // one officer it must be a queen without pawns.
    if (whiteOfficers == 0)
        return node.whitePawnCount == 1 && CanWhitePromoteSafely(node);
    if (whiteOfficers == 1)
        return node.whiteQueenCount == 1 && node.whitePawnCount == 0;
    TSquareList reaching;
    // White may have two officers, or three when at least five black pieces reach the king's box.
    // The tests below then ask for exactly one queen, at least one rook, and kings more than three
    // squares apart.
    const int limit = CollectBlackPiecesReachingKingBox(node, reaching) >= 5 ? 3 : 2;
    if (whiteOfficers > limit || node.whiteQueenCount + node.whiteRookCount < 2 ||
        KingDistance(node.WhiteKingSquare(), node.BlackKingSquare()) <= 3 || node.whiteQueenCount != 1)
        return false;
    int nearPawns = 0;
    for (int f = std::max(0, node.blackKingFile - 3); f <= std::min(7, node.blackKingFile + 3); ++f)
        for (int r = 0; r < 8; ++r)
            if (node.squares[MakeSquare(f, r)] == WHITE_PAWN)
                ++nearPawns;
    // The black value passed in is what remains after the blocked figures are taken off. The limit
    // rounds down: for queen and rook White has 14, 70 / 3 gives 23, and Black needs at least 23.
    return nearPawns <= 1 && black >= (5 * white) / 3;
}

// The bishop sees an outward edge square along an open diagonal, and the king's way
// through it to the edge is free of pawns; such a bishop guards the way out and is not held.
bool GuardsWayToEdge(const TChessboard& node, Square bishop, const TSquareList& outward)
{
    const int kf = node.blackKingFile, kr = node.blackKingRank;
    const int bf = FileOf(bishop), br = RankOf(bishop);
    for (int i = 0; i < outward.count; ++i) {
        const int f = FileOf(static_cast<Square>(outward.squares[i])),
                  r = RankOf(static_cast<Square>(outward.squares[i]));
        if (f != 0 && f != 7 && r != 0 && r != 7)
            continue;
        // Equal file and rank distances mean a shared diagonal; f == bf rules out the bishop's own
        // square, where both are 0. Only pawns count as obstacles, so another figure on the
        // diagonal does not close it.
        if (std::abs(f - bf) != std::abs(r - br) || f == bf || IsPawnBetweenSquares(node, bf, br, f, r))
            continue;
        // Along the king's file when the outward square is on it, else along the king's rank.
        int ef = kf, er = kr;
        if (f == kf)
            er = r;
        else
            ef = f;
        if (!IsPawnBetweenSquares(node, kf, kr, ef, er))
            return true;
    }
    return false;
}

}  // namespace

bool IsWhiteOfficerMobile(TChessboard& node, Square square) { return !IsWhiteFigureBoxedInOrKnightStuck(node, square); }

// The caller provides room for eight squares and gets back how many are valid. Must run on a node
// with analysis data, whose marks and held rooks are overwritten by each call.
uint8_t FindBlockedBlackFigures(TChessboard& node, uint8_t* squares, uint8_t extension)
{
    TThreadAnalysisData& data = *node.analysisData;
    // The root is recognised by its address, so a copy of the same position in another slot does
    // not count as one.
    const bool root = &node == data.m_pRootNode;
    // The work data, the output list and the analysis data's records.
    if (root)
        data.m_bBlockedSearchAtRoot = 1;
    // 0 is also a valid square number, so the cleared entries cannot be told from real ones
    // without the returned count.
    std::fill(squares, squares + 8, 0);
    data.m_ucListedFigureCount = 0;
    data.m_HeldRookSquares.Clear();
    data.m_bBlockedSecondPass = 0;
    TBlockedSearch w;
    w.out = squares;
    w.white = MaterialOf(node.whiteQueenCount, node.whiteRookCount, node.whiteBishopCount, node.whiteKnightCount,
        node.whitePawnCount);
    w.black = MaterialOf(node.blackQueenCount, node.blackRookCount, node.blackBishopCount, node.blackKnightCount,
        node.blackPawnCount);

    // The passes.
    ClassifyFigures(node, w);
    // The second pass runs only if something was marked and the list holds nothing but provisional
    // entries or is empty. A figure it lists again has two entries, and RemoveTouchedFigures takes
    // out just the first, so the figure stays.
    if (ListFigures(node, w, false) && data.m_ucListedFigureCount != 0 && w.g <= w.touched.count) {
        ListFigures(node, w, true);
        if (w.g > 0)
            data.m_bBlockedSecondPass = 1;
    }

    // What follows the passes.
    if (extension)
        ExtendByForcingLine(node, w);
    RemoveTouchedFigures(w, node);
    if (root) {
        // The extra search reads the balance and the blocked counts written here, so the two calls
        // cannot change places.
        StoreRootCounts(node, w);
        CollectExtraBlockedFigureSquares(node, squares, w.g);
    }
    const int blackFigures = node.blackQueenCount + node.blackRookCount + node.blackBishopCount + node.blackKnightCount;
    const int whiteFigures = node.whiteQueenCount + node.whiteRookCount + node.whiteBishopCount + node.whiteKnightCount;
    // Here the list covers all of Black's figures, six or more, and none of them has a legal move;
    // one knight is then released from it.
    if (w.g > 5 && w.g == blackFigures && whiteFigures >= 4 &&
        std::all_of(squares, squares + w.g, [&](uint8_t s) { return node.squares[s] >= BLACK_BISHOP; }) &&
        !HasBlackFigureLegalMove(node))
        w.g = DropFarthestListedKnight(node, squares, w.g);
    return w.g;
}

uint8_t FindBlockedBlackFiguresAfterBlackMove(TChessboard& node, const TMove& move)
{
    TChessboard& child = NextNodeSlot(node);
    TMove made = move;
    // A move that cannot be made gives 0, the same as a position without blocked figures. This
    // returns before anything is saved, as nothing has been overwritten yet.
    if (IsBelowOne(MakeBlackMove(child, made)))
        return 0;
    TThreadAnalysisData& data = *node.analysisData;
    // The search rewrites these; the caller's list must survive it.
    uint8_t trackedSquares[8], trackedInfo[8], listed[16];
    std::copy(std::begin(data.m_aucTrackedFigureSquares), std::end(data.m_aucTrackedFigureSquares), trackedSquares);
    std::copy(std::begin(data.m_aucTrackedFigureInfo), std::end(data.m_aucTrackedFigureInfo), trackedInfo);
    std::copy(std::begin(data.m_aucListedFigureSquares), std::end(data.m_aucListedFigureSquares), listed);
    const uint8_t trackedCount = data.m_ucTrackedFigureCount, trackedAux = data.m_ucTrackedFigureAux;
    const uint8_t trackedPawn = data.m_bTrackedBlackPawn, trackedAtRoot = data.m_bTrackedAtRoot;
    const uint16_t trackedPly = data.m_usTrackedListPly;
    const uint8_t listedCount = data.m_ucListedFigureCount, secondPass = data.m_bBlockedSecondPass;
    const uint8_t atRoot = data.m_bBlockedSearchAtRoot;
    const TSquareList held = data.m_HeldRookSquares;

    uint8_t scratch[8];
    // The extension is off, so the count comes without a search for a forcing line; the squares
    // themselves are thrown away.
    const uint8_t count = FindBlockedBlackFigures(child, scratch, 0);

    std::copy(trackedSquares, trackedSquares + 8, data.m_aucTrackedFigureSquares);
    std::copy(trackedInfo, trackedInfo + 8, data.m_aucTrackedFigureInfo);
    std::copy(listed, listed + 16, data.m_aucListedFigureSquares);
    data.m_ucTrackedFigureCount = trackedCount;
    data.m_ucTrackedFigureAux = trackedAux;
    data.m_bTrackedBlackPawn = trackedPawn;
    data.m_bTrackedAtRoot = trackedAtRoot;
    data.m_usTrackedListPly = trackedPly;
    data.m_ucListedFigureCount = listedCount;
    data.m_bBlockedSecondPass = secondPass;
    data.m_bBlockedSearchAtRoot = atRoot;
    data.m_HeldRookSquares = held;
    return count;
}

// Looks one step around the square, diagonally for bishops and queens and straight for rooks and
// queens, and then at the knight jumps. Distance matters: a marked rook on (3,3) touches (3,4),
// but neither (3,5) nor (4,4).
bool DoesMarkedFigureTouchSquare(const TChessboard& node, int file, int rank, const uint8_t* marked)
{
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const int f = file + df, r = rank + dr;
            if ((df == 0 && dr == 0) || !IsOnBoard(f, r) || !marked[MakeSquare(f, r)])
                continue;
            const PieceCode c = node.squares[MakeSquare(f, r)];
            if ((df != 0 && dr != 0) ? (c & KIND_BISHOP) != 0 : (c & KIND_ROOK) != 0)
                return true;
        }
    for (const auto& [df, dr] : kKnightSteps) {
        const int f = file + df, r = rank + dr;
        if (IsOnBoard(f, r) && marked[MakeSquare(f, r)] && node.squares[MakeSquare(f, r)] == BLACK_KNIGHT)
            return true;
    }
    return false;
}

// Tells whether the figure stands between the key white figure and the black king on a line it
// cannot move along. A knight can be held on a diagonal or a straight line, a bishop only on a
// straight one, a rook only on a diagonal. Queens are not considered, since they can move along
// either.
bool IsPinnedByKeyWhiteFigure(const TChessboard& node, int file, int rank)
{
    if (!(node.heuristics & SH_KEYWHITEFIGURE) || !node.analysisData)
        return false;
    const TThreadAnalysisData& data = *node.analysisData;
    const Square key = data.m_ucKeyWhiteFigureSquare;
    // A value of 64 or more is no square, so there is no key figure to pin with.
    if (key >= 64)
        return false;
    const bool diagonal = data.m_bKeyFigureIsRook == 0;
    const int df = std::abs(file - node.blackKingFile), dr = std::abs(rank - node.blackKingRank);
    // A straight line needs exactly one distance to be 0; with both at 0 the square would be the
    // king's own.
    const bool onKingDiagonal = df == dr && df != 0, onKingLine = (df == 0) != (dr == 0);
    const PieceCode c = node.squares[MakeSquare(file, rank)];
    bool considered = false;
    if (c == BLACK_KNIGHT)
        considered = diagonal ? onKingDiagonal : onKingLine;
    else if (c == BLACK_BISHOP)
        considered = !diagonal && onKingLine;
    else if (c == BLACK_ROOK)
        considered = diagonal && onKingDiagonal;
    return considered && IsSquareBetween(MakeSquare(file, rank), key, node.BlackKingSquare());
}

// True when the rook has no capture next to it, no run of two squares, and at most one single
// step. On (0,0) with black pieces on (0,1) and (2,0), only the step to (1,0) is left, so steps is
// 1 and the rook is hemmed in.
bool IsBlackRookHemmedIn(const TChessboard& node, int file, int rank)
{
    // kOrthogonalSteps: left, right, below, above.
    int steps = 0;
    for (const auto& [df, dr] : kOrthogonalSteps) {
        const int f = file + df, r = rank + dr;
        if (!IsOnBoard(f, r))
            continue;
        const PieceCode c = node.squares[MakeSquare(f, r)];
        if (IsWhitePiece(c))
            return false;
        if (IsBlackPiece(c))
            continue;
        ++steps;
        // A second square that is empty or holds a white piece gives the rook real room; off the
        // board or held by a black piece, it leaves just the one step.
        if (IsOnBoard(f + df, r + dr) && !IsBlackPiece(node.squares[MakeSquare(f + df, r + dr)]))
            return false;
    }
    return steps <= 1;
}

// Appends the squares the piece can legally reach and returns the same list; earlier entries are
// not cleared, so callers pass in an empty one. When White is to move, a turn is passed or played
// first, so that the black moves can be generated.
TSquareList64& CollectBlackPieceTargetSquares(TChessboard& node, Square square, TSquareList64& list)
{
    if (!node.IsWhiteToMove()) {
        TMove moves[kMaxMoves];
        const uint8_t n = GenerateBlackPieceMoves(node, square, moves);
        for (int i = 0; i < n; ++i) {
            TChessboard& child = NextNodeSlot(node);
            if (MakeBlackMove(child, moves[i]) != kMoveRefused)
                list.Add(moves[i].to);
        }
        return list;
    }
    if (!IsCheckCode(node.whiteKingCheck)) {
        // White passes; the move clears the child's own per-ply entry.
        TChessboard& child = NextNodeSlot(node);
        child.halfMovesLeft = static_cast<uint16_t>(node.halfMovesLeft - 1);
        child.lastMove = MakeMove(node.WhiteKingSquare(), node.WhiteKingSquare());
        child.blackKingCheck = kNoCheck;
        node.analysisData->m_ausPlyValue[node.halfMovesLeft] = 0;
        return CollectBlackPieceTargetSquares(child, square, list);
    }
    // White cannot pass while in check, so the first evasion that can be made stands in for the
    // pass. The others are not tried, and with none the list stays as it was.
    TMove evasions[kMaxMoves];
    const uint8_t n = GenerateWhiteCheckEvasions(node, evasions);
    for (int i = 0; i < n; ++i) {
        TChessboard& child = NextNodeSlot(node);
        if (MakeWhiteMove(child, evasions[i]) != kMoveRefused)
            return CollectBlackPieceTargetSquares(child, square, list);
    }
    return list;
}

// Looks for a white move that either settles matters at once or gives a check with one reply,
// after which the same search succeeds again. Only the first move of the line is handed back, and
// it is written only on success.
bool FindForcingLineWithSingleReplies(TChessboard& node, TMove& move)
{
    // Ends the recursion, since each level uses up a white and a black half-move.
    if (node.halfMovesLeft <= 1)
        return false;
    TMove moves[kMaxMoves];
    const uint8_t n = GenerateWhiteMovesOf(node, moves);
    for (int i = 0; i < n; ++i) {
        TChessboard& child = NextNodeSlot(node);
        if (MakeWhiteMove(child, moves[i]) == kMoveRefused)
            continue;
        TMove escape{};
        bool taken = false;
        if (!IsCheckCode(child.blackKingCheck)) {
            const uint8_t answer = FindSingleBlackEscapeProbedTwice(child, escape);
            // After a quiet move a single escape is accepted only if the king himself makes it; an
            // answer above kSingleEscape is enough on its own.
            taken = answer > kSingleEscape || (answer == kSingleEscape && escape.from == child.BlackKingSquare());
        } else {
            const uint8_t answer = FindSingleBlackEscapeProbed(child, escape);
            if (answer > kSingleEscape) {
                taken = true;
            } else if (answer == kSingleEscape) {
                TChessboard& reply = NextNodeSlot(child);
                TMove next{};
                // The order matters: the reply slot holds a position to test only once the escape
                // has been made. A repeated position is rejected before going deeper, so a line
                // cannot succeed by circling.
                taken = !IsBelowOne(MakeBlackMove(reply, escape)) && !RepeatsEarlierPosition(reply) &&
                    FindForcingLineWithSingleReplies(reply, next);
            }
        }
        if (taken) {
            move = moves[i];
            return true;
        }
    }
    return false;
}

void CollectExtraBlockedFigureSquares(TChessboard& node, const uint8_t* given, uint8_t givenCount)
{
    TThreadAnalysisData& data = *node.analysisData;
    // TExtraSquares asserts at most eight given squares, the size of the list.
    givenCount = std::min<uint8_t>(givenCount, 8);
    // Clear the extra list.
    data.m_ucExtraBlockedCount = 0;
    data.m_bExtraBlockedListFlag = 0;
    TExtraSquares extra(data, given, givenCount);
    uint8_t flights;
    {
        // The king is lifted so that he does not shield the squares behind him: with a rook on
        // (0,0) and the king on (4,0), the square (5,0) is no flight. The block ends right after
        // the count, which puts him back before the board is read again.
        const ScopedEmptySquare lifted(node, node.BlackKingSquare());
        flights = CountBlackKingFlights(node);
    }
    const int white = MaterialOf(node.whiteQueenCount, node.whiteRookCount, node.whiteBishopCount,
        node.whiteKnightCount, node.whitePawnCount);
    // Black's material without the blocked figures; pawns are never taken off. With queen, two
    // rooks and three pawns, 22 in all, one blocked rook leaves 17.
    const int16_t unblocked =
        static_cast<int16_t>(MaterialOf(node.blackQueenCount, node.blackRookCount, node.blackBishopCount,
                                 node.blackKnightCount, node.blackPawnCount) -
            MaterialOf(data.m_aucBlockedBlackCounts[0], data.m_aucBlockedBlackCounts[1],
                data.m_aucBlockedBlackCounts[2], data.m_aucBlockedBlackCounts[3], 0));
    const int whiteOfficers =
        node.whiteQueenCount + node.whiteRookCount + node.whiteBishopCount + node.whiteKnightCount;
    const bool loneQueen = whiteOfficers == 1 && node.whiteQueenCount == 1;
    const int marked = std::min<int>(data.m_ucListedFigureCount, 16);

    // A balance of 1 means that all but one of Black's officers are accounted for by marks.
    if (loneQueen && data.m_ucBlockedBalance == 1) {
        // A rook beside the king that the queen can check safely.
        const int kf = node.blackKingFile, kr = node.blackKingRank;
        for (int df = -1; df <= 1; ++df)
            for (int dr = -1; dr <= 1; ++dr) {
                const int f = kf + df, r = kr + dr;
                if ((df == 0 && dr == 0) || !IsOnBoard(f, r) || node.squares[MakeSquare(f, r)] != BLACK_ROOK)
                    continue;
                const Square rook = MakeSquare(f, r);
                if (std::find(data.m_aucListedFigureSquares, data.m_aucListedFigureSquares + marked, rook) !=
                    data.m_aucListedFigureSquares + marked)
                    continue;
                if (flights <= 1 && node.whiteQueenSquare < 64 && HasSafeCheckFrom(node, node.whiteQueenSquare))
                    extra.Add(rook);
            }
        // Hold a far figure when Black has more pawns.
        if (node.blackPawnCount > node.whitePawnCount + 1 && !HasUnstoppablePassedWhitePawn(node))
            HoldFarFigure(node, extra);
    }
    // Flag the list when a black pawn can move.
    if (extra.Count() != 0 && HasMobileBlackPawn(node))
        data.m_bExtraBlockedListFlag = 1;

    // White's plan and the king's support of the pawn.
    if (!IsWhitePlanClear(node, whiteOfficers, unblocked, white) || !IsBlackPawnSupportedByKing(node) ||
        (unblocked <= 2 * white && whiteOfficers < 2))
        return;
    TSquareList outward;
    const int kf = node.blackKingFile, kr = node.blackKingRank;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr)
            if ((df != 0 || dr != 0) && IsOnBoard(kf + df, kr + dr) && IsOnBoard(kf + 2 * df, kr + 2 * dr) &&
                node.squares[MakeSquare(kf + df, kr + dr)] == 0)
                outward.Add(MakeSquare(kf + df, kr + dr));
    // The tracked figures share the limit of eight with the extra ones: three tracked and one
    // extra leave room for four more.
    int j = extra.Count() + std::min<int>(data.m_ucTrackedFigureCount, 8);
    auto holdAll = [&](PieceCode code, int room) {
        for (int s = 0; s < 64 && j < room; ++s)
            if (node.squares[s] == code &&
                (code != BLACK_BISHOP || !GuardsWayToEdge(node, static_cast<Square>(s), outward)) &&
                extra.Add(static_cast<uint8_t>(s)))
                ++j;
    };
    // The order decides who gets the remaining room: queens first, knights last.
    holdAll(BLACK_QUEEN, 8);
    holdAll(BLACK_ROOK, 8);
    holdAll(BLACK_BISHOP, 8);
    holdAll(BLACK_KNIGHT, 8);
}

// Both end squares are left out, and equal squares give false. The two must share a line or
// diagonal: from (0,0) to (2,1) the walk would go along (1,1), (2,2) and on to the edge, missing
// the target.
bool IsPawnBetweenSquares(const TChessboard& node, int file1, int rank1, int file2, int rank2)
{
    const int df = Sign(file2 - file1), dr = Sign(rank2 - rank1);
    if (df == 0 && dr == 0)
        return false;
    for (int f = file1 + df, r = rank1 + dr; (f != file2 || r != rank2) && IsOnBoard(f, r); f += df, r += dr)
        if (node.squares[MakeSquare(f, r)] & KIND_PAWN)
            return true;
    return false;
}

bool HasBlackPieceGuardedSafeSquare(TChessboard& node, Square square)
{
    // Must be read before the square is emptied, or the kind of piece would be lost.
    const PieceCode piece = node.squares[square];
    const int sf = FileOf(square), sr = RankOf(square);
    // With the piece off the board it does not count as the guard of its own target squares, and
    // lines through its square are open.
    const ScopedEmptySquare emptied(node, square);
    auto safe = [&](int f, int r) { return !CanWhitePawnCaptureOn(node, f, r) && IsSquareAttackedByBlack(node, f, r); };
    if (piece == BLACK_KING) {
        for (int df = -1; df <= 1; ++df)
            for (int dr = -1; dr <= 1; ++dr) {
                const int f = sf + df, r = sr + dr;
                if ((df == 0 && dr == 0) || !IsOnBoard(f, r) || IsBlackPiece(node.squares[MakeSquare(f, r)]))
                    continue;
                // The king needs another black piece guarding the square and no white attack on it
                // at all; for the other pieces only a capture by a white pawn rules a square out.
                if (IsSquareAttackedByBlackExceptKing(node, f, r) && !IsSquareAttackedByWhiteScan(node, f, r))
                    return true;
            }
        return false;
    }
    if (piece == BLACK_KNIGHT) {
        for (const auto& [df, dr] : kKnightSteps) {
            const int f = sf + df, r = sr + dr;
            if (IsOnBoard(f, r) && !IsBlackPiece(node.squares[MakeSquare(f, r)]) && safe(f, r))
                return true;
        }
        return false;
    }
    if (piece != BLACK_BISHOP && piece != BLACK_ROOK && piece != BLACK_QUEEN)
        return false;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const bool diagonal = df != 0 && dr != 0;
            // A queen carries both kind bits and keeps all eight directions; a bishop keeps the
            // diagonals, a rook the straight lines.
            if ((df == 0 && dr == 0) || (diagonal && !(piece & KIND_BISHOP)) || (!diagonal && !(piece & KIND_ROOK)))
                continue;
            for (int f = sf + df, r = sr + dr; IsOnBoard(f, r); f += df, r += dr) {
                const PieceCode c = node.squares[MakeSquare(f, r)];
                if (IsBlackPiece(c))
                    break;
                // Tested before the stop at a white piece, so a capture counts as a possible safe
                // square too.
                if (safe(f, r))
                    return true;
                if (IsWhitePiece(c))
                    break;
            }
        }
    return false;
}
