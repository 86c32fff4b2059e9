/*
 * Answers separate yes/no and counting questions about how little Black can move. The mobility
 * count generates each piece's moves and filters them for legality, on a child slot after a pass
 * when White is to move; the freeze test plays each white move on such a slot too. The
 * locked-position, blocking and buried-piece tests read patterns straight off the board and edit
 * it only for moments. The tracked-square helpers compare the node or the root board with lists
 * kept in the thread's analysis data.
 */
#include "heuristics/ordering/black_mobility_tests.h"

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

using ordering_tests::InCheck;

namespace {

bool HasBlackMobilePiece(TChessboard& node, Square square, bool pawnPushes)
{
    TMove moves[kMaxMoves];
    uint8_t n = GenerateBlackPieceMoves(node, square, moves);
    // Without pushes a pawn keeps only its captures. The file change is tested as well as the
    // target, because an en passant capture lands on an empty square.
    if (!pawnPushes && IsBlackPawnCode(node.squares[square])) {
        uint8_t kept = 0;
        for (uint8_t i = 0; i < n; ++i)
            if (node.squares[moves[i].to] != 0 || FileOf(moves[i].to) != FileOf(moves[i].from))
                moves[kept++] = moves[i];
        n = kept;
    }
    return n != 0 && FilterLegalBlackMoves(node, moves, n) != 0;
}

uint8_t CountMobileBlackPieces(TChessboard& node, bool pawnPushes)
{
    Square checker = kNoSquare;
    const TChessboard* parent = node.parent;
    // Equal from and to squares mark the last move as a pass. If White passed while in single
    // check, the parent's check field gives the checker's square; a double check names no single
    // piece and is left out.
    if (parent && node.lastMove.from == node.lastMove.to && InCheck(parent->whiteKingCheck) &&
        parent->whiteKingCheck < kDoubleCheck)
        checker = parent->whiteKingCheck;
    uint8_t count = 0;
    for (int s = 0; s < 64; ++s) {
        if (!IsBlackPiece(node.squares[s]))
            continue;
        // The checker counts without its moves being generated; every other piece needs at least
        // one legal move.
        if (s == checker || HasBlackMobilePiece(node, static_cast<Square>(s), pawnPushes))
            ++count;
    }
    return count;
}

}  // namespace

uint8_t CountBlackPiecesWithLegalMoves(TChessboard& node, bool pawnPushes)
{
    if (!node.IsWhiteToMove())
        return CountMobileBlackPieces(node, pawnPushes);
    // White passes, in check or not: a checker then counts as mobile on the child.
    TChessboard& child = NextNodeSlot(node);
    const uint16_t level = child.halfMovesLeft;
    // The pass has to be written before the count, which recognises it by the equal squares.
    child.lastMove.from = child.lastMove.to = child.WhiteKingSquare();
    child.lastMove.flags = 0;
    child.halfMovesLeft = static_cast<uint16_t>(level - 1);
    child.analysisData->m_ausPlyValue[level] = 0;
    // Only the child's check is cleared; the count looks for the checker in the parent's field.
    child.whiteKingCheck = kNoCheck;
    return CountMobileBlackPieces(child, pawnPushes);
}

bool DoAllMovesToSquareFreezeBlack(TChessboard& node, Square square)
{
    TMove moves[kMaxMoves];
    const uint8_t n = CollectWhiteMovesOnto(node, square, moves);
    // A single white move that leaves Black something to play decides the answer; refused moves
    // have no say.
    for (uint8_t i = 0; i < n; ++i) {
        TChessboard& child = NextNodeSlot(node);
        if (MakeWhiteMove(child, moves[i]) == kMoveRefused)
            continue;
        // A move that gives check fails the whole test, whatever replies Black has. The king is
        // dealt with here, so the loop below skips it.
        if (InCheck(child.blackKingCheck) || BlackKingHasFlight(child, child.blackKingFile, child.blackKingRank))
            return false;
        for (int s = 0; s < 64; ++s) {
            const PieceCode on = child.squares[s];
            if (IsBlackPiece(on) && on != BLACK_KING &&
                CanBlackPieceMove(child, FileOf(static_cast<Square>(s)), RankOf(static_cast<Square>(s))))
                return false;
        }
    }
    return true;
}

uint8_t CountBlackPawnsOnTrackedSquares(const TChessboard& node)
{
    const TThreadAnalysisData& data = *node.analysisData;
    // The root board is read when there is one, so a pawn that has since moved or been taken still
    // counts. At the root itself, or with no root recorded, the node's own board serves.
    const TChessboard& read = node.parent == nullptr || data.m_pRootNode == nullptr ? node : *data.m_pRootNode;
    uint8_t count = 0;
    for (int i = 0; i < std::min<int>(data.m_ucTrackedFigureCount, 8); ++i) {
        const uint8_t s = data.m_aucTrackedFigureSquares[i];
        if (s < 64 && IsBlackPawnCode(read.squares[s]))
            ++count;
    }
    return count;
}

bool IsTrackedFigureSquareUnchanged(const TChessboard& node, Square square)
{
    if ((node.heuristics & SH_DONTLETFIGUREUNBLOCK) == 0)
        return false;
    const TThreadAnalysisData& data = *node.analysisData;
    // Both lists must agree at the same index: with blocked squares 12, 20 and tracked squares 20,
    // 12 neither square matches.
    for (int i = 0; i < std::min<int>(data.m_ucTrackedFigureCount, 8); ++i)
        if (node.blockedFigures[i] == square && data.m_aucTrackedFigureSquares[i] == square)
            return true;
    return false;
}

namespace {

// Above (file, rank) on its file, past empty squares and the white king, stands a black pawn.
bool HasBlackPawnAboveOnFile(const TChessboard& node, int file, int rank)
{
    for (int r = rank + 1; r <= 7; ++r) {
        const PieceCode code = node.squares[MakeSquare(file, r)];
        // The first man other than the white king decides; a black pawn standing higher, behind
        // some other piece, does not help.
        if (code != 0 && code != WHITE_KING)
            return IsBlackPawnCode(code);
    }
    return false;
}

// Every square of the pattern around (file, rank) that lies on the board holds a code `holds`
// accepts.
template <typename Holds>
bool AllAroundHold(const TChessboard& node, int file, int rank, bool knightPattern, Holds holds)
{
    static constexpr int kDiagonal[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
    static constexpr int kKnight[8][2] = {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
    // The lambda is generic because the two step tables differ in length. Steps off the board are
    // skipped, so from file 0, rank 0 the diagonal pattern checks only (1, 1) and the knight
    // pattern only (1, 2) and (2, 1).
    const auto check = [&](const auto& steps) {
        for (const auto& step : steps)
            if (IsOnBoard(file + step[0], rank + step[1]) &&
                !holds(node.squares[MakeSquare(file + step[0], rank + step[1])]))
                return false;
        return true;
    };
    return knightPattern ? check(kKnight) : check(kDiagonal);
}

// The square holds a black piece or White attacks it.
bool IsBlackHeldOrWhiteAttacked(const TChessboard& node, int file, int rank)
{
    return IsBlackPiece(node.squares[MakeSquare(file, rank)]) || IsSquareAttackedByWhite(node, file, rank);
}

}  // namespace

// Runs through independent conditions and gives up at the first that fails: material, each man's
// surroundings, the squares between the kings, Black's flight, and last White's spare king move.
// No move is played, so the answer rests on the present occupation and attacks alone.
bool IsLockedPositionWithSingleBlackFlight(TChessboard& node)
{
    // Pawns for Black, no rook or queen on either side.
    if (node.blackPawnCount == 0 ||
        node.whiteRookCount + node.whiteQueenCount + node.blackRookCount + node.blackQueenCount != 0)
        return false;
    const auto whitePawn = [](PieceCode c) { return c == WHITE_PAWN; };
    for (Square s = 0; s < 64; ++s) {
        const int f = FileOf(s), r = RankOf(s);
        switch (node.squares[s]) {
        case WHITE_PAWN: {
            // Blocked from above and nothing to take.
            const PieceCode above = CodeAt(node, f, r + 1);
            // The white king does not count as a blocker, since it can step off the file and free
            // the pawn; any other man above does.
            if (above == 0 || above == WHITE_KING || IsBlackPiece(CodeAt(node, f - 1, r + 1)) ||
                IsBlackPiece(CodeAt(node, f + 1, r + 1)))
                return false;
            break;
        }
        case WHITE_KNIGHT:  // 3.
            if (!HasBlackPawnAboveOnFile(node, f, r) && !AllAroundHold(node, f, r, true, whitePawn))
                return false;
            break;
        case WHITE_BISHOP:  // 4.
            if (!HasBlackPawnAboveOnFile(node, f, r) && !AllAroundHold(node, f, r, false, whitePawn))
                return false;
            break;
        case BLACK_KNIGHT:  // 5.
            if (!IsBlackKnightBoxedIn(node, f, r))
                return false;
            break;
        case BLACK_BISHOP:
            if (!AllAroundHold(node, f, r, false, IsBlackMan))
                return false;
            break;
        default: break;
        }
    }
    // Kings two steps apart: their common neighbours are Black's or covered by White.
    const Square wk = node.WhiteKingSquare(), bk = node.BlackKingSquare();
    if (KingDistance(wk, bk) == 2)
        for (Square s = 0; s < 64; ++s)
            if (KingDistance(s, wk) == 1 && KingDistance(s, bk) == 1) {
                uint8_t found[1];
                if (!IsBlackPiece(node.squares[s]) &&
                    !FindWhitePieceReachingMarkPinned(node, FileOf(s), RankOf(s), found))
                    return false;
            }
    // One flight for the black king, and every square around it closed.
    Square flight = kNoSquare;
    // Counts the squares open to the black king and stops at the second one. Finding none fails as
    // well, because Black must keep exactly one king move.
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const int f = node.blackKingFile + df, r = node.blackKingRank + dr;
            if ((df == 0 && dr == 0) || !IsOnBoard(f, r) || IsBlackHeldOrWhiteAttacked(node, f, r))
                continue;
            if (flight != kNoSquare)
                return false;
            flight = MakeSquare(f, r);
        }
    if (flight == kNoSquare)
        return false;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const int f = FileOf(flight) + df, r = RankOf(flight) + dr;
            // The king's present square is left out, being the way back from the flight. With the
            // king on (7, 7) and the flight on (6, 7), the squares tested are (5, 6), (5, 7), (6,
            // 6) and (7, 6).
            if ((df == 0 && dr == 0) || !IsOnBoard(f, r) || MakeSquare(f, r) == bk)
                continue;
            if (!IsBlackHeldOrWhiteAttacked(node, f, r))
                return false;
        }
    // White keeps a spare king move.
    return WhiteKingHasFlight(node);
}

bool DoesBlockLeaveBlackWithoutMoves(TChessboard& node, int file, int rank, const uint8_t* squares, int count)
{
    // The first listed square is read without a further test and the square below is formed from
    // rank - 1, so callers must pass a non-empty list and a pawn above rank 0, also in builds
    // where asserts are off.
    assert(count >= 1 && rank >= 1);
    const Square pawn = MakeSquare(file, rank), below = MakeSquare(file, rank - 1);
    // Pawns only, and the pawn's square below empty.
    if (node.blackQueenCount + node.blackRookCount + node.blackBishopCount + node.blackKnightCount != 0 ||
        node.squares[below] != 0)
        return false;
    // Every other black pawn is stuck.
    if (node.blackPawnCount > 1)
        for (Square q = 8; q < 64; ++q) {
            if (q == pawn || !IsBlackPawnCode(node.squares[q]))
                continue;
            // A pawn is held only while the square below it is occupied. One directly above
            // squares[0] is refused too, as that piece's departure would open its push: squares[0]
            // = 20 rules out a pawn on 28.
            if (node.squares[q - 8] == 0 || q == squares[0] + 8)
                return false;
            // A white piece diagonally below gives the pawn a capture. It is excused only when it
            // is the sole listed piece, which leaves that square to make the block; in a longer
            // list it stays put while another piece steps in.
            for (const int side : {FileOf(q) - 1, FileOf(q) + 1})
                if (IsWhitePiece(CodeAt(node, side, RankOf(q) - 1)) &&
                    !(count == 1 && MakeSquare(side, RankOf(q) - 1) == squares[0]))
                    return false;
        }
    // Each listed piece in turn steps onto the square below the lifted pawn: does the king get a
    // flight? The kept officer squares are stale meanwhile, so they are switched off.
    TNodeRestore restore(node);
    node.squares[pawn] = 0;
    node.officerSquaresKept = 0;
    // Each round undoes its own step by hand, because the next piece must start from the same
    // board; the scoped restore acts only when the routine returns.
    for (int i = 0; i < count; ++i) {
        const Square from = squares[i];
        const PieceCode code = node.squares[from];
        node.squares[from] = 0;
        node.squares[below] = code;
        // When the blocker is the white king, its kept file and rank must follow the board for the
        // flight test, and go back before the next round.
        if (code == WHITE_KING) {
            node.whiteKingFile = static_cast<uint8_t>(file);
            node.whiteKingRank = static_cast<uint8_t>(rank - 1);
        }
        const bool flight = BlackKingHasFlight(node, node.blackKingFile, node.blackKingRank);
        node.squares[below] = 0;
        node.squares[from] = code;
        if (code == WHITE_KING) {
            node.whiteKingFile = static_cast<uint8_t>(FileOf(from));
            node.whiteKingRank = static_cast<uint8_t>(RankOf(from));
        }
        if (flight)
            return false;
    }
    // The restore puts the pawn back and the flag on.
    return true;
}

bool DoesSingleBlockLeaveBlackWithoutMoves(TChessboard& node, int file, int rank, Square square)
{
    const uint8_t list[1] = {square};
    return DoesBlockLeaveBlackWithoutMoves(node, file, rank, list, 1);
}

namespace {

// The black rook's neighbour on (file, rank) is walled in and guarded by another black man; the
// rook on `rook` is lifted for the guard test so that it does not count as the guard.
bool IsRookNeighbourStuck(TChessboard& node, Square rook, int file, int rank)
{
    const PieceCode code = node.squares[MakeSquare(file, rank)];
    // A pawn is stuck when the square below is occupied and no white piece stands diagonally below
    // it; a bishop when its diagonal neighbours on the board are all black pawns. Any other kind
    // of neighbour fails.
    if (IsBlackPawnCode(code)) {
        if (rank == 0 || node.squares[MakeSquare(file, rank - 1)] == 0)
            return false;
        if (IsWhitePiece(CodeAt(node, file - 1, rank - 1)) || IsWhitePiece(CodeAt(node, file + 1, rank - 1)))
            return false;
    } else if (code == BLACK_BISHOP) {
        for (const int df : {-1, 1})
            for (const int dr : {-1, 1})
                if (IsOnBoard(file + df, rank + dr) && !IsBlackPawnCode(CodeAt(node, file + df, rank + dr)))
                    return false;
    } else {
        return false;
    }
    const PieceCode rookCode = node.squares[rook];
    node.squares[rook] = 0;
    const bool guarded = IsSquareAttackedByBlack(node, file, rank);
    node.squares[rook] = rookCode;
    return guarded;
}

}  // namespace

uint8_t IsBlackPieceBuried(TChessboard& node, Square square)
{
    const int f = FileOf(square), r = RankOf(square);
    const PieceCode code = node.squares[square];
    if (code == BLACK_BISHOP) {
        // A bishop is only of interest while Black still has a rook or queen.
        if (node.blackRookCount + node.blackQueenCount == 0)
            return 0;
        uint8_t result = 0;
        // Pawns of either colour wall in an edge bishop; one diagonal neighbour that is no pawn
        // clears the result.
        if (f == 0 || f == 7 || r == 0 || r == 7) {
            result = 1;
            for (const int df : {-1, 1})
                for (const int dr : {-1, 1})
                    if (IsOnBoard(f + df, r + dr) && (CodeAt(node, f + df, r + dr) & KIND_MASK) != KIND_PAWN)
                        result = 0;
        }
        if (r == 0 && node.whiteKingRank == 0) {
            const auto holdsPawn = [&](int file) {
                return !IsOnBoard(file, 1) || (CodeAt(node, file, 1) & KIND_MASK) == KIND_PAWN;
            };
            if (holdsPawn(f - 1) && holdsPawn(f + 1)) {
                // Looks along rank 1 on the side away from the white king. With the bishop on file
                // 5 and the king on file 2, files 6 and 7 are searched, and a black pawn there
                // raises the answer to 2.
                const int step = node.whiteKingFile < f ? 1 : -1;
                for (int file = f + step; file >= 0 && file <= 7; file += step)
                    if (IsBlackPawnCode(node.squares[MakeSquare(file, 1)]))
                        return 2;
            }
        }
        return result;
    }
    if (code != BLACK_ROOK)
        return 0;
    static constexpr int kSides[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    // Occupation is checked on every side first, so the costlier second pass, which lifts the
    // rook, runs only when black men surround it. For example, a rook on (0, 7) needs men on (1,
    // 7) and (0, 6): a bishop on (1, 7) is stuck behind black pawns on (0, 6) and (2, 6), and the
    // pawn on (0, 6) is stuck if (0, 5) is occupied and no white piece stands on (1, 5). Both must
    // also be guarded by a man other than the rook.
    for (const auto& side : kSides)
        if (IsOnBoard(f + side[0], r + side[1]) && !IsBlackPiece(CodeAt(node, f + side[0], r + side[1])))
            return 0;
    for (const auto& side : kSides)
        if (IsOnBoard(f + side[0], r + side[1]) && !IsRookNeighbourStuck(node, square, f + side[0], r + side[1]))
            return 0;
    return 1;
}
