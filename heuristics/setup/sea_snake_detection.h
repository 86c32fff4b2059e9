#pragma once
// Sea-snake detection of the heuristic set-up: Black has a pendulum piece with two squares, the
// rest of Black is locked, and the white king loses a tempo on a triangle, reaching it over an
// approach square. DetectSeaSnake judges one position; FindSeaSnakeMoves keeps the white first
// moves that lead to it, FindSeaSnakeMovesInTwo looks one move pair further.
//
// The set-up runs on one thread before the search threads start: FindSeaSnakeMoves writes the
// problem's sea-snake move set and square map without a lock.

#include <cstdint>

#include "board/chessboard.h"
#include "board/moves.h"
#include "heuristics/position/sea_snake_configuration.h"
#include "problems/chess_problem.h"
#include "search/probes/sea_snake.h"
#include "threads/thread_analysis_data.h"

// The classification of the black chain that DetectSeaSnake asks (FindSeaSnakeSquares).
using TSeaSnakeSquareFinder = void (*)(TChessboard& node, TSeaSnakeRecord& record, TSquareList (&lists)[kSeaSnakeLists],
    uint8_t& counter);

// The sea snake of the node in `snake` (squares[0] kNoSquare: none) and its king region in
// `region`. With at least 15 half-moves left, White not in check and Black with a mobile pawn or
// two movable officers: the white king is put on its triangle square for the test when the kings
// stand at most two squares apart (and put back), the chain is classified, the other white pieces
// must be neutralised, and the region must hold. On success the thread's sea-snake lists and
// steps, the problem's square map and region cache and the bishop pawns are stored; a snake that
// the region step rejects sets m_bSeaSnakeRejected.
void DetectSeaSnake(TChessboard& node, TSeaSnakeRecord& snake, TSnakeRegionRecord& region,
    TSeaSnakeSquareFinder finder = FindSeaSnakeSquares);

// DetectSeaSnake's chain test: `finder` classifies the chain, with the white king put on its
// triangle square (FindWhiteKingTriangleSquare) when White is to move and the kings stand at most
// two squares apart; a king that gives check there goes back at once and nothing is classified
// (`snake` and `lists` stay as they were). The node is the same afterwards.
void ClassifySeaSnakeChain(TChessboard& node, TSeaSnakeRecord& snake, TSquareList (&lists)[kSeaSnakeLists],
    uint8_t& steps, TSeaSnakeSquareFinder finder = FindSeaSnakeSquares);

// The lists of the sea-snake region set-up from a classification (`classified`, all empty when
// none was made): lists[0] the black pieces besides the snake piece that can still move (the
// others list), lists[1] empty, for the region probe to collect the white king's squares in;
// `squares` the squares the pattern holds, each once: the held men, then the pawn paths.
constexpr int kSeaSnakeRegionLists = 2;
void BuildSeaSnakeLists(const TSquareList (&classified)[kSeaSnakeLists], TSquareList (&lists)[kSeaSnakeRegionLists],
    TSquareList64& squares);

// Each white piece (the king, pieces under a black pawn and those of `held` or `attackers` not
// counted) is harmless or guards squares of its own against the `loose` black pieces: a knight
// near the black king, a boxed-in piece and a pawn that cannot get active are harmless (such a
// pawn goes to `pawns` unless it stands by the black king); any other piece must have a guard map
// (MapSquaresGuardedOnlyByPiece answering 1), stored in `guards` under its square.
bool AreOtherWhitePiecesNeutralised(TChessboard& node, const TSquareList& held, const TSquareList& attackers,
    TSquareList& pawns, const TSquareList& loose, TSeaSnakeSquareMap& guards);

// The white pawn on `square` can take a black piece now, or may come to take one: false when a
// capture square next to the black king has no white piece reaching it (`nearKing` set) or a black
// pawn stands above it on its file.
bool CanWhitePawnGetActive(const TChessboard& node, Square square, bool& nearKing);

// Fills the thread's list of black pawns standing diagonally next to a black bishop whose four
// diagonal neighbours are all off the board or black.
void CollectSeaSnakeBishopPawns(TChessboard& node);

// The sea-snake judge of one position, as FindSeaSnakeMoves asks it; the default is
// DetectSeaSnake with the chain classification of the search.
using TSeaSnakeDetector = void (*)(TChessboard& node, TSeaSnakeRecord& snake, TSnakeRegionRecord& region);
void DetectSeaSnakeOfPosition(TChessboard& node, TSeaSnakeRecord& snake, TSnakeRegionRecord& region);

// Tries the white moves in order and keeps in the problem's sea-snake move set those after which
// `detect` finds a snake: one that leads to the same lists and square map as the first kept move
// joins it; otherwise a move whose target is at least as far from the white king replaces the
// kept ones. A stop of this thread or of all ends the loop before the next move. Answers whether
// some move was kept; then the thread's lists and snake squares and the problem's square map are
// those of the kept moves.
bool FindSeaSnakeMoves(TChessboard& node, int count, const TMove* moves,
    TSeaSnakeDetector detect = DetectSeaSnakeOfPosition);

// The white moves (evasions in check) after which Black has a single safe reply that leaves
// exactly one black piece avoiding mate in one; at most kMaxMoves. Answers their number.
int ListSeaSnakeSetupMoves(TChessboard& node, TMove* out);

// For each move of ListSeaSnakeSetupMoves with its single safe reply: FindSeaSnakeMoves on the
// white moves after them. At the first success the problem's move set holds this first white move
// alone and the answer is true.
bool FindSeaSnakeMovesInTwo(TChessboard& node, TSeaSnakeDetector detect = DetectSeaSnakeOfPosition);
