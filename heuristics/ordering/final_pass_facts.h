#pragma once
// The facts the final ordering pass computes once per node before it scores any move: runaway
// and running pawns, the lone black minor piece, the black pawn lists and whether White has a
// safe promotion. The per-move terms compare against them; they stay fixed for the pass.

#include <array>
#include <cstdint>

#include "board/chessboard.h"
#include "board/moves.h"
#include "heuristics/ordering/black_pawn_census.h"

constexpr std::array<uint8_t, 64> FilledSquareMap(uint8_t value)
{
    std::array<uint8_t, 64> map{};
    map.fill(value);
    return map;
}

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

    // Pawn endings: the loose pawns of either side and their distance keys.
    bool m_bPawnEnding = false;
    bool m_bPawnEndingPromotion = false;
    TSquareList64 m_lstLooseBlackPawns;
    TSquareList64 m_lstLooseWhitePawns;
    uint8_t m_ucLooseBlackKey = 0;
    uint8_t m_ucLooseBlackKingKey = 0;
    uint8_t m_ucLooseWhiteKey = 0;

    // The freest white pawn.
    uint8_t m_ucFreestRank = kNoCoordinate;
    uint8_t m_ucFreestFile = kNoCoordinate;
    bool m_bOtherPawnMove = false;
    bool m_bPromotionSquareReachable = false;  // seventh rank only: Black reaches the square ahead
    bool m_bPromotionSquareCovered = false;
    bool m_bFreestAttackedByWhite = false;
    bool m_bFreestAttackedByBlack = false;
    bool m_bFreestBlocked = false;

    bool m_bBlackKingCrowdSmall = false;
    bool m_bLoneRookCase = false;
    uint8_t m_aRookCaseFiles[2] = {0, 0};

    // Black pawns White must stop; the map holds the catch answer of the lone officer per square.
    TSquareList m_lstBlackPawnUnion;
    TSquareList m_lstPawnStop;
    bool m_bRookVersusPawns = false;  // set by the route test; only raised here
    uint8_t m_aPawnStopMap[64] = {};
    bool m_bBlackPawnsHold = false;
    uint8_t m_ucRookStopSquare = 0;

    // Black's lone officer; the other fields are read only while the case holds.
    bool m_bLoneOfficerCase = false;
    uint8_t m_ucLoneOfficer = kNoSquare;
    uint8_t m_ucLoneOfficerFile = kNoCoordinate;
    uint8_t m_ucLoneOfficerRank = kNoCoordinate;
    uint8_t m_ucLoneOfficerDistance = 0;
    bool m_bLoneOfficerDefended = false;
    bool m_bLoneOfficerAttacked = false;
    PieceCode m_ucLoneOfficerCode = 0;

    // King-walk mode: the undefended black pawns, those behind a guarded chain, and per target the
    // white king's route square (walk map) and the route around a black blocker (detour map);
    // kNoSquare where there is none.
    TSquareList m_lstWalkTargetsA;
    TSquareList m_lstWalkTargetsB;
    TSquareList m_lstReachableTargets;
    std::array<uint8_t, 64> m_aWalkMap = FilledSquareMap(kNoSquare);
    std::array<uint8_t, 64> m_aDetourMap = FilledSquareMap(kNoSquare);

    // SH_CAPTUREKNIGHT: the first black knight, and the square from which a white rook attacks it
    // from behind, seen from the black king.
    uint8_t m_ucKnightSquare = kNoSquare;
    uint8_t m_ucKnightFile = kNoCoordinate;
    uint8_t m_ucKnightRank = kNoCoordinate;
    bool m_bKnightDefended = false;
    uint8_t m_ucRookTarget = kNoSquare;
    // The root probe's mate and the first move of its line (none when it could not be told).
    bool m_bMateLineFound = false;
    TMove m_MateLineMove = {};

    // Threats, winning moves and trapped figures, before any White move is made.
    PieceCode m_ucCheckerCode = 0;  // 0: White is not in check
    uint8_t m_ucCheckerFile = 0;
    uint8_t m_ucCheckerRank = 0;
    std::array<uint8_t, 64> m_aDiagonalMobility = FilledSquareMap(255);  // 255: not computed yet
    uint8_t m_ucAttackedQueenOrRook = kNoSquare;
    uint8_t m_ucAttackedValue = 0;
    bool m_bRestartDone = false;
    uint8_t m_ucWhiteKingCrowd = 0;
    uint8_t m_ucKingDistance = 0;
    uint8_t m_ucKingPathLength = 0;
    int8_t m_cKingApproachSteps = -1;
    uint8_t m_ucCensusAttackers = 0;  // with the census: only when the flight class is not 0
    TBlackPawnCensus m_census;
    uint8_t m_aKnightStopMap[64] = {};
    uint8_t m_ucLongWinCount = 0;
    TMove m_aLongWinMoves[kMaxMoves];
    uint8_t m_ucWinningCaptureCount = 0;
    TMove m_aWinningCaptures[kMaxMoves];
    uint8_t m_ucBareKingCaptureCount = 0;
    TMove m_aBareKingCaptures[kMaxMoves];
    uint8_t m_ucAfterPromotionLevel = 3;
    uint8_t m_ucPromotionStopSquare = kNoSquare;
    TSquareList m_lstFacingBlackPawns;
    uint8_t m_ucTrappedBefore = 0;
    uint8_t m_ucKeptRunningPawn = kNoSquare;
};

// Fills the king, pawn and promotion facts of the node. `loneQueenClass` is the route test's class
// of lone-queen positions (0: none); the king-walk mode is decided only when still 255. The node is
// as it was afterwards: pieces lifted for a test go back, moves are played on child slots.
void SetUpKingPawnPromotionFacts(TChessboard& node, uint8_t loneQueenClass, TFinalPassFacts& facts);

// Fills the pawn-ending, officer and king-walk facts; the king, pawn and promotion facts must be
// set. `flightClass` is the route test's flight class (0: none). Answers true when the
// capture-knight facts come next (SH_CAPTUREKNIGHT), false when the threat facts do. White must
// be to move.
bool SetUpEndingAndKingWalkFacts(TChessboard& node, uint8_t flightClass, TFinalPassFacts& facts);

// Fills the threat, winning-move and trapped-figure facts, after the other two set-ups. The deep
// race search runs only with 15 or more half-moves left.
void SetUpThreatFacts(TChessboard& node, uint8_t flightClass, TFinalPassFacts& facts);
