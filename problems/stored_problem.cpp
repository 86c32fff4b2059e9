/*
 * Takes a snapshot of a problem, tells whether the problem has since changed, and puts it back on
 * the snapshot. A game is kept as its list of moves, gathered by following parent links back from
 * the current board. Restoring sets up the start position first and then plays those moves through
 * the move generator, so the nodes are made anew and not copied. A separate full copy is made by
 * writing the problem as file text and parsing that text.
 */
#include "problems/stored_problem.h"

#include <algorithm>
#include <cstring>

#include "board/make_move.h"
#include "board/position_state.h"
#include "board/setup.h"
#include "problems/problem_file.h"
#include "problems/problem_file_writer.h"
#include "problems/program_options.h"

namespace {

bool SameLine(const std::vector<TMove>& a, const std::vector<TMove>& b)
{
    // The form with both ends also finds lines of different length unequal.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
        [](const TMove& x, const TMove& y) { return x.Equals(y); });
}

// The variants' names, texts, comments and moves.
bool SameVariants(const TVariantMap& a, const TVariantMap& b)
{
    if (a.size() != b.size())
        return false;
    // Sizes are equal here, so testing right alone keeps left in range as well.
    for (auto left = a.begin(), right = b.begin(); right != b.end(); ++left, ++right) {
        if (left->first != right->first || !left->second.Equals(right->second, true))
            return false;
        const auto& movesA = left->second.moves;
        const auto& movesB = right->second.moves;
        for (size_t i = 0; i < movesA.size(); ++i) {
            if (movesA[i].move.Differs(movesB[i].move))
                return false;
        }
    }
    return true;
}

}  // namespace

std::vector<const TChessboard*> GameLineNodes(const TChessProblem& problem)
{
    // Only a problem without stipulation is a game: the moves shown on a stipulated problem (a key
    // played by a solve, a line stepped through) are view state, and its entry keeps the start
    // position alone.
    if (problem.m_byType != PT_NOSTIPULATION)
        return {};
    std::vector<const TChessboard*> nodes;
    // Nodes are gathered from the last move to the first and reversed on return. A current board
    // equal to the start board, or null, gives an empty line. Reaching a node without a parent
    // means the start board was not on the way, and what was gathered is dropped.
    for (const TChessboard* n = problem.m_pCurrentBoard; n && n != problem.m_pStartBoard; n = n->parent) {
        if (!n->parent)
            return {};
        nodes.push_back(n);
    }
    return {nodes.rbegin(), nodes.rend()};
}

std::vector<TMove> GameLineMoves(const TChessProblem& problem)
{
    std::vector<TMove> moves;
    for (const TChessboard* node : GameLineNodes(problem))
        moves.push_back(node->lastMove);
    return moves;
}

TStoredProblem StoredStateOf(const TChessProblem& problem, const TBoardSquares& startSquares)
{
    TStoredProblem stored;
    stored.type = static_cast<int8_t>(problem.m_byType);
    stored.moves = problem.GetMoveCount();
    stored.description = problem.m_wsDescription;
    stored.startSquares = startSquares;
    stored.line = GameLineMoves(problem);
    // For other types currentSquares stays all zero, and DiffersFromStoredState does not look at
    // it.
    if (problem.m_byType == PT_NOSTIPULATION && problem.m_pCurrentBoard)
        std::memcpy(stored.currentSquares.data(), problem.m_pCurrentBoard->squares, stored.currentSquares.size());
    stored.tags = problem.m_setTags;
    stored.variants = problem.m_mapLanguageTexts;
    stored.sortIndications = problem.m_sortIndications;
    return stored;
}

bool DiffersFromStoredState(const TChessProblem& problem, const TBoardSquares& startSquares,
    const TStoredProblem& stored)
{
    if (problem.GetMoveCount() != stored.moves || static_cast<int>(problem.m_byType) != stored.type ||
        problem.m_wsDescription != stored.description || startSquares != stored.startSquares)
        return true;
    // Both tests are needed. Different moves can lead to the same squares, and a current board
    // that is off the start board's line gives an empty line, so only its squares can show the
    // difference.
    if (problem.m_byType == PT_NOSTIPULATION && problem.m_pCurrentBoard &&
        (std::memcmp(problem.m_pCurrentBoard->squares, stored.currentSquares.data(), stored.currentSquares.size()) !=
                0 ||
            !SameLine(GameLineMoves(problem), stored.line)))
        return true;
    return !SortIndicationsEqual(problem.m_sortIndications, stored.sortIndications) ||
        !SameVariants(problem.m_mapLanguageTexts, stored.variants) || problem.m_setTags != stored.tags;
}

void PutOnStoredState(TChessProblem& problem, const TStoredProblem& stored)
{
    // A task in n moves ends with White's move, so 3 moves make 3 * 2 - 1 = 5 half-moves. A game
    // takes a fixed allowance and ignores the move count.
    const uint16_t plies =
        stored.type == PT_NOSTIPULATION ? kNoStipulationHalfMoves : static_cast<uint16_t>(stored.moves * 2 - 1);
    problem.m_shPlies = plies;
    problem.m_shOriginalPlies = static_cast<int16_t>(plies);
    problem.m_byType = static_cast<uint8_t>(stored.type);
    problem.m_wsDescription = stored.description;
    problem.m_setTags = stored.tags;
    problem.m_mapLanguageTexts = stored.variants;
    problem.m_sortIndications = stored.sortIndications;
    TChessboard* start = problem.m_pStartBoard;
    if (!start)
        return;
    // The order matters: the squares and half-move counts must be in place before the position is
    // set up, and the line can be played only from a finished start position. For a type other
    // than a game the line is empty, and PlayGameLine just makes the start board current.
    std::memcpy(start->squares, stored.startSquares.data(), stored.startSquares.size());
    start->halfMovesLeft = plies;
    start->taskHalfMoves = plies;
    TrySetUpPosition(*start, true);
    PlayGameLine(problem, stored.line);
}

void PlayGameLine(TChessProblem& problem, const std::vector<TMove>& line)
{
    // The line is played again in the start board's node slots, as the reader played it.
    TChessboard* node = problem.m_pStartBoard;
    // PlayGameMove refuses a node without analysis data, so that is prepared first, and only when
    // there is a move to play. If preparing fails, the start board becomes current.
    if (node && !line.empty() && problem.PrepareAnalysisData()) {
        for (const TMove& move : line) {
            TChessboard* next = PlayGameMove(*node, move);
            if (!next)
                break;
            node = next;
        }
    }
    // After a move that cannot be played, this is the last node reached, and the moves before it
    // stay played.
    problem.m_pCurrentBoard = node;
}

TChessboard* PlayGameMove(TChessboard& node, const TMove& move)
{
    // A working copy, because the search for the generator's move is given it to work on while the
    // caller's move is const.
    TMove played = move;
    if (node.halfMovesLeft == 0 || !node.analysisData || !FindGeneratedMove(node, played))
        return nullptr;
    // The slot belongs to the half-move and not to the move, so playing here overwrites the node
    // of an earlier line at the same depth. Pointers into that line must not be used afterwards.
    TChessboard& child = NextNodeSlot(node);
    const uint8_t result =
        node.IsWhiteToMove() ? MakeWhiteMoveQuickGui(child, played) : MakeBlackMoveReplay(child, played);
    return result == kMoveMade ? &child : nullptr;
}

std::unique_ptr<TChessProblem> StoredCopyOf(const TChessProblem& problem)
{
    const std::string entry = ProblemFileEntryText(problem, true);
    auto copy = std::make_unique<TChessProblem>();
    // Starts empty, so the entry is parsed without defaults from other entries.
    TDefaultsMap defaults;
    ParseProblemFileEntry(*copy, entry.c_str(), true, defaults);
    RenameMainVariantForLanguage(copy->m_mapLanguageTexts, LanguageId);
    return copy;
}
