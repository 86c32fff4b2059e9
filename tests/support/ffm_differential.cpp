/*
 * Runs a forced-mate search on random small positions and holds every mate it claims against a
 * brute-force search by the rules. For each position RunFfmDifferential attaches a fresh problem,
 * empties the recorder and searches, then checks the answer and after it the mates stored on the
 * way. Those stores arrive through a global hook that search threads call, so a recorder must be
 * alive during the search and guards its list with a mutex. Differences that the search's own move
 * refusals account for are printed and counted; the others fail the test.
 */
#include "support/ffm_differential.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "board/heuristics_key.h"
#include "ffm/ffm_move_steps.h"
#include "heuristics/heuristic_flags.h"
#include "problems/chess_problem.h"
#include "support/brute_force_mate.h"
#include "support/notation.h"
#include "support/test_position.h"

namespace {

// Written by the test thread, read by every search thread that registers a mate.
std::atomic<TLoopMateRecorder*> g_pRecorder{nullptr};

// The brute force with White's moves made as `WhiteFrom` makes them and Black's as `BlackFrom`.
template <typename WhiteFrom, typename BlackFrom>
struct MixedMakers {
    static uint8_t White(TChessboard& child, TMove& move) { return WhiteFrom::White(child, move); }
    static uint8_t Black(TChessboard& child, TMove& move) { return BlackFrom::Black(child, move); }
};
using WhiteRefusalMakers = MixedMakers<SearchMakers, ReplayMakers>;
using BlackRefusalMakers = MixedMakers<ReplayMakers, SearchMakers>;

// The position as a piece list ("Ke1 Ra1 ke8"), the form PositionText reads.
std::string PiecesOf(const TChessboard& node)
{
    std::string text;
    for (int sq = 0; sq < 64; ++sq)
        if (node.squares[sq] != 0)
            text.append(text.empty() ? "" : " ")
                .append(1, LetterOfPieceCode[node.squares[sq]])
                .append(SquareName(static_cast<Square>(sq)));
    return text;
}

void SetFindForcedMate(TChessboard& node)
{
    node.heuristics = SH_FINDFORCEDMATE;
    node.heuristicsKey = ComputeHeuristicsKey(node);
}

// The stored mates of at most 7 half-moves, each once, checked on a position rebuilt from its
// squares (White to move, the rights the squares imply).
int CheckStores(std::vector<TRecordedLoopMate> stores, const TFfmDifferentialCase& c, uint16_t task, int index,
    int& explained)
{
    // std::unique drops only neighbouring duplicates, hence the sort. Half-moves are part of the
    // comparison, so the same squares stored with 5 and with 7 remain two entries and both are
    // checked.
    std::sort(stores.begin(), stores.end());
    stores.erase(std::unique(stores.begin(), stores.end()), stores.end());
    int checked = 0;
    for (const TRecordedLoopMate& s : stores) {
        // The brute force prunes nothing and its cost multiplies with each half-move, so longer
        // stores are neither checked nor counted.
        if (s.halfMoves > 7)
            continue;
        ++checked;
        TestPosition p(PositionText(), {.derive = Derive::None, .halfMoves = s.halfMoves, .task = task});
        for (int sq = 0; sq < 64; ++sq)
            if (s.squares[sq] != 0)
                PutPiece(p.Node(), static_cast<Square>(sq), s.squares[sq]);
        DeriveState(p.Node());
        SetFindForcedMate(p.Node());
        const char* why = ExplainFalseMate(p.Node(), s.halfMoves);
        if (why == nullptr)
            continue;
        // The null case must be handled before this, as a string_view cannot be built from a null
        // pointer. It compares the text, where comparing the literals' addresses would prove
        // nothing.
        if (std::string_view(why) == "none") {
            ADD_FAILURE() << c.name << " position " << index << ": a mate stored with " << s.halfMoves
                          << " half-moves is none by the rules: " << PiecesOf(p.Node());
        } else {
            ++explained;
            std::printf("  %s position %d: store of %u half-moves explained by %s: %s\n", c.name, index, s.halfMoves,
                why, PiecesOf(p.Node()).c_str());
        }
    }
    return checked;
}

}  // namespace

TLoopMateRecorder::TLoopMateRecorder()
{
    // The recorder is published before the hook, so a thread that sees the hook also finds the
    // recorder.
    g_pRecorder.store(this, std::memory_order_release);
    g_pfnLoopMateStored.store(&TLoopMateRecorder::Record, std::memory_order_release);
}

TLoopMateRecorder::~TLoopMateRecorder()
{
    // Reverse order of the constructor: no new calls come in once the hook is gone. Searches must
    // have ended by now, since a call that has already fetched the pointer goes on using the
    // recorder.
    g_pfnLoopMateStored.store(nullptr, std::memory_order_release);
    g_pRecorder.store(nullptr, std::memory_order_release);
}

void TLoopMateRecorder::Record(const TChessboard& node, uint16_t halfMoves)
{
    TLoopMateRecorder* recorder = g_pRecorder.load(std::memory_order_acquire);
    if (recorder == nullptr)
        return;
    TRecordedLoopMate store{};
    std::copy(node.squares, node.squares + 64, store.squares.begin());
    store.halfMoves = halfMoves;
    const std::lock_guard lock(recorder->m_mtx);
    recorder->m_stores.push_back(store);
}

std::vector<TRecordedLoopMate> TLoopMateRecorder::Stores() const
{
    const std::lock_guard lock(m_mtx);
    return m_stores;
}

void TLoopMateRecorder::Clear()
{
    const std::lock_guard lock(m_mtx);
    m_stores.clear();
}

const char* ExplainFalseMate(TChessboard& node, int halfMoves)
{
    if (BruteWhiteMates(node, halfMoves))
        return nullptr;
    // The brute force skips a refused black reply as if it were illegal. If that reply was the
    // only defence, a mate appears here that the rules do not give.
    if (WhiteMatesWith<BlackRefusalMakers>(node, halfMoves))
        return "MakeBlackMove";
    if (WhiteMatesWith<WhiteRefusalMakers>(node, halfMoves))
        return "MakeWhiteMove";
    // Tried last, so that both routines are named only when neither one's refusals suffice alone.
    if (WhiteMatesWith<SearchMakers>(node, halfMoves))
        return "MakeWhiteMove and MakeBlackMove";
    return "none";
}

TFfmDifferentialCounts RunFfmDifferential(const TFfmDifferentialCase& c, unsigned seed, int count, uint16_t task)
{
    TFfmDifferentialCounts counts;
    // A budget of b white moves has b - 1 black replies between them: budget 3 gives 5 half-moves.
    // With 7 half-moves left the limit is 5, with 3 left it is 3.
    const int plies = std::min<int>(c.halfMoves, 2 * c.budget - 1);
    TLoopMateRecorder recorder;
    ForRandomMatePositions(seed, count, [&](TChessboard& node, int index) {
        // A fresh problem, so that no store of an earlier position answers.
        const auto problem = std::make_unique<TChessProblem>();
        AttachProblem(node, *problem, task, c.halfMoves);
        SetFindForcedMate(node);
        recorder.Clear();
        int8_t answer;
        {
            // The block ends the type's scope right after the search, before the checks below run.
            const TFfmTypeScope type(*node.analysisData, c.ffmType);
            answer = c.search(node, c.budget);
        }
        ++counts.positions;
        if (answer != 0 && answer != 1) {
            ADD_FAILURE() << c.name << " position " << index << ": answer " << int{answer};
            return;
        }
        if (answer == 1) {
            ++counts.answers;
            const char* why = ExplainFalseMate(node, plies);
            if (why == nullptr) {
                ++counts.bruteMates;
            } else if (std::string_view(why) == "none") {
                ADD_FAILURE() << c.name << " position " << index << ": answer 1 is no mate within " << plies
                              << " half-moves by the rules: " << PiecesOf(node);
            } else {
                ++counts.explained;
                std::printf("  %s position %d: answer 1 explained by %s: %s\n", c.name, index, why,
                    PiecesOf(node).c_str());
            }
        }
        // Done for answer 0 as well: a search that finds no mate for the root may still have
        // stored mates of deeper positions.
        counts.storesChecked += CheckStores(recorder.Stores(), c, task, index, counts.explained);
        node.problem = nullptr;
    });
    std::printf("%s type %u budget %u: %d positions, %d answers 1, %d brute-force mates, %d stores checked, "
                "%d explained\n",
        c.name, c.ffmType, c.budget, counts.positions, counts.answers, counts.bruteMates, counts.storesChecked,
        counts.explained);
    EXPECT_GT(counts.bruteMates, 0) << c.name << " type " << int{c.ffmType} << " found no brute-force mate";
    return counts;
}
