#pragma once
// White mobility counts for the heuristic set-up: how many White pieces have a useful move,
// and how far one White move can cut Black's mobility.
//
// A useful move is made in the next-ply slot and gives the black king no flight it lacked,
// loses no material, and (for a pawn) leaves the pawn safe. With Black to move, Black passes
// first; Black in check cannot pass and the counts answer 0. The node is unchanged; the slots
// below it are overwritten. Listed squares are appended to the caller's list without repeats.

#include <cstdint>

#include "board/chessboard.h"
#include "board/moves.h"

enum class UsefulMoveCount : uint8_t {
    AllPieces,        // pawns too, with the blocked-figure and blocked-pawn rules
    Officers,         // no pawns; with White in check, judged after White's first king move
    OfficersNoCheck,  // no pawns, no check branch
};

template <UsefulMoveCount Kind>
uint8_t CountWhitePiecesUsefully(TChessboard& node, TSquareList64* list);

inline uint8_t CountWhitePiecesWithUsefulMove(TChessboard& node, TSquareList64* list = nullptr)
{
    return CountWhitePiecesUsefully<UsefulMoveCount::AllPieces>(node, list);
}
inline uint8_t CountWhiteOfficersWithUsefulMove(TChessboard& node, TSquareList64* list = nullptr)
{
    return CountWhitePiecesUsefully<UsefulMoveCount::Officers>(node, list);
}
inline uint8_t CountWhiteOfficersWithUsefulMoveNoCheck(TChessboard& node, TSquareList64* list = nullptr)
{
    return CountWhitePiecesUsefully<UsefulMoveCount::OfficersNoCheck>(node, list);
}

// White to move: the smallest number of mobile black pieces after a non-checking White move,
// at most the number of black officers plus 1. A move after which Black cannot move at all
// (stalemate) does not count as 0.
uint8_t MinBlackMobilityAfterWhiteMove(TChessboard& node);
