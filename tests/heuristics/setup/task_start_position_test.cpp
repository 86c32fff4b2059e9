/*
 * Runs CheckTaskStartPosition on small boards and checks what it writes to the board and to the
 * problem behind it. The fixture fills the problem with odd values first, so a reset can be told
 * from an untouched field. Accepted positions give material counts and zeroed progress; a
 * king-in-check refusal leaves the problem alone but still puts the half-moves on the board.
 */
#include "heuristics/setup/task_start_position.h"

#include <array>
#include <string>

#include <gtest/gtest.h>

#include "problems/chess_problem.h"
#include "support/test_position.h"

namespace {

using TMaterial = std::array<uint8_t, 10>;

// Pieces come before pawns, for both sides, White and Black, then the men in the same order. Kings
// count as pieces, and the last value is expected to equal the number of black queens.
TMaterial StartMaterial(const TChessProblem& p)
{
    return {p.m_byAllPieces, p.m_byAllPawns, p.m_byWhitePieces, p.m_byWhitePawns, p.m_byBlackPieces, p.m_byBlackPawns,
        p.m_byAllMen, p.m_byWhiteMen, p.m_byBlackMen, p.m_byMenCount};
}

// A board of the problem with progress values that the check must reset.
struct StartFixture {
    // Must stay declared before problem, because members are initialised in this order and the
    // reference is taken from line.
    TestPosition line;
    TChessProblem& problem;

    explicit StartFixture(std::initializer_list<std::string_view> pieces)
        : line(pieces,
              {.derive = Derive::None,
                  .halfMoves = 0,
                  .problem = true,
                  .registerHashSize = 0,
                  .originalPlies = kPliesOfNewProblem}),
          problem(line.Problem())
    {
        problem.m_fProgressPercent = 42.0f;
        problem.m_ullPositionCount = 7;
        problem.m_ullNodeCount = 9;
        problem.m_byAllPieces = problem.m_byMenCount = 77;
    }
    TChessboard& Board() { return *line.root; }
    // Returns the exception's text, or an empty string when the position is accepted.
    std::string Refusal(int32_t halfMoves)
    {
        try {
            CheckTaskStartPosition(Board(), halfMoves, true);
        } catch (const ChessException& e) {
            return e.Message();
        }
        return {};
    }
};

constexpr const char* kBlackText = "Black king cannot be checked in the mate task starting postition.";
constexpr const char* kWhiteText = "White king cannot be checked in the mate-defence task starting postition.";

}  // namespace

TEST(CheckTaskStartPosition, KingsOnlyGiveTheStartMaterial)
{
    StartFixture f({"Ke1", "ke8"});
    CheckTaskStartPosition(f.Board(), 3, true);
    EXPECT_EQ(f.Board().halfMovesLeft, 3);
    EXPECT_EQ(f.Board().taskHalfMoves, 3);
    EXPECT_EQ(StartMaterial(f.problem), (TMaterial{2, 0, 1, 0, 1, 0, 2, 1, 1, 0}));
    EXPECT_EQ(f.problem.m_fProgressPercent.load(), 0.0f);
    EXPECT_EQ(f.problem.m_ullPositionCount.load(), 0u);
    EXPECT_EQ(f.problem.m_ullNodeCount.load(), 0u);
}

TEST(CheckTaskStartPosition, CountsMenByColourAndTheBlackQueens)
{
    StartFixture f({"Ke1", "Qd1", "Pa2", "Pb2", "ke8", "qd8", "qc8", "rh8", "ph7"});
    CheckTaskStartPosition(f.Board(), 5, true);
    // The six pieces are K, Q, k, two q and r; three pawns make nine men, four white and five
    // black. The final 2 leaves out the white queen.
    EXPECT_EQ(StartMaterial(f.problem), (TMaterial{6, 3, 2, 2, 4, 1, 9, 4, 5, 2}));
}

TEST(CheckTaskStartPosition, RefusesTheSideNotToMoveInCheck)
{
    struct Case {
        const char* name;
        std::initializer_list<std::string_view> pieces;
        int32_t halfMoves;
        const char* refusal;  // empty: accepted
    };
    // Odd half-moves make a mate task, where Black's king may not stand in check; even ones make a
    // defence task, where White's may not. So the board with Re7 and ke8 is refused at 3 and
    // accepted at 4.
    const Case kCases[] = {
        {"BlackInCheckMateTask", {"Ke1", "Re7", "ke8"}, 3, kBlackText},
        {"BlackInCheckDefenceTask", {"Ke1", "Re7", "ke8"}, 4, ""},
        {"WhiteInCheckMateTask", {"Ke1", "re7", "ke8"}, 3, ""},
        {"WhiteInCheckDefenceTask", {"Ke1", "re7", "ke8"}, 2, kWhiteText},
        {"KnightCheckMateTask", {"Ke1", "Nf6", "ke8"}, 1, kBlackText},
        {"PawnCheckDefenceTask", {"Ke4", "pd5", "ke8"}, 6, kWhiteText},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        StartFixture f(c.pieces);
        EXPECT_EQ(f.Refusal(c.halfMoves), c.refusal);
        EXPECT_EQ(f.Board().halfMovesLeft, c.halfMoves);
        EXPECT_EQ(f.Board().taskHalfMoves, c.halfMoves);
        if (*c.refusal) {
            // A refused position leaves the problem's values alone.
            EXPECT_EQ(f.problem.m_fProgressPercent.load(), 42.0f);
            EXPECT_EQ(f.problem.m_ullPositionCount.load(), 7u);
            EXPECT_EQ(f.problem.m_byAllPieces, 77);
        } else {
            EXPECT_EQ(f.problem.m_ullNodeCount.load(), 0u);
            EXPECT_EQ(f.problem.m_byAllPieces, 3);
        }
    }
}

TEST(CheckTaskStartPosition, PassesSetUpFailuresOn)
{
    StartFixture f({"Ke1", "Ka1", "ke8"});
    EXPECT_EQ(f.Refusal(3), "Illegal number of kings.");
    // re8 attacks Ke1 down the e-file and Ra8 attacks ka1 down the a-file, which has a message of
    // its own.
    StartFixture both({"Ke1", "re8", "ka1", "Ra8"});
    EXPECT_EQ(both.Refusal(3), "Both kings attacked.");
    EXPECT_EQ(both.problem.m_byAllPieces, 77);
}

TEST(CheckTaskStartPosition, WorksWithoutAProblem)
{
    TestPosition line({"Ke1", "ke8"}, {.derive = Derive::None, .halfMoves = 0});
    CheckTaskStartPosition(*line.root, 7, false);
    EXPECT_EQ(line.root->halfMovesLeft, 7);
    // Files count from 0, so e is 4; the board was built with Derive::None, which leaves this
    // value to the check.
    EXPECT_EQ(line.root->blackKingFile, 4);
}
