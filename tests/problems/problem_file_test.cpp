/*
 * Checks the reading of whole problem files: header with stipulation and options, default clauses,
 * tags and variants, position, answer lists and game moves. The fixture writes a text to a scratch
 * folder and lets ReadProblemFile fill the problems map; the tests then look up an entry by its
 * number or compare the error message. The map is kept over several reads within one test, so some
 * tests clear it in between. An entry that fails ends the reading, while the entries before it
 * stay in the map.
 */
#include "problems/problem_file.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "board/fen.h"
#include "heuristics/heuristic_flags.h"
#include "problems/program_options.h"
#include "support/console_capture.h"
#include "support/scratch_dir.h"
#include "support/test_position.h"
#include "threads/thread_analysis_data.h"
#include "value_scope.h"

namespace {

// A valid body to put after a header under test, so that a failure can only come from the header.
constexpr const char* kKings = "{ W: Ke1 B: Ke8 }\n";
constexpr const char* kPolishMainVariantName = "Wariant g\xC5\x82\xC3\xB3wny";

class ProblemFileTest : public testing::Test {
protected:
    // Writes `content` to a file and reads it into `problems`; answers the error message, or
    // an empty text when the file was read.
    std::string Read(const std::string& content, const char* name = "test.cp")
    {
        // The path is kept in the fixture because ErrorOf and some tests need it for the end of
        // the expected message.
        path = dir.Write(name, content);
        try {
            // With false as the last argument a missing file is an error; with true a first
            // problem is supplied instead.
            ReadProblemFile(path, problems, false);
        } catch (const std::runtime_error& e) {
            return e.what();
        }
        return std::string();
    }
    // The message that reading `content` gives, without the file part.
    std::string ErrorOf(const std::string& content)
    {
        const std::string message = Read(content);
        const std::string suffix = "\nwhen loading file " + path;
        EXPECT_GE(message.size(), suffix.size()) << message;
        // The size is compared first because the subtraction is unsigned and would wrap around for
        // a short message, such as the empty one of a read that succeeded. The marked text then
        // fails the caller's comparison and still shows what was read.
        if (message.size() < suffix.size() || message.compare(message.size() - suffix.size(), suffix.size(), suffix))
            return "(no file context) " + message;
        return message.substr(0, message.size() - suffix.size());
    }
    struct ErrorCase {
        const char* text;
        const char* error;
    };
    void ExpectErrors(std::initializer_list<ErrorCase> cases)
    {
        for (const ErrorCase& c : cases) {
            SCOPED_TRACE(c.text);
            EXPECT_EQ(ErrorOf(c.text), c.error);
        }
    }
    TChessProblem& Problem(uint32_t number)
    {
        // A reference has to be returned even when the number is missing. The failed expectation
        // is recorded, and the empty problem lets the test go on without following the end
        // iterator.
        static TChessProblem none;
        auto found = problems.find(number);
        EXPECT_NE(found, problems.end()) << "problem " << number;
        return found == problems.end() ? none : *found->second;
    }

    ScratchDir dir;
    std::string path;
    TProblemMap problems;
};

}  // namespace

TEST_F(ProblemFileTest, HeaderErrorsCarryTheProblemAndTheFile)
{
    // The selfmate sign is a small s. A capital S is no stipulation and is reported as an unknown
    // option.
    const std::string error = Read(std::string("7 S#3 ") + kKings);
    EXPECT_EQ(error,
        "Error parsing problem 7: Opening bracket expected { or unrecognized option encountered: S\n"
        "when loading file " +
            path);
    // No problem number has been read yet, so the message names only the file.
    EXPECT_EQ(Read(""), "Unexpected end of file.\nwhen loading file " + path);
    EXPECT_EQ(Read("  UTF-8"), "Unexpected end of file.\nwhen loading file " + path);
    // A byte order mark is not skipped: its first byte stands where the problem number is
    // expected.
    const std::string bom = Read(std::string("\xEF\xBB\xBF") + "1 #2 " + kKings);
    EXPECT_NE(bom.find("Alphanumeric identifier expected. Found: \xEF"), std::string::npos) << bom;
}

TEST_F(ProblemFileTest, StipulationGivesTheHalfMoves)
{
    struct Case {
        const char* header;
        uint8_t type;
        uint16_t halfMoves;
    };
    // A direct mate in n gives 2n - 1 half-moves, so #2 gives 3 and #300 gives 599. A selfmate
    // gives 2n + 1, so s#2 gives 5, s#299 gives 599 and s#0 gives 1. Without a count the value is
    // 255, and an s without the # sets no type.
    const Case cases[] = {
        {"5 s#2 ", PT_SELFMATE, 5},
        {"5 #2 ", PT_DIRECTMATE, 3},
        {"5 ", PT_NOSTIPULATION, 255},
        {"5 s NoMirror ", PT_NOSTIPULATION, 255},
        {"5 #300 ", PT_DIRECTMATE, 599},
        {"5 s#299 ", PT_SELFMATE, 599},
        {"5 s#0 ", PT_SELFMATE, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        problems.clear();
        ASSERT_EQ(Read(std::string(c.header) + kKings), "");
        const TChessProblem& p = Problem(5);
        EXPECT_EQ(p.m_byType, c.type);
        EXPECT_EQ(p.m_shPlies, c.halfMoves);
        EXPECT_EQ(p.m_shOriginalPlies, c.halfMoves);
        EXPECT_EQ(p.m_pStartBoard->halfMovesLeft, c.halfMoves);
        EXPECT_EQ(p.m_pStartBoard->taskHalfMoves, c.halfMoves);
    }
}

TEST_F(ProblemFileTest, MoveCountsBeyondTheNodeStackAreRefused)
{
    // The largest half-move count accepted is 599, which allows 300 moves for a direct mate but
    // only 299 for a selfmate. In 16 bits 65537 would wrap to 1, and the last number doesn't fit
    // in 64 bits, so the range has to be checked before the value is narrowed. The message quotes
    // the number as it was written.
    for (const char* count : {"0", "301", "65537", "99999999999999999999"}) {
        SCOPED_TRACE(count);
        EXPECT_EQ(ErrorOf(std::string("9 #") + count + " " + kKings),
            std::string("Error parsing problem 9: Number of moves out of range: ") + count);
    }
    EXPECT_EQ(ErrorOf(std::string("9 s#300 ") + kKings), "Error parsing problem 9: Number of moves out of range: 300");
}

TEST_F(ProblemFileTest, HeaderOptions)
{
    // Option names are read in any letter case. In 8^2 the first number is the thread count and
    // the second the levels. GUICHECK stands here without a depth, so the 4 comes from
    // GUICHECKBESTDEFENCEANDAUX.
    ASSERT_EQ(Read("1 #2 THREADS 8^2 GUICHECK NOMIRROR SchedulerLevels 3 GLOBREGMB 512 LichessLevels 2\n"
                   "  SafeMode Requires KQk OnlyIfAvail KRk AllSolutionsRequires KBk StopOn3Sol MirrorOnly\n"
                   "  StopRelaxHeuristicsOnFirstSolution NoGlobReg RequiresSyzygy UseMainVariantAsSortIndications\n"
                   "  SH_KEYLINE ( a1 b2, c3 ) sh_seasnake off SH_ZUGZWANG (e4) SH_ZUGZWANG ((f5))\n"
                   "  GUICHECKBESTDEFENCE GUICHECKBESTDEFENCEANDAUX 4 ALLSOLUTIONSREQUIRESSYZYGY\n" +
                  std::string(kKings)),
        "");
    const TChessProblem& p = Problem(1);
    EXPECT_EQ(p.m_chThreadsOption, 8);
    EXPECT_EQ(p.m_chLevelsOption, 2);
    EXPECT_EQ(p.m_shGuiCheckDepth, 4);
    // The whole flag word is compared, so an option that sets a bit too many fails as well.
    EXPECT_EQ(p.m_wFlags,
        PF_GUICHECK | PF_NOMIRROR | PF_SAFEMODE | PF_STOPON3SOL | PF_MIRRORONLY | PF_NOGLOBREG | PF_REQUIRESSYZYGY |
            PF_USEMAINVARIANTASSORTINDICATIONS | PF_GUICHECKBESTDEFENCE | PF_ALLSOLUTIONSREQUIRESSYZYGY);
    EXPECT_EQ(p.m_bUseMainVariantAsSortIndications, 1);
    EXPECT_EQ(p.m_shSchedulerLevels, 3);
    EXPECT_EQ(p.m_nGlobRegMB, 512);
    EXPECT_EQ(p.m_shLichessLevels, 2);
    EXPECT_EQ(p.m_bStopRelaxOnFirstSolution, 1);
    EXPECT_EQ(p.m_listRequires, (std::set<std::string>{"KQk", "KRk"}));
    EXPECT_EQ(p.m_listAllSolutionsRequires, (std::set<std::string>{"KBk"}));
    // Blanks inside the brackets are dropped and commas kept. The outer brackets go, inner ones
    // stay, and a repeated heuristic adds to its earlier text: (e4) and ((f5)) give e4(f5).
    EXPECT_EQ(p.m_mapHeuristicSettings,
        (std::map<uint32_t, std::string>{{SH_KEYLINE, "a1b2,c3"}, {SH_SEASNAKE, "OFF"}, {SH_ZUGZWANG, "e4(f5)"}}));

    problems.clear();
    ASSERT_EQ(Read(std::string("2 #2 THREADS 8 GUICHECK 3 ") + kKings), "");
    EXPECT_EQ(Problem(2).m_chThreadsOption, 8);
    // Without the ^ part the levels stay at -1, which tells "not given" from a real number.
    EXPECT_EQ(Problem(2).m_chLevelsOption, -1);
    EXPECT_EQ(Problem(2).m_shGuiCheckDepth, 3);

    // Numbers are held at what their fields hold.
    problems.clear();
    ASSERT_EQ(Read(std::string("3 #2 THREADS 300^999 SCHEDULERLEVELS 70000 ") + kKings), "");
    // Both 300 and 999 are held at 127, the largest signed 8-bit value, and 70000 at 32767, the
    // largest 16-bit one. Plain narrowing would turn 300 into 44.
    EXPECT_EQ(Problem(3).m_chThreadsOption, 127);
    EXPECT_EQ(Problem(3).m_chLevelsOption, 127);
    EXPECT_EQ(Problem(3).m_shSchedulerLevels, 32767);
}

TEST_F(ProblemFileTest, HeaderOptionErrors)
{
    // The minus sign is a lexeme of its own and so not part of a thread count, which is why the
    // second message names 1. Tags have to come before the variants; the other way round the
    // header ends in a bracket error.
    ExpectErrors({
        {"3 #2 SH_KEYLINE 3 { W: Ke1 B: Ke8 }",
            "Error parsing problem 3: Unexpected lexem after SH_KEYLINE: 3 (expected opening bracket or OFF)"},
        {"3 #2 THREADS -1 { W: Ke1 B: Ke8 }",
            "Error parsing problem 3: Opening bracket expected { or unrecognized option encountered: 1"},
        {"3 #2\n//!VARIANTS\n//!{a} e2-e4\n//!ENDVARIANTS\n//#TAGS\n//#t\n{ W: Ke1 B: Ke8 }",
            "Error parsing problem 3: Opening bracket expected."},
        {"3 #2\n//#foo\n{ W: Ke1 B: Ke8 }",
            "Error parsing problem 3: Opening bracket expected { or unrecognized option encountered: //#FOO"},
        {"3 #2\n//@sortindications: 1.e2-e4\n{ W: Ke1 B: Ke8 }", "Error parsing problem 3: Opening bracket expected."},
        {"3 #2 SH_KEYLINE (a1 b2", "Error parsing problem 3: Unexpected end of file."},
    });
}

TEST_F(ProblemFileTest, DefaultClauses)
{
    // The clause at the top reaches both mates in 2 after it, the direct one and the selfmate. The
    // clause that follows entries 2 and 3 gives problem 4 nothing.
    ASSERT_EQ(Read("//!default #2 AllSolutions\n2 #2 { W: Ke1 B: Ke8 }\n3 s#2 { W: Ke1 B: Ke8 }\n"
                   "//!default #3 AllSolutions\n4 #3 { W: Ke1 B: Ke8 }"),
        "");
    EXPECT_TRUE(Problem(2).m_wFlags & PF_ALLSOLUTIONS);
    EXPECT_TRUE(Problem(3).m_wFlags & PF_ALLSOLUTIONS);
    EXPECT_FALSE(Problem(4).m_wFlags & PF_ALLSOLUTIONS);

    // An unknown option in a clause is noticed only when an entry with that move count uses it:
    // problem 1 is a mate in 3 and passes, problem 2 fails. A malformed clause fails at once, so
    // its message has no problem number.
    ExpectErrors({
        {"//!default #2 StopOnDual\n1 #3 { W: Ke1 B: Ke8 }\n2 #2 { W: Ke1 B: Ke8 }",
            "Error parsing problem 2: Unrecognizable option: StopOnDual"},
        {"//!default #0 AllSolutions\n1 #3 { W: Ke1 B: Ke8 }", "Error in 'default' clause."},
        {"//!default 2 AllSolutions\n1 #3 { W: Ke1 B: Ke8 }", "Error in 'default' clause."},
        {"//!default #2\n1 #3 { W: Ke1 B: Ke8 }", "Incorrect 'default' clause."},
    });
}

TEST_F(ProblemFileTest, FailingEntryKeepsTheEarlierOnesAndStops)
{
    const std::string error = ErrorOf("1 #2 { W: Ke1 B: Ke8 }\n2 #2 { W: Ke1 B: Ke8 }\n3 #2 { W: Ke1, Ke1 B: Ke8 }\n"
                                      "4 #2 { W: Ke1 B: Ke8 }");
    EXPECT_EQ(error, "Error parsing problem 3: Field e1 already occupied.");
    EXPECT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems.count(1) + problems.count(2), 2u);
}

TEST_F(ProblemFileTest, RepeatedNumberReplacesTheEntry)
{
    // The note on the repeated number and the one on each entry read go to standard output, so the
    // capture has to start before the read.
    testing::internal::CaptureStdout();
    ASSERT_EQ(Read("4 #2 { D: first\n W: Ke1 B: Ke8 }\n4 #3 { D: second\n W: Ke1 B: Ke8 }"), "");
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("WARINING: Problem id=4 redefinition - overwriting.\n"), std::string::npos);
    EXPECT_NE(out.find("Problem 4 read from file.\n"), std::string::npos);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(Problem(4).GetDescription(), "second");
}

TEST_F(ProblemFileTest, SectionsAfterAHeaderWithoutOptions)
{
    // With this language the variant named "Main variant" is stored under its Polish name, while
    // other names such as Try stay as written. ValueScope sets the old language again when the
    // test ends.
    ValueScope<int> polish(LanguageId, 0);
    ASSERT_EQ(Read("3 \n//#TAGS\n//#two words\n//#b\n//!VARIANTS\n//!{Main variant} e2-e4 e7-e5[only]\n"
                   "//!{Try} d2-d4\n//!ENDVARIANTS\n//@SortIndications: 1.Qd1-d8+; 2.:e5\n"
                   "{ W: Ke1 B: Ke8 }"),
        "");
    const TChessProblem& p = Problem(3);
    EXPECT_EQ(p.m_byType, PT_NOSTIPULATION);
    EXPECT_EQ(p.m_setTags, (std::set<std::string>{"two words", "b"}));
    // Tags are also gathered in a set shared by all problems, besides the problem's own.
    EXPECT_TRUE(AllTagsSet.count("two words"));
    ASSERT_EQ(p.m_mapLanguageTexts.size(), 2u);
    ASSERT_TRUE(p.m_mapLanguageTexts.count(kPolishMainVariantName));
    // The text in square brackets belongs to the move before it, here the second one.
    EXPECT_EQ(p.m_mapLanguageTexts.at(kPolishMainVariantName).moves[1].comment, "only");
    EXPECT_EQ(p.m_mapLanguageTexts.at("Try").moves.size(), 1u);
    ASSERT_EQ(p.m_sortIndications.size(), 2u);
    // The indications are keyed by move number, and the plus sign after Qd1-d8 is kept as a check.
    EXPECT_EQ(p.m_sortIndications.at(1)[0].checks, 1);
}

TEST_F(ProblemFileTest, BodyForms)
{
    // Section names may be short or long, and a description ends with its line and loses the
    // blanks around it. The black list may be empty, but its name must be there. After FEN only
    // the placement is read, so a side to move, as in the third error case below, is taken for a
    // missing bracket.
    ASSERT_EQ(Read("1 #2 { Desc:   Mate in two  \n White: Ke1, Qd1, e2 Black: Ke8 }\n"
                   "2 #2 { W: Ke1 B: }\n"
                   "3 #2 { FEN: 4k3/8/8/8/8/8/8/4K2R }\n"
                   "4 #2 { FEN: 8/8/8/8/8/8/8/4K3 }"),
        "");
    EXPECT_EQ(Problem(1).GetDescription(), "Mate in two");
    EXPECT_EQ(Problem(1).m_pStartBoard->squares[Sq("d1")], WHITE_QUEEN);
    EXPECT_EQ(Problem(1).m_pStartBoard->squares[Sq("e2")], WHITE_PAWN);
    EXPECT_EQ(Problem(1).m_pStartBoard->squares[Sq("e8")], BLACK_KING);
    EXPECT_EQ(Problem(2).m_pStartBoard->squares[Sq("e8")], 0);
    EXPECT_EQ(Problem(3).m_pStartBoard->squares[Sq("h1")], WHITE_ROOK);
    // A placement the position rules refuse is kept, as a piece list would be.
    EXPECT_EQ(Problem(4).m_pStartBoard->squares[Sq("e1")], WHITE_KING);

    // Items are turned into capitals before they are checked, so Ke9 is quoted as KE9.
    ExpectErrors({
        {"5 #2 { W: }", "Error parsing problem 5: Black figures identifier expected (B, BL or BLACK)."},
        {"5 #2 { W: Ke1 B: Ke8, Ke8 }", "Error parsing problem 5: Field e8 already occupied."},
        {"5 #2 { FEN: 4k3/8/8/8/8/8/8/4K3 w }", "Error parsing problem 5: Closing bracket expected."},
        {"5 #2 { FEN: 4k3/8/8 }", "Error parsing problem 5: Improper FEN code"},
        {"5 #2 { W: Ke9 B: Ke8 }", "Error parsing problem 5: White figure position is invalid: KE9"},
        {"5 #2 { W: Ke1 B: Kee8 }", "Error parsing problem 5: Black figure specification is invalid: KEE8"},
        {"5 #2 { W: Ke1 B: Kxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxe8 }",
            "Error parsing problem 5: Black figure specification is invalid: "
            "KXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX..."},
        {"5 #2 { W: Xe1 B: Ke8 }", "Error parsing problem 5: Unknown figure letter: X"},
        {"5 #2 { X: Ke1 }", "Error parsing problem 5: White figures identifier expected (W, WH or WHITE)."},
        {"5 #2 { Desc Ke1 }", "Error parsing problem 5: Colon ':' expected after description identifier."},
        {"5 #2 W: Ke1 B: Ke8 }",
            "Error parsing problem 5: Opening bracket expected { or unrecognized option encountered: W"},
    });
}

TEST_F(ProblemFileTest, AnswerLists)
{
    // Castling may follow another move without a comma, as in the first entry. After a castling
    // the comma is required, so 0-0 e2-e4 fails below.
    ASSERT_EQ(Read("1 #2 { W: Ke1, Qd1, e7, Rh1 B: Ke8 Answer: Qd1-d8, e7-e8Q 0-0 }\n"
                   "2 #2 { W: Ke1 B: Ke8 SWM: Ke1-e2 0-0-0, Ke1-f1 }\n"
                   "3 #2 { W: Ke1 B: Ke8 ExpectedSortWhiteMovesOnly: e1:f2 }"),
        "");
    const TChessProblem& p = Problem(1);
    EXPECT_TRUE(p.m_wFlags & PF_ANSWERGIVEN);
    ASSERT_EQ(p.m_vecAnswer.moves.size(), 3u);
    EXPECT_EQ(p.m_vecAnswer.moves[0].from, Sq("d1"));
    EXPECT_EQ(p.m_vecAnswer.moves[0].to, Sq("d8"));
    EXPECT_EQ(p.m_vecAnswer.moves[1].to, Sq("e8"));
    EXPECT_EQ(p.m_vecAnswer.moves[1].flags, KIND_QUEEN);
    // Castling is stored as the king's move: 0-0 goes from e1 to g1, 0-0-0 from e1 to c1.
    EXPECT_EQ(p.m_vecAnswer.moves[2].from, Sq("e1"));
    EXPECT_EQ(p.m_vecAnswer.moves[2].to, Sq("g1"));

    // Both flags are masked out together, so this also shows that a sort list does not count as an
    // answer.
    EXPECT_EQ(Problem(2).m_wFlags & (PF_ANSWERGIVEN | PF_EXPECTEDSORTWHITEMOVES), PF_EXPECTEDSORTWHITEMOVES);
    ASSERT_EQ(Problem(2).m_vecExpectedSortWhiteMoves.moves.size(), 3u);
    EXPECT_EQ(Problem(2).m_vecExpectedSortWhiteMoves.moves[1].to, Sq("c1"));
    EXPECT_EQ(Problem(3).m_wFlags & (PF_EXPECTEDSORTWHITEMOVES | PF_EXPECTEDSORTWHITEMOVESONLY),
        PF_EXPECTEDSORTWHITEMOVES | PF_EXPECTEDSORTWHITEMOVESONLY);

    // The start square is quoted as it was written, the target square in capitals: i9 but E0.
    ExpectErrors({
        {"5 #2 { W: Ke1 B: Ke8 A: 0-0 e2-e4 }",
            "Error parsing problem 5: Comma should separate various solutions of the problem, but encountered: e2"},
        {"5 #2 { W: Ke1 B: Ke8 A: e2 e4 }",
            "Error parsing problem 5: Hyphen expected to separate correct answer elements"},
        {"5 #2 { W: Ke1 B: Ke8 A: e2-e }", "Error parsing problem 5: Invalid correct answer ('to' element): E"},
        {"5 #2 { W: Ke1 B: Ke8 A: i9-e4 }", "Error parsing problem 5: Invalid correct answer ('from' element): i9"},
        {"5 #2 { W: Ke1 B: Ke8 A: e2-e0 }", "Error parsing problem 5: Invalid correct answer ('to' element): E0"},
        {"5 #2 { W: Ke1 B: Ke8 A: x-e4 }", "Error parsing problem 5: Invalid correct answer ('from' element): x"},
        {"5 #2 { W: Ke1 B: Ke8 A e2-e4 }", "Error parsing problem 5: Colon expected after correct answer identifier."},
    });
}

TEST_F(ProblemFileTest, GameMovesArePlayedFromTheGivenPosition)
{
    // The moves of the first entry end where its answer begins. In the third, Ke8-e1 is no king
    // move, so the legal Ke2-e3 after it is not played either. In the fourth there is no pawn on
    // e2, so the line ends before it has begun.
    ASSERT_EQ(Read("1 { FEN: rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR MOVES: e2-e4 e7-e5 Ng1-f3 Nb8-c6 "
                   "Bf1-c4 Ng8-f6 0-0 A: d2-d4 }\n"
                   "2 { FEN: 4k3/8/8/8/8/8/8/R3K3 Moves: 0-0-0 Ke8-f7 }\n"
                   "3 { FEN: 4k3/8/8/8/8/8/8/4K3 Moves: Ke1-e2 Ke8-e1 Ke2-e3 Ke8-d8 }\n"
                   "4 { FEN: 4k3/8/8/8/8/8/8/4K3 Moves: e2-e4 }"),
        "");
    const TChessProblem& p = Problem(1);
    EXPECT_EQ(p.m_shPlies, 255);
    const TChessboard* node = p.m_pCurrentBoard;
    ASSERT_NE(node, p.m_pStartBoard);
    EXPECT_EQ(ToFENString(*node, true), "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQ1RK1");
    // Each move played takes one half-move from the 255 of an entry without a stipulation, which
    // leaves 248 after seven.
    EXPECT_EQ(node->halfMovesLeft, 255 - 7);
    int count = 0;
    // Every node points to the one it was played from, so walking back to the start board counts
    // the moves.
    for (; node != p.m_pStartBoard; node = node->parent)
        ++count;
    EXPECT_EQ(count, 7);
    EXPECT_EQ(p.m_vecAnswer.moves.size(), 1u);

    EXPECT_EQ(ToFENString(*Problem(2).m_pCurrentBoard, true), "8/5k2/8/8/8/8/8/2KR4");

    // A refused move ends the line at the last good node; the rest of the list is still read.
    const TChessProblem& refused = Problem(3);
    ASSERT_NE(refused.m_pCurrentBoard, refused.m_pStartBoard);
    EXPECT_EQ(refused.m_pCurrentBoard->parent, refused.m_pStartBoard);
    EXPECT_EQ(refused.m_pCurrentBoard->squares[Sq("e2")], WHITE_KING);
    EXPECT_EQ(Problem(4).m_pCurrentBoard, Problem(4).m_pStartBoard);

    // These are errors of form and stop the reading, unlike a well-formed move that can't be
    // played. SWM is no way to end a move list: it is read as the next move's start square.
    ExpectErrors({
        {"5 { W: Ke1 B: Ke8 MOVES: e2-e4 SWM: e2-e4 }", "Error parsing problem 5: Invalid 'from' position: SWM"},
        {"5 { W: Ke1 B: Ke8 MOVES e2-e4 }", "Error parsing problem 5: Colon expected after Moves section start."},
        {"5 { W: Ke1 B: Ke8 MOVES: 0 0 }", "Error parsing problem 5: Hyphen expected."},
        {"5 { W: Ke1 B: Ke8 MOVES: 0-1 }", "Error parsing problem 5: Incorrect castling symbol: 1"},
        {"5 { W: Ke1 B: Ke8 MOVES: e2+e4 }", "Error parsing problem 5: Invalid lexem encountered: +"},
        {"5 { W: Ke1 B: Ke8 MOVES: e2-e9 }", "Error parsing problem 5: Invalid 'to' position: e9"},
    });
}

TEST_F(ProblemFileTest, GameMovesKeepTheRecordsOfTheMakeMoveRoutines)
{
    // White takes on a8 and promotes, Black takes on h1 and promotes.
    ASSERT_EQ(Read("1 { FEN: n3k3/1P6/8/8/8/8/6p1/4K2R MOVES: b7:a8Q Ke8-e7 Ke1-d2 g2:h1Q }"), "");
    const TChessProblem& p = Problem(1);
    const TChessboard& node = *p.m_pCurrentBoard;
    // The later checks only make sense on the node after all four moves, so a line cut short ends
    // the test here.
    ASSERT_EQ(node.halfMovesLeft, 255 - 4);
    EXPECT_EQ(ToFENString(node, true), "Q7/4k3/8/8/8/8/3K4/7q");
    EXPECT_EQ((node.colourMode & CM_WHITECAPTURES_MASK) >> CM_WHITECAPTURES_SHIFT, 1);
    EXPECT_EQ((node.colourMode & CM_BLACKCAPTURES_MASK) >> CM_BLACKCAPTURES_SHIFT, 1);
    const auto& captures = node.analysisData->m_aucCaptureSquares;  // Black, White: squares, then codes
    // Row 1 has the squares where White captured and row 3 what was taken there, so the knight of
    // a8 appears in both at index 0. Rows 0 and 2 do the same for Black's capture of the rook on
    // h1.
    EXPECT_EQ(captures[1][0], Sq("a8"));
    EXPECT_EQ(captures[3][0], BLACK_KNIGHT);
    EXPECT_EQ(captures[0][0], Sq("h1"));
    EXPECT_EQ(captures[2][0], WHITE_ROOK);
    EXPECT_TRUE(node.stateFlags & SF_WHITEQUEENPROMOTED);
    EXPECT_EQ(node.stateFlags & SF_BLACKPROMOTIONS, SF_BLACKPROMOTIONS_ONE);
    // Each promotion takes a pawn from the count and adds a queen, and each capture lowers the
    // other side's count.
    EXPECT_EQ(node.whiteQueenCount, 1);
    EXPECT_EQ(node.whitePawnCount, 0);
    EXPECT_EQ(node.whiteRookCount, 0);
    EXPECT_EQ(node.blackQueenCount, 1);
    EXPECT_EQ(node.blackKnightCount, 0);
    EXPECT_EQ(node.blackPawnCount, 0);
}

TEST_F(ProblemFileTest, GameLineStopsAtTheLastNodeSlot)
{
    // 256 knight moves: the start board's 255 half-moves give a slot to the first 255 only.
    std::string moves;
    // Four moves bring both knights home, and 64 rounds make 256 moves. The repeated positions
    // don't end the line; only the missing slot does.
    for (int i = 0; i < 64; ++i)
        moves += "Ng1-f3 Ng8-f6 Nf3-g1 Nf6-g8 ";
    testing::internal::CaptureStdout();
    const std::string error = Read("1 { FEN: 4k1n1/8/8/8/8/8/8/4K1N1 MOVES: " + moves + "A: e1-e2 }");
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(error, "");
    const TChessProblem& p = Problem(1);
    EXPECT_EQ(p.m_pCurrentBoard->halfMovesLeft, 0);
    int count = 0;
    for (const TChessboard* node = p.m_pCurrentBoard; node != p.m_pStartBoard; node = node->parent)
        ++count;
    EXPECT_EQ(count, 255);
    // Move 255 is the third of the last round, Nf3-g1. White's knight is therefore back home,
    // while Black's still stands on f6 because Nf6-g8 was refused.
    EXPECT_EQ(p.m_pCurrentBoard->squares[Sq("g1")], WHITE_KNIGHT);
    EXPECT_EQ(p.m_pCurrentBoard->squares[Sq("f6")], BLACK_KNIGHT);
    EXPECT_NE(out.find("Problem 1: game move Nf6-g8 refused"), std::string::npos) << out;
    // The answer after the refused move is still read.
    EXPECT_EQ(p.m_vecAnswer.moves.size(), 1u);
}

// An entry with a Moves section is a game, its moves played or not; the note on a refused move
// goes to the note writer, not to standard output.
TEST(ParseProblemFileEntry, TellsAGameEntryAndWritesItsNotesAsNotes)
{
    struct Case {
        const char* text;
        bool gameMoves;
        const char* note;
    };
    // An empty Moves section is enough to make a game of the entry. A rook can't go from a1 to b2,
    // so the third text gives a note instead of an error and still counts as a game.
    const Case cases[] = {
        {"1 #2 { FEN: 4k3/8/8/8/8/8/8/R3K3 }", false, ""},
        {"1 #2 { FEN: 4k3/8/8/8/8/8/8/R3K3 Moves: }", true, ""},
        {"1 #2 { FEN: 4k3/8/8/8/8/8/8/R3K3 Moves: Ra1-b2 Ke8-f7 }", true,
            "Problem 1: game move Ra1-b2 refused; the moves after it are not played.\n"},
        {"1 #2 { FEN: 4k3/8/8/8/8/8/8/R3K3 Moves: Ra1-a2 Ke8-f7 }", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TChessProblem problem;
        TDefaultsMap defaults;
        // The flag starts as the opposite of what is expected, so the parser has to write it in
        // both cases.
        bool gameMoves = !c.gameMoves;
        std::string notes;
        testing::internal::CaptureStdout();
        {
            ConsoleCapture capture(&SetNoteWriter);
            ParseProblemFileEntry(problem, c.text, true, defaults, gameMoves);
            // The notes are fetched while the capture is still in scope.
            notes = ConsoleCapture::Text();
        }
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(notes, c.note);
        EXPECT_EQ(gameMoves, c.gameMoves);
    }
}

TEST_F(ProblemFileTest, WindowsLineEndsAndCodePages)
{
    // The first word marks the file as UTF-8, so its texts are kept byte for byte. The carriage
    // returns must not end up in the tag, the description or the placement.
    ASSERT_EQ(Read("UTF-8\r\n\r\n1 #2\r\n//#TAGS\r\n//#za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87\r\n{\r\n"
                   "\tDescription: g\xC4\x99\xC5\x9Bl \r\n\tFEN: 4k3/8/8/8/8/8/8/4K3\r\n}\r\n"),
        "");
    EXPECT_EQ(Problem(1).GetDescription(), "g\xC4\x99\xC5\x9Bl");
    EXPECT_EQ(Problem(1).m_setTags, std::set<std::string>{"za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87"});
    EXPECT_EQ(Problem(1).m_pStartBoard->squares[Sq("e1")], WHITE_KING);

    // Without the marker the texts are in the legacy code page.
    problems.clear();
    // The d is written as \x64 because a hex escape takes in all hex digits that follow it. In the
    // result each legacy letter has become two bytes: \xB3 turns into \xC5\x82.
    ASSERT_EQ(Read("2 #2\r\n//#TAGS\r\n//#\xB3\xF3\x64\x9F\r\n{ D: g\xEA\x9Cl\r\n W: Ke1 B: Ke8 }\r\n"), "");
    EXPECT_EQ(Problem(2).GetDescription(), "g\xC4\x99\xC5\x9Bl");
    EXPECT_EQ(Problem(2).m_setTags, std::set<std::string>{"\xC5\x82\xC3\xB3\x64\xC5\xBA"});

    // A file marked UTF-8 must hold UTF-8.
    EXPECT_EQ(ErrorOf("UTF-8\n1 #2 { D: g\xEA\x9Cl\n W: Ke1 B: Ke8 }"), "Error parsing problem 1: Invalid UTF-8 text.");
}

TEST_F(ProblemFileTest, OpeningAndCreating)
{
    const std::string missing = dir.File("missing.cp");
    try {
        ReadProblemFile(missing, problems, false);
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), ("Error opening file: " + missing).c_str());
    }

    const int32_t language = LanguageId;
    // The description of a newly made problem depends on the language, so it is set for this call
    // and put back right after.
    LanguageId = 1;
    ReadProblemFile(missing, problems, true);
    LanguageId = language;
    ASSERT_EQ(problems.size(), 1u);
    // The supplied problem is a mate in 2, which makes 3 half-moves.
    EXPECT_EQ(Problem(1).m_shPlies, 3);
    EXPECT_EQ(Problem(1).GetDescription(), "Click here to change problem description");
    EXPECT_EQ(Problem(1).m_pStartBoard->squares[Sq("e8")], BLACK_KING);
}

TEST_F(ProblemFileTest, CompatibilityModeReadsTheXFile)
{
    ValueScope<uint8_t> compatibility(CommentCompatibilityMode, 1);
    dir.Write("name.cpx", "7 #2 { W: Ke1 B: Ke8 }");
    dir.Write("name.cp", "8 #2 { W: Ke1 B: Ke8 }");
    // In this mode an x is added to the name, so name.cp leads to name.cpx and problem 8 is never
    // read. A name that already ends in cpx is used as it is; both reads therefore give problem 7,
    // and the map holds one entry.
    ReadProblemFile(dir.File("name.cp"), problems, false);
    ReadProblemFile(dir.File("name.cpx"), problems, false);
    EXPECT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems.count(7), 1u);
}
