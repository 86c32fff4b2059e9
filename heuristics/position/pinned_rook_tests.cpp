/*
 * Geometric tests around a white queen, a black rook and the black king, plus two tests of black
 * pawn moves. FindQueenLinesAgainstPinnedRook mirrors the king across the queen, has KeepCorner
 * vet the two remaining corners of that square, then looks for the rook on the line to the king.
 * KeepCorner relies on BlackKingHasFlightWithQueenOn, which edits the node for its trial and puts
 * it back, so the node must be writable and not shared during the call. The pawn tests only read.
 */
#include "heuristics/position/pinned_rook_tests.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>

#include "board/attacks.h"
#include "board/mobility.h"
#include "threads/thread_analysis_data.h"

namespace {

constexpr int kListedFigureCapacity = 16;

// Every square strictly between the two is empty; squares on no common line count as clear
// only when they are equal or adjacent.
bool IsClearBetween(const TChessboard& node, Square a, Square b)
{
    if (a == b)
        return true;
    return IsPathBetweenEmpty(node, FileOf(a), RankOf(a), FileOf(b), RankOf(b));
}

// The corner `corner` stays when it holds no white man, its lines to the queen, to M and to the
// king are clear and the king has no flight with the queen on it.
uint8_t KeepCorner(TChessboard& node, Square corner, Square queen, Square beyond)
{
    // The flight test stands last because it alone changes the board and may probe eight squares.
    // A black man on the corner does not rule it out.
    if (IsWhitePiece(node.squares[corner]) || !IsClearBetween(node, queen, corner) ||
        !IsClearBetween(node, corner, beyond) || !IsClearBetween(node, corner, node.BlackKingSquare()) ||
        BlackKingHasFlightWithQueenOn(node, corner, queen))
        return kNoSquare;
    return corner;
}

}  // namespace

bool BlackKingHasFlightWithQueenOn(TChessboard& node, Square square, Square queen)
{
    if (queen == kNoSquare && node.officerSquaresKept && node.whiteQueenCount > 0 && node.whiteQueenSquare < 64 &&
        node.squares[node.whiteQueenSquare] == WHITE_QUEEN)
        queen = node.whiteQueenSquare;
    // Both contents are read before either square is written, so the restore is right even when
    // the two squares are the same.
    const PieceCode onSquare = node.squares[square];
    const PieceCode onQueen = queen < 64 ? node.squares[queen] : 0;
    const uint8_t keptQueen = node.whiteQueenSquare;
    if (queen < 64)
        node.squares[queen] = 0;
    node.squares[square] = WHITE_QUEEN;
    // The kept square moves along with the piece, so board and kept data agree while attacks are
    // tested.
    node.whiteQueenSquare = square;
    bool flight = false;
    for (int df = -1; df <= 1 && !flight; ++df) {
        for (int dr = -1; dr <= 1 && !flight; ++dr) {
            const int f = node.blackKingFile + df, r = node.blackKingRank + dr;
            // A white man next to the king does not block: if White does not cover its square,
            // taking it is a flight. That includes the queen on its trial square.
            if ((df == 0 && dr == 0) || !IsOnBoard(f, r) || IsBlackPiece(node.squares[MakeSquare(f, r)]))
                continue;
            flight = !IsSquareAttackedByWhite(node, f, r);
        }
    }
    node.whiteQueenSquare = keptQueen;
    node.squares[square] = onSquare;
    if (queen < 64)
        node.squares[queen] = onQueen;
    return flight;
}

void FindQueenLinesAgainstPinnedRook(TChessboard& node, TPinnedRookProbe& probe, Square queen)
{
    probe.counter = 0;
    probe.beyond = kNoSquare;
    probe.queen = kNoSquare;
    const int kf = node.blackKingFile, kr = node.blackKingRank;
    const int af = FileOf(queen), ar = RankOf(queen);
    const int dfa = kf - af, dra = kr - ar;
    // The callers pass a queen on a line of the king; off every line there is nothing to walk.
    assert(dfa == 0 || dra == 0 || std::abs(dfa) == std::abs(dra));
    // On a shared rank or file the rectangle would be flat and a corner would coincide with M, so
    // just diagonals go on.
    if (dfa == 0 || dra == 0 || std::abs(dfa) != std::abs(dra))
        return;
    // With the king on (4,4) and the queen on (2,2), both differences are 2 and M is (0,0). A
    // queen nearer the edge than the king is to it puts M off the board.
    const int mf = af - dfa, mr = ar - dra;
    if (!IsOnBoard(mf, mr))
        return;
    const Square beyond = MakeSquare(mf, mr);
    if (IsWhitePiece(node.squares[beyond]) || !IsClearBetween(node, beyond, queen))
        return;
    // Queen and corners are written before the rook is found, so a later return leaves them filled
    // while beyond is still 255. Readers must check beyond first.
    probe.queen = queen;
    // In the example the corners are (4,0) and (0,4). The queen is the centre of the square, so it
    // reaches either one diagonally, and from there sees M and the king along a rank or file.
    probe.corner1 = KeepCorner(node, MakeSquare(kf, mr), queen, beyond);
    probe.corner2 = KeepCorner(node, MakeSquare(mf, kr), queen, beyond);
    const int sf = dfa > 0 ? 1 : -1, sr = dra > 0 ? 1 : -1;
    for (int f = af + sf, r = ar + sr; IsOnBoard(f, r); f += sf, r += sr) {
        const Square s = MakeSquare(f, r);
        if (!IsBlackPiece(node.squares[s]))
            continue;
        // The king is a black man too, so the walk ends on it at the latest when no rook stands
        // between.
        if (node.squares[s] != BLACK_ROOK)
            return;
        probe.beyond = beyond;
        probe.rook = s;
        // A rook on (3,3) in the example gives (4,3) here and (3,4) for the other square.
        probe.rookRank = MakeSquare(kf, r);
        probe.rookFile = MakeSquare(f, kr);
        break;
    }
    // Without a corner the manoeuvre is withdrawn through beyond alone; the rook fields keep their
    // values.
    if (probe.corner1 == kNoSquare && probe.corner2 == kNoSquare)
        probe.beyond = kNoSquare;
}

bool CanSomeBlackPawnCapture(const TChessboard& node)
{
    if (node.blackPawnCount == 0)
        return false;
    // Starting on the second rank keeps rank - 1 on the board for the capture squares.
    for (int s = 8; s < 64; ++s) {
        if (!IsBlackPawnCode(node.squares[s]))
            continue;
        const int file = FileOf(s), rank = RankOf(s);
        for (const int f : {file - 1, file + 1}) {
            if (f < 0 || f > 7)
                continue;
            const Square target = MakeSquare(f, rank - 1);
            // The pin is judged for this target, so a capture along the pin line can still count.
            // The target must be occupied, which leaves out en passant. A pawn on 28 looks at 19
            // and 21.
            if (IsWhitePiece(node.squares[target]) && !IsBlackMovePinned(node, static_cast<Square>(s), target))
                return true;
        }
    }
    return false;
}

bool CanPawnMoveReleaseBlackFigure(const TChessboard& node)
{
    const TThreadAnalysisData* data = node.analysisData;
    if (!data || data->m_ucTrackedFigureCount == 0 || node.blackPawnCount == 0)
        return false;
    // The list count goes on counting past the stored squares.
    const int listed = std::min<int>(data->m_ucListedFigureCount, kListedFigureCapacity);
    for (int i = 0; i < listed; ++i) {
        const Square g = data->m_aucListedFigureSquares[i];
        if (g >= 64)
            continue;
        // The list comes from the thread's data, so the square is read again on this node and
        // skipped if no black officer stands there now.
        const PieceCode figure = node.squares[g];
        if (figure != BLACK_BISHOP && figure != BLACK_ROOK && figure != BLACK_QUEEN && figure != BLACK_KNIGHT)
            continue;
        for (int s = 0; s < 64; ++s) {
            if (!IsBlackPawnCode(node.squares[s]) || !CanBlackPawnMove(node, static_cast<Square>(s)))
                continue;
            const int df = std::abs(FileOf(s) - FileOf(g)), dr = std::abs(RankOf(s) - RankOf(g));
            // The pawn's move is not made; its distance from the figure decides. For a knight on
            // 27 and a pawn on 37 the distances are 2 and 1, product 2, which fits.
            const bool frees = figure == BLACK_KNIGHT ? df * dr == 2
                : figure == BLACK_BISHOP              ? df == 1 && dr == 1
                : figure == BLACK_ROOK                ? df + dr == 1
                                                      : std::max(df, dr) == 1;
            if (frees)
                return true;
        }
    }
    return false;
}
