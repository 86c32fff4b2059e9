#pragma once
// Test helpers: move lists as short texts, and lines of play built by hand in a thread's node
// stack (for code that reads the parent chain before the make-move routines are at hand).

#include <string>
#include <vector>

#include "board/chessboard.h"
#include "support/board_builder.h"
#include "threads/thread_analysis_data.h"

inline std::string SquareName(Square s)
{
    return {static_cast<char>('a' + FileOf(s)), static_cast<char>('1' + RankOf(s))};
}

// "e7e8=12" style texts in list order; the number is the promotion kind.
inline std::vector<std::string> MoveTexts(const TMove* moves, int n)
{
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) {
        std::string t = SquareName(moves[i].from) + SquareName(moves[i].to);
        if (moves[i].Promotion())
            t += "=" + std::to_string(moves[i].Promotion());
        out.push_back(t);
    }
    return out;
}

// A root board with its own data; check codes are left at "none" unless a test sets them.
struct TestLine {
    TOwnedChessboard root;
    TChessboard* last;

    explicit TestLine(std::initializer_list<std::string_view> pieces, uint16_t halfMoves = 9)
    {
        root->officerSquaresKept = 1;
        PlacePieces(*root, pieces);
        root->halfMovesLeft = root->taskHalfMoves = halfMoves;
        last = root.get();
    }
    // Appends a plain move (no captures bookkeeping) to the line and returns the new node.
    TChessboard& Play(const char* from, const char* to)
    {
        TChessboard& child = root->analysisData->m_pNodeStack[last->halfMovesLeft];
        child = *last;
        child.parent = last;
        child.squares[Sq(to)] = child.squares[Sq(from)];
        child.squares[Sq(from)] = 0;
        child.lastMove = MakeMove(Sq(from), Sq(to));
        child.halfMovesLeft = static_cast<uint16_t>(last->halfMovesLeft - 1);
        last = &child;
        return child;
    }
};
