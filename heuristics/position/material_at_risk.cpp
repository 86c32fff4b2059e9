#include "heuristics/position/material_at_risk.h"

#include <algorithm>

#include "board/attackers.h"
#include "board/attacks.h"
#include "board/make_move.h"
#include "board/mobility.h"
#include "board/reach.h"
#include "heuristics/ordering/preliminary_tests.h"
#include "heuristics/setup/ffm_choice_terms.h"
#include "threads/thread_analysis_data.h"

namespace {

constexpr uint8_t kEntryInactive = 64;  // pinned (+64) or behind another attacker (+128)
constexpr uint8_t kKingValue = 10;

// Piece ranks by code & 0x1F: king 5, pawn 1, bishop and knight 2, rook 3, queen 4.
constexpr uint8_t PieceRank(PieceCode c)
{
    switch (c & KIND_MASK) {
    case KIND_KING: return 5;
    case KIND_PAWN: return 1;
    case KIND_BISHOP:
    case KIND_KNIGHT: return 2;
    case KIND_ROOK: return 3;
    case KIND_QUEEN: return 4;
    default: return 0;
    }
}

void SetEnPriseMark(TChessboard& node, uint8_t square)
{
    if (node.analysisData)
        node.analysisData->m_ucEnPriseMark = square;
}

// The index of the cheapest active entry (the first of equals); -1 when none.
int CheapestActive(const TChessboard& board, const uint8_t* list, uint8_t count)
{
    int best = -1;
    uint8_t bestValue = 255;
    for (int i = 0; i < count; ++i) {
        if (list[i] >= kEntryInactive)
            continue;
        const uint8_t v = PieceValue(board.squares[list[i]]);
        if (v < bestValue) {
            best = i;
            bestValue = v;
        }
    }
    return best;
}

// Removes entry i; the piece behind it on its line (the next entry, when x-rayed) becomes active.
void RemoveEntry(uint8_t* list, uint8_t& count, int i)
{
    if (i + 1 < count)
        list[i + 1] &= static_cast<uint8_t>(~ReachMarkXRay);
    std::copy(list + i + 1, list + count, list + i);
    --count;
}

// "The larger of r and the fallback": the fallback when it is more, else r with no en-prise square.
uint8_t LargerOfFallback(TChessboard& node, int r)
{
    const uint8_t fallback = FindEnPriseLoneWhiteHeavyPiece(node);
    if (r < fallback)
        return fallback;
    SetEnPriseMark(node, kNoSquare);
    return static_cast<uint8_t>(std::max(r, 0));
}

uint8_t PawnRisk(TChessboard& node, Square t)
{
    // Attacked and undefended, or taken by a pawn while defended once.
    const int f = FileOf(t), r = RankOf(t);
    uint8_t black[kMaxReachEntries], white[kMaxReachEntries];
    const uint8_t n = CollectBlackPiecesAndKingReachingWithXRay(node, f, r, black);
    const uint8_t d = CollectWhitePiecesAndKingReachingWithXRay(node, f, r, white);
    if (n > 0 && d == 0)
        return LargerOfFallback(node, 1);
    if (n > 1 && d == 1) {
        const int i = CheapestActive(node, black, n);
        if (i >= 0 && node.squares[black[i]] == BLACK_PAWN)
            return LargerOfFallback(node, 1);
    }
    // A single step.
    if (t - node.lastMove.from != 16)
        return FindEnPriseLoneWhiteHeavyPiece(node);
    // The double step taken en passant.
    const Square passed = static_cast<Square>(t - 8);
    const auto takes = [&](int p) {
        return node.squares[p] == BLACK_PAWN && !IsBlackMovePinned(node, static_cast<Square>(p), passed) &&
            !IsSquareAttackedByWhite(node, FileOf(passed), RankOf(passed));
    };
    if ((f > 0 && takes(t - 1)) || (f < 7 && takes(t + 1)))
        return LargerOfFallback(node, 1);
    return FindEnPriseLoneWhiteHeavyPiece(node);
}

uint8_t QueenRisk(TChessboard& node, Square t)
{
    const int f = FileOf(t), r = RankOf(t);
    uint8_t entries[kMaxReachEntries];
    // A promotion against a lone black officer.
    const int whiteOfficers = WhiteOfficers(node);
    if (node.lastMove.Promotion() != 0 && ((node.stateFlags & SF_FEWBLACKNEIGHBOURS) || whiteOfficers >= 1) &&
        (whiteOfficers > 1 ? 1 : 0) + node.whitePawnCount != 0 && BlackOfficers(node) == 1) {
        const uint8_t a = CollectBlackPiecesAndKingReachingWithXRayMarkPinned(node, f, r, entries);
        if (a == 0)
            return FindEnPriseLoneWhiteHeavyPiece(node);
        const uint8_t defenders = a == 1 ? CollectWhitePiecesAndKingReaching(node, f, r, entries)
                                         : CollectWhitePiecesReaching(node, f, r, entries);
        return defenders == 0 ? 9 : FindEnPriseLoneWhiteHeavyPiece(node);
    }
    // A pawn, knight or bishop takes the queen.
    if (CanBlackPawnTakeOn(node, t) || CanBlackKnightReach(node, f, r) || CanBlackBishopTakeOn(node, f, r))
        return 9;
    // A rook takes it.
    if (CanBlackRookTakeOn(node, f, r))
        return IsSquareAttackedByWhite(node, f, r) ? LargerOfFallback(node, 4) : 9;
    // The black queen takes it.
    if (CanBlackQueenTakeOn(node, f, r)) {
        uint8_t found = 0;
        if (!FindWhitePieceOrKingReachingMarkPinned(node, f, r, &found))
            return 9;
        if (CollectBlackPiecesAndKingReaching(node, f, r, entries) > 1 &&
            node.squares[found & ReachSquareMask] == WHITE_QUEEN)
            return 9;
    }
    // The black king takes it.
    return KingDistance(t, node.BlackKingSquare()) == 1 && !IsSquareAttackedByWhite(node, f, r) ? 9 : 0;
}

uint8_t RookRisk(TChessboard& node, Square t)
{
    const int f = FileOf(t), r = RankOf(t);
    // A pawn, knight or bishop takes the rook.
    if (CanBlackPawnTakeOn(node, t))
        return LargerOfFallback(node, 5);
    if (CanBlackKnightReach(node, f, r) || CanBlackBishopTakeOn(node, f, r))
        return LargerOfFallback(node, 2);
    // Who takes, and whether White takes back.
    uint8_t entries[kMaxReachEntries];
    const uint8_t a = CollectBlackPiecesAndKingReaching(node, f, r, entries);
    if (a == 0 || (a >= 2 && IsSquareAttackedByWhite(node, f, r)))
        return FindEnPriseLoneWhiteHeavyPiece(node);
    if (a == 1) {
        const ScopedEmptySquare lifted(node, entries[0] & ReachSquareMask);
        if (IsSquareAttackedByWhiteScan(node, f, r))
            return FindEnPriseLoneWhiteHeavyPiece(node);
    }
    // Less what the black king's step leaves hanging.
    return LargerOfFallback(node, 5 - HangingValueAfterBlackKingStep(node, t));
}

uint8_t MinorRisk(TChessboard& node, Square t, uint8_t evenExchange)
{
    const int f = FileOf(t), r = RankOf(t);
    // A pawn takes the piece.
    if (CanBlackPawnTakeOn(node, t))
        return LargerOfFallback(node, 3);
    // The exchange on the square.
    ExchangeAttackers ex;
    ex.board = &node;
    ex.blackCount = CollectBlackPiecesAndKingReachingWithXRayMarkPinned(node, f, r, ex.black);
    if (ex.blackCount == 0)
        return FindEnPriseLoneWhiteHeavyPiece(node);
    ex.whiteCount = ListWhiteAttackers(node, f, r, ex.white);
    if (ex.whiteCount == 0)
        return LargerOfFallback(node, 3);
    // The exchange.
    const int v = PieceValue(node.squares[t]);
    const uint8_t c = TakeCheapestBlackAttacker(ex);
    if (c == 0)
        return LargerOfFallback(node, 0);
    const int g = WhiteRecaptureGain(ex, c);
    const int risk = std::max(v - g, 0);
    if (risk == 0 && g == v && evenExchange)
        return LargerOfFallback(node, v - 1);
    return LargerOfFallback(node, risk);
}

}  // namespace

bool CanBlackPawnTakeOn(const TChessboard& node, Square t)
{
    if (RankOf(t) >= 6 || node.blackPawnCount == 0)
        return false;
    const auto takes = [&](int p) {
        return node.squares[p] == BLACK_PAWN && !IsBlackMovePinned(node, static_cast<Square>(p), t);
    };
    return (FileOf(t) > 0 && takes(t + 7)) || (FileOf(t) < 7 && takes(t + 9));
}

uint8_t TakeCheapestBlackAttacker(ExchangeAttackers& ex)
{
    const int i = CheapestActive(*ex.board, ex.black, ex.blackCount);
    if (i < 0)
        return 0;
    const uint8_t value = PieceValue(ex.board->squares[ex.black[i]]);
    if (value == kKingValue && ex.whiteCount != 0)
        return 0;
    RemoveEntry(ex.black, ex.blackCount, i);
    return value;
}

uint8_t WhiteRecaptureGain(ExchangeAttackers& ex, uint8_t value)
{
    // No white recapturer.
    if (ex.whiteCount == 0)
        return 0;
    if (ex.blackCount == 0)
        return value;
    // The cheapest white recapturer.
    const int i = CheapestActive(*ex.board, ex.white, ex.whiteCount);
    if (i < 0)
        return 0;
    const uint8_t c = PieceValue(ex.board->squares[ex.white[i]]);
    if (c == kKingValue || c == 0)
        return 0;
    RemoveEntry(ex.white, ex.whiteCount, i);
    // Black's answer.
    int b = 0;
    if (ex.blackCount != 0) {
        if (ex.whiteCount == 0) {
            b = c;
        } else if (const uint8_t next = TakeCheapestBlackAttacker(ex); next != 0) {
            b = std::max(c - WhiteRecaptureGain(ex, next), 0);
        }
    }
    // The gain.
    return static_cast<uint8_t>(std::max(value - b, 0));
}

template <BlackLineKind Kind>
bool CanBlackLinePieceTakeOn(const TChessboard& node, int file, int rank)
{
    struct TStep {
        int df;
        int dr;
    };
    constexpr TStep kQueen[8] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
    constexpr TStep kBishop[4] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
    constexpr TStep kRook[4] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    const TStep* steps = Kind == BlackLineKind::Queen ? kQueen : Kind == BlackLineKind::Bishop ? kBishop : kRook;
    const int count = Kind == BlackLineKind::Queen ? 8 : 4;
    const PieceCode sought = Kind == BlackLineKind::Queen ? BLACK_QUEEN
        : Kind == BlackLineKind::Bishop                   ? BLACK_BISHOP
                                                          : BLACK_ROOK;
    const uint8_t pieces = Kind == BlackLineKind::Queen ? node.blackQueenCount
        : Kind == BlackLineKind::Bishop                 ? node.blackBishopCount
                                                        : node.blackRookCount;
    if (pieces == 0)
        return false;
    const Square target = MakeSquare(file, rank);
    for (int i = 0; i < count; ++i) {
        for (int f = file + steps[i].df, r = rank + steps[i].dr; IsOnBoard(f, r); f += steps[i].df, r += steps[i].dr) {
            const PieceCode c = node.squares[MakeSquare(f, r)];
            if (c == 0)
                continue;
            if (c == sought && !IsBlackMovePinned(node, MakeSquare(f, r), target))
                return true;
            break;
        }
    }
    return false;
}

template bool CanBlackLinePieceTakeOn<BlackLineKind::Queen>(const TChessboard&, int, int);
template bool CanBlackLinePieceTakeOn<BlackLineKind::Bishop>(const TChessboard&, int, int);
template bool CanBlackLinePieceTakeOn<BlackLineKind::Rook>(const TChessboard&, int, int);

uint8_t FindEnPriseLoneWhiteHeavyPiece(TChessboard& node)
{
    uint8_t value = 0;
    PieceCode code = 0;
    Square q = kNoSquare;
    if (node.whiteQueenCount == 1) {
        value = 9;
        code = WHITE_QUEEN;
        q = node.officerSquaresKept ? node.whiteQueenSquare : kNoSquare;
    } else if (node.whiteQueenCount == 0 && node.whiteRookCount == 1) {
        value = 5;
        code = WHITE_ROOK;
        q = node.officerSquaresKept ? node.whiteRookSquares[0] : kNoSquare;
    } else {
        return 0;
    }
    if (!node.officerSquaresKept)
        for (Square s = 0; s < 64 && q == kNoSquare; ++s)
            if (node.squares[s] == code)
                q = s;
    if (q >= 64 || q == node.lastMove.to)
        return 0;
    if (IsCheckCode(node.blackKingCheck) && node.blackKingCheck != q)
        return 0;
    uint8_t found = 0;
    if (CanBlackPawnTakeOn(node, q) ||
        (FindBlackPieceOrKingReaching(node, FileOf(q), RankOf(q), &found) &&
            !IsSquareAttackedByWhite(node, FileOf(q), RankOf(q)))) {
        SetEnPriseMark(node, q);
        return value;
    }
    return 0;
}

uint8_t HangingValueAfterBlackKingStep(TChessboard& node, Square square)
{
    if (square >= 64 || !IsEdgeSquare(square) || KingDistance(square, node.BlackKingSquare()) != 1 ||
        IsSquareAttackedByBlackPiece(node, square) || node.halfMovesLeft == 0)
        return 0;
    TChessboard& child = NextNodeSlot(node);
    TMove step = MakeMove(node.BlackKingSquare(), square);
    return MakeBlackMove(child, step) == kMoveMade ? MaxHangingFigureNearKingOrigin(child) : 0;
}

uint8_t MaxHangingFigureNearKingOrigin(const TChessboard& node)
{
    const Square from = node.lastMove.from, to = node.lastMove.to;
    if (from >= 64 || to >= 64 || node.squares[to] != BLACK_KING || !IsEdgeSquare(to) || IsEdgeSquare(from))
        return 0;
    uint8_t best = 0;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const int f = FileOf(from) + df, r = RankOf(from) + dr;
            if ((df == 0 && dr == 0) || !IsOnBoard(f, r))
                continue;
            const Square s = MakeSquare(f, r);
            const PieceCode c = node.squares[s];
            if (!IsBlackPiece(c) || IsBlackPawnCode(c) || KingDistance(s, to) <= 1)
                continue;
            if (IsSquareAttackedByWhite(node, f, r) && !IsSquareAttackedByBlackPiece(node, s))
                best = std::max(best, PieceValue(c));
        }
    return best;
}

uint8_t GetWhiteMaterialAtRisk(TChessboard& node, uint8_t evenExchange)
{
    SetEnPriseMark(node, kNoSquare);
    const Square t = node.lastMove.to;
    if (t >= 64)
        return 0;
    const PieceCode p = node.squares[t];
    // Checks.
    const uint8_t checker = node.blackKingCheck;
    if (checker == kDoubleCheck)
        return 0;
    if (IsCheckCode(checker) && checker != t) {
        if (KingDistance(t, node.BlackKingSquare()) != 1 || IsSquareAttackedByWhite(node, FileOf(t), RankOf(t)))
            return 0;
        const bool heavy = node.whiteRookCount + node.whiteQueenCount + node.blackRookCount + node.blackQueenCount != 0;
        const uint8_t rank = PieceRank(p);
        return rank == 2 && !heavy ? 3 : rank;
    }
    // By the piece that moved.
    if (p == WHITE_PAWN)
        return PawnRisk(node, t);
    if (p == WHITE_QUEEN || node.lastMove.Promotion() != 0)
        return QueenRisk(node, t);
    if (p == WHITE_ROOK)
        return RookRisk(node, t);
    return MinorRisk(node, t, evenExchange);
}
