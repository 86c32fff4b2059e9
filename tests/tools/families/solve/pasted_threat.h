#pragma once
// A planted fault for the family check: a member with a body of its own.

template <int Test>
bool ThreatensMateAfterPass(int node)
{
    return node > Test;
}

inline bool ThreatensMateInOne(int node) { return ThreatensMateAfterPass<1>(node); }
inline bool ThreatensMateInTwo(int node)
{
    const int passed = node - 1;
    return passed > 2;
}
