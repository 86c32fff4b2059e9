#include "heuristics/position/promotion_answers.h"

#include <algorithm>
#include <cstdlib>

#include "board/attacks.h"
#include "board/capture_line_tests.h"
#include "board/king_route_tests.h"
#include "board/make_move.h"
#include "board/reach.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/position/black_promotion_tests.h"
#include "heuristics/position/counter_attack_tests.h"
#include "heuristics/position/line_walks.h"
#include "heuristics/position/white_answer_tests.h"
#include "heuristics/position/white_piece_moves.h"

namespace {

// A king has at most eight steps.
constexpr int kMaxKingSteps = 8;

// How a listed answer meets the promotion; the weak test differs for each.
enum class AnswerKind : uint8_t { Lands, Attacks, Pins, Checks };

// Black's men other than the king: the weak tests judge the black king on its own, against
// White's cover of the square.
bool BlackMenAttack(const TChessboard& node, Square square)
{
    return IsSquareAttackedByBlackExceptKing(node, FileOf(square), RankOf(square));
}

bool WhiteAttacksScan(const TChessboard& node, Square square)
{
    return IsSquareAttackedByWhiteScan(node, FileOf(square), RankOf(square));
}

bool IsNextToBlackKing(const TChessboard& node, Square square)
{
    return KingDistance(FileOf(square), RankOf(square), node.blackKingFile, node.blackKingRank) == 1;
}

// With few white pieces (one officer, or two minor ones), or with SH_DONTLETKINGOUTOFBAND, black
// officers and more than two black pawns on the first three ranks, answers are examined for
// weakness.
bool AreAnswersExamined(const TChessboard& node)
{
    const int officers = node.whiteQueenCount + node.whiteRookCount + node.whiteBishopCount + node.whiteKnightCount;
    if (officers == 1 || (officers == 2 && node.whiteQueenCount + node.whiteRookCount == 0))
        return true;
    const int blackOfficers =
        node.blackQueenCount + node.blackRookCount + node.blackBishopCount + node.blackKnightCount;
    return (node.heuristics & SH_DONTLETKINGOUTOFBAND) && blackOfficers > 0 && CountAdvancedBlackPawns(node, 1) >= 3;
}

// The moved white piece (the new piece of a promotion) attacks `square` from its target, or it
// leaves `square` and is not a pawn. Only the two squares of the move are changed, and put back.
bool DoesMovedWhitePieceAttackSquare(TChessboard& node, const TMove& move, Square square)
{
    const PieceCode mover = node.squares[move.from];
    if (move.from == square)
        return (mover & KIND_MASK) != KIND_PAWN;
    const uint8_t kind = move.Promotion();
    const PieceCode placed = kind != 0 ? static_cast<PieceCode>(COLOUR_WHITE | kind) : mover;
    const PieceCode taken = node.squares[move.to];
    node.squares[move.from] = 0;
    node.squares[move.to] = placed;
    const bool attacks = DoesPieceAttackSquare(node, square, move.to);
    node.squares[move.to] = taken;
    node.squares[move.from] = mover;
    return attacks;
}

// The weak test of a legal answer of the given kind, on the node before the move.
bool IsListedAnswerWeak(TChessboard& node, const TMove& move, AnswerKind kind, Square pawn, Square promotion)
{
    const Square from = move.from, to = move.to;
    // Black's king next to `square` while White, with the mover's origin empty, does not attack it.
    const auto kingTakes = [&](Square square) {
        if (!IsNextToBlackKing(node, square))
            return false;
        const ScopedEmptySquare origin(node, from);
        return !WhiteAttacksScan(node, square);
    };
    switch (kind) {
    case AnswerKind::Lands: return IsWhiteAnswerWeak(node, move);
    case AnswerKind::Attacks: {
        if (IsWhiteAnswerWeak(node, move))
            return true;
        {
            const ScopedEmptySquare emptied(node, pawn);
            if (BlackMenAttack(node, promotion))
                return true;
        }
        return kingTakes(promotion);
    }
    case AnswerKind::Pins: {
        if (IsWhiteAnswerWeak(node, move))
            return true;
        {
            const ScopedEmptySquare emptied(node, pawn);
            if (BlackMenAttack(node, to))
                return true;
        }
        return IsNextToBlackKing(node, to) && !IsSquareAttackedByWhite(node, FileOf(to), RankOf(to));
    }
    case AnswerKind::Checks: {
        {
            const ScopedEmptySquare origin(node, from);
            if (BlackMenAttack(node, to))
                return true;
        }
        return kingTakes(to);
    }
    }
    return false;
}

// The weak test of an answer made on `child`: the moved piece can be taken on `to`, or with `to`
// empty Black attacks the promotion square or its king stands next to it unopposed.
bool IsMadeAnswerWeak(TChessboard& child, Square to, Square promotion)
{
    uint8_t found[1];
    if ((IsNextToBlackKing(child, to) && !IsSquareAttackedByWhite(child, FileOf(to), RankOf(to))) ||
        FindBlackPieceReaching(child, FileOf(to), RankOf(to), found))
        return true;
    const ScopedEmptySquare emptied(child, to);
    return BlackMenAttack(child, promotion) ||
        (IsNextToBlackKing(child, promotion) && !WhiteAttacksScan(child, promotion));
}

// Smallest code first; equal codes keep the generator's order.
void SortByCode(TMove* moves, uint8_t count)
{
    std::stable_sort(moves, moves + count, [](const TMove& a, const TMove& b) { return a.score < b.score; });
}

bool IsListed(const TMove* moves, uint8_t count, const TMove& move)
{
    return std::any_of(moves, moves + count, [&](const TMove& m) { return m.Equals(move); });
}

}  // namespace

int ClassifyWhiteMoveLegality(const TChessboard& node, const TMove& move)
{
    const PieceCode mover = node.squares[move.from];
    const int fileShift = std::abs(FileOf(move.to) - FileOf(move.from));
    if (mover == WHITE_KING) {
        if (fileShift >= 2)
            return -1;  // castling
        return IsSquareAttackedByBlack(node, move.to) ? 0 : 1;
    }
    if ((mover & KIND_MASK) == KIND_PAWN && fileShift != 0 && node.squares[move.to] == 0)
        return -1;  // en passant
    return IsWhiteMovePinned(node, move.from, move.to) ? 0 : 1;
}

bool IsWhiteAnswerWeak(TChessboard& node, const TMove& move)
{
    const Square from = move.from, to = move.to;
    const bool kingMoves = node.squares[from] == WHITE_KING;
    const bool kingNext = IsNextToBlackKing(node, to);
    {
        const ScopedEmptySquare origin(node, from);
        if (!BlackMenAttack(node, to) && (!kingNext || (!kingMoves && WhiteAttacksScan(node, to))))
            return false;
    }
    if (kingNext)
        return true;
    // A piece that can be taken still answers when it uncovers a check.
    return !IsWhiteLineBehindSquare(node, from, node.BlackKingSquare());
}

uint8_t ListWhiteAnswersToBlackPromotion(TChessboard& node, int pawnFile, int pawnRank, int targetFile, int targetRank,
    TMove* out)
{
    if (IsCheckCode(node.whiteKingCheck))
        return ListWhiteAnswersToBlackPromotionInCheck(node, pawnFile, pawnRank, targetFile, targetRank, out);
    const Square pawn = MakeSquare(pawnFile, pawnRank), promotion = MakeSquare(targetFile, targetRank);
    const bool pushSquare = targetFile == pawnFile && targetRank == pawnRank - 1;
    const bool examined = AreAnswersExamined(node);
    // Every White move; at most kMaxMoves of them, and only those are ever listed.
    TMove moves[kMaxMoves];
    const uint8_t count = GenerateWhiteMovesBounded(node, moves);
    uint8_t listed = 0;
    for (uint8_t i = 0; i < count; ++i) {
        TMove move = moves[i];
        move.score = kFullPromotionAnswer;
        const int legality = ClassifyWhiteMoveLegality(node, move);
        if (legality == 0)
            continue;
        if (legality == 1) {
            // A legal move: what it does against the promotion.
            AnswerKind kind = AnswerKind::Lands;
            const bool lands = move.to == pawn || (pushSquare && move.to == promotion);
            bool attacks = false;
            if (!lands) {
                const ScopedEmptySquare emptied(node, pawn);
                attacks = DoesMovedWhitePieceAttackSquare(node, move, promotion);
            }
            if (lands) {
                kind = AnswerKind::Lands;
            } else if (attacks) {
                kind = AnswerKind::Attacks;
            } else if (DoesWhiteMovePinBlackPiece(node, move, pawn, promotion) &&
                !DoesWhiteMoveRepeatOrLeaveBlackKingFree(node, move, pawn, promotion)) {
                kind = AnswerKind::Pins;
            } else if (DoesWhiteMoveGiveCheck(node, move)) {
                kind = AnswerKind::Checks;
                move.score = kCheckingPromotionAnswer;
            } else {
                continue;
            }
            // The weak marking.
            if (examined && IsListedAnswerWeak(node, move, kind, pawn, promotion))
                move.score = kWeakPromotionAnswer;
        } else {
            // Castling or en passant: made on a copy, which needs a half-move left.
            if (node.halfMovesLeft == 0)
                continue;
            TChessboard& child = NextNodeSlot(node);
            TMove made = move;
            if (MakeWhiteMove(child, made) == kMoveRefused)
                continue;
            bool attacks = false;
            {
                const ScopedEmptySquare emptied(child, pawn);
                attacks = WhiteAttacksScan(child, promotion);
            }
            if (!attacks) {
                if (!IsCheckCode(child.blackKingCheck))
                    continue;
                move.score = kCheckingPromotionAnswer;
            }
            if (examined && IsMadeAnswerWeak(child, move.to, promotion))
                move.score = kWeakPromotionAnswer;
        }
        out[listed++] = move;
    }
    // Sort the answers.
    SortByCode(out, listed);
    return listed;
}

uint8_t ListWhiteAnswersToBlackPromotionInCheck(TChessboard& node, int pawnFile, int pawnRank, int targetFile,
    int targetRank, TMove* out)
{
    const Square king = node.WhiteKingSquare();
    const Square pawn = MakeSquare(pawnFile, pawnRank), promotion = MakeSquare(targetFile, targetRank);
    uint8_t listed = 0;
    const auto add = [&](Square from, Square to) {
        const TMove move = MakeMove(from, to, 0, kFullPromotionAnswer);
        if (!IsListed(out, listed, move))
            out[listed++] = move;
    };
    // The king takes the pawn.
    if (KingDistance(king, pawn) == 1) {
        const ScopedEmptySquare lifted(node, king);
        if (!IsSquareAttackedByBlack(node, pawn))
            add(king, pawn);
    }
    // The king steps onto the promotion square, or next to it from two steps away.
    const int distance = KingDistance(king, promotion);
    if (distance == 1 && !IsWhitePiece(node.squares[promotion]) && node.halfMovesLeft > 0) {
        bool free = false;
        {
            const ScopedEmptySquare lifted(node, king);
            free = !IsSquareAttackedByBlack(node, promotion);
        }
        if (free) {
            TChessboard& child = NextNodeSlot(node);
            TMove step = MakeMove(king, promotion);
            if (MakeWhiteMove(child, step) != kMoveRefused && !HasBlackUnanswerableCheck(child))
                add(king, promotion);
        }
    } else if (distance == 2) {
        TSquareList common;
        ListCommonNeighbours(king, promotion, common);
        for (int i = 0; i < common.count; ++i) {
            const Square middle = common.squares[i];
            if (IsWhitePiece(node.squares[middle]))
                continue;
            const ScopedEmptySquare lifted(node, king);
            if (IsSquareAttackedByBlack(node, middle))
                continue;
            const ScopedEmptySquare emptied(node, pawn);
            if (!IsSquareAttackedByBlack(node, promotion) && !IsNextToBlackKing(node, promotion))
                add(king, middle);
        }
    }
    // A single checker taken by a piece that then covers the promotion square.
    const uint8_t checker = node.whiteKingCheck;
    if (checker < 64) {
        uint8_t entries[kMaxReachEntries];
        const uint8_t count = CollectWhitePiecesReaching(node, FileOf(checker), RankOf(checker), entries);
        for (uint8_t i = 0; i < count; ++i) {
            const Square from = entries[i] & ReachSquareMask;
            const PieceCode code = node.squares[from];
            bool covers = false;
            if ((code & KIND_MASK) == KIND_KNIGHT) {
                covers = std::abs((FileOf(promotion) - FileOf(checker)) * (RankOf(promotion) - RankOf(checker))) == 2;
            } else {
                // The piece has left its square once it stands on the checker's.
                const ScopedEmptySquare origin(node, from);
                int fs = 0, rs = 0;
                covers = LineStepBetween(checker, promotion, fs, rs) && IsWhiteLinePieceFor(code, fs, rs) &&
                    IsLineClearBetween(node, checker, promotion);
            }
            if (covers)
                add(from, checker);
        }
    }
    // King steps that uncover a line piece onto the promotion square.
    TMove steps[kMaxKingSteps];
    const uint8_t stepCount = ListWhiteKingUnmaskingSteps(node, targetFile, targetRank, steps);
    for (uint8_t i = 0; i < stepCount; ++i)
        add(steps[i].from, steps[i].to);
    // Sort the answers.
    SortByCode(out, listed);
    return listed;
}

bool GivesPromotionOrDiscoveredCheck(TChessboard& node, const TMove& move)
{
    const Square king = node.BlackKingSquare();
    const uint8_t kind = move.Promotion();
    if (kind != KIND_KNIGHT && kind != KIND_BISHOP && kind != KIND_ROOK && kind != KIND_QUEEN)
        return IsWhiteLineBehindSquare(node, move.from, king);
    if (kind == KIND_KNIGHT)
        return std::abs(FileOf(move.to) - FileOf(king)) * std::abs(RankOf(move.to) - RankOf(king)) == 2;
    // The pawn leaves its square, which may lie between the new piece and the king.
    const ScopedEmptySquare lifted(node, move.from);
    int fs = 0, rs = 0;
    return LineStepBetween(move.to, king, fs, rs) && IsLineClearBetween(node, move.to, king) &&
        IsWhiteLinePieceFor(static_cast<PieceCode>(COLOUR_WHITE | kind), fs, rs);
}
