#pragma once
// White threat-move collectors and the square-cover probe.
//
// The collectors keep the White moves that keep Black under pressure: a move that threatens
// mate (a null-move probe of one move, or of two after a safe capture while White keeps a
// heavy piece against few black officers), or a squeeze that leaves the black king at most the
// flights a capture pays for while White stays ahead in material and keeps its queens and rooks
// safe. Candidates are White's moves square by square (check evasions in check), each made in
// the next-ply slot. They are members of the threat-move scan (search/probes/threat_scan.h);
// lists have room for kMaxMoves moves, and a move past it throws ChessException("move list
// overflow"). The node is unchanged; the slots below it are overwritten.

#include <cstdint>

#include "board/chessboard.h"

enum class ThreatCollectorKind : uint8_t {
    Plain,        // threat, then squeeze
    Checks,       // also every check
    WithForcing,  // also every check and every move that leaves Black one legal move
    Append,       // as WithForcing, plus captures that open a line to the black king
};

// The collector of `Kind`: candidates equal to one of list[0..count-1] are skipped (Append only);
// new moves follow them. Answers the new total.
template <ThreatCollectorKind Kind>
uint8_t CollectThreatMoves(TChessboard& node, uint8_t count, TMove* list);

inline uint8_t CollectWhiteThreatMoves(TChessboard& node, TMove* list)
{
    return CollectThreatMoves<ThreatCollectorKind::Plain>(node, 0, list);
}
inline uint8_t CollectWhiteThreatMovesCopy(TChessboard& node, TMove* list)
{
    return CollectThreatMoves<ThreatCollectorKind::WithForcing>(node, 0, list);
}
inline uint8_t AppendWhiteThreatMoves(TChessboard& node, uint8_t count, TMove* list)
{
    return CollectThreatMoves<ThreatCollectorKind::Append>(node, count, list);
}

// Black to move: some reply lets Black take on `key`, at once or with the moved piece on its
// next move (after a White pass). The replies are looked at in order; one landing on `stop`
// ends the probe with false.
bool CanBlackReplyCoverSquare(TChessboard& node, Square key, Square stop);
