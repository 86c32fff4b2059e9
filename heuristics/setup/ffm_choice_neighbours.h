#pragma once
// Position tests of other subsystems that the relaxation's tests and the FindForcedMate choice
// call before those subsystems build them. Each lives in namespace stand_in under its real name,
// so that the real routine can land beside it without a clash; the callers then drop the
// `stand_in::` qualifier and the routine leaves this file.

#include <cstdint>

#include "board/chessboard.h"
#include "board/moves.h"

namespace stand_in {

// stand-in: #66 appends the black pieces other than the king that reach a square next to the
// black king; nothing is appended. Answers the list's count.
uint8_t CollectBlackPiecesReachingKingBox(const TChessboard& node, TSquareList& list);
// stand-in: #72 appends the white rooks, bishops and knights pinned against the white king;
// nothing is appended.
void ListPinnedWhiteFigures(const TChessboard& node, TSquareList& list);
// stand-in: #75 the total value of the listed blocked figures next to the square that attack it;
// none is found (0).
int8_t SumBlockedFiguresAttackingSquare(const TChessboard& node, Square square);
// stand-in: #75 free directions of the black rook or queen on `square`. This body counts the
// neighbours along the piece's lines that are on the board, hold no black piece and that White
// does not attack with the piece lifted; the real count also looks past them.
uint8_t CountFreeBlackRookDirections(TChessboard& node, Square square);
uint8_t CountFreeBlackQueenDirections(TChessboard& node, Square square);
// stand-in: #75 white bishops, rooks and knights blocked by their own stuck pawns; none (0).
uint8_t CountWhiteFiguresBlockedByOwnPawns(const TChessboard& node);
// stand-in: #77 white men that take part in an attack on the squares next to the black king
// (with or without the pawns); none (0).
uint8_t CollectWhiteGuardsOfBlackKingZone(const TChessboard& node);
uint8_t CollectWhiteGuardsOfBlackKingZoneNoPawns(const TChessboard& node);
// stand-in: #77 white pieces other than pawns (the white king included) within one, respectively
// three, files and ranks of the black king. The bodies follow the routines' rule.
uint8_t CountWhitePiecesNextToBlackKing(const TChessboard& node);
uint8_t CountWhitePiecesWithinThreeOfBlackKing(const TChessboard& node);
// stand-in: #77 black pawns on the first two ranks. The body follows the routine's rule.
uint8_t CountBlackPawnsOnSecondRank(const TChessboard& node);
// stand-in: #77 White has a checking move to a square Black does not attack; none is found.
bool HasWhiteMoveToUnattackedSquare(TChessboard& node);
// stand-in: #77 2 when the square lies on the black king's rank or file next to it, 1 when the
// line from it reaches the ranks (files) next to the king, else 0. The body follows the
// routine's rule.
uint8_t DoesRookLineReachBlackKingZone(const TChessboard& node, Square square);
// stand-in: #71 Black has a check whose checker White cannot take; none is found.
bool HasBlackUnanswerableCheck(TChessboard& node);
// stand-in: #68 the white queen on `square` can go next to the black king, supported and safe;
// it is never found to.
bool CanQueenReachGuardedSquareNextToBlackKing(TChessboard& node, Square square);
// stand-in: #64 the white queen has a safe check; none is found.
bool HasWhiteQueenSafeCheck(TChessboard& node);

}  // namespace stand_in
