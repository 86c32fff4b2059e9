#include "heuristics/position/checking_moves.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "board/position_tests.h"
#include "board/side_moves.h"
#include "support/random_positions.h"
#include "support/test_position.h"

namespace {

// The squares after the move, made by plain geometry (en passant, castling, promotion).
TChessboard AfterMove(const TChessboard& b, const TMove& m)
{
    TChessboard copy = b;
    uint8_t* sq = copy.squares;
    const PieceCode piece = sq[m.from];
    const bool white = IsWhitePiece(piece);
    if ((piece & KIND_MASK) == KIND_PAWN && FileOf(m.to) != FileOf(m.from) && sq[m.to] == 0)
        sq[MakeSquare(FileOf(m.to), RankOf(m.from))] = 0;
    if ((piece & KIND_MASK) == KIND_KING && std::abs(FileOf(m.to) - FileOf(m.from)) == 2) {
        const bool kingSide = FileOf(m.to) == 6;
        sq[MakeSquare(kingSide ? 5 : 3, RankOf(m.from))] = sq[MakeSquare(kingSide ? 7 : 0, RankOf(m.from))];
        sq[MakeSquare(kingSide ? 7 : 0, RankOf(m.from))] = 0;
    }
    sq[m.to] = m.Promotion() ? static_cast<PieceCode>((white ? COLOUR_WHITE : COLOUR_BLACK) | m.Promotion()) : piece;
    sq[m.from] = 0;
    return copy;
}

// The legal moves of the side to move that give check, made one by one and tested.
std::vector<std::string> CheckingMoves(const TChessboard& b, bool white)
{
    TMove moves[kMaxSideMoves];
    const int n = white ? GenerateAllWhiteMoves(b, moves) : GenerateAllBlackMoves(b, moves);
    std::vector<std::string> checks;
    for (int i = 0; i < n; ++i) {
        if (!ReferenceLegal(b, moves[i], white))
            continue;
        const TChessboard after = AfterMove(b, moves[i]);
        Square enemyKing = kNoSquare;
        for (int s = 0; s < 64; ++s)
            if (after.squares[s] == (white ? BLACK_KING : WHITE_KING))
                enemyKing = static_cast<Square>(s);
        if (IsCheckCode(ReferenceCheckCode(after, enemyKing, !white)))
            checks.push_back(MoveTexts(&moves[i], 1)[0]);
    }
    return checks;
}

bool FastAnswer(TChessboard& b, bool white)
{
    return white ? WhiteHasCheckingMoveFast(b) : BlackHasCheckingMoveFast(b);
}

// The node's board as the other side sees it: turned over and the colours swapped.
void TurnOver(TChessboard& b)
{
    FlipBoardAndSwapColours(b);
    TChessboard fresh(false);
    std::memcpy(fresh.squares, b.squares, 64);
    const uint16_t half = b.halfMovesLeft;
    TChessboard* parent = b.parent;
    TThreadAnalysisData* data = b.analysisData;
    b = TChessboard(false);
    b.analysisData = data;
    b.parent = parent;
    b.halfMovesLeft = static_cast<uint16_t>(half ^ 1);
    b.officerSquaresKept = 1;
    for (int s = 0; s < 64; ++s)
        if (fresh.squares[s])
            PutPiece(b, static_cast<Square>(s), fresh.squares[s]);
    DeriveState(b);
}

}  // namespace

// False is certain: on random lines (in check or not, with en passant and castling rights at
// times), no legal move of a side for which the test answers false gives check.
TEST(HasCheckingMoveFast, FalseMeansNoLegalMoveChecksOnRandomLines)
{
    for (const bool white : {false, true}) {
        SCOPED_TRACE(white ? "white" : "black");
        std::mt19937 rng(white ? 1531 : 1532);
        int tested = 0, inCheck = 0, answeredFalse = 0, answeredTrue = 0, exactTrue = 0;
        for (int iteration = 0; tested < 2400 && iteration < 40000; ++iteration) {
            auto line = RandomLine(rng, white, 14);
            if (!line)
                continue;
            TChessboard& b = *line->last;
            ++tested;
            inCheck += IsCheckCode(white ? b.whiteKingCheck : b.blackKingCheck);
            const TChessboard before = b;
            const bool fast = FastAnswer(b, white);
            ASSERT_EQ(std::memcmp(&before, &b, sizeof b), 0) << "iteration " << iteration;
            const std::vector<std::string> checks = CheckingMoves(b, white);
            if (!fast) {
                ++answeredFalse;
                ASSERT_TRUE(checks.empty()) << "iteration " << iteration << ": " << checks.front();
            } else {
                ++answeredTrue;
                exactTrue += !checks.empty();
            }
        }
        EXPECT_GE(tested, 2000);
        EXPECT_GT(inCheck, 150);
        EXPECT_GT(answeredFalse, 300);
        // The coarse cases stay the exception.
        EXPECT_GT(exactTrue * 2, answeredTrue);
    }
}

namespace {

struct CheckCase {
    const char* name;
    PositionText position;
    bool expected;
};

// Black to move in each; the white twin is the same position turned over.
const CheckCase kCheckCases[] = {
    // The knight's checking square c2 holds its own king: the answer is the coarse true.
    {"KnightOnOccupiedCheckingSquare", {"Ka1", "kc2", "ne1"}, true},
    {"LoneKingsNeverCheck", {"Ka1", "kc3"}, false},
    // Double check: only a king step off the e-file, which the rook e8 then sees down, checks;
    // the knight b4 could check from c2 or d3 but may not move.
    {"DoubleCheckKingStepOffTheLine", {"Ke1", "Ra5", "Nf3", "ke5", "re8", "nb4"}, true},
    {"DoubleCheckWithoutLinePiece", {"Ke1", "Ra5", "Nf3", "ke5", "nb4"}, false},
    // In check from the rook a1: the pawn takes it and promotes, the new queen checking through
    // the pawn's own square b2.
    {"PromotionTakesTheCheckerThroughItsSquare", {"Kc3", "Ra1", "ka8", "pb2"}, true},
    {"NoPawnToTakeTheChecker", {"Kc3", "Ra1", "ka8", "pb3"}, false},
    // Pawn pushes: the double step onto e5 beside the king on d4 needs e6 empty.
    {"PawnDoubleStepChecks", {"Kd4", "ke8", "pe7"}, true},
    {"PawnDoubleStepBlocked", {"Kd4", "ke8", "pe7", "Be6"}, false},
    // The promotion walk passes the pawn's own square (lifted for it).
    {"PromotionOnTheKingsFile", {"Kb5", "kh8", "pb2"}, true},
    // A bishop pinned along the line it captures on: the capture stays on the pin line.
    {"PinnedBishopCapturesOnItsLine", {"Kg7", "Qe5", "ka1", "bc3"}, true},
    // A rook with two pieces between it and the king: only the piece next to it may discover.
    {"RookBehindTwoPieces", {"Ke1", "Pe2", "Pe3", "ke8", "re7"}, false},
};

void ExpectAnswer(TChessboard& b, bool white, bool expected)
{
    EXPECT_EQ(FastAnswer(b, white), expected);
    if (!expected) {
        EXPECT_TRUE(CheckingMoves(b, white).empty());
    }
}

}  // namespace

TEST(HasCheckingMoveFast, AnswersTheTableForBothColours)
{
    for (const CheckCase& c : kCheckCases) {
        SCOPED_TRACE(c.name);
        TestPosition line(c.position, {.derive = Derive::Reference, .halfMoves = 8});
        ExpectAnswer(line.Node(), false, c.expected);
        TurnOver(line.Node());
        ExpectAnswer(line.Node(), true, c.expected);
    }
}

// Castling queen-side discovers the rook a8 along the eighth rank onto the king on h8 (the
// king e8 cannot leave the rank: the rook b7 covers d7 to f7). The answer is true only with b8,
// c8 and d8 empty, c8 and d8 not attacked, the king and rook at home in the root position and no
// move of the line ending on e8 or a8.
TEST(HasCheckingMoveFast, CastlingWithCheckFollowsTheCastlingRight)
{
    const char* kBase = "Kh8 Rb7 ke8 ra8";
    struct Case {
        const char* name;
        std::string position;
        bool expected;
    } cases[] = {
        {"AllClear", kBase, true},
        {"KnightOnB8", std::string(kBase) + " nb8", false},
        {"BishopCoversC8", std::string(kBase) + " Bf5", false},
        {"BishopCoversD8", std::string(kBase) + " Ba5", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition line(c.position.c_str(), {.derive = Derive::Reference, .halfMoves = 8});
        ExpectAnswer(line.Node(), false, c.expected);
    }
    {
        SCOPED_TRACE("RootHadTheRookElsewhere");
        TestPosition line(kBase, {.derive = Derive::Reference, .halfMoves = 8});
        TChessboard otherRoot = BoardOf("Kh8 Rb7 ke8 rb8");
        line.Data().m_pRootNode = &otherRoot;
        ExpectAnswer(line.Node(), false, false);
        line.Data().m_pRootNode = line.root.get();
        ExpectAnswer(line.Node(), false, true);
    }
    {
        SCOPED_TRACE("TheRookLeftAndCameBack");
        TestPosition line(kBase, {.derive = Derive::Reference, .halfMoves = 8});
        line.PlayByHand("a8", "a7", Derive::Reference);
        line.PlayByHand("b7", "b6", Derive::Reference);
        line.PlayByHand("a7", "a8", Derive::Reference);
        TChessboard& node = line.PlayByHand("b6", "b7", Derive::Reference);
        ExpectAnswer(node, false, false);
    }
    {
        // With the king on d3 the rook's own step to d8 checks as well: castling adds nothing,
        // and b8 occupied shuts both out (the pawn b3 shuts the rook's way over a3).
        SCOPED_TRACE("KingOnTheDFile");
        TestPosition open("Kd3 Pb3 ke8 ra8", {.derive = Derive::Reference, .halfMoves = 8});
        ExpectAnswer(open.Node(), false, true);
        TestPosition shut("Kd3 Pb3 ke8 ra8 nb8", {.derive = Derive::Reference, .halfMoves = 8});
        ExpectAnswer(shut.Node(), false, false);
    }
}

// En passant: the capture on the square behind the pawn that has just made its double step.
TEST(HasCheckingMoveFast, EnPassantOpensTheRankAndChecksDirectly)
{
    // Both pawns leave the fourth rank between the king a4 and the rook h4.
    TestPosition rank("Ka4 Pc2 kh8 pd4 rh4", {.derive = Derive::Reference, .halfMoves = 9});
    TChessboard& afterRank = rank.PlayByHand("c2", "c4", Derive::Reference);
    EXPECT_TRUE(DoesBlackEnPassantGiveCheck(afterRank, 3, 3));
    EXPECT_TRUE(BlackHasCheckingMoveFast(afterRank));
    // Without the rook nothing checks.
    TestPosition bare("Ka4 Pc2 kh8 pd4", {.derive = Derive::Reference, .halfMoves = 9});
    TChessboard& afterBare = bare.PlayByHand("c2", "c4", Derive::Reference);
    EXPECT_FALSE(DoesBlackEnPassantGiveCheck(afterBare, 3, 3));
    EXPECT_FALSE(BlackHasCheckingMoveFast(afterBare));
    // The landing pawn on e3 checks the king on d2 (or f2).
    TestPosition direct("Kd2 Pe2 kh8 pf4", {.derive = Derive::Reference, .halfMoves = 9});
    TChessboard& afterDirect = direct.PlayByHand("e2", "e4", Derive::Reference);
    EXPECT_TRUE(BlackHasCheckingMoveFast(afterDirect));
    EXPECT_EQ(CheckingMoves(afterDirect, false), std::vector<std::string>{"f4e3"});
}

TEST(QueenHasCheckingMove, StopsAtItsOwnPiecesAndTakesWhitePieces)
{
    // The queen on a1 checks from a8 or by taking g7; black pawns on a2 and b2 shut both ways.
    TestPosition free("Kh8 Ph7 Pg7 qa1 kc1", {.derive = Derive::Reference, .halfMoves = 8});
    EXPECT_TRUE(BlackQueenHasCheckingMove(free.Node(), Sq("a1")));
    TestPosition shut("Kh8 Ph7 Pg7 qa1 pa2 pb2 kc1", {.derive = Derive::Reference, .halfMoves = 8});
    EXPECT_FALSE(BlackQueenHasCheckingMove(shut.Node(), Sq("a1")));
    // Taking the white pawn g7 checks from there.
    TestPosition take("Kh8 Pg7 Ph7 Bg8 qd4 ka1", {.derive = Derive::Reference, .halfMoves = 8});
    EXPECT_TRUE(BlackQueenHasCheckingMove(take.Node(), Sq("d4")));
}
