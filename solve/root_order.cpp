/*
 * Puts White's first moves at the root into the order in which they are to be tried. One way lays
 * out the moves by the score groups in the caller's maps, the other hands them to OrderWhiteMoves
 * with reduced heuristics; a chain of tests on length, men, pawns and material picks between them,
 * and too uniform a score order falls back to the second way. Either result then goes through the
 * comparison with the problem's expected order, which can stop the run. Several tests lift men
 * from the node's own board and put them back before returning, while trial moves are made in the
 * next node slot.
 */
#include "solve/root_order.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>

#include "board/attack_moves.h"
#include "board/attacks.h"
#include "board/evasions.h"
#include "board/heuristics_key.h"
#include "board/king_flights.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "board/reach.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/ordering/attacked_piece_tests.h"
#include "heuristics/ordering/king_box_counts.h"
#include "heuristics/ordering/ordering_context.h"
#include "heuristics/ordering/white_move_ordering.h"
#include "heuristics/ordering/white_pawn_tests.h"
#include "heuristics/ordering/white_piece_routes.h"
#include "heuristics/position/checking_moves.h"
#include "heuristics/position/last_moved_piece.h"
#include "heuristics/position/white_piece_moves.h"
#include "heuristics/position/white_promotion_tests.h"
#include "heuristics/setup/material_tests.h"
#include "problems/chess_problem.h"
#include "problems/program_options.h"
#include "problems/sort_indications.h"
#include "search/probes/null_move_threats.h"
#include "solve/global_register_bit.h"
#include "tablebase/saved_tablebase_data.h"
#include "tablebase/tablebase_queries.h"
#include "threads/thread_analysis_data.h"

namespace {

// The upper half of stateFlags, so the mask 0x4000 used on it below tests bit 30 of the full word.
uint16_t SecondStateWord(const TChessboard& n) { return static_cast<uint16_t>(n.stateFlags >> 16); }

Square WhiteKing(const TChessboard& n) { return MakeSquare(n.whiteKingFile, n.whiteKingRank); }

// The pawn on `from`, put back, is not pinned to its king for the move to `to`.
bool PawnNotPinned(TChessboard& node, Square from, Square to)
{
    const Square k = WhiteKing(node);
    const int df = FileOf(from) - FileOf(k), dr = RankOf(from) - RankOf(k);
    // A pin needs a shared file, rank or diagonal. With the king on e1 and the pawn on b7, df is
    // -3 and dr is 6, so no line joins them and the answer comes without looking at the board.
    if (df != 0 && dr != 0 && std::abs(df) != std::abs(dr))
        return true;  // on no line with the king
    auto nearEdge = [](Square s, int alongFile, int alongRank) {
        return (alongFile != 0 && (FileOf(s) <= 1 || FileOf(s) >= 6)) ||
            (alongRank != 0 && (RankOf(s) <= 1 || RankOf(s) >= 6));
    };
    if (nearEdge(from, df, dr) && nearEdge(k, df, dr))
        return true;
    // The line is open to the king with a black line piece behind the pawn.
    (void)to;
    return !IsLineOpenToWhiteKing(node, FileOf(from), RankOf(from));
}

// The promotion from `from` to `to` is safe; the pawn is lifted by the caller.
bool IsPromotionSafe(TChessboard& node, Square from, Square to, bool capture)
{
    // Expects `from` to be empty on entry and leaves it empty, so lines through the pawn's old
    // square count in the attack tests.
    const int f = FileOf(to), r = RankOf(to);
    const Square bk = node.BlackKingSquare();
    const bool kingNear = KingDistance(bk, to) <= 1;
    // Next to the black king the new piece needs a white guard, or the king simply takes it.
    if (kingNear && !IsSquareAttackedByWhite(node, f, r))
        return false;
    uint8_t reach[16];
    if (FindBlackPieceReaching(node, f, r, reach)) {
        // A black piece can take on the promotion square. For a plain push that already refuses
        // the promotion; only a capture may go on, and only when another white pawn can retake
        // there.
        if (!capture || !CanWhitePawnCaptureOn(node, f, r))
            return false;
        // Another white pawn retakes: at most one black man may reach the square once it is lifted.
        const Square other = [&]() -> Square {
            // The second pawn must stand on a neighbouring file one rank below the target. For a
            // capture on d8 that is c7 or e7, without the pawn that is promoting.
            for (int d : {-1, 1}) {
                const int pf = f + d, pr = r - 1;
                if (pf >= 0 && pf < 8 && MakeSquare(pf, pr) != from && node.squares[MakeSquare(pf, pr)] == WHITE_PAWN)
                    return MakeSquare(pf, pr);
            }
            return kNoSquare;
        }();
        if (other == kNoSquare)
            return false;
        // The second pawn is lifted for the count so that black pieces lined up behind it are seen
        // too. One black capturer is answered by the retake; a second could take again, so more
        // than one refuses.
        node.squares[other] = 0;
        const uint8_t n = CollectBlackPiecesAndKingReachingWithXRay(node, f, r, reach);
        node.squares[other] = WHITE_PAWN;
        if (n > 1)
            return false;
    }
    // The pin test wants the pawn back on its square, while the caller still expects it lifted,
    // hence the put and lift around the call.
    node.squares[from] = WHITE_PAWN;
    const bool free = PawnNotPinned(node, from, to);
    node.squares[from] = 0;
    return free;
}

// Tries the push and both captures of one pawn on the seventh rank, stopping at the first safe
// one. With `onlyCaptureOf` set, the push is left out and only the capture on `checker` counts.
// From e7 (52) the push goes to 60 and the captures to 59 and 61. The pawn is lifted throughout
// and the saved code is written back at the single exit.
bool TryPromotionWays(TChessboard& node, Square from, bool onlyCaptureOf, Square checker)
{
    const uint8_t saved = node.squares[from];
    node.squares[from] = 0;
    bool safe = false;
    const int f = FileOf(from);
    if (!onlyCaptureOf && node.squares[from + 8] == 0)
        safe = IsPromotionSafe(node, from, static_cast<Square>(from + 8), false);
    for (int d : {-1, 1}) {
        if (safe || f + d < 0 || f + d > 7)
            continue;
        const Square to = static_cast<Square>(from + 8 + d);
        if (onlyCaptureOf && to != checker)
            continue;
        const uint8_t code = node.squares[to];
        if (code != 0 && IsBlackPiece(code) && code != BLACK_KING)
            safe = IsPromotionSafe(node, from, to, true);
    }
    node.squares[from] = saved;
    return safe;
}

// The checking black piece, when exactly one gives check; kNoSquare otherwise.
Square SingleChecker(const TChessboard& node)
{
    uint8_t out[16];
    const Square k = WhiteKing(node);
    const uint8_t n = CollectBlackPiecesAndKingReachingWithXRay(node, FileOf(k), RankOf(k), out);
    Square found = kNoSquare;
    int count = 0;
    for (uint8_t i = 0; i < n; ++i) {
        // The low six bits of an entry hold the square; the rest must be masked off before
        // indexing the board.
        const Square s = out[i] & 0x3F;
        if (node.squares[s] != BLACK_KING && IsSquareAttackedByBlack(node, FileOf(k), RankOf(k))) {
            found = s;
            ++count;
        }
    }
    // With two or more entries counted there is no single piece whose capture would end the check,
    // so the answer is kNoSquare, as it is for none.
    return count == 1 ? found : kNoSquare;
}

// Candidate and Standard settle at once whether the candidate order is trusted; Material leaves
// that to MaterialTest.
enum class Choice { Candidate, Standard, Material };

// Tests a step or capture from the sixth rank to `s` on the seventh, with `t` as the promotion
// square ahead. `s` must not be attacked and the move must be legal. After it, Black may neither
// attack `t` now, nor come to attack it with his next move, nor have a checking move that gains
// time. The trial position overwrites the next node slot.
bool PawnStepToSeventhSafe(TChessboard& node, Square from, Square s)
{
    const Square t = static_cast<Square>(s + 8);
    if (IsSquareAttackedByBlack(node, FileOf(s), RankOf(s)))
        return false;
    TChessboard& child = NextNodeSlot(node);
    TMove m = MakeMove(from, s);
    if (MakeWhiteMove(child, m) != kMoveMade)
        return false;
    if (IsSquareAttackedByBlack(child, FileOf(t), RankOf(t)) ||
        CanBlackAttackSquareNextMove(child, FileOf(t), RankOf(t)) || BlackHasCheckingMoveFast(child))
        return false;
    return true;
}

// The choice when White has only pawns.
Choice PawnsOnlyChoice(TChessboard& node, const TRootOrderInputs& in)
{
    // An odd count of half-moves left means White is to move, and the pawns are examined directly.
    // An even count means Black is to move, and his replies are played out further down.
    if (node.halfMovesLeft % 2 == 1) {
        if (in.safePromotion)
            return Choice::Material;
        if (IsWhiteInCheck(node))
            return HasUnstoppableWhitePawnOnSeventh(node) ? Choice::Material : Choice::Standard;
        // The scan starts at a6 (square 40) and goes up the board, so all pawns on the sixth rank
        // are tried before one on the seventh is met. Safe promotions were already handled above,
        // so reaching a higher pawn means no quick promotion was found and the standard order is
        // chosen.
        for (int sq = MakeSquare(0, 5); sq < 64; ++sq) {
            if (node.squares[sq] != WHITE_PAWN)
                continue;
            if (RankOf(sq) != 5)
                return Choice::Standard;
            // With one half-move left a pawn on the sixth rank cannot get to the last rank.
            if (node.halfMovesLeft <= 1)
                continue;
            const Square from = static_cast<Square>(sq);
            const int f = FileOf(from);
            // The black king stands on the last rank beside the pawn's promotion square, for
            // example a pawn on e6 and the king on d8 or f8. Both e7 and e8 must then be guarded
            // by White and out of reach of black pieces. The pawn is lifted for these tests so
            // that lines through e6 are open, and is back before the pin test.
            if (node.blackKingRank == 7 && std::abs(node.blackKingFile - f) == 1) {
                node.squares[from] = 0;
                const Square a = static_cast<Square>(from + 8), b = static_cast<Square>(from + 16);
                uint8_t reach[16];
                const bool ok = IsSquareAttackedByWhite(node, FileOf(a), RankOf(a)) &&
                    IsSquareAttackedByWhite(node, FileOf(b), RankOf(b)) &&
                    !FindBlackPieceReachingMarkPinned(node, FileOf(a), RankOf(a), reach) &&
                    !FindBlackPieceReachingMarkPinned(node, FileOf(b), RankOf(b), reach);
                node.squares[from] = WHITE_PAWN;
                if (ok && PawnNotPinned(node, from, a))
                    return Choice::Material;
            }
            for (int d : {-1, 1}) {
                if (f + d < 0 || f + d > 7)
                    continue;
                const Square s = static_cast<Square>(from + 8 + d);
                // Capturing onto the seventh rank counts only if the square ahead is empty, since
                // the pawn has to be able to go straight on.
                if (node.squares[s] != 0 && IsBlackPiece(node.squares[s]) && node.squares[s + 8] == 0 &&
                    PawnStepToSeventhSafe(node, from, s))
                    return Choice::Material;
            }
            const Square s = static_cast<Square>(from + 8);
            if (node.squares[s] == 0 && node.squares[s + 8] == 0 && PawnStepToSeventhSafe(node, from, s))
                return Choice::Material;
        }
        return Choice::Standard;
    }
    if (node.whitePawnCount == 0)
        return Choice::Standard;
    TMove replies[kMaxMoves];
    uint8_t n = 0;
    if (IsCheckCode(node.blackKingCheck)) {
        n = GenerateBlackCheckEvasions(node, replies);
    } else {
        // Generation stops once fewer than 32 entries would be left in the buffer. A single piece
        // has at most 27 moves, a queen in the open, so one more call cannot overrun it.
        for (int sq = 0; sq < 64 && n < kMaxMoves - 32; ++sq)
            if (node.squares[sq] != 0 && IsBlackPiece(node.squares[sq]))
                n = static_cast<uint8_t>(n + GenerateBlackPieceMoves(node, static_cast<Square>(sq), replies + n));
    }
    int legal = 0;
    for (uint8_t i = 0; i < n; ++i) {
        TChessboard& child = NextNodeSlot(node);
        TMove m = replies[i];
        // A refuted reply settles the choice as Standard, whereas other replies that cannot be
        // made are skipped and not counted as legal.
        const uint8_t r = MakeBlackMove(child, m);
        if (r == kMoveRefuted)
            return Choice::Standard;
        if (r != kMoveMade)
            continue;
        ++legal;
        // White needs a safe promotion after every legal reply, so the first reply without one
        // ends the loop.
        if (!CanWhitePromoteSafely(child))
            return Choice::Standard;
    }
    // Without a legal reply the loop proves nothing about promotions, so the standard order is
    // chosen.
    return legal > 0 ? Choice::Material : Choice::Standard;
}

// Counts the black pieces on the up to eight squares around their king; the king's own square is
// left out.
int BlackGuards(const TChessboard& n)
{
    int c = 0;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const int f = n.blackKingFile + df, r = n.blackKingRank + dr;
            if ((df || dr) && f >= 0 && f < 8 && r >= 0 && r < 8) {
                const uint8_t code = n.squares[MakeSquare(f, r)];
                c += code != 0 && IsBlackPiece(code) ? 1 : 0;
            }
        }
    return c;
}

// The king is lifted while counting so that it does not shield squares behind it: with a rook on
// e1 and the king on e5, e6 is covered as well. The king must be put back before the node is used
// again.
int Flights(TChessboard& n)
{
    const Square bk = n.BlackKingSquare();
    n.squares[bk] = 0;
    const int c = CountBlackKingFlights(n);
    n.squares[bk] = BLACK_KING;
    return c;
}

// The choice's final test.
bool FinalTest(TChessboard& node, const TRootOrderInputs& in)
{
    const TThreadAnalysisData& data = *node.analysisData;
    const TChessProblem* problem = node.problem;
    // Each of these conditions refuses the candidate order outright, before any of the accepting
    // tests below is looked at.
    if ((SecondStateWord(node) & 0x4000) || (problem && problem->m_bWhiteAnalysis) ||
        ((node.heuristics & SH_SAVEQUEENROOK) && data.m_bSaveQueenRookFlag == 0) ||
        IsSameColourBishopsVsRookPawns(node))
        return false;
    const uint16_t word = static_cast<uint16_t>(node.stateFlags & SF_LOWER_HALF);
    // Bit 0x100 is ignored here. A lower half of 0 or 0x100 accepts at once, while 0x120 goes on
    // to the tests below.
    if ((word & ~0x100u) == 0 || in.seaSnakeFoundNow)
        return true;
    if (word & (0x01 | 0x20)) {
        // The generation and threat count below are reached only when the heuristic is on and the
        // black king has a flight; otherwise the bits alone accept. One safe threat move is then
        // enough.
        if (!(node.heuristics & SH_ASSERTBLACKKINGSURROUNDED) ||
            !BlackKingHasFlight(node, node.blackKingFile, node.blackKingRank))
            return true;
        TMove moves[kMaxMoves];
        const uint8_t n = GenerateWhiteMovesBounded(node, moves);
        if (CountSafeThreatMoves(node, n, moves) != 0)
            return true;
    }
    if ((((node.heuristics & SH_DONTLETKINGOUTOFBAND) && data.m_bKingBandStrict) || data.m_bKingBandExceptions) &&
        !IsBlackKingInCorner(node))
        return true;
    return false;
}

// The choice's material test.
bool MaterialTest(TChessboard& node, const TRootOrderInputs& in)
{
    if (node.heuristics & SH_KEYWHITEFIGURE)
        return false;
    // Black's material must be small, or below one and a half times White's, unless the zugzwang
    // heuristic is on. With 12 for White, a black total of 17 passes and 18 does not.
    if (!(in.blackMaterial < 15 || in.blackMaterial < in.whiteMaterial * 3 / 2 || (node.heuristics & SH_ZUGZWANG)))
        return false;
    if (IsWhiteArmyLockedByPawns(node))
        return false;
    const int heavy = node.whiteRookCount + node.whiteQueenCount;
    const int minors = node.whiteBishopCount + node.whiteKnightCount;
    const int edge = node.BlackKingEdgeDistance();
    const int kd = KingsDistance(node);
    const int guards = BlackGuards(node);
    const int boxPawns = CountWhitePawnsInKingBox(node);
    if (heavy == 1) {
        if (minors > 1)
            return FinalTest(node, in);
        if (node.whiteRookCount == 1) {
            if (boxPawns > 1)
                return FinalTest(node, in);
            const int fl = Flights(node);
            // Lone rook with the black king off the edge. Five flights or more refuse; below that
            // it takes fewer than two flights, a crowd of guards or a close white king to go on.
            // With three flights, at least four guards are needed unless the kings are within
            // distance 3.
            if (edge != 0) {
                if (fl >= 5)
                    return false;
                if (fl < 2 || guards > std::max(fl, 2) || kd <= 3)
                    return FinalTest(node, in);
                return false;
            }
            if (kd <= 4 || boxPawns > 0 || guards > 1)
                return FinalTest(node, in);
            return false;
        }
        const int blackMinors = node.blackBishopCount + node.blackKnightCount;
        const int blackHeavy = node.blackRookCount + node.blackQueenCount;
        // Lone queen from here on. These two cases refuse when the black king has hardly any
        // defenders, none of them next to him, and White's king and pawns are too far off to help.
        if (edge != 0 && kd > 3 && blackMinors <= 1 && blackHeavy == 0 && boxPawns == 0 && guards == 0)
            return false;
        if (edge == 0 && node.whiteBishopCount == 0 && node.whiteKnightCount <= 1 && blackMinors == 1 &&
            blackHeavy == 0 && kd > 4 && boxPawns == 0 && guards == 0)
            return false;
        if (node.whiteBishopCount != 1)
            return FinalTest(node, in);
        if (edge == 0 && kd < 4)
            return FinalTest(node, in);
        if (blackHeavy > 0)
            return FinalTest(node, in);
        // Entry 0 is the only bishop, because other bishop counts have returned above.
        const Square bishop = node.whiteBishopSquares[0];
        const Square bk = node.BlackKingSquare();
        if (!IsWhiteBishopTrapped(node, bishop) && CanBishopReachKingZone(node, bishop, bk) &&
            CanBishopApproachBlackKing(node, bishop))
            return FinalTest(node, in);
        // Normally zero or one flight is enough to go on. With the queen at distance 2 from an
        // unguarded king the threshold drops to 1, so only a king without flights passes.
        int threshold = 2;
        if (node.whiteQueenSquare < 64 && KingDistance(node.whiteQueenSquare, bk) == 2 && guards == 0)
            threshold = 1;
        return Flights(node) < threshold ? FinalTest(node, in) : false;
    }
    if (heavy >= 2)
        return FinalTest(node, in);
    if (minors > 1)
        return FinalTest(node, in);
    // Reached without rook or queen and with at most one minor piece; three or more flights refuse
    // the candidate order.
    return Flights(node) >= 3 ? false : FinalTest(node, in);
}

// Moves entry i to the front; the entries before it move one place back.
void MoveToFront(TMove* moves, int i) { std::rotate(moves, moves + i, moves + i + 1); }
// Moves entry i to the end of the first n.
void MoveToEnd(TMove* moves, int i, int n) { std::rotate(moves + i, moves + i + 1, moves + n); }

// The first matching indication in the stored list wins. The pointer leads into the problem's own
// map, so it must not be kept across a change to that map; null means no match.
const TSortIndication* FirstMatch(const TChessProblem& problem, int16_t number, const TMove& move,
    const TChessboard& root, uint8_t checkLevel)
{
    const auto it = problem.m_sortIndications.find(number);
    if (it == problem.m_sortIndications.end())
        return nullptr;
    for (const TSortIndication& e : it->second)
        if (SortIndicationMatch(e, move, root, checkLevel))
            return &e;
    return nullptr;
}

void ApplySortIndications(TChessboard& node, TMove* moves, int n, const TRootOrderInputs& in)
{
    const TChessProblem& problem = *node.problem;
    for (int j = 0; j < n; ++j) {
        const TMove move = moves[j];
        const auto level = in.maps->checkLevel.find(move);
        const uint8_t check = level == in.maps->checkLevel.end() ? 0 : level->second;
        // Indications under number 1 take precedence; those under number 0 are consulted only when
        // none of them matches. A move missing from the check-level map counts as level 0.
        const TSortIndication* e = FirstMatch(problem, 1, move, node, check);
        if (!e)
            e = FirstMatch(problem, 0, move, node, check);
        if (!e)
            continue;
        if (!e->negation) {
            // Only entries already visited shift back, so the loop continues with the right move.
            // Of several such matches the later one ends up in front.
            if (j > 0)
                MoveToFront(moves, j);
        } else if (j != n - 1) {
            MoveToEnd(moves, j, n);
        }
    }
}

}  // namespace

bool FindSafePromotion(TChessboard& node)
{
    // Out of check, each pawn on the seventh rank is tried in all its ways. In check, only the
    // capture of a single checker on the last rank is considered, by a pawn on a neighbouring
    // file.
    if (!IsWhiteInCheck(node)) {
        for (int sq = MakeSquare(0, 6); sq <= MakeSquare(7, 6); ++sq)
            if (node.squares[sq] == WHITE_PAWN && TryPromotionWays(node, static_cast<Square>(sq), false, kNoSquare))
                return true;
        return false;
    }
    const Square checker = SingleChecker(node);
    if (checker == kNoSquare || RankOf(checker) != 7)
        return false;
    for (int d : {-1, 1}) {
        const int f = FileOf(checker) + d;
        if (f >= 0 && f < 8 && node.squares[MakeSquare(f, 6)] == WHITE_PAWN &&
            TryPromotionWays(node, MakeSquare(f, 6), true, checker))
            return true;
    }
    return false;
}

// Counts quiet threats: illegal moves, checks and moves that lose material are skipped, and the
// rest count if they threaten mate in one or two. Each trial reuses the same child slot, so
// nothing of an earlier move survives there.
uint8_t CountSafeThreatMoves(TChessboard& node, uint8_t count, const TMove* moves)
{
    uint8_t n = 0;
    for (uint8_t i = 0; i < count; ++i) {
        TChessboard& child = NextNodeSlot(node);
        TMove m = moves[i];
        if (MakeWhiteMove(child, m) != kMoveMade || IsCheckCode(child.blackKingCheck) ||
            DoesLastMoveLoseMaterial(child))
            continue;
        if (ThreatensMateInOne(child) || ThreatensMateInTwo(child))
            ++n;
    }
    return n;
}

// The first test that decides ends the chain. The limit of 13 half-moves is seven white moves with
// six replies between them, so shorter tasks take the candidate order without any look at the
// position.
bool TrustCandidateOrder(TChessboard& node, const TRootOrderInputs& in)
{
    // Short tasks trust the order.
    if (node.halfMovesLeft < 13)
        return true;
    // Few men or capture heuristics do not.
    if (MenOnBoard(node) <= 5 || (node.heuristics & (SH_CAPTUREKNIGHT | SH_SWEEPINGWHITEROOK)))
        return false;
    // Without white officers the pawn choice.
    if (WhiteOfficers(node) == 0) {
        const Choice c = PawnsOnlyChoice(node, in);
        if (c != Choice::Material)
            return c == Choice::Candidate;
    }
    // The material test.
    return MaterialTest(node, in);
}

// Overwrites `moves` with the moves of the maps; the list passed in is not consulted, and the
// count returned can differ from the caller's. The group with score -1 is left out.
uint8_t BuildCandidateOrder(TChessboard& node, TMove* moves, const TRootOrderInputs& in)
{
    const TChessProblem* problem = node.problem;
    int n = 0;
    // The moves by score.
    for (const auto& [score, group] : in.maps->score) {
        if (score == -1)
            continue;
        for (TMove m : group) {
            m.score = static_cast<uint8_t>(score);
            if (score <= 1)
                m.flags |= kMoveMarkFewAnswers;
            moves[n] = m;
            const bool front = (m.flags & kMoveMarkInterference) ||
                (in.seaSnakeFoundNow && problem && problem->m_setSeaSnakeMoves.count(m)) ||
                (in.zugzwangTargets && in.zugzwangTargets->count(m));
            // Such a move goes to the very front of all groups built so far, not just of its own,
            // and the last one found ends up first.
            if (front)
                MoveToFront(moves, n);
            ++n;
        }
        // Runs after each score group over the whole list so far, so matching moves of earlier
        // groups are moved again along with the new ones.
        if (in.sortIndications && problem)
            ApplySortIndications(node, moves, n, in);
    }
    return static_cast<uint8_t>(n);
}

uint8_t BuildStandardOrder(TChessboard& node, uint8_t count, TMove* moves, const TRootOrderInputs& in,
    uint8_t& solutions)
{
    TThreadAnalysisData& data = *node.analysisData;
    TChessProblem* problem = node.problem;
    // Distances from the tablebase.
    bool distances = false;
    // A positive level in the problem overrides the one in the program options.
    const int lichess =
        problem && problem->m_shLichessLevels > 0 ? problem->m_shLichessLevels : NodeOptions(node).LichessLevels;
    if (lichess > 0 && MenOnBoard(node) <= 7 && node.halfMovesLeft >= 13) {
        if (!data.m_bSearchProblemsPass)
            SettleGlobalRegisterBit(node);
        if (!(node.stateFlags & SF_GLOBALREGISTER)) {
            node.stateFlags &= ~SF_GLOBALREGISTER;
            QueryTablebaseForNode(node);
            if (const std::optional<TTablebaseReply> reply = FindSavedTablebaseReply(node)) {
                TTablebaseScoreMap scores;
                if (TablebaseMovesByScore(&*reply, scores, node))
                    distances = HasTablebaseDistance(scores);
            }
        }
    }
    // The moves of score zero.
    int k = 0;
    // Moves of score zero that also carry the few-answers mark are gathered in front, and k counts
    // them. If they stand at 1 and 4, entry 1 swaps with 0, entry 4 with 1, and k becomes 2. The
    // order of the displaced moves does not matter, as they are sorted afterwards. With tablebase
    // distances at hand no such block is made.
    if (!distances) {
        const auto zero = in.maps->score.find(0);
        for (int i = 0; i < count && zero != in.maps->score.end(); ++i) {
            if (!(moves[i].flags & kMoveMarkFewAnswers))
                continue;
            const bool inZero = std::any_of(zero->second.begin(), zero->second.end(),
                [&](const TMove& m) { return m.Equals(moves[i]); });
            if (!inZero)
                continue;
            moves[i].score = 0;
            if (i != k)
                std::swap(moves[i], moves[k]);
            ++k;
        }
    }
    // Put back on every exit.
    struct Restore {
        TChessboard& node;
        TThreadAnalysisData& data;
        uint32_t set;
        int32_t key;
        bool strict;
        ~Restore()
        {
            if (strict)
                data.m_bKingBandStrict = 1;
            node.heuristics = set;
            node.heuristicsKey = key;
        }
    } restore{node, data, node.heuristics, node.heuristicsKey, data.m_bKingBandStrict != 0};
    if (restore.strict)
        data.m_bKingBandStrict = 0;
    const bool smallNoHeavy = MenOnBoard(node) <= 7 &&
        node.whiteRookCount + node.whiteQueenCount + node.blackRookCount + node.blackQueenCount == 0;
    // Only small positions without rooks and queens keep their full heuristics; all others are
    // ordered with at most SH_SINGLEQUEENMATE left.
    if (!smallNoHeavy)
        node.heuristics &= SH_SINGLEQUEENMATE;
    // The key is derived again because the heuristic set may just have changed; the old key
    // returns together with the old set.
    node.heuristicsKey = ComputeHeuristicsKey(node);
    // Order the rest.
    int mates = 0;
    uint8_t forcing = 0;
    const int ordered = OrderWhiteMoves(node, count - k, moves + k, mates, forcing, 0, nullptr);
    // The mate count belongs to the part after the first k moves, so it is reported only when that
    // part starts the list; otherwise `solutions` is 0.
    solutions = k != 0 ? 0 : static_cast<uint8_t>(std::clamp(mates, 0, ordered));
    return static_cast<uint8_t>(k + ordered);
}

uint8_t OrderRootMoves(TChessboard& node, uint8_t count, TMove* moves, const TRootOrderInputs& in, uint8_t& solutions)
{
    solutions = 0;
    TChessProblem* problem = node.problem;
    if (TrustCandidateOrder(node, in)) {
        // BuildCandidateOrder writes over `moves`, so the fallback below needs this copy to start
        // from the complete original list.
        TMove saved[kMaxMoves];
        std::copy(moves, moves + count, saved);
        uint8_t n = BuildCandidateOrder(node, moves, in);
        // Uniformity check.
        if (node.halfMovesLeft >= 13 && n > 15 && WhiteOfficers(node) + BlackOfficers(node) <= 3) {
            int longest = 1, run = 1;
            for (int i = 1; i < n; ++i) {
                run = moves[i].score == moves[i - 1].score ? run + 1 : 1;
                longest = std::max(longest, run);
            }
            // A run of equal scores longer than seven tenths of the list says too little about the
            // order: with 20 moves the limit is 14, so a run of 15 triggers the fallback. A
            // checking first move keeps the candidate order all the same.
            if (longest > n * 7 / 10 && !IsCheckingWhiteMove(node, moves[0])) {
                std::copy(saved, saved + count, moves);
                const uint8_t c = BuildStandardOrder(node, count, moves, in, solutions);
                if (problem)
                    CheckExpectedFirstMoveOrder(*problem, moves, c, nullptr);
                return c;
            }
        }
        // Passing the node makes the check sort a copy first; the standard order is passed with
        // null because it has already been through that sorting.
        if (problem)
            CheckExpectedFirstMoveOrder(*problem, moves, n, &node);
        return n;
    }
    const uint8_t c = BuildStandardOrder(node, count, moves, in, solutions);
    if (problem)
        CheckExpectedFirstMoveOrder(*problem, moves, c, nullptr);
    return c;
}

void CheckExpectedFirstMoveOrder(TChessProblem& problem, const TMove* moves, uint8_t count, TChessboard* node)
{
    const std::vector<TMove>& expected = problem.m_vecExpectedSortWhiteMoves.moves;
    if (!expected.empty() && node) {
        // The copy is ordered as the standard order would order it.
        TMove copy[kMaxMoves];
        std::copy(moves, moves + count, copy);
        int mates = 0;
        uint8_t forcing = 0;
        const int n = OrderWhiteMoves(*node, count, copy, mates, forcing, 0, nullptr);
        // The inner call gets a null node, so it compares directly and goes no deeper. It also
        // handles the stop at the end, which this return skips.
        CheckExpectedFirstMoveOrder(problem, copy, static_cast<uint8_t>(n), nullptr);
        return;
    }
    // The first difference is kept for the result line; the expected list stays as loaded.
    if (!expected.empty()) {
        const bool mirror = problem.m_bMirrorRun || problem.m_bRegressionMirror;
        for (size_t i = 0; i < expected.size(); ++i) {
            TMove e = expected[i];
            if (mirror) {
                // In a mirrored run the files are reversed and the ranks stay, so an expected move
                // from b1 (file 1) is compared as one from g1 (file 6).
                e.from = MakeSquare(7 - FileOf(e.from), RankOf(e.from));
                e.to = MakeSquare(7 - FileOf(e.to), RankOf(e.to));
            }
            // An expected move beyond the end of the list counts as a difference, and testing `i`
            // first keeps the read within the list. Of the flags only the low five bits are
            // compared, so the ordering marks above them do not matter. Extra moves after the
            // expected ones are accepted.
            if (i >= count || moves[i].from != e.from || moves[i].to != e.to ||
                (moves[i].flags & 0x1F) != (e.flags & 0x1F)) {
                // The position is stored counting from 1, so a difference in the very first move
                // gives 1.
                problem.m_byExpectedSortMismatch = static_cast<uint8_t>(i + 1);
                problem.m_ctl.StopAll();
                break;
            }
        }
    }
    // Stop when only the order was asked for.
    if (problem.m_wFlags & PF_EXPECTEDSORTWHITEMOVESONLY)
        problem.m_ctl.StopAll();
}
