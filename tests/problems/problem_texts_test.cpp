/*
 * Checks the operations on a problem's named variants: mirroring, looking up comments, renaming
 * the main variant, comparing, and finding how far a variant agrees with the line being played.
 * Variant parses one from text, and PlayOn lengthens a problem's line by hand, each new node
 * linked to its parent and made current, so that calls must follow the order of the moves. The
 * matching tests then pass the last node, some with a continuation of moves not yet played, and
 * expect the number of leading moves that agree.
 */
#include "problems/problem_texts.h"

#include <gtest/gtest.h>

#include <vector>

#include "problems/chess_problem.h"
#include "problems/program_options.h"
#include "problems/variant_sections.h"
#include "support/test_position.h"
#include "value_scope.h"

namespace {

// The key of the main variant when the language is 0, as UTF-8 bytes.
constexpr const char* kPolishMain = "Wariant g\xC5\x82\xC3\xB3wny";

TProblemTexts Variant(const char* text)
{
    TProblemTexts variant;
    ParseVariantText(variant, text, false);
    return variant;
}

// Appends a move to the line of `problem` by hand and makes its node the current one.
TChessboard& PlayOn(TChessProblem& problem, const char* from, const char* to)
{
    // Comes before the use of analysisData below, from which the child is taken.
    problem.PrepareAnalysisData();
    TChessboard& parent = *problem.m_pCurrentBoard;
    // The slot is asked for by the half-moves left, which fall by one with each step. The tests
    // keep references to earlier nodes while they play on.
    TChessboard& child = parent.analysisData->ChildSlot(parent.halfMovesLeft);
    child = parent;
    // The copy above also brought the parent's own link and last move, so both are set anew after
    // it. No piece is moved: the child keeps the parent's squares, and only its link, move and
    // count differ.
    child.parent = &parent;
    child.lastMove = MakeMove(Sq(from), Sq(to));
    child.halfMovesLeft = static_cast<uint16_t>(parent.halfMovesLeft - 1);
    problem.m_pCurrentBoard = &child;
    return child;
}

}  // namespace

TEST(MirrorMoveList, MirrorsFilesAndCutsAtCastling)
{
    // Files are swapped a to h, so d4-d5 becomes e4-e5. Castling has no mirror image on the board,
    // so the list ends before it: of three moves one is left, and the result is false.
    TProblemTexts variant = Variant("{x} Qd4-d5 0-0 Kg1-h1");
    EXPECT_FALSE(MirrorMoveList(variant));
    ASSERT_EQ(variant.moves.size(), 1u);
    EXPECT_EQ(variant.moves[0].text, "Qe4-e5");
    EXPECT_EQ(variant.moves[0].move.from, Sq("e4"));
    EXPECT_EQ(variant.moves[0].move.to, Sq("e5"));

    TVariantMap map = {{"a", Variant("{a} a2-a4 h7-h5")}, {"b", Variant("{b} 0-0")}};
    // One variant that had to be cut makes the result for the whole map false. That variant keeps
    // its entry even when no move remains.
    EXPECT_FALSE(MirrorVariantMap(map));
    EXPECT_EQ(VariantToText(map["a"], true, false), "{a} h2-h4 a7-a5");
    EXPECT_TRUE(map["b"].moves.empty());
}

TEST(VariantMoveComment, IndexOutsideTheMovesGivesNothing)
{
    const TProblemTexts variant = Variant("{x} e2-e4 e7-e5[forced]");
    std::string comment = "old";
    // The move's index is the second argument minus the third: 10 - 9 = 1 is the second move. 8
    // gives -1 and 12 gives 3, both outside the two moves, and the comment is then emptied so that
    // an old one cannot stay.
    VariantMoveComment(variant, 10, 9, comment);
    EXPECT_EQ(comment, "forced");
    VariantMoveComment(variant, 8, 9, comment);
    EXPECT_EQ(comment, "");
    VariantMoveComment(variant, 12, 9, comment);
    EXPECT_EQ(comment, "");
}

TEST(RenameMainVariantForLanguage, KeysTheMainVariantForTheLanguage)
{
    TVariantMap map = {{"Main variant", Variant("{Main variant} e2-e4")}, {"Try", Variant("{Try} d2-d4")}};
    // The map key and the name inside the variant have to change together. The moves and the other
    // variants are kept.
    RenameMainVariantForLanguage(map, 0);
    ASSERT_EQ(map.count(kPolishMain), 1u);
    EXPECT_EQ(map.count("Main variant"), 0u);
    EXPECT_EQ(map[kPolishMain].name, kPolishMain);
    EXPECT_EQ(map[kPolishMain].moves.size(), 1u);
    EXPECT_EQ(map.count("Try"), 1u);

    // Already keyed for the language: nothing changes.
    RenameMainVariantForLanguage(map, 0);
    EXPECT_EQ(map.size(), 2u);
    // An unknown language is English.
    RenameMainVariantForLanguage(map, 7);
    EXPECT_EQ(map.count("Main variant"), 1u);
    TVariantMap none;
    // An empty map must not gain an entry for a main variant that does not exist.
    RenameMainVariantForLanguage(none, 1);
    EXPECT_TRUE(none.empty());
}

TEST(TProblemTexts, EqualsComparesTextsAndComments)
{
    const TProblemTexts a = Variant("{a} e2-e4 e7-e5[c]");
    // The flag decides whether the names count. Move comments count even without it, and a variant
    // that is only the beginning of the other is not equal.
    EXPECT_TRUE(a.Equals(Variant("{b} e2-e4 e7-e5[c]"), false));
    EXPECT_FALSE(a.Equals(Variant("{b} e2-e4 e7-e5[c]"), true));
    EXPECT_FALSE(a.Equals(Variant("{a} e2-e4 e7-e5"), false));
    EXPECT_FALSE(a.Equals(Variant("{a} e2-e4"), false));
}

TEST(CountMatchingLineMoves, LineThenContinuation)
{
    TestPosition line({"Ke1", "ke8", "Pe2", "pe7", "Ng1"}, {.derive = Derive::None, .halfMoves = 9});
    line.PlayByHand("e2", "e4");
    TChessboard& node = line.PlayByHand("e7", "e5");
    const TProblemTexts variant = Variant("{x} e2-e4 e7-e5 Ng1-f3 Ke8-e7");
    // The continuation holds the next move last.
    const std::vector<TMove> continuation = {MakeMove(Sq("e8"), Sq("e7")), MakeMove(Sq("g1"), Sq("f3"))};
    // Two moves of the line agree, then Ng1-f3 and Ke8-e7 from the continuation, which makes 4.
    // Counting stops at the first difference, so a later move that agrees again adds nothing, and
    // it also stops at the end of a short variant.
    EXPECT_EQ(CountMatchingLineMoves(&node, continuation, variant), 4);
    EXPECT_EQ(CountMatchingLineMoves(&node, {}, variant), 2);
    EXPECT_EQ(CountMatchingLineMoves(&node, continuation, Variant("{x} e2-e4 d7-d5 Ng1-f3")), 1);
    EXPECT_EQ(CountMatchingLineMoves(&node, continuation, Variant("{x} e2-e4")), 1);
}

TEST(TChessProblem, MainVariantOfTheLanguageAndTheLine)
{
    ValueScope<int> english(LanguageId, 1);
    TChessProblem problem;
    EXPECT_EQ(problem.GetLanguageTexts(), nullptr);
    EXPECT_FALSE(problem.IsLineMainVariant());
    problem.m_mapLanguageTexts["Main variant"] = Variant("{Main variant} e2-e4 e7-e5");
    problem.m_mapLanguageTexts["Try"] = Variant("{Try} d2-d4 e7-e5 c2-c4");
    ASSERT_NE(problem.GetLanguageTexts(), nullptr);
    EXPECT_EQ(problem.GetLanguageTexts()->name, "Main variant");

    EXPECT_FALSE(problem.IsLineMainVariant());  // the start board is shown
    // One of the main variant's two moves is not enough; the line has to reach its last move.
    PlayOn(problem, "e2", "e4");
    EXPECT_FALSE(problem.IsLineMainVariant());
    const TChessboard& node = PlayOn(problem, "e7", "e5");
    EXPECT_TRUE(problem.IsLineMainVariant());
    EXPECT_EQ(problem.CountMatchingMovesForLanguage(&node, {}), 2);

    const std::vector<TMove> next = {MakeMove(Sq("c2"), Sq("c4"))};
    const TProblemTexts* matched = nullptr;
    // The continuation adds nothing here, since the main variant is already used up after two
    // moves. "Try" holds c2-c4, but it differs at the first move and counts 0.
    EXPECT_EQ(problem.CountMatchingMovesAnyLanguage(&node, next, &matched), 2);
    EXPECT_EQ(matched, problem.GetLanguageTexts());

    // The only main variant is keyed by its English name, so under language 0 there is none to
    // find and the count is 0.
    ValueScope<int> polish(LanguageId, 0);
    EXPECT_EQ(problem.GetLanguageTexts(), nullptr);
    EXPECT_EQ(problem.CountMatchingMovesForLanguage(&node, {}), 0);
}

TEST(CollectLineVariants, BranchesAndNextMoves)
{
    TChessProblem problem;
    problem.m_mapLanguageTexts["A"] = Variant("{A} e2-e4 e7-e5 Ng1-f3");
    problem.m_mapLanguageTexts["B"] = Variant("{B} e2-e4 e7-e5 Bf1-c4");
    problem.m_mapLanguageTexts["C"] = Variant("{C} e2-e4 c7-c5");
    problem.m_mapLanguageTexts["D"] = Variant("{D} d2-d4");
    const TChessboard* start = problem.m_pStartBoard;
    const TChessboard& first = PlayOn(problem, "e2", "e4");
    const TChessboard& second = PlayOn(problem, "e7", "e5");

    // For each node, keep lists the variants that agree with the line up to it, and branch those
    // among them that leave the line with their next move. The variants that agree through the
    // last node are grouped in next by the move that follows.
    std::map<const TChessboard*, TVariantRefs> branch, keep;
    std::map<std::string, TVariantRefs> next;
    CollectLineVariants(problem, &second, branch, keep, next);
    // Elements of a std::map stay where they are when others are added or erased, so these
    // pointers can be compared with the collected ones.
    const TProblemTexts* a = &problem.m_mapLanguageTexts["A"];
    const TProblemTexts* b = &problem.m_mapLanguageTexts["B"];
    const TProblemTexts* c = &problem.m_mapLanguageTexts["C"];
    const TProblemTexts* d = &problem.m_mapLanguageTexts["D"];
    // D leaves at the start with d2-d4 and C after the first move with c7-c5. A and B follow the
    // line to its end, so they appear under next instead of branch.
    EXPECT_EQ(branch[start], (TVariantRefs{d}));
    EXPECT_EQ(keep[start], (TVariantRefs{a, b, c, d}));
    EXPECT_EQ(branch[&first], (TVariantRefs{c}));
    EXPECT_EQ(keep[&first], (TVariantRefs{a, b, c}));
    EXPECT_EQ(branch.count(&second), 0u);
    ASSERT_EQ(next.size(), 2u);
    EXPECT_EQ(next["Ng1-f3"], (TVariantRefs{a}));
    EXPECT_EQ(next["Bf1-c4"], (TVariantRefs{b}));

    // One next move only: no alternatives to offer.
    problem.m_mapLanguageTexts.erase("B");
    branch.clear();
    keep.clear();
    // next still holds the two entries of the first call, so an empty result shows that the
    // function clears it.
    CollectLineVariants(problem, &second, branch, keep, next);
    EXPECT_TRUE(next.empty());
}
