/*
 * Examines the squares around a king for two things: a square that White's queen and another white
 * piece both attack while Black cannot reach it, and the black officers that reach the king's
 * zone. Both tests rely on the reach lists, whose entries carry marks beside the square number and
 * are masked before use.
 */
#include "board/king_confinement.h"

#include "board/attackers.h"
#include "board/reach.h"

bool IsQueenInDoubleGuardNearSquare(const TChessboard& b, int file, int rank)
{
    constexpr int kSteps[8][2] = {{-1, -1}, {-1, 0}, {-1, +1}, {0, +1}, {+1, +1}, {+1, 0}, {+1, -1}, {0, -1}};
    for (const auto& s : kSteps) {
        const int f = file + s[0], r = rank + s[1];
        if (!IsOnBoard(f, r))
            continue;
        uint8_t reaching;
        if (FindBlackPieceReachingMarkPinned(b, f, r, &reaching))
            continue;
        uint8_t attackers[kMaxReachEntries + 1];
        const uint8_t n = ListWhiteAttackers(b, f, r, attackers);
        if (n < 2)
            continue;
        // Only the kept queen square is compared, so callers must first make sure that White has a
        // queen.
        for (uint8_t i = 0; i < n; ++i)
            if ((attackers[i] & ReachSquareMask) == b.whiteQueenSquare)
                return true;
    }
    return false;
}

uint8_t CollectBlackGuardsOfKingZone(const TChessboard& b, TSquareList& list)
{
    const int kf = b.blackKingFile, kr = b.blackKingRank;
    for (int df = -1; df <= 1; ++df) {
        for (int dr = -1; dr <= 1; ++dr) {
            const int f = kf + df, r = kr + dr;
            if ((df == 0 && dr == 0) || !IsOnBoard(f, r))
                continue;
            uint8_t pieces[kMaxReachEntries];
            const uint8_t n = CollectBlackPiecesReaching(b, f, r, pieces);
            for (uint8_t i = 0; i < n; ++i) {
                const uint8_t s = pieces[i] & ReachSquareMask;
                if (b.squares[s] != BLACK_PAWN)
                    list.Add(s);
            }
        }
    }
    // Entries the caller already had in the list are included in this count.
    return list.count;
}
