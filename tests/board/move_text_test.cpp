#include "board/move_text.h"

#include <gtest/gtest.h>

#include "board/setup.h"
#include "support/line_builder.h"

namespace {

std::string Thrown(const std::function<void()>& f)
{
    try {
        f();
    } catch (const ChessException& e) {
        return e.Message();
    } catch (const std::exception& e) {
        return e.what();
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
    EXPECT_EQ(FormatMove(MakeMove(Sq("d4"), Sq("d4")), WHITE_ROOK, false), "-");
    EXPECT_EQ(FormatMove(MakeMove(Sq("h8"), 64), WHITE_ROOK, false), "");
    EXPECT_EQ(FormatMove(MakeMove(Sq("b2"), Sq("c3")), 0x4D, true), "Eb2:c3");
}

TEST(MoveToText, FactsFromTheSquares)
{
    TChessboard b(false);
    PlacePieces(b, {"Ke1", "Rh1", "ke8", "Pe5", "pd5", "Nb1", "bc3"});
    EXPECT_EQ(MoveToText(MakeMove(Sq("e1"), Sq("g1")), b.squares), "0-0");
    EXPECT_EQ(MoveToText(MakeMove(Sq("e5"), Sq("d6")), b.squares), "e5:d6");
    EXPECT_EQ(MoveToText(MakeMove(Sq("b1"), Sq("c3")), b.squares), "Nb1:c3");
    EXPECT_EQ(MoveToText(MakeMove(Sq("b1"), Sq("c3"))), "b1-c3");
    EXPECT_EQ(MoveToText(MakeMove(Sq("e7"), Sq("e8"), KIND_KNIGHT)), "e7-e8N");
}

TEST(PrintMoveList, OneLinePerMove)
{
    const TMove moves[] = {MakeMove(Sq("e2"), Sq("e4")), MakeMove(Sq("e7"), Sq("e5"))};
    EXPECT_EQ(PrintMoveList(moves, 2, true), "\n1. e2-e4\n2. e7-e5\n");
    EXPECT_EQ(PrintMoveList(moves, 2, false), "1. e2-e42. e7-e5");
}

TEST(ParseFullMove, LongNotation)
{
    const TMove m = ParseFullMove(" e2-e4 ", true);
    EXPECT_EQ(m.from, 12);
    EXPECT_EQ(m.to, 28);
    EXPECT_EQ(m.score, 0);
    EXPECT_EQ(ParseFullMove("0-0", false).to, Sq("g8"));
    EXPECT_EQ(ParseFullMove("0-0-0", true).to, Sq("c1"));
    const TMove promotion = ParseFullMove("e7:d8S", true);
    EXPECT_EQ(promotion.Promotion(), KIND_KNIGHT);
    EXPECT_EQ(ParseFullMove("Ng1-f3", true).from, Sq("g1"));

    struct Case {
        const char* text;
        const char* message;
    };
    const Case errors[] = {
        {"", "Empty string"},
        {"   ", "Empty string"},
        {"e2e4", "Improper string length"},
        {"e2-4e", "Improper full description of move"},
        {"i2-e4", "Improper full description of move"},   // file off the board
        {"e9-e4", "Improper full description of move"},   // rank off the board
        {"e2-e0", "Improper full description of move"},
        {"e7-e8X", "Unknown figure letter: X"},
    };
    for (const Case& c : errors) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Thrown([&] { ParseFullMove(c.text, true); }), c.message);
    }
    EXPECT_EQ(Thrown([] { ThrowShortNotationNotSupported(); }), "Short notation not supported.");
}

TEST(LastMoveToShortText, DisambiguationAndCaptures)
{
    TestLine knights({"Ke1", "ke8", "Nb1", "Nf1"});
    EXPECT_EQ(LastMoveToShortText(knights.Play("b1", "d2")), "Nbd2");

    TestLine rooks({"Kh1", "kh8", "Re1", "Re3"});
    EXPECT_EQ(LastMoveToShortText(rooks.Play("e1", "e2")), "R1e2");

    TestLine pawn({"Kh1", "kh8", "Pe4", "pd5"});
    EXPECT_EQ(LastMoveToShortText(pawn.Play("e4", "d5")), "ed5");

    TestLine castle({"Ke1", "Rh1", "kh8"});
    EXPECT_EQ(LastMoveToShortText(castle.Play("e1", "g1")), "0-0");

    TestLine queens({"Kh1", "kh7", "Qh4", "Qa1", "Qe4", "pe1"});
    EXPECT_EQ(LastMoveToShortText(queens.Play("h4", "e1")), "Qh4:e1");

    EXPECT_EQ(LastMoveToShortText(*knights.root), "");
}

namespace {

// A line whose nodes carry the set-up's derived fields.
struct ParseLine : TestLine {
    explicit ParseLine(std::initializer_list<std::string_view> pieces, uint16_t halfMoves = 9) : TestLine(pieces, halfMoves)
    {
        SetUpPosition(*root, true);
    }
    TChessboard& Step(const char* from, const char* to)
    {
        TChessboard& n = Play(from, to);
        SetUpPosition(n, false);
        return n;
    }
};

}  // namespace

TEST(ParseMoveText, ChecksTheMoveAgainstThePosition)
{
    ParseLine start({"Ke1", "Rh1", "Ra1", "Ng1", "Pe2", "ke8", "pd7"});
    EXPECT_EQ(ParseMoveText(*start.root, " e2-e4 ").to, Sq("e4"));
    EXPECT_EQ(ParseMoveText(*start.root, "Ng1-f3").from, Sq("g1"));
    ParseLine castling({"Ke1", "Rh1", "Ra1", "Pe2", "ke8"});
    const TMove castle = ParseMoveText(*castling.root, "0-0");
    EXPECT_EQ(castle.from, Sq("e1"));
    EXPECT_EQ(castle.to, Sq("g1"));
    EXPECT_EQ(castle.flags, 0);

    struct Case {
        const char* text;
        const char* message;
    };
    const Case errors[] = {
        {"Nf3", "Short notation not supported."},
        {"exd5", "Short notation not supported."},
        {":e2-e4", "Improper move description"},
        {"Bg1-f3", "Improper move description"},
        {"e2-e5", "Illegal move"},
        {"e2-e4Q", "Illegal move"},
        {"Ng1-e2", "Improper move description"},  // own piece on the target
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
    ParseLine line({"Ke1", "Rh1", "Pe5", "ke8", "pd7", "ph7"});
    TChessboard& afterD5 = line.Step("d7", "d5");
    afterD5.halfMovesLeft |= 1;  // White to move in the test line
    EXPECT_EQ(ParseMoveText(afterD5, "e5:d6").to, Sq("d6"));

    ParseLine rook({"Ke1", "Rh1", "ke8", "ph7"});
    rook.Step("h1", "h2");
    rook.Step("h7", "h6");
    rook.Step("h2", "h1");
    TChessboard& back = rook.Step("h6", "h5");
    EXPECT_EQ(Thrown([&] { ParseMoveText(back, "0-0"); }), "Illegal move");

    ParseLine blocked({"Ke1", "Rh1", "Bf1", "ke8"});
    EXPECT_EQ(Thrown([&] { ParseMoveText(*blocked.root, "0-0"); }), "Illegal move");
}
