/*
 * Judges how much room the black king has and whether a king can be driven, hemmed in or forked,
 * partly by short searches and partly by geometry. Two functions that call each other, one trying
 * White's checks and one Black's replies, pass on one half-move fewer each time and play on the
 * next node slot, so the caller's position stays as it was. Other tests read the board in place,
 * and some take a king off for a moment because it would shield the squares behind it. A make-move
 * needs a half-move left on the node, so the entry points that make moves test for that first.
 */
#include "heuristics/position/king_escape_tests.h"

#include <cassert>
#include <cstdlib>

#include "board/attacks.h"
#include "board/checks.h"
#include "board/king_flights.h"
#include "board/make_move.h"
#include "board/reach.h"
#include "board/side_moves.h"
#include "heuristics/position/square_move_lists.h"
#include "search/probes/safe_checks.h"

namespace {

// The white king off the board for attack tests: its square emptied and its coordinates moved
// off the board, both put back when the scope ends.
class TWhiteKingLifted {
public:
    explicit TWhiteKingLifted(TChessboard& node)
        : m_rNode(node), m_ucFile(node.whiteKingFile), m_ucRank(node.whiteKingRank),
          m_ucCode(node.squares[node.WhiteKingSquare()])
    {
        // The square is emptied while the coordinates still name it; once they are off the board
        // WhiteKingSquare() no longer finds it.
        node.squares[node.WhiteKingSquare()] = 0;
        node.whiteKingFile = kNoCoordinate;
        node.whiteKingRank = kNoCoordinate;
    }
    ~TWhiteKingLifted()
    {
        // The coordinates go back first, because WhiteKingSquare() needs them to find the square
        // the code belongs on.
        m_rNode.whiteKingFile = m_ucFile;
        m_rNode.whiteKingRank = m_ucRank;
        m_rNode.squares[m_rNode.WhiteKingSquare()] = m_ucCode;
    }
    TWhiteKingLifted(const TWhiteKingLifted&) = delete;
    TWhiteKingLifted& operator=(const TWhiteKingLifted&) = delete;

private:
    TChessboard& m_rNode;
    uint8_t m_ucFile;
    uint8_t m_ucRank;
    PieceCode m_ucCode;
};

// Black can take the checking piece on `checker`.
bool CanBlackTakeChecker(const TChessboard& node, Square checker)
{
    uint8_t found = 0;
    return (KingDistance(checker, node.BlackKingSquare()) == 1 &&
               !IsSquareAttackedByWhite(node, FileOf(checker), RankOf(checker))) ||
        FindBlackPieceReaching(node, FileOf(checker), RankOf(checker), &found);
}

// A white check not worth following: Black takes the checker, or (discovered) the moved piece
// stands next to the black king where no white line covers it.
bool IsCheckAnswered(TChessboard& child, const TMove& check)
{
    const uint8_t checker = child.blackKingCheck;
    // Taking one of two checkers leaves the other check standing, so a double check is always
    // followed further.
    if (checker == kDoubleCheck)
        return false;
    if (CanBlackTakeChecker(child, checker))
        return true;
    // Here the moved piece gives the check itself, and its capture was ruled out just above.
    if (checker == check.to)
        return false;
    if (KingDistance(check.to, child.BlackKingSquare()) != 1)
        return false;
    const ScopedEmptySquare lifted(child, child.BlackKingSquare());
    return !IsSquareAttackedByWhiteScan(child, FileOf(check.to), RankOf(check.to));
}

bool BlackHoldsOutToMove(TChessboard& node, int halfMoves);

// The node must have a half-move left, which both callers test. Without any check to try the
// answer is true: Black holds.
bool WhiteChecksFail(TChessboard& node, int halfMoves)
{
    if (halfMoves <= 1)
        return !HasWhiteSafeCheckNoRepetition(node);
    TMove checks[kMaxSideMoves];
    const uint8_t count = GenerateWhiteCheckingMoves(node, checks);
    for (uint8_t i = 0; i < count; ++i) {
        TChessboard& child = NextNodeSlot(node);
        // Copied before the make-move, so that IsCheckAnswered sees the move as it was generated.
        const TMove check = checks[i];
        if (MakeWhiteMove(child, checks[i]) == kMoveRefused || !IsCheckCode(child.blackKingCheck))
            continue;
        if (IsCheckAnswered(child, check))
            continue;
        // One check that leaves Black without a holding reply settles the answer. From 3
        // half-moves the chain is this check, a reply with 2, then the safe-check test with 1.
        if (!BlackHoldsOutToMove(child, halfMoves - 1))
            return false;
    }
    return true;
}

bool BlackHoldsOutToMove(TChessboard& node, int halfMoves)
{
    assert(node.halfMovesLeft < kNodeStackSize);
    if (node.halfMovesLeft == 0)
        return false;
    TMove moves[kMaxSideMoves];
    const int count = GenerateAllBlackMoves(node, moves);
    bool legal = false;
    for (int i = 0; i < count; ++i) {
        TChessboard& child = NextNodeSlot(node);
        const uint8_t made = MakeBlackMove(child, moves[i]);
        if (made == kMoveRefused)
            continue;
        legal = true;
        // The span of the test ends with this reply.
        if (made == kMoveRefuted || halfMoves <= 1)
            return true;
        // A reply after which no half-move is left cannot be tested against White's checks, so it
        // does not count as holding and the next one is tried.
        if (child.halfMovesLeft > 0 && WhiteChecksFail(child, halfMoves - 1))
            return true;
    }
    // Reached when no reply held. With a legal reply among them Black has failed; with none, check
    // means mate and no check means stalemate, which holds.
    return !legal && !IsCheckCode(node.blackKingCheck);
}

}  // namespace

uint8_t CountBlackKingFlightsAfterMove(TChessboard& node, const TMove& move)
{
    assert(node.halfMovesLeft >= 1 && node.halfMovesLeft < kNodeStackSize);
    if (node.halfMovesLeft == 0)
        return 0;
    TChessboard& child = NextNodeSlot(node);
    TMove made = move;
    const uint8_t result = node.IsWhiteToMove() ? MakeWhiteMove(child, made) : MakeBlackMove(child, made);
    assert(result != kMoveRefused && "the move must be legal");
    // Eight is the most neighbours a king can have, so a refutation ranks as full freedom.
    if (result == kMoveRefuted)
        return 8;
    if (result == kMoveRefused)
        return 0;
    // With the king standing, a rook on e1 checking a king on e4 would seem not to reach e5;
    // lifted, e5 is rightly no flight.
    const ScopedEmptySquare lifted(child, child.BlackKingSquare());
    return CountBlackKingFlights(child);
}

bool CanBlackKingEscapeInSteps(TChessboard& node, int steps, int file, int rank)
{
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const int f = file + df, r = rank + dr;
            if ((df == 0 && dr == 0) || !IsOnBoard(f, r) || IsSquareAttackedByWhite(node, f, r))
                continue;
            // With 2 steps the neighbours of (file, rank) are only passed through, and the flights
            // are counted on the neighbours of those.
            if (steps <= 1 ? CountBlackKingFlightsAt(node, f, r) > 3 : CanBlackKingEscapeInSteps(node, steps - 1, f, r))
                return true;
        }
    return false;
}

uint8_t ScoreSquareAgainstBlackKing(const TChessboard& node, int file, int rank)
{
    const int kf = node.blackKingFile, kr = node.blackKingRank;
    // Ranks above the king give 12 to 84, so the cases below deal with squares on the king's rank
    // or lower.
    if (rank > kr)
        return static_cast<uint8_t>((rank - kr) * 12);
    if (file == kf)
        return rank == kr ? 255 : 0;
    const int df = std::abs(kf - file);
    if (kr >= 6 && df == 1)
        return 0;
    // King on e5, square b3: the file distance is 3 and 7 - 4 = 3, giving 3 + 3 = 6. The sum never
    // exceeds 14.
    return static_cast<uint8_t>(df + std::max(df, 7 - kr));
}

uint8_t CountListedLowSquaresNearBlackKing(const TChessboard& node, const TSquareList& list)
{
    uint8_t count = 0;
    for (int i = 0; i < list.count; ++i) {
        const uint8_t s = list.squares[i];
        // The lower bound keeps s - 8 from falling below zero. Square 12, for example, is measured
        // from square 4.
        if (s <= 16 && s >= 8 && KingDistance(static_cast<Square>(s - 8), node.BlackKingSquare()) <= 2)
            ++count;
    }
    return count;
}

bool CanBlackKnightHitSquare(TChessboard& node, Square square)
{
    // A knight's jump changes file plus rank by an odd amount, at most 3, so two squares a jump
    // from the same square lie an even distance of at most 6 apart. A knight on c2 forks a1 and
    // e1, distance 4.
    const int distance = std::abs(FileOf(square) - node.whiteKingFile) + std::abs(RankOf(square) - node.whiteKingRank);
    if ((distance & 1) != 0 || distance > 6 || (node.squares[square] & KIND_MASK) == KIND_KNIGHT)
        return false;
    for (int s = 0; s < 64; ++s) {
        if (node.squares[s] != BLACK_KNIGHT)
            continue;
        TMove checks[8];
        const uint8_t count = CollectKnightMovesCheckingWhiteKing(node, FileOf(s), RankOf(s), checks);
        // The check forks: the knight lands a jump from the square, where White cannot take it.
        for (uint8_t i = 0; i < count; ++i) {
            const int f = FileOf(checks[i].to), r = RankOf(checks[i].to);
            // The product is 2 only for steps of 1 and 2, which is a knight's jump.
            if (std::abs(f - FileOf(square)) * std::abs(r - RankOf(square)) == 2 &&
                !IsSquareAttackedByWhite(node, f, r))
                return true;
        }
    }
    return false;
}

bool DoesBlackHoldOut(TChessboard& node, int halfMoves)
{
    assert(halfMoves >= 1 && node.halfMovesLeft < kNodeStackSize);
    if (node.halfMovesLeft == 0)
        return false;
    if (!node.IsWhiteToMove())
        return BlackHoldsOutToMove(node, halfMoves);
    return WhiteChecksFail(node, halfMoves);
}

bool IsWhiteKingNeighbourUnattackedByWhite(TChessboard& node)
{
    // Read before the lift, which overwrites the node's king coordinates.
    const int kf = node.whiteKingFile, kr = node.whiteKingRank;
    const TWhiteKingLifted lifted(node);
    for (int dr = -1; dr <= 1; ++dr)
        for (int df = -1; df <= 1; ++df) {
            const int f = kf + df, r = kr + dr;
            if ((df == 0 && dr == 0) || !IsOnBoard(f, r))
                continue;
            if (!IsSquareAttackedByWhite(node, f, r))
                return true;
        }
    return false;
}
