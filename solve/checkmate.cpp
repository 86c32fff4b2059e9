#include "solve/checkmate.h"

#include <cassert>

#include "board/attacks.h"
#include "board/entering.h"
#include "board/evasions.h"
#include "board/make_move.h"
#include "board/position_state.h"
#include "board/position_tests.h"
#include "board/reach.h"
#include "threads/thread_analysis_data.h"

namespace {

// MatePatternValue's pin test for the White man on `square`, which guards no square of the king's
// field: it serves when it pins a Black man that, freed, would capture the checker or block the
// check. The man is taken off for the test and put back.
bool PinServesMate(TChessboard& board, Square square, Square checker)
{
    const PieceCode code = board.squares[square];
    const uint8_t kind = code & KIND_MASK;
    if (kind != KIND_BISHOP && kind != KIND_ROOK && kind != KIND_QUEEN)
        return false;
    if (PinnedBlackPieceSquare(board, square) == 0)
        return false;
    const int cf = FileOf(checker), cr = RankOf(checker);
    const int kf = board.blackKingFile, kr = board.blackKingRank;
    const bool contact = KingDistance(cf, cr, kf, kr) <= 1 || (board.squares[checker] & KIND_MASK) == KIND_KNIGHT;
    TLiftedPiece lifted;
    LiftPieceScoped(lifted, board, square);
    bool serves = false;
    if (contact) {
        uint8_t entry;
        serves = FindBlackPieceReaching(board, cf, cr, &entry);
    } else {
        serves = IsSquareAttackedByBlack(board, cf, cr);
        const int stepFile = (kf > cf) - (kf < cf), stepRank = (kr > cr) - (kr < cr);
        for (int f = cf + stepFile, r = cr + stepRank; !serves && (f != kf || r != kr); f += stepFile, r += stepRank) {
            TFileRank pair;
            serves = FindBlackPieceEntering(board, f, r, &pair) != 0;
        }
    }
    PutPiece(board, square, code);
    return serves;
}

}  // namespace

bool IsLegalMove(TChessboard& board, const TMove& move)
{
    if (board.halfMovesLeft == 0 || !IsGeneratedMove(board, move))
        return false;
    assert(board.halfMovesLeft < kNodeStackSize);
    TChessboard& child = NextNodeSlot(board);
    TMove trial = move;
    const uint8_t made =
        board.IsWhiteToMove() ? MakeWhiteMoveNoKnightsCut(child, trial) : MakeBlackMoveNoMinorPieceCuts(child, trial);
    return made != kMoveRefused;
}

uint8_t IsCheckmate(TChessboard& board, bool pattern)
{
    if (board.IsWhiteToMove()) {
        if (!IsCheckCode(board.whiteKingCheck) || board.halfMovesLeft == 0)
            return kNotCheckmate;
        assert(board.halfMovesLeft < kNodeStackSize);
        TMove evasions[kMaxMoves];
        const uint8_t n = GenerateWhiteCheckEvasions(board, evasions);
        for (uint8_t i = 0; i < n; ++i) {
            TChessboard& child = NextNodeSlot(board);
            if (MakeWhiteMove(child, evasions[i]) != kMoveRefused)
                return kNotCheckmate;
        }
        // The kinds of a mate are those of a mated Black king.
        return kCheckmate;
    }
    if (!IsCheckCode(board.blackKingCheck) || BlackHasLegalMove(board))
        return kNotCheckmate;
    return pattern ? static_cast<uint8_t>(kCheckmate + MatePatternValue(board)) : kCheckmate;
}

uint8_t MatePatternValue(TChessboard& board)
{
    const int kf = board.blackKingFile, kr = board.blackKingRank;
    const Square king = board.BlackKingSquare();
    // The White men guarding the field, with the king lifted so that lines run through it.
    bool taking[64] = {};
    int takingCount = 0;
    {
        ScopedEmptySquare lifted(board, king);
        for (int df = -1; df <= 1; ++df) {
            for (int dr = -1; dr <= 1; ++dr) {
                const int f = kf + df, r = kr + dr;
                if (!IsOnBoard(f, r))
                    continue;
                const Square s = MakeSquare(f, r);
                if (s != king && IsBlackPiece(board.squares[s]))
                    continue;
                uint8_t entries[kMaxReachEntries];
                const uint8_t n = CollectWhitePiecesAndKingReachingMarkPinned(board, f, r, entries);
                if (s != king && n > 1)
                    return kImpureMate;
                for (uint8_t i = 0; i < n; ++i) {
                    const Square guard = entries[i] & ReachSquareMask;
                    if (!taking[guard]) {
                        taking[guard] = true;
                        ++takingCount;
                    }
                }
            }
        }
    }
    // Every White man guards the field.
    const int whiteMen = 1 + board.whiteQueenCount + board.whiteRookCount + board.whiteBishopCount +
        board.whiteKnightCount + board.whitePawnCount;
    if (takingCount == whiteMen)
        return kModelMate;
    // A double check is a pure mate.
    if (board.blackKingCheck == kDoubleCheck)
        return kPureMate;
    // The others must each hold a pin the mate needs.
    const Square checker = board.blackKingCheck;
    for (int s = 0; s < 64; ++s) {
        const Square square = static_cast<Square>(s);
        if (!IsWhitePiece(board.squares[square]) || taking[square])
            continue;
        if (!PinServesMate(board, square, checker))
            return kPureMate;
    }
    return kModelMate;
}
