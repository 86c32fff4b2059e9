#pragma once
// The online tablebase's answer for one position and the score that orders its moves.

#include <cstdint>
#include <vector>

// One move of an answer with what the service says of the position it leads to. Eight bytes,
// stored in saved answers as they are.
struct TTablebaseMove {
    uint8_t from;
    uint8_t to;
    uint8_t promotion;  // piece kind: 0 none, 4 bishop, 8 rook, 12 queen, 16 knight
    uint8_t reserved;
    int8_t result;        // for the side to move after the move: 1 win, 0 draw, -1 loss, below -1 unknown
    uint8_t dtmBytes[2];  // i16 little-endian: half-moves to mate, -32768 unknown
    uint8_t dtz;          // 255 unknown

    int16_t Dtm() const { return static_cast<int16_t>(dtmBytes[0] | dtmBytes[1] << 8); }
    void SetDtm(int16_t dtm)
    {
        dtmBytes[0] = static_cast<uint8_t>(dtm);
        dtmBytes[1] = static_cast<uint8_t>(static_cast<uint16_t>(dtm) >> 8);
    }
};
static_assert(sizeof(TTablebaseMove) == 8);

constexpr int16_t kTablebaseUnknownDtm = -32768;
constexpr int8_t kTablebaseUnknownResult = -2;
constexpr uint8_t kTablebaseUnknownDtz = 255;
// The most moves one answer may carry; more make the answer unreadable.
constexpr int kMaxTablebaseMoves = 248;

struct TTablebaseReply {
    int8_t result = kTablebaseUnknownResult;
    int16_t dtm = kTablebaseUnknownDtm;
    uint8_t dtz = kTablebaseUnknownDtz;
    int16_t moveCount = -1;  // negative: the query failed
    std::vector<TTablebaseMove> moves;
};

// Whether an answer may be stored: a result of -2 to 1, a count of 0 to 255 with that many
// moves, each with a result of -2 to 1 and two different squares below 64. A fresh answer must
// also know its result or its dtm; `fromFile` drops that test for saved records.
bool IsValidTablebaseReply(const TTablebaseReply& reply, bool fromFile);

// One comparable score per move: larger is better for the side to move in the position the
// answer is about.
int16_t TablebaseMoveScore(const TTablebaseMove& move, bool whiteToMove);
