/*
 * Sets up the start position and answers whole-board questions from the squares and the derived
 * fields stored beside them. CheckKind merely reads the stored check codes, so these must be
 * current before it is asked; UpdateCheckSquares renews them. PinnedBlackPieceSquare walks the
 * squares itself, while FindGeneratedMove runs the generator for one man and compares the results.
 * Only the set-up and the check update write to the board.
 */
#include "board/position_state.h"

#include <cstdlib>

#include "board/attackers.h"
#include "board/movegen.h"

namespace {

// Indexed by file, a to h. Both tables have the king at index 4, and the king files written in
// SetUpInitialPosition must agree with that.
constexpr PieceCode kWhiteFirstRank[8] = {WHITE_ROOK, WHITE_KNIGHT, WHITE_BISHOP, WHITE_QUEEN, WHITE_KING, WHITE_BISHOP,
    WHITE_KNIGHT, WHITE_ROOK};
constexpr PieceCode kBlackFirstRank[8] = {BLACK_ROOK, BLACK_KNIGHT, BLACK_BISHOP, BLACK_QUEEN, BLACK_KING, BLACK_BISHOP,
    BLACK_KNIGHT, BLACK_ROOK};

// Distance class of a rank or file index from the nearer edge.
constexpr uint8_t kEdgeClass[8] = {0, 1, 2, 3, 3, 2, 1, 0};

// Room for the moves of one man: a queen's 27 with some to spare.
constexpr int kMaxMovesOfOneMan = 32;

// The most pieces of one kind a board can hold.
constexpr uint8_t kMostOfOneKind = 64;

}  // namespace

void SetUpInitialPosition(TChessboard& board)
{
    for (int file = 0; file < 8; ++file) {
        board.squares[MakeSquare(file, 0)] = kWhiteFirstRank[file];
        board.squares[MakeSquare(file, 1)] = WHITE_PAWN;
        board.squares[MakeSquare(file, 6)] = BLACK_PAWN;
        board.squares[MakeSquare(file, 7)] = kBlackFirstRank[file];
    }
    board.whiteKingFile = 4;
    board.whiteKingRank = 0;
    board.blackKingFile = 4;
    board.blackKingRank = 7;
    board.whiteKingCheck = kNoCheck;
    board.blackKingCheck = kNoCheck;
}

bool UpdateCheckSquares(TChessboard& board)
{
    // Both codes are stored before the test, so they are fresh even when the answer is false; the
    // edge class then keeps its old value.
    board.whiteKingCheck = FindBlackAttackers(board, board.whiteKingFile, board.whiteKingRank);
    board.blackKingCheck = FindWhiteAttackers(board, board.blackKingFile, board.blackKingRank);
    if (IsCheckCode(board.whiteKingCheck) && IsCheckCode(board.blackKingCheck))
        return false;
    // The smaller class decides: a king on g8 has file class 1 and rank class 0, giving 0; one on
    // d6 has 3 and 2, giving 2. The & 7 keeps the index inside the table.
    const uint8_t rankClass = kEdgeClass[board.blackKingRank & 7];
    const uint8_t fileClass = kEdgeClass[board.blackKingFile & 7];
    const uint32_t edge = rankClass < fileClass ? rankClass : fileClass;
    board.stateFlags = (board.stateFlags & ~SF_BLACKKINGEDGEDISTANCE) | (edge << SF_BLACKKINGEDGEDISTANCE_SHIFT);
    return true;
}

uint8_t CheckKind(const TChessboard& board)
{
    const uint8_t code = board.IsWhiteToMove() ? board.whiteKingCheck : board.blackKingCheck;
    if (!IsCheckCode(code))
        return kNotInCheck;
    return code == kDoubleCheck ? kInDoubleCheck : kInCheck;
}

Square PinnedBlackPieceSquare(const TChessboard& board, Square square)
{
    const int kf = board.blackKingFile, kr = board.blackKingRank;
    // The answer 0 is also the index of a1, but no pin is lost by that: a corner cannot lie
    // between two squares of a line.
    if (square >= 64 || !IsOnBoard(kf, kr))
        return 0;
    const int sf = FileOf(square), sr = RankOf(square);
    const int df = kf - sf, dr = kr - sr;
    const PieceCode pinner = board.squares[square];
    // Straight needs exactly one difference to be zero, diagonal needs both equal in size and not
    // zero. The king's own square gives neither and ends with 0.
    const bool straight = (df == 0) != (dr == 0);
    const bool diagonal = df != 0 && std::abs(df) == std::abs(dr);
    if (straight ? !IsWhiteOrthogonalPiece(pinner) : (!diagonal || !IsWhiteDiagonalPiece(pinner)))
        return 0;
    const int stepFile = Sign(df), stepRank = Sign(dr);
    int f = sf + stepFile, r = sr + stepRank;
    // On a common line the walk must arrive at the king, so it needs no edge test. A bishop on b5
    // against a king on e8 passes empty c6 and stops at a knight on d7; the second walk meets the
    // king at once, and d7 is returned.
    while ((f != kf || r != kr) && board.squares[MakeSquare(f, r)] == 0) {
        f += stepFile;
        r += stepRank;
    }
    if (f == kf && r == kr)
        return 0;  // nothing stands between
    const Square pinned = MakeSquare(f, r);
    const PieceCode code = board.squares[pinned];
    if (!IsBlackPiece(code) || (straight ? IsBlackOrthogonalPiece(code) : IsBlackDiagonalPiece(code)))
        return 0;
    // A second piece before the king would shield it, and the first one would be free to move.
    for (f += stepFile, r += stepRank; f != kf || r != kr; f += stepFile, r += stepRank)
        if (board.squares[MakeSquare(f, r)] != 0)
            return 0;
    return pinned;
}

bool IsGeneratedMove(const TChessboard& board, const TMove& move)
{
    // Searches with a copy, because a match overwrites the argument.
    TMove generated = move;
    return FindGeneratedMove(board, generated);
}

bool FindGeneratedMove(const TChessboard& board, TMove& move)
{
    if (move.from >= 64 || move.to >= 64)
        return false;
    const bool white = board.IsWhiteToMove();
    const PieceCode mover = board.squares[move.from];
    if (!(white ? IsWhitePiece(mover) : IsBlackPiece(mover)))
        return false;
    TMove moves[kMaxMovesOfOneMan];
    const uint8_t n =
        white ? GenerateWhitePieceMoves(board, move.from, moves) : GenerateBlackPieceMoves(board, move.from, moves);
    for (uint8_t i = 0; i < n; ++i) {
        if (moves[i].Equals(move)) {
            // The comparison leaves the flags out, so the whole generated move is copied to supply
            // them. Without a match the caller's move stays as it was.
            move = moves[i];
            return true;
        }
    }
    return false;
}

bool IsSane(const TChessboard& board)
{
    const uint8_t counts[8] = {board.whiteQueenCount, board.blackQueenCount, board.whiteRookCount, board.blackRookCount,
        board.whiteBishopCount, board.blackBishopCount, board.whiteKnightCount, board.blackKnightCount};
    // The counts are unsigned bytes: one lowered below zero wraps to 255 and fails here too.
    for (const uint8_t count : counts)
        if (count > kMostOfOneKind)
            return false;
    if (board.whiteKingFile >= 8 || board.whiteKingRank >= 8 || board.blackKingFile >= 8 || board.blackKingRank >= 8)
        return false;
    for (const uint8_t check : {board.whiteKingCheck, board.blackKingCheck})
        if (check != kNoCheck && check > kDoubleCheck)
            return false;
    return board.officerSquaresKept <= 1;
}
