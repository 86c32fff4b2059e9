/*
 * Searches for a square beside the snake piece that the white king can head for, in two passes
 * over the neighbours of s1 and s2. A 64-entry map of squares the king may stand on is built first
 * and shared by the later tests. The first pass checks each neighbour against that map, may open
 * more entries through the placement probe, and keeps the candidate nearest the king. The fallback
 * pass runs only when the first finds nothing, and returns its first match. Trials with the snake
 * piece on its other square change the node itself, through a scope object that restores it.
 */
#include "search/probes/sea_snake.h"

#include <algorithm>
#include <cstring>

#include "board/attacks.h"
#include "board/reach.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/position/king_route_probes.h"
#include "search/probes/king_routes.h"
#include "search/probes/white_king_probes.h"

namespace {

// Fits the rung probe to the function pointer type in TSeaSnakeProbes by passing null for its two
// remaining arguments.
bool CanKingTakeSquareBySearch(TChessboard& node, int file, int rank, const TSeaSnakeRecord& record)
{
    return ProbeWhiteKingRouteRung2(node, file, rank, record, nullptr, nullptr);
}

bool IsKingPlacementWonBySearch(TChessboard& node, int file, int rank, const TSeaSnakeRecord& record)
{
    return ProbeWithWhiteKingOn(node, file, rank, record, nullptr, 0, nullptr);
}

// The neighbours of a square, file offset -1, 0, +1 outer and rank offset inner; returns how many.
int Neighbours(Square s, Square (&out)[8])
{
    // A corner has 3 neighbours, an edge square 5 and an inner square 8, so `out` is large enough.
    // The order matters to the caller, since it settles ties and picks the fallback square; for a1
    // it gives a2, b1, b2.
    int n = 0;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr)
            if ((df || dr) && IsOnBoard(FileOf(s) + df, RankOf(s) + dr))
                out[n++] = MakeSquare(FileOf(s) + df, RankOf(s) + dr);
    return n;
}

// Moves the snake piece to the other square of its pair for the length of a scope; with
// `trackBlocked` its entry in the blocked-figure list moves along. Both squares and the list are
// put back.
class ScopedSnakeMove {
public:
    // Both codes are read in the initialiser list, before the body overwrites the squares, so a
    // piece standing on `to` comes back as well. Other node fields, such as piece counts, are not
    // adjusted during the scope.
    ScopedSnakeMove(TChessboard& board, Square from, Square to, bool trackBlocked)
        : m_rBoard(board), m_ucFrom(from), m_ucTo(to), m_ucFromCode(board.squares[from]), m_ucToCode(board.squares[to])
    {
        // The list is saved whole before the replacement below, so the destructor need not know
        // which entries changed.
        std::memcpy(m_aucBlocked, board.blockedFigures, sizeof m_aucBlocked);
        board.squares[to] = m_ucFromCode;
        board.squares[from] = 0;
        if (trackBlocked)
            std::replace(std::begin(board.blockedFigures), std::end(board.blockedFigures), from, to);
    }
    ~ScopedSnakeMove()
    {
        m_rBoard.squares[m_ucFrom] = m_ucFromCode;
        m_rBoard.squares[m_ucTo] = m_ucToCode;
        std::memcpy(m_rBoard.blockedFigures, m_aucBlocked, sizeof m_aucBlocked);
    }
    // A copy would restore the board a second time when it is destroyed.
    ScopedSnakeMove(const ScopedSnakeMove&) = delete;
    ScopedSnakeMove& operator=(const ScopedSnakeMove&) = delete;

private:
    TChessboard& m_rBoard;
    Square m_ucFrom, m_ucTo;
    PieceCode m_ucFromCode, m_ucToCode;
    uint8_t m_aucBlocked[8];
};

}  // namespace

// The extern declaration in the header gives this constant external linkage; without it a
// namespace-scope const would be local to this source file.
const TSeaSnakeProbes kSearchSeaSnakeProbes = {&CanKingTakeSquareBySearch, &IsKingPlacementWonBySearch};

Square FindSeaSnakeKingTarget(TChessboard& node, Square s1, Square s2, const TSeaSnakeRecord& record,
    const TSeaSnakeProbes& probes)
{
    // Without a second square only s1 is examined, and the snake piece has nowhere to go.
    const bool haveSecond = s2 < 64;
    const int snakeSquares = haveSecond ? 2 : 1;
    const Square around[2] = {s1, s2};
    const Square c0 = record.squares[0], c1 = record.squares[1];
    const bool pairValid = c0 < 64 && c1 < 64 && haveSecond;
    const Square whiteKing = node.WhiteKingSquare();

    // Where the white king may stand.
    uint8_t map[64];
    // A non-zero entry means the king may stand there. The attack test comes first, so the probe
    // is not called for attacked squares; these start at 0 and can be opened only in the neighbour
    // loop below.
    for (int f = 0; f < 8; ++f)
        for (int r = 0; r < 8; ++r)
            map[MakeSquare(f, r)] =
                !IsSquareAttackedByBlack(node, f, r) && probes.canKingTakeSquare(node, f, r, record);
    map[s1] = 0;
    if (haveSecond)
        map[s2] = 0;

    // The range test must come first: an absent square is 255 and would index past the 64 squares.
    const bool onC0 = c0 < 64 && node.squares[c0] == record.pieceCode;
    const bool onC1 = pairValid && node.squares[c1] == record.pieceCode;
    // The square of the pair the snake piece does not stand on.
    const Square away = onC0 == onC1 ? kNoSquare : onC0 ? c1 : c0;
    const bool trackBlocked = (node.heuristics & SH_DONTLETFIGUREUNBLOCK) != 0;
    uint8_t path[64];
    // A result of 128 or more counts as no route. The map is captured by reference, so later calls
    // see entries that the neighbour loop has changed meanwhile.
    auto routeTo = [&](Square s) {
        return FindKingRoute(node, node.whiteKingFile, node.whiteKingRank, FileOf(s), RankOf(s), map, path, 0, nullptr,
                   kNoRoute) < 128;
    };

    // The neighbours of the snake squares.
    Square result = kNoSquare;
    for (int k = 0; k < snakeSquares; ++k) {
        const Square s = around[k];
        Square neighbours[8];
        const int count = Neighbours(s, neighbours);
        for (int i = 0; i < count; ++i) {
            const Square n = neighbours[i];
            const PieceCode code = node.squares[n];
            // The white king's own square stays eligible, so the target can be where he already
            // stands.
            if (IsWhitePiece(code) && code != WHITE_KING)
                continue;
            if (IsSquareAttackedByBlack(node, n)) {
                // It counts only when attacked because of where the snake piece stands.
                if (n == away)
                    continue;
                // The snake piece is tried on its other square; if n is attacked even then, it is
                // dropped. That other square was excluded above because the trial would put the
                // piece on n itself. With an incomplete pair, or the piece on neither square, the
                // trial is skipped.
                if (pairValid && (onC0 || onC1)) {
                    ScopedSnakeMove moved(node, onC0 ? c0 : c1, onC0 ? c1 : c0, false);
                    if (IsSquareAttackedByBlack(node, n))
                        continue;
                }
                // An attacked square holding a black man other than a pawn keeps its 0 in the map,
                // but still goes on to the region test.
                if (!IsBlackPiece(code) || code == BLACK_PAWN) {
                    if (onC0 && pairValid) {
                        // The earlier trial has been undone by now, so the piece is back on c0.
                        // The placement is judged with it on c1; in the other branch the board is
                        // judged as it stands.
                        ScopedSnakeMove moved(node, c0, c1, trackBlocked);
                        map[n] = probes.isKingPlacementWon(node, FileOf(n), RankOf(n), record);
                    } else {
                        map[n] = probes.isKingPlacementWon(node, FileOf(n), RankOf(n), record);
                    }
                }
            }
            // Region test.
            Square beside[8];
            const int besideCount = Neighbours(n, beside);
            if (std::none_of(beside, beside + besideCount, [&](Square m) { return map[m] != 0; }) || !routeTo(n))
                continue;
            // Has no value until a finder reports a hit, so it is read only after `reached` has
            // been tested.
            uint8_t entry;
            const bool reached = c0 < 64
                ? FindBlackPieceOrKingReachingMarkPinnedVacated(node, FileOf(s), RankOf(s), &entry, c0)
                : FindBlackPieceOrKingReachingMarkPinned(node, FileOf(s), RankOf(s), &entry);
            if (reached && entry != n)
                continue;
            // The strict comparison keeps the earlier square on a tie: after one at distance 3,
            // another at 3 is ignored and one at 2 replaces it.
            if (result == kNoSquare || KingDistance(n, whiteKing) < KingDistance(result, whiteKing))
                result = n;
        }
    }
    if (result != kNoSquare)
        return result;

    // Fallback: a free square next to a black piece by the black king that White attacks.
    const Square snake = node.squares[s1] != 0 || !haveSecond ? s1 : s2;
    if (node.squares[snake] == BLACK_KNIGHT)
        return kNoSquare;
    for (int k = 0; k < snakeSquares; ++k) {
        Square neighbours[8];
        const int count = Neighbours(around[k], neighbours);
        for (int i = 0; i < count; ++i) {
            // A distance of exactly 1 from the black king also rules out the king himself, whose
            // distance is 0.
            const Square piece = neighbours[i];
            if (!IsBlackPiece(node.squares[piece]) || KingDistance(piece, node.BlackKingSquare()) != 1 ||
                !IsSquareAttackedByWhite(node, FileOf(piece), RankOf(piece)))
                continue;
            Square beside[8];
            const int besideCount = Neighbours(piece, beside);
            for (int j = 0; j < besideCount; ++j) {
                const Square l = beside[j];
                if ((node.squares[l] != 0 && node.squares[l] != WHITE_KING) || IsSquareAttackedByBlack(node, l))
                    continue;
                // The king's own square needs no route. The first match is returned without
                // comparing distances, unlike in the first pass.
                if (l == whiteKing || routeTo(l))
                    return l;
            }
        }
    }
    return kNoSquare;
}
