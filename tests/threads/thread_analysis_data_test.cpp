/*
 * Pins down how the analysis record attached to a chessboard node starts out, is copied and is
 * freed. Most tests build a TOwnedChessboard, reach its record through Data, set fields directly
 * and then clone, reset or snapshot it. The recurring question is which pointers a copy relinks to
 * itself, which it shares and which it must not free. The allocation test works through a global
 * gate whose counters are restarted by a scoped guard, so a guard has to be built right before the
 * allocations it is to count.
 */
#include "threads/thread_analysis_data.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace {

// Scheduler levels are only stored and compared here; any distinct addresses serve.
int g_levelStorage[2];
// The storage holds an int, not a level, so these pointers may be compared but must never be
// dereferenced or deleted.
TSchedulerLevel* const kLevelA = reinterpret_cast<TSchedulerLevel*>(&g_levelStorage[0]);
TSchedulerLevel* const kLevelB = reinterpret_cast<TSchedulerLevel*>(&g_levelStorage[1]);

TChessboard& Node(TOwnedChessboard& board) { return *board; }
TThreadAnalysisData& Data(TOwnedChessboard& board) { return *board->analysisData; }

// Refuses the allocation with the given ordinal (1 = node stack, 2 = spare nodes).
int g_refuseAt = 0;
int g_allocations = 0;
// The count rises before the comparison, so the first request has ordinal 1 and a g_refuseAt of 0
// refuses nothing. With g_refuseAt 2 the requests give true, false, true: only one is refused and
// later ones pass again.
bool RefuseNth(size_t) { return ++g_allocations != g_refuseAt; }

// Installs RefuseNth for the length of a scope and puts the earlier gate back, also when an
// exception leaves the scope. The counters are globals, so each new guard starts the count afresh.
class ScopedAllocationFailure {
public:
    explicit ScopedAllocationFailure(int refuseAt)
    {
        g_refuseAt = refuseAt;
        g_allocations = 0;
        // The counters are set before the gate goes in, so the next allocation counts as number 1.
        m_previous = SetNodeAllocationGate(RefuseNth);
    }
    ~ScopedAllocationFailure() { SetNodeAllocationGate(m_previous); }

private:
    TNodeAllocationGate m_previous;
};

}  // namespace

TEST(TThreadAnalysisData, FreshDataHasTheInitialSettings)
{
    TOwnedChessboard board;
    const TThreadAnalysisData& d = Data(board);
    // A record made for a board names that board as both its owner and its root.
    EXPECT_EQ(d.m_pOwnerNode, board.get());
    EXPECT_EQ(d.m_pRootNode, board.get());
    EXPECT_EQ(d.m_usSpareLevel, 0xFFFF);
    EXPECT_EQ(d.m_shThreadNumber, 0);
    EXPECT_EQ(d.m_ucThreadsPerLevel, 1);
    EXPECT_EQ(d.FfmType, 2);
    EXPECT_EQ(d.FfmWithOtherHeuristics, -1);
    EXPECT_EQ(d.m_bMovesLogEnabled, 1);
    EXPECT_EQ(d.m_pMovesLog, nullptr);
    EXPECT_FALSE(d.OwnsMovesLog());
    EXPECT_EQ(d.m_usPinnedRookProbePly.load(), 0xFFFF);
    EXPECT_EQ(d.m_ucStopState.load(), 0);
    EXPECT_EQ(d.m_ucCancelCount.load(), 0);
    // The table does not start with one value throughout: entry 3 is 255 while entries 72 and 73
    // are 0, so a single fill over all of it would fail here.
    EXPECT_EQ(d.m_TriangleSquares.bytes[3], 255);
    EXPECT_EQ(d.m_TriangleSquares.bytes[72], 0);
    EXPECT_EQ(d.m_TriangleSquares.bytes[73], 0);
    // The EFF flag starts clear: only the relaxation sets it.
    EXPECT_EQ(d.m_bFigureUnblockEff, 0);
    EXPECT_EQ(d.m_bFigureUnblockDynamic, 1);
    EXPECT_EQ(d.m_ucKeyFieldSquare, 255);
    EXPECT_EQ(d.m_ucKeyWhiteFigureSquare, 255);
    EXPECT_EQ(d.m_ucKeyPinnedSquare, 255);
    EXPECT_EQ(d.m_ucKeyFigureReplySquare, 255);
    EXPECT_EQ(d.m_ucBlockedBalance, 255);
    EXPECT_EQ(d.m_ucMaterialCaseSquare, 255);
    for (uint8_t c : d.m_aucBlockedBlackCounts)
        EXPECT_EQ(c, 255);
    EXPECT_EQ(d.m_bKingBandStrict, 1);
    EXPECT_EQ(d.m_bBandSubbandOnly, 1);
    EXPECT_EQ(d.m_bSkipDeferCheck, 1);
    EXPECT_EQ(d.m_bAutoRelax, 1);
    EXPECT_EQ(d.m_usQuickerMateMoveCap, 1);
    EXPECT_EQ(d.m_ucTriangleSquareCopy, 255);
    for (uint8_t s : d.m_aucSeaSnakeSquares)
        EXPECT_EQ(s, 255);
    EXPECT_EQ(d.m_ucSeaSnakeExtra, 255);
    // The marks start at 254, unlike the squares above, which start at 255.
    for (uint8_t m : d.m_aucSeaSnakeMarks)
        EXPECT_EQ(m, 254);
    EXPECT_EQ(sizeof d.m_aucRootCandidateSquares, 23u);
    EXPECT_EQ(d.m_bSeaSnakeSelected, 1);
    EXPECT_EQ(d.m_ausPlyValue[0], 0);
    EXPECT_EQ(d.m_bLetRelaxHeuristics, 1);
    EXPECT_EQ(d.m_bHeuristicFallback, 1);
    EXPECT_EQ(d.m_bRunPass2, 1);
    EXPECT_EQ(d.m_uiSingleQueenMateSquares[0], 255);
    EXPECT_EQ(d.m_ucSingleQueenMateState, 255);
    EXPECT_EQ(d.m_ucDiagonalPieceSquare, 255);
    EXPECT_EQ(d.m_bFfmAddKingAreaCaptures, 1);
    EXPECT_EQ(d.m_ucOrderingNesting, 0);
    EXPECT_EQ(d.m_pParentSettings, nullptr);
    EXPECT_EQ(d.m_usSlotLevelPly, 0);
    EXPECT_TRUE(d.m_vRootSolutions.empty());
    EXPECT_TRUE(d.m_mapSchedulerLevels.empty());
    // ASSERT ends the test at the first bad entry, so a wrong fill does not print a failure for
    // every ply.
    for (int i = 0; i < kNodeStackSize; ++i) {
        ASSERT_EQ(d.m_aucPlyMoveIndex[i].load(), 255) << i;
        ASSERT_EQ(d.m_aucPlyMoveIndexShown[i].load(), 255) << i;
        ASSERT_EQ(d.m_aucPlyMoveCount[i].load(), 0) << i;
        ASSERT_EQ(d.m_apPlyMoves[i].load(), nullptr) << i;
    }
    EXPECT_EQ(d.m_pRootMoveStates.load(), nullptr);
}

TEST(TThreadAnalysisData, NodeStackHas600ZeroedEntries)
{
    TOwnedChessboard board;
    TThreadAnalysisData& d = Data(board);
    ASSERT_NE(d.m_pNodeStack, nullptr);
    ASSERT_NE(d.m_pSpareNodes, nullptr);
    // Reading the stack as raw bytes covers padding and every field of a node, whatever fields are
    // added later.
    const auto* bytes = reinterpret_cast<const unsigned char*>(d.m_pNodeStack);
    for (size_t i = 0; i < sizeof(TChessboard) * kNodeStackSize; ++i)
        ASSERT_EQ(bytes[i], 0) << i;
    // The slot number is the plain index into the stack, without offset, at both ends.
    EXPECT_EQ(&d.ChildSlot(599), &d.m_pNodeStack[599]);
    EXPECT_EQ(&d.ChildSlot(0), &d.m_pNodeStack[0]);
}

// Builds a small line by hand, clones the record twice and checks which pointers follow the copy.
// The analysisData of each stack entry must name the new record, while parent links keep their old
// targets, so the source has to outlive any walk up from a clone.
TEST(TThreadAnalysisData, CloneRelinksItsStackAndKeepsParentLinksIntoTheSource)
{
    TOwnedChessboard source;
    TThreadAnalysisData& s = Data(source);
    // A short line in the source's stack: root -> entry 5 -> entry 4.
    s.m_pNodeStack[5] = Node(source);
    s.m_pNodeStack[5].parent = source.get();
    s.m_pNodeStack[4] = s.m_pNodeStack[5];
    // The assignment above also copied entry 5's parent, which is the source board, so the link
    // has to be set again to make entry 4 a child of entry 5.
    s.m_pNodeStack[4].parent = &s.m_pNodeStack[5];
    s.m_shThreadNumber = 7;
    s.m_aucPlyMoveIndex[9].store(3);
    s.m_ucStopState.store(1);
    s.m_vRootSolutions.push_back(MakeMove(12, 28));

    // Declared before the clone and therefore destroyed after it, so the clone's owner pointer
    // stays valid for the clone's whole life.
    TChessboard worker(false);
    std::unique_ptr<TThreadAnalysisData> clone(s.Clone(&worker));
    EXPECT_EQ(clone->m_pOwnerNode, &worker);
    EXPECT_EQ(clone->m_pRootNode, &worker);
    EXPECT_EQ(clone->m_shThreadNumber, 7);
    EXPECT_EQ(clone->m_aucPlyMoveIndex[9].load(), 3);
    EXPECT_EQ(clone->m_ucStopState.load(), 1);
    ASSERT_EQ(clone->m_vRootSolutions.size(), 1u);
    // All entries are checked, not just 4 and 5, since an unused entry must be relinked as well.
    for (int i = 0; i < kNodeStackSize; ++i)
        ASSERT_EQ(clone->m_pNodeStack[i].analysisData, clone.get()) << i;
    // Walking up from the clone's entry leads into the source and ends at a node without parent.
    const TChessboard* n = &clone->m_pNodeStack[4];
    EXPECT_EQ(n->parent, &s.m_pNodeStack[5]);
    while (n->parent)
        n = n->parent;
    EXPECT_EQ(n, source.get());

    // A clone of the clone has the same stack and links to itself.
    TChessboard second(false);
    std::unique_ptr<TThreadAnalysisData> again(clone->Clone(&second));
    // The parent still lies in the first source's stack, not in that of the clone that was copied:
    // links are carried over unchanged through any number of copies.
    EXPECT_EQ(again->m_pNodeStack[4].parent, &s.m_pNodeStack[5]);
    EXPECT_EQ(again->m_pNodeStack[4].analysisData, again.get());
    EXPECT_EQ(again->m_pOwnerNode, &second);
}

// Freed records and stacks are reused: what a freed one held never shows in the next.
TEST(TThreadAnalysisData, ReusedMemoryHoldsNothingOfItsLastUse)
{
    TOwnedChessboard source;
    TThreadAnalysisData& s = Data(source);
    s.m_pNodeStack[5] = Node(source);
    // Gives the source's stack something other than zeros, so a clone that was left blank would be
    // noticed.
    s.m_pNodeStack[5].halfMovesLeft = 5;
    // Later rounds can also get the memory that the blank record and the clone of the round before
    // gave back.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        // Scribble over a clone's and a fresh record's stacks, then free both.
        for (int kind = 0; kind < 2; ++kind) {
            TChessboard worker(false);
            std::unique_ptr<TThreadAnalysisData> used(kind == 0 ? s.Clone(&worker) : new TThreadAnalysisData(&worker));
            // The fill overwrites the pointers inside the nodes too, so freeing the record must
            // not follow them.
            std::memset(static_cast<void*>(used->m_pNodeStack), 0x5A, sizeof(TChessboard) * kNodeStackSize);
            used->m_shThreadNumber = 99;
            used->m_aucPlyMoveIndex[3].store(17);
        }
        TChessboard fresh(false), worker(false);
        std::unique_ptr<TThreadAnalysisData> blank(new TThreadAnalysisData(&fresh));
        const auto* bytes = reinterpret_cast<const unsigned char*>(blank->m_pNodeStack);
        for (size_t i = 0; i < sizeof(TChessboard) * kNodeStackSize; ++i)
            ASSERT_EQ(bytes[i], 0) << i;
        // The temporary supplies the constructor's own starting value for comparison, so no number
        // is repeated here.
        EXPECT_EQ(blank->m_shThreadNumber, TThreadAnalysisData(&fresh).m_shThreadNumber);
        EXPECT_EQ(blank->m_aucPlyMoveIndex[3].load(), kNoMoveIndex);

        std::unique_ptr<TThreadAnalysisData> clone(s.Clone(&worker));
        for (int i = 0; i < kNodeStackSize; ++i) {
            // The expected node is the source's entry with only analysisData exchanged. Since
            // memcmp compares padding too, the stack has to be copied byte for byte.
            TChessboard expected = s.m_pNodeStack[i];
            expected.analysisData = clone.get();
            ASSERT_EQ(std::memcmp(&clone->m_pNodeStack[i], &expected, sizeof expected), 0) << i;
        }
        EXPECT_EQ(clone->m_shThreadNumber, s.m_shThreadNumber);
        EXPECT_EQ(clone->m_aucPlyMoveIndex[3].load(), s.m_aucPlyMoveIndex[3].load());
    }
}

// Runs with the first and then the second allocation refused, once for building a board and once
// for cloning a record. With the second refused, the first block already exists when the exception
// is thrown and has to be released on the way out.
TEST(TThreadAnalysisData, FailedAllocationThrowsAndLeavesNothing)
{
    for (int refuseAt : {1, 2}) {
        SCOPED_TRACE(refuseAt);
        {
            // This guard ends with the inner block, so the source board below is built with the
            // earlier gate back in place.
            ScopedAllocationFailure failure(refuseAt);
            try {
                TOwnedChessboard board;
                // FAIL records the failure and returns from the test; it throws nothing here that
                // the handler below could take for the expected exception.
                FAIL() << "no exception";
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), "Cannot allocate memory");
            }
        }
        TOwnedChessboard source;
        TChessboard worker(false);
        // Created after the source, so that the count starts at the clone's own allocations.
        ScopedAllocationFailure failure(refuseAt);
        try {
            // The delete runs only if Clone wrongly returns; it then keeps the failure from being
            // reported as a leak as well.
            delete source->analysisData->Clone(&worker);
            FAIL() << "no exception";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Cannot allocate memory");
        }
        // LeakSanitizer reports anything left behind.
    }
}

TEST(TThreadAnalysisData, CopySettingsOntoItselfChangesNothing)
{
    TOwnedChessboard board;
    TThreadAnalysisData& d = Data(board);
    d.m_shThreadNumber = 12;
    d.m_vRootSolutions.push_back(MakeMove(1, 2));
    d.m_mapSchedulerLevels[5] = kLevelA;
    // A copy that cleared the target's vector or map before reading the source would empty both
    // here, as they are the same objects.
    TThreadAnalysisData::CopySettings(d, d);
    EXPECT_EQ(d.m_shThreadNumber, 12);
    EXPECT_EQ(d.m_vRootSolutions.size(), 1u);
    EXPECT_EQ(d.m_mapSchedulerLevels.size(), 1u);
}

TEST(TThreadAnalysisData, CopiesShareSchedulerLevelsWithoutOwningThem)
{
    TOwnedChessboard source;
    Data(source).m_mapSchedulerLevels = {{5, kLevelA}, {9, kLevelB}};
    {
        TOwnedChessboard copy(source);
        // Looking up with at throws if the key was not copied, where operator[] would quietly
        // insert a null level.
        EXPECT_EQ(copy->analysisData->m_mapSchedulerLevels.at(5), kLevelA);
        EXPECT_EQ(copy->analysisData->m_mapSchedulerLevels.at(9), kLevelB);
    }
    // The copy is gone and the source's map is whole; deleting a level would fault under ASan.
    EXPECT_EQ(Data(source).m_mapSchedulerLevels.size(), 2u);
}

// The key must be strictly greater than the level: with keys 5 and 9, level 4 finds 5, level 5
// finds 9 and level 9 finds nothing, which gives null. An empty map gives null too.
TEST(FindEnclosingSchedulerLevel, TakesTheSmallestKeyAboveTheLevel)
{
    TSchedulerLevel* const at5 = kLevelA;
    TSchedulerLevel* const at9 = kLevelB;
    TOwnedChessboard board;
    TThreadAnalysisData& d = Data(board);
    EXPECT_EQ(FindEnclosingSchedulerLevel(d, 4), nullptr);
    d.m_mapSchedulerLevels = {{5, at5}, {9, at9}};
    struct Case {
        uint16_t level;
        TSchedulerLevel* expected;
    };
    const Case cases[] = {{0, at5}, {4, at5}, {5, at9}, {8, at9}, {9, nullptr}, {600, nullptr}, {0xFFFF, nullptr}};
    // The map is read under its mutex. The mutex is recursive, so this thread could take it again
    // inside the lookup without blocking itself.
    std::lock_guard<std::recursive_mutex> lock(d.m_csSchedulerLevels);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(FindEnclosingSchedulerLevel(d, c.level), c.expected);
    }
}

TEST(TThreadAnalysisData, ResetPerPlyTablesLeavesTheRootMoveListsAlive)
{
    // The lists belong to the test and are declared before the board, so they outlive the record
    // that points at them.
    std::vector<uint8_t> states = {254, 254}, threads = {0, 0}, passes = {0, 0};
    TOwnedChessboard board;
    TThreadAnalysisData& d = Data(board);
    const TMove moves[2] = {MakeMove(1, 2), MakeMove(3, 4)};
    // Each value set for ply 7 differs from its reset value, so a table the reset skipped would
    // show below.
    d.m_aucPlyMoveIndex[7].store(1);
    d.m_aucPlyMoveIndexShown[7].store(1);
    d.m_aucPlyMoveCount[7].store(2);
    d.m_apPlyMoves[7].store(moves);
    d.m_pRootMoveStates.store(&states);
    d.m_pRootMoveThreads.store(&threads);
    d.m_pRootMovePasses.store(&passes);
    TThreadAnalysisData::ResetPerPlyTables(d);
    EXPECT_EQ(d.m_aucPlyMoveIndex[7].load(), 255);
    EXPECT_EQ(d.m_aucPlyMoveIndexShown[7].load(), 255);
    EXPECT_EQ(d.m_aucPlyMoveCount[7].load(), 0);
    EXPECT_EQ(d.m_apPlyMoves[7].load(), nullptr);
    // Only the record's pointer is cleared; the vector it named keeps its two elements.
    EXPECT_EQ(d.m_pRootMoveStates.load(), nullptr);
    EXPECT_EQ(d.m_pRootMovePasses.load(), nullptr);
    EXPECT_EQ(states.size(), 2u);
}

TEST(TThreadAnalysisData, MovesLogIsClosedOnlyByItsOwner)
{
    TOwnedChessboard owner;
    FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    owner->analysisData->AdoptMovesLog(file);
    EXPECT_TRUE(owner->analysisData->OwnsMovesLog());
    {
        // A clone that never logs shares the file and leaves it open.
        TOwnedChessboard clone(owner);
        EXPECT_EQ(clone->analysisData->m_pMovesLog, file);
        EXPECT_FALSE(clone->analysisData->OwnsMovesLog());
    }
    EXPECT_EQ(std::fputs("still open\n", file) >= 0, true);
    {
        // A clone that opened a file of its own owns that one and closes it.
        TOwnedChessboard clone(owner);
        FILE* own = std::tmpfile();
        // Adopting a file in place of the shared one must not close the shared one, which the
        // write after this block confirms.
        clone->analysisData->AdoptMovesLog(own);
        EXPECT_TRUE(clone->analysisData->OwnsMovesLog());
    }
    EXPECT_EQ(std::fputs("still open\n", file) >= 0, true);
    // The owner closes its file when it goes (LeakSanitizer would report an open FILE).
}

TEST(TThreadAnalysisData, SchedulerSlotDataClosesNoFile)
{
    FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    {
        TOwnedChessboard slot;
        slot->analysisData->AdoptMovesLog(file);
        // A record whose slot level ply is set leaves its log open when destroyed, even though it
        // adopted the file. The test therefore closes the file itself at the end.
        slot->analysisData->m_usSlotLevelPly = 9;
    }
    EXPECT_GE(std::fputs("open\n", file), 0);
    std::fclose(file);
}

// A snapshot copies the root move lists into vectors of its own, while the live record merely
// points at lists held elsewhere. Putting the snapshot back must bring its plain settings across
// but leave the live record's list pointers and log ownership as they were.
TEST(TThreadAnalysisSettings, SnapshotOwnsItsRootMoveListsAndPutsBackCleanly)
{
    std::vector<uint8_t> states = {254, 3}, threads = {0, 1}, passes = {1, 2};
    TOwnedChessboard board;
    TThreadAnalysisData& live = Data(board);
    live.m_pRootMoveStates.store(&states);
    live.m_pRootMoveThreads.store(&threads);
    live.m_pRootMovePasses.store(&passes);
    const TMove moves[1] = {MakeMove(1, 2)};
    live.m_apPlyMoves[3].store(moves);
    live.m_cKingNearCorner = 2;
    FILE* file = std::tmpfile();
    live.AdoptMovesLog(file);
    {
        TThreadAnalysisSettings snapshot(live);
        EXPECT_EQ(snapshot.m_cKingNearCorner, 2);
        ASSERT_NE(snapshot.m_pRootMoveStates.load(), nullptr);
        EXPECT_NE(snapshot.m_pRootMoveStates.load(), &states);
        EXPECT_EQ(*snapshot.m_pRootMoveStates.load(), states);
        // The per-ply move pointers are not carried into the snapshot, though ply 3 is set in the
        // live record.
        EXPECT_EQ(snapshot.m_apPlyMoves[3].load(), nullptr);
        EXPECT_EQ(snapshot.m_pMovesLog, file);
        EXPECT_FALSE(snapshot.OwnsMovesLog());
        snapshot.m_cKingNearCorner = -1;
        // The snapshot and its lists are gone after this block, so a live record that had taken
        // over their pointers would be left with dangling ones.
        TThreadAnalysisData::CopySettings(live, snapshot);
    }
    EXPECT_EQ(live.m_cKingNearCorner, -1);
    // The live record still points at the root board's lists and still owns its log.
    EXPECT_EQ(live.m_pRootMoveStates.load(), &states);
    EXPECT_EQ(live.m_pRootMovePasses.load(), &passes);
    EXPECT_EQ(live.m_pMovesLog, file);
    EXPECT_TRUE(live.OwnsMovesLog());
}

TEST(TThreadAnalysisSettings, UniqueRootSolutionsSkipsRepeatedMoves)
{
    TOwnedChessboard board;
    TThreadAnalysisData& d = Data(board);
    d.AddRootSolution(MakeMove(12, 28));
    // While the unique flag is off, a second move with the same first two arguments is still
    // added, which makes two entries.
    d.AddRootSolution(MakeMove(12, 28, 0, 9));
    EXPECT_EQ(d.m_vRootSolutions.size(), 2u);
    d.m_bUniqueRootSolutions = 1;
    // With the flag on, just one of these two calls adds an entry, taking the count from 2 to 3.
    d.AddRootSolution(MakeMove(12, 28, 0x80));
    d.AddRootSolution(MakeMove(12, 28, 0x0C));
    EXPECT_EQ(d.m_vRootSolutions.size(), 3u);
}
