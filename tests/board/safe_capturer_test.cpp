/*
 * Puts a table of small positions to the search for a white piece that can take on a square
 * without being retaken. The rows share one path: build the board, ask, compare the answer with
 * the named capturer, then look at the target again.
 */
#include "board/safe_capturer.h"

#include <gtest/gtest.h>

#include "support/notation.h"
#include "support/test_position.h"

TEST(FindSafeWhiteCapturer, NeedsACaptureThatIsNotRetaken)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* square;
        const char* capturer;  // null: none
    } cases[] = {
        {"LooseKnight", "Kh1 Rd1 ka8 nd5", "d5", "d1"},
        {"GuardedByAPawn", "Kh1 Rd1 ka8 nd5 pe6", "d5", nullptr},
        {"BlackKingNextToIt", "Kh1 Rd1 kc6 nd5", "d5", nullptr},
        // The rook behind the capturer retakes only once the capturer has left: lifted.
        {"XRayRetake", "Kh1 Rd1 ka8 nd5 rd8", "d5", nullptr},
        {"KingTakesUnguarded", "Ke4 ka8 nd5", "d5", "e4"},
        {"KingMayNotTakeGuarded", "Ke4 ka8 nd5 rd8", "d5", nullptr},
        {"NoWhitePieceReaches", "Kh1 ka8 nd5", "d5", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TChessboard b = BoardOf(c.pieces);
        Square out = kNoSquare;
        const Square target = Sq(c.square);
        EXPECT_EQ(FindSafeWhiteCapturer(b, FileOf(target), RankOf(target), &out), c.capturer != nullptr);
        if (c.capturer) {
            EXPECT_EQ(out, Sq(c.capturer));
        }
        // The literal d5 serves because the rows all put the black knight there; a row with
        // another target needs its own square here.
        EXPECT_EQ(b.squares[Sq("d5")], BLACK_KNIGHT);  // the board is left as it was
    }
}
