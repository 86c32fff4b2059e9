#pragma once
// The scoring stages of the reply-list builder's loop and the records they share. A stage scores
// the reply in hand by lowering or raising its coarse and fine terms (lower is searched first);
// it reads the node (Black to move) and the child (after the reply) and changes neither, except
// where its comment says so. Copies it makes go to the thread's node slots below the child.

#include <cstdint>

#include "board/chessboard.h"
#include "heuristics/replies/reply_setup.h"

// The values of one builder call, fixed before its first pass.
struct TReplyCall {
    TChessboard* node = nullptr;
    bool minimal = false;
    bool reduced = false;
    bool verified = false;  // the forms with the per-reply verdict
    bool secondPass = false;
    int whiteOfficers = 0;
    int blackOfficers = 0;
    uint8_t stepsBefore = 0;  // the black king's steps to the centre in the node
    uint32_t entrySet = 0;    // the node's heuristic set on entry, before a FindForcedMate narrowing
    TReplySetup setup;
    // The black officers White threatens in the node (none with 33 half-moves left or fewer).
    uint8_t threatenedCount = 0;
    const uint8_t* threatenedSquares = nullptr;
    const uint8_t* threatenedFlags = nullptr;
};

// The per-pass values (reset or computed at every pass start).
struct TPassValues {
    bool deferredRepetition = false;
    uint16_t minRepetitionPlies = kMaxHalfMoves;
    uint8_t kingReplies = 0;
    Square cachedFrom = kNoSquare;
    bool hanging = false;  // the piece on the cached from-square stood en prise in the node
    Square freestPawn = kNoSquare;
    bool pawnAttacked = false;   // A0: Black attacks the freest pawn's square
    bool frontAttacked = false;  // F0: and the square in front of it
    int8_t edgeValue = 0;
    uint8_t squareCaches[2][64];
    // One more than the line moves in the node of the rook or queen on a from-square; 0: not
    // yet counted.
    uint8_t lineMoveCache[64] = {};
    int whiteQueensRooksBishops = 0;
    bool whitePromotion = false;
    bool strongBlack = false;
    Square diagonalAnchor = kNoSquare;  // kNoSquare: invalid
    uint8_t blackKingFlights = 0;
    uint8_t materialWinningCount = 0;
    TMove materialWinning[kMaxMoves];
    Square rookPawn = kNoSquare;
    int8_t rookPawnScore = 0;
    bool noSafeCheck = false;
};

// The reply in hand.
struct TReplyInHand {
    int index;
    TMove reply;  // the list entry as the loop met it
    PieceCode mover;
    uint8_t captured;  // kind of the piece on the to-square, 0 for an empty square
    TChessboard* child;
    int16_t coarse;
    int16_t fine;
    bool kingBand;
    bool discoveredCheck;      // a first-pass check by a piece other than the mover
    int8_t trackedValue;       // the blocked-figure term of the reply
    int8_t captureWeight = 0;  // the heavy-adjusted weight of what the reply takes, 0 for none
};

// The weight of a piece kind: king 5, pawn 1, bishop 2, rook 3, queen 4, knight 2.
constexpr int PieceWeight(uint8_t code)
{
    switch (code & KIND_MASK) {
    case KIND_KING: return 5;
    case KIND_PAWN: return 1;
    case KIND_BISHOP: return 2;
    case KIND_ROOK: return 3;
    case KIND_QUEEN: return 4;
    case KIND_KNIGHT: return 2;
    default: return 0;
    }
}
// The weight with a minor piece counted 3 on a board without queens and rooks.
int HeavyAdjustedWeight(const TChessboard& node, uint8_t code);
// The same, only when no promoting black pawn was found either.
int PromotionAdjustedWeight(const TReplyCall& call, uint8_t code);

// The piece on `square` of `board` is en prise: attacked by a cheaper white piece, or attacked
// and undefended (the black king defends it only against a single attacker). Under
// SH_SWEEPINGWHITEROOK in the board's set only white rooks count as attackers.
bool IsBlackPieceHanging(const TChessboard& board, Square square);

// The general stages, which do not depend on the heuristic set.
void ScoreCorneredWhiteKingApproach(const TReplyCall& call, TReplyInHand& r);
void ScorePromotingBlackPawn(const TReplyCall& call, TPassValues& pass, TReplyInHand& r);
void ScoreThreatenedBlackPiece(const TReplyCall& call, TPassValues& pass, TReplyInHand& r);
// The checking-reply terms and the pin term that follows them.
void ScoreChecksAndPins(const TReplyCall& call, const TPassValues& pass, TReplyInHand& r);
void ScoreFreedPromotionSquare(const TReplyCall& call, TReplyInHand& r);

// The blocked-figure term t of a reply that frees a figure with code u (0, 1 or 2), by the
// reply's promotion kind: -2u without promotion or for a queen, -u for a rook, -(u / 2) for a
// bishop or knight.
int BlockedFigureTerm(uint8_t u, uint8_t promotionKind);

// The stages of single heuristics. The blocked-figure stage brings the child's tracked entry of
// the moved figure up to date.
void ScoreBlockedFigures(const TReplyCall& call, TReplyInHand& r);
void ScoreLoseNoFigures(const TReplyCall& call, const TPassValues& pass, TReplyInHand& r);
// Saves and restores the child around the region-table look-up.
void ScoreSeaSnake(const TReplyCall& call, TReplyInHand& r);
void ScoreKingBand(const TReplyCall& call, TReplyInHand& r);
void ScoreSweepingWhiteRook(const TReplyCall& call, TReplyInHand& r);
void ScoreMainDiagonal(const TReplyCall& call, const TPassValues& pass, TReplyInHand& r);

// The capture stage: the weight of what the reply takes (kept in the reply), the threat of the
// taken piece, heavy, minor and pawn captures, the promotion scan for material, the surrounded
// king and the flight squares. Runs for a capturing reply only.
void ScoreCaptures(const TReplyCall& call, const TPassValues& pass, TReplyInHand& r);
// The approach to the own king and the promotion terms up to the check term. True when the
// reply is a promotion whose piece does not hang, that gives check, with 13 or more half-moves
// left in the node and at most two white king flights in the child: the caller may probe it and
// then applies the check term (fine -2).
bool ScoreApproachAndPromotion(const TReplyCall& call, TReplyInHand& r);
// The black king's moves: the counter, rook pawn, band edge, flights, lone white pawn, edge
// delta with the neighbourhood and pawn-race terms, and the SH_SAVEQUEEN/ROOK and
// SH_FINDFORCEDMATE terms. Hands the thread data a list of White's checks while it runs.
void ScoreBlackKingReply(const TReplyCall& call, TPassValues& pass, TReplyInHand& r);
// The king's new and old neighbourhood and the pawn-race terms of a king move; `appliedEdge` is
// the edge delta the king stage added, which a pawn term may take back.
void ScoreKingNeighbourhood(const TReplyCall& call, TReplyInHand& r, int& appliedEdge);
// The list walk over attacker or defender entries: a pinned entry (mark 64) does not count, nor
// does an entry behind a pinned line piece (mark 128) while the chain of marked entries lasts.
int CountUnmarkedReachers(const uint8_t* entries, int count);
// The codes of the listed promoting pawns after the reply, against those of the node.
void ScoreListedPromotingPawns(const TReplyCall& call, TReplyInHand& r);
// The black pawn replies: the guard, the blocked path, the promotion terms with the
// SH_SAVEQUEEN/ROOK sub-test, and the tail every pawn reply reaches.
void ScoreBlackPawnReply(const TReplyCall& call, TReplyInHand& r);
// The piece stages: a reply in front of a listed pawn, then the bishop, knight, rook and queen
// terms. The rook and queen fill the pass's king-surroundings caches.
void ScorePieceReplies(const TReplyCall& call, TPassValues& pass, TReplyInHand& r);
// The coarse change of a quiet queen reply from a square with `sF` moves to one with `sT`.
int QueenMobilityTerm(int sF, int sT);
// The reply's piece attacks the white queen from a safe square, or uncovers a black line piece
// onto it; both only with one white queen in the child and the node's officer squares kept.
void ScoreAttackOnWhiteQueen(const TReplyCall& call, TReplyInHand& r);
void ScoreWhiteQueenUncovered(const TReplyCall& call, TReplyInHand& r);
// White's freest pawn under SF_FEWBLACKNEIGHBOURS, and a safe white promotion the reply takes
// away.
void ScoreFreestWhitePawn(const TReplyCall& call, const TPassValues& pass, TReplyInHand& r);
void ScoreWhitePromotionRetest(const TReplyCall& call, const TPassValues& pass, TReplyInHand& r);
// A piece leaving the line just inside the black king's band.
void ScoreBandNextToBlackKing(const TReplyCall& call, TReplyInHand& r);
// Black's only officer made safe; otherwise, deep in long tasks, the material swing.
void ScoreSoleOfficerAndMaterialSwing(const TReplyCall& call, TReplyInHand& r);
// The swing term counted with the best uncovered white line piece `best` (0: none).
int SwingWithSliders(int swing, int best);
// Outside reduced mode: forced mate, a losable white piece, no safe white check, and the
// material-winning replies of the pass.
void ScoreLateTerms(const TReplyCall& call, const TPassValues& pass, TReplyInHand& r);
