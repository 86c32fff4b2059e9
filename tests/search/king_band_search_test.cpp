#include "search/king_band_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "board/heuristics_key.h"
#include "heuristics/heuristic_flags.h"
#include "problems/chess_problem.h"
#include "support/test_position.h"
#include "threads/search_progress.h"
#include "threads/thread_analysis_data.h"

namespace {

using Pieces = std::initializer_list<std::string_view>;

// Black's king has just stepped e7-e8 and has no flight: Ke6 holds the seventh rank, Bb6 d8 and
// Ng6 f8. Black's bishop on h1 runs on the other colour than White's.
constexpr std::string_view kBand[] = {"Ke6", "Bb6", "Ng6", "ke8", "bh1"};

struct RetryCase {
    const char* name;
    std::vector<std::string_view> pieces;
    const char* from;  // Black's last move
    const char* to;
    uint32_t set;
    uint8_t mode;
    bool fallback;
    bool parent;
    bool retry;
};

std::vector<std::string_view> Band(std::initializer_list<std::string_view> extra = {},
    std::initializer_list<std::string_view> without = {})
{
    std::vector<std::string_view> pieces;
    for (std::string_view p : kBand)
        if (std::find(without.begin(), without.end(), p) == without.end())
            pieces.push_back(p);
    pieces.insert(pieces.end(), extra);
    return pieces;
}

std::string Join(const std::vector<std::string_view>& pieces)
{
    std::string text;
    for (std::string_view p : pieces)
        (text += p) += ' ';
    return text;
}

}  // namespace

TEST(CanRetryWithKingBandHeuristic, Table)
{
    const RetryCase cases[] = {
        {"InnerToEdge", Band(), "e7", "e8", 0, 0, true, true, true},
        {"EdgeToEdge", Band({"kd8"}, {"ke8"}), "e8", "d8", 0, 0, true, true, false},
        {"InnerToInner", Band({"ke5"}, {"ke8"}), "d4", "e5", 0, 0, true, true, false},
        {"NotTheKingsMove", Band(), "h2", "h1", 0, 0, true, true, false},
        {"BlackKnight", Band({"na1"}), "e7", "e8", 0, 0, true, true, false},
        {"WhiteRook", Band({"Ra1"}), "e7", "e8", 0, 0, true, true, false},
        {"BishopsOfOneColour", Band({"bh2"}, {"bh1"}), "e7", "e8", 0, 0, true, true, false},
        {"NoWhiteBishopToDifferFrom", Band({"Nc6"}, {"Bb6"}), "e7", "e8", 0, 0, true, true, false},
        {"KingHasAFlight", Band({}, {"Ng6"}), "e7", "e8", 0, 0, true, true, false},
        {"FallbackOff", Band(), "e7", "e8", 0, 0, false, true, false},
        {"NoParent", Band(), "e7", "e8", 0, 0, true, false, false},
        // Without black minor pieces only in one-colour play.
        {"NoMinorPiecesPlain", Band({}, {"bh1"}), "e7", "e8", 0, 0, true, true, false},
        {"NoMinorPiecesModeOff", Band({}, {"bh1"}), "e7", "e8", SH_ONECOLORPLAYPOSSIBLE, 0, true, true, false},
        {"NoMinorPiecesOneColour", Band({}, {"bh1"}), "e7", "e8", SH_ONECOLORPLAYPOSSIBLE, CM_WHITEFIELDSONLY, true,
            true, true},
    };
    for (const RetryCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(Join(c.pieces).c_str(), {.halfMoves = 19, .task = 21});
        TChessboard& node = p.Node();
        TChessboard parent = node;
        if (c.parent)
            node.parent = &parent;
        node.lastMove = MakeMove(Sq(c.from), Sq(c.to));
        node.heuristics = c.set;
        node.colourMode = c.mode;
        p.Data().m_bHeuristicFallback = c.fallback ? 1 : 0;
        const TChessboard before = node;
        EXPECT_EQ(CanRetryWithKingBandHeuristic(node), c.retry);
        EXPECT_EQ(std::memcmp(before.squares, node.squares, 64), 0);
    }
}

// Whether the rerun mates or not, the node's set and key and the thread's band flag and nesting
// counter are as they were.
TEST(SearchWithKingBandHeuristic, AnswersTheMateAndRestoresTheNode)
{
    struct Case {
        const char* name;
        Pieces pieces;
        int8_t answer;
    };
    const Case cases[] = {
        {"BackRank", {"Ka1", "Re1", "kh8", "pg7", "ph7"}, kNodeMate},
        {"LoneBishop", {"Ka1", "Bc4", "kh8"}, kNodeNoMate},
    };
    using Rerun = int8_t (*)(TChessboard&);
    const Rerun reruns[] = {&SearchWithKingBandHeuristic, &SearchWithKingBandHeuristicLogged,
        &SearchWithKingBandHeuristicLevel2};
    for (const Case& c : cases) {
        for (Rerun rerun : reruns) {
            SCOPED_TRACE(c.name);
            TestPosition p(c.pieces, {.halfMoves = 3, .task = 11, .problem = true});
            TChessboard& node = p.Node();
            node.heuristics = SH_DONTRECEDEBLACKKING;
            node.heuristicsKey = ComputeHeuristicsKey(node);
            p.Data().m_bKingBandStrict = 0;
            p.Data().m_ucKingBandPass = 2;
            const uint32_t set = node.heuristics;
            const int32_t key = node.heuristicsKey;
            EXPECT_EQ(rerun(node), c.answer);
            EXPECT_EQ(node.heuristics, set);
            EXPECT_EQ(node.heuristicsKey, key);
            EXPECT_EQ(p.Data().m_bKingBandStrict, 0);
            EXPECT_EQ(p.Data().m_ucKingBandPass, 2);
        }
    }
}

TEST(ColourBoundBishopSquare, WalksTheOtherColourRankByRank)
{
    const std::vector<Square> whiteFieldsStart = {Sq("a1"), Sq("c1"), Sq("e1"), Sq("g1"), Sq("b2")};
    const std::vector<Square> blackFieldsStart = {Sq("b1"), Sq("d1"), Sq("f1"), Sq("h1"), Sq("a2")};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(ColourBoundBishopSquare(CM_WHITEFIELDSONLY, i), whiteFieldsStart[i]);
        EXPECT_EQ(ColourBoundBishopSquare(CM_BLACKFIELDSONLY, i), blackFieldsStart[i]);
    }
    EXPECT_EQ(ColourBoundBishopSquare(CM_WHITEFIELDSONLY, 31), Sq("h8"));
    EXPECT_EQ(ColourBoundBishopSquare(CM_BLACKFIELDSONLY, 31), Sq("g8"));
    for (const uint8_t mode : {CM_WHITEFIELDSONLY, CM_BLACKFIELDSONLY}) {
        std::set<Square> seen;
        for (int i = 0; i < 32; ++i) {
            const Square s = ColourBoundBishopSquare(mode, i);
            seen.insert(s);
            // Mode 1 (White on the light squares) takes the dark ones, where a1 stands.
            EXPECT_EQ(SquareColour(s), mode == CM_WHITEFIELDSONLY ? SquareColour(Sq("a1")) : SquareColour(Sq("h1")));
        }
        EXPECT_EQ(seen.size(), 32u);
    }
}

// Ka6, Nd7 and Bf1-g2 mate on the light squares, which a dark-squared black bishop can neither
// reach nor check; with the white king on b6 a bishop on a7 checks it and spoils the mate in one.
// The mirrored positions play on the dark squares. With three half-moves left the quicker-mate
// search answers first.
TEST(TestColourBoundBlackBishop, MatesWithABishopOnEverySquareOfTheOtherColour)
{
    struct Case {
        const char* name;
        Pieces pieces;
        uint8_t mode;
        uint16_t halfMoves;
        bool mates;
    };
    const Case cases[] = {
        {"LightSquares", {"Ka6", "Nd7", "Bf1", "ka8"}, CM_WHITEFIELDSONLY, 1, true},
        {"LightSquaresQuickerMate", {"Ka6", "Nd7", "Bf1", "ka8"}, CM_WHITEFIELDSONLY, 3, true},
        {"KingOnADarkSquare", {"Kb6", "Nd7", "Bf1", "ka8"}, CM_WHITEFIELDSONLY, 1, false},
        {"DarkSquares", {"Kh6", "Ne7", "Bc1", "kh8"}, CM_BLACKFIELDSONLY, 1, true},
        {"DarkSquaresQuickerMate", {"Kh6", "Ne7", "Bc1", "kh8"}, CM_BLACKFIELDSONLY, 3, true},
        {"KingOnALightSquare", {"Kg6", "Ne7", "Bc1", "kh8"}, CM_BLACKFIELDSONLY, 1, false},
    };
    using BishopTest = bool (*)(TChessboard&);
    const BishopTest tests[] = {&TestColourBoundBlackBishop, &TestColourBoundBlackBishopLogged,
        &TestColourBoundBlackBishopLevel2};
    for (const Case& c : cases) {
        for (BishopTest test : tests) {
            SCOPED_TRACE(c.name);
            TestPosition p(c.pieces, {.halfMoves = c.halfMoves, .task = 11, .problem = true});
            TChessboard& node = p.Node();
            node.colourMode = c.mode;
            node.heuristics = SH_ONECOLORPLAYPOSSIBLE;
            node.heuristicsKey = ComputeHeuristicsKey(node);
            const TChessboard before = node;
            EXPECT_EQ(test(node), c.mates);
            // The node is handed back as it came.
            EXPECT_EQ(std::memcmp(before.squares, node.squares, 64), 0);
            EXPECT_EQ(node.colourMode, before.colourMode);
            EXPECT_EQ(node.heuristicsKey, before.heuristicsKey);
            EXPECT_EQ(node.blackBishopCount, 0);
            EXPECT_TRUE(node.lastMove.Equals(before.lastMove));
        }
    }
}

// A progress callback that throws, as a failing front end might: the node's search throws at nine
// half-moves left, and the rerun and the bishop test still hand the node and the thread's band
// state back.
namespace {
void ThrowOnProgress(TChessboard*, uint64_t) { throw ChessException("progress failed"); }
}  // namespace

TEST(SearchWithKingBandHeuristic, RestoresTheNodeWhenTheSearchThrows)
{
    TestPosition p({"Ka1", "Re1", "kh8", "pg7", "ph6"}, {.halfMoves = 9, .task = 11, .problem = true});
    TChessboard& node = p.Node();
    node.heuristics = SH_DONTRECEDEBLACKKING;
    node.heuristicsKey = ComputeHeuristicsKey(node);
    p.Data().m_bKingBandStrict = 0;
    p.Data().m_ucKingBandPass = 0;
    const TChessboard before = node;
    g_pfnSearchProgress.store(&ThrowOnProgress);
    EXPECT_THROW(SearchWithKingBandHeuristic(node), ChessException);
    EXPECT_EQ(node.heuristics, before.heuristics);
    EXPECT_EQ(node.heuristicsKey, before.heuristicsKey);
    EXPECT_EQ(p.Data().m_bKingBandStrict, 0);
    EXPECT_EQ(p.Data().m_ucKingBandPass, 0);

    node.colourMode = CM_WHITEFIELDSONLY;
    node.heuristicsKey = ComputeHeuristicsKey(node);
    const TChessboard moded = node;
    EXPECT_THROW(TestColourBoundBlackBishop(node), ChessException);
    g_pfnSearchProgress.store(nullptr);
    EXPECT_EQ(std::memcmp(moded.squares, node.squares, 64), 0);
    EXPECT_EQ(node.colourMode, CM_WHITEFIELDSONLY);
    EXPECT_EQ(node.heuristicsKey, moded.heuristicsKey);
    EXPECT_EQ(node.blackBishopCount, 0);
}
