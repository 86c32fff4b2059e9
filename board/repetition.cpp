#include "board/repetition.h"

#include <cassert>
#include <cstring>

#include "board/movegen.h"
#include "problems/chess_problem.h"

namespace {

// The move into `node` (which has a parent) is reversible: no pawn on its destination, and the
// destination was empty before. Pawn moves, captures and null moves are not. (A promotion
// passes, but no earlier position can equal one with a pawn fewer and nothing taken.)
bool IsReversible(const TChessboard& node)
{
    const Square to = node.lastMove.to;
    return (node.squares[to] & 0x3F) != KIND_PAWN && node.parent->squares[to] == 0;
}

// Every square equal, or empty in the node where the older position held a black piece.
bool MatchesOlderPosition(const TChessboard& node, const TChessboard& older)
{
    for (int s = 0; s < 64; ++s)
        if (node.squares[s] != older.squares[s] && !(node.squares[s] == 0 && IsBlackPiece(older.squares[s])))
            return false;
    return true;
}

}  // namespace

template <bool White>
uint8_t CastlingRights(const TChessboard& node)
{
    constexpr Square king = White ? 4 : 60, rookA = White ? 0 : 56, rookH = White ? 7 : 63;
    constexpr PieceCode kingCode = White ? WHITE_KING : BLACK_KING;
    constexpr PieceCode rookCode = White ? WHITE_ROOK : BLACK_ROOK;
    if (node.squares[king] != kingCode || (node.squares[rookA] != rookCode && node.squares[rookH] != rookCode))
        return 0;
    // HasCastlingRight compares with the root and walks the line for moves onto either square.
    if (!HasCastlingRight(node, king, king))
        return 0;
    uint8_t rights = 0;
    if (node.squares[rookA] == rookCode && HasCastlingRight(node, king, rookA))
        rights |= 2;
    if (node.squares[rookH] == rookCode && HasCastlingRight(node, king, rookH))
        rights |= 1;
    return rights;
}

template uint8_t CastlingRights<true>(const TChessboard&);
template uint8_t CastlingRights<false>(const TChessboard&);

TEarlierPosition FindEarlierEqualPosition(const TChessboard& from)
{
    return WalkLineInPairs(
        from,
        [](const TChessboard& later, const TChessboard& middle) { return IsReversible(later) && IsReversible(middle); },
        [&from](const TChessboard& earlier, uint16_t links) {
            return links >= 4 && std::memcmp(from.squares, earlier.squares, 64) == 0 &&
                BlackCastlingRights(earlier) == BlackCastlingRights(from);
        });
}

TRepetitionWalkAfter::TRepetitionWalkAfter(const TChessboard& node) : m_rNode(node)
{
    // A child's walk takes its first step through the node and its parent (compared with
    // nothing), then goes on as a walk from the node's parent with two links more.
    if (!node.parent)
        return;
    m_bNodeReversible = IsReversible(node);
    if (!m_bNodeReversible)
        return;
    WalkLineInPairs(
        *node.parent,
        [](const TChessboard& later, const TChessboard& middle) { return IsReversible(later) && IsReversible(middle); },
        [this](const TChessboard& earlier, uint16_t links) {
            if (m_ucCount == kMostPositions) {
                m_bOverflow = true;
                return true;  // the walk ends; Find walks in full
            }
            m_aPositions[m_ucCount++] = {&earlier, static_cast<uint16_t>(links + 2)};
            return false;
        });
}

TEarlierPosition TRepetitionWalkAfter::Find(const TChessboard& child) const
{
    assert(child.parent == &m_rNode);
    if (m_bOverflow)
        return FindEarlierEqualPosition(child);
    TEarlierPosition found{nullptr, 0};
    if (m_bNodeReversible && IsReversible(child)) {
        const Square from = child.lastMove.from, to = child.lastMove.to;
        const PieceCode moved = child.squares[to];
        for (uint8_t i = 0; i < m_ucCount && !found.earlier; ++i) {
            const TChessboard& earlier = *m_aPositions[i].earlier;
            if (earlier.squares[to] == moved && earlier.squares[from] == 0 &&
                std::memcmp(child.squares, earlier.squares, 64) == 0 &&
                BlackCastlingRights(earlier) == BlackCastlingRights(child))
                found = m_aPositions[i];
        }
    }
    assert(found.earlier == FindEarlierEqualPosition(child).earlier &&
        found.links == FindEarlierEqualPosition(child).links);
    return found;
}

bool CountsForRepetition(const TChessboard& earlier, const TChessboard& from)
{
    const uint16_t a = earlier.halfMovesLeft;
    return ((a ^ from.halfMovesLeft) & 1) == 0 && a != 0 && static_cast<int>(a) <= from.problem->m_shOriginalPlies;
}

bool RepeatsEarlierPosition(const TChessboard& child)
{
    uint16_t earlierHalfMovesLeft = 0;
    return RepeatsEarlierPosition(child, earlierHalfMovesLeft);
}

bool RepeatsEarlierPosition(const TChessboard& child, uint16_t& earlierHalfMovesLeft)
{
    const TEarlierPosition found = FindEarlierEqualPosition(child);
    if (!found.earlier || !CountsForRepetition(*found.earlier, child))
        return false;
    earlierHalfMovesLeft = found.earlier->halfMovesLeft;
    return true;
}

uint16_t RepetitionHorizon(const TChessboard& node, const TChessboard& child, bool inQuickerMateDeepening)
{
    const TEarlierPosition found = FindEarlierEqualPosition(child);
    if (!found.earlier || !CountsForRepetition(*found.earlier, child))
        return 0;
    const uint16_t a = found.earlier->halfMovesLeft;
    if (!node.problem->m_bQuickModeOff)
        return a;
    const uint16_t l = node.halfMovesLeft;
    if (l <= 13)
        return 0;
    if (l >= 16)
        return a;
    if (!inQuickerMateDeepening && a - child.halfMovesLeft <= 4)
        return a;
    // A longer cycle counts only when the repeated position occurred earlier still.
    const TEarlierPosition again = FindEarlierEqualPosition(*found.earlier);
    return again.earlier && CountsForRepetition(*again.earlier, *found.earlier) ? a : 0;
}

bool IsRepeatedInLine(const TChessboard& node, int pairs)
{
    if (node.taskHalfMoves - node.halfMovesLeft < 2 * pairs || !node.parent || node.whiteKnightCount == 0)
        return false;
    int seen = 0, whiteCaptures = 0, knightMoves = 0;
    const TEarlierPosition found = WalkLineInPairs(
        node,
        [&](const TChessboard& afterBlack, const TChessboard& afterWhite) {
            // Black captured nothing, and White's move before gave check.
            if (afterWhite.squares[afterBlack.lastMove.to] != 0 || !IsCheckCode(afterWhite.blackKingCheck))
                return false;
            ++seen;
            const Square whiteTarget = afterWhite.lastMove.to;
            if (afterWhite.parent->squares[whiteTarget] != 0)
                ++whiteCaptures;
            if (afterWhite.squares[whiteTarget] == WHITE_KNIGHT)
                ++knightMoves;
            return true;
        },
        [&](const TChessboard& pairStart, uint16_t) {
            return seen >= pairs && whiteCaptures > 0 && knightMoves > 0 && MatchesOlderPosition(node, pairStart);
        });
    return found.earlier != nullptr;
}
