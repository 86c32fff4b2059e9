#include "threads/root_chessboard.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <utility>

#include "board/move_text.h"
#include "heuristics/heuristic_flags.h"
#include "problems/chess_problem.h"
#include "threads/thread_analysis_data.h"

std::vector<CurrentLineEntry> CurrentLine;

namespace {

// The most moves a reported line shows, by the task's length.
int LineMoveLimit(uint16_t taskHalfMoves)
{
    const int factor = taskHalfMoves > 140 ? 12 : taskHalfMoves > 80 ? 6 : taskHalfMoves > 40 ? 2 : 1;
    return 24 * factor;
}

// The nodes of the line above `node`, deepest first, up to the root of the solve; each holds the
// move that led to it as its last move. Answers their number.
int CollectLine(const TChessboard& node, const TChessboard* (&line)[kNodeStackSize])
{
    int count = 0;
    for (const TChessboard* p = node.parent; p && p->parent && count < kNodeStackSize; p = p->parent) {
        if (count > p->taskHalfMoves || p->halfMovesLeft == p->taskHalfMoves)
            break;
        line[count++] = p;
    }
    return count;
}

struct TLineMove {
    PieceCode piece;
    bool capture;
};

// The mover and capture state of the move that led to `p` (which has a parent). In one-colour
// play a pawn may have left the board on its way: `oneColourPawn` then names an empty target a
// pawn's.
TLineMove LineMoveFacts(const TChessboard& p, bool oneColourPawn)
{
    const TMove& move = p.lastMove;
    if (move.to > 63)
        return {0, false};  // no square to look at; the move has no text either
    const uint8_t target = p.squares[move.to];
    PieceCode piece = target & 0x3F;
    if (oneColourPawn && piece == 0 && (p.heuristics & SH_ONECOLORPLAYPOSSIBLE) != 0 &&
        (p.colourMode & CM_ONECOLOUR_MASK) != 0)
        piece = KIND_PAWN;
    const bool capture =
        p.parent->squares[move.to] != 0 || ((target & KIND_PAWN) != 0 && ((move.from ^ move.to) & 7) != 0);
    return {piece, capture};
}

// Formatted appends into a fixed buffer: a text is appended whole or not at all.
class TFixedText {
public:
    TFixedText(char* out, size_t size) : m_pOut(out), m_size(size)
    {
        if (size != 0)
            out[0] = 0;
    }
    __attribute__((format(printf, 2, 3))) bool Append(const char* format, ...)
    {
        if (m_length + 1 >= m_size)
            return false;
        const size_t room = m_size - m_length;
        va_list args;
        va_start(args, format);
        const int n = std::vsnprintf(m_pOut + m_length, room, format, args);
        va_end(args);
        if (n < 0 || static_cast<size_t>(n) >= room) {
            m_pOut[m_length] = 0;
            return false;
        }
        m_length += static_cast<size_t>(n);
        return true;
    }
    const char* Text() const { return m_pOut; }
    size_t Length() const { return m_length; }

private:
    char* m_pOut;
    size_t m_size;
    size_t m_length = 0;
};

}  // namespace

TRootChessboard::TRootChessboard(uint16_t threadCount, uint16_t processorCount, bool withOwnData)
    : TChessboard(withOwnData), m_shThreadCount(static_cast<int16_t>(threadCount)), m_usProcessorCount(processorCount)
{}

TRootChessboard::~TRootChessboard() { ReleaseAnalysisData(); }

void TRootChessboard::SetThreadCount(int16_t threadCount)
{
    m_uiPreviousThreadCount = static_cast<uint32_t>(static_cast<int32_t>(m_shThreadCount));
    m_shThreadCount = threadCount;
}

uint8_t TRootChessboard::MinOpenPassCount()
{
    std::lock_guard<std::mutex> lock(m_csRootMoves);
    uint8_t result = 255;
    for (size_t i = 0; i < m_vMoveStates.size(); ++i) {
        if ((m_vMoveStates[i] & kRootMoveOpenBit) == 0)
            continue;
        if (m_vMovePasses[i] < result) {
            result = m_vMovePasses[i];
            if (m_vMoveThreads[i] != 0)
                result = static_cast<uint8_t>(result - m_vMoveThreads[i]);
        }
    }
    return result;
}

void TRootChessboard::FormatProgressLine(const TChessboard& node, char* out, size_t size)
{
    if (size == 0)
        return;
    out[0] = 0;
    const TChessboard* line[kNodeStackSize];
    const int count = CollectLine(node, line);
    const int limit = LineMoveLimit(node.taskHalfMoves);
    try {
        const TChessProblem* problem = node.problem;
        char headText[128];
        TFixedText head(headText, sizeof headText);
        head.Append("Pass %d", node.relaxationStage);
        if (node.heuristics != 0)
            head.Append("SH:%xh", node.heuristics);
        if (problem && problem->m_regTemporary.GetElementsIn() != 0) {
            const long long elements = problem->m_regTemporary.GetElementsIn();
            head.Append(",TR:%lld(%lld)", elements, elements - problem->m_regTemporary.GetDoubtfulElementsIn());
        }
        head.Append(", ");
        char tailText[128];
        TFixedText tail(tailText, sizeof tailText);
        tail.Append("%0.1f%% %lld             \r",
            problem ? static_cast<double>(problem->m_fProgressPercent.load(std::memory_order_relaxed)) : 0.0,
            problem ? static_cast<long long>(problem->m_ullPositionCount.load(std::memory_order_relaxed)) : 0LL);
        // The line's ending always fits: the moves get what room is left, and a line that is
        // still longer loses its deepest moves.
        if (tail.Length() >= size)
            return;
        TFixedText text(out, size - tail.Length());
        const int moves = text.Append("%s", head.Text()) ? count : 0;
        for (int j = moves - 1, k = 0; j >= 0 && k < limit; --j) {
            const TChessboard& p = *line[j];
            const TLineMove facts = LineMoveFacts(p, false);
            char move[16];
            if (FormatMoveInto(move, sizeof move, p.lastMove, facts.piece, facts.capture) == 0)
                continue;  // a move without text neither shows nor counts
            const bool appended =
                k % 2 == 0 ? text.Append("%d. %s, ", p.halfMovesLeft + 1, move) : text.Append("%s, ", move);
            if (!appended)
                break;
            ++k;
        }
        std::memcpy(out + text.Length(), tail.Text(), tail.Length() + 1);
    } catch (...) {
        out[0] = 0;
    }
}

void TRootChessboard::RebuildCurrentLine(const TChessboard& node)
{
    CurrentLine.clear();
    if (node.halfMovesLeft == node.taskHalfMoves && !node.parent)
        return;
    const TChessboard* line[kNodeStackSize];
    const int count = CollectLine(node, line);
    const int limit = LineMoveLimit(node.taskHalfMoves);
    // An entry that cannot be built ends the list; the entries made so far stay.
    try {
        for (int j = count - 1, k = 0; j >= 0 && k < limit; --j, ++k) {
            const TChessboard& p = *line[j];
            const TLineMove facts = LineMoveFacts(p, true);
            CurrentLineEntry entry{};
            entry.m_Move = p.lastMove;
            entry.m_strText = FormatMove(p.lastMove, facts.piece, facts.capture);
            entry.m_usMoveNumber = static_cast<uint16_t>(p.halfMovesLeft + 1);
            entry.m_usDepth = static_cast<uint16_t>(p.taskHalfMoves - p.halfMovesLeft);
            entry.m_shThreadNumber = p.analysisData ? p.analysisData->m_shThreadNumber : 0;
            std::memcpy(entry.m_aucSquares, p.squares, sizeof entry.m_aucSquares);
            CurrentLine.push_back(std::move(entry));
        }
    } catch (...) {
    }
}
