#pragma once
// Per-move tests of a white check that decides the game: each makes the move with MakeWhiteMove
// in the thread's node slot for the next half-move and accepts it when it is legal, gives check
// and either mates or, with more than one half-move left, forces a mate in one after every reply.
//   mate only: the check must mate;
//   forcing:   every black reply allows a mate in one;
//   decisive:  the same, but only for a double check or a checker Black cannot capture.
// White must be to move. The slots below the node are overwritten; the node is unchanged.

#include <cstdint>

#include "board/chessboard.h"

enum class CheckAcceptance : uint8_t { MateOnly, Forcing, Decisive };

// The one body of the family; `move` is copied.
template <CheckAcceptance Acceptance>
bool IsCheckAccepted(TChessboard& board, TMove move);

// Black can take on the square: the king when it stands next to it and White does not guard it,
// or another black piece that may legally capture there.
bool CanBlackCaptureOn(const TChessboard& board, int file, int rank);

bool IsDecisiveCheck(TChessboard& board, int fromFile, int fromRank, int toFile, int toRank);
// As IsDecisiveCheck; on true the move is written to the thread's recorded move.
bool IsDecisiveCheckStoreMove(TChessboard& board, int fromFile, int fromRank, int toFile, int toRank);
bool IsDecisiveCheckByEnPassant(TChessboard& board, Square from, Square to);
bool IsDecisiveCheckByPromotion(TChessboard& board, Square from, Square to, uint8_t promotion);
// The white king castles from e1 to `to` (g1 or c1).
bool IsDecisiveCheckByCastling(TChessboard& board, Square to);

bool IsMatingMove(TChessboard& board, int fromFile, int fromRank, int toFile, int toRank);
bool IsCheckMatingOrForcing(TChessboard& board, Square from, Square to, uint8_t promotion);
bool IsCheckMatingOrForcingByEnPassant(TChessboard& board, Square from, Square to);
bool IsCheckMatingOrForcingByCastling(TChessboard& board, Square to);
