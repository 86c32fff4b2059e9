/*
 * Scores White's moves for the final ordering pass and hands the list to FinishFinalPass for
 * sorting and cutting. A move is played into the child slot and either gets a fixed key, from a
 * repetition, a known verdict or the problem's own hints, or ScoreMove adds up a fine and a coarse
 * total for it; lower is better, and one coarse point weighs four fine ones. The terms compare the
 * child with the node and the facts, so the child must still hold the move when they run. A term
 * may ask for the whole list to be scored again.
 */
#include "heuristics/ordering/final_pass_loop.h"

#include <algorithm>
#include <cstdlib>

#include "board/attack_moves.h"
#include "board/attacks.h"
#include "board/make_move.h"
#include "board/reach.h"
#include "board/repetition.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/ordering/attacked_piece_tests.h"
#include "heuristics/ordering/black_king_routes.h"
#include "heuristics/ordering/black_mobility_tests.h"
#include "heuristics/ordering/checker_finders.h"
#include "heuristics/ordering/endgame_patterns.h"
#include "heuristics/ordering/final_pass_key.h"
#include "heuristics/ordering/final_pass_move.h"
#include "heuristics/ordering/final_pass_terms.h"
#include "heuristics/ordering/king_surroundings_tests.h"
#include "heuristics/ordering/officer_win_tests.h"
#include "heuristics/ordering/pawn_ending_data.h"
#include "heuristics/ordering/pawn_path_tests.h"
#include "heuristics/ordering/pawn_race_tests.h"
#include "heuristics/ordering/white_king_routes.h"
#include "heuristics/ordering/white_pawn_tests.h"
#include "heuristics/ordering/white_piece_routes.h"
#include "heuristics/position/material_at_risk.h"
#include "heuristics/position/piece_lists.h"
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
    // The move is looked up in the position before it was made, while its check level can only be
    // read from the position after it.
    return SortIndicationMatch(entry, move, node, CheckLevelOf(child));
}

uint8_t ScaledCaptureValue(const TChessboard& node, PieceCode captured, uint8_t risk)
{
    if (captured == 0)
        return 0;
    const uint8_t v = PieceValue(captured);
    const int material = node.whitePawnCount + node.whiteKnightCount + node.whiteBishopCount + node.whiteRookCount +
        node.whiteQueenCount;
    // With at most one white man besides the king and nothing at risk, a capture counts three
    // times: a value of 3 becomes 9. Pawns are included in that count of men.
    return risk == 0 && material <= 1 ? static_cast<uint8_t>(3 * v) : v;
}

int StretchApproach(int o, bool stretch)
{
    if (!stretch)
        return o;
    // The change grows by its own size, but by no more than 4, and keeps its sign: 3 becomes 6, 7
    // becomes 11, -6 becomes -10 and 0 stays 0.
    return o + (o > 0 ? 1 : -1) * std::min(std::abs(o), 4);
}

uint8_t BalanceCaptureValue(uint8_t risk, uint8_t value, bool safePromotion)
{
    // Little risk or no capture leaves the value alone. With risk 5 and value 3 the capture
    // shrinks to 1, or grows to 5 if White has a safe promotion; with risk 3 and value 5 and no
    // such promotion it stays 5.
    if (risk < 2 || value == 0)
        return value;
    if (risk >= value && (!safePromotion || value <= 1))
        return 1;
    if (value >= 3 && safePromotion)
        return static_cast<uint8_t>(value + 2);
    return value;
}

namespace {

constexpr uint32_t kPreferredMovesBit = 0x8000;  // the sign bit of the first state word

bool IsCaptureKnightActive(const TChessboard& node)
{
    // Without analysis data the capture-knight terms are off, so the pointer is tested before the
    // flag behind it is read.
    return (node.heuristics & SH_CAPTUREKNIGHT) && node.blackKnightCount != 0 && node.analysisData &&
        node.analysisData->m_bCaptureKnightAux == 0;
}

int BlackOfficerCount(const TChessboard& b)
{
    return b.blackKnightCount + b.blackBishopCount + b.blackRookCount + b.blackQueenCount;
}

// The fixed key of a move made into `child`, or false when the move is to be scored.
bool FindFixedKey(const TChessboard& node, TChessboard& child, TOrderingContext& ctx, const TMove& move, int8_t& key)
{
    // The repetition comes first: a repeated position gets its key near the end of the list even
    // where the verdict below would call it a win.
    if (ctx.m_bRepetitionFlag && RepeatsEarlierPosition(child)) {
        key = kFinalKeyRepeated;
        return true;
    }
    // A negative verdict means that the replies are not settled; 0 gives the worst ordinary key
    // and anything above 0 the best.
    const int8_t verdict = AreAllBlackRepliesRegisterWins(child);
    if (verdict >= 0) {
        key = verdict > 0 ? kFinalKeyBest : kFinalKeyWorst;
        return true;
    }
    // The hints below need both the bias and a problem to read them from. If one is missing, the
    // move goes on to be scored.
    if (!ctx.m_bBias || !node.problem)
        return false;
    const TChessProblem& problem = *node.problem;
    if (ctx.m_bSortIndications) {
        const TSortIndicationMap& map = problem.m_sortIndicationsRun;
        // Entries for the node's own depth go before the general ones under depth 0, and the first
        // that matches decides. When the own depth is already 0, the break below keeps the same
        // entries from being tried twice.
        for (const int16_t depth : {ctx.m_shIndicationDepth, int16_t{0}}) {
            const auto entries = map.find(depth);
            if (entries != map.end())
                for (const TSortIndication& entry : entries->second)
                    if (DoesSortIndicationMatch(entry, node, child, move) &&
                        (entry.parsed == 0 || SortIndicationConditionsHold(map, depth, child))) {
                        // The flag keeps FinishFinalPass from taking 1 off the keys of the whole
                        // list. Without it a key of -128 would wrap round to 127, the key of an
                        // illegal move.
                        ctx.m_bIndicationKey = true;
                        key = entry.negation ? kFinalKeyWorst : kFinalKeyForced;
                        return true;
                    }
            if (depth == 0)
                break;
        }
    }
    // The problem's preferred move from this square, under the first state word's sign bit.
    if (node.stateFlags & kPreferredMovesBit) {
        // The hint holds only while the expected piece still stands on the starting square. A king
        // square of kNoSquare means that the black king may be anywhere. The range test on the
        // target rejects entries that name no square.
        const uint8_t target = problem.m_arrPreferredTargets[move.from];
        const uint8_t king = problem.m_byPreferredKingSquare;
        if (problem.m_arrPreferredPieces[move.from] == node.squares[move.from] && target < 64 && target == move.to &&
            (king == kNoSquare || king == node.BlackKingSquare())) {
            ctx.m_bIndicationKey = true;
            key = kFinalKeyForced;
            return true;
        }
    }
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
    // Taking the officer that blocks a white pawn pays only if the black king cannot simply take
    // back: it is two or more king moves away, or another white piece covers the square. The
    // coarse term is set here, not added to.
    if (IsOfficer(captured) && to == facts.m_ucPromotionStopSquare &&
        (KingDistance(to, node.BlackKingSquare()) >= 2 || IsSquareAttackedByOtherWhitePiece(node, to, move.from)))
        coarse = -3;
    const bool facing = facts.m_lstFacingBlackPawns.Contains(to);
    if (IsBlackPawnCode(captured)) {
        const int h = facing ? -2 : 0;
        if (mover != WHITE_PAWN) {
            coarse = h;
            // A capture by a piece raises v by at most 4: one for mobility below the pawn, one
            // more when the pawn stood on rank index 2 or lower, and two when an unthreatened
            // capturer could be attacked by Black's next move. The caller sees the raised value,
            // and so do the later terms.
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
            // A white pawn captures one rank up, so toRank - 1 is the rank it leaves. Both the new
            // file and the old one are tested from there.
            if (AreWhitePiecesBelowMobile(node, toFile, toRank - 1) ||
                AreWhitePiecesBelowMobile(node, FileOf(move.from), toRank - 1)) {
                v += toRank <= 2 ? 2 : 1;
                // Asks whether a black pawn stood directly ahead of the capturing pawn. If none
                // did and the pawn ending is won by promotion, the coarse term becomes -4, or -6
                // when the captured pawn was a facing one.
                if (!IsBlackPawnCode(node.squares[MakeSquare(FileOf(move.from), toRank)]) &&
                    facts.m_bPawnEndingPromotion)
                    coarse = h - 4;
            }
        }
    }
    // A capture after which a white pawn promotes safely.
    if (facts.m_bSafePromotion && BlackOfficerCount(child) == 0 && CanWhitePromoteSafely(child) &&
        !(IsBlackPawnCode(captured) && (toRank >= 2 || IsSquareAttackedByWhite(node, toFile, toRank))))
        coarse -= 6;
    // A capture that frees a trapped white figure, on a square Black cannot take back.
    if (facts.m_ucTrappedBefore != 0 && ListTrappedWhiteFigures(child) < facts.m_ucTrappedBefore) {
        // Read from the child, so a promoted pawn is judged as the piece it has become.
        const PieceCode arrived = child.squares[to];
        uint8_t reaching[kMaxReachEntries];
        if ((arrived == WHITE_KING || arrived == WHITE_PAWN || KingDistance(to, node.BlackKingSquare()) >= 2 ||
                IsSquareAttackedByWhite(child, toFile, toRank)) &&
            !FindBlackPieceReaching(child, toFile, toRank, reaching))
            coarse -= 3;
    }
    // A facing pawn has had its credit of -2 already and does not earn the cleared path as well.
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
        const bool lineMover = IsWhiteOrthogonalPiece(mover);
        const int heavy = child.whiteRookCount + child.whiteQueenCount - (lineMover ? 1 : 0);
        const int minors = child.whiteKnightCount + child.whiteBishopCount - (lineMover ? 0 : 1);
        const bool bishops = node.whiteBishopCount != (mover == WHITE_BISHOP ? 1 : 0);
        // The moved piece is treated as lost. White still wins with another rook or queen, or with
        // two minor pieces left of which one is a bishop; failing that, a pawn that promotes in
        // time will do.
        bool wins = heavy != 0 || (minors >= 2 && bishops);
        if (!wins) {
            TChessboard record;
            wins = HasWhitePawnPromotingInTime(node, record);
        }
        // With v at risk + 1 the balance below comes out at -1 whatever is at risk, so losing the
        // piece is not charged.
        if (wins)
            v = risk + 1;
    }
    // A quiet move that leaves 3 at risk costs 3 coarse points; with nothing at risk, a capture
    // worth 5 gains 5.
    coarse += risk - v;
}

// The promotion stop square: its piece and a facing black pawn both guard the move's target.
bool IsTargetHeldFromStopSquare(const TChessboard& child, const TFinalPassFacts& facts, Square to)
{
    const Square stop = facts.m_ucPromotionStopSquare;
    if (stop == kNoSquare || stop == to || child.squares[stop] == 0 || !DoesPieceAttackSquare(child, to, stop))
        return false;
    // The stop square's piece alone is not enough: a facing pawn must guard the target too. One
    // that was captured on the target or has left its square does not count.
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
    // Black must answer the check first, so the attacked queen or rook counts as saved. The
    // exception is a black king next to it with no white cover, since he could take it while
    // leaving the check. He is ignored in that test so that white lines through his square count.
    if (facts.m_ucAttackedValue != 0 && attacked != kNoSquare &&
        (KingDistance(attacked, king) >= 2 ||
            IsSquareAttackedByWhiteIgnoring(child, FileOf(attacked), RankOf(attacked), king)))
        coarse -= facts.m_ucAttackedValue;
    if (risk <= 1) {
        uint8_t squares[kMaxThreatenedOfficers];
        uint8_t flags[kMaxThreatenedOfficers];
        // With the king off the board, lines through his square reach the officers behind him and
        // he is not counted as their guard. He must be back before the loop below, whose tests
        // look for Black's moves.
        child.squares[king] = 0;
        const uint8_t n = ListThreatenedBlackOfficers(child, squares, flags);
        child.squares[king] = BLACK_KING;
        int t = 0;
        for (int i = 0; i < n; ++i) {
            const Square s = squares[i];
            if (HasBlackPieceSafeMove(child, s, false) || IsTrackedFigureSquareUnchanged(child, s))
                continue;
            const int value = PieceValue(node.squares[s]);
            // Only the most valuable officer counts, not the sum. A quiet move gets nothing for an
            // officer that attacked the mover's old square and had no guard, as long as the black
            // king can still leave its band.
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
    // The piece that has just moved to the target is left out. If a rook worth 5 was attacked
    // before and nothing is afterwards, the line below gives -5; if it is still attacked, the two
    // values cancel out.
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
    // The only black piece bearing on the attacked square must be an officer, and the new piece
    // must see through it to that square. If the officer takes there, White can take back.
    if (!IsBlackOfficer(node.squares[guard]) || !DoesPieceAttackSquareIgnoring(child, attacked, to, guard))
        return;
    // The credit is the smaller of the two values. It is given when no black piece can take the
    // promoted one, or when a single officer can and White would recapture; two or more takers
    // cancel it.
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
    // Where the lone-officer case holds, the defended flag is false, so the earlier attack
    // decides: an officer newly won earns 7, one that White attacked already earns 1.
    const int drop = !facts.m_bLoneOfficerAttacked && !facts.m_bLoneOfficerDefended ? 7 : 1;
    const Square king = child.BlackKingSquare();
    const PieceCode officerCode = child.squares[officer];
    if (IsCheckCode(child.blackKingCheck)) {
        // Lifting the king opens the line behind him: with a rook on e1, the king on e5 and an
        // unguarded officer on e8, the check wins the officer once the king steps aside.
        child.squares[king] = 0;
        const bool lost = IsSquareAttackedByWhite(child, FileOf(officer), RankOf(officer)) &&
            !IsSquareAttackedByBlack(child, FileOf(officer), RankOf(officer));
        child.squares[king] = BLACK_KING;
        if (lost)
            coarse -= drop;
    } else if (facts.m_ucLoneOfficerDistance > 2 && IsBlackOfficer(officerCode)) {
        // If the king stands attacked once the officer is gone, the officer is pinned. Its code is
        // kept so that it can be put back. Officers within two king moves of the king earn nothing
        // here.
        child.squares[officer] = 0;
        const bool exposed = IsSquareAttackedByWhite(child, FileOf(king), RankOf(king));
        child.squares[officer] = officerCode;
        if (exposed)
            coarse -= drop;
    }
}

// The capture of a black rook or queen that checks the white king from beside the black king.
void ApplyCheckerCaptureTerms(TChessboard& node, const TMove& move, PieceCode mover, int& fine, int& coarse)
{
    // In a double check a rook or queen that takes one checker still leaves the other, so these
    // terms are for single checks.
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
        // Positive when the checker's square lies further from the edge than the black king. With
        // the king on e8 and the checker on e7 that is 1 - 0 = 1, which puts the move later; the
        // other way round it is -1.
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
    // Approaching the black king is dropped once the move aims at the knight, so that the distance
    // term cannot outweigh the capture-knight terms. The bonus for the rook target comes on top of
    // either.
    bool approach = true;
    const Square knight = facts.m_ucKnightSquare;
    if (IsCaptureKnightActive(node) && !facts.m_bKnightDefended && knight != kNoSquare) {
        if (to == knight) {
            coarse -= 3;
            approach = false;
        } else if ((FileOf(to) == FileOf(knight) || RankOf(to) == RankOf(knight)) &&
            IsPathBetweenEmpty(node, to, knight)) {
            coarse -= IsCheckCode(child.blackKingCheck) ? 2 : 1;
            approach = false;
        }
        if (to == facts.m_ucRookTarget)
            coarse -= 1;
    }
    if (approach && !facts.m_bWinningPawn && !ctx.m_bRookPawnPattern && ctx.m_cFlightClass == 0) {
        const int kf = node.blackKingFile;
        const int kr = node.blackKingRank;
        // Positive when the piece comes nearer, counted in files plus ranks. With the king on e8,
        // a rook going from a1 to a7 drops from 11 to 5, so o is 6; stretched, it takes 10 off the
        // fine term.
        const int o = std::abs(FileOf(move.from) - kf) + std::abs(RankOf(move.from) - kr) - std::abs(FileOf(to) - kf) -
            std::abs(RankOf(to) - kr);
        // The check field holds the checker's square, so comparing it with the target asks whether
        // the rook itself gives the check. While a black pawn runs, the approach is stretched only
        // for such a check that leaves at most one flight.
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

int CentreDistance(int coordinate) { return coordinate < 4 ? 3 - coordinate : coordinate - 4; }

// On the knight's file three ranks away, or on its rank three files away.
bool IsThreeOffKnight(Square s, Square knight)
{
    // From three squares off, a bishop takes the knight's moves away at the edge: against a knight
    // on d8, a bishop on d5 covers b7, c6, e6 and f7, which are all of them.
    return (FileOf(s) == FileOf(knight) && std::abs(RankOf(s) - RankOf(knight)) == 3) ||
        (RankOf(s) == RankOf(knight) && std::abs(FileOf(s) - FileOf(knight)) == 3);
}

// The terms of a bishop or queen move: the capture-knight squares, else the corner and band, else
// the diagonal scope.
void ApplyDiagonalTerms(TFinalPassMove& m)
{
    TChessboard& node = m.node;
    TChessboard& child = m.child;
    TFinalPassFacts& facts = m.facts;
    const Square from = m.move.from;
    const Square to = m.move.to;
    if (IsCaptureKnightActive(node) && facts.m_ucBlackKingBand >= 2) {
        const Square knight = facts.m_ucKnightSquare;
        // In this mode the scope and corner terms below are not used, even when no knight square
        // is known.
        if (knight == kNoSquare)
            return;
        if (to == knight) {
            m.coarse -= 2;
            return;
        }
        if (IsThreeOffKnight(to, knight)) {
            // The bonus grows towards the middle: edge distances of 3 and 3 give 4, a corner
            // square gives 1. Leaving such a square costs the same amount, so a move between two
            // equally central ones gains nothing.
            m.fine -= (EdgeDistance(FileOf(to)) + EdgeDistance(RankOf(to)) + 2) / 2;
            // Gives back what the exchange balance charged: risk 3 with value 0 cost 3 there and
            // gains 3 here. It stays charged when a black pawn could take the piece.
            if (m.risk > m.value &&
                !(node.blackPawnCount != 0 && RankOf(to) < 6 && CanBlackPawnCaptureFromAbove(child, to)))
                m.coarse += m.value - m.risk;
        }
        if (IsThreeOffKnight(from, knight))
            m.fine += (EdgeDistance(FileOf(from)) + EdgeDistance(RankOf(from)) + 2) / 2;
        return;
    }
    const Square king = node.BlackKingSquare();
    // A piece already on the king's diagonal should stay there: moving along it costs 1, leaving
    // it costs 3, or 5 with the king in the corner.
    if ((facts.m_bBlackKingCornered || facts.m_ucBlackKingBand == 0) && IsSameDiagonal(from, king)) {
        if (IsSameDiagonal(to, king))
            m.coarse += 1;
        else
            m.coarse += facts.m_bBlackKingCornered ? 5 : 3;
        return;
    }
    // Negative when the piece comes nearer the centre. From c1 to e3 the larger distance falls
    // from 3 to 1, so v is -2.
    const int v = std::max(CentreDistance(FileOf(to)), CentreDistance(RankOf(to))) -
        std::max(CentreDistance(FileOf(from)), CentreDistance(RankOf(from)));
    // The count belongs to the position before the move and is the same for every move from this
    // square, so it is taken once and kept in the facts.
    if (facts.m_aDiagonalMobility[from] == 255)
        facts.m_aDiagonalMobility[from] = CountWhiteDiagonalMoves(node, from);
    const int c = facts.m_aDiagonalMobility[from];
    const int n = CountWhiteDiagonalMoves(child, to);
    const int gain = n - c;
    // Half the gain in diagonal moves, rounded down for losses too: 3 more count as 1, 3 fewer as
    // -2. More scope lowers w and so improves the key.
    int w = v - (gain >= 0 ? gain / 2 : -((1 - gain) / 2));
    if (facts.m_ucKingWalkMode == 1)
        w /= 2;
    if (m.mover == WHITE_QUEEN) {
        m.fine += w / 2;
        return;
    }
    m.fine += w;
    uint8_t reaching[kMaxReachEntries];
    // Rewards a bishop that had neither the king's zone nor an inner diagonal step open and gets
    // one of them by this move, on a square where Black cannot take it.
    if (!CanBishopReachKingZone(node, from, king) && !HasOpenInnerDiagonalStep(node, from) &&
        (CanBishopReachKingZone(child, to, king) || HasOpenInnerDiagonalStep(child, to)) &&
        (KingDistance(to, king) >= 2 || IsSquareAttackedByWhite(child, FileOf(to), RankOf(to))) &&
        !FindBlackPieceReaching(child, FileOf(to), RankOf(to), reaching))
        m.coarse -= 1;
}

// The terms every mover gets before its own: the freest pawn under attack, and the white king's
// approach route.
void ApplyAllMoverTerms(TFinalPassMove& m)
{
    TChessboard& node = m.node;
    TChessboard& child = m.child;
    const TFinalPassFacts& facts = m.facts;
    const Square freest = facts.m_ucFreestWhitePawn;
    if ((node.stateFlags & SF_FEWBLACKNEIGHBOURS) && freest != kNoSquare) {
        // Follows the freest pawn to its new square if it is the one that moves; otherwise the
        // question is whether the move leaves it to be won.
        const Square s = m.move.from == freest ? m.move.to : freest;
        if (!CanWhitePawnCaptureOn(child, FileOf(s), RankOf(s)) &&
            CanBlackWinPieceWithin(child, s, child.halfMovesLeft >= 3 ? 3 : 1)) {
            if (!facts.m_bOtherPawnMove) {
                m.coarse += 2;
                m.freestPawnRewarded = m.move.from == freest;
            } else {
                m.coarse += 1;
            }
        }
    }
    if ((node.heuristics & SH_AREKINGSNEAR) && (node.heuristics & SH_ONECOLORPLAYPOSSIBLE)) {
        uint8_t route[2];
        FindWhiteKingApproachRoute(child, route);
        // No route before the move counts as 12 steps. Going from 5 steps to 4 gives -8, finding a
        // route of 6 where there was none gives -48, and losing a route of 5 gives +56.
        const int k = facts.m_cKingApproachSteps;
        if (route[0] != 0xFF)
            m.fine += 8 * (route[1] - (k < 0 ? 12 : k));
        else if (k >= 1)
            m.fine += 8 * (12 - k);
    }
}

// The winning lists of the set-up, the follow-up of a queen promotion, and a white officer left
// to be taken.
void ApplyEndgameTerms(const TChessboard& node, TChessboard& child, const TOrderingContext& ctx,
    const TFinalPassFacts& facts, const TMove& move, uint8_t risk, int v, int& coarse)
{
    if (IsMoveListed(facts.m_aLongWinMoves, facts.m_ucLongWinCount, move))
        coarse -= 5;
    // The v - risk part undoes the exchange balance and leaves -9 net: with risk 1 and value 5 the
    // balance gave -4, this gives -5. That sum is exact only where the balance took the value
    // unchanged.
    if (IsMoveListed(facts.m_aWinningCaptures, facts.m_ucWinningCaptureCount, move))
        coarse += v - risk - 9;
    if (IsMoveListed(facts.m_aBareKingCaptures, facts.m_ucBareKingCaptureCount, move))
        coarse -= 2;
    if (move.Promotion() != KIND_QUEEN) {
        // The parent is tested for null because the root has none. Right after a queen promotion
        // the level found by the set-up is used; elsewhere it is 1, and a last black officer earns
        // 4 instead of 2.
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
    // If the freest pawn itself moves, its new rank counts. 7 - v is the number of pushes left:
    // from rank index 5 that is 2, which passes with the black king on index 4 or higher and fails
    // on index 3.
    const int v = move.from == facts.m_ucFreestWhitePawn ? RankOf(move.to) : facts.m_ucFreestRank;
    if (v > 7 || 7 - v >= node.blackKingRank - 1)
        return;
    const uint16_t length = GetNoMovePrecalcMateLength(child);
    if (length != 0) {
        // The helper works on signed bytes, so both totals go through copies and come back. A
        // length of 0 leaves them alone.
        auto fine8 = static_cast<int8_t>(fine);
        auto coarse8 = static_cast<int8_t>(coarse);
        ApplyNoMoveMateLengthTerms(length, coarse8, fine8);
        fine = fine8;
        coarse = coarse8;
    }
    // A king in front of his own passed pawn is in its way, which costs less when the black king
    // stands on the last rank.
    if (mover == WHITE_KING && IsPassedWhitePawnBelow(child, move.to))
        coarse += node.blackKingRank <= 6 ? 2 : 1;
}

// The terms of one legal move without a fixed key. True when the pass is to start again.
bool ScoreMove(TFinalPassMove& m)
{
    TChessboard& node = m.node;
    TChessboard& child = m.child;
    TFinalPassFacts& facts = m.facts;
    const TMove& move = m.move;
    // Material, checks, the lone officer, the mate line and the two knights.
    if (m.captured != 0)
        ApplyCaptureTerms(node, child, facts, move, m.captured, m.risk, m.value, m.coarse);
    // Comes after the capture terms because they may have raised the value. It runs for quiet
    // moves too, which are charged for what they leave at risk.
    ApplyExchangeBalance(node, child, facts, m.mover, m.risk, m.value, m.coarse);
    if (IsTargetHeldFromStopSquare(child, facts, move.to))
        m.fine -= 7;
    if (IsCheckCode(child.blackKingCheck))
        ApplyCheckTerms(node, child, facts, move, m.captured, m.risk, m.coarse);
    else
        ApplyNoCheckTerms(node, child, facts, move, m.coarse);
    if (facts.m_bLoneOfficerCase && m.risk == 0 && m.value == 0)
        ApplyLoneOfficerTerms(child, facts, m.coarse);
    if (facts.m_bMateLineFound && move.Equals(facts.m_MateLineMove))
        m.coarse -= 7;
    // On the edge an inner neighbour that is not attacked is the king's way out, one line further
    // in a central one is. Leaving it open costs 2, closing it gains 2.
    if (facts.m_bTwoKnights && facts.m_ucBlackKingBand <= 1) {
        const bool free = facts.m_ucBlackKingBand == 0 ? HasBlackKingUnattackedInnerNeighbour(child) != 0
                                                       : HasBlackKingUnattackedCentralNeighbour(child) != 0;
        m.coarse += free ? 2 : -2;
    }
    // The mover's own terms, then the common tail.
    ApplyAllMoverTerms(m);
    // These are bit tests and a queen passes both, so she gets the line terms and the diagonal
    // terms; the other movers get one set each.
    if (m.mover & KIND_ROOK)
        ApplyRookQueenTerms(node, child, m.ctx, facts, move, m.mover, m.captured, m.fine, m.coarse);
    if (m.mover & KIND_BISHOP)
        ApplyDiagonalTerms(m);
    else if (m.mover == WHITE_KING)
        ApplyKingTerms(m);
    else if (m.mover == WHITE_KNIGHT)
        ApplyKnightTerms(m);
    else if (m.mover == WHITE_PAWN)
        ApplyPawnTerms(m);
    ApplyCommonTailTerms(m);
    // The king walk or the black pawn race, then the endgame terms.
    if (facts.m_ucKingWalkMode == 1)
        ApplyKingWalkTerms(m);
    else if (ApplyBlackPawnRaceTerms(m))
        return true;
    ApplyBreakthroughTerms(m);
    ApplyEndgameTerms(node, child, m.ctx, facts, move, m.risk, m.value, m.coarse);
    ApplyPawnCensusTerms(m);
    ApplyRookStopTerms(m);
    ApplyRookPawnEndingTerms(node, child, m.ctx, facts, move, m.mover, m.fine, m.coarse);
    return false;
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
        // A refused move keeps its place in the list with the illegal key, so that the sort puts
        // it last, and is taken off the number of moves to search.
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
        const uint8_t risk = GetWhiteMaterialAtRisk(child, 1);
        const PieceCode captured = IsBlackPiece(node.squares[listed.to]) ? node.squares[listed.to] : 0;
        TFinalPassMove m{node, child, ctx, facts, listed, node.squares[listed.from], captured, risk,
            ScaledCaptureValue(node, captured, risk), listed.Promotion() == KIND_QUEEN ? -1 : 0, 0, false};
        if (ScoreMove(m)) {
            // The restart scores every move again; the moves made so far must not count twice
            // among the illegal ones.
            result = count;
            // The loop's increment turns this into 0. The facts are not set up again, so whatever
            // the scoring changed in them stays in force for the second round.
            i = -1;
            continue;
        }
        // Both totals are narrowed to signed bytes before they are combined, so the terms together
        // must stay within -128 and 127. Without bias and tablebase score, fine 3 and coarse -2
        // give 3 - 8 = -5.
        listed.score = static_cast<uint8_t>(
            ComputeFinalMoveKey(ctx, listed, static_cast<int8_t>(m.fine), static_cast<int8_t>(m.coarse)));
    }
    return FinishFinalPass(node, ctx, moves, result);
}
