#pragma once
// Reader of .cp problem collections.
//
// A file holds an optional "UTF-8" marker, optional default clauses ("//!default #n Word")
// and one entry per problem:
//
//   12 #3 AllSolutions GUICHECK 2        number, stipulation, header options
//   //#TAGS                              optional tags section
//   //!VARIANTS … //!ENDVARIANTS         optional variants section
//   //@SortIndications: 1.Qd1-d8         optional sort indications
//   { Desc: … FEN: … Moves: … Answer: … } body
//
// Texts kept as such (descriptions, tags, variants) are UTF-8 in files with the marker and in
// the legacy code page (LegacyCodePage) otherwise; both end up UTF-8 in memory. Errors are
// thrown as std::runtime_error with the reader's message and its place: "Error parsing problem
// N: " before, "\nwhen loading file <path>" after. The reader's notes (each entry read, a number
// read again, a game move refused) go to the input-note writer of threads/console_output.h.

#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>

#include "problems/move_vector.h"
#include "problems/problem_collection.h"

// Option words of the default clauses by move count.
using TDefaultsMap = std::map<uint32_t, std::set<std::string>>;

// Every tag of every entry read since start. Extended without a lock.
extern std::set<std::string> AllTagsSet;
// Guards a collection's problem map while the reader inserts into it; navigation takes it too.
extern std::recursive_mutex CollectionLock;

// Reads the file into `problems`; problems of other numbers already there stay. The entries
// read before a failing one stay in the map and reading stops. With `createIfMissing` a
// missing file is first created from the new-file template. A file that cannot be opened
// throws "Error opening file: " + path without further context.
void ReadProblemFile(const std::string& path, TProblemMap& problems, bool createIfMissing);

// Reads one default clause when the next lexeme is one; otherwise false, cursor unchanged.
bool ParseDefaultClause(const char*& cursor, TDefaultsMap& defaults);

// Reads one entry into `problem` and returns the cursor after its "}".
const char* ParseProblemFileEntry(TChessProblem& problem, const char* cursor, bool utf8, TDefaultsMap& defaults);
// The same, and sets `gameMoves` when the entry has a Moves section, its moves played or not: such
// an entry is a game, whatever its stipulation.
const char* ParseProblemFileEntry(TChessProblem& problem, const char* cursor, bool utf8, TDefaultsMap& defaults,
    bool& gameMoves);

// The answer section of an entry body, or the expected order of White's first moves: the flags
// its keyword sets (PF_ANSWERGIVEN, or PF_EXPECTEDSORTWHITEMOVES with or without
// PF_EXPECTEDSORTWHITEMOVESONLY) and its moves.
struct TAnswerSection {
    uint16_t flags = 0;
    TMoveVector moves;
};

// When `lexeme` is an answer keyword (any case), reads its ":" and its moves up to the "}" of
// the body, which it consumes, into `section` and answers true; otherwise false, nothing read.
// Each move keeps its capture sign and the piece it was given with, or else the piece on
// `start`'s from-square.
bool ReadAnswerSection(const std::string& lexeme, const char*& cursor, const TChessboard& start,
    TAnswerSection& section);

// Reads one move of a game-move list; false at the end of the list, the cursor unchanged.
// Castling is e1-g1 / e1-c1 for White and e8-g8 / e8-c8 for Black.
bool ParseGameMove(const TChessboard& node, const char*& cursor, TMove& move, bool whiteToMove);
