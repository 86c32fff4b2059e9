// The sample problems: their stored keys against the reference mate search, and brennack-bench
// run on them as a user runs it.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string_view>

#include <nlohmann/json.hpp>

#include "bench/ffm_node_problems.h"
#include "bench/reference_mate.h"
#include "board/fen.h"
#include "globreg/precalc_file_name.h"
#include "problems/chess_problem.h"
#include "problems/epd.h"
#include "problems/problem_collection.h"
#include "problems/problem_file.h"
#include "registers/register_probes.h"
#include "solve/key_search.h"
#include "solve/precalc_generator.h"
#include "support/scratch_dir.h"
#include "tablebase/saved_tablebase_data.h"
#include "tablebase/tablebase_client.h"

namespace {

const std::string kSampleEpd = std::string(BRENNACK_SAMPLE_DIR) + "/sample.epd";
const std::string kSampleCp = std::string(BRENNACK_SAMPLE_DIR) + "/sample.cp";
const std::string kSampleSignature = std::string(BRENNACK_SAMPLE_DIR) + "/sample.signature";
const std::string kFfmNodeSignature = std::string(BRENNACK_SAMPLE_DIR) + "/ffm_node.signature";
const std::string kThreadsEpd = std::string(BRENNACK_SAMPLE_DIR) + "/threads.epd";
const std::string kThreadEndingsEpd = std::string(BRENNACK_SAMPLE_DIR) + "/threads_endings.epd";
const std::string kVerdictEpd = std::string(BRENNACK_SAMPLE_DIR) + "/verdict.epd";
const std::string kRepliesEpd = std::string(BRENNACK_SAMPLE_DIR) + "/replies.epd";

std::vector<std::string> Words(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

std::vector<TEpdProblem> SampleProblems(const std::string& file = kSampleEpd)
{
    std::ifstream in(file);
    EXPECT_TRUE(in) << file;
    std::vector<TEpdProblem> problems;
    for (std::string line; std::getline(in, line);)
        if (!IsEpdSkipLine(line))
            problems.push_back(ParseEpdLine(line));
    return problems;
}

struct BenchRun {
    int status = -1;
    std::vector<nlohmann::json> lines;
    std::string raw;
};

// Runs brennack-bench with the arguments; every line it prints must be one JSON object. Its
// standard error goes to the file `errors`.
BenchRun RunBench(const std::string& arguments, const std::string& errors = "/dev/null")
{
    BenchRun run;
    const std::string command = std::string(BRENNACK_BENCH_EXE) + " " + arguments + " 2>" + errors;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        ADD_FAILURE() << "cannot run " << command;
        return run;
    }
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
        run.raw.append(buffer, n);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::istringstream in(run.raw);
    for (std::string line; std::getline(in, line);) {
        const nlohmann::json object = nlohmann::json::parse(line, nullptr, false);
        EXPECT_TRUE(object.is_object()) << "not a JSON object: " << line;
        run.lines.push_back(object);
    }
    return run;
}

// The peak resident memory of one brennack-bench run over `file` with one root thread, in KB. Freed
// memory leaves a sanitizer build's quarantine at once, so that only what the run holds counts.
long PeakKilobytesOfBench(const std::string& file)
{
    const pid_t child = fork();
    if (child == 0) {
        const int quiet = open("/dev/null", O_WRONLY);
        if (quiet >= 0) {
            dup2(quiet, STDOUT_FILENO);
            dup2(quiet, STDERR_FILENO);
        }
        setenv("ASAN_OPTIONS", "quarantine_size_mb=0:detect_leaks=0", 1);
        execl(BRENNACK_BENCH_EXE, BRENNACK_BENCH_EXE, "--threads", "1", file.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    if (child < 0)
        return -1;
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return usage.ru_maxrss;
}

std::vector<std::string> KeysOf(const nlohmann::json& object)
{
    return object.at("keys").get<std::vector<std::string>>();
}

TEST(SampleProblems, StoredKeysAreThoseOfTheReferenceSearch)
{
    const std::vector<TEpdProblem> problems = SampleProblems();
    EXPECT_GE(problems.size(), 20u);
    std::map<int, int> byLength;
    int castling = 0, enPassant = 0, underPromotion = 0, unsolved = 0;
    for (const TEpdProblem& p : problems) {
        SCOPED_TRACE(p.id);
        ASSERT_NE(p.Opcode("keys"), nullptr);
        const std::vector<std::string> stored = Words(*p.Opcode("keys"));
        reference::Position position;
        ASSERT_TRUE(reference::FromFen(p.position, position));
        EXPECT_EQ(reference::Keys(position, p.mateMoves), stored);
        ++byLength[p.mateMoves];
        unsolved += stored.empty();
        for (const std::string& key : stored) {
            castling += key == "e1g1" || key == "e1c1";
            underPromotion += key.size() == 5 && key[4] != 'q';
            const int from = (key[0] - 'a') + 8 * (key[1] - '1'), to = (key[2] - 'a') + 8 * (key[3] - '1');
            enPassant += position.board[from] == 'P' && to == position.enPassant;
        }
    }
    for (int moves = 1; moves <= 4; ++moves)
        EXPECT_GE(byLength[moves], 3) << "mates in " << moves;
    EXPECT_GE(castling, 2);
    EXPECT_GE(enPassant, 2);
    EXPECT_GE(underPromotion, 2);
    EXPECT_GE(unsolved, 3);
}

// At least 12 problems with distinct ids, mates in three to five moves, each with the keys the
// reference search finds.
void ExpectMatesInThreeToFiveWithReferenceKeys(const std::vector<TEpdProblem>& problems)
{
    EXPECT_GE(problems.size(), 12u);
    std::set<std::string> ids;
    for (const TEpdProblem& p : problems) {
        SCOPED_TRACE(p.id);
        EXPECT_TRUE(ids.insert(p.id).second);
        EXPECT_GE(p.mateMoves, 3);
        EXPECT_LE(p.mateMoves, 5);
        ASSERT_NE(p.Opcode("keys"), nullptr);
        const std::vector<std::string> stored = Words(*p.Opcode("keys"));
        EXPECT_FALSE(stored.empty());
        reference::Position position;
        ASSERT_TRUE(reference::FromFen(p.position, position));
        EXPECT_EQ(reference::Keys(position, p.mateMoves), stored);
    }
}

// The verdict benchmark's problems: mates in three to five moves, endings with little White
// material among them, each with its keys as the reference search finds them.
TEST(VerdictProblems, StoredKeysAreThoseOfTheReferenceSearch)
{
    ExpectMatesInThreeToFiveWithReferenceKeys(SampleProblems(kVerdictEpd));
}

// The reply-list benchmark's problems: mates in three to five moves with checking replies,
// promotions and captures after the key, each with its keys as the reference search finds them.
TEST(ReplyListProblems, StoredKeysAreThoseOfTheReferenceSearch)
{
    ExpectMatesInThreeToFiveWithReferenceKeys(SampleProblems(kRepliesEpd));
}

// What the thread timing script relies on in a problem file: at least `count` problems with ids
// of their own, mates in `fewest` to `most` moves, each with its keys.
void ExpectTimingProblemsWithKeys(const std::string& file, size_t count, int fewest, int most)
{
    const std::vector<TEpdProblem> problems = SampleProblems(file);
    EXPECT_GE(problems.size(), count);
    std::set<std::string> ids;
    for (const TEpdProblem& p : problems) {
        SCOPED_TRACE(p.id);
        EXPECT_TRUE(ids.insert(p.id).second);
        EXPECT_GE(p.mateMoves, fewest);
        EXPECT_LE(p.mateMoves, most);
        ASSERT_NE(p.Opcode("keys"), nullptr);
        EXPECT_FALSE(Words(*p.Opcode("keys")).empty());
    }
}

// The thread benchmark's problems: their keys take the reference search minutes, so they were
// checked once.
TEST(ThreadProblems, AreDirectMatesInThreeToFiveMovesWithKeys) { ExpectTimingProblemsWithKeys(kThreadsEpd, 10, 3, 5); }

// The long endings of the thread timing: their keys were checked once against the precalculated
// data (a solve takes up to minutes).
TEST(ThreadEndingProblems, AreLongDirectMatesWithKeys) { ExpectTimingProblemsWithKeys(kThreadEndingsEpd, 3, 10, 16); }

TEST(BrennackBench, PrintsTheStoredKeysOfTheSampleFile)
{
    const std::vector<TEpdProblem> problems = SampleProblems();
    const BenchRun run = RunBench(kSampleEpd);
    EXPECT_EQ(run.status, 0);
    ASSERT_EQ(run.lines.size(), problems.size()) << run.raw;
    for (size_t i = 0; i < problems.size(); ++i) {
        const nlohmann::json& line = run.lines[i];
        SCOPED_TRACE(problems[i].id);
        EXPECT_EQ(line.value("id", ""), problems[i].id);
        EXPECT_EQ(line.value("fen", ""), problems[i].position);
        EXPECT_EQ(line.value("n", 0), problems[i].mateMoves);
        EXPECT_EQ(KeysOf(line), Words(*problems[i].Opcode("keys")));
        EXPECT_TRUE(line.at("ms").is_number_unsigned());
        // The temporary register's entries after the search: none in a task shorter than the
        // register takes.
        ASSERT_TRUE(line.at("register").is_number_integer());
        const int64_t registered = line.at("register").get<int64_t>();
        const bool registerTask = 2 * problems[i].mateMoves - 1 >= kRegisterTaskMinimum;
        if (!registerTask) {
            EXPECT_EQ(registered, 0);
        }
        // The root of a mate in one settles its first moves without a White node to count them;
        // so does the verdict's closing material test for the lone bishop, which cannot mate. In a
        // task the register takes, the replies may all be answered by the register entries of the
        // root's pre-analysis, which then hold at least one position.
        if (problems[i].mateMoves > 1 && problems[i].id != "lone-bishop") {
            EXPECT_TRUE(line.at("nodes").get<uint64_t>() > 0u || (registerTask && registered > 0));
        }
        EXPECT_FALSE(line.contains("timeout"));
        EXPECT_FALSE(line.contains("error"));
    }
}

TEST(BrennackBench, RootThreadsPrintTheStoredKeysOfTheSampleFile)
{
    const std::vector<TEpdProblem> problems = SampleProblems();
    const BenchRun run = RunBench("--threads 4 " + kSampleEpd);
    EXPECT_EQ(run.status, 0);
    ASSERT_EQ(run.lines.size(), problems.size()) << run.raw;
    for (size_t i = 0; i < problems.size(); ++i) {
        SCOPED_TRACE(problems[i].id);
        EXPECT_EQ(KeysOf(run.lines[i]), Words(*problems[i].Opcode("keys")));
        EXPECT_FALSE(run.lines[i].contains("error"));
    }
}

// The one number a signature file holds beside its comment lines (starting with '#'); nothing
// when the file is missing or holds no number, or more than one, or other text.
std::optional<uint64_t> StoredSignature(const std::string& file = kSampleSignature)
{
    std::ifstream in(file);
    if (!in)
        return std::nullopt;
    std::optional<uint64_t> number;
    for (std::string line; std::getline(in, line);) {
        while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back())))
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        if (number || line.size() > 19 ||
            !std::all_of(line.begin(), line.end(), [](unsigned char c) { return std::isdigit(c); }))
            return std::nullopt;
        number = std::stoull(line);
    }
    return number;
}

// The search runs on one thread without a time limit, so the positions it counts on the sample
// are the same in every build and every run: their total is the search's signature. A change
// that only makes the search faster or slower keeps it.
TEST(BrennackBench, NodeTotalOfTheSampleIsTheStoredSignature)
{
    const std::optional<uint64_t> stored = StoredSignature();
    ASSERT_TRUE(stored) << kSampleSignature << " must hold one number beside its # comment lines";
    const BenchRun run = RunBench("--threads 1 " + kSampleEpd);
    EXPECT_EQ(run.status, 0);
    ASSERT_FALSE(run.lines.empty()) << run.raw;
    uint64_t total = 0;
    for (const nlohmann::json& line : run.lines) {
        ASSERT_TRUE(line.contains("nodes")) << line.dump();
        total += line.at("nodes").get<uint64_t>();
    }
    EXPECT_EQ(total, *stored) << "the search counts other positions on the sample. If that is meant, write " << total
                              << " into " << kSampleSignature << " and give the reason in the commit.";
}

// The keys a collection entry's answer gives, as texts.
std::vector<std::string> AnswerTexts(const TChessProblem& problem)
{
    std::vector<std::string> texts;
    for (const TMove& move : problem.m_vecAnswer.moves)
        texts.push_back(LongAlgebraicText(move));
    std::sort(texts.begin(), texts.end());
    return texts;
}

TEST(BrennackBench, SolvesTheDirectMatesOfACollection)
{
    TProblemMap problems;
    ReadProblemFile(kSampleCp, problems, false);
    const BenchRun run = RunBench(kSampleCp);
    EXPECT_EQ(run.status, 0);
    size_t directMates = 0;
    for (const auto& [number, problem] : problems) {
        if (problem->GetType() != PT_DIRECTMATE)
            continue;
        SCOPED_TRACE(number);
        ASSERT_LT(directMates, run.lines.size()) << run.raw;
        const nlohmann::json& line = run.lines[directMates++];
        EXPECT_EQ(line.value("id", ""), std::to_string(number));
        const int moves = (problem->m_shPlies + 1) / 2;
        EXPECT_EQ(line.value("n", 0), moves);
        // The answer, or no key where the entry gives none, is also the reference's.
        const std::vector<std::string> answer = AnswerTexts(*problem);
        EXPECT_EQ(KeysOf(line), answer);
        reference::Position position;
        ASSERT_TRUE(reference::FromFen(line.value("fen", ""), position));
        EXPECT_EQ(reference::Keys(position, moves), answer);
    }
    EXPECT_EQ(run.lines.size(), directMates);
    EXPECT_GE(directMates, 5u);
}

// Only the direct mates of a collection are solved, in the order of the file; each other entry
// is named on standard error, after the reader's notes on it. An entry with a Moves section is a
// game, its moves played or not; the bare kings of two of them would be solved at once as mates.
TEST(BrennackBench, SkipsTheEntriesOfACollectionThatAreNoDirectMates)
{
    struct Entry {
        const char* number;
        const char* text;
        int n;                          // of a solved entry
        std::vector<std::string> keys;  // of a solved entry
        const char* skipped;            // why it is skipped; null when it is solved
        const char* note;               // the reader's note on standard error
    };
    const Entry entries[] = {
        {"7", "#1 { FEN: 6k1/5ppp/8/8/8/8/8/R5K1 }", 1, {"a1a8"}, nullptr, ""},
        {"2", "s#2 { FEN: 6k1/5ppp/8/8/8/8/8/R5K1 }", 0, {}, "it is a selfmate", ""},
        {"3", "{ FEN: 6k1/5ppp/8/8/8/8/8/R5K1 }", 0, {}, "it has no stipulation", ""},
        {"4", "#2 { FEN: 4k3/8/8/8/8/8/8/R3K3 Moves: Ra1-a2 Ke8-f7 }", 0, {}, "it holds game moves", ""},
        {"6", "#2 { FEN: 4k3/8/8/8/8/8/8/4K3 Moves: }", 0, {}, "it holds game moves", ""},
        {"8", "#2 { FEN: 7k/8/6K1/8/8/8/8/8 Moves: Kg6-g8 Kh8-h7 }", 0, {}, "it holds game moves",
            "Problem 8: game move Kg6-g8 refused; the moves after it are not played.\n"},
        {"9", "#2 { FEN: 8/8/5Q2/8/4k3/8/2P5/R3K3 }", 2, {"e1c1"}, nullptr, ""},
        {"5", "#1 { FEN: k7/6P1/K7/3p4/8/8/8/8 }", 1, {"g7g8q", "g7g8r"}, nullptr, ""},
    };
    ScratchDir dir;
    std::string text = "UTF-8\n";
    for (const Entry& e : entries)
        text += std::string(e.number) + " " + e.text + "\n";
    const std::string file = dir.Write("mixed.cp", text);
    const std::string errors = dir.File("errors.txt");
    // Every line on standard output is a JSON object (RunBench checks it).
    const BenchRun run = RunBench("--threads 1 " + file, errors);
    EXPECT_EQ(run.status, 0);
    std::string skipped;
    size_t solved = 0;
    for (const Entry& e : entries) {
        SCOPED_TRACE(e.number);
        skipped += e.note;
        if (e.skipped) {
            skipped += file + ": entry " + e.number + " skipped: " + e.skipped + ", not a direct mate\n";
            continue;
        }
        ASSERT_LT(solved, run.lines.size()) << run.raw;
        const nlohmann::json& line = run.lines[solved++];
        EXPECT_EQ(line.value("id", ""), e.number);
        EXPECT_EQ(line.value("n", 0), e.n);
        EXPECT_EQ(KeysOf(line), e.keys);
    }
    EXPECT_EQ(run.lines.size(), solved) << run.raw;
    EXPECT_EQ(ScratchDir::Read(errors), skipped);
}

// A collection is solved entry by entry: ten times the entries take no more memory.
TEST(BrennackBench, MemoryOfACollectionStaysFlatInItsEntries)
{
    ScratchDir dir;
    auto collection = [&dir](int entries) {
        std::string text = "UTF-8\n";
        for (int i = 1; i <= entries; ++i)
            text += std::to_string(i) + " #1 { FEN: 6k1/5ppp/8/8/8/8/8/R5K1 }\n";
        return dir.Write(std::to_string(entries) + ".cp", text);
    };
    const long small = PeakKilobytesOfBench(collection(100));
    const long large = PeakKilobytesOfBench(collection(1000));
    ASSERT_GT(small, 0);
    // Each entry held to the end costs at least 20 KB: 900 of them 18 MB.
    EXPECT_LT(large - small, 8 * 1024) << small << " KB for 100 entries, " << large << " KB for 1000";
}

TEST(BrennackBench, ReportsABadLineAndGoesOn)
{
    ScratchDir dir;
    const std::string file = dir.Write("mixed.epd",
        "# two good lines around a bad one\n"
        "6k1/5ppp/8/8/8/8/8/R5K1 w - - dm 1; id \"good\";\n"
        "6k1/5ppp/8/8/8/8/8/R5K1 w - - dm x;\n"
        "\n"
        "4k3/8/8/8/8/8/8/4K3 w K - dm 1; id \"no rook\";\n"
        "k7/6P1/K7/3p4/8/8/8/8 w - - dm 1; id \"last\";\n");
    const BenchRun run = RunBench(file + " " + dir.File("missing.epd"));
    EXPECT_EQ(run.status, 1);
    ASSERT_EQ(run.lines.size(), 5u) << run.raw;
    EXPECT_EQ(KeysOf(run.lines[0]), std::vector<std::string>{"a1a8"});
    EXPECT_EQ(run.lines[1].value("error", ""), "bad dm operand: x");
    EXPECT_EQ(run.lines[1].value("line", 0), 3);
    EXPECT_EQ(run.lines[1].value("file", ""), file);
    EXPECT_EQ(run.lines[2].value("id", ""), "no rook");
    EXPECT_EQ(run.lines[2].value("error", ""),
        "castling right K given, but king and rook are not on their home squares");
    EXPECT_EQ(KeysOf(run.lines[3]), (std::vector<std::string>{"g7g8q", "g7g8r"}));
    EXPECT_EQ(run.lines[4].value("error", ""), "cannot open file");
}

// A folder given as a file is reported like a file that cannot be opened, and the run goes on
// with the next file; a byte-order mark opening an EPD file is skipped.
TEST(BrennackBench, FoldersAreRefusedAndAByteOrderMarkIsSkipped)
{
    ScratchDir dir;
    std::filesystem::create_directory(dir.File("folder.cp"));
    std::filesystem::create_directory(dir.File("folder.epd"));
    const std::string good = dir.Write("bom.epd",
        "\xEF\xBB\xBF"
        "6k1/5ppp/8/8/8/8/8/R5K1 w - - dm 1; id \"bom\";\n");
    struct Case {
        const char* folder;
        const char* error;
    };
    const Case cases[] = {{"folder.cp", "Error opening file: "}, {"folder.epd", "cannot open file"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        const BenchRun run = RunBench(dir.File(c.folder) + " " + good);
        EXPECT_EQ(run.status, 1);
        ASSERT_EQ(run.lines.size(), 2u) << run.raw;
        EXPECT_EQ(run.lines[0].value("error", "").rfind(c.error, 0), 0u) << run.raw;
        EXPECT_EQ(run.lines[0].value("file", ""), dir.File(c.folder));
        EXPECT_EQ(run.lines[1].value("id", ""), "bom");
        EXPECT_EQ(KeysOf(run.lines[1]), std::vector<std::string>{"a1a8"});
    }
    const BenchRun alone = RunBench(good);
    EXPECT_EQ(alone.status, 0);
    ASSERT_EQ(alone.lines.size(), 1u) << alone.raw;
    EXPECT_FALSE(alone.lines[0].contains("error")) << alone.raw;
}

TEST(BrennackBench, FirstStopsAtOneKey)
{
    ScratchDir dir;
    const std::string file = dir.Write("two.epd", "k7/6P1/K7/3p4/8/8/8/8 w - - dm 1; id \"two keys\";\n");
    const BenchRun run = RunBench("--first --timeout-ms 600000 " + file);
    EXPECT_EQ(run.status, 0);
    ASSERT_EQ(run.lines.size(), 1u) << run.raw;
    const std::vector<std::string> keys = KeysOf(run.lines[0]);
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_TRUE(keys[0] == "g7g8q" || keys[0] == "g7g8r") << keys[0];
    EXPECT_FALSE(run.lines[0].contains("timeout"));
}

// The move verdict changes no key. It cuts lines (its closing material tests act in every search),
// which changes the positions counted, in either direction: a cut line can send the search on
// through other moves.
TEST(BrennackBench, NoVerdictRunFindsTheSameKeys)
{
    for (const std::string& file : {kSampleEpd, kVerdictEpd}) {
        SCOPED_TRACE(file);
        const BenchRun on = RunBench(file);
        const BenchRun off = RunBench("--no-verdict " + file);
        EXPECT_EQ(on.status, 0);
        EXPECT_EQ(off.status, 0);
        ASSERT_EQ(on.lines.size(), off.lines.size()) << off.raw;
        for (size_t i = 0; i < on.lines.size(); ++i) {
            SCOPED_TRACE(on.lines[i].value("id", ""));
            EXPECT_EQ(KeysOf(on.lines[i]), KeysOf(off.lines[i]));
        }
    }
}

// The reply lists only reorder and drop illegal replies while their scoring stages are empty: the
// keys are the stored ones whether the lists are built or plain.
TEST(BrennackBench, BuiltAndPlainReplyListsFindTheStoredKeys)
{
    for (const std::string& file : {kSampleEpd, kVerdictEpd, kRepliesEpd}) {
        SCOPED_TRACE(file);
        const std::vector<TEpdProblem> problems = SampleProblems(file);
        const BenchRun built = RunBench("--no-verdict " + file);
        const BenchRun plain = RunBench("--no-verdict --plain-replies " + file);
        EXPECT_EQ(built.status, 0);
        EXPECT_EQ(plain.status, 0);
        ASSERT_EQ(built.lines.size(), problems.size()) << built.raw;
        ASSERT_EQ(plain.lines.size(), problems.size()) << plain.raw;
        for (size_t i = 0; i < problems.size(); ++i) {
            SCOPED_TRACE(problems[i].id);
            ASSERT_NE(problems[i].Opcode("keys"), nullptr);
            const std::vector<std::string> stored = Words(*problems[i].Opcode("keys"));
            EXPECT_EQ(KeysOf(built.lines[i]), stored);
            EXPECT_EQ(KeysOf(plain.lines[i]), stored);
        }
    }
}

// A root heuristic set, from the command line or a problem's sh opcode, keeps the keys exact.
TEST(BrennackBench, RootHeuristicsKeepTheKeys)
{
    ScratchDir dir;
    const std::string file = dir.Write("sets.epd",
        "6k1/5ppp/8/8/8/8/8/R5K1 w - - dm 1; id \"plain\"; keys \"a1a8\";\n"
        "7k/8/5K2/8/8/8/8/6R1 w - - dm 2; id \"own set\"; sh \"SH_AREKINGSNEAR, SH_KEEPKINGNEARCORNER\";\n"
        "7k/8/5K2/8/8/8/8/6R1 w - - dm 2; id \"bad set\"; sh \"SH_NOSUCHTHING\";\n");
    const BenchRun plain = RunBench(file);
    const BenchRun withSet = RunBench("--heuristics SH_KEYLINE,SH_SAVEQUEEN/ROOK " + file);
    for (const BenchRun* run : {&plain, &withSet}) {
        EXPECT_EQ(run->status, 1);
        ASSERT_EQ(run->lines.size(), 3u) << run->raw;
        EXPECT_EQ(KeysOf(run->lines[0]), std::vector<std::string>{"a1a8"});
        EXPECT_EQ(KeysOf(run->lines[1]), KeysOf(plain.lines[1]));
        EXPECT_FALSE(KeysOf(run->lines[1]).empty());
        EXPECT_EQ(run->lines[2].value("error", ""), "unknown heuristic: SH_NOSUCHTHING");
    }
}

// The verdict sections that judge blocked figures and the kings keep the stored keys: the root's
// blocked figures are listed for SH_DONTLETFIGUREUNBLOCK as the heuristic set-up lists them.
TEST(BrennackBench, VerdictSectionSetsFindTheStoredKeys)
{
    for (const char* set : {"SH_DONTLETFIGUREUNBLOCK", "SH_AREKINGSNEAR,SH_KEEPKINGNEARCORNER"}) {
        for (const std::string& file : {kSampleEpd, kVerdictEpd}) {
            SCOPED_TRACE(std::string(set) + " " + file);
            const std::vector<TEpdProblem> problems = SampleProblems(file);
            const BenchRun run = RunBench(std::string("--heuristics ") + set + " " + file);
            EXPECT_EQ(run.status, 0);
            ASSERT_EQ(run.lines.size(), problems.size()) << run.raw;
            for (size_t i = 0; i < problems.size(); ++i) {
                SCOPED_TRACE(problems[i].id);
                ASSERT_NE(problems[i].Opcode("keys"), nullptr);
                EXPECT_EQ(KeysOf(run.lines[i]), Words(*problems[i].Opcode("keys")));
            }
        }
    }
}

// The heuristics of each pass the line reports, as name lists.
std::vector<std::vector<std::string>> PassSets(const nlohmann::json& line)
{
    std::vector<std::vector<std::string>> sets;
    for (const nlohmann::json& pass : line.at("passes"))
        sets.push_back(pass.at("heuristics").get<std::vector<std::string>>());
    return sets;
}

// The modes of the line: the set-up's choice, a set of the caller's own in its place, safe mode,
// and the exact search (the pass without heuristics alone), each with the stored keys; the passes
// and quick mode as they ran.
TEST(BrennackBench, ModesReportTheirPassesAndKeepTheKeys)
{
    const std::vector<TEpdProblem> problems = SampleProblems(kThreadsEpd);
    ASSERT_FALSE(problems.empty());
    const TEpdProblem& p = problems.front();
    ScratchDir dir;
    const std::string file = dir.Write("one.epd",
        p.position + " dm " + std::to_string(p.mateMoves) + "; id \"" + p.id + "\"; keys \"" + *p.Opcode("keys") +
            "\";\n");
    const std::vector<std::string> keys = Words(*p.Opcode("keys"));
    struct Mode {
        const char* arguments;
        bool quick;
    };
    for (const Mode& mode : {Mode{"", true}, Mode{"--heuristics SH_KEYLINE", true}, Mode{"--safe", false},
             Mode{"--exact", false}, Mode{"--exact --threads 3", false}, Mode{"--first --exact", false}}) {
        SCOPED_TRACE(mode.arguments);
        const BenchRun run = RunBench(std::string(mode.arguments) + " " + file);
        EXPECT_EQ(run.status, 0);
        ASSERT_EQ(run.lines.size(), 1u) << run.raw;
        const nlohmann::json& line = run.lines[0];
        if (std::string(mode.arguments).find("--first") != std::string::npos) {
            ASSERT_EQ(KeysOf(line).size(), 1u);
            EXPECT_NE(std::find(keys.begin(), keys.end(), KeysOf(line)[0]), keys.end());
        } else {
            EXPECT_EQ(KeysOf(line), keys);
        }
        EXPECT_EQ(line.at("quick").get<bool>(), mode.quick);
        ASSERT_FALSE(line.at("passes").empty()) << line.dump();
        EXPECT_GT(line.at("passes").front().at("moves").get<int>(), 0);
        for (const nlohmann::json& pass : line.at("passes")) {
            EXPECT_TRUE(pass.at("ms").is_number_unsigned());
            EXPECT_LE(pass.at("stage").get<int>(), 2);
        }
        const std::vector<std::vector<std::string>> sets = PassSets(line);
        if (std::string(mode.arguments).find("--exact") != std::string::npos) {
            for (const std::vector<std::string>& set : sets)
                EXPECT_TRUE(set.empty());
            // Only the pass without heuristics, which asks no move verdict.
            for (const nlohmann::json& pass : line.at("passes"))
                EXPECT_EQ(pass.at("stage").get<int>(), 2) << line.dump();
        }
        if (std::string(mode.arguments) == "--heuristics SH_KEYLINE") {
            EXPECT_EQ(sets.front(), std::vector<std::string>{"SH_KEYLINE"});
        }
    }
}

// Direct mates whose keys quick mode leaves out (keys that waste moves and come back to the
// start position, so that a repeated position counts as doubtful): the set-up keeps quick mode on
// for both, and the exact search and safe mode find every key.
TEST(BrennackBench, ExactSearchFindsTheKeysQuickModeMisses)
{
    ScratchDir dir;
    const std::string file = dir.Write("quick.epd",
        "8/8/8/8/8/6K1/3N1p2/5N1k w - - dm 8; id \"two knights\";\n"
        "8/Np1N1Kn1/1Q6/1p1k1p1n/7r/3PP1b1/2P3bq/B4R2 w - - dm 4; id \"king walk\";\n");
    const std::vector<std::vector<std::string>> keys = {{"d2b1", "d2b3", "d2c4", "d2e4", "g3f3", "g3f4", "g3g4", "g3h3",
                                                            "g3h4"},
        {"a1b2", "a1c3", "a1d4", "a1e5", "a1f6", "a1g7", "a7b5", "a7c8", "b6b5", "b6b7", "b6c5", "c2c3", "c2c4", "d7b8",
            "d7c5", "d7e5", "d7f6", "d7f8", "e3e4", "f1b1", "f1c1", "f1d1", "f1e1", "f1f2", "f1f3", "f1f4", "f1f5",
            "f1g1", "f1h1", "f7e7", "f7g6", "f7g8"}};
    for (const char* mode : {"--exact", "--safe --threads 1"}) {
        SCOPED_TRACE(mode);
        const BenchRun run = RunBench(std::string(mode) + " " + file);
        EXPECT_EQ(run.status, 0);
        ASSERT_EQ(run.lines.size(), keys.size()) << run.raw;
        for (size_t i = 0; i < keys.size(); ++i) {
            EXPECT_EQ(KeysOf(run.lines[i]), keys[i]);
            EXPECT_FALSE(run.lines[i].at("quick").get<bool>());
        }
    }
}

TEST(BrennackBench, RefusesABadCommandLine)
{
    for (const char* arguments : {"", "--timeout-ms", "--timeout-ms soon x.epd", "--fast x.epd", "--threads",
             "--threads 0 x.epd", "--threads 65 x.epd", "--threads x.epd", "--threads 4x x.epd", "--heuristics",
             "--heuristics SH_NOSUCHTHING x.epd", "--exact --heuristics SH_KEYLINE x.epd"}) {
        SCOPED_TRACE(arguments);
        const BenchRun run = RunBench(arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.lines.empty());
    }
}

TEST(BrennackBench, ReadsThePrecalculatedDataOfTheGivenFolder)
{
    // The data of king and rook against king, generated into a folder of their own.
    ScratchDir data;
    const std::filesystem::path previous = PrecalcStartupDirectory();
    SetPrecalcStartupDirectory(data.Path());
    const TPrecalcGenerateResult generated = GeneratePrecalculatedData("R");
    SetPrecalcStartupDirectory(previous);
    ASSERT_TRUE(generated.ok) << generated.error;
    ScratchDir dir;
    const std::string file = dir.Write("rook.epd", "8/8/8/8/8/8/2k5/KR6 w - - dm 15; id \"rook\";\n");

    const BenchRun run = RunBench("--precalc " + data.File("Precalc") + " " + file);
    EXPECT_EQ(run.status, 0);
    ASSERT_EQ(run.lines.size(), 1u) << run.raw;
    EXPECT_EQ(KeysOf(run.lines[0]), (std::vector<std::string>{"a1a2", "b1b4", "b1f1", "b1g1", "b1h1"}));
    EXPECT_EQ(run.lines[0].value("nodes", -1), 0);
    EXPECT_GT(run.lines[0].value("precalc", 0), 0);

    // Without it the data are looked for in the current folder only; a folder that is not there
    // is refused.
    const BenchRun shorter = RunBench(dir.Write("short.epd", "8/8/8/8/8/1k6/8/R2K4 w - - dm 2; id \"none\";\n"));
    ASSERT_EQ(shorter.lines.size(), 1u) << shorter.raw;
    EXPECT_EQ(shorter.lines[0].value("precalc", -1), 0);
    EXPECT_EQ(RunBench("--precalc " + dir.File("nothing") + " " + file).status, 2);
}

}  // namespace

// With eight root threads, whose quicker-mate searches take positions back while other threads'
// analyses run, each pass counts its analyses' own positions: the passes add up to at most the
// solve's total, and no pass wraps below zero.
TEST(BrennackBench, PassNodesOfEightThreadsAddUpToAtMostTheTotal)
{
    ScratchDir dir;
    const std::string file =
        dir.Write("three.epd", "8/n4B2/1p5q/2PNNp1p/1bRPkp1K/rr5n/1p1P1P1B/6Qb w - - dm 3; id \"three\";\n");
    for (int run = 0; run < 5; ++run) {
        SCOPED_TRACE(run);
        const BenchRun bench = RunBench("--threads 8 " + file);
        ASSERT_EQ(bench.lines.size(), 1u) << bench.raw;
        EXPECT_EQ(KeysOf(bench.lines[0]), std::vector<std::string>{"g1g8"});
        const uint64_t total = bench.lines[0].at("nodes").get<uint64_t>();
        uint64_t passes = 0;
        for (const nlohmann::json& pass : bench.lines[0].at("passes")) {
            const uint64_t nodes = pass.at("nodes").get<uint64_t>();
            EXPECT_LE(nodes, total) << bench.raw;
            passes += std::min(nodes, total);
        }
        EXPECT_LE(passes, total) << bench.raw;
    }
}

// A bad record in the .lichess file of the problem's start position (the folder the bench runs
// in keeps its saved tablebase answers) changes no key: a record with moves of another position
// is refused at the load, and a win the search disproves leaves the answer to the search over
// every first move.
TEST(BrennackBench, ABadSavedTablebaseAnswerLeavesTheKeys)
{
    // The mate in twelve: a win in 23 half-moves by moves of another position. The mate in eight:
    // a win at an unknown distance by a king move that mates in no eight.
    const struct {
        const char* name;
        const char* fen;
        int mateMoves;
        std::vector<const char*> moves;
        int16_t dtm;
        const char* options;
        std::vector<std::string> keys;
    } cases[] = {
        {"MovesOfAnotherPosition", "6k1/8/8/8/8/8/3R4/K7 w - -", 12, {"h1h8", "e6e7"}, -22, "--first", {"d2d7"}},
        {"WinTheSearchDisproves", "7k/8/8/8/3K4/8/8/R7 w - -", 8, {"d4c3"}, kTablebaseUnknownDtm, "",
            {"a1a7", "a1g1", "d4d5", "d4e4", "d4e5"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir({.workingDirectory = true});
        const std::string file = dir.Write("task.epd",
            std::string(c.fen) + " dm " + std::to_string(c.mateMoves) + "; id \"" + c.name + "\";\n");
        TTablebaseReply reply;
        reply.result = 1;
        reply.dtm = static_cast<int16_t>(2 * c.mateMoves - 1);
        reply.dtz = 1;
        for (const char* uci : c.moves) {
            TTablebaseMove m{};
            m.from = String2Field(std::string_view(uci).substr(0, 2));
            m.to = String2Field(std::string_view(uci).substr(2, 2));
            m.result = -1;
            m.SetDtm(c.dtm);
            m.dtz = 1;
            reply.moves.push_back(m);
        }
        reply.moveCount = static_cast<int16_t>(reply.moves.size());
        std::string key = std::string(c.fen) + " 0 1";
        std::replace(key.begin(), key.end(), ' ', '_');
        const std::vector<uint8_t> record = TablebaseRecordBytes(key, reply);
        TOwnedChessboard start;
        bool castlingMismatch = false, enPassantGiven = false;
        ASSERT_TRUE(ParseFEN(*start, c.fen, castlingMismatch, enPassantGiven));
        ASSERT_FALSE(record.empty());
        std::filesystem::create_directory(dir.File("SavedTmpSyzygyData"));
        dir.Write(LichessPathOf(*start), std::string(record.begin(), record.end()));

        const BenchRun run = RunBench(std::string(c.options) + " --threads 1 " + file);
        EXPECT_EQ(run.status, 0);
        ASSERT_EQ(run.lines.size(), 1u) << run.raw;
        EXPECT_EQ(KeysOf(run.lines[0]), c.keys) << run.raw;
        EXPECT_FALSE(run.lines[0].contains("timeout")) << run.raw;
    }
}

// The FindForcedMate entry nodes of types 2 to 9, VerifyHeuristics 0 and 1, on the mates in three
// and four of the node bench, each with the budget of its own length: the total of their node
// entries is the node search's signature. A type whose candidates leave out the key finds no mate
// there; every problem is mated by some type.
TEST(BrennackBench, FfmNodeTotalIsTheStoredSignature)
{
    const std::optional<uint64_t> stored = StoredSignature(kFfmNodeSignature);
    ASSERT_TRUE(stored) << kFfmNodeSignature << " must hold one number beside its # comment lines";
    uint64_t total = 0;
    for (const TFfmNodeProblem& p : kFfmNodeProblems) {
        if (p.moves > 4)
            continue;  // the longer ones are the bench's alone: they take seconds
        SCOPED_TRACE(p.id);
        int mates = 0;
        for (uint8_t type = 2; type <= 9; ++type) {
            for (const int verify : {0, 1}) {
                const TFfmNodeRun run = RunFfmEntryNode(p, type, verify, 0);
                mates += run.result == 1 ? 1 : 0;
                total += run.nodes;
            }
        }
        EXPECT_GT(mates, 0);
    }
    EXPECT_EQ(total, *stored) << "the node search counts other entries. If that is meant, write " << total << " into "
                              << kFfmNodeSignature << " and give the reason in the commit.";
}
