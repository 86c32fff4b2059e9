#pragma once
// Position tests the late reply stages and the kept-reply probes ask, whose bodies are not built
// yet. Each answers so that the term asking it does not apply.

#include <cstdint>

#include "board/chessboard.h"

// White to move and in check: the black pawn on `pawn` (kNoSquare allowed) cannot be stopped.
bool CanBlackPawnPromoteUnhindered(TChessboard& node, Square pawn);
// Along the rank or file of `square` the first piece met is an undefended white bishop or knight.
bool RookLineHitsUndefendedWhiteMinor(const TChessboard& node, Square square);
// The white line pieces the last move uncovered, into two parallel lists; answers their number.
uint8_t ListWhiteSlidersOpenedByLastMove(const TChessboard& node, uint8_t* squares, uint8_t* work);
// One of the first `count` squares (below 64) holds a piece worth less than `limit`.
bool ListHoldsPieceCheaperThan(const TChessboard& node, uint8_t count, const uint8_t* squares, int limit);
// The material the last move puts at stake, in ranks.
int8_t EstimateMaterialSwing(TChessboard& node, uint8_t count, const uint8_t* squares, const uint8_t* flags,
    uint8_t extraOfficers);
// The black king escapes from (file, rank) within `steps` king steps.
bool CanBlackKingEscapeInSteps(TChessboard& node, int steps, int file, int rank);
// White to move has a move after which a mate in one follows.
bool HasMoveThreateningMateInOne(TChessboard& node, uint8_t flag);
// The short-mate probe after a black reply: 0, or the code of the mate found.
uint8_t TryShortMateProbe(TChessboard& node);
