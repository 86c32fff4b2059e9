#pragma once
// The facts the final ordering pass computes once per node before it scores any move: runaway
// and running pawns, the lone black minor piece, the black pawn lists and whether White has a
// safe promotion. The per-move terms compare against them; they stay fixed for the pass.

#include <cstdint>

#include "board/chessboard.h"
#include "board/moves.h"

struct TFinalPassFacts {
    uint8_t m_ucKingWalkMode = 255;  // 255: undecided, then the locked-position test
    // Lone-queen positions only.
    uint8_t m_ucRunawayFront = kNoSquare;  // the square in front of the runaway black pawn
    bool m_bRunawayUndefended = false;
    uint8_t m_ucLoneMinor = kNoSquare;  // the first black knight, else the first black bishop
    bool m_bLoneMinorUndefended = false;

    bool m_bBlackKingCornered = false;
    uint8_t m_ucBlackKingBand = 0;
    uint8_t m_ucFreestWhitePawn = kNoSquare;
    bool m_bTwoKnights = false;
    // Promoting black pawns with their codes (codes only with fewer than three white officers),
    // and the pawns stopped only narrowly.
    TSquareList m_lstPromoting;
    uint8_t m_aPromotingCodes[TSquareList::kCapacity] = {};
    TSquareList m_lstStopped;

    uint8_t m_ucRunningPawn = kNoSquare;
    uint8_t m_ucRunningFile = kNoCoordinate;
    uint8_t m_ucRunningRank = kNoCoordinate;
    bool m_bPawnOutrunsKing = false;
    bool m_bNoOfficerReachesFile = false;
    bool m_bRunningPawnHeld = false;
    bool m_bRunningPawnAttacked = false;

    bool m_bSafePromotion = false;
    bool m_bWinningPawn = false;
};

// Fills the king, pawn and promotion facts of the node. `loneQueenClass` is the route test's class
// of lone-queen positions (0: none); the king-walk mode is decided only when still 255. The node is
// as it was afterwards: pieces lifted for a test go back, moves are played on child slots.
void SetUpKingPawnPromotionFacts(TChessboard& node, uint8_t loneQueenClass, TFinalPassFacts& facts);
