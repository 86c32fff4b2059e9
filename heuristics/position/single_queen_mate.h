#pragma once
// The single-queen-mate tests: positions in which the white queen alone gives the final mate,
// the black king hemmed in by its own men and by white pieces that do not move.

#include <cstdint>

#include "board/chessboard.h"
#include "board/moves.h"

struct TSingleQueenPattern;

// Sets SH_SINGLEQUEENMATE when the position fits variant 0 with mate squares (stored in the
// thread's target bytes) or variant 1; the thread's state byte gets the variant, or
// kSingleQueenMateUndecided when neither fits and the bit was not set before. Answers whether
// the bit is now set. The heuristics key is the caller's to recompute.
bool DetectSingleQueenMate(TChessboard& board);
// The position suits the single-queen mate in the given variant (0 or 1); the board is the
// same afterwards.
bool IsSingleQueenMatePosition(TChessboard& board, uint8_t variant);
// Every black man but the king is immobile: a pawn with its square below taken and nothing to
// capture, an officer hemmed in by its own men (the king not counting). `work` is the queen
// test's working list.
bool AreAllBlackPiecesBlocked(TChessboard& board, TSquareList& work);
// As AreAllBlackPiecesBlocked, but a black pawn counts as blocked when its way down ends on a
// black man or the white king before it could promote.
bool AreAllBlackPiecesBlockedPawnsMayAdvance(TChessboard& board);
// Every white man other than the queen stands directly below a black pawn that a black man
// other than the king defends.
// White pawns count only while White has a queen; the white king always does.
bool AreWhitePiecesBlockedByBlackPawns(const TChessboard& board);
// Every black pawn has its square below taken and, above the second rank, no white pawn to
// capture; true without black pawns.
bool AreAllBlackPawnsBlocked(const TChessboard& board);
// With exactly one white bishop or knight, takes it off the board and answers its code, its
// square through `square`; 0 when nothing was lifted. A bishop on the black king's rank or file,
// or a knight on any of its lines, that masks a white line piece of that line stays. The count
// goes down; the kept officer squares are left alone. The caller puts it back with PutPiece.
PieceCode LiftLoneWhiteMinorPiece(TChessboard& board, Square& square);

// White has one queen, Black a rook, and the board equals the pattern except for black pawns,
// the white queen on one of the pattern's queen squares and black rooks on its rook squares.
bool MatchesSingleQueenMatePattern(const TChessboard& board, const TSingleQueenPattern& pattern);
// White to move: the queen move of the triangle manoeuvre wins: every legal reply keeps the
// pattern, or White mates within 13 half-moves after the first reply that leaves it. Uses the
// thread's node slots of the next two plies.
bool IsZugzwangTriangleQueenMoveWinning(TChessboard& node, const TMove& move);

// The single-queen mate's own search from a White-to-move node whose set holds
// SH_SINGLEQUEENMATE, toward the thread's current target square: 1 mate, 0 no mate, -1 doubtful.
// At the task's root the mating first moves go to the thread's m_vRootSolutions.
int8_t TrySingleQueenMate(TChessboard& node);
