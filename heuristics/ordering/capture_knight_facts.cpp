#include "heuristics/ordering/capture_knight_facts.h"

#include <cassert>

#include "board/attacks.h"
#include "board/heuristics_key.h"
#include "board/make_move.h"
#include "board/side_moves.h"
#include "globreg/global_register.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/position/single_queen_mate.h"
#include "packing/random_access_lzw_buffer.h"
#include "problems/chess_problem.h"
#include "problems/program_options.h"
#include "registers/aggregated_temporary_register.h"
#include "search/probes/mate_in_n_moves.h"
#include "search/probes/mate_in_one.h"
#include "threads/thread_analysis_data.h"

namespace {

constexpr int8_t kClearSubregisters = -1;  // the temporary register's sub-registers only

bool IsOnBoardCoordinate(int c) { return c >= 0 && c <= 7; }

int CountMenBesideKings(const TChessboard& node)
{
    return WhiteOfficers(node) + node.whitePawnCount + node.blackQueenCount + node.blackRookCount +
        node.blackBishopCount + node.blackKnightCount + node.blackPawnCount;
}

Square FindFirstWhiteRook(const TChessboard& node)
{
    if (node.officerSquaresKept)
        return node.whiteRookSquares[0];
    return FirstSquareOf(node, WHITE_ROOK);
}

// The probe clears the problem's temporary register, which the other search threads of the
// problem share: it runs only at the root of the task in the thread that owns it, before that
// thread hands out any work. A level worker's clone (which has a creator) never runs it.
bool IsAloneAtTaskRoot(const TChessboard& node)
{
    const TThreadAnalysisData& data = *node.analysisData;
    return node.halfMovesLeft == node.taskHalfMoves && node.problem != nullptr && data.m_pParentSettings == nullptr;
}

// False when a register of the node's type answers the node anyway, which
// SF_GLOBALREGISTER then marks. The use the look-up takes is released once, on either path.
bool IsRootProbeWorthRunning(TChessboard& node)
{
    const int h = node.halfMovesLeft;
    TGlobalRegisterManager& manager = GlobalRegisterManager();
    if (h >= 11 && NodeOptions(node).MaxMemRatioForPrecalculatedData != 0 &&
        (CountMenBesideKings(node) <= 5 || (node.heuristics & SH_SINGLEQUEENMATE) ||
            IsSingleQueenMatePosition(node, 0) || IsSingleQueenMatePosition(node, 1))) {
        if (TGlobalRegister* reg = GetGlobalSubregisterForNode(manager, node)) {
            const RandomAccessLZWBuffer::CRandomAccessPackedBufferBase* packed = reg->GetPackedBuffer();
            const bool fromFile = reg->IsOnDisk() || (packed && packed->IsFileBacked());
            manager.StampAccess(reg, false);
            // Near the end of the task a register read from disk costs more than the probe.
            if (fromFile && h < 13)
                return true;
            node.stateFlags |= SF_GLOBALREGISTER;
            return false;
        }
    }
    if (h < 3 || (h < 5 && node.whiteQueenCount == 0))
        return true;
    // Answered under the manager's lock: another thread may evict the register at any time.
    if (manager.IsLoadedPlainInMemory(node)) {
        node.stateFlags |= SF_GLOBALREGISTER;
        return false;
    }
    return true;
}

// The first move of the mate in `moves` White moves the probe found: the mate in one its scan
// records, else the first legal move after which every Black reply still leaves a mate in one
// move fewer, asked of the same search. None when neither tells it.
TMove FindFirstMateMove(TChessboard& node, uint16_t moves)
{
    if (IsMateInOneRecordingMove(node))
        return node.analysisData->m_RecordedMove;
    if (moves < 2 || node.halfMovesLeft < 3)
        return {};
    TMove candidates[kMaxSideMoves];
    const int count = GenerateAllWhiteMoves(node, candidates);
    for (int i = 0; i < count; ++i) {
        TChessboard& child = NextNodeSlot(node);
        TMove move = candidates[i];
        if (MakeWhiteMove(child, move) == kMoveRefused)
            continue;
        TMove replies[kMaxSideMoves];
        const int replyCount = GenerateAllBlackMoves(child, replies);
        bool made = false, held = true;
        for (int k = 0; k < replyCount && held; ++k) {
            TChessboard& grandchild = NextNodeSlot(child);
            const uint8_t r = MakeBlackMove(grandchild, replies[k], false);
            if (r == kMoveRefused)
                continue;
            made = true;
            held = r != kMoveRefuted && FindMateInNMoves(grandchild, static_cast<uint16_t>(moves - 1));
        }
        // A stalemate is no mate.
        if (held && (made || IsCheckCode(child.blackKingCheck)))
            return candidates[i];
    }
    return {};
}

// The mate line is not dumped to a file: the probe builds no tree, and the
// pass needs only the line's first move, which the facts keep.
void RunRootMateProbe(TChessboard& node, TFinalPassFacts& facts)
{
    TThreadAnalysisData& data = *node.analysisData;
    TChessProblem& problem = *node.problem;
    const uint16_t h = node.halfMovesLeft;
    const TChessboard* start = problem.GetStartBoard();
    const uint16_t startHalfMoves = start != nullptr ? start->halfMovesLeft : node.taskHalfMoves;
    // The probe words bound the searches inside the probe; the search after it gets them back.
    const uint16_t savedDepth = data.m_usQuickerMateMoveCap;
    const uint16_t savedStart = data.m_usQuickerMateStartPly;

    node.stateFlags &= ~SF_GLOBALREGISTER;
    data.m_bCaptureKnightStep = 1;
    node.heuristicsKey = ComputeHeuristicsKey(node);
    const int depths = CountRootProbeDepths(h);
    for (int i = 0; i < depths; ++i) {
        const uint16_t m = static_cast<uint16_t>(2 * i + 1);
        data.m_usQuickerMateStartPly = static_cast<uint16_t>(h > m ? h - m : 0);
        data.m_usQuickerMateMoveCap = m;
        if (FindMateInNMoves(node, m)) {
            facts.m_bMateLineFound = true;
            facts.m_MateLineMove = FindFirstMateMove(node, m);
            break;
        }
        problem.m_regTemporary.Clear(kClearSubregisters);
        problem.m_regTemporary.SetHashTableSize(TAggregatedTemporaryChessboardRegister::SlotsForTask(startHalfMoves),
            true);
    }
    data.m_usQuickerMateMoveCap = savedDepth;
    data.m_usQuickerMateStartPly = savedStart;
    data.m_bCaptureKnightStep = 0;
    node.heuristicsKey = ComputeHeuristicsKey(node);
}

}  // namespace

uint8_t FindRookTargetBehindKnight(const TChessboard& node, Square knight)
{
    if (node.whiteRookCount == 0)
        return kNoSquare;
    const Square rook = FindFirstWhiteRook(node);
    if (rook >= 64)
        return kNoSquare;
    const int kf = FileOf(knight), kr = RankOf(knight);
    const int x = kf + 2 * Sign(kf - node.blackKingFile);
    const int y = kr + 2 * Sign(kr - node.blackKingRank);
    const int rf = FileOf(rook), rr = RankOf(rook);
    const bool xOn = IsOnBoardCoordinate(x), yOn = IsOnBoardCoordinate(y);
    if (rf == x && yOn)
        return MakeSquare(x, y);
    if (rr == y && xOn)
        return MakeSquare(x, y);
    if ((rf - kf == 2 || kf - rf == 2) && yOn)
        return MakeSquare(rf, y);
    if (xOn)
        return MakeSquare(x, rr);
    if (yOn)
        return MakeSquare(rf, y);
    return kNoSquare;
}

int CountRootProbeDepths(uint16_t halfMovesLeft)
{
    int count = 1;
    while (2 * count + 1 <= halfMovesLeft / 2)
        ++count;
    return count;
}

void SetUpCaptureKnightFacts(TChessboard& node, TFinalPassFacts& facts)
{
    assert(node.IsWhiteToMove() && node.analysisData != nullptr);
    facts.m_ucKnightSquare = kNoSquare;
    facts.m_ucKnightFile = facts.m_ucKnightRank = kNoCoordinate;
    facts.m_bKnightDefended = false;
    facts.m_ucRookTarget = kNoSquare;
    facts.m_MateLineMove = {};
    if (!(node.heuristics & SH_CAPTUREKNIGHT) || node.blackKnightCount == 0 ||
        node.analysisData->m_bCaptureKnightAux != 0)
        return;
    // The black knight.
    const Square knight = FirstSquareOf(node, BLACK_KNIGHT);
    if (knight == kNoSquare)
        return;
    facts.m_ucKnightSquare = knight;
    facts.m_ucKnightFile = FileOf(knight);
    facts.m_ucKnightRank = RankOf(knight);
    facts.m_bKnightDefended = IsSquareAttackedByBlack(node, FileOf(knight), RankOf(knight));
    // The rook's target behind it.
    facts.m_ucRookTarget = FindRookTargetBehindKnight(node, knight);
    // Only one white officer, alone at the task's root.
    if (node.blackPawnCount != 0 || WhiteOfficers(node) != 1 || node.analysisData->m_bRootMateProbeOff != 0 ||
        !IsAloneAtTaskRoot(node))
        return;
    if (IsRootProbeWorthRunning(node))
        RunRootMateProbe(node, facts);
}
