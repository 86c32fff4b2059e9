#include "heuristics/ordering/pawn_catch.h"

#include <cassert>
#include <cstdlib>

#include "board/attack_moves.h"
#include "board/attackers.h"
#include "board/attacks.h"
#include "board/evasions.h"
#include "board/king_route_tests.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "board/reach.h"

namespace {

// Room for one piece's moves: a queen's 27, a pawn's promotions.
constexpr int kPieceMoves = 32;

// Every square strictly between two aligned squares is empty.
bool IsLineClear(const TChessboard& node, Square a, Square b)
{
    const int df = (FileOf(b) > FileOf(a)) - (FileOf(b) < FileOf(a));
    const int dr = (RankOf(b) > RankOf(a)) - (RankOf(b) < RankOf(a));
    int f = FileOf(a) + df, r = RankOf(a) + dr;
    while (f != FileOf(b) || r != RankOf(b)) {
        if (node.squares[MakeSquare(f, r)] != 0)
            return false;
        f += df;
        r += dr;
    }
    return true;
}

// A White capture on `target` is safe: no black piece but the king attacks it, and the black king
// is not next to it unless two white pieces attack it.
bool IsCaptureSafe(const TChessboard& node, Square target)
{
    const int f = FileOf(target), r = RankOf(target);
    if (IsSquareAttackedByBlackExceptKing(node, f, r))
        return false;
    if (BlackKingDistance(node, target) > 1)
        return true;
    uint8_t entries[kMaxReachEntries];
    return ListWhiteAttackers(node, f, r, entries) > 1;
}

// Plays the move on the node's child slot; refused when no half-move is left.
uint8_t PlayWhite(TChessboard& node, TMove move, TChessboard*& child)
{
    if (node.halfMovesLeft == 0)
        return kMoveRefused;
    child = &NextNodeSlot(node);
    return MakeWhiteMove(*child, move);
}

// The moves of `moves` that start on the piece's square.
bool TryWhiteMoves(TChessboard& node, Square target, Square piece, uint8_t halfMoves, const TMove* moves, int count)
{
    for (int i = 0; i < count; ++i) {
        if (moves[i].from != piece)
            continue;
        if ((node.squares[piece] & KIND_MASK) != KIND_KING && IsWhiteMovePinned(node, piece, moves[i].to))
            continue;
        TChessboard* child = nullptr;
        if (PlayWhite(node, moves[i], child) != kMoveMade)
            continue;
        if (moves[i].to == target) {
            uint8_t found;
            if ((BlackKingDistance(*child, target) > 1 ||
                    IsSquareAttackedByWhite(*child, FileOf(target), RankOf(target))) &&
                !FindBlackPieceReaching(*child, FileOf(target), RankOf(target), &found))
                return true;
        } else if (CanWhitePieceCatchPawn(*child, target, moves[i].to, static_cast<uint8_t>(halfMoves - 1))) {
            return true;
        }
    }
    return false;
}

// The last White half-move: the piece takes the pawn now, or a white pawn stands in front of it.
bool CatchesAtOnce(const TChessboard& node, Square target, Square piece)
{
    if (!IsCaptureSafe(node, target))
        return false;
    const int df = FileOf(target) - FileOf(piece), dr = RankOf(target) - RankOf(piece);
    const int adf = std::abs(df), adr = std::abs(dr);
    const PieceCode code = node.squares[piece];
    const bool diagonal = adf == adr && adf != 0;
    const bool straight = (df == 0) != (dr == 0);
    switch (code) {
    case WHITE_PAWN: return df == 0 && dr == 1;
    case WHITE_BISHOP: return diagonal && IsLineClear(node, piece, target) && !IsWhiteMovePinned(node, piece, target);
    case WHITE_ROOK: return straight && IsLineClear(node, piece, target) && !IsWhiteMovePinned(node, piece, target);
    case WHITE_QUEEN:
        return (diagonal || straight) && IsLineClear(node, piece, target) && !IsWhiteMovePinned(node, piece, target);
    case WHITE_KNIGHT: return adf * adr == 2 && !IsWhitePiecePinned(node, FileOf(piece), RankOf(piece));
    default: return false;
    }
}

bool CatchWithWhiteToMove(TChessboard& node, Square target, Square piece, uint8_t halfMoves)
{
    const PieceCode code = node.squares[piece];
    const int lf = FileOf(target), lr = RankOf(target);

    // En passant after a black double step beside the pawn.
    if (code == WHITE_PAWN && lr == 4 && node.parent != nullptr && node.lastMove.from == target + 16 &&
        node.lastMove.to == target && ((piece + 1 == target && lf != 0) || (piece == target + 1 && lf != 7)) &&
        !IsWhiteMovePinned(node, piece, static_cast<Square>(target + 8))) {
        TChessboard* child = nullptr;
        if (PlayWhite(node, MakeMove(piece, static_cast<Square>(target + 8)), child) == kMoveMade)
            return true;
    }

    // The white king.
    if (code == WHITE_KING) {
        const int d = KingDistance(piece, target);
        if (d == 1) {
            const ScopedEmptySquare lifted(node, piece);
            return !IsSquareAttackedByBlack(node, lf, lr);
        }
        if (d != 2 || halfMoves == 1)
            return false;
        TSquareList common;
        ListCommonNeighbours(piece, target, common);
        for (int i = 0; i < common.count; ++i) {
            const Square c = common.squares[i];
            if (IsWhitePiece(node.squares[c]))
                continue;
            bool attacked;
            {
                const ScopedEmptySquare lifted(node, piece);
                attacked = IsSquareAttackedByBlack(node, FileOf(c), RankOf(c));
            }
            if (attacked)
                continue;
            TChessboard* child = nullptr;
            if (PlayWhite(node, MakeMove(piece, c), child) == kMoveMade &&
                CanWhitePieceCatchPawn(*child, target, c, static_cast<uint8_t>(halfMoves - 1)))
                return true;
        }
        return false;
    }

    // The last White half-move.
    if (halfMoves == 1)
        return CatchesAtOnce(node, target, piece);

    // The last step (the two-half-move step with White to move breaks the parity rule and is never
    // reached): the piece's moves, or the check evasions that start on its square.
    TMove moves[kMaxMoves];
    int count;
    if (IsCheckCode(node.whiteKingCheck))
        count = GenerateWhiteCheckEvasions(node, moves);
    else
        count = GenerateWhitePieceMoves(node, piece, moves);
    return TryWhiteMoves(node, target, piece, halfMoves, moves, count);
}

bool CatchWithBlackToMove(TChessboard& node, Square target, Square piece, uint8_t halfMoves)
{
    if (!IsBlackPawnCode(node.squares[target]))
        return false;
    if (node.halfMovesLeft == 0)
        return false;
    const bool inCheck = IsCheckCode(node.blackKingCheck);
    TMove evasions[kMaxMoves];
    const int evasionCount = inCheck ? GenerateBlackCheckEvasions(node, evasions) : 0;
    int generated = 0;
    // One reply: false when it takes the piece or leaves White no catch.
    auto replyHolds = [&](TMove move) {
        ++generated;
        TChessboard& child = NextNodeSlot(node);
        const uint8_t made = MakeBlackMove(child, move);
        if (made == kMoveRefused)
            return true;
        if (made == kMoveRefuted || move.to == piece || node.squares[piece] == 0)
            return false;
        const Square followed = move.from == target ? move.to : target;
        return CanWhitePieceCatchPawn(child, followed, piece, static_cast<uint8_t>(halfMoves - 1));
    };
    if (inCheck) {
        for (int i = 0; i < evasionCount; ++i)
            if (!replyHolds(evasions[i]))
                return false;
    } else {
        for (int s = 0; s < 64; ++s) {
            if (!IsBlackPiece(node.squares[s]))
                continue;
            TMove moves[kPieceMoves];
            const int count = GenerateBlackPieceMoves(node, static_cast<Square>(s), moves);
            for (int i = 0; i < count; ++i)
                if (!replyHolds(moves[i]))
                    return false;
        }
    }
    // No reply at all, or none that escapes.
    return true;
}

}  // namespace

bool CanWhitePieceCatchPawn(TChessboard& node, Square target, Square piece, uint8_t halfMoves)
{
    assert(halfMoves >= 1 && (halfMoves & 1) == (node.halfMovesLeft & 1));
    if (node.IsWhiteToMove())
        return CatchWithWhiteToMove(node, target, piece, halfMoves);
    return CatchWithBlackToMove(node, target, piece, halfMoves);
}

bool CanWhiteCatchTwoBlackPawns(TChessboard& node, const TSquareList& list)
{
    // Two pawns at least.
    if (list.count <= 1)
        return false;
    int pawns = 0;
    for (int i = 0; i < list.count; ++i)
        pawns += IsBlackPawnCode(node.squares[list.squares[i] & 63]);
    if (pawns != 2)
        return false;
    // The officer that takes the second pawn.
    Square officer = kNoSquare;
    if (!node.officerSquaresKept) {
        for (int s = 0; s < 64 && officer == kNoSquare; ++s)
            if (IsWhiteOfficer(node.squares[s]))
                officer = static_cast<Square>(s);
    } else if (node.whiteQueenCount > 0) {
        officer = node.whiteQueenSquare;
    } else if (node.whiteRookCount > 0) {
        officer = node.whiteRookSquares[0];
    } else if (node.whiteBishopCount > 0) {
        officer = node.whiteBishopSquares[0];
    } else if (node.whiteKnightCount > 0) {
        officer = node.whiteKnightSquares[0];
    }
    // The king or an officer takes them.
    const uint8_t halfMoves = node.IsWhiteToMove() ? 3 : 2;
    const Square king = node.WhiteKingSquare();
    bool kingTaken = false, officerTaken = false;
    for (int i = 0; i < list.count; ++i) {
        const Square s = list.squares[i] & 63;
        if (!IsBlackPawnCode(node.squares[s]))
            continue;
        if (!kingTaken && KingDistance(king, s) <= 2 && CanWhitePieceCatchPawn(node, s, king, halfMoves)) {
            kingTaken = true;
        } else if (!officerTaken && officer != kNoSquare && CanWhitePieceCatchPawn(node, s, officer, halfMoves)) {
            officerTaken = true;
        } else {
            return false;
        }
    }
    return true;
}
