#pragma once
// Reading the tag list of another .cp file into a set of known tags.

#include <set>
#include <string>

// Reads the tags of `path` into `tags`: the lines that begin with "//#" after the first line that
// is exactly "//#TAGS", up to the first line that does not; the rest of the file is not read.
// The first line decides the encoding: "UTF-8" (after blanks and tabs) gives UTF-8, anything else
// the legacy code page (LegacyCodePage). False when the file cannot be opened.
bool ImportTagsFromFile(const std::string& path, std::set<std::string>& tags);
