#pragma once
// The move filters and move tests the sea-snake candidate generation is built from: the forcing
// White-move filters (a White move is kept when every Black reply is mated soon) and the pawn,
// capture, released-unit and guard-piece lists of the king march.
//
// Every routine works on the node and its thread's child slots and leaves the node as it was.
// Output lists hold at most kMaxMoves moves: every append is checked against that, and a debug
// assert marks an overflow. The sea-snake lists are read from the thread's analysis data:
//   m_aSeaSnakeLists[kSnakeParalysedOfficers]  black officers every move of which is mated soon
//   m_aSeaSnakeLists[kSnakeWhiteUnits]         white units the pattern keeps in place
//   m_aSeaSnakeLists[kSnakeWatchedPawns]       white pawns by their squares in the root position
//   m_aSeaSnakeLists[kSnakeBlockedPushes]      squares a white pawn push must not go to
//   m_aSeaSnakeLists[kSnakeLevers]             squares excluded as pawn-lever targets
//   m_aSeaSnakeLists[kSnakeReleasedUnits]      squares of white units released in the line
//   m_SeaSnakeSquareList                       black pieces the pattern does not hold

#include <cstdint>

#include "board/chessboard.h"
#include "board/moves.h"

constexpr int kSnakeParalysedOfficers = 0;
constexpr int kSnakeWhiteUnits = 1;
constexpr int kSnakeWatchedPawns = 2;
constexpr int kSnakeBlockedPushes = 3;
constexpr int kSnakeLevers = 4;
constexpr int kSnakeReleasedUnits = 5;
// The first state word's bit: the released-units list belongs to this line.
constexpr uint32_t SF_RELEASEDUNITS = 0x1000;
// The first state word's bit: this node's moves are a forced answer (a return after a capture
// with check, a released unit's move, a search under the parent's region).
constexpr uint32_t SF_FORCEDANSWER = 0x2000;

// ClassifyPawnCapture's answers.
constexpr uint8_t kPawnCaptureRefused = 0;
constexpr uint8_t kPawnCaptureAccepted = 1;
constexpr uint8_t kPawnCaptureLever = 255;

// Forcing filters (White to move). The White moves (check evasions when in check) after which
// every Black reply is mated, or is a shuttle of the piece Black moved last straight back that
// repeats no earlier position of the line, are written to `out`; a White move after which Black
// has no reply is written too. Quickly: a mate in one with one half-move left after the reply,
// else the temporary-register probe on at most three half-moves. Otherwise the adaptive
// quicker-mate search. Answer the number written.
int FindQuicklyMatingWhiteMoves(TChessboard& node, TMove* out);
int FindMatingWhiteMoves(TChessboard& node, TMove* out);
// 1 when Black has a king or officer move that does not allow a mate in one (pawn moves are not
// looked at); with White to move, for the position after a White pass, which is made also in
// check. After a pass out of check any other officer or king with a legal move answers 1.
uint8_t CanBlackOfficerAvoidMateInOne(TChessboard& node);

// Appends (file, rank) to the candidate pawn list unless the pawn is held in place or its file
// and the file beyond the black pawn that just moved lock it.
void AddCandidatePawnSquare(const TChessboard& node, TSquareList& list, int file, int rank);
// A white pawn on (file, rank) taking on (toFile, toRank): refused, accepted, or a lever.
uint8_t ClassifyPawnCapture(TChessboard& node, int file, int rank, int toFile, int toRank);
// The pawn move lets the snake piece on `snake` check the white king from a square the pawn
// guarded (diagonally in front of its square). `seen` (and the thread's check-seen byte) is set
// when any check from a square off S2 and off the region next to the king was found. `region`
// may be null.
bool CanSnakePieceCheckAfterPawnMove(TChessboard& node, int file, int rank, int toFile, int toRank, Square snake,
    uint8_t& seen, const uint8_t* region, Square s2);
// Keys the moves for the pawn-capture stage (illegal 127, not a white pawn capture 0, else by
// recapture and open files) and sorts them by signed key.
void ScorePawnCaptureMoves(TChessboard& node, TMove* moves, int count);
// The single and double steps of the candidate pawns that keep the pattern (four promotions on
// the seventh rank, queen first), written to `out`. A pawn's first push after which the snake
// piece gives no check at all changes places with the first move written. Answers the number
// written.
int AppendSnakePawnPushes(TChessboard& node, const TSquareList& pawns, Square snake, TMove* out, const uint8_t* region,
    Square s2);
// The black rook- or bishop-kind piece on `square` can give the white king check: by a discovery
// over one white unit, or by moving to a crossing of its lines with the king's.
bool CanSnakePieceCheckWhiteKing(TChessboard& node, Square square);
// The white unit on `attacker` may take the snake piece on `snake`.
bool MayWhitePieceTakeSnakePiece(TChessboard& node, Square snake, Square attacker);
// The captures of the located snake piece by the white units allowed to take it; 0 when White
// is in check from another piece.
int GenerateSeaSnakePieceCaptures(TChessboard& node, TMove* out);
// The moves of the released units that leave Black no more free moves than before, the moves of
// the watched pawns, without those that give the mated black king a flight.
int GenerateReleasedUnitMoves(TChessboard& node, TMove* out);
// Captures of black pawns by white officers that give check such that Black's evasion can be
// answered by the checking piece's return with check, leaving only the evasion's return. Appended
// after `n` moves; answers the new count.
int AppendCheckingPawnCaptures(TChessboard& node, int n, TMove* moves);
// The legal moves of the guard units of the problem's sea-snake square map after which every
// listed square the guarded black unit could reach stays covered. Appended after `n` moves;
// answers the new count.
int AppendGuardPieceMoves(TChessboard& node, int n, TMove* moves);
