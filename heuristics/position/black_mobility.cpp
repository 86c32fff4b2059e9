/*
 * Counts the black pieces that pass a move test chosen at compile time, on the node itself with
 * Black to move or on a copy where White has passed. The pass leaves two marks on the copy, a king
 * move from its square to itself and the link to the parent, and from these the later steps learn
 * whether White was in check. That finding decides whether the policy's own test or the legal-move
 * test is applied to each piece.
 */
#include "heuristics/position/black_mobility.h"

#include "board/chessboard.h"
#include "board/legal_filters.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "search/probes/useful_moves.h"
#include "threads/thread_analysis_data.h"

namespace {

// White passes on the node's child slot, even when in check; answers the copy.
TChessboard& PassWhite(TChessboard& node)
{
    // The copy lives in the thread's analysis data, not on the stack, so the returned reference
    // stays valid after this function ends.
    TThreadAnalysisData& data = *node.analysisData;
    TChessboard& child = data.ChildSlot(node.halfMovesLeft);
    // The whole node is copied first; the lines below then overwrite single fields and would be
    // lost if they ran earlier.
    child = node;
    child.halfMovesLeft = static_cast<uint16_t>(node.halfMovesLeft - 1);
    // No chess move starts and ends on the same square, so this value can mark a pass without a
    // field of its own.
    child.lastMove = MakeMove(node.WhiteKingSquare(), node.WhiteKingSquare());
    child.parent = &node;
    child.blackKingCheck = kNoCheck;
    // The copy's per-ply entry is the one at the node's level.
    data.m_ausPlyValue[node.halfMovesLeft] = 0;
    return child;
}

// The node came from a pass made in check: the square of the checking piece (kDoubleCheck for
// two), else 255.
uint8_t CheckerBeforePass(const TChessboard& node)
{
    // All three conditions are needed: the parent holds the check state from before the pass, and
    // equal from and to squares tell a pass from a played move. The answer 255 lies outside the
    // board's 0 to 63, so it cannot be mistaken for a square.
    if (!node.parent || node.lastMove.from != node.lastMove.to || node.parent->whiteKingCheck == kNoCheck)
        return 255;
    return node.parent->whiteKingCheck;
}

// The black piece on `square` has a legal move; with `noPushes` a pawn's push does not count.
bool HasLegalMove(TChessboard& node, Square square, bool noPushes)
{
    TMove moves[kMaxMoves];
    uint8_t count = GenerateBlackPieceMoves(node, square, moves);
    if (noPushes && IsBlackPawnCode(node.squares[square])) {
        // The kept moves are packed to the front of the same array; `kept` never runs ahead of
        // `i`, so no unread move is overwritten. A move stays when its target is occupied or its
        // file changes. The file test is what keeps en passant: a pawn on d4 taking on e3 lands on
        // an empty square but leaves the d-file.
        uint8_t kept = 0;
        for (uint8_t i = 0; i < count; ++i)
            if (node.squares[moves[i].to] != 0 || FileOf(moves[i].to) != FileOf(square))
                moves[kept++] = moves[i];
        count = kept;
    }
    // An empty list answers false without running the legality filter.
    return count > 0 && FilterLegalBlackMoves(node, moves, count) > 0;
}

// Colour is not tested here, so the caller must have established that the piece is black.
bool IsExamined(MobilityPieces pieces, PieceCode code)
{
    const uint8_t kind = code & KIND_MASK;
    switch (pieces) {
    case MobilityPieces::Figures: return kind != KIND_KING && kind != KIND_PAWN;
    case MobilityPieces::NonPawns: return kind != KIND_PAWN;
    case MobilityPieces::NonKing: return kind != KIND_KING;
    case MobilityPieces::All: break;
    }
    return true;
}

// The test is fixed per instantiation, so the loop over the board carries no run-time choice
// between tests. For UsefulMoveOrPushNoPush the flag is set only for pawns, so other pieces keep
// their quiet moves.
template <MobilityTest Test>
bool PassesTest(TChessboard& node, Square square)
{
    if constexpr (Test == MobilityTest::Legal)
        return HasLegalMove(node, square, false);
    else if constexpr (Test == MobilityTest::LegalNoPushes)
        return HasLegalMove(node, square, true);
    else if constexpr (Test == MobilityTest::UsefulMove)
        return HasBlackPieceUsefulMove(node, square, false);
    else if constexpr (Test == MobilityTest::UsefulMoveOrPushNoPush)
        return HasBlackPieceUsefulMoveOrPush(node, square, IsBlackPawnCode(node.squares[square]));
    else
        return HasBlackPieceUsefulMoveOrPushNoEnPriseTest(node, square, false);
}

}  // namespace

template <MobilityPolicy Policy, typename List>
uint8_t CountBlackMobility(TChessboard& node, List* list)
{
    TChessboard& board = node.IsWhiteToMove() ? PassWhite(node) : node;
    // Read from `board`, not `node`: this covers the pass made just above as well as a node that
    // arrives with Black to move after an earlier pass.
    const uint8_t checker = CheckerBeforePass(board);
    // After a pass made in check the sound-move tests give way to the legal-move test; the
    // members without pushes keep that rule.
    constexpr bool noPushes =
        Policy.test == MobilityTest::LegalNoPushes || Policy.test == MobilityTest::UsefulMoveOrPushNoPush;
    uint8_t count = 0;
    for (int s = 0; s < 64; ++s) {
        const PieceCode code = board.squares[s];
        if (!IsBlackPiece(code) || !IsExamined(Policy.pieces, code))
            continue;
        const Square square = static_cast<Square>(s);
        bool counts;
        if (checker != 255)
            counts = s == checker || HasLegalMove(board, square, noPushes);
        else
            counts = PassesTest<Policy.test>(board, square);
        if (!counts)
            continue;
        // Leaves before the list is touched, so a policy with `first` set reports 1 and adds no
        // square.
        if constexpr (Policy.first)
            return 1;
        ++count;
        if (list)
            list->Add(static_cast<uint8_t>(s));
    }
    return count;
}

// The template's body is visible only in this source file, so each policy and list type used by
// the header's wrappers must be instantiated here; a new wrapper without its line would fail to
// link.
template uint8_t CountBlackMobility<MobilityPolicy{MobilityPieces::Figures, MobilityTest::Legal, true},
    TSquareList>(TChessboard&, TSquareList*);
template uint8_t CountBlackMobility<MobilityPolicy{MobilityPieces::NonPawns, MobilityTest::Legal, true},
    TSquareList>(TChessboard&, TSquareList*);
template uint8_t CountBlackMobility<MobilityPolicy{MobilityPieces::NonKing, MobilityTest::UsefulMove, true},
    TSquareList>(TChessboard&, TSquareList*);
template uint8_t CountBlackMobility<MobilityPolicy{MobilityPieces::All, MobilityTest::Legal, false},
    TSquareList64>(TChessboard&, TSquareList64*);
template uint8_t CountBlackMobility<MobilityPolicy{MobilityPieces::All, MobilityTest::LegalNoPushes, false},
    TSquareList>(TChessboard&, TSquareList*);
template uint8_t CountBlackMobility<MobilityPolicy{MobilityPieces::All, MobilityTest::UsefulMoveOrPushNoPush, false},
    TSquareList>(TChessboard&, TSquareList*);
template uint8_t CountBlackMobility<MobilityPolicy{MobilityPieces::All, MobilityTest::UsefulMoveOrPushNoEnPrise, false},
    TSquareList>(TChessboard&, TSquareList*);
