/*
 * Settles a node's SF_GLOBALREGISTER flag in two stages. With at least 11 half-moves left and a
 * memory ratio above zero, it first looks up a register for the position type, and one that is
 * found decides the flag. Shorter lines, and long ones that found no register, go on to the
 * stricter test of registers already loaded. Each return follows a write of the flag, so no
 * earlier value survives.
 */
#include "solve/global_register_bit.h"

#include "board/chessboard.h"
#include "board/make_move.h"
#include "globreg/global_register.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/position/single_queen_mate.h"
#include "packing/random_access_lzw_buffer.h"
#include "problems/chess_problem.h"
#include "problems/program_options.h"
#include "threads/thread_analysis_data.h"

namespace {

// Below these half-moves left a register is not consulted, or only a plain one in memory.
constexpr int kLongLine = 11;
// Matters only for lines of 11 or 12 half-moves: there a file-backed register is refused while one
// in memory counts; from 13 both count.
constexpr int kFileRegisterLine = 13;
constexpr int kShortestLine = 3;
constexpr int kShortestLineWithoutQueen = 5;
constexpr int kFewMen = 5;

void MarkGlobalRegister(TChessboard& node, bool on)
{
    if (on)
        node.stateFlags |= SF_GLOBALREGISTER;
    else
        node.stateFlags &= ~SF_GLOBALREGISTER;
}

}  // namespace

void SettleGlobalRegisterBit(TChessboard& node, TRegisterBitRule rule)
{
    TThreadAnalysisData& data = *node.analysisData;
    TGlobalRegisterManager& manager = GlobalRegisterManager();
    const int left = node.halfMovesLeft;
    const bool root = node.halfMovesLeft == node.taskHalfMoves;
    const bool deepening = rule == TRegisterBitRule::TablebaseStage && data.m_ucQuickerMateNesting != 0 &&
        data.m_ashQuickerMateBounds[1] != 0;
    auto lookUp = [&]() {
        return deepening ? GetGlobalSubregister(manager, node) : GetGlobalSubregisterForNode(manager, node);
    };

    if (left >= kLongLine && NodeOptions(node).MaxMemRatioForPrecalculatedData > 0) {
        TGlobalRegister* reg = nullptr;
        if (MenBesideKings(node) <= kFewMen) {
            reg = lookUp();
        } else {
            const Square captured = CaptureSquare(node);
            const bool promoted = node.parent && node.lastMove.Promotion() != 0;
            // After a quiet move outside deepening, the heuristic flag alone answers and the
            // pattern tests are skipped.
            const bool singleQueen = (node.heuristics & SH_SINGLEQUEENMATE) ||
                ((root || captured != kNoSquare || promoted) &&
                    (IsSingleQueenMatePosition(node, 0) || IsSingleQueenMatePosition(node, 1))) ||
                (deepening && IsSingleQueenMatePosition(node, 0));
            if (singleQueen) {
                // Without a queen, or with a capture that breaks the single-queen frame, the
                // position type cannot hold.
                if (!root &&
                    (node.whiteQueenCount == 0 ||
                        (captured != kNoSquare &&
                            IsSquareListed(data.m_aucSingleQueenMateList1, data.m_ucSingleQueenMateCount1, captured) &&
                            !IsSquareListed(data.m_aucSingleQueenMateList2, data.m_ucSingleQueenMateCount2,
                                captured)))) {
                    // Returns at once, so the test of loaded registers below cannot set the flag
                    // again.
                    MarkGlobalRegister(node, false);
                    return;
                }
                reg = lookUp();
            }
        }
        if (reg) {
            const RandomAccessLZWBuffer::CRandomAccessPackedBufferBase* packed = reg->GetPackedBuffer();
            const bool fromFile = reg->IsOnDisk() || (packed && packed->IsFileBacked());
            // The access is stamped even when the next step clears the flag.
            manager.StampAccess(reg, false);
            // Near the end of a line a register read from its file costs more than it saves.
            MarkGlobalRegister(node, !(fromFile && left < kFileRegisterLine));
            return;
        }
    }

    // With 3 or 4 half-moves left White needs a queen; from 5 on the queen no longer matters.
    if (left < kShortestLine || (left < kShortestLineWithoutQueen && node.whiteQueenCount == 0)) {
        MarkGlobalRegister(node, false);
        return;
    }
    // Finding none clears the flag, as does a register on disk or in random-access packed form,
    // which the long-line stage could accept.
    const TGlobalRegister* loaded = manager.FindLoaded(node);
    MarkGlobalRegister(node, loaded && loaded->IsLoaded() && !loaded->IsOnDisk() && !loaded->IsRandomAccessPacked());
}
