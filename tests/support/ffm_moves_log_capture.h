#pragma once
// Captures the moves log. While a capture lives the log is on and the process works in a scratch
// folder, so every moves-log file a search opens lands there; Text() reads them all.

#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>

#include "heuristics/moves_log.h"
#include "problems/program_options.h"
#include "support/scratch_dir.h"
#include "threads/thread_analysis_data.h"

class MovesLogCapture {
public:
    MovesLogCapture() : m_ucPrevious(LogMoves) { LogMoves = 1; }
    ~MovesLogCapture() { LogMoves = m_ucPrevious; }
    MovesLogCapture(const MovesLogCapture&) = delete;
    MovesLogCapture& operator=(const MovesLogCapture&) = delete;

    // Opens `data`'s file now: result lines go only into an open file.
    void Open(TThreadAnalysisSettings& data) const
    {
        const std::lock_guard<std::mutex> lock(MovesLogLock);
        OpenMovesLog(data);
    }
    // The text of every moves-log file written so far, `data`'s open file flushed first.
    std::string Text(TThreadAnalysisSettings& data) const
    {
        const std::lock_guard<std::mutex> lock(MovesLogLock);
        if (data.m_pMovesLog != nullptr)
            std::fflush(data.m_pMovesLog);
        std::string text;
        for (const auto& entry : std::filesystem::directory_iterator(m_dir.Path()))
            if (entry.path().filename().string().starts_with("MovesLogger_"))
                text += ScratchDir::Read(entry.path().string());
        return text;
    }
    // Closes `data`'s file and removes every moves-log file: the next search starts afresh.
    void Clear(TThreadAnalysisSettings& data) const
    {
        const std::lock_guard<std::mutex> lock(MovesLogLock);
        data.AdoptMovesLog(nullptr);
        for (const auto& entry : std::filesystem::directory_iterator(m_dir.Path()))
            if (entry.path().filename().string().starts_with("MovesLogger_"))
                std::filesystem::remove(entry.path());
    }

private:
    ScratchDir m_dir{ScratchOptions{.workingDirectory = true}};
    uint8_t m_ucPrevious;
};

// How often `needle` occurs in `text`.
inline int CountOccurrences(const std::string& text, const std::string& needle)
{
    int n = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + needle.size()))
        ++n;
    return n;
}
