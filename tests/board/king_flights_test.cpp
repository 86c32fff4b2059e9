/*
 * Tests the king flight counters twice: on a table of named positions with expected results, and
 * on random boards against a slow reference that applies the definition square by square. The main
 * distinction is whether the king stands on its square, shielding what lies behind it from line
 * pieces, or is lifted so that they reach through. The functions take a mutable board, so these
 * calls go through Unchanged, which demands that the board comes back identical. The reference
 * works on copies with a square emptied instead of lifting and restoring.
 */
#include "board/king_flights.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "board/attacks.h"
#include "support/random_board.h"
#include "support/test_position.h"

namespace {

// Compares the whole object, so a function that puts the king back on its square but leaves
// another member altered still fails.
bool SameBytes(const TChessboard& a, const TChessboard& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Runs one test on the board and checks that it left the board byte for byte as it was.
template <typename Test>
auto Unchanged(TChessboard& board, Test test)
{
    // The copy must come before the call, because the test receives the caller's board itself.
    // EXPECT is used since ASSERT cannot stand in a function that returns a value; the result is
    // still handed back for its own check.
    const TChessboard before = board;
    const auto result = test(board);
    EXPECT_TRUE(SameBytes(board, before)) << "the board was changed";
    return result;
}

}  // namespace

TEST(KingFlights, Examples)
{
    struct Case {
        const char* name;
        // An initializer_list does not own its elements. The named lists below are declared before
        // the table in the same scope, so they outlive the rows that copy them.
        std::initializer_list<std::string_view> pieces;
        const char* test;
        const char* square;  // for the tests that take one
        int n;               // for the more-than-n tests
        int expected;        // a count, or 0 / 1
    };
    // The rook gives check along the first rank: f1 is a flight only while the king shields it.
    const std::initializer_list<std::string_view> rankCheck = {"ke1", "Ra1", "Kh8"};
    // King b1: the knight covers c1 and b2, so a1, a2 and c2 are free; the bishop takes c2 too.
    const std::initializer_list<std::string_view> corner = {"kb1", "Nd3", "Kh8"};
    // Here a1 and a2 remain, both on the edge. The inner count takes them together as 1, which is
    // not more than 1, while the plain count is 2. Without the bishop, c2 adds an inner flight and
    // the inner count becomes 2.
    const std::initializer_list<std::string_view> cornerNoC2 = {"kb1", "Nd3", "Bd1", "Kh8"};
    // King d4: every centre neighbour is covered except e5, which holds a black pawn.
    const std::initializer_list<std::string_view> centre = {"kd4", "pe5", "Rc1", "Ra3", "Rd8", "Rh4", "Kh1"};
    // Rows sharing a position show how the functions differ. With Ke1, ke3 and ra1 the black king
    // covers d2, e2 and f2 and the rook covers d1; f1 is free while the white king stands and lost
    // once it is lifted. For a king tried on e5, its old square e4 counts as a flight, giving 8; a
    // rook on a4 then covers d4, e4 and f4 through the lifted king, leaving 5.
    const Case cases[] = {
        {"CornerKingThreeNeighbours", {"ka1", "Kh8"}, "CountBlackKingFlights", "", 0, 3},
        {"CornerKingOneCovered", {"ka1", "Kh8", "Rh2"}, "CountBlackKingFlights", "", 0, 1},
        {"CaptureIsAFlight", {"ka1", "Kh8", "Na2"}, "CountBlackKingFlights", "", 0, 3},
        {"DefendedPieceIsNoFlight", {"ka1", "Kh8", "Na2", "Bd5"}, "CountBlackKingFlights", "", 0, 2},
        {"OwnPieceIsNoFlight", {"ka1", "Kh8", "pa2", "nb2"}, "CountBlackKingFlights", "", 0, 1},
        {"KingShieldsSquareBehindIt", rankCheck, "CountBlackKingFlights", "", 0, 4},
        {"LiftedKingShieldsNothing", rankCheck, "CountBlackKingFlightsAt", "e1", 0, 3},
        {"LiftedMoreThanThree", rankCheck, "BlackKingHasMoreFlightsThan", "", 3, 0},
        {"LiftedMoreThanTwo", rankCheck, "BlackKingHasMoreFlightsThan", "", 2, 1},
        {"OwnSquareCountsWhenNeighbour", {"ke4", "Ka1"}, "CountBlackKingFlightsAt", "e5", 0, 8},
        {"OwnSquareCoveredThroughTheKing", {"ke4", "Kh8", "Ra4"}, "CountBlackKingFlightsAt", "e5", 0, 5},
        {"EdgeFlightsCountOnce", corner, "BlackKingHasMoreInnerFlightsThan", "", 1, 1},
        {"OnlyEdgeFlights", cornerNoC2, "BlackKingHasMoreInnerFlightsThan", "", 1, 0},
        {"OnlyEdgeFlightsPlainCount", cornerNoC2, "BlackKingHasMoreFlightsThan", "", 1, 1},
        {"InnerZero", cornerNoC2, "BlackKingHasMoreInnerFlightsThan", "", 0, 1},
        {"CentreFromTheCorner", {"ka8", "Kh1"}, "BlackKingHasCentreFlight", "", 0, 0},
        {"CentreSquareHeldByOwnPawn", centre, "BlackKingHasCentreFlight", "", 0, 1},
        {"CentreAllCovered", {"kd4", "pe5", "Rc1", "Ra3", "Rd8", "Rh4", "Kh1", "Bh8"}, "BlackKingHasCentreFlight", "",
            0, 0},
        {"CentreIgnoresTheRim", {"kb2", "Kh8"}, "BlackKingHasCentreFlight", "", 0, 1},
        {"FlightOfAKingElsewhere", {"kh8", "Kb6", "Re8"}, "BlackKingHasFlight", "b8", 0, 0},
        {"FlightOfAKingElsewhereFree", {"kh8", "Kb6", "Rd1"}, "BlackKingHasFlight", "b8", 0, 1},
        {"FlightOfTheKingLifted", {"kd8", "Ka1", "Rh8", "Rb7"}, "BlackKingHasFlight", "d8", 0, 0},
        {"FlightOfTheKingStanding", {"kd8", "Ka1", "Rh8", "Rb7"}, "CountBlackKingFlights", "", 0, 1},
        {"WhiteKingNextToBlackKing", {"Ke1", "ke3"}, "CountWhiteKingFlights", "", 0, 2},
        {"WhiteKingStandingShields", {"Ke1", "ke3", "ra1"}, "WhiteKingHasFlight", "", 0, 1},
        {"WhiteKingLifted", {"Ke1", "ke3", "ra1"}, "WhiteKingHasFlightExact", "", 0, 0},
        {"WhiteKingLiftedRows", {"Ke1", "ke3", "ra1"}, "WhiteKingHasFlightExactInRows", "", 0, 0},
        {"WhiteKingLiftedFree", {"Ke1", "ke3", "rh2"}, "WhiteKingHasFlightExactInRows", "", 0, 1},
        {"WhiteKingOwnMen", {"Ka1", "Pa2", "Pb2", "Bb1", "kh8"}, "WhiteKingHasFlight", "", 0, 0},
        {"LoneWhiteKing", {"Ke1", "kh8"}, "CountWhiteKingFlights", "", 0, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " / " + c.test);
        TChessboard b = BoardOf(c.pieces);
        // A std::string makes the comparisons below compare text; two const char pointers would
        // compare addresses.
        const std::string test = c.test;
        // Squares are numbered rank times 8 plus file, so d8 is 59 and splits into file 3 and rank
        // 7. An empty name gives 0 and 0, which the tests without a square do not use.
        const int f = c.square[0] ? Sq(c.square) & 7 : 0, r = c.square[0] ? Sq(c.square) >> 3 : 0;
        const uint8_t n = static_cast<uint8_t>(c.n);
        // No row expects -1, so a test name that matches no branch fails instead of passing
        // unnoticed.
        int got = -1;
        if (test == "CountBlackKingFlights")
            got = Unchanged(b, [](TChessboard& x) { return CountBlackKingFlights(x); });
        else if (test == "CountWhiteKingFlights")
            got = Unchanged(b, [](TChessboard& x) { return CountWhiteKingFlights(x); });
        else if (test == "WhiteKingHasFlight")
            got = Unchanged(b, [](TChessboard& x) { return WhiteKingHasFlight(x); });
        else if (test == "WhiteKingHasFlightExact")
            got = Unchanged(b, [](TChessboard& x) { return WhiteKingHasFlightExact(x); });
        else if (test == "WhiteKingHasFlightExactInRows")
            got = Unchanged(b, [](TChessboard& x) { return WhiteKingHasFlightExactInRows(x); });
        else if (test == "BlackKingHasFlight")
            got = Unchanged(b, [&](TChessboard& x) { return BlackKingHasFlight(x, f, r); });
        else if (test == "CountBlackKingFlightsAt")
            got = Unchanged(b, [&](TChessboard& x) { return CountBlackKingFlightsAt(x, f, r); });
        else if (test == "BlackKingHasMoreFlightsThan")
            got = Unchanged(b, [&](TChessboard& x) { return BlackKingHasMoreFlightsThan(x, n); });
        else if (test == "BlackKingHasMoreInnerFlightsThan")
            got = Unchanged(b, [&](TChessboard& x) { return BlackKingHasMoreInnerFlightsThan(x, n); });
        else if (test == "BlackKingHasCentreFlight")
            got = Unchanged(b, [](TChessboard& x) { return BlackKingHasCentreFlight(x); });
        EXPECT_EQ(got, c.expected);
    }
}

namespace {

// A square is attacked when some enemy piece attacks it, pins aside. The enemy king's own square
// counts as attacked: a king never steps next to the other.
bool ReferenceAttacked(const TChessboard& b, bool byWhite, int file, int rank)
{
    const Square target = MakeSquare(file, rank);
    for (int s = 0; s < 64; ++s) {
        const PieceCode c = b.squares[s];
        // A piece is not asked whether it attacks the square it stands on, except a king, whose
        // own square has to count as attacked.
        const bool self = s == target && (c & KIND_MASK) != KIND_KING;
        if (!self && (byWhite ? IsWhitePiece(c) : IsBlackPiece(c)) &&
            DoesPieceAttackSquare(b, target, static_cast<Square>(s)))
            return true;
    }
    return false;
}

// Each flight goes into all and into exactly one of inner or edge, so all is their sum.
struct ReferenceFlights {
    int all = 0;
    int inner = 0;
    int edge = 0;
};

// Flights of a king of the side on (file, rank) on the board as it stands.
ReferenceFlights Flights(const TChessboard& b, bool white, int file, int rank)
{
    ReferenceFlights result;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const int f = file + df, r = rank + dr;
            // Off-board neighbours must be dropped before the square index is formed and read
            // below.
            if ((df == 0 && dr == 0) || !IsOnBoard(f, r))
                continue;
            const PieceCode c = b.squares[MakeSquare(f, r)];
            // Only the king's own men block a square. An enemy man there can be captured, so the
            // square counts unless another enemy piece defends it.
            if ((white ? IsWhitePiece(c) : IsBlackPiece(c)) || ReferenceAttacked(b, !white, f, r))
                continue;
            ++result.all;
            ++(f == 0 || f == 7 || r == 0 || r == 7 ? result.edge : result.inner);
        }
    return result;
}

// Works on its by-value copy and clears just the square; the king's file and rank members keep
// their old values. Callers therefore pass the king's position to Flights separately.
TChessboard Emptied(TChessboard b, Square s)
{
    b.squares[s] = 0;
    return b;
}

}  // namespace

// The rook on a8 checks along the rank: with the king standing f8 is free, with it lifted the
// rook reaches f8 through the king's square. The board comes back as it was.
TEST(LiftedBlackKingFlights, LetsLinePiecesThroughTheKingsSquare)
{
    TChessboard board = BoardOf({"Ke1", "Ra8", "ke8"});
    // Of the five neighbours the rook covers d8, leaving d7, e7, f7 and f8.
    EXPECT_EQ(CountBlackKingFlights(board), 4);
    EXPECT_EQ(LiftedBlackKingFlights(board), 3);
    EXPECT_EQ(board.squares[Sq("e8")], BLACK_KING);
}

TEST(KingFlights, AgreeWithTheDefinitionOnRandomPositions)
{
    // The fixed seed repeats the same engine sequence on each run, so the position number in a
    // failure trace leads back to the same board.
    std::mt19937 rng(7151);
    for (int position = 0; position < 400; ++position) {
        SCOPED_TRACE("position " + std::to_string(position));
        TChessboard b = RandomBoard(rng);
        const int bf = b.blackKingFile, br = b.blackKingRank, wf = b.whiteKingFile, wr = b.whiteKingRank;
        // Both copies are taken once per position and serve as the lifted boards for the
        // comparisons below.
        const TChessboard blackLifted = Emptied(b, b.BlackKingSquare());
        const TChessboard whiteLifted = Emptied(b, b.WhiteKingSquare());

        EXPECT_EQ(Unchanged(b, CountBlackKingFlights), Flights(b, false, bf, br).all);
        EXPECT_EQ(Unchanged(b, CountWhiteKingFlights), Flights(b, true, wf, wr).all);
        EXPECT_EQ(Unchanged(b, WhiteKingHasFlight), Flights(b, true, wf, wr).all > 0);
        // The two exact functions must agree with the lifted board, whereas the three checks above
        // use the board with the kings standing.
        const bool whiteExact = Flights(whiteLifted, true, wf, wr).all > 0;
        EXPECT_EQ(Unchanged(b, WhiteKingHasFlightExact), whiteExact);
        EXPECT_EQ(Unchanged(b, WhiteKingHasFlightExactInRows), whiteExact);

        const ReferenceFlights lifted = Flights(blackLifted, false, bf, br);
        // A king has at most eight flights, so n = 8 must give false, and the lower values pin the
        // count exactly.
        for (int n = 0; n <= 8; ++n) {
            const auto more = [n](TChessboard& x) { return BlackKingHasMoreFlightsThan(x, static_cast<uint8_t>(n)); };
            const auto inner = [n](TChessboard& x) {
                return BlackKingHasMoreInnerFlightsThan(x, static_cast<uint8_t>(n));
            };
            EXPECT_EQ(Unchanged(b, more), lifted.all > n) << n;
            // Edge flights add 1 together, however many there are: three inner and two edge
            // flights make 4, so the answer is true for n = 3 and false for n = 4.
            EXPECT_EQ(Unchanged(b, inner), lifted.inner + (lifted.edge > 0 ? 1 : 0) > n) << n;
        }

        bool centre = false;
        for (int df = -1; df <= 1; ++df)
            for (int dr = -1; dr <= 1; ++dr) {
                const int f = bf + df, r = br + dr;
                // The centre is c3 to f6. Unlike in Flights, a square held by a black man is not
                // excluded, and the range test also keeps off-board squares from being examined.
                if ((df || dr) && f >= 2 && f <= 5 && r >= 2 && r <= 5 && !ReferenceAttacked(blackLifted, true, f, r))
                    centre = true;
            }
        EXPECT_EQ(Unchanged(b, BlackKingHasCentreFlight), centre);

        for (int s = 0; s < 64; ++s) {
            // A black king never stands on a white piece; and the kept white officer squares
            // would still count a white officer lifted from there.
            if (IsWhitePiece(b.squares[s]))
                continue;
            const int f = s & 7, r = s >> 3;
            // Here the tried square is emptied while the real black king stays put, so it still
            // blocks lines and occupies its square.
            EXPECT_EQ(Unchanged(b, [&](TChessboard& x) { return BlackKingHasFlight(x, f, r); }),
                Flights(Emptied(b, static_cast<Square>(s)), false, f, r).all > 0)
                << s;
            // Here the real king is lifted instead and the tried square keeps whatever stands on
            // it. The two references coincide only when the tried square is the king's own.
            EXPECT_EQ(Unchanged(b, [&](TChessboard& x) { return CountBlackKingFlightsAt(x, f, r); }),
                Flights(blackLifted, false, f, r).all)
                << s;
        }
    }
}
