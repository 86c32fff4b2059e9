/*
 * Builds the list of White moves to search while the sea-snake heuristic is on, or settles the
 * node with a mate flag. GenerateWhiteCandidates makes one generator per node, and Run tries a
 * chain of answers: the depth gate, replies to Black's last move, the watched pawns, then the king
 * march over the region table. The first stage that writes a result ends the run; a stage that
 * answers false may still leave captures or pushes for KingMarch to merge. Flags on the node, and
 * lists and king targets in the thread's data, carry state on to later White nodes.
 */
#include "heuristics/ordering/sea_snake_candidates.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <cstring>

#include "board/attackers.h"
#include "board/attacks.h"
#include "board/heuristics_key.h"
#include "board/line_helpers.h"
#include "board/make_move.h"
#include "board/mobility.h"
#include "board/movegen.h"
#include "board/moves.h"
#include "board/moves_onto.h"
#include "board/reach.h"
#include "board/setup.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/ordering/king_region_cache.h"
#include "heuristics/ordering/region_tables.h"
#include "heuristics/ordering/sea_snake_moves.h"
#include "heuristics/ordering/sea_snake_scoring.h"
#include "heuristics/ordering/white_move_ordering.h"
#include "heuristics/ordering/white_pawn_tests.h"
#include "heuristics/position/region_king_steps.h"
#include "heuristics/position/sea_snake_configuration.h"
#include "heuristics/position/white_piece_moves.h"
#include "problems/chess_problem.h"
#include "search/probes/forced_mate_in_one.h"
#include "search/probes/quick_reply_probes.h"
#include "search/probes/quicker_mate.h"
#include "threads/thread_analysis_data.h"

// The child White node reads its parent White node's king target at index h / 2 + 1.
static_assert(sizeof(TThreadAnalysisBlock::m_aucKingTargets) > kMaxHalfMoves / 2 + 1);

namespace {

// Reach lists hold at most 16 entries.
constexpr int kReachEntries = 32;

// A bounded move list: appends past the capacity are dropped, and a debug build stops on them.
struct TBoundedMoves {
    TMove moves[kMaxMoves];
    int count = 0;

    void Append(const TMove& m)
    {
        assert(count < kMaxMoves && "sea-snake move list overflow");
        if (count < kMaxMoves)
            moves[count++] = m;
    }
    // `from` may be a scratch buffer that the caller refills afterwards, since the moves are
    // copied here.
    void AppendAll(const TMove* from, int n)
    {
        for (int i = 0; i < n; ++i)
            Append(from[i]);
    }
};

// Appends to the output buffer within kMaxMoves; answers the new count.
int AppendTo(TMove* out, int n, const TMove* from, int count)
{
    for (int i = 0; i < count; ++i) {
        assert(n < kMaxMoves && "sea-snake move list overflow");
        if (n >= kMaxMoves)
            break;
        out[n++] = from[i];
    }
    return n;
}

// Takes the heuristic off this node. The key is derived from the heuristics, so it is recomputed
// after the flag is cleared; without analysis data it is left as it was.
void DropSeaSnake(TChessboard& node)
{
    node.heuristics &= ~SH_SEASNAKE;
    if (node.analysisData)
        node.heuristicsKey = ComputeHeuristicsKey(node);
}

// Writes the two-byte answer: the move count, held within 0 to kMaxMoves so that it fits the move
// buffer, and the mate flag.
void SetResult(uint8_t* out, int count, uint8_t mate)
{
    out[0] = static_cast<uint8_t>(std::clamp(count, 0, kMaxMoves));
    out[1] = mate;
}

// Every White move, the heuristic dropped.
void FallBack(TChessboard& node, uint8_t* out, TMove* moves)
{
    DropSeaSnake(node);
    SetResult(out, GenerateWhiteMovesBounded(node, moves), 0);
}

// The mate the generator proved itself: the recorded mating move, mate flag 1.
void ReturnRecordedMate(const TChessboard& node, uint8_t* out, TMove* moves)
{
    moves[0] = node.analysisData->m_RecordedMove;
    SetResult(out, 1, 1);
}

// The piece of the side on `from` may not take toward `to` while it shields its king: it lies on a
// line with the king other than the line of the capture and that line is open to a line piece of
// the other side.
template <bool White>
bool IsPinnedOffLineAs(const TChessboard& node, Square from, Square to)
{
    // Works from the offsets piece to king (dfk, drk) and, below, piece to target (dfm, drm). A
    // piece that shares no rank, file or diagonal with its king cannot be pinned, so the line scan
    // is skipped for it.
    const Square king = White ? node.WhiteKingSquare() : node.BlackKingSquare();
    const int f = FileOf(from), r = RankOf(from);
    const int dfk = FileOf(king) - f, drk = RankOf(king) - r;
    const bool aligned = dfk == 0 || drk == 0 || std::abs(dfk) == std::abs(drk);
    if (!aligned || king == from)
        return false;
    // A pawn on an edge file can be pinned only along that file.
    if ((f == 0 || f == 7) && dfk != 0)
        return false;
    // Equal cross products mean that both offsets lie on one line. King a1 and a pawn d4 taking e5
    // give (-3,-3) and (1,1): -3 == -3, still shielding. King d1 with the same capture gives
    // (0,-3) and (1,1): 0 against -3, so the line test decides.
    const int dfm = FileOf(to) - f, drm = RankOf(to) - r;
    if (dfk * drm == drk * dfm)
        return false;  // the capture stays on the line
    return White ? IsLineOpenToWhiteKing(node, f, r) : IsLineOpenToBlackKing(node, f, r);
}

bool IsPinnedOffLine(const TChessboard& node, Square from, Square to)
{
    return IsPinnedOffLineAs<true>(node, from, to);
}

bool IsBlackPawnPinnedOffLine(const TChessboard& node, Square from, Square to)
{
    return IsPinnedOffLineAs<false>(node, from, to);
}

// One run over one White node. It holds references to the node and the thread's data and must not
// outlive either; the move lists at the end are the results that early stages hand to KingMarch.
class TCandidateGenerator {
public:
    // Dereferences node.analysisData, so the caller must have checked that it is not null.
    TCandidateGenerator(TChessboard& node, uint8_t* out, TMove* moves)
        : m_rNode(node), m_rData(*node.analysisData), m_pOut(out), m_pMoves(moves)
    {
        m_record = SeaSnakeRecordOf(node);
        m_s1 = m_record.squares[0];
        m_s2 = m_record.squares[1];
        m_s3 = m_record.squares[2];
        // The square Black's last move went to. It stays kNoSquare when there is no such move,
        // which is why the stages test IsSquare(m_T) before they index the board with it.
        m_T = node.lastMove.to < 64 ? node.lastMove.to : kNoSquare;
        // A node whose half-moves equal the task's counts as a root even when it has a parent. At
        // a root KeepRegion rebuilds nothing and takes the region as it is stored.
        m_bRoot = node.parent == nullptr || node.taskHalfMoves == node.halfMovesLeft;
        m_pCache = RegionCacheOf(node.problem);
    }

    void Run();

private:
    bool DepthGate();
    void KeepReleasedUnits();
    bool AnswerEscape();
    bool AnswerFreePiece();
    bool WatchedPawns();
    bool CaptureSnakePiece();
    bool RetreatAfterCheck();
    void KeepOfficerCaptures();
    KingRegionCache::TEntryPtr KeepRegion();
    void RebuildRegion();
    void NoRegion();
    void KingMarch(const KingRegionCache::TEntryPtr& region);

    void Record(Square square);
    void ClearBandReset();
    void SetForcedAnswer(bool withBandReset);
    bool IsSquare(Square s) const { return s < 64; }
    bool InCheck() const { return IsCheckCode(m_rNode.whiteKingCheck); }
    // The list lives in the thread's data while the flag that says it is valid lives in the node's
    // stateFlags, so both have to be kept in step; Record does that.
    TSquareList& Released() { return m_rData.m_aSeaSnakeLists[kSnakeReleasedUnits]; }

    TChessboard& m_rNode;
    TThreadAnalysisData& m_rData;
    uint8_t* m_pOut;
    TMove* m_pMoves;
    // A working copy of the record. RebuildRegion must write a new step square both here and to
    // the thread's data, because KingMarch reads the latter.
    TSeaSnakeRecord m_record{};
    Square m_s1 = kNoSquare, m_s2 = kNoSquare, m_s3 = kNoSquare;
    Square m_T = kNoSquare;
    // Where the snake piece stands now, or kNoSquare when it is on none of its squares. Set in Run
    // before the stages that depend on it.
    Square m_snake = kNoSquare;
    bool m_bRoot = true;
    KingRegionCache* m_pCache = nullptr;
    TSquareList m_candidates{};
    // Lever captures from WatchedPawns that did not settle the node; KingMarch adds them to
    // whichever list it returns, apart from the empty answer on a stop.
    TBoundedMoves m_savedCaptures;
    // Pushes that WatchedPawns found but did not answer with. KingMarch either returns them early
    // or filters them one by one.
    TBoundedMoves m_pawnPushes;
    // Filled by KeepOfficerCaptures and appended to the full march list, but not to the early
    // answers.
    TBoundedMoves m_officerCaptures;
};

// The order matters: KeepReleasedUnits resets the forced-answer flag before later stages may set
// it, and the snake piece must be located before the escape, pawn and capture stages read m_snake.
void TCandidateGenerator::Run()
{
    if (DepthGate())
        return;
    KeepReleasedUnits();
    m_snake = LocateSeaSnakePiece(m_rNode, m_record);
    if (AnswerEscape() || AnswerFreePiece())
        return;
    // These stages look at the move that led here or at the nodes above, so a node without a
    // parent goes straight to the region.
    if (m_rNode.parent) {
        if (m_rData.m_aSeaSnakeLists[kSnakeWatchedPawns].count > 0 && WatchedPawns())
            return;
        if (CaptureSnakePiece() || RetreatAfterCheck())
            return;
        KeepOfficerCaptures();
    }
    const KingRegionCache::TEntryPtr region = KeepRegion();
    if (!region)
        NoRegion();
    else
        KingMarch(region);
}

// Too few half-moves left for the pattern: every White move.
bool TCandidateGenerator::DepthGate()
{
    // The bound grows with the level: at level 2 it is 9, so a node with 9 half-moves left falls
    // back and one with 10 goes on.
    const int level = SeaSnakeLevelOf(m_rNode);
    if (m_rNode.halfMovesLeft > 2 * level + 5)
        return false;
    FallBack(m_rNode, m_pOut, m_pMoves);
    return true;
}

// A black pawn capture freed the white pawn below its from square.
void TCandidateGenerator::KeepReleasedUnits()
{
    // Example: a black pawn on e5 (36) takes on d4 (27). The file changed, and a white pawn on e4
    // (28 = 36 - 8) now has the square above it vacated, so 28 joins the released units.
    const TMove last = m_rNode.lastMove;
    if ((m_rNode.stateFlags & SF_RELEASEDUNITS) && IsSquare(m_T) && last.from < 64 &&
        IsBlackPawnCode(m_rNode.squares[m_T]) && FileOf(last.from) != FileOf(m_T) && last.from >= 8 &&
        m_rNode.squares[last.from - 8] == WHITE_PAWN)
        Released().Add(static_cast<Square>(last.from - 8));
    // From here on the flag speaks for this run alone. The White node two plies below reads it
    // from its grandparent to decide on a region rebuild.
    m_rNode.stateFlags &= ~SF_FORCEDANSWER;
}

// The snake piece left its shuttle squares.
bool TCandidateGenerator::AnswerEscape()
{
    // An escape needs the piece that just moved to be the snake piece itself, now standing on a
    // square where LocateSeaSnakePiece no longer finds it.
    if (m_snake != kNoSquare || !IsSquare(m_T) || m_rNode.squares[m_T] != m_record.pieceCode || m_record.pieceCode == 0)
        return false;
    const Square from = m_rNode.lastMove.from;
    bool escape = IsSquare(from) && (from == m_s1 || from == m_s2);
    // The second form of escape: the piece jumped over a shuttle square while staying next to s2.
    // With s2 on e4 (28), a move from d4 (27) to f4 (29) has the midpoint (27 + 29) / 2 = 28 and
    // counts.
    if (!escape && IsSquare(from) && IsSquare(m_s2) && KingDistance(from, m_s2) == 1 && KingDistance(m_T, m_s2) == 1) {
        const Square mid = static_cast<Square>((from + m_T) / 2);
        escape = mid == m_s1 || mid == m_s2;
    }
    if (!escape)
        return false;
    if (IsMateInOneOrForcedByCheckRecordingMove(m_rNode)) {
        ReturnRecordedMate(m_rNode, m_pOut, m_pMoves);
        return true;
    }
    // These moves are returned for the search to confirm, hence mate flag 0, and the heuristic
    // stays on.
    const int n = FindQuicklyMatingWhiteMoves(m_rNode, m_pMoves);
    if (n > 0) {
        SetResult(m_pOut, n, 0);
        return true;
    }
    // With no quick mate the pattern is over: the heuristic is dropped and the answer narrows to
    // captures of the escaped piece, which may be an empty list.
    DropSeaSnake(m_rNode);
    SetResult(m_pOut, CollectWhiteCapturesOnKeptOrScan(m_rNode, m_pMoves, m_T), 0);
    return true;
}

void TCandidateGenerator::Record(Square square)
{
    // With the flag down, whatever the list holds belongs to another node, so it starts afresh.
    // With the flag up, the new square joins those already recorded.
    if (!(m_rNode.stateFlags & SF_RELEASEDUNITS))
        Released().Clear();
    m_rNode.stateFlags |= SF_RELEASEDUNITS;
    Released().Add(square);
}

// A free black piece moved: its captures, recording the square when a capture releases a unit.
bool TCandidateGenerator::AnswerFreePiece()
{
    const Square from = m_rNode.lastMove.from;
    if (!m_rNode.parent || !IsSquare(from) || !IsSquare(m_T) || !m_rData.m_SeaSnakeSquareList.Contains(from))
        return false;
    const int c = CollectWhiteCapturesOnKeptOrScan(m_rNode, m_pMoves, m_T);
    // The piece cannot be taken, so the node gives up the heuristic and searches the full move
    // list.
    if (c == 0) {
        FallBack(m_rNode, m_pOut, m_pMoves);
        return true;
    }
    // One qualifying capture is enough to record the square, so the loop stops at the first: a
    // capture by an officer, a promotion, or a pawn capture that DoesPawnCaptureReleaseUnit
    // accepts. The captures returned are the same either way.
    for (int i = 0; i < c; ++i) {
        const PieceCode mover = m_rNode.squares[m_pMoves[i].from];
        if (IsWhiteOfficer(mover) || m_pMoves[i].Promotion() != 0) {
            Record(m_T);
            break;
        }
        if (mover == WHITE_PAWN && DoesPawnCaptureReleaseUnit(m_rNode, m_T)) {
            Record(m_T);
            break;
        }
    }
    SetResult(m_pOut, c, 0);
    return true;
}

// The watched pawns: captures that open the way, the pushes; some set aside for the king march.
bool TCandidateGenerator::WatchedPawns()
{
    TChessboard& node = m_rNode;
    const TSquareList& watched = m_rData.m_aSeaSnakeLists[kSnakeWatchedPawns];
    for (int i = 0; i < watched.count; ++i) {
        const Square w = watched.squares[i] & 0x3F;
        // The watched squares can be out of date once a pawn has moved, so a square without a
        // white pawn is traced from the root. A result that holds no white pawn is dropped.
        const Square p = node.squares[w] == WHITE_PAWN ? w : TraceSquareFromRoot(node, w);
        if (IsSquare(p) && node.squares[p] == WHITE_PAWN)
            m_candidates.Add(p);
    }
    // A black pawn that just arrived may stand in reach of white pawns that are not watched. Those
    // diagonally below it, at m_T - 9 and m_T - 7, are offered as candidates too; the file tests
    // stop the offsets from wrapping round the board edge.
    if (!m_bRoot && IsSquare(m_T) && IsBlackPawnCode(node.squares[m_T])) {
        if (FileOf(m_T) != 0 && m_T >= 9 && node.squares[m_T - 9] == WHITE_PAWN && !m_candidates.Contains(m_T - 9))
            AddCandidatePawnSquare(node, m_candidates, FileOf(m_T - 9), RankOf(m_T - 9));
        if (FileOf(m_T) != 7 && m_T >= 7 && node.squares[m_T - 7] == WHITE_PAWN && !m_candidates.Contains(m_T - 7))
            AddCandidatePawnSquare(node, m_candidates, FileOf(m_T - 7), RankOf(m_T - 7));
    }
    // Stays true until a kept pawn capture comes back with `seen` unset. Together with the lever
    // count it decides how far the capture list is widened below.
    bool allSeen = true;
    int levers = 0;
    const KingRegionCache::TEntryPtr region = m_pCache ? m_pCache->Find(node, m_s1, m_s2) : nullptr;
    // Null when no region is stored; the helpers below receive it as it is.
    const uint8_t* table = region ? region->tables.region : nullptr;

    TBoundedMoves written;
    for (int i = 0; i < m_candidates.count; ++i) {
        const Square p = m_candidates.squares[i];
        const int f = FileOf(p), r = RankOf(p);
        if (r >= 7)
            continue;
        for (const int df : {-1, 1}) {
            if (!IsOnBoard(f + df, r + 1))
                continue;
            const Square cs = MakeSquare(f + df, r + 1);
            const Square beside = MakeSquare(f + df, r);
            // En passant exists when the neighbour has just made its double step. For a white pawn
            // on e5 (36) and d7-d5, `beside` is d5 (35) and the move came from 51 = 35 + 16; the
            // capture lands on d6 (43).
            const bool enPassant =
                r == 4 && IsBlackPawnCode(node.squares[beside]) && m_T == beside && node.lastMove.from == beside + 16;
            const bool pawnTarget = IsBlackPawnCode(node.squares[cs]) || enPassant;
            // Taking the officer that gives check answers the check, so this capture skips the
            // classification. It changes neither allSeen nor levers, and so makes levers fall
            // short of the count: the list is then answered here.
            const bool checkingOfficer =
                IsBlackOfficer(node.squares[cs]) && m_snake == kNoSquare && node.whiteKingCheck == cs && m_T == cs;
            if (!pawnTarget && !checkingOfficer)
                continue;
            if (IsPinnedOffLine(node, p, cs))
                continue;
            if (pawnTarget) {
                // The capture must pass both the classification and the test that the snake piece
                // cannot check after it. Refused captures are left out and do not touch allSeen.
                const uint8_t c = ClassifyPawnCapture(node, f, r, f + df, r + 1);
                uint8_t seen = 0;
                if (c != kPawnCaptureRefused &&
                    !CanSnakePieceCheckAfterPawnMove(node, f, r, f + df, r + 1, m_snake, seen, table, m_s2)) {
                    written.Append(MakeMove(p, cs));
                    if (!seen)
                        allSeen = false;
                    if (c == kPawnCaptureLever)
                        ++levers;
                }
            }
            if (checkingOfficer)
                written.Append(MakeMove(p, cs));
        }
    }

    const bool foundCapture = written.count > 0;
    if (foundCapture) {
        // A proven mate outranks the list, so it is looked for before any scoring or widening.
        if (IsMateInOneOrForcedByCheckRecordingMove(node)) {
            ReturnRecordedMate(node, m_pOut, m_pMoves);
            return true;
        }
        if (written.count > 1)
            ScorePawnCaptureMoves(node, written.moves, written.count);
        // The captures alone are not enough here, so pawn pushes and king moves join them. They
        // are added after the scoring and are not ordered by it; `extra` can be reused because
        // AppendAll has already copied it.
        if (allSeen || levers > 0) {
            TMove extra[kMaxMoves];
            written.AppendAll(extra, AppendSnakePawnPushes(node, m_candidates, m_snake, extra, table, m_s2));
            written.AppendAll(extra, GenerateWhiteKingMoves(node, node.whiteKingFile, node.whiteKingRank, extra));
        }
        // The count includes the moves just added. Two lever captures with three king moves give 2
        // < 5 and are answered here; with no pushes or king moves it is 2 < 2, and the captures go
        // on to the king march instead.
        if (levers < written.count) {
            if (!allSeen && levers == 0) {
                TMove extra[kMaxMoves];
                written.AppendAll(extra,
                    GenerateWhiteKingCaptures(node, node.whiteKingFile, node.whiteKingRank, extra));
            }
            std::copy(written.moves, written.moves + written.count, m_pMoves);
            SetResult(m_pOut, written.count, 0);
            return true;
        }
        // Every move is a lever capture: kept for the king march.
        m_savedCaptures.AppendAll(written.moves, written.count);
    } else {
        // Writes straight into the output buffer. That does no harm when it finds nothing, because
        // later stages refill the buffer from its start.
        const int n = GenerateSeaSnakePieceCaptures(node, m_pMoves);
        if (n > 0) {
            if (IsMateInOneOrForcedByCheckRecordingMove(node))
                ReturnRecordedMate(node, m_pOut, m_pMoves);
            else
                SetResult(m_pOut, n, 0);
            return true;
        }
    }

    TMove pushes[kMaxMoves];
    const int m = AppendSnakePawnPushes(node, m_candidates, m_snake, pushes, table, m_s2);
    if (m <= 0)
        return false;
    if (IsMateInOneOrForcedByCheckRecordingMove(node)) {
        ReturnRecordedMate(node, m_pOut, m_pMoves);
        return true;
    }
    for (int i = 0; i < m; ++i) {
        // The rank is that of the square the pawn leaves. From rank index 6 an attacking black
        // pawn would have to stand on index 7, where no pawn can be, so such pushes are skipped.
        const int f = FileOf(pushes[i].from), r = RankOf(pushes[i].from);
        if (r >= 6 || node.blackPawnCount == 0)
            continue;
        bool attacked = false;
        for (const int df : {-1, 1}) {
            if (!IsBlackPawnOn(node, f + df, r + 1))
                continue;
            const Square bp = MakeSquare(f + df, r + 1);
            if (!IsBlackPawnPinnedOffLine(node, bp, pushes[i].from)) {
                attacked = true;
                break;
            }
        }
        // A pawn that is attacked, cannot take on its own and has mobile pieces below it makes the
        // pushes urgent: one such pawn returns the whole push list, not just its own move.
        // Otherwise the pushes wait for KingMarch.
        if (attacked && !CanWhitePawnCaptureOn(node, f, r) && AreWhitePiecesBelowMobile(node, f, r)) {
            std::copy(pushes, pushes + m, m_pMoves);
            SetResult(m_pOut, m, 0);
            return true;
        }
    }
    m_pawnPushes.AppendAll(pushes, m);
    return false;
}

// The snake piece can be taken by a unit allowed to take it.
bool TCandidateGenerator::CaptureSnakePiece()
{
    TChessboard& node = m_rNode;
    // When another piece gives the check, taking the snake piece would not answer it, so the stage
    // stands aside.
    if (!IsSquare(m_snake) || (InCheck() && node.whiteKingCheck != m_snake))
        return false;
    uint8_t entries[kReachEntries];
    const uint8_t n = ListWhiteAttackers(node, FileOf(m_snake), RankOf(m_snake), entries);
    TSquareList kept;
    for (int i = 0; i < n; ++i)
        if (entries[i] < 64 && MayWhitePieceTakeSnakePiece(node, m_snake, entries[i]))
            kept.Add(entries[i]);
    if (kept.count == 0)
        return false;
    TMove captures[kMaxMoves];
    const int c = CollectWhiteCapturesOnKeptOrScan(node, captures, m_snake);
    int k = 0;
    for (int i = 0; i < c; ++i) {
        if (!kept.Contains(captures[i].from))
            continue;
        if (node.squares[captures[i].from] == WHITE_KING) {
            // A copy, because the evaluation takes the record by mutable reference and m_record
            // must stay as it is. The king may take the snake piece only when its square is rated
            // as one the king may stand on.
            TSeaSnakeRecord record = m_record;
            TSquareList scratch;
            if (EvaluateRegionSquare(node, FileOf(m_snake), RankOf(m_snake), record, scratch, nullptr) == 0)
                continue;
        }
        m_pMoves[k++] = captures[i];
    }
    if (k == 0)
        return false;
    SetResult(m_pOut, k, 0);
    return true;
}

// Marks the node so that the White node two plies later rebuilds its region. The key is recomputed
// here and in ClearBandReset because SF_BANDRESET changes with it; setting or clearing the flag
// alone would leave the key behind.
void TCandidateGenerator::SetForcedAnswer(bool withBandReset)
{
    m_rNode.stateFlags |= SF_FORCEDANSWER;
    if (withBandReset && (m_rNode.heuristics & SH_DONTLETKINGOUTOFBAND) && m_rData.m_ucBandResetOption != 0) {
        m_rNode.stateFlags |= SF_BANDRESET;
        m_rNode.heuristicsKey = ComputeHeuristicsKey(m_rNode);
    }
}

void TCandidateGenerator::ClearBandReset()
{
    if (m_rNode.stateFlags & SF_BANDRESET) {
        m_rNode.stateFlags &= ~SF_BANDRESET;
        m_rNode.heuristicsKey = ComputeHeuristicsKey(m_rNode);
    }
}

// The black king stepped out of a capture with check: the capturer goes back.
bool TCandidateGenerator::RetreatAfterCheck()
{
    // p is the node after White's last move and g the White node before it, so g's board shows
    // whether that move was a capture. Example: a rook on a1 takes on a7 with check, the king
    // steps from d7 to d8, and the single answer is a7-a1, provided a1 is still empty.
    const TChessboard& node = m_rNode;
    const TChessboard* p = node.parent;
    const TChessboard* g = p ? p->parent : nullptr;
    if (!p || !g || !IsSquare(m_T) || p->lastMove.to >= 64 || p->lastMove.from >= 64)
        return false;
    const Square t2 = p->lastMove.to, back = p->lastMove.from;
    const PieceCode piece = node.squares[t2];
    if (!IsWhitePiece(piece) || piece == WHITE_KING || piece == WHITE_PAWN || !IsCheckCode(p->blackKingCheck) ||
        g->squares[t2] == 0 || !(g->heuristics & SH_SEASNAKE) || m_T == t2 || node.squares[m_T] != BLACK_KING ||
        node.squares[back] != 0)
        return false;
    m_pMoves[0] = MakeMove(t2, back, 0, 1);
    SetForcedAnswer(true);
    SetResult(m_pOut, 1, 0);
    return true;
}

// A black officer just moved: the captures of it after which every other reply is mated soon.
void TCandidateGenerator::KeepOfficerCaptures()
{
    TChessboard& node = m_rNode;
    if (!IsSquare(m_T) || !IsBlackPiece(node.squares[m_T]) || node.squares[m_T] < BLACK_BISHOP)
        return;
    TMove captures[kMaxMoves];
    const int c = GenerateWhiteCapturesOfMovedPiece(node, m_T, captures);
    for (int i = 0; i < c; ++i) {
        // Each capture is played in the same child slot, overwriting the one before. MakeWhiteMove
        // gets the copy `made`, and the move as generated is what goes into the list; a refused
        // move is left out.
        TChessboard& child = NextNodeSlot(node);
        TMove made = captures[i];
        if (MakeWhiteMove(child, made) != kMoveRefused && AreOtherBlackRepliesMatedQuickly(child, &m_record))
            m_officerCaptures.Append(captures[i]);
    }
}

void TCandidateGenerator::RebuildRegion()
{
    // Left unset on purpose: the builder presets all 64 entries before it evaluates any. The
    // record is a copy as well, and of its changes only the step square is carried back.
    TChessboard& node = m_rNode;
    uint8_t table[64];
    RouteCache routes;
    TSeaSnakeRecord record = m_record;
    RegionTableBuilderOfLevel(SeaSnakeLevelOf(node))(node, table, record, routes);
    // The builder found the step square of the march.
    m_rData.m_aucSeaSnakeSquares[3] = record.squares[3];
    m_record.squares[3] = record.squares[3];
    // The routes and the table are written back only when a step was found, and only for a problem
    // that has a region cache.
    if (record.squares[3] != kNoSquare && m_pCache)
        m_pCache->InsertOrUpdate(node, table, m_s1, m_s2, m_s3, routes);
}

// The region table: rebuilt after the moves that change it, then looked up.
KingRegionCache::TEntryPtr TCandidateGenerator::KeepRegion()
{
    TChessboard& node = m_rNode;
    TChessboard* p = node.parent;
    TChessboard* g = p ? p->parent : nullptr;
    const Square t2 = p && p->lastMove.to < 64 ? p->lastMove.to : kNoSquare;
    if (!m_bRoot && m_pCache) {
        const bool gSnake = !g || (g->heuristics & SH_SEASNAKE);
        const bool gForced = g && (g->stateFlags & SF_FORCEDANSWER);
        // The white move that led to Black's node was a capture if its target square was occupied
        // on the grandparent's board.
        const bool wCapture = (node.stateFlags & SF_RELEASEDUNITS) && p && g && IsSquare(t2) && g->squares[t2] != 0;
        bool rebuild = false;
        // A black pawn move changes the table unless the pawn landed on s1 or s2. That case is
        // handled by the lookup below, which can borrow the grandparent's region.
        if (IsSquare(m_T) && IsBlackPawnCode(node.squares[m_T]) && m_T != m_s1 && m_T != m_s2) {
            rebuild = true;
            if (gForced)
                ClearBandReset();
        } else if (gForced) {
            ClearBandReset();
            rebuild = true;
        } else if (!gSnake || wCapture || (IsSquare(t2) && node.squares[t2] == WHITE_PAWN) ||
            (IsSquare(t2) && g && IsBlackPawnCode(g->squares[t2]))) {
            rebuild = true;
        } else if (node.problem && !node.problem->m_mapTrackedSquares.empty() && p && g && IsSquare(t2)) {
            // Tracked pieces are keyed by their root square, so the square White just moved to is
            // traced back before the lookup. 64 and above means that there is no root square.
            const uint8_t root = TraceSquareToRoot(node, t2);
            rebuild = root < 64 && node.problem->m_mapTrackedSquares.count(static_cast<int8_t>(root)) != 0;
        }
        if (rebuild)
            RebuildRegion();
    }
    if (!m_pCache)
        return nullptr;
    KingRegionCache::TEntryPtr region;
    // The parent's board still shows what stood on m_T before Black moved. If that was a piece of
    // kind bishop or higher, Black has just captured it, and the entry is created when missing;
    // otherwise a plain lookup is enough.
    if (!p || !IsSquare(m_T) || (p->squares[m_T] & KIND_MASK) < KIND_BISHOP)
        region = m_pCache->Find(node, m_s1, m_s2);
    else
        region = m_pCache->GetOrCreate(node, m_s1, m_s2);
    if (!region && !m_bRoot && IsSquare(m_T) && IsBlackPawnCode(node.squares[m_T])) {
        const Square wk = node.WhiteKingSquare();
        // Without an entry of its own, the node can use the region of the previous White node in
        // two cases: a black pawn stepped onto s1 or s2, or it moved just after the white king
        // arrived on s2.
        const bool onSnakeSquare = m_T == m_s1 || m_T == m_s2;
        const bool besideS2 = wk == m_s2 && t2 == m_s2;
        if ((onSnakeSquare || besideS2) && p && g)
            region = m_pCache->Find(*g, m_s1, m_s2);
    }
    return region;
}

// No region: under the parent's region the mating moves, else the heuristic is given up.
void TCandidateGenerator::NoRegion()
{
    TChessboard& node = m_rNode;
    const uint16_t h = node.halfMovesLeft;
    const Square wk = node.WhiteKingSquare();
    if (InCheck() && node.parent && m_pCache) {
        const KingRegionCache::TEntryPtr parentRegion = m_pCache->Find(*node.parent, m_s1, m_s2);
        // The king must stand on a square that the parent's table does not rate 0; otherwise that
        // region says nothing useful about this node.
        if (parentRegion && parentRegion->tables.region[wk] != 0) {
            if (IsSquare(m_T) && node.parent->squares[m_T] != 0)
                node.stateFlags |= SF_FORCEDANSWER;
            const int n = FindMatingWhiteMoves(node, m_pMoves);
            if (h < 14) {
                SetResult(m_pOut, n, 0);
                return;
            }
            // White nodes are two half-moves apart and each stores its target at h / 2. With h =
            // 15 here, the White node above had 17 and wrote index 8 = 15 / 2 + 1. Once the king
            // has reached that target, s3 takes over.
            const Square parentTarget = m_rData.m_aucKingTargets[h / 2 + 1];
            const Square target = wk != parentTarget ? parentTarget : m_s3;
            SetResult(m_pOut,
                ScoreSeaSnakeMoves(node, n, m_pMoves, target, m_s3, kNoSquare, parentRegion.get(), m_snake, 0), 0);
            return;
        }
    }
    if (h <= 13) {
        FallBack(node, m_pOut, m_pMoves);
        return;
    }
    // From 14 half-moves up, the full move list is not generated: the heuristic is dropped and a
    // shorter mate search is run instead. The answer has no moves either way, and only the mate
    // flag tells the outcome.
    DropSeaSnake(node);
    const int tempi = CountBlackPawnTempi(node);
    // The officer test is skipped below 6 tempi, where the depth is 13 whatever it would say.
    const bool officerAvoids = tempi >= 6 && CanBlackOfficerAvoidMateInOne(node) == 1;
    bool mate = false;
    switch (QuickerMateDepthForTempi(tempi, officerAvoids)) {
    case 15: mate = LookForQuickerMateDepth15(node); break;
    case 17: mate = LookForQuickerMateDepth17(node); break;
    case 19: mate = LookForQuickerMateDepth19(node); break;
    default: mate = LookForQuickerMateDepth13(node); break;
    }
    SetResult(m_pOut, 0, mate ? 1 : 0);
}

// The king march over the region.
void TCandidateGenerator::KingMarch(const KingRegionCache::TEntryPtr& region)
{
    TChessboard& node = m_rNode;
    const uint16_t h = node.halfMovesLeft;
    const Square wk = node.WhiteKingSquare();
    const uint8_t* table = region->tables.region;
    TMove* moves = m_pMoves;
    TMove piece[kMaxMoves];

    // The king's moves, then the snake pawns' moves.
    int n = AppendTo(moves, 0, piece, GenerateWhitePieceMoves(node, wk, piece));
    const TSquareList& snakePawns = m_rData.m_SeaSnakePawns;
    for (int i = 0; i < snakePawns.count; ++i) {
        // A snake pawn may have advanced from its recorded square. The scan takes the nearest
        // white pawn above it on the file: recorded on e2 (12) and now on e4 (28), it passes e3
        // and finds 28. A pawn that left the file gives no square and adds no moves.
        Square q = snakePawns.squares[i] & 0x3F;
        if (node.squares[q] != WHITE_PAWN) {
            Square above = kNoSquare;
            for (int r = RankOf(q) + 1; r <= 7 && above == kNoSquare; ++r)
                if (node.squares[MakeSquare(FileOf(q), r)] == WHITE_PAWN)
                    above = MakeSquare(FileOf(q), r);
            q = above;
        }
        if (IsSquare(q))
            n = AppendTo(moves, n, piece, GenerateWhitePieceMoves(node, q, piece));
    }

    // March planning.
    const bool released = (node.stateFlags & SF_RELEASEDUNITS) != 0;
    // With released units these stay 0 and the step comes from the stored first-step table, so the
    // code below treats the node as one without a march.
    uint8_t march = 0, pawnOnRoute = 0;
    Square step = kNoSquare;
    if (!released)
        march = ChooseKingRegionStep(node, region.get(), pawnOnRoute, &step);
    else
        step = region->tables.firstStep[wk];

    // A stop or pause for this thread: nothing to search.
    if (node.problem) {
        const TSearchControl& ctl = node.problem->m_ctl;
        const int16_t target = ctl.Thread();
        // A target of -1 addresses all threads. The empty answer carries no verdict on the
        // position.
        if (ctl.State() > 1 && (target == -1 || target == m_rData.m_shThreadNumber)) {
            SetResult(m_pOut, 0, 0);
            return;
        }
    }

    // Early pushes.
    const bool pushFirst =
        march != 0 || (wk == m_s3 && m_snake == m_s1 && IsSquare(m_snake) && KingDistance(wk, m_snake) > 1);
    // The pushes go first when the king is on a permitted square and the snake piece cannot check
    // it. Returning here replaces the king and pawn moves already gathered in the buffer.
    if (pushFirst && m_pawnPushes.count > 0 && !InCheck() && table[wk] != 0 &&
        !(IsSquare(m_snake) && CanSnakePieceCheckWhiteKing(node, m_snake))) {
        SetResult(m_pOut,
            CopyEarlyPushes(moves, m_pawnPushes.moves, m_pawnPushes.count, m_savedCaptures.moves,
                m_savedCaptures.count),
            0);
        return;
    }

    // Released units.
    if (released && !InCheck() && IsSquare(m_s3) &&
        (wk == m_s3 || region->tables.routeLength[wk] == kRegionNoRoute ||
            (KingDistance(wk, m_s3) == 1 && IsSquareAttackedByBlack(node, FileOf(m_s3), RankOf(m_s3))))) {
        // Located again on the current board. The released units move only while the king is more
        // than one step from the snake piece; if there is no unit move, the normal march goes on.
        const Square c = LocateSeaSnakePiece(node, m_record);
        if (c != kNoSquare && KingDistance(wk, c) > 1) {
            TMove unitMoves[kMaxMoves];
            const int k = GenerateReleasedUnitMoves(node, unitMoves);
            if (k > 0) {
                node.stateFlags |= SF_FORCEDANSWER;
                int total = AppendTo(moves, 0, unitMoves, k);
                total = AppendTo(moves, total, m_savedCaptures.moves, m_savedCaptures.count);
                SetResult(m_pOut, total, 0);
                return;
            }
        }
    }

    // The king target, kept for the child White node.
    Square kingTarget = m_s3;
    if (march != 0) {
        kingTarget = m_rData.m_aucSeaSnakeSquares[3] != kNoSquare ? m_rData.m_aucSeaSnakeSquares[3] : m_s3;
        // The step square can lie away from s3 while the king already stands beside s3. Then a
        // nearer target is sought among the squares around the two, and the step square stays if
        // none fits.
        if (IsSquare(kingTarget) && IsSquare(m_s3) && KingDistance(kingTarget, m_s3) > 1 &&
            KingDistance(wk, m_s3) == 1) {
            // Orders the two coordinates and widens a zero-width range by one on each side, within
            // the board. King e4 and s3 e5 share file 4, so files 3 to 5 and ranks 3 to 4 are
            // scanned, starting with d4.
            auto span = [](int a, int b, int& lo, int& hi) {
                lo = std::min(a, b), hi = std::max(a, b);
                if (lo == hi)
                    lo = std::max(0, lo - 1), hi = std::min(7, hi + 1);
            };
            int f0, f1, r0, r1;
            span(FileOf(wk), FileOf(m_s3), f0, f1);
            span(RankOf(wk), RankOf(m_s3), r0, r1);
            bool found = false;
            for (int f = f0; f <= f1 && !found; ++f)
                for (int r = r0; r <= r1 && !found; ++r) {
                    const Square x = MakeSquare(f, r);
                    // Table bytes are unsigned, so the preset -1 is stored as 255. The cast makes
                    // it negative again and keeps unevaluated squares from passing as permitted
                    // ones.
                    if (x != wk && x != m_s3 && static_cast<int8_t>(table[x]) > 0) {
                        kingTarget = x;
                        found = true;
                    }
                }
        }
    }
    // The next White node on this line reads this slot in NoRegion, at its own h / 2 + 1, so it
    // must be written before the moves are searched.
    m_rData.m_aucKingTargets[h / 2] = kingTarget;

    // The second target.
    Square second = step;
    // On s2 the king aims for s3; on s3 with s1 empty it aims for s2. Elsewhere the planned step
    // stands.
    if (wk == m_s2)
        second = m_s3;
    else if (wk == m_s3 && IsSquare(m_s1) && node.squares[m_s1] == 0)
        second = m_s2;

    // List completion.
    if (!m_bRoot && IsSquare(m_T) && IsBlackPawnCode(node.squares[m_T]))
        n = AppendCheckingPawnCaptures(node, n, moves);
    if (node.problem && !node.problem->m_mapTrackedSquares.empty() && h > 13)
        n = AppendGuardPieceMoves(node, n, moves);
    n = AppendTo(moves, n, m_savedCaptures.moves, m_savedCaptures.count);
    n = AppendTo(moves, n, m_officerCaptures.moves, m_officerCaptures.count);

    // Pushes: those that meet a black pawn up the file, or whose pawn promotes in time.
    for (int i = 0; i < m_pawnPushes.count; ++i) {
        const TMove& push = m_pawnPushes.moves[i];
        bool keep = pawnOnRoute != 0;
        const int f = FileOf(push.from), fromRank = RankOf(push.from);
        if (!keep) {
            // Looks past the push target for the first occupied square on the file. A black pawn
            // there keeps the push; any other piece ends the scan without keeping it.
            for (int r = RankOf(push.to) + 1; r <= 6; ++r) {
                const PieceCode c = node.squares[MakeSquare(f, r)];
                if (c != 0) {
                    keep = IsBlackPawnCode(c);
                    break;
                }
            }
        }
        // Compares the steps still needed after this push with White's remaining moves. From rank
        // index 4 with h = 5 that is 7 - 5 = 2 against (5 + 1) / 2 = 3, so the pawn may be in
        // time.
        if (!keep && 7 - (fromRank + 1) <= (h + 1) / 2) {
            keep = true;
            // In time is not enough: each square up to promotion must be empty and out of reach of
            // Black's pieces, and one beside the black king also needs a white unit that reaches
            // it.
            for (int r = fromRank + 1; r <= 7 && keep; ++r) {
                const Square x = MakeSquare(f, r);
                uint8_t reach[kReachEntries];
                if (node.squares[x] != 0 || FindBlackPieceReaching(node, f, r, reach))
                    keep = false;
                else if (KingDistance(x, node.BlackKingSquare()) == 1 &&
                    !FindWhitePieceOrKingReachingMarkPinned(node, f, r, reach))
                    keep = false;
            }
        }
        if (keep)
            n = AppendTo(moves, n, &push, 1);
    }

    // Scoring.
    const int scored = IsSnakeSquareSafeForKing(node)
        ? ScoreSeaSnakeMoves(node, n, moves, kingTarget, m_s3, second, region.get(), m_snake, march)
        : ScoreSeaSnakeMovesSimple(node, n, moves, kingTarget, m_s3, second, region.get(), m_snake, march);
    SetResult(m_pOut, scored, 0);
}

}  // namespace

// The limit applies to the pushes alone; the saved captures follow as far as the buffer has room.
int CopyEarlyPushes(TMove* out, const TMove* pushes, int pushCount, const TMove* saved, int savedCount)
{
    const int n = AppendTo(out, 0, pushes, std::min(kEarlyPushLimit, pushCount));
    return AppendTo(out, n, saved, savedCount);
}

int GenerateWhiteCapturesOfMovedPiece(const TChessboard& node, Square square, TMove* out)
{
    return CollectWhiteCapturesOnKeptOrScan(node, out, square);
}

// Tells whether Black can hinder a pawn on (file, rank) on its way up. A black piece on `square`
// is not counted as a reacher, since the caller asks about the position where it is captured, and
// neither are the paralysed officers.
bool IsPawnPathContested(const TChessboard& node, int file, int rank, Square square)
{
    const TSquareList empty{};
    const TSquareList& paralysed =
        node.analysisData ? node.analysisData->m_aSeaSnakeLists[kSnakeParalysedOfficers] : empty;
    for (int r = rank + 1; r <= 7; ++r) {
        const Square x = MakeSquare(file, r);
        // The square directly above the pawn may be occupied: the caller asks about a black pawn
        // there that would leave it by capturing. Pieces that reach that square still count.
        if (r > rank + 1 && IsBlackPiece(node.squares[x]))
            return true;
        uint8_t reach[kReachEntries];
        const uint8_t n = CollectBlackPiecesAndKingReaching(node, file, r, reach);
        for (int i = 0; i < n; ++i) {
            const Square b = reach[i] & 0x3F;
            if (b != square && !paralysed.Contains(b))
                return true;
        }
    }
    return false;
}

// Judges a white pawn's capture on `square`: first whether its way up from there is open, or
// blocked in a tolerated manner, and then in each such case whether Black's recaptures are
// harmless.
bool DoesPawnCaptureReleaseUnit(const TChessboard& node, Square square)
{
    const TSquareList empty{};
    const TThreadAnalysisData* data = node.analysisData;
    const TSquareList& paralysed = data ? data->m_aSeaSnakeLists[kSnakeParalysedOfficers] : empty;
    const TSquareList& freePieces = data ? data->m_SeaSnakeSquareList : empty;
    const int f = FileOf(square), r = RankOf(square);

    // The reachers of the square itself decide.
    auto reachersAllow = [&]() {
        uint8_t reach[kReachEntries];
        const uint8_t n = CollectBlackPiecesAndKingReaching(node, f, r, reach);
        for (int i = 0; i < n; ++i) {
            const Square b = reach[i] & 0x3F;
            if (paralysed.Contains(b))
                continue;
            // A recapture by anything but a pawn spoils the capture. A pawn recapture is tolerated
            // when it vacates the way of a white pawn below it: black e5 taking on d4 leaves e4
            // free to run, the case KeepReleasedUnits records later.
            if (!IsBlackPawnCode(node.squares[b]))
                return false;
            Square below = kNoSquare;
            if (b >= 8 && node.squares[b - 8] == WHITE_PAWN)
                below = static_cast<Square>(b - 8);
            else if (b >= 24 && node.squares[b - 8] == 0 && node.squares[b - 16] == WHITE_PAWN)
                below = static_cast<Square>(b - 16);
            if (below == kNoSquare || IsPawnPathContested(node, FileOf(b), RankOf(below), square))
                return false;
        }
        return true;
    };

    // The path up the file.
    bool pathClear = true;
    for (int k = r + 1; k <= 7 && pathClear; ++k) {
        const Square x = MakeSquare(f, k);
        if (IsBlackPiece(node.squares[x])) {
            pathClear = false;
            break;
        }
        uint8_t reach[kReachEntries];
        // When White attacks the square the black king cannot step there, so it is left out of the
        // reachers.
        const uint8_t n = IsSquareAttackedByWhite(node, f, k) ? CollectBlackPiecesReaching(node, f, k, reach)
                                                              : CollectBlackPiecesAndKingReaching(node, f, k, reach);
        for (int i = 0; i < n; ++i) {
            const Square b = reach[i] & 0x3F;
            if (!paralysed.Contains(b) && b != square) {
                pathClear = false;
                break;
            }
        }
    }
    if (pathClear)
        return reachersAllow();

    // The blocked path: a free piece or an immobile knight or rook diagonally above.
    if (f != 0 && freePieces.Contains(square + 7) && IsBlackPiece(node.squares[square + 7]))
        return reachersAllow();
    if (f != 7 && square + 9 < 64 && freePieces.Contains(square + 9) && IsBlackPiece(node.squares[square + 9]))
        return reachersAllow();
    // A black knight or rook diagonally above that cannot move is a target the pawn can take on
    // its way, so a blocked file does not matter.
    for (const int df : {-1, 1}) {
        if (!IsOnBoard(f + df, r + 1))
            continue;
        const PieceCode c = node.squares[MakeSquare(f + df, r + 1)];
        if ((c == BLACK_KNIGHT && !CanBlackKnightMove(node, f + df, r + 1)) ||
            (c == BLACK_ROOK && !CanBlackSliderMoveOrthogonally(node, f + df, r + 1)))
            return reachersAllow();
    }
    return false;
}

// Counts how many single steps Black's pawns have before they are blocked or reach the last rank,
// by pushing them on the node's own board. The board is restored before returning, so nothing that
// reads it may be called in between.
int CountBlackPawnTempi(TChessboard& node)
{
    uint8_t saved[64];
    std::memcpy(saved, node.squares, sizeof saved);
    int tempi = 0;
    // Going upward moves the lower pawns first, which makes room for those behind. With black
    // pawns on e6 and e7 and a white piece on e3, e6 makes 2 steps to e4 and e7 then makes 2 to
    // e5: 4 in all. A moved pawn lands below the scan and is not met twice.
    for (Square s = 8; s < 56; ++s) {
        if (!IsBlackPawnCode(node.squares[s]))
            continue;
        Square at = s;
        while (at >= 8 && node.squares[at - 8] == 0) {
            node.squares[at - 8] = node.squares[at];
            node.squares[at] = 0;
            at = static_cast<Square>(at - 8);
            ++tempi;
        }
    }
    std::memcpy(node.squares, saved, sizeof saved);
    return tempi;
}

// Maps pawn tempi to a search depth: up to 5 gives 13, 6 gives 15, 7 gives 17, 8 or more gives 19.
// An officer that can avoid mate in one brings it back to 13.
int QuickerMateDepthForTempi(int tempi, bool officerAvoidsMateInOne)
{
    if (tempi < 6 || officerAvoidsMateInOne)
        return 13;
    if (tempi == 6)
        return 15;
    if (tempi == 7)
        return 17;
    return 19;
}

// Answers the move count in out[0] and the mate flag in out[1], with the moves in `moves`, which
// must hold kMaxMoves entries. A zero count with flag 1 is possible when the shorter mate search
// succeeds.
void GenerateWhiteCandidates(TChessboard& node, uint8_t* out, TMove* moves)
{
    assert(node.IsWhiteToMove() && "a White node has a half-move left");
    out[0] = 0;
    out[1] = 0;
    if (!node.analysisData) {
        FallBack(node, out, moves);
        return;
    }
    TCandidateGenerator generator(node, out, moves);
    generator.Run();
}
