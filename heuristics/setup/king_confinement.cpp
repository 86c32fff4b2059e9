/*
 * Answers two set-up questions about the kings by playing moves into child slots and testing the
 * results. For the double check, rays from the black king find white pieces masking a white line
 * piece; their checks off the line become candidates, and each is played and followed by the
 * king's steps. For the king march, a chain of vetoes comes first, then a mask of enterable
 * squares is built and searched for a route. The forcing search plays a white candidate and
 * Black's one escape, then asks the march test about the position reached.
 */
#include "heuristics/setup/king_confinement.h"

#include <algorithm>
#include <cstdlib>

#include "board/attacks.h"
#include "board/checks.h"
#include "board/king_flights.h"
#include "board/make_move.h"
#include "board/mobility.h"
#include "board/movegen.h"
#include "board/moves.h"
#include "board/reach.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/ordering/pawn_path_tests.h"
#include "heuristics/position/checking_moves.h"
#include "heuristics/position/threat_position_tests.h"
#include "search/probes/black_saving_moves.h"
#include "search/probes/king_routes.h"
#include "search/probes/quicker_mate_services.h"
#include "search/probes/safe_checks.h"
#include "search/probes/short_white_mate.h"
#include "search/probes/single_escape.h"
#include "search/probes/threat_moves.h"
#include "threads/thread_analysis_data.h"

namespace {

constexpr int kDirections[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
constexpr uint8_t kConfinedFlights = 3;

// A piece alone between a white line piece and the black king.
struct Blocker {
    Square square;
    Square behind;  // the line piece
    bool straight;
};

bool PieceRunsLine(PieceCode c, bool straight)
{
    return straight ? IsWhiteOrthogonalPiece(c) : IsWhiteDiagonalPiece(c);
}

// The first and second pieces on the ray from the black king; kNoSquare where none.
void ScanRay(const TChessboard& node, int df, int dr, Square& first, Square& second)
{
    first = second = kNoSquare;
    // Walks outward from the king, so `first` is the nearer piece. With the king on e8, a white
    // knight on e4 and a rook on e1, the downward ray gives e4 and e1; a ray with one piece leaves
    // `second` at kNoSquare.
    for (int f = node.blackKingFile + df, r = node.blackKingRank + dr; IsOnBoard(f, r); f += df, r += dr) {
        if (node.squares[MakeSquare(f, r)] == 0)
            continue;
        if (first == kNoSquare) {
            first = MakeSquare(f, r);
            continue;
        }
        second = MakeSquare(f, r);
        return;
    }
}

// The blocker rules by kind.
bool IsBlockerEntered(const TChessboard& node, const Blocker& b, bool officerList)
{
    const PieceCode c = node.squares[b.square];
    const Square king = node.BlackKingSquare();
    switch (c) {
    case WHITE_QUEEN:
    case WHITE_ROOK:
    case WHITE_KNIGHT: return true;
    case WHITE_BISHOP:
        // Off a rank or file the bishop can give check of its own only if it runs on squares of
        // the king's colour.
        if (b.straight)
            return SquareColour(b.square) == SquareColour(king);
        return !(officerList && node.squares[b.behind] == WHITE_BISHOP);
    case WHITE_PAWN: {
        const int pf = FileOf(b.square), pr = RankOf(b.square);
        if (pr == 6)
            return true;
        // Below the seventh rank the pawn must capture and give check from one rank up. With the
        // king on e8 (rank index 7) and a pawn on e6 (index 5), captures on d7 and f7 qualify. A
        // push cannot serve: it checks only a king two ranks up and one file aside, which is on no
        // line through the pawn.
        if (node.blackKingRank != pr + 2)
            return false;
        for (int side : {-1, 1}) {
            const int tf = pf + side;
            if (!IsOnBoard(tf, pr + 1) || std::abs(tf - node.blackKingFile) != 1)
                continue;
            const Square target = MakeSquare(tf, pr + 1);
            if (IsBlackPiece(node.squares[target]) && !IsWhiteMovePinned(node, b.square, target))
                return true;
        }
        return false;
    }
    default: return false;  // the king and Black's pieces
    }
}

// The lines from white line pieces to the black king with one piece between.
int CollectBlockers(const TChessboard& node, Blocker* out)
{
    // Each direction adds at most one entry, so `out` needs eight slots.
    int n = 0;
    const bool officerList = node.officerSquaresKept != 0;
    for (const auto& d : kDirections) {
        const bool straight = d[0] == 0 || d[1] == 0;
        Square first, second;
        ScanRay(node, d[0], d[1], first, second);
        if (first == kNoSquare || second == kNoSquare)
            continue;
        const PieceCode behind = node.squares[second];
        // With kept officer squares the line piece must stand on a recorded square, so a rook or
        // bishop outside its two slots does not count; otherwise the piece code is enough.
        bool counts;
        if (!officerList)
            counts = PieceRunsLine(behind, straight);
        else if (straight)
            counts = behind == WHITE_ROOK && (second == node.whiteRookSquares[0] || second == node.whiteRookSquares[1]);
        else
            counts = (behind == WHITE_BISHOP &&
                         (second == node.whiteBishopSquares[0] || second == node.whiteBishopSquares[1])) ||
                (behind == WHITE_QUEEN && second == node.whiteQueenSquare);
        const Blocker b{first, second, straight};
        if (counts && IsWhitePiece(node.squares[first]) && IsBlockerEntered(node, b, officerList))
            out[n++] = b;
    }
    return n;
}

// The candidate checks with the king, and every step it can take, confined.
bool ConfinesKing(TChessboard& node, TMove move)
{
    TChessboard& child = NextNodeSlot(node);
    // Both the moved piece and the uncovered line piece must give check, so that capturing or
    // blocking one checker is no answer and Black has to move the king.
    if (MakeWhiteMove(child, move) == kMoveRefused || child.blackKingCheck != kDoubleCheck)
        return false;
    if (LiftedBlackKingFlights(child) >= kConfinedFlights)
        return false;
    const Square king = node.BlackKingSquare();
    // Steps are picked from the position before the candidate: empty squares White did not attack
    // there. MakeBlackMove on the child then decides whether the step is legal, and a refused step
    // does no harm. With no half-moves left in the child, the flight count above decides alone.
    for (const auto& d : kDirections) {
        const int f = node.blackKingFile + d[0], r = node.blackKingRank + d[1];
        if (!IsOnBoard(f, r) || node.squares[MakeSquare(f, r)] != 0 || IsSquareAttackedByWhite(node, f, r) ||
            child.halfMovesLeft == 0)
            continue;
        TChessboard& grandchild = NextNodeSlot(child);
        TMove step = MakeMove(king, MakeSquare(f, r));
        if (MakeBlackMove(grandchild, step) != kMoveRefused && LiftedBlackKingFlights(grandchild) >= kConfinedFlights)
            return false;
    }
    return true;
}

}  // namespace

bool HasConfiningDoubleCheck(TChessboard& node)
{
    // Not in double check, and a white line piece.
    if (node.whiteKingCheck == kDoubleCheck || node.whiteQueenCount + node.whiteRookCount + node.whiteBishopCount == 0)
        return false;
    Blocker blockers[8];
    const int count = CollectBlockers(node, blockers);
    // The blockers' checks that leave their line, each once.
    TMoveList candidates;
    for (int i = 0; i < count; ++i) {
        TMove checks[kMaxMoves];
        const uint8_t n = GenerateWhiteCheckingMovesFrom(node, blockers[i].square, checks);
        for (uint8_t j = 0; j < n && candidates.count < kMaxMoves; ++j) {
            // A move that stops between the line piece and the king keeps the line closed, so it
            // cannot give double check.
            if (IsSquareBetween(checks[j].to, blockers[i].behind, node.BlackKingSquare()))
                continue;
            bool seen = false;
            for (uint8_t k = 0; k < candidates.count && !seen; ++k)
                seen = candidates.moves[k].Equals(checks[j]);
            if (!seen)
                candidates.moves[candidates.count++] = checks[j];
        }
    }
    // A candidate that confines the king.
    for (uint8_t i = 0; i < candidates.count; ++i)
        if (ConfinesKing(node, candidates.moves[i]))
            return true;
    return false;
}

bool CanWhiteKingMarchToBlackKing(TChessboard& node, uint8_t figureUnblock)
{
    TThreadAnalysisData& data = *node.analysisData;
    // `figureUnblock` only demands the flag. The tracked-figure test below follows the flag
    // itself, so it also applies when the argument is 0.
    const bool unblock = (node.heuristics & SH_DONTLETFIGUREUNBLOCK) != 0;
    // Black's heavy pieces and the unblocking rule.
    if (node.blackRookCount + node.blackQueenCount == 0 || (figureUnblock != 0 && !unblock))
        return false;
    // The kings already near: no.
    if (KingDistance(node.WhiteKingSquare(), node.BlackKingSquare()) <= 3)
        return false;
    // A flight and a safe check.
    if (!BlackKingHasFlight(node, node.blackKingFile, node.blackKingRank) || !HasWhiteSafeCheck(node))
        return false;
    // A movable tracked figure.
    if (unblock) {
        // An entry counts only if it is a board square holding a black piece that can move. At
        // most eight are read, and an empty list refuses the march.
        bool movable = false;
        for (int i = 0; i < data.m_ucTrackedFigureCount && i < 8 && !movable; ++i) {
            const uint8_t s = node.blockedFigures[i];
            movable =
                s < 128 && s < 64 && IsBlackPiece(node.squares[s]) && CanBlackPieceMove(node, FileOf(s), RankOf(s));
        }
        if (!movable)
            return false;
    }
    // The subtraction wraps on purpose: more blocked figures than officers fails the step.
    uint8_t blocked = CountWhiteFiguresBlockedByOwnPawns(node);
    if (blocked == 0)
        blocked = IsSupportedBlackPawnBlockedOnSecondRank(node) ? 1 : 0;
    const uint8_t officers = static_cast<uint8_t>(
        node.whiteQueenCount + node.whiteRookCount + node.whiteBishopCount + node.whiteKnightCount);
    // At most two unblocked white officers and one black officer with a safe move may remain.
    // Three white officers with one blocked give 2 and pass; one officer with two blocked gives
    // 255 and fails.
    if (static_cast<uint8_t>(officers - blocked) > 2 || CountBlackOfficersWithSafeMove(node) >= 2)
        return false;
    // The route mask.
    uint8_t mask[64];
    for (int s = 0; s < 64; ++s) {
        const PieceCode c = node.squares[s];
        // Both ends of the route are opened unconditionally; the start would otherwise be closed
        // because it holds a white piece.
        if (s == node.WhiteKingSquare() || s == node.BlackKingSquare()) {
            mask[s] = 1;
            continue;
        }
        bool forbidden = IsWhitePiece(c);
        for (int i = 0; i < data.m_ucKingRouteAvoidCount && i < 64 && !forbidden; ++i)
            forbidden = data.m_aucKingRouteAvoid[i] == s;
        // An attacked square still opens when IsPromotionSquareContested answers non-zero. A black
        // man does not close its square by standing there, so the route may pass over an unguarded
        // one.
        const bool open = !forbidden &&
            (!IsSquareAttackedByBlack(node, FileOf(s), RankOf(s)) ||
                IsPromotionSquareContested(node, static_cast<Square>(s)) != 0);
        mask[s] = open ? 1 : kRouteClosed;
    }
    // The king's route.
    uint8_t route[64];
    std::fill(route, route + 64, kNoSquare);
    const uint8_t length = FindKingRoute(node, node.whiteKingFile, node.whiteKingRank, node.blackKingFile,
        node.blackKingRank, mask, route, 0, nullptr, kNoRoute);
    if (length == 0 || length == kNoRoute || route[1] >= 128)
        return false;
    // Black's checking moves, asked with Black to move.
    --node.halfMovesLeft;
    const bool checks = BlackHasCheckingMoveFast(node);
    ++node.halfMovesLeft;
    if (checks)
        return false;
    // The squares round the black king.
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const int f = node.blackKingFile + df, r = node.blackKingRank + dr;
            if (IsOnBoard(f, r) && node.squares[MakeSquare(f, r)] == BLACK_PAWN &&
                HasBlackPieceMoveAvoidingMateInOne(node, MakeSquare(f, r)))
                return false;
        }
    return true;
}

// Depth 2 plays a threat first, then checks at depths 1 and 0, so up to three pairs of white move
// and single escape are tried in a row.
bool CanForceWhiteKingMarch(TChessboard& node, uint8_t depth)
{
    // Too few half-moves left.
    if (node.halfMovesLeft <= 3)
        return false;
    // The candidates: threats or checks.
    TMove candidates[kMaxMoves];
    const uint8_t count =
        depth > 1 ? CollectWhiteThreatMovesCopy(node, candidates) : GenerateWhiteCheckingMoves(node, candidates);
    // Try each.
    for (uint8_t i = 0; i < count && i < kMaxMoves; ++i) {
        TChessboard& child = NextNodeSlot(node);
        if (MakeWhiteMove(child, candidates[i]) == kMoveRefused)
            continue;
        TMove escape{};
        const bool single = depth > 1 ? FindSingleBlackEscapeDeep(child, escape) : FindSingleBlackEscape(child, escape);
        if (!single)
            continue;
        TChessboard& grandchild = NextNodeSlot(child);
        if (MakeBlackMove(grandchild, escape) != kMoveMade)
            continue;
        // The march test gets 1, so without SH_DONTLETFIGUREUNBLOCK in the grandchild's set it
        // refuses every line. The `depth != 0` guard ends the recursion and keeps the subtraction
        // from wrapping to 255.
        if (CanWhiteKingMarchToBlackKing(grandchild, 1) ||
            (depth != 0 && CanForceWhiteKingMarch(grandchild, static_cast<uint8_t>(depth - 1))))
            return true;
    }
    return false;
}
