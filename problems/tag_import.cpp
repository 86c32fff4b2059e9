/*
 * Adds the tags listed in a text file to a set. The first line decides the encoding, then lines
 * are skipped up to "//#TAGS", and each following "//#" line gives one tag until another kind of
 * line or the end. Only a file that cannot be opened gives false.
 */
#include "problems/tag_import.h"

#include <fstream>

#include "platform/code_page.h"
#include "problems/program_options.h"

namespace {

// Lines are read up to this many characters; the rest of a longer line is read as the next one.
constexpr size_t kMaxLineLength = 65535;

bool ReadLine(std::ifstream& file, std::string& line)
{
    line.clear();
    char c = 0;
    bool any = false;
    while (line.size() < kMaxLineLength && file.get(c)) {
        any = true;
        if (c == '\n')
            break;
        line.push_back(c);
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    // Tells an empty line, which is true, from the end of the file.
    return any;
}

bool StartsWithUtf8Marker(const std::string& line)
{
    const size_t start = line.find_first_not_of(" \t");
    return start != std::string::npos && line.compare(start, 5, "UTF-8") == 0;
}

}  // namespace

bool ImportTagsFromFile(const std::string& path, std::set<std::string>& tags)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    std::string line;
    if (!ReadLine(file, line))
        return true;
    // Decided before the loop below overwrites the first line.
    const bool utf8 = StartsWithUtf8Marker(line);
    while (line != "//#TAGS") {
        if (!ReadLine(file, line))
            return true;
    }
    while (ReadLine(file, line) && line.starts_with("//#")) {
        const std::string raw = line.substr(3);
        tags.insert(utf8 ? raw : platform::LegacyToUtf8(raw, LegacyCodePage));
    }
    return true;
}
