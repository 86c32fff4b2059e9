#pragma once
// Planted loop helpers for the check's own test.

#include <vector>

inline int FirstEmptySquare(const int* squares)
{
    for (int s = 0; s < 64; ++s)
        if (squares[s] == 0)
            return s;
    return 64;
}

inline int CountMen(const std::vector<int>& codes)
{
    int men = 0;
    for (const int code : codes)
        men += code != 0;
    return men;
}
