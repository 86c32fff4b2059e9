#pragma once
// The lexer of problem files and pasted problem texts.
//
// The text is one NUL-terminated byte buffer; a cursor points at the next unread byte. An
// operation moves the cursor only when it returns a lexeme, so after an error the cursor is
// where it was before the call. Errors are thrown as std::runtime_error with the message.
//
// Comments: "/* … */" and "// …" to the end of the line. Special comment lines carry data: a
// line starting with "//!", "//#" or "//@SortIndications" (the last ignoring case) is returned
// whole when the caller asks for special lines; any other "//@" line is an ordinary comment.

#include <string>
#include <vector>

// Blanks: tab, line feed, carriage return, space and the byte 0xA0.
bool IsLexBlank(char c);
// ASCII letters and digits only; bytes 0x80 and above are neither.

// The next lexeme: an identifier (letters, digits, "^" and "_", starting with a letter or
// digit), a special line without its line feed, or any other single byte. At the end of the
// text: "Unexpected end of file." with `throwAtEnd`, else the empty lexeme.
std::string NextLexem(const char*& cursor, bool throwAtEnd, bool specialLines);
// NextLexem, cut before its first carriage return.
std::string ReadLexem(const char*& cursor, bool throwAtEnd, bool specialLines);
// A lexeme that must start with a letter or digit; special lines are skipped.
std::string ReadIdentifier(const char*& cursor);
// A word of letters, digits and "/" between blanks; the cursor rests on the next non-blank
// byte. Empty when the first non-blank byte is none of those.
std::string ReadWord(const char*& cursor);
// Every byte up to the next space, tab, line feed or the end, after skipping spaces and tabs.
std::string ReadToken(const char*& cursor);
// The next byte after tabs, line feeds and spaces is "}"; the cursor does not move.
bool IsClosingBracketNext(const char* cursor);

// Pieces between single spaces; a piece after the last space only when it is not empty.
std::vector<std::string> SplitAtSpaces(const std::string& text);
// Pieces between the separators; the piece after the last separator is always added.
std::vector<std::string> SplitAtChar(const std::string& text, char separator);
// Removes every occurrence of the character from the UTF-8 text.
void RemoveCharFromWideString(std::string& text, char32_t c);
