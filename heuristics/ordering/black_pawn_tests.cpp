/*
 * Answers board questions about Black's pawns by scanning squares in ascending order, so lower
 * ranks come before higher ones, and often stops at the first pawn that settles the answer. The
 * routines do not call one another. They share the node, which is changed only for the length of a
 * scoped lift, and the convention that kNoSquare or a fixed key means nothing was found. Many
 * neighbour tests pass files just outside the board to CodeAt and depend on such squares reading
 * as empty. List arguments are only added to, so a caller wanting a fresh list must clear it
 * first.
 */
#include "heuristics/ordering/black_pawn_tests.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <utility>

#include "board/attack_moves.h"
#include "board/attackers.h"
#include "board/attacks.h"
#include "board/evasions.h"
#include "board/king_flights.h"
#include "board/legal_filters.h"
#include "board/make_move.h"
#include "board/mobility.h"
#include "board/movegen.h"
#include "board/moves_onto.h"
#include "board/node_restore.h"
#include "board/pawn_race.h"
#include "board/position_tests.h"
#include "board/reach.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/ordering/board_test_helpers.h"
#include "heuristics/ordering/king_surroundings_tests.h"
#include "heuristics/ordering/white_pawn_tests.h"
#include "heuristics/position/checking_moves.h"
#include "heuristics/position/filter_tests.h"
#include "heuristics/position/last_moved_piece.h"
#include "heuristics/position/promotion_tests.h"
#include "heuristics/position/single_queen_mate.h"
#include "heuristics/position/square_move_lists.h"
#include "heuristics/position/threat_position_tests.h"
#include "search/probes/forced_mate_in_one.h"
#include "search/probes/ordering_predicates.h"
#include "search/probes/quicker_mate_services.h"
#include "threads/thread_analysis_data.h"

namespace {

// A white pawn on the files and ranks of the box, both ends included.
bool IsWhitePawnInBox(const TChessboard& node, int firstFile, int firstRank, int lastFile, int lastRank)
{
    if (node.whitePawnCount == 0)
        return false;
    for (int f = firstFile; f <= lastFile; ++f)
        for (int r = firstRank; r <= lastRank; ++r)
            if (node.squares[MakeSquare(f, r)] == WHITE_PAWN)
                return true;
    return false;
}

}  // namespace

// Walks the second to fourth ranks upward and remembers the first pawn that outruns the white
// king. Later pawns can still turn the answer into kNoSquare, so finding a runner does not end the
// loop.
uint8_t FindRunawayBlackPawn(const TChessboard& node)
{
    Square remembered = kNoSquare;
    bool rememberingOver = false;
    // Squares 8 to 31 are ranks 1 to 3 counted from 0, so the square below each pawn is on the
    // board.
    for (Square s = 8; s < 32; ++s) {
        if (!IsBlackPawnCode(node.squares[s]))
            continue;
        const int f = FileOf(s), r = RankOf(s);
        const PieceCode below = node.squares[MakeSquare(f, r - 1)];
        // Any white piece directly below stops the pawn. A queen there ends the whole search, even
        // when a runner has already been remembered.
        if (IsWhitePiece(below)) {
            if (below == WHITE_QUEEN)
                return kNoSquare;
            continue;
        }
        // A higher pawn after a remembered one ends the search for runners; only the queen
        // test above still applies to the pawns left.
        if (remembered != kNoSquare && r > RankOf(remembered))
            rememberingOver = true;
        if (rememberingOver)
            continue;
        // The box spans the pawn's file and its neighbours, clipped at the board edge, from the
        // first rank to just below the pawn: the white pawns that could block it or meet it on the
        // way.
        if (!IsWhitePawnInBox(node, std::max(f - 1, 0), 0, std::min(f + 1, 7), r - 1)) {
            // The white king must be more than r + 1 king steps away. A pawn on the fourth rank
            // has r = 3, so a king at distance 4 still catches it and one at distance 5 does not.
            if (KingDistance(node.whiteKingFile, node.whiteKingRank, f, r) > r + 1) {
                // Black already covers the next square of a pawn that the king cannot catch, which
                // settles the search at once with kNoSquare.
                if (IsSquareAttackedByBlack(node, f, r - 1))
                    return kNoSquare;
                if (remembered == kNoSquare)
                    remembered = s;
            }
            continue;
        }
        // With a white pawn in the box, one standing on a capture square of the black pawn ends
        // the search. Any other white pawn there merely rules this runner out.
        if (CodeAt(node, f - 1, r - 1) == WHITE_PAWN || CodeAt(node, f + 1, r - 1) == WHITE_PAWN)
            return kNoSquare;
    }
    return remembered;
}

bool IsFileBelowOpenAndUnguarded(const TChessboard& node, Square square)
{
    const int f = FileOf(square);
    for (int r = RankOf(square) - 1; r >= 0; --r)
        if (node.squares[MakeSquare(f, r)] != 0 || IsSquareAttackedByWhite(node, f, r))
            return false;
    return true;
}

// Each undefended pawn gets its file walked down to the first rank, and the first obstacle decides
// the list. A pawn on the first rank has no square to walk and goes to the clear list.
void ClassifyUndefendedBlackPawns(const TChessboard& node, TSquareList& obstructed, TSquareList& clear)
{
    // Scratch space for FindWhitePieceReaching; only its yes or no answer is used here.
    uint8_t reaching[kMaxReachEntries];
    for (Square s = 0; s < 64; ++s) {
        if (!IsBlackPawnCode(node.squares[s]))
            continue;
        const int f = FileOf(s);
        if (IsSquareAttackedByBlack(node, f, RankOf(s)))
            continue;
        bool stopped = false;
        for (int r = RankOf(s) - 1; r >= 0 && !stopped; --r) {
            const PieceCode code = node.squares[MakeSquare(f, r)];
            // The white king and other black pawns do not count as obstacles by standing on the
            // file. A white pawn on a neighbouring file at rank r does, because it attacks the
            // file at r + 1.
            stopped = (code != 0 && code != WHITE_KING && !IsBlackPawnCode(code)) ||
                CodeAt(node, f - 1, r) == WHITE_PAWN || CodeAt(node, f + 1, r) == WHITE_PAWN ||
                FindWhitePieceReaching(node, f, r, reaching);
        }
        if (stopped)
            obstructed.Add(s);
        else
            clear.Add(s);
    }
}

// Climbs from the square above and stops with false at the first square without a black pawn, so a
// guard further up counts only when the pawns below it are unbroken.
bool IsBlackPawnChainAboveGuarded(const TChessboard& node, Square square)
{
    const int f = FileOf(square);
    // The piece counts let the neighbour tests be skipped when Black has no piece that could pass
    // them. The queen belongs to both groups.
    const bool diagonals = node.blackQueenCount + node.blackBishopCount > 0;
    const bool lines = node.blackQueenCount + node.blackRookCount > 0;
    for (int k = RankOf(square) + 1; k <= 6; ++k) {
        if (!IsBlackPawnCode(node.squares[MakeSquare(f, k)]))
            return false;
        // Bishops, rooks and queens are looked for on the directly neighbouring squares only, so
        // no line has to be walked.
        if (diagonals)
            for (const int df : {-1, 1})
                for (const int dr : {-1, 1})
                    if (IsBlackDiagonalPiece(CodeAt(node, f + df, k + dr)))
                        return true;
        if (lines)
            for (const auto& [df, dr] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}})
                if (IsBlackOrthogonalPiece(CodeAt(node, f + df, k + dr)))
                    return true;
        for (const auto& [df, dr] : {std::pair{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}})
            if (CodeAt(node, f + df, k + dr) == BLACK_KNIGHT)
                return true;
    }
    return false;
}

bool HasBlackPieceOnFirstRankBesidePawns(const TChessboard& node, int file)
{
    Square lowest = kNoSquare;
    // The upward scan makes the first match the lowest pawn. Index 24 is the first square of the
    // fourth rank, hence the limit below.
    for (Square s = 0; s < 64 && lowest == kNoSquare; ++s)
        if (IsBlackPawnCode(node.squares[s]) && FileOf(s) != file)
            lowest = s;
    if (lowest == kNoSquare || lowest >= 24)
        return false;
    uint8_t reaching[kMaxReachEntries];
    // File i is tried when a black pawn stands on the third rank (index 2) of a neighbouring file;
    // the piece must then reach the first-rank square of file i.
    for (int i = 0; i < 8; ++i)
        if ((IsBlackPawnCode(CodeAt(node, i - 1, 2)) || IsBlackPawnCode(CodeAt(node, i + 1, 2))) &&
            FindBlackPieceReaching(node, i, 0, reaching))
            return true;
    return false;
}

bool IsBlackPawnBlockedOnFile(const TChessboard& node, int file)
{
    // Starts at the third rank, so a pawn on the second rank is never reported.
    for (int r = 2; r <= 7; ++r)
        if (IsBlackPawnCode(node.squares[MakeSquare(file, r)]) && node.squares[MakeSquare(file, r - 1)] != 0 &&
            !IsWhitePiece(CodeAt(node, file - 1, r - 1)) && !IsWhitePiece(CodeAt(node, file + 1, r - 1)))
            return true;
    return false;
}

// The answer 0 also stands for a pawn on the first rank. `passedPiece` is set but never cleared,
// so the caller must initialise it.
uint8_t FindPawnBelowOnFile(const TChessboard& node, int file, int rank, uint8_t& passedPiece)
{
    for (int r = rank - 1; r >= 0; --r) {
        const PieceCode code = node.squares[MakeSquare(file, r)];
        if ((code & KIND_MASK) == KIND_PAWN)
            return static_cast<uint8_t>(r);
        if (code != 0)
            passedPiece = 1;
    }
    return 0;
}

bool IsBlackKingInPawnCage(const TChessboard& node)
{
    // The bounds keep every square tested below on the board: the neighbouring files, the white
    // king two ranks lower and the black pawns one rank higher.
    const int f = node.blackKingFile, r = node.blackKingRank;
    if (r < 2 || r > 5 || f < 1 || f > 6)
        return false;
    if (CodeAt(node, f, r - 1) != WHITE_PAWN || node.whiteKingFile != f || node.whiteKingRank != r - 2)
        return false;
    if (CodeAt(node, f - 1, r) != WHITE_PAWN || CodeAt(node, f + 1, r) != WHITE_PAWN)
        return false;
    if (!IsBlackPawnCode(CodeAt(node, f - 1, r + 1)) || !IsBlackPawnCode(CodeAt(node, f + 1, r + 1)))
        return false;
    if (HasBlackPawnAbove(node, f, r))
        return false;
    // On the b- and g-files the file two further out lies off the board and counts as empty.
    return true;
}

// Gathers the loose pawns and keeps the smallest white king key as it goes. The comparison is
// strict, so on equal keys the first pawn in square order stays, and `blackKingKey` belongs to
// that same pawn. It is left untouched when no pawn is loose.
uint8_t FindNearestLooseBlackPawn(const TChessboard& node, TSquareList64& list, uint8_t* blackKingKey)
{
    uint8_t best = kNoLoosePawnKey;
    for (Square s = 8; s < 56; ++s) {
        if (!IsBlackPawnCode(node.squares[s]))
            continue;
        const int f = FileOf(s), r = RankOf(s);
        // A black pawn diagonally above that may take back protects it.
        bool protectedPawn = false;
        // A neighbour pinned against the capture on s cannot take back, so it gives no protection.
        if (r < 6)
            for (const int side : {f - 1, f + 1})
                protectedPawn = protectedPawn ||
                    (IsBlackPawnCode(CodeAt(node, side, r + 1)) &&
                        !IsBlackMovePinned(node, MakeSquare(side, r + 1), s));
        // The black king next to it protects it too.
        if (protectedPawn || BlackKingDistance(node, f, r) == 1)
            continue;
        list.Add(s);
        const uint8_t key = KingDistanceKey(node.whiteKingFile, node.whiteKingRank, f, r);
        if (key < best) {
            best = key;
            if (blackKingKey)
                *blackKingKey = KingDistanceKey(node.blackKingFile, node.blackKingRank, f, r);
        }
    }
    return best;
}

// Looks for one acceptable push or capture and answers at the first. A capture needs no test of
// the target's guards, while a push does.
bool HasBlackPawnMove(TChessboard& node)
{
    for (Square s = 8; s < 64; ++s) {
        if (!IsBlackPawnCode(node.squares[s]))
            continue;
        const int f = FileOf(s), r = RankOf(s);
        const Square below = MakeSquare(f, r - 1);
        // A push onto a square White does not hold, or one Black holds as well.
        if (node.squares[below] == 0 && !IsBlackMovePinned(node, s, below)) {
            // The pawn is lifted so that lines running through its present square count for both
            // sides, as they would after the push. The scope restores it before the capture tests.
            ScopedEmptySquare lifted(node, s);
            if (!IsSquareAttackedByWhiteScan(node, f, r - 1) || IsSquareAttackedByBlack(node, f, r - 1))
                return true;
        }
        // A capture of a white piece.
        for (const int side : {f - 1, f + 1})
            if (IsWhitePiece(CodeAt(node, side, r - 1)) && !IsBlackMovePinned(node, s, MakeSquare(side, r - 1)))
                return true;
    }
    return false;
}

// Takes the pawns in square order, so the lowest one that qualifies is answered. For each pawn the
// push is tried before the captures.
uint8_t FindBlackPawnMoveBelowRegion(TChessboard& node)
{
    for (Square s = 8; s < 32; ++s) {
        if (!IsBlackPawnCode(node.squares[s]))
            continue;
        const int f = FileOf(s), r = RankOf(s);
        if (IsBlackMovePinned(node, s, MakeSquare(f, r - 1)))
            continue;
        if (node.squares[MakeSquare(f, r - 1)] == 0 && AreWhitePiecesBelowMobile(node, f, r - 1))
            return s;
        for (const int side : {f - 1, f + 1})
            if (CodeAt(node, side, r - 1) == WHITE_PAWN && AreWhitePiecesBelowMobile(node, side, r - 1) &&
                !IsSquareAttackedByWhite(node, side, r - 1))
                return s;
    }
    return kNoSquare;
}
