#pragma once
// Test helper: builds a board from a list of "Ke1"-style placements without the set-up rules.

#include <initializer_list>
#include <string_view>

#include "board/chessboard.h"

// Pieces are written as a letter of PieceCodeOfLetter and a square, e.g. "Ke1", "qd8".
inline Square Sq(std::string_view name) { return MakeSquare(name[0] - 'a', name[1] - '1'); }

inline void PlacePieces(TChessboard& board, std::initializer_list<std::string_view> pieces)
{
    for (std::string_view p : pieces)
        PutPiece(board, Sq(p.substr(1)), PieceCodeOfLetter[static_cast<uint8_t>(p[0])]);
}
