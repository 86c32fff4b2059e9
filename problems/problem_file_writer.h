#pragma once
// Writer of .cp problem collections, the new-file template, backups and the numbered
// temporary files that hand a problem to a second instance.
//
// Files are written with CR LF line ends and the "UTF-8" marker. A save never damages the file
// on disk: the text goes to a temporary file beside it, the old file gets its backup name too
// (a link or a copy, it stays under its own name), and only when every byte is written and
// flushed is the new one renamed over it. A kill at any moment leaves the old or the new file.
//
// With the option CommentCompatibilityMode every save and every new file is written twice:
// first to name.cpx with the comments of variant moves, then to name.cp without them.

#include <string>

#include "platform/backup_file.h"
#include "platform/prompt.h"
#include "problems/problem_collection.h"

// Writes the collection to `path` (and its pair): the problems it keeps aside in place of the
// copies their entries hold. The collection's watch is closed while
// writing and armed again afterwards. Throws std::runtime_error "Error opening file: " + path
// when the file cannot be created, "Error writing file: " + path when the write fails, and
// "Problem N cannot be written: " + the reason when a problem holds a value that the file cannot
// carry (see ProblemFileEntryText); the files on disk are then unchanged.
void WriteProblemFile(const std::string& path, ProblemCollection& collection = OpenCollection());

// Writes the one-problem template. Mode 0 leaves an existing file alone and answers false;
// mode 1 asks through `owner` before replacing it (no prompt: false); any other mode replaces
// it. True when every file was written.
bool CreateNewProblemFile(const std::string& path, platform::IPrompt* owner, int mode);

// Moves an existing file to its backup name, replacing an old backup (platform::CreateBackupFile),
// and answers that name; empty when no backup was made.
inline std::string BackupProblemFile(const std::string& path) { return platform::CreateBackupFile(path, true); }

// Writes `text` (with the marker) into the first free "./tmp/<prefix><n>.cp" (".cpx" with
// `cpxSuffix`), creating the folder when needed. `prefixAndPath` gives the prefix and receives
// the path. False when the file cannot be opened or written.
bool AppendProblemToTmpFile(std::string& prefixAndPath, const std::string& text, bool cpxSuffix);

// With `add`: the path with a trailing "x" (unless it has one); without: the path less a
// trailing "x".
std::string SetCpxSuffix(const std::string& path, bool add);

// The text of one entry, starting with its empty line. Everything the reader takes from an
// entry is written, game moves included, so that the entry reads back equal. A value that the
// format cannot carry (a line break in a text, a '}' in a variant name, a ']' in a comment, a
// setting or word that is not read back as written, a piece without a FEN letter, ...) throws
// std::runtime_error "Problem N cannot be written: " + the reason.
std::string ProblemFileEntryText(const TChessProblem& problem, bool withComments);
// The text of a whole file: the marker, an empty line and every entry. A problem kept under
// another number than its own is refused like a value the format cannot carry.
// A problem of `storedAside` takes the place of the entry of its number.
std::string ProblemFileText(const TProblemMap& problems, bool withComments, const TProblemMap* storedAside = nullptr);
