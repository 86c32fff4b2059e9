/*
 * Checks the helpers around a mate search on small positions: a test sets up a board from a piece
 * list, calls one helper and compares the state or text that comes out. Expected boards come from
 * SquaresOf as bare squares with no state derived, so they do not lean on the set-up being
 * checked. Record writes solved-positions files in the raw layout that a problem's register loads.
 * Tests that depend on files on disk first create a ScratchDir, which has to outlive the helper
 * calls.
 */
#include "solve/window_helpers.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "board/chessboard_id.h"
#include "board/heuristics_key.h"
#include "heuristics/heuristic_flags.h"
#include "problems/chess_problem.h"
#include "support/notation.h"
#include "support/scratch_dir.h"
#include "support/test_position.h"
#include "threads/thread_analysis_data.h"

namespace {

const PositionOptions kWhiteToMove{.derive = Derive::SetUp, .halfMoves = 9};

using TSquares = std::array<uint8_t, 64>;

TSquares SquaresOf(const char* pieces)
{
    const TChessboard board = BoardOf(pieces, {.derive = Derive::None});
    TSquares squares;
    std::memcpy(squares.data(), board.squares, squares.size());
    return squares;
}

// The bytes of one record of a solved-positions file.
std::string Record(const TSquares& squares, uint16_t halfMoves, uint8_t result)
{
    TSubproblemRegisterInfo<bool> info{};
    info.halfMoves = halfMoves;
    info.version = ProgramVersion;
    info.result = result;
    std::string bytes(reinterpret_cast<const char*>(squares.data()), squares.size());
    // The struct goes in as it lies in memory, right after the 64 square bytes. Records have no
    // separator, so one of another size would shift those behind it.
    bytes.append(reinterpret_cast<const char*>(&info), sizeof info);
    return bytes;
}

}  // namespace

TEST(MirrorFiles, AnswersWhetherNeitherSideCouldCastle)
{
    struct Case {
        const char* name;
        const char* pieces;
        bool noCastling;
    };
    // The d-file counts as well because mirroring turns file f into 7 - f: Ke1 Rh1 becomes Kd1
    // Ra1. The answer is false only when the king and a rook of its own colour both stand on such
    // squares; a black rook on h1 does not matter to Ke1.
    const Case cases[] = {
        {"WhiteKingE1RookH1", "Ke1 Rh1 kc6", false},
        {"WhiteKingD1RookA1", "Kd1 Ra1 kc6", false},
        {"BlackKingE8RookA8", "Kc3 ke8 ra8", false},
        {"BlackKingD8RookH8", "Kc3 kd8 rh8", false},
        {"KingOffItsFiles", "Kf1 Rh1 kc6", true},
        {"RookOffTheCorners", "Ke1 Rg1 kc6", true},
        {"ABlackRookInTheWhiteCorner", "Ke1 ke8 rh1", true},
        {"NoRooks", "Ke1 ke8", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, kWhiteToMove);
        EXPECT_EQ(MirrorFiles(p.Node()), c.noCastling);
    }
}

TEST(MirrorFiles, MirrorsTheSquaresAndSetsThePositionUpAgain)
{
    TestPosition p("Kb1 Rc7 Pa2 kg7 nh5", kWhiteToMove);
    TChessboard& board = p.Node();
    // Ranks stay and files swap: b1 goes to g1, c7 to f7, a2 to h2, g7 to b7 and h5 to a5.
    const TSquares expected = SquaresOf("Kg1 Rf7 Ph2 kb7 na5");
    EXPECT_TRUE(MirrorFiles(board));
    EXPECT_EQ(std::memcmp(board.squares, expected.data(), 64), 0);
    EXPECT_EQ(board.WhiteKingSquare(), Sq("g1"));
    EXPECT_EQ(board.BlackKingSquare(), Sq("b7"));
    EXPECT_EQ(board.whiteRookSquares[0], Sq("f7"));
    // The check field holds the checking piece's square: the rook on f7 reaches b7 over the empty
    // e7, d7 and c7. State left from before the mirroring would still say c7.
    EXPECT_EQ(board.blackKingCheck, Sq("f7"));
    EXPECT_EQ(board.whiteKingCheck, kNoCheck);
}

TEST(MirrorFiles, AProblemsRegisterFollowsAndItsSortIndicationsAreMirrored)
{
    ScratchDir scratch({.workingDirectory = true, .solvedProblemsDB = true});
    const TSquares mirrored = SquaresOf("Kg1 Rf3 kb7");
    const TSquares a = SquaresOf("Kg1 Rf7 kb8");
    const TSquares b = SquaresOf("Kg1 Rf2 kb8");
    // The second record contradicts the first: it is skipped, and the load goes on after it.
    TChessboardId id;
    // The path is built from the mirrored squares, so the records are found only if the register
    // looks under the new start position and not the old one.
    id.Encode(mirrored.data());
    {
        std::ofstream file(id.CspdbPath(), std::ios::binary);
        file << Record(a, 5, 1) << Record(a, 7, 0) << Record(b, 9, 1);
    }
    TestPosition p("Kb1 Rc3 kg7", {.derive = Derive::SetUp, .halfMoves = 9, .problem = true});
    TChessProblem& problem = p.Problem();
    TSortIndication named;
    named.from = Sq("b2");
    named.to = Sq("h7");
    TSortIndication toOnly;
    toOnly.to = Sq("a1");
    problem.m_sortIndications[1] = {named, toOnly};

    MirrorFiles(p.Node());

    EXPECT_EQ(std::memcmp(problem.m_regSolved.GetStartSquares(), mirrored.data(), 64), 0);
    EXPECT_EQ(problem.m_regSolved.LookupMate(5, a.data(), nullptr), kSolvedYes);
    // Answered from the record for 5 half-moves: a mate within 5 is also one within 7. That is why
    // the stored "no" at 7 is a contradiction.
    EXPECT_EQ(problem.m_regSolved.LookupMate(7, a.data(), nullptr), kSolvedYes);
    EXPECT_EQ(problem.m_regSolved.LookupMate(9, b.data(), nullptr), kSolvedYes);
    const std::vector<TSortIndication>& indications = problem.m_sortIndications[1];
    ASSERT_EQ(indications.size(), 2u);
    EXPECT_EQ(indications[0].from, Sq("g2"));
    EXPECT_EQ(indications[0].to, Sq("a7"));
    // 255 stands for a from that was not given, and has to come through unmirrored while the to
    // beside it still moves from a1 to h1.
    EXPECT_EQ(indications[1].from, 255);
    EXPECT_EQ(indications[1].to, Sq("h1"));
}

TEST(FormatElementCount, ShortTexts)
{
    struct Case {
        uint64_t elements;
        const char* text;
    };
    // The unit changes at 950 of the smaller one: 950 elements, 950 * 1024 = 972800 and 950 *
    // 1048576 = 996147200; one less keeps the old unit. Whole units are cut off, so 20000 / 1024 =
    // 19.5 reads "19k", while tenths are rounded, so 0x9FFFFF, one short of ten M, reads "10.0M".
    // Just past the change, 0.93 of a unit reads "1.0" for k and M but "0.9" for G.
    const Case cases[] = {
        {0, ""},
        {1, "1"},
        {949, "949"},
        {950, "1.0k"},
        {960, "1.0k"},
        {973, "1.0k"},
        // Up to 1023 the whole kilo form would read "0k".
        {974, "1.0k"},
        {1000, "1.0k"},
        {1023, "1.0k"},
        {1024, "1k"},
        {20000, "19k"},
        {972799, "949k"},
        {972800, "1.0M"},
        {0x9FFFFF, "10.0M"},
        {0xA00000, "10M"},
        {996147199, "949M"},
        {996147200, "0.9G"},
        {5000000000ull, "4.7G"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.elements);
        EXPECT_EQ(FormatElementCount(c.elements), c.text);
    }
}

TEST(FormatElementCount, TheProblemsTemporaryRegister)
{
    TestPosition p("Ke1 ke8", {.problem = true});
    EXPECT_EQ(FormatElementCount(p.Problem()), "");
    p.Problem().m_regTemporary.Insert(3, SquaresOf("Ke1 Ra1 ke8").data(), true);
    p.Problem().m_regTemporary.Insert(3, SquaresOf("Ke1 Rb1 ke8").data(), true);
    EXPECT_EQ(FormatElementCount(p.Problem()), "2");
}

TEST(GlobalRegisterMemoryInUse, NothingLoadedNothingHeld) { EXPECT_EQ(GlobalRegisterMemoryInUse(), 0u); }

TEST(OuterHeuristicSet, SkipsTheNodesOfAQuickerMateSearchTwoHalfMovesAtATime)
{
    TestPosition outer("Ke1 ke8");
    TestPosition inner("Ke1 ke8");
    // A line of five nodes: the first two searched by the outer thread, the rest by a thread inside
    // a quicker-mate search.
    TChessboard line[5];
    for (int i = 0; i < 5; ++i) {
        line[i] = outer.Node();
        line[i].parent = i == 0 ? nullptr : &line[i - 1];
        line[i].analysisData = i < 2 ? &outer.Data() : &inner.Data();
        // One distinct bit per node, so the returned set tells which node it was taken from.
        line[i].heuristics = 1u << i;
    }
    EXPECT_EQ(OuterHeuristicSet(line[4]), 1u << 4);
    inner.Data().m_ucQuickerMateNesting = 1;
    EXPECT_EQ(OuterHeuristicSet(line[4]), 1u << 0);  // line[2] is inside, line[0] is not
    EXPECT_EQ(OuterHeuristicSet(line[3]), 1u << 1);
    EXPECT_EQ(OuterHeuristicSet(line[1]), 1u << 1);
    outer.Data().m_ucQuickerMateNesting = 1;
    // No ancestor outside: the last one reached.
    EXPECT_EQ(OuterHeuristicSet(line[4]), 1u << 0);
    // From line[3] the walk reaches line[1], whose parent line[0] has no parent itself. A further
    // step of two is impossible, so line[1] answers although it is inside as well.
    EXPECT_EQ(OuterHeuristicSet(line[3]), 1u << 1);
}

TEST(ResetAnalysisSettings, BackToTheStartValuesExceptTheKeptFields)
{
    TestPosition p("Ke1 ke8");
    TThreadAnalysisData& data = p.Data();
    // Kept to be put back at the end: the local board other is destroyed before p, which would
    // otherwise be torn down with a pointer to a dead board.
    TChessboard* const root = data.m_pRootNode;
    TChessboard other = p.Node();
    data.m_pRootNode = &other;
    data.m_shThreadNumber = 5;
    data.m_ucStopState.store(1);
    data.m_RecordedMove = MakeMove(1, 2);
    data.m_ucKeyFieldSquare = 12;
    data.m_bKingBandStrict = 0;
    data.m_ucQuickerMateNesting = 3;
    data.m_ausPlyValue[7] = 99;
    data.m_aucSeaSnakeMarks[10] = 1;
    data.m_aucPlyMoveIndex[3].store(7);
    data.m_aucPlyMoveCount[3].store(5);
    static const TMove kMoves[1] = {};
    data.m_apPlyMoves[3].store(kMoves);
    data.m_vRootSolutions.push_back(MakeMove(3, 4));
    data.m_usPinnedRookProbePly.store(7);

    ResetAnalysisSettings(data);

    const TThreadAnalysisBlock fresh;
    EXPECT_EQ(data.m_RecordedMove.from, fresh.m_RecordedMove.from);
    EXPECT_EQ(data.m_ucKeyFieldSquare, fresh.m_ucKeyFieldSquare);
    // This start value is not zero, so a reset that merely cleared the memory would fail here.
    EXPECT_EQ(data.m_bKingBandStrict, 1);
    EXPECT_EQ(data.m_ucQuickerMateNesting, 0);
    EXPECT_EQ(data.m_ausPlyValue[7], 0);
    EXPECT_EQ(data.m_aucSeaSnakeMarks[10], kSeaSnakeUnmarked);
    EXPECT_EQ(data.m_aucPlyMoveIndex[3].load(), kNoMoveIndex);
    EXPECT_EQ(data.m_aucPlyMoveCount[3].load(), 0);
    EXPECT_EQ(data.m_apPlyMoves[3].load(), nullptr);
    EXPECT_TRUE(data.m_vRootSolutions.empty());
    EXPECT_EQ(data.m_usPinnedRookProbePly.load(), kNoProbePly);
    // Kept.
    EXPECT_EQ(data.m_pRootNode, &other);
    EXPECT_EQ(data.m_pOwnerNode, p.root.get());
    EXPECT_EQ(data.m_shThreadNumber, 5);
    EXPECT_EQ(data.m_ucStopState.load(), 1);
    data.m_pRootNode = root;
}

TEST(PrepareFirstMoveHeuristics, TheSurroundedKingAndItsKey)
{
    struct Case {
        const char* name;
        const char* pieces;
        uint32_t set;
    };
    // With pawns on g7 and h7 the king on h8 has g8 as its one flight, and rook and bishop are the
    // two officers the flag needs. Replacing the bishop with a pawn leaves one officer; removing
    // the g7 pawn opens a second flight. Either change drops the flag.
    const Case cases[] = {
        {"OneFlightTwoOfficers", "Kg1 Ra1 Bb1 kh8 pg7 ph7", SH_ASSERTBLACKKINGSURROUNDED},
        {"OneFlightOneOfficer", "Kg1 Ra1 Pb2 kh8 pg7 ph7", 0},
        {"TwoFlightsTwoOfficers", "Kg1 Ra1 Bb1 kh8 ph7", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.derive = Derive::SetUp, .halfMoves = 4, .problem = true});
        TChessboard& board = p.Node();
        // No expected result holds this flag, so the helper has to replace the set it finds and
        // not add to it.
        board.heuristics = SH_KEYFIELD;
        TSquareList pawns;
        PrepareFirstMoveHeuristics(board, pawns);
        EXPECT_EQ(board.heuristics, c.set);
        EXPECT_EQ(board.heuristicsKey, ComputeHeuristicsKey(board));
        EXPECT_EQ(board.BlackKingSquare(), Sq("h8"));
        EXPECT_EQ(board.squares[Sq("h8")], BLACK_KING);
    }
}

TEST(PrepareFirstMoveHeuristics, ListsThePawnsWithAMoveThatEscapesTheMate)
{
    // Rb8 mates unless a king-side pawn opens a flight; the a-pawn's move changes nothing.
    TestPosition p("Kg1 Rb1 kh8 pa6 pg7 ph7", {.derive = Derive::SetUp, .halfMoves = 4, .problem = true});
    TSquareList pawns;
    // b2 is empty in this position. The count of 2 below shows that the helper discards what the
    // list held before.
    pawns.Add(Sq("b2"));
    PrepareFirstMoveHeuristics(p.Node(), pawns);
    ASSERT_EQ(pawns.count, 2);
    EXPECT_EQ(pawns.squares[0], Sq("g7"));
    EXPECT_EQ(pawns.squares[1], Sq("h7"));
}

TEST(CheckRequiredRegisters, EmptyListsAndNamesThatAreNoType)
{
    ScratchDir scratch({.workingDirectory = true});  // no precalculated data here
    TChessProblem problem;
    EXPECT_TRUE(CheckRequiredRegisters(problem));
    EXPECT_TRUE(CheckAllSolutionsRequiredRegisters(problem));
    // Names from a problem file: none of these may be placed on the board.
    for (const std::string& name :
        {std::string(60, 'Q'), std::string("QRBNPqrb"), std::string("KQk"), std::string("Q1"), std::string("")}) {
        SCOPED_TRACE(name);
        // Each list holds just the one name, so a false answer can only come from that name.
        problem.m_listRequires = {name};
        problem.m_listAllSolutionsRequires = {name};
        EXPECT_FALSE(CheckRequiredRegisters(problem));
        EXPECT_FALSE(CheckAllSolutionsRequiredRegisters(problem));
    }
    // A type without its data files is not present either; each list is read on its own.
    problem.m_listRequires = {"Q"};
    problem.m_listAllSolutionsRequires = {};
    EXPECT_FALSE(CheckRequiredRegisters(problem));
    EXPECT_TRUE(CheckAllSolutionsRequiredRegisters(problem));
}
