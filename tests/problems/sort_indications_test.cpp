/*
 * Checks that sort indications survive the trip from text to structure and back, and that the
 * conditions they express are judged against the moves of a played line. One text gives one
 * indication; a separated list gives a map from move number to indications in text order, which
 * can be printed again. Failed reads are compared by message, and for lists also by the map they
 * leave behind.
 */
#include "problems/sort_indications.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "board/types.h"
#include "error_of.h"
#include "support/play_move.h"
#include "support/test_position.h"

namespace {

// Sets two fields and leaves the others as default initialisation gives them, so maps built from
// these items differ only in those two fields, their keys or their sizes.
TSortIndication Item(uint8_t to, uint8_t parsed)
{
    TSortIndication item;
    item.to = to;
    item.parsed = parsed;
    return item;
}

}  // namespace

TEST(SortIndicationsEqual, ComparesItemsEntryByEntryButNotTheKeys)
{
    const TSortIndicationMap base = {{1, {Item(1, 2), Item(3, 4)}}, {2, {Item(5, 6)}}};
    struct Case {
        const char* name;
        TSortIndicationMap other;
        bool equal;
    };
    // Entries are paired by their order in the map: keys 7 and 9 with the items of 1 and 2 still
    // count as equal. A missing entry, a missing item or one changed field breaks equality.
    const Case cases[] = {
        {"Same", base, true},
        {"OtherKeysSameItems", {{7, {Item(1, 2), Item(3, 4)}}, {9, {Item(5, 6)}}}, true},
        {"FewerEntries", {{1, {Item(1, 2), Item(3, 4)}}}, false},
        {"FewerItems", {{1, {Item(1, 2)}}, {2, {Item(5, 6)}}}, false},
        {"LastBytesDiffer", {{1, {Item(1, 2), Item(3, 5)}}, {2, {Item(5, 6)}}}, false},
        {"FirstBytesDiffer", {{1, {Item(0, 2), Item(3, 4)}}, {2, {Item(5, 6)}}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SortIndicationsEqual(base, c.other), c.equal);
    }
    EXPECT_TRUE(SortIndicationsEqual({}, {}));
}

TEST(ParseSortIndications, ReadsEveryPartAndPrintsItBack)
{
    // A leading b is a file in b2-b4 but the bishop in bc1-f4, where another file letter follows
    // it. S and H are read as knight and queen and print as N and Q, so the printed text can
    // differ from the text read.
    struct Case {
        const char* text;
        const char* printed;
        // Squares count as file plus eight times rank, both from zero: d8 is 3 + 8 * 7 = 59. A
        // from of 255 means that no starting square was written. For the capture mark, ":" gives
        // 1, ">" gives 0, and "-" or no mark gives 255.
        TSortIndication expected;
    };
    // Fields: piece, from, to, capture mark, checks, promotion, move number, negation, parsed.
    const Case cases[] = {
        {"1.Qd1-d8+", "1.Qd1-d8+", {0x4C, 3, 59, 255, 1, 0, 1, 0, 1}},
        {"~2.:e5", "~2.:e5", {0, 255, 36, 1, 0, 0, 2, 1, 1}},
        {"b2-b4", "b2-b4", {0, 9, 25, 255, 0, 0, 0, 0, 1}},
        {"bc1-f4", "Bc1-f4", {0x44, 2, 29, 255, 0, 0, 0, 0, 1}},
        {"Pe2-e4", "pe2-e4", {0x42, 12, 28, 255, 0, 0, 0, 0, 1}},
        {"0-0", "e1>g1", {0, 4, 6, 0, 0, 0, 0, 0, 1}},
        {"0-0-0+", "e1>c1+", {0, 4, 2, 0, 1, 0, 0, 0, 1}},
        {"e8Q", "e8Q", {0, 255, 60, 255, 0, KIND_QUEEN, 0, 0, 1}},
        {"3. Sg1>f3++", "3.Ng1>f3++", {0x50, 6, 21, 0, 2, 0, 3, 0, 1}},
        {"  Hd1:d8  ", "Qd1:d8", {0x4C, 3, 59, 1, 0, 0, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TSortIndication indication;
        // The expected rows carry parsed 1, and the parse must leave this value standing.
        indication.parsed = 1;
        ParseSortIndications(indication, c.text);
        EXPECT_EQ(indication, c.expected);
        EXPECT_EQ(SortIndicationsToText(indication), c.printed);
    }
}

TEST(ParseSortIndications, RefusesMalformedTextAndSquaresOffTheBoard)
{
    struct Case {
        const char* text;
        const char* message;
    };
    // A text of the wrong shape is quoted whole after a colon, and the empty text gets the message
    // without one. An unknown letter is named alone, whether it stands before the move or in the
    // promotion's place.
    const Case cases[] = {
        {"", "Invalid description of SortIndication"},
        {"0-0-", "Invalid description of SortIndication: 0-0-"},
        {"1.Q", "Invalid description of SortIndication: 1.Q"},
        {"1.", "Invalid description of SortIndication: 1."},
        {"i2-i4", "Invalid description of SortIndication: i2-i4"},
        {"e2-e9", "Invalid description of SortIndication: e2-e9"},
        {"a0", "Invalid description of SortIndication: a0"},
        {"Xe2-e4", "Unknown figure letter: X"},
        {"e7-e8X", "Unknown figure letter: X"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TSortIndication indication;
        EXPECT_EQ(ErrorOf([&] { ParseSortIndications(indication, c.text); }), c.message);
    }
}

TEST(ParseSortIndicationsText, GroupsByMoveNumberInTextOrder)
{
    TSortIndicationMap map;
    ParseSortIndicationsText(map, "1.Qd1-d8; 1.Qa1-a8; 2.Qd8:d5");
    // Checked before map[1] is used, because operator[] would add an empty entry for a missing
    // number.
    ASSERT_EQ(map.size(), 2u);
    ASSERT_EQ(map[1].size(), 2u);
    EXPECT_EQ(map[1][0].from, 3);
    EXPECT_EQ(map[1][1].from, 0);
    ASSERT_EQ(map[2].size(), 1u);
    EXPECT_EQ(map[2][0].captureMark, 1);
    EXPECT_EQ(SortIndicationsMapToText(map), "1.Qd1-d8; 1.Qa1-a8; 2.Qd8:d5");

    // A comma anywhere makes the comma the only separator.
    ParseSortIndicationsText(map, "1.e2-e4,2.d2-d4");
    // The three earlier indications are gone: a successful parse replaces the map's content.
    // Printing joins with "; " whichever separator was read.
    EXPECT_EQ(SortIndicationsMapToText(map), "1.e2-e4; 2.d2-d4");
    const TSortIndicationMap before = map;
    // The comma makes "2.d2-d4;3.c2-c4" a single piece, so the semicolon is met where a promotion
    // letter may stand.
    EXPECT_EQ(ErrorOf([&] { ParseSortIndicationsText(map, "1.e2-e4,2.d2-d4;3.c2-c4"); }), "Unknown figure letter: ;");
    EXPECT_EQ(map, before);

    // An empty piece fails and the old indications stay; an empty text clears them.
    EXPECT_EQ(ErrorOf([&] { ParseSortIndicationsText(map, "1.e2-e4;"); }), "Invalid description of SortIndication");
    // The valid first piece, 1.e2-e4, has not reached the map either, so a list is taken whole or
    // not at all.
    EXPECT_EQ(map, before);
    ParseSortIndicationsText(map, "   ");
    EXPECT_TRUE(map.empty());
}

namespace {

// Builds a condition on the target square; piece 0 leaves the moving piece open.
TSortIndication Entry(const char* to, uint8_t piece = 0)
{
    TSortIndication e;
    e.to = Sq(to);
    e.piece = piece;
    e.parsed = 1;
    return e;
}

// The line 1. Rd1-d2 ... 2. Rd2-e2: the condition of move 2 looks back at White's first move.
TEST(SortIndicationConditionsHold, WalksBackOneFullMovePerNumber)
{
    struct ConditionCase {
        const char* name;
        TSortIndicationMap map;
        int16_t moveNumber;
        bool holds;
    };
    // With move number 2, key 1 is compared with Rd1-d2, one full move back. An entry under key 0
    // fits any move, so d2 there makes up for the failing d3. Key 2 is not earlier than move 2 and
    // is not checked. With move number 3, key 1 lies two full moves back, before the line began,
    // so the condition fails.
    const ConditionCase cases[] = {
        {"FirstMoveMatches", {{1, {Entry("d2")}}}, 2, true},
        {"FirstMoveDiffers", {{1, {Entry("d3")}}}, 2, false},
        {"AnyMoveEntryStandsIn", {{0, {Entry("d2")}}, {1, {Entry("d3")}}}, 2, true},
        {"PieceMustMatch", {{1, {Entry("d2", WHITE_QUEEN)}}}, 2, false},
        {"NoEarlierNumbers", {{2, {Entry("d3")}}}, 2, true},
        {"LineTooShort", {{1, {Entry("d2")}}}, 3, false},
    };
    for (const ConditionCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p("Ka1 Rd1 kh8 pa7", {.halfMoves = 9});
        TChessboard* child = PlayLine(p.Node(), {"d1d2", "a7a6", "d2e2"});
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(SortIndicationConditionsHold(c.map, c.moveNumber, *child), c.holds);
    }
}

}  // namespace
