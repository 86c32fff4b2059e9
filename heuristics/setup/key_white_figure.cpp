#include "heuristics/setup/key_white_figure.h"

#include <cstdlib>

#include "board/attackers.h"
#include "board/attacks.h"
#include "board/heuristics_key.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "board/reach.h"
#include "board/setup.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/replies/safe_white_checks.h"
#include "heuristics/setup/material_tests.h"
#include "heuristics/setup/setup_tests.h"
#include "search/probes/mate_in_one.h"
#include "threads/thread_analysis_data.h"

namespace {

// Walks from the white line piece on `from` towards the black king over the squares between
// them: empty squares and the white king are passed, one white knight may stand before the black
// figure, then exactly one black knight or `figure` must follow and nothing else up to the king.
// Answers the black figure's square, or 255.
Square FindFigurePinnedOnWalk(const TChessboard& node, Square from, PieceCode figure)
{
    const int kf = node.blackKingFile, kr = node.blackKingRank;
    const int df = Sign(kf - FileOf(from)), dr = Sign(kr - RankOf(from));
    bool knightPassed = false;
    Square pinned = kNoSquare;
    for (int f = FileOf(from) + df, r = RankOf(from) + dr; f != kf || r != kr; f += df, r += dr) {
        const Square s = MakeSquare(f, r);
        const PieceCode c = node.squares[s];
        if (c == 0 || c == WHITE_KING)
            continue;
        if (c == WHITE_KNIGHT && !knightPassed && pinned == kNoSquare) {
            knightPassed = true;
            continue;
        }
        if (pinned == kNoSquare && (c == BLACK_KNIGHT || c == figure)) {
            pinned = s;
            continue;
        }
        return kNoSquare;
    }
    return pinned;
}

// A corner (cf, cr) lets the rook on (rf, rr) bear on (tf, tr): it holds no white piece, both legs
// are empty and Black does not attack it.
bool IsCornerOpen(const TChessboard& node, int rf, int rr, int cf, int cr, int tf, int tr)
{
    if (IsWhitePiece(node.squares[MakeSquare(cf, cr)]))
        return false;
    return IsPathBetweenEmpty(node, rf, rr, cf, cr) && IsPathBetweenEmpty(node, cf, cr, tf, tr) &&
        !IsSquareAttackedByBlack(node, cf, cr);
}

// The squares beside the rook's pin line next to the black king: none of them may be a square on
// which White's heavy pieces break through undefended.
bool AreSquaresBesidePinLineHeld(TChessboard& node, Square keySquare, Square pinnedSquare)
{
    const int kf = node.blackKingFile, kr = node.blackKingRank;
    const bool alongRank = RankOf(keySquare) == RankOf(pinnedSquare);
    for (int step = -1; step <= 1; step += 2) {
        const int f = alongRank ? kf : FileOf(keySquare) + step;
        const int r = alongRank ? RankOf(keySquare) + step : kr;
        if (!IsOnBoard(f, r))
            continue;
        uint8_t defenders[kMaxReachEntries];
        const uint8_t count = CollectBlackPiecesReachingWithXRayMarkPinned(node, f, r, defenders);
        bool unmarked = false, pinnedOnDiagonal = false;
        for (int i = 0; i < count; ++i) {
            if (defenders[i] < ReachMarkPinned) {
                unmarked = true;
                continue;
            }
            const Square s = defenders[i] & ReachSquareMask;
            if ((defenders[i] & ReachMarkPinned) != 0 && FileOf(s) != kf &&
                std::abs(FileOf(s) - kf) == std::abs(RankOf(s) - kr))
                pinnedOnDiagonal = true;
        }
        if (unmarked || (count > 0 && !pinnedOnDiagonal))
            continue;
        if (CountHeavyPiecesBearingOnSquare(node, f, r))
            return false;
    }
    return true;
}

// The worth of one white attacker of a square next to the black king.
int AttackerWeight(const TChessboard& node, uint8_t entry)
{
    if (entry >= ReachMarkPinned)
        return 1;
    return node.squares[entry] == WHITE_QUEEN ? 3 : 2;
}

}  // namespace

bool DetectKeyWhiteFigure(TChessboard& node)
{
    TThreadAnalysisData& data = *node.analysisData;
    // Tracked black heavy pieces are held already and do not count.
    const int qb = node.blackQueenCount - CountTrackedFiguresOfKind(node, BLACK_QUEEN);
    const int rb = node.blackRookCount - CountTrackedFiguresOfKind(node, BLACK_ROOK);
    const bool supported = IsBlackPawnSupportedByKing(node);
    // An unsupported figure with a queen: no.
    if (!supported && (node.whiteQueenCount != 0 || qb != 0))
        return false;
    const int kf = node.blackKingFile, kr = node.blackKingRank;
    const bool rookMayPin = (rb == 0 && node.whiteRookCount == 1) || supported;
    // File by file, each from the first rank up.
    for (int f = 0; f < 8; ++f) {
        for (int r = 0; r < 8; ++r) {
            const Square s = MakeSquare(f, r);
            const PieceCode c = node.squares[s];
            if (c != WHITE_ROOK && c != WHITE_BISHOP)
                continue;
            if (KingDistance(f, r, kf, kr) <= 1)
                continue;
            Square pinned = kNoSquare;
            if (c == WHITE_ROOK) {
                // A rook pins on a file or rank.
                if (!rookMayPin || (f != kf && r != kr))
                    continue;
                pinned = FindFigurePinnedOnWalk(node, s, BLACK_BISHOP);
                if (pinned == kNoSquare || !IsKeyWhiteFigureSafe(node, s, pinned))
                    continue;
            } else {
                // A bishop pins on a diagonal.
                if (std::abs(f - kf) != std::abs(r - kr))
                    continue;
                pinned = FindFigurePinnedOnWalk(node, s, BLACK_ROOK);
                if (pinned == kNoSquare || !IsKeyWhiteFigureSafe(node, s, pinned))
                    continue;
                if (node.squares[pinned] == BLACK_KNIGHT && rb != 0)
                    continue;
            }
            // Set the heuristic and its squares.
            node.heuristics |= SH_KEYWHITEFIGURE;
            data.m_ucKeyWhiteFigureSquare = s;
            data.m_ucKeyPinnedSquare = pinned;
            data.m_bKeyFigureIsRook = c == WHITE_ROOK ? 1 : 0;
            node.heuristicsKey = ComputeHeuristicsKey(node);
            return true;
        }
    }
    return false;
}

bool IsKeyWhiteFigureSafe(TChessboard& node, Square keySquare, Square pinnedSquare)
{
    const bool straightPin = FileOf(keySquare) == FileOf(pinnedSquare) || RankOf(keySquare) == RankOf(pinnedSquare);
    if (straightPin && node.whiteRookCount + node.whiteQueenCount >= 2 &&
        !AreSquaresBesidePinLineHeld(node, keySquare, pinnedSquare))
        return false;
    return !CanBlackSafelyReachSquare(node, FileOf(keySquare), RankOf(keySquare));
}

bool CountHeavyPiecesBearingOnSquare(const TChessboard& node, int file, int rank)
{
    int bearing = node.whiteQueenCount;
    for (int s = 0; s < 64 && bearing <= 1; ++s) {
        if (node.squares[s] != WHITE_ROOK)
            continue;
        const int rf = FileOf(static_cast<Square>(s)), rr = RankOf(static_cast<Square>(s));
        if ((rf == file || rr == rank) && IsPathBetweenEmpty(node, rf, rr, file, rank))
            ++bearing;
        else if (rf != file && rr != rank &&
            (IsCornerOpen(node, rf, rr, rf, rank, file, rank) || IsCornerOpen(node, rf, rr, file, rr, file, rank)))
            ++bearing;
    }
    return bearing > 1;
}

bool CanBlackSafelyReachSquare(TChessboard& node, int file, int rank)
{
    uint8_t reacher = 0;
    if (node.IsWhiteToMove()) {
        if (IsCheckCode(node.whiteKingCheck))
            return FindBlackPieceReaching(node, file, rank, &reacher);
        TChessboard& passed = NextNodeSlot(node);
        if (!MakeWhiteNullMove(passed))
            return false;
        return CanBlackSafelyReachSquare(passed, file, rank);
    }
    // A black move here must leave White a move to mate with.
    if (node.halfMovesLeft < 2 || !FindBlackPieceReaching(node, file, rank, &reacher))
        return false;
    const Square target = MakeSquare(file, rank);
    TMove moves[kMaxMoves];
    const uint8_t count = GenerateBlackPieceMoves(node, reacher & ReachSquareMask, moves);
    for (int i = 0; i < count; ++i) {
        if (moves[i].to != target)
            continue;
        TChessboard& child = NextNodeSlot(node);
        const uint8_t made = MakeBlackMove(child, moves[i]);
        if (made == kMoveRefuted || (made == kMoveMade && !IsMateInOne(child)))
            return true;
    }
    return false;
}

int16_t ScoreWhitePressureOnBlackKing(TChessboard& node)
{
    uint16_t score = CountSafeWhiteChecks(node);
    const int kf = node.blackKingFile, kr = node.blackKingRank;
    for (int df = -2; df <= 2; ++df) {
        for (int dr = -2; dr <= 2; ++dr) {
            const int f = kf + df, r = kr + dr;
            if ((df == 0 && dr == 0) || !IsOnBoard(f, r))
                continue;
            uint8_t white[kMaxReachEntries], black[kMaxReachEntries];
            if (KingDistance(f, r, kf, kr) == 2) {
                score += CollectWhitePiecesAndKingReaching(node, f, r, white);
                score -= CollectBlackPiecesReaching(node, f, r, black);
                continue;
            }
            const uint8_t attackers = ListWhiteAttackers(node, f, r, white);
            const uint8_t defenders = CollectBlackPiecesReachingWithXRayMarkPinned(node, f, r, black);
            for (int i = 0; i < attackers; ++i)
                score += AttackerWeight(node, white[i]);
            if (attackers >= 2 && IsBlackPiece(node.squares[MakeSquare(f, r)]))
                score += 1;
            for (int i = 0; i < defenders; ++i)
                score -= black[i] >= ReachMarkPinned ? 1 : 2;
        }
    }
    return static_cast<int16_t>(score);
}
