/*
 * Collects moves that meet on one square and tests lines that open when a piece leaves them. The
 * list writers fill arrays supplied by the caller from index 0 and return the count, so those
 * arrays need room for the largest result. Line tests first prove that two squares share a line,
 * then walk it by the signs of the file and rank differences. Where the node keeps its officer
 * squares, the gain and discovery tests read them; otherwise they search the board. Recapture
 * questions lift the moving piece for the length of the call, so that lines through its old square
 * count.
 */
#include "heuristics/position/square_move_lists.h"

#include <cstdlib>

#include "board/attack_moves.h"
#include "board/attackers.h"
#include "board/attacks.h"
#include "board/line_helpers.h"
#include "board/reach.h"
#include "heuristics/heuristic_flags.h"

namespace {

// The two squares share a rank, file or diagonal and differ.
bool AreAligned(int fa, int ra, int fb, int rb)
{
    const int df = std::abs(fb - fa), dr = std::abs(rb - ra);
    // The bitwise or is zero only when both distances are zero, which rules out a square paired
    // with itself. From a1 to c3 both distances are 2, so the squares share a diagonal.
    return (df | dr) != 0 && (df == 0 || dr == 0 || df == dr);
}

// A line piece of `code` moves along the line from a to b by its kind.
bool MovesAlong(PieceCode code, Square a, Square b)
{
    const int df = FileOf(b) - FileOf(a), dr = RankOf(b) - RankOf(a);
    if ((df | dr) == 0)
        return false;
    // Kinds are tested as bits, so a queen passes here as well as on diagonals; the knight has to
    // be excluded by name on straight lines.
    if (df == 0 || dr == 0)
        return (code & KIND_ROOK) && (code & KIND_MASK) != KIND_KNIGHT;
    return std::abs(df) == std::abs(dr) && (code & KIND_BISHOP);
}

}  // namespace

bool CanBlackRecaptureOn(TChessboard& node, int file, int rank, Square piece)
{
    // With the piece off its old square, a black line piece behind it can reach the target, and
    // the piece does not count as a defender of the square it is about to enter.
    const ScopedEmptySquare lifted(node, piece);
    // The king may take only where White has no cover, so it is tested apart from the other black
    // pieces, whose captures do not depend on that.
    if (KingDistance(file, rank, node.blackKingFile, node.blackKingRank) == 1 &&
        !IsSquareAttackedByWhite(node, file, rank))
        return true;
    uint8_t reach[kMaxReachEntries];
    return FindBlackPieceReaching(node, file, rank, reach);
}

namespace {

// Writes the reach entries as captures onto `square`; a pawn onto the last rank as a knight
// promotion.
uint8_t WriteCaptures(const TChessboard& node, Square square, const uint8_t* pieces, uint8_t n, int lastRank,
    TMove* out)
{
    for (uint8_t i = 0; i < n; ++i) {
        // An entry can carry mark bits besides the square; they must be masked off before it is
        // used as a board index.
        const Square from = pieces[i] & ReachSquareMask;
        // One move is written for each entry, promotions included, so the count returned equals
        // the count passed in.
        const bool promotes = (node.squares[from] & KIND_MASK) == KIND_PAWN && RankOf(square) == lastRank;
        out[i] = MakeMove(from, square, promotes ? KIND_KNIGHT : 0);
    }
    return n;
}

}  // namespace

template <bool White>
uint8_t CollectCapturesOnto(const TChessboard& node, Square square, TMove* out)
{
    const uint8_t check = White ? node.whiteKingCheck : node.blackKingCheck;
    // Against a single checker only its capture helps, and the double check code equals no square,
    // so a double check ends here too.
    if (check != kNoCheck && check != square)
        return 0;
    uint8_t pieces[kMaxReachEntries];
    // The zero option leaves the king out; CollectWhiteRecapturesOnto passes ReachWithKing to
    // include it.
    const uint8_t n = ReachingPieces<White, 0>(node, FileOf(square), RankOf(square), pieces);
    return WriteCaptures(node, square, pieces, n, White ? 7 : 0, out);
}

template uint8_t CollectCapturesOnto<true>(const TChessboard&, Square, TMove*);
template uint8_t CollectCapturesOnto<false>(const TChessboard&, Square, TMove*);

namespace {

uint8_t WriteMoveOrPromotions(TMove* out, uint8_t n, Square from, Square to, bool promotes)
{
    // A plain move uses one slot of the output and a promotion four; callers must carry on from
    // the returned index.
    if (!promotes) {
        out[n++] = MakeMove(from, to);
        return n;
    }
    for (const uint8_t kind : {KIND_QUEEN, KIND_ROOK, KIND_BISHOP, KIND_KNIGHT})
        out[n++] = MakeMove(from, to, kind);
    return n;
}

}  // namespace

uint8_t ListBlackMovesOnto(const TChessboard& node, Square square, TMove* out)
{
    const PieceCode content = node.squares[square];
    if (IsBlackPiece(content))
        return 0;
    const int sf = FileOf(square), sr = RankOf(square);
    const Square king = node.BlackKingSquare();
    const bool kingSteps = KingDistance(king, square) == 1;
    const uint8_t checker = node.blackKingCheck;
    // The double check code is tested before the cast, because it is not a square that
    // IsSquareBetween could use. A move that neither takes the checker nor blocks its line cannot
    // answer the check, which leaves the king's step.
    if (checker != kNoCheck && checker != square &&
        (checker == kDoubleCheck || !IsSquareBetween(square, king, static_cast<Square>(checker))))
        return kingSteps ? WriteMoveOrPromotions(out, 0, king, square, false) : 0;
    uint8_t n = 0;
    // Knight jumps are symmetric, so the jumps leading away from the target are also the squares
    // from which a knight can arrive.
    const TKnightJumps& jumps = KnightJumpTable[square];
    for (int i = 0; i < jumps.count; ++i)
        if (node.squares[jumps.squares[i]] == BLACK_KNIGHT)
            n = WriteMoveOrPromotions(out, n, jumps.squares[i], square, false);
    // The first piece from the square along (df, dr), when it is one of the two codes.
    const auto scan = [&](int df, int dr, PieceCode a, PieceCode b) {
        // Walks outward from the target, so the first occupied square is the only one on this ray
        // from which a line piece can arrive.
        int f = sf + df, r = sr + dr;
        while (IsOnBoard(f, r) && node.squares[MakeSquare(f, r)] == 0) {
            f += df;
            r += dr;
        }
        if (IsOnBoard(f, r) && (node.squares[MakeSquare(f, r)] == a || node.squares[MakeSquare(f, r)] == b))
            n = WriteMoveOrPromotions(out, n, MakeSquare(f, r), square, false);
    };
    // The piece counts save walking rays that could find nothing; the queen is counted for both
    // groups because she moves along both.
    if (node.blackBishopCount + node.blackQueenCount > 0)
        for (const int df : {-1, 1})
            for (const int dr : {-1, 1})
                scan(df, dr, BLACK_BISHOP, BLACK_QUEEN);
    if (node.blackRookCount + node.blackQueenCount > 0) {
        constexpr int kLines[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
        for (const auto& line : kLines)
            scan(line[0], line[1], BLACK_ROOK, BLACK_QUEEN);
    }
    // A black pawn arrives from a higher rank and never stands on the top one, so targets from
    // square 48 up have no pawn moves. The limit also keeps the square above on the board.
    if (square < 48 && node.blackPawnCount > 0) {
        const bool promotes = sr == 0;
        const Square above = static_cast<Square>(square + 8);
        if (content == 0) {
            // An empty target allows three arrivals. For e5 (36) the single step comes from e6
            // (44), and the double step from e7 (52) needs e6 empty. For e3 (20), en passant needs
            // a white pawn on e4 (28) that has just come from e2 (12), and then black pawns on d4
            // and f4 qualify.
            if (node.squares[above] == BLACK_PAWN)
                n = WriteMoveOrPromotions(out, n, above, square, promotes);
            else if (sr == 4 && node.squares[above] == 0 && node.squares[square + 16] == BLACK_PAWN)
                n = WriteMoveOrPromotions(out, n, static_cast<Square>(square + 16), square, false);
            else if (sr == 2 && node.squares[above] == WHITE_PAWN && node.lastMove.from == square - 8 &&
                node.lastMove.to == above)
                for (const int pf : {sf - 1, sf + 1})
                    if (pf >= 0 && pf < 8 && node.squares[MakeSquare(pf, 3)] == BLACK_PAWN)
                        n = WriteMoveOrPromotions(out, n, MakeSquare(pf, 3), square, false);
        } else {
            // Black contents were refused at the top, so the piece here is white and pawns can
            // only arrive diagonally, from the rank above.
            for (const int pf : {sf - 1, sf + 1})
                if (pf >= 0 && pf < 8 && node.squares[MakeSquare(pf, sr + 1)] == BLACK_PAWN)
                    n = WriteMoveOrPromotions(out, n, MakeSquare(pf, sr + 1), square, promotes);
        }
    }
    if (kingSteps)
        n = WriteMoveOrPromotions(out, n, king, square, false);
    return n;
}

uint8_t CollectWhiteRecapturesOnto(TChessboard& node, Square square, TMove* out)
{
    const Square king = node.WhiteKingSquare();
    const int f = FileOf(square), r = RankOf(square);
    if (node.whiteKingCheck != kNoCheck && node.whiteKingCheck != square) {
        // The king is ignored in the attack test because it would hide the square behind it: with
        // a black rook on e8 and the king on e2, e1 looks unattacked until the king is taken away.
        if (KingDistance(king, square) != 1 || IsSquareAttackedByBlackIgnoring(node, f, r, king))
            return 0;
        out[0] = MakeMove(king, square);
        return 1;
    }
    // The extra entry makes room for the king beside the other pieces.
    uint8_t pieces[kMaxReachEntries + 1];
    const uint8_t n = ReachingPieces<true, ReachWithKing>(node, f, r, pieces);
    return WriteCaptures(node, square, pieces, n, 7, out);
}

uint8_t CollectWhiteSliderGainsThroughSquare(const TChessboard& node, Square vacated, uint8_t* targets,
    uint8_t* sliders)
{
    if (node.whiteRookCount + node.whiteQueenCount + node.whiteBishopCount == 0)
        return 0;
    const bool rooksOnly = (node.heuristics & SH_SWEEPINGWHITEROOK) != 0;
    const int vf = FileOf(vacated), vr = RankOf(vacated);
    uint8_t count = 0;
    // The line piece on `line` looks through the vacated square; `fromLine` walks from it.
    const auto tryPair = [&](Square line, bool fromLine) {
        const PieceCode code = node.squares[line];
        // The piece must move in this direction by its kind, and a pin must not forbid its move to
        // the vacated square.
        if (!MovesAlong(code, line, vacated) || IsWhiteMovePinned(node, line, vacated))
            return;
        if (rooksOnly && code != WHITE_ROOK)
            return;
        const int df = Sign(vf - FileOf(line)), dr = Sign(vr - RankOf(line));
        // A piece taken from the kept squares walks from its own square, since nothing has shown
        // the stretch before `vacated` to be empty. The ray search below has already crossed that
        // stretch, so it starts beyond `vacated`.
        int f = (fromLine ? FileOf(line) : vf) + df, r = (fromLine ? RankOf(line) : vr) + dr;
        // The vacated square counts as empty even while a piece still stands on it. With a rook on
        // a1, `vacated` a4 and a black queen on a7, the walk passes a4 and stops at a7.
        while (IsOnBoard(f, r) && (node.squares[MakeSquare(f, r)] == 0 || MakeSquare(f, r) == vacated)) {
            f += df;
            r += dr;
        }
        if (!IsOnBoard(f, r))
            return;
        const Square x = MakeSquare(f, r);
        const PieceCode target = node.squares[x];
        if (!IsBlackPiece(target) || (target & KIND_MASK) == KIND_PAWN)
            return;
        uint8_t reach = 0;
        // A target worth more than the line piece pays even if Black retakes, so the reach test is
        // skipped. For an equal or cheaper one no black piece may reach the square, and the king
        // counts as a defender by distance alone, even where White covers the square.
        if (PieceValue(target) > PieceValue(code) ||
            (!FindBlackPieceReaching(node, f, r, &reach) &&
                KingDistance(f, r, node.blackKingFile, node.blackKingRank) != 1)) {
            targets[count] = x;
            sliders[count] = line;
            ++count;
        }
    };
    // This branch tries at most one queen, two rooks and two bishops. The ray search can yield one
    // pair for each of eight directions, so both arrays need eight entries.
    if (node.officerSquaresKept) {
        if (node.whiteQueenCount > 0)
            tryPair(node.whiteQueenSquare, true);
        for (int i = 0; i < node.whiteRookCount && i < 2; ++i)
            tryPair(node.whiteRookSquares[i], true);
        for (int i = 0; i < node.whiteBishopCount && i < 2; ++i)
            tryPair(node.whiteBishopSquares[i], true);
        return count;
    }
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            if (df == 0 && dr == 0)
                continue;
            // The first piece met on a ray is the only one that can look through the vacated
            // square from that side; tryPair then continues in the opposite direction.
            int f = vf + df, r = vr + dr;
            while (IsOnBoard(f, r) && node.squares[MakeSquare(f, r)] == 0) {
                f += df;
                r += dr;
            }
            if (IsOnBoard(f, r) && IsWhitePiece(node.squares[MakeSquare(f, r)]))
                tryPair(MakeSquare(f, r), false);
        }
    return count;
}

bool CanWhiteDiscoverLineToSquare(TChessboard& node, Square square)
{
    // The single piece between the line piece on `line` and the square is white and can step off.
    const auto discovers = [&](Square line) {
        // The alignment proved here also guarantees that the walk below meets the target; on
        // unrelated squares it would run off the board.
        if (line == square || !MovesAlong(node.squares[line], line, square))
            return false;
        const int df = Sign(FileOf(square) - FileOf(line)), dr = Sign(RankOf(square) - RankOf(line));
        Square blocker = kNoSquare;
        for (int f = FileOf(line) + df, r = RankOf(line) + dr; MakeSquare(f, r) != square; f += df, r += dr) {
            if (node.squares[MakeSquare(f, r)] == 0)
                continue;
            // A second piece keeps the line closed even after the first has moved away.
            if (blocker != kNoSquare)
                return false;
            blocker = MakeSquare(f, r);
        }
        // An open line leaves the blocker unset and answers false, as there is nothing to
        // discover.
        return blocker != kNoSquare && IsWhitePiece(node.squares[blocker]) &&
            CanWhitePieceMoveOffLine(node, FileOf(blocker), RankOf(blocker), df, dr);
    };
    if (node.officerSquaresKept) {
        if (node.whiteBishopCount + node.whiteRookCount + node.whiteQueenCount == 0)
            return false;
        for (int i = 0; i < node.whiteBishopCount && i < 2; ++i)
            if (discovers(node.whiteBishopSquares[i]))
                return true;
        for (int i = 0; i < node.whiteRookCount && i < 2; ++i)
            if (discovers(node.whiteRookSquares[i]))
                return true;
        return node.whiteQueenCount > 0 && discovers(node.whiteQueenSquare);
    }
    // Any white piece may be offered here, because MovesAlong rejects kinds that do not move along
    // the line.
    for (int s = 0; s < 64; ++s)
        if (IsWhitePiece(node.squares[s]) && discovers(static_cast<Square>(s)))
            return true;
    return false;
}

namespace {

// The white pawn on (f, r) may leave the line of direction (df, dr) by a move its pin allows.
bool CanWhitePawnLeaveLine(const TChessboard& node, int f, int r, int df, int dr)
{
    const Square from = MakeSquare(f, r);
    // A capture needs a black piece on the target square, so en passant is not considered.
    const auto captures = [&](int side) {
        return IsOnBoard(f + side, r + 1) && IsBlackPiece(node.squares[MakeSquare(f + side, r + 1)]) &&
            !IsWhiteMovePinned(node, from, MakeSquare(f + side, r + 1));
    };
    const bool push = r < 7 && node.squares[MakeSquare(f, r + 1)] == 0 && !IsWhiteMovePinned(node, from, from + 8);
    // On a file the push stays on the line, so only a capture clears it.
    if (df == 0)
        return captures(-1) || captures(+1);
    // A pawn move always changes rank, so each one leaves a horizontal line. On a diagonal one
    // capture would stay on it: for a pawn on d4 and the line a1 to h8, taking on e5 does not
    // help, while d5 or taking on c5 does.
    if (dr == 0)
        return push || captures(-1) || captures(+1);
    // On a diagonal: the push, or the capture across the line.
    return push || captures(df == dr ? -1 : +1);
}

}  // namespace

bool CanLineBetweenSquaresBeCleared(const TChessboard& node, int fileA, int rankA, int fileB, int rankB)
{
    // Without a common line the stepping loop would never arrive at the second square.
    if (!AreAligned(fileA, rankA, fileB, rankB))
        return false;
    const int df = Sign(fileB - fileA), dr = Sign(rankB - rankA);
    const int wf = node.whiteKingFile, wr = node.whiteKingRank;
    bool obstructed = false;
    // Both end squares are left out, so their contents do not matter; neighbouring squares give an
    // empty loop and the answer true.
    for (int f = fileA + df, r = rankA + dr; f != fileB || r != rankB; f += df, r += dr) {
        const PieceCode code = node.squares[MakeSquare(f, r)];
        if (code == 0)
            continue;
        if (obstructed)
            return false;
        obstructed = true;
        // Away from the black king an undefended black piece counts as removable without asking
        // for a white attacker; next to the king at least one must be listed.
        if (IsBlackPiece(code)) {
            uint8_t attackers[16];
            if (IsSquareAttackedByBlack(node, f, r) ||
                (KingDistance(f, r, node.blackKingFile, node.blackKingRank) == 1 &&
                    ListWhiteAttackers(node, f, r, attackers) == 0))
                return false;
            continue;
        }
        const uint8_t kind = code & KIND_MASK;
        // The king is taken to be able to step aside; its flight squares are not examined.
        if (kind == KIND_KING)
            continue;
        // For the other officers being unpinned is enough, without looking for an actual move.
        if (kind != KIND_PAWN) {
            if (IsWhitePiecePinned(node, f, r))
                return false;
            continue;
        }
        // A pin need not hold a pawn completely: it may push along the king's file or capture
        // along the pinning diagonal. With the king on e1 and the pawn on f2, the square beyond is
        // g3. Passing here is not enough, since CanWhitePawnLeaveLine must still find a move off
        // the line.
        if (IsWhitePiecePinned(node, f, r)) {
            const bool onKingFile = f == wf && r < 7 && node.squares[MakeSquare(f, r + 1)] == 0;
            const int bf = f + (f - wf), br = r + 1;
            const bool aboveKing = r == wr + 1 && std::abs(f - wf) == 1 &&
                (!IsOnBoard(bf, br) || IsBlackPiece(node.squares[MakeSquare(bf, br)]));
            if (!onKingFile && !aboveKing)
                return false;
        }
        if (!CanWhitePawnLeaveLine(node, f, r, df, dr))
            return false;
    }
    return true;
}

namespace {

// The white queen on `queen` takes on `target` along an open line, unpinned, and Black cannot
// retake there.
bool IsSafeQueenCapture(TChessboard& node, Square queen, Square target)
{
    // The recapture test comes last because it lifts the queen; by then the line, the path and the
    // pin have been settled.
    return MovesAlong(WHITE_QUEEN, queen, target) && IsPathBetweenEmpty(node, queen, target) &&
        !IsWhiteMovePinned(node, queen, target) && !CanBlackRecaptureOn(node, FileOf(target), RankOf(target), queen);
}

template <bool Scan>
Square FindSafeQueenCheckingCaptureWith(TChessboard& node)
{
    // Sized for a queen on every square, so the scan cannot overrun it.
    Square queens[64];
    int count = 0;
    if constexpr (Scan) {
        for (int s = 0; s < 64; ++s)
            if (node.squares[s] == WHITE_QUEEN)
                queens[count++] = static_cast<Square>(s);
    } else if (node.whiteQueenCount > 0 && node.whiteQueenSquare < 64 &&
        node.squares[node.whiteQueenSquare] == WHITE_QUEEN) {
        queens[count++] = node.whiteQueenSquare;
    }
    if (count == 0)
        return kNoSquare;
    const Square king = node.BlackKingSquare();
    if (node.whiteKingCheck != kNoCheck) {
        const Square checker = node.whiteKingCheck;
        // A code that is not a square means there is no single checker to take.
        if (checker >= 64)
            return kNoSquare;
        for (int i = 0; i < count; ++i)
            if (MovesAlong(WHITE_QUEEN, queens[i], king) && IsPathBetweenEmpty(node, queens[i], king) &&
                IsSafeQueenCapture(node, queens[i], checker))
                return checker;
        return kNoSquare;
    }
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            if (df == 0 && dr == 0)
                continue;
            // Looks outward from the black king. The squares up to the first piece are empty, so a
            // queen that captures this piece stands on an open line to the king and gives check.
            int f = node.blackKingFile + df, r = node.blackKingRank + dr;
            while (IsOnBoard(f, r) && node.squares[MakeSquare(f, r)] == 0) {
                f += df;
                r += dr;
            }
            if (!IsOnBoard(f, r) || !IsBlackPiece(node.squares[MakeSquare(f, r)]))
                continue;
            // The first safe capture in ray order is returned; captures are not compared by value.
            for (int i = 0; i < count; ++i)
                if (IsSafeQueenCapture(node, queens[i], MakeSquare(f, r)))
                    return MakeSquare(f, r);
        }
    return kNoSquare;
}

}  // namespace

Square FindSafeQueenCheckingCapture(TChessboard& node) { return FindSafeQueenCheckingCaptureWith<false>(node); }

Square FindSafeQueenCheckingCaptureScan(TChessboard& node) { return FindSafeQueenCheckingCaptureWith<true>(node); }

uint8_t CollectKnightMovesCheckingWhiteKing(const TChessboard& node, int file, int rank, TMove* out)
{
    const int wf = node.whiteKingFile, wr = node.whiteKingRank;
    const int distance = std::abs(file - wf) + std::abs(rank - wr);
    // Two knight jumps change file plus rank by an even total of at most 6, so other distances
    // cannot work. From d4 to a king on e1 the sum is 1 + 3 = 4, and the loop finds c2 and f3.
    if (distance % 2 != 0 || distance > 6)
        return 0;
    constexpr int kJumps[8][2] = {{-1, -2}, {-1, 2}, {-2, -1}, {-2, 1}, {1, -2}, {1, 2}, {2, -1}, {2, 1}};
    uint8_t n = 0;
    for (const auto& jump : kJumps) {
        const int f = file + jump[0], r = rank + jump[1];
        if (!IsOnBoard(f, r) || IsBlackPiece(node.squares[MakeSquare(f, r)]))
            continue;
        const int jf = std::abs(f - wf), jr = std::abs(r - wr);
        // A product of 2 is possible only for distances 1 and 2, which is exactly a knight jump.
        // What stands on the starting square, and whether it is pinned, is not tested.
        if (jf * jr == 2)
            out[n++] = MakeMove(MakeSquare(file, rank), MakeSquare(f, r));
    }
    return n;
}
