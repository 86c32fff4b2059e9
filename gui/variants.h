#pragma once
// What the window does with a problem's stored variants and tags: show a variant (its moves become
// the line the redo command steps through), animate one move by move on a thread of its own, save
// the moves made as a variant, delete a variant, add or remove a tag. The name and tag boxes
// collect the choice; Enter applies it. GUI thread, except the animation thread, which plays its
// moves through AnimateMove, reads VariantAnimationState and VariantStopRequested and touches no
// widget.

#include <atomic>
#include <cstdint>
#include <vector>

#include "problems/problem_texts.h"

// Set by command 278 and by a stop of the solve: the animation ends after its current move.
extern std::atomic<uint8_t> VariantStopRequested;

// Shows (or with `animate`, animates on a thread) `moves` on the current problem from its start
// position. With `takeBackAfter` the board returns to the start position and the moves are the
// redo list. False when a move of the variant cannot be played (a box tells which).
bool ShowVariant(const std::vector<TVariantMove>& moves, bool takeBackAfter, bool animate, bool clearMessage);
// ShowVariant on the main variant of the current language, when there is one; without `force`
// only while the start board is shown and nothing can be redone.
// (The option of the same name, problems/program_options.h, says whether the window calls it.)
void ShowStoredMainVariant(bool force, bool takeBackAfter, bool animate, bool clearMessage);
// Command 270.
void SaveMovesAsMainVariant();
// Stores the variant in the current problem, asking before one of its name is replaced.
bool StoreVariant(const TProblemTexts& variant);
// Appends the moves of the shown line to the variant, with the comments of the main variant (or of
// the stored variant that shares most of the line) carried over.
void CollectShownLine(TProblemTexts& variant);
// Enter in the variant-name box and in the tag box.
void ApplyVariantNameBox();
void ApplyTagBox();
// Command 278: the animation stops after its current move.
void StopVariantAnimation();
// Stops the animation and waits, keeping the window's events going, until its thread has ended.
void StopVariantAnimationAndWait();
// The variant's text as the status line shows it.
std::string VariantStatusText(const TProblemTexts& variant);
