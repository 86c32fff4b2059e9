/*
 * Writes an indented trace of the search, one line per move, note or verdict, to a text file of
 * the search thread. LogMove opens the file when none is open or the thread's number has changed,
 * whereas LogMoveText and LogResult drop their line if no file is open. The file pointer and the
 * number it was opened for live in the thread's analysis data, and one mutex shared by all threads
 * guards their use here. Depth is derived from the half-moves left, not passed in.
 */
#include "heuristics/moves_log.h"

#include <cinttypes>
#include <cstdio>
#include <string>

#include "board/chessboard_id.h"
#include "board/move_text.h"
#include "problems/chess_problem.h"
#include "problems/heuristic_names.h"
#include "problems/program_options.h"
#include "threads/thread_analysis_data.h"

std::mutex MovesLogLock;

namespace {

// Lines deeper than this many half-moves are not written.
constexpr uint16_t kDeepestLoggedPly = 600;
constexpr const char* kSeparator = "----------------------------------------------------\n";

// Verdicts of LogResult.
constexpr int8_t kVerdictNoMate = 0;
constexpr int8_t kVerdictMate = 1;
constexpr int8_t kVerdictDoubtful = -1;
constexpr int8_t kVerdictRepetition = -3;
constexpr int8_t kVerdictDepthEnd = -4;

// The three bytes tested before the lock: the option, a running quicker-mate probe, suppression.
bool IsLogging(const TChessboard& node)
{
    const TThreadAnalysisSettings* data = node.analysisData;
    return NodeOptions(node).LogMoves != 0 && data && data->m_ucQuickerMateNesting == 0 &&
        data->m_bMovesLogEnabled != 0;
}

void WriteTabs(std::FILE* file, uint16_t ply)
{
    for (int i = 0; i <= ply; ++i)
        std::fputc('\t', file);
}

// "n." for White's move at ply d, "n ... " for Black's.
std::string MovePrefix(uint16_t ply)
{
    char text[24];
    // Plies 0 and 1 give "1." and "1 ... ", ply 2 gives "2.".
    std::snprintf(text, sizeof(text), (ply % 2 == 0) ? "%d." : "%d ... ", ply / 2 + 1);
    return text;
}

std::string PositionIdText(const TChessboard& node)
{
    // A position that cannot be encoded costs the line its identifier, not the search an
    // exception.
    try {
        TChessboardId id;
        id.Encode(node.squares);
        return ToAlphanum6(id);
    } catch (...) {
        return "?";
    }
}

// The pass text of a first White move: "1a Heur=... HeurParams=... <set>" in a heuristic pass.
std::string PassText(const TChessboard& node)
{
    if (node.relaxationStage != 1)
        return std::to_string(node.relaxationStage);
    char head[80];
    // The heuristics word is printed signed, so a set with bit 31 shows as a negative number.
    std::snprintf(head, sizeof(head), "1%c Heur=%d HeurParams=%d ",
        static_cast<char>('a' + node.analysisData->m_ucRelaxLogValue), static_cast<int32_t>(node.heuristics),
        node.heuristicsKey);
    return head + HeuristicsText(node);
}

// Writes the result line of `node` at `ply` into the open log; the caller holds the log lock.
void WriteResult(std::FILE* file, uint16_t ply, const TChessboard& node, int8_t result)
{
    const int number = ply / 2 + 1;
    const char* separator = ply % 2 == 0 ? "." : " ...";
    switch (result) {
    case kVerdictNoMate: std::fprintf(file, "%d%sno mate\n", number, separator); return;
    case kVerdictMate: std::fprintf(file, "%d%smate\n", number, separator); return;
    case kVerdictDepthEnd: std::fprintf(file, "%d%send of FindForcedMate depth\n", number, separator); return;
    case kVerdictRepetition: std::fprintf(file, "%d%sposition repetition\n", number, separator); return;
    case kVerdictDoubtful: break;
    default: std::fprintf(file, "%d%sresult error\n", number, separator); return;
    }
    const auto reason = static_cast<int32_t>(node.analysisData->m_uiResponsibleHeuristic);
    std::fprintf(file, "%d%sdoubtful", number, separator);
    // Reasons from -32 to 0 are codes, not heuristic bits. SH_ZUGZWANG, cast to a signed number,
    // is -2147483648, which lies below that range and so still reaches the name branch.
    if (reason == 0 || reason == -1)
        std::fprintf(file, " (%d (temp.reg.))\n", reason);
    else if (reason >= -32 && reason <= -2)
        std::fprintf(file, "/impossible (%d)\n", reason);
    else
        std::fprintf(file, " (%s)\n", HeuristicName(static_cast<uint32_t>(reason)));
}

// Runs write(file, ply) under the log lock once the node's line is indented; nothing when logging is off,
// the line is too deep or the thread has no log open.
template <class TWrite>
void WriteNodeLine(const TChessboard& node, TWrite write)
{
    if (!IsLogging(node))
        return;
    std::lock_guard lock(MovesLogLock);
    // With 6 half-moves in the task and 5 left, the ply is 6 - 5 - 1 = 0. A node with all 6 left
    // gives -1, which wraps to 65535 and is dropped by the depth limit below.
    const auto ply = static_cast<uint16_t>(node.taskHalfMoves - node.halfMovesLeft - 1);
    std::FILE* file = node.analysisData->m_pMovesLog;
    if (ply > kDeepestLoggedPly || !file)
        return;
    WriteTabs(file, ply);
    write(file, ply);
}

}  // namespace

std::string MovesLogFileName(uint32_t problemNumber, int32_t threadNumber)
{
    return "./MovesLogger_problem" + std::to_string(problemNumber) + "_thread" + std::to_string(threadNumber) + ".log";
}

void OpenMovesLog(TThreadAnalysisSettings& data)
{
    const int32_t thread = data.m_shThreadNumber;
    if (data.m_pMovesLog && data.m_nMovesLogThread == thread)
        return;
    const bool hadOther = data.m_pMovesLog != nullptr;
    const TChessboard* root = data.m_pRootNode;
    const uint32_t problem = root && root->problem ? root->problem->GetId() : 0;
    // Append mode keeps what was written earlier under the same file name.
    std::FILE* file = std::fopen(MovesLogFileName(problem, thread).c_str(), "a");
    data.m_nMovesLogThread = thread;
    if (!file)
        return;
    std::fputs(kSeparator, file);
    if (hadOther)
        std::fputs("NextMultithreadingLevel analysis...\n", file);
    data.AdoptMovesLog(file);
}

void LogMove(const TChessboard& child, const TMove& move, bool made)
{
    if (!IsLogging(child))
        return;
    std::lock_guard lock(MovesLogLock);
    TThreadAnalysisSettings& data = *child.analysisData;
    // Before the move is made, child is still the position it starts from and has one more
    // half-move left, so only the made case subtracts 1 and both forms give the same ply.
    const auto ply = static_cast<uint16_t>(child.taskHalfMoves - child.halfMovesLeft - (made ? 1 : 0));
    if (ply > kDeepestLoggedPly)
        return;
    // OpenMovesLog takes no lock itself; std::mutex is not recursive, and this thread already
    // holds it.
    if (!data.m_pMovesLog || data.m_nMovesLogThread != data.m_shThreadNumber)
        OpenMovesLog(data);
    std::FILE* file = data.m_pMovesLog;
    if (!file)
        return;
    WriteTabs(file, ply);
    const std::string prefix = MovePrefix(ply);
    if (!made) {
        // Square 12 prints as e2: 12 & 7 = 4 is the file and 12 >> 3 = 1 the rank, both counted
        // from 0.
        std::fprintf(file, "%s%c%d-%c%d\n", prefix.c_str(), 'a' + (move.from & 7), (move.from >> 3) + 1,
            'a' + (move.to & 7), (move.to >> 3) + 1);
        return;
    }
    PieceCode mover = child.squares[move.to & 63];
    bool capture = false;
    // The parent's square still shows the pawn of a promotion, where the child's shows the new
    // piece. Without a parent no capture can be recognised.
    if (const TChessboard* parent = child.parent) {
        mover = parent->squares[move.from & 63];
        // A pawn changes file only by capturing, so en passant is caught although its target
        // square is empty.
        const bool pawnChangedFile = (mover & KIND_MASK) == KIND_PAWN && (move.from & 7) != (move.to & 7);
        capture = parent->squares[move.to & 63] != 0 || pawnChangedFile;
    }
    const std::string text = FormatMove(move, mover, capture);
    const std::string id = PositionIdText(child);
    if (ply == 0)
        std::fprintf(file, "%s%s %s Pass %s\n", prefix.c_str(), text.c_str(), id.c_str(), PassText(child).c_str());
    else
        std::fprintf(file, "%s%s %s\n", prefix.c_str(), text.c_str(), id.c_str());
}

void LogMoveText(const TChessboard& node, const char* text)
{
    WriteNodeLine(node, [text](std::FILE* file, uint16_t) { std::fprintf(file, "%s\n", text); });
}

void LogResult(const TChessboard& node, int8_t result)
{
    WriteNodeLine(node, [&node, result](std::FILE* file, uint16_t ply) { WriteResult(file, ply, node, result); });
}
