#pragma once
// The once-per-call analyses of the reply-list builder, made before its first pass: the black
// pawn White cannot stop from promoting, how safe Black's only officer is, and the black pawns
// that may promote. The node is left as found; the trial pushes of a second-rank pawn are made
// in the thread's child slot.

#include <cstdint>

#include "board/chessboard.h"
#include "board/moves.h"

struct TReplySetup {
    Square promotingPawn = kNoSquare;
    Square soleOfficer = kNoSquare;
    uint8_t soleOfficerClass = 0;  // 0 safe or none, 1 guarded by the black king only, 2 loose
    bool fewWhite = false;
    TSquareList listA;  // promoting pawns
    TSquareList listB;  // pawns White stops only narrowly
    uint8_t codes[TSquareList::kCapacity] = {};
    bool codesValid = false;  // the codes of list A were filled
    bool pawnListFlag = false;
};

// In the builder's minimal mode no pawn is looked at; in its reduced mode the sole officer class
// is 0. `whiteOfficers` and `blackOfficers` are the node's officer counts.
void AnalyseReplySetup(TChessboard& node, bool minimal, bool reduced, int whiteOfficers, int blackOfficers,
    TReplySetup& out);

// The black pawn (Black to move) that promotes in a way White cannot stop, or kNoSquare.
Square FindPromotingBlackPawn(TChessboard& node);
// 0, 1 or 2 for the black officer on `square`, Black's only one.
uint8_t ClassifySoleBlackOfficer(const TChessboard& node, Square square);
