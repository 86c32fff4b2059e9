#pragma once
// What the data-file loader and the packing offers share: an owning FILE pointer and the captions
// of their prompts in the program's language.

#include <cstdio>
#include <memory>

namespace globreg {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePointer = std::unique_ptr<std::FILE, FileCloser>;

// The text for the program's language: Polish, Ukrainian, else English.
const char* ByLanguage(const char* polish, const char* english, const char* ukrainian);
const char* QuestionCaption();
const char* ErrorCaption();
const char* WarningCaption();
const char* InformationCaption();

}  // namespace globreg
