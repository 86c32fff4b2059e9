/*
 * Turns a click on a registered rectangle into the name of one stored variant.
 * HitTestVariantRegion fills a hit from the regions; ChooseClickedVariant compares it with the
 * previous click and either starts afresh or steps on through NextUnpresentedVariant. The previous
 * click and the presented names outlive the call, so ClearClickedVariantState resets both
 * together.
 */
#include "gui/variant_clicks.h"

TVariantClicks& VariantClicks()
{
    static TVariantClicks clicks;
    return clicks;
}

namespace {

// The previous click: its item (region and entry; -1 none) and the size of its group set.
int g_lastRegion = -1;
int g_lastItem = -1;
size_t g_lastGroupSize = 0;

}  // namespace

bool HitTestVariantRegion(const QPoint& point, TVariantHit& hit)
{
    for (size_t i = 0; i < VariantClicks().regions.size(); ++i) {
        const TVariantRegion& region = VariantClicks().regions[i];
        if (!region.rect.contains(point))
            continue;
        hit = TVariantHit{};
        hit.region = static_cast<int>(i);
        if (region.entries.size() <= 1) {
            hit.item = region.entries.empty() ? -1 : 0;
            if (!region.entries.empty())
                hit.clicked = region.entries[0];
            hit.group = region.second;
        } else {
            // With several entries no single one is picked: item stays -1 and the names are
            // merged, so such a hit does not count as a repeat.
            for (const TVariantNames& entry : region.entries)
                hit.clicked.insert(entry.begin(), entry.end());
            hit.group = hit.clicked;
        }
        return true;
    }
    return false;
}

std::string NextUnpresentedVariant(const TVariantNames& clicked)
{
    for (const std::string& name : clicked) {
        // insert answers false for a name already there, so the test and the marking are one step.
        if (VariantClicks().presented.insert(name).second)
            return name;
    }
    if (clicked.empty())
        return std::string();
    VariantClicks().presented.clear();
    VariantClicks().presented.insert(*clicked.begin());
    return *clicked.begin();
}

// Example: clicked {a, b}, group {a, b, c}, no item clicked before. The first click marks a and c
// and answers a, the second answers b, the third finds none left and restarts with a.
std::string ChooseClickedVariant(const TVariantHit& hit)
{
    if (hit.clicked.empty())
        return std::string();
    const bool sameItem = hit.item != -1 && hit.region == g_lastRegion && hit.item == g_lastItem;
    if (sameItem && hit.group.size() == g_lastGroupSize)
        return NextUnpresentedVariant(hit.clicked);
    const std::string& first = *hit.clicked.begin();
    const bool hadItem = g_lastItem != -1;
    if (hadItem)
        VariantClicks().presented.clear();
    VariantClicks().presented.insert(first);
    if (!hadItem) {
        // The group's first variant outside the own set counts as presented too.
        for (const std::string& name : hit.group) {
            if (hit.clicked.count(name) == 0) {
                VariantClicks().presented.insert(name);
                break;
            }
        }
    }
    g_lastRegion = hit.region;
    g_lastItem = hit.item;
    g_lastGroupSize = hit.group.size();
    return first;
}

void ClearClickedVariantState()
{
    g_lastRegion = -1;
    g_lastItem = -1;
    g_lastGroupSize = 0;
    VariantClicks().presented.clear();
}
