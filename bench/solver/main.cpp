// brennack-bench: finds every key of direct-mate problems read from EPD lines or .cp
// collections and prints one JSON object per problem on its own line.

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include <nlohmann/json.hpp>

#include "board/fen.h"
#include "globreg/global_register.h"
#include "platform/clock.h"
#include "problems/chess_problem.h"
#include "problems/epd.h"
#include "problems/heuristic_names.h"
#include "problems/problem_file.h"
#include "problems/problem_file_lexer.h"
#include "problems/program_options.h"
#include "solve/key_search.h"
#include "threads/console_output.h"
#include "threads/processor_count.h"
#include "threads/processor_rule.h"

namespace {

constexpr const char* kUsage =
    "usage: brennack-bench [--first] [--timeout-ms N] [--threads N] [--scheduler-levels N] [--no-verdict]\n"
    "                      [--plain-replies] [--heuristics NAMES] [--safe] [--exact] [--precalc DIR] FILE...\n"
    "Finds every key of the direct mates in each FILE and prints one JSON object per problem.\n"
    "A FILE ending in .cp is read as a problem collection, entry by entry: its direct mates are\n"
    "  solved (the entry number as id), every other entry is skipped with a line on stderr;\n"
    "any other FILE holds EPD lines: <placement> w <castling> <ep> dm <n>; id \"<name>\";\n"
    "  and optionally sh \"NAMES\"; with the problem's own root heuristic set\n"
    "  --first          stop each problem at its first key\n"
    "  --timeout-ms N   give each problem at most N milliseconds (0: no limit)\n"
    "  --threads N      solve with N root threads, 1 to 64 (the problems' THREADS; by default the\n"
    "                   window's count for this machine, with its multithreading levels)\n"
    "  --scheduler-levels N  the option SchedulerLevels, -1 (none) to 8 (default 5)\n"
    "  --no-verdict     the reply lists ask no move verdict (a comparison run of the same build)\n"
    "  --plain-replies  the reply lists keep the legal replies in generated order (a comparison run)\n"
    "  --heuristics NAMES  the root's heuristic set in place of the one the set-up chooses: names\n"
    "                   such as SH_KEYLINE, separated by commas or blanks; the parameters keep the\n"
    "                   set-up's values\n"
    "  --precalc DIR    read precalculated data from DIR too, as from the Precalc folder of the\n"
    "                   current folder (which is always read)\n"
    "  --safe           safe mode: quick mode off, as the option QuickMode = 0 gives\n"
    "  --exact          safe mode, no heuristics at the root and only the pass without them: the\n"
    "                   search that misses no key\n"
    "Each line tells the passes run (stage 0 quick, 1 with heuristics, 2 without; their time) and\n"
    "whether quick mode was on (\"quick\").\n"
    "The exit status is 1 when any problem or file gave an error, 2 for a bad command line.\n";

constexpr int kMaxThreads = 64;

struct Options {
    TKeySearchLimits limits;
    std::vector<std::string> files;
    bool help = false;
    bool threadsGiven = false;
    bool heuristicsGiven = false;
};

// The thread count and levels the window starts with on this machine, as its start-up settles them.
void UseWindowThreads(TKeySearchLimits& limits)
{
    InitProcessorValues();
    ApplyProcessorRule(ProcessorCount);
    limits.threads = static_cast<uint8_t>(std::clamp<size_t>(ThreadsPerLevel, 1, kMaxThreads));
    limits.levels = limits.threads > 1 ? std::max<uint8_t>(MultithreadingLevels, 1) : 1;
}

// The names of the set's bits, lowest bit first.
nlohmann::json HeuristicNames(uint32_t set)
{
    nlohmann::json names = nlohmann::json::array();
    for (int bit = 0; bit < 32; ++bit)
        if (set & (1u << bit))
            names.push_back(HeuristicName(1u << bit));
    return names;
}

// The passes of the solve: stage (0 quick, 1 with heuristics, 2 without), the root's set, their
// milliseconds (summed over the root threads), the first moves taken up and the positions counted.
nlohmann::json PassesOf(const TKeySearchResult& result)
{
    nlohmann::json passes = nlohmann::json::array();
    for (const TPassLogEntry& pass : result.passes)
        passes.push_back({{"stage", pass.stage}, {"heuristics", HeuristicNames(pass.heuristics)}, {"ms", pass.ms},
            {"moves", pass.moves}, {"nodes", pass.nodes}});
    return passes;
}

// The bits of the heuristic names in `text` (separated by commas or blanks); false, with the
// unknown name in `bad`, when one is not a heuristic's name.
bool ParseHeuristicNames(const std::string& text, uint32_t& set, std::string& bad)
{
    set = 0;
    std::string name;
    for (size_t i = 0; i <= text.size(); ++i) {
        const char c = i < text.size() ? text[i] : ' ';
        if (c != ',' && !std::isspace(static_cast<unsigned char>(c))) {
            name += c;
            continue;
        }
        if (name.empty())
            continue;
        const int32_t bit = HeuristicFlagByName(name);
        if (bit == -1) {
            bad = name;
            return false;
        }
        set |= static_cast<uint32_t>(bit);
        name.clear();
    }
    return true;
}

bool EndsWithCp(const std::string& path)
{
    if (path.size() < 3)
        return false;
    std::string tail = path.substr(path.size() - 3);
    std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char c) { return std::tolower(c); });
    return tail == ".cp";
}

void Print(const nlohmann::json& object)
{
    std::cout << object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n' << std::flush;
}

// Solves one task and prints its line; false when the position could not be searched.
bool SolveAndPrint(nlohmann::json object, const TKeySearchPosition& position, const TKeySearchLimits& limits)
{
    object["n"] = position.mateMoves;
    try {
        const uint64_t start = platform::TickCount();
        const uint64_t answersBefore = GlobalRegisterAnswers();
        const TKeySearchResult result = FindKeys(position, limits);
        nlohmann::json keys = nlohmann::json::array();
        for (const TMove& key : result.keys)
            keys.push_back(LongAlgebraicText(key));
        object["keys"] = keys;
        object["ms"] = platform::TickCount() - start;
        object["nodes"] = result.nodes;
        object["register"] = result.registerElements;
        object["precalc"] = GlobalRegisterAnswers() - answersBefore;
        object["quick"] = result.quickMode;
        object["passes"] = PassesOf(result);
        if (result.timedOut)
            object["timeout"] = true;
        Print(object);
        return true;
    } catch (const std::exception& e) {
        object["error"] = e.what();
        Print(object);
        return false;
    }
}

bool IsFolder(const std::string& path)
{
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

bool RunEpdFile(const std::string& path, const TKeySearchLimits& limits)
{
    std::ifstream in(path);
    // A folder opens as a stream that reads nothing.
    if (!in || IsFolder(path)) {
        Print({{"file", path}, {"error", "cannot open file"}});
        return false;
    }
    bool ok = true;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        // A byte-order mark may open the file.
        if (number == 1 && line.compare(0, 3, "\xEF\xBB\xBF") == 0)
            line.erase(0, 3);
        if (IsEpdSkipLine(line))
            continue;
        TEpdProblem epd;
        try {
            epd = ParseEpdLine(line);
        } catch (const std::exception& e) {
            Print({{"file", path}, {"line", number}, {"error", e.what()}});
            ok = false;
            continue;
        }
        TKeySearchPosition position;
        std::copy(std::begin(epd.squares), std::end(epd.squares), position.squares);
        std::copy(std::begin(epd.castling), std::end(epd.castling), position.castling);
        position.enPassant = epd.enPassant;
        position.mateMoves = epd.mateMoves;
        nlohmann::json object = {{"id", epd.id}, {"fen", epd.position}};
        TKeySearchLimits own = limits;
        if (const std::string* names = epd.Opcode("sh")) {
            std::string bad;
            if (!ParseHeuristicNames(*names, own.heuristics, bad)) {
                Print({{"file", path}, {"line", number}, {"error", "unknown heuristic: " + bad}});
                ok = false;
                continue;
            }
        }
        if (!SolveAndPrint(object, position, own)) {
            ok = false;
        }
    }
    if (in.bad()) {
        Print({{"file", path}, {"error", "cannot read file"}});
        ok = false;
    }
    return ok;
}

// The four position fields of a collection entry: White to move, the castling rights its
// kings and rooks at home allow, no en passant.
std::string PositionFields(const TChessboard& board, const TKeySearchPosition& position)
{
    std::string castling;
    for (int right = 0; right < kCastlingRights; ++right)
        if (position.castling[right])
            castling += "KQkq"[right];
    return ToFENString(board, true) + " w " + (castling.empty() ? "-" : castling) + " -";
}

// Why a collection entry is not solved here; null for a direct mate. An entry with a Moves
// section is a game whatever its header says, its moves played or not: its task counters are the
// game's 255 half-moves, which a direct mate in 128 has too.
const char* SkipReason(const TChessProblem& problem, bool gameMoves)
{
    if (!problem.GetStartBoard())
        return "it has no position";
    switch (problem.GetType()) {
    case PT_DIRECTMATE: break;
    case PT_SELFMATE: return "it is a selfmate";
    default: return "it has no stipulation";
    }
    if (gameMoves)
        return "it holds game moves";
    return nullptr;
}

// Reads a .cp file entry by entry with the collection reader's own entry parser and solves each
// direct mate as soon as it is read, so that one entry is held at a time; the other entries are
// skipped with a line on standard error. The entries before a faulty one are solved; the reader's
// message ends the file.
bool RunCollection(const std::string& path, const TKeySearchLimits& limits)
{
    std::ifstream in(path, std::ios::binary);
    if (!in || IsFolder(path)) {
        Print({{"file", path}, {"error", "Error opening file: " + path}});
        return false;
    }
    std::string text;
    try {
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } catch (const std::exception&) {
        Print({{"file", path}, {"error", "Error reading file: " + path}});
        return false;
    }
    text.resize(std::min(text.size(), text.find('\0')));
    for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at))
        text.erase(at, 1);
    bool ok = true;
    try {
        const char* cursor = text.c_str();
        while (*cursor == ' ' || *cursor == '\t')
            ++cursor;
        const bool utf8 = std::strncmp(cursor, "UTF-8", 5) == 0;
        cursor = utf8 ? cursor + 5 : text.c_str();
        TDefaultsMap defaults;
        while (ParseDefaultClause(cursor, defaults)) {
        }
        for (const char* ahead = cursor; !ReadLexem(ahead, false, false).empty(); ahead = cursor) {
            TChessProblem problem;
            bool gameMoves = false;
            cursor = ParseProblemFileEntry(problem, cursor, utf8, defaults, gameMoves);
            const std::string number = std::to_string(problem.m_nNumber);
            if (const char* reason = SkipReason(problem, gameMoves)) {
                std::cerr << path << ": entry " << number << " skipped: " << reason << ", not a direct mate\n";
                continue;
            }
            const TChessboard& start = *problem.GetStartBoard();
            const TKeySearchPosition position = KeySearchPositionFromSquares(start.squares, problem.GetMoveCount());
            ok = SolveAndPrint({{"id", number}, {"fen", PositionFields(start, position)}}, position, limits) && ok;
        }
    } catch (const std::exception& e) {
        Print({{"file", path}, {"error", std::string(e.what()) + "\nwhen loading file " + path}});
        ok = false;
    }
    return ok;
}

// False after printing the usage: bad options or no file.
bool ReadOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--first") {
            options.limits.firstKeyOnly = true;
        } else if (arg == "--timeout-ms") {
            if (i + 1 >= argc) {
                std::cerr << "--timeout-ms needs a number\n";
                return false;
            }
            const std::string value = argv[++i];
            if (value.empty() || value.size() > 12 ||
                !std::all_of(value.begin(), value.end(), [](unsigned char c) { return std::isdigit(c); })) {
                std::cerr << "--timeout-ms needs a number of milliseconds, not: " << value << '\n';
                return false;
            }
            options.limits.timeoutMs = std::stoull(value);
        } else if (arg == "--threads") {
            const std::string value = i + 1 < argc ? argv[++i] : "";
            if (value.empty() || value.size() > 2 ||
                !std::all_of(value.begin(), value.end(), [](unsigned char c) { return std::isdigit(c); }) ||
                std::stoi(value) < 1 || std::stoi(value) > kMaxThreads) {
                std::cerr << "--threads needs a number from 1 to " << kMaxThreads << ", not: " << value << '\n';
                return false;
            }
            options.limits.threads = static_cast<uint8_t>(std::stoi(value));
            options.threadsGiven = true;
        } else if (arg == "--scheduler-levels") {
            const std::string value = i + 1 < argc ? argv[++i] : "";
            int levels = -2;
            try {
                levels = std::stoi(value);
            } catch (const std::exception&) {
            }
            if (levels < -1 || levels > 8) {
                std::cerr << "--scheduler-levels needs a number from -1 to 8, not: " << value << '\n';
                return false;
            }
            SchedulerLevels = static_cast<int16_t>(levels + 1);
        } else if (arg == "--no-verdict") {
            options.limits.moveVerdicts = false;
        } else if (arg == "--plain-replies") {
            options.limits.plainReplyLists = true;
        } else if (arg == "--heuristics") {
            const std::string value = i + 1 < argc ? argv[++i] : "";
            std::string bad;
            if (value.empty() || !ParseHeuristicNames(value, options.limits.heuristics, bad)) {
                std::cerr << "--heuristics needs heuristic names, not: " << (bad.empty() ? value : bad) << '\n';
                return false;
            }
            options.heuristicsGiven = true;
        } else if (arg == "--precalc") {
            const std::string value = i + 1 < argc ? argv[++i] : "";
            std::error_code error;
            if (value.empty() || !std::filesystem::is_directory(value, error)) {
                std::cerr << "--precalc needs the folder of the precalculated data, not: " << value << '\n';
                return false;
            }
            PrecalcPath = std::filesystem::absolute(value, error).string();
        } else if (arg == "--safe") {
            options.limits.safeMode = true;
        } else if (arg == "--exact") {
            options.limits.exact = true;
        } else if (arg == "--help" || arg == "-h") {
            options.help = true;
            return true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            std::cerr << "unknown option: " << arg << '\n';
            return false;
        } else {
            options.files.push_back(arg);
        }
    }
    if (options.limits.exact && options.heuristicsGiven) {
        std::cerr << "--exact searches without heuristics: it cannot take --heuristics\n";
        return false;
    }
    if (!options.threadsGiven)
        UseWindowThreads(options.limits);
    return !options.files.empty();
}

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!ReadOptions(argc, argv, options)) {
        std::cerr << kUsage;
        return 2;
    }
    if (options.help) {
        std::cout << kUsage;
        return 0;
    }
    // Standard output holds one JSON object per problem: the solve's console lines go nowhere,
    // the notes on the input to standard error.
    SetConsoleWriter(&DiscardConsoleText);
    SetNoteWriter(&WriteStandardErrorText);
    bool ok = true;
    for (const std::string& file : options.files)
        ok = (EndsWithCp(file) ? RunCollection(file, options.limits) : RunEpdFile(file, options.limits)) && ok;
    return ok ? 0 : 1;
}
