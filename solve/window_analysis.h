#pragma once
// What the window asks about the position on its board: each move of the side to move grouped by
// what the precalculated data say of it, and the mating threats of White, each move with its
// text, grouped by the half-moves the mate takes. The routines run in the calling thread on the
// node slots of the board's analysis data.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "board/chessboard.h"

// The move that stands for "no move": from 0, to 0, flags 0, score 0.
constexpr TMove kEmptyMove = {0, 0, 0, 0};
inline bool IsEmptyMove(const TMove& move) { return move.from == 0 && move.to == 0 && move.flags == 0; }

// Same from, to and low five flag bits (the promotion kind).

// A move with its long text (LastMoveText of the position after it).
struct TMoveText {
    TMove move;
    std::string text;
};
// Moves with their texts; while m_bNoDuplicates is set a move already listed (same from, to and
// promotion) is not added again.
struct TMoveTextList {
    std::vector<TMoveText> m_vecMoves;
    uint8_t m_bNoDuplicates = 0;

    void Add(const TMoveText& entry);
};
// A presented defence: the move, its text and whether White's only mating answer to it is the
// reference move of the analysis (1) or not (0).
struct TMoveTextEntry {
    TMove move = kEmptyMove;
    std::string text;
    uint8_t flag = 0;

    TMoveTextEntry() = default;
    TMoveTextEntry(const TMoveText& entry, uint8_t flagByte) : move(entry.move), text(entry.text), flag(flagByte) {}
    // Exchanges move, text and flag with `other`; nothing when both are the same entry.
    void Swap(TMoveTextEntry& other);
};
// The first entry of [first, last) with the same from, to, promotion kind and flag as `entry`;
// `last` when none.
std::vector<TMoveTextEntry>::iterator FindMoveTextEntry(std::vector<TMoveTextEntry>::iterator first,
    std::vector<TMoveTextEntry>::iterator last, const TMoveTextEntry& entry);

// Moves with their texts ordered by from square, to square and promotion kind; a move present
// already is not inserted again.
struct TMoveTextLess {
    bool operator()(const TMoveText& a, const TMoveText& b) const
    {
        if (a.move.from != b.move.from)
            return a.move.from < b.move.from;
        if (a.move.to != b.move.to)
            return a.move.to < b.move.to;
        return a.move.Promotion() < b.move.Promotion();
    }
};
using TMoveTextSet = std::set<TMoveText, TMoveTextLess>;

// White's threatening moves by the half-moves of their mate (1, 3, 5 or 7).
using TThreatMap = std::map<uint16_t, TMoveTextList>;

// White to move: the short probe of the quick loss tests. With one half-move left a mate in one;
// with two or three ProbeTemporaryRegister; with more, ProbeTemporaryRegister on a copy cut to
// three half-moves that keeps the node's parent.
bool ProbeMateWithinThreeHalfMoves(TChessboard& node);

class TGlobalRegister;
// The precalculated value of the board's position: White's mate in half-moves, 0 no mate,
// 0xFFFF when unknown or when no register exists for the position's type.
uint16_t GlobalRegisterValue(const TChessboard& board);

// Keys of the outcome map, always from White's side: n (1 to 0x7FFE) White mates in n moves,
// -n Black mates in n, kOutcomeNoMate no mate either way (also stalemate), kOutcomeUnknown the
// data needed is missing.
constexpr int16_t kOutcomeNoMate = 0x7FFF;
constexpr int16_t kOutcomeUnknown = INT16_MIN;
using TOutcomeMap = std::map<int16_t, TMoveTextList>;
// Every move of the side to move by its outcome as the precalculated data and a few endgame
// rules know it. `reg` is the register of the board's position type (null: looked up). Answers
// 1 when every outcome came from full data, else 0 (also with fewer than two half-moves left).
uint8_t ClassifyMovesByGlobalRegister(TChessboard& board, TGlobalRegister* reg, TOutcomeMap& outcomes);

// White to move: White's mating moves of the shortest length up to `bound` half-moves (at most 7)
// go to `threats` under that length. Answers how many were found at that length; 0 when none.
uint16_t CollectShortestMates(TChessboard& board, uint16_t bound, TThreatMap& threats);
// Black to move: the same after a Black pass (the threat of the position). 0 when Black is in
// check or no half-move is left; the map is then untouched.
uint16_t ThreatensMateWithinPlies(TChessboard& node, uint16_t plies, TThreatMap& threats);
// White to move: the threat the White move creates (ThreatensMateWithinPlies with 7 after it).
// 0 with one half-move left, when the move is refused or when it mates at once.
uint16_t ThreatAfterWhiteMove(TChessboard& board, const TMove& move, TThreatMap& threats);
