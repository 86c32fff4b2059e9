// Helpers alike in shape that the check lets stand.
#include <atomic>

namespace {

std::atomic<int> g_value{0};

// Family members: each hands its parameters to one call.
int ProbeTwice(Node& node, int bound) { return Probe<true, true>(node, bound); }
int ProbeAgain(Node& node, int bound) { return Probe<true, true>(node, bound); }

// Each keeps a cache of its own.
Cache& NodeCache()
{
    static Cache* const cache = new Cache(8);
    return *cache;
}
Cache& RecordCache()
{
    static Cache* const cache = new Cache(8);
    return *cache;
}

}  // namespace

// A const and a non-const overload of one name.
const Entry* Find(const Map& map, int key)
{
    auto it = map.find(key);
    return it == map.end() ? nullptr : &it->second;
}
Entry* Find(Map& map, int key)
{
    auto it = map.find(key);
    return it == map.end() ? nullptr : &it->second;
}

// A const and a non-const member overload of one name.
class TTable {
public:
    const Entry* Find(int key) const
    {
        auto it = m_map.find(key);
        return it == m_map.end() ? nullptr : &it->second;
    }
    Entry* Find(int key)
    {
        auto it = m_map.find(key);
        return it == m_map.end() ? nullptr : &it->second;
    }

private:
    Map m_map;
};

// This file's own variable.
int ExchangeValue(int v) { return g_value.exchange(v, std::memory_order_acq_rel); }
