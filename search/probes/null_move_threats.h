#pragma once
// Null-move threat tests, forcing-move tests and the small mobility and pawn tests that the
// candidate generators, the move verdicts and the root analysis ask about a node. The node is
// unchanged; passes and trial moves go to the thread's node slots below it.
//
// A threat test lets Black pass (MakeBlackNullMove on a copy) and asks whether White then mates
// quickly; each answers false while Black is in check and without the two half-moves the pass
// and a mate need.

#include <cstdint>

#include "board/chessboard.h"

// The test a threat makes on the passed position, after the mate in one.
enum class ThreatTest : uint8_t {
    MateInOne,        // the mate in one only
    ProbeInThree,     // the temporary register's probe within 3 half-moves
    MateInTwo,        // FindMateInTwo
    DeepestDepth9,    // LookForMateAtDepth9
    ForcedByCheck,    // IsMateInOneOrForcedByCheck
    ProbeDeepInFive,  // the temporary register's deep probe within 5 half-moves
    MateInThree,      // FindMateInThree
};

// The family's one body. Black to move.
template <ThreatTest Test>
bool ThreatensMateAfterPass(TChessboard& node);

inline bool ThreatensMateInOne(TChessboard& node) { return ThreatensMateAfterPass<ThreatTest::MateInOne>(node); }
// With 3 or more half-moves left after the pass, the probe runs on a copy of the passed position
// cut to 3 half-moves.
inline bool ThreatensMateInTwo(TChessboard& node) { return ThreatensMateAfterPass<ThreatTest::ProbeInThree>(node); }
inline bool HasWhiteMateThreatInTwo(TChessboard& node) { return ThreatensMateAfterPass<ThreatTest::MateInTwo>(node); }
inline bool HasWhiteMateThreatDeepening(TChessboard& node)
{
    return ThreatensMateAfterPass<ThreatTest::DeepestDepth9>(node);
}

// Threat tests of the FindForcedMate generators. Black to move.
inline bool ThreatensMateInOnePlus(TChessboard& node)
{
    return ThreatensMateAfterPass<ThreatTest::ForcedByCheck>(node);
}
// With 6 or more half-moves left after the pass, the deep probe runs on a copy of the passed
// position cut to 5 half-moves.
inline bool ThreatensMateInTwoPlus(TChessboard& node)
{
    return ThreatensMateAfterPass<ThreatTest::ProbeDeepInFive>(node);
}
inline bool ThreatensMateInThree(TChessboard& node) { return ThreatensMateAfterPass<ThreatTest::MateInThree>(node); }
// The name the forcing tests use for ThreatensMateInTwoPlus.
inline bool ThreatensMateInThreeProbed(TChessboard& node) { return ThreatensMateInTwoPlus(node); }

// Black to move: every black move can be answered by a legal white move after which the threat
// test holds. False with fewer than 3 half-moves left or at a black move that refutes the line at
// once; true when Black has no legal move.
template <bool (*Threat)(TChessboard&)>
bool EveryBlackMoveMetByThreat(TChessboard& node);

inline bool EveryBlackMoveMetByThreatInOne(TChessboard& node)
{
    return EveryBlackMoveMetByThreat<ThreatensMateInOne>(node);
}
inline bool EveryBlackMoveMetByThreatInOnePlus(TChessboard& node)
{
    return EveryBlackMoveMetByThreat<ThreatensMateInOnePlus>(node);
}
// The name the FindForcedMate generators use for EveryBlackMoveMetByThreatInOnePlus.
inline bool AnswersEveryReplyWithThreat4(TChessboard& node) { return EveryBlackMoveMetByThreatInOnePlus(node); }
inline bool EveryBlackMoveMetByThreatInTwo(TChessboard& node)
{
    return EveryBlackMoveMetByThreat<ThreatensMateInTwo>(node);
}
inline bool EveryBlackMoveMetByThreatInThreeProbed(TChessboard& node)
{
    return EveryBlackMoveMetByThreat<ThreatensMateInThreeProbed>(node);
}
inline bool EveryBlackMoveMetByWhiteMateThreatInTwo(TChessboard& node)
{
    return EveryBlackMoveMetByThreat<HasWhiteMateThreatInTwo>(node);
}
inline bool EveryBlackMoveMetByThreatInThree(TChessboard& node)
{
    return EveryBlackMoveMetByThreat<ThreatensMateInThree>(node);
}
inline bool EveryBlackMoveMetByDeepeningThreat(TChessboard& node)
{
    return EveryBlackMoveMetByThreat<HasWhiteMateThreatDeepening>(node);
}

// Some black piece has a sound move (BlackPieceHasSoundMove); without `pawnPushesAllowed` a pawn
// counts only by a capture. With White to move, White passes first (also in check). After a pass
// made while White was in check, the checker counts at once and the others by a legal move.
bool BlackHasLegalMoveIgnoringPawnPushes(TChessboard& node, bool pawnPushesAllowed);

// White to move after a black pawn move: the pawn attacks a white bishop, rook, queen or knight,
// now or after one more step that White cannot stop.
bool DoesBlackPawnThreatenWhiteOfficer(TChessboard& node);

// The way of a black pawn on (file, rank) towards the first rank ends on a black piece other than
// the king or on the white king; a white piece other than the king that it could take on the way
// must lead to a closed way as well.
bool IsBlackPawnPathClosed(const TChessboard& node, int8_t file, uint8_t rank);

// A black piece other than those of the thread's sea-snake list and the one on `square` can bar
// the file above (file, rank): it stands on the file two or more squares up, or can move to a
// square of the file above the rank (by a legal capture where White attacks the square).
bool CanOtherBlackPieceBarFile(const TChessboard& node, int8_t file, uint8_t rank, int8_t square);
