/*
 * Measures how little freedom Black has left, from counting replies to judging a whole line. The
 * two counting functions generate Black's moves, evasions when in check, and need no exact total,
 * since a few moves settle the answer. The forced-mate question is handed on to the check search.
 * The king verdict weighs flight counts first and a short mate search second, under a nesting
 * count kept in the thread's data.
 */
#include "search/probes/black_reply_predicates.h"

#include <algorithm>

#include "board/attacks.h"
#include "board/checks.h"
#include "board/evasions.h"
#include "board/king_flights.h"
#include "board/legal_filters.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/verdicts/check_probes.h"
#include "heuristics/verdicts/check_sequence_probes.h"
#include "registers/register_probes.h"
#include "search/probes/mate_in_one.h"
#include "threads/thread_analysis_data.h"

uint8_t FindSingleBlackEscapeAvoiding(TChessboard& node, TMove& out, Square avoid)
{
    // A king with flights to spare has more than one answer.
    uint8_t flights;
    {
        // With the king lifted, squares behind it on a checking line count as attacked, so
        // stepping straight back from a rook is no flight. The inner scope ends before the replies
        // are generated, which need the king on its square.
        const ScopedEmptySquare lifted(node, node.BlackKingSquare());
        flights = CountBlackKingFlights(node);
    }
    // One flight may be the avoided square, so with `avoid` set two flights still go on to the
    // count; without it two settle the answer.
    if (flights > (avoid == kNoSquare ? 1 : 2))
        return kSeveralEscapes;

    // The replies.
    const bool inCheck = IsCheckCode(node.blackKingCheck);
    TMove replies[kMaxMoves];
    uint8_t count = 0;
    if (inCheck) {
        count = GenerateBlackCheckEvasions(node, replies);
    } else {
        // More than 32 entries are free before each piece, enough for a queen's 27 moves at most.
        for (int s = 0; s < 64 && count < kMaxMoves - 32; ++s)
            if (IsBlackPiece(node.squares[s]))
                count += GenerateBlackPieceMoves(node, static_cast<Square>(s), replies + count);
    }

    // Count the answers.
    const Square king = node.BlackKingSquare();
    int answers = 0;
    for (int i = 0; i < count; ++i) {
        TMove reply = replies[i];
        if (reply.to == avoid)
            continue;
        TChessboard& child = NextNodeSlot(node);
        const uint8_t made = MakeBlackMove(child, reply);
        if (made == kMoveRefused)
            continue;
        if (made == kMoveRefuted)
            return kSeveralEscapes;
        // The mate test comes last, so it runs only in check and for replies such as a block,
        // which count only if they prevent mate in one.
        if (!inCheck || reply.to == node.blackKingCheck || reply.from == king || !IsMateInOne(child)) {
            if (++answers > 1)
                return kSeveralEscapes;
            // Written at the first answer, so `out` has already changed if a second answer
            // follows; read it only with kSingleEscape.
            out = replies[i];
        }
    }
    // One, none or several escapes.
    if (answers == 1)
        return kSingleEscape;
    return inCheck ? kNoEscape : kSeveralEscapes;
}

uint8_t IsBlackNearlyOutOfMoves(TChessboard& node)
{
    // Up to three legal moves are counted.
    const bool inCheck = IsCheckCode(node.blackKingCheck);
    TMove moves[kMaxMoves];
    TMove first[2];
    int n = 0;
    if (inCheck) {
        const uint8_t generated = GenerateBlackCheckEvasions(node, moves);
        n = FilterLegalBlackMoves(node, moves, generated);
        for (int i = 0; i < n && i < 2; ++i)
            first[i] = moves[i];
    } else {
        for (int s = 0; s < 64; ++s) {
            if (!IsBlackPiece(node.squares[s]))
                continue;
            const uint8_t generated = GenerateBlackPieceMoves(node, static_cast<Square>(s), moves);
            const uint8_t legal = FilterLegalBlackMoves(node, moves, generated);
            // The first two moves are kept across pieces: one from a rook and two from a pawn
            // store the rook's move and the pawn's first, and n becomes 3.
            for (int i = 0; i < legal && n + i < 2; ++i)
                first[n + i] = moves[i];
            n += legal;
            if (n >= 3)
                return 0;
        }
    }
    // Count Black's moves.
    if (n == 0)
        return inCheck ? 1 : 0;
    if (n == 1)
        return 1;
    if (n == 2) {
        auto isPawn = [&](const TMove& m) { return (node.squares[m.from] & KIND_MASK) == KIND_PAWN; };
        if (node.BlackKingEdgeDistance() == 0 && isPawn(first[0]) && isPawn(first[1]) &&
            !BlackKingHasFlight(node, node.blackKingFile, node.blackKingRank))
            return 2;
    }
    return 0;
}

bool CanForceMateBySingleAnswerChecks(TChessboard& node, int limit)
{
    // Clamping comes before the cast, which would otherwise wrap a limit of -1 to 65535 instead of
    // giving 0.
    return IsForcedMateByChecksRec(node, static_cast<uint16_t>(std::clamp(limit, 0, 0xFFFF)));
}

namespace {

// Raises the thread's verdict nesting count for a scope.
class VerdictNesting {
public:
    explicit VerdictNesting(TThreadAnalysisData& data) : m_rData(data) { ++m_rData.m_ucVerdictNesting; }
    ~VerdictNesting() { --m_rData.m_ucVerdictNesting; }
    VerdictNesting(const VerdictNesting&) = delete;
    VerdictNesting& operator=(const VerdictNesting&) = delete;

private:
    TThreadAnalysisData& m_rData;
};

// The assertion's one body; the logged form records the heuristic as the responsible one.
template <bool Logged>
bool AssertBlackKingSurrounded(TChessboard& node)
{
    // Mark the verdict nesting.
    const VerdictNesting nesting(*node.analysisData);
    // Only a black king with room on both sides of the reply.
    if (!(node.heuristics & SH_ASSERTBLACKKINGSURROUNDED) || !node.parent)
        return false;
    if (LiftedBlackKingFlights(node) < 5 || LiftedBlackKingFlights(*node.parent) < 5)
        return false;
    // A short mate keeps the line.
    bool mate;
    // One half-move left needs only the mate-in-one test, 3 probe the node itself, and 9 are cut
    // to 3 first.
    if (node.halfMovesLeft <= 1)
        mate = IsMateInOne(node);
    else if (node.halfMovesLeft <= 3)
        mate = ProbeTemporaryRegisterAndStore(node);
    else
        mate = ProbeTemporaryRegisterAndStore(CutNodeDepth(node, 3));
    if (mate)
        return false;
    // The heuristic takes the responsibility.
    if constexpr (Logged)
        node.analysisData->m_uiResponsibleHeuristic = SH_ASSERTBLACKKINGSURROUNDED;
    return true;
}

}  // namespace

// Both forms need analysisData set, since it is dereferenced before the first test; this one
// leaves m_uiResponsibleHeuristic unwritten on a cut.
bool CheckAssertBlackKingSurrounded(TChessboard& node) { return AssertBlackKingSurrounded<false>(node); }

bool CheckAssertBlackKingSurroundedLogged(TChessboard& node) { return AssertBlackKingSurrounded<true>(node); }
