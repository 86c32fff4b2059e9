/*
 * Measures how much room each side's pieces have and how they bear on the black king, and looks
 * for a forced line of one white capture and one black recapture. The activity scores walk the
 * board and add a reach for each piece by its kind, and the dominance test compares the two
 * totals. The exchange search starts from the list of trapped black figures and makes its two
 * half-moves in the node slots that follow the given one. Several tests take a piece off the board
 * for the length of a question, so even functions that merely answer something need a node they
 * may write to.
 */
#include "heuristics/setup/activity_balance.h"

#include <cstdlib>

#include "board/attacks.h"
#include "board/heuristics_key.h"
#include "board/heuristics_scope.h"
#include "board/king_flights.h"
#include "board/legal_filters.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "board/reach.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/ordering/king_box_counts.h"
#include "heuristics/position/king_zone_counts.h"
#include "heuristics/position/trapped_white_figures.h"
#include "search/probes/safe_checks.h"
#include "threads/thread_analysis_data.h"

namespace {

// Knight jumps as (file, rank) steps in their scoring order.
constexpr int kKnightJumps[8][2] = {{-1, -2}, {1, -2}, {-2, -1}, {2, -1}, {-2, 1}, {2, 1}, {-1, 2}, {1, 2}};
constexpr int kRookRays[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
constexpr int kBishopRays[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};

template <bool White>
bool IsOwn(PieceCode c)
{
    return White ? IsWhitePiece(c) : IsBlackPiece(c);
}

// Scores on the same scale as the line reach, so that the sums over different kinds of piece can
// be compared.
template <bool White>
uint16_t CountKnightReach(const TChessboard& node, int file, int rank)
{
    uint16_t score = 0;
    for (const auto& jump : kKnightJumps) {
        const int f = file + jump[0], r = rank + jump[1];
        if (!IsOnBoard(f, r))
            continue;
        score += IsOwn<White>(node.squares[MakeSquare(f, r)]) ? 0 : 1;
        // The king point does not depend on what stands on the square: an empty square beside the
        // black king counts 2, an own piece there 1, an own piece elsewhere 0.
        score += BlackKingDistance(node, f, r) == 1 ? 1 : 0;
    }
    return score;
}

// The reach of the piece on the square by its kind; 0 for kings and pawns.
template <bool White>
uint16_t PieceReach(const TChessboard& node, int f, int r, PieceCode c)
{
    switch (c & KIND_MASK) {
    case KIND_BISHOP: return CountLineReach<White, true>(node, f, r);
    case KIND_ROOK: return CountLineReach<White, false>(node, f, r);
    case KIND_QUEEN:
        return static_cast<uint16_t>(
            CountLineReach<White, false>(node, f, r) + CountLineReach<White, true>(node, f, r));
    case KIND_KNIGHT: return CountKnightReach<White>(node, f, r);
    default: return 0;
    }
}

// A black piece of this worth standing on (file, rank) is lost there: White attacks the square
// with something cheaper, or at all while Black does not defend it.
bool IsLostOn(const TChessboard& node, int file, int rank, uint8_t worth)
{
    uint8_t attackers[kMaxReachEntries], defenders[kMaxReachEntries];
    const uint8_t a = CollectWhitePiecesAndKingReaching(node, file, rank, attackers);
    if (a == 0)
        return false;
    // An entry of the reach list is masked down to its square before it indexes the board.
    for (int i = 0; i < a; ++i)
        if (PieceValue(node.squares[attackers[i] & ReachSquareMask]) < worth)
            return true;
    // The attackers left here are worth at least as much as the piece, so one defender is enough
    // to hold it; the numbers of attackers and defenders are not weighed against each other.
    return CollectBlackPiecesAndKingReaching(node, file, rank, defenders) == 0;
}

// Tries each legal move of the piece on x and asks whether it would be lost on the target square.
// A piece without a legal move has no safe square either, so a pinned or hemmed-in piece fails
// here.
bool HasSafeSquare(TChessboard& node, Square x)
{
    const PieceCode figure = node.squares[x];
    TMove moves[kMaxMoves];
    uint8_t count = GenerateBlackPieceMoves(node, x, moves);
    count = FilterLegalBlackMoves(node, moves, count);
    // Lifted after the moves are generated, since the generator needs the piece on x. With x
    // empty, lines through it are open, and the piece is not counted as a defender of the square
    // it goes to.
    const ScopedEmptySquare lifted(node, x);
    for (int i = 0; i < count; ++i)
        if (!IsLostOn(node, FileOf(moves[i].to), RankOf(moves[i].to), PieceValue(figure)))
            return true;
    return false;
}

// Takes a black piece off for a question: the square emptied and its kind's count lowered.
class TLiftedBlackPiece {
public:
    // The code is saved in the initialiser list, before Count() reads it and before the square is
    // emptied.
    TLiftedBlackPiece(TChessboard& node, Square square)
        : m_rNode(node), m_ucSquare(square), m_ucCode(node.squares[square])
    {
        if (uint8_t* count = Count())
            --*count;
        node.squares[square] = 0;
    }
    ~TLiftedBlackPiece()
    {
        if (uint8_t* count = Count())
            ++*count;
        m_rNode.squares[m_ucSquare] = m_ucCode;
    }
    // A copy would raise the count and write the piece back a second time when it is destroyed.
    TLiftedBlackPiece(const TLiftedBlackPiece&) = delete;
    TLiftedBlackPiece& operator=(const TLiftedBlackPiece&) = delete;

private:
    // Chooses the counter from the saved code and not from the board, because the destructor asks
    // while the square is still empty. A king has no counter here and gives null, so just its
    // square changes.
    uint8_t* Count()
    {
        switch (m_ucCode & KIND_MASK) {
        case KIND_QUEEN: return &m_rNode.blackQueenCount;
        case KIND_ROOK: return &m_rNode.blackRookCount;
        case KIND_BISHOP: return &m_rNode.blackBishopCount;
        case KIND_KNIGHT: return &m_rNode.blackKnightCount;
        case KIND_PAWN: return &m_rNode.blackPawnCount;
        default: return nullptr;
        }
    }
    TChessboard& m_rNode;
    const Square m_ucSquare;
    const PieceCode m_ucCode;
};

// The recapture test for one white figure W: the one black man that can take on W safely, or 255.
Square FindSoleSafeRecapture(TChessboard& child, Square w)
{
    uint8_t takers[kMaxReachEntries];
    const uint8_t count = CollectBlackPiecesAndKingReaching(child, FileOf(w), RankOf(w), takers);
    Square sole = kNoSquare;
    int safe = 0;
    for (int i = 0; i < count; ++i) {
        const Square t = takers[i] & ReachSquareMask;
        const PieceCode c = child.squares[t];
        bool isSafe = false;
        // A pawn counts as a safe taker even when White can take it back.
        if (IsBlackPawnCode(c)) {
            isSafe = true;
        } else if (c == BLACK_KING) {
            // With the king off its square, a white line piece that sees w through that square is
            // found too; left standing, the king would hide the attack it walks into.
            const ScopedEmptySquare lifted(child, t);
            isSafe = !IsSquareAttackedByWhiteScan(child, FileOf(w), RankOf(w));
        } else {
            // Lifting the taker opens the line behind it, so a white piece that covers w through
            // the taker's square counts as a defender.
            const TLiftedBlackPiece lifted(child, t);
            uint8_t defender = 0;
            isSafe = !FindWhitePieceOrKingReaching(child, FileOf(w), RankOf(w), &defender);
        }
        // Comparing with the last safe taker keeps a square listed twice in a row from counting as
        // two takers.
        if (isSafe && t != sole) {
            ++safe;
            sole = t;
        }
    }
    // Two safe takers give Black a choice, so they answer the same as none.
    return safe == 1 ? sole : kNoSquare;
}

}  // namespace

// Walks each ray outward and scores a square before testing whether it blocks. A white rook on a1
// with a white pawn on a4, nothing else on its lines and the black king far away gets 7 for b1 to
// h1 and 2 for a2 and a3, 9 in all; the pawn adds nothing and ends the ray.
template <bool White, bool Diagonal>
uint16_t CountLineReach(const TChessboard& node, int file, int rank)
{
    const auto& rays = Diagonal ? kBishopRays : kRookRays;
    uint16_t score = 0;
    for (const auto& ray : rays) {
        for (int f = file + ray[0], r = rank + ray[1]; IsOnBoard(f, r); f += ray[0], r += ray[1]) {
            const PieceCode c = node.squares[MakeSquare(f, r)];
            score += IsOwn<White>(c) ? 0 : 1;
            score += BlackKingDistance(node, f, r) == 1 ? 1 : 0;
            if (c != 0)
                break;
        }
    }
    return score;
}

// The template body is in this source file, so the four forms are instantiated here for the
// header's inline wrappers to link against.
template uint16_t CountLineReach<true, false>(const TChessboard&, int, int);
template uint16_t CountLineReach<true, true>(const TChessboard&, int, int);
template uint16_t CountLineReach<false, false>(const TChessboard&, int, int);
template uint16_t CountLineReach<false, true>(const TChessboard&, int, int);

uint16_t ScoreWhiteActivity(const TChessboard& node)
{
    uint16_t score = 0;
    for (int s = 0; s < 64; ++s) {
        const PieceCode c = node.squares[s];
        if (!IsWhitePiece(c))
            continue;
        const int f = FileOf(static_cast<Square>(s)), r = RankOf(static_cast<Square>(s));
        // Kings two squares apart give 5 and kings seven apart give 0, so the term does not drop
        // below zero.
        if (c == WHITE_KING)
            score += static_cast<uint16_t>(7 - KingDistance(f, r, node.blackKingFile, node.blackKingRank));
        else
            score += PieceReach<true>(node, f, r, c);
    }
    // Pawns got 0 from PieceReach in the loop, so they enter the score just through this count.
    return static_cast<uint16_t>(score + CountWhitePawnsInKingBox(node));
}

uint16_t ScoreBlackActivity(TChessboard& node)
{
    uint16_t score = 0;
    for (int s = 0; s < 64; ++s) {
        const PieceCode c = node.squares[s];
        if (!IsBlackPiece(c))
            continue;
        const int f = FileOf(static_cast<Square>(s)), r = RankOf(static_cast<Square>(s));
        if (c != BLACK_KING) {
            score += PieceReach<false>(node, f, r, c);
            continue;
        }
        // A king on the eighth rank behind a white pawn counts nothing.
        if (r == 7 && node.squares[MakeSquare(f, 6)] == WHITE_PAWN)
            continue;
        score += LiftedBlackKingFlights(node);
    }
    return score;
}

bool IsWhiteActivityDominant(TChessboard& node)
{
    const int whiteHeavy = node.whiteQueenCount + node.whiteRookCount;
    const bool blackHeavy = node.blackQueenCount + node.blackRookCount != 0;
    // Three heavy pieces against none.
    if (whiteHeavy >= 3 && !blackHeavy)
        return true;
    // Both sides' activity.
    const int w = ScoreWhiteActivity(node), b = ScoreBlackActivity(node);
    // White far more active.
    const bool favourable = w >= 4 * b && whiteHeavy >= 2 && !blackHeavy && node.BlackKingEdgeDistance() == 0;
    // With w = 24 and b = 5 White misses the fivefold lead of 25 but has the fourfold one of 20,
    // so it goes on only in the favourable case. With b = 0 both ratios hold for every w, and the
    // floor of 20 points below decides.
    if (!favourable && w < 5 * b)
        return false;
    // High activity and more than two officers.
    return w > 20 && WhiteOfficers(node) > 2;
}

uint8_t ListTrappedBlackFigure(TChessboard& node, TSquareList64& list)
{
    list.Clear();
    for (int s = 0; s < 64; ++s) {
        const auto x = static_cast<Square>(s);
        const PieceCode c = node.squares[x];
        if (!IsBlackOfficer(c))
            continue;
        // The moves are generated only for a figure already lost where it stands.
        if (IsLostOn(node, FileOf(x), RankOf(x), PieceValue(c)) && !HasSafeSquare(node, x))
            list.Add(x);
    }
    return list.count;
}

TChessboard* FindForcedExchangeLine(TChessboard& node)
{
    TThreadAnalysisData& data = *node.analysisData;
    // Deep enough, officers on both sides, no safe check.
    if (node.halfMovesLeft <= 1 || WhiteOfficers(node) == 0 || BlackOfficers(node) == 0 ||
        HasWhiteSafeCheckNoRepetition(node))
        return nullptr;
    // The set and key come back on every path.
    const THeuristicsScope scope(node);
    // The key-figure test further down still needs the caller's bits while the node itself runs
    // with an empty set.
    const uint32_t savedSet = node.heuristics;
    node.heuristics = 0;
    node.heuristicsKey = ComputeHeuristicsKey(node);
    // One trapped black figure.
    TSquareList64 trapped;
    // Two trapped figures would leave White a choice of capture, so more than one ends the search
    // just as none does.
    if (ListTrappedBlackFigure(node, trapped) != 1)
        return nullptr;
    const Square x = trapped.squares[0];
    const int xf = FileOf(x), xr = RankOf(x);
    if (!IsBlackPieceInRangeOfBlackKing(node, xf, xr))
        return nullptr;
    // Its single white attacker.
    uint8_t attackers[kMaxReachEntries];
    int count = CollectWhitePiecesReaching(node, xf, xr, attackers);
    Square a = count == 1 ? attackers[0] & ReachSquareMask : kNoSquare;
    const Square whiteKing = node.WhiteKingSquare();
    if (KingDistance(whiteKing, x) == 1) {
        // The king is lifted so that a black line piece behind it is seen to cover x; the king
        // counts as an attacker only when Black then has no cover.
        const ScopedEmptySquare lifted(node, whiteKing);
        if (!IsSquareAttackedByBlack(node, xf, xr)) {
            ++count;
            a = whiteKing;
        }
    }
    // A count of 1 means that a is set, either to the lone piece or, without one, to the king. A
    // piece and the king together make 2.
    if (count != 1)
        return nullptr;
    // A trapped figure by a king without flights.
    const uint8_t flights = LiftedBlackKingFlights(node);
    if (KingDistance(x, node.BlackKingSquare()) == 1 && flights == 0)
        return nullptr;
    // Not the key figure nor a seventh-rank pawn.
    if (((savedSet & SH_KEYWHITEFIGURE) && a == data.m_ucKeyWhiteFigureSquare) ||
        (node.squares[a] == WHITE_PAWN && RankOf(a) == 6))
        return nullptr;
    // A free white figure of lower value.
    TSquareList64 free;
    // The count is tested first, so the first entry is read only when there is one.
    if (ListFreeWhiteFiguresOfStrongestKind(node, free) == 0 ||
        PieceValue(node.squares[free.squares[0]]) >= PieceValue(node.squares[x]))
        return nullptr;
    // The king's and attacker's reach.
    const bool kingTakes = a == whiteKing;
    // Measured before the capture is made, because the tests after it compare the old distance and
    // range with the new ones.
    const bool kingsTwoApart = KingDistance(whiteKing, node.BlackKingSquare()) == 2;
    const bool attackerInRange = !kingTakes && IsWhitePieceInRangeOfBlackKing(node, FileOf(a), RankOf(a));
    TChessboard& child = NextNodeSlot(node);
    TMove capture = MakeMove(a, x);
    if (MakeWhiteMove(child, capture) != kMoveMade || LiftedBlackKingFlights(child) > flights)
        return nullptr;
    // The reach kept after the capture.
    if (kingTakes && kingsTwoApart && KingDistance(child.WhiteKingSquare(), child.BlackKingSquare()) > 2)
        return nullptr;
    if (attackerInRange && !IsWhitePieceInRangeOfBlackKing(child, xf, xr))
        return nullptr;
    // Black's taker of the strongest free figure.
    TSquareList64 targets;
    ListFreeWhiteFiguresOfStrongestKind(child, targets);
    Square target = kNoSquare, taker = kNoSquare;
    for (int i = 0; i < targets.count; ++i) {
        const Square sole = FindSoleSafeRecapture(child, targets.squares[i]);
        if (sole == kNoSquare)
            continue;
        // A second figure with exactly one safe taker would give Black a choice, so the line is no
        // longer forced. Figures with no safe taker or with several were passed over above.
        if (target != kNoSquare)
            return nullptr;
        target = targets.squares[i];
        taker = sole;
    }
    // Make the exchange.
    if (target == kNoSquare)
        return nullptr;
    // Rank 0 is the last rank for Black, so a pawn taking there must promote, and the queen is the
    // one promotion tried.
    const uint8_t promotion = IsBlackPawnCode(child.squares[taker]) && RankOf(target) == 0 ? KIND_QUEEN : 0;
    TChessboard& grandchild = NextNodeSlot(child);
    TMove recapture = MakeMove(taker, target, promotion);
    if (MakeBlackMove(grandchild, recapture) == kMoveRefused || LiftedBlackKingFlights(grandchild) > flights)
        return nullptr;
    return &grandchild;
}

// Zero is a real answer, a king left without flights, so the missing line needs a value of its
// own; the band set-up tests for exactly 0.
uint8_t CountFlightsAfterForcedExchange(TChessboard& node)
{
    TChessboard* after = FindForcedExchangeLine(node);
    return after ? LiftedBlackKingFlights(*after) : kNoSquare;
}
