/*
 * Recognises blocked positions in which a lone white queen does the mating, and checks queen
 * manoeuvres against a stored pattern of such a position. Detection runs up to two variants of one
 * test: the queen is lifted off a copy, then Black's men must be shut in and White's other pieces
 * held by defended black pawns. The outcome goes into the board's heuristic flags and, when there
 * is one, into the thread's analysis data. The pattern kept in that thread data is what the
 * queen-move test later compares each black reply with, falling back on a real search when a reply
 * departs from it.
 */
#include "heuristics/position/single_queen_mate.h"

#include <algorithm>

#include "board/attacks.h"
#include "board/blocked_black_officers.h"
#include "board/directions.h"
#include "board/heuristics_key.h"
#include "board/make_move.h"
#include "board/pin_lines.h"
#include "board/reach.h"
#include "board/side_moves.h"
#include "board/single_queen_preparation.h"
#include "heuristics/heuristic_flags.h"
#include "search/analysis_nodes.h"
#include "search/probes/null_move_threats.h"
#include "threads/thread_analysis_data.h"

// Tries the strict variant 0 first, then variant 1, and records which one held. Variant 0 also
// needs mate squares: a position that passes it but yields kNoMateSquares still goes on to variant
// 1. The thread data is optional, so the flag and the return value must not depend on it.
bool DetectSingleQueenMate(TChessboard& board)
{
    TThreadAnalysisData* data = board.analysisData;
    if (IsSingleQueenMatePosition(board, 0)) {
        const uint32_t word = FindSingleQueenMateSquares(board);
        if (data) {
            // The squares come packed one to a byte, lowest byte first: a word of 0x1B0C gives 12
            // at index 0 and 27 at index 1. They are stored even when the word is kNoMateSquares.
            for (int i = 0; i < kMaxMateSquares; ++i)
                data->m_uiSingleQueenMateSquares[i] = static_cast<uint8_t>(word >> (8 * i));
            data->m_vRootSolutions.clear();
        }
        if (word != kNoMateSquares) {
            board.heuristics |= SH_SINGLEQUEENMATE;
            if (data)
                data->m_ucSingleQueenMateState = 0;
        }
    }
    // Tests the flag on the board, not the result above, so a board that arrived with the flag set
    // also returns here, with its earlier state value left alone.
    if (board.heuristics & SH_SINGLEQUEENMATE)
        return true;
    if (IsSingleQueenMatePosition(board, 1)) {
        board.heuristics |= SH_SINGLEQUEENMATE;
        if (data) {
            data->m_vRootSolutions.clear();
            data->m_ucSingleQueenMateState = 1;
        }
        return true;
    }
    if (data)
        data->m_ucSingleQueenMateState = kSingleQueenMateUndecided;
    return false;
}

namespace {

constexpr uint16_t kMinSingleQueenHalfMoves = 8;

// Every on-board step of the table from (file, rank) lands on a black piece other than the king.
template <size_t N>
bool AllStepsOnBlackMen(const TChessboard& board, int file, int rank, const int (&steps)[N][2])
{
    // Looking one step away is enough for line pieces too, since a man on the first square closes
    // the whole ray. A white piece there could be captured and the king could step aside, so both
    // count as open.
    for (const auto& step : steps) {
        const int f = file + step[0], r = rank + step[1];
        if (IsOnBoard(f, r) && !IsBlackMan(board.squares[MakeSquare(f, r)]))
            return false;
    }
    return true;
}

// The black officer on `square` cannot move for its own men; the queen by its eight neighbours
// unless `queenTest` judges it.
template <typename QueenTest>
bool IsBlackOfficerBlocked(const TChessboard& board, Square square, QueenTest&& queenTest)
{
    const int f = FileOf(square), r = RankOf(square);
    // Codes other than the four officers fall to the default and count as blocked, so callers must
    // sort out pawns and the king beforehand.
    switch (board.squares[square]) {
    case BLACK_BISHOP: return AllStepsOnBlackMen(board, f, r, kBishopDirections);
    case BLACK_ROOK: return AllStepsOnBlackMen(board, f, r, kRookDirections);
    case BLACK_QUEEN: return queenTest(f, r);
    case BLACK_KNIGHT: return AllStepsOnBlackMen(board, f, r, kKnightSteps);
    default: return true;
    }
}

// The pawn on (file, rank) can neither step nor capture.
bool IsBlackPawnStuck(const TChessboard& board, int file, int rank)
{
    // Must come first: the lookups below use rank - 1, which would leave the board.
    if (rank == 0)
        return true;
    const PieceCode below = board.squares[MakeSquare(file, rank - 1)];
    // The black king in front is no lasting block, because it can move off and free the pawn; any
    // other piece there stops the step.
    if (below == 0 || below == BLACK_KING)
        return false;
    for (const int df : {-1, +1})
        if (IsOnBoard(file + df, rank - 1) && IsWhitePiece(board.squares[MakeSquare(file + df, rank - 1)]))
            return false;
    return true;
}

}  // namespace

// Needs at least 8 half-moves, two black officers and exactly one white queen. Both variants work
// on the lifted copy and differ only in how black queens and pawns are judged.
bool IsSingleQueenMatePosition(TChessboard& board, uint8_t variant)
{
    const int blackOfficers =
        board.blackQueenCount + board.blackRookCount + board.blackBishopCount + board.blackKnightCount;
    if (board.halfMovesLeft < kMinSingleQueenHalfMoves || blackOfficers < 2 || board.whiteQueenCount != 1)
        return false;
    // The queen is lifted on a copy, so the node is the same afterwards whatever the answer.
    TChessboard lifted = board;
    // With the queen gone, a black man held only by her counts as mobile: a pawn with the queen
    // directly in front has an empty square there and fails the test.
    for (int s = 0; s < 64; ++s)
        if (lifted.squares[s] == WHITE_QUEEN)
            lifted.squares[s] = 0;
    // The count has to follow the squares, because AreWhitePiecesBlockedByBlackPawns reads it to
    // decide whether white pawns are examined; at 0 they are passed over.
    lifted.whiteQueenCount = 0;
    TSquareList work{};
    const bool blackBlocked =
        variant != 0 ? AreAllBlackPiecesBlockedPawnsMayAdvance(lifted) : AreAllBlackPiecesBlocked(lifted, work);
    return blackBlocked && AreWhitePiecesBlockedByBlackPawns(lifted);
}

// The black king is exempt; one mobile man of any other kind settles the answer. `work` is the
// caller's list and is handed to each queen's test in turn, while the second list starts empty for
// each queen.
bool AreAllBlackPiecesBlocked(TChessboard& board, TSquareList& work)
{
    for (int s = 0; s < 64; ++s) {
        const PieceCode c = board.squares[s];
        if (!IsBlackPiece(c) || c == BLACK_KING)
            continue;
        if (IsBlackPawnCode(c)) {
            if (!IsBlackPawnStuck(board, FileOf(s), RankOf(s)))
                return false;
            continue;
        }
        const auto queenTest = [&](int f, int r) {
            TSquareList second{};
            return IsBlackQueenBlocked(board, f, r, work, second, false, false);
        };
        if (!IsBlackOfficerBlocked(board, static_cast<Square>(s), queenTest))
            return false;
    }
    return true;
}

// The looser counterpart of AreAllBlackPiecesBlocked: a pawn is judged by whether its path is
// closed instead of by its next step, and a queen simply by her eight neighbours.
bool AreAllBlackPiecesBlockedPawnsMayAdvance(TChessboard& board)
{
    for (int s = 0; s < 64; ++s) {
        const PieceCode c = board.squares[s];
        if (!IsBlackPiece(c) || c == BLACK_KING)
            continue;
        if (IsBlackPawnCode(c)) {
            if (!IsBlackPawnPathClosed(board, static_cast<int8_t>(FileOf(s)), RankOf(s)))
                return false;
            continue;
        }
        const auto queenTest = [&](int f, int r) { return AllStepsOnBlackMen(board, f, r, kKingSteps); };
        if (!IsBlackOfficerBlocked(board, static_cast<Square>(s), queenTest))
            return false;
    }
    return true;
}

// Each white piece examined must have a black pawn directly in front, and that pawn must be
// reliably defended. The queen is always left out, and pawns are examined only while a white queen
// is counted.
bool AreWhitePiecesBlockedByBlackPawns(const TChessboard& board)
{
    const bool pawnsCount = board.whiteQueenCount >= 1;
    for (int s = 0; s < 64; ++s) {
        const PieceCode c = board.squares[s];
        if (!IsWhitePiece(c) || c == WHITE_QUEEN || (c == WHITE_PAWN && !pawnsCount))
            continue;
        const int f = FileOf(s), r = RankOf(s);
        // Ranks count from 0, so a piece on index 6 or 7 cannot have a black pawn ahead of it; the
        // early test also keeps r + 1 on the board.
        if (r >= 6 || !IsBlackPawnCode(board.squares[MakeSquare(f, r + 1)]))
            return false;
        uint8_t reaching[kMaxReachEntries];
        const uint8_t n = CollectBlackPiecesAndKingReaching(board, f, r + 1, reaching);
        bool defended = false;
        for (uint8_t i = 0; i < n && !defended; ++i) {
            const Square d = reaching[i] & ReachSquareMask;
            const PieceCode by = board.squares[d];
            if (by == BLACK_KING)
                continue;
            // An officer's defence counts as it stands, a pawn's only if that pawn is itself held
            // by the black chain, and the king's not at all. For a white knight on e4 facing a
            // pawn on e5, a pawn on d6 helps only when d6 passes the chain test.
            defended = !IsBlackPawnCode(by) || IsSquareDefendedByBlackChain(board, FileOf(d), RankOf(d));
        }
        if (!defended)
            return false;
    }
    return true;
}

// Looser than IsBlackPawnStuck: whatever stands in front blocks, the black king included, and only
// white pawns count as something to capture.
bool AreAllBlackPawnsBlocked(const TChessboard& board)
{
    for (int s = 0; s < 64; ++s) {
        if (!IsBlackPawnCode(board.squares[s]))
            continue;
        const int f = FileOf(s), r = RankOf(s);
        if (r == 0 || board.squares[MakeSquare(f, r - 1)] == 0)
            return false;
        // A pawn on index 1 would capture on the first rank, where no white pawn can stand, so the
        // diagonal test is skipped.
        if (r > 1) {
            for (const int df : {-1, +1})
                if (IsOnBoard(f + df, r - 1) && board.squares[MakeSquare(f + df, r - 1)] == WHITE_PAWN)
                    return false;
        }
    }
    return true;
}

namespace {

// The first piece beyond (file, rank), walking away from the black king along the line
// (df, dr) that points from the king to the square; 0 when the walk leaves the board.
PieceCode FirstPieceBeyond(const TChessboard& board, int file, int rank, int df, int dr)
{
    for (int f = file + df, r = rank + dr; IsOnBoard(f, r); f += df, r += dr)
        if (board.squares[MakeSquare(f, r)] != 0)
            return board.squares[MakeSquare(f, r)];
    return 0;
}

// The piece on `square` masks a line from a white line piece of the `mask` kind to the black
// king: it stands on the king's line `lines` allows, with nothing between, and the first piece
// beyond it carries both bits of `mask`.
bool MasksLineToBlackKing(const TChessboard& board, Square square, bool diagonals)
{
    // Example: king on e8 and piece on e5 give df 0 and dr -3, a straight line. With e6 and e7
    // empty, the walk goes on from e4 towards e1 and judges the first piece it meets.
    const int f = FileOf(square), r = RankOf(square);
    const int kf = board.blackKingFile, kr = board.blackKingRank;
    const int df = f - kf, dr = r - kr;
    const bool straight = df == 0 || dr == 0;
    const bool diagonal = df != 0 && std::abs(df) == std::abs(dr);
    if (!(straight || (diagonals && diagonal)) || !IsPathBetweenEmpty(board, kf, kr, f, r))
        return false;
    const uint8_t mask = straight ? WHITE_ORTHOGONAL_MASK : WHITE_DIAGONAL_MASK;
    const int sf = (df > 0) - (df < 0), sr = (dr > 0) - (dr < 0);
    return (FirstPieceBeyond(board, f, r, sf, sr) & mask) == mask;
}

}  // namespace

// Returns the lifted piece and its square, or 0 with kNoSquare and the board untouched. On success
// the board itself is changed, so a caller that needs the old position must put back both the
// piece and its count. Diagonals are not tried for a bishop, since one with a clear diagonal to
// the king already attacks it.
PieceCode LiftLoneWhiteMinorPiece(TChessboard& board, Square& square)
{
    square = kNoSquare;
    if (board.whiteBishopCount + board.whiteKnightCount != 1)
        return 0;
    for (int s = 0; s < 64; ++s) {
        const PieceCode c = board.squares[s];
        if (c != WHITE_BISHOP && c != WHITE_KNIGHT)
            continue;
        // A bishop masks only a rank or file; a knight any line.
        if (MasksLineToBlackKing(board, static_cast<Square>(s), c == WHITE_KNIGHT))
            return 0;
        // The kept officer squares stay as they are: their readers go by the counts.
        board.squares[s] = 0;
        if (c == WHITE_BISHOP)
            --board.whiteBishopCount;
        else
            --board.whiteKnightCount;
        square = static_cast<Square>(s);
        return c;
    }
    return 0;
}

// Compares square by square and tolerates only differences the manoeuvre may cause: pawns gone or
// newly placed, the queen moving among the first four pattern squares, and a black rook among the
// next three.
bool MatchesSingleQueenMatePattern(const TChessboard& board, const TSingleQueenPattern& pattern)
{
    if (board.whiteQueenCount != 1 || board.blackRookCount == 0)
        return false;
    const uint8_t* queens = pattern.squares;
    const uint8_t* rooks = pattern.squares + 4;
    for (int i = 0; i < 64; ++i) {
        const uint8_t t = pattern.board[i];
        const uint8_t b = board.squares[i];
        if (t == b)
            continue;
        // A pattern pawn may have vanished or given way to anything except the white queen, and a
        // black pawn may stand where the pattern has none.
        if ((t == BLACK_PAWN && b != WHITE_QUEEN) || (t != BLACK_PAWN && b == BLACK_PAWN))
            continue;
        if (std::find(queens, queens + 4, i) != queens + 4) {
            // An empty square is 0, so the sum equals the queen's code when she has either left
            // this square or arrived on it. The rook squares below work the same way.
            if (t + b != WHITE_QUEEN)
                return false;
        } else if (std::find(rooks, rooks + 3, i) != rooks + 3) {
            if (t + b != BLACK_ROOK)
                return false;
        } else {
            return false;
        }
    }
    return true;
}

bool IsZugzwangTriangleQueenMoveWinning(TChessboard& node, const TMove& move)
{
    // Two plies are made: the queen move and Black's reply.
    if (node.halfMovesLeft < 2 || node.halfMovesLeft > kMaxHalfMoves || !node.analysisData)
        return false;
    TThreadAnalysisData& data = *node.analysisData;
    TChessboard& child = NextNodeSlot(node);
    TMove queenMove = move;
    if (MakeWhiteMove(child, queenMove) == kMoveRefused)
        return false;
    // Every black man's moves from a1 upward, or the evasions when the move checks.
    TMove replies[kMaxSideMoves];
    const int count = GenerateAllBlackMoves(child, replies);
    TChessboard* escaped = nullptr;
    // Every reply is made in the same node slot, so the loop has to stop once `escaped` points
    // there; the next reply would overwrite the position.
    for (int i = 0; i < count && !escaped; ++i) {
        TChessboard& reply = NextNodeSlot(child);
        const uint8_t made = MakeBlackMove(reply, replies[i]);
        if (made == kMoveRefuted)
            return false;
        if (made == kMoveMade && !MatchesSingleQueenMatePattern(reply, data.m_SingleQueenPattern))
            escaped = &reply;
    }
    if (!escaped)
        return true;
    // The reply left the pattern: the manoeuvre wins only when White mates from there.
    TChessboard& q = *escaped;
    const uint16_t depth = std::min<uint16_t>(q.halfMovesLeft, 13);
    const uint32_t heuristics = q.heuristics;
    // Searches odd depths only, as a mate by the side to move ends on its own move: 8 half-moves
    // left gives depths 1, 3, 5 and 7, and the cap of 13 bounds the cost. With none left the loop
    // does not run and the answer is false.
    for (uint16_t i = 1; i <= depth; i += 2) {
        q.halfMovesLeft = i;
        q.heuristics = heuristics & ~SH_ZUGZWANGTRIANGLES;
        // The key is derived from the node's state, so it is recomputed after the depth and flags
        // change, and again once the flags are restored.
        q.heuristicsKey = ComputeHeuristicsKey(q);
        const int8_t answer = AnalyzeWhiteToMove(q, true);
        q.heuristics = heuristics;
        q.heuristicsKey = ComputeHeuristicsKey(q);
        if (answer == kNodeMate)
            return true;
    }
    return false;
}
