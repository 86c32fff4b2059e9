#include "heuristics/setup/relaxation_tests.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>

#include "board/attacks.h"
#include "board/king_flights.h"
#include "board/make_move.h"
#include "board/reach.h"
#include "board/side_moves.h"
#include "heuristics/ordering/white_pawn_tests.h"
#include "heuristics/position/king_zone_counts.h"
#include "heuristics/setup/ffm_choice_terms.h"
#include "heuristics/setup/setup_tests.h"
#include "problems/chess_problem.h"
#include "search/probes/null_move_threats.h"
#include "threads/thread_analysis_data.h"

namespace {

// A square of the band corner test: a black pawn held by a white pawn below it, with no white
// piece diagonally below and no black man beside it; or a square a white pawn can take on.
bool IsCornerSquareHeld(const TChessboard& node, int file, int rank)
{
    if (IsBlackPawnCode(CodeAt(node, file, rank)) && CodeAt(node, file, rank - 1) == WHITE_PAWN &&
        !IsWhitePiece(CodeAt(node, file - 1, rank - 1)) && !IsWhitePiece(CodeAt(node, file + 1, rank - 1)) &&
        !IsBlackPiece(CodeAt(node, file - 1, rank)) && !IsBlackPiece(CodeAt(node, file + 1, rank)))
        return true;
    return CanWhitePawnCaptureOn(node, file, rank);
}

// From the line piece on `from`, along its file (or rank) towards the black king's rank (file):
// the walk over empty squares reaches the rank (file) one beyond the king's, or the king's own
// where that lies off the board. A piece on the king's rank (file) has arrived at once.
bool CommandsLinePastKing(const TChessboard& node, Square from, bool alongFile)
{
    const int own = alongFile ? RankOf(from) : FileOf(from);
    const int king = alongFile ? node.blackKingRank : node.blackKingFile;
    const int step = Sign(king - own);
    if (step == 0)
        return true;
    int target = king + step;
    if (target < 0 || target > 7)
        target = king;
    for (int at = own + step; at >= 0 && at < 8; at += step) {
        if (at == target)
            return true;
        const Square s = alongFile ? MakeSquare(FileOf(from), at) : MakeSquare(at, RankOf(from));
        if (node.squares[s] != 0)
            return false;
    }
    return false;
}

template <bool WithQueens>
bool CutsOffBlackKing(const TChessboard& node)
{
    // Rooks first, then queens: from the kept officer squares, or by a scan from a1.
    Square pieces[64];
    int n = 0;
    if (node.officerSquaresKept) {
        for (int i = 0; i < node.whiteRookCount && i < 2; ++i)
            pieces[n++] = node.whiteRookSquares[i];
        if (WithQueens && node.whiteQueenCount > 0)
            pieces[n++] = node.whiteQueenSquare;
    } else {
        for (int s = 0; s < 64; ++s)
            if (node.squares[s] == WHITE_ROOK)
                pieces[n++] = static_cast<Square>(s);
        if (WithQueens)
            for (int s = 0; s < 64; ++s)
                if (node.squares[s] == WHITE_QUEEN)
                    pieces[n++] = static_cast<Square>(s);
    }
    const Square king = node.BlackKingSquare();
    for (int i = 0; i < n; ++i) {
        const Square s = pieces[i];
        if (s >= 64)
            continue;
        // Next to the king an undefended piece is lost at once.
        if (KingDistance(s, king) <= 1 && !IsSquareAttackedByWhite(node, FileOf(s), RankOf(s)))
            continue;
        uint8_t capturer[kMaxReachEntries];
        const bool safe = !FindBlackPieceReaching(node, FileOf(s), RankOf(s), capturer);
        if (std::abs(FileOf(s) - node.blackKingFile) == 1 && CommandsLinePastKing(node, s, true) && safe)
            return true;
        if (std::abs(RankOf(s) - node.blackKingRank) == 1 && CommandsLinePastKing(node, s, false) && safe)
            return true;
    }
    return false;
}

// Squares of the box of radius 3 round the black king that hold no black man (or hold the king)
// and that White does not attack.
int CountFreeSquaresInRadiusThree(const TChessboard& node)
{
    int count = 0;
    for (int f = node.blackKingFile - 3; f <= node.blackKingFile + 3; ++f)
        for (int r = node.blackKingRank - 3; r <= node.blackKingRank + 3; ++r) {
            if (!IsOnBoard(f, r))
                continue;
            const PieceCode c = node.squares[MakeSquare(f, r)];
            if ((!IsBlackPiece(c) || c == BLACK_KING) && !IsSquareAttackedByWhite(node, f, r))
                ++count;
        }
    return count;
}

}  // namespace

bool IsLoneQueenWithoutPromotion(TChessboard& node)
{
    if (node.whiteQueenCount != 1 || node.whiteRookCount + node.whiteBishopCount + node.whiteKnightCount != 0)
        return false;
    if (CanWhitePromoteSafely(node) || node.BlackKingEdgeDistance() != 0)
        return false;
    return BlackOfficers(node) == node.analysisData->m_ucListedFigureCount;
}

bool IsKingBandTwoWanted(TChessboard& node)
{
    const bool noHeavyPiece = node.whiteQueenCount == 0 && node.whiteRookCount == 0;
    // Count pieces and pawns.
    uint8_t pieces = 0, pawns = 0, whitePieces = 0, whitePawns = 0;
    CountPiecesAndPawns(node, pieces, pawns, whitePieces, whitePawns);
    bool boxTest = pieces + pawns > 12 && whitePieces + whitePawns > 5;
    // White pieces near the king.
    if (!boxTest && CountWhitePiecesWithinThreeOfBlackKing(node) > 2)
        boxTest = true;
    if (!boxTest && noHeavyPiece && !CanWhitePromoteSafely(node))
        boxTest = true;
    // The flights.
    if (!boxTest) {
        uint8_t flights = 0;
        {
            const ScopedEmptySquare lifted(node, node.BlackKingSquare());
            flights = CountBlackKingFlights(node);
        }
        const uint8_t far = CountSafeSquaresAtDistanceTwo(node);
        // The 8-bit sum less the flights, as the count was always taken.
        const uint8_t sum = static_cast<uint8_t>(flights + far);
        if (BlackMaterialOf(node) < WhiteMaterialOf(node) || node.blackQueenCount == 0 || flights < 2 ||
            static_cast<uint8_t>(sum - flights) < 4 || CountBlackMenNearBlackKing(node, 1) > 1)
            return true;
    }
    // Few white pieces without heavy ones.
    if (whitePieces < 4 && noHeavyPiece) {
        const int free = CountFreeSquaresInRadiusThree(node);
        if (IsBlackKingInCorner(node))
            return free > 6;
        if (node.BlackKingEdgeDistance() == 0)
            return free > 8;
    }
    return false;
}

bool DecideBandInclCorner(TChessboard& node)
{
    // Not in the centre.
    const int f = node.blackKingFile, r = node.blackKingRank;
    if (f == 3 || f == 4 || r == 3)
        return false;
    // The three central squares of the king's quadrant.
    const int a = f > 2 ? 5 : 2, c = f > 2 ? 4 : 3;
    const int b = r > 2 ? 5 : 2, d = r > 2 ? 4 : 3;
    // The corner squares held.
    if (!IsCornerSquareHeld(node, c, b) || !IsCornerSquareHeld(node, a, d) || !IsCornerSquareHeld(node, c, d))
        return false;
    // Include the corner.
    node.analysisData->m_bBandInclCorner = 1;
    return true;
}

bool IsBlackKingCutOffByLinePiece(const TChessboard& node) { return CutsOffBlackKing<true>(node); }

bool IsBlackKingCutOffByRook(const TChessboard& node) { return CutsOffBlackKing<false>(node); }

uint8_t CountWhitePiecesInBlackKingBox(const TChessboard& node)
{
    int count = 0;
    for (int f = node.blackKingFile - 4; f <= node.blackKingFile + 4; ++f)
        for (int r = node.blackKingRank - 4; r <= node.blackKingRank + 4; ++r) {
            const PieceCode c = CodeAt(node, f, r);
            if (IsWhitePiece(c) && (c & KIND_MASK) != KIND_PAWN)
                ++count;
        }
    return static_cast<uint8_t>(count);
}

uint8_t CountSafeSquaresAtDistanceTwo(const TChessboard& node)
{
    int count = 0;
    for (int f = node.blackKingFile - 2; f <= node.blackKingFile + 2; ++f)
        for (int r = node.blackKingRank - 2; r <= node.blackKingRank + 2; ++r)
            if (IsOnBoard(f, r) && KingDistance(f, r, node.blackKingFile, node.blackKingRank) == 2 &&
                !IsBlackPiece(node.squares[MakeSquare(f, r)]) && !IsSquareAttackedByWhite(node, f, r))
                ++count;
    return static_cast<uint8_t>(count);
}

bool HasWhiteMoveThreateningMate(TChessboard& node)
{
    assert(node.IsWhiteToMove());
    // A move needs a half-move left and a slot inside the node stack.
    if (node.halfMovesLeft < 1 || node.halfMovesLeft >= kNodeStackSize)
        return false;
    TMove moves[kMaxSideMoves];
    const int count = GenerateAllWhiteMoves(node, moves);
    for (int i = 0; i < count; ++i) {
        TChessboard& child = NextNodeSlot(node);
        TMove move = moves[i];
        if (MakeWhiteMove(child, move) == kMoveMade && ThreatensMateInOne(child))
            return true;
    }
    return false;
}

bool DropMinorFiguresFromBlockedList(TChessboard& node)
{
    TThreadAnalysisData& data = *node.analysisData;
    // Several tracked figures, not in White analysis.
    if (data.m_ucTrackedFigureCount <= 1 || (node.problem && node.problem->m_bWhiteAnalysis))
        return false;
    // Keep the non-minor figures.
    const int listed = std::min<int>(data.m_ucTrackedFigureCount, 8);
    uint8_t kept[8];
    int keptCount = 0, minors = 0;
    bool queen = false;
    for (int i = 0; i < listed; ++i) {
        const uint8_t s = data.m_aucTrackedFigureSquares[i];
        const PieceCode c = s < 64 ? node.squares[s] : 0;
        if (c == BLACK_BISHOP || c == BLACK_KNIGHT) {
            ++minors;
            continue;
        }
        if (std::find(kept, kept + keptCount, s) == kept + keptCount)
            kept[keptCount++] = s;
        queen = queen || c == BLACK_QUEEN;
    }
    // Only with a queen and a minor figure.
    if (!queen || minors == 0)
        return false;
    // Clear the list.
    data.m_ucTrackedFigureAux = data.m_ucTrackedFigureCount;
    data.m_ucTrackedFigureCount = 0;
    std::fill(std::begin(node.blockedFigures), std::end(node.blockedFigures), kNoSquare);
    std::fill(std::begin(data.m_aucTrackedFigureSquares), std::end(data.m_aucTrackedFigureSquares), 0);
    // Put the kept figures back in order.
    std::sort(kept, kept + std::min(keptCount, 8));  // the bound shows GCC the sort stays in kept
    for (int i = 0; i < keptCount; ++i) {
        data.m_aucTrackedFigureSquares[i] = kept[i];
        node.blockedFigures[i] = kept[i];
        ++data.m_ucTrackedFigureCount;
    }
    // Reset the events.
    data.m_ucBlockedFigureEvents = 0;
    return true;
}

bool RemoveFreedFiguresFromBlockedList(TChessboard& node)
{
    TThreadAnalysisData& data = *node.analysisData;
    TSquareList& freed = data.m_BlockingSquares;
    // Nothing freed or tracked.
    if (freed.count == 0 || data.m_ucTrackedFigureCount == 0)
        return false;
    // Remove each freed figure.
    bool removed = false;
    for (int k = 0; k < freed.count && k < TSquareList::kCapacity; ++k) {
        const int listed = std::min<int>(data.m_ucTrackedFigureCount, 8);
        for (int i = 0; i < listed; ++i) {
            if (data.m_aucTrackedFigureSquares[i] != freed.squares[k])
                continue;
            if (i != listed - 1)
                std::swap(data.m_aucTrackedFigureSquares[i], data.m_aucTrackedFigureSquares[listed - 1]);
            if (!removed)
                data.m_ucTrackedFigureAux = data.m_ucTrackedFigureCount;
            removed = true;
            data.m_ucTrackedFigureCount = static_cast<uint8_t>(listed - 1);
            break;
        }
    }
    // Clear the freed list.
    freed.count = 0;
    return removed && data.m_ucTrackedFigureCount > 0;
}

bool HasGuardedMobileBlackPawn(const TChessboard& node)
{
    for (int s = 0; s < 64; ++s) {
        if (!IsBlackPawnCode(node.squares[s]) || RankOf(static_cast<Square>(s)) == 0)
            continue;
        const int file = FileOf(static_cast<Square>(s));
        const int ahead = RankOf(static_cast<Square>(s)) - 1;
        const PieceCode front = node.squares[MakeSquare(file, ahead)];
        const bool moves = front == 0 || front == BLACK_KING || IsWhitePiece(CodeAt(node, file - 1, ahead)) ||
            IsWhitePiece(CodeAt(node, file + 1, ahead));
        if (!moves)
            continue;
        for (int g = 0; g < 64; ++g)
            if (IsBlackOfficer(node.squares[g]) &&
                DoesPieceAttackSquare(node, static_cast<Square>(s), static_cast<Square>(g)))
                return true;
    }
    return false;
}

bool CanLeadingBlackPawnPromoteInTime(const TChessboard& node)
{
    for (int s = 0; s < 64; ++s) {
        if (node.squares[s] != BLACK_PAWN)
            continue;
        // From its starting rank the pawn may step twice: it counts as one rank nearer.
        const int rank = RankOf(s) == 6 ? 5 : RankOf(s);
        return rank + 1 <= static_cast<uint8_t>(node.halfMovesLeft / 2);
    }
    return false;
}

bool CanPieceReachBlackKingZone(const TChessboard& node, Square square)
{
    const int fs = FileOf(square), rs = RankOf(square);
    const int df = node.blackKingFile - fs, dr = node.blackKingRank - rs;
    // Near squares are reached.
    if (std::abs(df) < 2 && std::abs(dr) < 2)
        return true;
    if (std::abs(df) >= 2 && std::abs(dr) >= 2)
        return false;
    const bool rook = node.squares[square] == WHITE_ROOK;
    if (std::abs(df) <= std::abs(dr)) {
        // Along the file to the rank next to the king on this side.
        const int target = node.blackKingRank - Sign(dr);
        for (int r = rs + Sign(target - rs); r != target; r += Sign(target - rs))
            if (!rook && node.squares[MakeSquare(fs, r)] != 0)
                return false;
        return node.squares[MakeSquare(fs, target)] != WHITE_PAWN;
    }
    // Along the rank to the file next to the king.
    const int target = node.blackKingFile - Sign(df);
    for (int f = fs + Sign(target - fs); f != target; f += Sign(target - fs))
        if (!rook && node.squares[MakeSquare(f, rs)] != 0)
            return false;
    return node.squares[MakeSquare(target, rs)] != WHITE_PAWN;
}

TSquareList& FilterSquaresReachingBlackKing(const TChessboard& node, TSquareList& out, const TSquareList& in)
{
    out.Clear();
    for (int i = 0; i < in.count; ++i)
        if (in.squares[i] < 64 && CanPieceReachBlackKingZone(node, in.squares[i]))
            out.Add(in.squares[i]);
    return out;
}

TSquareList& FilterRookQueenSquares(const TChessboard& node, TSquareList& out, const TSquareList& in)
{
    out.Clear();
    for (int i = 0; i < in.count; ++i)
        if (in.squares[i] < 64 && (node.squares[in.squares[i]] & KIND_ROOK) != 0)
            out.Add(in.squares[i]);
    return out;
}
