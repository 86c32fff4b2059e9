/*
 * Turns a position text into a board in a fixed order: place the pieces, derive the dependent
 * fields, then apply the explicit options. BoardOf stops there, while a TestPosition fills in
 * default lengths, may attach a problem, and then grows a line below its root through PlayByHand.
 * The member `last` carries the end of that line from one call to the next.
 */
#include "support/test_position.h"

#include <gtest/gtest.h>

#include <sstream>

#include "board/fen.h"
#include "board/make_move.h"
#include "board/setup.h"
#include "problems/chess_problem.h"
#include "support/reference_rules.h"
#include "threads/thread_analysis_data.h"

PositionText::PositionText(std::initializer_list<std::string_view> pieces)
{
    // Joins with single spaces, so {"Ke1", "ke8"} becomes "Ke1 ke8" and PlacePieces needs only one
    // parser for both forms.
    for (std::string_view p : pieces) {
        if (!m_text.empty())
            m_text += ' ';
        m_text += p;
    }
}

void PlacePieces(TChessboard& board, const PositionText& text)
{
    if (text.IsFen()) {
        // Without a space, find gives npos and substr keeps the whole text, so a bare placement
        // works too. A text that fails to parse leaves the board untouched.
        const std::string& fen = text.Text();
        uint8_t squares[64];
        if (!ParseFENPlacement(fen.substr(0, fen.find(' ')), squares)) {
            ADD_FAILURE() << "not a FEN placement: " << fen;
            return;
        }
        for (int s = 0; s < 64; ++s)
            if (squares[s])
                PutPiece(board, static_cast<Square>(s), squares[s]);
        return;
    }
    std::istringstream in(text.Text());
    // "Bc4" splits into the letter B, looked up in the piece table, and the square c4.
    for (std::string p; in >> p;)
        PutPiece(board, Sq(p.substr(1)), PieceCodeOfLetter[static_cast<uint8_t>(p[0])]);
}

namespace {

// Fills in the fields that follow from the pieces on `board` as `derive` asks.
void DeriveFields(TChessboard& board, Derive derive)
{
    switch (derive) {
    case Derive::None: break;
    case Derive::Reference: DeriveState(board); break;
    case Derive::SetUp: SetUpPosition(board, false); break;
    case Derive::SetUpClear: SetUpPosition(board, true); break;
    }
}

// Builds the position on `board`, which the caller has made fresh (with or without data).
void BuildPosition(TChessboard& board, const PositionText& text, const PositionOptions& options)
{
    // Must be set before the pieces go down, since PutPiece also writes the kept officer squares.
    board.officerSquaresKept = options.keepOfficers ? 1 : 0;
    PlacePieces(board, text);
    DeriveFields(board, options.derive);
    // These come after the derivation, so that values given by the test have the last word.
    if (options.halfMoves)
        board.halfMovesLeft = *options.halfMoves;
    if (options.task)
        board.taskHalfMoves = *options.task;
    if (!options.markedLine)
        board.stateFlags &= ~SF_WHITEMARKEDLINE;
}

}  // namespace

TChessboard BoardOf(const PositionText& text, const PositionOptions& options)
{
    TChessboard board(false);
    BuildPosition(board, text, options);
    return board;
}

TestPosition::TestPosition(const PositionText& text, const PositionOptions& options)
{
    PositionOptions rootOptions = options;
    const uint16_t halfMoves = options.halfMoves.value_or(9);
    // Both values are filled in here, which is why the task can be dereferenced below. With only
    // halfMoves 13 given, the task is 13 too.
    rootOptions.halfMoves = halfMoves;
    rootOptions.task = options.task.value_or(halfMoves);
    BuildPosition(*root, text, rootOptions);
    if (options.problem) {
        m_problem = std::make_unique<TChessProblem>();
        // A fresh board's heuristics and pass are already those AttachProblem sets.
        AttachProblem(*root, *m_problem, *rootOptions.task, halfMoves, options);
    }
    last = root.get();
}

TestPosition::~TestPosition() = default;

TChessboard& TestPosition::Child(TChessboard& parent) { return NextNodeSlot(parent); }

TChessboard& TestPosition::PlayByHand(const char* from, const char* to, Derive derive)
{
    // The slot index is the parent's half-moves left: from a root with 9, the first move goes to
    // slot 9 and the next to slot 8, so the nodes of a line don't overwrite each other. The parent
    // needs at least one half-move left, as the unsigned count would wrap below zero.
    TChessboard& child = root->analysisData->m_pNodeStack[last->halfMovesLeft];
    // The copy brings the parent's own links and counters along, so parent, lastMove and
    // halfMovesLeft have to be set after it.
    child = *last;
    child.parent = last;
    child.squares[Sq(to)] = child.squares[Sq(from)];
    child.squares[Sq(from)] = 0;
    child.lastMove = MakeMove(Sq(from), Sq(to));
    child.halfMovesLeft = static_cast<uint16_t>(last->halfMovesLeft - 1);
    last = &child;
    DeriveFields(child, derive);
    return child;
}

TRegisterItemValue TestPosition::Stored()
{
    // Stays {0, 0} unless the lookup fills it. Needs a position built with the problem option, as
    // m_problem is null otherwise.
    TRegisterItemValue value{0, 0};
    m_problem->m_regTemporary.FindEntry(root->squares, PositionHash(root->squares), value);
    return value;
}

void AttachProblem(TChessboard& node, TChessProblem& problem, uint16_t task, uint16_t halfMoves,
    const PositionOptions& options)
{
    if (options.registerHashSize != 0) {
        problem.m_regTemporary.SetHashTableSize(options.registerHashSize, false);
        problem.m_regTemporary.SetCapacity(1u << 20);
    }
    // 0 and -1 are markers, not plies: with a task of 13, 0 stores 13, -1 stores nothing, and 5
    // stores 5.
    if (options.originalPlies == kPliesOfTask)
        problem.m_shOriginalPlies = static_cast<int16_t>(task);
    else if (options.originalPlies != kPliesOfNewProblem)
        problem.m_shOriginalPlies = static_cast<int16_t>(options.originalPlies);
    // The node keeps a plain pointer, so the problem must outlive its use through the node.
    node.problem = &problem;
    node.taskHalfMoves = task;
    node.halfMovesLeft = halfMoves;
    node.heuristics = 0;
    node.heuristicsKey = 0;
    node.relaxationStage = 1;
}
