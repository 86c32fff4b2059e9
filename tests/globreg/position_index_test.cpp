#include "globreg/position_index.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "board/chessboard.h"
#include "globreg/combination_mapping.h"
#include "globreg/global_register.h"
#include "globreg/globreg_test_support.h"
#include "support/test_position.h"

namespace {

uint64_t IndexOf(const TGlobalRegister& reg, const TChessboard& board)
{
    return reg.HasPawns() ? PositionIndexWithPawns(reg, board) : PositionIndexNoPawns(reg, board);
}

bool Decode(const TGlobalRegister& reg, uint64_t index, TChessboard& board)
{
    return reg.HasPawns() ? IndexToPositionWithPawns(reg, index, board) : IndexToPositionNoPawns(reg, index, board);
}

// Every index that decodes encodes back to itself: indexes 0 .. step * n, or all of them.
void CheckRoundTrip(const TGlobalRegister& reg, uint64_t sample)
{
    TChessboard board(false);
    std::mt19937_64 rng(33);
    const uint64_t count = reg.GetPositionCount();
    uint64_t decoded = 0;
    for (uint64_t t = 0; t < (sample == 0 ? count : sample); ++t) {
        const uint64_t index = sample == 0 ? t : rng() % count;
        if (!Decode(reg, index, board))
            continue;
        ++decoded;
        ASSERT_EQ(IndexOf(reg, board), index) << reg.TypeName();
    }
    EXPECT_GT(decoded, (sample == 0 ? count : sample) / 2) << reg.TypeName();
}

TEST(PositionIndex, EveryKqkAndKpkIndexThatDecodesEncodesBack)
{
    for (const char* name : {"Q", "P"}) {
        SCOPED_TRACE(name);
        const TGlobalRegister reg(KeyOfName(name));
        CheckRoundTrip(reg, 0);
    }
}

TEST(PositionIndex, IndexZeroStandsForNoPosition)
{
    TChessboard board(false);
    for (const char* name : {"Q", "P", "Rr", "PPp"}) {
        const TGlobalRegister reg(KeyOfName(name));
        EXPECT_FALSE(Decode(reg, 0, board)) << name;
    }
}

TEST(PositionIndex, DecodesNoPositionWithKingsSideBySideOrMenOnOneSquare)
{
    const TGlobalRegister reg(KeyOfName("Qr"));
    TChessboard board(false);
    // White king a1 (class 0), Black king b2: adjacent.
    EXPECT_FALSE(IndexToPositionNoPawns(reg, (0 * 64 + 9) * 10 + 0, board));
    // Queen and rook both on h8.
    EXPECT_FALSE(IndexToPositionNoPawns(reg, (((63 * 64 + 63) * 64 + 36) * 10 + 0), board));
    // Queen b1, rook d4, Black king e5; once more the type's count on top lies beyond it.
    const uint64_t valid = ((1 * 64 + 27) * 64 + 36) * 10;
    EXPECT_TRUE(IndexToPositionNoPawns(reg, valid, board));
    EXPECT_FALSE(IndexToPositionNoPawns(reg, reg.GetPositionCount() + valid, board));
    // The rook on d4 is fine.
    ASSERT_TRUE(IndexToPositionNoPawns(reg, (((63 * 64 + 27) * 64 + 36) * 10 + 0), board));
    EXPECT_EQ(board.squares[63], WHITE_QUEEN);
    EXPECT_EQ(board.squares[27], BLACK_ROOK);
    EXPECT_EQ(board.squares[36], BLACK_KING);
    EXPECT_EQ(board.squares[0], WHITE_KING);
    EXPECT_EQ(board.BlackKingSquare(), 36);
    EXPECT_EQ(board.WhiteKingSquare(), 0);
}

// The White king's symmetry: each board and its normalised twin share the index, which the
// case gives as computed by hand.
TEST(PositionIndex, FoldsTheBoardOntoTheKingsClassSquares)
{
    struct Case {
        const char* what;
        const char* type;
        const char* board;
        const char* twin;  // the same position after the folds, or null
        uint64_t index;
    };
    const Case cases[] = {
        // Files and ranks mirrored: h8 counts as a1 (class 0); g6 -> b3, b2 -> g7.
        {"KingOnH8", "Q", "Kh8 Qg6 kb2", "Ka1 Qb3 kg7", (17 * 64 + 54) * 10 + 0},
        // b3 is transposed to c2 (class 5); a1 stays, h7 -> g8.
        {"KingOnB3", "Q", "Kb3 Qa1 kh7", "Kc2 Qa1 kg8", (0 * 64 + 62) * 10 + 5},
        // c3 (class 7) is on the diagonal: no transposition, so mirror images differ.
        {"KingOnC3", "Q", "Kc3 Qa2 kh8", nullptr, (8 * 64 + 63) * 10 + 7},
        {"KingOnC3Mirrored", "Q", "Kc3 Qb1 kh8", nullptr, (1 * 64 + 63) * 10 + 7},
        // With pawns the e-file king mirrors the files only: e2 -> d2 (class 7), d4 -> e4.
        {"PawnsKingOnE2", "P", "Ke2 Pd4 ka8", "Kd2 Pe4 kh8", ((28 - 8) * 64 + 63) * 32 + 7},
        // Ranks are never mirrored: e8 -> d8 (class 31).
        {"PawnsKingOnE8", "P", "Ke8 Pd4 ka1", "Kd8 Pe4 kh1", ((28 - 8) * 64 + 7) * 32 + 31},
        // Two like rooks without a mapping keep their order through the mirror: a2 -> h2 stays
        // first, c2 -> f2 second.
        {"LikeRooksKeepTheirOrder", "RR", "Kh1 Ra2 Rc2 kd5", nullptr, ((15 * 64 + 13) * 64 + 36) * 10 + 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TGlobalRegister reg(KeyOfName(c.type));
        EXPECT_EQ(IndexOf(reg, BoardOf(c.board)), c.index);
        if (c.twin) {
            EXPECT_EQ(IndexOf(reg, BoardOf(c.twin)), c.index);
        }
    }
}

TEST(PositionIndex, BoardWithoutTheTypesMenHasNoIndex)
{
    const TGlobalRegister queen(KeyOfName("Q"));
    EXPECT_EQ(PositionIndexNoPawns(queen, BoardOf("Ka1 Rb3 kh8")), kNoPositionIndex);
    const TGlobalRegister pawns(KeyOfName("PP"));
    EXPECT_EQ(PositionIndexWithPawns(pawns, BoardOf("Ka1 Pb3 kh8")), kNoPositionIndex);
}

// A run of three like pawns with a mapping is one component: SetToIndex of its three squares,
// sorted again after the mirror, and the inverse gives the three squares back.
TEST(PositionIndex, MappedPawnRunIsOneComponent)
{
    TGlobalRegister reg(KeyOfName("QPPP"));
    ASSERT_TRUE(reg.BuildCombinationMappings());
    const CMappingCombinationIndexIntoSetBase* run = SharedCombinationMapping(true, 3);
    ASSERT_NE(run, nullptr);
    // g1 -> b1 (class 1), d1 -> e1; a2, c2, h7 -> h2, f2, a7, numbered as f2, h2, a7; b8 -> g8.
    const unsigned char pawns[3] = {13, 15, 48};
    const uint64_t expected = ((4 * run->GetCombinationCount() + run->SetToIndex(pawns)) * 64 + 62) * 32 + 1;
    const uint64_t index = PositionIndexWithPawns(reg, BoardOf("Kg1 Qd1 Pa2 Pc2 Ph7 kb8"));
    EXPECT_EQ(index, expected);
    ASSERT_LT(index, reg.GetPositionCount());

    TChessboard board(false);
    ASSERT_TRUE(IndexToPositionWithPawns(reg, index, board));
    for (const Square s : {13, 15, 48})
        EXPECT_EQ(board.squares[s], WHITE_PAWN) << int(s);
    EXPECT_EQ(board.squares[4], WHITE_QUEEN);
    EXPECT_EQ(board.squares[1], WHITE_KING);
    EXPECT_EQ(board.squares[62], BLACK_KING);
    int men = 0;
    for (const uint8_t code : board.squares)
        men += code != 0 ? 1 : 0;
    EXPECT_EQ(men, 6);
}

TEST(PositionIndex, SampleOfMappedTypesRoundTrips)
{
    for (const char* name : {"QPPP", "RRpp", "RRRq"}) {
        SCOPED_TRACE(name);
        TGlobalRegister reg(KeyOfName(name));
        ASSERT_TRUE(reg.BuildCombinationMappings());
        CheckRoundTrip(reg, 20000);
    }
}

}  // namespace
