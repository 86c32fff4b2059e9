#include "heuristics/setup/king_zone_reach.h"

#include <cstdlib>

#include "board/attacks.h"
#include "board/king_route_tests.h"
#include "board/line_helpers.h"
#include "board/movegen.h"
#include "problems/chess_problem.h"
#include "threads/thread_analysis_data.h"

namespace {

constexpr Square kA1 = 0, kC1 = 2, kD1 = 3, kE1 = 4, kF1 = 5, kG1 = 6, kH1 = 7;

// The pin rule for a move of a white piece other than the king.
bool MayMove(const TChessboard& node, Square from, Square to) { return !IsWhiteMovePinned(node, from, to); }

// A line piece standing on Q attacks T along one of the given lines, nothing between.
bool LineAttacks(const TChessboard& node, int qf, int qr, int tf, int tr, bool straight, bool diagonal)
{
    if (qf == tf && qr == tr)
        return true;
    const bool onStraight = qf == tf || qr == tr;
    const bool onDiagonal = std::abs(qf - tf) == std::abs(qr - tr);
    if (!((straight && onStraight) || (diagonal && onDiagonal)))
        return false;
    return IsPathBetweenEmpty(node, qf, qr, tf, tr);
}

// The bishop, rook or queen slides from S along the given directions to a square from which it
// attacks T (or onto T); a direction the pin rule forbids is skipped.
bool SlidesToAttack(const TChessboard& node, Square s, int tf, int tr, bool straight, bool diagonal)
{
    const int sf = FileOf(s), sr = RankOf(s);
    for (int df = -1; df <= 1; ++df) {
        for (int dr = -1; dr <= 1; ++dr) {
            const bool isStraight = df == 0 || dr == 0;
            if ((df == 0 && dr == 0) || (isStraight ? !straight : !diagonal))
                continue;
            if (!IsOnBoard(sf + df, sr + dr) || !MayMove(node, s, MakeSquare(sf + df, sr + dr)))
                continue;
            for (int f = sf + df, r = sr + dr; IsOnBoard(f, r); f += df, r += dr) {
                const PieceCode c = node.squares[MakeSquare(f, r)];
                if (IsWhitePiece(c))
                    break;
                if (LineAttacks(node, f, r, tf, tr, straight, diagonal))
                    return true;
                if (c != 0)
                    break;
            }
        }
    }
    return false;
}

// The rook takes the one black piece between it and T on their common line, or runs round one
// corner to a square on T's line with a free path to T.
bool RookReaches(const TChessboard& node, Square s, int tf, int tr)
{
    const int sf = FileOf(s), sr = RankOf(s);
    if (sf == tf || sr == tr) {
        const int df = Sign(tf - sf), dr = Sign(tr - sr);
        int between = 0;
        Square piece = kNoSquare;
        for (int f = sf + df, r = sr + dr; f != tf || r != tr; f += df, r += dr) {
            const Square q = MakeSquare(f, r);
            if (node.squares[q] != 0) {
                ++between;
                piece = q;
            }
        }
        return between == 1 && IsBlackPiece(node.squares[piece]) && MayMove(node, s, piece);
    }
    const int corners[2][2] = {{tf, sr}, {sf, tr}};
    for (const auto& corner : corners) {
        const Square c = MakeSquare(corner[0], corner[1]);
        if (IsWhitePiece(node.squares[c]) || !IsPathBetweenEmpty(node, sf, sr, corner[0], corner[1]) ||
            !IsPathBetweenEmpty(node, corner[0], corner[1], tf, tr))
            continue;
        if (MayMove(node, s, c))
            return true;
    }
    return false;
}

bool KnightReaches(const TChessboard& node, Square s, int tf, int tr)
{
    const TKnightJumps& jumps = KnightJumpTable[s];
    for (int i = 0; i < jumps.count; ++i) {
        const Square q = jumps.squares[i];
        if (!IsWhitePiece(node.squares[q]) && IsKnightJump(FileOf(q), RankOf(q), tf, tr) && MayMove(node, s, q))
            return true;
    }
    return false;
}

// A pawn promoting on (pf, 7), from (f, 6), reaches T as the new piece.
bool PromotionReaches(const TChessboard& node, int f, int pf, int tf, int tr)
{
    return IsPathOpenWithSquareVacated(node, f, 6, pf, 7, tf, tr);
}

bool PawnReaches(const TChessboard& node, Square s, int tf, int tr)
{
    if (tr < 3)
        return false;
    const int f = FileOf(s), r = RankOf(s);
    const int dt = std::abs(tf - f);
    auto blackOn = [&](int cf, int cr) { return IsOnBoard(cf, cr) && IsBlackPiece(node.squares[MakeSquare(cf, cr)]); };
    auto emptyOn = [&](int cf, int cr) { return IsOnBoard(cf, cr) && node.squares[MakeSquare(cf, cr)] == 0; };
    // A capture next to T: the pawn then attacks T diagonally.
    if (dt == 2 && tr == r + 2) {
        const int mf = (f + tf) / 2;
        if (blackOn(mf, r + 1) && MayMove(node, s, MakeSquare(mf, r + 1)))
            return true;
    }
    if (dt == 1 && tr == r + 2 && emptyOn(f, r + 1) && MayMove(node, s, MakeSquare(f, r + 1)))
        return true;
    if (dt == 1 && r == 1 && tr == 4 && emptyOn(f, 2) && emptyOn(f, 3) && MayMove(node, s, MakeSquare(f, 3)))
        return true;
    if (dt == 0 && tr == r + 2)
        for (int cf : {f - 1, f + 1})
            if (blackOn(cf, r + 1) && MayMove(node, s, MakeSquare(cf, r + 1)))
                return true;
    if (r != 6)
        return false;
    // Promotion: the push, then the captures onto the last rank.
    if (emptyOn(f, 7) && !(tf == f && tr == 7) && MayMove(node, s, MakeSquare(f, 7)) &&
        PromotionReaches(node, f, f, tf, tr))
        return true;
    for (int cf : {f - 1, f + 1}) {
        if (!blackOn(cf, 7) || (cf == tf && tr == 7) || !MayMove(node, s, MakeSquare(cf, 7)))
            continue;
        if (PromotionReaches(node, f, cf, tf, tr))
            return true;
    }
    return false;
}

// The start position: the problem's, or the thread's root node without a problem.
const TChessboard* StartBoard(const TChessboard& node)
{
    if (node.problem && node.problem->GetStartBoard())
        return node.problem->GetStartBoard();
    return node.analysisData ? node.analysisData->m_pRootNode : nullptr;
}

// From the rook's square after castling, step towards T along the first rank or up the f- or
// d-file over empty squares (e1 emptied).
bool CastledRookReaches(TChessboard& node, int rookFile, int tf, int tr)
{
    if (tr != 0 && tf != rookFile)
        return false;
    const ScopedEmptySquare king(node, kE1);
    return IsPathBetweenEmpty(node, rookFile, 0, tf, tr);
}

bool CastlingReaches(TChessboard& node, int tf, int tr)
{
    if (node.WhiteKingSquare() != kE1 || IsCheckCode(node.whiteKingCheck))
        return false;
    const TChessboard* start = StartBoard(node);
    if (!start || start->squares[kE1] != node.squares[kE1] || IsLineMoveTarget(node, kE1))
        return false;
    if ((tr == 0 || tf == 5) && node.squares[kH1] == WHITE_ROOK && node.squares[kF1] == 0 && node.squares[kG1] == 0 &&
        start->squares[kH1] == WHITE_ROOK && !IsLineMoveTarget(node, kH1) && !IsSquareAttackedByBlack(node, 5, 0) &&
        !IsSquareAttackedByBlack(node, 6, 0) && CastledRookReaches(node, 5, tf, tr))
        return true;
    if ((tr == 0 || tf == 3) && node.squares[kA1] == WHITE_ROOK && node.squares[1] == 0 && node.squares[kC1] == 0 &&
        node.squares[kD1] == 0 && !IsSquareAttackedByBlack(node, 3, 0) && !IsSquareAttackedByBlack(node, 2, 0) &&
        start->squares[kA1] == node.squares[kA1] && !IsLineMoveTarget(node, kA1) && CastledRookReaches(node, 3, tf, tr))
        return true;
    return false;
}

bool KingReaches(TChessboard& node, Square s, int tf, int tr)
{
    const Square t = MakeSquare(tf, tr);
    if (KingDistance(s, t) == 2) {
        TSquareList common;
        ListCommonNeighbours(s, t, common);
        for (int i = 0; i < common.count; ++i) {
            const Square q = common.squares[i];
            if (!IsWhitePiece(node.squares[q]) && !IsSquareAttackedByBlack(node, FileOf(q), RankOf(q)))
                return true;
        }
    }
    return CastlingReaches(node, tf, tr);
}

// A move of the piece on S that leaves its line to T: off the file or rank, or, on a diagonal,
// to a square not between S and T. The king's target must be safe with the king lifted; another
// piece's move must pass the pin rule.
bool HasMoveOffLine(TChessboard& node, Square s, Square t, bool diagonalLine)
{
    TMove moves[kMaxMoves];
    const uint8_t count = GenerateWhitePieceMoves(node, s, moves);
    const bool king = node.squares[s] == WHITE_KING;
    for (int i = 0; i < count; ++i) {
        const Square to = moves[i].to;
        if (diagonalLine ? IsSquareBetween(to, s, t)
                         : (FileOf(s) == FileOf(t) ? FileOf(to) == FileOf(s) : RankOf(to) == RankOf(s)))
            continue;
        if (king) {
            const ScopedEmptySquare lifted(node, s);
            if (!IsSquareAttackedByBlack(node, FileOf(to), RankOf(to)))
                return true;
        } else if (MayMove(node, s, to)) {
            return true;
        }
    }
    return false;
}

// The piece on S steps aside and a white line piece behind it attacks T.
bool UncoversAttack(TChessboard& node, Square s, int tf, int tr)
{
    const int sf = FileOf(s), sr = RankOf(s);
    const PieceCode piece = node.squares[s];
    if (piece == WHITE_QUEEN || (sf == tf && sr == tr) || !IsSameLine(sf, sr, tf, tr) ||
        !IsPathBetweenEmpty(node, sf, sr, tf, tr))
        return false;
    const int awayF = Sign(sf - tf), awayR = Sign(sr - tr);
    const bool straight = sf == tf || sr == tr;
    const bool rooksBehind = node.whiteRookCount + node.whiteQueenCount > 0;
    const bool bishopsBehind = node.whiteBishopCount + node.whiteQueenCount > 0;
    if (piece == WHITE_ROOK) {
        if (straight || !bishopsBehind || !RayHitsWhiteBishopOrQueen(node, sf, sr, awayF, awayR))
            return false;
        for (const auto& step : {std::pair{0, 1}, std::pair{0, -1}, std::pair{1, 0}, std::pair{-1, 0}}) {
            const int f = sf + step.first, r = sr + step.second;
            if (IsOnBoard(f, r) && !IsWhitePiece(node.squares[MakeSquare(f, r)]) && MayMove(node, s, MakeSquare(f, r)))
                return true;
        }
        return false;
    }
    if (piece == WHITE_BISHOP) {
        if (!straight || !rooksBehind || !RayHitsWhiteRookOrQueen(node, sf, sr, awayF, awayR))
            return false;
        for (const auto& step : {std::pair{1, 1}, std::pair{1, -1}, std::pair{-1, 1}, std::pair{-1, -1}}) {
            const int f = sf + step.first, r = sr + step.second;
            if (IsOnBoard(f, r) && !IsWhitePiece(node.squares[MakeSquare(f, r)]) && MayMove(node, s, MakeSquare(f, r)))
                return true;
        }
        return false;
    }
    const Square t = MakeSquare(tf, tr);
    if (straight)
        return rooksBehind && RayHitsWhiteRookOrQueen(node, sf, sr, awayF, awayR) && HasMoveOffLine(node, s, t, false);
    return bishopsBehind && RayHitsWhiteBishopOrQueen(node, sf, sr, awayF, awayR) && HasMoveOffLine(node, s, t, true);
}

bool ReachesZoneSquare(TChessboard& node, Square s, int tf, int tr)
{
    bool reaches = false;
    switch (node.squares[s]) {
    case WHITE_KING: reaches = KingReaches(node, s, tf, tr); break;
    case WHITE_PAWN: reaches = PawnReaches(node, s, tf, tr); break;
    case WHITE_BISHOP: reaches = SlidesToAttack(node, s, tf, tr, false, true); break;
    case WHITE_ROOK: reaches = RookReaches(node, s, tf, tr); break;
    case WHITE_QUEEN: reaches = SlidesToAttack(node, s, tf, tr, true, true); break;
    case WHITE_KNIGHT: reaches = KnightReaches(node, s, tf, tr); break;
    default: return false;
    }
    return reaches || UncoversAttack(node, s, tf, tr);
}

}  // namespace

bool CanWhitePieceReachBlackKingZone(TChessboard& node, Square square)
{
    const int kf = node.blackKingFile, kr = node.blackKingRank;
    for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
            if ((dx == 0 && dy == 0) || !IsOnBoard(kf + dx, kr + dy))
                continue;
            if (ReachesZoneSquare(node, square, kf + dx, kr + dy))
                return true;
        }
    }
    return false;
}
