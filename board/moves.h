#pragma once
// Move containers, square lists, board-key order and the queen-line table.

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "board/move_orders.h"
#include "board/types.h"

struct TChessboard;

// A move list as every generator's caller allocates it.
struct TMoveList {
    TMove moves[kMaxMoves];
    uint8_t count = 0;
};

// Appends the move; with `distinctMoves` a move already held (Equals) is not added again.
void AddMoveIfAbsent(std::vector<TMove>& moves, bool distinctMoves, const TMove& move);

// A set of moves in the move key order (board/move_orders.h).
using TMoveSet = std::set<TMove, TMoveSetLess>;
std::pair<TMoveSet::iterator, bool> InsertMoveIntoSet(TMoveSet& set, const TMove& move);

// A fixed-capacity list of squares. Some producers add marks above the low six bits
// (square + 64, square + 128); consumers that need the square take entry & 0x3F.
// Add and Merge never write past the capacity: what does not fit is left out.
template <int Capacity>
struct TSquareListN {
    uint8_t squares[Capacity];
    uint8_t count = 0;

    static constexpr int kCapacity = Capacity;

    bool Contains(uint8_t square) const
    {
        for (int i = 0; i < count; ++i)
            if (squares[i] == square)
                return true;
        return false;
    }
    // Some entry, as it stands (marks included), is on a rank below `rank`.
    bool HasRankBelow(int rank) const
    {
        for (int i = 0; i < count; ++i)
            if (RankOf(squares[i]) < rank)
                return true;
        return false;
    }
    // The entry holding the square, appended when absent; null when absent and the list is full.
    uint8_t* Add(uint8_t square)
    {
        for (int i = 0; i < count; ++i)
            if (squares[i] == square)
                return &squares[i];
        if (count >= Capacity)
            return nullptr;
        squares[count] = square;
        return &squares[count++];
    }
    void Clear() { count = 0; }
    bool IsFull() const { return count >= Capacity; }
    // An empty list takes a copy of the other; otherwise the other's new squares are appended.
    void Merge(const TSquareListN& other)
    {
        if (count == 0) {
            *this = other;
            return;
        }
        for (int i = 0; i < other.count; ++i)
            if (!Contains(other.squares[i]))
                Add(other.squares[i]);
    }
    // Same count and every square of this list in the other; order ignored.
    bool SameSquares(const TSquareListN& other) const
    {
        if (count != other.count)
            return false;
        for (int i = 0; i < count; ++i)
            if (!other.Contains(squares[i]))
                return false;
        return true;
    }
};
using TSquareList = TSquareListN<23>;
using TSquareList64 = TSquareListN<64>;
static_assert(sizeof(TSquareList) == 24);
static_assert(sizeof(TSquareList64) == 65);

// Removes, in place and keeping order, every entry whose square holds no white rook.
void KeepWhiteRookSquares(const TChessboard& board, uint8_t* entries, uint8_t& count);
// The entry whose square holds the least valuable piece (first on ties); entries >= 64 are
// skipped; 255 when none is left.
uint8_t CheapestPieceSquare(const TChessboard& board, uint8_t count, const uint8_t* entries);
// Removes entry i of the blocked-figure list from the board and from the thread's two parallel
// lists, then lowers `count`, or the thread's count when none is given.
void RemoveBlockedFigure(TChessboard& board, uint8_t index, uint8_t* count = nullptr);

// Board keys: the 64 squares compared as eight little-endian 64-bit words, the first differing
// word deciding as a signed comparison.
bool BoardKeyLess(const uint8_t* a, const uint8_t* b);

template <typename Map, typename Key>
auto FindBoardKey(Map& map, const Key& key)
{
    return map.find(key);
}

// Queen-line table: for a king square k and a queen square q, the squares a queen on q reaches
// on an empty board from which it would stand on a line with k. 0xFFFF for equal or adjacent
// squares; bit 15 when q and k are aligned; bits 0-14 the offset of a count byte and the
// squares in QueenLineSquares, the first square of each direction carrying + 64.
constexpr uint16_t kQueenLineNone = 0xFFFF;
constexpr uint16_t kQueenLineAligned = 0x8000;
extern uint16_t QueenLineIndex[64][64];  // [king square][queen square]
extern const uint8_t* QueenLineSquares;
void BuildQueenLineTable();
