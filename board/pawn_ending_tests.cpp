/*
 * Judges pawn structures and simple endings by geometry alone, without searching moves. Files and
 * ranks count from 0, so rank 7 is the last. The two draw recognisers work by elimination: each
 * early return narrows what the following lines may assume, so the tests cannot be reordered
 * freely. The other functions are plain board scans that stop once the answer is known.
 */
#include "board/pawn_ending_tests.h"

#include <cstdlib>

bool IsLonePawnEndingDrawnForBlack(const TChessboard& board)
{
    const Square pawn = FirstSquareOf(board, WHITE_PAWN);
    if (pawn == kNoSquare)
        return false;
    const int pf = FileOf(pawn), pr = RankOf(pawn);
    const int kf = board.blackKingFile, kr = board.blackKingRank;
    const int wf = board.whiteKingFile, wr = board.whiteKingRank;
    if (pf == 0 || pf == 7)
        return std::abs(kf - pf) <= 1 && kr > pr;
    if (pr <= 1)
        return false;
    // The king straight in front holds, unless it stands on the last rank.
    if (kf == pf && (kr == pr + 1 || kr == pr + 2) && kr != 7)
        return true;
    if (pr >= 5)
        return false;
    if (KingDistance(board.BlackKingSquare(), MakeSquare(pf, pr + 1)) != 1)
        return false;
    if (wr == pr + 2 && std::abs(wf - pf) <= 1)
        return false;
    // The black king now stands on a file next to the pawn, so t is the file on the pawn's other
    // side, where the white king would support it.
    const int t = kf == pf - 1 ? pf + 1 : pf - 1;
    if (std::abs(wf - t) > 1)
        return true;
    // With the pawn on e4 and the black king on d5, t is the f-file and m is 4: a white king on f4
    // is close enough to give false, one on f1 is too far away and gives true.
    const int m = kr == pr ? pr : pr + 1;
    if (std::abs(wr - m) <= 1)
        return false;
    return std::abs(wr - (pr + 2)) > 1;
}

bool IsRookPawnWithWrongBishopDrawn(const TChessboard& board)
{
    const Square pawn = FirstSquareOf(board, WHITE_PAWN);
    if (pawn == kNoSquare)
        return false;
    const int pf = FileOf(pawn), pr = RankOf(pawn);
    if (pf != 0 && pf != 7)
        return false;
    const int kf = board.blackKingFile, kr = board.blackKingRank;
    if (std::abs(kf - pf) > 1 || kr <= pr)
        return false;
    // The first kept bishop square; without kept squares the board is read.
    const Square bishop = board.officerSquaresKept ? board.whiteBishopSquares[0] : FirstSquareOf(board, WHITE_BISHOP);
    // The corner's colour is (pf + 7) & 1, the same parity as pf - 1, so a zero result means the
    // bishop shares it. For the a-file, a bishop on b1 matches a8 and one on c1 does not.
    if (bishop == kNoSquare || ((SquareColour(bishop) ^ (pf - 1)) & 1) == 0)
        return false;  // the bishop controls the promotion corner
    const Square king = board.BlackKingSquare();
    if (KingDistance(king, MakeSquare(pf, 7)) <= 1)
        return true;
    const Square c = MakeSquare(pf == 0 ? 1 : 6, 6);
    // Black must be nearer to b7 or g7 by at least two king steps: distances 1 against 3 pass, 1
    // against 2 do not.
    return KingDistance(king, c) < KingDistance(board.WhiteKingSquare(), c) - 1;
}

bool AreWhiteBishopsOnBothColours(const TChessboard& board)
{
    if (board.whiteBishopCount < 2)
        return true;
    int first = -1;
    for (int s = 0; s < 64; ++s) {
        if (board.squares[s] != WHITE_BISHOP)
            continue;
        // The second bishop found decides, so a third is not looked at.
        if (first < 0)
            first = SquareColour(static_cast<Square>(s));
        else
            return SquareColour(static_cast<Square>(s)) != first;
    }
    return true;
}

bool HasBlackPawnOnFile(const TChessboard& board, int file)
{
    if (board.blackPawnCount == 0)
        return false;
    for (int r = 1; r <= 6; ++r)
        if (board.squares[MakeSquare(file, r)] == BLACK_PAWN)
            return true;
    return false;
}

bool CanWhitePawnCapture(const TChessboard& board)
{
    // Stopping before the last rank keeps s + 7 and s + 9 on the board. The file tests prevent
    // wrapping: from a2 (8), s + 7 would be h2 (15).
    for (int s = 0; s < 56; ++s) {
        if (board.squares[s] != WHITE_PAWN)
            continue;
        const int f = FileOf(static_cast<Square>(s));
        if (f > 0 && IsBlackPiece(board.squares[s + 7]))
            return true;
        if (f < 7 && IsBlackPiece(board.squares[s + 9]))
            return true;
    }
    return false;
}

bool AreWhitePawnsOnOneRookFile(const TChessboard& board)
{
    int file = -1;
    for (int s = 0; s < 64; ++s) {
        if (board.squares[s] != WHITE_PAWN)
            continue;
        const int f = FileOf(static_cast<Square>(s));
        // The first pawn fixes the file and the rest must match it, so pawns on both the a- and
        // h-file give false.
        if (file < 0) {
            if (f != 0 && f != 7)
                return false;
            file = f;
        } else if (f != file) {
            return false;
        }
    }
    return true;
}
