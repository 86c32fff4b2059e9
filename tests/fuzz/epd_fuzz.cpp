// EPD files: every line read with ParseEpdLine, as the bench solver reads a problem file (blank
// and comment lines skipped). A line it cannot read throws std::runtime_error; a line it reads
// must give a mate length the node stack can hold.

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>

#include "fuzz/fuzz_support.h"
#include "problems/epd.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    for (std::string line; std::getline(in, line);) {
        if (IsEpdSkipLine(line))
            continue;
        try {
            const TEpdProblem problem = ParseEpdLine(line);
            fuzz::Expect(problem.mateMoves >= 1 && problem.mateMoves <= kMaxEpdMateMoves,
                "a dm operand out of range was taken");
        } catch (const std::runtime_error&) {
        }
    }
    return 0;
}
