/*
 * Proves or denies a White mate within 5 or 7 half-moves by plain depth-first search. One template
 * serves the four entry points: it hands short nodes to smaller probes, asks the register, and
 * only then tries White's moves against the replies the list builder keeps. After a move and a
 * reply, depth 7 rests on the depth 5 search, and depth 5 on a probe of three half-moves.
 */
#include "search/probes/compact_mate_searches.h"

#include "board/make_move.h"
#include "board/side_moves.h"
#include "heuristics/replies/black_reply_lists.h"
#include "problems/chess_problem.h"
#include "registers/aggregated_temporary_register.h"
#include "registers/register_probes.h"
#include "search/probes/mate_in_one.h"

namespace {

constexpr uint16_t kLeafHalfMoves = 3;

// Search means the register settles nothing for this depth, which a bool could not tell from a
// denied mate.
enum class RegisterAnswer : uint8_t { Mate, NoMate, Search };

// What the register knows of the node for `Depth` half-moves.
template <uint16_t Depth, bool ForOrdering>
RegisterAnswer AskRegister(const TChessboard& node)
{
    if (!MayUseOwnTable(node))
        return RegisterAnswer::Search;
    if constexpr (ForOrdering) {
        const int8_t r = node.problem->m_regTemporary.Lookup(Depth, node.squares, node.heuristics, node.heuristicsKey);
        if (r == TAggregatedTemporaryChessboardRegister::kMate)
            return RegisterAnswer::Mate;
        // With kMate already returned, whatever ranks above kUnknown is taken as no mate.
        if (r <= TAggregatedTemporaryChessboardRegister::kUnknown)
            return RegisterAnswer::Search;
        return RegisterAnswer::NoMate;
    } else {
        TRegisterItemValue value{};
        if (!FindOwnTableEntry(node, value))
            return RegisterAnswer::Search;
        // A short mate also answers a greater depth: MovesMate 5 settles depth 7, while MovesMate
        // 7 leaves depth 5 open. Denials work the other way round.
        if (value.MovesMate >= 1 && value.MovesMate <= Depth)
            return RegisterAnswer::Mate;
        if (value.MovesNoMate >= Depth)
            return RegisterAnswer::NoMate;
        return RegisterAnswer::Search;
    }
}

// The test of a grandchild after White's move and Black's reply.
template <uint16_t Depth, bool ForOrdering>
bool IsLeafMated(TChessboard& grandchild)
{
    if constexpr (Depth == 5) {
        // From 5 half-moves the grandchild has 3 and is asked as it stands; from 9 it has 7 and is
        // cut, which keeps the search within 2 + 3.
        if (grandchild.halfMovesLeft == kLeafHalfMoves)
            return ProbeTemporaryRegister(grandchild);
        return ProbeTemporaryRegister(CutNodeDepth(grandchild, kLeafHalfMoves));
    } else {
        return FindMateWithin<5, ForOrdering>(grandchild);
    }
}

}  // namespace

template <uint16_t Depth, bool ForOrdering>
bool FindMateWithin(TChessboard& node)
{
    static_assert(Depth == 5 || Depth == 7);
    const uint16_t n = node.halfMovesLeft;
    // Short nodes.
    if constexpr (Depth == 7) {
        // White mates only on an odd half-move, so 6 left allow no more than 5; likewise 4 are
        // asked as 3 below.
        if (n < 7)
            return FindMateWithin<5, ForOrdering>(node);
    } else {
        if (n == 1)
            return IsMateInOne(node);
        if (n < 4)
            return ProbeTemporaryRegister(node);
        if (n == 4)
            return ProbeTemporaryRegister(CutNodeDepth(node, kLeafHalfMoves));
    }
    // The register.
    const RegisterAnswer known = AskRegister<Depth, ForOrdering>(node);
    if (known != RegisterAnswer::Search)
        return known == RegisterAnswer::Mate;
    // White's moves against every reply kept by the list builder.
    bool verdict = false;  // a white move was given up undecided: no store of "no mate"
    TMove moves[kMaxSideMoves];
    const int count = GenerateAllWhiteMoves(node, moves);
    for (int i = 0; i < count; ++i) {
        TChessboard& child = NextNodeSlot(node);
        if (MakeWhiteMove(child, moves[i]) == kMoveRefused)
            continue;
        TMove replies[kMaxSideMoves];
        int t = GenerateAllBlackMoves(child, replies);
        t = ForOrdering ? BuildBlackReplyListBasicVerified(child, t, replies)
                        : BuildBlackReplyListBasic(child, t, replies);
        // The builder returns a count or a verdict code in the same value, so the code must be
        // caught before t bounds the reply loop.
        if (IsReplyListVerdict(t)) {
            verdict = true;
            continue;
        }
        bool made = false, fails = false;
        for (int r = 0; r < t && !fails; ++r) {
            TChessboard& grandchild = NextNodeSlot(child);
            const uint8_t result = MakeBlackMove(grandchild, replies[r], false);
            if (result == kMoveRefused)
                continue;
            made = true;
            // One reply that refutes at once or survives the leaf test sinks the White move and
            // ends the loop.
            fails = result != kMoveMade || !IsLeafMated<Depth, ForOrdering>(grandchild);
        }
        // With no reply made, the move mates only if the black king is in check; otherwise, as in
        // stalemate, it is passed over.
        if (fails || (!made && !IsCheckCode(child.blackKingCheck)))
            continue;
        // The first mating move.
        StoreInOwnTable(node, Depth, true);
        return true;
    }
    // Filed under Depth, since a failed depth 5 search from 9 half-moves says nothing about a mate
    // in 7 or 9.
    if (!verdict)
        StoreInOwnTable(node, Depth, false);
    return false;
}

// The body stands in this source file, so other files can link only to the instances made here.
template bool FindMateWithin<5, false>(TChessboard&);
template bool FindMateWithin<7, false>(TChessboard&);
template bool FindMateWithin<5, true>(TChessboard&);
template bool FindMateWithin<7, true>(TChessboard&);

bool FindMateInTwo(TChessboard& node) { return FindMateWithin<5, false>(node); }
bool FindMateInThree(TChessboard& node) { return FindMateWithin<7, false>(node); }
bool FindMateInTwoForOrdering(TChessboard& node) { return FindMateWithin<5, true>(node); }
bool FindMateInThreeForOrdering(TChessboard& node) { return FindMateWithin<7, true>(node); }
