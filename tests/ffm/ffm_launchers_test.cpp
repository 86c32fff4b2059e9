// The level launchers of the forced-mate nodes: one for every row of the node table and three for
// the bounded searches, compared with the written lists; the six values each writes into every
// slot it fills, the node search its workers run, and the launcher a spreading node calls.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <iterator>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "board/heuristics_key.h"
#include "ffm/ffm_level_launcher.h"
#include "ffm/ffm_root_analysis.h"
#include "ffm/ffm_search.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/moves_log.h"
#include "problems/program_options.h"
#include "support/ffm_search_harness.h"
#include "support/notation.h"
#include "support/scratch_dir.h"
#include "support/test_position.h"

namespace {

// A tuple in the order of the template parameters: FfmType, VerifyHeuristics, moves log,
// temporary register, queen-move depth cap, quicker-mate depth.
using TKey = std::tuple<int, int, int, int, int, int>;

TKey KeyOf(const TFfmSearchTuple& t)
{
    return {t.FfmType, t.VerifyHeuristics, t.bLogMoves, t.bUseTemporaryRegister, t.bQueenMoveDepthCap,
        t.m_shLookForQuickerMateDepth};
}

std::string NameOf(const TKey& k)
{
    const auto [t, v, l, r, c, d] = k;
    return std::string("<").append(std::to_string(t)) + ", " + std::to_string(v) + ", " + std::to_string(l) + ", " +
        std::to_string(r) + ", " + std::to_string(c) + ", " + std::to_string(d) + ">";
}

std::string NameOf(const TFfmSearchTuple& t) { return NameOf(KeyOf(t)); }

// Every launcher: the node table's rows, then the bounded searches'.
using TLauncher = int8_t (*)(TChessboard&, uint8_t, TMove*, uint16_t);
struct LauncherRow {
    TFfmSearchTuple tuple;
    TLauncher launch;
};

#define BRENNACK_TEST_LAUNCHER_ROW(T, V, L, R, C, D, ...)                                                              \
    LauncherRow{{L, D, R, T, V, C}, &LaunchMultithreadingLevel<T, V, L, R, C, D>},
const LauncherRow kLaunchers[] = {
    BRENNACK_FFM_SEARCH_TABLE(BRENNACK_TEST_LAUNCHER_ROW) BRENNACK_FFM_BOUNDED_LAUNCHERS(BRENNACK_TEST_LAUNCHER_ROW)};
#undef BRENNACK_TEST_LAUNCHER_ROW

// Every node search, to run a row chosen at run time.
using TNodeSearch = int8_t (*)(TChessboard&, uint16_t);
struct NodeRow {
    TFfmSearchTuple tuple;
    TNodeSearch search;
};

#define BRENNACK_TEST_NODE_ROW(T, V, L, R, C, D, ...) NodeRow{{L, D, R, T, V, C}, &FfmSearch<T, V, L, R, C, D>},
const NodeRow kNodes[] = {BRENNACK_FFM_SEARCH_TABLE(BRENNACK_TEST_NODE_ROW)};
#undef BRENNACK_TEST_NODE_ROW

constexpr int LaunchersOfType(int type)
{
    int n = 0;
    for (const TFfmSearchInstance& row : kFfmSearchInstances)
        n += row.tuple.FfmType == type ? 1 : 0;
    for (const TFfmSearchTuple& t : kFfmBoundedLaunchers)
        n += t.FfmType == type ? 1 : 0;
    return n;
}

static_assert(std::size(kFfmBoundedLaunchers) == 3);
static_assert(
    LaunchersOfType(0) == 49 && LaunchersOfType(1) == 48 && LaunchersOfType(2) == 51 && LaunchersOfType(3) == 50);
static_assert(LaunchersOfType(4) == 48 && LaunchersOfType(5) == 48 && LaunchersOfType(6) == 48 &&
    LaunchersOfType(7) == 48 && LaunchersOfType(8) == 48 && LaunchersOfType(9) == 48);

bool IsBounded(const TFfmSearchTuple& t)
{
    for (const TFfmSearchTuple& b : kFfmBoundedLaunchers)
        if (KeyOf(b) == KeyOf(t))
            return true;
    return false;
}

// The launchers as the written lists give them, row by row.
using TWrittenRow = TKey;
struct WrittenList {
    std::string name;
    std::vector<TWrittenRow> rows;
};

// The seven (register, cap, depth) of the type 0, 4, 5 and 6 launchers off the entry level, for
// each VerifyHeuristics in `verifies` and the moves log on, then off.
std::vector<TWrittenRow> OffEntryLevel(int type, std::initializer_list<int> verifies)
{
    const int seven[][3] = {{1, 1, 9}, {1, 1, 11}, {1, 0, 11}, {0, 1, 9}, {0, 1, 11}, {0, 0, 9}, {0, 0, 11}};
    std::vector<TWrittenRow> rows;
    for (const int v : verifies)
        for (const int log : {1, 0})
            for (const auto& c : seven)
                rows.emplace_back(type, v, log, c[0], c[1], c[2]);
    return rows;
}

// The entry-level launchers with the moves log: depth 9 for types 0 to 6, 11 for 7 to 9.
std::vector<TWrittenRow> LoggedEntryLevel()
{
    std::vector<TWrittenRow> rows;
    for (const int v : {1, 0, -1})
        for (int t = 0; t <= 9; ++t)
            rows.emplace_back(t, v, 1, 1, 0, t <= 6 ? 9 : 11);
    return rows;
}

std::vector<WrittenList> WrittenLists()
{
    return {
        {"entry level, pre-check and bounded searches",
            {{0, 1, 0, 1, 0, 9}, {1, 1, 0, 1, 0, 9}, {2, 1, 0, 1, 0, 9}, {3, 1, 0, 1, 0, 9}, {4, 1, 0, 1, 0, 9},
                {5, 1, 0, 1, 0, 9}, {6, 1, 0, 1, 0, 9}, {7, 1, 0, 1, 0, 11}, {8, 1, 0, 1, 0, 11}, {9, 1, 0, 1, 0, 11},
                {0, 0, 0, 1, 0, 9}, {1, 0, 0, 1, 0, 9}, {2, 0, 0, 1, 0, 9}, {3, 0, 0, 1, 0, 9}, {4, 0, 0, 1, 0, 9},
                {5, 0, 0, 1, 0, 9}, {6, 0, 0, 1, 0, 9}, {7, 0, 0, 1, 0, 11}, {8, 0, 0, 1, 0, 11}, {9, 0, 0, 1, 0, 11},
                {0, -1, 0, 1, 0, 9}, {1, -1, 0, 1, 0, 9}, {2, -1, 0, 1, 0, 9}, {3, -1, 0, 1, 0, 9}, {4, -1, 0, 1, 0, 9},
                {5, -1, 0, 1, 0, 9}, {6, -1, 0, 1, 0, 9}, {7, -1, 0, 1, 0, 11}, {8, -1, 0, 1, 0, 11},
                {9, -1, 0, 1, 0, 11}, {2, 1, 0, 1, 0, -11}, {2, 0, 0, 1, 0, -11}, {2, -1, 0, 1, 0, -11},
                {3, 0, 0, 1, 0, 3}, {0, 0, 0, 1, 1, 0}, {3, 0, 0, 1, 1, 0}}},
        {"entry level with the moves log", LoggedEntryLevel()},
        {"depth-11 type-2 and type-3 nodes",
            {{2, 1, 0, 1, 0, 11}, {3, 1, 0, 1, 0, 11}, {2, 0, 0, 1, 0, 11}, {3, 0, 0, 1, 0, 11}, {2, -1, 0, 1, 0, 11},
                {3, -1, 0, 1, 0, 11}}},
        {"type 0 off the entry level", OffEntryLevel(0, {-1, 0, 1})},
        {"type 1 off the entry level",
            {{1, -1, 1, 1, 1, 9}, {1, -1, 1, 1, 1, 11}, {1, -1, 1, 1, 0, 11}, {1, -1, 1, 0, 1, 9}, {1, -1, 1, 0, 1, 11},
                {1, -1, 1, 0, 0, 9}, {1, -1, 1, 0, 0, 11}, {1, -1, 0, 1, 1, 9}, {1, -1, 0, 1, 1, 11},
                {1, -1, 0, 1, 0, 11}, {1, -1, 0, 0, 1, 9}, {1, -1, 0, 0, 1, 11}, {1, -1, 0, 0, 0, 9},
                {1, -1, 0, 0, 0, 11}, {1, 0, 1, 1, 1, 9}, {1, 0, 1, 1, 1, 11}, {1, 0, 1, 1, 0, 11}, {1, 0, 1, 0, 1, 9},
                {1, 0, 1, 0, 1, 11}, {1, 0, 1, 0, 0, 9}, {1, 0, 1, 0, 0, 11}, {1, 0, 0, 1, 1, 9}, {1, 0, 0, 1, 1, 11},
                {1, 0, 0, 1, 0, 11}, {1, 0, 0, 0, 1, 9}, {1, 0, 0, 0, 1, 11}, {1, 0, 0, 0, 0, 9}, {1, 0, 0, 0, 0, 11},
                {1, 1, 1, 1, 1, 9}, {1, 1, 1, 1, 1, 11}, {1, 1, 1, 1, 0, 11}, {1, 1, 1, 0, 1, 9}, {1, 1, 1, 0, 1, 11},
                {1, 1, 1, 0, 0, 9}, {1, 1, 1, 0, 0, 11}, {1, 1, 0, 1, 1, 9}, {1, 1, 0, 1, 1, 11}, {1, 1, 0, 1, 0, 11},
                {1, 1, 0, 0, 1, 9}, {1, 1, 0, 0, 1, 11}, {1, 1, 0, 0, 0, 9}, {1, 1, 0, 0, 0, 11}}},
        {"type 2 off the entry level, VerifyHeuristics -1 and 0",
            {{2, -1, 1, 1, 1, 9}, {2, -1, 1, 1, 1, 11}, {2, -1, 1, 1, 0, 11}, {2, -1, 1, 0, 1, 9}, {2, -1, 1, 0, 1, 11},
                {2, -1, 1, 0, 0, 9}, {2, -1, 1, 0, 0, 11}, {2, -1, 0, 1, 1, 9}, {2, -1, 0, 1, 1, 11},
                {2, -1, 0, 0, 1, 9}, {2, -1, 0, 0, 1, 11}, {2, -1, 0, 0, 0, 9}, {2, -1, 0, 0, 0, 11},
                {2, 0, 1, 1, 1, 9}, {2, 0, 1, 1, 1, 11}, {2, 0, 1, 1, 0, 11}, {2, 0, 1, 0, 1, 9}, {2, 0, 1, 0, 1, 11},
                {2, 0, 1, 0, 0, 9}, {2, 0, 1, 0, 0, 11}, {2, 0, 0, 1, 1, 9}, {2, 0, 0, 1, 1, 11}, {2, 0, 0, 0, 1, 9},
                {2, 0, 0, 0, 1, 11}, {2, 0, 0, 0, 0, 9}, {2, 0, 0, 0, 0, 11}}},
        {"type 2 off the entry level, VerifyHeuristics 1",
            {{2, 1, 1, 1, 1, 9}, {2, 1, 1, 1, 1, 11}, {2, 1, 1, 1, 0, 11}, {2, 1, 1, 0, 1, 9}, {2, 1, 1, 0, 1, 11},
                {2, 1, 1, 0, 0, 9}, {2, 1, 1, 0, 0, 11}, {2, 1, 0, 1, 1, 9}, {2, 1, 0, 1, 1, 11}, {2, 1, 0, 0, 1, 9},
                {2, 1, 0, 0, 1, 11}, {2, 1, 0, 0, 0, 9}, {2, 1, 0, 0, 0, 11}}},
        {"type 3 off the entry level",
            {{3, -1, 1, 1, 1, 9}, {3, -1, 1, 1, 1, 11}, {3, -1, 1, 1, 0, 11}, {3, -1, 1, 0, 1, 9}, {3, -1, 1, 0, 1, 11},
                {3, -1, 1, 0, 0, 9}, {3, -1, 1, 0, 0, 11}, {3, -1, 0, 1, 1, 9}, {3, -1, 0, 1, 1, 11},
                {3, -1, 0, 0, 1, 9}, {3, -1, 0, 0, 1, 11}, {3, -1, 0, 0, 0, 9}, {3, -1, 0, 0, 0, 11},
                {3, 0, 1, 1, 1, 9}, {3, 0, 1, 1, 1, 11}, {3, 0, 1, 1, 0, 11}, {3, 0, 1, 0, 1, 9}, {3, 0, 1, 0, 1, 11},
                {3, 0, 1, 0, 0, 9}, {3, 0, 1, 0, 0, 11}, {3, 0, 0, 1, 1, 9}, {3, 0, 0, 1, 1, 11}, {3, 0, 0, 0, 1, 9},
                {3, 0, 0, 0, 1, 11}, {3, 0, 0, 0, 0, 9}, {3, 0, 0, 0, 0, 11}, {3, 1, 1, 1, 1, 9}, {3, 1, 1, 1, 1, 11},
                {3, 1, 1, 1, 0, 11}, {3, 1, 1, 0, 1, 9}, {3, 1, 1, 0, 1, 11}, {3, 1, 1, 0, 0, 9}, {3, 1, 1, 0, 0, 11},
                {3, 1, 0, 1, 1, 9}, {3, 1, 0, 1, 1, 11}, {3, 1, 0, 0, 1, 9}, {3, 1, 0, 0, 1, 11}, {3, 1, 0, 0, 0, 9},
                {3, 1, 0, 0, 0, 11}}},
        {"type 4 off the entry level", OffEntryLevel(4, {-1, 0, 1})},
        {"type 5 off the entry level, VerifyHeuristics -1 and 0", OffEntryLevel(5, {-1, 0})},
        {"type 5 off the entry level, VerifyHeuristics 1",
            {{5, 1, 1, 1, 1, 9}, {5, 1, 1, 1, 1, 11}, {5, 1, 1, 1, 0, 11}, {5, 1, 1, 0, 1, 9}, {5, 1, 1, 0, 1, 11},
                {5, 1, 1, 0, 0, 9}, {5, 1, 1, 0, 0, 11}, {5, 1, 0, 1, 1, 9}, {5, 1, 0, 1, 1, 11}, {5, 1, 0, 1, 0, 11},
                {5, 1, 0, 0, 1, 9}, {5, 1, 0, 0, 1, 11}, {5, 1, 0, 0, 0, 9}, {5, 1, 0, 0, 0, 11}}},
        {"type 6 off the entry level", OffEntryLevel(6, {-1, 0, 1})},
        {"type 7 off the entry level",
            {{7, -1, 1, 1, 1, 9}, {7, -1, 1, 1, 1, 11}, {7, -1, 1, 1, 0, 9}, {7, -1, 1, 0, 1, 9}, {7, -1, 1, 0, 1, 11},
                {7, -1, 1, 0, 0, 9}, {7, -1, 1, 0, 0, 11}, {7, -1, 0, 1, 1, 9}, {7, -1, 0, 1, 1, 11},
                {7, -1, 0, 1, 0, 9}, {7, -1, 0, 0, 1, 9}, {7, -1, 0, 0, 1, 11}, {7, -1, 0, 0, 0, 9},
                {7, -1, 0, 0, 0, 11}, {7, 0, 1, 1, 1, 9}, {7, 0, 1, 1, 1, 11}, {7, 0, 1, 1, 0, 9}, {7, 0, 1, 0, 1, 9},
                {7, 0, 1, 0, 1, 11}, {7, 0, 1, 0, 0, 9}, {7, 0, 1, 0, 0, 11}, {7, 0, 0, 1, 1, 9}, {7, 0, 0, 1, 1, 11},
                {7, 0, 0, 1, 0, 9}, {7, 0, 0, 0, 1, 9}, {7, 0, 0, 0, 1, 11}, {7, 0, 0, 0, 0, 9}, {7, 0, 0, 0, 0, 11},
                {7, 1, 1, 1, 1, 9}, {7, 1, 1, 1, 1, 11}, {7, 1, 1, 1, 0, 9}, {7, 1, 1, 0, 1, 9}, {7, 1, 1, 0, 1, 11},
                {7, 1, 1, 0, 0, 9}, {7, 1, 1, 0, 0, 11}, {7, 1, 0, 1, 1, 9}, {7, 1, 0, 1, 1, 11}, {7, 1, 0, 1, 0, 9},
                {7, 1, 0, 0, 1, 9}, {7, 1, 0, 0, 1, 11}, {7, 1, 0, 0, 0, 9}, {7, 1, 0, 0, 0, 11}}},
        {"type 8 off the entry level, VerifyHeuristics -1 and 0",
            {{8, -1, 1, 1, 1, 9}, {8, -1, 1, 1, 1, 11}, {8, -1, 1, 1, 0, 9}, {8, -1, 1, 0, 1, 9}, {8, -1, 1, 0, 1, 11},
                {8, -1, 1, 0, 0, 9}, {8, -1, 1, 0, 0, 11}, {8, -1, 0, 1, 1, 9}, {8, -1, 0, 1, 1, 11},
                {8, -1, 0, 1, 0, 9}, {8, -1, 0, 0, 1, 9}, {8, -1, 0, 0, 1, 11}, {8, -1, 0, 0, 0, 9},
                {8, -1, 0, 0, 0, 11}, {8, 0, 1, 1, 1, 9}, {8, 0, 1, 1, 1, 11}, {8, 0, 1, 1, 0, 9}, {8, 0, 1, 0, 1, 9},
                {8, 0, 1, 0, 1, 11}, {8, 0, 1, 0, 0, 9}, {8, 0, 1, 0, 0, 11}, {8, 0, 0, 1, 1, 9}, {8, 0, 0, 1, 1, 11},
                {8, 0, 0, 1, 0, 9}, {8, 0, 0, 0, 1, 9}, {8, 0, 0, 0, 1, 11}, {8, 0, 0, 0, 0, 9}, {8, 0, 0, 0, 0, 11}}},
        {"type 8 off the entry level, VerifyHeuristics 1",
            {{8, 1, 1, 1, 1, 9}, {8, 1, 1, 1, 1, 11}, {8, 1, 1, 1, 0, 9}, {8, 1, 1, 0, 1, 9}, {8, 1, 1, 0, 1, 11},
                {8, 1, 1, 0, 0, 9}, {8, 1, 1, 0, 0, 11}, {8, 1, 0, 1, 1, 9}, {8, 1, 0, 1, 1, 11}, {8, 1, 0, 1, 0, 9},
                {8, 1, 0, 0, 1, 9}, {8, 1, 0, 0, 1, 11}, {8, 1, 0, 0, 0, 9}, {8, 1, 0, 0, 0, 11}}},
        {"type 9 off the entry level",
            {{9, -1, 1, 1, 1, 9}, {9, -1, 1, 1, 1, 11}, {9, -1, 1, 1, 0, 9}, {9, -1, 1, 0, 1, 9}, {9, -1, 1, 0, 1, 11},
                {9, -1, 1, 0, 0, 9}, {9, -1, 1, 0, 0, 11}, {9, -1, 0, 1, 1, 9}, {9, -1, 0, 1, 1, 11},
                {9, -1, 0, 1, 0, 9}, {9, -1, 0, 0, 1, 9}, {9, -1, 0, 0, 1, 11}, {9, -1, 0, 0, 0, 9},
                {9, -1, 0, 0, 0, 11}, {9, 0, 1, 1, 1, 9}, {9, 0, 1, 1, 1, 11}, {9, 0, 1, 1, 0, 9}, {9, 0, 1, 0, 1, 9},
                {9, 0, 1, 0, 1, 11}, {9, 0, 1, 0, 0, 9}, {9, 0, 1, 0, 0, 11}, {9, 0, 0, 1, 1, 9}, {9, 0, 0, 1, 1, 11},
                {9, 0, 0, 1, 0, 9}, {9, 0, 0, 0, 1, 9}, {9, 0, 0, 0, 1, 11}, {9, 0, 0, 0, 0, 9}, {9, 0, 0, 0, 0, 11},
                {9, 1, 1, 1, 1, 9}, {9, 1, 1, 1, 1, 11}, {9, 1, 1, 1, 0, 9}, {9, 1, 1, 0, 1, 9}, {9, 1, 1, 0, 1, 11},
                {9, 1, 1, 0, 0, 9}, {9, 1, 1, 0, 0, 11}, {9, 1, 0, 1, 1, 9}, {9, 1, 0, 1, 1, 11}, {9, 1, 0, 1, 0, 9},
                {9, 1, 0, 0, 1, 9}, {9, 1, 0, 0, 1, 11}, {9, 1, 0, 0, 0, 9}, {9, 1, 0, 0, 0, 11}}},
    };
}

TEST(FfmLaunchers, TheDerivedListEqualsTheWrittenListsTypeByType)
{
    std::map<TKey, std::string> written;
    for (const WrittenList& list : WrittenLists())
        for (const TWrittenRow& row : list.rows) {
            const auto [at, fresh] = written.emplace(row, list.name);
            EXPECT_TRUE(fresh) << NameOf(row) << " is written in " << at->second << " and in " << list.name;
        }
    std::set<TKey> derived;
    for (const LauncherRow& row : kLaunchers)
        EXPECT_TRUE(derived.insert(KeyOf(row.tuple)).second) << "two launchers " << NameOf(row.tuple);
    const int perType[] = {49, 48, 51, 50, 48, 48, 48, 48, 48, 48};
    for (int type = 0; type <= 9; ++type) {
        SCOPED_TRACE("FfmType " + std::to_string(type));
        int count = 0;
        for (const auto& [key, list] : written)
            if (std::get<0>(key) == type && derived.count(key) == 0)
                ADD_FAILURE() << "no launcher " << NameOf(key) << " (" << list << ")";
        for (const TKey& key : derived) {
            if (std::get<0>(key) != type)
                continue;
            ++count;
            if (written.count(key) == 0)
                ADD_FAILURE() << "launcher " << NameOf(key) << " is in no written list";
        }
        EXPECT_EQ(count, perType[type]);
    }
    EXPECT_EQ(derived.size(), 486u);
    // The bounded searches have no node row; every other launcher has the row of its own tuple.
    std::set<TKey> nodes;
    for (const NodeRow& row : kNodes)
        nodes.insert(KeyOf(row.tuple));
    EXPECT_EQ(nodes.size(), 483u);
    for (const LauncherRow& row : kLaunchers)
        EXPECT_EQ(nodes.count(KeyOf(row.tuple)) == 1, !IsBounded(row.tuple)) << NameOf(row.tuple);
}

// Each field a launcher might leave unwritten differs from the new slot's value in some launcher,
// so the slot test below sees it.
TEST(FfmLaunchers, EveryFieldDiffersFromTheNewSlotSomewhere)
{
    const TFfmSearchTuple fresh{};
    int differs[6] = {};
    for (const LauncherRow& row : kLaunchers) {
        const TFfmSearchTuple& t = row.tuple;
        differs[0] += t.bLogMoves != fresh.bLogMoves;
        differs[1] += t.m_shLookForQuickerMateDepth != fresh.m_shLookForQuickerMateDepth;
        differs[2] += t.bUseTemporaryRegister != fresh.bUseTemporaryRegister;
        differs[3] += t.FfmType != fresh.FfmType;
        differs[4] += t.VerifyHeuristics != fresh.VerifyHeuristics;
        differs[5] += t.bQueenMoveDepthCap != fresh.bQueenMoveDepthCap;
    }
    for (int i = 0; i < 6; ++i)
        EXPECT_GT(differs[i], 0) << "field " << i;
}

// A recorder the workers may call at the same time. For a slot it also keeps the worker's
// thread number.
std::mutex g_lockRecords;
std::vector<TFfmSearchRecord> g_vRecords;
std::vector<std::pair<TFfmSearchTuple, int16_t>> g_vSlotThreads;

// The moves-log files in the working folder when a type-7 level starts, taken when asked.
bool g_bListLogsAtTypeSevenLaunch = false;
std::set<std::string> g_vLogsAtTypeSevenLaunch;
std::atomic<bool> g_bTypeSevenLevelStarted{false};

void RecordLocked(const TFfmSearchRecord& r)
{
    std::lock_guard<std::mutex> lock(g_lockRecords);
    g_vRecords.push_back(r);
    if (r.event == FfmSearchEvent::Slot)
        g_vSlotThreads.emplace_back(r.tuple, r.node->analysisData->m_shThreadNumber);
    if (r.event == FfmSearchEvent::Launch && r.tuple.FfmType == 7 && g_bListLogsAtTypeSevenLaunch) {
        for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::current_path()))
            g_vLogsAtTypeSevenLaunch.insert(entry.path().filename().string());
        g_bTypeSevenLevelStarted = true;
    }
}

void ClearRecords()
{
    std::lock_guard<std::mutex> lock(g_lockRecords);
    g_vRecords.clear();
    g_vSlotThreads.clear();
}

std::vector<TFfmSearchRecord> Records(FfmSearchEvent event)
{
    std::lock_guard<std::mutex> lock(g_lockRecords);
    std::vector<TFfmSearchRecord> out;
    for (const TFfmSearchRecord& r : g_vRecords)
        if (r.event == event)
            out.push_back(r);
    return out;
}

class FfmLaunchersTest : public testing::Test {
protected:
    void SetUp() override
    {
        ClearRecords();
        m_pfnRecorder = SetFfmSearchRecorder(&RecordLocked);
    }
    void TearDown() override
    {
        SetFfmSearchRecorder(m_pfnRecorder);
        SetFfmSearchScript(nullptr);
    }

    TFfmSearchRecorder m_pfnRecorder = nullptr;
};

// The slot's six fields in record order; VerifyHeuristics -1 is the byte 255.
void ExpectSlotHolds(const TFfmSearchTuple& slot, const TFfmSearchTuple& e)
{
    EXPECT_EQ(slot.bLogMoves, e.bLogMoves);
    EXPECT_EQ(slot.m_shLookForQuickerMateDepth, e.m_shLookForQuickerMateDepth);
    EXPECT_EQ(slot.bUseTemporaryRegister, e.bUseTemporaryRegister);
    EXPECT_EQ(slot.FfmType, e.FfmType);
    uint8_t verifyByte = 0;
    std::memcpy(&verifyByte, &slot.VerifyHeuristics, 1);
    EXPECT_EQ(verifyByte, e.VerifyHeuristics < 0 ? 255 : e.VerifyHeuristics);
    EXPECT_EQ(slot.bQueenMoveDepthCap, e.bQueenMoveDepthCap);
}

constexpr const char* kNoDepthMessage =
    "Error: no implementation in FindMateMultithreadingLevelThreadProcFFM for m_shLookForQuickerMateDepth";

// Each launcher on a calling node with one half-move left, two moves and two threads per level:
// both slots hold its six values and both workers run the node search of its own tuple, which
// answers by the short end. The bounded searches' workers run no node.
TEST_F(FfmLaunchersTest, EveryLauncherFillsEverySlotWithItsValuesAndItsWorkersRunItsNode)
{
    for (const LauncherRow& row : kLaunchers) {
        SCOPED_TRACE(NameOf(row.tuple));
        const bool bounded = IsBounded(row.tuple);
        TestPosition p(kNoMate, {.halfMoves = 1, .task = 11, .problem = true});
        p.Data().m_ucThreadsPerLevel = 2;
        TMove moves[2] = {MoveFromText("b1b2"), MoveFromText("b1b3")};
        ClearRecords();
        EXPECT_EQ(row.launch(p.Node(), 2, moves, kFfmWorkerBudget), 0);

        const std::vector<TFfmSearchRecord> launches = Records(FfmSearchEvent::Launch);
        ASSERT_EQ(launches.size(), 1u);
        EXPECT_EQ(launches[0].node, &p.Node());
        EXPECT_EQ(KeyOf(launches[0].tuple), KeyOf(row.tuple));
        EXPECT_EQ(launches[0].plies, 2);

        const std::vector<TFfmSearchRecord> slots = Records(FfmSearchEvent::Slot);
        ASSERT_EQ(slots.size(), 2u);
        std::set<const TChessboard*> workerNodes;
        for (const TFfmSearchRecord& s : slots) {
            ExpectSlotHolds(s.tuple, row.tuple);
            EXPECT_NE(s.node, &p.Node());
            workerNodes.insert(s.node);
        }
        EXPECT_EQ(workerNodes.size(), 2u);

        const std::vector<TFfmSearchRecord> entries = Records(FfmSearchEvent::Entry);
        ASSERT_EQ(entries.size(), bounded ? 0u : 2u);
        for (const TFfmSearchRecord& e : entries) {
            EXPECT_EQ(KeyOf(e.tuple), KeyOf(row.tuple));
            EXPECT_EQ(e.budget, kFfmWorkerBudget);
            EXPECT_EQ(workerNodes.count(e.node), 1u);
        }
        EXPECT_EQ(p.Problem().m_bWorkerError.load(), bounded ? 1 : 0);
        if (bounded) {
            EXPECT_EQ(p.Problem().m_wsWorkerError, kNoDepthMessage);
        }
    }
}

// Slots carrying values no launcher writes: flag bytes above one count as set; a depth, type or
// VerifyHeuristics byte without a node search ends the worker with result 0 and the message.
struct SlotCase {
    const char* name;
    TFfmSearchTuple slot;  // log, depth, register, type, verify, cap as the slot holds them
    bool runs;
    TFfmSearchTuple entered;  // the node search it runs
    const char* error;        // else the message
};

constexpr const char* kNoTypeMessage =
    "Error: no implementation in FindMateMultithreadingLevelThreadProcFFM for bAllowExceptions";
constexpr const char* kNoVerifyMessage =
    "Error: no implementation in FindMateMultithreadingLevelThreadProcFFM for VerifyHeuristics";

const SlotCase kSlotCases[] = {
    {"TypeEightFlagBytesFiveAndThree", {5, 11, 0, 8, -1, 3}, true, {1, 11, 0, 8, -1, 1}, nullptr},
    {"TypeSevenRegisterByteTwo", {0, 9, 2, 7, 0, 0}, true, {0, 9, 1, 7, 0, 0}, nullptr},
    {"TypeEightLoggedEntryLevel", {1, 11, 1, 8, 0, 0}, true, {1, 11, 1, 8, 0, 0}, nullptr},
    {"LoggedPreCheckFollowerOfTypeThree", {0, 11, 1, 3, -1, 0}, true, {0, 11, 1, 3, -1, 0}, nullptr},
    {"BoundedTypeZeroTupleWithDepthNine", {0, 9, 1, 0, 0, 1}, true, {0, 9, 1, 0, 0, 1}, nullptr},
    {"BoundedTypeZeroTupleWithDepthEleven", {0, 11, 1, 0, 0, 1}, true, {0, 11, 1, 0, 0, 1}, nullptr},
    {"BoundedTypeZero", {0, 0, 1, 0, 0, 1}, false, {}, kNoDepthMessage},
    {"BoundedTypeThreeCapped", {0, 0, 1, 3, 0, 1}, false, {}, kNoDepthMessage},
    {"BoundedTypeThreeDepthThree", {0, 3, 1, 3, 0, 0}, false, {}, kNoDepthMessage},
    {"TypeSevenDepthTen", {0, 10, 1, 7, 0, 0}, false, {}, kNoDepthMessage},
    {"TypeSevenDepthZero", {1, 0, 1, 7, 1, 0}, false, {}, kNoDepthMessage},
    {"TypeSevenDepthMinusEleven", {0, -11, 1, 7, -1, 0}, false, {}, kNoDepthMessage},
    {"TypeTen", {0, 9, 1, 10, 0, 0}, false, {}, kNoTypeMessage},
    {"VerifyByteTwo", {0, 9, 1, 5, 2, 0}, false, {}, kNoVerifyMessage},
    {"VerifyByte254", {1, 11, 1, 8, -2, 0}, false, {}, kNoVerifyMessage},
};

TEST_F(FfmSearchRoutingTest, SlotsOutsideTheLaunchersValues)
{
    for (const SlotCase& c : kSlotCases) {
        SCOPED_TRACE(c.name);
        const int8_t result = RunSlot(c.slot);
        const std::vector<Seen> slots = Events(FfmSearchEvent::Slot);
        ASSERT_EQ(slots.size(), 1u);
        EXPECT_EQ(KeyOf(slots[0].tuple), KeyOf(c.slot));
        if (c.runs) {
            EXPECT_EQ(result, 1);
            ExpectEntered(c.entered);
            EXPECT_EQ(m_position.Problem().m_bWorkerError.load(), 0);
        } else {
            EXPECT_EQ(result, 0);
            EXPECT_TRUE(Events(FfmSearchEvent::Entry).empty());
            EXPECT_EQ(m_position.Problem().m_bWorkerError.load(), 1);
            EXPECT_EQ(m_position.Problem().m_wsWorkerError, c.error);
        }
    }
}

// The node that spreads, and the tuple it runs its own body under; every other search answers 0
// at once.
const TChessboard* g_pSpreading = nullptr;
TKey g_spreadingTuple;

int8_t OnlyTheSpreadingNodeSearches(const TFfmSearchTuple& tuple, TChessboard& node, uint16_t /*budget*/)
{
    return &node == g_pSpreading && KeyOf(tuple) == g_spreadingTuple ? -1 : 0;
}

// For each FfmType and VerifyHeuristics, one node row (a different kind in turn) at a node that
// spreads: it calls the launcher of its own tuple and no other, and the workers run its node.
TEST_F(FfmLaunchersTest, ASpreadingNodeCallsTheLauncherOfItsOwnTuple)
{
    std::map<std::pair<int, int>, std::vector<const NodeRow*>> byTypeAndVerify;
    for (const NodeRow& row : kNodes)
        byTypeAndVerify[{row.tuple.FfmType, row.tuple.VerifyHeuristics}].push_back(&row);
    ASSERT_EQ(byTypeAndVerify.size(), 30u);
    SetFfmSearchScript(&OnlyTheSpreadingNodeSearches);
    size_t turn = 0;
    for (const auto& [typeAndVerify, rows] : byTypeAndVerify) {
        const NodeRow& row = *rows[turn++ * 5 % rows.size()];
        SCOPED_TRACE(NameOf(row.tuple));
        TestPosition p("Kd4 Rb1 kh8 ra7", {.halfMoves = 13, .task = 15, .markedLine = false, .problem = true});
        p.Problem().m_byLevels = 2;
        p.Data().m_ucThreadsPerLevel = 2;
        p.Node().heuristics = SH_FINDFORCEDMATE;
        p.Node().heuristicsKey = ComputeHeuristicsKey(p.Node());
        g_pSpreading = &p.Node();
        g_spreadingTuple = KeyOf(row.tuple);
        ClearRecords();
        EXPECT_EQ(row.search(p.Node(), kFfmWorkerBudget), 0);

        const std::vector<TFfmSearchRecord> launches = Records(FfmSearchEvent::Launch);
        ASSERT_EQ(launches.size(), 1u);
        EXPECT_EQ(launches[0].node, &p.Node());
        EXPECT_EQ(KeyOf(launches[0].tuple), KeyOf(row.tuple));
        const std::vector<TFfmSearchRecord> slots = Records(FfmSearchEvent::Slot);
        ASSERT_EQ(slots.size(), 2u);
        std::set<const TChessboard*> workerNodes;
        for (const TFfmSearchRecord& s : slots) {
            ExpectSlotHolds(s.tuple, row.tuple);
            workerNodes.insert(s.node);
        }
        int workerEntries = 0;
        for (const TFfmSearchRecord& e : Records(FfmSearchEvent::Entry)) {
            if (workerNodes.count(e.node) == 0)
                continue;
            ++workerEntries;
            EXPECT_EQ(KeyOf(e.tuple), KeyOf(row.tuple));
            EXPECT_EQ(e.budget, kFfmWorkerBudget);
        }
        EXPECT_EQ(workerEntries, 2);
        g_pSpreading = nullptr;
    }
}

// The forced-mate search of one first move in a task of 15 half-moves: the entry-level nodes after
// Black's replies have 13 half-moves left, no mate within them, and spread when the problem has
// two levels. The nodes below the entry level answer 0 at once.
int8_t EntryLevelAndItsWorkersOnly(const TFfmSearchTuple& /*tuple*/, TChessboard& node, uint16_t /*budget*/)
{
    return node.halfMovesLeft >= 13 ? -1 : 0;
}

std::set<TKey> LaunchersOfARootSearch(uint8_t type, int8_t verify, bool logged, uint8_t levels)
{
    TestPosition p("Kf6 Rb1 kh8 ra2", {.halfMoves = 15, .task = 15, .markedLine = false, .problem = true});
    p.Problem().m_byLevels = levels;
    TThreadAnalysisData& data = p.Data();
    data.m_ucThreadsPerLevel = 2;
    data.FfmType = type;
    data.FfmWithOtherHeuristics = verify;
    data.m_FfmPresetMove = MoveFromText("b1b8");
    p.Node().heuristics = SH_FINDFORCEDMATE;
    p.Node().heuristicsKey = ComputeHeuristicsKey(p.Node());
    ClearRecords();
    if (logged)
        FfmRootDispatchLogged(p.Node());
    else
        FfmRootDispatch(p.Node());
    std::set<TKey> launched;
    for (const TFfmSearchRecord& r : Records(FfmSearchEvent::Launch))
        launched.insert(KeyOf(r.tuple));
    return launched;
}

// The slots of types 7 to 9 carry the register, no cap and depth 11.
void ExpectTypesSevenToNineSlotsAtDepthEleven()
{
    for (const auto& [slot, thread] : g_vSlotThreads)
        if (slot.FfmType >= 7) {
            EXPECT_EQ(slot.bUseTemporaryRegister, 1);
            EXPECT_EQ(slot.bQueenMoveDepthCap, 0);
            EXPECT_EQ(slot.m_shLookForQuickerMateDepth, 11);
        }
}

// With the moves log on or off, only the entry-level launcher of the search's own type, mode and
// log is called, and for types 0 to 2 the type-3 one of the same mode and log: without the log
// none of the logged ones. With one level none at all.
TEST_F(FfmLaunchersTest, ARootSearchCallsOnlyTheLaunchersOfItsTypeModeAndLog)
{
    SetFfmSearchScript(&EntryLevelAndItsWorkersOnly);
    for (uint8_t type = 0; type < kFfmTypeCount; ++type) {
        const int16_t depth = type <= 6 ? 9 : 11;
        for (const int8_t verify : {1, 0, -1}) {
            for (const uint8_t log : {1, 0}) {
                SCOPED_TRACE(testing::Message()
                    << "FfmType " << int{type} << ", VerifyHeuristics " << int{verify} << ", moves log " << int{log});
                const TKey own{type, verify, log, 1, 0, depth};
                const std::set<TKey> launched = LaunchersOfARootSearch(type, verify, log != 0, 2);
                EXPECT_EQ(launched.count(own), 1u);
                for (const TKey& key : launched)
                    EXPECT_TRUE(key == own || (type <= 2 && key == TKey{3, verify, log, 1, 0, 9})) << NameOf(key);
                ExpectTypesSevenToNineSlotsAtDepthEleven();
            }
        }
    }
    for (uint8_t type = 0; type < kFfmTypeCount; ++type)
        for (const bool logged : {true, false})
            EXPECT_TRUE(LaunchersOfARootSearch(type, static_cast<int8_t>(1 - type % 3), logged, 1).empty())
                << int{type} << " " << logged;
}

TNodeSearch NodeSearchOf(const TKey& key)
{
    for (const NodeRow& row : kNodes)
        if (KeyOf(row.tuple) == key)
            return row.search;
    return nullptr;
}

// The searches at 13 half-moves left or more run their bodies, apart from the type-2 searches
// that the workers of a type-7 level run on their own node copies; every node below answers 0.
int8_t WithoutTheTypeSevenWorkersTypeTwoSearch(const TFfmSearchTuple& tuple, TChessboard& node, uint16_t budget)
{
    if (tuple.FfmType == 2 && g_bTypeSevenLevelStarted)
        return 0;
    return EntryLevelAndItsWorkersOnly(tuple, node, budget);
}

// The logged entry-level type-7 node two half-moves into a task of 15, right after White took the
// black queen, with the fallback on and two levels: its type-2 search on the node spreads with
// the depth-11 type-2 launcher, whose slots carry no moves log and whose workers write no line,
// while the workers of the node's own level, of the same thread numbers, do.
TEST_F(FfmLaunchersTest, ALoggedTypeSevenNodeSpreadsItsTypeTwoSearchWithoutTheLog)
{
    ScratchDir dir{ScratchOptions{.workingDirectory = true}};
    LogMoves = 1;
    g_bListLogsAtTypeSevenLaunch = true;
    SetFfmSearchScript(&WithoutTheTypeSevenWorkersTypeTwoSearch);
    for (const int8_t verify : {1, 0, -1}) {
        SCOPED_TRACE(testing::Message() << "VerifyHeuristics " << int{verify});
        TestPosition p("Kf6 Rb1 Bd3 kh8 rc2 pa3 qb7",
            {.halfMoves = 15, .task = 15, .markedLine = false, .problem = true});
        p.Problem().m_byLevels = 2;
        p.Problem().m_nNumber = static_cast<uint32_t>(50 + verify);
        p.Data().m_ucThreadsPerLevel = 2;
        p.Data().m_bHeuristicFallback = 1;
        p.PlayByHand("b1", "b7", Derive::Reference);
        TChessboard& node = p.PlayByHand("a3", "a2", Derive::Reference);
        ASSERT_EQ(node.halfMovesLeft, 13);
        node.blackQueenCount = 0;
        node.heuristics = SH_FINDFORCEDMATE;
        node.heuristicsKey = ComputeHeuristicsKey(node);
        ClearRecords();
        g_vLogsAtTypeSevenLaunch.clear();
        g_bTypeSevenLevelStarted = false;
        EXPECT_EQ(NodeSearchOf({7, verify, 1, 1, 0, 11})(node, 0x7FFE), 0);

        const TKey typeTwo{2, verify, 0, 1, 0, 11};
        const TKey typeSeven{7, verify, 1, 1, 0, 11};
        std::vector<TKey> launched;
        for (const TFfmSearchRecord& r : Records(FfmSearchEvent::Launch)) {
            EXPECT_EQ(r.node, &node);
            launched.push_back(KeyOf(r.tuple));
        }
        EXPECT_EQ(launched, (std::vector<TKey>{typeTwo, typeSeven}));
        std::set<int16_t> typeTwoWorkers, typeSevenWorkers;
        for (const auto& [slot, thread] : g_vSlotThreads) {
            if (slot.FfmType == 2) {
                ExpectSlotHolds(slot, TFfmSearchTuple{0, 11, 1, 2, verify, 0});
                typeTwoWorkers.insert(thread);
            } else {
                ExpectSlotHolds(slot, TFfmSearchTuple{1, 11, 1, 7, verify, 0});
                typeSevenWorkers.insert(thread);
            }
        }
        ASSERT_EQ(typeTwoWorkers.size(), 2u);
        EXPECT_EQ(typeSevenWorkers, typeTwoWorkers);
        for (const int16_t thread : typeTwoWorkers) {
            const std::string log = MovesLogFileName(p.Problem().m_nNumber, thread);
            EXPECT_EQ(g_vLogsAtTypeSevenLaunch.count(log), 0u) << log;
            EXPECT_TRUE(std::filesystem::exists(dir.File(log))) << log;
        }
    }
    g_bListLogsAtTypeSevenLaunch = false;
    g_bTypeSevenLevelStarted = false;
    LogMoves = 0;
}

}  // namespace
