/*
 * Adjusts the running value m_d of one rook move by a chain of tests on the position before it
 * (node), the position after it (Child()) and the candidate record. A check without capture and
 * the capture of an officer end the chain in their own row; other moves fall through, so several
 * changes can build on each other. Row order matters, because the divisions drop the remainder.
 */
#include "heuristics/ordering/preliminary_visit.h"

#include "board/attacks.h"
#include "board/evasions.h"
#include "board/king_lines.h"
#include "board/reach.h"
#include "heuristics/ordering/king_line_tests.h"
#include "heuristics/ordering/piece_finders.h"
#include "heuristics/ordering/sweeping_rook.h"
#include "heuristics/ordering/white_pawn_tests.h"
#include "heuristics/position/last_moved_piece.h"
#include "heuristics/position/lone_pawn_tests.h"
#include "search/probes/mate_in_one.h"

namespace preliminary_visit {

// The sweeping-rook rows, in their order.
void TVisit::SweepingRookTerms()
{
    TChessboard& node = m_rNode;
    TCandidateAnalysis& rec = m_rRec;
    int16_t& d = m_d;
    const Square from = m_rMove.from, to = m_rMove.to;
    const int toFile = FileOf(to), toRank = RankOf(to);
    const int pawnValue = m_rCtx.m_cSweepingRookPawnValue;
    const PieceCode captured = m_Pm.m_ucCaptured;
    // The rook checks and captures nothing.
    if (rec.m_bGivesCheck && !Captures()) {
        // From d = 60 this gives 120 when the king can escape, else 240 with pawnValue below 1,
        // else 10. The remainders do not alter the wrapped product, since 2 * 32768 and 4 * 16384
        // are both 65536.
        if (rec.m_ucEscapingKingReplies != 0)
            d = Wrap(2 * (d % 32768));
        else if (pawnValue < 1)
            d = Wrap(4 * (d % 16384));
        else
            d = Wrap(d / 6);
        return;
    }
    // The rook takes a black officer.
    if (captured >= 0x84) {
        if (toRank == 0 && rec.m_ucEscapingCapturesOfMoved == 0) {
            d = Wrap(d / 12);
        } else if (KindOf(captured) != KIND_ROOK && KindOf(captured) != KIND_QUEEN) {
            uint8_t out[2];
            // Exposed means that the black king stands next to the rook on a square White does not
            // guard, or that a black piece reaches it.
            const bool exposed = (KingDistance(to, Child().BlackKingSquare()) == 1 &&
                                     !IsSquareAttackedByWhite(Child(), toFile, toRank)) ||
                FindBlackPieceReaching(Child(), toFile, toRank, out);
            if (exposed)
                d = Wrap(12 * d);
        }
        return;
    }
    // The rook takes a black pawn.
    if (IsBlackPawnCode(captured)) {
        // The count is taken before the capture, so two pawns mean that one is left afterwards.
        if (IsLoneWhitePawnBelow(node, toFile, toRank) && node.blackPawnCount >= 2) {
            d = Wrap(2 * (d % 32768));
        } else {
            bool skip = false;
            Square lowest = kNoSquare;
            for (Square s = 0; s < 64 && lowest == kNoSquare; ++s)
                if (IsBlackPawnCode(Child().squares[s]))
                    lowest = s;
            // With no black pawn left, lowest stays kNoSquare and nothing is skipped. The mate
            // probe stands last, so it runs only when the first two tests hold.
            if (lowest < 16 && !IsCheckCode(Child().blackKingCheck) && !PassAndTestMateInOne(Child()))
                skip = true;
            if (!skip && !DoesLastMoveLoseMaterial(Child()))
                d = Wrap(to >= 32 && HasBlackPawnAbove(Child(), toFile, toRank) ? d / 6 : d / 10);
        }
    }
    // The rook on the black king's file without check.
    if (!rec.m_bGivesCheck && pawnValue >= 1 && toFile == node.blackKingFile) {
        // Counts the pieces strictly between rook and king: from rank 0 to a king on rank 5 it
        // reads ranks 1 to 4.
        const int step = Sign(node.blackKingRank - toRank);
        int occupied = 0;
        Square blocker = kNoSquare;
        for (int r = toRank + step; r != node.blackKingRank; r += step)
            if (Child().squares[MakeSquare(toFile, r)] != 0) {
                ++occupied;
                blocker = MakeSquare(toFile, r);
            }
        if (occupied == 1 && Child().squares[blocker] >= 0x84 &&
            IsSquareAttackedByBlack(node, FileOf(blocker), RankOf(blocker)))
            d = Wrap(4 * (d % 16384));
    }
    // The last-moved black officer.
    if (const uint8_t s = FindLastMovedBlackOfficer(node); s < 64 && s != to && DoesPieceAttackSquare(Child(), to, s) &&
        !IsBlackPiecePinned(Child(), FileOf(s), RankOf(s)))
        d = Wrap(d + CountBlackPawnMoves(Child()) - rec.m_ucEscapingPawnReplies + 1);
    // The black king above rank 0.
    if (node.blackKingRank > 0) {
        if (!rec.m_bLosesMaterial && toRank == 0 && HasFileApproachToBlackOfficerNearKing(Child(), to))
            d = Wrap(d / 2);
        if (toFile != node.blackKingFile && toRank != node.blackKingRank && FileOf(from) != toFile && pawnValue >= 0 &&
            FindRookTargetBlackPawn(Child(), to))
            d = Wrap(d / 3);
        const bool wasOnLine = FileOf(from) == node.blackKingFile || RankOf(from) == node.blackKingRank;
        const bool leaves = toFile != node.blackKingFile && toRank != node.blackKingRank;
        // A two-square step off the king's lines adds 5 when the tempo is below 2, else 1.
        if (wasOnLine && leaves && KingDistance(from, to) == 2)
            d = Wrap(d + 1 + (m_Pm.m_shTempo < 2 ? 4 : 0));
        if (!m_rCtx.m_bBlackOfficerWin && RankOf(from) < node.blackKingRank - 1 && FileOf(from) != node.blackKingFile) {
            // Both ends are left out: with the rook on file 1 and the king on file 4, files 2 and
            // 3 are read. Neighbouring files leave nothing to read and count as empty.
            bool empty = true;
            const int step = Sign(node.blackKingFile - FileOf(from));
            for (int f = FileOf(from) + step; f != node.blackKingFile && empty; f += step)
                empty = node.squares[MakeSquare(f, RankOf(from))] == 0;
            if (empty) {
                // The guard keeps this step from taking d below 0; a move to a lower rank then
                // adds the 1 back.
                if (d >= 1 && FindRookTargetBlackPawn(Child(), to))
                    d = Wrap(d - 1);
                if (toRank < RankOf(from))
                    d = Wrap(d + 1);
            }
        }
    }
}

}  // namespace preliminary_visit
