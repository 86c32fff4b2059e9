// Move text: ParseMoveText on fixed positions, as a typed move is read on the board, and
// ParseFullMove for either side, as the variants of a .cp entry are read. Both throw
// ChessException for a text they refuse; a move they answer must lie on the board. One position
// has White to move after Black's double step, the other Black after White's, so that castling,
// promotions and en passant are all within reach.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "board/fen.h"
#include "board/make_move.h"
#include "board/move_text.h"
#include "board/setup.h"
#include "fuzz/fuzz_support.h"

namespace {

// A line of two nodes: the root, and the child after a move made by hand, which is to move.
class TLine {
public:
    TLine(const char* placement, bool whiteAtRoot, Square from, Square to)
    {
        TChessboard& root = *m_root;
        fuzz::Expect(ParseFENPlacement(placement, root.squares), "a fixed placement does not read");
        fuzz::Expect(TrySetUpPosition(root, true), "a fixed position does not set up");
        root.halfMovesLeft = root.taskHalfMoves = whiteAtRoot ? 9 : 10;
        m_pChild = &NextNodeSlot(root);
        TChessboard& child = *m_pChild;
        child.squares[to] = child.squares[from];
        child.squares[from] = 0;
        child.lastMove = MakeMove(from, to);
        child.halfMovesLeft = static_cast<uint16_t>(root.halfMovesLeft - 1);
        fuzz::Expect(TrySetUpPosition(child, false), "a fixed move leaves no position");
    }

    TChessboard& Node() { return *m_pChild; }

private:
    TOwnedChessboard m_root;
    TChessboard* m_pChild = nullptr;
};

constexpr Square Sq(char file, char rank) { return MakeSquare(file - 'a', rank - '1'); }

bool OnBoard(const TMove& move) { return move.from < 64 && move.to < 64; }

// Runs a parser; its refusal is a ChessException.
template <typename Parse>
void Parse(Parse parse)
{
    try {
        fuzz::Expect(OnBoard(parse()), "a parsed move lies off the board");
    } catch (const ChessException&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // White to move after d7-d5: e5:d6 en passant, b7 promotes, both castlings.
    static TLine white("r3k2r/1P1p2p1/8/4P3/8/8/6P1/R3K2R", false, Sq('d', '7'), Sq('d', '5'));
    // Black to move after e2-e4: d4:e3 en passant, b2 promotes, both castlings.
    static TLine black("r3k2r/p5p1/8/8/3p4/8/1p2P1P1/R3K2R", true, Sq('e', '2'), Sq('e', '4'));

    const std::string text(reinterpret_cast<const char*>(data), size);
    Parse([&] { return ParseMoveText(white.Node(), text); });
    Parse([&] { return ParseMoveText(black.Node(), text); });
    Parse([&] { return ParseFullMove(text, true); });
    Parse([&] { return ParseFullMove(text, false); });
    return 0;
}
