#include "board/setup.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cstring>
#include <string>
#include <string_view>

#include "board/attackers.h"
#include "board/movegen.h"
#include "board/position_tests.h"
#include "problems/chess_problem.h"
#include "threads/thread_analysis_data.h"

namespace {

constexpr const char* kPawnOnEdgeRank = "Pawns cannot occupy 1st nor 8th line of the chessboard.";
constexpr const char* kIllegalKings = "Illegal number of kings.";
constexpr const char* kBothKingsAttacked = "Both kings attacked.";

constexpr Square A1 = 0, E1 = 4, H1 = 7, A8 = 56, E8 = 60, H8 = 63;

// Records a white officer while the kept squares are valid; `count` already includes it.
void KeepWhiteOfficer(TChessboard& board, PieceCode code, Square square, uint8_t count)
{
    switch (code) {
    case WHITE_QUEEN:
        if (count == 1)
            board.whiteQueenSquare = square;
        else
            board.officerSquaresKept = 0;
        break;
    case WHITE_ROOK:
    case WHITE_KNIGHT: {
        uint8_t* slots = code == WHITE_ROOK ? board.whiteRookSquares : board.whiteKnightSquares;
        if (count <= 2)
            slots[count - 1] = square;
        else
            board.officerSquaresKept = 0;
        break;
    }
    case WHITE_BISHOP:
        // Two bishops are kept only on squares of different colours; the slots hold no third.
        if (count == 1)
            board.whiteBishopSquares[0] = square;
        else if (count == 2 && SquareColour(square) != SquareColour(board.whiteBishopSquares[0]))
            board.whiteBishopSquares[1] = square;
        else
            board.officerSquaresKept = 0;
        break;
    default: break;
    }
}

// The set-up; answers the error message, or null on success.
const char* SetUp(TChessboard& board, bool clearState)
{
    board.whiteQueenCount = board.blackQueenCount = board.whiteRookCount = board.blackRookCount = 0;
    board.whiteBishopCount = board.blackBishopCount = board.whiteKnightCount = board.blackKnightCount = 0;
    board.whitePawnCount = board.blackPawnCount = 0;
    board.officerSquaresKept = 1;
    std::memset(board.whiteRookSquares, kNoSquare, sizeof board.whiteRookSquares);
    std::memset(board.whiteBishopSquares, kNoSquare, sizeof board.whiteBishopSquares);
    std::memset(board.whiteKnightSquares, kNoSquare, sizeof board.whiteKnightSquares);
    board.whiteQueenSquare = kNoSquare;
    board.whiteKingFile = board.whiteKingRank = board.blackKingFile = board.blackKingRank = kNoCoordinate;

    int whiteKings = 0, blackKings = 0;
    for (int s = 0; s < 64; ++s) {
        const PieceCode code = board.squares[s];
        uint8_t* count = nullptr;
        switch (code) {
        case WHITE_KING:
            ++whiteKings;
            board.whiteKingFile = FileOf(s);
            board.whiteKingRank = RankOf(s);
            continue;
        case BLACK_KING:
            ++blackKings;
            board.blackKingFile = FileOf(s);
            board.blackKingRank = RankOf(s);
            continue;
        case WHITE_PAWN:
        case BLACK_PAWN:
            if (RankOf(s) == 0 || RankOf(s) == 7)
                return kPawnOnEdgeRank;
            count = code == WHITE_PAWN ? &board.whitePawnCount : &board.blackPawnCount;
            break;
        case WHITE_QUEEN: count = &board.whiteQueenCount; break;
        case WHITE_ROOK: count = &board.whiteRookCount; break;
        case WHITE_BISHOP: count = &board.whiteBishopCount; break;
        case WHITE_KNIGHT: count = &board.whiteKnightCount; break;
        case BLACK_QUEEN: count = &board.blackQueenCount; break;
        case BLACK_ROOK: count = &board.blackRookCount; break;
        case BLACK_BISHOP: count = &board.blackBishopCount; break;
        case BLACK_KNIGHT: count = &board.blackKnightCount; break;
        default: continue;  // empty, or a code that is no piece of its own (the fixed pawn)
        }
        ++*count;
        if (board.officerSquaresKept)
            KeepWhiteOfficer(board, code, static_cast<Square>(s), *count);
    }
    if (whiteKings != 1 || blackKings != 1)
        return kIllegalKings;

    board.whiteKingCheck = FindBlackAttackers(board, board.whiteKingFile, board.whiteKingRank);
    board.blackKingCheck = FindWhiteAttackers(board, board.blackKingFile, board.blackKingRank);
    const uint32_t edge = std::min(EdgeDistance(board.blackKingFile), EdgeDistance(board.blackKingRank));
    board.stateFlags = (board.stateFlags & ~SF_BLACKKINGEDGEDISTANCE) | (edge << SF_BLACKKINGEDGEDISTANCE_SHIFT);
    board.colourMode &= static_cast<uint8_t>(~(CM_BLACKCAPTURES_MASK | CM_WHITECAPTURES_MASK));

    if (IsCheckCode(board.whiteKingCheck) && IsCheckCode(board.blackKingCheck))
        return kBothKingsAttacked;
    if (clearState) {
        board.stateFlags &= ~SF_LOWER_HALF;
        board.heuristics = 0;
    }
    return nullptr;
}

// The side still has a castling right: its king and a rook on their home squares, as in the
// root position, neither square reached by a move of the line since.
template <bool White>
bool HasSideCastlingRight(const TChessboard& node)
{
    constexpr PieceCode king = White ? WHITE_KING : BLACK_KING;
    constexpr PieceCode rook = White ? WHITE_ROOK : BLACK_ROOK;
    constexpr Square kingHome = White ? E1 : E8;
    if (node.squares[kingHome] != king)
        return false;
    for (Square corner : {White ? A1 : A8, White ? H1 : H8})
        if (node.squares[corner] == rook && HasCastlingRight(node, kingHome, corner))
            return true;
    return false;
}

// The last move was a double step of the side that just moved, the pawn checks nobody else's
// king, and a pawn of the side to move stands beside it.
template <bool WhiteToMove>
bool IsEnPassantPossible(const TChessboard& node)
{
    constexpr PieceCode stepped = WhiteToMove ? BLACK_PAWN : WHITE_PAWN;
    constexpr PieceCode capturer = WhiteToMove ? WHITE_PAWN : BLACK_PAWN;
    constexpr int arrivalRank = WhiteToMove ? 4 : 3;
    const TMove m = node.lastMove;
    if (m.to >= 64 || RankOf(m.to) != arrivalRank || !WasDoubleStepOnto(node, m.to, !WhiteToMove) ||
        node.squares[m.to] != stepped)
        return false;
    const uint8_t check = WhiteToMove ? node.whiteKingCheck : node.blackKingCheck;
    if (check != kNoCheck && check != m.to)
        return false;
    const int file = FileOf(m.to);
    return (file > 0 && node.squares[m.to - 1] == capturer) || (file < 7 && node.squares[m.to + 1] == capturer);
}

inline bool IsPawnCode(PieceCode c) { return c != 0 && (c & KIND_MASK) == KIND_PAWN; }

// A black pawn move into `after` counts, unless White's move before it took a queen while
// Black's move before that was no capture.
template <bool UnlessAfterQueenCapture>
bool PawnMoveCounts(const TChessboard& after)
{
    if constexpr (!UnlessAfterQueenCapture)
        return true;
    const TChessboard* afterWhite = after.parent;
    const TChessboard* beforeWhite = afterWhite->parent;
    if (!beforeWhite || (beforeWhite->squares[afterWhite->lastMove.to] & KIND_QUEEN) != KIND_QUEEN ||
        !beforeWhite->parent)
        return true;
    return beforeWhite->parent->squares[beforeWhite->lastMove.to] != 0;
}

// `MaxSteps` bounds the walk to that many earlier black moves (0: the whole line).
template <bool UnlessAfterQueenCapture, int MaxSteps = 0>
bool CameFromBlackPawnIn(const TChessboard& node, uint8_t square)
{
    if (node.halfMovesLeft == node.taskHalfMoves && (!node.parent || !node.problem || !node.problem->m_bWhiteAnalysis))
        return false;
    // Follows the move into `n` back when it ended on the square; true once a pawn made it.
    bool answer = false;
    auto follow = [&](const TChessboard& n) {
        if (n.lastMove.to != square)
            return false;
        square = n.lastMove.from;
        if (!n.parent || !IsBlackPawnCode(n.parent->squares[square]))
            return false;
        answer = PawnMoveCounts<UnlessAfterQueenCapture>(n);
        return true;
    };
    if (follow(node))
        return answer;
    // Back over pairs: the node after White's move, then the node after Black's move before it.
    int steps = 0;
    for (const TChessboard* afterWhite = node.parent; afterWhite;) {
        const TChessboard* afterBlack = afterWhite->parent;
        if (!afterBlack)
            return false;
        if (follow(*afterBlack))
            return answer;
        if (MaxSteps && ++steps >= MaxSteps)
            return false;
        afterWhite = afterBlack->parent;
    }
    return false;
}

}  // namespace

bool SetUpPosition(TChessboard& board, bool clearState)
{
    if (const char* error = SetUp(board, clearState))
        throw ChessException(error);
    return true;
}

bool TrySetUpPosition(TChessboard& board, bool clearState) { return SetUp(board, clearState) == nullptr; }

namespace {

// The side to move passes on a node copy whose parent is set; refused when it is in check there.
template <bool White>
bool MakeNullMove(TChessboard& node)
{
    assert(node.parent && node.analysisData && node.halfMovesLeft >= 1);
    if (IsCheckCode(White ? node.parent->whiteKingCheck : node.parent->blackKingCheck))
        return false;
    const uint16_t level = node.halfMovesLeft;
    node.lastMove.from = node.lastMove.to = White ? node.WhiteKingSquare() : node.BlackKingSquare();
    node.lastMove.flags = 0;
    node.halfMovesLeft = static_cast<uint16_t>(level - 1);
    // The child's own per-ply entry is the one at the parent's level.
    node.analysisData->m_ausPlyValue[level] = 0;
    (White ? node.blackKingCheck : node.whiteKingCheck) = kNoCheck;
    return true;
}

}  // namespace

bool MakeWhiteNullMove(TChessboard& node) { return MakeNullMove<true>(node); }
bool MakeBlackNullMove(TChessboard& node) { return MakeNullMove<false>(node); }

bool AreCastlingAndEnPassantImpossible(const TChessboard& node)
{
    if (HasSideCastlingRight<true>(node) || HasSideCastlingRight<false>(node))
        return false;
    if (!node.parent)
        return true;
    return node.IsWhiteToMove() ? !IsEnPassantPossible<true>(node) : !IsEnPassantPossible<false>(node);
}

uint8_t TraceSquareFromRoot(const TChessboard& node, uint8_t square)
{
    // The line holds at most one node per node-stack slot; its moves are replayed oldest first.
    const TChessboard* line[kNodeStackSize];
    int length = 0;
    for (const TChessboard* n = &node; n->parent && length < kNodeStackSize; n = n->parent)
        line[length++] = n;
    while (length > 0) {
        const TMove m = line[--length]->lastMove;
        if (m.from == square)
            square = m.to;
        else if (m.to == square)
            return kNoSquare;  // captured
    }
    return square;
}

uint8_t TraceSquareToRoot(const TChessboard& node, uint8_t square)
{
    for (const TChessboard* n = &node; n->parent; n = n->parent)
        if (n->lastMove.to == square)
            square = n->lastMove.from;
    return square;
}

bool CameFromBlackPawn(const TChessboard& node, uint8_t square) { return CameFromBlackPawnIn<false>(node, square); }

bool CameFromBlackPawnRecently(const TChessboard& node, uint8_t square)
{
    return CameFromBlackPawnIn<false, 6>(node, square);
}

bool CameFromBlackPawnUnlessAfterQueenCapture(const TChessboard& node, uint8_t square)
{
    return CameFromBlackPawnIn<true>(node, square);
}

bool IsWhitePawnPassedWithoutPiece(TChessboard& board, uint8_t pawnSquare, uint8_t liftedSquare)
{
    TLiftedPiece lifted;
    LiftPieceScoped(lifted, board, liftedSquare);
    const int file = FileOf(pawnSquare);
    bool clear = true;
    for (int rank = RankOf(pawnSquare) + 1; rank <= 6 && clear; ++rank) {
        if (IsPawnCode(board.squares[MakeSquare(file, rank)]))
            clear = false;
        if (file > 0 && IsBlackPawnCode(board.squares[MakeSquare(file - 1, rank)]))
            clear = false;
        if (file < 7 && IsBlackPawnCode(board.squares[MakeSquare(file + 1, rank)]))
            clear = false;
    }
    PutPiece(board, lifted.square, lifted.code);
    return clear;
}

int16_t LimitByTaskLength(const TChessboard& board, int16_t value)
{
    const int task = board.taskHalfMoves;
    const int margin = (board.stateFlags & SF_LONGTASKMARGIN) ? 17 : 15;
    const int cap = task > margin ? (task - margin) / 2 : 0;
    return static_cast<int16_t>(std::min<int>(value, cap));
}
