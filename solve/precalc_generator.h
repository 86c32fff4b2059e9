#pragma once
// The engine's own precalculated data: a type's data file is generated backward from the mates
// (precalc_retrograde.h); every stored value is White's shortest forced mate, as an ordinary
// verification pass (precalc_verification.h) recomputes it. Types are built
// from the smallest upward: a capture or a promotion leads into another type, which must have
// data first or be settled by the material. The check compares stored values with the exact
// search of the key finder.

#include <cstdint>
#include <string>
#include <vector>

// Plain types of up to five men (three letters besides the kings) can be generated.
constexpr size_t kMostGeneratedLetters = 3;

struct TPrecalcGenerateResult {
    bool ok = false;
    std::string error;     // why the run ended without data
    std::string typeName;  // as the register names it
    uint64_t positions = 0;
    uint16_t longestMate = 0;  // in moves
    double seconds = 0;
};

// Every three- and four-men type that has data, each after the types its captures and
// promotions lead into (B, N and the lone minor pieces against a man never mate by force).
const std::vector<std::string>& ThreeAndFourMenTypes();

// The types of the list that have neither a whole plain data file (one byte for each position;
// a shorter one is a cut copy) nor a packed data file in the start-up directory's Precalc
// folder, in the list's order.
std::vector<std::string> MissingPrecalcTypes(const std::vector<std::string>& types);

// Generates the plain data file of the type (a name like "Q" or "RPr") where the start-up
// directory's Precalc folder keeps it, then its ".packed.lzw" version. Stale packed and cache
// files of the type are removed first. `threads`: 0 for one per physical core.
TPrecalcGenerateResult GeneratePrecalculatedData(const std::string& typeName, unsigned threads = 0);

// An ordinary verification pass over a type's data, without repairs, with the failure log in
// the start-up directory.
struct TPrecalcVerifySummary {
    bool ok = false;  // the pass ran
    std::string error;
    std::string typeName;
    uint64_t positions = 0;
    uint16_t longestMate = 0;
    uint64_t faults = 0;
    std::string status;
    double seconds = 0;
};
TPrecalcVerifySummary VerifyPrecalculatedType(const std::string& typeName, unsigned threads = 0);

// The comparison with the exact search, after the ".packed.lzw" file (when present) was
// compared with the plain one at every index: each index is put on a board (no castling, no en
// passant) and the key finder, with the global register off, must find a key within v moves and
// none within v - 1 (v >= 2) for a stored mate in v, and none within three moves for "no mate".
struct TPrecalcCheckRequest {
    // 0: every index stored as a mate in 1 to 3 moves and `noMateSample` legal indexes stored as
    // no mate. Otherwise only `sample` legal indexes stored as 0 to 3, drawn at random.
    uint64_t sample = 0;
    uint64_t noMateSample = 200;
    uint64_t seed = 20261217;
};

struct TPrecalcCheckResult {
    bool ok = false;  // the data could be read
    std::string error;
    std::string typeName;
    uint64_t checked = 0;
    std::vector<std::string> mismatches;  // index, FEN and both answers, one line each
    bool packedCompared = false;          // the ".packed.lzw" file was compared at every index
    double seconds = 0;
};
TPrecalcCheckResult CheckPrecalculatedData(const std::string& typeName, const TPrecalcCheckRequest& request);
