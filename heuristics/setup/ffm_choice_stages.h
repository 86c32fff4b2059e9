#pragma once
// The two stages of the FindForcedMate parameter choice and the tests they use. The first stage
// looks at Black's pawns about to promote, at White's two-rook and queen positions and at the
// black king's surroundings; the second judges positions in which White's bishops, knights or a
// lone rook carry the attack. Both answer small numbers that ChooseFfmParameters shifts into its
// code: higher numbers mean more widening steps of the FfmType.
//
// wm and bm are White's and Black's material (9/5/3/3/1), flights the black king's flights with
// the king lifted; the callers compute them. Each routine reads one node; pieces lifted for a
// count are put back.

#include <cstdint>

#include "board/chessboard.h"

// The first stage's answer that selects FfmType 7 or 8.
constexpr uint16_t kFfmCodeDeepMate = 0x302;

// 0, 1, 2, 3 or kFfmCodeDeepMate.
uint16_t ChooseFfmCodeWithMajorPieces(TChessboard& node, int16_t wm, int16_t bm, uint8_t flights);
// 0 to 4; v and w are White's and Black's values as the caller adjusted them, `rooksIneffective`
// whether White's rooks were judged ineffective.
uint8_t ChooseFfmCodeWithMinorPieces(TChessboard& node, int16_t v, int16_t w, bool rooksIneffective);

// A white pawn on b6 or a later square (squares 41 to 63): the first stage's last step asks for it.
bool HasWhitePawnFromB6(const TChessboard& node);
// White's bishops, rooks and queens, its knights within king distance 5 of the black king, and 1
// for the white king within king distance 4 of it.
uint8_t CountWhiteAttackersNearBlackKing(const TChessboard& node);
// The rook on `square` stands next to the black king, or (off the king's lines) has an empty way
// along its file to the king's rank or along its rank to the king's file.
bool CanRookReachBlackKingLine(const TChessboard& node, Square square);
// The black king in a corner, far from the white king, against few white officers: the first
// black rook that can reach the king's line defends it when the central pawns hold and White
// guards the king's zone with fewer than two men.
bool CanBlackRookDefendCorner(TChessboard& node);
// The black pawns of c6 and d6 (king on the a- to d-files), or of e6 and f6 (king on the e- to
// h-files): at least one of the two stands there.
bool TestBlackCentralPawns(const TChessboard& node);
// The square to which the piece on `square` would move to arrive next to `target` (or on its
// line), by the piece's kind; kNoSquare when there is none.
Square FindApproachSquare(const TChessboard& node, Square square, Square target);
// White's pawns can stop a black piece arriving on `square` on its way to `target`.
bool CanWhitePawnsStopApproach(TChessboard& node, Square square, Square target);
