#include "board/heuristics_key.h"

#include <gtest/gtest.h>

#include <cstring>

#include "heuristics/heuristic_flags.h"
#include "problems/chess_problem.h"
#include "support/fake_processors.h"
#include "support/test_position.h"
#include "threads/thread_analysis_data.h"

namespace {

// A board with its own data; the data's settings start as a fresh thread's, except that the
// dynamic-application flag is given per case.
struct KeyBoard {
    explicit KeyBoard(uint8_t dynamic = 1) { data().m_bFigureUnblockDynamic = dynamic; }
    TThreadAnalysisData& data() { return *board->analysisData; }
    int32_t Key() { return ComputeHeuristicsKey(*board); }
    TOwnedChessboard board;
};

// Black: king h8, rook a8, knight c6, pawn a7.
void PlaceBlackMen(TChessboard& board) { PlacePieces(board, {"Ke1", "kh8", "ra8", "nc6", "pa7"}); }

}  // namespace

TEST(ComputeHeuristicsKey, EmptySetIsZeroWhateverTheParameters)
{
    KeyBoard b;
    b.data().m_bFigureUnblockEff = 1;
    b.data().FfmType = 7;
    b.board->stateFlags = 0xFFFFFFFF;
    EXPECT_EQ(b.Key(), 0);
}

TEST(SetNodeHeuristics, StoresTheSetAndItsKey)
{
    KeyBoard b;
    b.data().m_bFigureUnblockDynamic = 0;
    SetNodeHeuristics(*b.board, SH_ZUGZWANG);
    EXPECT_EQ(b.board->heuristics, SH_ZUGZWANG);
    EXPECT_EQ(b.board->heuristicsKey, b.Key());
    b.board->heuristicsKey = 12345;
    RecomputeKey(*b.board);
    EXPECT_EQ(b.board->heuristicsKey, b.Key());
    SetNodeHeuristics(*b.board, 0);
    EXPECT_EQ(b.board->heuristicsKey, 0);
}

TEST(ComputeHeuristicsKey, HeuristicsWithoutParametersGiveTheDynamicFlag)
{
    for (uint8_t dynamic : {0, 1}) {
        KeyBoard b(dynamic);
        b.board->heuristics = SH_AREKINGSNEAR | SH_KEYLINE;
        EXPECT_EQ(b.Key(), dynamic);
    }
}

TEST(ComputeHeuristicsKey, BlockedFigurePart)
{
    struct Case {
        const char* name;
        uint8_t atRoot, withPawns, eff, count;
        uint8_t listed, rootSquare;
        int32_t expected;
    };
    const Case cases[] = {
        // No list: A = 2·EFF + 1, K = 2A + 1.
        {"NoListEffClear", 0, 0, 0, 0, 255, 255, 3},
        {"NoListEffSet", 0, 0, 1, 0, 255, 255, 7},
        // At the root: A = 1 << (k + 1) with k = 2 (rook, knight), then the rook a8 is the second
        // counted black piece (after the knight c6): bit 1. K = 2·10 + 1.
        {"AtRootListedRook", 1, 0, 0, 1, 56, 56, 21},
        {"AtRootListedRookEff", 1, 0, 1, 1, 56, 56, 23},
        // With pawns k = 3 and the pawn a7 is counted before a8: bit 2. A = 16 + 4.
        {"AtRootWithPawns", 1, 1, 0, 1, 56, 56, 41},
        // Not at the root: the root square b8 holds no black piece, so n is the count of all (3):
        // A = 8, the figure moved (F = 56, W = 6), A = (8 << 7) + 56 = 1080.
        {"MovedFigure", 0, 0, 0, 1, 56, 57, 2161},
        // Not moved: A = 2·8 + 1.
        {"UnmovedFigure", 0, 0, 0, 1, 57, 57, 35},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KeyBoard b;
        PlaceBlackMen(*b.board);
        b.board->heuristics = SH_DONTLETFIGUREUNBLOCK;
        b.data().m_bTrackedAtRoot = c.atRoot;
        b.data().m_bTrackedBlackPawn = c.withPawns;
        b.data().m_bFigureUnblockEff = c.eff;
        b.data().m_ucTrackedFigureCount = c.count;
        b.data().m_aucTrackedFigureSquares[0] = c.listed;
        b.data().m_aucTrackedFigureInfo[0] = c.rootSquare;
        EXPECT_EQ(b.Key(), c.expected);
    }
}

TEST(ComputeHeuristicsKey, EightMovedFiguresShiftBySeventeen)
{
    KeyBoard b(0);
    PlacePieces(*b.board, {"Ke1", "kh8"});
    b.board->heuristics = SH_DONTLETFIGUREUNBLOCK;
    b.data().m_ucTrackedFigureCount = 8;
    for (int i = 0; i < 8; ++i) {
        b.data().m_aucTrackedFigureSquares[i] = 0;
        b.data().m_aucTrackedFigureInfo[i] = static_cast<uint8_t>(i + 1);
    }
    // Every root square is empty: bit 1 (one counted piece, the king). W = 48 shifts by 49 mod 32.
    EXPECT_EQ(b.Key(), 2 * (2 << 17));
}

TEST(ComputeHeuristicsKey, ChainRootFlagChoosesTheReferenceNode)
{
    FakeProcessors fake({1, 1});
    TChessProblem problem;
    KeyBoard start;
    PlaceBlackMen(*start.board);
    start.board->problem = &problem;
    // The thread's start node has only the black king; the chain's first node has more men.
    TChessboard threadStart = BoardOf({"Ke1", "kh8"}, {.derive = Derive::None, .keepOfficers = false});
    TChessboard& node = start.data().m_pNodeStack[5];
    node = *start.board;
    node.parent = start.board.get();
    node.heuristics = SH_DONTLETFIGUREUNBLOCK;
    start.data().m_pRootNode = &threadStart;
    start.data().m_bTrackedAtRoot = 1;
    start.data().m_ucTrackedFigureCount = 0;

    // k = 0: A = 1 << 1, K = 2·2 + 1.
    EXPECT_EQ(ComputeHeuristicsKey(node), 5);
    // From the chain's first node k = 2: A = 1 << 3, K = 2·8 + 1.
    problem.m_bWhiteAnalysis = 1;
    EXPECT_EQ(ComputeHeuristicsKey(node), 17);
}

TEST(ComputeHeuristicsKey, ParameterTableInBitOrder)
{
    KeyBoard b;
    TThreadAnalysisData& d = b.data();
    b.board->heuristics = SH_DONTLETKINGOUTOFBAND | SH_ONECOLORPLAYPOSSIBLE | SH_SAVEQUEENROOK | SH_DONTLOSEANYFIGURES |
        SH_CAPTUREKNIGHT | SH_SKIPWORSTWHITEMOVES | SH_KEEPKINGNEARCORNER;
    b.board->stateFlags = SF_BLACKKINGOUTOFBAND | SF_BLACKSAVEDPIECE_A;
    b.board->colourMode = 3;
    d.m_bKingBandStrict = 1;
    d.m_bSaveQueenRookFlag = 1;
    d.m_ucLoseNoFiguresMode = 2;
    d.m_bCaptureKnightStep = 1;
    d.m_cKingNearCorner = 3;
    // 16+8+2 = 26; 4·26+3 = 107; 4·107+2+1 = 431; 4·431+2 = 1726; 2·1726+1; 2·3453+1; 8·6907+4.
    EXPECT_EQ(b.Key(), 55260);
    // The band-reset mark takes the STRICT term out of the first step: 18 instead of 26.
    b.board->stateFlags |= 0x80000000u;
    EXPECT_EQ(b.Key(), ((((((18 * 4 + 3) * 4 + 3) * 4 + 2) * 2 + 1) * 2 + 1) * 8 + 4));
}

TEST(ComputeHeuristicsKey, SecondBandTrianglesAndKeyFigure)
{
    {
        KeyBoard b;
        b.board->heuristics = SH_DONTLETKINGOUTOFBAND_TWO;
        b.data().m_bBandInclCorner = 1;
        b.data().m_bKingBandUnlessOnBand = 1;
        EXPECT_EQ(b.Key(), 8 + 4 + 2);
        b.board->stateFlags = SF_BLACKKINGOUTOFBAND;
        EXPECT_EQ(b.Key(), 8 + 4 + 2 + 1);
    }
    {
        KeyBoard b;
        b.board->heuristics = SH_ZUGZWANGTRIANGLES;
        b.data().m_TriangleSquares.bytes[TTriangleRecord::kFirstFlag] = 1;
        b.data().m_TriangleSquares.bytes[TTriangleRecord::kSecondFlag] = 255;
        EXPECT_EQ(b.Key(), 64 * (64 + 1) - 1);
    }
    {
        // The key square is read as a signed byte: 255 adds -1.
        KeyBoard b(0);
        b.board->heuristics = SH_KEYWHITEFIGURE;
        EXPECT_EQ(b.Key(), -1);
        b.data().m_ucKeyWhiteFigureSquare = 20;
        EXPECT_EQ(b.Key(), 20);
    }
}

TEST(ComputeHeuristicsKey, CornerParameters)
{
    auto key = [](int8_t corner) {
        KeyBoard b(0);
        b.board->heuristics = SH_KEEPKINGNEARCORNER;
        b.data().m_cKingNearCorner = corner;
        return b.Key();
    };
    EXPECT_EQ(key(0), key(-1));
    EXPECT_EQ(key(0), 1);
    EXPECT_EQ(key(-2), 0);
    EXPECT_EQ(key(5), 6);
    EXPECT_EQ(key(127), -128);
}

TEST(ComputeHeuristicsKey, FindForcedMateAndSingleQueenMate)
{
    struct Case {
        const char* name;
        uint32_t heuristics;
        uint8_t ffmType;
        int8_t withOther;
        uint8_t custom, preliminary, queenState;
        int32_t expected;
    };
    // K0 = 1 (the dynamic flag) before the parameters.
    const Case cases[] = {
        {"CheckOnlyNo", SH_FINDFORCEDMATE, 2, 0, 0, 0, 255, 128 * 1 + 4},
        {"CheckOnlyPartially", SH_FINDFORCEDMATE, 2, -1, 0, 0, 255, 2 * (8 * (8 + 2) - 1) - 28},
        {"Custom", SH_FINDFORCEDMATE, 2, 0, 1, 0, 255, 2 * 80 - 18},
        {"CustomPreliminary", SH_FINDFORCEDMATE, 2, 0, 1, 1, 255, 2 * 80 - 18 + 1},
        {"MateInTwoYes", SH_FINDFORCEDMATE, 5, 1, 0, 0, 255, 2 * (8 * (8 + 5) + 1) - 28},
        {"SingleQueenUndecided", SH_SINGLEQUEENMATE, 2, -1, 0, 0, 255, 4 + 255},
        {"SingleQueenVariant1", SH_SINGLEQUEENMATE, 2, -1, 0, 0, 1, 5},
        {"FfmThenSingleQueen", SH_FINDFORCEDMATE | SH_SINGLEQUEENMATE, 2, 0, 0, 0, 0, 4 * 132},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KeyBoard b;
        b.board->heuristics = c.heuristics;
        b.data().FfmType = c.ffmType;
        b.data().FfmWithOtherHeuristics = c.withOther;
        b.data().m_bFfmCustom = c.custom;
        b.data().m_bFfmPreliminaryPass = c.preliminary;
        b.data().m_ucSingleQueenMateState = c.queenState;
        EXPECT_EQ(b.Key(), c.expected);
    }
}

TEST(ComputeHeuristicsKey, ChangesNothing)
{
    KeyBoard b;
    PlaceBlackMen(*b.board);
    b.board->heuristics = 0xFFFFFFFF;
    b.data().m_ucTrackedFigureCount = 2;
    const TChessboard before = *b.board;
    b.Key();
    EXPECT_EQ(std::memcmp(&before, b.board.get(), sizeof before), 0);
    EXPECT_EQ(b.data().m_ucTrackedFigureCount, 2);
}
