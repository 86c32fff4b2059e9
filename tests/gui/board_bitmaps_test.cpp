/*
 * Checks the numbered artwork of the board: the pixel size of each listed bitmap, a load with one
 * file missing, the choice of a square's bitmap from piece and colour, and the program icons. A
 * load fills a set that BoardBitmap then reads by number, so the tests that look at pixmaps load
 * first. The set outlives a single test, which is why a test that loads a damaged one has to load
 * the full one again.
 */
#include "gui/board_bitmaps.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "board/types.h"

namespace {

// Both ends of the number range are included, so a row with first equal to last covers a single
// bitmap.
struct SizeCase {
    int first;
    int last;
    int width;
    int height;
};

// The sizes the layout places them at.
const SizeCase kSizes[] = {
    {320, 345, 50, 50},
    {346, 347, 397, 38},
    {348, 349, 28, 395},
    {350, 351, 50, 50},
    {352, 353, 193, 55},
    {354, 354, 29, 29},
    {356, 356, 13, 13},
    {361, 362, 34, 38},
    {364, 364, 29, 29},
    {367, 367, 29, 29},
    {370, 370, 26, 26},
    {372, 372, 31, 31},
    {376, 377, 33, 33},
    {379, 381, 51, 39},
    {383, 385, 51, 39},
    {387, 387, 51, 39},
    {389, 389, 34, 34},
    {391, 391, 31, 33},
    {393, 394, 28, 33},
    {395, 395, 10, 11},
    {396, 397, 22, 30},
    {398, 398, 18, 15},
};

}  // namespace

TEST(BoardBitmaps, EveryBitmapHasItsSize)
{
    ASSERT_TRUE(LoadBoardBitmaps());
    for (const SizeCase& c : kSizes) {
        for (int number = c.first; number <= c.last; ++number) {
            SCOPED_TRACE(number);
            const QPixmap& bitmap = BoardBitmap(number);
            ASSERT_FALSE(bitmap.isNull());
            EXPECT_EQ(bitmap.width(), c.width);
            EXPECT_EQ(bitmap.height(), c.height);
        }
    }
    // The table skips 355: a number with no bitmap answers with a null pixmap.
    EXPECT_TRUE(BoardBitmap(355).isNull());
}

TEST(BoardBitmaps, AMissingBitmapFailsTheLoadButNotTheOthers)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const QString& name : QDir(":/artwork").entryList({"3*.png"})) {
        if (name != "336.png") {
            ASSERT_TRUE(QFile::copy(":/artwork/" + name, dir.filePath(name)));
        }
    }
    EXPECT_FALSE(LoadBoardBitmapsFrom(dir.path()));
    // Null is expected even if an earlier test in the same process had loaded 336, so a failed
    // load must not leave the old picture standing.
    EXPECT_TRUE(BoardBitmap(336).isNull());
    EXPECT_FALSE(BoardBitmap(337).isNull());
    // Besides proving that a later load recovers, this puts the full set back for the tests that
    // follow.
    EXPECT_TRUE(LoadBoardBitmaps());
    EXPECT_FALSE(BoardBitmap(336).isNull());
}

TEST(BoardBitmaps, SquaresByPieceAndColour)
{
    struct Case {
        uint8_t code;
        int light;
        int dark;
    };
    // For a piece the light number is one above the dark one; the empty square breaks that pattern
    // with 333 and 320, and a code that is no piece falls back to the same pair.
    const Case cases[] = {
        {0, 333, 320}, {WHITE_PAWN, 343, 342}, {BLACK_PAWN, 330, 329}, {WHITE_KNIGHT, 339, 338},
        {BLACK_KNIGHT, 326, 325}, {WHITE_BISHOP, 335, 334}, {BLACK_BISHOP, 322, 321}, {WHITE_ROOK, 345, 344},
        {BLACK_ROOK, 332, 331}, {WHITE_QUEEN, 341, 340}, {BLACK_QUEEN, 328, 327}, {WHITE_KING, 337, 336},
        {BLACK_KING, 324, 323}, {0x99, 333, 320},  // no piece
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(SquareBitmapNumber(c.code, true), c.light);
        EXPECT_EQ(SquareBitmapNumber(c.code, false), c.dark);
    }
}

TEST(BoardBitmaps, ProgramIcons)
{
    for (const int number : {300, 301, 302, 303, 311, 312, 313, 314, 315, 316, 317, 318}) {
        SCOPED_TRACE(number);
        const QIcon icon = ProgramIcon(number);
        ASSERT_FALSE(icon.isNull());
        const QSize size = icon.availableSizes().value(0);
        EXPECT_EQ(size.width(), number == 301 || number >= 311 ? 16 : 32);
    }
    EXPECT_TRUE(ProgramIcon(304).isNull());
}
