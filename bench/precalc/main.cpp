// brennack-precalc: generates, verifies and checks the engine's own precalculated data, and
// lists the types that have none. One line per type on standard output.

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "globreg/global_register.h"
#include "globreg/precalc_file_name.h"
#include "platform/gui_log.h"
#include "platform/text_utils.h"
#include "solve/precalc_generator.h"
#include "solve/precalc_verification.h"
#include "threads/console_output.h"

namespace {

// Printed to stderr when ReadOptions rejects the command line. The commands and limits live in
// ReadOptions and main, so a change there needs one here too.
constexpr const char* kUsage =
    "usage: brennack-precalc [--dir D] [--threads N] COMMAND [TYPE...]\n"
    "  generate TYPE...  write the data of each type (Q, R, P, QR, ...), smallest types first\n"
    "  verify TYPE...    one ordinary verification pass over each type, without repairs\n"
    "  check TYPE...     compare the stored mates in 1 to 3 and a sample of no-mates with the search\n"
    "  missing           list the types of three to seven men that have no data\n"
    "  generate-missing  generate every three- and four-men type that has no data yet\n"
    "  --dir D           the start-up directory: data in D/Precalc, failure logs in D\n"
    "  --threads N       worker threads (default: one per physical core)\n"
    "The exit status is 1 when any type failed, 2 for a bad command line.\n";

// An empty directory leaves the start-up directory as it is. Zero threads means that the option
// was not given; ReadOptions refuses a typed 0, so the two cannot be confused.
struct Options {
    std::string command;
    std::vector<std::string> types;
    std::filesystem::path directory;
    unsigned threads = 0;
};

// The first word that is not an option becomes the command and later ones become types, so options
// may stand before or after them. For example, "--threads 4 verify Q R" gives 4 threads, the
// command verify and the types Q and R. False means that main prints the usage and exits with 2.
bool ReadOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--dir" && i + 1 < argc) {
            options.directory = argv[++i];
        } else if (arg == "--threads" && i + 1 < argc) {
            char* end = nullptr;
            const unsigned long n = std::strtoul(argv[++i], &end, 10);
            // The whole text must be a number: "8x" stops at the x and is refused. An empty text
            // parses as 0 and is refused as well, and "-1" wraps to a huge unsigned value that
            // fails the upper limit.
            if (*end != '\0' || n == 0 || n > 256)
                return false;
            options.threads = static_cast<unsigned>(n);
        } else if (options.command.empty()) {
            options.command = arg;
        } else {
            options.types.push_back(arg);
        }
    }
    // These two commands find their types themselves, so a type on the command line is an error.
    if (options.command == "missing" || options.command == "generate-missing")
        return options.types.empty();
    // The other commands need at least one type. An unknown or absent command matches none of the
    // names and gives false.
    return (options.command == "generate" || options.command == "verify" || options.command == "check") &&
        !options.types.empty();
}

}  // namespace

// The missing command prints its list and returns early. The generate-missing command turns itself
// into generate with the types it found and then shares the loop over types with the other
// commands.
int main(int argc, char** argv)
{
    Options options;
    if (!ReadOptions(argc, argv, options)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    // The engine's console text is dropped so that it does not mix with the result lines, which
    // are written directly with printf.
    SetConsoleWriter(&DiscardConsoleText);
    if (!options.directory.empty()) {
        // The error_code overloads report a failure through this variable instead of throwing. The
        // path is made absolute so that it does not depend on the working directory later on.
        std::error_code error;
        std::filesystem::create_directories(options.directory, error);
        SetPrecalcStartupDirectory(std::filesystem::absolute(options.directory, error));
    }
    // Must follow the directory option, because the log path is built from the start-up directory
    // in force at this point.
    SetGuiLogPath((PrecalcStartupDirectory() / kGuiLogFileName).string());
    // The program's quota, as at start-up: the look-ups of the listing load within it.
    GlobalRegisterManager().SetMemoryQuota(DefaultGlobalRegisterQuota());
    // Cleared by a failing type and never set again, so one failure decides the exit status while
    // the remaining types still get their turn.
    bool ok = true;

    if (options.command == "missing") {
        TPrecalcWalkRequest request;
        request.askAfterGroups = false;
        // Only the groups without data are used from the walk's result; the listing ignores
        // whatever else it holds.
        const TPrecalcWalkResult walk = VerifyAllPrecalculatedData(request);
        for (const TMissingPrecalcGroup& group : walk.missing) {
            std::string names;
            // The separator goes before every name but the first, so QR and QB become "QR; QB".
            for (const std::string& name : group.names)
                names += (names.empty() ? "" : "; ") + name;
            std::printf("%d men %s: %s\n", group.men, group.pawns ? "with pawns" : "without pawns", names.c_str());
        }
        // Data that is missing is the answer here, not an error, so the status is 0 even when the
        // list is long.
        return 0;
    }
    if (options.command == "generate-missing") {
        const std::vector<std::string> missing = MissingPrecalcTypes(ThreeAndFourMenTypes());
        const std::string folder = (PrecalcStartupDirectory() / "Precalc").string();
        if (missing.empty()) {
            std::printf("Precalculated data of every 3- and 4-men type found in %s\n", folder.c_str());
            return 0;
        }
        std::printf("Generating the precalculated data of %zu type(s) into %s\n", missing.size(), folder.c_str());
        // Generation can take long and stdout may be buffered, so the announcement is pushed out
        // before the work starts.
        std::fflush(stdout);
        // From here on the run is the same as a generate command with these types typed in.
        options.command = "generate";
        options.types = missing;
    }
    for (size_t n = 0; n < options.types.size(); ++n) {
        const std::string& type = options.types[n];
        if (options.types.size() > 1)
            std::printf("[%zu/%zu] ", n + 1, options.types.size());
        if (options.command == "generate") {
            const TPrecalcGenerateResult r = GeneratePrecalculatedData(type, options.threads);
            if (!r.ok) {
                // A failed type is shown as it was given, quoted; the success lines use the type
                // name from the result instead.
                std::printf("%s: generation failed: %s\n", QuotedInput(type).c_str(), r.error.c_str());
                ok = false;
                continue;
            }
            std::printf("%s: %llu positions, longest mate %u, %.2f s\n", r.typeName.c_str(),
                static_cast<unsigned long long>(r.positions), r.longestMate, r.seconds);
        } else if (options.command == "verify") {
            const TPrecalcVerifySummary r = VerifyPrecalculatedType(type, options.threads);
            // There are two ways to fail: a pass that could not be carried out has an error text
            // and no summary line, while a completed pass with faults prints its summary and
            // clears ok below.
            if (!r.ok) {
                std::printf("%s: verification failed: %s\n", QuotedInput(type).c_str(), r.error.c_str());
                ok = false;
                continue;
            }
            std::printf("%s: %llu positions, 1 pass, longest mate %u, %llu fault(s), %.2f s: %s\n", r.typeName.c_str(),
                static_cast<unsigned long long>(r.positions), r.longestMate, static_cast<unsigned long long>(r.faults),
                r.seconds, r.status.c_str());
            ok = ok && r.faults == 0;
        } else {
            // Only check can arrive here, since ReadOptions admits no other command and the two
            // missing commands were dealt with above.
            const TPrecalcCheckResult r = CheckPrecalculatedData(type, TPrecalcCheckRequest{});
            if (!r.ok) {
                std::printf("%s: check failed: %s\n", QuotedInput(type).c_str(), r.error.c_str());
                ok = false;
                continue;
            }
            // Each mismatch gets its own line ahead of the summary, so a type with 3 mismatches
            // prints 4 lines.
            for (const std::string& line : r.mismatches)
                std::printf("%s: mismatch %s\n", r.typeName.c_str(), line.c_str());
            std::printf("%s: %llu positions compared with the search%s, %zu mismatch(es), %.2f s\n", r.typeName.c_str(),
                static_cast<unsigned long long>(r.checked),
                r.packedCompared ? ", packed file equal to the plain one" : "", r.mismatches.size(), r.seconds);
            ok = ok && r.mismatches.empty();
        }
        // Shows a finished type at once, even when the output goes to a pipe or a file.
        std::fflush(stdout);
    }
    return ok ? 0 : 1;
}
