// FindKeys against the from-scratch mate search on chosen and on random positions.

#include "solve/key_search.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>

#include "bench/random_tasks.h"
#include "bench/reference_mate.h"
#include "platform/clock.h"
#include "registers/register_probes.h"

namespace {

PieceCode CodeOf(char c)
{
    switch (c) {
    case 'K': return WHITE_KING;
    case 'Q': return WHITE_QUEEN;
    case 'R': return WHITE_ROOK;
    case 'B': return WHITE_BISHOP;
    case 'N': return WHITE_KNIGHT;
    case 'P': return WHITE_PAWN;
    case 'k': return BLACK_KING;
    case 'q': return BLACK_QUEEN;
    case 'r': return BLACK_ROOK;
    case 'b': return BLACK_BISHOP;
    case 'n': return BLACK_KNIGHT;
    case 'p': return BLACK_PAWN;
    default: return 0;
    }
}

TKeySearchPosition EngineTask(const reference::Position& p, int moves)
{
    TKeySearchPosition task;
    for (int s = 0; s < 64; ++s)
        task.squares[s] = CodeOf(p.board[s]);
    for (int i = 0; i < kCastlingRights; ++i)
        task.castling[i] = p.castle[i];
    task.enPassant = p.enPassant < 0 ? kNoSquare : static_cast<Square>(p.enPassant);
    task.mateMoves = moves;
    return task;
}

TKeySearchPosition EngineTask(const std::string& fen, int moves)
{
    reference::Position p;
    EXPECT_TRUE(reference::FromFen(fen, p)) << fen;
    return EngineTask(p, moves);
}

std::vector<std::string> Texts(const std::vector<TMove>& moves)
{
    std::vector<std::string> texts;
    for (const TMove& m : moves)
        texts.push_back(LongAlgebraicText(m));
    return texts;
}

std::vector<std::string> ReferenceKeys(const std::string& fen, int moves)
{
    reference::Position p;
    EXPECT_TRUE(reference::FromFen(fen, p)) << fen;
    return reference::Keys(p, moves);
}

using Keys = std::vector<std::string>;

// Chosen tasks: the keys were worked out by hand and are held against both searches, so the
// reference search is checked as well.
struct KeyCase {
    const char* name;
    const char* fen;
    int moves;
    Keys keys;
};

// How gtest shows the case in failure messages.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name << " (" << c.fen << ")"; }

const KeyCase kKeyCases[] = {
    {"BackRankMate", "6k1/5ppp/8/8/8/8/8/R5K1 w - -", 1, {"a1a8"}},
    {"LuftLeavesNoMate", "6k1/5pp1/7p/8/8/8/8/R5K1 w - -", 1, {}},
    // Rh1 takes the second rank only once the king has castled out of its way.
    {"LongCastlingMates", "8/8/8/8/8/8/3R4/R3K1k1 w Q -", 1, {"e1c1"}},
    {"WithheldRightLeavesNoMate", "8/8/8/8/8/8/3R4/R3K1k1 w - -", 1, {}},
    {"ShortCastlingMates", "8/8/8/8/8/8/5Q2/1k2K2R w K -", 1, {"e1g1"}},
    {"EnPassantMates", "R7/8/8/Pp6/8/8/k1K5/8 w - b6", 1, {"a5b6"}},
    {"NoEnPassantWithoutTheField", "R7/8/8/Pp6/8/8/k1K5/8 w - -", 1, {}},
    {"QueenAndRookPromotionsMate", "k7/6P1/K7/3p4/8/8/8/8 w - -", 1, {"g7g8q", "g7g8r"}},
    {"OnlyTheKnightPromotionMates", "8/4P1K1/3k4/1Q6/4R3/8/8/8 w - -", 1, {"e7e8n"}},
    // Five queen moves mate; Qg5-g6 stalemates and is no key.
    {"StalemateIsNoMate", "7k/5K2/8/6Q1/8/8/8/8 w - -", 1, {"g5g7", "g5g8", "g5h4", "g5h5", "g5h6"}},
    // A quicker mate counts; a slower rook move lets Black make luft.
    {"QuickerMateCounts", "6k1/5ppp/8/8/8/8/8/R5K1 w - -", 2, {"a1a8"}},
    {"BlackCastlingDefends", "1K2k2r/8/8/8/N1Q5/8/8/3Q4 w k -", 2, {"d1d6"}},
    {"WithoutBlackCastlingTwoKeys", "1K2k2r/8/8/8/N1Q5/8/8/3Q4 w - -", 2, {"c4c7", "d1d6"}},
    // Rb3-b2 leaves Black one king move, and long castling mates next: the withheld right
    // must hold at the second move as well.
    {"CastlingOnTheSecondMove", "8/8/8/8/8/1R6/8/R3K1k1 w Q -", 2, {"b3b2"}},
    {"WithheldRightHoldsLater", "8/8/8/8/8/1R6/8/R3K1k1 w - -", 2, {}},
    {"EnPassantInTwo", "8/8/6Q1/1Pp5/7k/1K6/5P2/8 w - c6", 2, {"b3c4", "b5c6"}},
    {"QueenMateInThree", "8/8/8/k7/8/1K6/1Q6/8 w - -", 3, {"b3c4"}},
};

class FindKeysCase : public testing::TestWithParam<KeyCase> {};

TEST_P(FindKeysCase, FindsTheKeysTheReferenceFinds)
{
    const KeyCase& c = GetParam();
    EXPECT_EQ(ReferenceKeys(c.fen, c.moves), c.keys);
    const TKeySearchResult result = FindKeys(EngineTask(c.fen, c.moves), {});
    EXPECT_EQ(Texts(result.keys), c.keys);
    EXPECT_FALSE(result.timedOut);
    // A White node counts its position; in a mate in one the root settles every first move
    // itself, so nothing is counted.
    EXPECT_EQ(result.nodes > 0, c.moves > 1) << result.nodes;
}

INSTANTIATE_TEST_SUITE_P(Bench, FindKeysCase, testing::ValuesIn(kKeyCases),
    [](const auto& test) { return std::string(test.param.name); });

TEST(FindKeys, FirstKeyOnlyStopsAtOneOfTheKeys)
{
    const TKeySearchPosition task = EngineTask("6k1/5ppp/8/8/8/8/8/R5K1 w - -", 2);
    const Keys all = Texts(FindKeys(task, {}).keys);
    const TKeySearchResult first = FindKeys(task, {.firstKeyOnly = true});
    ASSERT_EQ(first.keys.size(), 1u);
    EXPECT_NE(std::find(all.begin(), all.end(), LongAlgebraicText(first.keys[0])), all.end());
    EXPECT_FALSE(first.timedOut);
}

// Every reading of the clock moves it a second on.
class RushingClock : public platform::Clock {
public:
    uint64_t NowMs() const override { return m_now.fetch_add(1000, std::memory_order_relaxed); }

private:
    mutable std::atomic<uint64_t> m_now{0};
};

TEST(FindKeys, TimeoutEndsTheSearchAndSaysSo)
{
    RushingClock clock;
    platform::ScopedClock scoped(clock);
    // The watch's first reading is already past the deadline, so the stop is raised as the
    // search starts and again every few milliseconds. A quick first pass may still find a key
    // before the stop lands: whatever the stopped search reports must be a key.
    const TKeySearchPosition task = EngineTask("8/8/8/k7/8/1K6/1Q6/8 w - -", 5);
    const TKeySearchResult result = FindKeys(task, {.timeoutMs = 500});
    EXPECT_TRUE(result.timedOut);
    const std::vector<std::string> found = Texts(result.keys);
    const std::vector<std::string> all = Texts(FindKeys(task, {}).keys);
    for (const std::string& key : found)
        EXPECT_NE(std::find(all.begin(), all.end(), key), all.end()) << key;
}

TEST(FindKeys, NoTimeoutWithoutLimit)
{
    RushingClock clock;
    platform::ScopedClock scoped(clock);
    const TKeySearchResult result = FindKeys(EngineTask("8/8/8/k7/8/1K6/1Q6/8 w - -", 3), {});
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(Texts(result.keys), Keys{"b3c4"});
}

struct BadTaskCase {
    const char* name;
    const char* fen;
    const char* error;
};

// How gtest shows the case in failure messages.
void PrintTo(const BadTaskCase& c, std::ostream* os) { *os << c.name << " (" << c.fen << ")"; }

const BadTaskCase kBadTasks[] = {
    {"NoBlackKing", "8/8/8/8/8/8/8/R3K3 w - -", "illegal position: "},
    {"BlackInCheck", "4k3/8/8/8/8/8/8/4R1K1 w - -", "Black is in check with White to move"},
    {"PawnOnTheEighthRank", "3Pk3/8/8/8/8/8/8/4K3 w - -", "illegal position: "},
    {"RightWithoutRook", "4k3/8/8/8/8/8/8/4K3 w K -",
        "castling right K given, but king and rook are not on their home squares"},
    {"RightWithoutKingAtHome", "4k3/8/8/8/8/8/8/R2K4 w Q -",
        "castling right Q given, but king and rook are not on their home squares"},
    {"BlackRightWithoutRook", "4k3/8/8/8/8/8/8/4K3 w q -",
        "castling right q given, but king and rook are not on their home squares"},
    {"EnPassantWithoutPawn", "4k3/8/8/8/8/8/8/4K3 w - d6",
        "en-passant field d6 without a black pawn that just moved d7-d5"},
    {"EnPassantSquareTaken", "4k3/8/3n4/3p4/8/8/8/4K3 w - d6",
        "en-passant field d6 without a black pawn that just moved d7-d5"},
    // Before d7-d5 the pawn checked the white king on e6.
    {"EnPassantAfterCheck", "k7/8/4K3/3p4/8/8/8/8 w - d6",
        "en-passant field d6: White would have been in check before Black's double step"},
    // The pawn was pinned to its king on c8 by the bishop on e6.
    {"EnPassantByPinnedPawn", "2k5/8/4B3/3p4/8/8/8/4K3 w - d6",
        "en-passant field d6: Black's double step would have been illegal"},
};

class FindKeysBadTask : public testing::TestWithParam<BadTaskCase> {};

TEST_P(FindKeysBadTask, ThrowsWithAText)
{
    const BadTaskCase& c = GetParam();
    try {
        FindKeys(EngineTask(c.fen, 1), {});
        ADD_FAILURE() << "no error for " << c.fen;
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()).rfind(c.error, 0), 0u) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Bench, FindKeysBadTask, testing::ValuesIn(kBadTasks),
    [](const auto& test) { return std::string(test.param.name); });

TEST(FindKeys, MateLengthOutOfRangeThrows)
{
    EXPECT_THROW(FindKeys(EngineTask("6k1/5ppp/8/8/8/8/8/R5K1 w - -", 0), {}), std::runtime_error);
    EXPECT_THROW(FindKeys(EngineTask("6k1/5ppp/8/8/8/8/8/R5K1 w - -", 300), {}), std::runtime_error);
}

TEST(LongAlgebraicText, WritesSquaresAndPromotionLetter)
{
    EXPECT_EQ(LongAlgebraicText(MakeMove(12, 28)), "e2e4");
    EXPECT_EQ(LongAlgebraicText(MakeMove(4, 6)), "e1g1");
    EXPECT_EQ(LongAlgebraicText(MakeMove(52, 60, KIND_QUEEN)), "e7e8q");
    EXPECT_EQ(LongAlgebraicText(MakeMove(48, 57, KIND_KNIGHT)), "a7b8n");
    EXPECT_EQ(LongAlgebraicText(MakeMove(55, 63, KIND_ROOK)), "h7h8r");
    EXPECT_EQ(LongAlgebraicText(MakeMove(55, 63, KIND_BISHOP)), "h7h8b");
}

TEST(KeySearchPositionFromSquares, GrantsTheRightsKingsAndRooksAtHomeAllow)
{
    uint8_t squares[64] = {};
    squares[4] = WHITE_KING;
    squares[0] = WHITE_ROOK;
    squares[60] = BLACK_KING;
    squares[63] = BLACK_ROOK;
    squares[56] = BLACK_KNIGHT;
    const TKeySearchPosition position = KeySearchPositionFromSquares(squares, 2);
    EXPECT_FALSE(position.castling[kWhiteKingSide]);
    EXPECT_TRUE(position.castling[kWhiteQueenSide]);
    EXPECT_TRUE(position.castling[kBlackKingSide]);
    EXPECT_FALSE(position.castling[kBlackQueenSide]);
    EXPECT_EQ(position.enPassant, kNoSquare);
    EXPECT_EQ(position.mateMoves, 2);
}

// The make-move rule that may explain a key the search drops: the search's make-move
// routines refuse a white move or refute a black move where White's material can no longer
// force mate by their rules. Null when no such rule applies to the task's material.
const char* DroppingCutOff(const reference::Position& p, int moves)
{
    int queensAndRooks = 0, minors = 0, bishops = 0, pawns = 0;
    for (char c : p.board) {
        queensAndRooks += c == 'Q' || c == 'R';
        minors += c == 'B' || c == 'N';
        bishops += c == 'B';
        pawns += c == 'P' || c == 'p';
    }
    if (queensAndRooks > 0 || minors > 2)
        return nullptr;
    if (moves >= 2 && bishops == 0 && pawns == 0)
        return "white make-move knights-only cut-off after a capture";
    if (moves >= 3)
        return "black make-move cut-off of minor pieces and pawns that cannot win";
    return nullptr;
}

// The keys of 300 random tasks of up to seven men, one to three moves, must be those of the
// reference search. The search's make-move routines may refuse a move or refute a black move
// where White can no longer force mate by their material rules; such a cut-off can only drop
// a key, never add one, and each drop must be one of those rules.
TEST(FindKeys, AgreesWithTheReferenceOnRandomTasks)
{
    std::mt19937 rng(20261217);
    int tasks = 0, withKeys = 0, castling = 0, enPassant = 0, explained = 0;
    constexpr int total = 300;
    while (tasks < total) {
        const int moves = tasks < total / 2 ? 1 : tasks < total * 5 / 6 ? 2 : 3;
        reference::Position p;
        if (!reference::DrawTask(rng, moves == 3 ? 4 : moves == 2 ? 6 : 7, p))
            continue;
        // Most tasks without a key are drawn again, so that many have keys.
        const Keys expected = reference::Keys(p, moves);
        if (expected.empty() && rng() % 6 != 0)
            continue;
        ++tasks;
        const std::string fen = reference::ToFen(p);
        SCOPED_TRACE(testing::Message() << "task " << tasks << ": " << fen << " dm " << moves);
        TKeySearchResult result;
        ASSERT_NO_THROW(result = FindKeys(EngineTask(p, moves), {}));
        const Keys found = Texts(result.keys);
        withKeys += !expected.empty();
        castling += p.castle[0] || p.castle[1] || p.castle[2] || p.castle[3];
        enPassant += p.enPassant >= 0;
        if (found == expected)
            continue;
        for (const std::string& key : found)
            EXPECT_NE(std::find(expected.begin(), expected.end(), key), expected.end())
                << "a key the rules refute: " << key;
        const char* rule = DroppingCutOff(p, moves);
        if (!rule) {
            ADD_FAILURE() << "keys differ: " << testing::PrintToString(found) << " instead of "
                          << testing::PrintToString(expected);
            continue;
        }
        ++explained;
        std::cout << "keys dropped: " << fen << " dm " << moves << " by the " << rule << "\n";
    }
    std::cout << "tasks " << tasks << " with keys " << withKeys << " castling " << castling << " en passant "
              << enPassant << " explained " << explained << "\n";
    EXPECT_GT(withKeys, 100);
    EXPECT_GT(castling, 20);
    EXPECT_GT(enPassant, 20);
}

}  // namespace

// The count of the temporary register's entries is read before the solve empties the register:
// the shortest mate whose task (2n - 1 half-moves) the register takes stores positions, the
// longest one below it and a mate in two or three none.
TEST(FindKeys, ReportsTheRegisterEntriesOfTheSearch)
{
    // A mate in kLongestShortMate moves is a task of 2n - 1 < kRegisterTaskMinimum half-moves, one
    // move more reaches the bound.
    constexpr int kLongestShortMate = kRegisterTaskMinimum / 2;
    const TKeySearchResult longer = FindKeys(EngineTask("8/8/8/k7/8/1K6/1Q6/8 w - -", kLongestShortMate + 1), {});
    EXPECT_GT(longer.registerElements, 0);
    for (const int moves : {2, 3, kLongestShortMate}) {
        SCOPED_TRACE(moves);
        const TKeySearchResult shorter = FindKeys(EngineTask("8/8/8/k7/8/1K6/1Q6/8 w - -", moves), {});
        EXPECT_EQ(shorter.registerElements, 0);
    }
}
