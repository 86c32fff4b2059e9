#pragma once
// What the data-file loader and the packing offers share: an owning FILE pointer and the captions
// of their prompts in the program's language.

#include "platform/file_pointer.h"

namespace globreg {

using platform::FilePointer;

// The text for the program's language: Polish, Ukrainian, else English.
const char* ByLanguage(const char* polish, const char* english, const char* ukrainian);
const char* QuestionCaption();
const char* ErrorCaption();
const char* WarningCaption();
const char* InformationCaption();

}  // namespace globreg
