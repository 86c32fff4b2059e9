#include "heuristics/ordering/final_pass_loop.h"

#include <algorithm>
#include <cstdlib>

#include "board/attack_moves.h"
#include "board/attacks.h"
#include "board/make_move.h"
#include "board/reach.h"
#include "board/repetition.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/ordering/endgame_patterns.h"
#include "heuristics/ordering/final_pass_key.h"
#include "heuristics/ordering/final_pass_terms.h"
#include "heuristics/ordering/king_surroundings_tests.h"
#include "heuristics/ordering/pawn_ending_data.h"
#include "heuristics/ordering/pawn_material_tests.h"
#include "heuristics/ordering/pawn_race_tests.h"
#include "heuristics/position/material_at_risk.h"
#include "heuristics/position/register_reductions.h"
#include "heuristics/position/square_safety_tests.h"
#include "heuristics/replies/reply_material_tests.h"
#include "heuristics/verdicts/verdict_frame.h"
#include "problems/chess_problem.h"
#include "problems/sort_indications.h"
#include "search/probes/material_gain.h"
#include "search/probes/ordering_predicates.h"
#include "threads/thread_analysis_data.h"

bool DoesSortIndicationMatch(const TSortIndication& entry, const TChessboard& node, const TChessboard& child,
    const TMove& move)
{
    return SortIndicationMatch(entry, move, node, CheckLevelOf(child));
}

uint8_t ScaledCaptureValue(const TChessboard& node, PieceCode captured, uint8_t risk)
{
    if (captured == 0)
        return 0;
    const uint8_t v = PieceValue(captured);
    const int material = node.whitePawnCount + node.whiteKnightCount + node.whiteBishopCount + node.whiteRookCount +
        node.whiteQueenCount;
    return risk == 0 && material <= 1 ? static_cast<uint8_t>(3 * v) : v;
}

int StretchApproach(int o, bool stretch)
{
    if (!stretch)
        return o;
    return o + (o > 0 ? 1 : -1) * std::min(std::abs(o), 4);
}

uint8_t BalanceCaptureValue(uint8_t risk, uint8_t value, bool safePromotion)
{
    if (risk < 2 || value == 0)
        return value;
    if (risk >= value && (!safePromotion || value <= 1))
        return 1;
    if (value >= 3 && safePromotion)
        return static_cast<uint8_t>(value + 2);
    return value;
}

namespace {

bool IsRookOrQueen(PieceCode code) { return code == WHITE_ROOK || code == WHITE_QUEEN; }

// The fixed key of a move made into `child`, or false when the move is to be scored.
bool FindFixedKey(const TChessboard& node, TChessboard& child, TOrderingContext& ctx, const TMove& move, int8_t& key)
{
    if (ctx.m_bRepetitionFlag && RepeatsEarlierPosition(child)) {
        key = kFinalKeyRepeated;
        return true;
    }
    const int8_t verdict = AreAllBlackRepliesRegisterWins(child);
    if (verdict >= 0) {
        key = verdict > 0 ? kFinalKeyBest : kFinalKeyWorst;
        return true;
    }
    if (!ctx.m_bBias || !ctx.m_bSortIndications || !node.problem)
        return false;
    const TSortIndicationMap& map = node.problem->m_sortIndicationsRun;
    for (const int16_t depth : {ctx.m_shIndicationDepth, int16_t{0}}) {
        const auto entries = map.find(depth);
        if (entries != map.end())
            for (const TSortIndication& entry : entries->second)
                if (DoesSortIndicationMatch(entry, node, child, move) &&
                    (entry.parsed == 0 || SortIndicationConditionsHold(map, depth, child))) {
                    ctx.m_bIndicationKey = true;
                    key = entry.negation ? kFinalKeyWorst : kFinalKeyForced;
                    return true;
                }
        if (depth == 0)
            break;
    }
    // The preferred moves of the first state word's sign bit have no record in the problem yet.
    return false;
}

// The capture terms: the capture value `v` and the coarse term are adjusted.
void ApplyCaptureTerms(TChessboard& node, TChessboard& child, const TFinalPassFacts& facts, const TMove& move,
    PieceCode captured, uint8_t risk, int& v, int& coarse)
{
    const Square to = move.to;
    const int toFile = FileOf(to);
    const int toRank = RankOf(to);
    const PieceCode mover = node.squares[move.from];
    if (IsOfficer(captured) && to == facts.m_ucPromotionStopSquare &&
        (KingDistance(to, node.BlackKingSquare()) >= 2 || IsSquareAttackedByOtherWhitePiece(node, to, move.from)))
        coarse = -3;
    const bool facing = facts.m_lstFacingBlackPawns.Contains(to);
    if (IsBlackPawnCode(captured)) {
        const int h = facing ? -2 : 0;
        if (mover != WHITE_PAWN) {
            coarse = h;
            bool mobile = AreWhitePiecesBelowMobile(node, toFile, toRank);
            if (mobile) {
                // The lone-officer test plays its moves in the child slot.
                const TChessboard saved = child;
                mobile = !CanWhiteWinLoneOfficerFirst(node, move);
                child = saved;
            }
            if (mobile) {
                ++v;
                if (toRank <= 2) {
                    ++v;
                    const bool officers =
                        node.whiteKnightCount + node.whiteBishopCount + node.whiteRookCount + node.whiteQueenCount != 0;
                    if (officers && risk == 0 && !IsSquareAttackedByBlack(child, toFile, toRank) &&
                        CanBlackAttackSquareNextMove(child, toFile, toRank))
                        v += 2;
                }
            }
        } else {
            coarse = h;
            if (AreWhitePiecesBelowMobile(node, toFile, toRank - 1) ||
                AreWhitePiecesBelowMobile(node, FileOf(move.from), toRank - 1)) {
                v += toRank <= 2 ? 2 : 1;
                if (!IsBlackPawnCode(node.squares[MakeSquare(FileOf(move.from), toRank)]) &&
                    facts.m_bPawnEndingPromotion)
                    coarse = h - 4;
            }
        }
    }
    if (!facing && DidLastMoveClearWhitePawnPath(child))
        coarse -= 3;
}

// The exchange balance: the coarse term gains the material at risk less the capture value.
void ApplyExchangeBalance(TChessboard& node, const TChessboard& child, const TFinalPassFacts& facts, PieceCode mover,
    uint8_t risk, int v, int& coarse)
{
    v = BalanceCaptureValue(risk, static_cast<uint8_t>(v), facts.m_bSafePromotion);
    const bool bareKing = child.blackPawnCount + child.blackKnightCount + child.blackBishopCount +
            child.blackRookCount + child.blackQueenCount ==
        0;
    if (bareKing) {
        const bool lineMover = IsRookOrQueen(mover);
        const int heavy = child.whiteRookCount + child.whiteQueenCount - (lineMover ? 1 : 0);
        const int minors = child.whiteKnightCount + child.whiteBishopCount - (lineMover ? 0 : 1);
        const bool bishops = node.whiteBishopCount != (mover == WHITE_BISHOP ? 1 : 0);
        bool wins = heavy != 0 || (minors >= 2 && bishops);
        if (!wins) {
            TChessboard record;
            wins = HasWhitePawnPromotingInTime(node, record);
        }
        if (wins)
            v = risk + 1;
    }
    coarse += risk - v;
}

// The promotion stop square: its piece and a facing black pawn both guard the move's target.
bool IsTargetHeldFromStopSquare(const TChessboard& child, const TFinalPassFacts& facts, Square to)
{
    const Square stop = facts.m_ucPromotionStopSquare;
    if (stop == kNoSquare || stop == to || child.squares[stop] == 0 || !DoesPieceAttackSquare(child, to, stop))
        return false;
    for (int i = 0; i < facts.m_lstFacingBlackPawns.count; ++i) {
        const Square s = facts.m_lstFacingBlackPawns.squares[i] & ReachSquareMask;
        if (s != to && child.squares[s] != 0 && DoesPieceAttackSquare(child, to, s))
            return true;
    }
    return false;
}

// Black is in check after the move: the attacked white piece left behind and the black officers
// White wins after the check.
void ApplyCheckTerms(TChessboard& node, TChessboard& child, const TFinalPassFacts& facts, const TMove& move,
    PieceCode captured, uint8_t risk, int& coarse)
{
    const Square king = child.BlackKingSquare();
    const Square attacked = facts.m_ucAttackedQueenOrRook;
    if (facts.m_ucAttackedValue != 0 && attacked != kNoSquare &&
        (KingDistance(attacked, king) >= 2 ||
            IsSquareAttackedByWhiteIgnoring(child, FileOf(attacked), RankOf(attacked), king)))
        coarse -= facts.m_ucAttackedValue;
    if (risk <= 1) {
        uint8_t squares[kMaxThreatenedOfficers];
        uint8_t flags[kMaxThreatenedOfficers];
        child.squares[king] = 0;
        const uint8_t n = ListThreatenedBlackOfficers(child, squares, flags);
        child.squares[king] = BLACK_KING;
        int t = 0;
        for (int i = 0; i < n; ++i) {
            const Square s = squares[i];
            if (HasBlackPieceSafeMove(child, s, false) || IsTrackedFigureSquareUnchanged(child, s))
                continue;
            const int value = PieceValue(node.squares[s]);
            if (value > t &&
                (captured != 0 || !DoesPieceAttackSquare(node, move.from, s) ||
                    IsSquareAttackedByBlackIgnoring(node, FileOf(s), RankOf(s), move.from) ||
                    !CanBlackKingLeaveBand(child)))
                t = value;
        }
        coarse -= t;
    }
    if (facts.m_bRestartDone)
        coarse -= 3;
}

// Black is not in check after the move: the white queen or rook left attacked, against the one
// attacked before; a promotion that gives up the piece guarding the attacked square.
void ApplyNoCheckTerms(const TChessboard& node, TChessboard& child, const TFinalPassFacts& facts, const TMove& move,
    int& coarse)
{
    const Square to = move.to;
    const uint8_t q = FindAttackedWhiteQueenOrRook(child);
    const int a = q == kNoSquare || q == to ? 0 : PieceValue(child.squares[q]);
    coarse += a - facts.m_ucAttackedValue;
    const Square attacked = facts.m_ucAttackedQueenOrRook;
    const int blackOfficers =
        child.blackKnightCount + child.blackBishopCount + child.blackRookCount + child.blackQueenCount;
    if (move.Promotion() == 0 || facts.m_ucAttackedValue < 2 || attacked == kNoSquare || blackOfficers != 1)
        return;
    uint8_t reaching[kMaxReachEntries];
    if (CollectBlackPiecesAndKingReaching(child, FileOf(attacked), RankOf(attacked), reaching) != 1)
        return;
    const Square guard = reaching[0] & ReachSquareMask;
    if (!IsBlackOfficer(node.squares[guard]) || !DoesPieceAttackSquareIgnoring(child, attacked, to, guard))
        return;
    const int drop = std::min<int>(PieceValue(child.squares[to]), a);
    const uint8_t n = CollectBlackPiecesReaching(child, FileOf(to), RankOf(to), reaching);
    if (n == 0)
        coarse -= drop;
    else if (n == 1) {
        const Square taker = reaching[0] & ReachSquareMask;
        if (IsBlackOfficer(node.squares[taker]) &&
            IsSquareAttackedByWhiteIgnoring(child, FileOf(to), RankOf(to), taker))
            coarse -= drop;
    }
}

// Black's lone officer. Which test runs is chosen by the check: with Black in check the king is
// lifted and the officer judged; without, lifting the officer must expose the king.
void ApplyLoneOfficerTerms(TChessboard& child, const TFinalPassFacts& facts, int& coarse)
{
    const Square officer = facts.m_ucLoneOfficer;
    if (officer == kNoSquare)
        return;
    const int drop = !facts.m_bLoneOfficerAttacked && !facts.m_bLoneOfficerDefended ? 7 : 1;
    const Square king = child.BlackKingSquare();
    const PieceCode officerCode = child.squares[officer];
    if (IsCheckCode(child.blackKingCheck)) {
        child.squares[king] = 0;
        const bool lost = IsSquareAttackedByWhite(child, FileOf(officer), RankOf(officer)) &&
            !IsSquareAttackedByBlack(child, FileOf(officer), RankOf(officer));
        child.squares[king] = BLACK_KING;
        if (lost)
            coarse -= drop;
    } else if (facts.m_ucLoneOfficerDistance > 2 && IsBlackOfficer(officerCode)) {
        child.squares[officer] = 0;
        const bool exposed = IsSquareAttackedByWhite(child, FileOf(king), RankOf(king));
        child.squares[officer] = officerCode;
        if (exposed)
            coarse -= drop;
    }
}

int EdgeDistance(int coordinate) { return std::min(coordinate, 7 - coordinate); }

bool IsOnDiagonalWith(Square a, Square b) { return std::abs(FileOf(a) - FileOf(b)) == std::abs(RankOf(a) - RankOf(b)); }

// Every square strictly between the two squares of one file or rank is empty.
bool IsLineBetweenEmpty(const TChessboard& node, Square a, Square b)
{
    const int df = (FileOf(b) > FileOf(a)) - (FileOf(b) < FileOf(a));
    const int dr = (RankOf(b) > RankOf(a)) - (RankOf(b) < RankOf(a));
    for (int f = FileOf(a) + df, r = RankOf(a) + dr; f != FileOf(b) || r != RankOf(b); f += df, r += dr)
        if (node.squares[MakeSquare(f, r)] != 0)
            return false;
    return true;
}

// The capture of a black rook or queen that checks the white king from beside the black king.
void ApplyCheckerCaptureTerms(TChessboard& node, const TMove& move, PieceCode mover, int& fine, int& coarse)
{
    if (!IsCheckCode(node.whiteKingCheck) || node.whiteKingCheck == kDoubleCheck)
        return;
    uint8_t file = 0;
    uint8_t rank = 0;
    const PieceCode checker = GetCheckerOfWhiteKing(node, file, rank);
    const Square square = MakeSquare(file, rank);
    if ((checker != BLACK_ROOK && checker != BLACK_QUEEN) || move.to != square ||
        KingDistance(square, node.BlackKingSquare()) > 1)
        return;
    // Whether White still covers the checker's square without the mover: the square the terms
    // round it are about.
    if (IsSquareAttackedByWhiteIgnoring(node, file, rank, move.from)) {
        const int d = std::min(EdgeDistance(file), EdgeDistance(rank)) -
            std::min(EdgeDistance(node.blackKingFile), EdgeDistance(node.blackKingRank));
        fine += d;
        if (mover == WHITE_QUEEN)
            coarse += d;
    } else {
        coarse -= PieceValue(checker);
    }
}

// The terms of a rook or queen move.
void ApplyRookQueenTerms(TChessboard& node, TChessboard& child, const TOrderingContext& ctx,
    const TFinalPassFacts& facts, const TMove& move, PieceCode mover, PieceCode captured, int& fine, int& coarse)
{
    ApplyCheckerCaptureTerms(node, move, mover, fine, coarse);
    const Square to = move.to;
    bool approach = true;
    const Square knight = facts.m_ucKnightSquare;
    if ((node.heuristics & SH_CAPTUREKNIGHT) && node.blackKnightCount != 0 && node.analysisData &&
        node.analysisData->m_bCaptureKnightAux == 0 && !facts.m_bKnightDefended && knight != kNoSquare) {
        if (to == knight) {
            coarse -= 3;
            approach = false;
        } else if ((FileOf(to) == FileOf(knight) || RankOf(to) == RankOf(knight)) &&
            IsLineBetweenEmpty(node, to, knight)) {
            coarse -= IsCheckCode(child.blackKingCheck) ? 2 : 1;
            approach = false;
        }
        if (to == facts.m_ucRookTarget)
            coarse -= 1;
    }
    if (approach && !facts.m_bWinningPawn && !ctx.m_bRookPawnPattern && ctx.m_cFlightClass == 0) {
        const int kf = node.blackKingFile;
        const int kr = node.blackKingRank;
        const int o = std::abs(FileOf(move.from) - kf) + std::abs(RankOf(move.from) - kr) - std::abs(FileOf(to) - kf) -
            std::abs(RankOf(to) - kr);
        const bool stretch = mover == WHITE_ROOK &&
            (facts.m_ucRunningPawn == kNoSquare ||
                (child.blackKingCheck == to && CountBlackKingFlightsLifted(child) <= 1));
        fine -= StretchApproach(o, stretch);
    }
    if (facts.m_bWinningPawn && captured == 0 && facts.m_ucAttackedValue != 0 &&
        ((KingDistance(to, node.BlackKingSquare()) <= 2 && !IsSquareAttackedByWhite(child, FileOf(to), RankOf(to))) ||
            IsRunningWhitePawnBelow(node, FileOf(to), RankOf(to))))
        fine += 1;
}

// The terms of a bishop or queen move, as far as they are built: the corner and band term. The
// capture-knight case leaves every other diagonal term out.
void ApplyDiagonalTerms(const TChessboard& node, const TFinalPassFacts& facts, const TMove& move, int& coarse)
{
    if ((node.heuristics & SH_CAPTUREKNIGHT) && node.blackKnightCount != 0 && node.analysisData &&
        node.analysisData->m_bCaptureKnightAux == 0 && facts.m_ucBlackKingBand >= 2)
        return;
    const Square king = node.BlackKingSquare();
    if ((facts.m_bBlackKingCornered || facts.m_ucBlackKingBand == 0) && IsOnDiagonalWith(move.from, king)) {
        if (IsOnDiagonalWith(move.to, king))
            coarse += 1;
        else
            coarse += facts.m_bBlackKingCornered ? 5 : 3;
    }
}

// The terms of a knight move: nearing the black king, and stopping black pawns without a rook or
// queen of White's.
void ApplyKnightTerms(TChessboard& node, TChessboard& child, const TFinalPassFacts& facts, const TMove& move,
    PieceCode captured, int& fine, int& coarse)
{
    const Square king = node.BlackKingSquare();
    int f = KingDistance(move.from, king) - KingDistance(move.to, king);
    const bool whiteHeavy = node.whiteRookCount + node.whiteQueenCount != 0;
    if (captured == 0 || !facts.m_lstPromoting.Contains(move.to))
        f *= whiteHeavy ? 8 : 7;
    const bool pawnsListed = facts.m_lstPromoting.count != 0 || facts.m_lstStopped.count != 0;
    if (child.blackRookCount + child.blackQueenCount != 0 || (pawnsListed && !whiteHeavy))
        fine -= (f > 0) - (f < 0);
    else
        fine -= f;
    if (whiteHeavy)
        return;
    const Square pawn = facts.m_ucRunningPawn;
    if (pawn != kNoSquare || pawnsListed)
        fine += 3 *
            (facts.m_aKnightStopMap[move.from] -
                RateWhiteKnightAgainstBlackPawns(child, move.to, pawn, facts.m_lstPromoting, facts.m_lstStopped));
    if (pawn != kNoSquare && facts.m_bPawnOutrunsKing && KingDistance(move.from, pawn) >= 4)
        coarse += KingDistance(move.to, pawn) - KingDistance(move.from, pawn);
}

// A pawn promoting from the seventh rank, better still as a queen after which Black loses.
void ApplyPromotionTerms(const TChessboard& node, TChessboard& child, const TMove& move, int& coarse)
{
    coarse -= 3;
    if (move.Promotion() == KIND_QUEEN) {
        coarse -= 5;
        if (node.halfMovesLeft >= 6 && AreAllBlackRepliesLosing(child, 5))
            coarse -= 1;
    }
}

// Opposite bishops: targets of the black bishop's colour are better, for pawns blocked there most.
void ApplyBishopColourTerms(const TChessboard& node, const TMove& move, PieceCode mover, int& coarse)
{
    int colour = 0;
    for (Square s = 0; s < 64; ++s)
        if (node.squares[s] == BLACK_BISHOP) {
            colour = SquareColour(s);
            break;
        }
    if (SquareColour(move.to) != colour) {
        if (mover != WHITE_BISHOP)
            coarse -= 2;
        return;
    }
    coarse += 1;
    if (mover == WHITE_PAWN && move.Promotion() == 0 && move.to + 8 < 64 && node.squares[move.to + 8] != 0)
        coarse += 3;
}

bool ContainsMove(const TMove* moves, int count, const TMove& move)
{
    for (int i = 0; i < count; ++i)
        if (moves[i].Equals(move))
            return true;
    return false;
}

// The winning lists of the set-up, the follow-up of a queen promotion, and a white officer left
// to be taken.
void ApplyEndgameTerms(const TChessboard& node, TChessboard& child, const TOrderingContext& ctx,
    const TFinalPassFacts& facts, const TMove& move, uint8_t risk, int v, int& coarse)
{
    if (ContainsMove(facts.m_aLongWinMoves, facts.m_ucLongWinCount, move))
        coarse -= 5;
    if (ContainsMove(facts.m_aWinningCaptures, facts.m_ucWinningCaptureCount, move))
        coarse += v - risk - 9;
    if (ContainsMove(facts.m_aBareKingCaptures, facts.m_ucBareKingCaptureCount, move))
        coarse -= 2;
    if (move.Promotion() != KIND_QUEEN) {
        if (node.parent && node.parent->lastMove.Promotion() == KIND_QUEEN) {
            if (AreAllBlackRepliesLosing(child, facts.m_ucAfterPromotionLevel))
                coarse -= 4;
        } else if (AreAllBlackRepliesLosing(child, 1)) {
            const int officers =
                child.blackKnightCount + child.blackBishopCount + child.blackRookCount + child.blackQueenCount;
            coarse -= officers == 1 ? 4 : 2;
        }
    }
    if (ctx.m_cFlightClass != 0 && CanBlackCaptureWhiteOfficer(child))
        coarse += 5;
}

// The rook-pawn pattern: the pawn ending left without the rook and the black pawns, looked up.
void ApplyRookPawnEndingTerms(const TChessboard& node, TChessboard& child, const TOrderingContext& ctx,
    const TFinalPassFacts& facts, const TMove& move, PieceCode mover, int& fine, int& coarse)
{
    if (!ctx.m_bRookPawnPattern || (mover != WHITE_KING && (mover != WHITE_PAWN || RankOf(move.to) == 7)))
        return;
    const int v = move.from == facts.m_ucFreestWhitePawn ? RankOf(move.to) : facts.m_ucFreestRank;
    if (v > 7 || 7 - v >= node.blackKingRank - 1)
        return;
    const uint16_t length = GetNoMovePrecalcMateLength(child);
    if (length != 0) {
        auto fine8 = static_cast<int8_t>(fine);
        auto coarse8 = static_cast<int8_t>(coarse);
        ApplyNoMoveMateLengthTerms(length, coarse8, fine8);
        fine = fine8;
        coarse = coarse8;
    }
    if (mover == WHITE_KING && IsPassedWhitePawnBelow(child, move.to))
        coarse += node.blackKingRank <= 6 ? 2 : 1;
}

// White's only pawn, the freest, attacked by Black and not covered: moves that cover it or take it
// out of Black's reach.
void ApplyLonePawnTerms(const TChessboard& node, const TChessboard& child, const TFinalPassFacts& facts,
    const TMove& move, int& coarse)
{
    const Square pawn = facts.m_ucFreestWhitePawn;
    if (node.whitePawnCount != 1 || !facts.m_bBlackKingCrowdSmall || pawn == kNoSquare ||
        !facts.m_bFreestAttackedByBlack || facts.m_bFreestAttackedByWhite)
        return;
    const bool mover = move.from == pawn;
    const Square q = mover ? move.to : pawn;
    if (IsSquareAttackedByWhite(child, FileOf(q), RankOf(q)))
        coarse -= 3;
    if (!IsSquareAttackedByBlack(child, FileOf(q), RankOf(q)))
        coarse -= mover ? 4 : 1;
}

}  // namespace

int RunFinalPassLoop(TChessboard& node, TOrderingContext& ctx, TFinalPassFacts& facts, TMove* moves)
{
    const int count = ctx.m_nCount;
    int result = count;
    for (int i = 0; i < count; ++i) {
        TMove& listed = moves[i];
        TMove move = listed;
        TChessboard& child = NextNodeSlot(node);
        if (MakeWhiteMove(child, move) == kMoveRefused) {
            --result;
            listed.score = static_cast<uint8_t>(kFinalKeyIllegal);
            continue;
        }
        int8_t key = 0;
        if (FindFixedKey(node, child, ctx, listed, key)) {
            listed.score = static_cast<uint8_t>(key);
            continue;
        }
        const PieceCode mover = node.squares[listed.from];
        const uint8_t risk = GetWhiteMaterialAtRisk(child, 1);
        const PieceCode captured = IsBlackPiece(node.squares[listed.to]) ? node.squares[listed.to] : 0;
        int v = ScaledCaptureValue(node, captured, risk);
        int fine = listed.Promotion() == KIND_QUEEN ? -1 : 0;
        int coarse = 0;
        if (captured != 0)
            ApplyCaptureTerms(node, child, facts, listed, captured, risk, v, coarse);
        ApplyExchangeBalance(node, child, facts, mover, risk, v, coarse);
        if (IsTargetHeldFromStopSquare(child, facts, listed.to))
            fine -= 7;
        if (IsCheckCode(child.blackKingCheck))
            ApplyCheckTerms(node, child, facts, listed, captured, risk, coarse);
        else
            ApplyNoCheckTerms(node, child, facts, listed, coarse);
        if (facts.m_bLoneOfficerCase && risk == 0 && v == 0)
            ApplyLoneOfficerTerms(child, facts, coarse);
        if (facts.m_bMateLineFound && listed.Equals(facts.m_MateLineMove))
            coarse -= 7;
        if (facts.m_bTwoKnights && facts.m_ucBlackKingBand <= 1) {
            const bool free = facts.m_ucBlackKingBand == 0 ? HasBlackKingUnattackedInnerNeighbour(child) != 0
                                                           : HasBlackKingUnattackedCentralNeighbour(child) != 0;
            coarse += free ? 2 : -2;
        }
        if (mover & KIND_ROOK)
            ApplyRookQueenTerms(node, child, ctx, facts, listed, mover, captured, fine, coarse);
        if (mover & KIND_BISHOP)
            ApplyDiagonalTerms(node, facts, listed, coarse);
        else if (mover == WHITE_KNIGHT)
            ApplyKnightTerms(node, child, facts, listed, captured, fine, coarse);
        else if (mover == WHITE_PAWN && risk == 0 && RankOf(listed.from) == 6)
            ApplyPromotionTerms(node, child, listed, coarse);
        if (node.stateFlags & SF_OPPOSITEBISHOPS)
            ApplyBishopColourTerms(node, listed, mover, coarse);
        ApplyLonePawnTerms(node, child, facts, listed, coarse);
        ApplyEndgameTerms(node, child, ctx, facts, listed, risk, v, coarse);
        ApplyRookPawnEndingTerms(node, child, ctx, facts, listed, mover, fine, coarse);
        listed.score = static_cast<uint8_t>(
            ComputeFinalMoveKey(ctx, listed, static_cast<int8_t>(fine), static_cast<int8_t>(coarse)));
    }
    return FinishFinalPass(node, ctx, moves, result);
}
