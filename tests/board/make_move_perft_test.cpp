// Move-path counts from published positions: the generators (evasions in check) feed the
// make-move routines in the thread's node slots, and every move a routine makes is counted.

#include <gtest/gtest.h>

#include <string>

#include "board/make_move.h"
#include "board/side_moves.h"
#include "problems/fen.h"

namespace {

enum class Makers { Replay, Search };

// Leaf paths below `node`. The search makers count a refuting black move as made: the node is
// valid and the line goes on.
template <Makers M>
uint64_t Perft(TChessboard& node, int depth)
{
    if (depth == 0)
        return 1;
    const bool white = node.IsWhiteToMove();
    TMove moves[kMaxSideMoves];
    const int count = white ? GenerateAllWhiteMoves(node, moves) : GenerateAllBlackMoves(node, moves);
    uint64_t paths = 0;
    for (int i = 0; i < count; ++i) {
        TChessboard& child = NextNodeSlot(node);
        TMove move = moves[i];
        uint8_t result;
        if constexpr (M == Makers::Replay)
            result = white ? MakeWhiteMoveQuickGui(child, move) : MakeBlackMoveReplay(child, move);
        else
            result = white ? MakeWhiteMove(child, move) : MakeBlackMove(child, move);
        if (result != kMoveRefused)
            paths += Perft<M>(child, depth - 1);
    }
    return paths;
}

struct PerftCase {
    const char* name;
    const char* fen;
    int depth;
    uint64_t paths;
};

const PerftCase kPerftCases[] = {
    {"Initial", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 4, 197281},
    {"Castlings", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -", 3, 97862},
    {"EnPassantPins", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -", 4, 43238},
    {"Promotions", "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 3, 62379},
};

class MakeMovePerftTest : public testing::TestWithParam<PerftCase> {
protected:
    // The root with White to move and exactly `depth` half-moves' worth of line below it.
    static void SetUpRoot(TChessboard& root, const PerftCase& c)
    {
        bool castlingMismatch = false, enPassantGiven = false;
        ASSERT_TRUE(ParseFEN(root, c.fen, castlingMismatch, enPassantGiven));
        root.halfMovesLeft = root.taskHalfMoves = static_cast<uint16_t>(c.depth | 1);
    }
};

TEST_P(MakeMovePerftTest, ReplayMakersCountThePublishedPaths)
{
    TOwnedChessboard root;
    SetUpRoot(*root, GetParam());
    EXPECT_EQ(Perft<Makers::Replay>(*root, GetParam().depth), GetParam().paths);
}

TEST_P(MakeMovePerftTest, SearchMakersCountThePublishedPaths)
{
    TOwnedChessboard root;
    SetUpRoot(*root, GetParam());
    EXPECT_EQ(Perft<Makers::Search>(*root, GetParam().depth), GetParam().paths);
}

INSTANTIATE_TEST_SUITE_P(Board, MakeMovePerftTest, testing::ValuesIn(kPerftCases),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
