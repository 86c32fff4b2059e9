/*
 * Checks how written moves become moves on the board. ParseMoveSequence splits a text into tokens
 * and plays them in a chain of child nodes, while MakeMoveFromText plays a single move.
 * ShortToLongNotation and FindPosFrom supply the start square that short notation leaves out. Bad
 * input is answered in two ways: null from the functions that play moves, a std::runtime_error
 * from the two that work on short notation. The tables run each row on a fresh position.
 */
#include "solve/move_sequences.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "board/position_state.h"
#include "board/setup.h"
#include "problems/problem_texts.h"
#include "problems/redo_moves_hook.h"
#include "support/notation.h"
#include "support/play_move.h"
#include "support/test_position.h"

namespace {

// 21 is odd and gives White the move, 20 gives it to Black. Both are far above the few half-moves
// a test plays, so the count does not cut a line short.
const PositionOptions kLineWhiteToMove{.derive = Derive::SetUp, .halfMoves = 21};
const PositionOptions kLineBlackToMove{.derive = Derive::SetUp, .halfMoves = 20};

// The placement part of a FEN string, from rank 8 down to rank 1. BoardOf reads this form as well
// as the lists of men used elsewhere.
constexpr const char* kAfterOpening = "rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R";

// The initial position with White to move and 21 half-moves left.
struct InitialPosition : TestPosition {
    InitialPosition() : TestPosition("", {.derive = Derive::None, .halfMoves = 21})
    {
        SetUpInitialPosition(Node());
        // Has to come after the men are placed, since state derived earlier would describe the
        // empty board that the base class starts with.
        SetUpPosition(Node(), true);
    }
};

// Compares the squares and nothing else: side to move, castling rights and last move may differ.
// The expected board therefore needs no derived state.
bool SameSquares(const TChessboard& board, const char* pieces)
{
    const TChessboard expected = BoardOf(pieces, {.derive = Derive::None});
    return std::memcmp(board.squares, expected.squares, sizeof expected.squares) == 0;
}

// Turns the outcome into a string that a test can compare: the message on a throw, an empty string
// when a square was found. A test that expects the message thus also fails when the look-up
// succeeds.
std::string FindPosFromError(TChessboard& node, uint8_t piece, const char* target)
{
    try {
        FindPosFrom(node, piece, Sq(target));
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "";
}

// Collects what the window's redo list hears while it lives.
class RedoListener {
public:
    // The hook is one function pointer shared by the whole program, so two listeners must not live
    // at once: they would share the list, and the first to go would silence both.
    RedoListener() { g_pfnUpdateRedoMoves.store(&RedoListener::Heard); }
    ~RedoListener() { g_pfnUpdateRedoMoves.store(nullptr); }
    // A copy would clear the hook at its own end while the first listener still lives.
    RedoListener(const RedoListener&) = delete;
    RedoListener& operator=(const RedoListener&) = delete;

    // Static because a plain function pointer carries no object. The list outlives its listener,
    // so a test has to clear it before it plays moves.
    static std::vector<std::string>& Moves()
    {
        static std::vector<std::string> moves;
        return moves;
    }

private:
    static void Heard(const TMove& move, int64_t problemNumber)
    {
        // Joins the move and the problem number, as in "e2e4@-1", so that one comparison covers
        // both along with the order of the calls.
        Moves().push_back(MoveTexts(&move, 1)[0] + "@" + std::to_string(problemNumber));
    }
};

}  // namespace

TEST(ParseMoveSequence, LongAndShortNotationReachTheSamePosition)
{
    for (const char* text : {"1.e2-e4 e7-e5 2.Ng1-f3", "1. e4 e5 2. Nf3", "\t1.e4  e5 \t2.Nf3 ", "e4 e5 Nf3"}) {
        SCOPED_TRACE(text);
        InitialPosition p;
        const TChessboard* end = ParseMoveSequence(p.Node(), text);
        ASSERT_NE(end, nullptr);
        EXPECT_EQ(end->halfMovesLeft, 18);
        EXPECT_TRUE(SameSquares(*end, kAfterOpening));
        // Three steps up must land on the start node itself, which shows that the moves were
        // played as one chain below it and not on a detached copy.
        EXPECT_EQ(end->parent->parent->parent, &p.Node());
    }
}

TEST(ParseMoveSequence, FailuresAnswerNull)
{
    struct Case {
        const char* name;
        const char* text;
    };
    // Move numbers are checked against the moves played: after one full move 2 is due, so 3 is
    // refused. The long token is e2-e4 with ten plus signs, 15 characters, one more than the
    // longest accepted. A failure late in the text gives null as well, although legal moves came
    // before it.
    const Case cases[] = {
        {"EmptyText", ""},
        {"AMoveNumberNotExpected", "2.e2-e4"},
        {"TheSecondMoveNumberNotExpected", "1.e2-e4 e7-e5 3.Ng1-f3"},
        {"AnIllegalMoveLater", "1.e2-e4 e7-e5 2.Ng1-f4"},
        {"AFifteenCharacterToken", "e2-e4++++++++++"},
        {"ANumberWithoutItsMove", "1.e2-e4 e7-e5 2."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InitialPosition p;
        EXPECT_EQ(ParseMoveSequence(p.Node(), c.text), nullptr);
    }
}

TEST(ParseMoveSequence, OnlyABlankEndsAToken)
{
    InitialPosition p;
    // Fourteen characters are still a token; what stands behind the move is ignored, a tab too.
    const TChessboard* end = ParseMoveSequence(p.Node(), "e2-e4+++++++++ e7-e5\tNg1-f3");
    ASSERT_NE(end, nullptr);
    // The tab joins both moves into one token of 12 characters, of which e7-e5 is read. So two
    // moves were played and not three: 21 - 2 = 19.
    EXPECT_EQ(end->halfMovesLeft, 19);
}

TEST(ParseMoveSequence, TheRedoListHearsEveryMove)
{
    RedoListener listener;
    RedoListener::Moves().clear();
    InitialPosition p;
    ASSERT_NE(ParseMoveSequence(p.Node(), "1. e4 e5 2. Nf3"), nullptr);
    EXPECT_EQ(RedoListener::Moves(), (std::vector<std::string>{"e2e4@-1", "e7e5@-1", "g1f3@-1"}));
}

TEST(MakeMoveFromText, OneMoveOnTheBoard)
{
    struct Case {
        const char* name;
        const char* pieces;
        PositionOptions options;
        const char* text;
        const char* after;  // null: the text fails
    };
    // Short notation has its start square looked up, which fails when two men qualify: the knights
    // on g1 and e1 both reach f3. A pawn reaching the last rank needs its letter, where H also
    // means a queen, and such a letter on another move is refused. A check mark behind e2-e4 is
    // let through, but castling with one is not, so 0-0+ fails. In the last row the rook on a1
    // already checks the king on e1, and e2-e4 does not parry it.
    const Case cases[] = {
        {"PawnWithoutItsPromotion", "Ke1 Pe7 ka8", kLineWhiteToMove, "e7-e8", nullptr},
        {"PromotionToAQueen", "Ke1 Pe7 ka8", kLineWhiteToMove, "e7-e8Q", "Ke1 Qe8 ka8"},
        {"PolishQueenLetter", "Ke1 Pe7 ka8", kLineWhiteToMove, "e7-e8H", "Ke1 Qe8 ka8"},
        {"PromotionToARookOnACapture", "Ke1 Pe7 ka8 rd8", kLineWhiteToMove, "e7:d8R", "Ke1 Rd8 ka8"},
        {"PromotionToAKing", "Ke1 Pe7 ka8", kLineWhiteToMove, "e7-e8K", nullptr},
        {"PromotionLetterOnAnotherMove", "Ke1 Pe2 ka8", kLineWhiteToMove, "e2-e4Q", nullptr},
        {"CheckMarkBehindTheMove", "Ke1 Pe2 ka8", kLineWhiteToMove, "e2-e4+", "Ke1 Pe4 ka8"},
        {"PieceMove", "Ke1 Ng1 ka8", kLineWhiteToMove, "Ng1-f3", "Ke1 Nf3 ka8"},
        {"AnySeparator", "Ke1 Ng1 ka8", kLineWhiteToMove, "Ng1:f3", "Ke1 Nf3 ka8"},
        {"ShortPieceMove", "Ke1 Ng1 ka8", kLineWhiteToMove, "Nf3", "Ke1 Nf3 ka8"},
        {"ShortPawnMove", "Ke1 Pe2 ka8", kLineWhiteToMove, "e4", "Ke1 Pe4 ka8"},
        {"PawnCaptureInShortNotation", "Ke1 Pe4 ka8 pd5", kLineWhiteToMove, "exd5", nullptr},
        {"TwoKnightsReachTheTarget", "Ke2 Ng1 Ne1 ka8", kLineWhiteToMove, "Nf3", nullptr},
        {"WrongPieceLetter", "Ke1 Pe2 ka8", kLineWhiteToMove, "Be2-e4", nullptr},
        {"UnknownPieceLetter", "Ke1 Ng1 ka8", kLineWhiteToMove, "Zg1-f3", nullptr},
        {"ThePathIsBlocked", "Ke1 Ra1 Pa2 ka8", kLineWhiteToMove, "Ra1-a3", nullptr},
        {"OntoAnOwnMan", "Ke1 Ra1 Pa2 ka8", kLineWhiteToMove, "Ra1-a2", nullptr},
        {"RookStepsDiagonally", "Ke1 Ra1 ka8", kLineWhiteToMove, "Ra1-b2", nullptr},
        {"PawnRunsThreeSquares", "Ke1 Pe2 ka8", kLineWhiteToMove, "e2-e5", nullptr},
        {"TheOtherSidesMan", "Ke1 Pe2 ka8 pa7", kLineWhiteToMove, "a7-a6", nullptr},
        {"BlackToMove", "Ke1 Pe2 ka8 pa7", kLineBlackToMove, "a7-a6", "Ke1 Pe2 ka8 pa6"},
        {"Castling", "Ke1 Rh1 ka8", kLineWhiteToMove, "0-0", "Kg1 Rf1 ka8"},
        {"LongCastling", "Ke1 Ra1 ka8", kLineWhiteToMove, "0-0-0", "Kc1 Rd1 ka8"},
        {"BlackCastling", "Ke1 ke8 ra8", kLineBlackToMove, "0-0-0", "Ke1 kc8 rd8"},
        {"CastlingWithAMark", "Ke1 Rh1 ka8", kLineWhiteToMove, "0-0+", nullptr},
        {"CastlingWithoutRights", "Kd1 Rh1 ka8", kLineWhiteToMove, "0-0", nullptr},
        {"LeadingBlanks", "Ke1 Ng1 ka8", kLineWhiteToMove, "  Ng1-f3", "Ke1 Nf3 ka8"},
        {"TooShort", "Ke1 Pe2 ka8", kLineWhiteToMove, "e2-e", nullptr},
        {"PieceTooShort", "Ke1 Ng1 ka8", kLineWhiteToMove, "Ng1-f", nullptr},
        {"RankOffTheBoard", "Ke1 Pe2 ka8", kLineWhiteToMove, "e2-e9", nullptr},
        {"FileOffTheBoard", "Ke1 Pe2 ka8", kLineWhiteToMove, "i2-i4", nullptr},
        {"IntoCheck", "Ke1 Pe2 ka8 ra1", kLineWhiteToMove, "e2-e4", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, c.options);
        const TChessboard* child = MakeMoveFromText(p.Node(), c.text);
        if (!c.after) {
            EXPECT_EQ(child, nullptr);
            continue;
        }
        // ASSERT ends the whole test and not just this row, because the checks below read through
        // the pointer.
        ASSERT_NE(child, nullptr);
        EXPECT_TRUE(SameSquares(*child, c.after));
        EXPECT_EQ(child->parent, &p.Node());
        // One half-move is spent, 21 to 20 or 20 to 19, and the change of parity passes the turn
        // to the other side.
        EXPECT_EQ(child->halfMovesLeft, c.options.halfMoves.value() - 1);
    }
}

TEST(MakeMoveFromText, NoHalfMoveLeft)
{
    TestPosition p("Ke1 Pe2 ka8", {.derive = Derive::SetUp, .halfMoves = 0});
    EXPECT_EQ(MakeMoveFromText(p.Node(), "e2-e3"), nullptr);
}

TEST(ShortToLongNotation, RewritesShortMovesOnly)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* token;
        const char* written;  // null: not short notation
    };
    // Capture marks, check marks and trailing blanks are dropped, so Nxf3+ becomes Ng1-f3. A
    // leading P is kept, as in Pe7-e8Q, but none is added to e3. A colon in second place is a
    // capture mark; further on, as in Ng1:f3, it shows that the token is already long.
    const Case cases[] = {
        {"PawnStep", "Ke1 Pe2 ka8", "e3", "e2-e3"},
        {"PawnDoubleStep", "Ke1 Pe2 ka8", "e4", "e2-e4"},
        {"Knight", "Ke1 Ng1 ka8", "Nf3", "Ng1-f3"},
        {"CaptureAndCheckMarks", "Ke1 Ng1 ka8 pf3", "Nxf3+", "Ng1-f3"},
        {"ColonAsSecondCharacter", "Ke1 Ng1 ka8 pf3", "N:f3", "Ng1-f3"},
        {"PromotionTheLeftmostLetterCounts", "Ke1 Pe7 ka8", "Pe8QN", "Pe7-e8Q"},
        {"TrailingBlanks", "Ke1 Ng1 ka8", "Nf3  ", "Ng1-f3"},
        {"LongNotation", "Ke1 Ng1 ka8", "Ng1-f3", nullptr},
        {"ColonFurtherOn", "Ke1 Ng1 ka8 pf3", "Ng1:f3", nullptr},
        {"Castling", "Ke1 Rh1 ka8", "0-0", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, kLineWhiteToMove);
        // The marker shows that a token which is not short notation leaves the output string as it
        // was.
        std::string out = "untouched";
        const bool written = ShortToLongNotation(p.Node(), out, c.token);
        EXPECT_EQ(written, c.written != nullptr);
        EXPECT_EQ(out, c.written ? c.written : "untouched");
    }
}

TEST(ShortToLongNotation, MalformedShortTokensThrow)
{
    // None of these yields a target square: i9 lies off the board, N3 lacks a file and ef a rank.
    // They throw, whereas long notation and castling just get false.
    for (const char* token : {"Q", "", "Qi9", "N3", "ef"}) {
        SCOPED_TRACE(token);
        TestPosition p("Ke1 Qd1 ka8", kLineWhiteToMove);
        std::string out;
        EXPECT_THROW(ShortToLongNotation(p.Node(), out, token), std::runtime_error);
    }
}

TEST(FindPosFrom, TheOnlySquareAManOfTheKindComesFrom)
{
    struct Case {
        const char* name;
        const char* pieces;
        PositionOptions options;
        uint8_t piece;
        const char* target;
        const char* from;  // null: "Error in FindPosFrom()"
    };
    // A bare kind means a man of the side to move, while a coloured piece is found whoever has the
    // turn. The king's square comes back without a test of its reach: e1 even for h5. Lines must
    // be open: the bishop on b1 is stopped at d3, which leaves h1 for e4. No candidate and two
    // candidates give the same error, since the answer must be unique.
    const Case cases[] = {
        {"KingOfTheSideToMove", "Ke1 ka8", kLineWhiteToMove, KIND_KING, "h5", "e1"},
        {"KingWithColour", "Ke1 ka8", kLineWhiteToMove, BLACK_KING, "b8", "a8"},
        {"WhitePawnStep", "Ke1 Pe2 ka8", kLineWhiteToMove, KIND_PAWN, "e3", "e2"},
        {"WhitePawnDoubleStep", "Ke1 Pe2 ka8", kLineWhiteToMove, KIND_PAWN, "e4", "e2"},
        {"WhitePawnDoubleStepBlocked", "Ke1 Pe2 Ne3 ka8", kLineWhiteToMove, KIND_PAWN, "e4", nullptr},
        {"WhitePawnCapture", "Ke1 Pd3 ka8 pe4", kLineWhiteToMove, KIND_PAWN, "e4", "d3"},
        {"TwoWhitePawnsCapture", "Ke1 Pd3 Pf3 ka8 pe4", kLineWhiteToMove, KIND_PAWN, "e4", nullptr},
        {"BlackPawnStep", "Ke1 ka8 pe7", kLineBlackToMove, KIND_PAWN, "e6", "e7"},
        {"BlackPawnDoubleStep", "Ke1 ka8 pe7", kLineBlackToMove, KIND_PAWN, "e5", "e7"},
        {"BlackPawnCapture", "Ke1 Pd4 ka8 pe5", kLineBlackToMove, KIND_PAWN, "d4", "e5"},
        {"BishopBehindAnotherMan", "Ke1 Bb1 Bh1 ka8 pd3", kLineWhiteToMove, KIND_BISHOP, "e4", "h1"},
        {"TwoRooks", "Ke1 Ra4 Rh4 ka8", kLineWhiteToMove, KIND_ROOK, "d4", nullptr},
        {"RookAndBishopOfTheQueensLines", "Ke1 Qa4 ka8", kLineWhiteToMove, KIND_QUEEN, "d7", "a4"},
        {"QueenOnAFile", "Ke1 Qd1 ka8", kLineWhiteToMove, KIND_QUEEN, "d7", "d1"},
        {"KnightNone", "Ke1 Nb1 ka8", kLineWhiteToMove, KIND_KNIGHT, "d4", nullptr},
        {"TwoKnightsReachTheTarget", "Ke2 Ng1 Ne1 ka8", kLineWhiteToMove, KIND_KNIGHT, "f3", nullptr},
        {"OneKnightReachesTheTarget", "Ke2 Ng1 Nb1 ka8", kLineWhiteToMove, KIND_KNIGHT, "f3", "g1"},
        {"TheOtherColour", "Ke1 Ng1 ka8 nb1", kLineWhiteToMove, BLACK_KNIGHT, "c3", "b1"},
        {"NoKind", "Ke1 ka8", kLineWhiteToMove, 0, "e4", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, c.options);
        if (c.from) {
            EXPECT_EQ(FindPosFrom(p.Node(), c.piece, Sq(c.target)), Sq(c.from));
        } else {
            EXPECT_EQ(FindPosFromError(p.Node(), c.piece, c.target), "Error in FindPosFrom()");
        }
    }
}

TEST(FindPosFrom, EnPassantInShortNotationOnlyWhenTheDoubleStepCouldJustHaveBeenPlayed)
{
    // White's d-pawn has just stepped d2-d4 beside Black's e-pawn. (The queen keeps White's line in
    // play after the capture.)
    TestPosition p("Ke1 Qh3 Pd2 ka8 pe4", {.derive = Derive::SetUp, .halfMoves = 21});
    TChessboard* afterStep = PlayLine(p.Node(), {"d2d4"});
    ASSERT_NE(afterStep, nullptr);
    // The target d3 is empty, so a pawn can come there diagonally by en passant alone, and the
    // last move d2-d4 permits it.
    EXPECT_EQ(FindPosFrom(*afterStep, KIND_PAWN, Sq("d3")), Sq("e4"));
    const TChessboard* captured = MakeMoveFromText(*afterStep, "Pd3");
    ASSERT_NE(captured, nullptr);
    // The captured pawn has gone from d4, which is not the square the capturing pawn lands on.
    EXPECT_TRUE(SameSquares(*captured, "Ke1 Qh3 ka8 pd3"));

    // A position whose last move was something else, with the pawn's start square empty: the double
    // step could have been played, so the capture is accepted and the last move says so.
    TestPosition q("Ke1 Pd4 ka8 pe4", {.derive = Derive::SetUp, .halfMoves = 21});
    TChessboard* afterKing = PlayLine(q.Node(), {"e1f1"});
    ASSERT_NE(afterKing, nullptr);
    EXPECT_EQ(FindPosFrom(*afterKing, KIND_PAWN, Sq("d3")), Sq("e4"));
    // FindPosFrom writes into the node it is given: e1-f1 is replaced by d2-d4, the double step
    // that en passant must follow. A caller that still needs the real last move has to save it
    // first.
    EXPECT_EQ(afterKing->lastMove.from, Sq("d2"));
    EXPECT_EQ(afterKing->lastMove.to, Sq("d4"));

    // The pawn cannot have come from d2, which is occupied: no capture, and the last move stays.
    TestPosition r("Ke1 Pd4 Bd2 ka8 pe4", {.derive = Derive::SetUp, .halfMoves = 21});
    TChessboard* afterBishop = PlayLine(r.Node(), {"e1f1"});
    ASSERT_NE(afterBishop, nullptr);
    EXPECT_EQ(FindPosFromError(*afterBishop, KIND_PAWN, "d3"), "Error in FindPosFrom()");
    EXPECT_EQ(afterBishop->lastMove.from, Sq("e1"));
    // The same position by way of a text: what FindPosFrom reports by a throw comes back here as
    // null.
    EXPECT_EQ(MakeMoveFromText(*afterBishop, "Pd3"), nullptr);

    // A position without a line: nothing can have been played.
    TestPosition s("Ke1 Pd4 ka8 pe4", kLineBlackToMove);
    EXPECT_EQ(FindPosFromError(s.Node(), KIND_PAWN, "d3"), "Error in FindPosFrom()");
}

TEST(IsPlausibleVariantMove, AStoredMoveAgainstTheBoard)
{
    struct Case {
        const char* name;
        const char* pieces;
        PositionOptions options;
        TMove move;
        const char* text;
        bool plausible;
    };
    // The letter in the text names the kind of move and the stored squares say where it goes. A
    // queen passes for a bishop if the diagonal is open, a rook does not. Squares count from a1 =
    // 0, so 2 is c1 and 64 is one past h8. The rook on e2, pinned by the one on e7, may go along
    // the file to e5 but not aside to d2.
    const Case cases[] = {
        {"BishopMoveByTheQueen", "Ke1 Qc1 ka8", kLineWhiteToMove, MoveFromText("c1f4"), "Bc1-f4", true},
        {"BishopMoveByTheQueenBlocked", "Ke1 Qc1 Pd2 ka8", kLineWhiteToMove, MoveFromText("c1f4"), "Bc1-f4", false},
        {"BishopMoveByARook", "Ke1 Rc1 ka8", kLineWhiteToMove, MoveFromText("c1f4"), "Bc1-f4", false},
        {"EmptyText", "Ke1 Pe2 ka8", kLineWhiteToMove, MoveFromText("e2e4"), "", false},
        {"OneCharacterTextIsAPawn", "Ke1 Qc1 ka8", kLineWhiteToMove, MoveFromText("c1f4"), "Q", false},
        {"SquareOffTheBoard", "Ke1 Qc1 ka8", kLineWhiteToMove, MakeMove(2, 64), "Bc1-f4", false},
        {"UnknownLetter", "Ke1 Qc1 ka8", kLineWhiteToMove, MoveFromText("c1f4"), "Zc1-f4", false},
        {"Knight", "Ke1 Ng1 ka8", kLineWhiteToMove, MoveFromText("g1f3"), "Ng1-f3", true},
        {"PawnStep", "Ke1 Pe2 ka8", kLineWhiteToMove, MoveFromText("e2e4"), "e2-e4", true},
        {"PawnStepBlocked", "Ke1 Pe2 Ne3 ka8", kLineWhiteToMove, MoveFromText("e2e4"), "e2-e4", false},
        {"Castling", "Ke1 Rh1 ka8", kLineWhiteToMove, MoveFromText("e1g1"), "0-0", true},
        {"OntoAnOwnMan", "Ke1 Rh1 Ph2 ka8", kLineWhiteToMove, MoveFromText("h1h2"), "Rh1-h2", false},
        {"TheOtherSidesMan", "Ke1 Rh1 ka8 ra1", kLineWhiteToMove, MoveFromText("a1a5"), "Ra1-a5", false},
        {"PinnedOffItsLine", "Ke1 Re2 ke8 re7", kLineWhiteToMove, MoveFromText("e2d2"), "Re2-d2", false},
        {"PinnedAlongItsLine", "Ke1 Re2 ke8 re7", kLineWhiteToMove, MoveFromText("e2e5"), "Re2-e5", true},
        {"TheKingIsNotPinned", "Ke1 ke8 re7", kLineWhiteToMove, MoveFromText("e1d1"), "Ke1-d1", true},
        {"BlackToMove", "Ke1 ke8 re7", kLineBlackToMove, MoveFromText("e7a7"), "Re7-a7", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, c.options);
        EXPECT_EQ(IsPlausibleVariantMove(p.Node(), TVariantMove{c.move, c.text, ""}), c.plausible);
    }
}
