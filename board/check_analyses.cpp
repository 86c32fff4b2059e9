/*
 * Takes the candidate checks of one white piece from GenerateWhiteCheckingMovesFrom and asks a
 * different question of them for each Analysis value. PieceSafeCheck filters the list for legality
 * and tests attacks on the board itself; the others play each candidate on the next node slot and
 * judge the resulting position. The public functions only pick the value and turn the result into
 * a bool or a count.
 */
#include "board/check_analyses.h"

#include "board/attacks.h"
#include "board/checks.h"
#include "board/legal_filters.h"
#include "board/make_move.h"
#include "board/reach.h"
#include "board/repetition.h"
#include "board/setup.h"

namespace {

// CountSafe alone looks at the whole list; the other values stop at the first move that fits and
// answer 1.
enum class Analysis { SafeCheck, CountSafe, SafeNoRepetition, CheckingMove, PieceSafeCheck };

// The moved piece on t cannot be taken: next to the black king it must be guarded, and no other
// black piece may reach it.
bool PassesTestS(const TChessboard& child, Square t)
{
    const int d = KingDistance(child.blackKingFile, child.blackKingRank, FileOf(t), RankOf(t));
    if (d <= 1 && !IsSquareAttackedByWhite(child, FileOf(t), RankOf(t)))
        return false;
    // After a discovered check this looks at the piece that moved, not at the one giving check.
    uint8_t capturer;
    return !FindBlackPieceReaching(child, FileOf(t), RankOf(t), &capturer);
}

template <Analysis A>
uint8_t Analyse(TChessboard& board, Square square)
{
    if (!board.IsWhiteToMove()) {
        // Black in check cannot pass: no answer comes from a copy that would ask the same again.
        if (IsCheckCode(board.blackKingCheck))
            return 0;
        TChessboard& passed = NextNodeSlot(board);
        MakeBlackNullMove(passed);
        // On the copy the repetition test is dropped. White is to move there, so the recursion
        // goes one level deep.
        constexpr Analysis kOnCopy = A == Analysis::SafeNoRepetition ? Analysis::SafeCheck : A;
        return Analyse<kOnCopy>(passed, square);
    }
    TMove candidates[kMaxMoves];
    // These are candidates and may leave the white king in check, so each branch below has to weed
    // out illegal ones itself.
    uint8_t n = GenerateWhiteCheckingMovesFrom(board, square, candidates);

    if constexpr (A == Analysis::PieceSafeCheck) {
        n = FilterLegalWhiteMoves(board, candidates, n);
        for (uint8_t i = 0; i < n; ++i) {
            const TMove& m = candidates[i];
            const PieceCode piece = board.squares[m.from];
            // Lifting the piece lets a black line through its old square reach the target, as it
            // would after the move. It is put back before the result is used.
            board.squares[m.from] = 0;
            const bool attacked = IsSquareAttackedByBlack(board, FileOf(m.to), RankOf(m.to));
            board.squares[m.from] = piece;
            if (!attacked)
                return 1;
        }
        return 0;
    } else {
        uint8_t count = 0;
        for (uint8_t i = 0; i < n; ++i) {
            // Each candidate takes the next node slot again, so nothing of `child` may be kept
            // past its own turn in the loop.
            TChessboard& child = NextNodeSlot(board);
            TMove move = candidates[i];
            if (MakeWhiteMove(child, move) == kMoveRefused)
                continue;
            if constexpr (A == Analysis::CheckingMove) {
                if (IsCheckCode(child.blackKingCheck))
                    return 1;
                continue;
            }
            if (A == Analysis::SafeNoRepetition && RepeatsEarlierPosition(child))
                continue;
            if (PassesTestS(child, move.to)) {
                if (A != Analysis::CountSafe)
                    return 1;
                ++count;
            }
        }
        return count;
    }
}

}  // namespace

bool HasSafeCheckFrom(TChessboard& board, Square square) { return Analyse<Analysis::SafeCheck>(board, square) != 0; }
uint8_t CountSafeChecksFrom(TChessboard& board, Square square) { return Analyse<Analysis::CountSafe>(board, square); }
bool HasSafeCheckFromNoRepetition(TChessboard& board, Square square)
{
    return Analyse<Analysis::SafeNoRepetition>(board, square) != 0;
}
bool HasCheckingMoveFrom(TChessboard& board, Square square)
{
    return Analyse<Analysis::CheckingMove>(board, square) != 0;
}
bool HasWhitePieceSafeCheck(TChessboard& board, Square square)
{
    return Analyse<Analysis::PieceSafeCheck>(board, square) != 0;
}
