/*
 * Pins down the text form of moves in both directions. Formatting turns a move into long notation,
 * from a given piece code and capture flag or from the board's squares, and turns a played node
 * into short notation. Parsing has two layers: ParseFullMove looks at the text alone, while
 * ParseMoveText also holds the move against a position, so the same text can fail with different
 * messages. Errors travel as ChessException, and Thrown turns them into strings that the tables
 * compare.
 */
#include "board/move_text.h"

#include <gtest/gtest.h>

#include "board/setup.h"
#include "support/test_position.h"

namespace {

// The message of the ChessException `f` throws; the parsers throw no other type.
std::string Thrown(const std::function<void()>& f)
{
    // Handlers are tried in order, so a ChessException ends in the first one. Another
    // std::exception comes back with a prefix that matches no expected message, and an empty
    // result stands for no throw at all.
    try {
        f();
    } catch (const ChessException& e) {
        return e.Message();
    } catch (const std::exception& e) {
        return std::string("not a ChessException: ") + e.what();
    }
    return "";
}

}  // namespace

TEST(FormatMove, Examples)
{
    EXPECT_EQ(FormatMove(MakeMove(Sq("e7"), Sq("e8"), KIND_QUEEN), WHITE_PAWN, true), "e7:e8Q");
    EXPECT_EQ(FormatMove(MakeMove(Sq("e1"), Sq("g1")), WHITE_KING, false), "0-0");
    EXPECT_EQ(FormatMove(MakeMove(Sq("e1"), Sq("c1")), WHITE_KING, false), "0-0-0");
    EXPECT_EQ(FormatMove(MakeMove(Sq("g1"), Sq("f3")), WHITE_KNIGHT, false), "Ng1-f3");
    // Two odd moves: equal from and to squares give a dash, and a target of 64, one past the last
    // square 63, gives an empty text.
    EXPECT_EQ(FormatMove(MakeMove(Sq("d4"), Sq("d4")), WHITE_ROOK, false), "-");
    EXPECT_EQ(FormatMove(MakeMove(Sq("h8"), 64), WHITE_ROOK, false), "");
    EXPECT_EQ(FormatMove(MakeMove(Sq("b2"), Sq("c3")), 0x4D, true), "Eb2:c3");
}

TEST(FormatMoveInto, WritesTheTextCutToTheBuffer)
{
    char text[16];
    EXPECT_EQ(FormatMoveInto(text, sizeof text, MakeMove(Sq("g1"), Sq("f3")), WHITE_KNIGHT, true), 6u);
    EXPECT_STREQ(text, "Ng1:f3");
    // A buffer of 4 holds three characters and the terminator, so "Ng1:f3" is cut to "Ng1". The
    // result is the length written, 3, not the length that was needed.
    EXPECT_EQ(FormatMoveInto(text, 4, MakeMove(Sq("g1"), Sq("f3")), WHITE_KNIGHT, true), 3u);
    EXPECT_STREQ(text, "Ng1");
    EXPECT_EQ(FormatMoveInto(text, sizeof text, MakeMove(Sq("h8"), 64), WHITE_ROOK, false), 0u);
    EXPECT_STREQ(text, "");
    // Size 0 leaves no room even for the terminator, and the result is 0.
    EXPECT_EQ(FormatMoveInto(text, 0, MakeMove(Sq("g1"), Sq("f3")), WHITE_KNIGHT, false), 0u);
}

TEST(MoveToText, FactsFromTheSquares)
{
    TChessboard b =
        BoardOf({"Ke1", "Rh1", "ke8", "Pe5", "pd5", "Nb1", "bc3"}, {.derive = Derive::None, .keepOfficers = false});
    EXPECT_EQ(MoveToText(MakeMove(Sq("e1"), Sq("g1")), b.squares), "0-0");
    // The square d6 is empty, yet the text has a colon: a pawn that changes file has captured,
    // here en passant.
    EXPECT_EQ(MoveToText(MakeMove(Sq("e5"), Sq("d6")), b.squares), "e5:d6");
    EXPECT_EQ(MoveToText(MakeMove(Sq("b1"), Sq("c3")), b.squares), "Nb1:c3");
    // Without the squares neither the piece letter nor the capture can be known, so the same move
    // loses both. The promotion letter below stays, because it comes from the move itself.
    EXPECT_EQ(MoveToText(MakeMove(Sq("b1"), Sq("c3"))), "b1-c3");
    EXPECT_EQ(MoveToText(MakeMove(Sq("e7"), Sq("e8"), KIND_KNIGHT)), "e7-e8N");
}

TEST(PrintMoveList, OneLinePerMove)
{
    const TMove moves[] = {MakeMove(Sq("e2"), Sq("e4")), MakeMove(Sq("e7"), Sq("e5"))};
    // With true there is a newline in front and one after each move; with false the entries run
    // straight into each other.
    EXPECT_EQ(PrintMoveList(moves, 2, true), "\n1. e2-e4\n2. e7-e5\n");
    EXPECT_EQ(PrintMoveList(moves, 2, false), "1. e2-e42. e7-e5");
}

TEST(ParseFullMove, LongNotation)
{
    const TMove m = ParseFullMove(" e2-e4 ", true);
    EXPECT_EQ(m.from, 12);
    EXPECT_EQ(m.to, 28);
    EXPECT_EQ(m.score, 0);
    // The flag picks the side for castling: false gives the king's target on the eighth rank, true
    // on the first.
    EXPECT_EQ(ParseFullMove("0-0", false).to, Sq("g8"));
    EXPECT_EQ(ParseFullMove("0-0-0", true).to, Sq("c1"));
    const TMove promotion = ParseFullMove("e7:d8S", true);
    EXPECT_EQ(promotion.Promotion(), KIND_KNIGHT);
    // Several letters stand for the same piece (Q and H, R and W, B and G, N and S), and lower
    // case works too. The flag is not held against the ranks: a2-a1r parses with true.
    for (const auto& [text, kind] : {std::pair{"e7-e8Q", KIND_QUEEN}, {"e7-e8H", KIND_QUEEN}, {"a2-a1r", KIND_ROOK},
             {"a2-a1W", KIND_ROOK}, {"b7:a8B", KIND_BISHOP}, {"b7:a8g", KIND_BISHOP}, {"Pb7-b8N", KIND_KNIGHT}})
        EXPECT_EQ(ParseFullMove(text, true).Promotion(), kind) << text;
    EXPECT_EQ(ParseFullMove("Ng1-f3", true).from, Sq("g1"));

    struct Case {
        const char* text;
        const char* message;
    };
    // The messages show which check stops the text: "e2e4" fails by its length, "e2-4e" has an
    // accepted length but the wrong shape. K and P are known letters, so as promotions they give a
    // different message from X.
    const Case errors[] = {
        {"", "Empty string"},
        {"   ", "Empty string"},
        {"e2e4", "Improper string length"},
        {"e2-4e", "Improper full description of move"},
        {"i2-e4", "Improper full description of move"},  // file off the board
        {"e9-e4", "Improper full description of move"},  // rank off the board
        {"e2-e0", "Improper full description of move"},
        {"e7-e8X", "Unknown figure letter: X"},
        {"Xe1-e2", "Unknown figure letter: X"},  // a leading letter names a piece too
        {"1e2-e4", "Unknown figure letter: 1"},
        // A pawn becomes neither a king nor a pawn.
        {"e7-e8K", "Improper full description of move"},
        {"e7:d8k", "Improper full description of move"},
        {"e7-e8P", "Improper full description of move"},
        {"e2-e1p", "Improper full description of move"},
    };
    for (const Case& c : errors) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Thrown([&] { ParseFullMove(c.text, true); }), c.message);
    }
    EXPECT_EQ(Thrown([] { ThrowShortNotationNotSupported(); }), "Short notation not supported.");
}

TEST(LastMoveToShortText, DisambiguationAndCaptures)
{
    // Both knights reach d2, so the file of the start square is added.
    TestPosition knights({"Ke1", "ke8", "Nb1", "Nf1"}, {.derive = Derive::None});
    EXPECT_EQ(LastMoveToShortText(knights.PlayByHand("b1", "d2")), "Nbd2");

    // Both rooks stand on the e-file, so the file would not tell them apart and the rank is used.
    TestPosition rooks({"Kh1", "kh8", "Re1", "Re3"}, {.derive = Derive::None});
    EXPECT_EQ(LastMoveToShortText(rooks.PlayByHand("e1", "e2")), "R1e2");

    TestPosition pawn({"Kh1", "kh8", "Pe4", "pd5"}, {.derive = Derive::None});
    EXPECT_EQ(LastMoveToShortText(pawn.PlayByHand("e4", "d5")), "ed5");

    TestPosition castle({"Ke1", "Rh1", "kh8"}, {.derive = Derive::None});
    EXPECT_EQ(LastMoveToShortText(castle.PlayByHand("e1", "g1")), "0-0");

    // The queens on h4, a1 and e4 all reach e1, and h4 shares its rank with e4; the text names the
    // whole start square.
    TestPosition queens({"Kh1", "kh7", "Qh4", "Qa1", "Qe4", "pe1"}, {.derive = Derive::None});
    EXPECT_EQ(LastMoveToShortText(queens.PlayByHand("h4", "e1")), "Qh4:e1");

    EXPECT_EQ(LastMoveToShortText(*knights.root), "");
}

TEST(ParseMoveText, ChecksTheMoveAgainstThePosition)
{
    TestPosition start({"Ke1", "Rh1", "Ra1", "Ng1", "Pe2", "ke8", "pd7"}, {.derive = Derive::SetUpClear});
    EXPECT_EQ(ParseMoveText(*start.root, " e2-e4 ").to, Sq("e4"));
    EXPECT_EQ(ParseMoveText(*start.root, "Ng1-f3").from, Sq("g1"));
    TestPosition castling({"Ke1", "Rh1", "Ra1", "Pe2", "ke8"}, {.derive = Derive::SetUpClear});
    const TMove castle = ParseMoveText(*castling.root, "0-0");
    EXPECT_EQ(castle.from, Sq("e1"));
    EXPECT_EQ(castle.to, Sq("g1"));
    // No flag marks castling; the move is just the king going two files, e1 to g1.
    EXPECT_EQ(castle.flags, 0);

    struct Case {
        const char* text;
        const char* message;
    };
    // A text that contradicts the squares, such as a bishop on g1 where a knight stands, is an
    // improper description; one that fits them but cannot be played, such as e2-e5, is an illegal
    // move.
    const Case errors[] = {
        {"Nf3", "Short notation not supported."}, {"exd5", "Short notation not supported."},
        {":e2-e4", "Improper move description"}, {"Bg1-f3", "Improper move description"}, {"e2-e5", "Illegal move"},
        {"e2-e4Q", "Illegal move"}, {"Ng1-e2", "Improper move description"},  // own piece on the target
    };
    for (const Case& c : errors) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Thrown([&] { ParseMoveText(*start.root, c.text); }), c.message);
    }
    EXPECT_EQ(ParseMoveText(*castling.root, "0-0-0").to, Sq("c1"));
    EXPECT_EQ(Thrown([&] { ParseMoveText(*start.root, "0-0"); }), "Improper move description");  // knight on g1
}

TEST(ParseMoveText, EnPassantAndCastlingRights)
{
    TestPosition line({"Ke1", "Rh1", "Pe5", "ke8", "pd7", "ph7"}, {.derive = Derive::SetUpClear});
    TChessboard& afterD5 = line.PlayByHand("d7", "d5", Derive::SetUp);
    afterD5.halfMovesLeft |= 1;  // White to move in the test line
    EXPECT_EQ(ParseMoveText(afterD5, "e5:d6").to, Sq("d6"));

    TestPosition rook({"Ke1", "Rh1", "ke8", "ph7"}, {.derive = Derive::SetUpClear});
    // The rook goes to h2 and back while Black's pawn moves fill the turns between. King and rook
    // stand as at the start, but the right to castle is gone.
    rook.PlayByHand("h1", "h2", Derive::SetUp);
    rook.PlayByHand("h7", "h6", Derive::SetUp);
    rook.PlayByHand("h2", "h1", Derive::SetUp);
    TChessboard& back = rook.PlayByHand("h6", "h5", Derive::SetUp);
    EXPECT_EQ(Thrown([&] { ParseMoveText(back, "0-0"); }), "Illegal move");

    // Here g1 is empty and the bishop stands in the way on f1, so the answer is an illegal move,
    // unlike the knight on g1 above, which occupies the king's target.
    TestPosition blocked({"Ke1", "Rh1", "Bf1", "ke8"}, {.derive = Derive::SetUpClear});
    EXPECT_EQ(Thrown([&] { ParseMoveText(*blocked.root, "0-0"); }), "Illegal move");
}

// A pawn reaching the last rank must become a queen, rook, bishop or knight; a letter that names
// no piece is refused by the parser's own exception.
TEST(ParseMoveText, PromotionAndPieceLetters)
{
    struct Case {
        const char* text;
        bool white;
        const char* outcome;  // the parsed move, or the message
    };
    // K and P as promotions count here as illegal moves, whereas ParseFullMove calls them improper
    // descriptions. In the last two rows the leading 0 of the six-character text is read as a
    // piece letter, while the five-character text fails by its shape.
    const Case cases[] = {
        {"b7-b8Q", true, "b7-b8Q"},
        {"b7-b8N", true, "b7-b8N"},
        {"b7-b8S", true, "b7-b8N"},
        {"b7-b8K", true, "Illegal move"},
        {"b7-b8P", true, "Illegal move"},
        {"b7-b8", true, "Illegal move"},
        {"b7-b8X", true, "Unknown figure letter: X"},
        {"Xe1-e2", true, "Unknown figure letter: X"},
        {"Ke1-e2", true, "e1-e2"},
        {"Ke1-e2Q", true, "Illegal move"},
        {"g2-g1R", false, "g2-g1R"},
        {"g2-g1B", false, "g2-g1B"},
        {"g2-g1K", false, "Illegal move"},
        {"g2-g1P", false, "Illegal move"},
        {"g2-g1", false, "Illegal move"},
        {"g2-g1X", false, "Unknown figure letter: X"},
        {"Xe8-d8", false, "Unknown figure letter: X"},
        {"Ke8-d8", false, "e8-d8"},
        // A text starting with "0" is castling only as "0-0" or "0-0-0".
        {"0e1-a8", true, "Unknown figure letter: 0"},
        {"0e1a8", true, "Improper full description of move"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The half-move number decides who moves, 9 for White and 8 for Black, although the
        // position text says "w" for both.
        TestPosition p("4k3/1P6/8/8/8/8/6p1/4K3 w - -",
            {.derive = Derive::SetUpClear, .halfMoves = static_cast<uint16_t>(c.white ? 9 : 8)});
        std::string outcome;
        const std::string thrown = Thrown([&] { outcome = MoveToText(ParseMoveText(*p.root, c.text)); });
        // One column serves both results: the message if something was thrown, otherwise the
        // parsed move written back without the board, hence "e1-e2" for "Ke1-e2".
        EXPECT_EQ(thrown.empty() ? outcome : thrown, c.outcome);
    }
}
