#pragma once
// Search-time position tests that the candidate evaluation of White's moves asks about the
// position before a candidate, after it, or after a Black reply.

#include <cstdint>

#include "board/chessboard.h"
#include "heuristics/position/blocked_black_figures.h"
#include "problems/chess_problem.h"

struct TCandidateAnalysis;

// stand-in: #72 marks the record's material-loss and second risk flags of a move that is not a
// pawn move; nothing is marked.
void AssessCandidateMoveRisk(TChessboard& before, TCandidateAnalysis& record, const TMove& move, TChessboard& after);
// stand-in: #72 the value (9 or 5) of a lone white queen or rook that Black wins at once; none (0).
uint8_t FindEnPriseLoneWhiteHeavyPiece(TChessboard& node);
// stand-in: #72 the value White keeps hanging after the black king steps to `square`; 0.
uint8_t HangingValueAfterBlackKingStep(TChessboard& node, Square square);
// stand-in: #72 a listed blocked figure attacks `square`; none does.
bool DoesBlockedFigureAttackSquare(const TChessboard& node, Square square);
// stand-in: #72 the black pawn on `square` can never reach the first rank; it always can.
bool IsBlackPawnStuck(TChessboard& node, Square square, uint8_t checkFlag);
// stand-in: #72 White's last move let a blocked black pawn go; it never did.
bool HasLastWhiteMoveUnblockedBlackPawn(TChessboard& node);
// stand-in: #72 the black figure just moved has left the edge; it never has.
bool DidBlackFigureLeaveEdge(TChessboard& node);
// stand-in: #73 appends the positions in which Black has a single defence; none is appended.
void CollectSingleDefencePositions(TChessboard& node, std::vector<TBoardSquares>& positions, uint8_t mateInOneOnly);
// The black figure on `square` is blocked by its neighbours (IsBlackBishopBlocked and its kin),
// with `deep` forgiving open neighbours when the figure is hemmed in; false for other pieces.
bool IsBlackFigureBlocked(TChessboard& node, Square square, uint8_t kingCounts, uint8_t deep);
// stand-in: #82 white rooks and queens bearing on the lines around the black king; none (0).
uint8_t CountHeavyPiecesOnBlackKingLines(const TChessboard& node);
// stand-in: #72 the node's set holds a king-band heuristic (SH_DONTLETKINGOUTOFBAND or its
// _TWO form, with `surrounded` also SH_ASSERTBLACKKINGSURROUNDED).
bool HasKingBandHeuristic(const TChessboard& node, bool surrounded);
// stand-in: #72 keeps only the blocked figure on `square` in the node's and the thread's lists;
// the lists are left as they are.
void RestrictBlockedFiguresToSquare(TChessboard& node, uint8_t square);
