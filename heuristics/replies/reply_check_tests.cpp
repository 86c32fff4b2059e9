#include "heuristics/replies/reply_check_tests.h"

#include <cassert>
#include <cstdlib>
#include <cstring>

#include "board/attackers.h"
#include "board/attacks.h"
#include "board/entering.h"
#include "board/king_flights.h"
#include "board/node_restore.h"
#include "board/reach.h"

namespace {

bool IsLinePiece(PieceCode code) { return (code & (KIND_BISHOP | KIND_ROOK)) != 0; }

// Some white piece can enter a square strictly between the white king and `checker`.
bool CanWhiteEnterBetween(const TChessboard& node, Square checker)
{
    const int kf = node.whiteKingFile, kr = node.whiteKingRank;
    const int sf = Sign(FileOf(checker) - kf), sr = Sign(RankOf(checker) - kr);
    TFileRank scratch[kMaxEnteringPieces];
    for (int f = kf + sf, r = kr + sr; !(f == FileOf(checker) && r == RankOf(checker)); f += sf, r += sr)
        if (FindWhitePieceEntering(node, f, r, scratch))
            return true;
    return false;
}

// Is White's class of the piece a single one? Bishops and knights form one class.
bool IsOnlyWhitePieceOfClass(const TChessboard& node, PieceCode code)
{
    switch (code & KIND_MASK) {
    case KIND_QUEEN: return node.whiteQueenCount == 1;
    case KIND_ROOK: return node.whiteQueenCount == 0 && node.whiteRookCount == 1;
    default:
        return node.whiteQueenCount == 0 && node.whiteRookCount == 0 &&
            node.whiteBishopCount + node.whiteKnightCount == 1;
    }
}

// Takes the piece on `square` off as a capture would: its count lowered and, for a white rook,
// bishop or knight in the kept officer squares, the second square of its kind moved into the
// first slot when the first was this one. The caller restores the node.
void RemoveAsCaptured(TChessboard& node, Square square)
{
    const PieceCode code = node.squares[square];
    node.squares[square] = 0;
    const bool white = IsWhitePiece(code);
    uint8_t* count = nullptr;
    uint8_t* kept = nullptr;
    switch (code & KIND_MASK) {
    case KIND_QUEEN: count = white ? &node.whiteQueenCount : &node.blackQueenCount; break;
    case KIND_ROOK:
        count = white ? &node.whiteRookCount : &node.blackRookCount;
        kept = node.whiteRookSquares;
        break;
    case KIND_BISHOP:
        count = white ? &node.whiteBishopCount : &node.blackBishopCount;
        kept = node.whiteBishopSquares;
        break;
    case KIND_KNIGHT:
        count = white ? &node.whiteKnightCount : &node.blackKnightCount;
        kept = node.whiteKnightSquares;
        break;
    case KIND_PAWN: count = white ? &node.whitePawnCount : &node.blackPawnCount; break;
    default: return;
    }
    if (white && kept && node.officerSquaresKept && *count == 2 && kept[0] == square)
        kept[0] = kept[1];
    if (*count > 0)
        --*count;
}

// In debug builds: the node is byte for byte as it was when the scope began.
class NodeUnchangedCheck {
public:
#ifndef NDEBUG
    explicit NodeUnchangedCheck(const TChessboard& node) : m_pNode(&node)
    {
        std::memcpy(m_aucBytes, &node, sizeof node);
    }
    ~NodeUnchangedCheck() { assert(std::memcmp(m_aucBytes, m_pNode, sizeof *m_pNode) == 0); }

private:
    const TChessboard* m_pNode;
    unsigned char m_aucBytes[sizeof(TChessboard)];
#else
    explicit NodeUnchangedCheck(const TChessboard&) {}
#endif
};

}  // namespace

bool CanWhiteEscapeCheck(TChessboard& node)
{
    // A flight.
    if (WhiteKingHasFlightExact(node))
        return true;
    // Double check leaves nothing else.
    const uint8_t checker = node.whiteKingCheck;
    if (checker == kDoubleCheck)
        return false;
    assert(checker < 64);
    if (checker >= 64)
        return true;  // not in check: nothing to escape
    const int cf = FileOf(checker), cr = RankOf(checker);
    // A piece free to take the checker.
    TFileRank attackers[16];
    uint64_t count = 0;
    FindWhiteAttackers(node, cf, cr, attackers, count);
    for (uint64_t i = 0; i < count; ++i)
        if (!IsWhiteMovePinned(node, MakeSquare(attackers[i].file, attackers[i].rank), checker))
            return true;
    // A piece stepping in between: diagonal checks, and straight ones from two or more away.
    const int df = cf - node.whiteKingFile, dr = cr - node.whiteKingRank;
    if ((std::abs(df) == std::abs(dr) || (df == 0 && std::abs(dr) > 1) || (dr == 0 && std::abs(df) > 1)) &&
        CanWhiteEnterBetween(node, checker))
        return true;
    // A pawn that has just made its double step, taken en passant; the left one first.
    if (cr == 4 && node.lastMove.from == MakeSquare(cf, 6) && node.squares[checker] == BLACK_PAWN) {
        for (const int pf : {cf - 1, cf + 1}) {
            if (pf < 0 || pf > 7)
                continue;
            const Square pawn = MakeSquare(pf, 4);
            if (node.squares[pawn] == WHITE_PAWN && !IsWhiteMovePinned(node, pawn, checker))
                return true;
        }
    }
    return false;
}

uint8_t CountWhiteKingFreeSquares(TChessboard& node)
{
    const int file = node.whiteKingFile, rank = node.whiteKingRank;
    const ScopedEmptySquare lifted(node, node.WhiteKingSquare());
    uint8_t count = 0;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const int f = file + df, r = rank + dr;
            if ((df != 0 || dr != 0) && IsOnBoard(f, r) && !IsWhitePiece(node.squares[MakeSquare(f, r)]) &&
                !IsSquareAttackedByBlack(node, f, r))
                ++count;
        }
    return count;
}

Square FindSkeweredWhitePiece(const TChessboard& node)
{
    // A line piece gives check.
    const Square checker = node.whiteKingCheck == kDoubleCheck ? node.lastMove.to : node.whiteKingCheck;
    assert(checker < 64);
    if (checker >= 64)
        return kNoSquare;
    const PieceCode checkerCode = node.squares[checker];
    if (!IsLinePiece(checkerCode))
        return kNoSquare;
    // The first piece behind the king on the checking line.
    const int kf = node.whiteKingFile, kr = node.whiteKingRank;
    const int sf = Sign(kf - FileOf(checker)), sr = Sign(kr - RankOf(checker));
    int f = kf + sf, r = kr + sr;
    while (IsOnBoard(f, r) && node.squares[MakeSquare(f, r)] == 0) {
        f += sf;
        r += sr;
    }
    if (!IsOnBoard(f, r))
        return kNoSquare;
    // It must be a white officer.
    const Square behind = MakeSquare(f, r);
    const PieceCode code = node.squares[behind];
    if (!IsWhiteOfficer(code))
        return kNoSquare;
    // Won outright when worth more than the checker or the only one of its class; otherwise
    // only when White does not cover it.
    const int value = PieceValue(code), checkerValue = PieceValue(checkerCode);
    if (value > checkerValue || (value == checkerValue && IsOnlyWhitePieceOfClass(node, code)))
        return behind;
    return IsSquareAttackedByWhite(node, f, r) ? kNoSquare : behind;
}

bool CanWhiteInterposeCheck(const TChessboard& node)
{
    const uint8_t checker = node.whiteKingCheck;
    if (checker == kDoubleCheck)
        return false;
    assert(checker < 64 && IsLinePiece(node.squares[checker]));
    if (checker >= 64 || KingDistance(checker, node.WhiteKingSquare()) <= 1)
        return false;
    return CanWhiteEnterBetween(node, checker);
}

Square TestDiscoveredAttackOnSquare(TChessboard& node, int file, int rank)
{
    const NodeUnchangedCheck unchanged(node);
    const Square target = MakeSquare(file, rank), from = node.lastMove.from;
    assert(target != from);
    assert(
        FileOf(from) == file || RankOf(from) == rank || std::abs(FileOf(from) - file) == std::abs(RankOf(from) - rank));
    // The first piece beyond the from-square, seen from the target.
    const int sf = Sign(FileOf(from) - file), sr = Sign(RankOf(from) - rank);
    int x = FileOf(from) + sf, y = RankOf(from) + sr;
    while (IsOnBoard(x, y) && node.squares[MakeSquare(x, y)] == 0) {
        x += sf;
        y += sr;
    }
    if (!IsOnBoard(x, y))
        return kNoSquare;
    const Square uncovered = MakeSquare(x, y);
    const PieceCode code = node.squares[uncovered];
    // A line piece of the mover's side moving along the line.
    const bool white = IsWhitePiece(node.squares[node.lastMove.to]);
    if (IsWhitePiece(code) != white)
        return kNoSquare;
    if (!(code & (sf != 0 && sr != 0 ? KIND_BISHOP : KIND_ROOK)))
        return kNoSquare;
    // Free to move toward the from-square.
    if (white ? IsWhiteMovePinned(node, uncovered, from) : IsBlackMovePinned(node, uncovered, from))
        return kNoSquare;
    // Another piece of its side guards it, with the target's piece out of the way. A white
    // mover's target is taken off as a capture would take it; the whole node is written back, so
    // the kept officer squares keep their order.
    bool guarded;
    uint8_t guard = 0;
    if (!white) {
        const ScopedEmptySquare lifted(node, target);
        guarded = FindBlackPieceReaching(node, x, y, &guard);
    } else {
        const TNodeRestore restore(node);
        if (node.squares[target] != 0)
            RemoveAsCaptured(node, target);
        guarded = FindWhitePieceReaching(node, x, y, &guard);
    }
    // Guarded: the uncovered square.
    if (guarded)
        return uncovered;
    // Unguarded: next to its own king, and at most one enemy attacker.
    const Square king = white ? node.WhiteKingSquare() : node.BlackKingSquare();
    if (KingDistance(uncovered, king) > 1)
        return kNoSquare;
    uint8_t attackers[kMaxReachEntries];
    const uint8_t n = white ? CollectBlackPiecesAndKingReachingWithXRayMarkPinned(node, x, y, attackers)
                            : ListWhiteAttackers(node, x, y, attackers);
    return n <= 1 ? uncovered : kNoSquare;
}
