/*
 * Checks the text form of a chess problem in both directions: writing a board with its problem as
 * text, and reading such text back. ProblemWith and RichProblem build the source problems. The
 * writer tests compare strings, while the reader tests parse written or hand-made text into a
 * fresh problem or, for refusals, into a filled one. The reader is handed only a board and reaches
 * the tags, variants and answer through the problem that board belongs to. StateOf copies a
 * problem before a refused read and again after it, so that a partial change shows.
 */
#include "problems/problem_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "board/fen.h"
#include "board/setup.h"
#include "error_of.h"
#include "problems/program_options.h"
#include "problems/sort_indications.h"
#include "problems/variant_sections.h"
#include "support/test_position.h"
#include "value_scope.h"

namespace {

// Piece placement only, with no side to move or castling fields. The white rook on a1 mates on a8
// behind Black's own pawns. Squares are counted from a1 = 0 along the ranks, so the tests below
// expect the rook's move as 0 to 56 and the white king, on g1, on 6.
constexpr const char* kMateInTwo = "6k1/5ppp/8/8/8/8/8/R5K1";

// A problem of three half-moves whose start board holds `placement`.
std::unique_ptr<TChessProblem> ProblemWith(const char* placement, const std::string& description = "Back rank")
{
    auto problem = std::make_unique<TChessProblem>();
    TChessboard& start = *problem->m_pStartBoard;
    bool mismatch = false, enPassant = false;
    // A non-fatal check, because the fatal ASSERT macros can only be used in functions that return
    // void.
    EXPECT_TRUE(ParseFEN(start, placement, mismatch, enPassant));
    // Mate in n takes 2n - 1 half-moves, as White makes the last one: 3 for a mate in two. Equal
    // counts mean that nothing has been played yet, and the writer then adds no "After ..."
    // prefix.
    start.taskHalfMoves = start.halfMovesLeft = 3;
    problem->SetMateMoves(2);
    problem->m_wsDescription = description;
    return problem;
}

// Everything a failed read must leave alone.
struct TProblemState {
    // The variants and the answer are kept as counts and the sort indications as their written
    // text, so that plain member comparison is enough for the whole struct.
    TBoardSquares squares;
    uint16_t task, left, plies;
    std::set<std::string> tags;
    size_t variants;
    std::string sortIndications;
    uint16_t flags;
    size_t answer;
    // Compares member by member, so a field added here joins the check as soon as StateOf fills
    // it.
    bool operator==(const TProblemState&) const = default;
};
TProblemState StateOf(const TChessProblem& problem)
{
    TProblemState state;
    // The squares take one byte each. They are copied, not referred to, since the board itself is
    // the target of the read that follows.
    std::memcpy(state.squares.data(), problem.m_pStartBoard->squares, 64);
    state.task = problem.m_pStartBoard->taskHalfMoves;
    state.left = problem.m_pStartBoard->halfMovesLeft;
    state.plies = problem.m_shPlies;
    state.tags = problem.m_setTags;
    state.variants = problem.m_mapLanguageTexts.size();
    state.sortIndications = SortIndicationsMapToText(problem.m_sortIndications);
    state.flags = problem.m_wFlags;
    state.answer = problem.m_vecAnswer.moves.size();
    return state;
}

// A problem with tags, a variant and sort indications.
std::unique_ptr<TChessProblem> RichProblem()
{
    // The description and one of the tags hold multi-byte UTF-8 characters, so the round trip also
    // covers text beyond ASCII.
    auto problem = ProblemWith(kMateInTwo, "Back rank \xE2\x80\x94 mate");
    problem->m_setTags = {"miniature", "za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87"};
    TProblemTexts variant;
    // The text in square brackets is the comment of the move before it. The writer tests look for
    // it to tell output with move comments from output without them.
    ParseVariantText(variant, "{Main variant} Ra1-a8[the key] g8-h7", true);
    problem->m_mapLanguageTexts[variant.name] = variant;
    ParseSortIndicationsText(problem->m_sortIndications, "1.Ra1-a8+");
    problem->m_wFlags = PF_ANSWERGIVEN;
    problem->m_vecAnswer.moves = {MakeMove(0, 56)};
    return problem;
}

TEST(ProblemToText, MateInTwoAtItsStart)
{
    auto problem = ProblemWith(kMateInTwo);
    EXPECT_EQ(ProblemToText(*problem->m_pStartBoard, true, true, true),
        std::string("#2\n{  Description: Back rank\n  FEN: ") + kMateInTwo + "\n}");
}

TEST(ProblemToText, MovesPlayedGiveThePrefix)
{
    // The stipulation follows from the half-moves left as left / 2 + 1 in whole numbers: 1 gives
    // #1, while 2 and 3 both give #2.
    struct Case {
        const char* name;
        uint16_t task, left;
        const char* description;
        const char* stipulation;
        const char* written;
    };
    // The prefix counts half-moves: "n*" stands for 2n - 1 of them, White having moved without a
    // reply, and "n" for 2n. Those played, task - left, are added to an old prefix, which is then
    // replaced. With 5 and 3, two were played: an old 2* is 3 half-moves, 3 + 2 = 5 gives 3*, and
    // an old 2 is 4, so 6 gives 3. A prefix whose number is not accepted stays as part of the
    // description, behind the new one.
    const Case cases[] = {
        {"AfterWhitesKey", 3, 2, "d", "#2", "After 1* move(s): d"},
        {"AfterBlacksReply", 3, 1, "d", "#1", "After 1 move(s): d"},
        {"OldPrefixReplaced", 5, 3, "After 2* move(s): d", "#2", "After 3* move(s): d"},
        {"ShortMarker", 5, 3, "After 2 moves: d", "#2", "After 3 move(s): d"},
        {"PrefixNotOfDigits", 3, 2, "After x* move(s): d", "#2", "After 1* move(s): After x* move(s): d"},
        {"PrefixOfZero", 3, 2, "After 0 move(s): d", "#2", "After 1* move(s): After 0 move(s): d"},
        // A number that overflows is no number.
        {"PrefixOverflows", 3, 2, "After 99999999999999999999999 move(s): d", "#2",
            "After 1* move(s): After 99999999999999999999999 move(s): d"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto problem = ProblemWith(kMateInTwo, c.description);
        // A copy with other counts stands for a later node of the line. It still leads to the
        // problem's description, and as no piece is moved the expected placement is the same in
        // each case.
        TChessboard node = *problem->m_pStartBoard;
        node.taskHalfMoves = c.task;
        node.halfMovesLeft = c.left;
        const std::string text = ProblemToText(node, true, true, true);
        EXPECT_EQ(text,
            std::string(c.stipulation) + "\n{  Description: " + c.written + "\n  FEN: " + kMateInTwo + "\n}");
    }
}

TEST(ProblemToText, NoStipulationAndLongDescription)
{
    // The description is longer than the 512 characters that the writer keeps.
    auto problem = ProblemWith(kMateInTwo, std::string(600, 'x'));
    problem->SetType(PT_NOSTIPULATION);
    TChessboard& start = *problem->m_pStartBoard;
    // The mate number is still written for a problem without stipulation: 255 / 2 + 1 = 128.
    start.taskHalfMoves = start.halfMovesLeft = 255;
    const std::string text = ProblemToText(start, true, true, true);
    // Searching backwards from position 0 can match only at the very start, so this is a test for
    // a leading text. What follows the description is left open.
    EXPECT_EQ(text.rfind("#128\n{  Description: " + std::string(512, 'x') + "\n", 0), 0u) << text;
}

TEST(ProblemToText, CutCountsCharactersNotBytes)
{
    std::string description;
    // Each character takes two bytes, so the limit of 512 characters falls at byte 1024. A cut at
    // 512 bytes would keep just 256 characters.
    for (int i = 0; i < 600; ++i)
        description += "\xC5\xBC";
    auto problem = ProblemWith(kMateInTwo, description);
    const std::string text = ProblemToText(*problem->m_pStartBoard, false, false, false);
    EXPECT_NE(text.find("Description: " + description.substr(0, 1024) + "\n"), std::string::npos);
}

TEST(ProblemToText, VariantsOnlyAtTheStartPosition)
{
    auto problem = RichProblem();
    // With the second flag false, the variant is written without its move comments. The same board
    // written with that flag true, further down, has "[the key]" after the move.
    const std::string atStart = ProblemToText(*problem->m_pStartBoard, true, false, true);
    EXPECT_NE(atStart.find("//#TAGS\n//#miniature\n"), std::string::npos);
    EXPECT_NE(atStart.find("//!VARIANTS\n//!{Main variant} Ra1-a8 g8-h7\n//!ENDVARIANTS\n"), std::string::npos);
    EXPECT_NE(atStart.find("//@SortIndications: 1.Ra1-a8+\n"), std::string::npos);
    EXPECT_NE(ProblemToText(*problem->m_pStartBoard, true, true, true).find("Ra1-a8[the key]"), std::string::npos);
    TChessboard node = *problem->m_pStartBoard;
    // One half-move now counts as played, which makes this copy a later position although its
    // squares are still those of the start.
    node.halfMovesLeft = 2;
    const std::string later = ProblemToText(node, true, true, false);
    EXPECT_EQ(later.find("//!VARIANTS"), std::string::npos);
    EXPECT_EQ(later.find("//#TAGS"), std::string::npos);
}

TEST(ProblemTextForPosition, StartOfAHoveredLine)
{
    // The position comes as bare squares, without a board or a problem, so the two counts have to
    // be passed along: first the half-moves played, then those left. Played 3 and left 4 give "2*"
    // and 4 / 2 + 1 = 3; played 2 and left 3 give "1" and #2.
    TBoardSquares squares = {};
    squares[6] = WHITE_KING;
    squares[62] = BLACK_KING;
    EXPECT_EQ(ProblemTextForPosition(3, 4, squares, "d"),
        "#3\n{  Description: After 2* move(s): d\n  FEN: 6k1/8/8/8/8/8/8/6K1\n}");
    EXPECT_EQ(ProblemTextForPosition(2, 3, squares, "d").rfind("#2\n{  Description: After 1 move(s): d\n", 0), 0u);
}

TEST(ParseProblemText, ReadsBackWhatTheWriterWrote)
{
    auto source = RichProblem();
    const std::string text = ProblemToText(*source->m_pStartBoard, true, true, true);

    TChessProblem target;
    // A tag from before the read has to disappear: the tags of the text replace the old ones and
    // are not merged with them.
    target.m_setTags = {"old"};
    // The description is the return value of the reader, while everything else goes straight into
    // the board and its problem.
    EXPECT_EQ(ParseProblemText(*target.m_pStartBoard, text), source->m_wsDescription);
    EXPECT_EQ(0, std::memcmp(target.m_pStartBoard->squares, source->m_pStartBoard->squares, 64));
    EXPECT_EQ(target.m_pStartBoard->taskHalfMoves, 3);
    EXPECT_EQ(target.m_pStartBoard->halfMovesLeft, 3);
    EXPECT_EQ(target.m_shPlies, 3);
    EXPECT_EQ(target.m_setTags, source->m_setTags);
    // Fatal on failure, because the next check dereferences the first element of the map.
    ASSERT_EQ(target.m_mapLanguageTexts.size(), 1u);
    EXPECT_EQ(VariantToText(target.m_mapLanguageTexts.begin()->second, true, true),
        VariantToText(source->m_mapLanguageTexts.begin()->second, true, true));
    EXPECT_TRUE(SortIndicationsEqual(target.m_sortIndications, source->m_sortIndications));
    // The position is set up.
    EXPECT_EQ(target.m_pStartBoard->WhiteKingSquare(), 6);
}

// A problem-file entry's answer section ends the body: the answer, or the expected order of
// White's first moves, goes to the problem.
TEST(ParseProblemText, AnswerSectionOfAFileEntryIsRead)
{
    // The flags are compared as a whole value, so a case also fails when a flag beyond the
    // expected ones is set.
    struct Case {
        const char* name;
        const char* body;
        uint16_t flags;
        bool answer;  // false: the expected order
        size_t moves;
    };
    // The identifiers are accepted in lower case and in short forms. Moves may be separated by
    // commas or just by spaces, a colon may stand in place of the hyphen, and castling counts as
    // one move. The identifier ending in "Only" sets both order flags, the plain one a single
    // flag.
    const Case cases[] = {
        {"Answer", "  Answer: Ra1-a8\n", PF_ANSWERGIVEN, true, 1},
        {"SolutionWithCastling", "  solution: Ra1:a8, 0-0 ", PF_ANSWERGIVEN, true, 2},
        {"A", "A: Ra1-a8 Ra1-a7", PF_ANSWERGIVEN, true, 2},
        {"ExpectedOrder", "SWM: Ra1-a8", PF_EXPECTEDSORTWHITEMOVES, false, 1},
        {"ExpectedOrderOnly", "ExpectedSortWhiteMovesOnly: Ra1-a8",
            PF_EXPECTEDSORTWHITEMOVES | PF_EXPECTEDSORTWHITEMOVESONLY, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto source = ProblemWith(kMateInTwo);
        std::string text = ProblemToText(*source->m_pStartBoard, true, true, true);
        // The writer's text, with the section before its closing bracket.
        text.insert(text.size() - 1, c.body);
        TChessProblem target;
        EXPECT_EQ(ParseProblemText(*target.m_pStartBoard, text), "Back rank");
        EXPECT_EQ(ToFENString(*target.m_pStartBoard, true), kMateInTwo);
        EXPECT_EQ(target.m_wFlags, c.flags);
        // Answer and expected order are kept in separate lists, so the case says which one must
        // have received the moves.
        const TMoveVector& list = c.answer ? target.m_vecAnswer : target.m_vecExpectedSortWhiteMoves;
        ASSERT_EQ(list.moves.size(), c.moves);
        EXPECT_EQ(list.moves[0].from, 0);
        EXPECT_EQ(list.moves[0].to, 56);
    }
}

TEST(ParseProblemText, PieceListsAndPlainBodies)
{
    struct Case {
        const char* name;
        const char* text;
        const char* description;
        const char* placement;
    };
    // White's list comes before Black's, and a bare square such as a2 is a pawn. The second case
    // mixes long identifiers, lower case and CRLF line ends; the description ends at its line end
    // and loses the spaces around it. A body without a description gives an empty one.
    const Case cases[] = {
        {"Lists", "#2 { W: Kd1, Qd8 B: Ke8 }", "", "3Qk3/8/8/8/8/8/8/3K4"},
        {"LongNames", "#2\r\n{ Desc: two words \r\n WHITE: Kd1, a2 BLACK: Ke8 }", "two words", "4k3/8/8/8/8/8/P7/3K4"},
        {"FenOnly", "#1 { FEN: 4k3/8/4K3/8/8/8/8/7R }", "", "4k3/8/4K3/8/8/8/8/7R"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TChessProblem problem;
        EXPECT_EQ(ParseProblemText(*problem.m_pStartBoard, c.text), c.description);
        EXPECT_EQ(ToFENString(*problem.m_pStartBoard, true), c.placement);
    }
}

// Broken and hostile texts: each is refused with its message, and the board and the problem stay
// as they were.
TEST(ParseProblemText, RefusedTextsChangeNothing)
{
    // The messages below are compared word for word and depend on the language, so English is set
    // for the whole test.
    ValueScope<int32_t> language(LanguageId, 1);
    struct Case {
        const char* name;
        std::string text;
        const char* error;  // null: any message
    };
    // Messages show the rejected word in upper case, and a very long word is cut and ended with
    // dots. Mates from 1 to 300 moves are in range, so 0 and 301 lie just outside. The text with a
    // NUL inside is built with an explicit length, because a string made from the literal alone
    // would end at the NUL.
    const Case cases[] = {
        {"Occupied", "#2 { W: Kd1, Qd1 B: Ke8 }", "Field d1 already occupied."},
        {"OffTheBoard", "#2 { W: Kd9 B: Ke8 }", "White figure position is invalid: KD9"},
        {"BadWhitePieceWord", "#2 { W: Kdd1 B: Ke8 }", "White figure specification is invalid: KDD1"},
        {"BadBlackPieceWord", "#2 { W: Kd1 B: Kee8 }", "Black figure specification is invalid: KEE8"},
        {"LongPieceWordIsCut", "#2 { W: Kd1 B: " + std::string(45, 'x') + " }",
            "Black figure specification is invalid: XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX..."},
        {"Selfmate", "s#2 { W: Kd1 B: Ke8 }", "Invalid chessboard definition"},
        {"NoStipulation", "{ W: Kd1 B: Ke8 }", "Invalid chessboard definition"},
        {"MateInZero", "#0 { W: Kd1 B: Ke8 }", "Number of moves out of range: 0"},
        {"TooLong", "#301 { W: Kd1 B: Ke8 }", "Number of moves out of range: 301"},
        {"Overflow", "#99999999999999999999999 { W: Kd1 B: Ke8 }", nullptr},
        {"NoBracket", "#2 W: Kd1 B: Ke8 }", "Opening bracket expected."},
        {"NoClosingBracket", "#2 { W: Kd1 B: Ke8 Moves", "Closing bracket expected."},
        {"AnswerWithoutColon", "#2 { W: Kd1 B: Ke8 Answer Kd1-d2 }", "Colon expected after correct answer identifier."},
        {"BadAnswerMove", "#2 { W: Kd1 B: Ke8 Answer: Kd1+d2 }", "Hyphen expected to separate correct answer elements"},
        {"AnswerWithoutBracket", "#2 { W: Kd1 B: Ke8 Answer: Kd1-d2", nullptr},
        {"NoWhite", "#2 { X: Kd1 B: Ke8 }", "White figures identifier expected (W, WH or WHITE)."},
        {"NoWhiteColon", "#2 { W Kd1 B: Ke8 }", "Colon ':' expected after white figures identifier."},
        {"NoBlack", "#2 { W: Kd1 X: Ke8 }", "Black figures identifier expected (B, BL or BLACK)."},
        {"NoBlackColon", "#2 { W: Kd1 B Ke8 }", "Colon expected after black figures identifier."},
        {"EmptyWhiteList", "#2 { W: B: Ke8 }", nullptr},
        {"NoDescriptionColon", "#2 { D Kd1 }", "Colon ':' expected after description identifier."},
        {"DescriptionWithoutLineFeed", "#2 { D: text", "Invalid data"},
        {"NoFenColon", "#2 { FEN 4k3/8/8/8/8/8/8/4K3 }", "Colon ':' expected after FEN identifier."},
        {"BadFen", "#2 { FEN: 4k3/8/8/8 }", nullptr},
        {"Kingless", "#2 { W: Qd1 B: Ke8 }", nullptr},
        {"PawnOnFirstRank", "#2 { W: Kd1, a1 B: Ke8 }", nullptr},
        {"BadLetter", "#2 { W: Kd1, Xa2 B: Ke8 }", nullptr},
        {"BadTag", "#2\n//#TAGS\n//#\xFF\xFE\n{ W: Kd1 B: Ke8 }", "Invalid UTF-8 text."},
        {"BadVariant", "#2\n//!VARIANTS\n//!{v} zz\n//!ENDVARIANTS\n{ W: Kd1 B: Ke8 }", nullptr},
        {"VariantNameClosedFirst", "#2\n//!VARIANTS\n//!}v{ e2-e4\n//!ENDVARIANTS\n{ W: Kd1 B: Ke8 }",
            "Invalid variant: string too long"},
        {"BadSortIndication", "#2\n//@SortIndications: 1.Xq9\n{ W: Kd1 B: Ke8 }", nullptr},
        {"BadDescription", "#2 { D: \xC0\xAF\n W: Kd1 B: Ke8 }", "Invalid UTF-8 text."},
        {"Empty", "", nullptr},
        {"Blank", "   \n\t ", nullptr},
        {"OnlyStipulation", "#2", nullptr},
        {"Truncated", "#2 { W: Kd1, ", nullptr},
        {"NulInside", std::string("#2 { W: Kd1\0 B: Ke8 }", 22), nullptr},
        {"OpenComment", "#2 /* { W: Kd1 B: Ke8 }", nullptr},
        {"LongIdentifier", "#2 { W: K" + std::string(100000, 'a') + " B: Ke8 }", nullptr},
        {"DeepBrackets", std::string(100000, '{'), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new filled problem for each case, so that damage done by one text cannot hide or cause
        // a failure in the next.
        auto problem = RichProblem();
        const TProblemState before = StateOf(*problem);
        const std::string error = ErrorOf([&] { ParseProblemText(*problem->m_pStartBoard, c.text); });
        EXPECT_FALSE(error.empty());
        if (c.error) {
            EXPECT_EQ(error, c.error);
        }
        // The inputs run up to 100000 characters, so this also shows that a message does not
        // repeat its input in full.
        EXPECT_LT(error.size(), 200u);
        EXPECT_TRUE(StateOf(*problem) == before);
        // StateOf copies the squares but not where the board believes its king to be, so that is
        // checked on its own.
        EXPECT_EQ(problem->m_pStartBoard->WhiteKingSquare(), 6);
    }
}

// Every refusal is one of the two documented kinds.
TEST(ParseProblemText, RefusesOnlyWithTheDocumentedExceptions)
{
    // The table above looks at messages alone; this test fixes the exception type, which callers
    // need for their catch clauses. In the variant line the closing bracket comes before the
    // opening one.
    TChessProblem problem;
    EXPECT_THROW(ParseProblemText(*problem.m_pStartBoard, "#2\n//!VARIANTS\n//!}{\n//!ENDVARIANTS\n{ W: Kd1 B: Ke8 }"),
        std::runtime_error);
}

TEST(ParseProblemText, LongestTaskIsAccepted)
{
    TChessProblem problem;
    ParseProblemText(*problem.m_pStartBoard, "#300 { W: Kd1 B: Ke8 }");
    // 2 * 300 - 1 = 599 half-moves, the longest task the reader takes. The problem's own count of
    // plies must agree with the board's.
    EXPECT_EQ(problem.m_pStartBoard->taskHalfMoves, 599);
    EXPECT_EQ(problem.m_shPlies, 599);
}

TEST(ParseProblemText, InvalidDefinitionInTheUsersLanguage)
{
    const struct {
        int32_t language;
        const char* text;
    } cases[] = {{0, "Niepoprawny opis szachownicy"}, {1, "Invalid chessboard definition"},
        {2, "Недійсне визначення шахової дошки"}};
    for (const auto& c : cases) {
        // Declared inside the loop, so that each language is in force for its own case. The
        // selfmate text is what calls up the message.
        ValueScope<int32_t> language(LanguageId, c.language);
        TChessProblem problem;
        EXPECT_EQ(ErrorOf([&] { ParseProblemText(*problem.m_pStartBoard, "s#2 { W: Kd1 B: Ke8 }"); }), c.text);
    }
}

TEST(ParseProblemText, WithoutAProblemTheSpecialLinesAreComments)
{
    // The board holds other kings than the text, so the checks can tell a position that was read
    // from one that was left over. Upper case letters stand for White's men, lower case for
    // Black's.
    TChessboard board = BoardOf("Ke1 ke8");
    // Without a problem there is nowhere to keep tags, variants or sort indications, so these
    // lines are skipped unread. With one, the variant "zz" is refused, as the table of refused
    // texts shows.
    board.problem = nullptr;
    const std::string text = "#2\n//#TAGS\n//#tag\n//!VARIANTS\n//!{v} zz\n//!ENDVARIANTS\n"
                             "//@SortIndications: nonsense\n{ W: Kd1 B: Ke8 }";
    EXPECT_EQ(ParseProblemText(board, text), "");
    EXPECT_EQ(board.squares[3], WHITE_KING);
    // The king read from the text stands on d1, square 3, and e1, square 4, has been emptied.
    EXPECT_EQ(board.squares[4], 0);
    EXPECT_EQ(board.taskHalfMoves, 3);
}

TEST(IsBarePositionReadDifferently, EnPassantAndCastling)
{
    // A bare placement does not say which men have moved or what the last move was. The result is
    // true where reading the placement alone would give other rights than the real game has.
    struct Case {
        const char* name;
        const char* position;
        const char* from;
        const char* to;
        bool differs;
    };
    // Black to move after White's double step; the root is the given position with Black to
    // move first when the first move is Black's.
    const Case cases[] = {
        {"DoubleStepBesideAPawn", "Kh1 Pe2 kh8 pd4", "e2", "e4", true},
        {"DoubleStepAlone", "Kh1 Pe2 kh8 pa4", "e2", "e4", false},
        {"SingleStep", "Kh1 Pe3 kh8 pd4", "e3", "e4", false},
        {"KingLeftItsSquare", "Ke1 Rh1 kh8 pa7", "e1", "e2", false},
        {"OtherManMoved", "Ke1 Rh1 Pa2 kh8 pa7", "a2", "a3", false},
        {"RookKeptUnmoved", "Ke1 Rh1 kh8 pa7", "h1", "h2", false},
        {"RookArrivedOnItsCorner", "Ke1 Rh2 kh8 pa7", "h2", "h1", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition position(c.position, {.derive = Derive::SetUp, .halfMoves = 5});
        // The move is really made from a parent position, so the child knows its history, which
        // the bare placement lacks. After e2-e4 beside a pawn on d4, Black may capture en passant.
        // After Rh2-h1 the king and rook stand as if castling were still allowed. Where the king
        // or the rook has left its square, no right is suggested either way.
        TChessboard& child = position.PlayByHand(c.from, c.to, Derive::SetUp);
        EXPECT_EQ(IsBarePositionReadDifferently(child), c.differs);
    }
    // Before any move, the king and rook on their squares do hold the castling right that the
    // placement suggests, so nothing differs.
    TestPosition start("Ke1 Rh1 kh8", {.derive = Derive::SetUp, .halfMoves = 5});
    EXPECT_FALSE(IsBarePositionReadDifferently(start.Node()));
}

}  // namespace
