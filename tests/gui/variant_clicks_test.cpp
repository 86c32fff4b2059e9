/*
 * Checks how a click point is turned into a set of variant names, and how repeated clicks then
 * pick one name after another. The regions and the names already presented sit in shared state
 * behind VariantClicks(), so the fixture clears the click state around its tests and empties the
 * regions after them.
 */
#include "gui/variant_clicks.h"

#include <gtest/gtest.h>

namespace {

class VariantClicksTest : public testing::Test {
protected:
    void SetUp() override { ClearClickedVariantState(); }
    void TearDown() override
    {
        ClearClickedVariantState();
        VariantClicks().regions.clear();
    }
};

TEST_F(VariantClicksTest, TheFirstRectangleHoldingThePointAnswers)
{
    // Both rectangles hold (5, 5), so list order decides; (15, 15) lies in the second alone.
    VariantClicks().regions = {
        {QRect(0, 0, 10, 10), {{"a", "b"}}, {"a", "b", "c"}},
        {QRect(0, 0, 20, 20), {{"x"}, {"y"}}, {"z"}},
    };
    TVariantHit hit;
    ASSERT_TRUE(HitTestVariantRegion(QPoint(5, 5), hit));
    EXPECT_EQ(hit.region, 0);
    EXPECT_EQ(hit.item, 0);
    EXPECT_EQ(hit.clicked, (TVariantNames{"a", "b"}));
    EXPECT_EQ(hit.group, (TVariantNames{"a", "b", "c"}));
    // Several entries: no item, both sets are their union.
    ASSERT_TRUE(HitTestVariantRegion(QPoint(15, 15), hit));
    EXPECT_EQ(hit.item, -1);
    EXPECT_EQ(hit.clicked, (TVariantNames{"x", "y"}));
    EXPECT_EQ(hit.group, hit.clicked);
    EXPECT_FALSE(HitTestVariantRegion(QPoint(30, 30), hit));
}

TEST_F(VariantClicksTest, RepeatedClicksShowTheItemsVariantsInTurn)
{
    // d belongs to the group but not to the item's own names, so it is presented along with a, yet
    // no click on this item returns it.
    VariantClicks().regions = {{QRect(0, 0, 10, 10), {{"a", "b", "c"}}, {"a", "b", "c", "d"}}};
    TVariantHit hit;
    ASSERT_TRUE(HitTestVariantRegion(QPoint(1, 1), hit));
    // The first click of all also counts the group's first variant outside the own set.
    EXPECT_EQ(ChooseClickedVariant(hit), "a");
    EXPECT_EQ(VariantClicks().presented, (TVariantNames{"a", "d"}));
    EXPECT_EQ(ChooseClickedVariant(hit), "b");
    EXPECT_EQ(ChooseClickedVariant(hit), "c");
    // All shown: the round starts again.
    EXPECT_EQ(ChooseClickedVariant(hit), "a");
    EXPECT_EQ(VariantClicks().presented, (TVariantNames{"a"}));
    ClearClickedVariantState();
    EXPECT_TRUE(VariantClicks().presented.empty());
}

TEST(NextUnpresentedVariant, EmptySetGivesNothing)
{
    VariantClicks().presented.clear();
    EXPECT_EQ(NextUnpresentedVariant({}), "");
}

}  // namespace
