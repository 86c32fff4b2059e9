#pragma once
// Retrograde generation of a plain type's precalculated data: the mates are found from the
// mated positions backward, by taking moves back, one length after the other. Every White move
// and Black reply that stays in the type is handled here; the moves that leave it (captures,
// promotions) are valued once, from the data of the smaller types, as the verification values
// them (successor_mates.h), so that the data pass an ordinary verification. The values are
// White's shortest forced mates in moves, in the data file's order (one byte each, index 0 the
// flags byte).

#include <cstdint>
#include <string>
#include <vector>

struct TChessboard;

struct TRetrogradeResult {
    bool ok = false;
    std::string error;
    std::vector<uint8_t> data;  // the data file's bytes
};

// `board`: a board of the type's men with analysis data of its own (BuildTypeScratchBoard).
// `threads`: 0 for one per physical core.
TRetrogradeResult GenerateRetrograde(const TChessboard& board, unsigned threads);
