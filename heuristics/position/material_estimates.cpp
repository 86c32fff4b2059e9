/*
 * Answers from the standing position, with no move made, what one side can win by its next capture
 * and what a black pawn gains by promoting. One template serves both colours of the capture
 * question. The promotion search tries captures and the push for each black pawn on the second
 * rank and leaves the exchange on the target square to EvaluateBlackPawnMoveSafety. Some tests
 * lift a piece for a while, so the node must be writable.
 */
#include "heuristics/position/material_estimates.h"

#include <algorithm>

#include "board/attacks.h"
#include "board/reach.h"
#include "heuristics/position/threat_position_tests.h"

namespace {

// Black takes the piece on (file, rank): the king where White does not defend, or another piece.
bool CanBlackTake(const TChessboard& node, int file, int rank)
{
    uint8_t found = 0;
    if (KingDistance(MakeSquare(file, rank), node.BlackKingSquare()) == 1 && !IsSquareAttackedByWhite(node, file, rank))
        return true;
    return FindBlackPieceReaching(node, file, rank, &found);
}

}  // namespace

namespace {

// The most valuable enemy officer the side (`ByBlack`: Black) can take at once; in check the
// king's captures of undefended neighbours and a capture of a single checker count.
template <bool ByBlack>
uint8_t MaxCapturablePieceValue(TChessboard& node)
{
    const auto take = [&](int f, int r) {
        return ByBlack ? CanBlackTake(node, f, r) : CanWhiteReachSquare(node, f, r);
    };
    const uint8_t kingCheck = ByBlack ? node.blackKingCheck : node.whiteKingCheck;
    uint8_t best = 0;
    // A check restricts the capturing side only when it has the move; otherwise the whole board is
    // scanned as if it could capture freely.
    if (node.IsWhiteToMove() == ByBlack || !IsCheckCode(kingCheck)) {
        for (int s = 0; s < 64; ++s) {
            const PieceCode c = node.squares[s];
            if ((ByBlack ? IsWhiteOfficer(c) : IsBlackOfficer(c)) && take(FileOf(s), RankOf(s)))
                best = std::max(best, PieceValue(c));
        }
        return best;
    }
    // In check: the king's captures of undefended neighbours, then the checker.
    {
        const Square king = ByBlack ? node.BlackKingSquare() : node.WhiteKingSquare();
        // With the king still on its square, a line piece giving check would seem blocked there,
        // and a piece on the far side would look undefended. The block ends before the checker is
        // tested, so the king is back by then.
        const ScopedEmptySquare lifted(node, king);
        for (int df = -1; df <= 1; ++df)
            for (int dr = -1; dr <= 1; ++dr) {
                const int f = FileOf(king) + df, r = RankOf(king) + dr;
                if ((df == 0 && dr == 0) || !IsOnBoard(f, r))
                    continue;
                const PieceCode c = node.squares[MakeSquare(f, r)];
                const bool free = ByBlack ? IsWhitePiece(c) && !IsSquareAttackedByWhite(node, f, r)
                                          : IsBlackPiece(c) && !IsSquareAttackedByBlack(node, f, r);
                if (free)
                    best = std::max(best, PieceValue(c));
            }
    }
    // In double check only a king move is legal, so the king's captures are final. This test also
    // comes first to keep the double-check code from being used as a square index.
    if (kingCheck == kDoubleCheck || best >= PieceValue(node.squares[kingCheck]))
        return best;
    return take(FileOf(kingCheck), RankOf(kingCheck)) ? PieceValue(node.squares[kingCheck]) : best;
}

}  // namespace

uint8_t MaxCapturableWhitePieceValue(TChessboard& node) { return MaxCapturablePieceValue<true>(node); }

uint8_t MaxCapturableBlackPieceValue(TChessboard& node) { return MaxCapturablePieceValue<false>(node); }

void EvaluateBlackPawnMoveSafety(TChessboard& node, uint8_t out[2], int fromFile, int fromRank, int toFile, int toRank)
{
    out[0] = out[1] = 0;
    const Square from = MakeSquare(fromFile, fromRank), to = MakeSquare(toFile, toRank);
    // The move must answer a check and respect a pin.
    if (IsCheckCode(node.blackKingCheck) && node.blackKingCheck != to)
        return;
    if (IsBlackMovePinned(node, from, to))
        return;
    // White's capturers of the promoted piece.
    const ScopedEmptySquare lifted(node, from);
    // The pawn is off its old square here, so a black rook on e8 counts as a defender of e1 after
    // e2-e1.
    uint8_t capturer = 0;
    const bool w = FindWhitePieceReaching(node, toFile, toRank, &capturer);
    const bool k = KingDistance(to, node.WhiteKingSquare()) == 1;
    // Nothing can take it, or only the king and Black defends.
    if (!w && (!k || IsSquareAttackedByBlack(node, toFile, toRank))) {
        out[0] = 1;
        out[1] = 8;
        return;
    }
    // Black's recapturers.
    uint8_t defenders[kMaxReachEntries];
    const uint8_t d = CollectBlackPiecesReaching(node, toFile, toRank, defenders);
    if (w != k) {
        if (d == 0 && KingDistance(to, node.BlackKingSquare()) != 1)
            return;
        out[0] = 1;
        // When a white piece takes the new queen and Black retakes, the gain is 8 - 9 plus the
        // capturer, hence its value less one: 2 for a knight.
        out[1] = w ? static_cast<uint8_t>(PieceValue(node.squares[capturer & ReachSquareMask]) - 1) : 8;
        return;
    }
    if (d == 0)
        return;
    uint8_t cheapest = 255;
    for (int i = 0; i < d; ++i)
        cheapest = std::min(cheapest, PieceValue(node.squares[defenders[i] & ReachSquareMask]));
    const uint8_t u = PieceValue(node.squares[capturer & ReachSquareMask]);
    // The white king can retake as well, so Black also loses its cheapest defender. A rook taking,
    // then a knight lost, leaves 5 - 3 - 1 = 1; an equal trade is rejected.
    if (u > cheapest) {
        out[0] = 1;
        out[1] = static_cast<uint8_t>(u - cheapest - 1);
    }
}

uint8_t MaxBlackPromotionGain(TChessboard& node)
{
    uint8_t best = 0;
    for (int s = 8; s < 16; ++s) {
        if (node.squares[s] != BLACK_PAWN)
            continue;
        const int f = FileOf(s);
        int c = 0;
        uint8_t pair[2];
        for (const int tf : {f - 1, f + 1}) {
            if (tf < 0 || tf > 7 || !IsWhitePiece(node.squares[tf]))
                continue;
            EvaluateBlackPawnMoveSafety(node, pair, f, 1, tf, 0);
            if (pair[0])
                c = std::max(c, pair[1] + PieceValue(node.squares[tf]));
        }
        // A push brings at most 8, so it is skipped once a capture has reached that.
        if (node.squares[f] == 0 && c < 8) {
            EvaluateBlackPawnMoveSafety(node, pair, f, 1, f, 0);
            if (pair[0])
                c = std::max<int>(c, pair[1]);
        }
        best = std::max<uint8_t>(best, static_cast<uint8_t>(c));
    }
    return best;
}
