#pragma once
// Black mobility and defence probes of the heuristic set-up: how many black pieces have a move
// that escapes a quick mate or keeps the moved piece, whether Black has exactly one safe reply,
// how White answers each move of one black piece, and whether White has a safe capture or a quiet
// move that forces matters. Each works on copies in the thread's node slots; the node is left as
// it was, apart from the thread's recorded move where a probe says so.
//
// The counting probes walk a1..h8. Given White to move they run after a white pass, made even
// when White is in check; after a pass out of check the checking piece counts untried and every
// other piece counts with one legal move.

#include <cstdint>

#include "board/chessboard.h"
#include "board/moves.h"

// Which black pieces a counting probe looks at.
enum class BlackPieceKinds : uint8_t { AllButPawns, Officers, All };
// What one move of a piece must do for the piece to count.
enum class BlackMoveOutcome : uint8_t {
    AvoidsMateInOne,    // refutes at once, or White has no mate in one after it
    Legal,              // is legal; nothing is made
    AvoidsMateInThree,  // refutes at once, or White has no mate in three after it
    KeepsPiece,         // White cannot win the moved piece after it
    Safe,               // no mate in one and the moved piece is kept
    PieceAvoidsMate,    // the piece passes BlackPieceAvoidsMateInOne, pawn pushes included
};
// The one walk behind the counting probes; the count stops at `StopAt` (0: never). With
// KeepsPiece and Safe a second spoiled piece ends the walk at once with the count reached.
// Counted squares are added to `list` when given.
template <BlackPieceKinds Kinds, BlackMoveOutcome Outcome, uint8_t StopAt>
uint8_t CountBlackPiecesWith(TChessboard& node, TSquareList* list);

inline uint8_t CountBlackPiecesAvoidingMateInOne(TChessboard& node)
{
    return CountBlackPiecesWith<BlackPieceKinds::AllButPawns, BlackMoveOutcome::AvoidsMateInOne, 0>(node, nullptr);
}
inline uint8_t CountBlackPiecesAvoidingMateInOneCapped(TChessboard& node)
{
    return CountBlackPiecesWith<BlackPieceKinds::AllButPawns, BlackMoveOutcome::AvoidsMateInOne, 2>(node, nullptr);
}
inline uint8_t CountMovableBlackOfficers(TChessboard& node)
{
    return CountBlackPiecesWith<BlackPieceKinds::Officers, BlackMoveOutcome::Legal, 2>(node, nullptr);
}
inline uint8_t ListBlackPiecesAvoidingMateInOne(TChessboard& node, TSquareList* list = nullptr)
{
    return CountBlackPiecesWith<BlackPieceKinds::All, BlackMoveOutcome::PieceAvoidsMate, 0>(node, list);
}
inline uint8_t CanBlackOfficerAvoidMateInThree(TChessboard& node)
{
    return CountBlackPiecesWith<BlackPieceKinds::Officers, BlackMoveOutcome::AvoidsMateInThree, 1>(node, nullptr);
}
inline uint8_t CanBlackOfficerMoveWithoutLoss(TChessboard& node)
{
    return CountBlackPiecesWith<BlackPieceKinds::Officers, BlackMoveOutcome::KeepsPiece, 1>(node, nullptr);
}
inline uint8_t CountBlackPiecesWithSafeMoves(TChessboard& node)
{
    return CountBlackPiecesWith<BlackPieceKinds::AllButPawns, BlackMoveOutcome::Safe, 3>(node, nullptr);
}

// Black to move: exactly one reply is safe (made, no short mate after it, the moved piece not en
// prise); it is written to `reply`. A reply that refutes at once answers false.
bool FindSingleSafeBlackReply(TChessboard& node, TMove& reply);

// How White answers every move of the black piece on `square`: false when some move escapes;
// true otherwise, with the white pieces that answer added to `listA` (or, when the piece cannot
// move, the white line piece pinning it), the mated targets to `listB` and `listC`, and `level`
// raised to the strongest answer needed (0 mate in one, 1 short mate, 2 capture forcing mate).
// White to move: after a white pass; White in check cannot pass, and the answer is false.
bool ClassifyBlackPieceMoves(TChessboard& node, Square square, TSquareList& listA, TSquareList& listB,
    TSquareList& listC, uint8_t& level);

// White (to move) has a safe capture after which every black reply allows a mate in three; the
// capture is written to the thread's recorded move.
bool FindSafeCaptureForcingMate(TChessboard& node);

// White (to move) has a move that leaves Black out of check without a king flight, lands on a
// square Black does not attack, and threatens mate in one.
bool HasQuietWhiteMateThreatTakingFlights(TChessboard& node);
