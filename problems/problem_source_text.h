#pragma once
// Problems copied from the pages of outside problem databases: a few lines of plain text with
// the database's number of the problem, the authors, the source, the award, the year, the
// stipulation and a FEN. Each line is tried against fixed rules; what is recognised goes into a
// record, which is then applied to the current problem. Texts are UTF-8; positions in a line are
// byte positions.

#include <cstdint>
#include <string>
#include <vector>

#include "board/chessboard.h"

struct TProblemSourceRecord {
    bool found = false;      // at least one line was recognised
    std::string fen;         // the last line that looks like a FEN placement
    std::string authors;     // author names joined with ", "
    int32_t year = 0;        // 1000 to 2999; 0 when none
    int32_t place = 0;       // award place 1, 2 or 3; 0 when none
    std::string sourceCode;  // "P" followed by digits, or "Y" followed by digits
    int32_t moves = 0;       // n of a "#n" line, 1 to kMaxSourceMoves; 0 when none
};

// A "#n" line counts only up to this n: longer tasks do not fit the node stack.
constexpr int32_t kMaxSourceMoves = 300;

// Reads the lines of `text`; never fails.
TProblemSourceRecord ParseProblemSourceText(const std::string& text);

// Applies the record to the start board of a problem: the number of moves, a description made of
// the authors, the year and the source code, a prize tag, and the FEN.
void ApplyProblemSourceRecord(TChessboard& start, const TProblemSourceRecord& record);

// The database reference in the last word of a first line: "P" + digits as it stands, digits
// alone as "Y" + digits; empty for anything else.
std::string SourceCodeFromFirstLine(const std::string& line);

// Up to the first character that is none of "/", letters and 1-9: exactly 7 slashes, one "K",
// one "k", and letters plus the digits' values make 64.
bool LooksLikeFenPlacement(const std::string& line);

// The position of the first match at or after `start` of "[\s|\t|\(\/][1|2]" (a blank or tab,
// "|", "(" or "/" followed by "1", "|" or "2"); -1 when none.
int64_t FindYearCandidate(const std::string& line, size_t start);

// Splits at every separator: empty pieces between two separators stay, a piece after the last
// separator is added only when it is not empty; an empty text gives no piece.
void SplitWideString(const std::string& text, char separator, std::vector<std::string>& pieces);
