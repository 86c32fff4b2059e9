#pragma once
// Position tests and move collectors that the quicker-mate search and its forcing-move
// extensions use.

#include <cstdint>

#include "board/blocked_black_officers.h"
#include "board/chessboard.h"
#include "heuristics/position/boxed_in_white_figures.h"

// The parent's move and this node's move match one of the problem's target-position records.
bool IsMovePairInProblemRecords(const TChessboard& node);

// Appends at `out` the legal queen promotions of the White pawn on `square` (seventh rank);
// returns their number (0 to 3).
uint8_t AddWhitePawnQueenPromotions(TChessboard& node, TMove* out, Square square);
// White to move: fills `out` (room for kMaxMoves) with White's legal moves that check, threaten
// mate or squeeze Black (the Checks collector of search/probes/threat_moves.h); returns the count.
uint8_t CollectForcingWhiteCandidates(TChessboard& node, TMove* out);
// Appends White's legal captures on `square` (255: none) after which a mate in two is
// threatened; a capture by a piece other than the king or a pawn only where Black cannot take
// back. With White in check only the checker's square is taken. A pawn promotes to a queen.
// Moves held already are skipped; the list stops at kMaxMoves. Returns the new count.
uint8_t AddWhiteCapturesOnSquare(TChessboard& node, Square square, uint8_t count, TMove* list);

// The answer for a square that shares no band (its file or rank, or one beside) with the Black king.
constexpr uint8_t kNoLineToBlackKing = 255;
// 0 within two king steps of the Black king, else the obstruction weight of the straight line
// along the band from two steps off the king towards the square, the square itself left out:
// 8 for a defended Black piece or a blocked White pawn, 1 for any other piece.
uint8_t LineObstructionToBlackKing(const TChessboard& node, int file, int rank);
// Black to move and not in check: after a Black pass White mates within seven half-moves.
bool ThreatensMateInThreeAfterPass(TChessboard& node);
