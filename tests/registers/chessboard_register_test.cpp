/*
 * These tests cover a register of solved positions in memory and the two files it keeps for a
 * start position: .cspdb with one fixed-size record per position, and .cpdb with a header followed
 * by the solution moves. LoadSolvedProblem ties a register to its start position and reads what is
 * there; inserts and the Record calls change the memory and may write the files, which the tests
 * then compare byte by byte or load into a second register. File tests first create a ScratchDir,
 * with or without the database folder, since that decides whether there is anything to write.
 * Damaged files are built from raw struct bytes by the helpers below.
 */
#include "registers/chessboard_register.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "problems/program_options.h"
#include "registers/register_test_support.h"
#include "support/refused_writes.h"

namespace {

// kStart mainly serves as the start position that names the files, while kA and kB are the
// positions stored as entries.
const TSquares kStart = Position("7k/8/6K1/8/8/8/8/7R");
const TSquares kA = Position("6k1/8/6K1/8/8/8/8/R7");
const TSquares kB = Position("k7/8/1K6/8/8/8/8/7Q");

constexpr TMove kMove = MakeMove(7, 63, 0, 0);

// Returns the message of the runtime_error thrown by the body, or an empty string if nothing was
// thrown. The body is a plain function pointer, so the lambdas passed in cannot capture and get
// the register as their argument.
std::string ExceptionText(void (*body)(TChessboardRegister<bool>&), TChessboardRegister<bool>& reg)
{
    try {
        body(reg);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "";
}

// The bytes of one .cspdb record.
std::string Record(const TSquares& squares, uint16_t p, TMove move, uint8_t result)
{
    // Value-initialised, so that members not set below are written as zero.
    TSubproblemRegisterInfo<bool> info{};
    info.halfMoves = p;
    info.version = ProgramVersion;
    info.move = move;
    info.result = result;
    // The 64 squares come first and the info struct follows directly, 76 bytes in all. The
    // half-moves are therefore found at offset 64 of a record, which the round-trip test relies
    // on.
    std::string bytes(reinterpret_cast<const char*>(squares.data()), 64);
    bytes.append(reinterpret_cast<const char*>(&info), sizeof info);
    return bytes;
}

// The header is stored in the .cpdb file as its plain memory image, so a test can build a file,
// whole or cut short, from a header filled in by hand.
std::string HeaderBytes(const TSolvedProblemHeader& header)
{
    return std::string(reinterpret_cast<const char*>(&header), sizeof header);
}

// The solution moves follow the header as a plain array. Their number is not stored here but in
// the header's moveCount, which lets the tests make the two disagree.
std::string MoveBytes(const std::vector<TMove>& moves)
{
    return std::string(reinterpret_cast<const char*>(moves.data()), moves.size() * sizeof(TMove));
}

// The file names of a start position.
struct Paths {
    std::string cspdb;
    std::string cpdb;
};
// The paths follow from the position alone, so a test can write a file before any register has
// loaded that start position.
Paths PathsOf(const TSquares& start)
{
    TChessboardId id;
    id.Encode(start.data());
    return Paths{id.CspdbPath(), id.CpdbPath()};
}

}  // namespace

// The mate in 5 takes the place of the one in 7, so the count stays at 1 and a question for 7 is
// answered with the move of the shorter mate. A question for 3 stays open, since a mate in 5 says
// nothing about a shorter one.
TEST(TChessboardRegister, AShorterMateReplacesTheLongerOne)
{
    TChessboardRegister<bool> reg;
    reg.Insert(7, kA.data(), true, nullptr, false);
    reg.Insert(5, kA.data(), true, &kMove, false);
    EXPECT_EQ(reg.GetElementsIn(), 1);
    TMove found{};
    EXPECT_EQ(reg.LookupMate(7, kA.data(), &found), kSolvedYes);
    EXPECT_TRUE(found.Equals(kMove));
    EXPECT_EQ(reg.LookupMate(3, kA.data(), nullptr), kSolvedUnknown);
}

// A "no mate" within 9 also holds for fewer half-moves, but leaves 11 open. Defences run the other
// way: one that holds for 6 holds for 4, and one that fails in 10 fails in 12. Mate and defence
// results are kept apart, so kA can have an entry of each kind without either answering for the
// other.
TEST(TChessboardRegister, LookupsAnswerByTheDirectionOfEachResult)
{
    TChessboardRegister<bool> reg;
    reg.Insert(9, kA.data(), false, nullptr, false);
    reg.InsertDefence(6, kB.data(), true, &kMove, false);
    reg.InsertDefence(10, kA.data(), false, nullptr, false);
    struct Case {
        const char* name;
        bool defence;
        const TSquares* position;
        uint16_t p;
        uint8_t answer;
    };
    const Case cases[] = {
        {"NoMateWithin9AnswersFor7", false, &kA, 7, kSolvedNo},
        {"NoMateWithin9AnswersFor9", false, &kA, 9, kSolvedNo},
        {"NoMateWithin9KnowsNothingFor11", false, &kA, 11, kSolvedUnknown},
        {"DefenceHoldingFor6HoldsFor4", true, &kB, 4, kSolvedYes},
        {"DefenceHoldingFor6KnowsNothingFor8", true, &kB, 8, kSolvedUnknown},
        {"DefenceFailingIn10FailsIn12", true, &kA, 12, kSolvedNo},
        {"DefenceFailingIn10KnowsNothingFor8", true, &kA, 8, kSolvedUnknown},
        {"MateEntriesAreNotDefences", true, &kB, 9, kSolvedUnknown},
        {"DefencesAreNotMateEntries", false, &kB, 7, kSolvedUnknown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint8_t answer = c.defence ? reg.LookupDefence(c.p, c.position->data(), nullptr)
                                         : reg.LookupMate(c.p, c.position->data(), nullptr);
        EXPECT_EQ(answer, c.answer);
    }
    EXPECT_EQ(reg.GetElementsIn(), 1);  // defence entries are not counted
}

// Inserting the same result twice leaves one entry. A mate in 5 contradicts the stored "no mate
// within 5", and so does a mate in 3, because the "no mate" covers shorter lengths as well. The
// text of the exception follows LanguageId, 1 for English and 0 for Polish.
TEST(TChessboardRegister, AContradictionThrowsAndAnEqualResultChangesNothing)
{
    TChessboardRegister<bool> reg;
    reg.Insert(5, kA.data(), false, nullptr, false);
    reg.Insert(5, kA.data(), false, nullptr, false);
    EXPECT_EQ(reg.GetElementsIn(), 1);
    {
        OptionScope<int32_t> english(LanguageId, 1);
        EXPECT_EQ(ExceptionText([](TChessboardRegister<bool>& r) { r.Insert(5, kA.data(), true, nullptr, false); },
                      reg),
            "Incoherent information in TChessboardRegister::Insert()");
    }
    {
        OptionScope<int32_t> polish(LanguageId, 0);
        EXPECT_EQ(ExceptionText([](TChessboardRegister<bool>& r) { r.Insert(3, kA.data(), true, nullptr, false); },
                      reg),
            "Sprzeczna informacja w TChessboardRegister::Insert()");
        reg.InsertDefence(4, kB.data(), true, nullptr, false);
        EXPECT_EQ(ExceptionText([](TChessboardRegister<bool>&
                                        r) { r.InsertDefence(4, kB.data(), false, nullptr, false); },
                      reg),
            "Sprzeczna informacja w TChessboardRegister::InsertDefence()");
    }
    // The refused inserts must not have changed anything: the first answer stands, and the defence
    // added in between is not part of the count.
    EXPECT_EQ(reg.LookupMate(5, kA.data(), nullptr), kSolvedNo);
    EXPECT_EQ(reg.GetElementsIn(), 1);
}

// With the flag clear the mate in 3 is silently dropped, while the one in 5 is stored.
TEST(TChessboardRegister, ShortEntriesAreDroppedWhileTheFlagIsClear)
{
    TChessboardRegister<bool> reg;
    reg.SetShortEntriesAllowed(false);
    reg.Insert(3, kA.data(), true, nullptr, false);
    reg.Insert(5, kB.data(), true, nullptr, false);
    EXPECT_EQ(reg.LookupMate(3, kA.data(), nullptr), kSolvedUnknown);
    EXPECT_EQ(reg.LookupMate(5, kB.data(), nullptr), kSolvedYes);
    // Clearing answers 1 for the single stored entry and also sets the flag back, so a register
    // that has been cleared takes short entries again.
    EXPECT_EQ(reg.ClearDepthMaps(), 1);
    EXPECT_TRUE(reg.ShortEntriesAllowed());
    EXPECT_EQ(reg.LookupMate(5, kB.data(), nullptr), kSolvedUnknown);
}

// A solution counts only for exactly the stored length. A "no solution" depends on movePresent:
// with a key move a record of 9 also holds for 11 but not for 7, without one it holds for 7 but
// not for 11. A negative length skips the comparison and asks the flags alone.
TEST(TSolvedProblemHeader, SolvedAndUnsolvedFor)
{
    struct Case {
        const char* name;
        uint8_t solution, noSolution;
        int32_t movePresent;
        int16_t stored, asked;
        bool solved, unsolved;
    };
    const Case cases[] = {
        {"NegativeAsksTheFlagsAlone", 1, 1, 0, 9, -1, true, true},
        {"SolvedForTheStoredLengthOnly", 1, 0, 0, 9, 9, true, false},
        {"NotSolvedForAnotherLength", 1, 0, 0, 9, 11, false, false},
        {"KeyFoundHoldsForLonger", 0, 1, 1, 9, 11, false, true},
        {"KeyFoundNotForShorter", 0, 1, 1, 9, 7, false, false},
        {"NoKeyHoldsForShorter", 0, 1, 0, 9, 7, false, true},
        {"NoKeyNotForLonger", 0, 1, 0, 9, 11, false, false},
        {"NothingRecorded", 0, 0, 0, 9, -1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TSolvedProblemHeader h{};
        h.solutionPresent = c.solution;
        h.noSolutionPresent = c.noSolution;
        h.movePresent = c.movePresent;
        h.halfMoves = c.stored;
        EXPECT_EQ(h.IsSolvedFor(c.asked), c.solved);
        EXPECT_EQ(h.IsUnsolvedFor(c.asked), c.unsolved);
    }
}

// Writes every kind of entry and both kinds of problem record with one register, checks the raw
// file, then reads all of it back with a second register that shares no memory with the first.
TEST(TChessboardRegister, PositionsAndRecordRoundTripThroughTheirFiles)
{
    ScratchDir scratch(kWorkingFolderWithDB);
    const std::vector<TMove> solution = {MakeMove(7, 15), MakeMove(63, 62), MakeMove(15, 14, 12)};
    {
        TChessboardRegister<bool> reg;
        reg.LoadSolvedProblem(kStart.data());
        // The entries go in as 7, 5, 6, 4 half-moves, so the ascending order checked in the file
        // below cannot come from the order of insertion. Each call saves, because its last
        // argument is true.
        reg.Insert(7, kA.data(), true, &kMove, true);
        reg.Insert(5, kB.data(), false, nullptr, true);
        reg.InsertDefence(6, kB.data(), true, &kMove, true);
        reg.InsertDefence(4, kA.data(), false, nullptr, true);
        EXPECT_TRUE(reg.SaveSolvedProblem());
        EXPECT_TRUE(reg.RecordSolution(solution, 9, 1234));
        // The second record joins the first in the same header instead of replacing it: the
        // solution and its moves stay, but the one half-move field is overwritten.
        reg.RecordNoSolution(&kMove, 11, 99);
        EXPECT_EQ(reg.CspdbPath(), PathsOf(kStart).cspdb);
    }
    const Paths paths = PathsOf(kStart);
    const std::string bytes = ReadFile(paths.cspdb);
    // An assertion that stops the test, because the loop below reads at fixed offsets inside these
    // 304 bytes.
    ASSERT_EQ(bytes.size(), 4u * 76);
    // Ascending half-moves: 4, 5, 6, 7.
    const uint16_t order[] = {4, 5, 6, 7};
    for (size_t i = 0; i < 4; ++i) {
        uint16_t p;
        // Copied out rather than read through a pointer, because the bytes of a string carry no
        // alignment guarantee for a uint16_t. Record 1, for instance, has its half-moves at 76 +
        // 64 = 140.
        std::memcpy(&p, bytes.data() + i * 76 + 64, 2);
        EXPECT_EQ(p, order[i]) << i;
    }
    EXPECT_TRUE(std::filesystem::exists(paths.cspdb + ".BAK"));  // every save after the first backs up

    TChessboardRegister<bool> loaded;
    loaded.LoadSolvedProblem(kStart.data());
    TMove move{};
    EXPECT_EQ(loaded.LookupMate(7, kA.data(), &move), kSolvedYes);
    EXPECT_TRUE(move.Equals(kMove));
    EXPECT_EQ(loaded.LookupMate(5, kB.data(), nullptr), kSolvedNo);
    EXPECT_EQ(loaded.LookupDefence(6, kB.data(), nullptr), kSolvedYes);
    EXPECT_EQ(loaded.LookupDefence(4, kA.data(), nullptr), kSolvedNo);
    // Four records were loaded, but the two defences are not counted.
    EXPECT_EQ(loaded.GetElementsIn(), 2);
    const TSolvedProblemHeader& h = loaded.GetSolvedProblemHeader();
    EXPECT_TRUE(h.IsSolvedFor(-1));
    EXPECT_FALSE(h.IsSolvedFor(9));  // the half-moves are shared: the later record wrote 11
    EXPECT_EQ(h.solution.ms, 1234);
    EXPECT_EQ(h.solution.version, ProgramVersion);
    EXPECT_EQ(h.moveCount, 3);
    EXPECT_TRUE(h.IsUnsolvedFor(11));
    EXPECT_EQ(h.moveFrom, kMove.from);
    EXPECT_EQ(h.moveTo, kMove.to);
    // Stops the test on a wrong size, since the loop indexes three moves.
    ASSERT_EQ(loaded.GetSolutionMoves().size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_TRUE(loaded.GetSolutionMoves()[i].Equals(solution[i])) << i;
}

// A save whose commit fails (a full disk at the final flush) leaves both files under their names,
// where the loader looks; the next save that works keeps the previous file as the backup.
TEST(TChessboardRegister, AFailedSaveKeepsTheSavedFilesInPlace)
{
    ScratchDir scratch(kWorkingFolderWithDB);
    const Paths paths = PathsOf(kStart);
    TChessboardRegister<bool> reg;
    reg.LoadSolvedProblem(kStart.data());
    reg.Insert(7, kA.data(), true, &kMove, true);
    ASSERT_TRUE(reg.RecordSolution({kMove}, 7, 10));
    // The bytes of both files are kept from before the failure, so that the comparison below
    // catches any change, not just a missing file.
    const std::string positions = ReadFile(paths.cspdb);
    const std::string record = ReadFile(paths.cpdb);
    ASSERT_EQ(positions.size(), 76u);
    {
        // Commits fail until the end of this block. The insert does not save, so the new entry is
        // in memory only when the two explicit writes are refused.
        FailingCommits failing;
        reg.Insert(5, kB.data(), true, &kMove, false);
        EXPECT_FALSE(reg.SaveSolvedProblem());
        EXPECT_FALSE(reg.RecordSolution({kMove, kMove}, 9, 20));
    }
    EXPECT_EQ(ReadFile(paths.cspdb), positions);
    EXPECT_EQ(ReadFile(paths.cpdb), record);
    // A refused save must also clean up after itself, leaving no temporary file in the folder.
    for (const auto& entry : std::filesystem::directory_iterator("SolvedProblemsDB"))
        EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << entry.path();
    // A fresh register proves that the loader still finds the old files: the mate in 7 is there,
    // and the record is the one for 7 rather than the refused one for 9.
    TChessboardRegister<bool> loaded;
    loaded.LoadSolvedProblem(kStart.data());
    EXPECT_EQ(loaded.LookupMate(7, kA.data(), nullptr), kSolvedYes);
    EXPECT_TRUE(loaded.GetSolvedProblemHeader().IsSolvedFor(7));

    // The entry added during the failure was never lost from memory, so this save writes two
    // records, and the one-record file becomes the backup.
    EXPECT_TRUE(reg.SaveSolvedProblem());
    EXPECT_EQ(ReadFile(paths.cspdb).size(), 2u * 76);
    EXPECT_EQ(ReadFile(paths.cspdb + ".BAK"), positions);
}

// An insert that saves answers whether the file was written: a failed write (a full disk) leaves
// the old file and answers false; without the database folder or without files there is nothing
// to write.
TEST(TChessboardRegister, AnInsertAnswersWhetherItsSaveWroteTheFile)
{
    {
        ScratchDir scratch(kWorkingFolderWithDB);
        const Paths paths = PathsOf(kStart);
        TChessboardRegister<bool> reg;
        reg.LoadSolvedProblem(kStart.data());
        EXPECT_TRUE(reg.Insert(7, kA.data(), true, &kMove, true));
        const std::string positions = ReadFile(paths.cspdb);
        ASSERT_EQ(positions.size(), 76u);
        {
            FailingCommits full;
            // False means only that the file was not written; both entries stay in the register
            // and are part of the next save that works.
            EXPECT_FALSE(reg.Insert(5, kB.data(), true, &kMove, true));
            EXPECT_FALSE(reg.InsertDefence(6, kB.data(), true, &kMove, true));
            // Without a save requested nothing can fail, so the answer is true even while commits
            // are refused.
            EXPECT_TRUE(reg.Insert(9, kStart.data(), false, nullptr, false));
        }
        EXPECT_EQ(ReadFile(paths.cspdb), positions);
        EXPECT_TRUE(reg.Insert(11, NumberedPosition(0).data(), false, nullptr, true));
        // Five records: the first mate, the two whose saves failed, the one inserted without
        // saving and the last one.
        EXPECT_EQ(ReadFile(paths.cspdb).size(), 5u * 76);
    }
    // Without the database folder, and likewise for a fileless register, the insert answers true
    // because there was nothing to write. An explicit SaveSolvedProblem in the same situation
    // answers false, so the two results must not be treated alike.
    ScratchDir scratch(kWorkingFolder);
    TChessboardRegister<bool> noFolder;
    noFolder.LoadSolvedProblem(kStart.data());
    EXPECT_TRUE(noFolder.Insert(7, kA.data(), true, &kMove, true));
    TChessboardRegister<bool> fileless;
    fileless.SetFileless(true);
    fileless.LoadSolvedProblem(kStart.data());
    EXPECT_TRUE(fileless.Insert(7, kA.data(), true, &kMove, true));
}

// The file is written behind the register's back after the first load. A second load of the same
// start position does not read it; only after another position has been loaded in between does the
// register go back to the file and find the mate in 5.
TEST(TChessboardRegister, TheSameStartPositionIsLoadedOnce)
{
    ScratchDir scratch(kWorkingFolderWithDB);
    TChessboardRegister<bool> reg;
    reg.LoadSolvedProblem(kStart.data());
    WriteFile(PathsOf(kStart).cspdb, Record(kA, 5, kMove, 1));
    reg.LoadSolvedProblem(kStart.data());
    EXPECT_EQ(reg.LookupMate(5, kA.data(), nullptr), kSolvedUnknown);
    reg.LoadSolvedProblem(kB.data());
    reg.LoadSolvedProblem(kStart.data());
    EXPECT_EQ(reg.LookupMate(5, kA.data(), nullptr), kSolvedYes);
}

// The numbers tried lie just below, at and above the cap. Reaching the cap exactly already answers
// false although every record was written, so true means that the file has room to spare; three
// entries above the cap are left out of the file.
TEST(TChessboardRegister, AFullRegisterWritesExactlyTheRecordCapAndReportsFalse)
{
    ScratchDir scratch(kWorkingFolderWithDB);
    for (const uint32_t entries :
        {kMaxSolvedPositionRecords - 1, kMaxSolvedPositionRecords, kMaxSolvedPositionRecords + 3}) {
        SCOPED_TRACE(entries);
        TChessboardRegister<bool> reg;
        // The rounds share one folder, so later rounds first load the file of the round before.
        // The loop then inserts the same positions with the same result again, which changes
        // nothing, and the number of entries still comes to the intended one.
        reg.LoadSolvedProblem(kStart.data());
        for (uint32_t n = 0; n < entries; ++n)
            reg.Insert(5, NumberedPosition(n).data(), true, nullptr, false);
        const bool saved = reg.SaveSolvedProblem();
        EXPECT_EQ(saved, entries < kMaxSolvedPositionRecords);
        // The record size is a 64-bit value, so the expected file size is computed in 64 bits.
        EXPECT_EQ(std::filesystem::file_size(PathsOf(kStart).cspdb),
            std::min(entries, kMaxSolvedPositionRecords) * uint64_t{76});
    }
}

// Covers the two ways to have no files: the folder is absent, or the register was told not to use
// any.
TEST(TChessboardRegister, NoFilesWithoutTheFolderOrWithTheFileFlag)
{
    {
        ScratchDir scratch(kWorkingFolder);
        TChessboardRegister<bool> reg;
        reg.LoadSolvedProblem(kStart.data());
        reg.Insert(5, kA.data(), true, nullptr, true);
        EXPECT_FALSE(reg.SaveSolvedProblem());
        EXPECT_FALSE(reg.SaveSolvedProblemHeader());
        // The register still works as a table in memory when nothing can be saved.
        EXPECT_EQ(reg.LookupMate(5, kA.data(), nullptr), kSolvedYes);
    }
    ScratchDir scratch(kWorkingFolderWithDB);
    TChessboardRegister<bool> reg;
    // The flag is set before the load, so that the register never takes on a path. The folder
    // exists in this half of the test and has to stay empty.
    reg.SetFileless(true);
    reg.LoadSolvedProblem(kStart.data());
    EXPECT_TRUE(reg.CspdbPath().empty());
    EXPECT_FALSE(reg.SaveSolvedProblem());
    EXPECT_TRUE(std::filesystem::is_empty("SolvedProblemsDB"));
}

// Damaged and foreign files: the load never crashes, never sizes an allocation from a count in
// the file, keeps what can be trusted and logs what it drops.
TEST(TChessboardRegister, DamagedPositionsFiles)
{
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::pair<uint16_t, uint8_t>> mateAnswersForA;  // (p, answer)
        // Part of the text that must be logged; null means that the load must log nothing at all.
        const char* logged;
    };
    // The cases differ in how much is lost. A tail of 50 bytes is less than one record and is
    // dropped without a word. Square 64 is one past the last, and it discards the whole file,
    // including the good record before it. A "no mate" within 7 after a mate in 5 is a
    // contradiction between valid records, so only that record is skipped.
    const Case cases[] = {
        {"ShortTailIsIgnored", Record(kA, 5, kMove, 1) + Record(kB, 7, kMove, 1).substr(0, 50), {{5, kSolvedYes}},
            nullptr},
        {"MoveSquareOutOfRangeSkipsTheFile", Record(kA, 5, kMove, 1) + Record(kB, 7, MakeMove(7, 64), 1),
            {{5, kSolvedUnknown}}, "move square out of range"},
        {"ContradictingRecordIsSkipped", Record(kA, 5, kMove, 1) + Record(kA, 7, kMove, 0) + Record(kB, 9, kMove, 1),
            {{5, kSolvedYes}, {7, kSolvedYes}}, "Incoherent information"},
        {"EmptyFile", "", {{5, kSolvedUnknown}}, nullptr},
    };
    OptionScope<int32_t> english(LanguageId, 1);  // the logged texts are the English ones
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir scratch(kWorkingFolderWithDB);
        // The capture starts before the load, since that is when the messages are written.
        DebugCapture log;
        WriteFile(PathsOf(kStart).cspdb, c.bytes);
        TChessboardRegister<bool> reg;
        reg.LoadSolvedProblem(kStart.data());
        for (const auto& [p, answer] : c.mateAnswersForA)
            EXPECT_EQ(reg.LookupMate(p, kA.data(), nullptr), answer) << p;
        if (c.logged) {
            EXPECT_TRUE(log.Contains(c.logged));
        } else {
            EXPECT_TRUE(log.Taken().empty());
        }
    }
}

TEST(TChessboardRegister, TheLoadLeavesPruningOnAfterASkippedRecord)
{
    ScratchDir scratch(kWorkingFolderWithDB);
    DebugCapture log;
    // The records run 9, 7, then a "no mate" within 11 that contradicts both mates. The third one
    // makes the load take its error path while pruning is still off.
    WriteFile(PathsOf(kStart).cspdb, Record(kA, 9, kMove, 1) + Record(kA, 7, kMove, 1) + Record(kA, 11, kMove, 0));
    TChessboardRegister<bool> reg;
    reg.LoadSolvedProblem(kStart.data());
    // Without pruning during the load, both mates stay as saved.
    EXPECT_EQ(reg.GetElementsIn(), 2);
    // Records are numbered from one in the message.
    EXPECT_TRUE(log.Contains("record 3 skipped"));
    // If the skipped record had left pruning off, this shorter mate would be added beside the
    // other two and the count would be 3.
    reg.Insert(5, kA.data(), true, nullptr, false);
    EXPECT_EQ(reg.GetElementsIn(), 1);  // the mates in 7 and 9 are superseded
}

TEST(TChessboardRegister, DamagedProblemRecords)
{
    TSolvedProblemHeader solved{};
    solved.halfMoves = 9;
    solved.solutionPresent = 1;
    solved.solution.version = ProgramVersion;
    const std::vector<TMove> two = {MakeMove(7, 15), MakeMove(63, 62)};
    // Takes the header by value, so each case gets its own copy and the templates stay as they
    // are.
    auto withCount = [](TSolvedProblemHeader h, int32_t n) {
        h.moveCount = n;
        return h;
    };
    TSolvedProblemHeader unsolved = solved;
    unsolved.solutionPresent = 0;
    unsolved.noSolutionPresent = 1;
    unsolved.moveCount = 1000000000;  // stale: ignored with the solution flag clear
    TSolvedProblemHeader badKey = unsolved;
    badKey.movePresent = 1;
    // Squares run from 0 to 63, so this key move is invalid while the rest of the header is in
    // order.
    badKey.moveFrom = 70;
    struct Case {
        const char* name;
        std::string bytes;
        bool result;
        bool solved, unsolved;
        size_t moves;
        const char* logged;
    };
    // A wrong move count costs only the moves: with 3 claimed and 2 in the file the read answers
    // false, yet the header still counts as solved. A square out of range or a header cut to 40
    // bytes leaves nothing recorded. The count is looked at only with the solution flag set, so
    // the stale huge one in the unsolved header does no harm.
    const Case cases[] = {
        {"CountMatchingTheFile", HeaderBytes(withCount(solved, 2)) + MoveBytes(two), true, true, false, 2, nullptr},
        {"CountClearFlagIgnored", HeaderBytes(unsolved), true, false, true, 0, nullptr},
        {"CountBeyondTheFile", HeaderBytes(withCount(solved, 3)) + MoveBytes(two), false, true, false, 0,
            "solution moves dropped"},
        {"HugeCount", HeaderBytes(withCount(solved, 1000000000)), false, true, false, 0, "solution moves dropped"},
        {"NegativeCount", HeaderBytes(withCount(solved, -4)) + MoveBytes(two), false, true, false, 0,
            "solution moves dropped"},
        {"KeySquareOutOfRange", HeaderBytes(badKey), false, false, false, 0, "out of range"},
        {"SolutionSquareOutOfRange", HeaderBytes(withCount(solved, 2)) + MoveBytes({MakeMove(7, 15), MakeMove(99, 1)}),
            false, false, false, 0, "out of range"},
        {"ShortHeader", HeaderBytes(solved).substr(0, 40), false, false, false, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir scratch(kWorkingFolderWithDB);
        DebugCapture log;
        WriteFile(PathsOf(kStart).cpdb, c.bytes);
        TChessboardRegister<bool> reg;
        reg.LoadSolvedProblem(kStart.data());
        // The load has already read the header; it is read once more here to get at the result,
        // which the load does not hand out.
        EXPECT_EQ(reg.ReadSolvedProblemHeader(), c.result);
        EXPECT_EQ(reg.GetSolvedProblemHeader().IsSolvedFor(9), c.solved);
        EXPECT_EQ(reg.GetSolvedProblemHeader().IsUnsolvedFor(-1), c.unsolved);
        EXPECT_EQ(reg.GetSolutionMoves().size(), c.moves);
        // Here a null text only means that the log is not examined, unlike in the test of the
        // positions files, where it demands silence.
        if (c.logged) {
            EXPECT_TRUE(log.Contains(c.logged));
        }
    }
}

// The file is deleted after the first record, so its reappearance shows whether a later call
// wrote. The same key move with another score and a longer length counts as already known: nothing
// is written and the length stays 13.
TEST(TChessboardRegister, ARecordOfTheSameKeyIsNotWrittenAgain)
{
    ScratchDir scratch(kWorkingFolderWithDB);
    TChessboardRegister<bool> reg;
    reg.LoadSolvedProblem(kStart.data());
    reg.RecordNoSolution(&kMove, 13, 10);
    const std::string path = PathsOf(kStart).cpdb;
    std::filesystem::remove(path);
    TMove same = kMove;
    same.score = 77;
    reg.RecordNoSolution(&same, 15, 20);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(reg.GetSolvedProblemHeader().halfMoves, 13);
    // No key move is a different result from the stored one, so this record is written and clears
    // movePresent.
    reg.RecordNoSolution(nullptr, 15, 20);
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(reg.GetSolvedProblemHeader().movePresent, 0);
}
