#pragma once
// Test helper: the one position builder of the tests.
//
// A position is written as text, in one of three forms:
//   "Ke1 Bc4 ke8"                 pieces, each a letter of PieceCodeOfLetter and a square
//   {"Ke1", "Bc4", "ke8"}         the same as a list
//   "4k3/8/8/8/2B5/8/8/4K3 w - -" a FEN; only its placement is read
// The pieces are put down with PutPiece, then the fields that follow from them are derived as the
// options ask. BoardOf gives a plain board without analysis data; a TestPosition is a root with
// analysis data of its own (its children are made in the thread's node slots), under a problem
// of its own when asked.

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "board/chessboard.h"
#include "problems/chess_problem.h"
#include "registers/register_item.h"
#include "support/notation.h"
#include "threads/thread_analysis_data.h"

// The text of a position in any of the three forms; an empty text gives the empty board.
class PositionText {
public:
    PositionText() = default;
    PositionText(const char* text) : m_text(text ? text : "") {}
    PositionText(std::string text) : m_text(std::move(text)) {}
    PositionText(std::initializer_list<std::string_view> pieces);

    const std::string& Text() const { return m_text; }
    bool IsFen() const { return m_text.find('/') != std::string::npos; }

private:
    std::string m_text;
};

// Puts the pieces of `text` on `board` with PutPiece, over what stands there.
void PlacePieces(TChessboard& board, const PositionText& text);

// How the fields that follow from the pieces are filled in once they stand.
enum class Derive : uint8_t {
    None,        // only what PutPiece writes: squares, counts, kings, kept officer squares
    Reference,   // and the check codes and the black king's edge distance, by plain geometry
    SetUp,       // all of them by the set-up rules: SetUpPosition(board, false)
    SetUpClear,  // the same, clearing the low state flags and the heuristics: SetUpPosition(board, true)
};

// The problem's original plies (m_shOriginalPlies), when not given as a number.
constexpr int kPliesOfTask = 0;         // the task's half-moves
constexpr int kPliesOfNewProblem = -1;  // left as a new TChessProblem has them

struct PositionOptions {
    Derive derive = Derive::Reference;
    bool keepOfficers = true;  // officerSquaresKept while the pieces go down
    // Half-moves left (odd: White to move) and the task's length. Where they are not given,
    // BoardOf keeps the fresh board's 0 for both, and a TestPosition has 9 half-moves left and a
    // task as long as its half-moves.
    std::optional<uint16_t> halfMoves;
    std::optional<uint16_t> task;
    bool markedLine = true;  // false clears SF_WHITEMARKEDLINE, which a fresh board has set

    // TestPosition only: a problem of the position's own, linked from the root.
    bool problem = false;
    // Its temporary register: a hash table of this size with room for 1 MiB of entries; 0 leaves
    // the register as a new problem has it.
    uint32_t registerHashSize = 1024;
    int originalPlies = kPliesOfTask;  // or kPliesOfNewProblem, or a number
};

// A plain board without analysis data.
TChessboard BoardOf(const PositionText& text, const PositionOptions& options = {});

// A root with its own analysis data, and a problem when the options ask for one. Lines can be
// built below it by hand (PlayByHand) for code that reads the parent chain; support/play_move.h
// plays moves with the make-move routines.
class TestPosition {
public:
    explicit TestPosition(const PositionText& text = {}, const PositionOptions& options = {});
    ~TestPosition();
    TestPosition(const TestPosition&) = delete;
    TestPosition& operator=(const TestPosition&) = delete;

    TChessboard& Node() { return *root; }
    TThreadAnalysisData& Data() { return *root->analysisData; }
    // The problem; only when the options asked for one.
    TChessProblem& Problem() { return *m_problem; }
    // The node slot for the move after `parent`, filled as the search fills it.
    TChessboard& Child(TChessboard& parent);
    // Appends a move to the line by hand: the piece moves, and nothing else is brought up to date
    // (no captures bookkeeping) beyond what `derive` asks of the new node. Returns the new last node.
    TChessboard& PlayByHand(const char* from, const char* to, Derive derive = Derive::None);
    // The pair the problem's temporary register holds for the root's position; {0, 0} when absent.
    TRegisterItemValue Stored();

private:
    std::unique_ptr<TChessProblem> m_problem;  // declared first: it outlives the root

public:
    TOwnedChessboard root;
    TChessboard* last;  // the end of the line built by hand; the root at first
};

// Links `node` to `problem` as a root of a task of `task` half-moves with `halfMoves` left,
// without heuristics, in the first pass; the problem gets a temporary register as `options` say
// (registerHashSize, originalPlies). TestPosition does this for its own problem.
void AttachProblem(TChessboard& node, TChessProblem& problem, uint16_t task, uint16_t halfMoves,
    const PositionOptions& options = {});
