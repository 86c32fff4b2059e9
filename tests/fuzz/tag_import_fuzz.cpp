// The tag import: the input is another .cp file whose tag list ImportTagsFromFile reads, as
// "Append set of tags from other .cp file..." does. It throws nothing. Every tag is a "//#" line
// of the input without that mark, so none is longer than a line; a file not marked "UTF-8" is
// converted from the legacy code page, so its tags are well-formed UTF-8.

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/text_utils.h"
#include "problems/tag_import.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzz::WriteInput("input.cp", data, size);
    std::set<std::string> tags;
    fuzz::Expect(ImportTagsFromFile(path, tags), "an existing file was not read");
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t firstLineEnd = input.find('\n');
    const std::string firstLine = input.substr(0, firstLineEnd);
    const size_t marker = firstLine.find_first_not_of(" \t");
    const bool utf8 = marker != std::string::npos && firstLine.compare(marker, 5, "UTF-8") == 0;
    for (const std::string& tag : tags) {
        if (utf8) {
            fuzz::Expect(tag.size() <= size, "a tag longer than the file");
            fuzz::Expect(input.find("//#" + tag) != std::string::npos, "a tag that is no line of the file");
        } else {
            fuzz::Expect(IsValidUtf8(tag), "a converted tag is no UTF-8");
        }
    }
    return 0;
}
