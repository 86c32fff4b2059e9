#pragma once
// Test helper: positions written as text ("Ke1 Bc4 ke8"), and root boards with their own
// analysis data whose children are made in the thread's node slots.

#include <sstream>
#include <string>

#include "board/make_move.h"
#include "support/random_positions.h"
#include "threads/thread_analysis_data.h"

// Places the pieces of a "Ke1 Bc4 ke8" text with PutPiece.
inline void PlacePieceText(TChessboard& board, const char* pieces)
{
    std::istringstream in(pieces);
    for (std::string p; in >> p;)
        PutPiece(board, Sq(p.substr(1)), PieceCodeOfLetter[static_cast<uint8_t>(p[0])]);
}

// A root with its own analysis data: the pieces placed with kept officer squares, `halfMoves`
// left of a task of that length, check codes and the black king's edge distance derived.
struct TextPosition {
    TOwnedChessboard root;

    explicit TextPosition(const char* pieces, uint16_t halfMoves = 9)
    {
        root->officerSquaresKept = 1;
        PlacePieceText(*root, pieces);
        root->halfMovesLeft = root->taskHalfMoves = halfMoves;
        DeriveState(*root);
    }
    TThreadAnalysisData& Data() { return *root->analysisData; }
    // The node slot for the move after `parent`, filled as the search fills it.
    TChessboard& Child(TChessboard& parent) { return NextNodeSlot(parent); }
};
