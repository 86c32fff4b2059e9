#pragma once
// The online tablebase's moves grouped by score, each with its text, for the main window.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "board/chessboard.h"

struct TTablebaseReply;

struct TTablebaseMoveText {
    uint8_t move[4];  // from, to, promotion kind, reserved byte of the answer
    std::string text;
    uint8_t dtz;
};

using TTablebaseMovesByScore = std::map<int16_t, std::vector<TTablebaseMoveText>>;

// Appends every move of the reply to the list of its score, in reply order; false (the map
// unchanged) without a reply or when its query failed.
bool TablebaseMovesByScoreWithText(const TTablebaseReply* reply, TTablebaseMovesByScore& out,
    const TChessboard& position);
