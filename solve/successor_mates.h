#pragma once
// The value of a position with White to move recomputed from the precalculated values of the
// positions two half-moves later: White's shortest forced mate, in half-moves, when every Black
// reply leads into known data. The verification of precalculated data runs it for every index
// of a type, on the calling worker's node slots.
//
// A reply into a type without data, or into an unknown stored value, is settled by the material
// when MaterialMateVerdict can; otherwise the data set is incomplete, and the position's
// placement goes to the clipboard, a box shows it and the same text is thrown.

#include <cstdint>
#include <string>

struct TChessboard;
struct TMove;
class TGlobalRegister;
class TGlobalRegisterManager;

// White's shortest mate in half-moves (1, 3, 5, ...), 0 when no White move mates. `reg` is the
// register of the board's type. Castling of either side is not tried: the data stand for
// positions without castling. Throws std::runtime_error when data are missing.
uint16_t MateLengthFromSuccessors(TChessboard& board, TGlobalRegister& reg, TGlobalRegisterManager& manager);
uint16_t MateLengthFromSuccessors(TChessboard& board, TGlobalRegister& reg);

// The same over White's en-passant captures only: the stored value of a position right after a
// Black double step does not see them.
uint16_t EnPassantMateLength(TChessboard& board, TGlobalRegister& reg, TGlobalRegisterManager& manager);
uint16_t EnPassantMateLength(TChessboard& board, TGlobalRegister& reg);

// The half-moves to mate after one White move (1: it mates), 0 when it does not mate; the
// generator asks it for the moves that leave the board's type. Castling is not looked at.
uint16_t ExitMoveMateLength(TChessboard& board, TMove move, TGlobalRegister& reg, TGlobalRegisterManager& manager);

// A position with White to move that has no usable stored value: 0 when the material leaves
// White no mate, else 1 or 3 by the mate-in-one test. Throws when the material leaves it open.
uint16_t MateLengthWithoutData(TChessboard& position);

// The text of the missing-data error for a placement.
std::string MissingRegisterText(const char* placement);
