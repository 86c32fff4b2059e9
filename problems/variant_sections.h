#pragma once
// Text form of stored variants and tags, as problem files and problem texts carry them, and the
// one reader of the sections of an entry that hold them.
//
// One variant: "{" name "}" followed by its moves in long notation, separated by spaces; a
// comment follows its move directly: "e7-e5[the only defence]". A variants section is
// "//!VARIANTS", one "//!" line per variant and "//!ENDVARIANTS"; a tags section is "//#TAGS"
// and one "//#" line per tag.

#include <set>
#include <string>

#include "problems/problem_texts.h"
#include "problems/sort_indications.h"

class TChessProblem;

// Parses one variant; odd moves are White's, even ones Black's. With `localise`, a name equal
// to any language's main-variant name becomes that of the current language. On failure the
// error of the move parser is passed on and `variant` is unchanged.
void ParseVariantText(TProblemTexts& variant, const std::string& text, bool localise);
// The next move token at `cursor` and its comment; false when none is left on the line.
bool ReadVariantMoveToken(const char*& cursor, std::string& token, std::string& comment);
// The text form of one variant. With `localise` the Polish and Ukrainian main-variant names are
// written as "Main variant".
std::string VariantToText(const TProblemTexts& variant, bool withComments, bool localise);
// The whole variants section with comments; empty for no variants.
std::string VariantsSectionText(const TVariantMap& variants, bool localise);
// The whole tags section; empty for no tags.
std::string TagsSectionText(const TChessProblem& problem);

// A text kept as such (a description, a tag, a variant) as it is held in memory: text of a
// UTF-8 source is checked ("Invalid UTF-8 text."), text of any other is converted from the
// legacy code page (LegacyCodePage).
std::string DecodeKeptText(const std::string& raw, bool utf8);

// Where ReadEntrySections puts what it reads. Each tag also goes to `allTags`, when given, as
// soon as it is read.
struct TEntrySections {
    std::set<std::string>& tags;
    TVariantMap& variants;
    TSortIndicationMap& sortIndications;
    std::set<std::string>* allTags = nullptr;
};

// Reads the sections that may stand between an entry's header and its body ("{"), each at most
// once and in this order: the tags section, the variants section (its "//!ENDVARIANTS" may be
// left out) and a sort-indications line. `lexeme` is the lexeme read last and `cursor` stands
// after it; lexemes are read with special lines. Answers the first lexeme after the sections: a
// section out of order is left to the caller to refuse. The tags section ends at the first
// lexeme that is no "//#" line, the variants section at the first that is no "//!" line or at
// "//!ENDVARIANTS"; tags and variants are decoded by DecodeKeptText, and a variant replaces an
// earlier one of its name. The errors of the decoder and of the variant and sort-indication
// parsers are passed on; what was read before them stays in `into`.
std::string ReadEntrySections(const char*& cursor, std::string lexeme, bool utf8, const TEntrySections& into);
