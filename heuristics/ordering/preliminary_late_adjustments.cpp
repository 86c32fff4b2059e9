/*
 * Carries one visited white move from its working score to its stored key, where a lower score
 * means the move is tried earlier. LateAdjustments runs a fixed chain of terms, each reading the
 * score the one before it left, so their order affects the result. Two ways out skip the rest of
 * the chain: the capture shortcut stores its own key, and finding a corner net asks for a restart
 * without storing one. Corner data found on one move stays in the ordering context and steers the
 * later visits. The helpers test the position after the move, partly by letting Black pass and
 * looking for a mate.
 */
#include "heuristics/ordering/preliminary_visit.h"

#include <algorithm>
#include <cstdlib>

#include "board/attacks.h"
#include "board/king_flights.h"
#include "board/king_route_tests.h"
#include "board/make_move.h"
#include "board/reach.h"
#include "board/setup.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/ordering/king_line_tests.h"
#include "heuristics/ordering/king_surroundings_tests.h"
#include "heuristics/ordering/line_assessment.h"
#include "heuristics/ordering/pawn_path_tests.h"
#include "heuristics/ordering/preliminary_keys.h"
#include "heuristics/ordering/preliminary_tests.h"
#include "heuristics/ordering/white_king_routes.h"
#include "heuristics/ordering/white_piece_routes.h"
#include "heuristics/position/line_piece_tests.h"
#include "heuristics/position/long_diagonals.h"
#include "heuristics/setup/material_tests.h"
#include "registers/register_probes.h"
#include "search/probes/compact_mate_searches.h"
#include "search/probes/mate_in_one.h"
#include "search/probes/quick_reply_probes.h"
#include "threads/thread_analysis_data.h"

namespace preliminary_visit {

namespace {

// A white rook or queen backs the square from behind along its file.
bool IsSquareBackedByWhiteRookOnFile(const TChessboard& node, Square square)
{
    return HasWhiteLinePieceBehindSquare(node, FileOf(square), RankOf(square), false);
}

}  // namespace

// Black passes in a copy of `after`, then White mates: by IsMateInOne, the temporary register, or
// the two short searches, tried in this order.
bool TVisit::MatesAfterPass(TChessboard& after)
{
    // Black's pass and White's mating move take one half-move each, so with fewer than two left
    // there is nothing to find.
    if (after.halfMovesLeft < 2)
        return false;
    // The pass is played in another node slot, because the later terms still read the child
    // position as the move left it. A pass that cannot be made counts as no mate.
    TChessboard& copy = NextNodeSlot(after);
    if (!MakeBlackNullMove(copy))
        return false;
    if (IsMateInOne(copy))
        return true;
    // The register is asked with at most 3 half-moves left. A deeper copy is therefore shortened
    // in a further slot, while the two searches below still run on the unshortened copy.
    if (copy.halfMovesLeft <= 3) {
        if (ProbeTemporaryRegister(copy))
            return true;
    } else {
        TChessboard& shorter = NextNodeSlot(copy);
        shorter.halfMovesLeft = 3;
        if (ProbeTemporaryRegister(shorter))
            return true;
    }
    return FindMateInTwoForOrdering(copy) || FindMateInThreeForOrdering(copy);
}

// The target holds after the move: safe, or every black reply is mated.
bool TVisit::TargetHolds() { return IsSafeSquare(Child(), m_rMove.to) || AreAllBlackRepliesMatedBySearch(Child()); }

// The late adjustments; the key is stored here.
PreliminaryVisit TVisit::LateAdjustments()
{
    TChessboard& node = m_rNode;
    TThreadAnalysisData* data = node.analysisData;
    TCandidateAnalysis& rec = m_rRec;
    const Square from = m_rMove.from, to = m_rMove.to;
    const int toFile = FileOf(to), toRank = RankOf(to);
    int s = m_d;
    auto atLeast1 = [](int x) { return std::max(x, 1); };
    // The capture shortcut.
    if (m_rCtx.m_cLoneQueenClass != 0 && Captures() &&
        ((node.heuristics & SH_SAVEQUEENROOK) ||
            ((node.heuristics & SH_DONTLETKINGOUTOFBAND) && data && data->m_bBandSwitch))) {
        // The score is only capped: 7 becomes 2 when a pawn is taken and 1 for any other piece,
        // while 0 stays 0. The key is stored here because the return skips everything below.
        s = std::min(s, IsBlackPawnCode(m_Pm.m_ucCaptured) ? 2 : 1);
        SetKey(static_cast<uint8_t>(s & 0xFF));
        return PreliminaryVisit::Next;
    }
    // Corner factor.
    if (m_rCtx.m_bCornerNet) {
        const int reach = CountMinorPieceReachOfLines(Child(), m_rCtx.m_ucCornerFile, m_rCtx.m_ucCornerRank);
        // k compares the minor piece's reach after this move with the count stored when the net
        // was found. Less reach raises the score (10 becomes 30 at -2 and 15 at -1), more reach
        // lowers it, and differences beyond 2 leave it alone.
        const int k = reach - m_rCtx.m_ucCornerFactor;
        // Two thirds of the score, but a positive score never falls below 1: 9 gives 6, while 1
        // would give 0 and is held at 1. Zero stays zero.
        const auto lower = [&] { s = std::max(2 * s / 3, std::min(s, 1)); };
        if (k == -2) {
            s = 3 * s;
        } else if (k == -1) {
            s = 3 * s / 2;
        } else if (k == 1) {
            lower();
        } else if (k == 2) {
            s = std::max(s / 3, std::min(s, 1));
        } else if (k == 0 && reach == 2 && rec.m_bDiscoveredCheck && MoverIs(WHITE_BISHOP)) {
            // With the reach unchanged at 2, a bishop giving a discovered check is still favoured
            // if it starts and ends on the corner's file or rank.
            const auto onCorner = [&](Square q) {
                return FileOf(q) == m_rCtx.m_ucCornerFile || RankOf(q) == m_rCtx.m_ucCornerRank;
            };
            if (onCorner(from) && onCorner(to))
                lower();
        }
        s = Wrap(s);
        // The remainder by 4096 leaves the wrapped 16-bit result unchanged, since 16 * 4096 is
        // 65536. A score of 5000 leaves 904, which gives 14464, the same as 80000 wrapped.
        if (rec.m_bLosesMaterial)
            s = Wrap(16 * (s % 4096));
    } else {
        // Corner net: found once, then the pass starts again.
        const int kf = node.blackKingFile, kr = node.blackKingRank;
        // Together with the edge distance of 0, this puts the black king in a corner or directly
        // beside one.
        const bool nearEdges = (kf <= 1 || kf >= 6) && (kr <= 1 || kr >= 6);
        if (node.BlackKingEdgeDistance() == 0 && nearEdges && node.whiteRookCount == 2 && node.whiteQueenCount == 0 &&
            node.whiteBishopCount + node.whiteKnightCount == 1 && node.blackBishopCount + node.blackKnightCount == 1 &&
            node.blackRookCount + node.blackQueenCount == 0 && IsTwoRooksVsMinorPieceNet(Child())) {
            uint8_t scratch = kNoSquare;
            const uint8_t r = FindRookDropRankBesideBlackKing(Child(), scratch);
            const uint8_t f = FindRookDropFileBesideBlackKing(Child(), scratch);
            if ((r == 0 || r == 7) && (f == 0 || f == 7)) {
                m_rCtx.m_bCornerNet = true;
                m_rCtx.m_ucCornerFile = f;
                m_rCtx.m_ucCornerRank = r;
                // This move's own reach becomes the yardstick for the whole repeated pass. With
                // m_bCornerNet set, later visits take the branch above, so the net is not searched
                // for again.
                m_rCtx.m_ucCornerFactor = CountMinorPieceReachOfLines(Child(), f, r);
                node.stateFlags |= SF_ROOKCORNERNET;
                return PreliminaryVisit::Restart;
            }
        }
    }
    // Only for s of 2 or more.
    if (s >= 2) {
        // Rook blockade.
        if (MoverIs(WHITE_ROOK) && (node.stateFlags & kStateManyPieces) && node.blackPawnCount > 4 &&
            !rec.m_bLosesMaterial)
            RookBlockadeTerm(s);
        // Rook switch.
        if (m_rCtx.m_usRookSwitch != 0) {
            // Two squares are packed into one value, the first in the low byte: 0x0705 holds 5 and
            // 7. The move must start from neither, and the mate searches come late in the
            // condition so that the simpler tests can rule a move out first.
            const Square a = m_rCtx.m_usRookSwitch & 0xFF, b = m_rCtx.m_usRookSwitch >> 8;
            if (from != a && from != b && !IsStoredWhiteMovePlayable(node, m_rMove) && MatesAfterPass(Child()) &&
                TargetHolds())
                s = atLeast1(s / 6);
        }
        // Bishop on a long diagonal; the king mover.
        if (MoverIs(WHITE_BISHOP) && IsOnLongDiagonal(to) && SquareColour(to) == SquareColour(node.BlackKingSquare()) &&
            DoesPieceBearOnBlackKing(Child(), toFile, toRank) && !IsSquareBackedByWhiteRookOnFile(Child(), to)) {
            // g tells that the bishop already stood on a long diagonal or bore on the king. Such a
            // bishop gains nothing new by a quiet move or a pawn capture, so only taking a bigger
            // piece goes on.
            const bool g = IsOnLongDiagonal(from) || DoesPieceBearOnBlackKing(node, FileOf(from), RankOf(from));
            const uint8_t c = KindOf(m_Pm.m_ucCaptured);
            if (!(g && (c == 0 || c == KIND_PAWN)) && !BlackKingHasMoreFlightsThan(node, 0)) {
                // A mate after the pass divides by 3, and a capture of more than a pawn without
                // that mate by 2. Both need the target to hold, and both keep the score at 1 or
                // more.
                const bool mate = MatesAfterPass(Child());
                if ((mate || (c != 0 && c != KIND_PAWN)) && TargetHolds())
                    s = mate ? atLeast1(s / 3) : atLeast1(s / 2);
            }
        } else if (MoverIs(WHITE_KING) && !rec.m_bCheckingReply && CanWhitePawnPromoteAfterKingMove(Child())) {
            s = s / 2;
        }
    }
    // Key-figure line.
    if ((node.stateFlags & kStateRepetitionMark) && data && data->m_ucKeyLineSquare != kNoSquare &&
        !rec.m_bGivesCheck && node.BlackKingEdgeDistance() == 0) {
        const Square q = data->m_ucKeyLineSquare;
        uint8_t out[2];
        const bool onLine =
            toFile == FileOf(q) || toRank == RankOf(q) || std::abs(toFile - FileOf(q)) == std::abs(toRank - RankOf(q));
        // The target must be out of reach of the black pieces, and a pass must allow mate in one
        // in the band pattern. There is no floor here, so a score of 1 becomes 0.
        if (onLine && !FindBlackPieceReaching(Child(), toFile, toRank, out) && PassAndTestMateInOne(Child()) &&
            TestBandMatePattern(Child(), KingDistance(Child().WhiteKingSquare(), Child().BlackKingSquare()) == 2))
            s = s / 2;
    }
    // Queen promotion race.
    if (m_rCtx.m_bQueenPawnPattern && node.whiteQueenCount > 0 && node.whiteQueenSquare < 64) {
        const Square w = node.whiteQueenSquare;
        // With the queen on the last rank, two moves count: her own diagonal step of one or two
        // squares when no black piece is found on the long diagonal, or a capture of the piece
        // found there. With the queen elsewhere, a move straight up its file to the last rank
        // counts.
        if (RankOf(w) == 7) {
            const uint8_t b = FindBlackPieceOnLongDiagonal(node, w);
            const int df = std::abs(toFile - FileOf(w)), dr = std::abs(toRank - RankOf(w));
            if (b == kNoSquare && from == w && df == dr && df <= 2)
                s = s / 16;
            else if (b != kNoSquare && b == to)
                s = s / 16;
        } else if (to == MakeSquare(FileOf(from), 7)) {
            s = s / 16;
        }
    }
    // Kings near in one-colour play.
    if ((node.heuristics & SH_AREKINGSNEAR) && (node.heuristics & SH_ONECOLORPLAYPOSSIBLE)) {
        // Every move is quadrupled first, then captures are halved, so a capture ends at twice its
        // score: 6 becomes 24, then 12.
        s = Wrap(4 * (s % 16384));
        if (m_Pm.m_ucCaptureClass != 0) {
            s = s / 2;
        } else {
            uint8_t route[2];
            FindWhiteKingApproachRoute(Child(), route);
            // The bytes are read as signed, so values from 128 up turn negative and take the
            // branches for a missing figure. With both present, a score of 24 and p of 3, a b of 1
            // gives 24 / 3 = 8 and a b of 4 gives 24 * 2 = 48.
            const int a = static_cast<int8_t>(route[0]), b = static_cast<int8_t>(route[1]);
            const int p = static_cast<int8_t>(m_rCtx.m_ucKingApproachDistance);
            if (a >= 0 && p >= 0)
                s = b >= p ? Wrap(s * (b - p + 1)) : s / (p - b + 1);
            else if (a >= 0 && p < 0)
                s = s / 4;
            else if (a < 0 && p >= 1)
                s = Wrap(4 * (s % 16384));
        }
    }
    // SH_KEEPKINGNEARCORNER.
    if (((node.heuristics & SH_KEEPKINGNEARCORNER) || IsTaskRoot(node)) && IsSameColourBishopsVsRookPawns(node) &&
        m_rCtx.m_ucFirstBlackPawnSquare < 64 && MoverIs(WHITE_BISHOP)) {
        const int file = FileOf(m_rCtx.m_ucFirstBlackPawnSquare);
        uint8_t out[64];
        // The pieces are counted in the node, before the bishop moves, and at least three must
        // reach the first-rank square of the pawn's file.
        if (to == MakeSquare(file, 0) && CollectWhitePiecesReachingWithXRay(node, file, 0, out) >= 3)
            s = s / 2;
    }
    // King-box attack sum.
    if ((!(node.heuristics & SH_FINDFORCEDMATE) || IsWhiteInCheck(node)) && !IsCheckCode(Child().blackKingCheck) &&
        m_rCtx.m_ucWhiteOfficers >= 4 && node.whiteQueenCount + node.whiteRookCount >= 1) {
        const int d = SumWhiteReachAroundBlackKing(Child()) - m_rCtx.m_ucKingBoxAttackSum;
        if (d != 0) {
            const bool exposed = IsSquareAttackedByBlackPiece(Child(), to) ||
                (KingDistance(to, Child().BlackKingSquare()) <= 1 && !IsSquareAttackedByWhite(Child(), toFile, toRank));
            if (exposed) {
                // On an exposed target a rise in the attack sum is subtracted, but it can take
                // away no more than about half: a score of 10 becomes 7 for a rise of 3 and 5 for
                // a rise of 8. A fall of 2 raises it to 12.
                s = std::max(atLeast1(s / 2), s - d);
            } else {
                s = d < 1 ? 5 * s / 4 : atLeast1(3 * s / 4);
                if (std::abs(s) >= 2)
                    s = atLeast1(s + d - Sign(d));
            }
            s = Wrap(s);
        }
    }
    // A single reply the probe settled.
    if (m_Pm.m_bSingleReply && m_Pm.m_ucBlackMoveProbe == 0)
        s = Wrap(2 * s + s / 2);
    // A lone black officer under check; the pawn double step.
    if (rec.m_bGivesCheck && m_rCtx.m_ucBlackOfficers == 1)
        LoneOfficerTerm(s);
    if (MoverIs(WHITE_PAWN) && !rec.m_bGivesCheck && m_Pm.m_bCountedForcing && std::abs(to - from) == 16 &&
        rec.m_LastEscape.from < 64 && std::abs(rec.m_LastEscape.from - to) == 1 &&
        RankOf(rec.m_LastEscape.from) == toRank) {
        // The neighbouring pawn is sought on the side away from the escaping piece. For a step
        // from 12 to 28 with the escape starting on 27, this is 13, and 21 and 29 must be empty.
        // The file test below stops a wrap round the board edge, as from 15 to 16.
        const int beside = from + (to - rec.m_LastEscape.from);
        if (beside >= 0 && beside < 64 && std::abs(FileOf(beside) - FileOf(from)) == 1 &&
            node.squares[beside] == WHITE_PAWN && beside + 16 < 64 && node.squares[beside + 8] == 0 &&
            node.squares[beside + 16] == 0)
            s = s / 2;
    }
    // Record flags.
    if (m_Pm.m_bQueenCheck)
        s = Wrap(2 * (s % 32768));
    // Each tracked escape adds the score once more: 5 with two escapes becomes 15.
    if (const int t = rec.m_ucTrackedFigureEscapes; t > 0 && !(node.heuristics & SH_SWEEPINGWHITEROOK))
        s = Wrap(s * (t + 1));
    if (m_rCtx.m_bKingMarch) {
        if (TestLastMoverNearBlackKing(Child(), 3)) {
            s = s / 3;
        } else {
            if ((node.heuristics & SH_KEYFIELD) && HasBlackPawnNextToKingWithSafeMove(Child()))
                s = Wrap(2 * (s % 32768));
            // Missing analysis data is treated like a negative key field, so the code below needs
            // no second test of the pointer.
            const int8_t keyField = data ? static_cast<int8_t>(data->m_ucKeyFieldSquare) : -1;
            if (keyField < 0) {
                if (!rec.m_bGivesCheck)
                    s = Wrap(2 * (s % 32768));
            } else if (rec.m_bCheckingReply) {
                s = Wrap(4 * (s % 16384));
            } else {
                // The king's step onto the key field gets 0, the best score. The other moves go up
                // by one, so that a 0 among them falls behind it.
                s = MoverIs(WHITE_KING) && to == keyField ? 0 : Wrap(s + 1);
            }
        }
    }
    // The pawn-capture switch.
    if (data && data->m_bPawnCaptureSwitch) {
        const TMove& last = node.lastMove;
        const int kingFiles = std::abs(node.whiteKingFile - node.blackKingFile);
        const int kingRanks = std::abs(node.whiteKingRank - node.blackKingRank);
        // The bishop takes back a pawn that has just arrived on this square.
        if (MoverIs(WHITE_BISHOP) && IsBlackPawnCode(m_Pm.m_ucCaptured) && to == last.to) {
            // For the king, the term wants the kings two squares apart on one file or rank before
            // the move and still at distance 2 after it, with a rook and no queen.
            s = s / 4;
        } else if (MoverIs(WHITE_KING) && ((kingFiles == 2 && kingRanks == 0) || (kingFiles == 0 && kingRanks == 2)) &&
            node.whiteQueenCount == 0 && node.whiteRookCount > 0 &&
            KingDistance(Child().WhiteKingSquare(), Child().BlackKingSquare()) == 2) {
            s = s / 2;
        }
    }
    // The key.
    Key(Wrap(s));
    return PreliminaryVisit::Next;
}

// Lowers the score of a rook move whose target is graded better than its origin. The low two bits
// of the assessment are the grade, and the higher bits are compared separately to see what the
// move adds.
void TVisit::RookBlockadeTerm(int& s)
{
    TChessboard& node = m_rNode;
    const Square from = m_rMove.from, to = m_rMove.to;
    const uint8_t k = AssessLinesThroughSquare(Child(), FileOf(to), RankOf(to));
    if ((k & 3) == 0)
        return;
    const int kf = node.blackKingFile, kr = node.blackKingRank;
    const int ff = FileOf(from), fr = RankOf(from);
    // The rook's way to the king in the node: along its file towards the king's rank, or along its
    // rank towards the king's file, over empty squares.
    auto openWay = [&](int f, int r, int fileStep, int rankStep, bool alongFile) {
        // The walk starts beyond the rook and needs each square empty, including the one where it
        // comes within one line of the king. Running off the board counts as closed.
        for (f += fileStep, r += rankStep; IsOnBoard(f, r); f += fileStep, r += rankStep) {
            if (node.squares[MakeSquare(f, r)] != 0)
                return false;
            if (alongFile ? std::abs(r - kr) <= 1 : std::abs(f - kf) <= 1)
                return true;
        }
        return false;
    };
    const bool near = KingDistance(from, node.BlackKingSquare()) <= 1 ||
        (std::abs(ff - kf) <= 1 && fr != kr && openWay(ff, fr, 0, Sign(kr - fr), true)) ||
        (std::abs(fr - kr) <= 1 && ff != kf && openWay(ff, fr, Sign(kf - ff), 0, false));
    // A rook already near the king gains only with the top grade 3 and a buried value other than
    // 1. The default 255, left when the capture step did not run, passes.
    if (near && !((k & 3) == 3 && m_Pm.m_ucBuried != 1))
        return;
    const uint8_t k2 = AssessLinesThroughSquare(node, ff, fr);
    // The grade must rise, and a rise from 1 to 2 is not enough.
    if ((k & 3) <= (k2 & 3) || ((k & 3) == 2 && (k2 & 3) == 1))
        return;
    // Only bits the origin lacked count. From a score of 20 and an origin of 0, an assessment of
    // 0x57 gives 3, 0x07 gives 6 and 0x03 gives 10.
    const uint8_t n = k & ~k2;
    if (n & 0x0C)
        s = (n & 0x30) && (n & 0xC0) ? std::max(s / 6, 1) : std::max(s / 3, 1);
    else
        s = std::max(s / 2, 1);
}

// Halves the score when a check also hits Black's single remaining officer and neither the mover
// nor the officer is guarded against the outcome. Each failed condition returns with the score
// untouched.
void TVisit::LoneOfficerTerm(int& s)
{
    TChessboard& child = Child();
    Square o = kNoSquare;
    for (Square q = 0; q < 64 && o == kNoSquare; ++q)
        if (IsBlackOfficer(child.squares[q]))
            o = q;
    // The officer was counted before the move, so a capture may have removed it from the child.
    if (o == kNoSquare)
        return;
    const Square to = m_rMove.to;
    const int df = std::abs(FileOf(o) - FileOf(to)), dr = std::abs(RankOf(o) - RankOf(to));
    // A promoting pawn is still judged by its pawn captures, not by the piece now on the target
    // square.
    const PieceCode mover = MoverIs(WHITE_PAWN) ? WHITE_PAWN : child.squares[to];
    // This compares files and ranks only for the line pieces; men standing between are not looked
    // at.
    bool reaches = false;
    switch (KindOf(mover)) {
    case KIND_QUEEN: reaches = df == 0 || dr == 0 || df == dr; break;
    case KIND_ROOK: reaches = df == 0 || dr == 0; break;
    case KIND_BISHOP: reaches = df == dr; break;
    case KIND_KNIGHT: reaches = (df == 1 && dr == 2) || (df == 2 && dr == 1); break;
    case KIND_PAWN: reaches = CanWhitePawnCaptureOn(child, FileOf(o), RankOf(o)); break;
    default: break;
    }
    uint8_t out[24];
    if (!reaches || FindBlackPieceReaching(child, FileOf(to), RankOf(to), out))
        return;
    // Beside the king, the checking piece needs white cover, or the king could simply take it.
    if (KingDistance(to, child.BlackKingSquare()) < 2 &&
        !FindWhitePieceOrKingReachingMarkPinned(child, FileOf(to), RankOf(to), out))
        return;
    if (FindBlackPieceOrKingReaching(child, FileOf(o), RankOf(o), out))
        return;
    // The king must be too far off to come to the officer's aid: three or more squares away, or
    // two with the squares between covered by White.
    const int dist = KingDistance(o, child.BlackKingSquare());
    if (dist >= 3 ||
        (dist == 2 && IsKingPassCoveredByWhite(child, FileOf(o), RankOf(o), child.blackKingFile, child.blackKingRank)))
        s = s / 2;
}

}  // namespace preliminary_visit
