// Pasted move sequences: ParseMoveSequence from the initial position and from a position right
// after a double step (en passant in short notation within reach), as the clipboard paste plays
// them, and IsPlausibleVariantMove on a stored variant move whose squares and text come from the
// input, as a .cp file's variants are checked before a replay. Neither throws; a sequence answers
// null or a node of the chain it made below the start.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "board/fen.h"
#include "board/make_move.h"
#include "board/position_state.h"
#include "board/setup.h"
#include "fuzz/fuzz_support.h"
#include "problems/problem_texts.h"
#include "solve/move_sequences.h"

namespace {

constexpr uint16_t kStartHalfMoves = 41;

// A start position; `Fresh` hands out a copy for each input, since a move text may rewrite the
// last move of the node it is played on.
class TStart {
public:
    explicit TStart(const char* placement)
    {
        TChessboard& root = *m_root;
        if (placement) {
            fuzz::Expect(ParseFENPlacement(placement, root.squares), "a fixed placement does not read");
        } else {
            SetUpInitialPosition(root);
        }
        root.halfMovesLeft = root.taskHalfMoves = kStartHalfMoves;
        fuzz::Expect(TrySetUpPosition(root, true), "a fixed position does not set up");
        m_saved = root;
    }

    TChessboard& Fresh()
    {
        *m_root = m_saved;
        return *m_root;
    }

private:
    TOwnedChessboard m_root;
    TChessboard m_saved;
};

// The position after a double step, with the root as its parent.
TChessboard& AfterDoubleStep(TStart& start, Square from, Square to)
{
    TChessboard& root = start.Fresh();
    TChessboard& child = NextNodeSlot(root);
    TMove move = MakeMove(from, to);
    fuzz::Expect(MakeWhiteMoveQuickGui(child, move) != kMoveRefused, "a fixed double step is refused");
    return child;
}

void Play(TChessboard& start, std::string_view text)
{
    const TChessboard* end = ParseMoveSequence(start, text);
    if (!end)
        return;
    fuzz::Expect(end->halfMovesLeft <= start.halfMovesLeft, "a sequence ends above its start");
    const TChessboard* n = end;
    for (int steps = 0; n && n != &start && steps <= kStartHalfMoves; ++steps)
        n = n->parent;
    fuzz::Expect(n == &start, "a sequence ends off its chain");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static TStart initial(nullptr);
    // White's d-pawn steps d2-d4 beside Black's pawns on c4 and e4; promotions are near.
    static TStart beside("r3k2r/1P4p1/8/8/2p1p3/8/3P2p1/R3K2R");

    const std::string text(reinterpret_cast<const char*>(data), size);
    Play(initial.Fresh(), text);
    Play(AfterDoubleStep(beside, MakeSquare(3, 1), MakeSquare(3, 3)), text);

    if (size >= 2) {
        TVariantMove variant;
        variant.move = MakeMove(data[0], data[1]);
        variant.text = text.substr(2);
        IsPlausibleVariantMove(initial.Fresh(), variant);
        IsPlausibleVariantMove(AfterDoubleStep(beside, MakeSquare(3, 1), MakeSquare(3, 3)), variant);
    }
    return 0;
}
