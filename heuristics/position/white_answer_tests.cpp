#include "heuristics/position/white_answer_tests.h"

#include <cstdlib>

#include "board/attacks.h"
#include "board/king_flights.h"
#include "board/make_move.h"
#include "board/position_tests.h"
#include "board/repetition.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/position/black_promotion_tests.h"
#include "heuristics/position/line_walks.h"
#include "heuristics/position/promotion_answers.h"

namespace {

// T lies on the line through K and A (T and A both differ from K).
bool OnOneLine(Square t, Square a, Square k)
{
    int fa = 0, ra = 0, ft = 0, rt = 0;
    if (!LineStepBetween(k, a, fa, ra) || !LineStepBetween(k, t, ft, rt))
        return false;
    return (fa == ft && ra == rt) || (fa == -ft && ra == -rt);
}

// The piece, moved from its square, reaches the black king along a clear line of its kind.
bool ChecksAlongLine(TChessboard& node, const TMove& move, bool straight, bool diagonal)
{
    const Square king = node.BlackKingSquare();
    int fs = 0, rs = 0;
    if (!LineStepBetween(move.to, king, fs, rs))
        return false;
    const bool isDiagonal = fs != 0 && rs != 0;
    if (isDiagonal ? !diagonal : !straight)
        return false;
    // The piece's own from square does not block its new line.
    const ScopedEmptySquare lifted(node, move.from);
    return IsLineClearBetween(node, move.to, king);
}

}  // namespace

bool DoesWhiteMoveGiveCheck(TChessboard& node, const TMove& move)
{
    const Square f = move.from, t = move.to, king = node.BlackKingSquare();
    const int kf = FileOf(king), kr = RankOf(king);
    const uint8_t kind = node.squares[f] & KIND_MASK;
    const bool discovered = IsWhiteLineBehindSquare(node, f, king);
    switch (kind) {
    case KIND_KING:
        if (std::abs(FileOf(t) - FileOf(f)) >= 2) {
            // Castling: the rook lands halfway between the king's squares.
            if (kr != 0) {
                const Square rook = static_cast<Square>((f + t) / 2);
                return FileOf(rook) == kf && IsLineClearBetween(node, rook, king);
            }
            constexpr Square e1 = 4;
            return king != e1 && IsLineClearBetween(node, e1, king);
        }
        return discovered;
    case KIND_PAWN:
        if (RankOf(t) == 7)
            return GivesPromotionOrDiscoveredCheck(node, move);
        if (RankOf(t) + 1 == kr && std::abs(FileOf(t) - kf) == 1)
            return true;
        if (FileOf(t) != FileOf(f) && node.squares[t] == 0)
            return DoesWhiteEnPassantMoveGiveCheck(node, move);
        return discovered;
    case KIND_BISHOP: return ChecksAlongLine(node, move, false, true) || discovered;
    case KIND_ROOK: return ChecksAlongLine(node, move, true, false) || discovered;
    // A queen leaving a line can uncover a rook or bishop behind it as any other piece can.
    case KIND_QUEEN: return ChecksAlongLine(node, move, true, true) || discovered;
    case KIND_KNIGHT: return std::abs(FileOf(t) - kf) * std::abs(RankOf(t) - kr) == 2 || discovered;
    default: return false;
    }
}

bool DoesWhiteEnPassantMoveGiveCheck(TChessboard& node, const TMove& move)
{
    const Square f = move.from, t = move.to, king = node.BlackKingSquare();
    if (RankOf(t) + 1 == RankOf(king) && std::abs(FileOf(t) - FileOf(king)) == 1)
        return true;
    const Square taken = MakeSquare(FileOf(t), RankOf(f));
    const ScopedEmptySquare pawn(node, f);
    const ScopedEmptySquare victim(node, taken);
    // The capturing pawn's square opens a line.
    if (IsWhiteLineBehindSquare(node, f, king))
        return true;
    // The taken pawn's square opens a rank or diagonal (its file holds the landing square).
    return FileOf(taken) != FileOf(king) && IsWhiteLineBehindSquare(node, taken, king);
}

bool DoesWhiteMovePinBlackPiece(TChessboard& node, const TMove& move, Square piece, Square target)
{
    const Square king = node.BlackKingSquare();
    const PieceCode mover = node.squares[move.from];
    const bool linePiece = (mover & (KIND_BISHOP | KIND_ROOK)) != 0 && (mover & KIND_MASK) != KIND_KNIGHT;
    // The move brings a line piece onto the line, or leaves it.
    const bool arrives = linePiece && OnOneLine(move.to, piece, king) && IsLineClearBetween(node, move.to, piece);
    const bool leaves = OnOneLine(move.from, piece, king) && IsLineClearBetween(node, move.from, piece);
    if (!arrives && !leaves)
        return false;
    // Make the move on the board.
    ScopedPieceMove record;
    record.Make(node, move.from, move.to, move.Promotion());
    const bool pinned = IsBlackMovePinned(node, piece, target);
    record.Undo();
    return pinned;
}

bool DoesWhiteMoveRepeatOrLeaveBlackKingFree(TChessboard& node, const TMove& move, Square pawn, Square target)
{
    const Square king = node.BlackKingSquare();
    // Deep enough, the pawn and target by the king.
    if (node.halfMovesLeft <= 13 || KingDistance(pawn, king) != 1 || KingDistance(target, king) >= 2)
        return false;
    // Few white officers.
    const int officers = node.whiteQueenCount + node.whiteRookCount + node.whiteBishopCount + node.whiteKnightCount;
    const int blackOfficers =
        node.blackQueenCount + node.blackRookCount + node.blackBishopCount + node.blackKnightCount;
    if (!(officers == 1 || (officers == 2 && node.whiteQueenCount + node.whiteRookCount == 0)) &&
        !((node.heuristics & SH_DONTLETKINGOUTOFBAND) && blackOfficers > 0 && CountAdvancedBlackPawns(node, 1) >= 3))
        return false;
    // A discovered check is an answer.
    if (IsWhiteLineBehindSquare(node, move.from, king))
        return false;
    // Make the move.
    TChessboard& copy = NextNodeSlot(node);
    TMove made = move;
    if (MakeWhiteMove(copy, made) == kMoveRefused)
        return true;
    // A repetition.
    if (RepeatsEarlierPosition(copy))
        return true;
    // A check keeps the king.
    if (IsCheckCode(copy.blackKingCheck))
        return false;
    {
        const ScopedEmptySquare lifted(copy, king);
        if (CountBlackKingFlights(copy) <= 1)
            return false;
    }
    // The black king steps next to the target; White must still answer the pawn move.
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const int f = FileOf(king) + df, r = RankOf(king) + dr;
            if ((df == 0 && dr == 0) || !IsOnBoard(f, r))
                continue;
            const Square q = MakeSquare(f, r);
            if (IsBlackPiece(node.squares[q]) || KingDistance(q, target) != 1)
                continue;
            {
                const ScopedEmptySquare emptied(copy, pawn);
                if (IsSquareAttackedByWhiteScan(copy, f, r))
                    continue;
            }
            TChessboard& step = NextNodeSlot(copy);
            TMove kingStep = MakeMove(king, q);
            const uint8_t result = MakeBlackMove(step, kingStep);
            if (result == kMoveRefused)
                continue;
            if (result == kMoveRefuted)
                return true;
            TMove answers[kMaxMoves];
            const uint8_t n = ListWhiteAnswersToBlackPromotion(step, FileOf(pawn), RankOf(pawn), FileOf(target),
                RankOf(target), answers);
            if (n == 0 || (answers[0].score == 1 && answers[n - 1].score == 1))
                return true;
        }
    // The king stays held.
    return false;
}
