// The ordering's tree search on the sample's mates in two: with the verify flag it answers at
// depth 3 exactly where the sample has keys, and its move is one of them.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "problems/epd.h"
#include "search/probes/mate_in_one.h"
#include "search/tree_search.h"
#include "support/notation.h"
#include "support/test_position.h"

namespace {

bool IsAmongKeys(const std::string& keys, const TMove& move)
{
    const std::string text = SquareName(move.from) + SquareName(move.to);
    std::istringstream in(keys);
    for (std::string key; in >> key;)
        if (key.substr(0, 4) == text && (key.size() > 4) == (move.Promotion() != 0))
            return true;
    return false;
}

}  // namespace

TEST(SolveWhiteToMoveWithTree, AnswersTheSampleMatesInTwoAtDepthThree)
{
    std::ifstream in(std::string(BRENNACK_SAMPLE_DIR) + "/sample.epd");
    ASSERT_TRUE(in);
    int tried = 0;
    for (std::string line; std::getline(in, line);) {
        if (IsEpdSkipLine(line))
            continue;
        const TEpdProblem epd = ParseEpdLine(line);
        // A test position takes castling from its squares and knows no en-passant field: only the
        // problems whose squares say it all are run here.
        const bool squaresOnly =
            epd.squares[Sq("e1")] != WHITE_KING && epd.squares[Sq("e8")] != BLACK_KING && epd.enPassant == kNoSquare;
        if (epd.mateMoves != 2 || !squaresOnly)
            continue;
        SCOPED_TRACE(epd.id);
        TestPosition p(epd.position, {.halfMoves = 3, .problem = true});
        if (IsMateInOne(p.Node()))
            continue;
        const std::string* keys = epd.Opcode("keys");
        ASSERT_NE(keys, nullptr);
        TMove out{};
        const int8_t answer = SolveWhiteToMoveWithTree(p.Node(), 3, &out, true, nullptr);
        EXPECT_EQ(answer == 1, !keys->empty());
        if (answer == 1) {
            EXPECT_TRUE(IsAmongKeys(*keys, out)) << SquareName(out.from) << SquareName(out.to);
        }
        ++tried;
    }
    EXPECT_GE(tried, 2);
}
