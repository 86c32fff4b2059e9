// Move-path counts from published positions, with the interactive and the search move makers.

#include <gtest/gtest.h>

#include <string>

#include "support/perft.h"
#include "support/test_position.h"

namespace {

struct PerftCase {
    const char* name;
    const char* fen;
    int depth;
    uint64_t paths;
};

// How gtest shows the case in failure messages.
void PrintTo(const PerftCase& c, std::ostream* os) { *os << c.name << " (" << c.fen << ")"; }

const PerftCase kPerftCases[] = {
    {"Initial", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 4, 197281},
    {"Castlings", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -", 3, 97862},
    {"EnPassantPins", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -", 4, 43238},
    {"Promotions", "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 3, 62379},
};

class MakeMovePerftTest : public testing::TestWithParam<PerftCase> {
protected:
    // The root set up from the FEN, White to move, with exactly `depth` half-moves' worth of line
    // below it.
    static PositionOptions RootOptions(const PerftCase& c)
    {
        return {.derive = Derive::SetUp, .halfMoves = static_cast<uint16_t>(c.depth | 1)};
    }
};

TEST_P(MakeMovePerftTest, ReplayMakersCountThePublishedPaths)
{
    TestPosition root(GetParam().fen, RootOptions(GetParam()));
    EXPECT_EQ(Perft<MoveMakers::Replay>(root.Node(), GetParam().depth), GetParam().paths);
}

TEST_P(MakeMovePerftTest, SearchMakersCountThePublishedPaths)
{
    TestPosition root(GetParam().fen, RootOptions(GetParam()));
    EXPECT_EQ(Perft<MoveMakers::Search>(root.Node(), GetParam().depth), GetParam().paths);
}

INSTANTIATE_TEST_SUITE_P(Board, MakeMovePerftTest, testing::ValuesIn(kPerftCases),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
