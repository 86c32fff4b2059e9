#pragma once
// Test helper: a line back to the thread's start position less the black pawn White took. From
// "Ka1 Rb5 kh8 pb2" White's rook takes on b2 and goes back, Black's king steps out and back; the
// capture is recorded in the thread's data as the search records it (or not, when asked). The
// moves are played by hand; the line's last node has `left` half-moves left (13 unless asked).

#include <memory>
#include <utility>
#include <vector>

#include "support/notation.h"
#include "support/test_position.h"

using TLineMoves = std::vector<std::pair<const char*, const char*>>;

// The node is the start position less the pawn.
inline const TLineMoves kBackToStart = {{"b5", "b2"}, {"h8", "g8"}, {"b2", "b5"}, {"g8", "h8"}};
// Its grandparent is.
inline const TLineMoves kGrandparentBackToStart = {{"b5", "b2"}, {"h8", "g8"}, {"b2", "b5"}, {"g8", "h8"}, {"b5", "b4"},
    {"h8", "g8"}};

// The line; its `last` is the node.
inline std::unique_ptr<TestPosition> StartLessPawnLine(const TLineMoves& moves, bool captureRecorded,
    uint16_t left = 13)
{
    const auto start = static_cast<uint16_t>(left + moves.size());
    auto p = std::make_unique<TestPosition>("Ka1 Rb5 kh8 pb2",
        PositionOptions{.halfMoves = start, .task = start, .markedLine = false, .problem = true});
    if (captureRecorded) {
        p->Node().colourMode = static_cast<uint8_t>(1 << CM_WHITECAPTURES_SHIFT);
        p->Data().m_aucCaptureSquares[1][0] = Sq("b2");
        p->Data().m_aucCaptureSquares[3][0] = BLACK_PAWN;
    }
    for (const auto& [from, to] : moves)
        p->PlayByHand(from, to, Derive::Reference);
    return p;
}
