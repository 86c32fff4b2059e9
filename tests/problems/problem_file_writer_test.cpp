/*
 * Tests the saving of chess problem collections: the text of a single entry, the values the writer
 * refuses, round trips through the reader, and what a save does to files already on disk. Entry
 * tests build a small mate with MateProblem, change one thing and compare text or error.
 * Round-trip tests write a collection, read it into a fresh map and compare the two with
 * ExpectSameProblem, some also writing it again to compare bytes. The one-argument
 * WriteProblemFile saves the shared collection behind OpenCollection, so both fixtures empty that
 * collection after each test. File tests work in the fixture's scratch folder and compare its full
 * list of names, which exposes stray temporary files and backups.
 */
#include "problems/problem_file_writer.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "board/fen.h"
#include "board/make_move.h"
#include "fake_folder_watch.h"
#include "heuristics/heuristic_flags.h"
#include "platform/atomic_file.h"
#include "platform/clock.h"
#include "problems/problem_file.h"
#include "problems/program_options.h"
#include "support/scratch_dir.h"
#include "support/test_position.h"
#include "value_scope.h"

namespace {

namespace fs = std::filesystem;

// A collection with every kind of data the format carries.
constexpr const char* kRichFile =
    "UTF-8\n"
    "//!default #2 AllSolutions\n"
    "1 #2 THREADS 8^2 GUICHECK 2 GUICHECKBESTDEFENCE NoMirror MirrorOnly StopOnDual StopOn3Sol\n"
    "  UseMainVariantAsSortIndications SafeMode RequiresSyzygy AllSolutionsRequiresSyzygy Requires KQk\n"
    "  OnlyIfAvail KRk AllSolutionsRequires KBk NoGlobReg GlobRegMB 512 SchedulerLevels 3 LichessLevels 2\n"
    "  StopRelaxHeuristicsOnFirstSolution SH_KEYLINE (a1 b2, c3) SH_SEASNAKE OFF SH_ZUGZWANG ( (e4) )\n"
    "//#TAGS\n"
    "//#za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 g\xC4\x99\xC5\x9Bl\xC4\x85\n"
    "//#two words \n"
    "//!VARIANTS\n"
    "//!{Main variant} Qd1-d8 Ke8-e7[only move] Qd8-d7\n"
    "//!{Try} Qd1-d5[tempting, but] 0-0\n"
    "//!ENDVARIANTS\n"
    "//@SortIndications: 1.Qd1-d8+; 1.Qa1-a8; 2.Qd8:d5; ~3.:e5; pe7-e8Q++\n"
    "{\n"
    "  Description: Mate \xE2\x80\x94 two\n"
    "  W: Ke1, Qd1, Rh1, e7 B: Ke8, pa6\n"
    "  Answer: Qd1-d8, e7-e8Q, 0-0, Kd4-b4 e2-e2 e2-e2Q e7-e8P\n"
    "}\n"
    "4 s#2 { FEN: 4k3/8/8/8/8/8/8/4K3 SWM: Ke1-e2, Ke1-d1 }\n"
    "5 { FEN: rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR Moves: e2-e4 d7-d5 e4:d5 c7-c5 d5:c6 Qd8-a5\n"
    "    c6:b7 Ng8-f6 b7:a8N }\n"
    "6 #3 { W: Kh1 B: }\n"
    "7 #2 { W: Ke1 B: Ke8 ExpectedSortWhiteMovesOnly: Ke1-e2 }\n"
    "8 #2 StopOnDual\n"
    "//#TAGS\n"
    "//#1st prize\n"
    "//#Die Schwalbe 1990, 2nd-4th Prize\n"
    "{ Desc: P1234567, YACPDB=12345 https://example.org/p?id=7 /* kept */ // kept too\n"
    "  FEN: rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR Moves: e2-e4 e7-e5 Ng1-f3 A: Bf1-c4 }\n"
    "9 s#3 { W: Ke1, Rh1 B: Ke8, Ra8 MOVES: 0-0 0-0-0 }\n"
    "3000000000 #1 { W: Ke1 B: Ke8 }\n";

void ExpectMovesEqual(const TMoveVector& a, const TMoveVector& b)
{
    // The size check has to be an ASSERT: it leaves this helper at once, so the loop cannot index
    // past the shorter vector. The caller still goes on with its own later checks.
    ASSERT_EQ(a.moves.size(), b.moves.size());
    for (size_t i = 0; i < a.moves.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(a.moves[i].from, b.moves[i].from);
        EXPECT_EQ(a.moves[i].to, b.moves[i].to);
        EXPECT_EQ(a.moves[i].flags, b.moves[i].flags);
    }
}

// Follows the parent links from the shown board back to the start board and puts each move in
// front, which gives the moves in playing order. The start board's own lastMove is left out, so a
// problem shown at its start gives an empty list. The null test ends the walk if the start board
// is not among the parents.
std::vector<TMove> GameMoves(const TChessProblem& p)
{
    std::vector<TMove> moves;
    for (const TChessboard* n = p.m_pCurrentBoard; n && n != p.m_pStartBoard; n = n->parent)
        moves.insert(moves.begin(), n->lastMove);
    return moves;
}

// Everything the file format carries, field by field.
void ExpectSameProblem(const TChessProblem& a, const TChessProblem& b)
{
    // Every failure below is tagged with the problem's number, since callers compare whole
    // collections in a loop.
    SCOPED_TRACE(a.m_nNumber);
    EXPECT_EQ(a.m_nNumber, b.m_nNumber);
    EXPECT_EQ(a.m_byType, b.m_byType);
    EXPECT_EQ(a.m_shPlies, b.m_shPlies);
    EXPECT_EQ(a.m_shOriginalPlies, b.m_shOriginalPlies);
    EXPECT_EQ(a.m_wFlags, b.m_wFlags);
    EXPECT_EQ(a.m_chThreadsOption, b.m_chThreadsOption);
    EXPECT_EQ(a.m_chLevelsOption, b.m_chLevelsOption);
    EXPECT_EQ(a.m_shSchedulerLevels, b.m_shSchedulerLevels);
    EXPECT_EQ(a.m_shLichessLevels, b.m_shLichessLevels);
    EXPECT_EQ(a.m_nGlobRegMB, b.m_nGlobRegMB);
    EXPECT_EQ(a.m_bStopRelaxOnFirstSolution, b.m_bStopRelaxOnFirstSolution);
    EXPECT_EQ(a.m_bUseMainVariantAsSortIndications, b.m_bUseMainVariantAsSortIndications);
    EXPECT_EQ(a.m_shGuiCheckDepth, b.m_shGuiCheckDepth);
    EXPECT_EQ(a.m_listRequires, b.m_listRequires);
    EXPECT_EQ(a.m_listAllSolutionsRequires, b.m_listAllSolutionsRequires);
    EXPECT_EQ(a.m_mapHeuristicSettings, b.m_mapHeuristicSettings);
    EXPECT_EQ(a.m_wsDescription, b.m_wsDescription);
    EXPECT_EQ(a.m_setTags, b.m_setTags);
    EXPECT_EQ(a.m_sortIndications, b.m_sortIndications);
    EXPECT_EQ(0, std::memcmp(a.m_pStartBoard->squares, b.m_pStartBoard->squares, 64));
    EXPECT_EQ(a.m_pStartBoard->halfMovesLeft, b.m_pStartBoard->halfMovesLeft);
    EXPECT_EQ(a.m_pStartBoard->taskHalfMoves, b.m_pStartBoard->taskHalfMoves);
    ExpectMovesEqual(a.m_vecAnswer, b.m_vecAnswer);
    ExpectMovesEqual(a.m_vecExpectedSortWhiteMoves, b.m_vecExpectedSortWhiteMoves);
    // A stipulated problem's shown moves are not written: it reads back at its start position.
    TMoveVector gameA, gameB;
    // The arguments are not interchangeable: a is the problem that was written, b the one read
    // back. For a stipulated problem gameA stays empty, so b has to stand at its start even when a
    // had moves shown.
    if (a.m_byType == PT_NOSTIPULATION)
        gameA.moves = GameMoves(a);
    gameB.moves = GameMoves(b);
    ExpectMovesEqual(gameA, gameB);
    // The loop below moves two iterators but tests only the first against its end, so different
    // sizes have to stop the comparison here.
    ASSERT_EQ(a.m_mapLanguageTexts.size(), b.m_mapLanguageTexts.size());
    for (auto ia = a.m_mapLanguageTexts.begin(), ib = b.m_mapLanguageTexts.begin(); ia != a.m_mapLanguageTexts.end();
         ++ia, ++ib) {
        EXPECT_EQ(ia->first, ib->first);
        EXPECT_TRUE(ia->second.Equals(ib->second, true)) << ia->first;
        // The shorter list sets the bound, so a difference in length cannot make this loop read
        // past an end. The squares are compared apart from the Equals call above.
        for (size_t i = 0; i < std::min(ia->second.moves.size(), ib->second.moves.size()); ++i) {
            EXPECT_EQ(ia->second.moves[i].move.from, ib->second.moves[i].move.from);
            EXPECT_EQ(ia->second.moves[i].move.to, ib->second.moves[i].move.to);
        }
    }
}

class ProblemFileWriterTest : public testing::Test {
protected:
    // OpenCollection gives the same collection to every test in the process. Without this,
    // problems read by one test would still be there when the next one counts or saves them.
    void TearDown() override { OpenCollection().Clear(); }

    // Reads a file into a fresh map.
    static TProblemMap ReadBack(const std::string& path)
    {
        // The map starts empty, so whatever it holds afterwards came from the file alone. A reader
        // error leaves as an exception and fails the calling test.
        TProblemMap problems;
        ReadProblemFile(path, problems, false);
        return problems;
    }
    // Returns the message of a refused or failed save, and an empty string when the save succeeds.
    // Only std::runtime_error is caught; an exception of another kind fails the test.
    std::string WriteError(const std::string& path, ProblemCollection& collection)
    {
        try {
            WriteProblemFile(path, collection);
        } catch (const std::runtime_error& e) {
            return e.what();
        }
        return std::string();
    }
    // The names in the scratch folder.
    std::set<std::string> Names() const
    {
        // Lists only the folder's direct entries, files and folders alike. Comparing the result
        // with an exact set also catches files that nobody expected.
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir.Path()))
            names.insert(entry.path().filename().string());
        return names;
    }

    // GoogleTest builds a new fixture object for each test, so no test sees the files of another.
    ScratchDir dir;
};

void ExpectStartsWith(const std::string& text, const std::string& prefix)
{
    // substr cuts at the end of the text, so a text shorter than the prefix fails the comparison
    // and does not throw.
    EXPECT_EQ(text.substr(0, prefix.size()), prefix);
}

// The position is 4k3/8/8/3p4/8/8/8/Q2QK3. The black pawn on d5 makes Qd1-d5 a capture, and the
// two queens give tests separate moves to write. The number is stored in the problem, and a caller
// that puts it into a collection has to use the same number as the key, or the save is refused.
std::unique_ptr<TChessProblem> MateProblem(uint32_t number, int moves)
{
    auto problem = std::make_unique<TChessProblem>();
    problem->m_nNumber = number;
    problem->m_byType = PT_DIRECTMATE;
    problem->SetMateMoves(moves);
    PlacePieces(*problem->m_pStartBoard, {"Ke1", "ke8", "Qd1", "Qa1", "pd5"});
    return problem;
}

}  // namespace

TEST_F(ProblemFileWriterTest, HeaderLines)
{
    auto mate = MateProblem(12, 3);
    // The flag and the count go together: a count other than 1 without PF_GUICHECK is refused, as
    // the row GuiCheckCountWithoutGuiCheck shows.
    mate->m_wFlags = PF_ALLSOLUTIONS | PF_GUICHECK;
    mate->m_shGuiCheckDepth = 2;
    ExpectStartsWith(ProblemFileEntryText(*mate, true), "\n12 #3 AllSolutions GUICHECK 2\n{\n\tFEN: ");

    auto self = MateProblem(4, 1);
    self->m_byType = PT_SELFMATE;
    // MateProblem has already set the half-moves of a mate in one. Changing the type alone would
    // keep them, so the length is set again in selfmate moves.
    self->SetSelfmateMoves(2);
    self->m_chThreadsOption = 8;
    self->m_chLevelsOption = 2;
    ExpectStartsWith(ProblemFileEntryText(*self, true), "\n4 s#2 THREADS 8^2\n{\n");

    auto free = MateProblem(9, 1);
    // A problem without stipulation is written only with 255 half-moves, so the type goes through
    // SetType; a bare assignment to m_byType would leave the half-moves of the mate.
    free->SetType(PT_NOSTIPULATION);
    // With no stipulation the blank after the number stays, so a bare header is "9 " and a first
    // option follows two blanks, as in "9  NoMirror".
    ExpectStartsWith(ProblemFileEntryText(*free, true), "\n9 \n{\n");
    free->m_wFlags = PF_NOMIRROR;
    free->m_chThreadsOption = 4;
    ExpectStartsWith(ProblemFileEntryText(*free, true), "\n9  NoMirror THREADS 4\n{\n");
}

TEST_F(ProblemFileWriterTest, BodyLines)
{
    auto p = MateProblem(1, 2);
    p->m_wsDescription = "two lines";
    // Without this mark the answer moves below would make the writer refuse the entry.
    p->m_wFlags = PF_ANSWERGIVEN;
    // The moves are given by squares alone and the writer finds the rest on the board: d1 to d5
    // meets the pawn and becomes Qd1:d5, a1 to a8 goes to an empty square and becomes Qa1-a8, and
    // the king's two-file step from e1 to g1 becomes 0-0.
    p->m_vecAnswer.moves = {MakeMove(Sq("d1"), Sq("d5")), MakeMove(Sq("a1"), Sq("a8")), MakeMove(Sq("e1"), Sq("g1"))};
    EXPECT_EQ(ProblemFileEntryText(*p, true),
        "\n1 #2\n{\n\tDescription: two lines\n\tFEN: 4k3/8/8/3p4/8/8/8/Q2QK3\n"
        "\tAnswer:  Qd1:d5,  Qa1-a8,  0-0\n}\n");
}

namespace {

// A hand-made node after the current one, made the current one.
TChessboard& AddGameMove(TChessProblem& p, const char* from, const char* to)
{
    // The analysis data is prepared before a slot for the next node is asked for. The lines below
    // rely on the slot already holding the current position and its half-move count, as they
    // change only what the move changes.
    p.PrepareAnalysisData();
    TChessboard& child = NextNodeSlot(*p.m_pCurrentBoard);
    child.lastMove = MakeMove(Sq(from), Sq(to));
    // The piece is copied before its old square is cleared. When from and to are the same square,
    // the piece is lost. No legality is checked and castling would leave the rook in place, which
    // is enough for the entry text.
    child.squares[Sq(to)] = child.squares[Sq(from)];
    child.squares[Sq(from)] = 0;
    --child.halfMovesLeft;
    // The new node becomes current, so the next call continues the line from it and GameMoves
    // finds the whole line by going back from here.
    p.m_pCurrentBoard = &child;
    return child;
}

// The stored move is d1-d8 whatever the text says, so a text such as "Qd1-d7" disagrees with its
// move on purpose. The key and the name are set alike; the returned reference lets a caller make
// them differ. A second call with the same name adds a move to the same variant.
TProblemTexts& AddVariant(TChessProblem& p, const std::string& name, const char* text, const char* comment)
{
    TProblemTexts& variant = p.m_mapLanguageTexts[name];
    variant.name = name;
    variant.moves.push_back({MakeMove(Sq("d1"), Sq("d8")), text, comment});
    return variant;
}

struct RefusalCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table may not capture anything.
    void (*change)(TChessProblem& p);
    // The part of the message that follows "Problem 1 cannot be written: ".
    const char* why;
};

// Each change gives a mate in two a value that the file cannot carry.
const RefusalCase kRefusalCases[] = {
    {"DescriptionLineFeed", [](TChessProblem& p) { p.m_wsDescription = "two\nlines"; },
        "the description holds a line break"},
    {"DescriptionNul", [](TChessProblem& p) { p.m_wsDescription = std::string("a\0b", 3); },
        "the description holds a NUL byte"},
    {"DescriptionNotUtf8", [](TChessProblem& p) { p.m_wsDescription = "g\xEA\x9Cl"; },
        "the description holds bytes that are not UTF-8"},
    {"DescriptionEdgeBlank", [](TChessProblem& p) { p.m_wsDescription = "Mate "; },
        "the description begins or ends with a blank, which the reader drops"},
    {"TagReturn", [](TChessProblem& p) { p.m_setTags.insert("a\rb"); }, "the tag \"a\rb\" holds a line break"},
    {"VariantNameBrace", [](TChessProblem& p) { AddVariant(p, "a}b", "Qd1-d8", ""); },
        "the variant \"a}b\" has a '}' in its name"},
    {"VariantNameLineFeed", [](TChessProblem& p) { AddVariant(p, "a\nb", "Qd1-d8", ""); },
        "the variant \"a\nb\" holds a line break"},
    {"VariantCommentBracket", [](TChessProblem& p) { AddVariant(p, "Try", "Qd1-d8", "see [1]"); },
        "the comment \"see [1]\" in the variant \"Try\" holds a ']'"},
    {"VariantMoveBlank", [](TChessProblem& p) { AddVariant(p, "Try", "Qd1 d8", ""); },
        "the move \"Qd1 d8\" of the variant \"Try\" does not read back as it is"},
    {"VariantMoveOtherThanItsText", [](TChessProblem& p) { AddVariant(p, "Try", "Qd1-d7", ""); },
        "the move \"Qd1-d7\" of the variant \"Try\" does not read back as it is"},
    {"VariantNamesMeet",
        [](TChessProblem& p) {
            // The two names are different keys in memory, but the reader turns the second into
            // "Main variant", as the legacy code page test shows. The file would then hold the
            // same variant name twice.
            AddVariant(p, "Main variant", "Qd1-d8", "");
            AddVariant(p, "Wariant g\xC5\x82\xC3\xB3wny", "Qd1-d8", "");
        },
        "two variants are read back under the one name \"Main variant\""},
    {"VariantKeptUnderAnotherName", [](TChessProblem& p) { AddVariant(p, "Try", "Qd1-d8", "").name = "Other"; },
        "the variant kept as \"Try\" is named \"Other\""},
    {"SortIndicationOffTheBoard",
        [](TChessProblem& p) {
            TSortIndication indication;
            indication.from = Sq("e2");
            // Squares run from 0 to 63, so 64 is the first value off the board. The text then has
            // no target square and ends after the dash, as "e2-".
            indication.to = 64;
            indication.parsed = 1;
            p.m_sortIndications[0].push_back(indication);
        },
        "the sort indications \"e2-\" do not read back as they are"},
    {"RequiresWordWithBlank", [](TChessProblem& p) { p.m_listRequires.insert("K Q"); },
        "the Requires word \"K Q\" is not one word"},
    {"AllSolutionsRequiresWordEmpty", [](TChessProblem& p) { p.m_listAllSolutionsRequires.insert(""); },
        "the Requires word \"\" is not one word"},
    {"HeuristicWithoutAKeyword", [](TChessProblem& p) { p.m_mapHeuristicSettings[SH_SAVEQUEENROOK] = "OFF"; },
        "the heuristic 0x4000 (SH_SAVEQUEEN/ROOK) has no keyword the reader takes back"},
    {"HeuristicSettingBlank", [](TChessProblem& p) { p.m_mapHeuristicSettings[SH_KEYLINE] = "a1 b2"; },
        "the setting \"a1 b2\" of SH_KEYLINE does not read back as it is"},
    {"HeuristicSettingClosingBracket", [](TChessProblem& p) { p.m_mapHeuristicSettings[SH_KEYLINE] = "a1)"; },
        "the setting \"a1)\" of SH_KEYLINE does not read back as it is"},
    {"HeuristicSettingComment", [](TChessProblem& p) { p.m_mapHeuristicSettings[SH_KEYLINE] = "a1//b2"; },
        "the setting \"a1//b2\" of SH_KEYLINE does not read back as it is"},
    {"ThreadsNegative", [](TChessProblem& p) { p.m_chThreadsOption = -5; }, "THREADS -5 is negative"},
    {"GlobRegMBNegative", [](TChessProblem& p) { p.m_nGlobRegMB = -2; }, "GlobRegMB -2 is negative"},
    {"LevelsWithoutThreads", [](TChessProblem& p) { p.m_chLevelsOption = 2; },
        "THREADS levels are written only with a thread count"},
    {"GuiCheckCountWithoutGuiCheck", [](TChessProblem& p) { p.m_shGuiCheckDepth = 3; },
        "a GUICHECK count of 3 is read back as 1"},
    {"GuiCheckCountZero",
        [](TChessProblem& p) {
            // The opposite of the row before: here the keyword would be written, but the count of
            // 0 would come back as 1.
            p.m_wFlags |= PF_GUICHECK;
            p.m_shGuiCheckDepth = 0;
        },
        "a GUICHECK count of 0 is read back as 1"},
    {"UnknownOptionBit", [](TChessProblem& p) { p.m_wFlags |= 0x8000; }, "the option bits 0x8000 have no keyword"},
    {"AnswerAndExpectedOrder", [](TChessProblem& p) { p.m_wFlags |= PF_ANSWERGIVEN | PF_EXPECTEDSORTWHITEMOVES; },
        "an entry holds an answer or an expected order of White's first moves, not both"},
    {"ExpectedOrderOnlyWithoutOrder", [](TChessProblem& p) { p.m_wFlags |= PF_EXPECTEDSORTWHITEMOVESONLY; },
        "ExpectedSortWhiteMovesOnly is set without an expected order of White's first moves"},
    {"AnswerWithoutItsMark", [](TChessProblem& p) { p.m_vecAnswer.moves.push_back(MakeMove(Sq("d1"), Sq("d8"))); },
        "its answer moves are not marked as given"},
    {"AnswerSquareOffTheBoard",
        [](TChessProblem& p) {
            // The mark is set so that the refusal is about the square and not about unmarked
            // answer moves.
            p.m_wFlags |= PF_ANSWERGIVEN;
            p.m_vecAnswer.moves.push_back(MakeMove(Sq("d1"), 64));
        },
        "answer move 1 has a square off the board"},
    {"ExpectedPromotionWithoutALetter",
        [](TChessProblem& p) {
            p.m_wFlags |= PF_EXPECTEDSORTWHITEMOVES;
            // The third argument is the promotion kind. The flag above marks the order as given,
            // so that the kind alone is at fault.
            p.m_vecExpectedSortWhiteMoves.moves.push_back(MakeMove(Sq("d1"), Sq("d8"), 3));
        },
        "expected move 1 promotes to the kind 0x3, which has no letter"},
    {"UnknownType", [](TChessProblem& p) { p.m_byType = 3; }, "its type 3 has no stipulation"},
    {"EvenMateHalfMoves", [](TChessProblem& p) { p.m_shPlies = 4; }, "its stipulation cannot give 4 half-moves"},
    {"NoStipulationHalfMoves",
        [](TChessProblem& p) {
            // The type is assigned directly and the half-moves are set by hand, which gives a pair
            // that the file cannot reproduce.
            p.m_byType = PT_NOSTIPULATION;
            p.m_shPlies = 7;
        },
        "a problem without stipulation is read back with 255 half-moves, not 7"},
    {"GameMoveWithoutAText",
        [](TChessProblem& p) {
            p.SetType(PT_NOSTIPULATION);
            AddGameMove(p, "e1", "e1");
        },
        "game move 1 \"-\" does not read back as it is"},
    {"GameMoveCastlingTextFromAnotherSquare",
        [](TChessProblem& p) {
            // The king first steps to f1, Black replies, and the king then goes two files from f1
            // to d1. A two-file king move is written as castling, here 0-0-0, but read back that
            // text would mean a king starting on e1.
            p.SetType(PT_NOSTIPULATION);
            AddGameMove(p, "e1", "f1");
            AddGameMove(p, "e8", "e7");
            AddGameMove(p, "f1", "d1");
        },
        "game move 3 \"0-0-0\" does not read back as it is"},
    {"PieceWithoutAFenLetter", [](TChessProblem& p) { p.m_pStartBoard->squares[Sq("e4")] = BLACK_PAWN_FIXED; },
        "the code 0xa2 on e4 has no letter in a FEN placement"},
};

}  // namespace

namespace {

struct ShownMovesCase {
    const char* name;
    uint8_t type;
    // Zero for a problem without stipulation, where the count is not used.
    int moves;  // of the stipulation
    const char* fen;
    // From and to squares in playing order, White first; an empty list leaves the problem at its
    // start.
    std::vector<std::pair<const char*, const char*>> shown;
    const char* movesLine;  // the entry's game-moves line, or null for none
};

// The same placement that MateProblem sets up, so rows using it play moves of pieces that are
// really there.
constexpr const char* kMateFen = "4k3/8/8/3p4/8/8/8/Q2QK3";
// A game's entry is read from the initial position.
constexpr const char* kInitialFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR";

// Moves shown on the board after the start position: a key played by a solve, a line stepped
// through. Only a problem without stipulation keeps them, as its game.
const ShownMovesCase kShownMovesCases[] = {
    {"MateWithItsKeyShown", PT_DIRECTMATE, 2, kMateFen, {{"d1", "d5"}}, nullptr},
    {"MateWithALineShown", PT_DIRECTMATE, 3, kMateFen, {{"d1", "d5"}, {"e8", "f8"}, {"a1", "a8"}}, nullptr},
    {"SelfmateWithItsKeyShown", PT_SELFMATE, 2, kMateFen, {{"a1", "a7"}}, nullptr},
    {"MateAtItsStart", PT_DIRECTMATE, 2, kMateFen, {}, nullptr},
    {"SelfmateOfTheInitialPositionWithMovesShown", PT_SELFMATE, 3, kInitialFen, {{"e2", "e4"}, {"e7", "e5"}}, nullptr},
    {"GameMoves", PT_NOSTIPULATION, 0, kInitialFen, {{"e2", "e4"}, {"e7", "e5"}, {"g1", "f3"}},
        "   Moves:     e2-e4 e7-e5 Ng1-f3\n"},
};

class ShownMovesTest : public testing::TestWithParam<ShownMovesCase> {
protected:
    // This fixture does not derive from ProblemFileWriterTest, because TEST_P needs a
    // parameterised base, so it has to empty the shared collection itself.
    void TearDown() override { OpenCollection().Clear(); }
    ScratchDir dir;
};

}  // namespace

TEST_P(ShownMovesTest, StipulatedProblemsWriteTheirStartPosition)
{
    const ShownMovesCase& c = GetParam();
    ProblemCollection& open = OpenCollection();
    // The key and the problem's number are both 3; a difference between them would make the save
    // below fail.
    open.m_mapProblems[3] = MateProblem(3, 2);
    TChessProblem& p = *open.m_mapProblems[3];
    // Replaces the pieces placed by MateProblem with those of the row, before any move is shown.
    ASSERT_TRUE(ParseFENPlacement(c.fen, p.m_pStartBoard->squares));
    // MateProblem made a mate in two, so each branch resets the half-moves for its own type. For a
    // selfmate the type is set by hand and the length follows it.
    if (c.type == PT_SELFMATE) {
        p.m_byType = PT_SELFMATE;
        p.SetSelfmateMoves(c.moves);
    } else if (c.type == PT_NOSTIPULATION) {
        p.SetType(PT_NOSTIPULATION);
    } else {
        p.SetMateMoves(c.moves);
    }
    // Both counts on the start board follow the new length. This has to come before the shown
    // moves, since AddGameMove takes each child's count down by one from its parent's.
    p.m_pStartBoard->halfMovesLeft = p.m_pStartBoard->taskHalfMoves = static_cast<uint8_t>(p.m_shPlies);
    for (const auto& [from, to] : c.shown)
        AddGameMove(p, from, to);

    const std::string entry = ProblemFileEntryText(p, true);
    // The placement has to be that of the start board even though the current board may be several
    // moves further on.
    EXPECT_NE(entry.find(std::string("\tFEN: ") + c.fen + "\n"), std::string::npos) << entry;
    if (c.movesLine)
        EXPECT_NE(entry.find(c.movesLine), std::string::npos) << entry;
    else
        EXPECT_EQ(entry.find("Moves:"), std::string::npos) << entry;

    const std::string path = dir.File("shown.cp");
    WriteProblemFile(path);
    TProblemMap back;
    ReadProblemFile(path, back, false);
    ASSERT_EQ(back.size(), 1u);
    const TChessProblem& read = *back.at(3);
    EXPECT_EQ(read.m_byType, p.m_byType);
    EXPECT_EQ(read.m_shPlies, p.m_shPlies);
    // The game row reads back its three moves, and every row with a stipulation reads back none,
    // however many were shown.
    EXPECT_EQ(GameMoves(read).size(), c.movesLine ? c.shown.size() : 0u);
    EXPECT_EQ(0, std::memcmp(read.m_pStartBoard->squares, p.m_pStartBoard->squares, 64));
}

// The row's name becomes the last part of the test's name, so names must be unique and hold only
// letters, digits and underscores, as GoogleTest demands.
INSTANTIATE_TEST_SUITE_P(Cases, ShownMovesTest, testing::ValuesIn(kShownMovesCases),
    [](const testing::TestParamInfo<ShownMovesCase>& row) { return std::string(row.param.name); });

TEST_F(ProblemFileWriterTest, RefusesValuesTheFileCannotCarry)
{
    // The expected messages are in English, which LanguageId 1 selects.
    ValueScope<int> english(LanguageId, 1);
    for (const RefusalCase& c : kRefusalCases) {
        SCOPED_TRACE(c.name);
        // Each row starts from a new problem, so one row's bad value cannot cause the refusal
        // expected of the next.
        auto p = MateProblem(1, 2);
        c.change(*p);
        try {
            ProblemFileEntryText(*p, true);
            // Reached only when nothing was thrown, which means that the bad value was accepted.
            ADD_FAILURE() << "written";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(e.what(), "Problem 1 cannot be written: " + std::string(c.why));
        }
    }
}

// With the option UseMainVariantAsSortIndications on, every problem read gets the switch from the
// option: the file is still saved, each entry with the keyword exactly when it had it.
TEST_F(ProblemFileWriterTest, AProblemReadWhileTheMainVariantOptionIsOnIsSaved)
{
    ValueScope<uint8_t> option(UseMainVariantAsSortIndications, 1);
    const std::string path = dir.Write("option.cp",
        "UTF-8\n1 #2\n{ W: Ke1, Qd1 B: Ke8 }\n2 #2 UseMainVariantAsSortIndications\n{ W: Ke1, Qd1 B: Ke8 }\n");
    ProblemCollection collection;
    ReadProblemFile(path, collection.m_mapProblems, false);
    // Entry 1 has no keyword in its file, yet the member is on because of the option. The checks
    // at the end show that saving adds no keyword to it: its flag bit is clear after reading back,
    // while that of entry 2 is set.
    ASSERT_EQ(collection.m_mapProblems.at(1)->m_bUseMainVariantAsSortIndications, 1);
    const std::string saved = dir.File("saved.cp");
    EXPECT_EQ(WriteError(saved, collection), "");
    const TProblemMap back = ReadBack(saved);
    EXPECT_EQ(back.at(1)->m_wFlags & PF_USEMAINVARIANTASSORTINDICATIONS, 0);
    EXPECT_NE(back.at(2)->m_wFlags & PF_USEMAINVARIANTASSORTINDICATIONS, 0);
}

TEST_F(ProblemFileWriterTest, RefusedSaveTouchesNoFile)
{
    // With this mode on, a save writes both the .cp and the .cpx file, so both old files are at
    // stake.
    ValueScope<uint8_t> compatibility(CommentCompatibilityMode, 1);
    ProblemCollection collection;
    collection.m_mapProblems[1] = MateProblem(1, 2);
    collection.m_mapProblems[2] = MateProblem(2, 2);
    // The bad tag sits in the second problem and the first one is fine. The old files can survive
    // only if every entry is checked before any file is opened or renamed.
    collection.m_mapProblems[2]->m_setTags.insert("two\nlines");
    const std::string path = dir.Write("kept.cp", "the old file");
    dir.Write("kept.cpx", "the old pair");
    EXPECT_EQ(WriteError(path, collection), "Problem 2 cannot be written: the tag \"two\nlines\" holds a line break");

    // A problem kept under another number would be read back under its own.
    collection.m_mapProblems[2] = MateProblem(7, 2);
    EXPECT_EQ(WriteError(path, collection), "Problem 7 cannot be written: it is kept under the number 2");
    EXPECT_EQ(ScratchDir::Read(path), "the old file");
    EXPECT_EQ(ScratchDir::Read(path + "x"), "the old pair");
    EXPECT_EQ(Names(), (std::set<std::string>{"kept.cp", "kept.cpx"}));
}

TEST_F(ProblemFileWriterTest, EmptyCollectionAndWatch)
{
    // Stands in for the real folder watches, so the test can count how many are open and which
    // folders were ever asked for.
    FakeFolderWatches watches;
    ProblemCollection collection;
    const std::string path = dir.File("empty.cp");
    collection.SetFileName(path);
    EXPECT_EQ(FakeFolderWatches::Open(), 1);
    // The file does not exist yet, so naming it gives no write time.
    EXPECT_EQ(collection.m_ftLastWrite, 0);
    WriteProblemFile(path, collection);
    // An empty collection still gives a valid file: the encoding line and one blank line.
    EXPECT_EQ(ScratchDir::Read(path), "UTF-8\r\n\r\n");
    // The watch is armed again, and the new file time taken.
    EXPECT_EQ(FakeFolderWatches::Open(), 1);
    // Two folders were watched in all while only one watch is open, so the save closed the first
    // watch before it opened the second.
    EXPECT_EQ(FakeFolderWatches::Folders().size(), 2u);
    EXPECT_NE(collection.m_ftLastWrite, 0);
}

TEST_F(ProblemFileWriterTest, RichCollectionReadsBackEqual)
{
    const std::string source = dir.Write("rich.cp", kRichFile);
    ProblemCollection& open = OpenCollection();
    ReadProblemFile(source, open.m_mapProblems, false);
    // The numbers are 1, 4 to 9 and 3000000000. The last is too large for a signed 32-bit integer
    // but fits an unsigned one, so it catches a number that is narrowed on the way.
    ASSERT_EQ(open.m_mapProblems.size(), 8u);
    // Nine half-moves, among them the en passant capture d5:c6 and the promotion b7:a8N, so the
    // game covers moves that need more than two squares.
    ASSERT_EQ(GameMoves(*open.m_mapProblems.at(5)).size(), 9u);
    // Entries with a stipulation read their game moves; they are written with the start position.
    ASSERT_EQ(GameMoves(*open.m_mapProblems.at(8)).size(), 3u);
    ASSERT_EQ(GameMoves(*open.m_mapProblems.at(9)).size(), 2u);

    const std::string written = dir.File("written.cp");
    WriteProblemFile(written);
    const TProblemMap back = ReadBack(written);
    // Both maps are ordered by number, so equal sizes let the loop below compare them pair by
    // pair.
    ASSERT_EQ(back.size(), open.m_mapProblems.size());
    for (auto ia = open.m_mapProblems.cbegin(), ib = back.cbegin(); ia != open.m_mapProblems.cend(); ++ia, ++ib)
        ExpectSameProblem(*ia->second, *ib->second);

    // Writing what was read back gives the same bytes, with CR LF line ends.
    const std::string first = ScratchDir::Read(written);
    // Comparing problems cannot show a difference that the reader smooths over. A second write
    // from what was read back has to give identical bytes, which shows that the written form is
    // stable.
    ProblemCollection again;
    ReadProblemFile(written, again.m_mapProblems, false);
    const std::string second = dir.File("second.cp");
    WriteProblemFile(second, again);
    EXPECT_EQ(ScratchDir::Read(second), first);
    EXPECT_NE(first.find("}\r\n"), std::string::npos);
    // The line of entry 8 has no AllSolutions of its own; it comes from the file's default line,
    // and the saved entry spells it out.
    EXPECT_NE(first.find("\r\n8 #128 AllSolutions StopOnDual\r\n"), std::string::npos);
    EXPECT_NE(first.find("Moves:     e2-e4 d7-d5 e4:d5"), std::string::npos);
    EXPECT_NE(first.find("FEN: rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR\r\n\tAnswer:  Bf1-c4\r\n"),
        std::string::npos);
    // Ng1-f3 occurs in the source only among the moves of entry 8. Its absence shows that the
    // moves of a stipulated entry were dropped, while its answer Bf1-c4 was kept.
    EXPECT_EQ(first.find("Ng1-f3"), std::string::npos);
    EXPECT_EQ(first.find("\n\n\n"), std::string::npos);
}

// An answer is written as it was given, whatever the start board has become since: each move
// with its capture sign and its piece, the letter of the text or else the piece that stood on its
// square when the answer was read; a move given from an empty square without a letter keeps its
// squares alone.
TEST_F(ProblemFileWriterTest, AnswerKeepsThePieceItWasGivenWith)
{
    // Entry 11 mixes the ways to give a move: g5-f7 takes its N from the knight on g5, Qd5:f7 and
    // Rd4-b4 bring their own letter, d4-b4 starts on an empty square and gets none, and 0-0 has no
    // squares in its text.
    const std::string source = dir.Write("answers.cp",
        "UTF-8\n10 #4\n{\n\tFEN: 5r1k/6pp/8/3Q2N1/8/8/6PP/6K1\n\tAnswer:  Ng5-f7\n}\n"
        "11 #2 { FEN: 5r1k/6pp/8/3Q2N1/8/8/6PP/6K1 A: g5-f7, Qd5:f7, Rd4-b4, d4-b4, 0-0 }\n");
    ProblemCollection& open = OpenCollection();
    ReadProblemFile(source, open.m_mapProblems, false);
    ASSERT_EQ(open.m_mapProblems.size(), 2u);
    // The expected lines in the order of the entries. The first ends right after Ng5-f7, so it
    // cannot match the longer line of entry 11.
    const char* const answers[] = {"\tAnswer:  Ng5-f7\n", "\tAnswer:  Ng5-f7,  Qd5:f7,  Rd4-b4,  d4-b4,  0-0\n"};
    // Another position pasted, then a piece added and one taken off: no knight on g5, no queen on d5.
    for (auto& [number, problem] : open.m_mapProblems) {
        TChessboard& start = *problem->m_pStartBoard;
        bool castlingMismatch = false, enPassantGiven = false;
        ASSERT_TRUE(ParseFEN(start, "6k1/8/8/8/8/8/8/R3K2R", castlingMismatch, enPassantGiven));
        // A black pawn now stands where the knight was. A writer that looked the piece up on the
        // present board would give g5-f7 the wrong letter.
        start.squares[Sq("g5")] = BLACK_PAWN;
        start.squares[Sq("a1")] = 0;
    }
    const std::string written = dir.File("written.cp");
    WriteProblemFile(written);
    const std::string first = ScratchDir::Read(written);
    for (const char* answer : answers) {
        std::string crlf = answer;
        // Puts the carriage return in front of the final line feed, since the file has CR LF line
        // ends and the strings above have LF.
        crlf.insert(crlf.size() - 1, "\r");
        EXPECT_NE(first.find(crlf), std::string::npos) << answer << first;
    }
    EXPECT_EQ(first.find("Eg5"), std::string::npos) << first;
    EXPECT_EQ(first.find("Ed4"), std::string::npos) << first;
    // Read back on the new position, the answer keeps its pieces and squares, and writes the same.
    const TProblemMap back = ReadBack(written);
    ASSERT_EQ(back.size(), 2u);
    // Entry 11 is enough here: its first move is the only move of entry 10.
    ExpectMovesEqual(back.at(11)->m_vecAnswer, open.m_mapProblems.at(11)->m_vecAnswer);
    ProblemCollection again;
    ReadProblemFile(written, again.m_mapProblems, false);
    const std::string second = dir.File("second.cp");
    WriteProblemFile(second, again);
    EXPECT_EQ(ScratchDir::Read(second), first);
}

TEST_F(ProblemFileWriterTest, RoundTripInTheLegacyCodePageAndAnotherLanguage)
{
    ValueScope<int> english(LanguageId, 1);
    // The file has no UTF-8 line, so its bytes are read in the legacy code page. The comment bytes
    // B3 F3 64 9F have to arrive in memory as the UTF-8 bytes C5 82 C3 B3 64 C5 BA.
    const std::string source = dir.Write("legacy.cp",
        "1 #2\r\n//#TAGS\r\n//#\xB3\xF3\x64\x9F\r\n//!VARIANTS\r\n//!{Wariant g\xB3\xF3wny} "
        "Ke1-e2[\xB3\xF3\x64\x9F]\r\n"
        "//!ENDVARIANTS\r\n{ D: g\xEA\x9Cl\r\n W: Ke1 B: Ke8 }\r\n");
    ProblemCollection& open = OpenCollection();
    ReadProblemFile(source, open.m_mapProblems, false);
    const TChessProblem& p = *open.m_mapProblems.at(1);
    // The Polish name in the file is known as the main variant and is kept under its name in the
    // language chosen above.
    ASSERT_EQ(p.m_mapLanguageTexts.count("Main variant"), 1u);
    EXPECT_EQ(p.m_mapLanguageTexts.at("Main variant").moves[0].comment, "\xC5\x82\xC3\xB3\x64\xC5\xBA");

    const std::string written = dir.File("written.cp");
    WriteProblemFile(written);
    // The saved file is always marked as UTF-8, whatever the source used; five letters and CR LF
    // make the seven bytes.
    EXPECT_EQ(ScratchDir::Read(written).substr(0, 7), "UTF-8\r\n");
    const TProblemMap back = ReadBack(written);
    ExpectSameProblem(p, *back.at(1));
}

TEST_F(ProblemFileWriterTest, SavingTwiceKeepsOneBackup)
{
    ProblemCollection collection;
    collection.m_mapProblems[1] = MateProblem(1, 2);
    const std::string path = dir.File("two.cp");
    WriteProblemFile(path, collection);
    const std::string firstSave = ScratchDir::Read(path);
    // There was no file to keep on the first save, so no backup appears.
    EXPECT_EQ(Names(), (std::set<std::string>{"two.cp"}));

    collection.m_mapProblems[2] = MateProblem(2, 3);
    WriteProblemFile(path, collection);
    EXPECT_EQ(Names(), (std::set<std::string>{"two.cp", "two.cp.BAK"}));
    EXPECT_EQ(ScratchDir::Read(path + ".BAK"), firstSave);
    const std::string secondSave = ScratchDir::Read(path);

    // The collection has not changed, but the save still makes a backup. The single .BAK then
    // holds the second save and the first one is gone.
    WriteProblemFile(path, collection);
    EXPECT_EQ(Names(), (std::set<std::string>{"two.cp", "two.cp.BAK"}));
    EXPECT_EQ(ScratchDir::Read(path + ".BAK"), secondSave);
    EXPECT_EQ(ReadBack(path).size(), 2u);
}

TEST_F(ProblemFileWriterTest, BackupThatCannotBeRemovedGetsANumber)
{
    const std::string path = dir.Write("x.cp", "old");
    // A folder that is not empty cannot be removed like a file, so the name .BAK stays taken. The
    // file .BAK1 takes the next name, which leaves .BAK2.
    fs::create_directory(path + ".BAK");
    dir.Write("x.cp.BAK/keep", "");
    dir.Write("x.cp.BAK1", "");
    EXPECT_EQ(BackupProblemFile(path), path + ".BAK2");
    EXPECT_EQ(ScratchDir::Read(path + ".BAK2"), "old");
    // The backup is a rename and not a copy: the original name is free afterwards.
    EXPECT_FALSE(fs::exists(path));
    // With no file under the name, or with a folder there, nothing is moved and the result is an
    // empty string.
    EXPECT_EQ(BackupProblemFile(path), "");
    EXPECT_EQ(BackupProblemFile(dir.Path()), "");
}

TEST_F(ProblemFileWriterTest, FailedSaveLeavesTheTargetAlone)
{
    ProblemCollection collection;
    collection.m_mapProblems[1] = MateProblem(1, 2);

    // A folder in the file's place: the rename fails, nothing is left behind.
    const std::string folder = dir.File("folder.cp");
    fs::create_directory(folder);
    EXPECT_EQ(WriteError(folder, collection), "Error writing file: " + folder);
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(Names(), (std::set<std::string>{"folder.cp"}));

    // Here the save fails earlier, when it opens its output in a folder that does not exist, and
    // so the message is a different one.
    EXPECT_EQ(WriteError(dir.File("no/such/dir.cp"), collection), "Error opening file: " + dir.File("no/such/dir.cp"));
}

TEST_F(ProblemFileWriterTest, FullDiskKeepsTheOldFile)
{
    ProblemCollection collection;
    collection.m_mapProblems[1] = MateProblem(1, 2);
    const std::string path = dir.Write("full.cp", "the old file");
    // This makes 199 problems of at least 40 bytes each, about 8000 bytes, far more than the limit
    // set below.
    for (uint32_t n = 2; n < 200; ++n)
        collection.m_mapProblems[n] = MateProblem(n, 2);

    // Files may not grow beyond 1 KiB while the save runs.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit limited = saved;
    // Only the soft limit is lowered. The hard limit stays, so the old value can be set again
    // without special rights.
    limited.rlim_cur = 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const std::string error = WriteError(path, collection);
    // The limit holds for the whole process, so it is lifted before the checks, which may
    // themselves write output.
    setrlimit(RLIMIT_FSIZE, &saved);

    EXPECT_EQ(error, "Error writing file: " + path);
    EXPECT_EQ(ScratchDir::Read(path), "the old file");
    EXPECT_EQ(Names(), (std::set<std::string>{"full.cp"}));
}

// A save killed at any moment leaves the old or the new file, whole, under the target's name:
// half the kills fall at the commit (the backup made, the new file written, not yet renamed), the
// others at delays spread over a whole save. The next save clears the killed saves' temporary files.
TEST_F(ProblemFileWriterTest, KilledSaveLeavesTheOldOrTheNewFile)
{
    ProblemCollection oldCollection, newCollection;
    for (uint32_t n = 1; n <= 100; ++n) {
        oldCollection.m_mapProblems[n] = MateProblem(n, 2);
        // The two files differ only in #2 against #3 and have the same length, so only a
        // comparison of the bytes can tell them apart.
        newCollection.m_mapProblems[n] = MateProblem(n, 3);
    }
    const std::string path = dir.File("killed.cp");
    // Both contents are produced by the writer itself, to know the exact bytes. The new one goes
    // first, so that the old one is in place when the kills begin.
    WriteProblemFile(path, newCollection);
    const std::string newBytes = ScratchDir::Read(path);
    WriteProblemFile(path, oldCollection);
    const std::string oldBytes = ScratchDir::Read(path);
    ASSERT_NE(oldBytes, newBytes);

    // One saving child, killed when it reaches the commit or after `delay` microseconds.
    auto save = [&](bool killAtCommit, long delay) {
        // The child gets its own copy of the collections and of the process state, so the hook it
        // installs never acts in the parent.
        const pid_t child = fork();
        if (child == 0) {
            if (killAtCommit)
                platform::InstallAtomicFileCommitHook([](std::FILE*) { raise(SIGKILL); });
            WriteProblemFile(path, newCollection);
            // _exit leaves at once, without running exit handlers or destructors, so the child
            // cannot remove the scratch folder or report test results of its own.
            _exit(0);
        }
        // A negative delay means that the parent does not kill: the child ends by itself or at the
        // hook.
        if (delay >= 0) {
            // The seconds are zero and the delay goes into the nanoseconds, so it has to stay
            // below 1000000 microseconds.
            timespec pause{0, delay * 1000};
            nanosleep(&pause, nullptr);
            // The child may have finished already. Its process number stays reserved until
            // waitpid, so the signal cannot reach another process.
            kill(child, SIGKILL);
        }
        int status = 0;
        waitpid(child, &status, 0);
        // The raw wait status: 0 only when the child came to _exit(0), nonzero when a signal ended
        // it.
        return status;
    };
    // The length of a whole save, fork and exit included.
    const uint64_t started = platform::SteadyNanoseconds();
    ASSERT_EQ(save(false, -1), 0);
    // Never less than 1, so a very fast save still gives a usable length.
    const long saveMicroseconds =
        std::max<long>(1, static_cast<long>((platform::SteadyNanoseconds() - started) / 1000));

    auto leftovers = [&] {
        int n = 0;
        // rfind with position 0 tests whether the name starts with the prefix; the result counts
        // as 0 or 1.
        for (const std::string& name : Names())
            n += name.rfind("killed.cp.tmp", 0) == 0;
        return n;
    };
    constexpr int kKills = 200;
    int whole = 0;
    for (int i = 0; i < kKills; ++i) {
        // Every round starts from the old file again, because an earlier child may have finished
        // its save and left the new one.
        dir.Write("killed.cp", oldBytes);
        const bool atCommit = i % 2 == 0;
        // Odd rounds spread the delay evenly over the measured time: i = 1 waits 0, i = 101 waits
        // 50/100 of it and i = 199 waits 99/100. Multiplying before dividing keeps the integer
        // division from giving 0 each time.
        save(atCommit, atCommit ? -1 : saveMicroseconds * (i / 2) / (kKills / 2));
        // A missing target equals neither content, so it counts as a failure like a half-written
        // one.
        const std::string found = fs::exists(path) ? ScratchDir::Read(path) : std::string("(missing)");
        if (found == oldBytes || found == newBytes)
            ++whole;
        else
            ADD_FAILURE() << "kill " << i << ": " << found.size() << " bytes under the target's name";
        // At most the last kill's temporary file: each save removed those before it.
        EXPECT_LE(leftovers(), 1) << "kill " << i;
    }
    EXPECT_EQ(whole, kKills);

    // A kill at the commit is certain to leave a temporary file, unlike one after a delay, so the
    // cleaning by the next save can be tested for sure.
    save(true, -1);
    EXPECT_EQ(leftovers(), 1);
    WriteProblemFile(path, newCollection);
    EXPECT_EQ(leftovers(), 0);
    EXPECT_EQ(ScratchDir::Read(path), newBytes);
}

TEST_F(ProblemFileWriterTest, CompatibilityModeWritesThePair)
{
    ValueScope<uint8_t> compatibility(CommentCompatibilityMode, 1);
    ValueScope<int> english(LanguageId, 1);
    ProblemCollection collection;
    collection.m_mapProblems[1] = MateProblem(1, 2);
    TProblemTexts& variant = collection.m_mapProblems[1]->m_mapLanguageTexts["Main variant"];
    variant.name = "Main variant";
    variant.moves.push_back({MakeMove(Sq("d1"), Sq("d8")), "Qd1-d8", "the key"});

    const std::string path = dir.File("name.cp");
    WriteProblemFile(path, collection);
    // The second save is there to show that both files of the pair get their own backup.
    WriteProblemFile(path, collection);
    EXPECT_EQ(Names(), (std::set<std::string>{"name.cp", "name.cp.BAK", "name.cpx", "name.cpx.BAK"}));
    // The move's comment goes only into the .cpx file; the .cp file has the same variant line
    // without the brackets.
    EXPECT_NE(ScratchDir::Read(path + "x").find("//!{Main variant} Qd1-d8[the key]\r\n"), std::string::npos);
    EXPECT_NE(ScratchDir::Read(path).find("//!{Main variant} Qd1-d8\r\n"), std::string::npos);
    EXPECT_EQ(SetCpxSuffix("a.cpx", true), "a.cpx");
    EXPECT_EQ(SetCpxSuffix("a.cp", false), "a.cp");
    // The suffix is changed only when it differs from the wanted one, so repeated calls do not add
    // a second x.
    EXPECT_EQ(SetCpxSuffix("a.cpx", false), "a.cp");
}

TEST_F(ProblemFileWriterTest, NewFileTemplate)
{
    // A prompt that always gives the answer it was built with and records how often it was asked
    // and the last question.
    class Answer : public platform::IPrompt {
    public:
        explicit Answer(platform::PromptAnswer answer) : m_answer(answer) {}
        platform::PromptAnswer Ask(const std::string&, const std::string& text, platform::PromptIcon,
            platform::PromptButtons) override
        {
            ++asked;
            question = text;
            return m_answer;
        }
        void Notify(const std::string&, const std::string&, platform::PromptIcon) override {}
        int asked = 0;
        std::string question;

    private:
        platform::PromptAnswer m_answer;
    };

    const int32_t language = LanguageId;
    LanguageId = 1;
    const std::string path = dir.File("new.cp");
    EXPECT_TRUE(CreateNewProblemFile(path, nullptr, 0));
    const std::string expected = "UTF-8\r\n1 #2\r\n{\r\n\tDesc: Click here to change problem description\r\n"
                                 "\tWhite: Ke1\r\n\tBlack: Ke8\r\n}\r\n";
    EXPECT_EQ(ScratchDir::Read(path), expected);

    dir.Write("new.cp", "mine");
    // The last argument decides what happens to an existing file: 0 leaves it and returns false, 1
    // asks the prompt, and 2 replaces it without asking. With 0 and 2 the prompt may be null here.
    EXPECT_FALSE(CreateNewProblemFile(path, nullptr, 0));
    Answer no(platform::PromptAnswer::No);
    EXPECT_FALSE(CreateNewProblemFile(path, &no, 1));
    EXPECT_EQ(no.asked, 1);
    EXPECT_EQ(no.question, "File " + path + " already exists.\nDo you want to replace it with a new file?");
    EXPECT_EQ(ScratchDir::Read(path), "mine");
    Answer yes(platform::PromptAnswer::Yes);
    EXPECT_TRUE(CreateNewProblemFile(path, &yes, 1));
    EXPECT_EQ(ScratchDir::Read(path), expected);
    dir.Write("new.cp", "mine");
    EXPECT_TRUE(CreateNewProblemFile(path, nullptr, 2));
    EXPECT_EQ(ScratchDir::Read(path), expected);
    // Replacing a file this way makes no backup, unlike a save of a collection.
    EXPECT_EQ(Names(), (std::set<std::string>{"new.cp"}));
    // A file that cannot be created gives false and no exception.
    EXPECT_FALSE(CreateNewProblemFile(dir.File("no/such/new.cp"), nullptr, 0));
    LanguageId = language;
}

TEST_F(ProblemFileWriterTest, NewFileDescriptionIsInTheChosenLanguage)
{
    const struct {
        int32_t language;
        const char* description;
    } cases[] = {
        {0, "Kliknij tutaj, aby zmienić opis problemu"},
        {1, "Click here to change problem description"},
        {2, "Натисніть тут, щоб змінити опис проблеми"},
    };
    const int32_t language = LanguageId;
    for (const auto& c : cases) {
        LanguageId = c.language;
        // Each language gets a file name of its own, since a file left by the previous round would
        // make the creation return false.
        const std::string path = dir.File("new" + std::to_string(c.language) + ".cp");
        ASSERT_TRUE(CreateNewProblemFile(path, nullptr, 0));
        EXPECT_NE(ScratchDir::Read(path).find(std::string("\tDesc: ") + c.description + "\r\n"), std::string::npos)
            << c.language;
    }
    LanguageId = language;
}

TEST_F(ProblemFileWriterTest, TemporaryProblemFilesAreNumbered)
{
    const fs::path previous = fs::current_path();
    // The temporary files go to ./tmp under the current directory, so the test moves into the
    // scratch folder and moves back before it checks anything.
    fs::current_path(dir.Path());
    // The strings are both input and output: the prefix goes in and the path of the written file
    // comes out.
    std::string first = "7_", second = "7_";
    const bool wroteFirst = AppendProblemToTmpFile(first, "1 #2 { W: Ke1 B: Ke8 }\n", false);
    const bool wroteSecond = AppendProblemToTmpFile(second, "1 #2 { W: Ke1 B: Ke8 }\n", true);
    fs::current_path(previous);

    EXPECT_TRUE(wroteFirst);
    EXPECT_TRUE(wroteSecond);
    EXPECT_EQ(first, "./tmp/7_1.cp");
    // The last argument chooses the .cpx suffix. The number is still 1, because only 7_1.cp was
    // taken, not 7_1.cpx.
    EXPECT_EQ(second, "./tmp/7_1.cpx");
    EXPECT_EQ(ScratchDir::Read(dir.File("tmp/7_1.cp")), "UTF-8\r\n\r\n1 #2 { W: Ke1 B: Ke8 }\r\n");
    std::string third = "7_";
    fs::current_path(dir.Path());
    AppendProblemToTmpFile(third, "", false);
    fs::current_path(previous);
    // The name 7_1.cp is in use now, so the next number is taken, even for an empty text.
    EXPECT_EQ(third, "./tmp/7_2.cp");
    EXPECT_EQ(ReadBack(dir.File("tmp/7_1.cp")).count(1), 1u);
}

// Cut and changed copies of a rich file: the reader never crashes, fails with its context, and
// whatever it accepts is written and read back equal.
TEST_F(ProblemFileWriterTest, DamagedFilesFailCleanlyOrRoundTrip)
{
    const std::string rich = kRichFile;
    std::vector<std::string> inputs;
    // Cuts the file after every seventh byte, beginning with an empty file, so the end falls
    // inside many different constructs.
    for (size_t cut = 0; cut < rich.size(); cut += 7)
        inputs.push_back(rich.substr(0, cut));
    // The seed is fixed, so each run makes the same inputs and a failure can be repeated. The
    // product wraps in 32 unsigned bits, which is well defined.
    uint32_t seed = 12345;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
    // Mostly characters that have a meaning in the format, and two bytes above 7F that are not
    // valid UTF-8 when they stand alone.
    const char kBytes[] = "{}()[]:,-#/*!@^_ \n\r\t0189aeKQxs\xA0\xE9";
    for (int i = 0; i < 1000; ++i) {
        std::string text = rich;
        // Even rounds change one byte and odd rounds two. The size less one keeps the string's
        // closing NUL out of the choice.
        for (int k = 0; k <= i % 2; ++k)
            text[next() % text.size()] = kBytes[next() % (sizeof kBytes - 1)];
        inputs.push_back(text);
    }

    const std::string path = dir.File("damaged.cp");
    const std::string written = dir.File("written.cp");
    int accepted = 0;
    for (const std::string& text : inputs) {
        // The stream is a temporary that closes at the end of this statement, so the whole text is
        // on disk before it is read.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
        ProblemCollection collection;
        try {
            ReadProblemFile(path, collection.m_mapProblems, false);
        } catch (const std::runtime_error& e) {
            const std::string message = e.what();
            // A refusal has to name the file. An exception of another type is not caught here and
            // fails the test.
            EXPECT_NE(message.find("\nwhen loading file " + path), std::string::npos) << message;
            continue;
        }
        ++accepted;
        SCOPED_TRACE(text);
        // This stands outside the try block on purpose: if the reader accepts a text, the writer
        // has to accept the result, and a refusal fails the test.
        WriteProblemFile(written, collection);
        const TProblemMap back = ReadBack(written);
        ASSERT_EQ(back.size(), collection.m_mapProblems.size());
        for (auto ia = collection.m_mapProblems.cbegin(), ib = back.cbegin(); ia != collection.m_mapProblems.cend();
             ++ia, ++ib)
            ExpectSameProblem(*ia->second, *ib->second);
    }
    // Guards against a reader that refuses nearly everything, with which the round trip above
    // would hardly be tested.
    EXPECT_GT(accepted, 50);
}
