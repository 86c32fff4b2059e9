#include "heuristics/position/black_king_surroundings.h"

#include <algorithm>
#include <cstdlib>

#include "board/attackers.h"
#include "board/attacks.h"
#include "board/king_flights.h"
#include "board/reach.h"
#include "heuristics/heuristic_flags.h"
#include "threads/thread_analysis_data.h"

namespace {

constexpr int kListedFigureCapacity = 16;

bool IsBlackKingOnEdge(const TChessboard& node) { return node.BlackKingEdgeDistance() == 0; }

// The black king's flights on a copy with the king (and, when asked, the white king) lifted.
uint8_t CountLiftedBlackKingFlights(const TChessboard& node, bool liftWhiteKing)
{
    TChessboard lifted = node;
    lifted.squares[node.BlackKingSquare()] = 0;
    if (liftWhiteKing)
        lifted.squares[node.WhiteKingSquare()] = 0;
    return CountBlackKingFlights(lifted);
}

bool HasWhitePieceDiagonallyBelow(const TChessboard& node, int file, int rank)
{
    for (int df : {-1, 1})
        if (IsOnBoard(file + df, rank - 1) && IsWhitePiece(node.squares[MakeSquare(file + df, rank - 1)]))
            return true;
    return false;
}

bool IsListedFigure(const TChessboard& node, Square square)
{
    const TThreadAnalysisData* data = node.analysisData;
    if (data == nullptr)
        return false;
    // The count goes on counting past the stored squares.
    const int count = std::min<int>(data->m_ucListedFigureCount, kListedFigureCapacity);
    for (int i = 0; i < count; ++i)
        if (data->m_aucListedFigureSquares[i] == square)
            return true;
    return false;
}

// The white rook on the key square cuts the black king off along the edge line it stands on.
bool IsKeyRookOnKingEdgeLine(const TChessboard& node)
{
    if ((node.heuristics & SH_KEYWHITEFIGURE) == 0 || !IsBlackKingOnEdge(node) || node.analysisData == nullptr)
        return false;
    const Square key = node.analysisData->m_ucKeyWhiteFigureSquare;
    if (key >= 64 || node.squares[key] != WHITE_ROOK)
        return false;
    const int bf = node.blackKingFile;
    const int br = node.blackKingRank;
    return ((bf == 0 || bf == 7) && FileOf(key) == bf) || ((br == 0 || br == 7) && RankOf(key) == br);
}

// Every neighbour of the edge king that is not itself on the edge holds a black man.
bool AreInnerNeighboursBlack(const TChessboard& node)
{
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const int f = node.blackKingFile + df;
            const int r = node.blackKingRank + dr;
            if ((df == 0 && dr == 0) || f < 1 || f > 6 || r < 1 || r > 6)
                continue;
            if (!IsBlackPiece(node.squares[MakeSquare(f, r)]))
                return false;
        }
    return true;
}

// The white king stands two lines inside, facing the edge black king (first matching edge only).
bool DoesWhiteKingFaceFromTwoLinesInside(const TChessboard& node)
{
    const int bf = node.blackKingFile;
    const int br = node.blackKingRank;
    if (bf == 0)
        return node.whiteKingFile == 2;
    if (bf == 7)
        return node.whiteKingFile == 5;
    if (br == 0)
        return node.whiteKingRank == 2;
    return node.whiteKingRank == 5;
}

}  // namespace

bool IsBlackKingNearlySurrounded(const TChessboard& node)
{
    // The key rook already holds the king on its edge line.
    if (IsKeyRookOnKingEdgeLine(node))
        return false;
    // Support for the queen; a lone black rook beside its king takes it away.
    bool support = node.whiteQueenCount > 0 && node.whiteBishopCount + node.whiteKnightCount > 0;
    if (node.blackRookCount == 1 && node.blackQueenCount + node.blackBishopCount + node.blackKnightCount == 0)
        for (int df = -1; df <= 1; ++df)
            for (int dr = -1; dr <= 1; ++dr) {
                const int f = node.blackKingFile + df;
                const int r = node.blackKingRank + dr;
                if (IsOnBoard(f, r) && node.squares[MakeSquare(f, r)] == BLACK_ROOK)
                    support = false;
            }
    // The long-task margin needs support.
    if ((node.stateFlags & SF_LONGTASKMARGIN) != 0 && !support)
        return false;
    // Few white officers.
    const bool onEdge = IsBlackKingOnEdge(node);
    if (WhiteOfficers(node) <= 2) {
        if (!support)
            return false;
        if (onEdge && AreInnerNeighboursBlack(node))
            return false;
        const int df = std::abs(node.whiteKingFile - node.blackKingFile);
        const int dr = std::abs(node.whiteKingRank - node.blackKingRank);
        if (onEdge && std::max(df, dr) == 2 && node.blackQueenCount > 0 &&
            (IsCorner(node.blackKingFile, node.blackKingRank) ||
                (df + dr <= 3 && DoesWhiteKingFaceFromTwoLinesInside(node))))
            return false;
    }
    // More heavy white pieces with less black material: no.
    if (node.whiteQueenCount + node.whiteRookCount > 1 && BlackMaterial(node) < WhiteMaterial(node))
        return false;
    // A cornered king cut off by a line piece: no.
    if (IsCorner(node.blackKingFile, node.blackKingRank) && WhiteOfficers(node) >= 4 &&
        HasWhiteLinePieceCuttingBlackKing(node))
        return false;
    // At most two flights with the king lifted.
    return CountLiftedBlackKingFlights(node, false) <= 2;
}

bool HasGuardedWhitePawnNextToBlackKing(const TChessboard& node)
{
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const int f = node.blackKingFile + df;
            const int r = node.blackKingRank + dr;
            if (!IsOnBoard(f, r) || r < 2 || node.squares[MakeSquare(f, r)] != WHITE_PAWN)
                continue;
            for (int side : {-1, 1})
                if (IsOnBoard(f + side, r - 1) && node.squares[MakeSquare(f + side, r - 1)] == WHITE_PAWN)
                    return true;
        }
    return false;
}

bool IsBlackPieceAnchored(const TChessboard& node, Square square)
{
    if (!IsBlackPiece(node.squares[square]))
        return false;
    for (;;) {
        if (IsListedFigure(node, square))
            return true;
        const PieceCode code = node.squares[square];
        if ((code & KIND_MASK) == KIND_KING)
            return true;
        if (!IsBlackPawnCode(code))
            return false;
        const int file = FileOf(square);
        const int rank = RankOf(square);
        if (rank == 0 || HasWhitePieceDiagonallyBelow(node, file, rank))
            return false;
        square = MakeSquare(file, rank - 1);
        if (!IsBlackPiece(node.squares[square]))
            return false;
    }
}

bool IsBlackKingBoxMostlyAnchored(const TChessboard& node)
{
    if (IsBlackKingOnEdge(node))
        return false;
    bool box[3][3] = {};  // [file offset + 1][rank offset + 1]
    int anchored = 0;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const int f = node.blackKingFile + df;
            const int r = node.blackKingRank + dr;
            if ((df == 0 && dr == 0) || !IsOnBoard(f, r))
                continue;
            box[df + 1][dr + 1] = IsBlackPieceAnchored(node, MakeSquare(f, r));
            anchored += box[df + 1][dr + 1];
        }
    if (anchored < 5)
        return false;
    const int wanted = 8 - anchored;
    const int left = box[0][0] + box[0][1] + box[0][2];
    const int right = box[2][0] + box[2][1] + box[2][2];
    const int above = box[0][2] + box[1][2] + box[2][2];
    const int below = box[0][0] + box[1][0] + box[2][0];
    return left == wanted || right == wanted || above == wanted || below == wanted;
}

Square FindSquareBesideWeakKingNeighbour(const TChessboard& node)
{
    if (CountLiftedBlackKingFlights(node, true) != 0)
        return kNoSquare;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const int f = node.blackKingFile + df;
            const int r = node.blackKingRank + dr;
            if ((df == 0 && dr == 0) || !IsOnBoard(f, r) || !IsBlackPiece(node.squares[MakeSquare(f, r)]))
                continue;
            // Barely held: no black guard, or only a pawn guard that is itself loose and stuck.
            uint8_t guard = 0;
            if (FindBlackPieceReaching(node, f, r, &guard)) {
                const Square pawn = guard & ReachSquareMask;
                const int pf = FileOf(pawn);
                const int pr = RankOf(pawn);
                uint8_t defender = 0;
                if (!IsBlackPawnCode(node.squares[pawn]) || FindBlackPieceReachingMarkPinned(node, pf, pr, &defender) ||
                    pr == 0 || node.squares[MakeSquare(pf, pr - 1)] == 0 || HasWhitePieceDiagonallyBelow(node, pf, pr))
                    continue;
            }
            uint8_t capturers[64];
            if (CollectWhiteCapturers(node, f, r, capturers) != 1)
                continue;
            for (int sr = -1; sr <= 1; ++sr)
                for (int sf = -1; sf <= 1; ++sf) {
                    const int tf = f + sf;
                    const int tr = r + sr;
                    if ((sf == 0 && sr == 0) || !IsOnBoard(tf, tr) || IsWhitePiece(node.squares[MakeSquare(tf, tr)]))
                        continue;
                    if (!IsSquareAttackedByBlack(node, tf, tr))
                        return MakeSquare(tf, tr);
                }
        }
    return kNoSquare;
}

Square FindSafeSquareForBlackLinePiece(const TChessboard& node, Square piece, const TSquareList* ignore,
    const TSquareList& excluded)
{
    struct Direction {
        int df, dr;
        bool straight;
    };
    // File-left, rank-down, rank-up, file-right; then the diagonals left-down, left-up,
    // right-down, right-up.
    static constexpr Direction kDirections[8] = {{-1, 0, true}, {0, -1, true}, {0, 1, true}, {1, 0, true},
        {-1, -1, false}, {-1, 1, false}, {1, -1, false}, {1, 1, false}};
    const PieceCode code = node.squares[piece];
    for (const Direction& d : kDirections) {
        if (d.straight ? !IsBlackOrthogonalPiece(code) : !IsBlackDiagonalPiece(code))
            continue;
        for (int f = FileOf(piece) + d.df, r = RankOf(piece) + d.dr; IsOnBoard(f, r); f += d.df, r += d.dr) {
            const Square s = MakeSquare(f, r);
            const PieceCode there = node.squares[s];
            if (IsBlackPiece(there))
                break;
            if (!excluded.Contains(s) && !CanWhitePawnCaptureOn(node, f, r)) {
                bool attacked = false;
                uint8_t entries[kMaxReachEntries];
                if (ignore != nullptr) {
                    const uint8_t n = CollectWhitePiecesReachingMarkPinned(node, f, r, entries);
                    for (int i = 0; i < n && !attacked; ++i)
                        attacked = !ignore->Contains(entries[i] & ReachSquareMask);
                } else {
                    attacked = FindWhitePieceReachingMarkPinned(node, f, r, entries);
                }
                if (!attacked)
                    return s;
                const uint8_t defenders = CollectBlackPiecesAndKingReaching(node, f, r, entries);
                if (defenders >= 2 || (defenders == 1 && (entries[0] & ReachSquareMask) != piece))
                    return s;
            }
            if (IsWhitePiece(there))
                break;
        }
    }
    return kNoSquare;
}

namespace {

// A white line piece coming from `from` may stand on `to`: no black man but the king attacks it,
// and when the king does, another white man guards it.
bool IsSafeCuttingSquare(const TChessboard& node, Square from, Square to)
{
    const int f = FileOf(to), r = RankOf(to);
    if (IsSquareAttackedByBlackExceptKing(node, f, r))
        return false;
    if (std::max(std::abs(f - node.blackKingFile), std::abs(r - node.blackKingRank)) > 1)
        return true;
    if (std::max(std::abs(f - node.whiteKingFile), std::abs(r - node.whiteKingRank)) == 1)
        return true;
    uint8_t entries[64];
    const uint8_t count = CollectWhiteCapturers(node, f, r, entries);
    for (uint8_t i = 0; i < count; ++i) {
        const Square guard = static_cast<Square>(entries[i] & 63);
        if (guard != from && (entries[i] & 64) == 0)
            return true;
    }
    return false;
}

// The square on the line (file when `alongFile`, else rank) `line`, reachable by the rook or queen
// on `piece` without leaving that line or crossing a man, or the piece's own square, that is safe.
bool HasSafeSquareOnLine(const TChessboard& node, Square piece, bool alongFile, int line)
{
    const int pf = FileOf(piece), pr = RankOf(piece);
    const int own = alongFile ? pf : pr;
    if (own == line)
        return IsSafeCuttingSquare(node, piece, piece);
    // The piece crosses to the line along its rank (or file), and then only that square counts.
    const int step = line > own ? 1 : -1;
    for (int x = own + step;; x += step) {
        const Square s = alongFile ? MakeSquare(x, pr) : MakeSquare(pf, x);
        if (x == line)
            return node.squares[s] == 0 && IsSafeCuttingSquare(node, piece, s);
        if (node.squares[s] != 0)
            return false;
    }
}

}  // namespace

bool HasWhiteLinePieceCuttingBlackKing(const TChessboard& node)
{
    const int kf = node.blackKingFile, kr = node.blackKingRank;
    for (int s = 0; s < 64; ++s) {
        const PieceCode piece = node.squares[s];
        if (piece != WHITE_ROOK && piece != WHITE_QUEEN)
            continue;
        for (const int d : {-1, 1}) {
            if (kf + d >= 0 && kf + d < 8 && HasSafeSquareOnLine(node, static_cast<Square>(s), true, kf + d))
                return true;
            if (kr + d >= 0 && kr + d < 8 && HasSafeSquareOnLine(node, static_cast<Square>(s), false, kr + d))
                return true;
        }
    }
    return false;
}
