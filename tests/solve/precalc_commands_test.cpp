/*
 * Exercises commands on a shown position: paste by index, index info, stepping to neighbouring
 * positions, browsing the longest mates, register status, taking back and redoing moves, and
 * appending a problem. A FakeView takes the window's place and records boxes, status texts, the
 * redo list and the displayed board. The data commands reach their files through a register
 * manager, which looks in a scratch folder filled by the fixture. The move tests need no files and
 * work on a line of nodes below the start board. As elsewhere, an odd count of half-moves left
 * means White to move.
 */
#include "solve/precalc_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "board/make_move.h"
#include "board/move_text.h"
#include "board/setup.h"
#include "fake_board_view.h"
#include "globreg/global_register.h"
#include "globreg/max_mate_indexes.h"
#include "globreg/position_index.h"
#include "globreg/precalc_file_name.h"
#include "platform/clock.h"
#include "platform/prompt.h"
#include "problems/chess_problem.h"
#include "problems/program_options.h"
#include "support/notation.h"
#include "support/scratch_dir.h"
#include "support/test_position.h"

namespace {

namespace fs = std::filesystem;

// The three-man type R (king and rook against king): 40,960 one-byte entries in a scratch
// start-up folder, byte 0 the flags, every position a mate in 3 unless a test writes another
// value.
class PrecalcCommandsTest : public testing::Test {
protected:
    static constexpr uint64_t kPositions = 40960;

    // The start-up folder is a setting of the whole program, so the old one is kept for TearDown
    // to restore. It must point to the scratch folder before a command asks the manager for a
    // type.
    void SetUp() override
    {
        m_previousStartup = PrecalcStartupDirectory();
        SetPrecalcStartupDirectory(m_scratch.Path());
        fs::create_directory(m_scratch.File("Precalc"));
        // 1 GiB is far more than these small types need, so a type that cannot be had is one whose
        // file is missing, not one that ran out of memory.
        m_manager.SetMemoryQuota(uint64_t(1) << 30);
        m_data.assign(kPositions, 3);
        m_data[0] = 0;
    }
    void TearDown() override
    {
        // Every command gave back the registers it took.
        std::vector<RegisterLoadedInfo> rows;
        m_manager.ListLoadedRegistersByUse(rows);
        for (const RegisterLoadedInfo& row : rows)
            EXPECT_EQ(row.m_nUseCount, 0) << (row.m_pRegister ? row.m_pRegister->TypeName() : "failed type");
        SetPrecalcStartupDirectory(m_previousStartup);
    }

    // Writes m_data as it stands now. Tests that change a value and write again also call
    // UnloadAll, so that the next look-up reads the new file.
    void WriteData()
    {
        m_scratch.Write("Precalc/R.precalc", std::string(reinterpret_cast<const char*>(m_data.data()), m_data.size()));
    }
    // A register of type R built from the same data, for indexes and decodes.
    std::unique_ptr<TGlobalRegister> TypeR()
    {
        // Built outside the manager, so it adds no use count there and cannot upset the check in
        // TearDown. The board matters for its men alone, as the key is made from piece counts.
        return std::make_unique<TGlobalRegister>(PieceCountKey(BoardOf("Ka1 Rb3 kh8")));
    }
    uint64_t IndexOf(const TChessboard& board) { return PositionIndexNoPawns(*TypeR(), board); }
    // Not every index stands for a position: 0 does not, for one. Tests that choose positions by
    // index filter them through this first.
    bool Decodes(uint64_t index)
    {
        TChessboard board(false);
        return IndexToPositionNoPawns(*TypeR(), index, board);
    }

    LanguageScope m_english{1};
    ScratchDir m_scratch;
    fs::path m_previousStartup;
    TGlobalRegisterManager m_manager;
    std::vector<uint8_t> m_data;
    // Declared after the manager it is built with, since members are constructed in order and
    // destroyed in reverse.
    FakeView m_view{m_manager};
};

TEST_F(PrecalcCommandsTest, PasteTakesTheIndexBetweenBlanks)
{
    // King and pawn against king: index 12 puts the pawn on a2, the Black king on a1 and the
    // White king on a4 (in R it would set the kings side by side).
    constexpr uint64_t kPawnPositions = 48 * 64 * 32;
    // One byte for each of the 48 * 64 * 32 = 98,304 indexes, with a mate in 3 everywhere until
    // byte 0 is given its flag below.
    std::string data(kPawnPositions, '\3');
    data[0] = static_cast<char>(kPrecalcFlagPawnsOn48Squares);
    m_scratch.Write("Precalc/P.precalc", data);
    ShownProblem shown(m_view, "Ke1 Pe2 ke8", 5);
    PastePositionByIndex(m_view, " 12 ");
    EXPECT_TRUE(m_view.prompt.shown.empty());
    const TChessboard& start = shown.Start();
    EXPECT_EQ(start.squares[Sq("a2")], WHITE_PAWN);
    EXPECT_EQ(start.squares[Sq("a1")], BLACK_KING);
    EXPECT_EQ(start.squares[Sq("a4")], WHITE_KING);
    // With 61 of 64 squares empty, the men of the old board on e1, e2 and e8 are gone and not
    // merely joined by the new ones.
    EXPECT_EQ(std::count(start.squares, start.squares + 64, 0), 61);
    // Ranks count from 0, so a4 gives 3. The field is derived from the squares, which shows that
    // the board was set up again after the paste.
    EXPECT_EQ(start.whiteKingRank, 3);
    EXPECT_EQ(start.halfMovesLeft, 5) << "the side to move stays";
    EXPECT_GT(m_view.repaints, 0);
}

TEST_F(PrecalcCommandsTest, PasteRefusesWhatIsNotAnIndexOfTheTypeAndKeepsTheBoard)
{
    WriteData();
    // 40960 is the number of entries and so one past the last index, 40959. The row of twenty
    // nines exceeds the largest 64-bit number and must not wrap into a valid index. Signs,
    // exponents, hexadecimal and a blank between digits are refused, while blanks around a number
    // are accepted.
    const char* const texts[] = {"1e3", "", "   ", "99999999999999999999", "40960", "-1", "+5", "1 2", "0x10"};
    for (const char* text : texts) {
        SCOPED_TRACE(std::string("\"") + text + "\"");
        // A new view for each text, so that its list of boxes holds this one refusal.
        FakeView view(m_manager);
        ShownProblem shown(view, "Ka1 Rb3 kh8", 5);
        const std::vector<uint8_t> before = SquaresOf(shown.Start());
        PastePositionByIndex(view, text);
        EXPECT_EQ(view.prompt.shown, std::vector<std::string>{"Information|Expected a integer number"});
        EXPECT_EQ(SquaresOf(shown.Start()), before);
    }
}

TEST_F(PrecalcCommandsTest, PasteRefusesABoardWithBlackToMoveAndATypeWithoutData)
{
    WriteData();
    struct Case {
        const char* pieces;
        uint16_t halfMoves;
        const char* box;
    };
    // 4 half-moves left means that Black is to move, and the queen's type has no file in the
    // scratch folder. The pasted 12 is a valid number, so the refusal comes from the board.
    const Case cases[] = {
        {"Ka1 Rb3 kh8", 4, "Information|No information about positions before Black's move"},
        {"Ka1 Qb3 kh8", 5, "Information|No information about positions of this type"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        FakeView view(m_manager);
        ShownProblem shown(view, c.pieces, c.halfMoves);
        const std::vector<uint8_t> before = SquaresOf(shown.Start());
        PastePositionByIndex(view, "12");
        EXPECT_EQ(view.prompt.shown, std::vector<std::string>{c.box});
        EXPECT_EQ(SquaresOf(shown.Start()), before);
    }
}

TEST_F(PrecalcCommandsTest, PasteOfAnIndexWithoutAPositionKeepsTheBoard)
{
    WriteData();
    ShownProblem shown(m_view, "Ka1 Rb3 kh8", 5);
    // Index 0 lies in the range and passes as a number, yet decodes to nothing. The assertion
    // guards this premise, without which the test would show nothing about such indexes.
    ASSERT_FALSE(Decodes(0));
    const std::vector<uint8_t> before = SquaresOf(shown.Start());
    PastePositionByIndex(m_view, "0");
    EXPECT_EQ(SquaresOf(shown.Start()), before);
}

TEST_F(PrecalcCommandsTest, IndexInfoWritesTheStoredValueAndTheIndexToTheStatusLine)
{
    TChessboard board = BoardOf("Ka1 Rb3 kh8");
    const uint64_t index = IndexOf(board);
    struct Case {
        uint8_t stored;
        const char* text;
    };
    // Of the stored bytes 1 and 16 are lengths of mates, 0 means no mate and 255 no data. The
    // texts are expected in Polish although the fixture sets English.
    const Case cases[] = {{16, "#16"}, {255, "Brak danych o tej pozycji"}, {0, "Brak mata w tej pozycji"}, {1, "#1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        m_data[index] = c.stored;
        WriteData();
        // Drops the register loaded in the round before, whose byte at this index is out of date.
        m_manager.UnloadAll();
        FakeView view(m_manager);
        ShownProblem shown(view, "Ka1 Rb3 kh8", 5);
        ShowPositionIndexInfo(view);
        EXPECT_TRUE(view.prompt.shown.empty());
        EXPECT_EQ(view.status, std::string(c.text) + " (indeks tej pozycji: " + std::to_string(index) + ")");
    }
}

TEST_F(PrecalcCommandsTest, IndexInfoRefusesBlackToMoveAndTypesWithoutData)
{
    WriteData();
    struct Case {
        const char* pieces;
        uint16_t halfMoves;
        const char* box;
    };
    const Case cases[] = {
        {"Ka1 Rb3 kh8", 6, "Information|No information about positions before Black's move"},
        {"Ka1 Bb3 kh8", 5, "Information|No information about positions of this type"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        FakeView view(m_manager);
        ShownProblem shown(view, c.pieces, c.halfMoves);
        ShowPositionIndexInfo(view);
        EXPECT_EQ(view.prompt.shown, std::vector<std::string>{c.box});
        // A refusal goes to the box alone and leaves the status line empty.
        EXPECT_EQ(view.status, "");
    }
}

TEST_F(PrecalcCommandsTest, StepPassesOverIndexesWithoutAPositionAndStopsAtBothEnds)
{
    WriteData();
    std::vector<uint64_t> positions;
    // Gathers in ascending order the indexes that decode, the yardstick for which position comes
    // next or before.
    for (uint64_t i = 0; i < kPositions; ++i)
        if (Decodes(i))
            positions.push_back(i);
    ASSERT_GT(positions.size(), 2u);
    // Somewhere two neighbouring positions have indexes between them that stand for none.
    size_t gap = 0;
    // Stops at the first pair with a hole in between. With indexes 5, 6 and 9 it would stop at 6,
    // and the step has to lead from 6 to 9 and back.
    while (gap + 1 < positions.size() && positions[gap + 1] == positions[gap] + 1)
        ++gap;
    ASSERT_LT(gap + 1, positions.size());

    struct Case {
        const char* name;
        uint64_t from;
        int step;
        uint64_t to;
    };
    const Case cases[] = {
        {"FirstBackward", positions.front(), -1, positions.front()},
        {"LastForward", positions.back(), +1, positions.back()},
        {"OverTheGapForward", positions[gap], +1, positions[gap + 1]},
        {"OverTheGapBackward", positions[gap + 1], -1, positions[gap]},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeView view(m_manager);
        ShownProblem shown(view, "Ka1 Rb3 kh8", 5);
        TChessboard& start = shown.Start();
        // Overwrites the shown start board with the position to step from. The set-up call must
        // follow, as the decoded men replace those that the board's derived state was made for.
        ASSERT_TRUE(IndexToPositionNoPawns(*TypeR(), c.from, start));
        ASSERT_TRUE(TrySetUpPosition(start, false));
        const std::vector<uint8_t> before = SquaresOf(start);
        // True is expected at both ends as well, where there is no neighbour and the board stays;
        // false goes with the refusals that show a box.
        EXPECT_TRUE(StepPositionOfType(view, c.step));
        EXPECT_TRUE(view.prompt.shown.empty());
        EXPECT_EQ(IndexOf(start), c.to);
        if (c.from == c.to) {
            EXPECT_EQ(SquaresOf(start), before);
        }
    }
}

TEST_F(PrecalcCommandsTest, StepRefusesBlackToMoveAndTypesWithoutData)
{
    WriteData();
    struct Case {
        const char* pieces;
        uint16_t halfMoves;
        const char* box;
    };
    // These boxes say "No info" where pasting and index info say "No information". The texts are
    // compared whole, so a change in one command must not be carried over to the other.
    const Case cases[] = {
        {"Ka1 Rb3 kh8", 4, "Information|No info about positions before Black's move"},
        {"Ka1 Nb3 kh8", 5, "Information|No info on positions of this type"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        FakeView view(m_manager);
        ShownProblem shown(view, c.pieces, c.halfMoves);
        const std::vector<uint8_t> before = SquaresOf(shown.Start());
        EXPECT_FALSE(StepPositionOfType(view, 1));
        EXPECT_EQ(view.prompt.shown, std::vector<std::string>{c.box});
        EXPECT_EQ(SquaresOf(shown.Start()), before);
    }
}

// Three positions of the type hold its longest mate, 16 moves.
class MaxMateBrowseTest : public PrecalcCommandsTest {
protected:
    // The base set-up runs first, as it fills m_data with 3s that would wipe out the marks.
    // Candidates are 1, 998, 1995 and so on, which passes over the flags in byte 0. Those that
    // decode get 16 until three are marked, in ascending order, the order in which browsing has to
    // show them.
    void SetUp() override
    {
        PrecalcCommandsTest::SetUp();
        for (uint64_t i = 1; i < kPositions && m_longest.size() < 3; i += 997)
            if (Decodes(i)) {
                m_data[i] = 16;
                m_longest.push_back(i);
            }
        WriteData();
    }
    std::vector<uint64_t> m_longest;
};

TEST_F(MaxMateBrowseTest, ForwardShowsTheLongestMatesInTurnWithTheirOrdinal)
{
    ShownProblem shown(m_view, "Ka1 Rb3 kh8", 5);
    // A left-over entry that no longer fits once another position is on the board; browsing has to
    // clear it.
    m_view.redo.push_back({MakeMove(0, 1), "x"});
    for (size_t n = 0; n < m_longest.size(); ++n) {
        BrowseMaxMatePositions(m_view, false);
        EXPECT_EQ(m_view.status, "#16 (" + std::to_string(n + 1) + "/3)");
        EXPECT_EQ(IndexOf(shown.Start()), m_longest[n]);
    }
    EXPECT_TRUE(m_view.redo.empty());
    EXPECT_TRUE(m_view.prompt.shown.empty());
    // One step back from the third leads to the second, so the place in the list is kept from call
    // to call.
    BrowseMaxMatePositions(m_view, true);
    EXPECT_EQ(m_view.status, "#16 (2/3)");
    EXPECT_EQ(IndexOf(shown.Start()), m_longest[1]);
}

TEST_F(MaxMateBrowseTest, ForwardAfterTheLastAsksToBeginAgain)
{
    const std::string question = "Question|Nie ma więcej takich pozycji. Czy zacząć poszukiwanie od początku?";
    ShownProblem shown(m_view, "Ka1 Rb3 kh8", 5);
    for (size_t n = 0; n < m_longest.size(); ++n)
        BrowseMaxMatePositions(m_view, false);
    const std::vector<uint8_t> last = SquaresOf(shown.Start());

    // No must leave the third position and its status text in place. The later Yes starts over at
    // 1/3, and two boxes in all show that the question was asked again.
    m_view.prompt.answers = {platform::PromptAnswer::No};
    BrowseMaxMatePositions(m_view, false);
    EXPECT_EQ(m_view.prompt.shown, std::vector<std::string>{question});
    EXPECT_EQ(SquaresOf(shown.Start()), last);
    EXPECT_EQ(m_view.status, "#16 (3/3)");

    m_view.prompt.answers = {platform::PromptAnswer::Yes};
    BrowseMaxMatePositions(m_view, false);
    EXPECT_EQ(m_view.prompt.shown.size(), 2u);
    EXPECT_EQ(m_view.status, "#16 (1/3)");
    EXPECT_EQ(IndexOf(shown.Start()), m_longest[0]);
}

TEST_F(MaxMateBrowseTest, BackwardBeforeTheFirstForwardStepDoesNothing)
{
    ShownProblem shown(m_view, "Ka1 Rb3 kh8", 5);
    const std::vector<uint8_t> before = SquaresOf(shown.Start());
    // Before the first step forward no position of the list has been reached, so there is nothing
    // to go back to.
    BrowseMaxMatePositions(m_view, true);
    EXPECT_EQ(SquaresOf(shown.Start()), before);
    BrowseMaxMatePositions(m_view, false);
    const std::vector<uint8_t> first = SquaresOf(shown.Start());
    // The first position is shown: there is none before it.
    BrowseMaxMatePositions(m_view, true);
    EXPECT_EQ(SquaresOf(shown.Start()), first);
    // A single entry in the history proves that neither backward call wrote a status text, not
    // even the same one again.
    EXPECT_EQ(m_view.statusHistory, std::vector<std::string>{"#16 (1/3)"});
    EXPECT_TRUE(m_view.prompt.shown.empty());
}

TEST_F(MaxMateBrowseTest, ATypeWithoutDataIsReported)
{
    ShownProblem shown(m_view, "Ka1 Qb3 kh8", 5);
    BrowseMaxMatePositions(m_view, false);
    EXPECT_EQ(m_view.prompt.shown, std::vector<std::string>{"Information|No information about positions of this type"});
    EXPECT_EQ(m_view.status, "");
}

TEST_F(PrecalcCommandsTest, RegisterStatusListsTheLoadedAndTheUnavailableTypes)
{
    WriteData();
    // A clock under the test's control makes the ages exact: 2600 milliseconds after the last
    // access the text says 3 seconds, so 2.6 is not cut down to 2.
    platform::FakeClock clock{1000};
    platform::ScopedClock scopedClock{clock};
    const TChessboard rook = BoardOf("Ka1 Rb3 kh8");
    TGlobalRegister* reg = GetGlobalSubregister(m_manager, rook);
    ASSERT_NE(reg, nullptr);
    // Gives back the use that GetGlobalSubregister took and notes the time of access. Without it
    // the count would stay above 0 and TearDown would fail.
    m_manager.StampAccess(reg, false);
    // The queen's files are missing.
    EXPECT_EQ(GetGlobalSubregister(m_manager, BoardOf("Ka1 Qb3 kh8")), nullptr);

    ShowGlobalRegisterStatus(m_view);
    clock.Advance(2600);
    // Taken again and held during the second status, which therefore shows AllocCount=1 in place
    // of the age.
    reg = GetGlobalSubregister(m_manager, rook);
    ShowGlobalRegisterStatus(m_view);
    m_manager.StampAccess(reg, false);
    clock.Advance(2600);
    ShowGlobalRegisterStatus(m_view);

    const std::string head = "Information|Current size of global register in memory: 0 MB\n\nDetails:\n";
    const std::string tail = "Q - unavailable/redundant/not enough memory\n";
    // The 40,960 bytes of R come out as 0 MB. The queen's type is listed after R because the
    // failed attempt to load it is remembered.
    EXPECT_EQ(m_view.prompt.shown,
        (std::vector<std::string>{head + "R 0 MB LastAccess 0 sec(s). ago\n" + tail,
            head + "R 0 MB AllocCount=1\n" + tail, head + "R 0 MB LastAccess 3 sec(s). ago\n" + tail}));
}

TEST_F(PrecalcCommandsTest, RegisterStatusOfNothingLoadedIsTheSizeLine)
{
    // Takes the place of the fixture's English for this test. With no type loaded or failed, the
    // box ends after the size and has no part for details.
    const LanguageScope polish(0);
    ShowGlobalRegisterStatus(m_view);
    EXPECT_EQ(m_view.prompt.shown,
        std::vector<std::string>{"Informacja|Bieżący rozmiar globalnego rejestru w pamięci: 0 MB"});
}

TEST_F(PrecalcCommandsTest, DataInfoCountsTheMenAndReadsTheValueOfTheType)
{
    TChessboard board = BoardOf("Ka1 Rb3 kh8");
    const uint64_t index = IndexOf(board);
    struct Case {
        const char* name;
        const char* pieces;
        uint8_t stored;
        const char* status;
        uint32_t flagBefore;
        bool markedAfter;
    };
    // The leading figures count White's and Black's men, so king and rook against king is 2+1. The
    // byte is stored at the index of Ka1 Rb3 kh8 whatever men the row has. A value of 255 leaves
    // out the DB part but still sets the mark, while a type without a file clears it.
    const Case cases[] = {
        {"Mate", "Ka1 Rb3 kh8", 16, "2+1  DB: #16", 0, true},
        {"NoMate", "Ka1 Rb3 kh8", 0, "2+1  DB: Brak mata w tej pozycji", 0, true},
        {"Unknown", "Ka1 Rb3 kh8", 255, "2+1", 0, true},
        {"NoData", "Ka1 Qb3 kh8", 16, "2+1", SF_GLOBALREGISTER, false},
        // No look-up at all: the mark stays as it was.
        {"BlackInCheck", "Ka1 Rh3 kh8", 16, "2+1", 0, false},
        {"TwoWhiteKings", "Ka1 Kc1 Rb3 kh8", 16, "3+1", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_data[index] = c.stored;
        WriteData();
        m_manager.UnloadAll();
        FakeView view(m_manager);
        TChessboard position = BoardOf(c.pieces, {.halfMoves = 5, .task = 5});
        // Forces the mark to the row's starting value, so that markedAfter shows what the call
        // did. NoData starts with the mark set, since clearing it could not be seen otherwise.
        position.stateFlags = (position.stateFlags & ~SF_GLOBALREGISTER) | c.flagBefore;
        ShowPrecalculatedDataInfo(view, position);
        EXPECT_EQ(view.status, c.status);
        EXPECT_EQ((position.stateFlags & SF_GLOBALREGISTER) != 0, c.markedAfter);
    }
}

TEST(FormatThreatText, JoinsTheMovesOfEachLengthShortestFirst)
{
    const LanguageScope english(1);
    TThreatMap threats;
    // The keys are half-moves: 5 stands for (5 + 1) / 2 = 3 moves and 3 for 2. The longer threat
    // is entered first, yet the text has to begin with the shorter.
    threats[5].m_vecMoves = {{MakeMove(0, 8), "Ra1-a2"}, {MakeMove(0, 1), "Ra1-b1"}};
    threats[3].m_vecMoves = {{MakeMove(6, 7), "Kg1-h1"}};
    // Commas stand between moves of the same length; the groups follow one another with no
    // separator, as in "(#2)Ra1-a2".
    EXPECT_EQ(FormatThreatText(threats), "threat: Kg1-h1 (#2)Ra1-a2, Ra1-b1 (#3)");
    const LanguageScope polish(0);
    EXPECT_EQ(FormatThreatText(threats), "grozi Kg1-h1 (#2)Ra1-a2, Ra1-b1 (#3)");
}

// Moves taken back and redone along a line of a problem's start board.
class MoveLineTest : public testing::Test {
protected:
    // Plays the moves on the line of the shown board and shows the last node.
    TChessboard* Play(std::initializer_list<const char*> moves)
    {
        // Builds the nodes directly and leaves the redo list and status line alone, so what a test
        // finds there comes from the command it calls.
        TChessboard* node = m_view.displayed;
        for (const char* text : moves) {
            TChessboard& child = NextNodeSlot(*node);
            TMove move = MoveFromText(text);
            // The new slot still has the mover's turn until the move is made, so it tells which
            // function applies: for a1a7 with 7 half-moves left, White's.
            const uint8_t made = child.IsWhiteToMove() ? MakeWhiteMoveNoKnightsCut(child, move)
                                                       : MakeBlackMoveNoMinorPieceCuts(child, move);
            // EXPECT and not ASSERT, because ASSERT returns without a value and this function has
            // to return a node.
            EXPECT_EQ(made, kMoveMade) << text;
            node = &child;
        }
        m_view.displayed = node;
        return node;
    }

    LanguageScope m_english{1};
    TGlobalRegisterManager m_manager;
    FakeView m_view{m_manager};
};

TEST_F(MoveLineTest, TakeBackAtTheStartBoardDoesNothing)
{
    ShownProblem shown(m_view, "Kg1 Ra1 kg8", 7);
    TakeBackMove(m_view, true);
    EXPECT_EQ(m_view.displayed, &shown.Start());
    EXPECT_EQ(m_view.shows, 0);
    EXPECT_TRUE(m_view.redo.empty());
    EXPECT_FALSE(m_view.startBoardShownInLine);
}

TEST_F(MoveLineTest, TakeBackOneMoveShowsTheStartBoardAndRedoPlaysItAgain)
{
    ShownProblem shown(m_view, "Kg1 Ra1 kg8", 7);
    const TChessboard* after = Play({"a1a7"});
    // Copied now, since the slot that holds this node may be filled anew when the move is redone.
    const std::vector<uint8_t> squares = SquaresOf(*after);
    const std::string text = LastMoveText(*after);
    m_view.status = "something";

    TakeBackMove(m_view, true);
    EXPECT_EQ(m_view.displayed, &shown.Start());
    EXPECT_TRUE(m_view.startBoardShownInLine);
    ASSERT_EQ(m_view.redo.size(), 1u);
    EXPECT_TRUE(m_view.redo[0].move.Equals(MoveFromText("a1a7")));
    EXPECT_EQ(m_view.redo[0].text, text);
    EXPECT_EQ(m_view.status, "");
    EXPECT_EQ(m_view.menuRefreshes, 1);

    // Redo plays the entry on a child of the start board and takes it off the list; the count goes
    // from 7 to 6 as it did the first time.
    RedoMove(m_view);
    ASSERT_NE(m_view.displayed, &shown.Start());
    EXPECT_EQ(m_view.displayed->parent, &shown.Start());
    EXPECT_EQ(SquaresOf(*m_view.displayed), squares);
    EXPECT_EQ(m_view.displayed->halfMovesLeft, 6);
    EXPECT_TRUE(m_view.redo.empty());
    EXPECT_EQ(m_view.menuRefreshes, 2);

    // Nothing more to redo.
    const TChessboard* shownNow = m_view.displayed;
    RedoMove(m_view);
    EXPECT_EQ(m_view.displayed, shownNow);
}

TEST_F(MoveLineTest, TakeBackAllMovesWalksToTheStartAndRedoReplaysTheLine)
{
    ShownProblem shown(m_view, "Kg1 Ra1 kg8", 7);
    Play({"a1a7", "g8h8", "g1g2"});
    const std::vector<uint8_t> end = SquaresOf(*m_view.displayed);
    TakeBackMove(m_view, false);
    // Three moves brought the count from 7 to 4, and taking one back gives 5.
    EXPECT_EQ(m_view.displayed->halfMovesLeft, 5);
    EXPECT_FALSE(m_view.startBoardShownInLine) << "a board of the line, not the start";

    TakeBackAllMoves(m_view, false);
    EXPECT_EQ(m_view.displayed, &shown.Start());
    ASSERT_EQ(m_view.redo.size(), 3u);
    EXPECT_TRUE(m_view.redo.back().move.Equals(MoveFromText("a1a7"))) << "the next move to redo is last";
    EXPECT_TRUE(m_view.redo.front().move.Equals(MoveFromText("g1g2")));

    // The list works as a stack: a1a7 was taken back last, lies at the end and is played first,
    // which restores the original order.
    for (int i = 0; i < 3; ++i)
        RedoMove(m_view);
    EXPECT_EQ(SquaresOf(*m_view.displayed), end);
    EXPECT_EQ(m_view.displayed->halfMovesLeft, 4);
    EXPECT_TRUE(m_view.redo.empty());

    // With both flags set the walk back leaves nothing to redo.
    TakeBackAllMoves(m_view, true, true);
    EXPECT_EQ(m_view.displayed, &shown.Start());
    EXPECT_TRUE(m_view.redo.empty());
}

TEST_F(MoveLineTest, TakeBackDoesNotListTheNextMoveTwice)
{
    ShownProblem shown(m_view, "Kg1 Ra1 kg8", 7);
    Play({"a1a7"});
    // The move about to be taken back already stands at the end of the list. A second entry would
    // make redo try it again after it had been played.
    m_view.redo.push_back({MoveFromText("a1a7"), "Ra1-a7"});
    TakeBackMove(m_view, false);
    EXPECT_EQ(m_view.redo.size(), 1u);
}

TEST_F(MoveLineTest, RedoOfAWhiteMoveNamesTheKindOfItsMate)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* move;
        const char* status;
    };
    // The texts begin with a blank. The last row expects an empty text, so a move that does not
    // mate must still wipe out the "old" one.
    const Case cases[] = {
        // Every square of the king's field is covered once and every White man takes part.
        {"Ideal", "Kg6 Ra1 kg8", "a1a8", " ideal mate"},
        // The same mate with an idle knight.
        {"Model", "Kg6 Ra1 Nc3 kg8", "a1a8", " model mate"},
        {"NoMate", "Kg1 Ra1 kg8", "a1a7", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeView view(m_manager);
        ShownProblem shown(view, c.pieces, 3);
        view.status = "old";
        view.redo.push_back({MoveFromText(c.move), "R"});
        RedoMove(view);
        ASSERT_NE(view.displayed, &shown.Start());
        EXPECT_EQ(view.status, c.status);
    }
}

TEST_F(MoveLineTest, RedoOfABlackMoveShowsItWithoutText)
{
    ShownProblem shown(m_view, "Kg1 Ra1 kg8", 6);
    // 6 half-moves left make this Black's turn. The old status text has to go here too, though
    // nothing takes its place.
    m_view.redo.push_back({MoveFromText("g8h8"), "Kg8-h8"});
    m_view.status = "old";
    RedoMove(m_view);
    ASSERT_NE(m_view.displayed, &shown.Start());
    EXPECT_EQ(m_view.displayed->squares[Sq("h8")], BLACK_KING);
    EXPECT_EQ(m_view.status, "");
    EXPECT_TRUE(m_view.redo.empty());
}

TEST(AppendInitialPositionProblem, NumbersTheProblemAfterTheHighest)
{
    struct Case {
        uint32_t highest;
        uint32_t number;
    };
    // The next number is the highest plus 1. For UINT32_MAX, 4,294,967,295, the sum would wrap to
    // 0, and the numbering is expected to begin again at 1.
    const Case cases[] = {{7, 8}, {UINT32_MAX, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        TGlobalRegisterManager manager;
        FakeView view(manager);
        view.highestNumber = c.highest;
        // Set beforehand so that the check below can tell a reset from a flag that was false all
        // along.
        view.startBoardShownInLine = true;
        AppendInitialPositionProblem(view);
        ASSERT_EQ(view.inserted.size(), 1u);
        const TChessProblem& problem = *view.inserted[0];
        EXPECT_EQ(problem.m_nNumber, c.number);
        EXPECT_EQ(problem.m_byType, PT_NOSTIPULATION);
        EXPECT_EQ(problem.m_shPlies, 255);
        EXPECT_EQ(problem.m_shOriginalPlies, 255);
        const TChessboard& start = *problem.m_pStartBoard;
        // 255 is odd, so White has the first move in the new problem.
        EXPECT_EQ(start.halfMovesLeft, 255);
        EXPECT_EQ(start.taskHalfMoves, 255);
        EXPECT_EQ(start.squares[Sq("e1")], WHITE_KING);
        EXPECT_EQ(start.squares[Sq("d8")], BLACK_QUEEN);
        EXPECT_EQ(start.whitePawnCount, 8);
        EXPECT_EQ(view.problem, &problem);
        EXPECT_EQ(view.displayed, &start);
        EXPECT_FALSE(view.startBoardShownInLine);
        // The order counts: the question about saving may still stop the command, so it has to
        // come before the view is reset.
        EXPECT_EQ(view.calls, (std::vector<std::string>{"close editors", "ask to save", "reset view"}));
    }
}

TEST(AppendInitialPositionProblem, StopsWhenTheUserCancelsTheSaveQuestion)
{
    TGlobalRegisterManager manager;
    FakeView view(manager);
    // A cancelled question must end the command before a problem is inserted or a board shown.
    view.saveGoesOn = false;
    AppendInitialPositionProblem(view);
    EXPECT_TRUE(view.inserted.empty());
    EXPECT_EQ(view.shows, 0);
}

}  // namespace
