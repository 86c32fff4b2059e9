#pragma once
// Stored variants of a problem: named lines of moves with optional comments, kept by name in
// TChessProblem::m_mapLanguageTexts. The main variant is kept under the main-variant name of
// the current language.

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "board/types.h"

class TChessProblem;
struct TChessboard;

// One move of a variant: the move (score 0), its text as it stood in the file and its comment.
struct TVariantMove {
    TMove move;
    std::string text;
    std::string comment;
};

// One stored variant.
struct TProblemTexts {
    std::string name;
    std::vector<TVariantMove> moves;

    const std::vector<TVariantMove>& GetMainVariantMoves() const { return moves; }
    // Same number of moves with equal texts and comments, and (when asked) equal names. The
    // moves themselves are not compared.
    bool Equals(const TProblemTexts& other, bool compareNames) const;
};

using TVariantMap = std::map<std::string, TProblemTexts>;
// Variants in name order, as the line matching hands them out.
using TVariantRefs = std::vector<const TProblemTexts*>;

// The main variant's name in Polish, English and Ukrainian, indexed by language.
extern const char* const MainVariantNames[3];
// The main-variant name of a language; any value but 0, 1 and 2 selects English.
const char* MainVariantName(int languageId);
// The name is the main variant's in one of the languages.
bool IsMainVariantName(const std::string& name);

// The number of the variant's moves that the line from the start board to `node` and then the
// displayed continuation (the next move last) play in order.
uint16_t CountMatchingLineMoves(const TChessboard* node, std::span<const TMove> continuation,
    const TProblemTexts& variant);
// For the line from the start board to `node`: where stored variants leave it (branchOut, with
// the variants still following it there in keepOut) and, when at least two different next
// moves remain, the variants by the text of their next move (nextOut).
void CollectLineVariants(const TChessProblem& problem, const TChessboard* node,
    std::map<const TChessboard*, TVariantRefs>& branchOut, std::map<const TChessboard*, TVariantRefs>& keepOut,
    std::map<std::string, TVariantRefs>& nextOut);
// The comment of the variant's move a − b (as a 16-bit index); empty when out of range.
void VariantMoveComment(const TProblemTexts& variant, uint16_t halfMoves, uint16_t base, std::string& comment);
// Mirrors the variant left to right. Castling cannot be mirrored: the first castling move and
// every move after it are cut, and the answer is false.
bool MirrorMoveList(TProblemTexts& variant);
// MirrorMoveList on every variant; false when any was cut.
bool MirrorVariantMap(TVariantMap& variants);
// Keys the main variant under the name of `languageId`, when it is stored under another
// language's name and not yet under that one.
void RenameMainVariantForLanguage(TVariantMap& variants, int languageId);
