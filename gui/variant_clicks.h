#pragma once
// Clicks on the rectangles that stand for stored variants (entries of the progress panel and
// marked moves of the move list): which variant a click presents, so that repeated clicks on
// one item show its variants one after another. GUI thread; the regions are read and written
// under DisplayLock.

#include <QRect>

#include <set>
#include <string>
#include <vector>

// Variants by name, in name order.
using TVariantNames = std::set<std::string>;

// A clickable rectangle: its entries, each standing for stored variants, and a second set of
// variants (the group the rectangle belongs to).
struct TVariantRegion {
    QRect rect;
    std::vector<TVariantNames> entries;
    TVariantNames second;
};

// What a click hit: the clicked item (-1: none, the rectangle had several entries), its
// rectangle's index, the clicked set and the group set.
struct TVariantHit {
    int region = -1;
    int item = -1;
    TVariantNames clicked;
    TVariantNames group;
};
// The first registered rectangle holding `point`; false when none does.
bool HitTestVariantRegion(const QPoint& point, TVariantHit& hit);

// The rectangles the last paint registered, in order, and the variants presented since the
// item was first clicked.
struct TVariantClicks {
    std::vector<TVariantRegion> regions;
    TVariantNames presented;
};
// The click state, one object for the program's run, made on first use.
TVariantClicks& VariantClicks();
// The first variant of `clicked` not presented yet; when all were, the presented set restarts
// with the first. Empty for an empty set.
std::string NextUnpresentedVariant(const TVariantNames& clicked);
// The variant a click on `hit` presents, remembering the click for the next one.
std::string ChooseClickedVariant(const TVariantHit& hit);
// Forgets the clicked item and the presented variants (another problem is shown).
void ClearClickedVariantState();
