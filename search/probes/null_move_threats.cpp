#include "search/probes/null_move_threats.h"

#include <algorithm>
#include <cstdlib>

#include "board/attacks.h"
#include "board/king_route_tests.h"
#include "board/legal_filters.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "board/moves.h"
#include "board/reach.h"
#include "board/setup.h"
#include "board/side_moves.h"
#include "heuristics/position/pawn_mobility_counts.h"
#include "registers/register_probes.h"
#include "search/probes/compact_mate_searches.h"
#include "search/probes/forced_mate_in_one.h"
#include "search/probes/mate_in_one.h"
#include "search/probes/quicker_mate.h"
#include "search/probes/safe_checks.h"
#include "search/probes/useful_moves.h"
#include "threads/thread_analysis_data.h"

namespace {

// The half-moves the probes of ThreatensMateInTwo and ThreatensMateInTwoPlus search.
constexpr uint16_t kProbeHalfMoves = 3;
constexpr uint16_t kDeepProbeHalfMoves = 5;

// The probe on the passed position, or on a copy of it cut to `cap` half-moves. The cut copy
// stands in for the passed position, so it takes the passed position's parent.
template <bool (*Probe)(TChessboard&)>
bool ProbeCutPassedPosition(TChessboard& node, TChessboard& passed, uint16_t cap)
{
    if (passed.halfMovesLeft <= 1)
        return false;
    if (passed.halfMovesLeft <= cap)
        return Probe(passed);
    TChessboard& cut = NextNodeSlot(passed);
    cut.halfMovesLeft = cap;
    cut.parent = &node;
    return Probe(cut);
}

bool IsWhiteOfficerOn(const TChessboard& node, int file, int rank)
{
    return IsOnBoard(file, rank) && IsWhiteOfficer(node.squares[MakeSquare(file, rank)]);
}

}  // namespace

template <ThreatTest Test>
bool ThreatensMateAfterPass(TChessboard& node)
{
    // The pass and a mate after it need two half-moves; in check Black cannot pass.
    if (node.IsWhiteToMove() || node.halfMovesLeft < 2 || IsCheckCode(node.blackKingCheck))
        return false;
    TChessboard& passed = NextNodeSlot(node);
    if (!MakeBlackNullMove(passed))
        return false;
    if (IsMateInOne(passed))
        return true;
    if constexpr (Test == ThreatTest::MateInOne) {
        return false;
    } else if constexpr (Test == ThreatTest::ProbeInThree) {
        return ProbeCutPassedPosition<ProbeTemporaryRegister>(node, passed, kProbeHalfMoves);
    } else if constexpr (Test == ThreatTest::ProbeDeepInFive) {
        return ProbeCutPassedPosition<ProbeTemporaryRegisterDeep>(node, passed, kDeepProbeHalfMoves);
    } else if constexpr (Test == ThreatTest::MateInTwo) {
        return FindMateInTwo(passed);
    } else if constexpr (Test == ThreatTest::ForcedByCheck) {
        return IsMateInOneOrForcedByCheck(passed);
    } else if constexpr (Test == ThreatTest::MateInThree) {
        return FindMateInThree(passed);
    } else {
        return LookForMateAtDepth9(passed);
    }
}

template bool ThreatensMateAfterPass<ThreatTest::MateInOne>(TChessboard&);
template bool ThreatensMateAfterPass<ThreatTest::ProbeInThree>(TChessboard&);
template bool ThreatensMateAfterPass<ThreatTest::MateInTwo>(TChessboard&);
template bool ThreatensMateAfterPass<ThreatTest::DeepestDepth9>(TChessboard&);
template bool ThreatensMateAfterPass<ThreatTest::ForcedByCheck>(TChessboard&);
template bool ThreatensMateAfterPass<ThreatTest::ProbeDeepInFive>(TChessboard&);
template bool ThreatensMateAfterPass<ThreatTest::MateInThree>(TChessboard&);

template <bool (*Threat)(TChessboard&)>
bool EveryBlackMoveMetByThreat(TChessboard& node)
{
    // A black move, White's answer and the threat's pass need three half-moves.
    if (node.IsWhiteToMove() || node.halfMovesLeft < 3)
        return false;
    // Generate Black's moves.
    TMove blackMoves[kMaxSideMoves];
    TMove whiteMoves[kMaxSideMoves];
    const int count = GenerateAllBlackMoves(node, blackMoves);
    // Each black move needs a white answer that threatens.
    for (int i = 0; i < count; ++i) {
        TChessboard& child = NextNodeSlot(node);
        const uint8_t made = MakeBlackMove(child, blackMoves[i]);
        if (made == kMoveRefused)
            continue;
        if (made == kMoveRefuted)
            return false;
        const int answers = GenerateAllWhiteMoves(child, whiteMoves);
        bool met = false;
        for (int j = 0; j < answers && !met; ++j) {
            TChessboard& grandchild = NextNodeSlot(child);
            met = MakeWhiteMove(grandchild, whiteMoves[j]) != kMoveRefused && Threat(grandchild);
        }
        if (!met)
            return false;
    }
    // Every black move is met.
    return true;
}

template bool EveryBlackMoveMetByThreat<ThreatensMateInOne>(TChessboard&);
template bool EveryBlackMoveMetByThreat<ThreatensMateInOnePlus>(TChessboard&);
template bool EveryBlackMoveMetByThreat<ThreatensMateInTwo>(TChessboard&);
template bool EveryBlackMoveMetByThreat<ThreatensMateInThreeProbed>(TChessboard&);
template bool EveryBlackMoveMetByThreat<HasWhiteMateThreatInTwo>(TChessboard&);
template bool EveryBlackMoveMetByThreat<ThreatensMateInThree>(TChessboard&);
template bool EveryBlackMoveMetByThreat<HasWhiteMateThreatDeepening>(TChessboard&);

bool BlackHasLegalMoveIgnoringPawnPushes(TChessboard& node, bool pawnPushesAllowed)
{
    // White passes, in check or not.
    if (node.IsWhiteToMove()) {
        if (node.halfMovesLeft < 1)
            return false;
        return BlackHasLegalMoveIgnoringPawnPushes(MakePassChild(node), pawnPushesAllowed);
    }
    // After a pass out of check the checker counts untried and a legal move is enough.
    const bool passedInCheck =
        node.parent && node.lastMove.from == node.lastMove.to && IsCheckCode(node.parent->whiteKingCheck);
    TMove moves[kMaxMoves];
    for (int s = 0; s < 64; ++s) {
        const PieceCode code = node.squares[s];
        if (!IsBlackPiece(code))
            continue;
        const Square square = static_cast<Square>(s);
        const bool capturesOnly = !pawnPushesAllowed && code == BLACK_PAWN;
        if (!passedInCheck) {
            if (BlackPieceHasSoundMove(node, square, capturesOnly))
                return true;
            continue;
        }
        if (s == node.parent->whiteKingCheck)
            return true;
        uint8_t count = GenerateBlackPieceMoves(node, square, moves);
        if (capturesOnly) {
            uint8_t kept = 0;
            for (uint8_t i = 0; i < count; ++i)
                if (node.squares[moves[i].to] != 0 || FileOf(moves[i].to) != FileOf(moves[i].from))
                    moves[kept++] = moves[i];
            count = kept;
        }
        if (FilterLegalBlackMoves(node, moves, count) > 0)
            return true;
    }
    // No legal move is left.
    return false;
}

bool DoesBlackPawnThreatenWhiteOfficer(TChessboard& node)
{
    // The last move put a black pawn on the square.
    const Square t = node.lastMove.to;
    if (t >= 64 || node.squares[t] != BLACK_PAWN)
        return false;
    const int f = FileOf(t), r = RankOf(t);
    if (r < 1)
        return false;
    // An officer it attacks now.
    if (IsWhiteOfficerOn(node, f - 1, r - 1) || IsWhiteOfficerOn(node, f + 1, r - 1))
        return true;
    // The square below must be free.
    if (r <= 1 || node.squares[MakeSquare(f, r - 1)] != 0)
        return false;
    // Can White stop the step with the king?
    const Square step = MakeSquare(f, r - 1);
    const int distance = KingDistance(step, node.WhiteKingSquare());
    if (!IsSquareAttackedByBlack(node, f, r - 1) && distance <= 2) {
        if (distance <= 1)
            return false;
        TSquareList between;
        ListCommonNeighbours(step, node.WhiteKingSquare(), between);
        uint8_t found = 0;
        for (int i = 0; i < between.count; ++i) {
            const Square s = between.squares[i];
            if (FindBlackPieceOrKingReachingMarkPinned(node, FileOf(s), RankOf(s), &found))
                continue;
            // The king gets there in time, unless Black can spend the move with another pawn.
            if (CountMobileBlackPawns(node, t) != 0)
                return false;
            break;
        }
    }
    // An officer it attacks after the step.
    return IsWhiteOfficerOn(node, f - 1, r - 2) || IsWhiteOfficerOn(node, f + 1, r - 2);
}

bool IsBlackPawnPathClosed(const TChessboard& node, int8_t file, uint8_t rank)
{
    for (int n = rank - 1; n >= 0; --n) {
        // A capture off the file leads onto a way that must be closed as well.
        for (const int f : {file - 1, file + 1}) {
            if (f < 0 || f > 7)
                continue;
            const PieceCode c = node.squares[MakeSquare(f, n)];
            if (IsWhitePiece(c) && c != WHITE_KING &&
                !IsBlackPawnPathClosed(node, static_cast<int8_t>(f), static_cast<uint8_t>(n)))
                return false;
        }
        const PieceCode on = node.squares[MakeSquare(file, n)];
        if ((IsBlackPiece(on) && on != BLACK_KING) || on == WHITE_KING)
            return true;
    }
    return false;
}

bool CanOtherBlackPieceBarFile(const TChessboard& node, int8_t file, uint8_t rank, int8_t square)
{
    const TSquareList& listed = node.analysisData->m_SeaSnakeSquareList;
    uint8_t entries[kMaxReachEntries + 1];
    for (int i = rank + 1; i <= 7; ++i) {
        // A black piece higher up the file stands in the way already.
        if (i >= rank + 2 && IsBlackPiece(node.squares[MakeSquare(file, i)]))
            return true;
        // Where White attacks the square only a legal capture counts.
        const uint8_t count = IsSquareAttackedByWhite(node, file, i)
            ? CollectBlackPiecesReaching(node, file, i, entries)
            : CollectBlackPiecesAndKingReaching(node, file, i, entries);
        // Another black piece reaches the square.
        for (int e = 0; e < count; ++e) {
            const uint8_t s = entries[e] & ReachSquareMask;
            if (s != square && !listed.Contains(s))
                return true;
        }
    }
    // Nobody bars the file.
    return false;
}
