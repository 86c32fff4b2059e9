#include "problems/sort_indications.h"

#include <cstring>

bool SortIndicationsEqual(const TSortIndicationMap& a, const TSortIndicationMap& b)
{
    if (a.size() != b.size())
        return false;
    for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib) {
        const auto& x = ia->second;
        const auto& y = ib->second;
        if (x.size() != y.size())
            return false;
        for (size_t i = 0; i < x.size(); ++i)
            if (std::memcmp(x[i].bytes, y[i].bytes, 8) != 0 || std::memcmp(x[i].bytes + 8, y[i].bytes + 8, 2) != 0)
                return false;
    }
    return true;
}
