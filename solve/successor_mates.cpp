#include "solve/successor_mates.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "board/chessboard.h"
#include "board/fen.h"
#include "board/make_move.h"
#include "board/side_moves.h"
#include "globreg/global_register.h"
#include "platform/gui_notify.h"
#include "platform/prompt.h"
#include "search/probes/mate_in_one.h"
#include "solve/material_verdicts.h"

namespace {

constexpr Square kE1 = 4, kE8 = 60;

// A move leaves the type of the position it was made in: a capture, a promotion, or an
// en-passant capture (the make-move routines mark it in the score byte).
bool LeavesType(const TChessboard& before, const TMove& made)
{
    return before.squares[made.to] != 0 || made.Promotion() != 0 || made.score != 0;
}

bool IsCastling(const TChessboard& board, const TMove& move, bool white)
{
    const Square home = white ? kE1 : kE8;
    const PieceCode king = white ? WHITE_KING : BLACK_KING;
    return move.from == home && board.squares[home] == king && (move.to == home + 2 || move.to == home - 2);
}

bool IsEnPassantCapture(const TChessboard& board, const TMove& move)
{
    return board.squares[move.from] == WHITE_PAWN && board.squares[move.to] == 0 &&
        FileOf(move.from) != FileOf(move.to);
}

// After Black's reply on `position`: the reply was a pawn's double step and a White pawn stands
// beside the pawn on its rank.
bool AllowsEnPassant(const TChessboard& position, const TMove& reply)
{
    if (position.squares[reply.to] != BLACK_PAWN || RankOf(reply.from) != 6 || RankOf(reply.to) != 4)
        return false;
    const int file = FileOf(reply.to);
    return (file > 0 && position.squares[reply.to - 1] == WHITE_PAWN) ||
        (file < 7 && position.squares[reply.to + 1] == WHITE_PAWN);
}

[[noreturn]] void ThrowMissingData(const TChessboard& position)
{
    char placement[kFenBufferSize];
    ToFEN(position, placement, true, 0);
    const std::string text = MissingRegisterText(placement);
    if (platform::IMainWindowNotify* window = platform::MainWindowNotify())
        window->CopyTextToClipboard(placement);
    platform::TellProgram("Info", text, platform::PromptIcon::Information);
    throw std::runtime_error(text);
}

// e of one White move: the half-moves to mate after it (1 when it mates at once), 0 when it does
// not mate or cannot beat `bound` (0: no bound).
int MoveMateLength(TChessboard& board, TMove move, TGlobalRegister& reg, TGlobalRegisterManager& manager, int bound)
{
    // Make the move.
    TChessboard& child = NextNodeSlot(board);
    if (MakeWhiteMoveForRegister(child, move) == kMoveRefused)
        return 0;
    TGlobalRegisterUse ownType(manager,
        LeavesType(board, move) ? GetGlobalSubregisterUnchecked(manager, child) : nullptr);
    TGlobalRegister* childReg = LeavesType(board, move) ? ownType.Get() : &reg;

    // `e`: the longest mate over the replies, -1 while none was made.
    int e = -1;
    TMove replies[kMaxSideMoves];
    const int m = GenerateAllBlackMoves(child, replies);
    for (int j = 0; j < m; ++j) {
        TMove reply = replies[j];
        if (IsCastling(child, reply, false))
            continue;
        TChessboard& position = NextNodeSlot(child);
        const uint8_t answer = MakeBlackMoveForRegister(position, reply, false);
        if (answer == kMoveRefused)
            continue;
        if (answer == kMoveRefuted)
            return 0;
        uint16_t value = kUnknownMate;
        {
            TGlobalRegisterUse replyType(manager,
                LeavesType(child, reply) ? GetGlobalSubregisterUnchecked(manager, position) : nullptr);
            TGlobalRegister* positionReg = LeavesType(child, reply) ? replyType.Get() : childReg;
            if (positionReg) {
                value = positionReg->IsMateByIndex(position);
                if (value != kUnknownMate && AllowsEnPassant(position, reply)) {
                    const uint16_t b = EnPassantMateLength(position, *positionReg, manager);
                    if (b != 0 && (b < value || value == 0))
                        value = b;
                }
            }
        }
        // An unknown stored value counts as missing data, not as a mate.
        if (value == kUnknownMate)
            value = MateLengthWithoutData(position);
        if (value == 0)
            return 0;
        e = std::max(e, value + 2);
        // A move that can no longer beat the best one found is not looked at further.
        if (bound != 0 && e >= bound)
            return 0;
    }
    // No reply at all is mate, or stalemate.
    if (e == -1)
        return IsCheckCode(child.blackKingCheck) ? 1 : 0;
    return e;
}

template <bool EnPassantOnly>
uint16_t SuccessorMateLength(TChessboard& board, TGlobalRegister& reg, TGlobalRegisterManager& manager)
{
    // White's moves.
    TMove moves[kMaxSideMoves];
    const int n = GenerateAllWhiteMoves(board, moves);
    uint16_t result = 0;
    for (int i = 0; i < n; ++i) {
        const TMove move = moves[i];
        if (IsCastling(board, move, true))
            continue;
        if (EnPassantOnly && !IsEnPassantCapture(board, move))
            continue;
        const int e = MoveMateLength(board, move, reg, manager, result);
        if (e != 0 && (result == 0 || e < result))
            result = static_cast<uint16_t>(e);
        if (result == 1)
            break;  // nothing mates sooner
    }
    return result;
}

}  // namespace

std::string MissingRegisterText(const char* placement)
{
    char text[kFenBufferSize + 64];
    std::snprintf(text, sizeof text, "Register not found or loaded for position %s !", placement);
    return text;
}

uint16_t MateLengthWithoutData(TChessboard& position)
{
    const uint8_t verdict = MaterialMateVerdict(position);
    if (verdict == kMaterialCannotMate)
        return 0;
    if (verdict == kMaterialUndecided)
        ThrowMissingData(position);
    return IsMateInOne(position) ? 1 : 3;
}

uint16_t ExitMoveMateLength(TChessboard& board, TMove move, TGlobalRegister& reg, TGlobalRegisterManager& manager)
{
    return static_cast<uint16_t>(MoveMateLength(board, move, reg, manager, 0));
}

uint16_t MateLengthFromSuccessors(TChessboard& board, TGlobalRegister& reg, TGlobalRegisterManager& manager)
{
    return SuccessorMateLength<false>(board, reg, manager);
}

uint16_t MateLengthFromSuccessors(TChessboard& board, TGlobalRegister& reg)
{
    return SuccessorMateLength<false>(board, reg, GlobalRegisterManager());
}

uint16_t EnPassantMateLength(TChessboard& board, TGlobalRegister& reg, TGlobalRegisterManager& manager)
{
    return SuccessorMateLength<true>(board, reg, manager);
}

uint16_t EnPassantMateLength(TChessboard& board, TGlobalRegister& reg)
{
    return SuccessorMateLength<true>(board, reg, GlobalRegisterManager());
}
