// Problems copied from the pages of outside databases: ParseProblemSourceText on the input, then
// the record applied to a problem's start board, as the paste does. Neither throws; the record's
// values lie in their ranges.

#include <cstddef>
#include <cstdint>
#include <string>

#include "board/chessboard.h"
#include "fuzz/fuzz_support.h"
#include "problems/chess_problem.h"
#include "problems/problem_source_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const TProblemSourceRecord record = ParseProblemSourceText(text);
    fuzz::Expect(record.year == 0 || (record.year >= 1000 && record.year <= 2999), "a year out of range");
    fuzz::Expect(record.place >= 0 && record.place <= 3, "an award place out of range");
    fuzz::Expect(record.moves >= 0 && record.moves <= kMaxSourceMoves, "a mate length out of range");
    fuzz::Expect(record.fen.empty() || LooksLikeFenPlacement(record.fen), "a FEN that does not look like one");
    if (!record.found)
        return 0;
    static TChessProblem problem;
    ApplyProblemSourceRecord(*problem.m_pStartBoard, record);
    problem.m_setTags.clear();
    return 0;
}
