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
    : m_mapProblems(std::move(source.m_mapProblems)), m_wsPath(std::move(source.m_wsPath)),
      m_ftLastWrite(source.m_ftLastWrite), m_wsFolder(std::move(source.m_wsFolder)),
      m_wsFileName(std::move(source.m_wsFileName)), m_hChange(std::move(source.m_hChange))
{
    source.m_mapProblems.clear();
    source.m_wsPath.clear();
    source.m_wsFolder.clear();
    source.m_wsFileName.clear();
}

ProblemCollection& ProblemCollection::MoveToGlobal(ProblemCollection& source)
{
    ProblemCollection& open = OpenCollection();
    open.CloseWatch();
    if (&source != &open) {
        open.Clear();
        open.m_mapProblems.swap(source.m_mapProblems);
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
}

void ProblemCollection::SetFileName(const std::string& path)
{
    CloseWatch();
    m_wsPath = path;
    WatchFile();
}

ProblemCollection& OpenCollection()
{
    static ProblemCollection collection;
    return collection;
}

std::string ProblemListEntryText(const ProblemCollection& collection, uint32_t number)
{
    const auto own = collection.m_mapProblems.find(number);
    if (own == collection.m_mapProblems.end() || !own->second || !own->second->GetStartBoard())
        return std::string();
    const uint8_t* squares = own->second->GetStartBoard()->squares;
    for (const auto& [other, problem] : collection.m_mapProblems) {
        if (other == number || !problem || !problem->GetStartBoard())
            continue;
        if (std::memcmp(problem->GetStartBoard()->squares, squares, 64) != 0)
            continue;
        return std::to_string(other) + ". #" + std::to_string((problem->m_shPlies + 1) / 2) + " " +
            problem->GetDescription();
    }
    return std::string();
}

int64_t FileLastWriteTime(const std::string& path)
{
    if (!IsExistingFile(path))
        return 0;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return 0;
    std::fclose(file);
    std::error_code error;
    const auto time = std::filesystem::last_write_time(path, error);
    if (error)
        return 0;
    return std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count();
}
