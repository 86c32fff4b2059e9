#pragma once
// The preliminary keys of White's moves: each move of the list is evaluated once with the
// candidate evaluation and its answer becomes an unsigned key (0 best; 253 and 254 kept but tried
// last; 255 dropped). The working score is a signed 16-bit value that wraps where it is doubled
// or quadrupled, as the terms below say.

#include <cstdint>

#include "board/chessboard.h"
#include "heuristics/ordering/ordering_context.h"

constexpr uint8_t kPreliminaryDropped = 255;
constexpr uint8_t kPreliminaryRepeats = 254;  // a repetition or a stalemate: tried last
constexpr uint8_t kPreliminaryRefused = 253;  // a refusing sort indication: tried late
constexpr uint8_t kPreliminaryHighest = 253;  // the largest key a score gives
constexpr uint8_t kForcingMark = 0x80;        // flags bit of a forcing move

// What one visit sets for the later terms of the same move.
struct TPreliminaryMove {
    PieceCode m_ucMover = 0;
    PieceCode m_ucCaptured = 0;
    uint8_t m_ucMoverValue = 0;
    uint8_t m_ucCaptureClass = 0;
    bool m_bQueenCheck = false;
    bool m_bCountedForcing = false;
    bool m_bSingleReply = false;
    bool m_bEdgeMate = false;
    uint8_t m_ucBlackMoveProbe = 1;
    int16_t m_shTempo = 0;
    uint8_t m_ucBuried = 255;  // IsBlackPieceBuried of the capture step; 255 when it did not run
};

// How a visit ends.
enum class PreliminaryVisit : uint8_t { Next, Restart };

// Capture class (none 0, pawn 1, minor piece 2 or 3 without queens and rooks, rook 3, queen 4,
// king 5); the mover's value is PieceValue.
uint8_t PreliminaryCaptureClass(const TChessboard& node, PieceCode captured);
// The loss class of an en-prise value h.
uint8_t PreliminaryLossClass(uint8_t h);
// The seventh-rank multipliers of the base score.
int16_t ScaleBySeventhRankPawn(int16_t d, bool attacked, bool stopped, int whiteOfficers);
// The key-figure term of a move that leaves the key-figure square.
int16_t KeyFigureTerm(int16_t d, bool keySquareAttacked, uint8_t capturesOfMoved);
// The long-diagonal term of a move that does not go to the target: z empty squares on the line
// after it against c before; a rook landing beside the target's file is ruled apart.
enum class LongDiagonalRook : uint8_t { None, KingSide, OtherSide };
int16_t LongDiagonalTerm(int16_t d, int z, int c, LongDiagonalRook rook);
// The key of a score: a non-negative score above 253 gives 253, any other its low byte.
uint8_t PreliminaryKeyOfScore(int score);

// One visit after the evaluation answered `d` (not kCandidateIllegal): the special keys, the base
// score, the piece and heuristic terms, the late adjustments and the key. `forcingMoves` counts
// the forcing marks. Restart when a corner net was found and the pass starts again.
PreliminaryVisit ScorePreliminaryMove(TChessboard& node, TOrderingContext& ctx, TMove& move, uint16_t d,
    uint8_t& forcingMoves);
