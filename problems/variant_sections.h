#pragma once
// Text form of stored variants and tags, as problem files and problem texts carry them.
//
// One variant: "{" name "}" followed by its moves in long notation, separated by spaces; a
// comment follows its move directly: "e7-e5[the only defence]". A variants section is
// "//!VARIANTS", one "//!" line per variant and "//!ENDVARIANTS"; a tags section is "//#TAGS"
// and one "//#" line per tag.

#include <string>

#include "problems/problem_texts.h"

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
