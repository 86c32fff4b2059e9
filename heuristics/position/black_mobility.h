#pragma once
// Black mobility after a White pass: with White to move, White passes on a copy of the node in
// the thread's next node slot and Black is asked there; with Black to move, on the node itself.
// After a pass made while White was in check, the checking black piece always counts.

#include <cstdint>

#include "board/chessboard.h"
#include "board/moves.h"

struct TChessboard;

// Which black pieces a member looks at.
enum class MobilityPieces : uint8_t { Figures, NonPawns, NonKing, All };
// The move test used when the node did not come from a pass made in check.
enum class MobilityTest : uint8_t {
    Legal,                      // a legal move
    LegalNoPushes,              // a legal move other than a pawn's push
    UsefulMove,                 // HasBlackPieceUsefulMove, all moves
    UsefulMoveOrPushNoPush,     // HasBlackPieceUsefulMoveOrPush, a pawn's non-captures skipped
    UsefulMoveOrPushNoEnPrise,  // HasBlackPieceUsefulMoveOrPushNoEnPriseTest, all moves
};

// One member of the family: the pieces examined, the test, and whether it stops at the first.
struct MobilityPolicy {
    MobilityPieces pieces;
    MobilityTest test;
    bool first;
};

// The family's one body. Counts the black pieces that pass (1 at the first when `Policy.first`),
// adding their squares to `list` when given; squares already on the list are counted again but
// not added twice.
template <MobilityPolicy Policy, typename List>
uint8_t CountBlackMobility(TChessboard& node, List* list);

// 1 when a black bishop, rook, queen or knight has a legal move, else 0.
inline uint8_t HasBlackFigureLegalMove(TChessboard& node)
{
    return CountBlackMobility<MobilityPolicy{MobilityPieces::Figures, MobilityTest::Legal, true}, TSquareList>(node,
        nullptr);
}
// 1 when a black piece other than a pawn (the king included) has a legal move, else 0.
inline uint8_t HasBlackNonPawnLegalMove(TChessboard& node)
{
    return CountBlackMobility<MobilityPolicy{MobilityPieces::NonPawns, MobilityTest::Legal, true}, TSquareList>(node,
        nullptr);
}
// 1 when a black piece other than the king has a useful move (a legal one after a pass made in
// check), else 0.
inline uint8_t HasBlackNonKingMoveAfterPass(TChessboard& node)
{
    return CountBlackMobility<MobilityPolicy{MobilityPieces::NonKing, MobilityTest::UsefulMove, true},
        TSquareList>(node, nullptr);
}
inline bool HasBlackNonKingLegalMove(TChessboard& node) { return HasBlackNonKingMoveAfterPass(node) != 0; }

// How many black pieces have a legal move; their squares go to `list` when given.
inline uint8_t CountMobileBlackPieces(TChessboard& node, TSquareList64* list = nullptr)
{
    return CountBlackMobility<MobilityPolicy{MobilityPieces::All, MobilityTest::Legal, false}>(node, list);
}
// The same, a pawn's pushes not counted.
inline uint8_t CollectMobileBlackPiecesNoPushes(TChessboard& node, TSquareList* list = nullptr)
{
    return CountBlackMobility<MobilityPolicy{MobilityPieces::All, MobilityTest::LegalNoPushes, false}>(node, list);
}
inline uint8_t CountMobileBlackPiecesNoPushes(TChessboard& node)
{
    return CollectMobileBlackPiecesNoPushes(node, nullptr);
}
// Black pieces with a useful move (a pawn's captures only; after a pass made in check, a legal
// move other than a push).
inline uint8_t CollectBlackPiecesWithSoundMoveNoPushes(TChessboard& node, TSquareList* list = nullptr)
{
    return CountBlackMobility<MobilityPolicy{MobilityPieces::All, MobilityTest::UsefulMoveOrPushNoPush, false}>(node,
        list);
}
// Black pieces with a useful move, no en-prise test (after a pass made in check, a legal move).
inline uint8_t CollectBlackPiecesWithSoundMove(TChessboard& node, TSquareList* list = nullptr)
{
    return CountBlackMobility<MobilityPolicy{MobilityPieces::All, MobilityTest::UsefulMoveOrPushNoEnPrise, false}>(node,
        list);
}
