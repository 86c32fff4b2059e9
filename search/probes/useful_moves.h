#pragma once
// Useful-move probes: can a piece really move, not merely legally but without simply losing
// the piece or walking into a mate in one? Every move is tried on a copy in the thread's node
// slot for the next half-move; the board handed in is never written.

#include <cstdint>

#include "board/chessboard.h"
#include "board/moves.h"

// The tests a black piece's made move must pass to count (bits of the template parameter of
// HasBlackPieceMoveWith). A move that refutes the white line at once always counts.
enum BlackMoveTest : unsigned {
    kTestPieceWon = 1,         // CanLastMovedPieceBeWon must be false
    kTestQueenDiagonal = 2,    // IsBlackQueenAttackedOnLastMoveDiagonal must be false
    kTestEnPrise = 4,          // IsLastMovedPieceEnPrise must be false
    kTestMateInOne = 8,        // IsMateInOne must be false
    kPawnSkipsMaterial = 16,   // a pawn skips the piece-won and en-prise tests
    kPawnPushRule = 32,        // a pawn's push must also be safe from White's pawns or defended
    kConfinableOverrule = 64,  // the material tests yield when no safe white move confines the king
};

// The tests of the white move ordering's safe move: pawns are not judged by the material tests.
constexpr unsigned kSafeMoveTests =
    kTestPieceWon | kTestQueenDiagonal | kTestEnPrise | kTestMateInOne | kPawnSkipsMaterial;

// The black piece on `square` (Black to move) has a move passing the tests. With `capturesOnly`
// moves onto empty squares are skipped, except a black pawn's en-passant capture.
template <unsigned Tests>
bool HasBlackPieceMoveWith(TChessboard& board, Square square, bool capturesOnly);

inline bool HasBlackPieceUsefulMove(TChessboard& board, Square square, bool capturesOnly)
{
    return HasBlackPieceMoveWith<kTestPieceWon | kTestQueenDiagonal | kTestEnPrise | kTestMateInOne>(board, square,
        capturesOnly);
}
inline bool HasBlackPieceUsefulMoveNoEnPriseTest(TChessboard& board, Square square, bool capturesOnly)
{
    return HasBlackPieceMoveWith<kTestPieceWon | kTestQueenDiagonal | kTestMateInOne>(board, square, capturesOnly);
}
// The sound-move test of Black's mobility: a move that refutes at once, or after which the piece
// cannot be won, no black queen on the move's diagonal is lost and White has no mate in one.
inline bool BlackPieceHasSoundMove(TChessboard& board, Square square, bool capturesOnly)
{
    return HasBlackPieceUsefulMoveNoEnPriseTest(board, square, capturesOnly);
}
inline bool HasBlackPieceUsefulMoveOrPush(TChessboard& board, Square square, bool capturesOnly)
{
    return HasBlackPieceMoveWith<kTestPieceWon | kTestQueenDiagonal | kTestEnPrise | kTestMateInOne |
        kPawnPushRule>(board, square, capturesOnly);
}
inline bool HasBlackPieceUsefulMoveOrPushNoEnPriseTest(TChessboard& board, Square square, bool capturesOnly)
{
    return HasBlackPieceMoveWith<kTestPieceWon | kTestQueenDiagonal | kTestMateInOne | kPawnPushRule>(board, square,
        capturesOnly);
}
inline bool HasBlackPieceUsefulMoveUnlessConfinable(TChessboard& board, Square square, bool capturesOnly)
{
    return HasBlackPieceMoveWith<kTestPieceWon | kTestQueenDiagonal | kTestEnPrise | kTestMateInOne | kPawnPushRule |
        kConfinableOverrule>(board, square, capturesOnly);
}
// The piece has a move after which White has no mate in one (Black to move).
inline bool BlackPieceAvoidsMateInOne(TChessboard& board, Square square, bool capturesOnly)
{
    return HasBlackPieceMoveWith<kTestMateInOne>(board, square, capturesOnly);
}

// The black piece on `square` passes HasBlackPieceMoveWith<Tests> in the position as it is with
// Black to move; with White to move and not in check, after a white pass; with White in check,
// after every legal check evasion (an evasion that takes the piece fails it; true without one).
template <unsigned Tests>
bool HasBlackPieceMoveAfterWhite(TChessboard& board, Square square);

// The black piece on `square` has a move after which White has no mate in one.
inline bool HasBlackPieceMoveAvoidingMateInOne(TChessboard& board, Square square)
{
    return HasBlackPieceMoveAfterWhite<kTestMateInOne>(board, square);
}

// Board after a black move (White to move): no legal white move takes the black king's freedom
// (no flight left, or no king move avoiding a mate in one) without putting white material at risk.
bool NoSafeWhiteMoveConfinesBlackKing(TChessboard& board);

// Black pieces (king included) with a useful move; with White to move after a white pass. After
// a pass made in check the checking piece counts untried, and the other pieces need only a legal
// move (pawns a capture).
uint8_t CountUsefullyMobileBlackPieces(TChessboard& board);

// White pieces other than pawns (king included) with a quiet useful move: legal, giving the
// black king no flight it lacked, losing no material. With Black to move after a black pass;
// Black in check cannot pass, and then the pieces with a legal move in the position as it stands
// are counted. Counted squares are added to `list` (when given) without duplicates.
uint8_t CountMobileWhiteOfficers(TChessboard& board, TSquareList64* list = nullptr);
