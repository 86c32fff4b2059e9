#pragma once
// Helpers of the register tests: scratch working folders, captured diagnostic lines, option
// values for a scope, positions from FEN placements, and injected allocation failures.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "platform/debug_out.h"
#include "platform/gui_notify.h"
#include "support/scratch_dir.h"
#include "support/test_position.h"

// The registers read and write their files in the working directory: a test works in a scratch
// folder of its own, with the SolvedProblemsDB folder the saved registers go to when asked.
const ScratchOptions kWorkingFolder{.workingDirectory = true};
const ScratchOptions kWorkingFolderWithDB{.workingDirectory = true, .solvedProblemsDB = true};

// Collects the diagnostic lines written while it lives.
class DebugCapture {
public:
    DebugCapture()
    {
        Lines().clear();
        m_previous = platform::InstallDebugSink(&DebugCapture::Sink);
    }
    ~DebugCapture() { platform::InstallDebugSink(m_previous); }
    DebugCapture(const DebugCapture&) = delete;
    DebugCapture& operator=(const DebugCapture&) = delete;

    std::vector<std::string> Taken() const
    {
        std::lock_guard<std::mutex> guard(Lock());
        return Lines();
    }
    bool Contains(const std::string& part) const
    {
        for (const std::string& line : Taken())
            if (line.find(part) != std::string::npos)
                return true;
        return false;
    }

private:
    static std::vector<std::string>& Lines()
    {
        static std::vector<std::string> lines;
        return lines;
    }
    static std::mutex& Lock()
    {
        static std::mutex lock;
        return lock;
    }
    static void Sink(const std::string& line)
    {
        std::lock_guard<std::mutex> guard(Lock());
        Lines().push_back(line);
    }

    platform::DebugSink m_previous;
};

// Makes `window` the main window (null: none) for the life of a scope.
class WindowScope {
public:
    explicit WindowScope(platform::IMainWindowNotify* window) : m_previous(platform::InstallMainWindowNotify(window)) {}
    ~WindowScope() { platform::InstallMainWindowNotify(m_previous); }
    WindowScope(const WindowScope&) = delete;
    WindowScope& operator=(const WindowScope&) = delete;

private:
    platform::IMainWindowNotify* m_previous;
};

// Sets a program-wide option for the life of a scope.
template <typename T>
class OptionScope {
public:
    OptionScope(T& option, T value) : m_option(option), m_previous(option) { option = value; }
    ~OptionScope() { m_option = m_previous; }
    OptionScope(const OptionScope&) = delete;
    OptionScope& operator=(const OptionScope&) = delete;

private:
    T& m_option;
    T m_previous;
};

using TSquares = std::array<uint8_t, 64>;

// The squares of a FEN placement.
inline TSquares Position(const std::string& placement)
{
    const TChessboard board = BoardOf(placement, {.derive = Derive::None});
    TSquares result;
    std::copy(std::begin(board.squares), std::end(board.squares), result.begin());
    return result;
}

// A key that no other number gives; the squares need not form a legal position.
inline TSquares NumberedPosition(uint32_t n)
{
    TSquares squares{};
    for (int i = 0; i < 4; ++i)
        squares[i] = static_cast<uint8_t>(n >> (8 * i));
    squares[60] = 0x41;
    return squares;
}

inline std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// Makes the calling thread's allocations fail from the n-th on (1: the next one) for the life of
// a scope; other threads are not affected.
class FailAllocations {
public:
    explicit FailAllocations(long n);
    ~FailAllocations();
    FailAllocations(const FailAllocations&) = delete;
    FailAllocations& operator=(const FailAllocations&) = delete;
};
