// The .cp collection reader: the input is a whole file, read by ReadProblemFile as the program
// reads one, from a file in the process's folder. The heuristic settings texts of every entry
// read are then applied to its start board, as a solve applies them. The reader's errors are
// std::runtime_error; a settings text it cannot read also throws std::runtime_error. What an
// entry keeps must be safe to use: a task length the node stack holds, moves on the board.

#include <cstddef>
#include <cstdint>
#include <stdexcept>

#include "board/moves.h"
#include "fuzz/fuzz_support.h"
#include "problems/chess_problem.h"
#include "problems/heuristic_names.h"
#include "problems/problem_file.h"

namespace {

bool OnBoard(const TMove& move) { return move.from < 64 && move.to < 64; }

void ExpectUsable(const TChessProblem& problem)
{
    const TChessboard* start = problem.GetStartBoard();
    fuzz::Expect(start != nullptr && problem.m_pCurrentBoard != nullptr, "an entry without its boards");
    fuzz::Expect(start->taskHalfMoves >= kMinTaskHalfMoves && start->taskHalfMoves <= kMaxTaskHalfMoves,
        "a task length the node stack cannot hold");
    for (const TMoveVector* list : {&problem.m_vecAnswer, &problem.m_vecExpectedSortWhiteMoves})
        for (const TMove& move : list->moves)
            fuzz::Expect(OnBoard(move), "an answer move off the board");
    for (const auto& [name, variant] : problem.m_mapLanguageTexts)
        for (const TVariantMove& move : variant.moves)
            fuzz::Expect(OnBoard(move.move), "a variant move off the board");
    for (const auto& [number, indications] : problem.m_sortIndications)
        for (const TSortIndication& indication : indications)
            fuzz::Expect(indication.to < 64 && (indication.from < 64 || indication.from == kNoSquare),
                "a sort indication off the board");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The reader reports each entry on standard output.
    fuzz::SilenceStandardOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Each entry looks for its solved-position files under ./SolvedProblemsDB.
    fuzz::WorkInProcessFolder folder;
    const std::string path = fuzz::WriteInput("input.cp", data, size);
    TProblemMap problems;
    try {
        ReadProblemFile(path, problems, false);
    } catch (const std::runtime_error&) {
        // The entries read before the faulty one stay in the map.
    }
    for (auto& [number, problem] : problems) {
        fuzz::Expect(problem != nullptr, "the reader stored an empty entry");
        ExpectUsable(*problem);
        TChessboard* start = problem->GetStartBoard();
        if (!start || !start->analysisData)
            continue;
        try {
            ApplyHeuristicSettings(*problem, *start);
        } catch (const std::runtime_error&) {
        }
    }
    // Every tag read since start is kept program-wide; one input's tags must not outlive it.
    AllTagsSet.clear();
    return 0;
}
