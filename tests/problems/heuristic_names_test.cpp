/*
 * Checks the translation between heuristic bits and text in both directions, and how a problem's
 * settings switch those bits on a node. Parameters are spread over the board, its analysis data
 * and the problem, so tests that need problem values link the problem to the node first. The
 * settings tests fill the problem's map, apply it, and then read the flags, the data and the
 * stored key, which has to match a fresh computation. The parsers for square lists and
 * blank-separated words are tested separately, with the inputs they refuse.
 */
#include "problems/heuristic_names.h"

#include <functional>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "board/heuristics_key.h"
#include "board/setup.h"
#include "heuristics/heuristic_flags.h"
#include "problems/chess_problem.h"
#include "support/test_position.h"
#include "threads/thread_analysis_data.h"

namespace {

// Only the first count entries of the array belong to the set, so the rest is left out of
// comparisons.
std::vector<uint8_t> Squares(const TSquareList64& set) { return {set.squares, set.squares + set.count}; }

// A set-up board with its own analysis data for the parameter texts.
struct ParamsBoard {
    // This member has to stay first: members are initialised in order of declaration, and the two
    // references below are taken from it.
    TestPosition position{{"Ke1", "ke8"}, {.derive = Derive::SetUp}};
    TChessboard& node = position.Node();
    TThreadAnalysisData& data = position.Data();
};

}  // namespace

TEST(HeuristicName, NamedBitsRoundTripAndOthersPrintDots)
{
    int named = 0;
    for (int i = 0; i < 32; ++i) {
        const uint32_t bit = 1u << i;
        const std::string name = HeuristicName(bit);
        if (name == "...")
            continue;
        ++named;
        // The cast makes the comparison unsigned, which matters for the top bit, 0x80000000.
        EXPECT_EQ(static_cast<uint32_t>(HeuristicFlagByName(name)), bit) << name;
    }
    // Of the 32 bits, three print dots: 0x100, 0x10000000 and 0x20000000. That leaves 29 with a
    // name.
    EXPECT_EQ(named, 29);
    EXPECT_STREQ(HeuristicName(0x100), "...");
    EXPECT_STREQ(HeuristicName(0x10000000), "...");
    EXPECT_STREQ(HeuristicName(0x20000000), "...");
    // Two bits at once, 1 and 4, have no joint name; a name belongs to exactly one bit.
    EXPECT_STREQ(HeuristicName(0x5), "...");
    EXPECT_STREQ(HeuristicName(0), "...");
    EXPECT_STREQ(HeuristicName(SH_SAVEQUEENROOK), "SH_SAVEQUEEN/ROOK");
}

TEST(HeuristicName, EveryConstantHasItsName)
{
    // Two swapped names would still survive the round trip above, since both directions would
    // agree. Pairing every named constant with its literal text catches that, so a new named bit
    // needs a row here and a higher count there.
    const std::pair<uint32_t, const char*> kConstants[] = {
        {SH_AREKINGSNEAR, "SH_AREKINGSNEAR"},
        {SH_SWEEPINGWHITEROOK, "SH_SWEEPINGWHITEROOK"},
        {SH_DONTLETKINGOUTOFBAND, "SH_DONTLETKINGOUTOFBAND"},
        {SH_ONECOLORPLAYPOSSIBLE, "SH_ONECOLORPLAYPOSSIBLE"},
        {SH_ZUGZWANGTRIANGLES, "SH_ZUGZWANGTRIANGLES"},
        {SH_DONTLEAVEMAINDIAGONAL, "SH_DONTLEAVEMAINDIAGONAL"},
        {SH_DONTLETKINGOUTOFBAND_TWO, "SH_DONTLETKINGOUTOFBAND_TWO"},
        {SH_DONTLETFIGUREUNBLOCK, "SH_DONTLETFIGUREUNBLOCK"},
        {SH_FINDFORCEDMATE, "SH_FINDFORCEDMATE"},
        {SH_DONTRECEDEBLACKKING, "SH_DONTRECEDEBLACKKING"},
        {SH_DONTLETPROMOTEDQUEENMOVE, "SH_DONTLETPROMOTEDQUEENMOVE"},
        {SH_KEYLINE, "SH_KEYLINE"},
        {SH_KEYDIAGONAL, "SH_KEYDIAGONAL"},
        {SH_SAVEQUEENROOK, "SH_SAVEQUEEN/ROOK"},
        {SH_DONTLOSEANYFIGURES, "SH_DONTLOSEANYFIGURES"},
        {SH_DONTLETBLACKQUEENCHECKTWICE, "SH_DONTLETBLACKQUEENCHECKTWICE"},
        {SH_USEBLOCKBLACKPAWNSLEVEL, "SH_USEBLOCKBLACKPAWNSLEVEL"},
        {SH_KEYFIELD, "SH_KEYFIELD"},
        {SH_ASSERTBLACKKINGSURROUNDED, "SH_ASSERTBLACKKINGSURROUNDED"},
        {SH_SINGLEQUEENMATE, "SH_SINGLEQUEENMATE"},
        {SH_3MOVESTOMATE, "SH_3MOVESTOMATE"},
        {SH_KEYWHITEFIGURE, "SH_KEYWHITEFIGURE"},
        {SH_CAPTUREKNIGHT, "SH_CAPTUREKNIGHT"},
        {SH_SKIPWORSTWHITEMOVES, "SH_SKIPWORSTWHITEMOVES"},
        {SH_DONTLETPROMOTEDFIGUREMOVE, "SH_DONTLETPROMOTEDFIGUREMOVE"},
        {SH_KEEPKINGNEARCORNER, "SH_KEEPKINGNEARCORNER"},
        {SH_SEASNAKE, "SH_SEASNAKE"},
        {SH_REDUCTIONTOGLOBREGPOS, "SH_REDUCTIONTOGLOBREGPOS"},
        {SH_ZUGZWANG, "SH_ZUGZWANG"},
    };
    for (const auto& [bit, name] : kConstants)
        EXPECT_STREQ(HeuristicName(bit), name);
}

TEST(HeuristicFlagByName, IgnoresCaseAndAnswersMinusOne)
{
    EXPECT_EQ(HeuristicFlagByName("sh_seasnake"), 0x8000000);
    EXPECT_EQ(HeuristicFlagByName("sh_saveQueen/Rook"), 0x4000);
    EXPECT_EQ(static_cast<uint32_t>(HeuristicFlagByName("SH_ZUGZWANG")), 0x80000000u);
    // The dots read back as 0x100, so the other two unnamed bits do not survive a round trip:
    // 0x10000000 prints dots, and those give 0x100.
    EXPECT_EQ(HeuristicFlagByName("..."), 0x100);
    EXPECT_EQ(HeuristicFlagByName("SH_SEASNAKEX"), -1);
    // The lookup knows the printed form with the slash, not the spelling of the constant.
    EXPECT_EQ(HeuristicFlagByName("SH_SAVEQUEENROOK"), -1);
    EXPECT_EQ(HeuristicFlagByName(""), -1);
}

TEST(SquareToText, UpperCaseSquaresAndFallback)
{
    // Squares count along the rows from A1 = 0, so e4 is 28 and H8 is 63. From 64 on the fallback
    // text is returned, which is empty unless given.
    EXPECT_EQ(SquareToText(0), "A1");
    EXPECT_EQ(SquareToText(Sq("e4")), "E4");
    EXPECT_EQ(SquareToText(63), "H8");
    EXPECT_EQ(SquareToText(64), "");
    EXPECT_EQ(SquareToText(255, "none"), "none");
}

TEST(HeuristicParamsText, PrintsEachParameterForm)
{
    struct Case {
        const char* name;
        uint32_t bit;
        // The setter receives all three objects because a parameter may live in any of them: the
        // colour mode in the board, the key line in the problem, most others in the analysis data.
        std::function<void(TChessboard&, TThreadAnalysisData&, TChessProblem&)> set;
        const char* text;
    };
    using B = TChessboard&;
    using D = TThreadAnalysisData&;
    using P = TChessProblem&;
    // A row whose setter does nothing shows the text for default values. In the rows for the
    // corner heuristic the sign selects the letter: 2 prints as 2S, while 0 and -2 print as 0M and
    // 2M. A type of 0 for the forced mate prints nothing, and 9 prints #5.
    const Case kCases[] = {
        {"BandStrictByDefault", SH_DONTLETKINGOUTOFBAND, [](B, D, P) {}, "STRICT"},
        {"BandAlmostStrict", SH_DONTLETKINGOUTOFBAND, [](B, D d, P) { d.m_bKingBandExceptions = 1; }, "ALMOST_STRICT"},
        {"BandWithRelaxation", SH_DONTLETKINGOUTOFBAND,
            [](B, D d, P) {
                // The relaxation items appear only once this flag is cleared. The captures then
                // give C2, the pawn flag adds A, and the two deferral values give D3 and M9. The
                // next row sets the captures but leaves this flag alone, and STRICT is all that is
                // printed.
                d.m_bBandSubbandOnly = 0;
                d.m_ucBandRelaxCaptures = 2;
                d.m_bBandRelaxOnPawn = 1;
                d.m_usDeferCheckMoves = 3;
                d.m_usDeferCheckLevel = 9;
            },
            "STRICT,C2A,D3,M9"},
        {"BandRelaxationForSubbandOnly", SH_DONTLETKINGOUTOFBAND, [](B, D d, P) { d.m_ucBandRelaxCaptures = 2; },
            "STRICT"},
        {"BandNotStrictDeferredOnly", SH_DONTLETKINGOUTOFBAND,
            [](B, D d, P) {
                // Without strictness the first item is empty, but the comma before the next one
                // stays, so the text starts with a comma.
                d.m_bKingBandStrict = 0;
                d.m_bBandSubbandOnly = 0;
                d.m_usDeferCheckMoves = 3;
                d.m_usDeferCheckLevel = 9;
            },
            ",D3,M9"},
        {"SubbandDeferredOnly", SH_DONTLETKINGOUTOFBAND_TWO,
            [](B, D d, P) {
                // For this bit the deferral values print although m_bBandSubbandOnly keeps its
                // default, unlike in the rows above.
                d.m_usDeferCheckMoves = 3;
                d.m_usDeferCheckLevel = 9;
            },
            ",D3,M9"},
        {"SubbandCornerAndStrict", SH_DONTLETKINGOUTOFBAND_TWO,
            [](B, D d, P) {
                // Here the word strict depends on m_bKingBandUnlessOnBand; m_bKingBandStrict,
                // which is on by default, has no influence, as the empty row below shows.
                d.m_bBandInclCorner = 1;
                d.m_bKingBandUnlessOnBand = 1;
            },
            "incl.corner,strict"},
        {"SubbandEmpty", SH_DONTLETKINGOUTOFBAND_TWO, [](B, D, P) {}, ""},
        {"OneColour", SH_ONECOLORPLAYPOSSIBLE, [](B b, D, P) { b.colourMode = CM_SEPARATEDBLACKBISHOP; },
            "SeparatedBlackBishop"},
        {"OneColourOff", SH_ONECOLORPLAYPOSSIBLE, [](B, D, P) {}, ""},
        {"MainDiagonal", SH_DONTLEAVEMAINDIAGONAL, [](B, D d, P) { d.m_ucDiagonalPieceSquare = Sq("b7"); }, "B7"},
        {"MainDiagonalOffBoard", SH_DONTLEAVEMAINDIAGONAL, [](B, D d, P) { d.m_ucDiagonalPieceSquare = 70; }, ""},
        {"BlockedList", SH_DONTLETFIGUREUNBLOCK,
            [](B, D d, P) {
                d.m_ucTrackedFigureCount = 2;
                d.m_aucTrackedFigureSquares[0] = Sq("a1");
                d.m_aucTrackedFigureSquares[1] = Sq("b2");
            },
            "A1,B2"},
        {"BlockedListEffAndHole", SH_DONTLETFIGUREUNBLOCK,
            [](B, D d, P) {
                // Square 200 is off the board and prints as nothing, yet its separator remains.
                // The gap in "A1,,B2" therefore still shows that three entries are tracked.
                d.m_bFigureUnblockEff = 1;
                d.m_ucTrackedFigureCount = 3;
                d.m_aucTrackedFigureSquares[0] = Sq("a1");
                d.m_aucTrackedFigureSquares[1] = 200;
                d.m_aucTrackedFigureSquares[2] = Sq("b2");
            },
            "EFF,A1,,B2"},
        {"FfmPreliminary", SH_FINDFORCEDMATE,
            [](B, D d, P) {
                // Type 6 prints as #2+, and the preliminary pass adds its suffix. The row after
                // this one leaves the type at its default, which prints as CheckOnly.
                d.FfmType = 6;
                d.m_bFfmPreliminaryPass = 1;
            },
            "#2+-Preliminary"},
        {"FfmCheckOnlyCustom", SH_FINDFORCEDMATE, [](B, D d, P) { d.m_bFfmCustom = 1; }, "CheckOnly-Custom"},
        {"FfmTypeZero", SH_FINDFORCEDMATE, [](B, D d, P) { d.FfmType = 0; }, ""},
        {"FfmMateInFive", SH_FINDFORCEDMATE, [](B, D d, P) { d.FfmType = 9; }, "#5"},
        {"PromotedQueenStrict", SH_DONTLETPROMOTEDQUEENMOVE, [](B, D d, P) { d.m_bPromotedStrict = 1; }, "strict"},
        {"PromotedFigureStrict", SH_DONTLETPROMOTEDFIGUREMOVE, [](B, D d, P) { d.m_bPromotedStrict = 1; }, "strict"},
        {"KeyLine", SH_KEYLINE, [](B, D, P p) { p.m_byKeyLineFile = 2; }, "C"},
        {"KeyLineNone", SH_KEYLINE, [](B, D, P) {}, ""},
        {"KeyDiagonal", SH_KEYDIAGONAL, [](B, D, P p) { p.m_shKeyDiagonal = static_cast<int16_t>(63 << 8); }, "A1-H8"},
        {"KeyDiagonalNoFirst", SH_KEYDIAGONAL,
            [](B, D, P p) { p.m_shKeyDiagonal = static_cast<int16_t>((63 << 8) | 255); }, "-H8"},
        {"KeepPawns", SH_DONTLOSEANYFIGURES, [](B, D d, P) { d.m_ucLoseNoFiguresMode = 1; }, "incl.pawns"},
        {"KeepPawnsBeforePromo", SH_DONTLOSEANYFIGURES, [](B, D d, P) { d.m_ucLoseNoFiguresMode = 3; },
            "incl.pawnsBeforePromo"},
        {"KeyField", SH_KEYFIELD, [](B, D d, P) { d.m_ucKeyFieldSquare = Sq("e4"); }, "E4"},
        {"KeyWhiteFigure", SH_KEYWHITEFIGURE, [](B, D d, P) { d.m_ucKeyWhiteFigureSquare = Sq("h1"); }, "H1"},
        {"CornerSquares", SH_KEEPKINGNEARCORNER, [](B, D d, P) { d.m_cKingNearCorner = 2; }, "2S"},
        {"CornerZeroMoves", SH_KEEPKINGNEARCORNER, [](B, D d, P) { d.m_cKingNearCorner = 0; }, "0M"},
        {"CornerMoves", SH_KEEPKINGNEARCORNER, [](B, D d, P) { d.m_cKingNearCorner = -2; }, "2M"},
        {"SeaSnake", SH_SEASNAKE,
            [](B, D d, P) {
                d.m_aucSeaSnakeSquares[2] = Sq("c4");
                d.m_aucSeaSnakeSquares[3] = Sq("e6");
                // Only the low byte is printed: 0x1203 gives 3, and the 0x12 above it does not
                // appear.
                d.m_ausPlyValue[0] = 0x1203;
            },
            "C4,E6,3"},
        {"SeaSnakeNegativeSteps", SH_SEASNAKE,
            [](B, D d, P) {
                d.m_aucSeaSnakeSquares[2] = Sq("c4");
                // The low byte 0xFE is -2 when read as signed, so no number is printed. The comma
                // after C4 comes from the second square, which is unset and empty.
                d.m_ausPlyValue[0] = 0x00FE;
            },
            "C4,"},
        {"NoParameters", SH_AREKINGSNEAR, [](B, D, P) {}, ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // A fresh board and problem for each row keep one setter's changes from reaching the next
        // row.
        ParamsBoard b;
        TChessProblem problem;
        // HeuristicParamsText receives only the bit and the node, so it can reach the key line and
        // key diagonal only through this pointer.
        b.node.problem = &problem;
        c.set(b.node, b.data, problem);
        EXPECT_EQ(HeuristicParamsText(c.bit, &b.node), c.text);
    }
    EXPECT_EQ(HeuristicParamsText(SH_DONTLETKINGOUTOFBAND, nullptr), "");
}

TEST(HeuristicsText, JoinsItemsInBitOrderAndAddsTheMarker)
{
    ParamsBoard b;
    b.data.FfmType = 5;
    b.data.m_aucSeaSnakeSquares[2] = Sq("c4");
    b.data.m_aucSeaSnakeSquares[3] = Sq("e6");
    // The order of the operands has no effect: items are printed from the lowest bit up. A
    // heuristic without parameter text gets no brackets, as SH_AREKINGSNEAR shows.
    b.node.heuristics = SH_SEASNAKE | SH_FINDFORCEDMATE | SH_DONTLETKINGOUTOFBAND | SH_AREKINGSNEAR;
    EXPECT_EQ(HeuristicsText(b.node),
        "SH_AREKINGSNEAR, SH_DONTLETKINGOUTOFBAND(STRICT), SH_FINDFORCEDMATE(#2), SH_SEASNAKE(C4,E6)");

    b.node.heuristics = 0;
    EXPECT_EQ(HeuristicsText(b.node), "");
    b.data.m_bFigureUnblockDynamic = 0;
    // The marker brings its own leading blank, so the text starts with one when no heuristic is
    // set.
    EXPECT_EQ(HeuristicsText(b.node), " (CannotApplyDLFUDynamically)");
    b.node.heuristics = SH_ZUGZWANG | 0x100;
    EXPECT_EQ(HeuristicsText(b.node), "..., SH_ZUGZWANG (CannotApplyDLFUDynamically)");
}

TEST(SplitHeuristicBits, ReplacesTheSetWithSingleBits)
{
    // The old contents, 7 and 9, must disappear rather than be merged. 0x80000101 splits into
    // 0x80000000, 0x100 and 0x1, and a value of zero leaves the set empty.
    std::set<uint32_t> bits = {7, 9};
    SplitHeuristicBits(0x80000101u, bits);
    EXPECT_EQ(bits, (std::set<uint32_t>{0x1, 0x100, 0x80000000u}));
    SplitHeuristicBits(0, bits);
    EXPECT_TRUE(bits.empty());
}

TEST(ParseSetOfFields, ReadsSquaresInFirstMetOrder)
{
    struct Case {
        const char* text;
        std::vector<uint8_t> squares;
    };
    // Separators are optional between squares and may also lead the text. In the last row A1
    // repeats a1 and is dropped, so nine entries still fit the limit of eight squares. The
    // literals are split after \xA0 because a hex escape takes in every hex digit that follows,
    // and b and 2 both are.
    const Case kCases[] = {
        {"e2, E2 a1", {Sq("e2"), Sq("a1")}},
        {"", {}},
        {"a1b2", {Sq("a1"), Sq("b2")}},
        {"\th8\r\n,c3", {Sq("h8"), Sq("c3")}},
        {"a1\xA0"
         "b2",
            {Sq("a1"), Sq("b2")}},
        {"a1\xC2\xA0"
         "b2",
            {Sq("a1"), Sq("b2")}},
        {"a1 b1 c1 d1 e1 f1 g1 h1 A1", {0, 1, 2, 3, 4, 5, 6, 7}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Squares(ParseSetOfFields(c.text)), c.squares);
    }
}

TEST(ParseSetOfFields, RefusesBadTextWithItsMessage)
{
    // A separator at the end is refused although one at the start is accepted. A lone \xC2 fails
    // because it counts as a blank only together with \xA0, and the last text fails on its ninth
    // distinct square.
    const char* kBad[] = {"e2,", "e2 ", ",", "e", "e2x", "i1", "a9", "a0", "a1;b2", "1a", "a1\xC2",
        "a1 b1 c1 d1 e1 f1 g1 h1 a2"};
    for (const char* text : kBad) {
        SCOPED_TRACE(text);
        try {
            ParseSetOfFields(text);
            // Reached only when the call accepts the text; it records a failure and lets the
            // remaining texts run.
            ADD_FAILURE() << "no exception";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), std::string("Error in ParseSetOfFields: ") + text);
        }
    }
}

TEST(NextSpaceSeparatedToken, SplitsOnBlanksOnly)
{
    const std::string text = "  ab\tc  d ";
    size_t cursor = 0;
    EXPECT_EQ(NextSpaceSeparatedToken(text, cursor), "ab\tc");
    // The cursor stops just behind the word: ab, the tab and c fill indices 2 to 5, so it is 6.
    // The next call skips the blanks from there and ends behind d at 9.
    EXPECT_EQ(cursor, 6u);
    EXPECT_EQ(NextSpaceSeparatedToken(text, cursor), "d");
    EXPECT_EQ(cursor, 9u);
    EXPECT_EQ(NextSpaceSeparatedToken(text, cursor), "");
    // Asking again after the end keeps giving an empty word, so a caller can loop until it gets
    // one.
    EXPECT_EQ(NextSpaceSeparatedToken(text, cursor), "");

    size_t start = 0;
    EXPECT_EQ(NextSpaceSeparatedToken("word", start), "word");
    EXPECT_EQ(start, 4u);
    size_t empty = 0;
    EXPECT_EQ(NextSpaceSeparatedToken("", empty), "");
}

class ApplyHeuristicSettingsTest : public testing::Test {
protected:
    ApplyHeuristicSettingsTest() { node.problem = &problem; }

    void Apply() { ApplyHeuristicSettings(problem, node); }
    bool Has(uint32_t bit) const { return (node.heuristics & bit) != 0; }
    // The stored key depends on the node's heuristic state, so applying settings has to leave it
    // equal to a newly computed one.
    void ExpectKeyCurrent() const { EXPECT_EQ(node.heuristicsKey, ComputeHeuristicsKey(node)); }

    TChessProblem problem;
    ParamsBoard board;
    TChessboard& node = board.node;
    TThreadAnalysisData& data = board.data;
};

TEST_F(ApplyHeuristicSettingsTest, EmptySettingsLeaveTheNodeAlone)
{
    node.heuristics = SH_KEYFIELD;
    // An arbitrary key that a recomputation would replace: it survives because an empty map
    // changes nothing, not even the key.
    node.heuristicsKey = 12345;
    Apply();
    EXPECT_EQ(node.heuristics, SH_KEYFIELD);
    EXPECT_EQ(node.heuristicsKey, 12345);
}

TEST_F(ApplyHeuristicSettingsTest, OffClearsAndOtherTextsSet)
{
    node.heuristics = SH_AREKINGSNEAR | SH_CAPTUREKNIGHT;
    // Only the text "off" clears a bit; an empty text sets it like any other. SH_CAPTUREKNIGHT has
    // no entry and keeps its state.
    problem.m_mapHeuristicSettings = {{SH_AREKINGSNEAR, "off"}, {SH_SAVEQUEENROOK, ""}, {SH_ZUGZWANG, "anything"}};
    Apply();
    EXPECT_EQ(node.heuristics, SH_CAPTUREKNIGHT | SH_SAVEQUEENROOK | SH_ZUGZWANG);
    ExpectKeyCurrent();
}

TEST_F(ApplyHeuristicSettingsTest, LaterBandSettingWins)
{
    node.heuristics = SH_ASSERTBLACKKINGSURROUNDED;
    // The three band heuristics exclude each other: setting one clears the other two, so the entry
    // handled last remains.
    problem.m_mapHeuristicSettings = {{SH_DONTLETKINGOUTOFBAND, "STRICT"}, {SH_DONTLETKINGOUTOFBAND_TWO, "x"}};
    Apply();
    EXPECT_TRUE(Has(SH_DONTLETKINGOUTOFBAND_TWO));
    EXPECT_FALSE(Has(SH_DONTLETKINGOUTOFBAND));
    EXPECT_FALSE(Has(SH_ASSERTBLACKKINGSURROUNDED));

    problem.m_mapHeuristicSettings = {{SH_DONTLETKINGOUTOFBAND_TWO, "x"}, {SH_ASSERTBLACKKINGSURROUNDED, "x"}};
    Apply();
    EXPECT_EQ(node.heuristics & (SH_DONTLETKINGOUTOFBAND | SH_DONTLETKINGOUTOFBAND_TWO | SH_ASSERTBLACKKINGSURROUNDED),
        SH_ASSERTBLACKKINGSURROUNDED);
}

TEST_F(ApplyHeuristicSettingsTest, BlockedFiguresAreMirroredDuringAMirroredSolve)
{
    // During a mirrored solve the files are swapped and the rows kept, so a1 becomes h1 and b2
    // becomes g2. The analysis data, the node's own list and the printed text all have to show the
    // mirrored squares.
    problem.m_bMirrorRun = 1;
    problem.m_mapHeuristicSettings = {{SH_DONTLETFIGUREUNBLOCK, "a1b2"}};
    Apply();
    EXPECT_TRUE(Has(SH_DONTLETFIGUREUNBLOCK));
    ASSERT_EQ(data.m_ucTrackedFigureCount, 2);
    EXPECT_EQ(data.m_aucTrackedFigureSquares[0], Sq("h1"));
    EXPECT_EQ(data.m_aucTrackedFigureSquares[1], Sq("g2"));
    EXPECT_EQ(node.blockedFigures[0], Sq("h1"));
    EXPECT_EQ(node.blockedFigures[1], Sq("g2"));
    // The node's list carries no count, so the entry behind the last square has to be kNoSquare.
    EXPECT_EQ(node.blockedFigures[2], kNoSquare);
    EXPECT_EQ(data.m_bTrackedAtRoot, 1);
    EXPECT_EQ(HeuristicParamsText(SH_DONTLETFIGUREUNBLOCK, &node), "H1,G2");
    ExpectKeyCurrent();
}

TEST_F(ApplyHeuristicSettingsTest, BlockedFiguresKeepTheirListOnAPlainPass)
{
    // At this stage the bit is still set, but the squares from the setting are not taken over: the
    // count stays 0 and the node's list stays empty.
    node.relaxationStage = 2;
    problem.m_mapHeuristicSettings = {{SH_DONTLETFIGUREUNBLOCK, "c3"}};
    Apply();
    EXPECT_TRUE(Has(SH_DONTLETFIGUREUNBLOCK));
    EXPECT_EQ(data.m_ucTrackedFigureCount, 0);
    EXPECT_EQ(node.blockedFigures[0], kNoSquare);
}

TEST_F(ApplyHeuristicSettingsTest, ParseFailureKeepsEarlierEntries)
{
    // The bad square i1 throws in the middle of the walk. The entry handled before it stays
    // applied, the one after it is never reached, and nothing is rolled back.
    problem.m_mapHeuristicSettings = {{SH_ZUGZWANG, "x"}, {SH_DONTLETFIGUREUNBLOCK, "i1"}, {SH_SINGLEQUEENMATE, "x"}};
    EXPECT_THROW(Apply(), std::runtime_error);
    EXPECT_TRUE(Has(SH_ZUGZWANG));
    EXPECT_FALSE(Has(SH_SINGLEQUEENMATE));
    EXPECT_EQ(data.m_ucTrackedFigureCount, 0);
}

TEST_F(ApplyHeuristicSettingsTest, TooManyBlockedFiguresAreRefused)
{
    // Nine distinct squares exceed the limit of eight; the exception comes before the tracked
    // count is written.
    problem.m_mapHeuristicSettings = {{SH_DONTLETFIGUREUNBLOCK, "a1 b1 c1 d1 e1 f1 g1 h1 a2"}};
    EXPECT_THROW(Apply(), std::runtime_error);
    EXPECT_EQ(data.m_ucTrackedFigureCount, 0);
}

TEST_F(ApplyHeuristicSettingsTest, ParameterHeuristicsNeedAValidParameter)
{
    struct Case {
        const char* name;
        uint32_t bit;
        std::function<void(TChessProblem&, TThreadAnalysisData&)> give;
    };
    const Case kCases[] = {
        {"KeyLine", SH_KEYLINE, [](TChessProblem& p, TThreadAnalysisData&) { p.m_byKeyLineFile = 7; }},
        {"KeyDiagonal", SH_KEYDIAGONAL,
            [](TChessProblem& p, TThreadAnalysisData&) {
                // The low byte holds the first end and the high byte the second: (63 << 8) | 0 is
                // 16128, the value that prints as A1-H8.
                p.m_shKeyDiagonal = static_cast<int16_t>((Sq("h8") << 8) | Sq("a1"));
            }},
        {"KeyWhiteFigure", SH_KEYWHITEFIGURE,
            [](TChessProblem&, TThreadAnalysisData& d) { d.m_ucKeyWhiteFigureSquare = Sq("d4"); }},
        {"MainDiagonal", SH_DONTLEAVEMAINDIAGONAL,
            [](TChessProblem&, TThreadAnalysisData& d) { d.m_ucDiagonalPieceSquare = Sq("b7"); }},
        {"SeaSnake", SH_SEASNAKE,
            [](TChessProblem&, TThreadAnalysisData& d) {
                d.m_aucSeaSnakeSquares[0] = Sq("a5");
                d.m_aucSeaSnakeSquares[1] = Sq("a6");
                // Three squares are enough to switch this heuristic on; the fourth, which the
                // parameter text also prints, may stay unset.
                d.m_aucSeaSnakeSquares[2] = Sq("c4");
            }},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ParamsBoard b;
        TChessProblem p;
        b.node.problem = &p;
        p.m_mapHeuristicSettings = {{c.bit, "on"}};
        b.node.heuristics = c.bit;  // on before, without its parameter
        // Without its parameter the bit is cleared even though the setting says "on". The second
        // call works from the same map entry, so only the parameter makes the difference.
        ApplyHeuristicSettings(p, b.node);
        EXPECT_EQ(b.node.heuristics & c.bit, 0u);
        c.give(p, b.data);
        ApplyHeuristicSettings(p, b.node);
        EXPECT_EQ(b.node.heuristics & c.bit, c.bit);
        EXPECT_EQ(b.node.heuristicsKey, ComputeHeuristicsKey(b.node));
    }
}

TEST_F(ApplyHeuristicSettingsTest, KeyFieldNeedsNoSquare)
{
    problem.m_mapHeuristicSettings = {{SH_KEYFIELD, "on"}};
    Apply();
    EXPECT_TRUE(Has(SH_KEYFIELD));
    // The square is still off the board, yet the bit is set, in contrast to the heuristics in the
    // table above.
    EXPECT_EQ(data.m_ucKeyFieldSquare, 255);
}
