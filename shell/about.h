#pragma once
// The text of the About box.

#include <string>

// The product name, the version and build line (the same in every language), then the contact
// paragraph, the note on the Ukrainian language and the credit, in the current language.
std::string BuildAboutText();
// The same with the build's date ("Feb 18 2024") and time ("13:14:13") given.
std::string BuildAboutText(const char* buildDate, const char* buildTime);
