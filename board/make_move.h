#pragma once
// Making White's and Black's moves on a search node.
//
// The node passed in is the child: the caller copies the parent into the thread's node slot
// for the next half-move (TThreadAnalysisData::ChildSlot), sets `parent` and hands the copy
// over with the move. The routine plays the move, brings every derived field up to date and
// decides at the same time whether the move may stand:
//   kMoveRefused  illegal, or cut by a rule or heuristic; the copy is discarded;
//   kMoveMade     made;
//   kMoveRefuted  (Black only) made, and White can no longer win the line; the node is valid.
// Nothing is undone on refusal. The move's score byte is overwritten: 1 for an en-passant
// capture, else 0. Moves must come from the generators of their side.
//
// Each side has one implementation. The variants are that implementation with a fixed set of
// steps left out (or, for a few steps, changed), chosen by the kind parameter; every variant
// keeps its own name as a one-line wrapper.

#include <cstdint>

#include "board/chessboard.h"

enum class WhiteMoveKind : uint8_t {
    Full,          // every rule and heuristic of the search node
    Quick,         // the mate tests: everything up to the half-move count
    QuickGui,      // the interactive side's quick moves and the replay of stored variants
    NoKnightsCut,  // the interactive side's full moves
    ForRegister,   // the register look-ups: the rules of chess and the knights-only cut
};

enum class BlackMoveKind : uint8_t {
    Full,              // every rule, cut-off and heuristic of the search node
    NoMinorPieceCuts,  // the interactive side's moves
    Replay,            // the replay of stored variants
    ForRegister,       // the register look-ups
};

template <WhiteMoveKind Kind>
uint8_t MakeWhiteMoveAs(TChessboard& node, TMove& move);
// `skip` leaves out the own-king tests for moves known to be legal; only Full reads it.
template <BlackMoveKind Kind>
uint8_t MakeBlackMoveAs(TChessboard& node, TMove& move, bool skip);

// White to move (halfMovesLeft odd); never answers kMoveRefuted.
inline uint8_t MakeWhiteMove(TChessboard& node, TMove& move)
{
    return MakeWhiteMoveAs<WhiteMoveKind::Full>(node, move);
}
inline uint8_t MakeWhiteMoveQuick(TChessboard& node, TMove& move)
{
    return MakeWhiteMoveAs<WhiteMoveKind::Quick>(node, move);
}
inline uint8_t MakeWhiteMoveQuickGui(TChessboard& node, TMove& move)
{
    return MakeWhiteMoveAs<WhiteMoveKind::QuickGui>(node, move);
}
inline uint8_t MakeWhiteMoveNoKnightsCut(TChessboard& node, TMove& move)
{
    return MakeWhiteMoveAs<WhiteMoveKind::NoKnightsCut>(node, move);
}
inline uint8_t MakeWhiteMoveForRegister(TChessboard& node, TMove& move)
{
    return MakeWhiteMoveAs<WhiteMoveKind::ForRegister>(node, move);
}

// Black to move (halfMovesLeft even). A move with from equal to to is Black's null move.
inline uint8_t MakeBlackMove(TChessboard& node, TMove& move, bool skip = false)
{
    return MakeBlackMoveAs<BlackMoveKind::Full>(node, move, skip);
}
inline uint8_t MakeBlackMoveNoMinorPieceCuts(TChessboard& node, TMove& move, bool skip = false)
{
    return MakeBlackMoveAs<BlackMoveKind::NoMinorPieceCuts>(node, move, skip);
}
// Never answers kMoveRefuted.
inline uint8_t MakeBlackMoveReplay(TChessboard& node, TMove& move, bool skip = false)
{
    return MakeBlackMoveAs<BlackMoveKind::Replay>(node, move, skip);
}
inline uint8_t MakeBlackMoveForRegister(TChessboard& node, TMove& move, bool skip = false)
{
    return MakeBlackMoveAs<BlackMoveKind::ForRegister>(node, move, skip);
}

// The move of the side to move, made as the window makes it (White without the knights' cut,
// Black without the minor pieces' cuts): true when it stands on the board. A move whose
// from-square holds no man of the side to move is refused: it was found on another position.
inline bool MakeShownMove(TChessboard& node, TMove& move)
{
    const uint8_t own = node.IsWhiteToMove() ? COLOUR_WHITE : COLOUR_BLACK;
    if (move.from >= 64 || (node.squares[move.from] & own) == 0)
        return false;
    if (node.IsWhiteToMove())
        return MakeWhiteMoveNoKnightsCut(node, move) != kMoveRefused;
    return MakeBlackMoveNoMinorPieceCuts(node, move) == kMoveMade;
}

// Make-move's king test of a quiet step of Black's king (no capture, no castling, not the null
// move), told on the node before any copy is made: the attack test of the made move, with the king
// lifted from its square.
enum class BlackKingStep : uint8_t {
    Other,       // not a quiet king step: make-move decides
    IntoAttack,  // make-move refuses it
    Safe,        // make-move's own king test may be left out (its `skip`)
};
BlackKingStep TestBlackKingStep(TChessboard& node, const TMove& move);

// The minor-piece endings of the register look-ups' Black move on the position after it: true when the
// minor-piece ending refutes White's line there.
bool MinorEndingRefutesForRegister(TChessboard& node, bool captured, bool whiteCapturedBefore);

// Copies `node` into the thread's node slot for the next half-move, links the copy's parent
// to it and returns the copy, ready for a make-move routine. The slot's content is lost.
TChessboard& NextNodeSlot(TChessboard& node);

// Bookkeeping of a promotion already written to the board: the pawn count less one, the new
// piece's count plus one; for White the kept officer square of the new piece is recorded while
// the kept squares stay valid.
void CountWhitePromotion(TChessboard& node, const TMove& move);
void CountBlackPromotion(TChessboard& node, const TMove& move);
// The square of the man the node's last move took (the pawn beside it after an en-passant
// capture, which the score byte marks); kNoSquare when it took nothing or the node has no parent.
inline Square CaptureSquare(const TChessboard& node)
{
    if (!node.parent)
        return kNoSquare;
    const TMove& last = node.lastMove;
    if (node.parent->squares[last.to] != 0)
        return last.to;
    if (last.score != 1 || (node.squares[last.to] & KIND_MASK) != KIND_PAWN)
        return kNoSquare;
    return static_cast<Square>(IsWhitePiece(node.squares[last.to]) ? last.to - 8 : last.to + 8);
}

// On a White-to-move node: the white checking moves after which every black reply either is
// refused or takes Black's last move back, and that return repeats no earlier position (a check
// Black cannot answer at all qualifies too). At most `most` of them are written to `out`, in
// generation order; answers their number. The two node slots below the node are used and
// restored.
uint8_t CollectChecksForcingReturn(TChessboard& node, TMove* out, int most);
// The first such check after a black king move: 1, or 0 when none qualifies.
inline uint8_t RemoveMovesAllowingRepetitionInMakeBlackMove(TChessboard& node, TMove* out)
{
    return CollectChecksForcingReturn(node, out, 1);
}
