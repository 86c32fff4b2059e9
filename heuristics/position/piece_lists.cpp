/*
 * Board scans that pick out white figures in difficulty and black pieces standing in the way of
 * white pawns. Board helpers judge pins, traps, attacks and passed pawns; the code here chooses
 * the squares to ask about and gathers the answers. The public functions do not call one another
 * and share only the node. Their results differ in form: a list appended to, a list cleared first,
 * a count, or a single square.
 */
#include "heuristics/position/piece_lists.h"

#include "board/attack_moves.h"
#include "board/attacks.h"
#include "board/chessboard.h"
#include "board/reach.h"
#include "board/setup.h"
#include "heuristics/ordering/attacked_piece_tests.h"
#include "search/probes/quicker_mate_services.h"

namespace {

void AddIfPinned(const TChessboard& node, uint8_t square, TSquareList& list)
{
    // The range test comes first, so a kept slot of 64 or more never reaches the pin test.
    if (square < 64 && IsWhitePiecePinned(node, FileOf(square), RankOf(square)))
        list.Add(square);
}

}  // namespace

void ListPinnedWhiteFigures(const TChessboard& node, TSquareList& list)
{
    // Kept squares spare the full scan. Both paths leave out the queen and append without
    // clearing, but the order differs: rooks, bishops, knights here, ascending squares in the
    // scan.
    if (node.officerSquaresKept) {
        for (int i = 0; i < node.whiteRookCount && i < 2; ++i)
            AddIfPinned(node, node.whiteRookSquares[i], list);
        for (int i = 0; i < node.whiteBishopCount && i < 2; ++i)
            AddIfPinned(node, node.whiteBishopSquares[i], list);
        for (int i = 0; i < node.whiteKnightCount && i < 2; ++i)
            AddIfPinned(node, node.whiteKnightSquares[i], list);
        return;
    }
    for (uint8_t s = 0; s < 64; ++s) {
        const PieceCode c = node.squares[s];
        if (c == WHITE_BISHOP || c == WHITE_ROOK || c == WHITE_KNIGHT)
            AddIfPinned(node, s, list);
    }
}

uint8_t ListTrappedWhiteFigures(TChessboard& node, uint8_t* squares)
{
    uint8_t count = 0;
    for (uint8_t s = 0; s < 64; ++s) {
        bool trapped = false;
        switch (node.squares[s]) {
        case WHITE_BISHOP: trapped = IsWhiteBishopTrapped(node, s); break;
        case WHITE_ROOK: trapped = IsWhiteRookTrapped(node, s); break;
        case WHITE_QUEEN: trapped = IsWhiteQueenTrapped(node, s); break;
        case WHITE_KNIGHT: trapped = IsWhiteKnightTrapped(node, s); break;
        default: break;
        }
        if (!trapped)
            continue;
        // A null array turns the call into a plain count; otherwise the caller provides room for
        // as many squares as can be trapped.
        if (squares)
            squares[count] = s;
        ++count;
    }
    return count;
}

int CountWhiteDiagonalMoves(const TChessboard& node, Square square)
{
    static constexpr int kDirections[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
    int moves = 0;
    for (const auto& d : kDirections) {
        // From square 0 with a black piece on 18, squares 9 and 18 give 2; a white piece there
        // gives 1. Pins are not considered.
        for (int f = FileOf(square) + d[0], r = RankOf(square) + d[1]; IsOnBoard(f, r); f += d[0], r += d[1]) {
            const PieceCode c = node.squares[MakeSquare(f, r)];
            if (c == 0) {
                ++moves;
                continue;
            }
            if (IsBlackPiece(c))
                ++moves;
            break;
        }
    }
    return moves;
}

void ListBlackPawnsBlockingFreeWhitePawn(TChessboard& node, TSquareList& list)
{
    list.Clear();
    // Starting at 16 keeps s - 16 on the board. A black pawn on 36 with 28 empty pairs with a
    // white pawn on 20.
    for (uint8_t s = 16; s < 64; ++s) {
        if (node.squares[s] != BLACK_PAWN)
            continue;
        // A white pawn right below, or two below with the square between empty.
        uint8_t pawn = kNoSquare;
        if (node.squares[s - 8] == WHITE_PAWN)
            pawn = static_cast<uint8_t>(s - 8);
        else if (node.squares[s - 8] == 0 && node.squares[s - 16] == WHITE_PAWN)
            pawn = static_cast<uint8_t>(s - 16);
        if (pawn == kNoSquare)
            continue;
        // Unguarded pawns blocking a passed white pawn.
        if (!IsSquareAttackedByBlack(node, FileOf(s), RankOf(s)) && IsWhitePawnPassedWithoutPiece(node, pawn, s))
            list.Add(s);
    }
}

uint8_t FindSingleBlockerOfWhitePawns(const TChessboard& node)
{
    uint8_t answer = kNoSquare;
    for (uint8_t s = 48; s < 56; ++s) {
        if (node.squares[s] != WHITE_PAWN || node.squares[s + 8] != 0)
            continue;
        // A pawn pinned on its king's file can still push, because the push stays on the pin line.
        if (IsWhitePiecePinned(node, FileOf(s), RankOf(s)) && FileOf(s) != node.whiteKingFile)
            continue;
        const int file = FileOf(s), rank = 7;
        // The black pieces guarding the square.
        uint8_t guards[kMaxReachEntries];
        const uint8_t count = CollectBlackPiecesReachingWithXRay(node, file, rank, guards);
        // One unguarded promotion square settles the question at once, even if an earlier pawn had
        // already set an answer.
        if (count == 0)
            return 0;
        if (count > 1)
            continue;
        // A single guard, not the king's shield.
        const Square guard = guards[0] & ReachSquareMask;
        // If the king itself holds the promotion square, removing the other guard would not let
        // the pawn through.
        const bool kingShields = KingDistance(file, rank, node.blackKingFile, node.blackKingRank) <= 1 &&
            !IsSquareAttackedByWhite(node, file, rank);
        if (kingShields || IsSquareAttackedByBlack(node, FileOf(guard), RankOf(guard)))
            continue;
        // The scan goes on, so the qualifying pawn on the highest file decides.
        answer = guard;
    }
    return answer;
}
