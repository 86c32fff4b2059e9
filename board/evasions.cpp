/*
 * Answers a check in two ways: CheckEvasions lists pseudo-legal replies for either side, while
 * BlackHasLegalMove looks for one legal reply and stops. Both start from the stored check code of
 * the king and go through king steps, captures of the checker, interpositions and en passant, in
 * that order. The list still needs a legality filter, which CountBlackPawnMoves applies; the exact
 * test does its own pin and attack tests. Pawn counting takes the evasion path only when Black is
 * in check.
 */
#include "board/evasions.h"

#include <cstdlib>

#include "board/attackers.h"
#include "board/attacks.h"
#include "board/directions.h"
#include "board/legal_filters.h"
#include "board/movegen.h"

namespace {

// The squares strictly between king and checker, from the king outwards, when the checker
// stands on a king line at a distance; none for knights and adjacent checkers.
template <typename Visit>
bool ForEachLineSquare(int kf, int kr, Square checker, Visit visit)
{
    const int cf = FileOf(checker), cr = RankOf(checker);
    const int df = cf - kf, dr = cr - kr;
    // The loop below ends only on meeting the checker's square, so a knight's offset such as (2,
    // 1) must be refused here or the walk would miss it. With the king on e1 and the checker on h4
    // the visits are f2, then g3. An adjacent diagonal checker passes this test, but the loop then
    // ends at once.
    const bool line = (std::abs(df) == std::abs(dr)) || (df == 0 && std::abs(dr) > 1) || (dr == 0 && std::abs(df) > 1);
    if (!line)
        return false;
    const int sf = Sign(df), sr = Sign(dr);
    for (int f = kf + sf, r = kr + sr; !(f == cf && r == cr); f += sf, r += sr)
        if (visit(f, r))
            return true;
    return false;
}

template <bool White>
uint8_t CheckEvasions(const TChessboard& b, TMove* out)
{
    const int kf = White ? b.whiteKingFile : b.blackKingFile;
    const int kr = White ? b.whiteKingRank : b.blackKingRank;
    const uint8_t checker = White ? b.whiteKingCheck : b.blackKingCheck;
    const PieceCode pawn = White ? WHITE_PAWN : BLACK_PAWN;
    const int lastRank = White ? 7 : 0;

    uint8_t n = White ? GenerateWhiteKingMoves(b, kf, kr, out) : GenerateBlackKingMoves(b, kf, kr, out);
    // One move of another piece cannot answer two checkers, so a double check leaves the king
    // moves alone. The same exit keeps a code that names no square from being used as one below.
    if (checker == kDoubleCheck || !IsCheckCode(checker))
        return n;

    TFileRank pieces[kMaxEnteringPieces];
    uint64_t count = 0;
    if (White)
        FindWhiteAttackers(b, FileOf(checker), RankOf(checker), pieces, count);
    else
        FindBlackAttackers(b, FileOf(checker), RankOf(checker), pieces, count);
    for (uint64_t i = 0; i < count; ++i) {
        const Square from = MakeSquare(pieces[i].file, pieces[i].rank);
        n = b.squares[from] == pawn && RankOf(checker) == lastRank ? EmitPromotions(out, n, from, checker)
                                                                   : EmitMove(out, n, from, checker);
    }

    ForEachLineSquare(kf, kr, checker, [&](int f, int r) {
        const uint8_t k = White ? FindWhiteInterposers(b, f, r, pieces) : FindBlackInterposers(b, f, r, pieces);
        for (uint8_t i = 0; i < k; ++i) {
            const Square from = MakeSquare(pieces[i].file, pieces[i].rank);
            const Square to = MakeSquare(f, r);
            n = b.squares[from] == pawn && r == lastRank ? EmitPromotions(out, n, from, to)
                                                         : EmitMove(out, n, from, to);
        }
        // False keeps the walk going, since the moves onto all line squares are wanted.
        return false;
    });

    // En passant on the checking pawn that has just made its double step.
    const int epRank = White ? 4 : 3;
    const PieceCode enemyPawn = White ? BLACK_PAWN : WHITE_PAWN;
    if (RankOf(checker) == epRank && b.squares[checker] == enemyPawn && WasDoubleStepOnto(b, checker, !White)) {
        // For White, a black pawn that came from e7 to e5 stands on 36 and the capture lands on
        // 44, e6. The file limits below matter because square numbers run on across ranks: one
        // less than a5 (32) is h4 (31).
        const Square passed = static_cast<Square>(White ? checker + 8 : checker - 8);
        const int cf = FileOf(checker);
        if (cf > 0 && b.squares[checker - 1] == pawn)
            n = EmitMove(out, n, static_cast<Square>(checker - 1), passed);
        if (cf < 7 && b.squares[checker + 1] == pawn)
            n = EmitMove(out, n, static_cast<Square>(checker + 1), passed);
    }
    return n;
}

}  // namespace

uint8_t GenerateWhiteCheckEvasions(const TChessboard& board, TMove* out) { return CheckEvasions<true>(board, out); }
uint8_t GenerateBlackCheckEvasions(const TChessboard& board, TMove* out) { return CheckEvasions<false>(board, out); }

bool BlackHasLegalMove(TChessboard& b)
{
    const int kf = b.blackKingFile, kr = b.blackKingRank;
    const uint8_t checker = b.blackKingCheck;
    const Square king = b.BlackKingSquare();
    // A line checker's line runs on through the king's square: lift the king for the tests.
    const bool lift = checker == kDoubleCheck || (IsCheckCode(checker) && (b.squares[checker] & 0x0C));
    if (lift)
        b.squares[king] = 0;
    constexpr int kSteps[8][2] = {{0, -1}, {-1, -1}, {+1, -1}, {0, +1}, {-1, +1}, {+1, +1}, {-1, 0}, {+1, 0}};
    bool escape = false;
    for (const auto& s : kSteps) {
        const int f = kf + s[0], r = kr + s[1];
        // The attack test covers captures too: a white piece next to the king is no escape when
        // another white piece guards it.
        if (IsOnBoard(f, r) && !IsBlackPiece(b.squares[MakeSquare(f, r)]) && !IsSquareAttackedByWhite(b, f, r)) {
            escape = true;
            break;
        }
    }
    // The king returns before either exit, because the board is the caller's and the searches
    // below need him in place.
    if (lift)
        b.squares[king] = BLACK_KING;
    if (escape)
        return true;
    if (checker == kDoubleCheck)
        return false;

    TFileRank pieces[kMaxEnteringPieces];
    uint64_t count = 0;
    FindBlackAttackers(b, FileOf(checker), RankOf(checker), pieces, count);
    for (uint64_t i = 0; i < count; ++i)
        if (!IsBlackMovePinned(b, MakeSquare(pieces[i].file, pieces[i].rank), checker))
            return true;

    // Unlike the captures above, these need no separate pin test: this search runs without
    // EnteringIgnorePins.
    if (ForEachLineSquare(kf, kr, checker, [&](int f, int r) { return FindBlackPieceEntering(b, f, r, pieces) != 0; }))
        return true;

    if (RankOf(checker) == 3 && b.squares[checker] == WHITE_PAWN && RankOf(b.lastMove.from) == 1 &&
        FileOf(b.lastMove.from) == FileOf(checker)) {
        const Square passed = static_cast<Square>(checker - 8);
        const int cf = FileOf(checker);
        if (cf > 0 && b.squares[checker - 1] == BLACK_PAWN &&
            !IsBlackMovePinned(b, static_cast<Square>(checker - 1), passed))
            return true;
        if (cf < 7 && b.squares[checker + 1] == BLACK_PAWN &&
            !IsBlackMovePinned(b, static_cast<Square>(checker + 1), passed))
            return true;
    }
    return false;
}

uint8_t CountBlackPawnMovesFrom(const TChessboard& b, int file, int rank)
{
    const Square from = MakeSquare(file, rank);
    uint8_t n = 0;
    // A blocked first square rules out the double step as well, and one pin test serves both
    // because they share the file. A pawn on e2 with e1 empty and a white rook on d1 counts 4 for
    // the step and 4 for the capture, 8 in all, if it is not pinned.
    if (rank > 0 && b.squares[MakeSquare(file, rank - 1)] == 0 &&
        !IsBlackMovePinned(b, from, MakeSquare(file, rank - 1))) {
        if (rank == 1)
            n += 4;
        else if (rank == 6 && b.squares[MakeSquare(file, 4)] == 0)
            n += 2;
        else
            n += 1;
    }
    for (int f : {file - 1, file + 1}) {
        if (f < 0 || f > 7 || rank == 0)
            continue;
        const Square to = MakeSquare(f, rank - 1);
        if (IsWhitePiece(b.squares[to]) && !IsBlackMovePinned(b, from, to))
            n += rank == 1 ? 4 : 1;
    }
    return n;
}

uint8_t CountBlackPawnMoves(TChessboard& b)
{
    if (b.blackKingCheck == kDoubleCheck)
        return 0;
    // The count per square knows nothing of a check, so it serves only when there is none. In
    // check, the evasions are generated, filtered in place, and those that start from a pawn are
    // counted.
    if (!IsCheckCode(b.blackKingCheck)) {
        uint8_t n = 0;
        for (int s = 0; s < 64; ++s)
            if (b.squares[s] == BLACK_PAWN)
                n = static_cast<uint8_t>(n + CountBlackPawnMovesFrom(b, FileOf(s), RankOf(s)));
        return n;
    }
    TMove moves[kMaxMoves];
    const uint8_t count = FilterLegalBlackMoves(b, moves, GenerateBlackCheckEvasions(b, moves));
    uint8_t n = 0;
    for (uint8_t i = 0; i < count; ++i)
        n += b.squares[moves[i].from] == BLACK_PAWN;
    return n;
}
