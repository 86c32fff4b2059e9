#pragma once
// ProblemCollection: the problems of one .cp file by number, the file's path and a change
// watch on its folder. One program-wide instance is the open collection; a reload moves
// collections in and out of it.
//
// The GUI thread and the start-up loader change a collection; the reader inserts problems
// under CollectionLock. Solving threads keep pointers to problems for the length of a run.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/folder_watch.h"
#include "problems/chess_problem.h"

// The problems by number; the map owns them.
using TProblemMap = std::map<uint32_t, std::unique_ptr<TChessProblem>>;

class ProblemCollection {
public:
    ProblemCollection() = default;
    // Closes the watch and frees every problem.
    ~ProblemCollection();
    // Takes over the problems, the path, the file time and the watch; the source is left empty.
    ProblemCollection(ProblemCollection&& source) noexcept;
    ProblemCollection(const ProblemCollection&) = delete;
    ProblemCollection& operator=(const ProblemCollection&) = delete;
    ProblemCollection& operator=(ProblemCollection&&) = delete;

    // Moves `source` into the open collection: its old watch is closed and, unless the source is
    // the open collection itself, its problems are freed and replaced by the source's. The
    // source keeps no watch. Returns the open collection.
    static ProblemCollection& MoveToGlobal(ProblemCollection& source);

    // Takes the file's last-write time (0 when it does not open), splits the path into folder
    // and file name, and starts a watch on the folder.
    void WatchFile();
    // Frees every problem and empties the map.
    void Clear();
    // Closes the watch, takes the new path and watches it.
    void SetFileName(const std::string& path);
    // Closes the watch; the collection then has none.
    void CloseWatch() { m_hChange.reset(); }

    // A copy of a problem shown in its entry for a while (the regression test's mirrored run):
    // `copy` takes the entry of its number, and the problem there goes aside, where the file
    // keeps it (the writer and the list entries read it) until PutBack. False, the copy freed,
    // when the number has no entry or holds a copy already.
    bool PutCopyInPlace(std::unique_ptr<TChessProblem> copy);
    // The problem aside comes back into its entry; answers the copy it replaces, null when the
    // entry held none.
    std::unique_ptr<TChessProblem> PutBack(uint32_t number);
    // Whether entry `number` holds a copy of the problem kept aside.
    bool HoldsCopy(uint32_t number) const { return m_mapStoredAside.count(number) != 0; }
    // The problem the file keeps under `number`: the one aside, else the entry's; null when none.
    const TChessProblem* StoredProblem(uint32_t number) const;

    TProblemMap m_mapProblems;
    // The problems whose entries hold copies of them, by number.
    TProblemMap m_mapStoredAside;
    std::string m_wsPath;
    int64_t m_ftLastWrite = 0;  // nanoseconds of the file clock; 0 when the file did not open
    std::string m_wsFolder;
    std::string m_wsFileName;
    std::unique_ptr<platform::IFolderWatch> m_hChange;  // null: no watch
};

// The open collection, made on first use and destroyed at exit.
ProblemCollection& OpenCollection();

// For problem `number`, the first other problem in number order with the same start position:
// its list head (ProblemListHead) and its description; empty when there is none.
std::string ProblemListEntryText(const ProblemCollection& collection, uint32_t number);
inline std::string ProblemListEntryText(uint32_t number) { return ProblemListEntryText(OpenCollection(), number); }

// The last-write time of a file in the units of m_ftLastWrite; 0 when it is no readable file.
int64_t FileLastWriteTime(const std::string& path);
