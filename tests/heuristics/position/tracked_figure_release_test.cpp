/*
 * Asks whether a black figure that was shut in gains room. The first test tracks figures on the
 * root, plays one black move and questions the resulting node, so the tracking must be set before
 * the move. The second skips moves and tracking: it gives a bare board, the recorded square, the
 * square the figure stops on and the step between them.
 */
#include "heuristics/position/tracked_figure_release.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>

#include "support/notation.h"
#include "support/play_move.h"
#include "support/test_position.h"
#include "support/tracked_figures.h"
#include "threads/thread_analysis_data.h"

TEST(CanTrackedFigureGetLoose, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;  // Black to move; entry 0 is tested, entry 1 moves
        std::initializer_list<const char*> tracked;
        const char* move;
        uint8_t trackingFlag;
        bool expected;
    };
    // The three flagged rook rows differ only around b8, the square the knight leaves. With b7 and
    // c8 both held the rook could reach b8 and no more, which is not enough under the flag;
    // freeing either b7 or c8 turns the answer to true. In the pinned row the bishop stands
    // between a3 and its king on f8, so the opened d4 is of no use to it.
    const Case cases[] = {
        {"RookBesideAMovedKnight", "Kh1 kh8 ra8 nb8 pa7", {"a8", "b8"}, "b8c6", 0, true},
        {"RookWithTheTrackingFlagStaysNearItsSquare", "Kh1 kh8 ra8 nb8 pa7 pb7 bc8", {"a8", "b8"}, "b8c6", 1, false},
        {"RookWithTheTrackingFlagTurnsOffBesideItsSquare", "Kh1 kh8 ra8 nb8 pa7 bc8", {"a8", "b8"}, "b8c6", 1, true},
        {"RookWithTheTrackingFlagGoesFurther", "Kh1 kh8 ra8 nb8 pa7", {"a8", "b8"}, "b8c6", 1, true},
        {"BishopPinnedOffTheOpenedLine", "Kh1 Ba3 kf8 bc5 nd4 pb6", {"c5", "d4"}, "d4e2", 0, false},
        {"BishopUnpinned", "Kh1 kf8 bc5 nd4 pb6", {"c5", "d4"}, "d4e2", 0, true},
        {"KnightBesideAVacatedJumpSquare", "Kh1 kh8 nb8 bc6 pa6 pd7", {"b8", "c6"}, "c6d5", 0, true},
        {"KnightWhenTheSquareIsNoJump", "Kh1 kh8 nb8 bc7 pa6 pc6 pd7", {"b8", "c7"}, "c7d8", 0, false},
        {"EmptyEntry", "Kh1 kh8 ra8 nb8 pa7", {}, "b8c6", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 8});
        TrackFigures(p, c.tracked, c.trackingFlag);
        TChessboard* node = PlayMove(*p.root, c.move, MoveMakers::Replay);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(CanTrackedFigureGetLoose(*node, 0, 1), c.expected);
    }
}

TEST(HasTrackedFigureOpenStep, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* recorded;
        const char* stop;
        PieceCode piece;
        int fileStep;
        int rankStep;
        bool expected;
    };
    // A bishop that came from a8 to b7 can turn to a6 or c8, and one free turn is enough. The
    // hemmed-in queen on b7 has a7 and c7 empty, but these touch its recorded b8 and do not count.
    // Taking the pawn off d5 gives true although c6 is still held.
    const Case cases[] = {
        {"BishopTurnsLeft", "Kh1 kh8", "a8", "b7", BLACK_BISHOP, 1, -1, true},
        {"BishopBothTurnsHeld", "Kh1 kh8 pa6 pc8", "a8", "b7", BLACK_BISHOP, 1, -1, false},
        {"BishopOneTurnHeld", "Kh1 kh8 pa6", "a8", "b7", BLACK_BISHOP, 1, -1, true},
        {"RookOnAFileLeftOpen", "Kh1 kh8", "d8", "d7", BLACK_ROOK, 0, -1, true},
        {"RookOnTheHFileRightIsOffTheBoard", "Kh1 kh8 pg7", "h8", "h7", BLACK_ROOK, 0, -1, false},
        {"RookOnARankBothHeld", "Kh1 kh8 pb7 pb5", "a6", "b6", BLACK_ROOK, 1, 0, false},
        {"QueenHemmedIn", "Kh1 kh8 pa6 pb6 pc6 pb5 pd5", "b8", "b7", BLACK_QUEEN, 0, -1, false},
        {"QueenPastABlackPiece", "Kh1 kh8 pa6 pb6 pc6 pb5", "b8", "b7", BLACK_QUEEN, 0, -1, true},
        {"QueenWithASquareFarFromItsRecord", "Kh1 kh8", "b8", "b7", BLACK_QUEEN, 0, -1, true},
        {"KnightNever", "Kh1 kh8", "b8", "b7", BLACK_KNIGHT, 0, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TChessboard board = BoardOf(c.pieces);
        EXPECT_EQ(HasTrackedFigureOpenStep(board, Sq(c.recorded), Sq(c.stop), c.piece, c.fileStep, c.rankStep),
            c.expected);
    }
}
