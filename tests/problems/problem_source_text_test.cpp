/*
 * Tests how the text of a problem database page becomes a TProblemSourceRecord, and how that
 * record is then written into a chess problem. The small helpers come first: reading the code,
 * recognising a placement, finding a year and splitting text. ParseProblemSourceText is then run
 * on whole pages, and ApplyProblemSourceRecord is given both a parsed record and one filled in by
 * hand.
 */
#include "problems/problem_source_text.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "board/fen.h"
#include "problems/chess_problem.h"

namespace {

constexpr const char* kInitialFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

TEST(SourceCodeFromFirstLine, LastWordGivesTheCode)
{
    // Only the last word counts, with trailing blanks ignored: P plus digits is kept, bare digits
    // get a Y in front, and anything else gives an empty code. A FEN ends in its move number, so
    // the initial position yields Y1.
    const struct {
        const char* line;
        const char* code;
    } cases[] = {
        {"Problem P1234567", "P1234567"},
        {"Die Schwalbe 1234", "Y1234"},
        {"No. 12a", ""},
        {"trailing blank P12 ", "P12"},
        {"P", ""},
        {"", ""},
        {"Pabc", ""},
        {kInitialFen, "Y1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(SourceCodeFromFirstLine(c.line), c.code);
    }
}

TEST(LooksLikeFenPlacement, CountsSlashesKingsAndSquares)
{
    EXPECT_TRUE(LooksLikeFenPlacement(kInitialFen));
    EXPECT_TRUE(LooksLikeFenPlacement("4k3/8/8/8/8/8/8/4K3"));
    // The last rank still adds up to 8 squares (3+1+1+3), so it is the second white king that
    // rules this out.
    EXPECT_FALSE(LooksLikeFenPlacement("4k3/8/8/8/8/8/8/3KK3"));
    // Here the kings are right, but the last rank has only 4+1+2 = 7 squares.
    EXPECT_FALSE(LooksLikeFenPlacement("4k3/8/8/8/8/8/8/4K2"));
    EXPECT_FALSE(LooksLikeFenPlacement("4k3/8/8/8/8/8/8"));
    EXPECT_FALSE(LooksLikeFenPlacement(""));
}

TEST(FindYearCandidate, SeparatorThenOneOrTwo)
{
    // The result is the index of the separator, not of the digit: the blank is at 6 and the year
    // starts at 7.
    EXPECT_EQ(FindYearCandidate("Source 1985", 0), 6);
    EXPECT_EQ(FindYearCandidate("Source (1985)", 0), 7);
    EXPECT_EQ(FindYearCandidate("a/2001", 0), 1);
    EXPECT_EQ(FindYearCandidate("a|| 3", 0), 1);
    // Without a separator in front, a year at the very start is not a candidate.
    EXPECT_EQ(FindYearCandidate("1985", 0), -1);
    // Starting at 2 skips the blank at index 1, so the next hit is the blank at 5. A start beyond
    // the end gives -1.
    EXPECT_EQ(FindYearCandidate("x 1 y 2", 2), 5);
    EXPECT_EQ(FindYearCandidate("x 1", 10), -1);
}

TEST(SplitWideString, PiecesAndEmptyEnds)
{
    // A separator at the end adds no empty piece, while a leading or doubled one does, and empty
    // text gives no pieces at all.
    const struct {
        const char* text;
        std::vector<std::string> pieces;
    } cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a,", {"a"}},
        {",a", {"", "a"}},
        {"a,,b", {"a", "", "b"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<std::string> pieces;
        SplitWideString(c.text, ',', pieces);
        EXPECT_EQ(pieces, c.pieces);
    }
}

TEST(ParseProblemSourceText, LinesOfADatabasePage)
{
    struct Case {
        const char* name;
        std::string text;
        bool found;
        const char* code;
        int year;
        int place;
        int moves;
        const char* authors;
        const char* fen;
    };
    // The first line supplies only the code, so a FEN there leaves fen empty. "Smith, John" is
    // turned round except in a P record, which keeps it as written. Years 3000 and 0999 are
    // refused, and mate lengths are accepted at 300 but not at 0 or 301. A number too long for an
    // integer is passed over, and the search goes on to the 1985 behind it.
    const Case cases[] = {
        {"PRecord", "> P1234567\nJohn Smith\n1985\n#3\n", true, "P1234567", 1985, 0, 3, "John Smith", ""},
        {"YRecord", "12345\nSmith, John\nDie Schwalbe 1985\n", true, "Y12345", 1985, 0, 0, "John Smith", ""},
        {"NoCodeLine", "No. 12a\nSmith, John\n", true, "", 0, 0, 0, "John Smith", ""},
        {"InBrackets", "x\nSource (1985)\n", true, "", 1985, 0, 0, "", ""},
        {"NoYears", "x\n3000\n0999\n", false, "", 0, 0, 0, "", ""},
        {"PRecordCommaLine", "P1\nSmith, John\n", true, "P1", 0, 0, 0, "Smith, John", ""},
        {"PRecordDigitLine", "P1\nSmith 2nd\n", true, "P1", 0, 0, 0, "", ""},
        {"Award", "x\r\n2nd-4th Prize\r\n", true, "", 0, 2, 0, "", ""},
        {"Commended", "x\nCommended\n", false, "", 0, 0, 0, "", ""},
        {"MateInZero", "x\n#0\n", false, "", 0, 0, 0, "", ""},
        {"MateTooLong", "x\n#301\n", false, "", 0, 0, 0, "", ""},
        {"MateOverflows", "x\n#99999999999999999999999\n", false, "", 0, 0, 0, "", ""},
        {"LongestMate", "x\n#300\n", true, "", 0, 0, 300, "", ""},
        {"YearOverflows", "x\nSource 19999999999999999999999 1985\n", true, "", 1985, 0, 0, "", ""},
        {"LaterFen", std::string("x\n") + kInitialFen + "\n", true, "", 0, 0, 0, "", kInitialFen},
        {"FenAsFirstLine", std::string(kInitialFen) + "\n", true, "Y1", 0, 0, 0, "", ""},
        {"TwoWhiteKings", "x\n4k3/8/8/8/8/8/8/3KK3\n", false, "", 0, 0, 0, "", ""},
        {"Empty", "", false, "", 0, 0, 0, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TProblemSourceRecord record = ParseProblemSourceText(c.text);
        EXPECT_EQ(record.found, c.found);
        EXPECT_EQ(record.sourceCode, c.code);
        EXPECT_EQ(record.year, c.year);
        EXPECT_EQ(record.place, c.place);
        EXPECT_EQ(record.moves, c.moves);
        EXPECT_EQ(record.authors, c.authors);
        EXPECT_EQ(record.fen, c.fen);
    }
}

TEST(ParseProblemSourceText, HostileTextsEndQuickly)
{
    std::string manyCandidates;
    for (int i = 0; i < 20000; ++i)
        manyCandidates += " 1";
    // The NUL text needs its explicit length, since a plain literal would end at the first NUL and
    // become an empty string.
    const std::string texts[] = {
        std::string(200000, '\n'),
        "x\n" + manyCandidates,
        "x\n" + std::string(100000, ','),
        "x\n" + std::string(100000, '/'),
        std::string("\0\0\0", 3),
        "x\n\xFF\xFE\x80 1\n",
    };
    // No result is compared; a crash, an escaping exception or a call that never returns is what
    // would fail here.
    for (const std::string& text : texts)
        ParseProblemSourceText(text);
}

TEST(ApplyProblemSourceRecord, WritesStipulationDescriptionTagAndPosition)
{
    TChessProblem problem;
    // Only this board is passed on, yet the checks below expect changes in the problem that owns
    // it too.
    TChessboard& start = *problem.m_pStartBoard;
    const TProblemSourceRecord record =
        ParseProblemSourceText("> P0001\nJohn Smith\n1985\n2nd-4th Prize\n#3\n4k3/8/8/8/8/8/8/4K2R w K - 0 1\n");
    ApplyProblemSourceRecord(start, record);
    // Mate in 3 takes 2 * 3 - 1 = 5 half moves, as the defender's last reply is not played.
    EXPECT_EQ(problem.m_shPlies, 5);
    EXPECT_EQ(start.taskHalfMoves, 5);
    EXPECT_EQ(start.halfMovesLeft, 5);
    EXPECT_EQ(problem.m_wsDescription, "John Smith, 1985, P0001");
    EXPECT_EQ(problem.m_setTags.count("2nd prize"), 1u);
    EXPECT_EQ(ToFENString(start, true), "4k3/8/8/8/8/8/8/4K2R");
}

TEST(ApplyProblemSourceRecord, UnrecognisedPartsChangeNothing)
{
    TChessProblem problem;
    problem.m_wsDescription = "kept";
    TChessboard& start = *problem.m_pStartBoard;
    bool mismatch = false, enPassant = false;
    ASSERT_TRUE(ParseFEN(start, "4k3/8/8/8/8/8/8/4K3", mismatch, enPassant));
    // Read after ParseFEN, so that the later comparison covers only what applying the record does.
    const uint16_t plies = problem.m_shPlies;
    TProblemSourceRecord record;
    // Set by hand so that an unfound record cannot be the reason why nothing changes.
    record.found = true;
    // A hand-made record out of range, and a FEN the reader refuses.
    record.moves = 40000;
    // Two white kings make this placement unacceptable, and the position set up earlier must
    // survive the refusal intact.
    record.fen = "4k3/8/8/8/8/8/8/3KK3";
    ApplyProblemSourceRecord(start, record);
    EXPECT_EQ(problem.m_shPlies, plies);
    EXPECT_EQ(problem.m_wsDescription, "kept");
    EXPECT_EQ(ToFENString(start, true), "4k3/8/8/8/8/8/8/4K3");
}

}  // namespace
