#pragma once
// The candidate scan behind the mate-in-one family.
//
// With White in check the scan tries the check evasions. Otherwise it first looks for a quick
// proof that no mate exists (White with at most one rook, bishop or knight besides king and
// pawns, against a black king off the edge with too many flights), then visits White's men from
// a1 to h8 and builds, from the geometry alone, only the moves that can give check: each man's
// direct checks, then the moves of a man that stands between a white line piece and the black
// king. Each candidate goes to the test of the variant:
//   Mate      the move mates (the quick make-move; rook, bishop and knight moves in place);
//   Decisive  the move mates or is a decisive check (MakeWhiteMove, on the node slot);
//   Capture   direct checks must mate; promotions, discovered checks, en passant and castling
//             may also force mate after every reply.
// With `Record` the first accepted move is written to the thread's recorded move.
//
// For the Mate test a candidate is made only when it may take every flight the black king has:
// the flights, and the king's steps after the candidate, are read from square masks of the
// scanned board itself (board/bitboards.h), so the answers are those of making every candidate.

#include <cstdint>

#include "board/chessboard.h"

enum class MateScanTest : uint8_t { Mate, Decisive, Capture };
enum class MateScanResult : uint8_t { Found, NotFound, TooManyFlights };

// White to move. The node is unchanged on return; the node slots below it are overwritten.
// Capture is only for a node where White is not in check.
template <MateScanTest Test, bool Record>
MateScanResult ScanMateCandidates(TChessboard& board);
