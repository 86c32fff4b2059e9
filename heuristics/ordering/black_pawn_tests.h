#pragma once
// The move ordering's board tests of Black's pawns: runaway, loose, undefended and blocked pawns.
//
// Every routine leaves the node as it found it: a piece lifted or moved for a test is put back
// on every path, and moves are played only on the thread's child slots.

#include <cstdint>

#include "board/chessboard.h"
#include "board/moves.h"

// The distance key FindNearestLooseBlackPawn answers when no black pawn is loose.
constexpr uint8_t kNoLoosePawnKey = 127;

// A black pawn on the lower half that may run to promotion, 255 when one surely runs or none is
// found. A black pawn with the white queen directly below it answers 255 at once.
uint8_t FindRunawayBlackPawn(const TChessboard& node);
// Every square below the square on its file is empty and not attacked by White (true on the
// first rank).
bool IsFileBelowOpenAndUnguarded(const TChessboard& node, Square square);
// Sorts the black pawns that no black piece defends: into `obstructed` when something stops
// their file below them, into `clear` when it is open to the first rank. The lists are only
// added to.
void ClassifyUndefendedBlackPawns(const TChessboard& node, TSquareList& obstructed, TSquareList& clear);
// The squares above the black pawn up to the seventh rank hold black pawns, and one of them is
// guarded by a black officer.
bool IsBlackPawnChainAboveGuarded(const TChessboard& node, Square square);
// The lowest black pawn not on `file` stands below the fourth rank and a black officer can take
// on a first-rank square beside a black pawn of the third rank.
bool HasBlackPieceOnFirstRankBesidePawns(const TChessboard& node, int file);
// The smallest distance key from the white king to a black pawn that neither a black pawn (able
// to take back) nor the black king protects; each such pawn is added to `list`. With
// `blackKingKey`, the black king's distance key to the nearest one is written there. 127 when none.
uint8_t FindNearestLooseBlackPawn(const TChessboard& node, TSquareList64& list, uint8_t* blackKingKey = nullptr);
// Some black pawn can push onto a square White does not hold (or Black holds as well), or take a
// white piece, its pins allowing.
bool HasBlackPawnMove(TChessboard& node);
// The first black pawn of the lower half that can push, with the white men below its square
// mobile, or take an unguarded white pawn with the men below it mobile; 255 when none.
uint8_t FindBlackPawnMoveBelowRegion(TChessboard& node);
// A black pawn on the file stands on an occupied square with no white piece on its capture
// squares.
bool IsBlackPawnBlockedOnFile(const TChessboard& node, int file);
// The rank of the first pawn of either colour below (file, rank), 0 when none; `passedPiece` is
// set to 1 when a piece other than a pawn stands on the way.
uint8_t FindPawnBelowOnFile(const TChessboard& node, int file, int rank, uint8_t& passedPiece);
// The black king sits in a cage of pawns in front of the white king.
bool IsBlackKingInPawnCage(const TChessboard& node);
