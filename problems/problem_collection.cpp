/*
 * Keeps the problems of one file by number, and watches that file's folder for changes. A problem
 * may be replaced for a while by a copy; the original then waits in a second map, and lookups of
 * the stored problem prefer that map. One collection, created on first use, is the open one, and a
 * loaded collection is moved into it.
 */
#include "problems/problem_collection.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/text_utils.h"

ProblemCollection::~ProblemCollection()
{
    CloseWatch();
    Clear();
}

ProblemCollection::ProblemCollection(ProblemCollection&& source) noexcept
    : m_mapProblems(std::move(source.m_mapProblems)), m_mapStoredAside(std::move(source.m_mapStoredAside)),
      m_wsPath(std::move(source.m_wsPath)), m_ftLastWrite(source.m_ftLastWrite),
      m_wsFolder(std::move(source.m_wsFolder)), m_wsFileName(std::move(source.m_wsFileName)),
      m_hChange(std::move(source.m_hChange))
{
    // A moved-from map or string is only guaranteed to be valid, not empty, so each is cleared
    // explicitly.
    source.m_mapProblems.clear();
    source.m_mapStoredAside.clear();
    source.m_wsPath.clear();
    source.m_wsFolder.clear();
    source.m_wsFileName.clear();
}

ProblemCollection& ProblemCollection::MoveToGlobal(ProblemCollection& source)
{
    ProblemCollection& open = OpenCollection();
    // The old watch ends before the path and folder change. If the source is already the open
    // collection, its problems stay and only the watch is dropped.
    open.CloseWatch();
    if (&source != &open) {
        open.Clear();
        open.m_mapProblems.swap(source.m_mapProblems);
        open.m_mapStoredAside.swap(source.m_mapStoredAside);
        open.m_wsPath = std::move(source.m_wsPath);
        open.m_wsFolder = std::move(source.m_wsFolder);
        open.m_wsFileName = std::move(source.m_wsFileName);
        open.m_ftLastWrite = source.m_ftLastWrite;
        open.m_hChange = std::move(source.m_hChange);
    }
    source.m_hChange.reset();
    return open;
}

void ProblemCollection::WatchFile()
{
    m_ftLastWrite = FileLastWriteTime(m_wsPath);
    // Either kind of slash separates: "dir/a.txt" gives folder "dir" and file name "a.txt".
    const size_t separator = m_wsPath.find_last_of("/\\");
    if (separator == std::string::npos) {
        m_wsFolder = std::string(".");
        m_wsFileName = m_wsPath;
    } else {
        m_wsFolder = m_wsPath.substr(0, separator);
        m_wsFileName = m_wsPath.substr(separator + 1);
    }
    m_hChange = platform::WatchFolder(m_wsFolder);
}

void ProblemCollection::Clear()
{
    // Each problem frees its boards and containers as it is destroyed.
    m_mapProblems.clear();
    m_mapStoredAside.clear();
}

// Takes ownership in any case: a refused copy is destroyed on return.
bool ProblemCollection::PutCopyInPlace(std::unique_ptr<TChessProblem> copy)
{
    if (!copy)
        return false;
    const uint32_t number = copy->m_nNumber;
    const auto entry = m_mapProblems.find(number);
    // A second copy under one number is refused, as it would push the first copy into the
    // original's place and lose the original.
    if (entry == m_mapProblems.end() || HoldsCopy(number))
        return false;
    m_mapStoredAside[number] = std::exchange(entry->second, std::move(copy));
    return true;
}

std::unique_ptr<TChessProblem> ProblemCollection::PutBack(uint32_t number)
{
    const auto aside = m_mapStoredAside.find(number);
    if (aside == m_mapStoredAside.end())
        return nullptr;
    // The original returns to its entry and the copy goes to the caller. The emptied slot is
    // erased afterwards, since its presence would mean that a copy is still shown.
    std::unique_ptr<TChessProblem> copy = std::exchange(m_mapProblems[number], std::move(aside->second));
    m_mapStoredAside.erase(aside);
    return copy;
}

const TChessProblem* ProblemCollection::StoredProblem(uint32_t number) const
{
    if (const auto aside = m_mapStoredAside.find(number); aside != m_mapStoredAside.end())
        return aside->second.get();
    const auto entry = m_mapProblems.find(number);
    return entry == m_mapProblems.end() ? nullptr : entry->second.get();
}

void ProblemCollection::SetFileName(const std::string& path)
{
    // The watch is closed first, and the path is set before WatchFile, which derives the folder
    // and the name from it.
    CloseWatch();
    m_wsPath = path;
    WatchFile();
}

ProblemCollection& OpenCollection()
{
    static ProblemCollection collection;
    return collection;
}

// Describes the first other problem with the same start position, or returns an empty text if
// there is none.
std::string ProblemListEntryText(const ProblemCollection& collection, uint32_t number)
{
    // The problems as the file keeps them: not a copy shown in an entry for a while.
    const TChessProblem* own = collection.StoredProblem(number);
    if (!own || !own->GetStartBoard())
        return std::string();
    const uint8_t* squares = own->GetStartBoard()->squares;
    for (const auto& [other, entry] : collection.m_mapProblems) {
        const TChessProblem* problem = collection.StoredProblem(other);
        if (other == number || !problem || !problem->GetStartBoard())
            continue;
        // Only the 64 squares are compared, so problems that differ in other data still match.
        if (std::memcmp(problem->GetStartBoard()->squares, squares, 64) != 0)
            continue;
        return ProblemListHead(other, *problem) + problem->GetDescription();
    }
    return std::string();
}

int64_t FileLastWriteTime(const std::string& path)
{
    if (!IsExistingFile(path))
        return 0;
    // Opening the file proves that it can be read; an unreadable one gives 0, like a missing one.
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return 0;
    std::fclose(file);
    std::error_code error;
    const auto time = std::filesystem::last_write_time(path, error);
    if (error)
        return 0;
    // Counted from the file clock's own epoch, so the value suits comparison with other results of
    // this function, not display as a date.
    return std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count();
}
