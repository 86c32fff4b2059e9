/*
 * Pins down the text side of position types: the letters naming the men besides the kings, the
 * numeric key packed from those letters, and the file name derived from a type name. Boards are
 * named directly by PositionTypeName and also packed by PieceCountKey, whose key
 * PositionTypeNameFromKey turns back into letters. The tests share no state and can run in any
 * order.
 */
#include "globreg/position_type.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "board/chessboard.h"
#include "support/test_position.h"

namespace {

TEST(PositionTypeFileName, MarksLowerCaseLettersByTheirPlace)
{
    struct Case {
        const char* name;
        const char* file;
    };
    // A lower-case piece letter gets an underscore after it, which keeps Qr and QR apart where
    // file names ignore case. Square names are left alone: in +pe5f6 only the p is marked, not the
    // e or the f.
    const Case cases[] = {
        {"QRqr", "QRq_r_"},
        {"Kkp(e5)+Pe4", "Kk_p_(e5)+Pe4"},
        {"KQ+pe4", "KQ+p_e4"},
        {"KQk+Pe4+pe5f6", "KQk_+Pe4+p_e5f6"},
        {"Q", "Q"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PositionTypeFileName(c.name), c.file) << c.name;
}

TEST(RemoveFromPosType, RemovesTheFirstOccurrence)
{
    EXPECT_EQ(RemoveFromPosType("QRRq", 'R'), "QRq");
    EXPECT_EQ(RemoveFromPosType("Qq", 'q'), "Q");
}

TEST(RemoveFromPosType, ThrowsForALetterTheNameLacks)
{
    // FAIL is reached only if the call returns normally, and it leaves the test at once.
    try {
        RemoveFromPosType("QR", 'n');
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Error in RemoveFromPosType: pos.type QR does not contain n");
    }
}

TEST(GetIndexToRemoveToObtainOtherPosType, FindsTheSmallestIndex)
{
    struct Case {
        const char* name;
        const char* other;
        int index;
    };
    // -1 means the lengths fit but no single removal works: QRq can become Rq, Qq or QR, but not
    // Qr. In RRq, removing index 0 or 1 gives Rq, and the smaller index is expected.
    const Case cases[] = {{"QRq", "Rq", 0}, {"QRq", "Qq", 1}, {"QRq", "QR", 2}, {"QRq", "Qr", -1}, {"RRq", "Rq", 0},
        {"Q", "", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(GetIndexToRemoveToObtainOtherPosType(c.name, c.other), c.index) << c.name << " " << c.other;
}

TEST(GetIndexToRemoveToObtainOtherPosType, ThrowsUnlessOneLetterShorter)
{
    // QRq needs a partner of two letters; these have three, one and four.
    for (const char* other : {"QRq", "Q", "QRqr"}) {
        try {
            GetIndexToRemoveToObtainOtherPosType("QRq", other);
            FAIL() << other;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()),
                std::string("Error in GetIndexToRemoveToObtainOtherPosType: QRq and ") + other + " passed to function");
        }
    }
}

TEST(PositionTypeName, ListsTheMenInKeyOrder)
{
    EXPECT_EQ(PositionTypeName(BoardOf("Ke1 ke8 rd8 Qd1 pa7 Rh1 Pb2")), "QRPrp");
    EXPECT_EQ(PositionTypeName(BoardOf("Ke1 ke8")), "");
    // Any number of men.
    EXPECT_EQ(PositionTypeName(BoardOf("Ke1 ke8 Pa2 Pb2 Pc2 Pd2 pa7 pb7")), "PPPPpp");
}

// The plain key: one 4-bit digit per letter, the first letter most significant, shifted left by
// one; the name made from it gives the letters back.
TEST(PieceCountKey, FollowsTheKeyRuleAndNamesItsType)
{
    struct Case {
        const char* pieces;
        const char* name;
        uint64_t key;
    };
    // Digits run from Q=1 to P=5 and from q=6 to p=0xA, so Qr packs to 0x17. The last board adds a
    // sixth man to the five before it and gets key 0, whose name is empty.
    const Case cases[] = {
        {"Ke1 ke8 Qd1", "Q", 0x1 << 1},
        {"Ke1 ke8 Qd1 rd8", "Qr", 0x17 << 1},
        {"Ke1 ke8 Pa2 pa7", "Pp", 0x5A << 1},
        {"Ke1 ke8 Rh1 Ra1 Bc1 nb8 qd8", "RRBqn", 0x22369ull << 1},
        {"Ke1 ke8 Rh1 Ra1 Bc1 nb8 qd8 pa7", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pieces);
        const TChessboard board = BoardOf(c.pieces);
        EXPECT_EQ(PieceCountKey(board), c.key);
        EXPECT_EQ(PositionTypeNameFromKey(c.key), c.name);
        // PositionTypeName has no such limit and would still name the six-man board, so it is
        // compared only where there is a key.
        if (c.key != 0) {
            EXPECT_EQ(PositionTypeName(board), c.name);
        }
    }
}

TEST(PositionTypeNameFromKey, MakesAtMostSevenLettersAndSkipsStrayDigits)
{
    EXPECT_EQ(PositionTypeNameFromKey(0xBC << 1), "Xx");
    EXPECT_EQ(PositionTypeNameFromKey(0x1B6 << 1), "QXq");
    // Digits 13 to 15 stand for no letter.
    EXPECT_EQ(PositionTypeNameFromKey(0x1D6 << 1), "Qq");
    // Eight digits for seven letters: the low seven are kept and the leading 1, a Q, is dropped.
    EXPECT_EQ(PositionTypeNameFromKey(0x12345678ull << 1), "RBNPqrb");
    EXPECT_EQ(PositionTypeNameFromKey(0), "");
}

}  // namespace
