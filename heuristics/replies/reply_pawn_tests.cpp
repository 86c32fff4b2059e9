#include "heuristics/replies/reply_pawn_tests.h"

#include <cassert>
#include <cstdlib>

#include "board/attack_moves.h"
#include "board/attacks.h"
#include "board/forcing_tests.h"
#include "board/line_helpers.h"
#include "board/node_restore.h"
#include "board/pawn_promotion.h"
#include "board/reach.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/position/threat_position_tests.h"
#include "heuristics/setup/square_safety.h"

namespace {

// White is thin: one officer, two minor ones, or the king band on with a black officer and three
// black pawns on the first three ranks.
bool IsThinWhiteMaterial(const TChessboard& node)
{
    const int officers = WhiteOfficers(node);
    if (officers == 1 || (officers == 2 && node.whiteQueenCount == 0 && node.whiteRookCount == 0))
        return true;
    if (!(node.heuristics & SH_DONTLETKINGOUTOFBAND) ||
        node.blackQueenCount + node.blackRookCount + node.blackBishopCount + node.blackKnightCount == 0)
        return false;
    int lowPawns = 0;
    for (Square s = 0; s < 24; ++s)
        lowPawns += IsBlackPawnCode(node.squares[s]);
    return lowPawns >= 3;
}

int DistanceToBlackKing(const TChessboard& node, int file, int rank)
{
    return KingDistance(file, rank, node.blackKingFile, node.blackKingRank);
}

int DistanceToWhiteKing(const TChessboard& node, int file, int rank)
{
    return KingDistance(file, rank, node.whiteKingFile, node.whiteKingRank);
}

// A white piece blocks the promotion square in front of the pawn on (file, 1).
uint8_t TestBlockedPromotion(TChessboard& node, int file)
{
    // Only against thin white material.
    if (!IsThinWhiteMaterial(node))
        return kPawnStopped;
    // Who holds the promotion square and the pawn's square.
    const bool kingAtPromotion = DistanceToBlackKing(node, file, 0) == 1;
    if (kingAtPromotion && IsSquareAttackedByWhite(node, file, 0))
        return kPawnStopped;
    if (!kingAtPromotion && !IsSquareAttackedByBlackExceptKing(node, file, 0))
        return kPawnStopped;
    if (DistanceToBlackKing(node, file, 1) != 1 && !IsSquareAttackedByBlackExceptKing(node, file, 1) &&
        IsSquareAttackedByWhite(node, file, 1))
        return kPawnStopped;
    if (!kingAtPromotion && IsSquareAttackedByWhite(node, file, 0))
        return kPawnStopped;
    // Another white piece can come to guard the promotion square.
    TMove moves[kMaxMoves];
    const Square promotion = MakeSquare(file, 0);
    const uint8_t n = CollectWhiteMovesAttackingSquare(node, file, 0, moves);
    for (uint8_t i = 0; i < n; ++i)
        if (moves[i].from != promotion)
            return kPawnStopped;
    // The run is contested.
    return kPawnRunsContested;
}

// The walk down the pawn's file.
uint8_t WalkPromotionPath(TChessboard& node, int file, int rank, uint8_t result)
{
    const bool thin = IsThinWhiteMaterial(node);
    for (int i = rank - 1; i >= 0; --i) {
        const PieceCode code = node.squares[MakeSquare(file, i)];
        // A blocked path.
        if (IsWhitePiece(code))
            return i == 0 && rank == 1 ? TestBlockedPromotion(node, file) : kPawnStopped;
        if (IsBlackPawnCode(code))
            return kPawnStopped;
        // White pieces reaching the square.
        uint8_t reaching[kMaxReachEntries];
        if (!thin) {
            if (FindWhitePieceReaching(node, file, i, reaching))
                return kPawnStopped;
        } else if (const uint8_t k = CollectWhitePiecesReaching(node, file, i, reaching); k > 0) {
            if (IsSquareAttackedByBlackExceptKing(node, file, i))
                result = kPawnRunsContested;
            else if (DistanceToBlackKing(node, file, i) > 1 || k != 1 || DistanceToWhiteKing(node, file, i) <= 1)
                return kPawnStopped;
            else
                result = kPawnRunsContested;
        }
        // The white king steps in front of the pawn.
        if (DistanceToWhiteKing(node, file, i) == 1 && !IsSquareAttackedByBlack(node, file, i))
            return kPawnStopped;
    }
    return result;
}

// White to move: can White take the pawn now? True with the final answer in `answer`; false
// with the result the path walk starts from.
bool WhiteTakesFirst(TChessboard& node, int file, int rank, uint8_t& answer)
{
    const Square pawn = MakeSquare(file, rank);
    // The white king takes an unguarded pawn.
    if (DistanceToWhiteKing(node, file, rank) <= 1) {
        bool guarded;
        {
            const ScopedEmptySquare lifted(node, node.WhiteKingSquare());
            guarded = IsSquareAttackedByBlack(node, file, rank);
        }
        if (!guarded) {
            answer = kPawnStopped;
            return true;
        }
    }
    // A white pawn takes it.
    if (CanWhitePawnCaptureOn(node, file, rank)) {
        answer = kPawnStopped;
        return true;
    }
    // Another white piece; a pinned one does not count.
    uint8_t capturer = 0;
    if (!FindWhitePieceReachingMarkPinned(node, file, rank, &capturer) || (capturer & ReachMarkPinned)) {
        answer = kPawnRuns;
        return false;
    }
    // Only a lone white officer against a pawn needs a closer look.
    answer = kPawnStopped;
    if (node.squares[pawn] != BLACK_PAWN || WhiteOfficers(node) != 1)
        return true;
    // A protector free to take back; the left one first.
    answer = kPawnRunsContested;
    if (rank < 6) {
        for (const int pf : {file - 1, file + 1}) {
            if (pf < 0 || pf > 7)
                continue;
            const Square protector = MakeSquare(pf, rank + 1);
            if (node.squares[protector] == BLACK_PAWN && !IsBlackMovePinned(node, protector, pawn))
                return false;
        }
    }
    // The black king guards the pawn.
    if (DistanceToBlackKing(node, file, rank) <= 1)
        return false;
    // The capturer may go without giving up a promotion guard. The test moves it and takes
    // it back, which may reorder the kept officer squares: the node is restored whole.
    bool keeps;
    {
        const TNodeRestore restore(node);
        keeps = DoesWhiteMoveKeepPromotionGuard(node, capturer & ReachSquareMask, pawn);
    }
    if (keeps) {
        answer = kPawnStopped;
        return true;
    }
    return false;
}

// The one walk behind CollectPromotingBlackPawns and SplitBlackPawnsByPromotion.
template <bool WithCodes>
void SortBlackPawns(TChessboard& node, TSquareList& promoting, uint8_t* codes, TSquareList& stopped)
{
    for (Square s = 0; s < 64; ++s) {
        if (node.squares[s] != BLACK_PAWN)
            continue;
        const int file = FileOf(s), rank = RankOf(s);
        uint8_t narrowly = 0;
        if (CanBlackPawnPromote(node, file, rank, &narrowly) != kPawnNotFlagged) {
            uint8_t code = 0;
            if constexpr (WithCodes) {
                if (CanWhiteReachSquare(node, file, rank))
                    code = CanWhiteOccupySquareSafely(node, file, rank) ? 2 : 1;
            }
            const uint8_t before = promoting.count;
            promoting.Add(s);
            if constexpr (WithCodes) {
                if (promoting.count > before)
                    codes[before] = code;
            }
        } else if (narrowly == 1) {
            stopped.Add(s);
        }
    }
}

// How obstructed the path of the white pawn on (file, rank) is up to the eighth rank.
int WhitePawnPathScore(const TChessboard& node, int file, int rank)
{
    int score = 0;
    for (int r = rank + 1; r <= 7; ++r) {
        if (IsSquareAttackedByBlackExceptKing(node, file, r) ||
            (DistanceToBlackKing(node, file, r) <= 1 && !IsSquareAttackedByWhite(node, file, r)))
            score += 4;
        const PieceCode code = node.squares[MakeSquare(file, r)];
        if (IsBlackPiece(code))
            score += 2;
        else if (IsWhitePiece(code))
            score += 1;
    }
    return score;
}

}  // namespace

uint8_t TestBlackPawnPromotion(TChessboard& node, int file, int rank)
{
    assert(IsOnBoard(file, rank));
    uint8_t result = kPawnRuns;
    if (node.IsWhiteToMove()) {
        // White may take the pawn first.
        if (WhiteTakesFirst(node, file, rank, result))
            return result;
    } else if (rank > 0) {
        // The pawn may take a white piece below it and run from there; the left capture first.
        const Square pawn = MakeSquare(file, rank);
        for (const int cf : {file - 1, file + 1}) {
            if (cf < 0 || cf > 7 || !IsWhitePiece(node.squares[MakeSquare(cf, rank - 1)]))
                continue;
            if (rank - 1 != 0 && TestBlackPawnPromotion(node, cf, rank - 1) == kPawnStopped)
                continue;
            bool attacked;
            {
                const ScopedEmptySquare lifted(node, pawn);
                attacked = IsSquareAttackedByWhiteScan(node, cf, rank - 1);
            }
            if (!attacked)
                return kPawnRuns;
        }
    }
    // Walk the promotion path.
    return WalkPromotionPath(node, file, rank, result);
}

void CollectPromotingBlackPawns(TChessboard& node, TSquareList& promoting, uint8_t* codes, TSquareList& stopped)
{
    SortBlackPawns<true>(node, promoting, codes, stopped);
}

void SplitBlackPawnsByPromotion(TChessboard& node, TSquareList& promoting, TSquareList& stopped)
{
    SortBlackPawns<false>(node, promoting, nullptr, stopped);
}

Square FindFreestAdvancedWhitePawn(const TChessboard& node)
{
    // The last white pawn from a1 stands on the highest rank holding one.
    int last = 63;
    while (last >= 0 && node.squares[last] != WHITE_PAWN)
        --last;
    if (last < 0)
        return kNoSquare;
    const int rank = RankOf(static_cast<Square>(last));
    // Its rivals on that rank, scored from the h-file side; only a lower score wins.
    Square best = static_cast<Square>(last);
    int bestScore = -1;
    for (int file = FileOf(best) - 1; file >= 0; --file) {
        if (node.squares[MakeSquare(file, rank)] != WHITE_PAWN)
            continue;
        if (bestScore < 0)
            bestScore = WhitePawnPathScore(node, FileOf(best), rank);
        const int score = WhitePawnPathScore(node, file, rank);
        if (score < bestScore) {
            best = MakeSquare(file, rank);
            bestScore = score;
        }
    }
    return best;
}

bool IsPawnOrWhiteKingAhead(const TChessboard& node, int file, int rank)
{
    for (int f = file > 0 ? file - 1 : 0; f <= file + 1 && f <= 7; ++f)
        for (int r = rank + 1; r <= 6; ++r) {
            const PieceCode code = node.squares[MakeSquare(f, r)];
            if (code == WHITE_KING || code == WHITE_PAWN || IsBlackPawnCode(code))
                return true;
        }
    return false;
}

namespace {

// The pawn on `pawn` lands safely on `target`: the black king, next to it, finds it covered by
// White, and no other black piece reaches it. The pawn is expected off its square.
bool IsPromotionSquareSafe(const TChessboard& board, Square target)
{
    const int file = FileOf(target), rank = RankOf(target);
    if (KingDistance(target, board.BlackKingSquare()) == 1 && !IsSquareAttackedByWhite(board, file, rank))
        return false;
    uint8_t found = 0;
    return !FindBlackPieceReaching(board, file, rank, &found);
}

// The second pawn on `second` can take on `target` too, and with it lifted as well at most one
// black man bears on the target. The first pawn is expected off its square.
bool IsCaptureBackedBySecondPawn(TChessboard& board, Square target, Square second)
{
    if (board.squares[second] != WHITE_PAWN || !CanWhitePawnCaptureOn(board, FileOf(target), RankOf(target)))
        return false;
    const ScopedEmptySquare lifted(board, second);
    uint8_t reaching[kMaxReachEntries];
    return CollectBlackPiecesAndKingReachingWithXRay(board, FileOf(target), RankOf(target), reaching) <= 1;
}

// The black king stands on a line through `target` with every square between them empty.
bool SeesBlackKing(const TChessboard& board, Square target)
{
    const int tf = FileOf(target), tr = RankOf(target);
    const int df = board.blackKingFile - tf, dr = board.blackKingRank - tr;
    return (df == 0 || dr == 0 || std::abs(df) == std::abs(dr)) &&
        IsPathOpenWithSquareVacated(board, tf, tr, tf, tr, board.blackKingFile, board.blackKingRank);
}

// The pawn on the seventh rank of `file` reaches `target`, which it may reach by the rules: with
// the pawn lifted the target is safe (and, with `checkRequired`, sees the black king), else, for
// a capture with `backed` and no check required, a second pawn backs it; then the pin rule.
bool PawnReachesTarget(TChessboard& board, int file, Square target, bool checkRequired, bool backed)
{
    const Square pawn = MakeSquare(file, 6);
    bool qualifies;
    {
        const ScopedEmptySquare lifted(board, pawn);
        if (checkRequired && !SeesBlackKing(board, target))
            return false;
        const int other = 2 * FileOf(target) - file;
        qualifies = IsPromotionSquareSafe(board, target) ||
            (backed && !checkRequired && other >= 0 && other <= 7 &&
                IsCaptureBackedBySecondPawn(board, target, MakeSquare(other, 6)));
    }
    return qualifies && !IsWhiteMovePinned(board, pawn, target);
}

}  // namespace

bool CanWhitePawnPromoteFromSeventh(TChessboard& board, int file, bool checkRequired)
{
    assert(board.squares[MakeSquare(file, 6)] == WHITE_PAWN);
    const uint8_t check = board.whiteKingCheck;
    if (IsCheckCode(check)) {
        // Only the capture of a single checker on the eighth rank.
        return check != kDoubleCheck && RankOf(check) == 7 && std::abs(FileOf(check) - file) == 1 &&
            PawnReachesTarget(board, file, check, checkRequired, false);
    }
    const Square ahead = MakeSquare(file, 7);
    if (board.squares[ahead] == 0 && PawnReachesTarget(board, file, ahead, checkRequired, false))
        return true;
    for (const int side : {file - 1, file + 1}) {
        if (side < 0 || side > 7)
            continue;
        const Square target = MakeSquare(side, 7);
        if (IsBlackPiece(board.squares[target]) && PawnReachesTarget(board, file, target, checkRequired, true))
            return true;
    }
    return false;
}

bool CanWhitePromoteFromSeventh(TChessboard& board, bool checkRequired)
{
    for (int file = 0; file < 8; ++file)
        if (board.squares[MakeSquare(file, 6)] == WHITE_PAWN &&
            CanWhitePawnPromoteFromSeventh(board, file, checkRequired))
            return true;
    return false;
}
