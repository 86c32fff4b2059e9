#pragma once
// TProblemTexts: one stored variant of a problem with its moves and comments.

#include <string>
#include <vector>

#include "board/types.h"

// stand-in: the variant record comes with the stored variants; it holds only its moves here.
struct TProblemTexts {
    std::vector<TMove> moves;
    std::string comment;
};
