/*
 * Answers three questions about the black king: how many steps it needs to the centre, how many
 * adjacent white officers it can win, and whether a pawn near it has lost its guard. Both step
 * counts share one depth-first search, compiled with and without captures, that works on two
 * tables owned by the caller: one remembers attacked squares, the other holds finished counts and
 * marks the current path. The officer and pawn tests only read the node, and the pawn test reads
 * its parent too.
 */
#include "heuristics/replies/reply_king_tests.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "board/attacks.h"
#include "board/reach.h"

namespace {

bool IsCentre(int file, int rank) { return file >= 2 && file <= 5 && rank >= 2 && rank <= 5; }

// One search for both counts: WithCaptures lets a step from depth 1 take a white piece.
template <bool WithCaptures>
uint8_t StepsToCentre(const TChessboard& node, Square square, uint8_t* attackCache, uint8_t* stepTable, uint8_t depth)
{
    // A known count.
    if (stepTable[square] < 128)
        return stepTable[square];
    // An attacked square is closed below the top.
    const int file = FileOf(square), rank = RankOf(square);
    if (attackCache[square] == kCentreStepUnknown)
        attackCache[square] = IsSquareAttackedByWhite(node, file, rank) ? 1 : 0;
    // The start at depth 0 is exempt, as the king may stand in check there. A closed square gets
    // no step entry; the attack cache keeps a second visit cheap.
    if (depth > 0 && attackCache[square] != 0)
        return kCentreUnreachable;
    auto enterable = [&](Square s) {
        const PieceCode c = node.squares[s];
        // Depth 1 is the square after the king's first step, so in a search begun at depth 0 only
        // the second step can capture.
        return c == 0 || (WithCaptures && depth == 1 && IsWhitePiece(c));
    };
    // A free centre square.
    if (IsCentre(file, rank) && enterable(square))
        return 0;
    // The neighbours, in the fixed order.
    stepTable[square] = kCentreStepOnPath;
    int best = kCentreUnreachable;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const int f = file + df, r = rank + dr;
            if ((df == 0 && dr == 0) || !IsOnBoard(f, r))
                continue;
            const Square s = MakeSquare(f, r);
            // Skipping squares on the path keeps the recursion from running in circles.
            if (stepTable[s] == kCentreStepOnPath || !enterable(s))
                continue;
            // A neighbour without a route gives 1 + 64 and cannot beat the starting 64. From e8
            // with open squares around it, c6 answers 0, so d7 answers 1 and e8 answers 2.
            best = std::min(best,
                1 + StepsToCentre<WithCaptures>(node, s, attackCache, stepTable, static_cast<uint8_t>(depth + 1)));
        }
    // Overwrites the path mark, so other branches can use the square. The count was found with the
    // path's squares left out, yet it is reused for other paths.
    stepTable[square] = static_cast<uint8_t>(std::min<int>(best, kCentreUnreachable));
    return stepTable[square];
}

template <bool WithCaptures>
uint8_t CountStepsFromBlackKing(TChessboard& node)
{
    uint8_t attackCache[64], stepTable[64];
    std::memset(attackCache, kCentreStepUnknown, sizeof attackCache);
    std::memset(stepTable, kCentreStepUnknown, sizeof stepTable);
    const Square king = node.BlackKingSquare();
    // With the king off, its own square counts as empty, so a king already in the centre gets 0,
    // and it no longer shields the squares behind it from white line pieces.
    const ScopedEmptySquare lifted(node, king);
    const uint8_t steps = StepsToCentre<WithCaptures>(node, king, attackCache, stepTable, 0);
    return std::min<uint8_t>(steps, 6);
}

}  // namespace

// Tables may be passed from call to call only while the position and the variant stay the same,
// because old entries are believed without a new test.
uint8_t SearchKingStepsToCentre(const TChessboard& node, Square square, uint8_t* attackCache, uint8_t* stepTable,
    uint8_t depth)
{
    return StepsToCentre<true>(node, square, attackCache, stepTable, depth);
}

uint8_t SearchKingStepsToCentreOverEmpty(const TChessboard& node, Square square, uint8_t* attackCache,
    uint8_t* stepTable, uint8_t depth)
{
    return StepsToCentre<false>(node, square, attackCache, stepTable, depth);
}

uint8_t CountBlackKingStepsToCentre(TChessboard& node) { return CountStepsFromBlackKing<true>(node); }

uint8_t CountBlackKingStepsToCentreEmpty(TChessboard& node) { return CountStepsFromBlackKing<false>(node); }

uint16_t CountLosableWhiteOfficersNextToBlackKing(const TChessboard& node)
{
    // The white officers next to the black king, in the fixed order.
    static constexpr int kOrder[8][2] = {{-1, -1}, {-1, 0}, {-1, +1}, {0, +1}, {+1, +1}, {+1, 0}, {+1, -1}, {0, -1}};
    Square officers[8];
    int j = 0;
    for (const auto& step : kOrder) {
        const int f = node.blackKingFile + step[0], r = node.blackKingRank + step[1];
        if (IsOnBoard(f, r) && IsWhiteOfficer(node.squares[MakeSquare(f, r)]))
            officers[j++] = MakeSquare(f, r);
    }
    // Fewer than two officers.
    if (j < 2)
        return static_cast<uint16_t>(j);
    // The guards of each; the unguarded ones are won.
    uint8_t guards[8];
    uint8_t onlyGuard[8];
    bool won[8] = {};
    int wonCount = 0;
    for (int i = 0; i < j; ++i) {
        uint8_t entries[kMaxReachEntries];
        guards[i] =
            CollectWhitePiecesAndKingReachingMarkPinned(node, FileOf(officers[i]), RankOf(officers[i]), entries);
        // Has a meaning only where guards[i] is 1, which the loop below tests first.
        onlyGuard[i] = entries[0];
        if (guards[i] == 0) {
            won[i] = true;
            ++wonCount;
        }
    }
    // An officer whose only guard is won is won too; a pinned guard (+64) never matches.
    if (wonCount > 0 && wonCount < j) {
        // One pass is not enough when an officer comes before its guard in the order. Say C is
        // guarded only by B, B only by A, and A by nobody, listed C, B, A: the first pass wins B,
        // the second C, and the result is 3 * 256 + 3 = 771. It ends because each change sets a
        // guard count of 1 to 0.
        for (bool changed = true; changed;) {
            changed = false;
            for (int i = 0; i < j; ++i) {
                if (guards[i] != 1)
                    continue;
                for (int w = 0; w < j; ++w) {
                    if (won[w] && officers[w] == onlyGuard[i]) {
                        guards[i] = 0;
                        if (!won[i]) {
                            won[i] = true;
                            ++wonCount;
                        }
                        changed = true;
                        break;
                    }
                }
            }
        }
    }
    // The won officers and the count.
    return static_cast<uint16_t>(wonCount * 256 + j);
}

// The parent is asked only whether Black attacked the square, not what stood on it.
bool HasBlackPawnLostDefence(const TChessboard& node, int radius)
{
    assert(node.parent);
    if (!node.parent)
        return false;
    const int kf = node.blackKingFile, kr = node.blackKingRank;
    // The area is clipped at the board's edge: for a king on h8 and radius 2 it runs from f6 to
    // h8.
    for (int f = std::max(0, kf - radius); f <= std::min(7, kf + radius); ++f)
        for (int r = std::max(0, kr - radius); r <= std::min(7, kr + radius); ++r)
            if (node.squares[MakeSquare(f, r)] == BLACK_PAWN && !IsSquareAttackedByBlack(node, f, r) &&
                IsSquareAttackedByBlack(*node.parent, f, r))
                return true;
    return false;
}
