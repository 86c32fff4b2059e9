#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "board/movegen.h"
#include "heuristics/heuristic_flags.h"
#include "registers/aggregated_temporary_register.h"
#include "search/analysis_nodes.h"
#include "search/black_node_support.h"
#include "search/brute_force_mate.h"
#include "search/subproblem_costs.h"
#include "support/board_compare.h"
#include "threads/search_progress.h"

namespace {

// Black to move with L half-moves left: the node's answer, which the exact search confirms.
struct ResultCase {
    const char* name;
    const char* pieces;
    uint16_t halfMoves;
    int8_t answer;
};

// How gtest shows the case in failure messages.
void PrintTo(const ResultCase& c, std::ostream* os) { *os << c.name << " (" << c.pieces << ")"; }

const ResultCase kResultCases[] = {
    // L = 0: White's last move must have mated.
    {"CheckmateWithNoneLeft", "Kf6 Qg7 kh8", 0, 1},
    {"CheckWithFlightWithNoneLeft", "Kf6 Qh6 pg7 kh8", 0, 0},
    {"NoCheckWithNoneLeft", "Kf6 Qb1 kh8", 0, 0},
    // No legal reply with moves left.
    {"CheckmateWithMovesLeft", "Kf6 Qg7 kh8", 2, 1},
    {"Stalemate", "Kf7 Qg6 kh8", 2, 0},
    // The only reply Kg8 runs into Rb8 mate.
    {"EveryReplyMatedInOne", "Kg6 Rb1 kh8", 2, 1},
    // The bishop guards b8.
    {"ReplyEscapesMateInOne", "Kg6 Rb1 kh8 ba7", 2, 0},
    // The rook is taken and the bare kings remain: the make-move routine calls it refuted.
    {"RefutingReply", "Ke5 Rh7 kh8", 2, 0},
    // Check evasions only: Kg8, and Ra8 mates.
    {"EvasionsAllMated", "Kg6 Bd4 Ra1 kh8", 2, 1},
    {"MateInTwoAfterEveryReply", "Kf6 Ra1 kh8", 4, 1},
    {"NoMateInTwo", "Ka1 Rb1 ke5", 4, 0},
    // The pawn's moves are mated as the king's are.
    {"PawnMovesAllMated", "Kg6 Rb1 kh8 pa7", 4, 1},
};

class AnalyzeBlackToMoveResult : public testing::TestWithParam<ResultCase> {};

TEST_P(AnalyzeBlackToMoveResult, AnswersAsTheExactSearch)
{
    const ResultCase& c = GetParam();
    for (const uint16_t task : {kShortTask, kLongTask}) {
        SCOPED_TRACE(task);
        TestPosition p(c.pieces, BlackNode(c.halfMoves, task));
        const TChessboard before = p.Node();
        EXPECT_EQ(BruteBlackIsMated(p.Node(), c.halfMoves), c.answer == 1);
        EXPECT_EQ(AnalyzeBlackToMove(p.Node()), c.answer);
        EXPECT_EQ(AnalyzeBlackToMoveLogged(p.Node()), c.answer);
        EXPECT_EQ(AnalyzeBlackToMoveWithKingBand(p.Node()), c.answer);
        EXPECT_TRUE(SameBoardFields(before, p.Node()));
    }
}

INSTANTIATE_TEST_SUITE_P(Search, AnalyzeBlackToMoveResult, testing::ValuesIn(kResultCases),
    [](const auto& test) { return std::string(test.param.name); });

// Register answers for the positions after Black's replies, in a long task, where the exact answer
// differs from what the register says.
enum class Stored { NoMate, Doubtful, Mate };

struct RegisterCase {
    const char* name;
    const char* pieces;
    Stored stored;
    uint16_t task;
    int8_t answer;
};

// How gtest shows the case in failure messages.
void PrintTo(const RegisterCase& c, std::ostream* os) { *os << c.name << " (" << c.pieces << ")"; }

const RegisterCase kRegisterCases[] = {
    {"NoMatePassedOn", "Kf6 Ra1 kh8", Stored::NoMate, kLongTask, 0},
    {"DoubtfulPassedOn", "Kf6 Ra1 kh8", Stored::Doubtful, kLongTask, -1},
    // The knights keep the verdict off the lone rook: its closing material tests and the
    // SH_3MOVESTOMATE section, whose rule for one minor piece would judge the line hopeless.
    {"MateSparesTheSearch", "Ka1 Rb1 Ng1 Nh1 ke5", Stored::Mate, kLongTask, 1},
    // The shortest task the register takes: its replies have three half-moves left.
    {"ShortestTaskTakesNoMate", "Kf6 Ra1 kh8", Stored::NoMate, kRegisterTaskMinimum, 0},
    {"ShortestTaskTakesMate", "Ka1 Rb1 Ng1 Nh1 ke5", Stored::Mate, kRegisterTaskMinimum, 1},
    // Shorter tasks never consult the register.
    {"ShortTaskIgnoresNoMate", "Kf6 Ra1 kh8", Stored::NoMate, kShortTask, 1},
    {"ShortTaskIgnoresMate", "Ka1 Rb1 Ng1 Nh1 ke5", Stored::Mate, kShortTask, 0},
};

class AnalyzeBlackToMoveRegister : public testing::TestWithParam<RegisterCase> {};

TEST_P(AnalyzeBlackToMoveRegister, PassesOnTheRegistersAnswer)
{
    const RegisterCase& c = GetParam();
    TestPosition p(c.pieces, BlackNode(4, c.task));
    // A heuristic the make-move routines ignore, so that the doubtful answer has a sub-register.
    p.Node().heuristics = SH_3MOVESTOMATE;
    p.Node().heuristicsKey = 7;
    for (const TChessboard& child : BlackReplyChildren(p.Node())) {
        if (c.stored == Stored::Doubtful)
            p.Problem().m_regTemporary.InsertIntoSubregister(3, child.squares, SH_3MOVESTOMATE, 7);
        else
            p.Problem().m_regTemporary.Insert(3, child.squares, c.stored == Stored::Mate);
    }
    EXPECT_EQ(AnalyzeBlackToMove(p.Node()), c.answer);
    EXPECT_EQ(AnalyzeBlackToMoveLogged(p.Node()), c.answer);
}

INSTANTIATE_TEST_SUITE_P(Search, AnalyzeBlackToMoveRegister, testing::ValuesIn(kRegisterCases),
    [](const auto& test) { return std::string(test.param.name); });

// In the defence analysis a register mate stands only when the cost map knows the position; its
// cost is then credited to the position counter.
TEST(AnalyzeBlackToMove, DefenceAnalysisTakesRegisterMatesWithKnownCostsOnly)
{
    // The knight keeps the closing material tests of the verdict off the lone rook.
    TestPosition p("Ka1 Rb1 Nh1 ke5", BlackNode(4, kLongTask));
    p.Problem().m_bDefenceAnalysis = 1;
    const std::vector<TChessboard> children = BlackReplyChildren(p.Node());
    ASSERT_GT(children.size(), 1u);
    for (const TChessboard& child : children)
        p.Problem().m_regTemporary.Insert(3, child.squares, true);
    EXPECT_EQ(AnalyzeBlackToMove(p.Node()), 0);

    auto& costs = p.Problem().m_mapSubproblemCosts[SubproblemCostKey(0, 0)];
    for (const TChessboard& child : children) {
        TBoardSquares squares;
        std::copy(std::begin(child.squares), std::end(child.squares), squares.begin());
        costs[squares] = 100;
    }
    const uint64_t positions = p.Problem().m_ullPositionCount.load();
    EXPECT_EQ(AnalyzeBlackToMove(p.Node()), 1);
    EXPECT_EQ(p.Problem().m_ullPositionCount.load() - positions, 100 * children.size());
    EXPECT_EQ(p.Problem().m_ullNodeCount.load(), 0u);
}

// In one-colour play Black may also pass: the stalemated king passes and is mated on a square of
// the mode's colour (g7 is dark).
TEST(AnalyzeBlackToMove, OneColourPlayAddsThePass)
{
    const std::pair<uint8_t, int8_t> cases[] = {{0, 0}, {CM_BLACKFIELDSONLY, 1}, {CM_WHITEFIELDSONLY, 0}};
    for (const auto& [mode, answer] : cases) {
        SCOPED_TRACE(static_cast<int>(mode));
        TestPosition p("Kf6 Qg6 kh8", BlackNode(2));
        p.Node().colourMode = mode;
        EXPECT_EQ(AnalyzeBlackToMove(p.Node()), answer);
    }
    // In check there is no pass.
    TestPosition p("Kf6 Qh6 pg7 kh8", BlackNode(2));
    p.Node().colourMode = CM_BLACKFIELDSONLY;
    EXPECT_EQ(AnalyzeBlackToMove(p.Node()), 0);
}

// When White's mate of a promotion took the promoted piece, the pawn's other promotions count as
// mated: here the knight promotion, which checks the white king and escapes, is not searched.
TEST(AnalyzeBlackToMove, PromotedCaptureSkipsTheOtherPromotions)
{
    TestPosition p("Kd3 Pf7 Ph6 kh8 ph7 pc2", BlackNode(2));
    ASSERT_FALSE(BruteBlackIsMated(p.Node(), 2));
    EXPECT_EQ(AnalyzeBlackToMove(p.Node()), 0);
    p.Data().m_bPromotedCapture = 1;
    EXPECT_EQ(AnalyzeBlackToMove(p.Node()), 1);
    EXPECT_EQ(p.Data().m_bPromotedCapture, 0);
    // Without a promotion among the mated replies the byte stays.
    TestPosition q("Kg6 Rb1 kh8", BlackNode(2));
    q.Data().m_bPromotedCapture = 1;
    EXPECT_EQ(AnalyzeBlackToMove(q.Node()), 1);
    EXPECT_EQ(q.Data().m_bPromotedCapture, 1);
}

// Far more black men than a game allows: the list of replies is bounded, and the node gives up
// with the engine's error instead of writing past it.
TEST(AnalyzeBlackToMove, TooManyRepliesFailCleanly)
{
    TestPosition p("Kh4 ka8 qa1 qb1 qc1 qd1 qe1 qf1 qg1 qa2 qh2 qa3 qh3 qa4 qa5 qh5 qa6 qh6 qb7 qh7 "
                   "qb8 qc8 qd8 qe8 qf8 qg8 qh8",
        BlackNode(4));
    int replies = 0;
    for (int s = 0; s < 64; ++s) {
        TMove moves[32];
        if (IsBlackPiece(p.Node().squares[s]))
            replies += GenerateBlackPieceMoves(p.Node(), static_cast<Square>(s), moves);
    }
    ASSERT_GT(replies, kMaxMoves);
    try {
        AnalyzeBlackToMove(p.Node());
        ADD_FAILURE() << "no exception";
    } catch (const ChessException& e) {
        EXPECT_EQ(e.Message(), "move list overflow");
    }
}

// Stops, holds and requests for a node above end the node with 0 before any reply is tried.
TEST(AnalyzeBlackToMove, StopsAndRequestsAnswerNoMate)
{
    struct ControlCase {
        const char* name;
        uint8_t stopState;
        uint8_t state;
        int16_t thread;
        uint16_t requestLevel;
        int8_t answer;
    };
    const ControlCase cases[] = {
        {"Cancelled", kCancelMark, CS_RUN, kAllThreads, 0, 0},
        {"HeldAndStopped", kHoldMark, CS_STOP, kAllThreads, 0, 0},
        {"StopForAll", 0, CS_STOP, kAllThreads, 0, 0},
        {"StopForThisThread", 0, CS_STOP, 3, 0, 0},
        {"StopForAnotherThread", 0, CS_STOP, 4, 0, 1},
        {"RequestAbove", 0, CS_REQUEST, kAllThreads, 5, 0},
        {"RequestAtTheNode", 0, CS_REQUEST, kAllThreads, 4, 1},
    };
    for (const ControlCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p("Kf6 Ra1 kh8", BlackNode(4));
        p.Data().m_shThreadNumber = 3;
        p.Data().m_ucStopState = c.stopState;
        if (c.state == CS_REQUEST)
            p.Problem().m_ctl.SendRequest(c.requestLevel, c.thread, RQ_SKIP);
        else if (c.state != CS_RUN)
            p.Problem().m_ctl.RaiseState(c.state, c.thread);
        EXPECT_EQ(AnalyzeBlackToMove(p.Node()), c.answer);
    }
}

// A steering request at the node is consumed: the state before it comes back.
TEST(AnalyzeBlackToMove, RequestAtTheNodeRestoresTheControlState)
{
    for (const uint8_t mode : {RQ_SKIP, RQ_SWAP_WITH_NEXT, RQ_SHIFT_TO_END}) {
        SCOPED_TRACE(static_cast<int>(mode));
        TestPosition p("Kg6 Rb1 kh8 pa7", BlackNode(4));
        p.Problem().m_ctl.SendRequest(4, kAllThreads, mode);
        EXPECT_EQ(AnalyzeBlackToMove(p.Node()), 1);
        EXPECT_EQ(p.Problem().m_ctl.State(), CS_RUN);
    }
}

namespace {

// Records the replies whose White nodes report progress and asks, at each, for the Black node's
// level: the White node below then gives its reply up as mated at once. The request at the
// third reply has `lastMode`, the others skip.
struct LastReplySteering {
    static inline std::vector<TMove> seen;
    static inline uint8_t lastMode = RQ_SKIP;
    static inline TChessProblem* problem = nullptr;
    static inline uint16_t level = 0;
    static void OnProgress(TChessboard* node, uint64_t)
    {
        seen.push_back(node->lastMove);
        if (seen.size() <= 3)
            problem->m_ctl.SendRequest(level, kAllThreads, seen.size() == 3 ? lastMode : RQ_SKIP);
    }
};

}  // namespace

// A request that arrives while the last reply is analysed is carried out after it without
// reordering, whatever its mode: the loop ends with every reply given up as
// mated, and the last reply is not taken up again.
TEST(AnalyzeBlackToMove, RequestDuringTheLastReplyReordersNothing)
{
    for (const uint8_t mode : {RQ_SKIP, RQ_SWAP_WITH_NEXT, RQ_SHIFT_TO_END}) {
        SCOPED_TRACE(static_cast<int>(mode));
        // Kg8, Kg7 and Kh7: the White node after each reports progress with 9 half-moves left.
        TestPosition p("Kc3 Rb1 kh8", BlackNode(10, 10));
        LastReplySteering::seen.clear();
        LastReplySteering::lastMode = mode;
        LastReplySteering::problem = &p.Problem();
        LastReplySteering::level = 10;
        g_pfnSearchProgress.store(&LastReplySteering::OnProgress);
        const int8_t answer = AnalyzeBlackToMove(p.Node());
        g_pfnSearchProgress.store(nullptr);
        EXPECT_EQ(answer, 1);
        EXPECT_EQ(LastReplySteering::seen.size(), 3u);
        EXPECT_EQ(p.Problem().m_ctl.State(), CS_RUN);
    }
}

TEST(AnalyzeBlackToMoveWithKingBand, LeavesSetKeyAndBandFlagAsTheyWere)
{
    for (const char* pieces : {"Kf6 Ra1 kh8", "Ka1 Rb1 ke5"}) {
        SCOPED_TRACE(pieces);
        TestPosition p(pieces, BlackNode(4));
        p.Node().heuristics = SH_3MOVESTOMATE;
        p.Node().heuristicsKey = 7;
        p.Data().m_bKingBandStrict = 0;
        p.Data().m_ucKingBandPass = 2;
        const int8_t plain = AnalyzeBlackToMove(p.Node());
        EXPECT_EQ(AnalyzeBlackToMoveWithKingBand(p.Node()), plain);
        EXPECT_EQ(AnalyzeBlackToMoveLoggedWithKingBand(p.Node()), plain);
        EXPECT_EQ(p.Node().heuristics, SH_3MOVESTOMATE);
        EXPECT_EQ(p.Node().heuristicsKey, 7);
        EXPECT_EQ(p.Data().m_bKingBandStrict, 0);
        EXPECT_EQ(p.Data().m_ucKingBandPass, 2);
    }
}

// The king-band pass: Black's king has just gone from an inner square to the edge (or the white
// king stepped under a black pawn into opposition), White's move followed.
struct BandCase {
    const char* name;
    const char* pieces;     // the position before Black's king move
    const char* blackMove;  // the king move, from and to
    const char* whiteMove;
    bool fallback;
    bool wanted;
};

// How gtest shows the case in failure messages.
void PrintTo(const BandCase& c, std::ostream* os) { *os << c.name << " (" << c.pieces << ")"; }

const BandCase kBandCases[] = {
    // The black king is driven into the corner, every flight covered; the bishops differ in colour.
    {"LoneBishopsOfOppositeColours", "Kf5 Bc4 Ng5 kg7 bb8", "g7h8", "f5f6", true, true},
    {"FallbackOff", "Kf5 Bc4 Ng5 kg7 bb8", "g7h8", "f5f6", false, false},
    {"BishopsOfOneColour", "Kf5 Bc4 Ng5 kg7 bb7", "g7h8", "f5f6", true, false},
    {"KingHasAFlight", "Kf5 Bc4 kg7 bb8", "g7h8", "f5f6", true, false},
    {"KingCameFromTheEdge", "Kf5 Bc4 Ng5 kg8 bb8", "g8h8", "f5f6", true, false},
    {"RookOnTheBoard", "Kf5 Bc4 Ng5 Ra2 kg7 bb8", "g7h8", "f5f6", true, false},
    {"BlackKnight", "Kf5 Bc4 Ng5 kg7 nb8", "g7h8", "f5f6", true, false},
    // The white king drops to the first rank under a black pawn, two squares from the black king.
    {"KingStepsUnderPawn", "Ke2 Ra8 Rc8 kc4 pb2 pb4 pd2", "c4b3", "e2d1", true, true},
    {"KingStepsUnderPawnWithFlight", "Ke2 Ra8 kc4 pb2 pb4 pd2", "c4b3", "e2d1", true, false},
};

class IsKingBandPassWantedTest : public testing::TestWithParam<BandCase> {};

TEST_P(IsKingBandPassWantedTest, Decides)
{
    const BandCase& c = GetParam();
    TestPosition line(c.pieces, {.derive = Derive::None, .halfMoves = 10});
    RebuildWhitePieceSquares(*line.root);
    DeriveState(*line.root);
    line.root->analysisData->m_bHeuristicFallback = c.fallback;
    const std::string b = c.blackMove, w = c.whiteMove;
    TChessboard& afterBlack = line.PlayByHand(b.substr(0, 2).c_str(), b.substr(2, 2).c_str());
    afterBlack.blackKingFile = FileOf(Sq(b.substr(2, 2)));
    afterBlack.blackKingRank = RankOf(Sq(b.substr(2, 2)));
    DeriveState(afterBlack);
    TChessboard& afterWhite = line.PlayByHand(w.substr(0, 2).c_str(), w.substr(2, 2).c_str());
    if (afterWhite.squares[Sq(w.substr(2, 2))] == WHITE_KING) {
        afterWhite.whiteKingFile = FileOf(Sq(w.substr(2, 2)));
        afterWhite.whiteKingRank = RankOf(Sq(w.substr(2, 2)));
    }
    RebuildWhitePieceSquares(afterWhite);
    DeriveState(afterWhite);
    EXPECT_EQ(IsKingBandPassWanted(afterWhite), c.wanted);
}

INSTANTIATE_TEST_SUITE_P(Search, IsKingBandPassWantedTest, testing::ValuesIn(kBandCases),
    [](const auto& test) { return std::string(test.param.name); });

// Random small positions: after each White move the node agrees with the exact search by the
// rules, except where the search's make-move routines cut a line that the rules allow (a black
// reply they call refuting, or a move they refuse); then it agrees with the same exact search
// made with those routines. With White holding a queen or a rook no such cut has shown up
// (300 positions, 15000 nodes), and at most one node in twenty may differ.
TEST(AnalyzeBlackToMove, AgreesWithBruteForceSearch)
{
    int compared = 0, mated = 0, cuts = 0;
    ForRandomMatePositions(20261217, 60, [&](TChessboard& root, int tried) {
        TChessProblem problem;
        root.problem = &problem;
        for (const uint16_t whiteHalfMoves : {uint16_t{3}, uint16_t{5}}) {
            root.halfMovesLeft = whiteHalfMoves;
            TMove moves[kMaxSideMoves];
            const int count = GenerateAllWhiteMoves(root, moves);
            for (int i = 0; i < count; ++i) {
                TChessboard& node = NextNodeSlot(root);
                if (MakeWhiteMove(node, moves[i]) == kMoveRefused)
                    continue;
                SCOPED_TRACE(
                    testing::Message() << "position " << tried << " move " << i << " L " << node.halfMovesLeft);
                const int8_t answer = AnalyzeBlackToMove(node);
                const bool rules = BruteBlackIsMated(node, node.halfMovesLeft);
                ++compared;
                mated += answer == 1;
                // -1 and -2: the move verdict judged the line hopeless for White (its result
                // negated by the reply list), a no-mate.
                EXPECT_TRUE(answer >= kNodeRefutedByHeuristics && answer <= 1) << int{answer};
                if ((answer == 1) != rules) {
                    // The difference lies in the make-move routines: a refuting black reply (a
                    // drawn ending White can no longer win) or a refused move.
                    ++cuts;
                    EXPECT_EQ(answer == 1, FullBlackIsMated(node, node.halfMovesLeft));
                }
            }
        }
        root.problem = nullptr;
    });
    EXPECT_GT(compared, 200);
    EXPECT_GT(mated, 5);
    EXPECT_LT(cuts * 20, compared);
}

}  // namespace
