#pragma once
// The key-search tasks of an EPD file under bench/problems, and keys as its "keys" opcode writes
// them.

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "problems/epd.h"
#include "solve/key_search.h"

// With `keys`, each task's "keys" opcode too (empty when it has none).
inline std::vector<TKeySearchPosition> ReadEpdKeyTasks(const std::string& file,
    std::vector<std::string>* keys = nullptr)
{
    std::vector<TKeySearchPosition> tasks;
    std::ifstream in(std::string(BRENNACK_SAMPLE_DIR) + "/" + file);
    for (std::string line; std::getline(in, line);) {
        if (IsEpdSkipLine(line))
            continue;
        const TEpdProblem epd = ParseEpdLine(line);
        TKeySearchPosition task;
        std::copy(std::begin(epd.squares), std::end(epd.squares), task.squares);
        std::copy(std::begin(epd.castling), std::end(epd.castling), task.castling);
        task.enPassant = epd.enPassant;
        task.mateMoves = epd.mateMoves;
        tasks.push_back(task);
        if (keys)
            keys->push_back(epd.Opcode("keys") ? *epd.Opcode("keys") : std::string());
    }
    return tasks;
}

// The keys as the "keys" opcode writes them: long algebraic texts with single blanks.
inline std::string KeysText(const std::vector<TMove>& keys)
{
    std::string text;
    for (const TMove& key : keys)
        text.append(text.empty() ? "" : " ").append(LongAlgebraicText(key));
    return text;
}
