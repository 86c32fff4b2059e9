/*
 * Finds the largest mate value Black's replies can reach in a reduced ending: one white rook and
 * every black pawn are taken off the board, each black move is played on a child slot, and the
 * child's value is read from a register. Zero means no usable answer. That register is loaded on
 * first need and shared by all callers; the outcome, good or bad, stays until a reset. A custom
 * loader therefore has to be set before the first look-up or be followed by a reset.
 */
#include "heuristics/ordering/pawn_ending_data.h"

#include <atomic>
#include <cassert>
#include <filesystem>
#include <mutex>

#include "board/make_move.h"
#include "board/setup.h"
#include "board/side_moves.h"
#include "globreg/global_register.h"
#include "globreg/register_loader.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/position/single_queen_mate.h"
#include "threads/thread_analysis_data.h"

namespace {

std::atomic<TGlobalRegister*> NoMoveRegister{nullptr};
std::atomic<bool> NoMoveLoadFailed{false};
std::mutex NoMoveLoadLock;
// Owns the register once loaded; written under the load lock only.
std::unique_ptr<TGlobalRegister> NoMoveRegisterOwner;
// Null selects LoadNoMoveRegisterFile. Guarded by the load lock.
NoMoveRegisterLoader NoMoveLoader = nullptr;

// One load attempt for the whole run; every later call reads the outcome without a lock.
TGlobalRegister* ObtainNoMoveRegister(uint64_t key)
{
    if (TGlobalRegister* reg = NoMoveRegister.load(std::memory_order_acquire))
        return reg;
    if (NoMoveLoadFailed.load(std::memory_order_acquire))
        return nullptr;
    std::lock_guard<std::mutex> lock(NoMoveLoadLock);
    // Another thread may have finished the load while this one waited, so both outcomes are
    // checked again. Relaxed reads are enough because the mutex already orders them.
    if (NoMoveRegister.load(std::memory_order_relaxed) == nullptr &&
        !NoMoveLoadFailed.load(std::memory_order_relaxed)) {
        std::unique_ptr<TGlobalRegister> reg;
        try {
            reg = (NoMoveLoader != nullptr ? NoMoveLoader : LoadNoMoveRegisterFile)(key);
        } catch (...) {
            // A loader that throws counts as a failed load, just like one that returns null.
            reg.reset();
        }
        if (reg) {
            NoMoveRegisterOwner = std::move(reg);
            // Published only after the owner holds it, so a lock-free reader that sees the pointer
            // also sees the loaded contents.
            NoMoveRegister.store(NoMoveRegisterOwner.get(), std::memory_order_release);
        } else {
            NoMoveLoadFailed.store(true, std::memory_order_release);
        }
    }
    return NoMoveRegister.load(std::memory_order_acquire);
}

// Whether a global register covers the child's position type, which
// SF_GLOBALREGISTER then marks. The use the look-up takes is released once.
bool IsChildCovered(TChessboard& child, const TMove& move, bool capture)
{
    TThreadAnalysisData& data = *child.analysisData;
    const bool root = child.halfMovesLeft == child.taskHalfMoves;
    bool covered = true;
    if (MenBesideKings(child) >= 6) {
        // With fewer than six men beside the kings this block is skipped and the look-up alone
        // decides. Otherwise an unmarked child must pass one of the two single-queen tests, and a
        // quiet move below the root is turned down without running them.
        if (!(child.heuristics & SH_SINGLEQUEENMATE)) {
            const bool promotion = (move.flags & 0x1F) != 0;
            if (!root && !capture && !promotion)
                covered = false;
            else if (!IsSingleQueenMatePosition(child, 0) && !IsSingleQueenMatePosition(child, 1))
                covered = false;
        }
        if (covered && !root) {
            if (child.whiteQueenCount == 0)
                covered = false;
            else if (capture &&
                IsSquareListed(data.m_aucSingleQueenMateList1, data.m_ucSingleQueenMateCount1, move.to) &&
                !IsSquareListed(data.m_aucSingleQueenMateList2, data.m_ucSingleQueenMateCount2, move.to))
                covered = false;
        }
    }
    TGlobalRegisterManager& manager = GlobalRegisterManager();
    TGlobalRegister* reg = covered ? GetGlobalSubregister(manager, child) : nullptr;
    if (reg == nullptr) {
        // Cleared explicitly, so a mark already on the child cannot outlive a failed look-up.
        child.stateFlags &= ~SF_GLOBALREGISTER;
        return false;
    }
    child.stateFlags |= SF_GLOBALREGISTER;
    manager.StampAccess(reg, false);
    return true;
}

// The measure on the node, which the caller restores.
uint16_t MeasureReducedEnding(TChessboard& node)
{
    uint16_t result = 1;
    // One white rook.
    Square rook = kNoSquare;
    if (node.officerSquaresKept)
        rook = node.whiteRookCount > 0 ? node.whiteRookSquares[0] : kNoSquare;
    else
        for (int s = 0; s < 64 && rook == kNoSquare; ++s)
            if (node.squares[s] == WHITE_ROOK)
                rook = static_cast<Square>(s);
    if (rook < 64 && node.squares[rook] == WHITE_ROOK) {
        node.squares[rook] = 0;
        --node.whiteRookCount;
        node.officerSquaresKept = 0;  // the kept squares no longer match the board
    }
    // Every black pawn.
    for (int s = 8; s < 56; ++s)
        if (node.squares[s] == BLACK_PAWN) {
            // Squares 8 to 55 are enough, since no pawn stands on the first or last rank.
            node.squares[s] = 0;
            --node.blackPawnCount;
        }
    // Black's moves.
    TMove moves[kMaxSideMoves];
    const int count = GenerateAllBlackMoves(node, moves);
    // Each reply.
    for (int i = 0; i < count; ++i) {
        const bool capture = node.squares[moves[i].to] != 0;
        TChessboard& child = NextNodeSlot(node);
        const uint8_t made = MakeBlackMove(child, moves[i], false);
        if (made == kMoveRefused)
            continue;
        if (made == kMoveRefuted)
            return 0;
        if (!IsChildCovered(child, moves[i], capture))
            return 0;
        // Such a child is skipped and does not zero the result, but it must already have passed
        // the coverage test.
        if (!AreCastlingAndEnPassantImpossible(child))
            continue;
        const uint64_t key = PieceCountKey(child);
        // The first child to get here fixes the key the register is loaded with for all later
        // calls.
        const TGlobalRegister* reg = ObtainNoMoveRegister(key);
        // The register holds one position type: a child of another type has no value in it.
        if (reg == nullptr || reg->Key() != key)
            return 0;
        // An undetermined entry reads as -1 and changes nothing.
        const int16_t v = static_cast<int16_t>(reg->IsMateByIndex(child));
        // With 6 half-moves left, a value of 8 is accepted and 9 makes the whole measure 0.
        if (v == 0 || v > node.halfMovesLeft + 2)
            return 0;
        // Black picks the longest defence, so values 3, 7 and 5 give 7. The starting 1 remains
        // when no reply contributes.
        if (v > static_cast<int16_t>(result))
            result = static_cast<uint16_t>(v);
    }
    return result;
}

}  // namespace

uint16_t GetNoMovePrecalcMateLength(TChessboard& node)
{
    assert(!node.IsWhiteToMove() && node.analysisData != nullptr);
    // The node is saved, measured and restored on every path.
    const TChessboard saved = node;
    const uint16_t result = MeasureReducedEnding(node);
    node = saved;
    return result;
}

std::unique_ptr<TGlobalRegister> LoadNoMoveRegisterFile(uint64_t key)
{
    auto reg = std::make_unique<TGlobalRegister>(key);
    reg->SetExplicitFileName((std::filesystem::path("CustomPrecalc") / "P_no_move.precalc.lz4").string());
    // The file name is the same for every key.
    if (!LoadGlobalSubregister(GlobalRegisterManager(), *reg, false, false))
        return nullptr;
    return reg;
}

void SetNoMoveRegisterLoader(NoMoveRegisterLoader loader)
{
    std::lock_guard<std::mutex> lock(NoMoveLoadLock);
    NoMoveLoader = loader;
}

void ResetNoMoveRegister()
{
    std::lock_guard<std::mutex> lock(NoMoveLoadLock);
    // The pointer is withdrawn before the register is freed. No thread may still be using a
    // register obtained earlier.
    NoMoveRegister.store(nullptr, std::memory_order_release);
    NoMoveLoadFailed.store(false, std::memory_order_release);
    NoMoveRegisterOwner.reset();
}

// Also false while no load has been tried.
bool HasNoMoveRegisterLoadFailed() { return NoMoveLoadFailed.load(std::memory_order_acquire); }
