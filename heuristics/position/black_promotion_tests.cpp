/*
 * Judges black pawns close to the first rank, from simple counts up to White's replies to a
 * promotion. Squares are numbered from a1 = 0 in steps of 8 per rank, so a black push subtracts 8
 * and captures subtract 9 or 7. The single-pawn tests rule cases out one by one with king
 * distances and attacks, while the assessment by file lists White's answers to each promotion move
 * and keeps those that meet them all.
 */
#include "heuristics/position/black_promotion_tests.h"

#include <algorithm>
#include <cstdlib>

#include "board/attack_moves.h"
#include "board/attacks.h"
#include "board/king_route_tests.h"
#include "board/moves.h"
#include "board/reach.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/position/promotion_answers.h"

namespace {}  // namespace

uint8_t CountAdvancedBlackPawns(const TChessboard& node, uint8_t flag)
{
    const int bound = flag ? 24 : 16;
    uint8_t count = 0;
    for (int s = 0; s < 64; ++s) {
        if (!IsBlackPawnCode(node.squares[s]))
            continue;
        // Squares are visited in rising order, so no later pawn can be below the bound either.
        // With pawns on a2 (8), c3 (18) and d5 (35) the count is 1 without `flag` and 2 with it.
        if (s >= bound)
            break;
        ++count;
    }
    return count;
}

bool HasWhiteKingOrPawnBelow(const TChessboard& node, int file, int rank)
{
    // The file range is clamped at the board's edge, so the a-file looks at a and b only. Rank 0
    // has nothing below it and gives false.
    for (int f = std::max(0, file - 1); f <= std::min(7, file + 1); ++f)
        for (int r = 0; r < rank; ++r) {
            const PieceCode c = node.squares[MakeSquare(f, r)];
            if (c == WHITE_KING || c == WHITE_PAWN || IsBlackPawnCode(c))
                return true;
        }
    return false;
}

bool IsBlackPawnUnstoppable(const TChessboard& node, Square pawn)
{
    // The pawn must stand on square 8 or higher, or this would drop below the board. In the king
    // test that follows, distance alone is not enough: against a pawn on d2, a king on d3 is near
    // enough, but one on d4, also within two squares, is already too far up.
    const Square promotion = static_cast<Square>(pawn - 8);
    // The white king is near enough.
    if (KingDistance(node.WhiteKingSquare(), pawn) <= 2 && node.whiteKingRank < RankOf(pawn) + 2)
        return false;
    // No white officer: unstoppable.
    if (WhiteOfficers(node) == 0)
        return true;
    // No white piece reaches the promotion or the pawn.
    uint8_t found = 0;
    // Both squares are asked about because White may take the pawn before it moves or the new
    // piece afterwards. `found` only satisfies the call; its value is not used.
    return !FindWhitePieceReaching(node, FileOf(promotion), RankOf(promotion), &found) &&
        !FindWhitePieceReaching(node, FileOf(pawn), RankOf(pawn), &found);
}

Square FindUnstoppableBlackPawnOnSecond(const TChessboard& node)
{
    for (int s = 0; s < 64; ++s) {
        if (!IsBlackPawnCode(node.squares[s]))
            continue;
        if (s >= 16)
            break;
        // The lower bound skips a pawn on the first rank, for which the promotion square would be
        // negative.
        if (s >= 8 && IsBlackPawnUnstoppable(node, static_cast<Square>(s)))
            return static_cast<Square>(s);
    }
    return kNoSquare;
}

bool CanBlackPawnPromoteUnhindered(TChessboard& node, Square pawn)
{
    // The range test also turns away kNoSquare, before `pawn` is used as an index.
    if (!IsCheckCode(node.whiteKingCheck) || pawn >= 16 || pawn < 8)
        return false;
    // The promotion square: ahead unless a white piece stands there, else a capture.
    Square promotion = static_cast<Square>(pawn - 8);
    if (IsWhitePiece(node.squares[promotion])) {
        // The capture towards the a-file is tried first, and the other only if that fails. The
        // file tests stop wrapping round the edge: from a2 (8) subtracting 9 leaves the board, and
        // from h2 (15) subtracting 7 would give a2.
        if (FileOf(pawn) > 0 && IsWhitePiece(node.squares[pawn - 9]))
            promotion = static_cast<Square>(pawn - 9);
        else if (FileOf(pawn) < 7 && IsWhitePiece(node.squares[pawn - 7]))
            promotion = static_cast<Square>(pawn - 7);
        else
            return false;
    }
    const Square king = node.WhiteKingSquare();
    // The promotion on the white king's line is hindered.
    if (IsSameLine(promotion, king))
        return false;
    // The white king next to an unguarded pawn.
    if (KingDistance(king, pawn) == 1 && !IsSquareAttackedByBlack(node, pawn))
        return false;
    // The piece that just moved.
    const Square last = node.lastMove.to;
    if (!IsSameLine(last, promotion))
        return false;
    if (KingDistance(last, promotion) <= 1) {
        // The pawn leaves its square when it promotes, so it is lifted to let black attacks
        // running through that square count.
        const ScopedEmptySquare lifted(node, pawn);
        if (!IsSquareAttackedByBlack(node, promotion))
            return false;
    }
    // The white king far from the promotion square.
    if (KingDistance(king, promotion) > 2)
        return true;
    // A king two squares away must not be able to step next to the promotion square, so Black has
    // to attack every shared neighbour. With the king on e3 and promotion on d1, these are d2 and
    // e2.
    TSquareList common;
    ListCommonNeighbours(king, promotion, common);
    for (int i = 0; i < common.count; ++i)
        if (!IsSquareAttackedByBlack(node, common.squares[i]))
            return false;
    return true;
}

uint8_t AssessBlackPromotionOnFile(TChessboard& node, Square promotion, uint8_t mode)
{
    const Square pawn = static_cast<Square>(promotion + 8);
    const int pf = FileOf(promotion), pr = RankOf(promotion);
    // A white piece on the promotion square that White cannot keep guarded.
    const int officers = WhiteOfficers(node);
    if (IsWhitePiece(node.squares[promotion]) &&
        (officers == 1 || (officers == 2 && node.whiteQueenCount + node.whiteRookCount == 0) ||
            ((node.heuristics & SH_DONTLETKINGOUTOFBAND) && BlackOfficers(node) > 0 &&
                CountAdvancedBlackPawns(node, 1) >= 3))) {
        if (IsSquareAttackedByBlack(node, promotion) &&
            (KingDistance(node.BlackKingSquare(), pawn) == 1 || IsSquareAttackedByBlack(node, pawn) ||
                !IsSquareAttackedByWhite(node, FileOf(pawn), RankOf(pawn)))) {
            // Moves by the piece on the promotion square itself are disregarded, as it is the one
            // being captured. An empty list passes all_of too, so no other defender means not
            // stopped.
            TMove moves[kMaxMoves];
            const uint8_t n = CollectWhiteMovesAttackingSquare(node, pf, pr, moves);
            if (std::all_of(moves, moves + n, [&](const TMove& m) { return m.from == promotion; }))
                return kPromotionNotStopped;
        }
    }
    // Only a black pawn in the first mode.
    if (mode != 1 || !IsBlackPawnCode(node.squares[pawn]))
        return kPromotionAnswered;
    // The legal promotion moves: the push, the capture to the left, to the right.
    Square targets[3];
    int o = 0;
    const auto consider = [&](Square target) {
        if (!IsBlackMovePinned(node, pawn, target))
            targets[o++] = target;
    };
    if (node.squares[promotion] == 0)
        consider(promotion);
    if (pf > 0 && IsWhitePiece(node.squares[promotion - 1]))
        consider(static_cast<Square>(promotion - 1));
    if (pf < 7 && IsWhitePiece(node.squares[promotion + 1]))
        consider(static_cast<Square>(promotion + 1));
    if (o == 0)
        return kPromotionAnswered;
    // White's answers to each.
    TMove answers[3][kMaxMoves];
    uint8_t counts[3] = {};
    // Black chooses the promotion, so one without any answer settles the result at once.
    for (int i = 0; i < o; ++i) {
        counts[i] = ListWhiteAnswersToBlackPromotion(node, FileOf(pawn), RankOf(pawn), FileOf(targets[i]),
            RankOf(targets[i]), answers[i]);
        if (counts[i] == 0)
            return kPromotionNoAnswer;
    }
    // The answers common to every promotion, by their code.
    TMove* kept = answers[0];
    uint8_t n = counts[0];
    if (o >= 2) {
        const auto inEvery = [&](const TMove& m) {
            for (int i = 1; i < o; ++i)
                if (std::none_of(answers[i], answers[i] + counts[i], [&](const TMove& a) { return a.Equals(m); }))
                    return false;
            return true;
        };
        // Answers found in every list move to the front of the first one and `n` shrinks to their
        // number. If the push allows A, B, C and a capture B, C, D, then B and C remain and `n` is
        // 2. None left means no single answer meets all promotions.
        n = static_cast<uint8_t>(std::stable_partition(kept, kept + n, inEvery) - kept);
        if (n == 0)
            return kPromotionNoAnswer;
        // Lowest score first, because the verdict below reads just the two ends of the list.
        std::stable_sort(kept, kept + n, TMoveUnsignedScoreLess{});
    }
    // Answered, checked, or not stopped.
    if (kept[0].score == 0)
        return kPromotionAnswered;
    // Sorted scores 1, 2 give kPromotionCheckAnswer and 1, 1 give kPromotionNotStopped, while 0, 2
    // has already returned kPromotionAnswered.
    return kept[n - 1].score == 2 ? kPromotionCheckAnswer : kPromotionNotStopped;
}
