/*
 * Judges pawn races: whether a white knight holds black pawns, whether white pawns are passed or
 * running, and whether a black pawn is ahead. White pawns run up to rank 7 and black ones down to
 * rank 0, so steps left are 7 minus the rank for White and the rank itself for Black. The race
 * test goes through the white pawns that are at least as far on, and for equal ones asks whether
 * their next step meets a promoting black pawn, using the list of the lowest such pawns.
 */
#include "heuristics/ordering/pawn_race_tests.h"

#include <cstdlib>

#include "board/attacks.h"
#include "heuristics/ordering/white_pawn_tests.h"
#include "heuristics/ordering/white_piece_routes.h"
#include "heuristics/replies/reply_pawn_tests.h"

namespace {

// Squares need only the values 0 to 63, so this bit can mark a missing pawn without clashing with
// a real square.
constexpr uint8_t kNoPawnBit = 0x80;

}  // namespace

// A black pawn diagonally above `square` may take the piece there (left first).
bool CanBlackPawnTake(const TChessboard& node, Square square)
{
    const int f = FileOf(square), r = RankOf(square);
    // From rank 6 up no black pawn can stand one rank higher, and on rank 7 that rank would be off
    // the board.
    if (r >= 6 || node.blackPawnCount == 0)
        return false;
    for (int pf : {f - 1, f + 1}) {
        if (pf < 0 || pf > 7)
            continue;
        const Square pawn = MakeSquare(pf, r + 1);
        // A pinned pawn does not end the search, since the pawn on the other side may still take.
        if (IsBlackPawnCode(node.squares[pawn]) && !IsBlackMovePinned(node, pawn, square))
            return true;
    }
    return false;
}

// Pure geometry: other pieces are ignored. One file away the knight jumps two ranks, two files
// away one rank, and the landing square on the pawn's file must lie below the pawn. With a pawn on
// d5 (rb 4), a knight on e2 (ra 1) lands on d4 and gives 1; with the pawn on d4 (rb 3) it would
// land on the pawn's own square and gives 0.
uint8_t CanWhiteKnightStopBlackPawn(Square knight, Square pawn)
{
    const int df = std::abs(FileOf(knight) - FileOf(pawn));
    const int ra = RankOf(knight), rb = RankOf(pawn);
    // Covers a knight one or two ranks above the pawn, if the pawn still has enough ranks to go.
    // For a pawn on d4 and a knight on f5, ra is 4, rb is 3 and the result is 1.
    const bool t = (ra == rb + 1 && rb >= 2) || (ra == rb + 2 && rb >= 1);
    switch (df) {
    case 0: return ra < rb ? 1 : t;
    case 1: return (ra + 2 < rb || (ra >= 2 && ra - 2 < rb)) ? 1 : 0;
    case 2: return (ra + 1 < rb || (ra >= 1 && ra - 1 < rb)) ? 1 : t;
    default: return 0;
    }
}

// Gives 0 when the knight can be taken or some pawn gets past it, 1 when it stops the pawns
// tested, and 2 when there was no black pawn to test.
uint8_t RateWhiteKnightAgainstBlackPawns(TChessboard& node, Square knight, uint8_t pawn, const TSquareList& first,
    const TSquareList& second)
{
    const int f = FileOf(knight), r = RankOf(knight);
    if (CanBlackPawnTake(node, knight))
        return 0;
    // The king may take only an unguarded knight, so it is handled apart; the attackers tested
    // next count even if the knight is guarded.
    if (KingDistance(node.blackKingFile, node.blackKingRank, f, r) <= 1 && !IsSquareAttackedByWhite(node, f, r))
        return 0;
    if (IsSquareAttackedByBlackExceptKing(node, f, r))
        return 0;
    uint8_t result = 2;
    // The bit has to be tested before the value is used as a board index.
    if ((pawn & kNoPawnBit) == 0 && IsBlackPawnCode(node.squares[pawn])) {
        const uint8_t v = CanWhiteKnightStopBlackPawn(knight, pawn);
        if (v == 0)
            return 0;
        result = v;
    }
    for (const TSquareList* list : {&first, &second})
        for (int i = 0; i < list->count; ++i) {
            // The mask keeps the square bits of a list entry; entries whose square holds no black
            // pawn are passed over.
            const Square s = list->squares[i] & 63;
            if (!IsBlackPawnCode(node.squares[s]))
                continue;
            const uint8_t v = CanWhiteKnightStopBlackPawn(knight, s);
            if (v == 0)
                return 0;
            if (v < result)
                result = v;
        }
    return result;
}

bool IsPassedWhitePawnBelow(const TChessboard& node, Square square)
{
    // A signed counter can drop below 8 and end the loop without wrapping round. A black pawn met
    // on the way down ends the search, while a white pawn that is not passed lets it go on to
    // lower ones.
    for (int s = square - 8; s >= 8; s -= 8) {
        const PieceCode code = node.squares[s];
        if (IsBlackPawnCode(code))
            return false;
        if (code != WHITE_PAWN)
            continue;
        const int f = FileOf(s);
        bool passed = true;
        for (int pf = f > 0 ? f - 1 : 0; pf <= (f < 7 ? f + 1 : 7) && passed; ++pf)
            for (int pr = RankOf(s) + 1; pr <= 6 && passed; ++pr)
                passed = !IsBlackPawnCode(node.squares[MakeSquare(pf, pr)]);
        if (passed)
            return true;
    }
    return false;
}

bool IsRunningWhitePawnBelow(TChessboard& node, int file, int rank)
{
    for (int r = rank - 1; r >= 1; --r) {
        const PieceCode code = node.squares[MakeSquare(file, r)];
        if (code == 0)
            continue;
        // The first piece met decides: a knight standing between the square and a running pawn
        // gives false.
        return code == WHITE_PAWN && IsPassedWhitePawnOutOfReach(node, file, r);
    }
    return false;
}

void AppendLowestPromotingBlackPawns(TChessboard& node, TSquareList& list)
{
    TSquareList promoting, stopped;
    uint8_t codes[TSquareList::kCapacity] = {};
    CollectPromotingBlackPawns(node, promoting, codes, stopped);
    // Rank 8 is above the board, so if no pawn has code 0 nothing is added. Pawns on ranks 2, 1
    // and 1 give both pawns on rank 1.
    int lowest = 8;
    for (int i = 0; i < promoting.count; ++i)
        if (codes[i] == 0 && RankOf(promoting.squares[i] & 63) < lowest)
            lowest = RankOf(promoting.squares[i] & 63);
    for (int i = 0; i < promoting.count; ++i)
        if (codes[i] == 0 && RankOf(promoting.squares[i] & 63) == lowest)
            list.Add(promoting.squares[i] & 63);
}

bool HasRunningWhitePawnAboveRank(TChessboard& node, Square square)
{
    // Starts at the first square of the next rank; from rank 7 that is 64 and the loop does not
    // run.
    for (int s = (RankOf(square) + 1) * 8; s < 64; ++s)
        if (node.squares[s] == WHITE_PAWN && IsPassedWhitePawnOutOfReach(node, FileOf(s), RankOf(s)))
            return true;
    return false;
}

bool IsPromotingBlackPawnOnStepFile(TChessboard& node, Square pawn, Square next)
{
    const int c = FileOf(next), r = RankOf(pawn);
    TSquareList lowest;
    bool built = false;
    // The list is built on first use and then kept, so calls that find no candidate pawn skip the
    // work.
    auto inLowest = [&](Square s) {
        if (!built) {
            AppendLowestPromotingBlackPawns(node, lowest);
            built = true;
        }
        return lowest.Contains(s);
    };
    // A rook-file step looks at the mirrored square on the far file.
    if (c == 0 || c == 7) {
        // A pawn on a5 stepping to a6 has c = 0 and r = 4, which looks at h4.
        const Square mirrored = MakeSquare(7 - c, 7 - r);
        if (IsBlackPawnCode(node.squares[mirrored]) && inLowest(mirrored))
            return true;
    }
    // A black pawn below on the file with a free way up to the pawn's rank.
    for (int i = 1; i < r; ++i) {
        const Square s = MakeSquare(c, i);
        if (!IsBlackPawnCode(node.squares[s]))
            continue;
        bool clear = true;
        for (int k = i + 1; k < r && clear; ++k)
            clear = node.squares[MakeSquare(c, k)] == 0;
        if (clear && inLowest(s))
            return true;
    }
    return false;
}

bool IsBlackPawnAheadInRace(TChessboard& node, Square square)
{
    // The rank at which a white pawn has as many steps left as a black pawn on the square. For
    // rank 2 this is 5, so the scan starts at rank 5 and slower white pawns are left out.
    const int t = 7 - RankOf(square);
    const bool hasOfficer =
        node.whiteQueenCount + node.whiteRookCount + node.whiteBishopCount + node.whiteKnightCount > 0;
    for (int w = t * 8; w < 64; ++w) {
        if (node.squares[w] != WHITE_PAWN)
            continue;
        const int f = FileOf(w), r = RankOf(w);
        if (!IsPassedWhitePawnOutOfReach(node, f, r))
            continue;
        // A white pawn beyond this rank needs fewer steps and wins the race outright; past this
        // test r equals t.
        if (r > t)
            return false;
        // The pawn's next square: a capture left, a capture right, else the push.
        int next = -1;
        if (r < 7) {
            if (f > 0 && IsBlackPiece(node.squares[MakeSquare(f - 1, r + 1)]))
                next = MakeSquare(f - 1, r + 1);
            else if (f < 7 && IsBlackPiece(node.squares[MakeSquare(f + 1, r + 1)]))
                next = MakeSquare(f + 1, r + 1);
            else if (node.squares[w + 8] == 0)
                next = w + 8;
        }
        if (next >= 0 && IsPromotingBlackPawnOnStepFile(node, static_cast<Square>(w), static_cast<Square>(next)))
            return false;
        if (hasOfficer && r == t && CanWhiteOfficerReachFileBelow(node, square))
            return false;
    }
    return true;
}

bool HasFartherRunningWhitePawnOnRank(TChessboard& node, Square square)
{
    // With a single white pawn the answer is no, whatever file it stands on.
    if (node.whitePawnCount == 1)
        return false;
    const int r = RankOf(square);
    const int d2 = KingDistance(node.blackKingFile, node.blackKingRank, FileOf(square), 7);
    for (int i = 0; i < 8; ++i) {
        if (i == FileOf(square) || node.squares[MakeSquare(i, r)] != WHITE_PAWN)
            continue;
        const int d1 = KingDistance(node.blackKingFile, node.blackKingRank, i, 7);
        // The distances run from the black king to each file's promotion square, and a tie is not
        // enough. With the king on g5, e8 is 3 steps away and a8 is 6, so a running pawn on a5
        // counts against one on e5.
        if (d1 > d2 && IsPassedWhitePawnOutOfReach(node, i, r))
            return true;
    }
    return false;
}
