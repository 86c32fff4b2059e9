#pragma once
// The SH_SAVEQUEEN/ROOK section of the move verdict and its promotion chance test.
//
// Capture mode (m_bSaveQueenRookFlag 0): Black taking White's last heavy piece is judged at once.
// Deadline mode (1): the capture arms a deadline D (m_usDeferCheckBound, 0 armed without a limit)
// by which White must have a new queen. The reply that arms it is marked; Black's make-move then
// sets the line's state bit (SF_BLACKSAVEDPIECE_A with a limit, _B without), and later replies of
// the line are judged when the deadline comes near. The section reads and changes the parent P:
// its state bits, key and heuristic set.

#include <cstdint>

#include "board/chessboard.h"
#include "heuristics/verdicts/verdict_sections.h"

// White, to move, has a chance to promote: a seventh-rank pawn promotes safely, or in check a
// seventh-rank pawn is unstoppable, or (more than one half-move left) a sixth-rank pawn steps up
// where Black can neither hold nor attack the promotion square nor check. Black to move: every
// legal Black move leaves such a chance (none at all is no chance). The node is unchanged.
bool HasWhitePromotionChance(TChessboard& node);

// VerdictSaveQueenRook (verdict_sections.h) answers kSectionPasses, kSectionAccepts (a mate found)
// or 1; it passes without a parent or without analysis data.
