/*
 * Compares the generators of checking moves with hand-made positions by exact move text and order,
 * so a changed generation order fails as well as a lost move. Many tests go through one helper
 * that asks for the moves of a single square, while the rest call the whole-board, king-discovery
 * or pawn-discovery generators directly. The generators write into a buffer owned by the caller
 * and return the number of entries, which is then used to turn them into text.
 */
#include "board/checks.h"

#include <gtest/gtest.h>

#include "support/test_position.h"

namespace {

using V = std::vector<std::string>;

V FromSquare(const TChessboard& b, const char* square, bool white)
{
    TMove moves[kMaxMoves];
    // Only the first n entries of the buffer are written, so the count must travel with the array
    // into MoveTexts.
    const uint8_t n = white ? GenerateWhiteCheckingMovesFrom(b, Sq(square), moves)
                            : GenerateBlackCheckingMovesFrom(b, Sq(square), moves);
    return MoveTexts(moves, n);
}

}  // namespace

TEST(GenerateWhiteCheckingMoves, PawnChecks)
{
    struct Case {
        const char* name;
        std::initializer_list<std::string_view> pieces;
        const char* pawn;
        V moves;
    };
    // The number after the equals sign is the promoted kind: 12 queen, 8 rook, 4 bishop, 16
    // knight. On f8 a queen or rook hits h8 along the rank, a queen or bishop hits h6 through g7,
    // and only a knight hits g6.
    const Case cases[] = {
        {"PushNextFile", {"Ka1", "kd7", "Pe5"}, "e5", {"e5e6"}},
        {"CapturesOnKingsFile", {"Ka1", "ke7", "Pe5", "nd6", "bf6"}, "e5", {"e5d6", "e5f6"}},
        {"CaptureTwoFilesAway", {"Ka1", "kg7", "Pe5", "nf6"}, "e5", {"e5f6"}},
        {"PushBelowKing", {"Ka1", "kd4", "Pe2"}, "e2", {"e2e3"}},
        {"DoubleStep", {"Ka1", "kd5", "Pe2"}, "e2", {"e2e4"}},
        {"PromotionAlongTheRank", {"Ka1", "kh8", "Pf7"}, "f7", {"f7f8=12", "f7f8=8"}},
        {"PromotionAlongTheDiagonal", {"Ka1", "kh6", "Pf7"}, "f7", {"f7f8=12", "f7f8=4"}},
        {"KnightPromotionOnly", {"Ka1", "kg6", "Pf7"}, "f7", {"f7f8=16"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition line(c.pieces, {.derive = Derive::None});
        EXPECT_EQ(FromSquare(*line.root, c.pawn, true), c.moves);
    }
}

TEST(GenerateWhiteCheckingMoves, EnPassantDiscoveryIsListedOnce)
{
    // Taking en passant empties both e5 and d5, which opens the fifth rank to a5. The second
    // set-up puts a queen behind the rook on that rank, and the capture must still appear once.
    for (auto pieces : {std::initializer_list<std::string_view>{"Kh1", "ka5", "Pe5", "Rh5", "pd7"},
             std::initializer_list<std::string_view>{"Kh1", "ka5", "Pe5", "Rg5", "Qh5", "pd7"}}) {
        TestPosition line(pieces, {.derive = Derive::None});
        TChessboard& b = line.PlayByHand("d7", "d5");
        EXPECT_EQ(FromSquare(b, "e5", true), (V{"e5d6"}));
    }
}

TEST(GenerateWhiteCheckingMoves, RookCandidatesAndKnightDiscoveries)
{
    TestPosition rook({"Kh1", "ke8", "Ra1"}, {.derive = Derive::None});
    EXPECT_EQ(FromSquare(*rook.root, "a1", true), (V{"a1a8", "a1e1"}));
    // The pawn on c8 cuts the rank between a8 and e8 and the one on e3 cuts the file above e1, so
    // both candidate squares are lost.
    TestPosition blocked({"Kh1", "ke8", "Ra1", "pc8", "pe3"}, {.derive = Derive::None});
    EXPECT_TRUE(FromSquare(*blocked.root, "a1", true).empty());

    TestPosition knight({"Kh1", "kd8", "Rd1", "Nd4"}, {.derive = Derive::None});
    // Each knight move opens the d-file. The moves to e6 and c6 also attack d8 directly, yet they
    // are listed once and come first.
    EXPECT_EQ(FromSquare(*knight.root, "d4", true),
        (V{"d4e6", "d4c6", "d4c2", "d4b3", "d4b5", "d4e2", "d4f3", "d4f5"}));
}

TEST(GenerateBlackCheckingMoves, MirrorListsDoubleChecksTwice)
{
    TestPosition line({"Kd1", "kh8", "rd8", "nd5"}, {.derive = Derive::None, .halfMoves = 8});
    // Two direct checks, e3 and c3, are followed by all eight discoveries, which repeat those two:
    // 2 + 8 = 10 entries. Callers on the black side must accept duplicates.
    EXPECT_EQ(FromSquare(*line.root, "d5", false),
        (V{"d5e3", "d5c3", "d5c3", "d5c7", "d5b4", "d5b6", "d5e3", "d5e7", "d5f4", "d5f6"}));
}

TEST(GenerateBlackCheckingMoves, CastlingWithCheck)
{
    // Castling puts the rook on f8, where it checks the king on f3 down the open file.
    TestPosition line({"Kf3", "ke8", "rh8"}, {.derive = Derive::None, .halfMoves = 8});
    EXPECT_EQ(FromSquare(*line.root, "e8", false), (V{"e8g8"}));
    // The bishop on h6 attacks f8, the square the king has to cross, so castling drops out.
    TestPosition guarded({"Kf3", "ke8", "rh8", "Bh6"}, {.derive = Derive::None, .halfMoves = 8});
    EXPECT_TRUE(FromSquare(*guarded.root, "e8", false).empty());
}

TEST(GenerateWhiteCheckingMoves, BishopDirectChecks)
{
    TestPosition bishop({"Kh1", "kd8", "Bc1"}, {.derive = Derive::None});
    EXPECT_EQ(FromSquare(*bishop.root, "c1", true), (V{"c1g5"}));
    // f1 and d8 have opposite colours, so this bishop can never attack the king.
    TestPosition otherColour({"Kh1", "kd8", "Bf1"}, {.derive = Derive::None});
    EXPECT_TRUE(FromSquare(*otherColour.root, "f1", true).empty());
    TestPosition capture({"Kh1", "ke8", "Ba4", "nc6"}, {.derive = Derive::None});
    EXPECT_EQ(FromSquare(*capture.root, "a4", true), (V{"a4c6"}));
    TestPosition ownPiece({"Kh1", "ke8", "Ba4", "Nc6"}, {.derive = Derive::None});
    EXPECT_TRUE(FromSquare(*ownPiece.root, "a4", true).empty());
}

TEST(GenerateWhiteCheckingMoves, AllPiecesInSquareOrder)
{
    TestPosition line({"Ka1", "kd8", "Rh1", "Nd4"}, {.derive = Derive::None});
    TMove moves[kMaxMoves];
    const V all = MoveTexts(moves, GenerateWhiteCheckingMoves(*line.root, moves));
    // The rook comes before the knight because h1 is square 7 and d4 is square 27.
    EXPECT_EQ(all, (V{"h1h8", "d4e6", "d4c6"}));
}

TEST(GenerateWhiteKingDiscoveryMoves, StepsThatLeaveTheLine)
{
    TestPosition file({"Kd4", "kd8", "Rd1"}, {.derive = Derive::None});
    TMove moves[16];
    // File and rank are passed from zero, so 3, 3 is d4. Steps to d3 and d5 stay on the d-file and
    // keep the rook shut off.
    EXPECT_EQ(MoveTexts(moves, GenerateWhiteKingDiscoveryMoves(*file.root, 3, 3, moves)),
        (V{"d4c3", "d4e3", "d4c5", "d4e5", "d4c4", "d4e4"}));

    TestPosition diagonal({"Kc3", "kf6", "Ba1"}, {.derive = Derive::None});
    EXPECT_EQ(MoveTexts(moves, GenerateWhiteKingDiscoveryMoves(*diagonal.root, 2, 2, moves)),
        (V{"c3c2", "c3d2", "c3c4", "c3b4", "c3b3", "c3d3"}));

    // Here the line is the first rank. Steps to d1 and f1 stay on it, while castling counts
    // because the rook lands on f1 with a clear path to b1.
    TestPosition castle({"Ke1", "kb1", "Rh1"}, {.derive = Derive::None});
    EXPECT_EQ(MoveTexts(moves, GenerateWhiteKingDiscoveryMoves(*castle.root, 4, 0, moves)),
        (V{"e1e2", "e1d2", "e1f2", "e1g1"}));
}

TEST(GenerateWhitePawnDiscoveryMoves, LeavesTheLineOnly)
{
    // Capturing on f5 would keep the pawn on the b1-h7 diagonal, so only the push and the capture
    // on d5 open it.
    TestPosition diagonal({"Ka1", "kh7", "Bb1", "Pe4", "nd5", "nf5"}, {.derive = Derive::None});
    TMove moves[16];
    EXPECT_EQ(MoveTexts(moves, GenerateWhitePawnDiscoveryMoves(*diagonal.root, 4, 3, moves)), (V{"e4e5", "e4d5"}));

    // On a file the roles change: the pushes stay on the line and the two captures leave it.
    TestPosition file({"Ka1", "ke8", "Re1", "Pe2", "nd3", "nf3"}, {.derive = Derive::None});
    EXPECT_EQ(MoveTexts(moves, GenerateWhitePawnDiscoveryMoves(*file.root, 4, 1, moves)), (V{"e2d3", "e2f3"}));
}

TEST(GenerateWhiteCheckingMoves, StaysWithinTheListForCrowdedBoards)
{
    // A .cp file may hold more than 16 men a side; the list must still not overrun.
    TChessboard b = BoardOf("ke5 Ka1", {.derive = Derive::None, .keepOfficers = false});
    // This leaves 36 queens: 49 squares lie off the king's file and rank, and 13 of those are on
    // its diagonals.
    for (int s = 0; s < 64; ++s) {
        const int df = std::abs(FileOf(s) - 4), dr = std::abs(RankOf(s) - 4);
        // Queens off every line of the king, so the position is no check yet.
        if (!b.squares[s] && df != 0 && dr != 0 && df != dr)
            PutPiece(b, static_cast<Square>(s), WHITE_QUEEN);
    }
    ASSERT_GT(b.whiteQueenCount, 16);
    TMove moves[kMaxMoves];
    const uint8_t n = GenerateWhiteCheckingMoves(b, moves);
    // The lower bound makes sure that the position really loads the list before the upper bound is
    // tested.
    EXPECT_GT(n, 100);
    EXPECT_LE(n, kMaxMoves);
}
