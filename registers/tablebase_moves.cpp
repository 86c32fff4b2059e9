/*
 * Sorts an online tablebase reply into move lists by score, with each move's text made from the
 * position before the move.
 */
#include "registers/tablebase_moves.h"

#include <algorithm>

#include "board/move_text.h"
#include "tablebase/tablebase_reply.h"

bool TablebaseMovesByScoreWithText(const TTablebaseReply* reply, TTablebaseMovesByScore& out,
    const TChessboard& position)
{
    if (!reply || reply->moveCount < 0)
        return false;
    const bool whiteToMove = position.IsWhiteToMove();
    // Bounded by the vector's real size, so a larger moveCount cannot index past its end.
    const size_t count = std::min(static_cast<size_t>(reply->moveCount), reply->moves.size());
    for (size_t i = 0; i < count; ++i) {
        const TTablebaseMove& m = reply->moves[i];
        if (m.from >= 64 || m.to >= 64)
            continue;
        const PieceCode mover = position.squares[m.from];
        const bool pawn = mover == WHITE_PAWN || mover == BLACK_PAWN;
        // A pawn that changes file captures, even en passant, where the target square is empty.
        const bool capture = pawn ? FileOf(m.from) != FileOf(m.to) : position.squares[m.to] != 0;
        const TMove move{m.from, m.to, m.promotion, 0};
        out[TablebaseMoveScore(m, whiteToMove)].push_back(
            {{m.from, m.to, m.promotion, m.reserved}, FormatMove(move, mover, capture), m.dtz});
    }
    return true;
}
