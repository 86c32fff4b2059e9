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

    TProblemMap m_mapProblems;
    std::string m_wsPath;
    int64_t m_ftLastWrite = 0;  // nanoseconds of the file clock; 0 when the file did not open
    std::string m_wsFolder;
    std::string m_wsFileName;
    std::unique_ptr<platform::IFolderWatch> m_hChange;  // null: no watch
};

// The open collection, made on first use and destroyed at exit.
ProblemCollection& OpenCollection();

// For problem `number`, the first other problem in number order with the same start position:
// "<number>. #<moves> <description>"; empty when there is none.
std::string ProblemListEntryText(const ProblemCollection& collection, uint32_t number);
inline std::string ProblemListEntryText(uint32_t number) { return ProblemListEntryText(OpenCollection(), number); }

// The last-write time of a file in the units of m_ftLastWrite; 0 when it is no readable file.
int64_t FileLastWriteTime(const std::string& path);
