// The problem search without heuristics over a collection of 5,000 problems: a text, a tag and a
// narrowed material range, the tests the window runs on its own thread without progress. The text
// is examined once per search; the counter reports the matches.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "board/chessboard.h"
#include "problems/chess_problem.h"
#include "problems/problem_collection.h"
#include "solve/problem_search.h"

namespace {

constexpr uint32_t kProblems = 5000;

// Problem `number`: the white king on a1, the black king, a white pawn and a white rook placed by
// the number; every third one is a "Mate" in its description, every fifth one is tagged.
std::unique_ptr<TChessProblem> MakeProblem(uint32_t number)
{
    auto problem = std::make_unique<TChessProblem>();
    problem->m_nNumber = number;
    TChessboard& start = *problem->m_pStartBoard;
    PutPiece(start, 0, WHITE_KING);
    PutPiece(start, static_cast<Square>(63 - number % 40), BLACK_KING);
    PutPiece(start, static_cast<Square>(8 + (number / 40) % 40), WHITE_PAWN);
    if (number % 2 == 0)
        PutPiece(start, static_cast<Square>(48 + number % 8), WHITE_ROOK);
    problem->m_wsDescription = "Problem " + std::to_string(number) + (number % 3 == 0 ? " Mate in three" : " study");
    if (number % 5 == 0)
        problem->m_setTags.insert("Miniature");
    return problem;
}

void BM_SearchProblemsWithoutHeuristics(benchmark::State& state)
{
    ProblemCollection collection;
    for (uint32_t i = 1; i <= kProblems; ++i)
        collection.m_mapProblems[i] = MakeProblem(i);
    TProblemSearchCriteria criteria;
    criteria.m_wsText = "mate";
    criteria.m_wsTag = "Miniature";
    criteria.m_ucWhiteMajorFiguresFrom = 1;
    TProblemSearchHooks hooks;
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "brennack_problem_search_bench";
    std::filesystem::create_directories(folder);
    hooks.m_wsLogFolder = folder.string();
    size_t found = 0;
    for (auto _ : state) {
        const TProblemSearchResult result = SearchProblems(collection, criteria, hooks);
        found = result.m_vecMatches.size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["matches"] = static_cast<double>(found);
}
BENCHMARK(BM_SearchProblemsWithoutHeuristics)->Unit(benchmark::kMillisecond);

}  // namespace
