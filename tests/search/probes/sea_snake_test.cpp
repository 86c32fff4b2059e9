#include "search/probes/sea_snake.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "heuristics/heuristic_flags.h"
#include "support/board_compare.h"
#include "support/test_position.h"

namespace {

// Test probes: every square may take the king, the placement probe answers as told and notes
// what it was asked and how the board looked.
struct TProbeLog {
    bool take = true;
    bool placement = true;
    std::vector<std::string> probed;
    std::vector<std::string> boardsSeen;  // "e5:<code> e6:<code> blocked:<first entry>" per probe
};
TProbeLog g_log;

bool TakeSquare(TChessboard&, int, int, const TSeaSnakeRecord&) { return g_log.take; }

bool Placement(TChessboard& node, int file, int rank, const TSeaSnakeRecord& record)
{
    g_log.probed.push_back(SquareName(MakeSquare(file, rank)));
    g_log.boardsSeen.push_back(std::to_string(node.squares[record.squares[0]]) + " " +
        (record.squares[1] < 64 ? std::to_string(node.squares[record.squares[1]]) : "-") + " " +
        std::to_string(node.blockedFigures[0]));
    return g_log.placement;
}

const TSeaSnakeProbes kTestProbes = {&TakeSquare, &Placement};

// Boards without analysis data with twelve half-moves left: routes of up to seven squares.
const PositionOptions kSnakeBoard{.halfMoves = 12};

TSeaSnakeRecord Record(const char* c0, const char* c1, PieceCode code)
{
    return TSeaSnakeRecord{{Sq(c0), c1 ? Sq(c1) : kNoSquare, kNoSquare, kNoSquare}, code};
}

Square Target(TChessboard& b, const char* s1, const char* s2, const TSeaSnakeRecord& record,
    const TSeaSnakeProbes& probes = kTestProbes)
{
    g_log.probed.clear();
    g_log.boardsSeen.clear();
    const TChessboard before = b;
    const Square result = FindSeaSnakeKingTarget(b, Sq(s1), s2 ? Sq(s2) : kNoSquare, record, probes);
    EXPECT_TRUE(SameBoardFields(b, before));
    return result;
}

std::string Name(Square s) { return s == kNoSquare ? "none" : SquareName(s); }

}  // namespace

// The black rook shuttles between e5 and e6.
TEST(FindSeaSnakeKingTarget, NearestQualifyingNeighbourWins)
{
    struct Case {
        const char* name;
        const char* whiteKing;
        const char* expected;
    };
    const Case cases[] = {
        {"FirstFoundNearest", "a1", "d4"},
        {"LaterOneNearer", "h1", "f4"},
        {"EqualDistanceKeepsTheFirst", "a5", "d4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_log = TProbeLog{};
        TChessboard b = BoardOf({std::string("K") + c.whiteKing, "kh8", "re5"}, kSnakeBoard);
        EXPECT_EQ(Name(Target(b, "e5", "e6", Record("e5", "e6", BLACK_ROOK))), c.expected);
    }
}

TEST(FindSeaSnakeKingTarget, ProbesOnlySquaresAttackedBecauseOfTheSnakePiece)
{
    g_log = TProbeLog{};
    TChessboard b = BoardOf({"Ka1", "kh8", "re5"}, kSnakeBoard);
    Target(b, "e5", "e6", Record("e5", "e6", BLACK_ROOK));
    // d5 and f5 are attacked only from e5. e4 and e7 stay attacked with the rook on e6, and e6
    // is the square it would go to.
    EXPECT_EQ(g_log.probed, (std::vector<std::string>{"d5", "f5", "d5", "f5"}));
}

TEST(FindSeaSnakeKingTarget, ProbeSeesThePieceOnItsSecondSquare)
{
    g_log = TProbeLog{};
    TChessboard b = BoardOf({"Ka1", "kh8", "re5"}, kSnakeBoard);
    b.heuristics |= SH_DONTLETFIGUREUNBLOCK;
    b.blockedFigures[0] = Sq("e5");
    Target(b, "e5", "e6", Record("e5", "e6", BLACK_ROOK));
    ASSERT_FALSE(g_log.boardsSeen.empty());
    const std::string moved = "0 " + std::to_string(BLACK_ROOK) + " " + std::to_string(Sq("e6"));
    for (const std::string& seen : g_log.boardsSeen)
        EXPECT_EQ(seen, moved);
    EXPECT_EQ(b.blockedFigures[0], Sq("e5"));
    EXPECT_EQ(b.squares[Sq("e5")], BLACK_ROOK);
    EXPECT_EQ(b.squares[Sq("e6")], 0);

    // Without the heuristic the blocked-figure list is left alone.
    TChessboard plain = BoardOf({"Ka1", "kh8", "re5"}, kSnakeBoard);
    plain.blockedFigures[0] = Sq("e5");
    Target(plain, "e5", "e6", Record("e5", "e6", BLACK_ROOK));
    for (const std::string& seen : g_log.boardsSeen)
        EXPECT_EQ(seen, "0 " + std::to_string(BLACK_ROOK) + " " + std::to_string(Sq("e5")));
}

TEST(FindSeaSnakeKingTarget, ProbeDecidesSquaresAttackedBecauseOfTheSnakePiece)
{
    // White pawns fill every neighbour but d5 and f5, which the rook attacks from e5.
    const std::initializer_list<std::string_view> pieces = {"Ka1", "kh8", "re5", "Pd4", "Pd6", "Pf4", "Pf6", "Pd7",
        "Pf7"};
    g_log = TProbeLog{};
    TChessboard won = BoardOf(pieces, kSnakeBoard);
    EXPECT_EQ(Name(Target(won, "e5", "e6", Record("e5", "e6", BLACK_ROOK))), "d5");
    g_log.placement = false;
    TChessboard lost = BoardOf(pieces, kSnakeBoard);
    EXPECT_EQ(Name(Target(lost, "e5", "e6", Record("e5", "e6", BLACK_ROOK))), "none");
}

// Without a second square only s1 is examined: nothing is written or walked from square 255 and
// the snake piece is not moved.
TEST(FindSeaSnakeKingTarget, MissingSecondSquare)
{
    g_log = TProbeLog{};
    TChessboard b = BoardOf({"Ka1", "kh8", "re5"}, kSnakeBoard);
    EXPECT_EQ(Name(Target(b, "e5", nullptr, Record("e5", nullptr, BLACK_ROOK))), "d4");
    // The attacked neighbours are probed with the rook where it stands.
    EXPECT_EQ(g_log.probed, (std::vector<std::string>{"d5", "e4", "e6", "f5"}));
    for (const std::string& seen : g_log.boardsSeen)
        EXPECT_EQ(seen, std::to_string(BLACK_ROOK) + " - " + std::to_string(kNoSquare));
}

TEST(FindSeaSnakeKingTarget, FallbackNextToABlackPieceByTheKing)
{
    // The first search finds nothing when no square may take the king. Then the free square next to the
    // attacked pawn on g7 (here the white king's own square) is the target, unless the snake
    // piece is a knight.
    g_log = TProbeLog{};
    g_log.take = false;
    g_log.placement = false;
    TChessboard bishop = BoardOf({"Kf8", "kh8", "pg7", "bf6"}, kSnakeBoard);
    EXPECT_EQ(Name(Target(bishop, "f6", nullptr, Record("f6", nullptr, BLACK_BISHOP))), "f8");
    TChessboard knight = BoardOf({"Kf8", "kh8", "pg7", "nf6"}, kSnakeBoard);
    EXPECT_EQ(Name(Target(knight, "f6", nullptr, Record("f6", nullptr, BLACK_KNIGHT))), "none");
    // The search's own probes are wired in by default; they make moves in the node's analysis data.
    TOwnedChessboard owned;
    TThreadAnalysisData* data = owned->analysisData;
    *owned = bishop;
    owned->analysisData = data;
    EXPECT_EQ(Name(Target(*owned, "f6", nullptr, Record("f6", nullptr, BLACK_BISHOP), kSearchSeaSnakeProbes)), "f8");
}
