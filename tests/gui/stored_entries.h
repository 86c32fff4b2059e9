#pragma once
// Test helper: collection entries of every kind the window puts back on their stored state (a
// direct mate, one with a main variant, a game with moves, a selfmate, a mate with an answer and a
// main variant), and the line a problem shows.

#include <string>
#include <vector>

#include "board/move_text.h"
#include "problems/chess_problem.h"

namespace stored_entries {

constexpr const char* kInitialPosition = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR";
constexpr const char* kGameMoves = "e2-e4 d7-d5 e4:d5 Qd8:d5";
// The game's line, as LineOf gives it.
inline const std::vector<std::string> kGameLine = {"e2-e4", "d7-d5", "e4:d5", "Qd8:d5"};

// A game with the four moves above.
inline std::string GameEntry(int number)
{
    return std::to_string(number) + " \n{\n\tDescription: game " + std::to_string(number) +
        "\n\tFEN: " + kInitialPosition + "\n   Moves: " + kGameMoves + "\n}\n";
}

// A direct mate in `moves`.
inline std::string MateEntry(int number, const char* fen, int moves = 2)
{
    return std::to_string(number) + " #" + std::to_string(moves) + "\n{\n\tDescription: problem " +
        std::to_string(number) + "\n\tFEN: " + fen + "\n}\n";
}

// A selfmate in two.
inline std::string SelfmateEntry(int number)
{
    return std::to_string(number) + " s#2\n{\n\tDescription: a selfmate\n\tFEN: 8/8/8/8/8/8/5Q2/1k2K2R\n}\n";
}

// A mate in two with its answer and its main variant.
inline std::string AnsweredEntry(int number)
{
    return std::to_string(number) +
        " #2\n//!VARIANTS\n//!{Main variant} Ra1-a8\n//!ENDVARIANTS\n{\n\tDescription: answered\n"
        "\tFEN: 6k1/5ppp/8/8/8/8/8/R5K1\n\tAnswer: Ra1-a8\n}\n";
}

// A mate in three with a main variant of two half-moves and no answer.
inline std::string MainVariantEntry(int number)
{
    return std::to_string(number) +
        " #3\n//!VARIANTS\n//!{Main variant} Ra1-a6 b7:a6\n//!ENDVARIANTS\n{\n\tDescription: main variant\n"
        "\tFEN: 6k1/1p3ppp/8/8/8/8/8/R5K1\n}\n";
}

// The moves from the problem's start board to its current board, as move texts.
inline std::vector<std::string> LineOf(const TChessProblem& problem)
{
    std::vector<std::string> moves;
    for (const TChessboard* n = problem.m_pCurrentBoard; n && n != problem.m_pStartBoard; n = n->parent)
        moves.insert(moves.begin(), LastMoveText(*n));
    return moves;
}

}  // namespace stored_entries
