#include "heuristics/verdicts/check_sequence_probes.h"

#include <algorithm>
#include <cstdlib>

#include "board/attacks.h"
#include "board/checks.h"
#include "board/make_move.h"
#include "board/position_tests.h"
#include "board/reach.h"
#include "search/probes/black_reply_predicates.h"
#include "search/probes/mate_in_one.h"
#include "search/probes/single_reply_checks.h"

namespace {

// The white line piece that a move from `from` uncovers towards the black king: the squares
// between `from` and the king are empty and the first piece beyond `from` is a white line piece
// of the line's kind. kNoSquare when there is none.
Square UncoveredLinePiece(const TChessboard& node, Square from)
{
    const int kf = node.blackKingFile, kr = node.blackKingRank;
    const int df = FileOf(from) - kf, dr = RankOf(from) - kr;
    if ((df == 0 && dr == 0) || (df != 0 && dr != 0 && std::abs(df) != std::abs(dr)))
        return kNoSquare;
    const int sf = (df > 0) - (df < 0), sr = (dr > 0) - (dr < 0);
    for (int f = kf + sf, r = kr + sr; f != FileOf(from) || r != RankOf(from); f += sf, r += sr)
        if (node.squares[r * 8 + f] != 0)
            return kNoSquare;
    const bool diagonal = sf != 0 && sr != 0;
    for (int f = FileOf(from) + sf, r = RankOf(from) + sr; IsOnBoard(f, r); f += sf, r += sr) {
        const PieceCode c = node.squares[r * 8 + f];
        if (c == 0)
            continue;
        const bool line = diagonal ? IsWhiteDiagonalPiece(c) : IsWhiteOrthogonalPiece(c);
        return line ? static_cast<Square>(r * 8 + f) : kNoSquare;
    }
    return kNoSquare;
}

// A black piece other than the king attacks the uncovered piece on `line` once the
// moving piece stands on its target (a pawn reaching the last rank as a queen).
bool IsUncoveredPieceAttacked(TChessboard& node, const TMove& move, Square line)
{
    const PieceCode mover = node.squares[move.from], taken = node.squares[move.to];
    node.squares[move.to] = mover == WHITE_PAWN && RankOf(move.to) == 7 ? WHITE_QUEEN : mover;
    node.squares[move.from] = 0;
    const bool attacked = IsSquareAttackedByBlackExceptKing(node, FileOf(line), RankOf(line));
    node.squares[move.from] = mover;
    node.squares[move.to] = taken;
    return attacked;
}

// The check can be taken by a black piece, or by the king when nothing white
// covers the target with the mover and the king lifted.
bool CanBlackTakeChecker(TChessboard& node, const TMove& move)
{
    uint8_t entry = 0;
    if (FindBlackPieceReachingVacated(node, FileOf(move.to), RankOf(move.to), &entry, move.from))
        return true;
    if (KingDistance(move.to, node.BlackKingSquare()) > 1)
        return false;
    // The lifts change counts and kept squares: work on a copy.
    TChessboard lifted = node;
    TLiftedPiece mover{}, king{};
    LiftPieceScoped(mover, lifted, move.from);
    LiftPieceScoped(king, lifted, node.BlackKingSquare());
    return !FindWhitePieceOrKingReachingMarkPinned(lifted, FileOf(move.to), RankOf(move.to), &entry);
}

}  // namespace

template <bool MateInOneFirst, bool Screens>
bool ForcedMateByChecks(TChessboard& node, uint16_t limit)
{
    // The mate in one and the budget.
    if constexpr (MateInOneFirst) {
        if (IsMateInOne(node))
            return true;
    }
    const uint16_t budget = std::min(node.halfMovesLeft, limit);
    if (budget <= 1)
        return false;
    // White's checks in generated order.
    TMove checks[kMaxMoves];
    const uint8_t count = GenerateWhiteCheckingMoves(node, checks);
    for (int i = 0; i < count; ++i) {
        TMove& move = checks[i];
        if constexpr (Screens) {
            const Square line = UncoveredLinePiece(node, move.from);
            if (line != kNoSquare) {
                // A discovered check needs no further screen.
                if (IsUncoveredPieceAttacked(node, move, line))
                    continue;
            } else if (CanBlackTakeChecker(node, move)) {
                continue;
            }
        }
        // The check itself.
        TChessboard& child = NextNodeSlot(node);
        if (MakeWhiteMove(child, move) == kMoveRefused)
            continue;
        // Black's single escape.
        TMove escape{};
        const uint8_t e = IsCheckCode(child.blackKingCheck)
            ? FindSingleBlackEscapeAvoiding(child, escape, kNoSquare)
            : (FindSingleBlackEscape(child, escape) ? kSingleEscape : kSeveralEscapes);
        if (e == kSeveralEscapes)
            continue;
        if (e == kNoEscape)
            return true;
        if (Screens && escape.to == move.to)
            continue;
        TChessboard& grandchild = NextNodeSlot(child);
        if (MakeBlackMove(grandchild, escape) == kMoveMade &&
            ForcedMateByChecks<true, Screens>(grandchild, static_cast<uint16_t>(budget - 2)))
            return true;
    }
    // No check forces the mate.
    return false;
}

template bool ForcedMateByChecks<true, true>(TChessboard&, uint16_t);
template bool ForcedMateByChecks<true, false>(TChessboard&, uint16_t);
template bool ForcedMateByChecks<false, true>(TChessboard&, uint16_t);
template bool ForcedMateByChecks<false, false>(TChessboard&, uint16_t);

bool IsForcedMateByChecksDepth5(TChessboard& node) { return ForcedMateByChecks<false, false>(node, 5); }

bool IsForcedMateByChecksWithoutMateInOne(TChessboard& node, uint16_t limit)
{
    return IsMateByForcingChecks(node, limit);
}
